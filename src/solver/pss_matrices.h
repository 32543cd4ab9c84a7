// The matrices of the shooting method (periodic steady state): dense n × n sensitivity matrices,
// the sparse charge-derivative lists the device loads stamp, and the run's shooting state.
//
// Sensitivity of the state at a time point to the state x0 at the start of the period, carried
// from one accepted point to the next. With the charges integrated as
//     i_n = ag0·q(x_n) + ag1·q(x_{n-1}) + ag2·q(x_{n-2})
// and the step's Jacobian A_n = G + ag0·C(x_n), the chain rule gives
//     S_n = A_n⁻¹ · (−ag1·C(x_{n-1})·S_{n-1} − ag2·C(x_{n-2})·S_{n-2})
// (ag2 only at order 2). C(x) is the matrix of charge derivatives dq/dx: what the loads stamp into
// the charge list of their step (the present list) through CThread::StampPSSCharge and
// PSSChargeListAdd. Rows and columns of the lists are unknown indices from 0 (unknown 1 is row 0;
// ground is never stamped).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// A dense matrix, element [i][j] = row i, column j, stored by rows.
class CDenseMatrix {
public:
    CDenseMatrix(int rows, int cols) : rows_(rows), cols_(cols), values_(static_cast<size_t>(rows) * cols, 0.0) {}
    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    double* operator[](int row) { return values_.data() + static_cast<size_t>(row) * cols_; }
    const double* operator[](int row) const { return values_.data() + static_cast<size_t>(row) * cols_; }
    void Fill(double value) { values_.assign(values_.size(), value); }

private:
    int rows_;
    int cols_;
    std::vector<double> values_;
};
using CDenseMatrixPtr = std::unique_ptr<CDenseMatrix>;

enum : int {
    kDenseZero = 0,       // every element 0
    kDenseIdentity = 1,   // the identity
    kDenseKeep = 2,       // the contents as they are
};

// A new matrix initialised as kind says (DenseMatrixInit); null when there is no memory for it.
CDenseMatrixPtr DenseMatrixCreate(int rows, int cols, int kind);
void DenseMatrixInit(CDenseMatrix& m, int kind);
// Frees the matrix; the pointer becomes null (nothing happens when it is null already).
void DenseMatrixFree(CDenseMatrixPtr& m);
// dst := src (same size).
void DenseMatrixCopy(CDenseMatrix& dst, const CDenseMatrix& src);
// dst := a + b element by element (sizes from a).
void DenseMatrixAdd(CDenseMatrix& dst, const CDenseMatrix& a, const CDenseMatrix& b);
// In-place LU factors with partial pivoting by rows: for each column the row of largest magnitude
// among those not used yet is the pivot (the first of equal maxima); perm[k] is the row of the k-th
// pivot and the multipliers take the places of the eliminated elements. The number of row
// exchanges, or −1 at a zero pivot.
int DenseLUFactor(CDenseMatrix& m, std::vector<int>& perm);
// Solves lu · x = rhs into column col of out (rhs is overwritten by the forward substitution).
void DenseLUSolveColumn(const CDenseMatrix& lu, std::vector<double>& rhs, CDenseMatrix& out,
                        const std::vector<int>& perm, int col);
// out := m⁻¹. A singular m (or no memory for the work copy) leaves out unchanged: false.
bool DenseMatrixInvert(CDenseMatrix& out, const CDenseMatrix& m);

// One row of a charge list: its entries in ascending column order.
struct CPSSChargeEntry {
    int32_t column = 0;
    double value = 0.0;
};
struct CPSSChargeList {
    std::vector<std::vector<CPSSChargeEntry>> rows;
    // Every entry's value back to 0; the entries stay, so the next steps stamp into them.
    void ClearValues();
};
// Adds value at (row, column): to the entry there, or a new entry in column order. 0, or 15002
// when there is no memory; rows and columns outside the list are ignored.
int PSSChargeListAdd(CPSSChargeList* list, int row, int column, double value);

// dst := factor · list · src for every row of dst (rows without entries give 0). Elements of src
// below 1e-50 in magnitude are set to 0 there, so that the products never carry denormal values
// from one point to the next. Returns the number of rows.
int SparseRowsTimesDenseScaled(CDenseMatrix& dst, const CPSSChargeList& list, CDenseMatrix& src, double factor);

// The run's shooting state (CThread::engine.pss).
struct CPSSRunState {
    // Settings of the run, from the analysis document.
    int32_t stabilizationPeriods = 1;
    int32_t maximumIterations = 5;
    double maximumError = 1e-6;

    int32_t active = 0;       // a shooting run is in progress: transient runs take the shooting path
    int32_t finished = 0;     // after the last iteration: the next transient run is the final one
    int32_t converged = 0;    // the last iteration's error test
    int32_t iteration = 0;    // 0-based
    double error = 0.0;
    double bestError = 1e50;
    // Points accepted in the present period (the point at the start counts).
    int32_t acceptedPoints = 0;

    std::vector<double> x0, best, residual;   // n each: the start, the best end state, x(T) − x0
    // J the Newton matrix (S − I)⁻¹; S the sensitivity of the present point to x0; S1 and S2 those of
    // the two accepted points before; M, M1, M2 work matrices.
    CDenseMatrixPtr J, S, S1, S2, M, M1, M2;
    // The charge derivatives of the present step (charges[0]) and of the two accepted points before.
    CPSSChargeList charges[3];
    std::vector<double> column, solved;       // n + 1 each: one sensitivity column and its solution

    bool Allocated() const { return S != nullptr; }
};
