/*
 * Computes controlled sources whose gain depends on frequency, given as an expression in S or Z or
 * as a table of frequency rows. The expanders turn an element into a source record, and expression
 * sources are compiled afterwards, before a response can be asked for. A load reduces a source to
 * output = gain · input + offset: from the response at 0 Hz, or in a transient by convolving a
 * time response with the kept input history. That path needs the frequency step from
 * SetUpTransform and at least one point from StoreOutputPoint. AC analysis takes the complex
 * response at the present frequency directly.
 */
#include "models/laplace_devices.h"

#include "components/comp_kind_rows.h"
#include "expr/rpn_header.h"
#include "models/device_load_guard.h"
#include "models/device_support.h"
#include "run/component_expand.h"
#include "run/device_expressions.h"
#include "run/element_messages.h"
#include "run/history_record.h"
#include "run/node_pairs.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "solver/load_state.h"
#include "solver/stamping.h"
#include "support/math_error.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numbers>
#include <string>
#include <strings.h>

namespace {

constexpr int kMsgMissingExpression = 10411;   // "%EMissing expression."
constexpr int kMsgTableSyntax = 10833;         // "%ESyntax in table source."
constexpr int kMsgUnknownKeyword = 10844;
constexpr int kMsgTwoMagnitudeKeywords = 10845;
constexpr int kMsgTwoPhaseKeywords = 10846;
constexpr int kMsgTableMissingData = 10849;
constexpr int kMsgRealImagWithPhase = 10850;
constexpr int kMsgLaplaceVariables = 10870;
constexpr int kMsgMissingClock = 10893;        // "%EMissing value for 'CLOCK FREQUENCY'."
constexpr int kAttrClockFrequency = 36;        // "CLOCK FREQUENCY"
constexpr int kAttrLaplace = 24;               // "LAPLACE"
constexpr int kAttrZExpression = 37;           // "ZEXP"
constexpr int kMsgDuplicateRows = 13550;       // "%WThe source %s contains duplicate X values ..."
constexpr int kMsgResponseNotFinite = 29988;   // "%EThe response of %s is not finite at %s Hz."
constexpr int kMsgResponseUnsettled = 29989;   // "%EThe time response of %s does not settle within %s s ..."
constexpr int kMsgResponseBeforeInput = 31496; // "%EThe time response of %s comes before its input ..."
// An exponential tail below this share at 9/16 of the transform's span is below 1e-3 at the whole
// span, where it wraps round onto the start of the response.
constexpr double kLargestUnsettled = 0.02;

// The rows of the four-pin LAPLACE and FREQ kinds, in stamp-type order.
constexpr int kLaplaceRows[] = {31, 32, 33, 34};
constexpr int kFreqTableRows[] = {43, 44, 45, 46};
// The z-domain rows, each standing for the Laplace row 100 below it.
constexpr int kZDomainRows[] = {131, 132, 133, 134};
constexpr int kZDomainShift = 100;

// Turns decibels into the exponent of e: 20 dB · 0.11513 = 2.3026, and exp(2.3026) = 10.
constexpr double kDbToNeper = 0.1151292546497023;   // ln(10)/20
constexpr double kDegree = 0.017453292519943295;
// 160 turns. It bounds the loops that bring a table's phases together, whatever size of phase the
// table gives.
constexpr double kLargestUnwrap = 57600.0;          // degrees
// Frequency of the closing row that ReadFreqTableRows appends, which holds the last given values
// above the highest row.
constexpr double kTableTop = 1e30;
constexpr int kDefaultPoints = 8192;

// The controlling quantity at the present solution: the controlling voltage, or the current of
// the sense branch.
double ControlValue(const CThread& run, const CFrequencySource& source)
{
    // For both types branch is the sense branch. A kStampCcvs source has its own output current in
    // the next unknown, branch + 1.
    if (source.stampType == kStampCccs || source.stampType == kStampCcvs)
        return SolutionAt(run, source.branch);
    return SolutionAt(run, source.controlPlus) - SolutionAt(run, source.controlMinus);
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Hands back the status of the report, so that a caller can return it directly as its own result.
int ReportNotFinite(CThread& run, CFrequencySource& source, double f)
{
    char frequency[64];
    std::snprintf(frequency, sizeof frequency, "%g", f);
    const std::string name = source.element ? source.element->GetAttrValue(CirAttr(kAttrPart)) : std::string("?");
    return ReportElementError2(&run, source.element, kMsgResponseNotFinite, name.c_str(), frequency);
}

// An attribute's expanded text, else its text as given.
std::string AttributeText(CThread& run, CCirRecord& element, int attribute)
{
    // The raw text stands in when the expansion is empty, so an empty result means that neither
    // form has text.
    std::string text = run.ExpandAttribute(&element, CirAttr(attribute));
    if (text.empty())
        text = element.GetAttrValue(CirAttr(attribute));
    return text;
}

// The data-point count of the element (NUMBER_OF_DATAPOINTS, truncated); a count that is not
// positive is 1.
int ReadDataPoints(CThread& run, CCirRecord& element)
{
    const std::string text = AttributeText(run, element, kAttrDataPoints);
    if (text.empty())
        return kDefaultPoints;
    double value = 0.0;
    int depends = 0;
    char* message = nullptr;
    const int status = run.EvalValue(text.c_str(), &value, &depends, &message);
    // The message is freed after success and failure alike; free accepts the null it starts with.
    std::free(message);
    if (status != kStatusOk || !std::isfinite(value))
        return kDefaultPoints;
    // A text of 0.7 truncates to 0 and so gives 1 point; 4096.9 gives 4096.
    const double points = std::trunc(value);
    if (points < 1.0)
        return 1;
    // The upper bound of 2^20 points is applied while the value is still a double, because
    // converting a double outside the range of int is undefined.
    return static_cast<int>(std::min(points, 1048576.0));
}

// Fills the common part from the element: kind, stamp type, pins, data points. False when the row
// is none of rows.
bool FillCommon(CThread& run, CCirRecord& element, const int (&rows)[4], CFrequencySource& source, int kind)
{
    // The position in rows is the stamp type: kind 33 in kLaplaceRows is at index 2 and gets stamp
    // type 2. The row arrays must therefore keep the order of the kStamp constants.
    const int* row = std::find(std::begin(rows), std::end(rows), kind);
    if (row == std::end(rows))
        return false;
    source.kind = kind;
    source.stampType = static_cast<int32_t>(row - std::begin(rows));
    // Pins: plus output, minus output, plus input, minus input.
    source.outputPlus = std::max(0, ElementPinNode(run, element, 0));
    // A negative node number is clamped to 0, the ground node, as for the other three pins.
    source.outputMinus = std::max(0, ElementPinNode(run, element, 1));
    source.controlPlus = std::max(0, ElementPinNode(run, element, 2));
    source.controlMinus = std::max(0, ElementPinNode(run, element, 3));
    source.element = &element;
    source.component = &element;
    source.transformSize = ReadDataPoints(run, element);
    // Keeps the element's own count apart from transformSize, which SetUpTransform and a continued
    // run may raise.
    source.dataPoints = source.transformSize;
    return true;
}

// The value of a table field: a number or an expression of constants.
int EvaluateField(CThread& run, const std::string& text, double& value)
{
    int depends = 0;
    char* message = nullptr;
    const int status = run.EvalValue(text.c_str(), &value, &depends, &message);
    std::free(message);
    if (status == kStatusOutOfMemory)
        return status;
    // A value that is not finite counts as a failure. The caller tells out of memory from the rest
    // and reports the rest as a syntax error of the table.
    return status == kStatusOk && std::isfinite(value) ? kStatusOk : kStatusAlreadyReported;
}

// The fields of a row's text: split at the commas outside parentheses and braces, or at the blanks
// when there is no such comma.
std::vector<std::string> SplitFields(const std::string& text)
{
    // The first pass decides which separator holds for the whole text. "1k, MAX(1,2), 0" has
    // commas at depth 0 and gives three fields, while the comma inside MAX does not split; "1k 0
    // -90" has none and splits at its blanks.
    std::vector<std::string> fields;
    bool commas = false;
    int depth = 0;
    for (const char c : text) {
        if (c == '(' || c == '{')
            ++depth;
        else if (c == ')' || c == '}')
            --depth;
        else if (c == ',' && depth == 0)
            commas = true;
    }
    std::string field;
    depth = 0;
    auto flush = [&] {
        const std::string trimmed = TrimmedCopy(field.c_str());
        // With commas an empty field is kept, so "1,,2" gives three fields and the caller can
        // refuse the empty one. With blanks it is dropped, so that several blanks in a row act as
        // one separator.
        if (!trimmed.empty() || commas)
            fields.push_back(trimmed);
        field.clear();
    };
    for (const char c : text) {
        if (c == '(' || c == '{')
            ++depth;
        else if (c == ')' || c == '}')
            --depth;
        const bool separator = depth == 0 && (commas ? c == ',' : std::isspace(static_cast<unsigned char>(c)) != 0);
        if (separator)
            flush();
        else
            field += c;
    }
    // The last field has no separator after it and is stored here.
    flush();
    return fields;
}

} // namespace

// ---- instances ----

int CFrequencySource::BranchUnknownCount() const
{
    // A current-controlled source needs a sense branch and a voltage output needs an output
    // branch; kStampCcvs has both, the sense branch first. A conductance type writes to the node
    // rows alone and needs none.
    switch (stampType) {
    case kStampCccs:
    case kStampVcvs:
        return 1;
    case kStampCcvs:
        return 2;
    default:
        return 0;
    }
}

// The name must be exactly "I", in upper case; a null or any other name gives null.
CCurrentRecord* CFrequencySource::TerminalCurrent(const char* name)
{
    return name && std::strcmp(name, "I") == 0 ? &currentRecord : nullptr;
}

// Defined here, where the expression class is complete, because destroying the owned expression
// needs its full type.
CLaplaceSource::CLaplaceSource() = default;
CLaplaceSource::~CLaplaceSource() = default;

// Drops the real part of s and evaluates on the frequency axis. That is no answer for a damped
// build, so LoadSource asks Dampable before it requests one.
int CFrequencySource::ResponseAt(CThread& run, ResponseValue s, ResponseValue& value)
{
    return Response(run, s.imag() / (2.0 * std::numbers::pi), value);
}

// An expression that reads F has a meaning for real frequencies alone, so it cannot be evaluated
// at an s with a real part. A source without a compiled expression is not dampable either.
bool CLaplaceSource::Dampable() const
{
    return expression && !(DependencyMask(*expression) & kDependsOnF);
}

int CLaplaceSource::Response(CThread& run, double f, ResponseValue& value)
{
    return ResponseAt(run, ResponseValue(0.0, 2.0 * std::numbers::pi * f), value);
}

int CLaplaceSource::ResponseAt(CThread& run, ResponseValue s, ResponseValue& value)
{
    // CompileExpressions leaves the expression null when it could not compile it, and that error
    // has been handled there.
    if (!expression)
        return kStatusAlreadyReported;
    // S and F read the run's frequency (and S in a transient the run's real part of S): the
    // expression is evaluated at s and the run keeps its own.
    const double keptFrequency = run.frequency;
    const double keptReal = run.sTransientReal;
    run.frequency = s.imag() / (2.0 * std::numbers::pi);
    run.sTransientReal = s.real();
    CComplex result{};
    // The flag stays set until someone clears it, so it is cleared before the evaluation and again
    // after it has been read.
    expression->divideByZero = 0;
    const int status = expression->gettotal(GetCurrentMathErrorContext(), &result, nullptr);
    // Restored before the status is looked at, so that the failing paths also leave the run's own
    // frequency and real part in place.
    run.frequency = keptFrequency;
    run.sTransientReal = keptReal;
    // The NaN of a pole goes out with kStatusOk; it is the caller that decides whether it is an
    // error, as LoadSource does at DC.
    if (status == kStatusOk) {
        // A division by zero stands for a pole at this frequency (1/S at DC).
        value = expression->divideByZero ? ResponseValue(std::nan(""), 0.0) : ResponseValue(result.re, result.im);
        expression->divideByZero = 0;
        return kStatusOk;
    }
    if (status == kStatusOutOfMemory)
        return status;
    // With this status the message is a text held by the expression; for other codes the status
    // itself serves as the message number below.
    if (status == kStatusTextStoredAside && expression->errorText)
        return ReportErrorText(&run, nullptr, expression->errorText, element);
    if (status != kStatusAlreadyReported)
        WaitDialog(&run, 0, "dNE", nullptr, element, status);
    return kStatusAlreadyReported;
}

// Reads the table alone and has no failing case; the rows were checked when the element was
// expanded.
int CFreqTableSource::Response(CThread&, double f, ResponseValue& value)
{
    value = FreqTableValue(*this, FreqTableRow(*this, f), f);
    return kStatusOk;
}

// ---- frequency tables ----

int FreqTableRow(const CFreqTableSource& source, double f)
{
    // Finds the upper row of the segment that holds f, from 1 to count − 1 for two rows or more.
    // With rows at 0, 10, 100 and 1e30, f = 50 gives 2, the segment from 10 to 100. A frequency
    // equal to a row's stays in the segment below it.
    const int count = static_cast<int>(source.rows.size());
    int i = 1;
    while (i <= count - 2 && f > source.rows[static_cast<size_t>(i)].frequency)
        ++i;
    return i;
}

ResponseValue FreqTableValue(const CFreqTableSource& source, int i, double f)
{
    const std::vector<CFreqTableSource::Row>& rows = source.rows;
    if (rows.empty())
        return {};
    i = std::clamp(i, 1, std::max(1, static_cast<int>(rows.size()) - 1));
    const CFreqTableSource::Row& a = rows[static_cast<size_t>(i - 1)];
    // In a table of one row b is the same row as a, and the next test then returns its values.
    const CFreqTableSource::Row& b = rows[std::min(static_cast<size_t>(i), rows.size() - 1)];
    const bool phase = source.magnitudeForm != kFreqTableRealImag;
    const double turn = source.phaseForm == kFreqTableRad ? 2.0 * std::numbers::pi : 360.0;
    double first = 0.0;
    double second = 0.0;
    // The second condition avoids a division by zero between rows of equal frequency. Two such
    // rows form a step: exactly at that frequency the earlier row holds, just above it the later
    // one.
    if (f <= a.frequency || b.frequency <= a.frequency) {
        first = a.first;
        second = a.second;
    } else if (f >= b.frequency) {
        first = b.first;
        second = b.second;
    } else {
        // Equal values need no logarithms. The segment from the added DC row to the first data row
        // takes this way, since both have the same first value.
        if (a.first == b.first) {
            first = a.first;
        } else {
            // Keeps the logarithm finite for a row at 0 Hz. From 0 Hz to 10 Hz the ends are then
            // −300 and 1, so at 1 Hz the value is already 300/301 of the way to the second row.
            const double l1 = std::log10(std::max(a.frequency, 1e-300));
            const double l2 = std::log10(b.frequency);
            // The first value runs linearly over log f: from 0 at 10 Hz to −40 at 1000 Hz it is
            // −20 at 100 Hz.
            first = a.first + (std::log10(f) - l1) / (l2 - l1) * (b.first - a.first);
        }
        double p2 = b.second;
        if (phase) {
            // The second row's phase by whole turns towards the first row's.
            const double largest = kLargestUnwrap / 360.0 * turn;
            // From 170 to −170 degrees the difference is −340, so one turn is added and the phase
            // runs from 170 to 190. A step of more than half a turn between neighbouring rows is
            // thus read as the shorter way round: from 0 to −270 it runs to +90.
            double shift = 0.0;
            while (p2 + shift - a.second > 0.5 * turn && -shift < largest)
                shift -= turn;
            while (p2 + shift - a.second < -0.5 * turn && shift < largest)
                shift += turn;
            p2 += shift;
        }
        // The second value runs linearly over f itself, not over its logarithm, so the phase of a
        // pure delay is met exactly between rows.
        second = a.second + (f - a.frequency) / (b.frequency - a.frequency) * (p2 - a.second);
    }
    // In the R_I form the two values are the real and imaginary parts, and no turns were added
    // above.
    if (!phase)
        return {first, second};
    // A DB value of −20 gives exp(−2.3026) = 0.1; in the MAG form the value is the magnitude
    // itself.
    const double magnitude = source.magnitudeForm == kFreqTableDb ? std::exp(first * kDbToNeper) : first;
    const double angle = source.phaseForm == kFreqTableDeg ? second * kDegree : second;
    return std::polar(magnitude, angle);
}

int ReadFreqTableKeywords(CThread& run, CCirRecord& element, const std::string& text, CFreqTableSource& source)
{
    int magnitude = -1;
    int phase = -1;
    size_t at = 0;
    // The words are compared in upper case. Upper keeps the length, so start also fits the given
    // text, and the error message can show the word as typed.
    const std::string upper = Upper(text);
    while (at < upper.size()) {
        while (at < upper.size() && (std::isspace(static_cast<unsigned char>(upper[at])) || upper[at] == ','))
            ++at;
        const size_t start = at;
        while (at < upper.size() && !std::isspace(static_cast<unsigned char>(upper[at])) && upper[at] != ',')
            ++at;
        if (start == at)
            break;
        const std::string word = upper.substr(start, at - start);
        int code = -1;
        if (word == "MAG")
            code = kFreqTableMag;
        else if (word == "DB")
            code = kFreqTableDb;
        else if (word == "DEG")
            code = kFreqTableDeg;
        else if (word == "RAD")
            code = kFreqTableRad;
        else if (word == "R_I")
            code = kFreqTableRealImag;
        if (code < 0)
            return ReportElementError(&run, &element, kMsgUnknownKeyword, text.substr(start, at - start).c_str());
        // Splits the words into two groups, of which a table may use one word each; R_I counts as
        // a magnitude form.
        const bool isPhase = code == kFreqTableDeg || code == kFreqTableRad;
        if (isPhase) {
            if (phase >= 0)
                return ReportElementError(&run, &element, kMsgTwoPhaseKeywords);
            phase = code;
        } else {
            if (magnitude >= 0)
                return ReportElementError(&run, &element, kMsgTwoMagnitudeKeywords);
            magnitude = code;
        }
    }
    // Checked after the loop because the words may come in either order: "DEG R_I" is refused like
    // "R_I DEG".
    if (magnitude == kFreqTableRealImag && phase >= 0)
        return ReportElementError(&run, &element, kMsgRealImagWithPhase);
    // An empty keyword text gives decibels and degrees. With R_I the phase form is set too, but
    // FreqTableValue returns before it uses it.
    source.magnitudeForm = magnitude < 0 ? kFreqTableDb : magnitude;
    source.phaseForm = phase < 0 ? kFreqTableDeg : phase;
    return kStatusOk;
}

int ReadFreqTableRows(CThread& run, CCirRecord& element, const std::string& given, CFreqTableSource& source)
{
    std::string text = TrimmedCopy(given.c_str());
    // One pair of braces around the whole table is dropped; the rows inside are then read as
    // usual.
    if (text.size() >= 2 && text.front() == '{' && text.back() == '}')
        text = TrimmedCopy(text.substr(1, text.size() - 2).c_str());
    std::vector<CFreqTableSource::Row> rows;
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        // An equals sign is accepted only ahead of the first row, so "= (1,0,0) (10,-3,-45)" is
        // read and one between rows is a syntax error.
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || (c == '=' && rows.empty())) {
            ++at;
            continue;
        }
        if (c != '(')
            return ReportElementError(&run, &element, kMsgTableSyntax);
        // Counts the nesting, so that a field may hold parentheses of its own, as in "(1k, (2+3),
        // 0)"; the row ends where the depth returns to 0.
        int depth = 0;
        size_t end = at;
        for (; end < text.size(); ++end) {
            if (text[end] == '(')
                ++depth;
            else if (text[end] == ')' && --depth == 0)
                break;
        }
        // The text ended before the row's closing parenthesis.
        if (end >= text.size())
            return ReportElementError(&run, &element, kMsgTableSyntax);
        const std::vector<std::string> fields = SplitFields(text.substr(at + 1, end - at - 1));
        if (fields.size() != 3)
            return ReportElementError(&run, &element, kMsgTableSyntax);
        CFreqTableSource::Row row;
        double* targets[3] = {&row.frequency, &row.first, &row.second};
        for (size_t k = 0; k < 3; ++k) {
            if (fields[k].empty())
                return ReportElementError(&run, &element, kMsgTableSyntax);
            if (const int status = EvaluateField(run, fields[k], *targets[k]); status != kStatusOk)
                return status == kStatusOutOfMemory ? status : ReportElementError(&run, &element, kMsgTableSyntax);
        }
        // A negative frequency would sort below the DC row that is put in front, and the rows must
        // ascend.
        if (row.frequency < 0.0)
            return ReportElementError(&run, &element, kMsgTableSyntax);
        rows.push_back(row);
        at = end + 1;
    }
    if (rows.empty())
        return ReportElementError(&run, &element, kMsgTableMissingData);
    // The sort must be stable: for rows of equal frequency the given order decides which side of
    // the step each one describes.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CFreqTableSource::Row& x, const CFreqTableSource::Row& y) { return x.frequency < y.frequency; });
    source.rows.clear();
    // In front, the DC row: the lowest row's first value with no phase (no imaginary part), so that
    // below the lowest row the phase runs linearly from 0 like that of a delay.
    source.rows.push_back({0.0, rows.front().first, 0.0});
    // A table with rows at 10 and 1000 Hz ends up with rows at 0, 10, 1000 and 1e30.
    source.rows.insert(source.rows.end(), rows.begin(), rows.end());
    // Repeats the last row's values, so that the response stays constant above it. The maximum
    // keeps the rows ascending even when the table itself goes beyond 1e30.
    source.rows.push_back({std::max(kTableTop, rows.back().frequency), rows.back().first, rows.back().second});
    return kStatusOk;
}

// ---- family ----

int CFrequencySourceHeader::AddNodePairs(CNodePairs& pairs)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = static_cast<CFrequencySource&>(*item);
        // A voltage output ties its two nodes together at DC; a current output leaves them without
        // a DC path.
        const bool voltageOutput = d.stampType == kStampVcvs || d.stampType == kStampCcvs;
        pairs.Add(d.outputPlus, d.outputMinus, &d, voltageOutput ? DcPath::kShort : DcPath::kOpen);
        pairs.Add(d.controlPlus, d.controlMinus, &d, DcPath::kOpen);
        // The sense branch of a current-controlled source joins its control pins, which is a DC
        // path between them.
        if (d.stampType == kStampCccs || d.stampType == kStampCcvs)
            pairs.Add(d.controlPlus, d.controlMinus, &d, DcPath::kShort);
    }
    return 0;
}

int CFrequencySourceHeader::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CFrequencySource&>(*item);
        if (const int status = run.ReserveStamp(source.stampType, source.branch, source.controlPlus,
                                                source.controlMinus, source.outputPlus, source.outputMinus))
            return status;
        // Pairs with AddSmallConductance in LoadSource. Both functions must choose the same stamp
        // types and keep the same order, the source's stamp first and then the extra conductance.
        if (source.stampType == kStampConductance || source.stampType == kStampCccs)
            if (const int status = run.ReserveExtraConductance(source.outputPlus, source.outputMinus))
                return status;
    }
    return kStatusOk;
}

int CFrequencySourceHeader::LoadSource(CThread& run, CFrequencySource& source)
{
    const bool transient = run.engine.setUp.analysisMode == kAnalysisModeTransient;
    // With no input point kept yet there is nothing to convolve, so the loads before the first
    // stored point use the DC gain below.
    if (transient && !source.input.Empty() && source.frequencyStep > 0.0) {
        // The time response is built once and used by the later loads; it is built again when the
        // transform's size or frequency step has changed.
        if (!source.response.Ready() || source.builtSize != source.transformSize ||
            source.builtStep != source.frequencyStep) {
            // The callbacks note the frequency they are asked for, so that the message about a
            // value that is not finite can name it.
            double failedAt = 0.0;
            int status = source.response.Build(
                [&](double f, ResponseValue& h) {
                    failedAt = f;
                    return source.Response(run, f, h);
                },
                source.transformSize, source.frequencyStep, kMsgResponseNotFinite);
            const auto buildDamped = [&](CTimeResponse& response) {
                return response.BuildDamped(
                    [&](ResponseValue s, ResponseValue& h) {
                        failedAt = s.imag() / (2.0 * std::numbers::pi);
                        return source.ResponseAt(run, s, h);
                    },
                    source.transformSize, source.frequencyStep, kMsgResponseNotFinite);
            };
            bool beforeInput = false;
            // The damped build evaluates the expression at values of s with a real part, hence the
            // question first. It either replaces a plain response with too long a tail or checks
            // one that looks settled.
            if (status == kStatusOk && source.Dampable()) {
                if (source.response.Unsettled() > kLargestUnsettled) {
                    status = buildDamped(source.response);
                } else {
                    // A transfer function of S is also built damped: a response that comes before
                    // its input looks settled in the plain build, which loses it.
                    CTimeResponse damped;
                    status = buildDamped(damped);
                    // Both builds of a response that starts at its input should agree; a
                    // difference above 0.02 shows a part lying before time 0.
                    beforeInput = status == kStatusOk && source.response.Difference(damped) > kLargestUnsettled;
                }
            }
            if (status == kMsgResponseNotFinite)
                return ReportNotFinite(run, source, failedAt);
            if (status != kStatusOk)
                return status;
            if (beforeInput) {
                // Cleared so that a refused response is not taken as ready by a later load.
                source.response.Clear();
                const std::string name = source.element ? source.element->GetAttrValue(CirAttr(kAttrPart)) : "?";
                return ReportElementError(&run, source.element, kMsgResponseBeforeInput, name.c_str());
            }
            // Also reached by sources that cannot be damped, and by a damped response that still
            // has not settled.
            if (source.response.Unsettled() > kLargestUnsettled) {
                source.response.Clear();
                char span[64];
                // The span of the transform in seconds is the inverse of its frequency step: 1 kHz
                // gives 0.001 s.
                std::snprintf(span, sizeof span, "%g", 1.0 / source.frequencyStep);
                const std::string name = source.element ? source.element->GetAttrValue(CirAttr(kAttrPart)) : "?";
                return ReportElementError2(&run, source.element, kMsgResponseUnsettled, name.c_str(), span);
            }
            // Noted after the checks have passed, so that these two values describe an accepted
            // response.
            source.builtSize = source.transformSize;
            source.builtStep = source.frequencyStep;
        }
        // The convolution comes back as a part proportional to the present input, the gain, and a
        // fixed part, the offset. The source thus stays linear in the unknowns being solved for.
        const CConvolutionTerm term = Convolve(source.response, source.input, run.time, &source.cache);
        source.gain = term.gain;
        source.offset = term.offset;
    } else {
        ResponseValue h0;
        if (const int status = source.Response(run, 0.0, h0))
            return status;
        // A pole at DC, such as 1/S, arrives here as NaN and ends the load with a message for 0
        // Hz.
        if (!std::isfinite(h0.real()))
            return ReportNotFinite(run, source, 0.0);
        // Direct current has no phase, so the real part alone is the gain.
        source.gain = h0.real();
        source.offset = 0.0;
    }
    const int type = source.stampType;
    run.AddStamp(type, source.gain);
    switch (type) {
    case kStampConductance:
    case kStampCccs:
        // The fixed part of the output current leaves the plus output.
        AddToRhs(run, source.outputPlus, -source.offset);
        AddToRhs(run, source.outputMinus, source.offset);
        run.AddSmallConductance();
        break;
    case kStampVcvs:
        // The branch row states that the output voltage equals gain · input + offset, so the
        // offset enters with a positive sign.
        AddToRhs(run, source.branch, source.offset);
        break;
    case kStampCcvs:
        // Row branch is the sense branch here; the output equation is in the row after it.
        AddToRhs(run, source.branch + 1, source.offset);
        break;
    default:
        break;
    }
    // Uses the solution this load started from, with the gain and offset just stamped.
    source.value = source.gain * ControlValue(run, source) + source.offset;
    // The current of a voltage output is an unknown of the solution; for a current output it is
    // the value just computed.
    if (type == kStampVcvs)
        source.current = SolutionAt(run, source.branch);
    else if (type == kStampCcvs)
        source.current = SolutionAt(run, source.branch + 1);
    else
        source.current = source.value;
    source.currentRecord.present = {source.current, 0.0};
    // The current runs through the source from plus to minus output, so a positive product is
    // absorbed power: 1 mA at 5 V counts as −5 mW generated.
    source.CDeviceInstance::power->generated =
        -source.current * (SolutionAt(run, source.outputPlus) - SolutionAt(run, source.outputMinus));
    return kStatusOk;
}

int CFrequencySourceHeader::LoadDevices()
{
    CThread& run = *owner;
    return GuardedDeviceLoad(run, LoadName(), [&](CDeviceInstance*& current) {
        // The loop runs on the guard's own pointer, which tells the guard the device in load; null
        // after the loop means there is none.
        for (current = head; current; current = current->next)
            if (const int status = LoadSource(run, static_cast<CFrequencySource&>(*current)))
                return status;
        current = nullptr;
        return kStatusOk;
    });
}

double CFrequencySourceHeader::SetUpTransform(int size, double frequencyStep)
{
    double smallest = 0.0;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CFrequencySource&>(*item);
        // Starts from dataPoints, not from the former transformSize, so that a repeated call with
        // a smaller size can bring the transform down again.
        source.transformSize = std::max(std::max(source.dataPoints, 1), size);
        source.frequencyStep = frequencyStep;
        // The time between two samples of the response: 8192 points at a step of 1 kHz give
        // 1/8192000 s, about 0.122 µs. A step that is not positive gives 0, which stands for no
        // limit.
        source.stepLimit = frequencyStep > 0.0 ? 1.0 / (source.transformSize * frequencyStep) : 0.0;
        if (source.stepLimit > 0.0 && (smallest == 0.0 || source.stepLimit < smallest))
            smallest = source.stepLimit;
    }
    // Zero when the family is empty or no source has a limit.
    return smallest;
}

void CFrequencySourceHeader::LimitMaximumStep(const CThread&, double* step, bool) const
{
    for (const CDeviceInstance* item = head; item; item = item->next) {
        const auto& source = static_cast<const CFrequencySource&>(*item);
        // Can only lower the caller's step, since other families may have set a tighter one.
        if (source.stepLimit > 0.0)
            *step = std::min(*step, source.stepLimit);
    }
}

void CFrequencySourceHeader::StoreOutputPoint(CThread& run)
{
    if (run.engine.setUp.analysisMode != kAnalysisModeTransient)
        return;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CFrequencySource&>(*item);
        const double x = ControlValue(run, source);
        // The first point kept here makes the input history non-empty, and with that LoadSource
        // changes from the DC gain to the convolution.
        source.input.Keep(run.time, x);
        // Uses the gain and offset of the last load, so it must run before another load changes
        // them.
        source.output.Keep(run.time, source.gain * x + source.offset);
    }
}

void CFrequencySourceHeader::RejectPoint(CThread& run)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CFrequencySource&>(*item);
        // Both histories are cut at run.time, so the run must have set its time back before this
        // call.
        source.input.DiscardAfter(run.time);
        source.output.DiscardAfter(run.time);
    }
}

void CFrequencySourceHeader::ClearHistories(bool release)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CFrequencySource&>(*item);
        source.input.Clear();
        source.output.Clear();
        // The cache holds work of the convolution with the old input and must go together with the
        // history.
        source.cache = {};
        // Without release the built time response stays, so that a further transient with the same
        // size and step need not build it again.
        if (release) {
            source.response.Clear();
            source.builtSize = 0;
            source.builtStep = 0.0;
        }
    }
}

void CFrequencySourceHeader::PutHistoryRecords(const CThread&, CHistoryRecord& record) const
{
    for (const CDeviceInstance* item = head; item; item = item->next) {
        const auto& source = static_cast<const CFrequencySource&>(*item);
        // The record holds no device names: input then output, in list order. TakeHistoryRecords
        // must read in exactly this order.
        PutInputHistory(record, source.input);
        PutInputHistory(record, source.output);
    }
}

int CFrequencySourceHeader::TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit)
{
    // Everything is read into temporaries first, so that a broken or mismatched record leaves the
    // sources untouched.
    std::vector<std::pair<CInputHistory, CInputHistory>> histories;
    for (const CDeviceInstance* item = head; item && !record.Broken(); item = item->next) {
        CInputHistory input = TakeInputHistory(record);
        CInputHistory output = TakeInputHistory(record);
        histories.emplace_back(std::move(input), std::move(output));
    }
    if (!record.Complete())
        return kHistoryRecordMismatch;
    // Without commit the call is a pure check of the record.
    if (!commit)
        return kStatusOk;
    size_t index = 0;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CFrequencySource&>(*item);
        source.input = std::move(histories[index].first);
        source.output = std::move(histories[index].second);
        ++index;
        source.cache = {};
        // The transform grows (at the same time step, and so the same step limit) until the oldest
        // carried point lies within the lags its time response holds at the run's end.
        if (source.input.Empty() || !(source.frequencyStep > 0.0))
            continue;
        // The oldest carried point lies furthest back at the end of the run: with a point at 1 ms
        // and tmax at 5 ms the response must cover lags up to 4 ms.
        if (!GrowTransformFor(run.tmax - source.input.Points().front().time, source.transformSize,
                              source.frequencyStep)) {
            const std::string name = source.element ? source.element->GetAttrValue(CirAttr(kAttrPart)) : "?";
            char span[64];
            std::snprintf(span, sizeof span, "%g", 1.0 / source.frequencyStep);
            return ReportElementError2(&run, source.element, kMsgResponseUnsettled, name.c_str(), span);
        }
    }
    return kStatusOk;
}

int CFrequencySourceHeader::PrepareTransient(CThread&)
{
    ClearHistories(false);
    return kStatusOk;
}

void CFrequencySourceHeader::ResetHistories(CThread&)
{
    ClearHistories(false);
}

void CFrequencySourceHeader::FreeHistories(CThread&)
{
    // Also frees the time responses, unlike the two functions above; a later transient builds them
    // anew.
    ClearHistories(true);
}

int CFrequencySourceHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    const double f = ac.omega / (2.0 * std::numbers::pi);
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CFrequencySource&>(*item);
        ResponseValue h;
        if (const int status = source.Response(run, f, h))
            return status;
        const int type = source.stampType;
        const int b = source.branch;
        // A load with the stamp flag fills the matrix; a call with another flag works out power
        // and current from the finished AC solution instead.
        if (flag == kAcStamp) {
            if (const int status = ACStampControlledSource(ac, 1, 1, type, b, b + 1, source.controlPlus,
                                                           source.controlMinus, source.outputPlus,
                                                           source.outputMinus, h.real(), h.imag()))
                return status;
            continue;
        }
        CPowerValues& powers = *source.CDeviceInstance::power;
        powers.ClearAc();
        // The output current is the first branch of kStampVcvs but the second of kStampCcvs, whose
        // first is the sense branch.
        const int outBranch = type == kStampVcvs ? b : b + 1;
        ACControlledSourcePower(ac, type, b, outBranch, powers.generatedAC, source.currentRecord.ac,
                                {h.real(), h.imag()}, source.controlPlus, source.controlMinus, source.outputPlus,
                                source.outputMinus);
    }
    return kStatusOk;
}

// The return value is 0 in all cases and errors go to *status. The first error is kept, including
// one already there on entry, and the remaining sources are still compiled so that one pass
// reports their errors too; running out of memory stops at once.
int CLaplaceSourceHeader::CompileExpressions(int* status)
{
    CThread& run = *owner;
    int unused = kStatusOk;
    int& result = status ? *status : unused;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CLaplaceSource&>(*item);
        // Dropped first, so that a source whose new text fails has no expression rather than the
        // old one.
        source.expression.reset();
        // A new expression: the time response of the old one is no longer its.
        source.response.Clear();
        source.builtSize = 0;
        auto expression = std::unique_ptr<CRPNHeader>(new (std::nothrow) CRPNHeader);
        if (!expression) {
            result = kStatusOutOfMemory;
            return 0;
        }
        if (const int rc = CompileElementExpression(run, source.element, source.text, *expression)) {
            if (result == kStatusOk)
                result = rc;
            continue;
        }
        if (!LaplaceDependenciesAllowed(*expression)) {
            WaitDialog(&run, 0, "dNE", nullptr, static_cast<CCirObject*>(source.element), kMsgLaplaceVariables);
            if (result == kStatusOk)
                result = kStatusAlreadyReported;
            continue;
        }
        NoteRandomDraws(run, *expression);
        // Handed over after both checks, so an expression that a source holds has compiled and
        // uses permitted variables.
        source.expression = std::move(expression);
    }
    return 0;
}

// ---- expansion ----

std::string SubstituteZ(const std::string& text, const std::string& clockFrequency)
{
    // A Z next to a letter, digit, underscore or dollar sign is part of a longer name and stays as
    // it is.
    auto namePart = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool alone = (text[i] == 'Z' || text[i] == 'z') && (i == 0 || !namePart(text[i - 1])) &&
                           (i + 1 == text.size() || !namePart(text[i + 1]));
        if (alone)
            result += "(EXP(S/(" + clockFrequency + ")))";
        else
            result += text[i];
    }
    return result;
}

int ExpandLaplaceSource(CThread& run, CCirRecord& element)
{
    const bool zDomain = std::find(std::begin(kZDomainRows), std::end(kZDomainRows), element.compKind) !=
                         std::end(kZDomainRows);
    std::string text;
    if (zDomain) {
        const std::string clock = TrimmedCopy(AttributeText(run, element, kAttrClockFrequency).c_str());
        // The clock is divided by in the substituted text, so it cannot be left out; it stays text
        // here and is evaluated with the expression.
        if (clock.empty())
            return ReportElementError(&run, &element, kMsgMissingClock);
        text = SubstituteZ(ExpressionText(AttributeText(run, element, kAttrZExpression)), clock);
    } else {
        // A drawn part holds its transfer function in "LAPLACE", a netlist line in its value.
        text = ExpressionText(AttributeText(run, element, kAttrLaplace));
        if (text.empty())
            text = ExpressionText(ElementValueText(run, element));
    }
    if (text.empty())
        return ReportElementError(&run, &element, kMsgMissingExpression);
    auto* source = new (std::nothrow) CLaplaceSource;
    if (!source)
        return kStatusOutOfMemory;
    // Row 132 becomes kind 32, so a z-domain part is from here on an ordinary Laplace source of
    // the same stamp type.
    const int kind = zDomain ? element.compKind - kZDomainShift : element.compKind;
    if (!FillCommon(run, element, kLaplaceRows, *source, kind)) {
        // The source does not belong to a family yet, so it is freed here.
        delete source;
        return ReportElementError(&run, &element, kMsgKindNotSimulated);
    }
    // Only the text is kept at expansion; CompileExpressions compiles it later.
    source->text = text;
    source->family = kFamilyLaplaceSource;
    run.deviceFamilies[kFamilyLaplaceSource].AddDevice(source);
    element.device = source;
    return kStatusOk;
}

int ExpandFreqTableSource(CThread& run, CCirRecord& element)
{
    auto source = std::unique_ptr<CFreqTableSource>(new (std::nothrow) CFreqTableSource);
    if (!source)
        return kStatusOutOfMemory;
    if (!FillCommon(run, element, kFreqTableRows, *source, element.compKind))
        return ReportElementError(&run, &element, kMsgKindNotSimulated);
    if (const int status = ReadFreqTableKeywords(run, element, AttributeText(run, element, kAttrKeyword), *source))
        return status;
    // A drawn part holds its table in "FREQ", a netlist line in its value.
    std::string table = ExpressionText(AttributeText(run, element, kAttrFreq));
    if (table.empty())
        table = ElementValueText(run, element);
    if (const int status = ReadFreqTableRows(run, element, table, *source))
        return status;
    // Two data rows at one frequency with different first values: a warning, the source works on.
    const std::vector<CFreqTableSource::Row>& rows = source->rows;
    // The bounds leave out the two added rows, the DC row in front and the closing row, and
    // compare the data rows alone.
    for (size_t i = 1; i + 2 < rows.size(); ++i) {
        if (rows[i].frequency == rows[i + 1].frequency && rows[i].first != rows[i + 1].first) {
            const std::string part = element.GetAttrValue(CirAttr(kAttrPart));
            WaitDialog(&run, 0, "dNE", nullptr, static_cast<CCirObject*>(&element), kMsgDuplicateRows, part.c_str());
            // One warning per source is enough, however many duplicates follow.
            break;
        }
    }
    source->family = kFamilyTable3Source;
    // Ownership is given up after the last check that can fail; until then an early return frees
    // the source.
    CFreqTableSource* device = source.release();
    run.deviceFamilies[kFamilyTable3Source].AddDevice(device);
    element.device = device;
    return kStatusOk;
}

namespace {

int CompileLaplaceSources(CThread& run, int* status)
{
    // When the family slot holds another type of header there is nothing to compile, and the
    // status stays as it was.
    if (auto* header = dynamic_cast<CLaplaceSourceHeader*>(&run.deviceFamilies[kFamilyLaplaceSource]))
        return header->CompileExpressions(status);
    return 0;
}

} // namespace

void InstallLaplaceSourceExpanders()
{
    for (const int row : kLaplaceRows)
        SetComponentExpander(row, ExpandLaplaceSource);
    // The z-domain rows share the expander, which tells them apart by the element's kind.
    for (const int row : kZDomainRows)
        SetComponentExpander(row, ExpandLaplaceSource);
    SetDeviceExpressionCompiler(kFamilyLaplaceSource, CompileLaplaceSources);
}

void InstallTable3SourceExpanders()
{
    // Tables need no expression compiler, because their fields are evaluated to numbers during
    // expansion.
    for (const int row : kFreqTableRows)
        SetComponentExpander(row, ExpandFreqTableSource);
}
