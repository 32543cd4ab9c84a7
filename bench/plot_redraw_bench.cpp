// The redraw of a plot of 10 million stored points: the first paint (it walks the store once and
// caches the decimated polyline), the paints after it (drawn from the cache), a walk of the store
// without the cache for comparison, and the memory of the cached polyline beside the store's.
//
//   bench_plot_redraw [points]
//   -> "points=10000000 first_paint_ms=... cached_redraw_ms=... walk_ms=... cache_points=...
//       cache_bytes=... store_bytes=... cache_to_store=..."
#include "app/core_install.h"
#include "gui/draw_context.h"
#include "gui/plot_curves.h"
#include "plots/g2d_doc.h"
#include "results/waveform_store.h"
#include "support/math_error.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One paint of the plots into an 800 x 600 image; its time in milliseconds.
double PaintOnce(CG2DDoc& doc, CCurveCache* cache)
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDrawContext context(&painter);
    CCurveDrawOptions options;
    CCurvePainter curves(context, 0, options);
    const auto start = std::chrono::steady_clock::now();
    PlotDataPoints(doc, nullptr, curves, CCurveSelection(), nullptr, cache);
    return MillisecondsSince(start);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000000;
    InitError();
    if (!InstallCore()) {
        std::fprintf(stderr, "services not installed\n");
        return 1;
    }
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    SetStoreMemoryPageLimit(-1);   // every page in memory: the figure is the drawing's, not the disk's

    // One plot over 760 x 540 pixels: a noisy sine of five periods.
    CG2DDoc doc;
    doc.waveforms.plots.resize(1);
    CPlot& plot = doc.waveforms.plots.front();
    plot.style.lineColor = 0xFF0000;
    if (doc.AllocGraphArrays(0, 0) != 0)
        return 1;
    doc.waveforms.store.InitPages();
    plot.minimum[kPlotX] = 0.0;
    plot.maximum[kPlotX] = 1.0;
    plot.minimum[kPlotY] = -2.0;
    plot.maximum[kPlotY] = 2.0;
    plot.plotArea[0] = WinRect{20, 20, 780, 560};
    doc.RebuildAxisMappings(0);
    doc.waveforms.BeginBranch(nullptr);
    unsigned seed = 1;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double x = static_cast<double>(i) / (count - 1);
        const double point[2] = {x, std::sin(x * 31.4159) + ((seed >> 16) % 1000) / 5000.0};
        if (doc.waveforms.AddPoint(nullptr, 0, point, 2) != 0)
            return 1;
    }
    doc.waveforms.EndBranch(nullptr, CBranchContext());

    CCurveCache cache;
    const double first = PaintOnce(doc, &cache);
    constexpr int kRepeats = 20;
    double cached = 0.0;
    for (int i = 0; i < kRepeats; ++i)
        cached += PaintOnce(doc, &cache);
    cached /= kRepeats;
    const double walk = PaintOnce(doc, nullptr);

    const CGraphArrays& store = doc.waveforms.store;
    const double storeBytes = static_cast<double>(store.PageCount()) * store.columnCount * kStoreBlockBytes;
    std::printf("points=%d first_paint_ms=%.1f cached_redraw_ms=%.3f walk_ms=%.1f cache_points=%zu cache_bytes=%zu "
                "store_bytes=%.0f cache_to_store=%.6f\n",
                count, first, cached, walk, cache.PointCount(), cache.Bytes(), storeBytes,
                static_cast<double>(cache.Bytes()) / storeBytes);
    return 0;
}
