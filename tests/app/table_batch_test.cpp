// Table sources, charge and flux expressions and the FREQ value of behavioural sources, run by the
// built program:
//  - DC: a TABLE source swept across its rows against the hand interpolation (on, between and
//    beyond the rows) with its corners kept sharp, its rounded corners against the quadratic
//    corner by hand and against ngspice-39's TABLE (data/table/corners.ref) within 1e-3;
//  - transient: E and G tables (one behind an expression of its input) driven by a sine against
//    ngspice-39 (data/table/sine.ref) within 0.5 % of each swing;
//  - AC: the gain of a table source is its slope at the operating point;
//  - capacitors given by CHARGE and inductors by FLUX: a linear charge runs as its plain capacitor,
//    a curved one charged by a constant current and a curved flux driven by a constant voltage
//    follow the closed forms, and AC sees dQ/dV and dΦ/dI at the operating point;
//  - a behavioural source with a FREQ expression in AC against the closed form;
//  - the lines the program refuses, each with its message and exit code 2.
#include "ac_run_fixture.h"
#include "reference_data.h"
#include "../common/circle_constants.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;
using valuetable::ParseTables;
using valuetable::ValueTable;

class TableBatch : public testdoubles::AcRunFixture {
protected:
    // The value of column c in the row whose first column is x.
    static double At(const ValueTable& table, double x, size_t c)
    {
        for (const std::vector<double>& row : table.rows)
            if (std::abs(row[0] - x) < 1e-9)
                return row[c];
        ADD_FAILURE() << "no row at " << x;
        return 0.0;
    }
};

// ---- DC ----

// The rows (-1,-2) (0,0) (1,1) (3,2) kept sharp: by hand -2 below -1, 2u up to 0, u up to 1,
// 1 + (u - 1)/2 up to 3 and 2 beyond; the G form drives the same table's current into 1 kohm.
TEST_F(TableBatch, ASharpTableInterpolatesItsRowsAndHoldsItsEnds)
{
    ASSERT_EQ(RunWith("Sharp table\nV1 IN 0 0\nE1 OUT 0 TABLE {V(IN)} = (-1,-2) (0,0) (1,1) (3,2) SMOOTHING=0\n"
                      "RL OUT 0 1K\nG1 0 CUR TABLE {V(IN)} = (-1,-2M) (0,0) (1,1M) (3,2M) SMOOTHING=NO\nRC CUR 0 1K\n"
                      ".DC V1 -3 5 0.25\n.PRINT DC V(OUT) V(CUR)\n.END\n",
                      "/D"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("DNO");
    ASSERT_EQ(table.rows.size(), 33u) << Output();
    const auto hand = [](double u) {
        if (u <= -1.0)
            return -2.0;
        if (u <= 0.0)
            return 2.0 * u;
        if (u <= 1.0)
            return u;
        if (u <= 3.0)
            return 1.0 + (u - 1.0) / 2.0;
        return 2.0;
    };
    for (const std::vector<double>& row : table.rows) {
        EXPECT_NEAR(row[1], hand(row[0]), 1e-9) << "V(OUT) at " << row[0];
        EXPECT_NEAR(row[2], hand(row[0]), 1e-6) << "V(CUR) at " << row[0];
    }
    // On the rows, between them and beyond the ends, as written down.
    EXPECT_NEAR(At(table, -3.0, 1), -2.0, 1e-9);
    EXPECT_NEAR(At(table, -0.5, 1), -1.0, 1e-9);
    EXPECT_NEAR(At(table, 1.0, 1), 1.0, 1e-9);
    EXPECT_NEAR(At(table, 2.0, 1), 1.5, 1e-9);
    EXPECT_NEAR(At(table, 5.0, 1), 2.0, 1e-9);
}

// Without SMOOTHING a corner at row x_i is rounded over x_i ± d, d = 0.1 of the shorter segment
// there (the inner one at an end), by the quadratic through (x_i - d, y_i - s_L d), (x_i, y_i),
// (x_i + d, y_i + s_R d): on the row itself y_i + (s_R - s_L) d/4. FRACTION=25% makes d a quarter.
TEST_F(TableBatch, CornersAreRoundedByTheFraction)
{
    struct Case {
        const char* items;
        double u;
        double expected;
    };
    const Case cases[] = {
        {"", -1.0, -2.0 + 2.0 * 0.1 / 4.0},         // the first row: flat to slope 2, d = 0.1
        {"", 0.0, (1.0 - 2.0) * 0.1 / 4.0},         // slopes 2 and 1, d = 0.1
        {"", 1.0, 1.0 + (0.5 - 1.0) * 0.1 / 4.0},   // slopes 1 and 0.5, d = 0.1 of the shorter
        {"", 3.0, 2.0 + (0.0 - 0.5) * 0.2 / 4.0},   // the last row: d = 0.1 of its segment of 2
        // Three quarters through the last corner: t = 0.75 between 1.9, 2 and 2.
        {"", 3.1, 0.0625 * 1.9 + 2.0 * 0.25 * 0.75 * 2.0 + 0.5625 * 2.0},
        {"", 0.5, 0.5},                              // outside every corner: the straight line
        {"", 2.5, 1.75},
        {"FRACTION=25%", 0.0, (1.0 - 2.0) * 0.25 / 4.0},
        {"SMOOTHING=1 FRACTION=0.5", 1.0, 1.0 + (0.5 - 1.0) * 0.5 / 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.items) + " at " + std::to_string(c.u));
        ASSERT_EQ(RunWith(std::string("Rounded table\nV1 IN 0 ") + std::to_string(c.u) +
                              "\nE1 OUT 0 TABLE {V(IN)} = (-1,-2) (0,0) (1,1) (3,2) " + c.items +
                              "\nRL OUT 0 1K\n.DC V1 " + std::to_string(c.u) + " " + std::to_string(c.u) +
                              " 1\n.PRINT DC V(OUT)\n.END\n",
                          "/D"),
                  kExitOk)
            << Report();
        const ValueTable table = TableOf("DNO");
        ASSERT_EQ(table.rows.size(), 1u) << Output();
        EXPECT_NEAR(table.rows[0][1], c.expected, 1e-9);
    }
}

// The same rounding as ngspice-39's TABLE, swept through every corner: within 1e-3 (ngspice's own
// corners sit up to 5e-4 off the quadratic on their rows).
TEST_F(TableBatch, RoundedCornersFollowTheReferenceSimulator)
{
    ASSERT_EQ(RunWith(referencedata::DataText("table", "corners.cir"), "/D"), kExitOk) << Report();
    const ValueTable ours = TableOf("DNO");
    const std::vector<std::vector<double>> reference = referencedata::Reference("table", "corners.ref");
    ASSERT_EQ(reference.size(), 501u);
    ASSERT_EQ(ours.rows.size(), reference.size()) << Output();
    for (size_t i = 0; i < reference.size(); ++i) {
        ASSERT_NEAR(ours.rows[i][0], reference[i][0], 1e-9);
        EXPECT_NEAR(ours.rows[i][1], reference[i][1], 1e-3) << "at " << reference[i][0];
    }
}

// A behavioural source whose whole value is one TABLE call of a node voltage is a table source,
// with the rounded corners: 2m + (0.5m - 2m)·0.1/4 A at the row 1, 2m·0.1/4 at the first row. A
// TABLE call inside a larger expression stays the expression's own, sharp, function.
TEST_F(TableBatch, AWholeTableCallIsATableSource)
{
    ASSERT_EQ(RunWith("Table calls\nV1 IN 0 1\nG1 0 OUT VALUE={TABLE(V(IN),0,0,1,2M,3,3M)}\nR1 OUT 0 1K\n"
                      "G2 0 OUT2 VALUE={2*TABLE(V(IN),0,0,1,2M,3,3M)}\nR2 OUT2 0 1K\n"
                      "E3 OUT3 0 VALUE={TABLE(V(IN,0),0,0,1,2,3,3)}\nR3 OUT3 0 1K\n"
                      ".DC V1 0 2 0.5\n.PRINT DC V(OUT) V(OUT2) V(OUT3)\n.END\n",
                      "/D"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("DNO");
    ASSERT_EQ(table.rows.size(), 5u) << Output();
    const struct {
        double u;
        double rounded;   // the table source, V(OUT) and V(OUT3)
        double sharp;     // the expression, V(OUT2)
    } points[] = {{0.0, 2.0 * 0.1 / 4.0, 0.0}, {0.5, 1.0, 2.0}, {1.0, 2.0 + (0.5 - 2.0) * 0.1 / 4.0, 4.0},
                  {1.5, 2.25, 4.5}, {2.0, 2.5, 5.0}};
    for (const auto& p : points) {
        EXPECT_NEAR(At(table, p.u, 1), p.rounded, 1e-9) << p.u;
        EXPECT_NEAR(At(table, p.u, 2), p.sharp, 1e-9) << p.u;
        EXPECT_NEAR(At(table, p.u, 3), p.rounded, 1e-9) << p.u;
    }
}

// ---- transient ----

TEST_F(TableBatch, ASineThroughTablesFollowsTheReferenceSimulator)
{
    ASSERT_EQ(RunWith(referencedata::DataText("table", "sine.cir"), "/T"), kExitOk) << Report();
    const ValueTable ours = TableOf("TNO");
    ASSERT_EQ(ours.headers, (std::vector<std::string>{"T", "V(OUT)", "V(CUR)"}));
    const std::vector<std::vector<double>> reference = referencedata::Reference("table", "sine.ref");
    ASSERT_EQ(reference.size(), 201u);
    ASSERT_GE(ours.rows.size(), reference.size());
    referencedata::ExpectFollows(ours, reference, 0.005, 1e-12);
    // The clamped ends by hand: the sine's peaks of ±3 V lie beyond both ends of E1's rows.
    EXPECT_NEAR(At(ours, 0.25e-3, 1), 2.5, 1e-9);
    EXPECT_NEAR(At(ours, 0.75e-3, 1), -1.0, 1e-9);
}

// ---- AC ----

// The small-signal gain is the table's slope at the operating point: 2 on (0,0)-(1,2), 0.5 on
// (1,2)-(3,3), the mean of both halfway through the rounded corner at 1, 0 beyond the rows, and for
// an input expression 2·V(IN) the chain rule's 2·slope.
TEST_F(TableBatch, TheGainIsTheSlopeAtTheOperatingPoint)
{
    struct Case {
        const char* input;
        double bias;
        double gain;
    };
    const Case cases[] = {
        {"V(IN)", 0.5, 2.0}, {"V(IN)", 2.0, 0.5}, {"V(IN)", 1.0, 1.25}, {"V(IN)", 4.0, 0.0},
        {"V(IN,0)", 2.5, 0.5}, {"2*V(IN)", 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " at " + std::to_string(c.bias));
        ASSERT_EQ(RunText(std::string("Table gain\nV1 IN 0 DC ") + std::to_string(c.bias) +
                          " AC 1\nE1 OUT 0 TABLE {" + c.input +
                          "} = (0,0) (1,2) (3,3)\nRL OUT 0 1K\nG1 0 CUR TABLE {" + c.input +
                          "} = (0,0) (1,2M) (3,3M)\nRC CUR 0 1K\n.AC LIN 2 1K 1MEG\n"
                          ".PRINT AC VR(OUT) VI(OUT) VR(CUR) VI(CUR)\n.END\n"),
                  kExitOk)
            << Report();
        const ValueTable table = Table();
        ASSERT_EQ(table.rows.size(), 2u) << Output();
        for (const std::vector<double>& row : table.rows) {
            EXPECT_NEAR(row[1], c.gain, 1e-9) << row[0];
            EXPECT_NEAR(row[2], 0.0, 1e-12) << row[0];
            EXPECT_NEAR(row[3], c.gain, 1e-6) << row[0];
            EXPECT_NEAR(row[4], 0.0, 1e-12) << row[0];
        }
    }
}

// ---- charge and flux ----

// A charge of 1N·V(C1) is a 1 nF capacitor: the RC step of both agrees point by point.
TEST_F(TableBatch, ALinearChargeRunsAsItsCapacitor)
{
    const std::string body = "V1 IN 0 PULSE(0 1 0 1N 1N 10U 20U)\nR1 IN OUT 1K\n";
    const std::string tail = ".TRAN 0.1U 5U 0 0.05U\n.PRINT TRAN V(OUT)\n.END\n;$SpiceType=ONDXSPICE";
    ASSERT_EQ(RunWith("Charge\n" + body + "C1 OUT 0 CHARGE={1N*V(C1)}\n" + tail, "/T"), kExitOk) << Report();
    const ValueTable charge = TableOf("TNO");
    ASSERT_EQ(RunWith("Plain\n" + body + "C1 OUT 0 1N\n" + tail, "/T"), kExitOk) << Report();
    const ValueTable plain = TableOf("TNO");
    ASSERT_EQ(charge.rows.size(), plain.rows.size());
    ASSERT_GE(plain.rows.size(), 51u);
    for (size_t i = 0; i < plain.rows.size(); ++i) {
        ASSERT_NEAR(charge.rows[i][0], plain.rows[i][0], 1e-15);
        EXPECT_NEAR(charge.rows[i][1], plain.rows[i][1], 1e-6) << plain.rows[i][0];
    }
    // And the step by hand: 1 - exp(-t/RC) at 2 us, within the integration's error.
    EXPECT_NEAR(At(charge, 2e-6, 1), 1.0 - std::exp(-2.0), 2e-3);
}

// A constant current I into Q = C0·v + C1·v²/2 (C0 = 1 nF, C1 = 1 nF/V) gives Q = I·t, so
// v = (-C0 + sqrt(C0² + 2·C1·Q))/C1; a flux Φ = L0·i + L1·i²/2 across 1 V gives
// Φ = t and i = (-L0 + sqrt(L0² + 2·L1·Φ))/L1 (1 uH, 1 uH/A; the 1 uohm in series drops 1e-6 of
// the volt). Both within 0.2 %.
TEST_F(TableBatch, CurvedChargeAndFluxFollowTheirClosedForms)
{
    ASSERT_EQ(RunWith("Curved charge and flux\nI1 0 OUT PULSE(0 1M 0 1P 1P 1 2)\n"
                      "C1 OUT 0 CHARGE={1N*V(C1)+0.5N*V(C1)*V(C1)}\nRB OUT 0 1E15\n"
                      "V2 IN2 0 PULSE(0 1 0 1P 1P 1 2)\nRS IN2 IN 1U\nL1 IN 0 FLUX={1U*I(L1)+0.5U*I(L1)*I(L1)}\n"
                      ".TRAN 0.05U 2U 0 0.01U\n.PRINT TRAN V(OUT) I(L1)\n.END\n;$SpiceType=ONDXSPICE",
                      "/T"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("TNO");
    for (const double t : {0.5e-6, 1e-6, 2e-6}) {
        SCOPED_TRACE(t);
        const double q = 1e-3 * t;
        const double v = (-1e-9 + std::sqrt(1e-18 + 2.0 * 1e-9 * q)) / 1e-9;
        EXPECT_NEAR(At(table, t, 1), v, 2e-3 * v);
        const double phi = 1.0 * t;
        const double i = (-1e-6 + std::sqrt(1e-12 + 2.0 * 1e-6 * phi)) / 1e-6;
        EXPECT_NEAR(At(table, t, 2), i, 2e-3 * i);   // I(L1) flows from IN through L1 to ground
    }
}

// In AC the capacitance is dQ/dV and the inductance dΦ/dI at the operating point: Q = 1N·V +
// 0.5N·V² at 2 V is 3 nF behind 1 kohm; Φ = 1M·I + 0.5M·I² at 1 A is 2 mH behind 1 ohm.
TEST_F(TableBatch, AcSeesTheSlopesOfChargeAndFlux)
{
    ASSERT_EQ(RunText("Slopes\nV1 IN 0 DC 2 AC 1\nR1 IN OUT 1K\nC1 OUT 0 CHARGE={1N*V(C1)+0.5N*V(C1)*V(C1)}\n"
                      "V2 IN2 0 DC 1 AC 1\nR2 IN2 OUT2 1\nL1 OUT2 0 FLUX={1M*I(L1)+0.5M*I(L1)*I(L1)}\n"
                      ".AC DEC 2 10 1MEG\n.PRINT AC RE(V(OUT)) IM(V(OUT)) RE(V(OUT2)) IM(V(OUT2))\n.END\n;$SpiceType=ONDXSPICE"),
              kExitOk)
        << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 11u) << Output();
    const Complex j(0.0, 1.0);
    for (const std::vector<double>& row : table.rows) {
        const double w = kTwoPi * row[0];
        const Complex rc = 1.0 / (1.0 + j * w * 1e3 * 3e-9);
        const Complex rl = j * w * 2e-3 / (1.0 + j * w * 2e-3);
        EXPECT_LE(std::abs(Complex(row[1], row[2]) - rc), 1e-6) << row[0];
        EXPECT_LE(std::abs(Complex(row[3], row[4]) - rl), 1e-6) << row[0];
    }
}

// ---- FREQ ----

// G1's FREQ value V(IN)/(1K·(1 + S/ω0)) into 1 kohm and E1's 2·V(IN)·ω0/(S + ω0) are first-order
// low passes of 1 kHz in AC, whatever their operating-point VALUE says.
TEST_F(TableBatch, AFreqExpressionGivesTheSmallSignalValue)
{
    ASSERT_EQ(RunText("Frequency values\nV1 IN 0 DC 1 AC 1\nG1 0 OUT VALUE={V(IN)/1K} FREQ={V(IN)/(1K*(1+S/6283.185307179586))}\n"
                      "RL OUT 0 1K\nE1 OUT2 0 VALUE={2*V(IN)} FREQ={2*V(IN)*6283.185307179586/(S+6283.185307179586)}\n"
                      "RL2 OUT2 0 1K\n.AC DEC 5 10 100K\n.PRINT AC RE(V(OUT)) IM(V(OUT)) RE(V(OUT2)) IM(V(OUT2))\n.END\n"
                      ";$SpiceType=ONDXSPICE"),
              kExitOk)
        << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 21u) << Output();
    const Complex j(0.0, 1.0);
    for (const std::vector<double>& row : table.rows) {
        const Complex lowPass = 1.0 / (1.0 + j * row[0] / 1e3);
        EXPECT_LE(std::abs(Complex(row[1], row[2]) - lowPass), 1e-6) << row[0];
        EXPECT_LE(std::abs(Complex(row[3], row[4]) - 2.0 * lowPass), 2e-6) << row[0];
    }
}

// ---- refusals ----

TEST_F(TableBatch, FaultyLinesAreRefusedWithTheirMessage)
{
    // A product of eight sines, whose derivative by the product rule outgrows 500 characters.
    std::string product = "C1 OUT 0 CHARGE={1N";
    for (int k = 1; k <= 8; ++k)
        product += "*SIN(V(C1)*" + std::to_string(k) + ")";
    product += "}";
    const struct {
        std::string line;
        const char* message;
    } cases[] = {
        {product, "The symbolic derivative has exceeded the specified size limit."},
        {"C1 OUT 0 CHARGE={1N*V(OUT)}",
         "The Charge attribute expression must have V(C1) in its expression or else the Capacitance attribute must "
         "be defined."},
        {"L1 OUT 0 FLUX={1M*I(R1)}",
         "The Flux attribute expression must have I(L1) in its expression or else the Inductance attribute must be "
         "defined."},
        {"L1 OUT 0 FLUX={1M*I(L1)}\nL2 IN 0 1M\nK1 L1 L2 0.5",
         "K devices may not reference inductors with nonlinear flux or inductance expressions."},
        {"E1 OUT 0 TABLE {V(IN)} = (0,0)", "Missing Data in Table Source."},
        {"E1 OUT 0 TABLE {V(IN)} = ", "Missing Data in Table Source."},
        {"E1 OUT 0 TABLE {V(IN)} = (0,0) (1)", "Syntax in table source."},
        {"G1 OUT 0 TABLE {V(IN)} = (0,0) (1,NOSUCH)", "Syntax in table source."},
        {"E1 OUT 0 TABLE {V(IN)} = (0,0) (2,1) (1,3)", "The inputs of a table must not fall: 1 follows 2."},
        {"E1 OUT 0 TABLE {V(IN)} = (0,0) (1,1) FRACTION=ABC", "Illegal value 'ABC'."},
        // A table-model A line names its table by a model, which is not read yet.
        {"A1 %VD(IN,0) %VD(OUT,0) TMOD", "This kind of part cannot be simulated yet."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(RunText("Refused\nV1 IN 0 DC 1 AC 1\nR1 IN OUT 1K\n" + c.line +
                          "\nRL OUT 0 1K\n.AC LIN 1 1K 1K\n.PRINT AC MAG(V(OUT))\n.END\n;$SpiceType=ONDXSPICE"),
                  kExitErrors)
            << Report();
        const std::string report = Report();
        EXPECT_NE(report.find(c.message), std::string::npos) << report;
        EXPECT_NE(report.find("Line:\t4"), std::string::npos) << report;
        EXPECT_EQ(Output().find("Waveform Values"), std::string::npos) << Output();
    }
}

// Two rows of one input with different outputs are a step, run with a warning; a fraction outside
// 0.01 .. 0.5 is warned about and held at the nearest end (0.5: slopes 1 and 0 meet at row 1 with
// d = 0.5, the corner passes 1 - 1·0.5/4).
TEST_F(TableBatch, DuplicateInputsAndWideFractionsAreWarnedAbout)
{
    ASSERT_EQ(RunWith("Warnings\nV1 IN 0 0\nE1 OUT 0 TABLE {V(IN)} = (0,0) (1,1) (1,2) (2,2) SMOOTHING=0\nRL OUT 0 1K\n"
                      "E2 OUT2 0 TABLE {V(IN)} = (0,0) (1,1) (2,1) FRACTION=0.7\nRL2 OUT2 0 1K\n"
                      ".DC V1 0.5 1.5 0.5\n.PRINT DC V(OUT) V(OUT2)\n.END\n",
                      "/D"),
              kExitOk)
        << Report();
    const std::string report = Report();
    EXPECT_NE(report.find("The source E1 contains duplicate X values within its table data."), std::string::npos)
        << report;
    EXPECT_NE(report.find("Fraction must be in the range of 0.01 to 0.5"), std::string::npos) << report;
    const ValueTable table = TableOf("DNO");
    ASSERT_EQ(table.rows.size(), 3u) << Output();
    EXPECT_NEAR(At(table, 0.5, 1), 0.5, 1e-9);
    EXPECT_NEAR(At(table, 1.0, 1), 2.0, 1e-9);   // at the step: the upper row
    EXPECT_NEAR(At(table, 1.5, 1), 2.0, 1e-9);
    EXPECT_NEAR(At(table, 1.0, 2), 1.0 - 1.0 * 0.5 / 4.0, 1e-9);
}

} // namespace
