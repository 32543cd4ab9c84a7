// The commands of a schematic page beside its mouse editing, driven by events in the window
// program: the right-click menu with its entries enabled by the selection, a right drag that pans
// and opens no menu, "Edit Item..." opening the part's dialog, a palette colour of the "Color"
// submenu recolouring the selection in one undo step, Enter on a selected attribute editing it
// where it stands, Disable and Enable, Next Object and Color... of the Edit menu, the display
// switches and grid styles of Options > View, Auto Scale and the zoom steps.
#include "box_answerer.h"
#include "cirdata/object_file_data.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_properties.h"
#include "circuit/grid_text_edits.h"
#include "circuit/selection_edits.h"
#include "gui/box_dialogs.h"
#include "gui/build_command_dialog.h"
#include "gui/circuit_prop_sheet.h"
#include "gui/colour_grid.h"
#include "gui/command_table.h"
#include "gui/component_params_dialog.h"
#include "gui/draw_context.h"
#include "gui/font_page.h"
#include "gui/in_place_edit.h"
#include "gui/main_frame_window.h"
#include "gui/page_geometry.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "gui/select_flag_dialog.h"
#include "gui/toolbar_bars.h"
#include "gui/toolbar_icons.h"
#include "app/toolbar_layout.h"
#include "platform/draw_styles.h"
#include "platform/font_spec.h"
#include "support/rtf_text.h"
#include "support/status_codes.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QApplication>
#include <QMdiArea>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QPushButton>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace schematic_commands_test {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How many lines of the file are the line.
int LinesEqual(const std::string& file, const std::string& wanted)
{
    int count = 0;
    std::istringstream in(file);
    for (std::string line; std::getline(in, line);)
        count += line.substr(0, line.find_last_not_of('\r') + 1) == wanted;
    return count;
}

class SchematicCommandsTest : public CFrameFixture {
public:
    SchematicCommandsTest() : CFrameFixture("ondrix_schcmds_") {}
    void TearDown() override
    {
        ClearPasteBuffer();
        CFrameFixture::TearDown();
    }

    // edit_rc.cir (R1 from 200,80 to 248,80 with its value "1K" at 216,68; C1 at 360,160; wires from
    // IN to R1, R1 to C1's corner, down to C1) open at zoom 1 from the page's corner.
    CCirView& OpenPage()
    {
        frame_ = &Open({Fixture("edit_rc.cir")});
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
    std::string FileNow()
    {
        const std::string now = (dir_ / "now.cir").string();
        EXPECT_EQ(WriteCircuitFile(window_->CircuitDocument(), now), kStatusOk);
        return ReadBytes(now);
    }
    void Mouse(QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = {})
    {
        QMouseEvent event(type, QPointF(point), QPointF(view_->viewport()->mapToGlobal(point)), button, buttons,
                          modifiers);
        QApplication::sendEvent(view_->viewport(), &event);
    }
    void Click(QPoint point, Qt::KeyboardModifiers modifiers = {})
    {
        Mouse(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    // A right click: the menu opens at the release.
    QMenu* RightClick(QPoint point)
    {
        Mouse(QEvent::MouseButtonPress, point, Qt::RightButton, Qt::RightButton);
        Mouse(QEvent::MouseButtonRelease, point, Qt::RightButton, Qt::NoButton);
        QApplication::processEvents();
        return view_->ContextMenu();
    }
    static QAction* Entry(QMenu& menu, int id)
    {
        return menu.findChild<QAction*>("command" + QString::number(id));
    }
    // The pixels of the page in the colour inside the rectangle (pane pixels).
    int PixelsOfColor(const QRect& area, uint32_t color)
    {
        const QImage image = view_->RenderImage();
        const QRgb wanted = ToQColor(color).rgb();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += (image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
        return count;
    }

    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
    CCirView* view_ = nullptr;
};

// Nothing, one part and two parts selected: "Edit Item..." is enabled for exactly one item, the
// "Color" submenu with its 64 palette entries for any selection, the edit commands by the
// selection; Properties always, and it opens the circuit window's property sheet.
TEST_F(SchematicCommandsTest, TheRightClickMenuEnablesItsEntriesByTheSelection)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const struct {
        const char* name;
        std::vector<QPoint> clicks;   // the first plain, the others with Ctrl
        size_t selected;
    } cases[] = {
        {"nothing", {{600, 400}}, 0},
        {"one part", {{224, 80}}, 1},
        {"two parts", {{224, 80}, {360, 184}}, 2},
    };
    for (const auto& c : cases) {
        for (size_t i = 0; i < c.clicks.size(); ++i)
            Click(c.clicks[i], i ? Qt::ControlModifier : Qt::NoModifier);
        ASSERT_EQ(view_->SelectedCount(), c.selected) << c.name;
        QMenu* menu = RightClick({500, 300});
        ASSERT_NE(menu, nullptr) << c.name;
        EXPECT_TRUE(menu->isVisible());
        QAction* edit = Entry(*menu, kCmdEditObject);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text().toStdString(), "Edit Item...");
        EXPECT_EQ(edit->isEnabled(), c.selected == 1) << c.name;
        QMenu* colors = menu->findChild<QMenu*>("colorMenu");
        ASSERT_NE(colors, nullptr);
        EXPECT_EQ(colors->title().toStdString(), "Color");
        EXPECT_EQ(colors->isEnabled(), c.selected > 0) << c.name;
        EXPECT_EQ(colors->actions().size(), kPaletteSize);
        EXPECT_NE(Entry(*colors, 19800), nullptr);
        EXPECT_NE(Entry(*colors, 19863), nullptr);
        QAction* properties = Entry(*menu, kCmdProperties);
        ASSERT_NE(properties, nullptr);
        EXPECT_TRUE(properties->isEnabled());
        EXPECT_EQ(Entry(*menu, kCmdCut)->isEnabled(), c.selected > 0) << c.name;
        EXPECT_EQ(Entry(*menu, kCmdClear)->isEnabled(), c.selected > 0) << c.name;
        EXPECT_TRUE(Entry(*menu, kCmdSelectAll)->isEnabled());
        EXPECT_FALSE(Entry(*menu, kCmdUndo)->isEnabled()) << "nothing was edited";
        EXPECT_EQ(Entry(*menu, kCmdUndo)->text().toStdString(), "&Undo\tCtrl+Z");
        menu->close();
        QApplication::processEvents();
        EXPECT_EQ(view_->ContextMenu(), nullptr);
    }
    // Properties of the menu opens the sheet of the circuit window, on this page.
    QMenu* menu = RightClick({500, 300});
    ASSERT_NE(menu, nullptr);
    CModalAnswer<CCirPropSheet> modal([](CCirPropSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Properties for edit_rc.cir");
        sheet.reject();
    });
    Entry(*menu, kCmdProperties)->trigger();
    EXPECT_TRUE(modal.Answered());
}

// A move with the right button down pans the page by the mouse's way; its release opens no menu,
// nor does a right click while the left button is down. Shift with the right button zooms.
TEST_F(SchematicCommandsTest, ARightClickAfterADragOpensNoMenu)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    view_->SetZoom(0.25);   // four pixels to a unit: the page is wider than the window
    QApplication::processEvents();
    ASSERT_GT(view_->horizontalScrollBar()->maximum(), 100);
    ASSERT_GT(view_->verticalScrollBar()->maximum(), 100);
    const QPoint start(400, 300);
    Mouse(QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
    for (int step = 1; step <= 3; ++step)
        Mouse(QEvent::MouseMove, start - QPoint(10, 5) * step, Qt::NoButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, start - QPoint(30, 15), Qt::RightButton, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(view_->ContextMenu(), nullptr);
    EXPECT_EQ(view_->horizontalScrollBar()->value(), 30);
    EXPECT_EQ(view_->verticalScrollBar()->value(), 15);

    // The left button down: no right click.
    Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonPress, start, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, start, Qt::RightButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(view_->ContextMenu(), nullptr);

    // Shift: zoom 1 around the point, then 4, and no menu.
    Mouse(QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
    Mouse(QEvent::MouseButtonRelease, start, Qt::RightButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(view_->Zoom(), 1.0);
    Mouse(QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
    Mouse(QEvent::MouseButtonRelease, start, Qt::RightButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(view_->Zoom(), 4.0);
    QApplication::processEvents();
    EXPECT_EQ(view_->ContextMenu(), nullptr);

    // A click that does not move opens it.
    EXPECT_NE(RightClick(start), nullptr);
    view_->ContextMenu()->close();
}

// "Edit Item..." on the one part selected opens the part's component parameters dialog.
TEST_F(SchematicCommandsTest, EditItemOpensThePartsDialog)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::string before = FileNow();
    Click({224, 80});
    QMenu* menu = RightClick({224, 80});
    ASSERT_NE(menu, nullptr);
    std::string title;
    CModalAnswer<CGetParametersDlg> dialog([&](CGetParametersDlg& parameters) {
        title = parameters.windowTitle().toStdString();
        parameters.reject();
    });
    Entry(*menu, kCmdEditObject)->trigger();
    EXPECT_TRUE(dialog.Answered());
    EXPECT_EQ(title, "Resistor");
    EXPECT_EQ(FileNow(), before);
}

// Palette entry 12 of the "Color" submenu on R1 and the wire beside it: both take the colour (R1 is
// drawn in it once it is no longer selected), and so do R1's attributes (golden
// schematic_colored.png, with C1's value selected alone); one undo gives the file back byte for
// byte.
TEST_F(SchematicCommandsTest, APaletteColourRecoloursTheSelectionAndOneUndoTakesItBack)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::string before = FileNow();
    const uint32_t color = PaletteColor(12);
    char key[16] = "";
    FormatHtmlColor(key, sizeof key, color);
    const std::string colorLine = std::string("Color=") + key;
    const QRect body(204, 72, 40, 16);
    ASSERT_EQ(PixelsOfColor(body, color), 0);
    Click({224, 80});
    Click({160, 80}, Qt::ControlModifier);
    ASSERT_EQ(view_->SelectedItems().objects.size(), 2u);
    QMenu* menu = RightClick({500, 300});
    ASSERT_NE(menu, nullptr);
    QAction* entry = Entry(*menu->findChild<QMenu*>("colorMenu"), 19812);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text().toStdString(), key);
    entry->trigger();
    const std::string colored = FileNow();
    // R1's own colour, its two attributes and the wire; R1's fill as well.
    EXPECT_EQ(LinesEqual(colored, colorLine), 4) << colored;
    EXPECT_EQ(LinesEqual(colored, "F" + colorLine), 1);
    EXPECT_EQ(window_->CircuitDocument().UndoRecord()->name, "Color Change");
    Click({600, 400});
    EXPECT_GT(PixelsOfColor(body, color), 10);
    // R1 and the wire in the palette's blue, C1's value selected alone in the selection colour.
    Click({384, 154});
    golden::ExpectMatchesGolden(view_->RenderImage({480, 240}, 1.0, {0, 0}), "schematic_colored.png",
                                "schematic_colored", golden::Tolerance{8, 0, 0.0005});

    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
    EXPECT_EQ(PixelsOfColor(body, color), 0);
}

// A click on C1's value (beside its body) selects the attribute alone; Enter opens the in-place
// editor on it, and the edit is one undo step. On R1 the body wins over the label standing on it.
TEST_F(SchematicCommandsTest, EnterOnASelectedAttributeEditsItWhereItStands)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::string before = FileNow();
    Click({224, 76});
    EXPECT_TRUE(view_->SelectedAttributes().empty());
    EXPECT_EQ(view_->Selection().size(), 1u);
    Click({384, 154});
    const std::vector<CAttrItem> attributes = view_->SelectedAttributes();
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_EQ(attributes[0].object->attributes[attributes[0].index].value, "1u");
    EXPECT_TRUE(view_->Selection().empty()) << "the part itself is not selected";
    EXPECT_EQ(view_->SelectedCount(), 1u);
    QTest::keyClick(view_, Qt::Key_Return);
    CInPlaceTextEdit* editor = view_->TextEditor();
    ASSERT_TRUE(editor->Active());
    EXPECT_EQ(editor->toPlainText(), "1u");
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "2u");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->Active());
    const std::string edited = FileNow();
    EXPECT_EQ(LinesEqual(edited, "V=2u"), 1);
    EXPECT_EQ(LinesEqual(edited, "V=1u"), 0);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);

    // Enter with a wire alone selected opens nothing; with two items, nothing either.
    Click({160, 80});
    QTest::keyClick(view_, Qt::Key_Return);
    EXPECT_FALSE(editor->Active());
    EXPECT_EQ(FileNow(), before);
}

// Disable and Enable of the Edit menu on R1 and the IN text: each one undo step; without a
// selection they are greyed.
TEST_F(SchematicCommandsTest, DisableAndEnableMarkTheSelection)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::string before = FileNow();
    EXPECT_FALSE(frame_->IsCommandEnabled(kCmdDisable));
    Click({224, 80});
    Click({124, 74}, Qt::ControlModifier);
    ASSERT_EQ(view_->SelectedItems().Count(), 2u);
    ASSERT_TRUE(frame_->IsCommandEnabled(kCmdDisable));
    ASSERT_TRUE(frame_->OnCommand(kCmdDisable));
    const std::string disabled = FileNow();
    EXPECT_EQ(LinesEqual(disabled, "Enable=False"), 2) << disabled;
    EXPECT_EQ(window_->CircuitDocument().UndoRecord()->name, "Disable");
    ASSERT_TRUE(frame_->OnCommand(kCmdEnable));
    EXPECT_EQ(FileNow(), before);
    EXPECT_EQ(window_->CircuitDocument().UndoRecord()->name, "Enable");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), disabled);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
}

} // namespace schematic_commands_test

namespace schematic_commands_test {

// The display switches of Options > View turn over and are kept in the file; choosing the grid style
// shown switches the grid off; Border then Border One leaves mode 2, Border One again mode 0.
TEST_F(SchematicCommandsTest, TheViewOptionsTurnOverAndTheFileKeepsThem)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const struct {
        int id;
        bool before;
        const char* line;   // the file's line after the command
    } switches[] = {
        {kCmdAttributeText, true, "Show Attribute Text=False"},
        {kCmdGridText, true, "Show Grid Text=False"},
        {kCmdPinConnections, false, "Show Pin Connections=True"},
        {kCmdTitleBlock, true, "Title_Block=False"},
    };
    for (const auto& entry : switches) {
        EXPECT_TRUE(frame_->IsCommandEnabled(entry.id)) << entry.id;
        EXPECT_EQ(frame_->IsCommandChecked(entry.id), entry.before) << entry.id;
        ASSERT_TRUE(frame_->OnCommand(entry.id));
        EXPECT_EQ(frame_->IsCommandChecked(entry.id), !entry.before) << entry.id;
        EXPECT_EQ(LinesEqual(FileNow(), entry.line), 1) << entry.line;
    }
    EXPECT_FALSE(view_->Options().attributeTexts);
    EXPECT_TRUE(view_->Options().pinConnections);
    // With the attribute texts hidden a click on C1's value selects nothing of it.
    Click({384, 154});
    EXPECT_TRUE(view_->SelectedAttributes().empty());

    const struct {
        int id;
        int grid;
    } grids[] = {{17422, 17422}, {17424, 17424}, {17424, kCmdNoGrid}, {kCmdGraphPaper, kCmdGraphPaper}};
    for (const auto& step : grids) {
        ASSERT_TRUE(frame_->OnCommand(step.id));
        EXPECT_EQ(view_->Options().gridStyle, step.grid) << step.id;
        EXPECT_TRUE(frame_->IsCommandChecked(step.grid));
    }
    EXPECT_EQ(LinesEqual(FileNow(), "GridType=GraphPaper"), 1);

    const struct {
        int id;
        int border;
    } borders[] = {{kCmdBorder, 1}, {kCmdBorderOne, 2}, {kCmdBorderOne, 0}, {kCmdBorder, 1}, {kCmdBorder, 0}};
    for (const auto& step : borders) {
        ASSERT_TRUE(frame_->OnCommand(step.id));
        EXPECT_EQ(view_->Options().border, step.border) << step.id;
        EXPECT_EQ(frame_->IsCommandChecked(kCmdBorder), step.border == 1);
        EXPECT_EQ(frame_->IsCommandChecked(kCmdBorderOne), step.border == 2);
    }
    EXPECT_TRUE(window_->CircuitDocument().changed);
}

// Auto Scale fits the page's extent into the window at a zoom of the table, centred; pressed again
// it goes back to zoom 1. Zoom-In stops at 1/4 and Zoom-Out at 16.
TEST_F(SchematicCommandsTest, AutoScaleFitsThePageAndAgainGoesBack)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const CDocRect extent = view_->PageExtent().Normalized();
    const QSize area = view_->viewport()->size();
    const double fit =
        std::max(double(extent.Width()) / area.width(), double(extent.Height()) / area.height());
    ASSERT_LT(fit, 0.5);
    ASSERT_GT(fit, 0.25);
    ASSERT_TRUE(frame_->OnCommand(kCmdSchematicAutoScale));
    EXPECT_EQ(view_->Zoom(), 0.5);
    // The extent's middle stands in the middle of the window (or the page's corner, where the
    // scroll bars stop).
    const QPoint middle = view_->PaneToDoc({area.width() / 2, area.height() / 2});
    const int wantX = std::max((extent.left + extent.right) / 2, int(area.width() * 0.5 / 2));
    EXPECT_NEAR(middle.x(), wantX, 2);
    ASSERT_TRUE(frame_->OnCommand(kCmdSchematicAutoScale));
    EXPECT_EQ(view_->Zoom(), 1.0);

    for (int step = 0; step < 10; ++step)
        frame_->OnCommand(kCmdZoomIn);
    EXPECT_EQ(view_->Zoom(), 0.25);
    EXPECT_FALSE(frame_->IsCommandEnabled(kCmdZoomIn));
    EXPECT_TRUE(frame_->IsCommandEnabled(kCmdZoomOut));
    for (int step = 0; step < 12; ++step)
        frame_->OnCommand(kCmdZoomOut);
    EXPECT_EQ(view_->Zoom(), 16.0);
    EXPECT_FALSE(frame_->IsCommandEnabled(kCmdZoomOut));
}

} // namespace schematic_commands_test

namespace schematic_commands_test {

// Next Object from R1 walks the items whose rectangles meet R1's: the wire into it, the wire out of
// it, then R1 again. With two items selected it is greyed.
TEST_F(SchematicCommandsTest, NextObjectWalksTheItemsThatMeetTheFirstOnesArea)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const CPageItems page = ItemsOfPage(window_->CircuitDocument(), 0, 0);
    ASSERT_EQ(page.objects.size(), 5u);   // R1, C1 and the three wires
    Click({224, 80});
    ASSERT_TRUE(frame_->IsCommandEnabled(kCmdNextObject));
    const CCirRecord* expected[] = {page.objects[2], page.objects[3], page.objects[0]};
    for (const CCirRecord* next : expected) {
        ASSERT_TRUE(frame_->OnCommand(kCmdNextObject));
        ASSERT_EQ(view_->Selection().size(), 1u);
        EXPECT_EQ(*view_->Selection().begin(), next);
    }
    Click({360, 184}, Qt::ControlModifier);
    EXPECT_FALSE(frame_->IsCommandEnabled(kCmdNextObject));
}

// Color... on R1: the colour dialog's blue goes to R1 as one undo step; the page's background
// colour and Cancel change nothing and leave no step.
TEST_F(SchematicCommandsTest, TheColourDialogRecoloursTheSelectionButNotInTheBackground)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::string before = FileNow();
    EXPECT_FALSE(frame_->IsCommandEnabled(kCmdChangeColor));
    Click({224, 80});
    ASSERT_TRUE(frame_->IsCommandEnabled(kCmdChangeColor));
    int white = -1;
    for (int i = 0; i < kPaletteSize && white < 0; ++i)
        if (PaletteColor(i) == 0xFFFFFF)
            white = i;
    ASSERT_GE(white, 0);
    const struct {
        int cell;   // -1: Cancel
        bool changes;
    } choices[] = {{white, false}, {-1, false}, {12, true}};
    for (const auto& choice : choices) {
        CModalAnswer<CColorDlg> dialog([&](CColorDlg& colors) {
            if (choice.cell < 0) {
                colors.reject();
                return;
            }
            QTest::mouseClick(colors.Grid().Cell(choice.cell), Qt::LeftButton);
            colors.accept();
        });
        ASSERT_TRUE(frame_->OnCommand(kCmdChangeColor));
        EXPECT_TRUE(dialog.Answered());
        EXPECT_EQ(window_->CircuitDocument().UndoRecord() != nullptr, choice.changes) << choice.cell;
    }
    EXPECT_EQ(LinesEqual(FileNow(), "Color=#0000FF"), 3);   // R1 and its two attributes
    EXPECT_EQ(view_->SelectionColor(), 0xFF0000);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
}

} // namespace schematic_commands_test

namespace schematic_commands_test {

// A box dragged across the wire from IN to R1 selects it; Clear Cut Wire takes out the piece inside
// the box (its edges on the grid lines nearest to them) and one undo puts it back. Without a box
// the command is greyed.
TEST_F(SchematicCommandsTest, ClearCutWireTakesOutThePieceInsideTheBox)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::string before = FileNow();
    Click({160, 80});
    EXPECT_FALSE(frame_->IsCommandEnabled(kCmdClearCutWire)) << "no box";
    Mouse(QEvent::MouseButtonPress, {150, 60}, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        Mouse(QEvent::MouseMove, QPoint(150, 60) + QPoint(26, 40) * step / 4, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {176, 100}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(view_->SelectedItems().objects.size(), 1u);
    ASSERT_TRUE(frame_->IsCommandEnabled(kCmdClearCutWire));
    ASSERT_TRUE(frame_->OnCommand(kCmdClearCutWire));
    const std::string cut = FileNow();
    EXPECT_EQ(LinesEqual(cut, "Pxs=120,80,200,80"), 0) << cut;
    EXPECT_EQ(LinesEqual(cut, "Pxs=120,80,152,80") + LinesEqual(cut, "Pxs=152,80,120,80"), 1) << cut;
    EXPECT_EQ(LinesEqual(cut, "Pxs=176,80,200,80") + LinesEqual(cut, "Pxs=200,80,176,80"), 1) << cut;
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
}

} // namespace schematic_commands_test

namespace schematic_commands_test {

// The scrolling keys at four pixels to a unit: Ctrl+arrows a line of 48 units (192 pixels), Page
// Down a window's height, Alt+Page Down a window's width, Ctrl+Home back to the corner, Ctrl+End the
// bottom-right corner of the page's content in the middle. A page alone in its section stays at
// Ctrl+Page Down and Up.
TEST_F(SchematicCommandsTest, TheScrollingKeysMoveThePage)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    view_->SetZoom(0.25);
    QApplication::processEvents();
    QScrollBar* across = view_->horizontalScrollBar();
    QScrollBar* down = view_->verticalScrollBar();
    const int width = view_->viewport()->width(), height = view_->viewport()->height();
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int x, y;   // the scroll bars' values after the key
    } keys[] = {
        {Qt::Key_Right, Qt::ControlModifier, 192, 0},
        {Qt::Key_Down, Qt::ControlModifier, 192, 192},
        {Qt::Key_Left, Qt::ControlModifier, 0, 192},
        {Qt::Key_Home, Qt::ControlModifier, 0, 0},
        {Qt::Key_PageDown, Qt::NoModifier, 0, height},
        {Qt::Key_PageDown, Qt::AltModifier, width, height},
        {Qt::Key_PageUp, Qt::NoModifier, width, 0},
        {Qt::Key_PageUp, Qt::AltModifier, 0, 0},
    };
    for (const auto& k : keys) {
        QTest::keyClick(view_, Qt::Key(k.key), k.modifiers);
        EXPECT_EQ(across->value(), std::min(k.x, across->maximum())) << k.key;
        EXPECT_EQ(down->value(), std::min(k.y, down->maximum())) << k.key;
    }
    QTest::keyClick(view_, Qt::Key_End, Qt::ControlModifier);
    const CDocRect extent = view_->PageExtent().Normalized();
    EXPECT_NEAR(view_->PaneToDoc({width / 2, height / 2}).x(), extent.right, 1);
    EXPECT_NEAR(view_->PaneToDoc({width / 2, height / 2}).y(), extent.bottom, 1);
    const int tab = window_->Pages().currentIndex();
    QTest::keyClick(view_, Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(view_, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(window_->Pages().currentIndex(), tab);
    EXPECT_TRUE(view_->SelectedItems().Empty()) << "the keys scroll, they select nothing";
}

} // namespace schematic_commands_test

namespace schematic_commands_test {

// R1 selected alone: its box is its body's rectangle out to the grid, 192 to 256 across and 64 to
// 96 down. Step Box twice across puts copies at x = 264 and 328, which join the selection; Mirror
// Box Vertical puts one flipped below the box's bottom edge, and the dialog opens again on the
// choice. Cancel copies nothing; each command is one undo step.
TEST_F(SchematicCommandsTest, StepBoxAndMirrorBoxCopyThroughTheirDialogs)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::string before = FileNow();
    EXPECT_FALSE(frame_->IsCommandEnabled(kCmdStepBox));
    Click({224, 80});
    ASSERT_TRUE(frame_->IsCommandEnabled(kCmdStepBox));
    ASSERT_TRUE(frame_->IsCommandEnabled(kCmdMirrorBox));
    {
        CModalAnswer<CStepBox> dialog([](CStepBox& box) {
            EXPECT_EQ(box.windowTitle().toStdString(), "Step box");
            EXPECT_EQ(box.Across()->value(), 1);
            EXPECT_EQ(box.Down()->value(), 0);
            EXPECT_EQ(box.Across()->maximum(), 500);
            box.Across()->setValue(2);
            box.accept();
        });
        ASSERT_TRUE(frame_->OnCommand(kCmdStepBox));
        EXPECT_TRUE(dialog.Answered());
    }
    const std::string stepped = FileNow();
    EXPECT_EQ(LinesEqual(stepped, "Px=264,80"), 1) << stepped;
    EXPECT_EQ(LinesEqual(stepped, "Px=328,80"), 1);
    EXPECT_EQ(view_->Selection().size(), 3u);
    EXPECT_EQ(window_->CircuitDocument().UndoRecord()->name, "Step");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);

    Click({224, 80});
    {
        CModalAnswer<CMirrorBox> dialog([](CMirrorBox& box) {
            EXPECT_EQ(box.windowTitle().toStdString(), "Mirror");
            EXPECT_TRUE(box.Horizontal()->isChecked());
            box.Vertical()->setChecked(true);
            box.accept();
        });
        ASSERT_TRUE(frame_->OnCommand(kCmdMirrorBox));
        EXPECT_TRUE(dialog.Answered());
    }
    const std::string mirrored = FileNow();
    EXPECT_EQ(LinesEqual(mirrored, "Px=200,112"), 1) << mirrored;
    EXPECT_EQ(LinesEqual(mirrored, "Rot=4"), 1);
    EXPECT_EQ(window_->CircuitDocument().UndoRecord()->name, "Mirror");
    {
        CModalAnswer<CMirrorBox> dialog([](CMirrorBox& box) {
            EXPECT_TRUE(box.Vertical()->isChecked()) << "the last choice";
            box.reject();
        });
        ASSERT_TRUE(frame_->OnCommand(kCmdMirrorBox));
        EXPECT_TRUE(dialog.Answered());
    }
    EXPECT_EQ(FileNow(), mirrored);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
}

} // namespace schematic_commands_test

namespace schematic_commands_test {

// placed_rc.cir's section holds the drawing page and a text page: Ctrl+Page Up on the first page
// does nothing, Ctrl+Page Down shows the text page.
TEST_F(SchematicCommandsTest, CtrlPageDownShowsTheNextPageOfTheSection)
{
    CBoxAnswerer answerer(kIdOk, true);
    frame_ = &Open({Fixture("placed_rc.cir")});
    window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(window_->Pages().count(), 2);
    view_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
    ASSERT_NE(view_, nullptr);
    window_->Pages().setCurrentIndex(0);
    QTest::keyClick(view_, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(window_->Pages().currentIndex(), 0);
    QTest::keyClick(view_, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(window_->Pages().currentIndex(), 1);
}

} // namespace schematic_commands_test

namespace schematic_commands_test {

// Edit > Align: greyed until a Ctrl+click takes an anchor. C1's value clicked alone, R1 with Ctrl
// and the text IN with Ctrl (the anchor): Align Left puts the left edge of C1's value and of both of
// R1's texts on IN's left edge, C1's part name and IN stay, one undo step "Align Left" that gives
// the file back byte for byte. Align Bottom then lines their bottoms up with IN's.
TEST_F(SchematicCommandsTest, AlignPutsTheSelectedTextsOnTheAnchorsEdge)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::string before = FileNow();
    const struct {
        int id;
        const char* name;
        int CDocRect::*edge;
    } edges[] = {{kCmdAlignLeft, "Align Left", &CDocRect::left}, {kCmdAlignBottom, "Align Bottom", &CDocRect::bottom}};
    for (const auto& e : edges) {
        SCOPED_TRACE(e.name);
        // The undo step put the circuit's records back: the selection is made again.
        Click({384, 154});
        ASSERT_EQ(view_->SelectedAttributes().size(), 1u);
        Click({224, 76}, Qt::ControlModifier);
        EXPECT_FALSE(frame_->IsCommandEnabled(e.id)) << "no anchor yet";
        Click({124, 74}, Qt::ControlModifier);
        ASSERT_EQ(view_->SelectedCount(), 3u);
        CDocRect anchor;
        ASSERT_TRUE(view_->AlignAnchorRect(&anchor));
        EXPECT_EQ(anchor.left, 120);
        ASSERT_TRUE(frame_->IsCommandEnabled(e.id));
        ASSERT_TRUE(frame_->OnCommand(e.id));
        CCTDoc& doc = window_->CircuitDocument();
        ASSERT_NE(doc.UndoRecord(), nullptr);
        EXPECT_EQ(std::string(doc.UndoRecord()->Name()), e.name);
        const CTextMeasure measure;
        std::vector<std::string> aligned, stayed;
        for (CCirRecord* object : ItemsOfPage(doc, 0, 0).objects)
            for (const CCirAttrValue& attr : object->attributes) {
                const CDocRect r = AttributeTextRect(*object, attr, measure, false);
                if (!r.IsEmpty())
                    (r.*e.edge == anchor.*e.edge ? aligned : stayed).push_back(attr.value);
            }
        EXPECT_EQ(aligned, (std::vector<std::string>{"R1", "1K", "1u"}));
        EXPECT_EQ(stayed, std::vector<std::string>{"C1"});
        CDocRect still;
        ASSERT_TRUE(view_->AlignAnchorRect(&still));
        EXPECT_EQ(still, anchor) << "the anchor never moves";
        EXPECT_EQ(LinesEqual(FileNow(), "Px=120,80"), 1);   // IN
        ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
        EXPECT_EQ(FileNow(), before);
        view_->SetSelection({});
    }
}

} // namespace schematic_commands_test

namespace schematic_commands_test {

// Edit > Go To Flag...: greyed on a circuit without flags. On flag_pages.cir (CLK at 400,200 on
// Main, RST at 600,400 on Second) the "Select Flag" list names each flag's page; choosing RST shows
// the Second page with RST in the middle of its page area, CLK then back on Main; Cancel moves
// nothing. No undo step, the file unchanged.
TEST_F(SchematicCommandsTest, GoToFlagShowsTheChosenFlagInTheMiddleOfItsPage)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    EXPECT_FALSE(frame_->IsCommandEnabled(kCmdGoToFlag));

    CMainFrameWindow& frame = *frame_;
    auto* window = dynamic_cast<CCirFrame*>(frame.OpenCircuitFile(Fixture("flag_pages.cir")));
    ASSERT_NE(window, nullptr);
    frame.MdiArea().setActiveSubWindow(window);
    window->resize(900, 700);
    auto* main = qobject_cast<CCirView*>(window->Pages().widget(0));
    auto* second = qobject_cast<CCirView*>(window->Pages().widget(1));
    ASSERT_TRUE(main && second);
    window->Pages().setCurrentWidget(main);
    for (CCirView* view : {main, second})
        view->SetZoom(0.25);
    QApplication::processEvents();
    ASSERT_TRUE(frame.IsCommandEnabled(kCmdGoToFlag));
    const std::string path = (dir_ / "flags_now.cir").string();
    const auto file = [&] {
        EXPECT_EQ(WriteCircuitFile(window->CircuitDocument(), path), kStatusOk);
        return ReadBytes(path);
    };
    const std::string before = file();

    const struct {
        int row;   // -1: Cancel
        CCirView* shown;
        QPoint centre;
    } choices[] = {{1, second, {600, 400}}, {0, main, {400, 200}}, {-1, main, {400, 200}}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.row);
        QStringList labels;
        CModalAnswer<CSelectFlagDlg> dialog([&](CSelectFlagDlg& select) {
            for (int i = 0; i < select.List().count(); ++i)
                labels << select.List().item(i)->text();
            if (c.row < 0) {
                select.reject();
                return;
            }
            QListWidgetItem* item = select.List().item(c.row);
            QTest::mouseClick(select.List().viewport(), Qt::LeftButton, {},
                              select.List().visualItemRect(item).center());
            select.accept();
        });
        ASSERT_TRUE(frame.OnCommand(kCmdGoToFlag));
        EXPECT_TRUE(dialog.Answered());
        EXPECT_EQ(labels, (QStringList{"Main:CLK", "Second:RST"}));
        EXPECT_EQ(window->Pages().currentWidget(), c.shown);
        const QPoint middle = c.shown->PaneToDoc(c.shown->viewport()->rect().center());
        EXPECT_LE(std::abs(middle.x() - c.centre.x()), 1) << middle.x();
        EXPECT_LE(std::abs(middle.y() - c.centre.y()), 1) << middle.y();
    }
    EXPECT_EQ(window->CircuitDocument().UndoRecord(), nullptr);
    EXPECT_EQ(file(), before);
}

} // namespace schematic_commands_test

namespace schematic_commands_test {

// A box dragged from (176, 40) to (280, 120) over R1: Edit > Box > Rotate turns R1 and the wires
// the box took a quarter against the clock in the box's grid rectangle (R1 from 200,80 to 224,112,
// orientation 3) and the box with them to (184, 32, 264, 128); the wire to C1's corner would then
// end at (224, -48), so the page moves down 64 (R1 to 224,176, the box to 184,96 - 264,192). Flip Y
// then mirrors about the box's middle x = 224 (R1 stays there, orientation 3 XOR 6). Two undo
// steps give the file back.
TEST_F(SchematicCommandsTest, RotateAndFlipTurnTheSelectionInTheBox)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::string before = FileNow();
    Mouse(QEvent::MouseButtonPress, {176, 40}, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        Mouse(QEvent::MouseMove, QPoint(176, 40) + QPoint(104, 80) * step / 4, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {280, 120}, Qt::LeftButton, Qt::NoButton);
    CDocRect box;
    ASSERT_TRUE(view_->LastBox(&box));
    ASSERT_FALSE(view_->SelectedItems().objects.empty());
    ASSERT_TRUE(frame_->IsCommandEnabled(kCmdRotate));
    ASSERT_TRUE(frame_->OnCommand(kCmdRotate));
    EXPECT_EQ(std::string(window_->CircuitDocument().UndoRecord()->Name()), "Rotate");
    const std::string rotated = FileNow();
    EXPECT_EQ(LinesEqual(rotated, "Px=224,176"), 1) << rotated;
    EXPECT_EQ(LinesEqual(rotated, "Rot=3"), 1);
    ASSERT_TRUE(view_->LastBox(&box));
    EXPECT_EQ(box, (CDocRect{184, 96, 264, 192}));
    const CItemsExtent extent = ExtentOfItems(ItemsOfPage(window_->CircuitDocument(), 0, 0));
    EXPECT_EQ(std::make_pair(extent.left, extent.top), std::make_pair(120, 16));

    ASSERT_TRUE(frame_->OnCommand(kCmdFlipY));
    EXPECT_EQ(std::string(window_->CircuitDocument().UndoRecord()->Name()), "Flip");
    CCirRecord* r1 = nullptr;
    for (CCirRecord* object : ItemsOfPage(window_->CircuitDocument(), 0, 0).objects)
        if (object->kind == kObjComponent && object->GetAttrValue(CirAttr(kAttrPart)) == "R1")
            r1 = object;
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(std::make_tuple(r1->FileData()->x, r1->FileData()->y, r1->FileData()->orientation), std::make_tuple(224, 176, 5));
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), rotated);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
}

} // namespace schematic_commands_test

namespace schematic_commands_test {

// text_rc.cir: edit_rc.cir with the grid text NOTE at (400, 304) and a text page "* the models",
// ".tran 1m 5m". Move Text with NOTE selected puts it on a line of its own at the end of the text
// page, which is shown with it chosen; on the text page, the first line chosen goes to the drawing
// page as a grid text at the last click there, selected. Each is one undo step "Move Text" that
// gives the file back byte for byte; greyed without a choice.
TEST_F(SchematicCommandsTest, MoveTextTakesTextsBetweenTheDrawingPageAndTheTextPage)
{
    CBoxAnswerer answerer(kIdOk, true);
    frame_ = &Open({Fixture("text_rc.cir")});
    window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
    ASSERT_NE(window_, nullptr);
    frame_->MdiArea().setActiveSubWindow(window_);
    view_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
    ASSERT_NE(view_, nullptr);
    view_->resize(800, 600);
    view_->SetZoom(1);
    QApplication::processEvents();
    auto* textTab = qobject_cast<QPlainTextEdit*>(window_->PageTab(0, 1));
    ASSERT_NE(textTab, nullptr);
    const std::string before = FileNow();
    CCTDoc& doc = window_->CircuitDocument();

    EXPECT_FALSE(frame_->IsCommandEnabled(kCmdMoveText));
    Click({404, 298});
    ASSERT_EQ(view_->SelectedItems().texts.size(), 1u);
    ASSERT_TRUE(frame_->IsCommandEnabled(kCmdMoveText));
    ASSERT_TRUE(frame_->OnCommand(kCmdMoveText));
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Move Text");
    EXPECT_EQ(window_->Pages().currentWidget(), textTab);
    EXPECT_EQ(textTab->toPlainText(), "* the models\n.tran 1m 5m\nNOTE\n");
    EXPECT_EQ(textTab->textCursor().selectedText(), QString("NOTE") + QChar(QChar::ParagraphSeparator));
    for (const CCirText* text : ItemsOfPage(doc, 0, 0).texts)
        EXPECT_NE(text->text, "NOTE");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
    EXPECT_EQ(textTab->toPlainText(), "* the models\n.tran 1m 5m") << "the tab follows the undo step";

    // The other way: a click on the drawing page, then the first line chosen on the text page.
    window_->Pages().setCurrentWidget(view_);
    Click({600, 400});
    window_->Pages().setCurrentWidget(textTab);
    QTextCursor cursor = textTab->textCursor();
    cursor.movePosition(QTextCursor::Start);
    textTab->setTextCursor(cursor);
    EXPECT_FALSE(frame_->IsCommandEnabled(kCmdMoveText)) << "nothing chosen";
    QTest::keyClick(textTab, Qt::Key_End, Qt::ShiftModifier);
    ASSERT_TRUE(frame_->IsCommandEnabled(kCmdMoveText));
    ASSERT_TRUE(frame_->OnCommand(kCmdMoveText));
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Move Text");
    EXPECT_EQ(window_->Pages().currentWidget(), view_);
    const CPageItems selected = view_->SelectedItems();
    ASSERT_EQ(selected.texts.size(), 1u);
    EXPECT_EQ(selected.texts[0]->text, "* the models");
    EXPECT_EQ(std::make_pair(selected.texts[0]->x, selected.texts[0]->y), std::make_pair(600, 400));
    EXPECT_EQ(textTab->toPlainText(), "\n.tran 1m 5m");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
}

} // namespace schematic_commands_test

namespace schematic_commands_test {

// Edit > Change > Font...: greyed with nothing selected. R1 and the text IN selected, the font sheet
// answered with size 20: both of R1's texts and IN take the font (their keys in the file), R1's
// value stands wider on the page and the page paints differently there; Cancel changes nothing;
// one undo step "Font Change" gives the file and the picture back.
TEST_F(SchematicCommandsTest, FontGivesTheSelectedTextsTheirOwnFont)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::string before = FileNow();
    const QImage pictureBefore = view_->RenderImage();
    EXPECT_FALSE(frame_->IsCommandEnabled(kCmdChangeFont));
    Click({224, 76});
    Click({124, 74}, Qt::ControlModifier);
    ASSERT_EQ(view_->SelectedCount(), 2u);
    ASSERT_TRUE(frame_->IsCommandEnabled(kCmdChangeFont));
    const auto valueRect = [this] {
        const CTextMeasure measure;
        for (CCirRecord* object : ItemsOfPage(window_->CircuitDocument(), 0, 0).objects)
            for (const CCirAttrValue& attr : object->attributes)
                if (attr.value == "1K")
                    return AttributeTextRect(*object, attr, measure, false);
        return CDocRect{};
    };
    const CDocRect plain = valueRect();
    for (bool ok : {false, true}) {
        CModalAnswer<CFontProp> answer([ok](CFontProp& sheet) {
            if (!ok) {
                sheet.reject();
                return;
            }
            sheet.FontPage()->SizeCombo()->setEditText("20");
            sheet.FontPage()->OnSizeChange();
            sheet.accept();
        });
        ASSERT_TRUE(frame_->OnCommand(kCmdChangeFont));
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(window_->CircuitDocument().UndoRecord() != nullptr, ok);
    }
    EXPECT_EQ(std::string(window_->CircuitDocument().UndoRecord()->Name()), "Font Change");
    const std::string changed = FileNow();
    int heights = 0;
    std::istringstream lines(changed);
    for (std::string line; std::getline(lines, line);)
        heights += line.rfind("Height=", 0) == 0;
    EXPECT_EQ(heights, 3) << changed;
    EXPECT_GT(valueRect().Width(), plain.Width());
    EXPECT_NE(view_->RenderImage(), pictureBefore);
    // Nothing selected: R1's texts and IN in the larger font, C1's in the page's.
    Click({600, 400});
    golden::ExpectMatchesGolden(view_->RenderImage({480, 240}, 1.0, {0, 0}), "schematic_font.png", "schematic_font",
                                golden::Tolerance{8, 0, 0.0005});
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
    EXPECT_EQ(valueRect(), plain);
    EXPECT_EQ(view_->RenderImage(), pictureBefore);
}

} // namespace schematic_commands_test

namespace schematic_commands_test {

// Edit > Build Command... on a drawing page at four pixels to a unit scrolled to (96, 48): Cancel adds nothing; OK adds the
// statement as a grid text at the page area's corner + (24, 24) on the grid (120, 72), selected, one
// undo step "Build Command" that gives the file back.
TEST_F(SchematicCommandsTest, BuildCommandPutsTheStatementOnTheDrawingPage)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::string before = FileNow();
    view_->SetZoom(0.25);
    view_->horizontalScrollBar()->setValue(384);
    view_->verticalScrollBar()->setValue(192);
    ASSERT_EQ(view_->Origin(), QPoint(96, 48));
    ASSERT_TRUE(frame_->IsCommandEnabled(kCmdBuildCommand));
    std::string statement;
    for (bool ok : {false, true}) {
        CModalAnswer<CBuildCommandDlg> answer([ok, &statement](CBuildCommandDlg& dialog) {
            statement = dialog.Statement().toStdString();
            ok ? dialog.accept() : dialog.reject();
        });
        ASSERT_TRUE(frame_->OnCommand(kCmdBuildCommand));
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(window_->CircuitDocument().UndoRecord() != nullptr, ok);
    }
    ASSERT_FALSE(statement.empty());
    EXPECT_EQ(std::string(window_->CircuitDocument().UndoRecord()->Name()), "Build Command");
    const CPageItems selected = view_->SelectedItems();
    ASSERT_EQ(selected.texts.size(), 1u);
    EXPECT_EQ(selected.texts[0]->text, statement);
    EXPECT_EQ(std::make_pair(selected.texts[0]->x, selected.texts[0]->y), std::make_pair(120, 72));
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
}

} // namespace schematic_commands_test

namespace schematic_commands_test {

// The page tab of text_rc.cir's text page, shown in the window.
QPlainTextEdit* ShowTextPage(CCirFrame& window)
{
    auto* textTab = qobject_cast<QPlainTextEdit*>(window.PageTab(0, 1));
    if (textTab)
        window.Pages().setCurrentWidget(textTab);
    QApplication::processEvents();
    return textTab;
}

// text_rc.cir's text page shown: Edit > Change > Font... is there without a selection and the font
// sheet starts from the font the tab shows (Courier New); Cancel changes nothing; OK with size 20
// gives the page that font: the tab shows its text larger, the file keeps the font with the page and
// a window on the saved file shows it so. One undo step "Font Change" gives the file and the tab's
// font back.
TEST_F(SchematicCommandsTest, FontOnATextPageGivesThePageItsFont)
{
    CBoxAnswerer answerer(kIdOk, true);
    frame_ = &Open({Fixture("text_rc.cir")});
    window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
    ASSERT_NE(window_, nullptr);
    frame_->MdiArea().setActiveSubWindow(window_);
    QPlainTextEdit* textTab = ShowTextPage(*window_);
    ASSERT_NE(textTab, nullptr);
    const std::string before = FileNow();
    const QFont plain = textTab->font();
    EXPECT_EQ(plain.family(), "Courier New");
    ASSERT_TRUE(frame_->IsCommandEnabled(kCmdChangeFont));
    for (bool ok : {false, true}) {
        std::string startFace;
        CModalAnswer<CFontProp> answer([ok, &startFace](CFontProp& sheet) {
            startFace = sheet.FontPage()->LogFont().faceName;
            if (!ok) {
                sheet.reject();
                return;
            }
            sheet.FontPage()->SizeCombo()->setEditText("20");
            sheet.FontPage()->OnSizeChange();
            sheet.accept();
        });
        ASSERT_TRUE(frame_->OnCommand(kCmdChangeFont));
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(startFace, "Courier New");
        EXPECT_EQ(window_->CircuitDocument().UndoRecord() != nullptr, ok);
    }
    EXPECT_EQ(std::string(window_->CircuitDocument().UndoRecord()->Name()), "Font Change");
    EXPECT_EQ(textTab->font().family(), "Courier New");
    EXPECT_GT(QFontInfo(textTab->font()).pixelSize(), QFontInfo(plain).pixelSize());
    const std::string changed = FileNow();
    EXPECT_EQ(LinesEqual(changed, "Font=" + FontKeyText(TextPageFontOf(
                                               *window_->CircuitDocument().circuit.GetSection(0)->Page(1), {}))),
              1)
        << changed;
    // A window on the saved file shows the page in that font.
    const std::string saved = (dir_ / "font_page.cir").string();
    ASSERT_EQ(WriteCircuitFile(window_->CircuitDocument(), saved), kStatusOk);
    auto* again = dynamic_cast<CCirFrame*>(frame_->OpenCircuitFile(saved));
    ASSERT_NE(again, nullptr);
    auto* againTab = qobject_cast<QPlainTextEdit*>(again->PageTab(0, 1));
    ASSERT_NE(againTab, nullptr);
    EXPECT_EQ(QFontInfo(againTab->font()).pixelSize(), QFontInfo(textTab->font()).pixelSize());
    frame_->MdiArea().setActiveSubWindow(window_);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
    EXPECT_EQ(QFontInfo(textTab->font()).pixelSize(), QFontInfo(plain).pixelSize());
}

// Edit > Change > Font... over IN made rich ("I" italic blue in Arial at 8 points, "N" a
// subscript): OK with size 20 gives both runs the font's face and size (the runs keep their colour
// and script), and the page paints IN larger. One undo step "Font Change" takes it back.
TEST_F(SchematicCommandsTest, FontOverARichGridTextReachesEveryRun)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    CCTDoc& doc = window_->CircuitDocument();
    CCirText* in = nullptr;
    for (CCirText* text : ItemsOfPage(doc, 0, 0).texts)
        if (text->text == "IN")
            in = text;
    ASSERT_NE(in, nullptr);
    CTextSettings settings;
    LoadGridTextSettings(settings, *in);
    CRichText rich;
    rich.Append(CRichFormat{kFontItalic, kScriptNone, 16, "Arial", 0xFF0000, kColorNone}, "I");
    rich.Append(CRichFormat{0, kScriptSub, 0, "", kColorNone, kColorNone}, "N");
    settings.rtfText = WriteRtf(rich);
    ASSERT_EQ(ApplyGridTextSettings(doc, *in, settings, true), 0);
    const std::string before = FileNow();
    const QImage pictureBefore = view_->RenderImage();
    Click({124, 74});
    ASSERT_EQ(view_->SelectedItems().texts.size(), 1u);
    CModalAnswer<CFontProp> answer([](CFontProp& sheet) {
        sheet.FontPage()->SizeCombo()->setEditText("20");
        sheet.FontPage()->OnSizeChange();
        sheet.accept();
    });
    ASSERT_TRUE(frame_->OnCommand(kCmdChangeFont));
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Font Change");
    LoadGridTextSettings(settings, *in);
    CRichText now;
    ASSERT_TRUE(ParseRtf(settings.rtfText, now)) << settings.rtfText;
    ASSERT_EQ(now.runs.size(), 2u);
    const int halfPoints = (FontHeightToTwips(settings.font.height) + 5) / 10;
    EXPECT_GE(halfPoints, 38);
    const std::string face = GetFaceName(settings.font.faceIndex);
    for (const CRichRun& run : now.runs) {
        SCOPED_TRACE(run.text);
        EXPECT_EQ(run.format.halfPoints, halfPoints);
        EXPECT_EQ(run.format.style & kFontItalic, 0);
        EXPECT_TRUE(run.format.face.empty() || run.format.face == face) << run.format.face;
    }
    EXPECT_EQ(now.runs[0].format.color, 0xFF0000u);
    EXPECT_EQ(now.runs[1].format.script, kScriptSub);
    Click({600, 400});
    const CTextMeasure measure;
    EXPECT_GT(GetTextBoundRect(*in, measure).Normalized().Height(), 20);
    EXPECT_NE(view_->RenderImage(), pictureBefore);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
}

// Edit > Build Command... on text_rc.cir's text page with the caret at the end of its first line:
// Cancel puts nothing in; OK puts the statement in on a line of its own there, the caret after it,
// one undo step "Build Command" that gives the file back. With text chosen, the statement takes its
// place.
TEST_F(SchematicCommandsTest, BuildCommandPutsTheStatementIntoTheTextPage)
{
    CBoxAnswerer answerer(kIdOk, true);
    frame_ = &Open({Fixture("text_rc.cir")});
    window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
    ASSERT_NE(window_, nullptr);
    frame_->MdiArea().setActiveSubWindow(window_);
    QPlainTextEdit* textTab = ShowTextPage(*window_);
    ASSERT_NE(textTab, nullptr);
    const std::string before = FileNow();
    ASSERT_EQ(textTab->toPlainText(), "* the models\n.tran 1m 5m");
    QTextCursor cursor = textTab->textCursor();
    cursor.setPosition(12);
    textTab->setTextCursor(cursor);
    ASSERT_TRUE(frame_->IsCommandEnabled(kCmdBuildCommand));
    std::string statement;
    for (bool ok : {false, true}) {
        CModalAnswer<CBuildCommandDlg> answer([ok, &statement](CBuildCommandDlg& dialog) {
            statement = dialog.Statement().toStdString();
            ok ? dialog.accept() : dialog.reject();
        });
        ASSERT_TRUE(frame_->OnCommand(kCmdBuildCommand));
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(window_->CircuitDocument().UndoRecord() != nullptr, ok);
    }
    ASSERT_FALSE(statement.empty());
    EXPECT_EQ(std::string(window_->CircuitDocument().UndoRecord()->Name()), "Build Command");
    const QString shown = "* the models\n" + QString::fromStdString(statement) + "\n";
    EXPECT_EQ(textTab->toPlainText(), shown + "\n.tran 1m 5m");
    EXPECT_EQ(textTab->textCursor().position(), shown.size());
    EXPECT_EQ(LinesEqual(FileNow(), "Text=" + statement), 1);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
    EXPECT_EQ(textTab->toPlainText(), "* the models\n.tran 1m 5m");

    // ".tran 1m 5m" chosen: the statement stands there instead.
    cursor = textTab->textCursor();
    cursor.setPosition(13);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    textTab->setTextCursor(cursor);
    CModalAnswer<CBuildCommandDlg> answer([](CBuildCommandDlg& dialog) { dialog.accept(); });
    ASSERT_TRUE(frame_->OnCommand(kCmdBuildCommand));
    EXPECT_EQ(textTab->toPlainText(), "* the models\n\n" + QString::fromStdString(statement) + "\n");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
}

// The Go To Flag button of flag_pages.cir's window bar opens a pop-up under itself with the flags'
// labels (no dialog); choosing "Second:RST" shows the second page with RST in the middle of the
// pane and selected; no undo step, the file unchanged. The menu item still opens the dialog. With
// 502 flags more it lists 500 in columns of 20; a flag gone while the pop-up is open shows nothing.
TEST_F(SchematicCommandsTest, TheGoToFlagButtonListsTheFlagsAndShowsTheOneChosen)
{
    CBoxAnswerer answerer(kIdOk, true);
    frame_ = &Open({Fixture("flag_pages.cir")});
    auto* window = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
    ASSERT_NE(window, nullptr);
    frame_->MdiArea().setActiveSubWindow(window);
    window->resize(900, 700);
    auto* main = qobject_cast<CCirView*>(window->Pages().widget(0));
    auto* second = qobject_cast<CCirView*>(window->Pages().widget(1));
    ASSERT_TRUE(main && second);
    window->Pages().setCurrentWidget(main);
    for (CCirView* view : {main, second})
        view->SetZoom(0.25);
    CToolBar2* bar = CToolBar2::OfWindow(window->widget());
    ASSERT_NE(bar, nullptr);
    for (ToolBarButton& entry : bar->List())
        if (entry.commandId == kCmdGoToFlag)
            entry.shown = 1;
    bar->CreateBar();
    QApplication::processEvents();
    QToolButton* button = bar->Button(kCmdGoToFlag);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    // The button's picture is its own.
    const QImage picture = CommandIcon(kCmdGoToFlag).pixmap(QSize(16, 16), 2.0).toImage();
    for (size_t i = 0; i < kWindowToolButtonCount; ++i) {
        const int other = kWindowToolButtons[i].id;
        if (other != 0 && other != kCmdGoToFlag && CommandHasPicture(other)) {
            EXPECT_NE(CommandIcon(other).pixmap(QSize(16, 16), 2.0).toImage(), picture) << other;
        }
    }
    const std::string path = (dir_ / "flags_now.cir").string();
    ASSERT_EQ(WriteCircuitFile(window->CircuitDocument(), path), kStatusOk);
    const std::string before = ReadBytes(path);

    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu.data(), nullptr) << "no dialog: a pop-up";
    EXPECT_EQ(menu->objectName(), "flagMenu");
    QStringList labels;
    for (const int id : {22000, 22001}) {
        auto* entry = menu->findChild<QPushButton*>("flagEntry" + QString::number(id));
        ASSERT_NE(entry, nullptr) << id;
        labels << entry->text();
    }
    EXPECT_EQ(labels, (QStringList{"Main:CLK", "Second:RST"}));
    EXPECT_EQ(menu->findChildren<QPushButton*>().size(), 2);
    QPushButton* rst = menu->findChild<QPushButton*>("flagEntry22001");
    QTest::mouseClick(rst, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(menu.isNull() || !menu->isVisible()) << "the pop-up closes with the choice";
    EXPECT_EQ(window->Pages().currentWidget(), second);
    const QPoint middle = second->PaneToDoc(second->viewport()->rect().center());
    EXPECT_LE(std::abs(middle.x() - 600), 1) << middle.x();
    EXPECT_LE(std::abs(middle.y() - 400), 1) << middle.y();
    const CPageItems selected = second->SelectedItems();
    ASSERT_EQ(selected.texts.size(), 1u);
    EXPECT_EQ(selected.texts[0]->text, "RST");
    EXPECT_EQ(window->CircuitDocument().UndoRecord(), nullptr);
    ASSERT_EQ(WriteCircuitFile(window->CircuitDocument(), path), kStatusOk);
    EXPECT_EQ(ReadBytes(path), before);

    // The menu item opens the dialog.
    CModalAnswer<CSelectFlagDlg> dialog([](CSelectFlagDlg& select) { select.reject(); });
    ASSERT_TRUE(frame_->OnCommand(kCmdGoToFlag));
    EXPECT_TRUE(dialog.Answered());

    // With 502 flags more the pop-up lists the first 500, 22000 to 22499.
    CTextSettings flag = NewGridTextSettings(true);
    flag.text = "F1";
    const CAddTextsResult added =
        AddGridTexts(window->CircuitDocument(), 0, 0, 800, 800, flag, CTextArray{502, 2, 1, 2}, true, false);
    ASSERT_EQ(added.added.size(), 502u);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu.data(), nullptr);
    EXPECT_EQ(menu->findChildren<QPushButton*>().size(), 500);
    QPushButton* last = menu->findChild<QPushButton*>("flagEntry22499");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(), "Main:F498");
    // Columns of 20: the 21st entry heads the second column, the 20th ends the first.
    const auto place = [&menu](int entry) {
        return menu->findChild<QPushButton*>("flagEntry" + QString::number(22000 + entry))->geometry();
    };
    EXPECT_EQ(place(20).top(), place(0).top());
    EXPECT_GT(place(20).left(), place(0).left());
    EXPECT_EQ(place(19).left(), place(0).left());
    EXPECT_GT(place(19).top(), place(18).top());
    EXPECT_EQ(place(499).left(), place(480).left());
    EXPECT_GT(place(480).left(), place(460).left());
    // The flags taken away while the pop-up is open: choosing one of them shows and selects nothing.
    window->Pages().setCurrentWidget(second);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    ASSERT_EQ(ListFlags(window->CircuitDocument().circuit).size(), 2u);
    QTest::mouseClick(last, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(menu.isNull() || !menu->isVisible());
    EXPECT_EQ(window->Pages().currentWidget(), second);
    EXPECT_TRUE(main->SelectedItems().Empty());
}

} // namespace schematic_commands_test
