/*
 * Finds the models that a circuit's parts name and changes the LOT and DEV tolerances of their
 * parameters. Types, Models and Parameters lead from the parts to the model types, to one entry
 * per section, type and model, and to "name=text" lines; ChangeTolerances works on such entries.
 * Tolerances are written into a model statement on a text page of the section, and a model without
 * one there first gets it through CGridModel. The first change saves one undo step, recorded in
 * applied_, which later changes share and CancelChanges takes back.
 */
#include "app/tolerance_editor.h"

#include "app/part_model.h"
#include "circuit/circuit_doc.h"
#include "circuit/component_info.h"
#include "cirdata/circuit_records.h"
#include "models/library_index.h"
#include "models/model_params.h"
#include "models/model_types.h"
#include "support/cir_object.h"
#include "support/doc_change.h"
#include "support/number_text.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/text_scan.h"

#include <strings.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace {

// The parts that take part in editing, with a kind whose parts name models.
template <typename Op>
void ForEachModelPart(CCTDoc& doc, Op op)
{
    for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (object->kind != kObjComponent || object->level != 1 || object->madeByNetlist || object->disabled)
            continue;
        const CCirSection* section = doc.circuit.GetSection(object->section);
        if (!section || section->placeholder)
            continue;
        const int kindType = KindModelType(object->compKind);
        // The range is tested first, so that ModelParams is asked only about types from 0 to
        // kSearchableModelTypes - 1.
        if (kindType < 0 || kindType >= kSearchableModelTypes || ModelParams(kindType).empty())
            continue;
        op(*object, kindType);
    }
}

// Trimming and upper case make " 2n3904" and "2N3904" one model, both in the keys of the maps and
// in the exact comparison of LocalStatement. Empty when the part names no model.
std::string ModelNameOf(const CCirRecord& part)
{
    return UpperCopy(TrimmedCopy(part.GetAttrValue(CirAttr(kAttrModel))));
}

std::string PartNameOf(const CCirRecord& part)
{
    return part.GetAttrValue(CirAttr(kAttrPart));
}

std::string ParamName(int type, int index)
{
    return ModelParams(type)[static_cast<size_t>(index)].name;
}

} // namespace

CToleranceEditor::CToleranceEditor(CCTDoc& doc) : doc_(doc)
{
    format.Set("3");
}

// The type comes from the loaded model, since it can differ from the one the component kind
// suggests. A part without a model counts under the type of its kind; -1 means that the model
// could not be loaded.
int CToleranceEditor::ResolvedType(int section, int kindType, const std::string& model)
{
    if (model.empty() || model == kBlankModelEntry)
        return kindType;
    CGridModel grid;
    if (!grid.Load(doc_, section, kindType, model))
        return -1;
    return grid.Type();
}

std::vector<CToleranceTypeEntry> CToleranceEditor::Types()
{
    std::set<int> marked;
    // Many parts share a model, so each combination of section, kind type and name is loaded once.
    // The section belongs to the key because the model is loaded for that section. Failures are
    // remembered too, as -1.
    std::map<std::tuple<int, int, std::string>, int> resolved;
    ForEachModelPart(doc_, [&](CCirRecord& part, int kindType) {
        const std::string model = ModelNameOf(part);
        const auto key = std::make_tuple(part.section, kindType, model);
        auto found = resolved.find(key);
        if (found == resolved.end())
            found = resolved.emplace(key, ResolvedType(part.section, kindType, model)).first;
        if (found->second >= 0)
            marked.insert(found->second);
    });
    std::vector<CToleranceTypeEntry> types;
    char name[101];
    // The set gives each type once, in ascending order.
    for (const int type : marked) {
        GetModelTypeName(type, name, sizeof name);
        types.push_back({type, name});
    }
    return types;
}

std::vector<CToleranceModelEntry> CToleranceEditor::Models(const std::vector<int>& types)
{
    std::vector<CToleranceModelEntry> entries;
    const bool sections = doc_.circuit.sections.size() > 1;
    std::map<std::tuple<int, int, std::string>, int> resolved;
    // Going section by section keeps the entries of a section together; within it they follow the
    // first part that uses each model.
    for (size_t s = 0; s < doc_.circuit.sections.size(); ++s) {
        const int section = static_cast<int>(s);
        std::vector<CToleranceModelEntry> own;
        ForEachModelPart(doc_, [&](CCirRecord& part, int kindType) {
            if (part.section != section)
                return;
            std::string model = ModelNameOf(part);
            const auto key = std::make_tuple(section, kindType, model);
            auto found = resolved.find(key);
            if (found == resolved.end())
                found = resolved.emplace(key, ResolvedType(section, kindType, model)).first;
            const int type = found->second;
            // A model that could not be loaded has type -1, which Types never returns, so its
            // parts drop out here.
            if (std::find(types.begin(), types.end(), type) == types.end())
                return;
            // Parts without a model gather under one visible entry for each type.
            if (model.empty())
                model = kBlankModelEntry;
            auto entry = std::find_if(own.begin(), own.end(), [&](const CToleranceModelEntry& e) {
                return e.type == type && e.model == model;
            });
            if (entry == own.end()) {
                own.push_back({section, type, model, {}, {}});
                // push_back may move the elements, so the iterator has to be taken again.
                entry = own.end() - 1;
            }
            entry->parts.push_back(PartNameOf(part));
        });
        for (CToleranceModelEntry& entry : own) {
            std::string parts;
            for (const std::string& name : entry.parts)
                parts += (parts.empty() ? "" : ",") + name;
            // Parts Q1 and Q2 with the model 2N3904 give "2N3904 (Q1,Q2)"; the section name and a
            // colon go in front when the circuit has several sections.
            entry.text = entry.model + " (" + parts + ")";
            if (sections)
                entry.text = std::string(doc_.circuit.GetSectionName(section)) + ":" + entry.text;
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

// Returns the first model statement with exactly this name on the section's text pages in use, or
// an empty string. page, offset and length are set only when one is found; they tell
// ChangeTolerances which characters to replace.
std::string CToleranceEditor::LocalStatement(int section, const std::string& model, int* page, size_t* offset,
                                             size_t* length)
{
    const CCirSection* owner = doc_.circuit.GetSection(section);
    for (int p = 0; owner && p < owner->PageCount(); ++p) {
        const CCirPage* record = owner->Page(p);
        if (!record || record->kind != kPageText || !owner->IsPageInUse(p) || !record->text)
            continue;
        const std::string& text = record->text->Edit();
        for (const CLibraryItem& item : ScanLibraryText(text))
            if (item.kind == LibraryItemKind::kModel && item.name == model) {
                size_t end = static_cast<size_t>(item.offset + item.length);
                // The line ends after the statement stay out of the range, so replacing it does
                // not join it to the line that follows.
                while (end > static_cast<size_t>(item.offset) && (text[end - 1] == '\n' || text[end - 1] == '\r'))
                    --end;
                *page = p;
                *offset = static_cast<size_t>(item.offset);
                *length = end - *offset;
                return text.substr(*offset, *length);
            }
    }
    return "";
}

// The section's own statement comes first, and its text is returned as written, tolerances
// included. Only when it does not give the parameter is the loaded model asked. "undefined" stands
// for a blank entry, a model that cannot be loaded and a value the model leaves open.
std::string CToleranceEditor::ParameterText(const CToleranceModelEntry& model, int modelType, int index)
{
    int page = -1;
    size_t offset = 0, length = 0;
    const std::string name = ParamName(modelType, index);
    const std::string statement = LocalStatement(model.section, model.model, &page, &offset, &length);
    if (!statement.empty())
        if (std::string text = TrimmedCopy(ModelParamText(statement, name)); !text.empty())
            return text;
    CGridModel grid;
    if (model.model == kBlankModelEntry || !grid.Load(doc_, model.section, model.type, model.model))
        return "undefined";
    const std::string value = grid.Text(index);
    if (strcasecmp(value.c_str(), "UNDEFINED") == 0)
        return "undefined";
    // A value the model holds as a number is written in the editor's number format.
    int error = 0;
    const double number = StrToValue(value.c_str(), &error, nullptr, nullptr);
    // Text that does not read as a number is passed on unchanged.
    if (error)
        return value;
    char buffer[64];
    return TrimmedCopy(FormatValueToRead(buffer, sizeof buffer, number, format.digits, format.letter, 0));
}

// Merges the parameters of all the models by name, in the order they are first met. The map holds
// the texts and the vector the order, which the map alone would lose.
std::vector<std::string> CToleranceEditor::Parameters(const std::vector<CToleranceModelEntry>& models)
{
    std::vector<std::string> names;
    std::map<std::string, std::string> texts;
    for (const CToleranceModelEntry& model : models) {
        const int type = model.type;
        if (type < 0)
            continue;
        for (int index = 0; index < static_cast<int>(ModelParams(type).size()); ++index) {
            if (!ParameterTakesTolerance(type, index))
                continue;
            const std::string name = ParamName(type, index);
            const std::string text = ParameterText(model, type, index);
            const auto found = texts.find(name);
            if (found == texts.end()) {
                texts.emplace(name, text);
                names.push_back(name);
            } else if (strcasecmp(found->second.c_str(), text.c_str()) != 0) {
                // If one model has BF=100 and another BF=200, the single BF entry shows the mixed
                // text. A third model with 100 does not bring the number back, as it is compared
                // with the mixed text.
                found->second = kMixedDataText;
            }
        }
    }
    std::vector<std::string> entries;
    for (const std::string& name : names)
        entries.push_back(name + "=" + texts[name]);
    return entries;
}

// -1 stands both for an empty selection and for models of different types.
int CToleranceEditor::CommonModelType(const std::vector<CToleranceModelEntry>& models)
{
    if (models.empty())
        return -1;
    for (const CToleranceModelEntry& model : models)
        if (model.type != models.front().type)
            return -1;
    return models.front().type;
}

// Must succeed before anything is written to the circuit. Only the first call saves an undo step;
// when that fails applied_ stays false, so the next change tries again.
bool CToleranceEditor::BeginChange()
{
    if (applied_)
        return true;
    if (doc_.SaveUndo("Change Tolerance") != kStatusOk)
        return false;
    applied_ = true;
    return true;
}

// Takes each model in turn: collects the parameters, makes sure the section has a statement of its
// own, edits a copy of it and puts the copy back on the page. With a set, the arguments
// parameters, lot and dev have no effect. changed counts the parameters whose text became
// different. Models that could not be written are listed by their text in notWritten, which may be
// null.
int CToleranceEditor::ChangeTolerances(std::vector<CToleranceModelEntry>& models,
                                       const std::vector<std::string>& parameters, const CToleranceGroup& lot,
                                       const CToleranceGroup& dev, const CToleranceSet* set, int* changed,
                                       std::vector<std::string>* notWritten)
{
    *changed = 0;
    // Both values are checked before the first model is touched, so a refused tolerance leaves the
    // circuit as it was.
    if (!set)
        for (const CToleranceGroup* group : {&lot, &dev})
            if (group->action == CToleranceAction::kAddChange)
                if (const int refusal = CheckToleranceValue(group->tolerance))
                    return refusal;
    const std::string lotText = BuildToleranceText("LOT", lot.number, lot.distribution, lot.tolerance);
    const std::string devText = BuildToleranceText("DEV", dev.number, dev.distribution, dev.tolerance);
    for (CToleranceModelEntry& model : models) {
        // The positions in set->texts are parameter indexes of the set's own type and would name
        // other parameters in another type.
        if (set && model.type != set->modelType)
            continue;
        // The parameters that change in this model.
        std::vector<int> indexes;
        if (set) {
            for (int index = 0; index < static_cast<int>(set->texts.size()); ++index)
                if (ParameterTakesTolerance(model.type, index))
                    indexes.push_back(index);
        } else {
            for (const std::string& entry : parameters) {
                // Only the part before the equals sign counts: "BF=100" gives "BF". The text after
                // it may be the mixed one and is read anew for each model.
                const std::string name = entry.substr(0, entry.find('='));
                const int index = FindModelParameterExact(model.type, name.c_str());
                if (index >= 0)
                    indexes.push_back(index);
            }
        }
        // Tested before a name is asked for and before a statement is made, so a model without a
        // matching parameter causes neither.
        if (indexes.empty())
            continue;
        // A blank entry has no model to write to, so the assignModel callback must supply a name.
        // Without a callback, or with an empty answer, the entry is reported as not written.
        if (model.model == kBlankModelEntry) {
            const std::string name = assignModel ? UpperCopy(TrimmedCopy(assignModel(model.section, model.type))) : "";
            if (name.empty()) {
                if (notWritten)
                    notWritten->push_back(model.text);
                continue;
            }
            // The name is stored in the caller's entry, so the steps below and later calls find
            // the model under it.
            model.model = name;
        }
        int page = -1;
        size_t offset = 0, length = 0;
        std::string statement = LocalStatement(model.section, model.model, &page, &offset, &length);
        if (statement.empty()) {
            // The undo step has to come before WriteBack, which already changes the circuit.
            if (!BeginChange())
                return kStatusAlreadyReported;
            // A library's model, or one nobody defines: a statement of the circuit's own first.
            CGridModel grid;
            std::string why;
            if (!grid.Load(doc_, model.section, model.type, model.model) || !grid.WriteBack(doc_, model.section, &why)) {
                if (notWritten)
                    notWritten->push_back(model.text);
                continue;
            }
            // The statement has only now been written, so its page and position must be looked up.
            statement = LocalStatement(model.section, model.model, &page, &offset, &length);
            if (statement.empty()) {
                if (notWritten)
                    notWritten->push_back(model.text);
                continue;
            }
        }
        // All the edits go into this copy. The page itself stays untouched until the end, which
        // keeps offset and length valid for the one replacement.
        std::string updated = statement;
        for (const int index : indexes) {
            const std::string name = ParamName(model.type, index);
            CToleranceParts parts = SplitToleranceText(ParameterText(model, model.type, index));
            // A parameter without a value has nothing a tolerance could apply to.
            if (strcasecmp(parts.value.c_str(), "undefined") == 0)
                continue;
            // ParameterText reads the page, which this loop has not written yet: take the text of
            // the statement as it is updated.
            if (const std::string current = TrimmedCopy(ModelParamText(updated, name)); !current.empty())
                parts = SplitToleranceText(current);
            if (set) {
                // The set holds tolerances without a value. The "0 " puts one in front, giving the
                // text the shape it has in a statement; only lot and dev are taken from the
                // result.
                const CToleranceParts from = SplitToleranceText("0 " + set->texts[static_cast<size_t>(index)]);
                parts.lot = from.lot;
                parts.dev = from.dev;
            } else {
                // An action that is neither of the two leaves the group as the statement has it,
                // so LOT can change while DEV stays.
                if (lot.action == CToleranceAction::kAddChange)
                    parts.lot = lotText;
                else if (lot.action == CToleranceAction::kRemove)
                    parts.lot.clear();
                if (dev.action == CToleranceAction::kAddChange)
                    parts.dev = devText;
                else if (dev.action == CToleranceAction::kRemove)
                    parts.dev.clear();
            }
            const std::string text = JoinToleranceText(parts);
            const std::string current = TrimmedCopy(ModelParamText(updated, name));
            // A parameter the statement does not give, left without tolerances, stays out of it.
            if (current.empty() && parts.lot.empty() && parts.dev.empty())
                continue;
            // Setting a tolerance that is already there changes nothing and is not counted.
            if (current != text) {
                updated = SetModelParamText(updated, name, text);
                ++*changed;
            }
        }
        if (updated != statement) {
            // A model that already had its own statement has not passed the earlier call, so the
            // undo step may still be due here.
            if (!BeginChange())
                return kStatusAlreadyReported;
            CCirPage* record = doc_.circuit.GetSection(model.section)->Page(page);
            record->text->Edit().replace(offset, length, updated);
            record->text->lineCount = 0;
        }
    }
    // One mark and one notification serve all the models changed in this call.
    if (*changed > 0) {
        doc_.MarkChanged();
        doc_.Notify(CDocChange::Edited());
    }
    return kStatusOk;
}

// The type is compared with that of the component kind, as there is no model to load. The pointers
// refer to the circuit's own records and hold only as long as those parts exist.
std::vector<CCirRecord*> CToleranceEditor::PartsWithoutModel(int section, int type)
{
    std::vector<CCirRecord*> parts;
    ForEachModelPart(doc_, [&](CCirRecord& part, int kindType) {
        if (part.section == section && kindType == type && ModelNameOf(part).empty())
            parts.push_back(&part);
    });
    std::sort(parts.begin(), parts.end(), [](CCirRecord* a, CCirRecord* b) {
        // The natural order puts Q2 before Q10, where a plain text comparison would do the
        // reverse.
        return str_cmpnatural(PartNameOf(*a).c_str(), PartNameOf(*b).c_str()) < 0;
    });
    return parts;
}

std::vector<std::string> CToleranceEditor::PartNames(const std::vector<CCirRecord*>& parts)
{
    std::vector<std::string> names;
    for (const CCirRecord* part : parts)
        names.push_back(PartNameOf(*part));
    return names;
}

// Gives the parts a model name and makes sure that the section can find a model under it. why must
// not be null; it receives the reason when the name or the selection is empty, or when the model
// cannot be made.
bool CToleranceEditor::AssignModel(int section, int type, const std::vector<CCirRecord*>& parts,
                                   const std::string& name, std::string* why)
{
    const std::string model = TrimmedCopy(name);
    if (model.empty() || parts.empty()) {
        *why = model.empty() ? "A model name must be entered." : "No component is selected.";
        return false;
    }
    if (!BeginChange())
        return false;
    int page = -1;
    size_t offset = 0, length = 0;
    // The search needs the name in upper case because it compares exactly; the parts receive it
    // with the case that was entered.
    if (LocalStatement(section, UpperCopy(model), &page, &offset, &length).empty()) {
        CGridModel grid;
        if (!grid.Load(doc_, section, type, model))
            return (*why = "The model " + model + " cannot be made for the type."), false;
        // A model that Load found stays where it is; only an unknown one gets a statement in this
        // section.
        if (!grid.Found() && !grid.WriteBack(doc_, section, why))
            return false;
    }
    // The parts come last, so that a failure above leaves their model names unchanged.
    for (CCirRecord* part : parts)
        doc_.circuit.SetObjectAttr(part, CirAttr(kAttrModel), model.c_str(), false);
    doc_.MarkChanged();
    doc_.Notify(CDocChange::Edited());
    return true;
}

// set.texts must already have one place for each parameter, as its size is not changed here.
// Values are dropped and only the tolerances kept; trimming removes the blank left over when LOT
// or DEV is missing.
void CToleranceEditor::FillSetFromModel(CToleranceSet& set, const CToleranceModelEntry& model)
{
    for (size_t index = 0; index < set.texts.size(); ++index) {
        const CToleranceParts parts = SplitToleranceText(ParameterText(model, model.type, static_cast<int>(index)));
        set.texts[index] = TrimmedCopy(parts.lot + " " + parts.dev);
    }
}

void CToleranceEditor::CancelChanges()
{
    // Without this test the call would take back an undo step that is not the editor's own.
    if (!applied_)
        return;
    doc_.CancelUndoStep(true);
    // A later change then saves a new undo step.
    applied_ = false;
}
