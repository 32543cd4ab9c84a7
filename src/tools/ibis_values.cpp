/*
 * Turns text fields into the records that hold corner values, table rows, package matrix rows and
 * R/L/C sections. Parsers log what is wrong and carry on with what they could read, so one pass
 * can report several faults; a null result pointer marks the cases where no record was made.
 * Records come from new and pass to the caller or to the list they are linked into, and the
 * matching free functions release them. Matrix rows also share one current-row pointer, which
 * ROW_Add sets and which is dropped when that row is freed.
 */
#include "tools/ibis_values.h"

#include "tools/ibis_log.h"
#include "tools/ibis_package.h"

#include <algorithm>
#include <new>

namespace {

constexpr int kRowColumns = 4;

}  // namespace

// Reads all three columns even after one fails, so each gets its check. The result is 0 when at
// least one was bad.
int RNG_SetValues(const char* typ, const char* min, const char* max, const char* name, RNG& range)
{
    int good = 1;
    const struct {
        const char* text;
        const char* label;
        IbisValue& cell;
    } columns[] = {{typ, "Typical", range.typ}, {min, "Minimum", range.min}, {max, "Maximum", range.max}};
    for (const auto& column : columns) {
        if (CMN_GetValueOrNAChecked(column.text, name, column.label, &column.cell.value, &column.cell.state) == 0) {
            // Puts the cell back to its default, so nothing half read survives a failure.
            column.cell = IbisValue{};
            good = 0;
        }
    }
    return good;
}

// A result of 0 doesn't mean there is no record: bad columns still yield a range, which the caller
// owns. Only a failed allocation leaves *range null.
int RNG_Parse(const char* text, const char* name, RNG** range)
{
    *range = nullptr;
    TOKENLIST words;
    CMN_SplitTokens(text, 3, 0, words);
    // Words are matched to columns from the left, so one word lacks minimum and maximum and two
    // words lack the maximum. An empty text or more than three words gets the count message
    // instead.
    if (words.found == 1 || words.found == 2) {
        if (words.found == 1)
            LOG_ErrorAtLine("No %s Value Was Provided for %s", "minimum", name);
        LOG_ErrorAtLine("No %s Value Was Provided for %s", "maximum", name);
    } else if (words.found != 3) {
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For %s: Expecting %d", words.found, name, 3);
    }
    RNG* made = new (std::nothrow) RNG;
    if (!made) {
        LOG_Bug("Unable to Allocate Memory: %s %d", "ibis\\RNG", 0);
        return 0;
    }
    // A column without a word is passed on as a null text.
    const auto column = [&](int i) {
        return i < words.stored ? words.tokens[static_cast<size_t>(i)].c_str() : nullptr;
    };
    const int good = RNG_SetValues(column(0), column(1), column(2), name, *made);
    *range = made;
    // Minimum and maximum may come in either order, so the test is whether typical lies strictly
    // outside both: 5 with 7 and 3 passes, 5 with 6 and 7 warns. Equality passes, and a column
    // without a number skips the test.
    if (made->typ.IsNumber() && made->min.IsNumber() && made->max.IsNumber()) {
        const double typ = made->typ.value;
        if ((typ < made->min.value && typ < made->max.value) || (typ > made->min.value && typ > made->max.value))
            LOG_WarningAtLine("Typ value is not in between Min and Max ");
    }
    return good;
}

// Unlike RNG_Parse, bad cells don't change the result: it is 0 only when memory runs out, and
// otherwise 1 with a row the caller owns.
int RNGP_Parse(const std::string& line, const char* tableName, const char* firstLabel, RNGP** row)
{
    *row = nullptr;
    TOKENLIST words;
    CMN_SplitTokens(line.c_str(), kRowColumns, 0, words);
    static const char* const kCorners[] = {"typical", "minimum", "maximum"};
    if (words.found >= 1 && words.found < kRowColumns) {
        // The first word belongs to the leading column, so the count less one indexes the first
        // missing corner. Two words start at 1 and report minimum and maximum.
        for (int missing = words.found - 1; missing < kRowColumns - 1; ++missing)
            LOG_ErrorAtLine("No %s Value Was Provided for %s", kCorners[missing], tableName);
    } else if (words.found != kRowColumns) {
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For %s: Expecting %d", words.found, tableName, kRowColumns);
    }
    RNGP* made = new (std::nothrow) RNGP;
    if (!made) {
        LOG_Bug("Unable to Allocate Memory: %s %d", "ibis\\RNGP", 0);
        return 0;
    }
    IbisValue* const cells[] = {&made->first, &made->typ, &made->min, &made->max};
    const char* const labels[] = {firstLabel, "Typical", "Minimum", "Maximum"};
    for (int column = 0; column < kRowColumns; ++column) {
        const char* text = column < words.stored ? words.tokens[static_cast<size_t>(column)].c_str() : nullptr;
        IbisValue& cell = *cells[column];
        if (CMN_GetValueOrNAChecked(text, tableName, labels[column], &cell.value, &cell.state) == 0)
            cell = IbisValue{};
    }
    *row = made;
    return 1;
}

// Links the row at the tail, so file order is kept, and returns its position counted from 1. The
// whole list is walked for each row, both to find the tail and to compare first columns. A
// repeated value is warned about and still appended.
int RNGP_Append(RNGP*& head, RNGP* row)
{
    int count = 1;
    RNGP* last = nullptr;
    for (RNGP* earlier = head; earlier; earlier = earlier->next) {
        if (earlier->first.value == row->first.value)
            LOG_WarningAtLine("Value %e repeated in the First Column", row->first.value);
        last = earlier;
        ++count;
    }
    row->previous = last;
    row->next = nullptr;
    if (last)
        last->next = row;
    else
        head = row;
    return count;
}

void RNGP_FreeList(RNGP* head)
{
    while (head) {
        // Read before the delete, since the row can't be touched afterwards.
        RNGP* next = head->next;
        delete head;
        head = next;
    }
}

namespace {

constexpr size_t kRowPinMax = 5;

// Borrowed from the list that owns the row; null when no row is being filled.
ROW* g_currentRow = nullptr;

}  // namespace

// Appends a matrix row and makes it current. The old current row is dropped first, so a failed add
// leaves none and later data can't land in the previous row. Most faults are only logged; a zero
// column count or a failed allocation stops the add.
void ROW_Add(ROW*& rows, unsigned columnCount, const char* text)
{
    ROW_ClearCurrent();
    std::string pin = text;
    if (pin.empty())
        LOG_ErrorAtLine("Unknown PIN NUMBER.");
    // The cut name is the one stored, looked up and compared from here on: ABCDEFG becomes ABCDE.
    if (pin.size() > kRowPinMax) {
        LOG_ErrorAtLine("PIN NUMBER string too long.");
        pin.resize(kRowPinMax);
    }
    CMN_CheckReservedWord(pin.c_str());
    if (columnCount == 0) {
        LOG_ErrorAtLine("Unable to add new matrix row, expected column count = 0.");
        return;
    }
    ROW* row = new (std::nothrow) ROW;
    if (!row) {
        LOG_ErrorAtLine("Unable to add new matrix row.");
        return;
    }
    row->pin = pin;
    row->uiColumnCount = columnCount;
    row->entries.clear();
    g_currentRow = row;
    // Positions count from 1, which leaves 0 free to mean that the pin isn't in the list.
    const unsigned expected = PKGMDL_PinIndex(pin);
    if (expected == 0)
        LOG_ErrorAtLine("Unable to find Pin <%s> in Package Model Pin_Number list.", pin.c_str());
    unsigned index = 1;
    // Holds the address of the link itself, so an empty list and a filled one end alike at the
    // null link to be set. Index goes along and ends as the new row's position: 3 when two rows
    // exist. A repeated pin is logged but still added.
    ROW** link = &rows;
    for (; *link; link = &(*link)->next, ++index)
        if ((*link)->pin == pin)
            LOG_ErrorAtLine("Repeated ROW <%s>.", pin.c_str());
    *link = row;
    // An unknown pin has been reported above and has no position to compare.
    if (expected != 0 && expected != index)
        LOG_ErrorAtLine("Expected Pin <%s> at matrix row index %u, found at matrix row index %u.", pin.c_str(), expected,
                        index);
}

ROW* ROW_Current()
{
    return g_currentRow;
}

void ROW_ClearCurrent()
{
    g_currentRow = nullptr;
}

// Checks finished rows in one of two ways: complete wants every column filled, otherwise a single
// entry is enough.
void ROW_CheckColumns(bool complete, const ROW* rows)
{
    bool columnFault = false;
    for (const ROW* row = rows; row; row = row->next) {
        if (complete) {
            unsigned filled = 0;
            // Counts from the left and stops at the first gap, so a row of four columns with the
            // third empty is reported as having two.
            while (filled < row->uiColumnCount && row->At(filled))
                ++filled;
            if (filled != row->uiColumnCount) {
                LOG_ErrorAtLine("Expected %u columns of Row data for [Row] %s in Matrix ending previous to this line, "
                                "found %u column%s.",
                                row->uiColumnCount, row->pin.c_str(), filled, filled == 1 ? "" : "s");
                columnFault = true;
                continue;
            }
        } else if (std::none_of(row->entries.begin(), row->entries.end(),
                                [](const std::optional<double>& entry) { return entry.has_value(); })) {
            LOG_ErrorAtLine("Expected at least one column of Row data for [Row] %s in Matrix ending previous to this "
                            "line.",
                            row->pin.c_str());
            columnFault = true;
            continue;
        }
        // The flag is never cleared within a call, so after one column fault the later rows are no
        // longer checked for self-coupling.
        if (!columnFault && !row->selfCoupled)
            LOG_ErrorAtLine("[Row] %s must contain a self-coupled index and entry.", row->pin.c_str());
    }
}

// Counts may stay or grow but not shrink. A row that is already wider ends the walk with 0, and
// the rows before it keep the new count.
int ROW_SetColumnCount(ROW* rows, unsigned newColumnCount)
{
    for (ROW* row = rows; row; row = row->next) {
        if (row->uiColumnCount > newColumnCount) {
            LOG_BugAtLine("%s:%d:pRow->uiColumnCount > uiNewColumnCount", "ibis\\ROW", 0);
            return 0;
        }
        row->uiColumnCount = newColumnCount;
    }
    return 1;
}

void ROW_FreeList(ROW* rows)
{
    while (rows) {
        ROW* next = rows->next;
        // Keeps ROW_Current from handing out a freed row.
        if (rows == g_currentRow)
            g_currentRow = nullptr;
        delete rows;
        rows = next;
    }
}

// Reads tokens up to the closing slash. A result of 1 with a null section means the text ended
// before any parameter; 0 means a missing slash or no memory. The cursor moves with each token, so
// the next call continues after this section.
int SECT_Parse(const char** cursor, SECT** section)
{
    *section = nullptr;
    SECT made;
    bool given = false;
    for (;;) {
        double value = 0.0;
        const char* next = *cursor;
        const int item = CMN_ParseRLCToken(*cursor, &value, &next);
        *cursor = next;
        if (item == kRlcEnd) {
            if (!given)
                return 1;
            LOG_ErrorAtLine("Premature end of R/L/C section. Trailing '/' missing");
            return 0;
        }
        if (item == kRlcSlash)
            break;
        // A bad token is passed over without counting as given, and the section goes on.
        if (item == kRlcError)
            continue;
        given = true;
        if (item == kRlcLen) {
            // A repeated or negative value is logged but still stored, so the last one wins. The
            // R, L and C branch does the same.
            if (made.len)
                LOG_ErrorAtLine("Duplicate Len sub param in R/L/C section");
            if (value < 0)
                LOG_ErrorAtLine("Len should not be less than zero");
            made.len = value;
            continue;
        }
        const char* name = item == kRlcR ? "R" : item == kRlcL ? "L" : "C";
        // Refers to the member itself, so one set of checks serves all three parameters.
        std::optional<double>& slot = item == kRlcR ? made.r : item == kRlcL ? made.l : made.c;
        if (!made.len)
            LOG_ErrorAtLine("Len should be specified before %s", name);
        if (slot)
            LOG_ErrorAtLine("Duplicate %s sub param in R/L/C section", name);
        if (value < 0)
            LOG_ErrorAtLine("%s should not be less than zero", name);
        slot = value;
    }
    // A section with Len = 0 may give R alone; a real length needs both L and C.
    if (made.len && *made.len != 0 && (!made.l || !made.c))
        LOG_ErrorAtLine(" L and C must be specified when Len != 0");
    // A lone slash is logged as empty and still produces a section.
    if (!given)
        LOG_ErrorAtLine("Empty R/L/C section found");
    *section = new (std::nothrow) SECT(made);
    if (!*section) {
        LOG_Bug("Unable to Allocate Memory: %s %d", "ibis\\SECT", 0);
        return 0;
    }
    return 1;
}

// Null is accepted, as delete ignores it.
void SECT_Free(SECT* section)
{
    delete section;
}
