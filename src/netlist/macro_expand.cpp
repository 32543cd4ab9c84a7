// The expansion walk over the run's instances and the parameters of macro instances.
#include "netlist/macro_expand.h"

#include "netlist/node_numbering.h"
#include "components/comp_kind_rows.h"
#include "models/opamp_devices.h"
#include "netlist/define_table.h"
#include "netlist/digital_primitives.h"
#include "netlist/element_lines.h"
#include "netlist/level_table.h"
#include "netlist/level_origin.h"
#include "netlist/run_object.h"
#include "netlist/subckt_lookup.h"
#include "netlist/user_break.h"
#include "platform/presenter.h"
#include "support/char_class.h"
#include "support/owned_string.h"
#include "support/res_string.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/verbose_log.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

// Decides what BindMacroParameters does with a parameter that has neither a value nor a default:
// false reports it and stops the binding, true binds it to "1".
bool MissingMacroParamsBindOne = false;

namespace {

constexpr int kEscapeKey = 27;

// Shows a status-line text of the table, formatted with the arguments.
template <class... Args>
void ShowStatus(CThread& run, int messageId, Args... args)
{
    // An id without text in the table shows nothing and is not treated as a failure.
    char format[200];
    if (GetResStringRaw(format, sizeof format, messageId) <= 0)
        return;
    char text[1000];
    // Without arguments the text goes through "%s", so a percent sign in it is not taken for a
    // conversion. With arguments it is the format itself, and its conversions have to match the
    // arguments in type and order.
    if constexpr (sizeof...(args) == 0)
        std::snprintf(text, sizeof text, "%s", format);
    else
        std::snprintf(text, sizeof text, format, args...);
    run.StatusMessage(2, "%s", text);
}

bool IsActiveComponent(const CCirRecord& object)
{
    return object.kind == kObjComponent && !object.disabled && !(object.flags & 0x200);
}

// Enters a name of the level into the run's node table with the number; the entry's index, or -1
// when memory runs out.
int EnterNode(CThread& run, const std::string& name, int level, int number)
{
    int index = -1;
    // Without an element AddNode only reads the name (it unwraps the brackets of an element's pin).
    if (run.AddNode(nullptr, const_cast<char*>(name.c_str()), &index, level, number, 0, 0, 0) != kStatusOk)
        return -1;
    return index;
}

} // namespace

// Builds a map from node number to node-table index, first from the level's own nets and then from
// the pins of the instance that opened the level, and uses it to turn the numbers in the
// components' node arrays into indices. The arrays are rewritten in place, so a second run on the
// same level would take indices for numbers.
int CThread::NameSchematicNodes(int level)
{
    const CCirSection* section = LevelSection(level);
    if (!section)
        return kStatusOk;
    const std::vector<CNodeRecord>& records = section->nodeRecords;
    const bool pcbTranslation = WritesBoardNetlist(*this);
    try {
        int bound = 0;
        CountLevelNodes(level, &bound, nullptr);
        // Node number -> node-table index.
        std::vector<int> map(static_cast<size_t>(std::max(bound, 1)), -1);
        // Every net is a node named by its number; a net inside an instance is scoped by it.
        for (const CNodeRecord& record : records) {
            // Node 0 is left out here; ground is entered only when a pin needs it.
            if (record.kind != 0 || record.page < 0 || record.node <= 0)
                continue;
            // The name comes from the level's own number and the map key from mappedNode: a record
            // with node 3 and mappedNode 17 enters "3" at this level and puts its index in
            // map[17].
            const int index = EnterNode(*this, std::to_string(record.node), level, record.order);
            if (index < 0)
                return kStatusOutOfMemory;
            // The first record with a given mappedNode wins; later ones still enter their names
            // but do not change the map.
            if (record.mappedNode >= 0 && static_cast<size_t>(record.mappedNode) < map.size() &&
                map[static_cast<size_t>(record.mappedNode)] < 0)
                map[static_cast<size_t>(record.mappedNode)] = index;
        }
        // The instance's pins name the outer nets the level shares.
        const CNetLevel* levelRecord = GetNetLevel(level);
        // Runs after the nets, so an outer entry fills only numbers that no net of this level has
        // claimed.
        if (!pcbTranslation && level >= 2 && levelRecord && levelRecord->instance) {
            const CCirRecord* instance = static_cast<const CCirRecord*>(levelRecord->instance);
            for (size_t pin = 0; pin < instance->pins.size(); ++pin) {
                const int entry = PinNodeEntry(instance, static_cast<int>(pin));
                if (entry < 0)
                    continue;
                // If the outer entry is 5 and its number is 12, map[12] becomes 5, and parts
                // inside the macro that use node 12 join the outer node directly.
                const int number = nodes.entries[static_cast<size_t>(entry)].number;
                if (number >= 0 && static_cast<size_t>(number) < map.size() && map[static_cast<size_t>(number)] < 0)
                    map[static_cast<size_t>(number)] = entry;
            }
        }
        if (const int status = NameLevelNodes(level, 0, map))
            return status;
        // For a board netlist the work ends here, and the components keep their node numbers.
        if (pcbTranslation)
            return kStatusOk;
        // The components' pins take the node-table entries of their nets.
        for (CLinkNode* node = Circuit().objectList.head; node; node = node->next) {
            CCirRecord* part = ObjectOfNode(node);
            if (!part || part->level != level || !IsActiveComponent(*part))
                continue;
            // The section matters at level 1 only; a negative runSection lets parts of all
            // sections through.
            if (level == 1 && runSection >= 0 && part->section != runSection)
                continue;
            // Makes pins[pin] valid for each index of the loop below. The list is grown when short
            // but never cut.
            if (part->pins.size() < part->NodeArray().size())
                part->pins.resize(part->NodeArray().size());
            for (size_t pin = 0; pin < part->NodeArray().size(); ++pin) {
                const int number = part->NodeArray()[pin];
                if (number < 0 || static_cast<size_t>(number) >= map.size())
                    continue;
                // A number without an entry, other than ground, leaves the pin and its array
                // element as they were.
                if (map[static_cast<size_t>(number)] < 0) {
                    // Ground is entry 0; it is entered the first time a pin meets it.
                    if (number != 0)
                        continue;
                    // The returned index serves only to detect failure: map[0] is set to 0 on the
                    // rule that ground holds entry 0.
                    if (EnterNode(*this, "0", level, 0) < 0)
                        return kStatusOutOfMemory;
                    map[0] = 0;
                }
                // With number 17 and map[17] = 4, the array element and nodeIndex become 4, and
                // nodeNumber is set to -1 as the pin now refers to an entry.
                const int index = map[static_cast<size_t>(number)];
                part->EditNodeArray()[pin] = index;
                part->pins[pin].nodeIndex = index;
                part->pins[pin].nodeNumber = -1;
                part->pins[pin].node = nodes.entries[static_cast<size_t>(index)].Name();
            }
        }
        if (const int status = NameLevelNodes(level, 1, map))
            return status;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

// The stages run in a fixed order because each works on what the earlier ones left: macro
// instances add parts and levels, the nodes are named, text blocks join those names, subcircuit
// calls expand, interfaces are made, and digital nodes are remapped last. A non-null "only" limits
// the macro, op-amp and first subcircuit walks to that instance and leaves out the text blocks and
// drawn digital parts. A failing stage ends the run at once, with the earlier expansions still in
// the object list.
int CThread::ExpandMacros(int flags, CCirRecord* only)
{
    try {
        const CNetLevel* circuit = GetNetLevel(1);
        const bool schematic = circuit && circuit->kind == kLevelKindMacro;
        // Stays null when level 1 is not a drawn circuit, which switches off every step that
        // depends on schematic records.
        CCirSection* circuitSection = schematic ? LevelSection(1) : nullptr;
        if (circuitSection) {
            macroNodeCount = 0;
            // At circuit level a net's mapped number is its own. The count ends as the highest
            // number in use before any instance is processed: nets 1, 2 and 5 with pinDefinedNodes
            // 7 give 7.
            for (CNodeRecord& record : circuitSection->nodeRecords) {
                record.mappedNode = record.node;
                macroNodeCount = std::max(macroNodeCount, record.node);
            }
            macroNodeCount = std::max(macroNodeCount, circuitSection->pinDefinedNodes);
        }
        // Macro instances: the walk reaches the instances inside a macro as they are appended.
        if (circuitSection && (flags & kExpandInstances)) {
            for (CLinkNode* node = Circuit().objectList.head; node; node = node->next) {
                CCirRecord* instance = ObjectOfNode(node);
                if (!instance || !IsActiveComponent(*instance) || instance->compKind != kCompKindMacro)
                    continue;
                // Instances inside macros stand on deeper levels and pass whatever their section
                // is.
                if (instance->level == 1 && runSection >= 0 && instance->section != runSection)
                    continue;
                if (only && instance != only)
                    continue;
                if (const int status = processmacro(instance, (flags & kExpandNoInternalMacros) ? 0 : 1))
                    return status;
            }
        }
        // The nodes of every schematic level get their names, level by level.
        if (circuitSection) {
            // Runs after the macro walk, so highestLevel takes in the levels it opened. Levels
            // from 2 up are named only if they are macros with a contentRun. They look up the node
            // entries of their instance's pins, which are set when the instance's own level is
            // named, so outer levels go first.
            for (int level = 1; level <= highestLevel; ++level) {
                const CNetLevel* record = GetNetLevel(level);
                if (!record || (level >= 2 && (record->kind != kLevelKindMacro || !record->contentRun)))
                    continue;
                if (const int status = NameSchematicNodes(level))
                    return status;
            }
            if (const int status = ResolveTiePairs())
                return status;
            // The parts of the SPICE blocks join the named nets; their subcircuit calls expand below.
            if (hasSpiceBlock && !only && (flags & kExpandInstances))
                if (const int status = ReadSpiceBlocks(1))
                    return status;
            // So do those of the macros' text pages, at each instance's level.
            if (!only && (flags & kExpandInstances))
                for (const int level : macroSpiceLevels)
                    if (const int status = ReadMacroTextPages(
                            level, static_cast<CCirRecord*>(levelTable[static_cast<size_t>(level)].instance),
                            kMacroPagesSpiceBlocks))
                        return status;
            // The drawn digital primitives take the definitions of their U lines before the node
            // classes and interfaces ask which of their pins read and which drive.
            if (!only)
                if (const int status = TakeDrawnDigitalParts(*this))
                    return status;
        }
        // Runs for text circuits as well as drawn ones. The next link is read after the body, so
        // calls appended while one subcircuit expands are reached later in the same walk.
        if (flags & kExpandInstances) {
            for (CLinkNode* node = Circuit().objectList.head; node; node = node->next) {
                CCirRecord* instance = ObjectOfNode(node);
                if (instance && IsActiveComponent(*instance) && instance->compKind == kCompOpamp &&
                    (!only || instance == only)) {
                    // Failures other than lack of memory are passed on as already reported.
                    if (const int status = TakeSchematicOpamp(*this, *instance))
                        return status == kStatusOutOfMemory ? status : kStatusAlreadyReported;
                    continue;
                }
                if (!instance || !IsActiveComponent(*instance) || instance->compKind != kCompKindSubckt)
                    continue;
                if (only && instance != only)
                    continue;
                // An X element that names an OPA model is an op-amp, not a subcircuit call.
                if (const int opamp = TakeOpampCall(*this, *instance); opamp >= 0) {
                    // A negative answer means the call is no op-amp and goes on to the subcircuit
                    // expansion below; 0 means it was taken, and a positive value is a failure.
                    if (opamp != kStatusOk)
                        return opamp == kStatusOutOfMemory ? opamp : kStatusAlreadyReported;
                    continue;
                }
                // Asked once before each call, so a stop falls between two subcircuits. During a
                // batch report the Escape key does not end the run.
                if (CheckUserBreak(1) == kEscapeKey && !IsBatchReportOpen())
                    return kStatusStoppedByUser;
                if (LogLevel >= 1) {
                    // The name is owned here and has to be released after the message is shown.
                    char* part = GetScopedPartName(instance);
                    const std::string name = instance->GetAttrValue(CirAttr(kAttrName));
                    ShowStatus(*this, kMsgProcessingSubckts, part, name.c_str());
                    str_free(&part);
                }
                const int status = genspice_processsubckt(0, instance, nullptr, false);
                if (status == kStatusOutOfMemory)
                    return status;
                // A status that has not been shown yet is shown here and then turned into
                // kStatusAlreadyReported, so that the caller can tell the user has seen it.
                if (status != kStatusOk) {
                    if (status != kStatusAlreadyReported)
                        WaitDialog(this, 0, "dE", nullptr, status);
                    return kStatusAlreadyReported;
                }
                // Done after each call with the current highestLevel, not once at the end, so the
                // next instance is expanded against resolved definitions.
                if (CDefineTable* table = RunDefineTable()) {
                    if (const int resolved = table->ResolveLevel(0, highestLevel))
                        return resolved;
                }
            }
            if (flags & kExpandInterfaces) {
                ShowStatus(*this, kMsgScanInterfaces);
                // The walk above has already ended, so the interface instances need one of their
                // own. The old tail marks where they begin; a null tail means the list was empty
                // and they start at its head.
                CLinkNode* lastBefore = Circuit().objectList.tail;
                if (const int status = CreateInterfaceElements())
                    return status;
                // The interface instances just made call the A/D and D/A subcircuits of their I/O
                // models: they expand as every subcircuit call does (what they hold follows them
                // in the list and is reached by the same walk).
                for (CLinkNode* node = lastBefore ? lastBefore->next : Circuit().objectList.head; node; node = node->next) {
                    CCirRecord* instance = ObjectOfNode(node);
                    if (!instance || !IsActiveComponent(*instance) || instance->compKind != kCompKindSubckt)
                        continue;
                    const int status = genspice_processsubckt(0, instance, nullptr, false);
                    if (status == kStatusOutOfMemory)
                        return status;
                    if (status != kStatusOk) {
                        if (status != kStatusAlreadyReported)
                            WaitDialog(this, 0, "dE", nullptr, status);
                        return kStatusAlreadyReported;
                    }
                }
            }
        }
        const bool pcbTranslation = WritesBoardNetlist(*this);
        // Needs kExpandInterfaces alone, while creating the interfaces above needs
        // kExpandInstances too. A board netlist keeps its nodes as they are.
        if (!pcbTranslation && (flags & kExpandInterfaces)) {
            ShowStatus(*this, kMsgRemappingNodes);
            if (const int status = RemapDigitalNodes())
                return status;
        }
    } catch (...) {
        // Logs and passes the exception on, so lack of memory thrown directly in this method
        // reaches the caller as an exception, not as a status.
        VerboseLog("exception in %s", "CThread::ExpandMacros");
        throw;
    }
    return kStatusOk;
}

// ---- Macro parameters ----

int CThread::SplitArgList(const char* afterParenthesis, std::vector<std::string>& items)
{
    // Expects the text after the opening parenthesis and returns the number of items, or -1 when
    // the closing one is missing or other text follows it. "a=1, f(x,y))" gives "A=1" and "F(X,Y)"
    // and returns 2.
    items.clear();
    const char* p = afterParenthesis ? afterParenthesis : "";
    std::string item;
    // Counts the open inner parentheses: a comma separates items only at depth 0, and a closing
    // parenthesis at depth 0 ends the list.
    int depth = 0;
    bool closed = false;
    bool anyText = false;   // "()" holds no item, "( )" neither
    auto finish = [&] {
        std::string clean;
        // Line breaks are removed, not replaced by blanks, so an item split over two lines is
        // joined.
        for (const char c : item)
            if (c != '\r' && c != '\n')
                clean += c;
        clean = TrimmedCopy(clean, kBlankChars);
        std::string result;
        for (const char c : clean) {
            // Blanks before an equals sign go and those after it stay: "w = 2u" becomes "W= 2U".
            // The name then ends right at the sign.
            if (c == '=')
                while (!result.empty() && (result.back() == ' ' || result.back() == '\t'))
                    result.pop_back();
            result += ToUpperMap(c);
        }
        items.push_back(std::move(result));
        item.clear();
    };
    for (; *p; ++p) {
        const char c = *p;
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) {
                closed = true;
                ++p;
                break;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            finish();
            // A comma counts as text, so "(a,)" gives two items, the second empty.
            // BindMacroParameters takes an empty argument as one left out.
            anyText = true;
            continue;
        }
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            anyText = true;
        item += c;
    }
    // Items found so far stay in the list, so the caller has to test for -1 before using them.
    if (!closed)
        return -1;
    for (; *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            return -1;
    if (anyText)
        finish();
    return static_cast<int>(items.size());
}

void CThread::ReportParamMismatch(CCirRecord* instance, const char* required, int messageId, const char* extra)
{
    const char* declared = required && *required ? required : "None";
    std::string supplied;
    if (instance) {
        // The supplied list is read from the instance's file attribute, from its first parenthesis
        // on: "amp(2,3)" shows "(2,3)". Without a parenthesis, or without an instance, "None" is
        // shown.
        const std::string file = instance->GetAttrValue(CirAttr(kAttrFile));
        if (const size_t at = file.find('('); at != std::string::npos)
            supplied = file.substr(at);
    }
    WaitDialog(this, 0, "dNMME", nullptr, static_cast<CCirObject*>(instance), "Parameters required", declared,
               "Parameters supplied", supplied.empty() ? "None" : supplied.c_str(), messageId, extra ? extra : "");
}

// Defines each parameter of the record as a symbol, taking its value by position from the
// arguments or by name from the instance's "Param:" attributes, then from the default after its
// equals sign. Without a define table or an instance it binds nothing and succeeds. On failure,
// the symbols added before the failing one stay in the table.
int CThread::BindMacroParameters(CMacroParams& record, int positional, CCirRecord* instance,
                                 const std::vector<std::string>& arguments)
{
    CDefineTable* table = RunDefineTable();
    if (!table || !instance)
        return kStatusOk;
    try {
        for (size_t i = 0; i < record.items.size(); ++i) {
            const std::string& item = record.items[i];
            const size_t equals = item.find('=');
            // Without an equals sign, substr takes the whole item as the name. The default is cut
            // out only when there is one, since npos + 1 would wrap to 0 and return the name as
            // its value.
            const std::string name = TrimmedCopy(item.substr(0, equals), kBlankChars);
            const bool hasDefault = equals != std::string::npos;
            const std::string defaultValue = hasDefault ? item.substr(equals + 1) : std::string();
            std::string value;
            bool hasValue = false;
            if (positional) {
                // For items "W=1U", "L=2U", "M=4" and arguments "5U" and "", W gets 5U, L falls
                // back to 2U and M to 4. Only M raises defaultsUsed, as L had a place in the list,
                // though an empty one.
                if (i < arguments.size() && !arguments[i].empty()) {
                    value = arguments[i];
                    hasValue = true;
                } else if (hasDefault) {
                    value = defaultValue;
                    hasValue = true;
                    if (i >= arguments.size())
                        ++record.defaultsUsed;
                }
            } else {
                const std::string attribute = "Param:" + name;
                value = instance->GetAttrValue(CirAttr(attribute.c_str()));
                // An empty attribute counts as not given. Defaults taken on this path do not
                // change defaultsUsed.
                hasValue = !value.empty();
                if (!hasValue && hasDefault) {
                    value = defaultValue;
                    hasValue = true;
                }
            }
            if (!hasValue) {
                if (!MissingMacroParamsBindOne) {
                    ReportParamMismatch(instance, record.statement.c_str(), kMsgMissingParamValue, name.c_str());
                    return kStatusAlreadyReported;
                }
                value = "1";
            }
            // The value is seen from the level the instance stands on.
            char* substituted = nullptr;
            // Comes before AddSymbol, so a value that refers to an outer parameter of the same
            // name is replaced by the outer value and does not end up referring to itself.
            const int rc = table->Substitute(&substituted, instance->level, value.c_str(), 0, 0);
            if (rc == kStatusOk && substituted)
                value = substituted;
            // Released before the status is tested, so the failing return does not leak it.
            str_free(&substituted);
            if (rc != kStatusOk)
                return rc == kStatusOutOfMemory ? rc : kStatusAlreadyReported;
            // The symbol keeps the instance's place for messages but belongs to highestLevel, so
            // the macro's level has to be the newest one when this method is called.
            CSourceOrigin origin = instance->origin;
            origin.level = highestLevel;
            if (const int added = table->AddSymbol(name.c_str(), nullptr, value.c_str(), origin, kDefineKindPassed, nullptr))
                return added;
        }
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}
