// Keeps the IEEE flags that a caller raised before an expression pass out of the pass's own fault
// check: they are put aside when the pass starts and raised again when it ends (after the pass has
// dealt with its own), so a pass never reports its caller's fault and never hides it either.
#pragma once
#include <cfenv>

class FPFlagsAside {
public:
    // The flags that fail a pass: those the guard turns into faults, and underflow where a pass reads
    // the pending math error (which counts it).
    static constexpr int kFaultFlags = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;
    static constexpr int kMathErrorFlags = kFaultFlags | FE_UNDERFLOW;

    explicit FPFlagsAside(int flags) : saved_(std::fetestexcept(flags))
    {
        if (saved_)
            std::feclearexcept(saved_);
    }
    FPFlagsAside(const FPFlagsAside&) = delete;
    FPFlagsAside& operator=(const FPFlagsAside&) = delete;

    // Raises the caller's flags again (once).
    void Restore()
    {
        if (saved_)
            std::feraiseexcept(saved_);
        saved_ = 0;
    }

private:
    int saved_;
};
