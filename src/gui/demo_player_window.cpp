/*
 * Plays a scripted demonstration on the running program by turning script commands into mouse and
 * key events that are posted to the program's own widgets. StartFrom loads the script, puts the
 * user's settings and documents aside and starts a timer; each tick then runs Step, which plays
 * one queued event or, when the queue is empty, lets Interpret read commands until something is
 * queued again. Input of the user is told apart from the player's by being spontaneous, and is
 * filtered out except for a few control keys. Setting stop_ winds the player down in stages and
 * abort_ ends it on the next free tick. Both lead to Stop, which halts the playing, and to End,
 * which closes the demonstration's documents, restores the user's state and shows the closing
 * message.
 */
#include "gui/demo_player_window.h"

#include "app/component_menu_items.h"
#include "app/component_placing.h"
#include "app/program_texts.h"
#include "app/toolbar_layout.h"
#include "app/view_modes.h"
#include "app/window_settings.h"
#include "app/workspace.h"
#include "circuit/circuit_doc.h"
#include "gui/analysis_view.h"
#include "gui/component_menu.h"
#include "gui/file_dialogs.h"
#include "gui/main_frame_window.h"
#include "gui/page_geometry.h"
#include "gui/page_view.h"
#include "gui/place_mode.h"
#include "gui/schematic_window.h"
#include "gui/text_view.h"
#include "gui/toolbar_bars.h"
#include "gui/tree_sheet.h"
#include "platform/folders.h"
#include "platform/presenter.h"
#include "support/attr_kinds.h"
#include "support/status_codes.h"
#include "support/verbose_log.h"
#include "support/wait_dialog.h"
#include "text/txt_doc.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBitmap>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

namespace demo_player_window {
namespace {

constexpr const char* kErrorText = "There was an error in the Demo.\nThe Demo will now stop.";
constexpr const char* kOtherWindowText =
    "While running the Demo no other window can be the front window.\nThe Demo has now stopped.";
// End puts the text given to StopWithProblem in place of %1.
constexpr const char* kProblemText =
    "The Demo can not be run until the following problem is resolved.\n\n%1\n\nThe Demo has now stopped.";
constexpr int kIconError = 0x10;
// Commands that run at most this many commands in one tick before a wait of their own.
constexpr int kCommandsPerTick = 1000;

// The Qt key of a virtual-key code; 0 for a key that has none.
int QtKeyOfVirtualKey(int key)
{
    // Digits and capital letters have the same codes in both numberings.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return key;
    // 112 to 135 are F1 to F24, so 116 becomes Key_F5.
    if (key >= 112 && key <= 135)
        return Qt::Key_F1 + (key - 112);
    switch (key) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 16: return Qt::Key_Shift;
    case 17: return Qt::Key_Control;
    case 18: return Qt::Key_Alt;
    case 19: return Qt::Key_Pause;
    case 27: return Qt::Key_Escape;
    case 32: return Qt::Key_Space;
    case 33: return Qt::Key_PageUp;
    case 34: return Qt::Key_PageDown;
    case 35: return Qt::Key_End;
    case 36: return Qt::Key_Home;
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case 40: return Qt::Key_Down;
    case 45: return Qt::Key_Insert;
    case 46: return Qt::Key_Delete;
    default: return 0;
    }
}

// The focus to the widget under a press, or to the nearest of its parents in its window that
// takes the focus by clicking.
void GiveClickFocus(QWidget* widget)
{
    // The test for a window comes after the test for focus, so a window that accepts click focus
    // can take it itself, but the search does not go on into the window that owns it.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            w->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (w->isWindow())
            return;
    }
}

// A line's entry finished (editingFinished), as Return or leaving the field after typing gives it:
// of a line edit or an editable combo box's line.
void FinishLineEntry(QWidget* widget)
{
    // Setting text from code does not emit editingFinished, so a field whose owner waits for that
    // signal would miss the new value.
    auto* line = qobject_cast<QLineEdit*>(widget);
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable())
        line = combo->lineEdit();
    if (line)
        Q_EMIT line->editingFinished();
}

// The text a widget holds as an edit control (a line, a text editor or an editable combo box).
bool EditText(QWidget* widget, QString& text)
{
    // The text argument is left untouched when the widget is no edit control and the result is
    // false.
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        text = line->text();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        text = plain->toPlainText();
    else if (auto* editor = qobject_cast<CTxtEditWnd*>(widget))
        text = QString::fromLatin1(editor->GetTextCopy().c_str());
    else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable())
        text = combo->currentText();
    else
        return false;
    return true;
}

// The counterpart of EditText for the same kinds of widget. It returns false for a widget that is
// none of them and for a read-only text page, and the caller then looks for another target or
// gives up.
bool SetEditText(QWidget* widget, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setText(text);
        // setText clears the modified flag, so the flag is raised after it.
        line->setModified(true);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        plain->setPlainText(text);
        plain->document()->setModified(true);
    } else if (auto* editor = qobject_cast<CTxtEditWnd*>(widget)) {
        // A text page: the whole text replaced, as one step of its document.
        if (editor->IsReadOnly())
            return false;
        const QByteArray bytes = text.toLatin1();
        editor->SelectAll();
        editor->ReplaceSel(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    } else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable()) {
        combo->setEditText(text);
    } else {
        return false;
    }
    widget->update();
    return true;
}

// The path of a changed document's text while the demonstration runs: its extension replaced by
// "1", "2" ... until the name is free.
std::string KeptTextPath(const std::string& path)
{
    // Each try starts from the original path, so the number replaces the extension and is not
    // added to it: "amp.cir" gives "amp.1", or "amp.2" if "amp.1" exists. The kept file lies in
    // the folder of the document.
    for (int n = 1;; ++n) {
        std::filesystem::path kept(path);
        kept.replace_extension(std::to_string(n));
        std::error_code error;
        if (!std::filesystem::exists(kept, error))
            return kept.string();
    }
}

} // namespace
} // namespace demo_player_window

using namespace demo_player_window;

namespace demo_player_window {
namespace {

// The arrow of the player's pointer, its tip at (1, 1).
QPolygon PointerArrow()
{
    // Both the window mask and paintEvent use this outline, so the painted arrow and the visible
    // shape agree.
    return QPolygon({QPoint(1, 1), QPoint(1, 20), QPoint(6, 15), QPoint(10, 24), QPoint(13, 23), QPoint(9, 14),
                     QPoint(16, 14)});
}

} // namespace
} // namespace demo_player_window

// A window of its own without a parent, so it can lie over the frame and its dialogs alike; the
// player deletes it in its destructor. It must take neither input nor focus, or it would get
// between the demonstration and the widgets below it.
CDemoPointer::CDemoPointer()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                           Qt::WindowDoesNotAcceptFocus)
{
    setObjectName("demoPointer");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The arrow reaches to x = 16 and y = 24, so it fits with a small border.
    resize(20, 26);
    // Shaped to the arrow, so that it needs no compositing desktop to be seen over the windows.
    QBitmap mask(size());
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setPen(Qt::color1);
    painter.setBrush(Qt::color1);
    painter.drawPolygon(PointerArrow());
    // The painter has to be finished before the bitmap is used as the mask.
    painter.end();
    setMask(mask);
}

void CDemoPointer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The outline in the background colour and the body in the text colour keep the arrow visible
    // on light and on dark areas.
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(QPen(palette().color(QPalette::Base), 1));
    painter.setBrush(palette().color(QPalette::Text));
    painter.drawPolygon(PointerArrow());
}

// A child of the frame rather than a window, so it neither becomes the active window nor takes the
// focus from the window being shown. It stays hidden until Show.
CDemoMessageBox::CDemoMessageBox(QWidget* frame) : QFrame(frame)
{
    setObjectName("demoMessage");
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    auto* layout = new QVBoxLayout(this);
    caption_ = new QLabel(this);
    caption_->setObjectName("demoMessageCaption");
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    text_ = new QLabel(this);
    text_->setObjectName("demoMessageText");
    text_->setWordWrap(true);
    // With the width fixed, the wrapped text determines the height that adjustSize finds in Show.
    text_->setFixedWidth(300);
    for (QLabel* label : {caption_, text_}) {
        label->setForegroundRole(QPalette::ToolTipText);
        layout->addWidget(label);
    }
    hide();
}

void CDemoMessageBox::Show(const std::string& caption, const std::string& text, QPoint position)
{
    caption_->setText(caption.empty() ? QString("Ondrix 11 Demo") : QString::fromStdString(caption));
    text_->setText(QString::fromStdString(text));
    adjustSize();
    // Inside the frame, however small it is.
    const QSize room = parentWidget()->size() - size();
    // With a frame 800 wide and a box 320 wide there is room for 480, so a position of 600 becomes
    // 480. In a frame smaller than the box the room is negative and the box goes to 0.
    move(std::clamp(position.x(), 0, std::max(0, room.width())), std::clamp(position.y(), 0, std::max(0, room.height())));
    show();
    raise();
}

QString CDemoMessageBox::Caption() const
{
    return caption_->text();
}

QString CDemoMessageBox::Text() const
{
    return text_->text();
}

// Registers the player for the program to find. The timer and the event filter come later, in
// StartFrom, so an idle player costs nothing per event.
CDemoPlayerWindow::CDemoPlayerWindow(CMainFrameWindow& frame) : QObject(&frame), frame_(frame)
{
    pointerWidget_ = new CDemoPointer;
    SetDemoPlayer(this);
}

CDemoPlayerWindow::~CDemoPlayerWindow()
{
    RemoveHooks();
    // Another player may have registered itself since; its registration is left alone.
    if (GetDemoPlayer() == this)
        SetDemoPlayer(nullptr);
    delete pointerWidget_;
}

// Runs from Stop and again from the destructor, so it has to bear being called twice; timer_ is 0
// when no timer runs.
void CDemoPlayerWindow::RemoveHooks()
{
    qApp->removeEventFilter(this);
    if (timer_)
        killTimer(timer_);
    timer_ = 0;
}

// Just notes the problem. The next free tick starts the staged stop, and End shows the text.
void CDemoPlayerWindow::StopWithProblem(const std::string& problemText)
{
    problem_ = problemText;
    stop_ = true;
}

void CDemoPlayerWindow::Start(int id)
{
    StartFrom(id, ProgramTextsPath(kDemoFile));
}

// Prepares everything before the first tick. The script is loaded first, because a script that
// cannot be read must leave the user's state alone. Then the settings are written and the
// documents closed, and only after both succeed are the layout put aside and the defaults set.
// When a demonstration is already running, the user's state is still aside from the first start
// and is not saved again, since that would save the demonstration's own state.
void CDemoPlayerWindow::StartFrom(int id, const std::string& scriptPath)
{
    const bool wasRunning = running_;
    if (running_) {
        // The one that runs ends first, without its restoring: the new one starts from its state.
        Stop(false);
        // Stop has scheduled an End for later; calling it here clears endPending_, so the
        // scheduled one does nothing to the new demonstration.
        End();
    }
    frame_.ClearErrors();
    endMessage_.clear();
    CDemoScript script;
    if (const int status = LoadDemoFile(scriptPath, script); status != kStatusOk) {
        WaitDialog(nullptr, 0, "E", status, scriptPath.c_str());
        if (wasRunning) {
            // The one that ended left the user's environment aside for this one: it comes back.
            RestoreSettings();
            RestoreDocuments();
        }
        return;
    }
    // Nothing has been changed yet when this fails, so there is nothing to undo.
    if (!wasRunning && !WriteUserSettings())
        return;
    if (!wasRunning && !SaveDocuments()) {
        // Documents that were already closed before the failing one are opened again.
        RestoreDocuments();
        DiscardSettingsAside();   // nothing was changed yet
        return;
    }
    if (!wasRunning)
        PutLayoutAside();
    SetDefaults();
    // The demonstration shows the program as a fresh one: the palettes and the panel step aside
    // until it ends.
    frame_.HidePalettesForMode(1);
    program_ = CDemoProgram(std::move(script));
    queue_.Clear();
    // The same object plays each demonstration, so the flags of the last one must not carry over.
    stop_ = abort_ = otherWindow_ = paused_ = skipWaits_ = escPressed_ = spacePressed_ = false;
    endOfScript_ = stopped_ = false;
    stage_ = 0;
    // 0 means that no wait is pending.
    dueAt_ = 0;
    speed_ = 2;
    fast_ = false;
    modifiers_ = 0;
    leftHeld_ = rightHeld_ = false;
    menuCommand_ = 0;
    notedList_ = 0;
    notedText_.clear();
    problem_.clear();
    frame_.showMaximized();
    // Pointer paths start from this position, not from where the user's mouse is.
    pointer_ = frame_.mapToGlobal(frame_.rect().center());
    pointerWidget_->move(pointer_);
    pointerWidget_->show();
    clock_.start();
    // Must be set before program_.Start is tested, because Stop does nothing while running_ is
    // false and the user's state would then stay aside.
    running_ = true;
    if (!program_.Start(id)) {
        // No routine of that id: the demonstration ends before anything plays.
        Stop(true);
        return;
    }
    // Ticks come every 50 ms, which also limits playing to one event in about 50 ms.
    timer_ = startTimer(50);
    qApp->installEventFilter(this);
}

// Runs before each event of the program. Returning true swallows the event, so the user cannot
// disturb the demonstration; the keys only set flags that Step reads on its next tick.
bool CDemoPlayerWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Posted input is the player's own (and the program's); what the window system delivers is the
    // user's.
    if (!running_ || !event->spontaneous())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            escPressed_ = true;
            return false;   // a run in progress stops at it too
        }
        // P and Pause toggle the pause, Return and Enter end it, and Space is left for Step, where
        // its meaning depends on whether a message is shown.
        if (key == Qt::Key_P || key == Qt::Key_Pause)
            paused_ = !paused_;
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            paused_ = false;
        else if (key == Qt::Key_Space)
            spacePressed_ = true;
        return true;
    }
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        // Escape is let through here as well, in line with its key press; all other releases are
        // swallowed along with their presses.
        return static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::ContextMenu: return true;
    default: return QObject::eventFilter(watched, event);
    }
}

void CDemoPlayerWindow::timerEvent(QTimerEvent*)
{
    Step();
}

// One tick. The order of the tests matters: Escape is looked at first so that it works during
// waits and pauses, then the running wait, then the pause, then the ending flags. Only when none
// of these applies is a command interpreted or an event played, and at most one event per tick.
void CDemoPlayerWindow::Step()
{
    if (!running_ || stopped_)
        return;
    // A tick inside an operation that pumps messages (a run) only watches Esc.
    if (ticking_ || DemoBusyCount() > 0) {
        // Setting abort_ as well skips the stages of StopSequence: the first tick after the
        // operation goes straight to Stop.
        if (escPressed_) {
            escPressed_ = false;
            stop_ = abort_ = true;
        }
        return;
    }
    // A command can let events be processed before it returns, and a tick arriving then must not
    // start a second command in the middle of the first.
    if (interpreting_)
        return;
    // Clears the flag on each way out of Step, of which there are many; a flag left set would make
    // each later tick do nothing but watch for Escape.
    struct CTickGuard {
        bool& flag;
        explicit CTickGuard(bool& f) : flag(f) { flag = true; }
        ~CTickGuard() { flag = false; }
    } guard(ticking_);

    const qint64 now = clock_.elapsed();
    // skipWaits_ lasts as long as the message is visible, so one press of Space runs through the
    // remaining waits of that message and the next one is timed normally again.
    const bool boxShown = messageBox_ && messageBox_->isVisible();
    if (!boxShown)
        skipWaits_ = false;
    if (escPressed_ && !stop_) {
        dueAt_ = 0;
        paused_ = false;
        stop_ = true;
        // Held buttons are released at once, without the queue, so that no widget is left in the
        // middle of a drag when the demonstration stops.
        if (leftHeld_)
            Play({DemoEventKind::kLeftUp, pointer_.x(), pointer_.y(), 0});
        if (rightHeld_)
            Play({DemoEventKind::kRightUp, pointer_.x(), pointer_.y(), 0});
    }
    escPressed_ = false;
    // dueAt_ is compared with the clock in milliseconds. A stop or a skip cancels the rest of the
    // wait, and so does Space while a message is shown; in a wait without a message, Space is
    // forgotten.
    if (dueAt_ > now) {
        if (stop_ || skipWaits_) {
            dueAt_ = 0;
        } else if (spacePressed_ && boxShown) {
            dueAt_ = 0;
            paused_ = false;
            skipWaits_ = true;
        } else {
            spacePressed_ = false;
            return;
        }
    }
    // Tested after the wait, so a pause takes hold once the current wait is over. Space ends it,
    // and playing goes on with the next tick.
    if (paused_) {
        if (spacePressed_)
            paused_ = false;
        spacePressed_ = false;
        return;
    }
    spacePressed_ = false;
    if (abort_ || queue_.Overflowed()) {
        Stop(true);
        return;
    }
    // One stage is done per tick, and the script is not read any further.
    if (stop_) {
        StopSequence();
        return;
    }
    if (queue_.Empty()) {
        Interpret();
        // The commands just run may have ended the demonstration or asked for its end, and their
        // events must not be played then.
        if (!running_ || stopped_ || stop_ || abort_)
            return;
    }
    // A single batch of commands filled the queue beyond its limit, so the sequence is incomplete
    // and is not played; the next tick ends the demonstration.
    if (queue_.Overflowed()) {
        abort_ = true;
        return;
    }
    if (queue_.Empty())
        return;
    // Copied and removed before it is played, because Play can end in Stop, which clears the
    // queue.
    const CDemoEvent event = queue_.Front();
    queue_.Pop();
    Play(event);
    // The script's time since the last left press (a record takes a tick at least).
    if (sinceLastPress_ >= 0 && event.kind != DemoEventKind::kLeftDown)
        sinceLastPress_ += std::max(event.delay, 50);
    // The delay follows the event and counts from the start of this tick: an event with a delay of
    // 300 played at 1000 holds the next one back until 1300.
    if (!stopped_ && event.delay > 0)
        dueAt_ = now + event.delay;
}

// Finds the widget that would get the mouse at a screen position. An open popup comes first
// wherever the point is, then a modal window under the point, then one of the program's other
// windows there, and last the frame.
QWidget* CDemoPlayerWindow::TargetAt(QPoint global) const
{
    QWidget* top = QApplication::activePopupWidget();
    if (!top) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->frameGeometry().contains(global))
            top = modal;
    }
    // The program's windows over the frame (its tool windows), the frame under them.
    if (!top) {
        for (QWidget* candidate : QApplication::topLevelWidgets())
            if (candidate != pointerWidget_ && candidate != &frame_ && candidate->isVisible() && candidate->frameGeometry().contains(global) && IsOwnWindow(candidate))
                top = candidate;
    }
    if (!top)
        top = &frame_;
    // childAt gives null between the children or outside the window, and the window itself is the
    // target then.
    QWidget* child = top->childAt(top->mapFromGlobal(global));
    return child ? child : top;
}

// Turns one queued record into Qt events. They are posted rather than sent, so a click that opens
// a modal dialog runs its loop after Step has returned, and the ticks go on inside it. Posted
// events are not spontaneous, so eventFilter lets them pass.
void CDemoPlayerWindow::Play(const CDemoEvent& event)
{
    const auto mods = Qt::KeyboardModifiers(modifiers_);
    switch (event.kind) {
    // The record's delay is all that counts, and Step handles it.
    case DemoEventKind::kWait: return;
    case DemoEventKind::kKeyDown:
    case DemoEventKind::kKeyUp:
    case DemoEventKind::kSysKeyDown:
    case DemoEventKind::kSysKeyUp: {
        const int key = QtKeyOfVirtualKey(event.x);
        if (!key) {
            Error("Error.. Demo key " + std::to_string(event.x) + "\n");
            return;
        }
        // Keys go to the widget with the focus, as the user's would; without one, to the active
        // window or the frame.
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow() ? QApplication::activeWindow() : &frame_;
        const bool down = event.kind == DemoEventKind::kKeyDown || event.kind == DemoEventKind::kSysKeyDown;
        const bool system = event.kind == DemoEventKind::kSysKeyDown || event.kind == DemoEventKind::kSysKeyUp;
        QString text;
        // Qt's codes for printable keys are their capital letters, so 65 gives "a", or "A" with
        // Shift. Keys such as F5 or Home lie above this range and carry no text.
        if (key < 128 && key >= ' ')
            text = (mods & Qt::ShiftModifier) ? QString(QChar(key)) : QString(QChar(key)).toLower();
        if (key == Qt::Key_Return)
            text = "\r";
        QCoreApplication::postEvent(target, new QKeyEvent(down ? QEvent::KeyPress : QEvent::KeyRelease, key,
                                                          system ? (mods | Qt::AltModifier) : mods, text));
        return;
    }
    default: break;
    }
    // A mouse event: the pointer goes there first.
    const QPoint point(event.x, event.y);
    // Spans all screens of the desktop. An empty rectangle, when no screen is known, turns the
    // range check off.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->virtualGeometry()
                                                          : QRect();
    if (!screen.isEmpty() && !screen.contains(point)) {
        VerboseLog("Error mouse out of range X=%d Y=%d %d\n", event.x, event.y, queue_.ReadIndex());
        stop_ = true;
        return;
    }
    // MoveTo sets pointer_ ahead to the end of a path while its events are being queued; here it
    // follows the events as they play, and both agree again once the queue is empty.
    pointer_ = point;
    pointerWidget_->move(point);
    pointerWidget_->raise();
    // The real pointer goes there too: what reads the pointer's place (a drag's scrolling timer,
    // hover texts) finds it where the demonstration's mouse is (the window system's own move
    // that follows is the user's kind of event, which the filter keeps out).
    QCursor::setPos(point);
    // The widget that took the press also gets the moves and the release, even with the pointer
    // outside it, as a real mouse grab works.
    QWidget* target = grab_ ? grab_.data() : nullptr;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        // A menu of the walk, or one under the pointer, gets the pointer; a click elsewhere first
        // closes the menu that stayed open.
        if (menuCommand_ || popup->frameGeometry().contains(point)) {
            QWidget* child = popup->childAt(popup->mapFromGlobal(point));
            target = child ? child : popup;
        } else if (event.kind == DemoEventKind::kLeftDown || event.kind == DemoEventKind::kRightDown) {
            popup->close();
        }
    }
    if (!target)
        target = TargetAt(point);
    // Stays a plain move without a button unless the record is a press or a release.
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    switch (event.kind) {
    case DemoEventKind::kLeftDown:
        type = QEvent::MouseButtonPress;
        button = Qt::LeftButton;
        leftHeld_ = true;
        grab_ = target;
        break;
    case DemoEventKind::kLeftUp:
        type = QEvent::MouseButtonRelease;
        button = Qt::LeftButton;
        leftHeld_ = false;
        break;
    case DemoEventKind::kRightDown:
        type = QEvent::MouseButtonPress;
        button = Qt::RightButton;
        rightHeld_ = true;
        grab_ = target;
        break;
    case DemoEventKind::kRightUp:
        type = QEvent::MouseButtonRelease;
        button = Qt::RightButton;
        rightHeld_ = false;
        break;
    default: break;
    }
    // Cleared when no button is down any more. The local target still holds the widget, so this
    // release reaches the one that took the press.
    if (!leftHeld_ && !rightHeld_)
        grab_ = nullptr;
    // A press gives the focus as the user's press does: the window system's press is the one Qt
    // moves the focus for, never a posted one.
    if (type == QEvent::MouseButtonPress)
        GiveClickFocus(target);
    bool doubleClick = false;
    if (event.kind == DemoEventKind::kLeftDown) {
        // Measured in the script's own time, not the clock, so a slow machine does not break up a
        // double click. The two presses must also fall on the same pixel.
        doubleClick = sinceLastPress_ >= 0 && point == lastPress_ &&
                      sinceLastPress_ <= QGuiApplication::styleHints()->mouseDoubleClickInterval();
        lastPress_ = point;
        // -1 means that nothing is being counted; after a double click a third press therefore
        // starts afresh. Otherwise counting begins with the delay of the press: with delays of 0,
        // the release adds the minimum of 50.
        sinceLastPress_ = doubleClick ? -1 : event.delay;
    }
    // Holds the buttons down after the event, so a released button is no longer in it, which is
    // what Qt expects of a release.
    Qt::MouseButtons buttons;
    if (leftHeld_)
        buttons |= Qt::LeftButton;
    if (rightHeld_)
        buttons |= Qt::RightButton;
    const QPointF local = target->mapFromGlobal(QPointF(point));
    QCoreApplication::postEvent(target, new QMouseEvent(type, local, local, QPointF(point), button, buttons, mods));
    // The second press of a double click is followed by the double click itself.
    if (doubleClick)
        QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonDblClick, local, local, QPointF(point),
                                                            button, buttons, mods));
}

// Follows the parents upward, so a dialog that belongs to the frame counts as its own, at whatever
// depth, and a window without a parent does not.
bool CDemoPlayerWindow::IsOwnWindow(const QWidget* window) const
{
    for (const QWidget* w = window; w; w = w->parentWidget())
        if (w == &frame_ || w == pointerWidget_)
            return true;
    return false;
}

// The window that commands look for their controls in: a modal window first, then the active one,
// and the frame if the program has none active. For the frame it is the active document window
// inside it, when there is one. A null result means that a foreign window is in front and the stop
// has already been asked for, so the caller just returns.
QWidget* CDemoPlayerWindow::ActiveWindow()
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    if (!window)
        window = &frame_;
    if (!IsOwnWindow(window)) {
        otherWindow_ = true;
        stop_ = true;
        return nullptr;
    }
    if (window == &frame_)
        if (QMdiSubWindow* active = frame_.MdiArea().activeSubWindow())
            return active;
    return window;
}

QWidget* CDemoPlayerWindow::FindControl(QWidget* window, int id)
{
    // The name must end in the id and have nothing but non-digits before it: for 162, "edit162"
    // and "162" match while "1162" and "1620" do not.
    const QRegularExpression name("^\\D*" + QString::number(id) + "$");
    // The window, the active document window, then the program's tool windows over them (the
    // Analysis Limits window), the newest first.
    std::vector<QWidget*> places{window, frame_.MdiArea().activeSubWindow()};
    const QList<QDialog*> dialogs = frame_.findChildren<QDialog*>(Qt::FindDirectChildrenOnly);
    for (auto dialog = dialogs.rbegin(); dialog != dialogs.rend(); ++dialog)
        if ((*dialog)->isVisible())
            places.push_back(*dialog);
    for (QWidget* place : places) {
        if (!place)
            continue;
        // Hidden controls are passed over, because the pages of a sheet that are not shown may
        // have controls of the same id.
        for (QWidget* control : place->findChildren<QWidget*>())
            if (control->isVisible() && name.match(control->objectName()).hasMatch())
                return control;
        // OK and Cancel of a dialog's button box.
        if (auto* box = place->findChild<QDialogButtonBox*>(); box && (id == 1 || id == 2))
            for (QAbstractButton* button : box->buttons())
                if (button->isVisible() &&
                    box->buttonRole(button) == (id == 1 ? QDialogButtonBox::AcceptRole : QDialogButtonBox::RejectRole))
                    return button;
    }
    // Error stops the demonstration here, so callers that get null return false without reporting
    // it again.
    VerboseLog("Error in MoveToID id=%d id=0x%x not found in dialog\n", id, id);
    Error("");
    return nullptr;
}

// Queues the path and sets pointer_ to its end at once. Commands that follow in the same batch,
// such as a click, can then use pointer_ as the place where the pointer will be.
void CDemoPlayerWindow::MoveTo(QPoint global, int speed)
{
    for (const CDemoEvent& event : DemoPointerPath(pointer_.x(), pointer_.y(), global.x(), global.y(), speed))
        queue_.Add(event);
    pointer_ = global;
}

namespace demo_player_window {

// Where the pointer aims at a control: its centre, or 4 pixels from its left edge. A check box or
// radio button is clicked on its box: only it and its text take the click.
QPoint AimPoint(const QWidget& control, bool centre)
{
    const bool box = qobject_cast<const QCheckBox*>(&control) || qobject_cast<const QRadioButton*>(&control);
    return centre && !box ? control.rect().center() : QPoint(4, control.height() / 2);
}

} // namespace demo_player_window

// The control's place is worked out now and reached later. That holds because commands are
// interpreted while the queue is empty, so the window already shows the result of the earlier
// events.
bool CDemoPlayerWindow::MoveToControl(int id, bool centre, int speed)
{
    QWidget* active = ActiveWindow();
    if (!active)
        return false;
    QWidget* control = FindControl(active, id);
    if (!control)
        return false;
    MoveTo(control->mapToGlobal(demo_player_window::AimPoint(*control, centre)), speed);
    Pause();
    return true;
}

// Press and release both use pointer_, so a MoveTo before it decides where the click falls.
void CDemoPlayerWindow::Click()
{
    Pause();
    Add(DemoEventKind::kLeftDown, pointer_.x(), pointer_.y(), 0);
    Add(DemoEventKind::kLeftUp, pointer_.x(), pointer_.y(), 0);
    Pause();
}

void CDemoPlayerWindow::PressKey(int virtualKey, bool system)
{
    // A code without a Qt key is dropped here and does not reach Play, where it would stop the
    // demonstration as an error.
    if (!QtKeyOfVirtualKey(virtualKey))
        return;
    Add(system ? DemoEventKind::kSysKeyDown : DemoEventKind::kKeyDown, virtualKey, 0, 0);
    Add(system ? DemoEventKind::kSysKeyUp : DemoEventKind::kKeyUp, virtualKey, 0, 0);
}

// Shows a command being chosen with the mouse. The search goes depth first through the menu bar
// and leaves the way in two parallel lists, where itemChain_[i] is the item to use in
// menuChain_[i]. For an item X in File > Export they hold {File, Export} and {Export, X}.
void CDemoPlayerWindow::SelectMenuCommand(int command)
{
    QAction* wanted = frame_.CommandAction(command);
    menuChain_.clear();
    itemChain_.clear();
    // The menus from the menu bar's to the one that holds the command.
    std::function<bool(QMenu*)> find = [&](QMenu* menu) {
        for (QAction* item : menu->actions()) {
            if (item == wanted) {
                menuChain_.push_back(menu);
                itemChain_.push_back(item);
                return true;
            }
            if (item->menu() && item->isVisible()) {
                menuChain_.push_back(menu);
                itemChain_.push_back(item);
                if (find(item->menu()))
                    return true;
                // The command is not below this item, so it is taken off the way again before the
                // next one is tried.
                menuChain_.pop_back();
                itemChain_.pop_back();
            }
        }
        return false;
    };
    QAction* title = nullptr;
    // A disabled action is not searched for either, so its command is handed to the frame like one
    // that is in no menu.
    if (wanted && wanted->isEnabled())
        for (QAction* top : frame_.menuBar()->actions())
            if (top->menu() && top->isVisible() && find(top->menu())) {
                title = top;
                break;
            }
    if (!title) {
        // In no menu: the command goes to the frame.
        QTimer::singleShot(0, &frame_, [frame = &frame_, command] { frame->OnCommand(command); });
        // The command was only scheduled; the wait lets the event loop run it before the script
        // goes on.
        Wait(10);
        return;
    }
    // A value other than 0 makes Interpret continue the menu walk instead of reading the next
    // command.
    menuCommand_ = command;
    menuComponent_ = nullptr;
    // The item may be gone by the time the fallback runs, so it is held by a pointer that then
    // becomes null.
    menuFallback_ = [item = QPointer<QAction>(itemChain_.back())] {
        if (item)
            item->trigger();
    };
    BeginMenuWalk(*title);
}

// Like SelectMenuCommand, but the way cannot be searched beforehand, because the component menu is
// filled as it opens. Only the first menu is known; MenuWalkStep adds one item and submenu at a
// time. The definition is kept by address and must outlive the walk.
void CDemoPlayerWindow::SelectComponentFromMenu(const CCompDef& definition)
{
    const auto choose = [frame = &frame_, part = &definition] {
        ChoosePlacementPart(part);
        StartPlacingIn(frame->TopCircuitFrame());
    };
    QMenu& menu = frame_.ComponentMenu().Menu();
    QAction* title = menu.menuAction();
    // The geometry of a title is empty when the menu bar has no room to show it, and the pointer
    // could not go there.
    if (!title->isVisible() || !title->isEnabled() || frame_.menuBar()->actionGeometry(title).isEmpty()) {
        // No Component menu in the menu bar: chosen as its item chooses it.
        QTimer::singleShot(0, &frame_, choose);
        Wait(10);
        return;
    }
    menuChain_.assign(1, &menu);
    itemChain_.clear();
    // During the walk this serves as a flag; menuComponent_ says which part is wanted.
    menuCommand_ = kFirstComponentMenuId;
    menuComponent_ = &definition;
    menuFallback_ = choose;
    BeginMenuWalk(*title);
}

// Goes to the title and presses the button without releasing it. The walk drags through the menus
// with the button held, and the release on the last item makes the choice.
void CDemoPlayerWindow::BeginMenuWalk(QAction& title)
{
    menuLevel_ = 0;
    menuTries_ = 0;
    menuReleased_ = false;
    const QRect titleRect = frame_.menuBar()->actionGeometry(&title);
    MoveTo(frame_.menuBar()->mapToGlobal(titleRect.center()), speed_);
    Add(DemoEventKind::kLeftDown, pointer_.x(), pointer_.y(), 0);
}

// One step of the walk. It queues a few events and returns, and Interpret calls it again after
// they have played, so each step sees the menus as they are by then. The steps are: wait for the
// menu to open, move to its item, go down a level or release the button, and check that the
// release made the choice.
void CDemoPlayerWindow::MenuWalkStep()
{
    auto finish = [this] {
        // A menu left open by the choice is closed.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        // With this at 0 the next pass of Interpret reads the script again.
        menuCommand_ = 0;
        menuComponent_ = nullptr;
        menuFallback_ = {};
        menuChain_.clear();
        itemChain_.clear();
        Wait(10);
    };
    // The menus close and the command is chosen without them.
    auto chooseWithoutMenu = [this, &finish] {
        // The press on the menu title is still held at this point and needs its release.
        if (leftHeld_)
            Add(DemoEventKind::kLeftUp, pointer_.x(), pointer_.y(), 0);
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (menuFallback_)
            QTimer::singleShot(0, &frame_, menuFallback_);
        finish();
    };
    // A menu or item that has been destroyed in the meantime ends the walk without choosing
    // anything.
    if (menuLevel_ >= menuChain_.size() || !menuChain_[menuLevel_] ||
        (menuLevel_ < itemChain_.size() && !itemChain_[menuLevel_])) {
        finish();
        return;
    }
    QMenu* menu = menuChain_[menuLevel_];
    QAction* item = menuLevel_ < itemChain_.size() ? itemChain_[menuLevel_].data() : nullptr;
    if (menuReleased_) {
        // The release on the item chose it, and the menus closed; else a click on it does.
        if (!menu->isVisible()) {
            finish();
        } else if (menuTries_++ == 0) {
            Add(DemoEventKind::kLeftDown, pointer_.x(), pointer_.y(), 0);
            Add(DemoEventKind::kLeftUp, pointer_.x(), pointer_.y(), 50);
        } else {
            // Neither the release nor one extra click closed the menu, so the action is triggered
            // directly as the last resort.
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            if (item)
                QTimer::singleShot(0, item, &QAction::trigger);
            finish();
        }
        return;
    }
    if (!menu->isVisible()) {
        // Waiting for the menu to open: the pointer rests; a menu that never opens is passed over
        // and the command chosen without it.
        if (++menuTries_ > 40) {
            chooseWithoutMenu();
            return;
        }
        // At 50 ms for each try, 40 tries give the menu about two seconds to open.
        Add(DemoEventKind::kWait, 0, 0, 50);
        return;
    }
    menuTries_ = 0;
    if (!item) {
        // The Component menu's walk: the item of the open menu that leads to the component (the
        // menu was built as it opened).
        item = menuComponent_ ? frame_.ComponentMenu().ItemToward(*menu, *menuComponent_) : nullptr;
        if (!item) {
            chooseWithoutMenu();
            return;
        }
        // Extends the two lists by one level, so the next steps find this item and, if it has one,
        // its submenu.
        itemChain_.push_back(item);
        if (item->menu())
            menuChain_.push_back(item->menu());
    }
    // An item without a submenu is the one to choose.
    const bool last = item->menu() == nullptr;
    const QPoint target = menu->mapToGlobal(menu->actionGeometry(item).center());
    // The first call with an open menu moves the pointer, and the next finds it in place and goes
    // on. If the menu has moved in between, the places differ and the pointer is sent again.
    if (target != pointer_) {
        // Into the menu first (from the menu bar straight down, from a menu beside it across), so
        // that the pointer crosses no other menu's title or item on its way.
        const QRect area = menu->geometry();
        if (!area.contains(pointer_)) {
            QPoint entry = pointer_;
            if (pointer_.y() < area.top()) {
                // From above, the pointer drops to the height of the item first and then goes
                // across: from (120, 15) to an item at (200, 90) it passes (120, 90). The clamp
                // keeps it 4 pixels off the sides of the menu.
                entry.setX(std::clamp(pointer_.x(), area.left() + 4, area.right() - 4));
                entry.setY(target.y());
            } else {
                // From the side it crosses at its present height and then goes up or down inside
                // the menu.
                entry.setX(std::clamp(target.x(), area.left() + 4, area.right() - 4));
            }
            MoveTo(entry, speed_);
        }
        MoveTo(target, speed_);
        Add(DemoEventKind::kWait, 0, 0, 100);
        return;
    }
    if (!last) {
        ++menuLevel_;
        // Resting on the item gives its submenu time to open before the next level looks for it.
        Add(DemoEventKind::kWait, 0, 0, 100);
        return;
    }
    // The pointer rests on the item so that the viewer can read it, for a shorter time in fast
    // mode.
    Add(DemoEventKind::kWait, 0, 0, fast_ ? 100 : 300);
    Add(DemoEventKind::kLeftUp, pointer_.x(), pointer_.y(), 50);
    menuReleased_ = true;
}

// Runs commands until one of them has queued an event or asked for a stop. Reading no further than
// needed matters, because the next command may look for a window that the queued events have yet
// to open.
void CDemoPlayerWindow::Interpret()
{
    interpreting_ = true;
    for (int count = 0; running_ && !stopped_ && !stop_ && !abort_ && queue_.Empty(); ++count) {
        // Commands that queue nothing, such as a script jumping in a circle, would otherwise keep
        // the program from handling events; the short wait gives control back after 1000 of them.
        if (count == kCommandsPerTick) {
            Wait(1);
            break;
        }
        if (DemoBusyCount() < 0) {
            Error("");
            break;
        }
        // A foreign window in front has set stop_ by now, so no further command is read.
        if (!ActiveWindow())
            break;
        if (menuCommand_) {
            MenuWalkStep();
            continue;
        }
        // Running off the end counts as a regular end, like the end command, and skips the stages
        // of StopSequence.
        if (program_.AtEnd()) {
            endOfScript_ = stop_ = true;
            break;
        }
        if (!RunCommand(program_.ReadByte()))
            break;
        // The last command's operands reached beyond the script's end.
        if (program_.ShortRead()) {
            endOfScript_ = stop_ = true;
            break;
        }
    }
    interpreting_ = false;
}

// Carries out one command and returns false when the batch must end. The operands have no length
// mark, so a command has to read all of its own, in order, even if its condition does not hold;
// otherwise the next read would take an operand for a command.
bool CDemoPlayerWindow::RunCommand(int opcode)
{
    const auto text = [this](size_t limit) {
        bool cut = false;
        // A text longer than the limit is logged as cut, and the script goes on with the shortened
        // text.
        std::string read = program_.ReadText(limit, &cut);
        if (cut)
            VerboseLog("Error.. Demo %d\n", 862);
        return read;
    };
    // Qt counts Monday as 1 to Sunday as 7; the remainder makes Sunday 0 and leaves Saturday at 6.
    const int weekday = QDate::currentDate().dayOfWeek() % 7;
    switch (opcode) {
    // Even a command without effect has an operand to take out of the script.
    case kDemoNop: program_.ReadShort(); return true;
    case kDemoNopByte: program_.ReadByte(); return true;
    case kDemoKey: PressKey(program_.ReadShort(), false); return true;
    case kDemoAltKey:
        PressKey(program_.ReadByte(), true);
        Wait(5);
        return true;
    case kDemoCircuitFront:
    case kDemoAnalysisFront: {
        QMdiSubWindow* window = nullptr;
        if (opcode == kDemoAnalysisFront)
            window = frame_.AnalysisWindow();
        else
            window = frame_.TopCircuitFrame();
        if (!window) {
            stop_ = true;
            return false;
        }
        frame_.MdiArea().setActiveSubWindow(window);
        return true;
    }
    // Runs another command only if a control does not yet show the wanted text. The operands are
    // the control's id, the guarded command and the text.
    case kDemoGuardEdit:
    case kDemoGuardCombo: {
        const int id = program_.ReadWord();
        const int guarded = program_.ReadByte();
        // Kept so that the guarded command can read the same text again as its own operand.
        const int textStart = program_.Position();
        const std::string wanted = text(500);
        QWidget* active = ActiveWindow();
        QWidget* control = active ? FindControl(active, id) : nullptr;
        QString shown;
        const bool combo = qobject_cast<QComboBox*>(control) != nullptr;
        // A missing control has been reported by FindControl already, so only a control of the
        // wrong kind is an error here.
        if (!control || !EditText(control, shown) || combo != (opcode == kDemoGuardCombo)) {
            if (control)
                Error("");
            return false;
        }
        if (shown == QString::fromStdString(wanted))
            return true;
        MoveTo(control->mapToGlobal(QPoint(4, control->height() / 2)), speed_);
        Click();
        // A negative distance, back to the start of the text: with the text at 100 and the
        // position now at 112 it is -12.
        program_.Skip(textStart - program_.Position());
        return RunCommand(guarded);
    }
    case kDemoCheck:
    case kDemoCheckState: {
        const int id = program_.ReadWord();
        // The short form has no state operand and means checked.
        const int state = opcode == kDemoCheckState ? program_.ReadByte() : 1;
        QWidget* active = ActiveWindow();
        auto* box = active ? qobject_cast<QAbstractButton*>(FindControl(active, id)) : nullptr;
        if (!box)
            return false;
        // Clicking toggles the button, so it is clicked just when its state differs from the
        // wanted one.
        if (box->isChecked() != (state != 0)) {
            MoveToControl(id, true, speed_);
            Click();
        }
        return true;
    }
    case kDemoMessage: {
        const bool holds = program_.TestCondition(weekday);
        const std::string caption = text(200);
        const std::string message = text(1000);
        if (!holds) {
            // Passes over the two position values, which are two bytes each.
            program_.Skip(4);
            return true;
        }
        const int a = program_.ReadShort();
        const int b = program_.ReadShort();
        // The frame shows it once the events before it have played.
        QTimer::singleShot(0, this, [this, caption, message, a, b] {
            // The demonstration may have ended between the scheduling and this call.
            if (!running_)
                return;
            // Created once, on first use, and hidden and shown again for later messages; as a
            // child of the frame it is destroyed with it.
            if (!messageBox_)
                messageBox_ = new CDemoMessageBox(&frame_);
            messageBox_->Show(caption, message, QPoint(a, b));
        });
        Wait(10);
        return true;
    }
    case kDemoWait: Wait(program_.ReadShort()); return true;
    // A speed of 0 or less in the script is raised to 1.
    case kDemoSpeed: speed_ = std::max(1, static_cast<int>(program_.ReadShort())); return true;
    case kDemoFast: fast_ = program_.ReadShort() != 0; return true;
    case kDemoViewPoint: {
        const int px = program_.ReadShort();
        const int py = program_.ReadShort();
        const int wait = program_.ReadShort();
        QMdiSubWindow* window = frame_.MdiArea().activeSubWindow();
        if (!window || !window->widget()) {
            Error("");
            return false;
        }
        QWidget* view = window->widget();
        // The position is in percent of the view, so it suits any window size: 50 in a view 800
        // wide is 400.
        MoveTo(view->mapToGlobal(QPoint(view->width() * px / 100, view->height() * py / 100)), speed_);
        Wait(wait);
        return true;
    }
    case kDemoToolButton: {
        // If the command has no visible button, the script simply goes on.
        QAction* action = frame_.CommandAction(program_.ReadWord());
        for (QToolButton* button : frame_.findChildren<QToolButton*>())
            if (action && button->defaultAction() == action && button->isVisible()) {
                MoveTo(button->mapToGlobal(button->rect().center()), speed_);
                Add(DemoEventKind::kLeftDown, pointer_.x(), pointer_.y(), 0);
                Pause();
                Add(DemoEventKind::kLeftUp, pointer_.x(), pointer_.y(), 0);
                break;
            }
        return true;
    }
    case kDemoClick:
    case kDemoClickId:
        if (!MoveToControl(program_.ReadWord(), true, speed_))
            return false;
        Click();
        return true;
    case kDemoClickSlow:
        if (!MoveToControl(program_.ReadWord(), true, 100))
            return false;
        Wait(5);
        Click();
        Wait(5);
        return true;
    case kDemoMoveToControl: return MoveToControl(program_.ReadWord(), true, speed_);
    case kDemoLeftPress:
    case kDemoLeftRelease:
    case kDemoRightPress:
    case kDemoRightRelease: {
        const int wait = program_.ReadShort();
        // Without a document window the left-button commands do nothing, while the right-button
        // ones stop the demonstration.
        if (!frame_.MdiArea().activeSubWindow()) {
            if (opcode == kDemoRightPress || opcode == kDemoRightRelease) {
                stop_ = true;
                return false;
            }
            return true;
        }
        // Indexed by the distance from kDemoLeftPress, so the four opcodes must be consecutive and
        // in this order.
        const DemoEventKind kinds[] = {DemoEventKind::kLeftDown, DemoEventKind::kLeftUp, DemoEventKind::kRightDown,
                                       DemoEventKind::kRightUp};
        Add(kinds[opcode - kDemoLeftPress], pointer_.x(), pointer_.y(), 0);
        // A right-button drag of the script: the schematic's commands pan nothing meanwhile.
        if (opcode == kDemoRightPress || opcode == kDemoRightRelease)
            rightDrag_ = opcode == kDemoRightPress;
        Wait(wait);
        return true;
    }
    // Without a focused edit control nothing is cleared and the script continues.
    case kDemoClearText:
        if (QWidget* focus = QApplication::focusWidget())
            SetEditText(focus, "");
        return true;
    case kDemoSetText:
    case kDemoFileText: {
        std::string value = text(500);
        // The script names one of the demonstration's example files; the function gives the path
        // to type.
        if (opcode == kDemoFileText)
            value = DemoExamplePath(value);
        QWidget* focus = QApplication::focusWidget();
        if (focus && SetEditText(focus, QString::fromStdString(value))) {
            // Typed text is finished as the user finishes it: the field's owner takes it now (a
            // file dialog's name field is finished by its own Return).
            if (opcode == kDemoSetText || !qobject_cast<QFileDialog*>(focus->window()))
                FinishLineEntry(focus);
            return true;
        }
        // No edit control has the focus, so the text replaces the whole text of the front text
        // circuit.
        CTxtFrame* circuit = frame_.TopTextFrame();
        if (!circuit) {
            Error("");
            return false;
        }
        circuit->Document().ReplaceText(value, nullptr);
        return true;
    }
    case kDemoMenu: SelectMenuCommand(program_.ReadWord()); return true;
    case kDemoPostToWindow:
    case kDemoPostToFrame: {
        const int command = program_.ReadWord();
        // Scheduled, so that a command that opens a modal dialog runs outside this tick and the
        // ticks can go on while the dialog is open.
        QTimer::singleShot(0, &frame_, [frame = &frame_, command] { frame->OnCommand(command); });
        Wait(10);
        return true;
    }
    case kDemoClose: {
        QWidget* active = ActiveWindow();
        if (!active)
            return false;
        active->close();
        CloseMessageBox();
        return true;
    }
    case kDemoJump: {
        const bool holds = program_.TestCondition(weekday);
        // Read whether the condition holds or not, which leaves the position at the next command
        // when no jump is made.
        const int id = program_.ReadShort();
        // A jump to an id the script does not have ends the demonstration as if the script were
        // over.
        if (holds && !program_.JumpTo(id)) {
            endOfScript_ = stop_ = true;
            return false;
        }
        return true;
    }
    case kDemoCall: {
        const int id = program_.ReadShort();
        const bool hasArgument = program_.ReadByte() != 0;
        const std::string argument = hasArgument ? text(200) : std::string();
        if (!program_.Call(id, hasArgument, argument)) {
            endOfScript_ = stop_ = true;
            return false;
        }
        return true;
    }
    case kDemoReturn:
        if (!program_.Return()) {
            endOfScript_ = stop_ = true;
            return false;
        }
        return true;
    // These keys send no event of their own. They change modifiers_, which Play gives to the
    // events that follow; earlier events are not affected, since they have played before this
    // command is read.
    case kDemoCtrlDown: modifiers_ |= Qt::ControlModifier; return true;
    case kDemoCtrlUp: modifiers_ &= ~static_cast<int>(Qt::ControlModifier); return true;
    case kDemoShiftDown: modifiers_ |= Qt::ShiftModifier; return true;
    case kDemoShiftUp: modifiers_ &= ~static_cast<int>(Qt::ShiftModifier); return true;
    case kDemoAltDown: modifiers_ |= Qt::AltModifier; return true;
    case kDemoAltUp: modifiers_ &= ~static_cast<int>(Qt::AltModifier); return true;
    case kDemoCombo: {
        const int id = program_.ReadWord();
        const QString wanted = QString::fromStdString(text(100));
        QWidget* active = ActiveWindow();
        auto* combo = active ? qobject_cast<QComboBox*>(FindControl(active, id)) : nullptr;
        // The first entry that begins with the text is taken, so the script may give just the
        // start of a longer entry.
        const int index = combo ? combo->findText(wanted, Qt::MatchStartsWith) : -1;
        if (index < 0) {
            // If the control is missing, FindControl has reported it and stopped_ is set; what is
            // left to report is a combo box without such an entry or a control of another kind.
            if (active && !stopped_)
                Error("");
            return false;
        }
        combo->setFocus();
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, and code that waits for a choice by the user
        // would not notice the change.
        Q_EMIT combo->activated(index);
        // Takes the focus off the combo box again.
        if (QWidget* dialog = combo->window())
            dialog->setFocus();
        return true;
    }
    case kDemoNoteListItem:
    case 59: {
        const int id = program_.ReadWord();
        const std::string wanted = text(500);
        QWidget* active = ActiveWindow();
        auto* list = active ? qobject_cast<QListWidget*>(FindControl(active, id)) : nullptr;
        const QList<QListWidgetItem*> items =
            list ? list->findItems(QString::fromStdString(wanted), Qt::MatchExactly) : QList<QListWidgetItem*>();
        if (items.isEmpty()) {
            if (active && !stopped_)
                Error("");
            return false;
        }
        // Selects the item and leaves it at that; the other opcode remembers the item and moves
        // the pointer to it.
        if (opcode == 59) {
            items.front()->setSelected(true);
            return true;
        }
        // Kept for kDemoPickNoted, which finds the list and the item again by these two values.
        notedList_ = id;
        notedText_ = wanted;
        list->scrollToItem(items.front(), QAbstractItemView::PositionAtCenter);
        MoveTo(list->viewport()->mapToGlobal(list->visualItemRect(items.front()).center()), speed_);
        Wait(5);
        return true;
    }
    case kDemoPickNoted: {
        QWidget* active = ActiveWindow();
        auto* list = active && notedList_ ? qobject_cast<QListWidget*>(FindControl(active, notedList_)) : nullptr;
        const QList<QListWidgetItem*> items =
            list ? list->findItems(QString::fromStdString(notedText_), Qt::MatchStartsWith) : QList<QListWidgetItem*>();
        // Cleared before the outcome is known, so a noted item serves for one pick.
        notedList_ = 0;
        notedText_.clear();
        if (items.isEmpty()) {
            if (active && !stopped_)
                Error("");
            return false;
        }
        list->setCurrentItem(items.front());
        return true;
    }
    case kDemoSelectText:
    case kDemoReplaceText: {
        const int id = program_.ReadWord();
        // The two commands share the control's id and differ in what follows it: two positions, or
        // a text.
        const int start = opcode == kDemoSelectText ? program_.ReadShort() : 0;
        const int end = opcode == kDemoSelectText ? program_.ReadShort() : 0;
        const QString replacement = opcode == kDemoReplaceText ? QString::fromStdString(text(200)) : QString();
        QWidget* active = ActiveWindow();
        if (!active)
            return false;
        // Searches here and not with FindControl, because a missing control is no error yet: the
        // id may stand for the text of the active circuit window.
        const QRegularExpression name("^\\D*" + QString::number(id) + "$");
        QWidget* control = nullptr;
        for (QWidget* child : active->findChildren<QWidget*>())
            if (child->isVisible() && name.match(child->objectName()).hasMatch())
                control = child;
        auto* plain = qobject_cast<QPlainTextEdit*>(control);
        CTxtView* editor = nullptr;
        // The text circuit is used only if it is itself the active document window.
        if (!control && active == frame_.MdiArea().activeSubWindow())
            if (CTxtFrame* circuit = frame_.TopTextFrame(); circuit && circuit == active)
                editor = &circuit->View();
        if (auto* line = qobject_cast<QLineEdit*>(control)) {
            // The line edit wants a start and a length, so positions 3 to 8 become a selection of
            // 5 characters from 3.
            if (opcode == kDemoSelectText)
                line->setSelection(start, end - start);
            else
                line->insert(replacement);
        } else if (editor) {
            if (opcode == kDemoSelectText) {
                editor->SetSel(start, end);
            } else {
                const QByteArray bytes = replacement.toLatin1();
                editor->ReplaceSel(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
            }
        } else if (plain) {
            QTextCursor cursor = plain->textCursor();
            if (opcode == kDemoSelectText) {
                // The first position sets the anchor and the second moves the caret while keeping
                // it, which selects the text between them.
                cursor.setPosition(start);
                cursor.setPosition(end, QTextCursor::KeepAnchor);
            } else {
                cursor.insertText(replacement);
            }
            plain->setTextCursor(cursor);
            plain->ensureCursorVisible();
        } else {
            Error("");
            return false;
        }
        return true;
    }
    // Clicks at a line and column of the active text circuit, both counted from 1.
    case 76: {
        const int column = program_.ReadShort();
        const int line = program_.ReadShort();
        const int wait = program_.ReadShort();
        auto* circuit = qobject_cast<CTxtFrame*>(frame_.MdiArea().activeSubWindow());
        if (!circuit) {
            Error("");
            return false;
        }
        CTxtView& view = circuit->View();
        // Line numbers outside the text go to its first or last line.
        const int lineIndex = std::clamp(line - 1, 0, std::max(0, view.GetLineCount() - 1));
        const int start = view.LineIndex(lineIndex);
        const int length = static_cast<int>(view.GetLine(lineIndex).size());
        const int caret = start + std::min(std::max(0, column - 1), length);
        view.SetSel(caret, caret);
        // One character cell's left edge with the height of a line, so that the pointer aims at
        // the middle of the line's height.
        const QRect place(view.CharToPoint(caret), QSize(1, view.LineHeight()));
        MoveTo(view.viewport()->mapToGlobal(QPoint(place.left(), place.center().y())), speed_);
        Wait(5);
        Click();
        Wait(wait);
        return true;
    }
    case kDemoTab: {
        const int id = program_.ReadWord();
        const int tab = program_.ReadWord();
        QWidget* active = ActiveWindow();
        QWidget* control = active ? FindControl(active, id) : nullptr;
        // Tab numbers count from 0, and one beyond the last tab is an error.
        if (auto* tabs = qobject_cast<QTabWidget*>(control); tabs && tab < tabs->count()) {
            tabs->setCurrentIndex(tab);
        } else if (auto* bar = qobject_cast<QTabBar*>(control); bar && tab < bar->count()) {
            bar->setCurrentIndex(tab);
        } else {
            if (control)
                Error("");
            return false;
        }
        return true;
    }
    case 66: return true;   // no optimizer set-up to clear
    case 57:
    case 58:
    case 63:
        // The filter designer, its plots and the Attribute Change window are not open.
        stop_ = true;
        return false;
    case 9:
    case 13:
    case 17:
    case 18:
    case 21:
    case 35:
    case 37:
    case 38:
    case 46:
    case 60:
    case 61: return SchematicCommand(opcode);
    case 55: return SelectPage(program_.ReadWord());
    case 62: {
        const int page = program_.ReadWord();
        const int control = program_.ReadWord();
        return ClickPageControl(page, control);
    }
    case kDemoEnd: endOfScript_ = stop_ = true; return false;
    default:
        // An unknown opcode ends the demonstration quietly.
        endOfScript_ = stop_ = true;
        return false;
    }
}

// Turns the active sheet to the page with this template id. If the active window is no sheet, the
// command is passed over and the script goes on; a page missing from a sheet is an error.
bool CDemoPlayerWindow::SelectPage(int templateId)
{
    QWidget* active = ActiveWindow();
    auto* sheet = qobject_cast<CPageSheet*>(active);
    if (!sheet)
        return active != nullptr;
    int index = -1;
    for (int i = 0; i < sheet->GetPageCount() && index < 0; ++i)
        if (sheet->GetPage(i)->TemplateId() == templateId)
            index = i;
    if (index < 0) {
        Error("Error.. Demo page " + std::to_string(templateId) + " is not in the sheet\n");
        return false;
    }
    // The two kinds of sheet have no common call for this, so each is tried.
    if (auto* tabs = qobject_cast<CPropertySheet2*>(sheet))
        tabs->SetActivePage(index);
    else if (auto* tree = qobject_cast<CTreePropertySheet*>(sheet))
        tree->SetActivePage(index);
    // Leaves the new page in view for a moment before the next command.
    Add(DemoEventKind::kWait, 0, 0, fast_ ? 100 : 1000);
    return true;
}

// Clicks a control of one particular page. The search stays within that page, so a control with
// the same id elsewhere in the window is not clicked by mistake.
bool CDemoPlayerWindow::ClickPageControl(int pageId, int control)
{
    QWidget* active = ActiveWindow();
    if (!active)
        return false;
    // The page among the window's pages (a sheet's), shown now.
    CPropertyPage2* page = nullptr;
    // A page that is not visible is not accepted, so the script must have turned to it before.
    for (CPropertyPage2* candidate : active->findChildren<CPropertyPage2*>())
        if (candidate->TemplateId() == pageId && candidate->isVisible())
            page = candidate;
    const QRegularExpression name("^\\D*" + QString::number(control) + "$");
    QWidget* target = nullptr;
    if (page)
        for (QWidget* child : page->findChildren<QWidget*>())
            if (child->isVisible() && name.match(child->objectName()).hasMatch()) {
                target = child;
                break;
            }
    if (!target) {
        VerboseLog("Error in MoveToID id=%d id=0x%x not found in dialog\n", control, control);
        Error("");
        return false;
    }
    MoveTo(target->mapToGlobal(demo_player_window::AimPoint(*target, true)), speed_);
    Click();
    return true;
}

// Null if the active window is no circuit window, has no document, or shows a page of another
// kind.
CCirView* CDemoPlayerWindow::SchematicView() const
{
    auto* window = qobject_cast<CCirFrame*>(frame_.MdiArea().activeSubWindow());
    if (!window || !window->HasDocument())
        return nullptr;
    return qobject_cast<CCirView*>(window->Pages().currentWidget());
}

// For commands that cannot work without a drawing page: a missing one is reported, which stops the
// demonstration, so the caller only returns.
CCirView* CDemoPlayerWindow::RequireSchematic(int opcode)
{
    CCirView* view = SchematicView();
    if (!view)
        Error("Error.. Demo opcode " + std::to_string(opcode) + " needs a schematic drawing page\n");
    return view;
}

// Uses viewOrigin_, the origin the view will have once the queued pans have played, and not its
// present one. Zoom is in document units per pixel: with an origin of 100 and a zoom of 2,
// document x 300 lies at pixel (300 - 100) / 2 = 100.
QPoint CDemoPlayerWindow::DocToScreen(const CCirView& view, QPoint docPoint) const
{
    const double zoom = view.Zoom();
    const QPoint pane(static_cast<int>(std::lround((docPoint.x() - viewOrigin_.x()) / zoom)),
                      static_cast<int>(std::lround((docPoint.y() - viewOrigin_.y()) / zoom)));
    return view.viewport()->mapToGlobal(pane);
}

// Brings a document point into view by queuing drags with the right button. The view does not move
// while this runs, so the effect of each drag is worked out in h and v, and viewOrigin_ is carried
// along for DocToScreen. It must therefore start from the view's real origin, which
// SchematicCommand sets.
void CDemoPlayerWindow::ScrollTo(CCirView& view, QPoint docPoint)
{
    // The script itself holds the right button down, and a pan would release it.
    if (rightDrag_)
        return;
    const double zoom = view.Zoom();
    // The point has to lie at least 8 pixels inside the view, so that it is not touched right at
    // the border.
    const QRect inside = view.viewport()->rect().adjusted(8, 8, -8, -8);
    // The scroll bars' values (pixels) the pans reach, held to their ranges as the view holds them.
    QScrollBar* across = view.horizontalScrollBar();
    QScrollBar* down = view.verticalScrollBar();
    int h = static_cast<int>(std::lround(viewOrigin_.x() / zoom));
    int v = static_cast<int>(std::lround(viewOrigin_.y() / zoom));
    const QPoint centre = view.viewport()->rect().center();
    // The limit ends the loop should the point not come into view in that many pans.
    for (int pass = 0; pass < 1000; ++pass) {
        const QPoint pane(static_cast<int>(std::lround(docPoint.x() / zoom)) - h,
                          static_cast<int>(std::lround(docPoint.y() / zoom)) - v);
        if (inside.contains(pane))
            return;
        // 32 document units in pixels: 16 at a zoom of 2, and at least 1 when the zoom is large.
        const int step = std::max(1, static_cast<int>(std::lround(32 / zoom)));
        // The page follows the pointer, so a point left of the area needs a drag to the right.
        // With a step of 16 the scroll value falls from 100 to 84, and the point moves 16 pixels
        // to the right.
        int dx = pane.x() < inside.left() ? step : pane.x() > inside.right() ? -step : 0;
        int dy = pane.y() < inside.top() ? step : pane.y() > inside.bottom() ? -step : 0;
        // Half of the area at most, because the drag starts at the centre and should end inside
        // the view.
        dx = std::clamp(dx, -inside.width() / 2, inside.width() / 2);
        dy = std::clamp(dy, -inside.height() / 2, inside.height() / 2);
        const int nextH = std::clamp(h - dx, across->minimum(), across->maximum());
        const int nextV = std::clamp(v - dy, down->minimum(), down->maximum());
        if (nextH == h && nextV == v)
            return;   // the page ends there: the point stays where it is
        MoveTo(view.viewport()->mapToGlobal(centre), speed_);
        Add(DemoEventKind::kRightDown, pointer_.x(), pointer_.y(), 0);
        // The distance is what the scroll bars can really follow, which near the page's end is
        // less than the full step.
        MoveTo(view.viewport()->mapToGlobal(centre + QPoint(h - nextH, v - nextV)), speed_);
        Add(DemoEventKind::kRightUp, pointer_.x(), pointer_.y(), 0);
        h = nextH;
        v = nextV;
        viewOrigin_ = QPoint(static_cast<int>(std::lround(h * zoom)), static_cast<int>(std::lround(v * zoom)));
    }
}

// Finds a drawn component on the view's own section and page by its PART attribute, without regard
// to case. With several of the same name, the first in the object list is taken.
const CCirRecord* CDemoPlayerWindow::FindPart(const CCirView& view, const std::string& name) const
{
    const CCTDoc* document = view.Document();
    if (!document)
        return nullptr;
    const QString wanted = QString::fromStdString(name);
    for (CLinkNode* link = document->circuit.objectList.head; link; link = link->next) {
        const CCirRecord* part = ObjectOfNode(link);
        if (part && part->kind == kObjComponent && part->Drawn() && part->section == view.Section() &&
            part->page == view.PageIndex() &&
            QString::fromStdString(part->GetAttrValue(CirAttrKindFromName("PART"))).compare(wanted, Qt::CaseInsensitive) == 0)
            return part;
    }
    return nullptr;
}

// Makes a component the part to place, by the most visible way there is: the placing mode's button
// if it is chosen already, its own tool button if that is asked for, else the component menu.
bool CDemoPlayerWindow::ChooseComponent(const std::string& name, bool toolButton)
{
    CCirView* view = RequireSchematic(toolButton ? 46 : 17);
    if (!view)
        return false;
    view->setFocus();
    const CCompDef* definition = FindLoadedComponentNamed(name);
    // Setting abort_ ends the demonstration on the next tick without the stages of StopSequence.
    if (!definition) {
        // Not in the demonstration's libraries: the player aborts.
        abort_ = true;
        return false;
    }
    const bool placing = CPlacingMode::Of(*view).Placing();
    // The part is the chosen one already. If the view is placing it there is nothing to do, else
    // only the placing mode has to be started again.
    if (PlacementPart() == definition) {
        if (!placing)
            for (QToolButton* button : frame_.findChildren<QToolButton*>())
                if (button->isVisible() && button->defaultAction() &&
                    button->defaultAction() == frame_.CommandAction(kModeComponent)) {
                    MoveTo(button->mapToGlobal(button->rect().center()), speed_);
                    Click();
                    return true;
                }
        // No visible button for the mode, so placing is started directly.
        if (!placing)
            QTimer::singleShot(0, &frame_, [frame = &frame_] { StartPlacingIn(frame->TopCircuitFrame()); });
        return true;
    }
    // Looks through the ids 14200 to 14219 for a button assigned to this component. If none is
    // visible, the component menu below is used.
    if (toolButton)
        for (int id = 14200; id < 14220; ++id)
            if (ComponentButtonTarget(id) == definition)
                for (QToolButton* button : frame_.findChildren<QToolButton*>())
                    if (button->isVisible() && button->defaultAction() == frame_.CommandAction(id)) {
                        MoveTo(button->mapToGlobal(button->rect().center()), speed_);
                        Click();
                        return true;
                    }
    // Chosen from the Component menu with the mouse: the part to place, and the schematic places it.
    SelectComponentFromMenu(*definition);
    return true;
}

// The commands that work on a drawing page. The first switch reads the operands and the second
// acts on them, so both need a case for a new opcode. Numbers are read as shorts or bytes
// depending on the opcode.
bool CDemoPlayerWindow::SchematicCommand(int opcode)
{
    // The operands first: a command that fails leaves the position after them.
    std::vector<int> numbers;
    std::string name;
    switch (opcode) {
    case 9:
        for (int i = 0; i < 4; ++i)
            numbers.push_back(program_.ReadShort());
        break;
    case 21:
        for (int i = 0; i < 4; ++i)
            numbers.push_back(program_.ReadByte());
        break;
    case 13:
    case 18:
    case 37:
        for (int i = 0; i < 3; ++i)
            numbers.push_back(program_.ReadShort());
        break;
    case 35:
        for (int i = 0; i < 2; ++i)
            numbers.push_back(program_.ReadByte());
        break;
    case 38:
        for (int i = 0; i < 3; ++i)
            numbers.push_back(program_.ReadByte());
        break;
    case 17:
    case 46: {
        bool cut = false;
        name = program_.ReadText(601, &cut);
        if (cut)
            VerboseLog("Error.. Demo %d\n", 862);
        return ChooseComponent(name, opcode == 46);
    }
    // Opcodes 60 and 61: the name of a part and a wait.
    default: {
        bool cut = false;
        name = program_.ReadText(500, &cut);
        if (cut)
            VerboseLog("Error.. Demo %d\n", 862);
        numbers.push_back(program_.ReadShort());
        break;
    }
    }
    CCirView* view = RequireSchematic(opcode);
    if (!view)
        return false;
    // Starts the planned origin at the view's real one; ScrollTo moves it on as it queues pans.
    viewOrigin_ = view->Origin();
    // Takes a pair of operands, numbers[i] and numbers[i + 1], as a grid position and gives it in
    // document units.
    const auto grid = [&](size_t i) { return QPoint(numbers[i] * kDocGridUnit, numbers[i + 1] * kDocGridUnit); };
    switch (opcode) {
    case 9:
    case 21:
        // Both scrolls are done before the press, so that no pan falls into the drag. The start
        // comes last because the press must find it in view.
        ScrollTo(*view, grid(2));
        ScrollTo(*view, grid(0));
        MoveToDoc(*view, grid(0));
        Add(DemoEventKind::kLeftDown, pointer_.x(), pointer_.y(), 0);
        MoveToDoc(*view, grid(2));
        Add(DemoEventKind::kLeftUp, pointer_.x(), pointer_.y(), 0);
        if (opcode == 9)
            Wait(5);
        return true;
    case 13:
        ScrollTo(*view, grid(0));
        MoveToDoc(*view, grid(0));
        Wait(numbers[2]);
        return true;
    case 18:
        // Counts in cells of 8 pixels of the view itself and aims at their middle: cell 3 gives 8
        // * 3 + 4 = 28. Neither zoom nor scrolling plays a part.
        MoveTo(view->viewport()->mapToGlobal(QPoint(8 * numbers[0] + 4, 8 * numbers[1] + 4)), speed_);
        Wait(numbers[2]);
        return true;
    case 37:
        ScrollTo(*view, grid(0));
        MoveToDoc(*view, grid(0));
        Wait(5);
        Add(DemoEventKind::kLeftDown, pointer_.x(), pointer_.y(), 0);
        Add(DemoEventKind::kLeftUp, pointer_.x(), pointer_.y(), 0);
        Wait(numbers[2]);
        return true;
    case 35: {
        // From inside the corner of the box drawn last to the point: the box's new corner.
        CDocRect box;
        if (!view->LastBox(&box)) {
            Error("Error.. Demo opcode 35 needs a box drawn on the page\n");
            return false;
        }
        // One grid unit inside the left and top edges: a box whose left edge is at grid position
        // 10 is taken hold of at 11.
        const QPoint start((PixelToGrid(box.left) + 1) * kDocGridUnit, (PixelToGrid(box.top) + 1) * kDocGridUnit);
        ScrollTo(*view, start);
        MoveToDoc(*view, start);
        Add(DemoEventKind::kLeftDown, pointer_.x(), pointer_.y(), 0);
        MoveToDoc(*view, QPoint((numbers[0] - 1) * kDocGridUnit, (numbers[1] - 1) * kDocGridUnit));
        Add(DemoEventKind::kLeftUp, pointer_.x(), pointer_.y(), 0);
        Wait(4);
        return true;
    }
    case 38:
        Wait(10);
        ScrollTo(*view, grid(0));
        MoveToDoc(*view, grid(0));
        // The part turns to the orientation before the press places it.
        CPlacingMode::Of(*view).SetOrientation(numbers[2]);
        Add(DemoEventKind::kLeftDown, pointer_.x(), pointer_.y(), 0);
        Wait(5);
        Add(DemoEventKind::kLeftUp, pointer_.x(), pointer_.y(), 0);
        Wait(4);
        return true;
    default: {
        // 60 and 61: to the part of that name (a part the page does not have stops the player).
        const CCirRecord* part = FindPart(*view, name);
        if (!part) {
            // Ends in stages and without an error message, unlike a missing control.
            stop_ = true;
            return false;
        }
        const QPoint at = ObjectPosition(*part);
        ScrollTo(*view, at);
        MoveToDoc(*view, at);
        // Opcode 60 just points at the part, and 61 clicks it as well.
        if (opcode == 61) {
            Wait(5);
            Add(DemoEventKind::kLeftDown, pointer_.x(), pointer_.y(), 0);
            Add(DemoEventKind::kLeftUp, pointer_.x(), pointer_.y(), 0);
        }
        Wait(numbers[0]);
        return true;
    }
    }
}

// Closes what the demonstration left open, one stage per tick, so that the events posted by one
// stage are handled before the next looks at the windows. After the last stage abort_ makes the
// following tick call Stop. A script that ended by itself skips the stages.
void CDemoPlayerWindow::StopSequence()
{
    if (endOfScript_) {
        abort_ = true;
        Stop(true);
        return;
    }
    // Advances the stage even if there was nothing to close in it.
    switch (stage_++) {
    case 0:
        // Esc twice to the window in front: a menu or a dialog's own loop ends.
        if (QWidget* focus = QApplication::focusWidget(); focus && IsOwnWindow(focus->window()))
            for (int i = 0; i < 2; ++i) {
                QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
            }
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        break;
    case 1: CloseMessageBox(); break;
    case 2: {
        QDialog* last = nullptr;
        for (QDialog* dialog : frame_.findChildren<QDialog*>())
            if (dialog->isVisible() && dialog->isWindow())
                last = dialog;
        // A modal dialog has to go before the others, since it blocks them.
        if (QWidget* modal = QApplication::activeModalWidget(); qobject_cast<QDialog*>(modal) && IsOwnWindow(modal))
            last = qobject_cast<QDialog*>(modal);
        if (last)
            last->reject();
        break;
    }
    case 3:
        if (CG2DFrame* analysis = frame_.AnalysisWindow())
            analysis->close();
        break;
    default: abort_ = true; break;
    }
}

// The box is hidden and kept, ready for the next message.
void CDemoPlayerWindow::CloseMessageBox()
{
    if (messageBox_)
        messageBox_->hide();
}

// Halts the playing; further calls do nothing until the next start. It can be called from inside
// Play or a command, so the closing of documents and the restoring are left to End, and running_
// stays true until then. With restore false the user's state stays aside for the demonstration
// that follows.
void CDemoPlayerWindow::Stop(bool restore)
{
    if (!running_ || stopped_)
        return;
    CloseMessageBox();
    stop_ = true;
    stopped_ = true;
    // No tick and no filtering from here on, so the user has mouse and keyboard back.
    RemoveHooks();
    queue_.Clear();
    menuCommand_ = 0;
    menuComponent_ = nullptr;
    menuFallback_ = {};
    // The dialogs the demonstration opened are cancelled.
    for (QDialog* dialog : frame_.findChildren<QDialog*>())
        if (dialog->isVisible() && dialog->isWindow())
            dialog->reject();
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    restore_ = restore;
    // The end follows once the events of the moment are done (a new start ends it at once).
    endPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (endPending_)
            End();
    });
}

// The second half of the ending. The demonstration's documents are closed while its settings still
// hold, then the user's settings come back, and the user's documents are opened last, under those
// settings.
void CDemoPlayerWindow::End()
{
    endPending_ = false;
    CloseDocuments();
    running_ = false;
    pointerWidget_->hide();
    frame_.ShowPalettesAfterMode(1);
    if (restore_) {
        RestoreSettings();
        RestoreDocuments();
    }
    // One message at most is shown: a foreign window in front comes before a reported problem, and
    // that before a script error.
    if (otherWindow_)
        endMessage_ = kOtherWindowText;
    else if (!problem_.empty())
        endMessage_ = QString(kProblemText).arg(QString::fromStdString(problem_)).toStdString();
    else if (!errorText_.empty())
        endMessage_ = errorText_;
    // The texts have been taken into endMessage_ and must not show up again after the next
    // demonstration.
    problem_.clear();
    errorText_.clear();
    if (!endMessage_.empty())
        GetPresenter().PlainMessageBox(endMessage_.c_str(), "Ondrix", kIconError);
    if (closeAtEnd_)
        frame_.close();
}

// The trace goes to the log alone; the user sees the general text when End runs. An empty trace
// means that the cause is logged elsewhere or not at all.
void CDemoPlayerWindow::Error(const std::string& trace)
{
    if (!trace.empty())
        VerboseLog("%s", trace.c_str());
    errorText_ = kErrorText;
    Stop(true);
}

// Returns whether the analysis window is really gone. Closing may finish only after further
// events, so they are processed for up to 100 rounds.
bool CDemoPlayerWindow::CloseAnalysis()
{
    if (CG2DFrame* analysis = frame_.AnalysisWindow()) {
        analysis->close();
        for (int i = 0; i < 100 && frame_.AnalysisWindow(); ++i) {
            QApplication::processEvents();
            // processEvents does not carry out deletions scheduled with deleteLater, so they are
            // delivered explicitly.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    return !frame_.AnalysisWindow();
}

// Writes the user's present settings to a file from which RestoreSettings can load them. Normally
// this is the program's own settings file.
bool CDemoPlayerWindow::WriteUserSettings()
{
    aside_ = CSettingsAside{};
    aside_.settingsPath = frame_.SettingsPath();
    aside_.layoutPath = frame_.ToolBarFilePath();
    if (aside_.settingsPath.empty()) {
        // A frame without a settings file: the player's own files in the cache folder (a folder
        // apart from the demonstrations' examples, whose copies clear what they left).
        const std::filesystem::path folder = std::filesystem::path(CacheFolder()) / "demo-aside";
        // The process id keeps two running copies of the program from using the same files.
        const std::string pid = std::to_string(QCoreApplication::applicationPid());
        aside_.ownFiles = true;
        aside_.settingsPath = (folder / ("ondx-" + pid + ".dat")).string();
        aside_.layoutPath = (folder / ("tool-" + pid + ".dat")).string();
    }
    // Brings the window state into the settings first, so that it is part of what is written.
    frame_.StoreWindowSettings();
    if (WriteSettingsFile(aside_.settingsPath) != kStatusOk) {
        // Reported with its path: the user's settings stay as they are and nothing plays.
        DiscardSettingsAside();
        return false;
    }
    // From now on there is something to restore; without this flag RestoreSettings does nothing.
    aside_.kept = true;
    return true;
}

// Saves the tool bar arrangement and the memory of the file dialogs, the parts of the user's state
// that are not restored from the settings file. A failed write is no reason to give up the
// demonstration.
void CDemoPlayerWindow::PutLayoutAside()
{
    if (!aside_.layoutPath.empty() && !frame_.ToolBars().WriteLayout(aside_.layoutPath))
        aside_.layoutPath.clear();   // the bars come back in their default arrangement
    CFileDialogMemory& dialogs = FileDialogMemory();
    aside_.typeIndex = dialogs.typeIndex;
    aside_.nameCounters = dialogs.nameCounters;
}

void CDemoPlayerWindow::SetDefaults()
{
    CFileDialogMemory& dialogs = FileDialogMemory();
    dialogs.typeIndex = CFileDialogMemory{}.typeIndex;
    dialogs.nameCounters.clear();
    // The component libraries stay loaded: the panels, palettes and menus hold their definitions.
    SetDefaultSettings(true);
    // Changing the settings does not alter the windows by itself, so they are applied to the
    // frame, and the bars are reset separately.
    frame_.ApplyWindowSettings();
    frame_.ToolBars().ResetToDefaults();
}

// Undoes SetDefaults in the same order: settings, frame, tool bars, file dialogs. The window's
// placement comes after the bars.
void CDemoPlayerWindow::RestoreSettings()
{
    if (!aside_.kept)
        return;
    LoadSettingsFile(aside_.settingsPath, true);
    frame_.ApplyWindowSettings();
    if (aside_.layoutPath.empty() || frame_.ToolBars().ReadLayout(aside_.layoutPath, [this](const std::string& text) {
            frame_.AddError(text);
        }) != ToolFileRead::kRead)
        frame_.ToolBars().ResetToDefaults();
    frame_.ShowAtSavedPlacement();
    CFileDialogMemory& dialogs = FileDialogMemory();
    dialogs.typeIndex = aside_.typeIndex;
    dialogs.nameCounters = aside_.nameCounters;
    // Also clears the kept flag, so a second call does nothing.
    DiscardSettingsAside();
}

void CDemoPlayerWindow::DiscardSettingsAside()
{
    // Only files the player made for itself are removed; otherwise the paths name the frame's own
    // settings and layout files, which must stay.
    if (aside_.ownFiles) {
        std::error_code error;
        std::filesystem::remove(aside_.settingsPath, error);
        std::filesystem::remove(aside_.layoutPath, error);
    }
    aside_ = CSettingsAside{};
}

// Closes the user's named documents and remembers how to bring them back. Changes are never
// written over the document's own file: they go into a file beside it. Untitled documents are left
// open. On failure the caller reopens what was already closed.
bool CDemoPlayerWindow::SaveDocuments()
{
    saved_.clear();
    CloseAnalysis();
    // In the order of creation, in which RestoreDocuments will open them again.
    for (QMdiSubWindow* window : frame_.MdiArea().subWindowList(QMdiArea::CreationOrder)) {
        CCircuitFrame* circuit = LiveCircuitFrame(window);
        if (!circuit || circuit->IsUntitled() || circuit->CircuitDocument().path.empty())
            continue;
        auto* text = qobject_cast<CTxtFrame*>(circuit);
        // Has the window bring its document up to date before the changed state and the text are
        // read.
        if (text)
            text->UpdateDocument();
        CSavedDocument saved{circuit->CircuitDocument().path, "", circuit->IsChanged(), text == nullptr};
        if (saved.changed) {
            saved.keptText = KeptTextPath(saved.path);
            bool kept = false;
            if (text) {
                std::ofstream file(saved.keptText, std::ios::binary);
                file << text->Document().GetText();
                // Flushing shows a write error now, while the document is still open and nothing
                // is lost.
                kept = static_cast<bool>(file.flush());
                if (!kept)
                    WaitDialog(nullptr, 0, "E", kStatusWriteFailed, saved.keptText.c_str());
            } else {
                // A changed schematic is written to the file beside it (reported when that fails).
                kept = Workspace().SaveSchematicAs(circuit->CircuitDocument(), saved.keptText) == kStatusOk;
            }
            // The incomplete file is removed, and this document stays open with its changes.
            if (!kept) {
                std::error_code error;
                std::filesystem::remove(saved.keptText, error);
                return false;
            }
        }
        // Recorded before the window closes. Closing without a question is right here, because the
        // changes are already in the kept file.
        saved_.push_back(saved);
        circuit->CloseWithoutAsking();
    }
    QApplication::processEvents();
    return true;
}

// Closes the named documents of the demonstration without asking, and leaves untitled ones open as
// SaveDocuments does. If the analysis window does not go away, the documents stay open.
void CDemoPlayerWindow::CloseDocuments()
{
    if (!CloseAnalysis())
        return;
    for (QMdiSubWindow* window : frame_.MdiArea().subWindowList())
        if (CCircuitFrame* circuit = LiveCircuitFrame(window);
            circuit && !circuit->IsUntitled() && !circuit->CircuitDocument().path.empty())
            circuit->CloseWithoutAsking();
    QApplication::processEvents();
}

// Reopens what SaveDocuments closed. A kept file is removed only after its contents are back in a
// window; if the window cannot be opened, the file stays as the one copy of the changes.
void CDemoPlayerWindow::RestoreDocuments()
{
    for (const CSavedDocument& saved : saved_) {
        if (saved.schematic) {
            if (saved.keptText.empty()) {
                frame_.OpenCircuitFile(saved.path);
                continue;
            }
            // The changed schematic comes back from its file under its own name, still changed.
            CCircuitFrame* circuit = frame_.OpenCircuitFile(saved.keptText);
            if (!circuit)
                continue;   // the changed circuit stays in its file
            // The document was loaded from the kept file and would otherwise carry that name, so
            // it gets its own path back before the file is removed.
            circuit->CircuitDocument().SetTitle(saved.path);
            circuit->CircuitDocument().MarkChanged();
            circuit->setWindowTitle(circuit->DocumentName() + "[*]");
            circuit->setWindowModified(true);
            std::error_code error;
            std::filesystem::remove(saved.keptText, error);
            continue;
        }
        // A text circuit is opened from its own file, and the kept text then replaces what was
        // read.
        CTxtFrame* circuit = frame_.OpenFile(saved.path);
        if (saved.keptText.empty())
            continue;
        std::ifstream kept(saved.keptText, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
        // Closed before the removal, since some systems refuse to remove an open file.
        kept.close();
        if (!circuit)
            continue;   // the changed text stays in its file
        circuit->Document().ReplaceText(text, nullptr);
        std::error_code error;
        std::filesystem::remove(saved.keptText, error);
    }
    // The list is used up, so another call opens nothing twice.
    saved_.clear();
}
