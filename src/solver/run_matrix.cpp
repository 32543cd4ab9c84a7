#include "solver/run_matrix.h"

std::unique_ptr<CSparseMatrix> CRunMatrixLink::NewMatrix(int* status) const
{
    std::unique_ptr<CSparseMatrix> matrix = CSparseMatrix::Create(0, true, status, matrixSize, run);
    if (matrix)
        ApplyPivotOptions(*matrix);
    return matrix;
}
