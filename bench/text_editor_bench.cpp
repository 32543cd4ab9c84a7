// The text editor control on a long netlist: a netlist of 200,000 lines (made here, or the file
// given) is opened in a control, painted, scrolled to its end with Ctrl+End, searched for its last
// element and for a highlighted word, and edited at its end. Prints the time of each stage and the
// memory the control took beside the file's size, on the platform QT_QPA_PLATFORM names
// (offscreen when unset). No stage is timed against a limit.
//
//   bench_text_editor [circuit.cir]
//   bench_text_editor --screenshot FILE circuit.cir   (the circuit shown in its colours, as a PNG)
//   -> "lines=200002 bytes=... open_ms=... paint_ms=... end_ms=... find_ms=... highlight_ms=...
//       type_ms=... resident_bytes=... held_bytes=... held_per_file_byte=..."
// resident_bytes is the growth of the process (a sanitizer build keeps freed blocks and inflates
// it); held_bytes what the control's text, line index and line classes hold.
#include "app/core_install.h"
#include "gui/txt_edit_wnd.h"
#include "support/math_error.h"
#include "text/txt_doc.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QKeyEvent>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Resident memory of the process in bytes.
long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

void SendKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&widget, &press);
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

// The circuit file in a window of its own, with a selection, a search word and the error line
// shown, written as a PNG of what the window shows.
int Screenshot(const char* file, const char* circuit)
{
    CTxtDoc document;
    if (document.LoadFile(circuit) != 0)
        return 1;
    CTxtEditWnd editor;
    editor.setWindowTitle(QString::fromLocal8Bit(circuit));
    editor.Attach(&document);
    editor.resize(720, 420);
    editor.show();
    const int word = editor.FindString("OUT");
    editor.SetSel(word, word + 3);
    editor.SetSearchWord("IN", false, true);
    editor.SetErrorLine(editor.GetLineCount() > 12 ? 12 : -1);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    const bool saved = editor.grab().save(QString::fromLocal8Bit(file));
    editor.Attach(nullptr);
    return saved ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InitError();
    if (!InstallCore()) {
        std::fprintf(stderr, "services not installed\n");
        return 1;
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--screenshot") == 0)
        return Screenshot(argv[2], argv[3]);
    std::string text;
    if (argc > 1) {
        std::ifstream in(argv[1], std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        text = MakeNetlist(200000);
    }
    const std::string last = text.substr(text.rfind("\r\n", text.size() - 3) + 2);

    CTxtEditWnd editor;
    editor.resize(1000, 700);
    editor.show();
    QApplication::processEvents();
    const long before = ResidentBytes();

    auto start = std::chrono::steady_clock::now();
    editor.SetText(text);
    const double openMs = MillisecondsSince(start);

    start = std::chrono::steady_clock::now();
    QImage image = editor.RenderImage();
    const double paintMs = MillisecondsSince(start);

    start = std::chrono::steady_clock::now();
    SendKey(editor, Qt::Key_End, Qt::ControlModifier);
    image = editor.RenderImage();
    const double endMs = MillisecondsSince(start);

    start = std::chrono::steady_clock::now();
    const int found = editor.FindString(last.substr(0, last.size() - 2));
    editor.SetSel(found, found);
    image = editor.RenderImage();
    const double findMs = MillisecondsSince(start);

    start = std::chrono::steady_clock::now();
    editor.SetSearchWord("N199999", false, true);
    image = editor.RenderImage();
    const double highlightMs = MillisecondsSince(start);

    start = std::chrono::steady_clock::now();
    for (char c : std::string("* typed"))
        SendKey(editor, 0, Qt::NoModifier, QString(QChar(c)));
    image = editor.RenderImage();
    const double typeMs = MillisecondsSince(start);

    const long memory = ResidentBytes() - before;
    // What the control holds: the text with its line index, and a colour class and state per line.
    const size_t held = editor.Text().MemoryBytes() + 2 * static_cast<size_t>(editor.GetLineCount());
    std::printf("lines=%d bytes=%zu open_ms=%.1f paint_ms=%.1f end_ms=%.1f find_ms=%.1f highlight_ms=%.1f "
                "type_ms=%.1f resident_bytes=%ld held_bytes=%zu held_per_file_byte=%.2f first_visible=%d found=%d\n",
                editor.GetLineCount(), text.size(), openMs, paintMs, endMs, findMs, highlightMs, typeMs, memory, held,
                static_cast<double>(held) / static_cast<double>(text.size()), editor.GetFirstVisibleLine(), found);
    return found >= 0 ? 0 : 1;
}
