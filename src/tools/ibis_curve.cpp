/*
 * Reads one V-I table at a time and checks it in three stages. CRV_Begin fills the caller's slot
 * and resets the shared g_curve, CRV_AddRow appends each good row and feeds its numbers to the
 * trackers there, and CRV_Finish copies the tracker results into the table and tests its ends.
 * Because g_curve describes only the table begun last, a table has to be finished before the next
 * one begins. The caller's slot keeps the table after that, until CRV_Free releases it with its
 * rows.
 */
#include "tools/ibis_curve.h"

#include "tools/ibis_log.h"

#include <cmath>
#include <new>

namespace {

constexpr int kMaxVoltagePoints = 100;
constexpr double kZeroCurrent = 1e-6;

// The order of one column: the last value, whether tracking started or found the column
// non-monotonic, and the direction once known.
struct MonotonicTracker {
    enum { kNoValue, kTracking, kNonMonotonic } state = kNoValue;
    enum { kUnknown, kRising, kFalling } direction = kUnknown;
    double last = 0.0;
};

// What is kept while one table is read.
struct CurveState {
    // The line of the table's keyword, quoted by the end checks, which run when the reader has
    // already moved past the table.
    unsigned long firstLine = 0;
    bool anyVoltage = false;
    double lowest = 0.0, highest = 0.0;
    IbisValue lowestTyp, highestTyp;
    MonotonicTracker trackers[4];
};

CurveState g_curve;

void Track(MonotonicTracker& tracker, double value, const char* ownerName, const char* tableName, const char* column)
{
    // A column found non-monotonic stays so, which limits the warning to one per column and table.
    if (tracker.state == MonotonicTracker::kNonMonotonic)
        return;
    if (tracker.state == MonotonicTracker::kNoValue) {
        tracker.state = MonotonicTracker::kTracking;
        tracker.last = value;
        return;
    }
    // Equal neighbours neither set nor break a direction: 0, 1, 1, 2 is rising throughout, while
    // 0, 1, 1, 0.5 is reported at the last value.
    if (value != tracker.last) {
        const auto direction = value > tracker.last ? MonotonicTracker::kRising : MonotonicTracker::kFalling;
        if (tracker.direction == MonotonicTracker::kUnknown) {
            tracker.direction = direction;
        } else if (direction != tracker.direction) {
            LOG_WarningAtLine("%s %s %s data is non-monotonic", ownerName, tableName, column);
            tracker.state = MonotonicTracker::kNonMonotonic;
        }
    }
    tracker.last = value;
}

const IbisValue& Cell(const RNGP& row, int column)
{
    return column == 0 ? row.typ : column == 1 ? row.min : row.max;
}

// A clamp column whose numbers all lie on one side of zero.
void CheckZeroCrossing(const CRV& table, const char* ownerName, const char* tableName, const char* ownerKind)
{
    static const char* const kNames[] = {"Typical value", "Minimum value", "Maximum value"};
    // Needs at least one row; CRV_Finish returns before this call when the table has fewer than
    // two.
    const RNGP* last = table.rows;
    while (last->next)
        last = last->next;
    for (int column = 0; column < 3; ++column) {
        // A column is judged only when both its ends are numbers; an NA between them is skipped
        // below.
        if (!Cell(*table.rows, column).IsNumber() || !Cell(*last, column).IsNumber())
            continue;
        bool nearZero = false;
        bool any = false;
        double low = 0.0, high = 0.0;
        for (const RNGP* row = table.rows; row; row = row->next) {
            const IbisValue& cell = Cell(*row, column);
            if (!cell.IsNumber())
                continue;
            if (std::fabs(cell.value) <= kZeroCurrent)
                nearZero = true;
            // The first number seeds both bounds. Starting from 0.0 would put zero inside every
            // range, and a column running from 2 to 5 could not be reported.
            low = any ? std::fmin(low, cell.value) : cell.value;
            high = any ? std::fmax(high, cell.value) : cell.value;
            any = true;
        }
        // A change of sign counts as reaching zero even if no row is near it: -0.01 followed by
        // 0.02 passes. Without one, a single current within 1e-6 of zero is enough, so 0.02 down
        // to 5e-7 passes too, but 0.02 down to 1e-3 is warned about.
        if (!nearZero && ((low < 0 && high < 0) || (low > 0 && high > 0)))
            LOG_Warning("%s %s: %s : %s never becomes zero", ownerKind, ownerName, tableName, kNames[column]);
    }
}

}  // namespace

int CRV_Begin(const char* rest, const char* tableName, CRV** slot)
{
    // A repeated keyword replaces the earlier table, so its rows are lost. The slot is emptied
    // before the allocation so that a failure there cannot leave it pointing at freed memory.
    if (*slot) {
        LOG_ErrorAtLine("%s Already Defined", tableName);
        CRV_Free(*slot);
        *slot = nullptr;
    }
    CRV* table = new (std::nothrow) CRV;
    if (!table) {
        LOG_Bug("Unable to Allocate Memory: %s %d", "ibis\\CRV", 0);
        return 0;
    }
    *slot = table;
    TOKENLIST words;
    CMN_SplitTokens(rest, 0, 0, words);
    // The keyword counts as one item itself: one stray word after it is reported as 2 where 1 is
    // expected. The table is still begun.
    if (words.found > 0)
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For %s: Expecting %d", words.found + 1, tableName, 1);
    g_curve = CurveState{};
    g_curve.firstLine = PARSE_GetLineNumber();
    return 1;
}

int CRV_AddRow(const std::string& line, CRV* table, const char* ownerName, const char* tableName)
{
    RNGP* row = nullptr;
    const int parsed = RNGP_Parse(line, tableName, "Voltage", &row);
    // Without a row nothing is appended or tracked, and the caller gets the parser's result.
    if (!row)
        return parsed;
    const int count = RNGP_Append(table->rows, row);
    static const char* const kColumns[] = {"Voltage", "Typical", "Minimum", "Maximum"};
    const IbisValue* const cells[] = {&row->first, &row->typ, &row->min, &row->max};
    // Cells that are not numbers are left out of the tracking, so 1, NA, 2 still counts as rising.
    for (int column = 0; column < 4; ++column)
        if (cells[column]->IsNumber())
            Track(g_curve.trackers[column], cells[column]->value, ownerName, tableName, kColumns[column]);
    if (row->first.state == kIbisValueNA) {
        LOG_ErrorAtLine("Voltage Value Cannot Be 'NA'");
    } else if (row->first.IsNumber()) {
        const double v = row->first.value;
        if (!g_curve.anyVoltage) {
            g_curve.anyVoltage = true;
            g_curve.lowest = g_curve.highest = v;
            // The first numeric voltage is both extremes. Later rows replace one only when they
            // lie beyond it, or equal it while the typical value kept there is not a number.
            g_curve.lowestTyp = g_curve.highestTyp = row->typ;
        } else if (v < g_curve.lowest || (v == g_curve.lowest && !g_curve.lowestTyp.IsNumber())) {
            g_curve.lowest = v;
            g_curve.lowestTyp = row->typ;
        } else if (v > g_curve.highest || (v == g_curve.highest && !g_curve.highestTyp.IsNumber())) {
            g_curve.highest = v;
            g_curve.highestTyp = row->typ;
        }
    }
    // Tested for equality so that the message comes once, at row 101; that row and later ones are
    // still kept.
    if (count == kMaxVoltagePoints + 1)
        LOG_ErrorAtLine("More Than 100 Voltage Points Provided For %s", tableName);
    return parsed;
}

void CRV_Finish(const char* ownerName, KEYWORD_ID keyword, CRV* table, const char* tableName, const char* ownerKind)
{
    // Copied before the row count test, so even a table that fails it carries its column results.
    for (int column = 0; column < 4; ++column)
        table->nonMonotonic[column] = g_curve.trackers[column].state == MonotonicTracker::kNonMonotonic ? 1 : 0;
    const int firstLine = static_cast<int>(g_curve.firstLine);
    if (!table->rows || !table->rows->next) {
        LOG_Error("Require at least 2 Voltage Points for %s Beginning at Line %d", tableName, firstLine);
        return;
    }
    const RNGP& first = *table->rows;
    const RNGP* lastRow = table->rows;
    bool anyMin = false, anyMax = false;
    // Minimum and maximum may be NA in every row, so their ends are tested only if some row holds
    // a number there. Typical has no such exemption.
    for (const RNGP* row = table->rows; row; row = row->next) {
        anyMin = anyMin || row->min.IsNumber();
        anyMax = anyMax || row->max.IsNumber();
        lastRow = row;
    }
    const RNGP& last = *lastRow;
    const auto naAtEnd = [&](const char* position, const char* column) {
        LOG_Error("%s %s Value Cannot Be 'NA' for %s Beginning at Line %d", position, column, tableName, firstLine);
    };
    if (first.typ.state == kIbisValueNA)
        naAtEnd("First", "Typical");
    if (anyMin && first.min.state == kIbisValueNA)
        naAtEnd("First", "Minimum");
    if (anyMax && first.max.state == kIbisValueNA)
        naAtEnd("First", "Maximum");
    if (last.typ.state == kIbisValueNA)
        naAtEnd("Last", "Typical");
    if (anyMin && last.min.state == kIbisValueNA)
        naAtEnd("Last", "Minimum");
    if (anyMax && last.max.state == kIbisValueNA)
        naAtEnd("Last", "Maximum");
    // Only clamp tables have to reach zero; pullup and pulldown tables skip this.
    if (keyword == KW_GND_CLAMP || keyword == KW_POWER_CLAMP)
        CheckZeroCrossing(*table, ownerName, tableName, ownerKind);
}

void CRV_Free(CRV* table)
{
    if (!table)
        return;
    RNGP_FreeList(table->rows);
    delete table;
}
