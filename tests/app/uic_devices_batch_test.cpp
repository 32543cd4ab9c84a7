// Transients started from initial conditions (.IC with UIC), run by the built program: a device
// whose element line gives no IC= starts at the terminal voltages the .IC values give (before, it
// started at 0 V, its charges at t = 0 did not belong to the circuit's voltages and the first step
// threw the nodes that only device capacitances hold far from their initial values). Each fixture
// of data/uic holds nodes away from (or at) their operating point only through device charges, and
// its waveform follows ngspice-39's UIC run (make_refs.sh) within 0.5 % of the circuit's swing.
#include "ac_run_fixture.h"
#include "reference_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

class UicDevicesBatch : public testdoubles::AcRunFixture {
protected:
    // Runs a fixture of data/uic in transient; its one table.
    ValueTable Transient(const std::string& name)
    {
        circuit = name;
        WriteBytes(dir / (name + ".cir"), referencedata::DataText("uic", name + ".cir"));
        WriteBytes(dir / "runs.bat", name + ".cir /T\n");
        EXPECT_EQ(testdoubles::RunBatchFile(dir, "runs.bat"), 0) << Report();
        const std::vector<ValueTable> tables = ParseTables(Text(name + ".TNO"));
        EXPECT_EQ(tables.size(), 1u) << Report();
        return tables.empty() ? ValueTable{} : tables[0];
    }
};

// The largest difference from the reference at its printed times, over the largest swing of the
// printed values (each reference row: time, then the values in the order of the .PRINT line).
double WorstShareOfSwing(const ValueTable& ours, const std::vector<std::string>& columns,
                         const std::vector<std::vector<double>>& reference)
{
    double swing = 0;
    for (size_t k = 1; k <= columns.size(); ++k) {
        double low = reference.front()[k], high = low;
        for (const std::vector<double>& row : reference) {
            low = std::min(low, row[k]);
            high = std::max(high, row[k]);
        }
        swing = std::max(swing, high - low);
    }
    const std::vector<double> t = ours.Values("T");
    double worst = 0;
    size_t compared = 0;
    for (const std::vector<double>& row : reference) {
        const auto at = std::lower_bound(t.begin(), t.end(), row[0] * (1 - 1e-9));
        if (at == t.end() || std::fabs(*at - row[0]) > 1e-6 * row[0])
            continue;
        const size_t i = static_cast<size_t>(at - t.begin());
        for (size_t k = 0; k < columns.size(); ++k)
            worst = std::max(worst, std::fabs(ours.Values(columns[k])[i] - row[k + 1]));
        ++compared;
    }
    EXPECT_GT(compared, reference.size() / 2) << "too few printed times in common";
    return worst / swing;
}

struct UicCase {
    const char* name;
    std::vector<std::string> columns;
};

TEST_F(UicDevicesBatch, DevicesStartAtTheVoltagesOfTheInitialConditions)
{
    const UicCase cases[] = {
        {"mos1_chain", {"V(N1)", "V(N2)"}},         // MOSFET level 1: overlap, Meyer and junction charges
        {"pnp_stage", {"V(C)", "V(B)", "V(E)"}},   // bipolar in PNP polarity
        {"njf_stage", {"V(D)", "V(S)"}},           // JFET
        {"diode_rc", {"V(A)"}},                     // diode junction and transit charge
    };
    for (const UicCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ValueTable ours = Transient(c.name);
        ASSERT_FALSE(ours.rows.empty());
        const std::vector<std::vector<double>> reference = referencedata::Reference("uic", std::string(c.name) + ".ref");
        ASSERT_FALSE(reference.empty());
        EXPECT_LT(WorstShareOfSwing(ours, c.columns, reference), 5e-3);
    }
}

// The chain's first stage output is held high only by the capacitances of the devices at N1 until
// the input pulse arrives at 300 ps: it stays at its initial 1.2 V (hand value) within 1 mV.
TEST_F(UicDevicesBatch, ANodeHeldByDeviceChargesKeepsItsInitialValue)
{
    const ValueTable ours = Transient("mos1_chain");
    const std::vector<double> t = ours.Values("T");
    const std::vector<double> n1 = ours.Values("V(N1)");
    ASSERT_EQ(t.size(), n1.size());
    size_t checked = 0;
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] > 0 && t[i] < 250e-12) {
            EXPECT_NEAR(n1[i], 1.2, 1e-3) << "at " << t[i];
            ++checked;
        }
    EXPECT_GT(checked, 100u);
}

}  // namespace
