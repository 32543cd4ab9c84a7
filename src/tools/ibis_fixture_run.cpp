// The fixture circuit of the switching coefficients run by the program's own transient analysis:
// the circuit is opened as a text circuit document, its transient analysis runs to its end without
// a user, and each plot's curve is read by time.
#include "tools/ibis_fixture_run.h"

#include "circuit/analysis_session.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_open.h"
#include "plots/g2d_doc.h"
#include "results/curve_lookup.h"
#include "run/run_context.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// What the sampler keeps alive: the circuit and its finished analysis.
struct FinishedRun {
    std::unique_ptr<CCTDoc> circuit;
    std::unique_ptr<CAnalysisSession> session;
    CG2DDoc* analysis = nullptr;
    std::vector<int> hints;
};

double PlotValue(FinishedRun& run, size_t index, double t)
{
    CG2DDoc& analysis = *run.analysis;
    const CPlot& plot = analysis.waveforms.plots[index];
    if (plot.branchFirst.empty() || plot.branchLast[0] < plot.branchFirst[0])
        return 0.0;
    CYAtXQuery query;
    query.x = t;
    query.xColumn = plot.column[kPlotX];
    query.yColumn = plot.column[kPlotY];
    query.startIndex = std::max(plot.branchFirst[0], run.hints[index]);
    query.lastIndex = plot.branchLast[0];
    query.monotonic = true;
    double y = 0.0;
    const int segment = GetYAtXInBranch(analysis.waveforms, plot, 0, query, y, nullptr);
    run.hints[index] = std::max(plot.branchFirst[0], segment - 1);
    return y;
}

} // namespace

FixtureRun RunFixtureCircuit(const std::string& circuitPath)
{
    FixtureRun result;
    auto run = std::make_shared<FinishedRun>();
    int status = 0;
    run->circuit.reset(OpenCircuitFile(circuitPath.c_str(), 0, &status));
    if (!run->circuit)
        return result;
    run->session = std::make_unique<CAnalysisSession>(*run->circuit);
    if (run->session->Start(0) != 0 || !run->session->Analysis())
        return result;
    CG2DDoc& analysis = *run->session->Analysis();
    analysis.runContext.unattended = 1;
    analysis.runContext.quiet = 1;
    // The coefficients are read from the .PLOT curves, which only a window keeps otherwise.
    analysis.plotsUnprintedRows = 1;
    analysis.quietRun = 1;
    analysis.nothingPrintedReported = 1;
    if (run->session->Run() != 0)
        return result;
    run->analysis = &analysis;
    run->hints.assign(analysis.waveforms.plots.size(), 0);
    result.ran = true;
    for (size_t i = 0; i < analysis.waveforms.plots.size(); ++i)
        result.plots.push_back([run, i](double t) { return PlotValue(*run, i, t); });
    return result;
}
