/*
 * Reduces curves to a few pixel points and keeps the result for later paints. CLineWalk passes
 * points through its thinner, and the builder joins the finished segments and folds them by pixel
 * column. StoreCurveCache then trims the polyline and puts it into a record. CCurveCache hands out
 * the records and resets stale ones on the way: a changed plot key clears all branches of the
 * plot, a changed point range just the one branch.
 */
#include "plots/curve_cache.h"

#include "plots/plot.h"

#include <algorithm>

namespace {

// Folds the run points[begin, end) of one X in place; the new end of the run.
size_t FoldRunAt(std::vector<CCurvePixel>& points, size_t begin, size_t end)
{
    if (end - begin < 3)
        return end;
    const CCurvePixel first = points[begin];
    const CCurvePixel last = points[end - 1];
    size_t low = begin;
    size_t high = begin;
    for (size_t i = begin + 1; i < end; ++i) {
        if (points[i].y < points[low].y)
            low = i;
        if (points[i].y > points[high].y)
            high = i;
    }
    // An extreme level with either end adds nothing to the painted column and is left out. Y
    // values 5, 9, 7, 2, 6 keep 5, 9, 2, 6, while 5, 7, 9 keep 5, 9.
    const auto inner = [&](size_t i) { return points[i].y != first.y && points[i].y != last.y; };
    size_t out = begin + 1;
    // The extremes in the order the curve passed them.
    const size_t a = std::min(low, high);
    const size_t b = std::max(low, high);
    const CCurvePixel atA = points[a];
    const CCurvePixel atB = points[b];
    if (inner(a))
        points[out++] = atA;
    if (b != a && inner(b))
        points[out++] = atB;
    points[out++] = last;
    return out;
}

// Whether the segment from a to b can paint inside the area: both ends present and its bounding
// box not wholly to one side of the area.
bool Meets(const CCurvePixel& a, const CCurvePixel& b, const WinRect& area)
{
    if (a.Missing() || b.Missing())
        return false;
    // Touching an edge counts as meeting. A diagonal that passes outside a corner counts too, so
    // the test may keep a segment that paints nothing, but it does not reject one that crosses the
    // area.
    return std::max(a.x, b.x) >= area.left && std::min(a.x, b.x) <= area.right && std::max(a.y, b.y) >= area.top &&
           std::min(a.y, b.y) <= area.bottom;
}

} // namespace

// ---- the builder ----

void CPolylineBuilder::FoldRun()
{
    const size_t end = FoldRunAt(points_, runStart_, points_.size());
    points_.resize(end);
}

void CPolylineBuilder::Append(CCurvePixel point)
{
    if (!points_.empty()) {
        const CCurvePixel& last = points_.back();
        // A run ends at a change of X and at a gap on either side. It is folded before runStart_
        // moves on, so what lies ahead of runStart_ is in its final form.
        if (point.Missing() || last.Missing() || point.x != last.x) {
            FoldRun();
            runStart_ = points_.size();
        }
    }
    points_.push_back(point);
}

void CPolylineBuilder::AppendSegment(CCurvePixel a, CCurvePixel b)
{
    if (points_.empty() || !(points_.back() == a)) {
        Gap();
        Append(a);
    }
    Append(b);
}

void CPolylineBuilder::Gap()
{
    // Does nothing on an empty line or right after a gap, so AppendSegment can call it without
    // checking and gaps do not pile up.
    if (!points_.empty() && !points_.back().Missing())
        Append(kCurveGap);
}

std::vector<CCurvePixel> CPolylineBuilder::Take()
{
    FoldRun();
    // Must go back to 0 together with the points: a start beyond the end would make the unsigned
    // run length in FoldRunAt wrap around.
    runStart_ = 0;
    return std::move(points_);
}

void FoldVerticalRuns(std::vector<CCurvePixel>& points)
{
    size_t out = 0;
    size_t i = 0;
    while (i < points.size()) {
        size_t end = i + 1;
        if (!points[i].Missing())
            while (end < points.size() && !points[end].Missing() && points[end].x == points[i].x)
                ++end;
        // Move the run down, then fold it where it now stands.
        const size_t begin = out;
        // out never passes i, because folding can only shorten a run, so the copy does not
        // overwrite a point still to be read. A gap moves down as a run of one.
        for (size_t k = i; k < end; ++k)
            points[out++] = points[k];
        out = FoldRunAt(points, begin, out);
        i = end;
    }
    points.resize(out);
}

bool SameSlope(CCurvePixel a, CCurvePixel b, CCurvePixel c)
{
    const int64_t ux = static_cast<int64_t>(b.x) - a.x;
    const int64_t uy = static_cast<int64_t>(b.y) - a.y;
    const int64_t vx = static_cast<int64_t>(c.x) - b.x;
    const int64_t vy = static_cast<int64_t>(c.y) - b.y;
    for (const int64_t step : {ux, uy, vx, vy})
        if (step >= 32768 || step <= -32768)
            return false;
    // Equal cross products mean parallel steps, and the positive dot product rules out a reversal
    // and a step of zero length. For (0,0), (1,2), (3,6) the products are 1*4 and 2*2, and the dot
    // product is 2 + 8 = 10, so the middle point can go.
    return ux * vy == uy * vx && ux * vx + uy * vy > 0;
}

// ---- the walk that goes on ----

void CLineWalk::Begin(int firstPoint)
{
    *this = CLineWalk();
    first_ = firstPoint;
    next_ = firstPoint;
}

void CLineWalk::Feed(int index, CCurvePixel pixel, bool skipped, bool missing)
{
    if (next_ < 0 || index < next_)
        return;
    // A hole in the indices ends the walk for good; later points are ignored until Begin is called
    // again.
    if (index > next_) {
        Break();
        return;
    }
    ++next_;
    // A skipped point counts as taken, since next_ has moved on, but the thinner does not see it:
    // its neighbours are joined directly. If the first points are skipped, the line starts at the
    // first one that is not.
    if (skipped)
        return;
    if (!started_) {
        // The branch's first point starts the line; it draws nothing by itself.
        started_ = true;
        thinner_.Start(pixel, missing);
        return;
    }
    thinner_.Add(pixel, missing, [this](CCurvePixel a, CCurvePixel b) { line_.AppendSegment(a, b); });
}

std::vector<CCurvePixel> CLineWalk::SoFar() const
{
    // Finish flushes the open segment and breaks the walk, so it runs on a copy and this walk can
    // still take points.
    CLineWalk copy = *this;
    return copy.Finish();
}

std::vector<CCurvePixel> CLineWalk::Finish()
{
    // The segment under way is held by the thinner and would be lost if Take ran first. A branch
    // of one point has no segment and gives an empty polyline.
    thinner_.Flush([this](CCurvePixel a, CCurvePixel b) { line_.AppendSegment(a, b); });
    std::vector<CCurvePixel> points = line_.Take();
    Break();
    return points;
}

// ---- storing ----

void StoreCurveCache(CCurveCacheRecord& record, std::vector<CCurvePixel> points, const WinRect& area,
                     int firstPoint, int lastPoint)
{
    // The ends that paint nothing go: trailing segments, then leading ones.
    while (points.size() > 1 && !Meets(points[points.size() - 2], points.back(), area))
        points.pop_back();
    // (The last segment meets the area now, unless one point is left.)
    size_t first = 0;
    // Only the ends are trimmed; a segment in the middle that misses the area stays, which keeps
    // the line connected.
    while (first + 1 < points.size() && !Meets(points[first], points[first + 1], area))
        ++first;
    points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(first));
    FoldVerticalRuns(points);
    // Repetitions: A, B, A, B keeps one A, B; a point equal to the one before it goes.
    std::vector<CCurvePixel> kept;
    kept.reserve(points.size());
    for (const CCurvePixel& point : points) {
        if (!kept.empty() && kept.back() == point)
            continue;
        kept.push_back(point);
        const size_t n = kept.size();
        // Looking at the last four kept points is enough, because the test runs after every
        // addition: A, B, A, B, A, B shrinks to A, B twice in turn. A, B, A stays as it is.
        if (n >= 4 && kept[n - 4] == kept[n - 2] && kept[n - 3] == kept[n - 1])
            kept.erase(kept.end() - 4, kept.end() - 2);
    }
    // A lone gap stands for a branch that draws nothing. It counts as a point, so Empty() returns
    // false once such a branch is stored.
    if (kept.empty())
        kept.push_back(kCurveGap);
    kept.shrink_to_fit();
    record.line = std::move(kept);
    record.firstPoint = firstPoint;
    record.lastPoint = lastPoint;
    record.stored = true;
}

// ---- the cache of a pane ----

CCurveCache::CPlotKey CCurveCache::KeyOf(const CPlot& plot, int pane)
{
    CPlotKey key;
    for (int axis = 0; axis < 2; ++axis) {
        // The X and Y entries of a pane lie next to each other: pane 1 uses elements 2 and 3.
        key.offset[axis] = plot.paneOffset[pane * 2 + axis];
        key.scale[axis] = plot.paneScale[pane * 2 + axis];
        key.linear[axis] = plot.Linear(axis);
    }
    const WinRect& area = plot.plotArea[pane];
    key.area[0] = area.left;
    key.area[1] = area.top;
    key.area[2] = area.right;
    key.area[3] = area.bottom;
    key.lineWidth = plot.style.lineWidth;
    return key;
}

// plotIndex and branch must not be negative, as they size the vectors. Growing a vector can move
// its records, so a returned reference should not be held across another call.
CCurveCacheRecord& CCurveCache::Record(const CPlot& plot, int plotIndex, int pane, int branch, int firstPoint,
                                       int lastPoint)
{
    if (plots_.size() <= static_cast<size_t>(plotIndex))
        plots_.resize(static_cast<size_t>(plotIndex) + 1);
    CPlotRecords& records = plots_[static_cast<size_t>(plotIndex)];
    const CPlotKey key = KeyOf(plot, pane);
    if (!(records.key == key)) {
        records.branches.clear();
        records.key = key;
    }
    if (records.branches.size() <= static_cast<size_t>(branch))
        records.branches.resize(static_cast<size_t>(branch) + 1);
    CCurveCacheRecord& record = records.branches[static_cast<size_t>(branch)];
    // A stored line fits exactly one range of points. A walk may lag behind its branch and
    // continue, so it is reset only for another start or for having taken too many points: with
    // lastPoint 9, Next() may be 10 but not 11.
    if (record.stored && (record.firstPoint != firstPoint || record.lastPoint != lastPoint))
        record = CCurveCacheRecord();
    else if (!record.stored && record.walk.Open() &&
             (record.walk.First() != firstPoint || record.walk.Next() > lastPoint + 1))
        record = CCurveCacheRecord();
    return record;
}

void CCurveCache::ClearPixelCache(int plotIndex)
{
    if (plotIndex < 0)
        plots_.clear();
    else if (static_cast<size_t>(plotIndex) < plots_.size())
        plots_[static_cast<size_t>(plotIndex)] = CPlotRecords();
}

bool CCurveCache::Empty() const
{
    // Counts finished lines only; a record with just a walk under way still reads as empty.
    return PointCount() == 0;
}

size_t CCurveCache::PointCount() const
{
    size_t count = 0;
    for (const CPlotRecords& records : plots_)
        for (const CCurveCacheRecord& record : records.branches)
            count += record.line.size();
    return count;
}

size_t CCurveCache::Bytes() const
{
    // Capacities rather than sizes, since reserved memory is held as well. Points inside a walk
    // under way are not included.
    size_t bytes = plots_.capacity() * sizeof(CPlotRecords);
    for (const CPlotRecords& records : plots_) {
        bytes += records.branches.capacity() * sizeof(CCurveCacheRecord);
        for (const CCurveCacheRecord& record : records.branches)
            bytes += record.line.capacity() * sizeof(CCurvePixel);
    }
    return bytes;
}
