#include "gui/button_images.h"

#include "gui/toolbar_icons.h"

#include <QPixmap>

QColor CellColour(uint32_t cell)
{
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
            picture.setPixelColor(c, r, cell == kColorNone ? QColor(Qt::transparent) : CellColour(cell));
        }
    return picture;
}

QIcon ImageNumberIcon(int number)
{
    const CShortcutState& state = Shortcuts();
    if (number >= 0 && number < static_cast<int>(kShortcutRowCount))
        return CommandIcon(kShortcutRows[static_cast<size_t>(number)].id);
    const int user = number - kUserImageBase;
    if (user >= 0 && user < static_cast<int>(state.userImages.size())) {
        // The cells enlarged without smoothing, so that they stay sharp at every pixel ratio.
        const QImage picture = ButtonImagePicture(state.userImages[static_cast<size_t>(user)]);
        QIcon icon;
        for (int scale = 1; scale <= 4; ++scale)
            icon.addPixmap(QPixmap::fromImage(picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
        return icon;
    }
    return QIcon();
}

QIcon ShownCommandIcon(int id)
{
    const int row = FindCommandRow(id);
    if (row >= 0) {
        const int shown = Shortcuts().imageOverride[static_cast<size_t>(row)];
        if (shown != kNoOverride) {
            QIcon icon = ImageNumberIcon(shown);
            if (!icon.isNull())
                return icon;
        }
    }
    return CommandIcon(id);
}

bool ShownCommandHasPicture(int id)
{
    return !ShownCommandIcon(id).isNull();
}
