// The plot rows of an analysis document's limits (CG2DDoc::plotRows) as the Analysis Limits grid
// edits them: counting, inserting, deleting, swapping and sorting rows (the links of the plots to
// their rows kept right), the cells as text, the axis scale written back and the default limits.
#pragma once
#include <cstdint>
#include <string>

class CG2DDoc;

int UserRowCount(const CG2DDoc& doc);
int NextFreeAliasId(const CG2DDoc& doc, int after);
bool CanDeleteRow(const CG2DDoc& doc, int row);
// A user row that may be moved, pasted over and dragged: not one of the fixed rows that the
// distortion and stability kinds keep first.
bool IsMovableRow(const CG2DDoc& doc, int row);
int InsertRow(CG2DDoc& doc, int position, bool rawOnly);
void DropDerivedRows(CG2DDoc& doc);
// Deletes a user row, the rows derived from it and the links to it; false when it was refused.
bool DeleteUserRow(CG2DDoc& doc, int row);
void SwapRows(CG2DDoc& doc, int a, int b);
void SortRows(CG2DDoc& doc, bool byPlotGroup);
// Writes a plot's axis scale (axis 0 X, 1 Y) back into its row.
void StoreRangeText(CG2DDoc& doc, int plot, int axis, double high, double low, double grid);
std::string GetCellText(const CG2DDoc& doc, int row, int column);
// The grid's six column widths laid out in the width available: extra width goes to the Y
// Expression column; when they do not fit, the widest column (the first of equals) gives up width
// down to 50 pixels, then the next widest, and so on (a narrower column keeps its width).
void LayoutGridColumns(int32_t (&widths)[6], int available);
void SetCellText(CG2DDoc& doc, int row, int column, const std::string& text);
// Fills an empty set-up with the defaults of its kind; 1 when anything was filled.
int SetDefaultLimits(CG2DDoc& doc, bool keepExpressions, bool forceAutoRanges, bool refreshWindow);
