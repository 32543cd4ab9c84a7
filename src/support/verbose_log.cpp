#include "support/verbose_log.h"

#include "support/date_time_text.h"

#include "platform/folders.h"
#include "platform/screen_info.h"
#include "support/bounded_text.h"
#include "support/program_info.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>

int LogLevel = 0;

namespace {

std::string& LogPath()
{
    static std::string path;
    return path;
}

void FormatLocal(char* buffer, size_t size, const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    if (std::strftime(buffer, size, format, &local) == 0 && size > 0)
        buffer[0] = 0;
}

} // namespace

const char* VerboseLogPath()
{
    // Rebuilt only when the root folder changed, so that tracing an allocation failure allocates nothing.
    static std::string root;
    if (root != RootFolder() || LogPath().empty()) {
        root = RootFolder();
        LogPath() = MakeRootPath("Verbose.Doc");
    }
    return LogPath().c_str();
}

void VerboseStart()
{
    if (LogLevel == 0)
        return;
    EnsureFolderOf(VerboseLogPath());
    std::FILE* file = std::fopen(VerboseLogPath(), "w");
    if (!file)
        return;
    // The date in the form of the language the program started in.
    const std::string date = FormatShortDate();
    const ScreenInfo screen = GetScreenInfo();
    std::fprintf(file, "Verbose.Doc\n");
    std::fprintf(file, "Date:%s\n", date.c_str());
    std::fprintf(file, "Executable date = %s\n", __DATE__);
    std::fprintf(file, "%s\n", ProgramNameAndVersion());
    std::fprintf(file, "SM_CMONITORS=%d\n", screen.monitors);
    std::fprintf(file, "SM_XVIRTUALSCREEN=%d\n", screen.virtualLeft);
    std::fprintf(file, "SM_YVIRTUALSCREEN=%d\n", screen.virtualTop);
    std::fprintf(file, "SM_CXVIRTUALSCREEN=%d\n", screen.virtualWidth);
    std::fprintf(file, "SM_CYVIRTUALSCREEN=%d\n", screen.virtualHeight);
    std::fprintf(file, "SM_CXSCREEN=%d\n", screen.primaryWidth);
    std::fprintf(file, "SM_CYSCREEN=%d\n", screen.primaryHeight);
    std::fprintf(file, "DPI X=%d\n", screen.dpiX);
    std::fprintf(file, "DPI Y=%d\n", screen.dpiY);
    std::fclose(file);
}

int VerboseLog(const char* format, ...)
{
    if (LogLevel == 0)
        return 0;
    char text[1000];
    va_list args;
    va_start(args, format);
    str_vnprintf(text, sizeof text, format, args);
    va_end(args);

    char stamp[50];
    FormatLocal(stamp, sizeof stamp, "%X");

    // Plain C streams: the log also records allocation failures, so writing it must not need the
    // checked allocator, and opening it must not log itself.
    if (std::FILE* file = std::fopen(VerboseLogPath(), "a")) {
        std::fprintf(file, "%s %s", stamp, text);
        std::fclose(file);
    }
    return 1;
}
