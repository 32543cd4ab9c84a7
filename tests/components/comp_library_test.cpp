// The component library's data: the kind table, definitions (pin names and counts, pins with
// alternate names, comparison), the library text (reading its variants, writing it back, its
// faults), the library list (loading, lookup by name, search with wildcards, saving read-only and
// changed files), the recent components and the Parts List text. Every expectation is the rule of
// the library format or of the lookup worked by hand on the small texts here.
#include "support/section_file.h"
#include "components/comp_kind_table.h"
#include "components/comp_libraries.h"
#include "support/recent_list.h"
#include "support/status_codes.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

namespace {

constexpr int kFaultStatus = 15009;

// Joins the lines with a CR LF after each one, the last included. The library text is compared
// byte for byte with what the writer gives, so the line ends are part of the expectations.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string out;
    for (const char* line : lines)
        out += std::string(line) + "\r\n";
    return out;
}

const std::string kHeader = Lines({"[Main]", "FileType=CMP", "Version=10.00", "Program=Ondrix", "Count=1"});

// ---- the kind table ----

TEST(CompKindTable, NamesFindTheirRowsAndListsLeaveOutArraysAndUnnamedRows)
{
    EXPECT_EQ(FindCompKindByName("Resistor"), 2);
    EXPECT_EQ(FindCompKindByName("nmost"), 152);
    // Two spellings lead to one row here, so the lookup knows more names than the one each row
    // shows.
    EXPECT_EQ(FindCompKindByName("s_port"), 136);
    EXPECT_EQ(FindCompKindByName("N_PORT"), 136);
    EXPECT_EQ(FindCompKindByName("Loop Gain Probe"), 155);
    EXPECT_EQ(FindCompKindByName("Flux Capacitor"), -1);
    EXPECT_EQ(FindCompKindByName(""), 113);   // only an empty name finds an unnamed row
    // A named row must lead back to itself. If two rows had names that the lookup takes as equal,
    // one of them would return the other's number and fail here.
    for (int row = 0; row < kCompKindRowCount; ++row)
        if (*CompKindInfo(row).name) {
            EXPECT_EQ(FindCompKindByName(CompKindInfo(row).name), row) << CompKindInfo(row).name;
        }
    const std::vector<int> offered = OfferedCompKinds();
    auto has = [&](int row) { return std::find(offered.begin(), offered.end(), row) != offered.end(); };
    EXPECT_TRUE(has(0));    // "NULL"
    EXPECT_TRUE(has(47));   // "Blank"
    EXPECT_FALSE(has(66));  // BUFA
    EXPECT_FALSE(has(86));  // BUF3A
    EXPECT_FALSE(has(113));
    EXPECT_FALSE(has(126));
    // The size, 137, catches a row wrongly offered or left out that the spot checks above do not
    // name. A kind added to the table and offered changes this sum.
    EXPECT_EQ(offered.size(), 156u - 16u - 3u);
}

// ---- definitions ----

CCompDef Definition(int kind, int data1 = 0, int data2 = 0)
{
    CCompDef definition;
    definition.name = "X";
    // Only the kind and its two data values are set and the pin list stays empty, so the names and
    // counts checked with this helper come from the kind rules and not from stored pins.
    definition.compKind = kind;
    definition.data1 = data1;
    definition.data2 = data2;
    return definition;
}

TEST(CompDefinitions, PinNamesAndCountsFollowTheKind)
{
    struct Case {
        const char* what;
        CCompDef definition;
        int count;
        std::vector<std::string> names;
    };
    // Where the counts come from: a gate has data1 inputs and one output, so AND with 3 has 4
    // pins, and a single input is plain "In" without a number. The ADC has six fixed pins and 8
    // outputs, 14 in all, with the highest output first. The N-port has two pins per port, the PLD
    // 4 + 2 = 6, and STIM takes its four outputs from data2, again highest first.
    const Case cases[] = {
        {"NPN", Definition(6), 3, {"Collector", "Base", "Emitter"}},
        {"op-amp", Definition(19), 5, {"Plus input", "Minus input", "VEE", "Output", "VCC"}},
        {"ground (wiring)", Definition(18), 1, {"PinA"}},
        {"AND with one input", Definition(60, 1), 2, {"In", "Out"}},
        {"AND with three inputs", Definition(60, 3), 4, {"In0", "In1", "In2", "Out"}},
        {"XOR (two inputs)", Definition(64), 3, {"In1", "In2", "Out"}},
        {"tri-state AND", Definition(80, 2), 4, {"In0", "In1", "Enable", "Out"}},
        {"ADC of 8 bits", Definition(56, 8), 14, {"In", "Ref", "Gnd", "Convert", "Status", "Over-range", "Out7"}},
        {"DAC of 1 bit", Definition(57, 1), 4, {"Out", "Ref", "Gnd", "In"}},
        {"N-port of 2 ports", Definition(136, 2), 4, {"1P", "1M", "2P", "2M"}},
        {"STIM of 4 bits", Definition(117, 1, 4), 4, {"Out3", "Out2", "Out1", "Out0"}},
        {"PLD 4 in 2 out", Definition(101, 4, 2), 6, {"In0", "In1", "In2", "In3", "Out0", "Out1"}},
        {"traffic light", Definition(140), 3, {"Red", "Yellow", "Green"}},
        {"NMOST", Definition(152), 5, {"Drain", "Gate", "Source", "Body", "Thermal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.definition.GetTotalPinCount(), c.count);
        // The loop runs over the names listed and not over the pin count, because a case may list
        // only the leading pins. The ADC gives 7 of its 14.
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(c.definition.DefaultPinName(static_cast<int>(i)), c.names[i]) << i;
    }
    // Data outside the range of the kind gives -1 and not a count: 0 or 31 bits for the ADC, no
    // inputs for the gate. A caller must test for it before using the result as a size.
    EXPECT_EQ(Definition(56, 0).GetTotalPinCount(), -1);
    EXPECT_EQ(Definition(56, 31).GetTotalPinCount(), -1);
    EXPECT_EQ(Definition(60, 0).GetTotalPinCount(), -1);
    EXPECT_EQ(Definition(49).DefaultPinName(0), "????");   // own names, no pins
    EXPECT_EQ(GetDevicePinName(2, 0), std::string());
    EXPECT_EQ(GetDevicePinName(4, 3), std::string());
}

TEST(CompDefinitions, OwnPinNamesAlternatesAndNewPinColumns)
{
    CCompDef macro = Definition(22);
    // Starting from no pins, the new ones are laid out in a column two units apart, so pin 1 gets
    // y = 2 and pin 2 gets y = 4.
    macro.SetPinCount(3);
    EXPECT_EQ(macro.pins[1].y, 2);
    EXPECT_EQ(macro.pins[2].y, 4);
    macro.SetPin(0, 'a', "IN", "X1");
    macro.SetPin(1, 'q', "OUT", "");
    // Both pins end up with class 'a', yet only pin 0 is flagged: it was given the alternate name
    // "X1" and pin 1 an empty one.
    EXPECT_TRUE(macro.IsPinClassFlagged(0));
    EXPECT_EQ(macro.GetAltPinName(0), "X1");
    EXPECT_EQ(macro.DefaultPinName(0), "IN");
    EXPECT_FALSE(macro.IsPinClassFlagged(1));
    EXPECT_EQ(macro.pins[1].classLetter, 'a');   // a macro pin is analog unless digital
    // Growing keeps the old positions; new pins start at 0,0.
    macro.pins[0].x = 7;
    macro.SetPinCount(4);
    EXPECT_EQ(macro.pins[0].x, 7);
    EXPECT_EQ(macro.pins[3].x, 0);
    EXPECT_EQ(macro.pins[3].y, 0);

    CCompDef logic = Definition(120);
    logic.SetPinCount(2);
    logic.SetPin(0, 'x', "A", "alt");
    // The class letter 'x' is replaced here by 'i', while the unknown letter on the macro pin
    // above became 'a'. The fallback depends on the kind.
    EXPECT_EQ(logic.pins[0].classLetter, 'i');
    EXPECT_FALSE(logic.IsPinClassFlagged(0));   // only Macro and Subckt pins carry alternates

    CCompDef named = Definition(2);
    named.name = "R1K";
    named.memo = "r1k";
    // A memo that only repeats the name, whatever its case, is left out of the display name. Any
    // other memo follows the name after a colon.
    EXPECT_EQ(named.GetDisplayName(), "R1K");
    named.memo = "1 kOhm";
    EXPECT_EQ(named.GetDisplayName(), "R1K:1 kOhm");
}

// The result is 0 for equal definitions, 2 when only the shape or its aliases differ, and 1 when
// the kind or a pin position differs. Before each further change b is set back to a, so that the
// result belongs to that change alone.
TEST(CompDefinitions, ComparisonTellsCircuitChangesFromShapeChanges)
{
    CCompDef a = Definition(2);
    a.shapeName = "Resistor";
    a.pins = {{"Plus", "", 0, 0}, {"Minus", "", 6, 0}};
    CCompDef b = a;
    EXPECT_EQ(CompareCompDefs(a, b), 0);
    b.shapeName = "Resistor Box";
    EXPECT_EQ(CompareCompDefs(a, b), 2);
    b = a;
    b.aliases.push_back({"Euro", "Resistor Box"});
    EXPECT_EQ(CompareCompDefs(a, b), 2);
    b = a;
    b.pins[1].x = 8;
    EXPECT_EQ(CompareCompDefs(a, b), 1);
    b = a;
    b.compKind = 4;
    EXPECT_EQ(CompareCompDefs(a, b), 1);
    b = a;
    b.shapeName.clear();   // no shape: they cannot be the same part
    EXPECT_EQ(CompareCompDefs(a, b), 1);
}

// ---- the library text ----

class LibraryText : public ::testing::Test {
protected:
    // Goes through a real file on the disk, because ReadComponentFile takes a path. The result
    // lands in the members file and fault, which a test reading several texts uses again and
    // again.
    int Read(const std::string& text)
    {
        WriteBytes(dir / "lib.cmp", text);
        return ReadComponentFile(file, dir / "lib.cmp", &fault);
    }
    TempDir dir;
    CCompLibFile file;
    CCompLibFault fault;
};

TEST_F(LibraryText, KeysInAnyCaseExtraPinsAndPinsWithoutEnds)
{
    ASSERT_EQ(Read(kHeader + Lines({"", "[compdef]", "name=R", "DEFINITION=Resistor", "Shape=Resistor", "mask=6144",
                                    "Memo=a resistor", "pincnt=2", "Pin=\"Plus\",0,0", "Pin=\"Minus\",6,0,8,0",
                                    "Pin=\"Extra\",9,9", "COST=0.25"})),
              kStatusOk)
        << fault.reason;
    ASSERT_EQ(file.definitions.size(), 1u);
    const CCompDef& r = file.definitions.front();
    EXPECT_EQ(r.name, "R");
    EXPECT_EQ(r.compKind, 2);
    EXPECT_EQ(r.memo, "a resistor");
    EXPECT_EQ(r.mask, 6144);
    EXPECT_DOUBLE_EQ(r.cost, 0.25);
    // PinCnt=2 decides: the third Pin line, "Extra", is dropped without a fault.
    ASSERT_EQ(r.pins.size(), 2u);
    EXPECT_EQ(r.pins[0].x2, 0);
    EXPECT_EQ(r.pins[1].x2, 8);
    // A definition outside any [group] has the group id -1.
    EXPECT_EQ(r.groupId, -1);
    // Written back in the writer's order and spelling; the pin without ends stays without.
    const std::string written = CompDefSectionText(r, false);
    // The writer adds the Label Offset line although the text read had none, and puts Cost after
    // the pins. Mask stands before the memo here, in the writer's fixed order.
    EXPECT_EQ(written, Lines({"Name=R", "Definition=Resistor", "Shape=Resistor", "Mask=6144", "memo=a resistor",
                              "Label Offset=0,0,0,0", "PinCnt=2", "Pin=\"Plus\",0,0", "Pin=\"Minus\",6,0,8,0",
                              "Cost=0.25"}));
}

TEST_F(LibraryText, AnUnquotedPinNameShiftsTheNumbers)
{
    // The fields are taken by position after a quoted name. With no quotes there is no name, so
    // the list starts one field early: x gets "Plus", which gives 0, y gets 3 and x2 gets 4.
    // Unlike a word in Data1, this is not a fault and the read succeeds.
    ASSERT_EQ(Read(kHeader + Lines({"[compdef]", "Name=R", "Definition=Resistor", "PinCnt=1", "Pin=Plus,3,4"})), kStatusOk);
    const CCompDef::Pin& pin = file.definitions.front().pins[0];
    EXPECT_EQ(pin.x, 0);   // "Plus" read as the x position
    EXPECT_EQ(pin.y, 3);
    EXPECT_EQ(pin.x2, 4);
}

TEST_F(LibraryText, GroupsNumberInFileOrderAndUnbalancedEndsSkipDefinitions)
{
    // Groups are numbered as they open, Passive 1 and Small 2. A stands in both and gets the inner
    // id 2, B comes after the end of Small and gets 1, and C after the end of Passive gets -1. The
    // third End closes nothing that is open, so D after it is left out while the read still
    // succeeds.
    const std::string text =
        kHeader + Lines({"[group]", "Name=\"Passive\"", "[group]", "Name=\"Small\"", "[compdef]", "Name=A",
                         "Definition=Resistor", "PinCnt=0", "[group]", "End=\"Small\"", "[compdef]", "Name=B",
                         "Definition=Capacitor", "PinCnt=0", "[group]", "End=\"Passive\"", "[compdef]", "Name=C",
                         "Definition=Inductor", "PinCnt=0", "[group]", "End=\"too many\"", "[compdef]", "Name=D",
                         "Definition=Diode", "PinCnt=0"});
    ASSERT_EQ(Read(text), kStatusOk) << fault.reason;
    ASSERT_EQ(file.definitions.size(), 3u);   // D stands after more ends than groups
    auto it = file.definitions.begin();
    EXPECT_EQ(it->name, "A");
    EXPECT_EQ(it->groupId, 2);
    EXPECT_EQ((++it)->groupId, 1);
    EXPECT_EQ((++it)->groupId, -1);
    ASSERT_NE(file.root.FindById(2), nullptr);
    EXPECT_EQ(file.root.FindById(2)->name, "Small");
    EXPECT_EQ(file.root.FindById(2)->parent->name, "Passive");
}

TEST_F(LibraryText, OwnPinNamesAndAlternatesRoundTrip)
{
    const std::string text =
        kHeader + Lines({"", "[compdef]", "Name=AMP", "Definition=Subckt", "Shape=AutoMacro", "Mask=0",
                         "Label Offset=0,0,0,0", "PinCnt=3", "Pin=\"IN\",\"X1\",A,0,16", "Pin=\"OUT\",a,4,0",
                         "Pin=\"CLK\",d,2,2", "AutoRect=0,0,6,8"});
    ASSERT_EQ(Read(text), kStatusOk) << fault.reason;
    const CCompDef& amp = file.definitions.front();
    EXPECT_EQ(amp.GetPinName(0), "IN");
    EXPECT_EQ(amp.GetAltPinName(0), "X1");
    EXPECT_EQ(amp.pins[2].classLetter, 'd');
    EXPECT_EQ(amp.autoRect[3], 8);
    // The comparison holds only because the text above is already in the writer's order, spelling
    // and defaults. The capital class letter A goes with the pin that has an alternate name; the
    // pins without one have a small letter.
    EXPECT_EQ(ComponentLibraryText(file), text);
}

TEST_F(LibraryText, FaultsNameTheSectionAndLine)
{
    struct Case {
        const char* what;
        std::string text;
        int status;
        int line;
        std::string reason;
    };
    // Lines count from 1 and include blank ones: in "unknown kind" the blank line is 6, [compdef]
    // 7, Name 8 and the Definition 9. A missing Name is reported at the section's own line, 6. The
    // last case holds zero bytes, so both strings are built with a length (8 and 46); without it
    // they would end at the first zero.
    const Case cases[] = {
        {"no key", kHeader + Lines({"[compdef]", "Name=R", "Definition=Resistor", "just words"}), kFaultStatus, 9,
         "the line 'just words' has no '=' between a key and its value"},
        {"unknown kind", kHeader + Lines({"", "[compdef]", "Name=R", "Definition=Flux Capacitor"}), kFaultStatus, 9,
         "'Flux Capacitor' is no component kind"},
        {"bad pin count", kHeader + Lines({"[compdef]", "Name=R", "Definition=Resistor", "PinCnt=-3"}), kFaultStatus, 9,
         "PinCnt '-3' is not a pin count from 0 to 10000"},
        {"bad number", kHeader + Lines({"[compdef]", "Name=R", "Definition=Resistor", "Data1=two"}), kFaultStatus, 9,
         "DATA1 'two' is not a whole number"},
        {"pin far off", kHeader + Lines({"[compdef]", "Name=R", "Definition=Resistor", "PinCnt=1",
                                          "Pin=\"Plus\",276447231,0"}),
         kFaultStatus, 10, "the pin position 276447231 lies outside -32768 to 32767"},
        {"no name", kHeader + Lines({"[compdef]", "Definition=Resistor"}), kFaultStatus, 6, "the definition has no Name"},
        {"stray line", Lines({"junk", "[Main]"}), kFaultStatus, 1, "the line 'junk' stands outside any section"},
        {"other version", Lines({"[Main]", "FileType=CMP", "Version=9.00"}), kMsgCantReadVersion, 0, ""},
        {"not a library", Lines({"[Main]", "FileType=CIR", "Version=10.00"}), kStatusNotRecognized, 0, ""},
        {"no Main", Lines({"[compdef]", "Name=R"}), kStatusNotRecognized, 0, ""},
        // Too short for the binary header: read as text, which it is not.
        {"stub of a binary header", std::string("CMP\0\0\0\x09\0", 8), kFaultStatus, 1,
         std::string("the line 'CMP\0\0\0\x09\0' stands outside any section", 46)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fault = {};
        EXPECT_EQ(Read(c.text), c.status);
        EXPECT_EQ(fault.line, c.line);
        EXPECT_EQ(fault.reason, c.reason);
    }
    EXPECT_EQ(ReadComponentFile(file, dir / "none.cmp", &fault), kStatusFileNotFound);
}

// ---- the library list ----

std::string CompDefText(const char* name, const char* kind)
{
    // The temporary strings behind the c_str() pointers live until the end of this return
    // statement, and Lines copies them before that. Keeping these pointers in variables first
    // would leave them dangling.
    return Lines({"", "[compdef]", (std::string("Name=") + name).c_str(), (std::string("Definition=") + kind).c_str(),
                  "Shape=S", "Mask=0", "Label Offset=0,0,0,0", "PinCnt=0"});
}

class Libraries : public ::testing::Test {
protected:
    // The library list is shared by the whole process, so it is emptied here for the next test.
    // This body runs before the members are destroyed, while the folder and the message presenter
    // still exist.
    ~Libraries() override { SetComponentLibraryPaths({}); }
    std::string Library(const std::string& name, const std::string& definitions)
    {
        WriteBytes(dir / name, kHeader + definitions);
        return dir / name;
    }
    testdoubles::MessageEnvironment messages;
    TempDir dir;
};

TEST_F(Libraries, LookupByNameAcrossFilesWithTheRulesOfCaseAndShorts)
{
    // The names are chosen to collide: r1 and R1 differ only in case, WIRE is a Short here and a
    // Jumper in the second file, and Q9 is an NPN here and a PNP there.
    const std::string one = Library("one.cmp", CompDefText("r1", "Capacitor") + CompDefText("R1", "Resistor") +
                                                   CompDefText("WIRE", "Short") + CompDefText("Q9", "NPN"));
    const std::string two = Library("two.cmp", CompDefText("WIRE", "Jumper") + CompDefText("Q9", "PNP"));
    SetComponentLibraryPaths({one, two});
    ASSERT_EQ(EnsureComponentLibraries(), kStatusOk);
    ASSERT_EQ(ComponentFiles().size(), 2u);
    // The index pass finds a name of either case; the walk of a file prefers the exact case.
    ASSERT_NE(FindCompDef("R1"), nullptr);
    ASSERT_NE(FindCompDef("q9"), nullptr);
    EXPECT_EQ(FindCompDef("q9")->compKind, 6);   // the first file wins
    EXPECT_EQ(FindCompDef("WIRE")->compKind, 20);   // the Short is passed over
    // With false as the third argument Shorts count too, so the first file's WIRE (kind 14) is
    // found before the Jumper (kind 20) of the second.
    EXPECT_EQ(FindCompDef("WIRE", nullptr, false)->compKind, 14);
    EXPECT_EQ(FindCompDef("component not found"), NotFoundCompDef());
    // Given the placeholder definition as its second argument, the search does not return it,
    // although the name asked for is the placeholder's own.
    EXPECT_NE(FindCompDef(kNotFoundDefinitionName, NotFoundCompDef()), NotFoundCompDef());
    EXPECT_EQ(FindCompDef("nothing"), nullptr);
    // Without an index in the first file, the index pass stops there; the walks still find.
    ComponentFiles()[0]->DropIndex();
    EXPECT_EQ(FindCompDefByName("Q9")->compKind, 7);   // only the second file's index answers
    // With the index gone the exact spelling decides: R1 gives the Resistor (2) although r1, the
    // Capacitor (4), stands before it. The check made while the index was there asks only for a
    // hit, since that pass may return either one.
    const CCompDef* exact = FindCompDef("R1");
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->compKind, 2);   // exactly the same case first
    EXPECT_EQ(FindCompDef("r1")->compKind, 4);
    // Starts at a value that is no file index, so a call that left it unset would show.
    int index = -2;
    EXPECT_EQ(FindCompLibFileOf(exact, &index), ComponentFiles()[0].get());
    EXPECT_EQ(index, 0);
    // The command is the first one plus the definition's position: r1 is 0, R1 is 1, WIRE is 2 and
    // Q9 is 3. Shorts therefore take a number as well.
    EXPECT_EQ(PlacementCommandOf(exact), kFirstPlacementCommand + 1);
    EXPECT_EQ(PlacementCommandOf(FindCompDef("q9", nullptr, true)), kFirstPlacementCommand + 3);
}

TEST_F(Libraries, AFileThatFailsIsDroppedNamedAndTheOthersLoad)
{
    const std::string good = Library("good.cmp", CompDefText("R1", "Resistor"));
    WriteBytes(dir / "bad.cmp", kHeader + Lines({"[compdef]", "Name=R2", "Definition=Nothing"}));
    // The bad file comes first on purpose: loading must go on after it, and the good file then
    // moves up to position 0.
    SetComponentLibraryPaths({dir / "bad.cmp", good});
    EXPECT_EQ(EnsureComponentLibraries(), kStatusAlreadyReported);
    ASSERT_EQ(ComponentFiles().size(), 1u);
    EXPECT_EQ(ComponentFiles()[0]->path, good);
    ASSERT_EQ(messages.presenter.boxes.size(), 1u);
    EXPECT_EQ(messages.presenter.boxes[0].text, "Bad format in loading file '" + (dir / "bad.cmp") +
                                                    "'.\nSection [compdef], line 8: 'Nothing' is no component kind.");
    // A file that is no component library, and one of another version: named with their path.
    WriteBytes(dir / "other.cmp", Lines({"[Main]", "FileType=CIR", "Version=10.00"}));
    WriteBytes(dir / "old.cmp", Lines({"[Main]", "FileType=CMP", "Version=9.00"}));
    messages.presenter.boxes.clear();
    SetComponentLibraryPaths({dir / "other.cmp", dir / "old.cmp", good});
    EXPECT_EQ(EnsureComponentLibraries(), kStatusAlreadyReported);
    EXPECT_EQ(ComponentFiles().size(), 1u);
    ASSERT_EQ(messages.presenter.boxes.size(), 2u);
    EXPECT_NE(messages.presenter.boxes[0].text.find("This File is not a recognizable format."), std::string::npos);
    // The path may stand in the main text or in the additional text of the box, so both are
    // searched together.
    EXPECT_NE((messages.presenter.boxes[0].text + messages.presenter.boxes[0].infoText).find(dir / "other.cmp"),
              std::string::npos);
    EXPECT_EQ(messages.presenter.boxes[1].text, "Can't read the version of " + (dir / "old.cmp") + ".");
    // A failure without a report gives the read's own status.
    SetComponentLibraryPaths({});
    // The file is only entered in the list here and is read by the next call. With false that call
    // shows no box and returns the fault status itself instead of kStatusAlreadyReported.
    AddComponentFile(dir / "bad.cmp");
    EXPECT_EQ(LoadAllComponentFiles(false), kFaultStatus);
}

TEST_F(Libraries, AFailedReadOfANamedLibraryIsNeverWrittenOver)
{
    const std::string before = kHeader + Lines({"[compdef]", "Name=R2", "Definition=Nothing"});
    WriteBytes(dir / "mine.cmp", before);
    SetComponentLibraryPaths({Library("base.cmp", CompDefText("R1", "Resistor"))});
    // The path has no extension and still leads to mine.cmp. The read fails, but the entry stays
    // in the list, empty and marked not writable. Were it writable, saving would replace the
    // user's file with an empty library.
    const int index = FindOrLoadComponentFile(dir / "mine");
    ASSERT_GE(index, 0);
    CCompLibFile& mine = *ComponentFiles()[static_cast<size_t>(index)];
    EXPECT_FALSE(mine.writable);
    EXPECT_TRUE(mine.definitions.empty());
    EXPECT_EQ(SaveAllComponentFiles(true), kMsgLibraryReadOnly);
    EXPECT_EQ(ReadBytes(dir / "mine.cmp"), before);
    // A new name is a new, empty library, written when saved.
    const int fresh = FindOrLoadComponentFile(dir / "fresh.cmp");
    EXPECT_TRUE(ComponentFiles()[static_cast<size_t>(fresh)]->writable);
    // The path is compared without regard to case, so the same entry comes back and no second one
    // is made for the file.
    EXPECT_EQ(FindOrLoadComponentFile(dir / "FRESH.cmp"), fresh);
}

TEST_F(Libraries, SavingReportsReadOnlyAndChangedFilesAndKeepsThem)
{
    const std::string path = Library("lib.cmp", CompDefText("R1", "Resistor"));
    SetComponentLibraryPaths({path});
    ASSERT_EQ(EnsureComponentLibraries(), kStatusOk);
    CCompLibFile& file = *ComponentFiles()[0];
    file.definitions.front().memo = "edited";
    // Saved: the text as the writer writes it, the old file kept as the backup.
    const std::string original = ReadBytes(path);
    ASSERT_EQ(SaveComponentFile(file), kStatusOk);
    EXPECT_NE(ReadBytes(path).find("memo=edited\r\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(path + ".bak"), original);

    // Changed on the disk since: not written, the status says so.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WriteBytes(path, kHeader + CompDefText("R9", "Resistor"));
    file.definitions.front().memo = "lost?";
    EXPECT_EQ(SaveComponentFile(file), kMsgLibraryChangedOnDisk);
    // The other writer's text must survive. The edit "lost?" remains in memory only.
    EXPECT_EQ(ReadBytes(path), kHeader + CompDefText("R9", "Resistor"));
    messages.presenter.boxes.clear();
    EXPECT_EQ(SaveAllComponentFiles(true), kMsgLibraryChangedOnDisk);
    ASSERT_EQ(messages.presenter.boxes.size(), 1u);
    EXPECT_NE(messages.presenter.boxes[0].text.find("was changed on the disk since it was read"), std::string::npos);

    // A file that may not be written.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const std::string locked = ReadBytes(path);
    // A new object is read because writable is settled when the file is read; the one loaded above
    // was read before the permission changed.
    CCompLibFile reread;
    CCompLibFault fault;
    ASSERT_EQ(ReadComponentFile(reread, path, &fault), kStatusOk);
    if (access(path.c_str(), W_OK) != 0) {   // (root may write anything)
        EXPECT_FALSE(reread.writable);
        EXPECT_EQ(SaveComponentFile(reread), kMsgLibraryReadOnly);
        EXPECT_EQ(ReadBytes(path), locked);
    }
    chmod(path.c_str(), 0644);
}

TEST_F(Libraries, SearchByFieldWithAndWithoutWildcards)
{
    std::string defs = CompDefText("2N2222", "NPN") + CompDefText("2N2907", "PNP") + CompDefText("Resistor", "Resistor") +
                       CompDefText("Varistor", "Resistor") + CompDefText("SHORTY", "Short");
    defs += Lines({"", "[compdef]", "Name=OPX", "Definition=Opamp", "Shape=Triangle", "ShapeAlias=\"Euro\",\"Wedge\"",
                   "memo=OPX amplifier", "PinCnt=0"});
    SetComponentLibraryPaths({Library("lib.cmp", defs)});
    auto names = [](const std::vector<const CCompDef*>& hits) {
        std::vector<std::string> out;
        for (const CCompDef* hit : hits)
            out.push_back(hit->name);
        return out;
    };
    using V = std::vector<std::string>;
    // An empty pattern matches everything, in file order, except the Short, which the search
    // leaves out.
    EXPECT_EQ(names(SearchComponents("", CCompSearchField::Name, false)), (V{"2N2222", "2N2907", "Resistor", "Varistor", "OPX"}));
    // With wildcards the pattern is held against the start of the name and need not reach its end:
    // 2N2?2 covers the first five characters of 2N2222, while 2N2907 has a 0 in the fifth place.
    // For the same reason "res" finds Resistor and not Varistor. Without wildcards the text may
    // stand anywhere in the field.
    EXPECT_EQ(names(SearchComponents("2N2?2", CCompSearchField::Name, true)), V{"2N2222"});
    EXPECT_EQ(names(SearchComponents("2N*", CCompSearchField::Name, true)), (V{"2N2222", "2N2907"}));
    EXPECT_EQ(names(SearchComponents("res", CCompSearchField::Name, true)), V{"Resistor"});
    EXPECT_EQ(names(SearchComponents("ISTOR", CCompSearchField::Name, false)), (V{"Resistor", "Varistor"}));
    // The word stands only in the shape alias, not in the Shape line, so a search by shape looks
    // through the aliases too.
    EXPECT_EQ(names(SearchComponents("wedge", CCompSearchField::Shape, false)), V{"OPX"});
    EXPECT_EQ(names(SearchComponents("pnp", CCompSearchField::Definition, false)), V{"2N2907"});
    EXPECT_EQ(names(SearchComponents("opx", CCompSearchField::All, false)), V{"OPX"});   // name and memo: once
    EXPECT_EQ(names(SearchComponents("amplifier", CCompSearchField::Memo, false)), V{"OPX"});
    EXPECT_TRUE(SearchComponents("zzz", CCompSearchField::All, false).empty());
    EXPECT_EQ(SearchListLine(*FindCompDef("OPX")), "OPX\t[OPX amplifier]");
    EXPECT_EQ(SearchListLine(*FindCompDef("2N2222")), "2N2222");
    EXPECT_EQ(SearchListFileText(SearchComponents("OPX", CCompSearchField::Name, true)), "OPX OPX amplifier\n");
}

TEST_F(Libraries, RecentComponentsAndTheFirstCurrentPart)
{
    SetComponentLibraryPaths({Library("lib.cmp", CompDefText("Q1", "NPN") + CompDefText("RESISTOR", "Resistor"))});
    ASSERT_EQ(EnsureComponentLibraries(), kStatusOk);
    CRecentList& history = RecentComponents();
    history.FreeAll();
    // With an empty history the choice falls on the part named RESISTOR, although Q1 stands first
    // in the library.
    SelectFirstRecentComponent();
    ASSERT_NE(CurrentPart(), nullptr);
    EXPECT_EQ(CurrentPart()->name, "RESISTOR");
    // Adding a name already there, in any case, moves it to the front with its newest spelling.
    // The list goes from Q1 to resistor, Q1, then Q1, resistor, and last q1, resistor.
    for (const char* name : {"Q1", "resistor", "Q1", "q1"})
        AddRecentComponent(name);
    EXPECT_STREQ(history.names[0], "q1");
    EXPECT_STREQ(history.names[1], "resistor");
    std::string display;
    ASSERT_NE(GetHistoryComponent(0, &display), nullptr);
    // The display name comes from the definition found, so it shows the library's spelling and not
    // the q1 kept in the history.
    EXPECT_EQ(display, "Q1");
    SetCurrentPart(nullptr);
    SelectFirstRecentComponent();
    EXPECT_EQ(CurrentPart()->name, "Q1");
    // The history takes names without asking the libraries. One that no library has is looked up
    // later and gives null, which a caller must expect.
    AddRecentComponent("gone");
    EXPECT_EQ(GetHistoryComponent(0, &display), nullptr);
    history.FreeAll();
}

TEST_F(Libraries, PartsListTexts)
{
    CCompLibFile file;
    CCompGroup* top = file.root.AddChild("Analog", 1);
    CCompGroup* sub = top->AddChild("Passive", 2);
    ASSERT_NE(sub, nullptr);
    auto add = [&](const char* name, int kind, int group, double cost) {
        CCompDef& d = file.AppendDefinition();
        d.name = name;
        d.compKind = kind;
        d.groupId = group;
        d.cost = cost;
        d.shapeName = "Box";
    };
    add("R2", 2, 2, 0.5);
    add("Q1", 6, 1, 0.0);
    add("A0", 4, -1, 0.0);
    // With a null group the list is flat and sorted by name, although the parts were added as R2,
    // Q1, A0.
    EXPECT_EQ(PartsListText(file, nullptr, CPartsListOptions{}), "\"Name\"\n\"A0\"\n\"Q1\"\n\"R2\"\n");
    CPartsListOptions tabs;
    tabs.delimiter = '\t';
    // A qualifier of 0 leaves the names without quotes.
    tabs.qualifier = 0;
    tabs.shape = true;
    tabs.cost = true;
    EXPECT_EQ(PartsListText(file, nullptr, tabs), "Name\tShape\tCost\nA0\tBox\t0\nQ1\tBox\t0\nR2\tBox\t0.5\n");
    CPartsListOptions quotes;
    quotes.qualifier = '\'';
    quotes.power = true;
    // A group as the argument brings headings with the path below the root, each after an empty
    // line, and takes in its subgroups. A0 belongs to no group and is left out; with the root as
    // the argument it comes first, without a heading.
    EXPECT_EQ(PartsListText(file, top, quotes), "'Name' 'Power'\n\n'Analog'\n'Q1' 0\n\n'Analog\\Passive'\n'R2' 0\n");
    EXPECT_EQ(PartsListText(file, &file.root, CPartsListOptions{}),
              "\"Name\"\n\"A0\"\n\n\"Analog\"\n\"Q1\"\n\n\"Analog\\Passive\"\n\"R2\"\n");
    // The count includes the subgroups: Q1 is in Analog itself and R2 in Passive below it.
    EXPECT_EQ(GroupInfoText(file, *top), "Group: Analog\r\nComponent count:2");
    EXPECT_EQ(NoModelInfoText(&file.definitions.front()), "The R2 has no associated model.");
    EXPECT_EQ(NoModelInfoText(nullptr), "The Component has no associated model.");
}

TEST(CompGroups, PartsListGroupsByNameRootAndPath)
{
    CCompLibFile file;
    CCompGroup* top = file.root.AddChild("Analog", 1);
    CCompGroup* sub = top->AddChild("Passive", 2);
    CCompGroup* other = file.root.AddChild("Digital", 3);
    ASSERT_NE(other->AddChild("Passive", 4), nullptr);
    const struct {
        const char* name;
        const CCompGroup* group;
    } cases[] = {
        {"Component", &file.root}, {"component", &file.root}, {"analog", top},
        {"Passive", sub},          {"Digital\\passive", other->children[0].get()},
        {"ANALOG\\Passive", sub}, {"Analog\\Active", nullptr}, {"Passive\\Analog", nullptr},
        {"Linear", nullptr},
    };
    // A bare name finds a group at any depth and gives the first of two with the same name; the
    // path Digital\passive is needed to reach the other. A path that fails in its last step gives
    // null and not the group reached so far.
    for (const auto& c : cases)
        EXPECT_EQ(FindPartsListGroup(file, c.name), c.group) << c.name;
    EXPECT_EQ(PartsListDefaultPath("/a.b/lib.cmp"), "/a.b/lib.TXT");
    EXPECT_EQ(PartsListDefaultPath("/a/list.txt"), "/a/list.txt");
    EXPECT_EQ(PartsListDefaultPath("/a/lib"), "/a/lib.TXT");
}

TEST(CompGroups, DepthLimitAndPaths)
{
    CCompGroup root;
    CCompGroup* group = &root;
    // Each step goes one level deeper, so the loop uses up exactly kMaxGroupDepth levels below the
    // root. The next AddChild must return null, and callers have to check for that.
    for (int depth = 0; depth < kMaxGroupDepth; ++depth) {
        group = group->AddChild("g" + std::to_string(depth), depth + 1);
        ASSERT_NE(group, nullptr) << depth;
    }
    EXPECT_EQ(group->AddChild("too deep", 99), nullptr);
    CCompGroup tree;
    // Here the parts of the path are divided by a line break, not by the backslash of the Parts
    // List. Missing groups are made on the way, and a second call in another case finds the same
    // ones.
    CCompGroup* made = tree.FindOrAddPath("Import\ncircuit");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "circuit");
    EXPECT_EQ(tree.FindOrAddPath("IMPORT\nCircuit"), made);
    EXPECT_NE(made->id, made->parent->id);
}

} // namespace

namespace {

// The recent components keep their own settings section lines: "Max" and one "COMPONENT_<n>" key
// per entry, newest first; read back into the same list.
TEST(RecentComponentsSettings, WrittenAndReadAsTheirSection)
{
    // The recent list is one object shared by all tests in the process, so it is emptied before
    // and after use.
    CRecentList& history = RecentComponents();
    history.FreeAll();
    AddRecentComponent("Resistor");
    AddRecentComponent("NPN");
    std::string out;
    {
        CSectionFile f;
        f.OpenString(&out);
        EXPECT_EQ(history.Serialize(&f, 0), 0);
        f.Close();
    }
    EXPECT_EQ(out, "Max=10\nCOMPONENT_1=NPN\nCOMPONENT_2=Resistor\n");
    history.FreeAll();
    TempDir dir;
    WriteBytes(dir / "s.dat", "[Last Used Components]\r\nMax=10\r\nCOMPONENT_1=Diode\r\n");
    {
        CSectionFile f;
        ASSERT_EQ(f.OpenInput((dir / "s.dat").c_str()), 0);
        f.IsKeyLine();
        // The same Serialize call writes or reads according to how the section file was opened:
        // OpenString above for writing, OpenInput here for reading. It writes no section heading
        // itself, which is why the heading is part of the text put in the file.
        EXPECT_EQ(history.Serialize(&f, 0), 0);
        f.Close();
    }
    EXPECT_STREQ(history.names[0], "Diode");
    history.FreeAll();
}

} // namespace
