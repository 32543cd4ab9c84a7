// The memory-page limit of the waveform stores (ONDRIX_STORE_MEMORY_PAGES): the pages after the
// first n of a store go to its page file, and read back what was written.
#include "app/store_limits.h"
#include "results/waveform_store.h"

#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A fixed 2^40 stands in for the machine's real free memory, so the page limit alone decides where
// pages go and the results don't depend on the host.
uint64_t PlentyOfMemory() { return uint64_t{1} << 40; }

class StoreMemoryLimit : public ::testing::Test {
protected:
    void SetUp() override { oldProbe_ = SetAvailableMemoryProbe(&PlentyOfMemory); }
    // The limit, the probe and the environment variable outlive a test, so they are put back here,
    // which also runs after a failed ASSERT.
    void TearDown() override
    {
        SetStoreMemoryPageLimit(-1);
        SetAvailableMemoryProbe(oldProbe_);
        unsetenv("ONDRIX_STORE_MEMORY_PAGES");
    }
    TempDir dir;

private:
    AvailableMemoryProbe oldProbe_ = nullptr;
};

TEST_F(StoreMemoryLimit, PagesBeyondTheLimitLiveInThePageFile)
{
    SetStoreMemoryPageLimit(2);
    CGraphArrays store;
    store.pageFolder = dir.Path();
    store.pageFileName = "graph11.tmp";
    store.columnCount = 2;
    ASSERT_EQ(store.AllocBuffers(), 0);
    store.InitPages();
    // Five full pages plus 17 points make six pages, the last one partly filled; with a limit of
    // 2, pages 2 to 5 go to the file.
    const int points = 5 * kStorePagePoints + 17;
    for (int i = 0; i < points; ++i)
        for (int c = 0; c < 2; ++c)
            store.WriteValue(c, i, i * 0.5 + c * 1e-3);
    ASSERT_EQ(store.PageCount(), 6);
    EXPECT_EQ(store.PageState(0), kPageInMemory);
    EXPECT_EQ(store.PageState(1), kPageInMemory);
    for (int page = 2; page < 6; ++page) {
        EXPECT_EQ(store.PageState(page), kPageInFile) << page;
        // Slots count from 0 at the first page in the file: page 2 has slot 0, page 5 slot 3.
        EXPECT_EQ(store.PageFileSlot(page), page - 2);
    }
    EXPECT_TRUE(store.PageFileOpen());
    EXPECT_EQ(store.failureStatus, 0);
    for (int i = 0; i < points; i += 97)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(*store.ReadValue(c, i), i * 0.5 + c * 1e-3) << i;
}

TEST_F(StoreMemoryLimit, TheEnvironmentSetsTheLimit)
{
    struct Case {
        const char* text;   // null: unset
        int limit;
    };
    // 0 is a real limit, while -1 means none; "4x" is refused whole, not read as 4, and
    // 99999999999 doesn't fit a 32-bit int.
    const Case cases[] = {{nullptr, -1}, {"", -1}, {"0", 0}, {"12", 12}, {"-3", -1}, {"4x", -1}, {"99999999999", -1}};
    for (const Case& c : cases) {
        if (c.text)
            setenv("ONDRIX_STORE_MEMORY_PAGES", c.text, 1);
        else
            unsetenv("ONDRIX_STORE_MEMORY_PAGES");
        EXPECT_EQ(ApplyStoreMemoryLimitFromEnvironment(), c.limit) << (c.text ? c.text : "(unset)");
    }
}

} // namespace
