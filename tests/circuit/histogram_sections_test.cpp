// The "Monte Carlo" sections of a circuit file: two histograms of the transient analysis become its
// histograms when the analysis opens (expressions, colours, bins, formats, flags), are written back
// byte for byte when nothing changed, the Tools and AObject sections after them staying with them;
// a changed histogram is written from its fields, a deleted one is gone, a new one follows the
// others; the sections of another kind are not touched; a damaged value is reported with its
// section and line and leaves its default while the rest loads; closing the analysis keeps them.
// Older versions: each reads its own form of the section (the X keys without their letter below
// 10.00, the function record before 7.00, TMIN up to 9.00) and passes over the keys it does not
// hold; a histogram saved in an older version is written in that version's form and reads back as
// it was; a section of an older file is brought to the form of the version it is saved in, read
// or not; below 9.00 a kind holds 10 histograms, below 10.00 20, those beyond going with their
// window's sections. The case choice is read from the stepping-case keys and written to them.
#include "plots/mc_section.h"

#include "../common/temp_dir.h"
#include "../common/text_lines.h"
#include "../support/recording_presenter.h"
#include "circuit/analysis_sections.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "plots/g2d_doc.h"
#include "plots/mc_doc.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace histogram_sections_test {

const char* const kMain = "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n[Transient]\nWindowID=1\n";

// Two transient histograms as the writer gives them (the first with its X axis fixed and an object
// on its window), and one of the AC analysis.
const char* const kFirst =
    "[Monte Carlo]\nAnalysis=Transient\nWinID=4\nFont=Height=-13,FStyle=0,Color=#FF0000,Name=Arial\n"
    "WinBackGround Color=#C0C0C0\nSelect Color=#FF0000\nAnchor Color=#000000\nSelect Box Color=#000080\n"
    "Title=Output peak\nAutoTitle=No\nShowWin=True\nBackGroundColor=#FFFFFF\nGrid Color=#808080\n"
    "Fore Color=#00FF00\nShadow Color=#C0C0C0\nGridSpacingX=\"0.5\"\nRangeLowX=\"4\"\nRangeHighX=\"6\"\n"
    "AutoX=False\nBarCountX=\"4\"\nAutoY=True\nFormulaFormat=3\nFormat=4\nShowValues=True\nShowHits=True\n"
    "Tracker Mouse=False\nTempCase=1\nPMExpression=High_Y(V(OUT),1)\n\n"
    "[Tools]\nAnalysis=Transient\nButton 1=17366\n\n"
    "[AObject]\nAnalysis=Transient\nObject=Diamond\nCBorder=#000080\nAliasID1=-1\nPos=10,20,30,40\n";
const char* const kSecond =
    "[Monte Carlo]\nAnalysis=Transient\nFont=Height=-13,FStyle=0,Color=#FF0000,Name=Arial\n"
    "WinBackGround Color=#C0C0C0\nSelect Color=#FF0000\nAnchor Color=#000000\nSelect Box Color=#000080\n"
    "Title\nAutoTitle=Yes\nShowWin=False\nBackGroundColor=#FFFFFF\nGrid Color=#808080\nFore Color=#0000FF\n"
    "Shadow Color=#C0C0C0\nAutoX=True\nBarCountX=\"20\"\nAutoY=True\nFormulaFormat=3\nFormat=3\n"
    "ShowValues=False\nShowHits=False\nTracker Mouse=True\nPMExpression=Low_Y(V(OUT),1)\n";
const char* const kOfAc =
    "[Monte Carlo]\nAnalysis=AC\nFont=Height=-13,FStyle=0,Color=#FF0000,Name=Arial\n"
    "WinBackGround Color=#C0C0C0\nSelect Color=#FF0000\nAnchor Color=#000000\nSelect Box Color=#000080\n"
    "Title\nAutoTitle=Yes\nShowWin=True\nBackGroundColor=#FFFFFF\nGrid Color=#808080\nFore Color=#FFFFFF\n"
    "Shadow Color=#C0C0C0\nAutoX=True\nBarCountX=\"11\"\nAutoY=True\nFormulaFormat=3\nFormat=3\n"
    "ShowValues=True\nShowHits=False\nTracker Mouse=False\nPMExpression=dB(V(OUT))\n";

class HistogramSections : public ::testing::Test {
protected:
    // Opens the file and, as its transient analysis opens, its histograms.
    void Open(CCTDoc& doc, const std::string& path)
    {
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk) << Messages();
        ASSERT_EQ(doc.CreateAnalysisDocs(), kStatusOk);
        ApplyCarriedLimits(doc);
        ReadHistogramSections(doc, 0, *doc.AnalysisDoc(0));
    }
    std::string Save(CCTDoc& doc, const std::string& name)
    {
        StoreAnalysisSettings(doc);
        const std::string out = dir / name;
        EXPECT_EQ(WriteCircuitFile(doc, out), kStatusOk) << Messages();
        return ReadBytes(out);
    }
    std::string Written(const std::string& text)
    {
        const std::string in = dir / "in.cir";
        WriteBytes(in, Crlf(text));
        return in;
    }
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + "\n";
        return text;
    }
    const std::vector<std::unique_ptr<CMCDoc>>& Transient(const CCTDoc& doc) const { return doc.histograms[0]; }

    MessageEnvironment env;
    TempDir dir;
};

TEST_F(HistogramSections, TwoHistogramsOpenWithTheirSettings)
{
    CCTDoc doc(kDocSchematic);
    Open(doc, Written(std::string(kMain) + "\n" + kFirst + "\n" + kSecond + "\n" + kOfAc));
    ASSERT_EQ(Transient(doc).size(), 2u) << Messages();
    EXPECT_TRUE(doc.histograms[1].empty());   // the AC analysis is not open
    const CMCDoc& first = *Transient(doc)[0];
    const CMCDoc& second = *Transient(doc)[1];
    EXPECT_EQ(first.expression, "High_Y(V(OUT),1)");
    EXPECT_EQ(second.expression, "Low_Y(V(OUT),1)");
    EXPECT_EQ(first.parent, doc.AnalysisDoc(0));
    EXPECT_EQ(first.analysisKind, 0);
    // Colours: "#RRGGBB" with red first, held with red in the low byte.
    EXPECT_EQ(first.Color(kMCBarFrontColor), 0x00FF00u);
    EXPECT_EQ(second.Color(kMCBarFrontColor), 0xFF0000u);
    EXPECT_EQ(first.Color(kMCFontColor), 0x0000FFu);
    EXPECT_EQ(first.Color(kMCSelectBoxColor), 0x800000u);
    // The bins.
    EXPECT_FALSE(first.autoAxis[0]);
    EXPECT_EQ(first.gridText[0], "0.5");
    EXPECT_EQ(first.lowText[0], "4");
    EXPECT_EQ(first.highText[0], "6");
    EXPECT_EQ(first.barCountText, "4");
    EXPECT_TRUE(second.autoAxis[0]);
    EXPECT_EQ(second.barCountText, "20");
    // Title, formats and flags.
    EXPECT_EQ(first.title, "Output peak");
    EXPECT_FALSE(first.autoTitle);
    EXPECT_EQ(first.GetTitleText(), "Output peak");
    EXPECT_TRUE(second.autoTitle);
    EXPECT_EQ(std::string(first.valueFormat.text), "4");
    EXPECT_TRUE(first.barTopQuantity);
    EXPECT_FALSE(second.showValues);
    EXPECT_TRUE(second.trackerMouse);
    EXPECT_TRUE(first.shown);
    EXPECT_FALSE(second.shown);
    EXPECT_EQ(first.windowId, 4);
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
}

TEST_F(HistogramSections, UnchangedHistogramsAreWrittenBackByteForByte)
{
    const std::string input = std::string(kMain) + "\n" + kFirst + "\n" + kSecond + "\n" + kOfAc;
    std::string first;
    {
        CCTDoc doc(kDocSchematic);
        Open(doc, Written(input));
        ASSERT_FALSE(AnalysisSettingsChanged(doc));
        first = Save(doc, "first.cir");
    }
    // The sections as given, the window's own sections after the first.
    EXPECT_NE(first.find(Crlf(std::string(kFirst) + "\n" + kSecond + "\n" + kOfAc)), std::string::npos) << first;
    CCTDoc doc(kDocSchematic);
    Open(doc, dir / "first.cir");
    EXPECT_EQ(Save(doc, "second.cir"), first);
    // What the writer makes of each histogram is its section.
    const std::string second = Crlf(kSecond);
    std::string lines = "[Monte Carlo]\r\n";
    for (const std::string& line : HistogramSectionLines(*Transient(doc)[1]))
        lines += line + "\r\n";
    EXPECT_EQ(lines, second);
}

TEST_F(HistogramSections, ChangedDeletedAndNewHistogramsAreWrittenFromTheirFields)
{
    CCTDoc doc(kDocSchematic);
    Open(doc, Written(std::string(kMain) + "\n" + kFirst + "\n" + kSecond + "\n" + kOfAc));
    ASSERT_EQ(Transient(doc).size(), 2u);
    // The first changes its colour and bins, the second goes, a new one comes.
    CMCDoc& changed = *doc.histograms[0][0];
    changed.colors[kMCBarFrontColor].color = 0x123456;
    changed.autoAxis[0] = true;
    changed.barCountText = "7";
    doc.histograms[0].erase(doc.histograms[0].begin() + 1);
    auto made = std::make_unique<CMCDoc>();
    made->analysisKind = 0;
    made->expression = "Peak_Y(I(R1),1)";
    doc.histograms[0].push_back(std::move(made));
    EXPECT_TRUE(AnalysisSettingsChanged(doc));
    const std::string saved = Save(doc, "changed.cir");
    EXPECT_NE(saved.find("Fore Color=#563412\r\nShadow Color=#C0C0C0\r\nAutoX=True\r\nBarCountX=\"7\"\r\n"),
              std::string::npos) << saved;
    EXPECT_EQ(saved.find("GridSpacingX"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Low_Y(V(OUT),1)"), std::string::npos);
    // Keys it does not read stay, and its window's sections stay after it; the AC one is as given.
    EXPECT_NE(saved.find("TempCase=1\r\nPMExpression=High_Y(V(OUT),1)\r\n\r\n[Tools]\r\n"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find(Crlf(kOfAc)), std::string::npos);
    EXPECT_LT(saved.find("Peak_Y(I(R1),1)"), saved.find("Analysis=AC"));
    EXPECT_GT(saved.find("Peak_Y(I(R1),1)"), saved.find("[AObject]"));

    CCTDoc again(kDocSchematic);
    Open(again, dir / "changed.cir");
    ASSERT_EQ(Transient(again).size(), 2u);
    EXPECT_EQ(Transient(again)[0]->Color(kMCBarFrontColor), 0x123456u);
    EXPECT_EQ(Transient(again)[0]->barCountText, "7");
    EXPECT_EQ(Transient(again)[1]->expression, "Peak_Y(I(R1),1)");
    EXPECT_EQ(Save(again, "again.cir"), saved);
}

TEST_F(HistogramSections, DamagedValuesAreReportedAndTheRestLoads)
{
    const struct {
        const char* line;
        const char* bad;
        const char* said;
    } cases[] = {
        {"Grid Color=#808080", "Grid Color=#80", "Grid Color: '#80' is no colour"},
        {"Format=4", "Format=Q", "Format: 'Q' is no number format"},
        {"WinID=4", "WinID=four", "WinID: 'four' is no window number"},
        {"Font=Height=-13,FStyle=0,Color=#FF0000,Name=Arial", "Font=Size=3", "Font: the font 'Size=3'"},
    };
    for (const auto& c : cases) {
        env.presenter.boxes.clear();
        std::string first = kFirst;
        first.replace(first.find(c.line), std::string(c.line).size(), c.bad);
        CCTDoc doc(kDocSchematic);
        Open(doc, Written(std::string(kMain) + "\n" + first + "\n" + kSecond));
        ASSERT_EQ(env.presenter.boxes.size(), 1u) << c.bad << "\n" << Messages();
        const std::string& said = env.presenter.boxes[0].text;
        EXPECT_NE(said.find("Bad value in loading file"), std::string::npos) << said;
        EXPECT_NE(said.find("Section [Monte Carlo], line "), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // The rest of the section and the other histogram are read.
        ASSERT_EQ(Transient(doc).size(), 2u) << c.bad;
        EXPECT_EQ(Transient(doc)[0]->expression, "High_Y(V(OUT),1)");
        EXPECT_EQ(Transient(doc)[0]->Color(kMCBarFrontColor), 0x00FF00u);
        EXPECT_EQ(Transient(doc)[1]->barCountText, "20");
    }
}

// A histogram made without saved preferences has a font of its face's own height, written
// "Height=0": it opens again without a word and keeps that font.
TEST_F(HistogramSections, AFontOfItsFacesOwnHeightOpensAgain)
{
    std::string first = kFirst;
    const std::string font = "Font=Height=-13,";
    first.replace(first.find(font), font.size(), "Font=Height=0,");
    const std::string input = std::string(kMain) + "\n" + first + "\n" + kSecond;
    CCTDoc doc(kDocSchematic);
    Open(doc, Written(input));
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
    ASSERT_EQ(Transient(doc).size(), 2u);
    EXPECT_EQ(Transient(doc)[0]->font.height, 0);
    EXPECT_EQ(Transient(doc)[0]->font.color, 0x0000FFu);   // #FF0000 as the drawing context holds it
    EXPECT_NE(Save(doc, "again.cir").find("\r\nFont=Height=0,FStyle=0,Color=#FF0000,Name=Arial\r\n"), std::string::npos);
}

TEST_F(HistogramSections, AnalysisClosingKeepsItsHistogramsInTheFile)
{
    CCTDoc doc(kDocSchematic);
    Open(doc, Written(std::string(kMain) + "\n" + kSecond));
    ASSERT_EQ(Transient(doc).size(), 1u);
    doc.histograms[0][0]->expression = "Low_Y(V(IN),1)";
    // What closing the analysis does with them.
    EXPECT_TRUE(StoreHistogramSections(doc, doc.circuitFile.keptSections));
    doc.histograms[0].clear();
    const std::string saved = Save(doc, "closed.cir");
    EXPECT_NE(saved.find("PMExpression=Low_Y(V(IN),1)"), std::string::npos) << saved;
    // A section that names no analysis makes no histogram.
    CCTDoc none(kDocSchematic);
    Open(none, Written(std::string(kMain) + "\n[Monte Carlo]\nPMExpression=V(OUT)\n"));
    EXPECT_TRUE(Transient(none).empty());
}

// A file of the version with the sections after its transient analysis.
std::string FileOfVersion(const char* version, const std::string& sections)
{
    return std::string("[Main]\nFileType=CIR\nVersion=") + version + "\nProgram=Ondrix\n\n[Transient]\nWindowID=1\n\n" +
           sections;
}

// The "[Monte Carlo]" sections of a written file, each up to the next section.
std::string MonteCarloSections(const std::string& text)
{
    std::string found;
    for (size_t at = text.find("[Monte Carlo]\r\n"); at != std::string::npos; at = text.find("[Monte Carlo]\r\n", at + 1))
        found += text.substr(at, text.find("\r\n[", at) + 2 - at);
    return found;
}

size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST_F(HistogramSections, EachOlderVersionReadsItsOwnForm)
{
    // The keys of every form in one section: each version takes those it holds.
    const std::string body =
        "[Monte Carlo]\nAnalysis=Transient\nWinID=4\nAnchor Color=#00FF00\nTitle\nAutoTitle=Yes\n"
        "GridSpacing=\"0.5\"\nRangeLow=\"4\"\nRangeHigh=\"6\"\nAuto=False\n"
        "GridSpacingX=\"0.25\"\nRangeLowX=\"3\"\nRangeHighX=\"7\"\nAutoX=False\nBarCountX=\"9\"\n"
        "GridSpacingY=\"10\"\nAutoY=False\nFormulaFormat=5\nIntervals=11\nFormat=4\nTracker Mouse=True\n"
        "TempCase=2\nMCCase=3\nDCVar2Case=1\nRun=-1\nSteppingCase 3=2\n"
        "Function=Rise_Time\nExpression=V(OUT)\nBoolean=TIME>TMIN\nArg 0=1\nArg 1=0.5\nArg 2=4.5\n"
        "PMExpression=Peak_Y(V(OUT),TIME>TMIN,1)\n";
    const struct {
        const char* version;
        const char* expression;
        const char* grid;         // the X grid spacing read
        const char* yGrid;
        int barCount;
        bool autoY;
        bool tracker;
        int windowId;
        uint32_t anchor;          // the anchor colour: the default one below 10.00
        int dcVariable2, run, stepped3;
    } cases[] = {
        {"11.01", "Peak_Y(V(OUT),TIME>TMIN,1)", "0.25", "10", 9, false, true, 4, 0x00FF00, 1, kChoiceAll, 2},
        {"10.00", "Peak_Y(V(OUT),TIME>TMIN,1)", "0.25", "10", 11, false, false, 0, 0x00FF00, 1, kChoiceAll, 0},
        {"9.01", "Peak_Y(V(OUT),TIME>TMIN,1)", "0.5", "", 11, true, false, 0, 0, 0, kChoiceAll, 0},
        {"9.00", "Peak_Y(V(OUT),TIME>TSTART,1)", "0.5", "", 11, true, false, 0, 0, 0, kChoiceAll, 0},
        {"8.01", "Peak_Y(V(OUT),TIME>TSTART,1)", "0.5", "", 11, true, false, 0, 0, 0, 0, 0},
        {"6.00", "Rise_Time(V(OUT),TIME>TSTART,1,0.5,4.5)", "0.5", "", 11, true, false, 0, 0, 0, 0, 0},
    };
    const uint32_t defaultAnchor = CMCDoc().Color(kMCAnchorColor);
    for (const auto& c : cases) {
        env.presenter.boxes.clear();
        CCTDoc doc(kDocSchematic);
        Open(doc, Written(FileOfVersion(c.version, body)));
        ASSERT_EQ(Transient(doc).size(), 1u) << c.version;
        const CMCDoc& h = *Transient(doc)[0];
        EXPECT_EQ(h.expression, c.expression) << c.version;
        EXPECT_FALSE(h.autoAxis[0]) << c.version;
        EXPECT_EQ(h.gridText[0], c.grid) << c.version;
        EXPECT_EQ(h.lowText[0], std::string(c.grid) == "0.5" ? "4" : "3") << c.version;
        EXPECT_EQ(h.gridText[1], c.yGrid) << c.version;
        EXPECT_EQ(h.autoAxis[1], c.autoY) << c.version;
        EXPECT_EQ(h.barCountText, std::to_string(c.barCount)) << c.version;
        EXPECT_EQ(h.trackerMouse, c.tracker) << c.version;
        EXPECT_EQ(h.windowId, c.windowId) << c.version;
        EXPECT_EQ(h.Color(kMCAnchorColor), c.anchor ? c.anchor : defaultAnchor) << c.version;
        EXPECT_EQ(std::string(h.formulaFormat.text), c.autoY ? "3" : "5") << c.version;
        EXPECT_EQ(std::string(h.valueFormat.text), "4") << c.version;
        // The case choice: "All" is -1; the Monte Carlo case is never the histogram's to choose.
        EXPECT_EQ(h.caseChoice.temperature, 2) << c.version;
        EXPECT_EQ(h.caseChoice.monteCarloCase, kChoiceAll) << c.version;
        EXPECT_EQ(h.caseChoice.dcVariable2, c.dcVariable2) << c.version;
        EXPECT_EQ(h.caseChoice.run, c.run) << c.version;
        EXPECT_EQ(h.caseChoice.parameters[3], c.stepped3) << c.version;
        EXPECT_EQ(h.caseChoice.parameters[0], 0) << c.version;
        EXPECT_TRUE(env.presenter.boxes.empty()) << c.version << "\n" << Messages();
    }
}

TEST_F(HistogramSections, TheFunctionRecordNamesTheExpressionWhenThereIsNoOther)
{
    const struct {
        const char* version;
        const char* keys;
        const char* expression;
    } cases[] = {
        // A record without arguments written: its defaults.
        {"6.00", "Function=Peak_Y\nExpression=V(OUT)\n", "Peak_Y(V(OUT),1,1)"},
        {"6.00", "Function=high_y\nExpression=I(R1)\nBoolean=1\n", "High_Y(I(R1),1)"},
        // Without a function the expression is the text itself.
        {"6.00", "Expression=V(OUT)*2\n", "V(OUT)*2"},
        // A newer file whose expression is empty takes the record; one with an expression keeps it.
        {"11.01", "PMExpression=\nFunction=Low_Y\nExpression=V(IN)\n", "Low_Y(V(IN),1)"},
        {"11.01", "Function=Low_Y\nExpression=V(IN)\nPMExpression=V(OUT)\n", "V(OUT)"},
    };
    for (const auto& c : cases) {
        CCTDoc doc(kDocSchematic);
        Open(doc, Written(FileOfVersion(c.version, std::string("[Monte Carlo]\nAnalysis=Transient\n") + c.keys)));
        ASSERT_EQ(Transient(doc).size(), 1u) << c.keys;
        EXPECT_EQ(Transient(doc)[0]->expression, c.expression) << c.keys;
        EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
    }
}

TEST_F(HistogramSections, SavedInAnOlderVersionEachIsWrittenInItsFormAndReadsBack)
{
    CCTDoc doc(kDocSchematic);
    Open(doc, Written(std::string(kMain) + "\n" + kFirst + "\n" + kSecond));
    ASSERT_EQ(Transient(doc).size(), 2u);
    CMCDoc& fixed = *doc.histograms[0][0];
    fixed.caseChoice.run = kChoiceAll;
    fixed.caseChoice.dcVariable2 = 1;
    fixed.caseChoice.parameters[2] = 1;
    fixed.expression = "Rise_Time(V(OUT),TIME>TSTART,1,1m,4.5)";
    doc.histograms[0][1]->expression = "PP(V(OUT),1,0,1m)";
    StoreAnalysisSettings(doc);
    const struct {
        uint32_t version;
        std::vector<const char*> has;
        std::vector<const char*> lacks;
    } cases[] = {
        {0xA0001,
         {"Anchor Color=#000000\r\n", "GridSpacingX=\"0.5\"\r\nRangeLowX=\"4\"\r\nRangeHighX=\"6\"\r\nAutoX=False\r\nAutoY=True\r\n"
          "FormulaFormat=3\r\nFormat=4\r\nShowValues=True\r\nShowHits=True\r\nTempCase=1\r\nDCVar2Case=1\r\nRun=-1\r\n"
          "PMExpression=Rise_Time(V(OUT),TIME>TSTART,1,1m,4.5)\r\n",
          "PMExpression=PP(V(OUT),1,0,1m)\r\n"},
         {"WinID=", "BarCountX", "Tracker Mouse", "SteppingCase", "MCCase"}},
        {0x90000,
         {"ShowWin=True\r\n", "GridSpacing=\"0.5\"\r\nRangeLow=\"4\"\r\nRangeHigh=\"6\"\r\nAuto=False\r\nFormat=4\r\n"
          "ShowValues=True\r\nShowHits=True\r\nTempCase=1\r\nRun=-1\r\nPMExpression=Rise_Time(V(OUT),TIME>TMIN,1,1m,4.5)\r\n",
          "Shadow Color=#C0C0C0\r\nAuto=True\r\nFormat=3\r\n"},
         {"Anchor Color", "AutoX", "AutoY", "FormulaFormat", "DCVar2Case", "GridSpacingX", "Intervals"}},
        {0x80001,
         {"Auto=False\r\nFormat=4\r\nShowValues=True\r\nShowHits=True\r\nTempCase=1\r\nPMExpression="},
         {"Run=", "AutoX", "Intervals"}},
        {0x70000,
         {"Shadow Color=#C0C0C0\r\nIntervals=11\r\nFormat=4\r\n", "TempCase=1\r\nPMExpression=Rise_Time"},
         {"GridSpacing", "Auto=", "ShowWin", "Run="}},
        {0x60000,
         {"Select Color=", "TempCase=1\r\nFunction=Rise_Time\r\nExpression=V(OUT)\r\nBoolean=TIME>TMIN\r\n"
          "Arg 0=1\r\nArg 1=0.001\r\nArg 2=4.5\r\n",
          // PP is not known to this version: its High_X stands for it.
          "ShowHits=False\r\nFunction=High_X\r\nExpression=V(OUT)\r\nBoolean=1\r\n"},
         {"PMExpression", "Arg 1=0\r\n"}},
    };
    for (const auto& c : cases) {
        const std::string out = dir / ("v" + std::to_string(c.version) + ".cir");
        ASSERT_EQ(WriteCircuitFile(doc, out, c.version), kStatusOk) << Messages();
        const std::string sections = MonteCarloSections(ReadBytes(out));
        EXPECT_EQ(Occurrences(sections, "[Monte Carlo]"), 2u) << std::hex << c.version;
        for (const char* text : c.has)
            EXPECT_NE(sections.find(text), std::string::npos) << std::hex << c.version << " " << text << "\n" << sections;
        for (const char* text : c.lacks)
            EXPECT_EQ(sections.find(text), std::string::npos) << std::hex << c.version << " " << text << "\n" << sections;
        // Read back, the version's form gives what was written.
        CCTDoc again(kDocSchematic);
        Open(again, out);
        ASSERT_EQ(Transient(again).size(), 2u) << std::hex << c.version;
        const CMCDoc& back = *Transient(again)[0];
        EXPECT_EQ(back.caseChoice.temperature, 1) << std::hex << c.version;
        if (c.version >= 0x70000)
            EXPECT_EQ(back.expression, fixed.expression) << std::hex << c.version;
        else
            EXPECT_EQ(back.expression, "Rise_Time(V(OUT),TIME>TSTART,1,0.001,4.5)");
        EXPECT_EQ(back.autoAxis[0], c.version < 0x80000) << std::hex << c.version;
        if (c.version >= 0x80000) {
            EXPECT_EQ(back.gridText[0], "0.5");
            EXPECT_EQ(back.highText[0], "6");
        }
        EXPECT_EQ(std::string(back.valueFormat.text), "4");
        EXPECT_TRUE(back.barTopQuantity);
    }
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
}

TEST_F(HistogramSections, AnOlderFileSavedAgainTakesTheFormOfTheVersionWritten)
{
    // Its analysis not opened: the sections are carried, in the form of their file.
    const std::string old = FileOfVersion(
        "9.00", "[Monte Carlo]\nAnalysis=Transient\nFont=Height=-13,FStyle=0,Color=#FF0000,Name=Arial\nTitle\nAutoTitle=Yes\nShowWin=True\nGridSpacing=\"0.5\"\n"
                "RangeLow=\"4\"\nRangeHigh=\"6\"\nAuto=False\nFormat=4\nTempCase=1\nPMExpression=Peak_Y(V(OUT),TIME>TMIN,1)\n"
                "\n[AObject]\nAnalysis=Transient\nObject=Diamond\nAliasID1=-1\nPos=10,20,30,40\n");
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, Written(old), 0), kStatusOk) << Messages();
    const std::string now = dir / "now.cir";
    ASSERT_EQ(WriteCircuitFile(doc, now), kStatusOk) << Messages();
    const std::string sections = MonteCarloSections(ReadBytes(now));
    EXPECT_NE(sections.find("GridSpacingX=\"0.5\"\r\nRangeLowX=\"4\"\r\nRangeHighX=\"6\"\r\nAutoX=False\r\n"),
              std::string::npos) << sections;
    EXPECT_NE(sections.find("TempCase=1\r\nPMExpression=Peak_Y(V(OUT),TIME>TSTART,1)\r\n"), std::string::npos) << sections;
    EXPECT_EQ(sections.find("Auto=False"), std::string::npos) << sections;
    EXPECT_NE(ReadBytes(now).find("[AObject]"), std::string::npos);
    // And back in its own version, as it was.
    const std::string back = dir / "back.cir";
    ASSERT_EQ(WriteCircuitFile(doc, back, 0x90000), kStatusOk) << Messages();
    EXPECT_NE(MonteCarloSections(ReadBytes(back)).find("GridSpacing=\"0.5\"\r\nRangeLow=\"4\"\r\nRangeHigh=\"6\"\r\n"
                                                       "Auto=False\r\nFormat=4\r\n"),
              std::string::npos) << ReadBytes(back);
    CCTDoc again(kDocSchematic);
    Open(again, now);
    ASSERT_EQ(Transient(again).size(), 1u);
    EXPECT_EQ(Transient(again)[0]->gridText[0], "0.5");
    EXPECT_FALSE(Transient(again)[0]->autoAxis[0]);
    EXPECT_EQ(Transient(again)[0]->caseChoice.temperature, 1);
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
}

TEST_F(HistogramSections, OlderVersionsHoldTenOrTwentyHistogramsOfAKind)
{
    CCTDoc doc(kDocSchematic);
    Open(doc, Written(std::string(kMain) + "\n" + kOfAc));
    for (int i = 0; i < 21; ++i) {
        auto made = std::make_unique<CMCDoc>();
        made->analysisKind = 0;
        made->expression = "Peak_Y(V(N" + std::to_string(i) + "),1,1)";
        doc.histograms[0].push_back(std::move(made));
    }
    StoreAnalysisSettings(doc);
    // The eleventh has an object on its window.
    std::vector<CKeptSection>& sections = doc.circuitFile.keptSections;
    const auto eleventh = std::find_if(sections.begin(), sections.end(), [](const CKeptSection& s) {
        return std::find(s.lines.begin(), s.lines.end(), "PMExpression=Peak_Y(V(N10),1,1)") != s.lines.end();
    });
    ASSERT_NE(eleventh, sections.end());
    CKeptSection object = NewCarriedSection("AObject");
    object.slot = eleventh->slot;
    object.lines = {"Analysis=Transient", "Object=Diamond", "AliasID1=-1", "Pos=10,20,30,40"};
    sections.insert(eleventh + 1, object);
    const struct {
        uint32_t version;
        size_t transient;
        bool object;
    } cases[] = {{kCircuitFileVersion, 21, true}, {0xA0001, 21, true}, {0x90000, 20, true}, {0x80001, 10, false}};
    for (const auto& c : cases) {
        const std::string out = dir / "many.cir";
        ASSERT_EQ(WriteCircuitFile(doc, out, c.version), kStatusOk) << Messages();
        const std::string text = ReadBytes(out);
        const std::string histograms = MonteCarloSections(text);
        EXPECT_EQ(Occurrences(histograms, "[Monte Carlo]"), c.transient + 1) << std::hex << c.version;
        EXPECT_EQ(Occurrences(histograms, "Analysis=AC\r\n"), 1u) << std::hex << c.version;
        // The first ones of the kind are written.
        EXPECT_NE(histograms.find("V(N" + std::to_string(c.transient - 1) + ")"), std::string::npos);
        EXPECT_EQ(histograms.find("V(N" + std::to_string(c.transient) + ")"), std::string::npos);
        EXPECT_EQ(text.find("[AObject]") != std::string::npos, c.object) << std::hex << c.version;
    }
}

TEST_F(HistogramSections, TheCaseChoiceIsWrittenToItsKeys)
{
    CCTDoc doc(kDocSchematic);
    Open(doc, Written(std::string(kMain) + "\n" + kSecond));
    ASSERT_EQ(Transient(doc).size(), 1u);
    CMCDoc& h = *doc.histograms[0][0];
    // Read without keys: the first value of each quantity.
    EXPECT_EQ(h.caseChoice.temperature, 0);
    EXPECT_EQ(h.caseChoice.run, 0);
    h.caseChoice.temperature = kChoiceAll;
    h.caseChoice.run = 2;
    h.caseChoice.monteCarloCase = 5;
    h.caseChoice.parameters[0] = kChoiceAll;
    h.caseChoice.parameters[51] = 3;
    const std::string saved = Save(doc, "cases.cir");
    EXPECT_NE(saved.find("Tracker Mouse=True\r\nTempCase=-1\r\nRun=2\r\nSteppingCase 0=-1\r\nSteppingCase 51=3\r\n"
                         "PMExpression=Low_Y(V(OUT),1)\r\n"),
              std::string::npos) << saved;
    EXPECT_EQ(saved.find("MCCase"), std::string::npos);
    CCTDoc again(kDocSchematic);
    Open(again, dir / "cases.cir");
    ASSERT_EQ(Transient(again).size(), 1u);
    const CBranchChoice& back = Transient(again)[0]->caseChoice;
    EXPECT_EQ(back.temperature, kChoiceAll);
    EXPECT_EQ(back.run, 2);
    EXPECT_EQ(back.dcVariable2, 0);
    EXPECT_EQ(back.parameters[0], kChoiceAll);
    EXPECT_EQ(back.parameters[1], 0);
    EXPECT_EQ(back.parameters[51], 3);
    EXPECT_EQ(Save(again, "again.cir"), saved);
}

TEST_F(HistogramSections, DamagedOldFormValuesAreReportedWithTheirLine)
{
    const struct {
        const char* version;
        const char* bad;
        const char* said;
    } cases[] = {
        {"6.00", "Function=Rise", "Function: 'Rise' is no performance function"},
        {"6.00", "Arg 1=half", "Arg 1: 'half' is no number"},
        {"9.00", "TempCase=hot", "TempCase: 'hot' is no case number"},
        {"11.01", "SteppingCase 4=2.5", "SteppingCase 4: '2.5' is no case number"},
    };
    for (const auto& c : cases) {
        env.presenter.boxes.clear();
        const std::string text =
            FileOfVersion(c.version, std::string("[Monte Carlo]\nAnalysis=Transient\nFormat=4\n") + c.bad +
                                         "\nFunction=High_Y\nExpression=V(OUT)\nBoolean=1\nShowHits=True\n"
                                         "PMExpression=High_Y(V(OUT),1)\n");
        const std::vector<std::string> lines = TextLines(text);
        const size_t line = static_cast<size_t>(std::find(lines.begin(), lines.end(), c.bad) - lines.begin()) + 1;
        CCTDoc doc(kDocSchematic);
        Open(doc, Written(text));
        ASSERT_EQ(env.presenter.boxes.size(), 1u) << c.bad << "\n" << Messages();
        const std::string& said = env.presenter.boxes[0].text;
        EXPECT_NE(said.find("Bad value in loading file"), std::string::npos) << said;
        EXPECT_NE(said.find("Section [Monte Carlo], line " + std::to_string(line)), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // The rest of the section is read.
        ASSERT_EQ(Transient(doc).size(), 1u);
        EXPECT_EQ(Transient(doc)[0]->expression, "High_Y(V(OUT),1)") << c.bad;
        EXPECT_TRUE(Transient(doc)[0]->barTopQuantity) << c.bad;
        EXPECT_EQ(Transient(doc)[0]->caseChoice.temperature, 0) << c.bad;
    }
}


} // namespace histogram_sections_test
