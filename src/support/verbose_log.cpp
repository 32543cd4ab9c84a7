#include "support/verbose_log.h"

#include "app/folders.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

int LogLevel = 0;

int VerboseLog(const char* format, ...)
{
    if (LogLevel == 0)
        return 0;
    char text[1000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    char stamp[50];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%X", &local);

    // A log that cannot be opened costs only the trace line.
    if (std::FILE* f = std::fopen(MakeRootPath("Verbose.Doc").c_str(), "a")) {
        std::fprintf(f, "%s %s", stamp, text);
        std::fclose(f);
    }
    return 1;
}
