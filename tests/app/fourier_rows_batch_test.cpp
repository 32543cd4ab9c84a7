// The Fourier functions of a transient's .PRINT rows and .MEASURE texts through "ondrix @file": the
// branch becomes the FFT grid (8192 points over TSTART..TMAX), harmonic k on line k of the table.
// The spectra of a clipped sine and of a diode rectifier's current against ngspice's Fourier
// analysis of the same transient (data/fourier/*.ref), and the inputs that must fail.
#include "exit_codes.h"
#include "program_batch.h"
#include "reference_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

namespace {

constexpr int kGridPoints = 8192;

class FourierRowsBatch : public ProgramBatchTest {
protected:
    FourierRowsBatch() : ProgramBatchTest("fourier") {}

    // The value of a measure in the "Measurement Values" section; NaN when it is not listed.
    double Measure(const std::string& name) const
    {
        std::istringstream lines(Output());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(name + " ", 0) == 0)
                return std::atof(line.c_str() + name.size() + 1);
        return std::nan("");
    }
    valuetable::ValueTable Table() const
    {
        const std::vector<valuetable::ValueTable> tables = valuetable::ParseTables(Output());
        EXPECT_EQ(tables.size(), 1u) << Everything();
        return tables.empty() ? valuetable::ValueTable{} : tables[0];
    }
};

// The difference of two phases in degrees, within -180..180.
double PhaseDifference(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0)
        d -= 360.0;
    if (d < -180.0)
        d += 360.0;
    return d;
}

// HARM gives each harmonic's magnitude within 1 % of ngspice's, PH(FFT) its phase within 1 degree
// (the FFT's phase is against a cosine, ngspice's against a sine: 90 degrees apart), for every
// harmonic above 1e-3 of the fundamental; THD up to harmonic 9 (the row and the measure) is the
// root of the power of harmonics 2..9 over the fundamental, in percent.
TEST_F(FourierRowsBatch, SpectraFollowTheReferenceFourier)
{
    const struct {
        const char* circuit;
        const char* reference;
        const char* quantity;
    } cases[] = {
        {"clipped_sine.cir", "clipped_sine.ref", "V(OUT)"},
        {"rectifier.cir", "rectifier.ref", "I(VS)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.circuit);
        ASSERT_EQ(RunFixture(c.circuit), kExitOk) << Everything();
        const valuetable::ValueTable table = Table();
        const std::string q = c.quantity;
        const std::vector<double> time = table.Values("T");
        const std::vector<double> harm = table.Values("HARM(" + q + ")");
        const std::vector<double> phase = table.Values("PH(FFT(" + q + "))");
        const std::vector<double> thd = table.Values("THD(HARM(" + q + "))");
        ASSERT_EQ(harm.size(), static_cast<size_t>(kGridPoints)) << Everything();
        ASSERT_EQ(phase.size(), harm.size());
        ASSERT_EQ(thd.size(), harm.size());
        // The grid: t_l = TSTART + l (TMAX - TSTART) / N.
        EXPECT_NEAR(time[0], 2e-3, 1e-12);
        EXPECT_NEAR(time[4096], 2.5e-3, 1e-9);
        EXPECT_NEAR(time[kGridPoints - 1], 3e-3 - 1e-3 / kGridPoints, 1e-9);

        const std::vector<std::vector<double>> reference = referencedata::Reference("fourier", c.reference);
        ASSERT_EQ(reference.size(), 10u);
        const double fundamental = reference[1][2];
        double distortion = 0.0;
        int compared = 0;
        for (const std::vector<double>& row : reference) {
            const auto k = static_cast<size_t>(row[0]);
            if (k >= 2)
                distortion += row[2] * row[2];
            if (std::fabs(row[2]) <= 1e-3 * fundamental)
                continue;
            ++compared;
            EXPECT_NEAR(harm[k], std::fabs(row[2]), 0.01 * std::fabs(row[2])) << "harmonic " << k;
            if (k >= 1) {
                EXPECT_NEAR(PhaseDifference(phase[k] + 90.0, row[3]), 0.0, 1.0) << "harmonic " << k;
            }
        }
        EXPECT_GE(compared, 5);
        const double thd9 = 100.0 * std::sqrt(distortion) / fundamental;
        EXPECT_NEAR(thd[9], thd9, 0.01 * thd9);
        EXPECT_NEAR(Measure("THD9"), thd9, 0.01 * thd9) << Everything();
        EXPECT_NEAR(Measure("H1"), std::max(fundamental, std::fabs(reference[0][2])), 0.01 * fundamental);
        // THD is 0 at the reference harmonic and at every harmonic above N/2.
        EXPECT_EQ(thd[1], 0.0);
        EXPECT_EQ(thd[kGridPoints / 2 + 1], 0.0);
    }
}

// A sine on bin 4 of the window: HARM has it at line 4 alone; FFT then IFT gives the samples back;
// NORMMAX, NORM and a NORMMAX of dB values refer the harmonics to the sine's;
// every other row of the table is put onto the same grid (V(IN) at t_l). A second case of a
// stepped run gets its own grid.
TEST_F(FourierRowsBatch, OtherRowsShareTheGrid)
{
    ASSERT_EQ(RunText("grid.cir", "Grid\n"
                                  "V1 IN 0 SIN(0.5 2 4k)\n"
                                  "R1 IN 0 1k\n"
                                  ".TRAN 1u 1m 0 1u\n"
                                  ".PRINT TRAN V(IN) HARM(V(IN)) IFT(FFT(V(IN))) NORMMAX(HARM(V(IN)))\n"
                                  "+ NORMMAX(DB(HARM(V(IN)))) NORM(HARM(V(IN)),4m/8192)\n"
                                  ".END\n"),
              kExitOk)
        << Everything();
    const valuetable::ValueTable table = Table();
    const std::vector<double> time = table.Values("T");
    const std::vector<double> input = table.Values("V(IN)");
    const std::vector<double> harm = table.Values("HARM(V(IN))");
    const std::vector<double> back = table.Values("IFT(FFT(V(IN)))");
    const std::vector<double> normed = table.Values("NORMMAX(HARM(V(IN)))");
    ASSERT_EQ(harm.size(), static_cast<size_t>(kGridPoints)) << Everything();
    EXPECT_NEAR(harm[0], 0.5, 1e-4);
    EXPECT_NEAR(harm[4], 2.0, 2e-4);
    EXPECT_NEAR(normed[4], 1.0, 1e-12);
    EXPECT_NEAR(normed[0], 0.25, 1e-4);
    // In dB the reference is subtracted: 0 dB at the largest harmonic, 20 log10(0.5 / 2) at DC.
    const std::vector<double> decibels = table.Values("NORMMAX(DB(HARM(V(IN))))");
    EXPECT_NEAR(decibels[4], 0.0, 1e-9);
    EXPECT_NEAR(decibels[0], 20.0 * std::log10(0.25), 1e-3);
    // NORM divides by the value at the abscissa given: t_4, the line of the sine.
    const std::vector<double> atFour = table.Values("NORM(HARM(V(IN)),4M/8192)");
    EXPECT_NEAR(atFour[4], 1.0, 1e-9);
    EXPECT_NEAR(atFour[0], 0.25, 1e-4);
    for (size_t k : {1u, 2u, 3u, 5u, 8u, 12u})
        EXPECT_LT(harm[k], 1e-4) << k;
    for (size_t l = 0; l < harm.size(); l += 411) {
        const double expected = 0.5 + 2.0 * std::sin(2.0 * std::numbers::pi * 4000.0 * time[l]);
        EXPECT_NEAR(input[l], expected, 2e-4) << time[l];
        EXPECT_NEAR(back[l], input[l], 1e-9) << time[l];
    }
}

// Every case of a stepped run (its netlist made again for each value) gets its own grid and spectra:
// the amplitude A on line 4 of its table and as its measure.
TEST_F(FourierRowsBatch, EachSteppedCaseHasItsGrid)
{
    ASSERT_EQ(RunText("stepped.cir", "Stepped\n"
                                     ".PARAM A=1\n"
                                     "V1 IN 0 SIN(0 {A} 1k)\n"
                                     "R1 IN 0 1k\n"
                                     ".STEP PARAM A LIST 1 2\n"
                                     ".TRAN 10u 4m\n"
                                     ".PRINT TRAN HARM(V(IN))\n"
                                     ".MEASURE TRAN h MAX HARM(V(IN))\n"
                                     ".END\n"),
              kExitOk)
        << Everything();
    const std::vector<valuetable::ValueTable> tables = valuetable::ParseTables(Output());
    ASSERT_EQ(tables.size(), 2u) << Everything();
    std::vector<double> measured;
    std::istringstream lines(Output());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("H ", 0) == 0)
            measured.push_back(std::atof(line.c_str() + 2));
    ASSERT_EQ(measured.size(), 2u) << Output();
    for (size_t c = 0; c < 2; ++c) {
        const double amplitude = c + 1.0;
        const std::vector<double> harm = tables[c].Values("HARM(V(IN))");
        ASSERT_EQ(harm.size(), static_cast<size_t>(kGridPoints));
        EXPECT_NEAR(harm[4], amplitude, 1e-4 * amplitude) << "case " << c;
        EXPECT_NEAR(measured[c], amplitude, 1e-4 * amplitude) << "case " << c;
    }
}

// What cannot be formed fails the run with its message and exit 2, and writes no table: a point
// count of the settings that is no power of two from 8 on (too few points for the grid), a
// quantity of another analysis, a window function that does not exist.
TEST_F(FourierRowsBatch, BadInputsFailWithTheirMessage)
{
    const std::string sine = "V1 IN 0 SIN(0 1 1k)\nR1 IN 0 1k\n";
    const std::string points = "The number of data points must be a power of 2 chosen from the set {8,16,32";
    const struct {
        std::string circuit;
        const char* fftPoints;   // the settings' point count of new analysis windows
        const char* analysis;
        const char* extension;
        std::string message;
    } cases[] = {
        {"Few\n" + sine + ".TRAN 10u 1m\n.PRINT TRAN HARM(V(IN))\n.END\n", "4", "/T", "TNO", points},
        {"Few\n" + sine + ".TRAN 10u 1m\n.PRINT TRAN V(IN)\n.MEASURE TRAN m MAX HARM(V(IN))\n.END\n", "1000",
         "/T", "TNO", points},
        {"Ac\nV1 IN 0 AC 1\nR1 IN 0 1k\n.AC DEC 2 1 100\n.PRINT AC HARM(V(IN))\n.END\n", "1000", "/A", "ANO", points},
        {"Ac\nV1 IN 0 AC 1\nR1 IN 0 1k\n.AC DEC 2 1 100\n.PRINT AC HARM(V(IN)) PEAK_Y(VM(IN),1,1)\n.END\n",
         nullptr, "/A", "ANO", "This function is not available yet."},
        {"Dc\n" + sine + ".DC V1 0 1 0.5\n.PRINT DC THD(HARM(V(IN)))\n.END\n", nullptr, "/D", "DNO",
         "Can only use expression 'THD' in analysis limit dialog box."},
        {"Window\n" + sine + ".TRAN 10u 1m\n.PRINT TRAN HARM(HANN(V(IN)))\n.END\n", nullptr, "/T", "TNO",
         "Unknown identifier 'HANN' in 'HARM(HANN(V(IN)))'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.circuit);
        std::filesystem::create_directories(dir / "root");
        std::filesystem::remove(dir / "root/ondx.dat");
        if (c.fftPoints)
            WriteBytes(dir / "root/ondx.dat", std::string("[Main]\r\nFileType=ONDX.DAT\r\n\r\n[Preferences]\r\n") +
                                                  "G2D FFT_NPts=" + c.fftPoints + "\r\n");
        std::filesystem::remove(dir / (std::string("bad.") + c.extension));
        ASSERT_EQ(RunText("bad.cir", c.circuit, c.analysis), kExitErrors) << Everything();
        EXPECT_TRUE(ReportHas("bad.cir Error " + c.message)) << Report();
        EXPECT_EQ(Text(std::string("bad.") + c.extension).find("Waveform Values"), std::string::npos)
            << Text(std::string("bad.") + c.extension);
    }
}

// A schematic's row plotted against F (data/cirfile/rc_filter.cir: a 1 V step into R = 1k, C = 1u
// over 5 ms) prints the grid's frequencies l / 5 ms; the other row (V(IN)) is put onto the grid's
// times. The harmonics of 1 - exp(-t/tau) over T: DC 1 - (tau/T)(1 - exp(-T/tau)), and harmonic k
// 2 (1 - exp(-T/tau)) / (T sqrt(1/tau^2 + (2 pi k / T)^2)).
TEST_F(FourierRowsBatch, ARowAgainstFrequencyPrintsTheGridFrequencies)
{
    std::string text = ReadBytes(std::string(ONDRIX_TEST_DATA) + "/cirfile/rc_filter.cir");
    const std::string from = "XExp=T\r\nYExp=V(OUT)";
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), "XExp=F\r\nYExp=HARM(V(OUT))");
    ASSERT_EQ(RunText("against_f.cir", text), kExitOk) << Everything();
    const valuetable::ValueTable table = Table();
    const std::vector<double> f = table.Values("F");
    const std::vector<double> harm = table.Values("HARM(V(OUT))");
    const std::vector<double> input = table.Values("V(IN)");
    ASSERT_EQ(f.size(), static_cast<size_t>(kGridPoints)) << Everything();
    ASSERT_EQ(input.size(), f.size());
    const double period = 5e-3;
    const double tau = 1e-3;
    const double charge = 1.0 - std::exp(-period / tau);
    EXPECT_NEAR(harm[0], 1.0 - tau / period * charge, 1e-3);
    for (size_t k = 1; k <= 4; ++k) {
        EXPECT_NEAR(f[k], k / period, 1e-9 * k / period);
        const double omega = 2.0 * std::numbers::pi * k / period;
        const double expected = 2.0 * charge / (period * std::sqrt(1.0 / (tau * tau) + omega * omega));
        EXPECT_NEAR(harm[k], expected, 1e-3 * expected) << "harmonic " << k;
    }
    EXPECT_NEAR(f[kGridPoints - 1], (kGridPoints - 1) / period, 1e-6 * kGridPoints / period);
    // The pulse is 1 V from t = 1 ns to 10 ms: on every grid time after the first.
    EXPECT_NEAR(input[1], 1.0, 1e-9);
    EXPECT_NEAR(input[kGridPoints - 1], 1.0, 1e-9);
}

// A case that ends at its operating point ("Operating Point Only" of a schematic's transient) has
// too few points for a spectrum: the run fails with the message, and no table is written.
TEST_F(FourierRowsBatch, ABranchOfTooFewPointsIsRefused)
{
    std::string text = ReadBytes(std::string(ONDRIX_TEST_DATA) + "/cirfile/rc_filter.cir");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"YExp=V(OUT)", "YExp=HARM(V(OUT))"},
                                   {"[Transient]\r\nOperPoint=True", "[Transient]\r\nOperPoint=True\r\nOperPointOnly=True"}}) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    ASSERT_EQ(RunText("oponly.cir", text), kExitErrors) << Everything();
    EXPECT_TRUE(ReportHas("oponly.cir   Error The Fourier functions of 'HARM(V(OUT))' need at least 4 points of the run "
                          "from its start time on; the run gave 2."))
        << Report();
    EXPECT_EQ(Output().find("Waveform Values"), std::string::npos) << Output();
}

} // namespace
