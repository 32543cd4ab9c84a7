// The small-signal (AC) load state of a run: the complex matrix, the lists of its reserved
// elements, the fixed part of the stamps, the complex vectors, the transposed system and the noise
// table of a point (solver/ac_stamping.h holds the operations on it and what they do).
#pragma once
#include "solver/load_state.h"
#include "solver/noise_sources.h"
#include "support/complex_math.h"

#include <cstdint>
#include <memory>
#include <vector>

// The two passes of a family's ACLoad.
enum : int { kAcStamp = 0, kAcPower = 1 };

// The stamps of a kAcStamp pass, for a family that keeps a fixed part: those of the form G + jω·C
// (at omega 1), or the others.
enum : int { kAcFixedTerms = 1, kAcFrequencyTerms = 2 };

struct CAcLoadState {
    // Made and destroyed where the matrix is known (ac_stamping.cpp).
    CAcLoadState();
    ~CAcLoadState();
    CAcLoadState(const CAcLoadState&) = delete;
    CAcLoadState& operator=(const CAcLoadState&) = delete;

    std::unique_ptr<CSparseMatrix> matrix;  // complex
    CElementList elements;                  // the reserve pass's adds of the frequency pass, in order
    // The reserve pass's adds of the fixed pass, in order; dropped when the pass's distinct elements
    // are known (a later fixed pass finds each add's element again by its row and column).
    CElementList fixedElements;
    int32_t fixedAdds = 0;                  // how many adds the fixed pass makes
    // The pass under way (kAcFixedTerms or kAcFrequencyTerms) and the cursor over its list.
    int32_t terms = kAcFrequencyTerms;
    int32_t cursorIndex = 0;
    int32_t cursorCount = 0;
    double** cursorItems = nullptr;
    int32_t reserve = 0;                    // the reserve pass is running
    // The fixed part of this operating point: the distinct elements its adds reach (in address
    // order) and their values G and C side by side. Not ready: the next pass stamps it.
    std::vector<double*> fixedParts;
    std::vector<double> fixedValues;
    int32_t fixedReady = 0;
    // An add found no reserved element left (a family whose stamps differ between passes); its value
    // went into overrunSink.
    int32_t overrun = 0;
    double overrunSink[2] = {0.0, 0.0};

    double frequency = 0.0;  // hertz
    double omega = 0.0;      // 2π·frequency
    // Set by a stamp whose values come from expressions: the run solves the point again until the
    // solution settles.
    int32_t iterationRequest = 0;

    // Complex vectors, real and imaginary part side by side, entry 0 ground.
    std::vector<double> solution;
    std::vector<double> previousSolution;   // the last solve of a point solved again; empty until then
    std::vector<double> rhs;
    std::vector<double> savedExcitation;    // the excitation a transposed pass set aside; empty until then

    // The transposed system (noise): adds land at (column, row), and the right-hand side is the unit
    // excitation of the output node pair.
    int32_t transposed = 0;
    int32_t outputNodes[2] = {0, 0};
    int32_t inputSource[2] = {-1, -1};  // the noise input source's terminals
    // The transfer gain's divisor: 1, or the AC magnitude of a SPICE source that is the noise input
    // (its stamp sets it); 0 counts as 1.
    double inputMagnitude = 0.0;
    // The point's noise sources and the transfer gain from the noise input to the output.
    CNoiseSources noise;
    double noiseGain = 0.0;

    // The power totals of the point: generated (PGT), dissipated (PDT), stored (PST).
    CComplex generated;
    CComplex dissipated;
    CComplex stored;

    // Sizes solution and rhs for unknowns 0..unknowns (zeroed), empties the copies; false: no memory.
    bool SizeVectors(int unknowns);
    // Drops the matrix and the lists of its adds (the next pass must reserve again).
    void ReleaseMatrix();
    // The devices' operating point changed: the next pass stamps the fixed part again.
    void InvalidateFixedPart() { fixedReady = 0; }
    // The complex value of unknown i (0 for ground and for an index outside the vector).
    CComplex Value(int i) const;
    // V(a) − V(b).
    CComplex Voltage(int a, int b) const;
};
