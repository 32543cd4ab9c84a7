// The presenter: the one way by which window-free code reaches the user. Message boxes, the error
// window, prompts, status texts, the progress meter, Esc polling, message pumping and sounds go
// through it; this is the main frame's role. The console presenter (the default) writes to stderr
// and never waits for an answer: every question gets its default answer. The window layer installs
// its own presenter; tests install a recording one.
//
// A batch run also installs a batch-report sink: while one is installed, messages are written to the
// batch report instead of being shown.
#pragma once
#include <cstdio>
#include <string>

class CCirObject;
class CCirText;
class CMDIView;
class CMessageDlg;
class CThread;
class CWnd;
struct CJumpLocation;
struct CMessageSource;

// One entry of the error window.
struct CErrorEntry {
    std::string text;
    CThread* run = nullptr;
    CCirObject* part = nullptr;          // the part the entry points at, or null
    CCirText* gridText = nullptr;        // else the grid text, or null
    const CMessageSource* source = nullptr;
    bool noBox = false, blankLine = false;   // no box was shown for the message; an empty line follows
};

class CPresenter {
public:
    virtual ~CPresenter() = default;

    // Runs the message dialog modally and returns the id of the pressed button (the dialog's result),
    // or -1 when the dialog could not be created. Once the box's window exists the presenter calls
    // box.OnInitDialog(), then feeds it the user's buttons and the count-down ticks. The window is
    // owned by the splash window while that is shown, else by box.Parent().
    virtual int RunMessageBox(CMessageDlg& box) = 0;
    // Shows the dialog without waiting; non-zero on success. The caller owns the dialog.
    virtual int OpenModelessBox(CMessageDlg& box) = 0;
    // The plain system message box (style: buttons in the low 4 bits, icon in bits 4 to 7); returns
    // the pressed button.
    virtual int PlainMessageBox(const char* text, const char* title, int style) = 0;

    // The error window.
    virtual void AddError(const CErrorEntry& entry) {}
    virtual bool IsErrorBarVisible() { return false; }
    virtual bool ErrorBarHasText() { return false; }

    // Windows.
    virtual CWnd* GetActiveWindow() { return nullptr; }
    virtual CWnd* GetMainWindow() { return nullptr; }
    virtual void SetFocus(CWnd* window) {}
    virtual CWnd* WindowFromHandle(void* handle) { return nullptr; }
    virtual void BringToFront(CMDIView* view) {}
    virtual void DisableMainFrame() {}
    // Takes the user to the place (netlist/jump_location.h): the part or grid text selected on its
    // page, the line of a text with the caret on it. 0, or the status after the reported failure (a
    // place that is gone, a file that cannot be opened). No window shows anything: 0.
    virtual int ShowPlace(const CJumpLocation& place) { return 0; }
    virtual void EnableMainFrame() {}

    // Help: the help text of a help id ("" when none), the syntax topic of a message id (0 when
    // none), opening the help at a topic, and the shortcut of a command.
    virtual std::string LoadHelpText(int helpId) { return {}; }
    virtual int SyntaxHelpTopic(int messageId) { return 0; }
    virtual void ShowHelpContext(int topic) {}
    virtual std::string ShortcutText(int commandId) { return "Ctrl+Z"; }
    // Hands a web address or a file's path to the desktop, which opens it with the program it
    // keeps for it; false when nothing opened it (the console opens nothing).
    virtual bool ShellOpen(const std::string& address) { return false; }
    // The system's name of one part of a key code (app/shortcut_table.h): a modifier bit alone
    // (Ctrl, Shift, Alt) or a virtual key with its extended bit; "" when the system names none (the
    // program then uses its own English names).
    virtual std::string SystemKeyName(int part) { return {}; }

    // Status pane and progress meter (percent 0 to 100; -1 hides it).
    virtual void SetStatusText(const char* text) {}
    // The text the status pane shows ("" without one).
    virtual std::string StatusText() { return {}; }
    virtual void SetProgress(int percent) {}

    // Asks for the password of the protected file ("Password: %s" with its name): 1 with the
    // password when the user confirmed, 2 when cancelled, 0 where nobody can be asked (the console,
    // a batch run).
    virtual int PromptPassword(const std::string& fileName, std::string* password) { return 0; }

    // The virtual-key code of the first key press waiting (consumed), or 0; other waiting events
    // are handled on the way.
    virtual int PeekKey() { return 0; }
    virtual void PumpMessages() {}
    // Sounds the system beep of the type; non-zero on success.
    virtual int Beep(int type) { return 1; }
};

// The current presenter; the console presenter (support/console_presenter.h) until another is
// installed. Defined beside the console presenter, which this layer cannot build: it answers boxes
// with the message dialog's logic.
CPresenter& GetPresenter();
// Installs a presenter (null: the console presenter again) and returns the previous one.
CPresenter* SetPresenter(CPresenter* presenter);

// Receives the messages of a batch run for its report.
class CBatchReportSink {
public:
    virtual ~CBatchReportSink() = default;
    virtual void LogMessage(CWnd* parent, const char* title, const char* text) = 0;
};

// Installs the sink of a batch run (null: no batch report) and returns the previous one.
CBatchReportSink* SetBatchReportSink(CBatchReportSink* sink);
// True while a batch run writes its report.
bool IsBatchReportOpen();
// Hands a message to the batch report; nothing when no report is written.
void BatchLogMessage(CWnd* parent, const char* title, const char* text);

