// Renaming the components of a schematic: every component and bus gets a fresh default part name in
// reading order, and every text that names a part follows (the run object's members are declared in
// netlist/run_object.h). The whole-name replacement below is what every text goes through.
#pragma once
#include <string>

class CThread;

// The order of "Rename Components": by columns (the default) or by rows.
constexpr int kRenameLeftToRight = 1570;
constexpr int kRenameTopToBottom = 1571;

constexpr int kMsgRenameNotSchematic = 31512;   // "%EOnly a schematic circuit can have its ..."
constexpr int kMsgRenameDefinesNotSchematic = 31513;   // "... its defines renamed: ..."

// The order chosen last; kRenameLeftToRight until another is chosen. Kept while the program runs,
// never saved.
int RenameComponentsOrder();
void SetRenameComponentsOrder(int order);
// The order a word names ("Left to Right" or "Top to Bottom", any case); 0 for any other text.
int RenameOrderOfWord(const std::string& word);

// Replaces every whole-name occurrence of the old name (any case) by the new name: where the
// text begins a word (at the start or after a separator, never right after a '.') and the old
// name is followed by a separator or the end. With a shadow (a copy of the text kept beside it),
// no match begins where the shadow holds a space, and each replaced name becomes spaces in the
// shadow, so that later pairs of the same pass never match inside a new name. In statement mode
// ';' comments, '*' comment lines and the '+' of continuation lines are passed over. Nothing when
// the old name is null or empty, the new name null, or both are equal.
void ReplaceWholeName(std::string& text, std::string* shadow, const char* oldName,
                      const char* newName, bool statementMode);

// Whether the text (after leading blanks) is a statement whose part names are renamed: .DEFINE,
// .IC, .NODESET, .PARAM, .FUNC or .WARNING, followed by a blank, '(' or the end.
bool IsRenamableStatement(const char* text);

// The analysis texts a circuit file carries without reading them, renamed in their key lines with
// the pair components of the main section (or the pair given): the performance-function
// expressions of the analysis windows, the transfer-function request and the worst-case
// tolerance names.
void RenameInCarriedAnalysisTexts(CThread& run, const char* oldName, const char* newName);
