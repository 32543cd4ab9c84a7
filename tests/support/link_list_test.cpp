#include "support/link_list.h"

#include <gtest/gtest.h>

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
