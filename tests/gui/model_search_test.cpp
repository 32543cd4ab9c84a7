// The model search and the binned MOSFET models of the component parameters dialog, driven by
// events on the offscreen platform: a condition on the model parameters typed into the search field
// lists the models of the libraries on the library path that meet it, one chosen names the part's
// model and OK writes it (one undo step gives the file back byte for byte); a search that lists
// nothing says so under the field and changes nothing. An NMOS part naming a binned set shows the
// bin that holds its L and W, the bin follows an edited L, and a size no bin holds is said under the
// grid with the bins there are; "Show Binning" shows the binning parameters of the BSIM3 grid.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "golden_compare.h"
#include "app/part_model.h"
#include "app/window_settings.h"
#include "gui/component_params_dialog.h"
#include "models/library_path.h"
#include "models/model_params.h"
#include "models/model_types.h"
#include "support/status_codes.h"
#include "platform/presenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace component_params_test {

std::vector<std::string> ListedModels(const CGetParametersDlg& dialog)
{
    std::vector<std::string> names;
    for (int i = 0; i < dialog.ModelList()->count(); ++i)
        names.push_back(dialog.ModelList()->item(i)->text().toStdString());
    return names;
}

// Types the condition into the search field and presses the search button.
void Search(CGetParametersDlg& dialog, const QString& condition)
{
    QLineEdit* field = dialog.ModelSearch();
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, condition);
    ClickButton(dialog, kParamsModelSearchRun);
}

std::string SourceLine(CGetParametersDlg& dialog)
{
    return qobject_cast<QLabel*>(dialog.Control(kParamsSourceLine))->text().toStdString();
}

// An NPN transistor Q1 naming QGAIN50; the default library of the library folder (the test's own)
// holds four models, the circuit none.
class ModelSearchTest : public ComponentParamsTest {
protected:
    void SetUp() override
    {
        ComponentParamsTest::SetUp();
        fs::create_directories(dir_ / "lib");
        SetModelSearchText(kModelNpn, "");
        WindowSettings().showBinning = 0;
    }
    void TearDown() override
    {
        ResetLibraryFolders();
        SetModelSearchText(kModelNpn, "");
        WindowSettings().showBinning = 0;
        ComponentParamsTest::TearDown();
    }
    CCirRecord& Open(const std::string& parts, const std::string& models)
    {
        const std::string path =
            Write("parts.cir", "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n" + parts +
                                   "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
                                   "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n\n"
                                   "[Page]\nIndex=1\nSection=0\nType=Text\nPrint=True\nEnable=True\nName=Models\n\n"
                                   "[Text Area]\nSection=0\nPage=1\n" + models);
        {
            int status = kStatusOk;
            std::unique_ptr<CCTDoc> circuit(Workspace().OpenCircuit(path, &status));
            EXPECT_NE(circuit, nullptr);
            if (circuit) {
                EXPECT_EQ(WriteCircuitFile(*circuit, path), kStatusOk);
            }
        }
        path_ = path;
        OpenPage(path);
        // The test's folder first (the program has set the folders of its settings): its NOM.LIB
        // is the default library.
        std::vector<std::string> folders = LibraryFolders();
        folders.insert(folders.begin(), (dir_ / "lib").string());
        SetLibraryFolders(folders);
        CCirRecord* part = Doc().circuit.objectList.head ? PartNamed(Doc(), part_) : nullptr;
        EXPECT_NE(part, nullptr);
        return *part;
    }
    CCirRecord& OpenTransistor()
    {
        std::ofstream(dir_ / "lib" / "NOM.LIB") << ".MODEL QGAIN400 NPN (BF=400)\n.MODEL QGAIN50 NPN (BF=50)\n"
                                                   ".MODEL QGAIN150 NPN (BF=150 VAF=80)\n.MODEL QPNP300 PNP (BF=300)\n";
        part_ = "Q1";
        return Open("[Comp]\nName=NPN\nPx=200,80\n\n[Attr]\nON=16,-12,PART\nV=Q1\nStyle=8192\n\n"
                    "[Attr]\nON=16,-12,MODEL\nV=QGAIN50\nStyle=8192\n\n",
                    "Text=* the models\n");
    }
    std::string path_;
    std::string part_;
};

// "BF>300" typed into the search field and the button pressed: of the three NPN models of the
// default library only QGAIN400 is listed (the PNP is no NPN's). Chosen, it names Q1's MODEL, the
// grid shows its BF and the library it comes from; OK and the saved file names it. The condition is
// shown again when the dialog opens next; an empty condition lists every model again. One undo
// gives the file back byte for byte.
TEST_F(ModelSearchTest, ASearchListsTheModelsThatMeetItAndTheOneChosenIsWrittenAndUndoneInOneStep)
{
    CBoxAnswerer boxes(kIdOk, true);
    CCirRecord& q1 = OpenTransistor();
    const std::string before = ReadBytes(path_);
    std::vector<std::string> all, found, again, byEnter;
    bool openAfterEnter = false;
    std::string shownModel, bf, source, reopened;
    bool messageShown = true;
    ASSERT_TRUE(DoubleClick(PointOn(q1), [&](CGetParametersDlg& dialog) {
        all = ListedModels(dialog);
        EXPECT_TRUE(dialog.ModelSearch()->isVisible());
        Search(dialog, "BF>300");
        found = ListedModels(dialog);
        messageShown = dialog.ModelSearchMessage()->isVisible();
        ChooseModel(dialog, "QGAIN400");
        shownModel = dialog.ValueField()->currentText().toStdString();
        bf = GridText(dialog, "BF");
        source = SourceLine(dialog);
        ClickButton(dialog, kIdOk);
    }));
    EXPECT_EQ(all, (std::vector<std::string>{"QGAIN150", "QGAIN400", "QGAIN50"}));
    EXPECT_EQ(found, (std::vector<std::string>{"QGAIN400"}));
    EXPECT_FALSE(messageShown);
    EXPECT_EQ(shownModel, "QGAIN400");
    EXPECT_EQ(bf, "400");
    EXPECT_EQ(source, "Source: Global library located at " + (dir_ / "lib" / "NOM.LIB").string());
    EXPECT_EQ(PartNamed(Doc(), "Q1")->GetAttrValue(CirAttr(kAttrModel)), "QGAIN400");
    EXPECT_EQ(ModelSearchText(kModelNpn), "BF>300");
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_STREQ(Doc().UndoRecord()->name.c_str(), "Attribute Change");
    ASSERT_EQ(window_->Save(), kStatusOk);
    const std::string saved = ReadBytes(path_);
    EXPECT_NE(saved.find("MODEL\r\nV=QGAIN400"), std::string::npos) << saved;

    // Reopened: the condition is there, not yet run; Enter in the field runs it (the dialog stays
    // open); an empty one lists every model again.
    OpenDialog(*view_, *PartNamed(Doc(), "Q1"), [&](CGetParametersDlg& dialog) {
        reopened = dialog.ModelSearch()->text().toStdString();
        dialog.ModelSearch()->setFocus();
        QTest::keyClick(dialog.ModelSearch(), Qt::Key_Return);
        byEnter = ListedModels(dialog);
        openAfterEnter = dialog.isVisible();
        Search(dialog, "");
        again = ListedModels(dialog);
        ClickButton(dialog, kIdCancel);
    });
    EXPECT_EQ(byEnter, (std::vector<std::string>{"QGAIN400"}));
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(reopened, "BF>300");
    EXPECT_EQ(again, all);
    EXPECT_EQ(ModelSearchText(kModelNpn), "BF>300") << "an empty condition keeps the one kept";

    frame_->MdiArea().setActiveSubWindow(window_);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A search that lists nothing says why under the field, the list is empty and the part keeps its
// model: a condition no model meets, one that names no parameter of the type, one that does not
// read. OK then writes nothing.
TEST_F(ModelSearchTest, ASearchThatListsNothingSaysSoUnderTheFieldAndChangesNothing)
{
    struct Case {
        const char* condition;
        const char* message;
    };
    const Case cases[] = {
        {"BF>1000", "No model of the list meets BF>1000."},
        {"BF>100 AND VAF>100", "No model of the list meets BF>100 AND VAF>100."},
        {"NOSUCH>1", "The condition NOSUCH>1 does not read for the models of the type."},
        {"BF>", "The condition BF> does not read for the models of the type."},
    };
    CBoxAnswerer boxes(kIdOk, true);
    CCirRecord& q1 = OpenTransistor();
    const std::string before = ReadBytes(path_);
    std::vector<std::string> messages, models, lists;
    std::vector<int> counts;
    ASSERT_TRUE(DoubleClick(PointOn(q1), [&](CGetParametersDlg& dialog) {
        for (const Case& c : cases) {
            Search(dialog, c.condition);
            counts.push_back(dialog.ModelList()->count());
            messages.push_back(dialog.ModelSearchMessage()->isVisible()
                                   ? dialog.ModelSearchMessage()->text().toStdString()
                                   : "(no message)");
            models.push_back(dialog.ValueField()->currentText().toStdString());
        }
        ClickButton(dialog, kIdOk);
    }));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(counts[i], 0) << cases[i].condition;
        EXPECT_EQ(messages[i], cases[i].message) << cases[i].condition;
        EXPECT_EQ(models[i], "QGAIN50") << cases[i].condition;
    }
    EXPECT_EQ(PartNamed(Doc(), "Q1")->GetAttrValue(CirAttr(kAttrModel)), "QGAIN50");
    EXPECT_EQ(FileNow(), before);
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// An NMOS M1 of L=0.5u W=2u naming the binned set NCH of two BSIM3 bins (lengths up to 1u, and
// from 1u to 10u).
class BinnedModelTest : public ModelSearchTest {
protected:
    CCirRecord& OpenMosfet()
    {
        part_ = "M1";
        return Open("[Comp]\nName=NMOS\nPx=200,80\n\n[Attr]\nON=16,-12,PART\nV=M1\nStyle=8192\n\n"
                    "[Attr]\nON=16,-12,VALUE\nV=L=0.5u W=2u\nStyle=8192\n\n"
                    "[Attr]\nON=16,-12,MODEL\nV=NCH\nStyle=8192\n\n",
                    "Text=.MODEL NCH.1 NMOS (LEVEL=8 LMIN=0.1u LMAX=1u WMIN=1u WMAX=10u VTH0=0.5)\n"
                    "Text=.MODEL NCH.2 NMOS (LEVEL=8 LMIN=1u LMAX=10u WMIN=1u WMAX=10u VTH0=0.7)\n");
    }
    static std::string CurrentModelRow(CGetParametersDlg& dialog)
    {
        QListWidgetItem* item = dialog.ModelList()->currentItem();
        return item ? item->text().toStdString() : "";
    }
    static int ShownGridCells(CGetParametersDlg& dialog)
    {
        int shown = 0;
        for (int cell = 0; cell < kParamsGridCells; ++cell)
            shown += dialog.Control(kParamsFirstGridEdit + cell)->isVisible() ? 1 : 0;
        return shown;
    }
};

// M1 opens on bin NCH.1 (its VTH0 0.5, the list's row NCH.1); L=2u typed into VALUE moves it to
// NCH.2 (VTH0 0.7); L=20u, which no bin holds, leaves the grid empty with the message and the bins
// under it (and nothing in the error window). Cancel: the file as it was.
TEST_F(BinnedModelTest, TheBinHoldingTheLengthAndWidthIsShownAndFollowsAnEditedLength)
{
    CBoxAnswerer boxes(kIdOk, true);
    CCirRecord& m1 = OpenMosfet();
    const std::string before = ReadBytes(path_);
    std::string firstName, firstVth0, firstRow, secondName, secondVth0, secondRow, message, modelAttr;
    int cellsAfterMiss = -1;
    bool messageBefore = true;
    ASSERT_TRUE(DoubleClick(PointOn(m1), [&](CGetParametersDlg& dialog) {
        firstName = dialog.GridModel().Name();
        firstVth0 = GridText(dialog, "VTH0");
        firstRow = CurrentModelRow(dialog);
        messageBefore = dialog.GridMessage()->isVisible();
        // The value is taken when another attribute is selected.
        SelectRow(dialog, "VALUE");
        TypeValue(dialog, "L=2u W=2u");
        SelectRow(dialog, "MODEL");
        secondName = dialog.GridModel().Name();
        secondVth0 = GridText(dialog, "VTH0");
        secondRow = CurrentModelRow(dialog);
        SelectRow(dialog, "VALUE");
        TypeValue(dialog, "L=20u W=2u");
        SelectRow(dialog, "MODEL");
        message = dialog.GridMessage()->isVisible() ? dialog.GridMessage()->text().toStdString() : "(no message)";
        cellsAfterMiss = ShownGridCells(dialog);
        modelAttr = dialog.Params().Copy().GetAttrValue(CirAttr(kAttrModel));
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(firstName, "NCH.1");
    EXPECT_EQ(firstVth0, "0.5");
    EXPECT_EQ(firstRow, "NCH.1");
    EXPECT_FALSE(messageBefore);
    EXPECT_EQ(secondName, "NCH.2");
    EXPECT_EQ(secondVth0, "0.7");
    EXPECT_EQ(secondRow, "NCH.2");
    EXPECT_EQ(message, "Missing model statement 'NCH' L=2e-05 W=2e-06. Found Similar Matches. NCH.1, NCH.2");
    EXPECT_EQ(cellsAfterMiss, 0);
    EXPECT_FALSE(GetPresenter().ErrorBarHasText()) << "said under the grid, not in the error window";
    EXPECT_EQ(modelAttr, "NCH");
    EXPECT_EQ(FileNow(), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A thermal LEVEL typed into the grid of M1, a MOSFET that is not thermal, is refused with the
// list of the LEVEL values it can take: said once, in the box over the dialog, and not in the error
// window; LEVEL stays 8 and Cancel leaves the file as it was.
TEST_F(BinnedModelTest, AThermalLevelOfAMosfetIsRefusedOnceInTheDialogAndNotInTheErrorWindow)
{
    int thermal = -1;
    for (int type = 0; type < kModelTypeCount && thermal < 0; ++type)
        if (GetBaseModelType(type) == kModelNmos && type != kModelNmos &&
            (ModelTypeTable[type].typeFlags & kModelTypeThermal) != 0)
            thermal = type;
    ASSERT_GE(thermal, 0);
    const int level = SelectingLevel(thermal);
    CBoxAnswerer boxes(kIdOk, true);
    CCirRecord& m1 = OpenMosfet();
    const std::string before = ReadBytes(path_);
    std::string kept;
    ASSERT_TRUE(DoubleClick(PointOn(m1), [&](CGetParametersDlg& dialog) {
        TypeParam(dialog, "LEVEL", QString::number(level));
        kept = GridText(dialog, "LEVEL");
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(kept, "8");
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"LEVEL must be " + MosfetLevelListText(kMsgNonThermalLevelList) +
                                                       "\nNon-Thermal definitions can not use a Thermal model."}));
    EXPECT_FALSE(GetPresenter().ErrorBarHasText()) << "said in the dialog, not in the error window";
    EXPECT_EQ(FileNow(), before);
}

// "Show Binning" shows on the BSIM3 grid, unchecked: the cell after VTH0 is not its length term
// LVTH0 and the grid has fewer rows than the type's 421 parameters need; checked: LVTH0 follows
// VTH0, the grid scrolls over all 141 rows and the preference is on; off again, asking the grid for
// the hidden LVTH0 (as "Find..." does) turns it on. The dialog with the search field and "Show
// Binning" (golden).
TEST_F(BinnedModelTest, ShowBinningShowsTheBinningParametersOfTheGrid)
{
    CBoxAnswerer boxes(kIdOk, true);
    CCirRecord& m1 = OpenMosfet();
    bool visible = false, checkedBefore = true;
    std::string afterVth0Off, afterVth0On;
    int rowsOff = -1, rowsOn = -1, offAgain = -1;
    std::string foundCell;
    bool checkedByFind = false;
    QImage picture;
    const auto afterVth0 = [](CGetParametersDlg& dialog) {
        const int cell = dialog.ShowParamInGrid("VTH0");
        if (cell < 0 || cell + 1 >= kParamsGridCells)
            return std::string("(no cell)");
        return qobject_cast<QLabel*>(dialog.Control(kParamsFirstGridLabel + cell + 1))->text().toStdString();
    };
    const auto rows = [](CGetParametersDlg& dialog) {
        auto* scroll = qobject_cast<QScrollBar*>(dialog.Control(kParamsGridScroll));
        return scroll->maximum() + kParamsGridCells / 3;
    };
    ASSERT_TRUE(DoubleClick(PointOn(m1), [&](CGetParametersDlg& dialog) {
        auto* check = qobject_cast<QCheckBox*>(dialog.Control(kParamsShowBinning));
        ASSERT_NE(check, nullptr);
        visible = check->isVisible();
        checkedBefore = check->isChecked();
        dialog.resize(640, 900);
        QApplication::processEvents();
        picture = dialog.grab().toImage();
        rowsOff = rows(dialog);
        afterVth0Off = afterVth0(dialog);
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
        rowsOn = rows(dialog);
        afterVth0On = afterVth0(dialog);
        // Off again, a hidden binning parameter asked for (as "Find..." does) turns it on.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
        offAgain = WindowSettings().showBinning;
        const int cell = dialog.ShowParamInGrid("LVTH0");
        foundCell = cell >= 0 ? qobject_cast<QLabel*>(dialog.Control(kParamsFirstGridLabel + cell))->text().toStdString() : "";
        checkedByFind = check->isChecked();
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_TRUE(visible);
    EXPECT_FALSE(checkedBefore);
    EXPECT_EQ(WindowSettings().showBinning, 1);
    EXPECT_NE(afterVth0Off, "LVTH0");
    EXPECT_NE(afterVth0Off, "(no cell)");
    EXPECT_EQ(afterVth0On, "LVTH0");
    EXPECT_EQ(rowsOn, (421 + 2) / 3);
    EXPECT_LT(rowsOff, rowsOn - 80) << "the 246 length, width and cross terms are hidden";
    EXPECT_EQ(offAgain, 0);
    EXPECT_EQ(foundCell, "LVTH0");
    EXPECT_TRUE(checkedByFind);
    golden::ExpectMatchesGolden(picture, "params_dialog_M1_binned.png", "params_dialog_M1_binned", {24, 1, 0.002});
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace component_params_test
