// The Rename Components command of the schematic window, driven by events on the offscreen
// platform: Edit/Change/Rename Components opens its dialog with the order last chosen; "Top to
// Bottom" numbers the parts by rows, "Left to Right" by columns, a .PARAM text that names a part
// follows, and one undo step gives the file back. Cancel renames nothing.
#include "limits_fixture.h"
#include "modal_answer.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/rename_components.h"
#include "gui/rename_components_dialog.h"
#include "gui/schematic_window.h"

#include <QDialogButtonBox>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>

#include <fstream>
#include <iterator>

namespace rename_components_dialog_test {

// Three resistors: RX top middle, RY left at mid height, RZ right at the bottom, and a .PARAM text
// that names RZ.
const char kCircuit[] = "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n"
                        "[Comp]\nName=Resistor\nPx=200,80\n\n[Attr]\nON=16,-12,PART\nV=RX\nStyle=8192\n\n"
                        "[Attr]\nON=16,-12,RESISTANCE\nV=1K\nStyle=8192\n\n"
                        "[Comp]\nName=Resistor\nPx=96,200\n\n[Attr]\nON=16,-12,PART\nV=RY\nStyle=8192\n\n"
                        "[Attr]\nON=16,-12,RESISTANCE\nV=2K\nStyle=8192\n\n"
                        "[Comp]\nName=Resistor\nPx=320,320\n\n[Attr]\nON=16,-12,PART\nV=RZ\nStyle=8192\n\n"
                        "[Attr]\nON=16,-12,RESISTANCE\nV=3K\nStyle=8192\n\n"
                        "[Grid Text]\nText=\".PARAM RSUM=RZ\"\nPx=400,40\n\n"
                        "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
                        "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n";

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RenameComponentsTest : public limits_fixture::LimitsWindowTest {
protected:
    void SetUp() override
    {
        LimitsWindowTest::SetUp();
        // The order a program run starts with.
        SetRenameComponentsOrder(kRenameLeftToRight);
        path_ = Write("three_r.cir", kCircuit);
        app_.InitInstance({path_}, -1);
        QApplication::processEvents();
        frame_ = app_.Frame();
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        ASSERT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        QApplication::processEvents();
    }
    CCTDoc& Doc() { return window_->CircuitDocument(); }
    std::string FileNow()
    {
        const std::string now = (dir_ / "now.cir").string();
        EXPECT_EQ(WriteCircuitFile(Doc(), now), kStatusOk);
        return ReadBytes(now);
    }
    // The PART of the resistor with the resistance, and the text of the .PARAM grid text.
    std::string PartOf(const std::string& resistance)
    {
        for (CLinkNode* node = Doc().circuit.objectList.head; node; node = node->next) {
            const CCirRecord* object = ObjectOfNode(node);
            if (object && object->kind == kObjComponent && object->GetAttrValue(CirAttr(kAttrResistance)) == resistance)
                return object->GetAttrValue(CirAttr(kAttrPart));
        }
        return "";
    }
    std::string Names() { return PartOf("1K") + " " + PartOf("2K") + " " + PartOf("3K"); }
    std::string ParamText()
    {
        const std::string file = FileNow();
        const size_t at = file.find("Text=\".PARAM");
        return at == std::string::npos ? "" : file.substr(at + 6, file.find('"', at + 6) - at - 6);
    }
    // Edit/Change/Rename Components... with the answer to its dialog; whether the dialog came.
    bool Rename(std::function<void(CRenameComponentDlg&)> answer)
    {
        CModalAnswer<CRenameComponentDlg> answerer(std::move(answer));
        QAction* action = frame_->CommandAction(kCmdRenameComponents);
        EXPECT_NE(action, nullptr);
        if (!action)
            return false;
        EXPECT_EQ(action->text().toStdString(), "&Rename Components...");
        frame_->UpdateCommandStates();
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        QApplication::processEvents();
        return answerer.Answered();
    }
    static void Choose(CRenameComponentDlg& dialog, QRadioButton* order, QDialogButtonBox::StandardButton button)
    {
        QTest::mouseClick(order, Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(button), Qt::LeftButton);
    }

    std::string path_;
    CCirFrame* window_ = nullptr;
};

// The first opening checks "Left to Right". "Top to Bottom" and OK: RX (top), RY (middle), RZ
// (bottom) become R1, R2, R3 and the .PARAM text follows RZ; the next opening checks "Top to
// Bottom", and "Left to Right" then numbers RY (left), RX, RZ (right). Each rename is one undo
// step "Rename Components"; two undos give the file back.
TEST_F(RenameComponentsTest, TheOrderChosenNumbersThePartsAndIsCheckedAtTheNextOpening)
{
    const std::string before = FileNow();
    ASSERT_EQ(Names(), "RX RY RZ");
    bool firstLeftToRight = false, secondTopToBottom = false;
    EXPECT_TRUE(Rename([&](CRenameComponentDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Rename Components");
        firstLeftToRight = dialog.LeftToRight()->isChecked() && !dialog.TopToBottom()->isChecked();
        Choose(dialog, dialog.TopToBottom(), QDialogButtonBox::Ok);
    }));
    EXPECT_TRUE(firstLeftToRight);
    EXPECT_EQ(Names(), "R1 R2 R3");
    EXPECT_EQ(ParamText(), ".PARAM RSUM=R3");
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_STREQ(Doc().UndoRecord()->name.c_str(), "Rename Components");
    const std::string byRows = FileNow();

    EXPECT_TRUE(Rename([&](CRenameComponentDlg& dialog) {
        secondTopToBottom = dialog.TopToBottom()->isChecked() && !dialog.LeftToRight()->isChecked();
        Choose(dialog, dialog.LeftToRight(), QDialogButtonBox::Ok);
    }));
    EXPECT_TRUE(secondTopToBottom);
    EXPECT_EQ(Names(), "R2 R1 R3");
    EXPECT_EQ(ParamText(), ".PARAM RSUM=R3");

    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), byRows);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
}

// Cancel after choosing another order: nothing renamed, no undo step, and the order remembered
// stays the one confirmed last.
TEST_F(RenameComponentsTest, CancelRenamesNothingAndKeepsTheOrderConfirmedLast)
{
    const std::string before = FileNow();
    bool leftToRight = false, keptLeftToRight = false;
    EXPECT_TRUE(Rename([&](CRenameComponentDlg& dialog) {
        Choose(dialog, dialog.LeftToRight(), QDialogButtonBox::Ok);
    }));
    ASSERT_EQ(Names(), "R2 R1 R3");
    const std::string renamed = FileNow();
    EXPECT_TRUE(Rename([&](CRenameComponentDlg& dialog) {
        leftToRight = dialog.LeftToRight()->isChecked();
        Choose(dialog, dialog.TopToBottom(), QDialogButtonBox::Cancel);
    }));
    EXPECT_TRUE(leftToRight);
    EXPECT_EQ(FileNow(), renamed);
    EXPECT_TRUE(Rename([&](CRenameComponentDlg& dialog) {
        keptLeftToRight = dialog.LeftToRight()->isChecked();
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    }));
    EXPECT_TRUE(keptLeftToRight);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
}

// With an analysis open on the RC circuit the command is not offered, even with the schematic
// window in front, and choosing it anyway opens no dialog and renames nothing.
TEST_F(RenameComponentsTest, AnOpenAnalysisTakesTheCommandAway)
{
    OpenLimits(Fixture("schem_rc.cir"));
    window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(PartOf("1K"), "R1");
    frame_->MdiArea().setActiveSubWindow(window_);
    QApplication::processEvents();
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->CommandAction(kCmdRenameComponents)->isEnabled());
    CModalAnswer<CRenameComponentDlg> answerer([](CRenameComponentDlg& dialog) { dialog.reject(); });
    EXPECT_FALSE(frame_->OnCommand(kCmdRenameComponents));
    QApplication::processEvents();
    EXPECT_FALSE(answerer.Answered());
    EXPECT_EQ(PartOf("1K"), "R1");
}

} // namespace rename_components_dialog_test
