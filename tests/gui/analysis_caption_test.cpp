// The caption of the analysis window on Qt's offscreen platform: once a run has ended it names the
// circuit, what the runs varied and the analysis.
#include "box_answerer.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/ondrix_app.h"
#include "gui/text_view.h"
#include "../common/test_folder.h"

#include <QApplication>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace analysis_caption_test {

// Writes a small netlist to disk, runs its stepped transient through the application's own menu
// and Limits window, and compares the resulting window title. Open hands the file to the
// application and returns its main frame; the test then triggers the command, clicks Run and reads
// the title. The fixture owns the application, so that frame reference is for use before TearDown
// ends the instance.
class AnalysisCaptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               TestFolderName("ondrix_caption_");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        app_.ExitInstance();
        fs::remove_all(dir_);
    }
    CMainFrameWindow& Open(const std::string& name, const std::string& text)
    {
        const fs::path path = dir_ / name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before InitInstance is given its path.
        std::ofstream(path) << text;
        app_.InitInstance({path.string()}, -1);
        QApplication::processEvents();
        return *app_.Frame();
    }
    // The analysis window closes with the events.
    static void CloseAnalysisWindow(CMainFrameWindow& frame)
    {
        // Needs an open analysis window, as the pointer is not checked.
        frame.AnalysisWindow()->close();
        for (int i = 0; i < 50 && frame.AnalysisWindow(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            // processEvents alone may leave deferred deletions pending, so they are sent
            // explicitly. The loop gives up after 50 passes, hence the caller's own check that the
            // window is gone.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    fs::path dir_;
    COndrixApp app_;
};

TEST_F(AnalysisCaptionTest, TheCaptionOfASteppedRunNamesTheRangeOfTheSteppedResistor)
{
    // Constructed before Open, so it is already there for a box raised during loading; the last
    // check expects none.
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open("rc_steps.cir", "RC filter over three resistors\n"
                                                   "V1 IN 0 PULSE(0 1 0 1n 1n 10m 20m)\n"
                                                   "R1 IN OUT 1k\n"
                                                   "C1 OUT 0 1u\n"
                                                   ".TRAN 50u 1m\n"
                                                   ".STEP R1 LIST 1K 2K 3K\n"
                                                   ".PRINT TRAN V(OUT)\n"
                                                   ".END\n");
    frame.CommandAction(kCmdTransient)->trigger();
    ASSERT_NE(frame.LimitsWindow(), nullptr);
    frame.LimitsWindow()->Button(kLimitsRun)->click();
    CG2DFrame* window = frame.AnalysisWindow();
    ASSERT_NE(window, nullptr);
    // Only the ends of the list appear: 1K 2K 3K gives R1=1K...3K, without 2K.
    EXPECT_EQ(window->windowTitle().toStdString(), "rc_steps.cir R1=1K...3K - Transient Analysis");
    CloseAnalysisWindow(frame);
    EXPECT_EQ(frame.AnalysisWindow(), nullptr);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

} // namespace
