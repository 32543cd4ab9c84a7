// Reading a generated SPICE text of 100000 element lines through the text reader and the line
// dispatcher into a run's element records. Reports lines per second and the process's peak
// resident memory (getrusage) after the reads.
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_object.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kElements = 100000;

// A ladder of passive elements and sources: each line is one element on its own pair of nodes.
std::string GeneratedNetlist()
{
    static const char* const forms[] = {"R%d N%d N%d 1K", "C%d N%d N%d 1P", "L%d N%d N%d 1U",
                                        "V%d N%d N%d DC 1", "I%d N%d N%d DC 1M", "E%d N%d N%d N0 0 2"};
    std::string text = "generated ladder\n";
    char line[96];
    for (int i = 0; i < kElements; ++i) {
        std::snprintf(line, sizeof line, forms[i % 6], i, i, i + 1);
        text += line;
        text += '\n';
    }
    text += ".END\n";
    return text;
}

void BM_ReadNetlist(benchmark::State& state)
{
    InitNetlistHandlers();
    const std::string text = GeneratedNetlist();
    for (auto _ : state) {
        CCTDoc doc{kDocText};
        doc.path = "generated.cir";
        CThread* run = doc.GetThread();
        if (!run || run->Circuit().ResizeSections(1) || run->InitLevels())
            std::abort();
        run->defineTables.resize(1);
        CCirPage page;
        page.kind = kPageText;
        page.text = std::make_shared<CPageText>();
        page.text->text = text;
        run->Circuit().sections[0].pages = {page};
        if (run->genspice_processfile() != 0)
            std::abort();
        benchmark::DoNotOptimize(run->Circuit().objectList.head);
    }
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(kElements) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ReadNetlist)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
