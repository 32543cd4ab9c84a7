#include "gui/ondrix_app.h"

#include "app/startup_switches.h"
#include "app/window_settings.h"
#include "gui/main_frame_window.h"
#include "gui/text_view.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

bool HasEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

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
    frame_->show();
    if (WindowSettings().autoLoadLastFiles)
        frame_->ReopenLastFiles(WindowSettings().currentFiles);
    for (const std::string& file : files)
        frame_->OpenFile(file);
    if (startupAnalysis >= 0 && startupAnalysis <= 2 && frame_->TopTextFrame()) {
        CMainFrameWindow* frame = frame_.get();
        QTimer::singleShot(0, frame, [frame, startupAnalysis] { frame->RunTopAnalysis(startupAnalysis); });
    }
}

void COndrixApp::ExitInstance()
{
    frame_.reset();
}

bool WindowPlatformAvailable()
{
    return HasEnvironment("QT_QPA_PLATFORM") || HasEnvironment("DISPLAY") || HasEnvironment("WAYLAND_DISPLAY");
}

int RunWindowProgram(int argc, char** argv)
{
    if (!WindowPlatformAvailable()) {
        std::fprintf(stderr,
                     "ondrix: the windows need a display (DISPLAY or WAYLAND_DISPLAY), or a Qt platform named by "
                     "QT_QPA_PLATFORM such as offscreen; circuits run without windows in a batch file: ondrix "
                     "@batchfile\n");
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
