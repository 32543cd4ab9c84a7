// The document of a SPICE text circuit: one main section "Main" whose text page "Text" holds the
// netlist as read from its file, and whose info page "Info" the analyses fill.
//
// The file is the text followed by an optional trailer of settings lines, each beginning with ";$":
//   ;$version=9.00                      the trailer's colours are in red-green-blue order
//   ;$text=#RRGGBB ... ;$ErrorColor=#RRGGBB   the page's eight colours
//   ;$face=NAME  ;$size=N  ;$style=N    the text font
//   ;$SpiceType=NAME                    the dialect of the text (always the last line)
// Reading cuts the trailer off; the text page holds the bytes before it exactly as they are (line
// ends are not converted), so saving writes back what was read plus the edits.
#pragma once
#include "circuit/circuit_doc.h"
#include "netlist/analysis_commands.h"
#include "text/text_page_editor.h"

#include <cstdint>
#include <string>
#include <string_view>

// The colours and text font of a text page as its file's trailer carries them. Colours have red in
// the low byte. The initial values stand for the program's text-window defaults.
struct TextPageSettings {
    uint32_t textColor = 0x000000;        // black
    uint32_t commentColor = 0x008000;     // green
    uint32_t backgroundColor = 0xFFFFFF;  // white
    uint32_t disabledColor = 0x808080;    // grey
    uint32_t keywordColor = 0xFF0000;     // blue
    uint32_t encryptedColor = 0x800080;   // purple
    uint32_t searchColor = 0x00FFFF;      // yellow
    uint32_t errorColor = 0x0000FF;       // red
    std::string face = "Courier New";
    int size = 10;
    int style = 0;                        // font style bits
    // The version the trailer named (major << 16 | minor), 0 when it named none. Files without a
    // version stored the text, comment and background colours with red and blue exchanged.
    uint32_t version = 0;

    bool operator==(const TextPageSettings&) const = default;
};

// True when the file's extension marks a file that is no SPICE text: one of the program's report,
// listing and data extensions (".TNO", ".CSV", ".BOM", ...) or a Touchstone file (".S2P", ".Z3P",
// ".G1P", ...); letter case does not matter. False for any other extension and for none.
bool IsNonSpiceExtension(const std::string& filePath);

struct CCirPage;

// What the property sheet of a text circuit's window edits: the page's colours and font, whether
// they are written into the file (its "Save Options to File"), the SPICE dialect of the text and
// the Info page switches.
struct CTextCircuitProperties {
    TextPageSettings page;
    bool saveOptions = false;
    int spiceDialect = 0;
    CInfoPageSettings info;
};

class CTxtDoc : public CCTDoc {
public:
    // A new text circuit (kind 2): its main run shows one pane and holds the section "Main" with
    // the pages "Text" (text) and "Info" (info, not printed).
    CTxtDoc();
    ~CTxtDoc() override;

    // Reads the file into the text page and takes its path as the document's. The trailer's lines
    // are cut off the text: the colour, font and version lines go to pageSettings and set
    // hasPageSettings, a ";$SpiceType=" line sets the run's dialect. Without a ";$SpiceType=" line
    // a file whose extension IsNonSpiceExtension gets the dialect none, any other keeps the run's
    // dialect. 0, or 15055 after the message naming the file (missing: "File not found",
    // unreadable: "Cannot access"); the document is then unchanged. A text read anew starts an
    // empty undo history. writable tells whether the file can be written.
    int LoadFile(const std::string& filePath);
    // Writes the text page and the trailer to the path: the page settings when hasPageSettings is
    // set, then the ";$SpiceType=" line unless the run's dialect is none (the text gets CR LF before
    // them when it does not end in LF). A temporary file in the same folder replaces the
    // file only once it is completely written, so a failed save leaves the old file as it was; the
    // replaced file keeps its permissions. Afterwards the path is the document's and the document
    // is unchanged. 0, or 15023 (nothing reported: the caller names the file), also for a file
    // that exists and cannot be written (it is never replaced). A saved file is writable.
    int SaveFile(const std::string& filePath);
    // Whether the document's file can be written (a new document's can); the text windows show a
    // file that cannot as read-only.
    bool writable = true;

    // The page's colours and font; written on saving when hasPageSettings is set (the file had a
    // trailer with them, the font was changed, or the property sheet's "Save Options to File" box
    // was checked at OK; unchecked, it clears the flag).
    TextPageSettings pageSettings;
    bool hasPageSettings = false;

    // The values the property sheet starts from.
    CTextCircuitProperties Properties() const;
    // The sheet's OK: nothing when the document holds the values already; else one step
    // "Properties" holding what it held, then the values (a dialect other than before read
    // anew by the text's definitions), the document marked changed and its editors told.
    void ApplyProperties(const CTextCircuitProperties& props);

    // The text of the main section's text page.
    const std::string& GetText() const;
    void SetText(const std::string& text);
    // The text page's bytes count..position+count replaced by the text in place (the editor of the
    // page keeps the document's text equal to its own this way, one edit at a time).
    void SpliceText(int position, int count, std::string_view text);
    // The same for a page of the main section by index (0 the text page, 1 the info page).
    void SplicePageText(int page, int position, int count, std::string_view text);
    // The text of a page of the main section by index (0 the text page, 1 the info page); null
    // for another index. A snapshot record (SaveUndo) saves every one of them.
    const std::string* PageText(int page) const;
    // Sets that page's text (nothing for another index); no record, no change mark.
    void SetPageText(int page, const std::string& text);
    // An edit of the whole text: nothing when it is the text already; else the undo record of that
    // name first (none for a null name), then the text, shown by the editor where it stood, and the
    // document marked changed.
    void ReplaceText(const std::string& text, const char* undoLabel);
    // A plain text, no netlist: its run reads no definitions from it (the dialect none).
    void MarkPlainText();
    // The text font of the pages (face, size — negative: pixels —, style bits): nothing when it is
    // the font already; else, with saveUndo, the step "Font Change" (kind 10) holding the previous
    // font first, then the font, written with the file from now on, the document marked changed
    // and its editors told.
    void ChangePageFont(const std::string& face, int size, int style, bool saveUndo);
    // The font-size step of the window's Zoom-In (larger) and Zoom-Out: one point (or pixel) up
    // to 72 or down to 2, the sign of the size kept, as one "Font Change" step. False when the size
    // is at its limit.
    bool StepPageFontSize(bool larger);

    // The edited text applied to the circuit, outside an analysis and for a text in a SPICE format
    // (nothing otherwise): the run's definitions of every section are freed, the text pages that
    // hold conditional statements marked, and the definitions of the main section read again from
    // the text. True when page (of the main section) is so marked: its line colours follow the
    // definitions.
    bool ApplyTextChanges(int page);

    // ---- undo and redo of the text (text/txt_doc_undo.cpp) ----
    // The editor of the window that shows the text page; null while there is none (the records
    // then save and swap the page's text alone).
    CTextPageEditor* editor = nullptr;
    // Every edit marks the document changed (also an undo or redo step: a document saved after an
    // edit counts as changed again once the edit is undone).
    void NotifyChanged() override;
    // Keeps at most UndoDepthForObjects(0) records before a new one (the records hold whole texts).
    void NewUndoRecord(int kind, const char* name) override;
    // Snapshots and text-page records save the text page (CTextPageUndoRecord).
    std::unique_ptr<CUndoRecord> MakeUndoRecord(int kind, const char* name) override;
    // A snapshot of the text page with the select box; 0 or 15002.
    int SaveUndo(const char* name) override;
    void UndoRedoStep() override;
    void ApplyUndoRecord(CUndoRecord& record) override;
    // A record of the text page (kind 14) named name: the page's text as stored, with the editor's
    // selection and first line, or those of before when given (the editor has moved on already
    // when a run of typing begins). 0, also while nothing can be recorded; 15002 when memory runs
    // out.
    int SaveTextUndo(const char* name, const CTextPageView* before = nullptr);

private:
    // The text page as the analysis-command writer sees it.
    class CTextPageLink : public CAnalysisTextPage {
    public:
        explicit CTextPageLink(CTxtDoc& owner) : document(owner) {}
        std::string GetText() const override { return document.GetText(); }
        void ReplaceText(const std::string& text, const char* undoLabel) override
        {
            document.ReplaceText(text, undoLabel);
        }
        CTxtDoc& document;
    };
    CCirPage* TextPage() const;
    // The values without a step or a message.
    void StoreProperties(const CTextCircuitProperties& props);
    static void SplicePage(CCirPage* page, int position, int count, std::string_view text);
    // A text or info page of the main section by index; null for another index.
    CCirPage* MainTextPage(int page) const;
    // Exchanges the live text page (the editor's, when there is one) with the record's.
    void SwapTextPage(CUndoRecord& record);
    // Takes the settings lines off the end of the file's bytes (see LoadFile).
    void TakeSettingsTrailer(std::string& bytes, const std::string& filePath);
    // The file's bytes: the text and its trailer.
    std::string FileBytes() const;
    CTextPageLink pageLink{*this};
};
