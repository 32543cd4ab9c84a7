// Analysis > Run Script: the top text window's text run as a batch file, its report shown in a text
// window, the program going on.
#include "box_answerer.h"
#include "text_window_helpers.h"
#include "frame_fixture.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "gui/text_view.h"
#include "text/txt_doc.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace run_script_test {

class RunScriptTest : public CFrameFixture {
protected:
    RunScriptTest() : CFrameFixture("run_script_") {}
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
};

TEST_F(RunScriptTest, TheScriptRunsItsLinesAndItsReportIsShown)
{
    Fixture("rc_step.cir");
    Fixture("rc_ac.cir");
    // A variable and a jump of the script's own: two circuits run.
    const std::string script = Write("script.bat", "Var CIRCUIT=rc_step\n"
                                                   "<CIRCUIT>.cir /T\n"
                                                   "GOTO done\n"
                                                   "missing.cir /T\n"
                                                   "LABEL done\n"
                                                   "rc_ac.cir /A\n");
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({script});
    ASSERT_TRUE(frame.IsCommandEnabled(kCmdRunScript));
    ASSERT_TRUE(frame.OnCommand(kCmdRunScript));
    QApplication::processEvents();

    CTxtFrame* report = frame.TopTextFrame();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->Document().path, (dir_ / "script.DOC").string());
    const std::string text = report->View().GetTextCopy();
    EXPECT_NE(text.find("Total Simulations"), std::string::npos) << text;
    EXPECT_EQ(text.find("missing.cir"), std::string::npos) << text;   // jumped over
    EXPECT_TRUE(std::filesystem::exists(dir_ / "rc_step.TNO"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "rc_ac.ANO"));
    // The program goes on: the command can run again, and the frame is there.
    EXPECT_FALSE(frame.RunInProgress());
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

TEST_F(RunScriptTest, TheCommandWaitsForATextWindow)
{
    CMainFrameWindow& frame = Open({});
    EXPECT_FALSE(frame.IsCommandEnabled(kCmdRunScript));   // no text window
}

} // namespace run_script_test
