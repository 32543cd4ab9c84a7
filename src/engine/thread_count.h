// How many run slots an analysis may use: the thread-count setting.
#pragma once

// The number of logical processors at start-up (at least 1); ResetThreadCount makes it 1.
extern int ThreadCountSetting;
// Called when the settings are reset to their defaults.
void ResetThreadCount();
