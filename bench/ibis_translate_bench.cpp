// Translating one pin of an IBIS file: the push-pull output PPW_OUT of pin 1 of BUF3D in
// tests/tools/data/ibis/buffers.ibs at its three corners, with the fixture circuit of each corner
// run by the program's own transient analysis for the switching coefficients. One iteration is
// one whole translation as a batch line makes it (the check run, the prepared tables, the library
// with its test circuit written beside the file), the root then freed; the aim is under 1 s.
#include "tools/ibis_check_run.h"
#include "tools/ibis_component.h"
#include "tools/ibis_fixture_run.h"
#include "tools/ibis_log.h"
#include "tools/ibis_root.h"
#include "tools/ibis_translate.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void BM_IbisTranslatePin(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ondrix-ibis-translate-bench";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "buffers.ibs").string();
    std::filesystem::copy_file(ONDRIX_IBIS_BENCH_FILE, path, std::filesystem::copy_options::overwrite_existing);
    const std::string report = (folder / "report.txt").string();
    LOG_SetWarningsOff(0);
    for (auto _ : state) {
        if (IBIS_RunCheck(path, report) != 0)
            std::abort();
        IBIS* root = nullptr;
        CMPNT* components = nullptr;
        if (IBIS_GetCurrent(&root) != 1 || !IBIS_GetComponents(root, &components))
            std::abort();
        CIBISDlg translator;
        translator.root = root;
        translator.PrepareTables();
        translator.ClassifyModels();
        translator.component = CMPNT_Find(components, "BUF3D");
        translator.outputPath = (folder / "buffers.lib").string();
        translator.fixturePath = (folder / "$IBIS2$.TMP").string();
        translator.simulate = RunFixtureCircuit;
        translator.batch = true;
        translator.FillRows("1");
        if (!translator.component || translator.rows.size() != 1 || translator.CreateModels() != 0)
            std::abort();
        IBIS_FreeCurrent();
    }
    std::ifstream library(folder / "buffers.lib");
    std::ostringstream text;
    text << library.rdbuf();
    // The coefficients of all three corners were extracted.
    if (text.str().find(".SUBCKT PPW_OUT_MAX_VKDF TRIG 15 IN EN") == std::string::npos)
        std::abort();
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_IbisTranslatePin)->Unit(benchmark::kMillisecond);

}  // namespace
