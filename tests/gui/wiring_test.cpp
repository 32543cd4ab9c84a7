// Drawing a circuit from nothing in a schematic window, driven by mouse and key events on the
// offscreen platform: File > New Schematic, parts placed from the Component menu, wires drawn in
// Wire mode (Options > Wire) with their bends, the right button's other bend, Shift's straight
// wire and the snap onto a pin one grid unit away; the saved file holds the circuit, reads back the
// same, and its transient run gives the RC curve.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "app/component_params.h"
#include "app/file_kinds.h"
#include "app/option_items.h"
#include "app/view_modes.h"
#include "app/workspace.h"
#include "circuit/cir_doc.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_edits.h"
#include "components/comp_def.h"
#include "gui/command_table.h"
#include "gui/new_file_dialog.h"
#include "gui/page_geometry.h"
#include "gui/page_view.h"
#include "gui/schematic_paint.h"
#include "gui/schematic_window.h"
#include "gui/wire_mode.h"
#include "support/status_codes.h"

#include <QCursor>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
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
        if (!object || !object->Drawn() || object->kind != kObjWire || object->PinPoints().size() != 2)
            continue;
        auto a = std::make_pair(object->PinPoints()[0].x / 8, object->PinPoints()[0].y / 8);
        auto b = std::make_pair(object->PinPoints()[1].x / 8, object->PinPoints()[1].y / 8);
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
        for (const CPixelPoint& pin : object->PinPoints())
            part.pins.push_back({pin.x / 8, pin.y / 8});
        parts.push_back(part);
    }
    return parts;
}

class WiringTest : public CFrameFixture {
protected:
    WiringTest() : CFrameFixture("ondrix_wiring_") {}
    // File > New Schematic: its drawing page at zoom 1 from the page's corner. The parameters
    // dialog that opens after every placement ("CIR Show Att Dlg") is off: the parts are placed as
    // they come.
    CCirView& NewSchematic()
    {
        frame_ = &Open({});
        SetParamsDialogAfterPlacing(false);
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
    // A wire dragged with the left button from one grid point to another in four moves (with the
    // keys held from the first move on); the right button is clicked after the second move when flip
    // is set.
    void DrawWire(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}, bool flip = false)
    {
        // Shift or Ctrl at the press would select: the keys come with the moves.
        Mouse(QEvent::MouseButtonPress, from * 8, Qt::LeftButton, Qt::LeftButton);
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

// The nets of the view's section on its page: label text by the grid point of the pin that defines
// the net.
std::map<std::pair<int, int>, std::string> NetLabels(const CCTDoc& document)
{
    std::map<std::pair<int, int>, std::string> labels;
    const CCirSection* section = document.circuit.GetSection(0);
    if (!section)
        return labels;
    for (size_t i = 1; i < section->nodeRecords.size(); ++i) {
        const CNodeRecord& record = section->nodeRecords[i];
        if (record.kind != 86)
            labels[{record.x / 8, record.y / 8}] = NodeLabelText(document.circuit, 0, static_cast<int>(i));
    }
    return labels;
}

// The pixels of the node-label colour inside the rectangle.
int LabelPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            count += image.pixel(x, y) == qRgb(255, 0, 255);
    return count;
}

// (T, V) of the first curve of a transient run's numeric output.
std::vector<std::pair<double, double>> FirstCurve(const std::string& output)
{
    std::vector<std::pair<double, double>> points;
    const size_t table = output.find("Waveform Values");
    if (table == std::string::npos)
        return points;
    std::istringstream in(output.substr(table));
    std::string line;
    for (int skip = 0; skip < 4 && std::getline(in, line); ++skip) {
    }
    while (std::getline(in, line)) {
        std::istringstream row(line);
        double t = 0, v = 0;
        if (!(row >> t >> v))
            break;
        points.emplace_back(t, v);
    }
    return points;
}

// The drawing road: a voltage source, a resistor, a capacitor (turned a quarter) and two grounds
// from the Component menu, then four wires in Wire mode: two with a bend, one straight, one released
// a grid unit beside the ground's pin (it snaps onto it). The nets get their labels as the wires
// connect; the saved file reads back to the same parts and wires, and its transient run charges the
// capacitor along 1 - exp(-t/RC).
TEST_F(WiringTest, ACircuitDrawnFromNothingIsSavedReadBackAndRun)
{
    CBoxAnswerer answerer(kIdOk, true);
    CCirView& view = NewSchematic();
    Place("Voltage Source", {10, 10});
    Place("Resistor", {20, 6});
    Place("Capacitor", {34, 10}, 1);
    Place("Ground", {10, 20}, 3);
    Place("Ground", {34, 20});
    QTest::keyClick(&view, Qt::Key_Escape);
    CCTDoc& document = window_->CircuitDocument();
    const std::vector<Part> parts = PartsOf(document);
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[2].pins, (std::vector<QPoint>{{34, 10}, {34, 16}})) << "the capacitor stands upright";
    // Nothing is connected yet: every pin off the ground is a net of its own with its own label.
    const std::map<std::pair<int, int>, std::string> alone = NetLabels(document);
    ASSERT_EQ(alone.count({10, 10}), 1u);
    ASSERT_EQ(alone.count({20, 6}), 1u);

    WireMode();
    const QImage before = view.RenderImage();
    // Source to resistor: the mouse first moves farther right than up, so the wire runs right first.
    DrawWire({10, 10}, {20, 6});
    EXPECT_EQ(WiresOf(document), (std::vector<std::string>{"10,10-20,10", "20,6-20,10"}));
    // V1's plus pin and R1's first pin are one net now, labelled once at V1's pin.
    std::map<std::pair<int, int>, std::string> labels = NetLabels(document);
    EXPECT_EQ(labels.size(), alone.size() - 1);
    ASSERT_EQ(labels.count({10, 10}), 1u);
    EXPECT_EQ(labels.count({20, 6}), 0u);
    const std::string in = labels[{10, 10}];
    const QImage firstNet = view.RenderImage();
    const QRect atSource(60, 60, 40, 40), atResistor(148, 36, 24, 24);
    EXPECT_GT(LabelPixels(before, atSource), 10);
    EXPECT_GT(LabelPixels(before, atResistor), 10);
    EXPECT_GT(LabelPixels(firstNet, atSource), 10);
    EXPECT_EQ(LabelPixels(firstNet, atResistor), 0);
    // Resistor to capacitor, its bend swapped by the right button: down first, then right.
    DrawWire({26, 6}, {34, 10}, {}, true);
    DrawWire({10, 16}, {10, 20});
    // Released one grid unit right of the ground's pin: the end snaps onto the pin.
    DrawWire({34, 16}, {35, 20});
    const std::vector<std::string> wires = {"10,10-20,10", "10,16-10,20", "20,6-20,10",
                                            "26,10-34,10", "26,6-26,10", "34,16-34,20"};
    EXPECT_EQ(WiresOf(document), wires);
    labels = NetLabels(document);
    ASSERT_EQ(labels.size(), 2u);
    ASSERT_EQ(labels.count({26, 6}), 1u);
    const std::string out = labels[{26, 6}];
    EXPECT_NE(out, in);
    EXPECT_GT(LabelPixels(view.RenderImage(), QRect(188, 28, 40, 40)), 10);
    // Four wires, four undo steps.
    EXPECT_STREQ(static_cast<CCirDoc&>(document).UndoRecord()->Name(), "Wire");

    // The parameters dialog comes later: the values go in through the document's edit.
    auto& schematic = static_cast<CCirDoc&>(document);
    schematic.circuit.StampObjectIds();
    int32_t ids[3] = {};
    int found = 0;
    for (CLinkNode* node = schematic.circuit.objectList.head; node && found < 3; node = node->next)
        if (const CCirRecord* object = ObjectOfNode(node); object->Drawn() && object->kind == kObjComponent)
            ids[found++] = object->objectId;
    ASSERT_TRUE(SetAttribute(schematic, ids[0], "VALUE", "PULSE(0 1 0 1n 1n 10m 20m)").Ok());
    ASSERT_TRUE(SetAttribute(schematic, ids[1], "RESISTANCE", "1K").Ok());
    ASSERT_TRUE(SetAttribute(schematic, ids[2], "CAPACITANCE", "1u").Ok());
    // The drawn circuit with its values as the page paints it.
    golden::ExpectMatchesGolden(view.RenderImage({400, 200}, 1.0, {0, 0}), "schematic_drawn_rc.png",
                                "schematic_drawn_rc", golden::Tolerance{8, 0, 0.0005});

    const fs::path target = dir_ / "drawn.cir";
    ASSERT_EQ(window_->SaveTo(target.string()), kStatusOk) << answerer.AllTexts();
    EXPECT_FALSE(window_->IsChanged());
    // The parts are named V1, R1 and C1; the grounds go without a name.
    const std::string file = ReadText(target);
    for (const char* name : {"V=V1\r\n", "V=R1\r\n", "V=C1\r\n"})
        EXPECT_NE(file.find(name), std::string::npos) << name;
    EXPECT_EQ(file.find("V=Part"), std::string::npos) << file;
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    app_.ExitInstance();

    // Read again by a program started anew: the same parts at the same pins, the same wires.
    int status = kStatusOk;
    std::unique_ptr<CCTDoc> reread(Workspace().OpenCircuit(target.string(), &status));
    ASSERT_NE(reread, nullptr);
    const std::vector<Part> readParts = PartsOf(*reread);
    ASSERT_EQ(readParts.size(), parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(readParts[i].definition, parts[i].definition) << i;
        EXPECT_EQ(readParts[i].pins, parts[i].pins) << i;
    }
    EXPECT_EQ(WiresOf(*reread), wires);
    reread.reset();

    // Its transient, plotting the net at the capacitor by its label, in a batch line.
    std::ofstream(target, std::ios::app) << "\r\n[Limits]\r\nAnalysis=Transient\r\nTRange=5m\r\nTStep=10u\r\n"
                                            "NPts=51\r\nTemp=27\r\n\r\n[WaveForm]\r\nAnalysis=Transient\r\nPlt=1\r\n"
                                            "XExp=T\r\nYExp=V("
                                         << out << ")\r\nXRng=5m,0\r\nYRng=1.2,0\r\nOptions=OUTPUT,LINEARX,LINEARY\r\n";
    std::ofstream(dir_ / "run.bat") << "drawn.cir /T\n";
    const std::string command = "cd '" + dir_.string() + "' && '" + std::string(ONDRIX_EXECUTABLE) +
                                "' @run.bat >out.txt 2>err.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(dir_ / "err.txt") << ReadText(dir_ / "run.DOC") << ReadText(target);
    const std::vector<std::pair<double, double>> curve = FirstCurve(ReadText(dir_ / "drawn.TNO"));
    ASSERT_EQ(curve.size(), 51u) << ReadText(dir_ / "drawn.TNO") << ReadText(dir_ / "run.DOC");
    const double rc = 1e3 * 1e-6;
    for (const auto& [t, v] : curve)
        EXPECT_NEAR(v, 1 - std::exp(-t / rc), 1e-3) << "t = " << t;
}

// A click in Wire mode without a move draws a wire that ends where it starts: nothing is added and
// the message says why; a drag that comes back to its start does the same. Nothing saved changes.
TEST_F(WiringTest, AWireThatEndsWhereItStartsIsRefusedWithItsMessage)
{
    CBoxAnswerer answerer(kIdOk, true);
    CCirView& view = NewSchematic();
    Place("Resistor", {20, 6});
    QTest::keyClick(&view, Qt::Key_Escape);
    const fs::path target = dir_ / "kept.cir";
    ASSERT_EQ(window_->SaveTo(target.string()), kStatusOk);
    const std::string saved = ReadText(target);
    WireMode();
    Mouse(QEvent::MouseButtonPress, {80, 80}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {80, 80}, Qt::LeftButton, Qt::NoButton);
    DrawWire({10, 10}, {10, 10});
    Mouse(QEvent::MouseButtonPress, {80, 80}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {120, 80}, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {82, 78}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(WiresOf(window_->CircuitDocument()).empty());
    ASSERT_EQ(answerer.Texts().size(), 3u) << answerer.AllTexts();
    for (const std::string& text : answerer.Texts()) {
        EXPECT_NE(text.find("A wire cannot end where it starts."), std::string::npos) << text;
    }
    EXPECT_FALSE(window_->IsChanged());
    EXPECT_STREQ(static_cast<CCirDoc&>(window_->CircuitDocument()).UndoRecord()->Name(), "Add");
    EXPECT_EQ(ReadText(target), saved);
}

// A wire drawn straight over a resistor's body runs through both its pins: they join the wire's net,
// so the resistor is shorted, as a wire through any pin connects it. Undo takes the wire back and
// the resistor's pins are two nets again.
TEST_F(WiringTest, AWireOverAPartsBodyJoinsThePinsItRunsThrough)
{
    CBoxAnswerer answerer(kIdOk, true);
    CCirView& view = NewSchematic();
    Place("Resistor", {20, 6});
    QTest::keyClick(&view, Qt::Key_Escape);
    CCTDoc& document = window_->CircuitDocument();
    EXPECT_EQ(NetLabels(document).size(), 2u);
    WireMode();
    DrawWire({16, 6}, {30, 6});
    EXPECT_EQ(WiresOf(document), (std::vector<std::string>{"16,6-20,6", "20,6-26,6", "26,6-30,6"}));
    EXPECT_EQ(NetLabels(document).size(), 1u);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    frame_->UpdateCommandStates();
    frame_->CommandAction(kCmdUndo)->trigger();
    EXPECT_TRUE(WiresOf(document).empty());
    EXPECT_EQ(NetLabels(document).size(), 2u);
    frame_->UpdateCommandStates();
    frame_->CommandAction(kCmdRedo)->trigger();
    EXPECT_EQ(WiresOf(document).size(), 3u);
    EXPECT_EQ(NetLabels(document).size(), 1u);
}

// Shift keeps the wire straight along the axis the mouse is farther along; Shift or Ctrl with a press
// selects instead of drawing; Esc goes back to Select, where a drag draws no wire.
TEST_F(WiringTest, ShiftDrawsAStraightWireAndEscEndsTheMode)
{
    CBoxAnswerer answerer(kIdOk, true);
    CCirView& view = NewSchematic();
    Place("Resistor", {20, 6});
    QTest::keyClick(&view, Qt::Key_Escape);
    CCTDoc& document = window_->CircuitDocument();
    WireMode();
    DrawWire({10, 10}, {18, 13}, Qt::ShiftModifier);
    EXPECT_EQ(WiresOf(document), (std::vector<std::string>{"10,10-18,10"}));
    DrawWire({40, 10}, {42, 20}, Qt::ShiftModifier);
    EXPECT_EQ(WiresOf(document), (std::vector<std::string>{"10,10-18,10", "40,10-40,20"}));
    // Ctrl with a press on the resistor selects it; no wire starts.
    Mouse(QEvent::MouseButtonPress, {184, 48}, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    Mouse(QEvent::MouseButtonRelease, {184, 48}, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(view.Selection().size(), 1u);
    EXPECT_EQ(WiresOf(document).size(), 2u);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(document.mode, kModeSelect);
    DrawWire({50, 30}, {60, 40});
    EXPECT_EQ(WiresOf(document).size(), 2u);
    // Options > Wire again, then Options > Select Mode.
    WireMode();
    frame_->CommandAction(kModeSelect)->trigger();
    EXPECT_EQ(document.mode, kModeSelect);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// A wire dragged past the page's right edge scrolls the page one line at each move, and goes on
// scrolling while the mouse stands outside; its end lies where the mouse points on the scrolled page.
TEST_F(WiringTest, AWireDraggedPastTheEdgeScrollsThePage)
{
    CBoxAnswerer answerer(kIdOk, true);
    CCirView& view = NewSchematic();
    // A part far to the right gives the page room to scroll.
    Place("Resistor", {150, 6});
    QTest::keyClick(&view, Qt::Key_Escape);
    view.resize(400, 300);
    QApplication::processEvents();
    WireMode();
    QWidget& pane = *view.viewport();
    const int width = pane.width();
    Mouse(QEvent::MouseButtonPress, {80, 80}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {width / 2, 80}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(view.Origin().x(), 0);
    Mouse(QEvent::MouseMove, {width + 20, 80}, Qt::NoButton, Qt::LeftButton);
    const int once = view.Origin().x();
    EXPECT_GT(once, 0);
    Mouse(QEvent::MouseMove, {width + 20, 80}, Qt::NoButton, Qt::LeftButton);
    EXPECT_GT(view.Origin().x(), once);
    // The mouse stands outside: the drag-scroll timer moves the drag on.
    const int moved = view.Origin().x();
    QCursor::setPos(pane.mapToGlobal(QPoint(width + 20, 80)));
    QTest::qWait(600);
    EXPECT_GT(view.Origin().x(), moved);
    const QPoint end(width - 10, 80);
    Mouse(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    const QPoint last = view.PaneToDoc(end);
    EXPECT_EQ(WiresOf(window_->CircuitDocument()),
              (std::vector<std::string>{"10,10-" + std::to_string((last.x() + 4) / 8) + ",10"}));
    // The timer stopped with the drag: the page stays where it is.
    const int stopped = view.Origin().x();
    QTest::qWait(600);
    EXPECT_EQ(view.Origin().x(), stopped);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// In Select mode a drag of the selection past the page's edge scrolls the page too.
TEST_F(WiringTest, ASelectionDraggedPastTheEdgeScrollsThePage)
{
    CBoxAnswerer answerer(kIdOk, true);
    CCirView& view = NewSchematic();
    Place("Resistor", {150, 6});
    Place("Resistor", {10, 20});
    QTest::keyClick(&view, Qt::Key_Escape);
    view.resize(400, 300);
    QApplication::processEvents();
    const int width = view.viewport()->width();
    Mouse(QEvent::MouseButtonPress, {100, 160}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {200, 160}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(view.Origin().x(), 0);
    Mouse(QEvent::MouseMove, {width + 30, 160}, Qt::NoButton, Qt::LeftButton);
    EXPECT_GT(view.Origin().x(), 0);
    Mouse(QEvent::MouseButtonRelease, {width + 30, 160}, Qt::LeftButton, Qt::NoButton);
    // The part went with the mouse onto the scrolled page.
    const QPoint dropped = view.PaneToDoc({width + 30, 160});
    EXPECT_EQ(PartsOf(window_->CircuitDocument())[1].pins[0].x(), 10 + (dropped.x() + 4) / 8 - (100 + 4) / 8);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// A circuit file that does not say shows no node labels; Options > Node Numbers shows them (the
// circuit is changed, and its file keeps the switch), a second time hides them again.
TEST_F(WiringTest, NodeNumbersAreShownAndHiddenFromTheOptionsMenu)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = Fixture("edit_rc.cir");
    frame_ = &Open({path});
    window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
    ASSERT_NE(window_, nullptr);
    frame_->MdiArea().setActiveSubWindow(window_);
    view_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
    ASSERT_NE(view_, nullptr);
    view_->resize(800, 600);
    view_->SetZoom(1);
    QApplication::processEvents();
    const QRect page(0, 0, 800, 600);
    EXPECT_EQ(LabelPixels(view_->RenderImage(), page), 0);
    frame_->UpdateCommandStates();
    QAction* numbers = frame_->CommandAction(kCmdNodeNumbers);
    ASSERT_NE(numbers, nullptr);
    ASSERT_TRUE(numbers->isEnabled());
    EXPECT_FALSE(numbers->isChecked());
    numbers->trigger();
    frame_->UpdateCommandStates();
    EXPECT_TRUE(numbers->isChecked());
    EXPECT_GT(LabelPixels(view_->RenderImage(), page), 20);
    EXPECT_TRUE(window_->IsChanged());
    const fs::path target = dir_ / "numbers.cir";
    ASSERT_EQ(window_->SaveTo(target.string()), kStatusOk);
    EXPECT_NE(ReadText(target).find("[Circuit]\r\nShow Nodes=True\r\n"), std::string::npos) << ReadText(target);
    numbers->trigger();
    frame_->UpdateCommandStates();
    EXPECT_FALSE(numbers->isChecked());
    EXPECT_EQ(LabelPixels(view_->RenderImage(), page), 0);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// With the preference to return to Select after each placement, a wire drawn or a part placed puts
// the window back into Select mode.
TEST_F(WiringTest, TheSelectModePreferenceEndsTheModeAfterEachWireAndPart)
{
    CBoxAnswerer answerer(kIdOk, true);
    CCirView& view = NewSchematic();
    // The preference goes back to its value even when an assertion ends the test early.
    struct Restore {
        int& value;
        int kept;
        ~Restore() { value = kept; }
    } restore{*FindOptionItem("CIR Select Mode")->intVar, *FindOptionItem("CIR Select Mode")->intVar};
    restore.value = 1;
    Place("Resistor", {20, 6});
    CCTDoc& document = window_->CircuitDocument();
    EXPECT_EQ(document.mode, kModeSelect);
    WireMode();
    DrawWire({10, 10}, {20, 6});
    EXPECT_EQ(WiresOf(document).size(), 2u);
    EXPECT_EQ(document.mode, kModeSelect);
    DrawWire({30, 30}, {40, 30});
    EXPECT_EQ(WiresOf(document).size(), 2u) << "a drag in Select mode draws no wire";
    EXPECT_EQ(view.Document(), &document);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Options > Wire Diagonal draws one straight segment at any angle; Shift keeps it horizontal or
// vertical.
TEST_F(WiringTest, ADiagonalWireIsOneStraightSegment)
{
    CBoxAnswerer answerer(kIdOk, true);
    NewSchematic();
    frame_->UpdateCommandStates();
    QAction* diagonal = frame_->CommandAction(kModeWireD);
    ASSERT_NE(diagonal, nullptr);
    ASSERT_TRUE(diagonal->isEnabled());
    diagonal->trigger();
    CCTDoc& document = window_->CircuitDocument();
    ASSERT_EQ(document.mode, kModeWireD);
    frame_->UpdateCommandStates();
    EXPECT_TRUE(diagonal->isChecked());
    DrawWire({10, 10}, {20, 15});
    EXPECT_EQ(WiresOf(document), (std::vector<std::string>{"10,10-20,15"}));
    DrawWire({30, 10}, {33, 20}, Qt::ShiftModifier);
    EXPECT_EQ(WiresOf(document), (std::vector<std::string>{"10,10-20,15", "30,10-30,20"}));
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

} // namespace wiring_test
