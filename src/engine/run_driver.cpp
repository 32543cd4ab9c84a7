/*
 * Takes a run object from its netlist to a finished case and passes failures back as status codes.
 * GenerateRun builds the circuit and, for a transient analysis, its matrix. PrepareRunCase seeds
 * the random numbers and readies stepping and plot rows, then RunRoutine calls the analysis
 * routine and leaves its status in run.errorStatus. RegenerateIfNeeded works on that same field
 * and keeps a failure it already holds.
 */
#include "engine/run_driver.h"

#include "engine/matrix_setup.h"
#include "netlist/analysis_site.h"
#include "netlist/family_walks.h"
#include "netlist/run_object.h"
#include "netlist/script_run.h"
#include "solver/sparse_matrix.h"
#include "support/fp_guard.h"
#include "support/math_error.h"
#include "support/message_text.h"
#include "support/status_codes.h"

#include <cstdint>
#include <exception>
#include <thread>

namespace {

constexpr int kTransientAnalysis = 0;
constexpr int kMatrixSetUpForGeneration = 1;

} // namespace

int CRunGenerationSteps::Generate(CThread& run, int section, int flags)
{
    return run.generate(section, flags);
}

int CRunGenerationSteps::CheckModels(CThread& run, double celsius)
{
    return run.modchk(celsius);
}

int CRunGenerationSteps::UpdateTemperature(CThread& run, double celsius)
{
    return run.tmpupd(celsius);
}

int CRunGenerationSteps::SetUpMatrix(CThread& run, int mode)
{
    CMatrixSetUpState& state = run.engine.setUp;
    return SetUp(run, mode, state.dcMatrix, state.dcElements);
}

int CaseSeed(int seed, int caseIndex)
{
    if (caseIndex == 0)
        return seed;
    // Unsigned arithmetic lets a large product wrap modulo 2^32, where signed overflow would be
    // undefined. Seed 10 with case 1 gives 2482730, which shifted right by 16 is 37; the mask
    // keeps the result within 0 to 32767.
    const uint32_t product = static_cast<uint32_t>(seed) * static_cast<uint32_t>(caseIndex) * 248273u;
    return static_cast<int>((product >> 16) & 0x7fffu);
}

void SeedForCase(CThread& run, int seed, int caseIndex)
{
    run.SeedRandom(CaseSeed(seed, caseIndex));
}

int CThread::GenerateThread()
{
    CRunGenerationSteps steps;
    return GenerateRun(*this, steps);
}

int GenerateRun(CThread& run, CRunGenerationSteps& steps)
{
    CFPGuard guard(RunGuardContext());
    // Tells the code after the handlers whether Enter was reached, so that Leave is called only
    // for a guard that was entered.
    bool guarded = false;
    std::exception_ptr failure;
    try {
        run.iterationModeWords[0] = 1;
        run.iterationModeWords[1] = 1;
        run.iterationModeWords[2] = 0;
        run.analysisCommandsIgnored = 1;
        int status = steps.Generate(run, run.Circuit().FindMainSection(), kGenerateForAnalysis);
        // The expressions go and the ignore flag is cleared before the status is tested, so a
        // failed generation leaves neither behind.
        run.Site().DropPlotExpressions(run);
        run.analysisCommandsIgnored = 0;
        if (status != kStatusOk)
            return status;

        run.engineSetUpWord = 1;
        guard.Enter();
        guarded = true;
        // Devices keep no texts of their own (run/device_instance.h): nothing to free before
        // the model check.
        status = steps.CheckModels(run, kGenerationTemperature);
        if (status == kStatusOk)
            status = steps.UpdateTemperature(run, kGenerationTemperature);
        if (status == kStatusOk && run.AnalysisKindNow() == kTransientAnalysis) {
            FreeFamilyHistories(run);
            // The set-up runs with the mode word at 0; the caller's value is put back below, also
            // when the set-up returns an error.
            const int32_t savedMode = run.engineModeWord;
            run.engineModeWord = 0;
            run.setUpPending = 1;
            // With the optimizer in charge no matrix is built here: the status stays kStatusOk and
            // setUpPending stays 1.
            if (!run.Site().OptimizerDrivesRuns())
                status = steps.SetUpMatrix(run, kMatrixSetUpForGeneration);
            run.engineModeWord = savedMode;
        }
        guard.Leave();
        return status;
    } catch (std::exception& e) {
        TraceException(e, "CThread::GenerateThread");
        // The pointer keeps the exception alive beyond its handler, so both handlers share the
        // clean-up and the text lookup below.
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    run.analysisCommandsIgnored = 0;
    GetExceptionText(run.errorText, failure);
    if (guarded)
        guard.Leave();
    return kStatusTextStoredAside;
}

int PrepareRunCase(CThread& run)
{
    CAnalysisSite& analysis = run.Site();
    run.branchIndex = 0;
    int status = analysis.RegenerationCheck(&run);
    // Seeding does not wait for the check's status, which is tested further down. A seed of 0 or
    // less gives every slot the same start value 0; a positive one is varied by slot index, and
    // slot 0 uses it unchanged.
    if (run.monteCarloSeed <= 0)
        run.SeedRandom(0);
    else
        SeedForCase(run, run.monteCarloSeed, run.slotIndex);
    run.ClearHeldExpression();
    if (status == kStatusOk)
        status = analysis.SetupStepping(&run);
    if (status != kStatusOk)
        return status;
    // A command script that neither draws nor asks for plots needs no plot rows.
    const CScriptRunContext* script = run.Context().script;
    if (script && script->outputMode != 2 && script->outputMode != 3 && script->plotRequest == 0)
        return kStatusOk;
    return analysis.ProcessLimits(&run);
}

int RunRoutine(CThread& run, RunRoutineFn routine, void* argument)
{
    run.runStarted = 1;
    run.Site().CountStartedRun();
    // A null routine counts as a successful run.
    const int status = routine ? routine(&run, argument) : kStatusOk;
    run.errorStatus = status;
    return status;
}

int RegenerateIfNeeded(CThread& run)
{
    // An existing solution vector means the run is already generated, so only its stored status is
    // reported.
    if (run.realSolution)
        return run.errorStatus;
    run.runSection = run.Circuit().FindMainSection();
    const int status = run.Site().ReRunGenerate(&run, 0);
    if (run.errorStatus == kStatusOk)
        run.errorStatus = status;
    run.regeneratedFlag = 1;
    return run.errorStatus;
}
