/*
 * Checks how documents are linked into a list and how undo records are trimmed to give memory
 * back. Forward reads a list from its head and verifies the links on the way, so the list tests
 * can compare whole vectors. Two tests use the open documents of WorkspaceState, which the tests
 * share, so each leaves none of its own behind.
 */
#include "support/document.h"
#include "support/workspace_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A wrong back link, tail or count is reported without stopping the walk, so the documents found
// are still returned for comparison.
std::vector<CDoc*> Forward(const CDocList& list)
{
    std::vector<CDoc*> docs;
    const CDoc* prev = nullptr;
    for (CDoc* d = list.head; d; d = d->docNext) {
        EXPECT_EQ(d->docPrev, prev);
        docs.push_back(d);
        prev = d;
    }
    EXPECT_EQ(list.tail, prev);
    EXPECT_EQ(list.count, static_cast<int32_t>(docs.size()));
    return docs;
}

using Docs = std::vector<CDoc*>;

void AddUndoRecords(CDoc& doc, int records)
{
    for (int i = 0; i < records; ++i)
        doc.undoList.Append(std::make_unique<CUndoRecord>(kUndoNone, ""));
}

} // namespace

TEST(DocList, AddFollowsTheInsertionModeAndRemoveFindsFirst)
{
    CDoc a, b, c, stranger;
    CDocList list;
    list.Init();
    list.Add(&a);
    list.Add(&b);
    list.insertMode = 1;
    list.Add(&c);
    list.Add(nullptr);
    EXPECT_EQ(Forward(list), (Docs{&c, &a, &b}));

    EXPECT_EQ(list.Remove(&stranger), nullptr);
    EXPECT_EQ(list.Remove(nullptr), nullptr);
    EXPECT_EQ(Forward(list), (Docs{&c, &a, &b}));

    // Remove returns the document that followed the removed one: from c, a, b, taking out a yields
    // b. Null means that the last one went or that nothing was found.
    EXPECT_EQ(list.Remove(&a), &b);
    EXPECT_EQ(a.docNext, nullptr);
    EXPECT_EQ(a.docPrev, nullptr);
    EXPECT_EQ(list.Remove(&b), nullptr);
    EXPECT_EQ(Forward(list), (Docs{&c}));
    EXPECT_EQ(list.Remove(&c), nullptr);
    EXPECT_EQ(Forward(list), Docs{});
}

TEST(DocList, AClosedDocumentLeavesTheOpenDocuments)
{
    CDoc kept;
    WorkspaceState().openDocuments.Add(&kept);
    {
        // No Remove call follows for this document; its destruction at the end of the block has to
        // unlink it.
        auto closing = std::make_unique<CDoc>();
        WorkspaceState().openDocuments.Add(closing.get());
        EXPECT_EQ(WorkspaceState().openDocuments.count, 2);
    }
    EXPECT_EQ(Forward(WorkspaceState().openDocuments), (Docs{&kept}));
    WorkspaceState().openDocuments.Remove(&kept);
}

TEST(Document, UndoTrimForMemory)
{
    const struct {
        int records;
        int kept;
    } cases[] = {{5, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}};
    for (const auto& c : cases) {
        CDoc doc;
        AddUndoRecords(doc, c.records);
        CUndoRecord* first = doc.undoList.At(0);
        // The newest record is current and the trim deletes it in each non-empty case, so Current
        // has to move to the first record or to null.
        doc.undoList.SetCurrent(doc.undoList.Count() - 1);
        doc.TrimUndoForMemory();
        EXPECT_EQ(doc.undoList.Count(), c.kept) << c.records;
        if (c.kept) {
            EXPECT_EQ(doc.undoList.At(0), first);
            EXPECT_EQ(doc.undoList.At(doc.undoList.Count() - 1), first);
            EXPECT_EQ(doc.undoList.At(1), nullptr);
            EXPECT_EQ(doc.undoList.Current(), first);  // never left naming a deleted record
        } else {
            EXPECT_EQ(doc.undoList.At(0), nullptr);
            EXPECT_EQ(doc.undoList.Current(), nullptr);
        }
    }
}

TEST(Document, GiveBackWalksOnlyTheOpenDocuments)
{
    CDoc open, closed;
    AddUndoRecords(open, 4);
    AddUndoRecords(closed, 4);
    WorkspaceState().openDocuments.Add(&open);
    GiveBackUndoMemory();
    EXPECT_EQ(open.undoList.Count(), 1);
    EXPECT_EQ(closed.undoList.Count(), 4);
    WorkspaceState().openDocuments.Remove(&open);
}
