#include "solver/run_matrix.h"
#include "solver/sparse_matrix.h"
#include "support/allocation.h"
#include "support/fp_guard.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using Complex = std::complex<double>;

// Dense LU with partial pivoting: the reference the sparse solutions are held to.
template <typename T>
std::vector<T> DenseSolve(std::vector<std::vector<T>> a, std::vector<T> b)
{
    const size_t n = b.size();
    for (size_t k = 0; k < n; ++k) {
        size_t best = k;
        for (size_t i = k + 1; i < n; ++i)
            if (std::abs(a[i][k]) > std::abs(a[best][k]))
                best = i;
        std::swap(a[k], a[best]);
        std::swap(b[k], b[best]);
        for (size_t i = k + 1; i < n; ++i) {
            const T factor = a[i][k] / a[k][k];
            for (size_t j = k; j < n; ++j)
                a[i][j] -= factor * a[k][j];
            b[i] -= factor * b[k];
        }
    }
    std::vector<T> x(n);
    for (size_t k = n; k-- > 0;) {
        T total = b[k];
        for (size_t j = k + 1; j < n; ++j)
            total -= a[k][j] * x[j];
        x[k] = total / a[k][k];
    }
    return x;
}

// A system given by its entries at external indices 1..n (entries at the same place add up).
template <typename T>
struct System {
    int n = 0;
    std::map<std::pair<int, int>, T> entries;
    std::vector<T> rhs;  // 1..n; entry 0 is ground

    void Add(int row, int col, T value)
    {
        if (row > 0 && col > 0)
            entries[{row, col}] += value;
    }
    std::vector<T> Dense() const
    {
        std::vector<std::vector<T>> a(n, std::vector<T>(n, T{}));
        for (const auto& [place, value] : entries)
            a[place.first - 1][place.second - 1] = value;
        std::vector<T> b(rhs.begin() + 1, rhs.end());
        std::vector<T> x = DenseSolve(a, b);
        x.insert(x.begin(), T{});
        return x;
    }
};

void Load(CSparseMatrix& matrix, const System<double>& system)
{
    for (const auto& [place, value] : system.entries) {
        CSparseElement* element = matrix.GetElement(place.first, place.second);
        ASSERT_NE(element, nullptr);
        element->real += value;
    }
}

void Load(CSparseMatrix& matrix, const System<Complex>& system)
{
    for (const auto& [place, value] : system.entries) {
        CSparseElement* element = matrix.GetElement(place.first, place.second);
        ASSERT_NE(element, nullptr);
        element->real += value.real();
        ImagPart(element) += value.imag();
    }
}

std::vector<double> SolveReal(CSparseMatrix& matrix, const System<double>& system, int* status)
{
    std::vector<double> x(system.rhs.size(), -7.0);
    *status = matrix.Factor();
    if (*status == 0)
        *status = matrix.Solve(system.rhs.data(), x.data());
    return x;
}

std::vector<Complex> SolveComplex(CSparseMatrix& matrix, const System<Complex>& system, int* status)
{
    std::vector<double> rhs;
    for (const Complex& value : system.rhs) {
        rhs.push_back(value.real());
        rhs.push_back(value.imag());
    }
    std::vector<double> x(rhs.size(), 0.0);
    *status = matrix.Factor();
    if (*status == 0)
        *status = matrix.Solve(rhs.data(), x.data());
    std::vector<Complex> result;
    for (size_t i = 0; i < x.size(); i += 2)
        result.emplace_back(x[i], x[i + 1]);
    return result;
}

// Largest difference from the reference, relative to the reference's largest entry.
template <typename T>
double RelativeError(const std::vector<T>& x, const std::vector<T>& reference)
{
    double largest = 0.0;
    double error = 0.0;
    for (size_t i = 1; i < reference.size(); ++i) {
        largest = std::max(largest, std::abs(reference[i]));
        error = std::max(error, std::abs(x[i] - reference[i]));
    }
    return error / largest;
}

// Normwise backward error of x: |b - Ax| / (|A| |x| + |b|), infinity norms.
template <typename T>
double BackwardError(const System<T>& system, const std::vector<T>& x)
{
    std::vector<T> residual(system.rhs);
    std::vector<double> rowSums(system.rhs.size(), 0.0);
    for (const auto& [place, value] : system.entries) {
        residual[place.first] -= value * x[place.second];
        rowSums[place.first] += std::abs(value);
    }
    double r = 0.0, a = 0.0, xn = 0.0, b = 0.0;
    for (size_t i = 1; i < residual.size(); ++i) {
        r = std::max(r, std::abs(residual[i]));
        a = std::max(a, rowSums[i]);
        xn = std::max(xn, std::abs(x[i]));
        b = std::max(b, std::abs(system.rhs[i]));
    }
    return r / (a * xn + b);
}

template <typename T>
T RandomValue(std::mt19937& random, double low, double high);
template <>
double RandomValue<double>(std::mt19937& random, double low, double high)
{
    std::uniform_real_distribution<double> magnitude(low, high);
    return (random() & 1 ? 1.0 : -1.0) * magnitude(random);
}
template <>
Complex RandomValue<Complex>(std::mt19937& random, double low, double high)
{
    return {RandomValue<double>(random, low, high), RandomValue<double>(random, low, high)};
}

// A random non-singular sparse system: a strong entry on a random permutation (so many diagonals are
// missing and pivots must be found off the diagonal), and weaker entries scattered over the matrix.
template <typename T>
System<T> RandomSystem(int n, int extraPerRow, unsigned seed)
{
    std::mt19937 random(seed);
    System<T> system;
    system.n = n;
    std::vector<int> permutation(n);
    for (int i = 0; i < n; ++i)
        permutation[i] = i + 1;
    std::shuffle(permutation.begin(), permutation.end(), random);
    for (int row = 1; row <= n; ++row) {
        system.Add(row, permutation[row - 1], RandomValue<T>(random, 2.0, 4.0));
        for (int e = 0; e < extraPerRow; ++e)
            system.Add(row, 1 + static_cast<int>(random() % n), RandomValue<T>(random, 0.01, 1.0));
    }
    system.rhs.assign(n + 1, T{});
    for (int i = 1; i <= n; ++i)
        system.rhs[i] = RandomValue<T>(random, 0.1, 10.0);
    return system;
}

// The same structure with every value changed a little (pivots stay usable in the kept order).
template <typename T>
System<T> Perturbed(const System<T>& system, unsigned seed)
{
    std::mt19937 random(seed);
    System<T> changed = system;
    for (auto& entry : changed.entries)
        entry.second *= 1.0 + 0.2 * RandomValue<double>(random, 0.0, 1.0);
    for (size_t i = 1; i < changed.rhs.size(); ++i)
        changed.rhs[i] = RandomValue<T>(random, 0.1, 10.0);
    return changed;
}

struct Order {
    std::vector<int> rows;
    std::vector<int> cols;
    bool operator==(const Order&) const = default;
};

Order OrderOf(const CSparseMatrix& matrix)
{
    Order order;
    for (int i = 1; i <= matrix.Size(); ++i) {
        order.rows.push_back(matrix.ExternalRowOf(i));
        order.cols.push_back(matrix.ExternalColOf(i));
    }
    return order;
}

class SparseMatrixTest : public ::testing::Test {
protected:
    void SetUp() override { ResetFPU(); }

    std::unique_ptr<CSparseMatrix> NewMatrix(bool complex = false)
    {
        int status = -1;
        std::unique_ptr<CSparseMatrix> matrix = CSparseMatrix::Create(0, complex, &status);
        EXPECT_EQ(status, 0);
        return matrix;
    }
};

struct RandomCase {
    int n;
    int extraPerRow;
    unsigned seed;
};

// The sparse solution is held to the dense one by its normwise backward error. With PIVREL 1 every
// pivot dominates its column, as with partial pivoting, and the error is that of the dense LU; the
// default PIVREL 1e-3 trades some pivot growth for fewer fill-ins.
double AllowedBackwardError(double pivrel, double denseError)
{
    return pivrel == 1.0 ? 8.0 * denseError + 2e-16 : 1e-9;
}

class SparseRandomTest : public SparseMatrixTest, public ::testing::WithParamInterface<RandomCase> {
protected:
    template <typename T>
    void SolveAndRefactor()
    {
        const RandomCase c = GetParam();
        for (double pivrel : {1.0, 1e-3}) {
            SCOPED_TRACE(testing::Message() << "PIVREL " << pivrel);
            const System<T> system = RandomSystem<T>(c.n, c.extraPerRow, c.seed);
            auto matrix = NewMatrix(std::is_same_v<T, Complex>);
            matrix->SetPivotThresholds(pivrel, 0.0);
            Load(*matrix, system);
            int status = -1;
            std::vector<T> x = Solve(*matrix, system, &status);
            ASSERT_EQ(status, 0);
            EXPECT_LT(BackwardError(system, x), AllowedBackwardError(pivrel, BackwardError(system, system.Dense())));
            EXPECT_FALSE(matrix->NeedsOrdering());
            const Order order = OrderOf(*matrix);
            const int fillins = matrix->FillinCount();
            const int elements = matrix->ElementCount();
            EXPECT_EQ(elements, static_cast<int>(system.entries.size()) + fillins);

            for (unsigned round = 1; round <= 3; ++round) {
                SCOPED_TRACE(testing::Message() << "refactorization " << round);
                const System<T> changed = Perturbed(system, c.seed + round);
                matrix->Clear();
                Load(*matrix, changed);
                x = Solve(*matrix, changed, &status);
                ASSERT_EQ(status, 0);
                EXPECT_LT(BackwardError(changed, x),
                          AllowedBackwardError(pivrel, BackwardError(changed, changed.Dense())));
                EXPECT_TRUE(OrderOf(*matrix) == order);
                EXPECT_EQ(matrix->FillinCount(), fillins);
                EXPECT_EQ(matrix->ElementCount(), elements);
            }
        }
    }
    static std::vector<double> Solve(CSparseMatrix& matrix, const System<double>& system, int* status)
    {
        return SolveReal(matrix, system, status);
    }
    static std::vector<Complex> Solve(CSparseMatrix& matrix, const System<Complex>& system, int* status)
    {
        return SolveComplex(matrix, system, status);
    }
};

TEST_P(SparseRandomTest, RealSolutionMatchesDenseLUAndRefactorKeepsOrder)
{
    SolveAndRefactor<double>();
}

TEST_P(SparseRandomTest, ComplexSolutionMatchesDenseLUAndRefactorKeepsOrder)
{
    SolveAndRefactor<Complex>();
}

INSTANTIATE_TEST_SUITE_P(Systems, SparseRandomTest,
                         ::testing::Values(RandomCase{1, 0, 1}, RandomCase{5, 1, 2}, RandomCase{12, 2, 3},
                                           RandomCase{40, 3, 4}, RandomCase{150, 2, 5}, RandomCase{300, 4, 6},
                                           RandomCase{60, 12, 7}));

// Modified-nodal matrices: resistors between nodes, independent voltage sources (a branch unknown each,
// ±1 couplings and an empty branch diagonal), a voltage-controlled voltage source and a current source.
struct Mna {
    System<double> system;
    int nodes = 0;
    int branches = 0;

    explicit Mna(int nodeCount) : nodes(nodeCount) {}
    void Resistor(int a, int b, double ohms)
    {
        const double g = 1.0 / ohms;
        system.Add(a, a, g);
        system.Add(b, b, g);
        system.Add(a, b, -g);
        system.Add(b, a, -g);
    }
    int Branch() { return nodes + ++branches; }
    void VoltageSource(int plus, int minus, double volts)
    {
        const int k = Branch();
        system.Add(plus, k, 1.0);
        system.Add(minus, k, -1.0);
        system.Add(k, plus, 1.0);
        system.Add(k, minus, -1.0);
        rhs[k] += volts;
    }
    // V(plus) - V(minus) = gain * (V(cp) - V(cm))
    void Vcvs(int plus, int minus, int cp, int cm, double gain)
    {
        const int k = Branch();
        system.Add(plus, k, 1.0);
        system.Add(minus, k, -1.0);
        system.Add(k, plus, 1.0);
        system.Add(k, minus, -1.0);
        system.Add(k, cp, -gain);
        system.Add(k, cm, gain);
    }
    void CurrentSource(int from, int to, double amps)
    {
        rhs[from] -= amps;
        rhs[to] += amps;
    }
    void Finish()
    {
        system.n = nodes + branches;
        system.rhs.assign(system.n + 1, 0.0);
        for (const auto& [index, value] : rhs)
            if (index > 0)
                system.rhs[index] = value;
    }
    std::map<int, double> rhs;
};

Mna ResistorGrid(int side, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> ohms(10.0, 10e3);
    const int nodeCount = side * side;
    Mna mna(nodeCount);
    auto node = [side](int r, int c) { return r * side + c + 1; };
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            if (c + 1 < side)
                mna.Resistor(node(r, c), node(r, c + 1), ohms(random));
            if (r + 1 < side)
                mna.Resistor(node(r, c), node(r + 1, c), ohms(random));
        }
    mna.Resistor(node(side - 1, side - 1), 0, 50.0);
    mna.VoltageSource(node(0, 0), 0, 5.0);
    mna.VoltageSource(node(side / 2, side / 2), node(0, side - 1), 1.5);
    mna.Vcvs(node(side - 1, 0), 0, node(1, 1), node(side - 1, side - 1), 2.0);
    mna.CurrentSource(0, node(side - 1, side / 2), 1e-3);
    mna.Finish();
    return mna;
}

TEST_F(SparseMatrixTest, ModifiedNodalMatricesMatchDenseLU)
{
    for (int side : {3, 6, 15}) {
        const Mna mna = ResistorGrid(side, static_cast<unsigned>(side));
        auto matrix = NewMatrix();
        Load(*matrix, mna.system);
        ASSERT_EQ(matrix->PreorderMNA(), 0);
        int status = -1;
        const std::vector<double> x = SolveReal(*matrix, mna.system, &status);
        ASSERT_EQ(status, 0) << "side " << side;
        EXPECT_LT(RelativeError(x, mna.system.Dense()), 1e-10) << "side " << side;
        EXPECT_NEAR(x[1], 5.0, 1e-12);
    }
}

TEST_F(SparseMatrixTest, RcLadderOrdersWithoutFillins)
{
    // A transient step's matrix of a 1000-section RC ladder driven by a voltage source: a band with an
    // elimination order that creates nothing, which the ordering must find.
    const int sections = 1000;
    Mna mna(sections + 1);
    for (int k = 1; k <= sections; ++k) {
        mna.Resistor(k, k + 1, 1e3);
        mna.Resistor(k + 1, 0, 1.0);  // C / h of a 1 nF capacitor at a 1 ns step
        mna.CurrentSource(0, k + 1, 0.5);
    }
    mna.VoltageSource(1, 0, 1.0);
    mna.Finish();
    auto matrix = NewMatrix();
    Load(*matrix, mna.system);
    ASSERT_EQ(matrix->PreorderMNA(), 0);
    int status = -1;
    const std::vector<double> x = SolveReal(*matrix, mna.system, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(matrix->FillinCount(), 0);
    EXPECT_LT(BackwardError(mna.system, x), 1e-15);
    EXPECT_DOUBLE_EQ(x[1], 1.0);
}

TEST_F(SparseMatrixTest, PreorderMovesVoltageSourceTwinsOntoTheDiagonal)
{
    // 2 S from node 1 to ground, 3 V source on node 1 with branch unknown 2.
    Mna mna(1);
    mna.Resistor(1, 0, 0.5);
    mna.VoltageSource(1, 0, 3.0);
    mna.Finish();
    auto matrix = NewMatrix();
    Load(*matrix, mna.system);
    ASSERT_EQ(matrix->PreorderMNA(), 0);
    EXPECT_EQ(matrix->ExternalColOf(1), 2);
    EXPECT_EQ(matrix->ExternalColOf(2), 1);
    EXPECT_EQ(matrix->ExternalRowOf(1), 1);
    int status = -1;
    const std::vector<double> x = SolveReal(*matrix, mna.system, &status);
    ASSERT_EQ(status, 0);
    EXPECT_DOUBLE_EQ(x[1], 3.0);
    EXPECT_DOUBLE_EQ(x[2], -6.0);
    EXPECT_EQ(matrix->FillinCount(), 0);
    // Once ordered, preordering changes nothing.
    const Order order = OrderOf(*matrix);
    EXPECT_EQ(matrix->PreorderMNA(), 0);
    EXPECT_TRUE(OrderOf(*matrix) == order);
}

TEST_F(SparseMatrixTest, SingularMatricesReportTheirStatusAndStep)
{
    struct Case {
        const char* name;
        std::vector<std::tuple<int, int, double>> entries;
    };
    const Case cases[] = {
        // Column 3 is empty: no pivot is left for the last step.
        {"structurally singular", {{1, 1, 2.0}, {2, 2, 1.0}, {3, 1, 1.0}, {3, 2, 4.0}}},
        // Every candidate of the reduced matrix is zero.
        {"all zero", {{1, 1, 0.0}, {1, 2, 0.0}, {2, 1, 0.0}, {2, 2, 0.0}}},
        // Rank one: the second step finds only an exact zero.
        {"dependent rows", {{1, 1, 1.0}, {1, 2, 2.0}, {2, 1, 2.0}, {2, 2, 4.0}}},
    };
    for (const Case& c : cases) {
        auto matrix = NewMatrix();
        for (const auto& [row, col, value] : c.entries)
            matrix->GetElement(row, col)->real = value;
        EXPECT_EQ(matrix->Factor(), kStatusMatrixSingular) << c.name;
        EXPECT_EQ(CSparseMatrix::GetError(matrix.get()), kStatusMatrixSingular) << c.name;
        EXPECT_GT(matrix->SingularRow(), 0) << c.name;
        EXPECT_GT(matrix->SingularCol(), 0) << c.name;
        EXPECT_FALSE(matrix->IsFactored()) << c.name;
        EXPECT_TRUE(matrix->NeedsOrdering()) << c.name;
        std::vector<double> rhs(4, 1.0);
        std::vector<double> x(4, -7.0);
        EXPECT_EQ(matrix->Solve(rhs.data(), x.data()), kStatusMatrixSingular) << c.name;
        EXPECT_EQ(x, std::vector<double>(4, -7.0)) << c.name;
    }
}

TEST_F(SparseMatrixTest, ComplexZeroPivotIsSingular)
{
    auto matrix = NewMatrix(true);
    ImagPart(matrix->GetElement(1, 1)) = 1.0;
    matrix->GetElement(1, 2)->real = 1.0;
    ImagPart(matrix->GetElement(2, 1)) = 2.0;
    matrix->GetElement(2, 2)->real = 2.0;
    EXPECT_EQ(matrix->Factor(), kStatusMatrixSingular);
}

TEST_F(SparseMatrixTest, FullRelativeThresholdStillOrdersForFewFillins)
{
    // A 30 x 30 grid whose couplings often exceed the diagonals. With PIVREL 1 (the operating
    // point's last retry phase) a column's strictly largest element is still a candidate, and the
    // candidates compete on their fill-ins; were only the largest element of the whole reduced
    // matrix taken, the order would ignore sparsity and the factors would fill up.
    constexpr int side = 30;
    System<double> system;
    system.n = side * side;
    std::mt19937 random(7);
    const auto node = [](int i, int j) { return i * side + j + 1; };
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            system.Add(node(i, j), node(i, j), RandomValue<double>(random, 0.5, 1.5));
            for (auto [di, dj] : {std::pair{0, 1}, {1, 0}})
                if (i + di < side && j + dj < side) {
                    system.Add(node(i, j), node(i + di, j + dj), RandomValue<double>(random, -2.0, 2.0));
                    system.Add(node(i + di, j + dj), node(i, j), RandomValue<double>(random, -2.0, 2.0));
                }
        }
    system.rhs.assign(system.n + 1, 1.0);
    std::map<double, int> fillins;
    for (double pivrel : {1e-3, 1.0}) {
        SCOPED_TRACE(testing::Message() << "PIVREL " << pivrel);
        auto matrix = NewMatrix();
        matrix->SetPivotThresholds(pivrel, 0.0);
        Load(*matrix, system);
        int status = -1;
        const std::vector<double> x = SolveReal(*matrix, system, &status);
        ASSERT_EQ(status, 0);
        EXPECT_LT(BackwardError(system, x), 1e-12);
        fillins[pivrel] = matrix->FillinCount();
    }
    // Partial pivoting costs fill-ins (2.6 times here); the whole-matrix largest, 9.5 times.
    EXPECT_LT(fillins[1.0], 4 * fillins[1e-3]);
}

TEST_F(SparseMatrixTest, CandidatesBelowBothThresholdsStillFactor)
{
    auto matrix = NewMatrix();
    matrix->SetPivotThresholds(1e-3, 1e-13);
    matrix->GetElement(1, 1)->real = 1e-20;
    matrix->GetElement(2, 2)->real = 4e-20;
    matrix->GetElement(1, 2)->real = 1e-22;
    const std::vector<double> rhs = {0.0, 1e-20, 8e-20};
    std::vector<double> x(3, 0.0);
    ASSERT_EQ(matrix->Factor(), 0);
    ASSERT_EQ(matrix->Solve(rhs.data(), x.data()), 0);
    EXPECT_NEAR(x[2], 2.0, 1e-12);
    EXPECT_NEAR(x[1], 1.0 - 2e-2, 1e-12);
}

TEST_F(SparseMatrixTest, AbsoluteThresholdKeepsTinyDiagonalsFromBeingPivots)
{
    // Both diagonals dominate their columns; only the absolute threshold tells the first one apart.
    for (double pivtol : {0.0, 1e-13}) {
        CRunMatrixLink link;
        link.pivtol = pivtol;
        int status = -1;
        auto matrix = link.NewMatrix(&status, false);
        ASSERT_EQ(status, 0);
        matrix->GetElement(1, 1)->real = 1e-14;
        matrix->GetElement(1, 2)->real = 1e-16;
        matrix->GetElement(2, 1)->real = 1e-16;
        matrix->GetElement(2, 2)->real = 1.0;
        ASSERT_EQ(matrix->Factor(), 0);
        EXPECT_DOUBLE_EQ(matrix->AbsoluteThreshold(), pivtol);
        EXPECT_EQ(matrix->ExternalRowOf(1), pivtol == 0.0 ? 1 : 2) << "PIVTOL " << pivtol;
    }
}

TEST_F(SparseMatrixTest, RunLinkCreatesMatricesWithTheRunsThresholds)
{
    CRunMatrixLink link;
    link.matrixSize = 40;
    link.pivrel = 0.25;
    link.pivtol = 1e-9;
    int status = -1;
    auto real = link.NewMatrix(&status, false);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(real->IsComplex());
    EXPECT_FALSE(real->HoldsImaginary());
    // A real matrix's elements have no imaginary part, so it never takes complex arithmetic.
    EXPECT_FALSE(real->SetComplex());
    EXPECT_FALSE(real->IsComplex());
    auto matrix = link.NewMatrix(&status, true);
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(matrix->IsComplex());
    EXPECT_TRUE(matrix->HoldsImaginary());
    EXPECT_EQ(matrix->Size(), 0);
    EXPECT_DOUBLE_EQ(matrix->RelativeThreshold(), 0.25);
    EXPECT_DOUBLE_EQ(matrix->AbsoluteThreshold(), 1e-9);
    // Out-of-range thresholds leave the stored ones alone.
    matrix->SetPivotThresholds(0.0, -1.0);
    matrix->SetPivotThresholds(1.5, -2.0);
    EXPECT_DOUBLE_EQ(matrix->RelativeThreshold(), 0.25);
    EXPECT_DOUBLE_EQ(matrix->AbsoluteThreshold(), 1e-9);
}

TEST_F(SparseMatrixTest, FailedRefactorizationOrdersAnewNextTime)
{
    auto matrix = NewMatrix();
    auto load = [&](double a, double b, double c, double d) {
        matrix->Clear();
        matrix->GetElement(1, 1)->real = a;
        matrix->GetElement(1, 2)->real = b;
        matrix->GetElement(2, 1)->real = c;
        matrix->GetElement(2, 2)->real = d;
    };
    load(4.0, 1.0, 1.0, 4.0);
    ASSERT_EQ(matrix->Factor(), 0);
    const Order order = OrderOf(*matrix);
    const int firstPivot = matrix->ExternalRowOf(1);

    // In the kept order the first pivot is now exactly 0, although another order would succeed.
    if (firstPivot == 1)
        load(0.0, 2.0, 3.0, 5.0);
    else
        load(5.0, 3.0, 2.0, 0.0);
    EXPECT_EQ(matrix->Factor(), kStatusMatrixSingular);
    EXPECT_EQ(matrix->SingularRow(), firstPivot);
    EXPECT_TRUE(OrderOf(*matrix) == order);
    EXPECT_TRUE(matrix->NeedsOrdering());

    // Reloaded, the next factorization orders anew and succeeds.
    if (firstPivot == 1)
        load(0.0, 2.0, 3.0, 5.0);
    else
        load(5.0, 3.0, 2.0, 0.0);
    ASSERT_EQ(matrix->Factor(), 0);
    const std::vector<double> rhs = {0.0, 2.0, 8.0};
    std::vector<double> x(3, 0.0);
    ASSERT_EQ(matrix->Solve(rhs.data(), x.data()), 0);
    const double a = firstPivot == 1 ? 0.0 : 5.0, b = firstPivot == 1 ? 2.0 : 3.0;
    const double c = firstPivot == 1 ? 3.0 : 2.0, d = firstPivot == 1 ? 5.0 : 0.0;
    EXPECT_NEAR(a * x[1] + b * x[2], 2.0, 1e-14);
    EXPECT_NEAR(c * x[1] + d * x[2], 8.0, 1e-14);
}

bool SmallDiagonalIsAPivot(const CSparseMatrix& matrix)
{
    for (int i = 1; i <= matrix.Size(); ++i)
        if (matrix.ExternalRowOf(i) == 1 && matrix.ExternalColOf(i) == 1)
            return true;
    return false;
}

TEST_F(SparseMatrixTest, ComplexRetryAfterFailureOrdersWithTheNewThreshold)
{
    // As in an AC retry: the kept order meets an exact zero pivot, PIVREL becomes 1, the matrix is
    // loaded again and the next factorization orders anew with the new threshold.
    System<Complex> system;
    system.n = 3;
    system.Add(1, 1, 1e-9);
    for (auto [row, col] : {std::pair{1, 2}, {2, 1}, {2, 2}, {2, 3}, {3, 2}, {3, 3}})
        system.Add(row, col, 1.0);
    system.rhs = {0.0, 1.0, Complex(0.0, 2.0), 3.0};
    auto matrix = NewMatrix(true);
    Load(*matrix, system);
    matrix->SetPivotThresholds(1e-12, -1.0);
    int status = -1;
    SolveComplex(*matrix, system, &status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(SmallDiagonalIsAPivot(*matrix));  // the lenient threshold let the tiny entry pivot

    system.entries[{1, 1}] = 1.0;
    system.entries[{3, 3}] = 0.0;
    matrix->Clear();
    Load(*matrix, system);
    SolveComplex(*matrix, system, &status);
    ASSERT_EQ(status, kStatusMatrixSingular);
    ASSERT_TRUE(matrix->NeedsOrdering());

    matrix->SetPivotThresholds(1.0, -1.0);
    matrix->Clear();
    Load(*matrix, system);
    const std::vector<Complex> x = SolveComplex(*matrix, system, &status);
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(matrix->NeedsOrdering());
    EXPECT_LT(RelativeError(x, system.Dense()), 1e-15);
}

TEST_F(SparseMatrixTest, OrderFoundInRealArithmeticServesComplexRefactorization)
{
    const System<double> real = RandomSystem<double>(40, 3, 41);
    auto matrix = NewMatrix(true);
    matrix->SetReal();
    Load(*matrix, real);
    ASSERT_EQ(matrix->Factor(), 0);
    const Order order = OrderOf(*matrix);

    // The same structure with complex values near the real ones.
    System<Complex> system;
    system.n = real.n;
    std::mt19937 random(42);
    for (const auto& [place, value] : real.entries)
        system.entries[place] = Complex(value, 0.1 * RandomValue<double>(random, 0.0, 1.0));
    system.rhs.assign(real.rhs.begin(), real.rhs.end());
    ASSERT_TRUE(matrix->SetComplex());
    matrix->Clear();
    Load(*matrix, system);
    int status = -1;
    const std::vector<Complex> x = SolveComplex(*matrix, system, &status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(OrderOf(*matrix) == order);
    EXPECT_LT(BackwardError(system, x), 1e-9);
}

// The arrays of the factors' lower elements serve the real refactorization and solve alone: an
// order refactored in complex arithmetic holds none (an AC matrix of 400,000 elements would hold
// 1.6 MB for nothing), one refactored in real arithmetic makes them, and a new order drops them.
TEST_F(SparseMatrixTest, FactorArraysAreMadeForRealRefactorizationsAlone)
{
    const System<double> real = RandomSystem<double>(60, 4, 7);
    System<Complex> system;
    system.n = real.n;
    std::mt19937 random(8);
    for (const auto& [place, value] : real.entries)
        system.entries[place] = Complex(value, RandomValue<double>(random, -1.0, 1.0));
    system.rhs.assign(real.rhs.begin(), real.rhs.end());

    auto matrix = NewMatrix(true);
    Load(*matrix, system);
    int status = -1;
    std::vector<Complex> x = SolveComplex(*matrix, system, &status);   // the ordering
    ASSERT_EQ(status, 0);
    ASSERT_GT(matrix->FillinCount(), 0);
    for (unsigned round = 1; round <= 2; ++round) {
        SCOPED_TRACE(testing::Message() << "complex refactorization " << round);
        const System<Complex> changed = Perturbed(system, round);
        matrix->Clear();
        Load(*matrix, changed);
        x = SolveComplex(*matrix, changed, &status);
        ASSERT_EQ(status, 0);
        EXPECT_LT(BackwardError(changed, x), 1e-9);
        EXPECT_EQ(matrix->FactorArrayBytes(), 0u);
    }

    // The same order in real arithmetic: the refactorization makes the arrays it reads.
    const Order order = OrderOf(*matrix);
    matrix->SetReal();
    matrix->Clear();
    Load(*matrix, real);
    const std::vector<double> y = SolveReal(*matrix, real, &status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(OrderOf(*matrix) == order);
    EXPECT_LT(BackwardError(real, y), 1e-9);
    // More than the column starts alone: the lower elements are listed.
    EXPECT_GT(matrix->FactorArrayBytes(), static_cast<size_t>(real.n + 2) * sizeof(int32_t));

    matrix->StripFills();
    EXPECT_EQ(matrix->FactorArrayBytes(), 0u);
}

TEST_F(SparseMatrixTest, NewElementAfterFactorizationOrdersAgain)
{
    System<double> system = RandomSystem<double>(20, 2, 11);
    auto matrix = NewMatrix();
    Load(*matrix, system);
    int status = -1;
    SolveReal(*matrix, system, &status);
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(matrix->NeedsOrdering());

    // A new node with its own row and column, coupled to node 3.
    system.n = 21;
    system.Add(21, 21, 5.0);
    system.Add(21, 3, 1.0);
    system.Add(3, 21, 1.0);
    system.rhs.push_back(2.0);
    matrix->Clear();
    Load(*matrix, system);
    EXPECT_TRUE(matrix->NeedsOrdering());
    const std::vector<double> x = SolveReal(*matrix, system, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(matrix->Size(), 21);
    EXPECT_LT(RelativeError(x, system.Dense()), 1e-10);
}

TEST_F(SparseMatrixTest, StripFillsRemovesFillinsAndOrdersAgain)
{
    const System<double> system = RandomSystem<double>(60, 4, 21);
    auto matrix = NewMatrix();
    Load(*matrix, system);
    int status = -1;
    SolveReal(*matrix, system, &status);
    ASSERT_EQ(status, 0);
    ASSERT_GT(matrix->FillinCount(), 0);

    matrix->StripFills();
    EXPECT_EQ(matrix->FillinCount(), 0);
    EXPECT_EQ(matrix->ElementCount(), static_cast<int>(system.entries.size()));
    EXPECT_TRUE(matrix->NeedsOrdering());
    for (int round = 0; round < 2; ++round) {
        matrix->Clear();
        Load(*matrix, system);
        const std::vector<double> x = SolveReal(*matrix, system, &status);
        ASSERT_EQ(status, 0);
        EXPECT_GT(matrix->FillinCount(), 0);
        EXPECT_LT(RelativeError(x, system.Dense()), 1e-10);
        matrix->StripFills();
    }
}

// The time loop takes over the operating point's matrix: undoing the ordering must give the same
// order, fill and solution (to the last bit) that a new matrix of the same elements would, for
// values that order differently from the first ones.
TEST_F(SparseMatrixTest, UndoneOrderingOrdersAsANewMatrixWould)
{
    // An MNA system with a voltage source, so that the preordering swaps columns first.
    const auto build = [](unsigned seed) {
        System<double> system = RandomSystem<double>(60, 4, seed);
        system.Add(61, 7, 1.0);
        system.Add(7, 61, 1.0);
        system.n = 61;
        system.rhs.push_back(2.0);
        return system;
    };
    const System<double> first = build(51);
    System<double> second = first;
    std::mt19937 random(52);
    for (auto& [place, value] : second.entries)
        if (place.first != 61 && place.second != 61)
            value = RandomValue<double>(random, 0.01, 4.0);

    auto reused = NewMatrix();
    Load(*reused, first);
    ASSERT_EQ(reused->PreorderMNA(), 0);
    const Order preordered = OrderOf(*reused);
    int status = -1;
    SolveReal(*reused, first, &status);
    ASSERT_EQ(status, 0);
    ASSERT_GT(reused->FillinCount(), 0);
    ASSERT_FALSE(OrderOf(*reused) == preordered);

    ASSERT_TRUE(reused->UndoOrdering());
    EXPECT_TRUE(OrderOf(*reused) == preordered);
    EXPECT_EQ(reused->FillinCount(), 0);
    EXPECT_EQ(reused->ElementCount(), static_cast<int>(first.entries.size()));
    EXPECT_TRUE(reused->NeedsOrdering());
    reused->Clear();
    Load(*reused, second);
    const std::vector<double> x = SolveReal(*reused, second, &status);
    ASSERT_EQ(status, 0);

    auto fresh = NewMatrix();
    Load(*fresh, first);
    ASSERT_EQ(fresh->PreorderMNA(), 0);
    fresh->Clear();
    Load(*fresh, second);
    const std::vector<double> reference = SolveReal(*fresh, second, &status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(OrderOf(*reused) == OrderOf(*fresh));
    EXPECT_EQ(reused->FillinCount(), fresh->FillinCount());
    EXPECT_EQ(x, reference);
    EXPECT_LT(RelativeError(x, second.Dense()), 1e-10);

    // A row that came after the ordering has no place before it: the order stays, the fill-ins go,
    // and the matrix still orders and solves.
    System<double> grown = second;
    grown.Add(62, 62, 3.0);
    grown.n = 62;
    grown.rhs.push_back(1.0);
    reused->Clear();
    Load(*reused, grown);
    EXPECT_FALSE(reused->UndoOrdering());
    EXPECT_EQ(reused->FillinCount(), 0);
    const std::vector<double> y = SolveReal(*reused, grown, &status);
    ASSERT_EQ(status, 0);
    EXPECT_LT(RelativeError(y, grown.Dense()), 1e-10);
}

// The digest of what a factorization depends on besides the values: matrices with the same
// history have equal digests and factor to the same bits; a kept order of another history, fill-ins
// or another threshold give another digest.
TEST_F(SparseMatrixTest, EqualStructureDigestsFactorAlike)
{
    const System<double> first = RandomSystem<double>(60, 4, 61);
    System<double> second = first;
    std::mt19937 random(62);
    for (auto& entry : second.entries)
        entry.second = RandomValue<double>(random, 0.01, 4.0);

    auto a = NewMatrix();
    auto b = NewMatrix();
    auto other = NewMatrix();
    Load(*a, first);
    Load(*b, first);
    Load(*other, second);
    EXPECT_EQ(a->StructureDigest(), b->StructureDigest());
    int status = -1;
    SolveReal(*a, first, &status);
    ASSERT_EQ(status, 0);
    ASSERT_GT(a->FillinCount(), 0);
    EXPECT_NE(a->StructureDigest(), b->StructureDigest());
    SolveReal(*b, first, &status);
    SolveReal(*other, second, &status);
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(OrderOf(*a) == OrderOf(*other));
    EXPECT_EQ(a->StructureDigest(), b->StructureDigest());

    // Stripped, each orders anew from the order it kept.
    for (CSparseMatrix* matrix : {a.get(), b.get(), other.get()})
        matrix->StripFills();
    EXPECT_EQ(a->StructureDigest(), b->StructureDigest());
    EXPECT_NE(a->StructureDigest(), other->StructureDigest());
    std::vector<std::vector<double>> solutions;
    for (CSparseMatrix* matrix : {a.get(), b.get()}) {
        matrix->Clear();
        Load(*matrix, second);
        solutions.push_back(SolveReal(*matrix, second, &status));
        ASSERT_EQ(status, 0);
    }
    EXPECT_EQ(solutions[0], solutions[1]);
    EXPECT_EQ(a->StructureDigest(), b->StructureDigest());
    b->SetPivotThresholds(1.0, 0.0);
    EXPECT_NE(a->StructureDigest(), b->StructureDigest());
}

// Before the first ordering a column's look-up starts after the element it found last; entries
// asked for in any order, before and after the preordering swaps columns, are each one element.
TEST_F(SparseMatrixTest, LookUpsBeforeTheOrderingFindEveryElementOnce)
{
    Mna mna(6);
    for (int node = 1; node <= 6; ++node)
        mna.Resistor(node, node % 6 + 1, 1.0 + node);
    mna.Resistor(6, 0, 4.0);
    mna.VoltageSource(3, 0, 1.5);
    mna.Finish();
    auto matrix = NewMatrix();
    std::map<std::pair<int, int>, CSparseElement*> found;
    const auto ask = [&](bool descending) {
        std::vector<std::pair<int, int>> places;
        for (const auto& [place, value] : mna.system.entries)
            places.push_back(place);
        if (descending)
            std::reverse(places.begin(), places.end());
        for (const auto& place : places) {
            CSparseElement* element = matrix->GetElement(place.first, place.second);
            ASSERT_NE(element, nullptr);
            const auto [at, added] = found.emplace(place, element);
            EXPECT_EQ(at->second, element) << place.first << "," << place.second;
        }
    };
    ask(false);
    ask(true);
    Load(*matrix, mna.system);
    ASSERT_EQ(matrix->PreorderMNA(), 0);
    ask(true);
    ask(false);
    EXPECT_EQ(matrix->ElementCount(), static_cast<int>(mna.system.entries.size()));
    int status = -1;
    const std::vector<double> x = SolveReal(*matrix, mna.system, &status);
    ASSERT_EQ(status, 0);
    EXPECT_LT(RelativeError(x, mna.system.Dense()), 1e-12);
}

// A factorization that ends singular leaves the fill-ins of its elimination; the next ordering
// starts from the loaded structure again, so that repeated failures do not make the fill grow.
TEST_F(SparseMatrixTest, OrderingAgainStartsFromTheLoadedStructure)
{
    System<double> system = RandomSystem<double>(60, 4, 33);
    for (auto& [place, value] : system.entries)
        if (place.first == 30)
            value = 0.0;   // a row that is there but holds only zeros
    auto matrix = NewMatrix();
    std::vector<int> fills;
    for (int round = 0; round < 4; ++round) {
        matrix->Clear();
        Load(*matrix, system);
        EXPECT_EQ(matrix->Factor(), kStatusMatrixSingular);
        fills.push_back(matrix->FillinCount());
        EXPECT_EQ(matrix->ElementCount(), static_cast<int>(system.entries.size()) + fills.back());
    }
    ASSERT_GT(fills.front(), 0);
    // Orders after the first start from its row and column exchanges (ties may go another way),
    // and from then on repeat exactly.
    for (size_t round = 1; round < fills.size(); ++round) {
        EXPECT_LE(fills[round], fills.front()) << round;
        EXPECT_EQ(fills[round], fills[1]) << round;
    }
    // The same structure with the row's values back factors and solves.
    const System<double> regular = RandomSystem<double>(60, 4, 33);
    matrix->Clear();
    Load(*matrix, regular);
    int status = -1;
    const std::vector<double> x = SolveReal(*matrix, regular, &status);
    ASSERT_EQ(status, 0);
    EXPECT_LT(RelativeError(x, regular.Dense()), 1e-10);
}

TEST_F(SparseMatrixTest, GroundRowAndColumnGiveDiscardElements)
{
    auto matrix = NewMatrix();
    // More ground stamps than there are discard elements: every one is a discard element, none
    // reaches the solution, and Clear zeroes them all.
    std::vector<CSparseElement*> discards;
    for (int i = 0; i < 40; ++i)
        discards.push_back(i % 5 == 0 ? matrix->GetElement(0, 0) : i % 2 ? matrix->GetElement(0, 2) : matrix->GetElement(3, 0));
    EXPECT_EQ(matrix->Size(), 0);
    for (CSparseElement* discard : discards) {
        ASSERT_NE(discard, nullptr);
        EXPECT_TRUE(matrix->IsDiscard(&discard->real));
        discard->real += 100.0;
    }
    EXPECT_NE(discards[0], discards[1]);  // consecutive ground stamps do not share one record
    CSparseElement* a = matrix->GetElement(1, 1);
    a->real = 2.0;
    matrix->GetElement(2, 2)->real = 4.0;
    EXPECT_FALSE(matrix->IsDiscard(&a->real));
    const std::vector<double> rhs = {99.0, 2.0, 2.0};
    std::vector<double> x(3, 0.0);
    ASSERT_EQ(matrix->Factor(), 0);
    ASSERT_EQ(matrix->Solve(rhs.data(), x.data()), 0);
    EXPECT_DOUBLE_EQ(x[1], 1.0);
    EXPECT_DOUBLE_EQ(x[2], 0.5);
    matrix->Clear();
    for (CSparseElement* discard : discards)
        EXPECT_EQ(discard->real, 0.0);
}

TEST_F(SparseMatrixTest, ElementsKeepTheirAddressAndExternalIndicesMayBeSparse)
{
    // External indices far apart, more than the first element block holds; the index maps grow.
    System<double> system;
    system.n = 0;
    auto matrix = NewMatrix();
    std::vector<CSparseElement*> reserved;
    std::vector<int> externals;
    for (int i = 0; i < 80; ++i)
        externals.push_back(1000 - 12 * i);
    for (size_t i = 0; i < externals.size(); ++i) {
        reserved.push_back(matrix->GetElement(externals[i], externals[i]));
        if (i > 0) {
            reserved.push_back(matrix->GetElement(externals[i], externals[i - 1]));
            reserved.push_back(matrix->GetElement(externals[i - 1], externals[i]));
        }
    }
    EXPECT_EQ(matrix->Size(), 80);
    EXPECT_EQ(matrix->ExternalSize(), 1000);
    std::vector<double> rhs(1001, 0.0);
    for (size_t i = 0; i < externals.size(); ++i) {
        reserved[i == 0 ? 0 : 3 * i - 2]->real += 4.0;
        if (i > 0) {
            reserved[3 * i - 1]->real = -1.0;
            reserved[3 * i]->real = -1.0;
        }
        rhs[externals[i]] = 1.0;
    }
    ASSERT_EQ(matrix->Factor(), 0);
    std::vector<double> x(1001, 0.0);
    ASSERT_EQ(matrix->Solve(rhs.data(), x.data()), 0);
    EXPECT_EQ(matrix->FillinCount(), 0);
    for (size_t i = 0; i < externals.size(); ++i) {
        EXPECT_EQ(matrix->GetElement(externals[i], externals[i]), reserved[i == 0 ? 0 : 3 * i - 2]);
        const double left = i > 0 ? x[externals[i - 1]] : 0.0;
        const double right = i + 1 < externals.size() ? x[externals[i + 1]] : 0.0;
        EXPECT_NEAR(4.0 * x[externals[i]] - left - right, 1.0, 1e-13) << i;
    }
}

TEST_F(SparseMatrixTest, AddToDiagonalReachesEveryExistingDiagonal)
{
    auto matrix = NewMatrix();
    matrix->GetElement(1, 1)->real = 1.0;
    matrix->GetElement(1, 2)->real = 1.0;
    matrix->GetElement(2, 1)->real = 1.0;
    matrix->AddToDiagonal(0.5);
    EXPECT_EQ(matrix->GetElement(1, 1)->real, 1.5);
    // (2, 2) did not exist; asking for it now creates it as zero.
    EXPECT_EQ(matrix->GetElement(2, 2)->real, 0.0);
    matrix->AddToDiagonal(0.0);
    EXPECT_EQ(matrix->GetElement(1, 1)->real, 1.5);
}

TEST_F(SparseMatrixTest, TinyRightHandSidePassesTheForwardStepUnscaled)
{
    auto matrix = NewMatrix();
    matrix->GetElement(1, 1)->real = 2.0;
    ASSERT_EQ(matrix->Factor(), 0);
    const std::vector<double> rhs = {0.0, 1e-101};
    std::vector<double> x(2, 0.0);
    ASSERT_EQ(matrix->Solve(rhs.data(), x.data()), 0);
    EXPECT_EQ(x[1], 1e-101);
}

TEST_F(SparseMatrixTest, SolveMayOverwriteItsRightHandSide)
{
    const System<double> system = RandomSystem<double>(25, 2, 31);
    auto matrix = NewMatrix();
    Load(*matrix, system);
    ASSERT_EQ(matrix->Factor(), 0);
    std::vector<double> vector = system.rhs;
    ASSERT_EQ(matrix->Solve(vector.data(), vector.data()), 0);
    EXPECT_LT(RelativeError(vector, system.Dense()), 1e-10);
}

TEST_F(SparseMatrixTest, CreationAndIndexErrors)
{
    int status = 0;
    EXPECT_EQ(CSparseMatrix::Create(-1, false, &status), nullptr);
    EXPECT_EQ(status, kStatusMatrixNegativeSize);
    EXPECT_EQ(CSparseMatrix::GetError(nullptr), kStatusOutOfMemory);

    auto matrix = NewMatrix();
    EXPECT_EQ(matrix->GetElement(-1, 2), nullptr);
    EXPECT_EQ(CSparseMatrix::GetError(matrix.get()), kStatusMatrixNegativeSize);
}

TEST_F(SparseMatrixTest, ShortMemoryGivesInsufficientMemory)
{
    auto matrix = NewMatrix();
    // The first element block holds 36 elements; the 37th needs a new block.
    for (int i = 1; i <= 36; ++i)
        ASSERT_NE(matrix->GetElement(i, i), nullptr);
    AllocationFailureInjector = [](size_t) { return true; };
    CSparseElement* element = matrix->GetElement(37, 37);
    AllocationFailureInjector = nullptr;
    EXPECT_EQ(element, nullptr);
    EXPECT_EQ(CSparseMatrix::GetError(matrix.get()), kStatusOutOfMemory);
    // With memory back the matrix goes on.
    matrix->Clear();
    ASSERT_NE(matrix->GetElement(37, 37), nullptr);
    for (int i = 1; i <= 37; ++i)
        matrix->GetElement(i, i)->real = 1.0;
    EXPECT_EQ(matrix->Factor(), 0);
}

TEST_F(SparseMatrixTest, ShortMemoryDuringOrderingFailsItAndTheNextOrderingSucceeds)
{
    // The first fill-in block cannot hold the fill-ins of this system; the next block is refused.
    const System<double> system = RandomSystem<double>(60, 4, 21);
    auto matrix = NewMatrix();
    Load(*matrix, system);
    AllocationFailureInjector = [](size_t) { return true; };
    const int status = matrix->Factor();
    AllocationFailureInjector = nullptr;
    EXPECT_EQ(status, kStatusOutOfMemory);
    EXPECT_FALSE(matrix->IsFactored());
    EXPECT_TRUE(matrix->NeedsOrdering());

    matrix->Clear();
    Load(*matrix, system);
    int again = -1;
    const std::vector<double> x = SolveReal(*matrix, system, &again);
    ASSERT_EQ(again, 0);
    EXPECT_LT(BackwardError(system, x), 1e-9);
}

} // namespace
