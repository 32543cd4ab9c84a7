// The value of a stored curve at an X that need not be one of its points: the one way the
// numeric output, cursors, waveform functions and imported curves read between stored points.
//
// A curve is a Y column over an X column of a store, between a start and a last point index.
// Column 0 is the shared sweep column (time, frequency or the swept DC value).
#pragma once
#include "expr/interpolate.h"

class CANDoc;
class CPlot;
class CPlottedData;
class CThread;

// Where a lookup reads stored values.
class CCurveValues {
public:
    virtual ~CCurveValues() = default;
    virtual double Value(int column, int pointIndex) = 0;
};

// The values of a plotted document as one run sees them (null: the document's own store).
class CPlottedValues : public CCurveValues {
public:
    CPlottedValues(CPlottedData& data, CThread* run) : data_(data), run_(run) {}
    double Value(int column, int pointIndex) override;

private:
    CPlottedData& data_;
    CThread* run_;
};

// The values of any analysis document through its value accessor (a document without stored
// values reads 0).
class CDocumentValues : public CCurveValues {
public:
    CDocumentValues(CANDoc& document, CThread* run) : document_(document), run_(run) {}
    double Value(int column, int pointIndex) override;

private:
    CANDoc& document_;
    CThread* run_;
};

constexpr int kLookupInterpolate = 0;
constexpr int kLookupStep = 1;   // the value of the last point at or before X, no interpolation

struct CYAtXQuery {
    double x = 0.0;
    int mode = kLookupInterpolate;
    int xColumn = 0;
    int yColumn = 1;
    int startIndex = 0;
    int lastIndex = 0;
    int flags = 0;                // kInterpolateLogX, kInterpolateLogY, kInterpolateLastCrossing
    bool monotonic = false;       // X rises with the point index
    int branchFirst = -1;         // first point of the curve's branch: higher-order interpolation; -1 none
    int orderLimit = 3;           // the run's integration order (3 without a run)
    bool digitalRun = false;      // the run has digital parts: at most order 2
};

// The value of the curve at query.x into y (left unchanged when a higher-order window cannot be
// formed at any order). inRange (may be null) becomes 0 when x lies outside the curve. Returns the
// index of the segment used; callers start their next lookup from it.
int GetYAtX(CCurveValues& values, const CYAtXQuery& query, double& y, int* inRange);

// Bisection for a start index: an index at or a few points below the first point whose X is not
// below x, for a curve with rising X. A span of at most five points gives first unchanged.
int FindIndexNear(CCurveValues& values, double x, int first, int last, int column);

// GetYAtX on a plot's branch of the document's own store: with ordered X and a start at the
// branch's first point, the start first moves forward by bisection; the search is monotonic.
int GetYAtXInBranch(CPlottedData& data, const CPlot& plot, int branch, CYAtXQuery query, double& y,
                    int* inRange);

// Interpolation flags of a plot: bit 0 from a logarithmic X axis, bit 1 from a logarithmic Y axis;
// swap exchanges them (for lookups of X at a given Y).
int GetInterpolationFlags(const CPlot& plot, bool swap);

// The order limit and digital mark of a run for higher-order lookups (limit 3 without a run).
void SetLookupOrder(CYAtXQuery& query, const CThread* run);
