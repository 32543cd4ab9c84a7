/*
 * Creates a run's matrix and sets its pivot thresholds, passing a failed creation on as null.
 */
#include "solver/run_matrix.h"

std::unique_ptr<CSparseMatrix> CRunMatrixLink::NewMatrix(int* status, bool complex) const
{
    std::unique_ptr<CSparseMatrix> matrix = CSparseMatrix::Create(0, complex, status, matrixSize, run);
    if (matrix)
        ApplyPivotOptions(*matrix);
    return matrix;
}
