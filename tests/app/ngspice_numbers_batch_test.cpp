// Model numbers checked against ngspice through the built program (data/numbers; each .ref names the
// ngspice command that printed it):
//  - zener_breakdown.cir: LEVEL 1 diodes in reverse breakdown whose slope is NBV·Vt (NBV given, or
//    N when not), with IBV matched at BV, and one whose IBV is below IS·BV/Vt; every printed current
//    within 0.1 % (ngspice prints seven digits);
//  - mos2_vmax.cir: level 2 MOSFETs with VMAX swept through the threshold; with NFS every current
//    and without NFS every current above the threshold within 0.5 % (+ ABSTOL); without NFS below the
//    threshold only GMIN·VDS flows (the published model; ngspice departs there, see the .ref);
//  - mos3_no_nsub.cir: level 3 MOSFETs without NSUB, and one with KAPPA = 0, swept through the
//    threshold; every current within 0.1 %;
//  - meyer_gate.cir: a gate charged through a resistor, only Meyer's oxide capacitances loading it;
//  - inverter_chain_cbd.cir: a level 1 CMOS chain with TOX, CGSO/CGDO and CBD/CBS given;
//    both transients within 0.1 % of each node's swing at every printed time;
//  - mos2_vanishing_vds.cir: level 2 MOSFETs whose first load meets VDS = 1e-157 V, against the
//    closed form of their drains' RC charging and ngspice's operating points.
#include "reference_data.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

std::string NgspiceDataText(const std::string& name)
{
    return referencedata::DataText("numbers", name);
}

std::vector<std::vector<double>> NgspiceReference(const std::string& name)
{
    return referencedata::Reference("numbers", name);
}

class NgspiceNumbersBatch : public ::testing::Test {
protected:
    // Runs the fixture with the batch option (/D or /T); the one table of its numeric output.
    ValueTable Run(const std::string& name, const std::string& option, const std::string& output)
    {
        WriteBytes(dir / (name + ".cir"), NgspiceDataText(name + ".cir"));
        WriteBytes(dir / (name + ".bat"), name + ".cir " + option + "\n");
        EXPECT_EQ(testdoubles::RunBatchFile(dir, name + ".bat"), 0)
            << testdoubles::ReadText(dir, name + ".DOC") << testdoubles::ReadText(dir, "stderr.txt");
        const std::string text = testdoubles::ReadText(dir, name + "." + output);
        const std::vector<ValueTable> tables = ParseTables(text);
        EXPECT_EQ(tables.size(), 1u) << text;
        return tables.empty() ? ValueTable{} : tables[0];
    }

    // Every printed node of a transient within fraction·swing of the reference at every time.
    void ExpectTransientFollows(const std::string& name, const std::vector<std::string>& columns, double fraction)
    {
        const ValueTable ours = Run(name, "/T", "TNO");
        std::vector<std::string> headers{"T"};
        headers.insert(headers.end(), columns.begin(), columns.end());
        ASSERT_EQ(ours.headers, headers);
        const std::vector<std::vector<double>> reference = NgspiceReference(name + ".ref");
        ASSERT_FALSE(reference.empty());
        // The program also prints the end time a second time as its last row.
        ASSERT_GE(ours.rows.size(), reference.size());
        for (size_t c = 1; c <= columns.size(); ++c) {
            double low = reference[0][c], high = low;
            for (const std::vector<double>& row : reference) {
                low = std::min(low, row[c]);
                high = std::max(high, row[c]);
            }
            const double tolerance = fraction * (high - low);
            for (size_t i = 0; i < reference.size(); ++i) {
                ASSERT_NEAR(ours.rows[i][0], reference[i][0], 1e-15);
                EXPECT_NEAR(ours.rows[i][c], reference[i][c], tolerance)
                    << name << " " << columns[c - 1] << " at " << reference[i][0];
            }
        }
    }

    TempDir dir;
};

TEST_F(NgspiceNumbersBatch, DiodeBreakdownFollowsItsSlopeAndMatchesIbv)
{
    const ValueTable ours = Run("zener_breakdown", "/D", "DNO");
    ASSERT_EQ(ours.headers, (std::vector<std::string>{"V1", "I(VA)", "I(VB)", "I(VC)", "I(VD)"}));
    const std::vector<std::vector<double>> reference = NgspiceReference("zener_breakdown.ref");
    ASSERT_EQ(ours.rows.size(), reference.size());
    for (size_t i = 0; i < reference.size(); ++i) {
        ASSERT_NEAR(ours.rows[i][0], reference[i][0], 1e-9);
        for (size_t c = 1; c < 5; ++c)
            EXPECT_NEAR(ours.rows[i][c], reference[i][c], 1e-3 * std::fabs(reference[i][c]))
                << ours.headers[c] << " at V1 = " << reference[i][0];
    }
    // Beyond the knee each diode's current grows by exp(0.1 V/(NBV·Vt)) per 0.1 V step.
    const double vt = 1.38064852e-23 * 300.15 / 1.6021766208e-19;
    const struct {
        size_t column;
        double nbv;
    } slopes[] = {{1, 1.5}, {2, 2.0}, {3, 1.5}, {4, 1.8}};
    const size_t last = ours.rows.size() - 1;
    for (const auto& slope : slopes)
        EXPECT_NEAR(ours.rows[last][slope.column] / ours.rows[last - 1][slope.column], std::exp(0.1 / (slope.nbv * vt)),
                    1e-4 * std::exp(0.1 / (slope.nbv * vt)))
            << ours.headers[slope.column];
}

TEST_F(NgspiceNumbersBatch, Level2WithVmaxAgreesAboveThresholdAndIsCutOffBelowIt)
{
    const ValueTable ours = Run("mos2_vmax", "/D", "DNO");
    ASSERT_EQ(ours.headers, (std::vector<std::string>{"VG", "I(VD1)", "I(VD2)", "I(VD3)"}));
    const std::vector<std::vector<double>> reference = NgspiceReference("mos2_vmax.ref");
    ASSERT_EQ(ours.rows.size(), reference.size());
    constexpr double kGmin = 1e-12;
    constexpr double kJunctionSaturation = 1e-14;   // IS of the bulk junctions
    // The threshold von of each device without NFS: VTO, and with the bulk at −1 V
    // vbin + GAMMA·√(PHI + 1), vbin = VTO − GAMMA·√PHI.
    const double vbin = 0.8 - 0.5 * std::sqrt(0.6);
    const struct {
        size_t column;
        double von;   // 0: weak inversion joins, the whole sweep compares
        double vdb;   // reverse bias of the drain junction
    } devices[] = {{1, 0.8, 5.0}, {2, 0.0, 5.0}, {3, vbin + 0.5 * std::sqrt(1.6), 3.0}};
    int cutOff = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
        const double vg = reference[i][0];
        ASSERT_NEAR(ours.rows[i][0], vg, 1e-9);
        for (const auto& device : devices) {
            SCOPED_TRACE(testing::Message() << ours.headers[device.column] << " at VG = " << vg);
            const double current = ours.rows[i][device.column];
            if (device.von > 0 && vg <= device.von) {
                // Cut off: the reverse-biased drain junction alone (its GMIN and saturation current).
                EXPECT_NEAR(current, -(kGmin * device.vdb + kJunctionSaturation), 1e-16);
                ++cutOff;
            } else {
                // ABSTOL (1e-12 A) bounds the convergence test of the drain current, so weak-inversion
                // currents of that size are only as exact as it.
                EXPECT_NEAR(current, reference[i][device.column], 5e-3 * std::fabs(reference[i][device.column]) + 1e-12);
            }
        }
    }
    EXPECT_GT(cutOff, 30);
}

// Without NSUB a level 3 device has no depletion width, and with KAPPA 0 no shortening: its
// saturation current is then the plain one (the channel-shortening term used to give its
// derivatives 0·∞, and no operating point converged).
TEST_F(NgspiceNumbersBatch, Level3WithoutChannelShorteningAgrees)
{
    const ValueTable ours = Run("mos3_no_nsub", "/D", "DNO");
    ASSERT_EQ(ours.headers, (std::vector<std::string>{"VG", "I(VD1)", "I(VD2)", "I(VD3)"}));
    const std::vector<std::vector<double>> reference = NgspiceReference("mos3_no_nsub.ref");
    ASSERT_EQ(ours.rows.size(), reference.size());
    for (size_t i = 0; i < reference.size(); ++i)
        for (size_t column = 1; column <= 3; ++column) {
            SCOPED_TRACE(testing::Message() << ours.headers[column] << " at VG = " << reference[i][0]);
            EXPECT_NEAR(ours.rows[i][column], reference[i][column], 1e-3 * std::fabs(reference[i][column]) + 1e-15);
        }
}

// A level-2 channel whose length modulation comes from the depletion width divides by VDS. At a
// vanishing VDS (met here through IC= with UIC, in the field on floating nodes during Gmin stepping)
// its slopes overflowed: the transient stopped with "Floating point 'overflow'", and on CircuitSim90's
// pchip every Gmin ladder failed. Below 1e-10 V the channel takes its limit at VDS = 0.
TEST_F(NgspiceNumbersBatch, Level2AtAVanishingDrainVoltageRuns)
{
    const ValueTable ours = Run("mos2_vanishing_vds", "/T", "TNO");
    ASSERT_EQ(ours.headers, (std::vector<std::string>{"T", "V(DA)", "V(DB)"}));
    ASSERT_GT(ours.rows.size(), 600u);
    // Off until the gates rise at 5 ns: 5 V charging 1 pF through 10 kΩ.
    int charging = 0;
    for (const std::vector<double>& row : ours.rows) {
        const double t = row[0];
        if (t <= 0 || t > 5e-9)
            continue;
        const double rc = 5.0 * (1.0 - std::exp(-t / 10e-9));
        EXPECT_NEAR(row[1], rc, 1e-5) << "V(DA) at " << t;
        EXPECT_NEAR(row[2], rc, 1e-5) << "V(DB) at " << t;
        ++charging;
    }
    EXPECT_EQ(charging, 10);
    // Settled with the gates at 2 V: ngspice-39's operating point of the same devices and loads
    // (VG DC 2, no capacitors; "op" then "print V(DA) V(DB)").
    const std::vector<double>& last = ours.rows.back();
    EXPECT_NEAR(last[1], 1.518424, 2e-6);
    EXPECT_NEAR(last[2], 1.990567, 2e-6);
}

TEST_F(NgspiceNumbersBatch, MeyerGateChargeFollowsTheReferenceSimulator)
{
    ExpectTransientFollows("meyer_gate", {"V(G)"}, 1e-3);
}

TEST_F(NgspiceNumbersBatch, InverterChainWithGivenJunctionCapacitancesFollowsTheReferenceSimulator)
{
    ExpectTransientFollows("inverter_chain_cbd", {"V(N1)", "V(N2)", "V(OUT)"}, 1e-3);
}

} // namespace
