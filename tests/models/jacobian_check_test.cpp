// The Jacobian every built device family stamps, against central differences of the currents it
// loads (tests/models/jacobian_probe.h), at a table of biases that covers each family's regions.
//
// Families read from SPICE text are checked inside a transient run, at its third accepted point of
// a circuit whose sources are constant: there the charge history (levels 1 and up, and the MOSFETs'
// last Meyer values) belongs to the same bias, and the check runs
//   - in DC (no charges),
//   - in transient work with a step of 1 ns (charges and conductances of one size, excess phase),
//   - with a step of 10 fs, where a0·C outweighs every conductance and dQ/dV errors show alone.
// The families that only schematic circuits make (linear dependent sources, the program's own
// pulse, sine and switch) hold no charge; they are added to a generated run by hand and checked in
// DC. A test compares the families with a header class of their own against the families the
// tables cover, so a new family cannot land without a case.
#include "engine/matrix_setup.h"
#include "plots/g2d_doc.h"

#include "../common/spice_run.h"
#include "jacobian_probe.h"
#include "../app/cmkit_kit/test_kit.h"
#include "models/logic_family.h"
#include "models/kit_devices.h"
#include "models/controlled_sources.h"
#include "models/dac_devices.h"
#include "models/display_parts.h"
#include "models/laplace_devices.h"
#include "models/nport_devices.h"
#include "models/pulse_sine_sources.h"
#include "models/sample_hold_devices.h"
#include "models/timer_devices.h"
#include "models/switch_devices.h"
#include "models/usrwav_devices.h"
#include "netlist/device_family.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using jacobian::CJacobianProbe;
using jacobian::CMismatch;

// ---- circuits of the text-built families ----

struct TextCase {
    std::string name;
    int family;
    std::string text;
    // The relative tolerance of the modes with charges, where a family's published capacitances are
    // not the exact derivatives of its charges; 0: the common one.
    double chargeTolerance = 0;
    // The dialect the text is read in (0: the run's own); CHARGE and FLUX are the program's own.
    int dialect = 0;
};
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

// One line per instance: the sources of its terminals at the bias and the device line, with the
// instance's number appended to every node name (C1 B1 E1 ...), so that a mismatch names the bias.
// A node given as "[S]" is written in brackets on the device line (a bipolar substrate).
std::string Instances(const std::string& devicePrefix, const std::vector<std::string>& nodes,
                      const std::string& tail, const std::vector<std::vector<double>>& biases, double sign = 1.0)
{
    std::ostringstream text;
    for (size_t k = 0; k < biases.size(); ++k) {
        const std::string n = std::to_string(k + 1);
        std::string line = devicePrefix + n;
        for (size_t p = 0; p < nodes.size(); ++p) {
            const bool bracketed = nodes[p].front() == '[';
            const std::string node = (bracketed ? nodes[p].substr(1, nodes[p].size() - 2) : nodes[p]) + n;
            text << "V" << node << " " << node << " 0 DC " << sign * biases[k][p] << "\n";
            line += bracketed ? " [" + node + "]" : " " + node;
        }
        text << line << " " << tail << "\n";
    }
    return text.str();
}

// A constant circuit: the transient reaches its third accepted point in a few steps.
std::string Deck(const std::string& title, const std::string& body)
{
    return "* " + title + "\n" + body + ".TRAN 0.1N 1N\n.END\n";
}

// Bipolar biases (VC, VB, VE, VS) for an NPN; a PNP takes them negated.
const std::vector<std::vector<double>> kBipolarBiases = {
    {3.0, 0.72, 0.0, -2.0},    // forward active
    {3.0, 0.92, 0.0, -2.0},    // high injection (beyond IKF)
    {0.15, 0.80, 0.0, -2.0},   // saturation
    {0.0, 0.72, 3.0, -2.0},    // reverse active
    {2.0, -0.5, 0.0, -2.0},    // cut off
    {-0.1, 0.3, 0.0, 0.55},    // substrate junction forward
};

std::vector<TextCase> BipolarCases()
{
    // Gummel-Poon with every DC effect, junction, diffusion and substrate charges, XTF/VTF/ITF
    // transit-time modulation and excess phase.
    const std::string general =
        "IS=1E-16 BF=120 NF=1.02 BR=3 NR=1.01 VAF=60 VAR=15 IKF=20M IKR=5M NK=0.6 ISE=5E-15 NE=1.6 ISC=2E-15\n"
        "+ NC=1.8 RB=120 IRB=0.5M RBM=15 RE=1.5 RC=12 CJE=1.2P VJE=0.8 MJE=0.35 CJC=0.6P VJC=0.65 MJC=0.4\n"
        "+ XCJC=0.7 CJS=0.4P VJS=0.6 MJS=0.35 FC=0.6 TF=0.25N XTF=3 VTF=2 ITF=30M PTF=35 TR=4N ISS=1E-17 NS=1.1";
    // Quasi-saturation: the epitaxial collector with its two charges.
    const std::string quasi = "IS=1E-15 BF=80 BR=2 VAF=80 IKF=50M RB=20 RE=0.5 RC=2 RCO=80 QCO=5P GAMMA=1E-10 VO=2\n"
                              "+ CJE=1P CJC=0.5P CJS=0.3P TF=0.4N XTF=2 VTF=4 ITF=0.1 TR=10N";
    const std::vector<std::vector<double>> quasiBiases = {
        {5.0, 0.70, 0.0, -2.0},   // forward, epitaxial region not saturated
        {2.0, 0.85, 0.0, -2.0},   // quasi-saturation: the intrinsic collector forward biased
        {0.2, 0.80, 0.0, -2.0},   // hard saturation
        {0.0, 0.70, 2.0, -2.0},   // reverse
    };
    // The lateral PNP's substrate junction lies between S and B': the PNP's biases with the
    // substrate below the base, then one with that junction forward.
    const std::vector<std::vector<double>> lateralBiases = {
        {-3.0, -0.72, 0.0, -5.0}, {-3.0, -0.92, 0.0, -5.0}, {-0.15, -0.80, 0.0, -5.0},
        {0.0, -0.72, -3.0, -5.0}, {-2.0, 0.5, 0.0, -5.0},   {-2.0, 0.1, 0.0, 0.7},
    };
    const std::vector<std::string> pins = {"C", "B", "E", "[S]"};
    return {
        {"BipolarNpn", kFamilyBipolar,
         Deck("NPN", Instances("Q", pins, "QN", kBipolarBiases) + ".MODEL QN NPN(" + general + ")\n")},
        {"BipolarPnp", kFamilyBipolar,
         Deck("PNP", Instances("Q", pins, "QP", kBipolarBiases, -1.0) + ".MODEL QP PNP(" + general + ")\n")},
        {"BipolarLateralPnp", kFamilyBipolar,
         Deck("LPNP", Instances("Q", pins, "QL", lateralBiases) + ".MODEL QL LPNP(" + general + ")\n")},
        {"BipolarQuasiSaturation", kFamilyBipolar,
         Deck("quasi-saturation", Instances("Q", pins, "QQ", quasiBiases) + ".MODEL QQ NPN(" + quasi + ")\n")},
    };
}

std::vector<TextCase> DiodeCases()
{
    const std::vector<std::string> pins = {"A", "K"};
    // Forward (below and above FC·VJ), the exponential and cubic reverse regions, breakdown.
    const std::vector<std::vector<double>> level1 = {{0.3, 0}, {0.75, 0}, {-0.05, 0}, {-5.0, 0}, {-20.5, 0}};
    const std::vector<std::vector<double>> level2 = {{0.3, 0}, {0.7, 0}, {0.9, 0}, {-3.0, 0}, {-15.2, 0}};
    return {
        {"DiodeLevel1", kFamilyDiode,
         Deck("diode level 1", Instances("D", pins, "D1", level1) +
                                   ".MODEL D1 D(IS=1E-14 N=1.05 RS=2 CJO=2P VJ=0.7 M=0.45 FC=0.5 TT=5N BV=20 IBV=1M)\n")},
        {"DiodeLevel2", kFamilyDiode,
         Deck("diode level 2", Instances("D", pins, "D2", level2) +
                                   ".MODEL D2 D(LEVEL=2 IS=1E-14 N=1.1 ISR=1E-12 NR=2 IKF=10M BV=15 IBV=1M NBV=1.5\n"
                                   "+ IBVL=1U NBVL=5 RS=1 CJO=1P VJ=0.8 M=0.4 TT=2N)\n")},
    };
}

// The compact-model kit's adapter with the test kit's junction diode (tests/app/cmkit_kit): forward
// below and above FC·VJ, reverse, the cubic reverse region. The other kit families share the
// adapter's header class and are covered by this case.
std::vector<TextCase> KitCases()
{
    const std::vector<std::string> pins = {"A", "K"};
    const std::vector<std::vector<double>> biases = {{0.3, 0}, {0.75, 0}, {-0.05, 0}, {-5.0, 0}};
    // The kit's thermal NPN (its thermal pin's voltage the temperature): forward active at 27 and
    // 60 degrees, saturation, reverse active below zero degrees, cut off.
    const std::vector<std::string> thermalPins = {"C", "B", "E", "[T]"};
    const std::vector<std::vector<double>> thermalBiases = {
        {3.0, 0.72, 0.0, 27.0}, {3.0, 0.70, 0.0, 60.0}, {0.15, 0.80, 0.0, 27.0}, {0.0, 0.72, 3.0, -20.0},
        {2.0, -0.5, 0.0, 27.0}};
    return {
        {"KitJuncap4", kFamilyJuncap4,
         Deck("kit diode", Instances("D", pins, "DJ IS=1E-14 N=1.05 RS=2 CJO=2P TT=5N", biases) +
                               ".MODEL DJ D LEVEL=4\n")},
        {"KitThermalNpn", kFamilyMextram,
         Deck("kit thermal npn", Instances("Q", thermalPins, "QT", thermalBiases) +
                                     ".MODEL QT NPN LEVEL=21 IS=1E-16 BF=100\n")},
    };
}

std::vector<TextCase> JfetCases()
{
    const std::vector<std::string> pins = {"D", "G", "S"};
    // Saturation, linear, drain and source exchanged, cut off, gate forward, impact ionisation.
    const std::vector<std::vector<double>> biases = {{5.0, -1.0, 0}, {0.3, -0.5, 0}, {-0.5, -1.0, 0},
                                                     {3.0, -3.0, 0}, {0.2, 0.55, 0}, {16.0, -1.0, 0}};
    const std::string card = "(VTO=-2 BETA=1.2M LAMBDA=0.02 RD=10 RS=5 IS=1E-14 N=1 ISR=1E-12 NR=2 ALPHA=1E-3 VK=15\n"
                             "+ CGS=2P CGD=1P PB=0.8 M=0.4 FC=0.5)\n";
    return {
        {"JfetN", kFamilyJfet, Deck("NJF", Instances("J", pins, "JN", biases) + ".MODEL JN NJF" + card)},
        {"JfetP", kFamilyJfet, Deck("PJF", Instances("J", pins, "JP", biases, -1.0) + ".MODEL JP PJF" + card)},
    };
}

std::vector<TextCase> GaasfetCases()
{
    const std::vector<std::string> pins = {"D", "G", "S"};
    // Saturation, the knee, drain and source exchanged, cut off, gate forward, deep saturation.
    const std::vector<std::vector<double>> biases = {{3.0, -1.0, 0}, {0.3, -0.5, 0}, {-0.6, -1.0, 0},
                                                     {2.0, -3.0, 0}, {0.2, 0.6, 0},  {6.0, -0.2, 0}};
    const std::string common = "VTO=-2 BETA=2.5M ALPHA=2.2 RG=4 RD=3 RS=2 IS=1E-14 N=1.1 VBI=0.85 CGS=1.5P CGD=0.4P\n"
                               "+ CDS=0.1P FC=0.5 M=0.45";
    std::vector<TextCase> cases;
    const struct {
        const char* name;
        const char* level;
    } levels[] = {
        {"GaasfetCurtice", "LEVEL=1 LAMBDA=0.04"},
        {"GaasfetStatz", "LEVEL=2 B=0.8 LAMBDA=0.04 VDELTA=0.3 VMAX=0.6"},
        {"GaasfetTriQuint", "LEVEL=3 GAMMA=0.06 DELTA=0.3 Q=2.2 VDELTA=0.3 VMAX=0.6"},
    };
    for (const auto& level : levels)
        cases.push_back({level.name, kFamilyGaAsFet,
                         Deck(level.name, Instances("B", pins, "GF", biases) + ".MODEL GF GASFET(" + level.level + " " +
                                              common + ")\n")});
    return cases;
}

// MOSFET biases (VD, VG, VS, VB) of an N channel device; a P channel one takes them negated:
// saturation, linear, drain and source exchanged, below threshold, bulk bias, off, strong.
const std::vector<std::vector<double>> kMosfetBiases = {{3.0, 1.5, 0, 0},  {0.2, 2.5, 0, 0},    {0.0, 2.0, 0.5, 0},
                                                        {1.0, 0.45, 0, 0}, {2.0, 2.0, 0, -1.5}, {2.0, 0.0, 0, 0},
                                                        {5.0, 5.0, 0, 0}};
const std::vector<std::string> kMosfetPins = {"D", "G", "S", "B"};

std::vector<TextCase> MosfetCases()
{
    const std::vector<std::string>& pins = kMosfetPins;
    const std::vector<std::vector<double>>& biases = kMosfetBiases;
    const std::string geometry = "L=2U W=10U AD=20P AS=20P PD=14U PS=14U";
    const std::string charges = "+ CGSO=0.3N CGDO=0.3N CGBO=0.1N CJ=0.3M MJ=0.5 CJSW=0.3N MJSW=0.33 PB=0.8 RD=5 RS=4)\n";
    const std::string cards[3] = {
        "LEVEL=1 VTO=0.7 KP=100U GAMMA=0.4 PHI=0.65 LAMBDA=0.02 TOX=20N\n",
        "LEVEL=2 VTO=0.75 UO=600 TOX=20N NSUB=1E16 UCRIT=2E4 UEXP=0.15 XJ=0.25U LD=0.05U NFS=1E11 DELTA=0.4 NEFF=2\n",
        "LEVEL=3 VTO=0.7 UO=600 TOX=20N NSUB=1E16 GAMMA=0.5 PHI=0.7 VMAX=1.5E5 THETA=0.05 ETA=0.1 KAPPA=0.3\n"
        "+ XJ=0.2U LD=0.05U NFS=1E11 DELTA=0.5\n",
    };
    std::vector<TextCase> cases;
    for (int level = 1; level <= 3; ++level)
        for (const bool n : {true, false}) {
            const std::string model = n ? "MN" : "MP";
            // The PMOS takes the same card with its threshold negative.
            std::string card = cards[level - 1];
            if (!n)
                card.replace(card.find("VTO="), 4, "VTO=-");
            const std::string text = Instances("M", pins, model + " " + geometry, biases, n ? 1.0 : -1.0) +
                                     ".MODEL " + model + (n ? " NMOS(" : " PMOS(") + card + charges;
            cases.push_back({"MosfetLevel" + std::to_string(level) + (n ? "N" : "P"), kFamilyMosfet,
                             Deck("MOSFET", text)});
        }
    return cases;
}

// The published BSIM3 capacitances take some of their derivatives against the effective gate and
// bulk voltages and apply the factors of those once more (CAPMOD 0: some 3e-5 off the charges'
// derivatives), and the bulk slope of the charge-thickness model's Vdseff,CV through a factor that
// is not the exact one (CAPMOD 3: up to 2.5 % off in the bulk column beyond saturation and in
// reverse mode). They follow the published model (and agree with ngspice within 1e-4,
// tests/models/bsim3_equations_test.cpp); the charges themselves are exact.
constexpr double kBsim3PublishedCapacitances[4] = {1e-4, 1e-5, 1e-5, 3e-2};

std::vector<TextCase> Bsim3Cases()
{
    const std::vector<std::string> pins = {"D", "G", "S", "B"};
    // Saturation, linear, drain and source exchanged, subthreshold, body bias, off, strong.
    const std::vector<std::vector<double>> biases = {{2.0, 1.2, 0, 0}, {0.1, 2.5, 0, 0},  {0.0, 1.5, 0.6, 0},
                                                     {1.0, 0.35, 0, 0}, {1.5, 1.5, 0, -1.5}, {1.5, 0.0, 0, 0},
                                                     {3.3, 3.3, 0, 0}};
    const std::string geometry = "L=0.5U W=5U AD=5P AS=5P PD=12U PS=12U";
    const std::string card =
        "LEVEL=8 VERSION=3.3 TOX=7.6N XJ=0.15U NCH=1.7E17 VTH0=0.52 K1=0.58 K2=-0.02 K3=25 W0=2.5U NLX=1.6E-7\n"
        "+ DVT0=2.2 DVT1=0.53 DVT2=-0.032 U0=0.043 UA=1.2E-9 UB=1.1E-18 UC=2.5E-11 VSAT=1.5E5 A0=1.1 AGS=0.2\n"
        "+ KETA=-0.03 A1=0.02 A2=0.6 RDSW=650 PRWG=0.1 PRWB=-0.05 WINT=7E-8 LINT=3E-8 VOFF=-0.09 NFACTOR=1.2\n"
        "+ CDSC=2.4E-4 ETA0=0.08 ETAB=-0.07 DSUB=0.56 PCLM=1.3 PDIBLC1=0.3 PDIBLC2=4E-3 DROUT=0.56\n"
        "+ PSCBE1=4.2E8 PSCBE2=1E-5 PVAG=0.2 DELTA=0.01 ALPHA0=1E-6 BETA0=30 XPART=0 CGSO=2.2E-10 CGDO=2.2E-10\n"
        "+ CGBO=1E-12 CJ=9.2E-4 PB=0.8 MJ=0.36 CJSW=2.8E-10 PBSW=0.8 MJSW=0.26 JS=1E-6 RD=20 RS=15 RDS=1E7\n";
    std::vector<TextCase> cases;
    for (const int capmod : {0, 1, 2, 3})
        for (const bool n : {true, false}) {
            if (!n && capmod != 3)
                continue;
            const std::string model = n ? "BN" : "BP";
            std::string modelCard = card;
            if (!n)
                modelCard.replace(modelCard.find("VTH0="), 5, "VTH0=-");
            const std::string text = Instances("M", pins, model + " " + geometry, biases, n ? 1.0 : -1.0) +
                                     ".MODEL " + model + (n ? " NMOS(" : " PMOS(") + modelCard +
                                     "+ CAPMOD=" + std::to_string(capmod) + ")\n";
            cases.push_back({"Bsim3Capmod" + std::to_string(capmod) + (n ? "N" : "P"), kFamilyBsim3,
                             Deck("BSIM3", text), kBsim3PublishedCapacitances[capmod]});
        }
    // The non-quasi-static charge node.
    cases.push_back({"Bsim3Nqs", kFamilyBsim3,
                     Deck("BSIM3 NQS", Instances("M", pins, "BQ " + geometry + " NQSMOD=1", biases) + ".MODEL BQ NMOS(" +
                                           card + "+ ELM=5)\n")});
    return cases;
}

// BSIM4 devices at the BSIM3 biases, through their selectors: the capacitance models, the gate
// resistance networks, the bias-dependent series resistances, the body network, gate tunnelling
// and the charge node, each on a card with junctions, overlaps and GIDL.
std::vector<TextCase> Bsim4Cases()
{
    const std::vector<std::string> pins = {"D", "G", "S", "B"};
    const std::vector<std::vector<double>> biases = {{1.2, 1.0, 0, 0},  {0.05, 1.2, 0, 0},  {0.0, 1.0, 0.4, 0},
                                                     {0.8, 0.25, 0, 0}, {1.0, 1.0, 0, -0.8}, {1.0, 0.0, 0, 0},
                                                     {1.5, 1.5, 0, 0}};
    const std::string geometry = "L=0.1U W=2U NF=2 AD=0.2P AS=0.2P PD=2.4U PS=2.4U NRD=1 NRS=1";
    const std::string card =
        "LEVEL=14 VERSION=4.8 TOXE=1.8N TOXP=1.4N VTH0=0.35 K1=0.4 K2=0.01 NDEP=2.5E18 XJ=4E-8 U0=0.035\n"
        "+ VSAT=1.2E5 RDSW=150 RSH=8 VOFF=-0.1 NFACTOR=1.4 ETA0=0.01 PCLM=0.1 PDIBLC1=0.01\n"
        "+ ALPHA0=1E-6 BETA0=20 AGIDL=1E-9 BGIDL=2E9 CGIDL=0.5 EGIDL=0.8 CJS=1E-3 CJSWS=1E-10 CJSWGS=2E-10\n"
        "+ CGSO=2E-10 CGDO=2E-10 CGBO=1E-12 RSHG=10 GBMIN=1E-12 RBPB=50 RBPD=50 RBPS=50 RBDB=50 RBSB=50\n";
    const struct {
        const char* name;
        const char* selectors;
    } variants[] = {
        {"Capmod0", "CAPMOD=0"},
        {"Capmod1", "CAPMOD=1"},
        {"Capmod2", "CAPMOD=2 IGCMOD=1 IGBMOD=1"},
        {"Rgatemod1", "RGATEMOD=1"},
        {"Rgatemod2", "RGATEMOD=2"},
        {"Rgatemod3", "RGATEMOD=3"},
        {"Rdsmod1", "RDSMOD=1"},
        {"Rbodymod1", "RBODYMOD=1"},
        {"Trnqsmod1", "TRNQSMOD=1"},
    };
    std::vector<TextCase> cases;
    for (const auto& variant : variants)
        for (const bool n : {true, false}) {
            if (!n && std::string(variant.name) != "Capmod2")
                continue;
            const std::string model = n ? "B4N" : "B4P";
            std::string modelCard = card;
            if (!n)
                modelCard.replace(modelCard.find("VTH0="), 5, "VTH0=-");
            // CAPMOD 0 takes the body voltage itself below Vbseff = 0 and Vbseff above: the published
            // form has its kink at a zero body bias, so that case keeps its bodies off zero.
            std::vector<std::vector<double>> at = biases;
            if (std::string(variant.name) == "Capmod0")
                for (auto& bias : at)
                    bias[3] -= 0.1;
            const std::string text = Instances("M", pins, model + " " + geometry, at, n ? 1.0 : -1.0) +
                                     ".MODEL " + model + (n ? " NMOS(" : " PMOS(") + modelCard + "+ " +
                                     variant.selectors + ")\n";
            cases.push_back({std::string("Bsim4") + variant.name + (n ? "N" : "P"), kFamilyBsim4,
                             Deck("BSIM4", text)});
        }
    return cases;
}

// EKV devices at the MOSFET biases (the strongest with impact ionisation): the charge-derivative
// capacitances with the E0 mobility law and the accurate interpolation, and the simple
// capacitances with THETA and the simple interpolation; each with series resistances on all four
// terminals, junction and transit-time charges and the overlaps.
std::vector<TextCase> EkvCases()
{
    const std::string parasitics = "+ CGSO=0.3N CGDO=0.3N CGBO=0.1N CJ=0.5M CJSW=0.3N MJ=0.5 MJSW=0.33 PB=0.8 TT=1N\n"
                                   "+ RD=5 RS=4 RG=10 RB=20)\n";
    auto ekv = [&](const char* name, double sign, const std::string& model, const std::string& card) {
        const std::string elements = Instances("M", kMosfetPins, model + " L=1U W=10U AD=20P AS=20P PD=14U PS=14U",
                                               kMosfetBiases, sign);
        const std::string type = sign > 0 ? " NMOS(LEVEL=44 " : " PMOS(LEVEL=44 ";
        return TextCase{name, kFamilyEkv, Deck("EKV", elements + ".MODEL " + model + type + card + parasitics)};
    };
    const std::string charges = "KP=150U GAMMA=0.7 PHI=0.8 COX=3.45M XJ=0.15U UCRIT=5E6 LAMBDA=0.4 WETA=0.2 LETA=0.3\n"
                                "+ Q0=0.2M LK=0.3U IBA=2E8 IBB=1E8 IBN=1 E0=2E8\n";
    const std::string simple = "KP=120U GAMMA=0.5 PHI=0.75 TOX=10N UCRIT=3E6 LAMBDA=0.6 THETA=0.1 XQC=1 EKVINT=1 IBA=1E8\n";
    return {
        ekv("EkvChargesN", 1.0, "EN", "VTO=0.6 " + charges),
        ekv("EkvChargesP", -1.0, "EP", "VTO=-0.6 " + charges),
        ekv("EkvSimpleN", 1.0, "EN", "VTO=0.55 " + simple),
        ekv("EkvSimpleP", -1.0, "EP", "VTO=-0.55 " + simple),
    };
}

// BSIM1 and BSIM2: the same biases with every series resistance, the junction charges and the
// overlaps; BSIM1 in both charge partitions, BSIM2 across its weak-inversion spline.
std::vector<TextCase> Bsim12Cases()
{
    const std::vector<std::string> pins = {"D", "G", "S", "B"};
    const std::vector<std::vector<double>> biases = {{3.0, 1.5, 0, 0},  {0.2, 2.5, 0, 0},  {0.0, 2.0, 0.5, 0},
                                                     {1.0, 0.45, 0, 0}, {2.0, 2.0, 0, -1.5}, {2.0, 0.0, 0, 0},
                                                     {5.0, 5.0, 0, 0},  {1.0, 0.75, 0, 0},  {0.1, 0.9, 0, -0.5}};
    const std::string geometry = "L=2U W=10U AD=20P AS=20P PD=14U PS=14U";
    const std::string parasitics = "+ CGSO=3E-10 CGDO=3E-10 CGBO=1E-10 CJ=3E-4 MJ=0.5 CJSW=3E-10 MJSW=0.33 PB=0.8 JS=1E-4\n"
                                   "+ RD=5 RS=4 RG=20 RB=50 RDS=1MEG TT=1N";
    const std::string bsim1 = "LEVEL=4 VFB=-0.8 PHI=0.75 K1=0.9 K2=0.05 ETA=0.01 MUZ=600 MUS=700 U0=0.05 U1=0.1\n"
                              "+ N0=1.5 NB=0.1 ND=0.05 TOX=0.02 VDD=5 X2MZ=5 X2MS=3 X3MS=10 X2U0=-0.01 X2U1=0.01\n"
                              "+ X3U1=0.01 X2E=-0.001 X3E=-0.001\n";
    const std::string bsim2 = "LEVEL=5 VFB=-0.8 PHI=0.75 K1=0.8 K2=0.02 ETA0=0.002 ETAB=-0.001 MU0=500 MU0B=-5\n"
                              "+ MUS0=600 MUSB=-4 MU20=1.5 MU2B=0.05 MU2G=-0.02 MU30=5 MU3B=-0.5 MU3G=-1 MU40=0.5\n"
                              "+ MU4B=0.05 MU4G=-0.1 UA0=0.2 UAB=-0.01 UB0=0.02 UBB=0.001 U10=0.1 U1B=0.01 U1D=0.02 N0=1.4\n"
                              "+ NB=0.5 ND=0.01 VOF0=1.8 VOFB=-0.1 VOFD=0.01 AI0=2 BI0=20 VGHIGH=0.2 VGLOW=-0.15\n"
                              "+ TOX=0.02 VDD=5 VGG=5 VBB=-5\n";
    const struct {
        const char* name;
        int family;
        std::string card;
    } kinds[] = {
        {"Bsim1", kFamilyBsim1, bsim1 + "+ XPART=1\n"},
        {"Bsim1FortySixty", kFamilyBsim1, bsim1 + "+ XPART=0\n"},
        {"Bsim2", kFamilyBsim2, bsim2 + "+ XPART=1\n"},
        {"Bsim2FortySixty", kFamilyBsim2, bsim2 + "+ XPART=0\n"},
    };
    std::vector<TextCase> cases;
    for (const auto& kind : kinds)
        for (const bool n : {true, false}) {
            const std::string model = n ? "MN" : "MP";
            const std::string text = Instances("M", pins, model + " " + geometry, biases, n ? 1.0 : -1.0) +
                                     ".MODEL " + model + (n ? " NMOS(" : " PMOS(") + kind.card + parasitics + ")\n";
            cases.push_back({std::string(kind.name) + (n ? "N" : "P"), kind.family, Deck("BSIM", text)});
        }
    return cases;
}

std::vector<TextCase> LinearCases()
{
    const std::string passive = "V1 1 0 1\nR1 1 2 1K\nC1 2 0 10P\nC2 2 3 4P\nL1 2 3 1U\nR3 3 0 2K\n"
                                "L2 4 0 2U\nR4 4 0 1K\nK1 L1 L2 0.7\nI1 0 4 1M\n";
    const std::string controlled = "VA 1 0 1.5\nVB 2 0 -0.5\nRA 1 0 1\nRB 2 0 1\n"
                                   "E1 3 0 POLY(2) 1 0 2 0 0.1 1 -2 0.3 0.7 -0.2\nR3 3 0 1K\n"
                                   "G1 4 0 POLY(1) 1 0 0.5M 2M -0.25M 0.125M\nR4 4 0 1K\n"
                                   "F1 5 0 POLY(2) VA VB 0.2M 1M 2M 0.5M\nR5 5 0 1K\n"
                                   "H1 6 0 POLY(2) VA VB 0 1 2 0.5 -0.3 0.1\nR6 6 0 1K\n"
                                   "E2 7 0 1 2 3\nR7 7 0 1K\nF2 8 0 VB 2\nR8 8 0 1K\nG2 9 0 1 2 1M\nR9 9 0 1K\n"
                                   "H2 10 0 VB 100\nR10 10 0 1K\n";
    // Both switches between their thresholds (the smooth curve), the hysteresis one well on.
    const std::string switches = "VC1 C1 0 0.8\nVA1 A1 0 1\nS1 A1 0 C1 0 SSMOOTH\n"
                                 "VC2 C2 0 2\nVA2 A2 0 1\nS2 A2 0 C2 0 SHYST\n"
                                 "IW 0 X 0.5M\nVW X 0 0\nVA3 A3 0 1\nW1 A3 0 VW WSMOOTH\n"
                                 ".MODEL SSMOOTH VSWITCH(RON=1 ROFF=1MEG VON=2 VOFF=0)\n"
                                 ".MODEL SHYST VSWITCH(RON=2 ROFF=2MEG VT=1 VH=0.25)\n"
                                 ".MODEL WSMOOTH ISWITCH(RON=3 ROFF=3MEG ION=1M IOFF=-1M)\n";
    const std::string behavioural = "V1 1 0 1.3\nV2 2 0 -0.4\nR1 1 0 1K\nR2 2 0 1K\n"
                                    "E1 3 0 VALUE={0.5*V(1)*V(2) + TANH(V(1))}\nR3 3 0 1K\n"
                                    "G1 4 0 VALUE={1M*EXP(V(1)-V(2)) - 0.3M*V(4)*V(4)}\nR4 4 0 1K\n"
                                    "B1 5 0 V=V(1)*V(1) - SIN(V(2)) + 0.1*V(5)\nR5 5 0 1K\n"
                                    "B2 0 6 I=1M*ATAN(V(6)-V(1)) + 1M*V(2)*V(6)\nR6 6 0 1K\n";
    // Sources at a time inside the pulse's rise and on the sine's slope.
    const std::string sources = "V1 1 0 DC 2\nR1 1 2 1K\nV2 2 3 PULSE(0 1 0.2N 2N 1N 5N 10N)\nR3 3 0 1K\n"
                                "V3 4 0 SIN(0.5 1 100MEG)\nR4 4 0 1K\nI1 0 5 DC 1M\nR5 5 0 1K\n"
                                "I2 0 6 PULSE(0 2M 0.1N 3N 1N 5N 10N)\nR6 6 0 1K\nI3 0 7 SIN(0 1M 200MEG)\nR7 7 0 1K\n";
    // A lossless line between mismatched resistors, the second one with its far port off ground.
    const std::string lines = "V1 1 0 1\nRS 1 2 25\nT1 2 0 3 0 Z0=50 TD=0.3N\nRL 3 0 150\n"
                              "V2 4 0 -0.5\nRS2 4 5 10\nT2 5 0 6 7 LINE\nRL2 6 7 33\nRG 7 0 20\n"
                              ".MODEL LINE TRN(Z0=75 F=1G NL=0.5)\n";
    // Table sources inside a segment and inside a rounded corner (G1 at 1.05, E2 behind an input
    // expression); a capacitor and an inductor given by curved charge and flux expressions.
    const std::string tables = "V1 1 0 0.5\nV2 2 0 1.05\nR1 1 0 1K\nR2 2 0 1K\n"
                               "E1 3 0 TABLE {V(1)} = (0,0) (1,2) (3,3)\nR3 3 0 1K\n"
                               "G1 4 0 TABLE {V(2)} = (0,0) (1,2M) (3,3M)\nR4 4 0 1K\n"
                               "E2 5 0 TABLE {V(1)*V(2)} = (0,0) (1,1) (2,3)\nR5 5 0 1K\n";
    const std::string charges = "V1 1 0 1\nR1 1 2 1K\nC1 2 0 CHARGE={1P*V(C1)+0.5P*V(C1)*V(C1)}\n"
                                "L1 2 3 FLUX={1U*I(L1)+0.2U*I(L1)*I(L1)*I(L1)}\nR3 3 0 2K\n";
    // Laplace and frequency-table sources inside a rising ramp: their loads are the convolution's
    // gain on the present input plus the history's offset.
    const std::string frequencyDomain = "V1 1 0 PULSE(0 1 0 1N 1N 5N 10N)\nR1 1 0 1K\n"
                                        "E1 2 0 LAPLACE {V(1)} = {1/(1+S*0.2N)}\nR2 2 0 1K\n"
                                        "G1 0 3 LAPLACE {V(1)} {1M*EXP(-S*0.3N)}\nR3 3 0 1K\n"
                                        "E2 4 0 FREQ {V(1)} = (1G, 0, 0) (10G, -3, -45) (100G, -20, -84) (1T, -60, -90)\n"
                                        "R4 4 0 1K\n"
                                        "G2 0 5 FREQ {V(1)} = MAG (1G, 1M, 0) (5G, 0.5M, -60) (50G, 1U, -90)\nR5 5 0 1K\n";
    // Lossy lines: an RLC line, and an RG line with its far port off ground.
    const std::string lossy = "V1 1 0 1\nRS 1 2 25\nT1 2 0 3 0 RLC\nRL 3 0 150\n"
                              "V2 4 0 -0.5\nRS2 4 5 10\nT2 5 0 6 7 RG\nRL2 6 7 33\nRG 7 0 20\n"
                              ".MODEL RLC TRN(R=20 L=250N C=100P LEN=1)\n.MODEL RG TRN(R=2 G=0.5 LEN=1.5)\n";
    return {
        {"TableSource", kFamilyTableSource, Deck("E G TABLE", tables)},
        {"ChargeCapacitor", kFamilyCapacitor, Deck("CHARGE", charges), 0, kDialectOndxSpice},
        {"FluxInductor", kFamilyInductor, Deck("FLUX", charges), 0, kDialectOndxSpice},
        {"Resistor", kFamilyResistor, Deck("passives", passive)},
        {"Capacitor", kFamilyCapacitor, Deck("passives", passive)},
        {"Inductor", kFamilyInductor, Deck("passives", passive)},
        {"MutualInductor", kFamilyMutualInductor, Deck("passives", passive)},
        {"SpicePoly", kFamilySpicePoly, Deck("E F G H", controlled)},
        {"VoltageSwitch", kFamilySDevice, Deck("S", switches)},
        {"CurrentSwitch", kFamilyWDevice, Deck("W", switches)},
        {"FunctionSource", kFamilyFunctionSource, Deck("E G VALUE, B", behavioural)},
        {"SpiceSource", kFamilySpiceSource, Deck("V I", sources)},
        {"TransmissionLine", kFamilyTransmissionLine, Deck("T", lines)},
        {"LaplaceSource", kFamilyLaplaceSource, Deck("E G LAPLACE", frequencyDomain)},
        {"Table3Source", kFamilyTable3Source, Deck("E G FREQ", frequencyDomain)},
        {"LossyLine", kFamilyLossyLine, Deck("T, lossy", lossy)},
    };
}

// IGBT biases (VC, VG, VE): the MOSFET linear with the PNP in high injection, the MOSFET saturated,
// gate below threshold with the collector blocking, blocking with avalanche multiplication, and
// the collector below the emitter. Z is an IGBT in the PSpice dialects.
std::vector<TextCase> IgbtCases()
{
    const std::vector<std::string> pins = {"C", "G", "E"};
    const std::vector<std::vector<double>> biases = {
        {2.0, 12.0, 0}, {40.0, 6.0, 0}, {200.0, 2.0, 0}, {450.0, 0.0, 0}, {-0.5, 10.0, 0}};
    const std::string card = ".MODEL ZM NIGBT(AGD=5E-6 AREA=1E-5 KP=0.38 VT=4.7 KF=1 THETA=0.02 TAU=7.1E-6 WB=9E-5\n"
                             "+ NB=2E14 CGS=1.24E-8 COXD=3.5E-8 VTD=1E-3 JSNE=6.5E-13 BVF=1 BVN=4 MUN=1500 MUP=450)\n";
    return {{"Igbt", kFamilyIgbt, Deck("IGBT", Instances("Z", pins, "ZM", biases) + card), 0, kDialectPSpice}};
}

// Two windings on a Jiles-Atherton core, driven on the steep part of the initial curve (a small
// core so that its windings carry their currents within nanoseconds).
std::vector<TextCase> CoreCases()
{
    const std::string core = "V1 1 0 SIN(0.5 1 100MEG)\nR1 1 2 1\nL1 2 0 1\nL2 3 0 3\nR2 3 0 10\n"
                             "K1 L1 L2 1 CORE1\n.MODEL CORE1 CORE(MS=1.6MEG A=1100 K=400 C=0.2 AREA=1E-4 PATH=1)\n";
    return {{"Core", kFamilyCore, Deck("core", core)}};
}

// Op-amps of levels 1 and 2 with every pin held (P, M, VEE, OUT, VCC): each stage in its linear
// piece, and the last stage held at the model's swing (the output current at VPS/Rout or VNS/Rout).
// A level-3 op-amp is made of the other families' devices.
std::vector<TextCase> OpampCases()
{
    const std::vector<std::string> pins = {"P", "M", "E", "O", "C"};
    const std::vector<std::vector<double>> level1 = {
        {1e-5, 0.0, -15.0, 0.3, 15.0}, {-2e-5, 1e-5, -15.0, -0.2, 15.0}, {0.4, 0.0, -15.0, 1.0, 15.0},
        {0.0, 0.4, -15.0, -1.0, 15.0}};
    const std::vector<std::vector<double>> level2 = {
        {1e-5, 0.0, -15.0, 0.3, 15.0}, {0.0, 2e-5, -15.0, 0.2, 15.0}, {0.02, 0.0, -15.0, 1.0, 15.0},
        {0.0, 0.02, -15.0, -1.0, 15.0}};
    return {
        {"OpampLevel1", kFamilyOpamp,
         Deck("op-amp level 1", Instances("X", pins, "A1", level1) + ".MODEL A1 OPA(LEVEL=1 A=1E5)\n")},
        {"OpampLevel2", kFamilyOpamp,
         Deck("op-amp level 2", Instances("X", pins, "A2", level2) + ".MODEL A2 OPA(LEVEL=2 A=1E5 GBW=1E6)\n")},
    };
}

std::vector<TextCase> TextCases()
{
    std::vector<TextCase> cases;
    for (auto part : {LinearCases, DiodeCases, KitCases, BipolarCases, JfetCases, GaasfetCases, IgbtCases,
                      MosfetCases, Bsim12Cases, Bsim3Cases, Bsim4Cases, EkvCases, CoreCases, OpampCases})
        for (TextCase& c : part())
            cases.push_back(std::move(c));
    return cases;
}

// ---- the check inside a transient run ----

// The modes of the check: the run's analysis mode, and the step whose a0 = 1/step weighs the charges
// (0 in DC).
struct Mode {
    const char* name;
    int analysisMode;
    double step;
};
constexpr Mode kModes[] = {
    {"DC", kAnalysisModeDc, 0.0},
    {"transient, step 1 ns", kAnalysisModeTransient, 1e-9},
    {"charges, step 10 fs", kAnalysisModeTransient, 1e-14},
};

// Runs every mode at the present point and puts the run back as it was, so that the time loop goes
// on unchanged. The failures go to report, a block per mode; false when a load failed.
bool CheckEveryMode(CThread& run, std::string& report, double chargeTolerance)
{
    CMatrixSetUpState& state = run.engine.setUp;
    CIntegrationState& integration = run.engine.integration;
    const int analysisMode = state.analysisMode;
    const int dcKind = state.dcAnalysisKind;
    const int iterationMode = run.iterationMode;
    const CIntegrationState savedIntegration = integration;
    const CNonConvergenceTable savedRecords = run.engine.nonConvergence;
    const int32_t savedCount = run.newton.nonConvergenceCount;
    const std::vector<double> solution(run.realSolution, run.realSolution + state.matrixSize + 1);
    // The differences need every load evaluated: a MOSFET at steps of 1 µV would otherwise bypass.
    const int32_t savedBypass = run.newton.bypass;
    run.newton.bypass = 0;

    CJacobianProbe probe(run);
    bool loaded = true;
    for (const Mode& mode : kModes) {
        state.analysisMode = mode.analysisMode;
        state.dcAnalysisKind = mode.analysisMode == kAnalysisModeDc ? kDcKindOperatingPoint : dcKind;
        run.iterationMode = kIterateFloating;
        if (mode.step > 0) {
            // Backward Euler of order 1: i0 = (q0 − q1)/step, the history q1 held.
            integration.method = kIntegrationEuler;
            integration.order = 1;
            integration.delta = mode.step;
            integration.previousSteps[0] = mode.step;
            integration.ComputeIntegrationCoefficients();
        }
        std::vector<CMismatch> mismatches;
        const double relative = mode.step > 0 && chargeTolerance > 0 ? chargeTolerance : jacobian::kRelative;
        if (probe.Check(mismatches, relative) != kStatusOk) {
            report += std::string(mode.name) + ": a load failed\n";
            loaded = false;
        } else if (!mismatches.empty()) {
            report += std::string(mode.name) + ":\n" + probe.Describe(mismatches);
        }
        integration = savedIntegration;
    }

    state.analysisMode = analysisMode;
    state.dcAnalysisKind = dcKind;
    run.iterationMode = iterationMode;
    std::copy(solution.begin(), solution.end(), run.realSolution);
    // One load at the point restores the devices' records of their last load; the state arrays
    // and the convergence records come back as they were.
    state.loadFlag = 1;
    if (Devices(run) != kStatusOk)
        loaded = false;
    integration = savedIntegration;
    run.engine.nonConvergence = savedRecords;
    run.newton.nonConvergenceCount = savedCount;
    run.newton.bypass = savedBypass;
    return loaded;
}

// The analysis document runs the check at the third accepted point after time 0.
class CheckingDocument : public CG2DDoc {
public:
    void StoreAcceptedPoint(CThread& run) override
    {
        if (!point.Reached(run.time))
            return;
        devicesOfFamily = run.deviceFamilies[family].count;
        loaded = CheckEveryMode(run, report, chargeTolerance);
    }
    int family = -1;
    double chargeTolerance = 0;
    jacobian::CThirdPointAfterStart point;
    bool loaded = false;
    int devicesOfFamily = 0;
    std::string report;
};

class TextFamilies : public spicerun::SpiceTransientRun<CheckingDocument>,
                     public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextFamilies, StampedJacobianMatchesDifferencesOfTheLoadedCurrents)
{
    const TextCase& c = GetParam();
    // The kit families' case runs with the test kit installed (the next test gets the null kit back).
    static testkit::CTestKit kit;
    if (IsKitFamily(c.family))
        InstallCompactModelKit(&kit);
    analysis.family = c.family;
    analysis.chargeTolerance = c.chargeTolerance;
    if (c.dialect)
        run->spiceDialect = c.dialect;
    ASSERT_NO_FATAL_FAILURE(Load(c.text));
    ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
    ASSERT_TRUE(analysis.point.checked) << "the run ended before its third accepted point";
    EXPECT_GT(analysis.devicesOfFamily, 0) << "the circuit has no device of the family it covers";
    EXPECT_TRUE(analysis.loaded) << analysis.report;
    EXPECT_EQ(analysis.report, "") << c.text;
}

INSTANTIATE_TEST_SUITE_P(Families, TextFamilies, ::testing::ValuesIn(TextCases()),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// ---- families that only schematic circuits make ----

struct BuiltCase {
    std::string name;
    int family;
    // Adds the family's devices to the generated run; node(name) gives a node's number.
    std::function<void(CThread&, const std::function<int(const char*)>&)> add;
};
void PrintTo(const BuiltCase& c, std::ostream* out) { *out << c.name; }

// Sources and loads on nodes 1 to 6 for the hand-built devices.
constexpr const char* kBuiltBias = "* bias\nV1 1 0 1.5\nV2 2 0 -0.7\nR3 3 0 1K\nR4 4 0 2K\nR5 5 0 1K\n"
                                   "R6 6 0 3K\nR7 1 7 500\nR8 7 0 800\nR9 2 8 300\nR10 8 0 900\n.END\n";

std::vector<BuiltCase> BuiltCases()
{
    auto dependent = [](CThread& run, const std::function<int(const char*)>& node) {
        // Each kind drives a node of its own; the current-controlled kinds sense 7 → 0 and 8 → 0.
        const struct {
            int kind;
            double gain;
            const char* output;
        } kinds[] = {{kCompIofV, 2e-3, "3"}, {kCompIofI, 3.0, "4"}, {kCompVofV, 2.0, "5"}, {kCompVofI, 150.0, "6"}};
        for (const auto& k : kinds) {
            auto* source = new CDependentSource;
            source->kind = k.kind;
            source->gain = k.gain;
            const bool byCurrent = k.kind == kCompIofI || k.kind == kCompVofI;
            source->controlPlus = k.kind == kCompIofI ? node("7") : k.kind == kCompVofI ? node("8") : node("1");
            source->controlMinus = byCurrent ? 0 : node("2");
            source->outputPlus = node(k.output);
            run.deviceFamilies.dependentSource.AddDevice(source);
        }
    };
    auto pulse = [](CThread& run, const std::function<int(const char*)>& node) {
        CPulseSourceDevice* source = run.deviceFamilies.pulseSource.NewInstance();
        source->plus = node("3");
        source->minus = node("4");
        source->shape.zero = 1.2;
    };
    auto sine = [](CThread& run, const std::function<int(const char*)>& node) {
        CSineSourceDevice* source = run.deviceFamilies.sineSource.NewInstance();
        source->plus = node("5");
        source->driven = source->plus;
        source->shape.offset = 0.7;
    };
    // File sources with their curves already read: a time curve (its value at time 0, 0.9 V) and
    // one WAV channel (its first sample).
    auto fileSource = [](int family, int plus, double value) {
        return [family, plus, value](CThread& run, const std::function<int(const char*)>& node) {
            auto* source = new CWaveUserSource;
            source->family = family;
            source->plus = node(std::to_string(plus).c_str());
            source->loaded = true;
            source->curve.x = {0.0, 1e-3};
            source->curve.re = {value, 2.0 * value};
            run.deviceFamilies[family].AddDevice(source);
        };
    };
    auto ownSwitch = [](CThread& run, const std::function<int(const char*)>& node) {
        // One by time (on between its thresholds at time 0), one by V(1, 2) = 2.2 V (off).
        auto* timed = new CSwitch;
        timed->mode = kSwitchByTime;
        timed->t1 = -1.0;
        timed->t2 = 1.0;
        timed->onConductance = 0.5;
        timed->nodeA = node("3");
        timed->nodeB = node("4");
        auto* byVoltage = new CSwitch;
        byVoltage->mode = kSwitchByVoltage;
        byVoltage->t1 = 1.0;
        byVoltage->t2 = 2.0;
        byVoltage->offConductance = 1e-4;
        byVoltage->nodeA = node("5");
        byVoltage->controlPlus = node("1");
        byVoltage->controlMinus = node("2");
        run.deviceFamilies.switchDevice.AddDevice(timed);
        run.deviceFamilies.switchDevice.AddDevice(byVoltage);
    };
    auto sampleHold = [](CThread& run, const std::function<int(const char*)>& node) {
        // A tracking part (the operating point samples) whose input is nonlinear in V(1), V(2).
        auto* part = new CSampleHoldDevice;
        part->plus = node("3");
        part->minus = node("4");
        part->inputText = "V(1)*V(2)+0.3*V(1)*V(1)-exp(V(2))";
        part->periodGiven = true;
        part->period = 1e-3;
        part->family = kFamilySampleAndHold;
        auto& header = static_cast<CSampleHoldHeader&>(run.deviceFamilies[kFamilySampleAndHold]);
        header.AddDevice(part);
        // Compiled as a transient's generation compiles it (node voltages are values there).
        const int kind = run.Context().analysisKind;
        run.Context().SetAnalysisKind(kAnalysisTransient);
        int status = kStatusOk;
        header.CompileExpressions(&status);
        run.Context().SetAnalysisKind(kind);
        EXPECT_EQ(status, kStatusOk) << run.infoText;
        EXPECT_EQ(part->inputs.size(), 2u);
    };
    auto dac = [](CThread& run, const std::function<int(const char*)>& node) {
        // A 3-bit word 1X0 (5 half steps) from V(1) against the ground node 2: the output's gain
        // from both reference nodes.
        struct Word : CDacInputs {
            int BitState(const CThread&, int32_t bit) const override { return bit == 0 ? 1 : bit == 1 ? 2 : 0; }
        };
        static const Word word;
        auto& header = static_cast<CDacHeader&>(run.deviceFamilies[kFamilyDac]);
        header.inputs = &word;
        EXPECT_NE(NewDacDevice(run, node("3"), node("1"), node("2"), {0, 1, 2}, 1e-9), nullptr);
    };
    auto nport = [](CThread& run, const std::function<int(const char*)>& node) {
        // A two-port that is not reciprocal, port 1 across 3 and 4, port 2 from 5 to ground; its
        // admittance at its one data point (given as Y) is what DC stamps.
        auto* device = new CNPortDevice;
        device->family = kFamilyNPort;
        device->ports = 2;
        device->letter = 'Y';
        device->plusNodes = {node("3"), node("5")};
        device->minusNodes = {node("4"), 0};
        device->points.push_back({1e3, {{1e-3, 2e-4}, {-2e-4, 0.0}, {5e-3, -1e-4}, {4e-4, 1e-4}}});
        ASSERT_EQ(device->PrepareDc(), kStatusOk);
        run.deviceFamilies.nPort.AddDevice(device);
    };
    auto frequencyTables = [](CThread& run, const std::function<int(const char*)>& node) {
        // The four kinds of the FREQ rows at DC (their lowest row: 2, 3 mS, 0.5, 40 ohm), the
        // current-controlled ones sensing 7 → 0 and 8 → 0 like the dependent sources above.
        const struct {
            int kind;
            double gain;
            const char* output;
        } kinds[] = {{43, 3e-3, "3"}, {44, 2.0, "4"}, {45, 0.5, "5"}, {46, 40.0, "6"}};
        for (const auto& k : kinds) {
            auto* source = new CFreqTableSource;
            source->kind = k.kind;
            source->stampType = k.kind - 43;
            source->magnitudeForm = kFreqTableMag;
            source->rows = {{0.0, k.gain, 0.0}, {10.0, k.gain, -5.0}, {1e30, k.gain, -5.0}};
            const bool byCurrent = k.kind == 44 || k.kind == 46;
            source->controlPlus = k.kind == 44 ? node("7") : k.kind == 46 ? node("8") : node("1");
            source->controlMinus = byCurrent ? 0 : node("2");
            source->outputPlus = node(k.output);
            run.deviceFamilies[kFamilyTable3Source].AddDevice(source);
        }
    };
    return {
        {"Dac", kFamilyDac, dac},
        {"SampleAndHold", kFamilySampleAndHold, sampleHold},
        {"Table3SourceEveryKind", kFamilyTable3Source, frequencyTables},
        {"DependentSource", kFamilyDependentSource, dependent},
        {"NPort", kFamilyNPort, nport},
        {"PulseSource", kFamilyPulseSource, pulse},
        {"SineSource", kFamilySineSource, sine},
        {"Switch", kFamilySwitch, ownSwitch},
        {"UserSource", kFamilyUserSource, fileSource(kFamilyUserSource, 6, 0.9)},
        {"WavFileSource", kFamilyWavFileSource, fileSource(kFamilyWavFileSource, 7, -0.4)},
    };
}

class BuiltFamilies : public spicerun::SpiceRun, public ::testing::WithParamInterface<BuiltCase> {
protected:
    int Node(const char* name) const
    {
        const int entry = run->nodes.FindName(name);
        EXPECT_GE(entry, 0) << name;
        return entry < 0 ? 0 : run->nodes.entries[static_cast<size_t>(entry)].number;
    }
};

TEST_P(BuiltFamilies, StampedJacobianMatchesDifferencesOfTheLoadedCurrents)
{
    const BuiltCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(SetText(kBuiltBias));
    ASSERT_EQ(GenerateAt(27.0), kStatusOk) << Messages();
    c.add(*run, [this](const char* name) { return Node(name); });
    ASSERT_GT(run->deviceFamilies[c.family].count, 0) << Messages();
    EXPECT_EQ(env.presenter.boxes.size(), 0u) << Messages();
    ASSERT_EQ(PrepareOperatingPoint(), kStatusOk) << Messages();
    ASSERT_EQ(IterateOperatingPoint(), kStatusOk) << Messages();
    run->iterationMode = kIterateFloating;
    CJacobianProbe probe(*run);
    std::vector<CMismatch> mismatches;
    ASSERT_EQ(probe.Check(mismatches), kStatusOk);
    EXPECT_TRUE(mismatches.empty()) << probe.Describe(mismatches);
}

INSTANTIATE_TEST_SUITE_P(Families, BuiltFamilies, ::testing::ValuesIn(BuiltCases()),
                         [](const ::testing::TestParamInfo<BuiltCase>& info) { return info.param.name; });

// ---- every built family has a case ----

TEST(JacobianCases, CoverEveryFamilyWithAHeaderClassOfItsOwn)
{
    // A family is built once its header is a class of its own; the display families, the timers
    // and the logic family stamp nothing themselves (their sense sources and resistors, the timers'
    // voltage sources, and the interface resistors of the digital side, belong to other families).
    testdoubles::MessageEnvironment messages;
    CThread run;
    std::set<int> built;
    for (CDeviceHeader* header : run.deviceFamilies) {
        const std::type_info& type = typeid(*header);
        if (type != typeid(CDeviceHeader) && type != typeid(CDisplayPartHeader) &&
            type != typeid(CLogicHeader) && type != typeid(CTimerHeader))
            built.insert(header->familyIndex);
    }
    std::set<int> covered;
    for (const TextCase& c : TextCases())
        covered.insert(c.family);
    for (const BuiltCase& c : BuiltCases())
        covered.insert(c.family);
    // One adapter class computes every kit family: its case covers them all.
    if (covered.count(kFamilyJuncap4))
        for (int family = 0; family < kDeviceFamilyCount; ++family)
            if (IsKitFamily(family))
                covered.insert(family);
    std::string missing;
    for (const int family : built)
        if (!covered.count(family))
            missing += std::string(DeviceFamilyTable[family].name) + "\n";
    EXPECT_FALSE(built.empty());
    EXPECT_EQ(missing, "") << "families without a Jacobian case";
}

} // namespace
