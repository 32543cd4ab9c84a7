// Device quantities in expressions against hand calculations: a SPICE text is generated and solved
// to an operating point (and, for the stored power of a capacitor, run through a short transient);
// expressions naming its devices are then compiled against the run and evaluated.
//
// The operating-point circuit (nodes A, B, C):
//   V1 A 0 10 V; R1 A-B 1k; R2, R3 B-0 4k each; R4 B-C 1k; R5 C-0 1k; I1 from 0 into C 1 mA.
//   Node equations: 10 = 2.5·V(B) − V(C) and V(B) = 2·V(C) − 1, so V(C) = 3.125 V, V(B) = 5.25 V;
//   I(R1) = 4.75 mA, I(V1) = −4.75 mA (SPICE sign: into the + terminal), I(R4) = 2.125 mA.
#include "../common/spice_run.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "engine/gmin_stepping.h"
#include "engine/matrix_setup.h"
#include "engine/newton.h"
#include "engine/transient_loop.h"
#include "engine/transient_run.h"
#include "../common/compile_modes.h"
#include "expr/expr_compile.h"
#include "plots/expr_name_lists.h"
#include "expr/rpn_opcodes.h"
#include "models/model_params.h"
#include "models/source_waveforms.h"
#include "run/component_expand.h"
#include "netlist/generation_steps.h"
#include "netlist/initial_conditions.h"
#include "netlist/line_dispatch.h"
#include "engine/run_driver.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kAcMode = 0x2;

// One compiled expression of a run: its status, its error text and its value.
struct Evaluated {
    int status = kStatusOk;
    std::string error;
    CComplex value;
};

Evaluated CompileAndEvaluate(CThread* run, const char* text, uint32_t mode)
{
    Evaluated result;
    CRPNHeader header;
    CExpr expr(run);
    expr.SetExpression(0, nullptr, text, &header, mode, kAnalogKinds);
    expr.errorSink = 1;
    expr.level = 1;
    result.status = expr.setuprpn();
    if (header.errorText)
        result.error = header.errorText;
    if (result.status == kStatusOk)
        result.status = header.gettotal(nullptr, &result.value, nullptr);
    return result;
}

class DeviceQuantities : public spicerun::SpiceRun {
protected:
    void SetUp() override
    {
        SpiceRun::SetUp();
        run->Context().SetAnalysisKind(0);
    }

    // Generated and solved at 27 degrees, with the device currents cleared before the iteration.
    void Solve(const std::string& text)
    {
        ASSERT_NO_FATAL_FAILURE(SetText(text));
        ASSERT_EQ(GenerateAt(27.0), kStatusOk) << Messages();
        ASSERT_EQ(PrepareOperatingPoint(), kStatusOk);
        run->ClearDeviceCurrents();
        // The expressions here are compiled after the solve, so every device keeps its powers in a
        // record of its own from the start, as in a run whose expressions read the totals.
        ASSERT_EQ(run->RequestPowerTotals(), kStatusOk);
        ASSERT_EQ(IterateOperatingPoint(), kStatusOk) << Messages();
    }
};

constexpr const char* kCurrents = "currents\n"
                                  "V1 A 0 DC 10\n"
                                  "R1 A B 1K\n"
                                  "R2 B 0 4K\n"
                                  "R3 B 0 4K\n"
                                  "R4 B C 1K\n"
                                  "R5 C 0 1K\n"
                                  "I1 0 C DC 1M\n"
                                  ".END\n";

struct ValueCase {
    const char* text;
    double expected;
    double tolerance;
};

// Voltages, currents with their SPICE signs, resistance, impedance and powers of the operating point.
TEST_F(DeviceQuantities, OperatingPointQuantitiesMatchTheHandValues)
{
    Solve(kCurrents);
    ASSERT_NEAR(V("B"), 5.25, 1e-9);
    ASSERT_NEAR(V("C"), 3.125, 1e-9);
    const ValueCase cases[] = {
        {"V(A)", 10.0, 1e-9},
        {"V(A,B)", 4.75, 1e-9},
        {"V(R1)", 4.75, 1e-9},               // across R1, first pin minus second
        {"V(R5)", 3.125, 1e-9},              // a resistor to ground: its first pin's voltage
        {"V(V1)", 10.0, 1e-9},
        {"I(R1)", 4.75e-3, 1e-12},
        {"I(R4)", 2.125e-3, 1e-12},
        {"I(V1)", -4.75e-3, 1e-12},          // the source delivers power: negative
        {"I(I1)", 1e-3, 1e-15},              // from its + pin (0) through it into C
        {"I(A,B)", 4.75e-3, 1e-12},          // the one device between A and B
        {"I(A,0)", -4.75e-3, 1e-12},         // only V1 lies between A and ground
        {"R(R1)", 1000.0, 1e-9},
        {"Z(R1)", 1000.0, 1e-6},             // (V(A) - V(B)) / I(R1)
        {"Z(V1)", 10.0 / 4.75e-3, 1e-3},     // -(V(A)) / I(V1) for a source
        {"PD(R1)", 4.75 * 4.75e-3, 1e-12},
        {"PD(R2)", 5.25 * 5.25 / 4000.0, 1e-12},
        {"PG(V1)", 10.0 * 4.75e-3, 1e-12},
        {"PG(I1)", 3.125e-3, 1e-12},         // −(V(0) − V(C))·1 mA
        {"PS(R1)", 0.0, 0.0},
        {"I(R1)*R(R1)-V(R1)", 0.0, 1e-9},    // items of a device call mix with the rest
    };
    for (const ValueCase& c : cases) {
        const Evaluated result = CompileAndEvaluate(run, c.text, kTransientMode);
        ASSERT_EQ(result.status, kStatusOk) << c.text << ": " << result.error;
        EXPECT_NEAR(result.value.re, c.expected, c.tolerance) << c.text;
        EXPECT_EQ(result.value.im, 0.0) << c.text;
    }
}

// G in an AC-kind compile reads I(R1)/(V(A)-V(B)); against the operating point it is 1/R1. A source
// reads with a minus sign.
TEST_F(DeviceQuantities, ConductanceIsCurrentOverVoltage)
{
    Solve(kCurrents);
    run->Context().SetAnalysisKind(1);
    CRPNHeader header;
    CExpr expr(run);
    expr.SetExpression(0, nullptr, "G(R1)", &header, kAcMode, kAnalogKinds);
    expr.errorSink = 1;
    expr.level = 1;
    ASSERT_EQ(expr.setuprpn(), kStatusOk) << (header.errorText ? header.errorText : "");
    // Postfix: I(R1) V(A) V(B) - /
    std::vector<int> opcodes;
    for (const CRPNNode* node = header.code.head; node; node = node->next)
        opcodes.push_back(node->opcode);
    const std::vector<int> expected = {kOpCVarRef, kOpVNode, kOpVNode, kOpSub, kOpDivide};
    EXPECT_EQ(opcodes, expected);
    CComplex value;
    ASSERT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
    EXPECT_NEAR(value.re, 1e-3, 1e-12);

    const Evaluated source = CompileAndEvaluate(run, "G(V1)", kAcMode);
    ASSERT_EQ(source.status, kStatusOk) << source.error;
    EXPECT_NEAR(source.value.re, 4.75e-3 / 10.0, 1e-12);
}

// An energy is the running sum of the power over time, SUM(PG(V1), T, STARTVAR); in an AC-kind
// compile a power reads its complex AC value.
TEST_F(DeviceQuantities, EnergiesSumThePowerAndAcPowersAreComplex)
{
    Solve(kCurrents);
    CRPNHeader energy;
    {
        CExpr expr(run);
        expr.SetExpression(0, nullptr, "EG(V1)", &energy, kTransientMode, kAnalogKinds);
        expr.errorSink = 1;
        expr.level = 1;
        ASSERT_EQ(expr.setuprpn(), kStatusOk) << (energy.errorText ? energy.errorText : "");
    }
    std::vector<int> opcodes;
    for (const CRPNNode* node = energy.code.head; node; node = node->next)
        opcodes.push_back(node->opcode);
    ASSERT_EQ(opcodes.size(), 4u);
    EXPECT_EQ(opcodes[0], kOpVarRef);   // the power
    EXPECT_EQ(opcodes[3], kOpSum);
    EXPECT_NE(energy.flags & 0x200000, 0);

    run->Context().SetAnalysisKind(1);
    CRPNHeader power;
    CExpr expr(run);
    expr.SetExpression(0, nullptr, "PD(R1)", &power, kAcMode, kAnalogKinds);
    expr.errorSink = 1;
    expr.level = 1;
    ASSERT_EQ(expr.setuprpn(), kStatusOk) << (power.errorText ? power.errorText : "");
    ASSERT_NE(power.code.head, nullptr);
    EXPECT_EQ(power.code.head->opcode, kOpCVarRef);
    EXPECT_EQ(power.complexMode, 1);
}

struct ErrorCase {
    const char* text;
    const char* error;
};

// The look-ups that find no device, or more than one, or a node where a device is needed.
TEST_F(DeviceQuantities, LookUpFailuresAreReported)
{
    Solve(kCurrents);
    const ErrorCase cases[] = {
        {"I(R9)", "#ECan't find label 'R9' in I(...)"},
        // A device-only name with no such device is refused by the name lookup already.
        {"PD(R9)", "#ECan't use 'PD' \nfor expression PD(R9)."},
        {"I(B,0)", "#EMore than one device found between nodes B and 0 in I(...)."},
        {"I(A,C)", "#ECan't find device between nodes A and C in I(...)."},
        {"I(B)", "#EIllegal expression using I(B)."},
        {"L(R1)", "#EIllegal expression using L(R1)."},   // a resistor without a parasitic inductor
    };
    for (const ErrorCase& c : cases) {
        const Evaluated result = CompileAndEvaluate(run, c.text, kTransientMode);
        EXPECT_EQ(result.status, kStatusTextStoredAside) << c.text;
        EXPECT_EQ(result.error, c.error) << c.text;
    }
}

// A device kind that has no terminal table (an N-port's kind carries no device variables) gives
// the message naming the kind and the call, never the voltage of ground.
TEST_F(DeviceQuantities, TerminalVoltagesOfAKindWithoutItsTableAreRefused)
{
    Solve(kCurrents);
    CCirRecord* part = run->FindComponent("R1", 1);
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->device, nullptr);
    CRPNHeader header;
    CExpr expr(run);
    expr.SetExpression(0, nullptr, "VA(X1)", &header, kTransientMode, kAnalogKinds);
    expr.errorSink = 1;
    // With the error kept as text (errorSink) the compile gives 15060 and the text.
    EXPECT_EQ(expr.TranslateTerminalVoltage(part->device, kCompNPort, "VA", "VA(X1)"), kStatusTextStoredAside);
    ASSERT_NE(header.errorText, nullptr);
    EXPECT_NE(std::string(header.errorText).find("The terminal voltages of N_PORT devices are not available yet: VA(X1)."),
              std::string::npos)
        << header.errorText;
}

// A diode as a two-terminal device: the voltage across it, its current and dissipated power. The
// diode's current is the one of its last load, one Newton step behind the solution: the tight
// tolerances of the circuit make that step small against the 1e-5 relative tolerance here.
TEST_F(DeviceQuantities, DiodeReadsAsATwoTerminalDevice)
{
    Solve("diode\nV1 A 0 DC 5\nR1 A K 1K\nD1 K 0 DMOD\n.MODEL DMOD D(IS=1E-14)\n"
          ".OPTIONS RELTOL=1E-7 VNTOL=1E-12 ABSTOL=1E-15\n.END\n");
    const double vk = V("K");
    const double id = (5.0 - vk) / 1000.0;
    ASSERT_GT(vk, 0.5);
    ASSERT_LT(vk, 0.8);
    const ValueCase cases[] = {
        {"V(D1)", vk, 1e-12},
        {"I(D1)", id, 1e-5 * id},
        {"I(K,0)", id, 1e-5 * id},
        {"PD(D1)", vk * id, 1e-5 * vk * id},
        {"Q(D1)", 0.0, 1e-30},   // no charge states at an operating point
    };
    for (const ValueCase& c : cases) {
        const Evaluated result = CompileAndEvaluate(run, c.text, kTransientMode);
        ASSERT_EQ(result.status, kStatusOk) << c.text << ": " << result.error;
        EXPECT_NEAR(result.value.re, c.expected, c.tolerance) << c.text;
    }
}

// A real bipolar transistor biased in its active region:
//   VCC 10 V through RC 1k to C; VB 2 V through RB 100k to B; Q1 C B 0 QMOD.
//   Expressions read the device's own records: VBE(Q1) is V(B), IC(Q1) the current through RC,
//   IB(Q1) the current through RB, IE(Q1) = -(IB+IC), PD(Q1) = VBE*IB + VCE*IC, Q1.GPI ~ IB/Vt.
TEST_F(DeviceQuantities, BipolarTerminalsCurrentsAndNamedValues)
{
    Solve("bipolar\nVCC VC 0 DC 10\nRC VC C 1K\nVB VB 0 DC 2\nRB VB B 100K\nQ1 C B 0 QMOD\n"
          ".MODEL QMOD NPN (IS=1E-15 BF=100)\n"
          ".OPTIONS RELTOL=1E-7 VNTOL=1E-12 ABSTOL=1E-15\n.END\n");
    const double vb = V("B");
    const double vc = V("C");
    const double ib = (2.0 - vb) / 100e3;
    const double ic = (10.0 - vc) / 1e3;
    ASSERT_GT(ic, 1e-3);   // active region
    ASSERT_GT(vc, vb);
    const double vt = 1.380649e-23 * 300.15 / 1.602176634e-19;
    const ValueCase cases[] = {
        {"VBE(Q1)", vb, 1e-12},
        {"VCE(Q1)", vc, 1e-12},
        {"VBC(Q1)", vb - vc, 1e-12},
        {"IC(Q1)", ic, 1e-5 * ic},
        {"IB(Q1)", ib, 1e-5 * ib},
        {"IE(Q1)", -(ib + ic), 1e-5 * ic},
        {"IB(Q1)+IC(Q1)+IE(Q1)", 0.0, 1e-15},
        {"PD(Q1)", vb * ib + vc * ic, 1e-5 * vc * ic},
        {"Q1.GPI", ib / vt, 2e-3 * ib / vt},
        {"Q1.BETA_DC", ic / ib, 1e-4 * ic / ib},
    };
    for (const ValueCase& c : cases) {
        const Evaluated result = CompileAndEvaluate(run, c.text, kTransientMode);
        ASSERT_EQ(result.status, kStatusOk) << c.text << ": " << result.error;
        EXPECT_NEAR(result.value.re, c.expected, c.tolerance) << c.text;
    }

    // The name lists offer the terminal voltages the device has, checked by a quiet compile:
    // VBE(Q1) is offered, VTH(Q1) (thermal transistors only) is not.
    CNameListBox box;
    ListExprNamesInBox(*run, 15, box, nullptr, 0, nullptr);
    auto offered = [&](const std::string& name) {
        for (const std::string& text : box.texts)
            if (text.rfind(name, 0) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(offered("VBE(Q1)"));
    EXPECT_TRUE(offered("V(RC)"));
    EXPECT_FALSE(offered("VTH(Q1)"));
}

// Inductor, capacitor and controlled sources at an operating point:
//   V1 A 0 1 V; L1 A B 1 mH; R1 B 0 1k; C1 B 0 2 uF  ->  I(L1) = 1 mA, V(L1) = 0, I(C1) = 0;
//   E1 E 0 (A, 0) gain 2; R2 E 0 1k                 ->  V(E) = 2 V, I(E1) = -2 mA, PG(E1) = 4 mW;
//   G1 0 G (A, 0) 1 mS; R3 G 0 1k                   ->  1 mA from 0 through G1 into G: V(G) = 1 V,
//                                                       I(G1) = 1 mA, PG(G1) = 1 mW.
TEST_F(DeviceQuantities, InductorCapacitorAndControlledSources)
{
    Solve("lc\nV1 A 0 DC 1\nL1 A B 1M\nR1 B 0 1K\nC1 B 0 2U\nE1 E 0 A 0 2\nR2 E 0 1K\n"
          "G1 0 G A 0 1M\nR3 G 0 1K\n.END\n");
    const ValueCase cases[] = {
        {"I(L1)", 1e-3, 1e-12},  {"V(L1)", 0.0, 1e-12},   {"L(L1)", 1e-3, 1e-15}, {"I(C1)", 0.0, 0.0},
        {"C(C1)", 2e-6, 1e-18},  {"PS(C1)", 0.0, 0.0},    {"V(E1)", 2.0, 1e-9},   {"I(E1)", -2e-3, 1e-12},
        {"PG(E1)", 4e-3, 1e-12}, {"I(G1)", 1e-3, 1e-12},  {"V(G1)", -1.0, 1e-9},  {"PG(G1)", 1e-3, 1e-12},
    };
    for (const ValueCase& c : cases) {
        const Evaluated result = CompileAndEvaluate(run, c.text, kTransientMode);
        ASSERT_EQ(result.status, kStatusOk) << c.text << ": " << result.error;
        EXPECT_NEAR(result.value.re, c.expected, c.tolerance) << c.text;
    }
    // The inductors of a run have no core: the magnetic quantities do not exist.
    const Evaluated core = CompileAndEvaluate(run, "B(L1)", kTransientMode);
    EXPECT_EQ(core.error, "#EThe nonlinear core expression B(L1) is not available for this inductor.");

    // Before the next run every current record and power starts from zero (a voltage-output source
    // reads its branch unknown, which belongs to the solution).
    run->ClearDeviceCurrents();
    for (const char* text : {"I(G1)", "PG(E1)", "I(R1)", "PD(R3)"}) {
        const Evaluated cleared = CompileAndEvaluate(run, text, kTransientMode);
        ASSERT_EQ(cleared.status, kStatusOk) << text;
        EXPECT_EQ(cleared.value.re, 0.0) << text;
    }
}

// A voltage-controlled switch held on (control 5 V above VON): 1 ohm in series with 999 ohms across
// 1 V, so 1 mA flows.
TEST_F(DeviceQuantities, SwitchReadsItsPresentResistanceAndCurrent)
{
    Solve("switch\nV1 A 0 DC 1\nVC C 0 DC 5\nS1 A B C 0 SMOD\nR1 B 0 999\n"
          ".MODEL SMOD VSWITCH(RON=1 ROFF=1MEG VON=1 VOFF=0)\n.END\n");
    const ValueCase cases[] = {
        {"R(S1)", 1.0, 1e-9},
        {"I(S1)", 1e-3, 1e-12},
        {"V(S1)", 1e-3, 1e-12},
    };
    for (const ValueCase& c : cases) {
        const Evaluated result = CompileAndEvaluate(run, c.text, kTransientMode);
        ASSERT_EQ(result.status, kStatusOk) << c.text << ": " << result.error;
        EXPECT_NEAR(result.value.re, c.expected, c.tolerance) << c.text;
    }
}

// A stand-in for a bipolar transistor: its base on one node, its emitter on another, a collector
// current record and one charge state; no collector or substrate terminal.
struct FakeBipolar : CDeviceInstance {
    int base = -1;
    int emitter = -1;
    CCurrentRecord collector;
    int TerminalNode(char pin) const override { return pin == 'B' ? base : pin == 'E' ? emitter : -1; }
    CCurrentRecord* TerminalCurrent(const char* name) override
    {
        return std::string(name) == "IC" ? &collector : nullptr;
    }
    int ChargeStateIndex(const char* name) const override { return std::string(name) == "QBE" ? 0 : -1; }
};

// Transistor quantities go through the device's terminal table, current records and charge
// states: R1's part stands for an NPN whose base is A and emitter B.
TEST_F(DeviceQuantities, TransistorQuantitiesGoThroughTheTerminalTable)
{
    Solve(kCurrents);
    CCirRecord* part = run->FindComponent("R1", 1);
    ASSERT_NE(part, nullptr);
    FakeBipolar transistor;
    transistor.base = part->device->TerminalNode('+');
    transistor.emitter = part->device->TerminalNode('-');
    transistor.collector.present = {2.5e-3, 0.0};
    CDeviceInstance* resistor = part->device;
    const int resistorKind = part->compKind;
    part->device = &transistor;
    part->compKind = kCompNpn;
    const ValueCase cases[] = {
        {"VBE(R1)", 4.75, 1e-9},  // V(A) - V(B)
        {"VEB(R1)", -4.75, 1e-9},
        {"VB(R1)", 10.0, 1e-9},
        {"VE(R1)", 5.25, 1e-9},
        {"IC(R1)", 2.5e-3, 0.0},
    };
    for (const ValueCase& c : cases) {
        const Evaluated result = CompileAndEvaluate(run, c.text, kTransientMode);
        EXPECT_EQ(result.status, kStatusOk) << c.text << ": " << result.error;
        EXPECT_NEAR(result.value.re, c.expected, c.tolerance) << c.text;
    }
    // A terminal the device does not have is refused with the family's name; QBE is a state item.
    const Evaluated collector = CompileAndEvaluate(run, "VCE(R1)", kTransientMode);
    EXPECT_EQ(collector.error, "#EIllegal Operator. Can't use 'VCE' for  with a level of UNDEFINED\nVCE(R1)");
    CRPNHeader charge;
    CExpr expr(run);
    expr.SetExpression(0, nullptr, "QBE(R1)", &charge, kTransientMode, kAnalogKinds);
    expr.errorSink = 1;
    expr.level = 1;
    EXPECT_EQ(expr.setuprpn(), kStatusOk) << (charge.errorText ? charge.errorText : "");
    ASSERT_NE(charge.code.head, nullptr);
    EXPECT_EQ(charge.code.head->opcode, kOpQState);
    EXPECT_EQ(charge.code.head->operand.index, 0);
    part->device = resistor;
    part->compKind = resistorKind;
}

// ---- a short transient: the capacitor's current, charge and stored power ----

// The analysis document of the transient test: compiles its expressions at the first accepted
// point (the run's devices exist from then on) and keeps their values at every point.
class ExpressionDocument : public CG2DDoc {
public:
    void StoreAcceptedPoint(CThread& run) override
    {
        if (headers.empty()) {
            for (const char* text : texts) {
                auto header = std::make_unique<CRPNHeader>();
                CExpr expr(&run);
                expr.SetExpression(0, nullptr, text, header.get(), kTransientMode, kAnalogKinds);
                expr.errorSink = 1;
                expr.level = 1;
                compileStatus = expr.setuprpn();
                if (compileStatus != kStatusOk) {
                    compileError = header->errorText ? header->errorText : "";
                    return;
                }
                headers.push_back(std::move(header));
            }
        }
        if (headers.size() != texts.size())
            return;
        std::vector<double> row{run.time};
        for (auto& header : headers) {
            CComplex value;
            if (header->gettotal(nullptr, &value, nullptr) != kStatusOk)
                value.re = NAN;
            row.push_back(value.re);
        }
        rows.push_back(row);
        CG2DDoc::StoreAcceptedPoint(run);
    }
    std::vector<const char*> texts;
    std::vector<std::unique_ptr<CRPNHeader>> headers;
    std::vector<std::vector<double>> rows;
    int compileStatus = kStatusOk;
    std::string compileError;
};

using DeviceQuantitiesTransient = spicerun::SpiceTransientRun<ExpressionDocument>;

// An RC step (τ = 1 ms): V(OUT) = 1 − e^(−t/τ), I(C1) = e^(−t/τ)/1k, Q(C1) = 1 µF·V(OUT) and the
// stored power PS(C1) = V(OUT)·I(C1). Each expression must agree with the same quantity built from
// the node voltages at every accepted point, and with the closed form.
TEST_F(DeviceQuantitiesTransient, CapacitorCurrentChargeAndStoredPowerFollowTheStep)
{
    Load("rc\nV1 IN 0 PULSE(0 1 0 1N 1N 10M 20M)\nR1 IN OUT 1K\nC1 OUT 0 1U\n.TRAN 10U 3M\n.END\n");
    analysis.texts = {"V(IN)", "V(OUT)", "I(C1)", "PS(C1)", "Q(C1)", "Z(C1)", "PD(R1)", "I(R1)"};
    ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
    ASSERT_EQ(analysis.compileStatus, kStatusOk) << analysis.compileError;
    ASSERT_GE(analysis.rows.size(), 50u);
    int checked = 0;
    for (const std::vector<double>& row : analysis.rows) {
        const double t = row[0];
        if (t < 0.05e-3)
            continue;   // past the edge of the step
        const double vin = row[1];
        const double vout = row[2];
        const double ic = row[3];
        SCOPED_TRACE(t);
        const double resistorCurrent = (vin - vout) / 1000.0;
        EXPECT_NEAR(ic, resistorCurrent, 1e-9);
        EXPECT_NEAR(row[4], vout * ic, 1e-9);
        EXPECT_NEAR(row[5], 1e-6 * vout, 1e-12);
        EXPECT_NEAR(row[6], vout / ic, 1e-3 * std::fabs(vout / ic));
        EXPECT_NEAR(row[7], (vin - vout) * resistorCurrent, 1e-9);
        EXPECT_NEAR(row[8], resistorCurrent, 1e-12);
        const double decay = std::exp(-(t - 0.5e-9) / 1e-3);
        EXPECT_NEAR(ic, decay / 1000.0, 2e-6);
        EXPECT_NEAR(row[4], (1.0 - decay) * decay / 1000.0, 2e-6);
        ++checked;
    }
    EXPECT_GT(checked, 40);
}

} // namespace
