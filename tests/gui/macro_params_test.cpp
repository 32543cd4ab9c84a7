// A Macro part's parameters in the component parameters dialog (tests/gui/data/macro_parts.cir
// calling rmac.cir): the part's "Param:" attributes follow the parameters its macro declares, with
// the source line of the macro; a parameter edited is written back with OK in one undo step; a
// macro found nowhere keeps every attribute and writes nothing.
#include "box_answerer.h"
#include "component_params_fixture.h"

#include <QLabel>
#include <QPlainTextEdit>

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

// Where a macro without a file of its own is found (tests/gui/data/macro_sources.cir): X4's
// LOCALM through a .MACRO grid text of the schematic, which names rmac.cir and gives R the value
// 7k (as the statement reads, 7K); X5's LIBM through the .MACRO statement of mlib.lib, which the text page names; X6's NOWHERE
// nowhere. Each shows its source line and the parameters of the macro the statement names (R and
// C with their defaults or the statement's value), or, found nowhere, keeps its own; Cancel leaves
// the file byte for byte.
TEST_F(MacroParamsTest, AMacroNamedByAMacroStatementShowsWhereItWasFoundAndItsParameters)
{
    CBoxAnswerer boxes(kIdOk, true);
    Fixture("rmac.cir");
    Fixture("mlib.lib");
    const std::string path = SavedCircuit("macro_sources.cir");
    const std::string before = ReadBytes(path);
    OpenPage(path);
    struct Case {
        const char* part;
        std::string source;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"X4", "Source: Local .Macro found in " + path, {"PART=X4", "FILE=LOCALM", "Param:R=7K", "Param:C=2N"}},
        {"X5", "Source: Global .Macro located at " + (dir_ / "mlib.lib").string(),
         {"PART=X5", "FILE=LIBM", "Param:R=1K", "Param:C=2N"}},
        {"X6", "Source: Macro File not found", {"PART=X6", "FILE=NOWHERE", "PARAM:K=7"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows;
        std::string source;
        ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), c.part)), [&](CGetParametersDlg& dialog) {
            rows = Rows(dialog);
            source = SourceLine(dialog);
            ClickButton(dialog, kIdCancel);
        })) << c.part;
        EXPECT_EQ(source, c.source) << c.part;
        EXPECT_EQ(rows, c.rows) << c.part;
    }
    EXPECT_EQ(FileNow(), before);
    // OK on X4 gives the part the parameters its macro declares.
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "X4")), [&](CGetParametersDlg& dialog) {
        ClickButton(dialog, kIdOk);
    }));
    EXPECT_EQ(AttrOf(*PartNamed(Doc(), "X4"), "Param:R"), "7K");
    EXPECT_EQ(AttrOf(*PartNamed(Doc(), "X4"), "Param:C"), "2N");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A .MACRO grid text whose file is found nowhere tells nothing of the parameters: the part keeps
// the ones it has, and the source line names the circuit that holds the statement.
TEST_F(MacroParamsTest, AMacroStatementNamingAMissingFileKeepsThePartsParameters)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string path = SavedCircuit("macro_sources.cir");
    OpenPage(path);
    CCirRecord& x4 = *PartNamed(Doc(), "X4");
    CCirAttrValue kept;
    kept.SetId(CirAttr("Param:Q"));
    kept.value = "3";
    x4.attributes.push_back(kept);
    std::vector<std::string> rows;
    std::string source;
    ASSERT_TRUE(DoubleClick(PointOn(x4), [&](CGetParametersDlg& dialog) {
        rows = Rows(dialog);
        source = SourceLine(dialog);
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(source, "Source: Local .Macro found in " + path);
    EXPECT_EQ(rows, (std::vector<std::string>{"PART=X4", "FILE=LOCALM", "Param:Q=3"}));
    EXPECT_EQ(AttrOf(*PartNamed(Doc(), "X4"), "Param:Q"), "3");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace component_params_test
