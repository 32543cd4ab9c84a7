// Deep hierarchies run by the built program:
//  - a binary tree of subcircuits six levels deep, the definitions of alternate levels in the
//    circuit's own file and in an included file, each leaf a divider of two 32k resistors between
//    the tree's pins: the 64 leaves in parallel draw I(V1) = 64 x 1 V / 64k = 1 mA, a leaf's middle
//    node is at 0.5 V and each leaf carries 1 V / 64k;
//  - a chain of 300 nested calls (their part names in either case), a divider of two 1k resistors
//    in the last and one of two 1MEG resistors five calls deep: I(V1) = 0.5 mA + 0.5 uA, and the
//    middle node of the shallow divider, named in any case, is at 0.5 V;
//  - a chain that calls a subcircuit of its own name further in is refused with the recursion
//    message and exit code 2.
#include "batch_tables.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using testdoubles::OnlyTable;
using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using valuetable::ValueTable;

class HierarchyBatch : public ::testing::Test {
protected:
    int Run(const std::string& text)
    {
        WriteBytes(dir / "h.cir", text);
        WriteBytes(dir / "runs.bat", "h.cir /T\n");
        return RunBatchFile(dir, "runs.bat");
    }
    std::string Shown() const { return ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt"); }
    void ExpectColumn(const ValueTable& table, size_t column, double expected, double tolerance)
    {
        ASSERT_LT(column, table.headers.size());
        const std::vector<double> values = table.Values(table.headers[column]);
        ASSERT_FALSE(values.empty()) << table.headers[column];
        for (double value : values)
            EXPECT_NEAR(std::fabs(value), expected, tolerance) << table.headers[column];
    }

    TempDir dir;
};

TEST_F(HierarchyBatch, TreeReadFromTwoFilesGivesEveryLeafItsShare)
{
    constexpr int kDepth = 6;
    std::string own = "tree\nV1 IN 0 DC 1\nX1 IN 0 T0\n.INCLUDE tree.inc\n";
    std::string included;
    for (int level = 0; level < kDepth; ++level) {
        const std::string next = "T" + std::to_string(level + 1);
        const std::string definition = ".SUBCKT T" + std::to_string(level) + " A B\nX1 A B " + next +
                                       "\nX2 A B " + next + "\n.ENDS\n";
        (level % 2 == 0 ? own : included) += definition;
    }
    included += ".SUBCKT T6 A B\nR1 A M 32K\nR2 M B 32K\n.ENDS\n";
    WriteBytes(dir / "tree.inc", included);
    std::string path = "X1";
    for (int level = 1; level <= kDepth; ++level)
        path += level % 2 == 0 ? ".X1" : ".X2";
    own += ".TRAN 1N 2N\n.PRINT TRAN I(V1) V(" + path + ".M) I(" + path + ".R1)\n.END\n";
    ASSERT_EQ(Run(own), kExitOk) << Shown();
    const ValueTable table = OnlyTable(dir, "h.TNO");
    ASSERT_EQ(table.headers.size(), 4u) << ReadText(dir, "h.TNO");
    ExpectColumn(table, 1, 1e-3, 1e-9);
    ExpectColumn(table, 2, 0.5, 1e-9);
    ExpectColumn(table, 3, 1.0 / 64e3, 1e-12);
}

TEST_F(HierarchyBatch, ChainOfThreeHundredCallsReachesItsInnermostDivider)
{
    constexpr int kDepth = 300;
    std::string text = "chain\nV1 IN 0 DC 1\nX1 IN 0 C0\n";
    for (int level = 0; level < kDepth; ++level) {
        text += ".SUBCKT C" + std::to_string(level) + " A B\n" + (level % 3 == 1 ? "x1" : "X1") + " A B C" +
                std::to_string(level + 1) + "\n";
        if (level == 4)
            text += "R5 A MID5 1MEG\nR6 MID5 b 1MEG\n";   // a divider five calls deep
        text += ".ENDS\n";
    }
    text += ".SUBCKT C" + std::to_string(kDepth) + " A B\nR1 A MID 1K\nR2 MID B 1K\n.ENDS\n";
    text += ".TRAN 1N 2N\n.PRINT TRAN I(V1) V(x1.X1.x1.X1.X1.MID5)\n.END\n";
    ASSERT_EQ(Run(text), kExitOk) << Shown();
    const ValueTable table = OnlyTable(dir, "h.TNO");
    ASSERT_EQ(table.headers.size(), 3u) << ReadText(dir, "h.TNO");
    ExpectColumn(table, 1, 0.5e-3 + 0.5e-6, 1e-12);
    ExpectColumn(table, 2, 0.5, 1e-9);
}

TEST_F(HierarchyBatch, ChainThatCallsItsOwnNameFurtherInIsRefused)
{
    std::string text = "loop\nV1 IN 0 DC 1\nX1 IN 0 C0\n";
    for (int level = 0; level < 40; ++level)
        text += ".SUBCKT C" + std::to_string(level) + " A B\nX1 A B C" + std::to_string(level + 1) + "\n.ENDS\n";
    text += ".SUBCKT C40 A B\nX1 A B C17\n.ENDS\n";
    text += ".TRAN 1N 2N\n.PRINT TRAN I(V1)\n.END\n";
    EXPECT_EQ(Run(text), kExitErrors) << Shown();
    EXPECT_NE(Shown().find("Recursive macro found 'C17'"), std::string::npos) << Shown();
}

} // namespace
