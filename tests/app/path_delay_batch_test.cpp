// The digital path-delay list written by the batch switch /PATHS "file" [FROM=part [TO=part]],
// run by the built program ("ondrix @file"). Every delay is summed by hand from the TPLHTY and
// TPHLTY of the UGATE models (the clock-to-Q delays of the UEFF model for a flip-flop start); the
// path ends in "1" for LH-Delay and in "0" for HL-Delay, and an inverting gate turns the state that
// the gates before it see. Numbers print in the path-delay format "3" (2.000n).
//  - two buffers in parallel on the stimulus: two paths sharing their first part;
//  - a NAND whose output comes back through a buffer into its second input: the path ends where
//    the loop closes (back at the NAND);
//  - BUF (2 ns up, 3 ns down) then a gate of 7 ns both ways: through a buffer LH 9 and HL 10,
//    through an inverter the two exchanged (the first buffer falls while the inverter rises);
//  - a buffer into a D flip-flop and a delay line ends before them; the flip-flop starts its own
//    paths (QB first, then Q into a buffer);
//  - FROM and FROM/TO selections; the page header, the columns and a long path broken over lines;
//  - a drawn schematic (data/digsch/chain.cir: STIM, INV, DFF) lists what its U lines list;
//  - failures: a missing file word, TO without FROM, an unknown part, an analog part, no digital
//    paths, no path between the two parts, a generation error, a list that cannot grow, the
//    circuit's own name and a folder that does not exist as the file: each with its message, exit
//    code 2 and no file written.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/text_lines.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testdoubles::ReadText;
using testdoubles::RunBatchFile;

std::string PathDelayFixture(const char* name) { return std::string(ONDRIX_TEST_DATA) + "/digsch/" + name; }

constexpr const char* kPathDelayModels =
    ".MODEL IO_STD UIO\n"
    ".MODEL D_BUF UGATE (TPLHTY=2NS TPHLTY=3NS)\n"
    ".MODEL D_SLOW UGATE (TPLHTY=5NS TPHLTY=7NS)\n"
    ".MODEL D_SEVEN UGATE (TPLHTY=7NS TPHLTY=7NS)\n"
    ".MODEL D_NAND UGATE (TPLHTY=4NS TPHLTY=6NS)\n"
    ".MODEL D_FF UEFF (TPCLKQLHTY=4NS TPCLKQHLTY=5NS)\n"
    ".MODEL D_LINE UDLY (DLYTY=20NS)\n"
    ".END\n";

std::string Circuit(const std::string& title, const std::string& lines) { return title + "\n" + lines + kPathDelayModels; }

// The rows of a written list (the two header lines of each page left out).
std::vector<std::string> Rows(const std::string& text)
{
    std::vector<std::string> rows;
    for (const std::string& line : TextLines(text))
        if (line.find("Page ") == std::string::npos && line.rfind("No.", 0) != 0)
            rows.push_back(line);
    return rows;
}

// Runs the batch lines in a folder holding the circuits; the report's text.
struct Batch {
    TempDir dir;
    int exit = -1;
    std::string report;
    void Write(const std::string& name, const std::string& text) { WriteBytes(dir / name, text); }
    void Run(const std::string& lines)
    {
        WriteBytes(dir / "runs.bat", lines);
        exit = RunBatchFile(dir, "runs.bat");
        report = ReadText(dir, "runs.DOC");
    }
    std::string Out(const std::string& name) const { return ReadText(dir, name); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
};

TEST(PathDelayBatch, ParallelGatesLoopsAndEndsOfPaths)
{
    Batch batch;
    batch.Write("parallel.cir", Circuit("parallel", "U1 STIM(1,1) $G_DPWR $G_DGND IN IO_STD 0NS 0\n"
                                                    "U2 BUF $G_DPWR $G_DGND IN A D_BUF IO_STD\n"
                                                    "U3 BUF $G_DPWR $G_DGND IN B D_SLOW IO_STD\n"));
    batch.Write("loop.cir", Circuit("loop", "U1 STIM(1,1) $G_DPWR $G_DGND IN IO_STD 0NS 0\n"
                                            "U2 NAND(2) $G_DPWR $G_DGND IN FB X D_NAND IO_STD\n"
                                            "U3 BUF $G_DPWR $G_DGND X FB D_BUF IO_STD\n"));
    batch.Write("ends.cir", Circuit("ends", "U1 STIM(2,11) $G_DPWR $G_DGND CLK D0 IO_STD 0NS 00\n"
                                            "U2 BUF $G_DPWR $G_DGND D0 D D_BUF IO_STD\n"
                                            "U3 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI CLK D Q QB D_FF IO_STD\n"
                                            "U4 DLYLINE $G_DPWR $G_DGND D DL D_LINE IO_STD\n"
                                            "U5 BUF $G_DPWR $G_DGND DL OUT D_BUF IO_STD\n"
                                            "U6 BUF $G_DPWR $G_DGND Q QOUT D_BUF IO_STD\n"));
    batch.Run("parallel.cir /PATHS \"parallel.txt\"\nloop.cir /PATHS \"loop.txt\"\nends.cir /PATHS \"ends.txt\"\n");
    ASSERT_EQ(batch.exit, kExitOk) << batch.report;
    EXPECT_NE(batch.report.find("parallel.cir Path delays written to \"parallel.txt\""), std::string::npos)
        << batch.report;
    // Both start at the stimulus: U2 2 up, 3 down; U3 5 up, 7 down.
    EXPECT_EQ(Rows(batch.Out("parallel.txt")),
              (std::vector<std::string>{"0001     U1 U2  2.000n   3.000n", "0002     U1 U3  5.000n   7.000n"}));
    // Ending in 1: the NAND falls (6), the buffer falls (3), the NAND rises again (4): 13; ending
    // in 0: 4 + 2 + 6 = 12.
    EXPECT_EQ(Rows(batch.Out("loop.txt")), (std::vector<std::string>{"0001     U1 U2 U3 U2  13.000n  12.000n"}));
    // CLK ends at the flip-flop, D0's buffer at the flip-flop and the delay line; U3's QB has no
    // reader, Q goes through U6: clock to Q 4 up, 5 down, plus 2 or 3.
    EXPECT_EQ(Rows(batch.Out("ends.txt")), (std::vector<std::string>{"0001     U1     0.000    0.000",
                                                                      "0002     U1 U2  2.000n   3.000n",
                                                                      "0003     U3     4.000n   5.000n",
                                                                      "0004     U3 U6  6.000n   8.000n"}));
}

TEST(PathDelayBatch, AnInverterExchangesTheDelaysOfABuffer)
{
    Batch batch;
    for (const char* kind : {"BUF", "INV"})
        batch.Write(std::string(kind) + ".cir",
                    Circuit(kind, std::string("U1 STIM(1,1) $G_DPWR $G_DGND IN IO_STD 0NS 0\n"
                                              "U2 BUF $G_DPWR $G_DGND IN A D_BUF IO_STD\n"
                                              "U3 ") + kind + " $G_DPWR $G_DGND A Y D_SEVEN IO_STD\n"));
    batch.Run("BUF.cir /PATHS \"buf.txt\"\nINV.cir /PATHS \"inv.txt\"\n");
    ASSERT_EQ(batch.exit, kExitOk) << batch.report;
    // Through the buffer: up 2 + 7, down 3 + 7; through the inverter, ending in 1 the first buffer
    // falls (3 + 7), ending in 0 it rises (2 + 7).
    EXPECT_EQ(Rows(batch.Out("buf.txt")), (std::vector<std::string>{"0001     U1 U2 U3  9.000n   10.000n"}));
    EXPECT_EQ(Rows(batch.Out("inv.txt")), (std::vector<std::string>{"0001     U1 U2 U3  10.000n  9.000n"}));
}

TEST(PathDelayBatch, TheDelaySelectorChoosesTheColumnAndWorstCaseTakesTheMaximum)
{
    // One model, minimum 1 and 4 ns, typical 2 and 5, maximum 3 and 6: U2 in the minimum column,
    // U3 in worst case (the maximum), U4 in the typical column of the default DIGMNTYMX.
    Batch batch;
    batch.Write("columns.cir", Circuit("columns", "U1 STIM(1,1) $G_DPWR $G_DGND IN IO_STD 0NS 0\n"
                                                  "U2 BUF $G_DPWR $G_DGND IN A D_WIDE IO_STD MNTYMXDLY=1\n"
                                                  "U3 BUF $G_DPWR $G_DGND IN B D_WIDE IO_STD MNTYMXDLY=4\n"
                                                  "U4 BUF $G_DPWR $G_DGND IN C D_WIDE IO_STD\n"
                                                  ".MODEL D_WIDE UGATE (TPLHMN=1NS TPLHTY=2NS TPLHMX=3NS "
                                                  "TPHLMN=4NS TPHLTY=5NS TPHLMX=6NS)\n"));
    batch.Run("columns.cir /PATHS \"columns.txt\"\n");
    ASSERT_EQ(batch.exit, kExitOk) << batch.report;
    EXPECT_EQ(Rows(batch.Out("columns.txt")), (std::vector<std::string>{"0001     U1 U2  1.000n   4.000n",
                                                                         "0002     U1 U3  3.000n   6.000n",
                                                                         "0003     U1 U4  2.000n   5.000n"}));
}

constexpr const char* kTree =
    "U1 STIM(1,1) $G_DPWR $G_DGND IN IO_STD 0NS 0\n"
    "U2 BUF $G_DPWR $G_DGND IN A D_BUF IO_STD\n"
    "U3 BUF $G_DPWR $G_DGND A B D_BUF IO_STD\n"
    "U4 INV $G_DPWR $G_DGND A C D_SLOW IO_STD\n"
    "U5 BUF $G_DPWR $G_DGND B D D_BUF IO_STD\n"
    "U6 BUF $G_DPWR $G_DGND B E D_BUF IO_STD\n";

TEST(PathDelayBatch, PathsFromOnePartAndBetweenTwo)
{
    Batch batch;
    batch.Write("tree.cir", Circuit("tree", kTree));
    batch.Run("tree.cir /PATHS \"from.txt\" FROM=U2\n"
              "tree.cir /PATHS \"between.txt\" FROM=U1 TO=u3\n"
              "tree.cir /PATHS \"inverted.txt\" FROM=U1 TO=U4\n");
    ASSERT_EQ(batch.exit, kExitOk) << batch.report;
    // From U2 its own delay counts: 2 + 2 + 2 up, 3 + 3 + 3 down (U5 and U6 alike); through the
    // inverter, ending in 1: U2 falls (3), U4 rises (5); ending in 0: 2 + 7.
    EXPECT_EQ(Rows(batch.Out("from.txt")), (std::vector<std::string>{"0001     U2 U3 U5  6.000n   9.000n",
                                                                      "0002     U2 U3 U6  6.000n   9.000n",
                                                                      "0003     U2 U4     8.000n   9.000n"}));
    // Cut after U3: the paths on through U5 and U6 give it once; the one through U4 is dropped.
    EXPECT_EQ(Rows(batch.Out("between.txt")), (std::vector<std::string>{"0001     U1 U2 U3  4.000n   6.000n"}));
    EXPECT_EQ(Rows(batch.Out("inverted.txt")), (std::vector<std::string>{"0001     U1 U2 U4  8.000n   9.000n"}));
}

TEST(PathDelayBatch, PagesColumnsAndLongPaths)
{
    // A chain of nine buffers with long names after the stimulus, beside the tree.
    std::string chain = "U1 STIM(1,1) $G_DPWR $G_DGND N0 IO_STD 0NS 0\n";
    for (int g = 1; g <= 9; ++g)
        chain += "USTAGE_NUMBER_" + std::to_string(g) + " BUF $G_DPWR $G_DGND N" + std::to_string(g - 1) + " N" +
                 std::to_string(g) + " D_BUF IO_STD\n";
    Batch batch;
    batch.Write("chain.cir", Circuit("chain", chain));
    batch.Write("tree.cir", Circuit("tree", kTree));
    batch.Run("chain.cir /PATHS \"chain.txt\"\ntree.cir /PATHS \"tree.txt\"\n");
    ASSERT_EQ(batch.exit, kExitOk) << batch.report;
    // The path column is 80 - 3 · 9 = 53 wide; the part names break at the last blank within its
    // 52 characters; the delays stand at 62 and 71: nine buffers, 18 up and 27 down.
    EXPECT_EQ(batch.Out("chain.txt"), "Page 1   chain.cir\n"
                                      "No.      Path                                                 LH-Delay HL-Delay\n"
                                      "0001     U1 USTAGE_NUMBER_1 USTAGE_NUMBER_2 USTAGE_NUMBER_3   18.000n  27.000n\n"
                                      "         USTAGE_NUMBER_4 USTAGE_NUMBER_5 USTAGE_NUMBER_6\n"
                                      "         USTAGE_NUMBER_7 USTAGE_NUMBER_8 USTAGE_NUMBER_9\n");
    // The widest path and a blank: "U1 U2 U3 U5 " and one more.
    const std::string tree = batch.Out("tree.txt");
    EXPECT_EQ(tree.substr(0, tree.find('\n', tree.find('\n') + 1) + 1),
              "Page 1   tree.cir\nNo.      Path         LH-Delay HL-Delay\n");
}

TEST(PathDelayBatch, ADrawnSchematicListsWhatItsULinesList)
{
    Batch batch;
    WriteBytes(batch.dir / "chain.cir", ReadBytes(PathDelayFixture("chain.cir")));
    batch.Write("chain_text.cir",
                "chain as U lines\n"
                "U1 STIM(4,1111) $G_DPWR $G_DGND CLK A S2 S3 IO_STD 0NS 0000 40NS 1000\n"
                "U2 INV $G_DPWR $G_DGND A AB D_INV IO_STD\n"
                "U3 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI CLK AB Q QB D_FF IO_STD\n"
                ".MODEL IO_STD UIO\n"
                ".MODEL D_INV UGATE (TPLHTY=2NS TPHLTY=3NS)\n"
                ".MODEL D_FF UEFF (TPCLKQLHTY=4NS TPCLKQHLTY=5NS)\n"
                ".END\n");
    batch.Run("chain.cir /PATHS \"drawn.txt\"\nchain_text.cir /PATHS \"text.txt\"\n"
              "chain.cir /PATHS \"from.txt\" FROM=U1 TO=U2\n");
    ASSERT_EQ(batch.exit, kExitOk) << batch.report;
    // The stimulus's four pins (CLK ends at the flip-flop, A through the inverter: up 2, down 3),
    // then the flip-flop's QB and Q, neither read.
    const std::vector<std::string> rows = {"0001     U1     0.000    0.000", "0002     U1 U2  2.000n   3.000n",
                                           "0003     U1     0.000    0.000", "0004     U1     0.000    0.000",
                                           "0005     U3     4.000n   5.000n", "0006     U3     4.000n   5.000n"};
    EXPECT_EQ(Rows(batch.Out("drawn.txt")), rows);
    EXPECT_EQ(Rows(batch.Out("text.txt")), rows);
    EXPECT_EQ(Rows(batch.Out("from.txt")), (std::vector<std::string>{"0001     U1 U2  2.000n   3.000n"}));
}

struct PathDelayFailureCase {
    const char* line;
    const char* message;
};

TEST(PathDelayBatch, FailuresNameTheirCauseAndWriteNothing)
{
    Batch batch;
    batch.Write("tree.cir", Circuit("tree", kTree + std::string("V1 VA 0 5\nR1 VA 0 1K\n")));
    batch.Write("analog.cir", "analog\nV1 VA 0 5\nR1 VA 0 1K\n.END\n");
    batch.Write("nomodel.cir", Circuit("no model", "U1 STIM(1,1) $G_DPWR $G_DGND IN IO_STD 0NS 0\n"
                                                  "U2 BUF $G_DPWR $G_DGND IN A NOSUCH IO_STD\n"));
    // Two buffers in parallel at each of 18 stages: 2^18 paths of 19 parts is more than a list holds.
    std::string ladder = "U0 STIM(1,1) $G_DPWR $G_DGND N0 IO_STD 0NS 0\n";
    for (int s = 1; s <= 18; ++s)
        for (const char* side : {"A", "B"})
            ladder += std::string("U") + side + std::to_string(s) + " BUF $G_DPWR $G_DGND N" + std::to_string(s - 1) +
                      " N" + std::to_string(s) + " D_BUF IO_STD\n";
    batch.Write("ladder.cir", Circuit("ladder", ladder));
    const PathDelayFailureCase cases[] = {
        {"tree.cir /PATHS", "Error in command line '/PATHS'."},
        {"tree.cir /PATHS \"1.txt\" TO=U3", "Error in command line '/PATHS \"1.txt\" TO=U3'."},
        {"tree.cir /PATHS \"2.txt\" FROM=", "Error in command line '/PATHS \"2.txt\" FROM='."},
        {"tree.cir /PATHS \"3.txt\" FROM=U9", "The part 'U9' that FROM names is not in the circuit."},
        {"tree.cir /PATHS \"4.txt\" FROM=R1",
         "The part 'R1' that FROM names is not a digital part: digital paths run through digital parts only."},
        {"tree.cir /PATHS \"5.txt\" FROM=U1 TO=V1",
         "The part 'V1' that TO names is not a digital part: digital paths run through digital parts only."},
        {"tree.cir /PATHS \"6.txt\" FROM=U4 TO=U5", "No digital path leads from 'U4' to 'U5'."},
        {"analog.cir /PATHS \"7.txt\"", "No digital paths found."},
        {"nomodel.cir /PATHS \"8.txt\"", "Missing model statement 'NOSUCH'."},
        {"ladder.cir /PATHS \"9.txt\"", "Insufficient memory."},
        {"tree.cir /PATHS \"tree.cir\"", "That file name is already in use."},
        {"tree.cir /PATHS \"missing/10.txt\"", "Can't write the path-delay list '"},
    };
    std::string lines;
    for (const PathDelayFailureCase& c : cases)
        lines += std::string(c.line) + "\n";
    batch.Run(lines);
    EXPECT_EQ(batch.exit, kExitErrors) << batch.report;
    for (const PathDelayFailureCase& c : cases)
        EXPECT_NE(batch.report.find(c.message), std::string::npos) << c.line << "\n" << batch.report;
    for (int k = 1; k <= 9; ++k)
        EXPECT_FALSE(batch.Exists(std::to_string(k) + ".txt")) << k;
    EXPECT_EQ(batch.Out("tree.cir").rfind("tree\n", 0), 0u);   // the circuit stays as it was
    EXPECT_EQ(batch.report.find("Path delays written"), std::string::npos) << batch.report;
}

} // namespace
