// The sections the panes of a circuit's window show, and the pages they keep within their sections
// (circuit/section_lookups.cpp). The shown sections are the circuit's own: no window shows a loaded
// level instead. A text circuit shows one pane.
#pragma once

class CThread;

// Section tabs are shown: never for a text circuit or while an analysis other than a dynamic mode
// is open; otherwise when there is more than one section.
bool HasSectionTabs(const CThread& run);
bool IsSectionVisible(const CThread& run, int section);
// The section a pane shows (0 in a text circuit).
int GetPaneSection(const CThread& run, int pane);
int GetCurSection(const CThread& run);
// Shows the section in the pane (when section tabs are shown) and makes it the run section. True
// when the pane's section changed.
bool SetPaneSection(CThread& run, int pane, int section);
// Keeps every pane's current page and first tab inside its section, and the remembered schematic
// and text pages on pages of their kind.
void ValidatePaneTabs(CThread& run);
