#include "engine/analysis_cases.h"

#include <algorithm>

#include "engine/nonconvergence.h"
#include "netlist/analysis_commands.h"
#include "run/run_context.h"
#include "netlist/run_object.h"
#include "support/current_run.h"
#include "support/math_error.h"
#include "support/message_text.h"
#include "support/res_string.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

void CollectCaseResults(CCaseLoopSite& cases, int* status, int* fatal, CFunctionRef<void(const CThread&)> perRun)
{
    int anyFlag = 0;
    cases.CollectFinishedRuns(status, &anyFlag, nullptr, nullptr);
    if (fatal)
        *fatal = *status != kStatusOk ? 1 : 0;
    for (int index = 0; index < cases.FinishedRunCount(); ++index)
        if (const CThread* run = cases.SlotRun(index))
            perRun(*run);
    cases.ForgetFinishedRuns();
}

int CheckCasePoints(CCaseLoopSite& cases, CThread& main, double casePoints)
{
    const double caseCount =
        static_cast<double>(std::max(cases.SteppingCount(), 1)) * std::max(cases.MonteCarloCount(), 1);
    if (!(caseCount * casePoints > kMaxSweepPoints))
        return kStatusOk;
    char points[32];
    std::snprintf(points, sizeof points, "%.15g", caseCount * casePoints);
    char how[96];
    std::snprintf(how, sizeof how, "%.15g cases x %.15g points", caseCount, casePoints);
    WaitDialog(&main, 0, "E", kMsgRunTooLong, "stepped analysis", points, how);
    return kStatusAlreadyReported;
}

int PrepareCaseSlots(CCaseLoopSite& cases, SlotRoutineFn perSlot, void* argument)
{
    if (const int status = cases.GenerateThreads(perSlot, argument))
        return status;
    if (const int status = cases.OpenSnapshotFile())
        return status;
    return cases.PreparePlotWindows();
}

int RunCaseLoops(CCaseLoopSite& cases, CCaseLoopState& state, CFunctionRef<int(CCaseLoopState&)> perCase)
{
    int32_t& steppingCounter = cases.SteppingCounter();
    int32_t& caseCounter = cases.CaseCounter();
    for (steppingCounter = 1; steppingCounter <= std::max(cases.SteppingCount(), 1) && !state.stopped && !state.fatal;
         ++steppingCounter) {
        if ((state.status = cases.StartMonteCarlo()) != kStatusOk) {
            state.fatal = true;
            break;
        }
        for (; caseCounter <= std::max(cases.MonteCarloCount(), 1) && !state.stopped && !state.fatal; ++caseCounter)
            if (const int abort = perCase(state))
                return abort;
    }
    return kStatusOk;
}

int ReportConvergenceFailure(CThread& main, int status, int message, double failedAt)
{
    if (status != kStatusFailedToConverge)
        return status;
    std::string text;
    WaitDialog(&main, 0, "KE", &text, message, failedAt);
    // Newton may have failed because the matrix was singular on the way (a source loop, a node
    // without a DC path): where to look.
    if (main.engine.singularUnknown > 0)
        text += " Singular matrix" + SingularHint(main) + ".";
    ShowRunFailureText(main, text);
    return kStatusAlreadyReported;
}

std::string SingularHint(CThread& run)
{
    if (run.engine.singularUnknown <= 0)
        return {};
    return ": check node " + UnknownName(run, run.engine.singularUnknown);
}

std::string WithoutFullStop(std::string text)
{
    while (!text.empty() && (text.back() == '.' || text.back() == '\n'))
        text.pop_back();
    return text;
}

std::string StatusText(CThread& run, int status)
{
    char buffer[1024];
    GetResStringRaw(buffer, sizeof buffer, status);
    std::string text = buffer;
    if (text.size() >= 2 && (text[0] == '%' || text[0] == '#') && (text[1] == 'E' || text[1] == 'W'))
        text.erase(0, 2);
    // The table's texts are formats: the one number a run failure has is the time it failed at; any
    // other conversion is left as it is rather than read from arguments that are not there.
    if (status == kStatusFailedToConverge) {
        if (const size_t at = text.find("%g"); at != std::string::npos) {
            char number[64];
            std::snprintf(number, sizeof number, "%g", run.time);
            text.replace(at, 2, number);
        }
    }
    return text;
}

void ShowRunFailureText(CThread& run, const std::string& text)
{
    WaitDialog(&run, 0, "s%SZ", 'E', text.c_str());
    // The numeric output keeps the text as the report shows it, without a severity mark ("#E").
    std::string shown = text;
    StripMessagePrefix(shown.data(), nullptr);
    shown.resize(std::strlen(shown.c_str()));
    std::string& kept = run.engine.failureText;
    if (!kept.empty() && kept.back() != '\n')
        kept += '\n';
    kept += shown;
}

void ShowExceptionReport(const char* text)
{
    if (CThread* run = GetCurrentRunThread())
        ShowRunFailureText(*run, text ? text : "");
    else
        WaitDialog(nullptr, 0, "s%SZ", 'E', text ? text : "");
}

void BeginAnalysis(CCaseLoopSite& cases, CThread& main, int kind)
{
    cases.BindRun(main, kind);
    main.analysisKind = kind;
    cases.KeepStartOptions(main);
    main.accepted.caseIndex = 0;
    CRunContext& context = main.Context();
    context.operatingPoint.phase = 0;
    context.operatingPoint.appliedRetryPhase = 0;
}

void ClearRunFailures(CThread& run)
{
    run.engine.nonConvergence.Clear();
    run.engine.nonConvergence.reportFlag = 0;
    run.engine.failureText.clear();
    run.engine.singularUnknown = 0;
}

int ReportRunFailure(CThread& main, int status)
{
    if (status == kStatusOk || status == kStatusAlreadyReported || status == kStatusStoppedByUser)
        return status;
    std::string text;
    // These failures leave their text, with its arguments filled in, in the run.
    const bool textAside = status == kStatusTextStoredAside || status == kStatusNotAvailableYet ||
                           status == kStatusReservationMismatch;
    if (textAside && !main.errorText.empty()) {
        text = main.errorText;
    } else {
        text = StatusText(main, status);
        // As a user reads it: where to look for the missing DC path or the loop of sources.
        if (status == kStatusMatrixSingular && main.engine.singularUnknown > 0)
            text = WithoutFullStop(text) + SingularHint(main) + ".";
    }
    if (text.empty())
        text = "The analysis failed (status " + std::to_string(status) + ").";
    ShowRunFailureText(main, text);
    return kStatusAlreadyReported;
}

int RunAnalysisOnMainRun(CCaseLoopSite& cases, const char* routineName, AnalysisBodyFn body, void* site)
{
    CThread* main = cases.MainRun();
    if (!main)
        return kStatusOutOfMemory;
    try {
        return body(*main, site);
    } catch (std::exception& e) {
        // The failure of the run: the batch report and the numeric output get the text.
        return ReportCaughtException(e, routineName);
    }
}
