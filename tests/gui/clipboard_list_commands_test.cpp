// The Edit menu's clipboard list commands on Qt's offscreen platform: a schematic selection copied
// to the list as a fragment and pasted into another circuit at the click (one undo step), the file
// that keeps it written and read back, a text entry pasted into a text window, and a fragment whose
// sections do not read refused with its message.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "modal_answer.h"
#include "app/clipboard_list.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/grid_text_edits.h"
#include "circuit/selection_edits.h"
#include "gui/clipboard_list_dialog.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "gui/text_view.h"
#include "support/status_codes.h"
#include "support/text_file.h"
#include "text/txt_doc.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// An empty schematic: its section and page only.
const char kEmptyCircuit[] = "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n"
                             "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
                             "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n";

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct CCounts {
    int resistors = 0, capacitors = 0, wires = 0;
};

CCounts CountsOf(const CCircuit& circuit)
{
    CCounts counts;
    for (CLinkNode* node = circuit.objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (object->kind == kObjWire)
            ++counts.wires;
        else if (object->kind == kObjComponent && object->compDef && object->compDef->name == "Resistor")
            ++counts.resistors;
        else if (object->kind == kObjComponent && object->compDef && object->compDef->name == "Capacitor")
            ++counts.capacitors;
    }
    return counts;
}

class ClipboardListCommandsTest : public CFrameFixture {
protected:
    ClipboardListCommandsTest() : CFrameFixture("ondrix_cliplist_") {}
    void SetUp() override
    {
        CFrameFixture::SetUp();
        listPath_ = ClipboardListPath();
        std::filesystem::create_directories(std::filesystem::path(listPath_).parent_path());
        std::filesystem::remove(listPath_);
        EmptyClipboardList();
    }
    void TearDown() override
    {
        CFrameFixture::TearDown();
        std::filesystem::remove(listPath_);
        EmptyClipboardList();
    }
    CCirFrame* WindowOf(CMainFrameWindow& frame, const std::string& path)
    {
        for (QMdiSubWindow* window : frame.MdiArea().subWindowList())
            if (auto* schematic = dynamic_cast<CCirFrame*>(window); schematic && schematic->CircuitDocument().path == path)
                return schematic;
        return nullptr;
    }
    CCirView* ViewOf(CMainFrameWindow& frame, CCirFrame& window)
    {
        frame.MdiArea().setActiveSubWindow(&window);
        auto* view = qobject_cast<CCirView*>(window.Pages().widget(0));
        if (view) {
            view->resize(800, 600);
            view->SetZoom(1);
        }
        QApplication::processEvents();
        return view;
    }
    static void Click(CCirView& view, QPoint docPoint)
    {
        const QPoint point = docPoint - view.Origin();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(point), QPointF(view.viewport()->mapToGlobal(point)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
            QApplication::sendEvent(view.viewport(), &event);
        }
    }
    // An empty circuit "target.cir" opened, its window active and its page shown at zoom 1.
    struct CTarget {
        CMainFrameWindow* frame = nullptr;
        CCirFrame* window = nullptr;
        CCirView* view = nullptr;
    };
    CTarget OpenEmptyTarget()
    {
        const std::string target = (dir_ / "target.cir").string();
        EXPECT_EQ(WriteWholeFile(target.c_str(), kEmptyCircuit), kStatusOk);
        CTarget opened;
        opened.frame = &Open({target});
        opened.window = WindowOf(*opened.frame, target);
        if (opened.window)
            opened.view = ViewOf(*opened.frame, *opened.window);
        return opened;
    }
    // Paste From Clipboard List... with the row of the entry named chosen (OK).
    bool PasteEntry(CMainFrameWindow& frame, const std::string& name)
    {
        CModalAnswer<CClipboardDlg> choose([name](CClipboardDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Clipboard List");
            QTreeWidget* list = dialog.List();
            for (int row = 0; row < list->topLevelItemCount(); ++row)
                if (list->topLevelItem(row)->text(1).toStdString() == name)
                    list->setCurrentItem(list->topLevelItem(row));
            EXPECT_NE(list->currentItem(), nullptr);
            dialog.findChild<QPushButton*>("c1")->click();
        });
        frame.UpdateCommandStates();
        EXPECT_TRUE(frame.OnCommand(kCmdPasteFromClipList));
        QApplication::processEvents();
        return choose.Answered();
    }
    CBoxAnswerer answerer_{kIdOk, true};
    std::string listPath_;
};

// Two parts and the wire between them copied to the list, pasted into another circuit at the click:
// the circuit holds them where the click put their corner, one undo step takes them back, and the
// list's file holds the fragment, which reads back as the same entry.
TEST_F(ClipboardListCommandsTest, FragmentCopiedAndPastedIntoAnotherCircuit)
{
    const std::string source = Fixture("edit_rc.cir", "source_rc.cir");
    const std::string target = (dir_ / "target.cir").string();
    ASSERT_EQ(WriteWholeFile(target.c_str(), kEmptyCircuit), kStatusOk);
    CMainFrameWindow& frame = Open({source, target});
    CCirFrame* sourceWindow = WindowOf(frame, source);
    CCirFrame* targetWindow = WindowOf(frame, target);
    ASSERT_NE(sourceWindow, nullptr);
    ASSERT_NE(targetWindow, nullptr);

    CCirView* from = ViewOf(frame, *sourceWindow);
    ASSERT_NE(from, nullptr);
    // R1, C1 and the wire from R1 to the capacitor's corner.
    CPageItems chosen;
    for (CLinkNode* node = sourceWindow->CircuitDocument().circuit.objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (object->kind == kObjComponent ||
            (object->kind == kObjWire && object->PinPoints()[0].x == 248 && object->PinPoints()[1].x == 360 &&
             object->PinPoints()[1].y == 80))
            chosen.objects.push_back(object);
    }
    ASSERT_EQ(chosen.objects.size(), 3u);
    from->SetSelection(chosen);
    const CItemsExtent extent = ExtentOfItems(chosen);
    CPixelPoint resistorPin;
    for (const CCirRecord* object : chosen.objects)
        if (object->kind == kObjComponent && object->compDef && object->compDef->name == "Resistor")
            resistorPin = object->PinPoints()[0];
    {
        CModalAnswer<CClipboardNameDlg> name([](CClipboardNameDlg& dialog) {
            EXPECT_EQ(dialog.NameEdit()->text().toStdString(), "source_rc");
            dialog.NameEdit()->setText("RC pair");
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        frame.UpdateCommandStates();
        ASSERT_TRUE(frame.OnCommand(kCmdCopyToClipList));
        EXPECT_TRUE(name.Answered());
    }
    // The file holds the entry and its circuit sections.
    const std::string file = FileText(listPath_);
    EXPECT_NE(file.find("Type=Circuit\r\nName=\"RC pair\"\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("[Comp]\r\nName=Resistor\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("[Comp]\r\nName=Capacitor\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("[Wire]"), std::string::npos) << file;
    const std::vector<CClipItem> read = ReadClipboardListText(file);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].kind, kClipCircuit);
    EXPECT_EQ(read[0].name, "RC pair");
    EXPECT_EQ(WriteClipboardListText(read), file);

    // The list read anew from its file, as at the next start.
    EmptyClipboardList();
    CCirView* into = ViewOf(frame, *targetWindow);
    ASSERT_NE(into, nullptr);
    CCTDoc& doc = targetWindow->CircuitDocument();
    const QPoint click(400, 304);
    Click(*into, click);
    ASSERT_TRUE(PasteEntry(frame, "RC pair"));
    const CCounts pasted = CountsOf(doc.circuit);
    EXPECT_EQ(pasted.resistors, 1);
    EXPECT_EQ(pasted.capacitors, 1);
    EXPECT_EQ(pasted.wires, 1);
    // The resistor keeps its place relative to the fragment's corner, which lies on the click's
    // grid point.
    for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (object->kind == kObjComponent && object->compDef && object->compDef->name == "Resistor") {
            ASSERT_FALSE(object->PinPoints().empty());
            EXPECT_EQ(object->PinPoints()[0].x, resistorPin.x - extent.left / 8 * 8 + click.x());
            EXPECT_EQ(object->PinPoints()[0].y, resistorPin.y - extent.top / 8 * 8 + click.y());
        }
    }
    EXPECT_TRUE(doc.changed);
    EXPECT_EQ(into->SelectedItems().Count(), 3u);
    ASSERT_NE(doc.UndoRecord(), nullptr);
    EXPECT_EQ(doc.UndoRecord()->Name(), std::string("Paste From Clipboard List"));
    frame.UpdateCommandStates();
    ASSERT_TRUE(frame.OnCommand(kCmdUndo));
    const CCounts undone = CountsOf(doc.circuit);
    EXPECT_EQ(undone.resistors + undone.capacitors + undone.wires, 0);

    // The context menu lists the entry under Paste From Clipboard List; its item pastes it again.
    into->ShowContextMenu(QPoint(20, 20));
    QMenu* menu = into->ContextMenu();
    ASSERT_NE(menu, nullptr);
    auto* list = menu->findChild<QMenu*>("pasteFromListMenu");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title().toStdString(), "Paste From Clipboard List");
    ASSERT_EQ(list->actions().size(), 1);
    EXPECT_EQ(list->actions()[0]->text().toStdString(), "RC pair");
    EXPECT_EQ(list->actions()[0]->data().toInt(), kCmdFirstClipEntry);
    list->actions()[0]->trigger();
    EXPECT_EQ(CountsOf(doc.circuit).resistors, 1);
    EXPECT_EQ(CountsOf(doc.circuit).wires, 1);
    menu->close();
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// An RTF entry pasted on a schematic page is a grid text at the click, off the grid, whose text is
// the entry's plain text and whose rich text is the entry's, as one undo step.
TEST_F(ClipboardListCommandsTest, RtfEntryPastedAsARichGridText)
{
    const char* rtf = "{\\rtf1\\ansi{\\b CL OUT 0 1n}}";
    ASSERT_EQ(WriteWholeFile(listPath_.c_str(), WriteClipboardListText({RtfClipItem("Bold", rtf)})), kStatusOk);
    const CTarget target = OpenEmptyTarget();
    ASSERT_NE(target.view, nullptr);
    CMainFrameWindow& frame = *target.frame;
    const QPoint click(203, 117);
    Click(*target.view, click);
    ASSERT_TRUE(PasteEntry(frame, "Bold"));
    CCTDoc& doc = target.window->CircuitDocument();
    ASSERT_NE(doc.circuit.gridTextList.head, nullptr);
    ASSERT_EQ(doc.circuit.gridTextList.head->next, nullptr);
    const CCirText& text = *GridTextOfNode(doc.circuit.gridTextList.head);
    EXPECT_EQ(text.text, "CL OUT 0 1n");
    EXPECT_EQ(text.x, click.x());
    EXPECT_EQ(text.y, click.y());
    CTextSettings settings;
    LoadGridTextSettings(settings, text);
    EXPECT_EQ(settings.rtfText, rtf);
    ASSERT_NE(doc.UndoRecord(), nullptr);
    EXPECT_EQ(doc.UndoRecord()->Name(), std::string("Paste From Clipboard List"));
    frame.UpdateCommandStates();
    ASSERT_TRUE(frame.OnCommand(kCmdUndo));
    EXPECT_EQ(doc.circuit.gridTextList.head, nullptr);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// A text entry chosen in the dialog replaces the selection of a text window.
TEST_F(ClipboardListCommandsTest, TextEntryPastedIntoTextWindow)
{
    ASSERT_EQ(WriteWholeFile(listPath_.c_str(), WriteClipboardListText({TextClipItem("Load", "RL OUT 0 10k\r\nCL OUT 0 1n ")})),
              kStatusOk);
    const std::string circuit = (dir_ / "deck.ckt").string();
    ASSERT_EQ(WriteWholeFile(circuit.c_str(), "Deck\nR1 IN OUT 1k\n.END\n"), kStatusOk);
    CMainFrameWindow& frame = Open({circuit});
    CTxtFrame* text = nullptr;
    for (QMdiSubWindow* window : frame.MdiArea().subWindowList())
        if (auto* found = dynamic_cast<CTxtFrame*>(window))
            text = found;
    ASSERT_NE(text, nullptr);
    frame.MdiArea().setActiveSubWindow(text);
    text->View().SetSel(0, 0);
    ASSERT_TRUE(PasteEntry(frame, "Load"));
    EXPECT_EQ(text->View().GetTextCopy(), "RL OUT 0 10k\nCL OUT 0 1n Deck\nR1 IN OUT 1k\n.END\n");
    // One undo step takes it back.
    frame.UpdateCommandStates();
    ASSERT_TRUE(frame.OnCommand(kCmdUndo));
    EXPECT_EQ(text->View().GetTextCopy(), "Deck\nR1 IN OUT 1k\n.END\n");
}

// The text window's context menu offers the selection to the list and lists the Text and RTF
// entries (not the fragments); an entry's item replaces the selection as one undo step.
TEST_F(ClipboardListCommandsTest, TextWindowContextMenuPastesAnEntry)
{
    ASSERT_EQ(WriteWholeFile(listPath_.c_str(),
                             WriteClipboardListText({TextClipItem("Load", "RL OUT 0 10k"),
                                                     CircuitClipItem("Piece", {"[Comp]", "Name=Resistor", "Px=0,0"}),
                                                     RtfClipItem("Bold", "{\\rtf1\\ansi{\\b CL OUT 0 1n}}")})),
              kStatusOk);
    const std::string circuit = (dir_ / "deck.ckt").string();
    ASSERT_EQ(WriteWholeFile(circuit.c_str(), "Deck\nR1 IN OUT 1k\n.END\n"), kStatusOk);
    CMainFrameWindow& frame = Open({circuit});
    CTxtFrame* text = nullptr;
    for (QMdiSubWindow* window : frame.MdiArea().subWindowList())
        if (auto* found = dynamic_cast<CTxtFrame*>(window))
            text = found;
    ASSERT_NE(text, nullptr);
    frame.MdiArea().setActiveSubWindow(text);
    text->View().SetSel(5, 17);   // "R1 IN OUT 1k"
    QWidget* viewport = text->View().viewport();
    const QPoint at(20, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* copyTo = menu->findChild<QAction*>("edit-copy-to-list");
    ASSERT_NE(copyTo, nullptr);
    EXPECT_EQ(copyTo->text().toStdString(), "Copy to Clipboard List...");
    EXPECT_TRUE(copyTo->isEnabled());
    auto* list = menu->findChild<QMenu*>("paste-from-list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title().toStdString(), "Paste From Clipboard List");
    ASSERT_EQ(list->actions().size(), 2);
    EXPECT_EQ(list->actions()[0]->text().toStdString(), "Load");
    EXPECT_EQ(list->actions()[1]->text().toStdString(), "Bold");
    EXPECT_EQ(list->actions()[1]->data().toInt(), kCmdFirstClipEntry + 1);
    QAction* bold = list->actions()[1];
    menu->close();
    bold->trigger();
    EXPECT_EQ(text->View().GetTextCopy(), "Deck\nCL OUT 0 1n\n.END\n");
    frame.UpdateCommandStates();
    ASSERT_TRUE(frame.OnCommand(kCmdUndo));
    EXPECT_EQ(text->View().GetTextCopy(), "Deck\nR1 IN OUT 1k\n.END\n");
}

// The schematic's context menu lists up to 22 entries (ids 12152 to 12173); with 23 it offers the
// command that opens the list instead.
TEST_F(ClipboardListCommandsTest, SchematicContextMenuListsUpTo22Entries)
{
    const CTarget target = OpenEmptyTarget();
    ASSERT_NE(target.view, nullptr);
    CCirView* view = target.view;
    for (const size_t count : {size_t{22}, size_t{23}}) {
        std::vector<CClipItem> list;
        for (size_t i = 0; i < count; ++i)
            list.push_back(TextClipItem("note " + std::to_string(i), "text " + std::to_string(i)));
        EmptyClipboardList();
        ASSERT_EQ(WriteWholeFile(listPath_.c_str(), WriteClipboardListText(list)), kStatusOk);
        view->ShowContextMenu(QPoint(20, 20));
        QMenu* menu = view->ContextMenu();
        ASSERT_NE(menu, nullptr);
        auto* entries = menu->findChild<QMenu*>("pasteFromListMenu");
        QAction* command = menu->findChild<QAction*>("command" + QString::number(kCmdPasteFromClipList));
        if (count == 22) {
            ASSERT_NE(entries, nullptr);
            EXPECT_EQ(command, nullptr);
            ASSERT_EQ(entries->actions().size(), 22);
            EXPECT_EQ(entries->actions()[0]->data().toInt(), 12152);
            EXPECT_EQ(entries->actions()[21]->data().toInt(), 12173);
            EXPECT_EQ(entries->actions()[21]->text().toStdString(), "note 21");
        } else {
            EXPECT_EQ(entries, nullptr);
            ASSERT_NE(command, nullptr);
            EXPECT_EQ(command->text().toStdString().substr(0, 28), "Paste From Clipboard List...");
        }
        menu->close();
        QApplication::processEvents();
    }
}

// Fragments that do not read (a bus whose position is no number, a part no library holds): the
// paste is refused with the entry's name and why, and the circuit is left as it was, with no undo
// step.
TEST_F(ClipboardListCommandsTest, DamagedFragmentRefused)
{
    struct CCase {
        std::vector<std::string> sections;
        const char* why;
    };
    const CCase cases[] = {
        {{"[Bus]", "Px=forty,40"}, "its sections are damaged"},
        {{"[Comp]", "Name=NoSuchPartAnywhere", "Px=40,40"}, "it names parts that no component library holds"},
    };
    std::vector<CClipItem> list;
    for (size_t i = 0; i < std::size(cases); ++i)
        list.push_back(CircuitClipItem("Broken " + std::to_string(i), cases[i].sections));
    ASSERT_EQ(WriteWholeFile(listPath_.c_str(), WriteClipboardListText(list)), kStatusOk);
    const std::string target = (dir_ / "target.cir").string();
    ASSERT_EQ(WriteWholeFile(target.c_str(), kEmptyCircuit), kStatusOk);
    CMainFrameWindow& frame = Open({target});
    CCirFrame* window = WindowOf(frame, target);
    ASSERT_NE(window, nullptr);
    CCirView* view = ViewOf(frame, *window);
    ASSERT_NE(view, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        answerer_.texts.clear();
        const std::string name = "Broken " + std::to_string(i);
        ASSERT_TRUE(PasteEntry(frame, name));
        EXPECT_EQ(window->CircuitDocument().circuit.objectList.head, nullptr) << i;
        EXPECT_EQ(window->CircuitDocument().UndoRecord(), nullptr) << i;
        EXPECT_FALSE(window->CircuitDocument().changed) << i;
        EXPECT_NE(answerer_.AllTexts().find("The circuit of the clipboard list entry \"" + name + "\" cannot be read: " +
                                            cases[i].why),
                  std::string::npos)
            << answerer_.AllTexts();
    }
}

} // namespace

namespace {

// Edit Clipboard List... lists the entries of every kind; a fragment renamed there and OK is saved
// under its new name with its sections unchanged.
TEST_F(ClipboardListCommandsTest, EditClipboardListRenamesAFragment)
{
    const std::vector<std::string> sections = {"[Comp]", "Name=Resistor", "Px=0,0"};
    ASSERT_EQ(WriteWholeFile(listPath_.c_str(), WriteClipboardListText({TextClipItem("Note", "gain"),
                                                                         CircuitClipItem("Piece", sections)})),
              kStatusOk);
    CMainFrameWindow& frame = Open({});
    CModalAnswer<CClipboardDlg> edit([](CClipboardDlg& dialog) {
        QTreeWidget* list = dialog.List();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), "Text");
        EXPECT_EQ(list->topLevelItem(1)->text(0).toStdString(), "Circuit");
        list->setCurrentItem(list->topLevelItem(1));
        CModalAnswer<CClipboardNameDlg> name([](CClipboardNameDlg& prompt) {
            EXPECT_EQ(prompt.NameEdit()->text().toStdString(), "Piece");
            prompt.NameEdit()->setText("Divider");
            prompt.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        dialog.findChild<QPushButton*>(QString("c%1").arg(kClipboardRename))->click();
        EXPECT_TRUE(name.Answered());
        dialog.findChild<QPushButton*>("c1")->click();
    });
    frame.UpdateCommandStates();
    ASSERT_TRUE(frame.OnCommand(kCmdEditClipList));
    EXPECT_TRUE(edit.Answered());
    const std::vector<CClipItem> read = ReadClipboardListText(FileText(listPath_));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].name, "Divider");
    EXPECT_EQ(FragmentSectionsOf(read[1]), sections);
    EXPECT_NE(FileText(listPath_).find("Type=Circuit\r\nName=\"Divider\"\r\n"), std::string::npos);
}

// The picture data of an Image entry: runs of a byte, a pair and four bytes as their repeat tokens,
// read back byte for byte; a repeat token that runs past the size stores what fits.
TEST(ClipboardImages, PictureDataIsWrittenAndReadBack)
{
    struct CCase {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const CCase cases[] = {
        {std::string("\x41\x41\x41\x41"), {"(414)"}},
        {std::string("\x01\x02\x01\x02\x01\x02"), {"<01023>"}},
        {std::string("\x01\x02\x03\x04\x01\x02\x03\x04"), {"[010203042]"}},
        {std::string("\x01\x02"), {"0102"}},
    };
    for (const CCase& c : cases) {
        EXPECT_EQ(EncodePictureData(c.bytes), c.lines);
        EXPECT_EQ(DecodePictureData(c.lines, c.bytes.size()), c.bytes);
    }
    // Bytes of every value, and runs: lines of about 128 characters that read back the same.
    std::string bytes;
    for (int i = 0; i < 600; ++i)
        bytes += static_cast<char>(i % 7 == 0 ? 0 : (i * 37) & 0xFF);
    bytes += std::string(300, '\xFF');
    const std::vector<std::string> lines = EncodePictureData(bytes);
    ASSERT_GT(lines.size(), 2u);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_GE(lines[i].size(), 128u);
        EXPECT_LE(lines[i].size(), 140u);
    }
    EXPECT_EQ(DecodePictureData(lines, bytes.size()), bytes);
    // Past the size: only what fits; upper-case digits read too; a damaged token ends its line.
    EXPECT_EQ(DecodePictureData({"01(ff9)"}, 4), std::string("\x01\xFF\xFF\xFF", 4));
    EXPECT_EQ(DecodePictureData({"0A0b"}, 2), std::string("\x0A\x0B", 2));
    EXPECT_EQ(DecodePictureData({"01(zz3)02", "03"}, 3), std::string("\x01\x03\x00", 3));
}

// Two Image entries of the same bytes: the second is written with "UseImageID" only and reads back
// with the same image; deleting the first keeps the second's image (the ids are numbered anew); an
// Image entry without data is dropped.
TEST(ClipboardImages, TheSameImageIsWrittenOnce)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    const std::string bytes = png.toStdString();
    std::vector<CClipItem> list = {ImageClipItem("First", "dot.png", bytes), TextClipItem("Note", "n"),
                                   ImageClipItem("Second", "dot copy.png", bytes)};
    const std::string text = WriteClipboardListText(list);
    EXPECT_NE(text.find("ImageID=0\r\nDataSize=" + std::to_string(bytes.size())), std::string::npos) << text;
    EXPECT_NE(text.find("Name=\"Second\"\r\nOrgName=dot copy.png\r\nUseImageID=0\r\n"), std::string::npos) << text;
    std::vector<CClipItem> read = ReadClipboardListText(text);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].text, bytes);
    EXPECT_EQ(read[2].text, bytes);
    EXPECT_EQ(read[2].sourceName, "dot copy.png");
    EXPECT_EQ(ClipItemKindName(read[2]), "Image<png>");
    read.erase(read.begin());
    const std::vector<CClipItem> again = ReadClipboardListText(WriteClipboardListText(read));
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].name, "Second");
    EXPECT_EQ(again[1].text, bytes);
    const std::vector<CClipItem> empty =
        ReadClipboardListText("[Main]\r\nCount=2\r\n\r\n[Data]\r\nType=Image\r\nName=\"None\"\r\nUseImageID=4\r\n\r\n"
                              "[Data]\r\nType=Text\r\nName=\"T\"\r\nText=\"t\"\r\n");
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].name, "T");
    // A size no image has (a damaged file) gives no entry, not a buffer of that size; the entries
    // after it stay.
    const std::vector<CClipItem> huge =
        ReadClipboardListText("[Main]\r\nCount=2\r\n\r\n[Data]\r\nType=Image\r\nName=\"Huge\"\r\nImageID=0\r\n"
                              "DataSize=999999999999\r\nData=(00999999999)\r\n\r\n"
                              "[Data]\r\nType=Text\r\nName=\"After\"\r\nText=\"t\"\r\n");
    ASSERT_EQ(huge.size(), 1u);
    EXPECT_EQ(huge[0].name, "After");
}

// Copy Image to Clipboard List... keeps the system clipboard's image as an Image entry (a BMP file,
// "Clipboard.bmp" proposed as its name); the list dialog shows it at its top-left corner, a wide one
// scaled down by the width ratio; chosen for a schematic it is refused with its message and the
// circuit keeps no change and no undo step.
TEST_F(ClipboardListCommandsTest, AnImageEntryIsKeptShownAndRefusedForASchematic)
{
    const std::string target = (dir_ / "target.cir").string();
    ASSERT_EQ(WriteWholeFile(target.c_str(), kEmptyCircuit), kStatusOk);
    CMainFrameWindow& frame = Open({target});
    CCirFrame* window = WindowOf(frame, target);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(ViewOf(frame, *window), nullptr);
    QImage small(20, 10, QImage::Format_RGB32);
    small.fill(QColor(200, 0, 0));
    QApplication::clipboard()->setImage(small);
    {
        CModalAnswer<CClipboardNameDlg> name([](CClipboardNameDlg& dialog) {
            EXPECT_EQ(dialog.NameEdit()->text().toStdString(), "Clipboard.bmp");
            dialog.NameEdit()->setText("Red patch");
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        frame.UpdateCommandStates();
        ASSERT_TRUE(frame.CommandAction(kCmdCopyImageToClipList)->isEnabled());
        EXPECT_TRUE(frame.OnCommand(kCmdCopyImageToClipList));
        QApplication::processEvents();
        EXPECT_TRUE(name.Answered());
    }
    QImage wide(2000, 50, QImage::Format_RGB32);
    wide.fill(QColor(0, 0, 200));
    LoadClipboardList();
    ASSERT_EQ(ClipboardList().size(), 1u);
    EXPECT_EQ(ClipItemKindName(ClipboardList()[0]), "Image<bmp>");
    EXPECT_EQ(ClipboardList()[0].sourceName, "Clipboard.bmp");
    {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(wide.save(&buffer, "PNG"));
        ClipboardList().push_back(ImageClipItem("Blue strip", "strip.png", png.toStdString()));
        ASSERT_EQ(SaveClipboardList(), kStatusOk);
    }
    const std::string file = FileText(listPath_);
    EXPECT_NE(file.find("Type=Image\r\nName=\"Red patch\"\r\nOrgName=Clipboard.bmp\r\nImageID=0"), std::string::npos);
    QImage first, second;
    CModalAnswer<CClipboardDlg> look([&](CClipboardDlg& dialog) {
        auto* picture = dialog.findChild<QLabel*>(QString("c%1").arg(kClipboardPicturePreview));
        ASSERT_NE(picture, nullptr);
        dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
        EXPECT_TRUE(picture->isVisibleTo(&dialog));
        first = picture->pixmap().toImage();
        dialog.List()->setCurrentItem(dialog.List()->topLevelItem(1));
        second = picture->pixmap().toImage();
        dialog.findChild<QPushButton*>("c2")->click();
    });
    OnEditClipboardList(&frame);
    ASSERT_TRUE(look.Answered());
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(QColor(first.pixel(2, 2)), QColor(200, 0, 0));
    EXPECT_EQ(QColor(first.pixel(21, 11)), QColor(200, 0, 0));
    EXPECT_EQ(QColor(first.pixel(22, 12)), QColor(Qt::white));
    EXPECT_EQ(QColor(first.pixel(1, 1)), QColor(Qt::white));
    // The strip fills the width within the inset; its height follows the ratio.
    ASSERT_FALSE(second.isNull());
    const int inner = second.width() - 4;
    const int height = static_cast<int>(50 * (static_cast<double>(inner) / 2000));
    EXPECT_EQ(QColor(second.pixel(second.width() - 4, 2)), QColor(0, 0, 200));
    EXPECT_EQ(QColor(second.pixel(2, 2 + height + 1)), QColor(Qt::white));

    answerer_.texts.clear();
    ASSERT_TRUE(PasteEntry(frame, "Red patch"));
    EXPECT_EQ(window->CircuitDocument().circuit.objectList.head, nullptr);
    EXPECT_EQ(window->CircuitDocument().circuit.gridTextList.head, nullptr);
    EXPECT_EQ(window->CircuitDocument().UndoRecord(), nullptr);
    EXPECT_FALSE(window->CircuitDocument().changed);
    EXPECT_NE(answerer_.AllTexts().find("The image \"Red patch\" of the clipboard list cannot be pasted into a schematic"),
              std::string::npos)
        << answerer_.AllTexts();
}

} // namespace
