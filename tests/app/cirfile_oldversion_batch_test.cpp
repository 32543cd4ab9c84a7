// Saving schematics for older releases in batch runs of the built program ("circuit.cir
// /OLDVERSION "OX7" "out.cir"", the stand-in for the Save As Old Version dialog):
//  - the RC filter and the transistor amplifier of data/cirfile/ saved as each older version
//    ("OX10" 10.01 to "OX5 Version 2" 5.20 in keyword sections, "OX5 Version 1" 5.03 positional)
//    report "<file> Saved as <target> "<name>"", the saved file begins with that version (the Main
//    section's key, the positional file's first line), and the saved file run in a second batch line
//    prints the table of the current file (1e-9 relative; the RC filter's output at 5 ms is
//    1 - exp(-5) of the 1 V step through 1 kOhm and 1 uF within 1e-3); a 5.20 file has no DC sweep
//    method (it sweeps by the Auto method), so the amplifier's DC sweep is compared from 6.00 on;
//    the original file stays as it was and gets no backup;
//  - a circuit with the text pages "Models" and "Notes" and an info page saved as "OX7" holds one
//    text page "Text" with both texts, the second after the separator line, and only its drawing
//    page; as "OX8" it keeps the three pages; the open circuit keeps its pages (the command line's
//    /SAVE then writes them as they were);
//  - a target the list does not have, a missing file name, a SPICE text circuit, a read-only
//    folder (in keyword sections and positional) and, for the positional file, more than its 999
//    drawing pages are refused with a message naming the circuit or the file, exit code 2, the
//    next line still runs, and no file is left behind.
#include "batch_tables.h"
#include "exit_codes.h"
#include "../common/cirfile_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using testdoubles::BatchReport;
using testdoubles::ExpectSameTables;
using testdoubles::OnlyTable;
using testdoubles::RunBatchFile;

std::string VersionReplaced(std::string text, const std::string& what, const std::string& by)
{
    const size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at == std::string::npos)
        return {};
    return text.replace(at, what.size(), by);
}

std::set<std::string> FilesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

const struct {
    const char* target;
    const char* name;        // of the saved files
    const char* start;       // of the saved file
} kTargets[] = {
    {"OX10", "v10", "[Main]\r\nFileType=CIR\r\nVersion=10.01\r\n"},
    {"OX9", "v9", "[Main]\r\nFileType=CIR\r\nVersion=9.00\r\n"},
    {"OX8", "v8", "[Main]\r\nFileType=CIR\r\nVersion=8.01\r\n"},
    {"OX7", "v7", "[Main]\r\nFileType=CIR\r\nVersion=7.00\r\n"},
    {"OX6", "v6", "[Main]\r\nFileType=CIR\r\nVersion=6.00\r\n"},
    {"OX5 Version 2", "v5", "[Main]\r\nFileType=CIR\r\nVersion=5.20\r\n"},
    {"OX5 Version 1", "v503", "5.03\r\nOndrix V\r\n"},
};

TEST(CircuitOldVersionBatch, SavedFilesRunAsTheCurrentFile)
{
    TempDir dir;
    const std::string rc = ReadBytes(CirfileFixture("rc_filter.cir"));
    const std::string amplifier = ReadBytes(CirfileFixture("amplifier.cir"));
    WriteBytes(dir / "rc_filter.cir", rc);
    WriteBytes(dir / "amplifier.cir", amplifier);
    std::string batch = "rc_filter.cir /T\namplifier.cir /T /D\n";
    for (const auto& t : kTargets) {
        const std::string v = t.name;
        const bool sweeps = v != "v5";
        batch +=
            "rc_filter.cir /OLDVERSION \"" + std::string(t.target) + "\" \"rc_" + v + ".cir\"\n";
        batch += "rc_" + v + ".cir /T\n";
        // The target in another case, the name without extension: the circuit's extension is added.
        batch += "amplifier.cir /OLDVERSION \"" + std::string(t.target) + "\" \"amp_" + v + "\"\n";
        batch += "amp_" + v + ".cir /T" + (sweeps ? " /D" : "") + "\n";
    }
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << BatchReport(dir, "runs");
    const std::string report = BatchReport(dir, "runs");
    const valuetable::ValueTable rcTable = OnlyTable(dir, "rc_filter.TNO");
    const std::vector<double> out = rcTable.Values("V(OUT)");
    ASSERT_FALSE(out.empty());
    EXPECT_NEAR(out.back(), 1 - std::exp(-5.0), 1e-3);
    for (const auto& t : kTargets) {
        SCOPED_TRACE(t.target);
        const std::string v = t.name;
        EXPECT_NE(report.find("rc_filter.cir Saved as " + std::string(t.target) + " \"rc_" + v +
                              ".cir\""),
                  std::string::npos)
            << report;
        EXPECT_NE(
            report.find("amplifier.cir Saved as " + std::string(t.target) + " \"amp_" + v + "\""),
            std::string::npos)
            << report;
        for (const std::string& saved : {"rc_" + v + ".cir", "amp_" + v + ".cir"}) {
            const std::string text = ReadBytes(dir / saved);
            EXPECT_EQ(text.rfind(t.start, 0), 0u) << text.substr(0, 120);
        }
        ExpectSameTables(OnlyTable(dir, "rc_" + v + ".TNO"), rcTable);
        ExpectSameTables(OnlyTable(dir, "amp_" + v + ".TNO"), OnlyTable(dir, "amplifier.TNO"));
        if (v != "v5")
            ExpectSameTables(OnlyTable(dir, "amp_" + v + ".DNO"), OnlyTable(dir, "amplifier.DNO"));
    }
    // 5.20 names its own program line and version key.
    const std::string release5 = ReadBytes(dir / "rc_v5.cir");
    EXPECT_NE(release5.find("Program=Ondrix V\r\n"), std::string::npos);
    EXPECT_NE(release5.find("OX5Version=2.0\r\n"), std::string::npos);
    // The originals are as they were, without backups.
    EXPECT_EQ(ReadBytes(dir / "rc_filter.cir"), rc);
    EXPECT_EQ(ReadBytes(dir / "amplifier.cir"), amplifier);
    EXPECT_FALSE(fs::exists(dir / "rc_filter.bak_cir"));
    EXPECT_FALSE(fs::exists(dir / "amplifier.bak_cir"));
}

// The RC filter with the text pages "Models" (a comment line A) and "Notes" (B) and an info page.
std::string WithThreePages()
{
    std::string text = ReadBytes(CirfileFixture("rc_filter.cir"));
    text = VersionReplaced(text, "Type=Text\r\nPrint=True\r\nEnable=True\r\nName=Text\r\n",
                    "Type=Text\r\nPrint=True\r\nEnable=True\r\nName=Models\r\n\r\n"
                    "[Page]\r\nIndex=2\r\nSection=0\r\nType=Text\r\nPrint=True\r\nEnable="
                    "True\r\nName=Notes\r\n\r\n"
                    "[Page]\r\nIndex=3\r\nSection=0\r\nType=Info\r\nPrint=False\r\nEnable="
                    "True\r\nName=Info\r\n");
    return VersionReplaced(text, "[Text Area]\r\nSection=0\r\nPage=1\r\n",
                    "[Text Area]\r\nSection=0\r\nPage=1\r\nText=* note A\r\n\r\n"
                    "[Text Area]\r\nSection=0\r\nPage=2\r\nText=* note B\r\n");
}

TEST(CircuitOldVersionBatch, ReleasesBeforeEightGetOneTextPage)
{
    TempDir dir;
    WriteBytes(dir / "pages.cir", WithThreePages());
    WriteBytes(dir / "runs.bat",
               "pages.cir /OLDVERSION \"OX7\" \"p7.cir\"\np7.cir /T\n"
               "pages.cir /OLDVERSION \"OX8\" \"p8.cir\"\np8.cir /T\npages.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << BatchReport(dir, "runs");
    const std::string p7 = ReadBytes(dir / "p7.cir");
    const std::string joined = "* note A\r\n\r\n;***** From page Notes \r\n* note B\r\n";
    EXPECT_NE(
        p7.find("[Text Area]\r\nLen=" + std::to_string(joined.size()) + "\r\n" + joined + "\r\n"),
        std::string::npos)
        << p7;
    // Only the drawing page has a Page section; no other text area.
    EXPECT_NE(p7.find("[Page]\r\nIndex=0\r\nName=Main\r\n"), std::string::npos) << p7;
    EXPECT_EQ(p7.find("[Page]", p7.find("[Page]") + 1), std::string::npos) << p7;
    EXPECT_EQ(p7.find("[Text Area]", p7.find("[Text Area]") + 1), std::string::npos) << p7;
    EXPECT_EQ(p7.find("Models"), std::string::npos) << p7;
    // 8.01 keeps the pages.
    const std::string p8 = ReadBytes(dir / "p8.cir");
    for (const char* page : {"Index=1\r\nType=Text\r\nPrint=True\r\nName=Models\r\n",
                             "Index=2\r\nType=Text\r\nPrint=True\r\nName=Notes\r\n",
                             "Index=3\r\nType=Info\r\nPrint=False\r\nName=Info\r\n"})
        EXPECT_NE(p8.find(std::string("[Page]\r\n") + page), std::string::npos) << page << "\n"
                                                                                << p8;
    EXPECT_NE(p8.find("[Text Area]\r\nPage=1\r\nLen=8\r\n* note A\r\n"), std::string::npos) << p8;
    EXPECT_NE(p8.find("[Text Area]\r\nPage=2\r\nLen=8\r\n* note B\r\n"), std::string::npos) << p8;
    ExpectSameTables(OnlyTable(dir, "p7.TNO"), OnlyTable(dir, "pages.TNO"));
    ExpectSameTables(OnlyTable(dir, "p8.TNO"), OnlyTable(dir, "pages.TNO"));
}

TEST(CircuitOldVersionBatch, TheOpenCircuitKeepsItsPages)
{
    TempDir dir;
    const std::string original = WithThreePages();
    WriteBytes(dir / "pages.cir", original);
    WriteBytes(dir / "copy.cir", original);
    // /SAVE writes each circuit as it is open after its line: the one saved as OX7 before, and
    // one that only ran, must be written alike.
    WriteBytes(dir / "runs.bat", "pages.cir /OLDVERSION \"OX7\" \"p7.cir\"\ncopy.cir\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
    const std::string saved = ReadBytes(dir / "pages.cir");
    EXPECT_EQ(saved, ReadBytes(dir / "copy.cir"));
    EXPECT_NE(saved.find("Name=Notes\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Name=Info\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Text Area]\r\nSection=0\r\nPage=2\r\nText=* note B\r\n"),
              std::string::npos)
        << saved;
}

TEST(CircuitOldVersionBatch, RefusalsNameTheCircuitAndLeaveNoFile)
{
    const std::string rc = ReadBytes(CirfileFixture("rc_filter.cir"));
    const struct {
        const char* what;
        const char* circuit;
        std::string line;
        const char* message; // "%" stands for the folder's path
    } cases[] = {
        {"a target the list does not have", "rc_filter.cir",
         "rc_filter.cir /OLDVERSION \"OX12\" \"out.cir\"",
         "Error The schematic '%/rc_filter.cir' cannot be saved as 'OX12': the older versions are "
         "OX10, OX9, OX8, OX7, OX6, OX5 Version 2 and OX5 Version 1."},
        {"no file name", "rc_filter.cir", "rc_filter.cir /OLDVERSION \"OX7\"",
         "Error The schematic '%/rc_filter.cir' cannot be saved in an older version: the name of "
         "the file to save "
         "in is missing."},
        {"a SPICE text circuit", "text.cir", "text.cir /OLDVERSION \"OX7\" \"out.cir\"",
         "Error '%/text.cir' is a SPICE text circuit: only a schematic can be saved in an older "
         "version."},
        {"a read-only folder", "rc_filter.cir", "rc_filter.cir /OLDVERSION \"OX7\" \"ro/out.cir\"",
         "Error Permission denied '%/ro/out.cir'"},
        {"a read-only folder, positional", "rc_filter.cir",
         "rc_filter.cir /OLDVERSION \"OX5 Version 1\" \"ro/out.cir\"",
         "Error Permission denied '%/ro/out.cir'"},
        // The drawing page moved to index 1000: pages 0 to 1000, one of them the text page.
        {"more drawing pages than the positional file holds", "many.cir",
         "many.cir /OLDVERSION \"OX5 Version 1\" \"out.cir\"",
         "Error The schematic '%/many.cir' cannot be saved as OX5 Version 1: its 1000 drawing "
         "pages are more than the 999 that version holds."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteBytes(dir / "rc_filter.cir", rc);
        WriteBytes(dir / "next.cir", rc);
        WriteBytes(dir / "many.cir", VersionReplaced(rc, "[Page]\r\nIndex=0\r\n", "[Page]\r\nIndex=1000\r\n"));
        WriteBytes(dir / "text.cir", "RC\nR1 1 0 1K\nV1 1 0 1\n.TRAN 1m 1m\n.END\n");
        fs::create_directory(dir / "ro");
        fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
        WriteBytes(dir / "runs.bat", c.line + "\nnext.cir /T\n");
        std::set<std::string> before = FilesIn(dir.Path());
        const int code = RunBatchFile(dir, "runs.bat");
        fs::permissions(dir / "ro", fs::perms::owner_all);
        EXPECT_EQ(code, kExitErrors) << BatchReport(dir, "runs");
        const std::string report = BatchReport(dir, "runs");
        std::string message = c.message;
        for (size_t at; (at = message.find('%')) != std::string::npos;)
            message.replace(at, 1, dir.Path());
        EXPECT_NE(report.find(message), std::string::npos) << message << "\n" << report;
        EXPECT_EQ(report.find("Saved as"), std::string::npos) << report;
        // The next line ran; nothing but its output and the report was made.
        const size_t next = report.find("\nnext.cir ");
        ASSERT_NE(next, std::string::npos) << report;
        EXPECT_EQ(report.substr(report.find_first_not_of(' ', next + 9), 3), "/T ") << report;
        std::set<std::string> after = FilesIn(dir.Path());
        for (const char* made : {"runs.DOC", "stdout.txt", "stderr.txt", "next.TNO"})
            after.erase(made);
        EXPECT_EQ(after, before);
        EXPECT_TRUE(fs::is_empty(dir / "ro"));
        if (c.circuit == std::string("text.cir")) {
            EXPECT_EQ(ReadBytes(dir / c.circuit), "RC\nR1 1 0 1K\nV1 1 0 1\n.TRAN 1m 1m\n.END\n");
        } else if (c.circuit == std::string("rc_filter.cir")) {
            EXPECT_EQ(ReadBytes(dir / c.circuit), rc);
        }
    }
}

} // namespace
