// The controlling source of an F element through the built program: inside a subcircuit the name is
// the subcircuit's own source even when the circuit has one of the same name; a name that names no
// source is refused at the element's own file and line, also when the element comes from an
// included file.
#include "program_batch.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

class ControlSourcesBatch : public ProgramBatchTest {
protected:
    ControlSourcesBatch() : ProgramBatchTest("control") {}
    int Run(const std::string& circuit) { return RunText("f.cir", circuit, "/D"); }
};

TEST_F(ControlSourcesBatch, ASubcircuitsSourceNameIsItsOwn)
{
    // Inside MIR, V1 carries 1 V / 1k = 1 mA from B to ground; F1 drives that current from ground
    // into OUT, so V(5) = +1 mA * 1k = 1 V. The circuit's V1 (-10 mA) would give -10 V.
    ASSERT_EQ(Run("F in a subcircuit\nV1 1 0 10\nR1 1 0 1k\nX1 5 MIR\nR5 5 0 1k\n"
                  ".SUBCKT MIR OUT\nVA A 0 1\nRA A B 1k\nV1 B 0 0\nF1 0 OUT V1 1\n.ENDS\n"
                  ".DC V1 10 10 1\n.PRINT DC V(5)\n.END\n"),
              0)
        << Report();
    const std::vector<ValueTable> tables = ParseTables(Text("f.DNO"));
    ASSERT_EQ(tables.size(), 1u) << Report();
    ASSERT_EQ(tables[0].rows.size(), 1u);
    EXPECT_NEAR(tables[0].rows[0][1], 1.0, 1e-6);
}

TEST_F(ControlSourcesBatch, AMissingSourceIsReportedAtTheElementsFileAndLine)
{
    std::filesystem::create_directories(dir / "parts");
    WriteBytes(dir / "parts/leg.inc", "* the lower leg\nR9 2 0 1k\nF2 0 2 VY 1\n");
    struct Case {
        const char* lines;
        const char* message;
        std::string file;
        const char* line;
    };
    const Case cases[] = {
        {"F1 0 2 VX 1\nR2 2 0 1k\n", "Can't find the source 'VX'.", dir / "f.cir", "Line:\t4"},
        {".INC parts/leg.inc\n", "Can't find the source 'VY'.", dir / "parts/leg.inc", "Line:\t3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(std::string("Missing source\nV1 1 0 10\nR1 1 0 1k\n") + c.lines +
                      ".DC V1 10 10 1\n.PRINT DC V(2)\n.END\n"),
                  2);
        const std::string report = Report();
        const size_t at = report.find(c.message);
        ASSERT_NE(at, std::string::npos) << report;
        // The place follows the message: the element, its file, its line.
        const std::string place = report.substr(at, 200);
        EXPECT_NE(place.find("File:\t" + c.file + "\n\t" + c.line), std::string::npos) << place;
    }
}

} // namespace
