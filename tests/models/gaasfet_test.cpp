// The GaAsFET equations (models/gaasfet_equations.h):
//  - the Statz gate capacitances are the partial derivatives of Statz et al.'s total gate charge
//    (IEEE ED-34, 1987) Qg = CGS·2VBI·(1 − √(1 − Vn/VBI)) + CGD·Ve2, Ve2 = ½(vgs + vgd − s), checked
//    by central differences of that charge, written out here, within 1e-6 relative;
//  - the channel's gm and gds of every level are the derivatives of its current, in both modes and
//    across the knee of Statz and TriQuint (3/ALPHA), within 1e-6 relative;
//  - the temperature rules: VTO, BETA and the resistances at 77 °C from their coefficients;
//  - every field is read from the catalogue slot of its name, and every listed device variable
//    and terminal current answers a value of the instance.
#include "models/gaasfet_equations.h"

#include "models/device_output_names.h"
#include "models/device_outputs.h"
#include "models/gaasfet_devices.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

CGaasfetParams StatzParams()
{
    CGaasfetParams p;
    p.level = 2;
    p.vto = -2.0;
    p.alpha = 2.2;
    p.cgs = 2e-12;
    p.cgd = 0.5e-12;
    p.vbi = 0.8;
    p.vdelta = 0.3;
    p.vmax = 0.6;
    return p;
}

// Statz et al.'s total gate charge (VMAX reached: Vn held, the charge of the junction part frozen).
double StatzGateCharge(const CGaasfetParams& p, double vgs, double vgd)
{
    const double s = std::sqrt((vgs - vgd) * (vgs - vgd) + 1.0 / (p.alpha * p.alpha));
    const double ve1 = 0.5 * (vgs + vgd + s);
    const double ve2 = 0.5 * (vgs + vgd - s);
    const double vn = std::min(0.5 * (ve1 + p.vto + std::sqrt((ve1 - p.vto) * (ve1 - p.vto) + p.vdelta * p.vdelta)),
                               p.vmax);
    return p.cgs * 2.0 * p.vbi * (1.0 - std::sqrt(1.0 - vn / p.vbi)) + p.cgd * ve2;
}

TEST(GaasfetEquations, StatzCapacitancesAreTheDerivativesOfTheGateCharge)
{
    const CGaasfetParams p = StatzParams();
    const CGaasfetTemperatureValues t = GaasfetAtTemperature(p, 300.15, 300.15);
    // Pinched off, saturated, linear, drain and source exchanged, near and beyond VMAX.
    const double biases[][2] = {{-3.0, -5.0}, {-1.0, -4.0}, {-0.5, -0.6}, {-2.0, -0.5},
                                {0.3, 0.1},   {0.55, -2.0}, {0.9, -1.0}};
    const double h = 1e-6;
    for (const auto& bias : biases) {
        SCOPED_TRACE(testing::Message() << "vgs " << bias[0] << " vgd " << bias[1]);
        const CStatzCapacitances c = StatzCapacitances(p, t, 1.0, bias[0], bias[1]);
        const double vgs = bias[0], vgd = bias[1];
        const double cgs = (StatzGateCharge(p, vgs + h, vgd) - StatzGateCharge(p, vgs - h, vgd)) / (2 * h);
        const double cgd = (StatzGateCharge(p, vgs, vgd + h) - StatzGateCharge(p, vgs, vgd - h)) / (2 * h);
        EXPECT_NEAR(c.cgs, cgs, 1e-6 * std::fabs(cgs) + 1e-20);
        EXPECT_NEAR(c.cgd, cgd, 1e-6 * std::fabs(cgd) + 1e-20);
        EXPECT_GT(c.cgs, 0.0);
        EXPECT_GT(c.cgd, 0.0);
    }
    // The area scales both.
    const CStatzCapacitances one = StatzCapacitances(p, t, 1.0, -1.0, -3.0);
    const CStatzCapacitances three = StatzCapacitances(p, t, 3.0, -1.0, -3.0);
    EXPECT_NEAR(three.cgs, 3.0 * one.cgs, 1e-27);
    EXPECT_NEAR(three.cgd, 3.0 * one.cgd, 1e-27);
}

TEST(GaasfetEquations, ChannelConductancesAreTheDerivativesOfTheCurrent)
{
    CGaasfetParams p;
    p.vto = -2.0;
    p.beta = 2.5e-3;
    p.alpha = 2.2;
    p.lambda = 0.04;
    p.b = 0.8;
    p.gamma = 0.06;
    p.delta = 0.3;
    p.q = 2.2;
    // Saturation, the knee, drain and source exchanged, the gate at 0 V, deep inverse, just past 3/ALPHA.
    const double biases[][2] = {{-1.0, 3.0},  {-0.5, 0.3},  {-1.5, -0.6},
                                {0.0, 1.2},   {-0.2, -2.0}, {-1.0, 3.0 / 2.2 + 0.01}};
    const double h = 1e-6;
    for (const int level : {1, 2, 3}) {
        p.level = level;
        const CGaasfetTemperatureValues t = GaasfetAtTemperature(p, 300.15, 300.15);
        for (const auto& bias : biases) {
            SCOPED_TRACE(testing::Message() << "level " << level << " vgs " << bias[0] << " vds " << bias[1]);
            const double vgs = bias[0], vds = bias[1];
            const CGaasfetCurrents c = GaasfetIntrinsicCurrents(p, t, 1.5, vgs, vds, 0.0);
            auto id = [&](double g, double d) { return GaasfetIntrinsicCurrents(p, t, 1.5, g, d, 0.0).id; };
            const double idVgs = (id(vgs + h, vds) - id(vgs - h, vds)) / (2 * h);
            const double idVds = (id(vgs, vds + h) - id(vgs, vds - h)) / (2 * h);
            EXPECT_GT(std::fabs(c.id), 1e-6);
            EXPECT_NEAR(c.idVgs, idVgs, 1e-6 * std::fabs(idVgs) + 1e-12);
            EXPECT_NEAR(c.idVds, idVds, 1e-6 * std::fabs(idVds) + 1e-12);
            // Drain and source exchanged carry the same current the other way.
            EXPECT_NEAR(GaasfetIntrinsicCurrents(p, t, 1.5, vgs - vds, -vds, 0.0).id, -c.id, 1e-15);
        }
    }
}

TEST(GaasfetEquations, TemperatureMovesThresholdBetaAndResistances)
{
    CGaasfetParams p;
    p.vto = -2.0;
    p.vtotc = -2e-3;
    p.beta = 1e-3;
    p.betatce = 0.5;
    p.rg = 10;
    p.trg1 = 1e-3;
    p.rd = 4;
    p.trd1 = 2e-3;
    p.rs = 2;
    p.trs1 = -1e-3;
    const CGaasfetTemperatureValues t = GaasfetAtTemperature(p, 350.15, 300.15);
    EXPECT_NEAR(t.vto, -2.0 - 2e-3 * 50, 1e-12);
    EXPECT_NEAR(t.beta, 1e-3 * std::pow(1.01, 25.0), 1e-15);
    EXPECT_NEAR(t.rg, 10.0 * 1.05, 1e-12);
    EXPECT_NEAR(t.rd, 4.0 * 1.1, 1e-12);
    EXPECT_NEAR(t.rs, 2.0 * 0.95, 1e-12);
    EXPECT_NEAR(t.vt, 1.380649e-23 * 350.15 / 1.602176634e-19, 1e-6);
}

// The catalogue records of the GASFET type name the parameters where the family's enum puts them,
// and a model whose slot k holds 1000 + k fills each field from the slot of its name.
TEST(GaasfetEquations, EachFieldIsReadFromTheSlotOfItsName)
{
    const ModelTypeEntry& type = ModelTypeTable[kModelGaAsFet];
    ASSERT_EQ(type.paramCount, kGfParamCount);
    ASSERT_EQ(type.valueCount, kGfValueCount);
    CModelValues model;
    model.values.resize(static_cast<size_t>(type.valueCount));
    for (size_t k = 0; k < model.values.size(); ++k)
        model.values[k] = 1000.0 + static_cast<double>(k);
    model.values[kGfLevel] = 3.0;
    const CGaasfetParams p = GaasfetParamsOf(model);
    EXPECT_EQ(p.level, 3);
    const struct {
        const char* name;
        double value;
    } cases[] = {{"VTO", p.vto},       {"ALPHA", p.alpha}, {"BETA", p.beta}, {"B", p.b},       {"LAMBDA", p.lambda},
                 {"GAMMA", p.gamma},   {"DELTA", p.delta}, {"Q", p.q},       {"TAU", p.tau},   {"RG", p.rg},
                 {"RD", p.rd},         {"RS", p.rs},       {"IS", p.is},     {"N", p.n},       {"M", p.m},
                 {"VBI", p.vbi},       {"CGD", p.cgd},     {"CGS", p.cgs},   {"CDS", p.cds},   {"FC", p.fc},
                 {"VDELTA", p.vdelta}, {"VMAX", p.vmax},   {"EG", p.eg},     {"XTI", p.xti},   {"VTOTC", p.vtotc},
                 {"BETATCE", p.betatce}, {"TRG1", p.trg1}, {"TRD1", p.trd1}, {"TRS1", p.trs1}, {"KF", p.kf},
                 {"AF", p.af}};
    for (const auto& c : cases) {
        int slot = -1;
        for (int k = 0; k < type.paramCount; ++k)
            if (!std::strcmp(type.params[k].name, c.name))
                slot = k;
        ASSERT_GE(slot, 0) << c.name;
        EXPECT_EQ(c.value, 1000.0 + slot) << c.name;
    }
    // A default-made struct holds the catalogue's defaults.
    const CGaasfetParams defaults;
    EXPECT_EQ(defaults.vto, type.params[kGfVto].defaultN);
    EXPECT_EQ(defaults.alpha, type.params[kGfAlpha].defaultN);
    EXPECT_EQ(defaults.beta, type.params[kGfBeta].defaultN);
    EXPECT_EQ(defaults.b, type.params[kGfB].defaultN);
    EXPECT_EQ(defaults.vdelta, type.params[kGfVdelta].defaultN);
    EXPECT_EQ(defaults.vmax, type.params[kGfVmax].defaultN);
    EXPECT_EQ(defaults.eg, type.params[kGfEg].defaultN);
}

TEST(GaasfetDevice, EveryListedNameReadsAValueOfTheInstance)
{
    CGaasfetDevice d;
    size_t listed = 0;
    for (const DeviceOutputName& entry : DeviceOutputNames()) {
        if (entry.family != kFamilyGaAsFet)
            continue;
        ++listed;
        EXPECT_NE(d.OutputValue(entry.name), nullptr) << entry.name;
    }
    EXPECT_EQ(listed, 13u);
    EXPECT_EQ(d.OutputValue("CDS"), &d.outCds);
    EXPECT_EQ(d.OutputValue("GM"), &d.outGm);
    EXPECT_EQ(d.OutputValue("NOPE"), nullptr);
    EXPECT_EQ(d.TerminalCurrent("IG"), &d.gateRecord);
    EXPECT_EQ(d.TerminalCurrent("ID"), &d.drainRecord);
    EXPECT_EQ(d.TerminalCurrent("IS"), &d.sourceRecord);
    EXPECT_EQ(d.TerminalCurrent("IB"), nullptr);
    d.stateIndex = 12;
    EXPECT_EQ(d.ChargeStateIndex("QGS"), 12);
    EXPECT_EQ(d.ChargeStateIndex("QGD"), 12 + kStateLevels);
    EXPECT_EQ(d.ChargeStateIndex("QDS"), 12 + 2 * kStateLevels);
    EXPECT_EQ(d.ChargeStateIndex("QBS"), -1);
}

} // namespace
