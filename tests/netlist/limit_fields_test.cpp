// The range-field tables of the analysis kinds and the limits record that holds their texts.
#include "netlist/limit_fields.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(LimitFields, EachKindHasItsFieldsInIdOrderWithKeysOfTheirOwn)
{
    // Entries are indexed by kind. The loop below also requires the ids to run 0, 1, 2 and so on
    // in table order, so a field's id is its position: kind 0 has ids 0 to 4.
    const int counts[kLimitKindCount] = {5, 6, 7, 13, 14, 5};
    for (int kind = 0; kind < kLimitKindCount; ++kind) {
        ASSERT_EQ(static_cast<int>(LimitFieldsOf(kind).size()), counts[kind]) << kind;
        std::set<std::string> keys;
        int id = 0;
        for (const CLimitField& field : LimitFieldsOf(kind)) {
            EXPECT_EQ(field.id, id++) << kind;
            EXPECT_TRUE(keys.insert(field.key).second) << kind << " " << field.key;
            EXPECT_EQ(FindLimitFieldByKey(kind, field.key), field.id) << kind << " " << field.key;
        }
        // A CLimitsRecord has one slot per field id up to kLimitFieldMax - 1, so a table longer
        // than that could not have all its texts stored.
        EXPECT_LE(counts[kind], kLimitFieldMax);
    }
    EXPECT_TRUE(LimitFieldsOf(-1).empty());
    EXPECT_TRUE(LimitFieldsOf(kLimitKindCount).empty());
    // Kind 0 has five fields, so id 5 is the first one past its end and gives a null pointer.
    EXPECT_EQ(FindLimitField(0, 5), nullptr);
    EXPECT_EQ(FindLimitField(6, 0), nullptr);
}

TEST(LimitFields, KeysAreFoundWithoutCase)
{
    EXPECT_EQ(FindLimitFieldByKey(0, "trange"), 0);
    EXPECT_EQ(FindLimitFieldByKey(1, "NOUTPUT"), 5);
    EXPECT_EQ(FindLimitFieldByKey(2, "i1range"), 2);
    // A key must match in full; one letter short of I1Range finds nothing.
    EXPECT_EQ(FindLimitFieldByKey(2, "I1Rang"), -1);
    // The lookup stays within one kind: TRange is field 0 of kind 0 but unknown to kind 2.
    EXPECT_EQ(FindLimitFieldByKey(2, "TRange"), -1);
    EXPECT_EQ(FindLimitFieldByKey(-1, "TRange"), -1);
}

TEST(LimitFields, TheKindOfValueSaysWhatTheTextHolds)
{
    // The temperature field of each kind.
    const int temperature[kLimitKindCount] = {3, 2, 5, 6, 9, 2};
    for (int kind = 0; kind < kLimitKindCount; ++kind)
        EXPECT_EQ(FirstLimitFieldOf(kind, CLimitValue::Temperature), temperature[kind]) << kind;
    EXPECT_EQ(FirstLimitFieldOf(-1, CLimitValue::Temperature), -1);
    // The fields that name parts a rename follows.
    std::set<std::string> naming[kLimitKindCount];
    // Collects the keys by value kind, so a new Part or Nodes field in a table must also be added
    // to the sets expected below.
    for (int kind = 0; kind < kLimitKindCount; ++kind)
        for (const CLimitField& field : LimitFieldsOf(kind))
            if (field.value == CLimitValue::Part || field.value == CLimitValue::Nodes)
                naming[kind].insert(field.key);
    EXPECT_TRUE(naming[0].empty());
    EXPECT_EQ(naming[1], (std::set<std::string>{"NInput", "NOutput"}));
    EXPECT_EQ(naming[2], (std::set<std::string>{"I1", "I2"}));
    EXPECT_EQ(naming[3], (std::set<std::string>{"ISource", "ResLoad"}));
    EXPECT_EQ(naming[4], (std::set<std::string>{"ISource", "ResLoad"}));
    EXPECT_EQ(naming[5], (std::set<std::string>{"ProbeName"}));
    EXPECT_EQ(FindLimitField(1, 0)->value, CLimitValue::Range);
    EXPECT_STREQ(FindLimitField(1, 0)->defaultText, "1E8,1Meg");
    EXPECT_EQ(FindLimitField(5, 4)->value, CLimitValue::Choice);
}

TEST(LimitsRecord, HoldsTheTextsByFieldId)
{
    CLimitsRecord limits;
    for (const std::string& text : limits)
        EXPECT_EQ(text, "");
    limits.SetText(0, "1u");
    // Field gives a reference to the stored text, so appending changes the record itself: "1u"
    // becomes "1u,0".
    limits.Field(0) += ",0";
    limits.SetText(kLimitFieldMax - 1, "51");
    EXPECT_EQ(limits.Text(0), "1u,0");
    EXPECT_EQ(limits.Text(kLimitFieldMax - 1), "51");
    // An id just outside either end reads as an empty text, so callers need no range check before
    // Text.
    EXPECT_EQ(limits.Text(-1), "");
    EXPECT_EQ(limits.Text(kLimitFieldMax), "");
    limits.Clear();
    EXPECT_EQ(limits.Text(0), "");
    EXPECT_EQ(limits.Text(kLimitFieldMax - 1), "");
}

} // namespace
