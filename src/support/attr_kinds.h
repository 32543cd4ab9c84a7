// The predefined attribute kinds: 131 names that attributes carry as small numbers (ids 1 to 131)
// instead of texts of their own. Names are compared ignoring case; names that begin or end with a
// blank keep their blanks, so they can't be typed as names of one's own.
#pragma once
#include "support/cir_object.h"

constexpr int kAttrKindCount = 131;
// Ids from here up are never predefined kinds.
constexpr int kAttrFirstOwnName = 256;

struct CAttrKindRow {
    int id;
    const char* name;
};
extern const CAttrKindRow CirAttrKindTable[kAttrKindCount];

// The table name of a predefined id (1 to 131); null for 0 and every other id.
const char* CirAttrKindName(int id);
// The predefined kind whose name equals the name (any case); CirAttr(name) itself when none does.
CCirAttr CirAttrKindFromName(const char* name);
// The index from a name's first byte to the first table row whose name begins with that byte (0:
// none). Built on first use; calling it again rebuilds nothing.
void BuildAttrFirstLetterIndex();

// The vertical step between the texts of consecutive new attributes, pixels (seven tenths of the
// user-interface font's height).
extern int AttributeLineStep;
// The text style a new attribute gets.
extern int DefaultAttrTextStyle;
