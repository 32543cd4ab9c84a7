// The run of the circuit in analysis, as the support library sees it: only its error text (the text
// of the run's last stored report). The run object fills the hook when it exists.
#pragma once
#include <string>

using CurrentRunErrorTextHook = std::string* (*)();
extern CurrentRunErrorTextHook g_currentRunErrorTextHook;

// The error text of the run in analysis on the calling thread; null when no circuit is in analysis.
std::string* GetCurrentRunErrorText();
