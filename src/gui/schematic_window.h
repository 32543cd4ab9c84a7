// The window of a schematic circuit: a tab per page of the circuit, where a text page shows its
// text (read-only) and a drawing page its drawing (gui/page_view.h). The analyses run on its
// document as on a text circuit's; what their windows change of the analysis settings (limits,
// plot rows, plot pages and panes) goes into the circuit file's analysis sections when the window
// saves its document.
#pragma once
#include "gui/circuit_frame.h"

#include <memory>
#include <string>

class CCTDoc;
class QTabWidget;

class CCirFrame : public CCircuitFrame {
    Q_OBJECT
public:
    // Takes the document, a schematic circuit read from its file.
    explicit CCirFrame(std::unique_ptr<CCTDoc> document);
    ~CCirFrame() override;

    CCTDoc& CircuitDocument() override { return *document_; }
    bool HasDocument() const override { return document_ != nullptr; }
    QString DocumentName() const override;
    // Changed since it was read or saved: the circuit, or what the analysis windows keep of it in
    // the file.
    bool IsChanged() const override;
    // A schematic window always shows a file it read.
    bool IsUntitled() const override { return false; }
    // Writes the analysis settings into the file's sections, then the circuit to its file; 0 or
    // the reported status (the document then stays changed).
    int Save() override;
    // The page tabs: one per page of every section that has pages, in file order.
    QTabWidget& Pages() { return *pages_; }

protected:
    void ReleaseDocument() override;

private:
    void ShowPages();

    std::unique_ptr<CCTDoc> document_;
    QTabWidget* pages_;
};

// Opens a circuit file in a new window of its kind: a SPICE text in a text window, a schematic
// circuit in a schematic window. Null after the reported failure (a file that cannot be read).
CCircuitFrame* OpenCircuitWindow(const std::string& path);
