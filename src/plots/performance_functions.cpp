/*
 * Names, parses, evaluates and prints performance functions, which are measurements such as a rise
 * time or an average taken from one curve. A kind number indexes PerformanceFunctionTable, and the
 * parser, the printers and the evaluator rely on that numbering. For most kinds
 * EvaluatePerformanceFunction wraps the points in a CCurveWalk, searches it for crossings, extrema
 * or ranges, and fills a CPerfFound with the value and the points behind it. The two margins
 * branch off early because they work on complex data. ParsePerformanceFunction fills a
 * CPerformanceSpec from text, and GetText writes one back.
 */
#include "plots/performance_functions.h"

#include "run/value_eval.h"
#include "plots/curve_math.h"
#include "plots/analysis_doc.h"
#include "support/number_text.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <strings.h>

// Prompt ids of the argument boxes.
namespace {
constexpr int kPromptInstance = 20633;
} // namespace

// A row's position is its kind, so a row inserted in the middle would renumber those after it. The
// argument names must come first and the nullptr entries after them, since
// PerformanceArgumentCount stops at the first nullptr.
const CPerformanceFunctionRow PerformanceFunctionTable[kPerfTableRows] = {
    {"Rise_Time", {"N", "Low", "High"}, {1, 1, 2}, 2, 5, kPerfTagHorizontal, {kPromptInstance, 20615, 20616}},
    {"Fall_Time", {"N", "Low", "High"}, {1, 1, 2}, 2, 5, kPerfTagHorizontal, {kPromptInstance, 20617, 20618}},
    {"Peak_X", {"N", nullptr, nullptr}, {1, 0, 0}, 1, 3, kPerfTagPoint, {kPromptInstance, 0, 0}},
    {"Peak_Y", {"N", nullptr, nullptr}, {1, 0, 0}, 1, 3, kPerfTagPoint, {kPromptInstance, 0, 0}},
    {"Valley_X", {"N", nullptr, nullptr}, {1, 0, 0}, 1, 3, kPerfTagPoint, {kPromptInstance, 0, 0}},
    {"Valley_Y", {"N", nullptr, nullptr}, {1, 0, 0}, 1, 3, kPerfTagPoint, {kPromptInstance, 0, 0}},
    {"Peak_Valley", {"N", nullptr, nullptr}, {1, 0, 0}, 2, 3, kPerfTagVertical, {kPromptInstance, 0, 0}},
    {"Period", {"N", nullptr, nullptr}, {1, 0, 0}, 2, 3, kPerfTagHorizontal, {kPromptInstance, 0, 0}},
    {"Frequency", {"N", nullptr, nullptr}, {1, 0, 0}, 2, 3, kPerfTagHorizontal, {kPromptInstance, 0, 0}},
    {"Width", {"N", "Level", nullptr}, {1, 2, 0}, 2, 4, kPerfTagHorizontal, {kPromptInstance, 20619, 0}},
    {"High_X", {nullptr, nullptr, nullptr}, {0, 0, 0}, 1, 2, kPerfTagPoint, {0, 0, 0}},
    {"High_Y", {nullptr, nullptr, nullptr}, {0, 0, 0}, 1, 2, kPerfTagPoint, {0, 0, 0}},
    {"Low_X", {nullptr, nullptr, nullptr}, {0, 0, 0}, 1, 2, kPerfTagPoint, {0, 0, 0}},
    {"Low_Y", {nullptr, nullptr, nullptr}, {0, 0, 0}, 1, 2, kPerfTagPoint, {0, 0, 0}},
    {"X_Level", {"N", "Y Level", nullptr}, {1, 1, 0}, 1, 4, kPerfTagPoint, {kPromptInstance, 20620, 0}},
    {"Y_Level", {"N", "X Level", nullptr}, {1, 1, 0}, 1, 4, kPerfTagPoint, {kPromptInstance, 20621, 0}},
    {"X_Delta", {"N", "Y Low", "Y High"}, {1, 1, 2}, 2, 5, kPerfTagHorizontal, {kPromptInstance, 20622, 20623}},
    {"Y_Delta", {"N", "X Low", "X High"}, {1, 1, 2}, 2, 5, kPerfTagVertical, {kPromptInstance, 20624, 20625}},
    {"X_Range", {"N", "Y Low", "Y High"}, {1, 1, 2}, 2, 5, kPerfTagHorizontal, {kPromptInstance, 20626, 20627}},
    {"Y_Range", {"N", "X Low", "X High"}, {1, 1, 2}, 2, 5, kPerfTagVertical, {kPromptInstance, 20628, 20629}},
    {"Slope", {"N", "X Value", nullptr}, {1, 1, 0}, 2, 4, kPerfTagPerformance, {kPromptInstance, 20630, 0}},
    {"Phase_Margin", {nullptr, nullptr, nullptr}, {1, 0, 0}, 1, 1, kPerfTagPerformance, {0, 0, 0}},
    {"RMS", {"XMin", "XMax", nullptr}, {0, 0, 0}, 1, 4, kPerfTagPerformance, {20631, 20632, 0}},
    {"Average", {"XMin", "XMax", nullptr}, {0, 0, 0}, 1, 4, kPerfTagPerformance, {20631, 20632, 0}},
    {"Gain_Margin", {nullptr, nullptr, nullptr}, {1, 0, 0}, 1, 1, kPerfTagPerformance, {20631, 20632, 0}},
    {"Integral", {"XMin", "XMax", nullptr}, {0, 0, 0}, 1, 4, kPerfTagPerformance, {20631, 20632, 0}},
    {"PP", {"XMin", "XMax", nullptr}, {0, 0, 0}, 2, 4, kPerfTagVertical, {20631, 20632, 0}},
};

// ---- table rules ----

int GetPerformanceFunctionKind(const char* name)
{
    if (!name)
        return -1;
    struct Alias {
        const char* name;
        int kind;
    };
    // A bare name stands for the Y form, so Low means Low_Y. The table itself holds just the
    // longer names.
    static constexpr Alias kAliases[] = {{"Peak", kPerfPeakY}, {"Low", kPerfLowY}, {"High", kPerfHighY},
                                         {"Valley", kPerfValleyY}};
    for (const Alias& alias : kAliases)
        if (strcasecmp(name, alias.name) == 0)
            return alias.kind;
    for (int k = 0; k < kPerfTableRows; ++k)
        if (strcasecmp(name, PerformanceFunctionTable[k].name) == 0)
            return k;
    return -1;
}

bool CallsPerformanceFunction(const std::string& text)
{
    // Whole identifiers are compared, and the scan then jumps past them. MyRMS(X) is therefore one
    // unknown word, not a call of RMS, while RMS (X) matches because blanks before the parenthesis
    // are passed over.
    for (size_t i = 0; i < text.size();) {
        if (!std::isalpha(static_cast<unsigned char>(text[i])) && text[i] != '_') {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_'))
            ++j;
        size_t k = j;
        while (k < text.size() && text[k] == ' ')
            ++k;
        if (k < text.size() && text[k] == '(' && GetPerformanceFunctionKind(text.substr(i, j - i).c_str()) >= 0)
            return true;
        i = j;
    }
    return false;
}

bool IsPerformanceFunctionAllowed(int kind, int analysisKind)
{
    // Kinds 1 and 5 are the ones GetXRangeNames gives FMIN and FMAX. The margins need such a
    // frequency sweep; Period and Frequency are refused there and for the DC kind 2.
    const bool acType = analysisKind == 1 || analysisKind == 5;
    if (kind == kPerfPhaseMargin || kind == kPerfGainMargin)
        return acType;
    if (kind == kPerfPeriod || kind == kPerfFrequency)
        return !acType && analysisKind != 2;
    return true;
}

bool PerformanceFunctionHasBoolean(int kind)
{
    // The parser and both text writers ask this same question. If they disagreed, each number
    // after the Boolean would shift by one place.
    return kind >= 0 && kind < kPerfMeasureBase && kind != kPerfPhaseMargin && kind != kPerfGainMargin;
}

int PerformanceFunctionFieldCount(int kind)
{
    return kind >= 0 && kind < kPerfTableRows ? PerformanceFunctionTable[kind].fields : 0;
}

int PerformanceArgumentCount(int kind)
{
    if (kind < 0 || kind >= kPerfTableRows)
        return 0;
    // Width has the names N and Level and gives 2; High_X has none and gives 0.
    int count = 0;
    while (count < 3 && PerformanceFunctionTable[kind].arguments[count])
        ++count;
    return count;
}

bool GetXRangeNames(int analysisKind, const char** low, const char** high)
{
    switch (analysisKind) {
    case 0:
    case 3:
    case 4:
        *low = "TSTART";
        *high = "TMAX";
        return true;
    case 1:
    case 5:
        *low = "FMIN";
        *high = "FMAX";
        return true;
    case 2:
        *low = "DCMIN";
        *high = "DCMAX";
        return true;
    default:
        // Leaves low and high as they were, so callers set them to nullptr beforehand and look at
        // the result first.
        return false;
    }
}

// ---- evaluation ----

namespace {

// A curve as the searches walk it: X in the interpolation's coordinate (log10 for frequency
// sweeps) and Y.
class CCurveWalk {
public:
    // Keeps references to both vectors, so they must outlive the walk; the converted coordinate is
    // the one thing it stores itself. Count follows y, which means x needs at least as many points
    // before anything is read through the walk.
    CCurveWalk(const std::vector<double>& x, const std::vector<double>& y, bool logX) : x_(x), y_(y)
    {
        // One X at or below zero turns the logarithm off for the whole curve, since log10 has no
        // finite value there.
        logX_ = logX && !x.empty() && std::all_of(x.begin(), x.end(), [](double v) { return v > 0.0; });
        u_.resize(x.size());
        for (size_t i = 0; i < x.size(); ++i)
            u_[i] = logX_ ? std::log10(x[i]) : x[i];
    }
    int Count() const { return static_cast<int>(y_.size()); }
    double X(int i) const { return x_[static_cast<size_t>(i)]; }
    double Y(int i) const { return y_[static_cast<size_t>(i)]; }

    // The X where the segment i..i+1 reaches level (the Y values of its ends lie on both sides).
    double XAtLevel(int i, double level) const
    {
        const double y0 = Y(i);
        const double y1 = Y(i + 1);
        // A flat segment would divide by zero below, so its right end is taken.
        if (y1 == y0)
            return X(i + 1);
        const double u0 = u_[static_cast<size_t>(i)];
        const double u1 = u_[static_cast<size_t>(i) + 1];
        // A straight line in u. With X from 10 to 100 on a log curve, Y from 0 to 10 and level 5,
        // u is 1.5 and X about 31.6, not 55.
        double u = u0 + (level - y0) * (u1 - u0) / (y1 - y0);
        if (logX_ && Count() >= 4) {
            // The cubic through the neighbours passes the ends of the segment: bisect it for the level.
            double lo = u0;
            double hi = u1;
            const bool rising = y1 > y0;
            // Each round halves the interval. It stops when the width is down to rounding size, or
            // after 200 rounds, so it ends even if the width never gets that small.
            for (int k = 0; k < 200 && hi - lo > 1e-15 * std::max(1.0, std::fabs(hi)); ++k) {
                const double mid = 0.5 * (lo + hi);
                const double value = Cubic(i, mid);
                // The two sides are equal when mid still lies before the crossing: below the level
                // on a rising segment, or not below it on a falling one. This lets one bisection
                // serve both directions.
                if ((value < level) == rising)
                    lo = mid;
                else
                    hi = mid;
            }
            u = 0.5 * (lo + hi);
        }
        return FromU(u);
    }

    // Y at X within the segment i..i+1.
    double YAt(int i, double x) const
    {
        // On a log curve x must be above zero. The choice between cubic and straight line is the
        // same as in XAtLevel, so an X found there gives its level back here.
        const double u = logX_ ? std::log10(x) : x;
        if (logX_ && Count() >= 4)
            return Cubic(i, u);
        const double u0 = u_[static_cast<size_t>(i)];
        const double u1 = u_[static_cast<size_t>(i) + 1];
        if (u1 == u0)
            return Y(i + 1);
        double result = Y(i);
        const double xs[2] = {u0, u1};
        const double ys[2] = {Y(i), Y(i + 1)};
        PolyInterpolate(xs, ys, 1, u, result);
        return result;
    }

    // The segment holding X (X rising); -1 outside the curve.
    int SegmentOf(double x) const
    {
        const int n = Count();
        if (n < 2 || x < X(0) || x > X(n - 1))
            return -1;
        // upper_bound finds the first point beyond x, and the one before it starts the segment.
        // For points 0, 1, 2 an x of 1 gives segment 1; an x of 2 gives 2, which the clamp brings
        // back to segment 1.
        const auto it = std::upper_bound(x_.begin(), x_.end(), x);
        int i = static_cast<int>(it - x_.begin()) - 1;
        return std::clamp(i, 0, n - 2);
    }

private:
    double FromU(double u) const { return logX_ ? std::pow(10.0, u) : u; }
    // The cubic through the four points around segment i, at u.
    double Cubic(int i, double u) const
    {
        // The window of four slides inward at the ends: with 6 points, segment 0 uses points 0 to
        // 3, segment 2 uses 1 to 4 and segment 4 uses 2 to 5. Fewer than four points would make
        // the upper bound negative, so callers check the count first.
        const int first = std::clamp(i - 1, 0, Count() - 4);
        double result = 0.0;
        // When no cubic can be formed, the value comes from the straight line between the
        // segment's ends.
        if (!PolyInterpolate(&u_[static_cast<size_t>(first)], &y_[static_cast<size_t>(first)], 3, u, result)) {
            const double u0 = u_[static_cast<size_t>(i)];
            const double u1 = u_[static_cast<size_t>(i) + 1];
            return u1 == u0 ? Y(i + 1) : Y(i) + (u - u0) * (Y(i + 1) - Y(i)) / (u1 - u0);
        }
        return result;
    }
    const std::vector<double>& x_;
    const std::vector<double>& y_;
    std::vector<double> u_;
    bool logX_ = false;
};

struct CCrossing {
    double x;
    int segment;
    int direction;   // +1 rising, -1 falling
};

// Every crossing of level, in order.
std::vector<CCrossing> Crossings(const CCurveWalk& walk, double level)
{
    std::vector<CCrossing> out;
    for (int i = 0; i + 1 < walk.Count(); ++i) {
        const double y0 = walk.Y(i);
        const double y1 = walk.Y(i + 1);
        // The left end is tested strictly and the right end is not, so a point lying on the level
        // belongs to the segment that arrives at it. Y of 0, 5, 10 crosses 5 once, in segment 0,
        // instead of twice. A touch such as 0, 5, 0 counts as one rising crossing, and a curve
        // that starts on the level has no crossing there.
        if (y0 < level && y1 >= level)
            out.push_back({walk.XAtLevel(i, level), i, 1});
        else if (y0 > level && y1 <= level)
            out.push_back({walk.XAtLevel(i, level), i, -1});
    }
    return out;
}

std::vector<CCrossing> CrossingsOf(const CCurveWalk& walk, double level, int direction)
{
    std::vector<CCrossing> all = Crossings(walk, level);
    std::vector<CCrossing> out;
    for (const CCrossing& c : all)
        if (c.direction == direction)
            out.push_back(c);
    return out;
}

// The inner local maxima (sign +1) or minima (-1): the first point of each plateau.
std::vector<int> Extrema(const CCurveWalk& walk, int sign)
{
    std::vector<int> out;
    const int n = walk.Count();
    for (int i = 1; i + 1 < n; ++i) {
        // Walks to the end of a run of equal values, so that the comparison is with the next
        // different one. Y of 1, 3, 3, 2 has its peak at index 1.
        int j = i;
        while (j + 1 < n && walk.Y(j + 1) == walk.Y(i))
            ++j;
        // A plateau that reaches the last point has nothing after it to compare with, so it is no
        // extremum. The first point is left out in the same way by starting at 1.
        if (j + 1 >= n)
            break;
        // Multiplying by -1 turns minima into maxima, so one test finds both.
        const double before = sign * walk.Y(i - 1);
        const double here = sign * walk.Y(i);
        const double after = sign * walk.Y(j + 1);
        if (before < here && after < here)
            out.push_back(i);
        i = j;
    }
    return out;
}

int InstanceIndex(double n)
{
    // Written as a negation so that NaN is refused too. The upper limit keeps the conversion to
    // int within range.
    if (!(n >= 1.0) || n > 1e9)
        return -1;
    // The small addition forgives rounding: 2.9999999999 counts as 3 and gives index 2, whereas
    // 2.7 is cut to 2 and gives index 1.
    return static_cast<int>(std::floor(n + 1e-9)) - 1;
}

void FoundPoint(CPerfFound& found, const CCurveWalk& walk, int i)
{
    found.left = found.right = i;
    found.leftX = found.rightX = walk.X(i);
    found.leftY = found.rightY = walk.Y(i);
}

void FoundPair(CPerfFound& found, int left, double leftX, double leftY, int right, double rightX, double rightY)
{
    found.left = left;
    found.leftX = leftX;
    found.leftY = leftY;
    found.right = right;
    found.rightX = rightX;
    found.rightY = rightY;
}

// The curve's points between a and b (X rising) with their ends interpolated; false when the curve
// does not reach into the range. a == b: the whole curve.
bool ClipRange(const CCurveWalk& walk, double a, double b, std::vector<double>& xs, std::vector<double>& ys)
{
    const int n = walk.Count();
    if (n < 1)
        return false;
    if (a == b) {
        for (int i = 0; i < n; ++i) {
            xs.push_back(walk.X(i));
            ys.push_back(walk.Y(i));
        }
        return true;
    }
    // From here the limits may come in either order. They are then drawn in to the ends of the
    // curve, and a range that misses the curve shows up as a > b.
    if (a > b)
        std::swap(a, b);
    a = std::max(a, walk.X(0));
    b = std::min(b, walk.X(n - 1));
    if (a > b)
        return false;
    const int first = walk.SegmentOf(a);
    if (first < 0) {
        // One point only.
        xs.push_back(walk.X(0));
        ys.push_back(walk.Y(0));
        return true;
    }
    // For X of 0, 1, 2, 3 and a range of 0.5 to 2 the result is 0.5, 1, 2. The loop takes points
    // strictly between the limits because both ends are added separately, so a curve point on a
    // limit does not appear twice.
    xs.push_back(a);
    ys.push_back(walk.YAt(first, a));
    for (int i = first + 1; i < n && walk.X(i) < b; ++i) {
        if (walk.X(i) <= a)
            continue;
        xs.push_back(walk.X(i));
        ys.push_back(walk.Y(i));
    }
    // If the clipped range has shrunk to one X, that point is already in the list.
    if (b > a) {
        const int last = walk.SegmentOf(b);
        xs.push_back(b);
        ys.push_back(walk.YAt(last, b));
    }
    return true;
}

// The average of the curve's Y over its whole X span (time-weighted, straight pieces).
double CurveAverage(const CCurveWalk& walk)
{
    double area = 0.0;
    // Each segment weighs by its width. X of 0, 1, 3 with Y of 0, 2, 2 gives an area of 1 + 4 = 5
    // and an average of 1.67, where a plain mean of the points would give 1.33.
    for (int i = 0; i + 1 < walk.Count(); ++i)
        area += 0.5 * (walk.Y(i) + walk.Y(i + 1)) * (walk.X(i + 1) - walk.X(i));
    const double span = walk.X(walk.Count() - 1) - walk.X(0);
    // A single point, or a curve with no width, gives its first Y instead of a division by zero.
    return span > 0.0 ? area / span : walk.Y(0);
}

// The N'th passage between two levels: a crossing of one level followed by one of the other.
bool Passage(const CCurveWalk& walk, double low, double high, int index, int direction, CCrossing& from,
             CCrossing& to)
{
    std::vector<std::pair<CCrossing, int>> all;   // crossing and which level (0 low, 1 high)
    for (const CCrossing& c : Crossings(walk, low))
        all.push_back({c, 0});
    for (const CCrossing& c : Crossings(walk, high))
        all.push_back({c, 1});
    // Brings the crossings of both levels into the order in which the curve meets them. The
    // segment is compared first because X can run back, and one steep segment may cross both
    // levels, where X decides.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return a.first.segment != b.first.segment ? a.first.segment < b.first.segment : a.first.x < b.first.x;
    });
    int count = 0;
    // Looks at neighbours only, so a false start does not count. With levels 2 and 8, Y of 0, 5,
    // 1, 9 rises past 2, falls back and rises again; the passage starts at the second rise, in
    // segment 2.
    for (size_t k = 0; k + 1 < all.size(); ++k) {
        if (all[k].second == all[k + 1].second)
            continue;
        if (direction != 0) {
            // Rising: low then high, both rising; falling: high then low, both falling.
            const int firstLevel = direction > 0 ? 0 : 1;
            if (all[k].second != firstLevel || all[k].first.direction != direction ||
                all[k + 1].first.direction != direction)
                continue;
        }
        // Counts the pairs that qualify, from 0, so index 0 is the first passage.
        if (count++ == index) {
            from = all[k].first;
            to = all[k + 1].first;
            return true;
        }
    }
    return false;
}

// The instance'th time X passes value (X need not rise): the segment, or -1.
int XInstance(const CCurveWalk& walk, double value, int instance)
{
    int count = 0;
    const int n = walk.Count();
    for (int i = 0; i + 1 < n; ++i) {
        const double x0 = walk.X(i);
        const double x1 = walk.X(i + 1);
        // Each segment owns its start but not its end, so an X on a point is counted once, and the
        // last clause adds the end of the curve. X of 0, 1, 2, 1, 0 meets 1 twice: in segment 1
        // going up and in segment 3 coming back.
        const bool passes = (x0 <= value && value < x1) || (x0 >= value && value > x1) ||
                            (i + 2 == n && x1 == value);
        if (passes && count++ == instance)
            return i;
    }
    return -1;
}

double YAtSegment(const CCurveWalk& walk, int i, double x)
{
    const double x0 = walk.X(i);
    const double x1 = walk.X(i + 1);
    // YAt is used for rising segments. A vertical step takes its right end, and a segment running
    // back in X is read along a straight line.
    if (x0 < x1)
        return walk.YAt(i, x);
    if (x0 == x1)
        return walk.Y(i + 1);
    return walk.Y(i) + (x - x0) * (walk.Y(i + 1) - walk.Y(i)) / (x1 - x0);
}

int Margin(int kind, const CPerfCurveData& data, CPerfFound& found)
{
    // The shortest of the three arrays sets the length, so no index below runs past the end of
    // one.
    const size_t n = std::min({data.x.size(), data.re.size(), data.im.size()});
    if (n < 2)
        return kStatusNotFound;
    std::vector<double> db(n);
    std::vector<double> phase(n);
    constexpr double kDegrees = 57.29577951308232;
    double previous = 0.0;
    for (size_t i = 0; i < n; ++i) {
        // The floor keeps the logarithm finite: a magnitude of 0 becomes -6000 dB, one of 10
        // becomes 20 dB.
        db[i] = 20.0 * std::log10(std::max(std::hypot(data.re[i], data.im[i]), 1e-300));
        double p = std::atan2(data.im[i], data.re[i]) * kDegrees;
        // atan2 stays within 180 degrees either way, and a jump there would look like a crossing.
        // After -170 an angle of 175 is moved by one full turn to -185.
        if (i > 0)
            p += 360.0 * std::round((previous - p) / 360.0);   // continuous from the first point
        phase[i] = p;
        previous = p;
    }
    // Cut to n points so that it matches db and phase. It is a local vector because the walks
    // refer to it.
    std::vector<double> xs(data.x.begin(), data.x.begin() + static_cast<long>(n));
    const CCurveWalk gain(xs, db, data.logX);
    const CCurveWalk turn(xs, phase, data.logX);
    if (kind == kPerfPhaseMargin) {
        // The first crossing of 0 dB in either direction counts. A phase of -120 there gives a
        // margin of 60, and the found point holds the phase itself, not the margin.
        const std::vector<CCrossing> c = Crossings(gain, 0.0);
        if (c.empty())
            return kStatusNotFound;
        const double p = turn.YAt(c[0].segment, c[0].x);
        found.value = 180.0 + p;
        FoundPair(found, c[0].segment, c[0].x, p, c[0].segment, c[0].x, p);
        return kStatusOk;
    }
    // The same the other way round: a gain of -15 dB where the phase first reaches -180 gives a
    // margin of 15.
    const std::vector<CCrossing> c = Crossings(turn, -180.0);
    if (c.empty())
        return kStatusNotFound;
    const double g = gain.YAt(c[0].segment, c[0].x);
    found.value = -g;
    FoundPair(found, c[0].segment, c[0].x, g, c[0].segment, c[0].x, g);
    return kStatusOk;
}

} // namespace

int EvaluatePerformanceFunction(int kind, const CPerfCurveData& data, const double values[3], CPerfFound& found)
{
    // Reset before any check, so a failing call leaves nothing of an earlier result behind.
    found = CPerfFound{};
    if (kind < 0 || kind >= kPerfTableRows)
        return kStatusInvalidArgument;
    if (kind == kPerfPhaseMargin || kind == kPerfGainMargin)
        return Margin(kind, data, found);
    const CCurveWalk walk(data.x, data.y, data.logX);
    const int n = walk.Count();
    // Lengths must match before any X is read, because the walk counts by Y.
    if (n < 1 || data.x.size() != data.y.size())
        return kStatusNotFound;
    // Means something only for kinds whose first argument is N. For RMS, Average, Integral and PP
    // values[0] is an X limit, and they do not use this index.
    const int index = InstanceIndex(values[0]);
    switch (kind) {
    case kPerfRiseTime:
    case kPerfFallTime: {
        if (index < 0)
            return kStatusNotFound;
        double low = values[1];
        double high = values[2];
        // The levels may be given in either order; Passage needs the lower one first.
        if (low > high)
            std::swap(low, high);
        CCrossing from{};
        CCrossing to{};
        if (!Passage(walk, low, high, index, kind == kPerfRiseTime ? 1 : -1, from, to))
            return kStatusNotFound;
        found.value = to.x - from.x;
        // The points are reported on the levels themselves. A fall starts at the high level, so
        // the two change places.
        FoundPair(found, from.segment, from.x, kind == kPerfRiseTime ? low : high, to.segment, to.x,
                  kind == kPerfRiseTime ? high : low);
        return kStatusOk;
    }
    case kPerfPeakX:
    case kPerfPeakY:
    case kPerfValleyX:
    case kPerfValleyY: {
        const bool peak = kind == kPerfPeakX || kind == kPerfPeakY;
        const std::vector<int> extrema = Extrema(walk, peak ? 1 : -1);
        if (index < 0 || index >= static_cast<int>(extrema.size())) {
            // Applies when the curve has no inner peak at all. Y of 1, 2, 3 only rises, so Peak_Y
            // with N of 1 gives 3, the highest point; Peak_X and the valley kinds report not found
            // in that case.
            if (kind == kPerfPeakY && index == 0)
                return EvaluatePerformanceFunction(kPerfHighY, data, values, found);
            return kStatusNotFound;
        }
        const int i = extrema[static_cast<size_t>(index)];
        FoundPoint(found, walk, i);
        found.value = (kind == kPerfPeakX || kind == kPerfValleyX) ? walk.X(i) : walk.Y(i);
        return kStatusOk;
    }
    case kPerfPeakValley: {
        const std::vector<int> peaks = Extrema(walk, 1);
        const std::vector<int> valleys = Extrema(walk, -1);
        if (index < 0 || index >= static_cast<int>(peaks.size()))
            return kStatusNotFound;
        const int p = peaks[static_cast<size_t>(index)];
        // Valleys are in rising order, so this is the first one after the peak. A peak at 3 with
        // valleys at 1 and 6 pairs with 6.
        const auto v = std::upper_bound(valleys.begin(), valleys.end(), p);
        if (v == valleys.end())
            return kStatusNotFound;
        FoundPair(found, p, walk.X(p), walk.Y(p), *v, walk.X(*v), walk.Y(*v));
        found.value = walk.Y(p) - walk.Y(*v);
        return kStatusOk;
    }
    case kPerfPeriod:
    case kPerfFrequency:
    case kPerfWidth: {
        if (index < 0)
            return kStatusNotFound;
        // Width counts crossings of the given level in both directions, so N of 1 spans from the
        // first to the second and N of 2 covers the stretch after it. Period and Frequency take
        // rising crossings of the average alone: rises at 1 ms and 3 ms give a period of 2 ms and
        // a frequency of 500.
        const double level = kind == kPerfWidth ? values[1] : CurveAverage(walk);
        const std::vector<CCrossing> c = kind == kPerfWidth ? Crossings(walk, level) : CrossingsOf(walk, level, 1);
        // The span needs a crossing after the N'th as well.
        if (index + 1 >= static_cast<int>(c.size()))
            return kStatusNotFound;
        const CCrossing& a = c[static_cast<size_t>(index)];
        const CCrossing& b = c[static_cast<size_t>(index) + 1];
        const double span = b.x - a.x;
        if (kind == kPerfFrequency && span == 0.0)
            return kStatusNotFound;
        found.value = kind == kPerfFrequency ? 1.0 / span : span;
        FoundPair(found, a.segment, a.x, level, b.segment, b.x, level);
        return kStatusOk;
    }
    case kPerfHighX:
    case kPerfHighY:
    case kPerfLowX:
    case kPerfLowY: {
        const bool high = kind == kPerfHighX || kind == kPerfHighY;
        int best = 0;
        // The comparison is strict, so the first of several equal points is kept.
        for (int i = 1; i < n; ++i)
            if (high ? walk.Y(i) > walk.Y(best) : walk.Y(i) < walk.Y(best))
                best = i;
        FoundPoint(found, walk, best);
        found.value = (kind == kPerfHighX || kind == kPerfLowX) ? walk.X(best) : walk.Y(best);
        return kStatusOk;
    }
    case kPerfXLevel: {
        const std::vector<CCrossing> c = Crossings(walk, values[1]);
        if (index < 0 || index >= static_cast<int>(c.size()))
            return kStatusNotFound;
        const CCrossing& a = c[static_cast<size_t>(index)];
        found.value = a.x;
        FoundPair(found, a.segment, a.x, values[1], a.segment, a.x, values[1]);
        return kStatusOk;
    }
    case kPerfYLevel:
    case kPerfSlope: {
        if (index < 0 || n < 2)
            return kStatusNotFound;
        const int i = XInstance(walk, values[1], index);
        if (i < 0)
            return kStatusNotFound;
        const double y = YAtSegment(walk, i, values[1]);
        if (kind == kPerfYLevel) {
            found.value = y;
            FoundPair(found, i, values[1], y, i, values[1], y);
            return kStatusOk;
        }
        // The slope is that of the straight piece between two stored points. X of 1 and 3 with Y
        // of 2 and 8 gives 3, and real X differences are used even on a log sweep.
        const double dx = walk.X(i + 1) - walk.X(i);
        if (dx == 0.0)
            return kStatusNotFound;
        found.value = (walk.Y(i + 1) - walk.Y(i)) / dx;
        FoundPair(found, i, walk.X(i), walk.Y(i), i + 1, walk.X(i + 1), walk.Y(i + 1));
        return kStatusOk;
    }
    case kPerfXDelta: {
        if (index < 0)
            return kStatusNotFound;
        CCrossing from{};
        CCrossing to{};
        // Direction 0 accepts rises and falls alike and treats both levels the same way, so N
        // counts passages in either direction and the levels need no sorting.
        if (!Passage(walk, values[1], values[2], index, 0, from, to))
            return kStatusNotFound;
        found.value = to.x - from.x;
        FoundPair(found, from.segment, from.x, walk.YAt(from.segment, from.x), to.segment, to.x,
                  walk.YAt(to.segment, to.x));
        return kStatusOk;
    }
    case kPerfYDelta: {
        if (index < 0 || n < 2)
            return kStatusNotFound;
        // N applies to both X values separately. The result keeps its sign: Y going from 4 to 1
        // gives -3.
        const int a = XInstance(walk, values[1], index);
        const int b = XInstance(walk, values[2], index);
        if (a < 0 || b < 0)
            return kStatusNotFound;
        const double ya = YAtSegment(walk, a, values[1]);
        const double yb = YAtSegment(walk, b, values[2]);
        found.value = yb - ya;
        FoundPair(found, a, values[1], ya, b, values[2], yb);
        return kStatusOk;
    }
    case kPerfXRange: {
        if (index < 0)
            return kStatusNotFound;
        double low = values[1];
        double high = values[2];
        if (low > high)
            std::swap(low, high);
        // Each segment's part inside the band (straight between its points); parts that meet at a
        // point join into one piece.
        int piece = -1;
        // Take X of 0 to 3, Y of 0, 3, 3, 10 and a band of 2 to 4. The curve enters at X 0.667,
        // runs through the flat segment and leaves at 2.143, one piece of width 1.476.
        bool open = false;
        double minX = 0.0;
        double maxX = 0.0;
        int firstSegment = 0;
        // Ends the search only if the piece just closed is the one asked for. Pieces are numbered
        // from 0, which is why the counter starts at -1.
        auto finish = [&](int segment) {
            if (piece != index)
                return false;
            found.value = maxX - minX;
            FoundPair(found, firstSegment, minX, low, segment, maxX, high);
            return true;
        };
        if (n == 1)
            return kStatusNotFound;
        for (int i = 0; i + 1 < n; ++i) {
            const double y0 = walk.Y(i);
            const double y1 = walk.Y(i + 1);
            // The part of the segment inside the band, as fractions of its length. Y from 0 to 10
            // in a band of 2 to 4 gives 0.2 to 0.4. A flat segment outside the band gets 2.0, so
            // that t0 > t1 marks it as empty.
            double t0 = 0.0;
            double t1 = 1.0;
            if (y1 == y0) {
                if (y0 < low || y0 > high)
                    t0 = 2.0;
            } else {
                const double ta = (low - y0) / (y1 - y0);
                const double tb = (high - y0) / (y1 - y0);
                t0 = std::max(0.0, std::min(ta, tb));
                t1 = std::min(1.0, std::max(ta, tb));
            }
            if (t0 > t1) {
                if (open && finish(i))
                    return kStatusOk;
                open = false;
                continue;
            }
            const double x0 = walk.X(i) + t0 * (walk.X(i + 1) - walk.X(i));
            const double x1 = walk.X(i) + t1 * (walk.X(i + 1) - walk.X(i));
            // A new piece begins when none is open or when the curve enters the band partway along
            // this segment.
            if (!open || t0 > 0.0) {
                if (open && finish(i))
                    return kStatusOk;
                open = true;
                ++piece;
                firstSegment = i;
                minX = std::min(x0, x1);
                maxX = std::max(x0, x1);
            } else {
                // Both ends are compared because X may run back within a piece.
                minX = std::min({minX, x0, x1});
                maxX = std::max({maxX, x0, x1});
            }
            // The curve leaves the band before the segment ends, so the piece is complete here.
            if (t1 < 1.0) {
                if (finish(i))
                    return kStatusOk;
                open = false;
            }
        }
        // A piece still open at the last point ends there, in segment n - 2.
        if (open && finish(n - 2))
            return kStatusOk;
        return kStatusNotFound;
    }
    case kPerfYRange:
    case kPerfRms:
    case kPerfAverage:
    case kPerfIntegral:
    case kPerfPP: {
        // Y_Range has N in front, so its X limits sit one place later than those of the other
        // kinds.
        double a = kind == kPerfYRange ? values[1] : values[0];
        double b = kind == kPerfYRange ? values[2] : values[1];
        if (kind == kPerfYRange && index != 0)
            return kStatusNotFound;   // X rises: the range is passed once
        std::vector<double> xs;
        std::vector<double> ys;
        // Equal limits take the whole curve, and the table's default limits of 0 and 0 are such a
        // pair.
        if (!ClipRange(walk, a, b, xs, ys))
            return kStatusNotFound;
        if (kind == kPerfYRange || kind == kPerfPP) {
            // On ties this gives the first of the lowest points and the last of the highest. The
            // pair puts the highest point on the left, and its indices count within the clipped
            // points.
            const auto [lo, hi] = std::minmax_element(ys.begin(), ys.end());
            found.value = *hi - *lo;
            const auto l = static_cast<size_t>(lo - ys.begin());
            const auto h = static_cast<size_t>(hi - ys.begin());
            FoundPair(found, static_cast<int>(h), xs[h], *hi, static_cast<int>(l), xs[l], *lo);
            found.secondLeftX = xs.front();
            found.secondRightX = xs.back();
            return kStatusOk;
        }
        double area = 0.0;
        double squares = 0.0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            const double h = xs[i + 1] - xs[i];
            area += 0.5 * h * (ys[i] + ys[i + 1]);
            // The exact integral of the square of a straight piece. From 0 to 3 over a width of 1
            // it gives 3, where averaging the squared ends would give 4.5.
            squares += h * (ys[i] * ys[i] + ys[i] * ys[i + 1] + ys[i + 1] * ys[i + 1]) / 3.0;
        }
        const double span = xs.back() - xs.front();
        FoundPair(found, 0, xs.front(), ys.front(), static_cast<int>(xs.size()) - 1, xs.back(), ys.back());
        // Returned before the span is tested, since an integral over a single point is simply 0.
        // RMS and Average divide by the span and need it above zero.
        if (kind == kPerfIntegral) {
            found.value = area;
            return kStatusOk;
        }
        if (span <= 0.0)
            return kStatusNotFound;
        found.value = kind == kPerfRms ? std::sqrt(std::max(squares / span, 0.0)) : area / span;
        return kStatusOk;
    }
    default:
        return kStatusInvalidArgument;
    }
}

// ---- text form ----

namespace {

std::string Strip(const std::string& text)
{
    size_t a = 0;
    size_t b = text.size();
    while (a < b && text[a] == ' ')
        ++a;
    while (b > a && text[b - 1] == ' ')
        --b;
    return text.substr(a, b - a);
}

// After a piece: blanks at both ends of the rest go, then one comma.
void SkipSeparator(std::string& rest)
{
    rest = Strip(rest);
    // One comma goes and no more, so an argument left out between two commas arrives as an empty
    // piece.
    if (!rest.empty() && rest[0] == ',')
        rest.erase(0, 1);
}

std::string FormatNumber(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.8g", value);
    return buffer;
}

std::string CleanNumber(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.8g", value);
    CleanNumberText(buffer);
    return buffer;
}

const char* MeasureName(const CANDoc* document, int kind)
{
    if (!document)
        return nullptr;
    // Kinds from kPerfMeasureBase on stand for the document's measure results. The returned
    // pointer belongs to the stored name and lasts as long as that entry does.
    const int i = kind - kPerfMeasureBase;
    if (i < 0 || i >= static_cast<int>(document->measureResults.size()))
        return nullptr;
    return document->measureResults[static_cast<size_t>(i)].name.c_str();
}

int FindRowByYText(CANDoc* document, const std::string& text)
{
    if (!document)
        return -1;
    // Case is ignored because the parser has turned its text into capitals. The first matching row
    // is taken.
    for (int row = 0; row < document->GetRowCount(); ++row) {
        CRowTexts texts;
        if (document->GetRowTexts(row, texts) && strcasecmp(texts.y.c_str(), text.c_str()) == 0)
            return row;
    }
    return -1;
}

} // namespace

int SplitPerformanceArgument(const std::string& text, size_t start, std::string& piece)
{
    int braces = 0;
    int parens = 0;
    size_t i = start;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{')
            ++braces;
        else if (c == '}')
            --braces;
        else if (c == '(')
            ++parens;
        else if (c == ')')
            --parens;
        // A comma splits only outside brackets, and a closing bracket without an opening one ends
        // the piece. From V(A,B),1) the piece is V(A,B) and the result 6. The separator itself is
        // not consumed.
        if (braces < 0 || parens < 0 || (c == ',' && braces == 0 && parens == 0))
            break;
    }
    piece = text.substr(start, i - start);
    return static_cast<int>(i - start);
}

void ParsePerformanceFunction(CPerformanceSpec& call, const char* text, int analysisKind, CANDoc* document,
                              CThread* run)
{
    if (!text)
        return;
    std::string copy = Strip(text);
    // Names compare without case anyway, but the expression and argument texts are kept in
    // capitals from here on.
    for (char& c : copy)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const size_t open = copy.find('(');
    if (open == std::string::npos)
        return;
    call.kind = GetPerformanceFunctionKind(Strip(copy.substr(0, open)).c_str());
    const bool acType = analysisKind == 1 || analysisKind == 5;
    // Outside a frequency sweep a margin is replaced by High_X, and the rest of the text is then
    // read by the rules of High_X.
    if (!acType && (call.kind == kPerfPhaseMargin || call.kind == kPerfGainMargin))
        call.kind = kPerfHighX;
    else if (call.kind < 0)
        return;
    std::string rest = copy.substr(open + 1);
    std::string piece;
    // The pattern for each piece: split off its text, erase that length, then drop the separator.
    rest.erase(0, static_cast<size_t>(SplitPerformanceArgument(rest, 0, piece)));
    SkipSeparator(rest);
    if (!piece.empty()) {
        call.expression = piece;
        call.hasExpression = true;
        if (document) {
            const int row = FindRowByYText(document, piece);
            // An expression that matches no row is assigned to plot 0.
            call.plot = row >= 0 ? row : 0;
        }
    }
    if (PerformanceFunctionHasBoolean(call.kind)) {
        // An empty piece leaves the Boolean the spec already had, and a long one is cut to
        // kPerfBooleanMax characters.
        rest.erase(0, static_cast<size_t>(SplitPerformanceArgument(rest, 0, piece)));
        SkipSeparator(rest);
        if (!piece.empty())
            call.boolean = piece.substr(0, kPerfBooleanMax);
    }
    for (int i = 0; i < PerformanceArgumentCount(call.kind); ++i) {
        rest.erase(0, static_cast<size_t>(SplitPerformanceArgument(rest, 0, piece)));
        SkipSeparator(rest);
        // The text is stored beside the number so that a name such as TMAX is written back as a
        // name. For RMS(V(1)) both limits come out empty and become 0, which the evaluator takes
        // as the whole curve.
        call.values[i] = piece.empty() ? 0.0 : EvalValue(piece.c_str(), run);
        call.valueTexts[i] = piece;
    }
}

std::string CPerformanceSpec::GetText(const CANDoc* document) const
{
    if (kind >= kPerfTableRows) {
        const char* name = MeasureName(document, kind);
        return name ? name : "";
    }
    if (kind < 0)
        return "";
    std::string out = PerformanceFunctionTable[kind].name;
    out += "(";
    out += hasExpression ? expression : "?";
    // The margins have one field and stop after the expression. Rise_Time of V(1) with the table's
    // defaults gives Rise_Time(V(1),1,1,1,2), the first 1 being the Boolean.
    if (PerformanceFunctionFieldCount(kind) > 1) {
        if (PerformanceFunctionHasBoolean(kind))
            out += "," + (boolean.empty() ? std::string("1") : boolean);
        for (int i = 0; i < PerformanceArgumentCount(kind); ++i)
            out += "," + (valueTexts[i].empty() ? FormatNumber(values[i]) : valueTexts[i]);
    }
    return out + ")";
}

bool CPerformanceSpec::GetCheckedText(const CANDoc* document, std::string& out) const
{
    // Unlike GetText this reports a missing name as false and leaves out untouched. It also writes
    // the argument texts as they stand, so an empty one stays empty instead of being filled in
    // from its number.
    if (kind >= kPerfTableRows) {
        const char* name = MeasureName(document, kind);
        if (!name)
            return false;
        out = name;
        return true;
    }
    if (kind < 0)
        return false;
    out = PerformanceFunctionTable[kind].name;
    out += "(";
    out += hasExpression ? expression : "?";
    if (PerformanceFunctionFieldCount(kind) > 1) {
        if (PerformanceFunctionHasBoolean(kind))
            out += "," + (boolean.empty() ? std::string("1") : boolean);
        for (int i = 0; i < PerformanceArgumentCount(kind); ++i)
            out += "," + valueTexts[i];
    }
    out += ")";
    return true;
}

void BuildPerformanceFunctionText(int analysisKind, const CPerfDataExtent& extent, int kind, std::string& boolean,
                                  std::string (&arguments)[3])
{
    boolean = "1";
    const char* low = nullptr;
    const char* high = nullptr;
    // For an analysis kind without range names, the limit arguments keep what the caller passed
    // in.
    const bool named = GetXRangeNames(analysisKind, &low, &high);
    switch (kind) {
    case kPerfRms:
    case kPerfAverage:
    case kPerfIntegral:
    case kPerfPP:
        if (named) {
            arguments[0] = low;
            arguments[1] = high;
        }
        return;
    case kPerfYDelta:
    case kPerfYRange:
        arguments[0] = "1";
        if (named) {
            arguments[1] = low;
            arguments[2] = high;
        }
        return;
    case kPerfYLevel:
        arguments[0] = "1";
        // A single X is asked for, and the upper end of the range is taken.
        if (named)
            arguments[1] = high;
        return;
    case kPerfPhaseMargin:
    case kPerfGainMargin:
        arguments[0] = "0";
        return;
    default:
        break;
    }
    arguments[0] = "1";
    // Without a measured extent N is set and the levels are left alone.
    if (!extent.valid || kind < 0)
        return;
    const double dy = extent.yMax - extent.yMin;
    switch (kind) {
    case kPerfRiseTime:
    case kPerfFallTime:
    case kPerfXDelta:
    case kPerfXRange:
        // Levels at 20 and 80 percent of the height: a curve from 0 to 5 gives 1 and 4.
        arguments[1] = CleanNumber(extent.yMin + 0.2 * dy);
        arguments[2] = CleanNumber(extent.yMin + 0.8 * dy);
        break;
    case kPerfWidth:
    case kPerfXLevel:
        arguments[1] = CleanNumber(extent.yMin + 0.5 * dy);
        break;
    case kPerfSlope:
        arguments[1] = CleanNumber(extent.xMin + 0.5 * (extent.xMax - extent.xMin));
        break;
    default:
        break;
    }
}

void CPerformanceArgTexts::Init(int analysisKind)
{
    // The numeric defaults go in first for each row, so an analysis kind without range names still
    // ends with usable texts.
    for (int k = 0; k < kPerfTableRows; ++k)
        for (int s = 0; s < 3; ++s)
            texts[k][s] = CleanNumber(PerformanceFunctionTable[k].defaults[s]);
    const char* low = nullptr;
    const char* high = nullptr;
    if (!GetXRangeNames(analysisKind, &low, &high))
        return;
    for (const int k : {kPerfRms, kPerfAverage, kPerfIntegral, kPerfPP}) {
        texts[k][0] = low;
        texts[k][1] = high;
    }
    // The X limits follow N here, so slot 0 keeps its default.
    for (const int k : {kPerfYDelta, kPerfYRange}) {
        texts[k][1] = low;
        texts[k][2] = high;
    }
    texts[kPerfYLevel][1] = high;
}
