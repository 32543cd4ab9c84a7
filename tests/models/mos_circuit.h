// A run object read from SPICE text, for the MOSFET tests: generation, model check and
// temperature update at a chosen temperature, the operating point, and lookups of nodes and devices.
#pragma once
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_records.h"
#include "circuit/cir_object.h"
#include "engine/newton.h"
#include "models/model_params.h"
#include "models/mos_devices.h"
#include "netlist/component_expand.h"
#include "netlist/generation_steps.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_driver.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace mostest {

inline std::string ReadFixture(const std::string& name)
{
    std::ifstream file(std::string(ONDRIX_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class MosCircuit : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitModelTables();
        InitNetlistHandlers();
        InstallDeviceExpanders();
        ResetUserBreak();
        OperatingPointGlobals = {};
        doc.path = dir / "circuit.cir";
        run = doc.GetThread();
        ASSERT_NE(run, nullptr);
    }
    void TearDown() override
    {
        ResetUserBreak();
        OperatingPointGlobals = {};
    }

    void SetText(const std::string& text)
    {
        ASSERT_EQ(run->ResizeSections(1), kStatusOk);
        CCirPage page;
        page.kind = kPageText;
        page.text = std::make_shared<CPageText>();
        page.text->text = text;
        run->sections[0].pages = {page};
    }

    // Generation, model check and update at the temperature, matrix set-up and the Newton iteration.
    int GenerateAndSolve(double celsius)
    {
        if (const int status = run->generate(0, kGenerateForAnalysis))
            return status;
        run->temperature = celsius;
        if (const int status = run->modchk(celsius))
            return status;
        if (const int status = run->tmpupd(celsius))
            return status;
        CMatrixSetUpState& state = run->engine.setUp;
        state.analysisMode = kAnalysisModeDc;
        state.dcAnalysisKind = kDcKindOperatingPoint;
        run->operatingPointFlag = 1;
        if (const int status = run->PrepareDCMatrix(state.dcElements, state.dcMatrix, 1))
            return status;
        state.loadFlag = 1;
        run->iterationMode = kIterateJunctionInit;
        return run->iter8(run->options.itl1, 0.0);
    }

    double V(const char* name) const
    {
        const int entry = run->nodes.FindName(name);
        EXPECT_GE(entry, 0) << name;
        if (entry < 0)
            return NAN;
        return run->realSolution[run->nodes.entries[static_cast<size_t>(entry)].number];
    }

    // The MOSFETs of the run by part name (upper case).
    std::map<std::string, CMosfetDevice*> Mosfets() const
    {
        std::map<std::string, CMosfetDevice*> devices;
        for (CDeviceInstance* item = run->deviceFamilies.mosfet.head; item; item = item->next) {
            auto* device = static_cast<CMosfetDevice*>(item);
            std::string name = device->element ? device->element->GetAttrValue(CirAttr(kAttrPart)) : "";
            for (char& c : name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            devices[name] = device;
        }
        return devices;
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
    CCTDoc doc{kDocText};
    CThread* run = nullptr;
};

} // namespace mostest
