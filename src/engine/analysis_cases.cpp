#include "engine/analysis_cases.h"

#include "support/math_error.h"
#include "support/message_text.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <exception>
#include <string>

int ReportConvergenceFailure(CThread& main, int status, int message, double failedAt)
{
    if (status != kStatusFailedToConverge)
        return status;
    WaitDialog(&main, 0, "E", message, failedAt);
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
        TraceException(e, routineName);
        std::string text;
        GetExceptionText(text, std::current_exception());
        WaitDialog(main, 0, "B%SZ", "Error", text.c_str());
        return kStatusAlreadyReported;
    }
}
