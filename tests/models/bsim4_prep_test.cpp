// BSIM4 preparation: model defaults and selector checks, the model's values at temperature, the
// instance's effective dimensions, binning and derived values, the layout-dependent parasitics and
// the validity check, against hand calculations (tolerances stated per test; 1e-12 relative where a
// value is a copy or a short product of the inputs).
#include "models/bsim4_equations.h"

#include "models/model_param_tables.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_text.h"
#include "netlist/run_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

CModel Card(const std::string& text)
{
    CModel model;
    const ModelTextResult result = ParseModelStatement(text, model);
    EXPECT_TRUE(result.ok()) << result.message << " in " << text;
    return model;
}

CBsim4Conditions ConditionsAt(double celsius, double nominal = 27.0)
{
    CBsim4Conditions c;
    c.deviceCelsius = celsius;
    c.nominalCelsius = nominal;
    c.runCelsius = celsius;
    return c;
}

CBsim4InstanceParams Device(double l, double w, double nf = 1.0)
{
    CBsim4InstanceParams in;
    in.name = "M1";
    in.l = l;
    in.w = w;
    in.nf = nf;
    in.Set(kB4iL);
    in.Set(kB4iW);
    in.Set(kB4iNf);
    return in;
}

std::shared_ptr<CBsim4Model> Model(const std::string& card, double type = 1.0, const CBsim4Conditions& c = ConditionsAt(27))
{
    return Bsim4ModelUpdate(Card(card), type, c).model;
}

std::vector<std::string> Texts(const std::vector<CBsim4Message>& messages)
{
    std::vector<std::string> texts;
    for (const CBsim4Message& m : messages)
        texts.push_back(m.text);
    return texts;
}

bool Contains(const std::vector<CBsim4Message>& messages, const std::string& text)
{
    for (const CBsim4Message& m : messages)
        if (m.text == text)
            return true;
    return false;
}

void ExpectNear(double expected, double actual, double relative, const char* what)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * relative + 1e-300) << what;
}

// ---- parameter slots ----

TEST(Bsim4Slots, NamesFollowTheCatalogue)
{
    struct CName {
        int slot;
        const char* name;
    };
    const CName names[] = {
        {kB4Mobmod, "MOBMOD"}, {kB4Version, "VERSION"}, {kB4Toxe, "TOXE"}, {kB4Ndep, "NDEP"},
        {kB4Vth0, "VTH0"}, {kB4Lvth0, "LVTH0"}, {kB4Wvth0, "WVTH0"}, {kB4Pvth0, "PVTH0"},
        {kB4Tnom, "TNOM"}, {kB4Jss, "JSS"}, {kB4Lref, "LREF"}, {kB4Tempmod, "TEMPMOD"},
        {kB4Wpemod, "WPEMOD"}, {kB4Mtrlcompatmod, "MTRLCOMPATMOD"}, {kB4Gidlmod, "GIDLMOD"},
        {kB4Rnoic, "RNOIC"}, {kB4Ku0, "KU0"}, {kB4Lku0, "LKU0"}, {kB4Dmcgt, "DMCGT"},
    };
    for (const CName& n : names)
        EXPECT_STREQ(Bsim4Records[n.slot].name, n.name);
    EXPECT_EQ(kB4ParamCount, 885);
    // Every binned parameter's terms carry its name behind L, W and P.
    ASSERT_EQ(Bsim4BinSlots().size(), 159u);
    for (const CBsim4BinSlots& b : Bsim4BinSlots()) {
        const std::string base = Bsim4Records[b.base].name;
        EXPECT_EQ(std::string(Bsim4Records[b.length].name), "L" + base);
        EXPECT_EQ(std::string(Bsim4Records[b.width].name), "W" + base);
        EXPECT_EQ(std::string(Bsim4Records[b.cross].name), "P" + base);
    }
}

// ---- defaults, copies, type and MOBMOD ----

TEST(Bsim4Defaults, ValuesAndCopies)
{
    struct CCase {
        const char* card;
        double type;
        int slot;
        double expected;
    };
    const CCase cases[] = {
        // Constants.
        {"", 1, kB4Toxe, 3e-9}, {"", 1, kB4Ndep, 1.7e17}, {"", 1, kB4Vsat, 80000}, {"", 1, kB4Rbpbx0, 100},
        {"", 1, kB4Njtssw, 20}, {"", 1, kB4Cvchargemod, 0}, {"", 1, kB4Binunit, 1}, {"", 1, kB4Paramchk, 1},
        {"", 1, kB4Capmod, 2}, {"", 1, kB4Diomod, 1}, {"", 1, kB4Permod, 1}, {"", 1, kB4Fnoimod, 1},
        // Zero when not given; K1 is left for the size update.
        {"", 1, kB4Dtox, 0}, {"", 1, kB4Lint, 0}, {"", 1, kB4Lcdsc, 0}, {"", 1, kB4Dmcg, 0}, {"", 1, kB4Rsh, 0},
        // By type.
        {"", 1, kB4Vth0, 0.7}, {"", -1, kB4Vth0, -0.7}, {"", 1, kB4U0, 0.067}, {"", -1, kB4U0, 0.025},
        {"", -1, kB4Eu, 1.0}, {"", -1, kB4Noia, 6.188e40}, {"", 1, kB4Noib, 3.125e26}, {"", -1, kB4Cigc, 0.03},
        // By MOBMOD.
        {"", 1, kB4Ua, 1e-9}, {"MOBMOD=2", 1, kB4Ua, 1e-15}, {"", 1, kB4Uc, -4.65e-11},
        {"MOBMOD=1", 1, kB4Uc, -0.0465}, {"MOBMOD=1", 1, kB4Uc1, -0.056}, {"MOBMOD=3", 1, kB4Uc1, -5.6e-11},
        // Copies: not given follows the source's final value; given stays.
        {"TOXE=2n", 1, kB4Toxm, 2e-9}, {"DROUT=0.7", 1, kB4Dsub, 0.7}, {"DROUT=0.7 DSUB=0.3", 1, kB4Dsub, 0.3},
        {"LINT=20n", 1, kB4Dlc, 20e-9}, {"LINT=20n", 1, kB4Dlcig, 20e-9}, {"LINT=20n", 1, kB4Dlcigd, 20e-9},
        {"LINT=20n DLCIG=5n", 1, kB4Dlcigd, 5e-9}, {"WINT=10n", 1, kB4Dwj, 10e-9},
        {"WINT=10n DWC=4n", 1, kB4Dwj, 4e-9}, {"CJSWS=1n", 1, kB4Cjswgd, 1e-9},
        {"CJSWS=1n CJSWGS=2n", 1, kB4Cjswgd, 2e-9}, {"MJS=0.4", 1, kB4Mjd, 0.4}, {"DMCG=1u", 1, kB4Dmci, 1e-6},
        {"LL=1e-3", 1, kB4Llc, 1e-3}, {"IJTHSREV=0.5", 1, kB4Ijthdrev, 0.5}, {"", 1, kB4Bgisl, 2.3e9},
        {"BGIDL=1e9", 1, kB4Bgisl, 1e9}, {"LAGIDL=1e-9", 1, kB4Lagisl, 1e-9}, {"NJTS=5", 1, kB4Njtsd, 5},
        {"", 1, kB4Rgisl, 1}, {"RGIDL=2", 1, kB4Rgisl, 2}, {"LRGIDL=0.1", 1, kB4Lrgisl, 0.1}, {"", 1, kB4Lrgisl, 0},
        {"VTSS=3", 1, kB4Vtsswgd, 10}, {"VTSSWGS=3", 1, kB4Vtsswgd, 3},
    };
    for (const CCase& c : cases) {
        const auto model = Model(std::string(".MODEL N1 ") + (c.type > 0 ? "NMOS" : "PMOS") + " (LEVEL=14 " + c.card + ")", c.type);
        ExpectNear(c.expected, model->V(c.slot), 1e-12, (std::string(c.card) + " -> " + Bsim4Records[c.slot].name).c_str());
    }
}

TEST(Bsim4Defaults, CapacitanceFactorAndVersion)
{
    const auto m = Model(".MODEL N1 NMOS (LEVEL=14 TOXE=2n EPSROX=3.9)");
    // CF = 2·3.9·ε0/π·ln(1 + 4e-7/2e-9) = 2·3.9·8.854214871e-12/π·ln(201)
    ExpectNear(1.1658465294794986e-10, m->V(kB4Cf), 1e-12, "CF");
    EXPECT_EQ(m->version, "4.7.0");
    // A card of the material form takes the same formula of its EPSROX and TOXE (not of 3.9 and EOT).
    ExpectNear(1.1658465294794986e-10, Model(".MODEL N1 NMOS (LEVEL=14 TOXE=2n MTRLMOD=1 EOT=1n)")->V(kB4Cf), 1e-12,
               "CF of MTRLMOD=1");
    ExpectNear(1e-10, Model(".MODEL N1 NMOS (LEVEL=14 TOXE=2n MTRLMOD=1 CF=1e-10)")->V(kB4Cf), 1e-12, "given CF");
}

TEST(Bsim4Defaults, GateTunnellingSplit)
{
    struct CCase {
        const char* card;
        double type;
        double aigs, aigd, laigs, laigd;
    };
    const CCase cases[] = {
        {"AIGSD=0.02 AIGS=0.01", 1, 0.02, 0.02, 0, 0},
        {"AIGS=0.01", 1, 0.01, 0.0136, 0, 0},
        {"AIGD=0.03", -1, 0.0098, 0.03, 0, 0},
        {"", -1, 0.0098, 0.0098, 0, 0},
        {"LAIGSD=1e-3", 1, 0.0136, 0.0136, 1e-3, 1e-3},
        {"AIGS=0.01 LAIGSD=1e-3 LAIGD=2e-3", 1, 0.01, 0.0136, 0, 2e-3},
        {"AIGSD=0.02 LAIGSD=1e-3 LAIGS=5e-3", 1, 0.02, 0.02, 1e-3, 1e-3},
    };
    for (const CCase& c : cases) {
        const auto m = Model(std::string(".MODEL N1 ") + (c.type > 0 ? "NMOS" : "PMOS") + " (LEVEL=14 " + c.card + ")", c.type);
        SCOPED_TRACE(c.card);
        EXPECT_DOUBLE_EQ(m->V(kB4Aigs), c.aigs);
        EXPECT_DOUBLE_EQ(m->V(kB4Aigd), c.aigd);
        EXPECT_DOUBLE_EQ(m->V(kB4Laigs), c.laigs);
        EXPECT_DOUBLE_EQ(m->V(kB4Laigd), c.laigd);
    }
}

TEST(Bsim4Defaults, DensityUnits)
{
    const auto m = Model(".MODEL N1 NMOS (LEVEL=14 NDEP=1e23 LNDEP=5e20 NSD=1e26 NGATE=1e23 PNGATE=3e25)");
    EXPECT_DOUBLE_EQ(m->V(kB4Ndep), 1e17);
    EXPECT_DOUBLE_EQ(m->V(kB4Lndep), 5e14);
    EXPECT_DOUBLE_EQ(m->V(kB4Nsd), 1e20);
    EXPECT_DOUBLE_EQ(m->V(kB4Ngate), 1e23);   // not above 1e23: per cubic centimetre already
    EXPECT_DOUBLE_EQ(m->V(kB4Pngate), 3e19);
    EXPECT_DOUBLE_EQ(Model(".MODEL N1 NMOS (LEVEL=14 NDEP=1e20)")->V(kB4Ndep), 1e20);
}

TEST(Bsim4Defaults, SelectorWarningsInTableOrder)
{
    const CBsim4ModelUpdate u = Bsim4ModelUpdate(
        Card(".MODEL N1 NMOS (LEVEL=14 WPEMOD=3 CAPMOD=5 DIOMOD=7 MOBMOD=2.5 TEMPMOD=1 IGCMOD=2 RGATEMOD=4)"), 1, ConditionsAt(27));
    EXPECT_EQ(u.selectorWarnings,
              "Warning: mobMod has been set to its default value: 0.\n"
              "Warning: dioMod has been set to its default value: 1.\n"
              "Warning: capMod has been set to its default value: 2.\n"
              "Warning: rgateMod has been set to its default value: 0.\n"
              "Warning: wpemod has been set to its default value: 0.\n");
    EXPECT_EQ(u.model->mobMod, 0);
    EXPECT_EQ(u.model->capMod, 2);
    EXPECT_EQ(u.model->tempMod, 1);
    EXPECT_EQ(u.model->igcMod, 2);
    EXPECT_EQ(u.model->wpeMod, 0);
    ASSERT_GE(u.messages.size(), 5u);
    EXPECT_EQ(u.messages[0].text, "Warning: mobMod has been set to its default value: 0.\n");
    EXPECT_FALSE(u.messages[0].fatal);

    CBsim4Conditions quiet = ConditionsAt(27);
    quiet.suppressSelectorWarnings = true;
    const CBsim4ModelUpdate q = Bsim4ModelUpdate(Card(".MODEL N1 NMOS (LEVEL=14 MOBMOD=2.5)"), 1, quiet);
    EXPECT_TRUE(q.selectorWarnings.empty());
    EXPECT_EQ(q.model->mobMod, 0);
}

TEST(Bsim4Defaults, InstanceDefaultsAndSelectors)
{
    const auto m = Model(".MODEL N1 NMOS (LEVEL=14 RBODYMOD=1 RGATEMOD=2 DMCG=0.3u XGW=0.1u)");
    CBsim4InstanceParams in = Device(0, 2e-6);
    in.rbodyMod = 5;
    in.Set(kB4iRbodyMod);
    in.rgateMod = 3;
    in.Set(kB4iRgateMod);
    in.trnqsMod = 2;
    in.Set(kB4iTrnqsMod);
    CBsim4Conditions c = ConditionsAt(27);
    c.defad = 1e-12;
    c.defnrs = 2;
    const CBsim4SizeUpdate u = Bsim4SizeUpdate(*m, in, c);
    ASSERT_FALSE(u.fatal);
    EXPECT_DOUBLE_EQ(u.size.l, 5e-6);
    EXPECT_DOUBLE_EQ(u.size.ad, 1e-12);
    EXPECT_DOUBLE_EQ(u.size.nrs, 2);
    EXPECT_DOUBLE_EQ(u.size.sd, 0.6e-6);
    EXPECT_DOUBLE_EQ(u.size.xgw, 0.1e-6);
    EXPECT_DOUBLE_EQ(u.size.rbdb, 50);
    EXPECT_EQ(u.size.rbodyMod, 1);
    EXPECT_EQ(u.size.rgateMod, 3);
    EXPECT_EQ(u.size.trnqsMod, 0);
    EXPECT_EQ(u.selectorWarnings, "Warning: rbodyMod has been set to its global value 1.\n"
                                  "Warning: trnqsMod has been set to its global value 0.\n");
}

// ---- effective dimensions and binning ----

TEST(Bsim4Size, EffectiveDimensionsAndBinning)
{
    // dl = LINT + LL/L^LLN = 10n + 1e-15/1e-6 = 11 nm; dw = WINT + WW/(W/NF)^WWN = 20n + 2e-14/2e-6 = 30 nm.
    const auto m = Model(".MODEL N1 NMOS (LEVEL=14 LINT=10n LL=1e-15 LLN=1 WINT=20n WW=2e-14 WWN=1 DLC=5n DWC=8n "
                         "XL=2n XW=-4n VTH0=0.5 LVTH0=0.02 WVTH0=0.04 PVTH0=0.001 K1=0.5 K2=0)");
    const CBsim4SizeUpdate u = Bsim4SizeUpdate(*m, Device(1e-6 - 2e-9, 4e-6 + 8e-9, 2), ConditionsAt(27));
    ASSERT_FALSE(u.fatal) << (u.messages.empty() ? "" : u.messages.back().text);
    const CBsim4SizeParams& p = u.size.p;
    ExpectNear(1e-6, p.lnew, 1e-12, "Ldrn");
    ExpectNear(2e-6, p.wnew, 1e-12, "Wdrn");
    ExpectNear(11e-9, p.dl, 1e-9, "dl");
    ExpectNear(30e-9, p.dw, 1e-9, "dw");
    ExpectNear(0.978e-6, p.leff, 1e-9, "Leff");
    ExpectNear(1.94e-6, p.weff, 1e-9, "Weff");
    // The C-V offsets copy the I-V terms: dlc = DLC + LLC/Ldrn = 5n + 1n, dwc = DWC + WWC/Wdrn = 8n + 10n.
    ExpectNear(0.988e-6, p.leffCV, 1e-9, "LeffCV");
    ExpectNear(1.964e-6, p.weffCV, 1e-9, "WeffCV");
    ExpectNear(1.964e-6, p.weffCJ, 1e-9, "WeffCJ");   // DWJ copies DWC
    // vth0 = 0.5 + 0.02/0.978 + 0.04/1.94 + 0.001/(0.978*1.94) (BINUNIT 1: micrometres)
    ExpectNear(0.5 + 0.02 / 0.978 + 0.04 / 1.94 + 0.001 / (0.978 * 1.94), p.vth0, 1e-9, "vth0");
    ExpectNear(p.vth0, u.size.vth0, 1e-12, "instance vth0 without stress");
}

TEST(Bsim4Size, ReferenceBinningAndMismatch)
{
    const std::string base = ".MODEL N1 NMOS (LEVEL=14 VTH0=0.5 LVTH0=0.02 WVTH0=0.04 K1=0.5 K2=0 ";
    const CBsim4InstanceParams in = Device(2e-6, 5e-6);
    // Reference-point binning with BINFLAG and both references.
    auto ref = Bsim4SizeUpdate(*Model(base + "BINFLAG=1 LREF=1u WREF=10u)"), in, ConditionsAt(27));
    ExpectNear(0.5 + 0.02 * (1 / 2.0 - 1 / 1.0) + 0.04 * (1 / 5.0 - 1 / 10.0), ref.size.p.vth0, 1e-9, "ref");
    // BINFLAG without WREF bins the standard way.
    auto plain = Bsim4SizeUpdate(*Model(base + "BINFLAG=1 LREF=1u)"), in, ConditionsAt(27));
    ExpectNear(0.5 + 0.02 / 2.0 + 0.04 / 5.0, plain.size.p.vth0, 1e-9, "standard");
    // VTH0M raises vth0 by VTH0M/sqrt(Leff*Weff): 1e-9/1e-6 = 1 mV at Leff*Weff = 1e-12.
    const CBsim4InstanceParams square = Device(1e-6, 1e-6);
    auto without = Bsim4SizeUpdate(*Model(".MODEL N1 NMOS (LEVEL=14 VTH0=0.5)"), square, ConditionsAt(27));
    auto with = Bsim4SizeUpdate(*Model(".MODEL N1 NMOS (LEVEL=14 VTH0=0.5 VTH0M=1e-9)"), square, ConditionsAt(27));
    EXPECT_NEAR(with.size.vth0 - without.size.vth0, 1e-3, 1e-12);
}

TEST(Bsim4Size, EffectiveDimensionFatalTexts)
{
    struct CCase {
        const char* card;
        const char* text;
    };
    const CCase cases[] = {
        {"LINT=0.06u", "BSIM4: mosfet M1, model N1: Effective channel length <= 0"},
        {"WINT=0.06u", "BSIM4: mosfet M1, model N1: Effective channel width <= 0"},
        {"DLC=0.06u", "BSIM4: mosfet M1, model N1: Effective channel length for C-V <= 0"},
        {"DWC=0.06u DWJ=0", "BSIM4: mosfet M1, model N1: Effective channel width for C-V <= 0"},
        {"DWJ=0.06u", "BSIM4: mosfet M1, model N1: Effective channel width for S/D junctions <= 0"},
    };
    for (const CCase& c : cases) {
        auto m = Bsim4ModelUpdate(Card(std::string(".MODEL N1 NMOS (LEVEL=14 ") + c.card + ")"), 1, ConditionsAt(27)).model;
        const CBsim4SizeUpdate u = Bsim4SizeUpdate(*m, Device(0.1e-6, 0.1e-6), ConditionsAt(27));
        EXPECT_TRUE(u.fatal) << c.card;
        ASSERT_FALSE(u.messages.empty());
        EXPECT_EQ(u.messages.back().text, c.text);
        EXPECT_TRUE(u.messages.back().fatal);
    }
    // NF below 1 stops before the width of one finger is formed.
    const CBsim4SizeUpdate nf = Bsim4SizeUpdate(*Model(".MODEL N1 NMOS (LEVEL=14)"), Device(1e-6, 1e-6, 0.5), ConditionsAt(27));
    EXPECT_TRUE(nf.fatal);
    EXPECT_EQ(Texts(nf.messages), std::vector<std::string>{"Fatal: Number of finger = 0.5 is smaller than one.\n"});
}

// ---- temperature ----

TEST(Bsim4Temperature, NominalValuesEqualTheParameters)
{
    const auto m = Model(".MODEL N1 NMOS (LEVEL=14 JSS=2e-4 JSWS=3e-10 JSWGS=4e-10 CJS=1e-3 CJSWS=2e-10 "
                         "CJSWGS=3e-10 PBS=0.9 PBSWS=0.8 PBSWGS=0.7 TCJ=1e-3 TPB=2e-3)");
    EXPECT_DOUBLE_EQ(m->sjctTempSatCurDensity, 2e-4);
    EXPECT_DOUBLE_EQ(m->djctSidewallTempSatCurDensity, 3e-10);
    EXPECT_DOUBLE_EQ(m->sjctGateSidewallTempSatCurDensity, 4e-10);
    EXPECT_DOUBLE_EQ(m->dunitAreaTempJctCap, 1e-3);
    EXPECT_DOUBLE_EQ(m->sunitLengthSidewallTempJctCap, 2e-10);
    EXPECT_DOUBLE_EQ(m->dunitLengthGateSidewallTempJctCap, 3e-10);
    EXPECT_DOUBLE_EQ(m->phiBS, 0.9);
    EXPECT_DOUBLE_EQ(m->phiBSWD, 0.8);
    EXPECT_DOUBLE_EQ(m->phiBSWGS, 0.7);
    EXPECT_DOUBLE_EQ(m->V(kB4SlotCelsius), 27.0);
    EXPECT_DOUBLE_EQ(m->V(kB4SlotType), 1.0);
    ExpectNear(8.617087e-5 * 300.15, m->vtm, 1e-14, "vtm");
    ExpectNear(m->vtm0, m->vtm, 1e-14, "vtm0");
    // The oxide capacitance takes the permittivity the reference simulator forms it with (8.85418e-12 F/m,
    // bsim4_equations.h); it was 8.854214871e-12 before the DC currents were held to that simulator.
    ExpectNear(3.9 * 8.85418e-12 / 3e-9, m->coxe, 1e-12, "coxe");
}

TEST(Bsim4Temperature, JunctionsAt100Celsius)
{
    // Eg0 = 1.1150877422, Eg(373.15 K); factor = exp((Eg0/vtm0 - Eg/vtm + XTI ln(T/Tn))/NJ):
    // XTIS=3, NJS=1 -> 17035.31569012861; XTID=2, NJD=2 -> 117.0583892755143 (python, same constants).
    const auto m = Model(".MODEL N1 NMOS (LEVEL=14 JSS=1e-4 JSD=1e-4 NJD=2 XTID=2 CJS=5e-4 CJSWS=5e-10 TCJ=1e-3 "
                         "TCJSW=2e-3 PBS=1 PBSWS=0.9 TPB=2e-3 TPBSW=1e-3 NJTS=20 TNJTS=0.5)",
                         1.0, ConditionsAt(100, 27));
    ExpectNear(1.7035315690128614, m->sjctTempSatCurDensity, 1e-9, "Js(100)");
    ExpectNear(0.011705838927551433, m->djctTempSatCurDensity, 1e-9, "Jd(100)");
    ExpectNear(5e-4 * (1 + 1e-3 * 73), m->sunitAreaTempJctCap, 1e-12, "Cj(100)");
    ExpectNear(5e-10 * (1 + 2e-3 * 73), m->dunitLengthSidewallTempJctCap, 1e-12, "Cjsw(100)");
    ExpectNear(1 - 2e-3 * 73, m->phiBS, 1e-12, "Pb(100)");
    ExpectNear(0.9 - 1e-3 * 73, m->phiBSWS, 1e-12, "Pbsw(100)");
    ExpectNear(20 * (1 + 0.5 * (373.15 / 300.15 - 1)), m->njtsstemp, 1e-12, "njts(100)");
    ExpectNear(1.4500002953252312e10, m->ni, 1e-9, "ni(Tnom)");
    // vcrit from NFACTOR times the thermal voltage at the device temperature.
    const double n = 1.3806226e-23 * 373.15 * 6.241449993689894e18;
    ExpectNear(n * std::log(n * 70710678118654.75), m->vcrit, 1e-12, "vcrit");
}

TEST(Bsim4Temperature, ClampsAndTheirMessages)
{
    const CBsim4ModelUpdate low = Bsim4ModelUpdate(
        Card(".MODEL N1 NMOS (LEVEL=14 PBS=0.05 TPB=0.02 CJSWS=-1e-10 TCJ=-0.1 IJTHSFWD=-1)"), 1, ConditionsAt(100));
    const std::vector<std::string> texts = Texts(low.messages);
    const std::vector<std::string> expected = {
        "Given pbs is less than 0.1. Pbs is set to 0.1.\n",
        "Given pbd is less than 0.1. Pbd is set to 0.1.\n",   // PBD copies PBS
        "CJSWS is negative. Cjsws is clamped to zero.\n",
        "CJSWD is negative. Cjswd is clamped to zero.\n",
        "Temperature effect has caused cjs to be negative. Cjs is clamped to zero.\n",
        "Temperature effect has caused cjd to be negative. Cjd is clamped to zero.\n",
        "Temperature effect has caused pbs to be less than 0.01. Pbs is clamped to 0.01.\n",
        "Temperature effect has caused pbd to be less than 0.01. Pbd is clamped to 0.01.\n",
        "Ijthdfwd reset to 0.\n",   // IJTHDFWD copies IJTHSFWD
        "Ijthsfwd reset to 0.\n",
    };
    EXPECT_EQ(texts, expected);
    EXPECT_DOUBLE_EQ(low.model->V(kB4Pbs), 0.1);
    EXPECT_DOUBLE_EQ(low.model->phiBS, 0.01);
    EXPECT_DOUBLE_EQ(low.model->sunitAreaTempJctCap, 0.0);
    EXPECT_TRUE(low.messages[4].everyInstance);
    EXPECT_FALSE(low.messages[0].everyInstance);
}

TEST(Bsim4Temperature, DeviceTemperatureReferences)
{
    CThread run;
    const CBsim4Conditions absolute = Bsim4RunConditions(run, Card(".MODEL N1 NMOS (LEVEL=14 T_ABS=100)"), 40);
    EXPECT_DOUBLE_EQ(absolute.deviceCelsius, 100.0);
    const CBsim4Conditions relative = Bsim4RunConditions(run, Card(".MODEL N1 NMOS (LEVEL=14 T_REL_GLOBAL=10)"), 40);
    EXPECT_DOUBLE_EQ(relative.deviceCelsius, 50.0);
    const CBsim4Conditions tnom = Bsim4RunConditions(run, Card(".MODEL N1 NMOS (LEVEL=14 TNOM=30)"), 40);
    EXPECT_DOUBLE_EQ(tnom.nominalCelsius, 30.0);
    EXPECT_DOUBLE_EQ(Model(".MODEL N1 NMOS (LEVEL=14 T_ABS=100)", 1, absolute)->V(kB4SlotCelsius), 100.0);
}

TEST(Bsim4Temperature, RebuiltFromTheGivenValues)
{
    const CModel card = Card(".MODEL N1 NMOS (LEVEL=14 NDEP=3e23 PBS=0.05 IJTHSFWD=-1 TOXP=2n DTOX=0.3n "
                             "JSS=1e-4 MJS=1 MJD=0.5 K1=0.5 UTE=-1.2)");
    const CBsim4InstanceParams in = Device(1e-6, 2e-6);
    auto first = Bsim4ModelUpdate(card, 1, ConditionsAt(27));
    CBsim4SizeUpdate s1 = Bsim4SizeUpdate(*first.model, in, ConditionsAt(27));
    std::vector<CBsim4Message> ignored;
    Bsim4Check(*first.model, s1.size, ConditionsAt(27), ignored);   // resets MJS in the model
    auto hot = Bsim4ModelUpdate(card, 1, ConditionsAt(150));
    Bsim4SizeUpdate(*hot.model, in, ConditionsAt(150));
    auto again = Bsim4ModelUpdate(card, 1, ConditionsAt(27));
    const CBsim4SizeUpdate s2 = Bsim4SizeUpdate(*again.model, in, ConditionsAt(27));
    EXPECT_DOUBLE_EQ(again.model->V(kB4Ndep), 3e17);
    EXPECT_DOUBLE_EQ(again.model->V(kB4Mjs), 1.0);   // the check's reset stays with that update
    for (int i = 0; i < kB4ValueCount; ++i)
        if (i != kB4Mjs) {
            EXPECT_EQ(first.model->V(i), again.model->V(i)) << Bsim4Records[std::min(i, kB4ParamCount - 1)].name << " " << i;
        }
    EXPECT_EQ(Texts(first.messages), Texts(again.messages));
    EXPECT_EQ(s1.size.vth0, s2.size.vth0);
    EXPECT_EQ(s1.size.u0temp, s2.size.u0temp);
    EXPECT_EQ(s1.size.p.phi, s2.size.p.phi);
    EXPECT_EQ(s1.size.sourceSatCurrent, s2.size.sourceSatCurrent);
    ExpectNear(2.3e-9, again.model->V(kB4Toxe), 1e-12, "TOXE from TOXP + DTOX");
}

// ---- geometry ----

TEST(Bsim4Geometry, FingerDiffusions)
{
    struct CCase {
        double nf;
        int min;
        CBsim4FingerDiffusions d;
    };
    const CCase cases[] = {
        {1, 0, {0, 1, 0, 1}}, {3, 0, {2, 1, 2, 1}}, {4, 1, {2, 2, 4, 0}}, {4, 0, {4, 0, 2, 2}}, {2, 0, {2, 0, 0, 2}},
    };
    for (const CCase& c : cases) {
        const CBsim4FingerDiffusions d = Bsim4CountFingerDiffusions(c.nf, c.min);
        EXPECT_EQ(d.nuIntD, c.d.nuIntD) << c.nf << " " << c.min;
        EXPECT_EQ(d.nuEndD, c.d.nuEndD) << c.nf << " " << c.min;
        EXPECT_EQ(d.nuIntS, c.d.nuIntS) << c.nf << " " << c.min;
        EXPECT_EQ(d.nuEndS, c.d.nuEndS) << c.nf << " " << c.min;
    }
}

TEST(Bsim4Geometry, PerimetersAndAreas)
{
    // W = 1u, DMCG' = 0.2u, DMCI = 0.1u, DMDG' = 0.05u: iso P 1.6u A 0.3p; shared P 0.4u A 0.2p; merged P 0.1u A 0.05p.
    const double w = 1e-6, dmcg = 0.2e-6, dmci = 0.1e-6, dmdg = 0.05e-6;
    struct CCase {
        double nf;
        int geo, min;
        double ps, pd, as, ad;
    };
    const CCase cases[] = {
        {1, 0, 0, 1.6e-6, 1.6e-6, 0.3e-12, 0.3e-12},
        {3, 0, 0, 1.6e-6 + 2 * 0.4e-6, 1.6e-6 + 2 * 0.4e-6, 0.3e-12 + 2 * 0.2e-12, 0.3e-12 + 2 * 0.2e-12},
        {4, 1, 1, 4 * 0.4e-6, 4 * 0.4e-6, 4 * 0.2e-12, 4 * 0.2e-12},   // source: 0 end, 4 interior; drain all shared
        {4, 4, 0, 2 * 1.6e-6 + 2 * 0.4e-6, 4 * 0.4e-6, 2 * 0.3e-12 + 2 * 0.2e-12, 4 * 0.2e-12},
        {1, 8, 0, 0.1e-6, 0.1e-6, 0.05e-12, 0.05e-12},
        {2, 9, 0, 1.6e-6 + 0.4e-6, 2 * 0.4e-6, 0.3e-12 + 0.2e-12, 2 * 0.2e-12},
        {2, 10, 0, 2 * 0.4e-6, 1.6e-6 + 0.4e-6, 2 * 0.2e-12, 0.3e-12 + 0.2e-12},
    };
    for (const CCase& c : cases) {
        std::vector<CBsim4Message> messages;
        const CBsim4PerimArea r = Bsim4DiffPerimAreaGeo(c.nf, c.geo, c.min, w, dmcg, dmci, dmdg, messages);
        SCOPED_TRACE(testing::Message() << "nf " << c.nf << " geo " << c.geo << " min " << c.min);
        EXPECT_NEAR(r.ps, c.ps, 1e-18);
        EXPECT_NEAR(r.pd, c.pd, 1e-18);
        EXPECT_NEAR(r.as, c.as, 1e-24);
        EXPECT_NEAR(r.ad, c.ad, 1e-24);
        EXPECT_TRUE(messages.empty());
    }
    std::vector<CBsim4Message> messages;
    const CBsim4PerimArea bad = Bsim4DiffPerimAreaGeo(1, 11, 0, w, dmcg, dmci, dmdg, messages, {1, 2, 3, 4});
    EXPECT_EQ(Texts(messages), std::vector<std::string>{"Warning: Specified GEO = 11 not matched"});
    EXPECT_EQ(bad.ps, 1);
    EXPECT_EQ(bad.ad, 4);
}

TEST(Bsim4Geometry, DiffusionResistances)
{
    const double w = 1e-6, rsh = 10, dmcg = 0.2e-6, dmci = 0.1e-6, dmdg = 0.05e-6;
    struct CCase {
        double nf;
        int geo, rgeo, min, side;
        double r;
    };
    const CCase cases[] = {
        // nf 1, geo 0, rgeo 1: one end diffusion, wide contact: Rsh·DMCG'/W = 2 ohms.
        {1, 0, 1, 0, 1, 2.0},
        // rgeo 3 on the source: Rsh·W/(3·(DMCG'+DMCI)) = 10·1/(3·0.3) = 11.111 ohms.
        {1, 0, 3, 0, 1, 10.0 / 0.9},
        // nf 3: interior Rsh·DMCG'/(W·2) = 1 ohm in parallel with the end 2 ohms.
        {3, 0, 1, 0, 0, 2.0 / 3.0},
        // geo 3 shared end, rgeo 4 on the drain: Rsh·W/(6·DMCG') = 8.333 ohms; nf 1.
        {1, 3, 4, 0, 0, 10.0 / 1.2},
        // geo 8 merged: Rsh·DMDG'/W = 0.5 ohm.
        {1, 8, 1, 0, 1, 0.5},
        // geo 9, nf 2, source: 0.5·Rsh·DMCG'/W, no interior part.
        {2, 9, 1, 0, 1, 1.0},
        // geo 9, nf 4, drain: interior Rsh·DMCG'/(W·4).
        {4, 9, 1, 0, 0, 0.5},
        // geo 10, nf 4, drain: end 1 ohm parallel interior Rsh·DMCG'/(W·2) = 1 ohm.
        {4, 10, 1, 0, 0, 0.5},
    };
    for (const CCase& c : cases) {
        std::vector<CBsim4Message> messages;
        const double r = Bsim4RdseffGeo(c.nf, c.geo, c.rgeo, c.min, w, rsh, dmcg, dmci, dmdg, c.side, messages);
        SCOPED_TRACE(testing::Message() << "nf " << c.nf << " geo " << c.geo << " rgeo " << c.rgeo << " side " << c.side);
        EXPECT_NEAR(r, c.r, 1e-12 * c.r);
        EXPECT_TRUE(messages.empty());
    }
    // rgeo 5 on the drain is not a drain form: the warning, the end resistance 0, and the zero total.
    std::vector<CBsim4Message> messages;
    EXPECT_EQ(Bsim4RdseffGeo(1, 0, 5, 0, w, rsh, dmcg, dmci, dmdg, 0, messages), 0.0);
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{"Warning: Specified RGEO = 5 not matched\n",
                                                         "Warning: Zero resistance returned from RdseffGeo"}));
    // DMCG = DMCGT with a shared end and rgeo 4.
    messages.clear();
    EXPECT_EQ(Bsim4RdseffGeo(1, 3, 4, 0, w, rsh, 0.0, dmci, dmdg, 0, messages), 0.0);
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{"DMCG can not be equal to zero",
                                                         "Warning: Zero resistance returned from RdseffGeo"}));
    messages.clear();
    EXPECT_EQ(Bsim4EndResistanceIso(w, rsh, 0.0, 0.0, 1, 3, 1, messages), 0.0);
    EXPECT_EQ(Texts(messages), std::vector<std::string>{"(DMCG + DMCI) can not be equal to zero"});
}

TEST(Bsim4Geometry, InstanceConductancesAndAreas)
{
    const auto m = Model(".MODEL N1 NMOS (LEVEL=14 RSH=10 DMCG=0.2u DMCI=0.1u)");
    CBsim4InstanceParams in = Device(1e-6, 1e-6);
    in.rgeoMod = 1;
    in.Set(kB4iRgeoMod);
    in.nrd = 3;
    in.Set(kB4iNrd);
    CBsim4SizeUpdate u = Bsim4SizeUpdate(*m, in, ConditionsAt(27));
    EXPECT_NEAR(u.size.sourceConductance, 0.5, 1e-12);   // from the layout: 2 ohms
    EXPECT_NEAR(u.size.drainConductance, 1.0 / 30.0, 1e-12);   // RSH·NRD
    EXPECT_NEAR(u.size.aseff, 0.3e-12, 1e-24);
    EXPECT_NEAR(u.size.pseff, 1.6e-6, 1e-18);
    // No internal node: no conductance. NRS not given with RGEOMOD 0: 1e3.
    in.drainNode = false;
    in.rgeoMod = 0;
    u = Bsim4SizeUpdate(*m, in, ConditionsAt(27));
    EXPECT_EQ(u.size.drainConductance, 0.0);
    EXPECT_EQ(u.size.sourceConductance, 1e3);
    // A given negative perimeter; PERMOD 1 takes the gate edge off a given one.
    in.ps = -1e-6;
    in.Set(kB4iPs);
    in.pd = 3e-6;
    in.Set(kB4iPd);
    u = Bsim4SizeUpdate(*m, in, ConditionsAt(27));
    EXPECT_EQ(u.size.pseff, 0.0);
    EXPECT_NEAR(u.size.pdeff, 2e-6, 1e-18);
    EXPECT_TRUE(Contains(u.messages, "Warning: Source Perimeter is specified as negative, it is set to zero.\n"));
}

// The layout stress of one instance by hand: the reference-distance and finger sums, the mobility and
// saturation-velocity ratios (1 + rho)/(1 + rho_ref) and (1 + KVSAT·rho)/(1 + KVSAT·rho_ref), and the
// VTH0, K2 and ETA0 shifts over the distance offset. (ngspice-39 leaves the mobility unscaled by KU0,
// so the batch fixtures cannot check that factor: this is its check.)
TEST(Bsim4Size, LayoutStressFactorsByHand)
{
    // L = 1 um, W/NF = 2 um, WLOD = 0: ku0temp = 1 + LKU0/Lnew = 1.1 (+1e-9), kvth0 = sqrt(1.2² + 1e-9).
    const std::string card = ".MODEL N1 NMOS (LEVEL=14 K1=0.5 K2=0.02 ETA0=0.08 VSAT=8e4 U0=0.03 SAREF=3u SBREF=4u "
                             "KU0=2e-7 KVSAT=0.4 KVTH0=1e-8 STK2=3e-9 LODK2=1 STETA0=2e-8 LODETA0=2 LKU0=1e-7 "
                             "LLODKU0=1 LKVTH0=2e-7 LLODVTH=1)";
    const auto m = Model(card);
    const double l = 1e-6, sa = 1e-6, sb = 2e-6, sd = 0.5e-6, nf = 3;
    CBsim4InstanceParams in = Device(l, 6e-6, nf);
    const CBsim4SizeUpdate plain = Bsim4SizeUpdate(*m, in, ConditionsAt(27));
    in.sa = sa;
    in.sb = sb;
    in.sd = sd;
    in.Set(kB4iSa);
    in.Set(kB4iSb);
    in.Set(kB4iSd);
    const CBsim4SizeUpdate u = Bsim4SizeUpdate(*m, in, ConditionsAt(27));
    ASSERT_FALSE(u.fatal);
    const double ku0temp = 1.1 + 1e-9, kvth0 = std::sqrt(1.2 * 1.2 + 1e-9);
    const double invOdRef = 1 / (3e-6 + 0.5 * l) + 1 / (4e-6 + 0.5 * l);
    double invOd = 0;
    for (int i = 0; i < nf; ++i)
        invOd += 1 / nf / (sa + 0.5 * l + i * (sd + l)) + 1 / nf / (sb + 0.5 * l + i * (sd + l));
    const double rho = 2e-7 / ku0temp * invOd, rhoRef = 2e-7 / ku0temp * invOdRef;
    const CBsim4SizeParams& p = u.size.p;
    ExpectNear(ku0temp, p.ku0temp, 1e-12, "ku0temp");
    ExpectNear(invOdRef, p.invOdRef, 1e-12, "inv_od_ref");
    ExpectNear(rhoRef, p.rhoRef, 1e-12, "rho_ref");
    ExpectNear(plain.size.u0temp * (1 + rho) / (1 + rhoRef), u.size.u0temp, 1e-12, "u0temp");
    ExpectNear(plain.size.vsattemp * (1 + 0.4 * rho) / (1 + 0.4 * rhoRef), u.size.vsattemp, 1e-12, "vsattemp");
    ExpectNear(plain.size.vth0 + 1e-8 / kvth0 * (invOd - invOdRef), u.size.vth0, 1e-12, "vth0");
    ExpectNear(0.02 + 3e-9 / kvth0 * (invOd - invOdRef), u.size.k2, 1e-12, "k2");
    ExpectNear(0.08 + 2e-8 / (kvth0 * kvth0) * (invOd - invOdRef), u.size.eta0, 1e-12, "eta0");
    // The shifts are physical in sign: closer diffusions than the reference raise the inverse sum.
    EXPECT_GT(invOd, invOdRef);
    EXPECT_GT(u.size.u0temp, plain.size.u0temp);

    // Several fingers without SD, or one distance missing: no stress at all.
    for (const auto& [sdGiven, sbGiven] : {std::pair{false, true}, std::pair{true, false}}) {
        CBsim4InstanceParams off = Device(l, 6e-6, nf);
        off.sa = sa;
        off.Set(kB4iSa);
        if (sbGiven) {
            off.sb = sb;
            off.Set(kB4iSb);
        }
        if (sdGiven) {
            off.sd = sd;
            off.Set(kB4iSd);
        }
        const CBsim4SizeUpdate v = Bsim4SizeUpdate(*m, off, ConditionsAt(27));
        EXPECT_EQ(v.size.u0temp, plain.size.u0temp) << sdGiven << sbGiven;
        EXPECT_EQ(v.size.vsattemp, plain.size.vsattemp) << sdGiven << sbGiven;
        EXPECT_EQ(v.size.vth0, plain.size.vth0) << sdGiven << sbGiven;
    }

    // KVSAT beyond ±1 is used as ±1 with its warning.
    std::string bigCard = card;
    bigCard.replace(bigCard.find("KVSAT=0.4"), 9, "KVSAT=1.5");
    const auto big = Model(bigCard);
    const CBsim4SizeUpdate clamped = Bsim4SizeUpdate(*big, in, ConditionsAt(27));
    EXPECT_TRUE(Contains(clamped.messages, "Warning: KVSAT = 1.5 is too big; 1.0 is used.\n"));
    ExpectNear(plain.size.vsattemp * (1 + rho) / (1 + rhoRef), clamped.size.vsattemp, 1e-12, "vsattemp at KVSAT 1");
}

// Well proximity by hand: with S = SCA + WEB·SCB + WEC·SCC, VTH0 and K2 shift by S·KVTH0WE and S·K2WE
// and the mobility at temperature takes the factor 1 + S·KU0WE, which is held at 0 (with its
// warning) when it would be negative. (ngspice-39 leaves the mobility unscaled by KU0WE, so the batch
// fixtures cannot check that factor: this is its check.)
TEST(Bsim4Size, WellProximityFactorsByHand)
{
    const std::string card = ".MODEL N2 NMOS (LEVEL=14 K2=0.02 U0=0.03 WPEMOD=1 KVTH0WE=2e-3 K2WE=1e-3 KU0WE=-1e-2 "
                             "WEB=10 WEC=20)";
    const auto m = Model(card);
    CBsim4InstanceParams in = Device(0.5e-6, 2e-6);
    const CBsim4SizeUpdate plain = Bsim4SizeUpdate(*m, in, ConditionsAt(27));
    in.sca = 3;
    in.scb = 0.02;
    in.scc = 3e-4;
    in.Set(kB4iSca);
    in.Set(kB4iScb);
    in.Set(kB4iScc);
    const CBsim4SizeUpdate u = Bsim4SizeUpdate(*m, in, ConditionsAt(27));
    ASSERT_FALSE(u.fatal);
    const double s = 3 + 10 * 0.02 + 20 * 3e-4;
    ExpectNear(plain.size.vth0 + 2e-3 * s, u.size.vth0, 1e-12, "vth0");
    ExpectNear(plain.size.k2 + 1e-3 * s, u.size.k2, 1e-12, "k2");
    ExpectNear(plain.size.u0temp * (1 - 1e-2 * s), u.size.u0temp, 1e-12, "u0temp");

    std::string negative = card;
    negative.replace(negative.find("KU0WE=-1e-2"), 11, "KU0WE=-1");
    const CBsim4SizeUpdate v = Bsim4SizeUpdate(*Model(negative), in, ConditionsAt(27));
    EXPECT_EQ(v.size.u0temp, 0.0);
    EXPECT_TRUE(Contains(v.messages, "Warning: ku0we = -1 is negatively too high. Negative mobility!\n"));
}

TEST(Bsim4Size, BodyAndGateResistances)
{
    // RBODYMOD 1: each conductance 1/R + GBMIN from the instance's (or the model's) resistances.
    CBsim4InstanceParams in = Device(1e-6, 2e-6, 2);
    in.rbdb = 25;
    in.Set(kB4iRbdb);
    const auto one = Model(".MODEL N1 NMOS (LEVEL=14 RBODYMOD=1 RBPB=1e-4 GBMIN=1e-10 RGATEMOD=1 RSHG=5 XGW=0.1u)");
    CBsim4SizeUpdate u = Bsim4SizeUpdate(*one, in, ConditionsAt(27));
    EXPECT_DOUBLE_EQ(u.size.grbdb, 1e-10 + 1.0 / 25);
    EXPECT_DOUBLE_EQ(u.size.grbsb, 1e-10 + 1.0 / 50);
    EXPECT_DOUBLE_EQ(u.size.grbpb, 1e3);   // below 1e-3 ohm
    // Gate electrode: RSHG (XGW + WeffCJ/(3 NGCON)) / (NGCON NF (Ldrn - XGL)) = 5 (0.1u + 1u/3) / (2 * 1u).
    ExpectNear(1.0 / (5 * (0.1e-6 + 1e-6 / 3) / (2 * 1e-6)), u.size.grgeltd, 1e-12, "grgeltd");
    // RBODYMOD 2 without RBPS0 and RBPD0: source and drain body at GBMIN, RBPS and RBPD 1e3, RBPB from its
    // scaled pair: RBPBX0 = RBPBY0 = 100 at unit scale in parallel, 50 ohms.
    const auto two = Model(".MODEL N1 NMOS (LEVEL=14 RBODYMOD=2 GBMIN=1e-10)");
    u = Bsim4SizeUpdate(*two, in, ConditionsAt(27));
    EXPECT_DOUBLE_EQ(u.size.grbsb, 1e-10);
    EXPECT_DOUBLE_EQ(u.size.grbdb, 1e-10);
    EXPECT_DOUBLE_EQ(u.size.grbps, 1e3);
    EXPECT_DOUBLE_EQ(u.size.grbpd, 1e3);
    EXPECT_DOUBLE_EQ(u.size.grbpb, 1e-10 + 1.0 / 50);
    // The full scalable form: RBPS = RBPS0 (Leff/1u)^RBPSL (Weff/1u)^RBPSW NF^RBPSNF.
    const auto full = Model(".MODEL N1 NMOS (LEVEL=14 RBODYMOD=2 GBMIN=0 RBPS0=40 RBPD0=60 RBPSNF=-1 RBSBX0=200 "
                            "RBDBY0=300)");
    u = Bsim4SizeUpdate(*full, in, ConditionsAt(27));
    EXPECT_DOUBLE_EQ(u.size.grbps, 1.0 / 20);
    EXPECT_DOUBLE_EQ(u.size.grbpd, 1.0 / 60);
    EXPECT_NEAR(u.size.grbsb, 1.0 / (200.0 * 100 / 300), 1e-15);   // RBSBX0 with the default RBSBY0 100
    EXPECT_NEAR(u.size.grbdb, 1.0 / (100.0 * 300 / 400), 1e-15);
}

TEST(Bsim4Size, BodyEffectCoefficientWarnings)
{
    const CBsim4SizeUpdate u = Bsim4SizeUpdate(*Model(".MODEL N1 NMOS (LEVEL=14 K2=-0.02 NSUB=1e17 GAMMA2=0.3)"),
                                               Device(1e-6, 1e-6), ConditionsAt(27));
    EXPECT_EQ(Texts(u.messages), (std::vector<std::string>{"Warning: k1 should be specified with k2.\n",
                                                           "Warning: nsub is ignored because k1 or k2 is given.\n",
                                                           "Warning: gamma2 is ignored because k1 or k2 is given.\n"}));
    EXPECT_DOUBLE_EQ(u.size.p.k1, 0.53);
    EXPECT_DOUBLE_EQ(u.size.p.k2, -0.02);
}

// ---- validity check ----

struct CCheckRun {
    std::vector<CBsim4Message> messages;
    bool fatal = false;
    std::shared_ptr<CBsim4Model> model;
    CBsim4Size size;
};

CCheckRun Check(const std::string& parameters, CBsim4InstanceParams in = Device(1e-6, 1e-6))
{
    CCheckRun r;
    r.model = Model(".MODEL N1 NMOS (LEVEL=14 " + parameters + ")");
    CBsim4SizeUpdate u = Bsim4SizeUpdate(*r.model, in, ConditionsAt(27));
    EXPECT_FALSE(u.fatal);
    r.size = u.size;
    r.fatal = Bsim4Check(*r.model, r.size, ConditionsAt(27), r.messages);
    return r;
}

TEST(Bsim4Check, CleanCardHasNoFinding)
{
    const CCheckRun r = Check("");
    EXPECT_FALSE(r.fatal);
    EXPECT_TRUE(r.messages.empty()) << (r.messages.empty() ? "" : r.messages[0].text);
}

TEST(Bsim4Check, BadCards)
{
    struct CCase {
        const char* card;
        bool fatal;
        std::vector<std::string> texts;
    };
    const std::vector<CCase> cases = {
        {"NGCON=0.5", true, {"Fatal: The parameter ngcon cannot be smaller than one.\n",
                             "Warning: Ngcon must be equal to one or two; reset to 1.0.\n"}},
        {"NGCON=3", false, {"Warning: Ngcon must be equal to one or two; reset to 1.0.\n"}},
        {"TOXREF=0", true, {"Fatal: Toxref = 0 is not positive.\n"}},
        {"DVT1=-1", true, {"Fatal: Dvt1 = -1 is negative.\n"}},
        {"XGL=2u", true, {"Fatal: The parameter xgl must be smaller than Ldrawn+XL.\n"}},
        {"VTSS=-1 VTSSWGD=-2", true, {"Fatal: Vtss = -1 is negative.\n", "Fatal: Vtsd = -1 is negative.\n",
                                      "Fatal: Vtsswgd = -2 is negative.\n"}},
        {"CKAPPAS=0.01", false, {"Warning: ckappas = 0.01 is too small. Set to 0.02\n",
                                 "Warning: ckappad = 0.01 is too small. Set to 0.02\n"}},
        {"A2=2", false, {"Warning: A2 = 2 is larger than 1. A2 is set to 1 and A1 is set to 0.\n"}},
        {"A2=0.001", false, {"Warning: A2 = 0.001 is too small. Set to 0.01.\n"}},
        {"CGDO=-1e-10", false, {"Warning: cgdo = -1e-10 is negative. Set to zero.\n"}},
        {"CGDO=-1e-10 PARAMCHK=0", false, {}},
        {"TNOIA=-1", false, {}},
        {"TNOIMOD=1 TNOIA=-1", false, {"Warning: tnoia = -1 is negative. Set to zero.\n"}},
        {"NJS=0.05", false, {"Warning: Njs = 0.05 is less than 0.1. Setting Njs to 0.1.\n",
                             "Warning: Njd = 0.05 is less than 0.1. Setting Njd to 0.1.\n"}},
        {"NJD=0.5", false, {"Warning: Njd = 0.5 is less than 0.7.\n"}},
        {"MJSWGD=1", false, {"Warning: MJSWGD = 1 is too big. Set to 0.99.\n"}},
        {"NDEP=2e16 ACDE=2", false, {"Warning:  Acde = 2 is too large.\n"}},
        {"NJTS=-1", false, {"Warning: Njts = -1 is negative at temperature = 27.\n"}},
        {"RGATEMOD=1 RSHG=0", false, {"Warning: rshg should be positive for rgateMod = 1.\n",
                                      "Warning: The gate conductance reset to 1.0e3 mho.\n"}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.card);
        CCheckRun r;
        r.model = Model(std::string(".MODEL N1 NMOS (LEVEL=14 ") + c.card + ")");
        CBsim4SizeUpdate u = Bsim4SizeUpdate(*r.model, Device(1e-6, 1e-6), ConditionsAt(27));
        ASSERT_FALSE(u.fatal);
        std::vector<std::string> texts;
        for (const CBsim4Message& m : u.messages)
            texts.push_back(m.text);   // the size update's own warnings (gate conductance) first
        r.fatal = Bsim4Check(*r.model, u.size, ConditionsAt(27), r.messages);
        for (const CBsim4Message& m : r.messages)
            texts.push_back(m.text);
        EXPECT_EQ(r.fatal, c.fatal);
        std::vector<std::string> expected = c.texts;
        if (std::string(c.card).rfind("RGATEMOD", 0) == 0)
            std::swap(expected[0], expected[1]);
        EXPECT_EQ(texts, expected);
    }
}

TEST(Bsim4Check, GateDopingBound)
{
    // The card's NGATE above 1e23 is read per cubic metre; the bound applies to the value in use.
    struct CCase {
        double ngate;
        bool fatal;
    };
    for (const CCase c : {CCase{5e34, false}, CCase{2e35, true}}) {
        auto model = Model(".MODEL N1 NMOS (LEVEL=14)");
        model->V(kB4Ngate) = c.ngate;
        CBsim4Size size = Bsim4SizeUpdate(*model, Device(1e-6, 1e-6), ConditionsAt(27)).size;
        std::vector<CBsim4Message> messages;
        EXPECT_EQ(Bsim4Check(*model, size, ConditionsAt(27), messages), c.fatal) << c.ngate;
        if (c.fatal)
            EXPECT_EQ(Texts(messages), std::vector<std::string>{"Fatal: Ngate = 2e+35 is too high.\n"});
        else
            EXPECT_TRUE(messages.empty());
    }
}

TEST(Bsim4Check, ResetsWhereTheValueLives)
{
    CCheckRun a2 = Check("A2=2 A1=0.5");
    EXPECT_EQ(a2.size.p.a2, 1.0);
    EXPECT_EQ(a2.size.p.a1, 0.0);
    CCheckRun small = Check("A2=0.001 A1=0.5");
    EXPECT_EQ(small.size.p.a2, 0.01);
    EXPECT_EQ(small.size.p.a1, 0.5);
    CCheckRun ngcon = Check("NGCON=3");
    EXPECT_EQ(ngcon.size.ngcon, 1.0);
    CCheckRun skipped = Check("CGDO=-1e-10 PARAMCHK=0");
    EXPECT_EQ(skipped.model->V(kB4Cgdo), -1e-10);
    CCheckRun noise = Check("TNOIA=-1");
    EXPECT_EQ(noise.model->V(kB4Tnoia), -1.0);

    // Two instances of one model with MJS = 1: the first reports and resets, the second finds 0.99.
    auto model = Model(".MODEL N1 NMOS (LEVEL=14 MJS=1 MJD=0.5)");
    std::vector<CBsim4Message> first, second;
    CBsim4Size s1 = Bsim4SizeUpdate(*model, Device(1e-6, 1e-6), ConditionsAt(27)).size;
    Bsim4Check(*model, s1, ConditionsAt(27), first);
    CBsim4Size s2 = Bsim4SizeUpdate(*model, Device(2e-6, 1e-6), ConditionsAt(27)).size;
    Bsim4Check(*model, s2, ConditionsAt(27), second);
    EXPECT_EQ(Texts(first), std::vector<std::string>{"Warning: MJS = 1 is too big. Set to 0.99.\n"});
    EXPECT_TRUE(second.empty()) << (second.empty() ? "" : second[0].text);
    EXPECT_EQ(model->V(kB4Mjs), 0.99);
}

TEST(Bsim4Check, EveryFatalRuns)
{
    const CCheckRun r = Check("TOXM=-1 PCLM=0 XJ=0");
    EXPECT_TRUE(r.fatal);
    EXPECT_EQ(Texts(r.messages), (std::vector<std::string>{
                                     "Fatal: Toxm = -1 is not positive.\n", "Fatal: Xj = 0 is not positive.\n",
                                     "Fatal: Pclm = 0 is not positive.\n",
                                     "Warning: Toxm = -1 is less than 1A. Recommended Toxm >= 5A\n"}));
}

} // namespace

namespace {

// ---- against ngspice-39 ----
// tests/models/data/bsim4_prep/crosscheck.cir (ngspice -b, numdgt 15): at 100 C with TNOM 27, an
// NMOS with L=1u W=4u NF=2 and its diffusions from the layout (GEOMOD 0), and one with L=0.2u W=1u.
// Reverse-biased junction currents at Vbs = -1 V are the total saturation currents plus GMIN·1 V
// (the exponential is below 1e-13 of it); zero-bias junction capacitances are the area, sidewall and
// gate-edge capacitances at temperature; the threshold at zero bias is vfbzb + phi + k1·sqrt(phi).
TEST(Bsim4Reference, NgspiceOperatingPoint)
{
    const std::string card = ".MODEL N1 NMOS (LEVEL=14 VERSION=4.8 TOXE=2.5n LINT=10n WINT=5n NDEP=2e17 K3=60 "
                             "KT1=-0.12 KT1L=1e-9 LPE0=1e-7 DVT0=2.5 DVT1=0.6 DMCG=0.2u DMCI=0.1u JSS=1e-4 "
                             "JSWS=1e-10 JSWGS=2e-10 CJS=5e-4 CJSWS=5e-10 CJSWGS=3e-10 TCJ=1e-3 TCJSW=2e-3 "
                             "TCJSWG=1e-3 PBS=1 TPB=2e-3 XTIS=3 NJS=1)";
    const CBsim4Conditions hot = ConditionsAt(100, 27);
    const auto m = Model(card, 1.0, hot);
    CBsim4SizeUpdate wide = Bsim4SizeUpdate(*m, Device(1e-6, 4e-6, 2), hot);
    ASSERT_FALSE(wide.fatal);
    const CBsim4Size& s = wide.size;
    const double gmin = 1e-12;
    ExpectNear(2.54184215102296e-11, s.sourceSatCurrent + gmin, 1e-9, "ibs");
    ExpectNear(1.72789476734864e-11, s.drainSatCurrent + gmin, 1e-9, "ibd");
    const double capbs = s.aseff * m->sunitAreaTempJctCap + s.pseff * m->sunitLengthSidewallTempJctCap +
                         s.p.weffCJ * s.nf * m->sunitLengthGateSidewallTempJctCap;
    const double capbd = s.adeff * m->dunitAreaTempJctCap + s.pdeff * m->dunitLengthSidewallTempJctCap +
                         s.p.weffCJ * s.nf * m->dunitLengthGateSidewallTempJctCap;
    ExpectNear(4.889883e-15, capbs, 1e-6, "capbs");
    ExpectNear(2.166616e-15, capbd, 1e-6, "capbd");
    CBsim4SizeUpdate narrow = Bsim4SizeUpdate(*m, Device(0.2e-6, 1e-6), hot);
    ASSERT_FALSE(narrow.fatal);
    const CBsim4Size& n = narrow.size;
    // 1e-5 relative: ngspice takes the vacuum permittivity as 8.85418e-12 and the charge as
    // 1.60219e-19 in the depletion terms, this system 8.854214871e-12 and 1.6021918e-19 (with
    // ngspice's two constants the threshold agrees to 1e-9; here it is 1.8 uV below).
    ExpectNear(2.906585079709065e-01, n.vfbzb + n.p.phi + n.p.k1 * n.p.sqrtPhi, 1e-5, "vth");
}

// tests/models/data/bsim4_prep/stress.cir: zero-bias thresholds (device polarity) at 60 C with the
// layout stress of one and of three fingers, well proximity from SC, DELVTO, and a PMOS; 1e-5
// relative for the permittivity and charge constants (see above).
TEST(Bsim4Reference, NgspiceStressAndProximityThresholds)
{
    const CBsim4Conditions warm = ConditionsAt(60, 27);
    const auto n1 = Model(".MODEL N1 NMOS (LEVEL=14 VERSION=4.8 TOXE=2.5n NDEP=2e17 KVTH0=2e-8 LKVTH0=1e-7 LLODVTH=1 "
                          "WLODVTH=1 STK2=1e-8 STETA0=1e-8 KU0=4e-8 SAREF=1u SBREF=1u)", 1.0, warm);
    const auto n2 = Model(".MODEL N2 NMOS (LEVEL=14 VERSION=4.8 TOXE=2.5n NDEP=2e17 WPEMOD=1 KVTH0WE=2e-3 K2WE=1e-3 "
                          "KU0WE=-1e-3 WEB=10 WEC=20)", 1.0, warm);
    const auto p1 = Model(".MODEL P1 PMOS (LEVEL=14 VERSION=4.8 TOXE=2.5n NDEP=3e17 KT1=-0.1)", -1.0, warm);
    auto threshold = [&](const CBsim4Model& m, CBsim4InstanceParams in) {
        const CBsim4SizeUpdate u = Bsim4SizeUpdate(m, in, warm);
        EXPECT_FALSE(u.fatal);
        return u.size.vfbzb + u.size.p.phi + u.size.p.k1 * u.size.p.sqrtPhi;
    };
    CBsim4InstanceParams stressed = Device(0.5e-6, 2e-6);
    stressed.sa = 0.3e-6;
    stressed.sb = 0.6e-6;
    stressed.Set(kB4iSa);
    stressed.Set(kB4iSb);
    ExpectNear(3.035843359371013e-01, threshold(*n1, stressed), 1e-5, "one finger");
    CBsim4InstanceParams fingers = stressed;
    fingers.w = 4e-6;
    fingers.nf = 3;
    fingers.sd = 0.25e-6;
    fingers.Set(kB4iSd);
    ExpectNear(2.895085893064135e-01, threshold(*n1, fingers), 1e-5, "three fingers");
    CBsim4InstanceParams proximity = Device(0.5e-6, 2e-6);
    proximity.sc = 1e-6;
    proximity.Set(kB4iSc);
    ExpectNear(2.810068457803071e-01, threshold(*n2, proximity), 1e-5, "well proximity");
    CBsim4InstanceParams shifted = Device(0.5e-6, 2e-6);
    shifted.delvto = 0.05;
    shifted.Set(kB4iDelvto);
    ExpectNear(3.303401291715536e-01, threshold(*n1, shifted), 1e-5, "delvto");
    ExpectNear(6.656762023084121e-01, threshold(*p1, Device(0.5e-6, 2e-6)), 1e-5, "pmos");
}

} // namespace
