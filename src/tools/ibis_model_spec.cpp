/*
 * Reads the [Model Spec] section of a model and checks that its values agree with one another.
 * MSPEC_New creates the record, MSPEC_ParseLine stores one triple for each data line, and
 * MSPEC_Check compares them once the section is over, since the lines may come in any order. The
 * comparisons only log, so a spec that fails them keeps its values. MSPEC_New also sets
 * g_specLine, which the end checks quote, so it must run before them.
 */
#include "tools/ibis_model_spec.h"

#include "tools/ibis_common.h"
#include "tools/ibis_log.h"
#include "tools/ibis_model.h"
#include "tools/ibis_parse.h"

#include <cstring>

namespace {

// The line of the current [Model Spec] keyword, which the end checks quote.
int g_specLine = 0;

// The sub-parameters as the file writes them, and their names in messages.
const char* const kSpecWords[kSpecValues] = {
    "Vinh",   "Vinl",           "Vinh+",           "Vinh-",           "Vinl+",           "Vinl-",
    "S_overshoot_high", "S_overshoot_low", "D_overshoot_high", "D_overshoot_low", "D_overshoot_time",
    "Pulse_high",       "Pulse_low",       "Pulse_time",       "Vmeas"};
// Differs from kSpecWords only for the pulse values: "Pulse_high" is read but "PulseHigh" is
// printed. Both lists share the indexes of MSPEC::values and must keep the same order.
const char* const kSpecNames[kSpecValues] = {
    "Vinh",   "Vinl",           "Vinh+",           "Vinh-",           "Vinl+",           "Vinl-",
    "S_overshoot_high", "S_overshoot_low", "D_overshoot_high", "D_overshoot_low", "D_overshoot_time",
    "PulseHigh",        "PulseLow",        "PulseTime",        "Vmeas"};

// The relation that the first value must have to the second; a warning follows when it does not
// hold.
enum Comparison { kLess, kGreater, kGreaterOrEqual };

bool Passes(Comparison kind, double first, double second)
{
    // Equal values fail kLess and kGreater and pass only kGreaterOrEqual.
    return kind == kLess ? first < second : kind == kGreater ? first > second : first >= second;
}

void ReportComparison(Comparison kind, const char* first, const char* corner, const char* second)
{
    // All three formats take the same arguments in the same order, with the corner printed twice
    // because only like corners are compared.
    const char* format = kind == kLess      ? "%s(%s) is not less than %s(%s) for Model Spec defined on line %d"
                         : kind == kGreater ? "%s(%s) is not greater than %s(%s) for Model Spec defined on line %d"
                                            : "%s(%s) is not greater than or equal to %s(%s) for Model Spec defined "
                                              "on line %d";
    LOG_Warning(format, first, corner, second, corner, g_specLine);
}

// The typical values always, the minima and maxima when both are numbers (an NA corner has no
// value to compare).
void CompareTriples(Comparison kind, const RNG& first, const char* firstName, const RNG& second, const char* secondName)
{
    if (!Passes(kind, first.typ.value, second.typ.value))
        ReportComparison(kind, firstName, "Typ", secondName);
    // A minimum of 1.0 against an NA minimum is skipped, not compared with the typical value as
    // CheckSign would do.
    if (first.min.IsNumber() && second.min.IsNumber() && !Passes(kind, first.min.value, second.min.value))
        ReportComparison(kind, firstName, "Min", secondName);
    if (first.max.IsNumber() && second.max.IsNumber() && !Passes(kind, first.max.value, second.max.value))
        ReportComparison(kind, firstName, "Max", secondName);
}

// A triple against one number (the model's threshold), corner by corner.
void CompareScalar(Comparison kind, const RNG& first, const char* firstName, double second, const char* secondName)
{
    // The first triple comes from MSPEC_Check, which passes on only triples with a numeric typical
    // value, so it needs no test here.
    if (!Passes(kind, first.typ.value, second))
        ReportComparison(kind, firstName, "Typ", secondName);
    if (first.min.IsNumber() && !Passes(kind, first.min.value, second))
        ReportComparison(kind, firstName, "Min", secondName);
    if (first.max.IsNumber() && !Passes(kind, first.max.value, second))
        ReportComparison(kind, firstName, "Max", secondName);
}

// The sign of the typical value, then the maximum, then the minimum (a corner that is no number
// stands for the typical value).
void CheckSign(const RNG& range, const char* name, bool positive)
{
    const double typ = range.typ.value;
    // With typ -0.1, both limits NA and a positive sign required, all three entries are -0.1 and
    // three warnings appear. Zero passes for either sign.
    const double values[] = {typ, range.max.IsNumber() ? range.max.value : typ,
                             range.min.IsNumber() ? range.min.value : typ};
    // Must keep the order of values, since one index serves both.
    const char* const corners[] = {"Typ", "Max", "Min"};
    for (int i = 0; i < 3; ++i) {
        const std::string label = std::string(name) + " (" + corners[i] + ")";
        if (positive && values[i] < 0)
            LOG_Warning("%s is less than zero for Model Spec defined on line %d", label.c_str(), g_specLine);
        else if (!positive && values[i] > 0)
            LOG_Warning("%s is greater than zero for Model Spec defined on line %d", label.c_str(), g_specLine);
    }
}

void Requires(const char* name, const char* required)
{
    // A missing partner value is an error, whereas a failed comparison is only a warning.
    LOG_Error("%s requires %s to be specified for Model Spec defined on line %d", name, required, g_specLine);
}

bool TypeTakesThresholds(int type)
{
    // The same types as TypeHasInputThresholds in the model code; a new input type has to be added
    // in both places.
    switch (type) {
    case kTypeInput:
    case kTypeIO:
    case kTypeIOOpenDrain:
    case kTypeIOOpenSink:
    case kTypeIOOpenSource:
    case kTypeInputEcl:
    case kTypeIOEcl:
        return true;
    default:
        return false;
    }
}

// Pulse_high above, or Pulse_low below, the thresholds in force.
void CheckPulseLimit(const MSPEC& spec, const MODEL& model, const RNG& pulse, int own, Comparison kind)
{
    const bool high = own == kSpecPulseHigh;
    const char* name = high ? "Pulse_high" : "Pulse_low";
    // Pulse_high is held against Vinh-, or else Vinl; Pulse_low against Vinl+, or else Vinh.
    const RNG* hysteresis = spec.values[high ? kSpecVinhMinus : kSpecVinlPlus].get();
    const RNG* threshold = spec.values[high ? kSpecVinl : kSpecVinh].get();
    const std::optional<double>& modelThreshold = model.numbers[high ? kVinl : kVinh].value;
    // The first source available wins: a complete hysteresis set, the spec's own threshold, then
    // the number under [Model]. With only a model Vinl of 0.8, a typical Pulse_high of 0.7 is
    // warned about. The flag must be set before this runs, as MSPEC_Check does.
    if (spec.hysteresisComplete && hysteresis)
        CompareTriples(kind, pulse, name, *hysteresis, high ? "Vinh-" : "Vinl+");
    else if (threshold)
        CompareTriples(kind, pulse, name, *threshold, high ? "Vinl" : "Vinh");
    else if (modelThreshold)
        CompareScalar(kind, pulse, name, *modelThreshold, high ? "Vinl" : "Vinh");
    else
        Requires(name, "Thresholds or Hysteresis Thresholds");
}

}  // namespace

void MSPEC_New(const std::string& keywordLine, std::unique_ptr<MSPEC>& slot)
{
    // A second [Model Spec] is reported but takes over: the assignment below destroys the first
    // record with its triples.
    if (slot)
        LOG_ErrorAtLine("Model Specification: Already Defined for this model");
    slot = std::make_unique<MSPEC>();
    const char* rest = keywordLine.c_str();
    // The line is passed in whole, so the keyword still has to be skipped here.
    if (CMN_SkipKeyword(rest) == 0)
        LOG_BugAtLine("Should Not Be Here: %s, %d", "ibis\\MSPEC", 179);
    TOKENLIST words;
    CMN_SplitTokens(rest, 0, 0, words);
    if (words.found > 0)
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For %s: Expecting %d", words.found + 1, "Model Spec", 1);
    // Taken while the keyword line is current, because the messages of MSPEC_Check come only after
    // later lines have been read.
    g_specLine = static_cast<int>(PARSE_GetLineNumber());
}

void MSPEC_ParseLine(const std::string& line, MSPEC& spec, const MODEL& model)
{
    TOKENLIST first;
    CMN_SplitTokens(line.c_str(), 1, '=', first);
    // The index found is also the slot in MSPEC::values. An unknown word leaves -1 and the line is
    // dropped.
    int which = -1;
    for (int i = 0; i < kSpecValues; ++i)
        if (first.tokens[0] == kSpecWords[i])
            which = i;
    if (which < 0) {
        LOG_ErrorAtLine("Unknown Line Among Model Spec Data");
        return;
    }
    const int type = model.modelType;
    const char* typeName = MDL2_ModelTypeName(type);
    // Vmeas is the last entry and has its own rule, so this covers all the others. It only warns:
    // the value is still stored, unlike a refused sub-parameter of [Model].
    if (which < kSpecVmeas && !TypeTakesThresholds(type))
        LOG_WarningAtLine("%s should not be specified for model type %s", kSpecWords[which], typeName ? typeName : "No Type");
    // The types listed here have valid codes, so typeName is not null in this message.
    if (which == kSpecVmeas && (type == kTypeInput || type == kTypeInputEcl || type == kTypeTerminator ||
                                type == kTypeSeries || type == kTypeSeriesSwitch))
        LOG_WarningAtLine("%s should not be specified for model type %s", kSpecWords[which], typeName);
    std::unique_ptr<RNG>& slot = spec.values[which];
    const char* name = kSpecNames[which];
    // The first triple is kept. A line that gave no triple leaves the slot empty and does not
    // block a later one.
    if (slot) {
        LOG_ErrorAtLine("%s Already Defined For Model '%s'", name, model.name.c_str());
        return;
    }
    // The word was matched exactly above, so its length leads to the start of the values.
    const char* rest = CMN_SkipBlanks(line.c_str());
    rest = CMN_SkipBlanks(rest + std::strlen(kSpecWords[which]));
    RNG* range = nullptr;
    RNG_Parse(rest, name, &range);
    slot.reset(range);
    // Reported but left in the slot; the filter in MSPEC_Check then treats the triple as absent.
    if (range && range->typ.state == kIbisValueNA)
        LOG_ErrorAtLine("'NA' not allowed for Typical value");
}

void MSPEC_Check(const MODEL& model)
{
    if (!model.modelSpec)
        return;
    // The model is const, but a unique_ptr does not pass that on to what it points to, so the
    // hysteresis flag can be written here.
    MSPEC& spec = *model.modelSpec;
    // A triple takes part only when its typical value is a number.
    const auto value = [&](int which) -> const RNG* {
        // Null stands both for a value that was not given and for one whose typical corner is NA,
        // so the checks below need only a pointer test.
        const RNG* range = spec.values[which].get();
        return range && range->typ.IsNumber() ? range : nullptr;
    };
    const RNG* vinhPlus = value(kSpecVinhPlus);
    const RNG* vinhMinus = value(kSpecVinhMinus);
    const RNG* vinlPlus = value(kSpecVinlPlus);
    const RNG* vinlMinus = value(kSpecVinlMinus);
    // Set before the pulse checks, which read it to choose their thresholds.
    spec.hysteresisComplete = vinhPlus && vinhMinus && vinlPlus && vinlMinus;
    if (spec.hysteresisComplete) {
        CompareTriples(kGreaterOrEqual, *vinhPlus, "Vinh+", *vinhMinus, "Vinh-");
        // Equal thresholds are accepted, as both comparisons allow equality. Some but not all of
        // the four gives a warning instead.
        CompareTriples(kGreaterOrEqual, *vinlPlus, "Vinl+", *vinlMinus, "Vinl-");
    } else if (vinhPlus || vinhMinus || vinlPlus || vinlMinus) {
        LOG_Warning("All %s Hystereis Thresholds should be specified for Model Spec defined on line %d", "", g_specLine);
    }
    const RNG* sHigh = value(kSpecSOvershootHigh);
    const RNG* sLow = value(kSpecSOvershootLow);
    const RNG* dHigh = value(kSpecDOvershootHigh);
    const RNG* dLow = value(kSpecDOvershootLow);
    const RNG* dTime = value(kSpecDOvershootTime);
    if (sHigh)
        CheckSign(*sHigh, "S_overshoot_high", true);
    if (sLow)
        CheckSign(*sLow, "S_overshoot_low", false);
    // A dynamic limit must lie strictly beyond the static one: 6.0 over 5.5 passes, 5.5 over 5.5
    // does not. It also needs a time, which is tested whether or not the static limit is there.
    if (dHigh) {
        CheckSign(*dHigh, "D_overshoot_high", true);
        if (sHigh)
            CompareTriples(kGreater, *dHigh, "D_overshoot_high", *sHigh, "S_overshoot_high");
        else
            Requires("D_overshoot_high", "S_overshoot_high");
        if (!dTime)
            Requires("D_overshoot_high", "D_overshoot_time");
    }
    // The mirror case: values must not be positive, and the dynamic limit must be lower, so -1.0
    // passes against -0.5.
    if (dLow) {
        CheckSign(*dLow, "D_overshoot_low", false);
        if (sLow)
            CompareTriples(kLess, *dLow, "D_overshoot_low", *sLow, "S_overshoot_low");
        else
            Requires("D_overshoot_low", "S_overshoot_low");
        if (!dTime)
            Requires("D_overshoot_low", "D_overshoot_time");
    }
    // A time without either dynamic limit has no use, so it is reported as an orphan and its sign
    // is not checked.
    if (dTime) {
        if (!dLow && !dHigh)
            LOG_Warning("orphan %s found for Model Spec defined on line %d", "D_overshoot_time", g_specLine);
        else
            CheckSign(*dTime, "D_overshoot_time", true);
    }
    const RNG* pulseHigh = value(kSpecPulseHigh);
    const RNG* pulseLow = value(kSpecPulseLow);
    const RNG* pulseTime = value(kSpecPulseTime);
    // A missing pulse time does not stop the limit from being checked, so both messages can appear
    // for one value.
    if (pulseHigh) {
        if (!pulseTime)
            Requires("Pulse_high", "Pulse_time");
        CheckPulseLimit(spec, model, *pulseHigh, kSpecPulseHigh, kGreater);
    }
    if (pulseLow) {
        if (!pulseTime)
            Requires("Pulse_low", "Pulse_time");
        CheckPulseLimit(spec, model, *pulseLow, kSpecPulseLow, kLess);
    }
    // One time serves both pulse limits, so it is an orphan only when neither of them is usable.
    if (pulseTime) {
        if (!pulseHigh && !pulseLow)
            LOG_Warning("orphan %s found for Model Spec defined on line %d", "Pulse_time", g_specLine);
        else
            CheckSign(*pulseTime, "Pulse_time", true);
    }
}
