// The text pages of open circuits as text streams read them. A stream that opens a file whose circuit
// is open reads the text the user sees (with unsaved changes) instead of the file. The circuit
// documents and the editors implement these interfaces; without an installed COpenCircuits every
// path is read from its file.
#pragma once

// An editor window showing a text page; streams read its buffer in place.
class CTextEditor {
public:
    virtual ~CTextEditor() = default;
    // The text, ending in CR LF and a zero byte.
    virtual const char* GetTextBuffer() const = 0;
    virtual int GetTextLength() const = 0;
    virtual int GetLineCount() const = 0;
    // Character index of the start of a line (lines from 0).
    virtual int LineIndex(int line) const = 0;
    virtual int LineFromChar(int index) const = 0;
};

constexpr int kPageSchematic = 0;
constexpr int kPageText = 1;
constexpr int kPageInfo = 2;

// One page of a circuit section.
struct TextPageRef {
    int kind = kPageSchematic;
    const char* text = nullptr;         // the page's text in memory when no editor shows it
    CTextEditor* editor = nullptr;      // the editor showing the page, or null
    int* cachedLineCount = nullptr;     // the page's line count cache (0 = not counted), or null
};

class CTextPageRun;

// One loaded level of a run's circuit: level 1 is the circuit, further levels the macro and subcircuit
// circuits loaded from files.
struct CircuitLevelRef {
    int sourceIndex = -1;               // source-file index of the level's file
    CTextPageRun* run = nullptr;        // the level's run, null when the level is not loaded
    int section = -1;
    int page = -1;
};

// The run object of an open circuit, as far as text streams read from it.
class CTextPageRun {
public:
    virtual ~CTextPageRun() = default;
    virtual int GetSpiceDialect() const = 0;
    // Source-file index of the run's origin name.
    virtual int GetOriginSourceIndex() const = 0;
    virtual int GetLevelCount() const = 0;
    virtual CircuitLevelRef GetLevel(int level) const = 0;
    // The main run of the document that owns this run; null when the run has no document.
    virtual CTextPageRun* GetDocumentRun() = 0;
    virtual bool DocumentHasWindow() const = 0;
    // The section the analysis runs on, -1 when none.
    virtual int GetRunSection() const = 0;
    // The section's "Text" page, else its first text page; -1 when it has no pages.
    virtual int FindTextAreaPage(int section) const = 0;
    // A page among the pages shown for a section; false when there is no such page.
    virtual bool GetShownPage(int section, int page, TextPageRef* out) = 0;
};

// Where open circuits are found.
class COpenCircuits {
public:
    virtual ~COpenCircuits() = default;
    // The run of the current analysis document, or null.
    virtual CTextPageRun* GetCurrentAnalysisRun() = 0;
    // The main run of the open document whose path equals path, or null.
    virtual CTextPageRun* FindOpenDocumentRun(const char* path) = 0;
};

// Installs the lookup (null removes it); the caller keeps ownership.
void SetOpenCircuits(COpenCircuits* circuits);
COpenCircuits* GetOpenCircuits();
