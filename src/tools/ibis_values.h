// Typical, minimum and maximum numbers of IBIS records: the value cell (a number with its value
// state: absent, a number, or NA) and the table row RNGP (a voltage or time column and its three
// corners), whose rows form a doubly linked list in file order.
#pragma once

#include "tools/ibis_common.h"

#include <optional>
#include <string>
#include <vector>

struct IbisValue {
    double value = 0.0;
    int state = kIbisValueAbsent;
    bool IsNumber() const { return state == kIbisValueNumber; }
};

// A typical, minimum and maximum triple.
struct RNG {
    IbisValue typ;
    IbisValue min;
    IbisValue max;
};

// The text after a keyword or sub-parameter as a triple, made in *range: 1, or 0 when a column is
// no number (the column counts and a typical value outside the other two are reported).
int RNG_Parse(const char* text, const char* name, RNG** range);
// The three columns' texts (a missing one null) into the triple: 1 when all converted.
int RNG_SetValues(const char* typ, const char* min, const char* max, const char* name, RNG& range);

struct RNGP {
    RNGP* next = nullptr;
    RNGP* previous = nullptr;
    IbisValue first;     // the voltage or the time
    IbisValue firstMin;  // the first column at the minimum and maximum corners, filled by the
    IbisValue firstMax;  // translator
    IbisValue typ;
    IbisValue min;
    IbisValue max;
};

// One data line as a row of four columns (the first called firstLabel in messages): 1 with the new
// row; a missing or invalid cell is reported and stays absent.
int RNGP_Parse(const std::string& line, const char* tableName, const char* firstLabel, RNGP** row);
// Appends the row, warning about each earlier row with the same first column; the row count.
int RNGP_Append(RNGP*& head, RNGP* row);
void RNGP_FreeList(RNGP* head);

// One [Row] of a package model's matrix: the pin it stands for, whether its own (diagonal) entry
// was given, and its entry slots (an empty slot is absent).
struct ROW {
    ROW* next = nullptr;
    std::string pin;  // up to 5 characters
    bool selfCoupled = false;
    unsigned uiColumnCount = 0;
    // The row's uiColumnCount slots, made as values arrive up to the last one written: a row that
    // a file declares wide takes room only for what the file gives it.
    std::vector<std::optional<double>> entries;
    std::optional<double> At(unsigned slot) const { return slot < entries.size() ? entries[slot] : std::nullopt; }
    std::optional<double>& Slot(unsigned slot)
    {
        if (slot >= entries.size())
            entries.resize(slot + 1);
        return entries[slot];
    }
};

// Adds a row of the column count for the [Row] text at the end of the list and makes it the
// current row, with the name checks and the row's place against the current package model's pins.
void ROW_Add(ROW*& rows, unsigned columnCount, const char* text);
// The row the matrix reader fills, or none.
ROW* ROW_Current();
void ROW_ClearCurrent();
// The checks when a matrix ends: complete rows (every matrix kind but sparse) and the diagonal.
void ROW_CheckColumns(bool complete, const ROW* rows);
// Widens every row to the new count: 1, or 0 after a reported fault.
int ROW_SetColumnCount(ROW* rows, unsigned newColumnCount);
void ROW_FreeList(ROW* rows);

// One R/L/C section of a pin in a sectioned package model.
struct SECT {
    std::optional<double> len;
    std::optional<double> l;
    std::optional<double> r;
    std::optional<double> c;
};

// Reads one section from *cursor up to and including its "/": 1 with the section in *section
// (none when the text held no section), or 0 when the section was left open.
int SECT_Parse(const char** cursor, SECT** section);
void SECT_Free(SECT* section);
