// The compact-model kit seam and its adapter's pieces that no batch run shows on its own: which kit
// is installed, which model types belong to which kit family, the snapshot copy of a kit
// instance's state values.
#include "../app/cmkit_kit/test_kit.h"
#include "../common/spice_run.h"
#include "models/kit_devices.h"
#include "models/model_types.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

TEST(CompactModelKit, TheCompositionRootInstallsTheNullKit)
{
    // Every test starts from InstallCore: the null kit, which computes no model type.
    EXPECT_EQ(&InstalledCompactModelKit(), &NullCompactModelKit());
    EXPECT_FALSE(CompactModelKitAvailable());
    for (int type = 0; type < kModelTypeCount; ++type)
        EXPECT_EQ(InstalledCompactModelKit().ModelType(type), nullptr) << type;

    testkit::CTestKit kit;
    EXPECT_EQ(InstallCompactModelKit(&kit), &NullCompactModelKit());
    EXPECT_TRUE(CompactModelKitAvailable());
    EXPECT_EQ(InitCompactModelKit(), 0);
    ReleaseCompactModelKit();
    EXPECT_EQ(kit.initialised, 1);
    EXPECT_EQ(kit.released, 1);
    EXPECT_NE(InstalledCompactModelKit().ModelType(testkit::kTestKitModelType), nullptr);
    EXPECT_EQ(InstalledCompactModelKit().ModelType(98), nullptr);
    // Null puts the null kit back.
    EXPECT_EQ(InstallCompactModelKit(nullptr), &kit);
    EXPECT_EQ(&InstalledCompactModelKit(), &NullCompactModelKit());
}

// The catalogue's kit types, their families by code range, and nothing else.
TEST(CompactModelKit, KitModelTypesBelongToTheirFamilies)
{
    const struct {
        int first, last, family;
    } ranges[] = {
        {44, 47, kFamilyMextram}, {48, 49, kFamilyModella}, {50, 77, kFamilyMos11},      {78, 89, kFamilyMos20},
        {90, 93, kFamilyMos31},   {94, 97, kFamilyMos40},   {98, 103, kFamilyPsp},        {104, 104, kFamilyJuncap4},
        {105, 105, kFamilyJuncap200}, {106, 111, kFamilyPspNqs},
    };
    for (const auto& range : ranges)
        for (int type = range.first; type <= range.last; ++type) {
            EXPECT_EQ(KitFamilyOf(type), range.family) << type;
            EXPECT_TRUE(IsKitModelType(type)) << type;
            EXPECT_TRUE(IsKitFamily(range.family));
        }
    // Every type with the catalogue's kit flag is a kit type, and no other.
    for (int type = 0; type < kModelTypeCount; ++type)
        EXPECT_EQ(IsKitModelType(type), (ModelTypeTable[type].typeFlags & kModelTypeKit) != 0) << type;
    for (const int type : {-1, 0, 1, 3, 43, 112, 113, kModelTypeCount})
        EXPECT_EQ(KitFamilyOf(type), -1) << type;
    for (const int family : {kFamilyDiode, kFamilyBipolar, kFamilyMosfet, kFamilyBsim4})
        EXPECT_FALSE(IsKitFamily(family));
}

// A device of the test kit's diode, evaluated once at a forward bias.
struct KitDiode {
    KitDiode()
    {
        std::string error;
        const std::vector<double> values = {2e-14, 1.5, 10.0, 2e-12, 5e-9};
        device.type = &testkit::TestKitDiodeType();
        device.instance = device.type->CreateInstance(values, &error);
        EXPECT_NE(device.instance, nullptr) << error;
        CKitContext context;
        EXPECT_EQ(device.instance->UpdateTemperature(context, &error), 0) << error;
        double v[3] = {0.8, 0.0, 0.1}, i[3], g[9], q[1], c[3];
        CKitEvaluation e;
        e.context = &context;
        e.start = KitStart::kInitialConditions;
        e.chargesWanted = true;
        e.voltages = v;
        e.currents = i;
        e.conductances = g;
        e.charges = q;
        e.capacitances = c;
        device.instance->Evaluate(e);
    }
    CKitDevice device;
};

// Count mode only advances the slot; save writes the kit's values from the slot on; restore gives
// them back to the instance after it moved.
TEST(CompactModelKit, SnapshotsCopyTheKitStateValues)
{
    KitDiode diode;
    CKitInstance& instance = *diode.device.instance;
    ASSERT_EQ(instance.StateValueCount(), 3);
    const std::vector<double> saved = {instance.StateValue(0), instance.StateValue(1), instance.StateValue(2)};
    EXPECT_NEAR(saved[0], 0.7, 1e-15);   // the junction voltage of the evaluation: V(A) − V(internal)

    std::vector<double> record(6, -1.0);
    int slot = 2;
    CopyKitInstanceState(diode.device, kKitStateCount, record.data(), &slot);
    EXPECT_EQ(slot, 5);
    EXPECT_EQ(record, std::vector<double>(6, -1.0));

    slot = 2;
    CopyKitInstanceState(diode.device, kKitStateSave, record.data(), &slot);
    EXPECT_EQ(slot, 5);
    EXPECT_EQ(std::vector<double>(record.begin() + 2, record.begin() + 5), saved);
    EXPECT_EQ(record[1], -1.0);
    EXPECT_EQ(record[5], -1.0);

    for (int i = 0; i < 3; ++i)
        instance.SetStateValue(i, 0.0);
    slot = 2;
    CopyKitInstanceState(diode.device, kKitStateRestore, record.data(), &slot);
    EXPECT_EQ(slot, 5);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(instance.StateValue(i), saved[static_cast<size_t>(i)]) << i;

    // A device that no kit computes keeps no slots.
    CKitDevice placeholder;
    slot = 0;
    CopyKitInstanceState(placeholder, kKitStateSave, record.data(), &slot);
    EXPECT_EQ(slot, 0);
}

// The instance parameter names come from the installed kit, for the types it computes.
TEST(CompactModelKit, InstanceParameterNamesAreTheInstalledKits)
{
    EXPECT_TRUE(KitInstanceParameterNames(testkit::kTestKitModelType).empty());
    testkit::CTestKit kit;
    InstallCompactModelKit(&kit);
    EXPECT_EQ(KitInstanceParameterNames(testkit::kTestKitModelType),
              (std::vector<std::string>{"IS", "N", "RS", "CJO", "TT"}));
    EXPECT_TRUE(KitInstanceParameterNames(98).empty());
    EXPECT_TRUE(KitInstanceParameterNames(kModelDiode).empty());
    InstallCompactModelKit(nullptr);
}

// The named values of the kit, found in any case; names the kit does not give are none.
TEST(CompactModelKit, OutputsAreTheKitsNamedValues)
{
    KitDiode diode;
    diode.device.outputs.assign(4, 0.0);
    EXPECT_EQ(diode.device.OutputValue("VD"), &diode.device.outputs[0]);
    EXPECT_EQ(diode.device.OutputValue("cd"), &diode.device.outputs[3]);
    EXPECT_EQ(diode.device.OutputValue("GM"), nullptr);
    EXPECT_EQ(diode.device.OutputValue(nullptr), nullptr);
    CKitDevice placeholder;
    EXPECT_EQ(placeholder.OutputValue("VD"), nullptr);
    EXPECT_EQ(placeholder.TerminalCurrent("I"), nullptr);
}

} // namespace

namespace {

// Vt at 27 °C with the thermal voltage's constants of the diode family.
constexpr double kVt = 1.38064852e-23 * 300.15 / 1.6021766208e-19;

class KitRun : public spicerun::SpiceRun {
protected:
    CKitDevice* Device() const
    {
        return static_cast<CKitDevice*>(run->deviceFamilies[kFamilyJuncap4].head);
    }
    testkit::CTestKit kit;
};

// The null kit: the model check ends the generation with the one message, at the element.
TEST_F(KitRun, WithoutAKitTheModelCheckNamesTheModel)
{
    SetText("no kit\nV1 A 0 0.7\nD1 A 0 DJ\nD2 A 0 DJ\n.MODEL DJ D LEVEL=4\n.END\n");
    EXPECT_EQ(GenerateAt(27.0), kStatusAlreadyReported) << Messages();
    EXPECT_EQ(Messages(), "The model 'DJ' is of type Diode Juncap, which is computed by a compact-model kit: no "
                          "compact-model kit is installed.\n");
    // Both elements became devices of their family, without a kit instance.
    ASSERT_NE(Device(), nullptr);
    EXPECT_EQ(run->deviceFamilies[kFamilyJuncap4].count, 2);
    EXPECT_EQ(Device()->instance, nullptr);
}

// The test kit's diode at an operating point against the hand value, then its parameters changed
// through the model (UpdateKitDevicesOfModel hands the device's values to the kit again) and solved
// again without a new netlist.
TEST_F(KitRun, TheKitDiodeSolvesAndTakesNewParameters)
{
    InstallCompactModelKit(&kit);
    SetText("kit diode\nV1 A 0 0.6\nD1 A 0 DJ IS=1E-14\n.MODEL DJ D LEVEL=4\n.END\n");
    ASSERT_EQ(GenerateAndSolve(), kStatusOk) << Messages();
    CKitDevice* d = Device();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->instance, nullptr);
    const double gmin = run->options.gmin;
    const double expected = 1e-14 * (std::exp(0.6 / kVt) - 1.0) + gmin * 0.6;
    ASSERT_NE(d->OutputValue("ID"), nullptr);
    EXPECT_NEAR(*d->OutputValue("ID"), expected, 1e-9 * expected);
    EXPECT_NEAR(d->TerminalCurrent("I")->present.re, expected, 1e-9 * expected);
    EXPECT_EQ(d->TerminalNode('+'), d->nodes[0]);
    EXPECT_EQ(d->TerminalNode('-'), 0);
    EXPECT_EQ(d->TerminalNode('G'), -1);

    ASSERT_EQ(d->instanceValues.size(), 1u);
    d->instanceValues[0].second = 3e-14;
    ASSERT_EQ(UpdateKitDevicesOfModel(*run, *d->model), kStatusOk) << Messages();
    ASSERT_EQ(IterateOperatingPoint(), kStatusOk) << Messages();
    const double tripled = 3e-14 * (std::exp(0.6 / kVt) - 1.0) + gmin * 0.6;
    EXPECT_NEAR(*d->OutputValue("ID"), tripled, 1e-9 * tripled);

    // A change the kit refuses is reported against the element, naming the part.
    d->instanceValues.emplace_back("RS", 5.0);
    EXPECT_EQ(UpdateKitDevicesOfModel(*run, *d->model), kStatusAlreadyReported);
    EXPECT_NE(Messages().find("The compact-model kit refuses D1: RS cannot come or go without a new netlist"),
              std::string::npos)
        << Messages();
}

} // namespace
