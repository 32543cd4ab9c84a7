// The ondrix program: a batch run ("ondrix @file") needs no display; "--version" prints the version.
#include "app/batch_run.h"
#include "app/batch_runner.h"
#include "app/command_line.h"
#include "app/startup_switches.h"
#include "app/new_handler.h"
#include "circuit/circuit_doc.h"
#include "engine/gmin_stepping.h"
#include "engine/matrix_setup.h"
#include "netlist/component_expand.h"
#include "engine/transient_loop.h"
#include "engine/transient_run.h"
#include "models/spice_sources.h"
#include "netlist/generation_steps.h"
#include "expr/derivative_compile.h"
#include "expr/expr_compile.h"
#include "expr/expr_name_lists.h"
#include "expr/expr_symbols.h"
#include "models/model_params.h"
#include "netlist/initial_conditions.h"
#include "netlist/line_dispatch.h"
#include "support/program_info.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"
#include "support/verbose_log.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void PrintUsage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: ondrix @batchfile [/QUIET] [/PROBE] [/SAVE] [/S | /SVI | /R] [/P | /PC | /PA]\n"
                 "       ondrix --version\n"
                 "       ondrix --help\n"
                 "Each line of the batch file names a circuit file and its analyses (/T /A /D ...);\n"
                 "the report is written beside it with the extension DOC.\n");
}

} // namespace

int main(int argc, char** argv)
{
    InstallMemoryHandlers();
    if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0)) {
        std::printf("%s\n", ProgramNameAndVersion());
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintUsage(stdout);
        return 0;
    }
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string commandLine = JoinCommandLine(arguments);
    VerboseInit(commandLine.c_str());
    BuildExprSymbolIndex();
    InitModelTables();
    InitExprSlots();
    ConnectDerivativeCompiler();
    ConnectRunSlots();
    InstallMatrixSetUp();
    InstallGminStepping();
    InstallInitialConditionHooks();
    InitNetlistHandlers();
    InstallDeviceExpanders();
    InstallNetlistGeneration();
    InstallTransientLoop();
    InstallSourceTimeForms();
    InstallCircuitBatchRunner();
    InstallExprNameListHooks();

    int exitCode = 2;
    std::string errorText;
    if (InitFromCommandLine(commandLine, &errorText) != 0) {
        // A fatal start-up error: the message, then the program ends.
        WaitDialog(nullptr, 0, "E", kMsgCommandLineError, errorText.c_str());
        exitCode = 1;
    } else if (!Startup().batchPath.empty()) {
        exitCode = RunStartupBatch();
    } else {
        // Opening files needs the window program.
        PrintUsage(stderr);
    }
    FreeExprSlots();
    return exitCode;
}
