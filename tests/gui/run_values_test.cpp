// The run values on a schematic in the window program: Analysis > Dynamic DC on run_values.cir (a
// divider, a diode stage and a bipolar stage, every part drawn) computes the operating point and
// the page shows the node voltages, the currents, the powers and the conditions, read back from the
// view's labels: against ngspice-39's .op of the same circuit (tests/app/data/dynamic/stages_dc.ref,
// the lines of "10") and the hand values of the divider and the resistors, within 1e-6 relative.
// A current label dragged with the mouse is saved with the circuit ("COff") and stands where it
// was dropped when the file is opened again; Reset Node Positions puts it back; Undo of the drag
// gives the file back byte for byte. A circuit without an operating point reports why in the error
// window and the page shows no values, also none of an earlier good run.
#include "power_label_lines.h"
#include "box_answerer.h"
#include "frame_fixture.h"
#include "modal_answer.h"
#include "golden_compare.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "gui/command_table.h"
#include "gui/dynamic_limits_dialog.h"
#include "gui/main_frame_window.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "gui/shown_values.h"
#include "plots/dynamic_mode.h"
#include "plots/plot_default_records.h"
#include "support/attr_kinds.h"
#include "support/status_codes.h"

#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace run_values_test {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ngspice-39's .op of the circuit at 10 V (stages_dc.ref).
const std::map<std::string, double> kNodeVoltages = {
    {"VCC", 10.0}, {"MID", 3.333333333333}, {"A", 8.044602643007e-01}, {"C", 5.667890605217}, {"B", 7.342017850148e-01}};
constexpr double kDiodeCurrent = 9.195539735699e-03;
constexpr double kCollectorCurrent = 2.166054691724e-03;
constexpr double kBaseCurrent = 1.971446428719e-05;
constexpr double kSupplyCurrent = 1.20479755640e-02;

void ExpectNear(double actual, double expected, const std::string& what)
{
    EXPECT_NEAR(actual, expected, 1e-6 * std::fabs(expected)) << what;
}

class RunValuesTest : public CFrameFixture {
public:
    RunValuesTest() : CFrameFixture("ondrix_runvals_") {}
    void TearDown() override
    {
        // The mode is the program's: a test that stops early leaves it on.
        StopDynamicMode();
        if (formatSaved_)
            PreferenceRecords().nodeVoltage = savedFormat_;
        CFrameFixture::TearDown();
    }

    // The circuit open in its window, its drawing page at zoom 1 from the page's corner.
    CCirView& OpenPage(const std::string& fixture)
    {
        path_ = Fixture(fixture);
        frame_ = &Open({path_});
        // Ten digits, scientific: the labels carry the run's numbers to 1e-9 (the program has read
        // its settings now).
        savedFormat_ = PreferenceRecords().nodeVoltage;
        formatSaved_ = true;
        if (!defaultDigits_)
            PreferenceRecords().nodeVoltage.Set("10E");
        return ShowPage();
    }
    CCirView& ShowPage()
    {
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        EXPECT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        view_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
        EXPECT_NE(view_, nullptr);
        view_->resize(1300, 300);
        view_->SetZoom(1);
        QApplication::processEvents();
        return *view_;
    }
    CCTDoc& Doc() { return window_->CircuitDocument(); }
    bool Command(int id) { return frame_->OnCommand(id); }
    // Dynamic DC from the Analysis menu, then Current, Power and Condition of Options > View.
    void ShowEverything()
    {
        ASSERT_TRUE(frame_->CommandAction(kCmdDynamicDc)->isEnabled());
        frame_->CommandAction(kCmdDynamicDc)->trigger();
        ASSERT_TRUE(frame_->CommandAction(kCmdDynamicDc)->isChecked());
        for (const int id : {kCmdShowCurrent, kCmdShowPower, kCmdShowCondition}) {
            frame_->UpdateCommandStates();
            ASSERT_TRUE(frame_->CommandAction(id)->isEnabled())
                << id << ": " << frame_->ErrorText().toStdString() << answerer_.AllTexts();
            frame_->CommandAction(id)->trigger();
        }
        QApplication::processEvents();
    }
    std::vector<CShownLabel> Labels() { return ShownLabels(Doc(), view_->Section(), view_->PageIndex()); }
    // The labels of a part: its current texts (flag 0x8) or its power text.
    std::vector<CShownLabel> PartLabels(const std::string& part, bool current)
    {
        std::vector<CShownLabel> found;
        for (const CShownLabel& label : Labels())
            if (label.part && label.part->GetAttrValue(CirAttrKindFromName("PART")) == part &&
                ((ShownValuesOf(*label.part)[static_cast<size_t>(label.record)].flags & kShownCurrent) != 0) ==
                    current)
                found.push_back(label);
        return found;
    }
    // The one current label of a part.
    CShownLabel Current(const std::string& part)
    {
        const std::vector<CShownLabel> labels = PartLabels(part, true);
        EXPECT_EQ(labels.size(), 1u) << part;
        return labels.empty() ? CShownLabel{} : labels[0];
    }
    std::string FileNow()
    {
        const std::string now = (dir_ / "now.cir").string();
        EXPECT_EQ(WriteCircuitFile(Doc(), now), kStatusOk);
        return ReadBytes(now);
    }
    void Mouse(QEvent::Type type, QPoint docPoint, Qt::MouseButtons buttons)
    {
        const QPoint point = docPoint - view_->Origin();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(point), QPointF(view_->viewport()->mapToGlobal(point)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(view_->viewport(), &event);
    }
    void Drag(QPoint from, QPoint to)
    {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            Mouse(QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    void LeaveDynamicDc()
    {
        if (frame_ && frame_->CommandAction(kCmdDynamicDc)->isChecked())
            frame_->CommandAction(kCmdDynamicDc)->trigger();
    }

    CBoxAnswerer answerer_{kIdOk, true};
    // Entering Dynamic DC opens its limits dialog: each one is confirmed as it stands.
    CEveryModalAnswer<CDynamicLimitDlg> limits_{[](CDynamicLimitDlg& dialog) { dialog.accept(); }};
    CNumFormat savedFormat_;
    bool defaultDigits_ = false;
    bool formatSaved_ = false;
    std::string path_;
    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
    CCirView* view_ = nullptr;
};



TEST_F(RunValuesTest, DynamicDcShowsTheOperatingPointOnThePage)
{
    OpenPage("run_values.cir");
    ShowEverything();
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
    // Node voltages at their nets.
    std::map<std::string, double> voltages;
    for (const CShownLabel& label : Labels())
        if (!label.part)
            voltages[label.node] = ShownValueNumber(label.text);

    for (const auto& [node, voltage] : kNodeVoltages) {
        ASSERT_TRUE(voltages.count(node)) << node;
        ExpectNear(voltages[node], voltage, "V(" + node + ")");
    }
    // Currents by their magnitude: the divider by hand (10 V / 15K), the stages by ngspice.
    ExpectNear(ShownValueNumber(Current("R1").text), 10.0 / 15e3, "I(R1)");
    ExpectNear(ShownValueNumber(Current("RD").text), kDiodeCurrent, "I(RD)");
    ExpectNear(ShownValueNumber(Current("RC").text), kCollectorCurrent, "I(RC)");
    ExpectNear(ShownValueNumber(Current("RB").text), kBaseCurrent, "I(RB)");
    ExpectNear(ShownValueNumber(Current("V1").text), kSupplyCurrent, "I(V1)");
    // R2 carries R1's current and D1 RD's: each of these is shown once, at the part laid out first.
    EXPECT_TRUE(PartLabels("R2", true).empty());
    EXPECT_TRUE(PartLabels("D1", true).empty());
    // The transistor's three pins.
    const std::vector<CShownLabel> pins = PartLabels("Q1", true);
    ASSERT_EQ(pins.size(), 3u);
    std::vector<double> currents;
    for (const CShownLabel& label : pins)
        currents.push_back(ShownValueNumber(label.text));
    ExpectNear(currents[0], kBaseCurrent, "IB(Q1)");
    ExpectNear(currents[1], kCollectorCurrent, "IC(Q1)");
    ExpectNear(currents[2], kBaseCurrent + kCollectorCurrent, "IE(Q1)");
    // Powers: R1 dissipates I²R, the source gives V·I; the diode and the transistor dissipate
    // V·I at their terminals, each with its condition.
    auto power = [&](const std::string& part) {
        const std::vector<CShownLabel> labels = PartLabels(part, false);
        EXPECT_EQ(labels.size(), 1u) << part;
        return labels.empty() ? std::map<std::string, std::string>{} : PowerLabelLines(labels[0].text);
    };
    ExpectNear(ShownValueNumber(power("R1")["pd"]), std::pow(10.0 / 15e3, 2) * 10e3, "PD(R1)");
    ExpectNear(ShownValueNumber(power("V1")["pg"]), 10.0 * kSupplyCurrent, "PG(V1)");
    std::map<std::string, std::string> diode = power("D1");
    ExpectNear(ShownValueNumber(diode["pd"]), kNodeVoltages.at("A") * kDiodeCurrent, "PD(D1)");
    EXPECT_EQ(diode["condition"], "ON");
    std::map<std::string, std::string> transistor = power("Q1");
    ExpectNear(ShownValueNumber(transistor["pd"]),
               kNodeVoltages.at("C") * kCollectorCurrent + kNodeVoltages.at("B") * kBaseCurrent, "PD(Q1)");
    EXPECT_EQ(transistor["condition"], "ON");
    // Current off: the current labels go, the power texts stay.
    frame_->CommandAction(kCmdShowCurrent)->trigger();
    EXPECT_TRUE(PartLabels("R1", true).empty());
    EXPECT_EQ(PartLabels("R1", false).size(), 1u);
    // Leaving the mode takes every value off the page.
    LeaveDynamicDc();
    EXPECT_TRUE(Labels().empty());
    EXPECT_FALSE(frame_->CommandAction(kCmdDynamicDc)->isChecked());
}

// R2 from 5K to 10K: in Dynamic DC the edit computes the operating point again (the divider's
// middle at 10 V / 2); outside the mode an edit takes the values of the last run off the page.
TEST_F(RunValuesTest, AnEditRunsDynamicDcAgainAndOutsideItTakesTheValuesOff)
{
    OpenPage("run_values.cir");
    ShowEverything();
    CCirRecord* r2 = nullptr;
    for (CLinkNode* link = Doc().circuit.objectList.head; link; link = link->next)
        if (CCirRecord* part = ObjectOfNode(link); part && part->GetAttrValue(CirAttrKindFromName("PART")) == "R2")
            r2 = part;
    ASSERT_NE(r2, nullptr);
    ASSERT_EQ(Doc().SaveUndo("Attribute Change"), kStatusOk);
    r2->SetAttrValue(CirAttrKindFromName("RESISTANCE"), "10K");
    Doc().NotifyChanged();
    QApplication::processEvents();
    ExpectNear(ShownValueNumber(Current("R1").text), 10.0 / 20e3, "I(R1) with R2 = 10K");
    const std::vector<CShownLabel> labels = Labels();
    const auto mid = std::find_if(labels.begin(), labels.end(), [](const CShownLabel& l) { return l.node == "MID"; });
    ASSERT_NE(mid, labels.end());
    ExpectNear(ShownValueNumber(mid->text), 5.0, "V(MID) with R2 = 10K");
    // Undo is an edit too: the 5K values come back.
    ASSERT_TRUE(Command(kCmdUndo));
    QApplication::processEvents();
    ExpectNear(ShownValueNumber(Current("R1").text), 10.0 / 15e3, "I(R1) after Undo");
    // Without the mode the edit leaves no values of the circuit before it.
    LeaveDynamicDc();
    ASSERT_TRUE(Command(kCmdDynamicDc));
    ASSERT_FALSE(Labels().empty());
    StopDynamicMode();
    frame_->UpdateCommandStates();
    ASSERT_TRUE(Command(kCmdRedo));
    QApplication::processEvents();
    EXPECT_TRUE(Labels().empty());
}

TEST_F(RunValuesTest, TheValuesPictureMatchesItsGolden)
{
    // The page's numbers in the default three digits.
    defaultDigits_ = true;
    OpenPage("run_values.cir");
    ShowEverything();
    golden::ExpectMatchesGolden(view_->RenderImage({1300, 260}, 1.0, {0, 0}), "schematic_run_values.png",
                                "schematic_run_values", {8, 0, 0.0005});
    LeaveDynamicDc();
}

TEST_F(RunValuesTest, ADraggedLabelIsSavedReopenedResetAndUndone)
{
    OpenPage("run_values.cir");
    ShowEverything();
    const CShownLabel before = Current("R1");
    const std::string fileBefore = FileNow();
    // The label follows the mouse; the drop is one undo step.
    const QPoint grab = before.rect.center();
    Drag(grab, grab + QPoint(40, 56));
    const CShownLabel dropped = Current("R1");
    EXPECT_EQ(dropped.rect.topLeft(), before.rect.topLeft() + QPoint(40, 56));
    EXPECT_EQ(dropped.text, before.text);
    const std::string fileDropped = FileNow();
    EXPECT_NE(fileDropped.find("COff=8,"), std::string::npos);
    ASSERT_TRUE(Command(kCmdUndo));
    EXPECT_EQ(FileNow(), fileBefore);
    EXPECT_EQ(Current("R1").rect, before.rect);
    ASSERT_TRUE(Command(kCmdRedo));
    EXPECT_EQ(FileNow(), fileDropped);
    // Saved and opened again, the next operating point puts the label where it was dropped.
    ASSERT_TRUE(Command(kCmdFileSave));
    LeaveDynamicDc();
    ASSERT_TRUE(Command(kCmdFileClose));
    QApplication::processEvents();
    ASSERT_NE(frame_->OpenCircuitFile(path_), nullptr);
    QApplication::processEvents();
    ShowPage();
    frame_->CommandAction(kCmdDynamicDc)->trigger();
    ASSERT_FALSE(Labels().empty());
    EXPECT_EQ(Current("R1").rect.topLeft(), dropped.rect.topLeft());
    // Reset Node Positions: back where the layout puts it, at once.
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->CommandAction(kCmdResetNodePositions)->isEnabled());
    frame_->CommandAction(kCmdResetNodePositions)->trigger();
    EXPECT_EQ(Current("R1").rect.topLeft(), before.rect.topLeft());
    EXPECT_EQ(FileNow().find("COff="), std::string::npos);
    LeaveDynamicDc();
}

TEST_F(RunValuesTest, ACircuitWithoutAnOperatingPointShowsNoValues)
{
    // A good run first: its values go with the failed run that follows.
    OpenPage("run_values.cir");
    ShowEverything();
    ASSERT_FALSE(Labels().empty());
    LeaveDynamicDc();
    // R2's value made one the run cannot evaluate: the run refuses it.
    for (CLinkNode* link = Doc().circuit.objectList.head; link; link = link->next)
        if (CCirRecord* part = ObjectOfNode(link); part && part->GetAttrValue(CirAttrKindFromName("PART")) == "R2")
            part->SetAttrValue(CirAttrKindFromName("RESISTANCE"), "{NOSUCHSYMBOL}");
    frame_->CommandAction(kCmdDynamicDc)->trigger();
    EXPECT_TRUE(Labels().empty());
    EXPECT_FALSE(frame_->ErrorText().isEmpty());
    LeaveDynamicDc();
    // Two sources holding one net at 5 V and at 3 V.
    ASSERT_TRUE(Command(kCmdFileClose));
    answerer_.texts.clear();
    ASSERT_NE(frame_->OpenCircuitFile(Fixture("no_op_values.cir")), nullptr);
    QApplication::processEvents();
    ShowPage();
    frame_->ClearErrors();
    frame_->CommandAction(kCmdDynamicDc)->trigger();
    const std::string errors = frame_->ErrorText().toStdString() + answerer_.AllTexts();
    EXPECT_FALSE(errors.empty());
    EXPECT_TRUE(Labels().empty());
    // The window still works: the page paints and the mode is left.
    EXPECT_FALSE(view_->RenderImage().isNull());
    LeaveDynamicDc();
    EXPECT_FALSE(frame_->CommandAction(kCmdDynamicDc)->isChecked());
}

} // namespace run_values_test
