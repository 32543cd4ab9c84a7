#include "netlist/run_messages.h"

#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "platform/presenter.h"
#include "support/res_string.h"
#include "support/status_codes.h"

namespace {
constexpr int kRunningStatusBase = 13991;
} // namespace

void CThread::SkipCase(int* status, const char* text)
{
    skippedCases.emplace_back(text ? text : "");
    if (status && *status != kStatusOutOfMemory && *status != kStatusAlreadyReported && *status != kStatusStoppedByUser)
        *status = 0;
}

void BeginRun(CThread& run)
{
    run.skippedCases.clear();
    ResetUserBreak();
}

void ShowRunningStatus(int analysisKind)
{
    if (analysisKind < 0 || analysisKind > 5)
        return;
    char text[128];
    GetResStringRaw(text, sizeof text, kRunningStatusBase + analysisKind);
    GetPresenter().SetStatusText(text);
}
