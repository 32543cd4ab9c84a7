// The run's charge-state integration: the truncation step of its charge states, family by family
// (solver/integration.h holds the arithmetic).
#pragma once

class CThread;

// min(bound, e²) for the state's step estimate e.
double ChargeTruncationStep(const CThread& run, int state, double bound);

// Lowers bound by the tested charge states of every instance, family by family in the order of
// TruncationFamilyOrder (the states each family's rule names), then by the families that make
// estimates of their own.
double TruncationBound(CThread& run, double bound);

// The next step allowed by truncation error: min(√TruncationBound(1e20), maximum step), and with
// capAtTwice at most twice the present step.
double TruncationTimeStep(CThread& run, bool capAtTwice);
