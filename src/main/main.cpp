// The ondrix program: a batch run ("ondrix @file") needs no display; "--version" prints the version.
#include "app/command_line.h"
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
#include "expr/expr_symbols.h"
#include "models/model_params.h"
#include "netlist/initial_conditions.h"
#include "netlist/line_dispatch.h"
#include "support/program_info.h"
#include "support/verbose_log.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void PrintUsage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: ondrix --version\n"
                 "       ondrix --help\n");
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
    InstallTransientRun();
    PrintUsage(stderr);
    FreeExprSlots();
    return 2;
}
