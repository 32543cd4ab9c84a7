// The desktop program: "ondrix" without "@" opens the main frame with a window for each file the
// command line names, and starts the analysis a switch asks for ("/T", "/A", "/D") on the top one.
// One program runs per user and root folder: a second start hands its command line to the running
// one (which opens the files and brings its frame forward) and ends without a window.
#pragma once
#include <QMetaObject>

#include <memory>
#include <string>
#include <vector>

class CMainFrameWindow;
class CSplashWnd;
class QLocalServer;

class COndrixApp {
public:
    COndrixApp();
    ~COndrixApp();
    COndrixApp(const COndrixApp&) = delete;
    COndrixApp& operator=(const COndrixApp&) = delete;

    // 1 when no program of this user and root folder runs (this one then takes the later starts'
    // command lines, under serverName); 0 after the arguments (with the working folder) were handed
    // to the running one.
    int FirstInstance(const std::string& serverName, const std::string& folder,
                      const std::vector<std::string>& arguments);

    // Reads the settings file (an empty path: none, the defaults), creates and shows the main
    // frame, opens the windows of the previous run that the file names and then the files (a file
    // that cannot be opened is reported and skipped). An analysis kind 0 (transient), 1 (AC) or
    // 2 (DC) starts on the top document once the event loop runs; -1 starts none. The frame writes
    // the settings file when it closes; the idle work runs whenever the event loop has nothing else
    // to do. Shows the splash window ("Loading") until the frame is up, unless noLogo. Needs the
    // QApplication.
    void InitInstance(const std::vector<std::string>& files, int startupAnalysis,
                      const std::string& settingsPath = "", bool noLogo = true);
    CMainFrameWindow* Frame() const { return frame_.get(); }
    // Closes the frame (the presenter and main-frame settings of the core go back to their
    // previous ones) and stops taking later starts' command lines.
    void ExitInstance();

private:
    std::unique_ptr<CMainFrameWindow> frame_;
    std::unique_ptr<QLocalServer> server_;
    QMetaObject::Connection idleHook_;   // the idle work's connection to the event loop
};

// The name later starts find the running program by: the user's and the root folder's.
std::string InstanceServerName(const std::string& rootFolder);

// Sends the working folder and the arguments to the program listening under the name; false when
// none listens (nothing waits longer than a second).
bool HandOverCommandLine(const std::string& serverName, const std::string& folder,
                         const std::vector<std::string>& arguments);

// The splash window: the program's picture with a one-line text in its bottom band (Arial of 16
// pixels, blue), a borderless window centred on the screen, on top; at most one exists.
// ShowSplash does nothing after "/NOLOGO" (SetSplashAllowed(false)); a text given replaces the
// kept one; a time (ms) closes it then.
void SetSplashAllowed(bool allowed);
void ShowSplash(const char* text, int closeAfterMs = 0);
void CloseSplash();
CSplashWnd* GetSplashWindow();
// The text the splash window shows.
std::string SplashText();

// The window program of the start-up state (Startup(): files and analysis switch): the
// application's event loop until the main frame closes. Returns the exit code: 0 (also after
// handing the line to a running program), or 2 when there is no display to show windows on
// (reported on stderr; nothing is opened).
int RunWindowProgram(int argc, char** argv);
