// The graphic object dialog's edits of schematic objects without windows: the values read from an
// object's file keys and FORMULA attribute, written back into the keys, and applied as the undo step
// "Change Object" that gives the circuit file back byte for byte.
#include "circuit/graphic_object_edits.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/cir_doc.h"
#include "circuit/cir_file.h"
#include "circuit/selection_edits.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace graphic_object_edits_test {

constexpr const char* kSchematic = R"([Main]
FileType=CIR
Version=11.01
Program=Ondrix

[Object]
Object=Line
EndPoint=ArrowF
BeginPoint=Dot
CBorder=#000000
Px=24,300,88,300

[Object]
Object=Rectangle
Rounded=True
Weight=2
CBorder=#000000
Pattern=Dash
Fill Pattern=Cross
Px=150,300,200,340

[Object]
Object=Ellipse
Weight=0
CFill=#FFFF00
CBorder=#0000FF
Px=100,300,140,340

[Object]
Object=RegionEnable
Rounded=True
CBorder=#000080
Check=True
Px=24,460,200,560

[Attr]
ON=4,4,FORMULA
V=TEMP>27
Style=8192

[Object]
Object=RegionEnable
CBorder=#000080
Px=300,460,400,560
)";

class Viewer : public CDocObserver {
public:
    void OnDocChange(CDoc&, const CDocChange&) override { ++notices; }
    bool ShowsDocument() const override { return true; }
    int notices = 0;
};

class GraphicObjectEdits : public ::testing::Test {
public:
    void SetUp() override
    {
        const std::string path = dir / "start.cir";
        WriteBytes(path, kSchematic);
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
        doc.Subscribe(viewer);
        original = File();
    }
    // The n-th graphic object of the page (file order) of the kind.
    CCirRecord* Object(int kind, int n = 0)
    {
        for (CCirRecord* object : ItemsOfPage(doc, 0, 0).objects)
            if (object->kind == kObjGraphic && object->graphicKind == kind && n-- == 0)
                return object;
        return nullptr;
    }
    std::string File()
    {
        const std::string path = dir / ("f" + std::to_string(++written) + ".cir");
        EXPECT_EQ(WriteCircuitFile(doc, path), kStatusOk);
        return ReadBytes(path);
    }
    // The file's section of an object, from its "Object=" line to the blank line after it.
    static std::string SectionOf(const std::string& file, const char* type, int n = 0)
    {
        size_t at = 0;
        const std::string key = std::string("Object=") + type + "\r\n";
        for (int i = 0; i <= n; ++i) {
            at = file.find(key, at == 0 ? 0 : at + 1);
            if (at == std::string::npos)
                return "";
        }
        return file.substr(at, file.find("\r\n\r\n", at) - at);
    }

    testdoubles::MessageEnvironment env;
    TempDir dir;
    CCirDoc doc;
    Viewer viewer;
    int written = 0;
    std::string original;
};

TEST_F(GraphicObjectEdits, TheKeysComeIntoTheValuesAndAWeightOutsideOneToTenReadsAsOne)
{
    const CGraphicObjectValues line = LoadGraphicObjectValues(*Object(kObjLine));
    EXPECT_EQ(line.options, 0x4001);   // closed arrow at the end, dot at the beginning
    EXPECT_EQ(line.style.border, 0u);
    EXPECT_EQ(line.style.fill, kColorNone);
    EXPECT_EQ(line.style.width, 1);

    const CGraphicObjectValues box = LoadGraphicObjectValues(*Object(kObjRectangle));
    EXPECT_EQ(box.options, kObjRounded);
    EXPECT_EQ(box.style.width, 2);
    EXPECT_EQ(box.style.pattern, PenStyleOf("Dash"));
    EXPECT_EQ(box.style.fillPattern, 4);   // Cross

    const CGraphicObjectValues ellipse = LoadGraphicObjectValues(*Object(kObjEllipse));
    EXPECT_EQ(ellipse.style.width, 1);
    EXPECT_EQ(ellipse.style.fill, 0x00FFFFu);      // #FFFF00 as blue-green-red
    EXPECT_EQ(ellipse.style.border, 0xFF0000u);
    EXPECT_EQ(ellipse.style.fillPattern, kHatchNone);

    const CGraphicObjectValues region = LoadGraphicObjectValues(*Object(kObjRegionEnable));
    EXPECT_EQ(region.options, kObjRounded);
    EXPECT_TRUE(region.check);
    EXPECT_EQ(region.expression, "TEMP>27");
    EXPECT_EQ(region.attrFlags & kAttrShowsValue, kAttrShowsValue);
    // A box without a FORMULA reads an empty expression shown by value.
    const CGraphicObjectValues bare = LoadGraphicObjectValues(*Object(kObjRegionEnable, 1));
    EXPECT_EQ(bare.expression, "");
    EXPECT_EQ(bare.attrFlags, kAttrShowsValue);
    EXPECT_FALSE(bare.check);
}

// One step changes the keys where they stood and keeps the rest; Undo gives the file back.
TEST_F(GraphicObjectEdits, ChangeObjectIsOneStepThatUndoGivesBackByteForByte)
{
    CCirRecord& box = *Object(kObjRectangle);
    CGraphicObjectValues values = LoadGraphicObjectValues(box);
    values.options = 0;
    values.style.width = 3;
    values.style.fill = 0x0000FF;
    values.style.fillPattern = kHatchNone;
    values.style.pattern = 0;
    const int before = viewer.notices;
    ASSERT_EQ(ApplyGraphicObjectValues(doc, box, values, true), 0);
    EXPECT_GT(viewer.notices, before);
    EXPECT_TRUE(doc.changed);
    ASSERT_NE(doc.UndoRecord(), nullptr);
    EXPECT_STREQ(doc.UndoRecord()->Name(), "Change Object");
    const std::string changed = File();
    EXPECT_EQ(SectionOf(changed, "Rectangle"),
              "Object=Rectangle\r\nWeight=3\r\nCFill=#FF0000\r\nCBorder=#000000\r\nPx=150,300,200,340");
    EXPECT_EQ(LoadGraphicObjectValues(*Object(kObjRectangle)), values);
    // A later apply of the same dialog changes the step's result, not the history.
    values.style.width = 4;
    ASSERT_EQ(ApplyGraphicObjectValues(doc, *Object(kObjRectangle), values, false), 0);
    EXPECT_NE(SectionOf(File(), "Rectangle").find("Weight=4"), std::string::npos);
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(doc.UndoRecord(), nullptr);
    EXPECT_EQ(File(), original);
}

TEST_F(GraphicObjectEdits, LineEndsAreWrittenByName)
{
    const struct {
        uint16_t options;
        const char* keys;
    } cases[] = {
        {0x4002, "Object=Line\r\nEndPoint=Arrow\r\nBeginPoint=Dot\r\nCBorder=#000000\r\nPx=24,300,88,300"},
        {0x8008, "Object=Line\r\nEndPoint=Diamond\r\nBeginPoint=Diamond\r\nCBorder=#000000\r\nPx=24,300,88,300"},
        {0x1000, "Object=Line\r\nBeginPoint=ArrowF\r\nCBorder=#000000\r\nPx=24,300,88,300"},
        {0, "Object=Line\r\nCBorder=#000000\r\nPx=24,300,88,300"},
    };
    for (const auto& c : cases) {
        CGraphicObjectValues values = LoadGraphicObjectValues(*Object(kObjLine));
        values.options = c.options;
        StoreGraphicObjectValues(values, *Object(kObjLine));
        EXPECT_EQ(SectionOf(File(), "Line"), c.keys) << c.options;
        EXPECT_EQ(LoadGraphicObjectValues(*Object(kObjLine)).options, c.options);
    }
}

// With its check box on, a box stores "1" for every expression but "0"; without it the expression
// stays as typed. Show sets or clears the value's show flag; round corners put the text at x 8.
TEST_F(GraphicObjectEdits, ARegionEnableWithItsCheckBoxStoresOneOrZero)
{
    const struct {
        bool check;
        const char* typed;
        const char* stored;
    } cases[] = {{true, "TEMP>27", "1"}, {true, "0", "0"}, {true, "", "1"}, {true, "1.0", "1"},
                 {false, "TEMP>30", "TEMP>30"}, {false, "0", "0"}};
    for (const auto& c : cases) {
        CCirRecord& region = *Object(kObjRegionEnable);
        CGraphicObjectValues values = LoadGraphicObjectValues(region);
        values.check = c.check;
        values.expression = c.typed;
        ASSERT_EQ(ApplyGraphicObjectValues(doc, region, values, true), 0);
        const CGraphicObjectValues stored = LoadGraphicObjectValues(*Object(kObjRegionEnable));
        EXPECT_EQ(stored.expression, c.stored) << c.typed;
        EXPECT_EQ(stored.check, c.check);
    }
    CCirRecord& bare = *Object(kObjRegionEnable, 1);
    CGraphicObjectValues values = LoadGraphicObjectValues(bare);
    values.expression = "TEMP<0";
    values.attrFlags = 0;
    values.options = kObjRounded;
    ASSERT_EQ(ApplyGraphicObjectValues(doc, bare, values, true), 0);
    const CCirAttrValue* formula = Object(kObjRegionEnable, 1)->FindAttr(CirAttr(kAttrFormula));
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(formula->value, "TEMP<0");
    EXPECT_EQ(formula->flags & kAttrShowsValue, 0);
    EXPECT_EQ(formula->Place().offsetX, 8);
    const std::string file = File();
    const std::string section = SectionOf(file, "RegionEnable", 1);
    EXPECT_NE(section.find("Rounded=True"), std::string::npos) << section;
    // The attribute's section follows the object's.
    const std::string after = file.substr(file.find(section) + section.size());
    EXPECT_EQ(after.rfind("\r\n\r\n[Attr]\r\nON=8,", 0), 0u) << after;
    EXPECT_NE(after.find(",FORMULA\r\nV=TEMP<0\r\n"), std::string::npos) << after;
}

// An object that is not in the document's circuit is refused with the message, and nothing changes.
TEST_F(GraphicObjectEdits, AnObjectOfAnotherCircuitIsRefused)
{
    CCirDoc other;
    const std::string path = dir / "other.cir";
    WriteBytes(path, kSchematic);
    ASSERT_EQ(ReadCircuitFile(other, path, 0), kStatusOk);
    CCirRecord* foreign = nullptr;
    for (CCirRecord* object : ItemsOfPage(other, 0, 0).objects)
        if (object->graphicKind == kObjLine)
            foreign = object;
    ASSERT_NE(foreign, nullptr);
    CGraphicObjectValues values = LoadGraphicObjectValues(*foreign);
    values.style.width = 5;
    EXPECT_EQ(ApplyGraphicObjectValues(doc, *foreign, values, true), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "An item given is not in this circuit: nothing was changed.");
    EXPECT_EQ(doc.UndoRecord(), nullptr);
    EXPECT_EQ(LoadGraphicObjectValues(*foreign).style.width, 1);
    EXPECT_EQ(File(), original);
}

} // namespace graphic_object_edits_test
