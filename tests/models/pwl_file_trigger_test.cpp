// PWL sources that read their points from a file and PWL sources started by a TRIGGER.
#include "engine/matrix_setup.h"
#include "models/source_waveforms.h"

#include "../common/temp_dir.h"
#include "../engine/test_analysis_site.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "engine/gmin_stepping.h"
#include "engine/newton.h"
#include "engine/transient_loop.h"
#include "models/model_params.h"
#include "models/spice_sources.h"
#include "run/component_expand.h"
#include "run/device_expressions.h"
#include "netlist/generation_steps.h"
#include "netlist/line_dispatch.h"
#include "engine/run_driver.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "netlist/user_break.h"
#include "solver/sparse_matrix.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kData = ONDRIX_TEST_DATA;

class PwlFile : public ::testing::Test {
protected:
    PwlFile()
    {
        run.ApplyOptionDefaults(false);
        // The element was read from line 7 of a circuit file in the fixture folder.
        element.SetAttrValue(CirAttr(kAttrPart), "V1");
        element.origin.kind = 2;   // a line of a netlist file
        element.origin.file = SourceFileIndex((kData + "/circuit.cir").c_str());
        element.origin.line = 7;
    }

    // The points of the PWL text up to 1 s.
    std::vector<CPwlPoint> Points(const std::string& text)
    {
        CSourceValue value;
        EXPECT_EQ(ParseSourceSpec(run, &element, text, 0, 1, value), kStatusOk) << text << "\n" << Messages();
        EXPECT_EQ(ExpandPwl(value.pwl, 1.0), kStatusOk);
        return value.pwl.points;
    }
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : messages.presenter.boxes)
            text += box.text + "\n" + box.infoText + "\n" + box.extraText + "\n";
        return text;
    }

    testdoubles::MessageEnvironment messages;
    CCirRecord element;
    CThread run;
};

void ExpectPoints(const std::vector<CPwlPoint>& actual, const std::vector<CPwlPoint>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].time, expected[i].time, 1e-18) << i;
        EXPECT_NEAR(actual[i].value, expected[i].value, 1e-15) << i;
    }
}

TEST_F(PwlFile, TheFilesPairsStandWhereFileIsWritten)
{
    // The file breaks its pairs over lines, with tabs and CR LF line ends.
    ExpectPoints(Points("PWL (0 0) FILE pwl_points.txt (50u 4)"),
                 {{0, 0}, {10e-6, 1.5}, {20e-6, -2}, {30e-6, 3}, {50e-6, 4}});
    // Found without regard to case, by an absolute name, inside a REPEAT and under the scale factors.
    ExpectPoints(Points("PWL FILE=PWL_POINTS.TXT"), {{10e-6, 1.5}, {20e-6, -2}, {30e-6, 3}});
    ExpectPoints(Points("PWL FILE \"" + kData + "/pwl_points.txt\""), {{10e-6, 1.5}, {20e-6, -2}, {30e-6, 3}});
    ExpectPoints(Points("PWL TIME_SCALE_FACTOR=2 VALUE_SCALE_FACTOR=-1 REPEAT FOR 2 FILE pwl_points.txt ENDREPEAT"),
                 {{20e-6, -1.5}, {40e-6, 2}, {60e-6, -3}, {80e-6, -1.5}, {100e-6, 2}, {120e-6, -3}});
}

TEST_F(PwlFile, AQuotedNameMayHoldBlanksAndIsFoundBesideTheCircuit)
{
    TempDir dir;
    WriteBytes(dir / "my points.txt", "0 1 1m 2\n");
    element.origin.file = SourceFileIndex((dir / "main.cir").c_str());
    CSourceValue value;
    ASSERT_EQ(ParseSourceSpec(run, &element, "PWL FILE \"my points.txt\" 2m 0", 0, 1, value), kStatusOk)
        << Messages();
    ASSERT_EQ(ExpandPwl(value.pwl, 1.0), kStatusOk);
    ExpectPoints(value.pwl.points, {{0, 1}, {1e-3, 2}, {2e-3, 0}});
}

TEST_F(PwlFile, ABadFileIsReportedWithItsNameAndLine)
{
    TempDir dir;
    const struct {
        std::string text;
        std::vector<std::string> parts;   // what the message shows
    } cases[] = {
        {"PWL FILE nosuch.txt", {"File not found '" + kData + "/nosuch.txt'.", "circuit.cir", "Line:", "7"}},
        // A folder is no file of points.
        {"PWL FILE .", {"Invalid File name.", "circuit.cir"}},
        {"PWL FILE \"" + dir.Path() + "\"", {"Invalid File name.", dir.Path()}},
        {"PWL (0 0) FILE", {"Must specify filename."}},
        {"PWL FILE \"pwl_points.txt", {"Missing Quotes in FILE."}},
        {"PWL FILE pwl_bad_value.txt", {"Illegal value 'x1'.", kData + "/pwl_bad_value.txt", "Line:", "3"}},
        {"PWL FILE pwl_odd.txt", {"Missing vn value in PWL.", "pwl_odd.txt", "3"}},
        {"PWL (0 0) TRIGGER", {"Expecting '<expression>' to follow 'TRIGGER'."}},
        {"PWL TRIGGER {} (0 0)", {"Expecting '<expression>' to follow 'TRIGGER'."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        messages.presenter.boxes.clear();
        CSourceValue value;
        EXPECT_EQ(ParseSourceSpec(run, &element, c.text, 0, 1, value), kStatusAlreadyReported);
        const std::string shown = Messages();
        for (const std::string& part : c.parts)
            EXPECT_NE(shown.find(part), std::string::npos) << part << " in:\n" << shown;
    }
}

TEST_F(PwlFile, TriggerKeepsItsExpression)
{
    CSourceValue value;
    ASSERT_EQ(ParseSourceSpec(run, &element, "PWL NOBRKPNTS TRIGGER={V(TRIG)>=1.5} (0 0) (1n 1)", 0, 1, value),
              kStatusOk)
        << Messages();
    EXPECT_EQ(value.pwl.triggerText, "V(TRIG)>=1.5");
    EXPECT_TRUE(value.pwl.noBreakpoints);
    ASSERT_EQ(value.pwl.entries.size(), 2u);
}

// ---- a triggered PWL in a transient run ----

struct PlotPoint {
    double time;
    double in;
    double out;
};
std::vector<PlotPoint> g_plot;
int g_inNode = 0;
int g_outNode = 0;

class TriggeredPwl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetUserBreak();
        g_plot.clear();
        site.evaluatePlotPoint = [](CThread* r) {
            g_plot.push_back({r->time, r->realSolution[g_inNode], r->realSolution[g_outNode]});
            return 0;
        };
        doc.path = dir / "trigger.cir";
        run = doc.GetThread();
        ASSERT_NE(run, nullptr);
        site.InstallOn(*run);
        // The device expressions are compiled for the analysis that runs.
        run->Context().SetAnalysisKind(0);
        run->Context().operatingPoint.automaticRetry = 0;
    }
    void TearDown() override
    {
        ResetUserBreak();
    }

    int Generate(const std::string& text)
    {
        if (const int status = run->Circuit().ResizeSections(1))
            return status;
        CCirPage page;
        page.kind = kPageText;
        page.text = std::make_shared<CPageText>();
        page.text->Edit() = text;
        run->Circuit().sections[0].pages = {page};
        WriteBytes(doc.path, text);
        if (const int status = run->generate(0, kGenerateForAnalysis))
            return status;
        run->temperature = 27.0;
        if (const int status = run->modchk(27.0))
            return status;
        return run->tmpupd(27.0);
    }
    int Node(const char* name) const
    {
        const int entry = run->nodes.FindName(name);
        EXPECT_GE(entry, 0) << name;
        return entry < 0 ? 0 : run->nodes.entries[static_cast<size_t>(entry)].number;
    }
    // The operating point and the time loop of one transient case from 0 to tmax.
    int RunTransient(double tmax)
    {
        run->analysisKind = 0;
        run->tmax = tmax;
        run->tstart = 0.0;
        if (const int status = CalcTime(*run, 1, 0))
            return status;
        CIntegrationState& integration = run->engine.integration;
        integration.method = kIntegrationTrap;
        integration.maxStep = tmax / 50;
        run->grid.minimumStep = 1e-18 * integration.maxStep;
        for (const uint32_t units : {0u, kRunEndUnits})
            if (const int status = AddBreakpoint(*run, units, 0, 0, kBreakpointAnalog))
                return status;
        CMatrixSetUpState& state = run->engine.setUp;
        state.analysisMode = kAnalysisModeDc;
        state.dcAnalysisKind = kDcKindTransientOperatingPoint;
        run->operatingPointFlag = 1;
        run->tranLoop.matrixPhase = kMatrixPhaseDc;
        if (const int status = PrepareDCMatrix(*run, state.dcElements, state.dcMatrix, 1))
            return status;
        state.loadFlag = 1;
        if (const int status = BeginOperatingPoint(*run))
            return status;
        if (const int status = dctran(*run))
            return status;
        SaveAcceptedPoint(*run);
        run->operatingPointFlag = 0;
        run->tranLoop.matrixPhase = kMatrixPhaseTransient;
        state.analysisMode = kAnalysisModeTransient;
        if (const int status = ::SetUp(*run, 0, state.transientMatrix, state.transientElements))
            return status;
        state.loadFlag = 1;
        return dctran(*run);
    }
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + "\n";
        return text;
    }

    testdoubles::MessageEnvironment env;
    TempDir dir;
    testdoubles::TestAnalysisSite site;   // the plot rows of the analysis: records every point
    CCTDoc doc{kDocText};
    CThread* run = nullptr;
};

// The PWL of the triggered source, from its start.
double Waveform(double local)
{
    if (local <= 0)
        return 0.25;
    if (local < 1e-3)
        return 0.25 + (2 - 0.25) * local / 1e-3;
    if (local < 2e-3)
        return 2 + (-1 - 2) * (local - 1e-3) / 1e-3;
    return -1;
}

// The turns of the trigger V(IN) > 0.5 at the accepted points: (time, true for a turn to true).
std::vector<std::pair<double, bool>> TriggerTurns()
{
    std::vector<std::pair<double, bool>> turns;
    bool wasTrue = false;
    for (const PlotPoint& point : g_plot) {
        const bool isTrue = point.in > 0.5;
        if (isTrue != wasTrue)
            turns.emplace_back(point.time, isTrue);
        wasTrue = isTrue;
    }
    return turns;
}

// What the source gives at a time: the waveform from the last turn to true before it, or its first
// point before any and after a turn back to false (the source waits for its next firing). The
// value at a turn was computed before the turn was known.
double Expected(const std::vector<std::pair<double, bool>>& turns, double time)
{
    double origin = -1;
    for (const auto& [at, isTrue] : turns)
        if (at < time)
            origin = isTrue ? at : -1;
    return origin < 0 ? 0.25 : Waveform(time - origin);
}

TEST_F(TriggeredPwl, TheWaveformStartsAtEveryTurnOfItsTriggerToTrue)
{
    // IN is high from 1 ms to 3 ms and again from 6 ms: the trigger turns true twice.
    ASSERT_EQ(Generate("* triggered PWL\n"
                       "V1 IN 0 PULSE(0 1 1m 1n 1n 2m 5m)\n"
                       "R1 IN 0 1k\n"
                       "V2 OUT 0 PWL TRIGGER={V(IN)>0.5} (0 0.25) (1m 2) (2m -1)\n"
                       "R2 OUT 0 1k\n"
                       ".END\n"),
              kStatusOk)
        << Messages();
    EXPECT_EQ(run->sourceTriggerMark, 1);
    g_inNode = Node("IN");
    g_outNode = Node("OUT");
    ASSERT_EQ(RunTransient(8e-3), kStatusOk) << Messages();
    ASSERT_GT(g_plot.size(), 20u);

    // The accepted points at which the trigger turned true.
    std::vector<double> starts;
    bool wasTrue = false;
    for (const PlotPoint& point : g_plot) {
        const bool isTrue = point.in > 0.5;
        if (isTrue && !wasTrue)
            starts.push_back(point.time);
        wasTrue = isTrue;
    }
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[0], 1e-3, 1e-9);
    EXPECT_NEAR(starts[1], 6e-3, 1e-9);
    // Every point follows the waveform from the last start before it; from the turn back to false
    // (3 ms) to the next start the source waits at its first point, so that both firings give the
    // same waveform.
    const auto turns = TriggerTurns();
    ASSERT_EQ(turns.size(), 3u);
    EXPECT_NEAR(turns[1].first, 3e-3, 1e-8);   // the first point past the 1 ns fall
    for (const PlotPoint& point : g_plot)
        EXPECT_NEAR(point.out, Expected(turns, point.time), 1e-6) << "t=" << point.time;
    // The corners after each start are points of the run.
    for (const double start : starts)
        for (const double corner : {1e-3, 2e-3}) {
            const double t = start + corner;
            if (t > 8e-3)
                continue;
            bool hit = false;
            for (const PlotPoint& point : g_plot)
                hit = hit || std::fabs(point.time - t) < 1e-9 * 8e-3;
            EXPECT_TRUE(hit) << t;
        }
}

TEST_F(TriggeredPwl, ATriggerInsideASubcircuitNamesTheNodesOfItsOwnLevel)
{
    // T is the subcircuit's port: the trigger reads the node the call connects to it.
    ASSERT_EQ(Generate("* triggered PWL in a subcircuit\n"
                       "V1 IN 0 PULSE(0 1 1m 1n 1n 2m 5m)\n"
                       "R1 IN 0 1k\n"
                       ".SUBCKT TRG T Y\n"
                       "V2 Y 0 PWL TRIGGER={V(T)>0.5} (0 0.25) (1m 2) (2m -1)\n"
                       ".ENDS\n"
                       "X1 IN OUT TRG\n"
                       "R2 OUT 0 1k\n"
                       ".END\n"),
              kStatusOk)
        << Messages();
    g_inNode = Node("IN");
    g_outNode = Node("OUT");
    ASSERT_EQ(RunTransient(4e-3), kStatusOk) << Messages();
    // The waveform starts at the first accepted point with the trigger true.
    double start = -1;
    for (const PlotPoint& point : g_plot)
        if (start < 0 && point.in > 0.5)
            start = point.time;
    ASSERT_NEAR(start, 1e-3, 1e-6);
    const auto turns = TriggerTurns();
    for (const PlotPoint& point : g_plot)
        EXPECT_NEAR(point.out, Expected(turns, point.time), 1e-6) << "t=" << point.time;
}

TEST_F(TriggeredPwl, ATriggerThatDoesNotCompileFailsTheGeneration)
{
    EXPECT_EQ(Generate("* bad trigger\n"
                       "V2 OUT 0 PWL TRIGGER={V(OUT)>} (0 0) (1m 1)\n"
                       "R2 OUT 0 1k\n"
                       ".END\n"),
              kStatusAlreadyReported);
    EXPECT_FALSE(Messages().empty());
}

} // namespace
