// The IBIS 1.1 compatibility check: files whose [IBIS Ver] begins with 1 are checked by this
// separate, self-contained checker against what a reader of IBIS 1.1 accepts, and its findings go
// into the check run's report file. It keeps its own line reader (1,022 characters a line, six
// items of at most 41 characters), keyword table, message table, counters and summary; only the
// report file and the choice of showing warnings are shared with the later-version checker.
//
// Two passes over the file: the first reads the header keywords and every [Model] (keeping the
// model names); at [End] the file is rewound and the second reads only the [Component] sections,
// so that a pin may name a model defined further down. Findings:
//   PROGRAM BUG - text                     the checker's own tables
//   ERROR - text                           end-of-record checks, missing keywords
//   ERROR (line   12) - text               at the line read last (wrapped when 60..72 long)
//   WARNING - text                         only when warnings are shown (wrapped when 70..73 long)
// The summary counts them and says "File Passed: path" or "File Failed: path".
#pragma once

#include <string>

// Runs the whole check of the file; 1 when the file failed (bugs or errors).
int IBIS11_Run(const std::string& path);

// A number of the check's value syntax: the number as written (the scale letter is not applied)
// and its mark: a blank for a number, N for NA, or the scale letter of "Mkmunp" that followed it.
struct Ibis11Value {
    double value = 0.0;
    char mark = ' ';
};
// Reads one value; 0 when invalid (reported with the label at the current line).
int IBIS11_Value(bool naAllowed, const std::string& text, const char* label, Ibis11Value* value);
