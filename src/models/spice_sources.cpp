/*
 * Turns the value text of independent voltage and current sources into devices and enters those
 * devices into the solver's equations, for the real solution and for AC analysis. The expanders at
 * the end of the chain read an element's pins and VALUE, ParseSourceSpec fills a CSourceValue from
 * the text, and NewDevice adds the device to the family's list. SetupDevices has to come before
 * the loads, because a voltage source is stamped through the branch it reserves. LoadDevices and
 * ACLoad then walk that same list and also record the currents and powers.
 */
#include "models/spice_sources.h"

#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "models/device_support.h"
#include "models/loop_gain_probe.h"
#include "models/source_waveforms.h"
#include "run/component_expand.h"
#include "run/element_messages.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "support/message_text.h"
#include "support/status_codes.h"
#include "support/text_copy.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// ---- family ----

CSpiceSource* CSpiceSourceHead::NewDevice(int n1, int n2, bool voltage, double dc, const std::string& name)
{
    // An allocation failure comes back as null, which the expander turns into an out-of-memory
    // status.
    auto* device = new (std::nothrow) CSpiceSource;
    if (!device)
        return nullptr;
    device->voltage = voltage;
    device->n1 = n1;
    device->n2 = n2;
    device->waveform.dc = device->dcWorking = dc;
    device->waveform.dcGiven = true;
    device->name = name;
    device->family = kFamilySpiceSource;
    AddDevice(device);
    return device;
}

int CSpiceSourceHead::SetupDevices()
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CSpiceSource&>(*item);
        // A current source needs no unknown of its own, since its value enters the right-hand side
        // directly; only voltage sources reserve a branch. The first failure ends the walk.
        if (source.voltage)
            if (const int status = owner->ReserveBranch(source.branch, source.n1, source.n2))
                return status;
    }
    return kStatusOk;
}

int CSpiceSource::TerminalNode(char pin) const
{
    if (pin == '+')
        return n1;
    if (pin == '-')
        return n2;
    // Node 0 is ground and a valid answer, so an unknown pin is reported as -1.
    return -1;
}

CCurrentRecord* CSpiceSource::TerminalCurrent(const char* name)
{
    // The match is case-sensitive, and a null name gives null.
    return name && std::strcmp(name, "I") == 0 ? &currentRecord : nullptr;
}

int CSpiceSourceHead::LoadDevices()
{
    CThread& run = *owner;
    const double factor = run.newton.sourceFactor;
    // Declared outside the lambda, which advances it by reference, so the loop's position is
    // visible beyond the loop body; GuardedLoad is passed the same variable.
    CDeviceInstance* current = nullptr;
    return GuardedLoad(run, "CSpiceSourceHead::LoadDevices", current, [&] {
        for (current = head; current; current = current->next) {
            auto& source = static_cast<CSpiceSource&>(*current);
            // The factor scales the source before stamping: with 0.5, a present value of 10 is
            // loaded as 5.
            const double value = source.PresentValue() * factor;
            if (source.voltage) {
                run.AddSourceStamp(source.branch, value);
                // The current of a voltage source is the solved branch unknown, so it belongs to
                // the solution at hand, not to the value just stamped, and reads 0 while there is
                // no solution.
                source.current = run.realSolution ? run.realSolution[source.branch] : 0.0;
            } else {
                AddRhsCurrent(run, source.n1, source.n2, value);
                source.current = value;
            }
            source.currentRecord.present = {source.current, 0.0};
            const double across =
                run.realSolution ? run.realSolution[source.n1] - run.realSolution[source.n2] : 0.0;
            // The current counts from n1 through the source to n2, so a delivering source has a
            // negative one: 10 V across and -2 A give 20 W generated.
            source.power->generated = -across * source.current;
        }
        return kStatusOk;
    });
}

// ---- source values from the element text ----

namespace {

// A keyword, the function code it selects and the largest number of parameters the general reader
// accepts for it.
struct CFunctionRow {
    const char* keyword;
    int code;
    int maxParams;
};

// SIN and SINE share one code. PWL has 0 parameters because ParseSourceSpec hands its text to
// ParsePwlText before the count is ever used.
constexpr CFunctionRow kFunctions[] = {
    {"PULSE", kSourceFunctionPulse, 7}, {"SIN", kSourceFunctionSin, 6},      {"SINE", kSourceFunctionSin, 6},
    {"EXP", kSourceFunctionExp, 6},     {"PWL", kSourceFunctionPwl, 0},      {"SFFM", kSourceFunctionSffm, 5},
    {"NOISE", kSourceFunctionNoise, 5}, {"GAUSSIAN", kSourceFunctionGaussian, 4},
};


// Compares exactly, so the caller has to pass the word in upper case.
const CFunctionRow* FindSourceFunction(const std::string& upper)
{
    for (const CFunctionRow& row : kFunctions)
        if (upper == row.keyword)
            return &row;
    return nullptr;
}

}  // namespace

// Maps a value index to its storage: the function parameters from 0 up, then the separate codes
// for DC, AC magnitude and AC phase. Any other index, such as the -1 for "no value yet", gives
// null, by which ReadSourceTolerance recognizes a tolerance that has nothing to apply to.
double* SourceValueSlot(CSourceValue& value, int index)
{
    if (index >= 0 && index < kSourceParamCount)
        return &value.params[index];
    switch (index) {
    case kSourceValueDc:
        return &value.dc;
    case kSourceValueAcMagnitude:
        return &value.acMagnitude;
    case kSourceValueAcPhase:
        return &value.acPhase;
    default:
        return nullptr;
    }
}

namespace {

// Reads the LOT or DEV item of tokens[i] (whose keyword part ParseTolerance read as read
// characters) and its value token into the tolerance of the value last read (lastValue, -1 when
// none); i moves past the value token. 0, or 15055 after the message.
int ReadSourceTolerance(CThread& run, CCirRecord* element, const std::string& text,
                        const std::vector<CSourceToken>& tokens, size_t& i, int read, const CToleranceItem& item,
                        int lastValue, CSourceValue& value)
{
    const CSourceToken& token = tokens[i];
    // Characters left over in the keyword token are an error; the message shows the source text
    // from the first unread character to the end.
    if (static_cast<size_t>(read) < token.text.size())
        return ReportElementError(&run, element, kMsgExtraText, text.substr(token.offset + static_cast<size_t>(read)).c_str());
    const char* keyword = item.kind == kToleranceLot ? "LOT" : "DEV";
    double* slot = SourceValueSlot(value, lastValue);
    if (!slot)
        return ReportElementError(&run, element, kMsgIllegalUseOf, token.text.c_str());
    if (i + 1 >= tokens.size())
        return ReportElementError2(&run, element, kMsgExpectingAfter, "<value>", keyword);
    const std::string& given = tokens[i + 1].text;
    auto at = std::find_if(value.tolerances.begin(), value.tolerances.end(),
                           [lastValue](const CSourceValue::CValueTolerance& entry) { return entry.index == lastValue; });
    // Works on a copy of the value's existing entry, so LOT and DEV on the same value end up in
    // one entry, and a failed Parse leaves the stored one unchanged.
    CTolerance tolerance = at != value.tolerances.end() ? at->tolerance : CTolerance{};
    if (const std::optional<std::string> error = tolerance.Parse(&run, *slot, given.c_str(), item)) {
        std::string shown = *error;
        StripMessagePrefix(shown.data(), nullptr);
        // The prefix is stripped in the raw buffer, so the string's length has to be set again
        // from the terminator.
        shown.resize(std::strlen(shown.c_str()));
        return ReportElementError2(&run, element, kMsgIllegalToleranceValue, given.c_str(), shown.c_str());
    }
    if (at != value.tolerances.end())
        at->tolerance = tolerance;
    else
        value.tolerances.push_back({lastValue, tolerance});
    i += 2;
    return kStatusOk;
}

} // namespace

// Reads the tokens from left to right in one pass. "5 AC 1 90 SIN(0 2 50)" gives dc 5, AC
// magnitude 1, AC phase 90 and the parameters 0, 2, 50 with paramCount 3. After an error, value
// may hold the part read so far.
int ParseSourceSpec(CThread& run, CCirRecord* element, const std::string& text, int section, int level,
                    CSourceValue& value)
{
    value = CSourceValue{};
    const std::vector<CSourceToken> tokens = SourceTextTokens(text);
    // Quotes the original text from a token onwards, separators included, for the messages.
    auto rest = [&](size_t i) { return text.substr(tokens[i].offset); };
    auto number = [&](size_t i, double& result) {
        return EvaluateValueToken(run, tokens[i].text, section, level, result);
    };
    // True while the next bare number would be the AC phase. A tolerance between magnitude and
    // phase leaves it set, so the phase may still follow.
    bool afterMagnitude = false;
    bool haveFunction = false;
    int lastValue = -1;   // the index of the value a tolerance item applies to
    size_t i = 0;
    while (i < tokens.size()) {
        const std::string upper = UpperCopy(tokens[i].text);
        double v = 0.0;
        CToleranceItem toleranceItem;
        // Tested ahead of keywords and numbers, so that a tolerance item is not evaluated as a
        // value.
        if (const int read = ParseTolerance(tokens[i].text.c_str(), toleranceItem); read > 0) {
            if (const int status =
                    ReadSourceTolerance(run, element, text, tokens, i, read, toleranceItem, lastValue, value))
                return status;
            continue;
        }
        if (upper == "DC" || upper == "AC") {
            // A second DC value is refused, whereas a second AC simply replaces the magnitude.
            if (upper == "DC" && value.dcGiven)
                return ReportElementError(&run, element, kMsgAlreadyDcValue);
            if (i + 1 >= tokens.size())
                return ReportElementError2(&run, element, kMsgExpectingAfter, "<value>", upper.c_str());
            if (!number(i + 1, v))
                return ReportElementError(&run, element, kMsgIllegalValue, tokens[i + 1].text.c_str());
            if (upper == "DC") {
                value.dc = v;
                value.dcGiven = true;
                lastValue = kSourceValueDc;
            } else {
                value.acMagnitude = v;
                lastValue = kSourceValueAcMagnitude;
            }
            afterMagnitude = upper == "AC";
            i += 2;
            continue;
        }
        // Once a function has been read, another function keyword is no longer recognized and goes
        // through the number reading below.
        const CFunctionRow* function = haveFunction ? nullptr : FindSourceFunction(upper);
        if (function) {
            haveFunction = true;
            afterMagnitude = false;
            value.function = function->code;
            if (function->code == kSourceFunctionPwl) {
                // PWL takes the whole remaining text and ends the parse, so DC and AC values have
                // to stand before it.
                value.pwlText = TrimmedCopy(text.substr(tokens[i].offset + tokens[i].text.size()).c_str());
                return ParsePwlText(run, element, value.pwlText, section, level, value.pwl);
            }
            ++i;
            // A tolerance directly after the function keyword must not attach to an earlier DC or
            // AC value; with -1 it is reported instead.
            lastValue = -1;
            for (;;) {
                if (i >= tokens.size())
                    break;
                // A tolerance after a parameter is that parameter's, the last one's too.
                if (const int read = ParseTolerance(tokens[i].text.c_str(), toleranceItem); read > 0) {
                    if (const int status =
                            ReadSourceTolerance(run, element, text, tokens, i, read, toleranceItem, lastValue, value))
                        return status;
                    continue;
                }
                if (value.paramCount >= function->maxParams)
                    break;
                const std::string word = UpperCopy(tokens[i].text);
                // Ends a shortened parameter list: in "PULSE(0 5) AC 1" the loop stops with two
                // parameters and the outer loop reads the AC value.
                if (word == "AC" || word == "DC")
                    break;
                if (!number(i, v))
                    return ReportElementError(&run, element, kMsgExtraText, rest(i).c_str());
                // The count before the increment is the index of the slot being filled: the third
                // parameter has index 2.
                lastValue = value.paramCount;
                value.params[value.paramCount++] = v;
                ++i;
            }
            // DC and AC values may follow the function as they may precede it.
            if (value.paramCount == function->maxParams && i < tokens.size()) {
                const std::string word = UpperCopy(tokens[i].text);
                // Without this check, the 7 in "SFFM(0 1 2 3 4) 7" would be taken by the outer
                // loop as a DC value.
                if (word != "AC" && word != "DC")
                    return ReportElementError(&run, element, kMsgExtraText, rest(i).c_str());
            }
            if (value.paramCount < 2 && function->code != kSourceFunctionNoise)
                return ReportElementError(&run, element, kMsgNeedTwoValues, function->keyword);
            continue;
        }
        if (!number(i, v))
            return ReportElementError(&run, element, kMsgExtraText, rest(i).c_str());
        // A bare number is the phase right after an AC magnitude and the DC value otherwise, so
        // "DC 5 3" fails as a second DC value.
        if (afterMagnitude) {
            value.acPhase = v;
            lastValue = kSourceValueAcPhase;
        } else {
            if (value.dcGiven)
                return ReportElementError(&run, element, kMsgAlreadyDcValue);
            value.dc = v;
            value.dcGiven = true;
            lastValue = kSourceValueDc;
        }
        afterMagnitude = false;
        ++i;
    }
    return kStatusOk;
}

// ---- expanders ----

namespace {

constexpr int kCompBattery = 1;
constexpr int kCompIsource = 21;
constexpr int kCompAnalogState = 129;

// The SPICE-style source rows: a Battery is a voltage source and an Isource a current source of
// their VALUE, as a V or I line is; an ANALOG STATE drives its one pin against ground.
int ExpandSpiceSource(CThread& run, CCirRecord& element, bool voltage)
{
    const bool onePin = element.compKind == kCompAnalogState;
    const int a = ElementPinNode(run, element, 0);
    const int b = onePin ? 0 : ElementPinNode(run, element, 1);
    if (a < 0 || b < 0)
        return ReportElementError(&run, &element, kMsgExpecting, "<node>");
    // The expanded attribute has precedence; the text as written serves when the expansion is
    // empty.
    std::string text = run.ExpandAttribute(&element, CirAttr(kAttrValue));
    if (text.empty())
        text = element.GetAttrValue(CirAttr(kAttrValue));
    CSourceValue waveform;
    // Parsed before the device is created, so a bad value leaves no device in the family's list.
    if (const int status = ParseSourceSpec(run, &element, text, element.section, element.level, waveform))
        return status;
    CSpiceSource* source =
        run.deviceFamilies.spiceSource.NewDevice(a, b, voltage, waveform.dc, element.GetAttrValue(CirAttr(kAttrPart)));
    if (!source)
        return kStatusOutOfMemory;
    // Replaces the whole waveform set by NewDevice, including its dcGiven, which thus again tells
    // whether the text gave a DC value.
    source->waveform = waveform;
    source->dcWorking = waveform.dc;
    source->element = &element;
    source->component = &element;
    element.device = source;
    // Its pin is driven against the ground, so the circuit has one without a Ground part.
    if (onePin)
        run.nodes.grounded = 1;
    return kStatusOk;
}

}  // namespace

bool IsSpiceSourceKind(int compKind)
{
    // These are the same five kinds that InstallSpiceSourceExpanders registers; a kind added to
    // one list belongs in the other too.
    for (const int kind : {kCompVSpice, kCompBattery, kCompAnalogState, kCompISpice, kCompIsource})
        if (compKind == kind)
            return true;
    return false;
}

void InstallSpiceSourceExpanders()
{
    for (const int kind : {kCompVSpice, kCompBattery, kCompAnalogState})
        SetComponentExpander(kind, [](CThread& run, CCirRecord& element) { return ExpandSpiceSource(run, element, true); });
    for (const int kind : {kCompISpice, kCompIsource})
        SetComponentExpander(kind, [](CThread& run, CCirRecord& element) { return ExpandSpiceSource(run, element, false); });
}

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// The source's AC value: magnitude · (cos φ + j sin φ) with φ its AC phase.
CComplex AcValueOf(const CSpiceSource& source)
{
    // The phase is kept in degrees and converted here: magnitude 2 at 90 degrees gives 0 + j2,
    // apart from rounding.
    const double phase = source.waveform.acPhase / kDegreesPerRadian;
    return {source.waveform.acMagnitude * std::cos(phase), source.waveform.acMagnitude * std::sin(phase)};
}

} // namespace

// With kAcStamp it fills the equations, either the fixed terms or the right-hand side; with any
// other flag it computes each source's AC current and power from the solution.
int CSpiceSourceHead::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CSpiceSource&>(*item);
        if (flag == kAcStamp && ac.terms == kAcFixedTerms) {
            // The branch incidences of the voltage sources are the fixed part.
            if (source.voltage)
                if (const int status = ACAddIncidence(ac, source.branch, source.n1, source.n2))
                    return status;
            continue;
        }
        // A source that does not excite the analysis counts as zero: a voltage source then acts as
        // a short circuit, a current source as an open one.
        const CComplex value = ExcitesInAc(run, &source) ? AcValueOf(source) : CComplex{};
        if (flag == kAcStamp) {
            // In the transposed system, the source across the input node pair, in either
            // orientation, supplies the input magnitude. If several match, the last in the list
            // wins.
            if (ac.transposed && ((source.n1 == ac.inputSource[0] && source.n2 == ac.inputSource[1]) ||
                                  (source.n1 == ac.inputSource[1] && source.n2 == ac.inputSource[0])))
                ac.inputMagnitude = value.Abs();
            if (source.voltage) {
                ACAddRhs(ac, source.branch, value);
            } else {
                // The current leaves node n1 and enters n2 through the source, hence the opposite
                // signs on the right-hand side.
                ACAddRhs(ac, source.n1, {-value.re, -value.im});
                ACAddRhs(ac, source.n2, value);
            }
            continue;
        }
        source.power->generatedAC = {};
        if (source.voltage) {
            ACBranchSourcePower(ac, source.power->generatedAC, source.currentRecord.ac, source.branch, source.n1,
                                source.n2);
        } else {
            // A current source's AC current is its own value, while that of a voltage source is
            // obtained through its branch.
            source.currentRecord.ac = value;
            ACSourceCurrentPower(ac, source.power->generatedAC, value, source.n1, source.n2);
        }
    }
    return kStatusOk;
}
