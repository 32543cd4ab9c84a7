// The document of a SPICE text circuit: one main section "Main" whose text page "Text" holds the
// netlist as read from its file, and whose info page "Info" the analyses fill. Reading keeps the
// file's bytes as they are, so saving writes back exactly what was read plus the edits.
#pragma once
#include "circuit/circuit_doc.h"
#include "netlist/analysis_commands.h"

#include <string>

struct CCirPage;

class CTxtDoc : public CCTDoc {
public:
    // A new text circuit (kind 2): its main run shows one pane and holds the section "Main" with
    // the pages "Text" (text) and "Info" (info, not printed).
    CTxtDoc();
    ~CTxtDoc() override;

    // Reads the file into the text page and takes its path as the document's. 0, or 15055 after the
    // message naming the file (missing: "File not found", unreadable: "Cannot access"); the document
    // is then unchanged.
    int LoadFile(const std::string& filePath);
    // Writes the text page to the path: a temporary file in the same folder replaces the file only
    // once it is completely written, so a failed save leaves the old file as it was. Afterwards the
    // path is the document's and the document is unchanged. 0, or 15023 (nothing reported: the
    // caller names the file).
    int SaveFile(const std::string& filePath);

    // The text of the main section's text page.
    const std::string& GetText() const;
    void SetText(const std::string& text);

private:
    // The text page as the analysis-command writer sees it.
    class CTextPageLink : public CAnalysisTextPage {
    public:
        explicit CTextPageLink(CTxtDoc& owner) : document(owner) {}
        std::string GetText() const override { return document.GetText(); }
        void ReplaceText(const std::string& text, const char* undoLabel) override;
        CTxtDoc& document;
    };
    CCirPage* TextPage() const;
    CTextPageLink pageLink{*this};
};
