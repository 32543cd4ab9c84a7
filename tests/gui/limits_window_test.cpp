// The Analysis Limits window on Qt's offscreen platform, driven by key and mouse events: Analysis >
// Transient opens it with the circuit's .TRAN and .PRINT values over the analysis window, its edits
// go into the analysis document as each field or cell is left, Run runs the analysis in the open
// window, bad rows are refused with their message before the run starts, and closing keeps the edits.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "limits_fixture.h"
#include "gui/analysis_view.h"
#include "gui/draw_context.h"
#include "gui/command_table.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/ondrix_app.h"
#include "gui/text_view.h"
#include "platform/draw_styles.h"
#include "plots/analysis_limits.h"
#include "plots/animation_pause.h"
#include "plots/g2d_doc.h"
#include "plots/plot_rows.h"
#include "results/curve_lookup.h"
#include "support/status_codes.h"
#include "support/workspace_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace limits_window_test {

using namespace limits_fixture;

// Analysis > Transient opens the window over the analysis window with the circuit's .TRAN and
// .PRINT values, and nothing runs before Run.
TEST_F(LimitsWindowTest, TheWindowOpensWithTheCircuitsValuesAndRunsOnRun)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    EXPECT_TRUE(limits.isVisible());
    EXPECT_EQ(limits.windowTitle().toStdString(), "Transient Analysis Limits");
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    EXPECT_EQ(&limits.Document(), &frame_->AnalysisWindow()->View().Document());
    const std::vector<std::string> fields = {"5M", "0", "101", "27", "1"};
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(limits.RangeField(static_cast<int>(i))->text().toStdString(), fields[i]) << i;
    EXPECT_EQ(limits.RangeField(static_cast<int>(fields.size())), nullptr);
    ASSERT_EQ(limits.Grid().rowCount(), 1);
    const std::vector<std::string> cells = {"", "1", "T", "V(OUT)", "Auto", "Auto"};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(limits.Cell(0, column)->text().toStdString(), cells[static_cast<size_t>(column)]) << column;
    EXPECT_TRUE(limits.Document().PlotArray()->empty()) << "nothing runs before Run";
    EXPECT_FALSE(frame_->RunInProgress());

    // The buttons of the dialogs that come later are there, greyed; Retrace Runs waits for Retrace.
    for (int id : {kLimitsRun, kLimitsAdd})
        EXPECT_TRUE(limits.Button(id)->isEnabled()) << id;
    EXPECT_FALSE(limits.Button(kLimitsDelete)->isEnabled()) << "the only row stays";
    EXPECT_TRUE(limits.Button(kLimitsPss)->isEnabled());
    EXPECT_TRUE(limits.Button(kLimitsProperties)->isEnabled()) << "the analysis window's property sheet";
    EXPECT_TRUE(limits.Button(kLimitsHelp)->isEnabled()) << "the help window";
    ASSERT_NE(limits.Button(kLimitsStepping), nullptr);
    EXPECT_TRUE(limits.Button(kLimitsStepping)->isEnabled()) << "the Stepping dialog";
    ASSERT_NE(limits.Button(kLimitsExpand), nullptr);
    EXPECT_FALSE(limits.Button(kLimitsExpand)->isEnabled());
    EXPECT_FALSE(limits.RangeField(4)->isEnabled());
    EXPECT_FALSE(limits.Button(kLimitsStepping)->font().bold()) << "nothing is stepped";
    for (int id : {kLimitsOperatingPoint, kLimitsOperatingPointOnly, kLimitsFixedTimeStep, kLimitsAutoScaleRanges,
                   kLimitsAccumulatePlots, kLimitsPeriodicSteadyState, kLimitsIgnoreExpressionErrors})
        EXPECT_NE(limits.Option(id), nullptr) << id;
    EXPECT_EQ(ListItems(limits.List(kLimitsTemperatureMethod)), (std::vector<std::string>{"Linear", "List", "Log"}));
    EXPECT_EQ(ListItems(limits.List(kLimitsRunOptions)),
              (std::vector<std::string>{"Normal", "Save All", "Save V and I", "Retrieve"}));
    EXPECT_EQ(ListItems(limits.List(kLimitsStateVariables)),
              (std::vector<std::string>{"Zero", "Read", "Leave", "Retrace"}));

    // Choosing Retrace stores it and enables Retrace Runs; a second open brings this window forward.
    limits.List(kLimitsStateVariables)->setCurrentIndex(3);
    Q_EMIT limits.List(kLimitsStateVariables)->activated(3);
    EXPECT_EQ(limits.Document().stateVariablesMode, 3);
    EXPECT_TRUE(limits.RangeField(4)->isEnabled());
    EXPECT_TRUE(frame_->CommandAction(kCmdLimits)->isEnabled());
    EXPECT_EQ(frame_->CommandAction(kCmdLimits)->shortcut(), QKeySequence(Qt::Key_F9));
    frame_->CommandAction(kCmdLimits)->trigger();
    EXPECT_EQ(frame_->LimitsWindow(), &limits);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// A new Y expression typed into its cell and Run (the cell still being edited) plots the new curve:
// V(OUT)*2 = 2*(1 - exp(-t/1ms)). A new time range, typed and left with Tab, and the run key F2 run
// again over it.
TEST_F(LimitsWindowTest, ANewYExpressionRunsAsTheNewCurve)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    TypeInCell(limits, 0, kGridYExpression, "V(OUT)*2", Qt::Key(0));
    ClickRun(limits);
    EXPECT_EQ(frame_->StatusText().toStdString(), "The Transient analysis of rc_step.cir is complete.");
    EXPECT_EQ(doc.plotRows[0].yExpression, "V(OUT)*2");
    ASSERT_EQ(doc.PlotArray()->size(), 1u);
    EXPECT_EQ(doc.PlotArray()->front().yExpression, "V(OUT)*2");
    std::vector<std::pair<double, double>> points = CurvePoints(doc, doc.PlotArray()->front());
    ASSERT_GT(points.size(), 50u);
    for (const auto& [t, v] : points)
        EXPECT_NEAR(v, 2.0 * (1.0 - std::exp(-t / 1e-3)), 2e-3) << "t=" << t;
    EXPECT_NEAR(points.back().first, 5e-3, 1e-15);

    TypeInField(limits, 0, "2m");
    EXPECT_EQ(doc.limits.Text(0), "2m");
    QTest::keyClick(&limits, Qt::Key_F2);
    EXPECT_EQ(frame_->StatusText().toStdString(), "The Transient analysis of rc_step.cir is complete.");
    ASSERT_EQ(doc.PlotArray()->size(), 1u);
    points = CurvePoints(doc, doc.PlotArray()->front());
    ASSERT_GT(points.size(), 20u);
    EXPECT_NEAR(points.back().first, 2e-3, 1e-15);
    EXPECT_NEAR(points.back().second, 2.0 * (1.0 - std::exp(-2.0)), 2e-3);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// A row the run would refuse is refused before the run starts, with its message, at its cell: the
// curve of the last run stays, and the run goes once the cell is mended.
TEST_F(LimitsWindowTest, ABadRowIsRefusedAtItsCellBeforeTheRun)
{
    struct Case {
        const char* name;
        int column;
        const char* text;
        bool logY;
        const char* message;
    };
    const Case cases[] = {
        {"a node that does not exist", kGridYExpression, "V(NOSUCH)", false, "Can't find label 'NOSUCH' in V(...)"},
        {"an X expression of a node that does not exist", kGridXExpression, "V(NOSUCH)", false,
         "Can't find label 'NOSUCH' in V(...)"},
        {"an X range of zero width", kGridXRange, "5m,5m", false, "Illegal range."},
        {"a Y range of zero width", kGridYRange, "1,1", false, "Illegal range."},
        {"a log Y axis over negative values", kGridYRange, "1,-1", true, "Illegal range."},
        {"a log Y axis from 0", kGridYRange, "2,0", true, "Illegal range."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBoxAnswerer answerer(kIdOk, true);
        CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
        CG2DDoc& doc = limits.Document();
        ClickRun(limits);
        ASSERT_EQ(doc.PlotArray()->size(), 1u);
        const size_t points = CurvePoints(doc, doc.PlotArray()->front()).size();
        const std::string before = GetCellText(doc, 0, c.column);

        if (c.logY) {
            ClickStatus(limits, 0, 2);
            ASSERT_EQ(limits.StatusCell(0, 2)->text().toStdString(), "Log");
        }
        TypeInCell(limits, 0, c.column, c.text);
        ClickRun(limits);
        ASSERT_EQ(answerer.Texts().size(), 1u) << answerer.AllTexts();
        EXPECT_EQ(answerer.Texts()[0], c.message);
        EXPECT_EQ(frame_->StatusText().toStdString(), "The Transient analysis of rc_step.cir is complete.")
            << "the run did not start";
        ASSERT_EQ(doc.PlotArray()->size(), 1u);
        EXPECT_EQ(CurvePoints(doc, doc.PlotArray()->front()).size(), points);
        EXPECT_EQ(limits.Grid().currentRow(), 0);
        EXPECT_EQ(limits.Grid().currentColumn(), limits.FirstCellColumn() + c.column);
        EXPECT_EQ(limits.Cell(0, c.column)->background().color(), QColor(255, 170, 170));

        // With Auto Scale Ranges the ranges follow the data; a mended cell runs.
        if (c.column == kGridXRange || c.column == kGridYRange) {
            limits.Option(kLimitsAutoScaleRanges)->setChecked(true);
            ClickRun(limits);
            EXPECT_EQ(answerer.Texts().size(), 1u) << answerer.AllTexts();
            limits.Option(kLimitsAutoScaleRanges)->setChecked(false);
        }
        // The mend: the text before (the first run wrote its scale into the row's "Auto" range,
        // which from 0 is no range of a logarithmic axis: that one follows the data again).
        TypeInCell(limits, 0, c.column, c.logY ? QString("Auto") : QString::fromStdString(before));
        ClickRun(limits);
        EXPECT_EQ(answerer.Texts().size(), 1u) << answerer.AllTexts();
        EXPECT_EQ(limits.Cell(0, c.column)->background().style(), Qt::NoBrush);
        app_.ExitInstance();
    }
}

// An "Auto" Y range over a nearly flat curve: the first run writes the shown scale into the row,
// with the digits that keep its ends apart, and the next run takes it (its six-digit text read as
// a range of no width: "Illegal range."). define_rc.cir's diode current V(DB) stays within
// 1e-13 of 1.187e-7 A over the run.
TEST_F(LimitsWindowTest, AnAutomaticRangeOverANearlyFlatCurveRunsAgain)
{
    std::ifstream in(Fixture("define_rc.cir"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find("YRng=2u,0");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 9, "YRng=Auto");
    const std::string circuit = Write("flat_auto.cir", text);

    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(circuit);
    CG2DDoc& doc = limits.Document();
    ClickRun(limits);
    ASSERT_EQ(doc.PlotArray()->size(), 2u);
    const std::string range = GetCellText(doc, 1, kGridYRange);
    const size_t comma = range.find(',');
    ASSERT_NE(comma, std::string::npos) << range;
    EXPECT_LT(std::strtod(range.c_str() + comma + 1, nullptr), std::strtod(range.c_str(), nullptr)) << range;

    ClickRun(limits);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    EXPECT_EQ(frame_->ErrorText().toStdString().find("Illegal range."), std::string::npos);
    EXPECT_EQ(frame_->StatusText().toStdString(), "The Transient analysis of flat_auto.cir is complete.");
    ASSERT_EQ(doc.PlotArray()->size(), 2u);
    EXPECT_EQ(CurvePoints(doc, (*doc.PlotArray())[1]).size(), CurvePoints(doc, (*doc.PlotArray())[0]).size());
}

// The status cells: the plot status goes round, a scale flips for every row of the same plot (and
// not for a row of another plot), numeric output flips.
TEST_F(LimitsWindowTest, StatusCellsSwitchTheRowsOfOnePlot)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    QTest::mouseClick(limits.Button(kLimitsAdd), Qt::LeftButton);
    QTest::mouseClick(limits.Button(kLimitsAdd), Qt::LeftButton);
    ASSERT_EQ(UserRowCount(doc), 3);
    TypeInCell(limits, 2, kGridPlotGroup, "2");
    ASSERT_EQ(limits.StatusCellCount(), 5);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(limits.StatusCell(row, 2)->text().toStdString(), "Lin") << row;

    ClickStatus(limits, 0, 2);
    EXPECT_EQ(limits.StatusCell(0, 2)->text().toStdString(), "Log");
    EXPECT_EQ(limits.StatusCell(1, 2)->text().toStdString(), "Log");
    EXPECT_EQ(limits.StatusCell(2, 2)->text().toStdString(), "Lin") << "another plot";
    EXPECT_FALSE(doc.plotRows[1].flags & kRowDisplayB);
    EXPECT_TRUE(doc.plotRows[2].flags & kRowDisplayB);
    ClickStatus(limits, 1, 1);
    EXPECT_FALSE(doc.plotRows[0].flags & kRowDisplayA);
    EXPECT_EQ(limits.StatusCell(0, 1)->text().toStdString(), "Log");

    const QColor states[] = {QColor(230, 200, 0), QColor(210, 0, 0), QColor(0, 170, 0)};
    for (int i = 0; i < 3; ++i) {
        ClickStatus(limits, 2, 0);
        EXPECT_EQ(doc.plotRows[2].rowState, (i + 1) % 3);
        EXPECT_EQ(limits.StatusCell(2, 0)->background().color(), states[i]);
    }
    // The colour: one of the palette's for the curve and its label.
    QMenu* colors = limits.SwatchMenu(1);
    ASSERT_EQ(colors->actions().size(), 64);
    colors->actions()[5]->trigger();
    EXPECT_EQ(static_cast<uint32_t>(doc.plotRows[1].style.lineColor), PaletteColor(5));
    EXPECT_EQ(static_cast<uint32_t>(doc.plotRows[1].style.textColor), PaletteColor(5));
    EXPECT_EQ(limits.StatusCell(1, 3)->background().color(), ToQColor(PaletteColor(5)));
    EXPECT_NE(doc.plotRows[0].style.lineColor, doc.plotRows[1].style.lineColor);

    const bool printed = doc.plotRows[2].flags & kRowPrintOnly;
    ClickStatus(limits, 2, 4);
    EXPECT_NE(static_cast<bool>(doc.plotRows[2].flags & kRowPrintOnly), printed);
    EXPECT_EQ(limits.StatusCell(2, 4)->text().toStdString(), printed ? "" : "Out");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Keys in a cell move between the rows (Down from the last row to the first, Page Down stopping at
// the last row, Enter as Down with the cell stored) and between the range fields (round them,
// past a greyed one); Escape closes the window with everything kept.
TEST_F(LimitsWindowTest, KeysMoveBetweenRowsAndFields)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    QTest::mouseClick(limits.Button(kLimitsAdd), Qt::LeftButton);
    QTest::mouseClick(limits.Button(kLimitsAdd), Qt::LeftButton);
    ASSERT_EQ(limits.Grid().rowCount(), 3);
    QTableWidget& grid = limits.Grid();
    const int yColumn = limits.FirstCellColumn() + kGridYExpression;
    const struct {
        int from;
        Qt::Key key;
        int to;
    } moves[] = {{2, Qt::Key_Down, 0}, {0, Qt::Key_Up, 2}, {0, Qt::Key_Down, 1}, {1, Qt::Key_PageDown, 2},
                 {2, Qt::Key_PageUp, 0}};
    for (const auto& move : moves) {
        SCOPED_TRACE(move.from);
        limits.SelectCell(move.from, kGridYExpression);
        QTest::keyClick(grid.viewport()->focusWidget() ? grid.viewport()->focusWidget() : &grid, move.key);
        EXPECT_EQ(grid.currentRow(), move.to);
        EXPECT_EQ(grid.currentColumn(), yColumn);
    }
    TypeInCell(limits, 0, kGridYExpression, "V(IN)", Qt::Key_Return);
    EXPECT_EQ(doc.plotRows[0].yExpression, "V(IN)");
    EXPECT_EQ(grid.currentRow(), 1);

    // Retrace Runs (field 4) is greyed without Retrace: Down from field 3 goes round to field 0.
    limits.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&limits));
    limits.RangeField(3)->setFocus();
    QTest::keyClick(limits.RangeField(3), Qt::Key_Down);
    EXPECT_TRUE(limits.RangeField(0)->hasFocus());
    QTest::keyClick(limits.RangeField(0), Qt::Key_Up);
    EXPECT_TRUE(limits.RangeField(3)->hasFocus());
    QTest::keyClicks(limits.RangeField(3), "35");
    QTest::keyClick(limits.RangeField(3), Qt::Key_Return);
    EXPECT_TRUE(limits.RangeField(0)->hasFocus());
    EXPECT_EQ(doc.limits.Text(3), "35") << "the field's text was selected";

    QTest::keyClick(limits.RangeField(0), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(frame_->LimitsWindow(), nullptr);
    EXPECT_EQ(doc.plotRows[0].yExpression, "V(IN)");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The row button's menu moves, deletes and inserts rows, each entry greyed where it cannot act.
TEST_F(LimitsWindowTest, TheRowMenuMovesDeletesAndInsertsRows)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    EXPECT_FALSE(Entry(limits.RowMenu(0), "Delete Item")->isEnabled()) << "the only row";
    EXPECT_FALSE(Entry(limits.RowMenu(0), "Move Item Up")->isEnabled());
    EXPECT_FALSE(Entry(limits.RowMenu(0), "Move Item Down")->isEnabled());
    Entry(limits.RowMenu(0), "Insert Item")->trigger();
    Entry(limits.RowMenu(1), "Insert Item")->trigger();
    ASSERT_EQ(UserRowCount(doc), 3);
    TypeInCell(limits, 0, kGridYExpression, "V(IN)");
    TypeInCell(limits, 1, kGridYExpression, "V(OUT)");
    TypeInCell(limits, 2, kGridYExpression, "V(OUT)*2");
    EXPECT_EQ(MenuTexts(limits.RowMenu(2)),
              (std::vector<std::string>{"Move Item Up", "Move Item Down", "Cut Item", "Delete Item", "Copy Item",
                                        "Paste Item", "Insert Item"}));
    EXPECT_FALSE(Entry(limits.RowMenu(2), "Move Item Down")->isEnabled());
    Entry(limits.RowMenu(1), "Move Item Up")->trigger();
    EXPECT_EQ(doc.plotRows[0].yExpression, "V(OUT)");
    EXPECT_EQ(doc.plotRows[1].yExpression, "V(IN)");
    EXPECT_EQ(limits.Cell(0, kGridYExpression)->text().toStdString(), "V(OUT)");
    Entry(limits.RowMenu(1), "Move Item Down")->trigger();
    EXPECT_EQ(doc.plotRows[2].yExpression, "V(IN)");
    Entry(limits.RowMenu(0), "Delete Item")->trigger();
    ASSERT_EQ(UserRowCount(doc), 2);
    EXPECT_EQ(doc.plotRows[0].yExpression, "V(OUT)*2");
    EXPECT_EQ(limits.Grid().rowCount(), 2);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The column menus: values for a cell or, from the header, for every row; "TMAX,TSTART" goes only
// into rows whose X expression is the time; Hide All for this Page; each text listed once.
TEST_F(LimitsWindowTest, ColumnMenusFillACellOrTheWholeColumn)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    Entry(limits.RowMenu(0), "Insert Item")->trigger();
    Entry(limits.RowMenu(1), "Insert Item")->trigger();
    TypeInCell(limits, 1, kGridXExpression, "F");
    TypeInCell(limits, 0, kGridYRange, "2,0");
    TypeInCell(limits, 2, kGridYRange, "2,0");
    TypeInCell(limits, 2, kGridPage, "Second");

    EXPECT_EQ(limits.ColumnMenu(0, kGridYExpression), nullptr);
    EXPECT_EQ(MenuTexts(limits.ColumnMenu(-1, kGridYRange)), (std::vector<std::string>{"Auto", "AutoAlways", "2,0"}));
    EXPECT_EQ(MenuTexts(limits.ColumnMenu(-1, kGridXRange)),
              (std::vector<std::string>{"Auto", "AutoAlways", "TMAX,TSTART"}));
    EXPECT_EQ(MenuTexts(limits.ColumnMenu(-1, kGridXExpression)), (std::vector<std::string>{"T", "F"}));

    Entry(limits.ColumnMenu(-1, kGridXRange), "TMAX,TSTART")->trigger();
    EXPECT_EQ(doc.plotRows[0].xRange, "TMAX,TSTART");
    EXPECT_EQ(doc.plotRows[1].xRange, "Auto") << "its X expression is F";
    EXPECT_EQ(doc.plotRows[2].xRange, "TMAX,TSTART");
    EXPECT_EQ(limits.Cell(2, kGridXRange)->text().toStdString(), "TMAX,TSTART");

    QMenu* groups = limits.ColumnMenu(0, kGridPlotGroup);
    ASSERT_NE(Entry(groups, "19"), nullptr);
    EXPECT_EQ(Entry(groups, "20"), nullptr);
    Entry(groups, "7")->trigger();
    EXPECT_EQ(doc.plotRows[0].plotGroup, "7");
    EXPECT_EQ(doc.plotRows[1].plotGroup, "1");
    QMenu* renumber = limits.ColumnMenu(-1, kGridPlotGroup);
    EXPECT_NE(Entry(renumber, "Renumber All Plots"), nullptr);
    Entry(renumber, "3")->trigger();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(doc.plotRows[static_cast<size_t>(row)].plotGroup, "3") << row;

    Entry(limits.ColumnMenu(0, kGridPage), "Hide All for this Page")->trigger();
    EXPECT_EQ(doc.plotRows[0].rowState, 1);
    EXPECT_EQ(doc.plotRows[1].rowState, 1);
    EXPECT_EQ(doc.plotRows[2].rowState, 0) << "another page";
    EXPECT_EQ(Entry(limits.ColumnMenu(-1, kGridPage), "Hide All for this Page"), nullptr) << "only for a cell";
    Entry(limits.ColumnMenu(-1, kGridPage), "Second")->trigger();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(doc.plotRows[static_cast<size_t>(row)].page, "Second") << row;
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// A range field the run refuses: the run's message, and the field selected in the window.
TEST_F(LimitsWindowTest, AFieldTheRunRefusesIsSelected)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    TypeInField(limits, 0, "0");
    limits.Grid().setFocus();
    ClickRun(limits);
    ASSERT_EQ(answerer.Texts().size(), 1u) << answerer.AllTexts();
    EXPECT_NE(answerer.Texts()[0].find("Illegal time range."), std::string::npos) << answerer.AllTexts();
    EXPECT_EQ(frame_->StatusText().toStdString(),
              "The Transient analysis of rc_step.cir failed: see the error window.");
    EXPECT_EQ(limits.focusWidget(), limits.RangeField(0));
    EXPECT_EQ(limits.RangeField(0)->selectedText().toStdString(), "0");

    // Mended, it runs.
    TypeInField(limits, 0, "5m");
    ClickRun(limits);
    EXPECT_EQ(frame_->StatusText().toStdString(), "The Transient analysis of rc_step.cir is complete.");
    EXPECT_EQ(answerer.Texts().size(), 1u) << answerer.AllTexts();
}

// The header's ">" fits the columns to their texts, every range column at least as wide as its
// title; a divider dragged keeps its width in the document.
TEST_F(LimitsWindowTest, TheFitItemWidensTheColumnsToTheirTexts)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    QTableWidget& grid = limits.Grid();
    QHeaderView* header = grid.horizontalHeader();
    const int first = limits.FirstCellColumn();
    for (int column = kGridXExpression; column <= kGridYRange; ++column)
        grid.setColumnWidth(first + column, 12);
    TypeInCell(limits, 0, kGridYExpression, "V(OUT)*2+V(OUT)*3+V(OUT)*4+V(OUT)*5");
    const int fit = first + 6;
    ASSERT_EQ(grid.horizontalHeaderItem(fit)->text().toStdString(), ">");
    grid.scrollTo(grid.model()->index(0, fit));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(fit) + header->sectionSize(fit) / 2,
                             header->height() / 2));
    const QFontMetrics titles(header->font());
    for (int column = kGridXExpression; column <= kGridYRange; ++column) {
        const QString title = grid.horizontalHeaderItem(first + column)->text();
        EXPECT_GE(grid.columnWidth(first + column), titles.horizontalAdvance(title)) << column;
        EXPECT_EQ(doc.columnWidths[column], grid.columnWidth(first + column)) << column;
    }
    const QFontMetrics cells(grid.font());
    EXPECT_GT(grid.columnWidth(first + kGridYExpression),
              cells.horizontalAdvance("V(OUT)*2+V(OUT)*3+V(OUT)*4+V(OUT)*5"));
    grid.setColumnWidth(first + kGridPage, 77);
    EXPECT_EQ(doc.columnWidths[kGridPage], 77);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The Stepping button is bold while the circuit steps a quantity.
TEST_F(LimitsWindowTest, SteppingIsBoldWhileAQuantityIsStepped)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string circuit = Write("stepped.cir", "RC stepped\nV1 IN 0 PULSE(0 1 0 1n 1n 10m 20m)\nR1 IN OUT 1k\n"
                                                     "C1 OUT 0 1u\n.STEP R1 1k 3k 1k\n.TRAN 50u 5m\n"
                                                     ".PRINT TRAN V(OUT)\n.END\n");
    CAnalysisLimitsDlg& limits = OpenLimits(circuit);
    EXPECT_TRUE(limits.Button(kLimitsStepping)->font().bold());
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The limits window goes before its analysis ends: with the analysis window, and with the circuit's.
TEST_F(LimitsWindowTest, TheWindowGoesWithItsAnalysis)
{
    CBoxAnswerer answerer(kIdOk, true);
    for (const bool circuitCloses : {false, true}) {
        SCOPED_TRACE(circuitCloses);
        OpenLimits(Fixture("rc_step.cir"));
        ASSERT_NE(frame_->LimitsWindow(), nullptr);
        if (circuitCloses)
            frame_->TopTextFrame()->close();
        else
            frame_->AnalysisWindow()->close();
        for (int i = 0; i < 50 && (frame_->AnalysisWindow() || frame_->LimitsWindow()); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_EQ(frame_->LimitsWindow(), nullptr);
        EXPECT_EQ(frame_->AnalysisWindow(), nullptr);
        QApplication::processEvents();   // the commands are updated with the events
        EXPECT_FALSE(frame_->CommandAction(kCmdLimits)->isEnabled());
        app_.ExitInstance();
    }
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// An empty X expression takes the kind's X expression (time) when the run starts.
TEST_F(LimitsWindowTest, AnEmptyXExpressionTakesTheTimeAxis)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    TypeInCell(limits, 0, kGridXExpression, "");
    EXPECT_EQ(limits.Document().plotRows[0].xExpression, "");
    ClickRun(limits);
    EXPECT_EQ(frame_->StatusText().toStdString(), "The Transient analysis of rc_step.cir is complete.");
    EXPECT_EQ(limits.Cell(0, kGridXExpression)->text().toStdString(), "T");
    ASSERT_EQ(limits.Document().PlotArray()->size(), 1u);
    EXPECT_EQ(CurvePoints(limits.Document(), limits.Document().PlotArray()->front()).back().first, 5e-3);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Closing keeps everything, the field and the cell still being edited included.
TEST_F(LimitsWindowTest, ClosingAndReopeningKeepsTheEdits)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    TypeInCell(limits, 0, kGridYRange, "2,0");
    TypeInCell(limits, 0, kGridYExpression, "V(OUT)*3", Qt::Key(0));
    limits.Option(kLimitsFixedTimeStep)->setChecked(true);
    limits.List(kLimitsTemperatureMethod)->setCurrentIndex(1);
    Q_EMIT limits.List(kLimitsTemperatureMethod)->activated(1);
    QLineEdit* time = limits.RangeField(0);
    time->setFocus();
    time->selectAll();
    QTest::keyClicks(time, "3m");
    limits.close();
    QApplication::processEvents();
    EXPECT_EQ(frame_->LimitsWindow(), nullptr);
    EXPECT_EQ(doc.limits.Text(0), "3m");
    EXPECT_EQ(doc.plotRows[0].yExpression, "V(OUT)*3");

    // Analysis > Limits (F9) opens it again over the open analysis.
    frame_->CommandAction(kCmdLimits)->trigger();
    CAnalysisLimitsDlg* again = frame_->LimitsWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->RangeField(0)->text().toStdString(), "3m");
    EXPECT_EQ(again->Cell(0, kGridYExpression)->text().toStdString(), "V(OUT)*3");
    EXPECT_EQ(again->Cell(0, kGridYRange)->text().toStdString(), "2,0");
    EXPECT_TRUE(again->Option(kLimitsFixedTimeStep)->isChecked());
    EXPECT_EQ(again->List(kLimitsTemperatureMethod)->currentText().toStdString(), "List");
    ClickRun(*again);
    ASSERT_EQ(doc.PlotArray()->size(), 1u);
    const std::vector<std::pair<double, double>> points = CurvePoints(doc, doc.PlotArray()->front());
    ASSERT_FALSE(points.empty());
    EXPECT_NEAR(points.back().first, 3e-3, 1e-15);
    EXPECT_NEAR(points.back().second, 3.0 * (1.0 - std::exp(-3.0)), 3e-3);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The P cell takes at most two characters and a plot group from 0 to 19.
TEST_F(LimitsWindowTest, ThePlotGroupCellKeepsTwoCharactersAndGroupsUpTo19)
{
    const struct {
        const char* typed;
        const char* stored;
        const char* shown;
    } cases[] = {{"25", "1", "25"}, {"7", "7", "7"}, {"123", "12", "12"}, {" 3 ", "3", "3"}};
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        limits.Document().plotRows[0].plotGroup = "1";
        limits.RefreshGrid();
        TypeInCell(limits, 0, kGridPlotGroup, c.typed);
        EXPECT_EQ(limits.Document().plotRows[0].plotGroup, c.stored);
        EXPECT_EQ(limits.Cell(0, kGridPlotGroup)->text().toStdString(), c.shown);
    }
}

// Add puts a copy of the focused row after it with the focus in its Page cell; Delete takes the
// focused row away, and the last row cannot go.
TEST_F(LimitsWindowTest, AddAndDeleteRows)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    TypeInCell(limits, 0, kGridYExpression, "V(IN)");
    QTest::mouseClick(limits.Button(kLimitsAdd), Qt::LeftButton);
    ASSERT_EQ(UserRowCount(doc), 2);
    ASSERT_EQ(limits.Grid().rowCount(), 2);
    EXPECT_EQ(limits.Grid().currentRow(), 1);
    EXPECT_EQ(limits.Grid().currentColumn(), limits.FirstCellColumn() + kGridPage);
    EXPECT_EQ(doc.plotRows[1].xExpression, "T");
    EXPECT_EQ(doc.plotRows[1].yExpression, "V(IN)");
    EXPECT_NE(doc.plotRows[1].aliasId, doc.plotRows[0].aliasId);
    TypeInCell(limits, 1, kGridYExpression, "V(OUT)");
    EXPECT_TRUE(limits.Button(kLimitsDelete)->isEnabled());

    ClickRun(limits);
    ASSERT_EQ(doc.PlotArray()->size(), 2u);

    limits.SelectCell(0, kGridXRange);
    QTest::mouseClick(limits.Button(kLimitsDelete), Qt::LeftButton);
    ASSERT_EQ(UserRowCount(doc), 1);
    EXPECT_EQ(doc.plotRows[0].yExpression, "V(OUT)");
    EXPECT_EQ(limits.Grid().currentColumn(), limits.FirstCellColumn() + kGridXRange);
    EXPECT_FALSE(limits.Button(kLimitsDelete)->isEnabled());
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// AC: the frequency method list, and Zero state variables force and grey Operating Point.
TEST_F(LimitsWindowTest, ACZeroStateVariablesForceTheOperatingPoint)
{
    CBoxAnswerer answerer(kIdOk, true);
    const fs::path circuit = dir_ / "rc_filter.cir";
    fs::copy_file(fs::path(ONDRIX_EXAMPLES_DIR) / "rc_filter.cir", circuit);
    CAnalysisLimitsDlg& limits = OpenLimits(circuit.string(), kCmdAc);
    EXPECT_EQ(limits.windowTitle().toStdString(), "AC Analysis Limits");
    EXPECT_EQ(ListItems(limits.List(kLimitsSweepMethod)), (std::vector<std::string>{"Auto", "Linear", "Log", "List"}));
    EXPECT_EQ(ListItems(limits.List(kLimitsStateVariables)), (std::vector<std::string>{"Zero", "Read", "Leave"}));
    EXPECT_EQ(limits.Button(kLimitsPss), nullptr);
    // The chart type goes round for the rows of the plot; a polar row keeps its X scale.
    ASSERT_EQ(limits.StatusCellCount(), 6);
    ASSERT_GE(limits.Grid().rowCount(), 2);
    ASSERT_EQ(limits.Document().plotRows[0].plotGroup, limits.Document().plotRows[1].plotGroup);
    EXPECT_EQ(limits.StatusCell(0, 5)->text().toStdString(), "Rect");
    ClickStatus(limits, 0, 5);
    EXPECT_EQ(limits.StatusCell(0, 5)->text().toStdString(), "Polar");
    EXPECT_EQ(limits.Document().plotRows[1].chartType, 1);
    const uint16_t flags = limits.Document().plotRows[0].flags;
    ClickStatus(limits, 0, 1);
    EXPECT_EQ(limits.Document().plotRows[0].flags, flags);
    EXPECT_EQ(limits.StatusCell(0, 1)->text().toStdString(), "");
    ClickStatus(limits, 0, 5);
    ClickStatus(limits, 0, 5);
    EXPECT_EQ(limits.Document().plotRows[1].chartType, 0);

    QCheckBox* operatingPoint = limits.Option(kLimitsOperatingPoint);
    ASSERT_NE(operatingPoint, nullptr);
    limits.List(kLimitsStateVariables)->setCurrentIndex(1);
    Q_EMIT limits.List(kLimitsStateVariables)->activated(1);
    EXPECT_TRUE(operatingPoint->isEnabled());
    operatingPoint->setChecked(false);
    EXPECT_FALSE(limits.Document().operPointOption);
    limits.List(kLimitsStateVariables)->setCurrentIndex(0);
    Q_EMIT limits.List(kLimitsStateVariables)->activated(0);
    EXPECT_TRUE(operatingPoint->isChecked());
    EXPECT_FALSE(operatingPoint->isEnabled());
    EXPECT_TRUE(limits.Document().operPointOption);

    ClickRun(limits);
    EXPECT_EQ(frame_->StatusText().toStdString(), "The AC analysis of rc_filter.cir is complete.");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// DC: a sweep of V1 halved by the divider; sweeping TEMP greys the Temperature field, and the
// second variable's fields wait for a method other than None.
TEST_F(LimitsWindowTest, DCSweepsAndATemperatureSweepGreysTheTemperatureField)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string circuit = Write("divider.cir", "Divider swept by V1\nV1 IN 0 DC 1\nR1 IN OUT 1k\nR2 OUT 0 1k\n"
                                                     ".DC V1 0 10 1\n.PRINT DC V(OUT)\n.END\n");
    CAnalysisLimitsDlg& limits = OpenLimits(circuit, kCmdDc);
    EXPECT_EQ(limits.windowTitle().toStdString(), "DC Analysis Limits");
    EXPECT_EQ(ListItems(limits.List(kLimitsSecondSweepMethod)),
              (std::vector<std::string>{"None", "Linear", "Log", "List"}));
    EXPECT_FALSE(limits.RangeField(0)->isEnabled());
    EXPECT_FALSE(limits.RangeField(1)->isEnabled());
    EXPECT_TRUE(limits.RangeField(5)->isEnabled());
    const std::vector<std::string> xTexts = MenuTexts(limits.ColumnMenu(-1, kGridXExpression));
    ASSERT_FALSE(xTexts.empty());
    EXPECT_EQ(xTexts.front(), "DCINPUT1");
    EXPECT_NE(Entry(limits.ColumnMenu(-1, kGridXRange), "DCMAX,DCMIN"), nullptr);

    // The row's new Y expression is what the run prints: V(OUT)*4 = 2*V1 at the 11 points.
    TypeInCell(limits, 0, kGridYExpression, "V(OUT)*4");
    ClickRun(limits);
    EXPECT_EQ(frame_->StatusText().toStdString(), "The DC analysis of divider.cir is complete.");
    CG2DDoc& doc = limits.Document();
    std::ifstream output(dir_ / "divider.DNO");
    ASSERT_TRUE(output.good());
    std::string line;
    int rows = 0;
    while (std::getline(output, line)) {
        double v1 = 0, out = 0;
        if (std::sscanf(line.c_str(), " %lf %lf", &v1, &out) != 2)
            continue;
        EXPECT_NEAR(out, 2.0 * v1, 1e-6) << line;
        ++rows;
    }
    EXPECT_EQ(rows, 11);

    const std::string name = limits.RangeField(3)->text().toStdString();
    TypeInField(limits, 3, "TEMP");
    EXPECT_FALSE(limits.RangeField(5)->isEnabled());
    TypeInField(limits, 3, QString::fromStdString(name));
    EXPECT_TRUE(limits.RangeField(5)->isEnabled());
    limits.List(kLimitsSecondSweepMethod)->setCurrentIndex(1);
    Q_EMIT limits.List(kLimitsSecondSweepMethod)->activated(1);
    EXPECT_EQ(doc.dcSweepMethod[1], 1);
    EXPECT_TRUE(limits.RangeField(0)->isEnabled());
    EXPECT_TRUE(limits.RangeField(1)->isEnabled());
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The frame's keys act in the window while a run waits: Ctrl+Space (Resume) with the focus on the
// Add button, in the grid or in a range field goes on with the run, and neither the button nor the
// grid takes the key's Space for a click or an edit.
TEST_F(LimitsWindowTest, TheResumeKeyGoesOnWithTheRunWhereverTheFocusIs)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    doc.animate.waitMode = kAnimateKey;
    doc.animate.waitAfter = "1m";
    int waits = 0;
    int rowsAtWait = -1;
    QTimer resume;
    QObject::connect(&resume, &QTimer::timeout, [&] {
        if (!WorkspaceState().runPaused)
            return;
        ++waits;
        if (waits == 1)
            rowsAtWait = limits.Grid().rowCount();
        if (waits == 4)
            doc.animate.waitMode = kAnimateNone;
        limits.activateWindow();
        // The focus on the Add button, in the grid, in a range field.
        QWidget* targets[] = {limits.Button(kLimitsAdd), limits.Grid().viewport(), limits.RangeField(0)};
        QWidget* target = targets[(waits - 1) % 3];
        if (target == limits.Grid().viewport())
            limits.Grid().setCurrentCell(0, 3);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Space, Qt::ControlModifier);
        if (waits > 5)
            frame_->CommandAction(kCmdResume)->trigger();   // the key did nothing: end the run
    });
    resume.start(5);
    limits.Button(kLimitsRun)->click();
    QApplication::processEvents();
    resume.stop();
    doc.animate.waitMode = kAnimateNone;
    EXPECT_EQ(waits, 4) << "each Ctrl+Space went on to the next wait";
    EXPECT_EQ(rowsAtWait, 1);
    EXPECT_EQ(limits.Grid().rowCount(), 1) << "no row was added";
    EXPECT_EQ(WorkspaceState().runPaused, 0);
    EXPECT_EQ(frame_->StatusText().toStdString(), "The Transient analysis of rc_step.cir is complete.");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

} // namespace
