// The R, L and C matrices of a package model between [Model Data] and [End Model Data]: banded,
// sparse or full, written row by row from the diagonal rightwards (upper triangle), each row
// opened by [Row] with its pin. A banded matrix whose last rows carry more values than the band
// allows at the matrix edge turns into the circle-back form.
#pragma once

#include "tools/ibis_values.h"

#include <string>

enum IbisMatrixType : int {
    kMatrixUnknown = 0,
    kMatrixBanded = 1,
    kMatrixBandedCircleBack = 2,
    kMatrixSparse = 3,
    kMatrixFull = 4,
};

struct MTX {
    int eMatrixType = kMatrixUnknown;
    unsigned numberOfPins = 0;
    bool bandwidthGiven = false;
    unsigned bandwidth = 0;
    ROW* rows = nullptr;
};

// Ends the current matrix, makes the new one in the slot with the type word and makes it current.
void MTX_New(MTX** slot, const char* typeWord, unsigned numberOfPins);
// [Bandwidth] of the matrix.
void MTX_SetBandwidth(MTX& matrix, const char* text);
// [Row] with its pin name.
void MTX_NewRow(MTX& matrix, const char* text);
// One data line into the last row.
void MTX_AddRowData(MTX& matrix, const std::string& line);
// Ends the current matrix (its row count and rows are checked).
void MTX_Finish();
// The package model's end check of a banded matrix.
void MTX_CheckBandwidth(const char* name, const MTX& matrix);
void MTX_Free(MTX* matrix);
