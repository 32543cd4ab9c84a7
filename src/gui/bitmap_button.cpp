/*
 * Renders a picture into two images at the screen's pixel density and hands one of them to the
 * button as its icon. A change of the enabled state only swaps the images, while a new id or
 * palette renders them again.
 */
#include "gui/bitmap_button.h"

#include "gui/draw_context.h"
#include "gui/standard_objects.h"
#include "gui/toolbar_icons.h"

#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kBitmapSize = 16;

} // namespace

CBmpButton::CBmpButton(QWidget* parent) : QPushButton(parent)
{
    setIconSize(QSize(kBitmapSize, kBitmapSize));
    // Inside a dialog a push button is auto-default, and Enter could then press it.
    setAutoDefault(false);
}

void CBmpButton::SetBitmapId(int id)
{
    m_nBitmapId = id;
    LoadBitmaps();
}

void CBmpButton::LoadBitmaps()
{
    if (m_nBitmapId == 0)
        return;
    const QIcon picture = CommandHasPicture(m_nBitmapId) ? CommandIcon(m_nBitmapId) : ButtonBitmapIcon(m_nBitmapId);
    const qreal ratio = devicePixelRatioF();
    // Adding 0.5 rounds to the nearest pixel: a ratio of 1.1 gives 17.6 and so 18, not 17.
    const int side = static_cast<int>(kBitmapSize * ratio + 0.5);
    const QColor face = ToQColor(SystemColors().buttonFace);
    m_bmpNormal = QImage(side, side, QImage::Format_RGB32);
    m_bmpNormal.fill(face);
    if (!picture.isNull()) {
        QPainter painter(&m_bmpNormal);
        picture.paint(&painter, QRect(0, 0, side, side));
    }
    m_bmpDisabled = QImage(side, side, QImage::Format_RGB32);
    m_bmpDisabled.fill(face);
    // Both sides of the comparison are opaque 32-bit values, so equal colours compare equal as
    // plain numbers.
    const QRgb faceRgb = face.rgb();
    for (int y = 0; y < side; ++y) {
        const auto* normal = reinterpret_cast<const QRgb*>(m_bmpNormal.constScanLine(y));
        auto* disabled = reinterpret_cast<QRgb*>(m_bmpDisabled.scanLine(y));
        for (int x = 0; x < side; ++x)
            if (normal[x] == faceRgb)
                disabled[x] = qRgb(0xFF, 0xFF, 0xFF);
    }
    // The ratio is set after painting; set earlier, it would make the painter scale the rectangle,
    // which is already in device pixels.
    m_bmpNormal.setDevicePixelRatio(ratio);
    m_bmpDisabled.setDevicePixelRatio(ratio);
    ShowBitmap();
}

void CBmpButton::ShowBitmap()
{
    if (m_bmpNormal.isNull())
        return;
    // Both modes get the chosen image so that the style does not grey it once more.
    QIcon icon;
    const QPixmap shown = QPixmap::fromImage(isEnabled() ? m_bmpNormal : m_bmpDisabled);
    icon.addPixmap(shown, QIcon::Normal);
    icon.addPixmap(shown, QIcon::Disabled);
    setIcon(icon);
}

void CBmpButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        ShowBitmap();
    } else if (event->type() == QEvent::PaletteChange && m_nBitmapId != 0) {
        // The cached colours must be renewed first, as LoadBitmaps takes the face colour from
        // them.
        UpdateSysColors();
        LoadBitmaps();
    }
}
