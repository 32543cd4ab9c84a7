// Renaming components: the whole-name replacement every text goes through (word starts, '.'
// qualifiers, statement comments, the shadow that keeps a pass from renaming a new name again),
// the reading order of the sort (by columns or by rows, keys off the 8-pixel raster last), which
// parts keep their names, the counters each section starts again, and the texts that follow.
#include "circuit/rename_components.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "netlist/run_object.h"
#include "analysis/slider_list.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

TEST(ReplaceWholeName, ReplacesWholeNamesOnly)
{
    struct Case {
        const char* text;
        const char* oldName;
        const char* newName;
        bool statementMode;
        const char* expected;
    };
    const Case cases[] = {
        {"r1*2", "R1", "R3", false, "R3*2"},   // any case, an operator ends the name
        {"(R1)", "R1", "R3", false, "(R3)"},
        {"R10", "R1", "R3", false, "R10"},       // a longer name
        {"AR1", "R1", "R3", false, "AR1"},       // inside a word
        {"X1.R1", "R1", "R3", false, "X1.R1"},   // a part of a subcircuit
        {"I(R1)+V(R1,2)", "R1", "R3", false, "I(R3)+V(R3,2)"},
        {"R1 R1", "R1", "R3", false, "R3 R3"},
        {".DEFINE G R1 ; R1", "R1", "R3", true, ".DEFINE G R3 ; R1"},   // a ';' comment stays
        {".DEFINE G R1 ; R1", "R1", "R3", false, ".DEFINE G R3 ; R3"},
        {".DEFINE G R1\r\n* R1\r\n+ R1", "R1", "R3", true, ".DEFINE G R3\r\n* R1\r\n+ R3"},
        {".DEFINE G R1\r\n* R1", "R1", "R3", false, ".DEFINE G R3\r\n* R3"},
        {"1R+2", "1R", "R4", false, "R4+2"},   // a given pair is replaced as it is
        {"R1+2", "R1", "RLOAD", false, "RLOAD+2"},
        {"R1", "", "R3", false, "R1"},     // no old name
        {"R1", "R1", "R1", false, "R1"},   // the same name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        ReplaceWholeName(text, nullptr, c.oldName, c.newName, c.statementMode);
        EXPECT_EQ(text, c.expected);
    }
    std::string text = "R1";
    ReplaceWholeName(text, nullptr, nullptr, "R3", false);
    ReplaceWholeName(text, nullptr, "R1", nullptr, false);
    EXPECT_EQ(text, "R1");
}

TEST(ReplaceWholeName, TheShadowKeepsANewNameFromTheLaterPairs)
{
    // R1 -> R2 and R2 -> R3: one pass over both pairs gives R2+R3; without the shadow the R2 made
    // by the first pair is renamed again by the second.
    std::string text = "R1+R2";
    std::string shadow = text;
    ReplaceWholeName(text, &shadow, "R1", "R2", false);
    ReplaceWholeName(text, &shadow, "R2", "R3", false);
    EXPECT_EQ(text, "R2+R3");
    EXPECT_EQ(shadow.size(), text.size());
    std::string unshadowed = "R1+R2";
    ReplaceWholeName(unshadowed, nullptr, "R1", "R2", false);
    ReplaceWholeName(unshadowed, nullptr, "R2", "R3", false);
    EXPECT_EQ(unshadowed, "R3+R3");
}

TEST(ReplaceWholeName, RenamableStatementsAreTheNamingKeywords)
{
    for (const char* text : {".DEFINE A R1", ".define A R1", "  .IC V(1)=0", ".NODESET V(2)=1",
                             ".PARAM X=1", ".FUNC F(X) X*2", ".WARNING X>1", ".DEFINE"})
        EXPECT_TRUE(IsRenamableStatement(text)) << text;
    for (const char* text :
         {".MODEL R1 RES", ".DEFINES A", ".TRAN 1 2", "R1 1 2 1K", "", ".PARAMS X=1"})
        EXPECT_FALSE(IsRenamableStatement(text)) << text;
}

TEST(RenameOrderWords, TheTwoOrdersInAnyCase)
{
    EXPECT_EQ(RenameOrderOfWord("Left to Right"), kRenameLeftToRight);
    EXPECT_EQ(RenameOrderOfWord("TOP TO BOTTOM"), kRenameTopToBottom);
    EXPECT_EQ(RenameOrderOfWord("top to bottom"), kRenameTopToBottom);
    EXPECT_EQ(RenameOrderOfWord("Bottom to Top"), 0);
    EXPECT_EQ(RenameOrderOfWord(""), 0);
}

// ---- renaming a read circuit ----

std::string Component(const char* definition, int x, int y, const char* part,
                      const char* extra = "", const char* value = nullptr)
{
    std::string text = std::string("[Comp]\r\nName=") + definition + "\r\nPx=" + std::to_string(x) +
                       "," + std::to_string(y) + "\r\n" + extra + "\r\n";
    if (part)
        text += std::string("[Attr]\r\nON=0,0,PART\r\nV=") + part + "\r\n\r\n";
    if (value)
        text += std::string("[Attr]\r\nON=0,10,RESISTANCE\r\nV=") + value + "\r\n\r\n";
    return text;
}

std::string Bus(int x, int y, const char* part)
{
    return "[Bus]\r\nPx=" + std::to_string(x) + "," + std::to_string(y) +
           "\r\nPinCnt=2\r\n\r\n[Attr]\r\nON=0,-12,PART\r\nV=" + part +
           "\r\n\r\n[Attr]\r\nON=0,-24,LABEL\r\nV=B,A\r\n\r\n";
}

constexpr const char* kSections =
    "[Section]\r\nIndex=0\r\nName=\"Main\"\r\nType=Main\r\nEnable=True\r\n\r\n"
    "[Section]\r\nIndex=1\r\nName=\"AMP\"\r\nType=Macro\r\nEnable=True\r\n\r\n"
    "[Page]\r\nIndex=0\r\nSection=0\r\nEnable=True\r\nName=Main\r\n\r\n"
    "[Page]\r\nIndex=1\r\nSection=0\r\nType=Text\r\nEnable=True\r\nName=Text\r\n\r\n"
    "[Page]\r\nIndex=0\r\nSection=1\r\nEnable=True\r\nName=Main\r\n\r\n";

class RenameComponentsTest : public ::testing::Test {
protected:
    // Reads the circuit of these object sections (the main section with a text page, a macro
    // section with one page); false when it cannot be read.
    bool Read(const std::string& objects, const std::string& rest = "")
    {
        const std::string path = dir / "parts.cir";
        WriteBytes(path,
                   "[Main]\r\nFileType=CIR\r\nVersion=11.01\r\n\r\n" + objects + kSections + rest);
        return ReadCircuitFile(doc, path, kReadQuiet) == kStatusOk;
    }
    CThread& Run() { return *doc.GetThread(); }

    // The part name of the component whose RESISTANCE is the value.
    std::string PartOf(const char* value)
    {
        for (CLinkNode* node = Run().Circuit().objectList.head; node; node = node->next) {
            const CCirRecord* object = ObjectOfNode(node);
            if (object->GetAttrValue(CirAttr(kAttrResistance)) == value)
                return object->GetAttrValue(CirAttr(kAttrPart));
        }
        return "(none)";
    }
    // The part names of every component and bus in list order.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (CLinkNode* node = Run().Circuit().objectList.head; node; node = node->next) {
            const CCirRecord* object = ObjectOfNode(node);
            if (object->kind == kObjComponent || object->kind == kObjBus)
                names.push_back(object->GetAttrValue(CirAttr(kAttrPart)));
        }
        return names;
    }
    bool AnyTempPart()
    {
        for (CLinkNode* node = Run().Circuit().objectList.head; node; node = node->next)
            if (ObjectOfNode(node)->FindAttr(CirAttr(41)))
                return true;
        return false;
    }

    MessageEnvironment env;
    TempDir dir;
    CCTDoc doc{kDocSchematic};
};

TEST_F(RenameComponentsTest, TheOrderDecidesWhichPartComesFirst)
{
    // Keys (96, 40) and (40, 96), and one off the raster at (100, 40) first in the list.
    const std::string parts = Component("Resistor", 100, 40, "RC", "", "3K") +
                              Component("Resistor", 96, 40, "RA", "", "1K") +
                              Component("Resistor", 40, 96, "RB", "", "2K");
    const struct {
        int order;
        const char* at96x40;
        const char* at40x96;
    } cases[] = {
        {kRenameLeftToRight, "R2", "R1"},   // by columns: x 40 first
        {kRenameTopToBottom, "R1", "R2"},   // by rows: y 40 first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        ASSERT_TRUE(Read(parts));
        RenameComponents(Run(), c.order);
        EXPECT_EQ(PartOf("1K"), c.at96x40);
        EXPECT_EQ(PartOf("2K"), c.at40x96);
        EXPECT_EQ(PartOf("3K"), "R3");   // off the raster: after every key on it
        EXPECT_FALSE(AnyTempPart());
        // The list follows the reading order.
        EXPECT_EQ(Names(), (std::vector<std::string>{"R1", "R2", "R3"}));
    }
}

TEST_F(RenameComponentsTest, ConnectionsBlanksAndDisabledPartsKeepTheirNames)
{
    const std::string parts = Component("Ground", 8, 8, "G9") + Component("Tie", 16, 8, "T9") +
                              Component("Jumper", 32, 8, "J9") + Component("Blank", 40, 8, "B9") +
                              Component("Resistor", 8, 40, "R7", "Enable=False\r\n", "7K") +
                              Component("Resistor", 200, 40, "R8", "", "8K");
    ASSERT_TRUE(Read(parts));
    RenameComponents(Run(), kRenameLeftToRight);
    EXPECT_EQ(Names(), (std::vector<std::string>{"G9", "R7", "T9", "J9", "B9", "R1"}));
}

TEST_F(RenameComponentsTest, EachSectionStartsAgainAndBusesAreNumberedApart)
{
    const std::string parts = Component("Resistor", 40, 40, "R5", "", "1K") + Bus(200, 40, "BusY") +
                              Bus(120, 40, "BusX") +
                              Component("Resistor", 40, 40, "R9", "Section=1\r\n", "2K") +
                              Component("Resistor", 80, 40, "R4", "Section=1\r\n", "3K");
    ASSERT_TRUE(Read(parts));
    RenameComponents(Run(), kRenameLeftToRight);
    EXPECT_EQ(PartOf("1K"), "R1");
    EXPECT_EQ(PartOf("2K"), "R1");
    EXPECT_EQ(PartOf("3K"), "R2");
    std::vector<std::string> buses;
    for (CLinkNode* node = Run().Circuit().objectList.head; node; node = node->next)
        if (ObjectOfNode(node)->kind == kObjBus)
            buses.push_back(ObjectOfNode(node)->GetAttrValue(CirAttr(kAttrPart)));
    EXPECT_EQ(buses, (std::vector<std::string>{"Bus1", "Bus2"}));
}

TEST_F(RenameComponentsTest, TheTextsOfTheSectionFollowTheNewNames)
{
    // Old names R1 (at x 96) and R2 (at x 152) become R2 and R3 behind the part at x 40; the part
    // named 1R gets a name, but no text that reads 1R changes.
    const std::string parts = Component("Resistor", 40, 40, "1R", "", "1K") +
                              Component("Resistor", 96, 40, "R1", "", "R2*2") +
                              Component("Resistor", 152, 40, "R2", "", "4K") +
                              Component("Resistor", 40, 40, "R1", "Section=1\r\n", "R1+1") +
                              "[Grid Text]\r\nText=\".DEFINE RS R1+R2+1R\"\r\nPx=40,200\r\n\r\n"
                              "[Grid Text]\r\nText=\"R1+R2\"\r\nPx=40,240\r\n\r\n";
    const std::string area =
        "[Text Area]\r\nSection=0\r\nPage=1\r\nText=.PARAM P={R1+R2} ; R1\r\n"
        "Text=* R1\r\nText=.TRAN 1 R1\r\nText=.IC V(1)=1\r\nText=+ R2=1\r\n\r\n";
    ASSERT_TRUE(Read(parts, area));
    RenameComponents(Run(), kRenameLeftToRight);
    EXPECT_EQ(PartOf("1K"), "R1");
    EXPECT_EQ(PartOf("R3*2"), "R2");   // its value names the old R2
    EXPECT_EQ(PartOf("4K"), "R3");
    // The macro section's part renames within its own section only: R1 stays R1 there.
    EXPECT_EQ(PartOf("R1+1"), "R1");
    std::vector<std::string> texts;
    for (CLinkNode* node = Run().Circuit().gridTextList.head; node; node = node->next)
        texts.push_back(GridTextOfNode(node)->text);
    // Only statements follow: the plain text is no statement.
    EXPECT_EQ(texts, (std::vector<std::string>{".DEFINE RS R2+R3+1R", "R1+R2"}));
    EXPECT_EQ(Run().Circuit().sections[0].pages[1].Text(),
              ".PARAM P={R2+R3} ; R1\r\n* R1\r\n.TRAN 1 R1\r\n.IC V(1)=1\r\n+ R3=1");
}

TEST_F(RenameComponentsTest, APartThatKeepsItsNameLeavesItsWordsToTheNextPartOfThatName)
{
    // Two parts named r1 (any case): the first keeps R1, the second becomes R2; a text that reads
    // r1 follows the second, the first renaming nothing. Names that change into each other do not
    // chain: R2 becomes R3 while the old R1 becomes R2.
    const std::string parts = Component("Resistor", 40, 40, "R1", "", "1K") +
                              Component("Resistor", 96, 40, "r1", "", "r1*2") +
                              Component("Resistor", 152, 40, "R2", "", "R2+r1+R2.X+R22") +
                              "[Grid Text]\r\nText=\".PARAM P={r1 + R2}\"\r\nPx=40,200\r\n\r\n";
    ASSERT_TRUE(Read(parts));
    RenameComponents(Run(), kRenameLeftToRight);
    EXPECT_EQ(PartOf("1K"), "R1");
    EXPECT_EQ(PartOf("R2*2"), "R2");
    EXPECT_EQ(PartOf("R3+R2+R3.X+R22"), "R3");
    std::vector<std::string> texts;
    for (CLinkNode* node = Run().Circuit().gridTextList.head; node; node = node->next)
        texts.push_back(GridTextOfNode(node)->text);
    EXPECT_EQ(texts, (std::vector<std::string>{".PARAM P={R2 + R3}"}));
}

TEST_F(RenameComponentsTest, AGivenPairRenamesEveryAttributeButThePartName)
{
    const std::string parts = Component("Resistor", 40, 40, "A", "", "A+1");
    ASSERT_TRUE(Read(parts));
    RenameInComponentAttrs(Run(), -1, "A", "_A");
    EXPECT_EQ(PartOf("_A+1"), "A");
}

// ---- renaming defines ----

std::string GridText(const char* text, int x, int y, const char* extra = "")
{
    return std::string("[Grid Text]\r\nText=\"") + text + "\"\r\nPx=" + std::to_string(x) + "," +
           std::to_string(y) + "\r\nGridSnap=True\r\n" + extra + "\r\n";
}

TEST_F(RenameComponentsTest, ADefinedSymbolThatNamesANodeGetsUnderscoresUntilItIsFree)
{
    // The node-name texts of the main section against the new name of .DEFINE A; node names
    // compare without regard to case.
    const struct {
        std::vector<const char*> nodeTexts;
        const char* newName;
    } cases[] = {
        {{"A"}, "_A"},
        {{"a"}, "_A"},
        {{"A", "_A"}, "__A"},
        {{"A", "_a", "__A"}, "___A"},
        {{"A", "__A"}, "_A"},   // only the names met on the way count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newName);
        std::string texts;
        int x = 40;
        for (const char* name : c.nodeTexts) {
            texts += GridText(name, x, 40);
            x += 56;
        }
        const std::string parts = Component("Resistor", 40, 40, "A", "", "A*2") +
                                  texts + GridText(".DEFINE A 1K", 40, 200);
        ASSERT_TRUE(Read(parts));
        doc.changed = false;
        EXPECT_TRUE(RenameDefines(Run()));
        EXPECT_TRUE(doc.changed);
        std::vector<std::string> read;
        for (CLinkNode* node = Run().Circuit().gridTextList.head; node; node = node->next)
            read.push_back(GridTextOfNode(node)->text);
        std::vector<std::string> expected(c.nodeTexts.begin(), c.nodeTexts.end());
        expected.push_back(std::string(".DEFINE ") + c.newName + " 1K");
        EXPECT_EQ(read, expected);
        // The attribute follows; the part name, which reads the same, does not.
        EXPECT_EQ(PartOf((std::string(c.newName) + "*2").c_str()), "A");
    }
}

TEST_F(RenameComponentsTest, DefinesOfTextPagesAndGridTextsFollowOnlyTheirSectionsNodeNames)
{
    // Main section: node texts N, M and P; macro section: node text Q. Defined: N on the text
    // page, M in a grid text, Q and K in the main section (no node of the main section reads
    // them), P only in a disabled grid text (not read), M also in the macro section (no node M
    // there).
    const std::string parts =
        Component("Resistor", 40, 40, "R1", "", "N+M+Q+K+P") +
        Component("Resistor", 40, 40, "R1", "Section=1\r\n", "M+Q") + GridText("N", 40, 40) +
        GridText("M", 96, 40) + GridText("P", 152, 40) + GridText("Q", 40, 40, "Section=1\r\n") +
        GridText(".DEFINE M 2", 40, 200) + GridText(".DEFINE Q 3", 40, 240) +
        GridText(".DEFINE P 5", 40, 280, "Enable=False\r\n") +
        GridText(".DEFINE M 4", 40, 200, "Section=1\r\n");
    const std::string area =
        "[Text Area]\r\nSection=0\r\nPage=1\r\nText=.DEFINE N 1 ; N\r\nText=* N\r\n"
        "Text=.DEFINE K N+M\r\n\r\n";
    ASSERT_TRUE(Read(parts, area));
    EXPECT_TRUE(RenameDefines(Run()));
    EXPECT_EQ(PartOf("_N+_M+Q+K+P"), "R1");
    EXPECT_EQ(PartOf("M+Q"), "R1");   // the macro section's node Q is not defined there
    std::vector<std::string> texts;
    for (CLinkNode* node = Run().Circuit().gridTextList.head; node; node = node->next)
        texts.push_back(GridTextOfNode(node)->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"N", "M", "P", "Q", ".DEFINE _M 2", ".DEFINE Q 3",
                                               ".DEFINE P 5", ".DEFINE M 4"}));
    EXPECT_EQ(Run().Circuit().sections[0].pages[1].Text(), ".DEFINE _N 1 ; N\r\n* N\r\n.DEFINE K _N+_M");
}

TEST_F(RenameComponentsTest, NoDefineThatNamesANodeLeavesTheCircuitAsItWas)
{
    const std::string parts = Component("Resistor", 40, 40, "R1", "", "RX") +
                              GridText("IN", 40, 40) + GridText(".DEFINE RX 1K", 40, 200) +
                              GridText(".PARAM IN=1", 40, 240);
    ASSERT_TRUE(Read(parts));
    doc.changed = false;
    EXPECT_FALSE(RenameDefines(Run()));
    EXPECT_FALSE(doc.changed);
    EXPECT_EQ(PartOf("RX"), "R1");
    std::vector<std::string> texts;
    for (CLinkNode* node = Run().Circuit().gridTextList.head; node; node = node->next)
        texts.push_back(GridTextOfNode(node)->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"IN", ".DEFINE RX 1K", ".PARAM IN=1"}));
}

} // namespace

namespace {

// The analysis settings follow a swap of R1 (at x 96) and R2 (at x 40): in the analysis documents,
// which the next run reads, and in the carried sections, which a save writes.
TEST_F(RenameComponentsTest, TheAnalysisSettingsFollowInTheDocumentsAndTheSavedFile)
{
    const std::string parts = Component("Resistor", 96, 40, "R1", "", "1K") +
                              Component("Resistor", 40, 40, "R2", "", "2K");
    const std::string settings =
        "[Limits]\r\nAnalysis=Transient\r\nTRange=R1,0\r\n\r\n"
        "[Limits]\r\nAnalysis=AC\r\nNInput=R1\r\nNOutput=2\r\n\r\n"
        "[WaveForm]\r\nAnalysis=AC\r\nXExp=F\r\nYExp=I(R1)-I(R2)\r\n\r\n"
        "[Limits]\r\nAnalysis=DC\r\nI1=R2\r\nI2=R1\r\n\r\n"
        "[Limits]\r\nAnalysis=Stability\r\nProbeName=R1\r\n\r\n"
        "[Performance WaveForm]\r\nAnalysis=Transient\r\nPMExpression=Rise_Time(I(R1))\r\n\r\n"
        "[Stepping]\r\nAnalysis=AC\r\nIndex=1\r\nStatus=On\r\nMethod=List\r\nParameter "
        "Type=Component\r\n"
        "Name=R1\r\nParam=Resistance\r\nFrom=1K,2K\r\nIndex=2\r\nParameter "
        "Type=Model\r\nName=R1\r\n\r\n"
        "[TF]\r\nOutput=I(R1)\r\nISource=R2\r\n\r\n"
        "[WCTolerance]\r\nName=R1\r\nTolerance=5%\r\n\r\n"
        "[Slider]\r\nAnalysis=Transient\r\nLink=R1\r\n\r\n"
        "[Measurements]\r\nWaveform=I(R2)\r\n\r\n";
    ASSERT_TRUE(Read(parts, settings));
    ASSERT_EQ(doc.CreateAnalysisDocs(), kStatusOk);
    ApplyCarriedLimits(doc);
    RenameComponents(Run(), kRenameLeftToRight);
    ASSERT_EQ(PartOf("2K"), "R1");
    ASSERT_EQ(PartOf("1K"), "R2");

    const auto field = [this](int kind, const char* key) {
        for (int f = 0; f < GetLimitFieldCount(kind); ++f)
            if (std::string(GetLimitFieldKey(kind, f)) == key)
                return doc.AnalysisDoc(kind)->limits.Text(f);
        return std::string("(no field)");
    };
    EXPECT_EQ(field(0, "TRange"), "R1,0");   // no field that names a part
    EXPECT_EQ(field(1, "NInput"), "R2");
    EXPECT_EQ(field(2, "I1"), "R1");
    EXPECT_EQ(field(2, "I2"), "R2");
    EXPECT_EQ(field(5, "ProbeName"), "R2");
    ASSERT_EQ(doc.AnalysisDoc(1)->plotRows.size(), 1u);
    EXPECT_EQ(doc.AnalysisDoc(1)->plotRows[0].yExpression, "I(R2)-I(R1)");
    EXPECT_EQ(doc.AnalysisDoc(1)->stepEntries[0].name, "R2");
    EXPECT_EQ(doc.AnalysisDoc(1)->stepEntries[1].name, "R1");   // a model keeps its name
    ASSERT_EQ(doc.sliderLists[0].sliders.size(), 1u);
    EXPECT_EQ(doc.sliderLists[0].sliders[0]->link, "R2");

    const std::string path = dir / "saved.cir";
    ASSERT_EQ(WriteCircuitFile(doc, path), kStatusOk);
    const std::string saved = ReadBytes(path);
    for (const char* lines :
         {"TRange=R1,0\r\n", "NInput=R2\r\n", "YExp=I(R2)-I(R1)\r\n", "I1=R1\r\nI2=R2\r\n",
          "ProbeName=R2\r\n", "PMExpression=Rise_Time(I(R2))\r\n",
          "Parameter Type=Component\r\nName=R2\r\n", "Parameter Type=Model\r\nName=R1\r\n",
          "Output=I(R2)\r\nISource=R1\r\n", "[WCTolerance]\r\nName=R2\r\n", "Link=R2\r\n",
          "Waveform=I(R1)\r\n"})
        EXPECT_NE(saved.find(lines), std::string::npos) << lines << saved;
}

} // namespace
