/*
 * Checks the small containers of the support code: a name list that ignores case, an array of
 * named byte buffers, the byte buffer itself and a set of time accumulators. Each test builds its
 * own objects, so the tests need no order among themselves, but within a test the steps build on
 * what the earlier ones left behind. The one global touched is AllocationFailureInjector, set and
 * cleared around a single call.
 */
#include "support/allocation.h"
#include "support/byte_buf.h"
#include "support/name_array.h"
#include "support/run_times.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Names = std::vector<std::string>;

TEST(NameArray, AddsEachNameOnceWithoutRegardToCase)
{
    CNameArray names;
    EXPECT_EQ(names.Find("R1"), -1);
    EXPECT_TRUE(names.Add("R1"));
    EXPECT_FALSE(names.Add("r1"));   // the cached last name
    EXPECT_TRUE(names.Add("C1"));
    EXPECT_FALSE(names.Add("r1"));   // found by the search
    EXPECT_FALSE(names.Add(""));
    EXPECT_FALSE(names.Add(static_cast<const char*>(nullptr)));
    EXPECT_EQ(names.Names(), (Names{"R1", "C1"}));
    EXPECT_EQ(names.Find("c1"), 1);
    // Find compares whole names, so "C" does not match the stored "C1".
    EXPECT_EQ(names.Find("C"), -1);
    // A name that only begins like the last one is a name of its own.
    EXPECT_FALSE(names.Add("C1"));
    EXPECT_TRUE(names.Add("C10"));
    EXPECT_EQ(names.Find("C10"), 2);
}

TEST(NameArray, MergeReplacesTheContentsWithoutEmptyNamesOrDuplicates)
{
    CNameArray names;
    names.Add("old");
    // Of these six, "A" and "B" stay: the empty name is dropped, and the others repeat a kept
    // name. The first spelling wins.
    names.Merge(Names{"A", "", "a", "B", "b", "A"});
    EXPECT_EQ(names.Names(), (Names{"A", "B"}));
    // The cache was reset with the contents: "old" may be added again.
    EXPECT_TRUE(names.Add("old"));

    CNameArray other;
    other.Add("X");
    other.Add("y");
    names.Merge(other);
    EXPECT_EQ(names.Names(), (Names{"X", "y"}));
    // Merging a list into itself must not empty the source before it has been read.
    names.Merge(names);
    EXPECT_EQ(names.Names(), (Names{"X", "y"}));
}

TEST(NamedBufArray, FindOrAddKeepsOneEntryPerName)
{
    CNamedBufArray files;
    EXPECT_EQ(files.FindOrAdd(nullptr), -1);
    EXPECT_EQ(files.FindOrAdd("lib/a.lib"), 0);
    EXPECT_EQ(files.FindOrAdd("LIB/A.LIB"), 0);
    EXPECT_EQ(files.FindOrAdd("b.cir"), 1);
    // "b.cir" is the latest entry by now, so this lookup has to reach past it.
    EXPECT_EQ(files.FindOrAdd("lib/a.lib"), 0);
    ASSERT_EQ(files.Size(), 2);
    EXPECT_EQ(files[1].name, "b.cir");
    EXPECT_EQ(files[1].value, 0);
    EXPECT_EQ(files[1].bytes.Length(), 0);
    EXPECT_EQ(files.Find("B.CIR"), 1);
    EXPECT_EQ(files.Find("c.cir"), -1);
}

TEST(NamedBufArray, AddCopiesTheEntry)
{
    CNamedBufArray array;
    {
        CNamedBuf entry("key");
        entry.bytes.SetText("secret");
        entry.value = 42;
        EXPECT_EQ(array.Add(entry), 0);
        // Unlike FindOrAdd, Add appends without looking for the name: the same key now has two
        // entries.
        EXPECT_EQ(array.Add(entry), 1);
    }
    EXPECT_EQ(array[1].name, "key");
    EXPECT_EQ(array[1].value, 42);
    EXPECT_TRUE(array[1].bytes.Equals(CByteBuf::FromText("secret")));
    // Different addresses show that each entry has bytes of its own, which is why they outlive the
    // local entry.
    EXPECT_NE(array[0].bytes.Data(), array[1].bytes.Data());

    array.SetSize(1, 16);
    EXPECT_EQ(array.Size(), 1);
    EXPECT_EQ(array.FindOrAdd("other"), 1);
    array.SetSize(3);
    EXPECT_EQ(array.Size(), 3);
    EXPECT_EQ(array[2].name, "");
    // A shrink that drops the cached entry forgets it.
    array.SetSize(1);
    // A stale cache would answer 1 as well, but leave the size at 1; the two checks below tell the
    // cases apart.
    EXPECT_EQ(array.FindOrAdd("other"), 1);
    EXPECT_EQ(array.Size(), 2);
    EXPECT_EQ(array[1].name, "other");
}

TEST(ByteBuf, EqualsNeedsDataOnBothSides)
{
    // Empty and null texts give buffers without data, and Equals denies those even against each
    // other.
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"pass", "pass", true}, {"pass", "Pass", false}, {"pass", "passw", false},
        {"", "", false},        {nullptr, nullptr, false}, {"x", nullptr, false},
    };
    for (const auto& c : cases) {
        const CByteBuf a = CByteBuf::FromText(c.a);
        const CByteBuf b = CByteBuf::FromText(c.b);
        EXPECT_EQ(a.Equals(b), c.equal) << (c.a ? c.a : "(null)") << " / " << (c.b ? c.b : "(null)");
    }
}

TEST(ByteBuf, TextsAreNotKeptInTheClear)
{
    const char* text = "password";
    const CByteBuf buffer = CByteBuf::FromText(text);
    ASSERT_EQ(buffer.Length(), 8);
    for (int i = 0; i < buffer.Length(); ++i)
        EXPECT_NE(buffer.Data()[i], static_cast<unsigned char>(text[i])) << i;
    EXPECT_EQ(CByteBuf::FromText("").Data(), nullptr);
}

TEST(ByteBuf, AssignAllocAndFree)
{
    CByteBuf a = CByteBuf::FromText("abc");
    CByteBuf b;
    b.Assign(a);
    EXPECT_TRUE(b.Equals(a));
    EXPECT_NE(b.Data(), a.Data());
    // Self-assignment must not free the bytes before they are copied.
    b.Assign(b);
    EXPECT_TRUE(b.Equals(a));

    b.Alloc(5);
    EXPECT_EQ(b.Length(), 5);
    ASSERT_NE(b.Data(), nullptr);
    b.Alloc(0);
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Data(), nullptr);

    // The hook has to be cleared right after the one call, or later allocations that consult it
    // would fail too. The failed copy must leave length 0 with null data, not a length of 3
    // without bytes.
    AllocationFailureInjector = [](size_t) { return true; };
    b.Assign(a);
    AllocationFailureInjector = nullptr;
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Data(), nullptr);

    a.Free();
    EXPECT_EQ(a.Length(), 0);
    EXPECT_EQ(a.Data(), nullptr);
}

TEST(RunTimes, ResetClearsEveryAccumulator)
{
    CRunTimes times;
    for (uint32_t t : times.ms)
        EXPECT_EQ(t, 0u);
    // A nonzero value in each slot, so that a Reset that skipped one would show.
    for (int i = 0; i < CRunTimes::kSlotCount; ++i)
        times.ms[i] = 10u + static_cast<uint32_t>(i);
    times.Reset();
    for (uint32_t t : times.ms)
        EXPECT_EQ(t, 0u);
}
