// Circuit files the reader refuses: a wrong file type or version, a file cut short (fewer objects or
// texts than its Main section counts), a raw text length that runs past the end of the file, indexes
// that name what is not there, a line of the analysis limits, a plot row or a stepped quantity that
// is no key and value, a slider's rectangle or dock bar and a warning block's position or angle
// that are not whole numbers. Each is refused with one message that names the file, the section, the
// line and the reason, and leaves no part of the circuit behind. A file that does not begin with a
// Main section is no schematic circuit (15021, nothing shown). A few hundred random mutations of a
// hand-written file are read (and, when they read, written and read again) without a crash.
#include "circuit/cir_file.h"
#include "circuit/cir_file_legacy.h"
#include "circuit/cir_file_positional.h"
#include "circuit/old_version_save.h"
#include "circuit/rename_components.h"

#include "../common/temp_dir.h"
#include "../common/text_lines.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "../common/cirfile_fixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

const char* const kMain = "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n";

struct FaultCase {
    const char* name;
    std::string text;
    const char* section;
    int line;
    const char* reason;
};

TEST(CircuitFileFaults, EachFaultNamesTheFileSectionLineAndReason)
{
    const std::string parts = ReadBytes(CirfileFixture("parts.cir"));
    const size_t secondComp = parts.find("[Comp]", parts.find("[Comp]") + 1);
    ASSERT_NE(secondComp, std::string::npos);
    const FaultCase cases[] = {
        {"file type", Crlf("[Main]\nFileType=TXT\nVersion=11.01\n"), "Main", 2, "FileType 'TXT' is not CIR"},
        {"no file type", Crlf("[Main]\nVersion=11.01\n"), "Main", 0, "the Main section names no FileType"},
        {"version", Crlf("[Main]\nFileType=CIR\nVersion=eleven\n"), "Main", 3, "the Main section names no version"},
        {"too old", Crlf("[Main]\nFileType=CIR\nVersion=5.03\n"), "Main", 3,
         "version 5.3 is older than the keyword-section files"},
        {"cut short", parts.substr(0, secondComp), "Main", 9, "the file ends after 1 of its 6 objects (NLCnt)"},
        {"texts cut short", Crlf(std::string(kMain) + "TXCnt=2\n\n[Grid Text]\nText=\"A\"\nPx=8,8\n"), "Main", 5,
         "the file ends after 1 of its 2 texts (TXCnt)"},
        {"raw length", Crlf(std::string(kMain) + "\n[Page]\nIndex=0\nType=Text\nName=Text\n\n[Text Area]\nSection=0\nPage=0\nLen=500\n") +
             "R1 1 0 1k\r\n",
         "Text Area", 14, "Len=500 runs past the end of the file"},
        {"not a text page", Crlf(std::string(kMain) + "\n[Page]\nIndex=0\nName=Main\n\n[Text Area]\nSection=0\nPage=0\nText=R1 1 0 1k\n"),
         "Text Area", 13, "it names page 0 of section 0, which is not a text page"},
        {"no such section", Crlf(std::string(kMain) + "\n[Text Area]\nSection=3\nText=R1 1 0 1k\n"), "Text Area", 8,
         "it names section 3, which the file does not hold"},
        {"section far off", Crlf(std::string(kMain) + "\n[Section]\nIndex=5000\nName=\"Far\"\n"), "Section", 7,
         "section index 5000 lies far beyond the 0 sections read"},
        {"limits line", Crlf(std::string(kMain) + "\n[Limits]\nAnalysis=Transient\nTRange 5m\nNPts=51\n"), "Limits", 8,
         "the line 'TRange 5m' has no '=' between a key and its value"},
        {"plot row key", Crlf(std::string(kMain) + "\n[Limits]\nAnalysis=DC\n\n[WaveForm]\nAnalysis=DC\n=V(1)\n"),
         "WaveForm", 11, "the line '=V(1)' has no key before its '='"},
        {"stepping line", Crlf(std::string(kMain) + "\n[Stepping]\nAnalysis=AC\nIndex=1\nStatus On\n"), "Stepping", 9,
         "the line 'Status On' has no '=' between a key and its value"},
        {"page far off", Crlf(std::string(kMain) + "\n[Page]\nIndex=99999\nName=Far\n"), "Page", 7,
         "page index 99999 lies far beyond the 0 pages of its section"},
        {"automatic macro pin", Crlf(std::string(kMain) + "\n[Comp]\nName=Resistor\nPx=80,80\nAutoMacroPin=\"A\",1,2\n"), "Comp", 9,
         "'AutoMacroPin=\"A\",1,2' does not give a pin name and four whole numbers"},
        {"slider rectangle", Crlf(std::string(kMain) + "\n[Slider]\nAnalysis=AC\nLink=R1\nRect=0,0,38\n"), "Slider", 9,
         "'Rect=0,0,38' does not give a rectangle (four whole numbers)"},
        {"slider dock bar", Crlf(std::string(kMain) + "\n[Slider]\nAnalysis=AC\nMRUDockID=bottom\n"), "Slider", 8,
         "'MRUDockID=bottom' does not give a dock bar (a whole number)"},
        {"warning position", Crlf(std::string(kMain) + "\n[Warning]\nTitle=Hot\nPx=96;104\n"), "Warning", 8,
         "'Px=96;104' does not give a position (two whole numbers)"},
        {"warning grid", Crlf(std::string(kMain) + "\n[Warning]\nTitle=Hot\nGrid=12\n"), "Warning", 8,
         "'Grid=12' does not give a position (two whole numbers)"},
        {"warning angle", Crlf(std::string(kMain) + "\n[Warning]\nTitle=Hot\nPx=96,104\nAngle=90.5\n"), "Warning", 9,
         "'Angle=90.5' does not give an angle (a whole number of degrees)"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        MessageEnvironment env;
        TempDir dir;
        const std::string path = dir / "bad.cir";
        WriteBytes(path, c.text);
        CCTDoc doc(kDocSchematic);
        EXPECT_EQ(ReadCircuitFile(doc, path, 0), kStatusAlreadyReported);
        ASSERT_EQ(env.presenter.boxes.size(), 1u);
        std::string expected = "Bad format in loading file '" + path + "'.\nSection [" + c.section + "], line ";
        const std::string& shown = env.presenter.boxes[0].text;
        EXPECT_EQ(shown.rfind(expected, 0), 0u) << shown;
        if (c.line > 0) {
            EXPECT_NE(shown.find("line " + std::to_string(c.line) + ": "), std::string::npos) << shown << "\n" << c.text;
        }
        EXPECT_NE(shown.find(std::string(": ") + c.reason + "."), std::string::npos) << shown;
        // Nothing of the circuit stays.
        EXPECT_EQ(doc.GetThread()->Circuit().objectList.count, 0);
        EXPECT_EQ(doc.GetThread()->Circuit().gridTextList.count, 0);
        EXPECT_EQ(doc.GetThread()->Circuit().SectionCount(), 0);
        // Quiet, the status itself.
        env.presenter.boxes.clear();
        CCTDoc quiet(kDocSchematic);
        EXPECT_EQ(ReadCircuitFile(quiet, path, kReadQuiet), kStatusBadFormat);
        EXPECT_TRUE(env.presenter.boxes.empty());
    }
}

TEST(CircuitFileFaults, FilesThatAreNoSchematicCircuit)
{
    MessageEnvironment env;
    TempDir dir;
    const std::pair<const char*, const char*> cases[] = {
        {"spice text", "A divider\nV1 1 0 1\nR1 1 0 1k\n.END\n"},
        {"empty", ""},
        {"comments only", "; a comment\n\n"},
        {"another first section", "[Circuit]\nFileType=CIR\n"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        const std::string path = dir / "text.cir";
        WriteBytes(path, text);
        EXPECT_FALSE(IsSchematicCircuitFile(path));
        CCTDoc doc(kDocSchematic);
        EXPECT_EQ(ReadCircuitFile(doc, path, 0), kStatusNotSchematicCircuit);
    }
    // A comment and empty lines before the Main section are passed over.
    const std::string path = dir / "commented.cir";
    WriteBytes(path, Crlf("; made by hand\n\n" + std::string(kMain)));
    EXPECT_TRUE(IsSchematicCircuitFile(path));
    CCTDoc doc(kDocSchematic);
    EXPECT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
    EXPECT_TRUE(env.presenter.boxes.empty());
    // A file of a later major version is read, with a warning that names its version.
    const std::string later = dir / "later.cir";
    WriteBytes(later, Crlf("[Main]\nFileType=CIR\nVersion=12.00\n"));
    CCTDoc newer(kDocSchematic);
    EXPECT_EQ(ReadCircuitFile(newer, later, 0), kStatusOk);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "File '" + later + "' has been saved in OX12 format.\nIt may have lost critical data.");
    env.presenter.boxes.clear();
    // A missing file is named.
    CCTDoc missing(kDocSchematic);
    EXPECT_EQ(ReadCircuitFile(missing, dir / "none.cir", 0), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "File not found '" + (dir / "none.cir") + "'.");
}

// Random mutations of hand-written files (the current version, and the older versions of the app
// tests' fixtures: positional release IV and V files, a keyword file of 7.00): bytes changed to
// characters that matter to the format, lines dropped or doubled, numbers made huge, the file cut
// anywhere. Every read ends with a status the reader gives; a file that reads is written, read again
// and written again to the same bytes, saved for every older release reads again, and renamed
// (components and defines) is written and reads again.
int ReadMutations(const std::string& base, int rounds, unsigned seed, const std::string& specials)
{
    MessageEnvironment env;
    TempDir dir;
    std::mt19937 random(seed);
    const char* const numbers[] = {"2147483647", "-2147483648", "99999999999999", "-1", "1000", "0"};
    int read = 0;
    for (int round = 0; round < rounds; ++round) {
        std::string text = base;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = random() % text.size();
            switch (random() % 5) {
            case 0: text[at] = specials[random() % specials.size()]; break;
            case 1: text.resize(at); break;
            case 2: {
                const size_t end = text.find('\n', at);
                text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
                break;
            }
            case 3: {
                const size_t start = text.rfind('\n', at);
                const size_t end = text.find('\n', at);
                const size_t from = start == std::string::npos ? 0 : start + 1;
                if (end != std::string::npos)
                    text.insert(from, text.substr(from, end - from + 1));
                break;
            }
            default: text.insert(at, numbers[random() % std::size(numbers)]); break;
            }
        }
        const std::string path = dir / "mutated.cir";
        WriteBytes(path, text);
        CCTDoc doc(kDocSchematic);
        const int status = ReadCircuitFile(doc, path, kReadQuiet);
        EXPECT_TRUE(status == kStatusOk || status == kStatusBadFormat || status == kStatusNotSchematicCircuit ||
                    status == kStatusComponentsMissing || status == kStatusProtectedCircuit)
            << status << "\n" << text;
        if (status != kStatusOk)
            continue;
        ++read;
        EXPECT_EQ(WriteCircuitFile(doc, dir / "first.cir"), kStatusOk);
        CCTDoc again(kDocSchematic);
        EXPECT_EQ(ReadCircuitFile(again, dir / "first.cir", kReadQuiet | kReadPositionsAsGiven), kStatusOk)
            << ReadBytes(dir / "first.cir");
        EXPECT_EQ(WriteCircuitFile(again, dir / "second.cir"), kStatusOk);
        EXPECT_EQ(ReadBytes(dir / "second.cir"), ReadBytes(dir / "first.cir"));
        // Saved for every older release, it reads again. The positional release keeps no
        // definitions of its own (a part the libraries do not have is then not found) and no more
        // than 999 drawing pages (such a circuit is refused, and nothing is written).
        for (const COldVersionTarget& target : OldVersionTargets()) {
            SCOPED_TRACE(target.text);
            const bool positional = target.version == kLastPositionalVersion;
            const std::string older = dir / "older.cir";
            std::filesystem::remove(older);
            // The writers themselves: the command would keep its choice for the whole program.
            const int saved = positional ? WriteOldVersionFile(doc, older)
                                         : WriteCircuitFile(doc, older, target.version);
            if (positional && saved == kStatusAlreadyReported &&
                doc.GetThread()->Circuit().sections[0].PageCount() > kMaxPositionalPages) {
                EXPECT_FALSE(std::filesystem::exists(older));
                continue;
            }
            EXPECT_EQ(saved, kStatusOk);
            CCTDoc back(kDocSchematic);
            const int reread = ReadCircuitFile(back, older, kReadQuiet);
            EXPECT_TRUE(reread == kStatusOk || (positional && reread == kStatusComponentsMissing))
                << reread << "\n" << ReadBytes(older);
        }
        // Its components and defines renamed, it is written and reads again.
        RenameComponents(*doc.GetThread(), kRenameTopToBottom);
        RenameDefines(*doc.GetThread());
        EXPECT_EQ(WriteCircuitFile(doc, dir / "renamed.cir"), kStatusOk);
        CCTDoc renamed(kDocSchematic);
        EXPECT_EQ(ReadCircuitFile(renamed, dir / "renamed.cir", kReadQuiet), kStatusOk)
            << ReadBytes(dir / "renamed.cir");
        if (::testing::Test::HasFailure())
            break;
    }
    return read;
}

TEST(CircuitFileFaults, RandomMutationsNeverCrash)
{
    // Some mutations leave a readable file (a changed value, a doubled key line).
    EXPECT_GT(ReadMutations(ReadBytes(CirfileFixture("parts.cir")), 300, 20261220, "[]=,\r\n\"0123456789-;"), 10);
    // A circuit with two buses (the app tests' fixture): line names, numbers and layout words.
    const std::string buses = ReadBytes(std::string(ONDRIX_TEST_DATA) + "/../../app/data/cirfile/bus_dividers.cir");
    ASSERT_FALSE(buses.empty());
    EXPECT_GT(ReadMutations(buses, 300, 20261228, "[]=,:\r\n\"0123456789-;AB"), 10);
    // The other fixtures: analysis limits and plot rows, sections and pages, pictures and shapes.
    unsigned seed = 20270101;
    for (const char* name : {"limits.cir", "pages.cir", "pictures_shapes.cir"}) {
        SCOPED_TRACE(name);
        const std::string base = ReadBytes(CirfileFixture(name));
        ASSERT_FALSE(base.empty());
        EXPECT_GT(ReadMutations(base, 150, ++seed, "[]=,\r\n\"0123456789-;"), 0);
    }
}

TEST(CircuitFileFaults, RandomMutationsOfOlderFilesNeverCrash)
{
    const char* const fixtures[] = {"rc_filter_400.cir", "amplifier_400.cir", "rc_filter_500.cir", "amplifier_502.cir",
                                    "rc_filter_503.cir", "amplifier_700.cir"};
    unsigned seed = 4000;
    for (const char* name : fixtures) {
        SCOPED_TRACE(name);
        const std::string base = ReadBytes(std::string(ONDRIX_TEST_DATA) + "/../../app/data/cirfile/older/" + name);
        ASSERT_FALSE(base.empty());
        // A changed value or an extra blank line often still reads.
        // The byte 254 stands for a line break in the one-line texts of these versions.
        EXPECT_GT(ReadMutations(base, 150, ++seed, ",\r\n0123456789-;:*.\xfe"), 0);
    }
}

} // namespace
