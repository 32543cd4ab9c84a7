// Printed rows of a stepped transient run that read other cases with the branch operator:
// V(OUT)@2 is case 2's V(OUT) in every case, at the time of the point being computed. The RC
// step response with the stepped resistor is the reference. The text's .STEP steps the resistor; the
// document adds only the fault of one case.
#include "../common/spice_run.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "engine/gmin_stepping.h"
#include "engine/matrix_setup.h"
#include "engine/newton.h"
#include "engine/transient_loop.h"
#include "engine/transient_run.h"
#include "models/model_params.h"
#include "models/passive_devices.h"
#include "models/spice_sources.h"
#include "run/component_expand.h"
#include "netlist/generation_steps.h"
#include "netlist/initial_conditions.h"
#include "netlist/line_dispatch.h"
#include "engine/run_driver.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"
#include "support/status_codes.h"
#include "test_families.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kCapacitance = 1e-6;

// A floating-point fault once past 1 ms while armed: the case restarts at T=0.
int g_faultsLeft = 0;
int FaultAfterOneMillisecond(CThread* run)
{
    if (g_faultsLeft > 0 && run->engine.setUp.analysisMode == kAnalysisModeTransient && run->time > 1e-3) {
        --g_faultsLeft;
        return kStatusFpZeroDivide;
    }
    return kStatusOk;
}

// The analysis document of a run whose .STEP steps R1 over resistances: one case per value; the
// case faultCase is armed to fail once.
class SteppedDocument : public CG2DDoc {
public:
    int SetupCase(CThread* run, bool monteCarlo, bool firstStep) override
    {
        g_faultsLeft = steppingCounter == faultCase ? 1 : 0;
        return CG2DDoc::SetupCase(run, monteCarlo, firstStep);
    }
    std::vector<double> resistances;
    int faultCase = -1;   // the case (from 1) that fails once and restarts
};

class BranchReferenceRunTest : public spicerun::SpiceTransientRun<SteppedDocument> {
protected:
    BranchReferenceRunTest() : SpiceTransientRun("stepped.cir") {}

    // An RC low-pass driven by a 1 V step at T=0; the .PRINT line names the rows.
    void Load(const std::string& printLine)
    {
        std::string step = ".STEP R1 LIST";
        for (const double ohms : analysis.resistances)
            step += " " + std::to_string(ohms);
        const std::string text = "stepped rc\nV1 IN 0 PULSE(0 1 0 1N 1N 1 2)\nR1 IN OUT 1K\nC1 OUT 0 1U\n"
                                 ".TRAN 0.1M 4M\n" + printLine + "\n" + step + "\n.END\n";
        ASSERT_NO_FATAL_FAILURE(SpiceTransientRun::Load(text));
    }

    // The stored value of a printed row's column at a point.
    double Stored(const CPlot& plot, int expression, int point)
    {
        return *analysis.waveforms.GetValue(nullptr, plot.column[expression], point);
    }
};

double StepResponse(double t, double ohms)
{
    return t <= 0.0 ? 0.0 : 1.0 - std::exp(-t / (ohms * kCapacitance));
}

TEST_F(BranchReferenceRunTest, ARowReadsTheSecondCasesCurveInEveryCase)
{
    analysis.resistances = {1e3, 2e3, 3e3};
    Load(".PRINT TRAN V(OUT) V(OUT)@2");
    ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
    EXPECT_EQ(analysis.CloseNumericOutput(), kStatusOk);

    ASSERT_EQ(analysis.printedRows.size(), 2u);
    ASSERT_EQ(analysis.branchExpressions, std::vector<std::string>{"V(OUT)"});
    ASSERT_EQ(analysis.waveforms.branchCount, 3);
    const CPlot& plain = analysis.waveforms.plots.at(static_cast<size_t>(analysis.printedRows[0].plot));
    const CPlot& second = analysis.waveforms.plots.at(static_cast<size_t>(analysis.printedRows[1].plot));
    // The swing is 1 V: tolerance 1e-3 of it.
    constexpr double kTolerance = 1e-3;
    for (int c = 0; c < 3; ++c) {
        const double ohms = analysis.resistances[static_cast<size_t>(c)];
        const auto b = static_cast<size_t>(c);
        ASSERT_LT(second.branchFirst.at(b), second.branchLast.at(b)) << "case " << c + 1;
        int checked = 0;
        for (int i = second.branchFirst[b]; i <= second.branchLast[b]; ++i) {
            const double t = Stored(second, kPlotX, i);
            EXPECT_NEAR(Stored(plain, kPlotY, i), StepResponse(t, ohms), kTolerance) << "case " << c + 1 << " t=" << t;
            const double referenced = Stored(second, kPlotY, i);
            EXPECT_NEAR(referenced, StepResponse(t, 2e3), kTolerance) << "case " << c + 1 << " t=" << t;
            if (c == 1) {
                EXPECT_EQ(referenced, Stored(plain, kPlotY, i)) << "t=" << t;
            }
            ++checked;
        }
        EXPECT_GT(checked, 10);
    }

    // The report holds one table per case; each has the second case's curve in its third column.
    std::ifstream file(analysis.GetNumericOutputName(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t at = 0;
    int tables = 0;
    while ((at = text.find("Waveform Values", at)) != std::string::npos) {
        const double ohms = analysis.resistances.at(static_cast<size_t>(tables));
        std::istringstream lines(text.substr(at));
        std::string line;
        for (int skip = 0; skip < 4; ++skip)
            std::getline(lines, line);
        int rows = 0;
        while (std::getline(lines, line) && line.find_first_not_of(" \r") != std::string::npos) {
            std::istringstream values(line);
            double t = 0.0;
            double v = 0.0;
            double referenced = 0.0;
            ASSERT_TRUE(values >> t >> v >> referenced) << line;
            EXPECT_NEAR(v, StepResponse(t, ohms), kTolerance) << "case " << tables + 1 << " t=" << t;
            EXPECT_NEAR(referenced, StepResponse(t, 2e3), kTolerance) << "case " << tables + 1 << " t=" << t;
            ++rows;
        }
        EXPECT_EQ(rows, 41) << "case " << tables + 1;
        ++at;
        ++tables;
    }
    EXPECT_EQ(tables, 3) << text;
}

TEST_F(BranchReferenceRunTest, ACaseBeyondTheCountReadsZero)
{
    analysis.resistances = {1e3, 2e3};
    Load(".PRINT TRAN V(OUT)@3 V(OUT)@@2");
    ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
    EXPECT_EQ(analysis.CloseNumericOutput(), kStatusOk);
    const CPlot& beyond = analysis.waveforms.plots.at(static_cast<size_t>(analysis.printedRows[0].plot));
    const CPlot& absolute = analysis.waveforms.plots.at(static_cast<size_t>(analysis.printedRows[1].plot));
    for (int i = 0; i <= beyond.lastPoint; ++i) {
        EXPECT_EQ(Stored(beyond, kPlotY, i), 0.0);
        EXPECT_NEAR(Stored(absolute, kPlotY, i), StepResponse(Stored(absolute, kPlotX, i), 2e3), 1e-3);
    }
}

// A later case that restarts at T=0 drops only its own points; the earlier cases stay for the rows
// that read them, and every row's points still line up with the hidden rows'.
TEST_F(BranchReferenceRunTest, ARestartedLaterCaseKeepsTheEarlierCases)
{
    analysis.resistances = {1e3, 2e3, 3e3};
    analysis.faultCase = 2;
    Load(".PRINT TRAN V(OUT) V(OUT)@1");
    // A family whose inputs read the load's results fails there once in the faulting case.
    testfamilies::WorkFamily faulting;
    faulting.finishLoad = [](CThread& r) { return FaultAfterOneMillisecond(&r); };
    testfamilies::FamilySlot slot{*run, kFamilyAToD, faulting};
    const int status = analysis.Transient();
    g_faultsLeft = 0;
    ASSERT_EQ(status, kStatusOk) << Messages();
    EXPECT_EQ(analysis.CloseNumericOutput(), kStatusOk);
    EXPECT_NE(run->infoText.find("restarting at T=0"), std::string::npos) << run->infoText;

    ASSERT_EQ(analysis.waveforms.branchCount, 3);
    const CPlot& plain = analysis.waveforms.plots.at(static_cast<size_t>(analysis.printedRows[0].plot));
    const CPlot& first = analysis.waveforms.plots.at(static_cast<size_t>(analysis.printedRows[1].plot));
    const CPlot& hidden = analysis.waveforms.plots.at(static_cast<size_t>(analysis.branchRows.at(0).plot));
    for (int c = 0; c < 3; ++c) {
        const auto b = static_cast<size_t>(c);
        EXPECT_EQ(plain.branchFirst[b], hidden.branchFirst[b]) << c;
        EXPECT_EQ(plain.branchLast[b], hidden.branchLast[b]) << c;
        EXPECT_EQ(Stored(plain, kPlotX, plain.branchFirst[b]), 0.0) << c;
        double previous = -1.0;
        for (int i = plain.branchFirst[b]; i <= plain.branchLast[b]; ++i) {
            const double t = Stored(plain, kPlotX, i);
            EXPECT_GT(t, previous) << "case " << c + 1;
            previous = t;
            EXPECT_NEAR(Stored(plain, kPlotY, i), StepResponse(t, analysis.resistances[b]), 1e-3) << c;
            EXPECT_NEAR(Stored(first, kPlotY, i), StepResponse(t, 1e3), 1e-3) << c;
        }
        EXPECT_NEAR(previous, 4e-3, 1e-9) << c;
    }
}

} // namespace
