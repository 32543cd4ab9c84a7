// The trace log "Verbose.Doc": switched on by "/DEBUG" (level 1) or "/DEBUGEND" (level 2).
#pragma once

// 0 off (default), 1 with "/DEBUG", 2 with "/DEBUGEND".
extern int LogLevel;

// Appends one entry (local time, a blank, the formatted text) when the log is on; 0 when it is off.
int VerboseLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
