// The Global Settings: the program's own value of every simulation option, kept as one text per row
// of the option table (netlist/option_table.h), with the two built-in default sets. Every run copies
// them before its circuit's .OPTIONS statements are applied (which then win for that run); the
// settings file keeps them (section "Global Settings") and the Global Settings dialog edits them.
// The integration method of the set is the transient driver's own setting (TransientSettings).
//
// Also what the netlist front end reads and resets of them: the integration-method names and the
// reset of what a run's .OPTIONS statements gave (CThread::methodGiven, optionVar1, optionVar2 and
// the per-option marks).
#pragma once
#include <string>

class CThread;
struct OptionRow;

// "EULER" 0, "GEAR" 1, "TRAP" 2 (any case); -1 for any other text.
int IntegrationMethodFromName(const char* text);
// 0 "EULER", 1 "GEAR", any other value "TRAP".
const char* IntegrationMethodName(int method);

// Forgets what the run's .OPTIONS statements gave: the set-by-.OPTIONS mark of every option,
// METHOD, VAR1 and VAR2. A generation starts with it.
void ResetGlobalSettingsFlags(CThread& run);

// A value text holds at most this many characters (a longer one is cut).
constexpr size_t kGlobalSettingTextMax = 14;

// The default set the texts are compared with: the buttons "Standard Default" and "Power Default".
constexpr int kGlobalDefaultStandard = 5647;
constexpr int kGlobalDefaultPower = 5648;
int GlobalSettingsDefaultSet();
void SetGlobalSettingsDefaultSet(int set);
// The default text of the row in the current (or the given) set.
const char* GlobalSettingDefault(const OptionRow& row, int set);

// The value text of a row (by its index in the option table); an empty text stands for the
// Standard default.
std::string GlobalSettingText(int rowIndex);
void SetGlobalSettingText(int rowIndex, const std::string& text);
// The row index of a keyword (any case), -1 when the table has none.
int GlobalSettingRow(const char* keyword);

// Whether the row may be changed while an analysis window is current (a row of the circuit's
// topology or of the digital timing may not).
bool GlobalSettingChangeableInAnalysis(const OptionRow& row);

// Fills every empty text (all: every text) with its Standard default; with all the integration
// method goes back to TRAP (the caller's part: it lives with the transient driver).
void ResetGlobalSettings(bool all);

// Copies the texts into the run's options. Empty texts take their Standard default first. A row is
// copied when all is set, or when it has a dialog control and either no analysis window is current
// or the row may change during an analysis and the circuit's .OPTIONS did not set it. A value
// outside the row's limits is stored clamped and its text rewritten ("%g", or the integer); 0 on a
// row where 0 means off stays 0.
void ApplyGlobalSettings(CThread& run, bool all, bool analysisCurrent = false);
