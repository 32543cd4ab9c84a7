#include "models/nport_matrices.h"

#include "support/safe_math.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace {

constexpr double kDegree = 0.017453292519943295;

size_t At(int i, int j, int n)
{
    return static_cast<size_t>(i) * static_cast<size_t>(n) + static_cast<size_t>(j);
}

CComplex Mul(const CComplex& a, const CComplex& b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

CComplex Sub(const CComplex& a, const CComplex& b)
{
    return {a.re - b.re, a.im - b.im};
}

CComplex Neg(const CComplex& a)
{
    return {-a.re, -a.im};
}

// p / q with a zero divisor replaced as the guarded complex division does.
CComplex Div(const CComplex& p, const CComplex& q)
{
    CComplex result;
    ComplexDivide(result, p, q);
    return result;
}

// The 2-by-2 determinant p11·p22 − p12·p21.
CComplex Det2(const CComplex* p)
{
    return Sub(Mul(p[0], p[3]), Mul(p[1], p[2]));
}

// Partial inversion about entry 11 (H <-> Y, Z <-> G); one port: the reciprocal.
void PartialInvert(const CComplex* p, int n, CComplex* q)
{
    const CComplex one{1.0, 0.0};
    if (n == 1) {
        q[0] = Div(one, p[0]);
        return;
    }
    const CComplex delta = Det2(p);
    q[0] = Div(one, p[0]);
    q[1] = Div(Neg(p[1]), p[0]);
    q[2] = Div(p[2], p[0]);
    q[3] = Div(delta, p[0]);
}

// Chain parameters to Y.
void ChainToY(const CComplex* a, CComplex* y)
{
    const CComplex one{1.0, 0.0};
    y[0] = Div(a[3], a[1]);
    y[1] = Div(Sub(Mul(a[1], a[2]), Mul(a[0], a[3])), a[1]);
    y[2] = Div(Neg(one), a[1]);
    y[3] = Div(a[0], a[1]);
}

// Inverse transmission parameters to Y.
void TransmissionToY(const CComplex* t, CComplex* y)
{
    const CComplex one{1.0, 0.0};
    y[0] = Div(t[0], t[1]);
    y[1] = Div(Neg(one), t[1]);
    y[2] = Div(Sub(Mul(t[1], t[2]), Mul(t[0], t[3])), t[1]);
    y[3] = Div(t[3], t[1]);
}

} // namespace

int GaussJordanInvert(const double* source, int len, double* destination)
{
    if (len <= 0)
        return 0;
    const size_t count = static_cast<size_t>(len) * static_cast<size_t>(len);
    std::vector<double> d(source, source + count);
    std::vector<std::pair<int, int>> pivots(static_cast<size_t>(len));
    std::vector<char> used(static_cast<size_t>(len), 0);
    for (int pass = 0; pass < len; ++pass) {
        double best = 0.0;
        int row = -1;
        int col = -1;
        for (int j = 0; j < len; ++j) {
            if (used[static_cast<size_t>(j)])
                continue;
            for (int k = 0; k < len; ++k) {
                if (used[static_cast<size_t>(k)])
                    continue;
                const double size = std::fabs(d[At(j, k, len)]);
                if (size > best) {
                    best = size;
                    row = j;
                    col = k;
                }
            }
        }
        // Nothing left but zeros: the matrix is singular; never divide by the zero pivot.
        if (row < 0)
            return kNPortSingular;
        used[static_cast<size_t>(col)] = 1;
        pivots[static_cast<size_t>(pass)] = {row, col};
        if (row != col)
            for (int k = 0; k < len; ++k)
                std::swap(d[At(row, k, len)], d[At(col, k, len)]);
        const double pivot = d[At(col, col, len)];
        d[At(col, col, len)] = 1.0;
        for (int k = 0; k < len; ++k)
            d[At(col, k, len)] /= pivot;
        for (int r = 0; r < len; ++r) {
            if (r == col)
                continue;
            const double f = d[At(r, col, len)];
            d[At(r, col, len)] = 0.0;
            for (int k = 0; k < len; ++k)
                d[At(r, k, len)] -= f * d[At(col, k, len)];
        }
    }
    for (int pass = len - 1; pass >= 0; --pass) {
        const auto [row, col] = pivots[static_cast<size_t>(pass)];
        if (row != col)
            for (int r = 0; r < len; ++r)
                std::swap(d[At(r, row, len)], d[At(r, col, len)]);
    }
    std::copy(d.begin(), d.end(), destination);
    return 0;
}

int ComplexMatrixInvert(const CComplex* source, int n, CComplex* destination)
{
    if (n <= 0)
        return 0;
    const int len = 2 * n;
    const size_t count = static_cast<size_t>(len) * static_cast<size_t>(len);
    std::vector<double> m(count, 0.0);
    std::vector<double> inverse(count, 0.0);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const CComplex& a = source[At(i, j, n)];
            m[At(2 * i, 2 * j, len)] = a.re;
            m[At(2 * i, 2 * j + 1, len)] = -a.im;
            m[At(2 * i + 1, 2 * j, len)] = a.im;
            m[At(2 * i + 1, 2 * j + 1, len)] = a.re;
        }
    }
    if (const int status = GaussJordanInvert(m.data(), len, inverse.data()))
        return status;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            destination[At(i, j, n)] = {inverse[At(2 * i, 2 * j, len)], inverse[At(2 * i + 1, 2 * j, len)]};
    return 0;
}

void ComplexMatrixMultiply(const CComplex* p, const CComplex* q, int rows, int inner, int cols, CComplex* result)
{
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            CComplex sum;
            for (int k = 0; k < inner; ++k)
                sum = ComplexOp('+', Mul(p[At(i, k, inner)], q[At(k, j, cols)]), sum);
            result[At(i, j, cols)] = sum;
        }
    }
}

void ComplexMatrixShiftMinus(const CComplex* a, int rows, int cols, CComplex* b, double x)
{
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const CComplex& v = a[At(i, j, cols)];
            b[At(i, j, cols)] = {(i == j ? x : 0.0) - v.re, -v.im};
        }
}

void ComplexMatrixOneMinus(const CComplex* a, int rows, int cols, CComplex* b)
{
    ComplexMatrixShiftMinus(a, rows, cols, b, 1.0);
}

void ComplexMatrixShiftPlus(const CComplex* a, int rows, int cols, CComplex* b, double x)
{
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const CComplex& v = a[At(i, j, cols)];
            b[At(i, j, cols)] = {v.re + (i == j ? x : 0.0), v.im};
        }
}

void ComplexMatrixOnePlus(const CComplex* a, int rows, int cols, CComplex* b)
{
    ComplexMatrixShiftPlus(a, rows, cols, b, 1.0);
}

void ComplexMatrixDivideReal(CComplex* a, int count, double x)
{
    for (int i = 0; i < count; ++i) {
        a[i].re /= x;
        a[i].im /= x;
    }
}

void ComplexMatrixScaleReal(CComplex* a, int count, double x)
{
    for (int i = 0; i < count; ++i) {
        a[i].re *= x;
        a[i].im *= x;
    }
}

CComplex ComplexOp(char op, const CComplex& right, CComplex left)
{
    switch (op) {
    case '*':
        return Mul(left, right);
    case '+':
        return {left.re + right.re, left.im + right.im};
    case '-':
        return Sub(left, right);
    case '/': {
        const double modulus = right.re * right.re + right.im * right.im;
        return {(left.re * right.re + left.im * right.im) / modulus,
                (left.im * right.re - left.re * right.im) / modulus};
    }
    default:
        return {};
    }
}

bool IsNPortLetter(char letter)
{
    switch (letter) {
    case 'S': case 'Y': case 'Z': case 'H': case 'G': case 'T': case 'A':
        return true;
    default:
        return false;
    }
}

int AdmittanceToScattering(const CComplex* y, int n, double z0, CComplex* s)
{
    const size_t count = static_cast<size_t>(n) * static_cast<size_t>(n);
    const double y0 = 1.0 / z0;
    std::vector<CComplex> left(count), right(count), inverse(count);
    ComplexMatrixShiftMinus(y, n, n, left.data(), y0);
    ComplexMatrixShiftPlus(y, n, n, right.data(), y0);
    if (const int status = ComplexMatrixInvert(right.data(), n, inverse.data()))
        return status;
    ComplexMatrixMultiply(left.data(), inverse.data(), n, n, n, s);
    return 0;
}

int ConvertNPortParameters(const NPortKind& kind, NPortPoint& target, const NPortPoint& source)
{
    const int n = kind.ports;
    const size_t count = static_cast<size_t>(n) * static_cast<size_t>(n);
    target.frequency = source.frequency;
    if (!IsNPortLetter(kind.letter) || source.matrix.size() < count)
        return 0;
    // The four-entry kinds are defined for one and two ports only.
    const bool twoPortKind = kind.letter == 'H' || kind.letter == 'G' || kind.letter == 'T' || kind.letter == 'A';
    if (twoPortKind && n > 2)
        return 0;
    std::vector<CComplex> y(count);
    const CComplex* p = source.matrix.data();
    switch (kind.letter) {
    case 'Y':
        y.assign(p, p + count);
        break;
    case 'Z':
        if (const int status = ComplexMatrixInvert(p, n, y.data()))
            return status;
        break;
    case 'S': {
        std::vector<CComplex> minus(count), plus(count), inverse(count);
        ComplexMatrixOneMinus(p, n, n, minus.data());
        ComplexMatrixOnePlus(p, n, n, plus.data());
        if (const int status = ComplexMatrixInvert(plus.data(), n, inverse.data()))
            return status;
        ComplexMatrixMultiply(minus.data(), inverse.data(), n, n, n, y.data());
        ComplexMatrixDivideReal(y.data(), static_cast<int>(count), kind.z0);
        break;
    }
    case 'H':
        PartialInvert(p, n, y.data());
        break;
    case 'G': {
        std::vector<CComplex> h(count);
        if (const int status = ComplexMatrixInvert(p, n, h.data()))
            return status;
        PartialInvert(h.data(), n, y.data());
        break;
    }
    case 'A':
    case 'T':
        // A one-port has no chain or transmission form; its single entry is read as the port's
        // impedance.
        if (n == 1) {
            y[0] = Div(CComplex{1.0, 0.0}, p[0]);
            break;
        }
        if (kind.letter == 'A')
            ChainToY(p, y.data());
        else
            TransmissionToY(p, y.data());
        break;
    default:
        return 0;
    }
    target.matrix = std::move(y);
    return 0;
}

int ConvertNPortPointsToY(const NPortKind& kind, std::vector<NPortPoint>& target,
                          const std::vector<NPortPoint>& source)
{
    target.resize(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        if (const int status = ConvertNPortParameters(kind, target[i], source[i]))
            return status;
    return 0;
}

CComplex DbDegToComplex(double db, double degrees)
{
    const double magnitude = std::pow(10.0, db / 20.0);
    const double angle = degrees * kDegree;
    return {magnitude * std::cos(angle), magnitude * std::sin(angle)};
}

CComplex ComplexToDbDeg(const CComplex& value)
{
    const double magnitude = SafeHypot(value.re, value.im);
    const double db = magnitude == 0.0 ? -1000.0 : 20.0 * std::log10(magnitude);
    return {db, ComplexPhaseDeg(value)};
}
