// Attribute kinds, attribute lookup and the defaults of new attributes.
#include "support/attr_kinds.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "netlist/run_object.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <utility>

namespace {

// The ids tried sit on both sides of each end of the table: 1 and 131 have names, while 0 and 132
// give null instead of reading past the rows.
TEST(AttrKinds, NamesOfIdsAtTheEdgesOfTheTable)
{
    EXPECT_STREQ(CirAttrKindName(1), "PART");
    // The leading blank belongs to the name. A lookup of "TEMPPART" without it finds no kind, as
    // the next test checks.
    EXPECT_STREQ(CirAttrKindName(41), " TEMPPART");
    EXPECT_STREQ(CirAttrKindName(128), " WARNING");
    EXPECT_STREQ(CirAttrKindName(131), "FRACTION");
    EXPECT_EQ(CirAttrKindName(0), nullptr);
    EXPECT_EQ(CirAttrKindName(132), nullptr);
    // Row n holds id n + 1, so an id finds its row by position. A row put in or taken out without
    // renumbering the rest breaks this.
    for (int id = 1; id <= kAttrKindCount; ++id)
        EXPECT_EQ(CirAttrKindTable[id - 1].id, id);
}

TEST(AttrKinds, NameToKindIgnoresCaseButKeepsBlanks)
{
    const struct {
        const char* name;
        // An expected id of 0 stands for a name that is no kind, the empty name included.
        int id;
    } cases[] = {
        {"part", 1},          {"Value", 2},     {"#title", 114},         {" TEMPPART", 41},
        {" temppart", 41},    {"TEMPPART", 0},  {"PARAMS:", 29},         {"amps or volts", 72},
        {"number_of_datapoints", 105},          {"NOT A KIND", 0},       {"", 0},
    };
    for (const auto& c : cases) {
        const CCirAttr kind = CirAttrKindFromName(c.name);
        EXPECT_EQ(kind.id, c.id) << "'" << c.name << "'";
        if (c.id == 0) {
            EXPECT_EQ(kind.name, c.name) << "an unknown name stands for itself";
        }
    }
    // Every table name finds its own row, whatever case it is typed in.
    for (const CAttrKindRow& row : CirAttrKindTable) {
        std::string lower = row.name;
        // The cast to unsigned char comes first because std::tolower is undefined for a negative
        // char value.
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // This also proves that no two rows differ only in case: the lookup could return just one
        // of their ids, and the other row would fail here.
        EXPECT_EQ(CirAttrKindFromName(row.name).id, row.id) << row.name;
        EXPECT_EQ(CirAttrKindFromName(lower.c_str()).id, row.id) << lower;
    }
}

TEST(AttrLookup, NamesAndIdsFindTheSameAttribute)
{
    CCirRecord part;
    part.SetAttrValue(CirAttr("Part"), "R1");       // a kind's name is stored as its id
    part.SetAttrValue(CirAttr(kAttrValue), "1k");
    part.SetAttrValue(CirAttr("MyNote"), "hello");  // an own name stays a name
    ASSERT_EQ(part.attributes.size(), 3u);
    EXPECT_EQ(part.attributes[0].id, kAttrPart);
    // A known kind is kept by id alone, with no name beside it. That is why the lookups below find
    // it by id or by name in any case.
    EXPECT_TRUE(part.attributes[0].name.empty());

    EXPECT_EQ(part.GetAttrValue(CirAttr(kAttrPart)), "R1");
    EXPECT_EQ(part.GetAttrValue(CirAttr("part")), "R1");
    EXPECT_EQ(part.GetAttrValue(CirAttr("VALUE")), "1k");
    EXPECT_EQ(part.GetAttrValue(CirAttr("mynote")), "hello");
    // A missing attribute reads as empty text, the same as one that is present but empty. FindAttr
    // tells the two apart, since it gives null for a missing one.
    EXPECT_EQ(part.GetAttrValue(CirAttr(kAttrModel)), "");
    EXPECT_EQ(part.FindAttr(CirAttr(0)), nullptr) << "id 0 names nothing";
    EXPECT_EQ(part.FindAttr(CirAttr(static_cast<const char*>(nullptr))), nullptr);
}

TEST(AttrLookup, TheFirstOfTwoEqualAttributesIsFound)
{
    CCirRecord part;
    part.PutAttr(CirAttr(kAttrValue), "first");
    // The duplicate is pushed straight into the list, because PutAttr with the same kind would
    // change the attribute already there.
    part.attributes.push_back(part.attributes.front());
    part.attributes.back().value = "second";
    EXPECT_EQ(part.GetAttrValue(CirAttr("value")), "first");
}

TEST(AttrLookup, AValueTakenFromTheRecordsOwnAttributesSurvivesTheListGrowing)
{
    // Each new attribute outgrows the list's block and moves the attributes: the text given is
    // copied first, short (inside the moved attribute) or long (in a block of its own); a list with
    // room to spare moves nothing.
    const char* longText = "A PART NAME OF MORE THAN FIFTEEN CHARACTERS";
    const std::pair<bool, const char*> cases[] = {{false, "R1"}, {false, longText}, {true, "R1"}, {true, longText}};
    for (const auto& [spare, text] : cases) {
        SCOPED_TRACE(text + std::string(spare ? " with room" : ""));
        CCirRecord part;
        if (spare)
            part.attributes.reserve(3);
        part.SetAttrValue(CirAttr(kAttrPart), text);
        // Checks the premise of the case: with capacity 1 the list is full, so the next append has
        // to move the attributes, while a reserve of 3 leaves room for all three.
        ASSERT_EQ(part.attributes.capacity(), spare ? 3u : 1u);
        // The view points into the Part attribute, which the append of Value may move. Without a
        // copy taken first, the new value would be read from storage already given up.
        part.SetAttrValue(CirAttr(kAttrValue), part.FindAttr(CirAttr(kAttrPart))->value.view());
        part.SetAttrValue(CirAttr(kAttrModel), part.FindAttr(CirAttr(kAttrValue))->value.view());
        // Set again from itself, and from a part of itself.
        CCirAttrValue& model = part.SetAttrValue(CirAttr(kAttrModel), part.FindAttr(CirAttr(kAttrModel))->value.view());
        EXPECT_EQ(part.GetAttrValue(CirAttr(kAttrPart)), text);
        EXPECT_EQ(part.GetAttrValue(CirAttr(kAttrValue)), text);
        EXPECT_EQ(model.value, text);
        // Source and target share the same text here, so "R1" has to become "1" although the view
        // lies inside the value being replaced. The reference model is still valid, as setting an
        // existing attribute appends nothing.
        part.SetAttrValue(CirAttr(kAttrModel), model.value.view().substr(1));
        EXPECT_EQ(part.GetAttrValue(CirAttr(kAttrModel)), std::string(text + 1));
    }
}

TEST(AttrAdding, NewAttributesStepDownOneLineEach)
{
    CCirRecord part;
    CCirAttrValue& first = part.AddAttr();
    EXPECT_EQ(first.Place().offsetX, 0);
    EXPECT_EQ(first.Place().offsetY, AttributeLineStep);
    EXPECT_EQ(first.Place().textStyle, DefaultAttrTextStyle);
    EXPECT_TRUE(part.attrTextsStale);
    // Moving the last attribute to 40 shows that the next place is counted from the last
    // attribute's offset, not from the number of attributes.
    part.attributes.back().EditPlace().offsetY = 40;
    EXPECT_EQ(part.AddAttr().Place().offsetY, 40 + AttributeLineStep);
}

TEST(AttrAdding, PutAttrAddsABareAttributeAndNullKeepsTheValue)
{
    CCirRecord part;
    part.PutAttr(CirAttr("model"), "D1N4148");
    ASSERT_EQ(part.attributes.size(), 1u);
    EXPECT_EQ(part.attributes[0].id, kAttrModel);
    // Unlike AddAttr, which places the first attribute one line step down, PutAttr leaves the
    // offset at 0.
    EXPECT_EQ(part.attributes[0].Place().offsetY, 0);
    // Null and empty text differ: null leaves the stored value alone, while "" clears it and keeps
    // the attribute.
    part.PutAttr(CirAttr(kAttrModel), nullptr);
    EXPECT_EQ(part.GetAttrValue(CirAttr(kAttrModel)), "D1N4148");
    part.PutAttr(CirAttr(kAttrModel), "");
    EXPECT_EQ(part.GetAttrValue(CirAttr(kAttrModel)), "");
    EXPECT_EQ(part.attributes.size(), 1u);
}

// A schematic run: a new attribute of an object takes the attribute style of the object's page.
TEST(AttrAdding, RunSetsAttributeWithThePageStyleBelowTheLast)
{
    CCTDoc doc(kDocSchematic);
    CThread* run = doc.GetThread();
    ASSERT_NE(run, nullptr);
    // Sections come before pages, since ResizePages(0, 2) sizes the pages of section 0, which must
    // exist by then.
    ASSERT_EQ(run->Circuit().ResizeSections(1), 0);
    ASSERT_EQ(run->Circuit().ResizePages(0, 2), 0);
    // Only page 1 gets style 7, so finding 7 on the new attribute shows that the part's own page
    // was consulted.
    run->Circuit().sections[0].pages[1].attrTextStyle = 7;
    CCirRecord part;
    part.page = 1;
    part.AddAttr().EditPlace().offsetY = 30;

    // With a null value a missing attribute is still added, and its value is empty.
    CCirAttrValue* value = run->Circuit().SetObjectAttr(&part, CirAttr("VALUE"), nullptr, true);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->id, kAttrValue);
    EXPECT_EQ(value->value, "");
    EXPECT_EQ(value->Place().offsetY, 30 + AttributeLineStep);
    EXPECT_EQ(value->Place().textStyle, 7);

    // Found again: the value changes, nothing is added, the style stays.
    value->EditPlace().textStyle = 3;
    // The page style is asked for again, yet the 3 set by hand must remain: the page's style
    // applies only when the attribute is added.
    EXPECT_EQ(run->Circuit().SetObjectAttr(&part, CirAttr(kAttrValue), "10u", true)->value, "10u");
    EXPECT_EQ(part.attributes.size(), 2u);
    EXPECT_EQ(part.attributes[1].Place().textStyle, 3);
    EXPECT_EQ(run->Circuit().SetObjectAttr(nullptr, CirAttr(kAttrValue), "x", true), nullptr);
}

TEST(AttrAdding, PageStyleIsNotUsedOutsideTheSectionsOrWhenNotAsked)
{
    CCTDoc doc(kDocSchematic);
    CThread* run = doc.GetThread();
    ASSERT_EQ(run->Circuit().ResizeSections(1), 0);
    ASSERT_EQ(run->Circuit().ResizePages(0, 1), 0);
    run->Circuit().sections[0].pages[0].attrTextStyle = 5;
    CCirRecord inside;
    CCirRecord outside;
    // The circuit has one section, so section 3 has no page to take a style from and the default
    // is used.
    outside.section = 3;
    EXPECT_EQ(run->Circuit().SetObjectAttr(&inside, CirAttr(kAttrValue), "1", false)->Place().textStyle, DefaultAttrTextStyle);
    EXPECT_EQ(run->Circuit().SetObjectAttr(&outside, CirAttr(kAttrValue), "1", true)->Place().textStyle, DefaultAttrTextStyle);
}

TEST(AttrDisplay, ParamPrefixIsStrippedOnlyWhenSpeltExactly)
{
    CCirAttrValue exact;
    exact.SetId(CirAttr("Param:GAIN"));
    exact.value = "10";
    CCirAttrValue lower;
    lower.SetId(CirAttr("param:gain"));
    lower.value = "10";
    CCirAttrValue plain;
    plain.SetId(CirAttr(kAttrValue));
    plain.value = "1k";

    // The prefix is recognised in any case, but only the exact spelling "Param:" is cut from the
    // displayed text.
    EXPECT_TRUE(exact.IsParamAttr());
    EXPECT_TRUE(lower.IsParamAttr());
    EXPECT_FALSE(plain.IsParamAttr());

    const int both = kAttrShowsName | kAttrShowsValue;
    EXPECT_EQ(exact.GetDisplayText(both, true), "GAIN=10");
    EXPECT_EQ(lower.GetDisplayText(both, true), "param:gain=10");
    EXPECT_EQ(exact.GetDisplayText(both, false), "Param:GAIN=10");
    // This attribute was set by id, so the name shown comes from the kind table.
    EXPECT_EQ(plain.GetDisplayText(kAttrShowsName, false), "VALUE");
    EXPECT_EQ(plain.GetDisplayText(kAttrShowsValue, false), "1k");
    EXPECT_EQ(plain.GetDisplayText(0, false), "");

    CCirAttrValue nameless;
    nameless.value = "v";
    EXPECT_EQ(nameless.GetDisplayText(both, false), "v") << "no '=' without a name";
}

TEST(AttrCopy, CopiesReplaceTheTargetsAttributesAndTakeTheDefinition)
{
    CCirRecord source;
    source.kind = kObjComponent;
    const auto* definition = reinterpret_cast<const CCompDef*>(&source);   // only compared
    source.compDef = definition;
    source.SetAttrValue(CirAttr(kAttrPart), "C1");
    // Appending directly keeps the name as plain text, where SetAttrValue would have stored the
    // id. CopyAttrs then has to turn "capacitance" into its kind, as the id check on the target
    // shows.
    CCirAttrValue& own = source.attributes.emplace_back();
    own.name = "capacitance";   // an own name spelt like a kind
    own.value = "1n";
    own.EditPlace().offsetX = 4;
    own.flags = kAttrShowsValue;

    CCirRecord target;
    target.SetAttrValue(CirAttr("OLD"), "gone");
    target.CopyAttrs(source);
    EXPECT_EQ(target.compDef, definition);
    // Two attributes, not three: the target's own OLD is dropped, not merged with the copies.
    ASSERT_EQ(target.attributes.size(), 2u);
    EXPECT_EQ(target.GetAttrValue(CirAttr("OLD")), "");
    EXPECT_EQ(target.attributes[1].id, kAttrCapacitance);
    EXPECT_EQ(target.attributes[1].Place().offsetX, 4);
    EXPECT_EQ(target.attributes[1].flags, kAttrShowsValue);
    EXPECT_TRUE(target.attrTextsStale);
}

TEST(AttrWarnings, WarningsAppendAndAreRemovedByTheRun)
{
    CCTDoc doc(kDocText);
    CThread* run = doc.GetThread();
    // The part is created through the run, so that the removal calls on the run's circuit below
    // can reach it.
    CCirRecord* part = run->CreateObjectOfSize(kObjComponent);
    ASSERT_NE(part, nullptr);
    part->AppendWarning("first");
    part->AppendWarning("second");
    const CCirAttrValue* warning = part->FindAttr(CirAttr(" warning"));
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->value, "first, second");
    EXPECT_EQ(warning->flags, kAttrWarningMark);

    part->PutAttr(CirAttr(kAttrValue), "1");
    // SetAttrValue returns the stored attribute, so the flag is set on the part itself and not on
    // a copy.
    part->SetAttrValue(CirAttr("GEN"), "x").flags = kAttrTemporary;
    run->Circuit().RemoveWarningAttrs();
    run->Circuit().RemoveAllTempAttrs();
    // The part held three attributes: the warning, VALUE and the temporary GEN. After both
    // removals just VALUE is left.
    ASSERT_EQ(part->attributes.size(), 1u);
    EXPECT_EQ(part->attributes[0].id, kAttrValue);
}

} // namespace
