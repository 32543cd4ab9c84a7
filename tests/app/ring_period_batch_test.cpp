// The periods of two 17-stage ring oscillators, run by the built program and measured by .MEASURE
// (the mean of several periods, from rising crossings of the middle of the swing at one node):
//  - a ring of switch inverters (a 1k pull-up and a 1 pF load at every stage, a voltage-controlled
//    switch to ground driven by the stage before) with backward-differentiation integration and a
//    50 ps maximum step, against the period the step limit converges to;
//  - a CMOS ring of level-1 MOSFETs whose bottom junctions grade with MJ = 1.067 (and the sidewalls
//    with MJSW = 0.3), with their drain areas and perimeters given, at a fine step, against the
//    reference simulator's period to five digits; and at a 50 ps step, where the truncation estimate
//    chooses the steps, against the reference simulator's period at that step with trapezoidal and
//    with backward-differentiation integration.
// The reference numbers were made by ngspice-39 (Debian package ngspice), `ngspice -b ring.cir`,
// on the same texts (the text each test writes is the deck) with the step named at each number.
#include "program_batch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

class RingPeriodBatch : public ProgramBatchTest {
protected:
    RingPeriodBatch() : ProgramBatchTest("ring") {}

    // The value of a measure in the transient output's "Measurement Values" section (0 when the
    // measure is not listed).
    double Measure(const std::string& name) const
    {
        std::istringstream lines(Output());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(name + " ", 0) == 0)
                return std::atof(line.c_str() + name.size() + 1);
        return 0.0;
    }
};

constexpr int kStages = 17;

// The node of stage k (1..17); stage k is driven by stage k − 1, stage 1 by stage 17.
std::string Node(int k)
{
    return "N" + std::to_string(k);
}
std::string Driver(int k)
{
    return Node(k == 1 ? kStages : k - 1);
}

// The mean period from the first to the last of the named rising crossings of 2.5 V at N1.
std::string PeriodMeasures(int firstRise, int lastRise)
{
    std::ostringstream text;
    text << ".MEASURE TRAN T1 WHEN V(N1)=2.5 RISE=" << firstRise << "\n"
         << ".MEASURE TRAN T2 WHEN V(N1)=2.5 RISE=" << lastRise << "\n"
         << ".MEASURE TRAN PER PARAM='(T2-T1)/" << lastRise - firstRise << "'\n";
    return text.str();
}

// Every stage: a 1k pull-up from 5 V, a switch to ground that closes when the stage before rises
// above 2.6 V (and opens below 2.4 V), 1 pF to ground. A stage falls in a few RON·C and rises with
// RC = 1 ns, so that the period is some 17·(ln 2 · 1 ns + the fall).
std::string SwitchRing(const std::string& method, const std::string& maximumStep)
{
    std::ostringstream text;
    text << "17-switch ring\nVDD VDD 0 5\n";
    for (int k = 1; k <= kStages; ++k)
        text << "RU" << k << " VDD " << Node(k) << " 1K\nS" << k << " " << Node(k) << " 0 " << Driver(k)
             << " 0 SMOD\nC" << k << " " << Node(k) << " 0 1P\n";
    text << ".MODEL SMOD SW(VT=2.5 VH=0.1 RON=100 ROFF=1G)\n.IC V(N1)=0\n.OPTIONS METHOD=" << method
         << "\n.TRAN 0.1N 200N 0 " << maximumStep << "\n"
         << PeriodMeasures(5, 10) << ".END\n";
    return text.str();
}

// The switch ring's period as the maximum step goes to zero: 12.1669 ns (ngspice-39 with a 0.1 ps
// maximum step; 1 ps gives 12.1720 ns, 0.5 ps 12.1635 ns: a switch changes state at a time point,
// so that the limit holds to a few parts in 10^4 only, far inside the tolerance here).
constexpr double kSwitchRingPeriod = 12.1669e-9;

TEST_F(RingPeriodBatch, BackwardDifferentiationKeepsTheSwitchRingPeriodAtTheDecksStep)
{
    ASSERT_EQ(RunText("ring.cir", SwitchRing("GEAR", "50P")), 0) << Everything();
    // ngspice-39 at this step: 11.9786 ns, 1.5 % short.
    EXPECT_NEAR(Measure("PER"), kSwitchRingPeriod, 0.03 * kSwitchRingPeriod) << Output();
}

// A CMOS stage of level-1 devices with drain and source areas and perimeters; the gate charge is
// that of the overlaps (no TOX: no channel charge), the rest that of the junctions. The integration
// method is the default unless one is named.
std::string CmosRing(const std::string& bottomGrading, const std::string& maximumStep, const std::string& method = "")
{
    std::ostringstream text;
    text << "17-stage CMOS ring\nVDD VDD 0 5\n";
    for (int k = 1; k <= kStages; ++k)
        text << "MP" << k << " " << Node(k) << " " << Driver(k)
             << " VDD VDD PM W=20U L=1U AD=40P AS=40P PD=24U PS=24U\n"
             << "MN" << k << " " << Node(k) << " " << Driver(k) << " 0 0 NM W=10U L=1U AD=20P AS=20P PD=14U PS=14U\n";
    const std::string junctions = " CJ=0.4M MJ=" + bottomGrading + " CJSW=0.5N MJSW=0.3 PB=0.8 CGSO=0.3N CGDO=0.3N CGBO=0.2N)\n";
    text << ".MODEL NM NMOS(LEVEL=1 VTO=0.8 KP=50U GAMMA=0.5 PHI=0.7 LAMBDA=0.02" << junctions
         << ".MODEL PM PMOS(LEVEL=1 VTO=-0.9 KP=20U GAMMA=0.6 PHI=0.7 LAMBDA=0.03" << junctions
         << (method.empty() ? "" : ".OPTIONS METHOD=" + method + "\n") << ".IC V(N1)=0\n.TRAN 0.1N 10N 0 " << maximumStep << "\n"
         << PeriodMeasures(3, 5) << ".END\n";
    return text.str();
}

// The period over the third to fifth rising crossings, the ring settled, at a 1 ps maximum step,
// to five digits of ngspice-39's (0.1 ps maximum step; 0.2 and 0.5 ps give the same digits). The
// grading of 0.9, where it was held before, gives a period 2.2 % longer: both are in the table, so
// that the agreement belongs to the grading given.
TEST_F(RingPeriodBatch, CmosRingWithSteepBottomJunctionsKeepsTheReferencePeriod)
{
    struct Case {
        const char* grading;
        double reference;
    };
    for (const Case& c : {Case{"1.067", 2.29176e-9}, Case{"0.9", 2.34324e-9}}) {
        SCOPED_TRACE(c.grading);
        ASSERT_EQ(RunText("cmos.cir", CmosRing(c.grading, "1P")), 0) << Everything();
        EXPECT_NEAR(Measure("PER"), c.reference, 5e-5 * c.reference) << Output();
    }
}

// At a 50 ps maximum step the truncation estimate sets the steps (over a third of the attempts are
// rejected) and the period is 1.3 % (trapezoidal) and 2.3 % (backward differentiation) longer than the
// converged one; the reference simulator's step control, run on the same text, lands within 2e-4 of
// ours with either method (ngspice-39: 2.32228 ns and 2.34383 ns), which a different error constant,
// coefficient or order rule would not (a 20 ps step, which the step limit sets, agrees as closely).
TEST_F(RingPeriodBatch, CmosRingFollowsTheReferenceStepControlWithEitherMethod)
{
    struct Case {
        const char* method;
        double reference;
    };
    for (const Case& c : {Case{"TRAP", 2.32228e-9}, Case{"GEAR", 2.34383e-9}}) {
        SCOPED_TRACE(c.method);
        ASSERT_EQ(RunText("cmos.cir", CmosRing("1.067", "50P", c.method)), 0) << Everything();
        EXPECT_NEAR(Measure("PER"), c.reference, 2e-4 * c.reference) << Output();
    }
}

} // namespace
