// What every circuit window is to the main frame and the analysis windows: an MDI child that shows
// one circuit document (a SPICE text or a schematic), runs its analyses, saves it and asks before it
// closes with changes. The text window (gui/text_view.h) and the schematic circuit window
// (gui/schematic_window.h) are its kinds.
#pragma once
#include <QMdiSubWindow>
#include <QString>

class CCTDoc;

class CCircuitFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    using QMdiSubWindow::QMdiSubWindow;

    // The circuit document; a window that was closed has none any more (it is destroyed with the
    // events).
    virtual CCTDoc& CircuitDocument() = 0;
    virtual bool HasDocument() const = 0;
    // The document's file name with its extension ("unnamed" without a file).
    virtual QString DocumentName() const = 0;
    virtual bool IsChanged() const = 0;
    // A new document has a default name but no file of its own until it is saved.
    virtual bool IsUntitled() const = 0;
    // Writes the document to its file; 0 or the reported status.
    virtual int Save() = 0;
    // Asks "Save changes in '...'?" when the document changed (after AboutToAskSave, which lets what
    // edits the document elsewhere put its edits in first): true when the window may close (Yes
    // saved it, or No), false for Cancel or a failed save.
    bool AskSave();
    // Closes the window without the question (its changes were saved or given up already).
    bool CloseWithoutAsking();

Q_SIGNALS:
    // The document is about to be offered for saving: the edits made to it elsewhere (the limits of
    // its open analysis) go into it now.
    void AboutToAskSave();
    // The window agreed to close and still has its document (what depends on it ends now).
    void Closing();
    // The window agreed to close (it is destroyed later, with the events).
    void Closed();

protected:
    // A close asks about the changes first; once agreed, the document leaves the open documents
    // (ReleaseDocument) so that opening the file again reads it anew; the window itself goes later,
    // with the events.
    void closeEvent(QCloseEvent* event) override;
    // The window lets its document go.
    virtual void ReleaseDocument() = 0;

private:
    bool closeWithoutAsking_ = false;
};

// The circuit window of an MDI child that still has its document (a closed one waits for the
// events to be destroyed); null for any other child.
CCircuitFrame* LiveCircuitFrame(QMdiSubWindow* window);
