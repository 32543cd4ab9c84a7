// The paint of one schematic page of 2,000 parts and 4,000 wires (a grid of parts, each with two
// wires to its neighbours, junction dots where they meet and a node-name text each): the whole page
// at zoom 4 (everything passes the clip), a 1200 x 900 view of it at zoom 1 (most is rejected by
// the clip), the connection points alone, and the item under a point.
//
//   bench_schematic_paint [parts]
//   -> "parts=2000 wires=4000 texts=2000 whole_page_ms=... view_ms=... connections_ms=...
//       dots=... hit_test_us=..."
#include "gui/page_geometry.h"
#include "gui/schematic_paint.h"
#include "components/comp_def.h"
#include "support/list_records.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

CCirRecord* Add(CCircuit& circuit, int kind, int x1, int y1, int x2, int y2)
{
    CCirRecord* object = AddListRecord<CCirRecord>(circuit.objectList);
    object->kind = kind;
    auto data = std::make_shared<CObjectFileData>();
    data->x = x1;
    data->y = y1;
    data->x2 = x2;
    data->y2 = y2;
    object->fileData = data;
    if (kind == kObjWire)
        object->pinPoints = {{x1, y1}, {x2, y2}};
    return object;
}

// The median time of the paints of the image at the zoom, in milliseconds.
double PaintTime(const CCircuit& circuit, QSize size, double zoom, int repeats)
{
    std::vector<double> times;
    CCirPaintState state;
    const CPaintOptions options;
    for (int i = 0; i < repeats; ++i) {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        CDrawContext dc(&painter);
        CCirPaintContext ctx;
        ctx.Init(&dc, &circuit, 0, 0);
        ctx.paneRect = ctx.clipRect = QRect(QPoint(0, 0), size);
        ctx.scale = zoom;
        const auto start = std::chrono::steady_clock::now();
        circuit_paint(ctx, state, options);
        times.push_back(MillisecondsSince(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int parts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);

    CCompDef definition;
    definition.name = "Resistor";
    definition.shapeName = "Resistor";
    definition.pins = {CCompDef::Pin{"1", "", 0, 0}, CCompDef::Pin{"2", "", 4, 0}};
    CCircuit circuit;
    circuit.ResizeSections(1);
    circuit.ResizePages(0, 1);
    // 50 parts to a row, 96 units apart, rows 80 apart: each part's pin 2 is wired to the next
    // part's pin 1, and a wire goes down from pin 1 to the row below.
    constexpr int kColumns = 50;
    int wires = 0;
    for (int i = 0; i < parts; ++i) {
        const int x = 40 + (i % kColumns) * 96, y = 80 + (i / kColumns) * 80;
        Add(circuit, kObjComponent, x, y, x, y)->compDef = &definition;
        Add(circuit, kObjWire, x + 32, y, x + 96, y);
        Add(circuit, kObjWire, x, y, x, y + 80);
        wires += 2;
        CCirText* text = AddListRecord<CCirText>(circuit.gridTextList);
        text->text = "N" + std::to_string(i);
        text->x = x;
        text->y = y;
        text->flags = kGridTextNodeName;
    }
    const int width = 40 + kColumns * 96 + 100, height = 80 + (parts / kColumns + 1) * 80 + 100;
    const double whole = PaintTime(circuit, QSize(width / 4 + 1, height / 4 + 1), 4.0, 5);
    const double view = PaintTime(circuit, QSize(1200, 900), 1.0, 9);
    auto start = std::chrono::steady_clock::now();
    const size_t dots = BuildConnectionTable(circuit, 0).size();
    const double connections = MillisecondsSince(start);
    const CTextMeasure measure;
    start = std::chrono::steady_clock::now();
    int hits = 0;
    for (int i = 0; i < 100; ++i)
        for (CLinkNode* node = circuit.objectList.head; node; node = node->next)
            hits += GetBoundRect(*ObjectOfNode(node), measure).Contains(500 + i, 500);
    const double hit = MillisecondsSince(start) * 1000.0 / 100;
    std::printf("parts=%d wires=%d texts=%d whole_page_ms=%.1f view_ms=%.1f connections_ms=%.2f dots=%zu "
                "hit_test_us=%.0f hits=%d\n",
                parts, wires, parts, whole, view, connections, dots, hit, hits);
    return 0;
}
