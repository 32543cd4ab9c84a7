// The program itself: without "@" it hands the line to the window program, which opens the
// circuits and runs the analysis a switch names; it needs a place to show its windows and says so
// when it has none; the batch road loads no window library and runs without any display.
#include "../common/temp_dir.h"
#include "../common/test_folder.h"
#include "app/core_install.h"
#include "app/workspace.h"
#include "circuit/circuit_doc.h"
#include "gui/page_pictures.h"
#include "gui/page_view.h"
#include "support/status_codes.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               TestFolderName("ondrix_program_");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy_file(fs::path(ONDRIX_TEST_DATA) / "rc_step.cir", dir_ / "rc_step.cir");
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Runs the program with its arguments, with no display, no Qt platform and no print server in
    // its environment.
    int RunWithoutDisplay(const std::string& arguments)
    {
        const std::string command = "cd '" + dir_.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM CUPS_SERVER=/nonexistent/cups.sock '" +
                                    std::string(ONDRIX_EXECUTABLE) + "' " + arguments + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The output of a shell command.
    static std::string Output(const std::string& command)
    {
        std::string text;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            size_t n = 0;
            while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
                text.append(buffer, n);
            pclose(pipe);
        }
        return text;
    }
    fs::path dir_;
};

TEST_F(ProgramTest, WindowsWithoutADisplayEndWithAMessage)
{
    EXPECT_EQ(RunWithoutDisplay("rc_step.cir"), 2);
    EXPECT_NE(ReadBytes(dir_ / "err.txt").find("ondrix: the windows need a display"), std::string::npos)
        << ReadBytes(dir_ / "err.txt");
    EXPECT_FALSE(fs::exists(dir_ / "rc_step.TNO"));
}

TEST_F(ProgramTest, TheBatchRoadNeedsNoDisplay)
{
    std::ofstream(dir_ / "runs.bat") << "rc_step.cir /T\n";
    EXPECT_EQ(RunWithoutDisplay("@runs.bat"), 0) << ReadBytes(dir_ / "err.txt");
    EXPECT_NE(ReadBytes(dir_ / "rc_step.TNO").find("V(OUT)"), std::string::npos);
    EXPECT_TRUE(ReadBytes(dir_ / "err.txt").empty()) << ReadBytes(dir_ / "err.txt");
}

TEST_F(ProgramTest, TheBatchProgramLoadsNoWindowLibrary)
{
    EXPECT_EQ(Output("ldd '" + std::string(ONDRIX_EXECUTABLE) + "'").find("libQt6"), std::string::npos);
    EXPECT_NE(Output("ldd '" + std::string(ONDRIX_WINDOWS_EXECUTABLE) + "'").find("libQt6Widgets"), std::string::npos);
}

// A batch line's "/IA" writes the picture of its analysis, drawn by the windows' code on the
// offscreen platform, with no display; what cannot be written is reported with the reason and the
// run counts as one with errors.
TEST_F(ProgramTest, ABatchLineWritesThePictureOfItsAnalysisWithoutADisplay)
{
    std::ofstream(dir_ / "pictures.bat") << "rc_step.cir /T /IA OUTPUT=\"rc_tran.png\"\n"
                                            "rc_step.cir /T /IA OUTPUT=\"rc_tran.svg\"\n"
                                            "rc_step.cir /T /IA OUTPUT=\"rc_tran.pdf\"\n"
                                            "rc_step.cir /T /IA PAGE=\"Other\" OUTPUT=\"other.png\"\n"
                                            "rc_step.cir /T /IA OUTPUT=\"rc_tran.bmp\"\n"
                                            "rc_step.cir /T /IA OUTPUT=\"missing/rc_tran.png\"\n";
    EXPECT_EQ(RunWithoutDisplay("@pictures.bat"), 2) << ReadBytes(dir_ / "err.txt");
    const QImage png(QString::fromStdString((dir_ / "rc_tran.png").string()));
    EXPECT_EQ(png.size(), QSize(800, 600));
    EXPECT_NE(ReadBytes(dir_ / "rc_tran.svg").find("<svg"), std::string::npos);
    EXPECT_EQ(ReadBytes(dir_ / "rc_tran.pdf").substr(0, 5), "%PDF-");
    const std::string report = ReadBytes(dir_ / "pictures.DOC");
    for (const std::string& line :
         {std::string("Error no such page name 'Other' in analysis\r\n"),
          "rc_step.cir Error '" + (dir_ / "rc_tran.bmp").string() + "' is not a PNG, SVG or PDF file name.\r\n",
          "rc_step.cir Error Cannot access '" + (dir_ / "missing/rc_tran.png").string() + "'.\r\n",
          std::string("Total runs with Error/Warnings 3")})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    EXPECT_EQ(report.find("was not run"), std::string::npos) << report;
    for (const char* absent : {"other.png", "rc_tran.bmp", "missing"})
        EXPECT_FALSE(fs::exists(dir_ / absent)) << absent;
}

// A batch line's "/IH" writes the picture of the histogram its circuit file keeps (the Monte Carlo
// divider of tests/app/data/histogram); a title no histogram has and a request without a file
// are reported.
TEST_F(ProgramTest, ABatchLineWritesThePictureOfAHistogramOfTheCircuitFile)
{
    fs::copy_file(fs::path(ONDRIX_TEST_DATA) / ".." / ".." / "app" / "data" / "histogram" / "mc_divider.cir",
                  dir_ / "divider.cir");
    std::ofstream(dir_ / "hist.bat") << "divider.cir /T /IH WINDOW=\"Peak\" OUTPUT=\"hist.png\"\n"
                                        "divider.cir /T /IH WINDOW=\"Nothing\" OUTPUT=\"none.png\"\n"
                                        "divider.cir /T /IH WINDOW=\"V(OUT)\"\n";
    EXPECT_EQ(RunWithoutDisplay("@hist.bat"), 2) << ReadBytes(dir_ / "err.txt");
    const QImage png(QString::fromStdString((dir_ / "hist.png").string()));
    EXPECT_EQ(png.size(), QSize(800, 600));
    // Its bars in their front colour.
    int green = 0;
    const QImage pixels = png.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            green += pixels.pixel(x, y) == qRgb(0, 255, 0);
    EXPECT_GT(green, 1000);
    const std::string report = ReadBytes(dir_ / "hist.DOC");
    for (const char* line : {"Did not find graph 'Nothing'\r\n", "Error missing output file name.\r\n",
                             "Total runs with Error/Warnings 2"})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    EXPECT_EQ(report.find("was not run"), std::string::npos) << report;
    EXPECT_FALSE(fs::exists(dir_ / "none.png"));
}

// The shipped schematic example's AC and loop-gain runs draw their plot rows (the rows of its
// analysis sections name their plot groups): the pictures hold both graphs with curves, not a
// blank page.
TEST_F(ProgramTest, TheShippedSchematicExampleDrawsItsAnalysisCurves)
{
    fs::copy_file(fs::path(ONDRIX_EXAMPLES_DIR) / "loop_gain.cir", dir_ / "loop_gain.cir");
    std::ofstream(dir_ / "curves.bat") << "loop_gain.cir /A /IA OUTPUT=\"ac.png\"\n"
                                          "loop_gain.cir /STABILITY /IA OUTPUT=\"loop.png\"\n";
    EXPECT_EQ(RunWithoutDisplay("@curves.bat"), 0) << ReadBytes(dir_ / "err.txt");
    for (const char* name : {"ac.png", "loop.png"}) {
        const QImage image = QImage(QString::fromStdString((dir_ / name).string())).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(800, 600)) << name;
        // Each half (one graph each) has its frame, numbers and curve drawn.
        for (const int top : {0, 300}) {
            int inked = 0;
            for (int y = top; y < top + 300; ++y)
                for (int x = 0; x < image.width(); ++x)
                    inked += image.pixel(x, y) != qRgb(255, 255, 255);
            EXPECT_GT(inked, 3000) << name << " from y " << top;
        }
    }
}

// A plot row that does not print (tests/gui/data/mc_divider.cir's V(OUT), without "OUTPUT" among
// its options) is drawn in the line's picture as the window draws it: the curve of the divider's
// 7.5 V runs across the middle of the 7.4 ... 7.6 V graph. The run still prints nothing, and its
// report says so.
TEST_F(ProgramTest, APictureDrawsThePlotRowsThatDoNotPrint)
{
    fs::copy_file(fs::path(ONDRIX_TEST_DATA) / "mc_divider.cir", dir_ / "divider.cir");
    std::ofstream(dir_ / "curve.bat") << "divider.cir /T /IA OUTPUT=\"divider.png\"\n";
    EXPECT_EQ(RunWithoutDisplay("@curve.bat"), 0) << ReadBytes(dir_ / "err.txt");
    const QImage image =
        QImage(QString::fromStdString((dir_ / "divider.png").string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(800, 600));
    // The longest run of dark pixels along a row of the graph's middle band: the flat curve.
    int longest = 0;
    for (int y = 250; y < 330; ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = qGray(image.pixel(x, y)) < 96 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    EXPECT_GT(longest, 600);
    EXPECT_NE(ReadBytes(dir_ / "curve.DOC").find("No .PRINT TRAN line"), std::string::npos)
        << ReadBytes(dir_ / "curve.DOC");
    EXPECT_FALSE(fs::exists(dir_ / "divider.TNO"));
}

// "/PA" prints the analysis window of each run; with no printer set up (the test's environment
// names a print server that does not exist) the print goes to a PDF file beside the circuit, a
// landscape page. A print that cannot be written is reported and counts as a run with errors.
TEST_F(ProgramTest, ABatchLinePrintsItsAnalysisWindowIntoAPdfWhenNoPrinterIsSetUp)
{
    fs::create_directories(dir_ / "blocked" / "rc_step_Transient.pdf");   // a folder where the file would go
    fs::copy_file(dir_ / "rc_step.cir", dir_ / "blocked" / "rc_step.cir");
    std::ofstream(dir_ / "print.bat") << "rc_step.cir /T /PA\nblocked/rc_step.cir /T /PA\n";
    EXPECT_EQ(RunWithoutDisplay("@print.bat"), 2) << ReadBytes(dir_ / "err.txt");
    const fs::path pdf = dir_ / "rc_step_Transient.pdf";
    EXPECT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-");
    const std::string info = Output("pdfinfo '" + pdf.string() + "' 2>&1");
    double width = 0, height = 0;
    const size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info;
    ASSERT_EQ(sscanf(info.c_str() + at, "Page size: %lf x %lf", &width, &height), 2) << info;
    EXPECT_GT(width, height) << info;
    const std::string report = ReadBytes(dir_ / "print.DOC");
    for (const std::string& line :
         {"rc_step.cir Transient printed to " + pdf.string() + "\r\n",
          "rc_step.cir Error Cannot access '" + (dir_ / "blocked" / "rc_step_Transient.pdf").string() + "'.\r\n",
          std::string("Total runs with Error/Warnings 1")})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    EXPECT_EQ(report.find("was not run"), std::string::npos) << report;
    EXPECT_FALSE(fs::exists(dir_ / "blocked" / "rc_step_Transient.pdf.part"));
}

// A batch line's "/IC" writes the picture of a schematic page, drawn by the windows' code on the
// offscreen platform with no display: the first drawing page of the run section unless the
// request names its section and page, at full size over the page's extent, the same pixels as the
// page view paints there. What cannot be written is reported and counts as an error.
TEST_F(ProgramTest, ABatchLineWritesThePictureOfASchematicPageWithoutADisplay)
{
    fs::copy_file(fs::path(ONDRIX_EXAMPLES_DIR) / "loop_gain.cir", dir_ / "loop_gain.cir");
    std::ofstream(dir_ / "pictures.bat") << "loop_gain.cir /IC OUTPUT=\"lg.png\"\n"
                                            "loop_gain.cir /IC SECTION=\"Main\" PAGE=\"Main\" OUTPUT=\"lg.svg\"\n"
                                            "loop_gain.cir /IC OUTPUT=\"lg.pdf\"\n"
                                            "loop_gain.cir /IC SECTION=\"Other\" OUTPUT=\"s.png\"\n"
                                            "loop_gain.cir /IC PAGE=\"Second\" OUTPUT=\"p.png\"\n"
                                            "loop_gain.cir /IC PAGE=\"Text\" OUTPUT=\"t.png\"\n"
                                            "loop_gain.cir /IC PAGE=\"Main\"\n"
                                            "loop_gain.cir /IC OUTPUT=\"lg.bmp\"\n"
                                            "loop_gain.cir /IC OUTPUT=\"missing/lg.png\"\n"
                                            "rc_step.cir /IC OUTPUT=\"rc.png\"\n";
    EXPECT_EQ(RunWithoutDisplay("@pictures.bat"), 2) << ReadBytes(dir_ / "err.txt");
    const std::string report = ReadBytes(dir_ / "pictures.DOC");
    const std::string circuit = (dir_ / "loop_gain.cir").string();
    for (const std::string& line :
         {"Error no such section name 'Other' in file '" + circuit + "'.\r\n",
          "Error no such page name 'Second' found in section 'Main' of file '" + circuit + "'.\r\n",
          std::string("loop_gain.cir Error page 'Text' of section 'Main' is not a schematic page.\r\n"),
          std::string("Error missing output file name.\r\n"),
          "loop_gain.cir Error '" + (dir_ / "lg.bmp").string() + "' is not a PNG, SVG or PDF file name.\r\n",
          "loop_gain.cir Error Cannot access '" + (dir_ / "missing/lg.png").string() + "'.\r\n",
          std::string("rc_step.cir Error a SPICE text circuit has no schematic page to print or export.\r\n")})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    EXPECT_EQ(report.find("was not run"), std::string::npos) << report;
    for (const char* absent : {"s.png", "p.png", "t.png", "lg.bmp", "missing", "rc.png"})
        EXPECT_FALSE(fs::exists(dir_ / absent)) << absent;
    EXPECT_NE(ReadBytes(dir_ / "lg.svg").find("<svg"), std::string::npos);
    EXPECT_EQ(ReadBytes(dir_ / "lg.pdf").substr(0, 5), "%PDF-");

    // The page as this process's view paints it over the same area.
    ASSERT_EQ(LoadProgramLibraries(), 0);
    int status = kStatusOk;
    std::unique_ptr<CCTDoc> document(Workspace().OpenCircuit(circuit, &status));
    ASSERT_NE(document, nullptr);
    CCirView view(*document, 0, 0);
    const QRect area = PagePictureArea(view);
    const CDocRect extent = view.PageExtent();
    EXPECT_EQ(area, QRect(extent.left - 16, extent.top - 16, extent.Width() + 32, extent.Height() + 32));
    const QImage expected = view.RenderImage(area.size(), 1.0, area.topLeft());
    const QImage png = QImage(QString::fromStdString((dir_ / "lg.png").string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(png.size(), area.size());
    int differing = 0, drawn = 0;
    std::set<QRgb> colours;
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x) {
            const QRgb pixel = png.pixel(x, y);
            differing += pixel != expected.pixel(x, y);
            drawn += pixel != qRgb(255, 255, 255);
            colours.insert(pixel);
        }
    EXPECT_EQ(differing, 0);
    // Not blank: parts, wires and texts in their colours.
    EXPECT_GT(drawn, png.width() * png.height() / 100);
    EXPECT_GE(colours.size(), 3u);
    view.Detach();
}

// "/PC" prints the schematic: every drawing page marked for printing, each cut into sheets at its
// print scale, with no printer set up into a PDF file beside the circuit; a print that cannot be
// written is reported (non-zero exit, the circuit untouched, no part file left). The command line's
// "/PC" prints every circuit of the batch.
TEST_F(ProgramTest, ABatchLinePrintsItsSchematicIntoAPdfWhenNoPrinterIsSetUp)
{
    fs::copy_file(fs::path(ONDRIX_EXAMPLES_DIR) / "loop_gain.cir", dir_ / "loop_gain.cir");
    fs::copy_file(fs::path(ONDRIX_TEST_DATA) / "print_pages.cir", dir_ / "print_pages.cir");
    fs::create_directories(dir_ / "blocked" / "loop_gain_Circuit.pdf");   // a folder where the file would go
    fs::copy_file(dir_ / "loop_gain.cir", dir_ / "blocked" / "loop_gain.cir");
    const std::string blockedCircuit = ReadBytes(dir_ / "blocked" / "loop_gain.cir");
    // The same circuit with no page marked for printing has nothing to print.
    std::string unmarked = ReadBytes(dir_ / "print_pages.cir");
    for (size_t at = unmarked.find("Print=True"); at != std::string::npos; at = unmarked.find("Print=True"))
        unmarked.replace(at, 10, "Print=False");
    std::ofstream(dir_ / "unmarked.cir", std::ios::binary) << unmarked;
    std::ofstream(dir_ / "print.bat") << "loop_gain.cir /PC\nblocked/loop_gain.cir /PC\nprint_pages.cir /PC\n"
                                         "unmarked.cir /PC\n";
    EXPECT_EQ(RunWithoutDisplay("@print.bat"), 2) << ReadBytes(dir_ / "err.txt");
    const fs::path pdf = dir_ / "loop_gain_Circuit.pdf";
    EXPECT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-");
    const std::string report = ReadBytes(dir_ / "print.DOC");
    const fs::path pages = dir_ / "print_pages_Circuit.pdf";
    for (const std::string& line :
         {"loop_gain.cir Circuit printed to " + pdf.string() + "\r\n",
          "loop_gain.cir Error Cannot access '" + (dir_ / "blocked" / "loop_gain_Circuit.pdf").string() + "'.\r\n",
          "print_pages.cir Circuit printed to " + pages.string() + "\r\n",
          std::string("unmarked.cir Error no schematic page to print\r\n")})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    EXPECT_EQ(report.find("was not run"), std::string::npos) << report;
    EXPECT_EQ(ReadBytes(dir_ / "blocked" / "loop_gain.cir"), blockedCircuit);
    EXPECT_FALSE(fs::exists(dir_ / "blocked" / "loop_gain_Circuit.pdf.part"));
    EXPECT_FALSE(fs::exists(dir_ / "unmarked_Circuit.pdf"));
    // loop_gain.cir's one drawing page, wider than a landscape sheet at 100 %, on two sheets, then
    // its marked text page; print_pages.cir's "Main" on one and its wide "Wide" on two (its text
    // page is not marked). Every sheet has something drawn on it.
    const auto pageCount = [](const fs::path& file) {
        const std::string info = Output("pdfinfo '" + file.string() + "' 2>&1");
        const size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
    };
    EXPECT_EQ(pageCount(pdf), 3);
    ASSERT_EQ(pageCount(pages), 3);
    ASSERT_EQ(std::system(("pdftoppm -r 20 -png '" + pages.string() + "' '" + (dir_ / "sheet").string() + "'").c_str()), 0);
    for (int sheet = 1; sheet <= 3; ++sheet) {
        const QImage image(QString::fromStdString((dir_ / ("sheet-" + std::to_string(sheet) + ".png")).string()));
        ASSERT_FALSE(image.isNull()) << sheet;
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 160;
        EXPECT_GT(dark, 5) << sheet;
    }
    fs::remove(pdf);
    std::ofstream(dir_ / "plain.bat") << "loop_gain.cir /T\n";
    RunWithoutDisplay("@plain.bat /PC");
    EXPECT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-") << ReadBytes(dir_ / "plain.DOC");
}

TEST_F(ProgramTest, WithoutAnAtTheWindowsOpenTheCircuitAndRunTheAnalysisOfTheSwitch)
{
    // ondrix rc_step.cir /T on the offscreen platform: the transient's output appears while the
    // window program runs; it is then ended as a user would close it.
    const std::string program = ONDRIX_EXECUTABLE;
    const std::string circuit = (dir_ / "rc_step.cir").string();
    std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + dir_.string(),
                                            "HOME=" + dir_.string(), "ASAN_OPTIONS=detect_leaks=0"};
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string a0 = program, a1 = circuit, a2 = "/T";
    char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    const fs::path output = dir_ / "rc_step.TNO";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool running = true;
    int status = 0;
    while (!fs::exists(output) && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            running = false;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(running) << "the window program ended by itself, status " << status;
    if (running) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    EXPECT_NE(ReadBytes(output).find("V(OUT)"), std::string::npos);
}

TEST_F(ProgramTest, AWindowProgramThatIsMissingIsReported)
{
    fs::copy_file(ONDRIX_EXECUTABLE, dir_ / "ondrix");
    const std::string command = "cd '" + dir_.string() + "' && QT_QPA_PLATFORM=offscreen ./ondrix rc_step.cir 2>err.txt";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
    EXPECT_NE(ReadBytes(dir_ / "err.txt").find("ondrix: cannot start the window program " + (dir_ / "ondrix-windows").string() +
                                               ": No such file or directory"),
              std::string::npos)
        << ReadBytes(dir_ / "err.txt");
}

} // namespace
