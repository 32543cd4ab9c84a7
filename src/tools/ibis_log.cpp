/*
 * Turns each finding into one counted line of the report through a single writer, WriteLogLine,
 * which the public functions call with their own severity, line number choice and wrap threshold.
 * File, counters and warning switch sit in g_log and persist until changed, so the counters have
 * to be reset before a new run. LOG_Summary reads the same counters for the verdict.
 */
#include "tools/ibis_log.h"

#include "tools/ibis_parse.h"

#include <cstdarg>
#include <cstring>

namespace {

// The longest formatted message; longer ones are cut (some messages quote a whole input line).
constexpr size_t kLogMessageBuffer = 2208;
constexpr int kLogLineNumberWidth = 4;

struct IbisLogState {
    FILE* file = nullptr;
    int errors = 0;
    int warnings = 0;
    int bugs = 0;
    bool warningsOff = false;
};

IbisLogState g_log;

enum class LogSeverity { Error, Warning, Bug };

// How one public function writes; the instances are built by IBIS_LOG_WRITER below.
struct LogWriterForm {
    LogSeverity severity;
    bool atLine;
    size_t wrapFrom;  // wrapped when the message's length lies in [wrapFrom, 75]
};

// Wrapping starts where prefix and message would reach 80 characters: "ERROR - " takes 8, so 72
// wraps, and the 20 of "ERROR (line   12) - " bring that down to 60. After the four blanks a
// message of 75 ends at 79; a longer one would not fit there either and stays on the first line.
constexpr size_t kLogWrapTo = 75;

void WriteLogLine(const LogWriterForm& form, const char* format, va_list args)
{
    // Stands before the counting, so suppressed warnings are missing from the summary as well.
    if (form.severity == LogSeverity::Warning && g_log.warningsOff)
        return;
    char message[kLogMessageBuffer];
    vsnprintf(message, sizeof message, format, args);
    const char* label = "ERROR";
    switch (form.severity) {
    case LogSeverity::Error:
        ++g_log.errors;
        break;
    case LogSeverity::Warning:
        ++g_log.warnings;
        label = "WARNING";
        break;
    case LogSeverity::Bug:
        ++g_log.bugs;
        label = "PROGRAM BUG";
        break;
    }
    // The counters have already moved by now, so findings count even when no file is set.
    if (!g_log.file)
        return;
    fputs(label, g_log.file);
    if (form.atLine)
        fprintf(g_log.file, " (line %*lu)", kLogLineNumberWidth, PARSE_GetLineNumber());
    const size_t length = strlen(message);
    if (form.severity != LogSeverity::Bug && length >= form.wrapFrom && length <= kLogWrapTo)
        fprintf(g_log.file, " -\n    %s\n", message);
    else
        fprintf(g_log.file, " - %s\n", message);
}

}  // namespace

void LOG_SetFile(FILE* file) { g_log.file = file; }
FILE* LOG_GetFile() { return g_log.file; }
void LOG_SetWarningsOff(int off) { g_log.warningsOff = off != 0; }
int LOG_WarningsOff() { return g_log.warningsOff ? 1 : 0; }

// Leaves the file and the warning switch as they are.
void LOG_ResetCounts()
{
    g_log.errors = 0;
    g_log.warnings = 0;
    g_log.bugs = 0;
}

int LOG_ErrorCount() { return g_log.errors; }
int LOG_WarningCount() { return g_log.warnings; }
int LOG_BugCount() { return g_log.bugs; }

// Each use defines a complete variadic function, since the arguments have to be collected in the
// function that receives them before they can be passed on as a va_list.
#define IBIS_LOG_WRITER(name, severity, atLine, wrapFrom)  \
    void name(const char* format, ...)                     \
    {                                                      \
        va_list args;                                      \
        va_start(args, format);                            \
        WriteLogLine({severity, atLine, wrapFrom}, format, args); \
        va_end(args);                                      \
    }

IBIS_LOG_WRITER(LOG_Error, LogSeverity::Error, false, 72)
IBIS_LOG_WRITER(LOG_ErrorAtLine, LogSeverity::Error, true, 60)
IBIS_LOG_WRITER(LOG_Warning, LogSeverity::Warning, false, 70)
IBIS_LOG_WRITER(LOG_WarningAtLine, LogSeverity::Warning, true, 58)
IBIS_LOG_WRITER(LOG_Bug, LogSeverity::Bug, false, 0)
IBIS_LOG_WRITER(LOG_BugAtLine, LogSeverity::Bug, true, 0)

#undef IBIS_LOG_WRITER

void LOG_Summary()
{
    FILE* file = g_log.file;
    if (!file)
        return;
    // The blank line separates the counts from findings above; a run without any starts directly
    // with "Errors  : 0", the one count that is written even when zero.
    if (g_log.errors != 0 || g_log.warnings != 0 || g_log.bugs != 0)
        fputs("\n", file);
    if (g_log.bugs != 0)
        fprintf(file, "Bugs    : %d\n", g_log.bugs);
    fprintf(file, "Errors  : %d\n", g_log.errors);
    if (g_log.warnings != 0)
        fprintf(file, "Warnings: %d\n", g_log.warnings);
    fprintf(file, "\nFile %s\n", g_log.bugs != 0 || g_log.errors != 0 ? "Failed" : "Passed");
}
