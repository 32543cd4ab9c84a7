#include "app/core_install.h"

#include "app/batch_run.h"
#include "app/batch_runner.h"
#include "app/expr_documents_source.h"
#include "app/headless_shell.h"
#include "app/macro_documents.h"
#include "app/shortcut_table.h"
#include "app/text_macros.h"
#include "app/workspace.h"
#include "components/package_library.h"
#include "components/shape_libraries.h"
#include "digital/digital_side.h"
#include "circuit/circuit_doc.h"
#include "engine/analysis_cases.h"
#include "expr/derivative.h"
#include "expr/derivative_compile.h"
#include "expr/expr_documents.h"
#include "expr/expr_compile.h"
#include "expr/expr_symbols.h"
#include "models/compact_model_kit.h"
#include "models/core_state_ops.h"
#include "models/model_parameters.h"
#include "models/model_params.h"
#include "models/spice_sources.h"
#include "netlist/circuit_run.h"
#include "run/component_expand.h"
#include "netlist/generation_steps.h"
#include "netlist/info_listing.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_messages.h"
#include "netlist/schematic_macros.h"
#include "netlist/section_definitions.h"
#include "netlist/support_services.h"
#include "netlist/user_break.h"
#include "plots/animated_parts.h"
#include "plots/curve_performance_engine.h"
#include "plots/g2d_measure_rows.h"
#include "plots/stored_result_ops.h"
#include "support/core_services.h"
#include "support/current_run.h"
#include "support/math_error.h"
#include "support/verbose_log.h"
#include "support/workspace_state.h"

namespace {

// A required service and how to see that it is there.
struct CoreService {
    const char* name;
    bool (*present)();
};

const CoreService kRequiredServices[] = {
    {"circuit text reader", [] { return CircuitTextReaderInstalled(); }},
    {"circuit runs", [] { return CircuitRunRoutineInstalled(); }},
    {"current run", [] { return CurrentRunRoutineInstalled(); }},
    {"derivative compiler", [] { return g_compileForDerivative != nullptr; }},
    {"stored-result operations", [] { return StoredResultActionsInstalled(); }},
    {"core-variable operations", [] { return CoreStateActionsInstalled(); }},
    {"expression documents", [] { return ExprDocumentsInstalled(); }},
    {"batch circuit runner", [] { return BatchCircuitRunnerInstalled(); }},
    {"user-break site", [] { return UserBreakSiteInstalled(); }},
    {"run-message windows", [] { return RunMessageWindowsInstalled(); }},
    {"Info listing source", [] { return InfoListingSourceInstalled(); }},
    {"generation windows", [] { return GenerationWindowsInstalled(); }},
    {"model-parameter lookup", [] { return ModelParameterLookupInstalled(); }},
    {"exception report", [] { return ExceptionReportHookInstalled(); }},
    {"performance functions", [] { return PerformanceEngineInstalled(); }},
    {"macro files", [] { return MacroDocumentOpenerInstalled(); }},
    {"workspace", [] { return WorkspaceStateInstalled(); }},
    {"animated parts", [] { return AnimatedPartsSiteInstalled(); }},
};

} // namespace

bool CheckCoreServices(std::string* missing)
{
    std::string names;
    MissingCoreServices(&names);   // the support layer's own
    for (const CoreService& service : kRequiredServices) {
        if (service.present())
            continue;
        if (!names.empty())
            names += ", ";
        names += service.name;
    }
    if (missing)
        *missing = names;
    return names.empty();
}

bool InstallCore(std::string* missing)
{
    // Tables first (the later steps read them), then the seams from the bottom layer up; the run
    // lookup before anything may compute on a worker thread.
    InstallSupportServices();
    InstallWorkspace();
    BuildExprSymbolIndex();
    InitModelTables();
    InstallCatalogueParameterLookup();
    FreeExprSlots();   // empty scratch slots, also when installing again
    InitNetlistHandlers();
    ConnectDerivativeCompiler();
    InstallStoredResultActions();
    InstallPerformanceEngine();
    InstallMeasureNameLookup();
    InstallCoreStateActions();
    InstallExprDocuments();
    InstallDeviceExpanders();
    // The program has no compact-model kit of its own: a program built with one installs it after
    // this (InstallCompactModelKit) and before InitCompactModelKit.
    InstallCompactModelKit(&NullCompactModelKit());
    InstallSourceTimeForms();
    InstallNetlistGeneration();
    InstallDigitalSide();
    ConnectRunSlots();
    InstallCircuitBatchRunner();
    InstallHeadlessShell();
    // A released run leaves its values in the animated parts of its schematic.
    InstallAnimatedPartsSite();
    InstallDocumentMacros();
    InstallMacroDocuments();
    InstallShortcutCommandTable();
    // An exception caught around a run is that run's failure: the batch report and the numeric
    // output get its text.
    SetExceptionReportHook(ShowExceptionReport);
    return CheckCoreServices(missing);
}

void ReleaseCore()
{
    FreeExprSlots();
}

int LoadProgramLibraries()
{
    const int shapes = LoadShapeLibraries();
    VerboseLog("Start Loading Package Files.\n");
    const int packages = PackageLibrary().LoadPackageFiles();
    VerboseLog("Finished Load Package Files.\n");
    return shapes ? shapes : packages;
}
