// The free names of a calculator expression: slots of name, kind and value. A compile given the
// record puts each name that the symbol table does not know into the first free slot and makes it a
// reference to that slot's value, so the caller can set the values and find the names again.
#pragma once
#include <cstdint>

struct CCalculatorNames {
    static constexpr int kSlots = 20;
    static constexpr int32_t kAnalogKind = 2048;

    int32_t count = kSlots;
    char* names[kSlots] = {};  // owned texts (owned-string routines); null marks a free slot
    int32_t kinds[kSlots] = {};
    double values[kSlots] = {};

    // Every slot free, of the analog kind, with the value 0.
    CCalculatorNames();
    ~CCalculatorNames();
    CCalculatorNames(const CCalculatorNames&) = delete;
    CCalculatorNames& operator=(const CCalculatorNames&) = delete;

    // Frees the names and sets every slot back to the analog kind and 0.
    void Reset();
    // The slot named name, compared without regard to case; -1 when none.
    int Find(const char* name) const;
    // The name of the first slot in use, or null.
    const char* FirstName() const;
};
