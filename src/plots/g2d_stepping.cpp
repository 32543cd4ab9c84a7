// The stepping of a 2D analysis document (plots/stepping_plan.h): the temperature list and the
// stepping entries bound in the run, the values of each case written into the run's devices and
// models before the case's model check, and the nominal values written back after the run.
#include "plots/g2d_doc.h"
#include "plots/harmonic_run.h"
#include "plots/stored_rows.h"

#include "circuit/circuit_doc.h"
#include "run/device_instance.h"
#include "models/instance_params.h"
#include "models/loop_gain_probe.h"
#include "models/model_parameters.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "models/passive_devices.h"
#include "models/spice_sources.h"
#include "netlist/define_table.h"
#include "run/run_context.h"
#include "netlist/run_object.h"
#include "run/value_eval.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_case_loop.h"
#include "plots/g2d_measures.h"
#include "plots/limits_eval.h"
#include "plots/step_sequence.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// In degrees Celsius. TemperatureValues refuses this value itself as well as the ones below it.
constexpr double kAbsoluteZero = -273.15;
constexpr int kMsgStepValueRefused = 13290;   // "%EThe stepped value %g is not allowed for %s."

std::string FormatValue(double value)
{
    // %g keeps six significant digits, so 0.123456789 becomes "0.123457". The text is for labels
    // and messages; the run steps with the full double.
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The part's main value: "Value", a source's "DC.Value", or the name a schematic gives the value of
// a resistor, capacitor or inductor.
bool IsValueAttribute(const std::string& attribute)
{
    for (const char* name : {"VALUE", "DC.VALUE", "RESISTANCE", "CAPACITANCE", "INDUCTANCE"})
        if (strcasecmp(attribute.c_str(), name) == 0)
            return true;
    // An entry that names a part and no attribute steps the part's main value.
    return attribute.empty();
}

// A value text of a stepping entry: its number, or the message id for the failing part.
int EvaluateStepText(CThread& run, const std::string& text, int message, double* value)
{
    const std::string trimmed = TrimmedCopy(text);
    if (trimmed.empty())
        return message;
    // A failure shows as an error text that is handed over and must be freed. The text itself is
    // dropped: the caller reports the message id it passed in, and must not use the value then.
    char* error = nullptr;
    *value = EvalValueReport(trimmed.c_str(), &error, &run, -1, 1, false);
    if (!error)
        return 0;
    std::free(error);
    return message;
}

// A step's model parameter: the models it writes (the part's own model for a part attribute).
std::vector<CModel*> TargetModels(CThread& run, const CBoundStep& step)
{
    if (step.kind != StepTargetKind::kModelParameter)
        return {};
    // A step bound from an entry row without a model name belongs to a part, so its target is the
    // one model that part uses. The part is looked up by name at every call: the step holds no
    // device or model pointer that a new netlist could leave dangling. A part that is gone or has
    // no model gives an empty list.
    if (step.entry >= 0 && step.modelName.empty()) {
        CDeviceInstance* device = run.FindPartDevice(step.name.c_str(), 1);
        if (device && device->model)
            return {device->model};
        return {};
    }
    return run.ModelsNamed(step.modelType, step.modelName);
}

// Reports a binding failure of the entry; kStatusAlreadyReported.
int ReportStep(CThread& run, int message, const char* first = nullptr, const char* second = nullptr)
{
    // The message goes out here, and the returned status tells the callers up the chain that it
    // has, so they pass it on without a second message.
    WaitDialog(&run, 0, "E", message, first ? first : "", second ? second : "");
    return kStatusAlreadyReported;
}

// Binds the model parameter named parameter of the model type: its index, or a reported failure.
int BindModelParameter(CThread& run, CBoundStep& step, int type, const std::string& display)
{
    if (step.parameter.empty())
        return ReportStep(run, kMsgStepParameterMissing, display.c_str());
    const int index = FindModelParameter(type, step.parameter.c_str());
    if (index < 0)
        return ReportStep(run, kMsgStepParameterNotFound, step.parameter.c_str());
    // A parameter that holds a text has no value to step.
    bool numeric = true;
    if (FindModelParameter(type, step.parameter.c_str(), &numeric) >= 0 && !numeric)
        return ReportStep(run, kMsgStepNotSteppable);
    // Set after the checks, so a refused parameter leaves the step's index and type as they were.
    // The type stored here is the one the index was looked up in; BindEntry may replace modelType
    // afterwards.
    step.parameterIndex = index;
    step.modelType = type;
    return kStatusOk;
}

// The attributes of a SPICE source: its function's parameters by index (0 to 6), the DC value (7),
// the AC magnitude and phase (8, 9). A current source names its amplitudes with 'i' for 'v'
// ("sin.ia", "pulse.i1"). The AC rows bind only in an AC analysis, the function rows only on a
// source of that function.
struct CSourceAttribute {
    // The two pseudo functions share this field with the real source functions, so their numbers
    // must stay distinct from those of the real ones.
    int function;        // the source function the row belongs to, or kSourceRowAc, kSourceRowDc
    const char* name;
    // For a function row the subscript in the waveform's params; 7 to 9 are not subscripts and are
    // sent to fields of their own by the switch in SourceAttribute.
    int index;
};
constexpr int kSourceRowAc = 10;
constexpr int kSourceRowDc = 11;
constexpr int kSourceDcIndex = 7;
constexpr int kSourceAcMagnitudeIndex = 8;
constexpr int kSourceAcPhaseIndex = 9;
constexpr CSourceAttribute kSourceAttributes[] = {
    {kSourceRowDc, "dc.value", kSourceDcIndex},
    {kSourceRowAc, "ac.magval", kSourceAcMagnitudeIndex},
    {kSourceRowAc, "ac.phaseval", kSourceAcPhaseIndex},
    {kSourceFunctionPulse, "pulse.v1", 0}, {kSourceFunctionPulse, "pulse.v2", 1},
    {kSourceFunctionPulse, "pulse.td", 2}, {kSourceFunctionPulse, "pulse.tr", 3},
    {kSourceFunctionPulse, "pulse.tf", 4}, {kSourceFunctionPulse, "pulse.pw", 5},
    {kSourceFunctionPulse, "pulse.per", 6},
    {kSourceFunctionSin, "sin.vo", 0}, {kSourceFunctionSin, "sin.va", 1}, {kSourceFunctionSin, "sin.freq", 2},
    {kSourceFunctionSin, "sin.td", 3}, {kSourceFunctionSin, "sin.df", 4}, {kSourceFunctionSin, "sin.ph", 5},
    {kSourceFunctionExp, "exp.v1", 0}, {kSourceFunctionExp, "exp.v2", 1}, {kSourceFunctionExp, "exp.td1", 2},
    {kSourceFunctionExp, "exp.tc1", 3}, {kSourceFunctionExp, "exp.td2", 4}, {kSourceFunctionExp, "exp.tc2", 5},
    {kSourceFunctionSffm, "sffm.vo", 0}, {kSourceFunctionSffm, "sffm.va", 1}, {kSourceFunctionSffm, "sffm.freq", 2},
    {kSourceFunctionSffm, "sffm.mi", 3}, {kSourceFunctionSffm, "sffm.fm", 4},
    {kSourceFunctionNoise, "noise.interval", 0}, {kSourceFunctionNoise, "noise.amplitude", 1},
    {kSourceFunctionNoise, "noise.starttime", 2}, {kSourceFunctionNoise, "noise.endtime", 3},
    {kSourceFunctionNoise, "noise.seed", 4},
    {kSourceFunctionGaussian, "gaussian.amplitude", 0}, {kSourceFunctionGaussian, "gaussian.timeatpeak", 1},
    {kSourceFunctionGaussian, "gaussian.width", 2}, {kSourceFunctionGaussian, "gaussian.period", 3},
};

// The source's value slot of the attribute ("Value" its DC value), or null when the source has no
// such one in this analysis.
double* SourceAttribute(CSpiceSource& source, const std::string& attribute, bool ac)
{
    // The names of the main value are tried before the table, so an empty attribute or "Value"
    // gives the DC value whatever function the source has.
    if (IsValueAttribute(attribute))
        return &source.waveform.dc;
    for (const CSourceAttribute& row : kSourceAttributes) {
        const bool applies = row.function == kSourceRowAc   ? ac
                             : row.function == kSourceRowDc ? true
                                                            : row.function == source.waveform.function;
        if (!applies)
            continue;
        std::string name = row.name;
        const size_t dot = name.find('.');
        // On a current source "sin.va" is compared as "sin.ia", while "sin.freq" has no 'v' after
        // the dot and stays. The DC row is left out of the change because "dc.value" would turn
        // into "dc.ialue". SteppableAttributes renames in the same way, so a name it offers is one
        // that binds here.
        if (!source.voltage && row.function != kSourceRowDc && dot + 1 < name.size() && name[dot + 1] == 'v')
            name[dot + 1] = 'i';
        if (strcasecmp(name.c_str(), attribute.c_str()) != 0)
            continue;
        switch (row.index) {
        case kSourceDcIndex:
            return &source.waveform.dc;
        case kSourceAcMagnitudeIndex:
            return &source.waveform.acMagnitude;
        case kSourceAcPhaseIndex:
            return &source.waveform.acPhase;
        default:
            return &source.waveform.params[row.index];
        }
    }
    return nullptr;
}

// Writes a source's attribute; its DC value also as its working DC value.
void WriteSourceValue(CSpiceSource& source, const CBoundStep& step, double value)
{
    // The slot is looked up again for each write with the AC choice remembered at binding, so the
    // same attribute gives the same slot in each case and at the write-back.
    if (double* slot = SourceAttribute(source, step.parameter, step.acAttribute))
        *slot = value;
    if (IsValueAttribute(step.parameter) || strcasecmp(step.parameter.c_str(), "DC.VALUE") == 0)
        source.dcWorking = value;
}

// The row of the part's instance tables that an attribute names ("Value" and the names a schematic
// gives a part's value: the row "value").
CInstanceParamRef InstanceRow(const CDeviceInstance& device, const std::string& attribute)
{
    return FindInstanceParam(device, IsValueAttribute(attribute) ? std::string("value") : attribute);
}

bool StartsWithValueDot(const std::string& attribute)
{
    // The six characters include the dot, so plain "VALUE" does not match. BindEntry cuts off the
    // same six.
    return strncasecmp(attribute.c_str(), "VALUE.", 6) == 0;
}

// Binds one stepping entry in the run (its target and its values); 0 or a reported status.
int BindEntry(CThread& run, const CStepParam& entry, int row, bool ac, CBoundStep& step)
{
    // The flags choose the kind of target: a defined symbol, a parameter of a named model, or else
    // the temperature or a part. The target is bound first and the values after it, so a missing
    // part is reported before a bad range. A failure can leave the step half filled, and the
    // caller has to discard it.
    step.entry = row;
    step.parameter = UpperCopy(TrimmedCopy(entry.parameter));
    const std::string name = TrimmedCopy(entry.name);
    if (entry.flags & kStepSymbolic) {
        step.kind = StepTargetKind::kSymbol;
        step.name = name;
        step.label = name;
        // The symbol has to exist at one of the two levels of the run's define table; which of
        // them does not matter here. Without this check a misspelled name would step through its
        // values with no effect on the circuit.
        bool found = false;
        if (CDefineTable* table = run.RunDefineTable())
            for (const int level : {1, 0})
                if (table->Level(level) && table->FindSymbolAtLevel(level, name.c_str()) >= 0)
                    found = true;
        if (!found)
            return ReportStep(run, kMsgStepDefineNotFound, name.c_str());
    } else if (entry.flags & kStepModelParam) {
        step.kind = StepTargetKind::kModelParameter;
        // The name is a type keyword, a blank and the model's name: "NPN QX" with the parameter BF
        // gives the keyword "NPN", the model "QX" and the label "QX.BF". Without a blank the model
        // name stays empty and the entry is refused below.
        const size_t blank = name.find(' ');
        const std::string keyword = blank == std::string::npos ? name : name.substr(0, blank);
        step.modelName = blank == std::string::npos ? std::string() : TrimmedCopy(name.substr(blank + 1));
        step.name = name;
        step.label = step.modelName + "." + step.parameter;
        const int type = FindModelType(UpperCopy(keyword).c_str());
        const std::vector<CModel*> models = run.ModelsNamed(type, step.modelName);
        if (type < 0 || step.modelName.empty() || models.empty())
            return ReportStep(run, kMsgStepModelNotFound, name.c_str());
        // The models found may carry a type of their own that differs from the keyword's.
        // Parameter indexes count within the model's own type, so that one is used for the lookup
        // when it is set.
        const int modelType = models.front()->modelType >= 0 ? models.front()->modelType : type;
        if (const int status = BindModelParameter(run, step, modelType, name))
            return status;
        step.parameterType = modelType;
        // BindModelParameter has left the model's own type here. The keyword's type goes back in
        // because TargetModels searches with it, while parameterType keeps the model's own for the
        // question whether a change needs a new netlist.
        step.modelType = type;
    } else if (UpperCopy(name) == "TEMP" && !(entry.flags & kStepComponent)) {
        // A part that is itself called TEMP is reached by setting kStepComponent, which sends the
        // entry to the branch below.
        step.kind = StepTargetKind::kTemperature;
        step.name = "TEMP";
        step.label = "Temperature";
    } else {
        step.name = name;
        CDeviceInstance* device = run.FindPartDevice(name.c_str(), 1);
        if (!device)
            return ReportStep(run, kMsgStepPartNotFound, name.c_str());
        const int modelType = device->model ? device->model->modelType : -1;
        const bool kit = modelType >= 0 && (ModelTypeTable[modelType].typeFlags & kModelTypeKit) != 0;
        // The label also identifies the target when BuildStepValues looks for one stepped twice.
        // R1 with "Value" and R1 with "Resistance" are both labelled "R1" and so count as the same
        // target.
        step.label = IsValueAttribute(step.parameter) ? name : name + "." + step.parameter;
        // Sources are taken first because their attributes live in the waveform and not in the
        // instance tables. Such a step keeps an empty instance reference, which
        // PublishGeneratedValues relies on to pass it over.
        if (auto* source = dynamic_cast<CSpiceSource*>(device)) {
            step.kind = StepTargetKind::kComponent;
            // Kept with the step because the later lookups, for the nominal value and for each
            // write, must use the same rule without knowing the analysis.
            step.acAttribute = ac;
            if (!SourceAttribute(*source, step.parameter, ac))
                return ReportStep(run, kMsgStepAttributeNotFound, entry.parameter.c_str(), name.c_str());
        } else if (device->model && !IsValueAttribute(step.parameter) && (kit || !StartsWithValueDot(step.parameter))) {
            // Any other attribute of a part with a model is a parameter of its model (after
            // "value." for a model the compact-model kit computes).
            step.kind = StepTargetKind::kModelParameter;
            // For a kit model "VALUE.VTH0" becomes "VTH0", the name the model's parameter table is
            // searched for. The label set above still has the prefix and is therefore made again.
            if (StartsWithValueDot(step.parameter))
                step.parameter = step.parameter.substr(6);
            step.label = name + "." + step.parameter;
            if (const int status = BindModelParameter(run, step, modelType, name))
                return status;
            step.parameterType = modelType;
        } else {
            step.kind = StepTargetKind::kComponent;
            // Here belong the main value of a part, the attributes of a part without a model, and
            // the "value." attributes of a part whose model is not a kit one.
            step.instance = InstanceRow(*device, step.parameter);
            if (!step.instance)
                return ReportStep(run, kMsgStepAttributeNotFound, entry.parameter.c_str(), name.c_str());
            step.needsRegeneration = step.instance.NeedsRegeneration();
            // A part naming a binned model set takes its bin by length and width when its netlist
            // is made: a new length or width is a new netlist.
            const bool size = strcasecmp(step.instance.row->name, "value.l") == 0 ||
                              strcasecmp(step.instance.row->name, "value.w") == 0;
            if (auto* part = dynamic_cast<CCirRecord*>(device->component);
                size && part && !run.BinnedModels(part).empty())
                step.needsRegeneration = true;
        }
    }

    // The values.
    if (entry.flags & kStepList) {
        for (const std::string& item : entry.ListValues()) {
            // An empty item is passed over in both lists, so values and texts stay paired by
            // position. A list of nothing but empty items is refused after the loop.
            if (item.empty())
                continue;
            double value = 0.0;
            if (EvaluateStepText(run, item, kMsgStepIllegalFrom, &value))
                return ReportStep(run, kMsgStepIllegalFrom, item.c_str());
            step.values.push_back(value);
            step.texts.push_back(item);
        }
        if (step.values.empty())
            return ReportStep(run, kMsgStepListEmpty);
    } else {
        const bool log = (entry.flags & kStepLog) != 0;
        double from = 0.0, to = 0.0, by = 0.0;
        if (EvaluateStepText(run, entry.from, kMsgStepIllegalFrom, &from))
            return ReportStep(run, kMsgStepIllegalFrom);
        if (EvaluateStepText(run, entry.to, kMsgStepIllegalTo, &to))
            return ReportStep(run, kMsgStepIllegalTo);
        if (EvaluateStepText(run, entry.step, kMsgStepIllegalStep, &by))
            return ReportStep(run, kMsgStepIllegalStep);
        // A linear range cannot advance by 0: from 1 to 5 by 0 is refused. From 5 to 5 by 0
        // passes, since there is no distance to cover. A logarithmic range skips this test and
        // leaves the check to MakeStepValues.
        if (!log && by == 0.0 && to != from)
            return ReportStep(run, kMsgStepIllegalStep);
        by = ClampStep(log, from, to, by);
        if (const int message = MakeStepValues(log, from, to, by, step.values))
            return ReportStep(run, message);
        step.texts = StepValueTexts(entry.from, entry.to, step.values);
    }
    return kStatusOk;
}

// The values of the temperature field; one value or none leaves the list empty. 0 or a reported
// status.
int TemperatureValues(CG2DDoc& document, CThread& run, int field, std::vector<double>& values)
{
    values.clear();
    const std::string text = TrimmedCopy(document.limits.Text(field));
    // Method 1 reads the field as a list and method 2 as a logarithmic range; the other methods
    // read a linear range. The list must give at least one value, while an empty range field is
    // allowed and means that nothing is stepped.
    if (document.temperatureMethod == 1) {
        const std::string list = GetLimitField(document.RunLimits(), run, field);
        if (const std::optional<std::string> error = run.ParseValueList(list.c_str(), values)) {
            run.ReportRunMessageFmt(kLimitsFieldPlace, field, 0, list.c_str(), error->c_str());
            return kStatusAlreadyReported;
        }
        if (values.empty()) {
            run.ReportRunMessageId(kLimitsFieldPlace, field, 0, list.c_str(), kMsgTemperatureListEmpty);
            return kStatusAlreadyReported;
        }
    } else {
        if (text.empty())
            return kStatusOk;
        double parts[3] = {0.0, 0.0, 0.0};
        int count = 0;
        if (const int status =
                EvalLimitField(document.RunLimits(), run, field, &parts[0], &parts[1], &parts[2], &count))
            return status;
        if (count == 0)
            return kStatusOk;
        // To[,From[,Step]]
        const double to = parts[0];
        // The end comes first in the field: "100,25" runs from 25 to 100 with the whole span of 75
        // as its step, and "100,25,25" goes there by 25. A single "27" gives 27 for both ends and
        // a step of 0.
        const double from = count > 1 ? parts[1] : parts[0];
        double step = count > 2 ? parts[2] : to - from;
        const bool log = document.temperatureMethod == 2;
        step = ClampStep(log, from, to, step);
        if (const int message = MakeStepValues(log, from, to, step, values)) {
            run.ReportRunMessageId(kLimitsFieldPlace, field, 0, text.c_str(), message);
            return kStatusAlreadyReported;
        }
    }
    // Every value is checked before a case runs, so a bad last value stops the analysis at the
    // start and not after hours of cases.
    for (const double value : values)
        if (std::fabs(value) > kTemperatureLimit) {
            run.ReportRunMessageId(kLimitsFieldPlace, field, 0, text.c_str(), kMessageIllegalTemperature);
            return kStatusAlreadyReported;
        } else if (value <= kAbsoluteZero) {
            run.ReportRunMessageId(kLimitsFieldPlace, field, 0, text.c_str(), kMsgTemperatureTooSmall);
            return kStatusAlreadyReported;
        }
    return kStatusOk;
}

// The target's present value as the nominal one.
void KeepNominal(CG2DDoc& document, CThread& run, CBoundStep& step)
{
    // Must run before the first case writes its value, or a stepped value would be kept as the
    // nominal one. nominalKept is set at the end, so a target that cannot be found leaves it unset
    // and EndStepping does not write to it.
    switch (step.kind) {
    case StepTargetKind::kTemperature:
        step.nominal = document.analysisTemperature;
        break;
    case StepTargetKind::kComponent: {
        CDeviceInstance* device = run.FindPartDevice(step.name.c_str(), 1);
        if (!device)
            return;
        if (auto* source = dynamic_cast<CSpiceSource*>(device)) {
            const double* value = SourceAttribute(*source, step.parameter, step.acAttribute);
            if (!value)
                return;
            step.nominal = *value;
        } else {
            // The table row gives the place of the value inside this device. Rows with a given
            // mark have it kept too, so that writing back can make a value count as not given
            // again.
            step.nominal = *step.instance.row->place(*device);
            if (step.instance.row->given)
                step.nominalGiven = step.instance.row->given(*device).Get();
        }
        // The mark tells a constant from a value computed by an expression. Stepping writes a
        // plain number, so the mark is needed to bring the expression back afterwards.
        if (const auto* passive = dynamic_cast<const CPassiveDevice*>(device))
            step.nominalConstant = passive->constantValue;
        if (const auto* coupling = dynamic_cast<const CMutualInductorDevice*>(device))
            step.nominalConstant = coupling->constantCoupling;
        break;
    }
    case StepTargetKind::kModelParameter: {
        const std::vector<CModel*> models = TargetModels(run, step);
        const auto index = static_cast<size_t>(step.parameterIndex);
        if (models.empty() || index >= models.front()->values.size())
            return;
        step.nominal = models.front()->values[index];
        // The given marks may be fewer than the values; a missing one counts as not given.
        step.nominalGiven = index < models.front()->given.size() ? models.front()->given[index] : 0;
        break;
    }
    case StepTargetKind::kSymbol:
        // A symbol has no single place to read. Its own value returns when the netlist is
        // generated again without the stepped quantities.
        break;
    case StepTargetKind::kLoopGainTest:
    case StepTargetKind::kDistortionValue:
        // These two belong to the analysis and not to the circuit, so they leave without
        // nominalKept and nothing is written back for them.
        return;
    }
    step.nominalKept = true;
    // The netlist in place was made with the nominal values. A first case that uses the nominal
    // value therefore needs no new one on account of this step.
    step.generatedValue = step.nominal;
}

} // namespace

std::vector<std::string> SteppableModelParameters(int type, bool component)
{
    std::vector<std::string> names;
    if (type < 0 || type >= kModelTypeCount)
        return names;
    for (const ModelParamRecord& record : ModelParams(type)) {
        // Just the real, named parameters are offered, since a text or an unnamed record could not
        // be bound or stepped.
        if (record.kind != kParamReal || !record.name || !*record.name)
            continue;
        // Asked for a part, the list leaves out the four temperature parameters of the model;
        // asked for the model itself, it keeps them.
        if (component && (strcasecmp(record.name, "T_MEASURED") == 0 || strcasecmp(record.name, "T_ABS") == 0 ||
                          strcasecmp(record.name, "T_REL_GLOBAL") == 0 || strcasecmp(record.name, "T_REL_LOCAL") == 0))
            continue;
        names.emplace_back(record.name);
    }
    return names;
}

std::vector<std::string> SteppableAttributes(CThread& run, const std::string& part, bool ac)
{
    std::vector<std::string> names;
    CDeviceInstance* device = run.FindPartDevice(TrimmedCopy(part).c_str(), 1);
    if (!device)
        return names;
    if (auto* source = dynamic_cast<CSpiceSource*>(device)) {
        // The rows pass the same tests as in SourceAttribute. The two must change together, or a
        // name would be offered that does not bind.
        for (const CSourceAttribute& row : kSourceAttributes) {
            const bool applies = row.function == kSourceRowAc   ? ac
                                 : row.function == kSourceRowDc ? true
                                                                : row.function == source->waveform.function;
            if (!applies)
                continue;
            std::string name = row.name;
            const size_t dot = name.find('.');
            if (!source->voltage && row.function != kSourceRowDc && dot + 1 < name.size() && name[dot + 1] == 'v')
                name[dot + 1] = 'i';
            names.push_back(name);
        }
        return names;
    }
    // A part may have several tables with the same row name in more than one; the first occurrence
    // is taken and the name appears once.
    for (const CInstanceParamTable* table : InstanceParamTables(*device))
        for (const CInstanceParamRow& row : table->rows)
            if ((row.flags & kInstanceParamOffered) &&
                std::find(names.begin(), names.end(), row.name) == names.end())
                names.emplace_back(row.name);
    if (device->model) {
        const std::vector<std::string> parameters = SteppableModelParameters(device->model->modelType, true);
        names.insert(names.end(), parameters.begin(), parameters.end());
    }
    // A part with nothing to offer still gets "Value", so the list for an existing part is not
    // empty. An empty result means that the part was not found.
    if (names.empty())
        names.emplace_back("Value");
    return names;
}

int ReadSteppedValue(CG2DDoc& document, CThread& run, const CStepParam& entry, double* value)
{
    CStepParam probe = entry;
    // The entry's own range is replaced by the one-item list "1". BindEntry then checks the target
    // alone, and a blank or illegal From, To or Step in the entry does not keep its present value
    // from being read.
    probe.flags |= kStepList;
    probe.from = "1";
    CBoundStep step;
    if (const int status = BindEntry(run, probe, 0, document.analysisKind == 1, step))
        return status;
    if (step.kind == StepTargetKind::kSymbol) {
        // KeepNominal reads nothing for a symbol, so its name is evaluated as an expression
        // instead.
        char* error = nullptr;
        *value = EvalValueReport(step.name.c_str(), &error, &run, -1, 1, false);
        std::free(error);
        return kStatusOk;
    }
    KeepNominal(document, run, step);
    *value = step.nominal;
    return kStatusOk;
}

namespace {

// Whether the case's value of the step needs a new netlist: an instance row that decides the
// expansion, or a model parameter whose change does, when the value differs from the one the
// present netlist was made with.
bool NeedsNewNetlist(const CBoundStep& step, double value)
{
    // The comparison is with the value the netlist was made with, not with the previous case. If
    // an outer step of 1u and 2u needs generation and an inner one has 3 values, cases 0 to 2 run
    // on the nominal netlist of 1u, case 3 makes a new one and cases 4 and 5 use it again. Symbols
    // fall through to false because SetupCase compares them itself.
    if (value == step.generatedValue)
        return false;
    if (step.kind == StepTargetKind::kComponent)
        return step.needsRegeneration;
    if (step.kind == StepTargetKind::kModelParameter)
        return ParamChangeNeedsRegen(step.parameterType, step.parameterIndex, false, step.generatedValue, value);
    return false;
}

// The case's instance values and model parameters as the generation of its netlist takes them.
void PublishGeneratedValues(CThread& run, const CSteppingPlan& plan, const std::vector<int>& positions,
                            CStepDescription& description)
{
    // Instances and models are rebuilt for the case, but the symbol quantities in the same
    // description are left alone: SetupCase has already set them.
    description.instances.clear();
    description.models.clear();
    for (size_t i = 0; i < plan.steps.size(); ++i) {
        const CBoundStep& step = plan.steps[i];
        const double value = step.values[static_cast<size_t>(positions[i])];
        if (step.kind == StepTargetKind::kComponent && step.instance) {
            // The generation is given the name as scoped in the run, or the step's own name when
            // there is no scoped one. The description holds strings of its own, so the scoped text
            // can be freed at once.
            char* scoped = run.MakeScopedName(step.name.c_str(), 1, false);
            description.instances.push_back({scoped ? scoped : step.name, step.instance.row->name, value});
            str_free(&scoped);
        } else if (step.kind == StepTargetKind::kModelParameter) {
            // The models are listed one by one under their own type and name, since a step may
            // write several.
            for (const CModel* model : TargetModels(run, step))
                description.models.push_back({model->modelType, model->name, step.parameterIndex, value});
        }
    }
}

// Writes one value into the step's target; 0 or a reported status.
int ApplyStep(CThread& run, const CBoundStep& step, double value, bool nominal)
{
    // With nominal set, this writes back the value kept before the run. The refusals of stepped
    // values are then skipped, so a circuit whose own resistor is 0 still gets that 0 back.
    switch (step.kind) {
    case StepTargetKind::kTemperature:
        run.temperature = value;
        return kStatusOk;
    case StepTargetKind::kComponent: {
        CDeviceInstance* device = run.FindPartDevice(step.name.c_str(), 1);
        if (!device)
            return ReportStep(run, kMsgStepPartNotFound, step.name.c_str());
        if (auto* source = dynamic_cast<CSpiceSource*>(device)) {
            WriteSourceValue(*source, step, value);
            return kStatusOk;
        }
        if (!nominal && value == 0.0 && dynamic_cast<CResistorDevice*>(device) &&
            strcmp(step.instance.row->name, "value") == 0) {
            const std::string text = FormatValue(value);
            return ReportStep(run, kMsgStepValueZero, text.c_str(), step.name.c_str());
        }
        // An area scales the device's currents and charges: it must be positive.
        if (!nominal && !(value > 0.0) && strcmp(step.instance.row->name, "value.area") == 0) {
            // The negated test in the condition also catches a NaN, which a test for value <= 0
            // would let through.
            WaitDialog(&run, 0, "E", kMsgStepValueRefused, value, step.label.c_str());
            return kStatusAlreadyReported;
        }
        // A stepped value counts as given, as if typed in the circuit; the write-back puts the
        // kept mark in its place.
        if (const int status = WriteInstanceParam(run, *device, step.instance, value, nominal ? step.nominalGiven : 1))
            return status;
        // Back at the nominal value, an expression is evaluated again as before the run.
        if (auto* passive = dynamic_cast<CPassiveDevice*>(device); passive && nominal)
            passive->constantValue = step.nominalConstant;
        if (auto* coupling = dynamic_cast<CMutualInductorDevice*>(device); coupling && nominal)
            coupling->constantCoupling = step.nominalConstant;
        return kStatusOk;
    }
    case StepTargetKind::kModelParameter: {
        const auto index = static_cast<size_t>(step.parameterIndex);
        for (CModel* model : TargetModels(run, step)) {
            if (index >= model->values.size())
                continue;
            model->values[index] = value;
            if (index < model->given.size())
                model->given[index] = static_cast<uint8_t>(nominal ? step.nominalGiven : 1);
        }
        if (!nominal && CheckModelParameter(nullptr, nullptr, step.parameterIndex, step.modelType, value, nullptr,
                                            -1) != kStatusOk) {
            WaitDialog(&run, 0, "E", kMsgStepValueRefused, value, step.label.c_str());
            return kStatusAlreadyReported;
        }
        return kStatusOk;
    }
    case StepTargetKind::kSymbol:
        // Nothing to write: a symbol acts through the netlist that SetupCase has generated with
        // it.
        return kStatusOk;
    case StepTargetKind::kLoopGainTest:
        // The value is just stored here; ApplyLoopGainTest puts it into the probe's sources once
        // SetupCase has found the probe.
        run.loopGainState.testValue = value;
        return kStatusOk;
    case StepTargetKind::kDistortionValue:
        // SetupCase gathers these values and hands them to the harmonic or intermodulation run
        // after the other steps are in place.
        return kStatusOk;
    }
    return kStatusOk;
}

// The stability analysis's test quantity: the outermost loop, so that every case runs its first
// test before any case runs its second.
CBoundStep LoopGainTestStep()
{
    CBoundStep step;
    step.kind = StepTargetKind::kLoopGainTest;
    step.name = "LOOP_GAIN";
    step.label = "LOOP_GAIN";
    // With 3 cases from the entries the plan has 6: cases 0 to 2 run with test 1 and cases 3 to 5
    // with test 2, so the two tests of one circuit case lie 3 apart.
    step.values = {1.0, 2.0};
    step.texts = {"1", "2"};
    return step;
}

// After a case made the netlist again: the printed rows' code compiled anew for the new
// netlist (the store and its plots stay). 0 or 15055 after the compiler's message.
int RecompilePrintedRows(CG2DDoc& doc, CThread& run)
{
    // The measures and warnings read the new netlist's values too; their results and hits so far stay.
    if (const int status = PrepareMeasures(doc, run, false))
        return status;
    // A row without compiled code is left without it; the others are compiled into the same code
    // they already have, under the same plot.
    for (std::vector<CPrintedRow>* rows : {&doc.printedRows, &doc.branchRows})
        for (CPrintedRow& row : *rows) {
            if (row.xCode)
                if (const int status = CompilePlotExpression(doc, run, row.curve.xExpression, row.xCode, row.plot))
                    return status;
            if (row.yCode)
                if (const int status = CompilePlotExpression(doc, run, row.curve.yExpression, row.yCode, row.plot,
                                                             nullptr, nullptr, false, row.fourier != nullptr))
                    return status;
        }
    return kStatusOk;
}

} // namespace

// Turns a case number into one position per step. Nested steps of 2 and 3 values have 6 cases, and
// case 4 gives the positions 1 and 1, since the last step varies fastest. Simultaneous steps
// advance together, so case 2 gives position 2 in both.
std::vector<int> CSteppingPlan::Positions(int caseIndex) const
{
    std::vector<int> counts;
    counts.reserve(steps.size());
    for (const CBoundStep& step : steps)
        counts.push_back(static_cast<int>(step.values.size()));
    return StepPositions(counts, simultaneous, caseIndex);
}

// Builds the plan for the analysis before a case runs. The place of a step in the list is its
// place in the nesting: the temperature list first, then the entries by row, the stability test
// put in front of them, and the distortion steps at the end. Once the list is complete the cases
// are counted and limited, and the nominal values are read last, while the devices still hold
// them.
int CG2DCaseLoop::BuildStepValues(CThread& main)
{
    CThread* const run = &main;
    doc_.stepping.Clear();
    doc_.shownSteps.clear();
    doc_.steppedCase = -1;
    doc_.steppingCount = 1;
    const int field = GetTemperatureFieldIndex(doc_.analysisKind);
    if (!run)
        return kStatusOk;

    // The temperature list: the outermost loop; a single value is the analysis temperature.
    if (field >= 0) {
        // A negative field index means that this kind of analysis has no temperature field, and
        // the analysis temperature then stays as it is.
        std::vector<double> temperatures;
        if (const int status = TemperatureValues(doc_, *run, field, temperatures))
            return status;
        if (temperatures.size() == 1)
            doc_.analysisTemperature = temperatures.front();
        if (std::fabs(doc_.analysisTemperature) > kTemperatureLimit)
            return kStatusAlreadyReported;
        if (temperatures.size() > 1) {
            CBoundStep step;
            step.kind = StepTargetKind::kTemperature;
            step.name = "TEMP";
            step.label = "Temperature";
            step.values = temperatures;
            for (const double value : temperatures)
                step.texts.push_back(FormatValue(value));
            doc_.stepping.steps.push_back(std::move(step));
        }
    }

    // The entries bind to the parts and models of the netlist: a run released before the analysis
    // is generated now (the slots' preparation then finds it generated).
    const bool anyEntry = std::any_of(doc_.stepEntries.begin(), doc_.stepEntries.end(), [](const CStepParam& entry) {
        return entry.InUse() && !TrimmedCopy(entry.name).empty();
    });
    if (anyEntry && !run->realSolution) {
        const int status = doc_.GenerateSlot(run);
        run->generationStatus = status;
        run->rebuildFlag = 0;
        if (status != kStatusOk)
            return status;
    }

    // The stepping entries in row order: the last varies fastest.
    for (size_t row = 0; row < doc_.stepEntries.size(); ++row) {
        // The row number goes into the step as its entry, so empty rows in between do not shift
        // it: rows 0 and 2 in use give the entries 0 and 2.
        const CStepParam& entry = doc_.stepEntries[row];
        if (!entry.InUse() || TrimmedCopy(entry.name).empty())
            continue;
        CBoundStep step;
        if (const int status = BindEntry(*run, entry, static_cast<int>(row), doc_.analysisKind == kAnalysisAc, step)) {
            doc_.stepping.Clear();
            return status;
        }
        // A single entry over the limit is refused at once, before its count is narrowed to an int
        // and multiplied with the others.
        if (step.values.size() > static_cast<size_t>(kMaxSteppingCases)) {
            doc_.stepping.Clear();
            WaitDialog(run, 0, "E", kMsgStepTooManyCases, kMaxSteppingCases);
            return kStatusAlreadyReported;
        }
        // Kind and label together name the target. A temperature list and a TEMP entry both carry
        // the label "Temperature" and are refused as one target stepped twice; two writers of one
        // place would leave the value to the later one.
        for (const CBoundStep& earlier : doc_.stepping.steps)
            if (earlier.kind == step.kind && strcasecmp(earlier.label.c_str(), step.label.c_str()) == 0) {
                const std::string label = step.label;
                doc_.stepping.Clear();
                WaitDialog(run, 0, "E", kMsgStepTwice, label.c_str());
                return kStatusAlreadyReported;
            }
        doc_.stepping.steps.push_back(std::move(step));
    }
    if (doc_.analysisKind == kAnalysisStability)
        doc_.stepping.steps.insert(doc_.stepping.steps.begin(), LoopGainTestStep());
    // A harmonic distortion run steps its frequencies and, fastest, its input levels last.
    if (doc_.harmonic.active)
        AppendHarmonicSteps(doc_.harmonic, doc_.stepping.steps);
    if (doc_.intermod.active)
        AppendIntermodSteps(doc_.intermod, doc_.stepping.steps);
    // With nothing to step the plan stays inactive and the document's count stays at the 1 set
    // above, for a single plain run.
    if (doc_.stepping.steps.empty())
        return kStatusOk;

    doc_.stepping.simultaneous = doc_.steppingSimultaneous != 0;
    std::vector<int> counts;
    for (const CBoundStep& step : doc_.stepping.steps)
        counts.push_back(static_cast<int>(step.values.size()));
    // Simultaneous steps share one position, so their counts must agree: 3 values beside 4 would
    // leave the shorter list without a value for the last case.
    if (doc_.stepping.simultaneous &&
        std::any_of(counts.begin(), counts.end(), [&](int c) { return c != counts[0]; })) {
        // The text is gathered before the plan is cleared, because the labels and counts come from
        // the plan itself.
        std::string lines;
        for (const CBoundStep& step : doc_.stepping.steps)
            lines += "\n" + step.label + " steps=" + std::to_string(step.values.size());
        doc_.stepping.Clear();
        WaitDialog(run, 0, "E", kMsgStepCountsDiffer, lines.c_str());
        return kStatusAlreadyReported;
    }
    // Nested counts multiply and can pass the range of an int, so the number is compared with the
    // limit in the wider type and narrowed afterwards.
    const long long cases = StepCaseCount(counts, doc_.stepping.simultaneous);
    if (cases > kMaxSteppingCases) {
        doc_.stepping.Clear();
        WaitDialog(run, 0, "E", kMsgStepTooManyCases, kMaxSteppingCases);
        return kStatusAlreadyReported;
    }
    doc_.stepping.caseCount = static_cast<int>(cases);
    doc_.steppingCount = doc_.stepping.caseCount;
    for (CBoundStep& step : doc_.stepping.steps) {
        KeepNominal(doc_, *run, step);
        if (step.kind == StepTargetKind::kSymbol) {
            // The quantities are added in the order of the symbol steps. SetupCase pairs the two
            // by counting, so a symbol step without its quantity, or another order, would give the
            // values to the wrong symbols.
            CSteppedQuantity quantity;
            quantity.flags = kStepDefinedSymbol;
            quantity.enabled = 1;
            quantity.name = step.name;
            quantity.currentValue = step.values.front();
            doc_.stepping.symbols.quantities.push_back(quantity);
        }
    }
    return kStatusOk;
}

CStepGeneration::CStepGeneration(CThread& run, const CStepDescription* description)
    : run_(run), description_(run.stepDescription), running_(run.Context().analysisRunning)
{
    // The member initializers have already saved the previous description and running mark, so
    // they can be overwritten here. The object puts both back when it goes out of scope, on an
    // early return too.
    run.stepDescription = description;
    run.Context().analysisRunning = 1;
}

CStepGeneration::~CStepGeneration()
{
    run_.stepDescription = description_;
    EndRunning();
}

// May be called ahead of the destructor to end the running mark while the description stays in
// place. The destructor then writes the same saved mark once more.
void CStepGeneration::EndRunning()
{
    run_.Context().analysisRunning = running_;
}

int RegenerateCase(CG2DDoc& doc, CThread* run, const CStepDescription* description)
{
    CStepGeneration generation(*run, description);
    const int status = doc.ReRunGenerate(run, 0);
    // The running mark covers the generation alone, while the case's description stays until this
    // function returns, so the rebinding below still sees it.
    generation.EndRunning();
    if (status != kStatusOk)
        return status;
    // The sweep's targets are addresses inside the netlist, and that netlist has just been
    // replaced.
    if (run->AnalysisKindNow() == kAnalysisDc)
        if (const int bound = doc.dcSweepRun.RebindSweepTargets(run))
            return bound;
    if (run->AnalysisKindNow() == kAnalysisTransient) {
        // The run is prepared before the printed rows are compiled against it.
        if (const int prepared = PrepareTransientRun(*run))
            return prepared;
        if (const int compiled = RecompilePrintedRows(doc, *run))
            return compiled;
    }
    return kStatusOk;
}

// Makes the netlist once more with some symbols varied on top of the stepping case in force. The
// case's own symbols, instance values and model parameters go into the description first, so the
// new netlist differs from the case's by the varied symbols and nothing else.
int RegenerateWithVariedSymbols(CG2DDoc& doc, CThread& run, const std::vector<std::pair<std::string, double>>& symbols)
{
    CSteppingPlan& stepping = doc.stepping;
    const bool stepped = stepping.Active() && stepping.appliedCase >= 0;
    CStepDescription description;
    std::vector<int> positions;
    if (stepped) {
        // A copy: the varied values must not get into the plan's quantities, which SetupCase
        // compares with the next case's. The description lives in this function, and
        // RegenerateCase puts the run's earlier pointer back before it ends.
        description.quantities = stepping.symbols.quantities;
        positions = stepping.Positions(stepping.appliedCase);
        PublishGeneratedValues(run, stepping, positions, description);
    }
    for (const std::pair<std::string, double>& symbol : symbols) {
        const std::string& name = symbol.first;
        const auto at = std::find_if(description.quantities.begin(), description.quantities.end(),
                                     [&name](const CSteppedQuantity& quantity) {
                                         return (quantity.flags & kStepDefinedSymbol) &&
                                                strcasecmp(quantity.name.c_str(), name.c_str()) == 0;
                                     });
        // A symbol that is both stepped and varied takes the varied value in place of the stepped
        // one. Adding a second quantity would leave two values under one name.
        if (at != description.quantities.end()) {
            at->currentValue = symbol.second;
            continue;
        }
        CSteppedQuantity quantity;
        quantity.flags = kStepDefinedSymbol;
        quantity.enabled = 1;
        quantity.name = name;
        quantity.currentValue = symbol.second;
        description.quantities.push_back(std::move(quantity));
    }
    // The generation draws nothing of the case's numbers.
    const int state = run.random.seed;
    const int status = RegenerateCase(doc, &run, &description);
    run.random.seed = state;
    if (status != kStatusOk)
        return status;
    // Values that no netlist carries, such as those of stepped sources, are nominal again after a
    // generation and have to be written once more.
    return ReapplyCaseSteps(doc, run);
}

int ReapplyCaseSteps(CG2DDoc& doc, CThread& run)
{
    const CSteppingPlan& plan = doc.stepping;
    // Before a case has been applied there is nothing to put back, and that is a success.
    if (!plan.Active() || plan.appliedCase < 0)
        return kStatusOk;
    const std::vector<int> positions = plan.Positions(plan.appliedCase);
    for (size_t i = 0; i < plan.steps.size(); ++i) {
        const CBoundStep& step = plan.steps[i];
        // The run's temperature is no part of its netlist.
        if (step.kind == StepTargetKind::kTemperature)
            continue;
        if (const int status = ApplyStep(run, step, step.values[static_cast<size_t>(positions[i])], false))
            return status;
    }
    return kStatusOk;
}

bool SteppedSymbolValue(const CG2DDoc& doc, const std::string& name, double* value)
{
    const CSteppingPlan& stepping = doc.stepping;
    // The quantities hold their first values from the moment the plan is built. Until a case is
    // applied those values are not in force, so the answer is no.
    if (!stepping.Active() || stepping.appliedCase < 0)
        return false;
    for (const CSteppedQuantity& quantity : stepping.symbols.quantities)
        if ((quantity.flags & kStepDefinedSymbol) && strcasecmp(quantity.name.c_str(), name.c_str()) == 0) {
            *value = quantity.currentValue;
            return true;
        }
    return false;
}

int CG2DDoc::SetupCase(CThread* run, bool, bool)
{
    if (!run || !stepping.Active())
        return kStatusOk;
    // The counter starts at 1 and cases at 0: counter 1 is case 0. A counter outside the plan is
    // drawn to its nearest end, so with 6 cases both 6 and 9 give case 5.
    const int caseIndex = std::clamp(steppingCounter - 1, 0, stepping.caseCount - 1);
    const std::vector<int> positions = stepping.Positions(caseIndex);

    // Symbols, the instance values that decide the expansion and the model parameters whose change
    // does reach the devices only through a new netlist, made when the case's values differ from
    // those it was made with; the generation takes them from stepping.symbols.
    bool symbolsChanged = false;
    // Counts the symbol steps alone, in step with the order in which BuildStepValues added the
    // quantities.
    size_t symbol = 0;
    for (size_t i = 0; i < stepping.steps.size(); ++i) {
        const CBoundStep& step = stepping.steps[i];
        if (step.kind != StepTargetKind::kSymbol)
            continue;
        CSteppedQuantity& quantity = stepping.symbols.quantities[symbol++];
        const double value = step.values[static_cast<size_t>(positions[i])];
        // The first case must generate even when its value matches, because BuildStepValues has
        // already put that first value into the quantity. Comparing alone would find no change and
        // run the case on the netlist made with the symbol's own value.
        if (stepping.generatedCase < 0 || quantity.currentValue != value)
            symbolsChanged = true;
        quantity.currentValue = value;
    }
    bool regenerate = symbolsChanged;
    for (size_t i = 0; i < stepping.steps.size(); ++i) {
        const CBoundStep& step = stepping.steps[i];
        regenerate = regenerate || NeedsNewNetlist(step, step.values[static_cast<size_t>(positions[i])]);
    }
    if (regenerate) {
        PublishGeneratedValues(*run, stepping, positions, stepping.symbols);
        if (const int status = RegenerateCase(*this, run, &stepping.symbols))
            return status;
        // RegenerateCase has put the run's earlier description back on its way out. The plan's own
        // is set here to stay for the cases that follow, until EndStepping takes it away.
        run->stepDescription = &stepping.symbols;
        stepping.generatedCase = caseIndex;
        // The new netlist was made with the values of all steps, so all of them get a new
        // reference value and not just the one that caused it.
        for (size_t i = 0; i < stepping.steps.size(); ++i)
            stepping.steps[i].generatedValue = stepping.steps[i].values[static_cast<size_t>(positions[i])];
    }

    // Comes after the generation, which would otherwise replace the devices just written. All
    // steps are written in each case, also those whose value has not changed, because a new
    // netlist may have reset them.
    for (size_t i = 0; i < stepping.steps.size(); ++i) {
        const CBoundStep& step = stepping.steps[i];
        if (const int status = ApplyStep(*run, step, step.values[static_cast<size_t>(positions[i])], false))
            return status;
    }
    // From here on the case counts as applied: ReapplyCaseSteps and SteppedSymbolValue answer for
    // it, and EndStepping knows that there are nominal values to write back.
    stepping.appliedCase = caseIndex;
    steppedCase = caseIndex;
    if (harmonic.active) {
        // The first place takes the frequency and the second the input level, told apart by the
        // step's entry; a quantity that is not stepped stays 0.
        double values[2] = {0.0, 0.0};
        for (size_t i = 0; i < stepping.steps.size(); ++i) {
            const CBoundStep& step = stepping.steps[i];
            if (step.kind == StepTargetKind::kDistortionValue)
                values[step.entry == kHarmonicLevelQuantity ? 1 : 0] = step.values[static_cast<size_t>(positions[i])];
        }
        if (const int status = ApplyHarmonicCase(*this, *run, values[0], values[1]))
            return status;
    }
    if (intermod.active) {
        // There is one distortion quantity here, the input level, so the steps need not be told
        // apart.
        double level = 0.0;
        for (size_t i = 0; i < stepping.steps.size(); ++i)
            if (stepping.steps[i].kind == StepTargetKind::kDistortionValue)
                level = stepping.steps[i].values[static_cast<size_t>(positions[i])];
        if (const int status = ApplyIntermodCase(*this, *run, level))
            return status;
    }
    // The probe of a netlist made again is bound anew; its sources take the case's test.
    if (analysisKind == kAnalysisStability) {
        if (const int status = stabilityRun.FindLoopGainProbe(*run))
            return status;
        ApplyLoopGainTest(*run);
    }
    return kStatusOk;
}

// Returns the circuit to its state before the stepping. The Monte Carlo cases of all slots end
// first, then the nominal values go back into the main run, and the plan is emptied last because
// both the write-back and the description pointer still use it.
void CG2DCaseLoop::EndStepping()
{
    CThread* run = doc_.circuitDocument ? doc_.circuitDocument->GetThread() : nullptr;
    for (int slot = 0; doc_.circuitDocument && slot < doc_.circuitDocument->SlotCount(); ++slot)
        if (CThread* slotRun = doc_.circuitDocument->SlotThread(slot))
            EndMonteCarloCases(doc_, *slotRun);
    if (run && doc_.stepping.appliedCase >= 0)
        for (const CBoundStep& step : doc_.stepping.steps)
            if (step.nominalKept && step.kind != StepTargetKind::kTemperature)
                (void)ApplyStep(*run, step, step.nominal, true);
    // The description is a member of the plan that is about to be cleared, so the run must let go
    // of it. A description set by someone else is left in place.
    if (run && run->stepDescription == &doc_.stepping.symbols)
        run->stepDescription = nullptr;
    if (run && doc_.stepping.generatedCase >= 0)
        run->regenerationFlag = 1;   // the netlist holds stepped symbol values
    // The steps are moved out before the plan is cleared, so SteppedQuantities can still give
    // their labels and values when the run is over.
    doc_.shownSteps = std::move(doc_.stepping.steps);
    doc_.stepping.Clear();
    doc_.steppedCase = -1;
    doc_.steppingCount = 1;
}

const std::vector<CBoundStep>& SteppedQuantities(const CG2DDoc& doc)
{
    return doc.stepping.Active() ? doc.stepping.steps : doc.shownSteps;
}

CBranchContext CaseBranchContext(const CG2DDoc& doc, const CThread* run)
{
    CBranchContext context;
    context.steppingCase = doc.steppingCounter;
    context.monteCarloCase = doc.caseCounter;
    context.accumulatedRuns = doc.accumulatedRuns;
    // The branch of a case that stores into the document's values is closed without its run: the
    // circuit's main run holds the case.
    if (!run && doc.circuitDocument)
        run = doc.circuitDocument->GetThread();
    context.temperature = run ? run->temperature : doc.analysisTemperature;
    // An address in the third target means that the DC sweep has an outer variable; without one
    // the outer index and value keep their defaults.
    if (run && run->dcRun.target[2].address) {
        context.dcOuterIndex = run->dcRun.variable2Index;
        context.dcOuterValue = run->dcRun.value[2];
    }
    const CSteppingPlan& stepping = doc.stepping;
    // Without an applied case the context still carries the counters, the temperature and the DC
    // part, and its list of stepped values stays empty.
    if (!stepping.Active() || doc.steppedCase < 0 || doc.steppedCase >= stepping.caseCount)
        return context;
    const std::vector<int> positions = stepping.Positions(doc.steppedCase);
    for (size_t i = 0; i < stepping.steps.size(); ++i) {
        // The step of the temperature list has no entry row, so its position is kept apart as the
        // temperature index. A TEMP entry does have a row and joins the other stepped values under
        // that row's number.
        const CBoundStep& step = stepping.steps[i];
        const int position = positions[i];
        if (step.entry < 0 && step.kind == StepTargetKind::kTemperature)
            context.temperatureIndex = position;
        else if (step.entry >= 0)
            context.stepped.push_back({step.entry, step.values[static_cast<size_t>(position)], position});
    }
    return context;
}
