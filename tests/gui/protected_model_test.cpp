// A model of a protected library in the component parameters dialog, driven by events on the
// offscreen platform: every grid cell reads "Protected" and none can be edited, the source line
// says the library is protected, the model search skips the model, and OK leaves the file byte for
// byte as it was. The model's plain twin of an ordinary library shows its values.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "../common/protected_text_writer.h"
#include "app/characteristic_circuits.h"
#include "app/part_model.h"
#include "gui/analysis_view.h"
#include "gui/characteristic_plot.h"
#include "gui/component_params_dialog.h"
#include "models/library_path.h"
#include "models/model_types.h"
#include "platform/presenter.h"
#include "plots/g2d_doc.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace protected_model_test {

using namespace component_params_test;

const char* const kParams = "(BF=80 IS=2E-15 VAF=60)";

// An NPN transistor Q1 naming the model; the default library of the test's library folder holds
// the plain twin QTWIN and names the protected library PROT.LIB, which holds QPROT.
class ProtectedModelTest : public ComponentParamsTest {
protected:
    void SetUp() override
    {
        ComponentParamsTest::SetUp();
        fs::create_directories(dir_ / "lib");
        SetModelSearchText(kModelNpn, "");
        std::ofstream(dir_ / "lib" / "NOM.LIB") << ".MODEL QTWIN NPN " << kParams << "\n.LIB \"PROT.LIB\"\n";
        std::ofstream(dir_ / "lib" / "PROT.LIB", std::ios::binary)
            << protected_text_writer::ProtectedBytes(std::string("* protected\n.MODEL QPROT NPN ") + kParams + "\n");
    }
    void TearDown() override
    {
        ResetLibraryFolders();
        SetModelSearchText(kModelNpn, "");
        ComponentParamsTest::TearDown();
    }
    // Q1 names the model; with a second model, Q2 beside it names that one.
    CCirRecord& OpenWith(const std::string& model, const std::string& second = "")
    {
        const std::string q2 = second.empty() ? std::string()
                                              : "[Comp]\nName=NPN\nPx=400,80\n\n[Attr]\nON=16,-12,PART\nV=Q2\nStyle=8192\n\n"
                                                "[Attr]\nON=16,-12,MODEL\nV=" + second + "\nStyle=8192\n\n";
        path_ = Write("q1.cir", "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n"
                                "[Comp]\nName=NPN\nPx=200,80\n\n[Attr]\nON=16,-12,PART\nV=Q1\nStyle=8192\n\n"
                                "[Attr]\nON=16,-12,MODEL\nV=" + model + "\nStyle=8192\n\n" + q2 +
                                "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
                                "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n\n"
                                "[Page]\nIndex=1\nSection=0\nType=Text\nPrint=True\nEnable=True\nName=Models\n\n"
                                "[Text Area]\nSection=0\nPage=1\nText=* the models\n");
        {
            int status = kStatusOk;
            std::unique_ptr<CCTDoc> circuit(Workspace().OpenCircuit(path_, &status));
            EXPECT_NE(circuit, nullptr);
            if (circuit) {
                EXPECT_EQ(WriteCircuitFile(*circuit, path_), kStatusOk);
            }
        }
        OpenPage(path_);
        std::vector<std::string> folders = LibraryFolders();
        folders.insert(folders.begin(), (dir_ / "lib").string());
        SetLibraryFolders(folders);
        CCirRecord* part = PartNamed(Doc(), "Q1");
        EXPECT_NE(part, nullptr);
        return *part;
    }
    // What the grid shows: the texts of the shown cells and how many of them can be edited.
    struct CGridState {
        std::vector<std::string> texts;
        int enabled = 0;
        int enabledLabels = 0;
    };
    static CGridState GridState(CGetParametersDlg& dialog)
    {
        CGridState state;
        for (int cell = 0; cell < kParamsGridCells; ++cell) {
            auto* edit = qobject_cast<QLineEdit*>(dialog.Control(kParamsFirstGridEdit + cell));
            auto* label = qobject_cast<QLabel*>(dialog.Control(kParamsFirstGridLabel + cell));
            if (!edit || !edit->isVisible())
                continue;
            state.texts.push_back(edit->text().toStdString());
            state.enabled += edit->isEnabled() ? 1 : 0;
            state.enabledLabels += label && label->isEnabled() ? 1 : 0;
        }
        return state;
    }
    static std::vector<std::string> Listed(const CGetParametersDlg& dialog)
    {
        std::vector<std::string> names;
        for (int i = 0; i < dialog.ModelList()->count(); ++i)
            names.push_back(dialog.ModelList()->item(i)->text().toStdString());
        return names;
    }
    static void RunSearch(CGetParametersDlg& dialog, const QString& condition)
    {
        QLineEdit* field = dialog.ModelSearch();
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, condition);
        ClickButton(dialog, kParamsModelSearchRun);
    }
    std::string path_;
};

// QPROT: every shown cell reads "Protected", no cell nor its label can be edited, nor can "Find..."
// and the level button be pressed; keys typed into the BF cell change nothing; the source line
// names the library as protected; the list offers QPROT and QTWIN but the search BF>50 lists only
// QTWIN. OK: the file byte for byte as before, no message anywhere.
TEST_F(ProtectedModelTest, AProtectedModelShowsProtectedCellsCannotBeEditedAndIsSkippedBySearch)
{
    CBoxAnswerer boxes(kIdOk, true);
    CCirRecord& q1 = OpenWith("QPROT");
    const std::string before = FileNow();
    CGridState shown, afterTyping;
    std::string source, gridName;
    std::vector<std::string> all, found;
    bool findEnabled = true, levelEnabled = true, scrollEnabled = true, isProtected = false;
    ASSERT_TRUE(DoubleClick(PointOn(q1), [&](CGetParametersDlg& dialog) {
        gridName = dialog.GridModel().Name();
        isProtected = dialog.GridModel().Protected();
        shown = GridState(dialog);
        source = qobject_cast<QLabel*>(dialog.Control(kParamsSourceLine))->text().toStdString();
        findEnabled = dialog.Control(kParamsFindParam)->isEnabled();
        levelEnabled = dialog.Control(kParamsLevelMenu)->isEnabled();
        scrollEnabled = dialog.Control(kParamsGridScroll)->isEnabled();
        // Keys typed at the third cell.
        auto* cell = qobject_cast<QLineEdit*>(dialog.Control(kParamsFirstGridEdit + 2));
        dialog.activateWindow();
        QApplication::processEvents();
        cell->setFocus();
        QTest::keyClicks(cell, "999");
        QTest::keyClick(cell, Qt::Key_Tab);
        afterTyping = GridState(dialog);
        all = Listed(dialog);
        RunSearch(dialog, "BF>50");
        found = Listed(dialog);
        ClickButton(dialog, kIdOk);
    }));
    EXPECT_EQ(gridName, "QPROT");
    EXPECT_TRUE(isProtected);
    ASSERT_GE(shown.texts.size(), 3u);
    EXPECT_EQ(shown.texts, std::vector<std::string>(shown.texts.size(), "Protected"));
    EXPECT_EQ(shown.enabled, 0);
    EXPECT_EQ(shown.enabledLabels, 0);
    EXPECT_EQ(afterTyping.texts, shown.texts);
    EXPECT_FALSE(findEnabled);
    EXPECT_FALSE(levelEnabled);
    EXPECT_FALSE(scrollEnabled);
    EXPECT_EQ(source, "Source: Global library located at " + (dir_ / "lib" / "PROT.LIB").string() + " is Protected");
    EXPECT_NE(std::find(all.begin(), all.end(), "QPROT"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "QTWIN"), all.end());
    EXPECT_EQ(found, (std::vector<std::string>{"QTWIN"}));
    EXPECT_EQ(FileNow(), before);
    EXPECT_EQ(PartNamed(Doc(), "Q1")->GetAttrValue(CirAttr(kAttrModel)), "QPROT");
    EXPECT_FALSE(GetPresenter().ErrorBarHasText());
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The plain twin of the same parameters shows them, and its cells can be edited.
TEST_F(ProtectedModelTest, ThePlainTwinShowsItsValues)
{
    CBoxAnswerer boxes(kIdOk, true);
    CCirRecord& q1 = OpenWith("QTWIN");
    std::string bf, vaf, source;
    CGridState shown;
    ASSERT_TRUE(DoubleClick(PointOn(q1), [&](CGetParametersDlg& dialog) {
        shown = GridState(dialog);
        bf = GridText(dialog, "BF");
        vaf = GridText(dialog, "VAF");
        source = qobject_cast<QLabel*>(dialog.Control(kParamsSourceLine))->text().toStdString();
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(bf, "80");
    EXPECT_EQ(vaf, "60");
    EXPECT_GT(shown.enabled, 0);
    EXPECT_EQ(source, "Source: Global library located at " + (dir_ / "lib" / "NOM.LIB").string());
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The run uses the protected model: "Plot..." of Q1 on QPROT draws the Ic vs. Vce curves of Q2 on
// its plain twin QTWIN, point for point, and neither dialog changes the file.
TEST_F(ProtectedModelTest, TheCharacteristicPlotOfTheProtectedModelIsThatOfItsPlainTwin)
{
    CBoxAnswerer boxes(kIdOk, true);
    CCirRecord& q1 = OpenWith("QPROT", "QTWIN");
    const std::string before = FileNow();
    const auto curves = [&](CCirRecord& part, std::string* message) {
        std::vector<double> values;
        EXPECT_TRUE(DoubleClick(PointOn(part), [&](CGetParametersDlg& dialog) {
            ClickButton(dialog, kParamsPlot);
            ASSERT_NE(dialog.PlotPane(), nullptr);
            *message = dialog.PlotPane()->Message().toStdString();
            ASSERT_NE(dialog.PlotPane()->View(), nullptr) << *message;
            CG2DDoc& analysis = *dialog.PlotPane()->Analysis();
            ASSERT_FALSE(analysis.waveforms.plots.empty());
            const int branches = static_cast<int>(analysis.waveforms.plots[0].branchFirst.size());
            for (int branch = 0; branch < branches; ++branch)
                for (double vce : {0.1, 1.0, 5.0}) {
                    double y = NAN;
                    EXPECT_TRUE(CurveValueAt(analysis, 0, branch, vce, &y)) << branch << " " << vce;
                    values.push_back(y);
                }
            ClickButton(dialog, kIdCancel);
        }));
        return values;
    };
    std::string protMessage, twinMessage;
    const std::vector<double> prot = curves(q1, &protMessage);
    const std::vector<double> twin = curves(*PartNamed(Doc(), "Q2"), &twinMessage);
    ASSERT_GE(prot.size(), 6u) << protMessage;
    EXPECT_EQ(prot, twin);
    // The curves carry current: some milliamperes at 5 V on the top branch.
    EXPECT_GT(prot.back(), 1e-3);
    EXPECT_EQ(FileNow(), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace protected_model_test
