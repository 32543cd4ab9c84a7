// Components of a circuit file take the default attributes of their kind for what the file leaves
// out, in batch runs of the built program ("ondrix @file"):
//  - data/digsch/auto.cir (a drawn clock STIM into a drawn buffer whose output drives a 1k / 10p RC
//    through the D/A interface that its I/O model IO_STD names) with the I/O MODEL attributes taken
//    out prints the same table, within 1e-12, as with I/O MODEL IO_STD, POWER NODE $G_DPWR and
//    GROUND NODE $G_DGND written out, and the interface drives the RC (V(OUT) swings from 0 to 5 V);
//    without the STIM's FORMAT it prints that table too (FORMAT 1111, one "1" per pin of the STIM);
//  - data/digsch/chain.cir without its I/O MODEL attributes, saved with /SAVE, is written with every
//    default attribute of a value (I/O MODEL, MNTYMXDLY, IO_LEVEL, POWER NODE, GROUND NODE, the STIM's
//    TIMESTEP), the empty ones left out; saved again it stays as it is;
//  - a resistor of data/cirfile/rc_filter.cir without its RESISTANCE attribute stops its run with
//    the message an empty RESISTANCE gives ("Expecting '<value>'." naming R1), exit code 2.
#include "batch_tables.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testdoubles::BatchReport;
using testdoubles::ExpectSameTables;
using testdoubles::OnlyTable;
using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using valuetable::ValueTable;

std::string DefaultsFixture(const std::string& name)
{
    return std::string(ONDRIX_TEST_DATA) + "/" + name;
}

const std::string kIoModel = "[Attr]\r\nON=16,-12,I/O MODEL\r\nV=IO_STD\r\nStyle=8192\r\n\r\n";

// The text with every I/O MODEL attribute section replaced; the count of them must be as given.
std::string ReplaceIoModels(std::string text, const std::string& by, size_t count)
{
    size_t replaced = 0;
    for (size_t at = text.find(kIoModel); at != std::string::npos; at = text.find(kIoModel, at + by.size())) {
        text.replace(at, kIoModel.size(), by);
        ++replaced;
    }
    EXPECT_EQ(replaced, count);
    return text;
}

TEST(CircuitFileDefaultsBatch, ADigitalPartWithoutItsModelAndSuppliesRunsWithTheDefaults)
{
    TempDir dir;
    const std::string original = ReadBytes(DefaultsFixture("digsch/auto.cir"));
    WriteBytes(dir / "bare.cir", ReplaceIoModels(original, "", 2));
    WriteBytes(dir / "written.cir",
               ReplaceIoModels(original,
                               "[Attr]\r\nON=16,-12,I/O MODEL\r\nV=IO_STD\r\n\r\n[Attr]\r\nON=16,-12,POWER NODE\r\n"
                               "V=$G_DPWR\r\n\r\n[Attr]\r\nON=16,-12,GROUND NODE\r\nV=$G_DGND\r\n\r\n",
                               2));
    // The STIM's FORMAT left out too: one "1" per pin of its definition, 1111.
    std::string noFormat = original;
    const std::string format = "[Attr]\r\nON=16,-12,FORMAT\r\nV=1111\r\nStyle=8192\r\n\r\n";
    ASSERT_NE(noFormat.find(format), std::string::npos);
    noFormat.erase(noFormat.find(format), format.size());
    WriteBytes(dir / "no_format.cir", noFormat);
    WriteBytes(dir / "digif.lib", ReadBytes(DefaultsFixture("digsch/digif.lib")));
    WriteBytes(dir / "runs.bat", "bare.cir /T\nwritten.cir /T\nno_format.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << BatchReport(dir, "runs");

    const ValueTable bare = OnlyTable(dir, "bare.TNO");
    const ValueTable written = OnlyTable(dir, "written.TNO");
    ExpectSameTables(bare, written, 1e-12);
    EXPECT_EQ(bare.texts, written.texts);
    const ValueTable formatByPins = OnlyTable(dir, "no_format.TNO");
    ExpectSameTables(formatByPins, written, 1e-12);
    EXPECT_EQ(formatByPins.texts, written.texts);
    // The buffer drives the RC through its interface: low near 0 V, high near 5 V.
    const int out = bare.Column("V(OUT)");
    ASSERT_GE(out, 0);
    double low = 1e9, high = -1e9;
    for (const std::vector<double>& row : bare.rows) {
        low = std::min(low, row[static_cast<size_t>(out)]);
        high = std::max(high, row[static_cast<size_t>(out)]);
    }
    EXPECT_LT(low, 0.1);
    EXPECT_GT(high, 4.9);
}

TEST(CircuitFileDefaultsBatch, ASavedCircuitWritesTheDefaultsOfAValue)
{
    TempDir dir;
    const std::string bare = ReplaceIoModels(ReadBytes(DefaultsFixture("digsch/chain.cir")), "", 3);
    WriteBytes(dir / "chain.cir", bare);
    WriteBytes(dir / "runs.bat", "chain.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
    const std::string saved = ReadText(dir, "chain.cir");

    // The inverter, with the offsets the added attributes get (a line step of 11 pixels below the
    // last one).
    EXPECT_NE(saved.find("[Comp]\nName=INV\nPx=200,80\n\n[Attr]\nON=16,-12,PART\nV=U2\nStyle=8192\n\n"
                         "[Attr]\nON=16,-12,TIMING MODEL\nV=D_INV\nStyle=8192\n\n"
                         "[Attr]\nON=0,33,I/O MODEL\nV=IO_STD\n\n[Attr]\nON=0,44,MNTYMXDLY\nV=0\n\n"
                         "[Attr]\nON=0,55,IO_LEVEL\nV=0\n\n[Attr]\nON=0,66,POWER NODE\nV=$G_DPWR\n\n"
                         "[Attr]\nON=0,77,GROUND NODE\nV=$G_DGND\n\n"),
              std::string::npos)
        << saved;
    // The STIM's FORMAT and COMMAND are the file's; its SEED, empty, is not written.
    EXPECT_NE(saved.find("[Attr]\nON=0,55,TIMESTEP\nV=0\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("SEED"), std::string::npos) << saved;
    size_t powerNodes = 0;
    for (size_t at = saved.find("POWER NODE\nV=$G_DPWR\n"); at != std::string::npos;
         at = saved.find("POWER NODE\nV=$G_DPWR\n", at + 1))
        ++powerNodes;
    EXPECT_EQ(powerNodes, 3u) << saved;

    // Saved once more, the file stays as it is.
    const std::string first = ReadBytes(dir / "chain.cir");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
    EXPECT_EQ(ReadBytes(dir / "chain.cir"), first);
}

TEST(CircuitFileDefaultsBatch, AMissingValueIsReportedAsAnEmptyOne)
{
    TempDir dir;
    const std::string original = ReadBytes(DefaultsFixture("cirfile/rc_filter.cir"));
    const std::string resistance = "[Attr]\r\nON=16,10,RESISTANCE\r\nV=1K\r\nStyle=8192\r\n\r\n";
    std::string missing = original;
    ASSERT_NE(missing.find(resistance), std::string::npos);
    missing.erase(missing.find(resistance), resistance.size());
    std::string empty = original;
    empty.replace(empty.find("V=1K\r\n"), 6, "");
    WriteBytes(dir / "missing.cir", missing);
    WriteBytes(dir / "empty.cir", empty);
    WriteBytes(dir / "runs.bat", "missing.cir /T\nempty.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors) << BatchReport(dir, "runs");
    const std::string report = BatchReport(dir, "runs");
    for (const char* name : {"missing", "empty"}) {
        SCOPED_TRACE(name);
        const std::string message = std::string(name) + ".cir Error Expecting '<value>'.\n\tPart:\tR1\n\tFile:\t" +
                                    (dir / (std::string(name) + ".cir")) + "\n";
        EXPECT_NE(report.find(message), std::string::npos) << report;
        EXPECT_TRUE(ReadText(dir, std::string(name) + ".TNO").empty());
    }
}

} // namespace
