/*
 * Evaluates and adds piecewise linear tables held as linked rows, one corner at a time. Point
 * lookups skip rows that are not usable in the corner, so the two ends of a segment may lie
 * several rows apart. VI_Interpolate does the arithmetic and keeps its place in the caller's
 * cursor; VI_ValueAt calls it for a single voltage, while VI_Sum merges the voltages of two tables
 * and moves a cursor per table and corner forward. VI_Reverse, VI_Shift and VI_Negate change the
 * caller's rows in place, whereas VI_Sum reads its inputs and builds a new table.
 */
#include "tools/ibis_vi.h"

#include "tools/ibis_curve.h"
#include "tools/ibis_log.h"
#include "tools/ibis_model.h"
#include "tools/ibis_values.h"

#include <cmath>
#include <new>
#include <optional>

namespace {

// Voltages closer than this are one point of a sum.
constexpr double kSameVoltage = 1e-5;
// The spread given to a one-point segment, so that it reads as a constant.
constexpr double kOnePointSpread = 1e-5;

// Takes a single corner code, not an OR of them: anything but minimum or maximum selects the
// typical cell. Unlike CornerValue it does not fall back to typical, so a row without a minimum is
// unusable in that corner.
const IbisValue& CornerCell(const RNGP& row, int corner)
{
    if (corner == kCornerMin)
        return row.min;
    if (corner == kCornerMax)
        return row.max;
    return row.typ;
}

IbisValue& CornerCell(RNGP& row, int corner)
{
    return corner == kCornerMin ? row.min : corner == kCornerMax ? row.max : row.typ;
}

bool Usable(const RNGP& row, int corner)
{
    return row.first.IsNumber() && CornerCell(row, corner).IsNumber();
}

// Without a row the outputs keep their old contents, so callers must test the returned row before
// using them.
const RNGP* Report(const RNGP* row, int corner, double* voltage, double* value)
{
    if (row) {
        *voltage = row->first.value;
        *value = CornerCell(*row, corner).value;
    }
    return row;
}

const RNGP* PreviousUsable(const RNGP* row, int corner)
{
    for (const RNGP* earlier = row->previous; earlier; earlier = earlier->previous)
        if (Usable(*earlier, corner))
            return earlier;
    return nullptr;
}

// Tests the voltage alone: a row whose cell is missing in one corner still gives VI_Sum a voltage,
// and that corner is interpolated there.
const RNGP* NextNumericVoltage(const RNGP* row)
{
    while (row && !row->first.IsNumber())
        row = row->next;
    return row;
}

// The corner value of a triple: typical, replaced by the corner's own column when that is a number.
std::optional<double> CornerValue(const RNG* range, int corner)
{
    if (!range)
        return std::nullopt;
    std::optional<double> value;
    if (range->typ.IsNumber())
        value = range->typ.value;
    if (corner == kCornerMin && range->min.IsNumber())
        value = range->min.value;
    if (corner == kCornerMax && range->max.IsNumber())
        value = range->max.value;
    return value;
}

}  // namespace

bool VI_IsEclType(int modelType)
{
    return modelType == kTypeInputEcl || modelType == kTypeOutputEcl || modelType == kTypeIOEcl ||
           modelType == kType3StateEcl;
}

const char* CornerName(int corner)
{
    switch (corner) {
    case kCornerTyp:
        return "TYP";
    case kCornerMin:
        return "MIN";
    case kCornerMax:
        return "MAX";
    default:
        return "UNK";
    }
}

const RNGP* VI_FirstPoint(const RNGP* row, int corner, double* voltage, double* value)
{
    while (row && !Usable(*row, corner))
        row = row->next;
    return Report(row, corner, voltage, value);
}

const RNGP* VI_NextPoint(const RNGP* row, int corner, double* voltage, double* value)
{
    return row ? VI_FirstPoint(row->next, corner, voltage, value) : nullptr;
}

const RNGP* VI_LastPoint(const RNGP* first, int corner, double* voltage, double* value)
{
    const RNGP* last = first;
    while (last && last->next)
        last = last->next;
    while (last && !Usable(*last, corner))
        last = last->previous;
    return Report(last, corner, voltage, value);
}

int VI_LacksTwoPoints(const RNGP* first, int corner)
{
    double voltage = 0.0;
    double value = 0.0;
    const RNGP* row = VI_FirstPoint(first, corner, &voltage, &value);
    return row && VI_NextPoint(row, corner, &voltage, &value) ? 0 : 1;
}

// The first two successive numeric voltages that differ decide, so 0, 0, 1 gives 1; later rows are
// not checked for keeping that order.
int VI_Direction(const RNGP* first)
{
    const RNGP* previous = nullptr;
    for (const RNGP* row = first; row; row = row->next) {
        if (!row->first.IsNumber())
            continue;
        if (previous && row->first.value != previous->first.value)
            return row->first.value > previous->first.value ? 1 : -1;
        previous = row;
    }
    return 0;
}

int VI_Interpolate(const RNGP** cursor, int direction, double voltage, int corner, double* value)
{
    double x1 = 0.0;
    double y1 = 0.0;
    const RNGP* left = *cursor ? VI_FirstPoint(*cursor, corner, &x1, &y1) : nullptr;
    if (!left) {
        *cursor = nullptr;
        return 0;
    }
    double x2 = 0.0;
    double y2 = 0.0;
    const RNGP* right = VI_NextPoint(left, corner, &x2, &y2);
    // Stops at the first usable row at or beyond the voltage. The search only moves forward, so
    // calls sharing a cursor must pass voltages that advance in the table's direction.
    while (right && (direction == 1 ? x2 < voltage : x2 > voltage)) {
        left = right;
        x1 = x2;
        y1 = y2;
        right = VI_NextPoint(left, corner, &x2, &y2);
    }
    *cursor = left;
    // Past the last usable row the final segment is extended: with (0 V, 0) and (1 V, 2), 3 V ends
    // with left at 1 V and no right row, and the result is 0 + 2 / 1 * 3 = 6.
    if (!right || x2 == x1) {
        // The segment that ends at the left row; a lone row reads as a constant.
        x2 = x1;
        y2 = y1;
        const RNGP* before = PreviousUsable(left, corner);
        if (before) {
            x1 = before->first.value;
            y1 = CornerCell(*before, corner).value;
        }
        // Equal ends would divide by zero below. For a lone row y1 equals y2, so the slope is 0
        // whatever the spread.
        if (x1 == x2)
            x1 -= direction == -1 ? -kOnePointSpread : kOnePointSpread;
    }
    *value = y1 + (y2 - y1) / (x2 - x1) * (voltage - x1);
    return 1;
}

int VI_ValueAt(const CRV* table, int corner, double voltage, double* value)
{
    if (!table || !table->rows)
        return 0;
    const int direction = VI_Direction(table->rows);
    if (direction == 0)
        return 0;
    // A fresh cursor on each call lets callers ask for voltages in any order.
    const RNGP* cursor = table->rows;
    return VI_Interpolate(&cursor, direction, voltage, corner, value);
}

// Expects the head of the list. The old head becomes the tail, so the caller must store the
// returned pointer in its place.
RNGP* VI_Reverse(RNGP* first)
{
    RNGP* newFirst = first;
    for (RNGP* row = first; row;) {
        RNGP* next = row->next;
        row->next = row->previous;
        row->previous = next;
        newFirst = row;
        row = next;
    }
    return newFirst;
}

void VI_Shift(RNGP* first, double voltage)
{
    for (RNGP* row = first; row; row = row->next)
        if (row->first.state != kIbisValueAbsent)
            row->first.value += voltage;
}

// Row order stays, so a rising table becomes a falling one. The order with VI_Shift matters:
// negating and then shifting by s gives s - v, the other way round gives -(v + s).
void VI_Negate(RNGP* first)
{
    for (RNGP* row = first; row; row = row->next)
        if (row->first.state != kIbisValueAbsent)
            row->first.value = -row->first.value;
}

namespace {

constexpr IbisValue kZero{0.0, kIbisValueNumber};
constexpr IbisValue kOneVolt{1.0, kIbisValueNumber};
// Two different voltages are needed for VI_Direction to find a direction. The rows have static
// storage, so they must not be freed or changed through the table's non-const pointer.
const RNGP kZeroRows[2] = {
    {const_cast<RNGP*>(&kZeroRows[1]), nullptr, kZero, {}, {}, kZero, kZero, kZero},
    {nullptr, const_cast<RNGP*>(&kZeroRows[0]), kOneVolt, {}, {}, kZero, kZero, kZero},
};
const CRV kZeroTable{{}, const_cast<RNGP*>(&kZeroRows[0])};

// The rows of a table in rising order: the table's own, or a reversed copy of a falling one.
struct RisingRows {
    const RNGP* first = nullptr;
    // Owned here and set only for a falling table; a rising table's rows stay with their table.
    // Copying is deleted because two owners would free the same list.
    RNGP* copy = nullptr;
    RisingRows() = default;
    RisingRows(const RisingRows&) = delete;
    RisingRows& operator=(const RisingRows&) = delete;
    ~RisingRows() { RNGP_FreeList(copy); }
};

// False when out of memory.
bool MakeRising(const CRV* table, RisingRows& rows)
{
    const int direction = table && table->rows ? VI_Direction(table->rows) : 0;
    if (direction == 1)
        rows.first = table->rows;
    // A table with no two different voltages leaves rows.first null and adds nothing to a sum.
    if (direction != -1)
        return true;
    RNGP* last = nullptr;
    for (const RNGP* row = table->rows; row; row = row->next) {
        RNGP* copy = new (std::nothrow) RNGP(*row);
        if (!copy)
            return false;
        // The copied links still point into the source table and must be replaced. Each copy is
        // linked at once, so after a failed allocation the destructor still finds the earlier
        // ones.
        copy->next = nullptr;
        copy->previous = last;
        (last ? last->next : rows.copy) = copy;
        last = copy;
    }
    rows.copy = VI_Reverse(rows.copy);
    rows.first = rows.copy;
    return true;
}

}  // namespace

const CRV* VI_ZeroTable()
{
    return &kZeroTable;
}

CRV* VI_Sum(const CRV* a, const CRV* b, int corners)
{
    CRV* result = new (std::nothrow) CRV;
    RisingRows tables[2];
    if (!result || !MakeRising(a, tables[0]) || !MakeRising(b, tables[1])) {
        LOG_Bug("Out of Memory");
        CRV_Free(result);
        return nullptr;
    }
    // Per table and corner (minimum, typical, maximum): the interpolation cursor.
    constexpr int kCornerOrder[3] = {kCornerMin, kCornerTyp, kCornerMax};
    // Corners need separate cursors because their usable rows can differ.
    const RNGP* cursors[2][3] = {};
    const RNGP* walk[2] = {};
    for (int t = 0; t < 2; ++t) {
        walk[t] = NextNumericVoltage(tables[t].first);
        for (const RNGP*& cursor : cursors[t])
            cursor = tables[t].first;
    }
    RNGP* last = nullptr;
    while (walk[0] || walk[1]) {
        double voltage = 0.0;
        // Nearly equal voltages advance both walks and give one row at the first table's voltage.
        if (walk[0] && walk[1] && std::fabs(walk[0]->first.value - walk[1]->first.value) < kSameVoltage) {
            voltage = walk[0]->first.value;
            walk[0] = NextNumericVoltage(walk[0]->next);
            walk[1] = NextNumericVoltage(walk[1]->next);
        } else {
            const int t = !walk[1] || (walk[0] && walk[0]->first.value < walk[1]->first.value) ? 0 : 1;
            voltage = walk[t]->first.value;
            walk[t] = NextNumericVoltage(walk[t]->next);
        }
        RNGP* row = new (std::nothrow) RNGP;
        if (!row) {
            LOG_Bug("Out of Memory");
            CRV_Free(result);
            return nullptr;
        }
        row->first = {voltage, kIbisValueNumber};
        for (int c = 0; c < 3; ++c) {
            if (!(corners & kCornerOrder[c]))
                continue;
            double sum = 0.0;
            bool found = false;
            for (int t = 0; t < 2; ++t) {
                double value = 0.0;
                // Both tables count at every merged voltage, extrapolated if necessary: (0, 0),
                // (2, 4) plus (1, 1), (3, 3) gives 6 + 3 = 9 at 3 V.
                if (cursors[t][c] && VI_Interpolate(&cursors[t][c], 1, voltage, kCornerOrder[c], &value) == 1) {
                    sum += value;
                    found = true;
                }
            }
            // With no usable row in either table the cell stays absent rather than becoming a 0.
            if (found)
                CornerCell(*row, kCornerOrder[c]) = {sum, kIbisValueNumber};
        }
        // The merged voltages rise, so the row goes at the end.
        row->previous = last;
        (last ? last->next : result->rows) = row;
        last = row;
    }
    return result;
}

IbisReferences VI_GetReferences(const MODEL& model, int corner)
{
    IbisReferences references;
    const double supply = CornerValue(model.ranges[kRangeVoltage].get(), corner).value_or(0.0);
    // A reference range of the model wins over the base value. With a supply of 5 V typical and
    // 4.5 V minimum and no pull-up reference, the minimum corner's pull-up is 4.5 V; a reference
    // giving only 3.3 V typical yields 3.3 V in every corner.
    const auto replaced = [&](int slot, double base) {
        return CornerValue(model.ranges[slot].get(), corner).value_or(base);
    };
    references.powerClamp = replaced(kRangePowerClampReference, supply);
    references.pullup = replaced(kRangePullupReference, supply);
    references.gndClamp = replaced(kRangeGndClampReference, 0.0);
    references.pulldown = replaced(kRangePulldownReference, VI_IsEclType(model.modelType) ? supply : 0.0);
    return references;
}
