// The output spectrum of one case of a harmonic distortion run: the waveform of its last period
// (end - 1/F .. end), as the run accepted its points, analysed by the Fourier Integral (a quadratic
// through each three neighbouring points, integrated exactly against cos and sin of k w t), which
// takes the points where the run put them.
#pragma once
#include <vector>

struct CPeriodSpectrum {
    std::vector<double> harmonics;   // peak magnitudes; [0] the mean, [k] harmonic k
    double phase = 0.0;              // of harmonic 1, degrees
};

// The spectrum of (times, values) over the period that ends at end, harmonics 1..count. The points
// must rise in time and reach from at or before end - period to end; a point exactly at the
// period's start is put in by linear interpolation. False when the points do not cover the period
// or are fewer than three.
bool PeriodSpectrum(const std::vector<double>& times, const std::vector<double>& values, double period, double end,
                    int count, CPeriodSpectrum& out);
