// Deep hierarchies run by the built program:
//  - a binary tree of subcircuits six levels deep, the definitions of alternate levels in the
//    circuit's own file and in an included file, each leaf a divider of two 32k resistors between
//    the tree's pins: the 64 leaves in parallel draw I(V1) = 64 x 1 V / 64k = 1 mA, a leaf's middle
//    node is at 0.5 V and each leaf carries 1 V / 64k;
//  - a chain of 300 nested calls (their part names in either case), a divider of two 1k resistors
//    in the last and one of two 1MEG resistors five calls deep: I(V1) = 0.5 mA + 0.5 uA, and the
//    middle node of the shallow divider, named in any case, is at 0.5 V;
//  - a chain that calls a subcircuit of its own name further in is refused with the recursion
//    message and exit code 2;
//  - a chain of 40 nested calls whose last holds a divider of 1k over 3k: its middle node, named
//    by its whole path of more than a hundred characters, is at 0.75 V, the current of the 1k is
//    1 V / 4k, an expression of both reads 0.75 V - 250 ohm x 0.25 mA = 0.6875 V, and the table's
//    header holds every name whole; a measurement of that node under a name of 120 characters
//    reports its maximum of 0.75 V; a node path that names no node is refused with that whole
//    name and exit code 2, a node and a device alike.
//  - a chain of 60 calls, whose levels' names share their long scopes: its innermost divider
//    printed by its whole path, and a floating node of its innermost level refused by it;
//  - names by path in a hierarchy: .PRINT headers name deep nodes and parts by their whole path as
//    written upper-cased, and a message about a deep element names its part, its caller's path and
//    the subcircuit it calls; a call's pin named by its path reads the node the call connects to
//    it (ground too); a path to no node is refused naming the path;
//  - parameters passed down a tree and a chain give every leaf its own value, printed by its path,
//    and the hierarchy prints the cells of the same resistors written flat;
//  - the calls of a definition with a conditional block or an include in its body each get the lines
//    read for them, and every call's parts carry the lines of the file they stand on;
//  - the duplicate-part and floating-node checks and the node classes count no call as a device.
#include "batch_tables.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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

// The path of `depth` nested calls X1, each name followed by '.'.
std::string CallPath(int depth)
{
    std::string path;
    for (int level = 0; level < depth; ++level)
        path += "X1.";
    return path;
}

std::string ChainOfForty(const std::string& printed)
{
    constexpr int kDepth = 40;
    std::string text = "long names\nV1 IN 0 DC 1\nX1 IN 0 L0\n";
    for (int level = 0; level < kDepth - 1; ++level)
        text += ".SUBCKT L" + std::to_string(level) + " A B\nX1 A B L" + std::to_string(level + 1) + "\n.ENDS\n";
    text += ".SUBCKT L" + std::to_string(kDepth - 1) + " A B\nR1 A MID 1K\nR2 MID B 3K\n.ENDS\n";
    return text + ".TRAN 1N 2N\n.PRINT TRAN " + printed + "\n.END\n";
}

TEST_F(HierarchyBatch, NodesAndDevicesFortyCallsDeepArePrintedByTheirWholeNames)
{
    const std::string path = CallPath(40);
    ASSERT_GT(path.size(), 110u);
    const std::string node = "V(" + path + "MID)";
    const std::string current = "I(" + path + "R1)";
    const std::string expression = node + "-250*" + current;
    ASSERT_EQ(Run(ChainOfForty(node + " " + current + " " + expression)), kExitOk) << Shown();
    const ValueTable table = OnlyTable(dir, "h.TNO");
    ASSERT_EQ(table.headers.size(), 4u) << ReadText(dir, "h.TNO");
    EXPECT_EQ(table.headers[1], node);
    EXPECT_EQ(table.headers[2], current);
    EXPECT_EQ(table.headers[3], expression);
    ExpectColumn(table, 1, 0.75, 1e-9);
    ExpectColumn(table, 2, 0.25e-3, 1e-12);
    ExpectColumn(table, 3, 0.75 - 250 * 0.25e-3, 1e-9);
}

TEST_F(HierarchyBatch, MeasurementOfANodeFortyCallsDeepUnderALongNameIsReported)
{
    const std::string name(120, 'M');
    ASSERT_EQ(Run(ChainOfForty("V(" + CallPath(40) + "MID)\n.MEAS TRAN " + name + " MAX V(" + CallPath(40) + "MID)")),
              kExitOk)
        << Shown();
    const std::string output = ReadText(dir, "h.TNO");
    const size_t at = output.find("\n" + name + " ");
    ASSERT_NE(at, std::string::npos) << output;
    EXPECT_NEAR(std::strtod(output.c_str() + at + name.size() + 2, nullptr), 0.75, 1e-9) << output.substr(at, 200);
}

TEST_F(HierarchyBatch, LongPathThatNamesNoNodeIsRefusedWithItsWholeName)
{
    struct Case {
        const char* printed;  // with P for the path of 40 calls
        const char* function;
    };
    for (const Case& c : {Case{"V(PNOWHERE)", "V"}, Case{"I(PR9)", "I"}}) {
        std::string printed = c.printed;
        const std::string name = CallPath(40) + printed.substr(3, printed.size() - 4);
        printed = printed.substr(0, 2) + name + ")";
        EXPECT_EQ(Run(ChainOfForty(printed)), kExitErrors) << Shown();
        const std::string message = "Can't find label '" + name + "' in " + c.function + "(...)";
        EXPECT_NE(Shown().find(message), std::string::npos) << message << "\n" << Shown();
    }
}

// A chain of 60 calls, deep enough that the names of its levels share their level's scope text:
// the innermost divider of two 1k prints by its whole path (its middle at 0.5 V, its upper resistor
// 0.5 mA, and the two in one expression); with the floating-node check on, a resistor of the
// innermost level with one end on a node of its own is refused naming that node by its whole path.
std::string ChainOfSixty(const std::string& options, const std::string& innermost, const std::string& printed)
{
    std::string text = "sixty\n" + options + "V1 IN 0 DC 1\nX1 IN 0 C0\n";
    for (int level = 0; level < 60; ++level)
        text += ".SUBCKT C" + std::to_string(level) + " A B\nX1 A B C" + std::to_string(level + 1) + "\n.ENDS\n";
    text += ".SUBCKT C60 A B\nR1 A MID 1K\nR2 MID B 1K\n" + innermost + ".ENDS\n";
    return text + ".TRAN 1N 2N\n.PRINT TRAN " + printed + "\n.END\n";
}

TEST_F(HierarchyBatch, NodesOfALongChainAreNamedByTheirWholePaths)
{
    const std::string path = CallPath(61);
    ASSERT_GT(path.size(), 128u);
    const std::string mid = "V(" + path + "MID)";
    const std::string current = "I(" + path + "R1)";
    const std::string both = mid + "-1000*" + current;
    ASSERT_EQ(Run(ChainOfSixty("", "", mid + " " + current + " " + both)), kExitOk) << Shown();
    const ValueTable table = OnlyTable(dir, "h.TNO");
    ASSERT_EQ(table.headers.size(), 4u) << ReadText(dir, "h.TNO");
    EXPECT_EQ(table.headers[1], mid);
    EXPECT_EQ(table.headers[2], current);
    EXPECT_EQ(table.headers[3], both);
    ExpectColumn(table, 1, 0.5, 1e-9);
    ExpectColumn(table, 2, 0.5e-3, 1e-12);
    ExpectColumn(table, 3, 0.0, 1e-9);

    EXPECT_EQ(Run(ChainOfSixty(".OPTIONS FLOATING_NODES_CHECK=1\n", "R3 MID DANGLE 1K\n", "I(V1)")), kExitErrors)
        << Shown();
    const std::string message = "Less than two connections at analog node " + path + "DANGLE.";
    EXPECT_NE(Shown().find(message), std::string::npos) << message << "\n" << Shown();
}

// A tree of two calls at the top, each calling a divider of two 1k resistors beside a 2k resistor,
// with part names in either case: every branch draws 1 V / 2k twice, so I(V1) = -2 mA; the
// dividers' middles are at 0.5 V; each 2k resistor and each divider's resistor carries 0.5 mA.
const char kTwoBranches[] = "paths\nV1 IN 0 DC 1\nX1 IN 0 T0\n"
                            ".SUBCKT T0 A B\nX1 A B T1\nx2 A B T1\n.ENDS\n"
                            ".SUBCKT T1 A B\nXdeep A B T2\nR1 A B 2K\n.ENDS\n"
                            ".SUBCKT T2 P Q\nR1 P M 1K\nR2 M Q 1K\n.ENDS\n"
                            ".TRAN 1N 2N\n";

// Three nested calls X1, X1, X7 whose innermost subcircuit C2 holds a resistor without a value.
const char kBadValueDeep[] = "bad\nV1 IN 0 DC 1\nX1 IN 0 C0\n"
                             ".SUBCKT C0 A B\nX1 A B C1\n.ENDS\n"
                             ".SUBCKT C1 A B\nX7 A B C2\n.ENDS\n"
                             ".SUBCKT C2 A B\nR1 A B 1K\nR9 A B\n.ENDS\n"
                             ".TRAN 1N 2N\n.PRINT TRAN I(V1)\n.END\n";

TEST_F(HierarchyBatch, NamesByPathAreShownAsTheyWereWritten)
{
    const struct {
        const char* what;
        std::string text;
        int exitCode;
        std::vector<std::string> headers;        // the printed table's, after T
        std::vector<double> values;              // each column's value at every point
        std::vector<std::string> shownLines;     // lines of the report, whole
    } cases[] = {
        {"deep nodes and parts by path, in either case",
         std::string(kTwoBranches) + ".PRINT TRAN I(V1) V(X1.X2.XDEEP.M) v(x1.x1.xdeep.m) I(X1.x2.R1) "
                                     "I(X1.X1.XDEEP.R2)\n.END\n",
         kExitOk,
         {"I(V1)", "V(X1.X2.XDEEP.M)", "V(X1.X1.XDEEP.M)", "I(X1.X2.R1)", "I(X1.X1.XDEEP.R2)"},
         {-2e-3, 0.5, 0.5, 0.5e-3, 0.5e-3},
         {}},
        {"a message about a deep part names it and the level that holds it", kBadValueDeep, kExitErrors, {}, {},
         {"b.cir Error Expecting '<value>'.", "\tPart:\tX1.X1.X7.R9", "\tLine:\t12",
          "\t.Subckt:\tX1.X1.X7 calls C2"}},
        {"pins of the calls by their paths: the nodes the calls connect to them, ground among them",
         std::string(kTwoBranches) + ".PRINT TRAN V(X1.A) v(x1.x2.a) V(X1.X1.XDEEP.P) V(X1.X2.XDEEP.Q) "
                                     "V(X1.X1.XDEEP.P,X1.X1.XDEEP.M)\n.END\n",
         kExitOk,
         {"V(X1.A)", "V(X1.X2.A)", "V(X1.X1.XDEEP.P)", "V(X1.X2.XDEEP.Q)", "V(X1.X1.XDEEP.P,X1.X1.XDEEP.M)"},
         {1.0, 1.0, 1.0, 0.0, 0.5},
         {}},
        {"a path that leads to no node is refused naming the path",
         std::string(kTwoBranches) + ".PRINT TRAN I(V1) V(X1.X2.XDEEP.NOPE)\n.END\n", kExitErrors, {}, {},
         {"b.cir Error Can't find label 'X1.X2.XDEEP.NOPE' in V(...)", "\tLine:\t17 V(X1.X2.XDEEP.NOPE)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(dir / "b.cir", c.text);
        WriteBytes(dir / "runs.bat", "b.cir /T\n");
        ASSERT_EQ(RunBatchFile(dir, "runs.bat"), c.exitCode) << Shown();
        const std::string shown = Shown();
        for (const std::string& line : c.shownLines)
            EXPECT_NE(shown.find("\n" + line + "\n"), std::string::npos) << line << "\n" << shown;
        if (c.headers.empty())
            continue;
        const ValueTable table = OnlyTable(dir, "b.TNO");
        ASSERT_EQ(table.headers.size(), c.headers.size() + 1) << ReadText(dir, "b.TNO");
        for (size_t i = 0; i < c.headers.size(); ++i) {
            EXPECT_EQ(table.headers[i + 1], c.headers[i]);
            ExpectColumn(table, i + 1, std::fabs(c.values[i]), 1e-12);
        }
        // The sign of the source's current: it delivers the current, so it reads negative.
        if (c.headers.front() == "I(V1)") {
            for (double value : table.Values("I(V1)"))
                EXPECT_LT(value, 0.0);
        }
    }
}

// Every leaf of a binary tree three levels deep and every tenth level of a chain of 60 calls, each
// element and node printed by its whole path: a tree leaf divides 1 V over 1k and 3k (0.25 mA,
// its middle at 0.75 V), each tree level above the leaves holds a 10k of its own (0.1 mA), so
// I(V1) = 8 x 0.25 mA + 7 x 0.1 mA = 2.7 mA; a chain's tenth level divides 1 V over two 1k
// (0.5 mA, 0.5 V), six of them 3 mA.
TEST_F(HierarchyBatch, EveryElementAndNodeOfATreeAndAChainKeepsItsPathAndValue)
{
    struct Column {
        std::string header;
        double value;
    };
    std::vector<Column> columns{{"I(V1)", 2.7e-3 + 3e-3}};
    std::string text = "names\nV1 IN 0 DC 1\nX1 IN 0 T0\nX2 IN 0 C0\n";
    constexpr int kTreeDepth = 3;
    for (int level = 0; level < kTreeDepth; ++level) {
        const std::string next = "T" + std::to_string(level + 1);
        text += ".SUBCKT T" + std::to_string(level) + " A B\nX1 A B " + next + "\nX2 A B " + next + "\nR" +
                std::to_string(level) + " A B 10K\n.ENDS\n";
    }
    text += ".SUBCKT T3 A B\nR1 A M 1K\nR2 M B 3K\n.ENDS\n";
    std::vector<std::string> paths{"X1"};
    for (int level = 0; level < kTreeDepth; ++level) {
        std::vector<std::string> inner;
        for (const std::string& path : paths) {
            columns.push_back({"I(" + path + ".R" + std::to_string(level) + ")", 0.1e-3});
            inner.push_back(path + ".X1");
            inner.push_back(path + ".X2");
        }
        paths = inner;
    }
    for (const std::string& leaf : paths) {
        columns.push_back({"I(" + leaf + ".R1)", 0.25e-3});
        columns.push_back({"I(" + leaf + ".R2)", 0.25e-3});
        columns.push_back({"V(" + leaf + ".M)", 0.75});
    }
    constexpr int kChainDepth = 60;
    std::string path = "X2";
    for (int level = 0; level < kChainDepth; ++level) {
        const std::string name = std::to_string(level);
        text += ".SUBCKT C" + name + " A B\nX1 A B C" + std::to_string(level + 1) + "\n";
        if (level % 10 == 5) {
            text += "RU" + name + " A M" + name + " 1K\nRL" + name + " M" + name + " B 1K\n";
            columns.push_back({"I(" + path + ".RU" + name + ")", 0.5e-3});
            columns.push_back({"V(" + path + ".M" + name + ")", 0.5});
        }
        text += ".ENDS\n";
        path += ".X1";
    }
    text += ".SUBCKT C" + std::to_string(kChainDepth) + " A B\n.ENDS\n.TRAN 1N 2N\n.PRINT TRAN";
    for (const Column& column : columns)
        text += " " + column.header;
    ASSERT_EQ(Run(text + "\n.END\n"), kExitOk) << Shown();
    const ValueTable table = OnlyTable(dir, "h.TNO");
    ASSERT_EQ(table.headers.size(), columns.size() + 1) << ReadText(dir, "h.TNO");
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(table.headers[i + 1], columns[i].header);
        ExpectColumn(table, i + 1, columns[i].value, 1e-12);
    }
}

// Parameters passed down a hierarchy and the same resistors written flat print the same cells: a
// binary tree four levels deep whose calls pass K = 2K and 2K + 1 (so the 16 leaves have K = 16 to
// 31) and a chain of 40 calls passing K + 1 (K = 1 to 40), each leaf or level a resistor of K x 1k
// from IN to ground. Each leaf's current is 1 V / (K x 1k) by its whole path, and I(V1) of either is
// the sum of its resistors' currents (hand sums, to the seven digits printed; the printed cells of
// the twins agree exactly).
TEST_F(HierarchyBatch, TreeAndChainWithParametersPrintWhatTheirFlatTwinsPrint)
{
    struct Leaf {
        std::string path;
        int k;
    };
    struct Case {
        const char* what;
        std::string hierarchy;
        std::vector<Leaf> leaves;
    };
    std::vector<Case> cases;
    {
        constexpr int kDepth = 4;
        std::string text = "X1 IN 0 T0 PARAMS: K=1\n";
        for (int level = 0; level < kDepth; ++level) {
            const std::string next = "T" + std::to_string(level + 1);
            text += ".SUBCKT T" + std::to_string(level) + " A B PARAMS: K=0\nX1 A B " + next +
                    " PARAMS: K={2*K}\nX2 A B " + next + " PARAMS: K={2*K+1}\n.ENDS\n";
        }
        text += ".SUBCKT T" + std::to_string(kDepth) + " A B PARAMS: K=0\nR1 A B {K*1K}\n.ENDS\n";
        std::vector<Leaf> leaves{{"X1", 1}};
        for (int level = 0; level < kDepth; ++level) {
            std::vector<Leaf> inner;
            for (const Leaf& leaf : leaves) {
                inner.push_back({leaf.path + ".X1", 2 * leaf.k});
                inner.push_back({leaf.path + ".X2", 2 * leaf.k + 1});
            }
            leaves = inner;
        }
        cases.push_back({"a tree", text, leaves});
    }
    {
        constexpr int kDepth = 40;
        std::string text = "X1 IN 0 C1 PARAMS: K=1\n";
        std::vector<Leaf> leaves;
        std::string path = "X1";
        for (int level = 1; level <= kDepth; ++level) {
            text += ".SUBCKT C" + std::to_string(level) + " A B PARAMS: K=0\nR1 A B {K*1K}\n";
            if (level < kDepth)
                text += "X1 A B C" + std::to_string(level + 1) + " PARAMS: K={K+1}\n";
            text += ".ENDS\n";
            leaves.push_back({path, level});
            path += ".X1";
        }
        cases.push_back({"a chain", text, leaves});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string flat;
        std::string printed = " I(V1)";
        double total = 0;
        for (size_t i = 0; i < c.leaves.size(); ++i) {
            flat += "R" + std::to_string(i) + " IN 0 " + std::to_string(c.leaves[i].k) + "K\n";
            printed += " I(" + c.leaves[i].path + ".R1)";
            total += 1.0 / (c.leaves[i].k * 1e3);
        }
        const std::string tail = ".TRAN 1N 2N\n.PRINT TRAN" + printed + "\n.END\n";
        ASSERT_EQ(Run("tree\nV1 IN 0 DC 1\n" + c.hierarchy + tail), kExitOk) << Shown();
        const ValueTable table = OnlyTable(dir, "h.TNO");
        ASSERT_EQ(table.headers.size(), c.leaves.size() + 2) << ReadText(dir, "h.TNO");
        // The table prints seven significant digits: within half a unit of the seventh.
        ExpectColumn(table, 1, total, 5e-7 * total);
        for (size_t i = 0; i < c.leaves.size(); ++i) {
            EXPECT_EQ(table.headers[i + 2], "I(" + c.leaves[i].path + ".R1)");
            const double current = 1.0 / (c.leaves[i].k * 1e3);
            ExpectColumn(table, i + 2, current, 5e-7 * current);
        }
        ASSERT_EQ(Run("flat\nV1 IN 0 DC 1\n" + flat + ".TRAN 1N 2N\n.PRINT TRAN I(V1)\n.END\n"), kExitOk) << Shown();
        const ValueTable twin = OnlyTable(dir, "h.TNO");
        ASSERT_EQ(twin.texts.size(), table.texts.size()) << ReadText(dir, "h.TNO");
        for (size_t row = 0; row < twin.texts.size(); ++row) {
            ASSERT_GE(twin.texts[row].size(), 2u);
            ASSERT_GE(table.texts[row].size(), 2u);
            EXPECT_EQ(twin.texts[row][1], table.texts[row][1]) << "row " << row;
        }
    }
}

// Four calls of one definition, each of them read after the first from the text held for its file,
// whose lines hold a conditional block (on the circuit's SEL = 2: R1 is K x 1k) or lead elsewhere
// (an include in its body): each call still gets the lines read for it. K = 1, 2, 1, 2, so
// I(Xn.R1) = 1 mA, 0.5 mA, 1 mA, 0.5 mA; the included resistor of 4k carries 0.25 mA in every call.
TEST_F(HierarchyBatch, CallsOfADefinitionWithABlockOrAnIncludeEachGetTheirOwnLines)
{
    WriteBytes(dir / "leaf.inc", "RI A B 4K\n");
    struct Case {
        const char* what;
        const char* body;
        std::vector<std::string> headers;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"a conditional block", ".IF (SEL == 1)\nR1 A B 1K\n.ELSE\nR1 A B {K*1K}\n.ENDIF\n",
         {"I(X1.R1)", "I(X2.R1)", "I(X3.R1)", "I(X4.R1)"},
         {1e-3, 0.5e-3, 1e-3, 0.5e-3}},
        {"an include in the body", "R1 A B {K*1K}\n.INC \"leaf.inc\"\n",
         {"I(X1.R1)", "I(X2.R1)", "I(X3.RI)", "I(X4.RI)"},
         {1e-3, 0.5e-3, 0.25e-3, 0.25e-3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "calls\n.PARAM SEL=2\nV1 IN 0 DC 1\n";
        for (int call = 1; call <= 4; ++call)
            text += "X" + std::to_string(call) + " IN 0 CELL PARAMS: K=" + std::to_string(call % 2 == 1 ? 1 : 2) + "\n";
        text += std::string(".SUBCKT CELL A B PARAMS: K=0\n") + c.body + ".ENDS\n.TRAN 1N 2N\n.PRINT TRAN";
        for (const std::string& header : c.headers)
            text += " " + header;
        ASSERT_EQ(Run(text + "\n.END\n"), kExitOk) << Shown();
        const ValueTable table = OnlyTable(dir, "h.TNO");
        ASSERT_EQ(table.headers.size(), c.headers.size() + 1) << ReadText(dir, "h.TNO");
        for (size_t i = 0; i < c.headers.size(); ++i) {
            EXPECT_EQ(table.headers[i + 1], c.headers[i]);
            ExpectColumn(table, i + 1, c.values[i], 1e-12);
        }
    }
}

// The lines a definition's later calls take from those kept for it carry their places: a part named
// twice in a definition called three times is listed for every call with the lines 7 and 8 of the
// file, as the first call's reading found them.
TEST_F(HierarchyBatch, EveryCallOfADefinitionNamesTheLinesOfItsParts)
{
    ASSERT_EQ(Run("dups\nV1 IN 0 DC 1\nX1 IN 0 CELL\nX2 IN 0 CELL\nX3 IN 0 CELL\n.SUBCKT CELL A B\nR1 A B 1K\n"
                  "R1 A B 2K\n.ENDS\n.TRAN 1N 2N\n.PRINT TRAN I(V1)\n.END\n"),
              kExitOk)
        << Shown();
    const std::string shown = Shown();
    EXPECT_NE(shown.find("Duplicate definition of parts."), std::string::npos) << shown;
    for (const char* call : {"X1", "X2", "X3"}) {
        const std::string line = std::string("\tPart Name:\t") + call + ".R1\t\tPart:\tCELL\t\tLines:\th.cir:7, h.cir:8\n";
        EXPECT_NE(shown.find(line), std::string::npos) << line << shown;
    }
}

// A definition's conditional blocks are decided by each call's own parameters (K = 1 and K = 2), also
// when the block follows the .SUBCKT line at once, when blocks nest and chain with .ELIF, when the
// definition comes from a library file, and when a block of the circuit chooses between two
// definitions: the text around the definitions does not evaluate them on its own symbols.
TEST_F(HierarchyBatch, BlocksOfADefinitionAreDecidedByEachCallsParameters)
{
    const std::string onK = ".IF (K==1)\nR1 A B 1K\n.ELSE\nR1 A B 4K\n.ENDIF\n";
    WriteBytes(dir / "cells.lib", "* cells\n.SUBCKT CELL A B PARAMS: K=0\n" + onK + ".ENDS\n");
    struct Case {
        const char* what;
        std::string definitions;
        double second;   // I(X2.R1) with K = 2; I(X1.R1) is 1 mA in every case
    };
    const Case cases[] = {
        {"a block right after the .SUBCKT line", ".SUBCKT CELL A B PARAMS: K=0\n" + onK + ".ENDS\n", 0.25e-3},
        {"nested blocks and .ELIF",
         ".SUBCKT CELL A B PARAMS: K=0\n.IF (K==3)\nR1 A B 9K\n.ELIF (K==2)\n.IF (SEL==2)\nR1 A B 2K\n.ELSE\n"
         "R1 A B 8K\n.ENDIF\n.ELSE\nR1 A B 1K\n.ENDIF\n.ENDS\n",
         0.5e-3},
        {"a definition from a library file", ".LIB \"cells.lib\"\n", 0.25e-3},
        {"the circuit's block chooses the definition",
         ".IF (SEL==2)\n.SUBCKT CELL A B PARAMS: K=0\n" + onK + ".ENDS\n.ELSE\n.SUBCKT CELL A B PARAMS: K=0\nR1 A B 7K\n"
         ".ENDS\n.ENDIF\n",
         0.25e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Run("calls\n.PARAM SEL=2\nV1 IN 0 DC 1\nX1 IN 0 CELL PARAMS: K=1\nX2 IN 0 CELL PARAMS: K=2\n" +
                      c.definitions + ".TRAN 1N 2N\n.PRINT TRAN I(X1.R1) I(X2.R1)\n.END\n"),
                  kExitOk)
            << Shown();
        const ValueTable table = OnlyTable(dir, "h.TNO");
        ASSERT_EQ(table.headers.size(), 3u) << ReadText(dir, "h.TNO");
        ExpectColumn(table, 1, 1e-3, 1e-12);
        ExpectColumn(table, 2, c.second, 1e-12);
    }
}

// A condition of a definition that names nothing the call knows is reported once a call, at the
// definition's line, and the run stops; the definition is not reported as missing its .ENDS.
TEST_F(HierarchyBatch, ConditionOfADefinitionNamingNothingIsReportedForTheCall)
{
    EXPECT_NE(Run("bad\nV1 IN 0 DC 1\nX1 IN 0 CELL PARAMS: K=1\n.SUBCKT CELL A B PARAMS: K=0\n.IF (NOPE==1)\n"
                  "R1 A B 1K\n.ELSE\nR1 A B 2K\n.ENDIF\n.ENDS\n.TRAN 1N 2N\n.PRINT TRAN I(V1)\n.END\n"),
              kExitOk);
    const std::string shown = Shown();
    EXPECT_NE(shown.find("Unknown identifier 'NOPE' in 'NOPE==1'."), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Missing .ENDS"), std::string::npos) << shown;
}

// The passes after the expansion among calls: the calls themselves are no devices. Two calls of one
// name in the circuit and two in a definition are listed in level order, each definition's pair once
// for every call of it; a node that only one device pin inside the calls reaches is refused (named
// by that pin's entry), while a call's pin that no device pin reaches joins ground with every name
// of its node (I(V1) = 1/1k + 1/1k + 1/2k = 2.5 mA: the call's other pin adds nothing).
TEST_F(HierarchyBatch, PassesAfterTheExpansionTellCallsFromDevices)
{
    const struct {
        const char* what;
        std::string text;
        int exitCode;
        std::string shown;   // a whole part of the report
    } cases[] = {
        {"parts named twice among calls",
         "dupcalls\nV1 IN 0 DC 1\nX1 IN 0 T0\nX1 IN 0 T0\n.SUBCKT T0 A B\nX1 A B T1\nX2 A B T1\nX2 A B T1\n.ENDS\n"
         ".SUBCKT T1 A B\nR1 A B 1K\n.ENDS\n.TRAN 1N 2N\n.PRINT TRAN I(V1)\n.END\n",
         kExitOk,
         "h.cir Warning Duplicate definition of parts.\n\tPart Name:\tX1\t\tLines:\th.cir:3, h.cir:4\n"
         "\tPart Name:\tX1.X2\t\tPart:\tT0\t\tLines:\th.cir:7, h.cir:8\n"
         "\tPart Name:\tX1.X2\t\tPart:\tT0\t\tLines:\th.cir:7, h.cir:8\n"},
        {"a node one resistor inside the calls reaches",
         "flt\n.OPTIONS FLOATING_NODES_CHECK=1\nV1 IN 0 DC 1\nX1 IN DANGLE T0\n.SUBCKT T0 A B\nX1 A B T1\nX2 A M T1\n"
         ".ENDS\n.SUBCKT T1 P Q\nR1 P Q 1K\n.ENDS\n.TRAN 1N 2N\n.PRINT TRAN I(V1)\n.END\n",
         kExitErrors,
         "h.cir Error Less than two connections at analog node X1.X1.Q.\n\tPart:\tX1.X1.R1\n"},
        {"every node of a tree reached twice",
         "flt\n.OPTIONS FLOATING_NODES_CHECK=1\nV1 IN 0 DC 1\nX1 IN 0 T0\nX2 IN 0 T0\n.SUBCKT T0 A B\nX1 A C T1\n"
         "X2 C B T1\n.ENDS\n.SUBCKT T1 P Q\nR1 P Q 1K\n.ENDS\n.TRAN 1N 2N\n.PRINT TRAN I(V1)\n.END\n",
         kExitOk, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(c.text), c.exitCode) << Shown();
        EXPECT_NE(Shown().find(c.shown), std::string::npos) << c.shown << "\n" << Shown();
        if (c.shown.empty()) {
            EXPECT_EQ(Shown().find("Less than two connections"), std::string::npos) << Shown();
        }
    }

    ASSERT_EQ(Run("free\nV1 IN 0 DC 1\nR9 IN 0 1K\nX1 IN FREE T0\n.SUBCKT T0 A B\nX1 A B T1\nR1 A 0 1K\n.ENDS\n"
                  ".SUBCKT T1 P Q\nR2 P 0 2K\n.ENDS\n.TRAN 1N 2N\n.PRINT TRAN I(V1) V(FREE) V(X1.B) V(X1.X1.Q)\n.END\n"),
              kExitOk)
        << Shown();
    const ValueTable table = OnlyTable(dir, "h.TNO");
    ASSERT_EQ(table.headers.size(), 5u) << ReadText(dir, "h.TNO");
    ExpectColumn(table, 1, 2.5e-3, 1e-12);
    for (size_t column = 2; column < 5; ++column)
        ExpectColumn(table, column, 0.0, 1e-12);
}

} // namespace
