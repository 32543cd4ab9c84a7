// The lines of a Monte Carlo case file as the case circuits read them, and the edits of statement
// texts that the circuits of schematic and of SPICE text cases share (analysis/monte_carlo_case_files.h).
#pragma once
#include "analysis/optimizer_setup.h"

#include <regex>
#include <string>
#include <vector>

namespace mc_case {

constexpr int kNoteValueLines = 10;   // values listed in a case's note before "..."

// A source's value text with the case's values: the toleranced values of the text (each a value
// followed by its LOT and DEV items, "DC 1 LOT=1%", "AC 1 0 LOT/GAUSS=2%", "PULSE(0 1 LOT=1% ...)"),
// in the order the text gives them, become the case's values in turn and lose their LOT items;
// their DEV items, the other values, the keywords and the separators stay as they were (a value
// whose only tolerance is a LOT of 0, which the cases do not vary, keeps its value). The count
// of toleranced values the text holds; the text is changed only when it holds as many as given.
size_t WriteCaseSourceValues(std::string& text, const std::vector<std::string>& values);

// Whether the attribute a stepping entry names is the part's value (as the stepping binds it).
bool IsValueParameter(const std::string& parameter);
// Whether the names hold the name (compared without regard to case).
bool HoldsName(const std::vector<std::string>& names, const std::string& name);

// The statement of the text that begins with what head matches, with its "+" continuation lines:
// its first character and the end of its last line (before the line break). Whether there is one.
bool FindStatement(const std::string& text, const std::regex& head, size_t& begin, size_t& end);
// A name as a regular expression matches it literally.
std::string Literal(const std::string& text);
// The statement that defines the symbol with .DEFINE (a tolerance in braces allowed).
std::regex DefineStatementOf(const std::string& symbol);
// The statement that defines the model with .MODEL.
std::regex ModelStatementOf(const std::string& model);

// A .MODEL line of a case: ".MODEL name [AKO:parent] type parameters".
struct CCaseModel {
    std::string name;
    std::string parent;
    std::string type;
    std::string parameters;
};
// The parts of the line; false when it names no model or no type.
bool SplitModelStatement(const std::string& line, CCaseModel& model);

// A "component for:" line of a case: the part's name and its value (in both texts of the row). 0,
// or the status after the message of a line that gives no part name, no '=' or no number.
int ParseCaseValueLine(const std::string& header, const std::string& line, COptParam& row);
// The parts of a "model for:" line (blanks, line breaks and '+' between them).
std::vector<std::string> CaseModelParts(const std::string& line);
// The symbol of a case's .DEFINE line; "" when the line names none or gives it no value.
std::string CaseDefineSymbol(const std::string& line);

} // namespace mc_case
