// The loop-gain probe of a stability run: which of its sources each test drives and what the run
// keeps of the probe at every accepted frequency.
//
// The named probe (models/display_parts.cpp) is, between its pins Plus and Minus,
//   _ol --Vol (0 V)-- Minus,   _ol --Vinj-- Plus,   Iinj from ground into _ol.
// The voltage test gives Vinj an AC magnitude of 1, the current test gives Iinj one. With node a the
// probe's Plus pin and node b the injection node _ol (branch currents with the SPICE sign: from + of
// the source through it to -):
//   Tian:         LOOPGAIN_V_OL = V(b), LOOPGAIN_I_VINJ = I(Vinj) in both tests; the first test is
//                 the voltage test, the second the current test;
//   Middlebrook:  the first test is the current test, MIDDLEBROOK = I(Vinj) / I(Vol), the current
//                 that returns over the current sent on; the second the voltage test,
//                 MIDDLEBROOK = V(a) / -V(b), the voltage that returns over the voltage sent on.
#include "models/loop_gain_probe.h"

#include "expr/analysis_kinds.h"
#include "models/display_parts.h"
#include "models/spice_sources.h"
#include "netlist/run_object.h"
#include "support/complex_math.h"
#include "support/status_codes.h"

namespace {

CSpiceSource* AsSource(CDeviceInstance* device)
{
    return static_cast<CSpiceSource*>(device);
}

// A node's or branch's value at the present point: from the real solution while the operating
// point is computed, else from the complex one.
CComplex SolutionValue(const CThread& run, int index)
{
    if (index <= 0 || index > run.solutionCount)
        return {};
    if (run.UsesRealSolution() || !run.complexSolution)
        return {run.realSolution ? run.realSolution[index] : 0.0, 0.0};
    return run.complexSolution[index];
}

} // namespace

bool BindLoopGainProbe(CThread& run, CDeviceInstance* device)
{
    CLoopGainState& state = run.loopGainState;
    state.Unbind();
    auto* part = dynamic_cast<CDisplayPart*>(device);
    if (!part || part->family != kFamilyLoopGainProbe || !part->selected || part->senses.size() < 2 ||
        !part->probeCurrent || part->pins.size() < 2)
        return false;
    state.probe = part;
    state.nodeA = part->pins[0];
    state.nodeB = part->probeNode;
    state.second = part->senses[0];
    state.injection = part->senses[1];
    state.currentInjection = part->probeCurrent;
    return true;
}

void ApplyLoopGainTest(CThread& run)
{
    const CLoopGainState& state = run.loopGainState;
    if (!state.probe)
        return;
    const bool firstTest = state.testValue == 1.0;
    const bool voltageTest = state.tian ? firstTest : !firstTest;
    CSourceValue& voltage = AsSource(state.injection)->waveform;
    CSourceValue& current = AsSource(state.currentInjection)->waveform;
    voltage.acMagnitude = voltageTest ? 1.0 : 0.0;
    current.acMagnitude = voltageTest ? 0.0 : 1.0;
    voltage.acPhase = current.acPhase = 0.0;
}

int StoreLoopGainValues(CThread& run, int skip)
{
    const CLoopGainState& state = run.loopGainState;
    if (skip || !state.probe)
        return kStatusOk;
    const CComplex injectionCurrent = SolutionValue(run, AsSource(state.injection)->branch);
    if (state.tian) {
        run.loopGainVOl = SolutionValue(run, state.nodeB);
        run.loopGainIVinj = injectionCurrent;
        return kStatusOk;
    }
    if (state.testValue == 1.0) {
        ComplexDivide(run.middlebrook, injectionCurrent, SolutionValue(run, AsSource(state.second)->branch));
    } else {
        const CComplex b = SolutionValue(run, state.nodeB);
        ComplexDivide(run.middlebrook, SolutionValue(run, state.nodeA), CComplex{-b.re, -b.im});
    }
    return kStatusOk;
}

bool IsLoopGainInjection(const CThread& run, const CDeviceInstance* device)
{
    return device && (device == run.loopGainState.injection || device == run.loopGainState.currentInjection);
}

bool ExcitesInAc(const CThread& run, const CDeviceInstance* device)
{
    return run.analysisKind != kAnalysisStability || IsLoopGainInjection(run, device);
}
