// The ondrix program's batch run with the test kit installed: the same start-up as the program's
// main (src/main/main.cpp), with InstallCompactModelKit between InstallCore and InitCompactModelKit.
// "ondrix_test_kit_driver @file [switches]"; the exit code is the batch run's.
#include "test_kit.h"

#include "app/batch_run.h"
#include "app/command_line.h"
#include "app/core_install.h"
#include "app/startup_switches.h"
#include "models/compact_model_kit.h"
#include "support/math_error.h"
#include "support/verbose_log.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string commandLine = JoinCommandLine(arguments);
    VerboseInit(commandLine.c_str());
    InitError();
    std::string missing;
    if (!InstallCore(&missing)) {
        std::fprintf(stderr, "test kit driver: cannot start: %s\n", missing.c_str());
        return 3;
    }
    testkit::CTestKit kit;
    InstallCompactModelKit(&kit);
    InitCompactModelKit();
    int exitCode = 2;
    std::string errorText;
    if (InitFromCommandLine(commandLine, &errorText) != 0) {
        std::fprintf(stderr, "%s\n", errorText.c_str());
        exitCode = 1;
    } else if (!Startup().batchPath.empty()) {
        exitCode = RunStartupBatch();
    }
    ReleaseCompactModelKit();
    InstallCompactModelKit(nullptr);
    ReleaseCore();
    FreeError();
    // The kit was started and released exactly once.
    if (kit.initialised != 1 || kit.released != 1) {
        std::fprintf(stderr, "test kit driver: kit initialised %d and released %d times\n", kit.initialised,
                     kit.released);
        return 4;
    }
    return exitCode;
}
