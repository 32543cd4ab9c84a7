/*
 * Holds the coordinates of the remembered windows in one static table and hands out pointers into
 * it, so a window changes its record in place. The row descriptions are constant; the table is
 * built from them at the first access, with every coordinate unset. The settings exchange walks
 * the same rows for writing and for reading. Unusable positions are dropped in two steps: small
 * rectangles right after a read, off-screen ones in a separate call that needs the monitors.
 */
#include "app/window_positions.h"

#include "app/settings_file.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <strings.h>

namespace {

// Must equal the number of rows below. A larger value still compiles but leaves rows with a null
// key, which strcmp and strcasecmp cannot take.
constexpr int kRowCount = 93;

// The rows in table order (R a rectangle, P a point); the key texts are kept as earlier files
// spell them.
struct CRowKind {
    const char* key;
    char kind;
};
// Reading ignores case and stops at the first match, so two keys must differ by more than case.
constexpr CRowKind kRows[kRowCount] = {
    {"AnalysisText", 'R'}, {"Animate", 'P'}, {"AttAlign", 'P'}, {"AttDlg", 'P'}, {"Bus", 'P'},
    {"BP", 'P'}, {"BuildCommand", 'P'}, {"BoxStep", 'P'}, {"BoxMirror", 'P'}, {"Calc", 'R'},
    {"Clipboard", 'R'}, {"CTProp", 'P'}, {"Colors", 'P'}, {"CompEdit", 'R'}, {"CompEditInfo", 'P'},
    {"CompEditSort", 'P'}, {"CompFind", 'R'}, {"CompImport", 'P'}, {"CTPrint", 'P'},
    {"CurveFit", 'P'}, {"PreferencesDefault", 'P'}, {"DigitalTrace", 'R'}, {"DynamicACLimit", 'P'},
    {"DynamicDCLimit", 'P'}, {"Elements", 'P'}, {"FindInFiles", 'P'}, {"FLTBode", 'R'},
    {"FLTIR", 'R'}, {"FLTSR", 'R'}, {"Fliter", 'P'}, {"FontColor", 'P'}, {"FindModelParam", 'P'},
    {"G2DProp", 'P'}, {"G3DProp", 'P'}, {"GetAtt", 'P'}, {"AttPLot", 'R'}, {"Localize", 'P'},
    {"GotoPerf", 'P'}, {"GotoXY", 'P'}, {"GridText", 'R'}, {"GS", 'P'}, {"StateVE", 'P'},
    {"LBRFind", 'P'}, {"LBRCopy", 'P'}, {"Limit", 'P'}, {"LimitProbe", 'P'}, {"LimitLB", 'R'},
    {"LimitExpand", 'P'}, {"LimitFunction", 'R'}, {"LabelWave", 'P'}, {"LabelData", 'P'},
    {"GetPin", 'P'}, {"MakeMacro", 'P'}, {"MCProp", 'P'}, {"MCOptions", 'P'}, {"MovePart", 'R'},
    {"New", 'P'}, {"Optimize", 'P'}, {"OptimizeOpt", 'P'}, {"Package", 'R'}, {"PageRename", 'P'},
    {"PageSection", 'P'}, {"PartList", 'P'}, {"Path", 'P'}, {"CirMeta", 'P'}, {"ANMeta", 'P'},
    {"PackageFind", 'P'}, {"PFMNumOut", 'P'}, {"Preference", 'P'}, {"ProbeAddExp", 'P'},
    {"PTag", 'P'}, {"Reduce", 'P'}, {"Sanity", 'P'}, {"Find", 'P'}, {"WC", 'R'}, {"SH", 'R'},
    {"TB", 'R'}, {"SHBoxMirror", 'P'}, {"SHPoly", 'P'}, {"SHName", 'P'}, {"SHRoot", 'P'},
    {"SHObject", 'P'}, {"Show", 'R'}, {"Step", 'R'}, {"TextSearch", 'P'},
    {"TextSearchAndReplace", 'P'}, {"TF", 'P'}, {"TitleBlockProp", 'P'}, {"Tolerance", 'P'},
    {"ToSpice", 'P'}, {"WBuffer", 'P'}, {"Window", 'R'}, {"WindowA", 'R'},
};

// Each row's value points into the values array of the same object. A copied table would still
// point at the coordinates of the first, so it is used by reference only.
struct CPositionTable {
    int32_t values[kRowCount][4];
    DialogPosEntry rows[kRowCount];
    CPositionTable()
    {
        for (int i = 0; i < kRowCount; ++i)
            rows[i] = DialogPosEntry{kRows[i].key, kRows[i].kind == 'R' ? kPositionRect : kPositionPoint, values[i]};
        Reset();
    }
    // Overwrites the numbers in place, so pointers handed out earlier stay valid.
    void Reset()
    {
        for (auto& value : values)
            value[0] = value[1] = value[2] = value[3] = -1;
    }
};

CPositionTable& Table()
{
    static CPositionTable positions;
    return positions;
}

// Name and kind must both match: "Calc" is a rectangle, so asking for it as a point gives null.
DialogPosEntry* FindRow(const char* key, int kind)
{
    for (DialogPosEntry& row : Table().rows) {
        if (row.kind == kind && strcmp(row.key, key) == 0)
            return &row;
    }
    return nullptr;
}

// Reads "a,b[,c,d]" into the row; a value with fewer numbers than the row leaves it unchanged.
void ReadRow(const DialogPosEntry& row, const char* text)
{
    int32_t parsed[4] = {-1, -1, -1, -1};
    // The blanks in the format accept spaces around the commas. The numbers go to a local array
    // first, so a value that is too short never reaches the row halfway.
    const int read = sscanf(text, " %d , %d , %d , %d", &parsed[0], &parsed[1], &parsed[2], &parsed[3]);
    // The kind is also the number of coordinates: "10,20" yields 2, enough for a point but not for
    // a rectangle, which needs 4. Surplus numbers are ignored.
    if (read < row.kind)
        return;
    for (int i = 0; i < row.kind; ++i)
        row.value[i] = parsed[i];
}

void Unset(const DialogPosEntry& row)
{
    for (int i = 0; i < row.kind; ++i)
        row.value[i] = -1;
}

} // namespace

WinPoint* DialogPositionPoint(const char* key)
{
    // The row's numbers are handed out as a WinPoint without copying, so the build must stop if
    // the structure is not exactly two 32-bit values in size.
    static_assert(sizeof(WinPoint) == 2 * sizeof(int32_t));
    DialogPosEntry* row = FindRow(key, kPositionPoint);
    return row ? reinterpret_cast<WinPoint*>(row->value) : nullptr;
}

WinRect* DialogPositionRect(const char* key)
{
    static_assert(sizeof(WinRect) == 4 * sizeof(int32_t));
    DialogPosEntry* row = FindRow(key, kPositionRect);
    return row ? reinterpret_cast<WinRect*>(row->value) : nullptr;
}

const DialogPosEntry* DialogPositionRows(int* count)
{
    if (count)
        *count = kRowCount;
    return Table().rows;
}

void ResetWindowPositions()
{
    Table().Reset();
}

int ExchangeWindowsPos(CSettingsFile* file)
{
    int count = 0;
    const DialogPosEntry* rows = DialogPositionRows(&count);
    const DialogPosEntry* end = rows + count;
    if (file->mode == kStreamWrite) {
        // Four numbers of at most 11 characters and three commas make 47, well within the buffer.
        char line[160];
        for (const DialogPosEntry& row : std::span(rows, end)) {
            const int32_t* v = row.value;
            if (row.kind == kPositionPoint)
                snprintf(line, sizeof line, "%d,%d", v[0], v[1]);
            else
                snprintf(line, sizeof line, "%d,%d,%d,%d", v[0], v[1], v[2], v[3]);
            file->WriteKey(row.key, line, 0);
        }
        return file->status;
    }
    const int status = ReadKeyLines(file, [&](const char* key, const char* value) {
        for (const DialogPosEntry& row : std::span(rows, end)) {
            if (strcasecmp(row.key, key) == 0) {
                ReadRow(row, value);
                break;
            }
        }
    });
    // Runs over the whole table and also after a failed read, not just over the rows that were
    // found.
    for (const DialogPosEntry& row : std::span(rows, end)) {
        const int32_t* v = row.value;
        // 200,100,290,400 is 90 wide and is unset. A rectangle with -1 as its left or top counts
        // as not saved and is left alone.
        if (row.kind == kPositionRect && v[0] != -1 && v[1] != -1 && (v[2] - v[0] <= 100 || v[3] - v[1] <= 50))
            Unset(row);
    }
    return status;
}

void UnsetPositionsOffScreen(const WorkAreas& areas)
{
    // Without a monitor list no position can be judged, so all are kept.
    if (areas.empty())
        return;
    int count = 0;
    const DialogPosEntry* rows = DialogPositionRows(&count);
    for (const DialogPosEntry& row : std::span(rows, static_cast<size_t>(count))) {
        // Only the top-left corner is tested; a window that reaches past the edge of a monitor
        // keeps its place.
        if (row.value[0] != -1 && row.value[1] != -1 && !IsPointOnScreen(areas, row.value[0], row.value[1]))
            Unset(row);
    }
}
