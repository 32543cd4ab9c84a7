// The component tolerance dialog of a schematic window, driven by events on the offscreen platform
// on tol_divider.cir (R1 and R2 of model RMOD with R=1 LOT=5%, R3 without a model, D1 of DMOD):
// Edit/Change/Tolerances lists the types, models and parameters; Apply writes the LOT and DEV
// groups into the .MODEL statement that the saved circuit file holds; refused tolerances change
// nothing; Cancel takes back every Apply; the tolerance sets apply, save, refuse a name in use and
// delete, and "Tolerance.dat" holds what the dialog left; a part without a model gets one; a
// Monte Carlo run of the statement the dialog wrote varies the parts by it.
#include "limits_fixture.h"
#include "box_answerer.h"
#include "modal_answer.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "gui/schematic_window.h"
#include "gui/tolerance_dialog.h"
#include "platform/folders.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>

#include <gmock/gmock.h>

#include "../app/measure_sections.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace tolerance_dialog_test {

using ::testing::HasSubstr;

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Texts(const QListWidget* list)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list->count(); ++row)
        texts.push_back(list->item(row)->text().toStdString());
    return texts;
}

// Clicks the row of the text (a multiple-selection list toggles it); false when there is none.
bool ClickRow(QListWidget* list, const std::string& text)
{
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text().toStdString() == text) {
            list->scrollToItem(list->item(row));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
            return true;
        }
    return false;
}

bool ClickRowStarting(QListWidget* list, const std::string& start)
{
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text().toStdString().rfind(start, 0) == 0)
            return ClickRow(list, list->item(row)->text().toStdString());
    return false;
}

void Type(QLineEdit* edit, const char* text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void Click(QPushButton* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

class ToleranceDialogTest : public limits_fixture::LimitsWindowTest {
protected:
    void SetUp() override
    {
        LimitsWindowTest::SetUp();
        savedRoot_ = RootFolder();
        SetRootFolder(dir_.string());
        path_ = Fixture("tol_divider.cir");
        app_.InitInstance({path_}, -1);
        QApplication::processEvents();
        frame_ = app_.Frame();
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        ASSERT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        LimitsWindowTest::TearDown();
        SetRootFolder(savedRoot_);
    }
    CCTDoc& Doc() { return window_->CircuitDocument(); }
    std::string FileNow()
    {
        const std::string now = (dir_ / "now.cir").string();
        EXPECT_EQ(WriteCircuitFile(Doc(), now), kStatusOk);
        return ReadBytes(now);
    }
    std::string SetsFile() { return ReadBytes((dir_ / "Tolerance.dat").string()); }
    // Edit/Change/Tolerances... with the answer to its dialog; whether the dialog came.
    bool Tolerances(std::function<void(CToleranceDlg&)> answer)
    {
        CModalAnswer<CToleranceDlg> answerer(std::move(answer));
        QAction* action = frame_->CommandAction(kCmdTolerances);
        EXPECT_NE(action, nullptr);
        if (!action)
            return false;
        EXPECT_EQ(action->text().toStdString(), "&Tolerances...\tCtrl+Shift+T");
        frame_->UpdateCommandStates();
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        QApplication::processEvents();
        return answerer.Answered();
    }
    // The resistor type, then the model entry starting with start.
    static void ChooseModel(CToleranceDlg& dialog, const std::string& start)
    {
        ASSERT_TRUE(ClickRow(dialog.List(kTolTypes), "RESISTOR"));
        ASSERT_TRUE(ClickRowStarting(dialog.List(kTolModels), start));
    }
    static void Finish(CToleranceDlg& dialog, int id)
    {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QString("tol%1").arg(id)), Qt::LeftButton);
    }

    std::string path_;
    std::string savedRoot_;
    CCirFrame* window_ = nullptr;
};

// The lists fill from the circuit; Apply with LOT/1/GAUSS=2% and DEV=0.5% rewrites RMOD's R, the
// Parameters entry shows the new text, OK keeps it: the saved circuit holds the statement, and one
// undo step "Change Tolerance" gives the file back.
TEST_F(ToleranceDialogTest, ApplyWritesTheGroupsIntoTheModelStatement)
{
    const std::string before = FileNow();
    ASSERT_THAT(before, HasSubstr(".MODEL RMOD RES (R=1 LOT=5%)"));
    std::vector<std::string> types, models, parameters, mixed, after;
    EXPECT_TRUE(Tolerances([&](CToleranceDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Tolerances");
        types = Texts(dialog.List(kTolTypes));
        ASSERT_TRUE(ClickRow(dialog.List(kTolTypes), "RESISTOR"));
        models = Texts(dialog.List(kTolModels));
        ASSERT_TRUE(ClickRowStarting(dialog.List(kTolModels), "RMOD"));
        parameters = Texts(dialog.List(kTolParameters));
        // With the entry of R3, which has no model, R's texts differ.
        ASSERT_TRUE(ClickRowStarting(dialog.List(kTolModels), "<Blank>"));
        mixed = Texts(dialog.List(kTolParameters));
        EXPECT_TRUE(dialog.List(kTolSets)->count() > 0);
        EXPECT_FALSE(dialog.Button(kTolSetSave)->isEnabled());
        ASSERT_TRUE(ClickRowStarting(dialog.List(kTolModels), "<Blank>"));
        EXPECT_TRUE(dialog.Button(kTolSetSave)->isEnabled());
        EXPECT_FALSE(dialog.Button(kTolApply)->isEnabled());
        ASSERT_TRUE(ClickRow(dialog.List(kTolParameters), "R=1 LOT=5%"));
        dialog.Combo(kTolLotNumber)->setCurrentText("1");
        dialog.Combo(kTolLotDistribution)->setCurrentText("GAUSS");
        Type(dialog.Edit(kTolLotTolerance), "2%");
        Type(dialog.Edit(kTolDevTolerance), "0.5%");
        Click(dialog.Button(kTolApply));
        after = Texts(dialog.List(kTolParameters));
        Finish(dialog, 1);
    }));
    EXPECT_EQ(types, (std::vector<std::string>{"DIODE", "RESISTOR"}));
    EXPECT_EQ(models, (std::vector<std::string>{"<Blank> (R3)", "RMOD (R1,R2)"}));
    EXPECT_THAT(parameters, ::testing::Contains("R=1 LOT=5%"));
    EXPECT_THAT(parameters, ::testing::Contains("TC1=0"));
    EXPECT_THAT(parameters, ::testing::Contains("CP=undefined"));
    EXPECT_THAT(mixed, ::testing::Contains("R=<Mixed Data>"));
    EXPECT_THAT(mixed, ::testing::Contains("CP=undefined"));
    EXPECT_THAT(after, ::testing::Contains("R=1 LOT/1/GAUSS=2% DEV=0.5%"));
    const std::string file = FileNow();
    EXPECT_THAT(file, HasSubstr(".MODEL RMOD RES (R=1 LOT/1/GAUSS=2% DEV=0.5%)"));
    EXPECT_THAT(file, HasSubstr(".MODEL DMOD D (IS=1e-14 N=1.5)"));
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_STREQ(Doc().UndoRecord()->name.c_str(), "Change Tolerance");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
}

// "10%%" and a negative tolerance are refused with their messages, the edit keeping the text;
// nothing changes and no undo step is made. Leave for LOT with Remove for DEV keeps LOT=5%.
TEST_F(ToleranceDialogTest, RefusedTolerancesChangeNothing)
{
    const std::string before = FileNow();
    CBoxAnswerer boxes;
    std::vector<std::string> after;
    EXPECT_TRUE(Tolerances([&](CToleranceDlg& dialog) {
        ChooseModel(dialog, "RMOD");
        ASSERT_TRUE(ClickRowStarting(dialog.List(kTolParameters), "R="));
        Type(dialog.Edit(kTolLotTolerance), "10%%");
        Click(dialog.Button(kTolApply));
        EXPECT_EQ(dialog.Edit(kTolLotTolerance)->text().toStdString(), "10%%");
        Type(dialog.Edit(kTolLotTolerance), "5%");
        Type(dialog.Edit(kTolDevTolerance), "-1%");
        Click(dialog.Button(kTolApply));
        EXPECT_EQ(FileNow(), before);
        QTest::mouseClick(dialog.Radio(kTolLotLeave), Qt::LeftButton);
        QTest::mouseClick(dialog.Radio(kTolDevRemove), Qt::LeftButton);
        EXPECT_FALSE(dialog.Edit(kTolLotTolerance)->isEnabled());
        Click(dialog.Button(kTolApply));
        after = Texts(dialog.List(kTolParameters));
        Finish(dialog, 1);
    }));
    ASSERT_EQ(boxes.Texts().size(), 2u) << boxes.AllTexts();
    EXPECT_THAT(boxes.Texts()[0], HasSubstr("The LOT tolerance '10%%' is not a value or a percentage of one."));
    EXPECT_THAT(boxes.Texts()[1], HasSubstr("The DEV tolerance '-1%' is negative."));
    EXPECT_THAT(after, ::testing::Contains("R=1 LOT=5%"));
    EXPECT_EQ(FileNow(), before);
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
}

// Cancel after two Applies gives the circuit back as it was when the dialog opened.
TEST_F(ToleranceDialogTest, CancelTakesBackEveryApply)
{
    const std::string before = FileNow();
    std::string applied;
    EXPECT_TRUE(Tolerances([&](CToleranceDlg& dialog) {
        ChooseModel(dialog, "RMOD");
        ASSERT_TRUE(ClickRowStarting(dialog.List(kTolParameters), "R="));
        ASSERT_TRUE(ClickRowStarting(dialog.List(kTolParameters), "TC1="));
        Type(dialog.Edit(kTolLotTolerance), "1%");
        Click(dialog.Button(kTolApply));
        Type(dialog.Edit(kTolDevTolerance), "3m");
        Click(dialog.Button(kTolApply));
        applied = FileNow();
        Finish(dialog, 2);
    }));
    EXPECT_THAT(applied, HasSubstr(".MODEL RMOD RES (R=1 LOT=1% DEV=3m TC1=0 LOT=1% DEV=3m)"));
    EXPECT_EQ(FileNow(), before);
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
}

// The sets of the resistor type: E96 applied puts LOT=1% on R; "Save..." under a name in use is
// refused ("Name already used.") and under a new name adds the set with RMOD's tolerances; Delete
// takes E12 away; "Tolerance.dat" holds the sets as the dialog left them.
TEST_F(ToleranceDialogTest, ToleranceSetsApplySaveAndDelete)
{
    CBoxAnswerer boxes;
    std::vector<std::string> sets, afterSave;
    std::string applied;
    EXPECT_TRUE(Tolerances([&](CToleranceDlg& dialog) {
        ChooseModel(dialog, "RMOD");
        sets = Texts(dialog.List(kTolSets));
        ASSERT_TRUE(ClickRow(dialog.List(kTolSets), "E96"));
        Click(dialog.Button(kTolSetApply));
        applied = FileNow();
        int nameDialogs = 0;
        {
            CEveryModalAnswer<CToleranceTemplateDlg> names([&](CToleranceTemplateDlg& name) {
                ++nameDialogs;
                if (nameDialogs == 1) {
                    Type(name.Edit(), "e24");
                    QTest::mouseClick(name.findChild<QPushButton*>("name1"), Qt::LeftButton);
                    // Refused: the dialog stays with the name selected for a new try.
                    EXPECT_TRUE(name.isVisible());
                    Type(name.Edit(), "Mine");
                }
                QTest::mouseClick(name.findChild<QPushButton*>("name1"), Qt::LeftButton);
            });
            Click(dialog.Button(kTolSetSave));
        }
        afterSave = Texts(dialog.List(kTolSets));
        ASSERT_TRUE(ClickRow(dialog.List(kTolSets), "E96"));
        ASSERT_TRUE(ClickRow(dialog.List(kTolSets), "E12"));
        Click(dialog.Button(kTolSetDelete));
        Finish(dialog, 1);
    }));
    EXPECT_EQ(sets, (std::vector<std::string>{"E12", "E24", "E48", "E96"}));
    EXPECT_THAT(applied, HasSubstr(".MODEL RMOD RES (R=1 LOT=1%)"));
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_THAT(boxes.Texts()[0], HasSubstr("Name already used."));
    EXPECT_EQ(afterSave, (std::vector<std::string>{"E12", "E24", "E48", "E96", "Mine"}));
    const std::string file = SetsFile();
    EXPECT_THAT(file, HasSubstr("[Template]\r\nDevice=RESISTOR\r\nName=Mine\r\nR=LOT=1%\r\n"));
    EXPECT_THAT(file, HasSubstr("Name=E24\r\n"));
    EXPECT_EQ(file.find("Name=E12"), std::string::npos) << file;
    EXPECT_THAT(file, HasSubstr("FileType=Tolerance.dat"));
}

// A "Tolerance.dat" that is not one is refused with its path as the dialog opens, no set comes from
// it, and closing the dialog leaves the file as it was.
TEST_F(ToleranceDialogTest, ASetsFileOfAnotherKindIsRefusedAndKept)
{
    const std::string path = (dir_ / "Tolerance.dat").string();
    const std::string bytes = "[Main]\r\nFileType=Other.dat\r\n[Template]\r\nDevice=RESISTOR\r\nName=Kept\r\n";
    std::ofstream(path, std::ios::binary) << bytes;
    CBoxAnswerer boxes;
    int sets = -1;
    EXPECT_TRUE(Tolerances([&](CToleranceDlg& dialog) {
        ChooseModel(dialog, "RMOD");
        sets = dialog.List(kTolSets)->count();
        Finish(dialog, 1);
    }));
    ASSERT_EQ(boxes.Texts().size(), 1u) << boxes.AllTexts();
    EXPECT_THAT(boxes.Texts()[0], HasSubstr("Bad format in loading file '" + path + "'."));
    EXPECT_EQ(sets, 0);
    EXPECT_EQ(SetsFile(), bytes);
}

// A "<Blank>" entry asks for a model: "Assign Model" lists R3, and RNEW given there becomes R3's
// model, with a statement of its own on the text page that carries the LOT tolerance.
TEST_F(ToleranceDialogTest, APartWithoutAModelGetsOneOnTheWay)
{
    bool listed = false;
    EXPECT_TRUE(Tolerances([&](CToleranceDlg& dialog) {
        ChooseModel(dialog, "<Blank>");
        ASSERT_TRUE(ClickRowStarting(dialog.List(kTolParameters), "R="));
        Type(dialog.Edit(kTolLotTolerance), "10%");
        CModalAnswer<CToleranceModelNameDlg> assign([&](CToleranceModelNameDlg& name) {
            listed = Texts(name.Parts()) == std::vector<std::string>{"R3"} && name.Parts()->item(0)->isSelected();
            QTest::keyClicks(name.Edit(), "RNEW");
            QTest::mouseClick(name.findChild<QPushButton*>("assign1"), Qt::LeftButton);
        });
        Click(dialog.Button(kTolApply));
        EXPECT_THAT(Texts(dialog.List(kTolModels)), ::testing::Contains("RNEW (R3)"));
        Finish(dialog, 1);
    }));
    EXPECT_TRUE(listed);
    const std::string file = FileNow();
    EXPECT_THAT(file, HasSubstr("V=RNEW"));
    EXPECT_THAT(file, HasSubstr(".MODEL RNEW RES (R=1 LOT=10%)"));
}

// What the dialog set is what a run varies: DEV/UNIFORM=1% on RMOD's R in place of its LOT, and
// the statement the saved circuit holds, run by the batch road in a divider of two parts of RMOD
// over 1000 Monte Carlo cases: each part moves alone, sigma(V(OUT)) = sqrt(2) (10 / sqrt(3)) / 4000
// of a 1 V input to first order, within 10 % (the standard error of a deviation from 1000 cases is
// 2.2 %).
TEST_F(ToleranceDialogTest, ARunVariesWhatTheDialogSet)
{
    EXPECT_TRUE(Tolerances([&](CToleranceDlg& dialog) {
        ChooseModel(dialog, "RMOD");
        ASSERT_TRUE(ClickRowStarting(dialog.List(kTolParameters), "R="));
        QTest::mouseClick(dialog.Radio(kTolLotRemove), Qt::LeftButton);
        dialog.Combo(kTolDevDistribution)->setCurrentText("UNIFORM");
        Type(dialog.Edit(kTolDevTolerance), "1%");
        Click(dialog.Button(kTolApply));
        Finish(dialog, 1);
    }));
    const std::string file = FileNow();
    const size_t at = file.find(".MODEL RMOD");
    ASSERT_NE(at, std::string::npos);
    const std::string statement = file.substr(at, file.find('\r', at) - at);
    EXPECT_EQ(statement, ".MODEL RMOD RES (R=1 DEV/UNIFORM=1%)");

    constexpr int kCases = 1000;
    std::ofstream(dir_ / "divider.cir") << "divider\n" << statement
                                        << "\nV1 IN 0 DC 1\nR1 IN OUT RMOD 1K\nR2 OUT 0 RMOD 1K\n.TRAN 1U 10U\n"
                                           ".MEASURE TRAN vout FIND V(OUT) AT=5U\n.MC "
                                        << kCases << " TRAN V(OUT) YMAX SEED=3\n.END\n";
    std::ofstream(dir_ / "runs.bat") << "divider.cir /T\n";
    const std::string command = "'" + std::string(ONDRIX_EXECUTABLE) + "' '@" + (dir_ / "runs.bat").string() +
                                "' '/ROOT:" + (dir_ / "root").string() + "' >'" + (dir_ / "out.txt").string() +
                                "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadBytes((dir_ / "out.txt").string());
    std::vector<double> outputs;
    for (int index = 1; index <= kCases; ++index) {
        std::string report = ReadBytes((dir_ / ("divider.TNO" + std::to_string(index))).string());
        std::erase(report, '\r');
        const auto sections = measuresections::MeasureSections(report);
        ASSERT_EQ(sections.size(), 1u) << index;
        outputs.push_back(std::stod(sections.front().at("VOUT")));
    }
    double mean = 0.0;
    for (const double value : outputs)
        mean += value / kCases;
    double sum = 0.0;
    for (const double value : outputs)
        sum += (value - mean) * (value - mean);
    const double deviation = std::sqrt(sum / (kCases - 1));
    const double sigma = std::sqrt(2.0) * (10.0 / std::sqrt(3.0)) / 4000.0;
    EXPECT_NEAR(deviation, sigma, 0.1 * sigma);
}

} // namespace tolerance_dialog_test
