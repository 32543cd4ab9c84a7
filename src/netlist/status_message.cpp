// CThread::StatusMessage: the run's information text, the status line, the error window and, at log
// level 1, the verbose log, and the run's numeric output when it has one open.
#include "netlist/run_object.h"
#include "platform/presenter.h"
#include "netlist/analysis_site.h"
#include "support/verbose_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
constexpr int kInfoText = 1;
constexpr int kStatusLine = 2;
constexpr int kNumericOutput = 4;
constexpr int kErrorWindow = 8;
constexpr size_t kTextSize = 1000;
// Cases from this one on add no information lines (a long stepped run would grow the text without
// end).
constexpr double kInfoCaseLimit = 100;
} // namespace

void CThread::StatusMessage(int flags, const char* format, ...)
{
    // The run's information text and its numeric output count only for analyses that show them.
    const bool runOutput = Site().RecordsRunStatus();
    int destinations = flags & (kStatusLine | kErrorWindow);
    if (runOutput)
        destinations |= flags & (kInfoText | kNumericOutput);
    if (destinations == 0 && LogLevel != 1)
        return;

    char text[kTextSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if ((destinations & kInfoText) && caseNumber < kInfoCaseLimit) {
        infoText += "    ";
        infoText += text;
        infoText += "\r\n";
    }
    if (destinations & kStatusLine)
        GetPresenter().SetStatusText(text);
    if ((destinations & kNumericOutput) && reportStream)
        reportStream->Write(text);
    if (destinations & kErrorWindow) {
        CErrorEntry entry;
        entry.text = text;
        entry.run = this;
        GetPresenter().AddError(entry);
    }
    if (LogLevel == 1) {
        const size_t length = std::strlen(text);
        if (length > 0 && text[length - 1] != '\n' && length + 1 < sizeof text) {
            text[length] = '\n';
            text[length + 1] = '\0';
        }
        VerboseLog("%s", text);
    }
}
