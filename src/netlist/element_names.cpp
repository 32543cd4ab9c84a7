// The element table of the run's name patterns: what R@ lists is filled from the netlist's element
// records once the generation has built them.
#include "cirdata/circuit_records.h"
#include "netlist/level_names.h"
#include "netlist/name_fold.h"
#include "netlist/run_names.h"
#include "netlist/run_object.h"

#include <algorithm>
#include <cstring>
#include <string>

void CThread::SyncElementNameTable()
{
    CRunElementTable& elements = nameTables.elements;
    elements.clear();
    // At most one entry per object: reserved at once, a large netlist's table is not moved as it grows.
    elements.reserve(static_cast<size_t>(std::max(Circuit().objectList.count, 0)));
    // A schematic's other sections (its macro sections among them) are not part of this netlist.
    const bool schematic = dynamic_cast<const CCirThread*>(this) != nullptr;
    for (CLinkNode* node = Circuit().objectList.head; node; node = node->next) {
        const CCirRecord* record = ObjectOfNode(node);
        if (!record || record->kind != kObjComponent)
            continue;
        if (schematic && record->level == 1 && runSection >= 0 && record->section != runSection)
            continue;
        CRunElement element;
        // The name without its level's scope (a deep hierarchy's scopes are as long as it is deep);
        // upper-cased, as the scoped name is written.
        element.name = record->GetAttrValue(CirAttr(kAttrPart));
        namefold::FoldUpper(element.name.data(), element.name.size());
        element.level = element.name.empty() ? 1 : record->GetLevel();
        element.hasName = !element.name.empty();
        element.disabled = record->disabled != 0;
        element.excludeFlags = static_cast<uint32_t>(record->flags) & kElementExcludedFromRun;
        element.section = record->section;
        // A user's part name holds no '$' (the part-name check changes it): a name with one was
        // made by the netlister, for an auxiliary source or the like (or stands inside an instance
        // the netlister made).
        const std::string_view scope = element.level == 1 ? std::string_view() : LevelScopePrefix(*this, element.level);
        element.generated = element.name.find('$') != std::string::npos || scope.find('$') != std::string_view::npos;
        elements.push_back(element);
    }
    elements.shrink_to_fit();
}
