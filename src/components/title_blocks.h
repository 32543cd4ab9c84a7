// Title blocks: the 13 fields a title-block shape can show (each by its variable, "#TITLE" ...),
// the five placements, the variables a shape's texts use and their substitution when it is drawn.
// A variable is "#" followed by at least one letter, digit or underscore.
#pragma once
#include "components/shape_def.h"

#include <string>
#include <utility>
#include <vector>

struct TitleBlockFieldRow {
    const char* displayName;
    int attrId;
    const char* variable;
};
constexpr int kTitleBlockFieldCount = 13;
extern const TitleBlockFieldRow TitleBlockFieldTable[kTitleBlockFieldCount];

// "TopLeft" .. "User" (any case) give 0 to 4; any other text 3 (BottomRight).
int TitleBlockPlacementFromName(const char* text);
// The file name of a placement, null outside 0 to 4.
const char* TitleBlockPlacementName(int index);
const char* TitleBlockPlacementDisplayName(int index);

// The variables of the shape's texts, "#" included, in object order and text order, each once
// (any case).
std::vector<std::string> CollectTitleBlockVariables(const CShapeDef& shape);
// The expanded attribute's name of a field's variable: a blank after its "#" ("# TITLE").
std::string ExpandedTitleBlockName(const char* variable);
// The text with every variable that has a value replaced by it (names compared in any case); the
// values are (expanded attribute name, value) pairs, as the title block keeps them.
std::string SubstituteTitleBlockVariables(const std::vector<std::pair<std::string, std::string>>& expanded,
                                          const std::string& text);
