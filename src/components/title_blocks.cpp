#include "components/title_blocks.h"

#include <strings.h>

#include <cctype>

const TitleBlockFieldRow TitleBlockFieldTable[kTitleBlockFieldCount] = {
    {"Title", 114, "#TITLE"},
    {"Description", 115, "#DESCRIPTION"},
    {"Designed By", 116, "#DESIGNED"},
    {"Company By", 117, "#COMPANY"},
    {"Checked By", 118, "#CHECKED"},
    {"Approved By", 119, "#APPROVED"},
    {"Document No.", 120, "#DOC_N"},
    {"Date", 121, "#DATE"},
    {"Max Sheet", 122, "#MAXSHEET"},
    {"Sheet", 123, "#SHEET"},
    {"Max Page", 124, "#MAXPAGE"},
    {"Page", 125, "#PAGE"},
    {"Section", 126, "#SECTION"},
};

namespace titleblock_detail {

const char* const kPlacementNames[] = {"TopLeft", "TopRight", "BottomLeft", "BottomRight", "User"};
const char* const kPlacementDisplayNames[] = {"Top Left", "Top Right", "Bottom Left", "Bottom Right", "Floating"};

bool IsVariableCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace titleblock_detail

int TitleBlockPlacementFromName(const char* text)
{
    for (int i = 0; i < 5; ++i)
        if (text && strcasecmp(text, titleblock_detail::kPlacementNames[i]) == 0)
            return i;
    return 3;
}

const char* TitleBlockPlacementName(int index)
{
    return index >= 0 && index < 5 ? titleblock_detail::kPlacementNames[index] : nullptr;
}

const char* TitleBlockPlacementDisplayName(int index)
{
    return index >= 0 && index < 5 ? titleblock_detail::kPlacementDisplayNames[index] : nullptr;
}

std::vector<std::string> CollectTitleBlockVariables(const CShapeDef& shape)
{
    std::vector<std::string> names;
    for (const CShapeObject& object : shape.objects) {
        if (object.type != kShapeText)
            continue;
        const std::string& text = object.text;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '#')
                continue;
            size_t end = i + 1;
            while (end < text.size() && titleblock_detail::IsVariableCharacter(text[end]))
                ++end;
            if (end == i + 1)
                continue;
            const std::string name = text.substr(i, end - i);
            bool present = false;
            for (const std::string& known : names)
                present = present || strcasecmp(known.c_str(), name.c_str()) == 0;
            if (!present)
                names.push_back(name);
            i = end - 1;
        }
    }
    return names;
}

std::string ExpandedTitleBlockName(const char* variable)
{
    std::string name = variable;
    if (!name.empty() && name[0] == '#')
        name.insert(1, " ");
    return name;
}

std::string SubstituteTitleBlockVariables(const std::vector<std::pair<std::string, std::string>>& expanded,
                                          const std::string& text)
{
    std::string result = text;
    for (const auto& [attrName, value] : expanded) {
        if (attrName.size() < 2 || attrName[1] != ' ')
            continue;
        const std::string key = attrName.substr(0, 1) + attrName.substr(2);
        // Every occurrence, any case; the search goes on after the inserted value.
        size_t at = 0;
        while (at + key.size() <= result.size()) {
            if (strncasecmp(result.c_str() + at, key.c_str(), key.size()) == 0) {
                result.replace(at, key.size(), value);
                at += value.size();
            } else {
                ++at;
            }
        }
    }
    return result;
}
