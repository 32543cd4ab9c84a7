// The whole road of an operating point: a SPICE text is read and generated into device instances,
// the models are checked and updated, the matrix is set up and the Newton iteration solves it. The
// reference numbers were printed by ngspice for the same netlist (tests/engine/data/op_mix.cir).
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_records.h"
#include "engine/newton.h"
#include "models/model_params.h"
#include "netlist/component_expand.h"
#include "netlist/generation_steps.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_driver.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

class NetlistOperatingPoint : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitModelTables();
        InitNetlistHandlers();
        InstallDeviceExpanders();
        ResetUserBreak();
        OperatingPointGlobals = {};
        doc.path = dir / "circuit.cir";
        run = doc.GetThread();
        ASSERT_NE(run, nullptr);
    }
    void TearDown() override
    {
        ResetUserBreak();
        OperatingPointGlobals = {};
    }

    void SetText(const std::string& text)
    {
        ASSERT_EQ(run->ResizeSections(1), kStatusOk);
        CCirPage page;
        page.kind = kPageText;
        page.text = std::make_shared<CPageText>();
        page.text->text = text;
        run->sections[0].pages = {page};
        WriteBytes(doc.path, text);
    }

    // Generation, model check and update at 27 degrees, matrix set-up and the Newton iteration.
    int GenerateAndSolve()
    {
        if (const int status = run->generate(0, kGenerateForAnalysis))
            return status;
        run->temperature = 27.0;
        if (const int status = run->modchk(27.0))
            return status;
        if (const int status = run->tmpupd(27.0))
            return status;
        CMatrixSetUpState& state = run->engine.setUp;
        state.analysisMode = kAnalysisModeDc;
        state.dcAnalysisKind = kDcKindOperatingPoint;
        run->operatingPointFlag = 1;
        if (const int status = run->PrepareDCMatrix(state.dcElements, state.dcMatrix, 1))
            return status;
        state.loadFlag = 1;
        run->iterationMode = kIterateJunctionInit;
        return run->iter8(run->options.itl1, 0.0);
    }

    // The voltage of a named node.
    double V(const char* name) const
    {
        const int entry = run->nodes.FindName(name);
        EXPECT_GE(entry, 0) << name;
        if (entry < 0)
            return NAN;
        return run->realSolution[run->nodes.entries[static_cast<size_t>(entry)].number];
    }

    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + "\n";
        return text;
    }

    testdoubles::MessageEnvironment env;
    TempDir dir;
    CCTDoc doc{kDocText};
    CThread* run = nullptr;
};

std::string ReadFixture(const char* name)
{
    std::ifstream file(std::string(ONDRIX_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// R, V, I, E, F, G, H, L, C and a diode with series resistance in one circuit.
TEST_F(NetlistOperatingPoint, MixedCircuitAgreesWithTheReferenceSimulator)
{
    SetText(ReadFixture("op_mix.cir"));
    ASSERT_EQ(GenerateAndSolve(), kStatusOk) << Messages();
    // ngspice prints seven digits (the fixture tightens both simulators' tolerances so that the
    // numbers compare the equations, not where each iteration happened to stop).
    const struct {
        const char* node;
        double volts;
    } reference[] = {
        {"1", 10.0}, {"2", 3.304147}, {"3", 2.521890}, {"4", 3.0},      {"5", 6.608295},
        {"6", 2.4},  {"7", 0.0},      {"8", 9.912442}, {"9", 1.652074}, {"10", 2.4},
    };
    for (const auto& r : reference) {
        SCOPED_TRACE(r.node);
        EXPECT_NEAR(V(r.node), r.volts, 2e-6 * std::fabs(r.volts) + 1e-9);
    }
}

// A divider read and solved from text gives the hand value; a second generation of the same run
// gives it again.
TEST_F(NetlistOperatingPoint, DividerSolvesAgainAfterASecondGeneration)
{
    SetText("divider\nV1 IN 0 DC 9\nR1 IN OUT 1K\nR2 OUT 0 2K\n.END\n");
    ASSERT_EQ(GenerateAndSolve(), kStatusOk) << Messages();
    EXPECT_NEAR(V("OUT"), 6.0, 1e-12);
    ASSERT_EQ(GenerateAndSolve(), kStatusOk) << Messages();
    EXPECT_NEAR(V("OUT"), 6.0, 1e-12);
}

// Nodes inside a subcircuit instance solve through the scoped node names.
TEST_F(NetlistOperatingPoint, SubcircuitInstancesAreSolved)
{
    SetText("sub\n.SUBCKT HALF A B\nR1 A B 1K\nR2 B 0 1K\n.ENDS\nV1 1 0 DC 8\nX1 1 2 HALF\nX2 2 3 HALF\n.END\n");
    ASSERT_EQ(GenerateAndSolve(), kStatusOk) << Messages();
    // X2 loads node 2 with 2k to ground: 1k || 2k = 2/3 k against 1k.
    const double v2 = 8.0 * (2.0 / 3.0) / (1.0 + 2.0 / 3.0);
    EXPECT_NEAR(V("2"), v2, 1e-9);
    EXPECT_NEAR(V("3"), v2 / 2.0, 1e-9);
}

} // namespace
