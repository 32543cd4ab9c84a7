// The Scales and Formats, Header, Save Curves and Fourier pages of the plot property sheet on Qt's
// offscreen platform, on the plots of rc_step.cir's transient: a typed Y range reaches the rendered
// plot, a bad one is refused with its message and keeps the sheet open; the saved CSV and WAV files
// hold the document's values and the asked header; the Fourier and Header pages' values reach the
// document and Cancel keeps the old ones.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "gui/bitmap_button.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/fft_page.h"
#include "gui/format_page.h"
#include "gui/limits_window.h"
#include "gui/num_out_header_page.h"
#include "gui/plot_property_page.h"
#include "gui/plot_sheet.h"
#include "gui/property_sheet.h"
#include "gui/waveform_page.h"
#include "models/usrwav_files.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/num_out_header.h"
#include "plots/plot_default_records.h"
#include "plots/plot.h"
#include "support/status_codes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace plot_pages_test {

template <typename Widget>
Widget* Control(QWidget& parent, int id)
{
    Widget* widget = parent.findChild<Widget*>(QString::number(id));
    EXPECT_NE(widget, nullptr) << id;
    return widget;
}

// Types a text into a field as a user would: the old text selected and replaced, then Tab.
void Type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Le(const std::string& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

class PlotPagesTest : public CFrameFixture {
protected:
    PlotPagesTest() : CFrameFixture("ondrix_pages_") {}
    // rc_step.cir's transient run from the menu; its view at 800 x 600.
    CG2DView* RunRcStep()
    {
        return RunTransientWindow(Open({Fixture("rc_step.cir")}));
    }
    // Shows the sheet on its page of that kind.
    template <typename Page>
    static Page* ShowPage(CG2DPropSheet& sheet)
    {
        sheet.show();
        Page* page = sheet.findChild<Page*>();
        EXPECT_NE(page, nullptr);
        if (page)
            sheet.SetActivePage(sheet.findChild<QTabWidget*>()->indexOf(page));
        return page;
    }
    static int PlotOf(const CG2DDoc& doc, const char* y)
    {
        const std::vector<CPlot>& plots = *const_cast<CG2DDoc&>(doc).PlotArray();
        for (size_t i = 0; i < plots.size(); ++i)
            if (plots[i].yExpression == y)
                return static_cast<int>(i);
        return -1;
    }
};

// A new Y range typed on the Scales page and OK: the plot's Y axis runs over it, fixed, and the
// axis numbers left of the plot are drawn anew. The plot row keeps its range text unless "Save
// Range Edits" is checked.
TEST_F(PlotPagesTest, ATypedYRangeReachesTheRenderedPlot)
{
    struct Case {
        bool saveRanges;
        const char* low;
        const char* high;
        double lowValue;
        double highValue;
    };
    CBoxAnswerer answerer(kIdOk, true);
    CG2DView* view = RunRcStep();
    ASSERT_NE(view, nullptr);
    CG2DDoc& doc = view->Document();
    const CPlot& plot = doc.PlotArray()->front();
    ASSERT_FALSE(doc.plotRowLinks.empty());
    const int link = doc.plotRowLinks.front();
    ASSERT_GE(link, 0);
    const std::string rowRange = doc.plotRows[static_cast<size_t>(link)].yRange;
    for (const Case& c : {Case{false, "-2", "3", -2.0, 3.0}, Case{true, "-4", "6", -4.0, 6.0}}) {
        const QImage before = view->RenderImage();
        const int margin = plot.plotArea[0].left - 2;
        ASSERT_GT(margin, 10);
        CG2DPropSheet sheet(*view, kSheetFromView, nullptr);
        CG2DFormatPage* page = ShowPage<CG2DFormatPage>(sheet);
        ASSERT_NE(page, nullptr);
        if (c.saveRanges)
            Control<QCheckBox>(*page, kFormatSaveRangeEdits)->click();
        Type(Control<QLineEdit>(*page, kFormatLowEdit + 1), c.low);
        Type(Control<QLineEdit>(*page, kFormatHighEdit + 1), c.high);
        sheet.accept();
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
        EXPECT_EQ(plot.minimum[kPlotY], c.lowValue);
        EXPECT_EQ(plot.maximum[kPlotY], c.highValue);
        EXPECT_EQ(plot.scaleMode[kPlotY], kScaleFixed);
        EXPECT_EQ(doc.plotRows[static_cast<size_t>(link)].yRange,
                  c.saveRanges ? std::string(c.high) + "," + c.low : rowRange);
        const QImage after = view->RenderImage();
        EXPECT_NE(before.copy(0, 0, margin, before.height()), after.copy(0, 0, margin, after.height()));
        // The zero line of the new range lies at -low / (high - low) of the plot's height from its
        // bottom.
        const int zero = plot.ValueToPixel(0, kPlotY, 0.0);
        const int bottom = plot.plotArea[0].bottom;
        const int top = plot.plotArea[0].top;
        EXPECT_NEAR(bottom - zero, -c.lowValue / (c.highValue - c.lowValue) * (bottom - top), 1.5);
    }
}

// Two curves of one graph: a Y range typed for the first (Return takes it) reaches the second only
// through "Common Y Scale"; Cancel afterwards puts back the options and every curve's scales from the
// state at opening, OK keeps them.
TEST_F(PlotPagesTest, CommonYScaleAndCancelRestoreTheOpeningState)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_two_curves.cir")});
    ASSERT_EQ(frame.RunTopAnalysis(0), kStatusOk) << frame.ErrorText().toStdString();
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    CG2DView& view = frame.AnalysisWindow()->View();
    CG2DDoc& doc = view.Document();
    std::vector<CPlot>& plots = *doc.PlotArray();
    ASSERT_EQ(plots.size(), 2u);
    const double opened[2] = {plots[1].minimum[kPlotY], plots[1].maximum[kPlotY]};
    const double openedFirst[2] = {plots[0].minimum[kPlotY], plots[0].maximum[kPlotY]};
    const int staticGrids = doc.staticGrids;
    for (bool confirm : {false, true}) {
        doc.cursorState.currentPlot = 0;
        CG2DPropSheet sheet(view, kSheetFromView, nullptr);
        CG2DFormatPage* page = ShowPage<CG2DFormatPage>(sheet);
        ASSERT_NE(page, nullptr);
        for (auto [id, text] : {std::pair{kFormatLowEdit + 1, "-2"}, std::pair{kFormatHighEdit + 1, "3"}}) {
            Type(Control<QLineEdit>(*page, id), text);
            QTest::keyClick(Control<QLineEdit>(*page, id), Qt::Key_Return);
        }
        EXPECT_EQ(sheet.SetB()[0].maximum[kPlotY], 3.0);
        EXPECT_EQ(sheet.SetB()[1].maximum[kPlotY], opened[1]);
        Control<QPushButton>(*page, kFormatCommonYScale)->click();
        EXPECT_EQ(sheet.SetB()[1].minimum[kPlotY], -2.0);
        EXPECT_EQ(sheet.SetB()[1].maximum[kPlotY], 3.0);
        if (!confirm) {
            // Auto Scale gives the selected curve's Y axis its automatic range again (the one the
            // run ended with), the other curve keeps its range, and the document is left alone.
            Control<QPushButton>(*page, kFormatAutoScaleButton + 1)->click();
            EXPECT_EQ(sheet.SetB()[0].minimum[kPlotY], openedFirst[0]);
            EXPECT_EQ(sheet.SetB()[0].maximum[kPlotY], openedFirst[1]);
            EXPECT_EQ(sheet.SetB()[1].maximum[kPlotY], 3.0);
            EXPECT_EQ(Control<QLineEdit>(*page, kFormatHighEdit + 1)->text().toDouble(), openedFirst[1]);
            EXPECT_EQ(plots[0].maximum[kPlotY], openedFirst[1]);
            EXPECT_EQ(plots[1].maximum[kPlotY], opened[1]);
        }
        Control<QCheckBox>(*page, kFormatStaticGrids)->click();
        confirm ? sheet.accept() : sheet.reject();
        EXPECT_EQ(plots[1].minimum[kPlotY], confirm ? -2.0 : opened[0]) << confirm;
        EXPECT_EQ(plots[0].maximum[kPlotY], confirm ? 3.0 : openedFirst[1]) << confirm;
        EXPECT_EQ(plots[1].maximum[kPlotY], confirm ? 3.0 : opened[1]) << confirm;
        EXPECT_EQ(doc.staticGrids, confirm ? 1 - staticGrids : staticGrids) << confirm;
    }
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Refused ranges: a high limit equal to the low one, and a negative limit on a log axis; each gives
// "Illegal range." at OK, the sheet stays open and the document keeps its range.
TEST_F(PlotPagesTest, ABadRangeIsRefusedAndTheSheetStaysOpen)
{
    struct Case {
        const char* what;
        bool log;
        int field;
        const char* text;
    };
    const Case cases[] = {
        {"high equal to low", false, kFormatHighEdit + 1, "0"},
        {"log axis over negative values", true, kFormatLowEdit + 1, "-1"},
    };
    CBoxAnswerer answerer(kIdOk, true);
    CG2DView* view = RunRcStep();
    ASSERT_NE(view, nullptr);
    CG2DDoc& doc = view->Document();
    const CPlot& plot = doc.PlotArray()->front();
    for (const Case& c : cases) {
        answerer.texts.clear();
        const double low = plot.minimum[kPlotY];
        const double high = plot.maximum[kPlotY];
        CG2DPropSheet sheet(*view, kSheetFromView, nullptr);
        sheet.show();
        sheet.SetB().front().minimum[kPlotY] = 0.0;
        CG2DFormatPage* page = ShowPage<CG2DFormatPage>(sheet);
        ASSERT_NE(page, nullptr);
        if (c.log)
            Control<QCheckBox>(*page, kFormatLogCheck + 1)->click();
        Type(Control<QLineEdit>(*page, c.field), c.text);
        sheet.accept();
        EXPECT_TRUE(sheet.isVisible()) << c.what;
        EXPECT_EQ(answerer.Texts(), std::vector<std::string>{"Illegal range."}) << c.what;
        EXPECT_EQ(plot.minimum[kPlotY], low) << c.what;
        EXPECT_EQ(plot.maximum[kPlotY], high) << c.what;
        sheet.reject();
        EXPECT_TRUE(plot.Linear(kPlotY)) << c.what;
    }
}

// Save Curves: the CSV rows are the document's stored values of V(OUT) (the format's ten digits),
// which follow 1 - exp(-t/1 ms); a WAV file at 8000 Hz and 8 bits holds floor(5 ms * 8000) + 1 = 41
// frames of one channel; a name ending in .txt is saved as .USR.
TEST_F(PlotPagesTest, SaveCurvesWritesTheStoredValues)
{
    CBoxAnswerer answerer(kIdOk, true);
    CG2DView* view = RunRcStep();
    ASSERT_NE(view, nullptr);
    CG2DDoc& doc = view->Document();
    const int out = PlotOf(doc, "V(OUT)");
    ASSERT_GE(out, 0);
    CG2DPropSheet sheet(*view, kSheetFromView, nullptr);
    CG2DWaveformPage* page = ShowPage<CG2DWaveformPage>(sheet);
    ASSERT_NE(page, nullptr);
    QListWidget* list = Control<QListWidget>(*page, kSaveCurveList);
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toInt() == out) {
            list->setCurrentRow(row);
            list->item(row)->setCheckState(Qt::Checked);
        }
    const CPlot& plot = (*doc.PlotArray())[static_cast<size_t>(out)];
    const int points = plot.branchLast[0] - plot.branchFirst[0] + 1;
    EXPECT_EQ(Control<QLineEdit>(*page, kSavePointCount)->text().toInt(), points);
    EXPECT_TRUE(Control<QCheckBox>(*page, kSaveActualPoints)->isChecked());
    EXPECT_FALSE(Control<QLineEdit>(*page, kSavePointCount)->isEnabled());

    Type(Control<QLineEdit>(*page, kSaveFileName), QString::fromStdString((dir_ / "rc.csv").string()));
    Control<QPushButton>(*page, kSaveButton)->click();
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    CSourceCurve curve;
    std::string reason;
    ASSERT_TRUE(ParseCsvWaveformText(ReadBytes(dir_ / "rc.csv"), "V(OUT) vs T", curve, reason)) << reason;
    ASSERT_EQ(curve.Count(), static_cast<size_t>(points));
    double worst = 0.0;
    for (size_t i = 0; i < curve.Count(); ++i) {
        const int index = plot.branchFirst[0] + static_cast<int>(i);
        const double t = *doc.GetValue(nullptr, plot.column[kPlotX], index);
        const double v = *doc.GetValue(nullptr, plot.column[kPlotY], index);
        EXPECT_NEAR(curve.x[i], t, 1e-9 * std::fabs(t));
        EXPECT_NEAR(curve.re[i], v, 1e-6 * std::fabs(v) + 1e-15);
        worst = std::max(worst, std::fabs(curve.re[i] - (1.0 - std::exp(-curve.x[i] / 1e-3))));
    }
    EXPECT_LT(worst, 2e-3);   // the run's own accuracy against the exact response

    Type(Control<QLineEdit>(*page, kSaveFileName), QString::fromStdString((dir_ / "rc.wav").string()));
    Control<QComboBox>(*page, kSaveSampleRate)->setEditText("8000");
    Control<QComboBox>(*page, kSaveBits)->setCurrentText("8");
    Control<QPushButton>(*page, kSaveButton)->click();
    const std::string wav = ReadBytes(dir_ / "rc.wav");
    ASSERT_EQ(wav.size(), 44u + 41u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(Le(wav, 22, 2), 1u);
    EXPECT_EQ(Le(wav, 24, 4), 8000u);
    EXPECT_EQ(Le(wav, 34, 2), 8u);
    EXPECT_EQ(Le(wav, 40, 4), 41u);
    EXPECT_FALSE(Control<QLineEdit>(*page, kSaveNewName)->isEnabled());   // no names in a WAV file

    Type(Control<QLineEdit>(*page, kSaveFileName), QString::fromStdString((dir_ / "rc.txt").string()));
    Control<QPushButton>(*page, kSaveButton)->click();
    EXPECT_TRUE(fs::exists(dir_ / "rc.USR"));
    EXPECT_FALSE(fs::exists(dir_ / "rc.txt"));

    // Cancel after a save keeps the choices the files were written with.
    sheet.reject();
    EXPECT_TRUE(plot.save.checked);
    EXPECT_EQ(plot.save.newName, "V(OUT) vs T");
}

// In a DC sweep with a second variable, "What To Save" picks the branch of V2 = 3 V: the CSV holds
// that curve, V(OUT) = (V1 + 3) / 2 at the 21 values of V1.
TEST_F(PlotPagesTest, WhatToSavePicksTheBranchOfAStep)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("divider_sweep.cir")});
    ASSERT_EQ(frame.RunTopAnalysis(2), kStatusOk) << frame.ErrorText().toStdString();
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    CG2DView& view = frame.AnalysisWindow()->View();
    CG2DDoc& doc = view.Document();
    ASSERT_EQ(doc.PlotArray()->front().branchFirst.size(), 3u);
    CG2DPropSheet sheet(view, kSheetFromView, nullptr);
    CG2DWaveformPage* page = ShowPage<CG2DWaveformPage>(sheet);
    ASSERT_NE(page, nullptr);
    QListWidget* list = Control<QListWidget>(*page, kSaveCurveList);
    ASSERT_EQ(list->count(), 1);
    list->item(0)->setCheckState(Qt::Checked);
    QComboBox* step = page->findChild<CBranchSelDlg*>()->List(kDimensionDcVariable2);
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->count(), 3);
    step->setCurrentIndex(2);
    EXPECT_EQ(sheet.SetB()[0].save.branch, 2);
    EXPECT_EQ(Control<QLineEdit>(*page, kSavePointCount)->text(), "21");
    Type(Control<QLineEdit>(*page, kSaveFileName), QString::fromStdString((dir_ / "divider.csv").string()));
    Control<QPushButton>(*page, kSaveButton)->click();
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    CSourceCurve curve;
    std::string reason;
    ASSERT_TRUE(ParseCsvWaveformText(ReadBytes(dir_ / "divider.csv"), "", curve, reason)) << reason;
    ASSERT_EQ(curve.Count(), 21u);
    for (size_t i = 0; i < curve.Count(); ++i) {
        EXPECT_NEAR(curve.x[i], 0.5 * static_cast<double>(i), 1e-9);
        EXPECT_NEAR(curve.re[i], (curve.x[i] + 3.0) / 2.0, 1e-6);
    }
    sheet.reject();
}

// The "V" button moves the first curve below the second: the WAV file's first channel is then the
// curve that was second: at the second frame (t = 1/11025 s) V(OUT) = 1 - exp(-t/1 ms) = 0.087,
// while V(IN) is already 1.
TEST_F(PlotPagesTest, MovingACurveChangesTheOrderOfTheWavChannels)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_two_curves.cir")});
    ASSERT_EQ(frame.RunTopAnalysis(0), kStatusOk) << frame.ErrorText().toStdString();
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    CG2DView& view = frame.AnalysisWindow()->View();
    CG2DPropSheet sheet(view, kSheetFromView, nullptr);
    CG2DWaveformPage* page = ShowPage<CG2DWaveformPage>(sheet);
    ASSERT_NE(page, nullptr);
    QListWidget* list = Control<QListWidget>(*page, kSaveCurveList);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "V(IN)");
    for (int row = 0; row < 2; ++row)
        list->item(row)->setCheckState(Qt::Checked);
    list->setCurrentRow(0);
    // The move buttons are the up and down arrow pictures.
    const auto* up = qobject_cast<CBmpButton*>(Control<QPushButton>(*page, kSaveMoveUp));
    const auto* down = qobject_cast<CBmpButton*>(Control<QPushButton>(*page, kSaveMoveDown));
    ASSERT_TRUE(up && down);
    EXPECT_EQ(up->BitmapId(), 622);
    EXPECT_EQ(down->BitmapId(), 623);
    Control<QPushButton>(*page, kSaveMoveDown)->click();
    EXPECT_EQ(list->item(0)->text(), "V(OUT)");
    EXPECT_EQ(list->currentRow(), 1);
    Type(Control<QLineEdit>(*page, kSaveFileName), QString::fromStdString((dir_ / "two.wav").string()));
    Type(Control<QLineEdit>(*page, kSaveRange), "1");
    Control<QPushButton>(*page, kSaveButton)->click();
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    const std::string wav = ReadBytes(dir_ / "two.wav");
    CSourceCurve first;
    CSourceCurve second;
    CWavFormat format;
    std::string reason;
    ASSERT_TRUE(ParseWavBytes(wav, 0, 1.0, first, format, reason)) << reason;
    ASSERT_TRUE(ParseWavBytes(wav, 1, 1.0, second, format, reason)) << reason;
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.sampleRate, kWavDefaultRate);
    ASSERT_GT(first.Count(), 1u);
    const double t = 1.0 / kWavDefaultRate;
    EXPECT_NEAR(first.re[1], 1.0 - std::exp(-t / 1e-3), 5e-3);
    EXPECT_NEAR(second.re[1], 1.0, 1e-3);
    sheet.reject();
}

// Play has no sound output to use: it says so.
TEST_F(PlotPagesTest, PlayFailsLoudly)
{
    CBoxAnswerer answerer(kIdOk, true);
    CG2DView* view = RunRcStep();
    ASSERT_NE(view, nullptr);
    CG2DDoc& doc = view->Document();
    for (CPlot& plot : *doc.PlotArray())
        plot.save.checked = true;
    CG2DPropSheet sheet(*view, kSheetFromView, nullptr);
    CG2DWaveformPage* page = ShowPage<CG2DWaveformPage>(sheet);
    ASSERT_NE(page, nullptr);
    Control<QPushButton>(*page, kSavePlay)->click();
    EXPECT_EQ(answerer.Texts(), std::vector<std::string>{"Sound output is not available in this program: the curves "
                                                         "can be saved as a WAV file and played with another program."});
    EXPECT_FALSE(Control<QPushButton>(*page, kSaveStop)->isEnabled());
    sheet.reject();
}

// AC, DC and Stability documents offer no WAV file: no ".WAV" type, no rate, bits, range or Play.
TEST_F(PlotPagesTest, FrequencyAndSweepAnalysesOfferNoWavFiles)
{
    for (int kind : {1, 2, 5}) {
        CG2DDoc doc;
        doc.analysisKind = kind;
        std::vector<CPlot> plots;
        CPropertySheet2 sheet("Properties", nullptr, nullptr, nullptr);
        auto* page = new CG2DWaveformPage(doc, plots, plots);
        sheet.AddPage(page);
        sheet.show();
        QComboBox* types = Control<QComboBox>(*page, kSaveFileType);
        EXPECT_EQ(types->count(), 2) << kind;
        EXPECT_EQ(types->findText(".WAV"), -1) << kind;
        for (int id : {kSaveSampleRate, kSaveBits, kSaveRange, kSaveAutoRange, kSavePlay})
            EXPECT_FALSE(Control<QWidget>(*page, id)->isEnabled()) << kind << " " << id;
        sheet.reject();
    }
}

// The Fourier page on the transient: the step shows 1 / (TMAX - TSTART) = 200 Hz; a typed step of
// 10 kHz makes the lower limit (5 ms * 10 kHz - 1) / 10 kHz = 0.0049; OK stores the texts, and
// Cancel of a second sheet keeps them.
TEST_F(PlotPagesTest, FourierValuesReachTheDocumentAndCancelKeepsThem)
{
    CBoxAnswerer answerer(kIdOk, true);
    CG2DView* view = RunRcStep();
    ASSERT_NE(view, nullptr);
    CG2DDoc& doc = view->Document();
    ASSERT_EQ(doc.fourierParams.max, "TMAX");
    ASSERT_EQ(doc.fourierParams.min, "TSTART");
    {
        CG2DPropSheet sheet(*view, kSheetFromView, nullptr);
        CFFTPage* page = ShowPage<CFFTPage>(sheet);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Control<QLineEdit>(*page, kFftStepEdit)->text(), "200");
        EXPECT_FALSE(Control<QLineEdit>(*page, kFftBaselineEdit)->isVisibleTo(page));   // a 2D window's set
        Type(Control<QLineEdit>(*page, kFftStepEdit), "10k");
        EXPECT_EQ(Control<QLineEdit>(*page, kFftLowerEdit)->text(), "0.0049");
        Control<QComboBox>(*page, kFftPointsCombo)->setCurrentText("2048");
        Control<QCheckBox>(*page, kFftIncludeDc)->click();
        Type(Control<QLineEdit>(*page, kFftHarmonicsEdit), "5");
        sheet.accept();
    }
    EXPECT_EQ(doc.fourierParams.min, "0.0049");
    EXPECT_EQ(doc.fourierParams.points, "2048");
    EXPECT_EQ(doc.fourierParams.harmonics, "5");
    EXPECT_EQ(doc.fourierParams.includeDcHarmonic, 1);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    {
        CG2DPropSheet sheet(*view, kSheetFromView, nullptr);
        CFFTPage* page = ShowPage<CFFTPage>(sheet);
        ASSERT_NE(page, nullptr);
        Type(Control<QLineEdit>(*page, kFftUpperEdit), "1m");
        Control<QPushButton>(*page, kFftDefaultButton)->click();
        EXPECT_EQ(Control<QLineEdit>(*page, kFftLowerEdit)->text(), "TSTART");
        sheet.reject();
    }
    EXPECT_EQ(doc.fourierParams.max, "TMAX");
    EXPECT_EQ(doc.fourierParams.min, "0.0049");
    // A window whose lower limit lies above the upper one is reported at OK.
    {
        CG2DPropSheet sheet(*view, kSheetFromView, nullptr);
        CFFTPage* page = ShowPage<CFFTPage>(sheet);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Control<QLineEdit>(*page, kFftStepEdit)->text(), "10000");   // 1 / (5 ms - 4.9 ms)
        Type(Control<QLineEdit>(*page, kFftLowerEdit), "9m");
        EXPECT_EQ(Control<QLineEdit>(*page, kFftStepEdit)->text(), "10000");   // left as it was
        sheet.accept();
    }
    ASSERT_EQ(answerer.Texts().size(), 1u);
    EXPECT_NE(answerer.Texts()[0].find("Lower Time Limit must be less than the Upper Time Limit"), std::string::npos)
        << answerer.Texts()[0];
    EXPECT_EQ(doc.fourierParams.min, "9m");
}

// DC: Default does nothing, and neither OK nor Cancel evaluates (no message for a bad window).
TEST_F(PlotPagesTest, TheFourierPageOfADcSweepEvaluatesNothing)
{
    CBoxAnswerer answerer(kIdOk, true);
    CFFTParams params;
    params.max = "1";
    params.min = "2";
    for (bool confirm : {true, false}) {
        CPropertySheet2 sheet("Properties", nullptr, nullptr, nullptr);
        auto* page = new CFFTPage(params, kFftOwner2D, 2, nullptr);
        sheet.AddPage(page);
        sheet.show();
        Control<QPushButton>(*page, kFftDefaultButton)->click();
        EXPECT_EQ(Control<QLineEdit>(*page, kFftUpperEdit)->text(), "1");
        confirm ? sheet.accept() : sheet.reject();
    }
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// On the program's default set (default-settings mode) the limits cannot be edited, "Set Default"
// is hidden and "Default" gives the built-in defaults; on a window's set "Set Default" makes the
// page's values the program's default set.
TEST_F(PlotPagesTest, TheFourierPageOnTheDefaultSets)
{
    CFFTParams defaults;
    defaults.max = "9";
    defaults.points = "1024";
    {
        CPropertySheet2 sheet("Preferences", nullptr, nullptr, nullptr);
        auto* page = new CFFTPage(defaults, kFftOwner2D, 0, nullptr, true);
        sheet.AddPage(page);
        sheet.show();
        EXPECT_FALSE(Control<QLineEdit>(*page, kFftUpperEdit)->isEnabled());
        EXPECT_FALSE(Control<QLineEdit>(*page, kFftLowerEdit)->isEnabled());
        EXPECT_FALSE(Control<QPushButton>(*page, kFftSetDefaultButton)->isVisibleTo(page));
        EXPECT_FALSE(Control<QLineEdit>(*page, kFftStepEdit)->isVisibleTo(page));
        EXPECT_EQ(Control<QLabel>(*page, 101)->text(), "Upper Time Limit");
        Control<QPushButton>(*page, kFftDefaultButton)->click();
        EXPECT_EQ(Control<QComboBox>(*page, kFftPointsCombo)->currentText(), "8192");
        sheet.accept();
    }
    EXPECT_EQ(defaults.max, "");
    EXPECT_EQ(defaults.points, "8192");
    const CFFTParams saved = PreferenceRecords().analysisFft;
    CFFTParams window;
    window.max = "FMAX";
    window.min = "0";
    window.points = "4096";
    {
        CPropertySheet2 sheet("Properties", nullptr, nullptr, nullptr);
        auto* page = new CFFTPage(window, kFftOwner2D, 1, nullptr);
        sheet.AddPage(page);
        sheet.show();
        EXPECT_EQ(Control<QLabel>(*page, 101)->text(), "Upper Frequency Limit");
        EXPECT_FALSE(Control<QLineEdit>(*page, kFftLowerEdit)->isEnabled());
        Control<QPushButton>(*page, kFftSetDefaultButton)->click();
        sheet.reject();
    }
    EXPECT_EQ(PreferenceRecords().analysisFft.points, "4096");
    EXPECT_EQ(PreferenceRecords().analysisFft.max, "FMAX");
    PreferenceRecords().analysisFft = saved;
}

// The Header page: the stored delimiter selects its radio; "Other" with a bar typed makes the bar
// the delimiter and clearing it a space; the sample frames the typed texts; Cancel restores header
// and delimiter although the sample wrote the edits into the document; OK keeps them.
TEST_F(PlotPagesTest, TheHeaderPageEditsTheHeaderAndTheDelimiter)
{
    struct Case {
        char stored;
        int radio;
    };
    for (const Case& c : {Case{'\t', kDelimiterTab}, Case{';', kDelimiterSemicolon}, Case{',', kDelimiterComma},
                          Case{' ', kDelimiterSpace}, Case{'#', kDelimiterOther}}) {
        CG2DDoc doc;
        doc.numericOutput.delimiter = c.stored;
        CPropertySheet2 sheet("Properties", nullptr, nullptr, nullptr);
        auto* page = new CG2DNumOutHeaderPage(doc);
        sheet.AddPage(page);
        sheet.show();
        EXPECT_TRUE(Control<QRadioButton>(*page, c.radio)->isChecked()) << c.stored;
        EXPECT_EQ(Control<QLineEdit>(*page, kHeaderOtherEdit)->text(),
                  c.radio == kDelimiterOther ? QString(QChar(c.stored)) : QString());
        sheet.reject();
    }
    for (bool confirm : {false, true}) {
        CG2DDoc doc;
        doc.analysisKind = 0;
        CPropertySheet2 sheet("Properties", nullptr, nullptr, nullptr);
        auto* page = new CG2DNumOutHeaderPage(doc);
        sheet.AddPage(page);
        sheet.show();
        QLineEdit* other = Control<QLineEdit>(*page, kHeaderOtherEdit);
        Type(other, "|");
        EXPECT_EQ(doc.numericOutput.delimiter, '|');
        EXPECT_TRUE(Control<QRadioButton>(*page, kDelimiterOther)->isChecked());
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Backspace);
        EXPECT_EQ(doc.numericOutput.delimiter, ' ');
        Type(other, "|");
        QPlainTextEdit* left = Control<QPlainTextEdit>(*page, kHeaderLeftEdit);
        left->setFocus();
        left->selectAll();
        QTest::keyClicks(left, "Left");
        Control<QPlainTextEdit>(*page, kHeaderCenterEdit)->setPlainText("$analysis");
        Control<QPlainTextEdit>(*page, kHeaderRightEdit)->setPlainText("");
        const std::string sample = Control<QPlainTextEdit>(*page, kHeaderSampleEdit)->toPlainText().toStdString();
        EXPECT_EQ(sample, std::string(80, '*') + "\n*** Left" + std::string(23, ' ') + "Transient Analysis" +
                              std::string(27, ' ') + " ***\n" + std::string(80, '*'));
        EXPECT_EQ(doc.numericOutput.headerTemplates[0], "Left");
        confirm ? sheet.accept() : sheet.reject();
        EXPECT_EQ(doc.numericOutput.headerTemplates[0], confirm ? "Left" : "$nameext") << confirm;
        EXPECT_EQ(doc.numericOutput.headerTemplates[1], confirm ? "$analysis" : "$analysis") << confirm;
        EXPECT_EQ(doc.numericOutput.headerTemplates[2], confirm ? "" : "$date $time") << confirm;
        EXPECT_EQ(doc.numericOutput.delimiter, confirm ? '|' : ' ') << confirm;
    }
    const std::string help = NumOutHeaderHelp();
    CG2DDoc doc;
    CPropertySheet2 sheet("Properties", nullptr, nullptr, nullptr);
    auto* page = new CG2DNumOutHeaderPage(doc);
    sheet.AddPage(page);
    sheet.show();
    QString shown = Control<QPlainTextEdit>(*page, kHeaderHelpEdit)->toPlainText();
    EXPECT_EQ(shown.toStdString(), QString::fromStdString(help).replace("\r\n", "\n").toStdString());
    sheet.reject();
}

} // namespace plot_pages_test
