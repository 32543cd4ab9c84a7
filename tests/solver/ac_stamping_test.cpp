// The small-signal adds, the element list they build and walk, the transposed system and the power
// operations, on a real complex matrix; the circuits are solved and compared with their closed
// forms.
#include "solver/ac_stamping.h"

#include "support/status_codes.h"
#include "../common/circle_constants.h"
#include "solver/sparse_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>

namespace {

using Complex = std::complex<double>;

// An AC state over a fresh complex matrix of `unknowns` unknowns; Solve runs the reserve pass once,
// then the given pass, factors and solves.
class AcStamping : public ::testing::Test {
protected:
    void Make(int unknowns)
    {
        ac.elements.RemoveAll();
        ac.cursorIndex = 0;
        int status = 0;
        ac.matrix = CSparseMatrix::Create(unknowns, true, &status);
        ASSERT_NE(ac.matrix, nullptr);
        ASSERT_TRUE(ac.SizeVectors(unknowns));
    }
    // Runs stamp as the reserve pass (omega 1000), then as a pass at omega; returns the solve's status.
    int Solve(const std::function<void(CAcLoadState&)>& stamp, double omega)
    {
        ac.reserve = 1;
        ac.omega = 1000.0;
        BeginACPass(ac);
        stamp(ac);
        ac.reserve = 0;
        if (const int status = ac.matrix->PreorderMNA())
            return status;
        return SolveAgain(stamp, omega);
    }
    int SolveAgain(const std::function<void(CAcLoadState&)>& stamp, double omega)
    {
        ac.omega = omega;
        BeginACPass(ac);
        stamp(ac);
        EXPECT_EQ(ac.cursorIndex, ac.elements.count);
        EXPECT_EQ(ac.overrun, 0);
        FinishACPass(ac);
        if (const int status = ac.matrix->Factor())
            return status;
        return ac.matrix->Solve(ac.rhs.data(), ac.solution.data());
    }
    Complex V(int node) const
    {
        const CComplex v = ac.Value(node);
        return {v.re, v.im};
    }
    static void Excite(CAcLoadState& ac, int unknown, Complex value)
    {
        ac.rhs[2 * static_cast<size_t>(unknown)] += value.real();
        ac.rhs[2 * static_cast<size_t>(unknown) + 1] += value.imag();
    }
    // A voltage source of value between plus and 0 on branch k.
    static void Source(CAcLoadState& ac, int k, int plus, Complex value)
    {
        Excite(ac, k, value);
        ACAddIncidence(ac, k, plus, 0);
    }
    CAcLoadState ac;
};

// Node 1 driven with 1 V (branch 3), R from 1 to 2, C from 2 to ground: V(2) = 1 / (1 + jωRC).
TEST_F(AcStamping, RcLowPassMatchesItsClosedForm)
{
    const double r = 1e3, c = 1e-6;
    Make(3);
    auto stamp = [&](CAcLoadState& s) {
        ACAddAdmittance(s, 1, 2, 1.0 / r, false);
        ACAddAdmittance(s, 2, 0, s.omega * c, true);
        Source(s, 3, 1, 1.0);
    };
    for (const double f : {1.0, 159.15494309189535, 1e4, 1e7}) {
        SCOPED_TRACE(f);
        const double omega = kTwoPi * f;
        ASSERT_EQ(ac.elements.count == 0 ? Solve(stamp, omega) : SolveAgain(stamp, omega), kStatusOk);
        const Complex expected = 1.0 / Complex(1.0, omega * r * c);
        EXPECT_NEAR(std::abs(V(2) - expected), 0.0, 1e-12 * std::abs(expected));
        // The source's branch current is the current into its plus pin: minus what it delivers.
        const Complex delivered = (V(1) - V(2)) / r;
        EXPECT_NEAR(std::abs(V(3) + delivered), 0.0, 1e-12 * std::abs(delivered));
    }
}

// The list holds one entry per add, also for two adds to one element, and later passes walk it
// without looking at rows and columns.
TEST_F(AcStamping, EveryAddOfTheReservePassIsOneListEntry)
{
    Make(2);
    ac.reserve = 1;
    BeginACPass(ac);
    ASSERT_EQ(ACAddReal(ac, 1, 1, 2.0), kStatusOk);
    ASSERT_EQ(ACAddImag(ac, 1, 1, 3.0), kStatusOk);
    ASSERT_EQ(ACAddReal(ac, 1, 2, -1.0), kStatusOk);
    ASSERT_EQ(ac.elements.count, 3);
    CSparseElement* diagonal = ac.matrix->GetElement(1, 1);
    EXPECT_EQ(diagonal->real, 2.0);
    EXPECT_EQ(ImagPart(diagonal), 3.0);
    ac.reserve = 0;
    BeginACPass(ac);   // clears the matrix
    EXPECT_EQ(diagonal->real, 0.0);
    // The walk follows the list: the rows and columns given now are not read.
    ACAddReal(ac, 2, 2, 5.0);
    ACAddImag(ac, 2, 2, 7.0);
    ACAddReal(ac, 2, 2, 11.0);
    EXPECT_EQ(diagonal->real, 5.0);
    EXPECT_EQ(ImagPart(diagonal), 7.0);
    EXPECT_EQ(ac.matrix->GetElement(1, 2)->real, 11.0);
    EXPECT_EQ(ac.overrun, 0);
    // One add more than the reserve pass made goes to the sink and marks the pass.
    ACAddReal(ac, 1, 1, 1.0);
    EXPECT_EQ(ac.overrun, 1);
    EXPECT_EQ(diagonal->real, 5.0);
}

// The transposed system: adds land at (column, row); the excitations are kept aside and the
// right-hand side is the unit excitation of the output pair.
TEST_F(AcStamping, TransposedSystemSwapsAddsAndExcitesTheOutput)
{
    Make(3);
    ac.transposed = 1;
    ac.outputNodes[0] = 2;
    ac.outputNodes[1] = 1;
    ac.reserve = 1;
    BeginACPass(ac);
    ASSERT_EQ(ACAddReal(ac, 1, 2, 4.0), kStatusOk);
    Excite(ac, 3, {0.5, 0.25});
    FinishACPass(ac);
    EXPECT_EQ(ac.matrix->GetElement(2, 1)->real, 4.0);
    EXPECT_EQ(ac.savedExcitation[6], 0.5);
    EXPECT_EQ(ac.savedExcitation[7], 0.25);
    EXPECT_EQ(ac.rhs[6], 0.0);
    EXPECT_EQ(ac.rhs[4], -1.0);   // the first output node
    EXPECT_EQ(ac.rhs[2], 1.0);    // the second
}

// Each kind of controlled source, driven by a 1 V source at node 1 with 2 kΩ to ground at the
// output node 2, gives its gain. The current-controlled kinds sense the current of a 0 V branch
// from node 1 to node 3, which has 1 kΩ to ground (1 mA); the others have 1 kΩ at node 1.
TEST_F(AcStamping, ControlledSourcesGiveTheirGains)
{
    const Complex gain(2.0, 0.5);
    struct Case {
        int kind;
        int unknowns;      // nodes, then the source's branch, then the controlled source's
        int source;        // the driving source's branch
        int branch1;
        int branch2;
        Complex expected;  // V(2)
    } cases[] = {
        {0, 3, 3, 0, 0, -gain * 2e3},           // VCCS: gain·V(1) leaves node 2 through the source
        {1, 5, 4, 5, 0, -gain * 1e-3 * 2e3},    // CCCS
        {2, 4, 3, 4, 0, gain},                  // VCVS on branch 4
        {3, 6, 4, 5, 6, gain * 1e-3},           // CCVS: sense 5, output 6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Make(c.unknowns);
        const bool sensed = c.kind == 1 || c.kind == 3;
        auto stamp = [&](CAcLoadState& s) {
            Source(s, c.source, 1, 1.0);
            ACAddAdmittance(s, sensed ? 3 : 1, 0, 1e-3, false);
            ACAddAdmittance(s, 2, 0, 0.5e-3, false);
            ACStampControlledSource(s, 1, 1, c.kind, c.branch1, c.branch2, 1, sensed ? 3 : 0, 2, 0, gain.real(),
                                    gain.imag());
        };
        ASSERT_EQ(Solve(stamp, 1.0), kStatusOk);
        EXPECT_NEAR(std::abs(V(2) - c.expected), 0.0, 1e-12 * std::abs(c.expected));
    }
}

// A resistor's power is 0.5·|V|²/R, a capacitor's −j·0.5·ωC·|V|², and what the source generates
// is what the two take.
TEST_F(AcStamping, PowersFollowTheHalfVConjIRule)
{
    const double r = 50.0, c = 1e-9, omega = kTwoPi * 1e6;
    Make(3);
    auto stamp = [&](CAcLoadState& s) {
        ACAddAdmittance(s, 1, 2, 1.0 / r, false);
        ACAddAdmittance(s, 2, 0, s.omega * c, true);
        Source(s, 3, 1, {0.0, 2.0});
    };
    ASSERT_EQ(Solve(stamp, omega), kStatusOk);
    CComplex pd, ps, pg, current;
    ACResistivePower(ac, pd, current, 1.0 / r, 1, 2);
    EXPECT_NEAR(pd.re, 0.5 * std::norm(V(1) - V(2)) / r, 1e-15);
    EXPECT_EQ(pd.im, 0.0);
    ACCapacitivePower(ac, ps, current, omega * c, 2, 0);
    EXPECT_NEAR(ps.re, 0.0, 1e-18);
    EXPECT_NEAR(ps.im, -0.5 * omega * c * std::norm(V(2)), 1e-15);
    ACBranchSourcePower(ac, pg, current, 3, 1, 0);
    EXPECT_GT(pg.re, 0.0);
    EXPECT_NEAR(pg.re, pd.re + ps.re, 1e-12 * pg.re);
    EXPECT_NEAR(pg.im, pd.im + ps.im, 1e-12 * std::fabs(pg.im));
    EXPECT_NEAR(ac.generated.re, ac.dissipated.re + ac.stored.re, 1e-12 * pg.re);
}

// The fixed part: node 1 driven with 1 V (branch 3), R1 from 1 to 2 and, from 2 to ground, R2 and
// C (stamped as its susceptance at omega 1). Its adds reach each element once however often they
// add to it; the list of adds goes, and every later pass puts G + jω·C back, so that
// V(2) = G1 / (G1 + G2 + jωC). A new operating point's fixed pass finds each add's element again by
// its row and column; an add at an element the fixed part does not hold goes to the sink and marks
// the pass, and so does an add too many.
TEST_F(AcStamping, FixedPartIsKeptPerElementAndPutBackAtEveryOmega)
{
    const double g1 = 1e-3, c = 1e-6;
    double g2 = 5e-4;
    Make(3);
    auto fixed = [&](CAcLoadState& s) {
        ACAddIncidence(s, 3, 1, 0);
        ACAddAdmittance(s, 1, 2, g1, false);
        ACAddAdmittance(s, 2, 0, g2, false);
        ACAddAdmittance(s, 2, 0, c * s.omega, true);
    };
    auto frequency = [&](CAcLoadState& s) { Excite(s, 3, 1.0); };
    ac.reserve = 1;
    ac.omega = 1.0;
    BeginACPass(ac);
    BeginACTerms(ac, kAcFixedTerms);
    fixed(ac);
    ASSERT_TRUE(ACTermsComplete(ac));
    ASSERT_TRUE(KeepACFixedPart(ac));
    EXPECT_EQ(ac.fixedAdds, 16);
    EXPECT_EQ(ac.fixedElements.count, 0);
    ac.omega = 1000.0;
    RestoreACFixedPart(ac);
    BeginACTerms(ac, kAcFrequencyTerms);
    frequency(ac);
    ac.reserve = 0;
    ASSERT_EQ(ac.matrix->PreorderMNA(), kStatusOk);
    auto solve = [&](double omega) {
        ac.omega = omega;
        BeginACPass(ac);
        RestoreACFixedPart(ac);
        frequency(ac);
        EXPECT_TRUE(ACTermsComplete(ac));
        FinishACPass(ac);
        EXPECT_EQ(ac.matrix->Factor(), kStatusOk);
        EXPECT_EQ(ac.matrix->Solve(ac.rhs.data(), ac.solution.data()), kStatusOk);
        return V(2);
    };
    for (const double omega : {1.0, 1e3, 1e6}) {
        SCOPED_TRACE(omega);
        const Complex expected = g1 / Complex(g1 + g2, omega * c);
        EXPECT_NEAR(std::abs(solve(omega) - expected), 0.0, 1e-12 * std::abs(expected));
    }
    // (2, 2) is added to three times, (1, 1), (1, 2) and (2, 1) once: fewer elements than adds.
    EXPECT_LT(ac.fixedParts.size(), 16u);

    // Another operating point: R2 from 2 kΩ to 4 kΩ.
    g2 = 2.5e-4;
    ac.omega = 1.0;
    BeginACPass(ac);
    BeginACTerms(ac, kAcFixedTerms);
    fixed(ac);
    EXPECT_TRUE(ACTermsComplete(ac));
    ASSERT_TRUE(KeepACFixedPart(ac));
    const Complex expected = g1 / Complex(g1 + g2, 1e4 * c);
    EXPECT_NEAR(std::abs(solve(1e4) - expected), 0.0, 1e-12 * std::abs(expected));

    // An add at (3, 3), which no fixed add reserved; then one add too many.
    ac.omega = 1.0;
    BeginACPass(ac);
    BeginACTerms(ac, kAcFixedTerms);
    ACAddReal(ac, 3, 3, 1.0);
    EXPECT_EQ(ac.overrun, 1);
    BeginACPass(ac);
    BeginACTerms(ac, kAcFixedTerms);
    fixed(ac);
    EXPECT_TRUE(ACTermsComplete(ac));
    ACAddReal(ac, 1, 1, 1.0);
    EXPECT_FALSE(ACTermsComplete(ac));
}

} // namespace
