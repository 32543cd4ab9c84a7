#include "support/verbose_log.h"

#include "app/command_line.h"
#include "app/folders.h"
#include "platform/screen_info.h"
#include "support/bounded_text.h"
#include "support/program_info.h"
#include "support/text_file.h"

#include <cstdarg>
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
    LogPath() = MakeRootPath("Verbose.Doc");
    return LogPath().c_str();
}

void VerboseInit(const char* commandLine)
{
    LogLevel = 0;
    InitProgramFolders(commandLine);
    if (FindCommandLineSwitch(commandLine, "/DEBUG") >= 0)
        LogLevel = 1;
    if (FindCommandLineSwitch(commandLine, "/DEBUGEND") >= 0)
        LogLevel = 2;
    if (LogLevel != 0)
        VerboseStart();
}

void VerboseStart()
{
    if (LogLevel == 0)
        return;
    EnsureFolderOf(VerboseLogPath());
    CTextFile file;
    file.quiet = 1;
    if (file.OpenOutput(VerboseLogPath()) != 0)
        return;
    char date[64];
    FormatLocal(date, sizeof date, "%x");
    const ScreenInfo screen = GetScreenInfo();
    file.Printf("Verbose.Doc\n");
    file.Printf("Date:%s\n", date);
    file.Printf("Executable date = %s\n", __DATE__);
    file.Printf("%s\n", ProgramNameAndVersion());
    file.Printf("SM_CMONITORS=%d\n", screen.monitors);
    file.Printf("SM_XVIRTUALSCREEN=%d\n", screen.virtualLeft);
    file.Printf("SM_YVIRTUALSCREEN=%d\n", screen.virtualTop);
    file.Printf("SM_CXVIRTUALSCREEN=%d\n", screen.virtualWidth);
    file.Printf("SM_CYVIRTUALSCREEN=%d\n", screen.virtualHeight);
    file.Printf("SM_CXSCREEN=%d\n", screen.primaryWidth);
    file.Printf("SM_CYSCREEN=%d\n", screen.primaryHeight);
    file.Printf("DPI X=%d\n", screen.dpiX);
    file.Printf("DPI Y=%d\n", screen.dpiY);
    file.Close();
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

    CTextFile file;
    file.quiet = 1;  // opening the log must not itself be logged
    if (file.OpenWrite(VerboseLogPath(), "a") == 0) {
        file.Write(stamp);
        file.Write(" ");
        file.Write(text);
        file.Close();
    }
    return 1;
}
