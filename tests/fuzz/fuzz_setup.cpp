#include "fuzz_setup.h"

#include "app/core_install.h"
#include "support/console_presenter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

const char* PrepareFuzzProcess()
{
    static std::string folder;
    if (!folder.empty())
        return folder.c_str();
    char pattern[] = "/tmp/ondrix-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        std::perror("ondrix fuzz: mkdtemp");
        std::abort();
    }
    folder = made;
    // The folder goes when the process ends normally; after a finding it stays for a look.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    // Read before the first library look-up.
    setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    std::filesystem::current_path(folder);
    std::string missing;
    if (!InstallCore(&missing)) {
        std::fprintf(stderr, "ondrix fuzz: services not installed: %s\n", missing.c_str());
        std::abort();
    }
    static std::FILE* sink = std::fopen("/dev/null", "w");
    static CConsolePresenter quiet(sink ? sink : stderr);
    SetPresenter(&quiet);
    return folder.c_str();
}
