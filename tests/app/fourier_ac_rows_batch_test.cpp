// The Fourier functions of the .PRINT rows of AC and stability runs through "ondrix @file": the operands are
// recorded at every frequency; when the sweep ends they are put onto the frequency grid of the FFT
// parameter set (N points f_l = l FMAX / N, straight lines between the swept frequencies) and
// transformed, and the sweep's table becomes the grid: line l at f_l, every other row put onto it;
// the .MEASURE texts of spectra read the same grid.
// Each spectrum against a direct DFT of the table's own rows (the real and imaginary parts of the
// operand on the grid), within 1e-9 of the largest bin; what stays refused keeps its message.
#include "exit_codes.h"
#include "program_batch.h"
#include "reference_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

class FourierAcRowsBatch : public ProgramBatchTest {
protected:
    FourierAcRowsBatch() : ProgramBatchTest("fourier") {}

    // The settings' point count of the rows' FFT parameter set.
    void UsePoints(int points)
    {
        std::filesystem::create_directories(dir / "root");
        WriteBytes(dir / "root/ondx.dat", "[Main]\r\nFileType=ONDX.DAT\r\n\r\n[Preferences]\r\nG2D FFT_NPts=" +
                                              std::to_string(points) + "\r\n");
    }
    std::string AcOutput() const { return Text(circuit + ".ANO"); }
    // The value of a measure in the "Measurement Values" section; NaN when it is not listed.
    double Measure(const std::string& name) const
    {
        std::istringstream lines(AcOutput());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(name + " ", 0) == 0)
                return std::atof(line.c_str() + name.size() + 1);
        return std::nan("");
    }
    valuetable::ValueTable AcTable() const
    {
        const std::vector<valuetable::ValueTable> tables = valuetable::ParseTables(AcOutput());
        EXPECT_EQ(tables.size(), 1u) << Report() << AcOutput();
        return tables.empty() ? valuetable::ValueTable{} : tables[0];
    }
};

std::vector<std::complex<double>> DirectDft(const std::vector<std::complex<double>>& x, bool inverse)
{
    const size_t n = x.size();
    std::vector<std::complex<double>> out(n);
    const double sign = inverse ? 1.0 : -1.0;
    for (size_t k = 0; k < n; ++k) {
        std::complex<double> sum;
        for (size_t l = 0; l < n; ++l)
            sum += x[l] * std::polar(1.0, sign * 2.0 * std::numbers::pi * static_cast<double>(k * l % n) /
                                              static_cast<double>(n));
        out[k] = inverse ? sum / static_cast<double>(n) : sum;
    }
    return out;
}

// An RC low-pass swept linearly from 0 to 6.4 kHz on the grid's own frequencies, and by decades
// (its rows put onto the grid by straight lines); 64 points.
TEST_F(FourierAcRowsBatch, SpectraOfTheRowsAgainstADirectDft)
{
    constexpr int kPoints = 64;
    constexpr double kTop = 6400.0;
    const char* const sweeps[] = {".AC LIN 65 0 6400\n", ".AC DEC 20 10 6400\n"};
    for (const char* sweep : sweeps) {
        SCOPED_TRACE(sweep);
        UsePoints(kPoints);
        const std::string text = std::string("Spectrum\nV1 IN 0 AC 1\nR1 IN OUT 1k\nC1 OUT 0 1u\n") + sweep +
                                 ".OPTIONS NUMDGT=12\n"
                                 ".PRINT AC VR(OUT) VI(OUT) RE(FFT(V(OUT))) IM(FFT(V(OUT))) RE(IFT(V(OUT))) "
                                 "IM(IFT(V(OUT))) HARM(V(OUT))\n"
                                 // The measures read the same grid.
                                 ".MEASURE AC top MAX HARM(V(OUT))\n.MEASURE AC bin5 FIND RE(FFT(V(OUT))) AT=500\n"
                                 ".END\n";
        ASSERT_EQ(RunText("spectrum.cir", text, "/A"), kExitOk) << Report() << AcOutput();
        const valuetable::ValueTable table = AcTable();
        const std::vector<double> f = table.Values("F");
        const std::vector<double> re = table.Values("RE(V(OUT))");
        const std::vector<double> im = table.Values("IM(V(OUT))");
        ASSERT_EQ(f.size(), static_cast<size_t>(kPoints)) << AcOutput();
        ASSERT_EQ(re.size(), f.size());
        ASSERT_EQ(im.size(), f.size());
        std::vector<std::complex<double>> x(f.size());
        for (size_t l = 0; l < f.size(); ++l) {
            EXPECT_NEAR(f[l], static_cast<double>(l) * kTop / kPoints, 1e-9 * kTop) << l;
            x[l] = {re[l], im[l]};
        }
        // On the linear sweep the rows are the swept points themselves: 1 / (1 + j 2 pi f R C).
        if (sweep == sweeps[0])
            for (size_t l = 0; l < f.size(); ++l) {
                const std::complex<double> h = 1.0 / std::complex<double>(1.0, 2.0 * std::numbers::pi * f[l] * 1e-3);
                EXPECT_NEAR(std::abs(x[l] - h), 0.0, 1e-10) << l;
            }
        const std::vector<std::complex<double>> forward = DirectDft(x, false);
        const std::vector<std::complex<double>> inverse = DirectDft(x, true);
        double largest = 0.0;
        double largestInverse = 0.0;
        for (size_t k = 0; k < x.size(); ++k) {
            largest = std::max(largest, std::abs(forward[k]));
            largestInverse = std::max(largestInverse, std::abs(inverse[k]));
        }
        const struct {
            const char* row;
            const std::vector<std::complex<double>>* spectrum;
            double scale;
            int part;   // 0 real, 1 imaginary, 2 the harmonic's magnitude
        } columns[] = {
            {"RE(FFT(V(OUT)))", &forward, largest, 0},      {"IM(FFT(V(OUT)))", &forward, largest, 1},
            {"RE(IFT(V(OUT)))", &inverse, largestInverse, 0}, {"IM(IFT(V(OUT)))", &inverse, largestInverse, 1},
            {"HARM(V(OUT))", &forward, largest, 2},
        };
        // The measures: the largest harmonic and the real part of bin 5 (at 500 Hz).
        double top = 0.0;
        for (size_t k = 0; k < x.size(); ++k)
            top = std::max(top, std::abs(forward[k]) / (k == 0 ? kPoints : kPoints / 2.0));
        EXPECT_NEAR(Measure("TOP"), top, 1e-9 * top);
        EXPECT_NEAR(Measure("BIN5"), forward[5].real(), 1e-9 * largest);
        for (const auto& column : columns) {
            SCOPED_TRACE(column.row);
            const std::vector<double> values = table.Values(column.row);
            ASSERT_EQ(values.size(), x.size()) << AcOutput();
            for (size_t k = 0; k < x.size(); ++k) {
                const std::complex<double> bin = (*column.spectrum)[k];
                double expected = column.part == 0 ? bin.real() : bin.imag();
                if (column.part == 2)
                    expected = std::abs(bin) / (k == 0 ? kPoints : kPoints / 2.0);
                const double scale = column.part == 2 ? column.scale / (kPoints / 2.0) : column.scale;
                EXPECT_NEAR(values[k], expected, 1e-9 * scale) << k;
            }
        }
    }
}

// A stability run's rows over the loop gain's frequencies (the second loop-gain test's points): the
// transform of the loop gain against a direct DFT of its printed real and imaginary rows on the
// grid, within the rounding of their seven printed digits (2e-6 of the largest bin).
TEST_F(FourierAcRowsBatch, AStabilityRunTransformsTheLoopGain)
{
    constexpr int kPoints = 64;
    UsePoints(kPoints);
    const auto row = [](const std::string& y) {
        return "\r\n[WaveForm]\r\nAnalysis=Stability\r\nXExp=F\r\nYExp=" + y + "\r\nOptions=OUTPUT\r\n";
    };
    const std::string text = referencedata::DataText("stability", "two_pole_loop.cir") + row("RE(LOOPGAIN)") +
                             row("IM(LOOPGAIN)") + row("RE(FFT(LOOPGAIN))") + row("IM(FFT(LOOPGAIN))");
    ASSERT_EQ(RunText("loop.cir", text, "/STABILITY"), kExitOk) << Report();
    const std::vector<valuetable::ValueTable> tables = valuetable::ParseTables(Text("loop.SNO"));
    ASSERT_EQ(tables.size(), 1u) << Report() << Text("loop.SNO");
    const valuetable::ValueTable& table = tables[0];
    const std::vector<double> f = table.Values("F");
    const std::vector<double> re = table.Values("RE(LOOPGAIN)");
    const std::vector<double> im = table.Values("IM(LOOPGAIN)");
    ASSERT_EQ(f.size(), static_cast<size_t>(kPoints)) << Text("loop.SNO");
    ASSERT_EQ(re.size(), f.size());
    ASSERT_EQ(im.size(), f.size());
    // The grid runs from 0 in steps of the sweep's end frequency over N.
    EXPECT_EQ(f[0], 0.0);
    const double step = f[1];
    ASSERT_GT(step, 0.0);
    std::vector<std::complex<double>> x(f.size());
    for (size_t l = 0; l < f.size(); ++l) {
        EXPECT_NEAR(f[l], static_cast<double>(l) * step, 1e-6 * step * static_cast<double>(l)) << l;
        x[l] = {re[l], im[l]};
    }
    const std::vector<std::complex<double>> forward = DirectDft(x, false);
    double largest = 0.0;
    for (const std::complex<double>& bin : forward)
        largest = std::max(largest, std::abs(bin));
    const std::vector<double> fftRe = table.Values("RE(FFT(LOOPGAIN))");
    const std::vector<double> fftIm = table.Values("IM(FFT(LOOPGAIN))");
    ASSERT_EQ(fftRe.size(), x.size());
    ASSERT_EQ(fftIm.size(), x.size());
    for (size_t k = 0; k < x.size(); ++k) {
        EXPECT_NEAR(fftRe[k], forward[k].real(), 2e-6 * largest) << k;
        EXPECT_NEAR(fftIm[k], forward[k].imag(), 2e-6 * largest) << k;
    }
}

// What the AC run does not transform fails the run with its message at its line and exit 2, and
// writes no table: a spectrum beside a performance function (in a .MEASURE text and in the rows),
// the rows of a DC sweep, an interval of no frequencies, a warning's text.
TEST_F(FourierAcRowsBatch, WhatStaysRefusedKeepsItsMessage)
{
    const std::string ac = "Spectrum\nV1 IN 0 AC 1\nR1 IN 0 1k\n";
    const struct {
        std::string circuit;
        const char* analysis;
        const char* extension;
        const char* message;
    } cases[] = {
        {ac + ".AC DEC 2 1 100\n.PRINT AC V(IN)\n.MEASURE AC m MAX 'HARM(V(IN))*PEAK_Y(VM(IN),1,1)'\n.END\n",
         "/A", "ANO", "Error The .Measure 'M' reads 'HARM' at every point beside a performance function"},
        {ac + ".AC DEC 2 1 100\n.PRINT AC HARM(V(IN)) PEAK_Y(VM(IN),1,1)\n.END\n", "/A", "ANO",
         "Error This function is not available yet."},
        {"Dc\nV1 IN 0 DC 1\nR1 IN 0 1k\n.DC V1 0 1 0.5\n.PRINT DC RE(FFT(V(IN)))\n.END\n", "/D", "DNO",
         "Error Can only use expression 'FFT' in analysis limit dialog box."},
        {ac + ".AC LIN 2 0 0\n.PRINT AC HARM(V(IN))\n.END\n", "/A", "ANO",
         "Error Upper Frequency Limit must be greater than zero"},
        // The warnings test their texts point by point.
        {ac + ".AC DEC 2 1 100\n.PRINT AC V(IN)\n.WARNING \"high\" HARM(V(IN))>2\n.END\n", "/A", "ANO",
         "Error This function is not available yet."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.circuit);
        std::filesystem::remove(dir / (std::string("bad.") + c.extension));
        ASSERT_EQ(RunText("bad.cir", c.circuit, c.analysis), kExitErrors) << Report();
        EXPECT_NE(Report().find(std::string("bad.cir ") + c.message), std::string::npos) << Report();
        EXPECT_EQ(Text(std::string("bad.") + c.extension).find("Waveform Values"), std::string::npos)
            << Text(std::string("bad.") + c.extension);
    }
}

} // namespace
