// The circuit's records and sections, its copy, and the lookups of its sections and pages.
#include "cirdata/circuit.h"

#include "support/list_records.h"
#include "support/status_codes.h"

#include <algorithm>
#include <memory>
#include <new>
#include <strings.h>
#include <utility>

namespace {

// The first page of the kind (text pages only for kPageText), preferring one in use when the
// section itself is in use.
int FirstPageOfKind(const CCirSection& section, int kind)
{
    // Holds the fallback answer. In an enabled section whose schematic pages are 0 (not enabled)
    // and 2 (enabled), page 0 is noted here and the search goes on to return 2; were page 2 not
    // enabled either, 0 would be returned.
    int first = -1;
    for (int index = 0; index < section.PageCount(); ++index) {
        const CCirPage& page = section.pages[static_cast<size_t>(index)];
        if (page.kind != kind)
            continue;
        // A section that is not enabled takes its first page of the kind at once, because the
        // state of its pages is then no ground for preferring one.
        if (!section.enabled || page.IsEnabled())
            return index;
        if (first < 0)
            first = index;
    }
    return first;
}

int CountPagesOfKind(const CCirSection* section, int kind)
{
    if (!section)
        return 0;
    return static_cast<int>(std::count_if(section->pages.begin(), section->pages.end(),
                                          [kind](const CCirPage& page) { return page.kind == kind; }));
}

// The first text page (kind 1) named exactly name; -1 when none.
int ExactTextPage(const CCirSection& section, const char* name)
{
    // The comparison respects case, unlike the section lookup in FindSection, and a schematic or
    // info page of the same name is passed over.
    for (int index = 0; index < section.PageCount(); ++index) {
        const CCirPage& page = section.pages[static_cast<size_t>(index)];
        if (page.kind == kPageText && page.name == name)
            return index;
    }
    return -1;
}

} // namespace

// ---- the records, their copy ----

CCircuit::CCircuit()
{
    InitLists();
}

CCircuit::CCircuit(const CCircuit& other)
{
    // The lists need their node size and destructor before the first record is appended, so this
    // comes ahead of the copying.
    InitLists();
    CopyRecordsFrom(other);
}

CCircuit& CCircuit::operator=(const CCircuit& other)
{
    // Assigning a circuit to itself must stop here, since the next step would free the very
    // records that are to be copied. The lists and sections are emptied first because
    // CopyRecordsFrom appends to what it finds.
    if (this != &other) {
        FreeCircuitRecords();
        sections.clear();
        CopyRecordsFrom(other);
    }
    return *this;
}

void CCircuit::InitLists()
{
    // ObjectSizeTable gives the same size for each object kind, so the component entry fits wires,
    // graphic objects and buses too, and one list can hold them all.
    objectList.nodeSize = ObjectSizeTable[kObjComponent];
    // Records own strings and attribute lists, so freeing a node has to run the record's
    // destructor as well; each list gets the one for its own record type.
    objectList.destructor = DestroyListRecord<CCirRecord>;
    objectList.chunkedNodes = true;   // a netlist's elements are made one after another and go together
    gridTextList.nodeSize = ListRecordSize<CCirText>();
    gridTextList.destructor = DestroyListRecord<CCirText>;
}

void CCircuit::CopyRecordsFrom(const CCircuit& other)
{
    documentKind = other.documentKind;
    // The id counter goes along with the records, which keep their ids. A counter starting again
    // at 1 would let StampObjectIds hand out ids already in use.
    nextObjectId = other.nextObjectId;
    sections = other.sections;   // text and info pages share the texts copied
    // A macro expansion's note points into the other circuit's records.
    for (CCirSection& section : sections)
        section.missingHiddenElement = nullptr;
    // Appending in list order keeps the order of the source, on which id stamping and the
    // first-match lookup of FindObject depend.
    for (CLinkNode* node = other.objectList.head; node; node = node->next)
        AppendCopy(*ObjectOfNode(node));
    for (CLinkNode* node = other.gridTextList.head; node; node = node->next)
        AppendCopy(*GridTextOfNode(node));
}

CCirRecord& CCircuit::AppendCopy(const CCirRecord& object)
{
    // The list reports exhausted memory by a null record, which is turned into an exception here
    // so that callers can use the returned reference without a test.
    CCirRecord* copy = AddListRecord<CCirRecord>(objectList);
    if (!copy)
        throw std::bad_alloc();
    // The object's id is copied too. A copy appended to the circuit it came from shares its id
    // with the original until it is given another, and FindObject then finds the earlier drawn
    // one.
    copy->CopyFrom(object);
    return *copy;
}

CCirText& CCircuit::AppendCopy(const CCirText& text)
{
    CCirText* copy = AddListRecord<CCirText>(gridTextList);
    if (!copy)
        throw std::bad_alloc();
    copy->CopyFrom(text);
    return *copy;
}

void CCircuit::FreeCircuitRecords()
{
    objectList.RemoveAll();
    gridTextList.RemoveAll();
}

namespace {

// The two lists exchange their nodes; both keep their settings.
void SwapListNodes(CLinkList& one, CLinkList& other)
{
    // Only the nodes and their count move. The node size and destructor can stay because InitLists
    // gives them the same values in each circuit.
    std::swap(one.head, other.head);
    std::swap(one.tail, other.tail);
    std::swap(one.count, other.count);
}

} // namespace

void CCircuit::Swap(CCircuit& other)
{
    // A pointer to a record stays valid across the exchange but belongs to the other circuit
    // afterwards. The document kind is not exchanged, so both circuits should be of the same kind.
    SwapListNodes(objectList, other.objectList);
    SwapListNodes(gridTextList, other.gridTextList);
    sections.swap(other.sections);
    std::swap(nextObjectId, other.nextObjectId);
}

void CCircuit::CopySnapshotOf(const CCircuit& live)
{
    // The live circuit must be a different object: this circuit's own records are freed before
    // anything is read from the other, and there is no test for self-copying as in the assignment.
    FreeCircuitRecords();
    documentKind = live.documentKind;
    nextObjectId = live.nextObjectId;
    sections = live.sections;
    for (CCirSection& section : sections) {
        section.missingHiddenElement = nullptr;
        // Copying the sections has only copied the handles of the page texts. Each text is
        // duplicated here, so that a later edit in the live circuit does not change the snapshot.
        for (CCirPage& page : section.pages)
            if (page.text)
                page.text = std::make_shared<CPageText>(*page.text);
    }
    // Objects that are not drawn are left out, so the snapshot may hold fewer objects than the
    // live circuit, while those taken keep their order and ids.
    for (CLinkNode* node = live.objectList.head; node; node = node->next)
        if (ObjectOfNode(node)->Drawn())
            AppendCopy(*ObjectOfNode(node));
    for (CLinkNode* node = live.gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        if (text->level == 1 && !text->text.empty())
            AppendCopy(*text);
    }
}

void CCircuit::StampObjectIds()
{
    // Id 0 means none given yet. With the counter at 5, objects with ids 0, 3, 0 become 5, 3, 6
    // and the counter ends at 7; a second call changes nothing.
    for (CLinkNode* node = objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (object->objectId == 0)
            object->objectId = nextObjectId++;
    }
}

CCirRecord* CCircuit::FindObject(int32_t id)
{
    for (CLinkNode* node = objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        // Id 0 is refused because all objects not yet stamped share it, and a search for it would
        // return an arbitrary one of them.
        if (object->objectId == id && id != 0 && object->Drawn())
            return object;
    }
    return nullptr;
}

// ---- sections ----

int CCircuit::ResizeSections(int count)
{
    if (count < 0)
        count = 0;
    try {
        // Growing may move the sections in memory, so pointers obtained from GetSection must be
        // fetched again after this call. Shrinking drops sections from the end.
        sections.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int CCircuit::FindMainSection() const
{
    for (size_t i = 0; i < sections.size(); ++i)
        if (!sections[i].macroSection)
            return static_cast<int>(i);
    return -1;
}

int CCircuit::CopySection(CCirSection& destination, const CCirSection& source, int withPages, int resetNodeTable)
{
    try {
        destination.name = source.name;
        destination.enabled = source.enabled;
        destination.macroSection = source.macroSection;
        destination.macroName = source.macroName;
        if (withPages) {
            // The old pages go first, so the destination ends with the source's pages at the same
            // indexes, which ShareTextPages relies on. Without withPages the destination keeps its
            // own pages.
            destination.pages.clear();
            destination.pages.reserve(source.pages.size());
            for (const CCirPage& page : source.pages) {
                CCirPage copy;
                copy.name = page.name;
                copy.kind = page.kind;
                copy.exists = page.exists;
                copy.switchedOff = page.switchedOff;
                copy.textStyle = page.textStyle;
                destination.pages.push_back(std::move(copy));
            }
        }
        // The table is either emptied or replaced by the source's; entries of the two are not
        // merged.
        if (resetNodeTable)
            destination.nodeDisplay.clear();
        else
            destination.nodeDisplay = source.nodeDisplay;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

void CCircuit::ShareTextPages(CCirSection& destination, const CCirSection& source)
{
    // Pages are paired by index and only the source's kind is tested, so the destination should
    // come from CopySection with its pages. With 4 source and 3 destination pages, the fourth is
    // ignored.
    for (size_t p = 0; p < source.pages.size() && p < destination.pages.size(); ++p)
        if (source.pages[p].kind == kPageText || source.pages[p].kind == kPageInfo)
            destination.pages[p].text = source.pages[p].text;
}

void CCircuit::DetachSharedPages()
{
    // Only this circuit's hold on the texts is given up: another circuit sharing them still reads
    // them, while the pages here read as empty afterwards.
    for (CCirSection& section : sections)
        for (CCirPage& page : section.pages)
            if (page.kind == kPageText || page.kind == kPageInfo)
                page.text = nullptr;
}

const char* CCircuit::GetSectionName(int section) const
{
    if (section < 0 || static_cast<size_t>(section) >= sections.size())
        return "";
    // The pointer refers to the section's own string and lasts only until that section is renamed,
    // moved or removed.
    return sections[static_cast<size_t>(section)].name.c_str();
}

// ---- lookups ----

int CCircuit::FindSection(const char* name, bool all) const
{
    if (!name)
        return -1;
    for (size_t index = 0; index < sections.size(); ++index) {
        const CCirSection& section = sections[index];
        // Main sections are skipped before names are compared, so a macro section can be found
        // behind a main section of the same name.
        if (!all && section.Type() == kSectionMain)
            continue;
        if (strcasecmp(section.name.c_str(), name) == 0)
            return static_cast<int>(index);
    }
    return -1;
}

CCirSection* CCircuit::GetSection(int section)
{
    return section >= 0 && section < SectionCount() ? &sections[static_cast<size_t>(section)] : nullptr;
}

const CCirSection* CCircuit::GetSection(int section) const
{
    return section >= 0 && section < SectionCount() ? &sections[static_cast<size_t>(section)] : nullptr;
}

int CCircuit::GetPageCount(int section) const
{
    const CCirSection* record = GetSection(section);
    return record ? record->PageCount() : 0;
}

int CCircuit::FindSchematicPage(int section) const
{
    const CCirSection* record = GetSection(section);
    return record ? FirstPageOfKind(*record, kPageSchematic) : -1;
}

int CCircuit::FindTextPage(int section) const
{
    // A text circuit answers before the section is looked up, so it returns 0 for an index outside
    // the sections too.
    if (IsTextCircuit())
        return 0;
    const CCirSection* record = GetSection(section);
    return record ? FirstPageOfKind(*record, kPageText) : -1;
}

int CCircuit::CountSchematicPages(int section) const
{
    return CountPagesOfKind(GetSection(section), kPageSchematic);
}

int CCircuit::CountTextPages(int section) const
{
    return CountPagesOfKind(GetSection(section), kPageText);
}

int CCircuit::FindPage(int section, const char* name) const
{
    if (IsTextCircuit())
        return 0;
    const CCirSection* record = GetSection(section);
    return record && name ? ExactTextPage(*record, name) : -1;
}

int CCircuit::FindTextAreaPage(int section) const
{
    const CCirSection* record = GetSection(section);
    if (!record || record->pages.empty())
        return -1;
    // The named lookups form a chain: "Subckt" falls back to "Models", that to "Text", and that to
    // the first text page. A section with text pages "Main" and "Models" gives "Models" for
    // FindSubcktPage, but "Main" here if that page is in use.
    const int named = ExactTextPage(*record, "Text");
    return named >= 0 ? named : FindTextPage(section);
}

int CCircuit::FindModelsPage(int section) const
{
    const CCirSection* record = GetSection(section);
    const int named = record ? ExactTextPage(*record, "Models") : -1;
    return named >= 0 ? named : FindTextAreaPage(section);
}

int CCircuit::FindSubcktPage(int section) const
{
    const CCirSection* record = GetSection(section);
    const int named = record ? ExactTextPage(*record, "Subckt") : -1;
    return named >= 0 ? named : FindModelsPage(section);
}

int CCircuit::GetDrawPageIndex(int section) const
{
    const CCirSection* record = GetSection(section);
    if (!record)
        return -1;
    // The remembered index can be out of date, as when pages were removed or changed kind, so it
    // is tested before use. Index 3 in a section cut to two pages gives no page and leads to the
    // search.
    const CCirPage* page = record->Page(record->schematicPage);
    return page && page->kind == kPageSchematic ? record->schematicPage : FindSchematicPage(section);
}

int CCircuit::GetSectionTextPage(int section) const
{
    const CCirSection* record = GetSection(section);
    if (!record)
        return -1;
    const CCirPage* page = record->Page(record->textPage);
    return page && page->IsTextPage() ? record->textPage : FindTextPage(section);
}

void CCircuit::RememberPage(int section, int page)
{
    CCirSection* record = GetSection(section);
    if (!record || page < 0)
        return;
    const CCirPage* shown = record->Page(page);
    // The two kinds are remembered separately, so showing a text page does not lose the schematic
    // page last shown.
    if (shown && shown->IsTextPage())
        record->textPage = page;
    else
        record->schematicPage = page;
}

int CCircuit::RunSectionOf(int chosen) const
{
    // The type of a chosen section is not tested: a macro section that was chosen is run as it is,
    // and only an index outside the sections leads to the first main one.
    if (chosen >= 0 && chosen < SectionCount())
        return chosen;
    for (size_t index = 0; index < sections.size(); ++index)
        if (sections[index].Type() == kSectionMain)
            return static_cast<int>(index);
    return -1;
}

int CCircuit::ResizePages(int section, int count)
{
    CCirSection* record = GetSection(section);
    // An unknown section or a negative count changes nothing and still returns kStatusOk; the
    // status reports memory alone.
    if (!record || count < 0)
        return kStatusOk;
    try {
        record->pages.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int CCircuit::AddSection(const char* name)
{
    // The old count is the index of the section about to be appended, so existing section indexes
    // stay as they are.
    const int index = SectionCount();
    if (ResizeSections(index + 1) != kStatusOk)
        return -1;
    CCirSection& section = sections[static_cast<size_t>(index)];
    section.name = name ? name : "";
    section.enabled = true;
    section.SetType(kSectionMacro);
    return index;
}

// ---- attributes ----

CCirAttrValue* CCircuit::SetObjectAttr(CCirRecord* object, CCirAttr attr, const char* value, bool usePageStyle)
{
    if (!object)
        return nullptr;
    // An attribute found keeps its style and position; the page style below is only for a new one.
    // The returned pointer lasts until the object's attribute list grows or loses entries.
    CCirAttrValue* entry = object->FindAttr(attr);
    if (!entry) {
        entry = &object->AddAttr();
        if (usePageStyle && documentKind == kDocSchematic) {
            // The object may name a section or page that does not exist; the attribute then keeps
            // the default style that AddAttr gave it.
            const CCirSection* section = GetSection(object->section);
            if (const CCirPage* page = section ? section->Page(object->page) : nullptr)
                entry->EditPlace().textStyle = page->attrTextStyle;
        }
    }
    entry->SetId(attr);
    entry->SetValue(value);
    return entry;
}

void CCircuit::RemoveAllTempAttrs()
{
    // No kind test is needed here, as RemoveTempAttrs itself leaves wires and graphic objects
    // alone.
    for (CLinkNode* node = objectList.head; node; node = node->next)
        ObjectOfNode(node)->RemoveTempAttrs();
}

void CCircuit::RemoveWarningAttrs()
{
    for (CLinkNode* node = objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        // RemoveWarningAttr does not look at the object's kind, so the limit to components is kept
        // here.
        if (object->kind == kObjComponent)
            object->RemoveWarningAttr();
    }
}
