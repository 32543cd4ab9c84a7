// The colour controls on Qt's offscreen platform: the colour grid in its dialog and its popup
// (clicks on swatches, the arrow keys, "No Color", colours outside the palette, the user's colours
// read from the "Palettes" section), the sample combo boxes (the painted pixels of each line style
// and hatch, the line-end items), the colour button's swatch, the fill and line effects dialogs and
// the font page of the font sheet.
#include "modal_answer.h"
#include "gui/colour_grid.h"
#include "gui/dash_line.h"
#include "gui/draw_context.h"
#include "gui/effects_dialogs.h"
#include "gui/font_page.h"
#include "gui/standard_objects.h"
#include "gui/style_combos.h"
#include "app/window_settings.h"
#include "platform/draw_styles.h"
#include "support/status_codes.h"

#include "../common/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace colours_test {

// The colour value of a pixel.
uint32_t PixelValue(const QImage& image, QPoint point)
{
    return ColorValueOf(image.pixelColor(point));
}

// The pixel at the centre of a child, in a picture of the whole window.
uint32_t CentreValue(QWidget& window, QWidget& child)
{
    const QImage image = window.grab().toImage();
    return PixelValue(image, child.mapTo(&window, child.rect().center()));
}

// The value of a fill-pattern colour's row.
const FillPatternEntry& RowOf(uint32_t color)
{
    static const FillPatternEntry none;
    const FillPatternEntry* entry = GetFillPatternEntry(static_cast<int>(color & ~kFillPatternFlag));
    return entry ? *entry : none;
}

class ColoursTest : public ::testing::Test {
protected:
    ColoursTest() { SetDefaultSettings(); }
    ~ColoursTest() override { SetDefaultSettings(); }
};

// The buttons pair up on one row, half the grid wide each, as their combination allows; one button
// per row stacks them all.
TEST_F(ColoursTest, TheGridsButtonsShareRowsInPairs)
{
    struct Case {
        unsigned options;
        std::vector<std::vector<int>> rows;   // the buttons of each row, top to bottom
    };
    const Case cases[] = {
        {kPopupNoColor | kPopupDefault | kPopupMoreColors,
         {{kColorCellNoColor, kColorCellDefault}, {kColorCellMoreColors}}},
        {kPopupMoreColors | kPopupEffects, {{kColorCellMoreColors, kColorCellEffects}}},
        {kPopupNoColor | kPopupMoreColors | kPopupEffects,
         {{kColorCellNoColor, kColorCellMoreColors}, {kColorCellEffects}}},
        {kPopupNoColor | kPopupDefault | kPopupMoreColors | kPopupEffects | kPopupOneButtonPerRow,
         {{kColorCellNoColor}, {kColorCellDefault}, {kColorCellMoreColors}, {kColorCellEffects}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        uint32_t color = 0;
        CColorGrid grid(nullptr);
        grid.InitPopup(&color, kColorGridBaseId, kNoColorText, c.options);
        const QRect cells = grid.Cell(0)->geometry().united(grid.Cell(63)->geometry());
        EXPECT_EQ(cells.width(), 8 * ColorCellSize());
        int previousTop = -1;
        for (const std::vector<int>& row : c.rows) {
            const QRect first = grid.Cell(row.front())->geometry();
            EXPECT_GT(first.top(), previousTop);
            EXPECT_LT(first.bottom(), cells.top());   // the popup stacks its buttons above the cells
            previousTop = first.top();
            for (int index : row) {
                const QRect button = grid.Cell(index)->geometry();
                EXPECT_EQ(button.top(), first.top());
                EXPECT_EQ(button.width(), row.size() == 2 ? cells.width() / 2 : cells.width());
            }
        }
        for (int index = kColorCellNoColor; index <= kColorCellEffects; ++index) {
            bool listed = false;
            for (const std::vector<int>& row : c.rows)
                listed = listed || std::find(row.begin(), row.end(), index) != row.end();
            EXPECT_EQ(grid.Cell(index) != nullptr, listed) << index;
        }
    }
    // In the dialog the first row sits directly above the cells.
    uint32_t color = 0;
    CColorGrid grid(nullptr);
    grid.Init(&color, kColorGridBaseId, true);
    EXPECT_EQ(grid.Cell(kColorCellNoColor)->geometry().bottom() + 1, grid.Cell(0)->geometry().top());
    EXPECT_EQ(grid.Cell(kColorCellMoreColors)->geometry().top(), grid.Cell(kColorCellNoColor)->geometry().top());
    EXPECT_EQ(grid.Cell(kColorCellDefault), nullptr);
    EXPECT_EQ(grid.Cell(kColorCellEffects), nullptr);
}

// A click on a swatch stores its palette colour, which the swatch shows pressed; the arrow keys move
// between the cells of the eight columns and Return chooses; "No Color" stores kColorNone and
// leaves no cell pressed; Cancel leaves the colour as it was.
TEST_F(ColoursTest, TheColourDialogStoresTheSwatchClickedOrChosenWithKeys)
{
    uint32_t color = 0x00FF00;   // palette entry 10 (Lime)
    {
        CModalAnswer<CColorDlg> answer([](CColorDlg& dialog) {
            CColorGrid& grid = dialog.Grid();
            EXPECT_EQ(grid.CurrentCell(), 10);
            EXPECT_EQ(dialog.windowTitle(), "Color");
            EXPECT_EQ(grid.Cell(12)->statusTip(), "Blue");
            EXPECT_EQ(grid.Cell(30)->statusTip(), "User defined color");
            QTest::mouseClick(grid.Cell(12), Qt::LeftButton);
            EXPECT_EQ(dialog.Color(), 0xFF0000u);
            EXPECT_EQ(grid.CurrentCell(), 12);
            EXPECT_TRUE(grid.Cell(12)->IsCurrent());
            EXPECT_FALSE(grid.Cell(10)->IsCurrent());
            EXPECT_EQ(CentreValue(dialog, *grid.Cell(12)), 0xFF0000u);
            dialog.accept();
        });
        EXPECT_TRUE(DoColorDialog(nullptr, color));
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(color, 0xFF0000u);
    {
        CModalAnswer<CColorDlg> answer([](CColorDlg& dialog) {
            CColorGrid& grid = dialog.Grid();
            // Keys go to the focused cell once the dialog's window is active.
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            grid.Cell(0)->setFocus();
            QTest::keyClick(grid.Cell(0), Qt::Key_Left);   // the first column: stays
            EXPECT_TRUE(grid.Cell(0)->hasFocus());
            QTest::keyClick(grid.Cell(0), Qt::Key_Right);
            EXPECT_TRUE(grid.Cell(1)->hasFocus());
            QTest::keyClick(grid.Cell(1), Qt::Key_Down);
            ASSERT_TRUE(grid.Cell(9)->hasFocus());
            QTest::keyClick(grid.Cell(9), Qt::Key_Return);
            EXPECT_EQ(dialog.Color(), 0x0000FFu);   // Red
            QTest::keyClick(grid.Cell(9), Qt::Key_Up);
            EXPECT_TRUE(grid.Cell(1)->hasFocus());
            dialog.reject();
        });
        EXPECT_FALSE(DoColorDialog(nullptr, color));
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(color, 0xFF0000u);
    {
        CModalAnswer<CColorDlg> answer([](CColorDlg& dialog) {
            CColorGrid& grid = dialog.Grid();
            QTest::mouseClick(grid.Cell(kColorCellNoColor), Qt::LeftButton);
            EXPECT_EQ(dialog.Color(), kColorNone);
            EXPECT_EQ(grid.CurrentCell(), kColorCellNoColor);
            for (int i = 0; i < kPaletteSize; ++i)
                EXPECT_FALSE(grid.Cell(i)->IsCurrent()) << i;
            dialog.accept();
        });
        EXPECT_TRUE(DoColorDialog(nullptr, color, true));
    }
    EXPECT_EQ(color, kColorNone);
}

// A colour outside the palette presses no cell but "More Colors...", which shows it (in the popup as
// a small swatch beside its text); "More Colors..." opens the colour chooser on it; a disabled grid
// shows the button face everywhere and ignores clicks.
TEST_F(ColoursTest, AColourOutsideThePaletteShowsOnMoreColors)
{
    uint32_t color = 0x123456;
    CColorGrid grid(nullptr);
    grid.Init(&color, kColorGridBaseId, false);
    EXPECT_EQ(grid.CurrentCell(), kColorCellMoreColors);
    for (int i = 0; i < kPaletteSize; ++i)
        ASSERT_FALSE(grid.Cell(i)->IsCurrent()) << i;
    EXPECT_EQ(grid.Cell(kColorCellMoreColors)->ShownColor(), 0x123456u);
    const QImage image = grid.grab().toImage();
    const QRect more = grid.Cell(kColorCellMoreColors)->geometry();
    EXPECT_EQ(PixelValue(image, more.topLeft() + QPoint(4, 4)), 0x123456u);

    {
        CModalAnswer<QColorDialog> answer([](QColorDialog& chooser) {
            EXPECT_EQ(ColorValueOf(chooser.currentColor()), 0x123456u);
            chooser.setCurrentColor(QColor(0x20, 0x40, 0x60));
            chooser.accept();
        });
        QTest::mouseClick(grid.Cell(kColorCellMoreColors), Qt::LeftButton);
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(color, 0x604020u);
    EXPECT_FALSE(grid.DialogOpen());

    grid.SetEnabled(false);
    QTest::mouseClick(grid.Cell(9), Qt::LeftButton);
    EXPECT_EQ(color, 0x604020u);
    EXPECT_EQ(grid.Cell(9)->ShownColor(), SystemColors().buttonFace);
    EXPECT_FALSE(grid.Cell(kColorCellMoreColors)->IsCurrent());

    uint32_t popupColor = 0x123456;
    CColorGrid popup(nullptr);
    popup.InitPopup(&popupColor, kColorGridBaseId, kNoColorText, kPopupMoreColors);
    EXPECT_EQ(popup.Cell(kColorCellMoreColors)->ShownColor(), SystemColors().buttonFace);
    const QImage popupImage = popup.grab().toImage();
    const QRect button = popup.Cell(kColorCellMoreColors)->geometry();
    EXPECT_EQ(PixelValue(popupImage, QPoint(button.right() - 8, button.center().y())), 0x123456u);
}

// The user's colours come from the settings file's "Palettes" section: the cell shows the colour
// read and a click stores it.
TEST_F(ColoursTest, TheUsersColoursComeFromThePalettesSection)
{
    TempDir dir;
    const std::string path = dir / "ondx.dat";
    ASSERT_EQ(SaveSettingsFile(path), kStatusOk);
    std::string text = ReadBytes(path);
    const std::string key = "PALETTE_20=";
    const std::size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos);
    text.replace(at + key.size(), 7, "#2468AC");
    WriteBytes(path, text);
    ASSERT_EQ(LoadSettingsFile(path), kStatusOk);

    uint32_t color = 0;
    CColorGrid grid(nullptr);
    grid.Init(&color, kColorGridBaseId, false);
    const QImage image = grid.grab().toImage();
    EXPECT_EQ(PixelValue(image, grid.Cell(20)->geometry().center()), 0xAC6824u);
    QTest::mouseClick(grid.Cell(20), Qt::LeftButton);
    EXPECT_EQ(color, 0xAC6824u);
    EXPECT_EQ(grid.CurrentCell(), 20);
}

// The popup: a click on a cell chooses and closes it; Esc and a click outside cancel it and keep the
// old colour; in line mode "Default" resets the line's weight and pattern and removes its arrows;
// "Effects..." runs the fill effects dialog.
TEST_F(ColoursTest, ThePopupChoosesOrCancels)
{
    QWidget anchor;
    anchor.resize(60, 20);
    uint32_t color = 0;
    {
        CModalAnswer<CColorPopup> answer([](CColorPopup& popup) {
            EXPECT_EQ(popup.Grid().Cell(kColorCellNoColor)->text(), "No Fill");
            QTest::mouseClick(popup.Grid().Cell(11), Qt::LeftButton);
        });
        EXPECT_TRUE(ShowColorPopup(nullptr, color, &anchor, kPopupNoColor | kPopupNoFillText | kPopupMoreColors));
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(color, 0x00FFFFu);   // Yellow
    {
        CModalAnswer<CColorPopup> answer(
            [](CColorPopup& popup) { QTest::mouseClick(popup.Grid().Cell(12), Qt::LeftButton); });
        EXPECT_TRUE(ShowColorPopup(nullptr, color, &anchor, kPopupMoreColors));
    }
    EXPECT_EQ(color, 0xFF0000u);
    {
        CModalAnswer<CColorPopup> answer([](CColorPopup& popup) { QTest::keyClick(&popup, Qt::Key_Escape); });
        EXPECT_FALSE(ShowColorPopup(nullptr, color, &anchor, kPopupMoreColors));
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(color, 0xFF0000u);
    {
        // A press outside the popup (it loses the mouse) cancels it.
        CModalAnswer<CColorPopup> answer([](CColorPopup& popup) {
            QTest::mouseClick(&popup, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
        });
        EXPECT_FALSE(ShowColorPopup(nullptr, color, &anchor, kPopupMoreColors));
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(color, 0xFF0000u);
    {
        // Asked for beyond the work area's bottom-right corner, the popup moves left and up into it.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        CModalAnswer<CColorPopup> answer([&area](CColorPopup& popup) {
            EXPECT_TRUE(area.contains(popup.frameGeometry())) << popup.frameGeometry().x() << ","
                                                              << popup.frameGeometry().y();
            EXPECT_EQ(popup.frameGeometry().right(), area.right());
            popup.reject();
        });
        EXPECT_FALSE(RunColorPopup(nullptr, color, nullptr, nullptr, kPopupMoreColors, area.bottomRight()));
        EXPECT_TRUE(answer.Answered());
    }

    CLineRecord line;
    line.weight = 3;
    line.pattern = 2;
    line.arrows = 0x1002;
    line.canHaveArrows = -1;
    {
        CModalAnswer<CColorPopup> answer([](CColorPopup& popup) {
            QTest::mouseClick(popup.Grid().Cell(kColorCellDefault), Qt::LeftButton);
        });
        EXPECT_TRUE(RunColorPopup(&anchor, color, &line, &anchor, kPopupDefault | kPopupLineMode, QPoint(0, 20)));
    }
    EXPECT_EQ(color, kColorDefault);
    EXPECT_EQ(line.weight, 255);
    EXPECT_EQ(line.pattern, 255);
    EXPECT_EQ(line.arrows, 0);

    {
        CModalAnswer<CColorPopup> popupAnswer([](CColorPopup& popup) {
            QTest::mouseClick(popup.Grid().Cell(kColorCellEffects), Qt::LeftButton);
        });
        CModalAnswer<CColorFillEffectsDlg> effects([](CColorFillEffectsDlg& dialog) {
            QTest::mouseClick(dialog.PatternButton(5), Qt::LeftButton);
            dialog.accept();
        });
        EXPECT_TRUE(ShowColorPopup(nullptr, color, &anchor, kPopupMoreColors | kPopupEffects));
        EXPECT_TRUE(effects.Answered());
    }
    ASSERT_TRUE(color & kFillPatternFlag);
    EXPECT_EQ(RowOf(color).kind, kFillKindPattern);
    EXPECT_EQ(RowOf(color).style, 5);
}

// Each line style draws its dash pattern at width 1 along the middle of its item: the runs of ink
// pixels and gaps from the left edge are the pattern's lengths, repeated.
TEST_F(ColoursTest, TheLineStyleComboDrawsEachStyle)
{
    CLineStyleCombo combo;
    LineStyleComboFill(&combo, 7);
    ASSERT_EQ(combo.count(), 11);
    EXPECT_EQ(combo.currentIndex(), 7);
    EXPECT_EQ(SampleComboGetSel(&combo), 7);
    LineStyleComboFill(&combo, -1);
    EXPECT_EQ(SampleComboGetSel(&combo), -1);
    LineStyleComboFill(&combo, 40);
    EXPECT_EQ(combo.currentIndex(), 0);
    for (int i = 0; i < combo.count(); ++i)
        EXPECT_TRUE(combo.itemText(i).isEmpty());

    const QRect item(0, 0, 104, 16);
    const int y = 2 + (12 - 1) / 2;   // the sample rectangle is the item less 2 pixels
    for (int style = 0; style <= 10; ++style) {
        SCOPED_TRACE(style);
        QImage image(item.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        {
            QPainter painter(&image);
            combo.DrawItem(painter, item, style, false, false);
        }
        const QColor ink = combo.palette().color(QPalette::Text);
        std::vector<int> expected;
        BuildDashPattern(&expected, false, 1, style);
        if (expected.empty())
            expected = {item.width() - 5};
        // The runs along the line, from the sample's left edge.
        std::vector<int> runs;
        bool drawn = true;
        int length = 0;
        for (int x = 2; x < item.width() - 3; ++x) {
            const bool isInk = image.pixelColor(x, y) == ink;
            if (isInk == drawn) {
                ++length;
                continue;
            }
            runs.push_back(length);
            drawn = isInk;
            length = 1;
        }
        runs.push_back(length);   // cut by the sample's right edge: compared no further
        ASSERT_GT(runs.size(), style == 0 ? 0u : expected.size());
        std::string seen, wanted;
        for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
            seen += std::to_string(runs[i]) + " ";
            wanted += std::to_string(expected[i % expected.size()]) + " ";
        }
        EXPECT_EQ(seen, wanted);
        EXPECT_LE(runs.back(), style == 0 ? item.width() : expected[(runs.size() - 1) % expected.size()]);
        // Nothing above the line.
        EXPECT_NE(image.pixelColor(20, y - 2), ink);
    }
    // The "Default" item of the line effects dialog (data 255) draws no line.
    combo.addItem(QString(), 255);
    {
        QImage blank(item.size(), QImage::Format_RGB32);
        QPainter painter(&blank);
        combo.DrawItem(painter, item, combo.count() - 1, false, false);
        painter.end();
        for (int x = 2; x < item.width() - 2; ++x)
            ASSERT_NE(blank.pixelColor(x, y), combo.palette().color(QPalette::Text)) << x;
    }
    // A disabled box draws nothing.
    combo.setEnabled(false);
    QImage image(item.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        QPainter painter(&image);
        combo.DrawItem(painter, item, 1, false, false);
    }
    EXPECT_EQ(image.pixelColor(10, y), QColor(Qt::magenta));
}

// A styled pen: on a recorded picture the cosmetic dashes of Qt (style 7 dotted); elsewhere the
// style's own pattern for the width (style 7: 3w, 3w) with flat ends; a fill-pattern colour gives
// white. Drawn, a Dash6 line of width 1 is 18 pixels on and 6 off.
TEST_F(ColoursTest, StyledPensFollowTheDevice)
{
    CDrawContext metafile;
    metafile.technology = kTechMetafile;
    CDrawContext screen;
    struct Case {
        const CDrawContext* context;
        int style, width;
        Qt::PenStyle penStyle;
        QList<qreal> pattern;   // in pen widths
    };
    const Case cases[] = {
        {&metafile, 7, 2, Qt::DotLine, {}},          {&metafile, 10, 1, Qt::DashDotDotLine, {}},
        {&metafile, 6, 1, Qt::DashLine, {}},         {&metafile, 3, 1, Qt::DashDotLine, {}},
        {&screen, 7, 2, Qt::CustomDashLine, {3, 3}}, {&screen, 1, 1, Qt::CustomDashLine, {3, 1}},
        {nullptr, 8, 3, Qt::CustomDashLine, {18, 3, 3, 3}}, {&screen, 0, 2, Qt::SolidLine, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        CColorPen pen(0);
        pen.CreateStyled(c.context, c.style, c.width, 0x0000FF, 0);
        EXPECT_EQ(pen.Pen().style(), c.penStyle);
        EXPECT_EQ(pen.Pen().width(), c.width);
        EXPECT_EQ(pen.Pen().color(), QColor(Qt::red));
        if (c.penStyle == Qt::CustomDashLine) {
            EXPECT_EQ(pen.Pen().dashPattern(), c.pattern);
            EXPECT_EQ(pen.Pen().capStyle(), Qt::FlatCap);
        }
    }
    CColorPen white(0);
    white.CreateStyled(&screen, 1, 1, kFillPatternFlag | 0, 0);
    EXPECT_EQ(white.Pen().color(), QColor(Qt::white));
    CColorPen round(0);
    round.CreateStyled(&screen, 0, 3, 0, kPenEndCapRound | kPenJoinBevel);
    EXPECT_EQ(round.Pen().capStyle(), Qt::RoundCap);
    EXPECT_EQ(round.Pen().joinStyle(), Qt::BevelJoin);

    QImage image(100, 5, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        CDrawContext context(&painter);
        CColorPen dash6(0);
        dash6.CreateStyled(&context, 6, 1, 0, 0);
        context.SelectPen(dash6.Pen());
        context.MoveTo(0, 2);
        context.LineTo(96, 2);
    }
    // A flat-ended line through the pixels' centres covers the pixels after its start.
    std::string runs;
    QColor last = image.pixelColor(1, 2);
    int length = 0;
    for (int x = 1; x <= 96; ++x) {
        if (image.pixelColor(x, 2) == last) {
            ++length;
            continue;
        }
        runs += std::to_string(length) + " ";
        last = image.pixelColor(x, 2);
        length = 1;
    }
    EXPECT_EQ(runs, "18 6 18 6 18 6 18 ");
}

// The hatch combo lists the solid fill first; the solid item fills its whole sample, the horizontal
// hatch every eighth row. The line-end combo of a line's end lists the end decorations and selects
// the one the flags share.
TEST_F(ColoursTest, TheHatchAndLineEndCombosListTheirStyles)
{
    CHatchCombo hatch;
    HatchComboFill(&hatch, kHatchNone);
    ASSERT_EQ(hatch.count(), 7);
    EXPECT_EQ(hatch.currentIndex(), 0);
    HatchComboFill(&hatch, 3);
    EXPECT_EQ(hatch.currentIndex(), 4);   // "B Diagonal", the fifth item
    EXPECT_EQ(SampleComboGetSel(&hatch), 3);
    HatchComboSelect(&hatch, kHatchNone);
    EXPECT_EQ(hatch.currentIndex(), 0);

    const QRect item(0, 0, 40, 20);
    auto drawn = [&hatch, &item](int index, bool selected) {
        QImage image(item.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        hatch.DrawItem(painter, item, index, selected, false);
        return image;
    };
    const QImage solid = drawn(0, true);
    const QColor selectedInk = hatch.palette().color(QPalette::HighlightedText);
    EXPECT_EQ(solid.pixelColor(2, 2), selectedInk);
    EXPECT_EQ(solid.pixelColor(37, 17), selectedInk);
    EXPECT_EQ(solid.pixelColor(1, 1), hatch.palette().color(QPalette::Highlight));
    const QImage horizontal = drawn(1, false);
    const QColor ink = hatch.palette().color(QPalette::Text);
    int inkRows = 0;
    for (int y = 2; y < 18; ++y)
        inkRows += horizontal.pixelColor(20, y) == ink;
    EXPECT_EQ(inkRows, 2);   // 16 rows of sample, one line every 8

    CLineEndCombo end(true);
    LineEndComboFill(&end, 0x2002);
    ASSERT_EQ(end.count(), 5);
    const int data[5] = {0, 0x1000, 0x2000, 0x4000, 0x8000};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(end.itemData(i).toInt(), data[i]);
    EXPECT_EQ(SampleComboGetSel(&end), 0x2000);
    CLineEndCombo begin(false);
    LineEndComboFill(&begin, 0x2000);
    EXPECT_EQ(SampleComboGetSel(&begin), 0);
    LineEndComboFill(&begin, 4);
    EXPECT_EQ(SampleComboGetSel(&begin), 4);
    // The dot of the end sits at the right end of the line, none at the left.
    QImage image(QSize(60, 20), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        QPainter painter(&image);
        end.DrawItem(painter, QRect(0, 0, 60, 20), 3, false, false);
    }
    const QColor endInk = end.palette().color(QPalette::Text);
    const int lineY = 2 + (16 - 1) / 2;
    EXPECT_EQ(image.pixelColor(56, lineY - 2), endInk);
    EXPECT_NE(image.pixelColor(3, lineY - 2), endInk);
}

// The colour button shows its bound colour as a swatch at its right edge; the default colour and no
// colour show small palettes instead; a disabled button or one without a colour shows none.
TEST_F(ColoursTest, TheColourButtonShowsItsColour)
{
    uint32_t color = 0x0000FF;
    CColorButton button("Border");
    button.resize(100, 28);
    EXPECT_TRUE(button.SwatchRect().isNull());
    button.color = &color;
    const QRect swatch = button.SwatchRect();
    const int g = 28 / 4;
    EXPECT_EQ(swatch, QRect(QPoint(100 - 3 * g, g), QPoint(99 - g, 27 - g)));
    QImage image = button.grab().toImage();
    EXPECT_EQ(PixelValue(image, swatch.center()), 0x0000FFu);
    color = kColorDefault;
    EXPECT_EQ(button.SwatchRect().size(), QSize(16, 15));
    EXPECT_EQ(button.SwatchRect().left(), 100 - 20);
    color = kColorNone;
    EXPECT_EQ(button.SwatchRect().size(), QSize(16, 15));
    image = button.grab().toImage();
    EXPECT_NE(PixelValue(image, button.SwatchRect().center()), PixelValue(image, QPoint(50, 3)));
    color = 0x0000FF;
    button.setEnabled(false);
    EXPECT_TRUE(button.SwatchRect().isNull());
    image = button.grab().toImage();
    EXPECT_NE(PixelValue(image, swatch.center()), 0x0000FFu);
}

// Fill effects: pattern 12 in blue on yellow gives a pattern row of those colours, and the same
// choice again the same row; OK on a picture row clears the pattern to black on white, on a pattern
// row the file and fit; Cancel changes nothing.
TEST_F(ColoursTest, TheFillEffectsDialogMakesAPatternRow)
{
    uint32_t color = 0x808080;
    auto choosePattern12 = [](CColorFillEffectsDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Effects");
        EXPECT_EQ(dialog.ForegroundButton()->text(), "Foregroud");
        QTest::mouseClick(dialog.PatternButton(12), Qt::LeftButton);
        EXPECT_TRUE(dialog.PatternButton(12)->isChecked());
        {
            CModalAnswer<CColorPopup> blue([](CColorPopup& popup) {
                EXPECT_EQ(popup.Grid().Cell(kColorCellNoColor), nullptr);   // More Colors only
                QTest::mouseClick(popup.Grid().Cell(12), Qt::LeftButton);
            });
            QTest::mouseClick(dialog.ForegroundButton(), Qt::LeftButton);
            EXPECT_TRUE(blue.Answered());
        }
        {
            // The press alone opens the popup.
            CModalAnswer<CColorPopup> yellow(
                [](CColorPopup& popup) { QTest::mouseClick(popup.Grid().Cell(11), Qt::LeftButton); });
            QTest::mousePress(dialog.BackgroundButton(), Qt::LeftButton);
            EXPECT_TRUE(yellow.Answered());
            QTest::mouseRelease(dialog.BackgroundButton(), Qt::LeftButton);
        }
        EXPECT_EQ(dialog.Row().color2, 0xFF0000u);
        dialog.FileEdit()->setText("left over.png");
        dialog.accept();
    };
    {
        CModalAnswer<CColorFillEffectsDlg> answer(choosePattern12);
        EXPECT_TRUE(FillEffectsDialog(nullptr, color, false, nullptr));
        EXPECT_TRUE(answer.Answered());
    }
    ASSERT_TRUE(color & kFillPatternFlag);
    const FillPatternEntry row = RowOf(color);
    EXPECT_EQ(row.kind, kFillKindPattern);
    EXPECT_EQ(row.style, 12);
    EXPECT_EQ(row.color2, 0xFF0000u);   // foreground blue
    EXPECT_EQ(row.color1, 0x00FFFFu);   // background yellow
    EXPECT_TRUE(row.pictureFile.empty());
    EXPECT_EQ(row.pictureMode, kPictureFitToSize);
    const uint32_t first = color;
    uint32_t again = 0;
    {
        CModalAnswer<CColorFillEffectsDlg> answer(choosePattern12);
        EXPECT_TRUE(FillEffectsDialog(nullptr, again, false, nullptr));
    }
    EXPECT_EQ(again, first);

    // The row opens on its pattern; a cancelled dialog leaves the colour and the table.
    {
        CModalAnswer<CColorFillEffectsDlg> answer([](CColorFillEffectsDlg& dialog) {
            EXPECT_TRUE(dialog.PatternButton(12)->isChecked());
            QTest::mouseClick(dialog.PatternButton(30), Qt::LeftButton);
            dialog.reject();
        });
        EXPECT_FALSE(FillEffectsDialog(nullptr, color, false, nullptr));
    }
    EXPECT_EQ(color, first);
    int rows = 0;
    while (GetFillPatternEntry(rows))
        ++rows;

    uint32_t picture = kColorNone;
    bool revert = false;
    {
        CModalAnswer<CColorFillEffectsDlg> answer([](CColorFillEffectsDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Picture");
            EXPECT_EQ(dialog.PatternButton(0), nullptr);
            dialog.FileEdit()->setText("board.png");
            dialog.FitButton(kPictureTile)->setChecked(true);
            dialog.findChild<QAbstractButton*>("18824")->click();
            dialog.accept();
        });
        EXPECT_TRUE(FillEffectsDialog(nullptr, picture, true, &revert));
    }
    EXPECT_TRUE(revert);
    const FillPatternEntry pictureRow = RowOf(picture);
    EXPECT_EQ(pictureRow.kind, kFillKindPicture);
    EXPECT_EQ(pictureRow.pictureFile, "board.png");
    EXPECT_EQ(pictureRow.pictureMode, kPictureTile);
    EXPECT_EQ(pictureRow.style, 0);
    EXPECT_EQ(pictureRow.color1, 0xFFFFFFu);
    EXPECT_EQ(pictureRow.color2, 0u);
    EXPECT_EQ(GetFillPatternEntry(rows + 1), nullptr);   // one row added
}

// Line effects: a weight left at Default is stored as 255; the pattern and the two arrow heads come
// from their combos; an object without arrows has the arrow combos disabled and its arrows cleared.
TEST_F(ColoursTest, TheLineEffectsDialogEditsTheLineRecord)
{
    struct Case {
        int32_t canHaveArrows;
        int weightItem;
        int pattern;
        int beginItem, endItem;
        CLineRecord expected;
    };
    const Case cases[] = {
        {-1, 0, 7, 2, 3, {255, 7, 0x4002, -1}},
        {-1, 3, 0, 0, 1, {3, 0, 0x1000, -1}},
        {0, 2, 4, 1, 1, {2, 4, 0, 0}},
    };
    for (const Case& c : cases) {
        CLineRecord line;
        line.arrows = 0x2001;
        line.canHaveArrows = c.canHaveArrows;
        {
            CModalAnswer<CColorLineEffectsDlg> answer([&c](CColorLineEffectsDlg& dialog) {
                EXPECT_EQ(dialog.BeginCombo()->isEnabled(), c.canHaveArrows == -1);
                if (c.canHaveArrows == -1) {
                    EXPECT_EQ(SampleComboGetSel(dialog.BeginCombo()), 1);
                    EXPECT_EQ(SampleComboGetSel(dialog.EndCombo()), 0x2000);
                }
                dialog.WeightCombo()->setCurrentIndex(c.weightItem);
                dialog.PatternCombo()->setCurrentIndex(c.pattern);
                dialog.BeginCombo()->setCurrentIndex(c.beginItem);
                dialog.EndCombo()->setCurrentIndex(c.endItem);
                dialog.accept();
            });
            EXPECT_TRUE(LineEffectsDialog(nullptr, line));
        }
        EXPECT_EQ(line, c.expected);
    }
    CLineRecord line;
    line.weight = 4;
    {
        CModalAnswer<CColorLineEffectsDlg> answer([](CColorLineEffectsDlg& dialog) {
            dialog.WeightCombo()->setCurrentIndex(8);
            dialog.reject();
        });
        EXPECT_FALSE(LineEffectsDialog(nullptr, line));
    }
    EXPECT_EQ(line.weight, 4);
}

// Sizes in points and logical heights, and the faces a filter lists.
TEST_F(ColoursTest, FontSizesAndFaceFilters)
{
    struct SizeCase {
        const char* text;
        int ppi;
        int height;
    };
    const SizeCase sizes[] = {{"10.5", 96, -14}, {" \t12 ", 96, -16}, {"10", 120, -16}, {"abc", 96, 0},
                              {"", 96, 0},       {"8pt", 96, 0},
                              {"inf", 96, 0},    {"1e3", 96, 0},    {"1.2.3", 96, 0}, {".", 96, 0}, {"9 9", 96, 0}};
    for (const SizeCase& c : sizes)
        EXPECT_EQ(FontHeightOfPointsText(c.text, c.ppi), c.height) << c.text;
    EXPECT_EQ(FontPointsOfHeight(-14, 96), 11);   // 210 twips: (210 + 10) / 20
    EXPECT_EQ(FontPointsOfHeight(-16, 96), 12);
    EXPECT_EQ(FontPointsOfHeight(-13, 96), 10);   // 195 twips: 205 / 20

    const std::vector<FaceNameItem> faces = {
        {"Mono", 0, kFixedPitch, kFontTypeTrueType}, {"Sans", 0, 2, kFontTypeTrueType},
        {"Sans", 161, 2, kFontTypeTrueType},          {"Fixed", 0, kFixedPitch, kFontTypeRaster},
        {"Chicago", kMacCharSet, 2, kFontTypeTrueType},
    };
    auto names = [](const std::vector<FaceNameItem>& list) {
        std::string joined;
        for (const FaceNameItem& face : list)
            joined += face.faceName + ";";
        return joined;
    };
    EXPECT_EQ(names(FilterFaces(faces, 0)), "Mono;Sans;Fixed;");
    EXPECT_EQ(names(FilterFaces(faces, kFontFilterFixedPitch)), "Mono;Fixed;");
    EXPECT_EQ(names(FilterFaces(faces, kFontFilterTrueType)), "Mono;Sans;");

    // The list is sorted without regard to case, marks the scalable faces and selects the text it
    // had again by its beginning.
    CFaceNameCombo faceBox;
    faceBox.setEditText("sa");
    faceBox.FillFaceList({{"sans", 0, 2, kFontTypeTrueType}, {"Mono", 0, 1, kFontTypeTrueType},
                          {"Fixed", 0, 1, kFontTypeRaster}, {"Arial", 0, 2, kFontTypeTrueType}});
    ASSERT_EQ(faceBox.count(), 4);
    EXPECT_EQ(faceBox.itemText(0), "Arial");
    EXPECT_EQ(faceBox.itemText(3), "sans");
    EXPECT_EQ(faceBox.currentText(), "sans");
    EXPECT_FALSE(faceBox.itemIcon(0).isNull());
    EXPECT_TRUE(faceBox.itemIcon(1).isNull());   // Fixed, a raster face
    EXPECT_EQ(faceBox.Item(1)->faceName, "Fixed");

    CFontSizeCombo sizeBox;
    sizeBox.pixelsPerInch = 96;
    sizeBox.AddStandardSizes();
    ASSERT_EQ(sizeBox.count(), 16);
    EXPECT_EQ(sizeBox.itemText(0), "8");
    EXPECT_EQ(sizeBox.itemText(15), "72");
    sizeBox.setEditText("10.5");
    EXPECT_EQ(sizeBox.GetHeight(), -14);
    sizeBox.ShowHeight(sizeBox.GetHeight());
    EXPECT_EQ(sizeBox.currentText(), "11");
    EXPECT_EQ(sizeBox.height, -14);
}

// The font page on a description: its style bits select the style item and the check boxes; OK
// writes the edited font (heights clamped, effects only where allowed, the colour kept, the line
// height cleared); Cancel puts the description back; the sheet's caption follows what it edits.
TEST_F(ColoursTest, TheFontPageEditsADescription)
{
    const QStringList families = QFontDatabase::families();
    if (families.isEmpty())
        GTEST_SKIP() << "no font families on this platform";
    const std::string face = families.front().toStdString();
    struct StyleCase {
        uint8_t bits;
        const char* style;
        bool underline;
    };
    const StyleCase styles[] = {{kFontItalic, "Italic", false},
                                {kFontItalic | kFontBold, "Bold Italic", false},
                                {kFontUnderline, "Regular", true}};
    for (const StyleCase& c : styles) {
        FontSpec font{};
        font.SetDefault();
        font.faceIndex = static_cast<uint16_t>(GetFaceIndex(face.c_str()));
        font.styleBits = c.bits;
        font.color = 0x0000FF;
        font.lineHeight = 17;
        CModalAnswer<CFontProp> answer([&c](CFontProp& sheet) {
            EXPECT_EQ(sheet.windowTitle(), "Font");
            CFontPage& page = *sheet.FontPage();
            EXPECT_EQ(page.StyleCombo()->currentText(), c.style);
            EXPECT_EQ(page.UnderlineBox()->isChecked(), c.underline);
            EXPECT_FALSE(page.StrikeOutBox()->isChecked());
            page.StrikeOutBox()->setChecked(true);
            page.SizeCombo()->setEditText("300");
            page.OnSizeChange();
            sheet.accept();
        });
        ASSERT_TRUE(DoFontDialog(nullptr, font));
        EXPECT_EQ(font.styleBits & kFontStrikeOut, kFontStrikeOut) << c.style;
        EXPECT_EQ(font.styleBits & kFontUnderline, c.underline ? kFontUnderline : 0);
        EXPECT_EQ(font.height, -266);
        EXPECT_EQ(font.color, 0x0000FFu);
        EXPECT_EQ(font.lineHeight, 0);
        EXPECT_EQ(std::string(GetFaceName(font.faceIndex)), face);
    }

    // Without effects OK stores no underline or strike-out; a positive height is clamped to 200.
    FontSpec font{};
    font.SetDefault();
    font.styleBits = kFontUnderline | kFontStrikeOut;
    font.height = 250;
    CPropertySheet2 sheet("Font", nullptr, nullptr, nullptr);
    auto* page = new CFontPage(15686, false);
    page->SetFontSpec(&font, 0);
    sheet.AddPage(page);
    sheet.show();
    ASSERT_TRUE(page->IsInitialized());
    EXPECT_FALSE(page->UnderlineBox()->isEnabled());
    EXPECT_TRUE(page->LogFont().underline);
    page->OnOK();
    EXPECT_EQ(font.styleBits & (kFontUnderline | kFontStrikeOut), 0);
    EXPECT_EQ(font.height, 200);
    sheet.hide();

    // Cancel puts the working copy back (without rotation bits).
    FontSpec rotated{};
    rotated.SetDefault();
    rotated.styleBits = kFontBold | kFontRotate90;
    CFontPage cancelled;
    cancelled.SetFontSpec(&rotated, 0);
    rotated.height = -40;
    cancelled.OnCancel();
    EXPECT_EQ(rotated.styleBits, kFontBold);
    EXPECT_NE(rotated.height, -40);

    // With a colour too, the colour page's choice is stored on OK and the sample shows it.
    uint32_t color = 0;
    FontSpec any{};
    any.SetDefault();
    {
        CFontProp both(nullptr, &any, 0, &color, nullptr);
        EXPECT_EQ(both.windowTitle(), "Font And Color");
        ASSERT_EQ(both.GetPageCount(), 2);
        both.show();
        both.SetActivePage(1);
        QTest::mouseClick(both.ColorPage()->Grid().Cell(12), Qt::LeftButton);   // Blue
        EXPECT_EQ(color, 0u);
        both.SetActivePage(0);
        const QImage sample = both.FontPage()->Sample()->grab().toImage();
        int blue = 0;
        for (int y = 0; y < sample.height(); ++y)
            for (int x = 0; x < sample.width(); ++x)
                blue += PixelValue(sample, QPoint(x, y)) == 0xFF0000u;
        EXPECT_GT(blue, 0);
        both.accept();
    }
    EXPECT_EQ(color, 0xFF0000u);
    CFontProp colorOnly(nullptr, nullptr, 0, &color, nullptr);
    EXPECT_EQ(colorOnly.windowTitle(), "Color");
    EXPECT_EQ(colorOnly.GetPageCount(), 1);
    EXPECT_EQ(colorOnly.ApplyButton() == nullptr || colorOnly.ApplyButton()->isHidden(), true);
}

} // namespace colours_test
