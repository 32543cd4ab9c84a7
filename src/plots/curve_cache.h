// The pixel polylines of drawn curves, kept per pane, plot and branch so that a later paint draws a
// branch without reading the store again. A walk of a branch's stored points hands its corners to a
// CPolylineBuilder, which folds every run of points in one pixel column to at most four (the first,
// the smallest and the largest Y, the last): a dense curve keeps a few points per column and each
// column's extremes. StoreCurveCache then cuts what lies outside the plot area and drops
// repetitions. The records of a plot are dropped when its scales, its area in the pane or its
// points change (CCurveCache::ClearPixelCache, also checked by the key of each record).
#pragma once
#include "platform/win_geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CPlot;

// A point of a curve in pane pixels; kMissingPixel in either coordinate is a gap: no segment is
// drawn to or from it.
struct CCurvePixel {
    int32_t x = 0;
    int32_t y = 0;
    bool Missing() const;
    friend bool operator==(const CCurvePixel& a, const CCurvePixel& b) { return a.x == b.x && a.y == b.y; }
};
constexpr int32_t kMissingPixel = 2147483647;
inline bool CCurvePixel::Missing() const
{
    return x == kMissingPixel || y == kMissingPixel;
}
constexpr CCurvePixel kCurveGap{kMissingPixel, kMissingPixel};

// Collects the polyline of one branch while its points are walked: a vertical run of three or more
// points (same X) keeps its first and last point and, between them, the first point with the run's
// smallest Y and the first with its largest Y, each only when its Y differs from both ends' Y.
class CPolylineBuilder {
public:
    void Append(CCurvePixel point);
    // The segment from a to b: joined to the line when a is its last point, else after a gap.
    void AppendSegment(CCurvePixel a, CCurvePixel b);
    // Ends the line here: the next point starts a new one.
    void Gap();
    // The polyline so far (the last run folded); the builder is empty afterwards.
    std::vector<CCurvePixel> Take();

private:
    void FoldRun();

    std::vector<CCurvePixel> points_;
    size_t runStart_ = 0;   // first point of the trailing run of one X
};

// Folds every vertical run of the polyline as CPolylineBuilder does.
void FoldVerticalRuns(std::vector<CCurvePixel>& points);

// Whether b continues the run a -> b -> c on the same pixel slope in the same X direction (pixel
// steps below 32768 in both axes).
bool SameSlope(CCurvePixel a, CCurvePixel b, CCurvePixel c);

// The thinning of a plain line as its points are walked: consecutive points on one pixel, and runs
// of points that go on along the same pixel slope in the same X direction, make one segment, so
// that only the corners of the pixel path remain. A missing point (a gap) joins no segment.
class CLineThinner {
public:
    // The walk goes on from this point (the last one before the points it is given).
    void Start(CCurvePixel point, bool missing)
    {
        runStart_ = runEnd_ = point;
        runOpen_ = false;
        previousMissing_ = missing;
    }
    // The next point; a segment it finishes goes to segment(a, b).
    template <class Segment>
    void Add(CCurvePixel point, bool missing, Segment&& segment)
    {
        const bool linked = !missing && !previousMissing_;
        previousMissing_ = missing;
        if (!linked) {
            Flush(segment);
            runStart_ = runEnd_ = point;
        } else if (!(point == runEnd_)) {
            if (runOpen_ && SameSlope(runStart_, runEnd_, point)) {
                runEnd_ = point;
            } else {
                Flush(segment);
                runStart_ = runEnd_;
                runEnd_ = point;
                runOpen_ = true;
            }
        }
    }
    // The segment under way, if any, goes to segment(a, b).
    template <class Segment>
    void Flush(Segment&& segment)
    {
        if (runOpen_)
            segment(runStart_, runEnd_);
        runOpen_ = false;
    }

private:
    CCurvePixel runStart_;
    CCurvePixel runEnd_;
    bool runOpen_ = false;
    bool previousMissing_ = false;
};

// The walk of a plain line's points into its polyline that goes on where it stopped: given the
// points of a branch from its first one on, in order and in any number of steps, it makes the
// polyline one walk of them all makes. A point it has taken already is ignored; one that leaves
// points out breaks it.
class CLineWalk {
public:
    // A walk from the branch's first point.
    void Begin(int firstPoint);
    // Begun and not broken.
    bool Open() const { return next_ >= 0; }
    int First() const { return first_; }
    // The next point it takes.
    int Next() const { return next_; }
    // The point index of the branch in pane pixels; skipped: left out of the line (X or Y 0 on a
    // logarithmic axis), missing: a gap.
    void Feed(int index, CCurvePixel pixel, bool skipped, bool missing);
    // The polyline of the points taken (the segment under way ends it); the walk is not open
    // afterwards.
    std::vector<CCurvePixel> Finish();
    // The same polyline, the walk going on.
    std::vector<CCurvePixel> SoFar() const;
    void Break() { *this = CLineWalk(); }

private:
    int first_ = 0;
    int next_ = -1;
    bool started_ = false;
    CLineThinner thinner_;
    CPolylineBuilder line_;
};

// The cached polyline of one branch in one pane.
struct CCurveCacheRecord {
    bool stored = false;            // false: the branch has not been drawn since the cache was dropped
    int32_t firstPoint = 0;         // the branch's stored points the polyline was made of
    int32_t lastPoint = -1;
    std::vector<CCurvePixel> line;  // never empty once stored
    // While a run stores points: the walk of the branch's points so far, which the drawing of the
    // run's points continues and the first paint after the run finishes into the polyline.
    CLineWalk walk;
};

// Reduces a branch's polyline and stores it in the record, with the range of stored points it was
// made of. area is what the curve may paint (the plot area grown by the pen): trailing and leading
// segments that miss it go, then repeated pairs (A, B, A, B loses its first copy) and repeated
// points. Coordinates are kept: the drawing context clips every segment when it is drawn.
void StoreCurveCache(CCurveCacheRecord& record, std::vector<CCurvePixel> points, const WinRect& area,
                     int firstPoint, int lastPoint);

// The cached curves of one pane of a window: for every plot the records of its branches and what
// they were made for (the plot's transforms and area in the pane, its axis kinds and pen width).
class CCurveCache {
public:
    // The record of a branch; the plot's records are dropped first when the plot's scales or area
    // in the pane changed since they were made, the branch's when its stored points changed (for a
    // walk under way: when the branch starts elsewhere or holds fewer points than it took).
    CCurveCacheRecord& Record(const CPlot& plot, int plotIndex, int pane, int branch, int firstPoint, int lastPoint);
    // Drops the records of a plot (-1: of every plot).
    void ClearPixelCache(int plotIndex = -1);
    // Whether no branch holds a polyline.
    bool Empty() const;
    // The points and the bytes the stored polylines hold.
    size_t PointCount() const;
    size_t Bytes() const;

private:
    struct CPlotKey {
        double offset[2] = {};
        double scale[2] = {};
        int32_t area[4] = {};   // left, top, right, bottom
        bool linear[2] = {};
        int32_t lineWidth = 0;
        friend bool operator==(const CPlotKey&, const CPlotKey&) = default;
    };
    struct CPlotRecords {
        CPlotKey key;
        std::vector<CCurveCacheRecord> branches;
    };
    static CPlotKey KeyOf(const CPlot& plot, int pane);

    std::vector<CPlotRecords> plots_;
};
