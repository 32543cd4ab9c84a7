// What schematic circuit files carry beyond parts and wires, in batch runs of the built program
// ("ondrix @file"):
//  - a .TR or .RELTOL grid text names the symbols of the text page (.PARAM, .DEFINE, bare or in
//    braces; data/cirfile/rc_filter.cir with them): the run takes the same steps and prints the same
//    table as with the numbers written out (1e-9 relative), a maximum step of 1 us over 5 ms takes at
//    least 5000 solutions where the filter alone takes about 500; a name defined nowhere stops the
//    line with the evaluator's message and the statement, exit code 2, and the next line still runs;
//  - a component of a definition with the automatic macro shape joins its nets where its own body
//    puts its pins (data/cirfile/automacro_divider.cir: a 1k/1k divider subcircuit, from
//    data/cirfile/div2.lib, whose OUT pin is moved to the right of the body and loaded by 1k):
//    V(OUT) = 1 V * 500 / 1500 within the printed digits, where the definition's pin places would
//    leave the load alone (0 V); saved with /SAVE it is written back byte for byte, and a component
//    whose file gave no body is saved with the definition's;
//  - a picture of a 7.00 file (its FILE attribute, a mirrored orientation) is saved in the current
//    version naming its file as "OrgName", without the attribute and without the mirror; the
//    circuit runs to the table of the file without the picture.
#include "batch_tables.h"
#include "exit_codes.h"
#include "../common/cirfile_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testdoubles::BatchReport;
using testdoubles::ExpectSameTables;
using testdoubles::OnlyTable;
using testdoubles::RunBatchFile;
using testdoubles::RunLineNumbers;
using valuetable::ValueTable;

// The RC filter with lines on its text page and one grid text more.
std::string FilterWith(const std::string& pageLines, const std::string& gridText)
{
    std::string text = ReadBytes(CirfileFixture("rc_filter.cir"));
    const std::string area = "[Text Area]\r\nSection=0\r\nPage=1\r\n";
    text.insert(text.find(area) + area.size(), pageLines);
    text.replace(text.find("TXCnt=2"), 7, "TXCnt=3");
    text.insert(text.find("[Section]"), "[Grid Text]\r\nText=\"" + gridText + "\"\r\nPx=40,240\r\nGridSnap=False\r\n\r\n");
    return text;
}

constexpr int kBodySolutions = 3;

TEST(CircuitFileBodiesBatch, ScheduleGridTextsNameTheSymbolsOfTheTextPage)
{
    TempDir dir;
    const std::string symbols = "Text=.PARAM TMAX=1u RTOL={TMAX}\r\nText=.DEFINE TEND 5m\r\n";
    WriteBytes(dir / "plain.cir", ReadBytes(CirfileFixture("rc_filter.cir")));
    WriteBytes(dir / "tr_named.cir", FilterWith(symbols, ".TR {TMAX} TEND"));
    WriteBytes(dir / "tr_numbers.cir", FilterWith("", ".TR 1u 5m"));
    WriteBytes(dir / "reltol_named.cir", FilterWith(symbols, ".RELTOL RTOL TEND"));
    WriteBytes(dir / "reltol_numbers.cir", FilterWith("", ".RELTOL 1e-6 5m"));
    WriteBytes(dir / "unknown.cir", FilterWith(symbols, ".TR NOSUCH TEND"));
    WriteBytes(dir / "runs.bat", "plain.cir /T\ntr_named.cir /T\ntr_numbers.cir /T\nreltol_named.cir /T\n"
                                 "reltol_numbers.cir /T\nunknown.cir /T\nplain.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors) << BatchReport(dir, "runs");
    const std::string report = BatchReport(dir, "runs");

    for (const auto& [named, numbers] : {std::pair{"tr_named", "tr_numbers"}, {"reltol_named", "reltol_numbers"}}) {
        SCOPED_TRACE(named);
        const std::vector<double> a = RunLineNumbers(report, std::string(named) + ".cir");
        const std::vector<double> b = RunLineNumbers(report, std::string(numbers) + ".cir");
        ASSERT_GT(a.size(), 4u) << report;
        ASSERT_GT(b.size(), 4u) << report;
        EXPECT_EQ(a[kBodySolutions], b[kBodySolutions]);
        EXPECT_EQ(a[1], b[1]);   // iterations
        ExpectSameTables(OnlyTable(dir, std::string(named) + ".TNO"), OnlyTable(dir, std::string(numbers) + ".TNO"));
    }
    EXPECT_GE(RunLineNumbers(report, "tr_named.cir")[kBodySolutions], 5000);
    EXPECT_LT(RunLineNumbers(report, "plain.cir")[kBodySolutions], 1000);

    EXPECT_NE(report.find("unknown.cir Error Unknown identifier 'NOSUCH'"), std::string::npos) << report;
    EXPECT_NE(report.find("\tText:\t.TR NOSUCH TEND\n"), std::string::npos) << report;
    EXPECT_EQ(RunLineNumbers(report, "unknown.cir").at(kBodySolutions), 0) << report;
    // The line after it runs: the filter's second report line.
    const size_t last = report.rfind("\nplain.cir ");
    ASSERT_NE(last, std::string::npos);
    EXPECT_GT(last, report.find("unknown.cir Error"));
    const std::vector<double> again = RunLineNumbers(report.substr(last), "plain.cir");
    ASSERT_GT(again.size(), 4u) << report;
    EXPECT_EQ(again[kBodySolutions], RunLineNumbers(report, "plain.cir")[kBodySolutions]);
}

TEST(CircuitFileBodiesBatch, AnAutomaticMacroBodyJoinsItsPinsWhereItPutsThem)
{
    TempDir dir;
    const std::string original = ReadBytes(CirfileFixture("automacro_divider.cir"));
    // The same circuit without the body's lines: the pins where the definition has them.
    std::string definitionPins = original;
    const size_t body = definitionPins.find("AutoMacroRectPx=");
    definitionPins.erase(body, definitionPins.find("\r\n\r\n", body) + 2 - body);
    WriteBytes(dir / "divider.cir", original);
    WriteBytes(dir / "definition_pins.cir", definitionPins);
    WriteBytes(dir / "div2.lib", ReadBytes(CirfileFixture("div2.lib")));
    WriteBytes(dir / "runs.bat", "divider.cir /T\ndefinition_pins.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");

    const ValueTable moved = OnlyTable(dir, "divider.TNO");
    ASSERT_EQ(moved.headers, (std::vector<std::string>{"T", "V(OUT)", "V(IN)"}));
    ASSERT_EQ(moved.rows.size(), 11u);
    for (const std::vector<double>& row : moved.rows) {
        EXPECT_NEAR(row[1], 1.0 / 3.0, 1e-6);   // the seven printed digits
        EXPECT_NEAR(row[2], 1.0, 1e-6);
    }
    for (const std::vector<double>& row : OnlyTable(dir, "definition_pins.TNO").rows)
        EXPECT_NEAR(row[1], 0.0, 1e-12);

    EXPECT_EQ(ReadBytes(dir / "divider.cir"), original);
    // Saved, the definition's body is written out.
    const std::string saved = ReadBytes(dir / "definition_pins.cir");
    EXPECT_NE(saved.find("AutoMacroRectPx=0,0,48,32\r\nAutoMacroPinCnt=2\r\nAutoMacroPin=\"IN\",-2,0,0,0\r\n"
                         "AutoMacroPin=\"OUT\",-2,2,0,0\r\n"),
              std::string::npos)
        << saved;
}

TEST(CircuitFileBodiesBatch, APictureOfAnOlderFileIsSavedNamingItsFile)
{
    TempDir dir;
    const std::string plain = ReadBytes(CirfileFixture("older/rc_filter_700.cir"));
    std::string withPicture = plain;
    withPicture.replace(withPicture.find("NLCnt=7"), 7, "NLCnt=8");
    withPicture.insert(withPicture.find("[Grid Text]"),
                       "[Object]\r\nObject=Picture\r\nGrids=3,4,9,12\r\nRot=5\r\n\r\n[Attr]\r\nONV=0,0,FILE,C:\\pics\\logo.bmp\r\n\r\n");
    WriteBytes(dir / "plain.cir", plain);
    WriteBytes(dir / "picture.cir", withPicture);
    WriteBytes(dir / "runs.bat", "plain.cir /T\npicture.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
    ExpectSameTables(OnlyTable(dir, "picture.TNO"), OnlyTable(dir, "plain.TNO"));
    const std::string saved = ReadBytes(dir / "picture.cir");
    EXPECT_NE(saved.find("[Object]\r\nObject=Picture\r\nPx=24,32,72,96\r\nRot=1\r\nOrgName=C:\\pics\\logo.bmp\r\n\r\n[Grid Text]"),
              std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("FILE"), std::string::npos) << saved;
}

} // namespace
