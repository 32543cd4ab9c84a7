// The Global Settings as an .OPTIONS statement of a text circuit (the ".Options" button of the
// Global Settings dialog): the statement built from a run's values and the Global Settings texts,
// and the circuit text with its top-level .OPTIONS statements replaced by it.
#pragma once
#include <string>

struct CRunOptions;

// ".OPTIONS ACCT LIST OPTS" and every option of the table: a real as its text ("KEY=text"), or as
// its run value ("KEY=%g") when the two differ; an integer "KEY=%d"; a switch "KEY" or "KEY=0"; a
// flag "KEY" only when on; DEFAD and DEFAS only when not 0; then "METHOD=name". Lines are wrapped
// before the word that would pass width characters, the next line beginning with "+".
std::string BuildOptionsStatement(const CRunOptions& options, int method, int width);

// The text with its top-level .OPTIONS statements (with their continuation lines; those inside a
// .SUBCKT block stay) removed and the statement put where the first of them was, or before the
// circuit's .END (at the end without one). found: whether the text had one.
std::string ReplaceOptionsStatements(const std::string& text, const std::string& statement, bool* found = nullptr);
