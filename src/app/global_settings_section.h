// The "Global Settings" section of the settings file, the copy of the Global Settings into the
// run objects that exist outside a circuit's own reading, and the Global Settings as the dialog
// edits them: the texts and default sets of netlist/global_settings.h, the option table's rows and
// the integration method.
#pragma once
#include "netlist/global_settings.h"

#include <string>
#include <vector>

class CSettingsFile;

// Writes "Default" (Standard or Power), one line per option row (key and value text, in the
// table's order) and "METHOD"; or reads them (keys in any case; a value text keeps at most 14
// characters; a METHOD other than EULER, GEAR and TRAP leaves the method; unknown keys are passed
// over). Either way the settings are then copied into the default run object.
int ExchangeGlobalSettings(CSettingsFile* file);

// The Global Settings copied into the default run object (every row; the texts of values out of
// range corrected). The circuits' runs take them when they read their circuit.
void ApplyGlobalSettingsToAll();

// Every text back to its Standard default, the Standard set and TRAP.
void SetDefaultGlobalSettings();

// A row of the option table as the Global Settings dialog shows it.
struct CGlobalSettingRow {
    int index;            // in the option table
    const char* keyword;
    bool check;           // a flag or a switch: a check box; else an edit box
    bool dialogControl;   // the dialog has a control for it
};
// The rows in the option table's order.
std::vector<CGlobalSettingRow> GlobalSettingRows();
// The default text of a row (by index) in the set.
const char* GlobalSettingDefaultText(int rowIndex, int set);
// The prompt of a row's control in the Global Settings dialog: its range (a switch is on or off)
// and its two default values ("RELTOL: from 1e-50 to 1. Standard Default 1m, Power Default 10m.").
std::string GlobalSettingPrompt(int rowIndex);

// The integration method of the Global Settings (0 EULER, 1 GEAR, 2 TRAP): the transient driver's.
int GlobalSettingsMethod();
void SetGlobalSettingsMethod(int method);

// The Global Settings (every row, TEMP 27) and the method as an .OPTIONS statement.
std::string GlobalOptionsStatement();
