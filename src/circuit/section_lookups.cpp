// The sections a circuit's panes show, and the pages they keep within their sections.
#include "circuit/section_panes.h"
#include "netlist/run_object.h"

#include <algorithm>

namespace {

constexpr int kDynamicAcKind = 6;
constexpr int kDynamicDcKind = 7;

} // namespace

bool HasSectionTabs(const CThread& run)
{
    if (run.IsTextCircuit())
        return false;
    const int kind = run.AnalysisKindNow();
    if (kind >= 0 && kind != kDynamicAcKind && kind != kDynamicDcKind)
        return false;
    return run.Circuit().SectionCount() > 1;
}

bool IsSectionVisible(const CThread& run, int section)
{
    const CCirSection* record = run.Circuit().GetSection(section);
    return HasSectionTabs(run) || (record && record->Type() == kSectionMain);
}

int GetPaneSection(const CThread& run, int pane)
{
    if (run.IsTextCircuit())
        return 0;
    if (HasSectionTabs(run) && pane >= 0 && pane < kPaneCount)
        return run.View().paneSections[pane];
    return run.GetRunSection();
}

bool SetPaneSection(CThread& run, int pane, int section)
{
    if (section < 0 || section >= run.Circuit().SectionCount())
        return false;
    bool changed = false;
    if (HasSectionTabs(run) && pane >= 0 && pane < kPaneCount) {
        changed = run.View().paneSections[pane] != section;
        run.View().paneSections[pane] = section;
    }
    // The section shown last is the one analyses run on.
    run.runSection = section;
    return changed;
}

void ValidatePaneTabs(CThread& run)
{
    const int panes = std::clamp(run.View().paneLayout, 1, kPaneCount);
    for (CCirSection& section : run.Circuit().sections) {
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
            const int current = section.currentPage[std::clamp(run.View().currentPane, 0, kPaneCount - 1)];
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

int GetCurSection(const CThread& run)
{
    return GetPaneSection(run, run.View().currentPane);
}
