// The Stepping dialog driven by events on the RC schematic (R1 1K, C1 1u, a 1 V step): R1 stepped
// 1k to 3k by 1k from the Analysis Limits window's Stepping... gives three branches whose time
// constants are R C; the saved file holds the Stepping section and opens with the same rows; one
// undo step gives the file back. Rows OK cannot store are refused at their field with their
// message, and Cancel (or OK with nothing edited) leaves the file as it was.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"

#include "app/option_items.h"
#include "circuit/stepping_edit.h"
#include "gui/help_window.h"
#include "gui/main_frame_window.h"
#include "gui/stepping_dialog.h"
#include "plots/text_macros.h"
#include "text/txt_doc.h"
#include "run/value_eval.h"
#include "support/owned_string.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextBrowser>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace stepping_dialog_test {

// Types the text over what the field holds and leaves it with Tab.
void TypeInto(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    // Focus moves (and the field's text is taken as it is left) in the active window only.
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

std::string Text(QLineEdit* edit)
{
    return edit ? edit->text().toStdString() : std::string();
}

// One row typed in: its Step What, parameter (empty: as offered), method radio, From, To and Step
// Value, and Step It Yes.
struct CTypedRow {
    QString what;
    int method = kStepDlgLinear;
    QString from, to, step;
    int type = kStepDlgComponent;
    QString parameter = {};
};

void TypeRow(CSteppingDlg& dialog, const CTypedRow& row)
{
    Click(dialog, row.type);
    Click(dialog, row.method);
    TypeInto(dialog.StepWhat()->lineEdit(), row.what);
    if (!row.parameter.isEmpty())
        TypeInto(dialog.Parameter()->lineEdit(), row.parameter);
    TypeInto(dialog.Field(kStepDlgFrom), row.from);
    if (row.method != kStepDlgList) {
        TypeInto(dialog.Field(kStepDlgTo), row.to);
        TypeInto(dialog.Field(kStepDlgValue), row.step);
    }
    Click(dialog, kStepDlgYes);
}

class SteppingDialogTest : public component_params_test::SavedRcTransientTest {
protected:
    // The Stepping dialog opened through the menu command, answered by the function.
    bool Stepping(std::function<void(CSteppingDlg&)> answer)
    {
        CModalAnswer<CSteppingDlg> answerer(std::move(answer));
        EXPECT_TRUE(frame_->IsCommandEnabled(kSteppingTemplate));
        frame_->CommandAction(kSteppingTemplate)->trigger();
        QApplication::processEvents();
        return answerer.Answered();
    }
};

// V(OUT) = 1 - exp(-t / RC) on each branch: the time constant each point gives, their median.
double TimeConstant(CG2DDoc& doc, const CPlot& plot, int branch)
{
    CDocumentValues values(doc, nullptr);
    std::vector<double> taus;
    const auto at = static_cast<size_t>(branch);
    for (int i = plot.branchFirst[at]; i <= plot.branchLast[at]; ++i) {
        const double t = values.Value(plot.column[kPlotX], i);
        const double v = values.Value(plot.column[kPlotY], i);
        if (v > 0.2 && v < 0.9)
            taus.push_back(-t / std::log(1.0 - v));
    }
    if (taus.empty())
        return 0.0;
    std::sort(taus.begin(), taus.end());
    return taus[taus.size() / 2];
}

// Stepping... of the limits window: R1 from the Step What list, 1k to 3k by 1k, OK. The limits
// window closed for the dialog; the run gives three branches R1=1k, 2k, 3k with time constants 1,
// 2 and 3 ms (1e-3 relative). The saved file holds the Stepping section, and opened again it gives
// the dialog the same row; one Undo and a save give the file back byte for byte.
TEST_F(SteppingDialogTest, R1SteppedInTheDialogGivesThreeBranchesAndTheFileKeepsTheRow)
{
    CBoxAnswerer boxes(kIdOk, true);
    CAnalysisLimitsDlg* limits = OpenTransient();
    ASSERT_NE(limits, nullptr);
    QPushButton* button = limits->Button(kLimitsStepping);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(button->font().bold());
    std::vector<std::string> names, parameters;
    std::string label;
    CModalAnswer<CSteppingDlg> answerer([&](CSteppingDlg& dialog) {
        EXPECT_EQ(dialog.Tabs()->count(), 50);
        EXPECT_EQ(dialog.Tabs()->tabText(0).toStdString(), "1:");
        EXPECT_TRUE(dialog.Radio(kStepDlgComponent)->isChecked());
        EXPECT_TRUE(dialog.Radio(kStepDlgNested)->isChecked());
        EXPECT_FALSE(dialog.Radio(kStepDlgSymbolic)->isEnabled());   // the circuit has no symbols
        names = limits_fixture::ListItems(dialog.StepWhat());
        const int r1 = dialog.StepWhat()->findText("R1");
        ASSERT_GE(r1, 0);
        dialog.StepWhat()->setCurrentIndex(r1);
        Q_EMIT dialog.StepWhat()->activated(r1);
        parameters = limits_fixture::ListItems(dialog.Parameter());
        TypeInto(dialog.Field(kStepDlgFrom), "1k");
        TypeInto(dialog.Field(kStepDlgTo), "3k");
        TypeInto(dialog.Field(kStepDlgValue), "1k");
        Click(dialog, kStepDlgYes);
        label = dialog.Tabs()->tabText(0).toStdString();
        EXPECT_FALSE(dialog.Tabs()->tabIcon(0).isNull());
        Click(dialog, 1);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(answerer.Answered());
    EXPECT_EQ(names, (std::vector<std::string>{"C1", "R1", "V1"}));
    EXPECT_EQ(parameters, (std::vector<std::string>{"value", "value.tc1", "value.tc2"}));
    EXPECT_EQ(label, "1:R1");
    EXPECT_EQ(frame_->LimitsWindow(), nullptr);
    const CStepParam& row = Transient().stepEntries[0];
    EXPECT_EQ(row.name, "R1");
    EXPECT_EQ(row.parameter, "value");
    EXPECT_EQ(row.from, "1k");
    EXPECT_EQ(row.to, "3k");
    EXPECT_EQ(row.step, "1k");
    EXPECT_EQ(row.flags, kStepInUse | kStepLinear | kStepComponent);
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_STREQ(Doc().UndoRecord()->Name(), kSteppingUndoName);
    EXPECT_TRUE(window_->IsChanged());

    frame_->CommandAction(kCmdLimits)->trigger();
    QApplication::processEvents();
    ASSERT_NE(frame_->LimitsWindow(), nullptr);
    EXPECT_TRUE(frame_->LimitsWindow()->Button(kLimitsStepping)->font().bold());
    ClickRun(*frame_->LimitsWindow());
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    CG2DDoc& run = frame_->AnalysisWindow()->View().Document();
    ASSERT_FALSE(run.PlotArray()->empty());
    ASSERT_EQ(run.waveforms.branchCount, 3);
    const CPlot& plot = run.PlotArray()->front();
    for (int b = 0; b < 3; ++b) {
        const double rc = (b + 1) * 1e3 * 1e-6;
        EXPECT_NEAR(TimeConstant(run, plot, b), rc, rc * 1e-3) << "branch " << b;
        const std::string caption = FormatPlotText(run, nullptr, false, false, b);
        EXPECT_NE(caption.find("R1=" + std::to_string(b + 1) + "k"), std::string::npos) << caption;
    }

    const std::string saved = SavedNow();
    EXPECT_NE(saved, before_);
    EXPECT_NE(saved.find("[Stepping]\r\nAnalysis=Transient\r\nIndex=1\r\nStatus=On\r\nMethod=Linear\r\n"
                         "Parameter Type=Component\r\nName=R1\r\nParam=value\r\nFrom=1k\r\nTo=3k\r\nValue=1k\r\n"),
              std::string::npos)
        << saved;
    // The file opened again (a copy: the program has this one open) holds the row, and the dialog
    // shows it.
    const std::string copy = (dir_ / "reopened.cir").string();
    std::ofstream(copy, std::ios::binary) << saved;
    int status = kStatusOk;
    std::unique_ptr<CCTDoc> reopened(Workspace().OpenCircuit(copy, &status));
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened->AnalysisDoc(kAnalysisTransient), nullptr);
    {
        CSteppingDlg dialog(*reopened, *reopened->AnalysisDoc(kAnalysisTransient), nullptr);
        EXPECT_EQ(dialog.Tabs()->tabText(0).toStdString(), "1:R1");
        EXPECT_EQ(dialog.StepWhat()->currentText().toStdString(), "R1");
        EXPECT_EQ(dialog.Parameter()->currentText().toStdString(), "value");
        EXPECT_EQ(Text(dialog.Field(kStepDlgFrom)), "1k");
        EXPECT_EQ(Text(dialog.Field(kStepDlgTo)), "3k");
        EXPECT_EQ(Text(dialog.Field(kStepDlgValue)), "1k");
        EXPECT_TRUE(dialog.Radio(kStepDlgYes)->isChecked());
        EXPECT_TRUE(dialog.Radio(kStepDlgLinear)->isChecked());
        EXPECT_TRUE(dialog.Radio(kStepDlgComponent)->isChecked());
        // Shown and stored back unedited, the row says what the file says.
        const CStepParam& shown = dialog.Rows().rows[0];
        EXPECT_EQ(shown.parameter, "value");
        EXPECT_EQ(shown.flags, kStepInUse | kStepLinear | kStepComponent);
    }
    reopened.reset();

    frame_->MdiArea().setActiveSubWindow(window_);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(Transient().stepEntries[0].name, "");
    EXPECT_FALSE(Transient().stepEntries[0].InUse());
    EXPECT_EQ(SavedNow(), before_);
    // Redo gives the row back, and Undo takes it again.
    ASSERT_TRUE(frame_->OnCommand(kCmdRedo));
    EXPECT_EQ(Transient().stepEntries[0].name, "R1");
    EXPECT_NE(SavedNow().find("Name=R1\r\nParam=value"), std::string::npos);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(SavedNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Rows OK cannot store: each is refused at its field with its message; the dialog stays open with
// the row shown, the document keeps its rows. Cancel then changes nothing: no undo step, the file
// saved byte for byte.
TEST_F(SteppingDialogTest, RowsThatCannotStepAreRefusedAtTheirFieldAndCancelChangesNothing)
{
    CBoxAnswerer boxes(kIdOk, true);
    ASSERT_NE(OpenTransient(), nullptr);
    struct CCase {
        CTypedRow row;
        int field;
        std::string message;
    };
    const CCase cases[] = {
        {{"R1", kStepDlgLinear, "1k", "3k", "0"}, kStepDlgValue, "Illegal Step value."},
        {{"R1", kStepDlgLog, "-1k", "3k", "2"}, kStepDlgFrom, "In log stepping, from and to must have the same sign."},
        {{"R1", kStepDlgLog, "0", "3k", "2"}, kStepDlgFrom, "In log stepping, from or to can not be 0.0."},
        {{"R9", kStepDlgLinear, "1k", "3k", "1k"}, kStepDlgWhat, "Can't find a component named 'R9'."},
        {{"R1", kStepDlgList, "", "", ""}, kStepDlgFrom, "Missing list values."},
        {{"R1", kStepDlgList, "1k,2q/", "", ""}, kStepDlgFrom, "Illegal From value."},
        {{"R1", kStepDlgLinear, "1k", "", "1k"}, kStepDlgTo, "Illegal To value."},
        {{"NPN QX", kStepDlgLinear, "10", "100", "10", kStepDlgModel, "BF"}, kStepDlgWhat,
         "Can't find a model named 'NPN QX'."},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.message);
        bool stayed = false;
        std::string message;
        QWidget* focused = nullptr;
        QWidget* expected = nullptr;
        ASSERT_TRUE(Stepping([&](CSteppingDlg& dialog) {
            Click(dialog, kStepDlgAllOff);
            TypeRow(dialog, c.row);
            Click(dialog, 1);
            stayed = dialog.isVisible() && dialog.result() != QDialog::Accepted;
            message = dialog.Message()->text().toStdString();
            focused = dialog.focusWidget();
            expected = c.field == kStepDlgWhat ? static_cast<QWidget*>(dialog.StepWhat())
                                               : static_cast<QWidget*>(dialog.Field(c.field));
            if (focused == dialog.StepWhat()->lineEdit())
                focused = dialog.StepWhat();
            EXPECT_EQ(dialog.RowShown(), 0);
            Click(dialog, 2);
        }));
        EXPECT_TRUE(stayed);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(focused, expected);
        EXPECT_TRUE(Transient().stepEntries[0].name.empty());
        EXPECT_EQ(Doc().UndoRecord(), nullptr);
    }
    EXPECT_FALSE(window_->IsChanged());
    // OK with nothing edited stores nothing either.
    ASSERT_TRUE(Stepping([&](CSteppingDlg& dialog) { Click(dialog, 1); }));
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
    EXPECT_FALSE(window_->IsChanged());
    EXPECT_EQ(SavedNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The tab labels: the row number and Step What, with a parameter other than the main value.
TEST(SteppingTabTextTest, TheRowNumberAndTheNameWithAParameterOtherThanTheValue)
{
    struct CCase {
        const char* name;
        const char* parameter;
        int row;
        const char* label;
    };
    const CCase cases[] = {
        {"R1", "Value", 0, "1:R1"},       {"R1", "value", 0, "1:R1"},          {"R1", "value.l", 0, "1:R1.value.l"},
        {"", "", 0, "1:"},                {"V1", "DC.Value", 4, "5:V1"},       {"NPN QN", "BF", 49, "50:NPN QN.BF"},
        {"M1", "value.w", 1, "2:M1.value.w"},
    };
    for (const CCase& c : cases) {
        CStepParam entry;
        entry.name = c.name;
        entry.parameter = c.parameter;
        EXPECT_EQ(SteppingTabText(c.row, entry), c.label) << c.name << " " << c.parameter;
    }
}

// The method's texts come back when it is chosen again; "All On" switches on the rows that have a
// name; "Default" estimates the range around R1's 1K; and Cancel leaves the document's rows (with
// the remembered texts) as they were.
TEST_F(SteppingDialogTest, MethodTextsComeBackAllOnTakesNamedRowsDefaultEstimatesAndCancelKeepsTheRows)
{
    CBoxAnswerer boxes(kIdOk, true);
    ASSERT_NE(OpenTransient(), nullptr);
    const CSteppingRows opened = ReadSteppingRows(Transient());
    std::vector<std::string> linear, log, again;
    std::vector<bool> enabled;
    std::string from, to, step;
    ASSERT_TRUE(Stepping([&](CSteppingDlg& dialog) {
        auto fields = [&] {
            return std::vector<std::string>{Text(dialog.Field(kStepDlgFrom)), Text(dialog.Field(kStepDlgTo)),
                                            Text(dialog.Field(kStepDlgValue))};
        };
        TypeRow(dialog, {"R1", kStepDlgLinear, "1", "2", "1"});
        Click(dialog, kStepDlgLog);
        TypeInto(dialog.Field(kStepDlgFrom), "10");
        TypeInto(dialog.Field(kStepDlgTo), "1000");
        TypeInto(dialog.Field(kStepDlgValue), "10");
        Click(dialog, kStepDlgLinear);
        linear = fields();
        Click(dialog, kStepDlgLog);
        log = fields();
        EXPECT_TRUE(dialog.Field(kStepDlgTo)->isEnabled());
        Click(dialog, kStepDlgList);
        EXPECT_FALSE(dialog.Field(kStepDlgTo)->isEnabled());
        EXPECT_EQ(dialog.Control(kStepDlgFromLabel)->property("text").toString().toStdString(), "&List");
        Click(dialog, kStepDlgLinear);
        again = fields();
        EXPECT_EQ(dialog.Control(kStepDlgFromLabel)->property("text").toString().toStdString(), "&From");

        // Row 2 stays empty, row 3 names C1; both off, then All On.
        Click(dialog, kStepDlgNo);
        dialog.Tabs()->setCurrentIndex(2);
        TypeInto(dialog.StepWhat()->lineEdit(), "C1");
        Click(dialog, kStepDlgNo);
        EXPECT_EQ(dialog.Tabs()->tabText(2).toStdString(), "3:C1");
        Click(dialog, kStepDlgAllOn);
        for (int row = 0; row < 4; ++row)
            enabled.push_back(dialog.Rows().rows[static_cast<size_t>(row)].InUse());

        // Default on R1: its range estimated around 1K.
        dialog.Tabs()->setCurrentIndex(0);
        Click(dialog, kStepDlgDefault);
        from = Text(dialog.Field(kStepDlgFrom));
        to = Text(dialog.Field(kStepDlgTo));
        step = Text(dialog.Field(kStepDlgValue));
        Click(dialog, 2);
    }));
    EXPECT_EQ(linear, (std::vector<std::string>{"1", "2", "1"}));
    EXPECT_EQ(log, (std::vector<std::string>{"10", "1000", "10"}));
    EXPECT_EQ(again, (std::vector<std::string>{"1", "2", "1"}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true, false}));
    char* error = nullptr;
    EXPECT_DOUBLE_EQ(EvalValueReport(from.c_str(), &error, nullptr, -1, 1, false), 500.0) << from;
    EXPECT_DOUBLE_EQ(EvalValueReport(to.c_str(), &error, nullptr, -1, 1, false), 2000.0) << to;
    EXPECT_DOUBLE_EQ(EvalValueReport(step.c_str(), &error, nullptr, -1, 1, false), 300.0) << step;
    EXPECT_EQ(error, nullptr);
    const CSteppingRows now = ReadSteppingRows(Transient());
    for (size_t i = 0; i < now.rows.size(); ++i) {
        EXPECT_EQ(now.rows[i].name, opened.rows[i].name) << i;
        EXPECT_EQ(now.rows[i].flags, opened.rows[i].flags) << i;
        EXPECT_EQ(now.rows[i].methodTexts, opened.rows[i].methodTexts) << i;
    }
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
    EXPECT_EQ(SavedNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The dialog 560 wide (its height is fixed) with R1 stepped 1k to 3k by 1k in its first row.
TEST_F(SteppingDialogTest, GoldenPictureOfTheDialog)
{
    CBoxAnswerer boxes(kIdOk, true);
    ASSERT_NE(OpenTransient(), nullptr);
    QImage picture;
    ASSERT_TRUE(Stepping([&](CSteppingDlg& dialog) {
        TypeRow(dialog, {"R1", kStepDlgLinear, "1k", "3k", "1k"});
        EXPECT_EQ(dialog.Tabs()->tabText(0).toStdString(), "1:R1");
        EXPECT_EQ(dialog.Parameter()->currentText().toStdString(), "value");
        EXPECT_EQ(dialog.maximumHeight(), dialog.minimumHeight());   // the height does not grow
        dialog.resize(560, dialog.height());
        QApplication::processEvents();
        picture = dialog.grab().toImage();
        Click(dialog, 2);
    }));
    golden::ExpectMatchesGolden(picture, "stepping_dialog.png", "stepping_dialog", {24, 1, 0.002});
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A SPICE text circuit: the rows the dialog stores step its runs while the analysis is open (R1
// over 1k and 2k: two branches with their time constants); its text does not change until the user
// leaves the analysis, which writes the row as its .STEP statement.
TEST_F(SteppingDialogTest, ATextCircuitsRowsStepItsRunsWhileTheAnalysisIsOpen)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string path = (dir_ / "text_rc.cir").string();
    std::ofstream(path) << "RC filter\n"
                           "V1 IN 0 PULSE(0 1 0 1n 1n 100m 200m)\n"
                           "R1 IN OUT 1k\n"
                           "C1 OUT 0 1u\n"
                           ".TRAN 10u 5m 0 10u\n"
                           ".PRINT TRAN V(OUT)\n"
                           ".END\n";
    app_.InitInstance({path}, -1);
    QApplication::processEvents();
    frame_ = app_.Frame();
    frame_->CommandAction(kCmdTransient)->trigger();
    QApplication::processEvents();
    ASSERT_NE(frame_->LimitsWindow(), nullptr);
    ASSERT_TRUE(Stepping([&](CSteppingDlg& dialog) {
        TypeRow(dialog, {"R1", kStepDlgList, "1k,2k", "", ""});
        Click(dialog, 1);
    }));
    frame_->CommandAction(kCmdLimits)->trigger();
    QApplication::processEvents();
    ASSERT_NE(frame_->LimitsWindow(), nullptr);
    ClickRun(*frame_->LimitsWindow());
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    CG2DDoc& run = frame_->AnalysisWindow()->View().Document();
    ASSERT_EQ(run.waveforms.branchCount, 2);
    ASSERT_FALSE(run.PlotArray()->empty());
    for (int b = 0; b < 2; ++b) {
        const double rc = (b + 1) * 1e-3;
        EXPECT_NEAR(TimeConstant(run, run.PlotArray()->front(), b), rc, rc * 1e-3) << "branch " << b;
    }
    CCircuitFrame* circuit = frame_->TopCircuitFrame();
    ASSERT_NE(circuit, nullptr);
    auto* text = dynamic_cast<CTxtDoc*>(&circuit->CircuitDocument());
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->PageText(0), nullptr);
    EXPECT_EQ(text->PageText(0)->find(".STEP"), std::string::npos) << *text->PageText(0);
    ASSERT_TRUE(frame_->OnCommand(kCmdExitAnalysis));
    QApplication::processEvents();
    const std::string written = *text->PageText(0);
    const size_t step = written.find(".STEP");
    ASSERT_NE(step, std::string::npos) << written;
    const std::string line = written.substr(step, written.find('\n', step) - step);
    EXPECT_NE(line.find("R1"), std::string::npos) << line;
    EXPECT_NE(line.find("LIST 1k 2k"), std::string::npos) << line;
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The "Smart Entry" preference for the life of the object, given back after it.
class CSmartEntry {
public:
    explicit CSmartEntry(bool on) : item_(FindOptionItem("Smart Entry"))
    {
        EXPECT_NE(item_, nullptr);
        if (item_ && item_->intVar) {
            saved_ = *item_->intVar;
            *item_->intVar = on ? 1 : 0;
        }
    }
    ~CSmartEntry()
    {
        if (item_ && item_->intVar)
            *item_->intVar = saved_;
    }
    CSmartEntry(const CSmartEntry&) = delete;
    CSmartEntry& operator=(const CSmartEntry&) = delete;

private:
    const COptionItem* item_;
    int saved_ = 1;
};

// The RC schematic with R1 at 10k, open in its window with its transient set up; the "Smart
// Entry" preference as the test asks (the program's start reads it from the settings first).
class SmartEntryTest : public SteppingDialogTest {
protected:
    void OpenTenK(bool smart)
    {
        path_ = Fixture("schem_rc.cir", "schem_10k.cir");
        std::string bytes = ReadBytes(path_);
        const size_t at = bytes.find("V=1K");
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, 4, "V=10K");
        std::ofstream(path_, std::ios::binary) << bytes;
        OpenPage(path_);
        smart_ = std::make_unique<CSmartEntry>(smart);
        frame_->CommandAction(kCmdTransient)->trigger();
        QApplication::processEvents();
        ASSERT_NE(frame_->LimitsWindow(), nullptr);
        before_ = SavedNow();
    }
    void TearDown() override
    {
        smart_.reset();
        SteppingDialogTest::TearDown();
    }
    // Chooses the entry of the list as the mouse does.
    static void Choose(QComboBox* list, const char* name)
    {
        const int at = list->findText(name);
        ASSERT_GE(at, 0) << name;
        list->setCurrentIndex(at);
        Q_EMIT list->activated(at);
    }
    static std::vector<std::string> Fields(CSteppingDlg& dialog)
    {
        return {Text(dialog.Field(kStepDlgFrom)), Text(dialog.Field(kStepDlgTo)), Text(dialog.Field(kStepDlgValue))};
    }

    std::unique_ptr<CSmartEntry> smart_;
};

double Number(const std::string& text)
{
    char* error = nullptr;
    const double value = EvalValueReport(text.c_str(), &error, nullptr, -1, 1, false);
    EXPECT_EQ(error, nullptr) << text;
    str_free(&error);
    return value;
}

// Smart Entry on: choosing R1 (10k) estimates its range at once, From 5000, To 20000 and Step Value
// 3000 under Linear (written "5K", "20K", "3K"); Log keeps the range and makes the empty step the
// factor 2; each change of Step What, parameter or parameter type clears the range and estimates
// it again; a method chosen fills only its empty fields. Cancel leaves the circuit as it was.
TEST_F(SmartEntryTest, TheRangeIsEstimatedAsSoonAsTheTargetOrTheMethodChanges)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenTenK(true);
    std::vector<std::string> linear, log, tc1, back, model, component, typed, list;
    ASSERT_TRUE(Stepping([&](CSteppingDlg& dialog) {
        EXPECT_EQ(Fields(dialog), (std::vector<std::string>{"", "", ""}));
        Choose(dialog.StepWhat(), "R1");
        linear = Fields(dialog);
        // Log: it remembers no fields, so the range stays and the emptied step becomes 2.
        TypeInto(dialog.Field(kStepDlgValue), "");
        Click(dialog, kStepDlgLog);
        log = Fields(dialog);
        Click(dialog, kStepDlgLinear);
        // Another parameter: its range cleared and estimated.
        Choose(dialog.Parameter(), "value.tc1");
        tc1 = Fields(dialog);
        Choose(dialog.Parameter(), "value");
        back = Fields(dialog);
        // Another parameter type clears the range (the circuit has no model to estimate around);
        // back to Component, R1's range again.
        Click(dialog, kStepDlgModel);
        model = Fields(dialog);
        Click(dialog, kStepDlgComponent);
        Choose(dialog.StepWhat(), "R1");
        component = Fields(dialog);
        // A typed range stays through a method change; List's emptied list gets three values.
        TypeInto(dialog.Field(kStepDlgFrom), "1k");
        TypeInto(dialog.Field(kStepDlgTo), "4k");
        TypeInto(dialog.Field(kStepDlgValue), "1k");
        Click(dialog, kStepDlgLog);
        typed = Fields(dialog);
        TypeInto(dialog.Field(kStepDlgFrom), "");
        Click(dialog, kStepDlgList);
        list = Fields(dialog);
        EXPECT_EQ(dialog.Tabs()->tabText(0).toStdString(), "1:R1");
        Click(dialog, 2);
    }));
    EXPECT_EQ(linear, (std::vector<std::string>{"5K", "20K", "3K"}));
    ASSERT_EQ(linear.size(), 3u);
    EXPECT_DOUBLE_EQ(Number(linear[0]), 5000.0);
    EXPECT_DOUBLE_EQ(Number(linear[1]), 20000.0);
    EXPECT_DOUBLE_EQ(Number(linear[2]), 3000.0);
    EXPECT_EQ(log, (std::vector<std::string>{"5K", "20K", "2"}));
    // The coefficient R1 leaves unset has no value to estimate around: the cleared fields stay
    // empty (no "NAN" in them).
    EXPECT_EQ(tc1, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(back, linear);
    EXPECT_EQ(model, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(component, linear);
    EXPECT_EQ(typed, (std::vector<std::string>{"1k", "4k", "1k"}));
    EXPECT_EQ(list, (std::vector<std::string>{"5K,10K,20K", "4k", "1k"}));
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
    EXPECT_EQ(SavedNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Smart Entry off: choosing R1, another parameter, a parameter type or a method leaves the fields
// as they are; only "Default" estimates the range.
TEST_F(SmartEntryTest, OffOnlyDefaultEstimates)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenTenK(false);
    std::vector<std::string> chosen, log, kept, defaults;
    ASSERT_TRUE(Stepping([&](CSteppingDlg& dialog) {
        Choose(dialog.StepWhat(), "R1");
        chosen = Fields(dialog);
        Click(dialog, kStepDlgLog);
        log = Fields(dialog);
        Click(dialog, kStepDlgLinear);
        TypeInto(dialog.Field(kStepDlgFrom), "7k");
        Choose(dialog.Parameter(), "value.tc1");
        Choose(dialog.Parameter(), "value");
        Click(dialog, kStepDlgModel);
        Click(dialog, kStepDlgComponent);
        Choose(dialog.StepWhat(), "C1");
        Choose(dialog.StepWhat(), "R1");
        kept = Fields(dialog);
        Click(dialog, kStepDlgDefault);
        defaults = Fields(dialog);
        Click(dialog, 2);
    }));
    EXPECT_EQ(chosen, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(log, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(kept, (std::vector<std::string>{"7k", "", ""}));
    EXPECT_EQ(defaults, (std::vector<std::string>{"5K", "20K", "3K"}));
    EXPECT_EQ(SavedNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A text circuit's model typed into Step What with Smart Entry on: its parameters offered, a
// parameter of a fixed range (LEVEL of an NMOS model) 1 to 3 by 1, another around its value.
TEST_F(SmartEntryTest, AModelParameterOfATextCircuitGetsItsRange)
{
    CBoxAnswerer boxes(kIdOk, true);
    path_ = (dir_ / "smart_mos.cir").string();
    std::ofstream(path_) << "NMOS inverter\n"
                            "V1 IN 0 PULSE(0 5 0 1n 1n 1u 2u)\n"
                            "VDD VDD 0 5\n"
                            "RD VDD OUT 10k\n"
                            "M1 OUT IN 0 0 NM L=1u W=10u\n"
                            ".MODEL NM NMOS (LEVEL=1 VTO=1 KP=50u)\n"
                            ".TRAN 10n 4u\n"
                            ".PRINT TRAN V(OUT)\n"
                            ".END\n";
    app_.InitInstance({path_}, -1);
    QApplication::processEvents();
    frame_ = app_.Frame();
    CSmartEntry smart(true);
    frame_->CommandAction(kCmdTransient)->trigger();
    QApplication::processEvents();
    ASSERT_NE(frame_->LimitsWindow(), nullptr);
    std::vector<std::string> models, parameters, level, vto, rd;
    ASSERT_TRUE(Stepping([&](CSteppingDlg& dialog) {
        TypeInto(dialog.StepWhat()->lineEdit(), "RD");
        rd = Fields(dialog);
        Click(dialog, kStepDlgModel);
        models = limits_fixture::ListItems(dialog.StepWhat());
        Choose(dialog.StepWhat(), "NMOS NM");
        parameters = limits_fixture::ListItems(dialog.Parameter());
        Choose(dialog.Parameter(), "LEVEL");
        level = Fields(dialog);
        Choose(dialog.Parameter(), "VTO");
        vto = Fields(dialog);
        Click(dialog, 2);
    }));
    EXPECT_EQ(rd, (std::vector<std::string>{"5K", "20K", "3K"}));
    EXPECT_EQ(models, (std::vector<std::string>{"NMOS NM"}));
    EXPECT_NE(std::find(parameters.begin(), parameters.end(), "VTO"), parameters.end());
    EXPECT_EQ(level, (std::vector<std::string>{"1", "3", "1"}));
    ASSERT_EQ(vto.size(), 3u);
    EXPECT_DOUBLE_EQ(Number(vto[0]), 0.5);
    EXPECT_DOUBLE_EQ(Number(vto[1]), 2.0);
    EXPECT_DOUBLE_EQ(Number(vto[2]), 0.3);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace stepping_dialog_test

namespace stepping_dialog_test {

// F1 on a control of the Stepping dialog opens the help window at that control's topic of the
// dialog's own page; on the tabs, and the Help button, at the page's top. The page is the
// program's and lists the dialog's buttons. Nothing of the document changes.
TEST_F(SteppingDialogTest, F1OnEachControlAndTheHelpButtonOpenTheDialogsHelpTopics)
{
    CBoxAnswerer boxes(kIdOk, true);
    ASSERT_NE(OpenTransient(), nullptr);
    const struct {
        int id;
        const char* address;
    } cases[] = {
        {kStepDlgWhat, "qrc:/help/stepping.html#what"},       {kStepDlgParameter, "qrc:/help/stepping.html#what"},
        {kStepDlgFrom, "qrc:/help/stepping.html#range"},      {kStepDlgValue, "qrc:/help/stepping.html#range"},
        {kStepDlgLog, "qrc:/help/stepping.html#method"},      {kStepDlgModel, "qrc:/help/stepping.html#type"},
        {kStepDlgYes, "qrc:/help/stepping.html#step_it"},     {kStepDlgNested, "qrc:/help/stepping.html#change"},
        {kStepDlgAllOn, "qrc:/help/stepping.html#all"},       {kStepDlgDefault, "qrc:/help/stepping.html#default"},
        {kStepDlgTabs, "qrc:/help/stepping.html"},
    };
    std::vector<std::string> shown;
    std::string byButton, title, pageText;
    ASSERT_TRUE(Stepping([&](CSteppingDlg& dialog) {
        for (const auto& c : cases) {
            dialog.activateWindow();
            QApplication::processEvents();
            QWidget* control = dialog.Control(c.id);
            ASSERT_NE(control, nullptr) << c.id;
            control->setFocus();
            QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : control;
            QTest::keyClick(focused, Qt::Key_F1);
            CHelpWindow* help = frame_->HelpWindow();
            shown.push_back(help ? help->Browser().source().toString().toStdString() : "(no help window)");
        }
        dialog.activateWindow();
        QApplication::processEvents();
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog.Control(9)), Qt::LeftButton);
        if (CHelpWindow* help = frame_->HelpWindow()) {
            byButton = help->Browser().source().toString().toStdString();
            title = help->Browser().documentTitle().toStdString();
            pageText = help->Browser().toPlainText().toStdString();
        }
        dialog.activateWindow();
        QApplication::processEvents();
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog.Control(2)), Qt::LeftButton);
    }));
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i], cases[i].address) << cases[i].id;
    }
    EXPECT_EQ(byButton, "qrc:/help/stepping.html");
    EXPECT_EQ(title, "The Stepping dialog");
    for (const char* button : {"All On", "All Off", "Default", "Step It", "Step all variables simultaneously"}) {
        EXPECT_NE(pageText.find(button), std::string::npos) << button;
    }
    EXPECT_EQ(ReadBytes(path_), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace stepping_dialog_test
