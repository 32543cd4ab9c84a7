// The element table of the run's name patterns: what R@ lists is filled from the netlist's element
// records once the generation has built them.
#include "cirdata/circuit_records.h"
#include "netlist/device_elements.h"
#include "netlist/duplicate_parts.h"
#include "netlist/level_names.h"
#include "netlist/name_fold.h"
#include "netlist/run_names.h"
#include "netlist/run_object.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

void CThread::SyncElementNameTable()
{
    CRunElementTable& elements = nameTables.elements;
    elements.clear();
    // At most one entry per object: reserved at once, a large netlist's table is not moved as it grows.
    elements.reserve(static_cast<size_t>(std::max(Circuit().objectList.count, 0)));
    // A schematic's other sections (its macro sections among them) are not part of this netlist.
    const bool schematic = dynamic_cast<const CCirThread*>(this) != nullptr;
    // Whether a level's scope holds a '$', found once for each level (its elements share it).
    std::vector<int8_t> scopeGenerated(static_cast<size_t>(std::max(highestLevel + 1, 0)), -1);
    const auto generatedScope = [&](int level) {
        int8_t* known = level >= 0 && static_cast<size_t>(level) < scopeGenerated.size()
                            ? &scopeGenerated[static_cast<size_t>(level)]
                            : nullptr;
        if (known && *known >= 0)
            return *known != 0;
        const bool generated = LevelScopePrefix(*this, level).find('$') != std::string_view::npos;
        if (known)
            *known = generated ? 1 : 0;
        return generated;
    };
    CRunElement element;   // the fields of each entry; the name goes in apart (AddUpperCased)
    // Whether a component holds a warning, asked in the same look at its attributes for the Info
    // listing (netlist/device_elements.h): a hierarchy's components are not all read again there.
    bool anyWarning = false;
    // The parts defined twice are taken in by the same walk (netlist/duplicate_parts.h).
    CDuplicateParts* duplicates = deviceElements ? &deviceElements->NoteDuplicates(duplicateParts.size()) : nullptr;
    bool takingDuplicates = duplicates != nullptr;
    for (CLinkNode* node = Circuit().objectList.head; node; node = node->next) {
        const CCirRecord* record = ObjectOfNode(node);
        if (!record || record->kind != kObjComponent)
            continue;
        const CCirAttrValue* part = nullptr;   // the first PART, as FindAttr finds it
        for (const CCirAttrValue& attribute : record->attributes) {
            if (attribute.id == kAttrPart && !part)
                part = &attribute;
            anyWarning = anyWarning || attribute.id == kAttrWarningId;
        }
        if (takingDuplicates)
            takingDuplicates = duplicates->Take(*this, *record, part);
        if (schematic && record->level == 1 && runSection >= 0 && record->section != runSection)
            continue;
        // The name without its level's scope (a deep hierarchy's scopes are as long as it is deep);
        // upper-cased as it goes into the table, as the scoped name is written.
        const std::string_view name = part ? part->value.view() : std::string_view();
        element.hasName = !name.empty();
        element.level = element.hasName ? record->level : 1;
        element.disabled = record->disabled != 0;
        element.excludeFlags = static_cast<uint32_t>(record->flags) & kElementExcludedFromRun;
        element.section = record->section;
        // A user's part name holds no '$' (the part-name check changes it): a name with one was
        // made by the netlister, for an auxiliary source or the like (or stands inside an instance
        // the netlister made).
        element.generated = name.find('$') != std::string_view::npos || (element.level != 1 && generatedScope(element.level));
        elements.AddUpperCased(element, name);
    }
    elements.shrink_to_fit();
    if (deviceElements)
        deviceElements->NoteWarnings(Circuit().objectList.tail, anyWarning);
    if (duplicates)
        duplicates->ReadThrough(Circuit().objectList.tail);
}
