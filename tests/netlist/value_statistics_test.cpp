// The value statistics of the schematic: a small netlist read through the element handlers, each
// element given a test device that keeps value records the way a family does; the table that a
// preparation builds, and the RMS, average and peak values at accepted time points.
#include "netlist/value_statistics.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "models/diode_devices.h"
#include "models/passive_devices.h"
#include "models/spice_sources.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_object.h"
#include "netlist/spice_lines.h"
#include "support/owned_string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

using testdoubles::MessageEnvironment;

namespace {

// A device of a test family: four pin currents, six branch voltages (between nodes index+1 and 0),
// two powers and a source power.
struct ValueDevice : CDeviceInstance {
    CValueRecord currents[4];
    CValueRecord voltages[6];
    CValueRecord powers[2];
    CValueRecord sourcePower;
    int ownKind = 0;

    CValueRecordRef DisplayValue(int role, int index) override
    {
        switch (role) {
        case kValueCurrent:
            return index >= 0 && index < 4 ? CValueRecordRef{&currents[index]} : CValueRecordRef{};
        case kValueBranchVoltage:
            return index >= 0 && index < 6 ? CValueRecordRef{&voltages[index], index + 1, 0} : CValueRecordRef{};
        case kValuePower:
            return index >= 0 && index < 2 ? CValueRecordRef{&powers[index]} : CValueRecordRef{};
        case kValueSourcePower:
            return {&sourcePower};
        default:
            return {};
        }
    }
    int DisplayComponentKind() const override { return ownKind; }
};

class ValueStatistics : public ::testing::Test {
protected:
    void SetUp() override
    {
        run = doc.GetThread();
        ASSERT_NE(run, nullptr);
        run->Context().SetAnalysisKind(0);
        schematic = dynamic_cast<CCirThread*>(run);
        ASSERT_NE(schematic, nullptr);
        ASSERT_EQ(run->InitLevels(), kStatusOk);
        ASSERT_EQ(run->levelTable[1].kind, kLevelKindMacro);
        // The small netlist: a resistor, a capacitor, a diode and a voltage source.
        const std::string path = dir / "values.cir";
        WriteBytes(path, "R1 IN OUT 1K\nC1 OUT 0 1U\nD1 OUT 0 DMOD\nV1 IN 0 DC 5\n");
        ASSERT_EQ(run->PushIncludeFile(path.c_str()), 0);
        char* line = nullptr;
        while (ReadSpiceLine(run->includeStack.Current(), &line, 0, nullptr) == 0)
            ASSERT_EQ(run->ProcessSpiceLine(line), kStatusOk) << line;
        str_free(&line);
        run->includeStack.CloseAll();
        CDeviceFamilies& families = run->deviceFamilies;
        const std::map<char, CDeviceHeader*> familyOf = {
            {'R', &families.resistor}, {'C', &families.capacitor}, {'D', &families.diode}, {'V', &families.spiceSource}};
        for (CLinkNode* node = run->Circuit().objectList.head; node; node = node->next) {
            CCirRecord* element = ObjectOfNode(node);
            const std::string part = element->GetAttrValue(CirAttr(kAttrPart));
            auto* device = new ValueDevice;
            device->component = element;
            element->device = device;
            familyOf.at(part[0])->AddDevice(device);
            devices[part] = device;
        }
    }
    void TearDown() override
    {
        run->FreeCurrentVariables();
        for (CDeviceHeader* header : run->deviceFamilies)
            header->DeleteDevices();
    }

    void Options(int rms, int average, int peak, int voltage)
    {
        doc.valueDisplay.calcRms = rms;
        doc.valueDisplay.calcAvg = average;
        doc.valueDisplay.calcPeak = peak;
        doc.valueDisplay.calcVoltage = voltage;
    }

    // One accepted point at time t with the resistor's current sample.
    void Point(double t, double current, double voltage = 0.0)
    {
        run->time = t;
        devices["R1"]->currents[0].current = current;
        devices["R1"]->voltages[0].current = voltage;
        run->UpdateDeviceStatistics(0);
    }

    MessageEnvironment env;
    TempDir dir;
    CCTDoc doc{kDocSchematic};
    CThread* run = nullptr;
    CCirThread* schematic = nullptr;
    std::map<std::string, ValueDevice*> devices;
};

TEST_F(ValueStatistics, WithEveryOptionOffNoTableIsMade)
{
    Options(0, 0, 0, 1);
    run->PrepareCurrentDisplay();
    EXPECT_EQ(run->currentVariables->Count(), 0);
    Point(1e-3, 2.0);
    EXPECT_EQ(devices["R1"]->currents[0].peak, 0.0);
    EXPECT_EQ(devices["R1"]->currents[0].average, 0.0);
}

TEST_F(ValueStatistics, OutsideTransientRunsNothingIsPrepared)
{
    Options(1, 1, 1, 1);
    run->Context().SetAnalysisKind(1);
    run->PrepareCurrentDisplay();
    EXPECT_EQ(run->currentVariables->Count(), 0);
    EXPECT_EQ(schematic->statisticsOptions[0], 0);
}

TEST_F(ValueStatistics, TheTableHoldsTheRecordsOfEachKind)
{
    // Resistor, capacitor: I, one voltage, two powers. Diode: one fixed current, one voltage, two
    // powers. SPICE voltage source: I, one voltage, two powers and its source power.
    Options(0, 1, 0, 1);
    run->PrepareCurrentDisplay();
    EXPECT_EQ(run->currentVariables->Count(), 4 + 4 + 4 + 5);
    EXPECT_EQ(run->currentVariables->branchVoltages.size(), 4u);
    EXPECT_EQ(schematic->statisticsOptions[1], 1);
    // Powers are not integrated for their RMS.
    int rmsEntries = 0;
    for (const CCurrentVariable& entry : run->currentVariables->entries)
        rmsEntries += entry.rmsFlag;
    EXPECT_EQ(rmsEntries, 8);

    // Without voltages the branch-voltage records are left out.
    Options(0, 1, 0, 0);
    run->PrepareCurrentDisplay();
    EXPECT_EQ(run->currentVariables->Count(), 3 + 3 + 3 + 4);
    EXPECT_TRUE(run->currentVariables->branchVoltages.empty());
}

TEST_F(ValueStatistics, PartsOutsideSchematicLevelsAndAfterAnInterfaceDeviceAreLeftOut)
{
    Options(0, 0, 1, 0);
    // A resistor of a subcircuit level takes no part.
    ASSERT_EQ(run->EnsureLevels(2), kStatusOk);
    run->levelTable[2].kind = kLevelKindSubckt;
    ObjectOfNode(run->Circuit().objectList.head)->level = 2;
    run->PrepareCurrentDisplay();
    EXPECT_EQ(run->currentVariables->Count(), 3 + 3 + 4);

    // A digital interface part ends the walk of its family: the capacitor behind it is not listed.
    ObjectOfNode(run->Circuit().objectList.head)->level = 1;
    CCirRecord* interfacePart = run->CreateObjectOfSize(kObjComponent);
    ASSERT_NE(interfacePart, nullptr);
    interfacePart->compKind = kCompKindDigitalInput;
    auto* interfaceDevice = new ValueDevice;
    interfaceDevice->component = interfacePart;
    interfacePart->device = interfaceDevice;
    CDeviceHeader& capacitors = run->deviceFamilies.capacitor;
    capacitors.RemoveDevice(devices["C1"]);
    capacitors.AddDevice(interfaceDevice);
    capacitors.AddDevice(devices["C1"]);
    run->PrepareCurrentDisplay();
    EXPECT_EQ(run->currentVariables->Count(), 3 + 3 + 4);

    // An inductor of a mutual inductor has no component and counts as an inductor.
    auto* coupled = new ValueDevice;
    coupled->ownKind = 3;
    run->deviceFamilies.inductor.AddDevice(coupled);
    run->PrepareCurrentDisplay();
    EXPECT_EQ(run->currentVariables->Count(), 3 + 3 + 4 + 3);
}

TEST_F(ValueStatistics, FirstAndLaterPointsFollowTheRunningFormulas)
{
    Options(1, 1, 1, 1);
    run->PrepareCurrentDisplay();
    ASSERT_GT(run->currentVariables->Count(), 0);
    const CValueRecord& current = devices["R1"]->currents[0];

    Point(1e-3, -2.0, 4.0);
    EXPECT_DOUBLE_EQ(current.rms, 2.0);        // |v| at the first point
    EXPECT_DOUBLE_EQ(current.average, -1.0);   // (v + 0) * 0.5
    EXPECT_DOUBLE_EQ(current.peak, -2.0);
    EXPECT_DOUBLE_EQ(current.previous, -2.0);

    Point(3e-3, 1.0, 2.0);
    // RMS: sqrt((4 * 1e-3 + 1 * 2e-3) / 3e-3); average: ((1 - 2) * 0.5 * 2e-3 + 1e-3 * -1) / 3e-3.
    EXPECT_NEAR(current.rms, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(current.average, -2.0 / 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(current.peak, -2.0);      // |1| is not above |-2|
    // The resistor's second power record: RMS of its voltage times RMS of its current.
    const ValueDevice& resistor = *devices["R1"];
    EXPECT_NEAR(resistor.voltages[0].rms, std::sqrt((16 * 1e-3 + 4 * 2e-3) / 3e-3), 1e-12);
    EXPECT_NEAR(resistor.powers[1].rms, resistor.voltages[0].rms * current.rms, 1e-12);
    EXPECT_EQ(resistor.powers[0].rms, 0.0);

    // A new preparation starts from zero.
    run->PrepareCurrentDisplay();
    EXPECT_EQ(current.rms, 0.0);
    EXPECT_EQ(current.average, 0.0);
    EXPECT_EQ(current.peak, 0.0);
    EXPECT_EQ(schematic->lastStatisticsUpdate, 0.0);
}

TEST_F(ValueStatistics, ZeroSamplesAndTinySamples)
{
    Options(1, 0, 0, 0);
    run->PrepareCurrentDisplay();
    const CValueRecord& current = devices["R1"]->currents[0];
    Point(1e-3, 0.0);
    EXPECT_EQ(current.rms, 0.0);
    // A sample below 1e-50 counts as 1e-50: the RMS stays a number.
    Point(2e-3, -1e-300);
    EXPECT_NEAR(current.rms, 1e-50 * std::sqrt(0.5), 1e-60);
    EXPECT_FALSE(std::isnan(current.rms));
}

TEST_F(ValueStatistics, DisplayVoltagesComeFromTheSolution)
{
    Options(0, 0, 1, 1);
    run->PrepareCurrentDisplay();
    ASSERT_EQ(run->AllocSolutionVectors(4, 0), kStatusOk);
    run->realSolution[0] = 0.0;
    run->realSolution[1] = 3.0;
    run->ComputeDisplayVoltages();
    EXPECT_EQ(devices["R1"]->voltages[0].current, 3.0);
    EXPECT_EQ(devices["D1"]->voltages[0].current, 3.0);
}

TEST(ValueDisplaySettings, AStatisticThatIsOffShowsTheLastValue)
{
    struct Case {
        int rms, average, peak, measure;
        int expectedMeasure, expectedVoltage;
    };
    const Case cases[] = {
        {0, 0, 0, kDisplayPeak, kDisplayLast, 0},    {0, 0, 1, kDisplayPeak, kDisplayPeak, 0},
        {0, 1, 0, kDisplayRms, kDisplayLast, 0},     {1, 0, 0, kDisplayRms, kDisplayRms, 1},
        {1, 0, 0, kDisplayAverage, kDisplayLast, 1}, {0, 0, 0, kDisplayLast, kDisplayLast, 0},
    };
    for (const Case& c : cases) {
        CValueDisplaySettings settings;
        settings.calcRms = c.rms;
        settings.calcAvg = c.average;
        settings.calcPeak = c.peak;
        settings.displayMeasure = c.measure;
        settings.NormalizeDisplayMeasure();
        EXPECT_EQ(settings.displayMeasure, c.expectedMeasure) << c.rms << c.average << c.peak << c.measure;
        EXPECT_EQ(settings.calcVoltage, c.expectedVoltage);
    }
}

TEST(DeviceValueKinds, PassiveDevicesAndNamedCurrents)
{
    CDeviceInstance device;
    for (int kind : {2, 3, 4})
        EXPECT_EQ(IsPassiveDevice(&device, kind), &device);
    for (int kind : {1, 5, 30})
        EXPECT_EQ(IsPassiveDevice(&device, kind), nullptr);
    EXPECT_EQ(DisplayKindRow(9).fixedCurrents, 4);
    EXPECT_EQ(DisplayKindRow(9).branchVoltages, 6);
    EXPECT_STREQ(DisplayKindRow(15).currentNames[1], "IB");
    EXPECT_EQ(DisplayKindRow(140).branchVoltages, 0);
    EXPECT_EQ(DisplayKindRow(123).currentNames, nullptr);
    EXPECT_STREQ(DisplayKindRow(999).currentNames[0], "I");
}

} // namespace
