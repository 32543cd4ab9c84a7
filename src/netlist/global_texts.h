// The texts every circuit reads before its own: the global include file "ONDX.INC" of the data
// folder (the user's definitions for all circuits) and, for an analysis, the measurement library
// "MEASURE.LIB" of the library folders. Their statements are read at level 0, so that every level
// of the circuit sees what they define and the circuit's own definitions come after them.
#pragma once
#include <string>

class CThread;

inline constexpr const char kGlobalIncludeName[] = "ONDX.INC";

// The global include file: "ONDX.INC" in the first existing folder of the data list (any case of
// the name); empty when there is no data folder. The file need not exist.
std::string GlobalIncludePath();

// Reads the global include file when it exists: 0, the reader's status, or 15055 after the message
// (a file that cannot be opened is named in it; element lines outside subcircuits are refused).
// Nothing when it does not exist.
int ReadGlobalInclude(CThread& run);
// The same for the measurement library (CThread::MeasureLibName).
int ReadMeasureLibrary(CThread& run);
