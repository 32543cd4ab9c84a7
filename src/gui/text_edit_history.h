// The Edit commands of a text circuit window over its editor control (gui/txt_edit_wnd.h): Undo
// and Redo step through the document's history (text/txt_doc.h), in which the control records its
// changes, a run of typing as one step "Text change"; Cut, Paste, Clear and the lines that commands
// put into the text are steps of their own names.
#pragma once
#include <QObject>
#include <QString>

class CTxtDoc;
class CTxtEditWnd;

class CTextEditHistory : public QObject {
    Q_OBJECT
public:
    CTextEditHistory(CTxtEditWnd& view, CTxtDoc& document);
    ~CTextEditHistory() override;
    // The document is going.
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
    // Replaces the selection (or inserts at the caret) with the text, as one step of that name:
    // the path by which commands put their lines into the text.
    void ReplaceSel(const QString& text, const char* name);
    // The visible part of the window as a bitmap on the clipboard.
    void CopyVisibleBitmap();

Q_SIGNALS:
    // Esc in the editor: the window goes back to its home mode.
    void EscapePressed();
    // A click in the editor while the window is in the mode (a mode other than Select).
    void ModeClick(int mode);
    // A double click in the editor while the window is in the mode (Info or Help): the line (from
    // 0) that the click selected a word of.
    void ModeDoubleClick(int mode, int line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs an editor command whose changes make one step of that name.
    template <typename Command> void RecordCommand(const char* name, Command command);

    CTxtEditWnd& view_;
    CTxtDoc* document_;
};
