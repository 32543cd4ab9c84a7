// How reports name what lies inside a protected macro or subcircuit: by its call only.
#pragma once
#include <string>

class CThread;

// For a level inside a protected macro or subcircuit: the call of the outermost protected
// definition as reports name it, "X1 (the protected subcircuit 'NAME')"; "" for any other level.
std::string ProtectedCallText(const CThread& run, int level);
