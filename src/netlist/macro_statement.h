// The definition text of a .MACRO statement (netlist/schematic_macros.cpp).
#pragma once
#include <string>

// The definition a .MACRO statement gives: the text after ".MACRO" and the macro's name, trimmed
// (a file name, with its argument list when it has one), at most kMacroStatementSize characters.
std::string MacroDefinitionOf(const std::string& statement);
