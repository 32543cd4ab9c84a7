// One value of the evaluation stack that every run object keeps for its expressions.
#pragma once
#include "support/complex_math.h"

#include <cstdint>

// Slots of a run's evaluation stack; slot 0 is never used, so the largest index is 1049.
constexpr int kEvalStackSize = 1050;

// Value kinds of a slot.
constexpr int32_t kValueNumber = 0;
constexpr int32_t kValueDigital = 1;

// Tags of a slot: ordinary values, and the two array references.
constexpr int32_t kSlotTagValue = 7;
constexpr int32_t kSlotTagArrayName = 631;
constexpr int32_t kSlotTagArrayIndex = 632;

struct EvalSlot {
    int32_t valueKind = kValueNumber;
    int32_t tag = kSlotTagValue;
    CComplex value;
    // What the address-pushing operations leave (the source reference and the local variables);
    // raw words (labels, waveform and array numbers) stand as whole numbers in value.re instead.
    void* address = nullptr;
};
