// The table through which the digital simulator evaluates the delay expressions of digital
// primitives (CASE branches, their conditions and DELAY values) with its own evaluator: one entry per
// code node of the compiled expression, in code order.
#pragma once
#include "support/allocation.h"

#include <cstdint>

struct CDigitalDelayEntry {
    int32_t opcode;
    int32_t spare;
    union {
        double value;   // constants (in the double form) and opcode 8
        int32_t index;  // digital states, constants in the integer form, opcodes 142 and 143
    };
};
static_assert(sizeof(CDigitalDelayEntry) == 16);

// Constant mode of CRPNHeader::ToDigitalTable that keeps constants as doubles.
constexpr int kDelayConstantsAsDoubles = 128;

struct CDigitalDelayTable {
    CDigitalDelayEntry* entries = nullptr;  // zeroed block of count entries
    int32_t count = 0;

    CDigitalDelayTable() = default;
    CDigitalDelayTable(const CDigitalDelayTable&) = delete;
    CDigitalDelayTable& operator=(const CDigitalDelayTable&) = delete;
    ~CDigitalDelayTable() { Free(); }

    void Free()
    {
        MyFree(entries);
        entries = nullptr;
        count = 0;
    }
};
