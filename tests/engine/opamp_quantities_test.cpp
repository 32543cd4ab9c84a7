// What expressions read of an op-amp, against hand values of a solved operating point:
//   a level-1 op-amp (A = 1000, Rout = ROUTDC + ROUTAC = 200 ohm) in an inverting amplifier,
//   VIN = 0.1 V, R1 = 1k from IN to M, R2 = 10k from M to OUT, the plus input on P = 0.2 V, the
//   supplies 15 V and -15 V. Node equations with the stage's current gm·(V(P) − V(M)), gm = A/Rout:
//     M:   (V(M) − 0.1)/R1 + (V(M) − V(OUT))/R2 = 0
//     OUT: V(OUT)/Rout + (V(OUT) − V(M))/R2 = gm·(0.2 − V(M))
// The terminal table names the pins (VP, VM, VEE, VOUT, VCC) and VPM = VP − VM (its powers are
// checked in tests/app/opamp_batch_test.cpp).
#include "../common/spice_run.h"
#include "../common/compile_modes.h"
#include "expr/expr_compile.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct OpampEvaluated {
    int status = kStatusOk;
    std::string error;
    CComplex value;
};

OpampEvaluated CompileAndEvaluate(CThread* run, const char* text)
{
    OpampEvaluated result;
    CRPNHeader header;
    CExpr expr(run);
    expr.SetExpression(0, nullptr, text, &header, kTransientMode, kAnalogKinds);
    expr.errorSink = 1;
    expr.level = 1;
    result.status = expr.setuprpn();
    if (header.errorText)
        result.error = header.errorText;
    if (result.status == kStatusOk)
        result.status = header.gettotal(nullptr, &result.value, nullptr);
    return result;
}

class OpampQuantities : public spicerun::SpiceRun {
protected:
    void SetUp() override
    {
        SpiceRun::SetUp();
        run->Context().SetAnalysisKind(0);
    }
    void Solve(const std::string& text)
    {
        ASSERT_NO_FATAL_FAILURE(SetText(text));
        ASSERT_EQ(GenerateAt(27.0), kStatusOk) << Messages();
        ASSERT_EQ(PrepareOperatingPoint(), kStatusOk);
        run->ClearDeviceCurrents();
        ASSERT_EQ(run->RequestPowerTotals(), kStatusOk);
        ASSERT_EQ(IterateOperatingPoint(), kStatusOk) << Messages();
    }
};

TEST_F(OpampQuantities, TerminalVoltagesOfALevelOneOpamp)
{
    Solve("inverting\nVCC VP 0 15\nVEE VN 0 -15\nVIN IN 0 DC 0.1\nVPL P 0 DC 0.2\nR1 IN M 1K\nR2 M OUT 10K\n"
          "X1 P M VN OUT VP AMP\n.MODEL AMP OPA(LEVEL=1 A=1000)\n.END\n");
    // The two node equations solved by hand (Cramer's rule).
    const double g1 = 1e-3, g2 = 1e-4, go = 1.0 / 200.0, gm = 1000.0 / 200.0;
    // [g1 + g2, −g2; gm − g2, g2 + go]·[V(M); V(OUT)] = [0.1·g1; 0.2·gm]
    const double a11 = g1 + g2, a12 = -g2, a21 = gm - g2, a22 = g2 + go;
    const double b1 = 0.1 * g1, b2 = 0.2 * gm;
    const double det = a11 * a22 - a12 * a21;
    const double vm = (b1 * a22 - a12 * b2) / det;
    const double vout = (a11 * b2 - a21 * b1) / det;
    EXPECT_NEAR(V("M"), vm, 1e-9);
    EXPECT_NEAR(V("OUT"), vout, 1e-9);
    const struct Case {
        const char* text;
        double expected;
        double tolerance;
    } cases[] = {
        {"VP(X1)", 0.2, 1e-12},      {"VM(X1)", vm, 1e-9},          {"VPM(X1)", 0.2 - vm, 1e-9},
        {"VOUT(X1)", vout, 1e-9},    {"VCC(X1)", 15.0, 1e-12},      {"VEE(X1)", -15.0, 1e-12},
        // The device's values: the stage's transconductance, Rout and its current into OUT.
        {"X1.GM", gm, 1e-12},        {"X1.ROUT", 200.0, 1e-12},     {"X1.IOUT", gm * (0.2 - vm), 1e-9},
    };
    for (const Case& c : cases) {
        const OpampEvaluated result = CompileAndEvaluate(run, c.text);
        ASSERT_EQ(result.status, kStatusOk) << c.text << ": " << result.error;
        EXPECT_NEAR(result.value.re, c.expected, c.tolerance) << c.text;
    }
}

} // namespace
