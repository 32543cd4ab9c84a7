// The component preview: the scale that fits a shape into its area (a table of hand values), and
// the preview window of the main frame that shows the highlighted definition of the Component menu
// with its shape and closes with the menu; the recent components at the menu's end show theirs too,
// with their display names as the status prompt.
#include "frame_fixture.h"
#include "components/comp_def.h"
#include "components/comp_libraries.h"
#include "support/recent_list.h"
#include "gui/comp_preview.h"
#include "gui/component_menu.h"
#include "gui/schematic_window.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace comp_preview_test {

struct FitCase {
    QSize area;
    CDocRect shape;
    double divisor;
};

// Room is the area less 20 on each axis; a room of 0 counts as 1.
TEST(CompPreview, FitScaleShrinksWhatDoesNotFitTheAreaLessItsMargin)
{
    const FitCase cases[] = {
        {{160, 160}, {0, 0, 100, 140}, 1.0},        // fits exactly
        {{160, 160}, {-10, -20, 60, 260}, 2.0},     // 280 high in 140
        {{160, 160}, {0, 0, 300, 140}, 300.0 / 140}, // the wider axis decides
        {{20, 100}, {0, 0, 50, 10}, 50.0},          // no room across: 50 / 1
        {{200, 120}, {0, 0, 90, 200}, 2.0},         // 200 high in 100
    };
    for (const FitCase& c : cases) {
        EXPECT_NEAR(FitScale(c.area, c.shape), c.divisor, 1e-12) << c.shape.Width() << "x" << c.shape.Height();
    }
}

class CompPreviewWindowTest : public CFrameFixture {
protected:
    CompPreviewWindowTest() : CFrameFixture("ondrix_preview_") {}
    static QAction* FindItem(QMenu& menu, const std::string& text)
    {
        for (QAction* action : menu.actions()) {
            if (action->menu()) {
                Q_EMIT action->menu()->aboutToShow();
                if (QAction* found = FindItem(*action->menu(), text))
                    return found;
            } else if (action->text().toStdString() == text) {
                return action;
            }
        }
        return nullptr;
    }
    // The pixels of the Component colour (dark red) in the image.
    static int ComponentPixels(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() > 100 && c.green() < 80 && c.blue() < 80;
            }
        return count;
    }
};

TEST_F(CompPreviewWindowTest, TheHighlightedPartOfTheComponentMenuShowsUntilTheMenuCloses)
{
    CMainFrameWindow& frame = Open({Fixture("bus_parts.cir")});
    QMenu& menu = *frame.findChild<QMenu*>("componentMenu");
    Q_EMIT menu.aboutToShow();
    QAction* resistor = FindItem(menu, "Resistor");
    QAction* capacitor = FindItem(menu, "Capacitor");
    ASSERT_NE(resistor, nullptr);
    ASSERT_NE(capacitor, nullptr);
    EXPECT_EQ(CompPreviewOf(&frame), nullptr);

    resistor->hover();
    CCompPreview* preview = CompPreviewOf(&frame);
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->Definition(), nullptr);
    const CComponentMenu* items = menu.findChild<CComponentMenu*>();
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(preview->Definition(), items->DefinitionOf(resistor->data().toInt()));
    // At the bottom-left corner of the frame, the shape drawn inside a black frame.
    EXPECT_EQ(preview->x(), 0);
    EXPECT_EQ(preview->y() + preview->height(), frame.height());
    const QImage shown = preview->grab().toImage();
    EXPECT_GT(ComponentPixels(shown), 20);
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::white));

    capacitor->hover();
    EXPECT_EQ(CompPreviewOf(&frame), preview) << "one preview window";
    EXPECT_EQ(preview->Definition(), items->DefinitionOf(capacitor->data().toInt()));
    EXPECT_NE(preview->grab().toImage(), shown) << "the capacitor's shape";

    Q_EMIT menu.aboutToHide();
    EXPECT_EQ(CompPreviewOf(&frame), nullptr);
}

// The recent components (newest first: Resistor, a name no library holds, Capacitor) show their
// parts while highlighted, the status prompt their display names; the one found nowhere closes the
// preview and has no prompt. The menu closing closes the preview.
TEST_F(CompPreviewWindowTest, AHighlightedRecentComponentShowsItsPart)
{
    CMainFrameWindow& frame = Open({Fixture("bus_parts.cir")});
    RecentComponents().FreeAll();
    for (const char* name : {"Capacitor", "NoSuchPart", "Resistor"})
        AddRecentComponent(name);
    QMenu& menu = *frame.findChild<QMenu*>("componentMenu");
    Q_EMIT menu.aboutToShow();
    QAction* resistor = FindItem(menu, "&1 Resistor");
    QAction* missing = FindItem(menu, "&2 NoSuchPart");
    QAction* capacitor = FindItem(menu, "&3 Capacitor");
    ASSERT_NE(resistor, nullptr);
    ASSERT_NE(missing, nullptr);
    ASSERT_NE(capacitor, nullptr);
    const CCompDef* resistorDef = FindCompDef("Resistor");
    const CCompDef* capacitorDef = FindCompDef("Capacitor");
    ASSERT_NE(resistorDef, nullptr);
    ASSERT_NE(capacitorDef, nullptr);
    EXPECT_EQ(resistor->statusTip().toStdString(), resistorDef->GetDisplayName());
    EXPECT_TRUE(missing->statusTip().isEmpty());

    resistor->hover();
    CCompPreview* preview = CompPreviewOf(&frame);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Definition(), resistorDef);
    EXPECT_GT(ComponentPixels(preview->grab().toImage()), 20);
    capacitor->hover();
    ASSERT_EQ(CompPreviewOf(&frame), preview);
    EXPECT_EQ(preview->Definition(), capacitorDef);
    missing->hover();
    EXPECT_EQ(CompPreviewOf(&frame), nullptr) << "no part to show";
    resistor->hover();
    ASSERT_NE(CompPreviewOf(&frame), nullptr);
    Q_EMIT menu.aboutToHide();
    EXPECT_EQ(CompPreviewOf(&frame), nullptr);
    RecentComponents().FreeAll();
}

} // namespace comp_preview_test
