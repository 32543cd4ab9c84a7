#include "netlist/digital_state_text.h"

#include "expr/rpn_header.h"
#include "expr/rpn_opcodes.h"

#include <cmath>
#include <cstdint>

namespace {
constexpr char kStateCharacters[] = "0RF1XZ??";
constexpr int kMaxVectorBits = 64;
} // namespace

char* FormatDigitalState(char* out, size_t size, double value, int width)
{
    if (!out || size == 0)
        return out;
    size_t n = 0;
    if (width <= 0) {
        if (size > 1)
            out[n++] = kStateCharacters[DigitalStateOf(value)];
    } else {
        if (width > kMaxVectorBits)
            width = kMaxVectorBits;
        const double whole = std::trunc(value);
        const uint64_t bits = whole >= 0 && whole < 18446744073709551616.0 ? static_cast<uint64_t>(whole) : 0;
        for (int bit = width - 1; bit >= 0 && n + 1 < size; --bit)
            out[n++] = (bits >> bit) & 1 ? '1' : '0';
    }
    out[n] = 0;
    return out;
}

int MaxIndexArgument(const CRPNHeader& header)
{
    int widest = 0;
    for (const CRPNNode* node = header.code.head; node; node = node->next) {
        if (node->opcode != kOpBin || !node->prev || node->prev->opcode != kOpConst)
            continue;
        const double count = node->prev->operand.value;
        if (count > widest && count <= kMaxVectorBits)
            widest = static_cast<int>(count);
    }
    return widest;
}
