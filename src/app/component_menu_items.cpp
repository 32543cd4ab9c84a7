/*
 * Turns the loaded libraries into menu items, one level per call, and tells whether a group leads
 * to a definition. An item that carries a group is opened by calling ComponentGroupItems again
 * with that item's library and group. The same counter has to be passed through the calls so that
 * no id is given twice. Items point into the libraries and are valid only while those stay loaded.
 */
#include "app/component_menu_items.h"

#include "components/comp_def.h"
#include "components/comp_kind_table.h"
#include "components/comp_lib_file.h"
#include "components/comp_libraries.h"

#include <algorithm>
#include <memory>

static_assert(kFirstComponentMenuId == kFirstPlacementCommand, "the menu's ids are the placement commands");

std::vector<CComponentMenuItem> ComponentGroupItems(const CCompLibFile& library, const CCompGroup& group, int* nextId)
{
    std::vector<CComponentMenuItem> items;
    for (const auto& child : group.children) {
        if (child->name.empty())
            continue;
        CComponentMenuItem item;
        item.text = child->name;
        item.library = &library;
        item.group = child.get();
        items.push_back(item);
    }
    for (const CCompDef& definition : library.definitions) {
        // Definitions stand in one flat list per library and name their group by id, so the whole
        // list is searched for each group.
        if (definition.groupId != group.id || definition.compKind == kKindRowShort)
            continue;
        CComponentMenuItem item;
        item.text = definition.name.substr(0, 99);
        item.prompt = definition.GetDisplayName();
        item.library = &library;
        item.definition = &definition;
        // A grayed definition uses up an id too, so graying does not shift the ids after it.
        item.id = (*nextId)++;
        item.grayed = definition.compKind == 0;
        items.push_back(item);
    }
    return items;
}

std::vector<CComponentMenuItem> ComponentMenuTopItems(int* nextId)
{
    EnsureComponentLibraries();
    std::vector<CComponentMenuItem> items;
    for (const auto& library : ComponentFiles()) {
        std::vector<CComponentMenuItem> more = ComponentGroupItems(*library, library->root, nextId);
        items.insert(items.end(), more.begin(), more.end());
    }
    return items;
}

namespace component_menu_items {

bool GroupOrBelowHasId(const CCompGroup& group, int id)
{
    if (group.id == id)
        return true;
    return std::any_of(group.children.begin(), group.children.end(),
                       [id](const std::unique_ptr<CCompGroup>& child) { return GroupOrBelowHasId(*child, id); });
}

} // namespace component_menu_items

bool ComponentGroupHolds(const CCompLibFile& library, const CCompGroup& group, const CCompDef& definition)
{
    // The address is compared, not the name: an equal definition of another library, or a copy,
    // does not count.
    const bool inLibrary = std::any_of(library.definitions.begin(), library.definitions.end(),
                                       [&](const CCompDef& own) { return &own == &definition; });
    return inLibrary && component_menu_items::GroupOrBelowHasId(group, definition.groupId);
}
