// Node labels dragged with the mouse in a schematic window on the offscreen platform
// (data/bus_parts.cir with Options > Node Numbers on): a press on a label and a drag move it by the
// mouse's way, one undo step "Move Text"; the saved file keeps the offset in its "Node Offsets"
// section, which a second reading gives back to the label; undo gives the file as it was byte for
// byte, redo the moved one. A press and release without a move changes nothing.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "app/workspace.h"
#include "circuit/cir_doc.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "gui/command_table.h"
#include "gui/page_view.h"
#include "gui/schematic_paint.h"
#include "gui/schematic_window.h"
#include "support/status_codes.h"

#include <QMdiArea>
#include <QMouseEvent>

#include <fstream>
#include <iterator>
#include <memory>

namespace node_label_drag_test {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class NodeLabelDragTest : public CFrameFixture {
protected:
    NodeLabelDragTest() : CFrameFixture("ondrix_labels_") {}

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
    std::string FileNow(const char* name)
    {
        const std::string path = (dir_ / name).string();
        EXPECT_EQ(WriteCircuitFile(window_->CircuitDocument(), path), kStatusOk);
        return ReadText(path);
    }
    void Mouse(QEvent::Type type, QPoint point, Qt::MouseButtons buttons)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(point), QPointF(view_->viewport()->mapToGlobal(point)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(view_->viewport(), &event);
    }
    // The first net of section 0 that has a label on the page.
    int FirstLabelledNode() const
    {
        const CCirSection* section = window_->CircuitDocument().circuit.GetSection(0);
        for (size_t node = 1; section && node < section->nodeRecords.size(); ++node)
            if (section->nodeRecords[node].kind != 86 && section->nodeRecords[node].page == 0)
                return static_cast<int>(node);
        return 0;
    }
    const CNodeRecord& Record(const CCTDoc& document, int node) const
    {
        return document.circuit.GetSection(0)->nodeRecords[static_cast<size_t>(node)];
    }

    std::string path_;
    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
    CCirView* view_ = nullptr;
};

TEST_F(NodeLabelDragTest, ADraggedLabelIsSavedWhereItWasDroppedAndUndoneByteForByte)
{
    CBoxAnswerer answerer(kIdOk, true);
    CCirView& view = OpenPage();
    ASSERT_TRUE(frame_->OnCommand(kCmdNodeNumbers));
    CCirDoc& document = static_cast<CCirDoc&>(window_->CircuitDocument());
    const std::string before = FileNow("before.cir");
    EXPECT_EQ(before.find("[Node Offsets]"), std::string::npos);
    const int node = FirstLabelledNode();
    ASSERT_GT(node, 0);
    const CNodeRecord record = Record(document, node);
    ASSERT_EQ(record.labelOffsetX, 0);
    const CDocRect box = NodeLabelBox(document.circuit, 0, node);
    const QPoint grab((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    EXPECT_EQ(view.NodeTextAt(grab), node);

    // A press and release on the label without a move: nothing changes.
    const char* lastStep = document.UndoRecord() ? document.UndoRecord()->Name() : "";
    Mouse(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, grab, Qt::NoButton);
    EXPECT_STREQ(document.UndoRecord() ? document.UndoRecord()->Name() : "", lastStep);
    EXPECT_EQ(FileNow("clicked.cir"), before);

    // Dragged 24 right and 16 down in four moves: the label's box goes with the mouse.
    const QPoint way(24, 16);
    Mouse(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        Mouse(QEvent::MouseMove, grab + way * step / 4, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, grab + way, Qt::NoButton);
    EXPECT_EQ(Record(document, node).labelOffsetX, 24);
    EXPECT_EQ(Record(document, node).labelOffsetY, 16);
    const CDocRect moved = NodeLabelBox(document.circuit, 0, node);
    EXPECT_EQ(moved.left, box.left + 24);
    EXPECT_EQ(moved.top, box.top + 16);
    EXPECT_EQ(view.NodeTextAt(grab + way), node);
    ASSERT_NE(document.UndoRecord(), nullptr);
    EXPECT_STREQ(document.UndoRecord()->Name(), "Move Text");
    EXPECT_TRUE(window_->IsChanged());
    const std::string after = FileNow("after.cir");
    const std::string offset = "Offset=" + std::to_string(record.node) + ",0," + std::to_string(record.x) + "," +
                               std::to_string(record.y) + ",24,16\r\n";
    EXPECT_NE(after.find("[Node Offsets]\r\nSection=0\r\n;Node,Page,GridX,GridY,OffsetX,OffsetY\r\n" + offset),
              std::string::npos)
        << after;

    // Undo: the file as it was; redo: the moved label again.
    ASSERT_EQ(document.UndoRedoCommand(true), 1);
    EXPECT_EQ(Record(document, node).labelOffsetX, 0);
    EXPECT_EQ(FileNow("undone.cir"), before);
    ASSERT_EQ(document.UndoRedoCommand(false), 1);
    EXPECT_EQ(FileNow("redone.cir"), after);

    // Saved and read again: the label stands where it was dropped, and the file writes back the same.
    const std::filesystem::path target = dir_ / "moved.cir";
    ASSERT_EQ(window_->SaveTo(target.string()), kStatusOk) << answerer.AllTexts();
    EXPECT_EQ(ReadText(target), after);
    app_.ExitInstance();
    int status = kStatusOk;
    std::unique_ptr<CCTDoc> reread(Workspace().OpenCircuit(target.string(), &status));
    ASSERT_NE(reread, nullptr);
    NumberNodesForLabels(*reread, 0);
    const CCirSection* section = reread->circuit.GetSection(0);
    ASSERT_NE(section, nullptr);
    bool found = false;
    for (const CNodeRecord& read : section->nodeRecords)
        found = found || (read.x == record.x && read.y == record.y && read.labelOffsetX == 24 && read.labelOffsetY == 16);
    EXPECT_TRUE(found) << "the label keeps its offset";
    const std::string again = (dir_ / "again.cir").string();
    ASSERT_EQ(WriteCircuitFile(*reread, again), kStatusOk);
    EXPECT_EQ(ReadText(again), after);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

} // namespace node_label_drag_test
