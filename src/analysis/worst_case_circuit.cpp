#include "analysis/worst_case_circuit.h"

#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "expr/analysis_kinds.h"
#include "expr/expr_compile.h"
#include "expr/rpn_header.h"
#include "models/passive_devices.h"
#include "netlist/run_object.h"
#include "plots/dynamic_mode.h"
#include "plots/g2d_doc.h"
#include "plots/monte_carlo_cases.h"
#include "run/value_eval.h"
#include "support/message_text.h"
#include "support/owned_string.h"
#include "support/fp_guard.h"
#include "support/status_codes.h"
#include "support/text_copy.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <strings.h>

namespace {

// "LOT=1%", "DEV/2/GAUSS=5%": the first of the value's LOT and DEV tolerances, in percent of it.
std::string ToleranceText(const CTolerance& tolerance, double nominal, double& absolute)
{
    const bool lot = tolerance.lot != 0.0;
    absolute = lot ? tolerance.lot : tolerance.dev;
    std::string text = lot ? "LOT" : "DEV";
    const int number = lot ? tolerance.lotNumber : tolerance.devNumber;
    if (number >= 0)
        text += "/" + std::to_string(number);
    static const char* const kDistributions[] = {"", "/GAUSS", "/UNIFORM", "/WCASE"};
    const uint8_t distribution = lot ? tolerance.lotDistribution : tolerance.devDistribution;
    if (distribution < 4)
        text += kDistributions[distribution];
    char value[40];
    std::snprintf(value, sizeof value, "=%.6g%%", nominal == 0.0 ? 0.0 : absolute / std::fabs(nominal) * 100.0);
    return text + value;
}

} // namespace

CWCOperatingPointCircuit::~CWCOperatingPointCircuit()
{
    if (session_) {
        if (CG2DDoc* analysis = session_->Analysis())
            analysis->worstCaseValues.clear();
        session_->Close();
    }
    if (modeStarted_)
        StopDynamicMode();
}

int CWCOperatingPointCircuit::Begin()
{
    StartDynamicMode(kCommandDynamicDc);
    modeStarted_ = true;
    session_ = std::make_unique<CAnalysisSession>(circuit_);
    if (const int status = session_->Start(DynamicRunKind()))
        return status;
    CRunContext& context = session_->Analysis()->runContext;
    context.unattended = 1;
    context.quiet = 1;
    return Run({});
}

std::vector<CWCQuantity> CWCOperatingPointCircuit::Quantities()
{
    std::vector<CWCQuantity> quantities;
    names_.clear();
    CThread* run = circuit_.GetThread();
    if (!run)
        return quantities;
    ForEachTolerancedPassive(*run, [&](CPassiveDevice& device) {
        const CTolerance& tolerance = device.Extras().tolerance;
        if (tolerance.lot == 0.0 && tolerance.dev == -1.0)
            return;
        CWCQuantity quantity;
        quantity.part = device.Name();
        quantity.nominal = device.nominal;
        quantity.toleranceText = ToleranceText(tolerance, device.nominal, quantity.tolerance);
        names_.push_back(quantity.part);
        quantities.push_back(std::move(quantity));
    });
    return quantities;
}

int CWCOperatingPointCircuit::Run(const std::vector<std::pair<size_t, double>>& values)
{
    CG2DDoc* analysis = session_ ? session_->Analysis() : nullptr;
    if (!analysis)
        return kStatusAlreadyReported;
    analysis->worstCaseValues.clear();
    for (const auto& [index, value] : values)
        if (index < names_.size())
            analysis->worstCaseValues.emplace_back(names_[index], value);
    return RunDynamicStep(*analysis);
}

int CWCOperatingPointCircuit::Evaluate(const std::string& expression, double& value, std::string& error)
{
    value = 0.0;
    CThread* run = circuit_.GetThread();
    CG2DDoc* analysis = session_ ? session_->Analysis() : nullptr;
    if (!run || !analysis) {
        error = "the circuit has no run";
        return kStatusAlreadyReported;
    }
    // Compiled as the expressions of the transient's plots are (the route of the operating point),
    // and evaluated at the solution the last run left.
    std::string substituted = expression;
    if (const int failed = run->SubstituteDefines(expression.c_str(), 0x12, substituted)) {
        char* text = LoadStringDup(failed);
        error = text ? text : "";
        str_free(&text);
        return failed;
    }
    CRPNHeader code;
    int status;
    {
        CExpr compile(run);
        compile.SetExpression(0, run->circuitDocument, substituted.c_str(), &code, (1u << kAnalysisTransient) | 0x40,
                              0x840);
        compile.document = analysis;
        compile.errorSink = 1;
        status = compile.setuprpn();
    }
    CComplex result;
    if (status == kStatusOk && !(code.errorText && *code.errorText))
        status = code.gettotal(GetCurrentMathErrorContext(), &result, nullptr);
    if (code.errorText && *code.errorText) {
        error = code.errorText;
        return status != kStatusOk ? status : kStatusAlreadyReported;
    }
    if (status != kStatusOk) {
        char* text = LoadStringDup(status);
        error = text ? text : "";
        str_free(&text);
        return status;
    }
    value = result.re;
    return kStatusOk;
}

double CWCOperatingPointCircuit::Temperature() const
{
    const CThread* run = circuit_.GetThread();
    return run ? run->temperature : 25.0;
}

void ReadWorstCaseSettings(const CCTDoc& circuit, CWCToleranceList& options, CWCToleranceSet& sets)
{
    const uint32_t version = circuit.circuitFile.version;
    for (const CKeptSection& section : circuit.circuitFile.keptSections) {
        if (strcasecmp(section.name.c_str(), "WorstCase") == 0)
            // The analyses' own set-ups need their windows' runs: only the operating point's is read.
            ReadWorstCaseSection(section.lines, version, [&options](const std::string& analysis) {
                return strcasecmp(analysis.c_str(), "DC OP") == 0 ? &options : nullptr;
            });
        else if (strcasecmp(section.name.c_str(), "WCTolerance") == 0 && version >= 0xB0000)
            ReadToleranceSection(section.lines, sets);
    }
}

std::string WorstCaseReportPath(const std::string& circuitPath)
{
    std::filesystem::path path(circuitPath);
    const std::string extension = path.extension().string();
    path.replace_extension(strcasecmp(extension.c_str(), ".OWC") == 0 ? ".OUT" : ".OWC");
    return path.string();
}

void StoreWorstCaseSettings(CCTDoc& circuit, const CWCToleranceList& options, const CWCToleranceSet& sets)
{
    std::vector<CKeptSection>& sections = circuit.circuitFile.keptSections;
    const auto find = [&sections](const char* name) -> CKeptSection& {
        for (CKeptSection& section : sections)
            if (strcasecmp(section.name.c_str(), name) == 0)
                return section;
        sections.push_back(NewCarriedSection(name));
        return sections.back();
    };
    if (options.used) {
        CKeptSection& section = find("WorstCase");
        // The blocks of the other analyses are kept; the operating point's comes first.
        std::vector<std::string> lines = {"Analysis=DC OP"};
        for (std::string& line : WriteWorstCaseKeys(options, kCircuitFileVersion))
            lines.push_back(std::move(line));
        bool operatingPoint = false;
        for (const std::string& line : section.lines) {
            const size_t equal = line.find('=');
            if (equal != std::string::npos && strcasecmp(TrimmedCopy(line.substr(0, equal), " ").c_str(), "Analysis") == 0)
                operatingPoint = strcasecmp(TrimmedCopy(line.substr(equal + 1), " ").c_str(), "DC OP") == 0;
            if (!operatingPoint)
                lines.push_back(line);
        }
        section.lines = std::move(lines);
    }
    find("WCTolerance").lines = WriteToleranceSection(sets);
}
