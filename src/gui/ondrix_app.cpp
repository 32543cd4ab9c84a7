#include "gui/ondrix_app.h"

#include "app/startup_switches.h"
#include "app/window_platform.h"
#include "app/window_settings.h"
#include "gui/file_dialogs.h"
#include "gui/main_frame_window.h"
#include "gui/text_view.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

COndrixApp::COndrixApp() = default;

COndrixApp::~COndrixApp()
{
    ExitInstance();
}

void COndrixApp::InitInstance(const std::vector<std::string>& files, int startupAnalysis,
                              const std::string& settingsPath)
{
    LoadSettingsFile(settingsPath);
    frame_ = std::make_unique<CMainFrameWindow>();
    frame_->SetSettingsPath(settingsPath);
    frame_->ShowAtSavedPlacement();
    if (WindowSettings().autoLoadLastFiles)
        frame_->ReopenLastFiles(WindowSettings().currentFiles);
    for (const std::string& file : files)
        OpenNamedFile(*frame_, file);
    if (startupAnalysis >= 0 && startupAnalysis <= 2 && frame_->TopTextFrame()) {
        CMainFrameWindow* frame = frame_.get();
        QTimer::singleShot(0, frame, [frame, startupAnalysis] { frame->RunTopAnalysis(startupAnalysis); });
    }
}

void COndrixApp::ExitInstance()
{
    frame_.reset();
}

int RunWindowProgram(int argc, char** argv)
{
    if (!WindowPlatformAvailable()) {
        std::fputs(kNoWindowPlatformMessage, stderr);
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("Ondrix");
    COndrixApp ondrix;
    ondrix.InitInstance(Startup().files, Startup().startupAnalysis, Startup().settingsPath);
    // The last window's close ends the loop; the frame closes itself only when its windows agreed.
    const int code = QApplication::exec();
    ondrix.ExitInstance();
    return code;
}
