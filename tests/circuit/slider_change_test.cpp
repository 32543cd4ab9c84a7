// What a slider does to its circuit without windows: its range and steps by hand (Linear 10% of
// 1k..10k is 900, Log's factor 10^0.1), the key values with their clamping, the value at a trackbar
// position and back, the Link's target and display name, and a change written into a schematic's
// part as one undo step that a failed run can take back.
#include "circuit/slider_change.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/cir_doc.h"
#include "circuit/cir_file.h"
#include "cirdata/circuit_records.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "support/undo_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr const char* kSliderSchematic = R"([Main]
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

[CompDef]
Name=Battery
Definition=Battery
Shape=Battery
Mask=6144
Label Offset=0,0,0,0
PinCnt=2
Pin="Plus",0,0
Pin="Minus",6,0

[Comp]
Name=Resistor
Px=96,104

[Attr]
ON=-28,4,PART
V=R1
Style=8192

[Attr]
ON=-28,18,RESISTANCE
V=1K
Style=8192

[Comp]
Name=Battery
Px=200,104

[Attr]
ON=16,-12,PART
V=V1
Style=8192

[Attr]
ON=16,0,VALUE
V=DC 5 ; supply
Style=8192
)";

CSliderFloats LinearSlider(const char* min, const char* max, const char* step)
{
    CSliderFloats slider;
    slider.minText = min;
    slider.maxText = max;
    slider.stepSize = step;
    slider.method = kSliderLinear;
    return slider;
}

CSliderRange RangeOf(const CSliderFloats& slider)
{
    CSliderRange range;
    EXPECT_EQ(GetSliderRange(slider, nullptr, range), "");
    return range;
}

double KeyValue(const CSliderFloats& slider, double current, int command)
{
    CSliderRange range = RangeOf(slider);
    range.current = current;
    double value = -1.0;
    EXPECT_TRUE(SliderKeyValue(slider, range, command, nullptr, &value)) << command;
    return value;
}

TEST(SliderSteps, TheKeysStepLinearAndLogRangesAndHoldTheEnds)
{
    testdoubles::MessageEnvironment env;
    CSliderFloats linear = LinearSlider("1k", "10k", "10%");
    // 10% of 9k is 900: Up from 5k gives 5.9k, Page Up 14k held at 10k.
    EXPECT_DOUBLE_EQ(KeyValue(linear, 5e3, kSliderCmdUp), 5.9e3);
    EXPECT_DOUBLE_EQ(KeyValue(linear, 5e3, kSliderCmdRight), 5.9e3);
    EXPECT_DOUBLE_EQ(KeyValue(linear, 5e3, kSliderCmdDown), 4.1e3);
    EXPECT_DOUBLE_EQ(KeyValue(linear, 5e3, kSliderCmdPageUp), 10e3);
    EXPECT_DOUBLE_EQ(KeyValue(linear, 5e3, kSliderCmdPageDown), 1e3);

    CSliderFloats log = linear;
    log.method = kSliderLog;
    const double factor = std::pow(10.0, 0.1);
    EXPECT_NEAR(GetSliderLogFactor(log, 1e3, 1e4, nullptr), factor, 1e-12);
    EXPECT_NEAR(KeyValue(log, 2e3, kSliderCmdUp), 2e3 * factor, 1e-9);
    EXPECT_NEAR(KeyValue(log, 2e3, kSliderCmdDown), 2e3 / factor, 1e-9);
    // Page Up multiplies by ten times the factor: 2k * 12.59 is past the end.
    EXPECT_DOUBLE_EQ(KeyValue(log, 2e3, kSliderCmdPageUp), 10e3);
    EXPECT_DOUBLE_EQ(KeyValue(log, 9e3, kSliderCmdPageDown), 1e3);

    CSliderFloats list;
    list.method = kSliderList;
    list.listText = "1k, 2.2k, 4.7k";
    EXPECT_DOUBLE_EQ(KeyValue(list, 2.2e3, kSliderCmdUp), 4.7e3);
    EXPECT_DOUBLE_EQ(KeyValue(list, 2.2e3, kSliderCmdDown), 1e3);
    CSliderRange range = RangeOf(list);
    range.current = 4.7e3;
    double value = 0.0;
    EXPECT_FALSE(SliderKeyValue(list, range, kSliderCmdUp, nullptr, &value));
    EXPECT_FALSE(SliderKeyValue(list, range, 12345, nullptr, &value));

    // Home and End give the ends in every method.
    for (const CSliderFloats* slider : {&linear, &log, &list}) {
        EXPECT_DOUBLE_EQ(KeyValue(*slider, 2.2e3, kSliderCmdHome), 1e3);
        EXPECT_DOUBLE_EQ(KeyValue(*slider, 2.2e3, kSliderCmdEnd), slider == &list ? 4.7e3 : 10e3);
    }
}

TEST(SliderSteps, StepSizesRangesAndTheirEdges)
{
    testdoubles::MessageEnvironment env;
    // "0%" is 1%; an absolute 0 steps by 0.1; the sign follows the range.
    EXPECT_DOUBLE_EQ(GetSliderStep(LinearSlider("0", "1", "0%"), 200.0, nullptr), 2.0);
    EXPECT_DOUBLE_EQ(GetSliderStep(LinearSlider("0", "1", "0"), 200.0, nullptr), 0.1);
    EXPECT_DOUBLE_EQ(GetSliderStep(LinearSlider("0", "1", "25"), -200.0, nullptr), -25.0);
    // Equal ends become min to min + 1; ends in the wrong order are swapped.
    CSliderRange range = RangeOf(LinearSlider("1k", "1k", "10%"));
    EXPECT_DOUBLE_EQ(range.min, 1e3);
    EXPECT_DOUBLE_EQ(range.max, 1e3 + 1.0);
    range = RangeOf(LinearSlider("5", "2", "10%"));
    EXPECT_DOUBLE_EQ(range.min, 2.0);
    EXPECT_DOUBLE_EQ(range.max, 5.0);
    // Log: ends and value not above 0 read as 1e-6.
    CSliderFloats log = LinearSlider("0", "10", "10%");
    log.method = kSliderLog;
    EXPECT_DOUBLE_EQ(RangeOf(log).min, 1e-6);
    // A text that does not read says so and leaves the range as it was.
    CSliderRange kept;
    kept.min = 7.0;
    EXPECT_NE(GetSliderRange(LinearSlider("1kk", "2k", "1"), nullptr, kept).find("Min \"1kk\""), std::string::npos);
    EXPECT_DOUBLE_EQ(kept.min, 7.0);
}

TEST(SliderSteps, PositionsAndValuesOfTheTrackbar)
{
    testdoubles::MessageEnvironment env;
    const CSliderFloats linear = LinearSlider("500", "2k", "100");
    const CSliderRange range = RangeOf(linear);
    // 200 pixels: the middle is 1250, cut to 1200; the ends are the ends.
    EXPECT_DOUBLE_EQ(SliderValueAtPosition(linear, range, 100.0, 200.0, nullptr), 1200.0);
    EXPECT_DOUBLE_EQ(SliderValueAtPosition(linear, range, 0.0, 200.0, nullptr), 500.0);
    EXPECT_DOUBLE_EQ(SliderValueAtPosition(linear, range, 200.0, 200.0, nullptr), 2000.0);
    EXPECT_DOUBLE_EQ(SliderPositionOfValue(linear, range, 1250.0, 200.0), 100.0);

    CSliderFloats log = LinearSlider("1k", "100k", "10%");
    log.method = kSliderLog;
    const CSliderRange logRange = RangeOf(log);
    // Two decades over 200 pixels, a step a tenth of the range: 10k lies at 100.
    EXPECT_NEAR(SliderPositionOfValue(log, logRange, 10e3, 200.0), 100.0, 1e-9);
    EXPECT_NEAR(SliderValueAtPosition(log, logRange, 100.0, 200.0, nullptr), 10e3, 1e-6);
    // Whole factors of 100^0.1 from 1k: 112 pixels is 5.6 steps, rounded to 6.
    EXPECT_NEAR(SliderValueAtPosition(log, logRange, 108.0, 200.0, nullptr), 10e3, 1e-6);
    EXPECT_NEAR(SliderValueAtPosition(log, logRange, 112.0, 200.0, nullptr), 10e3 * std::pow(100.0, 0.1), 1e-6);

    CSliderFloats list;
    list.method = kSliderList;
    list.listText = "1, 10, 100";
    EXPECT_DOUBLE_EQ(SliderValueAtPosition(list, RangeOf(list), 80.0, 200.0, nullptr), 10.0);
    EXPECT_DOUBLE_EQ(SliderValueAtPosition(list, RangeOf(list), 190.0, 200.0, nullptr), 100.0);
}

class SliderChange : public ::testing::Test {
public:
    void SetUp() override
    {
        const std::string path = dir / "slider.cir";
        WriteBytes(path, kSliderSchematic);
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
        doc.Subscribe(watcher);
        slider = LinearSlider("500", "2k", "100");
        slider.link = "R1";
        slider.document = &doc;
    }
    std::string Resistance()
    {
        for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next) {
            const CCirRecord* object = ObjectOfNode(node);
            if (object->kind == kObjComponent && object->GetAttrValue(CirAttr(kAttrPart)) == "R1")
                return object->GetAttrValue(CirAttr(kAttrResistance));
        }
        return "";
    }
    // Stands for the window, so that the edits record their undo steps.
    struct CShown : CDocObserver {
        void OnDocChange(CDoc&, const CDocChange&) override {}
        bool ShowsDocument() const override { return true; }
    } watcher;
    testdoubles::MessageEnvironment env;
    TempDir dir;
    CCirDoc doc;
    CSliderFloats slider;
};

TEST_F(SliderChange, AChangeIsOneUndoStepAndAFailedRunTakesItBack)
{
    EXPECT_EQ(RefreshSliderValue(slider), "");
    EXPECT_EQ(slider.valueKnown, 1);
    EXPECT_DOUBLE_EQ(slider.value, 1e3);

    CSliderChange change = ApplySliderChange(doc, slider, 1500.0);
    EXPECT_TRUE(change.changed);
    EXPECT_EQ(change.message, "");
    EXPECT_EQ(Resistance(), "1.5K");
    ASSERT_NE(doc.UndoRecord(), nullptr);
    EXPECT_EQ(doc.UndoRecord()->name, "Slider change for R1 to 1.5K");
    EXPECT_TRUE(doc.changed);

    // The same value again changes nothing; a value past the end is held at it.
    EXPECT_FALSE(ApplySliderChange(doc, slider, 1500.0).changed);
    change = ApplySliderChange(doc, slider, 1e9);
    EXPECT_TRUE(change.changed);
    EXPECT_EQ(Resistance(), "2K");

    // Taken back: 1.5K again, with nothing to redo.
    EXPECT_TRUE(TakeBackSliderChange(doc, slider, change));
    EXPECT_EQ(Resistance(), "1.5K");
    EXPECT_DOUBLE_EQ(slider.value, 1500.0);
    EXPECT_EQ(doc.RedoRecord(), nullptr);
    EXPECT_FALSE(TakeBackSliderChange(doc, slider, change));
}

TEST_F(SliderChange, LinksThatNameNoTargetAreRefusedAndChangeNothing)
{
    const struct {
        const char* link;
        const char* message;
    } cases[] = {
        {"R9", "There is no part named R9 in the circuit."},
        {"R1(WIDTH)", "The part R1 has no attribute WIDTH."},
        {"R1(RESISTANCE", "The slider's quantity \"R1(RESISTANCE\" cannot be read."},
        {"PARAM GAIN", "The circuit defines no symbol GAIN (.DEFINE or .PARAM)."},
        {"NPN Q2N(BF)", "The circuit has no .MODEL statement of NPN Q2N."},
        {"", "The slider names no quantity."},
    };
    for (const auto& c : cases) {
        slider.link = c.link;
        const CSliderChange change = ApplySliderChange(doc, slider, 1500.0);
        EXPECT_FALSE(change.changed) << c.link;
        EXPECT_NE(change.message.find(c.message), std::string::npos) << change.message;
        EXPECT_EQ(Resistance(), "1K");
        EXPECT_EQ(doc.UndoRecord(), nullptr);
    }
    // A value text with a prefix and text after its number: the number is read.
    CSliderTarget target;
    ASSERT_EQ(ResolveSliderLink(doc, "v1", target), "");
    EXPECT_EQ(target.attribute, "VALUE");
    double value = 0.0;
    std::string why;
    ASSERT_TRUE(SliderTargetValue(doc, target, &value, &why)) << why;
    EXPECT_DOUBLE_EQ(value, 5.0);
    EXPECT_EQ(SliderDisplayName("R1(RESISTANCE)"), "R1.RESISTANCE");
    EXPECT_EQ(SliderDisplayName("R1"), "R1");
}

TEST_F(SliderChange, TheDialogsChecksNameTheFieldAtFault)
{
    slider.link = "R1";
    EXPECT_EQ(CheckSliderDefinition(doc, slider).message, "");
    slider.maxText = "500";
    const CSliderCheck zero = CheckSliderDefinition(doc, slider);
    EXPECT_EQ(zero.message, "The slider's range has no width: Min and Max are both 500.");
    EXPECT_EQ(zero.field, kSliderFieldMax);
    slider.maxText = "2k";
    slider.method = kSliderLog;
    slider.minText = "-1";
    EXPECT_EQ(CheckSliderDefinition(doc, slider).message, SliderLogRangeMessage());
    EXPECT_EQ(CheckSliderDefinition(doc, slider).field, kSliderFieldMin);
    slider.method = kSliderList;
    slider.listText = "1k,,2k";
    EXPECT_EQ(CheckSliderDefinition(doc, slider).field, kSliderFieldList);
    slider.listText = "1k,2k";
    slider.stepSize = "a b";
    EXPECT_EQ(CheckSliderDefinition(doc, slider).field, kSliderFieldStep);
}

// The value texts a component slider reads: the number alone, or a prefix "AC " / "DC " and a tail
// kept around it through the rebuild format.
TEST(ComponentSliderValues, TheNumberIsReadAndTheTextAroundItKept)
{
    const struct {
        const char* text;
        double value;
        const char* rebuild;
        bool read;
    } cases[] = {
        {"1K", 1e3, "", true},
        {"DC 5 ; supply", 5.0, "DC %s ; supply", true},
        {"ac 2 50%", 2.0, "ac %s 50%%", true},
        {"4.7u", 4.7e-6, "", true},
        {"", 1.0, "", true},
        {"abc", 0.0, "", false},
    };
    for (const auto& c : cases) {
        const CComponentValue read = ReadComponentValue(c.text);
        EXPECT_EQ(read.read, c.read) << c.text;
        EXPECT_NEAR(read.value, c.value, std::fabs(c.value) * 1e-12) << c.text;
        EXPECT_EQ(read.rebuild, c.rebuild) << c.text;
    }
}

CCirRecord* PartNamed(CCirDoc& doc, const std::string& name)
{
    for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (object->kind == kObjComponent && object->GetAttrValue(CirAttr(kAttrPart)) == name)
            return object;
    }
    return nullptr;
}

// The arrow keys on R1 (1K) and V1 ("DC 5 ; supply") at 10 % a step: the range is -base to 3 base
// around the first value, kept while the value moves; each step is one undo step named after it;
// only V1's number changes; the range's end holds; Undo takes a step back.
TEST_F(SliderChange, TheArrowKeysStepComponentsAroundTheirFirstValue)
{
    doc.circuit.StampObjectIds();
    CCirRecord* r1 = PartNamed(doc, "R1");
    CCirRecord* v1 = PartNamed(doc, "V1");
    ASSERT_NE(r1, nullptr);
    ASSERT_NE(v1, nullptr);
    EXPECT_TRUE(HasComponentSlider(*r1));
    EXPECT_TRUE(HasComponentSlider(*v1));
    CSliderRange range = ComponentSliderRange(*r1, doc.GetThread());
    EXPECT_DOUBLE_EQ(range.min, -1e3);
    EXPECT_DOUBLE_EQ(range.max, 3e3);
    EXPECT_DOUBLE_EQ(ComponentSliderStep(range, 10.0), 400.0);
    EXPECT_DOUBLE_EQ(ComponentSliderStep(range, 0.0), 40.0);

    std::string why;
    EXPECT_EQ(StepComponentSliders(doc, {r1->objectId}, true, 10.0, &why), 1);
    EXPECT_EQ(why, "");
    EXPECT_EQ(Resistance(), "1.4K");
    ASSERT_NE(doc.UndoRecord(), nullptr);
    EXPECT_EQ(doc.UndoRecord()->name, "Slider change for R1 to 1.4K");
    EXPECT_EQ(r1->GetAttrValue(CirAttr(" SLIDER_ORG ")), "1000");
    // The range stays on the first value.
    range = ComponentSliderRange(*r1, doc.GetThread());
    EXPECT_DOUBLE_EQ(range.min, -1e3);
    EXPECT_DOUBLE_EQ(range.max, 3e3);
    EXPECT_DOUBLE_EQ(range.current, 1.4e3);

    EXPECT_EQ(StepComponentSliders(doc, {r1->objectId, v1->objectId}, true, 10.0, &why), 2);
    EXPECT_EQ(Resistance(), "1.8K");
    EXPECT_EQ(v1->GetAttrValue(CirAttr(kAttrValue)), "DC 7 ; supply");
    EXPECT_EQ(v1->GetAttrValue(CirAttr("SLIDERVALUEFORMAT")), "DC %s ; supply");
    EXPECT_EQ(doc.UndoRecord()->name, "Slider change for V1 to 7");

    // Held at the end: 3K, and a further step changes nothing.
    for (int i = 0; i < 5; ++i)
        StepComponentSliders(doc, {r1->objectId}, true, 10.0, &why);
    EXPECT_EQ(Resistance(), "3K");
    const CUndoRecord* last = doc.UndoRecord();
    EXPECT_EQ(StepComponentSliders(doc, {r1->objectId}, true, 10.0, &why), 0);
    EXPECT_EQ(doc.UndoRecord(), last);
    doc.UndoStep();
    EXPECT_EQ(Resistance(), "2.6K");

    // A value that is no number is left as it is, with its message (Undo made the parts anew).
    r1 = PartNamed(doc, "R1");
    ASSERT_NE(r1, nullptr);
    r1->SetAttrValue(CirAttr(kAttrResistance), "{RX}");
    EXPECT_EQ(StepComponentSliders(doc, {r1->objectId}, false, 10.0, &why), 0);
    EXPECT_EQ(why, "The slider cannot read the value \"{RX}\" of R1.");
    EXPECT_EQ(Resistance(), "{RX}");
}

// ---- symbols and model parameters ----

// define_rc.cir (tests/gui/data/define_rc.net): R1 = {RV} with the grid text ".DEFINE RV 1K" on the schematic, and on the text
// page ".MODEL DMOD D(IS=1e-14 N=1)".
class StatementSlider : public ::testing::Test {
public:
    void SetUp() override
    {
        path = std::string(ONDRIX_TEST_DATA) + "/define_rc.cir";
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
        doc.Subscribe(watcher);
        slider = LinearSlider("500", "2k", "100");
        slider.document = &doc;
    }
    CCirText* DefineText()
    {
        for (CLinkNode* node = doc.circuit.gridTextList.head; node; node = node->next)
            if (GridTextOfNode(node)->text.rfind(".DEFINE", 0) == 0 || GridTextOfNode(node)->text.rfind(".param", 0) == 0)
                return GridTextOfNode(node);
        return nullptr;
    }
    std::string TextPage() { return doc.circuit.GetSection(0)->Page(1)->Text(); }
    struct CShown : CDocObserver {
        void OnDocChange(CDoc&, const CDocChange&) override {}
        bool ShowsDocument() const override { return true; }
    } watcher;
    testdoubles::MessageEnvironment env;
    TempDir dir;
    std::string path;
    CCirDoc doc;
    CSliderFloats slider;
};

TEST(StatementValues, DefineAndParamStatementsAndPlainNumbers)
{
    const struct {
        const char* text;
        size_t head;          // npos: no statement
        const char* symbol;
    } statements[] = {
        {".DEFINE RV 1K", 11, "RV"},
        {"  .define   gain  2.5", 18, "gain"},
        {".define {x>1} RV 1K", 17, "RV"},
        {".PARAM Gain = 3", 14, "Gain"},
        {".param a=1 b=2", 9, "a"},
        {".paramx a=1", std::string::npos, ""},
        {".param a 1", std::string::npos, ""},
        {"R1 1 2 1k", std::string::npos, ""},
        {".define", std::string::npos, ""},
    };
    for (const auto& c : statements) {
        std::string symbol;
        EXPECT_EQ(FindDefineOrParam(c.text, 0, &symbol), c.head) << c.text;
        if (c.head != std::string::npos) {
            EXPECT_EQ(symbol, c.symbol) << c.text;
        }
    }
    for (const char* number : {"1K", "2.5", "-3", "1e-14", "2.2E+3", ".5u", "10uF", "1Meg"})
        EXPECT_TRUE(IsPlainNumberText(number)) << number;
    for (const char* text : {"{2*RA}", "RA*2", "1k+2", "", ".", "e3", "RA", "1K,", "1e-"})
        EXPECT_FALSE(IsPlainNumberText(text)) << text;
}

// A slider on PARAM RV rewrites the grid text's value as one undo step, in the format typed (1K to
// 2K); Undo takes it back; saved and read again, the file has the new text.
TEST_F(StatementSlider, ASymbolsSliderRewritesItsDefineAsOneUndoStep)
{
    slider.link = "PARAM RV";
    CSliderTarget target;
    ASSERT_EQ(ResolveSliderLink(doc, slider.link, target), "");
    EXPECT_EQ(target.kind, CSliderTarget::Kind::kSymbol);
    EXPECT_EQ(target.name, "RV");
    EXPECT_EQ(RefreshSliderValue(slider), "");
    EXPECT_DOUBLE_EQ(slider.value, 1e3);
    EXPECT_EQ(CheckSliderDefinition(doc, slider).message, "");

    const CSliderChange change = ApplySliderChange(doc, slider, 2e3);
    EXPECT_TRUE(change.changed) << change.message;
    ASSERT_NE(DefineText(), nullptr);
    EXPECT_EQ(DefineText()->text, ".DEFINE RV 2K");
    ASSERT_NE(doc.UndoRecord(), nullptr);
    EXPECT_EQ(doc.UndoRecord()->name, "Slider change for PARAM RV to 2K");
    EXPECT_DOUBLE_EQ(slider.value, 2e3);
    EXPECT_TRUE(doc.changed);
    EXPECT_FALSE(ApplySliderChange(doc, slider, 2e3).changed);

    const std::string saved = dir / "saved.cir";
    ASSERT_EQ(WriteCircuitFile(doc, saved), kStatusOk);
    {
        CCirDoc again;
        ASSERT_EQ(ReadCircuitFile(again, saved, 0), kStatusOk);
        bool found = false;
        for (CLinkNode* node = again.circuit.gridTextList.head; node; node = node->next)
            found = found || GridTextOfNode(node)->text == ".DEFINE RV 2K";
        EXPECT_TRUE(found);
    }

    doc.UndoStep();
    ASSERT_NE(DefineText(), nullptr);
    EXPECT_EQ(DefineText()->text, ".DEFINE RV 1K");
    EXPECT_EQ(doc.UndoRecord(), nullptr);
}

// Symbols defined on the text page: the first statement that defines the name, a .PARAM among
// other assignments and a .define after a continued .MODEL, each changed in place.
TEST_F(StatementSlider, SymbolsOfTheTextPageAreChangedInPlace)
{
    // (Undo exchanges the circuit's records: the page is looked up anew each time.)
    doc.circuit.GetSection(0)->Page(1)->text->Edit() += "\n.MODEL DQ D(IS=1e-15\n+ N=1.5)\n.PARAM A=1 GAIN=2.5 ; gains\n.define LEN 2.2e-6\n";
    const struct {
        const char* link;
        double value;
        const char* before;
        const char* after;
    } cases[] = {
        {"PARAM GAIN", 3.0, ".PARAM A=1 GAIN=2.5 ; gains", ".PARAM A=1 GAIN=3 ; gains"},
        {"PARAM A", 1.5, ".PARAM A=1 GAIN=2.5 ; gains", ".PARAM A=1.5 GAIN=2.5 ; gains"},
        {"PARAM LEN", 3.3e-6, ".define LEN 2.2e-6", ".define LEN 3.3e-6"},
        {"D DQ(N)", 1.2, "+ N=1.5)", "+ N=1.2)"},
    };
    for (const auto& c : cases) {
        slider = LinearSlider("-1", "10", "0.1");
        slider.document = &doc;
        slider.link = c.link;
        const std::string before = TextPage();
        const CSliderChange change = ApplySliderChange(doc, slider, c.value);
        ASSERT_TRUE(change.changed) << c.link << ": " << change.message;
        std::string expected = before;
        expected.replace(expected.find(c.before), std::string(c.before).size(), c.after);
        EXPECT_EQ(doc.circuit.GetSection(0)->Page(1)->Text(), expected) << c.link;
        doc.UndoStep();
        EXPECT_EQ(doc.circuit.GetSection(0)->Page(1)->Text(), before) << c.link;
    }
}

// A slider on D DMOD(IS) rewrites the parameter in the text page's .MODEL statement, the rest of
// the statement as it was; Undo takes it back.
TEST_F(StatementSlider, AModelParametersSliderRewritesItsModelStatement)
{
    slider = LinearSlider("1e-15", "1e-13", "1e-15");
    slider.document = &doc;
    slider.link = "D DMOD(IS)";
    EXPECT_EQ(RefreshSliderValue(slider), "");
    EXPECT_DOUBLE_EQ(slider.value, 1e-14);
    const CSliderChange change = ApplySliderChange(doc, slider, 2e-14);
    EXPECT_TRUE(change.changed) << change.message;
    EXPECT_NE(TextPage().find(".MODEL DMOD D(IS=2e-14 N=1)"), std::string::npos) << TextPage();
    EXPECT_EQ(doc.UndoRecord()->name, "Slider change for D DMOD(IS) to 2e-14");
    const std::string saved = dir / "saved.cir";
    ASSERT_EQ(WriteCircuitFile(doc, saved), kStatusOk);
    {
        CCirDoc again;
        ASSERT_EQ(ReadCircuitFile(again, saved, 0), kStatusOk);
        EXPECT_NE(again.circuit.GetSection(0)->Page(1)->Text().find("IS=2e-14 N=1)"), std::string::npos);
    }
    doc.UndoStep();
    EXPECT_NE(TextPage().find(".MODEL DMOD D(IS=1e-14 N=1)"), std::string::npos) << TextPage();
}

// Symbols and parameters the circuit does not define, and values that are expressions: refused
// with their messages, nothing changed and no undo step.
TEST_F(StatementSlider, UndefinedNamesAndExpressionsAreRefusedAndChangeNothing)
{
    const struct {
        const char* link;
        const char* define;   // the grid text's text for the case
        const char* model;    // the text page's .MODEL line
        const char* message;
    } cases[] = {
        {"PARAM RX", ".DEFINE RV 1K", nullptr, "The circuit defines no symbol RX (.DEFINE or .PARAM)."},
        {"PARAM RV", ".DEFINE RV {2*RA}", nullptr,
         "The value \"{2*RA}\" of RV is an expression: a slider changes a number only."},
        {"PARAM RV", ".DEFINE RV 1K*2", nullptr, "The value \"1K*2\" of RV is an expression: a slider changes a number only."},
        {"PARAM RV", ".param RV = 1 + RA", nullptr, "The value \"1 + RA\" of RV is an expression"},
        {"D NOMOD(IS)", ".DEFINE RV 1K", nullptr, "The circuit has no .MODEL statement of D NOMOD."},
        {"NPN DMOD(IS)", ".DEFINE RV 1K", nullptr, "The circuit has no .MODEL statement of NPN DMOD."},
        {"D DMOD(BV)", ".DEFINE RV 1K", nullptr,
         "The .MODEL statement of DMOD gives no parameter BV: a slider changes a parameter the statement gives."},
        {"D DMOD(IS)", ".DEFINE RV 1K", ".MODEL DMOD D(IS={ISV} N=1)",
         "The value \"{ISV}\" of DMOD.IS is an expression: a slider changes a number only."},
        {"D DMOD(IS", ".DEFINE RV 1K", nullptr, "The slider's quantity \"D DMOD(IS\" cannot be read."},
        {"PARAM ", ".DEFINE RV 1K", nullptr, "There is no part named PARAM in the circuit."},
        {"PARAM RV", ".DEFINE RV 1K + RA ; sum", nullptr, "The value \"1K + RA\" of RV is an expression"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(DefineText(), nullptr);
        DefineText()->text = c.define;
        std::string& page = doc.circuit.GetSection(0)->Page(1)->text->Edit();
        if (c.model) {
            const size_t at = page.find(".MODEL");
            page.replace(at, page.find('\n', at) - at, c.model);
        }
        const std::string pageBefore = page;
        slider.link = c.link;
        EXPECT_NE(CheckSliderDefinition(doc, slider).message.find(c.message), std::string::npos) << c.link;
        const CSliderChange change = ApplySliderChange(doc, slider, 1500.0);
        EXPECT_FALSE(change.changed) << c.link;
        EXPECT_NE(change.message.find(c.message), std::string::npos) << change.message;
        EXPECT_EQ(DefineText()->text, c.define);
        EXPECT_EQ(page, pageBefore);
        EXPECT_EQ(doc.UndoRecord(), nullptr);
    }
}

// The arrow keys on .define and .param texts: the value steps by 10 % of -value to 3 value, in the
// format typed, one undo step each; an expression is left with its message.
TEST_F(StatementSlider, TheArrowKeysStepDefineAndParamTexts)
{
    const struct {
        const char* text;
        bool up;
        const char* stepped;
        const char* action;
    } cases[] = {
        {".DEFINE RV 1K", true, ".DEFINE RV 1.4K", "Slider change for .DEFINE RV to 1.4K"},
        {".DEFINE RV 1K", false, ".DEFINE RV 600", "Slider change for .DEFINE RV to 600"},
        {".param GAIN = 2.5", true, ".param GAIN = 3.5", "Slider change for .param GAIN = to 3.5"},
        {".DEFINE RV 1K ; the filter's R", true, ".DEFINE RV 1.4K ; the filter's R", "Slider change for .DEFINE RV to 1.4K"},
        {".param GAIN=2.5 B=1 ; two", true, ".param GAIN=3.5 B=1 ; two", "Slider change for .param GAIN= to 3.5"},
    };
    for (const auto& c : cases) {
        CCirText* text = DefineText();
        ASSERT_NE(text, nullptr);
        text->text = c.text;
        std::string why;
        EXPECT_EQ(StepDefineTexts(doc, {text}, c.up, 10.0, &why), 1) << c.text;
        EXPECT_EQ(why, "");
        ASSERT_NE(DefineText(), nullptr);
        EXPECT_EQ(DefineText()->text, c.stepped);
        ASSERT_NE(doc.UndoRecord(), nullptr);
        EXPECT_EQ(doc.UndoRecord()->name, c.action);
        doc.UndoStep();
        ASSERT_NE(DefineText(), nullptr);
        EXPECT_EQ(DefineText()->text, c.text);
    }
    CCirText* text = DefineText();
    text->text = ".DEFINE RV {2*RA}";
    std::string why;
    EXPECT_EQ(StepDefineTexts(doc, {text}, true, 10.0, &why), 0);
    EXPECT_EQ(why, "The value \"{2*RA}\" of RV is an expression: a slider changes a number only.");
    EXPECT_EQ(DefineText()->text, ".DEFINE RV {2*RA}");
    EXPECT_EQ(doc.UndoRecord(), nullptr);
}

// The range of a stepped .define or .param text stays on its first value, as a component
// slider's: each step is 10 % of -first to 3 first (not of the value it has come to), the values
// written in the format the first one was typed in; Undo keeps the first value on the text, so
// the steps after it are those of the same range; a value written otherwise is a first value again.
TEST_F(StatementSlider, ADefineTextsRangeStaysOnItsFirstValue)
{
    const struct {
        const char* text;
        std::vector<bool> keys;   // true Up, false Down
        std::vector<const char*> stepped;
    } cases[] = {
        // 1K: steps of 400 (from 1.4K a range around the present value would step by 560).
        {".DEFINE RV 1K", {true, true, false, false, false}, {"1.4K", "1.8K", "1.4K", "1K", "600"}},
        {".param GAIN = 2.5", {true, true}, {"3.5", "4.5"}},
        {".DEFINE IS 1e-14", {true, true}, {"1.4e-14", "1.8e-14"}},
        // -2: the range -2 ... 6 turned round, steps of 0.8.
        {".DEFINE VB -2", {true, true}, {"-1.2", "-.4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CCirText* text = DefineText();
        ASSERT_NE(text, nullptr);
        text->text = c.text;
        const std::string head = std::string(c.text).substr(0, std::string(c.text).rfind(' ') + 1);
        for (size_t k = 0; k < c.keys.size(); ++k) {
            std::string why;
            ASSERT_EQ(StepDefineTexts(doc, {DefineText()}, c.keys[k], 10.0, &why), 1) << k;
            EXPECT_EQ(why, "");
            EXPECT_EQ(DefineText()->text, head + c.stepped[k]) << k;
        }
        while (doc.UndoRecord())
            doc.UndoStep();
        EXPECT_EQ(DefineText()->text, c.text);
    }
    // Undo took the steps back, not the first value: 1K + 400 + 400 from the first step on again.
    CCirText* text = DefineText();
    text->text = ".DEFINE RV 1K";
    std::string why;
    ASSERT_EQ(StepDefineTexts(doc, {text}, true, 10.0, &why), 1);
    ASSERT_EQ(StepDefineTexts(doc, {DefineText()}, true, 10.0, &why), 1);
    doc.UndoStep();
    EXPECT_EQ(DefineText()->text, ".DEFINE RV 1.4K");
    ASSERT_EQ(StepDefineTexts(doc, {DefineText()}, true, 10.0, &why), 1);
    EXPECT_EQ(DefineText()->text, ".DEFINE RV 1.8K");
    ASSERT_EQ(DefineText()->sliderOrigin.size(), 1u);
    EXPECT_EQ(DefineText()->sliderOrigin.front().value, "1000");
    // A value written otherwise (the text edited to 5K) is a first value again: steps of 2K.
    DefineText()->text = ".DEFINE RV 5K";
    ASSERT_EQ(StepDefineTexts(doc, {DefineText()}, true, 10.0, &why), 1);
    EXPECT_EQ(DefineText()->text, ".DEFINE RV 7K");
    ASSERT_EQ(StepDefineTexts(doc, {DefineText()}, true, 10.0, &why), 1);
    EXPECT_EQ(DefineText()->text, ".DEFINE RV 9K");
}

} // namespace
