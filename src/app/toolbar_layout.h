// The main frame's tool bars without any window: the buttons of its eight bars (one row per
// command, in bar order), the user's choice of buttons ("Main Toolbar" in the settings file) and
// the arrangement of the bars that "tool.dat" keeps. The window program builds its bars from
// these and hands their arrangement back before the frame closes.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

class CSettingsFile;
struct CCompDef;

// Tool-bar flags of a button row.
constexpr unsigned kToolSeparatorAfter = 0x001;   // a separator follows the button
constexpr unsigned kToolOnMainBar = 0x008;        // a button of the main frame's bar of its group
constexpr unsigned kToolVisibleAlways = 0x010;    // shown by default at every screen width
constexpr unsigned kToolVisibleFrom1024 = 0x020;
constexpr unsigned kToolVisibleFrom1280 = 0x040;
constexpr unsigned kToolVisibleFrom1600 = 0x080;
constexpr unsigned kToolVisibleFrom1920 = 0x100;

// One button of the main frame's bars: the name the settings file keeps it under, its command,
// its bar (group 0-7) and its flags.
struct CToolButtonRow {
    const char* name;
    int id;
    int group;
    unsigned flags;
};
extern const CToolButtonRow kMainToolButtons[];
extern const size_t kMainToolButtonCount;

// The eight bars in group order: their window texts and control ids (14900 + group).
constexpr int kMainToolBarCount = 8;
constexpr int kMainToolBarFirstId = 14900;
extern const char* const kMainToolBarNames[kMainToolBarCount];

// The row of a command id in kMainToolButtons, -1 when it has none.
int FindToolButtonRow(int id);

// The screen-width mask of a primary screen width: 496 from 1920 pixels, 240 from 1600, 112 from
// 1280, 48 from 1024, 16 below.
int GetScreenWidthMask(int primaryScreenWidth);
// A button is shown by default when its flags and the mask share a bit.
bool IsButtonDefaultVisible(unsigned flags, int mask);

// One entry of the main frame's button list.
struct ToolBarButton {
    int commandId = 0;   // 0 for a separator
    int shown = 1;       // the user's choice
    int group = -1;
    int row = -1;        // the row in kMainToolButtons, -1 when the command has none
};
// The main frame's button list, one entry per row of kMainToolButtons in table order, each shown
// by its default for a primary screen of that width; a component button (group 2) without a name
// is not shown.
std::vector<ToolBarButton> DefaultMainToolBar(int primaryScreenWidth);

// ---- component buttons (commands 14200-14219, app/shortcut_table.h) ----
// The definition a component button places: the first of the libraries loaded so far (files in
// order, each file's definitions in order) whose name is the button's name, any case; null for a
// button without a name or with a name no loaded library holds.
const CCompDef* ComponentButtonTarget(int id);
// The first definition of the libraries loaded so far whose name is that name, any case; null
// for an empty name or one no loaded library holds.
const CCompDef* FindLoadedComponentNamed(const std::string& name);
// Whether a component library holds a component of that name, any case (the libraries are loaded
// for the look-up when they are not yet); false for an empty name.
bool IsLibraryComponentName(const std::string& name);
// The status text of a component button: its component's display text, else "Unassigned
// component button.".
std::string ComponentButtonText(int id);
// Its tip: its component's display text, else its bare name.
std::string ComponentButtonTip(int id);

// Section "Main Toolbar" (the shown flags of the window settings, app/window_settings.h): one line
// per button whose flag is set, its row's name and "On" or "Off"; reading sets the flag of the
// button whose name matches (any case); unknown keys are ignored.
int ExchangeMainToolbar(CSettingsFile* file);

// ---- The window kinds' own bars ----
// The window kinds that have a bar of their own: schematics, text circuits, 2D analyses, and the
// performance and Fourier plots (one list, the same for both), the 3D plots and the Monte Carlo
// histograms, whose lists the Default Properties sheet edits for new windows of the kinds, and the
// binary model libraries, whose buttons are always shown (the settings keep their bar's side).
constexpr int kKindSchematicBar = 1;
constexpr int kKindTextBar = 2;
constexpr int kKindBinaryLibraryBar = 3;
constexpr int kKind2DAnalysisBar = 5;
constexpr int kKindMonteCarloBar = 6;
constexpr int kKind3DBar = 7;
constexpr int kKindPerformanceBar = 12;
constexpr int kKindFourierBar = 13;
// The command rows of their buttons (one per command, names as the settings sections keep them).
extern const CToolButtonRow kWindowToolButtons[];
extern const size_t kWindowToolButtonCount;

// Docking sides of a window's bar.
constexpr int kToolBarLeft = 0;
constexpr int kToolBarTop = 1;
constexpr int kToolBarRight = 2;
constexpr int kToolBarBottom = 3;
// "Left" 0, "Top" 1, "Right" 2, "Bottom" 3 (any case); anything else 0.
int ToolBarSideFromName(const char* name);
// The side's name; "" for a number outside 0-3.
const char* ToolBarSideName(int side);

// A window kind's button list (rows of kWindowToolButtons, 0 and -1 for a separator) and side.
struct CKindToolBar {
    int side = kToolBarTop;
    std::vector<ToolBarButton> list;
};
// A kind's button shown by default: by its row's flags and the screen-width mask, and always for
// Zoom In and Zoom Out in schematics and text circuits, Graphic in schematics and every button of
// the binary libraries.
bool IsKindButtonDefaultVisible(int kind, int row, int mask);
// The kind's list with every button at its default for the screen width, docked at the top; false
// (and nothing) for a kind without a bar.
bool InitKindToolBarList(int kind, int primaryScreenWidth, CKindToolBar* bar);
// The kind's list as new windows of it get it: the defaults with the user's choices of the
// settings file (the "... Default ToolBar" sections); false for a kind without a bar.
bool GetKindToolBarList(int kind, int primaryScreenWidth, CKindToolBar* bar);
// Makes the list and side the kind's choice (every entry's flag and the side are kept).
void SetKindToolBarList(int kind, const CKindToolBar& bar);
// Sections "Cir Default ToolBar", "Txt Default ToolBar", "LBR Default ToolBar", "G2D Default
// ToolBar", "G3D Default ToolBar", "PFM Default ToolBar" and "MCL Default ToolBar" (the Fourier
// plots' choice is kept for the run only): "Pos" with the side's name, then (but for the binary
// libraries) a line per chosen button, its row's name and "On" or "Off"; reading takes "Pos" and
// the flag of each button whose name matches (any case), unknown keys ignored.
int ExchangeCirToolbar(CSettingsFile* file);
int ExchangeTxtToolbar(CSettingsFile* file);
int ExchangeLbrToolbar(CSettingsFile* file);
int ExchangeG2DToolbar(CSettingsFile* file);
int ExchangePfmToolbar(CSettingsFile* file);
int ExchangeG3DToolbar(CSettingsFile* file);
int ExchangeMclToolbar(CSettingsFile* file);

// ---- A window bar's rows ----
// One item of a window's bar: its length along a row and whether it is a separator.
struct CBarItem {
    int width = 0;
    bool separator = false;
};
// The items of a bar laid out in rows.
struct CBarRows {
    std::vector<bool> wraps;   // per item: a row ends after it (never the last item)
    int width = 0;             // the widest row
    int height = 0;            // the rows and the separators across the bar between them
};
// The framework's wrapping rule: walking the items in order, an item that would take its row past
// the width ends the row at the row's last separator (the items after the separator begin the next
// row again), or, in a row without a separator, just before the item; an item wider than the width
// keeps a row of its own. A separator that ends a row is drawn across the bar between the two rows,
// separatorSpan high; every row is rowHeight high.
CBarRows WrapToolBar(const std::vector<CBarItem>& items, int width, int rowHeight, int separatorSpan);
// The rows of a window's bar in the window's client area (clientWidth by clientHeight, the bar's
// borders taken off): a bar at the top or bottom wraps at the client width; a bar at the left or
// right is wrapped for a width of one pixel first, then for one button width more at a time, at most
// eight tries, stopping as soon as its height fits the client height or its width passes the client
// width.
CBarRows SizeToFrame(const std::vector<CBarItem>& items, bool vertical, int clientWidth, int clientHeight,
                     int buttonWidth, int rowHeight, int separatorSpan);

// ---- "tool.dat" ----
// The ids of the dock bars of the frame's four sides: top, left, right, bottom.
extern const unsigned kFrameDockBars[4];

struct CBarPoint {
    int x = -1;
    int y = -1;
};
// One bar's record. A dock bar lists the bars it holds in order ("Bar#n"), 0 starting a new row.
struct CBarInfo {
    unsigned barId = 0;
    bool visible = true;
    bool horz = true;
    bool floating = false;
    CBarPoint pos;
    unsigned mruWidth = 32767;
    bool docking = false;
    unsigned mruDockId = 0;
    int mruDock[4] = {0, 0, 0, 0};
    unsigned mruFloatStyle = 0;
    CBarPoint floatPos{0, 0};
    int barCount = 0;              // "Bars"
    std::vector<unsigned> bars;    // "Bar#0" ... "Bar#<Bars-1>"
};
struct CDockState {
    int screenCx = 0;
    int screenCy = 0;
    int savedBars = 0;   // "Bars" of the summary (kept, not used)
    std::vector<CBarInfo> bars;
};

// The outcome of reading "tool.dat".
enum class ToolFileRead {
    kRead,      // the state holds the file's bars
    kMissing,   // no file: the state stays empty
    kDamaged,   // the file is not a tool-bar layout: the state is emptied, *fault says why
};
// Reads the file into the state; positions are scaled from the saved screen size to the present
// one (screenCx by screenCy).
ToolFileRead ReadToolBarFile(const std::string& path, int screenCx, int screenCy, CDockState* state,
                             std::string* fault);
// Writes the summary ("Bars", "Screen" of the state) and one "BarState" section per bar that is
// not an empty, docked, visible dock bar; 0, or the status of a file that could not be written.
int WriteToolBarFile(const std::string& path, const CDockState& state);
