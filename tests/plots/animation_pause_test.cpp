// How a run waits at its points (plots/animation_pause.h), with the windows' half played by a
// double that resumes at once (or stops), on an RC circuit of SPICE text whose transient prints
// every 0.1 ms up to 1 ms, whose AC sweeps 100 Hz to 1 kHz in ten linear points and whose DC sweep
// takes V1 from 0 to 1 V by 0.1 V:
//  - Key mode waits at every point from its threshold on and never before: the AC points 500 Hz to
//    1 kHz (six), the DC points 0.6 V to 1 V (five), the transient's points from 0.5 ms (its end at
//    1 ms follows its last wait); each wait says "Hit Ctrl+Space to continue.";
//  - Time mode waits at every point (its prompt "Wait") and goes on once the delay has passed;
//  - None waits nowhere, and a batch run (no windows) never waits;
//  - a stop while waiting ends the run there, as Esc does;
//  - a threshold text that does not read is reported and stops the run before it starts.
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/analysis_session.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_open.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "plots/animation_pause.h"
#include "plots/g2d_doc.h"
#include "support/status_codes.h"
#include "support/workspace_state.h"
#include "text/txt_doc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kRc[] =
    "RC\n"
    "V1 IN 0 DC 1 AC 1 PULSE(0 1 0 1n 1n 10m 20m)\n"
    "R1 IN OUT 1k\n"
    "C1 OUT 0 1u\n"
    ".TRAN 0.1m 1m\n"
    ".PRINT TRAN V(OUT)\n"
    ".AC LIN 10 100 1K\n"
    ".PRINT AC VM(OUT)\n"
    ".DC V1 0 1 0.1\n"
    ".PRINT DC V(OUT)\n"
    ".END\n";

// The windows' half: each wait is noted (its X, its prompt) and resumed at once, or stopped at the
// wait numbered stopAt (from 1).
class WaitRecorder : public CPauseWindows {
public:
    WaitRecorder() { previous_ = SetPauseWindows(this); }
    ~WaitRecorder() override { SetPauseWindows(previous_); }

    bool CanWait() const override { return true; }
    void ShowPrompt(const std::string& text) override
    {
        if (!text.empty())
            prompts.push_back(text);
    }
    void ShowPoint(CG2DDoc& doc, CThread& run) override { xs.push_back(CurrentX(doc, run)); }
    void BeginWait() override { ++begun; }
    void EndWait() override { ++ended; }
    bool WaitPass() override
    {
        clock += 10;
        if (stopAt > 0 && static_cast<int>(xs.size()) == stopAt)
            return false;
        WorkspaceState().runPaused = 0;   // Resume
        return true;
    }
    int64_t Ticks() const override { return clock; }
    std::string ResumeKeyText() const override { return "Ctrl+Space"; }

    std::vector<double> xs;
    std::vector<std::string> prompts;
    int begun = 0, ended = 0;
    int stopAt = 0;
    int64_t clock = 0;

private:
    CPauseWindows* previous_ = nullptr;
};

class AnimationPause : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetUserBreak();
        const std::string path = dir / "rc.cir";
        WriteBytes(path, kRc);
        int status = 0;
        doc.reset(OpenCircuitFile(path.c_str(), 0, &status));
        ASSERT_NE(doc, nullptr) << Messages();
    }
    void TearDown() override
    {
        WorkspaceState().runPaused = 0;
        ResetUserBreak();
    }
    // Runs the analysis of the kind with the settings; its status.
    int Run(int kind, int mode, const char* waitAfter, uint32_t delay = 0)
    {
        CAnalysisSession session(*doc);
        int status = session.Start(kind);
        if (status != kStatusOk)
            return status;
        CG2DDoc& analysis = *session.Analysis();
        analysis.animate.waitMode = mode;
        analysis.animate.waitAfter = waitAfter;
        analysis.animate.delay = delay;
        if ((status = PrepareAnimateThreshold(analysis, *doc->GetThread())) != kStatusOk)
            return status;
        status = session.Run();
        lastX = CurrentX(analysis, *doc->GetThread());
        session.Close();
        return status;
    }
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + "\n";
        for (const auto& entry : env.presenter.errors)
            text += entry.text + "\n";
        return text;
    }

    testdoubles::MessageEnvironment env;
    TempDir dir;
    std::unique_ptr<CCTDoc> doc;
    double lastX = 0.0;
};

TEST_F(AnimationPause, KeyModeWaitsFromItsThresholdOn)
{
    const struct {
        int kind;
        const char* threshold;
        double from;
        size_t waits;   // 0: at least five
        double last;
    } cases[] = {
        {1, "500", 500.0, 6, 1000.0},
        {2, "0.55", 0.55, 5, 1.0},
        {0, "0.5m", 0.5e-3, 0, 1e-3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        WaitRecorder windows;
        ASSERT_EQ(Run(c.kind, kAnimateKey, c.threshold), kStatusOk) << Messages();
        if (c.waits) {
            EXPECT_EQ(windows.xs.size(), c.waits);
        } else {
            EXPECT_GE(windows.xs.size(), 5u);
        }
        for (const double x : windows.xs)
            EXPECT_GE(x, c.from);
        ASSERT_FALSE(windows.xs.empty());
        // The sweeps wait at their last point too; the transient's end comes after its last wait.
        EXPECT_NEAR(lastX, c.last, 1e-9 * c.last);
        if (c.waits) {
            EXPECT_NEAR(windows.xs.back(), c.last, 1e-9 * c.last);
        }
        EXPECT_EQ(windows.prompts, std::vector<std::string>(windows.xs.size(), "Hit Ctrl+Space to continue."));
        EXPECT_EQ(windows.begun, static_cast<int>(windows.xs.size()));
        EXPECT_EQ(windows.ended, windows.begun);
        EXPECT_EQ(WorkspaceState().runPaused, 0);
    }
}

TEST_F(AnimationPause, TimeModeWaitsAtEveryPointAndNoneNowhere)
{
    {
        WaitRecorder windows;
        ASSERT_EQ(Run(1, kAnimateTime, "", 30), kStatusOk) << Messages();
        EXPECT_EQ(windows.xs.size(), 10u);
        EXPECT_EQ(windows.prompts, std::vector<std::string>(10, "Wait"));
        // Each wait lasts until 30 ms have passed since the last one ended: three passes of 10.
        EXPECT_EQ(windows.clock, 10 * 3 * 10);
    }
    {
        WaitRecorder windows;
        ASSERT_EQ(Run(2, kAnimateNone, ""), kStatusOk) << Messages();
        EXPECT_TRUE(windows.xs.empty());
    }
    // Without windows nothing waits, whatever the settings say.
    ASSERT_EQ(Run(1, kAnimateKey, "0"), kStatusOk) << Messages();
    EXPECT_NEAR(lastX, 1000.0, 1e-9);
}

TEST_F(AnimationPause, AStopWhileWaitingEndsTheRunThere)
{
    const struct {
        int kind;
        int status;
    } cases[] = {{0, kStatusStoppedByUser}, {1, kStatusStoppedByUser}, {2, kStatusOk}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ResetUserBreak();
        WaitRecorder windows;
        windows.stopAt = 2;
        const int status = Run(c.kind, kAnimateKey, "0");
        // The DC sweep ends a stopped sweep as a finished one (its points are printed).
        EXPECT_TRUE(status == c.status || status == kStatusStoppedByUser) << status << Messages();
        ASSERT_EQ(windows.xs.size(), 2u);
        EXPECT_EQ(lastX, windows.xs.back()) << "no point after the stop";
        EXPECT_EQ(WorkspaceState().runPaused, 0);
    }
}

TEST_F(AnimationPause, AThresholdThatDoesNotReadStopsTheRunBeforeItStarts)
{
    WaitRecorder windows;
    EXPECT_EQ(Run(0, kAnimateKey, "2*NOSUCH"), kStatusAlreadyReported);
    EXPECT_NE(Messages().find("NOSUCH"), std::string::npos) << Messages();
    EXPECT_TRUE(windows.xs.empty());
    EXPECT_EQ(WaitAfterProblem("1kk", nullptr), "The value '1kk' has a second scale suffix 'k'.");
    EXPECT_NE(WaitAfterProblem("1e999", nullptr).find("out of range"), std::string::npos);
    EXPECT_EQ(WaitAfterProblem("2.5m", nullptr), "");
}

} // namespace
