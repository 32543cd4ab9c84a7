// The waits of DC sweeps and AC runs in the window program, on sweep_waits.cir (a divider R1 1K over
// R2 3K: V(MID) = 3/4 of V1 and V1 / 4k through R1; a low-pass R3 1K, C1 1U from the same source:
// V(OUT) = 1 / (1 + j 2 pi f R3 C1) of its 1 V AC; a bipolar stage, RB 100K into Q1's base and RC
// 2K from a 10 V VCC). The values are read back from the page's labels
// (ten digits), which the schematic shows at every point the run waits at:
//  - a DC sweep in Key mode from V1 = 3 waits at every point from there on; each wait shows that
//    point's hand values (V(MID), V(IN), R1's current, within 1e-9 relative), the bipolar stage's
//    V(C) as ngspice-39 has it and Q1's IB, IC and IE as the point's own voltages give them (both
//    within 1e-3, the RELTOL of the iterations; a current left from the point before is 30 % off),
//    and once the run goes through to its end the page shows its last point (V1 = 10 V), not the
//    last one waited at;
//  - an AC run in Key mode from F = 100 shows at its waits the magnitude and phase of the low-pass,
//    |V(OUT)| = 1 / sqrt(1 + (w R3 C1)^2) within 0.1 % and -atan(w R3 C1) degrees within 0.01,
//    V(MID) 0.75 at 0 degrees, R1's 0.25 mA; the measure choice of a transient does not apply
//    (golden sweep_ac_paused.png of the page at the first wait; looked at); at its end the page
//    shows its last frequency, 10 kHz;
//  - the Watch window's close while a run waits is refused with its message (the window's own
//    close and the Watch command alike) and the window stays; Stop ends the run, the page keeping
//    the values of the point it stopped at; then the window closes.
// Every run the tests make wait is ended by them (Resume through, or Stop).
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "power_label_lines.h"
#include "app/workspace.h"
#include "circuit/circuit_doc.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "gui/shown_values.h"
#include "gui/watch_window.h"
#include "netlist/run_object.h"
#include "plots/animation_pause.h"
#include "plots/g2d_doc.h"
#include "plots/plot_default_records.h"
#include "plots/shown_values.h"
#include "support/attr_kinds.h"
#include "support/workspace_state.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace sweep_waits_test {

constexpr double kPi = 3.14159265358979323846;

class SweepWaitsTest : public CFrameFixture {
public:
    SweepWaitsTest() : CFrameFixture("ondrix_sweepwaits_") {}
    void TearDown() override
    {
        WorkspaceState().runPaused = 0;
        if (formatSaved_)
            PreferenceRecords().nodeVoltage = savedFormat_;
        CFrameFixture::TearDown();
    }

    void OpenPage()
    {
        frame_ = &Open({Fixture("sweep_waits.cir")});
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        ASSERT_NE(window_, nullptr);
        view_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
        ASSERT_NE(view_, nullptr);
        // Ten digits, scientific.
        savedFormat_ = PreferenceRecords().nodeVoltage;
        formatSaved_ = true;
        PreferenceRecords().nodeVoltage.Set("10E");
    }
    CCTDoc& Doc() { return window_->CircuitDocument(); }
    // The analysis of the command opened (not run), the page set to show voltages and currents (as
    // Options > View sets them once a run has values).
    CG2DDoc& OpenAnalysis(int command)
    {
        frame_->CommandAction(command)->trigger();
        EXPECT_NE(frame_->LimitsWindow(), nullptr);
        EXPECT_NE(frame_->AnalysisWindow(), nullptr);
        SetCircuitDisplaySwitch(Doc(), kShowVoltagesKey, true);
        SetCircuitDisplaySwitch(Doc(), kShowCurrentKey, true);
        return frame_->AnalysisWindow()->View().Document();
    }
    // Runs the analysis; at every wait onWait is told the run's X value and answers whether the run
    // goes on (Resume) or ends there (Stop).
    void RunWaiting(CG2DDoc& doc, const std::function<bool(double)>& onWait)
    {
        bool stopped = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!WorkspaceState().runPaused || stopped)
                return;
            frame_->UpdateCommandStates();
            const bool goOn = onWait(CurrentX(doc, *Doc().GetThread()));
            frame_->UpdateCommandStates();
            if (!goOn)
                stopped = true;
            frame_->CommandAction(goOn ? kCmdResume : kCmdStop)->trigger();
        });
        poll.start(5);
        ASSERT_NE(frame_->LimitsWindow(), nullptr);
        frame_->LimitsWindow()->Button(kLimitsRun)->click();
        QApplication::processEvents();
        poll.stop();
        EXPECT_EQ(WorkspaceState().runPaused, 0);
        EXPECT_FALSE(Workspace().RunBusy());
    }
    std::vector<CShownLabel> Labels() { return ShownLabels(Doc(), view_->Section(), view_->PageIndex()); }
    std::string VoltageText(const std::string& node)
    {
        for (const CShownLabel& label : Labels())
            if (!label.part && label.node == node)
                return label.text;
        ADD_FAILURE() << "no voltage label of " << node;
        return "";
    }
    // The current labels of a part in the order of its records (a transistor's IB, IC, IE).
    std::vector<std::string> CurrentTexts(const std::string& part)
    {
        std::vector<std::string> texts;
        for (const CShownLabel& label : Labels())
            if (label.part && label.part->GetAttrValue(CirAttrKindFromName("PART")) == part &&
                (ShownValuesOf(*label.part)[static_cast<size_t>(label.record)].flags & kShownCurrent)) {
                if (texts.size() <= static_cast<size_t>(label.record))
                    texts.resize(static_cast<size_t>(label.record) + 1);
                texts[static_cast<size_t>(label.record)] = label.text;
            }
        return texts;
    }
    std::string CurrentText(const std::string& part)
    {
        for (const CShownLabel& label : Labels())
            if (label.part && label.part->GetAttrValue(CirAttrKindFromName("PART")) == part &&
                (ShownValuesOf(*label.part)[static_cast<size_t>(label.record)].flags & kShownCurrent))
                return label.text;
        ADD_FAILURE() << "no current label of " << part;
        return "";
    }
    CWatchFrame* WatchFrame()
    {
        for (QMdiSubWindow* window : frame_->MdiArea().subWindowList())
            if (auto* watch = qobject_cast<CWatchFrame*>(window))
                return watch;
        return nullptr;
    }

    CBoxAnswerer answerer_{kIdOk, true};
    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
    CCirView* view_ = nullptr;
    CNumFormat savedFormat_;
    bool formatSaved_ = false;
};

void ExpectNear(double actual, double expected, double relative, const std::string& what)
{
    EXPECT_NEAR(actual, expected, relative * std::fabs(expected) + 1e-12) << what;
}

// V(C) of ngspice-39's ".dc V1 3 5 1" of the bipolar stage.
constexpr double kNgspiceCollector[] = {5.078331, 3.173708, 1.394939};

TEST_F(SweepWaitsTest, ADcSweepShowsTheValuesOfEachPointItWaitsAt)
{
    OpenPage();
    CG2DDoc& doc = OpenAnalysis(kCmdDc);
    doc.animate.waitMode = kAnimateKey;
    doc.animate.waitAfter = "3";
    struct CWait {
        double v1;
        std::string in, mid, r1, b, c;
        std::vector<std::string> q1;
    };
    std::vector<CWait> waits;
    RunWaiting(doc, [&](double v1) {
        waits.push_back({v1, VoltageText("IN"), VoltageText("MID"), CurrentText("R1"), VoltageText("B"),
                         VoltageText("C"), CurrentTexts("Q1")});
        // Three points are enough: then the run goes through.
        if (waits.size() == 3)
            doc.animate.waitMode = kAnimateNone;
        return true;
    });
    ASSERT_EQ(waits.size(), 3u) << answerer_.AllTexts();
    for (size_t k = 0; k < waits.size(); ++k) {
        const CWait& wait = waits[k];
        SCOPED_TRACE(wait.v1);
        EXPECT_NEAR(wait.v1, 3.0 + static_cast<double>(k), 1e-12) << "the points from V1 = 3 on, 1 V apart";
        ExpectNear(ShownValueNumber(wait.in), wait.v1, 1e-9, wait.in);
        ExpectNear(ShownValueNumber(wait.mid), 0.75 * wait.v1, 1e-9, wait.mid);
        ExpectNear(ShownValueNumber(wait.r1), wait.v1 / 4e3, 1e-9, wait.r1);
        // The bipolar stage: its collector voltage as ngspice-39 has it (within its RELTOL), and
        // the transistor's currents those of the point's own voltages.
        const double b = ShownValueNumber(wait.b), c = ShownValueNumber(wait.c);
        ExpectNear(c, kNgspiceCollector[k], 1e-3, wait.c);
        ASSERT_EQ(wait.q1.size(), 3u);
        const double ib = (wait.v1 - b) / 100e3, ic = (10.0 - c) / 2e3;
        // The device's currents are those of its last load in the point's iterations: within
        // RELTOL (1e-3) of the voltages' own.
        ExpectNear(ShownValueNumber(wait.q1[0]), ib, 1e-3, "IB " + wait.q1[0]);
        ExpectNear(ShownValueNumber(wait.q1[1]), ic, 1e-3, "IC " + wait.q1[1]);
        ExpectNear(ShownValueNumber(wait.q1[2]), ib + ic, 1e-3, "IE " + wait.q1[2]);
    }
    // At the end: the sweep's last point, 10 V.
    EXPECT_NEAR(CurrentX(doc, *Doc().GetThread()), 10.0, 1e-12);
    ExpectNear(ShownValueNumber(VoltageText("MID")), 7.5, 1e-9, "MID at the end");
    ExpectNear(ShownValueNumber(CurrentText("R1")), 2.5e-3, 1e-9, "R1 at the end");
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

TEST_F(SweepWaitsTest, AnAcRunShowsTheMagnitudeAndPhaseOfThePointItWaitsAt)
{
    OpenPage();
    CG2DDoc& doc = OpenAnalysis(kCmdAc);
    doc.animate.waitMode = kAnimateKey;
    doc.animate.waitAfter = "100";
    // A transient's measure choice (Peak) does not apply to an AC run's values.
    Doc().valueDisplay.displayMeasure = 3;
    struct CWait {
        double f;
        std::string out, mid, r1;
    };
    std::vector<CWait> waits;
    QImage paused;
    RunWaiting(doc, [&](double f) {
        waits.push_back({f, VoltageText("OUT"), VoltageText("MID"), CurrentText("R1")});
        if (waits.size() == 1) {
            // The page in the program's own format of values.
            PreferenceRecords().nodeVoltage = savedFormat_;
            paused = view_->RenderImage(QSize(840, 120), 1.0, QPoint(-60, 40));
            PreferenceRecords().nodeVoltage.Set("10E");
        }
        // Two points are enough: then the run goes through.
        if (waits.size() == 2)
            doc.animate.waitMode = kAnimateNone;
        return true;
    });
    ASSERT_EQ(waits.size(), 2u) << answerer_.AllTexts();
    for (const CWait& wait : waits) {
        SCOPED_TRACE(wait.f);
        EXPECT_GE(wait.f, 100.0 * (1 - 1e-12));
        const double wrc = 2 * kPi * wait.f * 1e3 * 1e-6;
        const CAcValue out = ParseAcValue(wait.out);
        ExpectNear(out.first, 1.0 / std::sqrt(1.0 + wrc * wrc), 1e-3, wait.out);
        EXPECT_NEAR(out.second, -std::atan(wrc) * 180.0 / kPi, 0.01) << wait.out;
        const CAcValue mid = ParseAcValue(wait.mid);
        ExpectNear(mid.first, 0.75, 1e-9, wait.mid);
        EXPECT_NEAR(mid.second, 0.0, 1e-6) << wait.mid;
        const CAcValue r1 = ParseAcValue(wait.r1);
        ExpectNear(r1.first, 0.25e-3, 1e-9, wait.r1);
        EXPECT_NEAR(r1.second, 0.0, 1e-6) << wait.r1;
    }
    EXPECT_GT(waits[1].f, waits[0].f);
    EXPECT_NE(waits[1].out, waits[0].out) << "each wait shows its own point";
    // At the end: the run's last frequency, 10 kHz.
    EXPECT_NEAR(CurrentX(doc, *Doc().GetThread()), 1e4, 1e-6);
    const double wrc = 2 * kPi * 1e4 * 1e3 * 1e-6;
    const CAcValue out = ParseAcValue(VoltageText("OUT"));
    ExpectNear(out.first, 1.0 / std::sqrt(1.0 + wrc * wrc), 1e-3, "OUT at the end");
    EXPECT_NEAR(out.second, -std::atan(wrc) * 180.0 / kPi, 0.01) << "OUT at the end";
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
    golden::ExpectMatchesGolden(paused, "sweep_ac_paused.png", "sweep_ac_paused", golden::Tolerance{8, 0, 0.002});
}

TEST_F(SweepWaitsTest, TheWatchWindowStaysOpenWhileTheRunWaitsAndClosesAfterIt)
{
    OpenPage();
    CG2DDoc& doc = OpenAnalysis(kCmdDc);
    frame_->UpdateCommandStates();
    frame_->CommandAction(kCmdWatch)->trigger();
    QApplication::processEvents();
    ASSERT_NE(WatchFrame(), nullptr);
    doc.animate.waitMode = kAnimateKey;
    doc.animate.waitAfter = "5";
    bool closed = true;
    bool stays = false;
    bool busy = false;
    RunWaiting(doc, [&](double) {
        busy = Workspace().RunBusy();
        // The window's own close, then the Watch command: both refused.
        closed = !WatchFrame() || WatchFrame()->close();
        frame_->UpdateCommandStates();
        EXPECT_TRUE(frame_->CommandAction(kCmdWatch)->isEnabled());
        frame_->CommandAction(kCmdWatch)->trigger();
        QApplication::processEvents();
        stays = WatchFrame() != nullptr && WatchFrame()->isVisible();
        return false;
    });
    EXPECT_TRUE(busy) << "the run is busy while it waits";
    EXPECT_FALSE(closed);
    EXPECT_TRUE(stays);
    // Stopped at its first wait (V1 = 5 V): the page keeps that point's values.
    EXPECT_NEAR(CurrentX(doc, *Doc().GetThread()), 5.0, 1e-12);
    ExpectNear(ShownValueNumber(VoltageText("MID")), 3.75, 1e-9, "MID after the stop");
    EXPECT_EQ(answerer_.AllTexts(), std::string(kWatchCloseRefused) + "\n" + kWatchCloseRefused + "\n");
    // The run has ended: the window closes.
    ASSERT_NE(WatchFrame(), nullptr);
    EXPECT_TRUE(WatchFrame()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(WatchFrame(), nullptr);
    // The Watch command opens and closes it again.
    frame_->CommandAction(kCmdWatch)->trigger();
    QApplication::processEvents();
    ASSERT_NE(WatchFrame(), nullptr);
    frame_->CommandAction(kCmdWatch)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(WatchFrame(), nullptr);
    EXPECT_EQ(answerer_.Texts().size(), 2u) << answerer_.AllTexts();
}

} // namespace sweep_waits_test
