/*
 * Takes a run object through netlist generation, case preparation and the call of its run routine.
 * The subsystem steps go through the installed hooks, and a null hook counts as a step that
 * succeeded; the steps that depend on the analysis go to its CG2DDoc when the run has one. The
 * hooks and ActiveScriptRun are process-wide, shared by the runs of every analysis. A run whose
 * solution vector is still null is generated by RegenerateIfNeeded, and errorStatus carries the
 * outcome between the calls.
 */
#include "netlist/run_driver.h"

#include "netlist/family_walks.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "support/fp_guard.h"
#include "support/math_error.h"
#include "support/message_text.h"
#include "support/status_codes.h"

#include <cstdint>
#include <exception>
#include <thread>

CScriptRunContext* ActiveScriptRun = nullptr;

namespace {

CRunEngineHooks g_engineHooks;

constexpr int kTransientAnalysis = 0;
constexpr int kMatrixSetUpForGeneration = 1;

} // namespace

CRunEngineHooks SetRunEngineHooks(const CRunEngineHooks& hooks)
{
    const CRunEngineHooks previous = g_engineHooks;
    g_engineHooks = hooks;
    return previous;
}

const CRunEngineHooks& RunEngineHooks()
{
    return g_engineHooks;
}

int CaseSeed(int seed, int caseIndex)
{
    if (caseIndex == 0)
        return seed;
    // Unsigned factors make an overflowing product wrap instead of being undefined. Seed 3, case
    // 2: 6 * 248273 = 1489638, and shifted right by 16 that gives 22. Results lie in 0 to 32767,
    // so different cases can share a seed.
    const uint32_t product = static_cast<uint32_t>(seed) * static_cast<uint32_t>(caseIndex) * 248273u;
    return static_cast<int>((product >> 16) & 0x7fffu);
}

void CThread::SeedForCase(int seed, int caseIndex)
{
    SeedRandom(CaseSeed(seed, caseIndex));
}

int CThread::GenerateThread()
{
    const CRunEngineHooks& hooks = g_engineHooks;
    CMathErrorContext* context = GetCurrentMathErrorContext();
    // A default thread id means that no thread owns the context, so the global one serves instead.
    if (!context || context->owningThread == std::thread::id())
        context = &GlobalMathErrorContext;
    CFPGuard guard(context);
    // Tells the failure exit whether the guard was entered: an exception from the netlist
    // generation arrives before Enter, a later one after it.
    bool guarded = false;
    std::exception_ptr failure;
    try {
        iterationModeWords[0] = 1;
        iterationModeWords[1] = 1;
        iterationModeWords[2] = 0;
        analysisCommandsIgnored = 1;
        int status = hooks.generate ? hooks.generate(this, FindMainSection(), kGenerateForAnalysis) : kStatusOk;
        // Comes before the status test, so a generation that failed with a status drops its plot
        // expressions too.
        Site().DropPlotExpressions(*this);
        analysisCommandsIgnored = 0;
        if (status != kStatusOk)
            return status;

        engineSetUpWord = 1;
        guard.Enter();
        guarded = true;
        if (hooks.freeDeviceTexts)
            hooks.freeDeviceTexts(this);
        status = hooks.checkModels ? hooks.checkModels(this, kGenerationTemperature) : kStatusOk;
        if (status == kStatusOk && hooks.updateTemperature)
            status = hooks.updateTemperature(this, kGenerationTemperature);
        if (status == kStatusOk && AnalysisKindNow() == kTransientAnalysis) {
            FreeFamilyHistories(*this);
            // The matrix set-up runs with engineModeWord 0, and the saved word returns afterwards
            // even when the hook gives an error status. An optimizer run skips the hook but still
            // gets setUpPending.
            const int32_t savedMode = engineModeWord;
            engineModeWord = 0;
            setUpPending = 1;
            const CG2DDoc* analysis = GetAnalysisDoc();
            if (!(analysis && analysis->optimizerRun) && hooks.setUpMatrix)
                status = hooks.setUpMatrix(this, kMatrixSetUpForGeneration);
            engineModeWord = savedMode;
        }
        guard.Leave();
        return status;
    } catch (std::exception& e) {
        TraceException(e, "CThread::GenerateThread");
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    // An exception out of the netlist generation leaves this flag at 1, so it is cleared again
    // here.
    analysisCommandsIgnored = 0;
    GetExceptionText(errorText, failure);
    if (guarded)
        guard.Leave();
    return kStatusTextStoredAside;
}

int CThread::PrepareRunCase()
{
    CG2DDoc* analysis = GetAnalysisDoc();
    branchIndex = 0;
    int status = analysis ? analysis->RegenerationCheck(this) : kStatusOk;
    // The slot index serves as the case number, so slot 0 uses the seed unchanged. Seeding also
    // happens after a failed regeneration check; stepping does not.
    if (monteCarloSeed <= 0)
        SeedRandom(0);
    else
        SeedForCase(monteCarloSeed, slotIndex);
    ClearHeldExpression();
    if (status == kStatusOk && analysis)
        status = analysis->SetupStepping(this);
    if (status != kStatusOk)
        return status;
    // A command script that neither draws nor asks for plots needs no plot rows.
    if (ActiveScriptRun && ActiveScriptRun->outputMode != 2 && ActiveScriptRun->outputMode != 3 &&
        ActiveScriptRun->plotRequest == 0)
        return kStatusOk;
    return analysis ? analysis->ProcessLimits(this) : kStatusOk;
}

int CThread::RunRoutine(RunRoutineFn routine, void* argument)
{
    runStarted = 1;
    if (CG2DDoc* analysis = GetAnalysisDoc())
        ++analysis->batchCount;
    const int status = routine ? routine(this, argument) : kStatusOk;
    // Overwrites any earlier error: a routine that succeeds, or a null one, leaves kStatusOk.
    errorStatus = status;
    return status;
}

int CThread::RegenerateIfNeeded()
{
    if (realSolution)
        return errorStatus;
    runSection = FindMainSection();
    CG2DDoc* analysis = GetAnalysisDoc();
    const int status = analysis ? analysis->ReRunGenerate(this, 0) : GenerateThread();
    // The first error wins: a run that already failed keeps its status, and returns it, even when
    // this generation succeeds.
    if (errorStatus == kStatusOk)
        errorStatus = status;
    regeneratedFlag = 1;
    return errorStatus;
}
