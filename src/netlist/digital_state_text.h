// Digital values of expressions written as text: a single state as its state character, a vector (the
// number that BIN, OCT, DEC or HEX make of several states) as its bits.
#pragma once
#include <cstddef>

class CRPNHeader;

// Writes value into out (size bytes, always terminated): with width 0 the state character of the
// digital state the value holds ("0", "R", "F", "1", "X", "Z", "?"), else the low width bits of the
// value, the most significant first. Returns out.
char* FormatDigitalState(char* out, size_t size, double value, int width);

// The width of the vector a digital expression ends in: the largest constant operand that stands just
// before a vector operation (opcode 131) of the header's code; 0 when the code has none.
int MaxIndexArgument(const CRPNHeader& header);
