// Runs the transient analysis of one SPICE text file and prints what a comparison with another
// simulator needs: the run time of the analysis, the peak memory of the process and the numbers of
// accepted and rejected time points. bench/transient/compare.sh runs it beside ngspice.
//
//   bench_transient_run circuit.cir OUT
//   -> "time_s=0.123 peak_kb=4567 accepted=1000 rejected=3 status=0 end=0.001 out=0.5"
#include "app/core_install.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "engine/transient_run.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "support/status_codes.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Keeps the time and the output node's voltage of every accepted point, as the other simulator
// keeps its one saved vector, so that the memory figures compare like with like.
class OutputDocument : public CG2DDoc {
public:
    void StoreAcceptedPoint(CThread& run) override
    {
        times.push_back(run.time);
        values.push_back(outputNode > 0 ? run.realSolution[outputNode] : 0.0);
    }
    int outputNode = 0;
    std::vector<double> times;
    std::vector<double> values;
};

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_transient_run circuit.cir output-node\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot open '%s'\n", argv[1]);
        return 2;
    }
    std::ostringstream text;
    text << file.rdbuf();

    if (std::string missing; !InstallCore(&missing)) {
        std::fprintf(stderr, "services not installed: %s\n", missing.c_str());
        return 2;
    }

    CCTDoc circuit{kDocText};
    circuit.path = argv[1];
    OutputDocument analysis;
    analysis.circuitDocument = &circuit;
    analysis.analysisKind = kAnalysisTransient;
    CThread* run = circuit.GetThread();
    run->analysisDocument = &analysis;
    analysis.runContext.SetAnalysisKind(kAnalysisTransient);
    if (run->Circuit().ResizeSections(1) != kStatusOk)
        return 2;
    CCirPage page;
    page.kind = kPageText;
    page.text = std::make_shared<CPageText>();
    page.text->text = text.str();
    run->Circuit().sections[0].pages = {page};
    // The first generation applies the text's .TRAN to the analysis limits.
    if (run->generate(0, kGenerateForAnalysis) != kStatusOk)
        return 2;
    const int entry = run->nodes.FindName(argv[2]);
    if (entry < 0) {
        std::fprintf(stderr, "no node '%s'\n", argv[2]);
        return 2;
    }
    analysis.outputNode = run->nodes.entries[static_cast<size_t>(entry)].number;
    run->ReleaseRun(1);

    const auto start = std::chrono::steady_clock::now();
    const int status = analysis.Transient();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("time_s=%.3f peak_kb=%ld accepted=%d rejected=%d status=%d end=%g out=%g\n", seconds,
                PeakKilobytes(), run->tranLoop.acceptedCount, run->tranLoop.rejectedCount, status,
                analysis.times.empty() ? 0.0 : analysis.times.back(),
                analysis.values.empty() ? 0.0 : analysis.values.back());
    return status == kStatusOk ? 0 : 1;
}
