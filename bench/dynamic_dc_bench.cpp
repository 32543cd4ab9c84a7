// Dynamic DC on a drawn circuit of many transistors in the window program: the mode is turned on,
// then a bias resistor of the first stage is edited again and again (one undo step each, as the
// parameters dialog writes it); each edit runs the operating point again and the page shows the new
// values. Prints the milliseconds from the edit to the page painted with its new values (the run,
// the labels laid out and the page drawn), the mean and the longest over the edits, and the first
// stage's collector voltage before and after the last edit, which shows that the values followed.
//
//   bench_dynamic_dc CIRCUIT [edits]   (bench/scale/dynamic_dc.sh writes the circuit)
//   -> "edits=20 update_ms_mean=... update_ms_max=... vc_before=... vc_after=..."
#include "app/core_install.h"
#include "cirdata/circuit_records.h"
#include "circuit/circuit_doc.h"
#include "gui/command_table.h"
#include "gui/dynamic_modes.h"
#include "gui/main_frame_window.h"
#include "gui/ondrix_app.h"
#include "gui/schematic_window.h"
#include "gui/shown_values.h"
#include "support/attr_kinds.h"
#include "support/math_error.h"

#include <QApplication>
#include <QTabWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

CCirRecord* PartNamed(CCTDoc& doc, const std::string& name)
{
    for (CLinkNode* link = doc.circuit.objectList.head; link; link = link->next)
        if (CCirRecord* part = ObjectOfNode(link); part && part->GetAttrValue(CirAttrKindFromName("PART")) == name)
            return part;
    return nullptr;
}

// The voltage label of a net on the page ("" when the page shows none).
std::string NodeLabel(const CCTDoc& doc, int section, int page, const std::string& net)
{
    for (const CShownLabel& label : ShownLabels(doc, section, page))
        if (!label.part && label.node == net)
            return label.text;
    return "";
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_dynamic_dc CIRCUIT [edits]\n");
        return 2;
    }
    const std::string circuit = argv[1];
    const int edits = argc > 2 && std::atoi(argv[2]) > 0 ? std::atoi(argv[2]) : 20;
    InitError();
    if (!InstallCore()) {
        std::fprintf(stderr, "services not installed\n");
        return 1;
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);

    int status = 0;
    {
        COndrixApp ondrix;
        ondrix.InitInstance({circuit}, -1);
        QApplication::processEvents();
        CMainFrameWindow& frame = *ondrix.Frame();
        frame.showMaximized();
        QApplication::processEvents();
        auto* window = dynamic_cast<CCirFrame*>(frame.TopCircuitFrame());
        QWidget* view = window ? window->Pages().widget(0) : nullptr;
        CCirRecord* edited = window ? PartNamed(window->CircuitDocument(), "RB1") : nullptr;
        if (!window || !view || !edited) {
            std::fprintf(stderr, "%s: no schematic with a part RB1\n", circuit.c_str());
            return 1;
        }
        CCTDoc& doc = window->CircuitDocument();
        if (const int started = frame.DynamicModes().Start(kCmdDynamicDc, false); started != 0) {
            std::fprintf(stderr, "Dynamic DC did not start (status %d)\n", started);
            return 1;
        }
        QApplication::processEvents();
        const std::string before = NodeLabel(doc, 0, 0, "C1");

        double totalMs = 0.0, longestMs = 0.0;
        const CCirAttr resistance = CirAttrKindFromName("RESISTANCE");
        for (int edit = 0; edit < edits; ++edit) {
            const auto start = std::chrono::steady_clock::now();
            if (doc.SaveUndo("Attribute Change") != 0) {
                std::fprintf(stderr, "the edit could not be made\n");
                return 1;
            }
            edited->SetAttrValue(resistance, edit % 2 == 0 ? "56K" : "47K");
            doc.NotifyChanged();
            QApplication::processEvents();
            view->grab();
            const double ms = MillisecondsSince(start);
            totalMs += ms;
            longestMs = std::max(longestMs, ms);
        }
        // One more edit to a value of its own, so that the label shows the change.
        doc.SaveUndo("Attribute Change");
        edited->SetAttrValue(resistance, "100K");
        doc.NotifyChanged();
        QApplication::processEvents();
        const std::string after = NodeLabel(doc, 0, 0, "C1");
        std::printf("edits=%d update_ms_mean=%.1f update_ms_max=%.1f vc_before=%s vc_after=%s\n", edits,
                    totalMs / edits, longestMs, before.c_str(), after.c_str());
        if (before.empty() || before == after) {
            std::fprintf(stderr, "the values did not follow the edit\n");
            status = 1;
        }
        frame.DynamicModes().Stop();
        ondrix.ExitInstance();
    }
    ReleaseCore();
    FreeError();
    return status;
}
