// The parts defined twice in one scope: listed by level, then by name in any case, each with the
// lines of its definitions, however the elements stand in the run's list (a hierarchy's levels one
// after another, or an element of an earlier level after those of a later one).
#include "components/comp_kind_rows.h"
#include "netlist/device_elements.h"
#include "netlist/level_table.h"
#include "netlist/run_object.h"
#include "netlist/subckt_lookup.h"
#include "support/source_files.h"

#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PartSpec {
    int level;
    const char* name;
    int line;
};

// Level 2 is CELL called by X1 on the circuit, level 3 INNER called by X2 inside it.
const PartSpec kParts[] = {
    {1, "R1", 3}, {1, "X1", 2},  {1, "r1", 5},  {2, "RB", 10}, {2, "ra", 11},
    {2, "RA", 12}, {2, "X2", 13}, {3, "R9", 20}, {3, "R9", 21}, {3, "R8", 22}, {2, "RC", 14},
};

const std::vector<std::string> kListed = {
    "Part Name:\tR1\t\tLines:\th.cir:3, h.cir:5",
    "Part Name:\tX1.RA\t\tPart:\tCELL\t\tLines:\th.cir:11, h.cir:12",
    "Part Name:\tX1.X2.R9\t\tPart:\tINNER\t\tLines:\th.cir:20, h.cir:21",
};

// The parts listed when the elements of kParts are made in the order given. With a split, the walk
// of the element names reads the first split of them (and takes the parts in) before the rest are
// made; those it read are then given attributes enough to move theirs.
std::vector<std::string> Listed(const std::vector<int>& order, size_t split = 0)
{
    testdoubles::MessageEnvironment messages;
    CThread run;
    EXPECT_EQ(run.InitLevels(), 0);
    EXPECT_EQ(run.EnsureLevels(3), 0);
    const int file = SourceFileIndex("/work/h.cir");
    // The calls the levels stand for: made by the netlister here, so not among the parts listed.
    CCirRecord* calls[2] = {};
    for (int i = 0; i < 2; ++i) {
        run.currentLevel = i + 1;
        EXPECT_EQ(run.NewNetlistElement(i == 0 ? "X1" : "X2", kCompKindSubckt, &calls[i]), 0);
        calls[i]->origin.Set(7, i + 1, 0, 0, -1);
        run.levelTable[static_cast<size_t>(i + 2)].kind = kLevelKindSubckt;
        run.levelTable[static_cast<size_t>(i + 2)].instance = calls[i];
        run.SetLevelScope(i + 2, i == 0 ? "CELL" : "INNER", calls[i]);
    }
    CDeviceElementsKeeping keeping(run.deviceElements);
    std::vector<CCirRecord*> made;
    for (const int index : order) {
        if (split > 0 && made.size() == split) {
            run.SyncElementNameTable();
            for (CCirRecord* element : made)
                for (const char* name : {"A1", "A2", "A3", "A4"})
                    element->SetAttrValue(CirAttr(name), "1");
        }
        const PartSpec& part = kParts[index];
        run.currentLevel = part.level;
        CCirRecord* element = nullptr;
        EXPECT_EQ(run.NewNetlistElement(part.name, kCompResistor, &element), 0);
        element->origin.Set(2, part.level, part.line, 0, file);
        made.push_back(element);
    }
    run.CollectDuplicateParts();
    return run.duplicateParts;
}

TEST(DuplicateParts, AreListedByLevelAndNameInEveryOrderOfTheList)
{
    const struct {
        const char* what;
        std::vector<int> order;   // indices into kParts
    } cases[] = {
        {"levels rising, each level's parts together", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"levels rising, a level's parts out of name order", {2, 1, 0, 6, 5, 3, 4, 9, 8, 7}},
        {"the innermost level first", {7, 8, 9, 0, 1, 2, 3, 4, 5, 6}},
        {"a circuit part after the levels inside it", {1, 0, 3, 4, 7, 8, 9, 5, 6, 2}},
        {"a level between two parts of the circuit", {0, 4, 1, 5, 8, 2, 3, 7, 6, 9}},
        {"a part of a level after a later level's, the pairs of the levels before found",
         {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Listed(c.order), kListed);
    }
}

TEST(DuplicateParts, TheWalkOfTheElementNamesTakesThemInAndTheCollectionGoesOn)
{
    const struct {
        const char* what;
        std::vector<int> order;
        size_t split;   // the elements the walk of the names reads
    } cases[] = {
        {"a level's pair on both sides of the walk", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 5},
        {"the walk reads every element", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10},
        {"after the walk an earlier level's part", {0, 1, 3, 4, 5, 6, 7, 8, 9, 2}, 9},
        {"the walk meets the levels out of order", {7, 8, 9, 0, 1, 2, 3, 4, 5, 6}, 6},
        {"the walk reads one element", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Listed(c.order, c.split), kListed);
    }
}

TEST(DuplicateParts, ALargeFlatNetlistIsListedWholeByTheSecondWalk)
{
    // The walk of the element names reads more elements of the circuit than it keeps: the
    // collection walks the list afresh and lists each pair once, those the first walk had listed
    // and the pair on both sides of it.
    testdoubles::MessageEnvironment messages;
    CThread run;
    ASSERT_EQ(run.InitLevels(), 0);
    const int file = SourceFileIndex("/work/flat.cir");
    CDeviceElementsKeeping keeping(run.deviceElements);
    int line = 0;
    const auto make = [&](const std::string& name) {
        CCirRecord* element = nullptr;
        ASSERT_EQ(run.NewNetlistElement(name.c_str(), kCompResistor, &element), 0);
        element->origin.Set(2, 1, ++line, 0, file);
    };
    make("RA");
    make("ra");
    for (int i = 0; i < 5000; ++i)
        make("R" + std::to_string(i));
    make("RZ");
    run.SyncElementNameTable();
    make("rz");
    run.CollectDuplicateParts();
    EXPECT_EQ(run.duplicateParts, (std::vector<std::string>{"Part Name:\tRA\t\tLines:\tflat.cir:1, flat.cir:2",
                                                            "Part Name:\tRZ\t\tLines:\tflat.cir:5003, flat.cir:5004"}));
}

TEST(DuplicateParts, NoneWhenEveryNameOfALevelDiffers)
{
    EXPECT_TRUE(Listed({0, 1, 3, 4, 6, 7, 9}).empty());
}

} // namespace
