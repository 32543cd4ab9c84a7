// Animated parts and the animation of runs in the window program, on animated.cir (written by
// tests/plots/data/animated/make_fixtures.py): LED1 from 5 V through 100 ohm (about 32 mA, lit),
// LED2 from 2 V through 1k (dark), an ammeter and a voltmeter on a 10 V divider of two 1k (the
// ammeter's 0.001 ohm in series, the voltmeter's 1e12 across the lower 1k: 5.000 V and 5.000 mA on
// their digits).
//  - After the transient the page paints LED1 lit and LED2 dark and the meters' readings (golden
//    animated_parts.png; looked at), and paints the same once the analysis window is closed (the
//    parts keep the last run's values).
//  - Animate Options in Key mode from T = 0.5 ms: the run waits at every point from there on (never
//    before), the status bar says "Hit Ctrl+Space to continue.", the parts show the point live, and
//    Resume goes on to the next point until the run ends. Pause holds a run that does not animate at
//    its next point until Resume. Stop during a wait ends the run there. In Time mode with no delay
//    the run goes through without a key.
//  - A double-click on the contacts of SW1 (animated_switches.cir) opens it, and SW2 of its group
//    ("!g") closes, as the page paints them; a double-click on its lead opens the component
//    parameters dialog instead; Undo takes the switches back in one step.
//  - Bad input: a wait-after text that does not read keeps the dialog open with the evaluator's
//    message under the field and the settings unchanged; a meter whose SCALE is no multiplier stops
//    the run with "Bad 'SCALE'." in the error window and the meter stays at rest.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "circuit/circuit_doc.h"
#include "gui/animate_options_dialog.h"
#include "gui/command_table.h"
#include "gui/component_params_dialog.h"
#include "gui/page_geometry.h"
#include "gui/main_frame_window.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "plots/animated_parts.h"
#include "plots/animation_pause.h"
#include "plots/g2d_doc.h"
#include "support/attr_kinds.h"
#include "support/status_codes.h"
#include "support/workspace_state.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace animation_test {

class AnimationTest : public CFrameFixture {
public:
    AnimationTest() : CFrameFixture("ondrix_animation_") {}
    void TearDown() override
    {
        WorkspaceState().runPaused = 0;
        CFrameFixture::TearDown();
    }

    CCirView& OpenPage(const std::string& fixture)
    {
        frame_ = &Open({Fixture(fixture, "animated.cir")});
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        EXPECT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        view_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
        EXPECT_NE(view_, nullptr);
        view_->resize(1000, 400);
        view_->SetZoom(1);
        QApplication::processEvents();
        return *view_;
    }
    CCTDoc& Doc() { return window_->CircuitDocument(); }
    const CCirRecord& Part(const std::string& name)
    {
        for (CLinkNode* link = Doc().circuit.objectList.head; link; link = link->next)
            if (const CCirRecord* part = ObjectOfNode(link);
                part && part->GetAttrValue(CirAttrKindFromName("PART")) == name)
                return *part;
        ADD_FAILURE() << name;
        static const CCirRecord none;
        return none;
    }
    // The transient's Limits window opened (not run yet).
    CG2DDoc& OpenTransient()
    {
        frame_->CommandAction(kCmdTransient)->trigger();
        EXPECT_NE(frame_->LimitsWindow(), nullptr);
        EXPECT_NE(frame_->AnalysisWindow(), nullptr);
        return frame_->AnalysisWindow()->View().Document();
    }
    void Run()
    {
        ASSERT_NE(frame_->LimitsWindow(), nullptr);
        frame_->LimitsWindow()->Button(kLimitsRun)->click();
        QApplication::processEvents();
    }
    // Animate Options answered by the function.
    void SetAnimation(const std::function<void(CAnimateOptionsDlg&)>& answer)
    {
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->CommandAction(kCmdAnimateOptions)->isEnabled());
        CModalAnswer<CAnimateOptionsDlg> dialog(answer);
        frame_->CommandAction(kCmdAnimateOptions)->trigger();
        EXPECT_TRUE(dialog.Answered());
    }
    // The red pixels (the LED colour) of the page painted around a point of the page.
    int RedPixels(QPoint centre)
    {
        const QImage image = view_->RenderImage({64, 64}, 1.0, centre - QPoint(32, 32));
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                red += qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
            }
        return red;
    }
    QPoint At(QPoint doc) const { return doc - view_->PaneToDoc({0, 0}); }
    void DoubleClick(QPoint doc)
    {
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, At(doc));
        QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {}, At(doc));
        QApplication::processEvents();
    }
    QImage Parts() { return view_->RenderImage({960, 280}, 1.0, {0, 0}); }

    CBoxAnswerer answerer_{kIdOk, true};
    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
    CCirView* view_ = nullptr;
};

// The LEDs' bodies: a cell's part stands at 40 + 160 · column, 80 + 160 · row.
const QPoint kLed1{360 + 16, 80 + 16};
const QPoint kLed2{840 + 16, 80 + 16};

TEST_F(AnimationTest, AfterATransientTheLedsAndMetersShowTheirValues)
{
    OpenPage("animated.cir");
    // At rest (no run yet) both LEDs are lit.
    const int restRed = RedPixels(kLed2);
    EXPECT_GT(restRed, 20);
    EXPECT_EQ(RedPixels(kLed1), restRed);
    OpenTransient();
    Run();
    EXPECT_EQ(AnimatedDisplayOf(Part("LED1")).source, CAnimSource::kLive);
    EXPECT_EQ(RedPixels(kLed1), restRed) << "LED1 is lit";
    EXPECT_LT(RedPixels(kLed2), restRed / 4) << "LED2 is dark";
    const QImage shown = Parts();
    golden::ExpectMatchesGolden(shown, "animated_parts.png", "animated_parts", golden::Tolerance{8, 0, 0.0005});

    // The analysis closes: the run is released and the parts keep its values.
    frame_->UpdateCommandStates();
    frame_->CommandAction(kCmdExitAnalysis)->trigger();
    for (int pass = 0; pass < 50 && frame_->AnalysisWindow(); ++pass) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(frame_->AnalysisWindow(), nullptr);
    EXPECT_EQ(AnimatedDisplayOf(Part("LED1")).source, CAnimSource::kRecord);
    EXPECT_EQ(AnimatedDisplayOf(Part("VM1")).source, CAnimSource::kRecord);
    golden::ExpectMatchesGolden(Parts(), "animated_parts.png", "animated_parts_kept", golden::Tolerance{8, 0, 0.0005},
                                false);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

TEST_F(AnimationTest, KeyModeWaitsFromItsXValueAndResumeGoesOn)
{
    OpenPage("animated.cir");
    CG2DDoc& doc = OpenTransient();
    SetAnimation([](CAnimateOptionsDlg& dialog) {
        EXPECT_EQ(dialog.Radio(kAnimateKey)->text(), "Wait for Key Press After T=");
        EXPECT_FALSE(dialog.WaitAfter()->isEnabled());
        dialog.Radio(kAnimateKey)->click();
        EXPECT_TRUE(dialog.WaitAfter()->isEnabled());
        EXPECT_FALSE(dialog.Delay()->isEnabled());
        dialog.WaitAfter()->setText("0.5m");
        dialog.accept();
    });
    ASSERT_EQ(doc.animate.waitMode, kAnimateKey);
    EXPECT_EQ(doc.animate.waitAfter, "0.5m");

    std::vector<double> waits;
    std::vector<std::string> prompts;
    bool live = true;
    QTimer resume;
    QObject::connect(&resume, &QTimer::timeout, [&] {
        if (!WorkspaceState().runPaused)
            return;
        waits.push_back(CurrentX(doc, *Doc().GetThread()));
        prompts.push_back(frame_->StatusText().toStdString());
        live = live && AnimatedDisplayOf(Part("LED1")).source == CAnimSource::kLive && AnimatedDisplayOf(Part("LED1")).lit;
        frame_->UpdateCommandStates();
        EXPECT_TRUE(frame_->CommandAction(kCmdResume)->isEnabled());
        EXPECT_TRUE(frame_->CommandAction(kCmdPause)->isChecked());
        frame_->CommandAction(kCmdResume)->trigger();
    });
    resume.start(5);
    Run();
    resume.stop();
    EXPECT_EQ(WorkspaceState().runPaused, 0);
    ASSERT_GE(waits.size(), 5u) << "the points from 0.5 ms to 1 ms";
    for (const double x : waits)
        EXPECT_GE(x, 0.5e-3 * (1 - 1e-12));
    EXPECT_NEAR(CurrentX(doc, *Doc().GetThread()), 1e-3, 1e-12) << "the run reached its end";
    for (const std::string& prompt : prompts)
        EXPECT_EQ(prompt, "Hit Ctrl+Space to continue.");
    EXPECT_TRUE(live);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

TEST_F(AnimationTest, PauseHoldsARunUntilResumeAndStopEndsAWaitingRun)
{
    OpenPage("animated.cir");
    CG2DDoc& doc = OpenTransient();
    ASSERT_EQ(doc.animate.waitMode, kAnimateNone);
    // Pause once the run goes: it holds at its next point; Resume lets it go on to its end.
    int held = 0;
    QTimer pause;
    QObject::connect(&pause, &QTimer::timeout, [&] {
        frame_->UpdateCommandStates();
        if (WorkspaceState().runPaused) {
            ++held;
            frame_->CommandAction(kCmdResume)->trigger();
        } else if (held == 0 && frame_->CommandAction(kCmdPause)->isEnabled()) {
            frame_->CommandAction(kCmdPause)->trigger();
        }
    });
    pause.start(1);
    Run();
    pause.stop();
    EXPECT_GE(held, 1);
    EXPECT_EQ(WorkspaceState().runPaused, 0);
    EXPECT_NEAR(CurrentX(doc, *Doc().GetThread()), 1e-3, 1e-12);

    // Key mode from 0 and Stop at the first wait: the run ends at that point.
    doc.animate.waitMode = kAnimateKey;
    doc.animate.waitAfter = "0";
    double stoppedAt = -1;
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (!WorkspaceState().runPaused || stoppedAt >= 0)
            return;
        stoppedAt = CurrentX(doc, *Doc().GetThread());
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->CommandAction(kCmdStop)->isEnabled());
        frame_->CommandAction(kCmdStop)->trigger();
    });
    stop.start(5);
    Run();
    stop.stop();
    ASSERT_GE(stoppedAt, 0.0);
    EXPECT_LT(stoppedAt, 1e-3);
    EXPECT_EQ(CurrentX(doc, *Doc().GetThread()), stoppedAt) << "no point after the stop";
    EXPECT_NE(frame_->StatusText().toStdString().find("analysis of animated.cir was stopped."), std::string::npos)
        << frame_->StatusText().toStdString();
    EXPECT_EQ(WorkspaceState().runPaused, 0);
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->CommandAction(kCmdStop)->isEnabled());
    EXPECT_TRUE(frame_->CommandAction(kCmdRun)->isEnabled()) << "the window can run again";

    // Time mode without a delay: no key is needed.
    doc.animate.waitMode = kAnimateTime;
    doc.animate.delay = 0;
    Run();
    EXPECT_NEAR(CurrentX(doc, *Doc().GetThread()), 1e-3, 1e-12);
}

TEST_F(AnimationTest, ADoubleClickOnTheContactsTurnsASwitchAndItsGroupOver)
{
    OpenPage("animated_switches.cir");
    auto state = [&](const char* name) { return Part(name).GetAttrValue(CirAttrKindFromName("STATE")); };
    const QPoint at = ObjectPosition(Part("SW1"));
    const CDocRect box =
        TurnRect(ComponentShapeRect(Part("SW1"), CTextMeasure()), ObjectOrientation(Part("SW1"))).Moved(at.x(), at.y());
    // The middle of the contacts, below the attribute texts that the fixture stacks over the part.
    const QPoint contacts((box.left + box.right) / 2, box.bottom - 6);
    CEveryModalAnswer<CGetParametersDlg> dialog([](CGetParametersDlg& parameters) { parameters.reject(); });
    const QImage closed = view_->RenderImage({box.right - box.left + 16, box.bottom - box.top + 16}, 1.0,
                                             {box.left - 8, box.top - 8});
    DoubleClick(contacts);
    EXPECT_EQ(state("SW1"), "Open");
    EXPECT_EQ(state("SW2"), "Closed");
    const QImage open = view_->RenderImage({box.right - box.left + 16, box.bottom - box.top + 16}, 1.0,
                                           {box.left - 8, box.top - 8});
    EXPECT_NE(open, closed) << "the blade is drawn open";

    EXPECT_EQ(dialog.Answered(), 0);
    // On its lead the double-click is the part's own: its parameters dialog.
    DoubleClick({box.left + 4, contacts.y()});
    EXPECT_EQ(dialog.Answered(), 1);
    EXPECT_EQ(state("SW1"), "Open");

    frame_->CommandAction(kCmdUndo)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(state("SW1"), "Closed");
    EXPECT_EQ(state("SW2"), "Open");
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

TEST_F(AnimationTest, AWaitAfterTextThatDoesNotReadKeepsTheDialogOpen)
{
    OpenPage("animated.cir");
    CG2DDoc& doc = OpenTransient();
    bool stayed = false;
    QString message;
    SetAnimation([&](CAnimateOptionsDlg& dialog) {
        dialog.Radio(kAnimateKey)->click();
        dialog.WaitAfter()->setText("1kk");
        dialog.Delay()->setText("2");
        dialog.accept();
        stayed = dialog.isVisible();
        message = dialog.ErrorLine()->isVisible() ? dialog.ErrorLine()->text() : QString();
        dialog.reject();
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(message, "The value '1kk' has a second scale suffix 'k'.");
    EXPECT_EQ(doc.animate.waitMode, kAnimateNone);
    EXPECT_EQ(doc.animate.delay, 0u);
    EXPECT_EQ(doc.animate.waitAfter, "");
}

TEST_F(AnimationTest, AMeterWhoseScaleDoesNotReadStopsTheRunAndStaysAtRest)
{
    OpenPage("animated_bad_scale.cir");
    // The transient's generation stops at the meter: no analysis window opens.
    frame_->CommandAction(kCmdTransient)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(frame_->AnalysisWindow(), nullptr);
    EXPECT_NE(frame_->ErrorText().toStdString().find("Bad 'SCALE'."), std::string::npos)
        << frame_->ErrorText().toStdString() << answerer_.AllTexts();
    EXPECT_EQ(AnimatedDisplayOf(Part("VM1")).source, CAnimSource::kRest);
}

} // namespace animation_test
