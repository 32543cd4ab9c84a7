/*
 * Finds, counts, lists and replaces texts in the visible sections of a circuit. Each operation has
 * ItemsOf turn a category into a list of items, pairing the place of a text with a copy of it, and
 * then tests the copies with MatchText. The lists are built anew on every call; what lasts between
 * calls is the one CSchematicSearch, holding the last settings and, for each category, the index
 * to go on from. Replacing changes the circuit inside an edit step, after the matches have been
 * settled.
 */
#include "circuit/schematic_find.h"

#include "circuit/circuit_doc.h"
#include "circuit/edit_step.h"
#include "circuit/part_names.h"
#include "circuit/section_panes.h"
#include "netlist/node_numbering.h"
#include "netlist/run_object.h"
#include "netlist/schematic_macros.h"
#include "support/recent_list.h"
#include "support/wait_dialog.h"
#include "text/text_find.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace schematic_find {

constexpr int kHistoryEntries = 10;

// The categories a search walks, as CSchematicSearch numbers them.
enum Category { kComponentTypes = 0, kAttributeTexts = 1, kNodeNames = 2, kGridTexts = 3, kPartNames = 4 };
// Part names are left out because the attribute texts already contain them; walking both would
// count and find a PART value twice.
constexpr int kAllOrder[] = {kComponentTypes, kAttributeTexts, kNodeNames, kGridTexts};

// Everything not named here falls to grid texts, kFindScopeAll included, so callers deal with that
// scope before they ask.
int CategoryOfScope(int scope)
{
    switch (scope) {
    case kFindScopePartName: return kPartNames;
    case kFindScopeNodeName: return kNodeNames;
    case kFindScopeAttribute: return kAttributeTexts;
    case kFindScopeComponentType: return kComponentTypes;
    default: return kGridTexts;
    }
}

// One item of a category and the text it is searched by.
struct CItem {
    // Holds pointers into the circuit or an index into its records, so an item is good only until
    // the lists it came from change.
    CFindMatch where;
    std::string value;
};

bool Counts(const CThread& run, int section)
{
    return IsSectionVisible(run, section);
}

bool CountedObject(const CThread& run, const CCirRecord& object)
{
    return object.Drawn() && Counts(run, object.section);
}

bool IsComponent(const CCirRecord& object)
{
    return object.kind == kObjComponent && object.compDef != nullptr;
}

// A text that names a node but is flagged as kTextIsFlag is not taken as a label.
bool IsNodeLabel(const CCirText& text)
{
    return (text.flags & kTextNamesNode) != 0 && (text.flags & kTextIsFlag) == 0;
}

// Numbers the nets of the visible sections, so that node numbers and node labels are current.
void NumberNodes(CCTDoc& doc, const CThread& run)
{
    // This writes to the circuit's node records, so even a mere search for node names renumbers
    // the visible sections.
    CCircuit& circuit = doc.circuit;
    for (int s = 0; s < circuit.SectionCount(); ++s)
        if (Counts(run, s))
            NumberSectionNodes(circuit.objectList, circuit.gridTextList, circuit.sections[static_cast<size_t>(s)], s, 1);
}

// The items of a category in list order. nodeScope: grid texts that label a node join the node
// names (the Node Name scope alone).
std::vector<CItem> ItemsOf(CCTDoc& doc, int category, bool nodeScope)
{
    std::vector<CItem> items;
    const CThread* run = doc.GetThread();
    // Without a run the visibility of a section cannot be asked, so the list stays empty.
    if (!run)
        return items;
    CCircuit& circuit = doc.circuit;
    if (category == kGridTexts || category == kNodeNames) {
        if (category == kNodeNames) {
            // Numbering comes before the node records are read, because the loop below uses their
            // indexes as node numbers.
            NumberNodes(doc, *run);
            for (int s = 0; s < circuit.SectionCount(); ++s) {
                if (!Counts(*run, s))
                    continue;
                const CCirSection& section = circuit.sections[static_cast<size_t>(s)];
                // Starts at 1, so record 0 never becomes an item. A node is searched by its number
                // written out: record 12 has the value "12".
                for (size_t n = 1; n < section.nodeRecords.size(); ++n) {
                    const CNodeRecord& record = section.nodeRecords[n];
                    if (record.kind == 86)
                        continue;
                    CItem item;
                    item.where.node = static_cast<int>(n);
                    item.where.section = s;
                    item.where.page = record.page;
                    item.value = std::to_string(n);
                    items.push_back(std::move(item));
                }
            }
        }
        if (category == kGridTexts || nodeScope)
            for (CLinkNode* node = circuit.gridTextList.head; node; node = node->next) {
                CCirText* text = GridTextOfNode(node);
                // For node names only labels pass, while the grid text category takes every
                // level-1 text of a visible section, labels among them.
                if (text->level != 1 || !Counts(*run, text->section) || (category == kNodeNames && !IsNodeLabel(*text)))
                    continue;
                CItem item;
                item.where.text = text;
                item.where.section = text->section;
                item.where.page = text->page;
                item.value = text->text;
                items.push_back(std::move(item));
            }
        return items;
    }
    for (CLinkNode* node = circuit.objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (!CountedObject(*run, *object))
            continue;
        CItem item;
        item.where.object = object;
        item.where.section = object->section;
        item.where.page = object->page;
        if (category == kAttributeTexts) {
            for (size_t a = 0; a < object->attributes.size(); ++a) {
                item.where.attribute = static_cast<int>(a);
                item.value = object->attributes[a].value;
                // Copied, not moved, because the same item is filled again for the next attribute
                // of the object.
                items.push_back(item);
            }
            continue;
        }
        // The attribute branch above comes before this test, so attributes of any drawn object are
        // searched, while part names and component types need a component with a definition.
        if (!IsComponent(*object))
            continue;
        if (category == kPartNames) {
            const CCirAttrValue* part = object->FindAttr(CirAttr(kAttrPart));
            // A component without a PART attribute gives no item.
            if (!part)
                continue;
            // The pointer found lies within the attribute vector, so the difference is its index;
            // an index is what the replacing code needs to reach the attribute again.
            item.where.attribute = static_cast<int>(part - object->attributes.data());
            item.value = part->value;
        } else {
            item.value = object->compDef->name;
        }
        items.push_back(std::move(item));
    }
    return items;
}

// The first match of the category from index from to the end (wrap: then from its start up to
// from); -1 when none.
int SearchCategory(const std::vector<CItem>& items, int from, const std::string& word, bool wholeWord, bool wrap)
{
    const int count = static_cast<int>(items.size());
    // A remembered position can lie past the end when the list has become shorter. With 4 items
    // and from 9 it becomes 4: the first loop finds nothing and wrapping searches 0 to 3.
    from = std::clamp(from, 0, count);
    for (int i = from; i < count; ++i)
        if (MatchText(items[static_cast<size_t>(i)].value, word, wholeWord) == 0)
            return i;
    // With 5 items and from 3 the order is 3, 4, 0, 1, 2, so the item found last is tried again
    // only after all the others.
    if (wrap)
        for (int i = 0; i < from; ++i)
            if (MatchText(items[static_cast<size_t>(i)].value, word, wholeWord) == 0)
                return i;
    return -1;
}

} // namespace schematic_find

using namespace schematic_find;

char ScopeLetter(int scope)
{
    switch (scope) {
    case kFindScopePartName: return 'P';
    case kFindScopeNodeName: return 'N';
    case kFindScopeAttribute: return 'A';
    case kFindScopeComponentType: return 'C';
    case kFindScopeGridText: return 'G';
    default: return 'a';
    }
}

int ScopeOfLetter(int letter)
{
    // Inverts ScopeLetter by trying each scope before kFindScopeAll; a letter that fits none, 'a'
    // among them, means all.
    for (int scope = kFindScopePartName; scope < kFindScopeAll; ++scope)
        if (ScopeLetter(scope) == letter)
            return scope;
    return kFindScopeAll;
}

// Returns 0 for a match and 1 for none, as a comparison would, so callers must test against 0. An
// empty word matches nothing, which keeps an empty search from hitting every item.
int MatchText(const std::string& value, const std::string& word, bool wholeWord)
{
    if (word.empty())
        return 1;
    return FindInText(value, 0, 0, word, wholeWord, false) >= 0 ? 0 : 1;
}

std::string ReplaceInText(const std::string& value, const std::string& word, const std::string& replacement,
                          bool wholeWord)
{
    // ReplaceMatches wants somewhere to put its count, which is of no use here.
    int count = 0;
    return ReplaceMatches(value, word, replacement, wholeWord, &count);
}

bool ReplaceLeavesEmpty(const std::string& text, const std::string& word, const std::string& replacement,
                        bool wholeWord)
{
    // Blanks and line breaks count as nothing: replacing "R1" in " R1 " by an empty text leaves
    // two spaces, so the result is true. Callers delete such a grid text instead of keeping one
    // that cannot be seen.
    return ReplaceInText(text, word, replacement, wholeWord).find_first_not_of("\r\n\t ") == std::string::npos;
}

std::string MatchCountText(int count)
{
    if (count <= 0)
        return "No Matches Found";
    if (count == 1)
        return "1 Match";
    return std::to_string(count) + " Matches";
}

void ReportNoMatch(const std::string& text)
{
    WaitDialog(nullptr, 0, "E", kMsgNoItemsFound, text.c_str());
}

// One search state serves all documents. FindInSchematic compares the document it belongs to and
// starts over when another one is searched.
CSchematicSearch& SchematicSearch()
{
    static CSchematicSearch search;
    return search;
}

CRecentList& SchematicSearchHistory()
{
    static CRecentList history(kHistoryEntries, "SEARCHTEXT_");
    return history;
}

CRecentList& SchematicReplaceHistory()
{
    static CRecentList history(kHistoryEntries, "REPLACETEXT_");
    return history;
}

void ResetSearchHistories()
{
    SchematicSearchHistory().FreeAll();
    SchematicReplaceHistory().FreeAll();
}

int CountSchematicMatches(CCTDoc& doc)
{
    const CSchematicSearch& search = SchematicSearch();
    if (search.text.empty())
        return 0;
    std::vector<int> categories;
    if (search.scope == kFindScopeAll)
        categories.assign(std::begin(kAllOrder), std::end(kAllOrder));
    else
        categories.push_back(CategoryOfScope(search.scope));
    int count = 0;
    // Items are counted, not occurrences: a text that holds the word twice adds one.
    for (int category : categories)
        for (const CItem& item : ItemsOf(doc, category, false))
            count += MatchText(item.value, search.text, search.wholeWord) == 0 ? 1 : 0;
    return count;
}

std::vector<std::pair<std::string, int>> SchematicMatchList(CCTDoc& doc, int scope)
{
    // The set sorts by value and then by scope and drops repeats. "OUT" on three grid texts is
    // listed once, but "OUT" as both a grid text and an attribute is listed twice, once under each
    // scope.
    std::set<std::pair<std::string, int>> values;
    auto add = [&](int category, int tag, bool nodeScope) {
        for (const CItem& item : ItemsOf(doc, category, nodeScope))
            if (!item.value.empty())
                values.insert({item.value, tag});
    };
    switch (scope) {
    case kFindScopeAll:
        add(kComponentTypes, kFindScopeComponentType, false);
        add(kAttributeTexts, kFindScopeAttribute, false);
        add(kGridTexts, kFindScopeGridText, false);
        add(kNodeNames, kFindScopeNodeName, false);
        break;
    // Only this scope takes in the labels. Under kFindScopeAll they already come with the grid
    // texts.
    case kFindScopeNodeName: add(kNodeNames, scope, true); break;
    default: add(CategoryOfScope(scope), scope, false); break;
    }
    return {values.begin(), values.end()};
}

CFindMatch FindInSchematic(CCTDoc& doc, const std::string& text, int scope, bool silent, bool wholeWord)
{
    CSchematicSearch& search = SchematicSearch();
    // The settings are stored even when the text is empty or nothing is found, because
    // CountSchematicMatches reads them from here.
    search.text = text;
    search.scope = scope;
    search.wholeWord = wholeWord;
    if (search.document != &doc) {
        // Positions of another circuit start again at the first item.
        std::fill(std::begin(search.next), std::end(search.next), 0);
        search.document = &doc;
    }
    CFindMatch found;
    if (text.empty())
        return found;
    // A hit at index 6 sets the next position to 7, so repeating the search moves on. A miss sets
    // it to 0, which lets the next try of that category begin at its start.
    auto tryCategory = [&](int category, bool wrap) {
        const std::vector<CItem> items = ItemsOf(doc, category, category == kNodeNames && scope == kFindScopeNodeName);
        const int at = SearchCategory(items, search.next[category], text, wholeWord, wrap);
        if (at < 0) {
            search.next[category] = 0;
            return false;
        }
        search.next[category] = at + 1;
        found = items[static_cast<size_t>(at)].where;
        return true;
    };
    if (scope != kFindScopeAll) {
        tryCategory(CategoryOfScope(scope), true);
    } else {
        // From the category searched last round the four, and that one once more from its start.
        const int start = static_cast<int>(std::find(std::begin(kAllOrder), std::end(kAllOrder), search.lastCategory) -
                                            std::begin(kAllOrder)) % 4;
        // Five tries for four categories: the first begins part way through its list, and its miss
        // resets the position, so the fifth covers the items skipped before. If node names came
        // last, the order is node names, grid texts, component types, attributes, node names.
        for (int step = 0; step <= 4 && !found.Found(); ++step) {
            const int category = kAllOrder[(start + step) % 4];
            // No wrapping here, otherwise the search would circle within one category and never
            // reach the next.
            if (tryCategory(category, false))
                search.lastCategory = category;
        }
    }
    if (!found.Found() && !silent)
        ReportNoMatch(text);
    return found;
}

int ReplaceAllInSchematic(CCTDoc& doc, const std::string& text, int scope, bool wholeWord,
                          const std::string& replacement)
{
    CSchematicSearch& search = SchematicSearch();
    search.text = text;
    search.scope = scope;
    search.wholeWord = wholeWord;
    // Replacing alters or removes items, so the remembered indexes would no longer point to where
    // a search left off.
    std::fill(std::begin(search.next), std::end(search.next), 0);
    auto* schematic = dynamic_cast<CCirDoc*>(&doc);
    std::vector<int> categories;
    switch (scope) {
    case kFindScopePartName: categories = {kPartNames}; break;
    case kFindScopeAttribute: categories = {kAttributeTexts}; break;
    case kFindScopeGridText: categories = {kGridTexts}; break;
    case kFindScopeAll: categories = {kAttributeTexts, kGridTexts}; break;
    // Node names and component types leave the list of categories empty, so such a call ends as
    // one without matches.
    default: break;
    }
    std::vector<CItem> matches;
    if (!text.empty())
        for (int category : categories)
            for (CItem& item : ItemsOf(doc, category, false))
                if (MatchText(item.value, text, wholeWord) == 0)
                    matches.push_back(std::move(item));
    // A document that is not a CCirDoc cannot run the edit step and is answered like a search
    // without matches.
    if (matches.empty() || !schematic) {
        ReportNoMatch(text);
        return 0;
    }
    int replaced = 0;
    const int status = edit_step::RunEdit(*schematic, "Replace All", [&](edit_step::CEditStep& step) {
        step.changing = true;
        // Deletion is put off until all matches are handled, so that no grid text disappears while
        // the loop still works through pointers to them.
        std::unordered_set<const CCirText*> emptied;
        for (CItem& item : matches) {
            // Counts items, including grid texts that end up deleted, and not single occurrences
            // within a text.
            ++replaced;
            if (CCirText* gridText = item.where.text) {
                step.textsChanged = true;
                if (ReplaceLeavesEmpty(gridText->text, text, replacement, wholeWord))
                    emptied.insert(gridText);
                else
                    gridText->text = ReplaceInText(gridText->text, text, replacement, wholeWord);
                continue;
            }
            CCirRecord& object = *item.where.object;
            CCirAttrValue& attr = object.attributes[static_cast<size_t>(item.where.attribute)];
            attr.SetValue(ReplaceInText(attr.value, text, replacement, wholeWord).c_str());
            // The flag is set after the value has changed, and a component's part name is counted
            // from the new value.
            object.attrTextsStale = true;
            if (object.kind == kObjComponent)
                CountPartName(step.run, &object);
            step.touched.push_back(object.objectId);
        }
        CLinkList& texts = step.doc.circuit.gridTextList;
        for (CLinkNode* node = texts.head; node;)
            node = emptied.count(GridTextOfNode(node)) ? texts.Delete(node) : node->next;
        return 0;
    }).status;
    // A failed edit gives -1, which callers can tell from 0 for no matches.
    return status == 0 ? replaced : -1;
}

bool ReplaceSelectedItem(CCTDoc& doc, CCirRecord* object, CCirText* text, const std::string& search, int scope,
                         bool wholeWord, const std::string& replacement)
{
    auto* schematic = dynamic_cast<CCirDoc*>(&doc);
    // Exactly one of object and text must be given: the comparison is true, and the call refused,
    // when both are null or both are set. Component types can be found but not replaced.
    if (!schematic || (object == nullptr) == (text == nullptr) || scope == kFindScopeComponentType)
        return false;
    if (text) {
        // The text must still fit the scope and, on the next line, the search, since what is
        // selected need not be the result of the last find. Under Node Name only a label will do.
        const bool counts = scope == kFindScopeNodeName ? IsNodeLabel(*text)
                                                        : scope == kFindScopeGridText || scope == kFindScopeAll;
        if (!counts || MatchText(text->text, search, wholeWord) != 0)
            return false;
        // Decided before the edit starts, because the name of the step depends on it: removing the
        // text is shown as a deletion.
        const bool empties = ReplaceLeavesEmpty(text->text, search, replacement, wholeWord);
        return edit_step::RunEdit(*schematic, empties ? "Delete" : "Replace", [&](edit_step::CEditStep& step) {
                   step.changing = true;
                   step.textsChanged = true;
                   CLinkList& texts = step.doc.circuit.gridTextList;
                   // The list is walked because Delete takes the node and only the text is known
                   // here. The loop must stop after the hit, as its node may be gone.
                   for (CLinkNode* node = texts.head; node; node = node->next)
                       if (GridTextOfNode(node) == text) {
                           if (empties)
                               texts.Delete(node);
                           else
                               text->text = ReplaceInText(text->text, search, replacement, wholeWord);
                           break;
                       }
                   return 0;
               }).status == 0;
    }
    // An object offers only attributes to replace, so the node name and grid text scopes are
    // refused.
    if (scope != kFindScopePartName && scope != kFindScopeAttribute && scope != kFindScopeAll)
        return false;
    // The attribute: the PART for Part Name, else the first attribute that matches.
    int index = -1;
    // The loop ends as soon as index is set. If attributes 1 and 3 both match, only 1 is replaced
    // and a further call is needed for 3.
    for (size_t a = 0; a < object->attributes.size() && index < 0; ++a) {
        const CCirAttrValue& attr = object->attributes[a];
        if (scope == kFindScopePartName && !AttrMatches(attr, CirAttr(kAttrPart)))
            continue;
        if (MatchText(attr.value, search, wholeWord) == 0)
            index = static_cast<int>(a);
    }
    if (index < 0)
        return false;
    // Ids are stamped before this one is read, since step.touched names the object by its id.
    doc.circuit.StampObjectIds();
    const int32_t id = object->objectId;
    return edit_step::RunEdit(*schematic, "Replace", [&](edit_step::CEditStep& step) {
               step.changing = true;
               // The attribute is reached by index inside the step instead of through the
               // reference used in the loop above.
               CCirAttrValue& attr = object->attributes[static_cast<size_t>(index)];
               attr.SetValue(ReplaceInText(attr.value, search, replacement, wholeWord).c_str());
               object->attrTextsStale = true;
               if (object->kind == kObjComponent)
                   CountPartName(step.run, object);
               step.touched.push_back(id);
               return 0;
           }).status == 0;
}
