// The hidden AC noise run of a distortion run (see plots/thdn_noise.h).
#include "plots/thdn_noise.h"

#include "circuit/analysis_session.h"
#include "circuit/circuit_doc.h"
#include "netlist/run_object.h"
#include "platform/presenter.h"
#include "plots/g2d_doc.h"
#include "plots/harmonic_run.h"
#include "support/status_codes.h"
#include "support/status_pane.h"
#include "support/wait_dialog.h"
#include "support/workspace_state.h"

#include <algorithm>
#include <cmath>
#include <memory>

const char* FindMessageText(int id);

namespace {

constexpr const char* kNoisePoints = "1000";
constexpr const char* kNoiseRow = "SD(ONOISE*ONOISE)";
constexpr uint16_t kNoiseRowFlags = 0xC0;
// Below this integrated noise power (V^2) the output holds only the rounding of the noise run: the
// thermal noise of 1 Ohm alone gives 1.7e-20 V^2 in one hertz.
constexpr double kLeastNoisePower = 1e-36;

// The circuit's path with the extension "tmp".
std::string HiddenPath(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    const size_t stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : path.size();
    return path.substr(0, stem) + ".tmp";
}

// The name of a node as the noise output field takes it ("0" for ground).
std::string OutputNodeName(const CThread& run, int node)
{
    if (node == 0)
        return "0";
    return run.GetNodeName(node, 1, 0);
}

// What the distortion run had selected as current: the hidden run's start takes it over.
struct CCurrentAnalysis {
    explicit CCurrentAnalysis(CCTDoc& owner, CThread& main)
        : owner_(owner), main_(main), circuit_(WorkspaceState().currentCircuit),
          running_(WorkspaceState().runningCircuit),
          current_(WorkspaceState().currentAnalysis), ownerDoc_(owner.currentAnalysisDoc),
          mainDoc_(main.analysisDocument)
    {
    }
    ~CCurrentAnalysis()
    {
        WorkspaceState().currentCircuit = circuit_;
        WorkspaceState().runningCircuit = running_;
        WorkspaceState().currentAnalysis = current_;
        owner_.currentAnalysisDoc = ownerDoc_;
        main_.analysisDocument = mainDoc_;
    }
    CCurrentAnalysis(const CCurrentAnalysis&) = delete;
    CCurrentAnalysis& operator=(const CCurrentAnalysis&) = delete;

private:
    CCTDoc& owner_;
    CThread& main_;
    CCTDoc* circuit_;
    CCTDoc* running_;
    CANDoc* current_;
    CG2DDoc* ownerDoc_;
    CANDoc* mainDoc_;
};

// The AC analysis of the hidden circuit as the noise run needs it: the distortion document's
// stepping and Monte Carlo settings, the noise range over 1000 logarithmically spaced points, the
// temperature, the noise input and output, and the one row of the integrated output noise power.
void SetNoiseLimits(const CG2DDoc& doc, CG2DDoc& ac, const CThdnNoiseRequest& request, const std::string& output)
{
    ac.stepEntries = doc.stepEntries;
    ac.steppingSimultaneous = doc.steppingSimultaneous;
    ac.optionBits = doc.optionBits;
    ac.monteCarloRuns = doc.monteCarloRuns;
    ac.monteCarloSeed = doc.monteCarloSeed;
    ac.monteCarloAnalysis = doc.monteCarloAnalysis == request.kind ? kAnalysisAc : doc.monteCarloAnalysis;
    ac.acSweepMethod = kSweepLog;
    ac.limits.SetText(kAcFrequencyRange, doc.limits.Text(request.rangeField));
    ac.limits.SetText(kAcPoints, kNoisePoints);
    ac.temperatureMethod = doc.temperatureMethod;
    ac.limits.SetText(kAcTemperature, doc.limits.Text(request.temperatureField));
    ac.limits.SetText(kAcNoiseInput, request.inputSource);
    ac.limits.SetText(kAcNoiseOutput, output);
    ac.SetRowCount(1);
    CLimitRow& row = ac.plotRows[0];
    row.plotGroup = "1";
    row.flags = kNoiseRowFlags;
    row.xExpression = "F";
    row.yExpression = kNoiseRow;
    row.xRange = row.yRange = "Auto";
    // Nobody watches the hidden run: its row is stored, not printed, and nothing is said of that.
    ac.plotsUnprintedRows = 1;
    ac.nothingPrintedReported = 1;
    ac.quietRun = 1;
}

// The integrated output noise power at the end of every branch of the noise run.
std::vector<double> BranchTotals(CG2DDoc& ac)
{
    std::vector<double> totals;
    if (ac.waveforms.plots.empty())
        return totals;
    const CPlot& plot = ac.waveforms.plots[0];
    for (int branch = 0; branch < ac.waveforms.branchCount; ++branch) {
        const auto b = static_cast<size_t>(branch);
        if (b >= plot.branchLast.size() || plot.branchLast[b] < plot.branchFirst[b])
            break;
        totals.push_back(*ac.waveforms.GetValue(nullptr, plot.column[kPlotY], plot.branchLast[b]));
    }
    return totals;
}

} // namespace

int SetupTHDNNoise(CG2DDoc& doc, CThread& main, const CThdnNoiseRequest& request, std::vector<double>& noise)
{
    noise.clear();
    CCTDoc* owner = doc.circuitDocument;
    if (!owner)
        return kStatusAlreadyReported;
    const std::string output =
        OutputNodeName(main, request.loadNodes[0]) + "," + OutputNodeName(main, request.loadNodes[1]);

    CCurrentAnalysis current(*owner, main);
    // The hidden circuit: a private copy of the circuit of the main run, beside its file.
    auto hidden = std::make_unique<CCTDoc>(owner->documentKind);
    CThread* copy = hidden->GetThread();
    if (hidden->createStatus != kStatusOk || !copy)
        return kStatusOutOfMemory;
    hidden->SetTitle(HiddenPath(owner->path));
    hidden->opMethodLists = owner->opMethodLists;
    if (const int status = copy->InitFromMain(main))
        return status;
    if (const int status = hidden->CreateAnalysisDocs())
        return status;
    CG2DDoc* ac = hidden->AnalysisDoc(kAnalysisAc);
    if (!ac)
        return kStatusOutOfMemory;
    SetNoiseLimits(doc, *ac, request, output);

    GetPresenter().SetStatusText("Run AC for THDN");
    std::vector<double> totals;
    int status = kStatusOk;
    {
        CAnalysisSession session(*hidden);
        status = session.Start(kAnalysisAc);
        if (CG2DDoc* started = session.Analysis()) {
            started->runContext.unattended = 1;
            started->runContext.quiet = 1;
            status = session.Run();
            if (status == kStatusOk)
                totals = BranchTotals(*started);
        }
    }
    ClearStatusText();
    if (status != kStatusOk)
        return status;
    if (totals.empty()) {
        WaitDialog(&main, 0, "E", kMsgThdnNoNoiseRun);
        return kStatusAlreadyReported;
    }
    // Each branch of the noise run stands for the distortion branches of its case.
    const size_t repeats = std::max<size_t>(request.repeats, 1);
    for (const double total : totals) {
        // A circuit without noise sources gives no noise: THD+N, SNR and SINAD would be wrong.
        if (!(total > kLeastNoisePower) || !std::isfinite(total)) {
            WaitDialog(&main, 0, "E", kMsgThdnNoNoise, request.loadResistor.c_str());
            noise.clear();
            return kStatusAlreadyReported;
        }
        noise.insert(noise.end(), repeats, std::sqrt(total));
    }
    return kStatusOk;
}
