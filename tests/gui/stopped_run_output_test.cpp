// A run stopped with Esc keeps the values it computed in its numeric output and says that it was
// stopped; the output of an earlier run is replaced only by what this one wrote.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "gui/analysis_view.h"
#include "gui/main_frame_window.h"
#include "gui/ondrix_app.h"
#include "plots/g2d_doc.h"
#include "support/message_dialog.h"
#include "support/status_codes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace stopped_run_output_test {

namespace fs = std::filesystem;

class StoppedRunOutputTest : public CFrameFixture {
protected:
    StoppedRunOutputTest() : CFrameFixture("stopped_run_output_") {}
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct StoppedRunCase {
    const char* fixture;
    int kind;             // 0 transient, 1 AC, 2 DC
    const char* output;   // the numeric output's extension
    const char* column;   // the printed column's title
};

TEST_F(StoppedRunOutputTest, EscKeepsTheComputedValuesAndSaysTheRunWasStopped)
{
    const StoppedRunCase cases[] = {
        {"long_print_run.cir", 0, ".TNO", "V(OUT)"},
        {"long_print_ac.cir", 1, ".ANO", "DB(V(OUT))"},
        {"long_print_dc.cir", 2, ".DNO", "V(OUT)"},
    };
    for (const StoppedRunCase& test : cases) {
        SCOPED_TRACE(test.fixture);
        const std::string circuit = Fixture(test.fixture);
        const fs::path output = fs::path(circuit).replace_extension(test.output);
        // The output of an earlier run: this run replaces it with its own.
        std::ofstream(output) << "an earlier run\n";
        CBoxAnswerer answerer(kIdOk, true);
        COndrixApp app;
        app.InitInstance({circuit}, -1);
        CMainFrameWindow& frame = *app.Frame();
        QApplication::processEvents();
        // Esc once the plot holds more than 60 points, whatever the machine's speed; AC and DC
        // windows show their points when the run ends, so there Esc comes after 3 s (the runs
        // take far longer).
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &frame, [&] {
            const CG2DView* view = frame.ActivePlotView();
            int points = -1;
            if (view)
                for (const CPlot& plot : view->Document().waveforms.plots)
                    points = std::max(points, plot.lastPoint);
            if (points <= 60 && waited.elapsed() < 3000)
                return;
            poll.stop();
            QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        poll.start(10);
        ASSERT_EQ(frame.RunTopAnalysis(test.kind), kStatusStoppedByUser)
            << answerer.AllTexts() << frame.ErrorText().toStdString();
        const std::string text = ReadText(output);
        EXPECT_EQ(text.find("an earlier run"), std::string::npos);
        const size_t table = text.find(test.column);
        ASSERT_NE(table, std::string::npos) << text.substr(0, 2000);
        // Rows of values after the column titles and units, then the line that says where it stopped.
        std::istringstream lines(text.substr(table));
        std::string line;
        std::getline(lines, line);
        std::getline(lines, line);
        int rows = 0;
        double first = -1.0, last = -1.0;
        while (std::getline(lines, line)) {
            double x = 0.0, y = 0.0;
            if (std::sscanf(line.c_str(), "%lf %lf", &x, &y) != 2)
                break;
            (rows == 0 ? first : last) = x;
            ++rows;
        }
        EXPECT_GT(rows, 40) << text.substr(0, 2000);
        // The table starts where the complete table starts.
        EXPECT_DOUBLE_EQ(first, test.kind == 1 ? 1.0 : 0.0);
        const size_t stop = text.find("The analysis was stopped by the user");
        ASSERT_NE(stop, std::string::npos) << text.substr(text.size() > 600 ? text.size() - 600 : 0);
        app.ExitInstance();
    }
}

} // namespace stopped_run_output_test
