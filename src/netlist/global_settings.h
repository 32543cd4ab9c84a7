// What the netlist front end reads and sets of the Global Settings: the integration-method names,
// and the reset of what a run's .OPTIONS statements gave (CThread::methodGiven, optionVar1,
// optionVar2 and the per-option marks).
#pragma once

class CThread;

// "EULER" 0, "GEAR" 1, "TRAP" 2 (any case); -1 for any other text.
int IntegrationMethodFromName(const char* text);

// Forgets what the run's .OPTIONS statements gave: the set-by-.OPTIONS mark of every option,
// METHOD, VAR1 and VAR2. A generation starts with it.
void ResetGlobalSettingsFlags(CThread& run);
