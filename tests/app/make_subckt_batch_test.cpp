// Make SUBCKT's component definition and Add To Nom.lib, run by the built program ("ondrix @file",
// `circuit.cir /TRANSLATE "dialect" "file" MakeSubckt SUBCKT=name PINS=a,b AddToNomLib`). Every run
// has a library folder of its own (lib/, named by the settings file of the root folder) that holds
// copies of the shipped NOM.LIB and ondrix.cmp: "Subckt.cmp" is made beside the default component
// library there.
//  - data/spicetx/mixed.cir made the subcircuit MIX with the pins A, OUT1 and B: Subckt.cmp holds a
//    Subckt definition MIX in the group "Subckt" with the automatic macro shape, the pin names
//    shown (mask 0x4000) and the pins, laid out one below the other two grid units apart, moved two
//    grid units to the left of the body: (-2,0), (-2,2), (-2,4), class "a"; the body reaches down to
//    the lowest pin (0,0 to 6,4). The digital node Y of data/spicetx/gates.cir gives a pin of class
//    "d". The file reads back through the library reader.
//  - Add To Nom.lib enters mix.lib into lib/NOM.LIB once, by its path: a text circuit that calls MIX
//    without including anything prints the schematic's V(A), V(OUT1) and V(B) within 1e-9, and so
//    does a schematic that places the new MIX component in the same batch.
//  - Subckt.cmp joins the settings' library list (the section "Component Files" of the root
//    folder's ondx.dat, the rest of the file byte for byte as it was, the user's own entries kept):
//    a new start places MIX with the same numbers. A listed library that is missing or cannot be
//    read is reported with its name, the others load, and the list keeps it.
//  - a second translation, in a new start, replaces MIX (two pins now) and keeps the other
//    definitions; entering the file again leaves NOM.LIB as it was.
//  - failures, exit code 2, the libraries byte for byte as they were (but for a read-only NOM.LIB,
//    which fails after Subckt.cmp got MIX): a Subckt.cmp that cannot be
//    read is never written over (the text is written, the library message names the file); one whose
//    backup cannot be made; a library folder or file that may not be written and a read-only NOM.LIB
//    (root runs these as "nobody", whom the mode bits bind); a name that another library holds, or
//    that the circuit places itself; Add To Nom.lib without Make SUBCKT.
#include "reference_data.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "components/comp_lib_file.h"
#include "exit_codes.h"
#include "batch_tables.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using valuetable::ParseTables;
using valuetable::ValueTable;
using testdoubles::OnlyTable;

std::string SpiceFixture(const char* name)
{
    return std::string(ONDRIX_TEST_DATA) + "/spicetx/" + name;
}

// The circuits, and the library folder lib/ with copies of the shipped libraries.
void Prepare(const TempDir& dir)
{
    WriteBytes(dir / "mixed.cir", ReadBytes(SpiceFixture("mixed.cir")));
    WriteBytes(dir / "divide.lib", ReadBytes(SpiceFixture("divide.lib")));
    WriteBytes(dir / "gates.cir", ReadBytes(SpiceFixture("gates.cir")));
    testdoubles::UseOwnLibraryFolder(dir);
}

size_t CountInText(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The compdef section of the name in a library text (up to the next empty line).
std::string Section(const std::string& text, const std::string& name)
{
    const size_t at = text.find("[compdef]\nName=" + name + "\n");
    if (at == std::string::npos)
        return "";
    const size_t end = text.find("\n\n", at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
}

// A schematic that places the component MIX as X1 with the node-name texts TA, TO and TB on its
// pins (Px in grid units times 8: the part at 400,200, its pins two grid units to the left, one
// below the other two grid units apart) and prints them over the mixed circuit's transient.
std::string PlacingSchematic()
{
    const char* crlf = "\r\n";
    std::string text;
    for (const char* line : {"[Main]", "FileType=CIR", "Version=11.01", "Program=Ondrix", "Component Version=11.00",
                             "Shape Version=11.00", "Screen=1920,1080", "ONDXVersion=11.0.3.3", "NLCnt=1", "TXCnt=3", "",
                             "[Comp]", "Name=MIX", "Px=400,200", "", "[Attr]", "ON=16,-12,PART", "V=X1", "Style=8192", "",
                             "[Attr]", "ON=16,-12,NAME", "V=MIX", "Style=8192", "", "[Grid Text]", "Text=\"TA\"",
                             "Px=384,200", "GridSnap=True", "", "[Grid Text]", "Text=\"TO\"", "Px=384,216",
                             "GridSnap=True", "", "[Grid Text]", "Text=\"TB\"", "Px=384,232", "GridSnap=True", "",
                             "[Section]", "Index=0", "Name=\"Main\"", "Type=Main", "Enable=True", "", "[Page]", "Index=0",
                             "Section=0", "Print=True", "Enable=True", "Name=Main", "", "[Transient]", "OperPoint=True", "",
                             "[Limits]", "Analysis=Transient", "TRange=1m,0", "TStep=2u", "NPts=51", "Temp=27", ""})
        text += std::string(line) + crlf;
    for (const char* node : {"TA", "TO", "TB"})
        text += std::string("[WaveForm]") + crlf + "Analysis=Transient" + crlf + "XExp=T" + crlf + "YExp=V(" + node + ")" +
                crlf + "Options=OUTPUT" + crlf + crlf;
    return text;
}

// The circuit's columns against the schematic's V(A), V(OUT1), V(B).
void ExpectMixValues(const ValueTable& schematic, const ValueTable& copy, const std::vector<std::string>& columns)
{
    ASSERT_EQ(copy.rows.size(), schematic.rows.size());
    const std::vector<std::string> originals = {"V(A)", "V(OUT1)", "V(B)"};
    for (size_t c = 0; c < columns.size(); ++c) {
        const std::vector<double> want = schematic.Values(originals[c]);
        const std::vector<double> got = copy.Values(columns[c]);
        ASSERT_EQ(got.size(), want.size()) << columns[c];
        for (size_t r = 0; r < want.size(); ++r)
            EXPECT_NEAR(got[r], want[r], 1e-9 * std::fabs(want[r]) + 1e-15) << columns[c] << " row " << r;
    }
}

TEST(MakeSubcktBatch, TheSubcircuitBecomesALibraryComponentAndANomLibEntry)
{
    TempDir dir;
    Prepare(dir);
    const std::string nomLib = ReadBytes(dir / "lib/NOM.LIB");
    WriteBytes(dir / "top.cir", "Top\nX1 TA TO TB MIX\n.TRAN 2e-05 1m 0 2u\n.PRINT TRAN V(TA) V(TO) V(TB)\n.END\n");
    WriteBytes(dir / "place.cir", PlacingSchematic());
    WriteBytes(dir / "runs.bat",
               "mixed.cir /TRANSLATE \"PSPICE\" \"mix.lib\" MakeSubckt SUBCKT=Mix PINS=A,OUT1,B AddToNomLib\n"
               "gates.cir /TRANSLATE \"PSPICE\" \"gates.lib\" MakeSubckt SUBCKT=Gates PINS=Y\n"
               "mixed.cir /T\ntop.cir /T\nplace.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");

    // The definitions, as written.
    const std::string library = ReadText(dir, "lib/Subckt.cmp");
    EXPECT_NE(library.find("[group]\nName=\"Subckt\"\n"), std::string::npos) << library;
    EXPECT_EQ(Section(library, "MIX"), "[compdef]\nName=MIX\nDefinition=Subckt\nShape=AutoMacro\nMask=22528\n"
                                       "Label Offset=0,0,0,0\nPinCnt=3\nPin=\"A\",a,-2,0\nPin=\"OUT1\",a,-2,2\n"
                                       "Pin=\"B\",a,-2,4\nAutoRect=0,0,6,4\n")
        << library;
    EXPECT_EQ(Section(library, "GATES"), "[compdef]\nName=GATES\nDefinition=Subckt\nShape=AutoMacro\nMask=22528\n"
                                         "Label Offset=0,0,0,0\nPinCnt=1\nPin=\"Y\",d,-2,0\nAutoRect=0,0,6,2\n")
        << library;
    // Read back by the library reader: both in the group "Subckt", MIX with its pins.
    CCompLibFile file;
    CCompLibFault fault;
    ASSERT_EQ(ReadComponentFile(file, dir / "lib/Subckt.cmp", &fault), 0) << fault.reason;
    EXPECT_EQ(file.version, kCompLibVersion);
    ASSERT_EQ(file.definitions.size(), 2u);
    const CCompGroup* group = file.root.FindByName("Subckt");
    ASSERT_NE(group, nullptr);
    for (const CCompDef& definition : file.definitions)
        EXPECT_EQ(definition.groupId, group->id) << definition.name;
    const CCompDef& mix = file.definitions.front();
    EXPECT_EQ(mix.name, "MIX");
    EXPECT_TRUE(mix.UsesAutoMacroShape());
    ASSERT_EQ(mix.pins.size(), 3u);
    EXPECT_EQ(mix.GetPinName(2), "B");
    EXPECT_EQ(mix.pins[2].classLetter, 'a');
    EXPECT_EQ(mix.pins[2].y, 4);

    // The master index names mix.lib (and only it: gates.lib was not asked for).
    EXPECT_EQ(ReadBytes(dir / "lib/NOM.LIB"), nomLib + ".lib \"" + (dir / "mix.lib") + "\"\n");

    // The text circuit finds MIX through NOM.LIB, the schematic places the MIX component.
    const ValueTable schematic = OnlyTable(dir, "mixed.TNO");
    ExpectMixValues(schematic, OnlyTable(dir, "top.TNO"), {"V(TA)", "V(TO)", "V(TB)"});
    ExpectMixValues(schematic, OnlyTable(dir, "place.TNO"), {"V(TA)", "V(TO)", "V(TB)"});

    // A new start translates MIX again with two pins: the one definition is replaced, GATES stays,
    // and the index, which reaches mix.lib already, stays as it was.
    const std::string index = ReadBytes(dir / "lib/NOM.LIB");
    WriteBytes(dir / "again.bat", "mixed.cir /TRANSLATE \"PSPICE\" \"mix.lib\" MakeSubckt SUBCKT=MIX PINS=OUT1,A AddToNomLib\n");
    ASSERT_EQ(RunBatchFile(dir, "again.bat"), kExitOk) << ReadText(dir, "again.DOC");
    const std::string replaced = ReadText(dir, "lib/Subckt.cmp");
    EXPECT_EQ(CountInText(replaced, "Name=MIX\n"), 1u) << replaced;
    EXPECT_EQ(Section(replaced, "MIX"), "[compdef]\nName=MIX\nDefinition=Subckt\nShape=AutoMacro\nMask=22528\n"
                                        "Label Offset=0,0,0,0\nPinCnt=2\nPin=\"OUT1\",a,-2,0\nPin=\"A\",a,-2,2\n"
                                        "AutoRect=0,0,6,2\n")
        << replaced;
    EXPECT_EQ(Section(replaced, "GATES"), Section(library, "GATES"));
    EXPECT_EQ(ReadBytes(dir / "lib/NOM.LIB"), index);
    EXPECT_NE(ReadText(dir, "mix.lib").find("\n.SUBCKT MIX OUT1 A\n"), std::string::npos);
}

TEST(MakeSubcktBatch, ANewStartLoadsTheSubcktLibraryOfTheSettings)
{
    TempDir dir;
    Prepare(dir);
    const std::string kEmptyLibrary = "[Main]\r\nFileType=CMP\r\nVersion=10.00\r\nProgram=Ondrix\r\nCount=0\r\n";
    WriteBytes(dir / "own.cmp", kEmptyLibrary);
    WriteBytes(dir / "bad.cmp", kEmptyLibrary);
    // The user's settings: the folder, a section of another owner, the user's own libraries.
    const std::string settings = ReadBytes(dir / "root/ondx.dat");
    const std::string tabs = "\r\n[Tabs]\r\nShow=No\r\n";
    WriteBytes(dir / "root/ondx.dat", settings + "\r\n[Component Files]\r\nFile_0=" + (dir / "own.cmp") +
                                          "\r\nFile_1=" + (dir / "bad.cmp") + "\r\n" + tabs);
    WriteBytes(dir / "place.cir", PlacingSchematic());
    WriteBytes(dir / "make.bat",
               "mixed.cir /TRANSLATE \"PSPICE\" \"mix.lib\" MakeSubckt SUBCKT=Mix PINS=A,OUT1,B AddToNomLib\nmixed.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "make.bat"), kExitOk) << ReadText(dir, "make.DOC") << ReadText(dir, "stderr.txt");
    const std::string listed = settings + "\r\n[Component Files]\r\nFile_0=" + (dir / "own.cmp") + "\r\nFile_1=" +
                               (dir / "bad.cmp") + "\r\nFile_2=" + (dir / "lib/Subckt.cmp") + "\r\n" + tabs;
    EXPECT_EQ(ReadBytes(dir / "root/ondx.dat"), listed);

    // A new start: the schematic places MIX from the list's Subckt.cmp.
    WriteBytes(dir / "place.bat", "place.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "place.bat"), kExitOk) << ReadText(dir, "place.DOC") << ReadText(dir, "stderr.txt");
    const ValueTable schematic = OnlyTable(dir, "mixed.TNO");
    ExpectMixValues(schematic, OnlyTable(dir, "place.TNO"), {"V(TA)", "V(TO)", "V(TB)"});
    EXPECT_EQ(ReadBytes(dir / "root/ondx.dat"), listed);

    // One listed library gone, another no library: both reported with their names, MIX still placed
    // (the run itself has no error), and the list keeps them.
    fs::remove(dir / "own.cmp");
    WriteBytes(dir / "bad.cmp", "not a component library\r\n");
    fs::remove(dir / "place.TNO");
    const int code = RunBatchFile(dir, "place.bat");
    const std::string report = ReadText(dir, "place.DOC");
    EXPECT_EQ(code, kExitOk) << report;
    EXPECT_NE(report.find("place.cir Error No such file or directory '" + (dir / "own.cmp") + "'\n\tFile:\t" + (dir / "own.cmp")),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("place.cir Error Bad format in loading file '" + (dir / "bad.cmp") + "'."), std::string::npos)
        << report;
    ExpectMixValues(schematic, OnlyTable(dir, "place.TNO"), {"V(TA)", "V(TO)", "V(TB)"});
    WriteBytes(dir / "again.bat", "mixed.cir /TRANSLATE \"PSPICE\" \"mix.lib\" MakeSubckt SUBCKT=Mix PINS=A,OUT1,B\n");
    EXPECT_EQ(RunBatchFile(dir, "again.bat"), kExitOk) << ReadText(dir, "again.DOC");
    EXPECT_EQ(ReadBytes(dir / "root/ondx.dat"), listed);
}

// Runs the batch file with these files or folders of the scratch folder made read-only, as a user
// whom the mode bits bind: root runs the program as "nobody" (setpriv), the folder opened to it.
// -1 when that cannot be done here.
int RunWithReadOnly(const TempDir& dir, const std::string& batch, const std::vector<std::string>& readOnly)
{
    const bool root = geteuid() == 0;
    if (root) {
        if (access("/usr/bin/setpriv", X_OK) != 0)
            return -1;
        fs::permissions(dir.Path(), fs::perms::all, fs::perm_options::add);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.Path()))
            fs::permissions(entry.path(), fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all,
                            fs::perm_options::replace);
    }
    for (const std::string& path : readOnly)
        fs::permissions(dir / path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    if (!root)
        return RunBatchFile(dir, batch);
    return RunBatchFile(dir, batch,
                        "TMPDIR=" + testdoubles::Quoted(dir.Path()) + " setpriv --reuid=65534 --regid=65534 --clear-groups ");
}

// Each failure: exit code 2, its message, and the libraries left as they were (no temporary file
// left beside them).
TEST(MakeSubcktBatch, FailuresAreReportedAndLeaveTheLibrariesWhole)
{
    constexpr const char* kMake = "mixed.cir /TRANSLATE \"PSPICE\" \"mix.lib\" MakeSubckt SUBCKT=MIX PINS=A,OUT1";
    const std::string kEmptyLibrary = "[Main]\r\nFileType=CMP\r\nVersion=10.00\r\nProgram=Ondrix\r\nCount=0\r\n";
    struct Case {
        const char* name;
        std::string line;
        std::string subckts;                 // the Subckt.cmp there before ("" none)
        std::vector<std::string> readOnly;   // made read-only
        const char* message;
        bool textWritten;                    // mix.lib is written (the library fails after the text)
        bool definitionMade = false;         // Subckt.cmp gets MIX (the index fails after it)
    };
    const Case cases[] = {
        {"a Subckt.cmp that cannot be read", kMake, "not a component library\r\n", {},
         "/lib/Subckt.cmp' may not be written: its changes were not saved.", true},
        {"a Subckt.cmp whose backup cannot be made", kMake, kEmptyLibrary, {},
         "The SUBCKT 'MIX' could not be entered into the component library: ", true},
        {"a read-only Subckt.cmp", kMake, kEmptyLibrary, {"lib/Subckt.cmp"},
         "/lib/Subckt.cmp' may not be written: its changes were not saved.", true},
        {"a read-only library folder", kMake, "", {"lib"}, "/lib/Subckt.cmp' may not be written: its changes were not saved.",
         true},
        {"a read-only NOM.LIB", std::string(kMake) + " AddToNomLib", "", {"lib/NOM.LIB"},
         "/lib/NOM.LIB' could not be written: '", true, true},
        {"a name of the shipped library", "mixed.cir /TRANSLATE \"PSPICE\" \"mix.lib\" MakeSubckt SUBCKT=Timer PINS=A", "",
         {}, "and there is already a component of that name in the library '", false},
        {"a name the circuit places", "mixed.cir /TRANSLATE \"PSPICE\" \"mix.lib\" MakeSubckt SUBCKT=Subckt PINS=A", "", {},
         "and that name is in use in an open circuit.", false},
        {"Add To Nom.lib alone", "mixed.cir /TRANSLATE \"PSPICE\" \"mix.lib\" AddToNomLib", "", {},
         "Add To Nom.lib enters the file that Make SUBCKT writes: it needs Make SUBCKT.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Prepare(dir);
        if (!c.subckts.empty())
            WriteBytes(dir / "lib/Subckt.cmp", c.subckts);
        if (std::string(c.name) == "a Subckt.cmp whose backup cannot be made")
            fs::create_directories(dir / "lib/Subckt.cmp.bak/in the way");
        const std::string index = ReadBytes(dir / "lib/NOM.LIB");
        const std::string shipped = ReadBytes(dir / "lib/ondrix.cmp");
        WriteBytes(dir / "runs.bat", c.line + "\n");
        const int code = RunWithReadOnly(dir, "runs.bat", c.readOnly);
        fs::permissions(dir / "lib", fs::perms::owner_all, fs::perm_options::add);
        if (code == -1) {
            ADD_FAILURE() << "setpriv is needed to run a read-only case as root";
            continue;
        }
        EXPECT_EQ(code, kExitErrors) << ReadText(dir, "runs.DOC");
        const std::string report = ReadText(dir, "runs.DOC");
        EXPECT_NE(report.find(c.message), std::string::npos) << report;
        if (c.definitionMade)
            EXPECT_NE(ReadText(dir, "lib/Subckt.cmp").find("\nName=MIX\nDefinition=Subckt\n"), std::string::npos);
        else
            EXPECT_EQ(ReadBytes(dir / "lib/Subckt.cmp"), c.subckts);
        EXPECT_EQ(ReadBytes(dir / "lib/NOM.LIB"), index);
        EXPECT_EQ(ReadBytes(dir / "lib/ondrix.cmp"), shipped);
        EXPECT_EQ(fs::exists(dir / "mix.lib"), c.textWritten);
        for (const fs::directory_entry& entry : fs::directory_iterator(dir / "lib"))
            EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << entry.path();
    }
}

} // namespace
