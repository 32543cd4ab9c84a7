/*
 * Turns the key lines of a warning block into a scratch display item, and an item back into key
 * lines. ReadWarningKey takes one key at a time and touches nothing but the scratch item.
 * FinishWarningBlock then copies that item into the list under its title, so it must run after the
 * block's last key. WriteWarningKeys chooses the position key and the alignment keys by the file's
 * version.
 */
#include "circuit/warning_section.h"

#include "circuit/cir_file.h"
#include "support/section_file.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/value_text.h"

#include <cstring>

namespace {

constexpr uint32_t kFirstPixelVersion = 0xB0000;   // 11.00: "Px", "Angle", "JustifyH", "JustifyV"

} // namespace

int ReadWarningKey(CWarningBlockRead& read, const char* key, const char* value, std::string* fault)
{
    auto is = [key](const char* name) { return std::strcmp(key, name) == 0; };
    CWarningDisplay& text = read.text;
    if (is("TITLE")) {
        text.title = TrimmedCopy(value, " \t");
    } else if (is("GRID") || is("PX")) {
        int point[2] = {0, 0};
        if (!ReadExactInts(value, point, 2)) {
            *fault = "does not give a position (two whole numbers)";
            return kStatusBadFormat;
        }
        // Two keys reach this point, so the first letter tells them apart. A JustifyV line after
        // the Grid line replaces the 2 set here.
        if (key[0] == 'G') {
            point[0] = GridToPixels(point[0]);
            point[1] = GridToPixels(point[1]);
            text.justifyV = 2;
        }
        text.x = point[0];
        text.y = point[1];
    } else if (is("ANGLE")) {
        int degrees = 0;
        if (!ReadExactInts(value, &degrees, 1)) {
            *fault = "does not give an angle (a whole number of degrees)";
            return kStatusBadFormat;
        }
        // Widened before negating, because the lowest int has no positive counterpart in an int.
        // The sign is dropped: -450 becomes 450 and is kept as 90.
        const long long magnitude = degrees < 0 ? -static_cast<long long>(degrees) : degrees;
        text.angle = static_cast<int>(magnitude % 360);
    } else if (is("JUSTIFYH")) {
        text.justifyH = static_cast<uint8_t>(ParseAlign(value));
    } else if (is("JUSTIFYV")) {
        text.justifyV = static_cast<uint8_t>(ParseVAlign(value));
    } else if (is("STYLE")) {
        ParseFillSpec(value, &text.style);
    } else if (is("FONT")) {
        ParseFontSpec(value, &text.font, 0);
    }
    return kStatusOk;
}

void FinishWarningBlock(const CWarningBlockRead& read, std::vector<CWarningDisplay>& items)
{
    // Without a title (none read, or an empty one) the block would make a free item, which no
    // block is written for.
    if (read.text.title.empty())
        return;
    // The whole item is assigned, so a key the block left out resets that field to the scratch
    // text's value.
    WarningDisplayOfTitle(items, read.text.title) = read.text;
}

void WriteWarningKeys(CSectionFile& file, const CWarningDisplay& item)
{
    const bool pixels = file.version >= kFirstPixelVersion;
    file.WriteKeyStr("Title", item.title);
    const int point[2] = {item.x, item.y};
    file.WritePointUnits("Grid", "Px", point, pixels ? 1 : 0);
    file.WriteFillSpec("Style", &item.style);
    file.WriteFont("Font", &item.font);
    if (pixels) {
        if (item.angle != 0)
            file.WriteInt("Angle", item.angle);
        file.WriteAlign("JustifyH", item.justifyH);
        file.WriteVAlign("JustifyV", item.justifyV);
    }
}
