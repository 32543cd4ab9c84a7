// A drag of 200 selected parts with the mouse on a schematic page of 2,000 parts and 4,000 wires,
// in the page view of the window program: each mouse move by one grid unit moves the parts and the
// wires that follow them, and the view paints its 1200 x 900 area again. Frames per second over 60
// moves, the time of one move without its paint, the time of the drag's start (the undo snapshot
// and the table of following wires) and of its end (rewiring).
//
//   bench_schematic_drag [parts] [selected]
//   -> "parts=2000 wires=4000 selected=200 begin_ms=... frames_per_second=... move_ms=... end_ms=..."
#include "app/core_install.h"
#include "circuit/cir_doc.h"
#include "circuit/cir_file.h"
#include "gui/page_view.h"

#include <QApplication>
#include <QMouseEvent>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// 50 parts to a row, 96 units apart, rows 80 apart; each part's pin 2 is wired to the next part's
// pin 1, and a wire goes down from its pin 1 to the row below.
std::string PageFile(int parts)
{
    std::string file = "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n[CompDef]\nName=Resistor\n"
                       "Definition=Resistor\nShape=Resistor\nMask=6144\nLabel Offset=0,0,0,0\nPinCnt=2\n"
                       "Pin=\"Plus\",0,0\nPin=\"Minus\",4,0\n\n";
    constexpr int kColumns = 50;
    for (int i = 0; i < parts; ++i) {
        const int x = 40 + (i % kColumns) * 96, y = 80 + (i / kColumns) * 80;
        file += "[Comp]\nName=Resistor\nPx=" + std::to_string(x) + "," + std::to_string(y) + "\n\n[Attr]\nON=16,-12,PART\nV=R" +
                std::to_string(i + 1) + "\nStyle=8192\n\n";
        file += "[Wire]\nPxs=" + std::to_string(x + 32) + "," + std::to_string(y) + "," + std::to_string(x + 96) + "," +
                std::to_string(y) + "\n\n";
        file += "[Wire]\nPxs=" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(x) + "," +
                std::to_string(y + 80) + "\n\n";
    }
    return file;
}

void Send(QWidget* target, QEvent::Type type, QPoint point, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(point), QPointF(point), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int parts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const int selected = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    std::string missing;
    if (!InstallCore(&missing)) {
        std::fprintf(stderr, "services not installed: %s\n", missing.c_str());
        return 1;
    }

    const std::filesystem::path path = std::filesystem::temp_directory_path() / "ondrix_drag_bench.cir";
    std::ofstream(path) << PageFile(parts);
    CCirDoc doc;
    if (ReadCircuitFile(doc, path.string(), 0) != 0) {
        std::fprintf(stderr, "the page could not be read\n");
        return 1;
    }
    std::filesystem::remove(path);
    CCirView view(doc, 0, 0);
    view.resize(1200, 900);
    view.SetZoom(1);
    // The first parts of the page, from its top-left corner on.
    CPageItems all = ItemsOfPage(doc, 0, 0), chosen;
    for (CCirRecord* object : all.objects)
        if (object->kind == kObjComponent && static_cast<int>(chosen.objects.size()) < selected)
            chosen.objects.push_back(object);
    view.SetSelection(chosen);
    QWidget* pane = view.viewport();
    const CPixelPoint first = chosen.objects.front()->pinPoints[0];
    const QPoint grab(first.x + 16, first.y);
    view.RenderImage();

    Send(pane, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    auto start = std::chrono::steady_clock::now();
    Send(pane, QEvent::MouseMove, grab + QPoint(8, 0), Qt::LeftButton);
    const double begin = MillisecondsSince(start);
    constexpr int kFrames = 60;
    double moving = 0;
    start = std::chrono::steady_clock::now();
    for (int frame = 1; frame <= kFrames; ++frame) {
        const auto move = std::chrono::steady_clock::now();
        Send(pane, QEvent::MouseMove, grab + QPoint(8 + 8 * (frame % 12), 8 * (frame / 12)), Qt::LeftButton);
        moving += MillisecondsSince(move);
        view.RenderImage();
    }
    const double seconds = MillisecondsSince(start) / 1000.0;
    start = std::chrono::steady_clock::now();
    Send(pane, QEvent::MouseButtonRelease, grab + QPoint(8 + 8 * (kFrames % 12), 8 * (kFrames / 12)), Qt::NoButton);
    const double end = MillisecondsSince(start);
    std::printf("parts=%d wires=%d selected=%d begin_ms=%.1f frames_per_second=%.1f move_ms=%.2f end_ms=%.1f "
                "dragging=%d\n",
                parts, 2 * parts, selected, begin, kFrames / seconds, moving / kFrames, end, view.Dragging() ? 1 : 0);
    return 0;
}
