// What the netlist front end reads and sets of the Global Settings: the integration-method names,
// the switches that .OPTIONS statements set program-wide, and the reset of the per-option marks.
// The switches are program-wide on purpose (the Global Settings hold one value for every circuit);
// the transient driver reads MethodGivenSwitch when it picks a run's integration method.
#pragma once

// "EULER" 0, "GEAR" 1, "TRAP" 2 (any case); -1 for any other text.
int IntegrationMethodFromName(const char* text);

// Set when a .OPTIONS statement gave METHOD; the Global Settings code then keeps the circuit's method.
extern int MethodGivenSwitch;
// VAR1 and VAR2 of .OPTIONS: stored, with no effect of their own.
extern int OptionVar1;
extern int OptionVar2;

// Clears the set-by-.OPTIONS mark of every option.
void ResetGlobalSettingsFlags();
