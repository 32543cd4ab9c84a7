// Typical, minimum and maximum numbers of IBIS records: the value cell (a number with its value
// state: absent, a number, or NA) and the table row RNGP (a voltage or time column and its three
// corners), whose rows form a doubly linked list in file order.
#pragma once

#include "tools/ibis_common.h"

#include <string>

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
