// The N-port (an X line naming N_PORT and its Touchstone data file) run by the built program.
//
// The data files in data/nport/ are written by data/nport/make_fixtures.py from lumped networks
// solved by hand: a resistor pi network, a series-R shunt-C two-port in S (MA at 50 ohm, DB at
// 75 ohm), Y (RI) and Z (MA) form, a series RC one-port and a resistor delta three-port (Y, the
// point's rows on lines of their own and on one line).
//  - AC at the data frequencies: every port voltage against the same network built of resistors
//    and capacitors in the same netlist, and against the closed form, within 1e-6 relative;
//  - AC between and outside the data points: against the data interpolated by hand (dB linear in
//    log f, phase linear in f, the end points held outside), solved by hand, within 1e-6;
//  - DC: the admittance of the first data point, real part (the shunt capacitor is open);
//  - the circuit's power totals: the power the ports take in counts as generated with its sign
//    turned, in DC and in AC; the kind names no powers or currents of its own (PG(X1), I(X1)
//    are refused);
//  - transient: a pulse into a resistive and an RC two-port against their lumped networks;
//  - refused files and lines, each with its message, the data file and line, and exit code 2.
#include "ac_run_fixture.h"
#include "reference_data.h"
#include "../common/circle_constants.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;
using valuetable::ParseTables;
using valuetable::ValueTable;


const char* const kNportFixtures[] = {"pi.s2p", "rc_ma.s2p", "rc_db.s2p", "rc_ri.y2p",      "rc_ma.z2p",
                                 "amp.s2p", "amp.y2p",   "rs.s1p",    "delta.y3p",      "delta_line.y3p"};

class NPortBatch : public testdoubles::AcRunFixture {
protected:
    NPortBatch()
    {
        for (const char* name : kNportFixtures)
            WriteBytes(dir / name, referencedata::DataText("nport", name));
    }
};

using Matrix2 = std::array<Complex, 4>;   // 11 12 21 22

// The admittances of the networks the files were written from (by make_fixtures.py).
Matrix2 PiY(double)
{
    const double g1 = 1.0 / 100, g2 = 1.0 / 220, g3 = 1.0 / 330;
    return {g1 + g2, -g2, -g2, g2 + g3};
}

Matrix2 RcY(double f)
{
    const double g = 1.0 / 1e3;
    return {g, -g, -g, Complex(g, kTwoPi * f * 1e-9)};
}

// 1k at port 1, 10 mS from V1 into port 2, 5k at port 2, 1p across the ports.
Matrix2 AmpY(double f)
{
    const Complex yc(0.0, kTwoPi * f * 1e-12);
    return {1e-3 + yc, -yc, 0.01 - yc, 2e-4 + yc};
}

// Port 1 driven by 1 A, port 2 loaded by gl: (V1, V2).
std::pair<Complex, Complex> Driven(const Matrix2& y, double gl)
{
    const Complex det = y[0] * (y[3] + gl) - y[1] * y[2];
    return {(y[3] + gl) / det, -y[2] / det};
}

void ExpectClose(Complex got, Complex want, const std::string& what)
{
    const double tolerance = 1e-6 * std::abs(want) + 1e-12;
    EXPECT_NEAR(got.real(), want.real(), tolerance) << what;
    EXPECT_NEAR(got.imag(), want.imag(), tolerance) << what;
}

// ---- AC at the data frequencies ----

struct TwoPortCase {
    const char* file;
    const char* lumped;   // the same network between IN2 and OUT2
    Matrix2 (*y)(double f);
};

TEST_F(NPortBatch, EveryFormOfATwoPortMatchesItsLumpedNetworkAtTheDataFrequencies)
{
    const TwoPortCase cases[] = {
        {"pi.s2p", "R1 IN2 0 100\nR2 IN2 OUT2 220\nR3 OUT2 0 330\n", &PiY},
        {"rc_ma.s2p", "R1 IN2 OUT2 1k\nC1 OUT2 0 1n\n", &RcY},
        {"rc_db.s2p", "R1 IN2 OUT2 1k\nC1 OUT2 0 1n\n", &RcY},
        {"rc_ri.y2p", "R1 IN2 OUT2 1k\nC1 OUT2 0 1n\n", &RcY},
        {"rc_ma.z2p", "R1 IN2 OUT2 1k\nC1 OUT2 0 1n\n", &RcY},
        {"amp.s2p", "R1 IN2 0 1k\nG1 OUT2 0 IN2 0 0.01\nR2 OUT2 0 5k\nC1 IN2 OUT2 1p\n", &AmpY},
        {"amp.y2p", "R1 IN2 0 1k\nG1 OUT2 0 IN2 0 0.01\nR2 OUT2 0 5k\nC1 IN2 OUT2 1p\n", &AmpY},
    };
    const double gl = 1.0 / 2e3;
    for (const TwoPortCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = std::string("Two-port\nI1 0 IN AC 1\nX1 IN 0 OUT 0 N_PORT FILE=") + c.file +
                                 "\nRL OUT 0 2k\nI2 0 IN2 AC 1\n" + c.lumped +
                                 "RL2 OUT2 0 2k\n.OPTIONS NUMDGT=12\n.AC DEC 1 1K 10MEG\n"
                                 ".PRINT AC VR(IN) VI(IN) VR(OUT) VI(OUT) VR(IN2) VI(IN2) VR(OUT2) VI(OUT2)\n.END\n";
        ASSERT_EQ(RunText(text), kExitOk) << Report();
        const ValueTable table = Table();
        ASSERT_EQ(table.rows.size(), 5u) << Output();
        for (const std::vector<double>& row : table.rows) {
            const double f = row[0];
            const auto [v1, v2] = Driven(c.y(f), gl);
            const std::string at = " at " + std::to_string(f);
            ExpectClose({row[1], row[2]}, v1, "input impedance" + at);
            ExpectClose({row[3], row[4]}, v2, "transfer" + at);
            ExpectClose({row[1], row[2]}, {row[5], row[6]}, "input against the lumped network" + at);
            ExpectClose({row[3], row[4]}, {row[7], row[8]}, "output against the lumped network" + at);
        }
    }
}

TEST_F(NPortBatch, OnePortAndThreePortMatchTheirLumpedNetworks)
{
    // The one-port: 75 ohm in series with 2 nF (1G across both copies gives the lumped one its DC
    // path); the three-port: a delta of 100, 200, 300 ohm with
    // 50 ohm from every port to ground, port 1 driven, ports 2 and 3 loaded by 1k (the same data on
    // row lines and on one line).
    for (const char* file : {"delta.y3p", "delta_line.y3p"}) {
        SCOPED_TRACE(file);
        const std::string text = std::string("Ports\nI1 0 A AC 1\nX1 A 0 N_PORT FILE=rs.s1p\nRB1 A 0 1G\n"
                                             "I2 0 A2 AC 1\nR1 A2 M2 75\nC1 M2 0 2n\nRB2 A2 0 1G\n"
                                             "I3 0 P1 AC 1\nX3 P1 0 P2 0 P3 0 N_PORT FILE=") +
                                 file +
                                 "\nRL2 P2 0 1k\nRL3 P3 0 1k\n"
                                 "I4 0 Q1 AC 1\nRA Q1 Q2 100\nRB Q2 Q3 200\nRC Q1 Q3 300\n"
                                 "RG1 Q1 0 50\nRG2 Q2 0 50\nRG3 Q3 0 50\nRQ2 Q2 0 1k\nRQ3 Q3 0 1k\n"
                                 ".OPTIONS NUMDGT=12\n.AC DEC 1 1K 10MEG\n"
                                 ".PRINT AC VR(A) VI(A) VR(A2) VI(A2) VR(P1) VR(P2) VR(P3) VR(Q1) VR(Q2) VR(Q3)\n.END\n";
        ASSERT_EQ(RunText(text), kExitOk) << Report();
        const ValueTable table = Table();
        ASSERT_EQ(table.rows.size(), 5u) << Output();
        for (const std::vector<double>& row : table.rows) {
            const double f = row[0];
            const std::string at = " at " + std::to_string(f);
            const Complex zs = 1.0 / (1.0 / (75.0 + 1.0 / Complex(0.0, kTwoPi * f * 2e-9)) + 1e-9);
            ExpectClose({row[1], row[2]}, zs, "one-port impedance" + at);
            ExpectClose({row[1], row[2]}, {row[3], row[4]}, "one-port against R and C" + at);
            for (int p = 0; p < 3; ++p)
                ExpectClose(row[5 + p], row[8 + p], "three-port port " + std::to_string(p + 1) + at);
        }
    }
}

// ---- AC between the data points ----

// An entry interpolated as the data are: dB linear in log10 f, degrees linear in f, the end
// points held outside the data.
Complex Interpolated(const std::vector<double>& freqs, const std::vector<Complex>& values, double f)
{
    if (f <= freqs.front())
        return values.front();
    if (f >= freqs.back())
        return values.back();
    size_t j = 1;
    while (f > freqs[j])
        ++j;
    const double f1 = freqs[j - 1], f2 = freqs[j];
    const double m1 = 20 * std::log10(std::abs(values[j - 1])), m2 = 20 * std::log10(std::abs(values[j]));
    double a1 = std::arg(values[j - 1]) * 180 / M_PI, a2 = std::arg(values[j]) * 180 / M_PI;
    if (a1 > 90 && a2 < -90)
        a2 += 360;
    else if (a2 > 90 && a1 < -90)
        a1 += 360;
    const double m = m2 + (std::log10(f) - std::log10(f2)) * (m2 - m1) / std::log10(f2 / f1);
    const double a = a2 + (f - f2) * (a2 - a1) / (f2 - f1);
    return std::polar(std::pow(10.0, m / 20), a * M_PI / 180);
}

Matrix2 Inverse(const Matrix2& m)
{
    const Complex det = m[0] * m[3] - m[1] * m[2];
    return {m[3] / det, -m[1] / det, -m[2] / det, m[0] / det};
}

Matrix2 Product(const Matrix2& a, const Matrix2& b)
{
    return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3]};
}

// S of a two-port admittance at z0, and back.
Matrix2 YToS(const Matrix2& y, double z0)
{
    const Matrix2 minus = {1.0 - y[0] * z0, -y[1] * z0, -y[2] * z0, 1.0 - y[3] * z0};
    const Matrix2 plus = {1.0 + y[0] * z0, y[1] * z0, y[2] * z0, 1.0 + y[3] * z0};
    return Product(minus, Inverse(plus));
}

Matrix2 SToY(const Matrix2& s, double z0)
{
    const Matrix2 minus = {1.0 - s[0], -s[1], -s[2], 1.0 - s[3]};
    const Matrix2 plus = {1.0 + s[0], s[1], s[2], 1.0 + s[3]};
    Matrix2 y = Product(minus, Inverse(plus));
    for (Complex& v : y)
        v /= z0;
    return y;
}

struct InterpolationCase {
    const char* file;
    char kind;   // the parameters the file holds, which are what is interpolated
    double z0;
};

TEST_F(NPortBatch, BetweenAndOutsideTheDataTheFileParametersAreInterpolated)
{
    const std::vector<double> freqs = {1e3, 1e4, 1e5, 1e6, 1e7};
    const InterpolationCase cases[] = {{"rc_ma.s2p", 'S', 50.0}, {"rc_db.s2p", 'S', 75.0}, {"rc_ri.y2p", 'Y', 50.0},
                                       {"rc_ma.z2p", 'Z', 50.0}};
    const double gl = 1.0 / 2e3;
    for (const InterpolationCase& c : cases) {
        SCOPED_TRACE(c.file);
        // Five points a decade from 100 Hz to 100 MHz: two decades lie outside the data.
        const std::string text = std::string("Interpolated\nI1 0 IN AC 1\nX1 IN 0 OUT 0 N_PORT FILE=") + c.file +
                                 "\nRL OUT 0 2k\n.OPTIONS NUMDGT=12\n.AC DEC 5 100 100MEG\n"
                                 ".PRINT AC VR(IN) VI(IN) VR(OUT) VI(OUT)\n.END\n";
        ASSERT_EQ(RunText(text), kExitOk) << Report();
        const ValueTable table = Table();
        ASSERT_EQ(table.rows.size(), 31u) << Output();
        // The file's parameters at each data frequency, entry by entry.
        std::vector<std::vector<Complex>> data(4);
        for (const double f : freqs) {
            const Matrix2 y = RcY(f);
            const Matrix2 p = c.kind == 'Y' ? y : c.kind == 'Z' ? Inverse(y) : YToS(y, c.z0);
            for (int k = 0; k < 4; ++k)
                data[static_cast<size_t>(k)].push_back(p[static_cast<size_t>(k)]);
        }
        for (const std::vector<double>& row : table.rows) {
            const double f = row[0];
            Matrix2 p;
            for (int k = 0; k < 4; ++k)
                p[static_cast<size_t>(k)] = Interpolated(freqs, data[static_cast<size_t>(k)], f);
            const Matrix2 y = c.kind == 'Y' ? p : c.kind == 'Z' ? Inverse(p) : SToY(p, c.z0);
            const auto [v1, v2] = Driven(y, gl);
            const std::string at = " at " + std::to_string(f);
            ExpectClose({row[1], row[2]}, v1, "input impedance" + at);
            ExpectClose({row[3], row[4]}, v2, "transfer" + at);
        }
        // Outside the data the end points hold: 100 Hz reads as 1 kHz, 100 MHz as 10 MHz.
        const auto [low, lowOut] = Driven(RcY(1e3), gl);
        ExpectClose({table.rows.front()[1], table.rows.front()[2]}, low, "100 Hz");
        const auto [high, highOut] = Driven(RcY(1e7), gl);
        ExpectClose({table.rows.back()[3], table.rows.back()[4]}, highOut, "100 MHz");
    }
}

// ---- DC ----

TEST_F(NPortBatch, DcTakesTheFirstPointsAdmittance)
{
    // 10 V through 50 ohm into port 1, port 2 loaded by 1k. The pi network as resistors; the RC
    // two-port with its capacitor open (the 1 kHz point's conductances); the delta three-port; the
    // series RC one-port through 1k with 1k across it.
    const std::string text = "DC\nV1 S 0 10\n"
                             "RS1 S A 50\nX1 A 0 B 0 N_PORT FILE=pi.s2p\nRL1 B 0 1k\n"
                             "RS2 S C 50\nX2 C 0 D 0 N_PORT FILE=rc_ma.s2p\nRL2 D 0 1k\n"
                             "RS3 S E 50\nX3 E 0 F 0 G 0 N_PORT FILE=delta.y3p\nRL3 F 0 1k\nRL4 G 0 1k\n"
                             "RS4 S H 1k\nX4 H 0 N_PORT FILE=rs.s1p\nRL5 H 0 1k\n"
                             ".OPTIONS NUMDGT=12\n.DC V1 0 10 10\n.PRINT DC V(A) V(B) V(C) V(D) V(E) V(F) V(G) V(H)\n.END\n";
    ASSERT_EQ(RunWith(text, "/D"), kExitOk) << Report();
    const ValueTable table = TableOf("DNO");
    ASSERT_EQ(table.rows.size(), 2u) << Text("circuit.DNO");
    const std::vector<double>& row = table.rows[1];
    // Pi: nodal equations of A and B.
    const double gs = 1.0 / 50, g1 = 1.0 / 100, g2 = 1.0 / 220, g3 = 1.0 / 330, gl = 1.0 / 1000;
    const double a11 = gs + g1 + g2, a12 = -g2, a22 = g2 + g3 + gl;
    const double det = a11 * a22 - a12 * a12;
    EXPECT_NEAR(row[1], gs * 10 * a22 / det, 1e-9);
    EXPECT_NEAR(row[2], -a12 * gs * 10 / det, 1e-9);
    // RC: 50 + 1k + 1k in series.
    EXPECT_NEAR(row[3], 10.0 * 2000.0 / 2050.0, 1e-9);
    EXPECT_NEAR(row[4], 10.0 * 1000.0 / 2050.0, 1e-9);
    // Delta: three nodal equations, solved by Cramer's rule.
    const double ga = 1.0 / 100, gb = 1.0 / 200, gc = 1.0 / 300, gg = 1.0 / 50;
    const double m[3][3] = {{gs + ga + gc + gg, -ga, -gc}, {-ga, ga + gb + gg + gl, -gb}, {-gc, -gb, gb + gc + gg + gl}};
    const double rhs[3] = {gs * 10, 0, 0};
    auto det3 = [](const double (&x)[3][3]) {
        return x[0][0] * (x[1][1] * x[2][2] - x[1][2] * x[2][1]) - x[0][1] * (x[1][0] * x[2][2] - x[1][2] * x[2][0]) +
               x[0][2] * (x[1][0] * x[2][1] - x[1][1] * x[2][0]);
    };
    const double d = det3(m);
    for (int col = 0; col < 3; ++col) {
        double mc[3][3];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                mc[r][k] = k == col ? rhs[r] : m[r][k];
        EXPECT_NEAR(row[5 + static_cast<size_t>(col)], det3(mc) / d, 1e-9) << "delta node " << col;
    }
    // The series RC one-port conducts at DC as its 1 kHz point does: Re(1/(75 + 1/(jωC))), about
    // 1.2e-8 S, beside 1k to ground, fed through 1k.
    const double g = std::real(1.0 / (75.0 + 1.0 / Complex(0.0, kTwoPi * 1e3 * 2e-9)));
    EXPECT_GT(g, 1e-8);
    EXPECT_NEAR(row[8], 10.0 * 1e-3 / (2e-3 + g), 1e-10);
}

// The pi network between 50-ohm source and load, 1 V at DC and 1 V (peak) in AC at a data point:
// the totals by hand from the nodal equations, PGT = the source's power less what the ports take
// in, PDT = the two resistors', both halved for the peak values of AC.
TEST_F(NPortBatch, PowerTotalsCountWhatThePortsTakeInAsGenerated)
{
    const std::string circuit = "Powers\nV1 IN 0 DC 1 AC 1\nRS IN A 50\nX1 A 0 OUT 0 N_PORT FILE=pi.s2p\nRL OUT 0 50\n"
                                ".OPTIONS NUMDGT=12\n";
    const double gs = 1.0 / 50, g1 = 1.0 / 100, g2 = 1.0 / 220, g3 = 1.0 / 330;
    const double a11 = gs + g1 + g2, a12 = -g2, a22 = g2 + g3 + gs;
    const double det = a11 * a22 - a12 * a12;
    const double va = gs * a22 / det, vout = -a12 * gs / det;
    const double source = (1.0 - va) * gs;
    const double ports = va * va * g1 + (va - vout) * (va - vout) * g2 + vout * vout * g3;
    const double resistors = (1.0 - va) * (1.0 - va) * gs + vout * vout * gs;
    ASSERT_NEAR(source - ports, resistors, 1e-15);

    ASSERT_EQ(RunWith(circuit + ".DC V1 1 1 1\n.PRINT DC V(A) V(OUT) PGT PDT\n.END\n", "/D"), kExitOk) << Report();
    const ValueTable dc = TableOf("DNO");
    ASSERT_EQ(dc.rows.size(), 1u) << Text("circuit.DNO");
    EXPECT_NEAR(dc.rows[0][1], va, 1e-10);
    EXPECT_NEAR(dc.rows[0][2], vout, 1e-10);
    EXPECT_NEAR(dc.rows[0][3], source - ports, 1e-9 * resistors);
    EXPECT_NEAR(dc.rows[0][4], resistors, 1e-9 * resistors);

    ASSERT_EQ(RunText(circuit + ".AC LIN 1 1K 1K\n.PRINT AC RE(PGT) RE(PDT)\n.END\n"), kExitOk) << Report();
    const ValueTable ac = Table();
    ASSERT_EQ(ac.rows.size(), 1u) << Output();
    EXPECT_NEAR(ac.rows[0][1], 0.5 * (source - ports), 1e-9 * resistors);
    EXPECT_NEAR(ac.rows[0][2], 0.5 * resistors, 1e-9 * resistors);

    // Its own powers and currents are no variables of the kind.
    const struct {
        const char* item;
        const char* message;
    } refused[] = {{"PG(X1)", "Can't use 'PG' \n\tfor expression PG(X1)."},
                   {"PD(X1)", "Can't use 'PD' \n\tfor expression PD(X1)."},
                   {"I(X1)", "Illegal expression using I(X1)."}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.item);
        EXPECT_EQ(RunWith(circuit + ".DC V1 1 1 1\n.PRINT DC V(A) " + r.item + "\n.END\n", "/D"), kExitErrors);
        EXPECT_NE(Report().find(r.message), std::string::npos) << Report();
    }
}

// ---- refusals ----

struct NportRefusal {
    const char* what;
    const char* file;   // the data file's name
    int ports;          // the X line's pin pairs
    const char* data;   // its text (null: no file is written)
    const char* line;   // the X line's items after N_PORT
    const char* message;
    int dataLine;       // the line of the data file the message names; 0 for none
};

TEST_F(NPortBatch, BadFilesAndLinesAreRefusedWithTheirPlace)
{
    const NportRefusal cases[] = {
        {"a token after the reference", "bad.s2p", 2, "! comment\n# GHZ S MA R 50 X\n1 .5 0 0 0 0 0 .5 0\n", "FILE=bad.s2p",
         "Illegal Format # GHZ S MA R 50 X\n\tFormat: # [HX/KHZ/MHZ/GHZ/THZ] [S/Y/Z/G/H/A/T] [MA/DB/RI] [R n].", 2},
        {"a unit run into the kind", "bad.s2p", 2, "# GHZS MA\n1 .5 0 0 0 0 0 .5 0\n", "FILE=bad.s2p", "Illegal Format # GHZS MA", 1},
        {"hybrid data of three ports", "bad.h3p", 3, "# HZ H RI\n1 1 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 1 0\n", "FILE=bad.h3p",
         "Parameter type can't be A or G or H or T while number of ports is greater than 2.", 1},
        {"a short two-port row", "bad.s2p", 2, "# HZ S RI\n1 .5 0 0 0 0 0 .5 0\n2 .5 0 0 0 0 0 .5\n", "FILE=bad.s2p",
         "The data point holds 7 values; the matrix of 2 ports needs 8.", 3},
        {"a file ending inside a point", "bad.y3p", 3, "# HZ Y RI\n1 1 0 0 0 0 0\n  0 0 1 0 0 0\n", "FILE=bad.y3p",
         "The data point holds 12 values; the matrix of 3 ports needs 18.", 3},
        {"a frequency that does not rise", "bad.s2p", 2, "# HZ S RI\n10 .5 0 0 0 0 0 .5 0\n10 .5 0 0 0 0 0 .5 0\n",
         "FILE=bad.s2p", "The frequency 10 Hz is not above the frequency 10 Hz of the point before it.", 3},
        {"a frequency that falls", "bad.s1p", 1, "# KHZ S RI\n1 .5 0\n2 .5 0\n1.5 .5 0\n", "FILE=bad.s1p",
         "The frequency 1500 Hz is not above the frequency 2000 Hz of the point before it.", 4},
        {"a value that is not a number", "bad.s1p", 1, "# HZ S RI\n1 .5 0\n2 .5 zero\n", "FILE=bad.s1p",
         "The value 'zero' in the data file is not a number.", 3},
        {"no table", "bad.s2p", 2, "! only comments\n# HZ S RI\n", "FILE=bad.s2p", "Can't find the table in the file", 0},
        {"a missing file", "none.s2p", 2, nullptr, "FILE=none.s2p", "No such file or directory 'NONE.S2P'", 0},
        {"pins for three ports with a two-port file", "pi.s2p", 3, nullptr, "FILE=pi.s2p", "Wrong number of ports", 0},
        {"a file name without a port count", "pi", 2, nullptr, "FILE=pi", "Wrong number of ports", 0},
        {"no file", "", 2, nullptr, "", "An N_PORT line reads", 0},
        {"an unknown item", "", 2, nullptr, "FILE=pi.s2p ORDER=2", "An N_PORT line reads", 0},
        {"a short circuit as a reflection", "short.s1p", 1, "# HZ S RI\n1 -1 0\n", "FILE=short.s1p",
         "The N-port parameters at 1 Hz have no admittance form (a singular matrix).", 0},
        {"a point count that is no value", "", 2, nullptr, "FILE=pi.s2p NUMBER_OF_DATAPOINTS=many", "Bad 'MANY'.", 0},
    };
    for (const NportRefusal& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.data)
            WriteBytes(dir / c.file, c.data);
        std::string nodes;
        for (int p = 1; p <= c.ports; ++p)
            nodes += " P" + std::to_string(p) + " 0";
        const std::string text = "Refused\nI1 0 P1 AC 1\nRL P1 0 1k\nX1" + nodes + " N_PORT " + c.line +
                                 "\n.AC DEC 1 1K 1MEG\n.PRINT AC VM(P1)\n.END\n";
        EXPECT_EQ(RunText(text), kExitErrors) << Report();
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
        EXPECT_NE(Report().find("Part:\tX1\n"), std::string::npos) << Report();
        EXPECT_NE(Report().find("Line:\t4"), std::string::npos) << Report();
        if (c.dataLine > 0) {
            EXPECT_NE(Report().find("Data file:\t" + (dir / c.file)), std::string::npos) << Report();
            EXPECT_NE(Report().find("Data line:\t" + std::to_string(c.dataLine) + "\n"), std::string::npos) << Report();
        }
    }
}

// Other X lines stay subcircuit calls, a subcircuit may hold an N-port, the file may be named
// through a .DEFINE symbol (the kind name in any case, blanks around '='), and noise data after a
// two-port table are not read as points.
TEST_F(NPortBatch, SubcircuitsSymbolsAndNoiseData)
{
    WriteBytes(dir / "noisy.s2p", referencedata::DataText("nport", "pi.s2p") +
                                      "! noise parameters\n0.001 1.2 0.5 30 0.3\n0.01 1.3 0.5 35 0.3\n");
    const std::string text = "Subcircuit\nI1 0 IN AC 1\nX1 IN OUT PIBOX\nRL OUT 0 2k\n"
                             ".SUBCKT PIBOX A B\nXP A 0 B 0 N_PORT FILE=noisy.s2p\n.ENDS\n"
                             ".DEFINE NETWORK noisy.s2p\nI2 0 IN2 AC 1\nX2 IN2 0 OUT2 0 n_port FILE = {NETWORK}\nRL2 OUT2 0 2k\n"
                             ".OPTIONS NUMDGT=12\n.AC DEC 1 1K 10MEG\n.PRINT AC VR(IN) VR(OUT) VR(IN2) VR(OUT2)\n.END\n";
    ASSERT_EQ(RunText(text), kExitOk) << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 5u) << Output();
    const auto [v1, v2] = Driven(PiY(0.0), 1.0 / 2e3);
    for (const std::vector<double>& row : table.rows) {
        ExpectClose(row[1], v1, "input");
        ExpectClose(row[2], v2, "output");
        ExpectClose(row[3], v1, "input, the file by its symbol");
        ExpectClose(row[4], v2, "output, the file by its symbol");
    }
}

// RP_FOR_ISOURCE puts a resistor across every current output: the current source's and each
// port of the N-port.
TEST_F(NPortBatch, TheShuntOfCurrentSourcesCrossesEveryPort)
{
    ASSERT_EQ(RunText("Shunts\nI1 0 IN AC 1\nX1 IN 0 OUT 0 N_PORT FILE=pi.s2p\nRL OUT 0 2k\n"
                      ".OPTIONS RP_FOR_ISOURCE=1k NUMDGT=12\n.AC DEC 1 1K 10K\n.PRINT AC VR(IN) VR(OUT)\n.END\n"),
              kExitOk)
        << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 2u) << Output();
    Matrix2 y = PiY(0.0);
    y[0] += 2e-3;   // the source's shunt and port 1's
    y[3] += 1e-3;   // port 2's
    const auto [v1, v2] = Driven(y, 1.0 / 2e3);
    ExpectClose(table.rows[0][1], v1, "input");
    ExpectClose(table.rows[0][2], v2, "output");
}

// ---- transient ----

// 1 ohm in series with 1 H as Z data, ten points a decade from 1 Hz to 1 GHz: its admittance's
// response decays over a second, far beyond the 40 us the transform of a 20 us run spans, and
// would wrap round onto the run's first microseconds.
TEST_F(NPortBatch, AResponseThatDoesNotSettleWithinTheSpanIsRefused)
{
    std::string data = "# HZ Z RI\n";
    for (int k = 0; k <= 90; ++k) {
        const double f = std::pow(10.0, k / 10.0);
        char line[100];
        std::snprintf(line, sizeof line, "%.17g 1 %.17g\n", f, kTwoPi * f);
        data += line;
    }
    WriteBytes(dir / "rl.z1p", data);
    EXPECT_EQ(RunWith("Slow\nV1 IN 0 PULSE(0 1 1U 1U 1U 5U 20U)\nRS IN A 50\nX1 A 0 N_PORT FILE=rl.z1p\n"
                      ".TRAN 0.1U 20U\n.PRINT TRAN V(A)\n.END\n",
                      "/T"),
              kExitErrors)
        << Report();
    EXPECT_NE(Report().find("The time response of X1 does not settle within 4e-05 s, twice the end time of the "
                            "transient: it cannot be convolved."),
              std::string::npos)
        << Report();
    EXPECT_NE(Report().find("Line:\t4"), std::string::npos) << Report();
}


// A pulse into the pi network, the RC two-port (data ten points a decade up to 1 GHz, above the
// transform's highest frequency) and the delta three-port, each beside the same network of
// resistors and a capacitor: the resistive ones follow within 5e-4 of the swing (the ramp
// response of a constant admittance, summed from a truncated series, lags by a few hundredths
// of a transform step), the RC one (its response sampled from the interpolated data, its
// capacitance stamped directly) within 0.5 %.
TEST_F(NPortBatch, TheTransientFollowsTheLumpedNetworks)
{
    WriteBytes(dir / "rc_dense.s2p", referencedata::DataText("nport", "rc_dense.s2p"));
    const std::string text = "Transient\nV1 IN 0 PULSE(0 1 1U 1U 1U 5U 20U)\n"
                             "RS1 IN A 50\nX1 A 0 B 0 N_PORT FILE=pi.s2p\nRL1 B 0 1k\n"
                             "RS2 IN A2 50\nR1 A2 0 100\nR2 A2 B2 220\nR3 B2 0 330\nRL2 B2 0 1k\n"
                             "RS3 IN C 50\nX3 C 0 D 0 N_PORT FILE=rc_dense.s2p\nRL3 D 0 2k\n"
                             "RS4 IN C2 50\nR4 C2 D2 1k\nC4 D2 0 1n\nRL4 D2 0 2k\n"
                             "RS5 IN P1 50\nX5 P1 0 P2 0 P3 0 N_PORT FILE=delta.y3p\nRL5 P2 0 1k\nRL6 P3 0 1k\n"
                             "RS6 IN Q1 50\nRA Q1 Q2 100\nRB Q2 Q3 200\nRC Q1 Q3 300\nRG1 Q1 0 50\nRG2 Q2 0 50\n"
                             "RG3 Q3 0 50\nRQ2 Q2 0 1k\nRQ3 Q3 0 1k\n"
                             ".TRAN 0.1U 20U\n"
                             ".PRINT TRAN V(A) V(B) V(C) V(D) V(P1) V(P2) V(P3) V(A2) V(B2) V(C2) V(D2) V(Q1) V(Q2) V(Q3)\n"
                             ".END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const ValueTable table = TableOf("TNO");
    ASSERT_GT(table.rows.size(), 150u) << Text("circuit.TNO");
    // Columns 1 to 7 the N-ports' nodes, 8 to 14 the lumped networks' in the same order.
    constexpr size_t kNodes = 7;
    double swing[kNodes] = {};
    for (const std::vector<double>& row : table.rows)
        for (size_t c = 0; c < kNodes; ++c)
            swing[c] = std::max(swing[c], std::abs(row[1 + kNodes + c]));
    const double share[kNodes] = {5e-4, 5e-4, 5e-3, 5e-3, 5e-4, 5e-4, 5e-4};
    for (const std::vector<double>& row : table.rows)
        for (size_t c = 0; c < kNodes; ++c)
            EXPECT_NEAR(row[1 + c], row[1 + kNodes + c], share[c] * swing[c]) << table.headers[1 + c] << " at " << row[0];
    // The pulse reaches its top: the dividers' plateaus of 0.622 V at A and 0.655 V at D.
    EXPECT_GT(swing[0], 0.6);
    EXPECT_GT(swing[3], 0.6);
}

} // namespace
