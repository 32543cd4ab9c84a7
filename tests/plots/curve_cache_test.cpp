// The cached pixel polylines of curves: vertical runs fold to their ends and extremes, the ends
// outside the plot area and repeated pairs go, a dense curve keeps a few points per pixel column
// with each column's smallest and largest row, and a plot's records go when its scales, its area
// or its points change.
#include "plots/curve_cache.h"
#include "plots/plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace curve_cache_test {

using Line = std::vector<CCurvePixel>;

Line Column(int x, const std::vector<int>& ys)
{
    Line line;
    for (const int y : ys)
        line.push_back(CCurvePixel{x, y});
    return line;
}

std::vector<int> Rows(const Line& line)
{
    std::vector<int> rows;
    for (const CCurvePixel& p : line)
        rows.push_back(p.y);
    return rows;
}

TEST(CurveCache, AVerticalRunKeepsItsEndsAndItsFirstSmallestAndLargestRow)
{
    struct Case {
        std::vector<int> rows;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {{5, 1, 9, 1, 9, 5}, {5, 1, 9, 5}},   // the extremes in the order the curve passed them
        {{5, 9, 1, 5}, {5, 9, 1, 5}},
        {{1, 5, 9}, {1, 9}},                  // the extremes are the ends
        {{3, 7, 3, 7, 3}, {3, 7, 3}},
        {{4, 8}, {4, 8}},                     // two points are no run
        {{2, 6, 4, 6, 0, 3}, {2, 6, 0, 3}},
    };
    for (const Case& c : cases) {
        Line line = Column(40, c.rows);
        FoldVerticalRuns(line);
        EXPECT_EQ(Rows(line), c.kept) << ::testing::PrintToString(c.rows);

        CPolylineBuilder builder;
        for (const CCurvePixel& p : Column(40, c.rows))
            builder.Append(p);
        EXPECT_EQ(Rows(builder.Take()), c.kept) << ::testing::PrintToString(c.rows);
    }
    // Runs of neighbouring columns and a gap between them fold on their own.
    Line line = Column(1, {5, 0, 9, 5});
    line.push_back(kCurveGap);
    for (const CCurvePixel& p : Column(2, {4, 4, 8, 2, 4}))
        line.push_back(p);
    FoldVerticalRuns(line);
    const Line expected = {{1, 5}, {1, 0}, {1, 9}, {1, 5}, kCurveGap, {2, 4}, {2, 8}, {2, 2}, {2, 4}};
    EXPECT_EQ(line, expected);
}

TEST(CurveCache, StoringCutsTheEndsOutsideTheAreaAndRepeatedPairs)
{
    const WinRect area{0, 0, 200, 100};
    const CCurvePixel a{10, 10}, b{20, 30}, c{30, 10};
    struct Case {
        const char* what;
        Line points;
        Line kept;
    };
    const Case cases[] = {
        {"A, B, A, B, C keeps A, B, C", {a, b, a, b, c}, {a, b, c}},
        {"a point equal to the one before goes", {a, a, b, b, c}, {a, b, c}},
        {"a curve far outside on the right is cut after the last segment that enters",
         {{10, 50}, {100, 50}, {300, 50}, {400, 60}, {900, 20}},
         {{10, 50}, {100, 50}, {300, 50}}},
        {"leading segments above the area go", {{10, -90}, {40, -20}, {60, 20}, {80, 40}}, {{40, -20}, {60, 20}, {80, 40}}},
        {"a gap at the end goes with its segment", {a, b, kCurveGap}, {a, b}},
        {"a line wholly outside keeps its first point alone", {{-50, 10}, {-20, 40}, {-5, 90}}, {{-50, 10}}},
        {"a single point stays", {b}, {b}},
        {"a single point of a branch walked twice is one point", {b, b}, {b}},
    };
    for (const Case& c : cases) {
        CCurveCacheRecord record;
        StoreCurveCache(record, c.points, area, 3, 7);
        EXPECT_EQ(record.line, c.kept) << c.what;
        EXPECT_TRUE(record.stored);
        EXPECT_EQ(record.firstPoint, 3);
        EXPECT_EQ(record.lastPoint, 7);
    }
}

// A column of 1000 points a pixel for 100 columns, the rows wandering between 40 and 60 with one
// spike to row 3 in column 57: the polyline keeps at most four points a column, and every column's
// smallest and largest row.
TEST(CurveCache, ADenseCurveKeepsAFewPointsPerColumnAndEachColumnsExtremes)
{
    std::map<int, std::pair<int, int>> extremes;   // column: smallest and largest row walked
    CPolylineBuilder builder;
    unsigned seed = 12345;
    for (int x = 0; x < 100; ++x)
        for (int k = 0; k < 1000; ++k) {
            seed = seed * 1103515245u + 12345u;
            int y = 40 + static_cast<int>((seed >> 16) % 21);
            if (x == 57 && k == 500)
                y = 3;
            auto [it, added] = extremes.try_emplace(x, y, y);
            it->second.first = std::min(it->second.first, y);
            it->second.second = std::max(it->second.second, y);
            builder.Append(CCurvePixel{x, y});
        }
    CCurveCacheRecord record;
    StoreCurveCache(record, builder.Take(), WinRect{0, 0, 99, 99}, 0, 99999);
    std::map<int, std::vector<int>> kept;
    for (const CCurvePixel& p : record.line)
        kept[p.x].push_back(p.y);
    ASSERT_EQ(kept.size(), 100u);
    for (const auto& [x, rows] : kept) {
        EXPECT_LE(rows.size(), 4u) << "column " << x;
        EXPECT_EQ(*std::min_element(rows.begin(), rows.end()), extremes[x].first) << "column " << x;
        EXPECT_EQ(*std::max_element(rows.begin(), rows.end()), extremes[x].second) << "column " << x;
    }
    EXPECT_EQ(extremes[57].first, 3);
    EXPECT_LE(record.line.size(), 400u);
}

TEST(CurveCache, APlotsRecordsGoWhenItsScalesAreaOrPointsChange)
{
    CPlot plot;
    plot.plotArea[2] = WinRect{10, 10, 210, 110};
    plot.paneOffset[2 * 2] = 10.0;
    plot.paneScale[2 * 2] = 20.0;
    CCurveCache cache;
    const auto fill = [&](int branch, int last) {
        CCurveCacheRecord& record = cache.Record(plot, 1, 2, branch, 0, last);
        if (!record.stored)
            StoreCurveCache(record, {{20, 20}, {30, 40}}, plot.plotArea[2], 0, last);
    };
    EXPECT_TRUE(cache.Empty());
    fill(0, 50);
    fill(1, 80);
    EXPECT_EQ(cache.PointCount(), 4u);
    EXPECT_GE(cache.Bytes(), 4 * sizeof(CCurvePixel));
    EXPECT_TRUE(cache.Record(plot, 1, 2, 0, 0, 50).stored);

    // More points in branch 1: that branch only is drawn again.
    EXPECT_FALSE(cache.Record(plot, 1, 2, 1, 0, 81).stored);
    EXPECT_TRUE(cache.Record(plot, 1, 2, 0, 0, 50).stored);

    // New scales, a new area, another axis kind, another pen: the plot's records go.
    const std::vector<std::function<void()>> changes = {
        [&] { plot.paneScale[2 * 2 + 1] = -3.0; },
        [&] { plot.paneOffset[2 * 2] = 11.0; },
        [&] { plot.plotArea[2].right = 300; },
        [&] { plot.linearY = false; },
        [&] { plot.style.lineWidth = 3; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        fill(0, 50);
        ASSERT_TRUE(cache.Record(plot, 1, 2, 0, 0, 50).stored);
        changes[i]();
        EXPECT_FALSE(cache.Record(plot, 1, 2, 0, 0, 50).stored) << "change " << i;
    }

    // Changes in another pane leave this one's records.
    fill(0, 50);
    plot.paneScale[3 * 2] = 99.0;
    EXPECT_TRUE(cache.Record(plot, 1, 2, 0, 0, 50).stored);

    cache.ClearPixelCache(0);   // another plot
    EXPECT_TRUE(cache.Record(plot, 1, 2, 0, 0, 50).stored);
    cache.ClearPixelCache(1);
    EXPECT_FALSE(cache.Record(plot, 1, 2, 0, 0, 50).stored);
    fill(0, 50);
    cache.ClearPixelCache();
    EXPECT_TRUE(cache.Empty());
}

} // namespace curve_cache_test
