// The observers of a document: every observer hears every change in order, an observer may leave
// during a notification, one destroyed hears nothing more, and a document destroyed first leaves
// its observers nothing to unsubscribe from.
#include "support/doc_change.h"
#include "support/document.h"
#include "support/document_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_heard;

const char* KindName(CDocChangeKind kind)
{
    switch (kind) {
    case CDocChangeKind::kObjectsAdded: return "added";
    case CDocChangeKind::kObjectsRemoved: return "removed";
    case CDocChangeKind::kObjectsChanged: return "changed";
    case CDocChangeKind::kPageSwitched: return "page";
    case CDocChangeKind::kSettings: return "settings";
    case CDocChangeKind::kRunStarted: return "run started";
    case CDocChangeKind::kPointsAdded: return "points";
    case CDocChangeKind::kBranchEnded: return "branch ended";
    case CDocChangeKind::kRunEnded: return "run ended";
    case CDocChangeKind::kUndoStep: return "undo";
    case CDocChangeKind::kCursorsMoved: return "cursors";
    }
    return "?";
}

class Recorder : public CDocObserver {
public:
    explicit Recorder(std::string name) : name_(std::move(name)) {}
    void OnDocChange(CDoc& doc, const CDocChange& change) override
    {
        g_heard.push_back(name_ + ": " + KindName(change.kind));
        if (then)
            then(doc);
    }
    std::function<void(CDoc&)> then;   // run after each change heard

private:
    std::string name_;
};

class RedrawCounter : public CDocView {
public:
    void Redraw(int flags) override { redraws.push_back(flags); }
    std::vector<int> redraws;
};

CDocChange Added(std::vector<int32_t> ids)
{
    CDocChange change;
    change.kind = CDocChangeKind::kObjectsAdded;
    change.objects = std::move(ids);
    return change;
}

using Heard = std::vector<std::string>;

class DocObservers : public ::testing::Test {
protected:
    void SetUp() override { g_heard.clear(); }
    CDoc doc;
};

} // namespace

TEST_F(DocObservers, TwoObserversBothHearEachChangeInOrder)
{
    Recorder a("a"), b("b");
    doc.Subscribe(a);
    doc.Subscribe(b);
    doc.Subscribe(a);   // once is enough
    doc.Notify(Added({3, 4}));
    doc.NotifyChanged();
    doc.Notify(CDocChange::UndoStep(CRedrawFlags::kAfterUndo));
    EXPECT_EQ(g_heard, (Heard{"a: added", "b: added", "a: changed", "b: changed", "a: undo", "b: undo"}));
    EXPECT_EQ(doc.Observers().size(), 2u);
}

TEST_F(DocObservers, AnObserverMayLeaveDuringANotification)
{
    Recorder a("a"), b("b"), c("c");
    doc.Subscribe(a);
    doc.Subscribe(b);
    doc.Subscribe(c);
    // a takes c out before c's turn, and itself after it heard: c hears nothing, a only the first.
    a.then = [&](CDoc& d) {
        d.Unsubscribe(c);
        d.Unsubscribe(a);
    };
    doc.Notify(Added({1}));
    doc.Notify(Added({2}));
    EXPECT_EQ(g_heard, (Heard{"a: added", "b: added", "b: added"}));
    EXPECT_EQ(doc.Observers(), (std::vector<CDocObserver*>{&b}));
}

TEST_F(DocObservers, OneSubscribedDuringANotificationHearsTheNextChange)
{
    Recorder a("a"), late("late");
    doc.Subscribe(a);
    a.then = [&](CDoc& d) { d.Subscribe(late); };
    doc.Notify(Added({1}));
    doc.Notify(Added({2}));
    EXPECT_EQ(g_heard, (Heard{"a: added", "a: added", "late: added"}));
}

TEST_F(DocObservers, ADestroyedObserverHearsNothingMore)
{
    Recorder kept("kept");
    auto gone = std::make_unique<Recorder>("gone");
    doc.Subscribe(*gone);
    doc.Subscribe(kept);
    doc.Notify(Added({1}));
    gone.reset();
    doc.Notify(Added({2}));
    EXPECT_EQ(g_heard, (Heard{"gone: added", "kept: added", "kept: added"}));
    EXPECT_EQ(doc.Observers().size(), 1u);
}

TEST_F(DocObservers, AnObserverMayBeDestroyedDuringANotification)
{
    Recorder first("first");
    auto second = std::make_unique<Recorder>("second");
    doc.Subscribe(first);
    doc.Subscribe(*second);
    // The second is destroyed before its turn comes.
    first.then = [&](CDoc&) { second.reset(); };
    doc.Notify(Added({1}));
    doc.Notify(Added({2}));
    EXPECT_EQ(g_heard, (Heard{"first: added", "first: added"}));
    EXPECT_EQ(doc.Observers().size(), 1u);
}

TEST_F(DocObservers, ADocumentDestroyedFirstLeavesItsObserversFree)
{
    // The watcher outlives the other document: when it is destroyed at the end it must not reach
    // back into that document (the address sanitizer would report it).
    Recorder watcher("w");
    {
        CDoc other;
        other.Subscribe(watcher);
        doc.Subscribe(watcher);
        other.Notify(Added({1}));
    }
    doc.Notify(Added({2}));
    EXPECT_EQ(g_heard, (Heard{"w: added", "w: added"}));
    EXPECT_EQ(doc.Observers(), (std::vector<CDocObserver*>{&watcher}));
}

TEST_F(DocObservers, AViewRedrawsByTheWordOfTheChangeAndShowsTheDocument)
{
    RedrawCounter view;
    Recorder watcher("w");
    doc.Subscribe(watcher);
    EXPECT_FALSE(doc.HasView());
    EXPECT_FALSE(doc.CanRecordUndo());   // no window, no view: nothing recorded
    doc.Subscribe(view);
    EXPECT_TRUE(doc.HasView());
    EXPECT_TRUE(doc.CanRecordUndo());
    doc.NotifyChanged();                 // no word: nothing to redraw
    doc.Notify(CDocChange::UndoStep(CRedrawFlags::kAfterObjectUndo));
    EXPECT_EQ(view.redraws, (std::vector<int>{0x30438}));
    doc.Unsubscribe(view);
    EXPECT_FALSE(doc.HasView());
}

TEST(RedrawFlags, TheWordsInUseAreMadeOfTheirBits)
{
    EXPECT_EQ(CRedrawFlags::kAfterEdit, 56);
    EXPECT_EQ(CRedrawFlags::kAfterUndo, 0x10038);
    EXPECT_EQ(kRedrawAfterUndo, 0x10038);
    EXPECT_EQ(CRedrawFlags::kAfterObjectUndo, 0x30438);
    EXPECT_EQ(CRedrawFlags::kAfterUndo & ~CRedrawFlags::kDynamicRefresh, CRedrawFlags::kAfterEdit);
}
