// The program's text window on a long netlist: a netlist of 200,000 lines (made here, or the file
// given) is opened through the main frame as a user opens a file, painted, scrolled to its end
// with Ctrl+End, and searched with Find Next (the search of the Search dialog and F3) for a word of
// its last line from the start. Prints the time of each stage and the memory the window took beside
// the file's size, on the platform QT_QPA_PLATFORM names (offscreen when unset). No stage is timed
// against a limit.
//
//   bench_text_window [circuit.cir]
//   bench_text_window --screenshot FILE circuit.cir   (the program's window on the circuit, as a PNG)
//   -> "lines=200002 bytes=... open_ms=... paint_ms=... end_ms=... find_ms=... resident_bytes=...
//       opened_resident_bytes=... held_bytes=... held_per_file_byte=..."
// resident_bytes is the growth of the process by the end, opened_resident_bytes right after the
// window opened (a sanitizer build keeps freed blocks and inflates both); held_bytes what the window holds of the text: the editor's text with its line index and
// line classes, and the document's copy of the page.
#include "app/core_install.h"
#include "app/text_search_settings.h"
#include "app/window_settings.h"
#include "gui/main_frame_window.h"
#include "gui/ondrix_app.h"
#include "gui/text_find_dialog.h"
#include "gui/text_find_target.h"
#include "gui/text_view.h"
#include "text/text_find.h"
#include "text/txt_doc.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

std::string MakeNetlist(int lines)
{
    std::string text = "* a long ladder\r\nV1 N0 0 AC 1\r\n";
    for (int i = 0; i < lines; ++i) {
        text += i % 2 ? "C" : "R";
        text += std::to_string(i) + " N" + std::to_string(i) + " N" + std::to_string(i + 1) +
                (i % 2 ? " 1n\r\n" : " 1k ; a section\r\n");
    }
    text += ".AC DEC 10 1 1MEG\r\n.END\r\n";
    return text;
}

// The program's window on the circuit, its text with a search word, a selection and a line
// marked as a run's error, written as a PNG of the window.
int Screenshot(CMainFrameWindow& frame, const char* file, const char* circuit)
{
    CTxtFrame* window = frame.OpenFile(circuit);
    if (!window)
        return 1;
    frame.resize(900, 560);
    frame.show();
    window->showMaximized();
    CTxtView& view = window->View();
    const int word = view.FindString("OUT");
    view.SetSel(word, word + 3);
    view.SetSearchWord("IN", false, true);
    view.SetErrorLine(view.GetLineCount() > 8 ? 8 : -1);
    for (int i = 0; i < 30; ++i)
        QApplication::processEvents();
    return frame.grab().save(QString::fromLocal8Bit(file)) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!InstallCore()) {
        std::fprintf(stderr, "services not installed\n");
        return 1;
    }
    SetDefaultSettings();
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    COndrixApp app;
    app.InitInstance({}, -1);
    CMainFrameWindow& frame = *app.Frame();
    int result = 0;
    if (argc == 4 && std::strcmp(argv[1], "--screenshot") == 0) {
        result = Screenshot(frame, argv[2], argv[3]);
        app.ExitInstance();
        return result;
    }
    std::string path;
    std::filesystem::path made;
    if (argc > 1) {
        path = argv[1];
    } else {
        made = std::filesystem::temp_directory_path() / ("ondrix_text_window_bench_" + std::to_string(getpid()) + ".cir");
        std::ofstream(made, std::ios::binary) << MakeNetlist(200000);
        path = made.string();
    }
    const size_t fileBytes = std::filesystem::file_size(path);
    frame.resize(1000, 700);
    frame.show();
    QApplication::processEvents();
    const long before = ResidentBytes();

    auto start = std::chrono::steady_clock::now();
    CTxtFrame* window = frame.OpenFile(path);
    if (!window) {
        std::fprintf(stderr, "the window did not open\n");
        return 1;
    }
    window->showMaximized();
    QApplication::processEvents();
    const double openMs = MillisecondsSince(start);
    const long openedMemory = ResidentBytes() - before;
    CTxtView& view = window->View();

    start = std::chrono::steady_clock::now();
    QImage image = view.RenderImage();
    const double paintMs = MillisecondsSince(start);

    start = std::chrono::steady_clock::now();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(&view, &end);
    image = view.RenderImage();
    const double endMs = MillisecondsSince(start);
    const int firstVisible = view.GetFirstVisibleLine();

    // Find Next from the start for the first node of the last element, as F3 runs it.
    const std::string lastElement = view.GetLine(std::max(0, view.GetLineCount() - 4));
    const size_t blank = lastElement.find(' ');
    const std::string word = lastElement.substr(blank + 1, lastElement.find(' ', blank + 1) - blank - 1);
    TextSearchOptions().wholeWord = 1;
    view.SetSel(0, 0);
    start = std::chrono::steady_clock::now();
    const std::unique_ptr<CTextFindTarget> target = MakeTextFindTarget(*window);
    int section = 0;
    int page = 0;
    const int status = FindNextInWindow(*target, section, page, word, nullptr, false, false, false, nullptr);
    image = view.RenderImage();
    const double findMs = MillisecondsSince(start);

    const long memory = ResidentBytes() - before;
    const size_t held = view.Text().MemoryBytes() + 2 * static_cast<size_t>(view.GetLineCount()) +
                        window->Document().GetText().capacity();
    std::printf("lines=%d bytes=%zu open_ms=%.1f paint_ms=%.1f end_ms=%.1f find_ms=%.1f resident_bytes=%ld "
                "opened_resident_bytes=%ld held_bytes=%zu held_per_file_byte=%.2f first_visible=%d found_line=%d\n",
                view.GetLineCount(), fileBytes, openMs, paintMs, endMs, findMs, memory, openedMemory, held,
                static_cast<double>(held) / static_cast<double>(fileBytes), firstVisible,
                status == kFindFound ? view.GetCaretLine() : -1);
    result = status == kFindFound ? 0 : 1;
    app.ExitInstance();
    if (!made.empty())
        std::filesystem::remove(made);
    return result;
}
