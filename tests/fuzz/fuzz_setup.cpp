#include "fuzz_setup.h"

#include "app/core_install.h"
#include "circuit/analysis_start.h"
#include "circuit/circuit_doc.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "support/console_presenter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace {

constexpr double kStartTemperature = 27.0;

}  // namespace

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

std::string WriteFuzzFile(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = std::string(PrepareFuzzProcess()) + "/" + name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

std::string ReadFuzzFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void GenerateFuzzCircuit(CCTDoc& circuit)
{
    CThread* run = circuit.GetThread();
    if (!run)
        return;
    circuit.SelectAnalysisDoc(run->Circuit().FindMainSection(), kAnalysisKindTransient);
    if (CG2DDoc* analysis = circuit.currentAnalysisDoc)
        analysis->runContext.SetAnalysisKind(kAnalysisKindTransient);
    int status = run->setupforgen();
    if (status == 0)
        status = run->modchk(kStartTemperature);
    if (status == 0)
        run->tmpupd(kStartTemperature);
}

void CloseFuzzCircuit(CCTDoc* circuit)
{
    circuit->closeallanalysisports(1);
    ClearCurrentAnalysisDoc();
    delete circuit;
}

void RequireSameText(const char* what, const std::string& first, const std::string& second)
{
    if (first == second)
        return;
    const auto differ = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
    std::fprintf(stderr, "ondrix fuzz: %s: written again, %zu bytes instead of %zu, first difference at %zu\n",
                 what, second.size(), first.size(), static_cast<size_t>(differ.first - first.begin()));
    std::abort();
}
