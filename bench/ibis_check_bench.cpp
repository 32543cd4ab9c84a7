// Reading and checking a generated IBIS file of about 2 MB: one component of 300 pins, each pin
// with its own output model whose pull-down, pull-up and clamp tables have 35 rows. One iteration
// is one whole check run (version found, file read into its root, summary written), the root then
// freed. Reports the file's size and megabytes per second; the aim is under 1 s a run.
#include "tools/ibis_check_run.h"
#include "tools/ibis_log.h"
#include "tools/ibis_root.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kPins = 300;
constexpr int kTableRows = 35;

std::string GeneratedIbisFile()
{
    std::string text = "[IBIS Ver] 3.2\n[File Name] generated.ibs\n[File Rev] 1.0\n[Date] today\n"
                       "[Component] GEN300\n[Manufacturer] Ondrix\n[Package]\nR_pkg 0.2 0.1 0.3\n"
                       "L_pkg 2nH 1nH 3nH\nC_pkg 1pF 0.5pF 1.5pF\n"
                       "[Pin] signal_name model_name R_pin L_pin C_pin\n";
    char line[96];
    for (int pin = 1; pin <= kPins; ++pin) {
        std::snprintf(line, sizeof line, "P%-5d SIG%-5d OUT%-5d 0.2 2nH 1pF\n", pin, pin, pin);
        text += line;
    }
    static const char* const tables[] = {"[Pulldown]", "[Pullup]", "[GND Clamp]", "[POWER Clamp]"};
    for (int model = 1; model <= kPins; ++model) {
        std::snprintf(line, sizeof line, "[Model] OUT%d\nModel_type Output\nC_comp 2pF 1pF 3pF\n", model);
        text += line;
        text += "[Voltage Range] 3.3 3.0 3.6\n";
        for (const char* table : tables) {
            text += table;
            text += "\n| voltage I(typ) I(min) I(max)\n";
            for (int row = 0; row < kTableRows; ++row) {
                const double v = -3.3 + 9.9 * row / (kTableRows - 1);
                std::snprintf(line, sizeof line, "%8.4f %10.4fmA %10.4fmA %10.4fmA\n", v, v * 20, v * 18, v * 22);
                text += line;
            }
        }
    }
    text += "[End]\n";
    return text;
}

void BM_IbisCheckRun(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ondrix-ibis-bench";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "generated.ibs").string();
    const std::string report = (folder / "report.txt").string();
    const std::string text = GeneratedIbisFile();
    std::ofstream(path, std::ios::binary) << text;
    LOG_SetWarningsOff(0);
    for (auto _ : state) {
        if (IBIS_RunCheck(path, report) != 0)
            std::abort();
        IBIS* root = nullptr;
        benchmark::DoNotOptimize(IBIS_GetCurrent(&root));
        IBIS_FreeCurrent();
    }
    state.counters["file MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(text.size()) / 1e6 *
                                                    static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_IbisCheckRun)->Unit(benchmark::kMillisecond);

}  // namespace
