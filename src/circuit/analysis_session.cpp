#include "circuit/analysis_session.h"

#include "circuit/circuit_doc.h"
#include "netlist/analysis_commands.h"
#include "netlist/run_object.h"
#include "plots/plot_rows.h"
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

// The page as the limits of the circuit's open analysis rewrite it; none when the rewrite fails.
std::optional<std::string> Written(CCTDoc& circuit, std::string page)
{
    CThread* main = circuit.GetThread();
    if (!main || main->RewriteAnalysisCommands(page) != kStatusOk)
        return std::nullopt;
    return page;
}

// A text circuit's text page and what the limits of its open analysis make of it; none for a
// schematic, without a text page or when the rewrite fails.
std::optional<CCTDoc::CLimitsText> LimitsText(CCTDoc& circuit)
{
    CThread* main = circuit.GetThread();
    if (circuit.documentKind != kDocText || !main || !main->analysisTextPage)
        return std::nullopt;
    CCTDoc::CLimitsText text{main->analysisTextPage->GetText(), {}};
    std::optional<std::string> written = Written(circuit, text.page);
    if (!written)
        return std::nullopt;
    text.written = std::move(*written);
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
    std::optional<CCTDoc::CLimitsText>& atOpen = circuit_.limitsTextAtOpen;
    const bool unedited = atOpen && Written(circuit_, atOpen->page) == atOpen->written;
    status_ = kStatusOk;
    Run();
    if (unedited && atOpen) {
        if (std::optional<std::string> written = Written(circuit_, atOpen->page))
            atOpen->written = std::move(*written);
        else
            atOpen.reset();
    }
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
    if (!closed_ && analysis_) {
        // The defaults every run and the Limits window fill in (the rows of a text without .PRINT
        // or .PLOT statements, empty fields) are no edit of the limits.
        SetDefaultLimits(*analysis_, false, false, false);
        circuit_.limitsTextAtOpen = LimitsText(circuit_);
    }
}

void CAnalysisSession::ReturnToEditing()
{
    if (closed_)
        return;
    closed_ = true;
    analysis_ = nullptr;
    CloseAnalysis(circuit_, 0);
}

void CAnalysisSession::WriteChangedLimits()
{
    if (closed_ || !analysis_)
        return;
    circuit_.WriteChangedLimitsText();
    NoteLimitsText();
}
