// How the netlist reader reads lines, shown through the built program (data/wnet):
//  - gate_extra_item.cir: a gate line ending in an item no gate has: the rest of the line is joined
//    as an expression text (no blank after '(' , '=' or ',' nor before ')', '=' or ',') and named
//    in the message with the file and line; the run fails.
#include "shell_command.h"
#include "../common/spice_run.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

class NetlistWiringsBatch : public ::testing::Test {
protected:
    // Runs the fixture with the batch option; the exit code.
    int Run(const std::string& name, const std::string& option)
    {
        WriteBytes(dir / (name + ".cir"), spicerun::ReadFixture("wnet/" + name + ".cir"));
        WriteBytes(dir / "runs.bat", name + ".cir " + option + "\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
    std::string Text(const std::string& name) const { return testdoubles::ReadText(dir, name); }
    // What the user is told: the batch report and the program's error stream.
    std::string Report() const { return Text("runs.DOC") + Text("stderr.txt"); }
    // The one table of a numeric output.
    ValueTable Table(const std::string& file) const
    {
        const std::vector<ValueTable> tables = ParseTables(Text(file));
        EXPECT_EQ(tables.size(), 1u) << Text(file);
        return tables.empty() ? ValueTable{} : tables[0];
    }

    TempDir dir;
};

TEST_F(NetlistWiringsBatch, TheRestOfAGateLineIsNamedAsOneText)
{
    EXPECT_EQ(Run("gate_extra_item", "/D"), 2) << Report();
    const std::string report = Report();
    EXPECT_NE(report.find("Extra text 'DELAY=(1NS,2NS)' found."), std::string::npos) << report;
    EXPECT_NE(report.find("gate_extra_item.cir"), std::string::npos) << report;
    EXPECT_NE(report.find("Line:\t4"), std::string::npos) << report;
}

} // namespace
