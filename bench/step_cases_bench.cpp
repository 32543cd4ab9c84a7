// 100 stepped transient cases of a 50-node RC ladder (.STEP of its first resistor over 100 values):
// what one case's set-up costs (writing the stepped value into the run: CG2DDoc::SetupCase) beside
// what its run costs, and how often the netlist was generated during the run (never: a stepped part
// value needs no new netlist). With "param" the resistor's value is a .PARAM symbol stepped instead,
// which reaches the part only through a new netlist in every case, for comparison.
//
//   bench_step_cases [cases [param]]
//   -> "cases=100 nodes=50 ... setup_us_per_case=... run_ms_per_case=... generations_during_run=0 status=0"
#include "app/core_install.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "support/status_codes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Times the stepping's part of every case and counts the generations.
class TimedDocument : public CG2DDoc {
public:
    int SetupCase(CThread* run, bool monteCarlo, bool firstStep) override
    {
        const auto start = Clock::now();
        const int status = CG2DDoc::SetupCase(run, monteCarlo, firstStep);
        setupSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++setups;
        return status;
    }
    int GenerateSlot(CThread* run) override
    {
        ++generations;
        return CG2DDoc::GenerateSlot(run);
    }
    double setupSeconds = 0.0;
    int setups = 0;
    int generations = 0;
};

// A ladder of 49 RC sections behind a pulse source: nodes IN, N1 ... N49.
std::string LadderText(int cases, bool symbol)
{
    std::string text = std::string("stepped ladder\n.PARAM RV=1K\nV1 IN 0 PULSE(0 1 0 1U 1U 1 2)\nR1 IN N1 ") +
                       (symbol ? "{RV}" : "1K") + "\nC1 N1 0 1N\n";
    for (int i = 2; i <= 49; ++i)
        text += "R" + std::to_string(i) + " N" + std::to_string(i - 1) + " N" + std::to_string(i) + " 1K\nC" +
                std::to_string(i) + " N" + std::to_string(i) + " 0 1N\n";
    text += std::string(".TRAN 1U 100U\n.PRINT TRAN V(N49)\n.STEP ") + (symbol ? "PARAM RV" : "R1") + " LIST";
    for (int c = 0; c < cases; ++c)
        text += " " + std::to_string(500 + 10 * c);
    return text + "\n.END\n";
}

}  // namespace

int main(int argc, char** argv)
{
    const int cases = argc > 1 ? std::atoi(argv[1]) : 100;
    const bool symbol = argc > 2 && std::string(argv[2]) == "param";
    if (cases < 1) {
        std::fprintf(stderr, "usage: bench_step_cases [cases [param]]\n");
        return 2;
    }
    if (std::string missing; !InstallCore(&missing)) {
        std::fprintf(stderr, "services not installed: %s\n", missing.c_str());
        return 2;
    }
    CCTDoc circuit{kDocText};
    circuit.path = "stepped_ladder.cir";
    TimedDocument analysis;
    analysis.circuitDocument = &circuit;
    analysis.analysisKind = kAnalysisTransient;
    analysis.numericOutput.includeNumericOutput = 0;
    CThread* run = circuit.GetThread();
    run->analysisDocument = &analysis;
    analysis.runContext.SetAnalysisKind(kAnalysisTransient);
    if (run->Circuit().ResizeSections(1) != kStatusOk)
        return 2;
    CCirPage page;
    page.kind = kPageText;
    page.text = std::make_shared<CPageText>();
    page.text->text = LadderText(cases, symbol);
    run->Circuit().sections[0].pages = {page};
    // The one generation: the text's .TRAN and .STEP fill the analysis limits.
    const auto read = Clock::now();
    if (run->generate(0, kGenerateForAnalysis) != kStatusOk)
        return 2;
    const double generateSeconds = std::chrono::duration<double>(Clock::now() - read).count();

    const auto start = Clock::now();
    const int status = analysis.Transient();
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    const int ran = analysis.setups > 0 ? analysis.setups : 1;
    std::printf("cases=%d nodes=%d first_generation_ms=%.3f total_s=%.3f setup_us_per_case=%.3f "
                "run_ms_per_case=%.3f setup_share=%.2e generations_during_run=%d status=%d\n",
                analysis.setups, static_cast<int>(run->analogNodeTotal), generateSeconds * 1e3, total,
                analysis.setupSeconds / ran * 1e6, (total - analysis.setupSeconds) / ran * 1e3,
                total > 0 ? analysis.setupSeconds / total : 0.0, analysis.generations, status);
    return status == kStatusOk ? 0 : 1;
}
