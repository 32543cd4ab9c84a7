// The V-I tables of IBIS models: [Pulldown], [Pullup], [GND Clamp], [POWER Clamp]. A table starts
// at its keyword, takes each data line as a row while it tracks the order of every column, and is
// checked when the next keyword ends it: at least two points, no NA at its ends, clamp currents
// that reach zero.
#pragma once

#include "tools/ibis_parse.h"
#include "tools/ibis_values.h"

struct CRV {
    // Set when the table ends: the voltage, typical, minimum and maximum columns found
    // non-monotonic.
    int nonMonotonic[4] = {};
    RNGP* rows = nullptr;
};

// A new empty table in the slot (an earlier one there is reported and freed): 1, or 0 after a
// program bug. rest is the keyword line after the keyword.
int CRV_Begin(const char* rest, const char* tableName, CRV** slot);
// One data line of the table: the row parser's result; a good row is appended.
int CRV_AddRow(const std::string& line, CRV* table, const char* ownerName, const char* tableName);
// The end-of-table checks (the direction of the current, which needs the model's type, is not
// checked yet).
void CRV_Finish(const char* ownerName, KEYWORD_ID keyword, CRV* table, const char* tableName, const char* ownerKind);
void CRV_Free(CRV* table);
