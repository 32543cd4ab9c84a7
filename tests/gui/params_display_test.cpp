// The "Display" checks of the component parameters dialog: they show what the part's file keys
// say when the dialog opens, write the working copy when clicked, and OK writes them into the part
// in the dialog's one undo step (Cancel writes nothing). The schematic then paints what they say:
// the pin numbers of the part's package, the names of its pins.
#include "component_params_fixture.h"
#include "pin_text_pixels.h"
#include "box_answerer.h"
#include "circuit/part_display.h"
#include "components/package_library.h"
#include "gui/command_table.h"
#include "gui/page_geometry.h"
#include "support/undo_record.h"

#include <QCheckBox>
#include <QImage>

#include <array>
#include <string>
#include <vector>

namespace params_display_test {

using namespace component_params_test;
using pin_text_pixels::BluePixelsAround;

// Q1, an NPN (of the circuit's own model QN) whose definition's packages (the shipped "Demo.pkg") give it the TO-92 pins, shows
// nothing of its own; R1 shows the names of its pins.
class ParamsDisplayTest : public ComponentParamsTest {
protected:
    void OpenCircuit()
    {
        OpenPage(Write("display.cir", "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n"
                                      "[Comp]\nName=NPN\nPx=200,80\n\n[Attr]\nON=16,-12,PART\nV=Q1\nStyle=8192\n\n"
                                      "[Attr]\nON=16,-12,MODEL\nV=QN\nStyle=8192\n\n"
                                      "[Comp]\nName=Resistor\nStyle=ShowPinText\nPx=400,80\n\n"
                                      "[Attr]\nON=16,-12,PART\nV=R1\nStyle=8192\n\n"
                                      "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
                                      "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n\n"
                                      "[Page]\nIndex=1\nSection=0\nType=Text\nPrint=True\nEnable=True\nName=Models\n\n"
                                      "[Text Area]\nSection=0\nPage=1\nText=.MODEL QN NPN (BF=100)\n"));
        before_ = FileNow();
        undoBefore_ = Doc().UndoRecord();
    }
    static QCheckBox* Check(CGetParametersDlg& dialog, CPartDisplay display)
    {
        return qobject_cast<QCheckBox*>(dialog.Control(kParamsDisplayChecks[static_cast<int>(display)]));
    }
    static void Click(CGetParametersDlg& dialog, CPartDisplay display)
    {
        QCheckBox* check = Check(dialog, display);
        ASSERT_NE(check, nullptr);
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    }
    static std::array<bool, kPartDisplayCount> Checked(CGetParametersDlg& dialog)
    {
        std::array<bool, kPartDisplayCount> checked{};
        for (int i = 0; i < kPartDisplayCount; ++i)
            if (QCheckBox* check = Check(dialog, static_cast<CPartDisplay>(i)))
                checked[i] = check->isChecked();
        return checked;
    }
    // The blue pixels at each pin of the part in the page as painted now.
    std::vector<int> BlueAtPins(const std::string& name)
    {
        const QImage image = view_->RenderImage({640, 280}, 1.0, {0, 0});
        std::vector<int> blue;
        for (const QPoint& pin : ComponentPinPoints(*PartNamed(Doc(), name)))
            blue.push_back(BluePixelsAround(image, pin));
        return blue;
    }
    // The "Comp" section of the part named in the file text.
    static std::string CompSection(std::string file, const std::string& part)
    {
        std::erase(file, '\r');
        const size_t attr = file.find("V=" + part + "\n");
        const size_t start = file.rfind("[Comp]", attr);
        return attr == std::string::npos || start == std::string::npos ? "" : file.substr(start, file.find("[Attr]", start) - start);
    }

    std::string before_;
    const void* undoBefore_ = nullptr;
};

constexpr std::array<bool, kPartDisplayCount> kNothingButTheRun = {false, false, false, true, true, true};

// "Pin Numbers" ticked on Q1 and OK: the page shows the TO-92's numbers beside its three pins;
// one Undo takes them away and gives the file back byte for byte.
TEST_F(ParamsDisplayTest, PinNumbersTickedShowThePackagesNumbersAndOneUndoTakesThemBack)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenCircuit();
    for (const int blue : BlueAtPins("Q1"))
        EXPECT_EQ(blue, 0);
    std::array<bool, kPartDisplayCount> shown{};
    OpenDialog(*view_, *PartNamed(Doc(), "Q1"), [&](CGetParametersDlg& dialog) {
        shown = Checked(dialog);
        Click(dialog, CPartDisplay::kPinNumbers);
        EXPECT_TRUE(dialog.Params().Displays(CPartDisplay::kPinNumbers));
        // Only the copy has it until OK.
        EXPECT_FALSE(PartDisplays(*PartNamed(Doc(), "Q1"), CPartDisplay::kPinNumbers));
        ClickButton(dialog, kIdOk);
    });
    EXPECT_EQ(shown, kNothingButTheRun);
    EXPECT_TRUE(PartDisplays(*PartNamed(Doc(), "Q1"), CPartDisplay::kPinNumbers));
    ASSERT_EQ(PartPinNumbers(*PartNamed(Doc(), "Q1")), (std::vector<std::string>{"3", "2", "1"}));
    const std::vector<int> blue = BlueAtPins("Q1");
    ASSERT_EQ(blue.size(), 3u);
    for (const int count : blue)
        EXPECT_GT(count, 4);
    const std::string after = FileNow();
    EXPECT_EQ(CompSection(after, "Q1"), "[Comp]\nName=NPN\nShowPackagePins=True\nPx=200,80\n\n") << after;
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_EQ(Doc().UndoRecord()->name, "Attribute Change");

    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before_);
    for (const int count : BlueAtPins("Q1"))
        EXPECT_EQ(count, 0);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// R1 shows its pin names and the dialog says so; "Pin Names" unticked and OK: the names are gone
// from the page and "Style" from its section. Undo brings them back.
TEST_F(ParamsDisplayTest, PinNamesUntickedTakeThePinNamesOffThePage)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenCircuit();
    for (const int blue : BlueAtPins("R1"))
        EXPECT_GT(blue, 4);
    bool named = false;
    OpenDialog(*view_, *PartNamed(Doc(), "R1"), [&](CGetParametersDlg& dialog) {
        named = Check(dialog, CPartDisplay::kPinNames)->isChecked();
        Click(dialog, CPartDisplay::kPinNames);
        ClickButton(dialog, kIdOk);
    });
    EXPECT_TRUE(named);
    EXPECT_FALSE(PartDisplays(*PartNamed(Doc(), "R1"), CPartDisplay::kPinNames));
    for (const int blue : BlueAtPins("R1"))
        EXPECT_EQ(blue, 0);
    EXPECT_EQ(CompSection(FileNow(), "R1"), "[Comp]\nName=Resistor\nPx=400,80\n\n");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Every check turned over on Q1: the section writes each key where the file keeps it (after
// "Name" in their order, the package pins after "Enable"), and the dialog opened again shows them
// so. Ticking one back and again leaves the key as it was; one Undo gives the file back.
TEST_F(ParamsDisplayTest, EveryCheckTurnedOverIsWrittenInTheSectionsOrderAndShownWhenTheDialogOpensAgain)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenCircuit();
    OpenDialog(*view_, *PartNamed(Doc(), "Q1"), [&](CGetParametersDlg& dialog) {
        for (int i = kPartDisplayCount - 1; i >= 0; --i)
            Click(dialog, static_cast<CPartDisplay>(i));
        Click(dialog, CPartDisplay::kPower);
        Click(dialog, CPartDisplay::kPower);
        QTest::mouseClick(qobject_cast<QCheckBox*>(dialog.Control(kParamsEnabled)), Qt::LeftButton);
        ClickButton(dialog, kIdOk);
    });
    EXPECT_EQ(CompSection(FileNow(), "Q1"), "[Comp]\nName=NPN\nStyle=ShowPinText\nShowPinMarkers=True\n"
                                            "ShowCurrent=False\nShowPower=False\nShowCondition=False\n"
                                            "Enable=False\nShowPackagePins=True\nPx=200,80\n\n");
    std::array<bool, kPartDisplayCount> shown{};
    OpenDialog(*view_, *PartNamed(Doc(), "Q1"), [&](CGetParametersDlg& dialog) {
        shown = Checked(dialog);
        ClickButton(dialog, kIdCancel);
    });
    EXPECT_EQ(shown, (std::array<bool, kPartDisplayCount>{true, true, true, false, false, false}));
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Checks ticked and Cancel: the part, the page and the file stay as they were, and no undo step
// is left.
TEST_F(ParamsDisplayTest, CancelAfterTickingChangesNothing)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenCircuit();
    OpenDialog(*view_, *PartNamed(Doc(), "Q1"), [&](CGetParametersDlg& dialog) {
        Click(dialog, CPartDisplay::kPinNumbers);
        Click(dialog, CPartDisplay::kPinMarkers);
        Click(dialog, CPartDisplay::kCurrent);
        ClickButton(dialog, kIdCancel);
    });
    EXPECT_EQ(FileNow(), before_);
    EXPECT_EQ(static_cast<const void*>(Doc().UndoRecord()), undoBefore_);
    for (const int blue : BlueAtPins("Q1"))
        EXPECT_EQ(blue, 0);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace params_display_test
