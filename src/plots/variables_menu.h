// The variables menu of the expression fields: everything a plot expression of the analysis can
// name (analysis variables, global settings, node voltages and digital states, the device
// variables of the circuit's parts, noise, constants, the circuit's symbolics, functions and
// operators) as a menu model that the window code turns into a popup, and what a choice of it
// puts into the field. Window-free: the model is a CNameMenu (plots/expr_name_lists.h).
//
//   CVariablesMenuBounds bounds;
//   CNameMenuHandle menu = BuildVariablesMenu(doc, true, bounds);
//   CVariablesChoice choice = ClassifyVariablesCommand(*menu, bounds, command);
//   if (choice.kind == kChoiceName) field.replaceSelection(choice.text);
#pragma once
#include "plots/expr_name_lists.h"

#include <string>
#include <vector>

class CG2DDoc;
class CThread;

// Command ids of the menu.
constexpr int kVarMenuFirstCategory = 224;   // a device category too large for a submenu: the picker
constexpr int kVarMenuLastCategory = 241;
constexpr int kVarMenuNodeVoltage = 237;     // the node pickers
constexpr int kVarMenuDigitalState = 238;
constexpr int kVarMenuFirstFunction = kFunctionsMenuFirstId;   // 3400 to 3549
constexpr int kVarMenuLastFunction = 3549;
constexpr int kVarMenuFirstEntry = 3550;     // variables, constants, symbolics, category entries
constexpr int kVarMenuExpand = 17109;
constexpr int kVarMenuExpandLists = 17122;

// A category or node list with more entries than this becomes one entry that opens a picker.
constexpr int kVarMenuSubmenuLimit = 25;

// The ids of the operators that the last build handed out: from firstOperator up to afterLastOperator.
struct CVariablesMenuBounds {
    int firstOperator = 0;
    int afterLastOperator = 0;
};

// The menu for the analysis kind of the document (its circuit's run lists the nodes and parts):
// with expand entries "&Expand..." and "&Expand Lists" first. The stored curves are not kept by
// this program, so the menu has no "Curve" popup; the waveform buffer is not kept either, and the
// expression boxes that offer its "Buffers..." add that item themselves (gui/edit_controls.h).
CNameMenuHandle BuildVariablesMenu(CG2DDoc& doc, bool expandEntries, CVariablesMenuBounds& bounds);

// What a command of the menu is.
enum VariablesChoiceKind {
    kChoiceNone,        // not a command of the menu
    kChoiceCategory,    // 224 to 241 but the node pickers: the device-variable picker (category)
    kChoiceNodePicker,  // 237, 238: the node picker (category 0 voltage, 1 digital state)
    kChoiceOperator,    // text: the operator with a blank on each side
    kChoiceName,        // text: the entry up to a tab (variable, constant, symbolic, device entry)
    kChoiceFunction,    // text: the function's name, to wrap the field in (WrapInFunction)
    kChoiceExpand,
    kChoiceExpandLists,
};
struct CVariablesChoice {
    VariablesChoiceKind kind = kChoiceNone;
    std::string text;
    int category = 0;   // kChoiceCategory: the picker's symbol-table category; node picker: 0 or 1
    std::string title;  // the entry's text without "..." (the picker's title)
};
CVariablesChoice ClassifyVariablesCommand(const CNameMenu& menu, const CVariablesMenuBounds& bounds, int command);

// The field wrapped in the function: the trimmed field (at most 500 characters, "?" when empty)
// becomes the first argument; SUM takes extra (the row's X expression) as its second, CS and COH
// take f, CC takes t, any other function one ",?" for each further argument it takes.
std::string WrapInFunction(const std::string& function, const std::string& field, const std::string& extra);

// ---- The device-variable picker ----

// The picker's lists for a category (its symbol-table selector): the device types of the circuit's
// parts that have entries of the category, the parts of a type (sorted), the entries of a part.
struct CLimitFunctionType {
    std::string name;
    int type = 0;
};
std::vector<CLimitFunctionType> LimitFunctionTypes(CG2DDoc& doc, int category);
std::vector<std::string> LimitFunctionParts(CG2DDoc& doc, int category, int type);
// Each "NAME\tdescription" or "NAME".
std::vector<std::string> LimitFunctionEntries(CG2DDoc& doc, int category, const std::string& part);
// The picker's result: "PART.NAME" for the device internals (category 14), else the name.
std::string LimitFunctionResult(int category, const std::string& part, const std::string& entry);

// ---- The node picker ----

// The levels of the circuit that are not protected (1 is the circuit itself, "Top Level Circuit").
struct CLimitNodeLevel {
    std::string name;
    int level = 1;
};
std::vector<CLimitNodeLevel> LimitNodeLevels(CG2DDoc& doc);
// The nodes of a level (0: every level) as "V(name)" (digital false) or "D(name)"; bare names
// (the analog nodes) for the Noise Output field.
std::vector<std::string> LimitNodeTexts(CG2DDoc& doc, int level, bool digital, bool bareNames);
