// The program's table of source-file names. Netlist items record the index of the file they came
// from; an index, once given, stays valid for the life of the program. Names are compared without
// regard to case, and '\\' equals '/'.
#pragma once
#include <string>

// Index of the name, added when new; -1 for a null name.
int SourceFileIndex(const char* name);
// The name at an index; "" for -1 or an index outside the table.
const char* SourceFileName(int index);
// The protected mark of an entry (1 protected text file, 0 not). Indexes outside the table are ignored.
void SetSourceFileProtected(int index, int value);
int SourceFileProtected(int index);
// The readable text kept with a protected file's entry.
void SetSourceFileData(int index, std::string bytes);
const std::string& SourceFileData(int index);
