/*
 * Turns arrays of colour cells into images and icons, and picks the picture for a command id or an
 * image number. ShownCommandIcon sends an override through ImageNumberIcon and falls back to the
 * command's own picture when that yields nothing. Cells and overrides are read from Shortcuts() at
 * each call, so a changed cell shows once the icon is asked for again. In the other direction, a
 * clipboard picture is written into cells.
 */
#include "gui/button_images.h"

#include "app/toolbar_layout.h"
#include "components/comp_def.h"
#include "gui/comp_preview.h"
#include "gui/draw_context.h"
#include "gui/shape_painter.h"
#include "gui/toolbar_icons.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <algorithm>

QColor CellColour(uint32_t cell)
{
    // The top byte is ignored and the colour is opaque: 0x00FF8000 gives red 0, green 128, blue
    // 255.
    return QColor(static_cast<int>(cell & 0xFF), static_cast<int>((cell >> 8) & 0xFF), static_cast<int>((cell >> 16) & 0xFF));
}

uint32_t CellOfColour(const QColor& colour)
{
    return static_cast<uint32_t>(colour.red()) | (static_cast<uint32_t>(colour.green()) << 8) |
           (static_cast<uint32_t>(colour.blue()) << 16);
}

QImage ButtonImagePicture(const CButtonImage& image)
{
    QImage picture(kImageCols, kImageRows, QImage::Format_ARGB32);
    for (int r = 0; r < kImageRows; ++r)
        for (int c = 0; c < kImageCols; ++c) {
            const uint32_t cell = image[static_cast<size_t>(r * kImageCols + c)];
            // CellColour has no transparent result, so kColorNone must be caught before the
            // conversion.
            picture.setPixelColor(c, r, cell == kColorNone ? QColor(Qt::transparent) : CellColour(cell));
        }
    return picture;
}

namespace button_images {

// The cells enlarged without smoothing, so that they stay sharp at every pixel ratio.
QIcon CellsIcon(const CButtonImage& image)
{
    const QImage picture = ButtonImagePicture(image);
    QIcon icon;
    for (int scale = 1; scale <= 4; ++scale)
        icon.addPixmap(QPixmap::fromImage(picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    return icon;
}

} // namespace button_images

using namespace button_images;

QIcon ImageNumberIcon(int number)
{
    const CShortcutState& state = Shortcuts();
    if (number >= 0 && number < static_cast<int>(kShortcutRowCount)) {
        const int id = kShortcutRows[static_cast<size_t>(number)].id;
        // The row's own picture is taken, not ShownCommandIcon: two rows whose overrides name each
        // other would otherwise recurse without end.
        return IsComponentButton(id) ? ComponentButtonIcon(id) : CommandIcon(id);
    }
    // A number below kUserImageBase that is no row comes out negative here; like one past the last
    // user image, it gives the null icon.
    const int user = number - kUserImageBase;
    if (user >= 0 && user < static_cast<int>(state.userImages.size()))
        return CellsIcon(state.userImages[static_cast<size_t>(user)]);
    return QIcon();
}

QIcon ComponentButtonIcon(int id)
{
    if (!IsComponentButton(id))
        return QIcon();
    const size_t button = static_cast<size_t>(id - kFirstComponentButton);
    const CShortcutState& state = Shortcuts();
    const CButtonImage& image = state.componentImages[button];
    if (std::any_of(image.begin(), image.end(), [](uint32_t cell) { return cell != kColorNone; }))
        return CellsIcon(image);
    const CCompDef* definition = ComponentButtonTarget(id);
    const QColor text = QGuiApplication::palette().color(QPalette::ButtonText);
    QIcon icon;
    for (int scale = 1; scale <= 4; ++scale) {
        QPixmap pixmap(kImageCols * scale, kImageRows * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect area = pixmap.rect();
        const CDocRect shape = CompShapeRect(definition);
        // An empty shape rectangle goes to the name branch, which also keeps the divisor above 0.
        // The larger ratio is used so that both sides fit: a 32 by 60 shape in 16 by 15 pixels has
        // ratios 2 and 4, becomes 8 by 15 and is centred 4 pixels from the left.
        if (definition && shape.Width() > 0 && shape.Height() > 0) {
            // The shape as the page draws it, in the text colour, fitted into the button.
            const double divisor = std::max(static_cast<double>(shape.Width()) / area.width(),
                                            static_cast<double>(shape.Height()) / area.height());
            const double w = shape.Width() / divisor, h = shape.Height() / divisor;
            // The painter applies these to a point in reverse order: the shape's corner moves to
            // the origin, then the shape shrinks, then it is centred.
            painter.translate((area.width() - w) / 2, (area.height() - h) / 2);
            painter.scale(1.0 / divisor, 1.0 / divisor);
            painter.translate(-shape.left, -shape.top);
            CDrawContext dc(&painter);
            CShapePainter shapes(dc, kShapePaintNormal);
            shapes.componentColor = CellOfColour(text);
            PaintComponentOfDefinition(shapes, definition, 0, 0, 0, false);
        } else {
            const std::string& name = state.componentNames[button];
            QFont font = painter.font();
            font.setPixelSize(9 * scale);
            font.setBold(true);
            painter.setFont(font);
            painter.setPen(text);
            painter.drawText(area, Qt::AlignCenter, name.empty() ? QString("?") : QString::fromStdString(name.substr(0, 2)));
        }
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon ShownCommandIcon(int id)
{
    if (IsComponentButton(id))
        return ComponentButtonIcon(id);
    const int row = FindCommandRow(id);
    if (row >= 0) {
        const int shown = Shortcuts().imageOverride[static_cast<size_t>(row)];
        if (shown != kNoOverride) {
            QIcon icon = ImageNumberIcon(shown);
            // An override naming a user image that is gone gives a null icon, and the command then
            // shows its own picture.
            if (!icon.isNull())
                return icon;
        }
    }
    return CommandIcon(id);
}

bool ShownCommandHasPicture(int id)
{
    // A component button always has one (its image, its component's shape or its name).
    if (IsComponentButton(id))
        return true;
    return !ShownCommandIcon(id).isNull();
}

bool ClipboardHoldsImage()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

bool PasteClipboardCells(CButtonImage* image)
{
    // Past this test mimeData is not null, which the conversion below relies on.
    if (!ClipboardHoldsImage())
        return false;
    const QImage picture = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
    // The clipboard can announce an image that does not convert; leaving before the loop keeps the
    // cells as they were.
    if (picture.isNull())
        return false;
    // A 20 by 10 picture fills all 16 columns of rows 0 to 9, while rows 10 to 14 keep their
    // cells.
    for (int r = 0; r < std::min(kImageRows, picture.height()); ++r)
        for (int c = 0; c < std::min(kImageCols, picture.width()); ++c)
            (*image)[static_cast<size_t>(r * kImageCols + c)] = CellOfColour(picture.pixelColor(c, r));
    return true;
}
