// The circle's constants of the tests' hand calculations.
#pragma once
#include <numbers>

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * std::numbers::pi;
