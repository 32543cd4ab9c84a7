// The texts of the component parameters dialog's help bar: what the control under the mouse does.
// The dialog (gui/component_params_dialog.h) asks for the text of the control's id with what it
// knows of the part; the parameter grid's fields and the attribute list have texts of their own.
#pragma once
#include <string>

// What the help bar needs of the part and the control.
struct CParamsHelpContext {
    int kind = 0;              // the part's component kind
    std::string kindName;      // its display name ("Digital Stimulus")
    bool currentSource = false;   // an ISpice part: the source fields' current texts
    int sourcePage = -1;       // the source page shown (its fields 3048-3054)
};

// The help text of the control of the id: "" for a grid label (1000-1059), for a control without a
// text, and for a source page's field that its page does not use.
std::string ParamsControlHelp(int id, const CParamsHelpContext& context);

// The help text of a model parameter's field in the grid: the parameter's name and ':', its help,
// then what editing a parameter does.
std::string ParamsModelParamHelp(const std::string& name, const std::string& help);
