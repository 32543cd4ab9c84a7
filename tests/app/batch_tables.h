// The printed tables of batch runs (analysis numeric outputs read back), compared value by value.
#pragma once
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace testdoubles {

// The one table of a numeric output file of the folder (a failure when there is not exactly one).
inline valuetable::ValueTable OnlyTable(const TempDir& dir, const std::string& name)
{
    const std::vector<valuetable::ValueTable> tables = valuetable::ParseTables(ReadText(dir, name));
    EXPECT_EQ(tables.size(), 1u) << name << "\n" << ReadText(dir, name);
    return tables.empty() ? valuetable::ValueTable{} : tables[0];
}

// The values of two tables, column by column in their order, agree within a relative tolerance
// (texts of other dialects may name their columns otherwise); the expected table is not empty.
inline void ExpectSameValues(const valuetable::ValueTable& actual, const valuetable::ValueTable& expected,
                             double relative = 1e-9)
{
    ASSERT_FALSE(expected.rows.empty());
    ASSERT_EQ(actual.headers.size(), expected.headers.size());
    ASSERT_EQ(actual.rows.size(), expected.rows.size());
    for (size_t r = 0; r < actual.rows.size(); ++r)
        for (size_t c = 0; c < actual.headers.size(); ++c)
            EXPECT_LE(std::fabs(actual.rows[r][c] - expected.rows[r][c]),
                      relative * std::max(std::fabs(expected.rows[r][c]), 1e-15))
                << "row " << r << " " << expected.headers[c];
}

// The same columns and the same values.
inline void ExpectSameTables(const valuetable::ValueTable& actual, const valuetable::ValueTable& expected,
                             double relative = 1e-9)
{
    ASSERT_EQ(actual.headers, expected.headers);
    ExpectSameValues(actual, expected, relative);
}

// The span (highest less lowest value) of column y over the rows whose column x is at least from.
inline double SpanFrom(const valuetable::ValueTable& table, const char* x, const char* y,
                       double from)
{
    const std::vector<double> xs = table.Values(x);
    const std::vector<double> ys = table.Values(y);
    EXPECT_EQ(xs.size(), ys.size()) << y;
    double high = -HUGE_VAL, low = HUGE_VAL;
    for (size_t i = 0; i < std::min(xs.size(), ys.size()); ++i)
        if (xs[i] >= from) {
            high = std::max(high, ys[i]);
            low = std::min(low, ys[i]);
        }
    return high - low;
}

} // namespace testdoubles
