// device.name in an expression through "ondrix @file": a name that is none of the device's own
// values reads the parameter of the device's model. A diode and a MOSFET at rest print, on every
// row of a transient, the values their model cards give (IS=1E-14, VTO=1, KP=50U), a parameter
// the card does not give but the model holds a default for (the diode's RS, 0), and sums of them.
// A name that is no parameter is unknown by the part after the device's name (from the '.' on for
// a device without a model); a parameter the model leaves to its equations (the level-1 TOX) has
// no value to read: both end the run at the expression's line, exit code 2.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

std::string PrintCircuit(const std::string& print)
{
    return "model parameters\nV1 A 0 DC 1\nR1 A K 1K\nD1 K 0 DX\n.MODEL DX D(IS=1E-14)\n"
           "VD D 0 DC 5\nVG G 0 DC 2\nM1 D G 0 0 NM\n.MODEL NM NMOS(LEVEL=1 VTO=1 KP=50U)\n"
           ".TRAN 1M 2M\n.PRINT TRAN " +
           print + "\n.END\n";
}

TEST(ModelParameterReads, ADeviceNameReadsItsModelsParameter)
{
    const struct {
        const char* expression;
        double value;
    } cases[] = {
        {"D1.IS", 1e-14}, {"D1.RS", 0.0}, {"M1.VTO", 1.0}, {"M1.KP*1E6", 50.0}, {"M1.VTO+D1.IS*1E14", 2.0},
    };
    std::string print;
    for (const auto& c : cases)
        print += std::string(print.empty() ? "" : " ") + c.expression;
    TempDir dir;
    WriteBytes(dir / "params.cir", PrintCircuit(print));
    WriteBytes(dir / "runs.bat", "params.cir /T\n");
    ASSERT_EQ(testdoubles::RunBatchFile(dir, "runs.bat"), kExitOk)
        << testdoubles::ReadText(dir, "runs.DOC") << testdoubles::ReadText(dir, "stderr.txt");
    const std::vector<ValueTable> tables = ParseTables(testdoubles::ReadText(dir, "params.TNO"));
    ASSERT_EQ(tables.size(), 1u) << testdoubles::ReadText(dir, "params.TNO");
    const ValueTable& table = tables[0];
    ASSERT_EQ(table.headers.size(), 1 + std::size(cases));
    ASSERT_FALSE(table.rows.empty());
    for (const std::vector<double>& row : table.rows)
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_NEAR(row[i + 1], cases[i].value, 1e-6 * std::fabs(cases[i].value) + 1e-30)
                << cases[i].expression;
}

TEST(ModelParameterReads, WhatIsNoParameterOrHasNoValueEndsTheRunAtItsLine)
{
    const struct {
        const char* print;
        const char* message;
    } cases[] = {
        {"D1.FOO", "Error Unknown identifier 'FOO' in 'D1.FOO'."},
        {"R1.FOO", "Error Unknown identifier '.FOO' in 'R1.FOO'."},
        {"M1.TOX", "Error The parameter TOX is not given in the device's model: it has no value to "
                   "read in 'M1.TOX'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.print);
        TempDir dir;
        WriteBytes(dir / "params.cir", PrintCircuit(c.print));
        WriteBytes(dir / "runs.bat", "params.cir /T\n");
        EXPECT_EQ(testdoubles::RunBatchFile(dir, "runs.bat"), kExitErrors);
        const std::string report = testdoubles::ReadText(dir, "runs.DOC");
        EXPECT_NE(report.find(std::string("params.cir ") + c.message + "\n\tFile:\t" +
                              (dir / "params.cir") + "\n\tLine:\t11 " + c.print),
                  std::string::npos)
            << report;
    }
}

} // namespace
