// The shooting method's matrices: the dense inverse (partial pivoting, a singular matrix left
// alone), the charge lists (column order, sums, only in-range entries) and their products.
#include "solver/pss_matrices.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

CDenseMatrixPtr Matrix(const std::vector<std::vector<double>>& rows)
{
    CDenseMatrixPtr m = DenseMatrixCreate(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()), kDenseZero);
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < rows[i].size(); ++j)
            (*m)[static_cast<int>(i)][static_cast<int>(j)] = rows[i][j];
    return m;
}

// A zero on the diagonal and a tiny first pivot: without row exchanges the elimination divides by
// 0 or loses every digit.
TEST(PssMatrices, InverseNeedsRowExchanges)
{
    const std::vector<std::vector<double>> cases[] = {
        {{0, 2, 1}, {1, 0, 0}, {3, 1, 4}},
        {{1e-20, 1, 0}, {1, 1, 1}, {0, 2, 5}},
    };
    for (const auto& rows : cases) {
        const CDenseMatrixPtr m = Matrix(rows);
        CDenseMatrixPtr inverse = DenseMatrixCreate(3, 3, kDenseZero);
        ASSERT_TRUE(DenseMatrixInvert(*inverse, *m));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double product = 0.0;
                for (int k = 0; k < 3; ++k)
                    product += (*m)[i][k] * (*inverse)[k][j];
                EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
            }
    }
}

TEST(PssMatrices, SingularMatrixLeavesTheResultAlone)
{
    const CDenseMatrixPtr m = Matrix({{1, 2}, {2, 4}});
    CDenseMatrixPtr out = DenseMatrixCreate(2, 2, kDenseIdentity);
    EXPECT_FALSE(DenseMatrixInvert(*out, *m));
    EXPECT_EQ((*out)[0][0], 1.0);
    EXPECT_EQ((*out)[0][1], 0.0);
    EXPECT_EQ((*out)[1][1], 1.0);
}

TEST(PssMatrices, ChargeListKeepsColumnOrderAndSums)
{
    CPSSChargeList list;
    list.rows.assign(3, {});
    for (const auto& [row, column, value] : {std::tuple{0, 2, 1.0}, {0, 0, 2.0}, {0, 1, 3.0}, {0, 2, 4.0},
                                             {3, 0, 9.0}, {-1, 0, 9.0}, {1, 3, 9.0}})
        EXPECT_EQ(PSSChargeListAdd(&list, row, column, value), 0);
    ASSERT_EQ(list.rows[0].size(), 3u);
    EXPECT_EQ(list.rows[0][0].column, 0);
    EXPECT_EQ(list.rows[0][1].column, 1);
    EXPECT_EQ(list.rows[0][2].column, 2);
    EXPECT_EQ(list.rows[0][2].value, 5.0);
    EXPECT_TRUE(list.rows[1].empty());
    EXPECT_TRUE(list.rows[2].empty());
    // Cleared values keep their entries for the next step.
    list.ClearValues();
    ASSERT_EQ(list.rows[0].size(), 3u);
    EXPECT_EQ(list.rows[0][2].value, 0.0);
}

// dst := factor·C·src with rows of C that have no entries giving 0, and negligible elements of src
// flushed to 0 where they are read.
TEST(PssMatrices, ScaledProductOfAChargeListAndADenseMatrix)
{
    CPSSChargeList list;
    list.rows.assign(2, {});
    PSSChargeListAdd(&list, 0, 0, 2.0);
    PSSChargeListAdd(&list, 0, 1, -1.0);
    CDenseMatrixPtr src = Matrix({{1, 2}, {3, 1e-60}});
    CDenseMatrixPtr dst = Matrix({{7, 7}, {7, 7}});
    EXPECT_EQ(SparseRowsTimesDenseScaled(*dst, list, *src, -0.5), 2);
    EXPECT_EQ((*dst)[0][0], -0.5 * (2.0 * 1 - 1.0 * 3));
    EXPECT_EQ((*dst)[0][1], -0.5 * (2.0 * 2));
    EXPECT_EQ((*dst)[1][0], 0.0);
    EXPECT_EQ((*dst)[1][1], 0.0);
    EXPECT_EQ((*src)[1][1], 0.0);
}

} // namespace
