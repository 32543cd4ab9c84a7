// The AC analysis of a document run twice and more: the operating point its small-signal values are
// captured at is computed once and kept while nothing it depends on changes; a new temperature,
// edited limits or a forgotten memo make the next run compute it again, and every run's answer is
// that of its own operating point.
#include "../common/spice_run.h"

#include "plots/g2d_doc.h"
#include "solver/ac_stamping.h"
#include "solver/sparse_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class AcAnalysis : public spicerun::SpiceTransientRun<CG2DDoc> {
protected:
    void SetUp() override
    {
        SpiceTransientRun::SetUp();
        analysis.analysisKind = kAnalysisAc;
        analysis.runContext.SetAnalysisKind(kAnalysisAc);
    }
    // |V(name)| at the run's last frequency point.
    double Magnitude(const std::string& name) const
    {
        const int entry = run->nodes.FindName(name.c_str());
        EXPECT_GE(entry, 0) << name;
        if (entry < 0)
            return NAN;
        const CComplex v = run->engine.ac.Value(run->nodes.entries[static_cast<size_t>(entry)].number);
        return std::hypot(v.re, v.im);
    }
    // |V(A)| of the diode circuit at the operating point the run holds: the diode's conductance
    // (Id + IS)/Vt divides the AC source with R1 (no capacitance: every frequency alike).
    double ExpectedMagnitude(double celsius) const
    {
        const double vt = 1.38064852e-23 * (celsius + 273.15) / 1.6021766208e-19;
        const int entry = run->nodes.FindName("A");
        const double va = run->realSolution[run->nodes.entries[static_cast<size_t>(entry)].number];
        const double id = (1.0 - va) / 1e3;
        const double rd = 1.0 / ((id + 1e-14) / vt + 1e-12);
        return rd / (1e3 + rd);
    }
    // Runs the analysis; the number of operating points it computed.
    int Run()
    {
        EXPECT_EQ(analysis.AC(), kStatusOk) << Messages();
        return run->engine.acRun.operatingPointsComputed;
    }
};

// A diode biased from a source through a resistor: its small-signal resistance n·Vt/Id divides the
// AC source with the resistor, so the answer shows which operating point the run linearised at.
constexpr const char* kDiode = "diode\nV1 IN 0 DC 1 AC 1\nR1 IN A 1K\nD1 A 0 DM\n.MODEL DM D(IS=1E-14)\n"
                               ".AC DEC 1 10 1K\n.PRINT AC VM(A)\n.END\n";

TEST_F(AcAnalysis, TheOperatingPointIsKeptWhileNothingItDependsOnChanges)
{
    Load(kDiode);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(run->engine.acRun.analysisPoints, 3);
    const double first = Magnitude("A");
    EXPECT_NEAR(first, ExpectedMagnitude(27.0), 1e-3 * first);

    EXPECT_EQ(Run(), 0);
    EXPECT_DOUBLE_EQ(Magnitude("A"), first);
    EXPECT_EQ(run->engine.acRun.analysisPoints, 3);

    // A temperature 50 degrees higher: a new operating point (a lower diode voltage, more current).
    analysis.analysisTemperature = 77.0;
    EXPECT_EQ(Run(), 1);
    const double hot = Magnitude("A");
    EXPECT_NEAR(hot, ExpectedMagnitude(77.0), 1e-3 * hot);
    EXPECT_LT(hot, 0.95 * first);
    EXPECT_EQ(Run(), 0);
    EXPECT_DOUBLE_EQ(Magnitude("A"), hot);

    // Edited limits and a forgotten memo (the circuit changed) each compute it again.
    analysis.acSettings.limitsChanged = 1;
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(analysis.acSettings.limitsChanged, 0);
    analysis.ForgetACOperatingPoint();
    EXPECT_EQ(Run(), 1);
    EXPECT_DOUBLE_EQ(Magnitude("A"), hot);
}

// A generation makes new devices: the matrix reserved for the old ones and their operating point are
// gone.
TEST_F(AcAnalysis, AGenerationForgetsTheOperatingPointAndTheMatrix)
{
    Load(kDiode);
    EXPECT_EQ(Run(), 1);
    ASSERT_TRUE(run->engine.ac.matrix);
    ASSERT_EQ(run->generate(0, kGenerateForAnalysis), kStatusOk) << Messages();
    EXPECT_FALSE(run->engine.ac.matrix);
    EXPECT_EQ(run->engine.acRun.operatingPointValid, 0);
    EXPECT_EQ(Run(), 1);
}

} // namespace
