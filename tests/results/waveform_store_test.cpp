// The paged value store: page geometry, pages in memory and in the page file, the byte layout of
// the page file, and page files that cannot be made or written.
#include "results/waveform_store.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>

namespace {

uint64_t NoMemoryProbe() { return 0; }
uint64_t PlentyOfStoreMemory() { return uint64_t{1} << 40; }

// Memory is there for the first `memoryPages` requests, then refused, then there again.
int g_memoryRequests = 0;
int g_memoryPages = 0;
uint64_t MemoryForFirstPages()
{
    return g_memoryRequests++ < g_memoryPages || g_memoryRequests > g_memoryPages + 1 ? PlentyOfStoreMemory() : 0;
}

class MemoryProbeScope {
public:
    explicit MemoryProbeScope(AvailableMemoryProbe probe) : old_(SetAvailableMemoryProbe(probe)) {}
    ~MemoryProbeScope() { SetAvailableMemoryProbe(old_); }

private:
    AvailableMemoryProbe old_;
};

// A value that tells column and point apart and is not a round binary fraction.
double Sample(int column, int point)
{
    return point * 0.1 + column / 3.0 - 1e-7 * point * point;
}

void PrepareStore(CGraphArrays& store, int columns, const std::string& folder, const std::string& name)
{
    store.pageFolder = folder;
    store.pageFileName = name;
    store.columnCount = columns;
    ASSERT_EQ(store.AllocBuffers(), 0);
    store.InitPages();
}

void FillStore(CGraphArrays& store, int columns, int points)
{
    for (int point = 0; point < points; ++point)
        for (int column = 0; column < columns; ++column)
            store.WriteValue(column, point, Sample(column, point));
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

double DoubleAt(const std::string& bytes, size_t offset)
{
    double value = 0.0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST(WaveformStore, PointIndexesSplitIntoPagesOf4096)
{
    MemoryProbeScope probe(&PlentyOfStoreMemory);
    TempDir dir;
    CGraphArrays store;
    PrepareStore(store, 2, dir.Path(), "graph11.tmp");
    store.WriteValue(1, 4095, 7.5);
    EXPECT_EQ(store.PageCount(), 1);
    store.WriteValue(1, 4096, -3.25);
    EXPECT_EQ(store.PageCount(), 2);
    EXPECT_EQ(store.PageState(0), kPageInMemory);
    EXPECT_EQ(store.PageState(1), kPageInMemory);
    EXPECT_EQ(*store.ReadValue(1, 4095), 7.5);
    EXPECT_EQ(*store.ReadValue(1, 4096), -3.25);
    // Memory pages start zeroed: a point past the last one written reads 0.
    EXPECT_EQ(*store.ReadValue(1, 4097), 0.0);
    EXPECT_EQ(*store.ReadValue(0, 4096), 0.0);
    EXPECT_FALSE(store.PageFileOpen());
}

TEST(WaveformStore, FilePagesReadBackExactlyAndKeepTheSlotLayout)
{
    MemoryProbeScope probe(&NoMemoryProbe);
    TempDir dir;
    const int columns = 3;
    const int points = 3 * kStorePagePoints + 17;   // pages 0 to 3; pages 0 to 2 written out
    {
        CGraphArrays store;
        PrepareStore(store, columns, dir.Path(), "graph11.tmp");
        FillStore(store, columns, points);
        for (int page = 0; page < 4; ++page) {
            EXPECT_EQ(store.PageState(page), kPageInFile);
            EXPECT_EQ(store.PageFileSlot(page), page);
        }
        // Slot s starts at s * columns * 32768 and holds column 0's block, then column 1's ...
        const std::string bytes = ReadBytes(dir / "graph11.tmp");
        ASSERT_EQ(bytes.size(), size_t{3} * columns * 32768);
        EXPECT_TRUE(SameBits(DoubleAt(bytes, 196608), Sample(0, 2 * 4096)));
        EXPECT_TRUE(SameBits(DoubleAt(bytes, 229376), Sample(1, 2 * 4096)));
        EXPECT_TRUE(SameBits(DoubleAt(bytes, 229376 + 5 * 8), Sample(1, 2 * 4096 + 5)));

        // Every value reads back bit for bit, the last page (still in the writer's buffer) too.
        for (int point = 0; point < points; ++point)
            for (int column = 0; column < columns; ++column)
                ASSERT_TRUE(SameBits(*store.ReadValue(column, point), Sample(column, point)))
                    << "column " << column << " point " << point;
        // Backwards as well, so that every page is fetched again.
        for (int point = points - 1; point >= 0; point -= 1000)
            EXPECT_TRUE(SameBits(*store.ReadValue(2, point), Sample(2, point)));
    }
    // The store's page file goes with it.
    EXPECT_FALSE(std::filesystem::exists(dir / "graph11.tmp"));
}

TEST(WaveformStore, ReaderSeesTheWritersUnwrittenFilePage)
{
    MemoryProbeScope probe(&NoMemoryProbe);
    TempDir dir;
    CGraphArrays store;
    PrepareStore(store, 1, dir.Path(), "graph11.tmp");
    FillStore(store, 1, kStorePagePoints + 10);   // page 1 is being filled, not yet in the file
    EXPECT_EQ(*store.ReadValue(0, kStorePagePoints + 9), Sample(0, kStorePagePoints + 9));
    EXPECT_EQ(*store.ReadValue(0, 3), Sample(0, 3));   // page 0 from the file
    store.WriteValue(0, kStorePagePoints + 10, 42.0);
    EXPECT_EQ(*store.ReadValue(0, kStorePagePoints + 10), 42.0);
    // A point of the fresh file page that was not written yet reads 0, not the last page's values.
    EXPECT_EQ(*store.ReadValue(0, kStorePagePoints + 11), 0.0);
}

TEST(WaveformStore, RewritingAnEarlierFilePageKeepsItsOtherValues)
{
    MemoryProbeScope probe(&NoMemoryProbe);
    TempDir dir;
    CGraphArrays store;
    PrepareStore(store, 2, dir.Path(), "graph11.tmp");
    FillStore(store, 2, 2 * kStorePagePoints + 1);
    store.WriteValue(1, 100, -1.0);                     // back to page 0
    store.WriteValue(1, 2 * kStorePagePoints + 1, 9.0); // and forward again
    EXPECT_EQ(*store.ReadValue(1, 100), -1.0);
    EXPECT_EQ(*store.ReadValue(1, 101), Sample(1, 101));
    EXPECT_EQ(*store.ReadValue(0, 100), Sample(0, 100));
    EXPECT_EQ(*store.ReadValue(1, 2 * kStorePagePoints + 1), 9.0);
}

TEST(WaveformStore, OnceMemoryIsRefusedEveryLaterPageGoesToTheFile)
{
    g_memoryRequests = 0;
    g_memoryPages = 2;   // pages 0 and 1 in memory, page 2 refused, memory back from page 3 on
    MemoryProbeScope probe(&MemoryForFirstPages);
    TempDir dir;
    CGraphArrays store;
    PrepareStore(store, 1, dir.Path(), "graph11.tmp");
    FillStore(store, 1, 5 * kStorePagePoints);
    EXPECT_EQ(store.PageState(0), kPageInMemory);
    EXPECT_EQ(store.PageState(1), kPageInMemory);
    for (int page = 2; page < 5; ++page) {
        EXPECT_EQ(store.PageState(page), kPageInFile) << page;
        EXPECT_EQ(store.PageFileSlot(page), page - 2);
    }
    for (int point = 0; point < 5 * kStorePagePoints; point += 511)
        EXPECT_EQ(*store.ReadValue(0, point), Sample(0, point));
}

// Writes one value, reads it back and checks the blocks the store then holds.
void WriteAndCountBlocks(CGraphArrays& store, int column, int point, double value, int64_t blocks)
{
    store.WriteValue(column, point, value);
    EXPECT_EQ(*store.ReadValue(column, point), value);
    EXPECT_EQ(store.HeldBlocks(), blocks);
}

// The page file's buffers (two blocks a column) are made with the first page that goes to the
// file: a run whose pages stay in memory holds only its pages' blocks, and a new run gives the
// buffers back.
TEST(WaveformStore, FileBuffersAreMadeWithTheFirstFilePage)
{
    g_memoryRequests = 0;
    g_memoryPages = 2;   // pages 0 and 1 in memory, page 2 refused
    MemoryProbeScope probe(&MemoryForFirstPages);
    TempDir dir;
    CGraphArrays store;
    PrepareStore(store, 3, dir.Path(), "graph13.tmp");
    FillStore(store, 3, 2 * kStorePagePoints);
    EXPECT_EQ(store.PageState(1), kPageInMemory);
    EXPECT_EQ(store.HeldBlocks(), 2 * 3);
    FillStore(store, 3, 3 * kStorePagePoints + 5);
    ASSERT_EQ(store.PageState(2), kPageInFile);
    EXPECT_EQ(store.HeldBlocks(), 2 * 3 + 2 * 3);
    for (int point = 0; point < 3 * kStorePagePoints + 5; point += 313)
        EXPECT_EQ(*store.ReadValue(1, point), Sample(1, point)) << point;

    store.InitPages();
    EXPECT_EQ(store.PageState(0), kPageInMemory);
    EXPECT_EQ(store.HeldBlocks(), 0);
    WriteAndCountBlocks(store, 2, 7, 1.5, 1);
}

// A memory page makes a column's block at the column's first write: the columns a run never
// writes (an AC plot has eight slots, of which it writes two) hold none and read 0.0, and so do
// columns added to a store with pages until they are written.
TEST(WaveformStore, AMemoryPageMakesAColumnsBlockAtItsFirstWrite)
{
    MemoryProbeScope probe(&PlentyOfStoreMemory);
    TempDir dir;
    CGraphArrays store;
    PrepareStore(store, 8, dir.Path(), "graph14.tmp");
    EXPECT_EQ(store.HeldBlocks(), 0);
    FillStore(store, 2, 1001);
    EXPECT_EQ(store.HeldBlocks(), 2);
    for (const int column : {2, 5, 7}) {
        EXPECT_EQ(*store.ReadValue(column, 0), 0.0) << column;
        EXPECT_EQ(*store.ReadValue(column, 1000), 0.0) << column;
    }
    EXPECT_EQ(store.HeldBlocks(), 2);
    EXPECT_EQ(*store.ReadValue(1, 1000), Sample(1, 1000));

    store.columnCount = 10;
    ASSERT_EQ(store.AllocBuffers(1, 0), 0);
    EXPECT_EQ(store.HeldBlocks(), 2);
    EXPECT_EQ(*store.ReadValue(9, 3), 0.0);
    WriteAndCountBlocks(store, 9, 3, -2.0, 3);
}

TEST(WaveformStore, ANewRunStartsItsFileSlotsAgain)
{
    MemoryProbeScope probe(&NoMemoryProbe);
    TempDir dir;
    CGraphArrays store;
    PrepareStore(store, 1, dir.Path(), "graph11.tmp");
    FillStore(store, 1, 3 * kStorePagePoints);
    store.InitPages();
    for (int point = 0; point < 4 * kStorePagePoints; ++point)
        store.WriteValue(0, point, -Sample(0, point));
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(store.PageFileSlot(page), page);
    for (int point = 0; point < 4 * kStorePagePoints; point += 777)
        EXPECT_EQ(*store.ReadValue(0, point), -Sample(0, point));
}

TEST(WaveformStore, DiscardedPointsLeaveOnePageForTheNextRun)
{
    MemoryProbeScope probe(&PlentyOfStoreMemory);
    TempDir dir;
    CGraphArrays store;
    PrepareStore(store, 1, dir.Path(), "graph11.tmp");
    FillStore(store, 1, 3 * kStorePagePoints);
    store.DiscardPoints();
    EXPECT_EQ(store.PageCount(), 1);
    store.WriteValue(0, kStorePagePoints, 5.0);
    EXPECT_EQ(*store.ReadValue(0, kStorePagePoints), 5.0);
}

TEST(WaveformStore, ColumnsAddedToAStoreWithPagesStartAtZero)
{
    MemoryProbeScope probe(&PlentyOfStoreMemory);
    TempDir dir;
    CGraphArrays store;
    PrepareStore(store, 1, dir.Path(), "graph11.tmp");
    FillStore(store, 1, 10);
    store.columnCount = 3;
    ASSERT_EQ(store.AllocBuffers(1, 0), 0);
    EXPECT_EQ(*store.ReadValue(0, 9), Sample(0, 9));
    EXPECT_EQ(*store.ReadValue(2, 9), 0.0);
    store.WriteValue(2, 9, 4.0);
    EXPECT_EQ(*store.ReadValue(2, 9), 4.0);
}

// Columns added while pages live in the file (a plot added to a kept run): every value written
// before, the writer's page that was not in the file yet included, reads back in the wider layout,
// and the new columns read zero until written.
TEST(WaveformStore, ColumnsAddedToAStoreWithFilePagesKeepEveryValue)
{
    MemoryProbeScope probe(&NoMemoryProbe);
    TempDir dir;
    CGraphArrays store;
    const int points = 2 * kStorePagePoints + 50;   // slots 0 and 1 written, page 2 in the writer's buffer
    PrepareStore(store, 2, dir.Path(), "graph11.tmp");
    FillStore(store, 2, points);
    EXPECT_EQ(*store.ReadValue(0, 7), Sample(0, 7));   // the reader holds a page of the narrower layout
    store.columnCount = 4;
    ASSERT_EQ(store.AllocBuffers(1, 0), 0);
    const std::string bytes = ReadBytes(dir / "graph11.tmp");
    ASSERT_EQ(bytes.size(), size_t{3} * 4 * 32768);
    EXPECT_TRUE(SameBits(DoubleAt(bytes, 4 * 32768 + 32768 + 3 * 8), Sample(1, kStorePagePoints + 3)));
    EXPECT_EQ(DoubleAt(bytes, 4 * 32768 + 2 * 32768), 0.0);
    for (int point = 0; point < points; point += 97)
        for (int column = 0; column < 2; ++column)
            ASSERT_TRUE(SameBits(*store.ReadValue(column, point), Sample(column, point))) << column << " " << point;
    EXPECT_TRUE(SameBits(*store.ReadValue(1, points - 1), Sample(1, points - 1)));
    EXPECT_EQ(*store.ReadValue(3, points - 1), 0.0);
    // The writer goes on where it was, the earlier values of its page kept, and on into a new page.
    for (int point = points; point < points + kStorePagePoints; ++point)
        for (int column = 0; column < 4; ++column)
            store.WriteValue(column, point, Sample(column, point));
    for (const int point : {0, points - 2, points, points + kStorePagePoints - 1})
        for (int column = 0; column < 4; ++column) {
            const double expected = column < 2 || point >= points ? Sample(column, point) : 0.0;
            EXPECT_TRUE(SameBits(*store.ReadValue(column, point), expected)) << column << " " << point;
        }
    EXPECT_EQ(store.failureStatus, 0);
}

TEST(WaveformStore, ReadsThatCannotBeServedGiveZero)
{
    MemoryProbeScope probe(&PlentyOfStoreMemory);
    TempDir dir;
    CGraphArrays store;
    PrepareStore(store, 2, dir.Path(), "graph11.tmp");
    store.WriteValue(0, 0, 1.0);
    EXPECT_EQ(*store.ReadValue(5, 0), 0.0);    // no such column
    EXPECT_EQ(*store.ReadValue(0, -1), 0.0);   // no such point
    store.writerBusy = 1;                        // a read from inside a write does not wait
    EXPECT_EQ(*store.ReadValue(0, 0), 0.0);
    store.writerBusy = 0;
    store.readerBusy = 1;                        // a write from inside a read is dropped
    store.WriteValue(0, 0, 2.0);
    store.readerBusy = 0;
    EXPECT_EQ(*store.ReadValue(0, 0), 1.0);
}

TEST(WaveformStore, AStoreWithoutAPageFileKeepsItsPagesInMemory)
{
    MemoryProbeScope probe(&NoMemoryProbe);
    CGraphArrays store;
    PrepareStore(store, 1, "", "");
    FillStore(store, 1, 2 * kStorePagePoints + 1);
    EXPECT_EQ(store.PageState(1), kPageInMemory);
    EXPECT_EQ(*store.ReadValue(0, kStorePagePoints + 3), Sample(0, kStorePagePoints + 3));
    EXPECT_EQ(store.failureStatus, 0);
}

TEST(WaveformStore, RunPageFileNamesCarryTheSlot)
{
    EXPECT_EQ(MakeRunPageFileName("amp.cir", "graph11.tmp", 2), "amp.cir_graph11.tmp_2");
}

class PageFileFailure : public ::testing::Test {
protected:
    testdoubles::MessageEnvironment messages;
    TempDir dir;
};

TEST_F(PageFileFailure, APageFileThatCannotBeCreatedIsReportedWithItsPath)
{
    MemoryProbeScope probe(&NoMemoryProbe);
    WriteBytes(dir / "plain", "not a folder");
    const std::string folder = dir / "plain";
    CGraphArrays store;
    PrepareStore(store, 1, folder, "graph11.tmp");
    FillStore(store, 1, kStorePagePoints + 1);   // leaving page 0 writes it: the open fails

    EXPECT_EQ(store.failureStatus, 15950 + ENOTDIR);
    EXPECT_EQ(store.pagingFailed, 1);
    ASSERT_EQ(messages.presenter.boxes.size(), 1u);
    EXPECT_NE(messages.presenter.boxes[0].text.find(folder + "/graph11.tmp"), std::string::npos)
        << messages.presenter.boxes[0].text;
    // The pages beyond memory hold no values.
    EXPECT_EQ(*store.ReadValue(0, 5), 0.0);
    EXPECT_EQ(*store.ReadValue(0, kStorePagePoints), 0.0);
}

// Writes to regular files stop at a size limit: the second slot of the page file cannot be written.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(PageFileFailure, AFailedPageWriteIsReportedAndKeptAsTheStoresStatus)
{
    MemoryProbeScope probe(&NoMemoryProbe);
    CGraphArrays store;
    PrepareStore(store, 1, dir.Path(), "graph11.tmp");
    {
        FileSizeLimit limit(40000);   // slot 0 (32768 bytes) fits, slot 1 does not
        FillStore(store, 1, 2 * kStorePagePoints + 1);
    }
    EXPECT_EQ(store.failureStatus, 15950 + EFBIG);
    EXPECT_EQ(store.pagingFailed, 1);
    ASSERT_EQ(messages.presenter.boxes.size(), 1u);
    EXPECT_NE(messages.presenter.boxes[0].text.find(dir / "graph11.tmp"), std::string::npos)
        << messages.presenter.boxes[0].text;
    EXPECT_EQ(*store.ReadValue(0, 7), Sample(0, 7));   // slot 0 made it to the file
}

} // namespace

// A page's blocks come zeroed however the memory was used before: a block made where a written one
// was freed, and the pages of a new run over a store whose last run filled them, read 0.0 where
// nothing was written.
TEST(WaveformStore, NewBlocksAndPagesReadZeroWhereNothingWasWritten)
{
    for (int round = 0; round < 3; ++round) {
        CStoreBlock used = NewStoreBlock();
        ASSERT_TRUE(used != nullptr);
        for (int i = 0; i < kStorePagePoints; ++i)
            used[static_cast<size_t>(i)] = Sample(round, i) + 1.0;
        used.reset();
        const CStoreBlock fresh = NewStoreBlock();
        ASSERT_TRUE(fresh != nullptr);
        const auto nonzero = std::count_if(fresh.get(), fresh.get() + kStorePagePoints, [](double v) { return v != 0.0; });
        EXPECT_EQ(nonzero, 0) << round;
    }

    MemoryProbeScope probe(&PlentyOfStoreMemory);
    TempDir dir;
    CGraphArrays store;
    PrepareStore(store, 3, dir.Path(), "graph12.tmp");
    FillStore(store, 3, kStorePagePoints + 10);
    store.FreePages();
    PrepareStore(store, 3, dir.Path(), "graph12.tmp");
    store.WriteValue(1, 5, 2.5);
    EXPECT_EQ(*store.ReadValue(1, 5), 2.5);
    for (const int column : {0, 1, 2})
        for (const int point : {0, 4, kStorePagePoints - 1}) {
            EXPECT_EQ(*store.ReadValue(column, point), 0.0) << column << " " << point;
        }
}
