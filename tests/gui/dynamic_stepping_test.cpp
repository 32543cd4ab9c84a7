// The Stepping dialog of Dynamic DC, on dynamic_divider.cir: V1 10 V over R1 and R2 (1K), so
// V(OUT) = 10 * R2 / (R1 + R2). The dialog comes from the mode menu's Stepping...; its first row
// steps R1 over 1k, 2k and 3k; Start, Next and Next show 5 V, 10/3 V and 2.5 V at OUT on the
// schematic (read back from the page's labels, seven digits), the caption naming the case; Stop
// ends the walk, and once the dialog is gone the schematic shows the circuit's own values again.
// A range that cannot step is refused at its field with its message and nothing runs; Esc leaves
// the circuit file byte for byte as it was; Close keeps the rows. A golden picture of the dialog.
// In Dynamic AC, on dynamic_ac.cir, R1 of the RC low-pass stepped at the mode's 1 kHz. The walk's
// plan refuses simultaneous rows of unequal counts and more cases than a run takes.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "gui/command_table.h"
#include "gui/dynamic_limits_dialog.h"
#include "gui/dynamic_modes.h"
#include "gui/main_frame_window.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "gui/shown_values.h"
#include "gui/stepping_dialog.h"
#include "netlist/analysis_limit_kinds.h"
#include "plots/dynamic_mode.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "plots/plot_default_records.h"
#include "support/attr_kinds.h"
#include "support/cir_object.h"
#include "support/status_codes.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace dynamic_stepping_test {

constexpr int kCmdStepping = 18100;

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A field's text replaced as the user types it, then left with Tab.
void TypeInto(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    if (!edit->window()->isActiveWindow()) {
        edit->window()->activateWindow();
        QApplication::processEvents();
    }
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

void Click(CSteppingDlg& dialog, int id)
{
    QWidget* control = dialog.Control(id);
    ASSERT_NE(control, nullptr) << id;
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
}

// The first row: R1 stepped by the method over the texts, Step It Yes.
void TypeR1(CSteppingDlg& dialog, int method, const QString& from, const QString& to = {}, const QString& step = {})
{
    Click(dialog, kStepDlgComponent);
    Click(dialog, method);
    TypeInto(dialog.StepWhat()->lineEdit(), "R1");
    TypeInto(dialog.Field(kStepDlgFrom), from);
    if (method != kStepDlgList) {
        TypeInto(dialog.Field(kStepDlgTo), to);
        TypeInto(dialog.Field(kStepDlgValue), step);
    }
    Click(dialog, kStepDlgYes);
}

class DynamicSteppingTest : public CFrameFixture {
public:
    DynamicSteppingTest() : CFrameFixture("ondrix_dynstep_") {}
    void TearDown() override
    {
        StopDynamicMode();
        PreferenceRecords().nodeVoltage = savedFormat_;
        CFrameFixture::TearDown();
    }

    // The divider in its window, Dynamic DC on (its limits dialog answered with OK).
    void OpenInDynamicDc()
    {
        path_ = Fixture("dynamic_divider.cir");
        frame_ = &Open({path_});
        savedFormat_ = PreferenceRecords().nodeVoltage;
        PreferenceRecords().nodeVoltage.Set("7E");
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        ASSERT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        view_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
        ASSERT_NE(view_, nullptr);
        view_->resize(900, 400);
        QApplication::processEvents();
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->CommandAction(kCmdDynamicDc)->isEnabled());
        CModalAnswer<CDynamicLimitDlg> limits([](CDynamicLimitDlg& dialog) { dialog.Button(1)->click(); });
        frame_->CommandAction(kCmdDynamicDc)->trigger();
        ASSERT_TRUE(limits.Answered());
    }
    CCTDoc& Doc() { return window_->CircuitDocument(); }
    CG2DDoc& Mode() { return *Doc().AnalysisDoc(kDynamicDc); }
    // V(OUT) as the page's label prints it (NaN when the page shows none).
    double Out()
    {
        for (const CShownLabel& label : ShownLabels(Doc(), view_->Section(), view_->PageIndex()))
            if (!label.part && label.node == "OUT")
                return std::strtod(label.text.c_str(), nullptr);
        return std::nan("");
    }
    void SetR1(const char* value)
    {
        for (CLinkNode* link = Doc().circuit.objectList.head; link; link = link->next)
            if (CCirRecord* part = ObjectOfNode(link); part && part->GetAttrValue(CirAttrKindFromName("PART")) == "R1") {
                ASSERT_EQ(Doc().SaveUndo("Attribute Change"), kStatusOk);
                part->SetAttrValue(CirAttrKindFromName("RESISTANCE"), value);
                Doc().NotifyChanged();
                QApplication::processEvents();
                return;
            }
        FAIL() << "no R1";
    }
    // The mode menu's Stepping..., the dialog answered by the function.
    bool Stepping(std::function<void(CSteppingDlg&)> answer)
    {
        frame_->UpdateCommandStates();
        EXPECT_TRUE(frame_->CommandAction(kCmdStepping)->isEnabled());
        CModalAnswer<CSteppingDlg> modal(std::move(answer));
        frame_->CommandAction(kCmdStepping)->trigger();
        return modal.Answered();
    }

    CNumFormat savedFormat_;
    std::string path_;
    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
    CCirView* view_ = nullptr;
};

TEST_F(DynamicSteppingTest, StartAndNextShowEachValueOfR1OnTheSchematicAndStopEndsTheWalk)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenInDynamicDc();
    EXPECT_NEAR(Out(), 5.0, 1e-6);
    // The file as the mode left it (it shows voltages now).
    ASSERT_EQ(window_->Save(), kStatusOk);
    const std::string saved = ReadBytes(path_);
    std::vector<double> shown;
    std::vector<std::string> captions;
    ASSERT_TRUE(Stepping([&](CSteppingDlg& dialog) {
        EXPECT_TRUE(dialog.Dynamic());
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Stepping");
        // The dynamic template: Start, Stop and Close, Temperature among the types, no OK.
        ASSERT_NE(dialog.Radio(kStepDlgTemperature), nullptr);
        EXPECT_EQ(dialog.Radio(kStepDlgTemperature)->text().toStdString(), "Temperature");
        EXPECT_EQ(dialog.Control(1), nullptr);
        auto* start = qobject_cast<QPushButton*>(dialog.Control(kStepDlgStart));
        auto* stop = qobject_cast<QPushButton*>(dialog.Control(kStepDlgStop));
        ASSERT_NE(start, nullptr);
        ASSERT_NE(stop, nullptr);
        EXPECT_EQ(qobject_cast<QPushButton*>(dialog.Control(kStepDlgClose))->text().toStdString(), "&Close");
        // Nothing stepped yet: Start waits for a row.
        EXPECT_FALSE(start->isEnabled());
        EXPECT_FALSE(stop->isEnabled());
        TypeR1(dialog, kStepDlgList, "1k,2k,3k");
        EXPECT_TRUE(start->isEnabled());
        Click(dialog, kStepDlgStart);
        EXPECT_EQ(start->text().toStdString(), "Next");
        EXPECT_TRUE(stop->isEnabled());
        EXPECT_FALSE(dialog.Tabs()->isEnabled());
        EXPECT_FALSE(dialog.Page()->isEnabled());
        EXPECT_TRUE(dialog.Walking());
        EXPECT_EQ(dialog.CaseCount(), 3);
        for (int step = 0; step < 3; ++step) {
            shown.push_back(Out());
            captions.push_back(dialog.windowTitle().toStdString());
            if (step < 2)
                Click(dialog, kStepDlgStart);
        }
        // The circuit keeps its own R1 and rows meanwhile.
        EXPECT_TRUE(Mode().stepEntries[0].name.empty());
        Click(dialog, kStepDlgStop);
        EXPECT_FALSE(dialog.Walking());
        EXPECT_EQ(start->text().toStdString(), "Start");
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Stepping");
        EXPECT_FALSE(stop->isEnabled());
        EXPECT_TRUE(dialog.Tabs()->isEnabled());
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NEAR(shown[0], 10.0 * 1e3 / (1e3 + 1e3), 1e-6);
    EXPECT_NEAR(shown[1], 10.0 * 1e3 / (2e3 + 1e3), 1e-6);
    EXPECT_NEAR(shown[2], 10.0 * 1e3 / (3e3 + 1e3), 1e-6);
    EXPECT_EQ(captions, (std::vector<std::string>{"R1=1000", "R1=2000", "R1=3000"}));
    // The circuit's own values again; Esc stored nothing: the file is as it was.
    EXPECT_NEAR(Out(), 5.0, 1e-6);
    EXPECT_TRUE(Mode().stepEntries[0].name.empty());
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
    EXPECT_FALSE(window_->IsChanged());
    ASSERT_EQ(window_->Save(), kStatusOk);
    EXPECT_EQ(ReadBytes(path_), saved);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The last Next ends the walk; a range walks From to To by Step Value; Close stores the rows as
// OK does (one undo step).
TEST_F(DynamicSteppingTest, ARangeWalksToItsEndAndCloseKeepsTheRows)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenInDynamicDc();
    std::vector<double> shown;
    ASSERT_TRUE(Stepping([&](CSteppingDlg& dialog) {
        TypeR1(dialog, kStepDlgLinear, "1k", "3k", "1k");
        Click(dialog, kStepDlgStart);
        shown.push_back(Out());
        Click(dialog, kStepDlgStart);
        shown.push_back(Out());
        Click(dialog, kStepDlgStart);
        shown.push_back(Out());
        EXPECT_TRUE(dialog.Walking());
        // Past the last case the walk is over.
        Click(dialog, kStepDlgStart);
        EXPECT_FALSE(dialog.Walking());
        EXPECT_EQ(qobject_cast<QPushButton*>(dialog.Control(kStepDlgStart))->text().toStdString(), "Start");
        Click(dialog, kStepDlgClose);
    }));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NEAR(shown[0], 5.0, 1e-6);
    EXPECT_NEAR(shown[1], 10.0 / 3.0, 1e-6);
    EXPECT_NEAR(shown[2], 2.5, 1e-6);
    EXPECT_EQ(Mode().stepEntries[0].name, "R1");
    EXPECT_EQ(Mode().stepEntries[0].from, "1k");
    EXPECT_EQ(Mode().stepEntries[0].to, "3k");
    EXPECT_NE(Doc().UndoRecord(), nullptr);
    // The mode's own runs are of the circuit as it is (R1 1K), the rows kept for the dialog.
    EXPECT_NEAR(Out(), 5.0, 1e-6);
    SetR1("2K");
    EXPECT_NEAR(Out(), 10.0 / 3.0, 1e-6);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A temperature row: the Step What list offers "Temperature" alone, the parameter is not chosen,
// and each case runs at its temperature (the banner tells it); the mode keeps its own temperature.
TEST_F(DynamicSteppingTest, ATemperatureRowRunsEachCaseAtItsTemperature)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenInDynamicDc();
    std::vector<std::string> banners;
    const auto temperatureLine = [this] {
        for (CLinkNode* link = Doc().circuit.gridTextList.head; link; link = link->next)
            if (const CCirText* text = GridTextOfNode(link); text && (text->flags & kTextDynamicBanner)) {
                const size_t at = text->text.find("Temperature=");
                return at == std::string::npos ? std::string() : text->text.substr(at, text->text.find("\r\n", at) - at);
            }
        return std::string();
    };
    ASSERT_TRUE(Stepping([&](CSteppingDlg& dialog) {
        Click(dialog, kStepDlgTemperature);
        ASSERT_EQ(dialog.StepWhat()->count(), 1);
        EXPECT_EQ(dialog.StepWhat()->itemText(0).toStdString(), "Temperature");
        EXPECT_FALSE(dialog.Parameter()->isEnabled());
        Click(dialog, kStepDlgList);
        TypeInto(dialog.StepWhat()->lineEdit(), "Temperature");
        TypeInto(dialog.Field(kStepDlgFrom), "50,100");
        Click(dialog, kStepDlgYes);
        Click(dialog, kStepDlgStart);
        banners.push_back(temperatureLine());
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Temperature=50");
        Click(dialog, kStepDlgStart);
        banners.push_back(temperatureLine());
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Temperature=100");
        // The resistors have no temperature coefficients: the divider stays at 5 V.
        EXPECT_NEAR(Out(), 5.0, 1e-6);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }));
    EXPECT_EQ(banners, (std::vector<std::string>{"Temperature=50", "Temperature=100"}));
    EXPECT_EQ(Mode().dynamic.temperature, "27");
    EXPECT_EQ(temperatureLine(), "Temperature=27");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Rows that cannot step: Start refuses them at their field with their message and runs nothing.
TEST_F(DynamicSteppingTest, ARangeThatCannotStepIsRefusedAtItsField)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenInDynamicDc();
    struct CCase {
        int method;
        const char* from;
        const char* to;
        const char* step;
        int field;
        std::string message;
    };
    const CCase cases[] = {
        {kStepDlgLinear, "1k", "3k", "0", kStepDlgValue, "Illegal Step value."},
        {kStepDlgLinear, "1k", "", "1k", kStepDlgTo, "Illegal To value."},
        {kStepDlgLog, "0", "3k", "2", kStepDlgFrom, "In log stepping, from or to can not be 0.0."},
        {kStepDlgList, "1k,2q/", "", "", kStepDlgFrom, "Illegal From value."},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.message);
        std::string message;
        bool walking = true;
        QWidget* focused = nullptr;
        QWidget* expected = nullptr;
        ASSERT_TRUE(Stepping([&](CSteppingDlg& dialog) {
            TypeR1(dialog, c.method, c.from, c.to, c.step);
            Click(dialog, kStepDlgStart);
            message = dialog.Message()->text().toStdString();
            walking = dialog.Walking();
            focused = dialog.focusWidget();
            expected = dialog.Field(c.field);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        }));
        EXPECT_EQ(message, c.message);
        EXPECT_FALSE(walking);
        EXPECT_EQ(focused, expected);
        EXPECT_NEAR(Out(), 5.0, 1e-6);
    }
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The dialog of the dynamic modes 560 wide, R1 stepped over 1k, 2k and 3k in its first row.
TEST_F(DynamicSteppingTest, GoldenPictureOfTheDynamicDialog)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenInDynamicDc();
    QImage picture;
    ASSERT_TRUE(Stepping([&](CSteppingDlg& dialog) {
        TypeR1(dialog, kStepDlgList, "1k,2k,3k");
        dialog.resize(560, dialog.height());
        QApplication::processEvents();
        picture = dialog.grab().toImage();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }));
    golden::ExpectMatchesGolden(picture, "stepping_dialog_dynamic.png", "stepping_dialog_dynamic", {24, 1, 0.002});
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Smart Entry in a dynamic mode: choosing R1 (1k) estimates its range around the circuit's value,
// "Default" again after the range was typed over.
TEST_F(DynamicSteppingTest, TheEstimatesWorkInADynamicMode)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenInDynamicDc();
    std::vector<std::string> chosen, defaults;
    const auto fields = [](CSteppingDlg& dialog) {
        return std::vector<std::string>{dialog.Field(kStepDlgFrom)->text().toStdString(),
                                        dialog.Field(kStepDlgTo)->text().toStdString(),
                                        dialog.Field(kStepDlgValue)->text().toStdString()};
    };
    ASSERT_TRUE(Stepping([&](CSteppingDlg& dialog) {
        TypeInto(dialog.StepWhat()->lineEdit(), "R1");
        chosen = fields(dialog);
        TypeInto(dialog.Field(kStepDlgFrom), "7k");
        Click(dialog, kStepDlgDefault);
        defaults = fields(dialog);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }));
    EXPECT_EQ(chosen, (std::vector<std::string>{"500", "2K", "300"}));
    EXPECT_EQ(defaults, chosen);
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace dynamic_stepping_test

namespace dynamic_stepping_test {

// The walk's plan refuses what no walk can take: simultaneous rows of unequal counts, more cases
// than a run takes; nested rows make every combination with the last row fastest.
TEST_F(DynamicSteppingTest, TheWalkPlanRefusesUnequalSimultaneousRowsAndTooManyCases)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenInDynamicDc();
    const auto row = [](const char* name, const char* list) {
        CStepParam entry;
        entry.name = name;
        entry.parameter = "Value";
        entry.from = list;
        entry.flags = kStepComponent | kStepList | kStepInUse;
        return entry;
    };
    CSteppingRows rows;
    rows.rows[0] = row("R1", "1k,2k");
    rows.rows[1] = row("R2", "1k,2k,3k");
    CSteppingWalk walk;
    EXPECT_EQ(PlanSteppingWalk(Doc(), rows, walk).row, -1);
    EXPECT_EQ(walk.caseCount, 6);
    const CSteppingCase last = SteppingCaseOf(rows, walk, 5);
    EXPECT_EQ(last.label, "R1=2000 R2=3000");
    EXPECT_EQ(last.rows[0].from, "2000");
    EXPECT_TRUE(last.rows[1].InUse());
    EXPECT_EQ(SteppingCaseOf(rows, walk, 1).label, "R1=1000 R2=2000");
    rows.simultaneous = 1;
    CSteppingFault fault = PlanSteppingWalk(Doc(), rows, walk);
    EXPECT_EQ(fault.row, 1);
    EXPECT_EQ(fault.message, "When using simultaneous stepping all cases must have the same number of steps.");
    EXPECT_EQ(walk.caseCount, 0);
    rows.simultaneous = 0;
    rows.rows[0].flags = kStepComponent | kStepLinear | kStepInUse;
    rows.rows[0].from = "1";
    rows.rows[0].to = "20000";
    rows.rows[0].step = "1";
    fault = PlanSteppingWalk(Doc(), rows, walk);
    EXPECT_EQ(fault.row, 0);
    EXPECT_EQ(fault.message, "More than 30000 cases in stepping settings.");
    EXPECT_EQ(walk.caseCount, 0);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Dynamic AC: the dialog from its menu walks R1 of the RC low-pass at the mode's 1 kHz; each case
// shows |V(OUT)| = 1/sqrt(1 + (2 pi f R1 C1)^2) and the caption names the frequency.
TEST_F(DynamicSteppingTest, DynamicAcWalksR1OfTheLowPassAtItsFrequency)
{
    CBoxAnswerer boxes(kIdOk, true);
    path_ = Fixture("dynamic_ac.cir");
    frame_ = &Open({path_});
    savedFormat_ = PreferenceRecords().nodeVoltage;
    PreferenceRecords().nodeVoltage.Set("7E");
    window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
    ASSERT_NE(window_, nullptr);
    frame_->MdiArea().setActiveSubWindow(window_);
    view_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
    ASSERT_NE(view_, nullptr);
    view_->resize(1300, 420);
    QApplication::processEvents();
    frame_->UpdateCommandStates();
    {
        CModalAnswer<CDynamicLimitDlg> limits([](CDynamicLimitDlg& dialog) { dialog.Button(1)->click(); });
        frame_->CommandAction(kCmdDynamicAc)->trigger();
        ASSERT_TRUE(limits.Answered());
    }
    const auto magnitude = [this] {
        for (const CShownLabel& label : ShownLabels(Doc(), view_->Section(), view_->PageIndex()))
            if (!label.part && label.node == "OUT")
                return std::strtod(label.text.c_str(), nullptr);
        return std::nan("");
    };
    const auto expected = [](double r) {
        const double x = 2.0 * 3.14159265358979323846 * 1e3 * r * 1e-6;
        return 1.0 / std::sqrt(1.0 + x * x);
    };
    std::vector<double> shown;
    std::vector<std::string> captions;
    ASSERT_TRUE(Stepping([&](CSteppingDlg& dialog) {
        TypeR1(dialog, kStepDlgList, "1k,2k");
        Click(dialog, kStepDlgStart);
        shown.push_back(magnitude());
        captions.push_back(dialog.windowTitle().toStdString());
        Click(dialog, kStepDlgStart);
        shown.push_back(magnitude());
        captions.push_back(dialog.windowTitle().toStdString());
        Click(dialog, kStepDlgStop);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NEAR(shown[0], expected(1e3), 1e-6);
    EXPECT_NEAR(shown[1], expected(2e3), 1e-6);
    EXPECT_EQ(captions, (std::vector<std::string>{"R1=1000 Frequency=1000", "R1=2000 Frequency=1000"}));
    EXPECT_NEAR(magnitude(), expected(1e3), 1e-6);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace dynamic_stepping_test
