// The table of saved dialog and window positions (settings section "Windows Pos"): one row per
// dialog that remembers where the user left it, a point (top-left corner) or a rectangle (the
// outer frame). The records live here for the whole program run; a dialog holds a pointer to its
// row and reads it when it opens and writes it when it closes; this table only makes the records
// persistent. A coordinate of -1 means not saved.
#pragma once
#include "app/system_info.h"
#include "platform/win_geometry.h"

class CSettingsFile;

constexpr int kPositionPoint = 2;
constexpr int kPositionRect = 4;

// One row: the key, the record's coordinates (2 for a point, 4 for a rectangle) and its kind.
struct DialogPosEntry {
    const char* key;
    int kind;
    int32_t* value;
};

// The saved point of the row named key (case-sensitive, as the table spells it); null when the
// table has no point row of that name.
WinPoint* DialogPositionPoint(const char* key);
// The saved rectangle of the row named key; null when the table has no rectangle row of that name.
WinRect* DialogPositionRect(const char* key);

// The rows in table order; count receives their number.
const DialogPosEntry* DialogPositionRows(int* count);

// Marks every row unset (points -1,-1; rectangles -1,-1,-1,-1).
void ResetWindowPositions();

// Section "Windows Pos": writes one key per row ("%s=%d,%d" or "%s=%d,%d,%d,%d"), or reads the
// key lines into the rows; after reading, a rectangle whose width is at most 100 or whose height
// is at most 50 pixels is unset.
int ExchangeWindowsPos(CSettingsFile* file);

// Unsets every row whose top-left point is set but lies on no monitor of areas (the window program
// calls it once it knows its screens).
void UnsetPositionsOffScreen(const WorkAreas& areas);
