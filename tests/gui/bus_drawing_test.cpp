// Buses drawn with the mouse in a schematic window on the offscreen platform: Options > Bus, a press
// that puts the bus down, a drag it follows (turned by R while the button is held), the Bus dialog
// that names its lines at the release; a bus wire in Wire mode joins the two bus ends. The page is
// data/bus_parts.cir: two dividers and two capacitors whose wires end where the buses' pins will
// lie (the circuit of tests/app's bus_dividers.cir without its buses and bus wire). The saved file
// holds both buses, and its transient run charges the capacitors as the divider's hand values say.
// While wiring, the net under the mouse is highlighted. A label without line names and a bus
// dropped on another bus are refused with their messages; nothing saved changes. A placed bus is
// edited in the Bus dialog (a double click, or Enter on the selected bus): its colour, names, show
// flags, placement and enabled state, each OK one "Bus label" step, saved and read again.
#include "box_answerer.h"
#include "cirdata/object_file_data.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "app/option_items.h"
#include "app/view_modes.h"
#include "circuit/cir_doc.h"
#include "circuit/circuit_doc.h"
#include "circuit/cir_file.h"
#include "gui/bus_dialog.h"
#include "gui/bus_mode.h"
#include "gui/colour_grid.h"
#include "gui/style_combos.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "support/status_codes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace bus_drawing_test {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The rows of the first table of a numeric output: T and the values after it.
std::vector<std::vector<double>> FirstTable(const std::string& output)
{
    std::vector<std::vector<double>> rows;
    const size_t table = output.find("Waveform Values");
    if (table == std::string::npos)
        return rows;
    std::istringstream in(output.substr(table));
    std::string line;
    for (int skip = 0; skip < 4 && std::getline(in, line); ++skip) {
    }
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::vector<double> values;
        double value = 0;
        while (row >> value)
            values.push_back(value);
        if (values.empty())
            break;
        rows.push_back(values);
    }
    return rows;
}

// Sets the check-box preference of the key.
void SetOptionFlag(const char* key, bool on)
{
    const COptionItem* item = FindOptionItem(key);
    ASSERT_NE(item, nullptr) << key;
    *item->intVar = on ? 1 : 0;
}

std::vector<const CCirRecord*> BusesOf(const CCTDoc& document)
{
    std::vector<const CCirRecord*> buses;
    for (CLinkNode* node = document.circuit.objectList.head; node; node = node->next)
        if (const CCirRecord* object = ObjectOfNode(node); object && object->Drawn() && object->kind == kObjBus)
            buses.push_back(object);
    return buses;
}

std::vector<QPoint> GridPins(const CCirRecord& object)
{
    std::vector<QPoint> pins;
    for (const CPixelPoint& pin : object.PinPoints())
        pins.push_back({pin.x / 8, pin.y / 8});
    return pins;
}

class BusDrawingTest : public CFrameFixture {
protected:
    BusDrawingTest() : CFrameFixture("ondrix_bus_") {}

    // bus_parts.cir in its window, its drawing page at zoom 1 from the page's corner.
    CCirView& OpenPage()
    {
        path_ = Fixture("bus_parts.cir");
        frame_ = &Open({path_});
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        EXPECT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        view_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
        EXPECT_NE(view_, nullptr);
        view_->resize(800, 600);
        view_->SetZoom(1);
        QApplication::processEvents();
        return *view_;
    }
    void Mode(int id)
    {
        frame_->UpdateCommandStates();
        QAction* action = frame_->CommandAction(id);
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        ASSERT_EQ(window_->CircuitDocument().mode, id);
    }
    void Mouse(QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(point), QPointF(view_->viewport()->mapToGlobal(point)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(view_->viewport(), &event);
    }
    // In Bus mode: a press at the grid point, a drag of four moves to the drop point (R pressed
    // turns times after the first move), the release; the dialog gets the answer.
    void DropBus(QPoint from, QPoint to, int turns, const std::function<void(CBusDlg&)>& answer)
    {
        CModalAnswer<CBusDlg> dialog(answer);
        Mouse(QEvent::MouseButtonPress, from * 8, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step) {
            Mouse(QEvent::MouseMove, from * 8 + (to - from) * 8 * step / 4, Qt::NoButton, Qt::LeftButton);
            if (step == 1)
                for (int i = 0; i < turns; ++i)
                    QTest::keyClick(view_, Qt::Key_R);
        }
        ASSERT_TRUE(CBusMode::Of(*view_).Dragging());
        EXPECT_EQ(CBusMode::Of(*view_).GridPoint(), to);
        Mouse(QEvent::MouseButtonRelease, to * 8, Qt::LeftButton, Qt::NoButton);
        EXPECT_TRUE(dialog.Answered());
    }
    // The dialog confirmed with the line names (and the bus end in the middle of the bar).
    static std::function<void(CBusDlg&)> Lines(const char* label)
    {
        return [label](CBusDlg& dialog) {
            dialog.LabelField()->setText(label);
            dialog.PlacementBox()->setCurrentIndex(dialog.PlacementBox()->findText("Middle"));
            dialog.accept();
        };
    }
    // A double click at the grid point of the page in Select mode (the press selects).
    void DoubleClick(QPoint grid)
    {
        const QPoint point = grid * 8;
        Mouse(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonDblClick, point, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
    }
    void DrawWire(QPoint from, QPoint to)
    {
        Mouse(QEvent::MouseButtonPress, from * 8, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            Mouse(QEvent::MouseMove, from * 8 + (to - from) * 8 * step / 4, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to * 8, Qt::LeftButton, Qt::NoButton);
    }
    // The two buses of the dividers: Bus1 (lines "B,A") with its pins on the dividers' wire ends,
    // Bus2 (lines "A,B", turned half round) with its pins on the capacitors; then the bus wire
    // between their ends.
    void DrawBothBuses()
    {
        Mode(kModeBus);
        DropBus({26, 16}, {30, 12}, 0, Lines("B,A"));
        DropBus({46, 10}, {50, 14}, 2, Lines("A,B"));
        Mode(kModeWire);
        DrawWire({32, 13}, {48, 13});
    }

    std::string path_;
    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
    CCirView* view_ = nullptr;
};

// The drawing road with buses: each bus lies where it was dropped with its lines' pins, the second
// turned half round as R turned it, the new one taking the look of the one before (the bus end in
// the middle); the bus wire joins the ends, one undo step each. The saved file holds both buses and
// the bus wire, and its transient gives V(A) = 1 - exp(-t/RC) and V(B) half of it, RC = 1 ms (both
// nodes see 1K to their source: A through R1, B through 2K || 2K behind half the step), within
// 1e-3 V.
TEST_F(BusDrawingTest, BusesDrawnBetweenThePartsAreSavedAndTheirCircuitRuns)
{
    CBoxAnswerer answerer(kIdOk, true);
    CCirView& view = OpenPage();
    DrawBothBuses();
    CCirDoc& document = static_cast<CCirDoc&>(window_->CircuitDocument());
    const std::vector<const CCirRecord*> buses = BusesOf(document);
    ASSERT_EQ(buses.size(), 2u);
    EXPECT_EQ(buses[0]->GetAttrValue(CirAttr(kAttrPart)), "Bus1");
    EXPECT_EQ(buses[1]->GetAttrValue(CirAttr(kAttrPart)), "Bus2");
    EXPECT_EQ(GridPins(*buses[0]), (std::vector<QPoint>{{30, 12}, {30, 14}}));
    EXPECT_EQ(GridPins(*buses[1]), (std::vector<QPoint>{{50, 14}, {50, 12}}));
    EXPECT_EQ(buses[0]->BusData().anchor.x, 32 * 8);
    EXPECT_EQ(buses[1]->BusData().anchor.x, 48 * 8);
    EXPECT_STREQ(document.UndoRecord()->Name(), "Wire");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();

    // The page with its buses, as the window paints it (the new bus's selection taken away).
    view.SetSelection({});
    golden::ExpectMatchesGolden(view.RenderImage({480, 240}, 1.0, {0, 0}), "schematic_buses.png", "schematic_buses",
                                golden::Tolerance{8, 0, 0.0005});

    const fs::path target = dir_ / "buses.cir";
    ASSERT_EQ(window_->SaveTo(target.string()), kStatusOk) << answerer.AllTexts();
    const std::string file = ReadText(target);
    EXPECT_EQ(Count(file, "[Bus]\r\n"), 2u) << file;
    for (const char* part : {"Px=240,96\r\n", "Px=400,112\r\nRot=2\r\n", "V=B,A\r\n", "V=A,B\r\n", "V=Bus1\r\n",
                             "V=Bus2\r\n", "BusNodePlacement=Middle\r\n", "Pxs=256,104,384,104\r\n"})
        EXPECT_NE(file.find(part), std::string::npos) << part << "\n" << file;
    app_.ExitInstance();

    std::ofstream(dir_ / "run.bat") << "buses.cir /T\n";
    const std::string command = "cd '" + dir_.string() + "' && '" + std::string(ONDRIX_EXECUTABLE) +
                                "' @run.bat >out.txt 2>err.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(dir_ / "err.txt") << ReadText(dir_ / "run.DOC");
    const std::vector<std::vector<double>> rows = FirstTable(ReadText(dir_ / "buses.TNO"));
    ASSERT_EQ(rows.size(), 51u) << ReadText(dir_ / "buses.TNO") << ReadText(dir_ / "run.DOC");
    const double rc = 1e-3;
    for (const std::vector<double>& row : rows) {
        ASSERT_EQ(row.size(), 3u);
        const double step = 1 - std::exp(-row[0] / rc);
        EXPECT_NEAR(row[1], step, 1e-3) << "V(A) at t = " << row[0];
        EXPECT_NEAR(row[2], step / 2, 1e-3) << "V(B) at t = " << row[0];
    }
}

// Undo takes the buses back one at a time, and the file is the one read again; redo brings them.
TEST_F(BusDrawingTest, EachBusIsOneUndoStep)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    CCirDoc& document = static_cast<CCirDoc&>(window_->CircuitDocument());
    const std::string opened = (dir_ / "opened.cir").string(), now = (dir_ / "now.cir").string();
    ASSERT_EQ(WriteCircuitFile(document, opened), kStatusOk);
    Mode(kModeBus);
    DropBus({26, 16}, {30, 12}, 0, Lines("B,A"));
    ASSERT_EQ(BusesOf(document).size(), 1u);
    EXPECT_STREQ(document.UndoRecord()->Name(), "Add Bus");
    ASSERT_EQ(WriteCircuitFile(document, (dir_ / "one.cir").string()), kStatusOk);
    ASSERT_EQ(document.UndoRedoCommand(true), 1);
    EXPECT_TRUE(BusesOf(document).empty());
    ASSERT_EQ(WriteCircuitFile(document, now), kStatusOk);
    EXPECT_EQ(ReadText(now), ReadText(opened));
    ASSERT_EQ(document.UndoRedoCommand(false), 1);
    ASSERT_EQ(WriteCircuitFile(document, now), kStatusOk);
    EXPECT_EQ(ReadText(now), ReadText(dir_ / "one.cir"));
}

// While wiring, the mouse over a wire highlights its net, over the bus wire the bus group: both
// buses and the bus wire; the page shows them in the Node Highlight colour. Moving off clears it.
TEST_F(BusDrawingTest, TheNetUnderTheMouseIsHighlightedWhileWiring)
{
    CBoxAnswerer answerer(kIdOk, true);
    CCirView& view = OpenPage();
    SetOptionFlag("CIR Node Highlight Flag", true);
    DrawBothBuses();
    CCirDoc& document = static_cast<CCirDoc&>(window_->CircuitDocument());
    const std::vector<const CCirRecord*> buses = BusesOf(document);
    ASSERT_EQ(buses.size(), 2u);
    // Over the bus wire, the button up.
    Mouse(QEvent::MouseMove, QPoint(40, 13) * 8, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(view.Highlighted().size(), 3u);
    EXPECT_EQ(view.Highlighted().count(buses[0]), 1u);
    EXPECT_EQ(view.Highlighted().count(buses[1]), 1u);
    const QImage marked = view.RenderImage({480, 240}, 1.0, {0, 0});
    const QColor highlight(0xFF, 0xC0, 0x00);   // the page's Node Highlight colour 0x00C0FF
    EXPECT_EQ(marked.pixelColor(40 * 8, 13 * 8), highlight);
    // Over the wire from R2's far end to Bus1's pin B (net B: three wires from R3 round to the bus).
    Mouse(QEvent::MouseMove, QPoint(28, 8) * 8, Qt::NoButton, Qt::NoButton);
    std::vector<std::string> wires;
    for (const void* item : view.Highlighted()) {
        const auto* wire = static_cast<const CCirRecord*>(item);
        ASSERT_EQ(wire->kind, kObjWire);
        auto a = std::make_pair(wire->PinPoints()[0].x / 8, wire->PinPoints()[0].y / 8);
        auto b = std::make_pair(wire->PinPoints()[1].x / 8, wire->PinPoints()[1].y / 8);
        if (b < a)
            std::swap(a, b);
        wires.push_back(std::to_string(a.first) + "," + std::to_string(a.second) + "-" + std::to_string(b.first) +
                        "," + std::to_string(b.second));
    }
    std::sort(wires.begin(), wires.end());
    EXPECT_EQ(wires, (std::vector<std::string>{"16,8-16,12", "16,8-28,8", "28,12-30,12", "28,8-28,12"}));
    EXPECT_EQ(view.RenderImage({480, 240}, 1.0, {0, 0}).pixelColor(22 * 8, 8 * 8), highlight);
    // Over nothing: no marks; the mode ended: none either.
    Mouse(QEvent::MouseMove, QPoint(5, 25) * 8, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(view.Highlighted().empty());
    Mouse(QEvent::MouseMove, QPoint(40, 13) * 8, Qt::NoButton, Qt::NoButton);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(view.Highlighted().empty());
    SetOptionFlag("CIR Node Highlight Flag", false);
    Mode(kModeWire);
    Mouse(QEvent::MouseMove, QPoint(40, 13) * 8, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(view.Highlighted().empty()) << "the preference is off";
    SetOptionFlag("CIR Node Highlight Flag", true);
}

// OK with a label that gives no line names says why and keeps the dialog open with the text
// selected: an empty label, then one whose bracket is never closed (the message quotes it). Cancel
// then adds nothing. A bus dropped exactly where another bus stands is refused with its message.
// The document and the saved file stay as they were.
TEST_F(BusDrawingTest, ALabelWithoutLinesAndABusDroppedOnABusAreRefused)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    CCirDoc& document = static_cast<CCirDoc&>(window_->CircuitDocument());
    const std::string saved = ReadText(path_);
    Mode(kModeBus);
    bool stayedOpen[2] = {false, false};
    DropBus({30, 12}, {30, 12}, 0, [&](CBusDlg& dialog) {
        dialog.LabelField()->setText("");
        dialog.accept();
        stayedOpen[0] = dialog.isVisible() && dialog.LabelField()->hasSelectedText() == false;
        dialog.LabelField()->setText("[A,B");
        dialog.accept();
        stayedOpen[1] = dialog.isVisible() && dialog.LabelField()->selectedText() == "[A,B";
        dialog.reject();
    });
    EXPECT_TRUE(stayedOpen[0]);
    EXPECT_TRUE(stayedOpen[1]);
    ASSERT_EQ(answerer.Texts().size(), 2u) << answerer.AllTexts();
    EXPECT_NE(answerer.Texts()[0].find("At least one pin name must be specified for the bus."), std::string::npos)
        << answerer.Texts()[0];
    EXPECT_NE(answerer.Texts()[1].find("The ending bracket ']' is missing in the expansion list."), std::string::npos)
        << answerer.Texts()[1];
    EXPECT_NE(answerer.Texts()[1].find("[A,B"), std::string::npos) << answerer.Texts()[1];
    EXPECT_TRUE(BusesOf(document).empty());
    EXPECT_FALSE(window_->IsChanged());

    DropBus({30, 12}, {30, 12}, 0, Lines("B,A"));
    ASSERT_EQ(BusesOf(document).size(), 1u);
    const std::string one = (dir_ / "one.cir").string(), now = (dir_ / "now.cir").string();
    ASSERT_EQ(WriteCircuitFile(document, one), kStatusOk);
    DropBus({34, 20}, {30, 12}, 0, Lines("C,D"));
    EXPECT_EQ(BusesOf(document).size(), 1u);
    ASSERT_EQ(answerer.Texts().size(), 3u) << answerer.AllTexts();
    EXPECT_NE(answerer.Texts()[2].find("The bus would lie on Bus1 at (30, 12): nothing was added."), std::string::npos)
        << answerer.Texts()[2];
    EXPECT_STREQ(document.UndoRecord()->Name(), "Add Bus");
    ASSERT_EQ(WriteCircuitFile(document, now), kStatusOk);
    EXPECT_EQ(ReadText(now), ReadText(one));
    EXPECT_EQ(ReadText(path_), saved);
}

// The Bus dialog on a placed bus. A double click on Bus1 opens it with the bus as it is; a colour
// from the popup, another part name (not shown), pin markers instead of pin names: OK is one "Bus
// label" step and the page paints the bar in the colour. Enter on the selected bus opens it again:
// the bus end to the top of the bar (the bus moves one spacing up, its pins stay) and disabled.
// The saved file carries it all and reads back the same; Undo twice gives the drawn file again.
TEST_F(BusDrawingTest, APlacedBusIsEditedInItsDialogOneStepAtATime)
{
    CBoxAnswerer answerer(kIdOk, true);
    CCirView& view = OpenPage();
    DrawBothBuses();
    Mode(kModeSelect);
    CCirDoc& document = static_cast<CCirDoc&>(window_->CircuitDocument());
    const std::string drawn = (dir_ / "drawn.cir").string(), now = (dir_ / "now.cir").string();
    ASSERT_EQ(WriteCircuitFile(document, drawn), kStatusOk);
    const std::vector<QPoint> pins = GridPins(*BusesOf(document)[0]);
    const QColor blue(0, 0, 255);
    const QPoint bar(31 * 8, 100);   // on Bus1's bar, one grid unit beside its pins
    view.SetSelection({});
    EXPECT_NE(view.RenderImage({480, 240}, 1.0, {0, 0}).pixelColor(bar), blue);

    bool started = false;
    {
        CModalAnswer<CBusDlg> answer([&](CBusDlg& dialog) {
            started = dialog.PartField()->text() == "Bus1" && dialog.LabelField()->text() == "B,A" &&
                      dialog.PlacementBox()->currentText() == "Middle" && dialog.EnabledCheck()->isChecked() &&
                      dialog.PinNamesCheck()->isChecked() && !dialog.PinMarkersCheck()->isChecked() &&
                      dialog.ShowPartCheck()->isChecked() && *dialog.ColorButton()->color == kColorDefault;
            CModalAnswer<CColorPopup> popup([](CColorPopup& colours) {
                QTest::mouseClick(colours.Grid().Cell(12), Qt::LeftButton);
            });
            QTest::mouseClick(dialog.ColorButton(), Qt::LeftButton);
            EXPECT_TRUE(popup.Answered());
            dialog.PartField()->setText("DATA");
            dialog.ShowPartCheck()->setChecked(false);
            dialog.PinNamesCheck()->setChecked(false);
            dialog.PinMarkersCheck()->setChecked(true);
            dialog.accept();
        });
        DoubleClick({31, 13});
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_TRUE(started) << "the dialog starts from the bus";
    EXPECT_STREQ(document.UndoRecord()->Name(), "Bus label");
    const CCirRecord* bus = BusesOf(document)[0];
    EXPECT_EQ(bus->GetAttrValue(CirAttr(kAttrPart)), "DATA");
    EXPECT_EQ(GridPins(*bus), pins);
    ASSERT_EQ(view.SelectedItems().objects.size(), 1u);
    EXPECT_EQ(view.SelectedItems().objects[0], bus);
    view.SetSelection({});
    const QImage repainted = view.RenderImage({480, 240}, 1.0, {0, 0});
    EXPECT_EQ(repainted.pixelColor(bar), blue);
    golden::ExpectMatchesGolden(repainted, "schematic_bus_edited.png", "schematic_bus_edited",
                                golden::Tolerance{8, 0, 0.0005});
    ASSERT_EQ(WriteCircuitFile(document, now), kStatusOk);
    const std::string coloured = ReadText(now);
    EXPECT_NE(coloured.find("[Bus]\r\nShowPinMarkers=True\r\nColor=#0000FF\r\nPx=240,96\r\n"), std::string::npos)
        << coloured;

    view.SetSelection(CPageItems{{const_cast<CCirRecord*>(bus)}, {}});
    {
        CModalAnswer<CBusDlg> answer([](CBusDlg& dialog) {
            dialog.PlacementBox()->setCurrentIndex(dialog.PlacementBox()->findText("Top"));
            dialog.EnabledCheck()->setChecked(false);
            dialog.accept();
        });
        QTest::keyClick(&view, Qt::Key_Return);
        EXPECT_TRUE(answer.Answered());
    }
    bus = BusesOf(document)[0];
    EXPECT_TRUE(bus->disabled);
    EXPECT_EQ(GridPins(*bus), pins) << "the pins stay where they were";
    EXPECT_EQ(bus->BusData().anchor.y, 10 * 8) << "the bus end at the top, one spacing above the first pin";
    const fs::path target = dir_ / "edited.cir";
    ASSERT_EQ(window_->SaveTo(target.string()), kStatusOk) << answerer.AllTexts();
    const std::string edited = ReadText(target);
    EXPECT_NE(edited.find("[Bus]\r\nShowPinMarkers=True\r\nColor=#0000FF\r\nEnable=False\r\nPx=240,80\r\n"
                          "PinCnt=2\r\nSpacing=2\r\nBusNodePlacement=Top\r\n"),
              std::string::npos)
        << edited;
    EXPECT_NE(edited.find("V=DATA\r\n"), std::string::npos) << edited;

    // Read again, the bus is the one edited.
    CCirDoc reread;
    ASSERT_EQ(ReadCircuitFile(reread, target.string(), 0), kStatusOk);
    const std::vector<const CCirRecord*> read = BusesOf(reread);
    ASSERT_EQ(read.size(), 2u);
    const CBusSetup setup = BusSetupOf(*read[0]);
    EXPECT_EQ(setup.partName, "DATA");
    EXPECT_FALSE(setup.showPartName);
    EXPECT_EQ(setup.color, 0xFF0000u);
    EXPECT_FALSE(setup.enabled);
    EXPECT_TRUE(setup.showPinMarkers);
    EXPECT_FALSE(setup.showPinNames);
    EXPECT_EQ(setup.layout.placement, kBusNodeTop);
    EXPECT_EQ(GridPins(*read[0]), pins);

    ASSERT_EQ(document.UndoRedoCommand(true), 1);
    ASSERT_EQ(WriteCircuitFile(document, now), kStatusOk);
    EXPECT_EQ(ReadText(now), coloured);
    ASSERT_EQ(document.UndoRedoCommand(true), 1);
    ASSERT_EQ(WriteCircuitFile(document, now), kStatusOk);
    EXPECT_EQ(ReadText(now), ReadText(drawn));
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The Bus dialog of a placed bus refuses a label without line names: the message, the dialog
// open with the text selected; Cancel then leaves the bus, the history and the file as they were.
TEST_F(BusDrawingTest, APlacedBusKeepsItsLinesWhenTheDialogIsRefusedOrCancelled)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    DrawBothBuses();
    Mode(kModeSelect);
    CCirDoc& document = static_cast<CCirDoc&>(window_->CircuitDocument());
    const std::string drawn = (dir_ / "drawn.cir").string(), now = (dir_ / "now.cir").string();
    ASSERT_EQ(WriteCircuitFile(document, drawn), kStatusOk);
    const int records = document.undoList.Count();
    bool stayedOpen = false;
    {
        CModalAnswer<CBusDlg> answer([&](CBusDlg& dialog) {
            dialog.LabelField()->setText("");
            dialog.EnabledCheck()->setChecked(false);
            dialog.accept();
            stayedOpen = dialog.isVisible();
            dialog.reject();
        });
        DoubleClick({31, 13});
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(answerer.Texts().size(), 1u) << answerer.AllTexts();
    EXPECT_NE(answerer.Texts()[0].find("At least one pin name must be specified for the bus."), std::string::npos)
        << answerer.Texts()[0];
    EXPECT_EQ(document.undoList.Count(), records);
    EXPECT_STREQ(document.UndoRecord()->Name(), "Wire");
    EXPECT_FALSE(BusesOf(document)[0]->disabled);
    ASSERT_EQ(WriteCircuitFile(document, now), kStatusOk);
    EXPECT_EQ(ReadText(now), ReadText(drawn));
}

} // namespace bus_drawing_test
