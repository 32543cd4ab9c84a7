// Bitmap buttons on Qt's offscreen platform: a button shows its id's picture on the button face,
// and a disabled one the image made from it (the face where the picture is, white around it); the
// images follow the enabled state and a change of the desktop's colours; a button without an id
// shows nothing. The Optimizer Settings' arrow and remove buttons are such buttons.
#include "gui/bitmap_button.h"
#include "gui/optimize_settings_dialog.h"
#include "gui/standard_objects.h"
#include "analysis/optimizer_setup.h"

#include <QApplication>
#include <QListWidget>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QRgb Face()
{
    const uint32_t value = SystemColors().buttonFace;
    return qRgb(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

// The image the button shows now.
QImage Shown(const QPushButton& button)
{
    return button.icon().pixmap(button.iconSize(), button.isEnabled() ? QIcon::Normal : QIcon::Disabled).toImage();
}

int CountPixels(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    return count;
}

// Every pixel of the disabled image is white where the normal one has the face colour and the
// face colour elsewhere.
void ExpectDisabledMadeFromNormal(const CBmpButton& button, QRgb face)
{
    const QImage& normal = button.NormalBitmap();
    const QImage& disabled = button.DisabledBitmap();
    ASSERT_EQ(normal.size(), disabled.size());
    int mismatches = 0;
    for (int y = 0; y < normal.height(); ++y)
        for (int x = 0; x < normal.width(); ++x) {
            const QRgb want = normal.pixel(x, y) == face ? qRgb(255, 255, 255) : face;
            mismatches += disabled.pixel(x, y) == want ? 0 : 1;
        }
    EXPECT_EQ(mismatches, 0);
}

} // namespace

// Each picture id paints something of its own on the face, and the disabled image is made from it.
TEST(BitmapButtonTest, EachPictureIsDrawnOnTheFaceAndGreyedWhenDisabled)
{
    UpdateSysColors();
    for (const int id : {622, 623, 624, 625, 627, 633, 634, 17213}) {
        SCOPED_TRACE(id);
        CBmpButton button;
        button.SetBitmapId(id);
        const QImage& normal = button.NormalBitmap();
        ASSERT_EQ(normal.size(), QSize(16, 16));
        EXPECT_EQ(normal.pixel(0, 0), Face()) << "the corner shows the face";
        const int drawn = normal.width() * normal.height() - CountPixels(normal, Face());
        EXPECT_GT(drawn, 10) << "the picture covers part of the button";
        ExpectDisabledMadeFromNormal(button, Face());
        EXPECT_EQ(Shown(button), normal.convertToFormat(Shown(button).format()));
        button.setEnabled(false);
        EXPECT_FALSE(button.isEnabled());
        EXPECT_EQ(Shown(button), button.DisabledBitmap().convertToFormat(Shown(button).format()));
        button.setEnabled(true);
        EXPECT_EQ(Shown(button), normal.convertToFormat(Shown(button).format())) << "setEnabled shows it too";
    }
    // The up and down arrows are not the same picture.
    CBmpButton up;
    CBmpButton down;
    up.SetBitmapId(622);
    down.SetBitmapId(623);
    EXPECT_NE(up.NormalBitmap(), down.NormalBitmap());
}

// A button without an id shows nothing and ignores a colour change; one with an id makes its
// disabled image again from the new face colour.
TEST(BitmapButtonTest, AColourChangeRemakesTheImagesOfAButtonWithAnId)
{
    UpdateSysColors();
    CBmpButton none;
    none.SetBitmapId(0);
    CBmpButton arrow;
    arrow.SetBitmapId(625);
    arrow.setEnabled(false);
    const QPalette old = QApplication::palette();
    QPalette changed = old;
    changed.setColor(QPalette::Button, QColor(0x20, 0x60, 0xa0));
    QApplication::setPalette(changed);
    QApplication::processEvents();
    const QRgb newFace = qRgb(0x20, 0x60, 0xa0);
    EXPECT_EQ(Face(), newFace) << "the cached colours were renewed";
    EXPECT_TRUE(none.icon().isNull());
    EXPECT_TRUE(none.NormalBitmap().isNull());
    EXPECT_EQ(arrow.NormalBitmap().pixel(0, 0), newFace);
    ExpectDisabledMadeFromNormal(arrow, newFace);
    EXPECT_GT(CountPixels(arrow.DisabledBitmap(), newFace), 10) << "the picture in the new face colour";
    EXPECT_EQ(Shown(arrow), arrow.DisabledBitmap().convertToFormat(Shown(arrow).format()));
    QApplication::setPalette(old);
    QApplication::processEvents();
    EXPECT_EQ(arrow.NormalBitmap().pixel(0, 0), Face());
}

// The Optimizer Settings' ">", "^", "V" and remove buttons show their pictures; the remove button,
// disabled when one method is left, shows its disabled image, and it still removes when enabled.
TEST(BitmapButtonTest, TheOptimizerSettingsButtonsAreBitmapButtons)
{
    UpdateSysColors();
    COptimizerSettings settings;
    COptimizerSettingsDlg dialog(nullptr, settings, QString(), true, true);
    dialog.show();
    QApplication::processEvents();
    const struct {
        int control;
        int bitmap;
    } cases[] = {{kOptSettingsAdd, 625}, {kOptSettingsUp, 622}, {kOptSettingsDown, 623}, {kOptSettingsRemove, 627}};
    for (const auto& c : cases) {
        auto* button = qobject_cast<CBmpButton*>(dialog.Button(c.control));
        ASSERT_NE(button, nullptr) << c.control;
        EXPECT_EQ(button->BitmapId(), c.bitmap);
        EXPECT_TRUE(button->text().isEmpty()) << "a picture, no text";
    }
    auto* remove = qobject_cast<CBmpButton*>(dialog.Button(kOptSettingsRemove));
    ASSERT_NE(remove, nullptr);
    const int before = dialog.Using()->count();
    ASSERT_GT(before, 1);
    dialog.Using()->setCurrentRow(0);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(dialog.Using()->count(), before - 1);
    while (dialog.Using()->count() > 1) {
        dialog.Using()->setCurrentRow(0);
        QTest::mouseClick(remove, Qt::LeftButton);
    }
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(Shown(*remove), remove->DisabledBitmap().convertToFormat(Shown(*remove).format()));
}
