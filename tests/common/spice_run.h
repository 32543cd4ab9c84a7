// Test fixtures that take a circuit from SPICE text to a solved run: the text becomes the one page
// of a circuit document's run (and its file), the run is generated, its models checked and updated
// at a temperature, and either its operating point is solved (SpiceRun) or the analysis document's
// transient is run with every engine hook installed (SpiceTransientRun). Both record the messages
// shown to the user.
#pragma once
#include "../support/recording_presenter.h"
#include "temp_dir.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "engine/gmin_stepping.h"
#include "models/device_support.h"
#include "engine/matrix_setup.h"
#include "engine/newton.h"
#include "engine/transient_grid.h"
#include "engine/transient_loop.h"
#include "engine/transient_run.h"
#include "models/model_params.h"
#include "models/spice_sources.h"
#include "run/component_expand.h"
#include "netlist/generation_steps.h"
#include "netlist/initial_conditions.h"
#include "netlist/line_dispatch.h"
#include "engine/run_driver.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "plots/g2d_doc.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

namespace spicerun {

// The text of a file in the test program's data folder.
inline std::string ReadFixture(const std::string& name)
{
    std::ifstream file(std::string(ONDRIX_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A text circuit document in a scratch folder whose run is solved to an operating point.
class SpiceRun : public ::testing::Test {
protected:
    explicit SpiceRun(std::string circuitFileName = "circuit.cir") : fileName(std::move(circuitFileName)) {}

    void SetUp() override
    {
        ResetUserBreak();
        OpenRun();
    }
    void TearDown() override
    {
        ResetUserBreak();
    }

    // Names the document's file in the scratch folder and takes its run.
    void OpenRun()
    {
        doc.path = dir / fileName;
        run = doc.GetThread();
        ASSERT_NE(run, nullptr);
    }

    // The text becomes the run's one page and the document's file.
    void SetText(const std::string& text)
    {
        ASSERT_EQ(run->Circuit().ResizeSections(1), kStatusOk);
        CCirPage page;
        page.kind = kPageText;
        page.text = std::make_shared<CPageText>();
        page.text->Edit() = text;
        run->Circuit().sections[0].pages = {page};
        WriteBytes(doc.path, text);
    }

    // Generation, then the model check and update at the temperature.
    int GenerateAt(double celsius)
    {
        if (const int status = run->generate(0, kGenerateForAnalysis))
            return status;
        run->temperature = celsius;
        if (const int status = run->modchk(celsius))
            return status;
        return run->tmpupd(celsius);
    }

    // The DC operating-point mode and the matrix set-up.
    int PrepareOperatingPoint()
    {
        CMatrixSetUpState& state = run->engine.setUp;
        state.analysisMode = kAnalysisModeDc;
        state.dcAnalysisKind = kDcKindOperatingPoint;
        run->operatingPointFlag = 1;
        return PrepareDCMatrix(*run, state.dcElements, state.dcMatrix, 1);
    }

    // The Newton iteration from the junctions' initial voltages.
    int IterateOperatingPoint()
    {
        run->engine.setUp.loadFlag = 1;
        run->iterationMode = kIterateJunctionInit;
        return iter8(*run, run->options.itl1, 0.0);
    }

    // The text set before, generated and solved at the temperature; the first failing status. The
    // tests read the MOSFETs' and bipolar transistors' terminal currents, so each is marked as an
    // expression naming them would mark it.
    int GenerateAndSolve(double celsius = 27.0)
    {
        if (const int status = GenerateAt(celsius))
            return status;
        for (CDeviceHeader* family : run->deviceFamilies)
            for (CDeviceInstance* device = family->head; device; device = device->next)
                if (device->family == kFamilyMosfet || device->family == kFamilyBipolar)
                    run->MarkDevice(device, kMarkTerminalCurrents);
        if (const int status = PrepareOperatingPoint())
            return status;
        return IterateOperatingPoint();
    }

    // The voltage of a named node; NaN (and a failure) when there is none.
    double V(const std::string& name) const
    {
        const int entry = run->nodes.FindName(name.c_str());
        EXPECT_GE(entry, 0) << name;
        if (entry < 0)
            return NAN;
        return run->realSolution[run->nodes.entries[static_cast<size_t>(entry)].number];
    }

    // The texts of the message boxes shown so far, a line each.
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + "\n";
        return text;
    }

    testdoubles::MessageEnvironment env;
    TempDir dir;
    CCTDoc doc{kDocText};
    CThread* run = nullptr;
    std::string fileName;
};

// A run whose transient analysis goes through the analysis document (a CG2DDoc or a test's own
// derived document), wired as the program wires it (the test main installs the core before every
// test).
template <class Document = CG2DDoc>
class SpiceTransientRun : public SpiceRun {
protected:
    using SpiceRun::SpiceRun;

    void SetUp() override
    {
        ResetUserBreak();
        ASSERT_NO_FATAL_FAILURE(OpenRun());
        analysis.circuitDocument = &doc;
        analysis.analysisKind = kAnalysisTransient;
        analysis.runContext.SetAnalysisKind(kAnalysisTransient);
        run->analysisDocument = &analysis;
    }
    void TearDown() override
    {
        if (run)
            run->analysisDocument = nullptr;   // the analysis document goes before the run does
        ResetUserBreak();
    }

    // Sets the text and generates the run once: its analysis commands reach the document.
    void GenerateText(const std::string& text)
    {
        ASSERT_NO_FATAL_FAILURE(SetText(text));
        ASSERT_EQ(run->generate(0, kGenerateForAnalysis), kStatusOk) << Messages();
    }

    // Generates the text once, then releases the run so that the analysis generates it afresh.
    void Load(const std::string& text)
    {
        ASSERT_NO_FATAL_FAILURE(GenerateText(text));
        run->ReleaseRun(1);
    }

    // The message boxes and the run's information text.
    std::string Messages() const { return SpiceRun::Messages() + run->infoText; }

    Document analysis;
};

} // namespace spicerun
