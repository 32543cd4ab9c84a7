/*
 * Implements controlled sources whose output is a piecewise-linear function of one control voltage
 * or current, with corners that can be rounded. An expander parses the rows into a device, binds
 * it to its element and adds it to the family list. Set-up then reserves the matrix places, and
 * each load looks up the value and slope at the present control value, stamps the slope as a gain
 * and puts the remainder on the right-hand side. The AC load reuses the slope left by the last
 * load. An expression TABLE(V(a,b), ...) with numeric rows becomes the same device; for other
 * forms the caller learns that nothing was made.
 */
#include "models/table_sources.h"

#include "components/comp_kind_rows.h"
#include "expr/analysis_kinds.h"
#include "models/device_load_guard.h"
#include "models/device_support.h"
#include "run/component_expand.h"
#include "run/element_messages.h"
#include "run/node_pairs.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "solver/nonconvergence_table.h"
#include "support/status_codes.h"
#include "support/text_copy.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kMsgTableSyntax = 10833;         // "%ESyntax in table source."
constexpr int kMsgTableMissingData = 10849;    // "%EMissing Data in Table Source."
constexpr int kMsgFractionRange = 10851;       // "%WFraction must be in the range of 0.01 to 0.5"
constexpr int kMsgDuplicateInputs = 13550;     // "%WThe source %s contains duplicate X values ..."
constexpr int kMsgTableInputsFall = 29958;     // "%EThe inputs of a table must not fall: %s follows %s."
constexpr double kDefaultFraction = 0.1;
constexpr double kLowestFraction = 0.01;
// The rounding reaches this share of the shorter neighbouring segment to each side of a corner. At
// 0.5 the zones of two adjacent corners just meet, so a larger value would let them overlap.
constexpr double kHighestFraction = 0.5;

// The stamp type of a kind: 0 VCCS, 1 CCCS, 2 VCVS, 3 CCVS (the kinds run in that order).
int StampType(int kind)
{
    return kind - kCompNTIofV;
}

// The text of a table split into value tokens: a braced group is one token, "=" is one, and blanks,
// commas and parentheses separate.
std::vector<std::string> TableTokens(const std::string& text)
{
    // Example: "(0,0) (1,{a+b}) FRACTION=0.2" becomes 0, 0, 1, {a+b}, FRACTION, =, 0.2.
    std::vector<std::string> tokens;
    size_t i = 0;
    const auto separator = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == '(' || c == ')';
    };
    while (i < text.size()) {
        const char c = text[i];
        if (separator(c)) {
            ++i;
            continue;
        }
        if (c == '=') {
            tokens.emplace_back("=");
            ++i;
            continue;
        }
        const size_t start = i;
        if (c == '{') {
            // Counting the depth keeps nested braces in one token. A group that is not closed
            // takes the rest of the text.
            int depth = 0;
            for (; i < text.size(); ++i) {
                if (text[i] == '{')
                    ++depth;
                else if (text[i] == '}' && --depth == 0) {
                    ++i;
                    break;
                }
            }
        } else {
            // The first character is no stop character here, so at least one is taken and the
            // outer loop always moves on. A brace ends the token too: "2{x}" gives 2 and {x}.
            while (i < text.size() && !separator(text[i]) && text[i] != '=' && text[i] != '{')
                ++i;
        }
        tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

std::string Upper(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative char values
    // other than EOF.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// SMOOTHING's value: yes, true or a non-zero whole number turn the rounding on.
bool SmoothingOn(CThread& run, CCirRecord& element, const std::string& text)
{
    const std::string word = Upper(text);
    if (word == "YES" || word == "TRUE")
        return true;
    // Any non-zero result counts as on. A text that cannot be evaluated counts as off and does not
    // stop the reading of the table.
    double value = 0.0;
    return EvaluateValueToken(run, text, element.section, element.level, value) && value != 0.0;
}

} // namespace

// ---- Rows ----

double CTableRows::Lookup(double u, double& slope, size_t& hint) const
{
    // Needs x in non-decreasing order and y of the same length. An empty table gives 0 and a
    // single row its constant, both with slope 0.
    const size_t n = x.size();
    slope = 0.0;
    if (n == 0)
        return 0.0;
    if (n == 1)
        return y[0];
    // i: how many rows lie at or below u (0: before the table, n: at or after its last row).
    size_t i = 0;
    // The segment of the last lookup is tried first, as successive control values tend to lie
    // close together. The test yields the same i as the binary search would, so an outdated hint
    // costs time but does not change the result.
    if (hint + 1 < n && x[hint] <= u && u < x[hint + 1])
        i = hint + 1;
    else
        i = static_cast<size_t>(std::upper_bound(x.begin(), x.end(), u) - x.begin());
    // Kept within the valid segments 0 to n - 2. With 4 rows and u beyond the last one, i is 4 and
    // the hint becomes 2.
    hint = i == 0 ? 0 : std::min(i - 1, n - 2);

    const auto segmentSlope = [&](size_t k) {
        const double dx = x[k + 1] - x[k];
        // Two rows with the same input form a vertical step; the guard avoids dividing by zero
        // there.
        return dx > 0.0 ? (y[k + 1] - y[k]) / dx : 0.0;
    };
    if (fraction > 0.0) {
        // The first and last corners have a neighbour on one side only; infinity for the open side
        // makes the minimum pick the real one.
        constexpr double kOpen = std::numeric_limits<double>::infinity();
        // The corners next to u: rows i − 1 and i.
        for (size_t j = i == 0 ? 0 : i - 1; j <= i && j < n; ++j) {
            const double left = j > 0 ? x[j] - x[j - 1] : kOpen;
            const double right = j + 1 < n ? x[j + 1] - x[j] : kOpen;
            const double d = fraction * std::min(left, right);
            // At a step one neighbouring distance is 0, so d is 0 and the corner stays sharp.
            if (!(d > 0.0) || std::fabs(u - x[j]) >= d)
                continue;
            // Beyond the ends the slope is 0, so an end corner is rounded into the flat
            // continuation.
            const double sL = j > 0 ? segmentSlope(j - 1) : 0.0;
            const double sR = j + 1 < n ? segmentSlope(j) : 0.0;
            // A quadratic Bezier curve from the point d before the corner to the point d after it,
            // with the corner as middle control point. It meets both segments in value and slope,
            // so the slope has no jump. Example: rows (0,0), (1,1), (2,1) with fraction 0.1 give d
            // = 0.1, y0 = 0.9 and y2 = 1 at the middle corner; u = 1 gives t = 0.5, slope 0.5 and
            // value 0.975.
            const double y0 = y[j] - sL * d;
            const double y2 = y[j] + sR * d;
            const double t = (u - x[j] + d) / (2.0 * d);
            slope = (1.0 - t) * sL + t * sR;
            return (1.0 - t) * (1.0 - t) * y0 + 2.0 * (1.0 - t) * t * y[j] + t * t * y2;
        }
    }
    // Outside the table the first or last output holds, with the slope still 0 from the start.
    if (i == 0)
        return y[0];
    if (i == n)
        return y[n - 1];
    // At a step the later row wins, since i counts both: rows (0,0), (1,0), (1,5), (2,5) give 5 at
    // u = 1.
    const size_t k = i - 1;
    slope = segmentSlope(k);
    return y[k] + (u - x[k]) * slope;
}

// Works in two passes: the first separates the options, which may stand anywhere, from the values;
// the second evaluates the values in pairs. On success there are at least two rows with inputs
// that do not fall, as Lookup needs. On an error the rows may be partly filled, and the callers
// drop the whole device.
int ReadTableRows(CThread& run, CCirRecord& element, const std::string& text, CTableRows& rows)
{
    const std::vector<std::string> tokens = TableTokens(text);
    std::vector<std::string> values;
    int smoothing = -1;   // as given by SMOOTHING: 1 on, 0 off; -1 not given
    std::string fractionText;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string word = Upper(tokens[i]);
        // An option counts only with "=" and a value behind it. Otherwise the word is kept as a
        // value, and a "=" after it ends in the syntax error below. If an option is repeated, the
        // last one holds.
        if ((word == "SMOOTHING" || word == "FRACTION") && i + 2 < tokens.size() && tokens[i + 1] == "=") {
            const std::string& item = tokens[i + 2];
            if (word == "SMOOTHING")
                smoothing = SmoothingOn(run, element, item) ? 1 : 0;
            else
                fractionText = item;
            i += 2;
            continue;
        }
        if (tokens[i] == "=")
            return ReportElementError(&run, &element, kMsgTableSyntax);
        values.push_back(tokens[i]);
    }
    // An odd count means an input without an output. This is tested first, so three values are a
    // syntax error, while an empty text or a single row is missing data.
    if (values.size() % 2 != 0)
        return ReportElementError(&run, &element, kMsgTableSyntax);
    if (values.size() < 4)
        return ReportElementError(&run, &element, kMsgTableMissingData);

    rows.x.clear();
    rows.y.clear();
    bool duplicateWarned = false;
    for (size_t i = 0; i < values.size(); i += 2) {
        double in = 0.0;
        double out = 0.0;
        if (!EvaluateValueToken(run, values[i], element.section, element.level, in) ||
            !EvaluateValueToken(run, values[i + 1], element.section, element.level, out))
            return ReportElementError(&run, &element, kMsgTableSyntax);
        if (!rows.x.empty()) {
            // Falling inputs are refused because the binary search in Lookup relies on the order.
            if (in < rows.x.back())
                return ReportElementError2(&run, &element, kMsgTableInputsFall, values[i].c_str(),
                                           values[i - 2].c_str());
            // Equal inputs are allowed. With different outputs they form a step, which draws one
            // warning for the table and is kept; with equal outputs they pass silently.
            if (in == rows.x.back() && out != rows.y.back() && !duplicateWarned) {
                ReportElementError(&run, &element, kMsgDuplicateInputs,
                                   ElementAttributeExpression(run, element, kAttrPart).c_str());
                duplicateWarned = true;
            }
        }
        rows.x.push_back(in);
        rows.y.push_back(out);
    }

    // Without SMOOTHING the corners are rounded by the program's fraction (0.1), or by FRACTION
    // when the line gives one; SMOOTHING=0 keeps them sharp.
    rows.fraction = 0.0;
    // SMOOTHING=0 skips this block entirely, so a FRACTION beside it is neither evaluated nor
    // checked.
    if (smoothing != 0) {
        double fraction = kDefaultFraction;
        if (!fractionText.empty()) {
            std::string number = TrimmedCopy(fractionText.c_str());
            // A percentage is scaled after evaluation: "20%" gives 20 · 0.01 = 0.2.
            const bool percent = !number.empty() && number.back() == '%';
            if (percent)
                number.pop_back();
            if (!EvaluateValueToken(run, number, element.section, element.level, fraction))
                return ReportElementError(&run, &element, kMsgIllegalValue, fractionText.c_str());
            if (percent)
                fraction *= 0.01;
        }
        // Out of range is only a warning and the nearest limit is used: 5 becomes 0.5 and 0
        // becomes 0.01. FRACTION=0 therefore does not give sharp corners.
        if (fraction < kLowestFraction || fraction > kHighestFraction) {
            ReportElementError(&run, &element, kMsgFractionRange);
            fraction = std::clamp(fraction, kLowestFraction, kHighestFraction);
        }
        rows.fraction = fraction;
    }
    return kStatusOk;
}

// ---- Instance ----

bool CTableSourceDevice::VoltageOutput() const
{
    return kind == kCompNTVofV || kind == kCompNTVofI;
}

bool CTableSourceDevice::CurrentControlled() const
{
    return kind == kCompNTIofI || kind == kCompNTVofI;
}

// A sensed control current and a voltage output each need a branch unknown. A voltage-controlled
// current needs neither, a current-controlled voltage both: the sense branch comes first, at
// branch, and the output at branch + 1. The load and AC methods rely on this order.
int CTableSourceDevice::BranchUnknownCount() const
{
    switch (kind) {
    case kCompNTIofI:
    case kCompNTVofV:
        return 1;
    case kCompNTVofI:
        return 2;
    default:
        return 0;
    }
}

int CTableSourceDevice::TerminalNode(char pin) const
{
    if (pin == '+')
        return outputPlus;
    if (pin == '-')
        return outputMinus;
    // Only the output pins can be asked for; the controlling pins give -1 as well.
    return -1;
}

CCurrentRecord* CTableSourceDevice::TerminalCurrent(const char* name)
{
    return name && std::strcmp(name, "I") == 0 ? &currentRecord : nullptr;
}

double* CTableSourceDevice::OutputValue(const char* name)
{
    // The pointer leads into the device, so what is read through it changes with each load.
    return name && std::strcmp(name, "VALUE") == 0 ? &value : nullptr;
}

// ---- Family header ----

int CTableSourceHeader::AddNodePairs(CNodePairs& pairs)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = static_cast<CTableSourceDevice&>(*item);
        // A voltage output joins its pins for direct current, a current output leaves them open.
        // The controlling pair by itself gives no path; only a sense branch adds one.
        pairs.Add(d.outputPlus, d.outputMinus, &d, d.VoltageOutput() ? DcPath::kShort : DcPath::kOpen);
        pairs.Add(d.controlPlus, d.controlMinus, &d, DcPath::kOpen);
        if (d.CurrentControlled())   // the sense branch between the controlling pins
            pairs.Add(d.controlPlus, d.controlMinus, &d, DcPath::kShort);
    }
    return kStatusOk;
}

int CTableSourceHeader::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CTableSourceDevice&>(*item);
        // The stamping calls in LoadDevices name no nodes, so both methods must walk the list in
        // the same order and under the same conditions. A change to one needs the matching change
        // in the other.
        if (const int status = run.ReserveStamp(StampType(source.kind), source.branch, source.controlPlus,
                                                source.controlMinus, source.outputPlus, source.outputMinus))
            return status;
        // Reserved for current outputs only, matching the AddSmallConductance call in LoadDevices.
        if (!source.VoltageOutput())
            if (const int status = run.ReserveExtraConductance(source.outputPlus, source.outputMinus))
                return status;
    }
    return kStatusOk;
}

int CTableSourceHeader::LoadDevices()
{
    CThread& run = *owner;
    return GuardedDeviceLoad(run, "CTableSourceHeader::LoadDevices", [&](CDeviceInstance*& current) {
        for (CDeviceInstance* item = head; item; item = item->next) {
            current = item;
            auto& source = static_cast<CTableSourceDevice&>(*item);
            const int k = source.branch;
            // For current control, the unknown at the device's first branch is the sensed current
            // itself.
            const double u = source.CurrentControlled()
                                 ? SolutionAt(run, k)
                                 : SolutionAt(run, source.controlPlus) - SolutionAt(run, source.controlMinus);
            double slope = 0.0;
            const double y = source.rows.Lookup(u, slope, source.segment);
            // A device's first load has no earlier linearisation to compare with, hence the test
            // of loaded.
            if (source.loaded && run.engine.setUp.loadFlag) {
                // The last linearisation's prediction against the table's value.
                double predicted = source.value + source.slope * (u - source.input);
                double found = y;
                if (source.VoltageOutput() ? run.VoltageNotConverged(&predicted, &found)
                                           : run.CurrentNotConverged(&predicted, &found))
                    NoteNonConvergence(run, &source, kNcTable, y);
            }
            // Must come after the convergence test, which still reads the previous input, value
            // and slope.
            source.input = u;
            source.value = y;
            source.slope = slope;
            source.loaded = true;

            // The tangent at u written as slope · control + constant. With y = 1.2, slope 2 and u
            // = 0.5 the constant is 0.2.
            const double constant = y - slope * u;
            const int type = StampType(source.kind);
            run.AddStamp(type, slope);
            switch (type) {
            case kStampConductance:
            case kStampCccs:
                // Positive output current flows from the plus pin through the source to the minus
                // pin, so the constant part leaves the plus node and enters the minus node.
                AddToRhs(run, source.outputPlus, -constant);
                AddToRhs(run, source.outputMinus, constant);
                run.AddSmallConductance();
                break;
            case kStampVcvs:
                // A voltage output has its constant in the equation of its own branch: k here, k +
                // 1 for current control, where k is the sense branch.
                AddToRhs(run, k, constant);
                break;
            default:
                AddToRhs(run, k + 1, constant);
                break;
            }
            // For a current output the table value is the current; for a voltage output it is the
            // solution of the output branch.
            double outputCurrent = y;
            if (type == kStampVcvs)
                outputCurrent = SolutionAt(run, k);
            else if (type == kStampCcvs)
                outputCurrent = SolutionAt(run, k + 1);
            source.currentRecord.present = {outputCurrent, 0.0};
            // The minus sign follows from the current's direction: 2 A with 3 V from plus to minus
            // is -6 W generated, so the source takes up power.
            source.power->generated =
                -outputCurrent * (SolutionAt(run, source.outputPlus) - SolutionAt(run, source.outputMinus));
        }
        return kStatusOk;
    });
}

int CTableSourceHeader::AcceptPoint(CThread& run)
{
    (void)run;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CTableSourceDevice&>(*item);
        // Later iterations overwrite input, value and segment, so those of the accepted point are
        // kept in separate fields.
        source.acceptedInput = source.input;
        source.acceptedValue = source.value;
        source.acceptedSegment = source.segment;
    }
    return kStatusOk;
}

int CTableSourceHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CTableSourceDevice&>(*item);
        const int type = StampType(source.kind);
        const int b = source.branch;
        // With kAcStamp the pass only fills the matrix; with another flag it computes currents and
        // powers from the AC solution.
        if (flag == kAcStamp) {
            if (const int status = ACStampControlledSource(ac, 1, 1, type, b, b + 1, source.controlPlus,
                                                           source.controlMinus, source.outputPlus,
                                                           source.outputMinus, source.slope, 0.0))
                return status;
            continue;
        }
        CPowerValues& powers = *source.power;
        powers.ClearAc();
        // 0 stands for a current output, which has no output branch.
        const int outBranch = type == kStampVcvs ? b : type == kStampCcvs ? b + 1 : 0;
        ACControlledSourcePower(ac, type, b, outBranch, powers.generatedAC, source.currentRecord.ac,
                                {source.slope, 0.0}, source.controlPlus, source.controlMinus, source.outputPlus,
                                source.outputMinus);
    }
    return kStatusOk;
}

// ---- Expansion ----

int ExpandTableSource(CThread& run, CCirRecord& element)
{
    // A table-model A line names its table by a model, which no reader takes yet.
    if (!ElementAttributeExpression(run, element, kAttrModel).empty())
        return ReportElementError(&run, &element, kMsgKindNotSimulated);
    // A drawn part holds its rows in "TABLE", a netlist line in its value.
    constexpr int kAttrTable = 23;
    std::string text = ElementAttributeExpression(run, element, kAttrTable);
    if (text.empty())
        text = ElementValueText(run, element);
    auto source = std::unique_ptr<CTableSourceDevice>(new (std::nothrow) CTableSourceDevice);
    if (!source)
        return kStatusOutOfMemory;
    // Until release() below the unique_ptr owns the device, so an error here frees it before
    // anything refers to it.
    if (const int status = ReadTableRows(run, element, text, source->rows))
        return status;
    source->kind = element.compKind;
    // Pins: plus output, minus output, plus input, minus input.
    source->outputPlus = std::max(0, ElementPinNode(run, element, 0));
    // A negative pin node number is taken as node 0, here and for the other pins.
    source->outputMinus = std::max(0, ElementPinNode(run, element, 1));
    source->controlPlus = std::max(0, ElementPinNode(run, element, 2));
    source->controlMinus = std::max(0, ElementPinNode(run, element, 3));
    source->element = &element;
    source->family = kFamilyTableSource;
    CTableSourceDevice* device = source.release();
    BindDeviceToElement(*device, element);
    run.deviceFamilies[kFamilyTableSource].AddDevice(device);
    return kStatusOk;
}

namespace {

// The arguments of a call that makes up the whole text, NAME( ... ), split at its top-level commas;
// empty when the text is no such call.
std::vector<std::string> WholeCallArguments(const std::string& text, const char* name)
{
    // The arguments come back in upper case; NodeVoltageNames depends on this when it looks for a
    // capital V.
    const std::string call = Upper(TrimmedCopy(text.c_str()));
    const size_t length = std::strlen(name);
    // This compares only the beginning; a longer name such as TABLEX( fails at the parenthesis
    // test that follows.
    if (call.compare(0, length, name) != 0)
        return {};
    size_t open = length;
    while (open < call.size() && (call[open] == ' ' || call[open] == '\t'))
        ++open;
    if (open >= call.size() || call[open] != '(' || call.back() != ')')
        return {};
    std::vector<std::string> arguments;
    int depth = 0;
    size_t start = open + 1;
    for (size_t i = open; i < call.size(); ++i) {
        const char c = call[i];
        if (c == '(' || c == '{')
            ++depth;
        else if (c == ')' || c == '}') {
            if (--depth == 0 && i + 1 != call.size())
                return {};   // the call closes before the end: something follows it
        }
        // Only commas at depth 1 split: TABLE(V(1,2),0,0,1,5) gives V(1,2), 0, 0, 1, 5. The
        // closing parenthesis at the end completes the last argument.
        if ((c == ',' && depth == 1) || (depth == 0 && i + 1 == call.size())) {
            arguments.push_back(TrimmedCopy(call.substr(start, i - start).c_str()));
            start = i + 1;
        }
    }
    return arguments;
}

// The node names of a plain node voltage V(a) or V(a,b) (parentheses around it allowed).
bool NodeVoltageNames(std::string text, std::vector<std::string>& names)
{
    // Removes one enclosing pair per turn until the text no longer changes.
    for (;;) {
        const std::string inner = WithoutEnclosingParentheses(text);
        if (inner == text)
            break;
        text = inner;
    }
    if (text.size() < 4 || text[0] != 'V')
        return false;
    size_t open = 1;
    while (open < text.size() && (text[open] == ' ' || text[open] == '\t'))
        ++open;
    if (open >= text.size() || text[open] != '(' || text.back() != ')')
        return false;
    const std::string inside = text.substr(open + 1, text.size() - open - 2);
    // Nested brackets mean an expression, not a plain node name.
    if (inside.find_first_of("(){}") != std::string::npos)
        return false;
    names.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = inside.find(',', start);
        names.push_back(TrimmedCopy(inside.substr(start, comma == std::string::npos ? comma : comma - start).c_str()));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (names.size() > 2)
        return false;
    // An empty name, or one with an operator or blank in it, may be part of an expression, so the
    // text is not taken as a plain node voltage.
    for (const std::string& name : names)
        if (name.empty() || name.find_first_of("(){}+-*/^ \t") != std::string::npos)
            return false;
    return true;
}

} // namespace

// kStatusOk with *made false means that this call is not handled here and the caller must treat
// the expression another way. *made turns true only once the device is in the family list; a
// status other than kStatusOk is a real failure.
int ExpandTableCall(CThread& run, CCirRecord& element, const std::string& text, bool* made)
{
    *made = false;
    const int kind = run.AnalysisKindNow();
    // The table device reads neither the frequency attribute nor the noise expression, so an
    // element that needs one of them is left to the caller.
    if ((kind == kAnalysisAc || kind == kAnalysisStability) &&
        !ElementAttributeExpression(run, element, kAttrFreq).empty())
        return kStatusOk;
    if (element.compKind == kCompNFI && !ElementAttributeExpression(run, element, kAttrNoiseExpression).empty())
        return kStatusOk;
    const std::vector<std::string> arguments = WholeCallArguments(text, "TABLE");
    std::vector<std::string> names;
    // The control and two rows make five arguments at least, and whole rows after the control make
    // the count odd. This also meets the minimum of ReadTableRows, which would report an error
    // instead of declining quietly.
    if (arguments.size() < 5 || arguments.size() % 2 == 0 || !NodeVoltageNames(arguments[0], names))
        return kStatusOk;
    // Numeric rows in rising order only: anything else stays the evaluator's.
    std::string rowsText;
    double previous = 0.0;
    for (size_t i = 1; i < arguments.size(); ++i) {
        double value = 0.0;
        if (!EvaluateValueToken(run, arguments[i], element.section, element.level, value))
            return kStatusOk;
        // Argument 0 is the control, so odd places hold inputs and even places outputs.
        if (i % 2 == 1) {
            if (i > 1 && value < previous)
                return kStatusOk;
            previous = value;
        }
        // The text carries no options, so ReadTableRows gives the corners the default rounding of
        // 0.1.
        rowsText += arguments[i] + " ";
    }
    // V(a) with a single name leaves the second node at 0, so the voltage is taken against ground.
    int nodes[2] = {0, 0};
    for (size_t i = 0; i < names.size(); ++i) {
        nodes[i] = run.FindNodeNumber(names[i].c_str(), element.level, 0);
        // An unknown node is no error here; the call is left to the caller.
        if (nodes[i] < 0)
            return kStatusOk;
    }
    auto source = std::unique_ptr<CTableSourceDevice>(new (std::nothrow) CTableSourceDevice);
    if (!source)
        return kStatusOutOfMemory;
    if (const int status = ReadTableRows(run, element, rowsText, source->rows))
        return status;
    // Both results are voltage-controlled; every kind other than kCompNFI becomes a voltage
    // output.
    source->kind = element.compKind == kCompNFI ? kCompNTIofV : kCompNTVofV;
    source->outputPlus = std::max(0, ElementPinNode(run, element, 0));
    source->outputMinus = std::max(0, ElementPinNode(run, element, 1));
    source->controlPlus = nodes[0];
    source->controlMinus = nodes[1];
    source->element = &element;
    source->family = kFamilyTableSource;
    CTableSourceDevice* device = source.release();
    BindDeviceToElement(*device, element);
    run.deviceFamilies[kFamilyTableSource].AddDevice(device);
    *made = true;
    return kStatusOk;
}

void InstallTableSourceExpanders()
{
    // One expander serves the four kinds because it copies the kind from the element.
    // ExpandTableCall is not registered here; it is called directly with the expression's text.
    for (const int kind : {kCompNTIofV, kCompNTIofI, kCompNTVofV, kCompNTVofI})
        SetComponentExpander(kind, &ExpandTableSource);
}
