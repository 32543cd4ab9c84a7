// Lists of the names the expression language knows, for the windows where a user types an
// expression: built-in functions by category, operators, simulation-option variables, the device
// variables of the parts of the present circuit (VBE(Q1), IC(Q1) ...) and the internal values of
// its devices (M1.GM ...). A listing walks the symbol table and the run's parts, keeps what is valid
// in the current analysis, and writes the names into a target: it only counts them, or fills a
// list of texts (a list box), an item list with item data, or a menu model of items, popups and
// column breaks that the window code turns into popup menus.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CThread;
class CCirRecord;
struct CDeviceInstance;
struct DeviceOutputName;
struct ExprSymbol;

// ---- Targets ----

class CNameMenu;

// One item of a menu: a command with its id, or a popup (commandId 0).
struct CNameMenuItem {
    std::string text;
    int commandId = 0;
    bool columnBreak = false;           // the item starts a new column
    std::unique_ptr<CNameMenu> popup;   // null for a command
};

class CNameMenu {
public:
    void AppendItem(int commandId, std::string text, bool columnBreak = false);
    void AppendPopup(std::unique_ptr<CNameMenu> popup, std::string text);
    bool Empty() const { return items.empty(); }
    std::vector<CNameMenuItem> items;
};
using CNameMenuHandle = std::unique_ptr<CNameMenu>;

// A list box: texts in the order they were added.
struct CNameListBox {
    std::vector<std::string> texts;
};

// An item list: texts with a data word each (a symbol row's operation code).
struct CNameItem {
    std::string text;
    intptr_t data = 0;
};
struct CNameItemList {
    std::vector<CNameItem> items;
};

// Where a listing writes; the flags say which member is used.
struct CExprNameTarget {
    int* nextCommandId = nullptr;      // kExprListMenu: ids of new items, counted up from here
    CNameListBox* listBox = nullptr;   // kExprListBox
    CNameItemList* itemList = nullptr; // kExprListItems
    int family = -1;                   // kExprListCheckFamily: the DeviceFamily asked about
};

// The result of a listing: the number of names (at most 26 when counting; 1 or 0 in check mode)
// and, for menus, the menu (null when it would be empty).
struct CExprNameListing {
    int count = 0;
    CNameMenuHandle menu;
};

// Listing flags.
constexpr int kExprListCount = 0x1;         // count only
constexpr int kExprListMenu = 0x2;          // build a menu
constexpr int kExprListBox = 0x4;           // add to a list box
constexpr int kExprListOperators = 0x100;   // only the operators
constexpr int kExprListUseBits = 0x200;     // the selector holds useBits masks, not an opcode
constexpr int kExprListCheckFamily = 0x400; // 1 when a listed device belongs to target.family
constexpr int kExprListItems = 0x800;       // add to an item list with the opcodes as data

// Selectors: the low word an opcode (kExprSelectAll: every row), or with kExprListUseBits the
// low and high words of a useBits mask. The opcode of the internal device values with a zero high
// word lists those values (ListDeviceOutputVariables).
constexpr uint64_t kExprSelectAll = ~uint64_t{0};
constexpr uint64_t kExprSelectDeviceOutputs = 14;

// Counting stops once more than this many names were counted.
constexpr int kExprCountLimit = 25;

// ---- Row texts ----

// The pin name of a terminal letter for a variable mask: bipolar parts (bit 0x10) B "Base",
// C "Collector", E "Emitter", S "Substrate"; FETs (low byte 32 or more) B "Body", D "Drain",
// G "Gate", S "Source"; "" otherwise.
const char* PinName(char letter, uint32_t deviceMask);

// The list text of a device-variable row: for V, I, Q and C rows of two or three characters the
// quantity and its pins ("VBE\t(Voltage Base Emitter)", "VBE(Q1)\t(Voltage Base Emitter)"),
// else the name with its help text. With a designator the name is written for that part and the
// pins are named after partMask (the variable mask of the part's kind), else after the row's own
// device mask. "" for a row without help text.
std::string FormatExprRowText(const ExprSymbol& row, const char* designator = nullptr, uint32_t partMask = 0);

// The list text of an internal device value: "NAME\tdescription", the description being the
// entry's own, else the help text of the model type's parameter of that name, else none ("NAME").
// The For form writes "DESIGNATOR.NAME\tdescription" (or "DESIGNATOR.NAME").
std::string FormatDeviceOutputEntry(const DeviceOutputName& entry, int modelType);
std::string FormatDeviceOutputEntryFor(const DeviceOutputName& entry, int modelType, const char* designator);

// ---- Menus ----

// A name as a menu item's text: '&' marks a mnemonic in menus, so a literal one is doubled.
std::string NameMenuText(const std::string& name);

// The Functions menu: one popup per category (menu groups 0 to 14, in order, under the captions
// of ExprMenuGroupCaptions) holding the functions valid in the analysis of the given kind (the
// caller's run or analysis document says which; kAnalysisNone: none open), command ids from
// kFunctionsMenuFirstId across all popups; empty popups are left out.
constexpr int kFunctionsMenuFirstId = 3400;
CNameMenuHandle BuildFunctionsMenu(int analysisKind);

// Appends the "&Global Settings" popup of the simulation-option variables to the menu, ids from
// the counter (which is advanced), a new column after every 16 items.
void AppendGlobalSettingsMenu(CNameMenu& menu, int& counter);

// ---- Names ----

// 1 when the text is no symbol, user function or measurement of the run at that level and names a
// row that reads external curve data (IMPORT, IMP, BUFFER, CURVEX, CURVEY, WAVEFORMX, WAVEFORMY).
int IsCurveDataFunctionName(CThread* run, int level, const char* text);

// ---- The compiler's checks ----

// Tries a name on a part the way a checking compile would, without messages; 0 when the compile
// succeeds. text is "NAME(DESIGNATOR)", compiled at the part's level (1 without a part) for the
// analysis in progress.
int TryDeviceName(CThread& run, const char* text, CCirRecord* part);
// The internal element of a passive part that a row applies to (a resistor part's capacitor or
// inductor ...): the element and its component kind, or null.
CDeviceInstance* InternalPartDevice(CCirRecord* part, int* kind, uint32_t familyMask);

// Names of the expression language for the expression windows: the
// rows that the selector picks (an opcode, every row, or useBits masks with kExprListUseBits),
// valid in the current analysis, written into the target as the flags say. Device rows are
// listed per part of the circuit, or for the given part only (device); with deviceOnly and no
// part no device rows are listed. prefix (optional) wraps list texts as "PREFIX(text)".
struct CExprNameListing ListExprNames(CThread& run, uint64_t selector, struct CExprNameTarget& target, int flags,
                                      CCirRecord* device, int deviceOnly, const char* prefix);

// The number of names (at most kExprCountLimit + 1).
int CountExprNames(CThread& run, uint64_t selector, int flags);

// Adds the names to a list box; their number.
int ListExprNamesInBox(CThread& run, uint64_t selector, struct CNameListBox& box, CCirRecord* device, int deviceOnly,
                       const char* prefix);

// Adds the names to an item list with their opcodes as data; their number.
int ListExprNamesInList(CThread& run, uint64_t selector, struct CNameItemList& list, CCirRecord* device);

// The internal values of the parts' devices (BSIM3, BSIM4 and the families of the device
// output table), for every part or for the given one.
struct CExprNameListing ListDeviceOutputVariables(CThread& run, struct CExprNameTarget& target, int flags,
                                                  CCirRecord* device);

// A part of the circuit that listings offer, with its designator, its component kind and that kind's
// variable mask.
struct CListedPart {
    CCirRecord* record = nullptr;
    std::string designator;
    int kind = 0;
    uint32_t mask = 0;
};
// The parts a listing visits: components that are shown, not disabled, outside protected levels,
// with a designator; only the given part when one is given.
std::vector<CListedPart> ListedParts(CThread& run, CCirRecord* only);

// True when the level, or a level that encloses it, holds protected macro or subcircuit text.
bool IsProtectedScope(const CThread& run, int level);
