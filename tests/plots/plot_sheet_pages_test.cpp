// What the Scales and Formats, Header, Save Curves and Fourier pages of the plot property sheet do
// without their windows: the curve files read back through their readers (the WAV header byte by
// byte), the FFT parameter set's evaluation and frequency step, the numeric-output header's
// delimiter, help and sample, and the range, grid and log edits of the scales.
#include "models/usrwav_files.h"
#include "plots/analysis_doc.h"
#include "plots/curve_save.h"
#include "plots/fft_params.h"
#include "plots/g2d_doc.h"
#include "plots/num_out_header.h"
#include "plots/plot.h"
#include "plots/run_plots.h"
#include "plots/scale_edits.h"
#include "support/status_codes.h"
#include "../common/test_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace plot_sheet_pages_test {

// A document whose store holds columns of values and whose plots read them.
class StoreDocument : public CANDoc {
public:
    std::vector<CPlot> plots;
    std::vector<std::vector<double>> columns;
    std::vector<CPlot>* PlotArray() override { return &plots; }
    const double* GetValue(CThread*, int column, int pointIndex) override
    {
        return &columns[static_cast<size_t>(column)][static_cast<size_t>(pointIndex)];
    }
    // A plot of Y column yColumn over column 0 with branches of the given point counts.
    CPlot& AddPlot(const std::string& y, int yColumn, std::vector<int> branchCounts)
    {
        CPlot plot;
        plot.xExpression = "T";
        plot.yExpression = y;
        plot.column[kPlotX] = 0;
        plot.column[kPlotY] = yColumn;
        int first = 0;
        for (int count : branchCounts) {
            plot.branchFirst.push_back(first);
            plot.branchLast.push_back(first + count - 1);
            first += count;
        }
        plot.lastPoint = first - 1;
        plots.push_back(plot);
        return plots.back();
    }
};

// t from 0 to 5 ms in 51 points; column 1 is 1 - exp(-t / 1 ms), column 2 is sin(2 pi 1 kHz t).
void FillRcDocument(StoreDocument& doc)
{
    doc.columns.resize(3);
    for (int i = 0; i <= 50; ++i) {
        const double t = i * 1e-4;
        doc.columns[0].push_back(t);
        doc.columns[1].push_back(1.0 - std::exp(-t / 1e-3));
        doc.columns[2].push_back(std::sin(2 * M_PI * 1e3 * t));
    }
    doc.AddPlot("V(OUT)", 1, {51});
    doc.AddPlot("V(IN)", 2, {51});
}

std::string ReadBytes(const std::filesystem::path& path)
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

class CurveFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               TestFolderName("ondrix_curve_save_");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

// A saved user waveform file reads back through the WAVEFORMX/Y reader: the same points within the
// format's digits; a second save of another curve keeps the first; Delete takes one out again.
TEST_F(CurveFiles, UserWaveformFilesReadBackAndKeepTheOtherWaveforms)
{
    StoreDocument doc;
    FillRcDocument(doc);
    doc.plots[0].save.checked = true;
    doc.plots[0].save.newName = "V(OUT) vs T";
    const std::string path = (dir_ / "curves.usr").string();
    std::string reason;
    ASSERT_EQ(SaveCurvesToFile(doc, path, &reason), 0) << reason;
    doc.plots[0].save.checked = false;
    doc.plots[1].save.checked = true;
    ASSERT_EQ(SaveCurvesToFile(doc, path, &reason), 0) << reason;

    const std::string text = ReadBytes(path);
    for (const char* name : {"V(OUT) vs T", "V(IN)"}) {
        CSourceCurve curve;
        ASSERT_TRUE(ParseUserWaveformText(text, name, curve, reason)) << name << ": " << reason;
        ASSERT_EQ(curve.Count(), 51u);
        const int column = std::strcmp(name, "V(IN)") == 0 ? 2 : 1;
        for (size_t i = 0; i < curve.Count(); ++i) {
            EXPECT_NEAR(curve.x[i], doc.columns[0][i], 1e-12);
            EXPECT_NEAR(curve.re[i], doc.columns[column][i], 1e-9 * (1 + std::fabs(doc.columns[column][i])));
        }
        EXPECT_FALSE(curve.overFrequency);
    }
    std::vector<std::string> names;
    ASSERT_EQ(ReadSavedWaveformNames(path, &names, &reason), 0) << reason;
    EXPECT_EQ(names, (std::vector<std::string>{"V(OUT) vs T", "V(IN)"}));
    ASSERT_EQ(DeleteSavedWaveforms(path, {"V(IN)"}, &reason), 0) << reason;
    CSourceCurve curve;
    EXPECT_FALSE(ParseUserWaveformText(ReadBytes(path), "V(IN)", curve, reason));
    EXPECT_TRUE(ParseUserWaveformText(ReadBytes(path), "V(OUT) vs T", curve, reason)) << reason;
}

// A CSV file holds the curves in their save order over the first curve's X; the reader finds each
// column. With the actual points off a curve is written at its number of points over its X span.
TEST_F(CurveFiles, CsvFilesFollowTheSaveOrderAndThePointCount)
{
    StoreDocument doc;
    FillRcDocument(doc);
    for (CPlot& plot : doc.plots)
        plot.save.checked = true;
    doc.plots[0].save.order = 1;   // V(IN) first
    doc.plots[1].save.order = 0;
    doc.plots[1].save.actualPoints = false;
    doc.plots[1].save.points = 6;
    const std::vector<CSavedCurve> curves = CollectSavedCurves(doc, doc.plots);
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0].name, "V(IN)");
    ASSERT_EQ(curves[0].x.size(), 6u);
    EXPECT_DOUBLE_EQ(curves[0].x[5], 5e-3);
    EXPECT_DOUBLE_EQ(curves[0].x[1], 1e-3);
    EXPECT_NEAR(curves[0].y[1], std::sin(2 * M_PI * 1e3 * 1e-3), 1e-12);

    const std::string text = CsvWaveformText(curves, doc.curveSave.format);
    EXPECT_EQ(text.substr(0, text.find('\r')), "T,V(IN),V(OUT)");
    std::string reason;
    CSourceCurve out;
    ASSERT_TRUE(ParseCsvWaveformText(text, "V(OUT)", out, reason)) << reason;
    ASSERT_EQ(out.Count(), 6u);
    for (size_t i = 0; i < out.Count(); ++i)
        EXPECT_NEAR(out.re[i], 1.0 - std::exp(-out.x[i] / 1e-3), 1e-9) << i;
}

// The cases of a curve that is left out: nothing checked, no points asked for, an empty branch.
TEST_F(CurveFiles, CurvesWithoutPointsAreLeftOut)
{
    struct Case {
        const char* what;
        bool checked;
        bool actual;
        int points;
        int branch;
        size_t expected;
    };
    const Case cases[] = {
        {"not checked", false, true, 0, 0, 0},
        {"no points asked for", true, false, 0, 0, 0},
        {"a branch the run does not have", true, true, 0, 3, 0},
        {"the actual points of the second branch", true, true, 0, 1, 1},
    };
    for (const Case& c : cases) {
        StoreDocument doc;
        FillRcDocument(doc);
        doc.plots.resize(1);
        doc.plots[0].branchFirst = {0, 20};
        doc.plots[0].branchLast = {19, 50};
        doc.plots[0].save.checked = c.checked;
        doc.plots[0].save.actualPoints = c.actual;
        doc.plots[0].save.points = c.points;
        doc.plots[0].save.branch = c.branch;
        const std::vector<CSavedCurve> curves = CollectSavedCurves(doc, doc.plots);
        ASSERT_EQ(curves.size(), c.expected) << c.what;
        if (c.expected) {
            EXPECT_EQ(curves[0].x.size(), 31u);
            EXPECT_DOUBLE_EQ(curves[0].x[0], 2e-3);
        }
    }
    StoreDocument doc;
    FillRcDocument(doc);
    std::string reason;
    EXPECT_EQ(SaveCurvesToFile(doc, (dir_ / "none.csv").string(), &reason), kMsgNothingToSave);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "none.csv"));
}

// The WAV file's header, byte by byte, for two channels of 16 bits at 8000 Hz over 5 ms (41 frames),
// and its samples read back through the WAV reader within one step of the 16-bit scale.
TEST_F(CurveFiles, WavFilesHaveTheirHeaderAndSamples)
{
    StoreDocument doc;
    FillRcDocument(doc);
    for (CPlot& plot : doc.plots)
        plot.save.checked = true;
    doc.curveSave.sampleRate = 8000;
    doc.curveSave.bits = 16;
    doc.curveSave.range = 2.0;
    const std::string path = (dir_ / "curves.wav").string();
    std::string reason;
    ASSERT_EQ(SaveCurvesToFile(doc, path, &reason), 0) << reason;
    const std::string bytes = ReadBytes(path);
    const uint32_t frames = 41;
    const uint32_t data = frames * 2 * 2;
    ASSERT_EQ(bytes.size(), 44 + data);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(Le(bytes, 4, 4), 36 + data);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le(bytes, 16, 4), 16u);       // format chunk size
    EXPECT_EQ(Le(bytes, 20, 2), 1u);        // PCM
    EXPECT_EQ(Le(bytes, 22, 2), 2u);        // channels
    EXPECT_EQ(Le(bytes, 24, 4), 8000u);     // sample rate
    EXPECT_EQ(Le(bytes, 28, 4), 32000u);    // bytes per second
    EXPECT_EQ(Le(bytes, 32, 2), 4u);        // bytes per frame
    EXPECT_EQ(Le(bytes, 34, 2), 16u);       // bits
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(Le(bytes, 40, 4), data);

    for (int channel = 0; channel < 2; ++channel) {
        CSourceCurve curve;
        CWavFormat format;
        ASSERT_TRUE(ParseWavBytes(bytes, channel, 2.0, curve, format, reason)) << reason;
        EXPECT_EQ(format.frames, frames);
        for (size_t k = 0; k < curve.Count(); ++k) {
            const double t = static_cast<double>(k) / 8000;
            // Between the stored points (every 0.1 ms) the curve is linear, as the file has it.
            size_t i = std::min<size_t>(static_cast<size_t>(t / 1e-4), 49);
            const double* ys = doc.columns[static_cast<size_t>(channel + 1)].data();
            const double linear = ys[i] + (ys[i + 1] - ys[i]) * (t - i * 1e-4) / 1e-4;
            EXPECT_NEAR(curve.re[k], linear, 2.0 / 32768 + 1e-12) << channel << " " << k;
        }
    }
}

// The sample sizes, and the defaults of an empty rate, odd bits and a zero range; the automatic
// range is the largest magnitude.
TEST_F(CurveFiles, WavSettingsAndSampleSizes)
{
    struct Case {
        uint32_t rate;
        int bits;
        double range;
        uint32_t shownRate;
        int shownBits;
        double shownRange;
    };
    const Case cases[] = {
        {0, 0, 0.0, 11025, 16, 1.0},
        {44100, 8, -3.0, 44100, 8, 3.0},
        {22050, 24, 0.5, 22050, 24, 0.5},
        {48000, 12, 1.0, 48000, 16, 1.0},
        {96000, 32, 1.0, 96000, 32, 1.0},
    };
    CSavedCurve curve;
    curve.name = "a";
    curve.x = {0.0, 1e-3};
    curve.y = {-0.5, 0.25};
    for (const Case& c : cases) {
        CCurveSaveSettings settings;
        settings.sampleRate = c.rate;
        settings.bits = c.bits;
        settings.range = c.range;
        const CWavSettings wav = WavSettingsOf(settings);
        EXPECT_EQ(wav.rate, c.shownRate);
        EXPECT_EQ(wav.bits, c.shownBits);
        EXPECT_EQ(wav.range, c.shownRange);
        const std::string bytes = WavFileBytes({curve}, wav);
        const size_t frames = static_cast<size_t>(std::floor(1e-3 * wav.rate + 1e-6)) + 1;
        EXPECT_EQ(bytes.size(), 44 + frames * static_cast<size_t>(wav.bits / 8)) << c.rate;
        CSourceCurve back;
        CWavFormat format;
        std::string reason;
        ASSERT_TRUE(ParseWavBytes(bytes, 0, wav.range, back, format, reason)) << reason;
        EXPECT_EQ(format.sampleRate, wav.rate);
        EXPECT_EQ(format.bits, wav.bits);
        const double step = wav.range / std::ldexp(1.0, wav.bits - 1);
        EXPECT_NEAR(back.re.front(), std::max(-0.5, -wav.range), step);
    }
    EXPECT_EQ(WavAutoRange({curve}), 0.5);
    EXPECT_EQ(WavAutoRange({}), 1.0);
}

// After a run the chosen curves are saved when the document asks for it, names a file and every
// plot holds one branch.
TEST_F(CurveFiles, RunsSaveTheChosenCurvesAutomatically)
{
    struct Case {
        const char* what;
        bool autoSave;
        bool named;
        bool twoBranches;
        bool written;
    };
    const Case cases[] = {
        {"asked", true, true, false, true},
        {"not asked", false, true, false, false},
        {"no file", true, false, false, false},
        {"a stepped run", true, true, true, false},
    };
    for (const Case& c : cases) {
        StoreDocument doc;
        FillRcDocument(doc);
        doc.plots[0].save.checked = true;
        if (c.twoBranches) {
            doc.plots[0].branchFirst = {0, 20};
            doc.plots[0].branchLast = {19, 50};
        }
        const std::filesystem::path path = dir_ / (std::string(c.what) + ".csv");
        doc.curveSave.autoSave = c.autoSave;
        doc.curveSave.fileName = c.named ? path.string() : "";
        EXPECT_EQ(AutoSaveCurves(doc), 0) << c.what;
        EXPECT_EQ(std::filesystem::exists(path), c.written) << c.what;
    }
}

// Extensions: .USR, .CSV and (where WAV files are offered) .WAV stay, others become .USR.
TEST(CurveSaveNames, ExtensionsAreCorrected)
{
    struct Case {
        const char* name;
        bool wav;
        const char* fixed;
    };
    const Case cases[] = {
        {"out.usr", true, "out.usr"},     {"out.CSV", false, "out.CSV"}, {"out.wav", true, "out.wav"},
        {"out.wav", false, "out.USR"},    {"out.txt", true, "out.USR"},  {"dir.v2/out", true, "dir.v2/out.USR"},
        {"name", true, "name.USR"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FixWaveformExtension(c.name, c.wav), c.fixed) << c.name;
    for (int kind : {1, 2, 5})
        EXPECT_FALSE(WavAllowedFor(kind)) << kind;
    for (int kind : {0, 3, 4})
        EXPECT_TRUE(WavAllowedFor(kind)) << kind;
}

// ---- the Fourier settings ----

// The defaults of a set by window and analysis; DC leaves the set alone.
TEST(FftParams, DefaultsFollowTheWindowAndTheAnalysis)
{
    struct Case {
        int owner;
        int kind;
        const char* max;
        const char* min;
        const char* points;
    };
    const Case cases[] = {
        {kFftOwner2D, 0, "TMAX", "TSTART", "8192"},  {kFftOwner2D, 1, "FMAX", "0", "8192"},
        {kFftOwner2D, 3, "TMAX", "TSTART", "16384"}, {kFftOwner2D, 4, "TMAX", "TSTART", "16384"},
        {kFftOwner2D, 5, "FMAX", "0", "8192"},       {kFftOwnerFourier, 1, "TMAX", "TSTART", "8192"},
        {kFftOwner2D, 2, "keep", "keep", "keep"},
    };
    CFFTParams defaults;
    ResetFFTParams(defaults);
    for (const Case& c : cases) {
        CFFTParams params;
        params.max = params.min = params.points = "keep";
        SetFFTDefaults(params, defaults, c.owner, c.kind);
        EXPECT_EQ(params.max, c.max) << c.owner << "/" << c.kind;
        EXPECT_EQ(params.min, c.min) << c.owner << "/" << c.kind;
        EXPECT_EQ(params.points, c.points) << c.owner << "/" << c.kind;
    }
}

// Evaluation: the window, the period and its refusal, the harmonics reset, a 2D set's FFT method.
TEST(FftParams, EvaluationChecksTheWindow)
{
    CFFTParams params;
    params.max = "5m";
    params.min = "1m";
    params.points = "1024.7";
    params.harmonics = "0";
    params.method = kFourierMethodFourier;
    CFFTValues values;
    ASSERT_EQ(EvaluateFFTParams(params, values, nullptr, 0, kFftOwner2D, false), 0);
    EXPECT_DOUBLE_EQ(values.start, 1e-3);
    EXPECT_DOUBLE_EQ(values.period, 4e-3);
    EXPECT_EQ(values.points, 1024);
    EXPECT_EQ(values.harmonics, 1);
    EXPECT_EQ(params.harmonics, "10");
    EXPECT_EQ(values.method, kFourierMethodFft);
    EXPECT_DOUBLE_EQ(FFTFrequencyStep(values, 0), 250.0);
    // A Fourier window's set keeps its method and reads its floor.
    params.baseLine = "-120";
    ASSERT_EQ(EvaluateFFTParams(params, values, nullptr, 0, kFftOwnerFourier, false), 0);
    EXPECT_EQ(values.method, kFourierMethodFourier);
    EXPECT_EQ(values.baseline, -120.0);

    params.min = "5m";
    EXPECT_EQ(EvaluateFFTParams(params, values, nullptr, 0, kFftOwner2D, false), kMsgFftLowerTimeLimit);
    // AC: the start is 0 whatever the text, and a frequency window of 0 is accepted.
    params.min = "7";
    params.max = "1MEG";
    ASSERT_EQ(EvaluateFFTParams(params, values, nullptr, 1, kFftOwner2D, false), 0);
    EXPECT_EQ(values.start, 0.0);
    EXPECT_DOUBLE_EQ(FFTFrequencyStep(values, 1), 1e6 / 1024);
    params.max = "0";
    EXPECT_EQ(EvaluateFFTParams(params, values, nullptr, 1, kFftOwner2D, false), 0);
    std::string error;
    params.max = "1+";
    EXPECT_EQ(EvaluateFFTParams(params, values, nullptr, 1, kFftOwner2D, false, &error), kStatusAlreadyReported);
    EXPECT_FALSE(error.empty());
}

// The lower limit of a typed step: TMAX = 1 ms with 10 kHz gives 0.0009; a step whose lower limit
// would be at most 1e-6 of the upper one gives "0"; the shown step is empty when negative or infinite.
TEST(FftParams, TypedStepsGiveTheLowerLimit)
{
    EXPECT_EQ(LowerLimitForStep(1e-3, 1e4), "0.0009");
    EXPECT_EQ(LowerLimitForStep(1e-3, 1e3), "0");
    EXPECT_EQ(LowerLimitForStep(1e-3, 1000.0005), "0");
    EXPECT_EQ(LowerLimitForStep(1.0, 2.0), "0.5");
    EXPECT_EQ(FFTStepText(250.0), "250");
    EXPECT_EQ(FFTStepText(-1.0), "");
    EXPECT_EQ(FFTStepText(INFINITY), "");
}

// ---- the numeric-output header ----

TEST(NumOutHeader, DelimitersAndTheirChoices)
{
    struct Case {
        int radio;
        const char* other;
        char delimiter;
    };
    const Case cases[] = {
        {kDelimiterTab, "", '\t'},   {kDelimiterSemicolon, "", ';'}, {kDelimiterComma, "", ','},
        {kDelimiterSpace, "x", ' '}, {kDelimiterOther, "|", '|'},    {kDelimiterOther, "", ' '},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DelimiterFromRadio(c.radio, c.other), c.delimiter) << c.radio << " " << c.other;
    EXPECT_EQ(DelimiterRadio(9), kDelimiterTab);
    EXPECT_EQ(DelimiterRadio(59), kDelimiterSemicolon);
    EXPECT_EQ(DelimiterRadio(44), kDelimiterComma);
    EXPECT_EQ(DelimiterRadio(32), kDelimiterSpace);
    EXPECT_EQ(DelimiterRadio('|'), kDelimiterOther);
    EXPECT_EQ(DelimiterRadio('x'), kDelimiterOther);
}

TEST(NumOutHeader, HelpAndSample)
{
    const std::string help = NumOutHeaderHelp();
    EXPECT_EQ(help.substr(0, help.find("\r\n")),
              "$NAME\tThis prints the circuit name.\t$OX\tThis prints the version of Ondrix.");
    EXPECT_NE(help.find("\r\n$TIME\tThis prints the current time.\t$ANALYSIS\tThis prints the analysis type."),
              std::string::npos);
    CG2DDoc doc;
    doc.analysisKind = 0;
    const std::string templates[3] = {"Left", "$analysis", "R1\nR2"};
    const std::string sample = NumOutHeaderSample(templates, 40, doc);
    const std::string stars(40, '*');
    const std::string expected = stars + "\r\n" + "*** Left" + std::string(3, ' ') + "Transient Analysis" +
                                 std::string(5, ' ') + "R1 ***\r\n" + "*** " + std::string(30, ' ') + "R2 ***\r\n" +
                                 stars + "\r\n";
    EXPECT_EQ(sample, expected);
}

// ---- the scales ----

CPlot ScalePlot(int group, double low, double high)
{
    CPlot plot;
    plot.plotGroup = group;
    plot.xExpression = "T";
    for (int axis = 0; axis < 2; ++axis) {
        plot.minimum[axis] = low;
        plot.maximum[axis] = high;
    }
    return plot;
}

TEST(ScaleEdits, RangeLimitsAreRefusedWhereTheAxisCannotShowThem)
{
    CPlot plot = ScalePlot(1, -1.0, 1.0);
    EXPECT_EQ(RangeEditRefusal(plot, kPlotY, true, -1.0), kMessageIllegalRange);   // equals the low limit
    EXPECT_EQ(RangeEditRefusal(plot, kPlotY, false, 1.0), kMessageIllegalRange);
    EXPECT_EQ(RangeEditRefusal(plot, kPlotY, true, 2.0), 0);
    plot.linearY = false;
    EXPECT_EQ(RangeEditRefusal(plot, kPlotY, false, -0.5), kMessageIllegalRange);  // log over negative
    EXPECT_EQ(RangeEditRefusal(plot, kPlotY, false, 0.0), kMessageIllegalRange);
    EXPECT_EQ(RangeEditRefusal(plot, kPlotY, false, 0.5), 0);
    plot.linearY = true;
    plot.chartType = kChartPolar;
    EXPECT_EQ(RangeEditRefusal(plot, kPlotY, true, -2.0), kMessageIllegalRange);
    EXPECT_EQ(RangeEditRefusal(plot, kPlotY, false, -2.0), 0);
}

// X limits reach the whole graph; Y limits only with "Same Y Scales"; "Keep X Scales the Same" gives
// the X range to every plot of that X expression.
TEST(ScaleEdits, RangeEditsReachTheGraph)
{
    std::vector<CPlot> plots = {ScalePlot(1, 0, 1), ScalePlot(1, 0, 1), ScalePlot(2, 0, 1)};
    PlotOptions options;
    ASSERT_EQ(ApplyRangeEdit(plots, 0, kPlotX, true, 5.0, options), 0);
    EXPECT_EQ(plots[1].maximum[kPlotX], 5.0);
    EXPECT_EQ(plots[2].maximum[kPlotX], 1.0);
    ASSERT_EQ(ApplyRangeEdit(plots, 0, kPlotY, true, 7.0, options), 0);
    EXPECT_EQ(plots[0].maximum[kPlotY], 7.0);
    EXPECT_EQ(plots[0].scaleMode[kPlotY], kScaleFixed);
    EXPECT_EQ(plots[1].maximum[kPlotY], 1.0);
    options.sameYScales = 1;
    options.keepXScalesSame = 1;
    ASSERT_EQ(ApplyRangeEdit(plots, 0, kPlotY, false, -7.0, options), 0);
    EXPECT_EQ(plots[1].minimum[kPlotY], -7.0);
    EXPECT_EQ(plots[2].maximum[kPlotX], 5.0);
    EXPECT_EQ(ApplyRangeEdit(plots, 0, kPlotY, false, 7.0, options), kMessageIllegalRange);
    EXPECT_EQ(plots[0].minimum[kPlotY], -7.0);
}

TEST(ScaleEdits, GridSpacingsAndLogScaling)
{
    EXPECT_DOUBLE_EQ(GridSpacingEdit(0.001, 0, 10), 0.1);
    EXPECT_DOUBLE_EQ(GridSpacingEdit(-2, 0, 10), 2.0);
    EXPECT_EQ(GridSpacingEdit(0, 0, 10), 0.0);

    struct Case {
        double low;
        double high;
        double newLow;
        double newHigh;
    };
    const Case cases[] = {{-1, 0, 1e-6, 1e-5}, {-1, 1, 1e-6, 1}, {2, 3, 2, 3}};
    for (const Case& c : cases) {
        std::vector<CPlot> plots = {ScalePlot(1, c.low, c.high), ScalePlot(1, c.low, c.high), ScalePlot(2, c.low, c.high)};
        EXPECT_EQ(ApplyLogEdit(plots, 0, kPlotY, true), c.low <= 0 || c.high <= 0);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(plots[i].minimum[kPlotY], c.newLow);
            EXPECT_EQ(plots[i].maximum[kPlotY], c.newHigh);
            EXPECT_FALSE(plots[i].linearY);
        }
        EXPECT_TRUE(plots[2].linearY);
        EXPECT_EQ(plots[2].minimum[kPlotY], c.low);
    }
    std::vector<CPlot> plots = {ScalePlot(1, 0, 10), ScalePlot(1, 0, 10)};
    ApplyGridEdit(plots, 0, kPlotX, false, 2.0);
    ApplyGridEdit(plots, 0, kPlotY, true, 0.5);
    EXPECT_EQ(plots[1].majorStep[kPlotX], 2.0);
    EXPECT_EQ(plots[0].minorStep[kPlotY], 0.5);
    EXPECT_EQ(plots[1].minorStep[kPlotY], 0.0);
}

// Auto Scale on the working plots: the selected plot's Y axis (or with "Same Y Scales" every plot's)
// takes the rounded range of its data, fixed; the document's plots keep their limits.
TEST(ScaleEdits, AutoScaleGivesTheWorkingPlotsTheirDataRange)
{
    for (bool sameY : {false, true}) {
        StoreDocument doc;
        FillRcDocument(doc);
        for (CPlot& plot : doc.plots) {
            plot.extent.minimum[kPlotX] = 0.0;
            plot.extent.maximum[kPlotX] = 5e-3;
            plot.extent.minimum[kPlotY] = -0.3;
            plot.extent.maximum[kPlotY] = 0.93;
            plot.minimum[kPlotY] = -7;
            plot.maximum[kPlotY] = 7;
        }
        std::vector<CPlot> working = doc.plots;
        PlotOptions options = DocumentPlotOptions(doc);
        options.sameYScales = sameY ? 1 : 0;
        AutoScaleWorkingAxis(doc, working, 0, kPlotY, options);
        EXPECT_LE(working[0].minimum[kPlotY], -0.3) << sameY;
        EXPECT_GT(working[0].minimum[kPlotY], -1.0) << sameY;
        EXPECT_GE(working[0].maximum[kPlotY], 0.93) << sameY;
        EXPECT_LT(working[0].maximum[kPlotY], 2.0) << sameY;   // rounded to the grid divisions
        EXPECT_EQ(working[0].scaleMode[kPlotY], kScaleFixed);
        EXPECT_EQ(working[1].maximum[kPlotY], sameY ? working[0].maximum[kPlotY] : 7.0) << sameY;
        EXPECT_EQ(doc.plots[0].maximum[kPlotY], 7.0);
        EXPECT_EQ(doc.plots[0].minimum[kPlotY], -7.0);
    }
}

// Storing: the limits that differ from each other are taken with their fixed mode; equal limits are
// not; the formats fit the new range.
TEST(ScaleEdits, StoringTakesTheEditedScales)
{
    std::vector<CPlot> document = {ScalePlot(1, 0, 1), ScalePlot(1, 0, 1)};
    document[0].scaleMode[kPlotY] = kScaleAuto;
    std::vector<CPlot> edited = document;
    edited[0].minimum[kPlotY] = -2;
    edited[0].maximum[kPlotY] = 2;
    edited[0].scaleMode[kPlotY] = kScaleFixed;
    edited[0].linearX = false;
    edited[0].majorStep[kPlotY] = 0.5;
    edited[1].minimum[kPlotY] = 3;
    edited[1].maximum[kPlotY] = 3;
    StoreScaleEdits(document, edited);
    EXPECT_EQ(document[0].minimum[kPlotY], -2);
    EXPECT_EQ(document[0].maximum[kPlotY], 2);
    EXPECT_EQ(document[0].scaleMode[kPlotY], kScaleFixed);
    EXPECT_FALSE(document[0].linearX);
    EXPECT_EQ(document[0].majorStep[kPlotY], 0.5);
    EXPECT_EQ(document[1].minimum[kPlotY], 0);
    EXPECT_EQ(document[1].maximum[kPlotY], 1);
}

TEST(ScaleEdits, DocumentOptionsRoundTrip)
{
    CANDoc doc;
    PlotOptions options;
    options.sameYScales = 1;
    options.enableXScaling = 0;
    options.enableYScaling = 1;
    options.keepXScalesSame = 1;
    options.staticGrids = 1;
    options.gridsX = 7;
    options.gridsY = 9;
    options.saveRangeEdits = 1;
    SetDocumentPlotOptions(doc, options);
    const PlotOptions back = DocumentPlotOptions(doc);
    EXPECT_EQ(back.sameYScales, 1);
    EXPECT_EQ(back.enableXScaling, 0);
    EXPECT_EQ(back.enableYScaling, 1);
    EXPECT_EQ(back.keepXScalesSame, 1);
    EXPECT_EQ(back.staticGrids, 1);
    EXPECT_EQ(back.gridsX, 7);
    EXPECT_EQ(back.gridsY, 9);
    EXPECT_EQ(back.saveRangeEdits, 1);
}

// After OK the rows the plots came from keep the sheet's choices: the slope calculation always, the
// edited ranges, bold grids and log settings only while the document saves range edits; the saved
// curves' point counts and order.
TEST(ScaleEdits, RowsKeepTheSheetsChoices)
{
    for (bool saveRanges : {false, true}) {
        CG2DDoc doc;
        doc.plotRows.resize(2);
        doc.plotRows[1].yRange = "1,0";
        doc.plotRows[1].xRange = "5m,0";
        doc.plotRows[1].flags = kRowDisplayA | kRowDisplayB;
        doc.waveforms.plots = {ScalePlot(1, 0, 1), ScalePlot(1, 0, 1)};
        doc.plotRowLinks = {-1, 1};
        doc.saveRangeEdits = saveRanges ? 1 : 0;
        const std::vector<CPlot> opened = doc.waveforms.plots;
        CPlot& plot = doc.waveforms.plots[1];
        plot.slopeKind = 2;
        plot.minimum[kPlotY] = -2;
        plot.maximum[kPlotY] = 3;
        plot.minorStep[kPlotY] = 0.5;
        plot.linearX = false;
        plot.save.points = 7;
        plot.save.order = 3;
        WriteScaleChoicesToRows(doc, opened, 2);
        WriteSaveChoicesToRows(doc);
        const CLimitRow& row = doc.plotRows[1];
        EXPECT_EQ(row.slopeCalculation, 2u);
        EXPECT_EQ(row.yRange, saveRanges ? "3,-2" : "1,0");
        EXPECT_EQ(row.yBoldGrid, saveRanges ? "0.5" : "");
        EXPECT_EQ(row.xRange, "5m,0");   // not edited
        EXPECT_EQ(row.flags & kRowDisplayA, saveRanges ? 0 : kRowDisplayA);
        EXPECT_EQ(row.flags & kRowDisplayB, kRowDisplayB);
        EXPECT_EQ(row.savePoints, 7);
        EXPECT_EQ(row.saveOrder, 3);
        EXPECT_EQ(doc.plotRows[0].slopeCalculation, 0u);
    }
}

} // namespace plot_sheet_pages_test
