// The N-port's pieces below the program: complex matrix inversion, the conversions of parameter
// sets to admittance form, the dB/degree helpers, the interpolation between data points and the
// Touchstone reader on files that read (the refused files run through the program in
// tests/app/nport_batch_test.cpp, which sees their messages and exit codes).
//
// Numbers are checked against hand calculations: the inverses by multiplying back or by their
// closed form, every two-port kind of a series impedance against its textbook parameters, and
// the interpolation against dB-linear-in-log-f and phase-linear-in-f worked out by hand.
#include "models/nport_devices.h"
#include "models/nport_matrices.h"
#include "models/touchstone_reader.h"

#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;

CComplex C(Complex z)
{
    return {z.real(), z.imag()};
}

Complex Z(const CComplex& c)
{
    return {c.re, c.im};
}

void ExpectNear(const CComplex& got, Complex want, double tolerance, const std::string& what)
{
    EXPECT_NEAR(got.re, want.real(), tolerance) << what;
    EXPECT_NEAR(got.im, want.imag(), tolerance) << what;
}

// ---- matrices ----

TEST(NPortMatrices, InversesOfKnownMatrices)
{
    // The identity of order 3 is its own inverse.
    std::vector<CComplex> eye(9), inverse(9);
    for (int i = 0; i < 3; ++i)
        eye[static_cast<size_t>(4 * i)] = {1.0, 0.0};
    ASSERT_EQ(ComplexMatrixInvert(eye.data(), 3, inverse.data()), 0);
    for (int k = 0; k < 9; ++k)
        ExpectNear(inverse[static_cast<size_t>(k)], k % 4 == 0 ? 1.0 : 0.0, 1e-15, "identity " + std::to_string(k));

    // diag(2, 4i) -> diag(0.5, -0.25i).
    const CComplex diagonal[4] = {{2.0, 0.0}, {}, {}, {0.0, 4.0}};
    CComplex d[4];
    ASSERT_EQ(ComplexMatrixInvert(diagonal, 2, d), 0);
    ExpectNear(d[0], 0.5, 1e-15, "d11");
    ExpectNear(d[1], 0.0, 1e-15, "d12");
    ExpectNear(d[2], 0.0, 1e-15, "d21");
    ExpectNear(d[3], Complex(0.0, -0.25), 1e-15, "d22");

    // Rows (1, 3) and (3, 1): the two pivots of magnitude 3 tie; the inverse is (−1 3; 3 −1)/8.
    const double real[4] = {1.0, 3.0, 3.0, 1.0};
    double r[4] = {};
    ASSERT_EQ(GaussJordanInvert(real, 2, r), 0);
    EXPECT_NEAR(r[0], -0.125, 1e-15);
    EXPECT_NEAR(r[1], 0.375, 1e-15);
    EXPECT_NEAR(r[2], 0.375, 1e-15);
    EXPECT_NEAR(r[3], -0.125, 1e-15);
}

TEST(NPortMatrices, AGeneralComplexMatrixTimesItsInverseIsTheIdentity)
{
    const Complex a[9] = {{1, 2}, {-3, 0.5}, {0.25, 0}, {0, -1}, {4, 4}, {2, -2}, {7, 0}, {0.5, 0.5}, {-1, 3}};
    std::vector<CComplex> m(9), inverse(9), product(9);
    for (int k = 0; k < 9; ++k)
        m[static_cast<size_t>(k)] = C(a[k]);
    ASSERT_EQ(ComplexMatrixInvert(m.data(), 3, inverse.data()), 0);
    ComplexMatrixMultiply(m.data(), inverse.data(), 3, 3, 3, product.data());
    for (int k = 0; k < 9; ++k)
        ExpectNear(product[static_cast<size_t>(k)], k % 4 == 0 ? 1.0 : 0.0, 1e-13, "entry " + std::to_string(k));
}

TEST(NPortMatrices, ASingularMatrixIsRefusedAndLeavesTheDestination)
{
    const CComplex singular[4] = {{1.0, 1.0}, {2.0, 2.0}, {0.5, 0.5}, {1.0, 1.0}};
    CComplex out[4] = {{9.0, 9.0}, {9.0, 9.0}, {9.0, 9.0}, {9.0, 9.0}};
    EXPECT_EQ(ComplexMatrixInvert(singular, 2, out), kNPortSingular);
    for (const CComplex& value : out)
        ExpectNear(value, Complex(9.0, 9.0), 0.0, "untouched");
}

TEST(NPortMatrices, ShiftsAndScalesActOnTheDiagonalAndEveryEntry)
{
    const CComplex a[4] = {{1, 1}, {2, 0}, {3, -1}, {4, 0}};
    CComplex b[4];
    ComplexMatrixShiftMinus(a, 2, 2, b, 5.0);
    ExpectNear(b[0], Complex(4, -1), 0.0, "5 - a11");
    ExpectNear(b[1], Complex(-2, 0), 0.0, "-a12");
    ComplexMatrixOnePlus(a, 2, 2, b);
    ExpectNear(b[3], Complex(5, 0), 0.0, "1 + a22");
    ExpectNear(b[2], Complex(3, -1), 0.0, "a21");
    ComplexMatrixDivideReal(b, 4, 2.0);
    ExpectNear(b[2], Complex(1.5, -0.5), 0.0, "a21 / 2");
    EXPECT_EQ(b[1].im, 0.0);
    ExpectNear(ComplexOp('/', CComplex{0, 1}, CComplex{1, 0}), Complex(0, -1), 1e-15, "1 / i");
    ExpectNear(ComplexOp('-', CComplex{1, 1}, CComplex{3, 0}), Complex(2, -1), 0.0, "3 - (1 + i)");
}

// ---- conversions ----

// Converts a one- or two-port matrix of the letter to Y.
std::vector<CComplex> ToY(char letter, const std::vector<Complex>& p, double z0 = 50.0)
{
    NPortPoint source;
    source.frequency = 1e6;
    for (const Complex& z : p)
        source.matrix.push_back(C(z));
    NPortPoint target;
    const int n = p.size() == 1 ? 1 : p.size() == 4 ? 2 : 3;
    EXPECT_EQ(ConvertNPortParameters({n, z0, letter}, target, source), 0);
    EXPECT_EQ(target.frequency, 1e6);
    return target.matrix;
}

TEST(NPortConversions, OnePortValuesAtFiftyOhm)
{
    // S = 0 is a matched 50 ohm load: Y = 0.02; Z = 100 is S = 1/3.
    ExpectNear(ToY('S', {0.0})[0], 0.02, 1e-15, "S = 0");
    ExpectNear(ToY('Z', {100.0})[0], 0.01, 1e-15, "Z = 100");
    CComplex s;
    const CComplex y100{0.01, 0.0};
    ASSERT_EQ(AdmittanceToScattering(&y100, 1, 50.0, &s), 0);
    ExpectNear(s, 1.0 / 3.0, 1e-15, "S of 100 ohm");
    ExpectNear(ToY('S', {1.0 / 3.0})[0], 0.01, 1e-15, "S = 1/3");
    // The same reflection at 75 ohm stands for 150 ohm.
    ExpectNear(ToY('S', {1.0 / 3.0}, 75.0)[0], 1.0 / 150.0, 1e-15, "S = 1/3 at 75 ohm");
    // A one-port has no chain or transmission form: its entry reads as the port's impedance; H is
    // the impedance too, G the admittance.
    ExpectNear(ToY('A', {Complex(40.0, 30.0)})[0], 1.0 / Complex(40.0, 30.0), 1e-15, "A of one port");
    ExpectNear(ToY('T', {Complex(40.0, 30.0)})[0], 1.0 / Complex(40.0, 30.0), 1e-15, "T of one port");
    ExpectNear(ToY('H', {Complex(40.0, 30.0)})[0], 1.0 / Complex(40.0, 30.0), 1e-15, "H of one port");
    ExpectNear(ToY('G', {Complex(0.02, -0.01)})[0], Complex(0.02, -0.01), 1e-15, "G of one port");
}

// A series impedance zs between the ports: Y = (1/zs)·(1 −1; −1 1). Its textbook parameters of
// every kind, each converted back to Y.
TEST(NPortConversions, EveryKindOfASeriesImpedanceGivesItsAdmittance)
{
    const Complex zs(30.0, -40.0);
    const Complex g = 1.0 / zs;
    struct Case {
        char letter;
        std::vector<Complex> p;   // entries 11 12 21 22
    };
    const Case cases[] = {
        {'Y', {g, -g, -g, g}},
        // H: V1 = h11 I1 + h12 V2, I2 = h21 I1 + h22 V2
        {'H', {zs, 1.0, -1.0, 0.0}},
        // A: V1 = A V2 − B I2, I1 = C V2 − D I2
        {'A', {1.0, zs, 0.0, 1.0}},
        // T: V2 = t11 V1 − t12 I1, I2 = t21 V1 − t22 I1
        {'T', {1.0, zs, 0.0, 1.0}},
        // S at 50 ohm: s11 = s22 = zs / (zs + 100), s12 = s21 = 100 / (zs + 100)
        {'S', {zs / (zs + 100.0), 100.0 / (zs + 100.0), 100.0 / (zs + 100.0), zs / (zs + 100.0)}},
    };
    for (const Case& c : cases) {
        const std::vector<CComplex> y = ToY(c.letter, c.p);
        ASSERT_EQ(y.size(), 4u) << c.letter;
        const Complex want[4] = {g, -g, -g, g};
        for (int k = 0; k < 4; ++k)
            ExpectNear(y[static_cast<size_t>(k)], want[k], 1e-14, std::string(1, c.letter) + " entry " + std::to_string(k));
    }
}

// A two-port with all four entries different (a resistor pi network with a transconductance):
// Z, G and H of it by their definitions converted back give Y.
TEST(NPortConversions, ZGAndHOfAGeneralTwoPortComeBackToY)
{
    const Complex y11(0.0145, 0.002), y12(-0.0045, 0.0), y21(0.03, -0.001), y22(0.0075, 0.004);
    const Complex det = y11 * y22 - y12 * y21;
    // Z = Y⁻¹; H by partial inversion of Y about y11; G = H⁻¹.
    const std::vector<Complex> z = {y22 / det, -y12 / det, -y21 / det, y11 / det};
    const std::vector<Complex> h = {1.0 / y11, -y12 / y11, y21 / y11, det / y11};
    const Complex dh = h[0] * h[3] - h[1] * h[2];
    const std::vector<Complex> gm = {h[3] / dh, -h[1] / dh, -h[2] / dh, h[0] / dh};
    const Complex want[4] = {y11, y12, y21, y22};
    for (const auto& [letter, p] : {std::pair{'Z', z}, {'H', h}, {'G', gm}}) {
        const std::vector<CComplex> y = ToY(letter, p);
        for (int k = 0; k < 4; ++k)
            ExpectNear(y[static_cast<size_t>(k)], want[k], 1e-15, std::string(1, letter) + " entry " + std::to_string(k));
    }
}

TEST(NPortConversions, AThreePortScatteringSetRoundTrips)
{
    const Complex y[9] = {{0.03, 0.001}, {-0.01, 0}, {-0.002, 0.0005}, {-0.01, 0}, {0.025, -0.002},
                          {-0.005, 0}, {-0.002, 0.0005}, {-0.005, 0}, {0.04, 0.003}};
    std::vector<CComplex> ym(9), s(9);
    for (int k = 0; k < 9; ++k)
        ym[static_cast<size_t>(k)] = C(y[k]);
    ASSERT_EQ(AdmittanceToScattering(ym.data(), 3, 75.0, s.data()), 0);
    std::vector<Complex> sp;
    for (const CComplex& v : s)
        sp.push_back(Z(v));
    const std::vector<CComplex> back = ToY('S', sp, 75.0);
    for (int k = 0; k < 9; ++k)
        ExpectNear(back[static_cast<size_t>(k)], y[k], 1e-15, "entry " + std::to_string(k));
}

TEST(NPortConversions, DecibelsAndDegrees)
{
    ExpectNear(DbDegToComplex(0.0, 90.0), Complex(0.0, 1.0), 1e-15, "0 dB at 90 degrees");
    ExpectNear(DbDegToComplex(-20.0, 180.0), Complex(-0.1, 0.0), 1e-15, "-20 dB at 180 degrees");
    const CComplex zero = ComplexToDbDeg(CComplex{});
    EXPECT_EQ(zero.re, -1000.0);
    EXPECT_EQ(zero.im, 0.0);
    const CComplex back = ComplexToDbDeg(CComplex{0.0, -0.01});
    EXPECT_NEAR(back.re, -40.0, 1e-12);
    EXPECT_NEAR(back.im, -90.0, 1e-12);
}

// ---- interpolation ----

// A one-port of Y data (the interpolation reads only the points).
struct OneEntryDevice : CNPortDevice {
    explicit OneEntryDevice(const std::vector<std::pair<double, Complex>>& data)
    {
        ports = 1;
        letter = 'Y';
        for (const auto& [f, v] : data)
            points.push_back({f, {C(v)}});
    }
};

TEST(NPortInterpolation, DecibelsLinearInLogFrequencyPhaseLinearInFrequency)
{
    // 0 dB at 170 degrees at 1 MHz, -20 dB at -170 degrees at 10 MHz: at the geometric mean the
    // magnitude is -10 dB; the phase crosses 180 degrees: from 170 to 190 over 9 MHz.
    const OneEntryDevice device({{1e6, std::polar(1.0, 170.0 * M_PI / 180.0)},
                                                {1e7, std::polar(0.1, -170.0 * M_PI / 180.0)}});
    const double f = std::sqrt(1e13);
    const CComplex got = device.InterpolateParameter(device.PointIndexFor(f), 0, f);
    const double degrees = 170.0 + 20.0 * (f - 1e6) / 9e6;
    ExpectNear(got, std::polar(std::pow(10.0, -10.0 / 20.0), degrees * M_PI / 180.0), 1e-12, "3.16 MHz");
    // At a data frequency the data point itself.
    ExpectNear(device.InterpolateParameter(device.PointIndexFor(1e7), 0, 1e7), std::polar(0.1, -170.0 * M_PI / 180.0),
               1e-15, "10 MHz");
}

TEST(NPortInterpolation, OutsideTheDataTheEndPointsHold)
{
    const Complex low(0.3, -0.4), mid(0.1, 0.2), high(-0.05, 0.01);
    const OneEntryDevice device({{1e3, low}, {1e4, mid}, {1e5, high}});
    for (const double f : {0.0, 1.0, 999.0}) {
        const CComplex got = device.InterpolateParameter(device.PointIndexFor(f), 0, f);
        EXPECT_EQ(got.re, low.real()) << f;
        EXPECT_EQ(got.im, low.imag()) << f;
    }
    for (const double f : {1.0001e5, 1e9}) {
        const CComplex got = device.InterpolateParameter(device.PointIndexFor(f), 0, f);
        EXPECT_EQ(got.re, high.real()) << f;
        EXPECT_EQ(got.im, high.imag()) << f;
    }
    // Between the second and third point: 2e4 Hz lies in the upper interval.
    const double f = 2e4;
    const double m1 = 20 * std::log10(std::abs(mid)), m2 = 20 * std::log10(std::abs(high));
    const double a1 = std::arg(mid) * 180 / M_PI, a2 = std::arg(high) * 180 / M_PI;
    const double m = m2 + (std::log10(f) - 5.0) * (m2 - m1);
    const double a = a2 + (f - 1e5) * (a2 - a1) / 9e4;
    ExpectNear(device.InterpolateParameter(device.PointIndexFor(f), 0, f),
               std::polar(std::pow(10.0, m / 20.0), a * M_PI / 180.0), 1e-14, "2e4 Hz");
}

TEST(NPortInterpolation, ASinglePointHoldsAtEveryFrequency)
{
    const std::vector<std::pair<double, Complex>> point = {{1e6, Complex(0.25, 0.5)}};
    const OneEntryDevice device(point);
    for (const double f : {0.0, 1e3, 1e6, 1e9})
        ExpectNear(device.InterpolateParameter(device.PointIndexFor(f), 0, f), Complex(0.25, 0.5), 0.0, "single");
}

// ---- reader ----

class TouchstoneRead : public ::testing::Test {
protected:
    // Reads the text as a data file of the name; 0 or the reader's status.
    int Read(const std::string& name, const std::string& text, int ports, std::string* options = nullptr)
    {
        WriteBytes(dir / name, text);
        holder = std::make_unique<CNPortDevice>();
        holder->filePath = dir / name;
        holder->ports = ports;
        points.clear();
        return ReadTouchstoneFile(nullptr, *holder, points, options);
    }
    TempDir dir;
    std::unique_ptr<CNPortDevice> holder;
    const CNPortDevice& record() const { return *holder; }
    std::vector<NPortPoint> points;
};

TEST_F(TouchstoneRead, WithoutAnOptionLineTheDefaultsHold)
{
    ASSERT_EQ(Read("a.s1p", "! no options\n1 0.5 90\n2 0.25 0\n", 1), 0);
    EXPECT_EQ(record().letter, 'S');
    EXPECT_EQ(record().dataFormat, kNPortFormatMA);
    EXPECT_EQ(record().frequencyUnit, 1e9);
    EXPECT_EQ(record().z0, 50.0);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].frequency, 1e9);
    ExpectNear(points[0].matrix[0], Complex(0.0, 0.5), 1e-16, "0.5 at 90 degrees");
    EXPECT_EQ(points[1].frequency, 2e9);
}

TEST_F(TouchstoneRead, OptionLinesInAnyOrderAndCase)
{
    const char* lines[] = {"# mhz y ri r 75\n", "# Y RI MHZ R 75\n", "#Y RI MHZ R75\n"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        std::string options;
        ASSERT_EQ(Read("b.y1p", std::string(line) + "2 0.5 -0.25\n", 1, &options), 0);
        EXPECT_EQ(options, std::string(line).substr(0, std::string(line).size() - 1) + "\n");
        EXPECT_EQ(record().letter, 'Y');
        EXPECT_EQ(record().dataFormat, kNPortFormatRI);
        EXPECT_EQ(record().frequencyUnit, 1e6);
        EXPECT_EQ(record().z0, 75.0);
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0].frequency, 2e6);
        ExpectNear(points[0].matrix[0], Complex(0.5, -0.25), 0.0, "RI");
    }
    ASSERT_EQ(Read("c.s1p", "# GHZ S MA R50\n1 1 0\n", 1), 0);
    EXPECT_EQ(record().z0, 50.0);
    // A later option line overrides an earlier one.
    ASSERT_EQ(Read("d.s1p", "# KHZ DB\n# HZ\n1 0 90\n", 1), 0);
    EXPECT_EQ(record().frequencyUnit, 1.0);
    EXPECT_EQ(record().dataFormat, kNPortFormatDB);
    ExpectNear(points[0].matrix[0], Complex(0.0, 1.0), 1e-15, "0 dB at 90 degrees");
}

TEST_F(TouchstoneRead, TwoPortOrderNoiseDataCommentsAndZeroFrequency)
{
    const std::string text = "# HZ S RI\n"
                             "0 0.11 0.01 0.21 0.02 0.12 0.03 0.22 0.04 ! note\n"
                             "10 1 2 3 4 5 6 7 8\n"
                             "! noise parameters follow\n"
                             "5 1.5 0.3 45 0.4\n"
                             "8 1.6 0.3 50 0.4\n";
    ASSERT_EQ(Read("e.s2p", text, 2), 0);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].frequency, 1e-9);
    // The line holds 11 21 12 22.
    ExpectNear(points[0].matrix[0], Complex(0.11, 0.01), 0.0, "11");
    ExpectNear(points[0].matrix[2], Complex(0.21, 0.02), 0.0, "21");
    ExpectNear(points[0].matrix[1], Complex(0.12, 0.03), 0.0, "12");
    ExpectNear(points[0].matrix[3], Complex(0.22, 0.04), 0.0, "22");
    EXPECT_EQ(points[1].frequency, 10.0);
    ExpectNear(points[1].matrix[1], Complex(5.0, 6.0), 0.0, "second point 12");
}

TEST_F(TouchstoneRead, AThreePortReadsTheSameOnOneLineAndOnRowLines)
{
    const std::string rows = "# HZ Y RI\n"
                             "100 1 2 3 4 5 6\n"
                             "    7 8 9 10 11 12\n"
                             "\n"
                             "  13 14 15 16 17 18   ! the third row\n"
                             "200 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
    ASSERT_EQ(Read("f.y3p", rows, 3), 0);
    const std::vector<NPortPoint> first = points;
    ASSERT_EQ(Read("g.y3p", "# HZ Y RI\n100 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\n", 3), 0);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(points.size(), 1u);
    for (size_t k = 0; k < 9; ++k) {
        ExpectNear(points[0].matrix[k], Complex(2.0 * k + 1.0, 2.0 * k + 2.0), 0.0, "one line " + std::to_string(k));
        ExpectNear(first[0].matrix[k], Complex(2.0 * k + 1.0, 2.0 * k + 2.0), 0.0, "rows " + std::to_string(k));
    }
    EXPECT_EQ(first[1].frequency, 200.0);
}

TEST(TouchstoneNames, ThePortCountComesFromTheExtension)
{
    EXPECT_EQ(TouchstonePortCount("amp.s2p"), 2);
    EXPECT_EQ(TouchstonePortCount("/data/x.v1/net.y10p"), 10);
    EXPECT_EQ(TouchstonePortCount("C:\\data\\one.Z1P"), 1);
    EXPECT_EQ(TouchstonePortCount("noext"), 0);
    EXPECT_EQ(TouchstonePortCount("wrong.txt"), 0);
}

} // namespace
