// Telling circuit files from other files by their names.
#pragma once

// True when the path names a schematic circuit file (extension ".cir", any case).
bool IsCircuitPath(const char* path);
