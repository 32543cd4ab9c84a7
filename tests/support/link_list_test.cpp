#include "support/link_list.h"
#include "support/allocation.h"
#include "support/list_records.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

struct Item {
    CLinkNode link;
    int payload;
};

// Every value word seen by the destructor callback, in order of deletion.
std::vector<intptr_t> g_destroyed;

void RecordDestroyed(CLinkNode* node)
{
    g_destroyed.push_back(node->value);
}

class LinkListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_destroyed.clear();
        list.Init();
        list.nodeSize = sizeof(Item);
        list.destructor = RecordDestroyed;
    }

    // The value words from head to tail, after checking that both link directions, the tail and the
    // count agree.
    std::vector<intptr_t> Linked()
    {
        std::vector<intptr_t> forward;
        const CLinkNode* prev = nullptr;
        for (const CLinkNode* n = list.head; n; n = n->next) {
            EXPECT_EQ(n->prev, prev);
            forward.push_back(n->value);
            prev = n;
        }
        EXPECT_EQ(list.tail, prev);
        EXPECT_EQ(list.count, static_cast<int32_t>(forward.size()));
        return forward;
    }

    CLinkNode* Loose(intptr_t value) { return list.NewNode(value); }

    CLinkList list;
};

using Values = std::vector<intptr_t>;

} // namespace

TEST_F(LinkListTest, InsertionModeChoosesTheEnd)
{
    list.AddNew(1);
    list.AddNew(2);
    EXPECT_EQ(Linked(), (Values{1, 2}));
    list.insertMode = 1;
    CLinkNode* front = list.AddNew(3);
    EXPECT_EQ(list.head, front);
    list.AddTail(Loose(4));
    list.ListAddItem(Loose(5));
    list.ListAddItem(nullptr);
    EXPECT_EQ(Linked(), (Values{5, 3, 1, 2, 4}));
}

TEST_F(LinkListTest, NewNodesAreZeroedAndUnlinked)
{
    auto* item = reinterpret_cast<Item*>(list.NewNode(7));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->link.value, 7);
    EXPECT_EQ(item->link.next, nullptr);
    EXPECT_EQ(item->link.prev, nullptr);
    EXPECT_EQ(item->payload, 0);
    EXPECT_EQ(list.count, 0);
    list.AddTail(&item->link);
    EXPECT_EQ(Linked(), (Values{7}));
}

TEST_F(LinkListTest, InsertAroundAPosition)
{
    CLinkNode* a = list.AddNew(1);
    CLinkNode* b = list.AddNew(2);
    list.InsertAfter(a, Loose(10));
    list.InsertAfter(b, Loose(20));       // after the tail
    list.InsertBefore(a, Loose(0));       // before the head
    list.InsertBefore(b, Loose(15));
    list.InsertAfter(nullptr, Loose(99)); // null position: the back
    list.InsertBefore(nullptr, Loose(-9)); // null position: the front
    EXPECT_EQ(Linked(), (Values{-9, 0, 1, 10, 15, 2, 20, 99}));
}

TEST_F(LinkListTest, UnlinkKeepsTheNodeDeleteFreesIt)
{
    CLinkNode* a = list.AddNew(1);
    CLinkNode* b = list.AddNew(2);
    CLinkNode* c = list.AddNew(3);
    EXPECT_EQ(list.Unlink(b), c);
    EXPECT_EQ(Linked(), (Values{1, 3}));
    EXPECT_TRUE(g_destroyed.empty());
    list.InsertBefore(a, b);
    EXPECT_EQ(Linked(), (Values{2, 1, 3}));

    EXPECT_EQ(list.Delete(c), nullptr);
    EXPECT_EQ(list.Delete(b), a);
    EXPECT_EQ(Linked(), (Values{1}));
    // The callback sees each value word before it is marked.
    EXPECT_EQ(g_destroyed, (Values{3, 2}));
    EXPECT_EQ(list.Delete(nullptr), nullptr);
    EXPECT_EQ(list.Unlink(nullptr), nullptr);
}

TEST_F(LinkListTest, DeleteFromCutsTheRest)
{
    const struct {
        int from;  // index of the first node deleted
        Values kept;
        Values destroyed;
    } cases[] = {{0, {}, {1, 2, 3, 4}}, {2, {1, 2}, {3, 4}}, {3, {1, 2, 3}, {4}}};
    for (const auto& c : cases) {
        SetUp();
        std::vector<CLinkNode*> nodes;
        for (intptr_t v = 1; v <= 4; ++v)
            nodes.push_back(list.AddNew(v));
        list.DeleteFrom(nodes[static_cast<size_t>(c.from)]);
        EXPECT_EQ(Linked(), c.kept) << c.from;
        EXPECT_EQ(g_destroyed, c.destroyed) << c.from;
        list.RemoveAll();
    }
}

TEST_F(LinkListTest, RemoveAllKeepsTheSettings)
{
    list.insertMode = 1;
    for (intptr_t v = 1; v <= 3; ++v)
        list.AddNew(v);
    list.RemoveAll();
    EXPECT_EQ(Linked(), Values{});
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(g_destroyed, (Values{3, 2, 1}));
    EXPECT_EQ(list.nodeSize, static_cast<int32_t>(sizeof(Item)));
    EXPECT_EQ(list.insertMode, 1);
    EXPECT_EQ(list.destructor, RecordDestroyed);
    list.AddNew(8);
    EXPECT_EQ(Linked(), (Values{8}));
}

// What the callback of RemoveAll finds of the list: the value word of its head and its count.
const CLinkList* g_removing = nullptr;
std::vector<std::pair<intptr_t, int32_t>> g_seen;

void RecordListSeen(CLinkNode* node)
{
    g_seen.emplace_back(g_removing->head ? g_removing->head->value : 0, g_removing->count);
}

// The nodes go front to back in one pass: each callback finds the list's head at the node after its
// own and the count still holding its own node; the list ends empty.
TEST_F(LinkListTest, RemoveAllFreesFrontToBackWithTheHeadAhead)
{
    for (const int size : {1, 4}) {
        SetUp();
        g_seen.clear();
        g_removing = &list;
        list.destructor = RecordListSeen;
        for (intptr_t v = 1; v <= size; ++v)
            list.AddNew(v);
        list.RemoveAll();
        std::vector<std::pair<intptr_t, int32_t>> expected;
        for (int v = 1; v <= size; ++v)
            expected.emplace_back(v < size ? v + 1 : 0, size - v + 1);
        EXPECT_EQ(g_seen, expected) << size;
        EXPECT_EQ(list.head, nullptr);
        EXPECT_EQ(list.tail, nullptr);
        EXPECT_EQ(list.count, 0);
        g_removing = nullptr;
    }
}

TEST_F(LinkListTest, AListWithoutANodeSizeStillMakesWholeNodes)
{
    list.nodeSize = 0;
    CLinkNode* a = list.AddNew(1);
    CLinkNode* b = list.AddNew(2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Linked(), (Values{1, 2}));
}

// ---- record nodes cut from chunks ----

namespace {

struct Payload {
    int value;
};

// A record whose construction runs out of memory.
struct Unmade {
    Unmade() { throw std::bad_alloc(); }
};

class ChunkedListTest : public ::testing::Test {
protected:
    void SetUp() override { list.chunkedNodes = true; }
    void TearDown() override
    {
        AllocationFailureInjector = nullptr;
        AllocReserve();
    }

    CLinkNode* Add(CLinkList& to, size_t bytes)
    {
        CLinkNode* node = to.NewRecordNode(bytes);
        to.AddTail(node);
        return node;
    }
    CLinkNode* Add(size_t bytes) { return Add(list, bytes); }
    static const char* At(const CLinkNode* node) { return reinterpret_cast<const char*>(node); }

    CLinkList list;
};

} // namespace

// Nodes are cut one after another at pointer alignment, at least their links; each names its chunk.
TEST_F(ChunkedListTest, NodesLieOneAfterAnotherAtPointerAlignment)
{
    struct Case {
        size_t bytes;
        ptrdiff_t step;
    };
    for (const Case c : {Case{1, 24}, Case{24, 24}, Case{100, 104}, Case{264, 264}}) {
        SetUp();
        CLinkNode* first = Add(c.bytes);
        CLinkNode* second = Add(c.bytes);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(At(second) - At(first), c.step) << c.bytes;
        EXPECT_NE(first->value, 0) << c.bytes;
        EXPECT_EQ(first->value, second->value) << "one chunk " << c.bytes;
        EXPECT_EQ(first->prev, nullptr);
        EXPECT_EQ(list.count, 2);
        list.RemoveAll();
    }
}

// A node larger than a chunk would cut, and every node of a list that cuts none, has its own block.
TEST_F(ChunkedListTest, LargeNodesAndNodesOfAnUnchunkedListHaveBlocksOfTheirOwn)
{
    CLinkNode* large = Add(2000);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->value, 0);
    CLinkNode* small = Add(100);
    EXPECT_NE(small->value, 0);
    list.Delete(large);
    EXPECT_EQ(list.count, 1);

    CLinkList plain;
    CLinkNode* own = Add(plain, 100);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->value, 0);
    plain.RemoveAll();
}

// Chunks double from 4 KiB to 64 KiB (a 16-byte head each); nodes deleted here and there, and the
// rest by RemoveAll, leave none behind (the leak sanitizer checks the test).
TEST_F(ChunkedListTest, ChunksGrowWithTheListAndGoWithTheirLastNode)
{
    std::vector<CLinkNode*> nodes;
    for (int i = 0; i < 1000; ++i)
        nodes.push_back(Add(100));
    std::vector<int> perChunk;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (i == 0 || nodes[i]->value != nodes[i - 1]->value)
            perChunk.push_back(0);
        ++perChunk.back();
    }
    EXPECT_EQ(perChunk, (std::vector<int>{4080 / 104, 8176 / 104, 16368 / 104, 32752 / 104, 1000 - 588}));
    for (size_t i = 0; i < nodes.size(); i += 3)
        list.Delete(nodes[i]);
    EXPECT_EQ(list.count, 666);
    list.RemoveAll();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.head, nullptr);
}

// Once every node cut from it is gone, the chunk being cut is cut again from its start.
TEST_F(ChunkedListTest, AChunkWhoseNodesAllWentIsCutAgain)
{
    CLinkNode* first = Add(100);
    Add(100);
    Add(100);
    while (list.head)
        list.Delete(list.head);
    EXPECT_EQ(Add(100), first);
}

// A node stays readable in another list after the list that cut it has let go of its chunk, by
// RemoveAll, by Init and by its end; the chunk goes with the node (the address sanitizer checks it).
TEST_F(ChunkedListTest, ANodeKeepsItsChunkInTheListItMovedTo)
{
    CLinkList other;
    other.chunkedNodes = true;
    for (int way = 0; way < 3; ++way) {
        auto cutter = std::make_unique<CLinkList>();
        cutter->chunkedNodes = true;
        Add(*cutter, sizeof(CLinkNode) + sizeof(Payload));
        CLinkNode* moved = Add(*cutter, sizeof(CLinkNode) + sizeof(Payload));
        Add(*cutter, sizeof(CLinkNode) + sizeof(Payload));
        reinterpret_cast<Payload*>(moved + 1)->value = way;
        cutter->Unlink(moved);
        other.AddTail(moved);
        if (way == 0) {
            cutter->RemoveAll();
        } else if (way == 1) {
            while (cutter->head)
                cutter->Delete(cutter->head);
            cutter->Init();
        }
        cutter.reset();
    }
    std::vector<int> values;
    for (CLinkNode* node = other.head; node; node = node->next)
        values.push_back(reinterpret_cast<Payload*>(node + 1)->value);
    EXPECT_EQ(values, (std::vector<int>{0, 1, 2}));
    other.RemoveAll();
}

// A record whose construction fails gives its node back: the next one is cut in its place.
TEST_F(ChunkedListTest, ARecordThatCannotBeMadeGivesItsNodeBack)
{
    CLinkNode* kept = Add(100);
    EXPECT_EQ(AddListRecord<Unmade>(list), nullptr);
    EXPECT_EQ(list.count, 1);
    list.Delete(kept);
    Payload* made = AddListRecord<Payload>(list);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(ListNodeOf(made), kept) << "the chunk was left with no node and is cut again";
}

// A cut that the allocator refuses, and a next chunk that cannot be had, give no node and leave the
// list as it was; the next cut succeeds.
TEST_F(ChunkedListTest, ACutRefusedLeavesTheListAsItWas)
{
    CLinkNode* first = Add(100);
    static int asked;
    asked = 0;
    AllocationFailureInjector = [](size_t n) { return n == 100 && ++asked > 0; };
    EXPECT_EQ(list.NewRecordNode(100), nullptr);
    EXPECT_EQ(asked, 2) << "asked again after the memory given back";
    AllocationFailureInjector = nullptr;
    AllocReserve();
    while (list.count < 4080 / 104)   // the first chunk's nodes
        ASSERT_EQ(Add(100)->value, first->value);

    AllocationFailureInjector = [](size_t n) { return n == 8192; };
    EXPECT_EQ(list.NewRecordNode(100), nullptr);
    AllocationFailureInjector = nullptr;
    AllocReserve();
    EXPECT_EQ(list.count, 4080 / 104);
    CLinkNode* next = Add(100);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->value, first->value);
}
