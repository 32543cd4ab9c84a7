// Lists and menus of expression names (expr_name_lists.h): the walk over the symbol table and the
// run's parts, the row texts, the Functions and Global Settings menus, and the name tests that
// the .DEFINE substitution asks.
#include "plots/expr_name_lists.h"

#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "components/comp_kinds.h"
#include "models/device_output_names.h"
#include "expr/expr_symbols.h"
#include "models/model_params.h"
#include "models/model_types.h"
#include "netlist/run_object.h"
#include "netlist/run_symbol_names.h"
#include "support/char_class.h"
#include "support/owned_string.h"
#include "support/res_string.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace {

// Symbol-row bits the listing reads.
constexpr uint32_t kOperatorKind = 0x400000;      // kindFlags of an operator row
// This is bit 8 of analysisMask, the bit RowInAnalysis would also test for an analysis kind of 8.
constexpr uint32_t kNoAnalysisBit = 0x100;        // analysisMask: offered while no analysis is open
constexpr uint64_t kCurveDataUse = 0x4000000;     // useBits: reads external curve data
constexpr uint32_t kCoreDeviceBit = 0x4000000;    // deviceMask: needs an inductor with a core

// Opcodes with rules of their own here. The first four get pin wording in FormatExprRowText;
// voltage, charge and capacitance rows must compile on the part; current and power rows are held
// back for compact MOS devices in AC-type analyses.
constexpr int kOpVoltage = 15;
constexpr int kOpCurrent = 16;
constexpr int kOpCharge = 19;
constexpr int kOpCapacitance = 20;
constexpr int kOpPower = 24;

constexpr int kDeviceItemsPerColumn = 10;
constexpr int kOperatorsFirstColumn = 8;   // the operator menu breaks before items 9, 18, 27 ...
constexpr int kOperatorsPerColumn = 9;
constexpr int kSettingsPerColumn = 16;
constexpr size_t kListTextLimit = 95;      // "NAME(DESIGNATOR)" is cut to fit
constexpr int kStrGlobalSettings = kStrGlobalSettingsMenu;

// The Functions popups start a new column at these rows.
constexpr int kFourierGroup = 1;
constexpr int kTrigonometricGroup = 7;
constexpr int kHyperbolicGroup = 8;
// The Fourier, trigonometric and hyperbolic popups each break at one of these rows, found by
// opcode, so adding rows before it does not move the break to another function.
constexpr int kOpEvenHarmonics = 75;   // HE
constexpr int kOpArcSine = 586;        // ASIN
constexpr int kOpArcSineH = 598;       // ASINH

bool RowInAnalysis(const ExprSymbol& row, int kind)
{
    // A negative kind means no analysis is open; it has its own mask bit because a shift by a
    // negative count is undefined.
    if (kind < 0)
        return (row.analysisMask & kNoAnalysisBit) != 0;
    // The bound comes first because shifting a 32-bit value by 32 or more is undefined; such a
    // kind matches no row.
    return kind < 32 && (row.analysisMask & (uint32_t{1} << kind)) != 0;
}

// A row with only optional arguments (minArgs 0, maxArgs above 0) counts too, so ListExprNames
// offers it per part and not as a name standing alone.
bool RowHasArguments(const ExprSymbol& row)
{
    return row.minArgs != 0 || row.maxArgs != 0;
}

// The text of a menu item: '&' marks a mnemonic in menus, so a literal one is doubled.
std::string MenuText(const char* name)
{
    // For example, "A&B" becomes "A&&B", which a menu draws as "A&B". Only the menu's text goes
    // through here; list boxes and item lists take the name as it is.
    std::string text;
    for (const char* p = name; *p; ++p) {
        text += *p;
        if (*p == '&')
            text += '&';
    }
    return text;
}

std::string Wrapped(const char* prefix, const std::string& text)
{
    return std::string(prefix) + "(" + text + ")";
}

// The energy and power totals (EDT, EGT, EST, PDT, PGT, PST) as their menus show them.
std::string TotalsMenuText(const char* name)
{
    // The length test must stay first, since it makes the three index reads valid. Any other name
    // gives an empty text, and ListExprNames then falls back to MenuText.
    if (std::strlen(name) != 3 || (name[0] != 'E' && name[0] != 'P') || name[2] != 'T')
        return {};
    // For example, "EDT" gives "EDT", a tab and "Total energy dissipated". A middle letter other
    // than D, G or S gives null and so the empty text.
    const char* how = name[1] == 'D' ? "dissipated" : name[1] == 'G' ? "generated" : name[1] == 'S' ? "stored"
                                                                                                    : nullptr;
    if (!how)
        return {};
    return std::string(name) + "\tTotal " + (name[0] == 'E' ? "energy" : "power") + " " + how;
}

// The component kind of a part as expressions see it: a device that shows itself as a kind of its
// own (a function source) gives that kind.
int EffectiveKind(const CCirRecord& part)
{
    // The order is the rule: the kind the device shows wins over the part's own kind, and the
    // component definition is asked last. A zero at one stage means "not known here" and passes to
    // the next; 0 at the end means no kind.
    if (part.device) {
        if (const int shown = part.device->DisplayComponentKind())
            return shown;
    }
    if (part.compKind)
        return part.compKind;
    return part.compDef ? part.compDef->compKind : 0;
}

// Kind 0 gives an empty mask, which matches no row directly; such a part can still get rows
// through an element inside it.
uint32_t KindVariableMask(int kind)
{
    return kind ? CompKindVariableMask(CompKindName(kind)) : 0;
}

// The DeviceFamily of a device of the run: the load-order index of its header; -1 when none.
int FamilyOfDevice(const CThread& run, const CDeviceInstance* device)
{
    // Callers must expect -1 for a part without a device, and must not use the result as an index
    // before testing it.
    if (!device || !device->header)
        return -1;
    // The family is found by address: the device's header has to be the very element of this run's
    // deviceFamilies, so a device of another run gives -1.
    for (int family = 0; family < kDeviceFamilyCount; ++family)
        if (&run.deviceFamilies[family] == device->header)
            return family;
    return -1;
}

bool HasCoreElement(const CThread& run, const CCirRecord& part)
{
    // The core elements form a linked list of their own, each pointing back to its part, so the
    // test is by record address and not by name.
    for (const CDeviceInstance* core = run.deviceFamilies.core.head; core; core = core->next)
        if (core->component == &part)
            return true;
    return false;
}


// "NAME(DESIGNATOR)" with the designator cut so that the whole text fits kListTextLimit.
std::string RowPartText(const char* name, const std::string& designator)
{
    const size_t nameLength = std::strlen(name);
    // A one-letter name leaves 95 - 1 - 2 = 92 characters for the designator, the 2 being the
    // parentheses. The comparison keeps the unsigned subtraction from wrapping for a long name,
    // which leaves no room at all.
    const size_t room = kListTextLimit > nameLength + 2 ? kListTextLimit - nameLength - 2 : 0;
    return std::string(name) + "(" + designator.substr(0, room) + ")";
}

// Writes names into the target and keeps the count; stops once counting has passed the limit.
class CNameSink {
public:
    // The sink keeps a reference to the target and the bare prefix pointer, so both must outlive
    // it. An empty prefix is stored as null, so Add needs only one test for "no prefix".
    CNameSink(CExprNameTarget& target, int flags, const char* prefix)
        : target_(target), flags_(flags), prefix_(prefix && *prefix ? prefix : nullptr)
    {
        if (flags_ & kExprListMenu)
            menu_ = std::make_unique<CNameMenu>();
    }

    bool Counting() const { return flags_ & kExprListCount; }
    // Only a count can be full; real listings run to their end. The test is "greater than", so a
    // count stops at kExprCountLimit + 1, which tells the caller that there are more names than
    // the limit.
    bool Full() const { return Counting() && count_ > kExprCountLimit; }
    int Count() const { return count_; }

    // One name. menuText is the menu's text, boxText the list box's, listText the item list's.
    void Add(const std::string& menuText, const std::string& boxText, const std::string& listText, intptr_t data,
             bool columnBreak)
    {
        // The count goes up before the early return, so counting touches neither the menu, the
        // lists nor the command counter, and a target without any list will do.
        ++count_;
        if (Counting())
            return;
        if (menu_) {
            // The counter belongs to the caller and moves on with each item, so menus built one
            // after another get distinct ids. Without a counter each item gets id 0.
            const int id = target_.nextCommandId ? (*target_.nextCommandId)++ : 0;
            menu_->AppendItem(id, menuText, columnBreak);
        }
        // With a prefix the box takes the bare reference: boxText may hold a tab and a
        // description, which would end up inside the parentheses. With prefix "DB", "V(R1)"
        // becomes "DB(V(R1))".
        if ((flags_ & kExprListBox) && target_.listBox)
            target_.listBox->texts.push_back(prefix_ ? Wrapped(prefix_, listText) : boxText);
        if ((flags_ & kExprListItems) && target_.itemList)
            target_.itemList->items.push_back({prefix_ ? Wrapped(prefix_, listText) : listText, data});
    }

    // To be called once, at the end: it moves the menu out of the sink. A menu without items is
    // returned as null, so the caller must test the handle.
    CExprNameListing Finish()
    {
        CExprNameListing result;
        result.count = count_;
        if (menu_ && !menu_->Empty())
            result.menu = std::move(menu_);
        return result;
    }

private:
    CExprNameTarget& target_;
    int flags_;
    const char* prefix_;
    int count_ = 0;
    CNameMenuHandle menu_;
};

// Whether the row names something the part (or an element inside it) has. device receives the
// device the row reads.
bool RowAppliesToPart(CThread& run, const ExprSymbol& row, const CListedPart& part, CDeviceInstance*& device)
{
    device = nullptr;
    // One shared mask bit is enough for a direct match. A row with the core bit also needs the
    // part to be an inductor that a core element of the run points to.
    if ((row.deviceMask & part.mask) &&
        (!(row.deviceMask & kCoreDeviceBit) || (part.kind == kCompInductor && HasCoreElement(run, *part.record)))) {
        // The part matches by its kind even if it has no device; device is then null and
        // FamilyOfDevice gives -1 for it.
        device = part.record->device;
        return true;
    }
    // Without a direct match the row may still read an element inside the part. That element is
    // handed back, so the caller's family tests look at it and not at the part's own device.
    int elementKind = 0;
    device = InternalPartDevice(part.record, &elementKind, row.deviceMask);
    return device != nullptr;
}

// The compiler's check of a V, Q or C row on the part; rows of other opcodes pass.
bool CompilesOnPart(CThread& run, int rowIndex, const std::string& text, CListedPart& part)
{
    // The mask match is only by kind, so these three opcodes need the compiler's word that the
    // name binds to this very part. Any status other than kStatusOk drops the row.
    switch (ExprSymbolTable[rowIndex].opcode) {
    case kOpVoltage:
    case kOpCharge:
    case kOpCapacitance: return TryDeviceName(run, text.c_str(), part.record) == kStatusOk;
    default: return true;
    }
}

bool IsCompactMosFamily(int family)
{
    return family == kFamilyBsim3 || family == kFamilyBsim4;
}

} // namespace

// ---- Targets ----

void CNameMenu::AppendItem(int commandId, std::string text, bool columnBreak)
{
    CNameMenuItem item;
    item.text = std::move(text);
    item.commandId = commandId;
    item.columnBreak = columnBreak;
    items.push_back(std::move(item));
}

void CNameMenu::AppendPopup(std::unique_ptr<CNameMenu> popup, std::string text)
{
    // An entry with a popup gets no command id from here; the menu takes ownership of the popup,
    // which is moved from the caller.
    CNameMenuItem item;
    item.text = std::move(text);
    item.popup = std::move(popup);
    items.push_back(std::move(item));
}

// ---- Row texts ----

const char* PinName(char letter, uint32_t deviceMask)
{
    // The bipolar test comes first because B and S mean different pins in the two families: Base
    // and Substrate here, Body and Source below.
    if (deviceMask & kKindBipolar) {
        switch (letter) {
        case 'B': return "Base";
        case 'C': return "Collector";
        case 'E': return "Emitter";
        case 'S': return "Substrate";
        default: return "";
        }
    }
    // True when bit 5, 6 or 7 of the mask is set: 0x20 passes, 0x1f does not. Higher bits are
    // masked off so that they cannot make the value large.
    if ((deviceMask & 0xff) >= 32) {
        switch (letter) {
        case 'B': return "Body";
        case 'D': return "Drain";
        case 'G': return "Gate";
        case 'S': return "Source";
        default: return "";
        }
    }
    return "";
}

std::string FormatExprRowText(const ExprSymbol& row, const char* designator, uint32_t partMask)
{
    // A row without help gives an empty text, also when a designator is given; ListExprNames then
    // shows the bare "NAME(DESIGNATOR)".
    if (!row.help || !*row.help)
        return {};
    const std::string name = row.name;
    const std::string named = designator ? name + "(" + designator + ")" : name;
    const char* quantity = nullptr;
    switch (row.opcode) {
    case kOpVoltage: quantity = "Voltage"; break;
    case kOpCurrent: quantity = "Current"; break;
    case kOpCharge: quantity = "Charge"; break;
    case kOpCapacitance: quantity = "Capacitance"; break;
    default: break;
    }
    // Only names of one quantity letter and one or two pin letters are spelled out. The length
    // test also guards the reads of name[1] and name[2]; a one-letter name such as "V" takes its
    // help text.
    if (quantity && (name.size() == 2 || name.size() == 3)) {
        // For a part the part's own mask decides the pin words, since a row may serve several
        // device kinds whose pins share letters.
        const uint32_t mask = designator ? partMask : row.deviceMask;
        const std::string first = PinName(name[1], mask);
        const std::string second = name.size() == 3 ? PinName(name[2], mask) : "";
        if (!first.empty()) {
            if (name.size() == 2)
                return named + "\t(" + quantity + " " + first + ")";
            // For example, "VBE" on bipolar part Q1 gives "VBE(Q1)", a tab and "(Voltage Base
            // Emitter)".
            if (!second.empty())
                return named + "\t(" + quantity + " " + first + " " + second + ")";
            // A digit 1 or 2 in place of the second pin is attached to the first pin's word, as in
            // "Base1". This is done only for a part; without one the row falls through to its
            // help.
            if (designator && (name[2] == '1' || name[2] == '2'))
                return named + "\t(" + quantity + " " + first + name[2] + ")";
        }
    }
    return named + "\t" + row.help;
}

std::string FormatDeviceOutputEntry(const DeviceOutputName& entry, int modelType)
{
    const char* description = entry.description && *entry.description ? entry.description : nullptr;
    // The entry's own description wins; the help of the model parameter with exactly the same name
    // is only the substitute. A negative modelType switches that search off.
    if (!description && modelType >= 0) {
        const int index = FindModelParameterExact(modelType, entry.name);
        const std::span<ModelParamRecord> records = ModelParams(modelType);
        // The index is checked for "not found" and against the length of the record list before
        // the record is read.
        if (index >= 0 && static_cast<size_t>(index) < records.size() && records[static_cast<size_t>(index)].help &&
            *records[static_cast<size_t>(index)].help)
            description = records[static_cast<size_t>(index)].help;
    }
    std::string text = entry.name;
    if (description)
        text += std::string("\t") + description;
    return text;
}

std::string FormatDeviceOutputEntryFor(const DeviceOutputName& entry, int modelType, const char* designator)
{
    return std::string(designator ? designator : "") + "." + FormatDeviceOutputEntry(entry, modelType);
}

// ---- Listings ----

bool IsProtectedScope(const CThread& run, int level)
{
    // Each step goes to the level of the instance that holds the level; the guard ends a broken chain.
    for (int steps = 0; level > 1 && steps <= run.highestLevel + 1; ++steps) {
        // A level that cannot be found, or one without an instance above it, ends the walk as not
        // protected.
        const CNetLevel* net = run.GetNetLevel(level);
        if (!net)
            return false;
        if (net->protectedMarks[0] || net->protectedMarks[1])
            return true;
        if (!net->instance)
            return false;
        // Going on to the enclosing level makes protection reach inward: a part nested several
        // levels deep inside a protected one is hidden as well. Level 1 ends the loop and is not
        // tested for marks itself.
        level = net->instance->GetLevel();
    }
    return false;
}

std::vector<CListedPart> ListedParts(CThread& run, CCirRecord* only)
{
    std::vector<CListedPart> parts;
    for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next) {
        CCirRecord* record = ObjectOfNode(node);
        if (!record || record->kind != kObjComponent || (only && record != only))
            continue;
        // Disabled parts, parts in a protected scope and parts not on a schematic page are left
        // out here, once for both listings, so no name of theirs can reach a menu or list.
        if (record->disabled || IsProtectedScope(run, record->level) ||
            !run.IsObjectOnSchematicPage(*record))
            continue;
        // The scoped name is a C string the caller owns: it is copied first and then released with
        // str_free. Parts without a name are passed over, as there is nothing to write between the
        // parentheses.
        char* scoped = run.GetScopedPartName(record);
        std::string designator = scoped ? scoped : "";
        str_free(&scoped);
        if (designator.empty())
            continue;
        const int kind = EffectiveKind(*record);
        // The entry borrows the record pointer, so the list must not be kept beyond the life of
        // the circuit's parts.
        parts.push_back({record, std::move(designator), kind, KindVariableMask(kind)});
    }
    return parts;
}

CExprNameListing ListExprNames(CThread& run, uint64_t selector, CExprNameTarget& target, int flags, CCirRecord* device,
                               int deviceOnly, const char* prefix)
{
    const bool byUseBits = (flags & kExprListUseBits) != 0;
    // Device output variables are not rows of the symbol table. The test needs both other modes
    // off, because with use bits the selector is a bit mask that could equal this value by chance.
    if (!byUseBits && !(flags & kExprListOperators) && selector == kExprSelectDeviceOutputs)
        return ListDeviceOutputVariables(run, target, flags, device);

    const bool checkFamily = (flags & kExprListCheckFamily) != 0;
    const bool inMenu = (flags & kExprListMenu) != 0;
    // Without use bits the low 32 bits of the selector are the opcode, so 0xFFFFFFFF reads as -1
    // and selects the rows of every opcode.
    const int32_t opcode = static_cast<int32_t>(static_cast<uint32_t>(selector));
    const bool allRows = !byUseBits && opcode == -1;
    CNameSink sink(target, flags, prefix);

    if (flags & kExprListOperators) {
        for (const ExprSymbol& row : ExprSymbolTable) {
            // The flags must equal the operator kind exactly; a row with further bits set is not
            // listed as an operator.
            if (row.kindFlags != kOperatorKind || !RowInAnalysis(row, run.AnalysisKindNow()))
                continue;
            const int number = sink.Count() + 1;
            // number is the place the next item will take: for 9, (9 - 1) % 9 = 8, so the ninth
            // item opens the second column.
            const bool columnBreak = inMenu && (number - 1) % kOperatorsPerColumn == kOperatorsFirstColumn;
            sink.Add(MenuText(row.name), row.name, row.name, row.opcode, columnBreak);
            if (sink.Full())
                break;
        }
        return sink.Finish();
    }

    // The parts are gathered once: with deviceOnly and no part there are none.
    std::vector<CListedPart> parts;
    if (!(deviceOnly && !device))
        parts = ListedParts(run, device);
    const int analysis = run.AnalysisKindNow();
    int deviceItems = 0;

    for (int index = 0; index < kExprSymbolCount; ++index) {
        const ExprSymbol& row = ExprSymbolTable[index];
        if (!RowInAnalysis(row, run.AnalysisKindNow()))
            continue;
        const bool selected = byUseBits ? (row.useBits & selector) != 0 : allRows || row.opcode == opcode;
        if (!selected)
            continue;

        // Names without arguments belong to no part, so they are left out when one part is asked
        // for and in a family check.
        if (!RowHasArguments(row)) {
            // A name without arguments stands alone; it is never written for a part.
            if (device || checkFamily)
                continue;
            std::string menuText = TotalsMenuText(row.name);
            if (menuText.empty())
                menuText = MenuText(row.name);
            sink.Add(menuText, row.name, row.name, row.opcode, false);
            if (sink.Full())
                break;
            continue;
        }

        for (CListedPart& part : parts) {
            CDeviceInstance* rowDevice = nullptr;
            if (!RowAppliesToPart(run, row, part, rowDevice))
                continue;
            const int family = FamilyOfDevice(run, rowDevice);
            // The family is that of the device the row reads, so a BSIM3 or BSIM4 element inside a
            // part also loses its current and power rows in an AC-type analysis.
            if ((row.opcode == kOpCurrent || row.opcode == kOpPower) &&
                IsAcTypeKind(analysis) && IsCompactMosFamily(family))
                continue;
            const std::string text = RowPartText(row.name, part.designator);
            // The compile comes after the cheaper tests, so it runs only for rows that already fit
            // the part.
            if (!CompilesOnPart(run, index, text, part))
                continue;
            // A family check adds nothing to the sink: the first fitting row answers 1. The test
            // for family >= 0 keeps a device without a family from matching a target.family of -1.
            if (checkFamily) {
                if (family >= 0 && family == target.family)
                    return {1, nullptr};
                continue;
            }
            ++deviceItems;
            // Only names written for parts are counted here, so breaks fall before the 11th, 21st
            // and 31st of them, whatever stand-alone names are mixed in.
            const bool columnBreak = inMenu && deviceItems > 1 && (deviceItems - 1) % kDeviceItemsPerColumn == 0;
            std::string boxText = FormatExprRowText(row, part.designator.c_str(), part.mask);
            if (boxText.empty())
                boxText = text;
            sink.Add(MenuText(text.c_str()), boxText, text, row.opcode, columnBreak);
            if (sink.Full())
                break;
        }
        // The break above leaves only the loop over the parts; this second test ends the walk over
        // the rows.
        if (sink.Full())
            break;
    }
    if (checkFamily)
        return {0, nullptr};
    return sink.Finish();
}

int CountExprNames(CThread& run, uint64_t selector, int flags)
{
    // An empty target is enough, as the count flag keeps the sink from writing. The result is
    // exact only up to kExprCountLimit; one more means "over the limit".
    CExprNameTarget target;
    return ListExprNames(run, selector, target, flags | kExprListCount, nullptr, 0, nullptr).count;
}

int ListExprNamesInBox(CThread& run, uint64_t selector, CNameListBox& box, CCirRecord* device, int deviceOnly,
                       const char* prefix)
{
    // Names are appended to what the box already holds; clearing it first is up to the caller.
    CExprNameTarget target;
    target.listBox = &box;
    return ListExprNames(run, selector, target, kExprListBox, device, deviceOnly, prefix).count;
}

int ListExprNamesInList(CThread& run, uint64_t selector, CNameItemList& list, CCirRecord* device)
{
    CExprNameTarget target;
    target.itemList = &list;
    return ListExprNames(run, selector, target, kExprListItems, device, 0, nullptr).count;
}

CExprNameListing ListDeviceOutputVariables(CThread& run, CExprNameTarget& target, int flags, CCirRecord* device)
{
    const bool checkFamily = (flags & kExprListCheckFamily) != 0;
    const bool inMenu = (flags & kExprListMenu) != 0;
    CNameSink sink(target, flags, nullptr);
    int items = 0;

    const auto add = [&](const DeviceOutputName& entry, int modelType, const CListedPart& part) {
        // With one part asked for, entries read "DESIGNATOR.NAME"; in a listing over all parts
        // they are bare names.
        const std::string text = device ? FormatDeviceOutputEntryFor(entry, modelType, part.designator.c_str())
                                        : FormatDeviceOutputEntry(entry, modelType);
        ++items;
        const bool columnBreak = inMenu && items > 1 && (items - 1) % kDeviceItemsPerColumn == 0;
        // The item list gets the bare reference (the part of the text before its tab).
        sink.Add(MenuText(text.c_str()), text, text.substr(0, text.find('\t')), kExprSelectDeviceOutputs,
                 columnBreak);
    };
    const auto addNames = [&](std::span<const char* const> names, int family, int modelType,
                              const CListedPart& part) {
        for (const char* name : names) {
            // These lists hold names only, so the entry gets an empty description and
            // FormatDeviceOutputEntry looks for the help of the model parameter of that name.
            add(DeviceOutputName{name, "", family}, modelType, part);
            if (sink.Full())
                return;
        }
    };

    for (const CListedPart& part : ListedParts(run, device)) {
        // Here only the part's own device counts; elements inside it are not searched as they are
        // in ListExprNames.
        const int family = FamilyOfDevice(run, part.record->device);
        if (family < 0)
            continue;
        if (checkFamily) {
            if (family == target.family)
                return {1, nullptr};
            continue;
        }
        if (family == kFamilyBsim3) {
            addNames(Bsim3OutputNames(), family, kModelBsim3N, part);
        } else if (family == kFamilyBsim4) {
            addNames(Bsim4OutputNames(), family, kModelBsim4N, part);
            // The output names may already have filled a count, and addNames tests for that only
            // after adding, so the test is needed before the second list.
            if (!sink.Full())
                addNames(Bsim4ParameterNames(), family, kModelBsim4N, part);
        } else {
            for (const DeviceOutputName& entry : DeviceOutputNames()) {
                if (entry.family != family)
                    continue;
                // Model type -1 means that only the entry's own description is shown, without a
                // search of the model parameters.
                add(entry, -1, part);
                if (sink.Full())
                    break;
            }
        }
        if (sink.Full())
            break;
    }
    if (checkFamily)
        return {0, nullptr};
    return sink.Finish();
}

// ---- Menus ----

std::string NameMenuText(const std::string& name) { return MenuText(name.c_str()); }

CNameMenuHandle BuildFunctionsMenu(int analysisKind)
{
    auto menu = std::make_unique<CNameMenu>();
    // Ids run on without gaps across all groups and only over rows of this analysis kind. To get
    // from an id back to its row, the same walk with the same kind is needed.
    int id = kFunctionsMenuFirstId;
    for (int group = 0; group < 15; ++group) {
        auto popup = std::make_unique<CNameMenu>();
        for (const ExprSymbol& row : ExprSymbolTable) {
            if (row.menuGroup != group || !RowInAnalysis(row, analysisKind))
                continue;
            const bool columnBreak = (group == kFourierGroup && row.opcode == kOpEvenHarmonics) ||
                                     (group == kTrigonometricGroup && row.opcode == kOpArcSine) ||
                                     (group == kHyperbolicGroup && row.opcode == kOpArcSineH);
            popup->AppendItem(id++, MenuText(row.name), columnBreak);
        }
        // A group without rows in this analysis gets no popup; it has used no ids, so the
        // numbering is not disturbed.
        if (!popup->Empty())
            menu->AppendPopup(std::move(popup), ExprMenuGroupCaptions[group]);
    }
    return menu;
}

void AppendGlobalSettingsMenu(CNameMenu& menu, int& counter)
{
    // This group follows the 15 groups (0 to 14) of BuildFunctionsMenu. Its rows are taken
    // whatever the analysis, and the ids go on from the caller's counter.
    constexpr int kSettingsGroup = 15;
    auto popup = std::make_unique<CNameMenu>();
    int items = 0;
    for (const ExprSymbol& row : ExprSymbolTable) {
        if (row.menuGroup != kSettingsGroup)
            continue;
        // Breaks fall before items 17, 33 and so on; the test for items > 0 keeps the first item
        // from opening an empty column.
        const bool columnBreak = items > 0 && items % kSettingsPerColumn == 0;
        popup->AppendItem(counter++, MenuText(row.name), columnBreak);
        ++items;
    }
    char caption[64];
    GetResString(caption, sizeof caption, kStrGlobalSettings);
    menu.AppendPopup(std::move(popup), caption);
}

// ---- Names ----

int IsCurveDataFunctionName(CThread* run, int level, const char* text)
{
    if (!text || !*text)
        return 0;
    // A symbol the run defines itself hides the built-in function of the same name, so this must
    // be asked before the table. Without a run only the table decides.
    if (run && IsRunSymbolName(*run, text, level, kRunSymbolOwnOnly))
        return 0;
    const int row = FindExprSymbol(text);
    // A name not in the table has a negative row, which must be ruled out before the table is
    // indexed.
    return row >= 0 && (ExprSymbolTable[row].useBits & kCurveDataUse) ? 1 : 0;
}
