// The view commands of a schematic window in the window program: Options > View > Cross-hair
// Cursor (two inverting dotted lines through the grid point under the mouse, kept by the file as
// "Show Cross"), Windows > Toggle Drawing/Text, the panes of Split Vertical, Split Horizontal and
// Remove Splitters (each pane its own view of the circuit, the bars dragged), and File > Print
// Selected region... into the PDF beside the circuit when no printer is installed.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "app/printer_settings.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "gui/page_view.h"
#include "gui/print_job.h"
#include "gui/schematic_print.h"
#include "gui/schematic_window.h"
#include "support/status_codes.h"

#include <QApplication>
#include <QCursor>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace schematic_panes_test {
namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path)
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

// The dark pixels of the image inside the rectangle.
int DarkPixels(const QImage& image, QRect area)
{
    area = area.intersected(image.rect());
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

class SchematicPanesTest : public CFrameFixture {
protected:
    SchematicPanesTest() : CFrameFixture("ondrix_schpanes_") {}
    CCirFrame& OpenWindow(const std::string& fixture)
    {
        frame_ = &Open({Fixture(fixture)});
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        EXPECT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        window_->resize(640, 480 + OwnBarHeight(*window_, 640));
        QApplication::processEvents();
        return *window_;
    }
    CCirView& MainView()
    {
        auto* view = qobject_cast<CCirView*>(window_->PaneTabs(kMainCirPane)->currentWidget());
        EXPECT_NE(view, nullptr);
        return *view;
    }
    void Focus(QWidget& widget)
    {
        frame_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame_));
        widget.setFocus();
        QApplication::processEvents();
    }
    static void Move(CCirView& view, QPoint point)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(point), QPointF(view.viewport()->mapToGlobal(point)),
                          Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(view.viewport(), &event);
    }
    static void Mouse(QWidget& target, QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(point), QPointF(target.mapToGlobal(point)), button, buttons, {});
        QApplication::sendEvent(&target, &event);
    }
    std::string FileNow()
    {
        const std::string now = (dir_ / "now.cir").string();
        EXPECT_EQ(WriteCircuitFile(window_->CircuitDocument(), now), kStatusOk);
        return ReadBytes(now);
    }
    static std::pair<int, int> Shown(QTabWidget* tabs)
    {
        if (!tabs || !tabs->currentWidget())
            return {-1, -1};
        return {tabs->currentWidget()->property(kSectionProperty).toInt(),
                tabs->currentWidget()->property("circuitPage").toInt()};
    }

    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
};

// The lines cross at the grid point nearest the mouse and invert the page under them (white
// becomes black, every other pixel of the dotted pen); they move with the mouse, and go with the
// mouse leaving the page, the focus going, the timer finding the mouse outside and the switch,
// which the circuit file keeps.
TEST_F(SchematicPanesTest, TheCrossHairFollowsTheMouseOnTheGridAndTheFileKeepsIt)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenWindow("edit_rc.cir");
    CCirView& view = MainView();
    view.SetZoom(1);
    Focus(view);
    frame_->UpdateCommandStates();
    QAction* cross = frame_->CommandAction(kCmdCrossHair);
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->text().remove('&'), "Cross-hair Cursor");
    ASSERT_TRUE(cross->isEnabled());
    EXPECT_FALSE(frame_->IsCommandChecked(kCmdCrossHair));
    // Off, a move draws nothing.
    Move(view, {203, 77});
    QPoint at;
    EXPECT_FALSE(view.CrossHairPoint(&at));
    const QImage plain = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);

    cross->trigger();
    EXPECT_TRUE(frame_->IsCommandChecked(kCmdCrossHair));
    EXPECT_TRUE(view.hasFocus());
    EXPECT_NE(FileNow().find("Show Cross=True"), std::string::npos);
    EXPECT_TRUE(window_->CircuitDocument().changed);

    const struct {
        QPoint mouse;
        QPoint grid;
    } moves[] = {{{203, 77}, {200, 80}}, {{405, 300}, {408, 304}}, {{12, 3}, {16, 0}}};
    for (const auto& move : moves) {
        Move(view, move.mouse);
        ASSERT_TRUE(view.CrossHairPoint(&at)) << move.mouse.x();
        EXPECT_EQ(at, move.grid);
    }
    Move(view, {405, 300});
    const QImage crossed = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int width = crossed.width();
    const int height = crossed.height();
    // Right of the parts the row is white: about every other pixel of it turns black; so does the
    // column below them; a row away from the lines is as it was.
    EXPECT_GT(DarkPixels(crossed, QRect(460, 304, width - 470, 1)), (width - 470) / 4);
    EXPECT_EQ(DarkPixels(plain, QRect(460, 304, width - 470, 1)), 0);
    EXPECT_GT(DarkPixels(crossed, QRect(408, 330, 1, height - 340)), (height - 340) / 4);
    EXPECT_EQ(crossed.copy(0, 320, width, 1), plain.copy(0, 320, width, 1));
    golden::ExpectMatchesGolden(crossed, "schematic_cross_hair.png", "schematic_cross_hair", {40, 1, 0.01});

    // The mouse leaves the page area: the lines go.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view.viewport(), &leave);
    EXPECT_FALSE(view.CrossHairPoint(&at));
    EXPECT_EQ(view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32), plain);
    // The timer finds the mouse outside the page area.
    Move(view, {405, 300});
    QCursor::setPos(view.viewport()->mapToGlobal(QPoint(-50, -50)));
    view.OnOverlayTimer();
    EXPECT_FALSE(view.CrossHairPoint(&at));
    // The focus goes.
    Move(view, {405, 300});
    ASSERT_TRUE(view.CrossHairPoint(&at));
    view.clearFocus();
    EXPECT_FALSE(view.CrossHairPoint(&at));
    Move(view, {405, 300});
    EXPECT_FALSE(view.CrossHairPoint(&at));

    // Off again: nothing follows the mouse, and the file says so.
    Focus(view);
    Move(view, {405, 300});
    ASSERT_TRUE(view.CrossHairPoint(&at));
    frame_->OnCommand(kCmdCrossHair);
    EXPECT_FALSE(view.CrossHairPoint(&at));
    Move(view, {203, 77});
    EXPECT_FALSE(view.CrossHairPoint(&at));
    EXPECT_NE(FileNow().find("Show Cross=False"), std::string::npos);
}

// Toggle Drawing/Text shows the section's text page, with the focus in it, and again the drawing
// page shown before, also from the second drawing page; twice it is back where it was.
TEST_F(SchematicPanesTest, ToggleDrawingTextTwiceReturnsToThePageShownBefore)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenWindow("toggle_pages.cir");
    QTabWidget& pages = window_->Pages();
    Focus(*pages.currentWidget());
    ASSERT_EQ(pages.count(), 3);
    frame_->UpdateCommandStates();
    QAction* toggle = frame_->CommandAction(kCmdToggleDrawingText);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), "Toggle Drawing/Text\tCtrl+G");
    ASSERT_TRUE(toggle->isEnabled());
    for (const int drawing : {0, 1}) {
        pages.setCurrentIndex(drawing);
        QWidget* before = pages.currentWidget();
        ASSERT_NE(qobject_cast<CCirView*>(before), nullptr);
        toggle->trigger();
        auto* text = qobject_cast<QPlainTextEdit*>(pages.currentWidget());
        ASSERT_NE(text, nullptr) << drawing;
        EXPECT_EQ(Shown(&pages), std::make_pair(0, 2));
        EXPECT_NE(text->toPlainText().indexOf(".tran 1m 5m"), -1);
        EXPECT_TRUE(text->hasFocus());
        toggle->trigger();
        EXPECT_EQ(pages.currentWidget(), before) << drawing;
    }
    // From the text page first: the drawing page shown last.
    pages.setCurrentIndex(2);
    toggle->trigger();
    EXPECT_EQ(Shown(&pages), std::make_pair(0, 1));
    EXPECT_FALSE(window_->CircuitDocument().changed);
}

// A section without a text page: the splits and the toggle have no page for the second pane and
// leave the window as it is.
TEST_F(SchematicPanesTest, WithoutATextPageTheSplitsAndTheToggleLeaveTheWindowAsItIs)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenWindow("edit_rc.cir");
    QWidget* shown = window_->Pages().currentWidget();
    for (const int id : {kCmdSplitHorizontal, kCmdSplitVertical, kCmdToggleDrawingText}) {
        frame_->OnCommand(id);
        EXPECT_EQ(window_->SplitX(), 0) << id;
        EXPECT_EQ(window_->SplitY(), 0) << id;
        for (int pane = 0; pane < 3; ++pane)
            EXPECT_EQ(window_->PaneTabs(pane), nullptr) << id;
        EXPECT_EQ(window_->Pages().currentWidget(), shown) << id;
    }
    EXPECT_FALSE(frame_->IsCommandEnabled(kCmdRemoveSplitters));
    EXPECT_FALSE(window_->CircuitDocument().changed);
}

// Split Horizontal gives the top pane the drawing page and the main pane the text page; Split
// Vertical then adds the left panes, the top one with the drawing page (the bottom one with the
// first page, as a pane that never showed a page does); every pane has views of its own on the one
// circuit, an edit in one shows in the others; Toggle Drawing/Text in a pane whose text page another
// pane shows gives that pane the drawing page. A dragged bar moves its split, one let go near the
// edge goes; Remove Splitters joins the panes into the main one, which scrolls to the corner, and a
// pane that comes back shows the page it kept.
TEST_F(SchematicPanesTest, TheSplittersMakePanesWithViewsOfTheirOwn)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenWindow("text_rc.cir");
    CCirView& main = MainView();
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->IsCommandEnabled(kCmdRemoveSplitters));
    EXPECT_FALSE(frame_->IsCommandEnabled(kCmdSpaceSplittersEvenly));
    EXPECT_TRUE(frame_->IsCommandEnabled(kCmdSplitVertical));
    EXPECT_TRUE(frame_->IsCommandEnabled(kCmdSplitHorizontal));
    for (int pane = 0; pane < 3; ++pane)
        EXPECT_EQ(window_->PaneTabs(pane), nullptr);
    QWidget* area = window_->findChild<QWidget*>("schematicPanes");
    ASSERT_NE(area, nullptr);
    const int W = area->width();
    const int H = area->height();

    ASSERT_TRUE(frame_->OnCommand(kCmdSplitHorizontal));
    EXPECT_EQ(window_->SplitY(), H / 2);
    EXPECT_EQ(window_->SplitX(), 0);
    EXPECT_EQ(Shown(window_->PaneTabs(0)), std::make_pair(0, 0));
    EXPECT_EQ(Shown(window_->PaneTabs(kMainCirPane)), std::make_pair(0, 1));
    EXPECT_EQ(window_->PaneTabs(1), nullptr);
    EXPECT_EQ(window_->PaneRect(0), QRect(0, 0, W, H / 2 - 1));
    EXPECT_EQ(window_->PaneRect(kMainCirPane), QRect(0, H / 2 + 5, W, H - H / 2 - 5));
    EXPECT_EQ(window_->ActivePane(), kMainCirPane);
    EXPECT_TRUE(frame_->IsCommandEnabled(kCmdRemoveSplitters));
    // The bar between them: lit on its first line, shaded on its fifth.
    const QImage bars = area->grab().toImage();
    EXPECT_EQ(bars.pixel(W / 3, H / 2), area->palette().color(QPalette::Light).rgb());
    EXPECT_EQ(bars.pixel(W / 3, H / 2 + 4), area->palette().color(QPalette::Shadow).rgb());

    ASSERT_TRUE(frame_->OnCommand(kCmdSplitVertical));
    const int x = (W - 4) / 2;
    EXPECT_EQ(window_->SplitX(), x);
    EXPECT_EQ(Shown(window_->PaneTabs(1)), std::make_pair(0, 0));
    EXPECT_EQ(Shown(window_->PaneTabs(0)), std::make_pair(0, 1));
    EXPECT_EQ(Shown(window_->PaneTabs(2)), std::make_pair(0, 0));
    EXPECT_EQ(window_->PaneRect(1), QRect(0, 0, x - 1, H / 2 - 1));
    EXPECT_EQ(window_->PaneRect(2).left(), 0);
    EXPECT_EQ(window_->PaneRect(kMainCirPane).left(), x + 5);

    // Views of their own, of the one circuit: R1 cleared in the top-left pane goes from the others.
    auto* topLeft = qobject_cast<CCirView*>(window_->PaneTabs(1)->currentWidget());
    auto* bottomLeft = qobject_cast<CCirView*>(window_->PaneTabs(2)->currentWidget());
    ASSERT_NE(topLeft, nullptr);
    ASSERT_NE(bottomLeft, nullptr);
    EXPECT_NE(topLeft, bottomLeft);
    EXPECT_NE(topLeft, &main);
    EXPECT_EQ(topLeft->Document(), main.Document());
    topLeft->SetZoom(1);
    bottomLeft->SetZoom(1);
    topLeft->resize(300, 200);
    bottomLeft->resize(300, 200);
    const QImage before = bottomLeft->RenderImage();
    EXPECT_EQ(topLeft->RenderImage(), before);
    topLeft->SelectAll();
    EXPECT_TRUE(bottomLeft->Selection().empty());
    topLeft->ClearSelection();
    EXPECT_NE(bottomLeft->RenderImage(), before);
    EXPECT_EQ(bottomLeft->RenderImage(), topLeft->RenderImage());
    window_->CircuitDocument().UndoRedoCommand(true);
    EXPECT_EQ(bottomLeft->RenderImage(), before);

    // The top-left pane made active by a click on its tab; its toggle takes the text page from the
    // top-right pane, which gets the drawing page.
    QTabBar* tabs = window_->PaneTabs(1)->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(window_->ActivePane(), 1);
    EXPECT_EQ(&window_->Pages(), window_->PaneTabs(1));
    frame_->OnCommand(kCmdToggleDrawingText);
    EXPECT_EQ(Shown(window_->PaneTabs(1)), std::make_pair(0, 1));
    EXPECT_EQ(Shown(window_->PaneTabs(0)), std::make_pair(0, 0));

    // The vertical bar dragged to 200, then to the left edge: that split goes, the left panes with it.
    Mouse(*area, QEvent::MouseButtonPress, {x + 2, H - 20}, Qt::LeftButton, Qt::LeftButton);
    Mouse(*area, QEvent::MouseButtonRelease, {200, H - 20}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window_->SplitX(), 200);
    EXPECT_EQ(window_->PaneRect(2).width(), 199);
    Mouse(*area, QEvent::MouseButtonPress, {201, H - 20}, Qt::LeftButton, Qt::LeftButton);
    Mouse(*area, QEvent::MouseButtonRelease, {3, H - 20}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window_->SplitX(), 0);
    EXPECT_EQ(window_->PaneTabs(1), nullptr);
    EXPECT_EQ(window_->PaneTabs(2), nullptr);
    EXPECT_NE(window_->PaneTabs(0), nullptr);
    EXPECT_NE(window_->ActivePane(), 1);

    // Remove Splitters: the main pane alone, at the page's corner.
    main.horizontalScrollBar()->setValue(main.horizontalScrollBar()->maximum());
    ASSERT_TRUE(frame_->OnCommand(kCmdRemoveSplitters));
    EXPECT_EQ(window_->SplitY(), 0);
    for (int pane = 0; pane < 3; ++pane)
        EXPECT_EQ(window_->PaneTabs(pane), nullptr) << pane;
    EXPECT_EQ(window_->ActivePane(), kMainCirPane);
    EXPECT_EQ(&window_->Pages(), window_->PaneTabs(kMainCirPane));
    EXPECT_EQ(window_->PaneRect(kMainCirPane), QRect(0, 0, W, H));
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->IsCommandEnabled(kCmdRemoveSplitters));
    EXPECT_EQ(main.horizontalScrollBar()->value(), 0);
    // The panes come back with their pages (the top-left one kept the text page).
    ASSERT_TRUE(frame_->OnCommand(kCmdSplitHorizontal));
    EXPECT_EQ(Shown(window_->PaneTabs(0)), std::make_pair(0, 0));
    ASSERT_TRUE(frame_->OnCommand(kCmdSpaceSplittersEvenly));
    EXPECT_EQ(window_->SplitY(), (H - 4) / 2);
}

// The circuit file keeps the splits and the page of each pane: split, save, close and open again,
// and the window is split where it was with the same pages in the same panes; saved again
// unchanged, the file is the same byte for byte.
TEST_F(SchematicPanesTest, TheSplitsAndThePanesPagesComeBackWhenTheCircuitOpensAgain)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenWindow("two_sections.cir");
    const std::string path = window_->CircuitDocument().path;
    QWidget* area = window_->findChild<QWidget*>("schematicPanes");
    ASSERT_NE(area, nullptr);
    const int W = area->width();
    const int H = area->height();
    ASSERT_TRUE(frame_->OnCommand(kCmdSplitHorizontal));
    ASSERT_TRUE(frame_->OnCommand(kCmdSplitVertical));
    const int x = (W - 4) / 2;
    // Both bars dragged.
    Mouse(*area, QEvent::MouseButtonPress, {x + 2, H - 20}, Qt::LeftButton, Qt::LeftButton);
    Mouse(*area, QEvent::MouseButtonRelease, {220, H - 20}, Qt::LeftButton, Qt::NoButton);
    Mouse(*area, QEvent::MouseButtonPress, {20, H / 2 + 2}, Qt::LeftButton, Qt::LeftButton);
    Mouse(*area, QEvent::MouseButtonRelease, {20, 170}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(window_->SplitX(), 220);
    ASSERT_EQ(window_->SplitY(), 170);
    // The main pane shows the macro section's page, the bottom-left one the main section's text.
    const auto clickTab = [&](int pane, int index) {
        QTabBar* tabs = window_->PaneTabs(pane)->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    };
    clickTab(kMainCirPane, 2);
    clickTab(2, 1);
    const std::pair<int, int> pages[kCirPanes] = {{0, 1}, {0, 0}, {0, 1}, {1, 0}};
    for (int pane = 0; pane < kCirPanes; ++pane)
        ASSERT_EQ(Shown(window_->PaneTabs(pane)), pages[pane]) << pane;
    EXPECT_FALSE(window_->CircuitDocument().changed);
    ASSERT_EQ(window_->Save(), kStatusOk);
    const std::string saved = ReadBytes(path);
    std::string lines = saved;
    lines.erase(std::remove(lines.begin(), lines.end(), '\r'), lines.end());
    // The pane keys where the section begins, the splits after them; a pane of section 0 says nothing.
    const size_t schematic = lines.find("[Schematic]\nCurrentSection 3=1\nSplitter.xs=220\nSplitter.ys=170\n"
                                        "TextQuad=4099\n");
    EXPECT_NE(schematic, std::string::npos) << lines;
    EXPECT_EQ(lines.find("CurrentSection 0="), std::string::npos);
    EXPECT_NE(lines.find("Name=\"Main\"\nType=Main\nEnable=True\nCurrentPage 0=1\nCurrentPage 1=0\n"
                         "CurrentPage 2=1\nCurrentPage 3=0\n"),
              std::string::npos)
        << lines;

    window_->close();
    QApplication::processEvents();
    window_ = dynamic_cast<CCirFrame*>(frame_->OpenCircuitFile(path));
    ASSERT_NE(window_, nullptr);
    frame_->MdiArea().setActiveSubWindow(window_);
    window_->resize(640, 480 + OwnBarHeight(*window_, 640));
    QApplication::processEvents();
    EXPECT_EQ(window_->SplitX(), 220);
    EXPECT_EQ(window_->SplitY(), 170);
    for (int pane = 0; pane < kCirPanes; ++pane)
        EXPECT_EQ(Shown(window_->PaneTabs(pane)), pages[pane]) << pane;
    EXPECT_EQ(window_->PaneRect(2), QRect(0, 175, 219, H - 175));
    ASSERT_EQ(window_->Save(), kStatusOk);
    EXPECT_EQ(ReadBytes(path), saved);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The keys as a file gives them: each is read (a value out of range clamped: a split that is no
// number or negative is none, one far beyond the client lies beyond its far edge, a section or a
// page the circuit does not have is its first) and saved again as it was written while the window
// leaves it as it read it; a page out of its section is saved as the page shown.
TEST_F(SchematicPanesTest, AFilesPaneKeysAreReadClampedAndSavedAsTheyWereWritten)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string base = ReadBytes(std::string(ONDRIX_TEST_DATA) + "/text_rc.cir");
    const struct {
        const char* keys;
        const char* currentPage;   // the section's "CurrentPage 3", "" none
        bool splitX;               // a vertical split at 250
        int splitY;                // 0 none, 1 beyond the far edge
        std::pair<int, int> main;  // the page the main pane keeps
        const char* savedPage;     // what the section saves for the main pane
    } cases[] = {
        {"Splitter.xs=  250\nSplitter.ys=0\nTextQuad=4099\nScale=1\n", "", true, 0, {0, 0}, "CurrentPage 3=0"},
        {"CurrentSection 3=7\nSplitter.xs=-40\nSplitter.ys=99999999999\nTextQuad=4099\n", "1", false, 1, {0, 1},
         "CurrentPage 3=1"},
        {"CurrentSection 3=-2\nSplitter.xs=many\nSplitter.ys=\n", "9", false, 0, {0, 0}, "CurrentPage 3=0"},
    };
    int n = 0;
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.keys);
        std::string text = base;
        if (*entry.currentPage) {
            const size_t at = text.find("Type=Main\n");
            ASSERT_NE(at, std::string::npos);
            text.insert(at + 10, std::string("CurrentPage 3=") + entry.currentPage + "\n");
        }
        text += std::string("\n[Schematic]\n") + entry.keys;
        const std::string path = (dir_ / ("keys" + std::to_string(n++) + ".cir")).string();
        std::ofstream(path, std::ios::binary) << text;
        if (!frame_) {
            frame_ = &Open({path});
            window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        } else {
            window_ = dynamic_cast<CCirFrame*>(frame_->OpenCircuitFile(path));
        }
        ASSERT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        window_->resize(640, 480 + OwnBarHeight(*window_, 640));
        QApplication::processEvents();
        QWidget* area = window_->findChild<QWidget*>("schematicPanes");
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(window_->SplitX(), entry.splitX ? 250 : 0);
        EXPECT_EQ(window_->SplitY(), entry.splitY ? area->height() + 1 : 0);
        if (entry.splitY) {
            // Beyond the bottom edge: the top pane alone, its bar at the edge.
            EXPECT_TRUE(window_->PaneRect(kMainCirPane).isEmpty());
            EXPECT_EQ(window_->PaneRect(0), QRect(0, 0, area->width(), area->height() - 7));
            EXPECT_EQ(window_->ActivePane(), 0);
        }
        EXPECT_EQ(window_->PaneRect(2).isEmpty(), !entry.splitX);
        EXPECT_EQ(Shown(window_->PaneTabs(kMainCirPane)), entry.main);
        ASSERT_EQ(window_->Save(), kStatusOk);
        std::string lines = ReadBytes(path);
        lines.erase(std::remove(lines.begin(), lines.end(), '\r'), lines.end());
        EXPECT_NE(lines.find(std::string("[Schematic]\n") + entry.keys), std::string::npos) << lines;
        EXPECT_NE(lines.find(entry.savedPage), std::string::npos) << lines;
        window_->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// A bar let go within two scroll-bar widths of the far edge lies beyond it: the panes past it go,
// the bar stands at the edge, the file keeps twice the client's width, and the bar dragged from
// the edge brings the panes back with their pages.
TEST_F(SchematicPanesTest, ABarLetGoAtTheFarEdgeLiesBeyondItAndIsDraggedBack)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenWindow("text_rc.cir");
    QWidget* area = window_->findChild<QWidget*>("schematicPanes");
    ASSERT_NE(area, nullptr);
    const int W = area->width();
    const int H = area->height();
    ASSERT_TRUE(frame_->OnCommand(kCmdSplitHorizontal));
    ASSERT_TRUE(frame_->OnCommand(kCmdSplitVertical));
    const std::pair<int, int> right = Shown(window_->PaneTabs(kMainCirPane));
    const int x = (W - 4) / 2;
    Mouse(*area, QEvent::MouseButtonPress, {x + 2, H - 20}, Qt::LeftButton, Qt::LeftButton);
    Mouse(*area, QEvent::MouseButtonRelease, {W - 3, H - 20}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window_->SplitX(), W + 1);
    EXPECT_EQ(window_->PaneTabs(0), nullptr);
    EXPECT_TRUE(window_->PaneRect(kMainCirPane).isEmpty());
    EXPECT_EQ(window_->PaneRect(1), QRect(0, 0, W - 7, H / 2 - 1));
    EXPECT_EQ(window_->PaneRect(2).width(), W - 7);
    EXPECT_NE(window_->ActivePane(), kMainCirPane);
    EXPECT_NE(window_->ActivePane(), 0);
    const QImage bars = area->grab().toImage();
    EXPECT_EQ(bars.pixel(W - 6, H / 4), area->palette().color(QPalette::Light).rgb());
    EXPECT_EQ(bars.pixel(W - 2, H / 4), area->palette().color(QPalette::Shadow).rgb());
    ASSERT_EQ(window_->Save(), kStatusOk);
    EXPECT_NE(ReadBytes(window_->CircuitDocument().path).find("Splitter.xs=" + std::to_string(2 * W)),
              std::string::npos);

    Mouse(*area, QEvent::MouseButtonPress, {W - 4, H - 20}, Qt::LeftButton, Qt::LeftButton);
    Mouse(*area, QEvent::MouseButtonRelease, {300, H - 20}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window_->SplitX(), 300);
    EXPECT_EQ(window_->PaneRect(kMainCirPane).left(), 305);
    EXPECT_EQ(Shown(window_->PaneTabs(kMainCirPane)), right);
    ASSERT_NE(window_->PaneTabs(0), nullptr);
    // Space Splitters Evenly brings a split from beyond the edge back too.
    Mouse(*area, QEvent::MouseButtonPress, {302, H - 20}, Qt::LeftButton, Qt::LeftButton);
    Mouse(*area, QEvent::MouseButtonRelease, {W, H - 20}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(window_->SplitX(), W + 1);
    ASSERT_TRUE(frame_->OnCommand(kCmdSpaceSplittersEvenly));
    EXPECT_EQ(window_->SplitX(), x);
}

// While a drag scrolls the page the cross-hair is held back and comes back at the mouse once the
// page has moved; held back twice, it needs two resumptions.
TEST_F(SchematicPanesTest, TheCrossHairIsHeldBackWhileADragScrollsThePage)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenWindow("edit_rc.cir");
    CCirView& view = MainView();
    view.SetZoom(0.5);
    Focus(view);
    frame_->OnCommand(kCmdCrossHair);
    ASSERT_TRUE(view.CrossHairOn());
    QPoint at;
    Move(view, {203, 77});
    ASSERT_TRUE(view.CrossHairPoint(&at));
    view.SuspendOverlay(true);
    EXPECT_FALSE(view.CrossHairPoint(&at));
    view.SuspendOverlay(true);
    Move(view, {405, 300});
    EXPECT_FALSE(view.CrossHairPoint(&at));
    QCursor::setPos(view.viewport()->mapToGlobal(QPoint(405, 300)));
    view.ResumeOverlay();
    EXPECT_FALSE(view.CrossHairPoint(&at));
    view.ResumeOverlay();
    ASSERT_TRUE(view.CrossHairPoint(&at));
    // At the grid point nearest the mouse: (200, 152) of the page at two pixels a unit.
    EXPECT_EQ(at, QPoint(400, 304));
    // A spare resumption changes nothing.
    view.ResumeOverlay();
    Move(view, {203, 77});
    ASSERT_TRUE(view.CrossHairPoint(&at));

    // A box dragged to the right edge: the page scrolls, the lines stand at the mouse again.
    QScrollBar* across = view.horizontalScrollBar();
    const QPoint edge(view.viewport()->width() - 1, 250);
    // A start from which one step to the right leaves a grid line inside the page area near the edge.
    int before = -1;
    for (int start = 0; start < 32 && before < 0; ++start) {
        across->setValue(start + across->singleStep());
        Move(view, edge);
        if (view.CrossHairPoint(&at) && across->value() == start + across->singleStep())
            before = start;
    }
    ASSERT_GE(before, 0);
    across->setValue(before);
    Move(view, {150, 250});
    Mouse(*view.viewport(), QEvent::MouseButtonPress, {150, 250}, Qt::LeftButton, Qt::LeftButton);
    QCursor::setPos(view.viewport()->mapToGlobal(edge));
    Mouse(*view.viewport(), QEvent::MouseMove, edge, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(across->value(), before + across->singleStep());
    ASSERT_TRUE(view.CrossHairPoint(&at));
    QPoint again;
    Move(view, edge);
    ASSERT_TRUE(view.CrossHairPoint(&again));
    EXPECT_EQ(at, again);
    Mouse(*view.viewport(), QEvent::MouseButtonRelease, edge, Qt::LeftButton, Qt::NoButton);
}

// The sheets of a region: row by row from the box's top-left corner, each as big as the printer's
// page at the zoom.
TEST(RegionSheets, TheBoxIsCutIntoSheetsFromItsCornerAtTheZoom)
{
    CPrintGeometry geometry;
    geometry.horzRes = 700;
    geometry.vertRes = 500;
    const CDocRect box{100, 50, 1500, 900};
    const struct {
        double zoom;
        std::vector<std::pair<int, int>> origins;
        int width;
    } cases[] = {
        {1, {{100, 50}, {800, 50}, {100, 550}, {800, 550}}, 700},
        {2, {{100, 50}}, 1400},
        {0.5, {{100, 50}, {450, 50}, {800, 50}, {1150, 50}, {100, 300}, {450, 300}, {800, 300}, {1150, 300},
               {100, 550}, {450, 550}, {800, 550}, {1150, 550}, {100, 800}, {450, 800}, {800, 800}, {1150, 800}},
         350},
    };
    for (const auto& entry : cases) {
        const std::vector<CSchematicSheet> sheets = LayoutRegionSheets(0, 1, box, entry.zoom, geometry);
        ASSERT_EQ(sheets.size(), entry.origins.size()) << entry.zoom;
        for (size_t i = 0; i < sheets.size(); ++i) {
            EXPECT_EQ(std::make_pair(sheets[i].origin.x, sheets[i].origin.y), entry.origins[i]) << entry.zoom;
            EXPECT_EQ(sheets[i].size.width, entry.width);
            EXPECT_EQ(sheets[i].page, 1);
            EXPECT_EQ(sheets[i].number, static_cast<int>(i) + 1);
            EXPECT_EQ(sheets[i].count, static_cast<int>(sheets.size()));
        }
    }
}

// Print Selected region...: greyed until a box is drawn on the page; then the print dialog and the
// box into "<circuit>_Circuit.pdf" (no printer): one sheet that starts at the box's corner, C1 near
// its top-left corner, R1 (left of the box) nowhere.
TEST_F(SchematicPanesTest, PrintSelectedRegionPrintsTheBoxFromItsCornerIntoThePdf)
{
    setenv("CUPS_SERVER", (dir_ / "no-cups-server").c_str(), 1);
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed here: this test prints into a PDF file only";
    if (std::system("pdfinfo -v >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdfinfo and pdftoppm (poppler) are not installed";
    CBoxAnswerer answerer(kIdOk);
    OpenWindow("print_pages.cir");
    PrinterSettings().paperSize = 9;   // A4
    CCirView& view = MainView();
    view.SetZoom(1);
    view.resize(600, 400);
    frame_->UpdateCommandStates();
    QAction* print = frame_->CommandAction(kCmdPrintSelectedRegion);
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->text(), "Print Selected region...");
    EXPECT_FALSE(print->isEnabled());
    // The box from (300, 40) to (420, 240): C1 and its wire.
    Mouse(*view.viewport(), QEvent::MouseButtonPress, {300, 40}, Qt::LeftButton, Qt::LeftButton);
    Mouse(*view.viewport(), QEvent::MouseMove, {420, 240}, Qt::NoButton, Qt::LeftButton);
    Mouse(*view.viewport(), QEvent::MouseButtonRelease, {420, 240}, Qt::LeftButton, Qt::NoButton);
    CDocRect box;
    ASSERT_TRUE(view.LastBox(&box));
    frame_->UpdateCommandStates();
    ASSERT_TRUE(print->isEnabled());

    bool seen = false;
    QTimer::singleShot(50, frame_, [&seen] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        dialog->done(QDialog::Accepted);
    });
    print->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    const fs::path pdf = dir_ / "print_pages_Circuit.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    const std::string info = CommandOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    ASSERT_NE(info.find("Pages:"), std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + info.find("Pages:") + 6), 1);
    // The title block numbers the one sheet.
    EXPECT_NE(CommandOutput("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null").find("Sheet 1 of 1"),
              std::string::npos);

    CPrintJob job("x", (dir_ / "unused.pdf").string());
    const CPrintGeometry geometry = PrinterGeometryOf(job.Printer());
    const std::string prefix = (dir_ / "region").string();
    ASSERT_EQ(std::system(("pdftoppm -r 48 -png '" + pdf.string() + "' '" + prefix + "' 2>/dev/null").c_str()), 0);
    const QImage sheet = QImage(QString::fromStdString(prefix + "-1.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(sheet.isNull());
    // One document unit is 1/96 inch: half a pixel here; the printable area starts at the margin.
    const double k = 48.0 / 96;
    const double marginX = (sheet.width() - geometry.horzRes * k) / 2;
    const double marginY = (sheet.height() - geometry.vertRes * k) / 2;
    const auto at = [&](int x, int y, int w, int h) {
        return QRect(static_cast<int>(marginX + x * k), static_cast<int>(marginY + y * k), static_cast<int>(w * k) + 1,
                     static_cast<int>(h * k) + 1);
    };
    // C1 at (360, 160) of the page stands at (60, 120) of the sheet.
    EXPECT_GT(DarkPixels(sheet, at(40, 110, 60, 80)), 10);
    // Where a print of the whole page has R1 and the IN text, the region's sheet is empty.
    EXPECT_EQ(DarkPixels(sheet, at(110, 60, 150, 40)), 0);
}

} // namespace schematic_panes_test
