// The Fourier transform of a sampled waveform, in place on two arrays of N doubles (real and
// imaginary parts; a real waveform enters with the imaginary parts zero):
//
//   FFT (method 1654), N a power of two, radix 2, decimation in time:
//     forward  X_k = sum_n x_n e^(-2 pi i k n / N)            (unnormalised)
//     inverse  x_n = (1/N) sum_k X_k e^(+2 pi i k n / N)      (the 1/N applied before the passes)
//     1. twiddle tables cos(k a), s sin(k a), a = 2 pi / N, s = -1 forward, +1 inverse, cached
//        per owner while N and the direction stay the same;
//     2. bit-reversal permutation;
//     3. log2 N stages of butterflies x[j], x[j + half] <- x[j] +- w x[j + half].
//   Fourier Integral (method 1655), any abscissas: a quadratic fitted through each three
//   neighbouring samples is integrated exactly against cos(k w0 t) and sin(k w0 t) over each
//   interval, for the harmonics 1..K; the result is written in the raw FFT's scale
//   (re[0] = N a0, re[k] = a_k N/2, im[k] = -b_k N/2) so that callers treat both methods alike.
//
// ScaleFourierResult turns a raw forward transform into the one-sided amplitude form a_k, b_k of
// x(t) = a0 + sum (a_k cos k w t + b_k sin k w t), and back.
#pragma once
#include <vector>

constexpr int kFourierMethodFft = 1654;
constexpr int kFourierMethodFourier = 1655;   // the Fourier Integral

// Operator codes that choose the direction of a transform and the scaling mode.
constexpr int kFourierCodeFft = 48;
constexpr int kFourierCodeIft = 51;
constexpr int kFourierCodeIfts = 52;

// What a caller asks of one transform.
struct CFourierRequest {
    const double* times = nullptr;   // the N abscissas (Fourier Integral only), increasing
    double period = 0.0;             // the length T of the analysed interval
    int harmonics = 0;               // K, the harmonics the Fourier Integral computes
    int method = kFourierMethodFft;
};

// The transform's cached sine and cosine tables, one set per run object.
class CG2DThread {
public:
    // Transforms re, im in place. Codes 51 and 52 ask for the inverse, every other code for the
    // forward transform. 0, or 15002 when memory runs out (the arrays then unchanged).
    int fouriertransform(const CFourierRequest& request, int n, double* re, double* im, int code);
    // Forward FFT, then re[0] = |X0| / N, re[k] = |Xk| / (N/2) and im all zero; *phaseOut (when
    // given) = the phase of harmonic 1 in degrees, atan2(-Im X1, Re X1). Status of the transform.
    int HarmonicMagnitudes(const CFourierRequest& request, int n, double* re, double* im,
                           double* phaseOut);
    void FreeTransformTables();

    int CachedCount() const { return cachedCount_; }

private:
    int Fft(int n, double* re, double* im, bool inverse);
    int FourierIntegral(const CFourierRequest& request, int n, double* re, double* im);

    std::vector<double> cosTable_;
    std::vector<double> sinTable_;
    std::vector<double> stageCos_;   // the twiddles of stage le at le/2 .. le - 1
    std::vector<double> stageSin_;
    int cachedCount_ = -1;
    double cachedAngle_ = -1.0;
    bool cachedInverse_ = false;
};

// Mode 48: raw forward transform to one-sided amplitudes (factor 1/N at k = 0, 1/(N/2) above;
// re * factor, -im * factor). Mode 51: the reverse (factor N, then N/2). Other modes: nothing.
void ScaleFourierResult(int n, double* re, double* im, int mode);
void ScaleArrays(int n, double* re, double* im, double factor);
void ConjugateArray(int n, double* im);
// out = a * b element-wise; out may be a.
void MultiplyComplexArrays(int n, double* outRe, double* outIm, const double* aRe, const double* aIm,
                           const double* bRe, const double* bIm);
void CopyComplexArrays(double* dstRe, double* dstIm, const double* srcRe, const double* srcIm, int n);
// n! (1 for n <= 1).
double Factorial(int n);
// Least-squares polynomial of the degree through the points, coefficients in rising powers.
// False when the normal equations are singular.
bool FitPolynomial(int degree, int points, const double* x, const double* y, double* coefficients);
