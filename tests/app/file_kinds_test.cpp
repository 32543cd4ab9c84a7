// The kinds of files by extension and the name rules of the file dialogs: the extension list a
// filter gives, the extension a file type adds, the save rules of the window kinds and the search
// of a name without extension.
#include "app/file_kinds.h"
#include "support/res_string.h"

#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(FileKinds, WindowKindOfAnExtensionIgnoresCaseAndFolderDots)
{
    struct Case {
        const char* path;
        int kind;
    };
    const Case cases[] = {
        {"amp.cir", 1},     {"/x/amp.Mac", 1},   {"models.lbr", 3}, {"netlist.CKT", 2}, {"nom.lib", 2},
        {"in.stm", 2},      {"part.ibs", 2},     {"m.mdl", 4},      {"e12.res", 2},     {"run.bat", 2},
        {"notes.txt", -1},  {"dir.cir/abc", -1}, {"abc", -1},       {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetWindowKindOfExt(c.path), c.kind) << c.path;
    EXPECT_EQ(FileKindRowOfExt("a.CIR"), 0);
    EXPECT_EQ(FileKindRowOfExt("a.bat"), 11);
}

TEST(FileKinds, ExtensionListOfAFilter)
{
    struct Case {
        const char* filter;
        std::vector<std::string> list;
    };
    const Case cases[] = {
        // "*.*" stands for every extension.
        {"All Files (*.*)|*.*|", {"*"}},
        // The display text's patterns count too; an entry is kept once, whatever its case.
        {"SPICE (*.CKT;*.STM)|*.CKT;*.STM|", {"CKT", "STM"}},
        {"Standard Passive Values (*.RES;*.CAP;*.IND)|*.res;*.cap;*.ind|", {"RES", "CAP", "IND"}},
        // Four or five letters make a longer entry; a digit does not lengthen it.
        {"Pictures|*.JPEG;*.TIF1;*.abcdef|", {"JPEG", "TIF", "abcde"}},
        {"Touchstone|*.S*P;*.S2P|", {"S*P", "S2P"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterExtensionList(c.filter), c.list) << c.filter;

    std::string many;
    for (int i = 0; i < 45; ++i)
        many += "*.E" + std::to_string(10 + i) + ";";
    EXPECT_EQ(FilterExtensionList("Many|" + many + "|").size(), 40u);

    const std::vector<std::string> all = {"*"};
    EXPECT_FALSE(HasFilterExtension(all, "cir", false));
    EXPECT_TRUE(HasFilterExtension(all, "cir", true));
    EXPECT_TRUE(HasFilterExtension({"CKT", "STM"}, "stm", false));
}

TEST(FileKinds, FilterTypesTheirExtensionAndFolder)
{
    const std::vector<CFilterType> types =
        SplitFilterText("Schematic (*.CIR)|*.CIR|SPICE (*.CKT;*.STM)|*.CKT;*.STM|All Files (*.*)|*.*|dangling");
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[1].text, "SPICE (*.CKT;*.STM)");
    EXPECT_EQ(types[1].patterns, "*.CKT;*.STM");

    struct Case {
        const char* patterns;
        const char* extension;
        int folderKind;
    };
    const Case cases[] = {
        {"*.CIR", "CIR", 0},
        {"*.CKT;*.STM", "STM", 0},      // the last pattern's extension
        {"*.lib;*.ckt", "CKT", 0},
        {"*.res;*.cap;*.ind", "IND", 1},   // as the kind table spells it
        {"*.LBR", "LBR", 1},
        {"*.BAT", "BAT", 3},
        {"*.*", "", -1},
        {"*.S*P;*.Z*P;*.Y*P;*.G1P", "", 0},   // Touchstone files live with the data
        {"*.usr", "", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterTypeExtension(c.patterns), c.extension) << c.patterns;
        EXPECT_EQ(FilterTypeFolderKind(c.patterns), c.folderKind) << c.patterns;
    }

    EXPECT_EQ(FilterTypeOfExtension(types, "stm"), 2);
    EXPECT_EQ(FilterTypeOfExtension(types, "CIR"), 1);
    EXPECT_EQ(FilterTypeOfExtension(types, "CK"), 0);   // ".CK" is followed by 'T', not ';'
    EXPECT_EQ(FilterTypeOfExtension(types, ""), 0);
}

TEST(FileKinds, SaveRulesCompleteOrRefuseTheTypedName)
{
    struct Case {
        const char* typed;
        const char* typeExtension;
        int windowKind;
        const char* name;
        int resultKind;
        const char* message;
    };
    const Case cases[] = {
        // Circuits must be CIR or MAC.
        {"/d/amp.txt", "CIR", 1, "/d/amp.CIR", 1, "File name must have an 'CIR' or 'MAC' extension."},
        {"/d/amp", "CIR", 1, "/d/amp.CIR", 1, ""},
        {"/d/amp.mac", "CIR", 1, "/d/amp.mac", 1, ""},
        {"/d/amp.cir", "MAC", 1, "/d/amp.cir", 1, ""},
        // A binary library's extension is forced.
        {"/d/models.lib", "LBR", 3, "/d/models.LBR", 3, "File name must have an '.LBR' extension."},
        {"/d/models", "LBR", 3, "/d/models.LBR", 3, ""},
        {"/d/m.mdl", "MDL", 4, "/d/m.MDL", 4, ""},
        // Texts take any name; the kind follows the extension.
        {"/d/rc.cir", "LIB", 2, "/d/rc.cir", 1, ""},
        {"/d/notes.txt", "", 2, "/d/notes.txt", 2, ""},
        {"/d/notes", "", 2, "/d/notes", 2, ""},
        {"/d/run", "BAT", 2, "/d/run.BAT", 2, ""},
        // Blanks around the name go.
        {" /d/x.ckt ", "CKT", 2, "/d/x.ckt", 2, ""},
        // Patterns and empty names pass untouched.
        {"/d/*.cir", "CIR", 1, "/d/*.cir", -1, ""},
        {"", "CIR", 1, "", -1, ""},
    };
    for (const Case& c : cases) {
        const CSaveNameCheck check = CheckSaveName(c.typed, c.typeExtension, c.windowKind);
        EXPECT_EQ(check.name, c.name) << c.typed;
        EXPECT_EQ(check.windowKind, c.resultKind) << c.typed;
        EXPECT_EQ(check.message, c.message) << c.typed;
    }
}

TEST(FileKinds, ANameWithoutExtensionIsLookedForInTheFoldersOfEachKind)
{
    TempDir data;
    TempDir library;
    const FolderListOfKind folders = [&](int folderKind) {
        return std::vector<std::string>{folderKind == kFolderKindLibrary ? library.Path() : data.Path()};
    };
    WriteBytes(data / "ABC.CKT", "* text\n");
    WriteBytes(library / "ABC.MAC", "macro\n");
    WriteBytes(library / "ABC.LBR", "lbr\n");

    // CIR comes first, then MAC (in the library folders), before LBR and CKT.
    std::string name = "ABC";
    EXPECT_EQ(ResolveFileKind(name, true, kWindowKindAny, false, folders), kWindowKindSchematic);
    EXPECT_EQ(name, library / "ABC.MAC");
    WriteBytes(data / "ABC.CIR", "circuit\n");
    name = "ABC";
    EXPECT_EQ(ResolveFileKind(name, true, kWindowKindAny, false, folders), kWindowKindSchematic);
    EXPECT_EQ(name, data / "ABC.CIR");
    // Only the rows of the kind asked for.
    name = "ABC";
    EXPECT_EQ(ResolveFileKind(name, true, kWindowKindText, false, folders), kWindowKindText);
    EXPECT_EQ(name, data / "ABC.CKT");
    name = "ABC";
    EXPECT_EQ(ResolveFileKind(name, true, kWindowKindBinaryLibrary, false, folders), kWindowKindBinaryLibrary);
    EXPECT_EQ(name, library / "ABC.LBR");
    // LBR is no default extension.
    name = "ABC";
    EXPECT_EQ(ResolveFileKind(name, true, kWindowKindBinaryLibrary, true, folders), kWindowKindText);
    EXPECT_EQ(name, "ABC");
    // Letter case does not matter.
    WriteBytes(data / "low.ckt", "* text\n");
    name = "low";
    EXPECT_EQ(ResolveFileKind(name, true, kWindowKindAny, false, folders), kWindowKindText);
    EXPECT_EQ(name, data / "low.ckt");
    // Nothing found: the name stays, a text.
    name = "XYZ";
    EXPECT_EQ(ResolveFileKind(name, true, kWindowKindAny, false, folders), kWindowKindText);
    EXPECT_EQ(name, "XYZ");
    // A name with extension is not searched: its row gives the kind.
    name = "ABC.lbr";
    EXPECT_EQ(ResolveFileKind(name, true, kWindowKindAny, false, folders), kWindowKindBinaryLibrary);
    EXPECT_EQ(name, "ABC.lbr");
}

TEST(FileKinds, FinishedTextsMarkTheirSeverityWithAHash)
{
    char text[200];
    GetResString(text, sizeof text, 15002);
    EXPECT_EQ(std::string(text).substr(0, 2), "#E");
    GetResStringRaw(text, sizeof text, 15002);
    EXPECT_EQ(std::string(text).substr(0, 2), "%E");
    // A text without a severity mark comes back as it is.
    GetResString(text, sizeof text, 13556);
    EXPECT_STREQ(text, "Save changes in '%s'?");
    GetResString(text, sizeof text, kMsgNotLoadableExtension);
    EXPECT_STREQ(text, "#EFiles with this extension are not loadable '%s'");
}
