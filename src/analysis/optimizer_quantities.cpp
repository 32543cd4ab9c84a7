/*
 * Lists the parts, models and symbols of a circuit that an optimization may vary, and turns a
 * quantity's text into kind, name and attribute and back. The public functions share a few lookups
 * that walk the circuit's object list and its run's model lists afresh on each call and keep
 * nothing between calls. Without a run the model and symbol lists are empty and only drawn parts
 * remain. OptimizerQuantityKnown ties the rest together: it splits a text, then looks for the
 * pieces in the same lists the other functions give.
 */
#include "analysis/optimizer_quantities.h"

#include "analysis/optimizer_run.h"
#include "cirdata/circuit_records.h"
#include "circuit/circuit_doc.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "netlist/define_table.h"
#include "netlist/run_object.h"
#include "netlist/analysis_limit_kinds.h"
#include "support/cir_object.h"
#include "support/text_copy.h"

#include <algorithm>
#include <strings.h>

namespace {

// Case does not count, so r1 finds R1 in each lookup here.
bool OptSameName(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The part's value attribute, "" when it has none.
std::string OptValueAttribute(const CCirRecord& part)
{
    // The order of the ids decides, not the order of the part's attributes: a part with both a
    // resistance and a VALUE attribute gives the resistance.
    for (const int id : {kAttrResistance, kAttrCapacitance, kAttrInductance, kAttrValue})
        for (const CCirAttrValue& attribute : part.attributes)
            if (attribute.id == id)
                return CirAttrKindName(CirAttr(id));
    return "";
}

// A part the lists offer: a drawn part of the circuit's own level, or one its run read from the
// circuit's text (the elements of a text circuit, the lines of a schematic's text pages) that the
// run shows, not disabled, with a model or a value.
bool OptListedPart(const CCTDoc& circuit, const CCirRecord& object)
{
    if (object.kind != kObjComponent || object.level != 1 || object.GetAttrValue(CirAttr(kAttrPart)).empty())
        return false;
    if (object.Drawn())
        return true;
    // An object that is not drawn needs a run, since only the run can tell whether it shows it.
    const CThread* run = circuit.GetThread();
    return run && !object.disabled && run->IsObjectOnSchematicPage(object) &&
           (!OptValueAttribute(object).empty() || !TrimmedCopy(object.GetAttrValue(CirAttr(kAttrModel))).empty());
}

// The first match in list order wins. The pointer leads to the circuit's own record, so it holds
// only while that object stays in the list.
CCirRecord* OptPartNamed(CCTDoc& circuit, const std::string& name)
{
    for (CLinkNode* node = circuit.circuit.objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (object && OptListedPart(circuit, *object) && OptSameName(object->GetAttrValue(CirAttr(kAttrPart)), name))
            return object;
    }
    return nullptr;
}

// The run's model of that name (any type), or null; "D DMOD" names it with its type's keyword.
const CModel* OptModelNamed(CCTDoc& circuit, const std::string& name)
{
    CThread* run = circuit.GetThread();
    if (!run)
        return nullptr;
    // The first match in type order wins: a bare name that two types share gives the earlier type,
    // while the form with the keyword tells types of different keywords apart. The model stays
    // owned by the run's list.
    for (size_t type = 0; type < run->modelLists.size(); ++type)
        for (const auto& model : run->modelLists[type]) {
            if (!model)
                continue;
            const char* keyword = ModelTypeTable[GetBaseModelType(static_cast<int>(type))].keyword;
            if (OptSameName(model->name, name) || OptSameName(std::string(keyword) + " " + model->name, name))
                return model.get();
        }
    return nullptr;
}

std::vector<std::string> OptModelParameters(const CModel& model)
{
    std::vector<std::string> names;
    // typeWord is the table index plus 100, so 103 means entry 3. A word outside the table, or a
    // type without a parameter table, gives an empty list.
    const int type = model.typeWord - 100;
    if (type < 0 || type >= kModelTypeCount || !ModelTypeTable[type].params)
        return names;
    const ModelTypeEntry& entry = ModelTypeTable[type];
    // Entries without a name are left out, so a position in the result need not be the index in
    // the table.
    for (int i = 0; i < entry.paramCount; ++i)
        if (entry.params[i].name && *entry.params[i].name)
            names.emplace_back(entry.params[i].name);
    return names;
}

} // namespace

std::vector<std::string> OptimizerQuantityNames(CCTDoc& circuit, int kind)
{
    std::vector<std::string> names;
    // The kind is tested by its marks, the component mark first; a kind with neither mark falls
    // through to the symbols.
    if (kind & kOptQuantityComponent) {
        for (CLinkNode* node = circuit.circuit.objectList.head; node; node = node->next) {
            const CCirRecord* object = ObjectOfNode(node);
            if (!object || !OptListedPart(circuit, *object))
                continue;
            const std::string part = object->GetAttrValue(CirAttr(kAttrPart));
            // A name that occurs twice is listed once, which matches OptPartNamed, where only the
            // first such part is found.
            if (std::none_of(names.begin(), names.end(), [&part](const std::string& known) { return OptSameName(known, part); }))
                names.push_back(part);
        }
    } else if (kind & kOptQuantityModel) {
        if (CThread* run = circuit.GetThread())
            for (size_t type = 0; type < run->modelLists.size(); ++type)
                for (const auto& model : run->modelLists[type])
                    if (model && !model->name.empty())
                        names.push_back(std::string(ModelTypeTable[GetBaseModelType(static_cast<int>(type))].keyword) +
                                        " " + model->name);
    } else if (CThread* run = circuit.GetThread()) {
        // Only symbols without parameters qualify, since one that takes arguments has no single
        // value to vary. A name defined at several levels is listed once.
        for (const CDefineTable& table : run->defineTables)
            for (const auto& level : table.levels)
                for (const CDefineEntry& entry : level.Get())
                    if (!entry.name.empty() && entry.paramCount == 0 &&
                        std::none_of(names.begin(), names.end(),
                                     [&entry](const std::string& known) { return OptSameName(known, entry.name); }))
                        names.push_back(entry.name);
    }
    return names;
}

std::vector<std::string> OptimizerQuantityAttributes(CCTDoc& circuit, int kind, const std::string& name)
{
    std::vector<std::string> names;
    if (kind & kOptQuantityComponent) {
        const CCirRecord* part = OptPartNamed(circuit, name);
        if (!part)
            return names;
        if (const std::string value = OptValueAttribute(*part); !value.empty())
            names.push_back(value);
        // A blank model attribute, or a model the run does not have, leaves at most the value
        // attribute in the list.
        const std::string modelName = TrimmedCopy(part->GetAttrValue(CirAttr(kAttrModel)));
        if (const CModel* model = modelName.empty() ? nullptr : OptModelNamed(circuit, modelName))
            for (std::string& parameter : OptModelParameters(*model))
                names.push_back(std::move(parameter));
    } else if (kind & kOptQuantityModel) {
        if (const CModel* model = OptModelNamed(circuit, name))
            names = OptModelParameters(*model);
    }
    return names;
}

// Undoes SplitOptimizerQuantity: R1 with RESISTANCE gives R1 again when that is the part's value
// attribute. For a part that is not found a given attribute is kept in parentheses, as there is
// nothing to compare it with.
std::string OptimizerQuantityText(CCTDoc& circuit, int kind, const std::string& name, const std::string& attribute)
{
    if (kind & kOptQuantitySymbolic)
        return "PARAM " + name;
    if (kind & kOptQuantityComponent) {
        const CCirRecord* part = OptPartNamed(circuit, name);
        if (attribute.empty() || (part && OptSameName(OptValueAttribute(*part), attribute)))
            return name;
    }
    return name + "(" + attribute + ")";
}

bool SplitOptimizerQuantity(CCTDoc& circuit, const std::string& text, int& kind, std::string& name,
                            std::string& attribute)
{
    // The outputs are set before the parse, so a text that fails leaves a part's kind and two
    // empty strings.
    kind = kOptQuantityComponent;
    name.clear();
    attribute.clear();
    CStepParam entry;
    if (!ParseOptimizerQuantity(text, entry))
        return false;
    name = entry.name;
    attribute = entry.parameter;
    if (entry.flags & kStepSymbolic) {
        kind = kOptQuantitySymbolic;
    } else if (entry.flags & kStepModelParam) {
        kind = kOptQuantityModel;
    } else if (attribute.empty()) {
        // A bare part name stands for its value, so the attribute comes from the circuit. It stays
        // empty when the part is not found or has a model but no value.
        if (const CCirRecord* part = OptPartNamed(circuit, name))
            attribute = OptValueAttribute(*part);
    }
    return true;
}

bool OptimizerQuantityKnown(CCTDoc& circuit, const std::string& text)
{
    int kind = 0;
    std::string name, attribute;
    if (!SplitOptimizerQuantity(circuit, text, kind, name, attribute))
        return false;
    const auto listed = [](const std::vector<std::string>& names, const std::string& wanted) {
        return std::any_of(names.begin(), names.end(),
                           [&wanted](const std::string& known) { return OptSameName(known, wanted); });
    };
    if (!listed(OptimizerQuantityNames(circuit, kind), name))
        return false;
    // A symbol has no attribute list to search. An empty attribute passes too, which lets through
    // a listed part that has only a model.
    return kind == kOptQuantitySymbolic || attribute.empty() ||
           listed(OptimizerQuantityAttributes(circuit, kind, name), attribute);
}
