// How a call finds its measure block: a block of the caller's scope first, a global one after it,
// each only when the call's argument count fits (the blocks as the run's preparation keys them).
#include "plots/g2d_measures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

CMeasureBlockDef Block(const std::string& key, int level, int required, int parameters)
{
    CMeasureBlockDef block;
    block.key = key;
    block.origin.level = level;
    block.required = required;
    block.parameters.assign(static_cast<size_t>(parameters), "P");
    block.defaults.assign(static_cast<size_t>(parameters), "");
    return block;
}

TEST(MeasureBlocks, ACallFindsItsOwnScopeFirstThenTheGlobalLevel)
{
    CMeasureSet set;
    set.blocks.push_back(Block("'GLOBAL'.F", 0, 2, 4));
    set.blocks.push_back(Block("X1.G", 2, 1, 1));
    set.blocks.push_back(Block("G", 1, 1, 2));
    const struct {
        const char* key;   // what the caller's level makes of the name
        const char* name;
        int count;
        int found;
    } cases[] = {
        {"X2.F", "F", 3, 0},    // no F in X2's scope: the global block
        {"X2.F", "F", 5, -1},   // the global block takes 2 to 4 arguments
        {"F", "f", -1, 0},      // any count, case ignored
        {"X1.G", "G", 1, 1},    // the instance's own block before the circuit's
        {"G", "G", 2, 2},
        {"X3.G", "G", 1, -1},   // the circuit's block is not global
    };
    for (const auto& c : cases)
        EXPECT_EQ(set.FindBlock(c.key, c.name, c.count), c.found) << c.key << " " << c.count;
}

// The scope's first block of the name decides: when the count does not fit it, the look-up goes on
// to the global level, never to a later block of that scope.
TEST(MeasureBlocks, TheFirstBlockOfTheScopeDecides)
{
    CMeasureSet set;
    set.blocks.push_back(Block("X1.F", 2, 1, 1));
    set.blocks.push_back(Block("X1.F", 2, 2, 2));
    set.blocks.push_back(Block("'GLOBAL'.F", 0, 0, 2));
    EXPECT_EQ(set.FindBlock("X1.F", "F", 2), 2);
    EXPECT_EQ(set.FindBlock("X1.F", "F", 3), -1);
    // A call whose count fits no block still names the first one, which reports the count.
    EXPECT_EQ(set.FindCalledBlock("X1.F", "F", 3), 0);
}

} // namespace
