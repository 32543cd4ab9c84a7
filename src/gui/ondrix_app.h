// The desktop program: "ondrix" without "@" opens the main frame with a window for each file the
// command line names, and starts the analysis a switch asks for ("/T", "/A", "/D") on the top one.
#pragma once
#include <memory>
#include <string>
#include <vector>

class CMainFrameWindow;

class COndrixApp {
public:
    COndrixApp();
    ~COndrixApp();
    COndrixApp(const COndrixApp&) = delete;
    COndrixApp& operator=(const COndrixApp&) = delete;

    // Reads the settings file (an empty path: none, the defaults), creates and shows the main
    // frame, opens the windows of the previous run that the file names and then the files (a file
    // that cannot be opened is reported and skipped). An analysis kind 0 (transient), 1 (AC) or
    // 2 (DC) starts on the top document once the event loop runs; -1 starts none. The frame writes
    // the settings file when it closes. Needs the QApplication.
    void InitInstance(const std::vector<std::string>& files, int startupAnalysis,
                      const std::string& settingsPath = "");
    CMainFrameWindow* Frame() const { return frame_.get(); }
    // Closes the frame (the presenter and main-frame settings of the core go back to their
    // previous ones).
    void ExitInstance();

private:
    std::unique_ptr<CMainFrameWindow> frame_;
};

// The window program of the start-up state (Startup(): files and analysis switch): the
// application's event loop until the main frame closes. Returns the exit code: 0, or 2 when there
// is no display to show windows on (reported on stderr; nothing is opened).
int RunWindowProgram(int argc, char** argv);
