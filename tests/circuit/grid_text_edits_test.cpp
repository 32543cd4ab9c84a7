// The grid text sheet's edits without windows: a grid text's look keys into the settings block and
// back, "change text" and "Add Text" with their undo steps, the numbering and the limits of arrays.
#include "circuit/grid_text_edits.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/cir_doc.h"
#include "circuit/cir_file.h"
#include "circuit/selection_edits.h"
#include "netlist/node_numbering.h"
#include "platform/font_spec.h"
#include "support/rtf_text.h"
#include "support/status_codes.h"
#include "text/txt_doc.h"

#include <gtest/gtest.h>

#include <string>
#include <functional>
#include <tuple>
#include <vector>

namespace grid_text_edits_test {

// A resistor whose left pin stands at (96, 104) and two grid texts: a node name and a formatted one.
constexpr const char* kSchematic = R"([Main]
FileType=CIR
Version=11.01
Program=Ondrix

[CompDef]
Name=Resistor
Definition=Resistor
Shape=Resistor
Mask=6144
Label Offset=0,0,0,0
PinCnt=2
Pin="Plus",0,0
Pin="Minus",6,0

[Comp]
Name=Resistor
Px=96,104

[Attr]
ON=16,-12,PART
V=R1
Style=8192

[Grid Text]
Text="IN"
Px=40,80
GridSnap=True

[Grid Text]
Text="Gain"
Px=200,200
GridSnap=True
Angle=90
JustifyH=Center
JustifyV=Top
PinIt=True
Formula=True
Formula_Delim="<>"
Weight=3
CBorder=#FF0000
CFill=#00FF00
)";

// The document keeps undo steps while a view shows it.
class Viewer : public CDocObserver {
public:
    void OnDocChange(CDoc&, const CDocChange&) override { ++notices; }
    bool ShowsDocument() const override { return true; }
    int notices = 0;
};

class GridTextEdits : public ::testing::Test {
public:
    void SetUp() override
    {
        const std::string path = dir / "start.cir";
        WriteBytes(path, kSchematic);
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
        doc.Subscribe(viewer);
    }
    std::vector<CCirText*> Texts() { return ItemsOfPage(doc, 0, 0).texts; }
    CCirText* Text(const std::string& text)
    {
        for (CCirText* each : Texts())
            if (each->text == text)
                return each;
        return nullptr;
    }
    std::string File()
    {
        const std::string path = dir / ("f" + std::to_string(++written) + ".cir");
        EXPECT_EQ(WriteCircuitFile(doc, path), kStatusOk);
        return ReadBytes(path);
    }

    testdoubles::MessageEnvironment env;
    TempDir dir;
    CCirDoc doc;
    Viewer viewer;
    int written = 0;
};

TEST(GridTextArrays, TrailingDigitsCountOnAndATextWithoutThemGetsOne)
{
    const struct {
        const char* text;
        const char* next;
    } cases[] = {{"R1", "R2"}, {"N9", "N10"}, {"Label", "Label1"}, {"A099", "A100"}, {"A007", "A8"}, {"7", "8"},
                 {"X1Y", "X1Y1"}, {"C0", "C1"}, {"R99999999999999999999", "R100000000000000000000"}};
    for (const auto& c : cases)
        EXPECT_EQ(NextArrayText(c.text), c.next) << c.text;
}

TEST(GridTextArrays, CountsMustBePositiveWithAProductOfAtMost1024)
{
    EXPECT_TRUE(InstanceCountsAllowed(32, 32));
    EXPECT_TRUE(InstanceCountsAllowed(1, 1024));
    EXPECT_FALSE(InstanceCountsAllowed(33, 32));
    EXPECT_FALSE(InstanceCountsAllowed(0, 5));
    EXPECT_FALSE(InstanceCountsAllowed(5, -1));
    EXPECT_FALSE(InstanceCountsAllowed(1 << 20, 1 << 20));   // the product does not wrap
}

TEST_F(GridTextEdits, TheLookKeysComeIntoTheBlockAndATextWithoutThemReadsTheDefaults)
{
    CTextSettings block;
    LoadGridTextSettings(block, *Text("Gain"));
    EXPECT_EQ(block.angle, 90);
    EXPECT_EQ(block.anchorH, kAnchorCenter);
    EXPECT_EQ(block.anchorV, kAnchorTop);
    EXPECT_TRUE(block.pin);
    EXPECT_TRUE(block.formula);
    EXPECT_EQ(block.delimiters, "<>");
    EXPECT_EQ(block.borderWeight, 3);
    EXPECT_EQ(block.borderColor, 0x0000FFu);
    EXPECT_EQ(block.backgroundColor, 0x00FF00u);
    EXPECT_TRUE(block.enabled);
    LoadGridTextSettings(block, *Text("IN"));
    EXPECT_EQ(block.angle, 0);
    EXPECT_EQ(block.anchorH, kAnchorLeft);
    EXPECT_EQ(block.anchorV, kAnchorBottom);
    EXPECT_FALSE(block.pin);
    EXPECT_EQ(block.delimiters, "[]");
    EXPECT_EQ(block.borderColor, kColorNone);
    EXPECT_EQ(block.backgroundColor, kColorNone);
}

TEST_F(GridTextEdits, AnUnchangedBlockWritesTheFileAsItWas)
{
    const std::string before = File();
    for (CCirText* text : Texts()) {
        CTextSettings block;
        LoadGridTextSettings(block, *text);
        StoreGridTextSettings(block, *text);
    }
    EXPECT_EQ(File(), before);
}

TEST_F(GridTextEdits, ChangeTextIsOneUndoStepAndLaterAppliesJoinIt)
{
    const std::string before = File();
    CCirText* text = Text("IN");
    CTextSettings block;
    LoadGridTextSettings(block, *text);
    block.text = "OUT";
    block.rtfText = "{\\rtf1 OUT}";
    block.angle = 180;
    ASSERT_EQ(ApplyGridTextSettings(doc, *text, block, true), 0);
    block.enabled = false;
    const int notices = viewer.notices;
    ASSERT_EQ(ApplyGridTextSettings(doc, *text, block, false), 0);
    EXPECT_GT(viewer.notices, notices);
    EXPECT_TRUE(doc.changed);
    const std::string after = File();
    EXPECT_NE(after.find("Text=\"OUT\"\r\nRTF=\"{\\rtf1 OUT}\"\r\nPx=40,80"), std::string::npos) << after;
    EXPECT_NE(after.find("Angle=180"), std::string::npos) << after;
    EXPECT_NE(after.find("Enable=False"), std::string::npos) << after;
    EXPECT_STREQ(doc.UndoRecord()->Name(), "change text");
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), before);
}

TEST_F(GridTextEdits, GridSnapSwitchedOnMovesTheTextToItsNearestGridPoint)
{
    CCirText* text = Text("IN");
    text->gridSnap = 0;
    text->x = 43;
    text->y = 85;
    CTextSettings block;
    LoadGridTextSettings(block, *text);
    block.gridSnap = true;
    ASSERT_EQ(ApplyGridTextSettings(doc, *text, block, true), 0);
    EXPECT_EQ(text->x, 40);
    EXPECT_EQ(text->y, 88);
    EXPECT_TRUE(text->flags & kTextNamesNode);
}

TEST_F(GridTextEdits, AnArrayStandsAtThePitchesNumberedOnAndOneUndoRemovesIt)
{
    const std::string before = File();
    CTextSettings block = NewGridTextSettings(false);
    block.text = "R1";
    const CAddTextsResult result = AddGridTexts(doc, 0, 0, 80, 80, block, CTextArray{3, 5, 2, 2}, false, false);
    ASSERT_EQ(result.status, 0);
    ASSERT_EQ(result.added.size(), 6u);
    const struct {
        const char* text;
        int x, y;
    } expected[] = {{"R1", 80, 80}, {"R2", 120, 80}, {"R3", 160, 80}, {"R4", 80, 96}, {"R5", 120, 96}, {"R6", 160, 96}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(result.added[i]->text, expected[i].text) << i;
        EXPECT_EQ(result.added[i]->x, expected[i].x) << i;
        EXPECT_EQ(result.added[i]->y, expected[i].y) << i;
        EXPECT_TRUE(result.added[i]->flags & kTextNamesNode) << i;
    }
    EXPECT_STREQ(doc.UndoRecord()->Name(), "Add Text");
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), before);
}

TEST_F(GridTextEdits, ANegativePitchKeepsXAtEight)
{
    CTextSettings block = NewGridTextSettings(false);
    block.text = "N9";
    const CAddTextsResult result = AddGridTexts(doc, 0, 0, 24, 40, block, CTextArray{3, -2, 1, 2}, false, false);
    ASSERT_EQ(result.added.size(), 3u);
    EXPECT_EQ(result.added[0]->x, 24);
    EXPECT_EQ(result.added[1]->x, 8);
    EXPECT_EQ(result.added[2]->x, 8);
    EXPECT_EQ(result.added[2]->text, "N11");
}

TEST_F(GridTextEdits, AttachingMovesANewTextOntoAPinWithinOneGridUnit)
{
    CTextSettings block = NewGridTextSettings(false);
    block.text = "A";
    const CAddTextsResult attached = AddGridTexts(doc, 0, 0, 104, 96, block, CTextArray{1, 5, 1, 2}, false, true);
    ASSERT_EQ(attached.added.size(), 1u);
    EXPECT_EQ(attached.added[0]->x, 96);
    EXPECT_EQ(attached.added[0]->y, 104);
    // A flag stays where it was placed, with its flag bit.
    const CAddTextsResult flag = AddGridTexts(doc, 0, 0, 104, 96, block, CTextArray{}, true, true);
    ASSERT_EQ(flag.added.size(), 1u);
    EXPECT_EQ(flag.added[0]->x, 104);
    EXPECT_TRUE(flag.added[0]->flags & 1);
}

TEST_F(GridTextEdits, AnEmptyTextOrRefusedCountsAddNothing)
{
    CTextSettings block = NewGridTextSettings(false);
    EXPECT_TRUE(AddGridTexts(doc, 0, 0, 80, 80, block, CTextArray{}, false, false).added.empty());
    block.text = "X";
    const CAddTextsResult refused = AddGridTexts(doc, 0, 0, 80, 80, block, CTextArray{33, 5, 32, 2}, false, false);
    EXPECT_NE(refused.status, 0);
    EXPECT_TRUE(refused.added.empty());
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "Instances must be >0 and their product can not exceed 1024.");
    EXPECT_EQ(doc.UndoRecord(), nullptr);
    EXPECT_EQ(Texts().size(), 2u);
}

} // namespace grid_text_edits_test

namespace {

// Two sections, the first with two drawing pages and a text page: a flag's label names its section
// and its page; a section of one drawing page names no page; a circuit of one section names no
// section. Grid texts that are no flags, empty flags, flags of a loaded level and flags of a section
// the circuit does not have are not listed.
TEST(FlagList, TheLabelsNameTheSectionAndThePageWhereThereAreSeveral)
{
    testdoubles::MessageEnvironment env;
    TempDir dir;
    const std::string path = dir / "flags.cir";
    WriteBytes(path, R"([Main]
FileType=CIR
Version=11.01
Program=Ondrix

[Grid Text]
Text="IN"
Px=120,80

[Flag]
Text="CLK"
Px=400,200

[Flag]
Text="RST"
Px=80,96
Page=2

[Flag]
Text="OUT"
Px=64,64
Section=1

[Section]
Index=0
Name="Main"
Type=Main
Enable=True

[Section]
Index=1
Name="Amp"
Type=Macro
Enable=True

[Page]
Index=0
Section=0
Print=True
Enable=True
Name=Main

[Page]
Index=1
Section=0
Type=Text
Print=True
Enable=True
Name=Text

[Page]
Index=2
Section=0
Print=True
Enable=True
Name=Second

[Page]
Index=0
Section=1
Print=True
Enable=True
Name=Amp
)");
    CCirDoc doc;
    ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
    CCirText extra;
    extra.flags = 1;
    extra.text = "";
    doc.circuit.AppendCopy(extra);   // empty
    extra.text = "DEEP";
    extra.level = 2;
    doc.circuit.AppendCopy(extra);   // of a loaded level
    extra.level = 1;
    extra.section = 9;
    doc.circuit.AppendCopy(extra);   // no such section
    std::vector<std::string> labels;
    std::vector<std::tuple<int, int, int, int>> places;
    for (const CFlagEntry& flag : ListFlags(doc.circuit)) {
        labels.push_back(flag.label);
        places.emplace_back(flag.section, flag.page, flag.text->x, flag.text->y);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Main:Main:CLK", "Main:Second:RST", "Amp:OUT"}));
    EXPECT_EQ(places, (std::vector<std::tuple<int, int, int, int>>{{0, 0, 400, 200}, {0, 2, 80, 96}, {1, 0, 64, 64}}));

    // One section of one drawing page: the flag's text alone.
    const std::string single = dir / "single.cir";
    WriteBytes(single, "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n[Flag]\nText=\"CLK\"\nPx=400,200\n");
    CCirDoc one;
    ASSERT_EQ(ReadCircuitFile(one, single, 0), kStatusOk);
    const std::vector<CFlagEntry> flags = ListFlags(one.circuit);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].label, "CLK");
}

} // namespace

namespace grid_text_edits_test {

constexpr const char* kTwoPages = R"([Main]
FileType=CIR
Version=11.01
Program=Ondrix

[Grid Text]
Text="IN"
Px=40,80
GridSnap=True

[Grid Text]
Text=".tran 1m"
Px=200,200
GridSnap=True

[Section]
Index=0
Name="Main"
Type=Main
Enable=True

[Section]
Index=1
Name="Amp"
Type=Macro
Enable=True

[Page]
Index=0
Section=0
Print=True
Enable=True
Name=Main

[Page]
Index=1
Section=0
Type=Text
Print=True
Enable=True
Name=Text

[Text Area]
Section=0
Page=1
Text=* the models

[Page]
Index=0
Section=1
Print=True
Enable=True
Name=Amp
)";

class MoveTextEdits : public ::testing::Test {
public:
    void SetUp() override
    {
        const std::string path = dir / "start.cir";
        WriteBytes(path, kTwoPages);
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
        doc.Subscribe(viewer);
    }
    std::string File()
    {
        const std::string path = dir / ("f" + std::to_string(++written) + ".cir");
        EXPECT_EQ(WriteCircuitFile(doc, path), kStatusOk);
        return ReadBytes(path);
    }
    std::string PageText() { return doc.circuit.GetSection(0)->Page(1)->Text(); }

    testdoubles::MessageEnvironment env;
    TempDir dir;
    CCirDoc doc;
    Viewer viewer;
    int written = 0;
};

// The two grid texts go to the end of the text page, a line each, and leave the drawing page; the
// range given back is what they fill. Undone, the file is as it was.
TEST_F(MoveTextEdits, GridTextsGoToTheEndOfTheSectionsTextPage)
{
    const std::string before = File();
    const std::string pageBefore = PageText();
    int page = -1;
    std::pair<size_t, size_t> moved;
    ASSERT_EQ(MoveTextsToTextPage(doc, 0, ItemsOfPage(doc, 0, 0).texts, &page, &moved), 0);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Move Text");
    EXPECT_TRUE(ItemsOfPage(doc, 0, 0).texts.empty());
    const std::string text = PageText();
    EXPECT_EQ(text.substr(0, pageBefore.size()), pageBefore);
    EXPECT_EQ(text.substr(moved.first, moved.second - moved.first), "IN\n.tran 1m\n");
    EXPECT_EQ(moved.second, text.size());
    const std::string after = File();
    EXPECT_NE(after.find("Text=IN\r\nText=.tran 1m\r\n"), std::string::npos) << after;
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), before);
}

// A line of the text page becomes a grid text at the point given on the section's drawing page,
// without its line break, and leaves the page; undone, the file is as it was.
TEST_F(MoveTextEdits, ALineOfTheTextPageBecomesAGridTextAtThePoint)
{
    const std::string before = File();
    const std::string text = PageText();
    const size_t end = text.find('\n') == std::string::npos ? text.size() : text.find('\n') + 1;
    CCirText* made = nullptr;
    ASSERT_EQ(MoveTextToDrawingPage(doc, 0, 1, 0, end, 96, 160, &made), 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Move Text");
    EXPECT_EQ(made->text, "* the models");
    EXPECT_EQ(std::make_tuple(made->section, made->page, made->x, made->y), std::make_tuple(0, 0, 96, 160));
    EXPECT_EQ(PageText(), text.substr(end));
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), before);
}

// Each refusal says why and changes nothing.
TEST_F(MoveTextEdits, RefusalsSayWhyAndChangeNothing)
{
    const std::string before = File();
    CTxtDoc textCircuit;
    CCirDoc other;
    ASSERT_EQ(ReadCircuitFile(other, dir / "start.cir", 0), kStatusOk);
    int page = -1;
    std::pair<size_t, size_t> moved;
    CCirText* made = nullptr;
    std::vector<CCirText*> texts = ItemsOfPage(doc, 0, 0).texts;
    const struct {
        std::function<int()> edit;
        const char* message;
    } cases[] = {
        {[&] { return MoveTextsToTextPage(doc, 0, {}, &page, &moved); }, "No object is given"},
        {[&] { return MoveTextsToTextPage(doc, 0, ItemsOfPage(other, 0, 0).texts, &page, &moved); },
         "An item given is not in this circuit"},
        {[&] { return MoveTextsToTextPage(doc, 1, texts, &page, &moved); }, "A text given is not in section 1"},
        {[&] { return MoveTextsToTextPage(textCircuit, 0, texts, &page, &moved); }, "schematic circuits only"},
        {[&] { return MoveTextToDrawingPage(doc, 0, 1, 3, 3, 8, 8, &made); }, "No text of the page is chosen"},
        {[&] { return MoveTextToDrawingPage(doc, 0, 1, 0, 9999, 8, 8, &made); }, "No text of the page is chosen"},
        {[&] { return MoveTextToDrawingPage(doc, 0, 0, 0, 2, 8, 8, &made); }, "is not a text page"},
        {[&] { return MoveTextToDrawingPage(doc, 1, 0, 0, 2, 8, 8, &made); }, "is not a text page"},
        {[&] { return MoveTextToDrawingPage(textCircuit, 0, 1, 0, 2, 8, 8, &made); }, "schematic circuits only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        env.presenter.boxes.clear();
        EXPECT_EQ(c.edit(), kStatusAlreadyReported);
        ASSERT_EQ(env.presenter.boxes.size(), 1u);
        EXPECT_NE(env.presenter.boxes[0].text.find(c.message), std::string::npos) << env.presenter.boxes[0].text;
        EXPECT_EQ(doc.UndoRecord(), nullptr);
        EXPECT_EQ(File(), before);
    }
    // A section without a text page keeps its texts.
    CCirText note;
    note.section = 1;
    note.text = "X";
    CCirText& inAmp = doc.circuit.AppendCopy(note);
    env.presenter.boxes.clear();
    EXPECT_EQ(MoveTextsToTextPage(doc, 1, {&inAmp}, &page, &moved), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_NE(env.presenter.boxes[0].text.find("no text page"), std::string::npos);
    EXPECT_EQ(doc.UndoRecord(), nullptr);
}

// Build Command on a text page: the statement goes in on a line of its own (CR LF before and
// after it) at the caret, or in place of the range chosen; the caret given back stands after it.
// Each is one undo step "Build Command" that gives the file back.
TEST_F(MoveTextEdits, TheStatementGoesIntoTheTextPageOnALineOfItsOwn)
{
    const std::string before = File();
    const struct {
        size_t begin, end;
        const char* page;
    } cases[] = {
        {12, 12, "* the models\r\n.tran 1m 5m\r\n"},
        {0, 0, "\r\n.tran 1m 5m\r\n* the models"},
        {2, 12, "* \r\n.tran 1m 5m\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        size_t caret = 0;
        ASSERT_EQ(InsertTextPageStatement(doc, 0, 1, c.begin, c.end, ".tran 1m 5m", &caret), 0);
        EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Build Command");
        EXPECT_EQ(PageText(), c.page);
        EXPECT_EQ(caret, c.begin + std::string("\r\n.tran 1m 5m\r\n").size());
        EXPECT_NE(File().find("Text=.tran 1m 5m"), std::string::npos);
        ASSERT_EQ(doc.UndoStep(), 1);
        EXPECT_EQ(File(), before);
    }
}

// Font... on a text page: the page's "Font" key says the font, written with the page and read back
// from the file; the same font again makes no step; undone, the file is as it was.
TEST_F(MoveTextEdits, ATextPageKeepsItsFontInTheFile)
{
    const std::string before = File();
    // The default face (Arial): a face new to the program's face table would stay in it for the
    // tests that follow.
    FontSpec plain;
    plain.SetDefault();
    plain.height = -13;
    FontSpec font = plain;
    font.height = -27;
    font.styleBits = kFontBold;
    font.color = 0x0000FF;
    EXPECT_FALSE(FontSpecDiffers(TextPageFontOf(*doc.circuit.GetSection(0)->Page(1), plain), plain));
    ASSERT_EQ(SetTextPageFont(doc, 0, 1, font), 0);
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Font Change");
    EXPECT_TRUE(doc.changed);
    const std::string after = File();
    EXPECT_NE(after.find("Font=Height=-27,FStyle=" + std::to_string(kFontBold) + ",Color="), std::string::npos) << after;
    EXPECT_NE(after.find(",Name=Arial"), std::string::npos) << after;
    CCirDoc reread;
    const std::string path = dir / "font.cir";
    WriteBytes(path, after);
    ASSERT_EQ(ReadCircuitFile(reread, path, 0), kStatusOk);
    const FontSpec read = TextPageFontOf(*reread.circuit.GetSection(0)->Page(1), plain);
    EXPECT_EQ(std::make_tuple(read.height, read.styleBits & 0x0F, read.color, read.faceIndex),
              std::make_tuple(font.height, font.styleBits & 0x0F, font.color, font.faceIndex));
    const CUndoRecord* step = doc.UndoRecord();
    ASSERT_EQ(SetTextPageFont(doc, 0, 1, font), 0);
    EXPECT_EQ(doc.UndoRecord(), step) << "the page has the font already";
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), before);
}

// The refusals of the text-page edits say why and change nothing.
TEST_F(MoveTextEdits, TextPageEditsRefuseWhatTheyCannotDo)
{
    const std::string before = File();
    CTxtDoc textCircuit;
    size_t caret = 0;
    FontSpec font;
    font.SetDefault();
    const struct {
        std::function<int()> edit;
        const char* message;
    } cases[] = {
        {[&] { return InsertTextPageStatement(doc, 0, 0, 0, 0, ".op", &caret); }, "is not a text page"},
        {[&] { return InsertTextPageStatement(doc, 0, 7, 0, 0, ".op", &caret); }, "is not a text page"},
        {[&] { return InsertTextPageStatement(doc, 0, 1, 0, 0, "", &caret); }, "The statement is empty"},
        {[&] { return InsertTextPageStatement(doc, 0, 1, 4, 99, ".op", &caret); }, "beyond the page's text"},
        {[&] { return InsertTextPageStatement(doc, 0, 1, 4, 2, ".op", &caret); }, "beyond the page's text"},
        {[&] { return InsertTextPageStatement(textCircuit, 0, 1, 0, 0, ".op", &caret); }, "schematic circuits only"},
        {[&] { return SetTextPageFont(doc, 0, 0, font); }, "is not a text page"},
        {[&] { return SetTextPageFont(doc, 3, 1, font); }, "is not a text page"},
        {[&] { return SetTextPageFont(textCircuit, 0, 1, font); }, "schematic circuits only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        env.presenter.boxes.clear();
        EXPECT_EQ(c.edit(), kStatusAlreadyReported);
        ASSERT_EQ(env.presenter.boxes.size(), 1u);
        EXPECT_NE(env.presenter.boxes[0].text.find(c.message), std::string::npos) << env.presenter.boxes[0].text;
        EXPECT_EQ(doc.UndoRecord(), nullptr);
        EXPECT_EQ(File(), before);
    }
}

// Font Change over a grid text with rich text: its font keys and every run of its rich text take
// the font's face, size and styles; the runs keep their colours and scripts. Undone, the file is as
// it was.
TEST_F(MoveTextEdits, ARichGridTextTakesTheFontOverEveryRun)
{
    CCirText* in = ItemsOfPage(doc, 0, 0).texts[0];
    CTextSettings settings;
    LoadGridTextSettings(settings, *in);
    CRichText rich;
    rich.baseFace = "Times New Roman";
    rich.Append(CRichFormat{kFontItalic, kScriptNone, 16, "Times New Roman", 0x0000FF, kColorNone}, "I");
    rich.Append(CRichFormat{0, kScriptSub, 0, "", kColorNone, kColorNone}, "N");
    settings.rtfText = WriteRtf(rich);
    ASSERT_EQ(ApplyGridTextSettings(doc, *in, settings, true), 0);
    const std::string before = File();
    FontSpec font;
    font.SetDefault();
    font.height = -27;
    font.styleBits = kFontBold | kFontUnderline;
    CPageItems items;
    items.texts.push_back(in);
    ASSERT_EQ(SetItemsFont(doc, items, {}, font), 0);
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Font Change");
    LoadGridTextSettings(settings, *in);
    EXPECT_EQ(settings.font.height, -27);
    CRichText now;
    ASSERT_TRUE(ParseRtf(settings.rtfText, now)) << settings.rtfText;
    EXPECT_EQ(now.PlainText(), "IN");
    ASSERT_EQ(now.runs.size(), 2u);
    const int halfPoints = (FontHeightToTwips(-27) + 5) / 10;
    for (const CRichRun& run : now.runs) {
        SCOPED_TRACE(run.text);
        EXPECT_EQ(run.format.halfPoints, halfPoints);
        EXPECT_EQ(run.format.style, kFontBold | kFontUnderline);
        EXPECT_TRUE(run.format.face.empty() || run.format.face == "Arial") << run.format.face;
    }
    EXPECT_EQ(now.baseFace, "Arial");
    EXPECT_EQ(now.runs[0].format.color, 0x0000FFu);
    EXPECT_EQ(now.runs[1].format.script, kScriptSub);
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), before);
}

} // namespace grid_text_edits_test
