// Arithmetic on the V-I tables of models: one corner of a table, its value at any voltage (piecewise
// linear, extrapolated from the end segments), tables moved to absolute voltages, and the point-wise
// sum of two tables over the union of their voltages; and a model's reference voltages per corner.
//
// A row is usable in a corner when its voltage and its value in that corner are both numbers.
// Corner codes: 1 typical, 2 minimum, 4 maximum; VI_Sum takes an OR of them.
#pragma once

struct CRV;
struct MODEL;
struct RNGP;

constexpr int kCornerTyp = 1;
constexpr int kCornerMin = 2;
constexpr int kCornerMax = 4;
constexpr int kCornersAll = kCornerTyp | kCornerMin | kCornerMax;

// "TYP", "MIN", "MAX"; "UNK" for any other code.
const char* CornerName(int corner);

// The first usable row from row on (row included), the next usable row after row, the last usable
// row of the table: the row (its voltage and value in *voltage and *value), or none.
const RNGP* VI_FirstPoint(const RNGP* row, int corner, double* voltage, double* value);
const RNGP* VI_NextPoint(const RNGP* row, int corner, double* voltage, double* value);
const RNGP* VI_LastPoint(const RNGP* first, int corner, double* voltage, double* value);
// 1 when the table has fewer than two usable rows in the corner.
int VI_LacksTwoPoints(const RNGP* first, int corner);
// 1 when the numeric voltages rise, -1 when they fall, 0 with fewer than two different ones.
int VI_Direction(const RNGP* first);
// The value at the voltage over the usable rows from *cursor on, in the direction given; *cursor is
// left at the segment's left row for a later call further along (cleared when no usable row is
// left, result 0).
int VI_Interpolate(const RNGP** cursor, int direction, double voltage, int corner, double* value);
// The table's value at the voltage: 1, or 0 for a table without rows or without a direction.
int VI_ValueAt(const CRV* table, int corner, double voltage, double* value);
// Reverses the row list in place; the new first row.
RNGP* VI_Reverse(RNGP* first);
// Adds the voltage to, or negates, every voltage cell that holds a value.
void VI_Shift(RNGP* first, double voltage);
void VI_Negate(RNGP* first);
// The shared constant table of no current (0 V and 1 V, 0 A in every corner).
const CRV* VI_ZeroTable();
// The point-wise sum of the selected corners of two tables (either may be none) over the union of
// their voltages, rising; a new table for CRV_Free, or none when out of memory. A falling table
// takes part through a reversed copy of its rows.
CRV* VI_Sum(const CRV* a, const CRV* b, int corners);

struct IbisReferences {
    double powerClamp = 0.0;
    double pullup = 0.0;
    double gndClamp = 0.0;
    double pulldown = 0.0;
};
// 1 for the ECL model types, whose pull-down voltages are taken from the supply downwards.
bool VI_IsEclType(int modelType);
// The model's reference voltages in the corner.
IbisReferences VI_GetReferences(const MODEL& model, int corner);
