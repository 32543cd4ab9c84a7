// The window of a schematic circuit: a tab per page of the circuit, where a text page shows its
// text (read-only) and a drawing page its drawing (gui/page_view.h). The analyses run on its
// document as on a text circuit's; what their windows change of the analysis settings (limits,
// plot rows, plot pages and panes, the window sections' display keys) goes into the circuit file's
// analysis sections when the window saves its document. A new circuit (File > New) has a default
// name and no file until Save or Save As gives it one.
#pragma once
#include "gui/circuit_frame.h"

#include <memory>
#include <string>

class CCTDoc;
class QTabWidget;

class CCirFrame : public CCircuitFrame {
    Q_OBJECT
public:
    // Takes the document, a schematic circuit read from its file (untitled: a new circuit with a
    // default name and no file yet).
    explicit CCirFrame(std::unique_ptr<CCTDoc> document, bool untitled = false);
    ~CCirFrame() override;

    CCTDoc& CircuitDocument() override { return *document_; }
    bool HasDocument() const override { return document_ != nullptr; }
    QString DocumentName() const override;
    // Changed since it was read or saved: the circuit, or what the analysis windows keep of it in
    // the file.
    bool IsChanged() const override;
    bool IsUntitled() const override { return untitled_; }
    // Writes the analysis settings into the file's sections, then the circuit to its file (a new
    // circuit asks for its name first, as Save As); 0 or the reported status (the document then
    // stays changed).
    int Save() override;
    // Asks for a name (the Save As dialog) and writes the circuit there; the window, its tab and the
    // document then take the new name. A failed write keeps the old name and file (the failure is
    // reported with the path); a cancelled dialog writes nothing. 0 or the status.
    int SaveAs();
    // Writes the circuit to the path as Save As does once the name is chosen.
    int SaveTo(const std::string& path);
    // The page tabs: one per page of every section that has pages, in file order. A text page's tab
    // shows its text as the document has it now (read-only; its text can be chosen).
    QTabWidget& Pages() { return *pages_; }
    // The tab of the page of the section; null when the window has none.
    QWidget* PageTab(int section, int page) const;
    // Move Text: with grid texts selected on the drawing page shown, they go to the section's text
    // page (circuit/grid_text_edits.h MoveTextsToTextPage), which is then shown with them chosen;
    // with text chosen on the text page shown, it becomes a grid text at the last click point of the
    // section's drawing page (MoveTextToDrawingPage), which is then shown with it selected. One undo
    // step "Move Text". CanMoveText: whether the shown page has such a choice.
    bool CanMoveText() const;
    void MoveText();

protected:
    void ReleaseDocument() override;

private:
    void ShowPages();

    std::unique_ptr<CCTDoc> document_;
    QTabWidget* pages_;
    bool untitled_ = false;
};

// Opens a circuit file in a new window of its kind: a SPICE text in a text window, a schematic
// circuit in a schematic window. Null after the reported failure (a file that cannot be read).
CCircuitFrame* OpenCircuitWindow(const std::string& path);
// A window on a new schematic circuit named by the path (its file is written by the first Save);
// null after the reported failure.
CCirFrame* NewSchematicWindow(const std::string& path);
