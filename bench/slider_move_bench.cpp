// Slider moves on the drawn RC filter in the window program: a Linear slider on R1 steps up and down
// with the arrow keys; each move writes R1 (one undo step), runs the transient of 10,000 points again
// and paints the analysis window's curves whole. Moves per second over the moves, the points of the
// run, and the time of one move's run and of its paint. With --screenshot FILE the frame is written
// as a PNG after the moves (under Xvfb: QT_QPA_PLATFORM=xcb).
//
//   bench_slider_move [--screenshot FILE] [moves] [circuit.cir]
//   -> "points=10001 moves=20 moves_per_second=... run_ms=... paint_ms=..."
#include "app/core_install.h"
#include "circuit/circuit_doc.h"
#include "gui/analysis_view.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/ondrix_app.h"
#include "gui/schematic_window.h"
#include "gui/slider_window.h"
#include "plots/g2d_doc.h"
#include "support/math_error.h"

#include <QApplication>
#include <QPixmap>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string screenshot;
    int moves = 20;
    std::string circuit = (std::filesystem::path(__FILE__).parent_path() / "../tests/gui/data/schem_rc.cir").string();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            screenshot = argv[++i];
        else if (std::atoi(argv[i]) > 0)
            moves = std::atoi(argv[i]);
        else
            circuit = argv[i];
    }
    InitError();
    if (!InstallCore()) {
        std::fprintf(stderr, "services not installed\n");
        return 1;
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);

    // The RC filter with a time step of 0.5 us over its 5 ms: 10,000 steps.
    std::ifstream in(circuit, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty()) {
        std::fprintf(stderr, "cannot read %s\n", circuit.c_str());
        return 1;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ondrix_slider_bench";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "rc_slider.cir";
    std::ofstream(path, std::ios::binary) << Replaced(text, "TStep=10u", "TStep=0.5u");

    int status = 0;
    {
        COndrixApp ondrix;
        ondrix.InitInstance({path.string()}, -1);
        QApplication::processEvents();
        CMainFrameWindow& frame = *ondrix.Frame();
        frame.showMaximized();
        frame.CommandAction(kCmdTransient)->trigger();
        QApplication::processEvents();
        if (!frame.LimitsWindow()) {
            std::fprintf(stderr, "the transient did not open\n");
            return 1;
        }
        frame.LimitsWindow()->Run();
        frame.LimitsWindow()->close();
        CG2DFrame* plots = frame.AnalysisWindow();
        if (!plots) {
            std::fprintf(stderr, "no analysis window\n");
            return 1;
        }
        CCTDoc& doc = plots->CircuitWindow()->CircuitDocument();
        auto slider = std::make_unique<CSliderFloats>();
        slider->document = &doc;
        slider->link = "R1";
        slider->minText = "500";
        slider->maxText = "2k";
        slider->stepSize = "10%";
        slider->show = 1;
        doc.sliderLists[0].sliders.push_back(std::move(slider));
        frame.Sliders().ShowSliders(doc);
        CSliderWindow* window = frame.Sliders().Windows().front();
        CG2DView& view = plots->View();
        QApplication::processEvents();

        double runMs = 0.0, paintMs = 0.0;
        const auto start = std::chrono::steady_clock::now();
        for (int move = 0; move < moves; ++move) {
            const auto before = std::chrono::steady_clock::now();
            window->KeyCommand(move % 10 < 5 ? kSliderCmdUp : kSliderCmdDown);
            runMs += MillisecondsSince(before);
            const auto painted = std::chrono::steady_clock::now();
            view.ShownImage();
            QApplication::processEvents();
            paintMs += MillisecondsSince(painted);
        }
        const double totalMs = MillisecondsSince(start);
        const CPlot& plot = view.Document().PlotArray()->front();
        const int points = plot.branchFirst.empty() ? 0 : plot.branchLast[0] - plot.branchFirst[0] + 1;
        std::printf("points=%d moves=%d moves_per_second=%.1f run_ms=%.1f paint_ms=%.1f\n", points, moves,
                    moves * 1000.0 / totalMs, runMs / moves, paintMs / moves);
        if (!screenshot.empty() && !frame.grab().save(QString::fromStdString(screenshot), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", screenshot.c_str());
            status = 1;
        }
        ondrix.ExitInstance();
    }
    std::filesystem::remove_all(folder);
    ReleaseCore();
    FreeError();
    return status;
}
