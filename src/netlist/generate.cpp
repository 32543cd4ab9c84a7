// The netlist generation driver: CThread::generate and its body generate2, the fixed order of the
// generation steps. Steps of other areas are the run's own routines; the window side (status text,
// busy counter, the schematic's renames and computed attributes) goes through CGenerationWindows.
#include "expr/analysis_kinds.h"
#include "models/logic_family.h"
#include "netlist/analysis_site.h"
#include "netlist/define_table.h"
#include "netlist/generation_steps.h"

#include "netlist/global_settings.h"
#include "circuit/circuit_doc.h"
#include "netlist/define_messages.h"
#include "netlist/device_elements.h"
#include "netlist/dot_commands.h"
#include "netlist/element_lines.h"
#include "netlist/initial_conditions.h"
#include "netlist/netlist_keywords.h"
#include "run/node_pairs.h"
#include "netlist/options_statement.h"
#include "netlist/output_test_source.h"
#include "netlist/run_object.h"
#include "platform/presenter.h"
#include "support/allocation.h"
#include "support/core_services.h"
#include "support/math_error.h"
#include "support/message_delivery.h"
#include "support/message_text.h"
#include "support/res_string.h"
#include "support/status_codes.h"
#include "support/verbose_log.h"
#include "support/wait_dialog.h"

#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

int WarnDuplicateParts = 1;
int WarnChangedPartNames = 1;

namespace {

CServiceSlot<CGenerationWindows> g_windows("generation windows");

// ExpandMacros is told that it runs inside a generation.
constexpr int kExpandInGeneration = 0x08;

void ShowStatusText(int id)
{
    char text[200];
    GetResString(text, sizeof text, id);
    GetPresenter().SetStatusText(text);
}

void ClearStatus()
{
    GetPresenter().SetStatusText("");
}

// .WCASE of the running analysis, and .TF and .SENS of an analysis other than the transient (whose
// operating point computes them), are read (and listed) but not run: an analysis that has them
// fails, naming the first, rather than finishing without their results.
int RefuseStatementsNotRunnable(CThread& run)
{
    if (!run.analysisDocument)
        return kStatusOk;
    // .MEASURE and .WARNING statements are run by the analysis document.
    const CKeptStatement* measure = nullptr;
    std::string keyword;
    if (!run.statementsNotRunnable.empty()) {
        measure = &run.statementsNotRunnable.front();
        keyword = "." + measure->keyword;
    }
    if (measure) {
        CMessageSource source = MessageSourceOf(measure->origin);
        WaitDialog(&run, 0, "dWtE", nullptr, &source, measure->text.c_str(), kMsgStatementNotRunnable, keyword.c_str());
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}

}  // namespace

CGenerationWindows* SetGenerationWindows(CGenerationWindows* windows)
{
    return g_windows.Install(windows);
}

CGenerationWindows& GenerationWindows()
{
    return g_windows.Get();
}

bool GenerationWindowsInstalled()
{
    return g_windows.Installed();
}

int CThread::setupforgen()
{
    const int status = generate(Circuit().FindMainSection(), kGenerateFromStart);
    regenerationFlag = 0;
    generationStatus = status;
    return status;
}

int CThread::generate(int section, int flags)
{
    generatingFlag = 1;
    CMathErrorContext* context = GetCurrentMathErrorContext();
    if (context && context->owningThread == CThreadToken{0})
        context = &GlobalMathErrorContext;
    CFPGuard guard(context);
    guard.Enter();
    int result = kStatusOk;
    try {
        tempAttributeWarned = 0;
        generationWarningText.clear();
        runSection = section;
        if (section >= 0)
            currentSection = section;
        result = generate2(flags);
        if (documentKind == kDocSchematic && renameRequest) {
            GenerationWindows().RenameComponents(this);
            result = generate2(flags);
        }
    } catch (std::exception& e) {
        TraceException(e, "CThread::generate");
        std::string text;
        GetExceptionText(text, std::current_exception());
        WaitDialog(this, 0, "d%SZ", nullptr, text.c_str());
        result = kStatusAlreadyReported;
    } catch (...) {
        std::string text;
        GetExceptionText(text, std::current_exception());
        WaitDialog(this, 0, "d%SZ", nullptr, text.c_str());
        result = kStatusAlreadyReported;
    }
    AllocReserve();
    generationFailed = result != kStatusOk ? 1 : 0;
    UpdateDigitalDeviceMark();
    generatingFlag = 0;
    if (LogLevel == 1)
        VerboseLog("end generate\n");
    guard.Leave();
    return result;
}

int CThread::generate2(int flags)
{
    // The status text shown before the generation comes back at its end, on every path; the main
    // frame is busy meanwhile.
    struct WindowState {
        CThread& run;
        explicit WindowState(CThread& owner) : run(owner)
        {
            CGenerationWindows& window = GenerationWindows();
            run.savedStatusText = window.StatusText();
            window.ChangeBusy(1);
        }
        ~WindowState()
        {
            CGenerationWindows& window = GenerationWindows();
            window.ShowStatusText(run.savedStatusText);
            window.ChangeBusy(-1);
        }
        WindowState(const WindowState&) = delete;
        WindowState& operator=(const WindowState&) = delete;
    } windowState(*this);
    int status = kStatusOk;
    // The device elements are listed once for the passes from the expansion to the digital set-up,
    // and the element names' walk tells the Info listing whether a component holds a warning.
    std::optional<CDeviceElementsKeeping> devicesKept;
    try {
        // Set-up.
        DeleteAllDevices(false);
        // The AC matrix was reserved for the devices just deleted, and linearised at their
        // operating point.
        engine.ac.ReleaseMatrix();
        engine.acRun.ForgetOperatingPoint();
        generationFailed = 0;
        duplicateParts.clear();
        renameRequest = 0;
        sourceRunTimeExpression = 0;
        generationMessageBase = MessageCounter;
        ResetGlobalSettingsFlags(*this);
        status = GenerationWindows().CheckSmoothingFraction(this);
        nodes.grounded = 0;
        nodes.groundNameTold = 0;

        // The definitions of every section are read again.
        ClearDefinitions(-1);
        if (status == kStatusOk)
            status = PrepareGeneration(flags);
        // A symbol that stands for itself has no value: the run fails even when no value uses it.
        if (CDefineTable* table = RunDefineTable(); table && status == kStatusOk)
            for (int level = 0; level <= 1; ++level)
                if (const int recursive = table->ReportRecursiveSymbols(level))
                    status = recursive;

        const bool textDocument = documentKind == kDocText;
        if (status == kStatusOk && textDocument) {
            status = genspice_processfile();
            if (status != kStatusOk) {
                WaitDialog(this, 0, "dE", nullptr, status);
                status = kStatusAlreadyReported;
            }
        }

        if (status == kStatusOk) {
            // .OPTIONS, first pass; then the expansion of macros and subcircuits.
            if (!optionsCircuit)
                optionsCircuit = ownOptionsCircuit.get();
            optionsTextDocument = textDocument;   // NUMDGT applies to a SPICE text's printed values
            status = ProcessOptionsText(true);
            if (status == kStatusOk && textDocument)
                Site().TakeTemperatureText(*this);
            gminReciprocal = options.gmin != 0.0 ? 1.0 / options.gmin : 0.0;

            if (status == kStatusOk) {
                ShowStatusText(kTextProcessingMacros);
                devicesKept.emplace(deviceElements);
                status = ExpandMacros(flags | kExpandInGeneration, nullptr);
                if (status == kStatusOk && nodes.count == 0) {
                    char ground[] = "0";
                    status = AddNode(nullptr, ground, nullptr, 1, 0, 0, 0, 0);
                }
            }
            if (globalTextHasElements)
                for (int level = 0; level <= highestLevel; ++level)
                    LoadLevelModels(level, nullptr, false);
            if (status == kStatusOk)
                status = ProcessOptionsText(false);
            ClearStatus();
            generatedAnalogNodes = CountAnalogNodes();
            generatedDigitalNodes = DigitalNodeCount();

            if (status == kStatusOk)
                status = SetupInitialConditions();
            if (status == kStatusOk)
                status = CheckFloatingNodes(*this, options.floatingNodesCheck);
        }

        messageWindow = GetPresenter().GetMainWindow();
        if (status == kStatusOk)
            status = MainGenLoop();
        SyncElementNameTable();
        // The digital primitives become the run's logic simulator.
        if (status == kStatusOk)
            if (auto* logic = dynamic_cast<CLogicHeader*>(&deviceFamilies.logic))
                status = logic->SetUpDigital(*this);
        if (devicesKept)
            devicesKept->Elements().ForgetDevices();

        // K devices are bound to their inductors (the cores wound, their windings' turns checked);
        // the .ARRAY and .VAR items are evaluated in pass 1
        // (the function sources' expressions compile with the other device expressions below).
        // Inductors and capacitors with flux, inductance or time-dependent expressions, and inductors
        // wound on cores, are refused where their lines are expanded.
        if (status == kStatusOk && (deviceFamilies[kFamilyMutualInductor].head || deviceFamilies[kFamilyCore].head)) {
            ShowStatusText(kTextKDevices);
            status = SetUpCouplings();
            ClearStatus();
            if (status == kStatusOk)
                status = CheckCoreTurns();
        }
        for (int level = 0; level <= highestLevel && status == kStatusOk; ++level)
            status = EvaluateArrayItems(level, 1);

        // Shunt elements asked for by the options.
        if (status == kStatusOk && options.cshunt != 0.0)
            status = AddNodeShuntCapacitors(options.cshunt);
        if (status == kStatusOk && options.rshunt != 0.0)
            status = AddNodeShuntResistors(options.rshunt);
        if (status == kStatusOk && options.rpForIsource != 0.0)
            status = AddSourceShuntResistors(options.rpForIsource);
        // The transfer function's test source at its voltage output.
        if (status == kStatusOk && outputTestSource)
            status = AddOutputTestSource(*this, *outputTestSource);

        // The ground check.
        if (status == kStatusOk && !nodes.grounded && CountAnalogNodes() > 0) {
            WaitDialog(this, 0, "dLE", nullptr, 1,
                       documentKind == kDocSchematic ? kMsgCircuitMissingGround : kMsgSpiceMissingGround);
            status = kStatusAlreadyReported;
        }

        // (The controlling sources of F and H devices were found when their lines were expanded.)
        matrixUnknowns = status == kStatusOk ? GetMatrixSize() : 0;

        // The solution vectors and the device states.
        elementSize = (matrixUnknowns + 2) * 8;
        if (AllocSolutionVectors(matrixUnknowns + 1, 0) != kStatusOk) {
            if (status == kStatusOk)
                status = kStatusOutOfMemory;
        } else if (status == kStatusOk) {
            status = LayoutStateArrays();
        }

        if (status == kStatusOk) {
            ShowStatusText(kTextDeviceExpressions);
            for (int level = 0; level <= highestLevel && status == kStatusOk; ++level)
                status = EvaluateArrayItems(level, 2);
            if (slotIndex == 0 && status == kStatusOk)
                status = RefuseStatementsNotRunnable(*this);
        }
        if (status == kStatusOk)
            status = NormalizeMeasureStatements();
        if (status == kStatusOk && textDocument)
            status = ApplyPlotStatements();
        CompileDeviceExpressions(&status);
        ClearStatus();

        if (status == kStatusOk)
            KeepPassiveValues();
        if (status == kStatusOk)
            status = CompileInitialConditions(*this);

        CollectDuplicateParts();
        if (!duplicateParts.empty()) {
            std::string joined;
            for (const std::string& part : duplicateParts)
                joined += (joined.empty() ? "" : "\n") + part;
            WaitDialog(this, 0, "dCE", nullptr, &WarnDuplicateParts, kMsgDuplicateParts, joined.c_str());
        }

        // Connectivity checks of a netlist that was built whole; both read one list of node pairs.
        const bool voltageLoops = options.voltageLoopCheck != 0;
        if (status == kStatusOk && (voltageLoops || options.pathToGround)) {
            if (voltageLoops)
                ShowStatusText(kTextVoltageLoops);
            CNodePairs pairs(1);
            status = GatherNodePairs(pairs);
            // Both checks only read the node table: its analog nodes are counted once for them.
            int analogNodes = -1;
            const auto countAnalogNodes = [&] { return analogNodes >= 0 ? analogNodes : (analogNodes = CountAnalogNodes()); };
            if (status == kStatusOk && voltageLoops)
                status = MarkConnectivity(pairs, countAnalogNodes());
            if (voltageLoops)
                ClearStatus();
            // A transient from initial conditions (UIC) solves no DC matrix: a node that only
            // capacitors hold is solvable there.
            const bool dcSolution = !(uicFlag && AnalysisKindNow() == kAnalysisTransient);
            if (status == kStatusOk && options.pathToGround && dcSolution)
                status = CheckPathToGround(pairs, countAnalogNodes());
        }

        CChangedNames& changed = changedPartNames;
        if (changed.count != 0 && WarnChangedPartNames)
            WaitDialog(this, 0, "CE", &WarnChangedPartNames, kMsgPartNamesChanged, changed.text.c_str());

        FreeControlNames();

        if (CCirThread* schematic = dynamic_cast<CCirThread*>(this))
            schematic->nodeUpdateRequest = 1;   // the next node update numbers the nodes again

        if (!Context().analysisRunning)
            ListCircuitInfo(status);
        devicesKept.reset();
        if (status != kStatusOk && !Context().analysisRunning)
            ReleaseRun(1);
        // Otherwise the scratch records of the generation (bits 0x21 of the generated data) would
        // go; only the documents with windows keep such records beside the
        // run, so without windows there is nothing to free here.
        AllocReserve();

        noAnalogNodes = CountAnalogNodes() == 0 ? 1 : 0;
        // The numbers serve a generated run; a failed one was released above.
        if (status == kStatusOk) {
            EvaluateDefineValues();
            status = math_geterror(this);
        }
    } catch (std::exception& e) {
        TraceException(e, "CThread::generate2");
        ClearStatus();
        throw;
    }
    if (status == kStatusOutOfMemory) {
        WaitDialog(this, 0, "E", kStatusOutOfMemory);
        status = kStatusAlreadyReported;
    }
    if (documentKind == kDocSchematic)
        GenerationWindows().ClearViewElementRefs(this);
    return status;
}
