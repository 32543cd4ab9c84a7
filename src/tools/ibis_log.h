// The IBIS message log: every finding of the IBIS checker becomes one counted line of the report
// file. Three severities, each with and without the reader's current line number; warnings may be
// switched off (they are then neither written nor counted). The check run owns the file; the log
// only writes to it.
//
//   ERROR - text                       LOG_Error        (wrapped after the prefix when 72..75 long)
//   ERROR (line   12) - text           LOG_ErrorAtLine  (60..75)
//   WARNING - text                     LOG_Warning      (70..75)
//   WARNING (line   12) - text         LOG_WarningAtLine (58..75)
//   PROGRAM BUG - text                 LOG_Bug, LOG_BugAtLine (never wrapped)
//
// A wrapped message stands on the next line after four blanks. The summary closes the report with
// the counts and "File Passed" or "File Failed" (errors and bugs fail a file, warnings never do).
#pragma once

#include <cstdio>

void LOG_SetFile(FILE* file);
FILE* LOG_GetFile();
void LOG_SetWarningsOff(int off);
int LOG_WarningsOff();
// Sets the three counters to 0 (the check run, after its banner).
void LOG_ResetCounts();
int LOG_ErrorCount();
int LOG_WarningCount();
int LOG_BugCount();

void LOG_Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LOG_ErrorAtLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LOG_Warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LOG_WarningAtLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LOG_Bug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LOG_BugAtLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The closing lines: the counts and the verdict.
void LOG_Summary();
