// How the netlist reader reads lines, shown through the built program (data/wnet):
//  - optional_pin.cir: a subcircuit whose supply pin is declared with OPTIONAL:. A call that passes
//    the pin connects it to the node it names; a call that leaves it open connects it to the default
//    node, both for a subcircuit call inside the definition and for a resistor line. The values are
//    hand values of the dividers: 10 V / 2 = 5 V, 4 V / 2 = 2 V, 10 V · 3k / 4k = 7.5 V. The
//    values would be the same if the open pin's name were kept (binding gives that name the default's
//    node number); which name the pins carry is held by the unit tests of the subcircuit binding;
//  - gate_extra_item.cir: a gate line ending in an item no gate has: the rest of the line is joined
//    as an expression text (no blank after '(' , '=' or ',' nor before ')', '=' or ',') and named
//    in the message with the file and line; the run fails.
#include "program_batch.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

class NetlistWiringsBatch : public ProgramBatchTest {
protected:
    NetlistWiringsBatch() : ProgramBatchTest("wnet") {}
    // The one table of a numeric output.
    ValueTable Table(const std::string& file) const
    {
        const std::vector<ValueTable> tables = ParseTables(Text(file));
        EXPECT_EQ(tables.size(), 1u) << Text(file);
        return tables.empty() ? ValueTable{} : tables[0];
    }
};

TEST_F(NetlistWiringsBatch, AnOptionalPinTakesThePassedNodeOrItsDefault)
{
    ASSERT_EQ(RunFixture("optional_pin.cir", "/D"), 0) << Everything();
    const ValueTable table = Table("optional_pin.DNO");
    ASSERT_EQ(table.rows.size(), 1u);
    const int open = table.Column("V(OUT1)");
    const int passed = table.Column("V(OUT2)");
    const int resistor = table.Column("V(OUT3)");
    ASSERT_GE(open, 0) << Text("optional_pin.DNO");
    ASSERT_GE(passed, 0) << Text("optional_pin.DNO");
    ASSERT_GE(resistor, 0) << Text("optional_pin.DNO");
    const std::vector<double>& row = table.rows[0];
    // Linear dividers, solved exactly but for rounding; a wrong connection is off by volts.
    EXPECT_NEAR(row[static_cast<size_t>(open)], 5.0, 1e-6);
    EXPECT_NEAR(row[static_cast<size_t>(passed)], 2.0, 1e-6);
    EXPECT_NEAR(row[static_cast<size_t>(resistor)], 7.5, 1e-6);
}

TEST_F(NetlistWiringsBatch, TheRestOfAGateLineIsNamedAsOneText)
{
    EXPECT_EQ(RunFixture("gate_extra_item.cir", "/D"), 2) << Everything();
    // Every message of a batch run is in its report.
    const std::string report = Report();
    EXPECT_NE(report.find("Extra text 'DELAY=(1NS,2NS)' found."), std::string::npos) << report;
    EXPECT_NE(report.find("gate_extra_item.cir"), std::string::npos) << report;
    EXPECT_NE(report.find("Line:\t4"), std::string::npos) << report;
}

} // namespace
