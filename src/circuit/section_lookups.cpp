// The sections a circuit's panes show, and the pages they keep within their sections.
#include "netlist/run_object.h"

#include <algorithm>

namespace {

constexpr int kDynamicAcKind = 6;
constexpr int kDynamicDcKind = 7;

} // namespace

bool CThread::HasSectionTabs() const
{
    if (IsTextCircuit())
        return false;
    const int kind = AnalysisKindNow();
    if (kind >= 0 && kind != kDynamicAcKind && kind != kDynamicDcKind)
        return false;
    return Circuit().SectionCount() > 1;
}

bool CThread::IsSectionVisible(int section) const
{
    const CCirSection* record = Circuit().GetSection(section);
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
    if (section < 0 || section >= Circuit().SectionCount())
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

void CThread::ValidatePaneTabs()
{
    const int panes = std::clamp(paneLayout, 1, kPaneCount);
    for (CCirSection& section : Circuit().sections) {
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
