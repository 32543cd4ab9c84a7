// The presenter of the desktop program: message boxes are windows (with the count-down), the error
// window, the status text and the progress meter are the main frame's, and the key poll of long
// runs lets the windows work while it reads the keys pressed since the last poll (Esc stops a run).
#pragma once
#include "platform/presenter.h"

#include <QObject>
#include <QElapsedTimer>

#include <deque>

class CMainFrameWindow;

class CQtPresenter : public QObject, public CPresenter {
    Q_OBJECT
public:
    explicit CQtPresenter(CMainFrameWindow& frame);
    ~CQtPresenter() override;

    int RunMessageBox(CMessageDlg& box) override;
    int OpenModelessBox(CMessageDlg& box) override;
    int PlainMessageBox(const char* text, const char* title, int style) override;

    void AddError(const CErrorEntry& entry) override;
    int ShowPlace(const CJumpLocation& place) override;
    bool IsErrorBarVisible() override;
    bool ErrorBarHasText() override;

    void SetStatusText(const char* text) override;
    std::string StatusText() override;
    void SetProgress(int percent) override;

    // The explanation of a message ("help.ox11", app/program_texts.h), the help window at the
    // context's page, the syntax topics of the messages that have one.
    std::string LoadHelpText(int helpId) override;
    void ShowHelpContext(int topic) override;
    int SyntaxHelpTopic(int messageId) override;
    // The main frame's opener (CMainFrameWindow::ShellOpen).
    bool ShellOpen(const std::string& address) override;
    // Qt's native key names (translated with the desktop's language).
    std::string SystemKeyName(int part) override;

    // The password dialog over the active window; the focus goes back where it was.
    int PromptPassword(const std::string& fileName, std::string* password) override;

    int PeekKey() override;
    void PumpMessages() override;
    int Beep(int type) override;

    // While a run is in progress the keys typed anywhere in the program are kept for the run's poll
    // instead of reaching the windows.
    void SetKeysForRun(bool on);
    bool KeysForRun() const { return keysForRun_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The error lines, status texts and progress of another thread are posted to the frame.
    bool OffWindowThread() const;

private:
    CMainFrameWindow& frame_;
    std::deque<int> keys_;
    bool keysForRun_ = false;
    QElapsedTimer sincePump_;
    int pollsSinceClock_ = 0;   // the polls since the clock was read last
};

// The virtual-key code the run's poll sees for a Qt key (Esc 27, Pause 19, letters and digits as
// their upper-case character), 0 for a key the poll has no use for.
int VirtualKeyOfQtKey(int qtKey);
