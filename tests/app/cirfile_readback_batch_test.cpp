// Schematic files that must not lose parts and saves that must read back, in batch runs of the
// built program:
//  - a "Comp" section of the RC filter (data/cirfile/rc_filter.cir) whose "Name" key is missing,
//    empty or misspelt keeps its part as missing: the read names the file, the section and the line
//    of its header in "Component(s) not found", the circuit is not run (exit code 2) and the next
//    line of the batch still runs; in a positional (5.03) file the message names the file;
//  - the RC filter holding a title block placed by the program, with no definition in the file,
//    saved for every older release ("OX10" to "OX5 Version 2" in keyword sections, "OX5 Version 1"
//    positional) reads back and runs: its table equals the current file's within 1e-9 relative, and
//    a keyword file's object count (NLCnt) is the number of its object sections;
//  - a circuit read from a damaged file and saved (/SAVE) is saved again byte for byte alike: a part
//    or a bus whose section gives no position stands at the repaired position 10,10 in both.
#include "batch_tables.h"
#include "exit_codes.h"
#include "../common/cirfile_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

using testdoubles::BatchReport;
using testdoubles::ExpectSameTables;
using testdoubles::OnlyTable;
using testdoubles::RunBatchFile;

// The line (from 1) on which a byte offset of a text lies.
int LineOf(const std::string& text, size_t offset)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

TEST(CircuitReadbackBatch, APartWithoutItsNameIsReportedWhereItLies)
{
    const std::string rc = ReadBytes(CirfileFixture("rc_filter.cir"));
    const std::string header = "[Comp]\r\nName=Capacitor\r\n";
    const size_t at = rc.find(header);
    ASSERT_NE(at, std::string::npos);
    const int line = LineOf(rc, at);
    const struct {
        const char* file;
        const char* nameLine;   // in place of "Name=Capacitor"
    } kCases[] = {
        {"missing.cir", ""},
        {"empty.cir", "Name=\r\n"},
        {"misspelt.cir", "Nmae=Capacitor\r\n"},
    };
    TempDir dir;
    std::string batch;
    for (const auto& c : kCases) {
        std::string text = rc;
        text.replace(at, header.size(), std::string("[Comp]\r\n") + c.nameLine);
        WriteBytes(dir / c.file, text);
        batch += std::string(c.file) + " /T\n";
    }
    WriteBytes(dir / "rc_filter.cir", rc);
    batch += "rc_filter.cir /T\n";
    WriteBytes(dir / "runs.bat", batch);
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = BatchReport(dir, "runs");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        EXPECT_NE(report.find(std::string(c.file) + " Error Component(s) not found.\n\tSection [Comp], line " +
                              std::to_string(line) + " of '" + (dir / c.file) + "' names no component\n"),
                  std::string::npos)
            << report;
        // The circuit without its capacitor is not run.
        const std::string stem = std::string(c.file).substr(0, std::string(c.file).size() - 4);
        EXPECT_FALSE(std::filesystem::exists(dir / (stem + ".TNO")));
    }
    // The next line still ran.
    EXPECT_EQ(OnlyTable(dir, "rc_filter.TNO").rows.size(), 51u);
}

// The positional file (5.03) names no section or line of its own for the part: the message names
// the file.
TEST(CircuitReadbackBatch, APositionalPartWithoutItsNameIsReported)
{
    TempDir dir;
    WriteBytes(dir / "rc_filter.cir", ReadBytes(CirfileFixture("rc_filter.cir")));
    WriteBytes(dir / "save.bat", "rc_filter.cir /OLDVERSION \"OX5 Version 1\" \"old.cir\"\n");
    ASSERT_EQ(RunBatchFile(dir, "save.bat"), kExitOk) << BatchReport(dir, "save");
    std::string text = ReadBytes(dir / "old.cir");
    const size_t at = text.find("\r\nCapacitor\r\n");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 13, "\r\n\r\n");
    WriteBytes(dir / "nameless.cir", text);
    WriteBytes(dir / "runs.bat", "nameless.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = BatchReport(dir, "runs");
    EXPECT_NE(report.find("nameless.cir Error Component(s) not found.\n\tA part of '" + (dir / "nameless.cir") +
                          "' names no component\n"),
              std::string::npos)
        << report;
    EXPECT_FALSE(std::filesystem::exists(dir / "nameless.TNO"));
}

TEST(CircuitReadbackBatch, OlderReleaseSavesOfATitleBlockReadBack)
{
    std::string rc = ReadBytes(CirfileFixture("rc_filter.cir"));
    const std::string frame = "[Object]\r\nObject=Rectangle\r\n";
    const size_t at = rc.find(frame);
    ASSERT_NE(at, std::string::npos);
    // A title block that the program placed (no "Placement" key), its definition not in the file.
    rc.insert(at, "[Object]\r\nObject=TitleBlock\r\nPx=400,400,800,560\r\n\r\n");
    const size_t count = rc.find("NLCnt=7\r\n");
    ASSERT_NE(count, std::string::npos);
    rc.replace(count, 9, "NLCnt=8\r\n");
    const char* const kTargets[] = {"OX10", "OX9", "OX8", "OX7", "OX6", "OX5 Version 2", "OX5 Version 1"};
    TempDir dir;
    WriteBytes(dir / "titled.cir", rc);
    std::string batch = "titled.cir /T\n";
    for (size_t i = 0; i < std::size(kTargets); ++i) {
        const std::string saved = "old" + std::to_string(i) + ".cir";
        batch += "titled.cir /OLDVERSION \"" + std::string(kTargets[i]) + "\" \"" + saved + "\"\n";
        batch += saved + " /T\n";
    }
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << BatchReport(dir, "runs");
    const valuetable::ValueTable current = OnlyTable(dir, "titled.TNO");
    for (size_t i = 0; i < std::size(kTargets); ++i) {
        SCOPED_TRACE(kTargets[i]);
        const std::string stem = "old" + std::to_string(i);
        ExpectSameTables(OnlyTable(dir, stem + ".TNO"), current);
        const std::string saved = ReadBytes(dir / (stem + ".cir"));
        if (saved.rfind("[Main]", 0) != 0)
            continue;   // the positional file counts its objects by its own lines
        const size_t objects = Count(saved, "\n[Comp]\r\n") + Count(saved, "\n[Wire]\r\n") +
                               Count(saved, "\n[Object]\r\n") + Count(saved, "\n[Bus]\r\n");
        EXPECT_NE(saved.find("\r\nNLCnt=" + std::to_string(objects) + "\r\n"), std::string::npos) << saved;
    }
}

// The circuit saved, then its saved file read and saved again: the two saves are alike.
TEST(CircuitReadbackBatch, ASecondSaveOfADamagedFileIsTheFirst)
{
    using namespace std::string_view_literals;
    const struct {
        const char* fixture;
        const char* file;
        std::string_view what;
        std::string_view by;
        std::string_view saved;   // in the first save
        const char* version = nullptr;   // the file's version, when not the fixture's
    } kCases[] = {
        {"rc_filter.cir", "no_position.cir", "[Comp]\r\nName=Capacitor\r\nPx=128,80\r\n",
         "[Comp]\r\nName=Capacitor\r\n", "\r\nName=Capacitor\r\nPx=10,10\r\n"},
        {"bus_dividers.cir", "bus_no_position.cir", "[Bus]\r\nShowPinNames=True\r\nPx=240,96\r\n",
         "[Bus]\r\nShowPinNames=True\r\n", "[Bus]\r\nShowPinNames=True\r\nPx=10,10\r\n"},
        // A line of a lone CR and a zero byte before a header: the line is empty (its text ends at
        // the zero byte, which hides the header, so the next attribute's lines join the section).
        {"rc_filter.cir", "cr_zero_byte.cir", "V=R1\r\nStyle=8192\r\n\r\n[Attr]\r\n"sv,
         "V=R1\r\nStyle=8192\r\n\r\0[Attr]\r\n"sv,
         "ON=16,-12,PART\r\nStyle=8192\r\n\r\n[Attr]\r\nON=16,10,RESISTANCE\r\nV=R1\r\nV=1K\r\n"sv},
        // An attribute name holding '=' or a comma, or a line break (the byte 254 of an older
        // file's one-line values): the file cannot hold them in a name, which is read without them,
        // as it is written (the part's name attribute, not one of its own named "PART=").
        {"rc_filter.cir", "name_with_equals.cir", "ON=16,-12,PART\r\nV=R1\r\n", "ON=16,-12,PA=R,T\r\nV=R1\r\n",
         "[Attr]\r\nON=16,-12,PART\r\nV=R1\r\n"},
        {"rc_filter.cir", "name_with_break.cir", "ON=16,-12,PART\r\nV=R1\r\n", "ON=16,-12,PA\xfeRT\r\nV=R1\r\n",
         "[Attr]\r\nON=16,-12,PART\r\nV=R1\r\n", "Version=10.00"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        std::string text = ReadBytes(CirfileFixture(c.fixture));
        const size_t at = text.find(c.what);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.what.size(), c.by);
        if (c.version)
            text.replace(text.find("Version=11.01"), 13, c.version);
        WriteBytes(dir / c.file, text);
        WriteBytes(dir / "first.bat", std::string(c.file) + "\n");
        ASSERT_EQ(RunBatchFile(dir, "first.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "first");
        const std::string first = ReadBytes(dir / c.file);
        EXPECT_NE(first.find(c.saved), std::string::npos) << first;
        WriteBytes(dir / "again.cir", first);
        WriteBytes(dir / "second.bat", "again.cir\n");
        ASSERT_EQ(RunBatchFile(dir, "second.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "second");
        EXPECT_EQ(ReadBytes(dir / "again.cir"), first);
    }
}

} // namespace
