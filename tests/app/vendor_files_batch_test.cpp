// Model and library files as makers ship them, through the built program.
#include "program_batch.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class VendorFilesBatch : public ProgramBatchTest {
protected:
    VendorFilesBatch() : ProgramBatchTest("field") {}
};

// Files written by DOS editors end with the end-of-file mark Ctrl-Z (0x1A); a library whose last
// byte it was stopped every circuit that included it with "Unknown command" at its last line, and so
// did a circuit file ending in it without an .END. A divider of 1k and 3k from 4 V: 3 V.
TEST_F(VendorFilesBatch, AnEndOfFileMarkAfterTheLastLineIsNoLine)
{
    WriteBytes(dir / "parts.lib", "* maker's library\r\n.MODEL RMOD RES (R=1)\r\n.SUBCKT DIV A B\r\n"
                                  "R1 A B 1k\r\n.ENDS\r\n\x1a");
    ASSERT_EQ(RunText("ctrlz.cir",
                      "* divider\r\n.LIB parts.lib\r\nV1 1 0 DC 4\r\nX1 1 2 DIV\r\nR2 2 0 RMOD 3k\r\n"
                      ".DC V1 4 4 1\r\n.PRINT DC V(2)\r\n\x1a",
                      "/D"),
              0)
        << Report();
    EXPECT_NE(Report().find("Total runs with Error/Warnings 0"), std::string::npos) << Report();
    const std::vector<valuetable::ValueTable> tables = valuetable::ParseTables(Text("ctrlz.DNO"));
    ASSERT_EQ(tables.size(), 1u) << Text("ctrlz.DNO");
    const int column = tables[0].Column("V(2)");
    ASSERT_GE(column, 0);
    ASSERT_FALSE(tables[0].rows.empty());
    EXPECT_NEAR(tables[0].rows[0][static_cast<size_t>(column)], 3.0, 1e-9);
}

} // namespace
