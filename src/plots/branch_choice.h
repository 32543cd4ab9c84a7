// Which branches of a run one plot (or one dialog) picks by the coordinates of the run's stepping:
// the accumulated run, the temperature, the Monte Carlo case, the value of a DC sweep's second
// variable and the value of each stepped quantity. Every choice is an index into the values of its
// dimension, or "All" (kChoiceAll). The matching of a choice against the branches of an analysis
// document is plots/plot_branch_selection.h.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

constexpr int kChoiceAll = -66;
constexpr int kChoiceSteppedCount = 52;

// The codes of the stepping dimensions, as the X axis of a performance plot names them (2 is the
// plotted expressions themselves, never a stepping dimension).
constexpr int kDimensionTemperature = 1;
constexpr int kDimensionExpressions = 2;
constexpr int kDimensionCase = 3;
constexpr int kDimensionRun = 5;
constexpr int kDimensionDcVariable2 = 6;
constexpr int kDimensionStepped = 1000;   // + the number of the stepped quantity

struct CBranchChoice {
    // A plot starts with every branch chosen.
    CBranchChoice() { parameters.fill(kChoiceAll); }

    int32_t temperature = kChoiceAll;
    int32_t monteCarloCase = kChoiceAll;
    int32_t dcVariable2 = kChoiceAll;
    int32_t run = kChoiceAll;
    std::array<int32_t, kChoiceSteppedCount> parameters{};
    // The branches the choice selected when it was last matched (ascending); restricted is clear
    // while every branch is shown.
    std::vector<int32_t> selected;
    bool restricted = false;

    // The four choices and the parameter choices 0 (the first value each), no selected branches.
    void Clear()
    {
        temperature = monteCarloCase = dcVariable2 = run = 0;
        parameters.fill(0);
        FreeList();
    }
    void FreeList()
    {
        selected.clear();
        restricted = false;
    }
    // The choice of a dimension by its code; null for a code that names none.
    int32_t* Of(int code)
    {
        switch (code) {
        case kDimensionTemperature: return &temperature;
        case kDimensionCase: return &monteCarloCase;
        case kDimensionRun: return &run;
        case kDimensionDcVariable2: return &dcVariable2;
        default:
            if (code >= kDimensionStepped && code < kDimensionStepped + kChoiceSteppedCount)
                return &parameters[static_cast<size_t>(code - kDimensionStepped)];
            return nullptr;
        }
    }
    int32_t Of(int code) const
    {
        const int32_t* choice = const_cast<CBranchChoice*>(this)->Of(code);
        return choice ? *choice : kChoiceAll;
    }
    // Whether the curve of a branch is drawn.
    bool Shows(int branch) const
    {
        return !restricted || std::binary_search(selected.begin(), selected.end(), branch);
    }
};
