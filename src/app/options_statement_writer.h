// The Global Settings as an .OPTIONS statement of a text circuit (the ".Options" button of the
// Global Settings dialog): the circuit text with its top-level .OPTIONS statements replaced by the
// statement (BuildOptionsStatement, netlist/option_table.h).
#pragma once
#include <string>

// The text with its top-level .OPTIONS statements (with their continuation lines; those inside a
// .SUBCKT block stay) removed and the statement put where the first of them was, or before the
// circuit's .END (at the end without one). found: whether the text had one.
std::string ReplaceOptionsStatements(const std::string& text, const std::string& statement, bool* found = nullptr);
