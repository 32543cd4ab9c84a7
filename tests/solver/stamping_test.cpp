#include "solver/stamping.h"
#include "solver/sparse_matrix.h"

#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Cells = std::vector<std::pair<int, int>>;

// A load state with a fresh 6 × 6 matrix as its active matrix and an empty active list.
class Stamping : public ::testing::Test {
protected:
    void SetUp() override
    {
        int status = 0;
        state.dcMatrix = CSparseMatrix::Create(6, false, &status);
        ASSERT_NE(state.dcMatrix, nullptr);
        state.activeMatrix = &state.dcMatrix;
        state.activeElements = &state.dcElements;
        state.rhs.assign(7, 0.0);
    }
    CSparseMatrix& Matrix() { return *state.dcMatrix; }
    double ValueAt(int row, int col) { return Matrix().GetElement(row, col)->real; }
    // The elements the list holds, in order, as (row, col); a discard element as (0, 0).
    Cells Reserved()
    {
        Cells cells;
        for (const double* value : state.dcElements.Items()) {
            if (Matrix().IsDiscard(value)) {
                cells.emplace_back(0, 0);
                continue;
            }
            for (int row = 1; row <= 6; ++row)
                for (int col = 1; col <= 6; ++col)
                    if (value == &Matrix().GetElement(row, col)->real)
                        cells.emplace_back(row, col);
        }
        return cells;
    }
    std::vector<double> Loaded()
    {
        std::vector<double> values;
        for (const double* value : state.dcElements.Items())
            values.push_back(*value);
        return values;
    }

    CLoadState state;
};

TEST_F(Stamping, EachTypeReservesAndStampsItsElementsInOrder)
{
    struct Case {
        int type;
        Cells cells;
        std::vector<double> values;
    };
    // k = 5, p = 1, n = 2, q = 3, r = 4.
    const Case cases[] = {
        {kStampConductance, {{3, 1}, {3, 2}, {4, 1}, {4, 2}}, {2, -2, -2, 2}},
        {kStampCccs, {{5, 1}, {5, 2}, {1, 5}, {2, 5}, {3, 5}, {4, 5}}, {1, -1, 1, -1, 2, -2}},
        {kStampVcvs, {{5, 1}, {5, 2}, {5, 3}, {5, 4}, {3, 5}, {4, 5}}, {-2, 2, 1, -1, 1, -1}},
        {kStampCcvs,
         {{5, 1}, {5, 2}, {1, 5}, {2, 5}, {6, 3}, {6, 4}, {3, 6}, {4, 6}, {6, 5}},
         {1, -1, 1, -1, 1, -1, 1, -1, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        state.dcElements.RemoveAll();
        Matrix().Clear();
        ASSERT_EQ(ReserveStamp(state, c.type, 5, 1, 2, 3, 4), 0);
        EXPECT_EQ(Reserved(), c.cells);
        ClearForLoad(state, false);
        AddStamp(state, c.type, 2.0);
        EXPECT_EQ(Loaded(), c.values);
        EXPECT_EQ(state.cursorIndex, state.dcElements.count);   // every reserved element was stamped
        EXPECT_EQ(state.overrun, 0);
    }
    // Other types reserve and add nothing.
    state.dcElements.RemoveAll();
    EXPECT_EQ(ReserveStamp(state, 7, 5, 1, 2, 3, 4), 0);
    EXPECT_EQ(state.dcElements.count, 0);
    ClearForLoad(state, false);
    AddStamp(state, 7, 2.0);
    EXPECT_EQ(state.cursorIndex, 0);
}

TEST_F(Stamping, PairBranchAndSourceStamps)
{
    ASSERT_EQ(GetMatrixElementPair(state, 1, 2), 0);
    ASSERT_EQ(ReserveBranch(state, 5, 3, 0), 0);
    // The branch's stamps at ground go to the discard element and still take their place.
    EXPECT_EQ(Reserved(), (Cells{{1, 2}, {2, 1}, {1, 1}, {2, 2}, {5, 3}, {0, 0}, {3, 5}, {0, 0}}));
    ClearForLoad(state, false);
    AddStamp(state, kStampConductance, 4.0);
    AddSourceStamp(state, 5, 1.5);
    EXPECT_EQ(ValueAt(1, 2), 4.0);   // the pair's order: (a, b), (b, a), (a, a), (b, b)
    EXPECT_EQ(ValueAt(2, 2), 4.0);
    EXPECT_EQ(ValueAt(5, 3), 1.0);
    EXPECT_EQ(ValueAt(3, 5), 1.0);
    EXPECT_EQ(state.rhs[5], 1.5);
    EXPECT_EQ(state.cursorIndex, state.dcElements.count);   // every reserved element was stamped
}

TEST_F(Stamping, StampsPastTheReservationGoToTheSinkAndMarkTheLoad)
{
    ASSERT_EQ(GetMatrixElement(state, 2, 3), 0);
    ClearForLoad(state, false);
    *NextElement(state) += 1.0;
    EXPECT_EQ(state.overrun, 0);
    // A second stamp has no element: the matrix stays as it was.
    double* sink = NextElement(state);
    EXPECT_EQ(sink, &state.overrunSink);
    *sink += 5.0;
    EXPECT_EQ(state.overrun, 1);
    EXPECT_EQ(ValueAt(2, 3), 1.0);
    EXPECT_EQ(state.cursorIndex, 2);
}

TEST_F(Stamping, APatternPastTheReservationStampsWhatFitsAndMarksTheLoad)
{
    // Two of a conductance's four elements reserved: the first two values land, the others go to the
    // sink, and the cursor still moves past the whole pattern.
    ASSERT_EQ(GetMatrixElement(state, 1, 1), 0);
    ASSERT_EQ(GetMatrixElement(state, 1, 2), 0);
    ClearForLoad(state, false);
    AddStamp(state, kStampConductance, 3.0);
    EXPECT_EQ(ValueAt(1, 1), 3.0);
    EXPECT_EQ(ValueAt(1, 2), -3.0);
    EXPECT_EQ(state.overrun, 1);
    EXPECT_EQ(state.cursorIndex, 4);
    // With no list at all every value goes to the sink.
    ClearForLoad(state, false);
    CElementList* const list = state.activeElements;
    state.activeElements = nullptr;
    AddStamp(state, kStampConductance, 3.0);
    state.activeElements = list;
    EXPECT_EQ(state.overrun, 1);
    EXPECT_EQ(state.cursorIndex, 4);
    EXPECT_EQ(ValueAt(1, 1), 0.0);
}

TEST_F(Stamping, ClearingForALoadRewindsAndKeepsTheMatrixOnlyWhenAsked)
{
    ASSERT_EQ(GetMatrixElement(state, 1, 1), 0);
    ClearForLoad(state, false);
    *NextElement(state) += 3.0;
    state.rhs[1] = 2.0;
    state.overrun = 1;
    ClearForLoad(state, true);
    EXPECT_EQ(state.cursorIndex, 0);
    EXPECT_EQ(state.overrun, 0);
    EXPECT_EQ(state.rhs[1], 0.0);
    EXPECT_EQ(ValueAt(1, 1), 3.0);
    ClearForLoad(state, false);
    EXPECT_EQ(ValueAt(1, 1), 0.0);

    // Without an active matrix nothing is reserved and nothing is cleared.
    state.activeMatrix = nullptr;
    state.cursorIndex = 4;
    ClearForLoad(state, false);
    EXPECT_EQ(state.cursorIndex, 4);
    EXPECT_EQ(GetMatrixElement(state, 1, 1), kStatusOutOfMemory);
}

} // namespace
