// The Edit commands of a text circuit window and what its document's undo history sees of the
// editor: every change of the text is recorded in the document (CTxtDoc, text/txt_doc.h) before it
// is kept there, a run of typing as one record "Text change", Cut, Paste and Clear as records of
// their own names; Undo and Redo step through the document's history and show its text again.
// The editor's own undo list is off: the document's history is the one history of the text.
#pragma once
#include "support/document_view.h"
#include "text/text_page_editor.h"

#include <QObject>
#include <QString>

class CTxtDoc;
class QPlainTextEdit;
class QPoint;

class CTextEditHistory : public QObject, public CTextPageEditor, public CDocView {
    Q_OBJECT
public:
    // Attaches itself to the document as its editor and view; the view's text is the document's.
    CTextEditHistory(QPlainTextEdit& view, CTxtDoc& document);
    ~CTextEditHistory() override;
    // The document is going: it forgets its editor and view.
    void Detach();

    // Undo and Redo: whether there is a step, the menu texts ("&Undo Text change", "Can't Undo").
    bool CanUndo() const;
    bool CanRedo() const;
    QString UndoText() const;
    QString RedoText() const;
    void Undo();
    void Redo();

    // The clipboard commands: Cut, Copy and Clear need a selection, Paste text on the clipboard,
    // Select All a text that is not empty.
    bool HasSelection() const;
    bool CanPaste() const;
    bool CanSelectAll() const;
    void Cut();
    void Copy();
    void Paste();
    void Clear();
    void SelectAll();
    // Replaces the selection (or inserts at the caret) with the text, as one record of that name:
    // the path by which commands put their lines into the text.
    void ReplaceSel(const QString& text, const char* name);
    // The visible part of the window as a bitmap on the clipboard.
    void CopyVisibleBitmap();

    // ---- what the document sees ----
    std::string EditorText() const override;
    CTextPageView EditorView() const override;
    void ShowText(const std::string& text, const CTextPageView& view) override;
    void Redraw(int flags) override;

Q_SIGNALS:
    // Esc in the editor: the window goes back to its home mode.
    void EscapePressed();
    // A click in the editor while the window is in the mode (a mode other than Select).
    void ModeClick(int mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a key press does to the text: nothing, inserts, erases.
    enum class KeyKind { kNone, kInsert, kErase };
    void OnContentsChanged();
    // The editor's right-click menu at the point (global), its Undo, Redo, Cut, Paste and Delete
    // those of the history.
    void ShowContextMenu(const QPoint& where);
    // Runs an editor command as one record of that name.
    template <typename Command> void RecordCommand(const char* name, Command command);
    void EndTypingRun() { runOpen_ = false; }

    QPlainTextEdit& view_;
    CTxtDoc* document_;
    bool showing_ = false;          // the history shows a text: no record
    bool runOpen_ = false;          // a run of typing goes on: its changes join its record
    KeyKind runKind_ = KeyKind::kNone;
    KeyKind pendingKey_ = KeyKind::kNone;   // the key being handled now
    const char* pendingName_ = nullptr;     // the command being run now
    bool haveBefore_ = false;
    CTextPageView before_;          // where the editor stood before the key or command
    CTextPageView last_;            // where it stood after the last change
};
