// A Macro part's parameters in the component parameters dialog (tests/gui/data/macro_parts.cir
// calling rmac.cir): the part's "Param:" attributes follow the parameters its macro declares, with
// the source line of the macro; a parameter edited is written back with OK in one undo step; a
// macro found nowhere keeps every attribute and writes nothing.
#include "box_answerer.h"
#include "component_params_fixture.h"

#include <QLabel>

namespace component_params_test {

class MacroParamsTest : public ComponentParamsTest {
protected:
    std::string OpenMacros()
    {
        Fixture("rmac.cir");
        const std::string path = SavedCircuit("macro_parts.cir");
        const std::string before = ReadBytes(path);
        OpenPage(path);
        return before;
    }
    static std::string SourceLine(CGetParametersDlg& dialog)
    {
        return dialog.SubcktSource()->isVisible() ? dialog.SubcktSource()->text().toStdString() : "";
    }
    // The value of the part's attribute of the name (any case); "-" when it has none.
    static std::string AttrOf(CCirRecord& part, const std::string& name)
    {
        for (const CCirAttrValue& attr : part.attributes)
            if (attr.id == 0 && strcasecmp(attr.name.c_str(), name.c_str()) == 0)
                return attr.value;
        return "-";
    }
};

// X2 calls RMAC (R=1k, C=2n declared) with R=5k and OLD=1: the dialog lists R with its value, C
// with its default (as the macro reader gives it, upper-cased) and no OLD, the source line names
// rmac.cir. Param:R typed as 10k and OK: the part holds R=10k, C=2N and no OLD, in one step
// "Attribute Change"; Undo gives the file as it was.
TEST_F(MacroParamsTest, AMacroPartsParametersFollowItsMacroAndAnEditIsOneUndoStep)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string before = OpenMacros();
    std::vector<std::string> rows;
    std::string source;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "X2")), [&](CGetParametersDlg& dialog) {
        rows = Rows(dialog);
        source = SourceLine(dialog);
        EXPECT_FALSE(dialog.SubcktText()->isVisible());
        SelectRow(dialog, "PARAM:R=");
        TypeValue(dialog, "10k");
        ClickButton(dialog, kIdOk);
    }));
    EXPECT_EQ(rows, (std::vector<std::string>{"PART=X2", "FILE=RMAC", "PARAM:R=5k", "Param:C=2N"}));
    EXPECT_EQ(source, "Source: Global library located at " + (dir_ / "rmac.cir").string());
    CCirRecord& x2 = *PartNamed(Doc(), "X2");
    EXPECT_EQ(AttrOf(x2, "Param:R"), "10k");
    EXPECT_EQ(AttrOf(x2, "Param:C"), "2N");
    EXPECT_EQ(AttrOf(x2, "Param:OLD"), "-");
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_STREQ(Doc().UndoRecord()->name.c_str(), "Attribute Change");
    const std::string edited = FileNow();
    EXPECT_NE(edited.find("V=10k"), std::string::npos);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// X3 calls NOSUCH, which no file holds: the source line says so, Param:K stays, and OK with nothing
// edited writes nothing (no undo step, the file byte for byte as it was).
TEST_F(MacroParamsTest, AMacroFoundNowhereKeepsItsParametersAndWritesNothing)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string before = OpenMacros();
    std::vector<std::string> rows;
    std::string source;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "X3")), [&](CGetParametersDlg& dialog) {
        rows = Rows(dialog);
        source = SourceLine(dialog);
        ClickButton(dialog, kIdOk);
    }));
    EXPECT_EQ(rows, (std::vector<std::string>{"PART=X3", "FILE=NOSUCH", "PARAM:K=7"}));
    EXPECT_EQ(source, "Source: Macro File not found");
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
    EXPECT_EQ(FileNow(), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace component_params_test
