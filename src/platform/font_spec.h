// The full font request a description turns into (the fields a font is made from), the program's
// default font height and the conversions between points, logical heights and twips. Window-free:
// the window layer makes real fonts from a CLogFont (gui/draw_fonts.h).
#pragma once
#include "platform/draw_styles.h"

#include <string>

constexpr int kFontWeightNormal = 400;
constexpr int kFontWeightBold = 700;
constexpr int kCharSetDefault = 1;

struct CLogFont {
    int height = 0;        // as FontSpec::height: negative character height in pixels, positive cell height
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int escapement = 0;    // text direction in tenths of a degree, counter-clockwise
    int charSet = 0;
    std::string faceName;
};

// The program's default logical font height (0 until the window program sets it at start-up).
int DefaultFontHeight();
void SetDefaultFontHeight(int height);

// The screen's pixels per inch that the conversions use: the window program's screen, 96 without one.
int ScreenPixelsPerInchX();
int ScreenPixelsPerInchY();

// a x b / c rounded to the nearest integer (halves away from zero); -1 when c is 0.
int MulDivRound(int a, int b, int c);

// -(points x dpi / 72).
int PointsToLogicalHeight(int points, int dpi = ScreenPixelsPerInchY());
// A positive height is already points; otherwise -height x 72 / dpi.
int LogicalHeightToPoints(int height, int dpi = ScreenPixelsPerInchY());
// Twentieths of a point: a positive height x 20; otherwise -height x 1440 / dpi.
int FontHeightToTwips(int16_t height, int dpi = ScreenPixelsPerInchY());
// The same in floating point, truncated.
int FontHeightToTwipsF(double height, int dpi = ScreenPixelsPerInchY());
