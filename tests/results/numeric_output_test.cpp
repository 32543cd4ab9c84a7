// The numeric-output report: its file names, the refusal of names that would overwrite circuits or
// the program's own files, and the report's text laid out for a small transient run.
#include "results/numeric_output.h"

#include "../common/temp_dir.h"
#include "../common/text_lines.h"
#include "../support/recording_presenter.h"
#include "platform/folders.h"
#include "circuit/circuit_doc.h"
#include "models/library_path.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/plot_rows.h"
#include "plots/limits_data.h"
#include "platform/window.h"
#include "support/text_file.h"
#include "support/workspace_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Curves given by the test: a few points of each.
class FakeCurves : public CCurveSource {
public:
    std::vector<CPrintedCurve> curves;
    std::vector<double> x;
    std::vector<std::vector<double>> y;
    int CurveCount() const override { return static_cast<int>(curves.size()); }
    const CPrintedCurve& Curve(int index) const override { return curves[static_cast<size_t>(index)]; }
    int PointCount() const override { return static_cast<int>(x.size()); }
    double XValue(int, int point) const override { return x[static_cast<size_t>(point)]; }
    double YValue(int curve, int point) const override
    {
        return y[static_cast<size_t>(curve)][static_cast<size_t>(point)];
    }
};

struct Report : ::testing::Test {
    testdoubles::MessageEnvironment env;
    TempDir folder;
    CCTDoc circuit{kDocText};
    CG2DDoc doc;
    CThread* run = nullptr;
    std::string savedRoot = RootFolder();

    Report()
    {
        circuit.path = folder / "amp.cir";
        doc.circuitDocument = &circuit;
        run = circuit.GetThread();
        run->analysisDocument = &doc;
    }
    void SetRangeDefaults()
    {
        SetDefaultLimits(doc, false, false, false);
    }
    ~Report() override
    {
        SetRootFolder(savedRoot);
        ResetLibraryFolders();
        WorkspaceState().dynamicMode = CDynamicModeState{};
        BatchNumericOutputName.clear();
    }
};

TEST_F(Report, AutomaticNamesTakeTheAnalysisLetter)
{
    EXPECT_EQ(doc.GetNumericOutputName(), folder / "amp.TNO");
    doc.analysisKind = 1;
    EXPECT_EQ(doc.GetNumericOutputName(), folder / "amp.ANO");
    WorkspaceState().dynamicMode.mode = kDynamicDc;
    EXPECT_EQ(doc.GetNumericOutputName(), folder / "amp.DDNO");

    BatchNumericOutputName = folder / "batch.txt";
    EXPECT_EQ(doc.GetNumericOutputName(), folder / "batch.txt");
    BatchNumericOutputName = folder / "batch";
    EXPECT_EQ(doc.GetNumericOutputName(), folder / "batch.DDNO");
}

TEST_F(Report, MonteCarloCasesWriteNumberedFilesAndTheNominalRunTheSharedOne)
{
    run->monteCarloCase = 3;
    ASSERT_EQ(doc.OpenNumericOutput(run, false), 0);
    ASSERT_NE(run->reportStream, nullptr);
    EXPECT_EQ(run->reportStream, run->ownReport.get());
    run->reportStream->Write("case 3\n");
    EXPECT_EQ(CloseNumericOutput(*run, nullptr), 0);
    EXPECT_EQ(run->reportStream, nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder / "amp.TNO3"));

    run->monteCarloCase = 0;
    ASSERT_EQ(doc.OpenNumericOutput(run, false), 0);
    EXPECT_EQ(run->reportStream, doc.sharedOutput.get());
    EXPECT_EQ(CloseNumericOutput(*run, nullptr), 0);   // only detached
    EXPECT_NE(doc.sharedOutput->mode, kStreamClosed);
    ASSERT_EQ(doc.OpenNumericOutput(run, true), 0);
    EXPECT_EQ(doc.CloseNumericOutput(), 0);
    EXPECT_EQ(run->reportStream, nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder / "amp.TNO"));

    // An empty report goes when the analysis windows close.
    RemoveEmptyNumericOutput(doc);
    EXPECT_FALSE(std::filesystem::exists(folder / "amp.TNO"));
}

TEST_F(Report, UserNamesOfCircuitsAndProgramFilesAreRefused)
{
    const std::string settings = folder / "settings";
    const std::string library = folder / "library";
    std::filesystem::create_directories(settings);
    std::filesystem::create_directories(library);
    SetRootFolder(settings);
    SetLibraryFolders({library});

    const std::string refused[] = {"other.CIR", "parts.lib", "plot.Jpeg", settings + "/ondx.dat",
                                   settings + "/../settings/tool.dat", library + "/NOM.LIB.out"};
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        env.presenter.boxes.clear();
        doc.numericOutput.userFileName = name;
        EXPECT_EQ(doc.GetNumericOutputName(), folder / "amp.TNO");
        EXPECT_EQ(doc.numericOutput.userFileName, "");
        ASSERT_EQ(env.presenter.boxes.size(), 1u);
        EXPECT_NE(env.presenter.boxes[0].text.find("The user supplied Numeric Output file name '"),
                  std::string::npos);
        EXPECT_NE(env.presenter.boxes[0].text.find("' is illegal."), std::string::npos);
    }

    doc.numericOutput.userFileName = "results.txt";
    EXPECT_EQ(doc.GetNumericOutputName(), folder / "results.txt");
    EXPECT_EQ(doc.numericOutput.userFileName, "results.txt");
    EXPECT_TRUE(IsAllowedNumericOutputName(folder / "amp.out"));
}

TEST_F(Report, SmallTransientReportIsLaidOutLineByLine)
{
    SetRangeDefaults();
    doc.operPointOption = true;
    doc.waveformOutput = 1;
    doc.numericOutput.headerTemplates[0] = "Circuit: amp";
    doc.numericOutput.headerTemplates[1] = "";
    doc.numericOutput.headerTemplates[2] = "Page 1";
    run->reportCaseIndex = 0;

    FakeCurves curves;
    CPrintedCurve vout;
    vout.xExpression = "T";
    vout.yExpression = "v(out)";
    vout.alias = "VOUT";
    vout.xUnit = "Secs";
    vout.yUnit = "V";
    vout.xFormat.Set("3E");
    vout.yFormat.Set("4F");
    CPrintedCurve current = vout;
    current.yExpression = "i(R 1)";
    current.alias.clear();
    current.yUnit = "A";
    current.printX = false;
    current.leadingMissing = 1;
    curves.curves = {vout, current};
    curves.x = {0, 1e-6, 2e-6};
    curves.y = {{0, 1.5, 3}, {0, 0.001, 0.002}};

    doc.WriteNumericOutput(run, false, false, "Temperature=27", &curves);
    doc.PrintWaveformValues(run, curves);
    ASSERT_EQ(doc.CloseNumericOutput(), 0);

    const std::string stars(53, '*');
    // The title line of the templates: left from column 0, right ending at the line width (80
    // less the frame's 8).
    const std::string titleStars(80, '*');
    const std::string expected =
        titleStars + "\n"
        "*** Circuit: amp" + std::string(72 - 12 - 6, ' ') + "Page 1 ***\n" + titleStars + "\n"
        "Limits\n"
        "======\n"
        "Time Range               1u\n"
        "Maximum Time Step        0\n"
        "Number of Points         51\n"
        "Temperature              Linear 27\n"
        "Retrace Runs             1\n"
        "Run Options              Normal\n"
        "State Variables          Zero\n"
        "Operating Point          On\n"
        "Operating Point Only     Off\n"
        "Auto Scale Ranges        Off\n"
        "Accumulate Plots         Off\n"
        "Fixed Time Step          Off\n"
        "Periodic Steady State    Off\n"
        "Ignore Expression Errors Off\n"
        "\n"
        "Alias:\n"
        "VOUT=v(out)\n"
        "\n"
        "\n" + stars + "\n"
        "*** " + std::string(15, ' ') + "Temperature=27" + std::string(16, ' ') + " ***\n" + stars + "\n"
        "Waveform Values\n"
        "===============\n"
        "           T    VOUT   i(R1)\n"
        "      (Secs)     (V)     (A)\n"
        "    0.000E00  0.0000      NA\n"
        "   1.000E-06  1.5000  0.0010\n"
        "   2.000E-06  3.0000  0.0020\n"
        "\n";
    EXPECT_EQ(ReadFile(folder / "amp.TNO"), Crlf(expected));
}

// The main header from the three templates: "$analysis" and the document macros expanded, a line
// break written as the two characters '\' 'n', the left text from column 0, the centre centred in
// the 72 columns inside the frame and the right text ending at them.
TEST_F(Report, MainHeaderLaysTheTemplatesOutLeftCentreAndRight)
{
    const struct {
        const char* templates[3];
        std::vector<std::string> lines;   // inside the frame, before padding
    } cases[] = {
        {{"$nameext", "$analysis", "Page 1"},
         {"amp.cir" + std::string(20, ' ') + "Transient Analysis" + std::string(21, ' ') + "Page 1"}},
        {{"$NAME\\n$path", "", ""}, {"amp", folder.Path() + "/"}},
        {{"", "\\nsecond", "$ox"}, {std::string(72 - 24, ' ') + "Ondrix 11.0.3.3 (64 bit)", std::string(33, ' ') + "second"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templates[0]);
        std::string templates[3] = {c.templates[0], c.templates[1], c.templates[2]};
        std::string text;
        CTextFile stream;
        ASSERT_EQ(stream.OpenString(&text), 0);
        BuildPrintTitle(templates, stream, *run, doc, false, true);
        std::string expected = std::string(80, '*') + "\n";
        for (const std::string& line : c.lines)
            expected += "*** " + line + std::string(72 - line.size(), ' ') + " ***\n";
        expected += std::string(80, '*') + "\n";
        EXPECT_EQ(text, expected);
    }
    // No template text: no header at all.
    std::string templates[3];
    std::string text;
    CTextFile stream;
    ASSERT_EQ(stream.OpenString(&text), 0);
    BuildPrintTitle(templates, stream, *run, doc, false, true);
    EXPECT_EQ(text, "");
    EXPECT_EQ(AnalysisTitleName(1, -1), "AC Analysis");
    EXPECT_EQ(AnalysisTitleName(0, 7), "Dynamic DC");
}

TEST_F(Report, AnOpenCircuitsPathIsRefusedAndAnOpenTextWindowsAccepted)
{
    class TextDoc : public CDoc {
    public:
        bool IsTextDocument() const override { return true; }
    };
    CWnd window;
    CDoc schematic;
    schematic.path = folder / "open.out";
    schematic.window = &window;
    TextDoc text;
    text.path = folder / "notes.out";
    text.window = &window;
    WorkspaceState().openDocuments.Add(&schematic);
    WorkspaceState().openDocuments.Add(&text);

    doc.numericOutput.userFileName = "open.out";
    EXPECT_EQ(doc.GetNumericOutputName(), folder / "amp.TNO");
    EXPECT_EQ(env.presenter.boxes.size(), 1u);
    doc.numericOutput.userFileName = "notes.out";
    EXPECT_EQ(doc.GetNumericOutputName(), folder / "notes.out");
    EXPECT_EQ(env.presenter.boxes.size(), 1u);

    WorkspaceState().openDocuments.Remove(&schematic);
    WorkspaceState().openDocuments.Remove(&text);
}

TEST_F(Report, ABatchRunsNameCannotOverwriteTheSettings)
{
    const std::string settings = folder / "settings";
    std::filesystem::create_directories(settings);
    SetRootFolder(settings);
    BatchNumericOutputName = settings + "/ondx.dat";
    EXPECT_EQ(doc.GetNumericOutputName(), folder / "amp.TNO");
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_NE(env.presenter.boxes[0].text.find("is illegal."), std::string::npos);
}

TEST_F(Report, PairsLayoutWritesOneTablePerCurveWithTheDelimiter)
{
    doc.numericOutput.tableLayout = 3;
    doc.numericOutput.delimiter = '\t';
    doc.numericOutput.includeWaveformHeaders = 0;
    FakeCurves curves;
    CPrintedCurve a;
    a.xExpression = "T";
    a.yExpression = "v(1)";
    a.xFormat.Set("2F");
    a.yFormat.Set("2F");
    CPrintedCurve b = a;
    b.yExpression = "v(2)";
    curves.curves = {a, b};
    curves.x = {1, 10};
    curves.y = {{2, 3}, {40, 5}};
    doc.PrintWaveformValues(run, curves);
    ASSERT_EQ(doc.CloseNumericOutput(), 0);
    EXPECT_EQ(ReadFile(folder / "amp.TNO"), Crlf("    1.00\t 2.00\n"
                                                     "   10.00\t 3.00\n"
                                                     "\n"
                                                     "    1.00\t 40.00\n"
                                                     "   10.00\t  5.00\n"
                                                     "\n"));
}

TEST_F(Report, CasesWithFinalFunctionsLeaveAMarkerForTheirValues)
{
    FakeCurves curves;
    CPrintedCurve a;
    a.xExpression = "T";
    a.yExpression = "v(1)";
    curves.curves = {a};
    curves.x = {1};
    curves.y = {{2}};
    run->reportCaseIndex = 4;
    doc.EndBranchOutput(run, curves, true);
    ASSERT_EQ(doc.CloseNumericOutput(), 0);
    EXPECT_EQ(ReadFile(folder / "amp.TNO"), "$$WaveformFinalExpr$$=4\r\n");
}

TEST(BranchHeader, BoxIsCentredOnItsLongestLineAndAtLeastTwoThirdsOfTheLineWide)
{
    const std::string stars26(26, '*');
    EXPECT_EQ(FormatBranchHeaderBox("Case=1\n  Temperature=27  \n\n", 30),
              "\n" + stars26 + "\n"
              "***       Case=1       ***\n"
              "***   Temperature=27   ***\n" + stars26 + "\n");
    const std::string stars53(53, '*');
    EXPECT_EQ(FormatBranchHeaderBox("T=1", 80),
              "\n" + stars53 + "\n*** " + std::string(21, ' ') + "T=1" + std::string(21, ' ') + " ***\n" +
                  stars53 + "\n");
}

TEST(BoxedLine, PadsTheFormattedTextInsideItsFrame)
{
    std::string text;
    PrintBoxedLine(text, 8, "%s=%d", "N", 42);
    EXPECT_EQ(text, "*   N=42       *\r\n");
}

} // namespace
