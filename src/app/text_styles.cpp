/*
 * Keeps the list of named text styles that lives in the window settings, fills it with defaults,
 * and exchanges it with a section of the settings file. A style is written as one line of fields,
 * and reading rebuilds the list line by line, so the order of the section becomes the order of the
 * list. TextStyles hands out the live list; references to its elements do not survive a reset or a
 * read.
 */
#include "app/text_styles.h"

#include "app/settings_file.h"
#include "app/window_settings.h"
#include "support/value_text.h"

#include <strings.h>

#include <string>

std::vector<CTextStyle>& TextStyles()
{
    return WindowSettings().textStyles;
}

std::vector<CTextStyle> DefaultTextStyles()
{
    const struct {
        const char* name;
        const char* face;
        int16_t height;
        uint8_t style;
        // Red is in the low byte, as the rows show: 0x0000FF is red and 0xFF0000 blue. In the
        // style bits 4 is bold and 2 italic.
        uint32_t color;
    } rows[] = {
        {"Normal", "Arial", -14, 0, 0},
        {"Big", "Arial", -18, 0, 0},
        {"Small", "Arial", -10, 0, 0},
        {"Normal Bold", "Arial", -15, 4, 0},
        {"Normal Italic", "Arial", -15, 2, 0},
        {"Maroon Comic", "Comic Sans MS", -14, 0, 0x000080},
        {"Blue Courier", "Courier", -16, 0, 0xFF0000},
        {"Green Sans Serif", "MS Shell Dlg", -13, 0, 0x008000},
        {"Hot", "Garamond", -14, 4, 0x0000FF},
    };
    std::vector<CTextStyle> styles;
    for (const auto& row : rows) {
        CTextStyle style;
        style.name = row.name;
        style.font.height = row.height;
        // A font holds its face as an index; writing turns it back into a name, as the index means
        // nothing outside the run.
        style.font.faceIndex = static_cast<uint16_t>(GetFaceIndex(row.face));
        style.font.styleBits = row.style;
        style.font.color = row.color;
        styles.push_back(style);
    }
    return styles;
}

void ResetTextStylesToDefault()
{
    TextStyles() = DefaultTextStyles();
}

int ExchangeMasterStyle(CSettingsFile* file)
{
    std::vector<CTextStyle>& styles = TextStyles();
    if (file->mode == kStreamWrite) {
        for (const CTextStyle& style : styles) {
            char color[50];
            file->ColorText(color, sizeof color, style.font.color);
            const char* face = GetFaceName(style.font.faceIndex);
            const std::string value = "StyleName=\"" + style.name + "\",Height=" + std::to_string(style.font.height) +
                                      ",FStyle=" + std::to_string(style.font.styleBits) + ",Color=" + color +
                                      ",Name=\"" + (face ? face : "") + "\"";
            file->WriteKey("Style", value.c_str(), 0);
        }
        return file->status;
    }
    // Without this the styles of the section would be added to those already in memory.
    styles.clear();
    return ReadKeyLines(file, [&](const char* key, const char* value) {
        if (strcasecmp(key, "Style") != 0)
            return;
        CTextStyle style;
        char name[512];
        // "StyleName" is the name of the style; the field "Name" on the same line holds the face.
        std::string text = GetKeyField(name, sizeof name, value, "StyleName");
        // One pair of quotes round the name goes.
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
            text = text.substr(1, text.size() - 2);
        style.name = text;
        ParseFontSpec(value, &style.font, 1);
        styles.push_back(style);
    });
}
