/*
 * Turns window placements and fonts into the one-line texts of a circuit file and back. Both
 * readers split the text with CommaFields, convert its numbers and colours through ReadInteger and
 * ReadColour, and build the result in a local copy that is assigned to the caller's object as the
 * last step. A refused text therefore changes nothing but *reason, which must point to a string.
 * SamePlacement compares two placements through their written texts.
 */
#include "plots/window_places.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace window_places {

// Strips spaces and tabs at both ends but leaves other white space, such as a line end, in place;
// a text of nothing but blanks becomes empty.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Gives one field more than there are commas: "3, ,5" yields "3", "" and "5", and an empty text
// yields a single empty field. ReadPlacementText relies on this when it counts its fields.
std::vector<std::string> CommaFields(const std::string& text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        fields.push_back(Trimmed(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

// A whole decimal integer of the 32-bit range.
bool ReadInteger(const std::string& text, long* value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol reports overflow through errno and does not reset it on success, so a value left by
    // an earlier call has to be cleared first.
    errno = 0;
    *value = std::strtol(text.c_str(), &end, 10);
    // Text after the digits, as in "12px", stops the conversion before the terminator and is
    // refused. The explicit range matters where long has 64 bits: 3000000000 converts without
    // error there but would not survive the callers' casts to 32 bits.
    return *end == '\0' && errno == 0 && *value >= INT32_MIN && *value <= INT32_MAX;
}

bool ReadColour(const std::string& text, uint32_t* colour)
{
    if (strcasecmp(text.c_str(), "None") == 0) {
        *colour = kColorNone;
        return true;
    }
    if (!text.empty() && text[0] == '#') {
        // ParseHtmlColor is reached only with '#' and exactly six hex digits, so a short or
        // misspelt colour is refused here.
        if (text.size() != 7 || text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            return false;
        *colour = ParseHtmlColor(text.c_str());
        return true;
    }
    long index = 0;
    if (!ReadInteger(text, &index) || index < 0)
        return false;
    // Special codes keep their number; small numbers are palette entries.
    *colour = index < kPaletteSize ? PaletteColor(static_cast<int>(index)) : static_cast<uint32_t>(index);
    return true;
}

} // namespace window_places

// Two placements that PlacementText writes as empty count as the same, whatever their other
// members hold.
bool SamePlacement(const WinPlacement& a, const WinPlacement& b)
{
    return PlacementText(a) == PlacementText(b);
}

std::string PlacementText(const WinPlacement& p)
{
    if (p.length != kPlacementLength || p.rcNormalPosition.left == p.rcNormalPosition.right)
        return {};
    // Ten 32-bit numbers take at most 11 characters each, and the separators add 12, so 122
    // characters and the terminator fit.
    char text[160];
    std::snprintf(text, sizeof text, "%d,%d, %d,%d, %d,%d, %d,%d,%d,%d", static_cast<int>(p.flags),
                  static_cast<int>(p.showCmd), p.ptMinPosition.x, p.ptMinPosition.y, p.ptMaxPosition.x,
                  p.ptMaxPosition.y, p.rcNormalPosition.left, p.rcNormalPosition.top, p.rcNormalPosition.right,
                  p.rcNormalPosition.bottom);
    return text;
}

bool ReadPlacementText(const std::string& text, WinPlacement* placement, std::string* reason)
{
    const std::vector<std::string> fields = window_places::CommaFields(text);
    if (fields.size() != 10) {
        *reason = "a window placement is ten integers, '" + text + "' holds " + std::to_string(fields.size()) +
                  " fields";
        return false;
    }
    long values[10];
    for (size_t i = 0; i < fields.size(); ++i)
        if (!window_places::ReadInteger(fields[i], &values[i])) {
            *reason = "'" + fields[i] + "' of the window placement '" + text + "' is not an integer";
            return false;
        }
    WinPlacement read;
    read.length = kPlacementLength;
    // The flags and the show command were written as signed numbers; the cast back to unsigned
    // restores a word whose top bit is set and which therefore stands in the file as a negative
    // number.
    read.flags = static_cast<uint32_t>(values[0]);
    read.showCmd = static_cast<uint32_t>(values[1]);
    read.ptMinPosition = WinPoint{static_cast<int32_t>(values[2]), static_cast<int32_t>(values[3])};
    read.ptMaxPosition = WinPoint{static_cast<int32_t>(values[4]), static_cast<int32_t>(values[5])};
    read.rcNormalPosition = WinRect{static_cast<int32_t>(values[6]), static_cast<int32_t>(values[7]),
                                    static_cast<int32_t>(values[8]), static_cast<int32_t>(values[9])};
    if (read.rcNormalPosition.right <= read.rcNormalPosition.left ||
        read.rcNormalPosition.bottom <= read.rcNormalPosition.top) {
        *reason = "the window rectangle of '" + text + "' is empty";
        return false;
    }
    *placement = read;
    return true;
}

std::string FontText(const CTextFont& font)
{
    char colour[16];
    if (font.color == kColorNone)
        std::snprintf(colour, sizeof colour, "None");
    else
        FormatHtmlColor(colour, sizeof colour, font.color);
    return "Height=" + std::to_string(font.height) + ",FStyle=" + std::to_string(font.styleBits) +
           ",Color=" + colour + ",Name=" + font.face;
}

bool ReadFontText(const std::string& text, CTextFont* font, std::string* reason, bool zeroHeight)
{
    // Starting from the caller's font lets items missing from the text keep their present values.
    // If an item occurs twice, the later one wins.
    CTextFont read = *font;
    bool named = false;
    for (const std::string& field : window_places::CommaFields(text)) {
        // The split is at the first '=', so a value may itself contain that character.
        const size_t equal = field.find('=');
        if (equal == std::string::npos) {
            *reason = "'" + field + "' of the font '" + text + "' is no item";
            return false;
        }
        const std::string key = window_places::Trimmed(field.substr(0, equal));
        const std::string value = window_places::Trimmed(field.substr(equal + 1));
        long number = 0;
        bool good = true;
        if (strcasecmp(key.c_str(), "Height") == 0) {
            // The range is tested on the long before the cast narrows it. A number out of range is
            // still stored in the local copy, but good is false then and the function returns
            // before *font is written.
            good = window_places::ReadInteger(value, &number) && number >= INT16_MIN && number <= INT16_MAX &&
                   (number != 0 || zeroHeight);
            read.height = static_cast<int16_t>(number);
        } else if (strcasecmp(key.c_str(), "FStyle") == 0) {
            good = window_places::ReadInteger(value, &number) && number >= 0 && number <= 255;
            read.styleBits = static_cast<uint8_t>(number);
        } else if (strcasecmp(key.c_str(), "Color") == 0) {
            good = window_places::ReadColour(value, &read.color);
        } else if (strcasecmp(key.c_str(), "Name") == 0) {
            good = !value.empty();
            read.face = value;
        } else {
            *reason = "the font '" + text + "' has the unknown item '" + key + "'";
            return false;
        }
        if (!good) {
            *reason = "the " + key + " '" + value + "' of the font '" + text + "' does not read";
            return false;
        }
        named = true;
    }
    if (!named) {
        *reason = "the font '" + text + "' names no item";
        return false;
    }
    *font = read;
    return true;
}
