// CThread::StatusMessage in its least form: the run's information text, the status line and the
// error window. The output-file destination and the analysis document's suppression marks come with
// the numeric output.
#include "netlist/run_object.h"
#include "platform/presenter.h"

#include <cstdarg>
#include <cstdio>

namespace {
constexpr int kInfoText = 1;
constexpr int kStatusLine = 2;
constexpr int kErrorWindow = 8;
} // namespace

void CThread::StatusMessage(int flags, const char* format, ...)
{
    char text[1000];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (flags & kInfoText) {
        infoText += "    ";
        infoText += text;
        infoText += "\r\n";
    }
    if (flags & kStatusLine)
        GetPresenter().SetStatusText(text);
    if (flags & kErrorWindow) {
        CErrorEntry entry;
        entry.text = text;
        entry.run = this;
        GetPresenter().AddError(entry);
    }
}
