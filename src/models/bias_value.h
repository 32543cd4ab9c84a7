// A value with its partial derivatives by the gate, drain and bulk voltages (the source held): the
// forward-mode derivative the MOSFET families compute their currents and charges in. Every operation
// carries the chain rule, so the conductances and capacitances are the exact derivatives of what
// the same lines compute. A quotient takes one division: the reciprocal of the divisor, which its
// slopes need anyway, times the dividend (a value may differ from the plain double's a / b in its
// last bit); otherwise the values are those the same expressions give in plain doubles.
//
// Constants are written as doubles: in the core's strict floating-point mode the compiler converts
// an integer literal at run time, at every use.
#pragma once
#include <cmath>

struct CBiasValue {
    double v = 0.0;   // the value
    double g = 0.0;   // ∂/∂vgs
    double d = 0.0;   // ∂/∂vds
    double b = 0.0;   // ∂/∂vbs
    constexpr CBiasValue() = default;
    constexpr CBiasValue(double value) : v(value) {}   // a constant
    constexpr CBiasValue(double value, double dg, double dd, double db) : v(value), g(dg), d(dd), b(db) {}
};

// f(a) with f'(a) given: the chain rule.
constexpr CBiasValue Chain(double value, const CBiasValue& a, double slope)
{
    return {value, a.g * slope, a.d * slope, a.b * slope};
}
constexpr CBiasValue operator-(const CBiasValue& a) { return {-a.v, -a.g, -a.d, -a.b}; }
constexpr CBiasValue operator+(const CBiasValue& a, const CBiasValue& b)
{
    return {a.v + b.v, a.g + b.g, a.d + b.d, a.b + b.b};
}
constexpr CBiasValue operator-(const CBiasValue& a, const CBiasValue& b)
{
    return {a.v - b.v, a.g - b.g, a.d - b.d, a.b - b.b};
}
constexpr CBiasValue operator*(const CBiasValue& a, const CBiasValue& b)
{
    return {a.v * b.v, a.g * b.v + a.v * b.g, a.d * b.v + a.v * b.d, a.b * b.v + a.v * b.b};
}
constexpr CBiasValue operator/(const CBiasValue& a, const CBiasValue& b)
{
    const double inverse = 1.0 / b.v;
    const double q = a.v * inverse;
    return {q, (a.g - q * b.g) * inverse, (a.d - q * b.d) * inverse, (a.b - q * b.b) * inverse};
}
// With a constant: the same values, without the products of zero derivatives.
constexpr CBiasValue operator+(const CBiasValue& a, double k) { return {a.v + k, a.g, a.d, a.b}; }
constexpr CBiasValue operator+(double k, const CBiasValue& a) { return {k + a.v, a.g, a.d, a.b}; }
constexpr CBiasValue operator-(const CBiasValue& a, double k) { return {a.v - k, a.g, a.d, a.b}; }
constexpr CBiasValue operator-(double k, const CBiasValue& a) { return {k - a.v, -a.g, -a.d, -a.b}; }
constexpr CBiasValue operator*(const CBiasValue& a, double k) { return {a.v * k, a.g * k, a.d * k, a.b * k}; }
constexpr CBiasValue operator*(double k, const CBiasValue& a) { return {k * a.v, k * a.g, k * a.d, k * a.b}; }
constexpr CBiasValue operator/(const CBiasValue& a, double k)
{
    const double inverse = 1.0 / k;
    return {a.v * inverse, a.g * inverse, a.d * inverse, a.b * inverse};
}
constexpr CBiasValue operator/(double k, const CBiasValue& a)
{
    const double inverse = 1.0 / a.v;
    const double q = k * inverse;
    const double slope = -q * inverse;
    return {q, a.g * slope, a.d * slope, a.b * slope};
}
constexpr CBiasValue& operator+=(CBiasValue& a, const CBiasValue& b) { return a = a + b; }
constexpr CBiasValue& operator*=(CBiasValue& a, const CBiasValue& b) { return a = a * b; }
inline CBiasValue Sqrt(const CBiasValue& a)
{
    const double r = std::sqrt(a.v);
    return Chain(r, a, 0.5 / r);
}
inline CBiasValue Exp(const CBiasValue& a)
{
    const double e = std::exp(a.v);
    return Chain(e, a, e);
}
inline CBiasValue Log(const CBiasValue& a) { return Chain(std::log(a.v), a, 1.0 / a.v); }
inline CBiasValue Atan(const CBiasValue& a) { return Chain(std::atan(a.v), a, 1.0 / (1.0 + a.v * a.v)); }
inline CBiasValue Cos(const CBiasValue& a) { return Chain(std::cos(a.v), a, -std::sin(a.v)); }
inline CBiasValue Fabs(const CBiasValue& a) { return a.v < 0.0 ? -a : a; }
// As std::max and std::min: the first argument unless the second is strictly beyond it.
inline CBiasValue Max(const CBiasValue& a, const CBiasValue& b) { return a.v < b.v ? b : a; }
inline CBiasValue Min(const CBiasValue& a, const CBiasValue& b) { return b.v < a.v ? b : a; }

// A value with its derivative by the bulk voltage alone (the body-effect terms of a MOSFET): the
// lane of CBiasValue's ∂/∂vbs by the same operations, without the gate and drain lanes, which stay
// zero there. It widens to a CBiasValue wherever it meets one.
struct CBulkValue {
    double v = 0.0;   // the value
    double b = 0.0;   // ∂/∂vbs
    constexpr CBulkValue() = default;
    constexpr CBulkValue(double value) : v(value) {}   // a constant
    constexpr CBulkValue(double value, double db) : v(value), b(db) {}
    constexpr operator CBiasValue() const { return {v, 0.0, 0.0, b}; }
};
constexpr CBulkValue operator-(const CBulkValue& a) { return {-a.v, -a.b}; }
constexpr CBulkValue operator+(const CBulkValue& a, const CBulkValue& b) { return {a.v + b.v, a.b + b.b}; }
constexpr CBulkValue operator-(const CBulkValue& a, const CBulkValue& b) { return {a.v - b.v, a.b - b.b}; }
constexpr CBulkValue operator*(const CBulkValue& a, const CBulkValue& b) { return {a.v * b.v, a.b * b.v + a.v * b.b}; }
constexpr CBulkValue operator/(const CBulkValue& a, const CBulkValue& b)
{
    const double inverse = 1.0 / b.v;
    const double q = a.v * inverse;
    return {q, (a.b - q * b.b) * inverse};
}
constexpr CBulkValue operator+(const CBulkValue& a, double k) { return {a.v + k, a.b}; }
constexpr CBulkValue operator+(double k, const CBulkValue& a) { return {k + a.v, a.b}; }
constexpr CBulkValue operator-(const CBulkValue& a, double k) { return {a.v - k, a.b}; }
constexpr CBulkValue operator-(double k, const CBulkValue& a) { return {k - a.v, -a.b}; }
constexpr CBulkValue operator*(const CBulkValue& a, double k) { return {a.v * k, a.b * k}; }
constexpr CBulkValue operator*(double k, const CBulkValue& a) { return {k * a.v, k * a.b}; }
constexpr CBulkValue operator/(const CBulkValue& a, double k)
{
    const double inverse = 1.0 / k;
    return {a.v * inverse, a.b * inverse};
}
constexpr CBulkValue operator/(double k, const CBulkValue& a)
{
    const double inverse = 1.0 / a.v;
    const double q = k * inverse;
    return {q, a.b * (-q * inverse)};
}
// A full value with a bulk-only one: the operations of CBiasValue with the zero gate and drain
// lanes of the bulk value left out (the same values, the products of zero not taken).
constexpr CBiasValue operator+(const CBiasValue& a, const CBulkValue& b) { return {a.v + b.v, a.g, a.d, a.b + b.b}; }
constexpr CBiasValue operator+(const CBulkValue& a, const CBiasValue& b) { return {a.v + b.v, b.g, b.d, a.b + b.b}; }
constexpr CBiasValue operator-(const CBiasValue& a, const CBulkValue& b) { return {a.v - b.v, a.g, a.d, a.b - b.b}; }
constexpr CBiasValue operator-(const CBulkValue& a, const CBiasValue& b) { return {a.v - b.v, -b.g, -b.d, a.b - b.b}; }
constexpr CBiasValue operator*(const CBiasValue& a, const CBulkValue& b)
{
    return {a.v * b.v, a.g * b.v, a.d * b.v, a.b * b.v + a.v * b.b};
}
constexpr CBiasValue operator*(const CBulkValue& a, const CBiasValue& b)
{
    return {a.v * b.v, a.v * b.g, a.v * b.d, a.b * b.v + a.v * b.b};
}
constexpr CBiasValue operator/(const CBiasValue& a, const CBulkValue& b)
{
    const double inverse = 1.0 / b.v;
    const double q = a.v * inverse;
    return {q, a.g * inverse, a.d * inverse, (a.b - q * b.b) * inverse};
}
constexpr CBiasValue operator/(const CBulkValue& a, const CBiasValue& b)
{
    const double inverse = 1.0 / b.v;
    const double q = a.v * inverse;
    return {q, -(q * b.g) * inverse, -(q * b.d) * inverse, (a.b - q * b.b) * inverse};
}
inline CBulkValue Sqrt(const CBulkValue& a)
{
    const double r = std::sqrt(a.v);
    return {r, a.b * (0.5 / r)};
}
inline CBulkValue Exp(const CBulkValue& a)
{
    const double e = std::exp(a.v);
    return {e, a.b * e};
}

// a / k with 1 / k given: a times the reciprocal, without a division.
constexpr CBiasValue DivideBy(const CBiasValue& a, double k, double inverse)
{
    return {a.v * inverse, a.g * inverse, a.d * inverse, a.b * inverse};
}
constexpr CBulkValue DivideBy(const CBulkValue& a, double k, double inverse) { return {a.v * inverse, a.b * inverse}; }

// The value with its derivatives scaled by k (the guards of a published model that scale the
// derivatives only).
constexpr CBiasValue ScaledSlope(const CBiasValue& a, double value, double k)
{
    return {value, k * a.g, k * a.d, k * a.b};
}
