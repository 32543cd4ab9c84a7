// The variables menu of the expression fields and its pickers' lists (plots/variables_menu.h).
#include "plots/variables_menu.h"

#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "expr/analysis_kinds.h"
#include "expr/expr_symbols.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "support/text_copy.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>

namespace variables_menu {

// Column lengths of the popups: a node popup starts a new column at its 11th and 21st entry, a
// symbolics popup at its 21st, 41st and so on.
constexpr int kNodesPerColumn = 10;
constexpr int kSymbolsPerColumn = 20;
constexpr size_t kFieldLimit = 500;
// The category whose entries LimitFunctionResult qualifies with the part's name; it has to match
// the picker category of the "Device Internals" row below.
constexpr int kDeviceInternals = 14;

// A device category of the menu: its command, what the symbol table lists for it, the picker's
// category, its text and the analysis kinds (bits) that offer it.
struct CCategory {
    int command;
    uint64_t selector;
    // When set, the selector is a mask of use bits instead of a category number, and the listing
    // calls need kExprListUseBits with it.
    bool byUseBits;
    int pickerCategory;
    const char* text;
    unsigned kinds;
};
// Bits 0 to 5, one for each kind that OfferedIn accepts; a kind added beyond 5 needs both changed.
constexpr unsigned kAll = 0x3F;
constexpr unsigned kTimeKinds = 0x19;   // transient and the two distortion kinds
constexpr unsigned kAcKinds = 0x22;     // AC and stability
// Packs two 32-bit masks into one selector: UseBits(16, 512) is 0x1000000200.
constexpr uint64_t UseBits(uint32_t high, uint32_t low) { return (uint64_t{high} << 32) | low; }
// The row order is the order in the menu. Commands 237 and 238 are left out because they belong to
// the node pickers, and a row's command must stay within 224 to 241 for ClassifyVariablesCommand
// to see it as a category.
const CCategory kCategories[] = {
    {224, 15, false, 15, "Device Voltage", kAll},
    {225, 16, false, 16, "Device Current", kAll},
    {227, 25, false, 25, "Device Energy", kTimeKinds},
    {228, 24, false, 24, "Device Power", kAll},
    {241, 14, false, 14, "Device Internals", kTimeKinds | 0x4},
    {226, 23, false, 23, "Device Resistance", kTimeKinds},
    {229, 19, false, 19, "Device Charge", kTimeKinds},
    {230, 20, false, 20, "Device Capacitance", kTimeKinds},
    {231, 21, false, 21, "Device Flux", kTimeKinds},
    {232, 22, false, 22, "Device Inductance", kTimeKinds},
    {233, UseBits(16, 512), true, 17, "Device B Field", kTimeKinds},
    {234, UseBits(32, 1024), true, 18, "Device H Field", kTimeKinds},
    {239, 30, false, 30, "Device Conductance", kAcKinds},
    {240, 26, false, 26, "Device Impedance", kAcKinds},
};

// The range test comes first because shifting by a negative or too large kind is undefined. Kind 1
// tests 0x2, so kAcKinds (0x22) offers it and kTimeKinds (0x19) does not.
bool OfferedIn(unsigned kinds, int kind) { return kind >= 0 && kind < 6 && (kinds & (1u << kind)) != 0; }

// False for a name that the symbol table lacks as well as for one that it does not offer in this
// kind.
bool SymbolInAnalysis(const char* name, int kind)
{
    const int row = FindExprSymbol(name);
    return row >= 0 && kind >= 0 && kind < 32 && (ExprSymbolTable[row].analysisMask & (1u << kind)) != 0;
}

// Turns the doubled ampersands of menu texts back into single ones: "A&&B" becomes "A&B". A lone
// "&" is kept.
std::string Unescaped(const std::string& text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skips the first of the pair; the append below then takes the second, so that "&&&&"
        // gives "&&".
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&')
            ++i;
        plain += text[i];
    }
    return plain;
}

// The run of the document's circuit with its analysis kind as the symbol table sees it while the
// menu is built (the listings keep what is valid in the run's current analysis).
class CKindScope {
public:
    CKindScope(CThread& run, int kind) : run_(run), saved_(run.Context().analysisKind)
    {
        run_.Context().analysisKind = kind;
    }
    // Puts the kind back on every way out of the caller, early returns included; a kind left
    // changed would carry over into whatever uses the run next.
    ~CKindScope() { run_.Context().analysisKind = saved_; }
    // A copy would write the saved kind back a second time, perhaps after someone else has set a
    // new one.
    CKindScope(const CKindScope&) = delete;
    CKindScope& operator=(const CKindScope&) = delete;

private:
    CThread& run_;
    int saved_;
};

// Null for a document without a circuit or a circuit without a run; the callers test for it and
// then leave out the circuit's entries or return empty lists.
CThread* RunOf(CG2DDoc& doc) { return doc.circuitDocument ? doc.circuitDocument->GetThread() : nullptr; }

// The nodes of the run of one kind (digital or analog) outside protected levels; level 0: all.
std::vector<std::string> NodeNames(CThread& run, int level, bool digital)
{
    std::vector<std::string> names;
    const CRunNameTables& tables = run.nameTables;
    // The digital and analog tables hold indexes into nodeTable, and those outside it are skipped.
    for (const int index : digital ? tables.digitalNodes : tables.analogNodes) {
        if (index < 0 || static_cast<size_t>(index) >= tables.nodeTable.size())
            continue;
        const CRunNode& node = tables.nodeTable[static_cast<size_t>(index)];
        if (tables.IsSectionHidden(node.section) || IsProtectedScope(run, node.level))
            continue;
        if (level > 0 && node.level != level)
            continue;
        names.push_back(node.name.str());
    }
    return names;
}

std::string NodeText(const std::string& name, bool digital) { return std::string(digital ? "D(" : "V(") + name + ")"; }

// Adds a popup with the nodes of all levels, or with more than kVarMenuSubmenuLimit of them a
// single "..." entry with the picker's command. 25 nodes still make a popup, 26 the picker entry,
// which takes no id from the counter. Without nodes nothing is added.
void AppendNodes(CNameMenu& variables, CThread& run, bool digital, int command, int& counter)
{
    const char* title = digital ? "Digital State" : "Node Voltage";
    const std::vector<std::string> names = NodeNames(run, 0, digital);
    if (names.empty())
        return;
    if (static_cast<int>(names.size()) > kVarMenuSubmenuLimit) {
        variables.AppendItem(command, std::string(title) + "...");
        return;
    }
    auto popup = std::make_unique<CNameMenu>();
    for (size_t i = 0; i < names.size(); ++i)
        popup->AppendItem(counter++, NameMenuText(NodeText(names[i], digital)), i > 0 && i % kNodesPerColumn == 0);
    variables.AppendPopup(std::move(popup), title);
}

// Counts the names of a category before listing them, so that a long list is never built just to
// be replaced by its picker entry. Both calls must get the same selector and flags, or the count
// would not describe the list. The run must already have the wanted analysis kind, which
// BuildVariablesMenu sets through CKindScope.
void AppendCategories(CNameMenu& variables, CThread& run, int kind, int& counter)
{
    for (const CCategory& category : kCategories) {
        if (!OfferedIn(category.kinds, kind))
            continue;
        const int flags = category.byUseBits ? kExprListUseBits : 0;
        const int count = CountExprNames(run, category.selector, flags);
        if (count <= 0)
            continue;
        if (count > kVarMenuSubmenuLimit) {
            variables.AppendItem(category.command, std::string(category.text) + "...");
            continue;
        }
        CExprNameTarget target;
        // The listing numbers its items from the menu's own counter, which keeps their ids apart
        // from those of the other popups.
        target.nextCommandId = &counter;
        CExprNameListing listing =
            ListExprNames(run, category.selector, target, flags | kExprListMenu, nullptr, 0, nullptr);
        if (listing.menu && !listing.menu->Empty())
            variables.AppendPopup(std::move(listing.menu), category.text);
    }
}

// Without a run the popup still has the analysis variables and global settings, and for AC and
// stability the noise entries; only nodes and device categories need the circuit.
std::unique_ptr<CNameMenu> VariablesPopup(CThread* run, int kind, int& counter)
{
    auto variables = std::make_unique<CNameMenu>();
    auto analysis = std::make_unique<CNameMenu>();
    // Also true for AC and stability, so T, TIME and F are offered in all three kinds, while
    // TSTART and TMAX below are for transient alone.
    const bool time = kind == kAnalysisTransient || kind == kAnalysisAc || kind == kAnalysisStability;
    const bool ac = kind == kAnalysisAc || kind == kAnalysisStability;
    std::vector<const char*> names;
    if (time)
        names.insert(names.end(), {"T", "TIME"});
    if (kind == kAnalysisTransient)
        names.insert(names.end(), {"TSTART", "TMAX"});
    if (time)
        names.push_back("F");
    if (ac)
        names.insert(names.end(), {"FMIN", "FMAX"});
    if (kind == kAnalysisDc)
        names.insert(names.end(), {"DCINPUT1", "DCMIN", "DCMAX"});
    // These names depend on the symbol table's mask for the kind; the ones above are picked by the
    // kind directly.
    for (const char* name : {"DT", "VT", "TEMP", "S", "RND"})
        if (SymbolInAnalysis(name, kind))
            names.push_back(name);
    for (const char* name : names)
        analysis->AppendItem(counter++, name);
    variables->AppendPopup(std::move(analysis), "&Analysis Variables");
    AppendGlobalSettingsMenu(*variables, counter);
    if (run) {
        AppendNodes(*variables, *run, false, kVarMenuNodeVoltage, counter);
        AppendNodes(*variables, *run, true, kVarMenuDigitalState, counter);
        AppendCategories(*variables, *run, kind, counter);
    }
    if (ac) {
        auto noise = std::make_unique<CNameMenu>();
        noise->AppendItem(counter++, "INOISE");
        noise->AppendItem(counter++, "ONOISE");
        variables->AppendPopup(std::move(noise), "NOISE");
    }
    return variables;
}

// One popup for each level of the define table from 1 up that has entries and is not protected;
// level 0 is left out. Without a table the result is empty, and the caller then adds no
// "Symbolics" entry.
std::unique_ptr<CNameMenu> SymbolicsPopup(CThread& run, int& counter)
{
    auto symbolics = std::make_unique<CNameMenu>();
    CDefineTable* table = run.RunDefineTable();
    for (int level = 1; table && level < table->LevelCount(); ++level) {
        const std::vector<CDefineEntry>* entries = table->Level(level);
        if (!entries || entries->empty() || IsProtectedScope(run, level))
            continue;
        auto popup = std::make_unique<CNameMenu>();
        int items = 0;
        for (const CDefineEntry& entry : *entries) {
            std::string text = entry.name;
            // A symbolic with parameters is shown with their names, such as "NAME(a,b)", and one
            // with an empty list as "NAME()". ClassifyVariablesCommand hands this text on, so it
            // is also what the field receives.
            if (entry.paramCount > 0 || entry.emptyParamList) {
                text += "(";
                for (size_t i = 0; i < entry.paramNames.size(); ++i)
                    text += (i ? "," : "") + entry.paramNames[i];
                text += ")";
            }
            popup->AppendItem(counter++, NameMenuText(text), items > 0 && items % kSymbolsPerColumn == 0);
            ++items;
        }
        std::string title(LevelScope(run, level));
        // Level 1 has a fixed title; a deeper level uses its scope's name, or "Level 3" and the
        // like when that is empty.
        if (level == 1 || title.empty())
            title = level == 1 ? "Top Level Circuit" : "Level " + std::to_string(level);
        symbolics->AppendPopup(std::move(popup), NameMenuText(title));
    }
    return symbolics;
}

// Searches depth first. An item with a popup is only descended into and its own id is not
// compared, so a popup's title can never be the result. The pointer is into the menu and lasts
// only while the menu is unchanged.
const CNameMenuItem* FindCommand(const CNameMenu& menu, int command)
{
    for (const CNameMenuItem& item : menu.items) {
        if (item.popup) {
            if (const CNameMenuItem* inner = FindCommand(*item.popup, command))
                return inner;
        } else if (item.commandId == command) {
            return &item;
        }
    }
    return nullptr;
}

} // namespace variables_menu

using namespace variables_menu;

// One counter runs through variables, constants, symbolics and operators in this order, which
// gives each entry an id of its own. The ids therefore hold only for this menu:
// ClassifyVariablesCommand needs the same menu and the bounds set here.
CNameMenuHandle BuildVariablesMenu(CG2DDoc& doc, bool expandEntries, CVariablesMenuBounds& bounds)
{
    const int kind = doc.analysisKind;
    CThread* run = RunOf(doc);
    // Held to the end of the function, since the device categories and the operators are both
    // listed from the run under this kind. It is a pointer because there may be no run to set the
    // kind on.
    std::unique_ptr<CKindScope> scope;
    if (run)
        scope = std::make_unique<CKindScope>(*run, kind);
    auto menu = std::make_unique<CNameMenu>();
    // Starts just above the functions' range of 3400 to 3549, whose ids are not taken from this
    // counter.
    int counter = kVarMenuFirstEntry;
    if (expandEntries) {
        menu->AppendItem(kVarMenuExpand, "&Expand...");
        menu->AppendItem(kVarMenuExpandLists, "&Expand Lists");
    }
    menu->AppendPopup(VariablesPopup(run, kind, counter), "Variables");
    auto constants = std::make_unique<CNameMenu>();
    for (const char* name : {"E", "J", "PI", "TRUE", "FALSE"})
        constants->AppendItem(counter++, name);
    menu->AppendPopup(std::move(constants), "&Constants");
    if (run) {
        auto symbolics = SymbolicsPopup(*run, counter);
        if (!symbolics->Empty())
            menu->AppendPopup(std::move(symbolics), "Symbolics");
    }
    menu->AppendPopup(BuildFunctionsMenu(kind), "&Functions");
    // Taken right before the operators are listed and closed right after, so anything numbered in
    // between would be classified as an operator.
    bounds.firstOperator = counter;
    if (run) {
        CExprNameTarget target;
        target.nextCommandId = &counter;
        CExprNameListing operators =
            ListExprNames(*run, kExprSelectAll, target, kExprListMenu | kExprListOperators, nullptr, 0, nullptr);
        if (operators.menu)
            menu->AppendPopup(std::move(operators.menu), "&Operators");
    }
    // One past the last operator: with 12 operators from 3600 the bounds are 3600 and 3612.
    // Without a run both are equal and no command counts as an operator.
    bounds.afterLastOperator = counter;
    return menu;
}

// Finds the item by its command and sorts it by id range. The order of the tests matters: the
// expand commands (17109, 17122) and the operators also lie above kVarMenuFirstEntry, and the node
// pickers (237, 238) lie inside the category range, so each must be tested before the wider range.
CVariablesChoice ClassifyVariablesCommand(const CNameMenu& menu, const CVariablesMenuBounds& bounds, int command)
{
    CVariablesChoice choice;
    const CNameMenuItem* item = FindCommand(menu, command);
    // A command that is not in the menu, such as a cancelled popup's 0, leaves kChoiceNone.
    if (!item)
        return choice;
    const std::string text = Unescaped(item->text);
    // "Device Voltage..." gives the title "Device Voltage"; a text of three characters or fewer is
    // kept whole.
    choice.title = text.size() > 3 && text.compare(text.size() - 3, 3, "...") == 0 ? text.substr(0, text.size() - 3)
                                                                                   : text;
    if (command == kVarMenuExpand) {
        choice.kind = kChoiceExpand;
    } else if (command == kVarMenuExpandLists) {
        choice.kind = kChoiceExpandLists;
    } else if (command == kVarMenuNodeVoltage || command == kVarMenuDigitalState) {
        choice.kind = kChoiceNodePicker;
        choice.category = command == kVarMenuDigitalState ? 1 : 0;
    } else if (command >= kVarMenuFirstCategory && command <= kVarMenuLastCategory) {
        choice.kind = kChoiceCategory;
        // Translates the menu command into the picker's category: 233 gives 17, for example.
        for (const CCategory& category : kCategories)
            if (category.command == command)
                choice.category = category.pickerCategory;
    } else if (command >= kVarMenuFirstFunction && command <= kVarMenuLastFunction) {
        choice.kind = kChoiceFunction;
        choice.text = text;
    } else if (command >= bounds.firstOperator && command < bounds.afterLastOperator) {
        choice.kind = kChoiceOperator;
        choice.text = " " + text + " ";
    } else if (command >= kVarMenuFirstEntry) {
        choice.kind = kChoiceName;
        // Cuts the description after a tab; without a tab find returns npos and substr keeps the
        // whole text.
        choice.text = text.substr(0, text.find('\t'));
    }
    return choice;
}

// The function's name is compared without regard to case but written as given. For a function with
// three arguments and the field "V(1)" the result is "NAME(V(1),?,?)", where each "?" is left for
// the user to fill in.
std::string WrapInFunction(const std::string& function, const std::string& field, const std::string& extra)
{
    // The cut comes before the trim, so leading blanks count towards the 500 characters.
    std::string argument = TrimmedCopy(field.substr(0, kFieldLimit), " \t");
    if (argument.empty())
        argument = "?";
    const char* name = function.c_str();
    if (strcasecmp(name, "SUM") == 0)
        return function + "(" + argument + "," + extra + ")";
    if (strcasecmp(name, "CS") == 0 || strcasecmp(name, "COH") == 0)
        return function + "(" + argument + ",f)";
    if (strcasecmp(name, "CC") == 0)
        return function + "(" + argument + ",t)";
    // For a name that is not in the table the row is negative, the loop does not run and the
    // function gets the field as its only argument.
    const int row = FindExprSymbol(name);
    std::string further;
    for (int i = 1; row >= 0 && i < ExprSymbolTable[row].maxArgs; ++i)
        further += ",?";
    return function + "(" + argument + further + ")";
}

// ---- The pickers ----

namespace variables_menu {

// Gives the selector and flags with which the menu listed the category: 17 becomes the use-bit
// mask of "Device B Field" with kExprListUseBits, 14 stays 14. A category without a row is used as
// a plain selector with no flags.
uint64_t PickerSelector(int category, int& flags)
{
    flags = 0;
    for (const CCategory& entry : kCategories) {
        if (entry.pickerCategory == category) {
            flags = entry.byUseBits ? kExprListUseBits : 0;
            return entry.selector;
        }
    }
    return static_cast<uint64_t>(category);
}

// Asks for the count of a single part's entries only, so the target stays without a menu or list
// box. The caller must have set the analysis kind, since it decides which entries are valid.
bool PartHasEntries(CThread& run, int category, CCirRecord* part)
{
    int flags = 0;
    const uint64_t selector = PickerSelector(category, flags);
    CExprNameTarget target;
    return ListExprNames(run, selector, target, flags | kExprListCount, part, 1, nullptr).count > 0;
}

} // namespace variables_menu

// Lists each device type once, in the order in which the parts first show it.
std::vector<CLimitFunctionType> LimitFunctionTypes(CG2DDoc& doc, int category)
{
    std::vector<CLimitFunctionType> types;
    CThread* run = RunOf(doc);
    if (!run)
        return types;
    const CKindScope scope(*run, doc.analysisKind);
    for (CListedPart& part : ListedParts(*run, nullptr)) {
        // A type is marked only after one of its parts proved to have entries, so a part without
        // any does not rule out later parts of its type. The test also spares the count for parts
        // whose type is already listed.
        const bool marked = std::any_of(types.begin(), types.end(),
                                        [&part](const CLimitFunctionType& type) { return type.type == part.kind; });
        if (marked || !part.kind || !PartHasEntries(*run, category, part.record))
            continue;
        const char* name = CompKindName(part.kind);
        types.push_back({name ? name : "", part.kind});
    }
    return types;
}

// The sort compares characters, not numbers: "R10" comes before "R2".
std::vector<std::string> LimitFunctionParts(CG2DDoc& doc, int category, int type)
{
    std::vector<std::string> parts;
    CThread* run = RunOf(doc);
    if (!run)
        return parts;
    const CKindScope scope(*run, doc.analysisKind);
    for (CListedPart& part : ListedParts(*run, nullptr))
        if (part.kind == type && PartHasEntries(*run, category, part.record))
            parts.push_back(part.designator);
    std::sort(parts.begin(), parts.end());
    return parts;
}

// Lists the entries of the first part with this designator. An unknown designator, or a document
// without a run, gives an empty list.
std::vector<std::string> LimitFunctionEntries(CG2DDoc& doc, int category, const std::string& designator)
{
    CNameListBox box;
    CThread* run = RunOf(doc);
    if (!run)
        return box.texts;
    const CKindScope scope(*run, doc.analysisKind);
    for (CListedPart& part : ListedParts(*run, nullptr)) {
        if (part.designator != designator)
            continue;
        int flags = 0;
        const uint64_t selector = PickerSelector(category, flags);
        CExprNameTarget target;
        target.listBox = &box;
        ListExprNames(*run, selector, target, flags | kExprListBox, part.record, 1, nullptr);
        break;
    }
    return box.texts;
}

// With part "Q1" and entry "X\ttext" category 14 gives "Q1.X" and any other category "X".
std::string LimitFunctionResult(int category, const std::string& part, const std::string& entry)
{
    const std::string name = entry.substr(0, entry.find('\t'));
    return category == kDeviceInternals ? part + "." + name : name;
}

// The circuit itself is listed without a protection test; levels 2 up to and including the run's
// highest are listed when not protected.
std::vector<CLimitNodeLevel> LimitNodeLevels(CG2DDoc& doc)
{
    std::vector<CLimitNodeLevel> levels;
    CThread* run = RunOf(doc);
    if (!run)
        return levels;
    levels.push_back({"Top Level Circuit", 1});
    for (int level = 2; level <= run->highestLevel; ++level)
        if (!IsProtectedScope(*run, level))
            levels.push_back({std::string(LevelScope(*run, level)), level});
    return levels;
}

// Bare names come from the analog nodes even when digital is set. No CKindScope is needed here, as
// NodeNames reads the run's node tables and not the symbol listings.
std::vector<std::string> LimitNodeTexts(CG2DDoc& doc, int level, bool digital, bool bareNames)
{
    std::vector<std::string> texts;
    CThread* run = RunOf(doc);
    if (!run)
        return texts;
    for (const std::string& name : NodeNames(*run, level, digital && !bareNames))
        texts.push_back(bareNames ? name : NodeText(name, digital));
    return texts;
}
