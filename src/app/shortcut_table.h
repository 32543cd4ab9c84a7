// The keyboard shortcuts and command pictures without any window: one row per command a user can
// bind (its settings name, command id, the window groups whose keys carry it, two default keys),
// the current keys and picture override of each row, the user's own button images, and the
// settings sections that keep what differs from the defaults ("Shortcuts", "User Bitmaps", "Tool
// Bitmaps"). The window program applies the keys to its commands and menus (gui/frame_shortcuts.h)
// and edits them on the Shortcuts page of the Preferences (gui/shortcut_page.h).
#pragma once
#include "platform/draw_styles.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CSettingsFile;

// A key code: the low byte is the virtual-key code, the high byte the modifiers. 0 is no key.
constexpr int kKeyShift = 0x100;
constexpr int kKeyCtrl = 0x200;
constexpr int kKeyAlt = 0x400;
constexpr int kKeyExtended = 0x800;
constexpr int kKeyModifiers = kKeyShift | kKeyCtrl | kKeyAlt;

// Virtual-key codes that the program names.
constexpr int kVkBack = 0x08;
constexpr int kVkTab = 0x09;
constexpr int kVkReturn = 0x0D;
constexpr int kVkPause = 0x13;
constexpr int kVkCapital = 0x14;
constexpr int kVkEscape = 0x1B;
constexpr int kVkSpace = 0x20;
constexpr int kVkPrior = 0x21;
constexpr int kVkNext = 0x22;
constexpr int kVkEnd = 0x23;
constexpr int kVkHome = 0x24;
constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;
constexpr int kVkRight = 0x27;
constexpr int kVkDown = 0x28;
constexpr int kVkInsert = 0x2D;
constexpr int kVkDelete = 0x2E;
constexpr int kVkNumpad0 = 0x60;
constexpr int kVkMultiply = 0x6A;
constexpr int kVkAdd = 0x6B;
constexpr int kVkSubtract = 0x6D;
constexpr int kVkDecimal = 0x6E;
constexpr int kVkDivide = 0x6F;
constexpr int kVkF1 = 0x70;
constexpr int kVkF24 = 0x87;
constexpr int kVkScroll = 0x91;

// Scope bits: the window groups whose key tables carry a command.
constexpr unsigned kScopeFrame = 0x1;          // the main frame's third table
constexpr unsigned kScopeDocument = 0x2;       // every document view
constexpr unsigned kScopeSchematicView = 0x4;  // the drawing pages of schematics
constexpr unsigned kScopeFrameSecond = 0x8;    // the main frame's second table
constexpr unsigned kScopeTextEditor = 0x10;
constexpr unsigned kScopeSchematicSecond = 0x20;   // the schematic views' second table
constexpr unsigned kScopeAnalysisView = 0x80;
constexpr unsigned kScopeFrameFirst = 0x200;   // the main frame's first table, always tried
constexpr unsigned kScopePlotView = 0x1000;
constexpr unsigned kScopeSharedViews = 0x2000; // analysis, schematic and text views
constexpr unsigned kScopeCircuitViews = 0x800000;
// The marks of the scope word. A fixed key (the views' own keys: the arrows, Enter, Page Up, ...) is
// never listed on the Shortcuts page, never saved and never changed; an alias row has no keys of
// its own and uses those of the row of its alias command (its tips, its menu item and its keys
// follow them); a row marked kScopeNoKeyText never shows a key text.
constexpr unsigned kScopeFixed = 0x20000000;
constexpr unsigned kScopeAlias = 0x40000000;
constexpr unsigned kScopeNoKeyText = 0x80000000;

// One command of the table: its name in the settings sections (empty for the fixed and alias
// rows, which are never listed or saved), its command id, its scope word and its two default keys;
// an alias row names the command whose keys it uses.
struct CShortcutRow {
    const char* name;
    int id;
    unsigned scope;
    int default1;
    int default2;
    int alias = 0;
};
extern const CShortcutRow kShortcutRows[];
extern const size_t kShortcutRowCount;
// The rows' names and ids become the command table of the settings files (support/command_table.h):
// the commands that files keep by name, such as the mode a window returns to ("EndMode").
void InstallShortcutCommandTable();

// The user images: 16 by 15 cells, each a colour with red in the low byte, or kColorNone.
constexpr int kImageCols = 16;
constexpr int kImageRows = 15;
using CButtonImage = std::array<uint32_t, kImageCols * kImageRows>;
// An image override: -1 none, a row index below kShortcutRowCount shows that row's picture,
// kUserImageBase + n shows user image n.
constexpr int kNoOverride = -1;
constexpr int kUserImageBase = 624;

// The component buttons of the main frame's Component bar: commands 14200-14219 ("TCOMP01" ...
// "TCOMP20"), each placing the component it names.
constexpr int kComponentButtonCount = 20;
constexpr int kFirstComponentButton = 14200;
inline bool IsComponentButton(int id)
{
    return id >= kFirstComponentButton && id < kFirstComponentButton + kComponentButtonCount;
}

// The present state of every row and the user images; a new state has every row at its defaults,
// and the component buttons their default names: "Ground", "Resistor", "Capacitor", "Inductor",
// "Diode", "NPN", "NMOS", "Opamp", "DClock", "Battery", "Current Source", "Voltage Source", "Fixed
// Digital", "Fixed Analog", "NFV", buttons 16-20 none; every component image empty (the button
// then shows the named component's shape).
struct CShortcutState {
    CShortcutState();
    std::vector<int> key1;
    std::vector<int> key2;
    std::vector<int> imageOverride;
    std::vector<CButtonImage> userImages;
    std::array<std::string, kComponentButtonCount> componentNames;
    std::array<CButtonImage, kComponentButtonCount> componentImages;
    // "Use English Shortcut Keys": the key texts in English whatever the desktop's language (kept
    // as "EnglishShortcutKeys" in the settings file's "Main" section).
    bool englishKeys = false;
};
// The program's state (kept with the window settings, app/window_settings.h).
CShortcutState& Shortcuts();

// The row of a command id or of a name (any case; fixed and alias rows have none), -1 when none.
int FindCommandRow(int id);
int FindShortcutRow(const char* name);
// True for the rows the Shortcuts page lists and the settings keep (neither fixed nor alias).
bool IsListedRow(size_t row);
// The row whose keys a row uses: an alias row's target row (-1 when its target has no row), else
// the row itself.
int KeysRow(size_t row);
// Every row's keys back to its defaults and every override to none (the user images stay).
void ResetShortcutsToDefault();
// An override that names no row and no existing user image becomes none.
void ValidateImageOverrides();
// Whether the row's picture may be painted on the "Main Tool Bar" page: for a component button,
// while its override is none or a user image; for another command, while it has an override.
bool CheckImageOverride(size_t row);
// True when a key code (without the extended bit) equals one of the row's keys.
bool RowHasKey(size_t row, int key);

// The readable text of a key code; "" for 0. Flags: 1 " + " between the parts instead of "+",
// 2 enclosed in "(" and ")", 4 a leading tab. Parts in the order Ctrl, Shift, Alt, the key. The
// names are the system's (the presenter's SystemKeyName, in the desktop's language); with "Use
// English Shortcut Keys" on, the modifiers are "Ctrl", "Shift" and "Alt" and Backspace, Enter,
// Caps Lock, Esc, Page Up, Page Down, End, Home, the arrows, Insert, the number pad's keys and
// Scroll Lock have their fixed English names. Pause is always "Pause".
constexpr int kHotKeySpaced = 1;
constexpr int kHotKeyParens = 2;
constexpr int kHotKeyTab = 4;
std::string FormatHotKey(int key, int flags);
// FormatHotKey of the first key of a command (an alias row's: its target's), "" when it has none,
// is unknown or is marked kScopeNoKeyText.
std::string GetShortcutText(int id, int flags);

// The edits of the Shortcuts page, on one listed row (a fixed or alias row is never changed).
// AssignKey: the key becomes the first key when that is empty, else the second when that is empty;
// false (nothing changed) when both are set.
bool AssignKey(size_t row, int key);
// RemoveKey(row, 0 or 1): the key is cleared; a removed first key is replaced by the second.
void RemoveKey(size_t row, int which);

// User images: appends one (empty, or a copy) and returns its number; DeleteUserImage removes one
// and mends the overrides (those on it become none, those above it move down by one).
int AddUserImage(const CButtonImage& image);
void DeleteUserImage(int number);
CButtonImage EmptyButtonImage();

// The settings sections.
int ExchangeShortcuts(CSettingsFile* file);
int ExchangeUserBitmaps(CSettingsFile* file);
// "Tool Bitmaps": the size keys; per component button n (1-20) its name ("BITMAP_NAME_<n>", in
// double quotes) and the rows of a painted image ("BITMAP_COMP_DATA_<n>_<row>"); the rows of the
// user images ("BITMAP_USER_DATA_<n>_<row>"). A row is its sixteen cells ("T" no colour, "0" black,
// else the colour), or its one cell when all are the same. Reading also takes the one-bit rows of
// older files ("BITMAP_DATA_<n>": fifteen numbers, bit k set making cell k black).
int ExchangeToolBitmaps(CSettingsFile* file);
