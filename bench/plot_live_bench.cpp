// The cost of drawing a run's points as they come: the same transient runs as a batch line (nothing
// drawn), from the main frame with its analysis window shown (on the platform QT_QPA_PLATFORM names,
// offscreen when unset), and from the main frame with the window hidden (the window's run without
// its drawing), each the best of a few runs. Prints the three times, the share the shown window
// adds to the batch and to the hidden window's run, and the points stored.
//
//   bench_plot_live circuit.cir [repeats]
//   -> "batch_s=... window_s=... hidden_s=... added_pct=... drawing_pct=... points=..."
#include "app/batch_run.h"
#include "app/core_install.h"
#include "gui/analysis_view.h"
#include "gui/main_frame_window.h"
#include "gui/ondrix_app.h"
#include "plots/g2d_doc.h"
#include "support/math_error.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_plot_live circuit.cir [repeats]\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    InitError();
    if (!InstallCore()) {
        std::fprintf(stderr, "services not installed\n");
        return 1;
    }
    // The circuit in a folder of the benchmark's own: the runs write their output beside it.
    const fs::path dir = fs::temp_directory_path() / "ondrix_plot_live_bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path circuit = dir / fs::path(argv[1]).filename();
    fs::copy_file(argv[1], circuit);
    const fs::path batch = dir / "live.bat";
    std::ofstream(batch) << circuit.filename().string() << " /T\n";

    int qtArgc = 1;
    QApplication application(qtArgc, argv);

    double batchSeconds = 1e300;
    for (int i = 0; i < repeats; ++i) {
        CBatchRun run;
        const auto start = std::chrono::steady_clock::now();
        const int code = run.Run(batch.string());
        batchSeconds = std::min(batchSeconds, SecondsSince(start));
        if (code != kBatchExitOk) {
            std::fprintf(stderr, "the batch run failed (exit code %d)\n", code);
            return 1;
        }
    }

    double windowSeconds = 1e300;
    double hiddenSeconds = 1e300;
    int points = 0;
    {
        COndrixApp ondrix;
        ondrix.InitInstance({circuit.string()}, -1);
        QApplication::processEvents();
        CMainFrameWindow& frame = *ondrix.Frame();
        for (int i = 0; i < 2 * repeats; ++i) {
            const bool shown = i < repeats;
            if (!shown)
                frame.hide();
            const auto start = std::chrono::steady_clock::now();
            const int status = frame.RunTopAnalysis(0);
            const double seconds = SecondsSince(start);
            if (status != 0 || !frame.AnalysisWindow()) {
                std::fprintf(stderr, "the window's run failed (status %d)\n", status);
                return 1;
            }
            CG2DView& view = frame.AnalysisWindow()->View();
            if (view.isVisible() != shown) {
                std::fprintf(stderr, "the analysis window is %s\n", shown ? "hidden" : "shown");
                return 1;
            }
            (shown ? windowSeconds : hiddenSeconds) = std::min(shown ? windowSeconds : hiddenSeconds, seconds);
            points = view.Document().PlotArray()->front().lastPoint + 1;
        }
        ondrix.ExitInstance();
    }
    std::printf("batch_s=%.3f window_s=%.3f hidden_s=%.3f added_pct=%.1f drawing_pct=%.1f points=%d\n",
                batchSeconds, windowSeconds, hiddenSeconds, 100.0 * (windowSeconds - batchSeconds) / batchSeconds,
                100.0 * (windowSeconds - hiddenSeconds) / hiddenSeconds, points);
    fs::remove_all(dir);
    return 0;
}
