#include "tools/ibis_values.h"

#include "tools/ibis_log.h"

#include <new>

namespace {

constexpr int kRowColumns = 4;

}  // namespace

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
            column.cell = IbisValue{};
            good = 0;
        }
    }
    return good;
}

int RNG_Parse(const char* text, const char* name, RNG** range)
{
    *range = nullptr;
    TOKENLIST words;
    CMN_SplitTokens(text, 3, 0, words);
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
    const auto column = [&](int i) {
        return i < words.stored ? words.tokens[static_cast<size_t>(i)].c_str() : nullptr;
    };
    const int good = RNG_SetValues(column(0), column(1), column(2), name, *made);
    *range = made;
    if (made->typ.IsNumber() && made->min.IsNumber() && made->max.IsNumber()) {
        const double typ = made->typ.value;
        if ((typ < made->min.value && typ < made->max.value) || (typ > made->min.value && typ > made->max.value))
            LOG_WarningAtLine("Typ value is not in between Min and Max ");
    }
    return good;
}

int RNGP_Parse(const std::string& line, const char* tableName, const char* firstLabel, RNGP** row)
{
    *row = nullptr;
    TOKENLIST words;
    CMN_SplitTokens(line.c_str(), kRowColumns, 0, words);
    static const char* const kCorners[] = {"typical", "minimum", "maximum"};
    if (words.found >= 1 && words.found < kRowColumns) {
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
        RNGP* next = head->next;
        delete head;
        head = next;
    }
}
