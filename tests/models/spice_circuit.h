// A test fixture that reads a SPICE text as a circuit's page, generates the run and solves its
// operating point (the road of tests/engine/netlist_operating_point_test.cpp), with lookups of nodes
// and devices by name.
#pragma once
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_records.h"
#include "engine/newton.h"
#include "models/model_params.h"
#include "netlist/component_expand.h"
#include "netlist/device_family.h"
#include "netlist/generation_steps.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_driver.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace testcircuits {

inline std::string ReadFixture(const std::string& name)
{
    std::ifstream file(std::string(ONDRIX_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class SpiceCircuit : public ::testing::Test {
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
        WriteBytes(doc.path, text);
    }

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

    // The device of a family made from the netlist part of that name; null (a failure) when none.
    template <class Device>
    Device* Find(CDeviceHeader& family, const std::string& part)
    {
        for (CDeviceInstance* device = family.head; device; device = device->next)
            if (device->component && device->component->GetAttrValue(CirAttr(kAttrPart)) == part)
                return static_cast<Device*>(device);
        ADD_FAILURE() << "no device " << part;
        return nullptr;
    }
    CJfetDevice* Jfet(const std::string& part) { return Find<CJfetDevice>(run->deviceFamilies.jfet, part); }

    double V(const char* name) const
    {
        const int entry = run->nodes.FindName(name);
        EXPECT_GE(entry, 0) << name;
        return entry < 0 ? NAN : run->realSolution[run->nodes.entries[static_cast<size_t>(entry)].number];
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

} // namespace testcircuits
