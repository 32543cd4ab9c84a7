// The window of a SPICE text circuit: an MDI child whose view, the program's own editor control
// (gui/txt_edit_wnd.h), edits the text page of its document (text/txt_doc.h). The document is the
// core's: the analyses run on it as in a batch run; the control keeps the document's text equal to
// its own after every edit, and the document's history replays the control's steps.
#pragma once
#include "gui/circuit_frame.h"
#include "gui/txt_edit_wnd.h"

#include <memory>
#include <string>

class CTextEditHistory;
class QStackedWidget;
class QTabBar;
class CTxtDoc;

class CTxtView : public CTxtEditWnd {
    Q_OBJECT
public:
    explicit CTxtView(QWidget* parent = nullptr);
};

class CTxtFrame : public CCircuitFrame {
    Q_OBJECT
public:
    // Takes the document (its text is shown, unchanged).
    explicit CTxtFrame(std::unique_ptr<CTxtDoc> document);
    ~CTxtFrame() override;

    // The document; a window that was closed has none any more (it is destroyed with the events).
    CTxtDoc& Document() { return *document_; }
    CCTDoc& CircuitDocument() override;
    bool HasDocument() const override { return document_ != nullptr; }
    CTxtView& View() { return *view_; }
    // The editors of the pages of the main section (0 "Text", 1 "Info"), the page shown (the
    // tabs under the editors choose it) and the showing of a page; the info page shows what its
    // document holds when it comes to the front.
    CTxtEditWnd& PageView(int page);
    int ShownPage() const;
    void ShowPage(int page);
    // The Edit commands of the window and the undo history of its text.
    // (those of the page shown; History(page) of a page).
    CTextEditHistory& History() { return History(ShownPage()); }
    CTextEditHistory& History(int page) { return *histories_[page == 1 ? 1 : 0]; }
    // The document's file name with its extension ("unnamed" without a file).
    QString DocumentName() const override;
    // The text as edited, in the document (a run reads it there).
    void UpdateDocument();
    bool IsChanged() const override;
    // Writes the document to its file; 0 or the reported status. A document that has no file of its
    // own yet (a new one) asks for its name first (Save As); a cancelled Save As is 15055.
    int Save() override;
    // Asks for a new name (the Save As dialog) and writes the document there; 0, or the reported
    // status, or 15055 when the dialog was cancelled.
    int SaveAs();
    // Writes the document under path and takes the name; a failed write is reported with the path
    // and leaves the document's name, file and changed state as they were.
    int SaveTo(const std::string& path);
    // A new document has a default name but no file of its own until it is saved.
    bool IsUntitled() const override { return untitled_; }
    void SetUntitled(bool untitled) { untitled_ = untitled; }
    // Reads the document's file again (the window's changes and its undo history are given up);
    // 0, or the status of a file that could not be read (reported; the window then stays as it was).
    int Reload();
    // The document was written to its file by another path (autosave): it and the window are
    // unchanged.
    void MarkSaved();

protected:
    void ReleaseDocument() override;

private:
    // The text page's editor is read-only while the document's file cannot be written.
    void ShowWritableState();
    std::unique_ptr<CTxtDoc> document_;
    CTxtView* view_;
    CTxtEditWnd* info_;
    QStackedWidget* pages_;
    QTabBar* tabs_;
    CTextEditHistory* histories_[2];
    bool untitled_ = false;
};
