#include "gui/qt_presenter.h"

#include "app/shortcut_table.h"
#include "gui/frame_shortcuts.h"

#include "app/program_texts.h"
#include "gui/dialog_base.h"

#include "gui/main_frame_window.h"
#include "gui/message_box.h"
#include "gui/password_dialog.h"
#include "support/message_dialog.h"
#include "netlist/jump_location.h"
#include "support/workspace_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QThread>

#include <cfenv>

namespace {

// Events are handled at most this often during a run's polls: a poll comes at every Newton
// iteration, far more often than the windows need.
constexpr qint64 kPumpIntervalMs = 30;
// The clock is read at every this many polls only: the polls of a run come a few microseconds
// apart, and reading the clock at each of them costs more than the check it makes.
constexpr int kPollsPerClockRead = 16;
constexpr int kEscapeKey = 27;
constexpr int kPauseKey = 19;

QWidget* BoxOwner(CMainFrameWindow& frame)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    // Over the dialog opened last that is still open.
    if (QWidget* dialog = GetTopOpenDialog())
        return dialog;
    return &frame;
}

QMessageBox::Icon QtIconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::kError: return QMessageBox::Critical;
    case MessageIcon::kQuestion: return QMessageBox::Question;
    case MessageIcon::kExclamation: return QMessageBox::Warning;
    case MessageIcon::kInformation:
    case MessageIcon::kProgram: return QMessageBox::Information;
    case MessageIcon::kNone: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton QtButtonOf(int id)
{
    switch (id) {
    case kIdOk: return QMessageBox::Ok;
    case kIdCancel: return QMessageBox::Cancel;
    case kIdAbort: return QMessageBox::Abort;
    case kIdRetry: return QMessageBox::Retry;
    case kIdIgnore: return QMessageBox::Ignore;
    case kIdYes: return QMessageBox::Yes;
    case kIdNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

// What the windows compute while a run calls out to them (layouts, painting, a box's event loop)
// may leave IEEE flags that are no fault of the run: the run's flags are as it left them when the
// call returns.
class CRunFlagsKept {
public:
    CRunFlagsKept() { std::fegetexceptflag(&flags_, FE_ALL_EXCEPT); }
    ~CRunFlagsKept() { std::fesetexceptflag(&flags_, FE_ALL_EXCEPT); }
    CRunFlagsKept(const CRunFlagsKept&) = delete;
    CRunFlagsKept& operator=(const CRunFlagsKept&) = delete;

private:
    std::fexcept_t flags_;
};

} // namespace

int VirtualKeyOfQtKey(int qtKey)
{
    if (qtKey == Qt::Key_Escape)
        return kEscapeKey;
    if (qtKey == Qt::Key_Pause)
        return kPauseKey;
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;   // Qt's codes of these keys are their upper-case characters
    return 0;
}

CQtPresenter::CQtPresenter(CMainFrameWindow& frame) : frame_(frame)
{
    sincePump_.start();
    qApp->installEventFilter(this);
}

CQtPresenter::~CQtPresenter()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

int CQtPresenter::RunMessageBox(CMessageDlg& box)
{
    const CRunFlagsKept kept;
    box.OnInitDialog();
    CMessageBoxWindow window(box, BoxOwner(frame_));
    window.setObjectName("messageBox");
    // A box shown during a run takes its keys itself.
    const bool keys = keysForRun_;
    keysForRun_ = false;
    window.exec();
    keysForRun_ = keys;
    if (!box.Ended())
        box.OnButton(kIdCancel);
    return box.Result();
}

int CQtPresenter::OpenModelessBox(CMessageDlg& box)
{
    const CRunFlagsKept kept;
    box.OnInitDialog();
    // The box record may end before the window does: the window shows a copy of its texts.
    auto* window = new QMessageBox(QtIconOf(box.Icon()), QString::fromStdString(box.Title()),
                                   QString::fromStdString(box.Text()), QMessageBox::Ok, &frame_);
    window->setObjectName("modelessBox");
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setModal(false);
    window->show();
    return 1;
}

int CQtPresenter::PlainMessageBox(const char* text, const char* title, int style)
{
    const CRunFlagsKept kept;
    const std::vector<int> ids = ButtonsOfStyle(style);
    QMessageBox box(QtIconOf(IconOfStyle(style)), QString::fromUtf8(title ? title : ""),
                    QString::fromUtf8(text ? text : ""), QMessageBox::NoButton, BoxOwner(frame_));
    box.setObjectName("plainMessageBox");
    QMessageBox::StandardButtons buttons;
    for (int id : ids)
        buttons |= QtButtonOf(id);
    if (!buttons)
        buttons = QMessageBox::Ok;
    box.setStandardButtons(buttons);
    box.setDefaultButton(QtButtonOf(DefaultAnswer(ids)));
    const bool keys = keysForRun_;
    keysForRun_ = false;
    const int pressed = box.exec();
    keysForRun_ = keys;
    for (int id : ids)
        if (QtButtonOf(id) == pressed)
            return id;
    return ids.empty() ? kIdOk : DefaultAnswer(ids);
}

int CQtPresenter::PromptPassword(const std::string& fileName, std::string* password)
{
    const QPointer<QWidget> focus = QApplication::focusWidget();
    CPasswordDlg dialog(fileName, BoxOwner(frame_));
    const bool keys = keysForRun_;
    keysForRun_ = false;
    const int result = dialog.DoModal();
    keysForRun_ = keys;
    if (focus)
        focus->setFocus();
    if (result != QDialog::Accepted)
        return 2;
    *password = dialog.password;
    return 1;
}

bool CQtPresenter::OffWindowThread() const
{
    return QThread::currentThread() != frame_.thread();
}

void CQtPresenter::AddError(const CErrorEntry& entry)
{
    const CRunFlagsKept kept;
    // Another thread posts a copy of the line to the frame instead of touching its window.
    if (OffWindowThread()) {
        CMainFrameWindow* frame = &frame_;
        // The copy holds no pointers into the run: the text, the flags and where it came from.
        CErrorEntry copy;
        copy.text = entry.text;
        copy.noBox = entry.noBox;
        copy.blankLine = entry.blankLine;
        // The place is found here, by the run that reports.
        const CJumpLocation place = ErrorEntryPlace(entry);
        QMetaObject::invokeMethod(frame, [frame, copy, place] { frame->AddError(copy, place); }, Qt::QueuedConnection);
        return;
    }
    frame_.AddError(entry);
}

int CQtPresenter::ShowPlace(const CJumpLocation& place)
{
    return frame_.ShowPlace(place);
}

bool CQtPresenter::IsErrorBarVisible()
{
    return frame_.IsErrorBarVisible();
}

bool CQtPresenter::ErrorBarHasText()
{
    return !frame_.ErrorText().isEmpty();
}

std::string CQtPresenter::LoadHelpText(int helpId)
{
    return ::LoadHelpText(helpId).value_or(std::string());
}

void CQtPresenter::ShowHelpContext(int topic)
{
    frame_.ShowHelpContext(topic);
}

bool CQtPresenter::ShellOpen(const std::string& address)
{
    return frame_.ShellOpen(address);
}

std::string CQtPresenter::SystemKeyName(int part)
{
    const int vk = part & 0xFF;
    const int modifier = part & kKeyModifiers;
    if (vk)
        return KeySequenceOf(vk).toString(QKeySequence::NativeText).toStdString();
    if (!modifier)
        return {};
    // A modifier's name: its text with a letter, less the letter and the joint.
    QString text = KeySequenceOf(modifier | 'A').toString(QKeySequence::NativeText);
    const QString letter = KeySequenceOf('A').toString(QKeySequence::NativeText);
    if (!text.endsWith(letter))
        return {};
    text.chop(letter.size());
    if (text.endsWith('+'))
        text.chop(1);
    return text.toStdString();
}

int CQtPresenter::SyntaxHelpTopic(int messageId)
{
    switch (messageId) {
    case 13258: return 6124;
    case 10864: return 6132;
    case 10859: return 6015;
    default: return 0;
    }
}

void CQtPresenter::SetStatusText(const char* text)
{
    const CRunFlagsKept kept;
    const QString copy = QString::fromUtf8(text ? text : "");
    if (OffWindowThread()) {
        CMainFrameWindow* frame = &frame_;
        QMetaObject::invokeMethod(frame, [frame, copy] { frame->SetStatusText(copy); }, Qt::QueuedConnection);
        return;
    }
    frame_.SetStatusText(copy);
}

std::string CQtPresenter::StatusText()
{
    return frame_.StatusText().toStdString();
}

void CQtPresenter::SetProgress(int percent)
{
    const CRunFlagsKept kept;
    if (OffWindowThread()) {
        CQtPresenter* self = this;
        QMetaObject::invokeMethod(&frame_, [self, percent] { self->SetProgress(percent); }, Qt::QueuedConnection);
        return;
    }
    if (percent < 0)
        frame_.HideProgress();
    else
        frame_.SetProgress(percent);
}

int CQtPresenter::PeekKey()
{
    if (++pollsSinceClock_ >= kPollsPerClockRead) {
        pollsSinceClock_ = 0;
        if (sincePump_.elapsed() >= kPumpIntervalMs)
            PumpMessages();
    }
    if (keys_.empty())
        return 0;
    const int key = keys_.front();
    keys_.pop_front();
    return key;
}

void CQtPresenter::PumpMessages()
{
    sincePump_.restart();
    pollsSinceClock_ = 0;
    const CRunFlagsKept kept;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
}

int CQtPresenter::Beep(int)
{
    QApplication::beep();
    return 1;
}

void CQtPresenter::SetKeysForRun(bool on)
{
    keysForRun_ = on;
    keys_.clear();
}

bool CQtPresenter::eventFilter(QObject* watched, QEvent* event)
{
    if (keysForRun_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The Pause key holds the run at its next point as the Pause command does (it is not handed
        // to the run's poll, whose site in a program without windows would end the run over it).
        const int code = VirtualKeyOfQtKey(key->key());
        if (!key->isAutoRepeat() && code == kPauseKey)
            WorkspaceState().runPaused = 1;
        else if (!key->isAutoRepeat() && code)
            keys_.push_back(code);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
