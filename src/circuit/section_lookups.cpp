// The sections and pages of a circuit as its run object answers for them, and the attributes the
// run sets on its objects.
#include "support/attr_kinds.h"
#include "netlist/run_object.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <strings.h>

namespace {

constexpr int kDynamicAcKind = 6;
constexpr int kDynamicDcKind = 7;

// The first page of the kind (text pages only for kPageText), preferring one in use when the
// section itself is in use.
int FirstPageOfKind(const CCirSection& section, int kind)
{
    int first = -1;
    for (int index = 0; index < section.PageCount(); ++index) {
        const CCirPage& page = section.pages[static_cast<size_t>(index)];
        if (page.kind != kind)
            continue;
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
    for (int index = 0; index < section.PageCount(); ++index) {
        const CCirPage& page = section.pages[static_cast<size_t>(index)];
        if (page.kind == kPageText && page.name == name)
            return index;
    }
    return -1;
}

} // namespace

int CThread::FindSection(const char* name, bool all) const
{
    if (!name)
        return -1;
    for (size_t index = 0; index < sections.size(); ++index) {
        const CCirSection& section = sections[index];
        if (!all && section.Type() == kSectionMain)
            continue;
        if (strcasecmp(section.name.c_str(), name) == 0)
            return static_cast<int>(index);
    }
    return -1;
}

CCirSection* CThread::GetSection(int section)
{
    return section >= 0 && section < SectionCount() ? &sections[static_cast<size_t>(section)] : nullptr;
}

const CCirSection* CThread::GetSection(int section) const
{
    return section >= 0 && section < SectionCount() ? &sections[static_cast<size_t>(section)] : nullptr;
}

int CThread::GetPageCount(int section) const
{
    const CCirSection* record = GetSection(section);
    return record ? record->PageCount() : 0;
}

int CThread::FindSchematicPage(int section) const
{
    const CCirSection* record = GetSection(section);
    return record ? FirstPageOfKind(*record, kPageSchematic) : -1;
}

int CThread::FindTextPage(int section) const
{
    if (IsTextCircuit())
        return 0;
    const CCirSection* record = GetSection(section);
    return record ? FirstPageOfKind(*record, kPageText) : -1;
}

int CThread::CountSchematicPages(int section) const
{
    return CountPagesOfKind(GetSection(section), kPageSchematic);
}

int CThread::CountTextPages(int section) const
{
    return CountPagesOfKind(GetSection(section), kPageText);
}

int CThread::FindPage(int section, const char* name) const
{
    if (IsTextCircuit())
        return 0;
    const CCirSection* record = GetSection(section);
    return record && name ? ExactTextPage(*record, name) : -1;
}

int CThread::FindTextAreaPage(int section) const
{
    const CCirSection* record = GetSection(section);
    if (!record || record->pages.empty())
        return -1;
    const int named = ExactTextPage(*record, "Text");
    return named >= 0 ? named : FindTextPage(section);
}

int CThread::FindModelsPage(int section) const
{
    const CCirSection* record = GetSection(section);
    const int named = record ? ExactTextPage(*record, "Models") : -1;
    return named >= 0 ? named : FindTextAreaPage(section);
}

int CThread::FindSubcktPage(int section) const
{
    const CCirSection* record = GetSection(section);
    const int named = record ? ExactTextPage(*record, "Subckt") : -1;
    return named >= 0 ? named : FindModelsPage(section);
}

int CThread::GetDrawPageIndex(int section) const
{
    const CCirSection* record = GetSection(section);
    if (!record)
        return -1;
    const CCirPage* page = record->Page(record->schematicPage);
    return page && page->kind == kPageSchematic ? record->schematicPage : FindSchematicPage(section);
}

int CThread::GetSectionTextPage(int section) const
{
    const CCirSection* record = GetSection(section);
    if (!record)
        return -1;
    const CCirPage* page = record->Page(record->textPage);
    return page && page->IsTextPage() ? record->textPage : FindTextPage(section);
}

void CThread::RememberPage(int section, int page)
{
    CCirSection* record = GetSection(section);
    if (!record || page < 0)
        return;
    const CCirPage* shown = record->Page(page);
    if (shown && shown->IsTextPage())
        record->textPage = page;
    else
        record->schematicPage = page;
}

int CThread::GetRunSection() const
{
    if (runSection >= 0 && runSection < SectionCount())
        return runSection;
    for (size_t index = 0; index < sections.size(); ++index)
        if (sections[index].Type() == kSectionMain)
            return static_cast<int>(index);
    return -1;
}

CCirSection* CThread::GetRunSectionRec()
{
    const int section = GetRunSection();
    if (section >= 0)
        return &sections[static_cast<size_t>(section)];
    return sections.empty() ? nullptr : &sections.front();
}

bool CThread::HasSectionTabs() const
{
    if (IsTextCircuit())
        return false;
    const int kind = AnalysisKindNow();
    if (kind >= 0 && kind != kDynamicAcKind && kind != kDynamicDcKind)
        return false;
    return SectionCount() > 1;
}

bool CThread::IsSectionVisible(int section) const
{
    const CCirSection* record = GetSection(section);
    return HasSectionTabs() || (record && record->Type() == kSectionMain);
}

int CThread::GetPaneSection(int pane) const
{
    if (IsTextCircuit())
        return 0;
    if (HasSectionTabs() && pane >= 0 && pane < kPaneCount)
        return paneSections[pane];
    return GetRunSection();
}

bool CThread::SetPaneSection(int pane, int section)
{
    if (section < 0 || section >= SectionCount())
        return false;
    bool changed = false;
    if (HasSectionTabs() && pane >= 0 && pane < kPaneCount) {
        changed = paneSections[pane] != section;
        paneSections[pane] = section;
    }
    // The section shown last is the one analyses run on.
    runSection = section;
    return changed;
}

int CThread::ResizePages(int section, int count)
{
    CCirSection* record = GetSection(section);
    if (!record || count < 0)
        return kStatusOk;
    try {
        record->pages.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int CThread::AddSection(const char* name)
{
    const int index = SectionCount();
    if (ResizeSections(index + 1) != kStatusOk)
        return -1;
    CCirSection& section = sections[static_cast<size_t>(index)];
    section.name = name ? name : "";
    section.enabled = true;
    section.SetType(kSectionMacro);
    return index;
}

void CThread::ValidatePaneTabs()
{
    const int panes = std::clamp(paneLayout, 1, kPaneCount);
    for (size_t index = 0; index < sections.size(); ++index) {
        CCirSection& section = sections[index];
        if (section.Type() == kSectionPlaceholder)
            continue;
        const int count = section.PageCount();
        for (int pane = 0; pane < panes; ++pane) {
            if (section.currentPage[pane] < 0 || section.currentPage[pane] >= count)
                section.currentPage[pane] = 0;
            if (section.firstTab[pane] < 0 || section.firstTab[pane] >= count)
                section.firstTab[pane] = 0;
        }
        // A remembered page that is no longer of its kind is replaced by a page of that kind that a
        // pane shows (the current pane first), else by the section's first page of the kind.
        const auto settle = [&](int& remembered, bool wantText) {
            const auto fits = [&](int page) {
                const CCirPage* record = section.Page(page);
                return record && (wantText ? record->IsTextPage() : record->kind == kPageSchematic);
            };
            if (remembered < 0 || remembered >= count)
                remembered = 0;
            if (fits(remembered))
                return;
            const int current = section.currentPage[std::clamp(currentPane, 0, kPaneCount - 1)];
            if (fits(current)) {
                remembered = current;
                return;
            }
            for (const int shown : section.currentPage)
                if (fits(shown)) {
                    remembered = shown;
                    return;
                }
            for (int page = 0; page < count; ++page)
                if (fits(page)) {
                    remembered = page;
                    return;
                }
            remembered = 0;   // the section has no page of the kind
        };
        settle(section.schematicPage, false);
        settle(section.textPage, true);
    }
}

CCirAttrValue* CThread::SetObjectAttr(CCirRecord* object, CCirAttr attr, const char* value, bool usePageStyle)
{
    if (!object)
        return nullptr;
    CCirAttrValue* entry = object->FindAttr(attr);
    if (!entry) {
        entry = &object->AddAttr();
        if (usePageStyle && documentKind == 1) {   // schematic circuits only
            const CCirSection* section = GetSection(object->section);
            if (const CCirPage* page = section ? section->Page(object->page) : nullptr)
                entry->EditPlace().textStyle = page->attrTextStyle;
        }
    }
    entry->SetId(attr);
    entry->SetValue(value);
    return entry;
}

void CThread::RemoveAllTempAttrs()
{
    for (CLinkNode* node = objectList.head; node; node = node->next)
        ObjectOfNode(node)->RemoveTempAttrs();
}

void CThread::RemoveWarningAttrs()
{
    for (CLinkNode* node = objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (object->kind == kObjComponent)
            object->RemoveWarningAttr();
    }
}
