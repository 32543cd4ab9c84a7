// Parts of file paths. Both '/' and '\\' separate folders, since paths read from circuit and library
// files may be written either way.
#pragma once
#include "platform/path_resolve.h"  // NativePath
#include <string>
#include <string_view>

// The file name without its folder and without its extension ("a/b/x.cir" gives "x"). A name that
// only begins with '.' has no extension (".config" stays ".config"); a leading "<name>" prefix of a
// named folder list is dropped ("<MyLibs>x.lib" gives "x").
std::string GetFileBaseName(std::string_view path);

// The folder of the path with its trailing separator ("a/b/x.cir" gives "a/b/"); empty when the path
// names no folder.
std::string GetFileFolder(std::string_view path);

