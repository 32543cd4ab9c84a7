// The measurements bar on Qt's offscreen platform: the RC filter of tests/app/data/cirfile
// (1k, 1u, a 1 ns step to 1 V: V(OUT) = 1 - exp(-t / 1 ms)) with a "Measurements" section, run in
// transient; "Measurements..." opens the bar, whose Performance cells show the values of the
// section's functions (checked against the closed forms), a function that finds nothing shows the
// evaluator's text in red, a cell's menu disables and enables it, the .Measure tab shows the run's
// .MEASURE result, and the circuit saved keeps its section byte for byte until a setting changes.
#include "../common/xlsx_reader.h"
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "circuit/circuit_doc.h"
#include "gui/analysis_view.h"
#include "gui/bitmap_button.h"
#include "gui/command_table.h"
#include "gui/file_dialogs.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/measurements_bar.h"
#include "gui/measurements_options_dialog.h"
#include "gui/measurements_settings_dialog.h"
#include "gui/goto_sheet.h"
#include "modal_answer.h"
#include "netlist/path_groups.h"
#include "plots/performance_functions.h"
#include "plots/g2d_doc.h"
#include "plots/measurements_data.h"
#include "support/num_format.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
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
    fs::path Circuit(const std::string& extraKeys = "")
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
        text += std::string("\r\n") + kSection + extraKeys;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The circuit of the path run in transient and its bar opened.
    CMeasurementsBar* OpenBar(const fs::path& path)
    {
        CMainFrameWindow& frame = Open({path.string()});
        RunTransient(frame);
        if (!frame.AnalysisWindow())
            return nullptr;
        frame.MdiArea().setActiveSubWindow(frame.AnalysisWindow());
        frame.CommandAction(kMeasurementsCommand)->trigger();
        QApplication::processEvents();
        return frame.MeasurementsBar();
    }
    CMainFrameWindow& Frame() { return *app_.Frame(); }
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
    // Presses the cell and picks the menu item with the id (the menu is answered as it opens, and
    // closed before the item's command runs, as a click on it does).
    static void PickCellItem(CWPGrid& grid, int row, int column, int id)
    {
        QTimer::singleShot(0, [id] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible()) {
                    QAction* picked = nullptr;
                    for (QAction* action : menu->actions())
                        if (action->objectName() == QString("measurementsItem%1").arg(id))
                            picked = action;
                    menu->close();
                    if (picked)
                        picked->trigger();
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

namespace measurements_bar_test {

QStringList Texts(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

// A value as the set shows it.
std::string Shown(const CMeasurementsData& set, double value)
{
    char text[64];
    set.format.Format(text, sizeof text, value, 0, 0);
    return QString(text).trimmed().toStdString();
}

// The rise time of the step 1 - exp(-t / 1 ms) between two levels.
double RiseTime(double low, double high)
{
    return 1e-3 * std::log((1.0 - low) / (1.0 - high));
}

// Settings: Cancel after changes to both lists leaves the set, the table and the saved circuit as
// they were, byte for byte. OK with a function removed, one moved up, one added a second time and
// a waveform added: the rows and columns follow, the cells that were there keep their arguments,
// the new ones get the defaults of their function for the waveform's plot, and the values follow:
// the kept rise time is RC ln 9, the new one the rise time between its default levels.
TEST_F(MeasurementsBarTest, SettingsCancelChangesNothingAndOkReshapesTheTable)
{
    CBoxAnswerer answerer(kIdOk, true);
    const fs::path path = Circuit();
    CMeasurementsBar* bar = OpenBar(path);
    ASSERT_NE(bar, nullptr);
    CMainFrameWindow& frame = Frame();
    CG2DDoc& doc = frame.AnalysisWindow()->View().Document();
    CMeasurementsData& set = MeasurementsOf(doc);
    Save(frame);
    const std::string saved = Bytes(path);
    QAction* settings = bar->ToolBar()->actions().at(0);
    CWPGrid& grid = *bar->Grid(0);

    {
        CModalAnswer<CMeasurementsSettingsDlg> answer([](CMeasurementsSettingsDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Measurement Settings");
            EXPECT_EQ(Texts(*dialog.List(kMeasurementSelectedWaveforms)), QStringList{"V(OUT)"});
            EXPECT_EQ(Texts(*dialog.List(kMeasurementAvailableWaveforms)), QStringList{"V(IN)"});
            EXPECT_EQ(Texts(*dialog.List(kMeasurementSelectedFunctions)),
                      (QStringList{"Rise_Time", "X_Level", "High_Y", "Fall_Time"}));
            // Every function but the two margins, which a transient analysis does not offer.
            const QStringList available = Texts(*dialog.List(kMeasurementAvailableFunctions));
            EXPECT_EQ(available.size(), 25);
            EXPECT_EQ(available.front(), "Rise_Time");
            EXPECT_FALSE(available.contains("Phase_Margin"));
            dialog.Button(kMeasurementAddWaveforms)->click();
            EXPECT_EQ(Texts(*dialog.List(kMeasurementSelectedWaveforms)), (QStringList{"V(OUT)", "V(IN)"}));
            EXPECT_TRUE(Texts(*dialog.List(kMeasurementAvailableWaveforms)).isEmpty());
            EXPECT_FALSE(dialog.Button(kMeasurementAddWaveforms)->isEnabled());
            dialog.List(kMeasurementSelectedFunctions)->setCurrentRow(0);
            dialog.Button(kMeasurementAddFunctions + 1)->click();
            EXPECT_EQ(dialog.List(kMeasurementSelectedFunctions)->count(), 3);
            dialog.reject();
        });
        settings->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(set.functions, (std::vector<std::string>{"Rise_Time", "X_Level", "High_Y", "Fall_Time"}));
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.columnCount(), 2);
    Save(frame);
    EXPECT_EQ(Bytes(path), saved);

    {
        CModalAnswer<CMeasurementsSettingsDlg> answer([](CMeasurementsSettingsDlg& dialog) {
            CMeasurementDragList& functions = *dialog.List(kMeasurementSelectedFunctions);
            functions.setCurrentRow(3);
            dialog.Button(kMeasurementAddFunctions + 1)->click();   // "<": Fall_Time goes
            EXPECT_EQ(functions.currentRow(), 2);
            dialog.Button(kMeasurementAddFunctions + 2)->click();   // "^": High_Y up, its arguments kept
            CMeasurementDragList& available = *dialog.List(kMeasurementAvailableFunctions);
            available.clearSelection();
            available.findItems("Rise_Time", Qt::MatchExactly).front()->setSelected(true);
            dialog.Button(kMeasurementAddFunctions)->click();       // ">": Rise_Time once more
            EXPECT_EQ(functions.currentRow(), 3);
            dialog.Button(kMeasurementAddWaveforms)->click();       // ">": V(IN)
            EXPECT_EQ(Texts(functions), (QStringList{"Rise_Time", "High_Y", "X_Level", "Rise_Time"}));
            EXPECT_EQ(available.count(), 25);
            dialog.resize(760, 300);
            QApplication::processEvents();
            golden::ExpectMatchesGolden(dialog.grab().toImage(), "measurement_settings.png", "measurement_settings",
                                        {8, 1, 0.002});
            dialog.accept();
        });
        settings->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(answer.Answered());
    }
    ASSERT_EQ(set.functions, (std::vector<std::string>{"Rise_Time", "High_Y", "X_Level", "Rise_Time"}));
    ASSERT_EQ(set.waveforms.size(), 2u);
    EXPECT_EQ(set.waveforms[1].text, "V(IN)");
    ASSERT_EQ(grid.rowCount(), 4);
    ASSERT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.horizontalHeaderItem(2)->text(), "V(IN)");
    EXPECT_EQ(grid.item(3, 0)->text(), "Rise_Time");
    EXPECT_EQ(set.cells[0][0].text, "1,1,0.1,0.9");
    EXPECT_EQ(set.cells[1][0].text, "1");
    EXPECT_EQ(set.cells[2][0].text, "1,1,0.5");
    // The new Rise_Time: the condition, N and the default levels of the curve's range.
    const QStringList fresh = QString::fromStdString(set.cells[3][0].text).split(',');
    ASSERT_EQ(fresh.size(), 4) << set.cells[3][0].text;
    EXPECT_EQ(fresh[0], "1");
    const double low = fresh[2].toDouble();
    const double high = fresh[3].toDouble();
    EXPECT_LT(low, high);
    const struct {
        int row, column;
        double expected;
    } values[] = {
        {0, 0, RiseTime(0.1, 0.9)},   // RC ln 9
        {3, 0, RiseTime(low, high)},
        {1, 0, 1.0 - std::exp(-5.0)},
        {1, 1, 1.0},                  // the input's step
    };
    for (const auto& v : values) {
        SCOPED_TRACE(testing::Message() << v.row << "," << v.column);
        const CMeasurementCell& cell = set.cells[static_cast<size_t>(v.row)][static_cast<size_t>(v.column)];
        ASSERT_EQ(cell.statuses.at(0), kCellComputed);
        EXPECT_NEAR(cell.values[0], v.expected, 2e-3 * v.expected);
        EXPECT_EQ(grid.item(v.row, v.column + 1)->text().toStdString(), Shown(set, cell.values[0]));
    }
    // Saved, the section holds the new column and rows.
    Save(frame);
    const std::string section = SectionOf(Bytes(path));
    EXPECT_NE(section.find("Waveform[1]=V(IN)\r\n"), std::string::npos) << section;
    EXPECT_NE(section.find("PF[1]=High_Y\r\nparams[0]=1\r\n"), std::string::npos) << section;
    EXPECT_NE(section.find("PF[3]=Rise_Time\r\nparams[0]=" + set.cells[3][0].text + "\r\n"), std::string::npos)
        << section;
    EXPECT_EQ(section.find("Fall_Time"), std::string::npos) << section;
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Default brings back the analysis kind's functions and every plot's waveform, and every cell gets
// default arguments after OK, those selected before too. Items are dropped only into the lists of
// their own kind: a function dropped on the selected functions is new there, one dropped on the
// available functions only leaves the selection, a waveform is refused by the function lists.
TEST_F(MeasurementsBarTest, SettingsDefaultAndDrops)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMeasurementsBar* bar = OpenBar(Circuit());
    ASSERT_NE(bar, nullptr);
    CG2DDoc& doc = Frame().AnalysisWindow()->View().Document();
    CMeasurementsData& set = MeasurementsOf(doc);
    CModalAnswer<CMeasurementsSettingsDlg> answer([](CMeasurementsSettingsDlg& dialog) {
        CMeasurementDragList& selected = *dialog.List(kMeasurementSelectedFunctions);
        CMeasurementDragList& available = *dialog.List(kMeasurementAvailableFunctions);
        auto block = [](const char* format, const char* text) {
            auto* data = new QMimeData;
            data->setData(format, QByteArray(text, static_cast<int>(std::strlen(text)) + 1));
            return std::unique_ptr<QMimeData>(data);
        };
        const QPoint first = selected.visualItemRect(selected.item(0)).center();
        EXPECT_TRUE(selected.OnDrop(block("{ONDX-CWPDragListBoxPF}", "Period").get(), Qt::CopyAction, first));
        EXPECT_EQ(Texts(selected), (QStringList{"Period", "Rise_Time", "X_Level", "High_Y", "Fall_Time"}));
        EXPECT_EQ(selected.item(0)->data(Qt::UserRole).toInt(), -1);
        EXPECT_EQ(selected.item(1)->data(Qt::UserRole).toInt(), 0);
        EXPECT_FALSE(selected.OnDrop(block("{ONDX-CWPDragListBoxWF}", "V(IN)").get(), Qt::MoveAction, first));
        EXPECT_TRUE(available.OnDrop(block("{ONDX-CWPDragListBoxPF}", "High_Y").get(), Qt::MoveAction, QPoint(2, 2)));
        EXPECT_EQ(available.count(), 25);
        EXPECT_FALSE(dialog.List(kMeasurementAvailableWaveforms)
                         ->OnDrop(block("{ONDX-CWPDragListBoxPF}", "High_Y").get(), Qt::MoveAction, QPoint(2, 2)));

        dialog.Button(kMeasurementSettingsDefault)->click();
        EXPECT_EQ(Texts(selected), (QStringList{"Average", "RMS", "High_Y", "Low_Y", "Width", "Frequency", "Period",
                                                "Valley_Y", "Rise_Time", "Fall_Time"}));
        EXPECT_EQ(Texts(*dialog.List(kMeasurementSelectedWaveforms)), (QStringList{"V(OUT)", "V(IN)"}));
        EXPECT_FALSE(dialog.Button(kMeasurementAddWaveforms)->isEnabled());
        dialog.accept();
    });
    bar->ToolBar()->actions().at(0)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(answer.Answered());
    ASSERT_EQ(set.Rows(), 10);
    ASSERT_EQ(set.Columns(), 2);
    // Rise_Time's row, selected before with its own levels, now has the defaults.
    EXPECT_EQ(set.functions[8], "Rise_Time");
    EXPECT_EQ(set.cells[8][0].text, DefaultPerformanceArguments(doc, kPerfRiseTime, 0));
    EXPECT_NE(set.cells[8][0].text, "1,1,0.1,0.9");
    EXPECT_EQ(set.cells[8][1].text, DefaultPerformanceArguments(doc, kPerfRiseTime, 1));
    EXPECT_EQ(bar->Grid(0)->rowCount(), 10);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The cell editor: an argument that does not read is refused with the evaluator's message and the
// sheet stays open (Cancel keeps the cell); a new level is evaluated at once (RC ln 5 from 0.5 to
// 0.9). A double click on a value opens the editor, on the Function column it does nothing. A
// function the table does not know (from the circuit file) shows the compiler's text in red.
TEST_F(MeasurementsBarTest, CellEditorEvaluatesItsChangeAndRefusesWhatDoesNotRead)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMeasurementsBar* bar = OpenBar(Circuit("PF[4]=Rise_Tme\r\nparams[0]=1,1,0.1,0.9\r\n"));
    ASSERT_NE(bar, nullptr);
    CMeasurementsData& set = MeasurementsOf(Frame().AnalysisWindow()->View().Document());
    CWPGrid& grid = *bar->Grid(0);
    ASSERT_EQ(grid.rowCount(), 5);
    EXPECT_NE(grid.item(4, 1)->text().indexOf("Unknown identifier 'RISE_TME'"), -1) << grid.item(4, 1)->text().toStdString();
    EXPECT_EQ(grid.item(4, 1)->foreground().color(), QColor(255, 0, 0));

    {
        CModalAnswer<CPerformanceSheet> answer([](CPerformanceSheet& sheet) {
            CPerformancePage& page = sheet.Page();
            EXPECT_EQ(page.Kind(), kPerfRiseTime);
            EXPECT_EQ(page.ArgumentEdit(1)->text(), "0.1");
            EXPECT_EQ(page.ArgumentEdit(2)->text(), "0.9");
            page.ArgumentEdit(1)->setText("0.5*(");
            sheet.OnOK();
            EXPECT_TRUE(sheet.isVisible());
            sheet.OnCancel();
        });
        PickCellItem(grid, 0, 1, kMeasurementsEditItemParams);
        EXPECT_TRUE(answer.Answered());
    }
    ASSERT_EQ(answerer.Texts().size(), 1u);
    EXPECT_NE(answerer.Texts().front().find("Operand expected in '0.5*('"), std::string::npos) << answerer.AllTexts();
    EXPECT_EQ(set.cells[0][0].text, "1,1,0.1,0.9");

    {
        CModalAnswer<CPerformanceSheet> answer([](CPerformanceSheet& sheet) {
            sheet.Page().ArgumentEdit(1)->setText("0.5");
            sheet.OnOK();
        });
        PickCellItem(grid, 0, 1, kMeasurementsEditItemParams);
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(set.cells[0][0].text, "1,1,0.5,0.9");
    ASSERT_EQ(set.cells[0][0].statuses.at(0), kCellComputed);
    EXPECT_NEAR(set.cells[0][0].values[0], RiseTime(0.5, 0.9), 2e-3 * RiseTime(0.5, 0.9));
    EXPECT_EQ(grid.item(0, 1)->text().toStdString(), Shown(set, set.cells[0][0].values[0]));

    auto doubleClick = [&grid](int row, int column) {
        const QPoint at = grid.visualRect(grid.model()->index(row, column)).center();
        QMouseEvent event(QEvent::MouseButtonDblClick, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &event);
        QApplication::processEvents();
    };
    {
        CModalAnswer<CPerformanceSheet> answer([](CPerformanceSheet& sheet) {
            EXPECT_EQ(sheet.Page().Kind(), kPerfXLevel);
            sheet.OnCancel();
        });
        doubleClick(1, 0);
        EXPECT_FALSE(answer.Answered());
        doubleClick(1, 1);
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(set.cells[1][0].text, "1,1,0.5");
}

// A curve dragged by its label from the analysis window: on the .Measure tab the drag does not
// start; dropped off the bar nothing changes; dropped on the Performance tab's Function column it
// becomes the first column, its values computed (the input's step: High_Y 1). The row editor of the
// Function column then gives every cell of the row the arguments of its first one.
TEST_F(MeasurementsBarTest, ACurveDraggedOntoThePerformanceTabBecomesAColumn)
{
    CBoxAnswerer answerer(kIdOk, true);
    // Both curves plotted, in one graph.
    const fs::path path = Circuit();
    std::string text = Bytes(path);
    for (size_t at = 0; (at = text.find("Options=OUTPUT\r\n", at)) != std::string::npos; at += 16)
        text.insert(at + 16, "Plt=1\r\n");
    std::ofstream(path, std::ios::binary) << text;
    CMeasurementsBar* bar = OpenBar(path);
    ASSERT_NE(bar, nullptr);
    CG2DView& view = Frame().AnalysisWindow()->View();
    CMeasurementsData& set = MeasurementsOf(view.Document());
    view.RenderImage();
    // A point of V(IN)'s label (plot 1).
    QPoint label(-1, -1);
    for (int y = 0; y < view.height() && label.x() < 0; y += 2)
        for (int x = 0; x < view.width() && label.x() < 0; x += 2)
            if (view.CurveLabelAt(QPoint(x, y)) == 1)
                label = QPoint(x + 2, y + 2);
    ASSERT_GE(label.x(), 0);
    // The bar floats beside the window, large enough for its table.
    bar->setFloating(true);
    bar->setGeometry(QRect(view.mapToGlobal(QPoint(view.width() + 20, 0)), QSize(420, 260)));
    QApplication::processEvents();
    CWPGrid& grid = *bar->Grid(0);
    const QPoint onFunctions = grid.viewport()->mapToGlobal(QPoint(grid.columnWidth(0) / 2, 4));
    ASSERT_TRUE(bar->rect().contains(bar->mapFromGlobal(onFunctions)));
    auto begin = [&] {
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, label);
        QTest::mouseMove(&view, label + QPoint(5, 0));
    };
    auto end = [&](QPoint global) {
        QTest::mouseMove(&view, view.mapFromGlobal(global));
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, view.mapFromGlobal(global));
        QApplication::processEvents();
    };

    QTest::mouseClick(bar->Tabs(), Qt::LeftButton, Qt::NoModifier, bar->Tabs()->tabRect(1).center());
    ASSERT_EQ(bar->CurrentTab(), 1);
    begin();
    EXPECT_EQ(view.DraggedCurve(), -1);
    end(onFunctions);
    EXPECT_EQ(set.waveforms.size(), 1u);

    QTest::mouseClick(bar->Tabs(), Qt::LeftButton, Qt::NoModifier, bar->Tabs()->tabRect(0).center());
    ASSERT_EQ(bar->CurrentTab(), 0);
    begin();
    EXPECT_EQ(view.DraggedCurve(), 1);
    end(view.mapToGlobal(view.rect().center()));
    EXPECT_EQ(view.DraggedCurve(), -1);
    EXPECT_EQ(set.waveforms.size(), 1u);

    begin();
    ASSERT_EQ(view.DraggedCurve(), 1);
    auto* image = view.findChild<QLabel*>("curveDragImage");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->text(), "V(IN)");
    EXPECT_TRUE(image->isVisible());
    EXPECT_EQ(view.cursor().shape(), Qt::ForbiddenCursor);
    QTest::mouseMove(&view, view.mapFromGlobal(onFunctions));
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(image->pos(), onFunctions);
    end(onFunctions);
    EXPECT_EQ(view.findChild<QLabel*>("curveDragImage"), nullptr);
    ASSERT_EQ(set.waveforms.size(), 2u);
    EXPECT_EQ(set.waveforms[0].text, "V(IN)");
    ASSERT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), "V(IN)");
    EXPECT_EQ(set.cells[0][1].text, "1,1,0.1,0.9");
    ASSERT_EQ(set.cells[2][0].statuses.at(0), kCellComputed);
    EXPECT_NEAR(set.cells[2][0].values[0], 1.0, 1e-9);   // High_Y of the input
    EXPECT_EQ(grid.item(2, 1)->text().toStdString(), Shown(set, 1.0));

    // "Edit 'X_Level' Parameters...": the row's first cell edited, the others take its arguments.
    {
        CModalAnswer<CPerformanceSheet> answer([](CPerformanceSheet& sheet) {
            EXPECT_EQ(sheet.Page().Kind(), kPerfXLevel);
            sheet.Page().ArgumentEdit(1)->setText("0.25");
            sheet.OnOK();
        });
        PickCellItem(grid, 1, 0, kMeasurementsEditFunctionParams);
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(set.cells[1][0].text, "1,1,0.25");
    EXPECT_EQ(set.cells[1][1].text, "1,1,0.25");
    ASSERT_EQ(set.cells[1][1].statuses.at(0), kCellComputed);
    EXPECT_NEAR(set.cells[1][1].values[0], 1e-3 * std::log(1.0 / 0.75), 2e-3 * 1e-3 * std::log(1.0 / 0.75));
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The text files at the end of the run: the Performance table and the .Measure table written
// beside the circuit and each shown in a text window; the Performance file holds the rise time,
// RC ln 9. A file that cannot be written says so with its path.
TEST_F(MeasurementsBarTest, TextFilesAtTheEndOfTheRunAreWrittenAndShown)
{
    CBoxAnswerer answerer(kIdOk, true);
    const fs::path path = Circuit();
    {
        std::string text = Bytes(path);
        for (const char* key : {"GeneratePerformanceTex=", "GenerateMeasureText="}) {
            const size_t at = text.find(std::string(key) + "False");
            ASSERT_NE(at, std::string::npos) << key;
            text.replace(at + std::strlen(key), 5, "True");
        }
        std::ofstream(path, std::ios::binary) << text;
    }
    CMainFrameWindow& frame = Open({path.string()});
    const qsizetype windows = frame.MdiArea().subWindowList().size();
    RunTransient(frame);
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    CMeasurementsData& set = MeasurementsOf(frame.AnalysisWindow()->View().Document());
    const std::string performance = Bytes(dir_ / "rc_Performance.txt");
    const std::string rise = Shown(set, set.cells[0][0].values.at(0));
    EXPECT_NEAR(set.cells[0][0].values.at(0), RiseTime(0.1, 0.9), 2e-3 * RiseTime(0.1, 0.9));
    EXPECT_EQ(performance.rfind("Function  V(OUT)", 0), 0u) << performance;
    const size_t line = performance.find("\nRise_Time ");
    ASSERT_NE(line, std::string::npos) << performance;
    const std::string riseLine = performance.substr(line + 1, performance.find('\n', line + 1) - line - 1);
    EXPECT_EQ(QString::fromStdString(riseLine).split(' ', Qt::SkipEmptyParts),
              (QStringList{"Rise_Time", QString::fromStdString(rise)}))
        << performance;
    const std::string measure = Bytes(dir_ / "rc_Measure.txt");
    EXPECT_EQ(measure.rfind("Name", 0), 0u) << measure;
    EXPECT_NE(measure.find("THALF"), std::string::npos) << measure;
    // Both shown, each in its own window.
    QStringList shown;
    for (QMdiSubWindow* window : frame.MdiArea().subWindowList())
        shown << window->windowTitle();
    EXPECT_EQ(frame.MdiArea().subWindowList().size(), windows + 3) << shown.join(", ").toStdString();
    EXPECT_TRUE(set.filesWritten.empty());
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();

    // The .Measure file's place taken by a folder: the run says so with the path.
    frame.MdiArea().setActiveSubWindow(frame.AnalysisWindow());
    fs::remove(dir_ / "rc_Measure.txt");
    fs::create_directory(dir_ / "rc_Measure.txt");
    frame.CommandAction(kCmdTransient)->trigger();
    if (frame.LimitsWindow())
        frame.LimitsWindow()->Button(kLimitsRun)->click();
    QApplication::processEvents();
    const std::string said = answerer.AllTexts() + frame.ErrorText().toStdString();
    EXPECT_NE(said.find("Cannot write the .Measure table to '" + (dir_ / "rc_Measure.txt").string() + "'."),
              std::string::npos)
        << said;
}

} // namespace measurements_bar_test

namespace measurements_bar_test {

// The Options dialog's "..." buttons (the picture 633) open the Save file dialog for text files at
// the file their edit names; the name chosen goes into the edit relative to the circuit's folder,
// or as "<Data>..." in a data folder, and a cancelled dialog leaves the edit as it was. Leaving an
// edit trims and shortens what was typed. After OK, "Text" writes the Performance table into the
// data folder that "<Data>" stands for, and "Excel" writes both tables into one workbook.
TEST_F(MeasurementsBarTest, OptionsBrowseButtonsChooseShortenedNames)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMeasurementsBar* bar = OpenBar(Circuit());
    ASSERT_NE(bar, nullptr);
    CMainFrameWindow& frame = Frame();
    CMeasurementsData& set = MeasurementsOf(frame.AnalysisWindow()->View().Document());
    const fs::path root = dir_.lexically_normal();
    // The data folder beside the circuit's, not in it (a file in the circuit's folder is named
    // relative to it).
    const fs::path data = root.string() + "_data";
    fs::create_directories(data);
    fs::create_directories(root / "out");
    const std::string savedData = PathSettings().data;
    PathSettings().data = data.string();
    struct Restore {
        std::string data;
        fs::path folder;
        ~Restore()
        {
            PathSettings().data = data;
            fs::remove_all(folder);
        }
    } restore{savedData, data};

    // One file dialog: what it showed, and the answer (a folder and a name, or Cancel when the name is empty).
    struct Shown {
        std::string title, folder, typed;
        QStringList filters;
    };
    auto browse = [](CMeasurementsOptionsDlg& dialog, int table, const fs::path& folder, const QString& name) {
        Shown shown;
        CModalAnswer<CKindFileDialog> answer([&](CKindFileDialog& file) {
            shown = {file.windowTitle().toStdString(), file.directory().absolutePath().toStdString(),
                     file.TypedName().toStdString(), file.nameFilters()};
            if (name.isEmpty()) {
                file.reject();
                return;
            }
            file.setDirectory(QString::fromStdString(folder.string()));
            file.SetTypedName(name);
            file.accept();
        });
        QTest::mouseClick(dialog.Browse(table), Qt::LeftButton);
        EXPECT_TRUE(answer.Answered());
        return shown;
    };
    bool opened = false;
    CModalAnswer<CMeasurementsOptionsDlg> options([&](CMeasurementsOptionsDlg& dialog) {
        opened = true;
        for (int table : {0, 1}) {
            EXPECT_EQ(dialog.Browse(table)->BitmapId(), 633);
            EXPECT_EQ(dialog.Browse(table)->accessibleName(), "...");
        }
        golden::ExpectMatchesGolden(dialog.grab().toImage(), "measurement_options.png", "measurement_options",
                                    {8, 1, 0.002});
        // The dialog starts at the default file beside the circuit.
        const Shown first = browse(dialog, 0, data, "perf.txt");
        EXPECT_EQ(first.title, "Save");
        EXPECT_EQ(first.filters, QStringList{"Text File (*.txt)"});
        EXPECT_EQ(fs::path(first.folder), root);
        EXPECT_EQ(first.typed, "rc_Performance.txt");
        EXPECT_EQ(dialog.FileName(0)->text(), "<Data>perf.txt");
        // A "<Data>" name starts in its data folder; Cancel keeps the edit.
        const Shown again = browse(dialog, 0, root, "");
        EXPECT_EQ(fs::path(again.folder), data);
        EXPECT_EQ(again.typed, "perf.txt");
        EXPECT_EQ(dialog.FileName(0)->text(), "<Data>perf.txt");
        // Below the circuit's folder: relative to it.
        browse(dialog, 1, root / "out", "m.txt");
        EXPECT_EQ(dialog.FileName(1)->text(), "out/m.txt");
        // A path typed with blanks, shortened as the edit is left.
        QLineEdit& edit = *dialog.FileName(1);
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, QString::fromStdString("  " + (root / "typed.txt").string() + " "));
        QTest::keyClick(&edit, Qt::Key_Tab);
        EXPECT_FALSE(edit.hasFocus());
        EXPECT_EQ(edit.text(), "typed.txt");
        dialog.OnOK();
    });
    bar->ToolBar()->actions().at(1)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(opened);
    EXPECT_EQ(set.performanceFileName, "<Data>perf.txt");
    EXPECT_EQ(set.measureFileName, "typed.txt");

    // Text on the Performance tab writes into the data folder and shows the file.
    const qsizetype windows = frame.MdiArea().subWindowList().size();
    bar->ToolBar()->actions().at(4)->trigger();
    QApplication::processEvents();
    const std::string written = Bytes(data / "perf.txt");
    EXPECT_EQ(written.rfind("Function", 0), 0u) << written;
    EXPECT_NE(written.find("Rise_Time"), std::string::npos) << written;
    ASSERT_EQ(frame.MdiArea().subWindowList().size(), windows + 1);
    frame.MdiArea().activeSubWindow()->close();
    QApplication::processEvents();

    // Excel: both tables, on a worksheet each, beside the circuit.
    bar->ToolBar()->actions().at(3)->trigger();
    QApplication::processEvents();
    const std::vector<XlsxSheetRead> sheets = ReadXlsx((root / "rc_Measurements.xlsx").string());
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, "Performance");
    // One run: no label above the headers.
    EXPECT_FALSE(sheets[0].Has("A1"));
    EXPECT_EQ(sheets[0].At("A2").text, "Function");
    EXPECT_EQ(sheets[0].At("B2").text, "V(OUT)");
    EXPECT_EQ(sheets[0].At("A3").text, "Rise_Time");
    ASSERT_TRUE(sheets[0].At("B3").isNumber);
    EXPECT_NEAR(sheets[0].At("B3").number, std::log(9.0) * 1e-3, 2e-3 * std::log(9.0) * 1e-3);
    EXPECT_EQ(sheets[1].name, ".Measure");
    EXPECT_EQ(sheets[1].At("A2").text, "Name");
    EXPECT_EQ(sheets[1].At("A3").text, "THALF");
    ASSERT_TRUE(sheets[1].At("B3").isNumber);
    EXPECT_NEAR(sheets[1].At("B3").number, std::log(2.0) * 1e-3, 2e-3 * std::log(2.0) * 1e-3);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

} // namespace measurements_bar_test
