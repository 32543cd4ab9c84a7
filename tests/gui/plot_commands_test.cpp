// The read-out, curve and shared-scale commands of the analysis window on Qt's offscreen platform:
// Copy Cursor Values to Clipboard puts the read-outs of rc_two_curves.cir's transient on the
// clipboard (V(OUT) = 1 - exp(-t/1 ms) at the cursors); the horizontal cursor marks the level of the
// cursor's point; Hide Waveform from a curve's menu leaves the other curve, and the saved schematic
// keeps the row hidden; "Same Y Scales for Each Plot Group" gives the curves of a graph one Y range;
// "Keep X Scales the Same" carries a zoom of one graph to the other; the colour swatches of the curve
// menu recolour the curve; Tab and Shift+Tab give both cursors to the next or the previous curve, the
// cursor boxes saying which cursor follows which; Align Cursors gives two graphs one cursor
// position; the mouse tracker's tip follows the mouse. With no plot data the commands that need one
// are disabled.
#include "box_answerer.h"
#include "app/shortcut_table.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "gui/circuit_frame.h"
#include "gui/plot_commands.h"
#include "expr/rpn_header.h"
#include "plots/g2d_doc.h"
#include "plots/plot_commands.h"
#include "plots/plot_cursors.h"
#include "platform/draw_styles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace plot_commands_test {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines and tab-separated cells of a read-out text.
std::vector<std::vector<std::string>> Cells(const std::string& text)
{
    std::vector<std::vector<std::string>> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::vector<std::string> cells;
        const std::string line = text.substr(start, end - start);
        size_t from = 0;
        for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            cells.push_back(line.substr(from, tab - from));
        cells.push_back(line.substr(from));
        lines.push_back(cells);
    }
    EXPECT_EQ(start, text.size()) << "the text ends with its line break";
    return lines;
}

// A printed number with its decimals and suffix letter ("0.632", "2.001m"); false for a word.
bool ParseCell(const std::string& cell, double& value, double& unit)
{
    char* end = nullptr;
    value = std::strtod(cell.c_str(), &end);
    if (end == cell.c_str())
        return false;
    const size_t point = cell.find('.');
    const size_t digitsEnd = static_cast<size_t>(end - cell.c_str());
    unit = std::pow(10.0, -(point == std::string::npos ? 0.0 : static_cast<double>(digitsEnd - point - 1)));
    const std::string suffix = cell.substr(digitsEnd);
    const double scale = suffix == "m" ? 1e-3 : suffix.empty() ? 1.0 : 0.0;
    EXPECT_NE(scale, 0.0) << cell;
    value *= scale;
    unit *= scale;
    return true;
}

// The same lines and cells: words alike, numbers with the same digits and suffix within a unit and
// a half of their last printed digit (the run's values lie that close to the hand calculation).
void ExpectSameReadouts(const std::string& actual, const std::string& expected)
{
    const auto got = Cells(actual);
    const auto want = Cells(expected);
    ASSERT_EQ(got.size(), want.size()) << actual;
    for (size_t line = 0; line < want.size(); ++line) {
        ASSERT_EQ(got[line].size(), want[line].size()) << actual;
        for (size_t cell = 0; cell < want[line].size(); ++cell) {
            double a = 0, b = 0, unitA = 0, unitB = 0;
            if (ParseCell(want[line][cell], b, unitB) && ParseCell(got[line][cell], a, unitA)) {
                EXPECT_DOUBLE_EQ(unitA, unitB) << got[line][cell] << " for " << want[line][cell];
                EXPECT_NEAR(a, b, 1.5 * unitB) << got[line][cell] << " for " << want[line][cell];
            } else {
                EXPECT_EQ(got[line][cell], want[line][cell]);
            }
        }
    }
}

class PlotCommandsTest : public CFrameFixture {
protected:
    PlotCommandsTest() : CFrameFixture("ondrix_plot_commands_") {}
    void TearDown() override
    {
        CFrameFixture::TearDown();
        ResetShortcutsToDefault();
    }
    // The transient of the circuit run in its window, laid out once at 800 x 600.
    CG2DView& Run(const std::string& file)
    {
        frame_ = &Open({Fixture(file)});
        CG2DView* view = RunTransientWindow(*frame_);
        EXPECT_NE(view, nullptr) << frame_->ErrorText().toStdString();
        view->RenderImage();
        return *view;
    }
    CG2DDoc& Doc() { return frame_->AnalysisWindow()->View().Document(); }
    CPlot& Plot(int index) { return Doc().waveforms.plots[static_cast<size_t>(index)]; }
    bool Enabled(int id)
    {
        frame_->UpdateCommandStates();
        return frame_->CommandAction(id)->isEnabled();
    }
    bool Checked(int id)
    {
        frame_->UpdateCommandStates();
        return frame_->CommandAction(id)->isChecked();
    }
    void Trigger(int id)
    {
        ASSERT_TRUE(Enabled(id)) << id;
        frame_->CommandAction(id)->trigger();
    }
    // The analysis window closes, and the circuit is saved from its own window.
    void CloseAndSave()
    {
        frame_->CloseLimits();
        frame_->AnalysisWindow()->close();
        for (int i = 0; i < 50 && frame_->AnalysisWindow(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ASSERT_EQ(frame_->AnalysisWindow(), nullptr);
        frame_->MdiArea().setActiveSubWindow(frame_->TopCircuitFrame());
        ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    }
    // A click of the button in the view at the point.
    static void Click(CG2DView& view, Qt::MouseButton button, QPoint at)
    {
        QTest::mousePress(&view, button, Qt::NoModifier, at);
        QTest::mouseRelease(&view, button, Qt::NoModifier, at);
    }
    // The right click on the plot's curve label: its curve menu, shown (null when none opened).
    QMenu* CurveMenuOf(CG2DView& view, int plot)
    {
        const CPlotPaneLayout& layout = Plot(plot).paneLayout[0];
        Click(view, Qt::RightButton, QPoint(layout.label.x + 3, layout.label.y + 4));
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    static QAction* Item(QMenu& menu, const QString& text)
    {
        for (QAction* action : menu.actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    // The black pixels of a row of the picture inside the area.
    static int BlackInRow(const QImage& image, const WinRect& area, int row)
    {
        int count = 0;
        for (int x = area.left + 1; x < area.right; ++x)
            count += image.pixelColor(x, row) == QColor(Qt::black);
        return count;
    }
    // The number of pixels of the colour in the column range of the view's picture inside the plot.
    static int PixelsOf(const QImage& image, const CPlot& plot, QColor color)
    {
        const WinRect& area = plot.plotArea[0];
        int count = 0;
        for (int y = area.top + 1; y < area.bottom; ++y)
            for (int x = area.left + 1; x < area.right; ++x)
                count += image.pixelColor(x, y) == color;
        return count;
    }

    CMainFrameWindow* frame_ = nullptr;
    CBoxAnswerer answerer_{kIdOk, true};
};

// The read-out text as the cursors stand at about 1 ms and 3 ms (placed by clicks): the heading, the
// two curves' lines (V(IN) stays 1 after its step; V(OUT) = 1 - exp(-t/1 ms), by hand at the
// cursors' X), the X line and an empty line, compared whole with the digits the cursor format prints.
TEST_F(PlotCommandsTest, CopyCursorValuesPutsTheReadoutsOnTheClipboard)
{
    CG2DView& view = Run("rc_two_curves.cir");
    ASSERT_EQ(Doc().waveforms.plots.size(), 2u);
    ASSERT_EQ(Plot(0).yExpression, "V(IN)");
    ASSERT_EQ(Plot(1).yExpression, "V(OUT)");
    EXPECT_TRUE(Enabled(kCmdCopyCursorValues));
    QTest::keyClick(&view, Qt::Key_F8);
    ASSERT_EQ(view.Mode(), kAnalysisModeCursor);
    const CPlot& out = Plot(1);
    const auto at = [&](double t) {
        return QPoint(out.ValueToPixel(0, kPlotX, t), out.ValueToPixel(0, kPlotY, 1.0 - std::exp(-t / 1e-3)));
    };
    Click(view, Qt::LeftButton, at(1e-3));
    Click(view, Qt::RightButton, at(3e-3));
    const double left = out.cursors.leftX;
    const double right = out.cursors.rightX;
    EXPECT_NEAR(left, 1e-3, 2e-5);
    EXPECT_NEAR(right, 3e-3, 2e-5);

    QGuiApplication::clipboard()->clear();
    Trigger(kCmdCopyCursorValues);
    const std::string text = QGuiApplication::clipboard()->text().toStdString();

    const double vLeft = 1.0 - std::exp(-left / 1e-3);
    const double vRight = 1.0 - std::exp(-right / 1e-3);
    char expected[1024];
    std::snprintf(expected, sizeof expected,
                  "\tLeft\tRight\tDelta\tSlope\r\n"
                  "V(IN)\t1.000\t1.000\t0.000\t0.000\r\n"
                  "V(OUT)\t%.3f\t%.3f\t%.3f\t%.3f\r\n"
                  "T\t%.3fm\t%.3fm\t%.3fm\t1.000\r\n"
                  "\r\n",
                  vLeft, vRight, vRight - vLeft, (vRight - vLeft) / (right - left), left * 1e3, right * 1e3,
                  (right - left) * 1e3);
    ExpectSameReadouts(text, expected);

    // The command's shortcut row (no key of its own) takes a key, which copies the same text.
    const int row = FindCommandRow(kCmdCopyCursorValues);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(AssignKey(static_cast<size_t>(row), 0x600 | 'K'));
    frame_->ApplyShortcutKeys();
    QApplication::setActiveWindow(frame_);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
}

// Two graphs on one page: each gets its heading, a line per curve in plot order, its X line and an
// empty line.
TEST_F(PlotCommandsTest, CopyCursorValuesWritesEachGraphWithItsHeadingAndXLine)
{
    const std::string path = Fixture("schem_rc_groups.cir");
    frame_ = &Open({path});
    CG2DView* shown = RunTransientWindow(*frame_);
    ASSERT_NE(shown, nullptr) << frame_->ErrorText().toStdString();
    shown->RenderImage();
    QGuiApplication::clipboard()->clear();
    Trigger(kCmdCopyCursorValues);
    const auto lines = Cells(QGuiApplication::clipboard()->text().toStdString());
    const std::vector<std::string> heading = {"", "Left", "Right", "Delta", "Slope"};
    const std::vector<std::string> firsts = {"", "V(OUT)", "2*V(IN)", "T", "", "", "V(OUT)", "T", ""};
    ASSERT_EQ(lines.size(), firsts.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == 0 || i == 5) {
            EXPECT_EQ(lines[i], heading) << i;
            continue;
        }
        EXPECT_EQ(lines[i][0], firsts[i]) << i;
        // A curve's and an X line's four values; the empty line after each graph.
        EXPECT_EQ(lines[i].size(), firsts[i].empty() ? 1u : 5u) << i;
    }
    // The cursors stand at the ends of the run: V(OUT) from 0 to 1 - exp(-5).
    double value = 0, unit = 0;
    ASSERT_TRUE(ParseCell(lines[1][2], value, unit));
    EXPECT_NEAR(value, 1.0 - std::exp(-5.0), 1.5 * unit);
}

// rc_two_curves.cir's two curves as logic lanes of one graph (each stored value above 0.5 the state
// code of "1", else that of "0"): in Cursor mode the heading has two rows, "Left", "Right", "Delta", "Slope" over the
// X line's cells at the top of the read-out area, and on the next line "Left", "Right" in the left
// margin, right-aligned in the lanes' state columns as the lanes' own cells are; the clipboard text
// holds both rows. The picture matches its golden.
TEST_F(PlotCommandsTest, AGraphOfLogicLanesHasTwoHeadingRows)
{
    CG2DView& view = Run("rc_two_curves.cir");
    ASSERT_EQ(Doc().waveforms.plots.size(), 2u);
    for (int p = 0; p < 2; ++p) {
        CPlot& plot = Plot(p);
        plot.digital = true;
        ASSERT_FALSE(plot.branchFirst.empty());
        for (int i = plot.branchFirst[0]; i <= plot.branchLast[0]; ++i) {
            const double value = *Doc().waveforms.GetValue(nullptr, plot.column[kPlotY], i);
            const double state = value > 0.5 ? kState1 : kState0;
            Doc().waveforms.SetValue(nullptr, plot.column[kPlotY], i, &state);
        }
    }
    Doc().Notify(CDocChange::Run(CDocChangeKind::kSettings));
    QTest::keyClick(&view, Qt::Key_F8);
    ASSERT_EQ(view.Mode(), kAnalysisModeCursor);
    // The left cursor at 0.2 ms (V(OUT) still "0"), the right one at 3 ms ("1").
    ASSERT_TRUE(MoveCursorToX(Doc(), 1, 0.2e-3, kLeftCursor, 0, 0));
    ASSERT_TRUE(MoveCursorToX(Doc(), 1, 3e-3, kRightCursor, 0, 0));
    const QImage image = view.RenderImage();

    const CPlot& first = Plot(0);
    const WinRect& area = first.plotArea[0];
    const int lineHeight = (first.paneLayout[0].xTitle.y - area.bottom - 1) / 2;
    ASSERT_GT(lineHeight, 4);
    // The dark pixels' columns of a band of the picture.
    const auto darkColumns = [&](int left, int right, int top) {
        std::vector<int> columns;
        for (int x = std::max(0, left); x < std::min(right, image.width()); ++x)
            for (int y = top; y < top + lineHeight; ++y)
                if (qGray(image.pixel(x, y)) < 128) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    };
    const int headerTop = area.bottom + 1 + lineHeight;
    const std::vector<int> row1 = darkColumns(area.left + 1, area.right, headerTop);
    const std::vector<int> row2 = darkColumns(0, area.left - 1, headerTop + lineHeight);
    const std::vector<int> laneLine = darkColumns(first.paneLayout[0].label.x, area.left - 1, first.paneLayout[0].label.y);
    ASSERT_FALSE(row1.empty());
    ASSERT_FALSE(row2.empty());
    ASSERT_FALSE(laneLine.empty());
    // Row 1 over the X cells (right of the plot's first fifth), row 2 in the margin, ending where
    // the lanes' state cells end.
    EXPECT_GT(row1.front(), area.left + (area.right - area.left) / 5);
    EXPECT_LT(row2.back(), area.left);
    EXPECT_NEAR(row2.back(), laneLine.back(), 2);
    // Nothing of row 2 is on row 1's line in the margin.
    EXPECT_TRUE(darkColumns(0, area.left - 1, headerTop).empty());
    // The lanes' names and state cells beside the lanes, the heading and the X line below them.
    // The golden holds the picture without the curves (the store holds state codes made by hand).
    // The lane's line: its name, a gap, then its cells, which end where the column ends.
    int gaps = 0;
    for (size_t n = 1; n < laneLine.size(); ++n)
        gaps += laneLine[n] - laneLine[n - 1] > 3;
    EXPECT_GE(gaps, 1);
    EXPECT_LE(laneLine.back(), first.valueLabelWidth);
    QImage readouts = image.copy();
    QPainter blank(&readouts);
    blank.fillRect(QRect(area.left + 1, area.top + 1, area.right - area.left - 1, area.bottom - area.top - 1), Qt::white);
    blank.end();
    golden::ExpectMatchesGolden(readouts, "logic_lane_readouts.png", "logic_lane_readouts", {8, 0, 0.0005});

    QGuiApplication::clipboard()->clear();
    Trigger(kCmdCopyCursorValues);
    const auto lines = Cells(QGuiApplication::clipboard()->text().toStdString());
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], (std::vector<std::string>{"", "Left", "Right", "Delta", "Slope"}));
    EXPECT_EQ(lines[1], (std::vector<std::string>{"", "Left", "Right"}));
    EXPECT_EQ(lines[2], (std::vector<std::string>{"V(IN)", "1", "1"}));
    EXPECT_EQ(lines[3], (std::vector<std::string>{"V(OUT)", "0", "1"}));
    EXPECT_EQ(lines[4][0], "T");
    EXPECT_EQ(lines[4].size(), 5u);
}

// Horizontal Cursor (Scope > View): checked with the option, a horizontal line through the left
// cursor's point at V(OUT)(1 ms) = 0.632 V, which the read-out gives; the picture matches its golden.
TEST_F(PlotCommandsTest, TheHorizontalCursorMarksTheLevelOfTheCursor)
{
    CG2DView& view = Run("rc_step.cir");
    QTest::keyClick(&view, Qt::Key_F8);
    const CPlot& out = Plot(0);
    ASSERT_TRUE(MoveCursorToX(Doc(), 0, 1e-3, kLeftCursor, 0, 0));
    const QImage plain = view.RenderImage();
    EXPECT_FALSE(Checked(kCmdHorizontalCursor));
    Trigger(kCmdHorizontalCursor);
    EXPECT_TRUE(Checked(kCmdHorizontalCursor));
    EXPECT_TRUE(Doc().cursorState.horizontalCursor);
    EXPECT_EQ(view.CursorReadout(0, kLeftCursor).substr(0, 5), "0.632");
    EXPECT_NEAR(out.cursors.leftY, 1.0 - std::exp(-1.0), 1e-3);

    const QImage marked = view.RenderImage();
    // The row of the level is black across the plot (the dots of the mark), except where the
    // vertical marks cross it; it was not before.
    const int row = out.ValueToPixel(0, kPlotY, out.cursors.leftY);
    const WinRect& area = out.plotArea[0];
    int before = 0;
    int after = 0;
    for (int x = area.left + 1; x < area.right; ++x) {
        before += plain.pixelColor(x, row) == QColor(Qt::black);
        after += marked.pixelColor(x, row) == QColor(Qt::black);
    }
    EXPECT_GT(after, before + (area.right - area.left) / 4);
    golden::ExpectMatchesGolden(marked, "horizontal_cursor.png", "horizontal_cursor", {8, 0, 0.0005});

    Trigger(kCmdHorizontalCursor);
    EXPECT_FALSE(Doc().cursorState.horizontalCursor);
    EXPECT_EQ(view.RenderImage(), plain);
}

// The cursor box in front of a label says which cursor follows the curve: its letter is drawn in the
// background colour inside the filled box, and a curve that no cursor follows has a box without one.
// Tab gives both cursors to the next curve of the page (wrapping round), Shift+Tab to the one before.
TEST_F(PlotCommandsTest, TabStepsTheCursorsThroughTheCurvesAndTheBoxesSayWhichFollows)
{
    CG2DView& view = Run("rc_two_curves.cir");
    QTest::keyClick(&view, Qt::Key_F8);
    ASSERT_EQ(view.Mode(), kAnalysisModeCursor);
    const auto lettered = [&](int plot) {
        const QImage image = view.RenderImage();
        const WinRect& box = Plot(plot).paneLayout[0].cursorBox;
        int background = 0;
        for (int y = box.top + 3; y < box.bottom - 3; ++y)
            for (int x = box.left + 1; x < box.right - 1; ++x)
                background += image.pixelColor(x, y) == QColor(Qt::white);
        return background > 0;
    };
    CCursorState& state = Doc().cursorState;
    state.currentPlot = state.cursorPlot[kLeftCursor] = state.cursorPlot[kRightCursor] = 0;
    EXPECT_TRUE(lettered(0));
    EXPECT_FALSE(lettered(1));
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_EQ(state.currentPlot, 1);
    EXPECT_EQ(state.cursorPlot[kLeftCursor], 1);
    EXPECT_EQ(state.cursorPlot[kRightCursor], 1);
    EXPECT_FALSE(lettered(0));
    EXPECT_TRUE(lettered(1));
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_EQ(state.currentPlot, 0);
    QTest::keyClick(&view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(state.currentPlot, 1);
    // A hidden curve is stepped over.
    Plot(0).hidden = true;
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_EQ(state.currentPlot, 1);
    Plot(0).hidden = false;
}

// Trackers/Mouse: checked with its option; on, every move over a curve's plot shows the values at
// the mouse in the tip (X and Y in the cursor format, here "T,V" at 2 ms); off, it no longer follows.
TEST_F(PlotCommandsTest, TheMouseTrackerShowsTheValuesUnderTheMouse)
{
    CG2DView& view = Run("rc_step.cir");
    EXPECT_FALSE(Checked(kCmdTrackerMouse));
    Trigger(kCmdTrackerMouse);
    EXPECT_TRUE(Checked(kCmdTrackerMouse));
    const CPlot& out = Plot(0);
    const QPoint at(out.ValueToPixel(0, kPlotX, 2e-3), out.ValueToPixel(0, kPlotY, 0.5));
    QTest::mouseMove(&view, at);
    const std::string tip = QToolTip::text().toStdString();
    ASSERT_NE(tip.find(','), std::string::npos) << tip;
    double x = 0, xUnit = 0, y = 0, yUnit = 0;
    ASSERT_TRUE(ParseCell(tip.substr(0, tip.find(',')), x, xUnit)) << tip;
    ASSERT_TRUE(ParseCell(tip.substr(tip.find(',') + 1), y, yUnit)) << tip;
    // One pixel of either axis off at most.
    EXPECT_NEAR(x, 2e-3, 5e-3 / (out.plotArea[0].right - out.plotArea[0].left) + xUnit);
    EXPECT_NEAR(y, 0.5, 1.0 / (out.plotArea[0].bottom - out.plotArea[0].top) + yUnit);
    Trigger(kCmdTrackerMouse);
    EXPECT_FALSE(Checked(kCmdTrackerMouse));
    // The tip no longer follows: a move elsewhere leaves it as it was (or gone).
    QTest::mouseMove(&view, at + QPoint(40, 0));
    const std::string after = QToolTip::text().toStdString();
    EXPECT_TRUE(after.empty() || after == tip) << after;
}

// Align Cursors over two graphs: only in Cursor mode; turned on, the first graph's cursors go to the
// points where the current curve's stand, and a cursor move on one graph moves the other's to the
// same X.
TEST_F(PlotCommandsTest, AlignCursorsGivesTheGraphsOneCursorPosition)
{
    frame_ = &Open({Fixture("schem_rc_groups.cir")});
    CG2DView* shown = RunTransientWindow(*frame_);
    ASSERT_NE(shown, nullptr) << frame_->ErrorText().toStdString();
    CG2DView& view = *shown;
    view.RenderImage();
    EXPECT_FALSE(Enabled(kCmdAlignCursors));
    QTest::keyClick(&view, Qt::Key_F8);
    ASSERT_EQ(view.Mode(), kAnalysisModeCursor);
    int second = -1;
    for (size_t i = 0; i < Doc().waveforms.plots.size(); ++i)
        if (Plot(static_cast<int>(i)).plotGroup != Plot(0).plotGroup && second < 0)
            second = static_cast<int>(i);
    ASSERT_GT(second, 0);
    Doc().cursorState.currentPlot = Doc().cursorState.cursorPlot[0] = Doc().cursorState.cursorPlot[1] = second;
    ASSERT_TRUE(MoveCursorToX(Doc(), second, 2e-3, kLeftCursor, 0, 0));
    ASSERT_TRUE(MoveCursorToX(Doc(), 0, 4e-3, kLeftCursor, 0, 0));
    EXPECT_FALSE(Checked(kCmdAlignCursors));
    Trigger(kCmdAlignCursors);
    EXPECT_TRUE(Checked(kCmdAlignCursors));
    EXPECT_NEAR(Plot(0).cursors.leftX, Plot(second).cursors.leftX, 1e-12);
    EXPECT_NEAR(Plot(0).cursors.leftX, 2e-3, 1e-4);
    // A move on the second graph carries the first's along.
    ASSERT_TRUE(MoveCursorToX(Doc(), second, 3e-3, kLeftCursor, 0, 0));
    EXPECT_NEAR(Plot(0).cursors.leftX, Plot(second).cursors.leftX, 1e-12);
    Trigger(kCmdAlignCursors);
    EXPECT_FALSE(Doc().cursorState.alignCursors);
    ASSERT_TRUE(MoveCursorToX(Doc(), second, 1e-3, kLeftCursor, 0, 0));
    EXPECT_GT(std::fabs(Plot(0).cursors.leftX - Plot(second).cursors.leftX), 1e-4);
}

// Hide Waveform from V(IN)'s curve menu: V(OUT) alone is drawn (no pixel of V(IN)'s colour left),
// the row reads "Hide" in the saved file, and the reopened circuit's next run keeps it hidden.
TEST_F(PlotCommandsTest, HideWaveformHidesTheCurveAndTheSavedRowStaysHidden)
{
    const std::string path = Fixture("schem_rc_groups.cir");
    frame_ = &Open({path});
    CG2DView* shown = RunTransientWindow(*frame_);
    ASSERT_NE(shown, nullptr) << frame_->ErrorText().toStdString();
    CG2DView& view = *shown;
    view.RenderImage();
    ASSERT_EQ(Doc().waveforms.plots.size(), 3u);
    ASSERT_EQ(Plot(1).yExpression, "2*V(IN)");
    // The row of 2*V(IN) = 2 (the curve after its step) is black across its graph.
    const int row = Plot(1).ValueToPixel(0, kPlotY, 2.0);
    const WinRect area = Plot(0).plotArea[0];
    const QImage before = view.RenderImage();
    EXPECT_GT(BlackInRow(before, area, row), (area.right - area.left) * 3 / 4);
    const int outBefore = BlackInRow(before, area, Plot(0).ValueToPixel(0, kPlotY, 0.5));

    QMenu* menu = CurveMenuOf(view, 1);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Doc().cursorState.currentPlot, 1);
    QAction* hide = Item(*menu, "Hide Waveform");
    ASSERT_NE(hide, nullptr);
    ASSERT_NE(Item(*menu, "Curve Line"), nullptr);
    ASSERT_NE(Item(*menu, "Curve Text"), nullptr);
    hide->trigger();
    menu->close();
    EXPECT_TRUE(Plot(1).hidden);
    EXPECT_EQ(Doc().plotRows[1].rowState, kRowStateSaveOnly);
    EXPECT_NE(view.CurrentPlot(), 1);
    // The graph shows V(OUT) alone, on its own Y scale: nothing black is left along that row but
    // where V(OUT) crosses it.
    const QImage after = view.RenderImage();
    EXPECT_LT(BlackInRow(after, area, row), 8);
    EXPECT_GT(BlackInRow(after, area, Plot(0).ValueToPixel(0, kPlotY, 0.5)), 0);
    EXPECT_GT(outBefore, 0);

    // Saved from the circuit's window: the second WaveForm section reads "Enable=Hide".
    CloseAndSave();
    const std::string saved = ReadText(path);
    const size_t second = saved.find("YExp=2*V(IN)");
    ASSERT_NE(second, std::string::npos);
    const size_t end = saved.find("\r\n\r\n", second);
    EXPECT_NE(saved.substr(second, end - second).find("Enable=Hide"), std::string::npos) << saved.substr(second, end - second);
    EXPECT_EQ(saved.find("Enable=Hide"), saved.rfind("Enable=Hide"));

    // Opened again and run: the curve stays hidden, its values are still there.
    app_.ExitInstance();
    frame_ = &Open({path});
    CG2DView* again = RunTransientWindow(*frame_);
    ASSERT_NE(again, nullptr) << frame_->ErrorText().toStdString();
    EXPECT_TRUE(Plot(1).hidden);
    EXPECT_FALSE(Plot(0).hidden);
    EXPECT_GE(Plot(1).lastPoint, 0);
    // Graph 1 shows the same black curve as after the hide (the grid's grey aside).
    EXPECT_EQ(PixelsOf(again->RenderImage(), Plot(0), QColor(Qt::black)), PixelsOf(after, Plot(0), QColor(Qt::black)));
}

// Same Y Scales for Each Plot Group: off, Auto Scale gives V(OUT) and 2*V(IN) of graph 1 their own Y
// ranges (0 .. 1 and 0 .. 2 rounded to 5 divisions with one above the data: 0 .. 1.25, 0 .. 2.5);
// on (checked), both get 0 .. 2.5, and the file keeps "Same Y Scales=Yes".
TEST_F(PlotCommandsTest, SameYScalesGivesTheCurvesOfAGraphOneRange)
{
    const std::string path = Fixture("schem_rc_groups.cir");
    frame_ = &Open({path});
    CG2DView* shown = RunTransientWindow(*frame_);
    ASSERT_NE(shown, nullptr) << frame_->ErrorText().toStdString();
    CG2DView& view = *shown;
    view.RenderImage();
    EXPECT_TRUE(Enabled(kCmdSameYScales));
    EXPECT_FALSE(Checked(kCmdSameYScales));
    Doc().cursorState.currentPlot = 0;
    QTest::keyClick(&view, Qt::Key_F6);
    EXPECT_DOUBLE_EQ(Plot(0).minimum[kPlotY], 0.0);
    EXPECT_DOUBLE_EQ(Plot(0).maximum[kPlotY], 1.25);
    EXPECT_DOUBLE_EQ(Plot(1).minimum[kPlotY], 0.0);
    EXPECT_DOUBLE_EQ(Plot(1).maximum[kPlotY], 2.5);

    Trigger(kCmdSameYScales);
    EXPECT_TRUE(Checked(kCmdSameYScales));
    QTest::keyClick(&view, Qt::Key_F6);
    for (int plot : {0, 1}) {
        EXPECT_DOUBLE_EQ(Plot(plot).minimum[kPlotY], 0.0) << plot;
        EXPECT_DOUBLE_EQ(Plot(plot).maximum[kPlotY], 2.5) << plot;
    }
    // The second graph keeps its own.
    EXPECT_DOUBLE_EQ(Plot(2).maximum[kPlotY], 1.0);

    CloseAndSave();
    EXPECT_NE(ReadText(path).find("Same Y Scales=Yes"), std::string::npos);
}

// Keep X Scales the Same: on (checked), a Zoom-In of graph 1 gives graph 2, whose X is the time too,
// the same X limits; off, a zoom of graph 1 leaves graph 2 as it was. The file keeps the option.
TEST_F(PlotCommandsTest, KeepXScalesMakesAZoomReachTheOtherGraph)
{
    const std::string path = Fixture("schem_rc_groups.cir");
    frame_ = &Open({path});
    CG2DView* shown = RunTransientWindow(*frame_);
    ASSERT_NE(shown, nullptr) << frame_->ErrorText().toStdString();
    CG2DView& view = *shown;
    view.RenderImage();
    Doc().cursorState.currentPlot = 0;
    ASSERT_DOUBLE_EQ(Plot(2).maximum[kPlotX], 5e-3);
    Trigger(kCmdZoomIn);
    EXPECT_NEAR(Plot(0).minimum[kPlotX], 1.25e-3, 1e-12);
    EXPECT_NEAR(Plot(0).maximum[kPlotX], 3.75e-3, 1e-12);
    EXPECT_DOUBLE_EQ(Plot(2).maximum[kPlotX], 5e-3);

    EXPECT_FALSE(Checked(kCmdKeepXScalesSame));
    Trigger(kCmdKeepXScalesSame);
    EXPECT_TRUE(Checked(kCmdKeepXScalesSame));
    // Switched on, graph 2 takes the current graph's X scale at once.
    EXPECT_NEAR(Plot(2).minimum[kPlotX], 1.25e-3, 1e-12);
    EXPECT_NEAR(Plot(2).maximum[kPlotX], 3.75e-3, 1e-12);
    Trigger(kCmdZoomIn);
    EXPECT_NEAR(Plot(0).minimum[kPlotX], 1.875e-3, 1e-12);
    EXPECT_NEAR(Plot(0).maximum[kPlotX], 3.125e-3, 1e-12);
    EXPECT_NEAR(Plot(2).minimum[kPlotX], 1.875e-3, 1e-12);
    EXPECT_NEAR(Plot(2).maximum[kPlotX], 3.125e-3, 1e-12);
    // The Y scale of graph 2 stays.
    EXPECT_DOUBLE_EQ(Plot(2).maximum[kPlotY], 1.0);

    CloseAndSave();
    EXPECT_NE(ReadText(path).find("Keep X Scales The Same=True"), std::string::npos);
}

// A swatch of the curve menu's "Curve Line" submenu gives the curve and its row the palette colour;
// the saved schematic keeps it ("Line Color") and gives it back when opened again.
TEST_F(PlotCommandsTest, TheCurveLineSwatchRecoloursTheCurveAndTheFileKeepsIt)
{
    const std::string path = Fixture("schem_rc_groups.cir");
    frame_ = &Open({path});
    CG2DView* shown = RunTransientWindow(*frame_);
    ASSERT_NE(shown, nullptr) << frame_->ErrorText().toStdString();
    CG2DView& view = *shown;
    view.RenderImage();
    QMenu* menu = CurveMenuOf(view, 2);
    ASSERT_NE(menu, nullptr);
    QMenu* line = Item(*menu, "Curve Line")->menu();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->actions().size(), kCurveColorCount);
    QAction* swatch = line->findChild<QAction*>("swatch19804");
    ASSERT_NE(swatch, nullptr);
    line->triggered(swatch);
    menu->close();
    const uint32_t color = PaletteColor(4);
    EXPECT_EQ(static_cast<uint32_t>(Plot(2).style.lineColor), color);
    EXPECT_EQ(static_cast<uint32_t>(Doc().plotRows[2].style.lineColor), color);
    EXPECT_GT(PixelsOf(view.RenderImage(), Plot(2), ToQColor(color)), 50);
    // The other curves keep theirs.
    EXPECT_EQ(Plot(0).style.lineColor, 0);

    CloseAndSave();
    char html[16];
    FormatHtmlColor(html, sizeof html, color);
    const std::string saved = ReadText(path);
    EXPECT_NE(saved.find(std::string("Line Color=") + html), std::string::npos);
    EXPECT_EQ(saved.find("Text Color="), std::string::npos);
    app_.ExitInstance();
    frame_ = &Open({path});
    ASSERT_NE(RunTransientWindow(*frame_), nullptr);
    EXPECT_EQ(static_cast<uint32_t>(Plot(2).style.lineColor), color);
}

// Before a run there is no plot data: Copy Cursor Values and Horizontal Cursor are disabled, and a
// right click on the empty window opens no menu; the scale options stay available.
TEST_F(PlotCommandsTest, WithoutPlotDataTheCommandsAreDisabled)
{
    frame_ = &Open({Fixture("rc_step.cir")});
    frame_->CommandAction(kCmdTransient)->trigger();
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    CG2DView& view = frame_->AnalysisWindow()->View();
    EXPECT_FALSE(Enabled(kCmdCopyCursorValues));
    EXPECT_FALSE(Enabled(kCmdHorizontalCursor));
    EXPECT_TRUE(Enabled(kCmdSameYScales));
    EXPECT_TRUE(Enabled(kCmdKeepXScalesSame));
    EXPECT_FALSE(RunPlotViewCommand(view, kCmdHideWaveform));
    Click(view, Qt::RightButton, QPoint(20, view.height() - 10));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(CursorValuesText(view.Document()).empty());
}

} // namespace plot_commands_test
