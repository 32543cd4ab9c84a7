// The analysis window on Qt's offscreen platform: a run from the Analysis menu opens it, draws the
// curves of the circuit's plots, keeps them after the run and after Esc, and closing it ends the
// analysis.
#include "box_answerer.h"
#include "circuit/analysis_session.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/ondrix_app.h"
#include "gui/text_view.h"
#include "plots/g2d_doc.h"
#include "results/curve_lookup.h"
#include "support/status_codes.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class AnalysisWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("ondrix_plot_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        app_.ExitInstance();
        fs::remove_all(dir_);
    }
    std::string Fixture(const std::string& name)
    {
        const fs::path target = dir_ / name;
        fs::copy_file(fs::path(ONDRIX_TEST_DATA) / name, target, fs::copy_options::overwrite_existing);
        return target.string();
    }
    // Lets the events run until the condition holds (windows closed with the events are deleted
    // by then), at most a second.
    template <typename Condition>
    static void WaitFor(Condition condition)
    {
        for (int i = 0; i < 50 && !condition(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    CMainFrameWindow& Open(const std::vector<std::string>& files)
    {
        app_.InitInstance(files, -1);
        QApplication::processEvents();
        return *app_.Frame();
    }

    fs::path dir_;
    COndrixApp app_;
};

// The window opens with the run and keeps its curves: the store the view draws from holds V(OUT) =
// 1 - exp(-t/1 ms) at every point of the run.
TEST_F(AnalysisWindowTest, ATransientOpensItsWindowAndClosingTheWindowEndsTheAnalysis)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    frame.CommandAction(kCmdTransient)->trigger();
    frame.LimitsWindow()->Button(kLimitsRun)->click();

    CG2DFrame* window = frame.AnalysisWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "rc_step.cir - Transient Analysis");
    EXPECT_EQ(frame.MdiArea().activeSubWindow(), window);
    CG2DDoc& doc = window->View().Document();
    ASSERT_EQ(doc.PlotArray()->size(), 1u);
    const CPlot& plot = doc.PlotArray()->front();
    EXPECT_EQ(plot.yExpression, "V(OUT)");
    ASSERT_EQ(plot.branchFirst.size(), 1u);
    ASSERT_GT(plot.branchLast[0], 50);
    CDocumentValues values(doc, nullptr);
    for (int i = plot.branchFirst[0]; i <= plot.branchLast[0]; ++i) {
        const double t = values.Value(plot.column[kPlotX], i);
        EXPECT_NEAR(values.Value(plot.column[kPlotY], i), 1.0 - std::exp(-t / 1e-3), 2e-3) << "t=" << t;
    }
    EXPECT_EQ(values.Value(plot.column[kPlotX], plot.branchLast[0]), 5e-3);

    // A second run replaces the window; closing it hands the circuit back to editing.
    frame.CommandAction(kCmdTransient)->trigger();
    QApplication::processEvents();
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    EXPECT_EQ(frame.MdiArea().subWindowList().size(), 2);
    frame.AnalysisWindow()->close();
    WaitFor([&] { return frame.AnalysisWindow() == nullptr; });
    EXPECT_EQ(frame.AnalysisWindow(), nullptr);
    EXPECT_EQ(frame.MdiArea().subWindowList().size(), 1);
    EXPECT_TRUE(frame.CommandAction(kCmdTransient)->isEnabled());
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

TEST_F(AnalysisWindowTest, ClosingTheCircuitClosesItsAnalysisWindow)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    frame.CommandAction(kCmdTransient)->trigger();
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    frame.TopTextFrame()->close();
    WaitFor([&] { return frame.AnalysisWindow() == nullptr && frame.MdiArea().subWindowList().isEmpty(); });
    EXPECT_EQ(frame.AnalysisWindow(), nullptr);
    EXPECT_TRUE(frame.MdiArea().subWindowList().isEmpty());
}

// Esc stops a long run; the window stays with the points drawn so far. Closing the window during
// a run stops the run and closes the window once it has ended.
TEST_F(AnalysisWindowTest, EscStopsALongRunAndTheWindowKeepsItsCurves)
{
    CBoxAnswerer answerer(kIdYes, true);
    CMainFrameWindow& frame = Open({Fixture("long_plot_run.cir")});
    QTimer::singleShot(400, &frame, [&frame] {
        QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    EXPECT_EQ(frame.RunTopAnalysis(0), kStatusStoppedByUser);
    CG2DFrame* window = frame.AnalysisWindow();
    ASSERT_NE(window, nullptr);
    const CPlot& plot = window->View().Document().PlotArray()->front();
    ASSERT_EQ(plot.branchFirst.size(), 1u);
    EXPECT_GT(plot.branchLast[0], 10);

    QTimer::singleShot(300, &frame, [&frame] { frame.AnalysisWindow()->close(); });
    EXPECT_EQ(frame.RunTopAnalysis(0), kStatusStoppedByUser);
    WaitFor([&] { return frame.AnalysisWindow() == nullptr; });
    EXPECT_EQ(frame.AnalysisWindow(), nullptr);
    EXPECT_EQ(frame.MdiArea().subWindowList().size(), 1);
}

// The picture of the window goes to PNG, SVG and PDF files and to the clipboard; a name of
// another kind and a folder that cannot be written are refused with their message and leave no file.
TEST_F(AnalysisWindowTest, ThePictureIsExportedAndCopied)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    frame.CommandAction(kCmdTransient)->trigger();
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    const QSize size = frame.AnalysisWindow()->View().size();
    EXPECT_TRUE(frame.CommandAction(kCmdExportGraphicFile)->isEnabled());

    for (const char* name : {"rc.png", "rc.svg", "rc.PDF"}) {
        SCOPED_TRACE(name);
        const fs::path path = dir_ / name;
        EXPECT_TRUE(frame.ExportAnalysisPicture(path.string()));
        ASSERT_TRUE(fs::exists(path));
        EXPECT_GT(fs::file_size(path), 100u);
        EXPECT_FALSE(fs::exists(path.string() + ".part"));
    }
    QImage png(QString::fromStdString((dir_ / "rc.png").string()));
    EXPECT_EQ(png.size(), size);
    EXPECT_EQ(png.pixelColor(2, 2), QColor(frame.AnalysisWindow()->View().RenderImage().pixelColor(2, 2)));

    EXPECT_FALSE(frame.ExportAnalysisPicture((dir_ / "rc.bmp").string()));
    EXPECT_FALSE(fs::exists(dir_ / "rc.bmp"));
    EXPECT_FALSE(frame.ExportAnalysisPicture((dir_ / "no such folder" / "rc.png").string()));
    EXPECT_EQ(answerer.Texts(), (std::vector<std::string>{"'" + (dir_ / "rc.bmp").string() +
                                                              "' is not a PNG, SVG or PDF file name.",
                                                          "Cannot access '" + (dir_ / "no such folder" / "rc.png").string() +
                                                              "'."}));

    QGuiApplication::clipboard()->clear();
    frame.CommandAction(kCmdCopy)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), size);
}

} // namespace
