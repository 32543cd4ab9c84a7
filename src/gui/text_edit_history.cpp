/*
 * Connects the Edit commands of a text window to its editor control and to the document's undo
 * history. Each command checks whether it can run, lets the editor do the work and mostly hands
 * the focus back to it. Commands that change the text go through RecordCommand, which names the
 * undo step around the change. An event filter on the editor and its viewport sends the Cut and
 * Paste keys down the same path and turns Esc and mouse clicks into signals. After Detach the undo
 * commands and mode signals are off, while the clipboard commands still reach the editor.
 */
#include "gui/text_edit_history.h"

#include "app/undo_commands.h"
#include "app/view_modes.h"
#include "gui/txt_edit_wnd.h"
#include "text/txt_doc.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPixmap>

// The editor becomes the QObject parent and so deletes this object. Two filters are needed: keys
// arrive at the editor itself, mouse events at its viewport.
CTextEditHistory::CTextEditHistory(CTxtEditWnd& view, CTxtDoc& document)
    : QObject(&view), view_(view), document_(&document)
{
    view_.installEventFilter(this);
    view_.viewport()->installEventFilter(this);
}

CTextEditHistory::~CTextEditHistory()
{
    Detach();
}

void CTextEditHistory::Detach()
{
    document_ = nullptr;
}

bool CTextEditHistory::CanUndo() const
{
    // The leading :: picks the free function; without it the name would find this member.
    return document_ && !view_.IsReadOnly() && ::CanUndo(*document_);
}

bool CTextEditHistory::CanRedo() const
{
    return document_ && !view_.IsReadOnly() && ::CanRedo(*document_);
}

QString CTextEditHistory::UndoText() const
{
    return document_ ? QString::fromStdString(UndoMenuText(*document_)) : QString("Can't Undo");
}

QString CTextEditHistory::RedoText() const
{
    return document_ ? QString::fromStdString(RedoMenuText(*document_)) : QString("Can't Redo");
}

void CTextEditHistory::Undo()
{
    if (CanUndo())
        view_.Undo();
    // The focus returns to the editor even when there was nothing to undo.
    view_.setFocus();
}

void CTextEditHistory::Redo()
{
    if (CanRedo())
        view_.Redo();
    view_.setFocus();
}

bool CTextEditHistory::HasSelection() const
{
    return view_.HasSelection();
}

bool CTextEditHistory::CanPaste() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return !view_.IsReadOnly() && clipboard && clipboard->mimeData() && clipboard->mimeData()->hasText() &&
           !clipboard->text().isEmpty();
}

bool CTextEditHistory::CanSelectAll() const
{
    return !view_.IsReadOnly() && view_.GetTextLength() > 0;
}

template <typename Command> void CTextEditHistory::RecordCommand(const char* name, Command command)
{
    // The name must be set before the command makes its change and taken away afterwards, or later
    // typing would be recorded under it.
    view_.SetStepName(name);
    command();
    view_.SetStepName(nullptr);
    view_.setFocus();
}

void CTextEditHistory::Cut()
{
    if (HasSelection())
        RecordCommand("Cut", [this] { view_.Cut(); });
}

void CTextEditHistory::Copy()
{
    if (HasSelection())
        view_.Copy();
    view_.setFocus();
}

void CTextEditHistory::Paste()
{
    if (CanPaste())
        RecordCommand("Paste", [this] { view_.Paste(); });
}

void CTextEditHistory::Clear()
{
    if (HasSelection() && !view_.IsReadOnly())
        RecordCommand("Clear", [this] { view_.ReplaceSel(std::string()); });
}

void CTextEditHistory::ReplaceSel(const QString& text, const char* name)
{
    if (view_.IsReadOnly())
        return;
    // The editor gets one byte per character, so characters outside Latin-1 do not survive. The
    // lambda may hold the bytes by reference because RecordCommand runs it before returning.
    const QByteArray bytes = text.toLatin1();
    RecordCommand(name, [this, &bytes] { view_.ReplaceSel(std::string(bytes.constData(), static_cast<size_t>(bytes.size()))); });
}

void CTextEditHistory::SelectAll()
{
    view_.SelectAll();
    view_.setFocus();
}

void CTextEditHistory::CopyVisibleBitmap()
{
    QGuiApplication::clipboard()->setImage(view_.RenderImage());
}

bool CTextEditHistory::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        if (watched != &view_)
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        // Cut and Paste from the keys are steps of their names, as from the Edit menu.
        if (key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste)) {
            // Accepting the ShortcutOverride makes Qt deliver the key as a KeyPress instead of
            // firing a menu shortcut. The command runs on the KeyPress alone, and returning true
            // keeps the editor from handling the key a second time.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                key->matches(QKeySequence::Cut) ? Cut() : Paste();
            return true;
        }
        if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
            Q_EMIT EscapePressed();
        break;
    }
    case QEvent::MouseButtonPress:
        // The click is only reported: the event goes on to the editor, which still places its
        // caret.
        if (watched == view_.viewport() && document_ && document_->mode != 0 && document_->mode != kModeSelect)
            Q_EMIT ModeClick(document_->mode);
        break;
    case QEvent::MouseButtonDblClick:
        // After the editor's own double click, which puts the caret on the word clicked.
        if (watched == view_.viewport() && document_ && (document_->mode == kModeInfo || document_->mode == kModeHelp))
            QMetaObject::invokeMethod(this, [this, mode = document_->mode] { Q_EMIT ModeDoubleClick(mode, view_.GetCaretLine()); },
                                      Qt::QueuedConnection);
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
