// Where the transistor families keep the capacitances the expression rows name: each device class
// says its family (ExprFamily), and every field entry (source 0) of a capacitance row for that
// family is a value the family's device answers under CapacitanceFieldOutputName, except BSIM3's
// CSG, CDG and CBG, which the family does not keep.
#include "expr/expr_symbols.h"
#include "models/bipolar_devices.h"
#include "models/bsim12_devices.h"
#include "models/bsim3_devices.h"
#include "models/bsim4_devices.h"
#include "models/device_output_names.h"
#include "models/ekv_devices.h"
#include "models/gaasfet_devices.h"
#include "models/igbt_devices.h"
#include "models/jfet_devices.h"
#include "models/kit_devices.h"
#include "models/mos_devices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace
{

// The capacitance rows: device variables of the capacitance operation (20) with family entries.
bool IsCapacitanceRow(const ExprSymbol& row)
{
    return row.opcode == 20 && row.familyCount > 0;
}

// The address a capacitance row reads for the device's family, null when none.
double* RowValue(CDeviceInstance& device, const ExprSymbol& row, int index)
{
    const intptr_t field = FindExprFamilyField(device.ExprFamily(), index);
    if (!field)
        return nullptr;
    return device.OutputValue(
        CapacitanceFieldOutputName(device.ExprFamily(), static_cast<int>(field)));
}

struct FamilyDevice {
    const char* what;
    std::unique_ptr<CDeviceInstance> device;
    int32_t family;
    std::set<std::string> unkept;   // rows with an entry whose value the family keeps nowhere
};

template <class Device>
std::unique_ptr<CDeviceInstance> Make(int level = 0)
{
    auto device = std::make_unique<Device>();
    if constexpr (requires { device->level; })
        if (level)
            device->level = level;
    return device;
}

TEST(CapacitanceFields, EveryFieldEntryIsAValueOfTheFamilysDevice)
{
    BuildExprSymbolIndex();
    FamilyDevice families[] = {
        {"bipolar", Make<CBipolarDevice>(), kFamBipolar, {}},
        {"MOSFET level 1", Make<CMosfetDevice>(1), kFamMosLevel1, {}},
        {"MOSFET level 2", Make<CMosfetDevice>(2), kFamMosLevel2, {}},
        {"MOSFET level 3", Make<CMosfetDevice>(3), kFamMosLevel3, {}},
        {"BSIM1", Make<CBSim1Device>(4), kFamBsim1, {}},
        {"BSIM2", Make<CBSim2Device>(5), kFamBsim2, {}},
        {"BSIM3", Make<CBsim3Device>(), kFamBsim3, {"CSG", "CDG", "CBG"}},
        {"BSIM4", Make<CBsim4Device>(), kFamBsim4, {}},
        {"EKV", Make<CEKVDevice>(), kFamEkv, {}},
        {"GaAsFET", Make<CGaasfetDevice>(), kFamGaAsFet, {}},
        {"JFET", Make<CJfetDevice>(), kFamJfet, {}},
        {"IGBT", Make<CIgbtDevice>(), kFamIgbt, {}},
    };
    for (FamilyDevice& f : families) {
        SCOPED_TRACE(f.what);
        ASSERT_EQ(f.device->ExprFamily(), f.family);
        int entries = 0;
        for (int i = 0; i < kExprSymbolCount; ++i) {
            const ExprSymbol& row = ExprSymbolTable[i];
            if (!IsCapacitanceRow(row) || !FindExprFamilyField(f.family, i))
                continue;
            ++entries;
            EXPECT_EQ(RowValue(*f.device, row, i) == nullptr, f.unkept.count(row.name) == 1)
                << row.name;
        }
        EXPECT_GT(entries, 0);
    }
}

// A capacitance kept once between two terminals is read from either end; the junction
// capacitances of EKV and BSIM3 are their CAPBD and CAPBS, not EKV's junction currents CBD, CBS.
TEST(CapacitanceFields, ReversedNamesAndJunctionsReadTheFamilysOwnValue)
{
    BuildExprSymbolIndex();
    CBipolarDevice q;
    CMosfetDevice m;
    m.level = 2;
    CEKVDevice e;
    CBsim3Device b3;
    CJfetDevice j;
    const struct {
        const char* what;
        CDeviceInstance& device;
        const char* row;
        const double* value;
    } cases[] = {
        {"bipolar", q, "CEB", &q.cbe},   {"bipolar", q, "CBE", &q.cbe},
        {"bipolar", q, "CCB", &q.cbc},   {"bipolar", q, "CSC", &q.ccs},
        {"level 2", m, "CSG", &m.capgs}, {"level 2", m, "CBG", &m.capgb},
        {"level 2", m, "CDB", &m.capbd}, {"level 2", m, "CSB", &m.capbs},
        {"EKV", e, "CBD", &e.capbd},     {"EKV", e, "CSB", &e.capbs},
        {"EKV", e, "CDG", &e.capgd},     {"BSIM3", b3, "CDB", &b3.capbd},
        {"BSIM3", b3, "CBS", &b3.capbs}, {"JFET", j, "CSG", &j.outCgs},
        {"JFET", j, "CDG", &j.outCgd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.row);
        const int row = FindExprSymbol(c.row);
        ASSERT_GE(row, 0);
        EXPECT_EQ(RowValue(c.device, ExprSymbolTable[row], row), c.value);
    }
    // EKV's own CBD is its junction current, which the row does not read.
    EXPECT_EQ(e.OutputValue("CBD"), &e.cbd);
}

TEST(CapacitanceFields, TheFieldNamesAreTheFieldsOwnOutsideTheAliases)
{
    EXPECT_STREQ(CapacitanceFieldOutputName(kFamBsim4, kCapFieldCAPBD), "CAPBD");
    EXPECT_STREQ(CapacitanceFieldOutputName(kFamIgbt, kCapFieldCMULT), "CMULT");
    EXPECT_STREQ(CapacitanceFieldOutputName(kFamBipolar, kCapFieldCBE), "CBE");
    EXPECT_STREQ(CapacitanceFieldOutputName(kFamBsim1, kCapFieldCSG), "CSG");
    EXPECT_STREQ(CapacitanceFieldOutputName(kFamBsim3, kCapFieldCSG), "CSG");
    EXPECT_EQ(CapacitanceFieldOutputName(kFamBipolar, 0), nullptr);
    EXPECT_EQ(CapacitanceFieldOutputName(kFamBipolar, kCapFieldCMULT + 1), nullptr);
}

// A kit device is known by its model's kit family; the JUNCAP diodes have no capacitance rows.
TEST(CapacitanceFields, AKitDeviceIsKnownByItsKitFamily)
{
    const struct {
        int family;
        int32_t expr;
    } cases[] = {
        {kFamilyMextram, kFamMextram},
        {kFamilyModella, kFamModella},
        {kFamilyMos11, kFamMosModel11},
        {kFamilyMos20, kFamMosModel20},
        {kFamilyMos31, kFamMosModel31},
        {kFamilyMos40, kFamMosModel40},
        {kFamilyPsp, kFamPsp},
        {kFamilyPspNqs, kFamPspNqs},
        {kFamilyJuncap4, 0},
        {kFamilyJuncap200, 0},
    };
    for (const auto& c : cases) {
        CKitDevice device;
        device.family = c.family;
        EXPECT_EQ(device.ExprFamily(), c.expr) << c.family;
    }
}

}   // namespace
