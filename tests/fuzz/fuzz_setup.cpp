/*
 * Holds the state and steps the harnesses share, all resting on one scratch folder for the whole
 * process. Writing a file asks for that folder by calling the set-up, so the first caller performs
 * it and later ones get the stored path. Files are replaced by name, so one input's file lasts
 * until the next write under that name. Failures of the set-up and differing round trips abort,
 * while a circuit that fails to generate is passed over.
 */
#include "fuzz_setup.h"

#include "app/core_install.h"
#include "circuit/analysis_start.h"
#include "circuit/circuit_doc.h"
#include "models/usrwav_files.h"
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

// The static folder is both the result and the mark that set-up was done; it is filled before the
// services are installed.
const char* PrepareFuzzProcess()
{
    static std::string folder;
    if (!folder.empty())
        return folder.c_str();
    // TMPDIR may name a memory file system: every save ends with a flush to the disk, which on a
    // busy disk makes the saving harnesses wait more than they compute.
    const char* temp = std::getenv("TMPDIR");
    // mkdtemp replaces the trailing X characters in place, so the pattern must be a writable
    // string.
    std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/ondrix-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    if (!made) {
        std::perror("ondrix fuzz: mkdtemp");
        std::abort();
    }
    folder = made;
    // The folder goes when the process ends normally; after a finding it stays for a look.
    std::atexit([] {
        // With an error code, a failed removal is not thrown out of the exit handler, which would
        // terminate the process.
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
    // Both statics live on after this call, since the presenter stays set; without the null
    // device, messages go to stderr.
    static std::FILE* sink = std::fopen("/dev/null", "w");
    static CConsolePresenter quiet(sink ? sink : stderr);
    SetPresenter(&quiet);
    return folder.c_str();
}

std::string WriteFuzzFile(const char* name, const uint8_t* data, size_t size)
{
    // The stream closes on return, so the caller can open the path at once.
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
    // Each step runs only when the one before returned 0.
    int status = run->setupforgen();
    if (status == 0)
        status = run->modchk(kStartTemperature);
    if (status == 0)
        run->tmpupd(kStartTemperature);
}

void CloseFuzzCircuit(CCTDoc* circuit)
{
    // The circuit must still exist here; the caller's pointer is invalid afterwards.
    circuit->closeallanalysisports(1);
    ClearCurrentAnalysisDoc();
    delete circuit;
}

void LookUpFuzzCurve(const CSourceCurve& curve)
{
    if (curve.x.empty())
        return;
    // One hint passes through every look-up: points 0 and 2 give -1, 0, 1, 2, 3, then 0 again.
    size_t hint = 0;
    CurveValueAt(curve, curve.x.front() - 1.0, hint);
    for (size_t i = 0; i < curve.x.size(); ++i) {
        CurveValueAt(curve, curve.x[i], hint);
        if (i + 1 < curve.x.size())
            CurveValueAt(curve, 0.5 * (curve.x[i] + curve.x[i + 1]), hint);
    }
    CurveValueAt(curve, curve.x.back() + 1.0, hint);
    // Going back to the start tries a hint left by the far end.
    CurveValueAt(curve, curve.x.front(), hint);
}

void ReadFuzzCurves(const uint8_t* data, size_t size, FuzzCurveReader read)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"", "V(OUT)"}) {
        CSourceCurve curve;
        std::string reason;
        if (read(text, name, curve, reason))
            LookUpFuzzCurve(curve);
    }
}

void RequireSameText(const char* what, const std::string& first, const std::string& second)
{
    if (first == second)
        return;
    // The four-iterator form stops at the shorter text: "abc" against "abcd" gives offset 3.
    const auto differ = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
    WriteFuzzFile("mismatch-first", reinterpret_cast<const uint8_t*>(first.data()), first.size());
    WriteFuzzFile("mismatch-second", reinterpret_cast<const uint8_t*>(second.data()), second.size());
    std::fprintf(stderr,
                 "ondrix fuzz: %s: written again, %zu bytes instead of %zu, first difference at %zu (both texts "
                 "are in %s, mismatch-first and mismatch-second)\n",
                 what, second.size(), first.size(), static_cast<size_t>(differ.first - first.begin()),
                 PrepareFuzzProcess());
    // abort skips the exit handlers, so the folder with both texts remains.
    std::abort();
}
