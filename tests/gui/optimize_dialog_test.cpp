// The Optimize dialog in the window program, driven by events on the offscreen platform:
//  - on the RC low-pass of the optimizer fixtures (C1 = 1u) with its AC window, R1 taken with
//    "Get" from the circuit, one Equates goal of a 1 kHz corner, Powell alone with a tighter
//    tolerance in the settings: the R found within 0.1 % of 1/(2 pi 1 kHz C1), Apply writes it into
//    R1 (one undo step), and the saved file holds it with the set-up's section, whose methods and
//    tolerances read back;
//  - a diode curve of points made with IS = 20 fA and N = 1.2 imported from a CSV file as Equates
//    goals and fitted by Levenberg-Marquardt: IS and N within 1 %;
//  - a constraint row holds the corner below 900 Hz;
//  - refusals (no parameter, a goal naming no quantity, a High not above its Low) give their
//    messages and the dialog stays open; they, a Stop and Close leave the circuit and its file as
//    they were, byte for byte;
//  - "Minimize Dialog" hides the editing controls while a run goes;
//  - the goal's "Get" on an RC step's transient (a text circuit, whose R1 the parameter's "Get"
//    lists and takes): the Y_Level call of half the step at 1 ms composed
//    in the Get Performance Function dialog fills the goal's expression (Cancel leaves it), and the
//    run finds R1 = 1 ms / (C1 ln 2) from it within 0.1 %;
//  - a step run of two temperature cases (R1 with TC1 = 2.5m: R1 at 27 C, 1.25 R1 at 127 C) shows
//    the Case column: "..." chooses the second case for the goal, its Case text and tip say so, and
//    the run finds the R1 whose 127 C resistance brings V(OUT) to 90 % at 5 ms; with one case the
//    column is hidden; the step's rise time (a performance function) chosen in the second case
//    finds the R1 whose 127 C resistance makes it 1.5 ms (1.25 R1 C1 ln 9);
//  - the settings dialog's method list; the dialog against its golden picture;
//  - "File Import..." of the numeric-output table an AC run wrote (.ANO): its heading's columns
//    listed, one Equates goal per printed frequency whose target is the printed value, against the
//    RC corner's closed form within the print precision; files that are no table of the column
//    refused with their messages, the goals kept;
//  - "Minimize Dialog" packs the running dialog (names and values of "Find" side by side, "That"
//    beside them on the same rows, the run's controls below) against its golden picture, and the
//    run's end puts every control back where it stood.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "status_bar_text.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "analysis/optimizer_section.h"
#include "app/workspace.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "gui/bitmap_button.h"
#include "gui/goto_sheet.h"
#include "gui/optimize_dialog.h"
#include "gui/optimize_param_dialog.h"
#include "gui/optimize_settings_dialog.h"
#include "gui/plot_property_page.h"
#include "gui/schematic_window.h"
#include "gui/sorted_lists.h"
#include "support/status_codes.h"
#include "support/undo_record.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>

namespace optimize_dialog_test {

// The level at which a first-order low-pass has fallen to 1/sqrt(2): its corner.
constexpr const char* kCorner = "X_LEVEL(DB(V(OUT)),1,1,-3.01029995663981)";

double CornerResistance(double frequency) { return 1.0 / (2.0 * std::numbers::pi * frequency * 1e-6); }

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Unix(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

std::string AppFixture(const char* name)
{
    return (std::filesystem::path(ONDRIX_TEST_DATA).parent_path().parent_path() / "app" / "data" / "optimizer" / name)
        .string();
}

// Replaces a field's text as the user types it.
void Type(QLineEdit* field, const std::string& text)
{
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QString::fromStdString(text));
}

void Click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// The goal kind of a visible row chosen with the arrow keys.
void ChooseGoalKind(COptimizeDlg& dialog, int row, int kind)
{
    QComboBox* combo = dialog.GoalKind(row);
    combo->setFocus();
    while (combo->currentIndex() > kind)
        QTest::keyClick(combo, Qt::Key_Up);
    while (combo->currentIndex() < kind)
        QTest::keyClick(combo, Qt::Key_Down);
}

// "Get" of a parameter row answered with the type, the name and the attribute.
void GetParameter(COptimizeDlg& dialog, int row, int type, const std::string& name, const std::string& attribute)
{
    CModalAnswer<COptimizeOptionsDlg> answer([&](COptimizeOptionsDlg& options) {
        Click(options.Type(type));
        Type(options.NameList()->lineEdit(), name);
        if (!attribute.empty())
            options.AttributeList()->setCurrentText(QString::fromStdString(attribute));
        options.accept();

    });
    Click(dialog.Button(kOptParamGet, row));
    EXPECT_TRUE(answer.Answered());
}

// "Settings...": the methods of the list replaced by the one given, and edits typed.
void UseMethod(COptimizeDlg& dialog, int method, const std::vector<std::pair<int, std::string>>& edits = {})
{
    CModalAnswer<COptimizerSettingsDlg> answer([&](COptimizerSettingsDlg& settings) {
        settings.Available()->setCurrentRow(method);
        Click(settings.Button(kOptSettingsAdd));
        while (settings.Using()->count() > 1) {
            settings.Using()->setCurrentRow(0);
            Click(settings.Button(kOptSettingsRemove));
        }
        for (const auto& [id, text] : edits) {
            settings.Tabs()->setCurrentWidget(settings.Edit(id)->parentWidget());
            Type(settings.Edit(id), text);
        }
        settings.accept();
    });
    Click(dialog.Button(kOptSettings));
    EXPECT_TRUE(answer.Answered());
}

class OptimizeDialogTest : public CFrameFixture {
protected:
    OptimizeDialogTest() : CFrameFixture("ondrix_optimize_") {}

    // The circuit (the fixture, with the section lines when given, saved as the program saves
    // it) opened in its window with the analysis of the command run once.
    void OpenAndRun(const char* fixture, int command, const std::string& section = "",
                    const std::function<void(std::string&)>& edit = {})
    {
        path_ = (dir_ / "circuit.cir").string();
        {
            std::string text = FileBytes(AppFixture(fixture));
            if (edit)
                edit(text);
            std::ofstream(path_, std::ios::binary) << text << section;
            int status = kStatusOk;
            std::unique_ptr<CCTDoc> circuit(Workspace().OpenCircuit(path_, &status));
            ASSERT_NE(circuit, nullptr);
            ASSERT_EQ(WriteCircuitFile(*circuit, path_), kStatusOk);
        }
        frame_ = &Open({path_});
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        ASSERT_NE(window_, nullptr);
        ASSERT_NE(RunAnalysisWindow(*frame_, command), nullptr);
    }
    // A text circuit opened in its window with its transient run once.
    void OpenTextAndRun(const std::string& text, int command = kCmdTransient)
    {
        path_ = (dir_ / "circuit.cir").string();
        std::ofstream(path_, std::ios::binary) << text;
        frame_ = &Open({path_});
        ASSERT_NE(RunAnalysisWindow(*frame_, command), nullptr);
    }
    // Kind > Optimize... with the dialog handed to the function.
    void Optimize(const std::function<void(COptimizeDlg&)>& work)
    {
        ASSERT_TRUE(frame_->IsCommandEnabled(kCmdOptimize));
        CModalAnswer<COptimizeDlg> answer([&](COptimizeDlg& dialog) {
            work(dialog);
            if (QApplication::activeModalWidget() == &dialog)
                Click(dialog.Button(kOptClose));
        });
        frame_->CommandAction(kCmdOptimize)->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(answer.Answered());
    }
    // The R1 / 1 kHz set-up typed into the dialog: R1 from "Get", one Equates goal.
    static void CornerSetUp(COptimizeDlg& dialog, double frequency = 1000)
    {
        GetParameter(dialog, 0, kOptOptionsComponent, "R1", "RESISTANCE");
        Type(dialog.Edit(kOptParamLow, 0), "50");
        Type(dialog.Edit(kOptParamHigh, 0), "1k");
        ChooseGoalKind(dialog, 0, kGoalEquates);
        Type(dialog.Edit(kOptGoalExpression, 0), kCorner);
        Type(dialog.Edit(kOptGoalTo, 0), std::to_string(frequency));
    }
    CCTDoc& Doc() { return window_->CircuitDocument(); }
    std::string ResistanceNow()
    {
        for (CLinkNode* node = Doc().circuit.objectList.head; node; node = node->next)
            if (CCirRecord* object = ObjectOfNode(node);
                object && object->kind == kObjComponent && object->GetAttrValue(CirAttr(kAttrPart)) == "R1")
                return object->GetAttrValue(CirAttr(kAttrResistance));
        return "";
    }

    std::string path_;
    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
};

TEST_F(OptimizeDialogTest, FindsTheResistanceOfAOneKilohertzCornerAppliesItAndKeepsTheSetUp)
{
    OpenAndRun("rc_corner.cir", kCmdAc);
    CBoxAnswerer boxes;
    const double r = CornerResistance(1000);
    Optimize([&](COptimizeDlg& dialog) {
        EXPECT_FALSE(dialog.Button(kOptRun)->isEnabled());   // no goal yet
        CornerSetUp(dialog);
        // The range filled from R1's present 300 and the factor 2, then typed over.
        EXPECT_EQ(dialog.Data().params[0].name, "R1");
        EXPECT_EQ(std::strtod(dialog.Data().params[0].initial.c_str(), nullptr), 300);
        UseMethod(dialog, kOptPowell, {{kOptPowellTol, "1e-5"}});
        EXPECT_FALSE(dialog.Button(kOptApply)->isEnabled());
        Click(dialog.Button(kOptRun));
        EXPECT_TRUE(dialog.ResultsValid());
        EXPECT_NEAR(dialog.Data().params[0].optimizedValue, r, r * 1e-3);
        EXPECT_NEAR(dialog.Data().goals[0].optimizedValue, 1000, 1);
        EXPECT_FALSE(dialog.Edit(kOptParamOptimized, 0)->text().isEmpty());
        EXPECT_TRUE(dialog.StatusLine()->text().startsWith("Powell")) << dialog.StatusLine()->text().toStdString();
        EXPECT_EQ(dialog.ResultGroup()->title(), "Powell");
        EXPECT_EQ(ResistanceNow(), "300 LOT=1%");
        Click(dialog.Button(kOptApply));
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    // R1 holds the value found, its tolerance kept.
    const std::string applied = ResistanceNow();
    EXPECT_NEAR(std::strtod(applied.c_str(), nullptr), r, r * 1e-3) << applied;
    EXPECT_NE(applied.find("LOT=1%"), std::string::npos) << applied;
    ASSERT_EQ(window_->Save(), kStatusOk);
    const std::string saved = Unix(FileBytes(path_));
    EXPECT_NE(saved.find("RESISTANCE\nV=" + applied), std::string::npos) << saved;
    for (const char* key : {"[Optimize]\nAnalysis=AC\n", "Find[0]=R1\n", "Low[0]=50\n", "High[0]=1k\n",
                            "That[0]=Equates\n", "To[0]=1000", "POWELL_TOL=1e-5\n", "Method=Powell\n"})
        EXPECT_NE(saved.find(key), std::string::npos) << key << "\n" << saved;
    EXPECT_EQ(saved.find("Method=Hooke"), std::string::npos);
    // Read again, the section gives the set-up back.
    std::vector<std::string> lines;
    std::istringstream section(saved.substr(saved.find("[Optimize]\n") + 11));
    for (std::string line; std::getline(section, line) && !line.empty();)
        lines.push_back(line);
    COptimizeData data;
    ASSERT_TRUE(ReadOptimizeSections({lines}, kCircuitFileVersion, 1, data));
    EXPECT_EQ(data.params[0].name, "R1");
    EXPECT_EQ(data.goals[0].expression, kCorner);
    ASSERT_EQ(data.settings.methods.size(), 1u);
    EXPECT_EQ(data.settings.methods[0].id, kOptPowell);
    EXPECT_EQ(data.settings.powellTolText, "1e-5");
    // Apply was one undo step: Undo from the circuit's window brings 300 back.
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_EQ(Doc().UndoRecord()->name, "Optimize");
    frame_->MdiArea().setActiveSubWindow(window_);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(ResistanceNow(), "300 LOT=1%");
}

// An RC step of R1 = 1k, C1 = 1 uF: V(OUT) = 1 - exp(-t / (R1 C1)).
constexpr const char* kStep = "RC step\nV1 IN 0 PULSE(0 1 0 1n 1n 10m 20m)\nR1 IN OUT 1k\nC1 OUT 0 1u\n"
                              ".TRAN 10u 5m 0 10u\n.PRINT TRAN V(OUT)\n.END\n";

// A row's Enabled switch is a bitmap button: the enabled picture while the parameter takes part,
// the other when a click takes it out; a second click puts it back.
TEST_F(OptimizeDialogTest, TheEnabledSwitchShowsThePictureOfItsState)
{
    OpenAndRun("rc_corner.cir", kCmdAc);
    CBoxAnswerer boxes;
    Optimize([&](COptimizeDlg& dialog) {
        CornerSetUp(dialog);
        auto* enabled = qobject_cast<CBmpButton*>(dialog.Check(kOptParamEnabled, 0));
        ASSERT_NE(enabled, nullptr);
        ASSERT_EQ(dialog.Data().params[0].enabled, 1);
        EXPECT_TRUE(enabled->isChecked());
        EXPECT_EQ(enabled->BitmapId(), kOptBitmapEnabled);
        const QImage on = enabled->NormalBitmap();
        Click(enabled);
        EXPECT_FALSE(enabled->isChecked());
        EXPECT_EQ(dialog.Data().params[0].enabled, 0);
        EXPECT_EQ(enabled->BitmapId(), kOptBitmapNotEnabled);
        EXPECT_NE(enabled->NormalBitmap(), on) << "another picture";
        Click(enabled);
        EXPECT_EQ(dialog.Data().params[0].enabled, 1);
        EXPECT_EQ(enabled->BitmapId(), kOptBitmapEnabled);
        EXPECT_EQ(enabled->NormalBitmap(), on);
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(OptimizeDialogTest, GetComposesTheGoalsPerformanceFunctionAndTheRunReachesIt)
{
    OpenTextAndRun(kStep);
    CBoxAnswerer boxes;
    // Half the step at 1 ms: R1 C1 = 1 ms / ln 2.
    const double r = 1e-3 / (1e-6 * std::log(2.0));
    Optimize([&](COptimizeDlg& dialog) {
        // The elements of a text circuit are its parts: R1 with its value, the source and C1.
        CModalAnswer<COptimizeOptionsDlg> options([&](COptimizeOptionsDlg& get) {
            std::vector<std::string> names;
            for (int i = 0; i < get.NameList()->count(); ++i)
                names.push_back(get.NameList()->itemText(i).toStdString());
            EXPECT_EQ(names, (std::vector<std::string>{"C1", "R1", "V1"}));
            Type(get.NameList()->lineEdit(), "R1");
            EXPECT_EQ(get.AttributeList()->currentText().toStdString(), "RESISTANCE");
            get.accept();
            EXPECT_FALSE(get.isVisible());
            if (get.isVisible())
                get.reject();
        });
        Click(dialog.Button(kOptParamGet, 0));
        ASSERT_TRUE(options.Answered());
        EXPECT_EQ(dialog.Data().params[0].name, "R1");
        // The range filled from R1's present 1k and the factor 2.
        char* unit = nullptr;
        const double initial = std::strtod(dialog.Data().params[0].initial.c_str(), &unit);
        EXPECT_EQ(unit && (*unit == 'K' || *unit == 'k') ? initial * 1e3 : initial, 1000)
            << dialog.Data().params[0].initial;
        EXPECT_EQ(dialog.Edit(kOptParamInitial, 0)->text().toStdString(), dialog.Data().params[0].initial);
        Type(dialog.Edit(kOptParamLow, 0), "500");
        Type(dialog.Edit(kOptParamHigh, 0), "5k");
        ChooseGoalKind(dialog, 0, kGoalEquates);
        std::string composed;
        CModalAnswer<CPerformanceSheet> get([&](CPerformanceSheet& sheet) {
            EXPECT_EQ(sheet.windowTitle().toStdString(), "Get Performance Function");
            CPerformancePage& page = sheet.Page();
            page.FunctionList()->setCurrentIndex(page.FunctionList()->findData(kPerfYLevel));
            EXPECT_EQ(page.ExpressionList()->currentText().toStdString(), "V(OUT)");
            page.SetArgumentText(0, "1");
            page.SetArgumentText(1, "1m");
            sheet.ButtonBox()->button(QDialogButtonBox::Ok)->click();
            composed = sheet.Result();
        });
        Click(dialog.Button(kOptGoalGet, 0));
        ASSERT_TRUE(get.Answered());
        EXPECT_EQ(composed, "Y_Level(V(OUT),1,1,1m)");
        EXPECT_EQ(dialog.Edit(kOptGoalExpression, 0)->text().toStdString(), composed);
        EXPECT_EQ(dialog.Data().goals[0].expression, composed);
        EXPECT_EQ(dialog.focusWidget(), dialog.Edit(kOptGoalExpression, 0));
        // Cancel in the builder leaves the expression as it is.
        CModalAnswer<CPerformanceSheet> cancel([](CPerformanceSheet& sheet) { sheet.reject(); });
        Click(dialog.Button(kOptGoalGet, 0));
        ASSERT_TRUE(cancel.Answered());
        EXPECT_EQ(dialog.Data().goals[0].expression, composed);
        Type(dialog.Edit(kOptGoalTo, 0), "0.5");
        UseMethod(dialog, kOptPowell, {{kOptPowellTol, "1e-6"}});
        Click(dialog.Button(kOptRun));
        EXPECT_TRUE(dialog.ResultsValid());
        EXPECT_NEAR(dialog.Data().params[0].optimizedValue, r, r * 1e-3);
        EXPECT_NEAR(dialog.Data().goals[0].optimizedValue, 0.5, 1e-4);
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(OptimizeDialogTest, TheCaseColumnChoosesTheCaseAGoalIsMeasuredIn)
{
    // Two temperatures, R1 with TC1 = 2.5m: R1 at 27 C, 1.25 R1 at 127 C.
    std::string text = kStep;
    text.replace(text.find("R1 IN OUT 1k"), 12, "R1 IN OUT 1k TC1=2.5m");
    text.replace(text.find(".END"), 4, ".TEMP 27 127\n.END");
    OpenTextAndRun(text);
    CBoxAnswerer boxes;
    // 90 % of the step at the run's end, 5 ms: R C = 5 ms / ln 10, with 1.25 R1 at 127 C.
    const double r = 5e-3 / (1e-6 * std::log(10.0)) / 1.25;
    Optimize([&](COptimizeDlg& dialog) {
        ASSERT_TRUE(dialog.SeveralCases());
        EXPECT_TRUE(dialog.Button(kOptGoalCase, 0)->isVisible());
        Type(dialog.Edit(kOptParamName, 0), "R1");
        Type(dialog.Edit(kOptParamLow, 0), "500");
        Type(dialog.Edit(kOptParamHigh, 0), "5k");
        ChooseGoalKind(dialog, 0, kGoalEquates);
        Type(dialog.Edit(kOptGoalExpression, 0), "V(OUT)");
        Type(dialog.Edit(kOptGoalTo, 0), "0.9");
        QTest::keyClick(dialog.Edit(kOptGoalTo, 0), Qt::Key_Tab);
        // A new goal is measured in the first case.
        EXPECT_EQ(dialog.Edit(kOptGoalCaseText, 0)->text().toStdString(), "Temperature=27");
        CModalAnswer<CCaseChoiceDlg> choose([&](CCaseChoiceDlg& cases) {
            QComboBox* temperature = cases.Panel().List(kDimensionTemperature);
            ASSERT_NE(temperature, nullptr);
            EXPECT_EQ(temperature->count(), 2);
            temperature->setCurrentIndex(1);
            cases.accept();
        });
        Click(dialog.Button(kOptGoalCase, 0));
        ASSERT_TRUE(choose.Answered());
        EXPECT_EQ(dialog.Data().goals[0].caseChoice.temperature, 1);
        EXPECT_EQ(dialog.Edit(kOptGoalCaseText, 0)->text().toStdString(), "Temperature=127");
        EXPECT_EQ(dialog.Button(kOptGoalCase, 0)->toolTip().toStdString(), "Temperature=127");
        // Cancel keeps the choice.
        CModalAnswer<CCaseChoiceDlg> cancel([](CCaseChoiceDlg& cases) {
            cases.Panel().List(kDimensionTemperature)->setCurrentIndex(0);
            cases.reject();
        });
        Click(dialog.Button(kOptGoalCase, 0));
        ASSERT_TRUE(cancel.Answered());
        EXPECT_EQ(dialog.Data().goals[0].caseChoice.temperature, 1);
        UseMethod(dialog, kOptPowell, {{kOptPowellTol, "1e-6"}});
        Click(dialog.Button(kOptRun));
        EXPECT_TRUE(dialog.ResultsValid());
        EXPECT_NEAR(dialog.Data().params[0].optimizedValue, r, r * 1e-3);
        EXPECT_NEAR(dialog.Data().goals[0].optimizedValue, 0.9, 1e-4);
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The AC run of two temperatures, whose rows only plot: the Case dialog lists both, and the corner
// chosen at 127 C (R1 1.25 times its value) is found there: 1.25 R1 = 1 / (2 pi 200 Hz 1 uF).
TEST_F(OptimizeDialogTest, TheCaseDialogOfAnAcRunListsItsTemperatures)
{
    OpenTextAndRun("RC corner\nV1 IN 0 AC 1\nR1 IN OUT 1k TC1=2.5m\nC1 OUT 0 1u\n.AC DEC 50 1 100k\n"
                   ".PRINT AC VDB(OUT)\n.TEMP 27 127\n.END\n",
                   kCmdAc);
    CBoxAnswerer boxes;
    const double r = CornerResistance(200) / 1.25;
    Optimize([&](COptimizeDlg& dialog) {
        ASSERT_TRUE(dialog.SeveralCases());
        Type(dialog.Edit(kOptParamName, 0), "R1");
        Type(dialog.Edit(kOptParamLow, 0), "100");
        Type(dialog.Edit(kOptParamHigh, 0), "5k");
        ChooseGoalKind(dialog, 0, kGoalEquates);
        Type(dialog.Edit(kOptGoalExpression, 0), kCorner);
        Type(dialog.Edit(kOptGoalTo, 0), "200");
        QTest::keyClick(dialog.Edit(kOptGoalTo, 0), Qt::Key_Tab);
        EXPECT_EQ(dialog.Edit(kOptGoalCaseText, 0)->text().toStdString(), "Temperature=27");
        CModalAnswer<CCaseChoiceDlg> choose([&](CCaseChoiceDlg& cases) {
            QComboBox* temperature = cases.Panel().List(kDimensionTemperature);
            ASSERT_NE(temperature, nullptr);
            ASSERT_EQ(temperature->count(), 2);
            EXPECT_EQ(temperature->itemText(1).toStdString(), "127");
            temperature->setCurrentIndex(1);
            cases.accept();
        });
        Click(dialog.Button(kOptGoalCase, 0));
        ASSERT_TRUE(choose.Answered());
        ASSERT_EQ(dialog.Edit(kOptGoalCaseText, 0)->text().toStdString(), "Temperature=127");
        UseMethod(dialog, kOptPowell, {{kOptPowellTol, "1e-6"}});
        Click(dialog.Button(kOptRun));
        EXPECT_TRUE(dialog.ResultsValid()) << dialog.StatusLine()->text().toStdString();
        EXPECT_NEAR(dialog.Data().params[0].optimizedValue, r, r * 1e-3);
        EXPECT_NEAR(dialog.Data().goals[0].optimizedValue, 200, 0.2);
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A schematic's AC run of the temperatures 27 and 127 (the field's To,From) whose rows only plot (its store holds no
// branch when the dialog opens): the Case dialog lists both temperatures from the run's list, and
// the goal is measured in the one chosen (R1 has no temperature coefficient: the same corner).
TEST_F(OptimizeDialogTest, TheCaseDialogOfASchematicsAcRunListsItsTemperatures)
{
    OpenAndRun("rc_corner.cir", kCmdAc, "", [](std::string& text) { text.replace(text.find("Temp=27"), 7, "Temp=127,27"); });
    CBoxAnswerer boxes;
    Optimize([&](COptimizeDlg& dialog) {
        ASSERT_TRUE(dialog.SeveralCases());
        CornerSetUp(dialog);
        CModalAnswer<CCaseChoiceDlg> choose([&](CCaseChoiceDlg& cases) {
            QComboBox* temperature = cases.Panel().List(kDimensionTemperature);
            ASSERT_NE(temperature, nullptr);
            ASSERT_EQ(temperature->count(), 2);
            temperature->setCurrentIndex(1);
            cases.accept();
        });
        EXPECT_EQ(dialog.Edit(kOptGoalCaseText, 0)->text().toStdString(), "Temperature=27");
        Click(dialog.Button(kOptGoalCase, 0));
        ASSERT_TRUE(choose.Answered());
        ASSERT_EQ(dialog.Edit(kOptGoalCaseText, 0)->text().toStdString(), "Temperature=127");
        UseMethod(dialog, kOptPowell, {{kOptPowellTol, "1e-5"}});
        Click(dialog.Button(kOptRun));
        EXPECT_TRUE(dialog.ResultsValid()) << dialog.StatusLine()->text().toStdString();
        EXPECT_NEAR(dialog.Data().params[0].optimizedValue, CornerResistance(1000), CornerResistance(1000) * 1e-3);
        EXPECT_NEAR(dialog.Data().goals[0].optimizedValue, 1000, 1);
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The step run of two temperatures (R1 with TC1 = 2.5m): the 10 % to 90 % rise time, a performance
// function, chosen in the second case is measured on that case's curve: 1.5 ms where 1.25 R1 C1 =
// 1.5 ms / ln 9.
TEST_F(OptimizeDialogTest, APerformanceFunctionIsMeasuredInTheCaseItsColumnChooses)
{
    std::string text = kStep;
    text.replace(text.find("R1 IN OUT 1k"), 12, "R1 IN OUT 1k TC1=2.5m");
    text.replace(text.find(".END"), 4, ".TEMP 27 127\n.END");
    OpenTextAndRun(text);
    CBoxAnswerer boxes;
    const double r = 1.5e-3 / (1e-6 * std::log(9.0)) / 1.25;
    Optimize([&](COptimizeDlg& dialog) {
        ASSERT_TRUE(dialog.SeveralCases());
        Type(dialog.Edit(kOptParamName, 0), "R1");
        // Up to 1.5k: the 90 % level is reached before the run's end in either case.
        Type(dialog.Edit(kOptParamLow, 0), "200");
        Type(dialog.Edit(kOptParamHigh, 0), "1.5k");
        ChooseGoalKind(dialog, 0, kGoalEquates);
        Type(dialog.Edit(kOptGoalExpression, 0), "Rise_Time(V(OUT),1,1,0.1,0.9)");
        Type(dialog.Edit(kOptGoalTo, 0), "1.5m");
        CModalAnswer<CCaseChoiceDlg> choose([&](CCaseChoiceDlg& cases) {
            QComboBox* temperature = cases.Panel().List(kDimensionTemperature);
            EXPECT_NE(temperature, nullptr);
            if (temperature)
                temperature->setCurrentIndex(1);
            cases.accept();
        });
        Click(dialog.Button(kOptGoalCase, 0));
        ASSERT_TRUE(choose.Answered());
        ASSERT_EQ(dialog.Edit(kOptGoalCaseText, 0)->text().toStdString(), "Temperature=127");
        UseMethod(dialog, kOptPowell, {{kOptPowellTol, "1e-6"}});
        Click(dialog.Button(kOptRun));
        EXPECT_TRUE(dialog.ResultsValid()) << dialog.StatusLine()->text().toStdString();
        EXPECT_NEAR(dialog.Data().params[0].optimizedValue, r, r * 1e-3);
        EXPECT_NEAR(dialog.Data().goals[0].optimizedValue, 1.5e-3, 1.5e-6);
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(OptimizeDialogTest, ImportsADiodeCurveAndFitsItsModel)
{
    OpenAndRun("diode_curve.cir", kCmdDc);
    // The points, from the diode equation at 27 C: IS (exp(V / (N Vt)) - 1).
    constexpr double kIs = 2e-14, kN = 1.2;
    const double vt = 1.380649e-23 * 300.15 / 1.602176634e-19;
    {
        std::ofstream csv(dir_ / "curve.csv");
        csv << "Volts,Current\n";
        for (int k = 0; k < 8; ++k) {
            const double v = 0.35 + 0.05 * k;
            char line[80];
            std::snprintf(line, sizeof line, "%.15g,%.15g\n", v, kIs * std::expm1(v / (kN * vt)));
            csv << line;
        }
    }
    CBoxAnswerer boxes;
    Optimize([&](COptimizeDlg& dialog) {
        GetParameter(dialog, 0, kOptOptionsComponent, "D1", "IS");
        GetParameter(dialog, 1, kOptOptionsModel, "D DMOD", "N");
        EXPECT_EQ(dialog.Data().params[0].name, "D1(IS)");
        EXPECT_EQ(dialog.Data().params[1].name, "D DMOD(N)");
        Click(dialog.StartRadio(kOptStartInitial));
        const std::pair<int, const char*> range[] = {{kOptParamLow, "1e-16"}, {kOptParamInitial, "1e-13"},
                                                     {kOptParamHigh, "1e-11"}};
        for (const auto& [id, text] : range)
            Type(dialog.Edit(id, 0), text);
        const std::pair<int, const char*> rangeN[] = {{kOptParamLow, "0.8"}, {kOptParamInitial, "1.5"},
                                                      {kOptParamHigh, "2.5"}};
        for (const auto& [id, text] : rangeN)
            Type(dialog.Edit(id, 1), text);
        CModalAnswer<COptimizeImportDlg> import([&](COptimizeImportDlg& importDialog) {
            Type(importDialog.File(), "curve.csv");
            EXPECT_EQ(importDialog.Expression()->count(), 2);   // the header's columns
            importDialog.Expression()->setCurrentText("I(D1)");
            importDialog.accept();
        });
        Click(dialog.Button(kOptFileImport));
        ASSERT_TRUE(import.Answered());
        ASSERT_GE(dialog.Data().goals.size(), 8u);
        EXPECT_EQ(dialog.Data().goals[0].expression, "Y_Level(I(D1),1,1,0.35)");
        EXPECT_EQ(dialog.Data().goals[0].kind, kGoalEquates);
        EXPECT_TRUE(dialog.GoalBar()->isVisible());
        UseMethod(dialog, kOptLevenbergMarquardt);
        Click(dialog.Button(kOptRun));
        EXPECT_TRUE(dialog.ResultsValid());
        EXPECT_NEAR(dialog.Data().params[0].optimizedValue, kIs, kIs * 0.01);
        EXPECT_NEAR(dialog.Data().params[1].optimizedValue, kN, kN * 0.01);
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(OptimizeDialogTest, AConstraintRowKeepsTheCornerBelowItsLimit)
{
    OpenAndRun("rc_corner.cir", kCmdAc);
    CBoxAnswerer boxes;
    Optimize([&](COptimizeDlg& dialog) {
        CornerSetUp(dialog);
        UseMethod(dialog, kOptPowell);
        CModalAnswer<COptimizeConstraintsDlg> constraints([&](COptimizeConstraintsDlg& edit) {
            Type(edit.Edit(0), std::string(kCorner) + "<900");
            edit.accept();
        });
        Click(dialog.Button(kOptConstraints));
        ASSERT_TRUE(constraints.Answered());
        Click(dialog.Button(kOptRun));
        const double limit = CornerResistance(900);
        EXPECT_GE(dialog.Data().params[0].optimizedValue, limit * (1 - 1e-6));
        EXPECT_LT(dialog.Data().params[0].optimizedValue, limit * 1.001);
        EXPECT_EQ(dialog.Data().constraints[0], std::string(kCorner) + "<900");
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A set-up of the file that the dialog refuses: its message, the dialog open, and the file as it was.
struct CRefusal {
    const char* name;
    std::string keys;
    const char* message;
    int focus;   // the edit that gets the focus (0: none)
};

class OptimizeRefusal : public OptimizeDialogTest, public ::testing::WithParamInterface<CRefusal> {};

TEST_P(OptimizeRefusal, SaysWhyKeepsTheDialogOpenAndLeavesTheFile)
{
    OpenAndRun("rc_corner.cir", kCmdAc, "\n[Optimize]\nAnalysis=AC\n" + GetParam().keys);
    const std::string before = FileBytes(path_);
    CBoxAnswerer boxes;
    Optimize([&](COptimizeDlg& dialog) {
        Click(dialog.Button(kOptRun));
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        EXPECT_FALSE(dialog.ResultsValid());
        EXPECT_FALSE(dialog.Button(kOptApply)->isEnabled());
        if (GetParam().focus) {
            EXPECT_EQ(dialog.focusWidget(), dialog.Edit(GetParam().focus, 0));
            EXPECT_EQ(dialog.Edit(GetParam().focus, 0)->selectedText(), dialog.Edit(GetParam().focus, 0)->text());
        }
    });
    ASSERT_EQ(boxes.Texts().size(), 1u) << boxes.AllTexts();
    EXPECT_NE(boxes.Texts()[0].find(GetParam().message), std::string::npos) << boxes.Texts()[0];
    EXPECT_EQ(ResistanceNow(), "300 LOT=1%");
    ASSERT_EQ(window_->Save(), kStatusOk);
    EXPECT_EQ(FileBytes(path_), before);
}

const std::string kGoalKeys = std::string("That[0]=Equates\nFunction[0]=") + kCorner + "\nTo[0]=1k\nMethod=Powell\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, OptimizeRefusal,
    ::testing::Values(CRefusal{"NoParameter", kGoalKeys, "There is nothing to optimize: no enabled parameter", 0},
                      CRefusal{"GoalNamesNoQuantity",
                               "Find[0]=R1\nLow[0]=50\nHigh[0]=1k\nThat[0]=Equates\nFunction[0]=V(NOWHERE)\nTo[0]=1\n",
                               "Can't find label 'NOWHERE'", 0},
                      CRefusal{"HighNotAboveLow", "Find[0]=R1\nLow[0]=1k\nHigh[0]=50\n" + kGoalKeys,
                               "R1's High value must be greater than its Low value.", kOptParamHigh},
                      CRefusal{"LowDoesNotEvaluate", "Find[0]=R1\nLow[0]=5q(\nHigh[0]=1k\n" + kGoalKeys, "Illegal Low",
                               kOptParamLow}),
    [](const ::testing::TestParamInfo<CRefusal>& info) { return info.param.name; });

TEST_F(OptimizeDialogTest, StopEndsTheRunWithTheBestValuesAndChangesNothing)
{
    OpenAndRun("rc_corner.cir", kCmdAc,
               "\n[Optimize]\nAnalysis=AC\nFind[0]=R1\nLow[0]=50\nHigh[0]=1k\nThat[0]=Equates\nFunction[0]=" +
                   std::string(kCorner) + "\nTo[0]=1k\nDE_MAXITER=100000\nMethod=DE\nMinimize_Plot=True\n");
    const std::string before = FileBytes(path_);
    CBoxAnswerer boxes;
    Optimize([&](COptimizeDlg& dialog) {
        // "Minimize Dialog" (the section's): while it runs only the names, values and the run's
        // controls show.
        EXPECT_TRUE(dialog.Check(kOptMinimizeDialog)->isChecked());
        // Stop, once the run has gone a little.
        QTimer::singleShot(300, &dialog, [&dialog] {
            EXPECT_TRUE(dialog.Running());
            EXPECT_FALSE(dialog.Button(kOptClose)->isEnabled());
            EXPECT_FALSE(dialog.Edit(kOptParamLow, 0)->isVisible());
            EXPECT_TRUE(dialog.Edit(kOptParamName, 0)->isVisible());
            Click(dialog.Button(kOptStop));
        });
        Click(dialog.Button(kOptRun));
        EXPECT_FALSE(dialog.Running());
        EXPECT_TRUE(dialog.Edit(kOptParamLow, 0)->isVisible());
        EXPECT_FALSE(dialog.ResultsValid());
        EXPECT_FALSE(dialog.Button(kOptApply)->isEnabled());
        // The best point so far is shown.
        EXPECT_GE(dialog.Data().params[0].optimizedValue, 50);
        EXPECT_LE(dialog.Data().params[0].optimizedValue, 1000);
    });
    // The run that Stop cut short is no failure of its goal: no message about it.
    EXPECT_EQ(boxes.AllTexts(), "");
    EXPECT_EQ(ResistanceNow(), "300 LOT=1%");
    ASSERT_EQ(window_->Save(), kStatusOk);
    EXPECT_EQ(FileBytes(path_), before);
}

TEST_F(OptimizeDialogTest, SettingsListTheMethodsAndTheDialogLooksAsItShould)
{
    OpenAndRun("rc_corner.cir", kCmdAc);
    CBoxAnswerer boxes;
    QImage picture;
    Optimize([&](COptimizeDlg& dialog) {
        // Goals that are not all Equates: the default list has no Levenberg-Marquardt.
        ChooseGoalKind(dialog, 0, kGoalMinimizes);
        Type(dialog.Edit(kOptGoalExpression, 0), "V(OUT)");
        CModalAnswer<COptimizerSettingsDlg> answer([&](COptimizerSettingsDlg& settings) {
            EXPECT_EQ(settings.Using()->count(), 4);
            Click(settings.Button(kOptSettingsDefault));
            ASSERT_EQ(settings.Using()->count(), 3);
            EXPECT_EQ(settings.Using()->item(2)->text(), "Differential Evolution");
            while (settings.Using()->count() > 1) {
                settings.Using()->setCurrentRow(0);
                Click(settings.Button(kOptSettingsRemove));
            }
            EXPECT_FALSE(settings.Button(kOptSettingsRemove)->isEnabled());
            settings.reject();
        });
        Click(dialog.Button(kOptSettings));
        EXPECT_EQ(dialog.Data().settings.methods.size(), 4u);   // cancelled
        // A fifth row shows the scroll bar; removing it hides it again.
        EXPECT_FALSE(dialog.ParamBar()->isVisible());
        Click(dialog.Button(kOptParamInsert, 3));
        EXPECT_TRUE(dialog.ParamBar()->isVisible());
        EXPECT_EQ(dialog.Data().params.size(), 5u);
        Click(dialog.Button(kOptParamRemove, 3));
        EXPECT_FALSE(dialog.ParamBar()->isVisible());
        ChooseGoalKind(dialog, 0, kGoalNone);
        // One case: no Case column.
        EXPECT_FALSE(dialog.SeveralCases());
        EXPECT_FALSE(dialog.Button(kOptGoalCase, 0)->isVisible());
        EXPECT_FALSE(dialog.Edit(kOptGoalCaseText, 0)->isVisible());
        dialog.resize(1180, 330);
        QApplication::processEvents();
        picture = dialog.grab().toImage();
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    golden::ExpectMatchesGolden(picture, "optimize_dialog.png", "optimize_dialog", {24, 1, 0.002});
}

TEST_F(OptimizeDialogTest, TheStatusBarShowsThePromptOfTheControlUnderTheMouse)
{
    OpenAndRun("rc_corner.cir", kCmdAc);
    Optimize([&](COptimizeDlg& dialog) {
        CStatusBar2* bar = dialog.StatusBar();
        ASSERT_NE(bar, nullptr);
        // Every row's control of a column prompts as the first row's does.
        const struct {
            QWidget* control;
            const char* prompt;
        } cases[] = {
            {dialog.Edit(kOptParamLow, 0), "The lowest value the parameter may take."},
            {dialog.Edit(kOptParamLow, 2), "The lowest value the parameter may take."},
            {dialog.Edit(kOptGoalExpression, 3), "The expression the goal measures."},
            {dialog.Button(kOptApply), "Writes the optimized values into the circuit."},
        };
        for (const auto& c : cases) {
            ASSERT_NE(c.control, nullptr) << c.prompt;
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(c.control, &enter);
            EXPECT_EQ(StatusPaneText(*bar, 0).toStdString(), c.prompt);
        }
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(dialog.Button(kOptApply), &leave);
        EXPECT_TRUE(StatusPaneText(*bar, 0).isEmpty());
        dialog.reject();
    });
}

TEST_F(OptimizeDialogTest, TheRowDialogsRefuseWhatTheyCannotUseAndStayOpen)
{
    OpenAndRun("rc_corner.cir", kCmdAc);
    CBoxAnswerer boxes;
    Optimize([&](COptimizeDlg& dialog) {
        CModalAnswer<COptimizeOptionsDlg> options([&](COptimizeOptionsDlg& get) {
            // The circuit's symbol is listed; a name that is no part is refused.
            Click(get.Type(kOptOptionsSymbolic));
            EXPECT_EQ(get.NameList()->currentText(), "CVAL");
            Click(get.Type(kOptOptionsComponent));
            Type(get.NameList()->lineEdit(), "R9");
            get.accept();
            EXPECT_TRUE(get.isVisible());
            get.reject();
        });
        Click(dialog.Button(kOptParamGet, 0));
        ASSERT_TRUE(options.Answered());
        EXPECT_EQ(dialog.Data().params[0].name, "");
        // A typed name that is no quantity fills no range and says nothing until a run; Down on
        // the last row goes back to the first.
        Type(dialog.Edit(kOptParamName, 3), "R9");
        QTest::keyClick(dialog.Edit(kOptParamName, 3), Qt::Key_Down);
        EXPECT_EQ(dialog.focusWidget(), dialog.Edit(kOptParamName, 0));
        EXPECT_EQ(dialog.Data().params[3].name, "R9");
        EXPECT_EQ(dialog.Data().params[3].low, "");
        CModalAnswer<COptimizeImportDlg> import([&](COptimizeImportDlg& importDialog) {
            Type(importDialog.File(), "curve.csv");
            importDialog.Expression()->setCurrentText("");
            importDialog.accept();
            EXPECT_TRUE(importDialog.isVisible());
            importDialog.reject();
        });
        Click(dialog.Button(kOptFileImport));
        ASSERT_TRUE(import.Answered());
        EXPECT_EQ(dialog.Data().goals.size(), 4u);
    });
    ASSERT_EQ(boxes.Texts().size(), 2u) << boxes.AllTexts();
    EXPECT_EQ(boxes.Texts()[0], "Unknown parameter name R9.");
    EXPECT_EQ(boxes.Texts()[1], "An expression must be entered for the file import command to work.");
}

// The printed frequency and target of an imported goal "Y_Level(<column>,1,1,<x>)".
struct CImportedPoint {
    double x = 0.0;
    double y = 0.0;
};
CImportedPoint ImportedPoint(const COptGoal& goal, const std::string& column)
{
    const std::string head = "Y_Level(" + column + ",1,1,";
    EXPECT_EQ(goal.expression.compare(0, head.size(), head), 0) << goal.expression;
    EXPECT_EQ(goal.expression.back(), ')');
    CImportedPoint point;
    point.x = std::strtod(goal.expression.substr(head.size()).c_str(), nullptr);
    point.y = std::strtod(goal.to.c_str(), nullptr);
    return point;
}

std::string ExampleText(const char* name)
{
    return FileBytes((std::filesystem::path(ONDRIX_EXAMPLES_DIR) / name).string());
}

TEST_F(OptimizeDialogTest, ImportsTheCurveOfTheNumericOutputTableARunWrote)
{
    OpenTextAndRun(ExampleText("rc_filter.cir"), kCmdAc);
    ASSERT_TRUE(std::filesystem::exists(dir_ / "circuit.ANO"));
    CBoxAnswerer boxes;
    std::vector<COptGoal> goals;
    QStringList columns;
    Optimize([&](COptimizeDlg& dialog) {
        CModalAnswer<COptimizeImportDlg> import([&](COptimizeImportDlg& importDialog) {
            Type(importDialog.File(), "circuit.ANO");
            for (int i = 0; i < importDialog.Expression()->count(); ++i)
                columns << importDialog.Expression()->itemText(i);
            importDialog.Expression()->setCurrentText("DB(V(OUT))");
            importDialog.accept();
        });
        Click(dialog.Button(kOptFileImport));
        ASSERT_TRUE(import.Answered());
        goals = dialog.Data().goals;
        EXPECT_TRUE(dialog.GoalBar()->isVisible());
        EXPECT_EQ(dialog.Edit(kOptGoalExpression, 0)->text().toStdString(), goals[0].expression);
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    EXPECT_EQ(columns, (QStringList{"F", "DB(V(OUT))", "PH(V(OUT))"}));
    // .AC DEC 10 1 100K: 51 frequencies 10^(k/10); the run's VDB(OUT) of R1 = 1k, C1 = 1u is
    // -10 log10(1 + (f/fc)^2) with fc = 1/(2 pi R1 C1); the table prints 7 digits.
    ASSERT_EQ(goals.size(), 51u);
    const double fc = 1.0 / (2.0 * std::numbers::pi * 1e3 * 1e-6);
    for (size_t k = 0; k < goals.size(); ++k) {
        SCOPED_TRACE(goals[k].expression);
        EXPECT_EQ(goals[k].kind, kGoalEquates);
        const CImportedPoint point = ImportedPoint(goals[k], "DB(V(OUT))");
        const double f = std::pow(10.0, static_cast<double>(k) / 10.0);
        EXPECT_NEAR(point.x, f, 1e-6 * f);
        const double db = -10.0 * std::log10(1.0 + (f / fc) * (f / fc));
        EXPECT_NEAR(point.y, db, 1e-6 * std::fabs(db) + 1e-12);
    }
}

// The table of the second temperature of a run of two (the report cut before its box): its goals
// are measured in that case, and its values are those of R1 at 127 C (1.25 times 1k).
TEST_F(OptimizeDialogTest, TheGoalsOfATableAreMeasuredInTheCaseItsBoxNames)
{
    OpenTextAndRun("RC corner\nV1 IN 0 AC 1\nR1 IN OUT 1k TC1=2.5m\nC1 OUT 0 1u\n.AC DEC 10 1 100k\n"
                   ".PRINT AC VDB(OUT)\n.TEMP 27 127\n.END\n",
                   kCmdAc);
    const std::string report = FileBytes((dir_ / "circuit.ANO").string());
    const size_t hot = report.find("Temperature=127");
    ASSERT_NE(hot, std::string::npos) << report;
    std::ofstream(dir_ / "hot.ANO", std::ios::binary) << report.substr(report.rfind('\n', hot) + 1);
    CBoxAnswerer boxes;
    std::vector<COptGoal> goals;
    Optimize([&](COptimizeDlg& dialog) {
        ASSERT_TRUE(dialog.SeveralCases());
        CModalAnswer<COptimizeImportDlg> import([&](COptimizeImportDlg& importDialog) {
            Type(importDialog.File(), "hot.ANO");
            importDialog.Expression()->setCurrentText("DB(V(OUT))");
            importDialog.accept();
        });
        Click(dialog.Button(kOptFileImport));
        ASSERT_TRUE(import.Answered());
        goals = dialog.Data().goals;
        for (int r = 0; r < kOptVisibleRows; ++r) {
            EXPECT_EQ(dialog.Edit(kOptGoalCaseText, r)->text().toStdString(), "Temperature=127");
        }
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    ASSERT_EQ(goals.size(), 51u);
    const double fc = 1.0 / (2.0 * std::numbers::pi * 1.25e3 * 1e-6);
    for (size_t k = 0; k < goals.size(); ++k) {
        SCOPED_TRACE(goals[k].expression);
        const CImportedPoint point = ImportedPoint(goals[k], "DB(V(OUT))");
        const double f = std::pow(10.0, static_cast<double>(k) / 10.0);
        EXPECT_NEAR(point.x, f, 1e-6 * f);
        const double db = -10.0 * std::log10(1.0 + (f / fc) * (f / fc));
        EXPECT_NEAR(point.y, db, 1e-6 * std::fabs(db) + 1e-12);
    }
}

TEST_F(OptimizeDialogTest, AnImportFileThatHoldsNoTableOfTheColumnIsRefusedAndTheGoalsKept)
{
    OpenAndRun("rc_corner.cir", kCmdAc);
    const struct {
        const char* file;
        const char* text;
        const char* message;
    } cases[] = {
        {"notes.txt", "Some notes\nthat hold no table 1 2\n", "No valid data was found in the specified file."},
        {"other.ANO", "             F     PH(V(OUT))\n          (Hz)\n   1.0  -0.36\n",
         "No valid data was found in the specified file."},
        {"short.ANO", "             F     DB(V(OUT))\n   1.0  -0.1\n   2.0\n",
         "Missing data for column DB(V(OUT)) in import waveform 'DB(V(OUT))'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::ofstream(dir_ / c.file, std::ios::binary) << c.text;
        CBoxAnswerer boxes;
        Optimize([&](COptimizeDlg& dialog) {
            ChooseGoalKind(dialog, 0, kGoalMinimizes);
            Type(dialog.Edit(kOptGoalExpression, 0), "V(OUT)");
            const std::vector<COptGoal> before = dialog.Data().goals;
            CModalAnswer<COptimizeImportDlg> import([&](COptimizeImportDlg& importDialog) {
                Type(importDialog.File(), c.file);
                importDialog.Expression()->setCurrentText("DB(V(OUT))");
                importDialog.accept();
            });
            Click(dialog.Button(kOptFileImport));
            ASSERT_TRUE(import.Answered());
            ASSERT_EQ(dialog.Data().goals.size(), before.size());
            for (size_t i = 0; i < before.size(); ++i) {
                EXPECT_EQ(dialog.Data().goals[i].kind, before[i].kind);
                EXPECT_EQ(dialog.Data().goals[i].expression, before[i].expression);
            }
            EXPECT_EQ(dialog.Edit(kOptGoalExpression, 0)->text(), "V(OUT)");
        });
        ASSERT_EQ(boxes.Texts().size(), 1u) << boxes.AllTexts();
        EXPECT_NE(boxes.Texts()[0].find(c.message), std::string::npos) << boxes.Texts()[0];
    }
}

TEST_F(OptimizeDialogTest, MinimizeDialogPacksTheRunningDialogAndItsEndPutsItBack)
{
    OpenAndRun("rc_corner.cir", kCmdAc,
               "\n[Optimize]\nAnalysis=AC\nFind[0]=R1\nLow[0]=50\nHigh[0]=1k\nThat[0]=Equates\nFunction[0]=" +
                   std::string(kCorner) + "\nTo[0]=1k\nDE_MAXITER=3\nMethod=DE\nMinimize_Plot=True\n");
    CBoxAnswerer boxes;
    QImage picture;
    Optimize([&](COptimizeDlg& dialog) {
        // The result box names the method at work once the run has begun: so named already, the
        // full layout is the one the run's end comes back to.
        dialog.ResultGroup()->setTitle("Differential Evolution");
        dialog.resize(1180, 330);
        QApplication::processEvents();
        // Where the full layout puts the controls (in the dialog's coordinates).
        const auto at = [&dialog](QWidget* widget) { return QRect(widget->mapTo(&dialog, QPoint(0, 0)), widget->size()); };
        std::vector<std::pair<QWidget*, QRect>> full;
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 dialog.FindGroup(), dialog.ThatGroup(), dialog.Edit(kOptParamName, 3), dialog.Edit(kOptParamOptimized, 0),
                 dialog.Edit(kOptGoalExpression, 2), dialog.Edit(kOptGoalError, 1), dialog.Button(kOptStop),
                 dialog.Check(kOptMinimizeDialog), dialog.ResultGroup(), dialog.StatusLine()})
            full.emplace_back(widget, at(widget));
        const QSize fullSize = dialog.size();
        const QRect find = at(dialog.FindGroup());
        const int m = find.bottom() - at(dialog.Edit(kOptParamName, 3)).bottom();
        const int g = at(dialog.Edit(kOptParamOptimized, 0)).left() - at(dialog.Edit(kOptParamCurrent, 0)).right() - 1;
        bool checked = false;
        std::function<void()> whileRunning = [&] {
            if (!dialog.Running()) {
                QTimer::singleShot(0, &dialog, whileRunning);
                return;
            }
            checked = true;
            EXPECT_TRUE(dialog.LayoutMinimized());
            for (QWidget* gone : std::initializer_list<QWidget*>{
                     dialog.Edit(kOptParamLow, 0), dialog.Edit(kOptGoalTo, 0), dialog.GoalKind(0),
                     dialog.Button(kOptParamGet, 0), dialog.Button(kOptRun), dialog.Button(kOptClose),
                     dialog.StartRadio(kOptStartInitial), dialog.ColumnLabel(kOptParamLow)})
                EXPECT_FALSE(gone->isVisible()) << gone->objectName().toStdString();
            // "Find": name, Current and Optimized side by side from m, then the bar and m.
            const QRect packedFind = at(dialog.FindGroup());
            EXPECT_EQ(packedFind.topLeft(), find.topLeft());
            EXPECT_EQ(packedFind.height(), find.height());
            EXPECT_EQ(dialog.Edit(kOptParamName, 0)->x(), m);
            EXPECT_EQ(dialog.Edit(kOptParamCurrent, 0)->x(), m + dialog.Edit(kOptParamName, 0)->width() + g);
            EXPECT_EQ(dialog.ColumnLabel(kOptParamCurrent)->x(), dialog.Edit(kOptParamCurrent, 2)->x());
            EXPECT_EQ(dialog.FindGroup()->width(), dialog.ParamBar()->geometry().right() + 1 + m);
            // "That": m beside it on the same rows, its right edge and value columns where they were.
            const QRect packedThat = at(dialog.ThatGroup());
            EXPECT_EQ(packedThat.left(), packedFind.right() + 1 + m);
            EXPECT_EQ(packedThat.top(), packedFind.top());
            EXPECT_EQ(packedThat.height(), packedFind.height());
            EXPECT_EQ(packedThat.right(), full[1].second.right());
            EXPECT_EQ(at(dialog.Edit(kOptGoalError, 1)).left(), full[5].second.left());
            for (int r = 0; r < kOptVisibleRows; ++r) {
                EXPECT_EQ(dialog.Edit(kOptGoalExpression, r)->y(), dialog.Edit(kOptParamName, r)->y());
                EXPECT_EQ(dialog.Edit(kOptGoalExpression, r)->x(), m);
                EXPECT_EQ(dialog.Edit(kOptGoalCurrent, r)->x() - dialog.Edit(kOptGoalExpression, r)->geometry().right() - 1, g);
            }
            // Below both: Stop, Update Plot, Minimize Dialog and the results m apart; the status line.
            const QRect stop = at(dialog.Button(kOptStop));
            EXPECT_EQ(stop.top(), packedFind.bottom() + 1 + m);
            EXPECT_EQ(stop.left(), packedFind.left());
            EXPECT_EQ(at(dialog.Check(kOptUpdatePlot)).left(), stop.right() + 1 + m);
            EXPECT_EQ(at(dialog.Check(kOptMinimizeDialog)).left(), at(dialog.Check(kOptUpdatePlot)).right() + 1 + m);
            EXPECT_EQ(at(dialog.ResultGroup()).left(), at(dialog.Check(kOptMinimizeDialog)).right() + 1 + m);
            EXPECT_GT(at(dialog.StatusLine()).top(), at(dialog.ResultGroup()).bottom());
            EXPECT_LT(dialog.height(), fullSize.height());
            // The picture without the values of the moment.
            for (int r = 0; r < kOptVisibleRows; ++r)
                for (const int id : {kOptParamCurrent, kOptParamOptimized, kOptGoalCurrent, kOptGoalOptimized, kOptGoalError})
                    dialog.Edit(id, r)->clear();
            for (const int id : {kOptTime, kOptRmsError, kOptPercentError})
                dialog.Edit(id, 0)->clear();
            dialog.StatusLine()->clear();
            picture = dialog.grab().toImage();
        };
        QTimer::singleShot(0, &dialog, whileRunning);
        // A short run: it ends by itself.
        Click(dialog.Button(kOptRun));
        EXPECT_TRUE(checked);
        EXPECT_TRUE(dialog.ResultsValid());
        EXPECT_FALSE(dialog.LayoutMinimized());
        EXPECT_EQ(dialog.size(), fullSize);
        for (const auto& [widget, rect] : full)
            EXPECT_EQ(at(widget), rect) << widget->objectName().toStdString();
        EXPECT_TRUE(dialog.Edit(kOptParamLow, 0)->isVisible());
        EXPECT_TRUE(dialog.Button(kOptClose)->isVisible());
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    golden::ExpectMatchesGolden(picture, "optimize_dialog_packed.png", "optimize_dialog_packed", {24, 1, 0.002});
}

} // namespace optimize_dialog_test
