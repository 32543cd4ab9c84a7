#include "netlist/control_sources.h"
#include "models/controlled_sources.h"
#include "netlist/run_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadNames(const char* text, int size = 32)
{
    std::vector<std::string> names;
    const char* cursor = text;
    std::vector<char> buffer(static_cast<size_t>(size));
    for (int guard = 0; guard < 10; ++guard) {
        ReadPolyName(&cursor, buffer.data(), size);
        if (!buffer[0])
            break;
        names.push_back(buffer.data());
    }
    return names;
}

TEST(ReadPolyName, ReadsNamesBetweenBlanksCommasAndParentheses)
{
    EXPECT_EQ(ReadNames("(V1, V_2)  Vx$/-+*%9"), (std::vector<std::string>{"V1", "V_2", "Vx$/-+*%9"}));
    EXPECT_EQ(ReadNames(" ,( ) "), std::vector<std::string>{});
    // A name stops at any other character.
    EXPECT_EQ(ReadNames("VA.B"), std::vector<std::string>{"VA"});
}

TEST(ReadPolyName, CutsALongNameAndSkipsItsRest)
{
    const char* text = "VLONGNAME, V2";
    const char* cursor = text;
    char buffer[4] = {'x', 'x', 'x', 'x'};
    ReadPolyName(&cursor, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "VLO");
    EXPECT_STREQ(cursor, "V2");   // the rest of the cut name is not read as a name of its own
}

TEST(IsNumberText, TellsNumbersFromNames)
{
    struct Case {
        const char* text;
        bool number;
    };
    const Case cases[] = {
        {"1", true},     {"+1.5", true},  {"-2", true},      {"+-3", true},     {".5", true},
        {"1e-3", true},  {"1E+3", true},  {"10K", true},     {"1.5MEG", true},  {"2.2uF", true},
        {"", false},     {"V1", false},   {"-", false},      {"E5", false},     {".", false},
        {"1,2", false},  {"1 2", false},  {"-+1", false},    {"1(", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNumberText(c.text), c.number) << '"' << c.text << '"';
    EXPECT_FALSE(IsNumberText(nullptr));
}

TEST(ReadControlSourceNames, ReadsOneNamePerDimension)
{
    std::vector<CControlSourceEntry> entries;
    const char* cursor = "(vin, VB) 0 1 2";
    EXPECT_TRUE(ReadControlSourceNames(&cursor, 2, entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "VIN");
    EXPECT_EQ(entries[1].name, "VB");
    EXPECT_STREQ(cursor, "0 1 2");

    // A coefficient where a name belongs, or a missing name.
    cursor = "V1 V2 0.5 1";
    EXPECT_FALSE(ReadControlSourceNames(&cursor, 3, entries));
    EXPECT_EQ(entries.size(), 2u);
    cursor = "V1";
    EXPECT_FALSE(ReadControlSourceNames(&cursor, 2, entries));
}

// ---- Freeing the names after generation ----

TEST(FreeControlNames, EmptiesTheNamesOfEveryCurrentControlledSource)
{
    CThread run;
    auto* h1 = new CCurrentControlledSource;
    h1->entries = {{"I2"}, {"V1"}};
    run.deviceFamilies.dependentSource.AddDevice(h1);
    run.FreeControlNames();
    ASSERT_EQ(h1->entries.size(), 2u);
    EXPECT_TRUE(h1->entries[0].name.empty());
    EXPECT_TRUE(h1->entries[1].name.empty());
}

} // namespace
