/*
 * Expands SPICE-style controlled sources from component records into solver devices, then stamps
 * them for the operating point, transient and small-signal analyses. Plain sources carry one gain,
 * while polynomial ones carry a parsed coefficient list that is paired with generated product
 * terms. The expanders attach a device to its record and its family. The family head then reserves
 * matrix entries in SetupDevices and fills them in the same sequence in LoadDevices, so the two
 * must change together. ACLoad either stamps the gains or slopes, or computes currents and powers
 * from the AC solution. Polynomial sources controlled by a current need their controlling branches
 * resolved before entries are reserved, because the input holds the branch number.
 */
#include "models/controlled_sources.h"

#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "models/device_support.h"
#include "solver/nonconvergence_table.h"
#include "models/device_load_guard.h"
#include "models/switch_devices.h"
#include "run/component_expand.h"
#include "run/element_messages.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>

namespace {

// Upper limit for n in POLY(n). ReadCount's -1 and a count of 0 fall below the lower bound, so one
// range test rejects both cases.
constexpr int kMaxDimension = 99;
// Limit on coefficients as written in the attribute, tested before each one is read: the hundredth
// is accepted and the start of another is reported.
constexpr int kMaxCoefficients = 100;
constexpr double kZero = 0.0;

// Blanks, commas and parentheses are interchangeable, so "(1,0)" and "1 0" read as the same two
// names. Braces are not in the set, because they delimit expressions.
bool IsPolySeparator(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == '(' || c == ')';
}

// Stops at the terminating null, so it may be called at the end of the text and then leaves the
// cursor there.
void SkipSeparators(const char** cursor)
{
    while (**cursor && IsPolySeparator(**cursor))
        ++*cursor;
}

// A node name: the characters up to the next separator; the separators after it are skipped too.
std::string ReadNodeName(const char** cursor)
{
    // At the end of the text nothing is consumed and the name is empty, which the caller reports
    // as a missing node.
    SkipSeparators(cursor);
    const char* start = *cursor;
    while (**cursor && !IsPolySeparator(**cursor))
        ++*cursor;
    std::string name(start, *cursor);
    SkipSeparators(cursor);
    return name;
}

// A plain number as a coefficient may be written: signs, digits and points (at least one digit), an
// exponent, then only letters (a scale suffix or a unit).
bool IsPlainNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool digits = false;
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) {
        digits = digits || text[i] != '.';
        ++i;
    }
    // An empty text, a lone sign and a lone point all end here. ReadPolyCoefficient relies on
    // this: an empty token is refused, so its caller's loop cannot spin without advancing.
    if (!digits)
        return false;
    // The e counts as an exponent only when a digit or sign follows. In "1e-3" the exponent is
    // consumed here, while the e of "2e" falls through to the letter test below and passes as a
    // suffix.
    if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E') &&
        (std::isdigit(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '+' || text[i + 1] == '-')) {
        i += 2;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
    }
    // "10meg" passes, but "2k*3" fails at the asterisk, so arithmetic has to be written in braces.
    for (; i < text.size(); ++i)
        if (!std::isalpha(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// The dimension of POLY(n): a run of digits and points that ends the text or is followed by a blank,
// ')' or ','; -1 for anything else.
int ReadCount(const char** cursor)
{
    SkipSeparators(cursor);
    const char* p = *cursor;
    const char* start = p;
    while ((*p >= '0' && *p <= '9') || *p == '.')
        ++p;
    const long length = p - start;
    // The character after the digits is checked too, so "2x" is refused rather than read as 2. The
    // cursor has not moved when -1 is returned.
    if (length < 1 || length > 90 || !(*p == '\0' || *p == ' ' || *p == '\t' || *p == ')' || *p == ','))
        return -1;
    int value = 0;
    // Conversion stops at the first point, so "3.0" gives 3 and ".5" gives 0.
    for (const char* d = start; d < p && *d >= '0' && *d <= '9'; ++d) {
        value = value * 10 + (*d - '0');
        // Keeps a long run of digits from overflowing int. "12345" stops at 1234, which is still
        // far above kMaxDimension and is rejected by the caller.
        if (value > 1000)
            break;
    }
    *cursor = p;
    SkipSeparators(cursor);
    return value;
}

// A controlling source label: V followed by name characters; empty when the next character is no V.
std::string ReadSourceLabel(const char** cursor)
{
    SkipSeparators(cursor);
    if (**cursor != 'V' && **cursor != 'v')
        return {};
    const char* start = *cursor;
    // The null test must come before strchr, which also matches the terminator of its search
    // string and would let the loop run past the end of the text.
    while (**cursor && (std::isalnum(static_cast<unsigned char>(**cursor)) || std::strchr("$%*+-/_", **cursor)))
        ++*cursor;
    std::string label(start, *cursor);
    // Only the stored label is cut. The cursor has already passed the whole run, so parsing
    // resumes after the full label.
    if (label.size() > 90)
        label.resize(90);
    SkipSeparators(cursor);
    return label;
}

// An evaluator's text about the element (the text is an argument, never a format). 15055.
int ReportElementText(CThread& run, CCirRecord& element, const std::string& text)
{
    // Returning kStatusAlreadyReported hands callers a failure status whose message has already
    // been shown.
    WaitDialog(&run, 0, "dNsF", nullptr, &element, 'E', "%s", text.c_str());
    return kStatusAlreadyReported;
}

// One coefficient: a braced expression or a plain number. 0, or the reported status.
int ReadPolyCoefficient(CThread& run, CCirRecord& element, const char** cursor, double& value)
{
    const char* p = *cursor;
    std::string token;
    if (*p == '{') {
        int depth = 0;
        const char* start = p;
        // Braces are counted so that a nested pair stays in one token: "{a*{b}}" ends at the
        // second closing brace. Blanks and commas inside do not split it.
        for (; *p; ++p) {
            if (*p == '{')
                ++depth;
            else if (*p == '}' && --depth == 0) {
                ++p;
                break;
            }
        }
        token.assign(start, p);
    } else {
        const char* start = p;
        // An opening parenthesis does not end the token. "2(3)" therefore gives "2(3", which the
        // number check refuses.
        while (*p && *p != ' ' && *p != '\t' && *p != ',' && *p != ')')
            ++p;
        token = TrimmedCopy(std::string(start, p).c_str());
        if (!IsPlainNumber(token))
            return ReportElementError(&run, &element, kMsgPolyNeedsBraces);
    }
    *cursor = p;
    std::string text = token;
    // The outer braces are only notation, so the evaluator receives the expression between them. A
    // plain number goes through unchanged and its suffix is left to the evaluator.
    if (text.size() >= 2 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, text.size() - 2);
    char* message = nullptr;
    int depends = 0;
    const int status = run.EvalValue(text.c_str(), &value, &depends, &message);
    if (status != kStatusOk) {
        // Running out of memory is passed up as it is, with no message box. The other failures are
        // turned into a report on the element.
        if (status == kStatusOutOfMemory) {
            std::free(message);
            return status;
        }
        // The evaluator may leave the message null, and then the token itself is shown. The text
        // is copied before the buffer is freed.
        const std::string reason = message ? message : token;
        std::free(message);
        return ReportElementText(run, element, reason);
    }
    return kStatusOk;
}

// Reading p[1] is within bounds even at the end of the text, because the second pair of tests runs
// only when p[0] is an I.
bool StartsWithIc(const char* p)
{
    return (p[0] == 'I' || p[0] == 'i') && (p[1] == 'C' || p[1] == 'c');
}

} // namespace

// ---- shared ----

int32_t ControlSourceBranch(CThread& run, CCirObject* element)
{
    // The result 0 covers both a missing element and one whose device has no branch unknown, so
    // callers cannot tell the two apart.
    if (!element)
        return 0;
    // The record's own device is tried first. dynamic_cast gives null for a null device or an
    // unrelated type, and the search below then takes over.
    if (const auto* own = dynamic_cast<const CBranchUnknowns*>(element->device); own && own->BranchUnknownCount() > 0)
        return own->branch;
    // An element's branch may belong to a device that the record does not point to, so each
    // family's list is searched for one whose component is this element.
    for (CDeviceHeader* family : run.deviceFamilies)
        for (CDeviceInstance* device = family->head; device; device = device->next)
            if (device->component == element)
                if (const auto* owner = dynamic_cast<const CBranchUnknowns*>(device);
                    owner && owner->BranchUnknownCount() > 0)
                    return owner->branch;
    return 0;
}

// Returns the first voltage or current source record on the given level whose part name matches
// without regard to case, or null. Equal names on other levels are passed over, so a source is
// controlled from its own level.
CCirRecord* FindControlSourceElement(CThread& run, const char* name, int level)
{
    for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next) {
        CCirRecord* record = ObjectOfNode(node);
        if (!record || (record->compKind != kCompVSpice && record->compKind != kCompISpice) || record->level != level)
            continue;
        if (strcasecmp(record->GetAttrValue(CirAttr(kAttrPart)).c_str(), name) == 0)
            return record;
    }
    return nullptr;
}

// ---- Dependent Source ----

CCurrentRecord* CDependentSource::TerminalCurrent(const char* name)
{
    // The only terminal current offered is "I", compared with case. A null or different name gives
    // null.
    return name && std::strcmp(name, "I") == 0 ? &currentRecord : nullptr;
}

CCurrentRecord* CSpicePolySource::TerminalCurrent(const char* name)
{
    return name && std::strcmp(name, "I") == 0 ? &currentRecord : nullptr;
}

// Extra unknowns by kind: a sensed current needs a branch, and so does a voltage output. VofI
// needs both, with the sensed current at branch and the output current at branch + 1, which is how
// LoadDevices and ACLoad index them.
int CDependentSource::BranchUnknownCount() const
{
    switch (kind) {
    case kCompIofI:
    case kCompVofV:
        return 1;
    case kCompVofI:
        return 2;
    default:
        return 0;
    }
}

// Reserves the entries that LoadDevices later fills without naming rows or columns. Both walk the
// same list and must make matching calls per device. The first failing status ends the walk.
int CDependentSourceHeader::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* device = head; device; device = device->next) {
        auto* source = static_cast<CDependentSource*>(device);
        // The offset from kCompIofV serves as the stamp kind, so the four component kinds have to
        // stay consecutive and in the order of the stamp kinds.
        if (const int status = run.ReserveStamp(source->kind - kCompIofV, source->branch, source->controlPlus,
                                                source->controlMinus, source->outputPlus, source->outputMinus))
            return status;
        // Current outputs get an additional conductance across the output nodes. The condition
        // must match the one around AddSmallConductance in LoadDevices, or the later stamps would
        // no longer line up with their entries.
        if (source->kind == kCompIofV || source->kind == kCompIofI)
            if (const int status = run.ReserveExtraConductance(source->outputPlus, source->outputMinus))
                return status;
    }
    return kStatusOk;
}

int CDependentSourceHeader::LoadDevices()
{
    CThread& run = *owner;
    return GuardedDeviceLoad(run, "CDependentSourceHeader::LoadDevices", [&](CDeviceInstance*& current) {
        for (CDeviceInstance* device = head; device; device = device->next) {
            // The reference belongs to the guard and has to name the device before any work on it
            // starts.
            current = device;
            auto* source = static_cast<CDependentSource*>(device);
            const int k = source->branch;
            run.AddStamp(source->kind - kCompIofV, source->gain);
            if (source->kind == kCompIofV || source->kind == kCompIofI) {
                // The controlling quantity is a node voltage difference for IofV and the solved
                // branch current for IofI. The two voltage outputs skip this, since their output
                // current is itself an unknown of the solution.
                const double control = source->kind == kCompIofV
                                           ? SolutionAt(run, source->controlPlus) - SolutionAt(run, source->controlMinus)
                                           : SolutionAt(run, k);
                source->computedCurrent = source->gain * control;
                run.AddSmallConductance();
            }
            // The output current and generated power, which expressions may read at any point.
            double current = source->computedCurrent;
            if (source->kind == kCompVofV)
                current = SolutionAt(run, k);
            else if (source->kind == kCompVofI)
                current = SolutionAt(run, k + 1);
            // Positive current runs from the plus output through the source to the minus output,
            // so the minus sign makes delivered power positive. With 2 A and -5 V across the
            // outputs, the source generates 10 W.
            const double generated =
                -current * (SolutionAt(run, source->outputPlus) - SolutionAt(run, source->outputMinus));
            source->currentRecord.present = {current, 0.0};
            // The qualified name is needed because the derived class has a power member of its
            // own, a plain number that is filled below only on request.
            source->CDeviceInstance::power->generated = generated;
            if (source->outputs) {
                source->outputCurrent = current;
                if (source->outputs & kSourceOutputPower)
                    source->power = generated;
            }
        }
        return kStatusOk;
    });
}

// Registers a device only once the gain has been evaluated, so a failed expansion leaves neither a
// list entry nor a device on the record.
int ExpandDependentSource(CThread& run, CCirRecord& element)
{
    std::string text = run.ExpandAttribute(&element, CirAttr(kAttrValue));
    if (text.empty())
        text = element.GetAttrValue(CirAttr(kAttrValue));
    double gain = 0.0;
    char* message = nullptr;
    int depends = 0;
    if (const int status = run.EvalValue(text.c_str(), &gain, &depends, &message); status != kStatusOk) {
        const std::string reason = message ? message : text;
        std::free(message);
        if (status == kStatusOutOfMemory)
            return status;
        return ReportElementText(run, element, reason);
    }
    auto* source = new (std::nothrow) CDependentSource;
    if (!source)
        return kStatusOutOfMemory;
    source->kind = element.compKind;
    source->gain = gain;
    // Pins: plus output, minus output, plus input, minus input.
    source->outputPlus = std::max(0, ElementPinNode(run, element, 0));
    source->outputMinus = std::max(0, ElementPinNode(run, element, 1));
    source->controlPlus = std::max(0, ElementPinNode(run, element, 2));
    source->controlMinus = std::max(0, ElementPinNode(run, element, 3));
    source->component = &element;
    source->family = kFamilyDependentSource;
    run.deviceFamilies[kFamilyDependentSource].AddDevice(source);
    element.device = source;
    return kStatusOk;
}

// ---- Spice Poly ----

std::vector<PolyTerm> PolyTerms(int dimension, int count)
{
    // Coefficients are matched to terms by position. For two inputs and six coefficients the terms
    // are the constant, x0, x1, x0·x0, x0·x1 and x1·x1, held as the index tuples (), (0), (1),
    // (0,0), (0,1) and (1,1).
    std::vector<PolyTerm> terms;
    if (count <= 0 || dimension <= 0)
        return terms;
    // The empty tuple is the constant term: Evaluate multiplies no input into its coefficient.
    terms.emplace_back();
    for (int degree = 1; static_cast<int>(terms.size()) < count; ++degree) {
        // The non-decreasing tuples of this degree in lexicographic order.
        PolyTerm tuple(static_cast<size_t>(degree), 0);
        for (;;) {
            terms.push_back(tuple);
            if (static_cast<int>(terms.size()) >= count)
                return terms;
            // Finds the rightmost index that can still grow. If all are at dimension - 1, this
            // degree is complete and the next begins.
            int position = degree - 1;
            while (position >= 0 && tuple[static_cast<size_t>(position)] == dimension - 1)
                --position;
            if (position < 0)
                break;
            // The raised index is also copied to every place on its right, which keeps the tuple
            // non-decreasing. With three inputs (0,2) is followed by (1,1), so the product x1·x0
            // is not listed a second time.
            const int32_t next = tuple[static_cast<size_t>(position)] + 1;
            for (int i = position; i < degree; ++i)
                tuple[static_cast<size_t>(i)] = next;
        }
    }
    return terms;
}

// Only a voltage output adds an unknown. A controlling current is read from the branch of another
// source, so it needs none here, unlike in the plain sources.
int CSpicePolySource::BranchUnknownCount() const
{
    return VoltageOutput() ? 1 : 0;
}

bool CSpicePolySource::VoltageControlled() const
{
    return kind == kCompGIofV || kind == kCompEVofV;
}

bool CSpicePolySource::VoltageOutput() const
{
    return kind == kCompEVofV || kind == kCompHVofI;
}

// The expander stores only the controlling records, as their branch numbers are looked up here.
// SetupDevices uses input.first as a matrix column, so this has to run before it, and after the
// branches are numbered.
void CSpicePolySource::ResolveControlBranches()
{
    if (VoltageControlled() || !header || !header->owner)
        return;
    for (size_t i = 0; i < inputs.size() && i < controlElements.size(); ++i)
        inputs[i].first = ControlSourceBranch(*header->owner, controlElements[i]);
}

// Returns the polynomial's value at x and overwrites derivatives with its slopes. Both arrays must
// hold at least dimension entries. Without coefficients the value and all slopes are 0.
double CSpicePolySource::Evaluate(const double* x, double* derivatives) const
{
    for (int i = 0; i < dimension; ++i)
        derivatives[i] = 0.0;
    double y = 0.0;
    for (size_t t = 0; t < terms.size() && t < coefficients.size(); ++t) {
        const PolyTerm& term = terms[t];
        const double c = coefficients[t];
        double product = c;
        for (const int32_t index : term)
            product *= x[index];
        y += product;
        // Product rule: each factor in turn left out.
        for (size_t p = 0; p < term.size(); ++p) {
            double partial = c;
            for (size_t q = 0; q < term.size(); ++q)
                if (q != p)
                    partial *= x[term[q]];
            derivatives[term[p]] += partial;
        }
    }
    return y;
}

// The branch entries come first, once per source, followed by the entries of each input.
// LoadDevices writes through NextElement in this same sequence, so a reordering here has to be
// repeated there.
int Cspicepolystructhead::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* device = head; device; device = device->next) {
        auto* source = static_cast<CSpicePolySource*>(device);
        const int k = source->branch;
        const int op = source->outputPlus;
        const int om = source->outputMinus;
        // Reserved once however many inputs there are, since all of them act on the same output
        // branch.
        if (source->VoltageOutput())
            if (const int status = run.ReserveBranch(k, op, om))
                return status;
        for (const CSpicePolySource::Input& input : source->inputs) {
            int status = kStatusOk;
            switch (source->kind) {
            case kCompGIofV:
                status = run.ReserveConductance(input.first, input.second, op, om);
                break;
            case kCompFIofI:
                status = run.GetMatrixElement(op, input.first);
                if (status == kStatusOk)
                    status = run.GetMatrixElement(om, input.first);
                break;
            case kCompEVofV:
                status = run.GetMatrixElement(k, input.first);
                if (status == kStatusOk)
                    status = run.GetMatrixElement(k, input.second);
                break;
            default:   // HVofI
                status = run.GetMatrixElement(k, input.first);
                break;
            }
            if (status != kStatusOk)
                return status;
        }
    }
    return kStatusOk;
}

int Cspicepolystructhead::LoadDevices()
{
    CThread& run = *owner;
    return GuardedDeviceLoad(run, "Cspicepolystructhead::LoadDevices", [&](CDeviceInstance*& current) {
        std::vector<double> x;
        std::vector<double> g;
        for (CDeviceInstance* device = head; device; device = device->next) {
            current = device;
            auto* source = static_cast<CSpicePolySource*>(device);
            const size_t n = source->inputs.size();
            // The vectors are shared by all devices of the pass, so each device sizes and clears
            // them for its own number of inputs.
            x.assign(n, 0.0);
            g.assign(n, 0.0);
            const bool voltages = source->VoltageControlled();
            for (size_t i = 0; i < n; ++i) {
                const CSpicePolySource::Input& input = source->inputs[i];
                x[i] = voltages ? SolutionAt(run, input.first) - SolutionAt(run, input.second)
                                : SolutionAt(run, input.first);
            }
            const double y = source->Evaluate(x.data(), g.data());
            // A linear source cannot fail to converge on its own; a curved one is tested on its inputs.
            if (!source->linear && run.engine.setUp.loadFlag) {
                // On the first tested pass the earlier inputs count as 0. Later passes compare
                // with the values stored below.
                source->lastInputs.resize(n, 0.0);
                for (size_t i = 0; i < n; ++i) {
                    const int failed = voltages ? run.VoltageNotConverged(&x[i], &source->lastInputs[i])
                                                : run.CurrentNotConverged(&x[i], &source->lastInputs[i]);
                    if (failed) {
                        NoteNonConvergence(run, source, kNcPolySourceInput, x[i]);
                        // One failing input is enough to mark the source, so at most one note is
                        // made for it in a pass.
                        break;
                    }
                }
                // Stored after the comparison, because storing first would compare the inputs with
                // themselves.
                source->lastInputs = x;
            }
            source->value = y;
            // The source is replaced by its tangent: slopes go into the matrix and the remainder
            // onto the right-hand side. For y = x·x at x = 3, y is 9 and the slope 6, so the
            // remainder is 9 - 18 = -9, and 6·3 - 9 gives 9 again.
            double equivalent = y;
            for (size_t i = 0; i < n; ++i)
                equivalent -= g[i] * x[i];

            const int k = source->branch;
            const int op = source->outputPlus;
            const int om = source->outputMinus;
            if (source->VoltageOutput()) {
                // Fills the entries that ReserveBranch set aside, in its order. They tie the
                // output nodes to the branch current and to the branch equation.
                for (const double v : {1.0, -1.0, 1.0, -1.0})
                    *run.NextElement() += v;
                AddToRhs(run, k, equivalent);
            } else {
                // The constant current leaves the plus node and enters the minus node, hence the
                // opposite signs.
                AddToRhs(run, op, -equivalent);
                AddToRhs(run, om, equivalent);
            }
            for (size_t i = 0; i < n; ++i) {
                // Each case writes as many entries as SetupDevices reserved for that kind. For
                // voltage outputs the slopes have reversed signs, because the controlled part
                // stands on the matrix side of the branch equation.
                switch (source->kind) {
                case kCompGIofV:
                    run.AddStamp(kStampConductance, g[i]);
                    break;
                case kCompFIofI:
                    *run.NextElement() += g[i];
                    *run.NextElement() -= g[i];
                    break;
                case kCompEVofV:
                    *run.NextElement() -= g[i];
                    *run.NextElement() += g[i];
                    break;
                default:
                    *run.NextElement() -= g[i];
                    break;
                }
            }
            const double current = source->VoltageOutput() ? SolutionAt(run, k) : y;
            const double generated = -current * (SolutionAt(run, op) - SolutionAt(run, om));
            source->currentRecord.present = {current, 0.0};
            source->CDeviceInstance::power->generated = generated;
            if (source->outputs) {
                source->outputCurrent = current;
                if (source->outputs & kSourceOutputPower)
                    source->power = generated;
            }
        }
        return kStatusOk;
    });
}

// Parses text such as "POLY(2) (1,0) (2,0) 0 1 1", which gives y = 0 + x0 + x1 with the voltages
// between nodes 1 and 0 and between 2 and 0. The device stays in the unique_ptr until everything
// is accepted, so an early return frees it and registers nothing.
int ExpandPolySource(CThread& run, CCirRecord& element)
{
    std::string text = run.ExpandAttribute(&element, CirAttr(kAttrValue));
    if (text.empty())
        text = element.GetAttrValue(CirAttr(kAttrValue));
    text = TrimmedCopy(text.c_str());

    auto source = std::unique_ptr<CSpicePolySource>(new (std::nothrow) CSpicePolySource);
    if (!source)
        return kStatusOutOfMemory;
    source->kind = element.compKind;
    source->component = &element;
    source->family = kFamilySpicePoly;
    source->outputPlus = std::max(0, ElementPinNode(run, element, 0));
    source->outputMinus = std::max(0, ElementPinNode(run, element, 1));

    const char* cursor = text.c_str();
    int dimension = 1;
    // Without the keyword the source has one input, and the text starts directly with its nodes or
    // its controlling label.
    if (std::strncmp(cursor, "POLY", 4) == 0) {
        cursor += 4;
        dimension = ReadCount(&cursor);
        if (dimension < 1 || dimension > kMaxDimension)
            return ReportElementError(&run, &element, kMsgPolyTooManyDimensions);
    }
    SkipSeparators(&cursor);
    source->dimension = dimension;
    source->inputs.resize(static_cast<size_t>(dimension));

    if (source->VoltageControlled()) {
        for (CSpicePolySource::Input& input : source->inputs) {
            const std::string plus = ReadNodeName(&cursor);
            const std::string minus = ReadNodeName(&cursor);
            // Both names are checked before either number is stored. An empty name means the text
            // ran out, and a negative number means the node is unknown on this level.
            for (const std::string* name : {&plus, &minus}) {
                if (name->empty())
                    return ReportElementError(&run, &element, kMsgPolyMissingNode);
                if (run.FindNodeNumber(name->c_str(), element.level, 0) < 0)
                    return ReportElementError(&run, &element, kMsgPolyBadNode, name->c_str());
            }
            input.first = run.FindNodeNumber(plus.c_str(), element.level, 0);
            input.second = run.FindNodeNumber(minus.c_str(), element.level, 0);
        }
    } else {
        // Looks ahead with a separate pointer so the label can still be read from the start. Only
        // "VALUE" followed by an equals sign is refused here; a label such as VALUE1 goes on to
        // the lookup.
        const char* p = cursor;
        SkipSeparators(&p);
        if (strncasecmp(p, "VALUE", 5) == 0) {
            const char* after = p + 5;
            while (*after == ' ' || *after == '\t')
                ++after;
            if (*after == '=')
                return ReportElementError(&run, &element, kMsgPolyValueSyntax);
        }
        for (int i = 0; i < dimension; ++i) {
            std::string label = ReadSourceLabel(&cursor);
            if (label.empty())
                return ReportElementError(&run, &element, kMsgPolyBadLabel);
            for (char& c : label)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            CCirRecord* controller = FindControlSourceElement(run, label.c_str(), element.level);
            if (!controller) {
                WaitDialog(&run, 0, "dNE", nullptr, &element, kMsgCantFindSource, label.c_str());
                return kStatusAlreadyReported;
            }
            // The label and record are appended together, once per input, so index i refers to the
            // same controller in entries, controlElements and inputs.
            source->entries.push_back({label});
            source->controlElements.push_back(controller);
        }
    }

    std::vector<double> coefficients;
    for (;;) {
        while (*cursor == ' ' || *cursor == '\t')
            ++cursor;
        // A coefficient cannot begin with IC, so that text ends the list, as a closing parenthesis
        // does.
        if (!*cursor || StartsWithIc(cursor) || *cursor == ')')
            break;
        if (*cursor == ',') {
            ++cursor;
            continue;
        }
        if (static_cast<int>(coefficients.size()) >= kMaxCoefficients)
            return ReportElementError(&run, &element, kMsgPolyTooManyCoefficients);
        double value = 0.0;
        if (const int status = ReadPolyCoefficient(run, element, &cursor, value))
            return status;
        coefficients.push_back(value);
    }
    // Must happen before the terms are generated. A lone 5 becomes 0 and 5, so the 5 is paired
    // with x0 and not with the constant term.
    if (coefficients.size() == 1) {
        // A plain gain k is the polynomial 0 + k·x.
        coefficients = {kZero, coefficients[0]};
    }
    SkipSeparators(&cursor);
    // Separators may trail the list. Whatever else remains is reported, starting at the cursor.
    if (*cursor)
        return ReportElementError(&run, &element, kMsgExtraText, cursor);

    source->coefficients = std::move(coefficients);
    source->terms = PolyTerms(dimension, static_cast<int>(source->coefficients.size()));
    // The terms decide this, not the coefficient values. With two inputs, three coefficients stay
    // linear, while a fourth adds x0·x0 and turns on the convergence test even if it is 0.
    source->linear = true;
    for (const PolyTerm& term : source->terms)
        if (term.size() > 1)
            source->linear = false;
    // From here the family list holds the device and the record points to it. No step after this
    // can return an error.
    CSpicePolySource* device = source.release();
    run.deviceFamilies[kFamilySpicePoly].AddDevice(device);
    element.device = device;
    return kStatusOk;
}

// All four kinds share one expander, which tells them apart by the record's compKind.
void InstallDependentSourceExpanders()
{
    for (const int kind : {kCompIofV, kCompIofI, kCompVofV, kCompVofI})
        SetComponentExpander(kind, &ExpandDependentSource);
}

void InstallPolySourceExpanders()
{
    for (const int kind : {kCompGIofV, kCompFIofI, kCompEVofV, kCompHVofI})
        SetComponentExpander(kind, &ExpandPolySource);
}

// ---- small-signal stamps and powers ----

namespace {

// The small-signal kind (0 VCCS, 1 CCCS, 2 VCVS, 3 CCVS) of a SPICE E, F, G or H source.
int PolyAcKind(int kind)
{
    // An explicit mapping, so the order of these component kinds does not matter, unlike the
    // offset used for the plain sources.
    switch (kind) {
    case kCompGIofV:
        return 0;
    case kCompFIofI:
        return 1;
    case kCompEVofV:
        return 2;
    case kCompHVofI:
        return 3;
    default:
        return -1;
    }
}

} // namespace

// With kAcStamp this fills the matrix. With another flag it reads the solved AC values back into
// currents and powers.
int CDependentSourceHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    // Gains that do not follow the frequency: the whole stamp is the fixed part.
    if (flag == kAcStamp && ac.terms == kAcFrequencyTerms)
        return kStatusOk;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CDependentSource&>(*item);
        const int kind = source.kind - kCompIofV;
        const int b = source.branch;
        if (flag == kAcStamp) {
            if (const int status = ACStampControlledSource(ac, 1, 1, kind, b, b + 1, source.controlPlus,
                                                           source.controlMinus, source.outputPlus,
                                                           source.outputMinus, source.gain, 0.0))
                return status;
            continue;
        }
        // (The record's own power field is the transient one; the AC powers are the instance's.)
        CPowerValues& powers = *static_cast<CDeviceInstance&>(source).power;
        powers.ClearAc();
        // Selects the branch that carries the output current: b for a VCVS, and b + 1 for a CCVS,
        // whose b holds the sensed current. This is the same layout that LoadDevices reads.
        const int outBranch = kind == 2 ? b : b + 1;
        ACControlledSourcePower(ac, kind, b, outBranch, powers.generatedAC, source.currentRecord.ac,
                                {source.gain, 0.0}, source.controlPlus, source.controlMinus, source.outputPlus,
                                source.outputMinus);
    }
    return kStatusOk;
}

// Each input is treated as a linear controlled source of its own, with the slope at the operating
// point as its gain. The slopes are recomputed in both passes, so the operating point solution
// must still be in place.
int Cspicepolystructhead::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    // The slopes at the operating point do not follow the frequency: the fixed part.
    if (flag == kAcStamp && ac.terms == kAcFrequencyTerms)
        return kStatusOk;
    std::vector<double> x;
    std::vector<double> g;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CSpicePolySource&>(*item);
        const int kind = PolyAcKind(source.kind);
        const size_t n = source.inputs.size();
        // The linear coefficients: the derivatives at the operating point.
        x.assign(n, 0.0);
        g.assign(n, 0.0);
        const bool voltages = source.VoltageControlled();
        for (size_t i = 0; i < n; ++i) {
            const CSpicePolySource::Input& input = source.inputs[i];
            x[i] = voltages ? SolutionAt(run, input.first) - SolutionAt(run, input.second) : SolutionAt(run, input.first);
        }
        // The returned value is not needed, since a small-signal model uses only the slopes left
        // in g. For y = x·x biased at x = 3, the input acts with a gain of 6.
        source.Evaluate(x.data(), g.data());
        const int own = source.branch;
        if (flag == kAcStamp) {
            for (size_t i = 0; i < n; ++i) {
                const CSpicePolySource::Input& input = source.inputs[i];
                if (const int status = ACStampControlledSource(ac, 0, static_cast<int>(i) + 1, kind, input.first, own,
                                                               input.first, input.second, source.outputPlus,
                                                               source.outputMinus, g[i], 0.0))
                    return status;
            }
            continue;
        }
        CPowerValues& powers = *static_cast<CDeviceInstance&>(source).power;
        powers.ClearAc();
        // The solved branch current already contains the effect of every input, so adding it up
        // per input would count it several times.
        if (kind == 2 || kind == 3) {
            // A voltage output: the branch current, its power once.
            ACBranchSourcePower(ac, powers.generatedAC, source.currentRecord.ac, own, source.outputPlus,
                                source.outputMinus);
            continue;
        }
        // A current output: the inputs' currents and powers add up.
        source.currentRecord.ac = {};
        for (size_t i = 0; i < n; ++i) {
            const CSpicePolySource::Input& input = source.inputs[i];
            CComplex current;
            ACControlledSourcePower(ac, kind, kind == 1 ? input.first : 0, own, powers.generatedAC, current,
                                    {g[i], 0.0}, input.first, input.second, source.outputPlus, source.outputMinus);
            ComplexAdd(source.currentRecord.ac, current);
        }
    }
    return kStatusOk;
}
