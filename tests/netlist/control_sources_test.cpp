#include "netlist/control_sources.h"
#include "models/controlled_sources.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using testdoubles::FakePart;
using testdoubles::MessageEnvironment;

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
    EXPECT_EQ(entries[0].branch, -1);
    EXPECT_STREQ(cursor, "0 1 2");

    // A coefficient where a name belongs, or a missing name.
    cursor = "V1 V2 0.5 1";
    EXPECT_FALSE(ReadControlSourceNames(&cursor, 3, entries));
    EXPECT_EQ(entries.size(), 2u);
    cursor = "V1";
    EXPECT_FALSE(ReadControlSourceNames(&cursor, 2, entries));
}

// ---- Resolving the names after generation ----

struct Source {
    int kind;
    int branch;
};

std::map<std::string, Source>* g_sources = nullptr;
std::vector<std::pair<std::string, int>>* g_lookups = nullptr;

bool FindSource(CThread*, const char* name, int level, CControlSourceMatch& match)
{
    g_lookups->push_back({name, level});
    auto it = g_sources->find(name);
    if (it == g_sources->end())
        return false;
    match.compKind = it->second.kind;
    match.branch = it->second.branch;
    return true;
}

class ResolveControlSourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_sources = &sources;
        g_lookups = &lookups;
        run.findControlSource = &FindSource;
    }
    void TearDown() override
    {
        g_sources = nullptr;
        g_lookups = nullptr;
    }

    // An F or H device controlled by the named sources, in the family list of the run.
    CCurrentControlledSource* AddSource(const char* elementName, std::vector<std::string> names, int level = 1)
    {
        parts.push_back(std::make_unique<FakePart>(elementName, level));
        auto* device = new CCurrentControlledSource;
        device->element = parts.back().get();
        device->level = level;
        for (auto& name : names)
            device->entries.push_back({name, -1});
        run.deviceFamilies.dependentSource.AddDevice(device);
        return device;
    }

    MessageEnvironment env;
    CThread run;
    std::map<std::string, Source> sources{
        {"V1", {kCompKindVSpice, 4}}, {"I2", {kCompKindISpice, 7}}, {"R1", {2, 9}}};
    std::vector<std::pair<std::string, int>> lookups;
    std::vector<std::unique_ptr<FakePart>> parts;
};

TEST_F(ResolveControlSourcesTest, StoresTheBranchOfEachControllingSource)
{
    CCurrentControlledSource* f1 = AddSource("F1", {"V1"});
    CCurrentControlledSource* h1 = AddSource("H1", {"I2", "V1"}, 3);
    EXPECT_EQ(run.ResolveControlSources(), 0);
    EXPECT_TRUE(f1->resolved);
    EXPECT_TRUE(h1->resolved);
    EXPECT_EQ(f1->entries[0].branch, 4);
    EXPECT_EQ(h1->entries[0].branch, 7);
    EXPECT_EQ(h1->entries[1].branch, 4);
    // Names are looked up on the level of their device.
    EXPECT_EQ(lookups, (std::vector<std::pair<std::string, int>>{{"V1", 1}, {"I2", 3}, {"V1", 3}}));

    // Resolved devices are not looked at again.
    lookups.clear();
    EXPECT_EQ(run.ResolveControlSources(), 0);
    EXPECT_TRUE(lookups.empty());
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(ResolveControlSourcesTest, AMissingSourceOrOneOfAnotherKindIsReported)
{
    for (const char* name : {"VX", "R1"}) {
        SCOPED_TRACE(name);
        run.deviceFamilies.dependentSource.DeleteDevices();
        env.presenter.boxes.clear();
        CCurrentControlledSource* f1 = AddSource("F1", {"V1", name});
        EXPECT_EQ(run.ResolveControlSources(), kStatusAlreadyReported);
        EXPECT_FALSE(f1->resolved);
        ASSERT_EQ(env.presenter.boxes.size(), 1u);
        const std::string& text = env.presenter.boxes[0].text;
        EXPECT_EQ(text.substr(0, text.find('\n')), "Can't find the source '" + std::string(name) + "'.");
    }
}

TEST_F(ResolveControlSourcesTest, WithoutALookupNoNameResolves)
{
    run.findControlSource = nullptr;
    AddSource("F1", {"V1"});
    EXPECT_EQ(run.ResolveControlSources(), kStatusAlreadyReported);
}

TEST_F(ResolveControlSourcesTest, FreeingTheNamesKeepsTheBranches)
{
    CCurrentControlledSource* h1 = AddSource("H1", {"I2", "V1"});
    EXPECT_EQ(run.ResolveControlSources(), 0);
    run.FreeControlNames();
    ASSERT_EQ(h1->entries.size(), 2u);
    EXPECT_TRUE(h1->entries[0].name.empty());
    EXPECT_TRUE(h1->entries[1].name.empty());
    EXPECT_EQ(h1->entries[1].branch, 4);
}

} // namespace
