// The program's standard pens and brushes, made once at start-up and used by every owner-drawn
// control, and the cached system colours (from the application's palette) they and the
// off-screen buffer use.
#pragma once
#include <QBrush>
#include <QPen>

#include <cstdint>

class CDrawContext;

struct CSystemColors {
    uint32_t window = 0xFFFFFF;
    uint32_t windowFrame = 0;
    uint32_t buttonText = 0;
    uint32_t buttonFace = 0xF0F0F0;
    uint32_t buttonHighlight = 0xFFFFFF;
    uint32_t buttonShadow = 0xA0A0A0;
    uint32_t highlight = 0xD77800;   // the selection colour (the meter's bar)
};

struct CStandardObjects {
    QPen blackPen, whitePen, nullPen;
    QBrush blackBrush, whiteBrush, nullBrush;
    QBrush halftoneBrush;   // an 8 by 8 checkerboard of black and white pixels
    // Made from the system colours (UpdateSysColors).
    QPen windowPen, shadowPen;
    QBrush windowBrush, faceBrush;
};

// The colour value (red in the low byte) of a Qt colour.
uint32_t ColorValueOf(const QColor& color);

const CSystemColors& SystemColors();
const CStandardObjects& StandardObjects();
// Makes the standard objects and reads the system colours; the frame calls it when it starts.
void InitGraphicsObjects();
// Reads the system colours again and remakes the objects made from them.
void UpdateSysColors();
// The program's colours need no palette on the devices Qt draws on: nothing is realised (0).
int RealizeAppPalette(const CDrawContext& context);
