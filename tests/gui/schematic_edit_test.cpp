// Editing a schematic page in the window program with the mouse and the keys: a part dragged with
// the wires following and saved, the arrow keys, Delete, Cut, Copy and Paste, the Box commands, the
// drag of a wire's end; every step undone gives the file back byte for byte and redone the edited
// one; a wire end dropped on the wire's other end is refused with its message.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/selection_edits.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "support/status_codes.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace schematic_edit_test {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The values of the lines of the file that begin with the key, in file order.
std::vector<std::string> Values(const std::string& file, const std::string& key)
{
    std::vector<std::string> values;
    std::istringstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0)
            values.push_back(line.substr(key.size(), line.find_last_not_of('\r') + 1 - key.size()));
    return values;
}

// The wires of the file, each with its ends in order (left or top end first), sorted.
std::vector<std::string> Wires(const std::string& file)
{
    std::vector<std::string> wires;
    for (const std::string& pxs : Values(file, "Pxs=")) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (std::sscanf(pxs.c_str(), "%d,%d,%d,%d", &x1, &y1, &x2, &y2) != 4)
            continue;
        if (std::make_pair(x2, y2) < std::make_pair(x1, y1)) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        wires.push_back(std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                        std::to_string(y2));
    }
    std::sort(wires.begin(), wires.end());
    return wires;
}

class SchematicEditTest : public CFrameFixture {
public:
    SchematicEditTest() : CFrameFixture("ondrix_edit_") {}
    void TearDown() override
    {
        ClearPasteBuffer();
        CFrameFixture::TearDown();
    }

    // edit_rc.cir open in its window, its drawing page at zoom 1 from the page's corner.
    CCirView& OpenPage()
    {
        path_ = Fixture("edit_rc.cir");
        frame_ = &Open({path_});
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        EXPECT_NE(window_, nullptr);
        // The window the user works in is the active one.
        frame_->MdiArea().setActiveSubWindow(window_);
        view_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
        EXPECT_NE(view_, nullptr);
        view_->resize(800, 600);
        view_->SetZoom(1);
        QApplication::processEvents();
        return *view_;
    }
    // The circuit file the document writes now.
    std::string FileNow()
    {
        const std::string now = (dir_ / "now.cir").string();
        EXPECT_EQ(WriteCircuitFile(window_->CircuitDocument(), now), kStatusOk);
        return ReadBytes(now);
    }
    void Mouse(QEvent::Type type, QPoint point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {})
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(point), QPointF(view_->viewport()->mapToGlobal(point)), button, buttons,
                          modifiers);
        QApplication::sendEvent(view_->viewport(), &event);
    }
    void Click(QPoint point, Qt::KeyboardModifiers modifiers = {})
    {
        Mouse(QEvent::MouseButtonPress, point, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonRelease, point, Qt::NoButton, modifiers);
    }
    // A press, moves in four steps and a release: a drag with the left button.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        for (int step = 1; step <= 4; ++step)
            Mouse(QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
    }
    bool Command(int id) { return frame_->OnCommand(id); }

    std::string path_;
    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
    CCirView* view_ = nullptr;
};

// R1 lies from (200, 80) to (248, 80) between a wire from IN and a wire on to C1. Dragged two grid
// units right and three down, it takes its wires along: each wire's end slides along it and a new
// vertical wire joins it to the pin. Save writes that; Undo and Redo give both files byte for byte.
TEST_F(SchematicEditTest, ADraggedPartTakesItsWiresAlongAndSaveWritesIt)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::string before = FileNow();
    EXPECT_EQ(Values(before, "Px=")[0], "200,80");
    EXPECT_EQ(Wires(before), (std::vector<std::string>{"120,80-200,80", "248,80-360,80", "360,80-360,160"}));
    Click({224, 80});
    ASSERT_EQ(view_->SelectedItems().objects.size(), 1u);
    EXPECT_EQ(view_->SelectedItems().objects[0]->kind, kObjComponent);
    EXPECT_FALSE(window_->isWindowModified());

    Drag({224, 80}, {240, 104});
    EXPECT_FALSE(view_->Dragging());
    const std::string after = FileNow();
    EXPECT_EQ(Values(after, "Px=")[0], "216,104");
    EXPECT_EQ(Wires(after), (std::vector<std::string>{"120,80-216,80", "216,80-216,104", "264,80-264,104",
                                                      "264,80-360,80", "360,80-360,160"}));
    // The part stays selected; the window shows the change.
    ASSERT_EQ(view_->SelectedItems().objects.size(), 1u);
    EXPECT_EQ(view_->SelectedItems().objects[0]->kind, kObjComponent);
    EXPECT_TRUE(window_->isWindowModified());
    EXPECT_TRUE(window_->IsChanged());

    ASSERT_TRUE(Command(kCmdFileSave));
    EXPECT_FALSE(window_->IsChanged());
    EXPECT_EQ(ReadBytes(path_), after);

    ASSERT_TRUE(Command(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
    ASSERT_TRUE(Command(kCmdRedo));
    EXPECT_EQ(FileNow(), after);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// A press and release on a selected part, or a drag that comes back to its grid point, changes
// nothing and leaves no undo step; Shift keeps a drag on the axis it moved farther along.
TEST_F(SchematicEditTest, AClickMovesNothingAndShiftKeepsTheDragOnOneAxis)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::string before = FileNow();
    Click({224, 80});
    Click({224, 80});
    Drag({224, 80}, {226, 81});
    EXPECT_EQ(FileNow(), before);
    EXPECT_EQ(window_->CircuitDocument().UndoRecord(), nullptr);
    EXPECT_FALSE(window_->IsChanged());

    Drag({224, 80}, {264, 96}, Qt::ShiftModifier);
    EXPECT_EQ(Values(FileNow(), "Px=")[0], "240,80");
    // A drag toward the page's corner stops at its first grid unit.
    Drag({264, 80}, {0, 0});
    EXPECT_EQ(Values(FileNow(), "Px=")[0], "8,8");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

struct EditCase {
    const char* name;
    std::function<void(SchematicEditTest&)> edit;
    std::function<void(const std::string& file)> check;
};

// Every edit of the page, each from the file as read: it changes the file as it says, Undo gives the
// file back byte for byte and Redo the edited one.
TEST_F(SchematicEditTest, EveryEditIsUndoneToTheSameFileAndRedoneToTheEditedOne)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::vector<EditCase> cases = {
        {"arrow key",
         [](SchematicEditTest& t) {
             t.Click({360, 184});
             QTest::keyClick(t.view_, Qt::Key_Right);
         },
         [](const std::string& file) {
             EXPECT_EQ(Values(file, "Px=")[1], "368,160");
             // The vertical wire's end stays on its line; a new wire bridges to the pin.
             EXPECT_EQ(Wires(file), (std::vector<std::string>{"120,80-200,80", "248,80-360,80", "360,160-368,160",
                                                              "360,80-360,160"}));
         }},
        {"drag copy",
         [](SchematicEditTest& t) {
             t.Click({224, 80});
             t.Drag({224, 80}, {224, 200}, Qt::ControlModifier);
         },
         [](const std::string& file) {
             EXPECT_EQ(Values(file, "Px="), (std::vector<std::string>{"200,80", "360,160", "200,200", "120,80"}));
             EXPECT_EQ(Values(file, "V=")[4], "R2");
             EXPECT_EQ(Wires(file).size(), 3u);
         }},
        {"delete",
         [](SchematicEditTest& t) {
             t.Click({224, 80});
             QTest::keyClick(t.view_, Qt::Key_Delete);
         },
         [](const std::string& file) {
             EXPECT_EQ(Values(file, "Px="), (std::vector<std::string>{"360,160", "120,80"}));
             EXPECT_EQ(Values(file, "V=")[0], "C1");
         }},
        {"copy and paste",
         [](SchematicEditTest& t) {
             t.Click({224, 80});
             ASSERT_TRUE(t.Command(kCmdCopy));
             t.Click({400, 300});
             ASSERT_TRUE(t.Command(kCmdPaste));
             ASSERT_EQ(t.view_->SelectedItems().objects.size(), 1u);
         },
         [](const std::string& file) {
             EXPECT_EQ(Values(file, "Px="), (std::vector<std::string>{"200,80", "360,160", "400,304", "120,80"}));
             EXPECT_EQ(Values(file, "V=")[4], "R2");
         }},
        {"cut",
         [](SchematicEditTest& t) {
             t.Click({224, 80});
             ASSERT_TRUE(t.Command(kCmdCut));
         },
         [](const std::string& file) { EXPECT_EQ(Values(file, "Px="), (std::vector<std::string>{"360,160", "120,80"})); }},
        {"rotate",
         [](SchematicEditTest& t) {
             t.Click({224, 80});
             ASSERT_TRUE(t.Command(kCmdRotate));
         },
         // A quarter turn against the clock: orientation 0 becomes 3.
         [](const std::string& file) { EXPECT_EQ(Values(file, "Rot="), (std::vector<std::string>{"3", "1"})); }},
        {"wire end",
         [](SchematicEditTest& t) {
             t.Click({300, 80});
             t.Drag({360, 80}, {360, 40});
         },
         [](const std::string& file) {
             EXPECT_EQ(Wires(file), (std::vector<std::string>{"120,80-200,80", "248,80-360,40", "360,80-360,160"}));
         }},
    };
    OpenPage();
    for (const EditCase& edit : cases) {
        SCOPED_TRACE(edit.name);
        const std::string before = FileNow();
        edit.edit(*this);
        const std::string after = FileNow();
        ASSERT_NE(after, before);
        edit.check(after);
        ASSERT_TRUE(Command(kCmdUndo));
        EXPECT_EQ(FileNow(), before);
        ASSERT_TRUE(Command(kCmdRedo));
        EXPECT_EQ(FileNow(), after);
        ASSERT_TRUE(Command(kCmdUndo));
        EXPECT_EQ(FileNow(), before);
        ClearPasteBuffer();
    }
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The end of the selected wire dropped on the wire's other end: its message, and nothing changes.
TEST_F(SchematicEditTest, AWireEndDroppedOnTheOtherEndIsRefusedWithItsMessage)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::string before = FileNow();
    Click({300, 80});
    Drag({360, 80}, {248, 80});
    EXPECT_EQ(FileNow(), before);
    ASSERT_EQ(view_->SelectedItems().objects.size(), 1u);
    EXPECT_EQ(MoveWireEnd(window_->CircuitDocument(), *view_->SelectedItems().objects[0], 0, 45, 10),
              kStatusAlreadyReported);
    EXPECT_EQ(window_->CircuitDocument().UndoRecord(), nullptr);
    EXPECT_FALSE(window_->IsChanged());
    ASSERT_EQ(answerer.Texts().size(), 2u) << answerer.AllTexts();
    for (const std::string& text : answerer.Texts()) {
        EXPECT_NE(text.find("A wire cannot end where it starts."), std::string::npos) << text;
    }
}

// The Edit commands follow the page: Undo and Redo with the history, Cut, Copy and Clear with a
// selection, Paste with the paste buffer, the Box commands with selected objects.
TEST_F(SchematicEditTest, TheEditCommandsAreEnabledByWhatThePageHolds)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    auto enabled = [&](int id) { return frame_->IsCommandEnabled(id); };
    for (int id : {kCmdUndo, kCmdRedo, kCmdCut, kCmdCopy, kCmdClear, kCmdPaste, kCmdRotate, kCmdFlipX, kCmdFlipY})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(kCmdSelectAll));
    // The schematic's keys: Ctrl+R turns, Delete clears.
    EXPECT_TRUE(frame_->CommandAction(kCmdRotate)->shortcuts().contains(QKeySequence("Ctrl+R")));
    EXPECT_TRUE(frame_->CommandAction(kCmdClear)->shortcuts().contains(QKeySequence(Qt::Key_Delete)));
    ASSERT_TRUE(Command(kCmdSelectAll));
    EXPECT_EQ(view_->SelectedItems().Count(), 6u);
    for (int id : {kCmdCut, kCmdCopy, kCmdClear, kCmdRotate, kCmdFlipX, kCmdFlipY})
        EXPECT_TRUE(enabled(id)) << id;
    ASSERT_TRUE(Command(kCmdCopy));
    EXPECT_TRUE(enabled(kCmdPaste));
    ASSERT_TRUE(Command(kCmdFlipX));
    EXPECT_TRUE(enabled(kCmdUndo));
    ASSERT_TRUE(Command(kCmdUndo));
    EXPECT_TRUE(enabled(kCmdRedo));
    // A paste that would pass the drawing area is refused with its message.
    const std::string before = FileNow();
    EXPECT_EQ(PasteItems(window_->CircuitDocument(), 0, 0, 31990, 10, nullptr), kStatusAlreadyReported);
    EXPECT_EQ(FileNow(), before);
    ASSERT_EQ(answerer.Texts().size(), 1u) << answerer.AllTexts();
    EXPECT_NE(answerer.Texts()[0].find("Paste region is outside drawing area."), std::string::npos);
}

} // namespace schematic_edit_test
