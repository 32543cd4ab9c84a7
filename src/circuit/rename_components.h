// Renaming the components of a schematic: every component and bus gets a fresh default part name in
// reading order, and every text that names a part follows. The whole-name replacement below is
// what every text goes through.
#pragma once
#include <string>

class CThread;
struct CCirAttrValue;
struct CSliderList;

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

// Renaming components. While a rename runs, each renamed part keeps its previous name in
// " TEMPPART": its rename pair is that value and its PART. The pair components of a section are its
// active components (not Ground, Tie, Short, Jumper or Blank) whose previous name begins with a
// letter or '_'.
//
// Gives every component and bus of the schematic a fresh default name in reading order, section by
// section (order: kRenameLeftToRight by columns, else by rows), and carries the new names into the
// texts and analysis settings that name parts. One undo step.
void RenameComponents(CThread& run, int order);
// Reorders the object list: graphic objects first, then components, buses and wires by their keys
// on the 8-pixel raster (by rows, or by columns), then the rest in list order.
void SortObjectsByPosition(CThread& run, bool byRows);
// Renames in the text: with an old name only that pair, else every pair component of the section
// in list order (sharing one shadow, so a new name is never renamed again). 1 when the text
// changed, else 0.
int RenameInString(CThread& run, int section, std::string& text, const char* oldName, const char* newName,
                   bool statementMode);
void RenameInAttrValue(CThread& run, int section, CCirAttrValue& attr, const char* oldName, const char* newName);
// The value attributes of the section's components (-1: every section); with an old name every
// attribute but PART.
void RenameInComponentAttrs(CThread& run, int section, const char* oldName, const char* newName);
// The .DEFINE, .IC, .NODESET, .PARAM, .FUNC and .WARNING grid texts of the section (-1: all).
void RenameInGridTexts(CThread& run, int section, const char* oldName, const char* newName);
// Those statements on the section's text pages in use.
void RenameInTextPages(CThread& run, int section, const char* oldName, const char* newName);
// "Rename Defines": every .DEFINE of the text pages and statement grid texts in use whose symbol a
// grid text of its section names a node with gets the name "_" + symbol (again until no node-name
// text of the section reads it), carried into the section's attributes (never PART), statement grid
// texts and text pages. One undo step; true when a symbol was renamed.
bool RenameDefines(CThread& run);
// The analysis settings of the circuit document that name parts, with the pair components of the
// main section (circuit/rename_settings.cpp).
void RenameInAnalysisLimits(CThread& run, const char* oldName, const char* newName);
void RenameInMeasurements(CThread& run, const char* oldName, const char* newName);
void RenameInSteppedQuantities(CThread& run, const char* oldName, const char* newName);
void RenameInSliderList(CThread& run, CSliderList& sliders);
