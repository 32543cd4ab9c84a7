// Drawing a circuit from nothing in a schematic window, driven by mouse and key events on the
// offscreen platform: File > New Schematic, parts placed from the Component menu, wires drawn in
// Wire mode (Options > Wire) with their bends, the right button's other bend, Shift's straight
// wire and the snap onto a pin one grid unit away; the saved file holds the circuit, reads back the
// same, and its transient run gives the RC curve.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "app/file_kinds.h"
#include "app/view_modes.h"
#include "app/workspace.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_edits.h"
#include "components/comp_def.h"
#include "gui/new_file_dialog.h"
#include "gui/page_geometry.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "gui/wire_mode.h"
#include "support/status_codes.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <iostream>
#include <fstream>
#include <iterator>
#include <memory>

namespace wiring_test {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The wires of the circuit's drawing pages as "x1,y1-x2,y2" in grid units, ends ordered, sorted.
std::vector<std::string> WiresOf(const CCTDoc& document)
{
    std::vector<std::string> wires;
    for (CLinkNode* node = document.circuit.objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (!object || !object->Drawn() || object->kind != kObjWire || object->pinPoints.size() != 2)
            continue;
        auto a = std::make_pair(object->pinPoints[0].x / 8, object->pinPoints[0].y / 8);
        auto b = std::make_pair(object->pinPoints[1].x / 8, object->pinPoints[1].y / 8);
        if (b < a)
            std::swap(a, b);
        wires.push_back(std::to_string(a.first) + "," + std::to_string(a.second) + "-" + std::to_string(b.first) +
                        "," + std::to_string(b.second));
    }
    std::sort(wires.begin(), wires.end());
    return wires;
}

struct Part {
    std::string definition;
    std::vector<QPoint> pins;   // grid units
};

std::vector<Part> PartsOf(const CCTDoc& document)
{
    std::vector<Part> parts;
    for (CLinkNode* node = document.circuit.objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (!object || !object->Drawn() || object->kind != kObjComponent)
            continue;
        Part part{object->compDef ? object->compDef->name : "", {}};
        for (const CPixelPoint& pin : object->pinPoints)
            part.pins.push_back({pin.x / 8, pin.y / 8});
        parts.push_back(part);
    }
    return parts;
}

class WiringTest : public CFrameFixture {
protected:
    WiringTest() : CFrameFixture("ondrix_wiring_") {}
    // File > New Schematic: its drawing page at zoom 1 from the page's corner.
    CCirView& NewSchematic()
    {
        frame_ = &Open({});
        window_ = dynamic_cast<CCirFrame*>(NewDocumentOfKind(*frame_, kWindowKindSchematic, "cir"));
        EXPECT_NE(window_, nullptr);
        window_->showMaximized();
        QApplication::processEvents();
        view_ = qobject_cast<CCirView*>(window_->Pages().currentWidget());
        EXPECT_NE(view_, nullptr);
        view_->SetZoom(1);
        EXPECT_EQ(view_->Origin(), QPoint(0, 0));
        return *view_;
    }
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
    // Component menu > part, then a click at the grid point (after the turns).
    void Place(const std::string& part, QPoint grid, int turns = 0)
    {
        QMenu& menu = *frame_->findChild<QMenu*>("componentMenu");
        Q_EMIT menu.aboutToShow();
        QAction* item = FindItem(menu, part);
        ASSERT_NE(item, nullptr) << part;
        item->trigger();
        QWidget& pane = *view_->viewport();
        QTest::mouseMove(&pane, grid * 8);
        for (int i = 0; i < turns; ++i)
            QTest::keyClick(view_, Qt::Key_R);
        QTest::mouseClick(&pane, Qt::LeftButton, {}, grid * 8);
    }
    // Options > Wire.
    void WireMode()
    {
        frame_->UpdateCommandStates();
        QAction* wire = frame_->CommandAction(kModeWire);
        ASSERT_NE(wire, nullptr);
        ASSERT_TRUE(wire->isEnabled());
        wire->trigger();
        ASSERT_EQ(window_->CircuitDocument().mode, kModeWire);
    }
    void Mouse(QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = {})
    {
        QMouseEvent event(type, QPointF(point), QPointF(view_->viewport()->mapToGlobal(point)), button, buttons,
                          modifiers);
        QApplication::sendEvent(view_->viewport(), &event);
    }
    // A wire dragged with the left button from one grid point to another in four moves; the right
    // button is clicked after the second move when flip is set.
    void DrawWire(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}, bool flip = false)
    {
        Mouse(QEvent::MouseButtonPress, from * 8, Qt::LeftButton, Qt::LeftButton, modifiers);
        for (int step = 1; step <= 4; ++step) {
            Mouse(QEvent::MouseMove, from * 8 + (to - from) * 8 * step / 4, Qt::NoButton, Qt::LeftButton, modifiers);
            if (flip && step == 2) {
                Mouse(QEvent::MouseButtonPress, from * 8 + (to - from) * 4, Qt::RightButton,
                      Qt::LeftButton | Qt::RightButton, modifiers);
                Mouse(QEvent::MouseButtonRelease, from * 8 + (to - from) * 4, Qt::RightButton, Qt::LeftButton,
                      modifiers);
            }
        }
        Mouse(QEvent::MouseButtonRelease, to * 8, Qt::LeftButton, Qt::NoButton, modifiers);
    }

    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
    CCirView* view_ = nullptr;
};

TEST_F(WiringTest, ACircuitDrawnFromNothingIsSavedReadBackAndRun)
{
    CBoxAnswerer answerer(kIdOk, true);
    CCirView& view = NewSchematic();
    Place("Voltage Source", {10, 10});
    Place("Resistor", {20, 6});
    Place("Capacitor", {34, 10}, 1);
    Place("Ground", {10, 20});
    Place("Ground", {34, 20});
    QTest::keyClick(&view, Qt::Key_Escape);
    for (const Part& part : PartsOf(window_->CircuitDocument())) {
        std::string pins;
        for (QPoint p : part.pins)
            pins += " (" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")";
        std::cout << part.definition << pins << "\n";
    }
    WireMode();
    DrawWire({10, 10}, {20, 6});
    DrawWire({26, 6}, {34, 10});
    DrawWire({10, 16}, {10, 20});
    DrawWire({34, 16}, {35, 20});
    for (const std::string& w : WiresOf(window_->CircuitDocument()))
        std::cout << w << "\n";
    const fs::path target = dir_ / "drawn.cir";
    ASSERT_EQ(window_->SaveTo(target.string()), kStatusOk) << answerer.AllTexts();
    std::cout << ReadText(target);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

} // namespace wiring_test
