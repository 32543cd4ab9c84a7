#include "plots/analysis_doc.h"
#include "platform/tick_count.h"
#include "support/math_error.h"
#include "support/workspace_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_events;
uint32_t g_now = 0;

uint32_t FakeTicks()
{
    return g_now;
}

class TestView : public CANView {
public:
    explicit TestView(CANDoc* doc, bool uncovered = true) : CANView(doc), uncovered_(uncovered) {}
    int CloseDocumentView() override
    {
        g_events.push_back("close " + Name());
        return CANView::CloseDocumentView();
    }
    bool IsUncovered() override { return uncovered_; }
    void Repaint() override { g_events.push_back("repaint " + Name()); }

private:
    std::string Name() const;
    bool uncovered_;
};

class TestDoc : public CANDoc {
public:
    explicit TestDoc(std::string name, int status = 0) : name(std::move(name)), status_(status) {}
    void OnCloseDocument() override { g_events.push_back("closed " + name + (anaNext || anaPrev ? " linked" : "")); }
    int GetDocData() override
    {
        g_events.push_back("data " + name);
        return status_;
    }
    void ClearPlotData() override { g_events.push_back("clear " + name); }

    std::string name;

private:
    int status_;
};

std::string TestView::Name() const
{
    return static_cast<TestDoc*>(document)->name;
}

using Events = std::vector<std::string>;

class AnalysisDocListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_events.clear();
        g_now = 1000;
        TickCountSource = FakeTicks;
    }
    void TearDown() override { TickCountSource = nullptr; }

    void Attach(TestDoc& doc, TestView& view)
    {
        doc.Subscribe(view);
        list.Add(&doc);
    }

    CAnalysisDocList list;
};

} // namespace

TEST_F(AnalysisDocListTest, DestroyAllUnlinksEachDocumentBeforeClosingIt)
{
    TestDoc a("a"), b("b"), c("c");
    list.Add(&a);
    list.Add(&b);
    list.insertMode = 1;
    list.Add(&c);
    EXPECT_EQ(list.Remove(&a), &b);
    list.Add(&a);
    list.DestroyAll();
    EXPECT_EQ(g_events, (Events{"closed a", "closed c", "closed b"}));
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.count, 0);
    TestDoc stranger("s");
    EXPECT_EQ(list.Remove(&stranger), nullptr);
}

TEST_F(AnalysisDocListTest, CloseViewsClosesOnlyExistingViews)
{
    TestDoc a("a"), b("b"), c("c");
    TestView viewA(&a), viewC(&c);
    Attach(a, viewA);
    list.Add(&b);
    Attach(c, viewC);
    WorkspaceState().openDocuments.Add(&a);
    WorkspaceState().openDocuments.Add(&c);
    list.CloseViews();
    EXPECT_EQ(g_events, (Events{"close a", "close c"}));
    EXPECT_EQ(WorkspaceState().openDocuments.count, 0);
}

TEST_F(AnalysisDocListTest, CallFlaggedNeedsAViewAndTheFlag)
{
    TestDoc flagged("flagged"), noView("noView"), unflagged("unflagged");
    TestView v1(&flagged), v3(&unflagged);
    flagged.analysisFlags = kAnalysisClearsPlotData | 1;
    noView.analysisFlags = kAnalysisClearsPlotData;
    Attach(flagged, v1);
    list.Add(&noView);
    Attach(unflagged, v3);
    list.CallFlagged();
    EXPECT_EQ(g_events, (Events{"clear flagged"}));
}

TEST_F(AnalysisDocListTest, RepaintsAtMostOncePer100MsUnlessForced)
{
    TestDoc a("a"), b("b");
    TestView viewA(&a), viewB(&b);
    Attach(a, viewA);
    Attach(b, viewB);

    EXPECT_EQ(list.RepaintViews(false, false), 0);
    g_now += 100;
    EXPECT_EQ(list.RepaintViews(false, false), 0);
    EXPECT_EQ(g_events, (Events{"data a", "repaint a", "data b", "repaint b", "data a", "data b"}));

    g_events.clear();
    EXPECT_EQ(list.RepaintViews(false, true), 0);
    EXPECT_EQ(g_events, (Events{"data a", "repaint a", "data b", "repaint b"}));

    g_events.clear();
    g_now += 101;
    EXPECT_EQ(list.RepaintViews(false, false), 0);
    EXPECT_EQ(g_events, (Events{"data a", "repaint a", "data b", "repaint b"}));
}

TEST_F(AnalysisDocListTest, RepaintSkipsCoveredViewsWhenAsked)
{
    TestDoc a("a"), b("b"), noView("none");
    TestView viewA(&a, false), viewB(&b, true);
    Attach(a, viewA);
    Attach(b, viewB);
    list.Add(&noView);
    list.RepaintViews(true, false);
    EXPECT_EQ(g_events, (Events{"data b", "repaint b"}));
    g_events.clear();
    list.RepaintViews(false, true);
    EXPECT_EQ(g_events, (Events{"data a", "repaint a", "data b", "repaint b"}));
}

TEST_F(AnalysisDocListTest, RepaintResultIsTheLastFailureElseThePendingMathError)
{
    TestDoc a("a", 11), b("b", 0), c("c", 22), d("d", 0);
    TestView va(&a), vb(&b), vc(&c), vd(&d);
    Attach(a, va);
    Attach(b, vb);
    Attach(c, vc);
    Attach(d, vd);
    GetMathErrorSlot()->mathCode = 15102;
    EXPECT_EQ(list.RepaintViews(false, true), 22);
    EXPECT_EQ(GetMathErrorSlot()->mathCode, 15102);  // not consumed when a document failed

    CAnalysisDocList quiet;
    TestDoc ok("ok");
    TestView vok(&ok);
    ok.Subscribe(vok);
    quiet.Add(&ok);
    EXPECT_EQ(quiet.RepaintViews(false, true), 15102);
    EXPECT_EQ(quiet.RepaintViews(false, true), 0);
}

TEST_F(AnalysisDocListTest, AnUncoveredViewRepaintsAsTheRunGoes)
{
    TestDoc a("a");
    TestView shown(&a, true), covered(&a, false);
    a.Subscribe(shown);
    a.Subscribe(covered);
    for (const CDocChangeKind kind : {CDocChangeKind::kRunStarted, CDocChangeKind::kPointsAdded,
                                      CDocChangeKind::kBranchEnded, CDocChangeKind::kRunEnded})
        a.Notify(CDocChange::Run(kind));
    a.NotifyChanged();   // an edit of the document is no step of a run
    EXPECT_EQ(g_events, (Events{"repaint a", "repaint a", "repaint a", "repaint a"}));
    EXPECT_EQ(a.Views(), (std::vector<CANView*>{&shown, &covered}));
}
