/*
 * Converts compact font descriptions to and from full font requests, and heights between pixels,
 * points and twips. Descriptions inherit through marker values: SetUnset writes them and FillUnset
 * replaces them from a parent. The sign of a stored height carries its unit, so the conversions
 * that read one branch on it. The default height is shared state: SetDefault copies it, while
 * ToLogFont reads it afresh for a height of 0.
 */
#include "platform/font_spec.h"

#include "platform/screen_info.h"

#include <cmath>
#include <cstdint>

namespace {

int& DefaultHeightSetting()
{
    static int height = 0;
    return height;
}

constexpr int kFallbackDpi = 96;

} // namespace

int DefaultFontHeight()
{
    return DefaultHeightSetting();
}

void SetDefaultFontHeight(int height)
{
    DefaultHeightSetting() = height;
}

int ScreenPixelsPerInchX()
{
    const int dpi = GetScreenInfo().dpiX;
    // Without a display the stored dpi is 0; passed on as a divisor, it would make MulDivRound
    // return -1.
    return dpi > 0 ? dpi : kFallbackDpi;
}

int ScreenPixelsPerInchY()
{
    const int dpi = GetScreenInfo().dpiY;
    return dpi > 0 ? dpi : kFallbackDpi;
}

int MulDivRound(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // Widened to 64 bits because the product of two ints can overflow. For 10 points at 96 dpi,
    // 960 + 36 = 996, and 996 / 72 gives 13, which PointsToLogicalHeight negates to -13.
    const int64_t product = static_cast<int64_t>(a) * b;
    const int64_t half = (c > 0 ? c : -c) / 2;
    // Round the magnitude, then give it the quotient's sign.
    const int64_t magnitude = ((product < 0 ? -product : product) + half) / (c > 0 ? c : -c);
    return static_cast<int>((product < 0) != (c < 0) ? -magnitude : magnitude);
}

int PointsToLogicalHeight(int points, int dpi)
{
    return -MulDivRound(points, dpi, 72);
}

int LogicalHeightToPoints(int height, int dpi)
{
    return height > 0 ? height : MulDivRound(-height, 72, dpi);
}

int FontHeightToTwips(int16_t height, int dpi)
{
    return height > 0 ? height * 20 : MulDivRound(-height, 1440, dpi);
}

int FontHeightToTwipsF(double height, int dpi)
{
    // A height of -13 at 96 dpi gives 18720 / 96 = 195 twips; the cast drops any fraction instead
    // of rounding it.
    return static_cast<int>(height > 0 ? height * 20 : height * -72 * 20 / dpi);
}

void FontSpec::SetDefault()
{
    color = 0;
    height = static_cast<int16_t>(DefaultFontHeight());
    faceIndex = static_cast<uint16_t>(GetFaceIndex("Arial"));
    lineHeight = 0;
    styleBits = 0;
}

void FontSpec::SetUnset()
{
    color = kColorUnset;
    height = 0;
    faceIndex = kFaceUnset;
    styleBits = kStyleUnset;
}

void FontSpec::FillUnset(const FontSpec& parent)
{
    // A field that is unset in the parent too stays unset, so a chain can be filled from the
    // nearest parent outwards. The line height takes no part.
    if (height == 0)
        height = parent.height;
    if (styleBits == kStyleUnset)
        styleBits = parent.styleBits;
    if (color == kColorUnset)
        color = parent.color;
    if (faceIndex == kFaceUnset)
        faceIndex = parent.faceIndex;
}

void FontSpec::CopyFont(const FontSpec& other)
{
    height = other.height;
    styleBits = other.styleBits;
    faceIndex = other.faceIndex;
    lineHeight = 0;
}

bool FontSpec::Equals(const FontSpec& other) const
{
    return color == other.color && height == other.height && faceIndex == other.faceIndex &&
           lineHeight == other.lineHeight && styleBits == other.styleBits;
}

void FontSpec::SetRotationFromAngle(int degrees)
{
    // Angles are not reduced to one turn, so 450 adds nothing. Bits are only added; an earlier
    // rotation stays set, and ToLogFont's order then decides between them.
    if (degrees >= 45 && degrees < 135)
        styleBits |= kFontRotate90;
    else if (degrees >= 135 && degrees < 225)
        styleBits |= kFontRotate180;
    else if (degrees >= 225 && degrees < 315)
        styleBits |= kFontRotate270;
}

void FontSpec::ToLogFont(const FontSpec& font, CLogFont* out)
{
    *out = CLogFont{};
    out->weight = font.styleBits & kFontBold ? kFontWeightBold : kFontWeightNormal;
    out->underline = font.styleBits & kFontUnderline;
    out->italic = font.styleBits & kFontItalic;
    out->strikeOut = font.styleBits & kFontStrikeOut;
    // A later bit in this order wins over an earlier one.
    if (font.styleBits & kFontRotate90)
        out->escapement = 900;
    if (font.styleBits & kFontRotate270)
        out->escapement = 2700;
    if (font.styleBits & kFontRotate180)
        out->escapement = 1800;
    out->faceName = GetFaceName(font.faceIndex);
    // Height 0 takes the program's default and, while that is 0 as well, a fixed 12, so the
    // request never carries 0.
    out->height = font.height != 0 ? font.height : DefaultFontHeight() != 0 ? DefaultFontHeight() : 12;
    out->charSet = kCharSetDefault;
}

void FontSpec::FromLogFont(FontSpec* font, const CLogFont& in)
{
    uint8_t style = in.weight == kFontWeightBold ? kFontBold : 0;
    if (in.underline)
        style |= kFontUnderline;
    if (in.italic)
        style |= kFontItalic;
    if (in.strikeOut)
        style |= kFontStrikeOut;
    // The style is replaced as a whole and the escapement is not read, so no rotation bit remains;
    // colour and line height keep their values.
    font->styleBits = style;
    font->height = static_cast<int16_t>(in.height);
    font->faceIndex = static_cast<uint16_t>(GetFaceIndex(in.faceName.c_str()));
}
