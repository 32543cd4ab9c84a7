// The models of a level's transistor parts: found in the run section's model lists, else loaded from
// the model libraries, and the part's component kind adjusted to the model it got (an NPN part whose
// model is a PNP model is netlisted as a PNP, a four-terminal part with a thermal model as the
// thermal kind).
#include "components/comp_def.h"
#include "components/comp_kind_rows.h"
#include "models/model_types.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

bool IsBipolarKind(int kind)
{
    return kind == kCompNpn || kind == kCompNpn4 || kind == kCompNpnT || kind == kCompNpn4T;
}
bool IsMosKind(int kind)
{
    return kind == kCompNmos || kind == kCompNmosT;
}

// The part kinds whose model decides their final kind.
bool TakesKindFromModel(int kind)
{
    return IsBipolarKind(kind) || IsMosKind(kind) || kind == kCompNjfet;
}

// Whether a model of that base type can serve the part kind.
bool BaseTypeFits(int partKind, int baseType)
{
    if (IsBipolarKind(partKind))
        return baseType == kModelNpn || baseType == kModelPnp || baseType == kModelLpnp;
    if (partKind == kCompNjfet)
        return baseType == kModelNjf || baseType == kModelPjf;
    if (IsMosKind(partKind))
        return baseType == kModelNmos || baseType == kModelPmos;
    return false;
}

// A part naming NAME takes a model of that name, or any bin of a binned set NAME.1, NAME.2 ...
bool NameMatches(const CModel& model, const std::string& wanted)
{
    if (strcasecmp(model.name.c_str(), wanted.c_str()) == 0)
        return true;
    return IsBinnedModelType(model.modelType) && IsModelBinOf(model.name, wanted);
}

// The component kind of a model's base type.
int KindOfBaseType(int baseType)
{
    switch (baseType) {
    case kModelNpn: return kCompNpn;
    case kModelPnp:
    case kModelLpnp: return kCompPnp;
    case kModelNmos: return kCompNmos;
    case kModelPmos: return kCompPmos;
    case kModelNjf: return kCompNjfet;
    case kModelPjf: return kCompPjfet;
    default: return 0;
    }
}

// The kind the part becomes with a model of base kind k and model type.
int AdjustedKind(int partKind, int k, int modelType)
{
    const bool thermal = modelType >= 0 && modelType < kModelTypeCount &&
                         (ModelTypeTable[modelType].typeFlags & kModelTypeThermal);
    switch (partKind) {
    case kCompNpn4:
        if (thermal)
            return k == kCompNpn ? kCompNpnT : kCompPnpT;
        return k == kCompNpn ? kCompNpn4 : kCompPnp4;
    case kCompNpn4T: return k == kCompNpn ? kCompNpn4T : kCompPnp4T;
    case kCompNpnT: return k == kCompNpn ? kCompNpnT : kCompPnpT;
    case kCompNmosT: return k == kCompNmos ? kCompNmosT : kCompPmosT;
    default: return k;
    }
}

// The library search type of a part kind: the library tries both polarities of the pair.
int LibraryModelType(int kind)
{
    if (IsBipolarKind(kind))
        return kModelPnp;
    if (IsMosKind(kind))
        return kModelPmos;
    return kModelPjf;
}

} // namespace

int CThread::ResolveComponentKind(CCirRecord* element, int level, int* found)
{
    *found = 0;
    if (!element)
        return kStatusOk;
    const std::string wanted = element->GetAttrValue(CirAttr(kAttrModel));
    const int partKind = element->compKind;
    SectionModelLists& lists = ModelLists(std::max(currentSection, 0));
    int searchLevel = level;
    const CModel* taken = nullptr;
    while (!taken) {
        for (const std::unique_ptr<CModel>& model : lists.models) {
            if (!model || model->origin.level != searchLevel || !NameMatches(*model, wanted))
                continue;
            if (BaseTypeFits(partKind, GetBaseModelType(model->modelType))) {
                taken = model.get();
                break;
            }
        }
        if (taken)
            break;
        // Not at this level: a subcircuit's part may use a model of the level holding the instance.
        const CNetLevel* net = GetNetLevel(searchLevel);
        if (searchLevel <= 1 || !net || !net->instance)
            return kStatusOk;
        searchLevel = net->instance->GetLevel();
    }
    const int k = KindOfBaseType(GetBaseModelType(taken->modelType));
    const int newKind = AdjustedKind(partKind, k, taken->modelType);
    if (newKind != 0 && newKind != partKind)
        if (const int status = SetElementKind(element, newKind))
            return status;
    *found = 1;
    return kStatusOk;
}

int CThread::LoadLevelModels(int level, CCirObject* first, bool flaggedOnly)
{
    const int section = currentSection;
    bool started = first == nullptr;
    for (CLinkNode* node = Circuit().objectList.head; node; node = node->next) {
        CCirRecord* element = ObjectOfNode(node);
        if (!element)
            continue;
        if (!started) {
            if (static_cast<CCirObject*>(element) != first)
                continue;
            started = true;
        }
        if (element->disabled || (element->flags & 0x200))
            continue;
        if (element->level == 1 && element->origin.kind == 4) {
            // An element placed on a page: its origin's line and column hold the section and page.
            const int onSection = element->origin.line;
            const int onPage = element->origin.column;
            if (section >= 0 && onSection != section)
                continue;
            if (onSection < 0 || onSection >= Circuit().SectionCount())
                continue;
            const CCirSection& owner = Circuit().sections[static_cast<size_t>(onSection)];
            if (onPage < 0 || static_cast<size_t>(onPage) >= owner.pages.size() || !owner.pages[static_cast<size_t>(onPage)].exists ||
                owner.pages[static_cast<size_t>(onPage)].switchedOff)
                continue;
        }
        if (element->level != level || (flaggedOnly && !(element->flags & 0x10)))
            continue;
        const int kind = element->compKind;
        const CCompKindRow* row = FindCompKindRow(kind);
        if (!TakesKindFromModel(kind) || !row || row->modelType < 0)
            continue;
        const std::string modelName = element->GetAttrValue(CirAttr(kAttrModel));
        if (modelName.empty())
            continue;
        int found = 0;
        if (const int status = ResolveComponentKind(element, level, &found))
            return status;
        if (found)
            continue;
        if (kind == kCompNpn || kind == kCompNpnT) {
            // The word read as the model may have been an extra node, and the model the next word.
            if (const int status = ResolveExtraNode(element, &found))
                return status;
            if (found)
                continue;
        }
        int status = kStatusOk;
        FindModel(LibraryModelType(kind), level, modelName.c_str(), &status);
        if (status != kStatusOk)
            return status;
        if (const int resolved = ResolveComponentKind(element, level, &found))
            return resolved;
    }
    return kStatusOk;
}

const CCompDef* CThread::FindCompDefForKind(int kind)
{
    if (kind == 0) {
        compDefCache.fill(nullptr);
        return nullptr;
    }
    for (const CCompDef* cached : compDefCache)
        if (cached && cached->compKind == kind)
            return cached;
    const CCompDef* found = nullptr;
    for (const std::unique_ptr<CCompDef>& definition : generatedCompDefs)
        if (definition && definition->compKind == kind) {
            found = definition.get();
            break;
        }
    if (!found)
        return nullptr;
    std::move_backward(compDefCache.begin(), compDefCache.end() - 1, compDefCache.end());
    compDefCache[0] = found;
    return found;
}
