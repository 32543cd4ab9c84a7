// The output noise of correlated pairs of noise sources: beside each entry's own power |a|²·S the
// pair adds 2·Re(a·conj(b)·C)·√(S1·S2), a and b the two entries' transfers to the output and C the
// correlation coefficient. Transfers are set by hand in the adjoint solution, so every total is a
// hand value: S1 = 4e-18 A²/Hz and S2 = 9e-18 A²/Hz, a = 2 + j and b = −1 + 3j, so that |a|² = 5,
// |b|² = 10, a·conj(b) = 1 − 7j and √(S1·S2) = 6e-18.
#include "engine/noise_analysis.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class NoiseCorrelation : public ::testing::Test {
protected:
    void SetUp() override
    {
        CAcLoadState& ac = run.engine.ac;
        ASSERT_TRUE(ac.SizeVectors(3));
        SetTransfer(1, 2.0, 1.0);
        SetTransfer(2, -1.0, 3.0);
        ASSERT_TRUE(ac.noise.Reserve(4, 2));
    }
    void SetTransfer(int node, double re, double im)
    {
        run.engine.ac.solution[2 * static_cast<size_t>(node)] = re;
        run.engine.ac.solution[2 * static_cast<size_t>(node) + 1] = im;
    }
    // The output noise power of the table as it stands.
    double Power()
    {
        TotalNoise(run);
        return run.outputNoise * run.outputNoise;
    }

    CThread run;
};

// Correlations 0, 1, −1, j, −j and 0.5 − 0.5j of the two entries (node 1 and node 2 to ground).
TEST_F(NoiseCorrelation, PairPowerByHand)
{
    const struct Case {
        double re, im;
        double power;  // 5·4e-18 + 10·9e-18 + 2·Re((1 − 7j)·C)·6e-18; (1 − 7j)(0.5 − 0.5j) = −3 − 4j
    } cases[] = {
        {0.0, 0.0, 110e-18}, {1.0, 0.0, 122e-18}, {-1.0, 0.0, 98e-18},
        {0.0, 1.0, 194e-18}, {0.0, -1.0, 26e-18}, {0.5, -0.5, 74e-18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "C = " << c.re << " + " << c.im << "j");
        CNoiseSources& table = run.engine.ac.noise;
        table.Clear();
        int i = -2, j = -2;
        table.AddCorrelated(1, 0, 2e-9, 2, 0, 3e-9, CComplex{c.re, c.im}, &i, &j);
        EXPECT_EQ(i, 0);
        EXPECT_EQ(j, 1);
        EXPECT_EQ(table.correlations.size(), 1u);
        EXPECT_NEAR(Power(), c.power, 1e-12 * c.power);
    }
}

// The order of an entry's nodes is its current's direction: the pair (0, 2) is −b, which turns the
// cross term's sign (C = 1: 110e-18 − 12e-18), and the first entry's own power is unchanged.
TEST_F(NoiseCorrelation, ReversedNodesTurnTheCrossTerm)
{
    CNoiseSources& table = run.engine.ac.noise;
    table.AddCorrelated(1, 0, 2e-9, 0, 2, 3e-9, CComplex{1.0, 0.0});
    EXPECT_NEAR(Power(), 98e-18, 1e-12 * 98e-18);
}

// Two fully correlated sources on the same pair of nodes add their amplitudes (C = 1:
// 5·(2e-9 + 3e-9)² = 125e-18) or cancel them (C = −1, equal amplitudes: no noise left but the
// rounding of 20e-18 − 20e-18).
TEST_F(NoiseCorrelation, FullyCorrelatedSourcesOnOnePairAddOrCancelTheirAmplitudes)
{
    CNoiseSources& table = run.engine.ac.noise;
    table.AddCorrelated(1, 0, 2e-9, 1, 0, 3e-9, CComplex{1.0, 0.0});
    EXPECT_NEAR(Power(), 125e-18, 1e-12 * 125e-18);

    table.Clear();
    EXPECT_TRUE(table.correlations.empty());
    table.AddCorrelated(1, 0, 2e-9, 1, 0, 2e-9, CComplex{-1.0, 0.0});
    TotalNoise(run);
    EXPECT_LT(run.outputNoise, 1e-6 * std::sqrt(20e-18)) << run.outputNoise;
}

// A source whose two nodes are equal is not stored (index −1) and has nothing to correlate: the
// other keeps its own power only; Correlate ignores such indices and an entry paired with itself.
TEST_F(NoiseCorrelation, ASourceWithoutEntryHasNoCrossTerm)
{
    CNoiseSources& table = run.engine.ac.noise;
    int i = -2, j = -2;
    table.AddCorrelated(1, 0, 2e-9, 2, 2, 3e-9, CComplex{1.0, 0.0}, &i, &j);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(j, -1);
    EXPECT_TRUE(table.correlations.empty());
    table.Correlate(0, 0, CComplex{1.0, 0.0});
    table.Correlate(-1, 0, CComplex{1.0, 0.0});
    EXPECT_TRUE(table.correlations.empty());
    EXPECT_NEAR(Power(), 20e-18, 1e-12 * 20e-18);
}

// An independent entry beside a pair keeps its own power: the pair with C = −j (26e-18) and a third
// source of 1e-18 A²/Hz at node 2 (10·1e-18).
TEST_F(NoiseCorrelation, IndependentEntriesBesideAPairAddTheirPower)
{
    CNoiseSources& table = run.engine.ac.noise;
    table.Add(2, 0, 1e-9);
    table.AddCorrelated(1, 0, 2e-9, 2, 0, 3e-9, CComplex{0.0, -1.0});
    EXPECT_NEAR(Power(), 36e-18, 1e-12 * 36e-18);
}

} // namespace
