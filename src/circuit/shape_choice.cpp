/*
 * Picks the shape alias a component draws from a priority list of shape-group names. The list
 * comes from the circuit's own key or else from the preferences, is brought in line by
 * SyncShapeGroupList, and goes to ChooseComponentShape, which stores its choice in shapeAlias.
 * ChooseAllShapes reads the list once and applies it to the whole object list.
 */
#include "circuit/shape_choice.h"

#include "components/comp_def.h"
#include "components/shape_libraries.h"
#include "plots/plot_default_records.h"
#include "support/cir_object.h"
#include "support/name_array.h"
#include "support/value_text.h"

std::vector<std::string> DefaultShapeGroups()
{
    std::vector<std::string> groups = PreferenceRecords().circuit.shapeGroups.Names();
    SyncShapeGroupList(groups);
    return groups;
}

std::vector<std::string> ShapeGroupsOfText(const std::string& text)
{
    CNameArray names;
    SetNameListFromText(names, text.c_str());
    return names.Names();
}

std::string ShapeGroupsText(const std::vector<std::string>& groups)
{
    std::string text;
    for (const std::string& group : groups) {
        // The comma goes before every name but the first: Main and Euro give "Main","Euro", and an
        // empty list gives an empty text.
        if (!text.empty())
            text += ',';
        text += '"' + group + '"';
    }
    return text;
}

std::vector<std::string> CircuitShapeGroups(const CCTDoc& doc)
{
    std::string value;
    if (!CarriedKeyValue(doc, "Schematic", kShapeGroupsKey, &value))
        return DefaultShapeGroups();
    std::vector<std::string> groups = ShapeGroupsOfText(value);
    SyncShapeGroupList(groups);
    return groups;
}

void ChooseComponentShape(const std::vector<std::string>& groups, CCirRecord& component)
{
    // An object that is no component, or has no definition, is set to -1, so ChooseAllShapes can
    // pass the object list unfiltered.
    if (component.kind != kObjComponent || !component.compDef) {
        component.shapeAlias = -1;
        return;
    }
    const std::string own = component.compDef->aliases.empty() ? std::string()
                                                               : component.GetAttrValue(CirAttr(kAttrShapeGroup));
    component.shapeAlias = static_cast<int16_t>(ChooseShapeAlias(*component.compDef, own, groups));
}

bool ChooseAllShapes(CCTDoc& doc)
{
    const std::vector<std::string> groups = CircuitShapeGroups(doc);
    bool changed = false;
    for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next) {
        CCirRecord& object = *ObjectOfNode(node);
        const int16_t was = object.shapeAlias;
        ChooseComponentShape(groups, object);
        changed = changed || object.shapeAlias != was;
    }
    return changed;
}
