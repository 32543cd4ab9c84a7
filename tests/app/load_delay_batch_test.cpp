// Load delays of digital outputs run by the built program: each change of an output is slowed by
// ln 2 · R · C, R the I/O model's DRVH (towards 1) or DRVL (towards 0) and C the output's own OUTLD
// plus the INLD of every device that reads its node. A buffer (1 ns) driving two buffers with
// INLD 1p, OUTLD 2p, DRVH 100, DRVL 50: its node Y sees 4p, so Y rises 1 ns + 277.3 ps and falls
// 1 ns + 138.6 ps after its input; the second stage's unread output Z1 sees its own 2p only
// (138.6 ps, 69.3 ps). The stimulus's own changes at 5 and 10 ns are slowed the same way: its node IN
// sees its OUTLD 2p and U1's INLD 1p (207.9 ps rising, 104.0 ps falling). Without loads (INLD and
// OUTLD 0) the changes come after the gate delays alone.
#include "ac_run_fixture.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class LoadDelayBatch : public testdoubles::AcRunFixture {};

std::string LoadDelayCircuit(const char* io)
{
    return std::string("load delays\n") + "U0 STIM(1,1) $G_DPWR $G_DGND IN IO_LD 0NS 0 5NS 1 10NS 0\n" +
           "U1 BUF $G_DPWR $G_DGND IN Y D1N IO_LD\nU2 BUF $G_DPWR $G_DGND Y Z1 D1N IO_LD\n" +
           "U3 BUF $G_DPWR $G_DGND Y Z2 D1N IO_LD\n.MODEL D1N UGATE(TPLHTY=1N TPHLTY=1N)\n" + io +
           ".TRAN 10PS 20NS 0 10PS\n.PRINT TRAN D(Y) D(Z1)\n.END\n";
}

// The times at which the column's letter changes (the first row's letter excluded).
std::vector<double> ChangeTimes(const valuetable::ValueTable& table, const std::string& column)
{
    const std::vector<double> times = table.Values("T");
    const std::vector<std::string> cells = table.Texts(column);
    std::vector<double> changes;
    for (size_t i = 1; i < cells.size() && i < times.size(); ++i)
        if (cells[i] != cells[i - 1])
            changes.push_back(times[i]);
    return changes;
}

TEST_F(LoadDelayBatch, LoadsSlowEachChangeByTheirRcTime)
{
    constexpr double kLn2 = 0.6931471805599453;
    const struct {
        const char* io;
        double inRise, inFall, yRise, yFall, zRise, zFall;   // the added delays
    } cases[] = {
        {".MODEL IO_LD UIO(INLD=1P OUTLD=2P DRVH=100 DRVL=50)\n", kLn2 * 100 * 3e-12, kLn2 * 50 * 3e-12,
         kLn2 * 100 * 4e-12, kLn2 * 50 * 4e-12, kLn2 * 100 * 2e-12, kLn2 * 50 * 2e-12},
        {".MODEL IO_LD UIO(DRVH=100 DRVL=50)\n", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.io);
        ASSERT_EQ(RunWith(LoadDelayCircuit(c.io), "/T"), kExitOk) << Report();
        const valuetable::ValueTable table = TableOf("TNO");
        const std::vector<double> y = ChangeTimes(table, "D(Y)");
        const std::vector<double> z = ChangeTimes(table, "D(Z1)");
        ASSERT_EQ(y.size(), 2u) << Output();
        ASSERT_EQ(z.size(), 2u) << Output();
        // Each change shows at the first printed row (10 ps apart) at or after it.
        const double yRise = 5e-9 + c.inRise + 1e-9 + c.yRise, yFall = 10e-9 + c.inFall + 1e-9 + c.yFall;
        EXPECT_NEAR(y[0], yRise, 10e-12);
        EXPECT_GE(y[0], yRise - 1e-15);
        EXPECT_NEAR(y[1], yFall, 10e-12);
        EXPECT_NEAR(z[0], yRise + 1e-9 + c.zRise, 10e-12);
        EXPECT_NEAR(z[1], yFall + 1e-9 + c.zFall, 10e-12);
    }
}

} // namespace
