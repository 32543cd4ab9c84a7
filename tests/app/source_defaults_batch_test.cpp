// Time functions with their timing defaults, through the built program: PULSE(0 1) on a 1 us grid to
// 10 us rises over TR = TSTEP and holds V2 for PW = PER = TSTOP, to the end of the run: at TSTOP the
// first period has not passed (ngspice prints 1 V there too; it printed 0 V here before).
#include "program_batch.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

class SourceDefaultsBatch : public ProgramBatchTest {
protected:
    SourceDefaultsBatch() : ProgramBatchTest("sources") {}
};

TEST_F(SourceDefaultsBatch, APulseWithEveryDefaultHoldsItsSecondValueToTheEnd)
{
    ASSERT_EQ(RunText("pulse.cir", "Pulse defaults\nV1 1 0 PULSE(0 1)\nR1 1 0 1k\n.TRAN 1u 10u\n.PRINT TRAN V(1)\n.END\n"),
              0)
        << Everything();
    const std::vector<ValueTable> tables = ParseTables(Output());
    ASSERT_EQ(tables.size(), 1u) << Everything();
    ASSERT_EQ(tables[0].rows.size(), 11u) << Output();
    EXPECT_NEAR(tables[0].rows[0][1], 0.0, 1e-9);   // V1 at 0
    for (size_t i = 1; i < tables[0].rows.size(); ++i)
        EXPECT_NEAR(tables[0].rows[i][1], 1.0, 1e-6) << "t = " << tables[0].rows[i][0];
}

} // namespace
