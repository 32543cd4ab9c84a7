#include "plots/monte_carlo_cases.h"

#include "engine/analysis_cases.h"
#include "expr/analysis_kinds.h"
#include "expr/expr_compile.h"
#include "expr/rpn_header.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/instance_params.h"
#include "models/kit_devices.h"
#include "models/model_text.h"
#include "models/model_types.h"
#include "models/passive_devices.h"
#include "models/spice_sources.h"
#include "netlist/analysis_limit_kinds.h"
#include "netlist/define_table.h"
#include "netlist/device_family.h"
#include "netlist/run_object.h"
#include "netlist/step_values.h"
#include "plots/g2d_doc.h"
#include "plots/text_macros.h"
#include "results/numeric_output.h"
#include "run/value_eval.h"
#include "support/cir_object.h"
#include "support/message_text.h"
#include "support/num_format.h"
#include "support/text_file.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <memory>
#include <span>
#include <numbers>
#include <strings.h>

namespace {

constexpr int kGaussPoints = 1001;             // x = 5, 5.01 ... 15
constexpr double kGaussStep = (15.0 - 5.0) * 0.001;
constexpr uint32_t kGaussRoom = 10000002;      // the table's room, in entries

std::string WithoutSeverity(const char* text)
{
    std::string shown = text ? text : "";
    StripMessagePrefix(shown.data(), nullptr);
    shown.resize(std::strlen(shown.c_str()));
    return shown;
}

// The seed text's value rounded half away from zero; 0 for an empty text. 15055 after the message.
int EvaluateSeed(CG2DDoc& doc, CThread& main, int32_t& seed)
{
    seed = 0;
    const std::string text = TrimmedCopy(doc.monteCarloSeed);
    if (text.empty())
        return kStatusOk;
    char* message = nullptr;
    const double value = EvalValueErr(text.c_str(), &message, &main, false);
    if (message) {
        const std::string error = WithoutSeverity(message);
        str_free(&message);
        ShowRunFailureText(main, error + "\nIn Monte Carlo Options Seed");
        doc.offerMonteCarloOptions = true;
        return kStatusAlreadyReported;
    }
    if (!std::isfinite(value) || std::fabs(value) > INT32_MAX) {
        ShowRunFailureText(main, "The seed '" + text + "' lies outside the range of seeds.\nIn Monte Carlo Options Seed");
        doc.offerMonteCarloOptions = true;
        return kStatusAlreadyReported;
    }
    seed = static_cast<int32_t>(std::lround(value));
    return kStatusOk;
}

// A condition that cannot be evaluated, with the reason its code gives (when it has one).
void ShowConditionFailure(CThread& run, const std::string& condition, const CRPNHeader& code)
{
    const std::string reason = code.errorText && *code.errorText ? WithoutSeverity(code.errorText) : "";
    ShowRunFailureText(run, "The Monte Carlo condition '" + condition + "' cannot be evaluated" +
                                (reason.empty() ? "." : ": " + reason) + "\nIn Monte Carlo Options Report When");
}

// The condition compiled for the run as the expressions of a point are (performance functions,
// which measure whole curves, are refused there: "This function is not available yet."). 0, or
// 15055 after the message.
int CompileReportWhen(CG2DDoc& doc, CThread& run, const std::string& text, CRPNHeader& code)
{
    std::string substituted = text;
    if (const int failed = run.SubstituteDefines(text.c_str(), 0x12, substituted)) {
        WaitDialog(&run, 0, "E", failed);
        return kStatusAlreadyReported;
    }
    const int kind = run.AnalysisKindNow();
    const uint32_t analysisBit = kind >= 0 && kind < 31 ? (1u << kind) : kModeNoAnalysis;
    int status;
    {
        CExpr expr(&run);
        expr.SetExpression(0, run.circuitDocument, substituted.c_str(), &code, analysisBit | 0x40, 0x840);
        expr.document = &doc;
        expr.complexMode = IsAcTypeKind(kind) ? 1 : 0;
        status = expr.setuprpn();
    }
    if (code.errorText && *code.errorText)
        status = kStatusAlreadyReported;
    if (status == kStatusOk)
        return kStatusOk;
    ShowConditionFailure(run, text, code);
    doc.offerMonteCarloOptions = true;
    return status == kStatusOutOfMemory ? status : kStatusAlreadyReported;
}

std::string UpperCopy(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The LOT draws of the run's toleranced symbols about their nominal values (name, varied value).
void DrawSymbolDeviations(CG2DDoc& doc, CThread& run, std::vector<std::pair<std::string, double>>& varied)
{
    for (const CDefineTable& table : run.defineTables)
        for (const auto& level : table.levels)
            for (const CDefineEntry& entry : level.Get()) {
                if (!entry.hasTolerance || entry.tolerance.lot == 0.0)
                    continue;
                const auto at = doc.monteCarlo.symbolNominals.try_emplace(
                    UpperCopy(entry.name), CMonteCarloCases::CSymbolNominal{entry.numericValue, entry.tolerance});
                const CMonteCarloCases::CSymbolNominal& nominal = at.first->second;
                const CTolerance& tolerance = nominal.tolerance;
                // A stepped symbol varies about the present stepping case's value.
                double centre = nominal.value;
                (void)SteppedSymbolValue(doc, entry.name, &centre);
                varied.emplace_back(entry.name, DrawDeviation(doc, run, centre, tolerance.lot,
                                                              tolerance.lotDistribution, tolerance.lotNumber, false));
            }
}

bool IsPassiveModelType(int type)
{
    return type == kModelResistor || type == kModelCapacitor || type == kModelInductor;
}

bool HasDeviceTolerance(const CModel& model)
{
    return std::any_of(model.tolerances.begin(), model.tolerances.end(),
                       [](const CModel::CParamTolerance& entry) { return entry.tolerance.dev != -1.0; });
}

// A model with DEV tolerances (other than a resistor, capacitor or inductor model, whose parts
// take the model's R, C or L as a factor of their own) that several parts use: every part beyond
// the first gets a copy of its own, so that each draws its own device deviation. The copies follow
// the models in their type's list, which the cases walk in order. Models copied before are not
// copied again. 0, or 15002 when memory runs out.
int MakePartModelCopies(CThread& run)
{
    for (std::vector<std::unique_ptr<CModel>>& list : run.modelLists) {
        const size_t count = list.size();
        for (size_t index = 0; index < count; ++index) {
            CModel* model = list[index].get();
            if (model->parent || IsPassiveModelType(model->modelType) || !HasDeviceTolerance(*model))
                continue;
            bool first = true;
            for (int family = 0; family < kDeviceFamilyCount; ++family)
                for (CDeviceInstance* device = run.deviceFamilies[family].head; device; device = device->next) {
                    if (device->model != model)
                        continue;
                    if (first) {
                        first = false;
                        continue;
                    }
                    std::unique_ptr<CModel> copy;
                    try {
                        copy = std::make_unique<CModel>(*model);
                        copy->caseValues.clear();
                        copy->parent = model;
                        device->model = copy.get();
                        list.push_back(std::move(copy));
                    } catch (const std::bad_alloc&) {
                        if (copy && device->model == copy.get())
                            device->model = model;
                        return kStatusOutOfMemory;
                    }
                }
        }
    }
    return kStatusOk;
}

// Each part's copy takes its model's present values (nominal or stepped) before the case draws.
void SyncPartModelCopies(CThread& run)
{
    for (const std::vector<std::unique_ptr<CModel>>& list : run.modelLists)
        for (const std::unique_ptr<CModel>& model : list)
            if (model->parent)
                model->values = model->parent->values;
}

// The parts back on their models and the copies gone.
void RemovePartModelCopies(CThread& run)
{
    for (int family = 0; family < kDeviceFamilyCount; ++family)
        for (CDeviceInstance* device = run.deviceFamilies[family].head; device; device = device->next)
            if (device->model && device->model->parent)
                device->model = device->model->parent;
    for (std::vector<std::unique_ptr<CModel>>& list : run.modelLists)
        std::erase_if(list, [](const std::unique_ptr<CModel>& model) { return model->parent != nullptr; });
}

// The first model tolerance of the run that the cases cannot vary: the parameters of resistor,
// capacitor and inductor models other than their R, C or L, the parameters of models the compact
// model kit computes, text parameters, LEVEL parameters, parameters that take no tolerance,
// and parameters whose change needs a new netlist (a series resistance that would come or go). Its
// message is shown; 0 when there is none.
int RefuseUnvariedModelTolerance(CThread& run)
{
    for (size_t type = 0; type < run.modelLists.size(); ++type)
        for (const std::unique_ptr<CModel>& model : run.modelLists[type])
            for (const CModel::CParamTolerance& entry : model->tolerances) {
                const int modelType = model->modelType;
                if (IsPassiveModelType(modelType) && entry.index == 0)
                    continue;
                const std::span<ModelParamRecord> records = ModelParams(modelType);
                const std::string name =
                    model->name + "(" + (entry.index < records.size() ? records[entry.index].name : "?") + ")";
                const CTolerance& tolerance = entry.tolerance;
                const double nominal = entry.index < model->values.size() ? model->values[entry.index] : 0.0;
                const double moved = nominal + (tolerance.lot != 0.0 ? tolerance.lot : tolerance.dev);
                const bool varies = !IsPassiveModelType(modelType) && !IsKitModelType(modelType) &&
                                    entry.index < records.size() && records[entry.index].kind != kParamText &&
                                    !(records[entry.index].flags & (kParamLevel | kParamNoTolerance)) &&
                                    entry.index < model->values.size() &&
                                    !ParamChangeNeedsRegen(modelType, static_cast<int>(entry.index), false, nominal, moved);
                if (!varies) {
                    WaitDialog(&run, 0, "E", kMsgMonteCarloModelNotVaried, name.c_str());
                    return kStatusAlreadyReported;
                }
            }
    return kStatusOk;
}

// The LOT and then the DEV deviations of the parameters of the models other than resistor,
// capacitor and inductor models, model type by model type: first every model's LOT draws, then
// every model's DEV draws on top. A drawn value that the parameter's check refuses leaves the
// value as it was.
void DrawModelDeviations(CG2DDoc& doc, CThread& run)
{
    for (size_t type = 0; type < run.modelLists.size(); ++type)
        for (int pass = 0; pass < 2; ++pass)
            for (const std::unique_ptr<CModel>& model : run.modelLists[type]) {
                if (IsPassiveModelType(model->modelType))
                    continue;
                const CModel* parent = model->parent;
                if (parent && pass == 1)
                    continue;
                for (const CModel::CParamTolerance& entry : model->tolerances) {
                    if (entry.index >= model->values.size())
                        continue;
                    const CTolerance& tolerance = entry.tolerance;
                    double& value = model->values[entry.index];
                    const double prior = value;
                    double varied = prior;
                    if (parent) {
                        // A part's copy: the model's lot deviation, drawn before in this pass,
                        // and a device deviation of its own on top.
                        varied = entry.index < parent->values.size() ? parent->values[entry.index] : prior;
                        if (tolerance.dev != -1.0)
                            varied = DrawDeviation(doc, run, varied, tolerance.dev, tolerance.devDistribution,
                                                   tolerance.devNumber, true);
                        if (varied == prior)
                            continue;
                    } else if (pass == 0 && tolerance.lot != 0.0)
                        varied = DrawDeviation(doc, run, prior, tolerance.lot, tolerance.lotDistribution,
                                               tolerance.lotNumber, false);
                    else if (pass == 1 && tolerance.dev != -1.0)
                        varied = DrawDeviation(doc, run, prior, tolerance.dev, tolerance.devDistribution,
                                               tolerance.devNumber, true);
                    else
                        continue;
                    if (CheckModelParameter(nullptr, nullptr, static_cast<int>(entry.index), model->modelType, varied,
                                            nullptr, -1) != kStatusOk)
                        continue;
                    value = varied;
                    model->caseValues.push_back({entry.index, prior, varied});
                }
            }
}

// Calls op(source, tolerance, value) for every toleranced value of the run's sources that the
// source's value text uses (the DC value, the AC magnitude and phase, the function's parameters; a
// parameter beyond the function's count is none), source by source in the order their value texts
// give the tolerances: the run's list of toleranced source values, which the cases vary and the
// "Report When" blocks list.
template <typename Op>
void ForEachTolerancedSourceValue(CThread& run, Op op)
{
    for (CDeviceInstance* item = run.deviceFamilies.spiceSource.head; item; item = item->next) {
        auto& source = static_cast<CSpiceSource&>(*item);
        for (const CSourceValue::CValueTolerance& entry : source.waveform.tolerances) {
            double* slot = SourceValueSlot(source.waveform, entry.index);
            if (!slot || (entry.index < kSourceParamCount && entry.index >= source.waveform.paramCount))
                continue;
            if (entry.tolerance.lot != 0.0 || entry.tolerance.dev != -1.0)
                op(source, entry, *slot);
        }
    }
}

// The LOT and then the DEV deviations of the toleranced values of the independent sources, each
// about its present value (its nominal or its stepped value).
void DrawSourceDeviations(CG2DDoc& doc, CThread& run)
{
    ForEachTolerancedSourceValue(run, [&](CSpiceSource& source, const CSourceValue::CValueTolerance& entry,
                                          double& slot) {
        const CTolerance& tolerance = entry.tolerance;
        const double prior = slot;
        double varied = prior;
        if (tolerance.lot != 0.0)
            varied = DrawDeviation(doc, run, varied, tolerance.lot, tolerance.lotDistribution, tolerance.lotNumber, false);
        if (tolerance.dev != -1.0)
            varied = DrawDeviation(doc, run, varied, tolerance.dev, tolerance.devDistribution, tolerance.devNumber, true);
        if (varied == prior)
            return;
        slot = varied;
        if (entry.index == kSourceValueDc)
            source.dcWorking = varied;
        source.caseValues.push_back({entry.index, prior, varied});
    });
}

// The varied source values back at their values from before the case, the last varied first.
void RestoreNominalSources(CThread& run)
{
    for (CDeviceInstance* item = run.deviceFamilies.spiceSource.head; item; item = item->next) {
        auto& source = static_cast<CSpiceSource&>(*item);
        for (auto entry = source.caseValues.rbegin(); entry != source.caseValues.rend(); ++entry) {
            double* slot = SourceValueSlot(source.waveform, entry->index);
            if (!slot || *slot != entry->varied)
                continue;
            *slot = entry->prior;
            if (entry->index == kSourceValueDc && source.dcWorking == entry->varied)
                source.dcWorking = entry->prior;
        }
        source.caseValues.clear();
    }
}

// The varied model parameters back at their values from before the case, the last varied first.
void RestoreNominalModels(CThread& run)
{
    for (std::vector<std::unique_ptr<CModel>>& list : run.modelLists)
        for (const std::unique_ptr<CModel>& model : list) {
            for (auto entry = model->caseValues.rbegin(); entry != model->caseValues.rend(); ++entry)
                if (entry->index < model->values.size() && model->values[entry->index] == entry->varied)
                    model->values[entry->index] = entry->prior;
            model->caseValues.clear();
        }
}

} // namespace

double CGaussTable::Entry(uint32_t index) const
{
    const auto at = std::lower_bound(cumulative.begin(), cumulative.end(), index);
    const auto j = static_cast<double>(std::min<std::ptrdiff_t>(at - cumulative.begin(), kGaussPoints - 1));
    return 5.0 + j * kGaussStep;
}

int BuildGaussTable(CGaussTable& table)
{
    table.cumulative.assign(kGaussPoints, 0);
    uint32_t count = 0;
    for (int j = 0; j < kGaussPoints; ++j) {
        const double u = 5.0 + j * kGaussStep - 10.0;
        const double density = std::exp(-u * u / 2.0) / std::sqrt(2.0 * std::numbers::pi);
        const auto copies = static_cast<uint32_t>(100000.0 * density + 0.5);
        if (count + copies > kGaussRoom) {
            table.cumulative.clear();
            return kMsgMonteCarloPopulation;
        }
        count += copies;
        table.cumulative[static_cast<size_t>(j)] = count;
    }
    return kStatusOk;
}

int SetupMonteCarlo(CG2DDoc& doc, CThread& main)
{
    doc.monteCarloCount = 1;
    doc.monteCarloEnabled = false;
    doc.monteCarlo.reportedCases.clear();
    if (!(doc.optionBits & kOptionMonteCarlo) || doc.optimizerRun)
        return kStatusOk;
    const long runs = std::strtol(TrimmedCopy(doc.monteCarloRuns).c_str(), nullptr, 10);
    if (runs > kMaxMonteCarloRuns) {
        doc.monteCarloRuns = std::to_string(kMaxMonteCarloRuns);
        WaitDialog(&main, 0, "E", kMsgMonteCarloRunsLimited, doc.monteCarloRuns.c_str());
        doc.monteCarloCount = kMaxMonteCarloRuns;
    } else if (runs < 1) {
        doc.monteCarloRuns = "1";
    } else {
        doc.monteCarloCount = static_cast<int32_t>(runs);
    }
    doc.monteCarlo.symbolNominals.clear();
    if (doc.monteCarloCount > 1)
        if (const int status = RefuseUnvariedModelTolerance(main))
            return status;
    return EvaluateSeed(doc, main, doc.monteCarlo.seed);
}

int StartMonteCarloCases(CG2DDoc& doc, CThread* main)
{
    doc.caseCounter = 1;
    doc.monteCarlo.drawnCase = -1;
    doc.monteCarlo.reportedCase = -1;
    doc.monteCarloEnabled = doc.monteCarloCount > 1 && (doc.optionBits & kOptionMonteCarlo);
    if (!doc.monteCarloEnabled)
        return kStatusOk;
    if (doc.monteCarlo.gauss.Count() == 0)
        if (const int status = BuildGaussTable(doc.monteCarlo.gauss))
            return status;
    const std::string condition = TrimmedCopy(doc.monteCarloReportWhen);
    if (condition.empty() || !main)
        return kStatusOk;
    CRPNHeader code;
    return CompileReportWhen(doc, *main, condition, code);
}

double DrawDeviation(CG2DDoc& doc, CThread& run, double nominal, double tolerance, uint8_t distribution,
                     int8_t number, bool deviceSet)
{
    const CMonteCarloCases& cases = doc.monteCarlo;
    const bool fresh = number < 0 || number >= kToleranceDraws;
    double f = fresh ? run.Random() : (deviceSet ? cases.deviceDraws : cases.lotDraws)[static_cast<size_t>(number)];
    const uint8_t d = distribution == kDistributionDefault ? static_cast<uint8_t>(doc.optionBits & 3) : distribution;
    switch (d) {
    case kDistributionGauss: {
        const uint32_t count = cases.gauss.Count();
        if (count == 0)
            return nominal;
        // "Eliminate Outliers": a value outside nominal +- tolerance is drawn again (a numbered
        // draw, which cannot be drawn again, gives the nominal value). The band is taken as
        // nominal +- |tolerance| so that a zero nominal value has one too.
        for (int tries = 0;; ++tries) {
            const uint32_t index = std::max<uint32_t>(static_cast<uint32_t>((count - 1) * f) + 1, 1);
            const double x = cases.gauss.Entry(index);
            const double value = (x / 0.01 - 10.0 / 0.01) * 0.01 * (tolerance / run.options.sd) + nominal;
            if (!doc.monteCarloEliminateOutliers || std::fabs(value - nominal) <= std::fabs(tolerance))
                return value;
            if (!fresh || tries >= 1000)
                return nominal;
            f = run.Random();
        }
    }
    case kDistributionUniform:
        return nominal + (2.0 * f - 1.0) * tolerance;
    case kDistributionWorstCase:
        return f <= 0.5 ? nominal + tolerance : nominal - tolerance;
    default:
        return nominal;
    }
}

namespace {

// The worst case's value and spread of a part (its Monte Carlo method's centre and absolute
// tolerance); none when the part has no spread.
std::optional<std::pair<double, double>> SpreadOf(const CG2DDoc& doc, const std::string& name)
{
    for (const auto& [part, spread] : doc.worstCaseSpreads) {
        if (spread == 0.0 || strcasecmp(part.c_str(), name.c_str()) != 0)
            continue;
        for (const auto& [valuePart, value] : doc.worstCaseValues)
            if (strcasecmp(valuePart.c_str(), name.c_str()) == 0)
                return std::make_pair(value, spread);
    }
    return std::nullopt;
}

int DrawMonteCarloCase(CG2DDoc& doc, CThread& run)
{
    const int first = doc.monteCarloFromSecondCase ? 2 : 1;
    const int caseNumber = doc.monteCarloEnabled ? doc.caseCounter : 0;
    // Every case writes a report file of its own: the last case's is complete.
    if (run.monteCarloCase != caseNumber)
        CloseNumericOutput(run, nullptr);
    run.monteCarloCase = caseNumber;
    if (!doc.monteCarloEnabled || doc.caseCounter < first)
        return kStatusOk;
    CMonteCarloCases& cases = doc.monteCarlo;
    const int kept = run.random.seed;
    // Every run of one case (a DC sweep runs one per value of its second variable) draws the same
    // values: the case's seed is kept, and the running seed moves on only with the first.
    const bool again = cases.drawnCase == doc.caseCounter && cases.drawnStep == doc.steppingCounter;
    int used = 0;
    run.random.SeedRandom(again ? cases.drawnSeed : cases.seed, &used);
    if (doc.caseCounter == first && !again)
        cases.lastSeed = used;
    if (cases.seed == 0)
        cases.seed = cases.lastSeed;
    cases.drawnCase = doc.caseCounter;
    cases.drawnStep = doc.steppingCounter;
    cases.drawnSeed = used;
    for (int i = 0; i < kToleranceDraws; ++i) {
        cases.lotDraws[static_cast<size_t>(i)] = run.Random();
        cases.deviceDraws[static_cast<size_t>(i)] = run.Random();
    }
    // Symbols first: their values reach the parts through a new netlist, on which the parts and
    // models are drawn.
    std::vector<std::pair<std::string, double>> symbols;
    DrawSymbolDeviations(doc, run, symbols);
    if (!symbols.empty() || cases.variedSymbols.count(&run)) {
        if (const int status = RegenerateWithVariedSymbols(doc, run, symbols)) {
            (void)run.random.SetSeed(kept);
            return status;
        }
        cases.variedSymbols[&run] = symbols;
    }
    if (const int status = MakePartModelCopies(run)) {
        (void)run.random.SetSeed(kept);
        return status;
    }
    SyncPartModelCopies(run);
    DrawSourceDeviations(doc, run);
    // A model's LOT deviation is one per case for all its parts; its DEV deviation each part's own.
    std::map<const CModel*, double> modelLots;
    ForEachTolerancedPassive(run, [&](CPassiveDevice& device) {
        // The worst case's Monte Carlo method draws the part about its value with its spread, in
        // place of the part's own tolerances.
        if (const auto spread = SpreadOf(doc, device.Name())) {
            const double drawn =
                DrawDeviation(doc, run, spread->first, spread->second, kDistributionDefault, -1, false);
            device.EditExtras().caseDeviation = drawn - device.nominal;
            return;
        }
        const CTolerance& tolerance = device.Extras().tolerance;
        double varied = device.nominal;
        if (tolerance.lot != 0.0)
            varied = DrawDeviation(doc, run, varied, tolerance.lot, tolerance.lotDistribution, tolerance.lotNumber, false);
        if (tolerance.dev != -1.0)
            varied = DrawDeviation(doc, run, varied, tolerance.dev, tolerance.devDistribution, tolerance.devNumber, true);
        const CModel::CParamTolerance* own = device.model && !device.modelGivesValue && device.Multiplier() != 0.0
                                                 ? device.model->ParamTolerance(0)
                                                 : nullptr;
        if (own) {
            const CTolerance& model = own->tolerance;
            auto [lot, fresh] = modelLots.try_emplace(device.model, device.Multiplier());
            if (fresh && model.lot != 0.0)
                lot->second = DrawDeviation(doc, run, device.Multiplier(), model.lot, model.lotDistribution, model.lotNumber, false);
            double multiplier = lot->second;
            if (model.dev != -1.0)
                multiplier = DrawDeviation(doc, run, multiplier, model.dev, model.devDistribution, model.devNumber, true);
            varied *= multiplier / device.Multiplier();
        }
        device.EditExtras().caseDeviation = varied - device.nominal;
    });
    DrawModelDeviations(doc, run);
    const int after = run.random.SetSeed(kept);
    if (cases.seed > 0 && !again)
        cases.seed = after == INT_MIN ? INT_MAX : std::abs(after);
    return kStatusOk;
}

} // namespace

int ApplyMonteCarloCase(CG2DDoc& doc, CThread& run)
{
    if (doc.monteCarlo.showCase && doc.monteCarloEnabled) {
        char text[64];
        std::snprintf(text, sizeof text, "Case %d of %s", static_cast<int>(doc.caseCounter),
                      TrimmedCopy(doc.monteCarloRuns).c_str());
        doc.monteCarlo.showCase(text);
    }
    RestoreNominalValues(run);
    if (const int status = DrawMonteCarloCase(doc, run))
        return status;
    if (doc.worstCaseValues.empty())
        return kStatusOk;
    // A part the case drew about its worst-case value keeps its draw.
    const bool drawn = doc.monteCarloEnabled && doc.caseCounter >= (doc.monteCarloFromSecondCase ? 2 : 1);
    ForEachTolerancedPassive(run, [&doc, drawn](CPassiveDevice& device) {
        const std::string name = device.Name();
        for (const auto& [part, value] : doc.worstCaseValues)
            if (strcasecmp(part.c_str(), name.c_str()) == 0 && !(drawn && SpreadOf(doc, name)))
                device.EditExtras().caseDeviation = value - device.nominal;
    });
    return kStatusOk;
}

void EndMonteCarloCases(CG2DDoc& doc, CThread& run)
{
    RestoreNominalValues(run);
    RemovePartModelCopies(run);
    if (doc.monteCarlo.variedSymbols.erase(&run) > 0)
        run.regenerationFlag = 1;
}

int ReportMonteCarloCase(CG2DDoc& doc, CThread& run)
{
    const std::string condition = TrimmedCopy(doc.monteCarloReportWhen);
    if (!doc.monteCarloEnabled || run.monteCarloCase < 1 || condition.empty() || doc.optimizerRun ||
        doc.optimizerMode)
        return kStatusOk;
    CRPNHeader code;
    if (const int status = CompileReportWhen(doc, run, condition, code))
        return status;
    CComplex result;
    if (code.gettotal(&run.mathErrorContext, &result, nullptr) != kStatusOk) {
        ShowConditionFailure(run, condition, code);
        return kStatusAlreadyReported;
    }
    if (result.re == 0.0 && result.im == 0.0)
        return kStatusOk;
    const std::pair<int32_t, int32_t> reported(doc.steppingCounter, doc.caseCounter);
    std::vector<std::pair<int32_t, int32_t>>& noted = doc.monteCarlo.reportedCases;
    if (std::find(noted.begin(), noted.end(), reported) == noted.end())
        noted.push_back(reported);
    CNumFormat format;
    format.Set(doc.numericOutput.otherValuesFormat.c_str());
    std::string body;
    // The toleranced source values: the source's name and the value, one line per toleranced
    // value in the order of its value text (a draw that left a value as it was lists it too), so
    // that the k-th line of a source is the k-th toleranced value of its text.
    ForEachTolerancedSourceValue(run, [&](CSpiceSource& source, const CSourceValue::CValueTolerance&, double& value) {
        char number[64] = "";
        format.Format(number, sizeof number, value, 0, 0);
        body += "component for:" + source.name + "=" + TrimmedCopy(number) + "\n";
    });
    ForEachTolerancedPassive(run, [&](CPassiveDevice& device) {
        const double deviation = device.Extras().caseDeviation;
        if (deviation == 0.0)
            return;
        char number[64] = "";
        format.Format(number, sizeof number, device.nominal + deviation, 0, 0);
        body += "component for:" + device.Name() + "=" + TrimmedCopy(number) + "\n";
    });
    // A varied model: the parts that use it, then its statement with the case's values.
    for (const std::vector<std::unique_ptr<CModel>>& list : run.modelLists)
        for (const std::unique_ptr<CModel>& model : list) {
            if (model->caseValues.empty())
                continue;
            std::string parts;
            for (int family = 0; family < kDeviceFamilyCount; ++family)
                for (CDeviceInstance* device = run.deviceFamilies[family].head; device; device = device->next)
                    if (device->model == model.get() && device->component)
                        parts += " " + device->component->GetAttrValue(CirAttr(kAttrPart));
            body += "model for:" + parts + "\n" + WriteModelParameters(*model) + "\n";
        }
    if (const auto symbols = doc.monteCarlo.variedSymbols.find(&run); symbols != doc.monteCarlo.variedSymbols.end())
        for (const auto& [name, value] : symbols->second) {
            char number[64] = "";
            format.Format(number, sizeof number, value, 0, 0);
            body += ".DEFINE " + name + " " + TrimmedCopy(number) + "\n";
        }
    if (body.empty() || !doc.numericOutput.includeNumericOutput)
        return kStatusOk;
    const int kind = run.AnalysisKindNow();
    if (kind == kAnalysisDc) {
        CMonteCarloCases& cases = doc.monteCarlo;
        if (cases.reportedCase == doc.caseCounter && cases.reportedStep == doc.steppingCounter)
            return kStatusOk;
        cases.reportedCase = doc.caseCounter;
        cases.reportedStep = doc.steppingCounter;
    }
    if (!run.reportStream)
        doc.OpenNumericOutput(&run, false);
    CTextFile* stream = run.reportStream;
    if (!stream)
        return kStatusOk;
    const bool headerDone = run.reportCaseIndex >= 0 &&
                            static_cast<size_t>(run.reportCaseIndex) < doc.branchHeaderWritten.size() &&
                            doc.branchHeaderWritten[static_cast<size_t>(run.reportCaseIndex)];
    if (!headerDone) {
        const char* title = kind == kAnalysisStability ? "Stability Analysis"
                            : kind == kAnalysisDc      ? "DC Analysis"
                            : IsAcTypeKind(kind)       ? "AC Analysis"
                                                       : "Transient Analysis";
        stream->Write(FormatBranchHeaderBox(BranchHeaderText(doc, &run, title, -1), run.reportLineWidth).c_str());
    }
    stream->Printf("%s %s:\n", condition.c_str(), "occurred for the following parameters");
    stream->Write(body.c_str());
    stream->Write("\n");
    return kStatusOk;
}

void ForEachTolerancedPassive(CThread& run, const std::function<void(CPassiveDevice&)>& op)
{
    CDeviceHeader* const families[] = {&run.deviceFamilies.resistor, &run.deviceFamilies.inductor,
                                       &run.deviceFamilies.capacitor};
    for (CDeviceHeader* family : families)
        for (CDeviceInstance* item = family->head; item; item = item->next) {
            auto& device = static_cast<CPassiveDevice&>(*item);
            if (device.Extras().toleranced)
                op(device);
        }
}

void RestoreNominalValues(CThread& run)
{
    ForEachTolerancedPassive(run, [](CPassiveDevice& device) { device.EditExtras().caseDeviation = 0.0; });
    RestoreNominalSources(run);
    RestoreNominalModels(run);
}
