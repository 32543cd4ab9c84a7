#include "gui/dialog_base.h"

#include "app/window_settings.h"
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
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextEdit>

#include <algorithm>
#include <utility>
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

// The work area that holds the point, null when none does.
const WinRect* AreaHolding(const WorkAreas& areas, int x, int y)
{
    for (const WinRect& area : areas)
        if (x >= area.left && x < area.right && y >= area.top && y < area.bottom)
            return &area;
    return nullptr;
}

// A corner of a window that spans monitors may leave its monitor's work area only towards a
// monitor that adjoins it there. left: the top-left corner (else the top-right one).
bool CornerAllowed(const WorkAreas& areas, int x, int y, int width, bool left)
{
    const int cx = left ? x : x + width;
    const WinRect* area = AreaHolding(areas, cx, y);
    if (!area)
        return true;
    if (y < area->top && !AreaHolding(areas, cx, area->top - 1))
        return false;
    if (y + 10 > area->bottom && !AreaHolding(areas, cx, area->bottom))
        return false;
    if (left && x + 10 > area->right && !AreaHolding(areas, area->right, y))
        return false;
    if (!left && x + width < area->left && !AreaHolding(areas, area->left - 1, y))
        return false;
    return true;
}

CThread* CurrentCircuitRun()
{
    if (!WorkspaceStateInstalled())
        return nullptr;
    const CCTDoc* circuit = WorkspaceState().currentCircuit;
    return circuit ? GetThread(circuit) : nullptr;
}

} // namespace

CStatusBar2::CStatusBar2(QWidget* owner, int panes) : QStatusBar(owner)
{
    setObjectName("dialogStatusBar");
    // The owner's own grip stands in the corner the bar covers: the bar's takes its place (the
    // owner takes it away again when it cannot be resized).
    setSizeGripEnabled(owner && owner->minimumSize() != owner->maximumSize());
    for (int i = 1; i < panes; ++i) {
        auto* pane = new QLabel(this);
        pane->setObjectName(QString("statusPane%1").arg(i));
        pane->setTextFormat(Qt::PlainText);
        addPermanentWidget(pane);
        panes_.push_back(pane);
    }
    ensurePolished();
    height_ = std::max(sizeHint().height(), fontMetrics().height() + 6);
    setFixedHeight(height_);
}

void CStatusBar2::SetText(const QString& text)
{
    if (text.isEmpty())
        clearMessage();
    else
        showMessage(text);
}

void CStatusBar2::SetPaneTextAt(int pane, const QString& text)
{
    if (pane == 0)
        SetText(text);
    else if (pane > 0 && pane < PaneCount())
        panes_[static_cast<size_t>(pane - 1)]->setText(text);
}

void CStatusBar2::SetPaneWidth(int pane, int width)
{
    if (pane > 0 && pane < PaneCount())
        panes_[static_cast<size_t>(pane - 1)]->setMinimumWidth(width);
}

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

CStatusBar2* CDialog2::CreateStatusBar(int panes)
{
    if (m_wndStatusBar || !WindowSettings().statusBar)
        return m_wndStatusBar;
    m_wndStatusBar = new CStatusBar2(this, std::clamp(panes, 1, 3));
    const int height = m_wndStatusBar->BarHeight();
    // The controls keep the room above the bar; a dialog already shown grows by its height.
    if (QLayout* controls = layout()) {
        QMargins margins = controls->contentsMargins();
        margins.setBottom(margins.bottom() + height);
        controls->setContentsMargins(margins);
    }
    if (isVisible())
        resize(width(), this->height() + height);
    if (QSizeGrip* grip = m_wndGripper.Grip())
        grip->hide();
    PlaceStatusBar();
    m_wndStatusBar->show();
    return m_wndStatusBar;
}

void CDialog2::PlaceStatusBar()
{
    if (!m_wndStatusBar)
        return;
    const int height = m_wndStatusBar->BarHeight();
    m_wndStatusBar->setGeometry(0, this->height() - height, width(), height);
    m_wndStatusBar->raise();
}

bool CDialog2::event(QEvent* event)
{
    // The prompt of the control under the mouse: the status tips of the dialog's controls come
    // here (a control without one leaves the pane empty).
    if (event->type() == QEvent::StatusTip && m_wndStatusBar) {
        m_wndStatusBar->SetText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void CDialog2::OnHelp()
{
    GetPresenter().ShowHelpContext(HelpContext());
}

bool CDialog2::eventFilter(QObject* watched, QEvent* event)
{
    return TakeCaseKey(watched, event) || QDialog::eventFilter(watched, event);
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

void CDialog2::setVisible(bool visible)
{
    // Showing lays the controls out as the constructor left them, before OnInitDialog fills them,
    // and grows the window for controls that OnInitDialog may then hide: the size given before
    // is kept for the first show.
    if (visible && !initialized_ && isWindow() && testAttribute(Qt::WA_Resized))
        givenSize_ = size();
    QDialog::setVisible(visible);
}

void CDialog2::showEvent(QShowEvent* event)
{
    if (!initialized_) {
        initialized_ = true;
        InstallEditKeys();
        InstallHelpKeys();
        OnInitDialog();
        FitFilledControls();
    }
    // A shown top-level dialog is an open one until it is hidden again.
    if (isWindow())
        RegisterOpenDialog(this);
    QDialog::showEvent(event);
}

void CDialog2::FitFilledControls()
{
    QLayout* controls = layout();
    if (!isWindow() || !controls)
        return;
    // The minimum size of the filled controls at once, not after the deferred layout passes:
    // until then a resize was held to the size of the controls the constructor had shown. The
    // layouts of the inner widgets first, the deepest first: each passes its new size up to the
    // layout around it.
    std::vector<std::pair<int, QLayout*>> inner;
    for (QWidget* child : findChildren<QWidget*>()) {
        if (!child->layout() || child->isWindow() || !child->isVisibleTo(this))
            continue;
        int depth = 0;
        for (const QWidget* at = child; at && at != this; at = at->parentWidget())
            ++depth;
        inner.emplace_back(depth, child->layout());
    }
    std::stable_sort(inner.begin(), inner.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, layout] : inner)
        layout->activate();
    controls->activate();
    // A dialog that its saved rectangle does not size shows at the size it was given, or as much
    // larger as its filled controls need, placed (or centred) again at that size.
    if (!givenSize_.isValid() || (savedRect_ && savedRect_->left != -1))
        return;
    const QSize fitted = givenSize_.expandedTo(minimumSize());
    if (fitted == size())
        return;
    resize(fitted);
    RestorePosition();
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
    // Laid out now: a dialog of fixed size gets no grip in its bar.
    if (m_wndStatusBar)
        m_wndStatusBar->setSizeGripEnabled(minimumSize() != maximumSize());
    // A dialog whose layout moves controls can be resized: it gets the grip in its corner.
    if (!m_layout.IsStatic() && minimumSize() != maximumSize()) {
        m_wndGripper.Attach(this);
        if (m_wndStatusBar && m_wndGripper.Grip())
            m_wndGripper.Grip()->hide();
    }
    RestorePosition();
    m_layout.Refresh();
    Trace(kTraceEnter);
}

void CDialog2::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_wndGripper.Reposition();
    PlaceStatusBar();
    if (m_layout.Window())
        m_layout.Resize(width(), height() - StatusBarHeight());
}

void CDialog2::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    if (!isWindow() || puttingBack_)
        return;
    const WorkAreas areas = ScreenWorkAreas();
    if (areas.empty())
        return;
    const QRect frame = frameGeometry();
    const WinRect window{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    if (DialogMoveAllowed(areas, VirtualScreen(areas), window)) {
        lastGoodPos_ = pos();
        haveGoodPos_ = true;
        return;
    }
    // Only a dialog on the screen is held there (the placement of a new one keeps it on them).
    if (!isVisible() || !haveGoodPos_)
        return;
    puttingBack_ = true;
    move(lastGoodPos_);
    puttingBack_ = false;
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
        *savedRect_ = WinRect{frame.left(), frame.top(), frame.left() + frame.width(),
                              frame.top() + frame.height() - StatusBarHeight()};
}

void CDialog2::RestorePosition()
{
    if (!savedRect_) {
        PlaceWindowOnScreen(this, savedPos_, nullptr);
        return;
    }
    // The bar's height back on the saved height (an unset record stays unset).
    WinRect rect = *savedRect_;
    if (rect.left != -1 || rect.top != -1 || rect.right != -1 || rect.bottom != -1)
        rect.bottom += StatusBarHeight();
    PlaceWindowOnScreen(this, savedPos_, &rect);
}

void CDialog2::SetPositionRect(WinRect* rect)
{
    savedRect_ = rect;
    RestorePosition();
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

bool DialogMoveAllowed(const WorkAreas& areas, const WinRect& virtualScreen, const WinRect& window)
{
    const int x = window.left, y = window.top, w = window.right - window.left;
    if (x + w - 10 < virtualScreen.left || x + 10 > virtualScreen.right || y < virtualScreen.top ||
        y + 10 > virtualScreen.bottom)
        return false;
    if (areas.empty())
        return true;
    if (areas.size() == 1 || IsRectOnOneMonitor(areas, window)) {
        const WinRect* area = AreaHolding(areas, x, y);
        // A top-left corner on no monitor: the monitor the window lies on.
        const WinRect nearest = area ? *area : WorkAreaNearest(areas, window);
        return !(x + w - 10 < nearest.left || x + 10 > nearest.right || y < nearest.top || y + 10 > nearest.bottom);
    }
    return CornerAllowed(areas, x, y, w, true) && CornerAllowed(areas, x, y, w, false);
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
        if (!line->hasSelectedText() || line->isReadOnly())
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
    // Both kinds of box have the property.
    if (!cursor.hasSelection() || field->property("readOnly").toBool())
        return true;
    // Piece by piece of one format, the last first so that the earlier positions stay; the line
    // breaks between blocks stay as they are.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QTextDocument* document = cursor.document();
    std::vector<std::pair<int, int>> pieces;
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end; block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from < to)
                pieces.emplace_back(from, to);
        }
    int grown = 0;
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        edit.setPosition(piece->first);
        edit.setPosition(piece->second, QTextCursor::KeepAnchor);
        const QTextCharFormat format = edit.charFormat();
        const QString text = change(edit.selectedText());
        grown += static_cast<int>(text.size()) - (piece->second - piece->first);
        edit.insertText(text, format);
    }
    edit.endEditBlock();
    cursor.setPosition(start);
    cursor.setPosition(end + grown, QTextCursor::KeepAnchor);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        plain->setTextCursor(cursor);
    else
        static_cast<QTextEdit*>(field)->setTextCursor(cursor);
    return true;
}

bool TakeCaseKey(QObject* field, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool lower = key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_L;
    const bool upper = key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_U;
    if (!lower && !upper)
        return false;
    if (event->type() == QEvent::KeyPress)
        ChangeSelectionCase(qobject_cast<QWidget*>(field), upper);
    event->accept();
    return true;
}

bool CCaseKeys::eventFilter(QObject* watched, QEvent* event)
{
    return TakeCaseKey(watched, event) || QObject::eventFilter(watched, event);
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
