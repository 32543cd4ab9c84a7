// The desktop program's start-up: from main to an idle main frame with the circuits of the command
// line open in their windows, on the platform QT_QPA_PLATFORM names (offscreen when unset). Prints
// the time of each stage; with --screenshot FILE it also writes a PNG of the frame as it stands.
//
//   bench_gui_startup [--screenshot FILE] circuit.cir ...
//   -> "core_ms=3.1 application_ms=12.0 frame_ms=20.5 idle_ms=25.2"
#include "app/core_install.h"
#include "gui/main_frame_window.h"
#include "gui/ondrix_app.h"
#include "support/math_error.h"

#include <QApplication>
#include <QMdiArea>
#include <QPixmap>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string screenshot;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            screenshot = argv[++i];
        else
            files.emplace_back(argv[i]);
    }
    InitError();
    if (!InstallCore()) {
        std::fprintf(stderr, "services not installed\n");
        return 1;
    }
    const double coreMs = MillisecondsSince(start);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    const double applicationMs = MillisecondsSince(start);
    double frameMs = 0;
    double idleMs = 0;
    {
        COndrixApp ondrix;
        ondrix.InitInstance(files, -1);
        frameMs = MillisecondsSince(start);
        // Idle: every event that the opening queued has been handled.
        QApplication::processEvents();
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        idleMs = MillisecondsSince(start);
        if (!screenshot.empty()) {
            ondrix.Frame()->MdiArea().tileSubWindows();
            QApplication::processEvents();
            if (!ondrix.Frame()->grab().save(QString::fromStdString(screenshot), "PNG"))
                std::fprintf(stderr, "cannot write %s\n", screenshot.c_str());
        }
        ondrix.ExitInstance();
    }
    std::printf("core_ms=%.1f application_ms=%.1f frame_ms=%.1f idle_ms=%.1f\n", coreMs, applicationMs, frameMs,
                idleMs);
    ReleaseCore();
    FreeError();
    return 0;
}
