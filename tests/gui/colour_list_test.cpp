// The owner-drawn colour list on Qt's offscreen platform: each item a 16-pixel swatch of the colour
// its item data names, as high as the item, then its name 22 pixels in over the window colour (the
// highlight when it is selected and the list enabled; grey text when disabled); a golden picture.
#include "golden_compare.h"
#include "gui/colour_list.h"
#include "gui/draw_context.h"
#include "gui/standard_objects.h"
#include "platform/draw_styles.h"

#include <QApplication>
#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

#include <vector>

namespace colour_list_test {
namespace {

struct CColourItem {
    const char* name;
    uint32_t colour;
};

// The list's viewport as painted now, and the colour at a point of it (in widget pixels).
QColor At(const QImage& picture, int x, int y)
{
    const qreal ratio = picture.devicePixelRatio();
    return picture.pixelColor(QPoint(static_cast<int>(x * ratio), static_cast<int>(y * ratio)));
}

class ColourListTest : public ::testing::Test {
protected:
    ColourListTest()
    {
        UpdateSysColors();
        list_.resize(180, 110);
        list_.SetColorSource([this](int data) {
            return data >= 0 && data < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(data)].colour
                                                                       : kColorNone;
        });
        for (size_t i = 0; i < items_.size(); ++i)
            list_.AddStringData(items_[i].name, static_cast<int>(i));
    }
    // The list as shown, its items laid out.
    QImage Painted()
    {
        list_.show();
        QApplication::processEvents();
        return list_.viewport()->grab().toImage();
    }

    std::vector<CColourItem> items_{
        {"Background", 0xFFFFFF}, {"Grid", 0x0000FF}, {"Curve", 0x008000}, {"Anchor", 0xFF0000}, {"No Color", kColorNone}};
    CListBoxColorPage list_;
};

// Every item's swatch in its colour, 16 pixels wide and as high as the item; the text area right of
// it in the window colour, or the highlight on the selected item; the text measured once.
TEST_F(ColourListTest, EachItemShowsItsSwatchThenItsNameOverTheRowColour)
{
    list_.setCurrentRow(1);
    EXPECT_EQ(list_.TextHeight(), 0) << "measured when first drawn";
    const QImage picture = Painted();
    EXPECT_GT(list_.TextHeight(), 0);
    const QColor highlight = list_.palette().color(QPalette::Active, QPalette::Highlight);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const QRect item = list_.visualItemRect(list_.item(row));
        ASSERT_GT(item.height(), 4);
        for (const int y : {item.top(), item.center().y(), item.bottom()}) {
            EXPECT_EQ(ColorValueOf(At(picture, item.left() + 1, y)), items_[static_cast<size_t>(row)].colour);
            EXPECT_EQ(ColorValueOf(At(picture, item.left() + 15, y)), items_[static_cast<size_t>(row)].colour);
        }
        // Between the swatch and the text: the row's own background.
        const QColor back = At(picture, item.left() + 18, item.center().y());
        if (row == 1) {
            EXPECT_EQ(back, highlight);
        } else {
            EXPECT_EQ(ColorValueOf(back), SystemColors().window);
        }
    }
    // Disabled: no highlight, and the selected row's text area in the window colour.
    list_.setEnabled(false);
    const QImage disabled = Painted();
    const QRect selected = list_.visualItemRect(list_.item(1));
    EXPECT_EQ(ColorValueOf(At(disabled, selected.left() + 18, selected.center().y())), SystemColors().window);
    // The text is grey: some pixel of the text row is darker than the window and not the text colour.
    bool grey = false;
    for (int x = selected.left() + 22; x < selected.right() && !grey; ++x)
        for (int y = selected.top(); y <= selected.bottom() && !grey; ++y) {
            const QColor pixel = At(disabled, x, y);
            grey = pixel.red() == 0x80 && pixel.green() == 0x80 && pixel.blue() == 0x80;
        }
    EXPECT_TRUE(grey) << "disabled text in grey 808080";
}

// A picture fill is drawn over white (the picture centred, white around it, not the list's own
// background); text that would have the background's colour is drawn in light grey C0C0C0.
TEST_F(ColourListTest, APictureFillIsDrawnOverWhiteAndInvisibleTextBecomesLightGrey)
{
    const std::string file = testing::TempDir() + "colour_list_picture.png";
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString(file)));
    FillPatternEntry entry;
    entry.kind = kFillKindPicture;
    entry.pictureFile = file;
    entry.pictureMode = kPictureCenter;
    const int pattern = RegisterFillPattern(entry);
    ASSERT_GE(pattern, 0);
    items_[0].colour = kFillPatternFlag | static_cast<uint32_t>(pattern);
    QPalette palette = list_.palette();
    palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xC0));
    palette.setColor(QPalette::WindowText, ToQColor(SystemColors().window));
    list_.setPalette(palette);
    list_.setCurrentRow(-1);
    const QImage picture = Painted();
    const QRect item = list_.visualItemRect(list_.item(0));
    EXPECT_EQ(ColorValueOf(At(picture, item.left() + 8, item.center().y())), 0x0000FFu) << "the picture, red";
    EXPECT_EQ(ColorValueOf(At(picture, item.left() + 1, item.top() + 1)), 0xFFFFFFu) << "white around it";
    bool light = false;
    for (int x = item.left() + 22; x < item.right() && !light; ++x)
        for (int y = item.top(); y <= item.bottom() && !light; ++y)
            light = ColorValueOf(At(picture, x, y)) == 0xC0C0C0u;
    EXPECT_TRUE(light) << "the name in light grey";
}

TEST_F(ColourListTest, GoldenPictureOfTheColourList)
{
    list_.setCurrentRow(2);
    Painted();
    const QImage picture = list_.grab().toImage();
    golden::ExpectMatchesGolden(picture, "colour_list.png", "colour_list", {24, 1, 0.01});
}

} // namespace
} // namespace colour_list_test
