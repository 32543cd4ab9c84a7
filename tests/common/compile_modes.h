// The analysis modes and expression kinds that tests compile expression texts under.
#pragma once
#include <cstdint>

inline constexpr uint32_t kValueMode = 0x100;     // a value text: no analysis
inline constexpr uint32_t kTransientMode = 0x1;   // the texts of a transient analysis
inline constexpr uint32_t kAnalogKinds = 0x840;   // analog expressions with state literals allowed
