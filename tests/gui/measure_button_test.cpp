// The measure button of a schematic window's bar ("Voltage, Current, and Power Measurement"): its
// picture is one of the program's own (a meter's face with its needle and two leads, drawn at any
// size on a light and on a dark palette, unlike every other picture of the window bars); shown on
// the bar, a click opens Last, RMS, Average and Peak under the button, and choosing one checks it.
#include "box_answerer.h"
#include "default_props_fixture.h"
#include "golden_compare.h"
#include "app/toolbar_layout.h"
#include "app/window_settings.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "circuit/circuit_doc.h"
#include "gui/schematic_window.h"
#include "gui/toolbar_bars.h"
#include "gui/toolbar_icons.h"

#include <QAction>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace measure_button_test {
namespace {

class MeasureButtonTest : public default_props_fixture::CDefaultPropsFixture {
protected:
    void TearDown() override
    {
        CDefaultPropsFixture::TearDown();
        for (auto& choice : WindowSettings().kindToolBars)
            choice = {};
    }
};

// The picture at 16 and 32 pixels on a light and on a dark palette.
QImage PictureSheet(int id)
{
    const QPalette saved = QGuiApplication::palette();
    QImage sheet(2 * (16 + 32 + 12), 40, QImage::Format_RGB32);
    QPainter painter(&sheet);
    int left = 0;
    for (const bool dark : {false, true}) {
        QPalette palette = saved;
        palette.setColor(QPalette::Button, dark ? QColor(0x35, 0x35, 0x35) : QColor(0xef, 0xef, 0xef));
        palette.setColor(QPalette::ButtonText, dark ? QColor(0xe0, 0xe0, 0xe0) : QColor(0x20, 0x20, 0x20));
        palette.setColor(QPalette::Base, dark ? QColor(0x2a, 0x2a, 0x2a) : QColor(0xff, 0xff, 0xff));
        QGuiApplication::setPalette(palette);
        painter.fillRect(QRect(left, 0, 60, 40), palette.color(QPalette::Button));
        const QIcon icon = CommandIcon(id);
        painter.drawPixmap(left + 4, 12, icon.pixmap(QSize(16, 16), 1.0));
        painter.drawPixmap(left + 24, 4, icon.pixmap(QSize(32, 32), 1.0));
        left += 60;
    }
    QGuiApplication::setPalette(saved);
    return sheet;
}

TEST_F(MeasureButtonTest, ThePictureIsItsOwn)
{
    ASSERT_TRUE(CommandHasPicture(kCmdMeasureMenu));
    const QImage measure = CommandIcon(kCmdMeasureMenu).pixmap(QSize(16, 16), 2.0).toImage();
    EXPECT_EQ(measure.size(), QSize(32, 32));
    // Something is drawn, and no other button of the window bars or the main bars looks the same.
    EXPECT_NE(measure, QImage(32, 32, measure.format()));
    std::vector<int> ids;
    for (size_t i = 0; i < kWindowToolButtonCount; ++i)
        ids.push_back(kWindowToolButtons[i].id);
    for (size_t i = 0; i < kMainToolButtonCount; ++i)
        ids.push_back(kMainToolButtons[i].id);
    int compared = 0;
    for (const int id : ids) {
        if (id == kCmdMeasureMenu || id == 0 || !CommandHasPicture(id))
            continue;
        ++compared;
        EXPECT_NE(CommandIcon(id).pixmap(QSize(16, 16), 2.0).toImage(), measure) << id;
    }
    EXPECT_GE(compared, 50);
    golden::ExpectMatchesGolden(PictureSheet(kCmdMeasureMenu), "measure_button.png", "measure_button", {24, 1, 0.002});
}

// Shown on a schematic window's bar, after a transient of measures.cir (which collects RMS,
// average and peak), the button opens the four measures under itself; the one chosen is checked.
TEST_F(MeasureButtonTest, TheButtonOpensTheMeasuresUnderItself)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start(app_);
    frame.OpenCircuitFile(Fixture("measures.cir"));
    QApplication::processEvents();
    auto* window = dynamic_cast<CCirFrame*>(frame.TopCircuitFrame());
    ASSERT_NE(window, nullptr);
    CToolBar2* bar = window->findChild<CToolBar2*>();
    ASSERT_NE(bar, nullptr);
    // Shown whatever the screen's width.
    for (ToolBarButton& entry : bar->List())
        if (entry.commandId == kCmdMeasureMenu)
            entry.shown = 1;
    bar->CreateBar();
    QApplication::processEvents();
    QToolButton* button = bar->Button(kCmdMeasureMenu);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_NE(button->toolTip().toStdString().find("Measure"), std::string::npos) << button->toolTip().toStdString();
    frame.MdiArea().setActiveSubWindow(window);
    frame.UpdateCommandStates();
    EXPECT_FALSE(button->isEnabled());   // nothing to measure before a run
    ASSERT_NE(RunTransientWindow(frame), nullptr) << boxes.AllTexts();
    QApplication::processEvents();
    frame.MdiArea().setActiveSubWindow(window);
    QApplication::processEvents();
    frame.UpdateCommandStates();
    EXPECT_TRUE(button->isEnabled());

    std::vector<std::string> items;
    QPoint shownAt;
    bool opened = false;
    QTimer::singleShot(50, &frame, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        opened = true;
        EXPECT_EQ(menu->objectName().toStdString(), "measurePopup");
        shownAt = menu->pos();
        for (QAction* action : menu->actions())
            items.push_back(action->text().toStdString());
        ASSERT_EQ(menu->actions().size(), 4);
        menu->actions()[1]->trigger();
        menu->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(opened);
    EXPECT_EQ(items, (std::vector<std::string>{"&Last", "&RMS", "Averag&e", "Pea&k"}));
    EXPECT_EQ(shownAt, button->mapToGlobal(QPoint(0, button->height())));
    frame.UpdateCommandStates();
    EXPECT_TRUE(frame.CommandAction(kCmdMeasureRms)->isChecked());
    EXPECT_FALSE(frame.CommandAction(kCmdMeasureLast)->isChecked());
    EXPECT_EQ(window->CircuitDocument().valueDisplay.displayMeasure, 1);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace
} // namespace measure_button_test
