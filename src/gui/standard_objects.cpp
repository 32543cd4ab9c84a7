/*
 * Keeps one shared set of system colours and of the pens and brushes made from them, and hands out
 * constant references to it. InitGraphicsObjects makes the fixed objects and ends in
 * UpdateSysColors, which reads the palette and remakes the objects that depend on it. Callers that
 * keep a reference see the new values after an update, while a copied pen or brush keeps the old
 * colour.
 */
#include "gui/standard_objects.h"

#include "gui/draw_context.h"

#include <QGuiApplication>
#include <QImage>
#include <QPalette>

namespace {

struct CGraphicsState {
    CSystemColors colors;
    CStandardObjects objects;
};

CGraphicsState& State()
{
    // Made on the first call and kept until the program ends, so the references handed out stay
    // valid.
    static CGraphicsState state;
    return state;
}

QPen SolidPen(uint32_t color)
{
    QPen pen(ToQColor(color), 1);
    // A cosmetic pen stays one pixel wide whatever scale the painter has.
    pen.setCosmetic(true);
    return pen;
}

QBrush Checkerboard()
{
    QImage image(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return QBrush(image);
}

} // namespace

uint32_t ColorValueOf(const QColor& color)
{
    // Red 0x11, green 0x22 and blue 0x33 give 0x332211; alpha is dropped.
    return static_cast<uint32_t>(color.red()) | static_cast<uint32_t>(color.green()) << 8 |
           static_cast<uint32_t>(color.blue()) << 16;
}

const CSystemColors& SystemColors()
{
    return State().colors;
}

const CStandardObjects& StandardObjects()
{
    return State().objects;
}

void InitGraphicsObjects()
{
    CStandardObjects& objects = State().objects;
    objects.blackPen = SolidPen(0);
    objects.whitePen = SolidPen(0xFFFFFF);
    objects.nullPen = QPen(Qt::NoPen);
    objects.blackBrush = QBrush(Qt::black);
    objects.whiteBrush = QBrush(Qt::white);
    objects.nullBrush = QBrush(Qt::NoBrush);
    objects.halftoneBrush = Checkerboard();
    UpdateSysColors();
}

void UpdateSysColors()
{
    CSystemColors& colors = State().colors;
    // Without an application object there is no palette to read, and the colours keep their
    // present values, at first the defaults. The objects below are remade either way.
    if (qGuiApp) {
        const QPalette palette = QGuiApplication::palette();
        colors.window = ColorValueOf(palette.color(QPalette::Base));
        colors.windowFrame = ColorValueOf(palette.color(QPalette::WindowText));
        colors.buttonText = ColorValueOf(palette.color(QPalette::ButtonText));
        colors.buttonFace = ColorValueOf(palette.color(QPalette::Button));
        colors.buttonHighlight = ColorValueOf(palette.color(QPalette::Light));
        colors.buttonShadow = ColorValueOf(palette.color(QPalette::Dark));
        colors.highlight = ColorValueOf(palette.color(QPalette::Highlight));
    }
    CStandardObjects& objects = State().objects;
    objects.windowPen = SolidPen(colors.window);
    objects.windowBrush = QBrush(ToQColor(colors.window));
    objects.shadowPen = SolidPen(colors.buttonShadow);
    objects.faceBrush = QBrush(ToQColor(colors.buttonFace));
}

int RealizeAppPalette(const CDrawContext& context)
{
    (void)context;
    return 0;
}
