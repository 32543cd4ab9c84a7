// The "Path" dialog of the schematic window, driven by events on the offscreen platform, on
// path_gates.cir: a stimulus U1 whose output A drives the inverter U2 (2 ns up, 3 ns down), which
// drives the buffer U3 (4 ns, 5 ns), and in parallel the inverter U4 (6 ns, 7 ns); wires join them
// (A over the top to U2 with a branch down to U4, U2's output round below it to U3). Options > Show
// All Paths lists what the batch line /PATHS lists, with the delays by hand; choosing a row paints
// its parts and the wires between them in the highlight colour (a golden picture), the colour
// Color... chooses; "Print" writes
// the list into a PDF (pdftotext reads it back); the modes Point to End Paths and Point to Point
// Paths list the paths of a part and between two, and take gates only; over buses the way runs
// line by line. Each failure gets its message and opens no dialog. The measure button's menu offers Last, RMS, Average and Peak after a transient; Auto Run
// on and off decides whether an edit of the open analysis's circuit runs it again.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "limits_fixture.h"
#include "modal_answer.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/path_delay_list.h"
#include "app/option_items.h"
#include "app/workspace.h"
#include "gui/colour_grid.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "gui/page_view.h"
#include "gui/path_delay_dialog.h"
#include "gui/schematic_window.h"
#include "support/attr_kinds.h"
#include "support/status_codes.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace path_delay_dialog_test {
namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// The words of a line joined by single blanks.
std::string Words(const std::string& line)
{
    std::istringstream in(line);
    std::string word, joined;
    while (in >> word)
        joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

// The first drawn part named name; null when none.
const CCirRecord* PartOf(const CCTDoc& doc, const std::string& name)
{
    for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (object && object->kind == kObjComponent && object->Drawn() &&
            object->GetAttrValue(CirAttr(kAttrPart)) == name)
            return object;
    }
    return nullptr;
}

// The drawn wire from (x1, y1) to (x2, y2); null when none.
const CCirRecord* WireOf(const CCTDoc& doc, int x1, int y1, int x2, int y2)
{
    for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (object && object->kind == kObjWire && object->PinPoints().size() >= 2 && object->PinPoints()[0].x == x1 &&
            object->PinPoints()[0].y == y1 && object->PinPoints()[1].x == x2 && object->PinPoints()[1].y == y2)
            return object;
    }
    return nullptr;
}

// The wires of the fixture: A's way to U2 (five), A's branch to U4 (two), U2's output to U3 (five).
constexpr int kWireToU2[][4] = {{80, 96, 72, 96}, {72, 96, 72, 64}, {72, 64, 232, 64}, {232, 64, 232, 96}, {232, 96, 240, 96}};
constexpr int kWireToU4[][4] = {{72, 96, 72, 192}, {72, 192, 240, 192}};
constexpr int kWireToU3[][4] = {
    {240, 112, 224, 112}, {224, 112, 224, 160}, {224, 160, 392, 160}, {392, 160, 392, 96}, {392, 96, 400, 96}};

class PathDelayDialogTest : public CFrameFixture {
public:
    PathDelayDialogTest() : CFrameFixture("ondrix_pathdlg_") {}
    void TearDown() override
    {
        if (CPathDelayDlg* open = CPathDelayDlg::Current())
            open->OnClose();
        QApplication::processEvents();
        if (const COptionItem* item = FindOptionItem("Dynamic Auto Run"); item && item->intVar)
            *item->intVar = 1;
        CFrameFixture::TearDown();
    }
    void OpenCircuit(const std::string& name, const std::string& as = "")
    {
        path_ = Fixture(name, as);
        frame_ = &Open({path_});
        ShowPage();
    }
    void ShowPage()
    {
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        ASSERT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        view_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
        ASSERT_NE(view_, nullptr);
        view_->resize(800, 600);
        view_->SetZoom(1);
        QApplication::processEvents();
        frame_->UpdateCommandStates();
    }
    CCTDoc& Doc() { return window_->CircuitDocument(); }
    bool Enabled(int id)
    {
        frame_->UpdateCommandStates();
        return frame_->CommandAction(id)->isEnabled();
    }
    void Trigger(int id)
    {
        ASSERT_TRUE(Enabled(id)) << id;
        frame_->CommandAction(id)->trigger();
        QApplication::processEvents();
    }
    // A click on the middle of the part's body.
    void ClickPart(const std::string& name)
    {
        const CCirRecord* part = PartOf(Doc(), name);
        ASSERT_NE(part, nullptr) << name;
        const QPoint doc(part->PinPoints()[0].x + 32, part->PinPoints()[0].y + 8);
        const QPoint pane = (doc - view_->Origin()) / view_->Zoom();
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, pane);
        QApplication::processEvents();
    }
    // The dialog's rows, each "No. Path LH-Delay HL-Delay" with single blanks.
    std::vector<std::string> DialogRows()
    {
        std::vector<std::string> rows;
        CPathDelayDlg* dialog = CPathDelayDlg::Current();
        if (!dialog)
            return rows;
        QTreeWidget& list = dialog->List();
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            std::string row;
            for (int c = 0; c < 4; ++c)
                row += list.topLevelItem(i)->text(c).toStdString() + " ";
            rows.push_back(Words(row));
        }
        return rows;
    }
    // The rows the batch line /PATHS writes for the circuit file (words joined by single blanks).
    std::vector<std::string> BatchRows(const std::string& circuit, const std::string& words = "")
    {
        const fs::path batch = dir_ / "batch";
        fs::create_directories(batch);
        fs::copy_file(circuit, batch / fs::path(circuit).filename(), fs::copy_options::overwrite_existing);
        std::ofstream(batch / "runs.bat") << fs::path(circuit).filename().string() << " /PATHS \"list.txt\" " << words
                                           << "\n";
        const std::string command = "cd '" + batch.string() + "' && '" + std::string(ONDRIX_EXECUTABLE) +
                                    "' '@runs.bat' '/ROOT:" + (dir_ / "root").string() + "' >out.txt 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << ReadBytes(batch / "out.txt");
        std::vector<std::string> rows;
        std::istringstream in(ReadBytes(batch / "list.txt"));
        for (std::string line; std::getline(in, line);)
            if (line.find("Page ") == std::string::npos && line.rfind("No.", 0) != 0 && !Words(line).empty())
                rows.push_back(Words(line));
        return rows;
    }
    // Whether the row's path is painted in the highlight colour: every part and wire of expected,
    // and nothing else.
    std::unordered_set<const void*> Expected(const std::vector<std::string>& parts,
                                             const std::vector<const int (*)[4]>& wires, const std::vector<size_t>& counts)
    {
        std::unordered_set<const void*> items;
        for (const std::string& part : parts)
            items.insert(PartOf(Doc(), part));
        for (size_t w = 0; w < wires.size(); ++w)
            for (size_t k = 0; k < counts[w]; ++k) {
                const int* c = wires[w][k];
                const CCirRecord* wire = WireOf(Doc(), c[0], c[1], c[2], c[3]);
                EXPECT_NE(wire, nullptr) << c[0] << "," << c[1];
                items.insert(wire);
            }
        return items;
    }
    int RowOf(const std::string& path)
    {
        const std::vector<std::string> rows = DialogRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].find(" " + path + " ") != std::string::npos)
                return static_cast<int>(i);
        return -1;
    }
    void ChooseRow(int row)
    {
        CPathDelayDlg* dialog = CPathDelayDlg::Current();
        ASSERT_NE(dialog, nullptr);
        QTreeWidget& list = dialog->List();
        ASSERT_GE(row, 0);
        const QRect rect = list.visualItemRect(list.topLevelItem(row));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
        QApplication::processEvents();
    }

    std::string path_;
    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
    CCirView* view_ = nullptr;
};

// Options > Show All Paths: the rows of the batch line, the two paths through A by hand
// (U1 U2 U3: up 2 + 4 after the inverter turns a fall into a rise, down 3 + 5; U1 U4: 6 and 7), the
// first ten menus greyed and the command off while the dialog is open; Show All Paths again brings
// the same dialog; Close gives the menus back and takes the highlight away.
TEST_F(PathDelayDialogTest, ShowAllPathsListsWhatTheBatchLineLists)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenCircuit("path_gates.cir");
    const std::string before = ReadBytes(path_);
    // U4 selected before the list opens: Delete leaves it while the list is open.
    ClickPart("U4");
    ASSERT_EQ(view_->SelectedItems().objects.size(), 1u);
    Trigger(kCmdShowAllPaths);
    CPathDelayDlg* dialog = CPathDelayDlg::Current();
    ASSERT_NE(dialog, nullptr) << boxes.AllTexts() << frame_->ErrorText().toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Path");
    QTreeWidget& list = dialog->List();
    ASSERT_EQ(list.columnCount(), 4);
    const char* const titles[] = {"No.", "Path", "LH-Delay", "HL-Delay"};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(list.headerItem()->text(c).toStdString(), titles[c]);
    const std::vector<std::string> rows = DialogRows();
    EXPECT_EQ(rows, BatchRows(path_));
    EXPECT_EQ(rows.size(), 5u);
    ASSERT_GE(RowOf("U1 U2 U3"), 0);
    EXPECT_EQ(rows[static_cast<size_t>(RowOf("U1 U2 U3"))].substr(5), "U1 U2 U3 6.000n 8.000n");
    ASSERT_GE(RowOf("U1 U4"), 0);
    EXPECT_EQ(rows[static_cast<size_t>(RowOf("U1 U4"))].substr(5), "U1 U4 6.000n 7.000n");
    EXPECT_EQ(rows[0].substr(0, 4), "0001");
    // The first row is shown at the start.
    EXPECT_EQ(list.currentItem(), list.topLevelItem(0));
    EXPECT_FALSE(dialog->Highlight().items.empty());

    const QList<QAction*> menus = frame_->menuBar()->actions();
    for (int i = 0; i < std::min<int>(10, static_cast<int>(menus.size())); ++i)
        EXPECT_FALSE(menus[i]->isEnabled() && menus[i]->isVisible()) << menus[i]->text().toStdString();
    EXPECT_FALSE(Enabled(kCmdShowAllPaths));
    // The schematic's editing commands, view options and modes wait for the list.
    for (const int id : {kCmdRenameComponents, kCmdTolerances, kCmdNodeVoltages, kCmdPointToEndPaths, kCmdUndo,
                         kCmdPaste, kCmdMakeMacro, kCmdTransient, kCmdAc, kCmdDc, kCmdDynamicDc, kCmdDynamicAc})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(CPathDelayDlg::Open(*window_, 0, nullptr, nullptr), dialog);
    QTest::keyClick(view_, Qt::Key_Delete);
    QTest::keyClick(view_, Qt::Key_Left);
    QApplication::processEvents();
    EXPECT_NE(PartOf(Doc(), "U4"), nullptr);
    EXPECT_EQ(PartOf(Doc(), "U4")->PinPoints()[0].x, 240);

    QTest::mouseClick(&dialog->CloseButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(CPathDelayDlg::Current(), nullptr);
    EXPECT_EQ(OpenPathHighlight(&Doc()), nullptr);
    int enabled = 0;
    for (QAction* menu : frame_->menuBar()->actions())
        enabled += menu->isEnabled();
    EXPECT_GE(enabled, 5);
    EXPECT_TRUE(Enabled(kCmdShowAllPaths));
    for (const int id : {kCmdRenameComponents, kCmdNodeVoltages, kCmdPointToEndPaths, kCmdTransient, kCmdDynamicDc})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    // Nothing of the circuit changed.
    EXPECT_FALSE(window_->IsChanged());
    EXPECT_EQ(ReadBytes(path_), before);
}

// The circuit's window closing (its close box) closes the dialog first: nothing is left that
// refers to the circuit or its run.
TEST_F(PathDelayDialogTest, ClosingTheCircuitWindowClosesTheDialog)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenCircuit("path_gates.cir");
    Trigger(kCmdShowAllPaths);
    ASSERT_NE(CPathDelayDlg::Current(), nullptr) << boxes.AllTexts();
    window_->close();
    for (int i = 0; i < 20 && frame_->TopCircuitFrame(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(frame_->TopCircuitFrame(), nullptr);
    EXPECT_EQ(CPathDelayDlg::Current(), nullptr);
    int enabled = 0;
    for (QAction* menu : frame_->menuBar()->actions())
        enabled += menu->isEnabled();
    EXPECT_GE(enabled, 5);
}

// The chosen row's parts and the wires between them, nothing else; the page paints them in the
// highlight colour (the golden picture), and Color... is the colour they take.
TEST_F(PathDelayDialogTest, TheChosenPathIsHighlightedOnTheSchematic)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenCircuit("path_gates.cir");
    Trigger(kCmdShowAllPaths);
    CPathDelayDlg* dialog = CPathDelayDlg::Current();
    ASSERT_NE(dialog, nullptr) << boxes.AllTexts();

    ChooseRow(RowOf("U1 U4"));
    EXPECT_EQ(dialog->Highlight().items,
              Expected({"U1", "U4"}, {kWireToU2, kWireToU4}, {1, 2}));
    ChooseRow(RowOf("U1 U2 U3"));
    EXPECT_EQ(dialog->Highlight().items,
              Expected({"U1", "U2", "U3"}, {kWireToU2, kWireToU3}, {5, 5}));
    ASSERT_EQ(OpenPathHighlight(&Doc()), &dialog->Highlight());

    // The page paints the path's wires in the Node Highlight colour and the branch to U4 in the wire
    // colour: the middle of the top wire and of the branch down.
    const QImage image = view_->RenderImage({560, 260}, 1.0, {0, 0});
    const CPageColors colors;
    const auto rgb = [](uint32_t bgr) { return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); };
    EXPECT_EQ(image.pixel(150, 64) & 0xFFFFFF, rgb(colors.nodeHighlight) & 0xFFFFFF);
    EXPECT_EQ(image.pixel(72, 150) & 0xFFFFFF, rgb(colors.wire) & 0xFFFFFF);
    golden::ExpectMatchesGolden(image, "path_delay_highlight.png", "path_delay_highlight", {8, 0, 0.0005});

    // Color...: the palette's blue, and the path paints in it.
    {
        CModalAnswer<CColorDlg> answer([](CColorDlg& colours) {
            QTest::mouseClick(colours.Grid().Cell(12), Qt::LeftButton);
            colours.accept();
        });
        QTest::mouseClick(&dialog->ColorButton(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(dialog->Highlight().color, 0xFF0000u);
    EXPECT_EQ(dialog->Highlight().items, Expected({"U1", "U2", "U3"}, {kWireToU2, kWireToU3}, {5, 5}));
    const QImage blue = view_->RenderImage({560, 260}, 1.0, {0, 0});
    EXPECT_EQ(blue.pixel(150, 64) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);

    // Close: the page paints as before.
    dialog->OnClose();
    QApplication::processEvents();
    const QImage after = view_->RenderImage({560, 260}, 1.0, {0, 0});
    EXPECT_EQ(after.pixel(150, 64) & 0xFFFFFF, rgb(colors.wire) & 0xFFFFFF);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// "Print": the print dialog, then the list in path_gates_Paths.pdf beside the circuit (no printer
// is installed): the page's header with the circuit's name, the column titles and every row.
TEST_F(PathDelayDialogTest, PrintWritesTheListIntoAPdf)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenCircuit("path_gates.cir");
    Trigger(kCmdShowAllPaths);
    CPathDelayDlg* dialog = CPathDelayDlg::Current();
    ASSERT_NE(dialog, nullptr) << boxes.AllTexts();
    EXPECT_TRUE(dialog->PrintButton().isEnabled());
    const fs::path pdf = dir_ / "path_gates_Paths.pdf";
    const auto print = [&](int answer) {
        bool seen = false;
        QTimer::singleShot(50, dialog, [&seen, answer] {
            auto* chooser = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            seen = true;
            chooser->done(answer);
        });
        QTest::mouseClick(&dialog->PrintButton(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(seen);
    };
    // The print dialog cancelled: nothing printed.
    print(QDialog::Rejected);
    EXPECT_FALSE(fs::exists(pdf));
    print(QDialog::Accepted);
    ASSERT_TRUE(fs::exists(pdf)) << boxes.AllTexts();
    const std::string text = CommandOutput("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
    EXPECT_NE(text.find("Page 1"), std::string::npos) << text;
    EXPECT_NE(text.find("path_gates.cir"), std::string::npos) << text;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(Words(line));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "No. Path LH-Delay HL-Delay"), lines.end()) << text;
    for (const std::string& row : DialogRows())
        EXPECT_NE(std::find(lines.begin(), lines.end(), row), lines.end()) << row << "\n" << text;
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The print layout: a path wider than its column breaks at the last blank that fits, the delay
// columns stay on the page.
TEST_F(PathDelayDialogTest, ALongPathBreaksAtTheLastBlankThatFits)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenCircuit("path_gates.cir");
    Trigger(kCmdShowAllPaths);
    CPathDelayDlg* dialog = CPathDelayDlg::Current();
    ASSERT_NE(dialog, nullptr) << boxes.AllTexts();
    // One unit per character: "XX-Delay " is 9 wide, "0000 " 5; a page of 30 leaves 7 for paths.
    const auto width = [](const std::string& text) { return static_cast<int>(text.size()); };
    const CPathDelayDlg::CPrintLayout narrow = dialog->LayoutForPrint(30, width);
    EXPECT_EQ(narrow.pathColumn, 9);
    EXPECT_EQ(narrow.pathWidth, 30 - 18 - 5);
    EXPECT_EQ(narrow.lowToHighColumn, 9 + 7);
    EXPECT_EQ(narrow.highToLowColumn, 9 + 7 + 9);
    const size_t row = static_cast<size_t>(RowOf("U1 U2 U3"));
    EXPECT_EQ(narrow.pathLines[row], (std::vector<std::string>{"U1 U2", "U3"}));
    // Wide: the widest path text (with its blank) and a blank.
    const CPathDelayDlg::CPrintLayout wide = dialog->LayoutForPrint(200, width);
    EXPECT_EQ(wide.pathWidth, static_cast<int>(std::string("U1 U2 U3 ").size()) + 1);
    EXPECT_EQ(wide.pathLines[row], (std::vector<std::string>{"U1 U2 U3"}));
    // Room for one character only: no blank fits, the characters that fit.
    const CPathDelayDlg::CPrintLayout tiny = dialog->LayoutForPrint(25, width);
    EXPECT_EQ(tiny.pathWidth, 2);
    EXPECT_EQ(tiny.pathLines[row], (std::vector<std::string>{"U", "1", "U", "2", "U", "3"}));
}

// Point to End Paths: a click on U2 lists its paths; Point to Point Paths: U1 then U3 lists the way
// between them, as the batch line's FROM and TO do.
TEST_F(PathDelayDialogTest, ThePointModesListThePathsOfAPartAndBetweenTwo)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenCircuit("path_gates.cir");
    Trigger(kCmdPointToEndPaths);
    EXPECT_TRUE(frame_->CommandAction(kCmdPointToEndPaths)->isChecked());
    ClickPart("U2");
    ASSERT_NE(CPathDelayDlg::Current(), nullptr) << boxes.AllTexts();
    EXPECT_EQ(DialogRows(), BatchRows(path_, "FROM=U2"));
    EXPECT_EQ(DialogRows(), (std::vector<std::string>{"0001 U2 U3 6.000n 8.000n"}));
    // While the dialog is open the page takes no clicks.
    ClickPart("U4");
    EXPECT_EQ(DialogRows().size(), 1u);
    CPathDelayDlg::Current()->OnClose();
    QApplication::processEvents();

    Trigger(kCmdPointToPointPaths);
    ClickPart("U1");
    EXPECT_EQ(CPathDelayDlg::Current(), nullptr);
    ClickPart("U3");
    ASSERT_NE(CPathDelayDlg::Current(), nullptr) << boxes.AllTexts();
    EXPECT_EQ(DialogRows(), BatchRows(path_, "FROM=U1 TO=U3"));
    EXPECT_EQ(DialogRows(), (std::vector<std::string>{"0001 U1 U2 U3 6.000n 8.000n"}));
    EXPECT_EQ(CPathDelayDlg::Current()->Paths().First(), PartOf(Doc(), "U1"));
    EXPECT_EQ(CPathDelayDlg::Current()->Paths().Second(), PartOf(Doc(), "U3"));
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// path_bus.cir: path_gates.cir with U1's first output reaching U2 and its second (S2) reaching U4
// over two buses joined by a bus wire, the lines in another order on each (Bus1 "B,A" from the top,
// Bus2 "A,B"), U2's output routed round to U3, and an analog corner V1, R1. The list is what the
// batch line lists (its netlist joins the lines by name); a row's way runs into Bus1 at its line and
// out of Bus2 at the line of the same name: the wires to the bus, the bus wire, the wires from the
// bus, and nothing of the other line.
constexpr int kWayToU2[][4] = {{80, 96, 72, 96},   {72, 96, 72, 56},   {72, 56, 152, 56},  {168, 48, 200, 48},
                               {216, 40, 232, 40}, {232, 40, 232, 96}, {232, 96, 240, 96}};
constexpr int kWayToU4[][4] = {{80, 112, 56, 112}, {56, 112, 56, 40},   {56, 40, 152, 40},    {168, 48, 200, 48},
                               {216, 56, 224, 56}, {224, 56, 224, 192}, {224, 192, 240, 192}};
constexpr int kWayU2ToU3[][4] = {
    {240, 112, 232, 112}, {232, 112, 232, 144}, {232, 144, 392, 144}, {392, 144, 392, 96}, {392, 96, 400, 96}};

TEST_F(PathDelayDialogTest, TheWayThroughBusesIsHighlightedLineByLine)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenCircuit("path_bus.cir");
    Trigger(kCmdShowAllPaths);
    CPathDelayDlg* dialog = CPathDelayDlg::Current();
    ASSERT_NE(dialog, nullptr) << boxes.AllTexts() << frame_->ErrorText().toStdString();
    EXPECT_EQ(DialogRows(), BatchRows(path_));
    ASSERT_GE(RowOf("U1 U2 U3"), 0);
    EXPECT_EQ(DialogRows()[static_cast<size_t>(RowOf("U1 U2 U3"))].substr(5), "U1 U2 U3 6.000n 8.000n");
    ASSERT_GE(RowOf("U1 U4"), 0);
    EXPECT_EQ(DialogRows()[static_cast<size_t>(RowOf("U1 U4"))].substr(5), "U1 U4 6.000n 7.000n");

    ChooseRow(RowOf("U1 U4"));
    EXPECT_EQ(dialog->Highlight().items, Expected({"U1", "U4"}, {kWayToU4}, {7}));
    ChooseRow(RowOf("U1 U2 U3"));
    EXPECT_EQ(dialog->Highlight().items, Expected({"U1", "U2", "U3"}, {kWayToU2, kWayU2ToU3}, {7, 5}));

    // The bus wire and the wires to and from line A paint in the Node Highlight colour, line B's
    // in the wire colour.
    const QImage image = view_->RenderImage({560, 360}, 1.0, {0, 0});
    const CPageColors colors;
    const auto rgb = [](uint32_t bgr) { return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF) & 0xFFFFFF; };
    EXPECT_EQ(image.pixel(110, 56) & 0xFFFFFF, rgb(colors.nodeHighlight));
    EXPECT_EQ(image.pixel(184, 48) & 0xFFFFFF, rgb(colors.nodeHighlight));
    EXPECT_EQ(image.pixel(232, 70) & 0xFFFFFF, rgb(colors.nodeHighlight));
    EXPECT_EQ(image.pixel(110, 40) & 0xFFFFFF, rgb(colors.wire));
    EXPECT_EQ(image.pixel(224, 120) & 0xFFFFFF, rgb(colors.wire));
    golden::ExpectMatchesGolden(image, "path_delay_bus_highlight.png", "path_delay_bus_highlight", {8, 0, 0.0005});
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The point modes take gates only: a click on the resistor R1 opens nothing and says nothing
// (Point to End Paths), and between two gates it is no click at all (Point to Point Paths: U1, R1,
// U3 lists the way from U1 to U3).
TEST_F(PathDelayDialogTest, ThePointModesTakeGatesOnly)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenCircuit("path_bus.cir");
    Trigger(kCmdPointToEndPaths);
    ClickPart("R1");
    EXPECT_EQ(CPathDelayDlg::Current(), nullptr);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    EXPECT_EQ(frame_->ErrorText().toStdString(), "");
    ClickPart("U2");
    ASSERT_NE(CPathDelayDlg::Current(), nullptr) << boxes.AllTexts();
    EXPECT_EQ(DialogRows(), (std::vector<std::string>{"0001 U2 U3 6.000n 8.000n"}));
    CPathDelayDlg::Current()->OnClose();
    QApplication::processEvents();

    Trigger(kCmdPointToPointPaths);
    ClickPart("U1");
    ClickPart("R1");
    EXPECT_EQ(CPathDelayDlg::Current(), nullptr);
    ClickPart("U3");
    ASSERT_NE(CPathDelayDlg::Current(), nullptr) << boxes.AllTexts();
    EXPECT_EQ(DialogRows(), (std::vector<std::string>{"0001 U1 U2 U3 6.000n 8.000n"}));
    EXPECT_EQ(CPathDelayDlg::Current()->Paths().First(), PartOf(Doc(), "U1"));
    EXPECT_EQ(CPathDelayDlg::Current()->Paths().Second(), PartOf(Doc(), "U3"));
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    EXPECT_EQ(frame_->ErrorText().toStdString(), "");
}

struct FailureCase {
    const char* fixture;
    const char* drop;     // a line taken out of the fixture; "" none
    int mode;             // 0 Show All Paths, else the mode whose clicks name the parts
    const char* first;
    const char* second;
    const char* message;
};

// Each failure: its message, no dialog, the circuit as it was.
TEST_F(PathDelayDialogTest, FailuresGiveTheirMessageAndOpenNoDialog)
{
    const FailureCase cases[] = {
        {"schem_rc.cir", "", 0, "", "", "No digital paths found."},
        {"path_gates.cir", "", kCmdPointToPointPaths, "U4", "U3", "No digital path leads from 'U4' to 'U3'."},
        {"path_gates.cir", "Text=.MODEL D_BUF UGATE (TPLHTY=4NS TPHLTY=5NS)\n", 0, "", "",
         "Missing model statement 'D_BUF'."},
    };
    int index = 0;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.message);
        CBoxAnswerer boxes(kIdOk, true);
        const std::string name = "case" + std::to_string(index++) + ".cir";
        path_ = Fixture(c.fixture, name);
        if (*c.drop) {
            std::string text = ReadBytes(path_);
            const size_t at = text.find(c.drop);
            ASSERT_NE(at, std::string::npos);
            text.erase(at, std::string(c.drop).size());
            std::ofstream(path_, std::ios::binary) << text;
        }
        const std::string before = ReadBytes(path_);
        frame_ = &Open({path_});
        ShowPage();
        ASSERT_NE(window_, nullptr);
        if (c.mode == 0) {
            Trigger(kCmdShowAllPaths);
        } else {
            Trigger(c.mode);
            ClickPart(c.first);
            if (*c.second)
                ClickPart(c.second);
        }
        EXPECT_EQ(CPathDelayDlg::Current(), nullptr);
        const std::string said = boxes.AllTexts() + frame_->ErrorText().toStdString();
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        EXPECT_EQ(OpenPathHighlight(&Doc()), nullptr);
        EXPECT_FALSE(window_->IsChanged());
        EXPECT_TRUE(Enabled(kCmdShowAllPaths) || c.mode != 0);
        app_.ExitInstance();
        EXPECT_EQ(ReadBytes(path_), before);
    }
}

// The measure button's menu: off before a run; after the transient of measures.cir (which collects
// RMS, average and peak) Last, RMS, Average and Peak, each enabled, the current one checked; a
// choice from it is the measure the page shows.
TEST_F(PathDelayDialogTest, TheMeasureMenuOffersTheStatisticsAfterATransient)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenCircuit("measures.cir");
    EXPECT_FALSE(Enabled(kCmdMeasureMenu));
    ASSERT_NE(RunTransientWindow(*frame_), nullptr) << boxes.AllTexts();
    QApplication::processEvents();
    ShowPage();
    EXPECT_TRUE(Enabled(kCmdMeasureMenu));
    std::vector<std::string> texts;
    std::vector<bool> enabled;
    bool seen = false;
    QTimer::singleShot(50, frame_, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName().toStdString(), "measurePopup");
        seen = true;
        for (QAction* action : menu->actions()) {
            texts.push_back(action->text().toStdString());
            enabled.push_back(action->isEnabled());
        }
        // RMS chosen from the menu.
        menu->actions()[1]->trigger();
        menu->close();
    });
    frame_->CommandAction(kCmdMeasureMenu)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(seen);
    EXPECT_EQ(texts, (std::vector<std::string>{"&Last", "&RMS", "Averag&e", "Pea&k"}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(Doc().valueDisplay.displayMeasure, 1);
    EXPECT_TRUE(frame_->CommandAction(kCmdMeasureRms)->isChecked());
}

// Auto Run: on (the default) an undo of the open transient's circuit runs it again and the curve
// follows; off the curve stays that of the last run until Run. The command flips the preference.
TEST_F(PathDelayDialogTest, AutoRunDecidesWhetherAnEditRunsTheAnalysisAgain)
{
    CBoxAnswerer boxes(kIdOk, true);
    path_ = Fixture("schem_rc.cir");
    {
        int status = kStatusOk;
        std::unique_ptr<CCTDoc> circuit(Workspace().OpenCircuit(path_, &status));
        ASSERT_NE(circuit, nullptr);
        ASSERT_EQ(WriteCircuitFile(*circuit, path_), kStatusOk);
    }
    frame_ = &Open({path_});
    ShowPage();
    ASSERT_NE(RunTransientWindow(*frame_), nullptr) << boxes.AllTexts();
    const auto timeConstant = [this] {
        CG2DDoc& run = frame_->AnalysisWindow()->View().Document();
        const auto points = limits_fixture::CurvePoints(run, run.PlotArray()->front());
        // V(OUT) = 1 - exp(-t/tau) at the point nearest 1 ms.
        for (const auto& [t, v] : points)
            if (t >= 1e-3 && v > 0.0 && v < 1.0)
                return -t / std::log(1.0 - v);
        return 0.0;
    };
    EXPECT_NEAR(timeConstant(), 1e-3, 2e-5);
    EXPECT_TRUE(frame_->CommandAction(kCmdAutoRun)->isChecked());
    EXPECT_TRUE(OptionFlagOn("Dynamic Auto Run"));

    // R1 selected and stepped up by its component slider: 1.4K, and the run follows.
    frame_->MdiArea().setActiveSubWindow(window_);
    QApplication::processEvents();
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, QPoint(240, 82));
    ASSERT_EQ(view_->SelectedItems().objects.size(), 1u);
    QTest::keyClick(view_, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_NEAR(timeConstant(), 1.4e-3, 3e-5);

    // Off: the undo gives R1 its 1K back, the curve stays.
    Trigger(kCmdAutoRun);
    EXPECT_FALSE(OptionFlagOn("Dynamic Auto Run"));
    EXPECT_FALSE(frame_->CommandAction(kCmdAutoRun)->isChecked());
    frame_->MdiArea().setActiveSubWindow(window_);
    Trigger(kCmdUndo);
    QApplication::processEvents();
    EXPECT_EQ(PartOf(Doc(), "R1")->GetAttrValue(CirAttr(kAttrResistance)), "1K");
    EXPECT_NEAR(timeConstant(), 1.4e-3, 3e-5);

    // On: the redo runs the analysis again (1.4 ms), and the undo once more (1 ms).
    Trigger(kCmdAutoRun);
    EXPECT_TRUE(OptionFlagOn("Dynamic Auto Run"));
    frame_->MdiArea().setActiveSubWindow(window_);
    Trigger(kCmdRedo);
    QApplication::processEvents();
    frame_->MdiArea().setActiveSubWindow(window_);
    Trigger(kCmdUndo);
    QApplication::processEvents();
    EXPECT_EQ(PartOf(Doc(), "R1")->GetAttrValue(CirAttr(kAttrResistance)), "1K");
    EXPECT_NEAR(timeConstant(), 1e-3, 2e-5);
    EXPECT_TRUE(frame_->ErrorText().toStdString().find("------------>>>>>") == std::string::npos);
}

} // namespace path_delay_dialog_test
