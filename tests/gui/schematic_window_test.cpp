// The window program on schematic circuits: the circuit opens in a window of its own with its page
// tabs, the Analysis menu opens the analysis window with the Limits window filled from the file's
// analysis sections, Run draws the curves, and what the windows change of the analysis settings is
// written back into those sections on Save, the rest of the file byte for byte as it was.
#include "box_answerer.h"
#include "limits_fixture.h"
#include "app/workspace.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "components/shape_libraries.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/limits_window.h"
#include "app/file_kinds.h"
#include "gui/windows_dialog.h"
#include "gui/new_file_dialog.h"
#include "gui/file_dialogs.h"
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
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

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
// A part whose shape no library holds paints its placeholder text, and the warning goes into the
// error window once, after the paint: no box opens over the page while it paints.
TEST_F(SchematicWindowTest, AMissingShapeIsReportedOnceInTheErrorWindowWithoutABox)
{
    CBoxAnswerer answerer(kIdOk, true);
    const fs::path example = dir_ / "loop_gain.cir";
    fs::copy_file(fs::path(ONDRIX_EXAMPLES_DIR) / "loop_gain.cir", example);
    app_.InitInstance({example.string()}, -1);
    QApplication::processEvents();
    frame_ = app_.Frame();
    CCirFrame* window = SchematicFrame();
    ASSERT_NE(window, nullptr) << answerer.AllTexts();
    auto* drawing = qobject_cast<CCirView*>(window->Pages().widget(0));
    ASSERT_NE(drawing, nullptr);
    // The shape libraries lose every shape for a while: each part's shape is missing.
    auto kept = std::move(ShapeLibrarySet().files);
    ShapeLibrarySet().files.clear();
    ForgetReportedMissingShapes();
    for (int paint = 0; paint < 2; ++paint) {
        drawing->resize(900, 500);
        drawing->grab();
        QApplication::processEvents();
    }
    EXPECT_TRUE(answerer.AllTexts().empty()) << answerer.AllTexts();
    const std::string errors = frame_->ErrorText().toStdString();
    const std::string warning = "uses shape 'Resistor' which does not exist.";
    ASSERT_NE(errors.find(warning), std::string::npos) << errors;
    EXPECT_EQ(errors.find(warning), errors.rfind(warning)) << errors;
    ShapeLibrarySet().files = std::move(kept);
    ForgetReportedMissingShapes();
}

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

namespace schematic_window_test {

// Drives the first Save As dialog that opens: it goes to the folder and takes the name.
class SaveAsDriver : public QObject {
public:
    SaveAsDriver(const std::string& folder, const std::string& name)
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this, folder, name] {
            auto* dialog = qobject_cast<CKindFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || runs_ > 0)
                return;
            ++runs_;
            title_ = dialog->windowTitle().toStdString();
            dialog->setDirectory(QString::fromStdString(folder));
            dialog->SetTypedName(QString::fromStdString(name));
            dialog->accept();
            if (dialog->isVisible())
                dialog->reject();
        });
        timer_.start();
    }
    int Runs() const { return runs_; }
    const std::string& Title() const { return title_; }

private:
    QTimer timer_;
    int runs_ = 0;
    std::string title_;
};

std::vector<std::string> TabTexts(QTabWidget& pages)
{
    std::vector<std::string> texts;
    for (int i = 0; i < pages.count(); ++i)
        texts.push_back(pages.tabText(i).toStdString());
    return texts;
}

// File > New of a schematic: an empty circuit window under the default name with the pages of a
// new circuit; the first Save asks for the name (Save As), writes the file, and the window, the
// frame and the tab take the name. The circuit opened again has the same pages.
TEST_F(SchematicWindowTest, ANewSchematicIsSavedUnderTheNameTheUserGives)
{
    CBoxAnswerer answerer(kIdOk, true);
    app_.InitInstance({}, -1);
    QApplication::processEvents();
    frame_ = app_.Frame();
    CCircuitFrame* made = NewDocumentOfKind(*frame_, kWindowKindSchematic, "cir");
    auto* window = dynamic_cast<CCirFrame*>(made);
    ASSERT_NE(window, nullptr) << answerer.AllTexts();
    EXPECT_EQ(frame_->TopCircuitFrame(), window);
    EXPECT_TRUE(window->IsUntitled());
    EXPECT_FALSE(window->IsChanged());
    const std::string defaultName = fs::path(window->CircuitDocument().path).filename().string();
    EXPECT_EQ(defaultName.substr(0, 7), "circuit");
    EXPECT_EQ(window->windowTitle().toStdString(), defaultName + "[*]");
    EXPECT_EQ(TabTexts(window->Pages()), (std::vector<std::string>{"Main", "Text", "Models", "Info"}));
    EXPECT_NE(qobject_cast<CCirView*>(window->Pages().widget(0)), nullptr);
    // The Analysis menu takes it (its run says what it lacks).
    EXPECT_TRUE(frame_->CommandAction(kCmdTransient)->isEnabled());
    EXPECT_TRUE(frame_->CommandAction(kCmdFileSaveAs)->isEnabled());

    const fs::path target = dir_ / "fresh.cir";
    SaveAsDriver driver(dir_.string(), "fresh.cir");
    Save();
    EXPECT_EQ(driver.Runs(), 1);
    EXPECT_EQ(driver.Title(), "Save As");
    ASSERT_TRUE(fs::exists(target)) << answerer.AllTexts();
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    EXPECT_FALSE(window->IsUntitled());
    EXPECT_FALSE(window->IsChanged());
    EXPECT_EQ(window->CircuitDocument().path, target.string());
    EXPECT_EQ(window->windowTitle().toStdString(), "fresh.cir[*]");
    QApplication::processEvents();
    EXPECT_NE(frame_->windowTitle().toStdString().find("fresh.cir"), std::string::npos)
        << frame_->windowTitle().toStdString();
    // A second Save writes the same file again without asking.
    const std::string saved = ReadBytes(target.string());
    Save();
    EXPECT_EQ(driver.Runs(), 1);
    EXPECT_EQ(ReadBytes(target.string()), saved);
    app_.ExitInstance();

    app_.InitInstance({target.string()}, -1);
    QApplication::processEvents();
    frame_ = app_.Frame();
    ASSERT_NE(SchematicFrame(), nullptr) << answerer.AllTexts();
    EXPECT_EQ(TabTexts(SchematicFrame()->Pages()), (std::vector<std::string>{"Main", "Text", "Models", "Info"}));
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Save As of a circuit read from its file: the new file holds the circuit and the analysis edits,
// the old one stays as it was; the window, the analysis window's caption and the next Save follow
// the new name.
TEST_F(SchematicWindowTest, SaveAsWritesTheCircuitUnderItsNewNameAndKeepsTheOldFile)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = SavedCircuit();
    const std::string before = ReadBytes(path);
    CAnalysisLimitsDlg& limits = OpenLimits(path);
    TypeInField(limits, 0, "4m");
    ClickRun(limits);
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    // From the analysis window, its circuit is saved under the new name.
    frame_->MdiArea().setActiveSubWindow(frame_->AnalysisWindow());
    frame_->UpdateCommandStates();
    EXPECT_TRUE(frame_->CommandAction(kCmdFileSaveAs)->isEnabled());
    SaveAsDriver driver(dir_.string(), "renamed.cir");
    ASSERT_TRUE(frame_->OnCommand(kCmdFileSaveAs));
    EXPECT_EQ(driver.Runs(), 1);
    const std::string renamed = (dir_ / "renamed.cir").string();
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(ChangedLines(before, ReadBytes(renamed)), (std::vector<std::string>{"TRange=4m\r"}));
    CCirFrame* window = SchematicFrame();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->CircuitDocument().path, renamed);
    EXPECT_EQ(window->windowTitle().toStdString(), "renamed.cir[*]");
    EXPECT_FALSE(window->IsChanged());
    EXPECT_NE(frame_->AnalysisWindow()->windowTitle().toStdString().find("renamed.cir"), std::string::npos)
        << frame_->AnalysisWindow()->windowTitle().toStdString();
    // The next edit goes into the new file.
    TypeInField(limits, 1, "20u");
    ClickRun(limits);
    Save();
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(ChangedLines(before, ReadBytes(renamed)), (std::vector<std::string>{"TRange=4m\r", "TStep=20u\r"}));
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// A Save As that cannot write is reported with the path; the circuit keeps its name, its file and
// its changes, and a later Save still writes them to the old file. A cancelled dialog writes nothing.
TEST_F(SchematicWindowTest, ASaveAsThatCannotWriteLosesNothing)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = SavedCircuit();
    const std::string before = ReadBytes(path);
    CAnalysisLimitsDlg& limits = OpenLimits(path);
    TypeInField(limits, 0, "4m");
    ClickRun(limits);
    CCirFrame* window = SchematicFrame();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsChanged());
    const std::string target = (dir_ / "missing" / "out.cir").string();
    EXPECT_NE(window->SaveTo(target), kStatusOk);
    ASSERT_EQ(answerer.Texts().size(), 1u) << answerer.AllTexts();
    EXPECT_NE(answerer.Texts()[0].find(target), std::string::npos) << answerer.AllTexts();
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(window->CircuitDocument().path, path);
    EXPECT_EQ(window->windowTitle().toStdString(), "schem_rc.cir[*]");
    EXPECT_TRUE(window->IsChanged());
    EXPECT_EQ(ReadBytes(path), before);

    // Cancelled: nothing is written, nothing changes.
    QTimer::singleShot(50, [] {
        if (auto* dialog = qobject_cast<CKindFileDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    EXPECT_NE(window->SaveAs(), kStatusOk);
    EXPECT_EQ(window->CircuitDocument().path, path);
    EXPECT_TRUE(window->IsChanged());

    frame_->MdiArea().setActiveSubWindow(window);
    Save();
    EXPECT_FALSE(window->IsChanged());
    EXPECT_EQ(ChangedLines(before, ReadBytes(path)), (std::vector<std::string>{"TRange=4m\r"}));
    EXPECT_EQ(answerer.Texts().size(), 1u) << answerer.AllTexts();
}

// The Windows dialog lists every window: the schematic circuit by its file and the analysis window
// by its caption. The analysis window has no file to save, and neither it (the current analysis)
// nor its circuit can be closed from the dialog; Activate brings the chosen one to the front.
TEST_F(SchematicWindowTest, TheWindowsDialogListsTheSchematicAndTheAnalysisWindows)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = SavedCircuit();
    CAnalysisLimitsDlg& limits = OpenLimits(path);
    ClickRun(limits);
    CG2DFrame* plots = frame_->AnalysisWindow();
    ASSERT_NE(plots, nullptr);
    limits.close();
    QApplication::processEvents();

    CWindowsDlg dialog(frame_->MdiArea(), frame_->WindowsDialogState(), frame_);
    QTreeWidget& list = dialog.List();
    ASSERT_EQ(list.topLevelItemCount(), 2);
    int analysisRow = -1, circuitRow = -1;
    for (int row = 0; row < 2; ++row)
        (dialog.RowCircuit(row) ? circuitRow : analysisRow) = row;
    ASSERT_GE(analysisRow, 0);
    ASSERT_GE(circuitRow, 0);
    QString caption = plots->windowTitle();
    caption.remove("[*]");
    EXPECT_EQ(list.topLevelItem(analysisRow)->text(0), caption);
    EXPECT_TRUE(list.topLevelItem(analysisRow)->text(1).isEmpty());
    EXPECT_EQ(dialog.RowWindow(analysisRow), plots);
    EXPECT_EQ(list.topLevelItem(circuitRow)->text(0).toStdString(), "schem_rc.cir");
    EXPECT_EQ(dialog.RowCircuit(circuitRow), SchematicFrame());

    auto* activate = dialog.findChild<QPushButton*>("activateButton");
    auto* save = dialog.findChild<QPushButton*>("saveButton");
    auto* close = dialog.findChild<QPushButton*>("closeWindowsButton");
    list.topLevelItem(analysisRow)->setSelected(true);
    EXPECT_TRUE(activate->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(close->isEnabled());
    list.topLevelItem(circuitRow)->setSelected(true);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(close->isEnabled());
    list.topLevelItem(analysisRow)->setSelected(false);

    // Activate brings the circuit's window to the front, and back.
    dialog.Activate();
    EXPECT_EQ(frame_->MdiArea().activeSubWindow(), SchematicFrame());
    list.topLevelItem(circuitRow)->setSelected(false);
    list.topLevelItem(analysisRow)->setSelected(true);
    dialog.Activate();
    EXPECT_EQ(frame_->MdiArea().activeSubWindow(), plots);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

} // namespace schematic_window_test

namespace schematic_window_test {

// A plot row that does not print (no OUTPUT in its options) is drawn by the window run as the rows
// that print are: both curves of the file's transient rows are there, each on its own values (the
// step source at 1 V after its 1 ns rise, the RC output 1 - exp(-t/1 ms)); the numeric output still
// holds the printing row alone. The same for an AC row.
TEST_F(SchematicWindowTest, ARowThatDoesNotPrintIsDrawnToo)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = SavedCircuit();
    std::string text = ReadBytes(path);
    const size_t second = text.find("YExp=V(IN)");
    ASSERT_NE(second, std::string::npos);
    const size_t options = text.find("Options=OUTPUT,", second);
    ASSERT_NE(options, std::string::npos);
    text.erase(options + 8, 7);   // LINEARX,LINEARY
    std::ofstream(path, std::ios::binary) << text;
    CAnalysisLimitsDlg& limits = OpenLimits(path);
    ClickRun(limits);
    EXPECT_EQ(frame_->StatusText().toStdString(), "The Transient analysis of schem_rc.cir is complete.");
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    CG2DView& view = frame_->AnalysisWindow()->View();
    CG2DDoc& doc = view.Document();
    ASSERT_EQ(doc.PlotArray()->size(), 2u);
    const CPlot& out = (*doc.PlotArray())[0];
    const CPlot& in = (*doc.PlotArray())[1];
    EXPECT_EQ(out.yExpression, "V(OUT)");
    EXPECT_EQ(in.yExpression, "V(IN)");
    const auto inPoints = limits_fixture::CurvePoints(doc, in);
    const auto outPoints = limits_fixture::CurvePoints(doc, out);
    ASSERT_GT(inPoints.size(), 50u);
    EXPECT_EQ(inPoints.size(), outPoints.size());
    for (const auto& [t, v] : inPoints) {
        if (t > 2e-9) {
            EXPECT_NEAR(v, 1.0, 1e-6) << "t=" << t;
        }
    }
    for (const auto& [t, v] : outPoints)
        EXPECT_NEAR(v, 1.0 - std::exp(-t / 1e-3), 2e-3) << "t=" << t;
    // The curve is drawn in its colour on the plot, at ten times along it.
    view.resize(800, 600);
    const QImage image = view.RenderImage();
    const QColor colour(QRgb(0xFF000000u | ((in.style.lineColor & 0xFF) << 16) | (in.style.lineColor & 0xFF00) |
                             ((in.style.lineColor >> 16) & 0xFF)));
    for (int i = 1; i <= 10; ++i) {
        const double t = i * 0.45e-3;
        const int x = in.ValueToPixel(0, kPlotX, t);
        const int y = in.ValueToPixel(0, kPlotY, 1.0);
        bool found = false;
        for (int dx = -1; dx <= 1 && !found; ++dx)
            for (int dy = -1; dy <= 1 && !found; ++dy)
                found = image.pixelColor(x + dx, y + dy) == colour;
        EXPECT_TRUE(found) << "t=" << t << " at " << x << "," << y;
    }
    // The numeric output prints V(OUT) alone.
    const std::string output = ReadBytes((dir_ / "schem_rc.TNO").string());
    EXPECT_NE(output.find("V(OUT)"), std::string::npos) << output;
    EXPECT_EQ(output.find("V(IN)"), std::string::npos) << output;
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// A window run whose rows all plot without printing draws them as it draws printing rows (the same
// values point for point) and writes no table. Here the AC run.
TEST_F(SchematicWindowTest, RowsThatOnlyPlotAreDrawnWithoutATable)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = SavedCircuit();
    auto runCurve = [&](bool printing) {
        std::string text = ReadBytes(path);
        for (size_t at = text.find("Options=OUTPUT,"); !printing && at != std::string::npos;
             at = text.find("Options=OUTPUT,"))
            text.erase(at + 8, 7);
        std::ofstream(path, std::ios::binary) << text;
        std::error_code error;
        fs::remove(dir_ / "schem_rc.ANO", error);
        CAnalysisLimitsDlg& limits = OpenLimits(path, kCmdAc);
        ClickRun(limits);
        EXPECT_EQ(frame_->StatusText().toStdString(), "The AC analysis of schem_rc.cir is complete.");
        std::vector<std::pair<double, double>> points;
        if (!frame_->AnalysisWindow())
            return points;
        CG2DDoc& doc = frame_->AnalysisWindow()->View().Document();
        // The row's plot (an AC row also keeps the plot of its imaginary part).
        const auto plot = std::find_if(doc.PlotArray()->begin(), doc.PlotArray()->end(),
                                       [](const CPlot& p) { return p.yExpression == "dB(V(OUT))"; });
        if (plot != doc.PlotArray()->end())
            points = limits_fixture::CurvePoints(doc, *plot);
        EXPECT_EQ(fs::exists(dir_ / "schem_rc.ANO"), printing);
        app_.ExitInstance();
        return points;
    };
    const auto printed = runCurve(true);
    ASSERT_EQ(printed.size(), 61u);
    EXPECT_DOUBLE_EQ(printed.front().first, 10.0);
    EXPECT_DOUBLE_EQ(printed.back().first, 1e6);
    EXPECT_EQ(runCurve(false), printed);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

} // namespace schematic_window_test
