// The Fourier operators of plot and measurement expressions: what each operator code computes from
// its operand arrays (N values each, one per point of the evenly spaced grid) and leaves in them.
// The result is in re (and im where stated); the other arrays may be overwritten.
//
//   48 FFT, 51 IFT          raw transform, inverse with 1/N
//   49 FFTS, 52 IFTS        one-sided amplitudes (band-summed) and back
//   47 HARM, 77 HARMN       harmonic magnitudes (band-summed), normalised to the harmonic at F
//   50 FS, 54 RES           the series of harmonics h1..h2, the residue after removing it
//   53 CONJ, 55 CMUL        conjugate, element-wise product
//   56 CS, 57 CC, 58 AS, 59 AC, 60 COH    cross and auto spectra, correlations, coherence
//   61..64 RE IM MAG PH, 67 RMS           parts of a Fourier result, running root of its power
//   69 THD, 70 IHD, 78 THDN               distortion ratios in percent of the reference harmonic
//   74 HA, 75 HE, 76 HO                   sums of all, even or odd harmonic magnitudes n1..n2
#pragma once
#include "expr/fourier_transform.h"

struct CFFTValues;

// Operator codes (the opcodes of the expression symbol table).
enum FourierOperatorCode : int {
    kFourierHarm = 47,
    kFourierFft = 48,
    kFourierFfts = 49,
    kFourierFs = 50,
    kFourierIft = 51,
    kFourierIfts = 52,
    kFourierConj = 53,
    kFourierRes = 54,
    kFourierCmul = 55,
    kFourierCs = 56,
    kFourierCc = 57,
    kFourierAs = 58,
    kFourierAc = 59,
    kFourierCoh = 60,
    kFourierRe = 61,
    kFourierIm = 62,
    kFourierMag = 63,
    kFourierPh = 64,
    kFourierRms = 67,
    kFourierThd = 69,
    kFourierIhd = 70,
    kFourierHa = 74,
    kFourierHe = 75,
    kFourierHo = 76,
    kFourierHarmn = 77,
    kFourierThdn = 78,
};

// The grid of one evaluation: its point count, time step, frequency step and frequency array
// f[k] = k df, the analysis kind, and in a harmonic-distortion run the branch's distortion record
// (two doubles: the reference magnitude, the noise).
struct CFourierGrid {
    int n = 0;
    double dt = 0.0;
    double df = 0.0;
    const double* frequencies = nullptr;
    int analysisKind = 0;
    double* distortionRecord = nullptr;
};

// Applies operator code to the operand arrays. phaseOut (may be null) receives the phase of
// harmonic 1 for HARM; refIndexOut (may be null) the reference harmonic of THD, IHD and THDN.
// 0, 15002 when memory runs out, or the status of a transform.
int ApplyFourierOperator(CG2DThread& thread, const CFourierGrid& grid, int code, double* re, double* im,
                         double* arg2Re, double* arg2Im, double* arg3Re, double* phaseOut, int* refIndexOut);

// THD (69), IHD (70), THDN (78) against harmonic r: re[j] = 0 for j <= r and j > N/2, else the
// ratio in percent of |S_r| (THD: the root of the power of harmonics r+1..j; THDN: with the noise of
// the distortion record; IHD: |S_j| alone). im all zero; *refIndexOut = r.
void DistortionRatios(int code, int n, double* re, double* im, int r, int* refIndexOut,
                      double* distortionRecord, int analysisKind);
// Replaces each element j of nonzero bandwidth[j] by the complex sum of the elements whose
// frequency lies within bandwidth[j]/2 of f[j]. 0, or 15002.
int BandSum(int n, double* re, double* im, const double* bandwidth, const double* frequencies);
// The harmonic of frequency f on a grid of step df: 1 in a harmonic-distortion run, for f <= 0 or
// n <= 0, and when no k in 1..n-1 has |(f - k df) / (k df)| < 1e-4.
int ReferenceHarmonic(double f, int n, double df, int analysisKind);
// Divides every element by element index (the divisor taken before the loop).
void NormalizeToIndex(int n, double* re, double* im, int index);
// z / d in place: a real division when both are real (a zero divisor multiplies by 1e50), else a
// complex one with the divisor's squared modulus held at 1e-50 or more.
void ComplexDivideInPlace(double& re, double& im, double dRe, double dIm);
// CS (56), CC (57), AS (58), AC (59): U = FFT(u), V = FFT(v) (a copy of U for AS and AC), U * conj(V),
// inverse for CC and AC; times dt^2 for the spectra, dt for the correlations. The result is in u.
int CrossOperation(CG2DThread& thread, const CFourierRequest& request, const CFourierGrid& grid, int code,
                   double* uRe, double* uIm, double* vRe, double* vIm);
