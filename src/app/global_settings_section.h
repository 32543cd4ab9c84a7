// The "Global Settings" section of the settings file, and the copy of the Global Settings into the
// run objects that exist outside a circuit's own reading.
#pragma once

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
