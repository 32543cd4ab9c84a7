// The trace log "Verbose.Doc" in the root folder, for diagnosis on a user's machine. "/DEBUG" on the
// command line switches it on at level 1, "/DEBUGEND" at level 2. Start-up creates the file with a
// header that describes the build and the screens; every entry is one line: the local time, a blank
// and the text. Header and entries go into the same file.
#pragma once

// 0 off (default), 1 with "/DEBUG", 2 with "/DEBUGEND". Some owners trace only at level 1.
extern int LogLevel;

// VerboseInit (app/command_line.h) sets the log level from the command line.
// Creates (or empties) the log file and writes its header; only with the log on.
void VerboseStart();
// Appends one entry when the log is on and returns 1; 0 when it is off (the disk is not touched).
// The text is cut at 999 characters. A log that cannot be opened costs only the entry.
int VerboseLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The path of the log file.
const char* VerboseLogPath();
