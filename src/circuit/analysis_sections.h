// The analysis sections of a schematic circuit file brought up to date with its analysis documents.
// The file's "Limits" and "WaveForm" sections are carried as read (CKeptSection) and read into the
// analysis documents when the circuit opens (ApplyCarriedLimits). What the analysis windows change
// there (the range fields, sweep types and run options of the Limits window, the analysis options
// and the window title of the kind's window section, the plot rows of its grid, the plot pages'
// heights and the panes' sizes and pages) goes back into those sections, key by key: a key whose
// value the document still holds as read keeps its line as it was written (spelling, blanks,
// place), a changed value replaces the value of its line, a key
// that was absent and now differs from what its absence reads as is added at the end of its section,
// and a key whose value became empty is taken out. A plot row added to a kind gets a WaveForm section
// after the kind's last one, a row deleted loses its section; a kind whose file had no Limits section
// gets one only once its document differs from the defaults. So a circuit whose analyses were not
// edited is written back byte for byte.
#pragma once
#include <vector>

class CCTDoc;
struct CKeptSection;

// The plot pages ("APage": name and the heights the user gave its graphs) and the pane grid
// ("Pane": row and column sizes, the page each pane shows) of the file's sections, read into the
// analysis documents of their kinds (ApplyCarriedLimits reads them with the limits).
void ApplyAnalysisPages(CCTDoc& doc);
// The carried sections of the document as they are once its analysis settings are stored in them.
std::vector<CKeptSection> SectionsWithAnalysisSettings(const CCTDoc& doc);
// True when storing the analysis settings would change a carried section.
bool AnalysisSettingsChanged(const CCTDoc& doc);
// Stores the analysis settings in the carried sections (what WriteCircuitFile then writes); true
// when a section changed.
bool StoreAnalysisSettings(CCTDoc& doc);
