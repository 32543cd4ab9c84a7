// What a run needs of its matrices: creation with the run's size and pivot options. The run object
// will hold this as a member; until then the engine's callers keep one beside the run.
#pragma once
#include "solver/sparse_matrix.h"

#include <memory>

class CThread;

struct CRunMatrixLink {
    CThread* run = nullptr;  // whose math-error slot an ordering reads
    int matrixSize = 0;      // the run's number of unknowns (the matrix's rows; real or complex alike)
    double pivrel = 1e-3;    // PIVREL: relative pivot threshold
    double pivtol = 1e-13;   // PIVTOL: absolute pivot threshold

    // CThread::NewMatrix: an empty matrix, real or complex (CSparseMatrix::Create), with room for the
    // run's unknowns and the run's pivot thresholds. Null with the status on failure.
    std::unique_ptr<CSparseMatrix> NewMatrix(int* status, bool complex) const;
    // Hands changed PIVREL and PIVTOL to a matrix; they take effect at its next ordering, which
    // follows every failed factorization.
    void ApplyPivotOptions(CSparseMatrix& matrix) const { matrix.SetPivotThresholds(pivrel, pivtol); }
};
