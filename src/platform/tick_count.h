// The millisecond tick count of the program (a steady clock; wraps like a 32-bit counter).
#pragma once
#include <cstdint>

uint32_t TickCount();

// Test seam: a replacement clock, or null for the steady clock.
extern uint32_t (*TickCountSource)();
