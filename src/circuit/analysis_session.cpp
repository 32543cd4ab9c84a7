#include "circuit/analysis_session.h"

#include "circuit/circuit_doc.h"
#include "netlist/analysis_commands.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/run_dispatch.h"
#include "support/status_codes.h"

#include <optional>
#include <string>

void CloseAnalysis(CCTDoc& circuit, int keepText)
{
    if (!circuit.currentAnalysisDoc)
        return;
    FreeExpressionStates(*circuit.currentAnalysisDoc);
    circuit.closeallanalysisports(keepText);
}

namespace {

// A text circuit's text page as the limits of its open analysis rewrite it; none for a schematic,
// without a text page or when the rewrite fails.
std::optional<std::string> LimitsText(CCTDoc& circuit)
{
    CThread* main = circuit.GetThread();
    if (circuit.documentKind != kDocText || !main || !main->analysisTextPage)
        return std::nullopt;
    std::string text = main->analysisTextPage->GetText();
    if (main->RewriteAnalysisCommands(text) != kStatusOk)
        return std::nullopt;
    return text;
}

} // namespace

CAnalysisSession::~CAnalysisSession()
{
    // Closing while an exception unwinds: a second exception from the close would end the program,
    // and the first one is the failure that is reported.
    try {
        Close();
    } catch (...) {
    }
}

int CAnalysisSession::Start(int kind)
{
    kind_ = kind;
    closed_ = false;
    status_ = circuit_.RunAnalysisCommand(kind, 0);
    analysis_ = status_ == kStatusOk ? circuit_.currentAnalysisDoc : nullptr;
    if (status_ == kStatusOk && !analysis_)
        status_ = kStatusOutOfMemory;
    return status_;
}

int CAnalysisSession::Run()
{
    return RunStep([this](CG2DDoc& analysis) { return RunAnalysis(analysis, static_cast<unsigned>(kind_)); });
}

int CAnalysisSession::Rerun()
{
    if (closed_ || !analysis_)
        return status_;
    // A run sets limits of its own (the ranges it scaled, the rows it drew): limits the user has
    // not edited yet still leave the text as it is after it.
    const bool unedited = circuit_.limitsTextAtOpen && LimitsText(circuit_) == circuit_.limitsTextAtOpen;
    status_ = kStatusOk;
    Run();
    if (unedited)
        circuit_.limitsTextAtOpen = LimitsText(circuit_);
    return status_;
}

void CAnalysisSession::Close()
{
    if (closed_)
        return;
    closed_ = true;
    analysis_ = nullptr;
    CloseAnalysis(circuit_);
}

void CAnalysisSession::NoteLimitsText()
{
    circuit_.limitsTextAtOpen.reset();
    if (!closed_ && analysis_)
        circuit_.limitsTextAtOpen = LimitsText(circuit_);
}

void CAnalysisSession::ReturnToEditing()
{
    if (closed_)
        return;
    closed_ = true;
    analysis_ = nullptr;
    CloseAnalysis(circuit_, 0);
}
