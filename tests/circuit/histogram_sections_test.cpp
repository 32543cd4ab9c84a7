// The "Monte Carlo" sections of a circuit file: two histograms of the transient analysis become its
// histograms when the analysis opens (expressions, colours, bins, formats, flags), are written back
// byte for byte when nothing changed, the Tools and AObject sections after them staying with them;
// a changed histogram is written from its fields, a deleted one is gone, a new one follows the
// others; the sections of another kind are not touched; a damaged value is reported with its
// section and line and leaves its default while the rest loads; closing the analysis keeps them.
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

} // namespace histogram_sections_test
