/*
 * Drives the checked allocators, the string helpers built on them and the dense matrix through
 * simulated memory shortages, then checks their normal results. The shortage tests share one
 * pattern: set up blocks, arm FailAllocations, make the call, StopFailing, then compare the
 * returned pointer, the owner variable, the logged routine names and the reserve block. A failed
 * checked allocation leaves its trace in the log and gives up the reserve, so a test that goes
 * through several failures has to renew both. The plain tests need no injected failures, and the
 * last one measures the resident memory of the process.
 */
#include "support/document.h"
#include "out_of_memory_fixture.h"
#include "support/allocation.h"
#include "support/heap_pages.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include "recording_presenter.h"
#include "support/workspace_state.h"

#include <gtest/gtest.h>

#include <memory>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Routines = std::vector<std::string>;

// One shortage scenario. Allocations made inside run as setup count towards pass too, so a case
// that first takes a block of its own needs pass = 1 for the failure to hit the call under test.
// chain lists the logged names from the allocator outwards.
struct ChainCase {
    const char* what;
    int pass;  // run-time allocations that still succeed before the failures start
    std::function<void()> run;
    Routines chain;
};

} // namespace

TEST_F(OutOfMemoryTest, EachWrapperAddsItsLineInnermostFirstAndTheReserveGoes)
{
    const ChainCase cases[] = {
        {"MyMalloc", 0, [] { EXPECT_EQ(MyMalloc(40), nullptr); }, {"MyMalloc"}},
        {"MyCalloc", 0, [] { EXPECT_EQ(MyCalloc(40), nullptr); }, {"MyMalloc", "MyCalloc"}},
        {"MyRealloc keeps the block", 1,
         [] {
             void* block = MyMalloc(8);
             std::memcpy(block, "kept", 5);
             // MyMalloc(8) used up the one allowed allocation, so the growth fails. As with
             // realloc, the old block stays valid and still belongs to the caller, who has to free
             // it.
             EXPECT_EQ(MyRealloc(block, 4000), nullptr);
             EXPECT_STREQ(static_cast<char*>(block), "kept");
             MyFree(block);
         },
         {"MyRealloc"}},
        {"CRealloc of a held block keeps it", 1,
         [] {
             char* owner = static_cast<char*>(MyMalloc(8));
             std::memcpy(owner, "old", 4);
             // The old size of 8 makes CRealloc resize the held block through MyRealloc. On
             // failure the owner keeps its pointer, so null as a result does not mean that the
             // owner is empty.
             EXPECT_EQ(CRealloc(&owner, 64, 8), nullptr);
             EXPECT_STREQ(owner, "old");
             MyFree(owner);
         },
         {"MyRealloc", "CRealloc"}},
        {"CRealloc from the empty string", 0,
         [] {
             char* owner = EmptyString;
             // With an old size of 0 there is nothing to keep, so the request goes through
             // MyCalloc, as the chain shows, and the failure leaves the owner null instead of at
             // its former text.
             EXPECT_EQ(CRealloc(&owner, 64, 0), nullptr);
             EXPECT_EQ(owner, nullptr);
         },
         {"MyMalloc", "MyCalloc", "CRealloc"}},
        {"alloc1", 0,
         [] {
             int* owner = nullptr;
             EXPECT_EQ(alloc1(&owner, 10, sizeof(int)), nullptr);
             EXPECT_EQ(owner, nullptr);
         },
         {"MyMalloc", "MyCalloc", "alloc1"}},
        {"alloc2 data block", 0,
         [] {
             double** owner = nullptr;
             // The number in the logged name tells which of the two allocations failed: 1 for the
             // data block, 2 for the row table.
             EXPECT_EQ(alloc2(&owner, 3, 2), nullptr);
             EXPECT_EQ(owner, nullptr);
         },
         {"MyMalloc", "MyCalloc", "alloc2 1"}},
        {"alloc2 row table", 1,
         [] {
             double** owner = nullptr;
             // The data block succeeds and the row table fails. The owner must still end up null,
             // so that no half-built array is visible to the caller.
             EXPECT_EQ(alloc2(&owner, 3, 2), nullptr);
             EXPECT_EQ(owner, nullptr);
         },
         {"MyMalloc", "MyCalloc", "alloc2 2"}},
        {"str_pcpy", 0,
         [] {
             char* s = nullptr;
             EXPECT_EQ(str_pcpy(&s, "text"), nullptr);
             EXPECT_EQ(s, nullptr);
         },
         {"MyMalloc", "str_pcpy"}},
        {"str_pset", 0,
         [] {
             char* s = nullptr;
             // Reports the failure as a status where str_pcpy returns null. It adds no line of its
             // own to the log, so the chain ends at str_pcpy.
             EXPECT_EQ(str_pset(&s, "text"), kStatusOutOfMemory);
         },
         {"MyMalloc", "str_pcpy"}},
        {"str_prealloc loses the text", 1,
         [] {
             char* s = str_dup("text");
             // str_dup takes the one allowed allocation. Unlike a bare MyRealloc, a failed
             // str_prealloc leaves the owner null, so callers cannot go on using the old text.
             EXPECT_EQ(str_prealloc(&s, 100), nullptr);
             EXPECT_EQ(s, nullptr);
         },
         {"MyRealloc", "str_prealloc"}},
        {"str_pcat of the empty string", 0,
         [] {
             char* s = EmptyString;
             // The growth happens inside str_prealloc, whose name closes the chain. Starting from
             // EmptyString it takes a fresh block through MyCalloc, where the case above resizes
             // with MyRealloc.
             EXPECT_EQ(str_pcat(&s, "abc"), nullptr);
             EXPECT_EQ(s, nullptr);
         },
         {"MyMalloc", "MyCalloc", "str_prealloc"}},
        {"str_ndup", 0, [] { EXPECT_EQ(str_ndup("abc", 2), nullptr); }, {"MyMalloc", " "}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLog();
        // Each case ends with the reserve given up, so it is taken anew here, before the failures
        // start. The check after the run then proves that this very case released it.
        AllocReserve();
        ASSERT_NE(ReserveBlock(), nullptr);
        FailAllocations(c.pass);
        c.run();
        StopFailing();
        EXPECT_EQ(LoggedRoutines(), c.chain);
        EXPECT_EQ(ReserveBlock(), nullptr);
    }
}

TEST_F(OutOfMemoryTest, ReleasingAnAbsentReserveIsHarmless)
{
    FailAllocations();
    EXPECT_EQ(MyCalloc(16), nullptr);
    EXPECT_EQ(ReserveBlock(), nullptr);
    // The first failure has already used up the reserve, so this one runs its failure path with
    // nothing to release. It must still return null and add its single line, the third in the log.
    EXPECT_EQ(MyMalloc(16), nullptr);
    StopFailing();
    EXPECT_EQ(LoggedRoutines(), (Routines{"MyMalloc", "MyCalloc", "MyMalloc"}));
}

TEST_F(OutOfMemoryTest, ZeroSizesNeitherRetryNorReport)
{
    void* block = MyMalloc(16);
    char* owner = static_cast<char*>(MyMalloc(10));
    FailAllocations();
    EXPECT_EQ(MyMalloc(0), nullptr);
    // A null result for size 0 is the normal answer, not a shortage: nothing is logged and the
    // reserve stays, although every real allocation would fail at this point.
    EXPECT_EQ(MyRealloc(block, 0), nullptr);  // releases the block
    EXPECT_EQ(CRealloc(&owner, 0, 10), nullptr);  // releases the block
    EXPECT_EQ(owner, nullptr);
    StopFailing();
    EXPECT_TRUE(LoggedRoutines().empty());
    EXPECT_NE(ReserveBlock(), nullptr);
}

TEST_F(OutOfMemoryTest, NothingIsLoggedWhileTheLogIsOff)
{
    // The log level only silences the report. The reserve is still given up, as the last check
    // shows.
    LogLevel = 0;
    FailAllocations();
    EXPECT_EQ(MyCalloc(32), nullptr);
    StopFailing();
    EXPECT_FALSE(LogExists());
    EXPECT_EQ(ReserveBlock(), nullptr);
}

namespace {

int g_undoRecordsFreed = 0;

// A record that counts its own freeing.
struct UndoRecord : CUndoRecord {
    explicit UndoRecord(int number) : CUndoRecord(kUndoNone, ""), step(number) {}
    // Overriding the destructor works through the virtual one of CUndoRecord, so records deleted
    // by the list through a base pointer are counted as well.
    ~UndoRecord() override { ++g_undoRecordsFreed; }
    int step;
};

// Appends records numbered from 0 and makes the last one current, so a trim that removes it also
// has to move the current position.
void FillUndo(CDoc& doc, int records)
{
    for (int i = 0; i < records; ++i)
        doc.undoList.Append(std::make_unique<UndoRecord>(i));
    doc.undoList.SetCurrent(doc.undoList.Count() - 1);
}

} // namespace

TEST_F(OutOfMemoryTest, GiveBackTrimsOpenDocumentsUndoAndTheRetrySucceeds)
{
    CDoc longHistory, shortHistory, closed;
    FillUndo(longHistory, 4);
    FillUndo(shortHistory, 2);
    FillUndo(closed, 3);
    WorkspaceState().openDocuments.Add(&longHistory);
    WorkspaceState().openDocuments.Add(&shortHistory);
    // The counter is global, so it is reset right before the shortage; only records freed by the
    // trim may count.
    g_undoRecordsFreed = 0;

    FailAllocations(0, 1);  // only the first attempt fails
    void* block = MyMalloc(64);
    StopFailing();
    ASSERT_NE(block, nullptr);
    MyFree(block);

    // The history of four keeps only its first record and the history of two keeps none, which
    // makes 3 + 2 freed. The third document was never added to openDocuments and keeps its three.
    EXPECT_EQ(g_undoRecordsFreed, 3 + 2);
    ASSERT_EQ(longHistory.undoList.Count(), 1);
    EXPECT_EQ(static_cast<UndoRecord*>(longHistory.undoList.At(0))->step, 0);
    EXPECT_EQ(longHistory.undoList.At(1), nullptr);
    EXPECT_EQ(longHistory.undoList.At(longHistory.undoList.Count() - 1), longHistory.undoList.At(0));
    // Record 3 was current and is gone, so the current position has to fall back to the surviving
    // record 0.
    EXPECT_EQ(longHistory.undoList.Current(), longHistory.undoList.At(0));
    EXPECT_EQ(shortHistory.undoList.Count(), 0);
    EXPECT_EQ(shortHistory.undoList.Current(), nullptr);
    EXPECT_EQ(closed.undoList.Count(), 3);
    EXPECT_TRUE(LoggedRoutines().empty());
    // Trimming the undo lists comes before giving up the reserve: since the retry succeeded, the
    // reserve is still held and nothing was logged.
    EXPECT_NE(ReserveBlock(), nullptr);
}

TEST_F(OutOfMemoryTest, LongFormattedTextsTakeAHeapBlockShortOnesTheStack)
{
    // Only the copy of a stack-formatted text goes through str_pcpy, which then adds its own line.
    const struct {
        // Both sides of the limit: 999 characters are formatted on the stack and then copied, 1000
        // go straight to a block from MyMalloc. Either way the owner loses its old text on
        // failure.
        size_t length;
        Routines chain;
    } cases[] = {{999, {"MyMalloc", "str_pcpy"}}, {1000, {"MyMalloc"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        ClearLog();
        const std::string text(c.length, 'x');
        char* s = str_dup("old");
        FailAllocations();
        EXPECT_EQ(str_psprintf(&s, "%s", text.c_str()), nullptr);
        StopFailing();
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(LoggedRoutines(), c.chain);
    }
}

TEST_F(OutOfMemoryTest, ExpandStopsAtAShortageAndTellsWhatWasDone)
{
    char* s = str_dup("a^b^c");
    FailAllocations(1);  // the first growth succeeds, the second fails
    // The first ^ is replaced, giving "axyb^c", and the growth for the second fails. The result is
    // true because a replacement was made, even though the text is lost, so a caller must also
    // check the pointer for null.
    EXPECT_TRUE(str_pexpandchr(&s, '^', "xy"));
    StopFailing();
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(LoggedRoutines(), (Routines{"MyRealloc", "str_prealloc"}));
}

namespace {

} // namespace

TEST_F(OutOfMemoryTest, DenseMatrixFailureFreesItsRowsAndReportsOnce)
{
    testdoubles::MessageEnvironment messages;
    // Three rows need four allocations, the header block and one for each row, so the failure
    // strikes when two rows are already held.
    FailAllocations(3);  // header block and two rows succeed, the third row fails
    EXPECT_EQ(AllocDenseMatrix(3, 4), nullptr);
    StopFailing();
    ASSERT_EQ(messages.presenter.boxes.size(), 1u);
    EXPECT_EQ(messages.presenter.boxes[0].title, "OX11 Error");
    EXPECT_EQ(messages.presenter.boxes[0].text, "Insufficient memory.");
    // The checked allocator's failure path does not run.
    EXPECT_TRUE(LoggedRoutines().empty());
    EXPECT_NE(ReserveBlock(), nullptr);
}

TEST(DenseMatrix, RowsFollowAHeaderOfRowCountColumnCountAndNames)
{
    double** m = AllocDenseMatrix(3, 4);
    ASSERT_NE(m, nullptr);
    const DenseMatrixHeader* header = DenseMatrixHeaderOf(m);
    EXPECT_EQ(header->rows, 3);
    EXPECT_EQ(header->columns, 4);
    EXPECT_EQ(header->rowNames, nullptr);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r * 10 + c;
    EXPECT_EQ(m[2][3], 23.0);
    EXPECT_NE(m[0], m[1]);
    FreeDenseMatrix(m);

    // A matrix without rows is still a real block with a readable header, so null from
    // AllocDenseMatrix means failure and not an empty matrix.
    double** empty = AllocDenseMatrix(0, 5);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(DenseMatrixHeaderOf(empty)->rows, 0);
    EXPECT_EQ(DenseMatrixHeaderOf(empty)->columns, 5);
    FreeDenseMatrix(empty);
}

TEST(CheckedAllocation, CReallocZeroFillsWhatItAdds)
{
    char* owner = static_cast<char*>(MyMalloc(4));
    std::memcpy(owner, "abcd", 4);
    // The arguments are the new size, then the old one. Growing from 4 to 12 bytes keeps "abcd"
    // and must clear the 8 bytes behind it, which a plain realloc would leave undefined.
    ASSERT_NE(CRealloc(&owner, 12, 4), nullptr);
    EXPECT_EQ(std::memcmp(owner, "abcd\0\0\0\0\0\0\0\0", 12), 0);
    ASSERT_NE(CRealloc(&owner, 2, 12), nullptr);
    EXPECT_EQ(std::memcmp(owner, "ab", 2), 0);

    // An old size of 0 means the owner's block is not worth keeping: a fresh zeroed block replaces it.
    ASSERT_NE(CRealloc(&owner, 6, 0), nullptr);
    EXPECT_EQ(std::memcmp(owner, "\0\0\0\0\0\0", 6), 0);

    char* shared = EmptyString;
    // EmptyString is shared and not a heap block, so it must be neither resized nor written to,
    // even when the old size given is not 0. The owner gets a new zeroed block instead.
    ASSERT_NE(CRealloc(&shared, 3, 2), nullptr);
    EXPECT_NE(shared, EmptyString);
    EXPECT_EQ(std::memcmp(shared, "\0\0\0", 3), 0);
    EXPECT_EQ(EmptyString[0], 0);
    MyFree(shared);
    MyFree(owner);
}

TEST(CheckedAllocation, Alloc1ReplacesTheOwnersBlock)
{
    int* owner = static_cast<int*>(MyMalloc(3 * sizeof(int)));
    // The assertion takes owner by reference, so the comparison sees the pointer that alloc1 has
    // just stored, not the one from before the call.
    ASSERT_EQ(alloc1(&owner, 5, sizeof(int)), owner);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(owner[i], 0);
    EXPECT_EQ(alloc1(&owner, 0, sizeof(int)), nullptr);
    EXPECT_EQ(owner, nullptr);

    char* text = EmptyString;
    // A zero element size counts as an empty request just like a zero count: the owner becomes
    // null.
    EXPECT_EQ(alloc1(&text, 4, 0), nullptr);
    EXPECT_EQ(text, nullptr);

    EXPECT_EQ(alloc1(0, 8), nullptr);
    // The form without an owner hands the block to the caller: 2 elements of 8 bytes, 16 zeroed
    // bytes, to be freed with MyFree.
    void* loose = alloc1(2, 8);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(std::memcmp(loose, std::string(16, '\0').data(), 16), 0);
    MyFree(loose);
}

TEST(CheckedAllocation, Alloc2RowsShareOneZeroedBlock)
{
    double** table = nullptr;
    // The row length comes first, then the number of rows. Here 3 rows of 4 values lie in one
    // block, so row 2 starts 8 values after row 0.
    ASSERT_NE(alloc2(&table, 4, 3), nullptr);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(table[r], table[0] + 4 * r);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(table[r][c], 0.0);
    }
    table[2][3] = 7;
    // A second alloc2 on the same owner releases the first array.
    ASSERT_NE(alloc2(&table, 2, 2), nullptr);
    EXPECT_EQ(table[1][1], 0.0);
    free2(&table);
    EXPECT_EQ(table, nullptr);

    // An array of no rows still records its data block, so free2 releases it.
    ASSERT_NE(alloc2(&table, 5, 0), nullptr);
    free2(&table);
    EXPECT_EQ(table, nullptr);

    char** shared = reinterpret_cast<char**>(EmptyString);
    // An owner that points at EmptyString holds no array, so free2 must only set it to null.
    free2(&shared);
    EXPECT_EQ(shared, nullptr);
}

TEST(CheckedAllocation, GrowSizeSteps)
{
    // The pairs sit on both sides of each step, and the upper bound belongs to the smaller step:
    // 10 grows by 3 but 11 by 5, 50 by 5 but 51 by 25. The last pair grows by half, 102401 + 51200
    // = 153601.
    const struct {
        int n;
        int next;
    } cases[] = {{0, 3},         {10, 13},        {11, 16},       {50, 55},      {51, 76},
                 {100, 125},     {101, 151},      {500, 550},     {501, 751},    {1024, 1274},
                 {1025, 1525},   {5120, 5620},    {5121, 7169},   {10240, 12288}, {10241, 13313},
                 {102400, 105472}, {102401, 153601}};
    for (const auto& c : cases)
        EXPECT_EQ(GrowSize(c.n), c.next) << c.n;
}

TEST(CheckedAllocation, ReserveIsHeldOnceAndMarked)
{
    // Starts from a known state, whether or not a reserve is already held.
    FreeReserve();
    EXPECT_EQ(ReserveBlock(), nullptr);
    AllocReserve();
    const char* block = ReserveBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "mem");
    // A second call while the reserve is held must keep the same block; taking another would lose
    // the first.
    AllocReserve();
    EXPECT_EQ(ReserveBlock(), block);
    FreeReserve();
    EXPECT_EQ(ReserveBlock(), nullptr);
}

namespace {

// The process's resident anonymous memory in KB, from /proc/self/status (-1 when unreadable).
long ResidentAnonymousKb()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "RssAnon: %ld", &kb) == 1)
            break;
    std::fclose(status);
    return kb;
}

} // namespace

// Blocks freed between live ones keep their pages until they are given back: 4 MB of 64 KB blocks,
// each followed by a small block that stays, are freed, and releasing the free heap pages lowers
// the resident memory by most of them.
TEST(FreeHeapPages, PagesOfFreedBlocksBetweenLiveOnesGoBack)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks in its own quarantine";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks in its own quarantine";
#endif
#endif
    constexpr int kBlocks = 64;
    constexpr size_t kBlockBytes = 64 * 1024;
    std::vector<void*> large;
    std::vector<void*> small;
    for (int i = 0; i < kBlocks; ++i) {
        large.push_back(MyMalloc(kBlockBytes));
        // The small block keeps neighbouring large ones from merging into one free area at the end
        // of the heap, which the allocator might give back by itself.
        small.push_back(MyMalloc(64));
        ASSERT_NE(large.back(), nullptr);
        ASSERT_NE(small.back(), nullptr);
        // Writing to the block makes its pages resident; untouched pages would not show up in the
        // measurement.
        std::memset(large.back(), 1, kBlockBytes);
    }
    for (void* block : large)
        MyFree(block);
    const long held = ResidentAnonymousKb();
    ReleaseFreeHeapPages();
    const long released = ResidentAnonymousKb();
    // Both readings are taken before the small blocks go, since freeing them would let the gaps
    // merge. They are freed before the assertion below, which can leave the test early.
    for (void* block : small)
        MyFree(block);
    ASSERT_GT(held, 0);
    // Asks for half of the freed memory, 64 × 64 KB / 2 = 2048 KB, because pages shared with live
    // small blocks cannot go back.
    EXPECT_GE(held - released, static_cast<long>(kBlocks * kBlockBytes / 1024 / 2));
}
