// The pictures of the analysis window after a run of the examples: a transient (rc_filter.cir, /T),
// an AC sweep on logarithmic axes (rc_filter.cir, /A) and a DC sweep with a second variable
// (transistor_curves.cir, /D: a curve of IC(Q1) and of VBE(Q1) per base current), at 640 x 480. Each must equal
// its golden PNG (tests/gui/data/golden/analysis_*.png): a channel may differ by 8 in at most
// 0.05 % of the pixels. Frames, grids, axis numbers, labels, the title and the curves in their
// styles are all in them; the goldens were looked at when they were made.
#include "box_answerer.h"
#include "golden_compare.h"
#include "gui/analysis_view.h"
#include "gui/main_frame_window.h"
#include "gui/ondrix_app.h"
#include "plots/g2d_doc.h"
#include "support/status_codes.h"
#include "../common/test_folder.h"

#include <QApplication>
#include <QFontDatabase>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace analysis_golden_test {

class AnalysisGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0)
            << "DejaVu Sans is missing (install fonts-dejavu-core: scripts/install-deps.sh)";
        dir_ = fs::temp_directory_path() /
               TestFolderName("ondrix_golden_");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        app_.ExitInstance();
        fs::remove_all(dir_);
    }
    // The picture of the analysis window after the example's run of the kind.
    QImage PictureOf(const std::string& example, int kind)
    {
        const fs::path circuit = dir_ / example;
        fs::copy_file(fs::path(ONDRIX_EXAMPLES_DIR) / example, circuit, fs::copy_options::overwrite_existing);
        app_.InitInstance({circuit.string()}, -1);
        QApplication::processEvents();
        CMainFrameWindow& frame = *app_.Frame();
        EXPECT_EQ(frame.RunTopAnalysis(kind), kStatusOk) << frame.ErrorText().toStdString();
        CG2DFrame* window = frame.AnalysisWindow();
        if (!window)
            return QImage();
        window->View().resize(640, 480);
        return window->View().RenderImage();
    }

    CBoxAnswerer answerer_{kIdOk, true};
    fs::path dir_;
    COndrixApp app_;
};

TEST_F(AnalysisGoldenTest, TheTransientOfTheRcFilter)
{
    golden::ExpectMatchesGolden(PictureOf("rc_filter.cir", 0), "analysis_transient.png", "analysis_transient",
                                {8, 0, 0.0005});
}

TEST_F(AnalysisGoldenTest, TheAcSweepOfTheRcFilterOnLogarithmicAxes)
{
    golden::ExpectMatchesGolden(PictureOf("rc_filter.cir", 1), "analysis_ac.png", "analysis_ac", {8, 0, 0.0005});
}

TEST_F(AnalysisGoldenTest, TheDcSweepOfTheTransistorWithOneCurvePerBaseCurrent)
{
    const QImage picture = PictureOf("transistor_curves.cir", 2);
    // Each value of the second variable (IB 20u, 40u, 60u) is a branch of every plot.
    ASSERT_NE(app_.Frame()->AnalysisWindow(), nullptr);
    for (const CPlot& plot : *app_.Frame()->AnalysisWindow()->View().Document().PlotArray())
        EXPECT_EQ(plot.branchFirst.size(), 3u) << plot.yExpression;
    golden::ExpectMatchesGolden(picture, "analysis_dc.png", "analysis_dc", {8, 0, 0.0005});
}

} // namespace
