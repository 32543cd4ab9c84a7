#include "gui/button_images.h"

#include "gui/toolbar_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace button_images {

// A user image at any size: the cells stretched without smoothing, so they stay sharp.
class CCellsEngine : public QIconEngine {
public:
    explicit CCellsEngine(const QImage& picture) : picture_(picture) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->drawImage(rect, picture_);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }
    QIconEngine* clone() const override { return new CCellsEngine(picture_); }
    QString key() const override { return QStringLiteral("ondrix-cells"); }

private:
    QImage picture_;
};

} // namespace button_images

QImage ButtonImagePicture(const CButtonImage& image)
{
    QImage picture(kImageCols, kImageRows, QImage::Format_ARGB32);
    for (int r = 0; r < kImageRows; ++r)
        for (int c = 0; c < kImageCols; ++c) {
            const uint32_t cell = image[static_cast<size_t>(r * kImageCols + c)];
            picture.setPixel(c, r, cell == kColorNone ? qRgba(0, 0, 0, 0)
                                                      : qRgb(cell & 0xFF, (cell >> 8) & 0xFF, (cell >> 16) & 0xFF));
        }
    return picture;
}

QIcon ImageNumberIcon(int number)
{
    const CShortcutState& state = Shortcuts();
    if (number >= 0 && number < static_cast<int>(kShortcutRowCount))
        return CommandIcon(kShortcutRows[static_cast<size_t>(number)].id);
    const int user = number - kUserImageBase;
    if (user >= 0 && user < static_cast<int>(state.userImages.size()))
        return QIcon(new button_images::CCellsEngine(ButtonImagePicture(state.userImages[static_cast<size_t>(user)])));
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
