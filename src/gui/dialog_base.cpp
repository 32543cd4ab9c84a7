#include "gui/dialog_base.h"

#include "circuit/circuit_doc.h"
#include "platform/presenter.h"
#include "run/value_eval.h"
#include "support/verbose_log.h"
#include "support/workspace_state.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The open top-level dialogs, oldest first, and the modal loops now running.
struct CDialogState {
    std::vector<QWidget*> open;
    int modalDepth = 0;
};

CDialogState& Dialogs()
{
    static CDialogState dialogs;
    return dialogs;
}

enum { kTraceEnter, kTraceOk, kTraceCancel, kTraceEnd };

WinRect VirtualScreen(const WorkAreas& areas)
{
    QRect all;
    for (const QScreen* screen : QGuiApplication::screens())
        all = all.united(screen->geometry());
    if (all.isEmpty() && !areas.empty())
        return areas.front();
    return WinRect{all.left(), all.top(), all.left() + all.width(), all.top() + all.height()};
}

// The saved rectangle is the outer frame: the window's own size is that less the frame's borders.
void ResizeFrame(QWidget* window, const WinRect& rect)
{
    const QSize borders = window->frameGeometry().size() - window->size();
    window->resize(rect.right - rect.left - borders.width(), rect.bottom - rect.top - borders.height());
}

CThread* CurrentCircuitRun()
{
    if (!WorkspaceStateInstalled())
        return nullptr;
    const CCTDoc* circuit = WorkspaceState().currentCircuit;
    return circuit ? GetThread(circuit) : nullptr;
}

} // namespace

CDialog2::CDialog2(int templateId, WinPoint* savedPos, QWidget* parent)
    : QDialog(parent), templateId_(templateId), savedPos_(savedPos)
{
}

CDialog2::CDialog2(int templateId, QWidget* parent, WinRect* savedRect)
    : QDialog(parent), templateId_(templateId), savedRect_(savedRect)
{
}

CDialog2::~CDialog2()
{
    UnregisterOpenDialog(this);
}

void CDialog2::InstallEditKeys()
{
    // The text fields themselves would take Ctrl+U (delete the line on some desktops): the dialog
    // watches them so that lower and upper case act on their selection.
    for (QWidget* field : findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(field) || qobject_cast<QPlainTextEdit*>(field) || qobject_cast<QTextEdit*>(field))
            field->installEventFilter(this);
    }
}

void CDialog2::InstallHelpKeys()
{
    // A dialog shown as a page inside another one has its window's F1 (two F1 keys in one window
    // would cancel each other).
    if (!isWindow())
        return;
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &CDialog2::OnHelp);
    for (QDialogButtonBox* box : findChildren<QDialogButtonBox*>())
        connect(box, &QDialogButtonBox::helpRequested, this, &CDialog2::OnHelp);
}

void CDialog2::OnHelp()
{
    GetPresenter().ShowHelpContext(HelpContext());
}

bool CDialog2::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool lower = key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_L;
        const bool upper = key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_U;
        if (lower || upper) {
            if (event->type() == QEvent::KeyPress)
                ChangeSelectionCase(qobject_cast<QWidget*>(watched), upper);
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

const char* CDialog2::TraceFormat(int which) const
{
    static const char* const kFormats[] = {"Enter Dialog %s\n", "Ok Dialog %s\n", "Cancel Dialog %s\n", "EndDialog %s\n"};
    return kFormats[which];
}

void CDialog2::Trace(int which)
{
    if (LogLevel > 0)
        VerboseLog(TraceFormat(which), windowTitle().toUtf8().constData());
}

int CDialog2::DoModal()
{
    ++Dialogs().modalDepth;
    const int result = exec();
    UnregisterOpenDialog(this);
    --Dialogs().modalDepth;
    return result;
}

void CDialog2::showEvent(QShowEvent* event)
{
    if (!initialized_) {
        initialized_ = true;
        InstallEditKeys();
        InstallHelpKeys();
        OnInitDialog();
    }
    // A shown top-level dialog is an open one until it is hidden again.
    if (isWindow())
        RegisterOpenDialog(this);
    QDialog::showEvent(event);
}

void CDialog2::hideEvent(QHideEvent* event)
{
    UnregisterOpenDialog(this);
    QDialog::hideEvent(event);
}

void CDialog2::OnInitDialog()
{
    if (!isWindow())
        return;
    // A dialog whose layout moves controls can be resized: it gets the grip in its corner.
    if (!m_layout.IsStatic() && minimumSize() != maximumSize())
        m_wndGripper.Attach(this);
    RestorePosition();
    m_layout.Refresh();
    Trace(kTraceEnter);
}

void CDialog2::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_wndGripper.Reposition();
    if (m_layout.Window())
        m_layout.Resize(width(), height());
}

void CDialog2::paintEvent(QPaintEvent* event)
{
    // The background is painted round the recorded controls, not under them.
    if (m_layout.HasControls()) {
        QPainter painter(this);
        if (m_layout.EraseBackground(&painter, nullptr))
            painter.fillRect(rect(), palette().window());
        return;
    }
    QDialog::paintEvent(event);
}

void CDialog2::accept()
{
    OnOK();
}

void CDialog2::reject()
{
    OnCancel();
}

void CDialog2::OnOK()
{
    Trace(kTraceOk);
    SavePosition();
    FinishDialog(Accepted);
}

void CDialog2::OnCancel()
{
    Trace(kTraceCancel);
    SavePosition();
    FinishDialog(Rejected);
}

void CDialog2::EndDialog(int result)
{
    Trace(kTraceEnd);
    SavePosition();
    FinishDialog(result);
}

void CDialog2::FinishDialog(int result)
{
    QDialog::done(result);
}

void CDialog2::SavePosition()
{
    const QRect frame = frameGeometry();
    if (savedPos_) {
        savedPos_->x = frame.left();
        savedPos_->y = frame.top();
    }
    if (savedRect_)
        *savedRect_ = WinRect{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

void CDialog2::RestorePosition()
{
    PlaceWindowOnScreen(this, savedPos_, savedRect_);
}

void CDialog2::SetPositionRect(WinRect* rect)
{
    PlaceWindowOnScreen(this, nullptr, rect);
    savedRect_ = rect;
}

double CDialog2::GetDlgItemValue(const QLineEdit* field, std::string* error)
{
    char* message = nullptr;
    const double value = EvalValueErr(field->text().toUtf8().constData(), &message, CurrentCircuitRun(), false);
    if (error)
        *error = message ? message : "";
    free(message);
    return value;
}

bool CDialog2::GetDlgItemIntInRange(int* value, QLineEdit* field, int min, int max)
{
    std::string error;
    const double read = GetDlgItemValue(field, &error);
    const bool taken = error.empty() && std::isfinite(read) && std::lround(read) >= min && std::lround(read) <= max;
    if (taken)
        *value = static_cast<int>(std::lround(read));
    field->setText(QString::number(*value));
    return taken;
}

bool PlacementOnScreen(const WorkAreas& areas, const WinRect& virtualScreen, const WinPoint& saved, WinPoint* place)
{
    const int x = saved.x;
    const int y = saved.y;
    if (x == -1 && y == -1)
        return false;
    if (x != -1 && y != -1 && !IsPointOnScreen(areas, x, y))
        return false;
    if (x + 20 >= virtualScreen.right || y + 20 > virtualScreen.bottom)
        return false;
    place->x = std::max(x, virtualScreen.left);
    place->y = std::max(y, virtualScreen.top);
    return true;
}

void PlaceWindowOnScreen(QWidget* window, WinPoint* pos, const WinRect* rect)
{
    WinPoint corner;
    WinPoint* position = pos;
    if (rect) {
        corner = WinPoint{rect->left, rect->top};
        position = &corner;
    }
    const WorkAreas areas = ScreenWorkAreas();
    WinPoint place;
    if (!position || areas.empty() || !PlacementOnScreen(areas, VirtualScreen(areas), *position, &place)) {
        // Centred on the parent, or on the primary screen without one.
        const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        const QRect around = parent ? parent->frameGeometry()
                                    : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect());
        if (rect && rect->left != -1)
            ResizeFrame(window, *rect);
        if (around.isEmpty())
            return;
        // Centred, but kept on the screen it is centred on: a dialog larger than its parent (or a
        // parent near an edge) opened with its title bar off the screen, and the place it was
        // then saved at, off every screen, sent the next opening back to the centre.
        QPoint corner = around.center() - QPoint(window->width() / 2, window->height() / 2);
        const QScreen* screen = QGuiApplication::screenAt(around.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            corner.setX(std::max(area.left(), std::min(corner.x(), area.right() + 1 - window->width())));
            corner.setY(std::max(area.top(), std::min(corner.y(), area.bottom() + 1 - window->height())));
        }
        window->move(corner);
        return;
    }
    if (position == pos)
        *pos = place;
    window->move(place.x, place.y);
    if (rect)
        ResizeFrame(window, *rect);
}

void RegisterOpenDialog(QWidget* dialog)
{
    std::vector<QWidget*>& open = Dialogs().open;
    if (!dialog->isWindow() || std::find(open.begin(), open.end(), dialog) != open.end())
        return;
    open.push_back(dialog);
}

void UnregisterOpenDialog(QWidget* dialog)
{
    std::vector<QWidget*>& open = Dialogs().open;
    open.erase(std::remove(open.begin(), open.end(), dialog), open.end());
}

QWidget* GetTopOpenDialog()
{
    const std::vector<QWidget*>& open = Dialogs().open;
    return open.empty() ? nullptr : open.back();
}

int ModalDepth()
{
    return Dialogs().modalDepth;
}

WorkAreas ScreenWorkAreas()
{
    WorkAreas areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    QList<QScreen*> screens = QGuiApplication::screens();
    std::stable_partition(screens.begin(), screens.end(), [primary](QScreen* screen) { return screen == primary; });
    for (const QScreen* screen : screens) {
        const QRect area = screen->availableGeometry();
        areas.push_back(WinRect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
    }
    return areas;
}

bool ChangeSelectionCase(QWidget* field, bool upper)
{
    auto change = [upper](const QString& text) { return upper ? text.toUpper() : text.toLower(); };
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        if (!line->hasSelectedText())
            return true;
        const int start = line->selectionStart();
        const QString text = change(line->selectedText());
        line->insert(text);
        line->setSelection(start, static_cast<int>(text.size()));
        return true;
    }
    QTextCursor cursor;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        cursor = plain->textCursor();
    else if (auto* rich = qobject_cast<QTextEdit*>(field))
        cursor = rich->textCursor();
    else
        return false;
    if (cursor.hasSelection()) {
        const int start = cursor.selectionStart();
        const QString text = change(cursor.selectedText());
        cursor.insertText(text);
        cursor.setPosition(start);
        cursor.setPosition(start + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
        if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
            plain->setTextCursor(cursor);
        else
            static_cast<QTextEdit*>(field)->setTextCursor(cursor);
    }
    return true;
}

QDialogButtonBox* AddOkCancelButtons(QBoxLayout& layout, QDialog& dialog)
{
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout.addWidget(buttons);
    return buttons;
}
