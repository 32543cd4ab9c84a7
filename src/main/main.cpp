// The ondrix program: a batch run ("ondrix @file") needs no display and creates no window object;
// without "@" the main frame opens with the files the line names; "--version" prints the version.
//
// Built twice: "ondrix" links no window library, so that batch runs load none, and hands a line
// without "@" to "ondrix-windows" beside it (the same program with the windows, ONDRIX_WINDOWS).
#include "app/analysis_pictures.h"
#include "app/batch_run.h"
#include "app/command_line.h"
#include "app/core_install.h"
#include "app/new_handler.h"
#include "app/startup_switches.h"
#include "app/store_limits.h"
#include "app/window_platform.h"
#include "app/window_settings.h"
#include "models/compact_model_kit.h"
#include "support/math_error.h"
#include "support/program_info.h"
#include "support/status_codes.h"
#include "support/temp_file_cleanup.h"
#include "support/verbose_log.h"
#include "support/wait_dialog.h"

#ifdef ONDRIX_WINDOWS
#include "gui/analysis_view.h"
#include "gui/ondrix_app.h"
#endif

#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void PrintUsage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: ondrix @batchfile [/QUIET] [/PROBE] [/SAVE] [/S | /SVI | /R] [/P | /PC | /PA]\n"
                 "       ondrix [circuit files] [/T | /A | /D]   (the windows)\n"
                 "       ondrix --version\n"
                 "       ondrix --help\n"
                 "Each line of the batch file names a circuit file and its analyses (/T /A /D ...);\n"
                 "the report is written beside it with the extension DOC.\n");
}

#ifndef ONDRIX_WINDOWS
// Replaces this process by the window program beside it, with the same arguments; returns only
// after a failure (reported). A batch needs no display: it draws on Qt's offscreen platform.
int StartWindowProgram(char** argv, bool batch)
{
    if (batch) {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr)
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else if (!WindowPlatformAvailable()) {
        std::fputs(kNoWindowPlatformMessage, stderr);
        return 2;
    }
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string windows = (error ? std::filesystem::path(argv[0]) : self).parent_path() / "ondrix-windows";
    std::fflush(nullptr);
    execv(windows.c_str(), argv);
    std::fprintf(stderr, "ondrix: cannot start the window program %s: %s\n", windows.c_str(), std::strerror(errno));
    return 2;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    InstallMemoryHandlers();
    // An interrupted run leaves no half-written file behind and keeps the old ones whole.
    InstallTemporaryFileCleanup();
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
    // The math-error slots of the run slots, from start-up to exit.
    InitError();
    std::string missing;
    if (!InstallCore(&missing)) {
        // A seam of the core is still empty: the program cannot run anything correctly.
        std::fprintf(stderr, "ondrix: cannot start: these services are not installed: %s\n", missing.c_str());
        ReleaseCore();
        FreeError();
        return 3;
    }

    ApplyStoreMemoryLimitFromEnvironment();
    // The installed compact-model kit (the null kit: ondrix is built without one) starts with the
    // program and releases its instances at exit.
    InitCompactModelKit();
    int exitCode = 2;
    std::string errorText;
    if (InitFromCommandLine(commandLine, &errorText) != 0) {
        // A fatal start-up error: the message, then the program ends.
        WaitDialog(nullptr, 0, "E", kMsgCommandLineError, errorText.c_str());
        exitCode = 1;
    } else if (!Startup().batchPath.empty()) {
        // A batch run reads the settings the windows keep (the folder lists); it writes nothing.
        LoadSettingsFile(Startup().settingsPath);
        LoadProgramLibraries();
#ifdef ONDRIX_WINDOWS
        exitCode = RunWindowBatch(argc, argv);
#else
        // A batch that asks for pictures or prints of windows runs in the window program, which
        // draws them; any other loads no window library.
        const bool windows =
            BatchFileAsksForPictures(Startup().batchPath) || Startup().printAnalysis || Startup().printCircuit;
        exitCode = windows ? StartWindowProgram(argv, true) : RunStartupBatch();
#endif
    } else {
        // Without "@" the program opens its windows (and the files the line names).
#ifdef ONDRIX_WINDOWS
        exitCode = RunWindowProgram(argc, argv);
#else
        exitCode = StartWindowProgram(argv, false);
#endif
    }
    ReleaseCompactModelKit();
    ReleaseCore();
    FreeError();
    return exitCode;
}
