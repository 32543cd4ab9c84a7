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
//  - A double-click on a meter's "Analog" label sets its display (the page paints the dial), on
//    "Autoscale" it turns the automatic range off and on again (the label underlined when on),
//    on "Volts" of the ammeter AM1 it measures volts (INPUT_RESISTANCE cleared; the next run reads
//    the 10 V across it); Undo takes each back. While an analysis is current Volts and Amps do not
//    change (the double-click opens the parameters dialog instead).
//  - Switching while a run waits: at the first wait of a Key mode run SW1 is opened by a
//    double-click on its contacts (SW2 of its group closes); from the next point V(O1) falls from
//    10 x 1k / 1001 to about 1e-5 V and V(O2) rises to 9.99 V; the run goes on to its end. The rest
//    of the page takes no clicks while the run waits (a press selects nothing).
//  - A digital switch turned while the run waits (animated_digital_switch.cir: U1 at "0" drives the
//    digital LED U2): the LED shows "0" up to that point and "1" at every later one.
//  - After a run, with "Dynamic Auto Run" off a double-click on SW1 only changes its state (the
//    run's values stay); with it on the analysis runs again and V(O1) falls to about 1e-5 V.
//  - SW1's STATE set to "Open" in its parameters dialog closes SW2 of its group in the same undo
//    step.
//  - The digital displays (animated_displays.cir, a copy of tests/app/data/statefile/displays.cir:
//    two stimuli step the seven segment display U20 through the digits 0 to 9 every 20 ns behind
//    15 ns buffers, the digital LED U21 shows a flip-flop's output): at rest every segment is lit;
//    after the 400 ns transient U20 shows the 9 its nodes hold (segment e dark) and U21 the colour of
//    its "0" (golden animated_displays.png; looked at), and both keep it once the run is released.
//  - Bad input: a wait-after text that does not read keeps the dialog open with the evaluator's
//    message under the field and the settings unchanged; a meter whose SCALE is no multiplier stops
//    the run with "Bad 'SCALE'." in the error window and the meter stays at rest.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "app/option_items.h"
#include "circuit/circuit_doc.h"
#include "gui/animate_options_dialog.h"
#include "gui/command_table.h"
#include "gui/component_params_dialog.h"
#include "gui/page_geometry.h"
#include "gui/main_frame_window.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "netlist/run_object.h"
#include "plots/animated_parts.h"
#include "plots/animation_pause.h"
#include "plots/g2d_doc.h"
#include "support/attr_kinds.h"
#include "support/status_codes.h"
#include "support/workspace_state.h"
#include "mouse_steps.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QComboBox>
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
        DoubleClickAndRelease(view_->viewport(), Qt::LeftButton, {}, At(doc));
        QApplication::processEvents();
    }
    QImage Parts() { return view_->RenderImage({960, 280}, 1.0, {0, 0}); }
    std::string Attr(const char* part, const char* name)
    {
        return Part(part).GetAttrValue(CirAttrKindFromName(name));
    }
    // The middle of one of a meter's labels as the page paints them.
    QPoint MeterLabel(const char* part, CShapeRect CMeterAreas::*area)
    {
        const CMeterAreas areas = view_->MeterAreasOf(Part(part));
        EXPECT_TRUE(areas.painted) << part;
        const CShapeRect r = areas.*area;
        return {(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2};
    }
    QImage PartImage(const char* name)
    {
        const QPoint at = ObjectPosition(Part(name));
        const CDocRect box =
            TurnRect(ComponentShapeRect(Part(name), CTextMeasure()), ObjectOrientation(Part(name))).Moved(at.x(), at.y());
        return view_->RenderImage({box.right - box.left + 16, box.bottom - box.top + 16}, 1.0, {box.left - 8, box.top - 8});
    }
    void Undo()
    {
        frame_->UpdateCommandStates();
        EXPECT_TRUE(frame_->CommandAction(kCmdUndo)->isEnabled());
        frame_->CommandAction(kCmdUndo)->trigger();
    }
    double NodeVoltage(const char* node)
    {
        const CThread& run = *Doc().GetThread();
        const int number = run.FindNodeNumber(node, 1, 0);
        EXPECT_GE(number, 1) << node;
        return number >= 1 && number <= run.solutionCount && run.realSolution ? run.realSolution[number] : -1.0;
    }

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

TEST_F(AnimationTest, ADoubleClickOnAMetersLabelsSetsItsChoices)
{
    OpenPage("animated.cir");
    CEveryModalAnswer<CGetParametersDlg> dialog([](CGetParametersDlg& parameters) { parameters.reject(); });
    ASSERT_EQ(Attr("VM1", "ANALOG OR DIGITAL"), "Digital");
    // The part takes the kind's AUTOSCALE "On" when it is read.
    ASSERT_EQ(Attr("VM1", "AUTOSCALE"), "On");
    const QImage digital = PartImage("VM1");
    EXPECT_FALSE(view_->MeterAreasOf(Part("VM1")).hasAutoscale) << "a digital meter has no Autoscale label";

    // Analog: the dial is painted and its Autoscale label appears.
    DoubleClick(MeterLabel("VM1", &CMeterAreas::analog));
    EXPECT_EQ(Attr("VM1", "ANALOG OR DIGITAL"), "Analog");
    EXPECT_NE(PartImage("VM1"), digital);
    ASSERT_TRUE(view_->MeterAreasOf(Part("VM1")).hasAutoscale);
    // Autoscale: "Off" (the label loses its underline), then "On" again.
    const QImage autoscaleOn = PartImage("VM1");
    DoubleClick(MeterLabel("VM1", &CMeterAreas::autoscale));
    EXPECT_EQ(Attr("VM1", "AUTOSCALE"), "Off");
    EXPECT_NE(PartImage("VM1"), autoscaleOn);
    DoubleClick(MeterLabel("VM1", &CMeterAreas::autoscale));
    EXPECT_EQ(Attr("VM1", "AUTOSCALE"), "On");
    EXPECT_EQ(PartImage("VM1"), autoscaleOn);
    // Each choice was one undo step "Meter".
    for (const char* expected : {"Off", "On"}) {
        Undo();
        QApplication::processEvents();
        EXPECT_EQ(Attr("VM1", "AUTOSCALE"), expected);
        EXPECT_EQ(Attr("VM1", "ANALOG OR DIGITAL"), "Analog");
    }
    Undo();
    QApplication::processEvents();
    EXPECT_EQ(Attr("VM1", "ANALOG OR DIGITAL"), "Digital");
    // A choice the meter has already changes nothing: the double-click is the part's own (its dialog).
    DoubleClick(MeterLabel("VM1", &CMeterAreas::digital));
    EXPECT_EQ(dialog.Answered(), 1);
    EXPECT_EQ(Attr("VM1", "ANALOG OR DIGITAL"), "Digital");

    // Volts on the ammeter: it measures the voltage across it; the run reads the 10 V the divider
    // leaves across 1e12 ohm in series (the meter's 0.001 ohm is gone with its Amps).
    DoubleClick(MeterLabel("AM1", &CMeterAreas::volts));
    EXPECT_EQ(Attr("AM1", "AMPS OR VOLTS"), "Volts");
    EXPECT_EQ(Attr("AM1", "INPUT_RESISTANCE"), "");
    OpenTransient();
    Run();
    const CAnimatedDisplay shown = AnimatedDisplayOf(Part("AM1"));
    EXPECT_EQ(shown.source, CAnimSource::kLive);
    EXPECT_FALSE(shown.amps);
    EXPECT_NEAR(shown.value, 10.0, 1e-6);
    // With the analysis current Amps does not change the meter; the double-click opens its dialog.
    DoubleClick(MeterLabel("AM1", &CMeterAreas::amps));
    EXPECT_EQ(Attr("AM1", "AMPS OR VOLTS"), "Volts");
    EXPECT_EQ(dialog.Answered(), 2);
    // Digital and Analog still do.
    DoubleClick(MeterLabel("AM1", &CMeterAreas::analog));
    EXPECT_EQ(Attr("AM1", "ANALOG OR DIGITAL"), "Analog");
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

TEST_F(AnimationTest, ASwitchTurnedWhileTheRunWaitsChangesTheNextPoints)
{
    OpenPage("animated_switches.cir");
    CG2DDoc& doc = OpenTransient();
    doc.animate.waitMode = kAnimateKey;
    doc.animate.waitAfter = "0.5m";
    const QPoint at = ObjectPosition(Part("SW1"));
    const CDocRect box =
        TurnRect(ComponentShapeRect(Part("SW1"), CTextMeasure()), ObjectOrientation(Part("SW1"))).Moved(at.x(), at.y());
    const QPoint contacts((box.left + box.right) / 2, box.bottom - 6);
    CEveryModalAnswer<CGetParametersDlg> dialog([](CGetParametersDlg& parameters) { parameters.reject(); });

    std::vector<double> o1, o2;
    bool turned = false, pressSelected = false;
    QTimer resume;
    QObject::connect(&resume, &QTimer::timeout, [&] {
        if (!WorkspaceState().runPaused)
            return;
        o1.push_back(NodeVoltage("O1"));
        o2.push_back(NodeVoltage("O2"));
        if (!turned) {
            turned = true;
            // A press elsewhere on the page selects nothing while the run holds the circuit.
            QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, At(contacts));
            pressSelected = !view_->SelectedItems().objects.empty();
            DoubleClickAndRelease(view_->viewport(), Qt::LeftButton, {}, At(contacts));
            QApplication::processEvents();
        }
        frame_->CommandAction(kCmdResume)->trigger();
    });
    resume.start(5);
    Run();
    resume.stop();
    EXPECT_FALSE(pressSelected);
    EXPECT_EQ(dialog.Answered(), 0);
    EXPECT_EQ(Attr("SW1", "STATE"), "Open");
    EXPECT_EQ(Attr("SW2", "STATE"), "Closed");
    ASSERT_GE(o1.size(), 3u);
    // The point the run waited at when the switch turned was solved closed; every later one open.
    EXPECT_NEAR(o1[0], 10.0 * 1000.0 / 1001.0, 1e-6);
    EXPECT_LT(o2[0], 1e-4);
    for (size_t k = 1; k < o1.size(); ++k) {
        EXPECT_LT(o1[k], 1e-4) << k;
        EXPECT_NEAR(o2[k], 10.0 * 1000.0 / 1001.0, 1e-6) << k;
    }
    EXPECT_NEAR(CurrentX(doc, *Doc().GetThread()), 1e-3, 1e-12) << "the run reached its end";
    EXPECT_NEAR(NodeVoltage("O2"), 10.0 * 1000.0 / 1001.0, 1e-6);
    // After the run the page takes its clicks again.
    frame_->UpdateCommandStates();
    EXPECT_TRUE(window_->isEnabled());
    EXPECT_FALSE(view_->RunWaiting());
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

TEST_F(AnimationTest, ADigitalSwitchTurnedWhileTheRunWaitsDrivesItsNodeFromThere)
{
    OpenPage("animated_digital_switch.cir");
    CG2DDoc& doc = OpenTransient();
    doc.animate.waitMode = kAnimateKey;
    doc.animate.waitAfter = "0.3u";
    const QPoint at = ObjectPosition(Part("U1"));
    const CDocRect box =
        TurnRect(ComponentShapeRect(Part("U1"), CTextMeasure()), ObjectOrientation(Part("U1"))).Moved(at.x(), at.y());
    const QPoint contacts((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    CEveryModalAnswer<CGetParametersDlg> dialog([](CGetParametersDlg& parameters) { parameters.reject(); });
    std::vector<int> levels;
    std::vector<double> times;
    bool turned = false;
    QTimer resume;
    QObject::connect(&resume, &QTimer::timeout, [&] {
        if (!WorkspaceState().runPaused)
            return;
        levels.push_back(AnimatedDisplayOf(Part("U2")).digitalLevel);
        times.push_back(CurrentX(doc, *Doc().GetThread()));
        if (!turned && times.back() >= 0.5e-6 * (1 - 1e-9)) {
            turned = true;
            DoubleClickAndRelease(view_->viewport(), Qt::LeftButton, {}, At(contacts));
            QApplication::processEvents();
        }
        frame_->CommandAction(kCmdResume)->trigger();
    });
    resume.start(5);
    Run();
    resume.stop();
    EXPECT_TRUE(turned);
    EXPECT_EQ(dialog.Answered(), 0);
    EXPECT_EQ(Attr("U1", "STATE"), "1");
    ASSERT_GE(levels.size(), 4u);
    bool after = false;
    for (size_t k = 0; k < levels.size(); ++k) {
        EXPECT_EQ(levels[k], after ? 3 : 0) << "t = " << times[k];
        after = after || times[k] >= 0.5e-6 * (1 - 1e-9);
    }
    EXPECT_EQ(AnimatedDisplayOf(Part("U2")).digitalLevel, 3) << "the run ends with the switch's 1";
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

TEST_F(AnimationTest, ASwitchTurnedAfterTheRunRunsItAgainWithAutoRun)
{
    OpenPage("animated_switches.cir");
    const COptionItem* autoRun = FindOptionItem("Dynamic Auto Run");
    ASSERT_TRUE(autoRun && autoRun->intVar);
    const int kept = *autoRun->intVar;
    const QPoint at = ObjectPosition(Part("SW1"));
    const CDocRect box =
        TurnRect(ComponentShapeRect(Part("SW1"), CTextMeasure()), ObjectOrientation(Part("SW1"))).Moved(at.x(), at.y());
    const QPoint contacts((box.left + box.right) / 2, box.bottom - 6);
    OpenTransient();
    Run();
    const double closed = 10.0 * 1000.0 / 1001.0;
    EXPECT_NEAR(NodeVoltage("O1"), closed, 1e-6);
    const struct {
        int autoRun;
        const char* sw1;
        double o1;
    } cases[] = {{0, "Open", closed}, {1, "Closed", closed}, {1, "Open", 1e-5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sw1);
        *autoRun->intVar = c.autoRun;
        DoubleClick(contacts);
        for (int pass = 0; pass < 20; ++pass)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(Attr("SW1", "STATE"), c.sw1);
        EXPECT_NEAR(NodeVoltage("O1"), c.o1, 1e-6);
    }
    *autoRun->intVar = kept;
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

TEST_F(AnimationTest, AStateSetInTheParametersDialogTakesTheGroupAlong)
{
    OpenPage("animated_switches.cir");
    const QPoint at = ObjectPosition(Part("SW1"));
    const CDocRect box =
        TurnRect(ComponentShapeRect(Part("SW1"), CTextMeasure()), ObjectOrientation(Part("SW1"))).Moved(at.x(), at.y());
    bool found = false;
    CEveryModalAnswer<CGetParametersDlg> dialog([&](CGetParametersDlg& parameters) {
        for (int i = 0; i < parameters.AttrList()->count(); ++i)
            if (parameters.AttrList()->item(i)->text().startsWith("STATE=")) {
                parameters.AttrList()->setCurrentRow(i);
                found = true;
            }
        QLineEdit* edit = parameters.ValueField()->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, "Open");
        QTest::mouseClick(qobject_cast<QPushButton*>(parameters.Control(kIdOk)), Qt::LeftButton);
    });
    // On its lead the double-click opens the dialog.
    DoubleClick({box.left + 4, box.bottom - 6});
    ASSERT_EQ(dialog.Answered(), 1);
    EXPECT_TRUE(found);
    EXPECT_EQ(Attr("SW1", "STATE"), "Open");
    EXPECT_EQ(Attr("SW2", "STATE"), "Closed") << "its group (\"!g\") inverted";
    Undo();
    QApplication::processEvents();
    EXPECT_EQ(Attr("SW1", "STATE"), "Closed");
    EXPECT_EQ(Attr("SW2", "STATE"), "Open");
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

TEST_F(AnimationTest, TheDigitalDisplaysShowTheirNodesStates)
{
    OpenPage("animated_displays.cir");
    auto boxOf = [&](const char* name) {
        const QPoint at = ObjectPosition(Part(name));
        return TurnRect(ComponentShapeRect(Part(name), CTextMeasure()), ObjectOrientation(Part(name))).Moved(at.x(), at.y());
    };
    const CDocRect segments = boxOf("U20"), led = boxOf("U21");
    const QPoint corner(std::min(segments.left, led.left) - 8, std::min(segments.top, led.top) - 8);
    const QSize size(std::max(segments.right, led.right) + 8 - corner.x(),
                     std::max(segments.bottom, led.bottom) + 8 - corner.y());
    auto displays = [&] { return view_->RenderImage(size, 1.0, corner); };
    EXPECT_EQ(AnimatedDisplayOf(Part("U20")).source, CAnimSource::kRest);
    const QImage rest = displays();

    OpenTransient();
    Run();
    const struct {
        const char* phase;
        CAnimSource source;
    } phases[] = {{"live", CAnimSource::kLive}, {"record", CAnimSource::kRecord}};
    QImage live;
    for (const auto& phase : phases) {
        SCOPED_TRACE(phase.phase);
        if (phase.source == CAnimSource::kRecord) {
            frame_->UpdateCommandStates();
            frame_->CommandAction(kCmdExitAnalysis)->trigger();
            for (int pass = 0; pass < 50 && frame_->AnalysisWindow(); ++pass) {
                QApplication::processEvents(QEventLoop::AllEvents, 20);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            ASSERT_EQ(frame_->AnalysisWindow(), nullptr);
        }
        const CAnimatedDisplay digit = AnimatedDisplayOf(Part("U20"));
        EXPECT_EQ(digit.source, phase.source);
        const bool nine[7] = {true, true, true, true, false, true, true};
        for (int segment = 0; segment < 7; ++segment)
            EXPECT_EQ(digit.segments[segment], nine[segment]) << "segment " << char('a' + segment);
        const CAnimatedDisplay light = AnimatedDisplayOf(Part("U21"));
        EXPECT_EQ(light.source, phase.source);
        EXPECT_EQ(light.digitalLevel, 0) << "its node's \"0\"";
        if (phase.source == CAnimSource::kLive) {
            live = displays();
            EXPECT_NE(live, rest);
            golden::ExpectMatchesGolden(live, "animated_displays.png", "animated_displays", golden::Tolerance{8, 0, 0.0005});
        } else {
            EXPECT_EQ(displays(), live) << "the records show what the run showed";
        }
    }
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
