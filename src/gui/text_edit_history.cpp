#include "gui/text_edit_history.h"

#include "app/undo_commands.h"
#include "app/view_modes.h"
#include "text/txt_doc.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace {

const char kTypingName[] = "Text change";

bool IsModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return true;
    default: return false;
    }
}

} // namespace

CTextEditHistory::CTextEditHistory(QPlainTextEdit& view, CTxtDoc& document)
    : QObject(&view), view_(view), document_(&document)
{
    view_.setUndoRedoEnabled(false);
    view_.installEventFilter(this);
    view_.viewport()->installEventFilter(this);
    document_->editor = this;
    document_->Subscribe(*this);
    last_ = EditorView();
    connect(view_.document(), &QTextDocument::contentsChanged, this, &CTextEditHistory::OnContentsChanged);
    connect(&view_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!showing_ && pendingKey_ == KeyKind::kNone && !pendingName_)
            last_ = EditorView();
    });
}

CTextEditHistory::~CTextEditHistory()
{
    Detach();
}

void CTextEditHistory::Detach()
{
    if (!document_)
        return;
    if (document_->editor == this)
        document_->editor = nullptr;
    document_->Unsubscribe(*this);
    document_ = nullptr;
}

bool CTextEditHistory::CanUndo() const
{
    return document_ && ::CanUndo(*document_);
}

bool CTextEditHistory::CanRedo() const
{
    return document_ && ::CanRedo(*document_);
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
    EndTypingRun();
    if (CanUndo())
        document_->UndoRedoCommand(true);
    view_.setFocus();
}

void CTextEditHistory::Redo()
{
    EndTypingRun();
    if (CanRedo())
        document_->UndoRedoCommand(false);
    view_.setFocus();
}

bool CTextEditHistory::HasSelection() const
{
    return view_.textCursor().hasSelection();
}

bool CTextEditHistory::CanPaste() const
{
    return !view_.isReadOnly() && view_.canPaste();
}

bool CTextEditHistory::CanSelectAll() const
{
    const QTextDocument& text = *view_.document();
    return text.characterCount() - 1 >= 10 || text.blockCount() != 1 || !text.firstBlock().text().isEmpty();
}

template <typename Command> void CTextEditHistory::RecordCommand(const char* name, Command command)
{
    EndTypingRun();
    before_ = EditorView();
    haveBefore_ = true;
    pendingName_ = name;
    command();
    pendingName_ = nullptr;
    haveBefore_ = false;
    EndTypingRun();
    view_.setFocus();
}

void CTextEditHistory::Cut()
{
    if (HasSelection())
        RecordCommand("Cut", [this] { view_.cut(); });
}

void CTextEditHistory::Copy()
{
    if (HasSelection())
        view_.copy();
    view_.setFocus();
}

void CTextEditHistory::Paste()
{
    if (CanPaste())
        RecordCommand("Paste", [this] { view_.paste(); });
}

void CTextEditHistory::Clear()
{
    if (HasSelection())
        RecordCommand("Clear", [this] {
            QTextCursor cursor = view_.textCursor();
            cursor.removeSelectedText();
            view_.setTextCursor(cursor);
        });
}

void CTextEditHistory::ReplaceSel(const QString& text, const char* name)
{
    if (view_.isReadOnly())
        return;
    RecordCommand(name, [this, &text] {
        QTextCursor cursor = view_.textCursor();
        cursor.insertText(text);
        view_.setTextCursor(cursor);
    });
}

void CTextEditHistory::SelectAll()
{
    EndTypingRun();
    view_.selectAll();
    view_.setFocus();
}

void CTextEditHistory::CopyVisibleBitmap()
{
    QGuiApplication::clipboard()->setImage(view_.viewport()->grab().toImage());
}

std::string CTextEditHistory::EditorText() const
{
    return view_.toPlainText().toStdString();
}

CTextPageView CTextEditHistory::EditorView() const
{
    const QTextCursor cursor = view_.textCursor();
    CTextPageView where;
    where.selStart = cursor.anchor();
    where.selEnd = cursor.position();
    where.firstLine = view_.verticalScrollBar()->value();
    return where;
}

void CTextEditHistory::ShowText(const std::string& text, const CTextPageView& where)
{
    showing_ = true;
    EndTypingRun();
    view_.setPlainText(QString::fromStdString(text));
    QTextCursor cursor(view_.document());
    const int last = view_.document()->characterCount() - 1;
    cursor.setPosition(std::clamp(where.selStart, 0, last));
    cursor.setPosition(std::clamp(where.selEnd, 0, last), QTextCursor::KeepAnchor);
    view_.setTextCursor(cursor);
    view_.verticalScrollBar()->setValue(where.firstLine);
    last_ = EditorView();
    showing_ = false;
}

void CTextEditHistory::Redraw(int)
{
    // A step of the history changed the text: the window shows it changed.
    view_.document()->setModified(true);
    view_.viewport()->update();
}

bool CTextEditHistory::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The editor's own undo list is off: its keys step through the document's history, and
        // Cut and Paste make records of their names.
        // Ctrl+Y redoes on every desktop, as the Edit menu says.
        const bool redo = key->matches(QKeySequence::Redo) ||
                          (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier);
        if (key->matches(QKeySequence::Undo) || redo || key->matches(QKeySequence::Cut) ||
            key->matches(QKeySequence::Paste)) {
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            if (key->matches(QKeySequence::Undo))
                Undo();
            else if (redo)
                Redo();
            else if (key->matches(QKeySequence::Cut))
                Cut();
            else
                Paste();
            return true;
        }
        if (event->type() == QEvent::ShortcutOverride || IsModifierKey(key->key()))
            break;
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            Q_EMIT EscapePressed();
            break;
        }
        const bool commandKeys = key->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        KeyKind kind = KeyKind::kNone;
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
            kind = commandKeys ? KeyKind::kNone : KeyKind::kErase;
        else if (!commandKeys && !key->text().isEmpty() &&
                 (key->text().at(0).isPrint() || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                  key->key() == Qt::Key_Tab))
            kind = KeyKind::kInsert;
        // Another kind of key, or typing over a selection, begins a new run.
        if (kind != runKind_ || kind == KeyKind::kNone || HasSelection())
            EndTypingRun();
        pendingKey_ = kind;
        before_ = EditorView();
        haveBefore_ = true;
        break;
    }
    case QEvent::ContextMenu:
        ShowContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    case QEvent::KeyRelease:
        pendingKey_ = KeyKind::kNone;
        haveBefore_ = false;
        break;
    case QEvent::MouseButtonPress:
        if (document_ && document_->mode != 0 && document_->mode != kModeSelect)
            Q_EMIT ModeClick(document_->mode);
        [[fallthrough]];
    case QEvent::FocusOut:
    case QEvent::DragEnter:
    case QEvent::Drop:
        pendingKey_ = KeyKind::kNone;
        haveBefore_ = false;
        EndTypingRun();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void CTextEditHistory::ShowContextMenu(const QPoint& where)
{
    pendingKey_ = KeyKind::kNone;
    haveBefore_ = false;
    EndTypingRun();
    QMenu* menu = view_.createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The editor's own undo list is off: its items step through the document's history, as the
    // keys and the Edit menu do, and Cut, Paste and Delete make records of their names.
    struct Item {
        const char* name;
        void (CTextEditHistory::*run)();
        bool (CTextEditHistory::*can)() const;
        QString (CTextEditHistory::*text)() const;
    };
    static const Item kItems[] = {
        {"edit-undo", &CTextEditHistory::Undo, &CTextEditHistory::CanUndo, &CTextEditHistory::UndoText},
        {"edit-redo", &CTextEditHistory::Redo, &CTextEditHistory::CanRedo, &CTextEditHistory::RedoText},
        {"edit-cut", &CTextEditHistory::Cut, nullptr, nullptr},
        {"edit-paste", &CTextEditHistory::Paste, nullptr, nullptr},
        {"edit-delete", &CTextEditHistory::Clear, nullptr, nullptr},
    };
    for (QAction* action : menu->actions()) {
        for (const Item& item : kItems) {
            if (action->objectName() != QLatin1String(item.name))
                continue;
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, item.run);
            if (item.can) {
                // The text of the Edit menu, with the item's key.
                const qsizetype tab = action->text().indexOf('\t');
                action->setText((this->*item.text)() + (tab < 0 ? QString() : action->text().mid(tab)));
                action->setEnabled((this->*item.can)());
            }
        }
    }
    menu->popup(where);
}

void CTextEditHistory::OnContentsChanged()
{
    if (showing_ || !document_)
        return;
    const bool continues = runOpen_ && !pendingName_ && pendingKey_ != KeyKind::kNone && pendingKey_ == runKind_;
    if (!continues) {
        const CTextPageView where = haveBefore_ ? before_ : last_;
        document_->SaveTextUndo(pendingName_ ? pendingName_ : kTypingName, &where);
    }
    runOpen_ = !pendingName_ && pendingKey_ != KeyKind::kNone;
    runKind_ = runOpen_ ? pendingKey_ : KeyKind::kNone;
    // The document keeps the text as it is now: the next record saves it from there.
    document_->SetText(EditorText());
    document_->NotifyChanged();
    last_ = EditorView();
}
