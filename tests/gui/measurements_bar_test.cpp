// The measurements bar on Qt's offscreen platform: the RC filter of tests/app/data/cirfile
// (1k, 1u, a 1 ns step to 1 V: V(OUT) = 1 - exp(-t / 1 ms)) with a "Measurements" section, run in
// transient; "Measurements..." opens the bar, whose Performance cells show the values of the
// section's functions (checked against the closed forms), a function that finds nothing shows the
// evaluator's text in red, a cell's menu disables and enables it, the .Measure tab shows the run's
// .MEASURE result, and the circuit saved keeps its section byte for byte until a setting changes.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "circuit/circuit_doc.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/measurements_bar.h"
#include "gui/measurements_options_dialog.h"
#include "plots/g2d_doc.h"
#include "plots/measurements_data.h"
#include "support/num_format.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace measurements_bar_test {

constexpr char kSection[] =
    "[Measurements]\r\n"
    "Analysis=Transient\r\n"
    "ShowBar=False\r\n"
    "MRUDockID=59422\r\n"
    "Floating=False\r\n"
    "LocalOffset=False\r\n"
    "Rect=20,20,220,220\r\n"
    "Horz=-1,-1\r\n"
    "Vert=-1,-1\r\n"
    "Float=-1,-1\r\n"
    "Format=5\r\n"
    "FunctionWidth=100\r\n"
    "MeasureNameWidth=180\r\n"
    "MeasureValueWidth=100\r\n"
    "LastTab=0\r\n"
    "TextDelim=32\r\n"
    "GeneratePerformanceExcel=False\r\n"
    "GeneratePerformanceTex=False\r\n"
    "GenerateMeasureExcel=False\r\n"
    "GenerateMeasureText=False\r\n"
    "AutoMeasure=False\r\n"
    "PerformanceFileName\r\n"
    "MeasureFileName\r\n"
    "Waveform[0]=V(OUT)\r\n"
    "Width[0]=100\r\n"
    "PF[0]=Rise_Time\r\n"
    "params[0]=1,1,0.1,0.9\r\n"
    "PF[1]=X_Level\r\n"
    "params[0]=1,1,0.5\r\n"
    "PF[2]=High_Y\r\n"
    "params[0]=1\r\n"
    "PF[3]=Fall_Time\r\n"
    "params[0]=1,1,0.1,0.9\r\n";

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The text of the file's section from its header to the next section.
std::string SectionOf(const std::string& file)
{
    const size_t at = file.find("[Measurements]");
    if (at == std::string::npos)
        return {};
    const size_t end = file.find("\r\n[", at + 1);
    return file.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
}

class MeasurementsBarTest : public CFrameFixture {
protected:
    MeasurementsBarTest() : CFrameFixture("ondrix_measbar_") {}
    fs::path Circuit()
    {
        const fs::path path = dir_ / "rc.cir";
        std::string text = Bytes(fs::path(ONDRIX_TEST_DATA) / ".." / ".." / "app" / "data" / "cirfile" / "rc_filter.cir");
        // A .MEASURE statement as a grid text of the schematic.
        const size_t at = text.find("[Grid Text]");
        EXPECT_NE(at, std::string::npos);
        text.insert(at, "[Grid Text]\r\nText=\".MEASURE TRAN THALF WHEN V(OUT)=0.5\"\r\nPx=300,300\r\nGridSnap=True\r\n\r\n");
        const size_t count = text.find("TXCnt=2");
        EXPECT_NE(count, std::string::npos);
        text.replace(count, 7, "TXCnt=3");
        text += std::string("\r\n") + kSection;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static void RunTransient(CMainFrameWindow& frame)
    {
        frame.CommandAction(kCmdTransient)->trigger();
        ASSERT_NE(frame.LimitsWindow(), nullptr);
        frame.LimitsWindow()->Button(kLimitsRun)->click();
        QApplication::processEvents();
    }
    static void Save(CMainFrameWindow& frame)
    {
        frame.MdiArea().setActiveSubWindow(frame.TopCircuitFrame());
        ASSERT_TRUE(frame.OnCommand(kCmdFileSave));
    }
    // Presses the cell and picks the menu item with the id (the menu is answered as it opens).
    static void PickCellItem(CWPGrid& grid, int row, int column, int id)
    {
        QTimer::singleShot(0, [id] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible()) {
                    for (QAction* action : menu->actions())
                        if (action->objectName() == QString("measurementsItem%1").arg(id))
                            action->trigger();
                    menu->close();
                }
        });
        const QRect cell = grid.visualRect(grid.model()->index(row, column));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QApplication::processEvents();
    }
};

TEST_F(MeasurementsBarTest, TheBarShowsTheValuesOfTheRunAndTheSectionKeepsItsBytes)
{
    CBoxAnswerer answerer(kIdOk, true);
    const fs::path path = Circuit();
    const std::string section = SectionOf(Bytes(path));
    ASSERT_FALSE(section.empty());
    CMainFrameWindow& frame = Open({path.string()});
    RunTransient(frame);
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    QAction* command = frame.CommandAction(kMeasurementsCommand);
    ASSERT_NE(command, nullptr);
    frame.UpdateCommandStates();
    EXPECT_TRUE(command->isEnabled());
    EXPECT_FALSE(command->isChecked());
    EXPECT_EQ(frame.MeasurementsBar(), nullptr);

    // Saved with nothing changed, the section keeps its bytes.
    Save(frame);
    EXPECT_EQ(SectionOf(Bytes(path)), section);

    frame.MdiArea().setActiveSubWindow(frame.AnalysisWindow());
    command->trigger();
    CMeasurementsBar* bar = frame.MeasurementsBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(command->isChecked());
    EXPECT_EQ(bar->windowTitle(), "Measurements");
    EXPECT_EQ(bar->Tabs()->tabText(0), "Performance");
    EXPECT_EQ(bar->Tabs()->tabText(1), ".Measure");
    QStringList tools;
    for (QAction* action : bar->ToolBar()->actions())
        tools << action->text();
    EXPECT_EQ(tools, (QStringList{"Settings", "Options", "Autosize", "Excel", "Text", "Help"}));

    CWPGrid& grid = *bar->Grid(0);
    ASSERT_EQ(grid.rowCount(), 4);
    ASSERT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), "Function");
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), "V(OUT)");
    EXPECT_EQ(grid.item(0, 0)->text(), "Rise_Time");
    CMeasurementsData& set = MeasurementsOf(frame.AnalysisWindow()->View().Document());
    const struct {
        int row;
        double expected;
    } values[] = {
        {0, std::log(9.0) * 1e-3},        // 10 % to 90 %: RC ln 9
        {1, std::log(2.0) * 1e-3},        // half way: RC ln 2
        {2, 1.0 - std::exp(-5.0)},        // the end of the run, 5 RC
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.row);
        ASSERT_EQ(set.cells[static_cast<size_t>(v.row)][0].statuses.at(0), kCellComputed);
        const double value = set.cells[static_cast<size_t>(v.row)][0].values[0];
        EXPECT_NEAR(value, v.expected, 2e-3 * v.expected);
        char shown[64];
        set.format.Format(shown, sizeof shown, value, 0, 0);
        EXPECT_EQ(grid.item(v.row, 1)->text().trimmed().toStdString(), QString(shown).trimmed().toStdString());
        EXPECT_NE(grid.item(v.row, 1)->foreground().color(), QColor(255, 0, 0));
    }
    // The step never falls: the evaluator's text, in red.
    EXPECT_EQ(grid.item(3, 1)->text(), "Not found");
    EXPECT_EQ(grid.item(3, 1)->foreground().color(), QColor(255, 0, 0));

    // The bar after the run.
    bar->setFloating(true);
    bar->resize(360, 240);
    QApplication::processEvents();
    golden::ExpectMatchesGolden(bar->grab().toImage(), "measurements_bar.png", "measurements_bar", {8, 1, 0.002});

    // Options: two digits and commas; the values are shown in the new format at once.
    QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<CMeasurementsOptionsDlg*>(top); dialog && dialog->isVisible()) {
                EXPECT_EQ(dialog->windowTitle(), "Measurement Options");
                EXPECT_TRUE(dialog->Delimiter(3)->isChecked());   // Space
                dialog->FormatGroup().Digits().setValue(2);
                dialog->Delimiter(2)->setChecked(true);
                dialog->OnOK();
            }
    });
    bar->ToolBar()->actions().at(1)->trigger();
    QApplication::processEvents();
    EXPECT_STREQ(set.format.text, "2");
    EXPECT_EQ(set.textDelim, 44);
    EXPECT_EQ(set.performanceFileName, "rc_Performance.txt");
    {
        char shown[64];
        set.format.Format(shown, sizeof shown, set.cells[0][0].values[0], 0, 0);
        EXPECT_EQ(grid.item(0, 1)->text().trimmed().toStdString(), QString(shown).trimmed().toStdString());
    }

    // A cell's menu copies its value, disables it (empty, no call) and enables it again.
    PickCellItem(grid, 2, 1, kMeasurementsCopyValue);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), grid.item(2, 1)->text());
    PickCellItem(grid, 2, 1, kMeasurementsToggleItem);
    EXPECT_EQ(set.cells[2][0].text, ";1");
    EXPECT_EQ(grid.item(2, 1)->text(), "");

    // The .Measure tab: the statement and its value, RC ln 2.
    QTest::mouseClick(bar->Tabs(), Qt::LeftButton, Qt::NoModifier, bar->Tabs()->tabRect(1).center());
    QApplication::processEvents();
    ASSERT_EQ(bar->CurrentTab(), 1);
    CWPGrid& measures = *bar->Grid(1);
    ASSERT_EQ(measures.rowCount(), 1);
    EXPECT_NE(measures.item(0, 0)->text().indexOf("THALF", 0, Qt::CaseInsensitive), -1);
    bool read = false;
    EXPECT_FALSE(measures.item(0, 1)->text().isEmpty());
    std::string text;
    const double thalf = set.MeasureValue(frame.AnalysisWindow()->View().Document(), text, 0, 0, read);
    EXPECT_FALSE(read);
    EXPECT_NEAR(thalf, std::log(2.0) * 1e-3, 2e-3 * std::log(2.0) * 1e-3);
    EXPECT_EQ(measures.item(0, 1)->text().toStdString(), text);

    // Text writes the .Measure table beside the circuit and shows it.
    const qsizetype windows = frame.MdiArea().subWindowList().size();
    bar->ToolBar()->actions().at(4)->trigger();
    QApplication::processEvents();
    const std::string written = Bytes(dir_ / "rc_Measure.txt");
    EXPECT_EQ(written.rfind("Name", 0), 0u) << written;
    EXPECT_NE(written.find("," + text + "\n"), std::string::npos) << written;
    ASSERT_EQ(frame.MdiArea().subWindowList().size(), windows + 1);
    frame.MdiArea().activeSubWindow()->close();
    QApplication::processEvents();
    frame.MdiArea().setActiveSubWindow(frame.AnalysisWindow());

    // Back on the Performance tab, the Function column's menu deletes the function's row.
    QTest::mouseClick(bar->Tabs(), Qt::LeftButton, Qt::NoModifier, bar->Tabs()->tabRect(0).center());
    QApplication::processEvents();
    PickCellItem(grid, 3, 0, kMeasurementsDeleteFunction);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(set.functions, (std::vector<std::string>{"Rise_Time", "X_Level", "High_Y"}));

    // Hidden and shown again by the command.
    command->trigger();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(command->isChecked());
    command->trigger();
    EXPECT_TRUE(bar->isVisible());

    // Saved with a cell disabled and the bar open: the section says so, and reads back.
    Save(frame);
    const std::string changed = SectionOf(Bytes(path));
    EXPECT_NE(changed, section);
    EXPECT_NE(changed.find("ShowBar=True\r\n"), std::string::npos) << changed;
    EXPECT_NE(changed.find("PF[2]=High_Y\r\nparams[0]=;1\r\n"), std::string::npos) << changed;
    EXPECT_EQ(changed.find("Fall_Time"), std::string::npos) << changed;
    EXPECT_NE(changed.find("Format=2\r\n"), std::string::npos) << changed;
    EXPECT_NE(changed.find("TextDelim=44\r\n"), std::string::npos) << changed;

    // The analysis closed, the bar goes with it.
    frame.AnalysisWindow()->close();
    for (int i = 0; i < 20 && frame.MeasurementsBar(); ++i)
        QApplication::processEvents();
    EXPECT_EQ(frame.MeasurementsBar(), nullptr);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

} // namespace measurements_bar_test

namespace measurements_bar_test {

// The delimiter that OK stores: each radio button's character, Other's own character, and a blank
// for Other with an empty edit; an empty file name is given the default one as the dialog opens.
TEST(MeasurementsOptionsDialog, DelimitersAndDefaultNames)
{
    const struct {
        int button;
        const char* other;
        int expected;
    } cases[] = {{0, "", 9}, {1, "", 59}, {2, "", 44}, {3, "", 32}, {4, "|", '|'}, {4, "", 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        CG2DDoc doc;
        CMeasurementsData set;
        set.textDelim = 59;
        set.measureFileName = "kept.txt";
        CNumFormat format;
        format.Set("3");
        CMeasurementsOptionsDlg dialog(nullptr, format, set, doc);
        EXPECT_TRUE(dialog.Delimiter(1)->isChecked());
        EXPECT_EQ(set.performanceFileName, "untitled_Performance.txt");
        EXPECT_EQ(set.measureFileName, "kept.txt");
        dialog.Delimiter(c.button)->setChecked(true);
        dialog.OtherDelimiter()->setText(c.other);
        dialog.OnOK();
        EXPECT_EQ(set.textDelim, c.expected);
        EXPECT_STREQ(format.text, "3");
    }
}

} // namespace measurements_bar_test
