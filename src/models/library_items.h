// What the items of a library index (models/library_index.h) say, for the lookups that read them
// (kept apart from the index: the units that only hold indexes do not need it).
#pragma once
#include <string_view>

struct CLibraryItem;

// Whether a definition item defines the name (upper case, compared as written among the names of
// its keyword); every definition defines the empty name.
bool ItemDefinesName(const CLibraryItem& item, std::string_view name);
