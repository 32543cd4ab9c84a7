// The window program on schematic circuits: the circuit opens in a window of its own with its page
// tabs, the Analysis menu opens the analysis window with the Limits window filled from the file's
// analysis sections, Run draws the curves, and what the windows change of the analysis settings is
// written back into those sections on Save, the rest of the file byte for byte as it was.
#include "box_answerer.h"
#include "limits_fixture.h"
#include "app/workspace.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/page_view.h"
#include "gui/plot_splitter.h"
#include "gui/schematic_window.h"
#include "plots/g2d_doc.h"
#include "support/status_codes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace schematic_window_test {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines of after that differ from those of before at the same place (both as many lines).
std::vector<std::string> ChangedLines(const std::string& before, const std::string& after)
{
    const std::vector<std::string> a = LinesOf(before), b = LinesOf(after);
    EXPECT_EQ(a.size(), b.size());
    std::vector<std::string> changed;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            changed.push_back(b[i]);
    return changed;
}

class SchematicWindowTest : public limits_fixture::LimitsWindowTest {
protected:
    // schem_rc.cir of tests/gui/data as the program saves it (its writer adds the definitions of
    // the components the circuit uses), in the test's folder.
    std::string SavedCircuit()
    {
        const std::string path = Fixture("schem_rc.cir");
        int status = kStatusOk;
        std::unique_ptr<CCTDoc> circuit(Workspace().OpenCircuit(path, &status));
        EXPECT_NE(circuit, nullptr);
        if (circuit) {
            EXPECT_EQ(WriteCircuitFile(*circuit, path), kStatusOk);
        }
        return path;
    }
    CCirFrame* SchematicFrame() { return dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame()); }
    // Lets the events run until the condition holds, at most a second.
    template <typename Condition>
    static void WaitFor(Condition condition)
    {
        for (int i = 0; i < 50 && !condition(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // File > Save from the window that is active (the analysis window saves its circuit).
    void Save()
    {
        ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    }
};

// The circuit opens from the command line in a schematic window: its page tabs, the text page's
// text read-only, the drawing page showing its drawing; no message.
TEST_F(SchematicWindowTest, ASchematicCircuitOpensInItsWindowWithItsPageTabs)
{
    CBoxAnswerer answerer(kIdOk, true);
    const fs::path example = dir_ / "loop_gain.cir";
    fs::copy_file(fs::path(ONDRIX_EXAMPLES_DIR) / "loop_gain.cir", example);
    for (const std::string& file : {SavedCircuit(), example.string()}) {
        app_.InitInstance({file}, -1);
        QApplication::processEvents();
        frame_ = app_.Frame();
        CCirFrame* window = SchematicFrame();
        ASSERT_NE(window, nullptr) << file << answerer.AllTexts();
        EXPECT_EQ(window->CircuitDocument().path, file);
        EXPECT_EQ(window->windowTitle().toStdString(), fs::path(file).filename().string() + "[*]");
        QTabWidget& pages = window->Pages();
        ASSERT_EQ(pages.count(), 2) << file;
        EXPECT_EQ(pages.tabText(0).toStdString(), "Main");
        EXPECT_EQ(pages.tabText(1).toStdString(), "Text");
        // The drawing page shows its drawing.
        auto* drawing = qobject_cast<CCirView*>(pages.widget(0));
        ASSERT_NE(drawing, nullptr);
        EXPECT_EQ(drawing->Section(), 0);
        EXPECT_EQ(drawing->PageIndex(), 0);
        auto* text = qobject_cast<QPlainTextEdit*>(pages.widget(1));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_NE(text->toPlainText().toStdString().find("make_schematic.py"), std::string::npos);
        EXPECT_FALSE(window->IsChanged());
        // The Analysis menu runs it.
        EXPECT_TRUE(frame_->CommandAction(kCmdTransient)->isEnabled());
        EXPECT_TRUE(frame_->CommandAction(kCmdAc)->isEnabled());
        app_.ExitInstance();
    }
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Analysis > Transient: the Limits window shows the file's limits and plot rows; Run draws V(OUT)
// = 1 - exp(-t/1 ms) on the plot's scale within a pixel at ten times.
TEST_F(SchematicWindowTest, TheTransientRunDrawsTheCurveOfTheFilesLimits)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(SavedCircuit());
    EXPECT_EQ(limits.RangeField(0)->text().toStdString(), "5m");
    EXPECT_EQ(limits.RangeField(1)->text().toStdString(), "10u");
    EXPECT_EQ(limits.Cell(0, kGridYExpression)->text().toStdString(), "V(OUT)");
    EXPECT_EQ(limits.Cell(1, kGridYExpression)->text().toStdString(), "V(IN)");
    ClickRun(limits);
    EXPECT_EQ(frame_->StatusText().toStdString(), "The Transient analysis of schem_rc.cir is complete.");
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    EXPECT_EQ(frame_->AnalysisWindow()->CircuitWindow(), SchematicFrame());
    CG2DView& view = frame_->AnalysisWindow()->View();
    view.resize(800, 600);
    const QImage image = view.RenderImage();
    ASSERT_FALSE(view.Document().PlotArray()->empty());
    const CPlot& plot = view.Document().PlotArray()->front();
    EXPECT_DOUBLE_EQ(plot.minimum[kPlotX], 0.0);
    EXPECT_DOUBLE_EQ(plot.maximum[kPlotX], 5e-3);
    ASSERT_GT(plot.plotArea[0].right - plot.plotArea[0].left, 400);
    const QColor curve(QRgb(0xFF000000u | ((plot.style.lineColor & 0xFF) << 16) | (plot.style.lineColor & 0xFF00) |
                            ((plot.style.lineColor >> 16) & 0xFF)));
    for (int i = 1; i <= 10; ++i) {
        const double t = i * 0.45e-3;
        const int x = plot.ValueToPixel(0, kPlotX, t);
        const int y = plot.ValueToPixel(0, kPlotY, 1.0 - std::exp(-t / 1e-3));
        bool found = false;
        for (int dx = -1; dx <= 1 && !found; ++dx)
            for (int dy = -1; dy <= 1 && !found; ++dy)
                found = image.pixelColor(x + dx, y + dy) == curve;
        EXPECT_TRUE(found) << "t=" << t << " at " << x << "," << y;
    }
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Opened and saved without an edit (also after an analysis ran), the file is written back byte
// for byte.
TEST_F(SchematicWindowTest, AnUneditedCircuitIsSavedByteForByte)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = SavedCircuit();
    const std::string before = ReadBytes(path);
    CAnalysisLimitsDlg& limits = OpenLimits(path);
    ClickRun(limits);
    EXPECT_FALSE(SchematicFrame()->IsChanged());
    Save();
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// One limit edited in the Limits window and saved: the file differs in that key's line alone; the
// circuit counts as changed until then.
TEST_F(SchematicWindowTest, AnEditedLimitChangesOnlyItsKey)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = SavedCircuit();
    const std::string before = ReadBytes(path);
    CAnalysisLimitsDlg& limits = OpenLimits(path);
    TypeInField(limits, 0, "4m");
    ClickRun(limits);
    EXPECT_EQ(frame_->StatusText().toStdString(), "The Transient analysis of schem_rc.cir is complete.");
    EXPECT_TRUE(SchematicFrame()->IsChanged());
    Save();
    EXPECT_FALSE(SchematicFrame()->IsChanged());
    EXPECT_EQ(ChangedLines(before, ReadBytes(path)), (std::vector<std::string>{"TRange=4m\r"}));
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// A plot row's Y expression edited, run and saved; the circuit opened again shows the edit in its
// Limits window.
TEST_F(SchematicWindowTest, AnEditedPlotRowIsThereWhenTheCircuitOpensAgain)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = SavedCircuit();
    const std::string before = ReadBytes(path);
    {
        CAnalysisLimitsDlg& limits = OpenLimits(path);
        TypeInCell(limits, 0, kGridYExpression, "V(OUT)*2");
        ClickRun(limits);
        EXPECT_EQ(frame_->StatusText().toStdString(), "The Transient analysis of schem_rc.cir is complete.");
        Save();
        EXPECT_EQ(ChangedLines(before, ReadBytes(path)), (std::vector<std::string>{"YExp=V(OUT)*2\r"}));
        app_.ExitInstance();
    }
    CAnalysisLimitsDlg& again = OpenLimits(path);
    EXPECT_EQ(again.Cell(0, kGridYExpression)->text().toStdString(), "V(OUT)*2");
    EXPECT_EQ(again.Cell(1, kGridYExpression)->text().toStdString(), "V(IN)");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Closing the window of a circuit whose limits were edited asks "Save changes in '...'?"; No leaves
// the file as it was, Yes writes the edit.
TEST_F(SchematicWindowTest, ClosingAChangedCircuitAsksToSaveIt)
{
    for (const int answer : {kIdNo, kIdYes}) {
        CBoxAnswerer answerer(answer, false);
        const std::string path = SavedCircuit();
        const std::string before = ReadBytes(path);
        CAnalysisLimitsDlg& limits = OpenLimits(path);
        TypeInField(limits, 1, "20u");
        limits.Grid().setFocus();
        limits.close();
        QApplication::processEvents();
        CCirFrame* window = SchematicFrame();
        ASSERT_NE(window, nullptr);
        frame_->MdiArea().setActiveSubWindow(window);
        window->close();
        WaitFor([this] { return frame_->TopCircuitFrame() == nullptr; });
        ASSERT_EQ(answerer.Texts().size(), 1u) << answerer.AllTexts();
        EXPECT_EQ(answerer.Texts()[0], "Save changes in 'schem_rc.cir'?");
        if (answer == kIdNo) {
            EXPECT_EQ(ReadBytes(path), before);
        } else {
            EXPECT_EQ(ChangedLines(before, ReadBytes(path)), (std::vector<std::string>{"TStep=20u\r"}));
        }
        app_.ExitInstance();
    }
}

// A range the run refuses gets its message before anything runs, and the file is not touched.
TEST_F(SchematicWindowTest, ABadLimitIsRefusedWithItsMessage)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = SavedCircuit();
    const std::string before = ReadBytes(path);
    CAnalysisLimitsDlg& limits = OpenLimits(path);
    TypeInField(limits, 0, "0");
    limits.Grid().setFocus();
    ClickRun(limits);
    ASSERT_EQ(answerer.Texts().size(), 1u) << answerer.AllTexts();
    EXPECT_NE(answerer.Texts()[0].find("Illegal time range."), std::string::npos) << answerer.AllTexts();
    EXPECT_EQ(frame_->StatusText().toStdString(),
              "The Transient analysis of schem_rc.cir failed: see the error window.");
    EXPECT_EQ(limits.focusWidget(), limits.RangeField(0));
    EXPECT_EQ(ReadBytes(path), before);
}

} // namespace schematic_window_test

namespace schematic_window_test {

// The switches and lists of the Limits window: Operating Point taken off and Accumulate Plots
// ticked, State Variables set to Leave; after Save the window section and the Limits section hold
// them, each in its own key line, and nothing else changed.
TEST_F(SchematicWindowTest, TheLimitsWindowsSwitchesAreSavedInTheirKeys)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = SavedCircuit();
    const std::string before = ReadBytes(path);
    CAnalysisLimitsDlg& limits = OpenLimits(path);
    ASSERT_NE(limits.Option(kLimitsOperatingPoint), nullptr);
    ASSERT_TRUE(limits.Option(kLimitsOperatingPoint)->isChecked());
    limits.Option(kLimitsOperatingPoint)->click();
    limits.Option(kLimitsAccumulatePlots)->click();
    QComboBox* states = limits.List(kLimitsStateVariables);
    ASSERT_NE(states, nullptr);
    // Down twice from Zero, as the keys choose it.
    states->setFocus();
    QTest::keyClick(states, Qt::Key_Down);
    QTest::keyClick(states, Qt::Key_Down);
    ASSERT_EQ(states->currentText().toStdString(), "Leave");
    ClickRun(limits);
    EXPECT_EQ(frame_->StatusText().toStdString(), "The Transient analysis of schem_rc.cir is complete.");
    Save();
    const std::string after = ReadBytes(path);
    EXPECT_NE(after.find("[Transient]\r\nOperPoint=False\r\n\r\n"), std::string::npos) << after;
    EXPECT_NE(after.find("Temp=27\r\nStateVar=Leave\r\nAccumulate Plots=True\r\n\r\n[WaveForm]"), std::string::npos)
        << after;
    // Taken out again, the lines say so; the rest stays as it was.
    std::string expected = before;
    expected.replace(expected.find("OperPoint=True"), 14, "OperPoint=False");
    expected.insert(expected.find("Temp=27\r\n") + 9, "StateVar=Leave\r\nAccumulate Plots=True\r\n");
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// A row moved to its own plot page, the pane shown that page and the window split: after Save the
// file's WaveForm and Pane sections hold them, and the circuit opened and run again shows the same
// pages in the same grid.
TEST_F(SchematicWindowTest, ThePanePagesAndGridAreThereWhenTheCircuitOpensAgain)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = SavedCircuit();
    {
        CAnalysisLimitsDlg& limits = OpenLimits(path);
        TypeInCell(limits, 1, kGridPage, "Second");
        ClickRun(limits);
        ASSERT_NE(frame_->AnalysisWindow(), nullptr);
        auto* splitter = qobject_cast<CPlotSplitter*>(frame_->AnalysisWindow()->widget());
        ASSERT_NE(splitter, nullptr);
        ASSERT_NE(splitter->PageTabs(0), nullptr);
        ASSERT_EQ(splitter->PageTabs(0)->count(), 2);
        EXPECT_EQ(splitter->PageTabs(0)->tabText(1).toStdString(), "Second");
        splitter->PageTabs(0)->setCurrentIndex(1);
        ASSERT_TRUE(splitter->SplitColumn(0));
        frame_->AnalysisWindow()->close();
        WaitFor([this] { return frame_->AnalysisWindow() == nullptr; });
        frame_->MdiArea().setActiveSubWindow(SchematicFrame());
        EXPECT_TRUE(SchematicFrame()->IsChanged());
        Save();
        const std::string saved = ReadBytes(path);
        EXPECT_NE(saved.find("Page=Second\r\n"), std::string::npos);
        EXPECT_NE(saved.find("[Pane]\r\nAnalysis=Transient\r\nSplitterCol 0="), std::string::npos) << saved;
        EXPECT_NE(saved.find("\"Second\""), std::string::npos) << saved;
        app_.ExitInstance();
    }
    CAnalysisLimitsDlg& again = OpenLimits(path);
    EXPECT_EQ(again.Cell(1, kGridPage)->text().toStdString(), "Second");
    ClickRun(again);
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    auto* splitter = qobject_cast<CPlotSplitter*>(frame_->AnalysisWindow()->widget());
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->Grid().Columns(), 2);
    std::vector<std::string> shown;
    for (int pane : {0, 1})
        if (QTabBar* tabs = splitter->PageTabs(pane))
            shown.push_back(tabs->tabText(tabs->currentIndex()).toStdString());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Second"), shown.end());
    // Closed without an edit: nothing is left to save.
    frame_->AnalysisWindow()->close();
    WaitFor([this] { return frame_->AnalysisWindow() == nullptr; });
    EXPECT_FALSE(SchematicFrame()->IsChanged());
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

} // namespace schematic_window_test
