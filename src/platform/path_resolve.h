// File names as circuit and library files write them: '\\' and '/' both separate folders, and a name
// may differ in case from the file on disk.
#pragma once
#include <string>
#include <string_view>

// The path with every '\\' turned into '/'.
std::string NativePath(std::string_view path);

// The path to open: the native path when it exists as written; otherwise each folder and file name
// that does not exist with its exact case is looked up without regard to case in its folder (the
// first match in name order wins). Components that match nothing are kept as written, so a file to be
// created lands in the existing folder of the same name.
std::string ResolvePath(const char* path);
