// The run's model lists and model libraries: entering .MODEL statements, finding models by name and
// type (and through the libraries), completing AKO models, and the library search list.
#include "models/device_support.h"
#include "models/unknown_model_type.h"
#include "models/library_items.h"
#include "models/library_path.h"
#include "models/model_lists.h"
#include "models/model_text.h"
#include "models/model_params.h"
#include "models/model_temperature.h"
#include "models/model_types.h"
#include "models/instance_params.h"
#include "run/value_eval.h"
#include "support/owned_string.h"
#include "support/message_source.h"
#include "netlist/model_notes.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <new>
#include <span>
#include <string>
#include <vector>

namespace {

// Deep enough for any sensible chain of AKO models; a longer one is a loop.
constexpr int kMaxAkoDepth = 64;

// Reports a fault of a model statement at its origin; returns 15055.
template <typename... Args>
int ReportStatement(CThread* run, const CModelOrigin& origin, const std::string& statement, int id, Args... args)
{
    // The statement's origin travels with the message, so the fault is shown against the place the
    // statement came from and not against whatever the run is doing when the fault is found. An
    // AKO model, for instance, can be reported long after it was entered.
    CMessageSource source;
    source.kind = origin.kind;
    source.level = origin.level;
    source.sourceIndex = origin.sourceIndex;
    source.line = origin.line;
    WaitDialog(run, 0, "WtE", &source, statement.c_str(), id, args...);
    // The constant result lets a caller report and fail in one step with `return
    // ReportStatement(...)`; the status tells the callers above that the message has been shown.
    return kStatusAlreadyReported;
}

// Shows what the reader of a model statement read past.
void ShowWarnings(CThread& run, const CModelOrigin& origin, const std::string& statement, const std::string& name,
                  const std::vector<std::string>& warnings)
{
    // The returned status is dropped on purpose: a warning is shown, but the statement is still
    // accepted.
    for (const std::string& warning : warnings)
        ReportStatement(&run, origin, statement, kMsgModelStatementWarning, name.c_str(), warning.c_str());
}

// The fault of a kept card that does not read (CModel::readFault), reported at its file and line.
int ReportReadFault(CThread& run, const CModel& entry)
{
    return ReportStatement(&run, entry.origin, entry.statement, kMsgBadModelStatement, entry.name.c_str(),
                           entry.readFault.c_str());
}

// The model warnings of the parameters a statement gave twice and of those its type does not have.
int RecordParameterWarnings(CThread& run, const ModelTextResult& read, const std::string& name, int level)
{
    // A nonzero status from AddModelWarning ends the recording at once and goes back to the
    // caller, so later duplicates and all unknown parameters are then not recorded.
    for (const std::string& duplicate : read.duplicates)
        if (const int status = AddModelWarning(run, kWarningDuplicatedParameter, duplicate, name, level))
            return status;
    for (const std::string& unknown : read.unknown)
        if (const int status = AddModelWarning(run, kWarningUnknownParameter, unknown, name, level))
            return status;
    return kStatusOk;
}

// Whether a model of modelType serves a request for wanted: the same base type or, with
// pairAllowed, its polarity pair. Any known type serves a request for -1.
bool TypeMatches(int modelType, int wanted, bool pairAllowed)
{
    // Tested before modelType, so a request without a type accepts even an entry whose own type is
    // still -1, such as an AKO model not yet followed to its parent.
    if (wanted < 0)
        return true;
    // With a definite type wanted, an entry of unknown type must fail here, before -1 reaches the
    // base type and group lookups below.
    if (modelType < 0)
        return false;
    if (GetBaseModelType(modelType) == GetBaseModelType(wanted))
        return true;
    return pairAllowed && ModelTypeGroup(modelType) == ModelTypeGroup(wanted);
}

// A model entry of a library item with its origin.
CModelOrigin LibraryOrigin(const LibrarySearchEntry& library, const CLibraryItem& item, int section)
{
    // Level 0 is the last level in every list VisibleLevels returns, so a model entered from a
    // library can be found from any level, while a model of the same name at a nearer level is met
    // first.
    CModelOrigin origin;
    origin.kind = 2;
    origin.level = 0;
    origin.section = section;
    origin.sourceIndex = SourceFileIndex(library.path.c_str());
    origin.line = item.line;
    return origin;
}

// A card kept without a type because its keyword names none this program reads (AddModelStatement).
bool IsUnreadTypeCard(const CModel& model)
{
    // An AKO model also starts with modelType -1, since its type comes from its parent; the empty
    // akoName is what tells the two apart.
    return model.modelType < 0 && model.akoName.empty();
}

std::string FolderOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

} // namespace

// Called after a lookup has failed, to tell "the model exists but its type is not read" from
// "there is no such model". Returns kStatusOk without a message when no such card is found, so
// that the caller can report the model as missing. The name must be in upper case, as comparisons
// are exact.
int ReportModelOfUnknownType(CThread& run, const std::string& name, int section)
{
    // Cards already entered come first, and at any level: visibility does not matter here, since
    // the result only explains a failed lookup.
    for (const std::unique_ptr<CModel>& entry : run.ModelLists(section).models)
        if (entry->name == name && IsUnreadTypeCard(*entry))
            return ReportStatement(&run, entry->origin, entry->statement, kMsgUnknownModelType,
                                   entry->secondName.c_str());
    for (const LibrarySearchEntry& library : run.librarySearch.entries)
        for (const CLibraryItem& item : library.index->items) {
            // A library card of an unread type is passed over by FindInLibraries when a definite
            // type is wanted, so it may never have reached the section's lists and has to be
            // looked for in the index. AKO items are skipped because their keyword names a parent,
            // not a type.
            if (item.kind != LibraryItemKind::kModel || item.name != name || item.keyword.rfind("AKO:", 0) == 0 ||
                FindModelType(item.keyword.c_str()) >= 0)
                continue;
            std::string text;
            // A text that cannot be read is no reason to stop: the next matching item may still
            // explain the failure, and otherwise the caller reports a missing model.
            if (ReadLibraryItemText(library.path, item, text) != kStatusOk)
                continue;
            return ReportStatement(&run, LibraryOrigin(library, item, section), text, kMsgUnknownModelType,
                                   item.keyword.c_str());
        }
    return kStatusOk;
}

// Shows the result of a check on a model at the model's own statement. The message appears in both
// cases; only a fatal one returns a failing status, so a caller can pass the result straight on.
int ReportModelCheck(CThread& run, const CModel& model, bool fatal, const std::string& text)
{
    ReportStatement(&run, model.origin, model.statement, fatal ? kMsgBadModelStatement : kMsgModelStatementWarning,
                    model.name.c_str(), text.c_str());
    return fatal ? kStatusAlreadyReported : kStatusOk;
}

// ---- Levels ----

namespace {

// The levels a model lookup from level sees, nearest first: the level, the levels that enclose it,
// then the circuit (1) and the global level (0).
std::vector<int> VisibleLevels(const CThread& run, int level)
{
    // For level 5 enclosed by 3, which is enclosed by 1, the result is 5, 3, 1, 0. A negative
    // level skips the walk and gives 1, 0. No level appears twice, so a search does not visit the
    // same entries again.
    std::vector<int> levels;
    auto add = [&levels](int l) {
        if (l >= 0 && std::find(levels.begin(), levels.end(), l) == levels.end())
            levels.push_back(l);
    };
    // A level met twice ends the walk: a damaged level table must not make it endless.
    for (int l = level; l >= 0 && std::find(levels.begin(), levels.end(), l) == levels.end();) {
        add(l);
        // A level beyond the end of the table has no known encloser; -1 ends the walk, and levels
        // 1 and 0 are still added below.
        l = l < static_cast<int>(run.enclosingLevels.size()) ? run.enclosingLevels[static_cast<size_t>(l)] : -1;
    }
    add(1);
    add(0);
    return levels;
}

} // namespace

// Creates the section's lists on first use, and a negative section means section 0. Asking for
// section 3 when one section exists grows the vector to four. That growth can move the elements,
// so a reference from an earlier call must not be kept across a call that may ask for a higher
// section.
SectionModelLists& CThread::ModelLists(int section)
{
    const size_t index = static_cast<size_t>(std::max(0, section));
    if (sectionModels.size() <= index)
        sectionModels.resize(index + 1);
    return sectionModels[index];
}

// Forgets the models of one section, or of all sections when section is negative. Pointers handed
// out earlier by ResolveModel for the cleared models are invalid afterwards.
void CThread::ClearModelLists(int section)
{
    // The completed models are owned by modelLists, filed by type, while instances holds plain
    // pointers to them. They are therefore destroyed through modelLists first, and the section's
    // own lists are released after that. A null instance is a statement that was entered but not
    // completed.
    auto clear = [this](SectionModelLists& lists) {
        for (CModel* instance : lists.instances) {
            if (!instance)
                continue;
            auto& list = modelLists[static_cast<size_t>(instance->modelType)];
            std::erase_if(list, [instance](const std::unique_ptr<CModel>& m) { return m.get() == instance; });
        }
        lists.Free();
    };
    // The section lists go first, because their instances are needed to find the owned models.
    // Clearing modelLists afterwards also removes models that belong to no statement, such as
    // those ResolveModelDefault makes; clearing a single section leaves those in place.
    if (section < 0) {
        for (SectionModelLists& lists : sectionModels)
            clear(lists);
        // Swapping with an empty vector gives the storage back, which clear() would not do.
        std::vector<SectionModelLists>().swap(sectionModels);
        for (auto& list : modelLists)
            list.clear();
    } else if (static_cast<size_t>(section) < sectionModels.size()) {
        // A section that was never created is left alone rather than created by ModelLists only to
        // be emptied.
        clear(sectionModels[static_cast<size_t>(section)]);
    }
}

// ---- Entering statements ----

namespace {

// The type of an entry, following AKO parents through the section's lists (and the libraries) when
// the entry does not know it yet; -1 when it cannot be told.
int EntryType(CThread& run, int section, int index, int depth);

// Returns the index in the section's models, or -1. Nearness comes before exactness: a polarity
// pair at the device's own level wins over the exact type in an enclosing level. The comparison is
// exact, so callers pass the name in upper case. Only the entered statements are searched for the
// name itself; going on to the libraries is the caller's step.
int FindEntry(CThread& run, int section, int type, int level, const std::string& name, bool pairAllowed, int depth)
{
    SectionModelLists& lists = run.ModelLists(section);
    for (const int l : VisibleLevels(run, level)) {
        // The exact base type first, then its polarity pair.
        for (int pass = 0; pass < (pairAllowed ? 2 : 1); ++pass) {
            for (size_t i = 0; i < lists.models.size(); ++i) {
                const CModel& model = *lists.models[i];
                if (model.origin.level != l || model.name != name)
                    continue;
                // Any type will do: an AKO model need not be followed to its parent here.
                if (type < 0)
                    return static_cast<int>(i);
                // Finding the type may enter an AKO parent from a library, which appends to the
                // list being walked. The loop reads the size afresh on each turn and existing
                // indexes do not shift, so the walk goes on correctly. The raised depth bounds the
                // mutual recursion of FindEntry and EntryType.
                const int modelType = EntryType(run, section, static_cast<int>(i), depth + 1);
                if (TypeMatches(modelType, type, pass == 1))
                    return static_cast<int>(i);
            }
        }
    }
    return -1;
}

int EntryType(CThread& run, int section, int index, int depth)
{
    SectionModelLists& lists = run.ModelLists(section);
    CModel& model = *lists.models[static_cast<size_t>(index)];
    // Ends the recursion: the type is known, there is no parent to follow, or the chain is too
    // deep. For two models that name each other the depth climbs past kMaxAkoDepth and the answer
    // is -1; ResolveModel later reports the loop.
    if (model.modelType >= 0 || model.akoName.empty() || depth > kMaxAkoDepth)
        return model.modelType;
    const std::string parentName = model.akoName;
    const int level = model.origin.level;
    // The parent is looked up by name alone, with type -1, because the type is the very thing
    // being sought. FindEntry then returns at the first match without calling back into EntryType.
    int parent = FindEntry(run, section, -1, level, parentName, false, depth);
    if (parent < 0) {
        int status = 0;
        parent = run.FindInLibraries(parentName.c_str(), kLibraryFindModel, -1, section, nullptr, &status);
    }
    // A model that names itself as parent has no type to inherit; stopping here saves the walk
    // down to the depth limit.
    if (parent < 0 || parent == index)
        return -1;
    // The records stay where they are while the list grows, so model is still the entry.
    const int type = EntryType(run, section, parent, depth + 1);
    // A type once found is stored in the entry, so later lookups end at the first test above. An
    // unknown type is not stored, and a later call tries again.
    if (type >= 0)
        model.modelType = type;
    return type;
}

} // namespace

// Enters a statement in the section's lists without completing it: expressions stay unevaluated
// and AKO parents unread until ResolveModel. fromInclude makes it tolerant, so a card that cannot
// be read is kept with a readFault and fails only when something asks for it. Returns 0 or a
// status, and modelIndex receives the new index or -1.
int CThread::AddModelStatement(int section, const char* statement, const CModelOrigin& origin, int fromInclude,
                               int* modelIndex)
{
    if (modelIndex)
        *modelIndex = -1;
    std::string text;
    try {
        text = JoinStatementLines(statement ? statement : "");
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    ModelStatementHead head;
    if (!ReadModelStatementHead(text, head))
        return ReportStatement(this, origin, text, kMsgBadModelStatement, head.name.c_str(),
                               "The statement needs a model name and a model type.");

    // An AKO statement may leave out the type keyword; -1 then means "not stated" and is not a
    // fault.
    const int keywordType = head.keyword.empty() ? -1 : FindModelType(head.keyword.c_str());
    // A card of a type this program does not read (a maker's VDMOS card among models it reads) in an
    // included file or a library is kept without a type: it stops only a device that asks for it
    // (ReportModelOfUnknownType).
    const bool unreadType = !head.keyword.empty() && (keywordType < 0 || keywordType >= kSearchableModelTypes);
    // A statement of the circuit itself must be readable now. An AKO statement is refused even in
    // an include, because IsUnreadTypeCard recognises a kept card by its empty akoName.
    if (unreadType && (!fromInclude || !head.akoParent.empty()))
        return ReportStatement(this, origin, text, kMsgUnknownModelType, head.keyword.c_str());

    auto model = std::make_unique<CModel>(-1);
    if (unreadType) {
        // secondName keeps the keyword for the message of ReportModelOfUnknownType, and readFault
        // stops ResolveModel from completing the card.
        model->name = head.name;
        model->secondName = head.keyword;
        model->readFault = "Unknown model type '" + head.keyword + "'.";
    } else if (head.akoParent.empty()) {
        const ModelTextResult result = ParseModelStatement(text, *model);
        if (!result.ok()) {
            if (result.fault == ModelTextFault::kOutOfMemory)
                return kStatusOutOfMemory;
            // An included card can be kept only if its keyword gives a type to file it under, so
            // that typed lookups still find it and report its fault.
            if (!fromInclude || keywordType < 0)
                return ReportStatement(this, origin, text, kMsgBadModelStatement, head.name.c_str(),
                                       result.message.c_str());
            // A fresh model replaces the one the failed parse was filling, so no half-read values
            // remain beside the fault.
            model = std::make_unique<CModel>(keywordType);
            model->readFault = result.message;
        } else {
            ShowWarnings(*this, origin, text, head.name, result.warnings);
            if (const int status = RecordParameterWarnings(*this, result, head.name, origin.level))
                return status;
        }
        model->name = head.name;
    } else {
        // Its parameters are read on top of the parent's values when the model is resolved.
        model->name = head.name;
        model->akoName = head.akoParent;
        // The stated type is kept as text. ResolveModel uses it to choose the parent and then to
        // check that the parent is of that type.
        model->secondName = head.keyword;
    }
    model->statement = text;
    model->origin = origin;
    model->fromInclude = fromInclude != 0;

    // The same name in the same type group at the same level is a second definition; a card of a type
    // this program does not read is in no group.
    SectionModelLists& lists = ModelLists(section);
    // An AKO model has no modelType yet, so the type its statement names stands in for it; without
    // a keyword the group stays -1.
    const int group = model->modelType >= 0 ? model->modelType : keywordType;
    for (size_t i = 0; i < lists.models.size() && !unreadType; ++i) {
        const CModel& other = *lists.models[i];
        if (other.origin.level != origin.level || other.name != model->name || IsUnreadTypeCard(other))
            continue;
        const int otherType = other.modelType >= 0 ? other.modelType : FindModelType(other.secondName.c_str());
        // When either type cannot be told, the equal name alone counts as a duplicate. Two models
        // of one name at one level are thus accepted only if both types are known and lie in
        // different groups.
        if (group < 0 || otherType < 0 || ModelTypeGroup(group) == ModelTypeGroup(otherType))
            return ReportStatement(this, origin, text, kMsgDuplicateModel, model->name.c_str());
    }

    try {
        model->modelIndex = static_cast<int32_t>(lists.models.size());
        // instances and models run in parallel: one index addresses the statement and its
        // completed model, which is null until ResolveModel makes it. If adding the statement runs
        // out of memory, the handler cuts instances back to the same length.
        lists.instances.push_back(nullptr);
        lists.models.push_back(std::move(model));
    } catch (const std::bad_alloc&) {
        lists.instances.resize(lists.models.size());
        return kStatusOutOfMemory;
    }
    if (modelIndex)
        *modelIndex = static_cast<int>(lists.models.size()) - 1;
    return kStatusOk;
}

// ---- Finding ----

std::vector<CModel*> CThread::ModelsNamed(int type, const std::string& name)
{
    // Looks among completed models only, across all sections, since modelLists is filed by type
    // and not by section. A statement that ResolveModel has not completed is not found. The
    // pointers stay owned by modelLists and end with ClearModelLists.
    std::vector<CModel*> found;
    if (type < 0)
        return found;
    const int base = GetBaseModelType(type);
    for (size_t list = 0; list < modelLists.size(); ++list) {
        const int listType = static_cast<int>(list);
        // Each model sits in the list of its exact type, so the lists of other types that share
        // the base type have to be visited too.
        if (listType != type && GetBaseModelType(listType) != base)
            continue;
        for (const std::unique_ptr<CModel>& model : modelLists[list])
            if (model && strcasecmp(model->name.c_str(), name.c_str()) == 0)
                found.push_back(model.get());
    }
    return found;
}

// Searches the entered statements visible from level, then the libraries, and returns an index for
// ResolveModel or -1. With report false, a model that is simply not there gives -1 with status 0,
// so a caller must test the index and not only the status.
int CThread::FindModel(int type, int level, const char* name, int* status, bool report)
{
    int result = kStatusOk;
    const std::string wanted = UpperCopy(name);
    int index = FindEntry(*this, currentSection, type, level, wanted, true, 0);
    if (index < 0)
        index = FindInLibraries(wanted.c_str(), kLibraryFindModel, type, currentSection, nullptr, &result);
    // An error met in the libraries has already set result, and a second message would hide the
    // cause. The check for an unread type comes before the general message because it names the
    // actual obstacle.
    if (index < 0 && report && result == kStatusOk &&
        (result = ReportModelOfUnknownType(*this, wanted, currentSection)) == kStatusOk) {
        WaitDialog(this, 0, "E", kMsgMissingModel, name ? name : "");
        result = kStatusAlreadyReported;
    }
    // A card that does not read is reported once something asks for it.
    if (index >= 0 && result == kStatusOk) {
        const CModel& entry = *ModelLists(currentSection).models[static_cast<size_t>(index)];
        if (!entry.readFault.empty()) {
            // This happens even when report is false: the model exists but cannot be used, which
            // differs from not being found.
            result = ReportReadFault(*this, entry);
            index = -1;
        }
    }
    if (status)
        *status = result;
    return index;
}

// Lists the entries that are bins of the model set the part names, nearest level first and in
// order of entry within a level. FindBinnedModel takes the first that fits, so this order decides
// between overlapping bins.
std::vector<int> CThread::BinnedModels(CCirRecord* part)
{
    std::vector<int> bins;
    if (!part)
        return bins;
    const std::string set = UpperCopy(part->GetAttrValue(CirAttr(kAttrModel)).c_str());
    const int section = std::max(currentSection, 0);
    SectionModelLists& lists = ModelLists(section);
    for (const int level : VisibleLevels(*this, part->GetLevel()))
        for (size_t i = 0; i < lists.models.size(); ++i) {
            const CModel& entry = *lists.models[i];
            if (entry.origin.level == level && IsModelBinOf(entry.name, set) &&
                IsBinnedModelType(EntryType(*this, section, static_cast<int>(i), 0)))
                bins.push_back(static_cast<int>(i));
        }
    return bins;
}

// Returns the first bin whose length and width ranges hold the given size, or -1. similar receives
// the names of the bins tried up to that point, which after a failure is the whole list. The bins
// must come from the same current section, since they are indexes into its lists.
int CThread::FindBinnedModel(const std::vector<int>& bins, double length, double width,
                             std::vector<std::string>& similar)
{
    similar.clear();
    const int section = std::max(currentSection, 0);
    for (const int index : bins) {
        similar.push_back(ModelLists(section).models[static_cast<size_t>(index)]->name);
        int status = kStatusOk;
        // The limits can be inherited from an AKO parent or given as expressions, so the bin must
        // be completed before they are read. One that cannot be completed is passed over, and its
        // status is not returned.
        const CModel* model = ResolveModel(section, index, &status);
        if (!model)
            continue;
        // A bound not given leaves that side of the range open.
        const auto bound = [model](const char* name, double open) {
            const int at = FindModelParameter(model->modelType, name);
            return at >= 0 && ModelValueGiven(*model, at) ? model->values[static_cast<size_t>(at)] : open;
        };
        // Both ends are inclusive. With one bin for lengths from 1u to 2u and the next from 2u to
        // 10u, a length of 2u fits both, and the one listed first is taken.
        if (length >= bound("LMIN", -HUGE_VAL) && length <= bound("LMAX", HUGE_VAL) &&
            width >= bound("WMIN", -HUGE_VAL) && width <= bound("WMAX", HUGE_VAL))
            return index;
    }
    return -1;
}

// Looks only at the entered statements: it does not search the libraries, shows no message and
// does not check readFault.
int FindModelAnyType(CThread* run, int section, int level, const char* name)
{
    if (!run)
        return -1;
    return FindEntry(*run, section, -1, level, UpperCopy(name), false, 0);
}

// Finds the model an element's attribute names. A null element or a blank name gives -1 with
// status 0, so "no model given" can be told from a failed lookup, which has a nonzero status.
int CThread::FindComponentModel(CCirObject* element, CCirAttr attr, int modelType, int* status)
{
    int ignored = 0;
    int& result = status ? *status : ignored;
    result = kStatusOk;
    if (!element)
        return -1;
    std::string value = ExpandAttribute(element, attr);
    // When expansion yields nothing, the attribute's text is used as it stands.
    if (value.empty())
        value = element->GetAttrValue(attr);
    // Brackets are dropped wherever they occur and the ends are then trimmed, so "{ Q1 }" and
    // "(Q1)" both become "Q1". Blanks inside the name are kept.
    std::string name;
    for (const char c : value)
        if (c != '{' && c != '}' && c != '(' && c != ')')
            name += c;
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos)
        return -1;
    name = name.substr(first, name.find_last_not_of(" \t") - first + 1);

    // For this kind of attribute the kind decides the type, and the modelType passed in is
    // ignored.
    const int type = UpperCopy(CirAttrKindName(attr).c_str()) == "I/O MODEL" ? kModelUio : modelType;
    const int index = FindModel(type, element->GetLevel(), name.c_str(), &result);
    if (index < 0 && result == kStatusOk &&
        (result = ReportModelOfUnknownType(*this, UpperCopy(name.c_str()), currentSection)) == kStatusOk) {
        // An element read from netlist text is reported with the file and line it was read from.
        const auto* record = dynamic_cast<const CCirRecord*>(element);
        const bool placed = record && record->origin.file >= 0;
        // file and line are named strings because the dialog receives pointers into them, which
        // must remain valid until it returns. A null label goes with each part that is not known.
        const std::string file = placed ? SourceFileName(record->origin.file) : "";
        const std::string line = placed && record->origin.line > 0 ? std::to_string(record->origin.line) : "";
        WaitDialog(this, 0, "NMME", element, placed ? "File:" : nullptr, file.c_str(), line.empty() ? nullptr : "Line:",
                   line.c_str(), kMsgMissingModel, name.c_str());
        result = kStatusAlreadyReported;
    }
    return index;
}

// ---- Complete models ----

namespace {

// Keeps a model on the resolve chain for exactly as long as its ResolveModel call runs. The
// destructor takes it off on every way out, early returns and exceptions included; an entry left
// behind would make the next request for that model look like a loop.
struct ResolveGuard {
    std::vector<const CModel*>& chain;
    explicit ResolveGuard(std::vector<const CModel*>& c, const CModel* model) : chain(c) { chain.push_back(model); }
    ~ResolveGuard() { chain.pop_back(); }
};

// The values of an AKO model: its parent's, without the four temperature references, which keep
// the type's defaults.
int InheritValues(const CModel& parent, CModel& child)
{
    const int type = parent.modelType;
    if (const int status = child.Allocate(0, type))
        return status;
    SetModelDefaults(child, type, true);
    const int temp = ModelTypeTable[type].tempParamIndex;
    for (size_t i = 0; i < child.values.size() && i < parent.values.size(); ++i) {
        // With tempParamIndex 10, for example, indexes 10 to 13 are skipped and keep the defaults
        // set above. The texts below leave out the same four, so value and text stay in step.
        if (temp > 0 && i >= static_cast<size_t>(temp) && i < static_cast<size_t>(temp) + 4)
            continue;
        child.values[i] = parent.values[i];
        // The given flags come along, so a parameter the parent stated is marked as given in the
        // child too.
        child.given[i] = i < parent.given.size() ? parent.given[i] : 0;
    }
    if (child.texts.size() < parent.texts.size())
        child.texts.resize(parent.texts.size());
    for (size_t i = 0; i < parent.texts.size(); ++i)
        if (!(temp > 0 && i >= static_cast<size_t>(temp) && i < static_cast<size_t>(temp) + 4))
            child.texts[i] = parent.texts[i];
    return kStatusOk;
}

// Sets the parameters the statement gives as expressions, evaluated with the symbols (.PARAM and
// .DEFINE) of the model's section; 0, or 15055 after reporting the first that fails.
int EvaluateExpressions(CThread& run, int section, CModel& model)
{
    const std::span<const ModelParamRecord> records = ModelParams(model.modelType);
    for (const CModel::CExpressionValue& expression : model.expressions) {
        if (expression.index >= model.values.size() || expression.index >= records.size())
            continue;
        char* message = nullptr;
        // Level 0 is raised to 1, so the expressions of a global or library model are evaluated at
        // the circuit's level; a model at level 3 uses level 3.
        const double value = EvalValueReport(expression.text.c_str(), &message, &run, section,
                                             std::max(1, model.origin.level), false);
        std::string fault;
        if (message) {
            // The text is copied before the message is freed, and an empty message still counts as
            // a failure.
            fault = *message ? message : "the expression cannot be evaluated.";
            str_free(&message);
        } else if (!std::isfinite(value)) {
            fault = "the value is not a number.";
        }
        if (!fault.empty()) {
            const std::string item = std::string(records[expression.index].name) + "={" + expression.text + "}: " + fault;
            return ReportStatement(&run, model.origin, model.statement, kMsgBadModelStatement, model.name.c_str(),
                                   item.c_str());
        }
        model.values[expression.index] = value;
    }
    return kStatusOk;
}

} // namespace

// Turns an entered statement into a complete model, once per statement: later calls return the
// same pointer. AKO parents are completed first by recursion. The statement entry remains as it
// was read, apart from its type and used marks, and the completed model is a separate object owned
// by modelLists.
CModel* CThread::ResolveModel(int section, int modelIndex, int* status)
{
    int ignored = 0;
    int& result = status ? *status : ignored;
    result = kStatusOk;
    SectionModelLists& lists = ModelLists(section);
    if (modelIndex < 0 || static_cast<size_t>(modelIndex) >= lists.models.size()) {
        result = kStatusInvalidArgument;
        return nullptr;
    }
    if (CModel* done = lists.instances[static_cast<size_t>(modelIndex)])
        return done;

    CModel* entry = lists.models[static_cast<size_t>(modelIndex)].get();
    auto& chain = modelResolveChain;
    // The chain holds the entries now being completed. If A is derived from B and B from A, the
    // calls run A, B, A, and the third finds A on the chain and reports the loop. The size test
    // bounds a long chain without repeats.
    if (std::find(chain.begin(), chain.end(), entry) != chain.end() || chain.size() > kMaxAkoDepth) {
        result = ReportStatement(this, entry->origin, entry->statement, kMsgAkoLoop, entry->name.c_str());
        return nullptr;
    }
    ResolveGuard guard(chain, entry);
    // Kept cards without a type end here too, so their modelType of -1 never reaches the indexing
    // of modelLists further down.
    if (!entry->readFault.empty()) {
        result = ReportReadFault(*this, *entry);
        return nullptr;
    }

    std::unique_ptr<CModel> complete;
    try {
        if (entry->akoName.empty()) {
            complete = std::make_unique<CModel>(*entry);
        } else {
            const int wanted = entry->secondName.empty() ? -1 : FindModelType(entry->secondName.c_str());
            // The polarity pair is allowed in this search although the check below refuses it. A
            // parent of the opposite polarity is thereby reported as a type mismatch and not as
            // missing.
            int parentIndex = FindEntry(*this, section, wanted, entry->origin.level, entry->akoName, true, 0);
            if (parentIndex < 0) {
                parentIndex = FindInLibraries(entry->akoName.c_str(), kLibraryFindModel, wanted, section, nullptr,
                                              &result);
                if (result)
                    return nullptr;
            }
            // A parent of another type, or one whose type cannot be told because of a loop, is taken
            // by its name, so that the fault is reported as what it is.
            if (parentIndex < 0 && wanted >= 0)
                parentIndex = FindEntry(*this, section, -1, entry->origin.level, entry->akoName, false, 0);
            entry = ModelLists(section).models[static_cast<size_t>(modelIndex)].get();
            // A model that finds only itself under the parent's name is reported as having no
            // parent.
            if (parentIndex < 0 || parentIndex == modelIndex) {
                result = ReportStatement(this, entry->origin, entry->statement, kMsgMissingAkoParent,
                                         entry->akoName.c_str(), entry->name.c_str());
                return nullptr;
            }
            const CModel* parent = ResolveModel(section, parentIndex, &result);
            if (!parent)
                return nullptr;
            entry = ModelLists(section).models[static_cast<size_t>(modelIndex)].get();
            // The whole parent is already complete here, so its modelType is final. Without a
            // stated type, the child takes whatever type the parent has.
            if (wanted >= 0 && !TypeMatches(parent->modelType, wanted, false)) {
                result = ReportStatement(this, entry->origin, entry->statement, kMsgAkoTypeMismatch,
                                         entry->akoName.c_str(), entry->secondName.c_str());
                return nullptr;
            }
            complete = std::make_unique<CModel>(parent->modelType);
            if ((result = InheritValues(*parent, *complete)) != kStatusOk)
                return nullptr;
            ModelStatementHead head;
            ReadModelStatementHead(entry->statement, head);
            // Only the text after the name and type is read, on top of the inherited values. If
            // the parent has BF=100 and IS=1e-15 and the statement gives BF=50, the result has
            // BF=50 and IS=1e-15.
            const ModelTextResult read =
                ApplyModelParameterText(std::string_view(entry->statement).substr(head.itemsStart), *complete);
            if (!read.ok()) {
                result = read.fault == ModelTextFault::kOutOfMemory
                             ? kStatusOutOfMemory
                             : ReportStatement(this, entry->origin, entry->statement, kMsgBadModelStatement,
                                               entry->name.c_str(), read.message.c_str());
                return nullptr;
            }
            ShowWarnings(*this, entry->origin, entry->statement, entry->name, read.warnings);
            if ((result = RecordParameterWarnings(*this, read, entry->name, entry->origin.level)) != kStatusOk)
                return nullptr;
            complete->name = entry->name;
            complete->akoName = entry->akoName;
            complete->statement = entry->statement;
            complete->origin = entry->origin;
            complete->fromInclude = entry->fromInclude;
            // With the type stored in the entry, later typed searches no longer need to follow the
            // parent.
            entry->modelType = complete->modelType;
        }
        // This comes after the inherited values and the statement's own numbers, because it writes
        // into the same values. The stepped values follow, so that an expression cannot overwrite
        // them.
        if ((result = EvaluateExpressions(*this, section, *complete)) != kStatusOk)
            return nullptr;
        ApplySteppedModelValues(*this, *complete);
        complete->modelIndex = modelIndex;
        complete->used = true;
        entry->used = true;
        // The plain pointer is taken before ownership moves to modelLists; instances then
        // remembers it, which is what makes the next call return early.
        CModel* made = complete.get();
        modelLists[static_cast<size_t>(made->modelType)].push_back(std::move(complete));
        ModelLists(section).instances[static_cast<size_t>(modelIndex)] = made;
        return made;
    } catch (const std::bad_alloc&) {
        result = kStatusOutOfMemory;
        return nullptr;
    }
}

// With an index this is ResolveModel for the current section. Without one it makes a model of the
// type's defaults, a new one on each call, which is not recorded in any section's instances.
CModel* CThread::ResolveModelDefault(CCirObject* /*element*/, int type, int modelIndex, int* status)
{
    if (modelIndex >= 0)
        return ResolveModel(currentSection, modelIndex, status);
    int ignored = 0;
    int& result = status ? *status : ignored;
    if (type < 0 || type >= kSearchableModelTypes) {
        result = kStatusInvalidArgument;
        return nullptr;
    }
    try {
        auto model = std::make_unique<CModel>(type);
        if ((result = model->Allocate(0, type)) != kStatusOk)
            return nullptr;
        SetModelDefaults(*model, type, true);
        CModel* made = model.get();
        modelLists[static_cast<size_t>(type)].push_back(std::move(model));
        result = kStatusOk;
        return made;
    } catch (const std::bad_alloc&) {
        result = kStatusOutOfMemory;
        return nullptr;
    }
}

// ---- Libraries ----

int CThread::FindLibrary(const char* name, const CLibraryOrigin* origin, int quiet)
{
    // A search of the sub-folders that stopped at its bound names the folders searched.
    auto report = [&](int id, const std::string& path, const std::string& searched = std::string()) {
        // quiet suppresses only the message; the returned status is the same either way.
        if (quiet)
            return;
        const bool where = origin && !origin->file.empty();
        const std::string line = origin && origin->line > 0 ? std::to_string(origin->line) : std::string();
        WaitDialog(this, 0, "MMME", where ? "File:" : nullptr, where ? origin->file.c_str() : "",
                   line.empty() ? nullptr : "Line:", line.c_str(), searched.empty() ? nullptr : "Searched:",
                   searched.c_str(), id, path.c_str());
    };

    std::string path;
    // A library named inside another file is looked up with that file's folder as the base, not
    // just by its bare name.
    const std::string base = origin && !origin->file.empty() ? FolderOf(origin->file) : std::string();
    std::string stopped;
    if (const int status = GetLibraryPath(path, name, base.empty() ? nullptr : base.c_str(), &stopped)) {
        report(status, path, stopped);
        return kStatusAlreadyReported;
    }
    // A library already on the list is not read again. This also ends a circle: if A names B and B
    // names A, the second request for A returns here.
    if (librarySearch.Find(path))
        return kStatusOk;

    std::shared_ptr<const CLibraryIndex> index;
    if (const int status = LoadLibraryIndex(path, index)) {
        // Running out of memory is passed on as it is, without a message; the other failures are
        // reported here and return as already reported.
        if (status == kStatusOutOfMemory)
            return status;
        report(status == kStatusEndOfInput ? kStatusCannotAccess : status, path);
        return kStatusAlreadyReported;
    }
    try {
        // The entry is added before the libraries it names are loaded. The circle check above
        // depends on that, and so does FindInLibraries, which expects a library to stand ahead of
        // those it names. The origin's file is stored to record who named it.
        librarySearch.entries.push_back({name ? name : "", path, index, origin ? origin->file : std::string()});
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }

    // The libraries it names are searched after it; a failure among them is kept, the rest still load.
    int result = kStatusOk;
    // The nested calls add to the search list and may move its entries; the items stay valid
    // because this call holds its own shared pointer to the index.
    for (const CLibraryItem& item : index->items) {
        if (item.kind != LibraryItemKind::kLibrary)
            continue;
        const CLibraryOrigin nested{path, item.line};
        const int status = FindLibrary(item.name.c_str(), &nested, quiet);
        if (status && result == kStatusOk)
            result = status;
    }
    return result;
}

namespace {

// Passes each library definition of the name to the definition sink and returns how many were
// entered. An error stops the work and sets result, but the count of those already entered is
// still returned, so the caller must look at both.
int EnterLibraryDefinitions(CThread& run, const std::string& name, bool lastOnly, int section, int level,
                            int& result)
{
    const LibraryDefinitionSink sink = GetLibraryDefinitionSink();
    // A copy is walked, so the loop does not depend on the search list staying unchanged while the
    // sink works.
    const std::vector<LibrarySearchEntry> libraries = run.librarySearch.entries;
    if (libraries.empty())
        return 0;
    const size_t first = lastOnly ? libraries.size() - 1 : 0;
    int entered = 0;
    for (size_t k = first; k < libraries.size(); ++k) {
        const LibrarySearchEntry& library = libraries[k];
        for (const CLibraryItem& item : library.index->items) {
            if (item.kind != LibraryItemKind::kDefinition || !ItemDefinesName(item, name))
                continue;
            std::string text;
            if (ReadLibraryItemText(library.path, item, text) != kStatusOk) {
                WaitDialog(&run, 0, "E", kStatusCannotAccess, library.path.c_str());
                result = kStatusAlreadyReported;
                return entered;
            }
            if (!sink)
                continue;
            CModelOrigin origin = LibraryOrigin(library, item, section);
            // LibraryOrigin sets level 0; a definition belongs to the level that asked for it.
            origin.level = level;
            if ((result = sink(&run, section, level, text.c_str(), origin)) != kStatusOk)
                return entered;
            ++entered;
        }
    }
    return entered;
}

} // namespace

// What is returned depends on kind: the index of the newly entered statement for a model, the
// number entered for definitions, and 0 for a subcircuit, a macro or a reached library. -1 means
// not found or failed, and status tells which. Libraries are searched in list order and the first
// match wins.
int CThread::FindInLibraries(const char* name, int kind, int type, int section, CLibraryHit* hit, int* status)
{
    int ignored = 0;
    int& result = status ? *status : ignored;
    result = kStatusOk;
    const std::string wanted = UpperCopy(name);

    if (kind == kLibraryIsReached) {
        std::string path;
        if (GetLibraryPath(path, name) != kStatusOk)
            return -1;
        return librarySearch.Find(path) ? 0 : -1;
    }

    // For these two kinds the type argument carries the level at which the definitions are
    // entered.
    if (kind == kLibraryAllDefinitions || kind == kLibraryLastDefinitions)
        return EnterLibraryDefinitions(*this, wanted, kind == kLibraryLastDefinitions, section, type, result);

    // Entries are added while searching (a model's AKO parent), so walk a copy.
    const std::vector<LibrarySearchEntry> libraries = librarySearch.entries;
    // For one named library: it and the libraries it names, directly or through others.
    std::vector<std::string> reached;
    if (kind == kLibraryFindSubcktIn && hit) {
        // On entry hit->path names the library to start from. One pass is enough because a library
        // stands ahead of those it names: if A names B and B names C, the list is A, B, C, and
        // reached grows in that order. A match later overwrites hit->path with the library where
        // the item was found.
        reached.push_back(hit->path);
        for (const LibrarySearchEntry& library : libraries)
            if (std::find(reached.begin(), reached.end(), library.namedBy) != reached.end())
                reached.push_back(library.path);
    }
    for (const LibrarySearchEntry& library : libraries) {
        if (kind == kLibraryFindSubcktIn && std::find(reached.begin(), reached.end(), library.path) == reached.end())
            continue;
        for (const CLibraryItem& item : library.index->items) {
            if (item.name != wanted)
                continue;
            if (kind == kLibraryFindModel && item.kind == LibraryItemKind::kModel) {
                const bool ako = item.keyword.rfind("AKO:", 0) == 0;
                // An ordinary card is judged by its keyword before it is entered. An AKO item does
                // not reveal its type there, so it is entered first and tested afterwards through
                // its parent.
                if (!ako && !TypeMatches(FindModelType(item.keyword.c_str()), type, true))
                    continue;
                std::string text;
                if (ReadLibraryItemText(library.path, item, text) != kStatusOk) {
                    WaitDialog(this, 0, "E", kStatusCannotAccess, library.path.c_str());
                    result = kStatusAlreadyReported;
                    return -1;
                }
                int index = -1;
                // Entered as an included statement, so a card with faulty parameters is kept and
                // its fault shown when the model is asked for. A nonzero status ends the search;
                // the remaining libraries are not tried.
                result = AddModelStatement(section, text.c_str(), LibraryOrigin(library, item, section), 1, &index);
                if (result)
                    return -1;
                if (ako && type >= 0 && !TypeMatches(EntryType(*this, section, index, 0), type, true))
                    continue;
                return index;
            }
            const bool subckt = item.kind == LibraryItemKind::kSubckt &&
                                (kind == kLibraryFindSubckt || kind == kLibraryFindSubcktIn);
            const bool macro = item.kind == LibraryItemKind::kMacro && kind == kLibraryFindMacro;
            if (!subckt && !macro)
                continue;
            // Without a hit record the call only answers whether the subcircuit or macro exists,
            // and its text is not read.
            if (hit) {
                hit->path = library.path;
                hit->sourceIndex = SourceFileIndex(library.path.c_str());
                hit->offset = item.offset;
                hit->line = item.line;
                if (ReadLibraryItemText(library.path, item, hit->text) != kStatusOk) {
                    WaitDialog(this, 0, "E", kStatusCannotAccess, library.path.c_str());
                    result = kStatusAlreadyReported;
                    return -1;
                }
            }
            return 0;
        }
    }
    return -1;
}
