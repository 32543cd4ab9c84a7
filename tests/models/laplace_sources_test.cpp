// The frequency table of the FREQ sources: the row that serves a frequency and the interpolated
// gain, against values worked by hand (1e-12): on a row, between rows (the first value linear in
// log10 f, the phase linear in f and taken the short way round, in degrees and in radians), below
// the lowest row (the phase from 0 at DC), above the highest, two rows at one frequency, and the
// real and imaginary form, which is never unwrapped.
#include "models/laplace_devices.h"
#include "../common/circle_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

// A source with the rows as the expansion stores them: the DC row in front, the top row behind.
void Fill(CFreqTableSource& source, std::vector<CFreqTableSource::Row> rows, int magnitude, int phase)
{
    source.magnitudeForm = magnitude;
    source.phaseForm = phase;
    source.rows.push_back({0.0, rows.front().first, 0.0});
    source.rows.insert(source.rows.end(), rows.begin(), rows.end());
    source.rows.push_back({1e30, rows.back().first, rows.back().second});
}

ResponseValue At(const CFreqTableSource& source, double f)
{
    return FreqTableValue(source, FreqTableRow(source, f), f);
}

TEST(FreqTable, TheRowIsTheFirstNotBelowTheFrequency)
{
    CFreqTableSource source;
    Fill(source, {{10, 1, 0}, {100, 1, 0}, {1000, 1, 0}}, kFreqTableMag, kFreqTableDeg);
    // Rows: 0 (DC), 1 (10 Hz), 2 (100 Hz), 3 (1 kHz), 4 (top).
    EXPECT_EQ(FreqTableRow(source, 0.0), 1);
    EXPECT_EQ(FreqTableRow(source, 10.0), 1);
    EXPECT_EQ(FreqTableRow(source, 10.5), 2);
    EXPECT_EQ(FreqTableRow(source, 1000.0), 3);
    EXPECT_EQ(FreqTableRow(source, 5e3), 4);
    EXPECT_EQ(FreqTableRow(source, 1e40), 4);
}

struct Case {
    const char* what;
    double f;
    std::complex<double> expected;
};

TEST(FreqTable, MagnitudeAndDegreesFollowTheHandInterpolation)
{
    CFreqTableSource source;
    Fill(source, {{100, 2, -20}, {1000, 1, -60}, {10000, 0.5, 170}}, kFreqTableMag, kFreqTableDeg);
    const double deg = kPi / 180.0;
    const Case cases[] = {
        {"DC: the lowest magnitude, no phase", 0.0, {2.0, 0.0}},
        {"below the lowest row: the phase from 0", 25.0, std::polar(2.0, -5.0 * deg)},
        {"on a row", 1000.0, std::polar(1.0, -60.0 * deg)},
        // half way in log10 f: magnitude 1.5; the phase at f = 316.2 is linear in f.
        {"between rows", std::sqrt(1e5), std::polar(1.5, (-20.0 - 40.0 * (std::sqrt(1e5) - 100.0) / 900.0) * deg)},
        // 170 is taken as −190: at 5.5 kHz half way from −60 to −190.
        {"the short way round", 5500.0,
         std::polar(1.0 - 0.5 * (std::log10(5500.0) - 3.0), -125.0 * deg)},
        {"above the highest row", 1e6, std::polar(0.5, 170.0 * deg)},
    };
    for (const Case& c : cases) {
        const ResponseValue value = At(source, c.f);
        EXPECT_LT(std::abs(value - c.expected), 1e-12) << c.what << ": " << value << " against " << c.expected;
    }
}

TEST(FreqTable, DecibelsAndRadians)
{
    CFreqTableSource source;
    Fill(source, {{10, 20, 3.0}, {20, 0, -3.0}}, kFreqTableDb, kFreqTableRad);
    // 3 → −3 rad is 6 rad the long way; the short way ends at −3 + 2π. At 15 Hz half way in f.
    const double phase = 3.0 + 0.5 * (-3.0 + 2.0 * kPi - 3.0);
    const double db = 20.0 - 20.0 * (std::log10(15.0) - 1.0) / std::log10(2.0);
    const std::complex<double> expected = std::polar(std::pow(10.0, db / 20.0), phase);
    EXPECT_LT(std::abs(At(source, 15.0) - expected), 1e-12) << At(source, 15.0) << " against " << expected;
    EXPECT_LT(std::abs(At(source, 0.0) - 10.0), 1e-12);   // 20 dB at DC
}

TEST(FreqTable, RealAndImaginaryPartsAreNotUnwrapped)
{
    CFreqTableSource source;
    Fill(source, {{10, 1, 200}, {20, 3, -200}}, kFreqTableRealImag, kFreqTableDeg);
    const double re = 1.0 + 2.0 * (std::log10(15.0) - 1.0) / std::log10(2.0);
    EXPECT_LT(std::abs(At(source, 15.0) - std::complex<double>(re, 0.0)), 1e-12) << At(source, 15.0);
    EXPECT_LT(std::abs(At(source, 5.0) - std::complex<double>(1.0, 100.0)), 1e-12) << At(source, 5.0);
}

TEST(FreqTable, TwoRowsAtOneFrequencyTakeTheFirstThere)
{
    CFreqTableSource source;
    Fill(source, {{10, 1, 0}, {100, 2, 0}, {100, 4, 0}, {1000, 4, 0}}, kFreqTableMag,
                                          kFreqTableDeg);
    EXPECT_LT(std::abs(At(source, 100.0) - 2.0), 1e-12) << At(source, 100.0);
    EXPECT_LT(std::abs(At(source, std::sqrt(1e5)) - 4.0), 1e-12) << At(source, std::sqrt(1e5));
}

} // namespace
