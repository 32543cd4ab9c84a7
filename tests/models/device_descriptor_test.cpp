// The family descriptors: parameter rows bind each record to one field of the family's parameter
// struct, and the output tables answer both the device.variable lists and the instances.
#include "engine/matrix_setup.h"
#include "models/device_output_names.h"
#include "models/bipolar_devices.h"
#include "models/bsim12_devices.h"
#include "models/diode_devices.h"
#include "models/ekv_devices.h"
#include "models/jfet_devices.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "models/mos_devices.h"
#include "models/mos_equations.h"
#include "models/opamp_devices.h"
#include "models/passive_devices.h"
#include "netlist/family_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// A model of the type whose slot k holds 1000 + k, so each field read shows which slot filled it.
CModelValues NumberedModel(int type)
{
    CModelValues model;
    model.values.resize(static_cast<size_t>(ModelTypeTable[type].valueCount));
    for (size_t k = 0; k < model.values.size(); ++k)
        model.values[k] = 1000.0 + static_cast<double>(k);
    return model;
}

// The slot each double of the struct was read from (-1: a field no slot fills).
template <class Params>
std::vector<int> SlotsOf(const Params& params, size_t firstDouble)
{
    std::vector<int> slots;
    const auto* fields = reinterpret_cast<const double*>(reinterpret_cast<const char*>(&params) + firstDouble);
    const size_t count = (sizeof(Params) - firstDouble) / sizeof(double);
    for (size_t i = 0; i < count; ++i)
        slots.push_back(fields[i] >= 1000.0 ? static_cast<int>(fields[i] - 1000.0) : -1);
    return slots;
}

int Slot(int type, const char* name)
{
    return FindModelParameter(type, name);
}

} // namespace

TEST(ParameterRows, EachBipolarFieldIsReadFromTheSlotOfItsName)
{
    const CBipolarParams p = BipolarParamsOf(NumberedModel(kModelNpn));
    // Every field from a slot of its own, none from LEVEL or the temperature references.
    const std::vector<int> slots = SlotsOf(p, 0);
    EXPECT_EQ(std::set<int>(slots.begin(), slots.end()).size(), slots.size());
    for (const int slot : slots) {
        EXPECT_GE(slot, 1);
        EXPECT_LT(slot, kBjtParamCount);
        EXPECT_FALSE(slot >= kBjtTMeasured && slot <= kBjtTRelLocal) << slot;
    }
    // Fields by record name, the alternative names included; TF, TR and the two Early voltages are
    // the pairs a row swap would mix up.
    const struct {
        const char* name;
        double value;
    } cases[] = {
        {"IS", p.is},   {"TF", p.tf},   {"TR", p.tr},    {"VAF", p.vaf}, {"VA", p.vaf},  {"VAR", p.var},
        {"VB", p.var},  {"VTF", p.vtf}, {"XTF", p.xtf},  {"ITF", p.itf}, {"RCO", p.rco}, {"QCO", p.qco},
        {"VO", p.vo},   {"GAMMA", p.gamma}, {"VG", p.vg}, {"CJC", p.cjc}, {"XCJC", p.xcjc}, {"PT", p.xti},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, 1000.0 + Slot(kModelNpn, c.name)) << c.name;
}

TEST(ParameterRows, EachDiodeAndJfetFieldIsReadFromTheSlotOfItsName)
{
    CModelValues diodeModel = NumberedModel(kModelDiode);
    diodeModel.values[kDiodeLevel] = 2.0;
    const CDiodeParams d = DiodeParamsOf(diodeModel);
    EXPECT_EQ(d.level, 2);
    const std::vector<int> diodeSlots = SlotsOf(d, sizeof(double));   // after LEVEL's room
    EXPECT_EQ(std::set<int>(diodeSlots.begin(), diodeSlots.end()).size(), diodeSlots.size());
    for (const int slot : diodeSlots)
        EXPECT_TRUE(slot >= 1 && slot < kDiodeTMeasured) << slot;
    const struct {
        const char* name;
        double value;
    } diodeCases[] = {{"IS", d.is}, {"ISR", d.isr}, {"N", d.n}, {"NR", d.nr}, {"TT", d.tt},
                      {"CJO", d.cjo}, {"BV", d.bv}, {"IBV", d.ibv}, {"RL", d.rl}};
    for (const auto& c : diodeCases)
        EXPECT_EQ(c.value, 1000.0 + Slot(kModelDiode, c.name)) << c.name;

    const CJfetParams j = JfetParamsOf(NumberedModel(kModelNjf));
    std::vector<int> jfetSlots = SlotsOf(j, 0);
    ASSERT_EQ(jfetSlots.back(), -1);   // the doping-tail factor, no parameter
    EXPECT_EQ(j.b, 1.0);
    jfetSlots.pop_back();
    EXPECT_EQ(std::set<int>(jfetSlots.begin(), jfetSlots.end()).size(), jfetSlots.size());
    const struct {
        const char* name;
        double value;
    } jfetCases[] = {{"VTO", j.vto}, {"BETA", j.beta}, {"CGS", j.cgs}, {"CGD", j.cgd}, {"RD", j.rd},
                     {"RS", j.rs},   {"N", j.n},       {"NR", j.nr},   {"VK", j.vk}};
    for (const auto& c : jfetCases)
        EXPECT_EQ(c.value, 1000.0 + Slot(kModelNjf, c.name)) << c.name;
}

TEST(ParameterRows, MosfetFieldsAreReadFromTheSlotsOfTheirNames)
{
    const CMosModel m = MosModelOf(NumberedModel(kModelNmos), 1.0, 300.15);
    const struct {
        const char* name;
        double value;
    } cases[] = {
        {"VTO", m.vto}, {"KP", m.kp},     {"GAMMA", m.gamma}, {"PHI", m.phi},   {"L", m.defaultL},
        {"W", m.defaultW}, {"CBD", m.cbd}, {"CBS", m.cbs},    {"TOX", m.tox},   {"NSUB", m.nsub},
        {"UO", m.uo},   {"KAPPA", m.kappa}, {"JSW", m.jsw},   {"JSSW", m.jsw},  {"PBSW", m.pbsw},
        {"TT", m.tt},   {"RG", m.rg},     {"RB", m.rb},       {"RDS", m.rds},   {"N", m.n},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, 1000.0 + Slot(kModelNmos, c.name)) << c.name;
    EXPECT_TRUE(m.cbdGiven && m.cbsGiven && m.cjGiven && m.cjswGiven);

    // Not given: the values the equations take in place of the records' NOT_GIVEN; PBSW follows PB.
    CModelValues unset;
    unset.values.assign(static_cast<size_t>(kMosValueCount), NOT_GIVEN);
    unset.values[kMosPb] = 0.7;
    const CMosModel d = MosModelOf(unset, 1.0, 300.15);
    EXPECT_EQ(d.level, 1);
    EXPECT_EQ(d.vto, 0.0);
    EXPECT_EQ(d.kp, 2e-5);
    EXPECT_EQ(d.gamma, 0.0);
    EXPECT_EQ(d.phi, 0.6);
    EXPECT_EQ(d.tpg, 1.0);
    EXPECT_EQ(d.uo, 600.0);
    EXPECT_EQ(d.kappa, 0.2);
    EXPECT_EQ(d.pbsw, 0.7);
    EXPECT_EQ(d.lambda, 0.0);
    EXPECT_EQ(d.mjsw, 0.33);
    EXPECT_EQ(d.ucrit, 1e4);
    EXPECT_FALSE(d.cbdGiven || d.cjGiven);
    EXPECT_EQ(d.oxideCapFactor, 0.0);   // level 1 without TOX: no gate capacitance
}

// The EKV family reads each parameter from the slot of its name, given when the statement gave it
// (its flag) or when a value differs from the record's default (a stepped value).
TEST(ParameterRows, EkvParametersAreReadFromTheSlotsOfTheirNamesWithWhetherGiven)
{
    const CEkvParameters numbered = EkvParametersOf(NumberedModel(kModelEkvN));
    for (const char* name : {"VTO", "KP", "GAMMA", "E0", "EO", "Q0", "QO", "NLEVEL", "NLEV", "ACM", "CJGATE", "W"}) {
        const int slot = Slot(kModelEkvN, name);
        ASSERT_GE(slot, 0) << name;
        EXPECT_EQ(numbered.value[slot], 1000.0 + slot) << name;
        EXPECT_TRUE(numbered.given[slot]) << name;
    }
    EXPECT_EQ(numbered.type, 1.0);

    CModel model(kModelEkvP);
    ASSERT_EQ(model.Allocate(0, kModelEkvP), 0);
    SetModelDefaults(model, kModelEkvP, true);
    model.values[kEkvLambda] = 0.5;   // the default, given by the statement
    model.given[kEkvLambda] = 1;
    const CEkvParameters p = EkvParametersOf(model);
    EXPECT_EQ(p.type, -1.0);
    EXPECT_TRUE(p.given[kEkvLambda]);
    EXPECT_FALSE(p.given[kEkvTheta]);   // 0 by default, not given
    EXPECT_FALSE(p.given[kEkvVto]);     // NOT_GIVEN by default
    EXPECT_FALSE(p.given[kEkvNlevel]);
}

TEST(ParameterRows, DefaultStructsHoldTheRecordDefaults)
{
    const struct {
        int type;
        const char* name;
        double value;
    } cases[] = {
        {kModelNpn, "IS", CBipolarParams{}.is},     {kModelNpn, "BF", CBipolarParams{}.bf},
        {kModelNpn, "NE", CBipolarParams{}.ne},     {kModelNpn, "MJE", CBipolarParams{}.mje},
        {kModelNpn, "GAMMA", CBipolarParams{}.gamma}, {kModelNpn, "VG", CBipolarParams{}.vg},
        {kModelDiode, "IBV", CDiodeParams{}.ibv},   {kModelDiode, "NR", CDiodeParams{}.nr},
        {kModelDiode, "VJ", CDiodeParams{}.vj},     {kModelNjf, "VTO", CJfetParams{}.vto},
        {kModelNjf, "BETA", CJfetParams{}.beta},    {kModelNjf, "NR", CJfetParams{}.nr},
    };
    for (const auto& c : cases) {
        const int index = Slot(c.type, c.name);
        ASSERT_GE(index, 0) << c.name;
        EXPECT_EQ(c.value, ModelParams(c.type)[static_cast<size_t>(index)].defaultN) << c.name;
    }
    // The values by hand, from the published defaults.
    EXPECT_EQ(CBipolarParams{}.is, 1e-16);
    EXPECT_EQ(CBipolarParams{}.xti, 3.0);
    EXPECT_EQ(CDiodeParams{}.is, 1e-14);
    EXPECT_EQ(CDiodeParams{}.level, 1);
    EXPECT_EQ(CJfetParams{}.vto, -2.0);
}

TEST(OutputTables, EveryListedNameReadsAValueOfTheInstance)
{
    CBipolarDevice q;
    CDiodeDevice d;
    CJfetDevice j;
    CMosfetDevice m;
    CEKVDevice e;
    CBSim1Device b1;
    CBSim2Device b2;
    COpampDevice o;
    const struct {
        int family;
        CDeviceInstance* device;
        size_t listed;
    } families[] = {{kFamilyBipolar, &q, 18}, {kFamilyDiode, &d, 2},    {kFamilyJfet, &j, 12},
                    {kFamilyMosfet, &m, 12},  {kFamilyBsim1, &b1, 16}, {kFamilyBsim2, &b2, 16},
                    {kFamilyEkv, &e, 18},     {kFamilyOpamp, &o, 3}};
    for (const auto& f : families) {
        size_t listed = 0;
        for (const DeviceOutputName& entry : DeviceOutputNames()) {
            if (entry.family != f.family)
                continue;
            ++listed;
            EXPECT_NE(f.device->OutputValue(entry.name), nullptr) << entry.name;
        }
        EXPECT_EQ(listed, f.listed) << f.family;
    }
    // The same field under its small-signal and its listed name; capacitances that only the
    // capacitance functions read are not listed.
    EXPECT_EQ(q.OutputValue("GM"), q.OutputValue("GMO"));
    EXPECT_EQ(q.OutputValue("GO"), q.OutputValue("GMOUT"));
    EXPECT_EQ(q.OutputValue("GX"), q.OutputValue("GB"));
    EXPECT_EQ(q.OutputValue("GM"), &q.gm);
    EXPECT_EQ(q.OutputValue("CCS"), &q.ccs);
    EXPECT_EQ(FindDeviceOutputName(kFamilyBipolar, "CBE"), nullptr);
    EXPECT_EQ(d.OutputValue("C"), &d.capacitance);
    EXPECT_EQ(FindDeviceOutputName(kFamilyDiode, "C"), nullptr);
    EXPECT_EQ(j.OutputValue("GM"), &j.outGm);
    EXPECT_EQ(o.OutputValue("GM"), &o.g);
    EXPECT_EQ(o.OutputValue("IOUT"), &o.outputCurrent);
    // MOSFET names are taken in either case, the others exactly.
    EXPECT_EQ(m.OutputValue("gm"), &m.gm);
    EXPECT_EQ(m.OutputValue("CBD"), &m.capbd);
    EXPECT_EQ(FindDeviceOutputName(kFamilyMosfet, "CBD"), nullptr);
    // EKV: CBD is first the junction current, CGS answers the capacitance function unlisted.
    EXPECT_EQ(e.OutputValue("CBD"), &e.cbd);
    EXPECT_EQ(e.OutputValue("cd"), &e.cd);
    EXPECT_EQ(e.OutputValue("CBDSW"), &e.czbdsw);
    EXPECT_EQ(e.OutputValue("CGS"), &e.capgs);
    EXPECT_EQ(FindDeviceOutputName(kFamilyEkv, "CGS"), nullptr);
    // BSIM1 and BSIM2: VTH is VON; the nine charge derivatives by name; the capacitances of the
    // capacitance functions (CGS(M1)) are not listed.
    EXPECT_EQ(b1.OutputValue("VTH"), &b1.von);
    EXPECT_EQ(b1.OutputValue("von"), &b1.von);
    EXPECT_EQ(b2.OutputValue("CGGB"), &b2.caps[kCggb]);
    EXPECT_EQ(b2.OutputValue("cdsb"), &b2.caps[kCdsb]);
    EXPECT_EQ(b1.OutputValue("CGS"), &b1.capgs);
    EXPECT_EQ(FindDeviceOutputName(kFamilyBsim1, "CGS"), nullptr);
    EXPECT_EQ(b1.ChargeStateIndex("QD"), b1.stateIndex + 2 * kStateLevels);
    EXPECT_EQ(b1.ChargeStateIndex("QGS"), -1);
    EXPECT_EQ(q.OutputValue("gpi"), nullptr);
    EXPECT_EQ(q.OutputValue("NOPE"), nullptr);
    EXPECT_EQ(q.OutputValue(nullptr), nullptr);
}

TEST(OutputTables, TerminalCurrentsByName)
{
    CBipolarDevice q;
    CDiodeDevice d;
    CJfetDevice j;
    EXPECT_EQ(q.TerminalCurrent("IC"), &q.ic);
    EXPECT_EQ(q.TerminalCurrent("IS"), &q.is);
    EXPECT_EQ(q.TerminalCurrent("ID"), nullptr);
    EXPECT_EQ(d.TerminalCurrent("I"), &d.currentRecord);
    EXPECT_EQ(d.TerminalCurrent("IC"), nullptr);
    EXPECT_EQ(j.TerminalCurrent("ID"), &j.drainRecord);
    EXPECT_EQ(j.TerminalCurrent(nullptr), nullptr);
    CEKVDevice e;
    EXPECT_EQ(e.TerminalCurrent("IB"), &e.terminalCurrents[3]);
    EXPECT_EQ(e.TerminalCurrent("IC"), nullptr);
    // The passive families share one terminal-current table.
    CResistorDevice r;
    CCapacitorDevice c;
    CInductorDevice l;
    EXPECT_EQ(r.TerminalCurrent("I"), &r.currentRecord);
    EXPECT_EQ(l.TerminalCurrent("I"), &l.currentRecord);
    EXPECT_EQ(c.TerminalCurrent("IC"), nullptr);
    EXPECT_EQ(c.TerminalCurrent(nullptr), nullptr);
}

TEST(OutputTables, PassiveFamiliesAnswerTheirValueUnlisted)
{
    CResistorDevice r;
    CCapacitorDevice c;
    CInductorDevice l;
    EXPECT_EQ(r.OutputValue("R"), &r.value);
    EXPECT_EQ(c.OutputValue("C"), &c.value);
    EXPECT_EQ(l.OutputValue("L"), &l.value);
    // Exact names only, and each family its own letter.
    EXPECT_EQ(r.OutputValue("r"), nullptr);
    EXPECT_EQ(r.OutputValue("C"), nullptr);
    EXPECT_EQ(c.OutputValue(nullptr), nullptr);
    // None of them is offered as device.variable.
    for (const int family : {kFamilyResistor, kFamilyCapacitor, kFamilyInductor}) {
        EXPECT_EQ(DeviceFamilyTable[family].outputs.names, nullptr);
        for (const char* name : {"R", "C", "L"})
            EXPECT_EQ(FindDeviceOutputName(family, name), nullptr);
    }
}

TEST(FamilyTraits, StateCountsComeFromTheFamilyRows)
{
    EXPECT_EQ(kBipolarTraits.statesPerInstance, 7);
    EXPECT_EQ(kDiodeTraits.statesPerInstance, 1);
    EXPECT_EQ(kJfetTraits.statesPerInstance, 2);
    EXPECT_EQ(kMosfetTraits.statesPerInstance, 7);
    EXPECT_EQ(kEkvTraits.statesPerInstance, 5);
    EXPECT_EQ(kBsim1Traits.statesPerInstance, 7);
    EXPECT_EQ(kBsim2Traits.statesPerInstance, 7);
    EXPECT_EQ(TruncationRuleOf(kFamilyBsim1), TruncationRule::kFirstThree);
    EXPECT_EQ(TruncationRuleOf(kFamilyBsim2), TruncationRule::kFirstThree);
    EXPECT_EQ(TruncationRuleOf(kFamilyBipolar), TruncationRule::kFirstThree);
    EXPECT_EQ(TruncationRuleOf(kFamilyJfet), TruncationRule::kFirstState);
    EXPECT_EQ(TruncationRuleOf(kFamilyEkv), TruncationRule::kFirstFive);
    int seen = 0;
    for (const CFamilyTraits& row : StateFamilies)
        if (row.family == kFamilyBipolar || row.family == kFamilyDiode || row.family == kFamilyJfet ||
            row.family == kFamilyMosfet || row.family == kFamilyEkv)
            ++seen;
    EXPECT_EQ(seen, 5);
}
