// The Watch window's expressions and the breakpoints of an analysis document (plots/watch_list.h,
// circuit/watch_sections.h), without windows: the windows' halves of the pause loop and of the
// Watch window are doubles that note what they are asked and resume at once.
//  - a breakpoint V(OUT)>0.5 on an RC transient (RC = 1 ms, a 1 V step) stops the run at the first
//    accepted point past the closed-form crossing t = RC ln 2, the Watch value there is the point's,
//    and resuming runs the transient to its end;
//  - a watch expression that names nothing has no value and says why, without a message box;
//  - a breakpoint that does not compile is reported under "Breakpoint" and disabled;
//  - the "Watch" and "Breakpoint" sections: written back byte for byte unless edited, written anew
//    after an edit and read back, and the reading rules of their keys.
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/analysis_sections.h"
#include "circuit/analysis_session.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_open.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "plots/animation_pause.h"
#include "plots/g2d_doc.h"
#include "plots/watch_list.h"
#include "support/number_text.h"
#include "support/status_codes.h"
#include "support/workspace_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A value text of the watch format ("507m") as a number.
double ValueOf(const std::string& text)
{
    return StrToValue(text.c_str(), nullptr, nullptr, nullptr);
}

constexpr char kRc[] =
    "RC\n"
    "V1 IN 0 PULSE(0 1 0 1n 1n 10m 20m)\n"
    "R1 IN OUT 1k\n"
    "C1 OUT 0 1u\n"
    ".TRAN 0.1m 1m\n"
    ".PRINT TRAN V(OUT)\n"
    ".END\n";
constexpr double kRcSeconds = 1e-3;

// The pause loop's windows: every wait notes the time of its point and resumes.
class Resumer : public CPauseWindows {
public:
    Resumer() { previous_ = SetPauseWindows(this); }
    ~Resumer() override { SetPauseWindows(previous_); }
    bool CanWait() const override { return true; }
    void ShowPrompt(const std::string& text) override
    {
        if (!text.empty())
            prompts.push_back(text);
    }
    void ShowPoint(CG2DDoc& doc, CThread& run) override { waits.push_back(CurrentX(doc, run)); }
    void BeginWait() override {}
    void EndWait() override {}
    bool WaitPass() override
    {
        WorkspaceState().runPaused = 0;
        return true;
    }
    int64_t Ticks() const override { return 0; }
    std::string ResumeKeyText() const override { return "Ctrl+Space"; }
    std::vector<double> waits;
    std::vector<std::string> prompts;

private:
    CPauseWindows* previous_ = nullptr;
};

// The Watch window: every refresh notes the time and the values of the document's expressions.
class WatchRecorder : public CWatchWindows {
public:
    WatchRecorder() { previous_ = SetWatchWindows(this); }
    ~WatchRecorder() override { SetWatchWindows(previous_); }
    bool IsOpen(const CG2DDoc&) const override { return true; }
    void RefreshValues(CG2DDoc& doc, CThread& run) override
    {
        times.push_back(CurrentX(doc, run));
        std::vector<std::string> row;
        for (const std::string& expression : doc.watchList)
            row.push_back(EvaluateWatchExpression(doc, run, expression));
        values.push_back(row);
    }
    std::vector<double> times;
    std::vector<std::vector<std::string>> values;

private:
    CWatchWindows* previous_ = nullptr;
};

class WatchList : public ::testing::Test {
protected:
    void SetUp() override { ResetUserBreak(); }
    void TearDown() override
    {
        WorkspaceState().runPaused = 0;
        ResetUserBreak();
    }
    void Open(const std::string& name, const std::string& text)
    {
        const std::string path = dir / name;
        WriteBytes(path, text);
        int status = 0;
        doc.reset(OpenCircuitFile(path.c_str(), 0, &status));
        ASSERT_NE(doc, nullptr) << Messages();
    }
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.title + ": " + box.text + "\n";
        for (const auto& entry : env.presenter.errors)
            text += entry.text + "\n";
        return text;
    }

    testdoubles::MessageEnvironment env;
    TempDir dir;
    std::unique_ptr<CCTDoc> doc;
};

TEST_F(WatchList, BreakpointStopsTheRcTransientAtTheFirstPointPastTheCrossing)
{
    Open("rc.cir", kRc);
    Resumer pause;
    WatchRecorder watch;
    CAnalysisSession session(*doc);
    ASSERT_EQ(session.Start(kAnalysisTransient), kStatusOk) << Messages();
    CG2DDoc& analysis = *session.Analysis();
    CThread& run = *doc->GetThread();
    ASSERT_EQ(SetWatchExpression(analysis, -1, " V(OUT) "), 0);
    ASSERT_EQ(SetBreakpoints(analysis, {"V(OUT)>0.5"}, {1}, &run), kStatusOk) << Messages();
    ASSERT_EQ(analysis.watchList, std::vector<std::string>{"V(OUT)"});
    ASSERT_EQ(session.Run(), kStatusOk) << Messages();

    const double crossing = kRcSeconds * std::log(2.0);
    ASSERT_FALSE(pause.waits.empty());
    const double hit = pause.waits.front();
    // The point is past the crossing, the one accepted before it was not.
    EXPECT_GE(hit, crossing - 1e-9);
    ASSERT_GE(watch.times.size(), 2u);
    size_t at = 0;
    while (at < watch.times.size() && watch.times[at] < hit)
        ++at;
    ASSERT_LT(at, watch.times.size());
    ASSERT_GT(at, 0u);
    EXPECT_LT(watch.times[at - 1], crossing);
    // Within one step of the crossing (the transient's steps are at most its print step).
    EXPECT_LT(hit - crossing, 0.1e-3);
    // The Watch value at the stop is the point's: the closed form there.
    ASSERT_EQ(watch.values[at].size(), 1u);
    EXPECT_NEAR(ValueOf(watch.values[at][0]), 1 - std::exp(-hit / kRcSeconds), 2e-3) << watch.values[at][0];
    EXPECT_EQ(pause.prompts.front(), "Hit Ctrl+Space to continue.");
    // The condition holds from then on, so every later point waits too (the last wait the point
    // before the end); resumed, the run ends at its stop time.
    EXPECT_GT(pause.waits.size(), 5u);
    EXPECT_EQ(pause.waits.back(), watch.times.back());
    EXPECT_NEAR(CurrentX(analysis, run), 1e-3, 1e-12);
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
    FreeBreakpoints(analysis);
    session.Close();
}

TEST_F(WatchList, DisabledBreakpointsAndBatchRunsDoNotStop)
{
    Open("rc.cir", kRc);
    CAnalysisSession session(*doc);
    ASSERT_EQ(session.Start(kAnalysisTransient), kStatusOk) << Messages();
    CG2DDoc& analysis = *session.Analysis();
    CThread& run = *doc->GetThread();
    {
        Resumer pause;
        ASSERT_EQ(SetBreakpoints(analysis, {"V(OUT)>0.5"}, {0}, &run), kStatusOk);
        ASSERT_EQ(session.Run(), kStatusOk) << Messages();
        EXPECT_TRUE(pause.waits.empty());
    }
    // No windows: nothing waits, the breakpoint notwithstanding.
    ASSERT_EQ(SetBreakpoints(analysis, {"V(OUT)>0.5"}, {1}, &run), kStatusOk);
    ASSERT_EQ(session.Run(), kStatusOk) << Messages();
    session.Close();
}

TEST_F(WatchList, AnExpressionThatNamesNothingSaysWhyWithoutAMessageBox)
{
    Open("rc.cir", kRc);
    CAnalysisSession session(*doc);
    ASSERT_EQ(session.Start(kAnalysisTransient), kStatusOk) << Messages();
    ASSERT_EQ(session.Run(), kStatusOk) << Messages();
    CG2DDoc& analysis = *session.Analysis();
    CThread& run = *doc->GetThread();
    const size_t boxes = env.presenter.boxes.size();
    std::string why;
    EXPECT_EQ(EvaluateWatchExpression(analysis, run, "V(NOWHERE)", &why), "");
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(EvaluateWatchExpression(analysis, run, "V(OUT)+", &why), "");
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(env.presenter.boxes.size(), boxes) << Messages();
    // The run's last point: 1 - e^-1 in the watch format.
    const std::string value = EvaluateWatchExpression(analysis, run, "V(OUT)", &why);
    ASSERT_FALSE(value.empty()) << why;
    EXPECT_TRUE(why.empty());
    EXPECT_NEAR(ValueOf(value), 1 - std::exp(-1.0), 2e-3) << value;
    session.Close();
}

TEST_F(WatchList, ABreakpointThatDoesNotCompileIsReportedAndDisabled)
{
    Open("rc.cir", kRc);
    CAnalysisSession session(*doc);
    ASSERT_EQ(session.Start(kAnalysisTransient), kStatusOk) << Messages();
    CG2DDoc& analysis = *session.Analysis();
    CThread& run = *doc->GetThread();
    EXPECT_EQ(SetBreakpoints(analysis, {"V(OUT)>0.2", "V(NOWHERE)>1", "V(OUT)>0.3"}, {1, 1, 1}, &run),
              kStatusAlreadyReported);
    EXPECT_EQ(analysis.breakpoints.enabled, (std::vector<uint8_t>{1, 0, 1}));
    ASSERT_FALSE(env.presenter.boxes.empty());
    EXPECT_EQ(env.presenter.boxes.back().title, "Breakpoint") << Messages();
    EXPECT_NE(env.presenter.boxes.back().text.find("V(NOWHERE)>1"), std::string::npos) << Messages();
    // The one after it stays uncompiled for this run; compiled again, only the good ones remain.
    ASSERT_EQ(analysis.breakpoints.compiled.size(), 3u);
    EXPECT_TRUE(analysis.breakpoints.compiled[0]);
    EXPECT_FALSE(analysis.breakpoints.compiled[1]);
    EXPECT_FALSE(analysis.breakpoints.compiled[2]);
    EXPECT_EQ(CompileBreakpoints(analysis, run), kStatusOk) << Messages();
    EXPECT_TRUE(analysis.breakpoints.compiled[2]);
    FreeBreakpoints(analysis);
    EXPECT_TRUE(analysis.breakpoints.compiled.empty());
    session.Close();
}

TEST_F(WatchList, EditsOfTheList)
{
    Open("rc.cir", kRc);
    CG2DDoc& analysis = *doc->AnalysisDoc(kAnalysisTransient);
    EXPECT_EQ(SetWatchExpression(analysis, -1, "  "), -1);   // nothing typed on the input row
    SetWatchExpression(analysis, -1, "V(OUT)");
    SetWatchExpression(analysis, -1, "I(R1)");
    SetWatchExpression(analysis, -1, "V(IN)");
    SortWatchExpressions(analysis);
    EXPECT_EQ(analysis.watchList, (std::vector<std::string>{"I(R1)", "V(IN)", "V(OUT)"}));
    SetWatchExpression(analysis, 1, "V(IN)*2");
    SetWatchExpression(analysis, 0, "");   // emptied: deleted
    EXPECT_EQ(analysis.watchList, (std::vector<std::string>{"V(IN)*2", "V(OUT)"}));
    DeleteWatchExpression(analysis, 5);    // no such row
    DeleteWatchExpression(analysis, 1);
    EXPECT_EQ(analysis.watchList, std::vector<std::string>{"V(IN)*2"});
    EXPECT_TRUE(analysis.watchEdited);
}

// A schematic with a transient analysis (its Limits section) to save.
std::string SchematicText()
{
    return ReadBytes(std::string(ONDRIX_TEST_DATA) + "/animated/animated.cir");
}

TEST_F(WatchList, SectionsAreWrittenAsReadUnlessEditedAndReadBackAfterAnEdit)
{
    const std::string carried = "[Watch]\r\nAnalysis=Transient\r\nFormat=3\r\nExpr[0]=V(A)\r\n"
                                "ExprPercentWidth=60\r\n\r\n[Breakpoint]\r\nAnalysis=Transient\r\nBP[0]=V(A)>1\r\n"
                                "Check[0]=True\r\nBP[1]=T>2m\r\n\r\n";
    Open("watched.cir", SchematicText() + carried);
    CG2DDoc& analysis = *doc->AnalysisDoc(kAnalysisTransient);
    EXPECT_EQ(analysis.watchList, std::vector<std::string>{"V(A)"});
    EXPECT_EQ(analysis.watch.exprPercentWidth, 60);
    EXPECT_EQ(analysis.breakpoints.texts, (std::vector<std::string>{"V(A)>1", "T>2m"}));
    EXPECT_EQ(analysis.breakpoints.enabled, (std::vector<uint8_t>{1, 0}));

    const std::string first = dir / "first.cir";
    StoreAnalysisSettings(*doc);
    ASSERT_EQ(WriteCircuitFile(*doc, first), kStatusOk) << Messages();
    const std::string unedited = ReadBytes(first);
    EXPECT_NE(unedited.find("Expr[0]=V(A)"), std::string::npos);
    const std::string again = dir / "again.cir";
    StoreAnalysisSettings(*doc);
    ASSERT_EQ(WriteCircuitFile(*doc, again), kStatusOk);
    EXPECT_EQ(ReadBytes(again), unedited);

    SetWatchExpression(analysis, -1, "V(B)");
    SetBreakpoints(analysis, {"V(A)>1", "T>2m", "V(B)<0"}, {0, 1, 1}, nullptr);
    const std::string edited = dir / "edited.cir";
    EXPECT_TRUE(StoreAnalysisSettings(*doc));
    ASSERT_EQ(WriteCircuitFile(*doc, edited), kStatusOk);
    const std::string text = ReadBytes(edited);
    EXPECT_NE(text.find("[Watch]\r\nAnalysis=Transient\r\nFormat=3\r\nExpr[0]=V(A)\r\nExpr[1]=V(B)\r\n"
                        "ExprPercentWidth=60\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[Breakpoint]\r\nAnalysis=Transient\r\nBP[0]=V(A)>1\r\nBP[1]=T>2m\r\nCheck[1]=True\r\n"
                        "BP[2]=V(B)<0\r\nCheck[2]=True\r\n"),
              std::string::npos)
        << text;

    int status = 0;
    std::unique_ptr<CCTDoc> back(OpenCircuitFile(edited.c_str(), 0, &status));
    ASSERT_NE(back, nullptr) << Messages();
    const CG2DDoc& read = *back->AnalysisDoc(kAnalysisTransient);
    EXPECT_EQ(read.watchList, (std::vector<std::string>{"V(A)", "V(B)"}));
    EXPECT_EQ(read.breakpoints.texts, analysis.breakpoints.texts);
    EXPECT_EQ(read.breakpoints.enabled, analysis.breakpoints.enabled);
    EXPECT_FALSE(read.watchEdited);
}

TEST_F(WatchList, ReadingTheSections)
{
    const struct {
        const char* name;
        const char* sections;
        std::vector<std::string> texts;
        std::vector<uint8_t> enabled;
        int width;
        const char* acFormat;   // the AC document's format text
    } cases[] = {
        {"only BP[3]", "[Breakpoint]\r\nAnalysis=Transient\r\nBP[3]=V(A)>1\r\n\r\n", {"", "", "", "V(A)>1"}, {0, 0, 0, 0}, 80, "3"},
        {"Check[5] without a text", "[Breakpoint]\r\nAnalysis=Transient\r\nCheck[5]=TRUE\r\n\r\n", {"", "", "", "", "", ""},
         {0, 0, 0, 0, 0, 1}, 80, "3"},
        {"width 0", "[Watch]\r\nAnalysis=Transient\r\nExprPercentWidth=0\r\n\r\n", {}, {}, 80, "3"},
        {"width 150", "[Watch]\r\nAnalysis=Transient\r\nExprPercentWidth=150\r\n\r\n", {}, {}, 80, "3"},
        {"width 35", "[Watch]\r\nAnalysis=Transient\r\nExprPercentWidth=35\r\n\r\n", {}, {}, 35, "3"},
        {"a format before any Analysis serves every kind", "[Watch]\r\nFormat=5E\r\n\r\n", {}, {}, 80, "5E"},
        {"another kind's keys", "[Breakpoint]\r\nAnalysis=AC\r\nBP[0]=V(A)>1\r\n\r\n", {}, {}, 80, "3"},
    };
    int file = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open("read" + std::to_string(++file) + ".cir", SchematicText() + c.sections);
        const CG2DDoc& analysis = *doc->AnalysisDoc(kAnalysisTransient);
        EXPECT_EQ(analysis.breakpoints.texts, c.texts);
        EXPECT_EQ(analysis.breakpoints.enabled, c.enabled);
        EXPECT_EQ(analysis.watch.exprPercentWidth, c.width);
        if (const CG2DDoc* ac = doc->AnalysisDoc(kAnalysisAc)) {
            EXPECT_STREQ(ac->watch.format.text, c.acFormat);
        }
    }
}

} // namespace

namespace {

// Where the Watch window stood (ordinary and probe) is read from the section and written back after
// an edit; a file of 7.x gets the layout of that version: one leading section with the format of
// every kind, then per analysis its expressions and column width only; a file before 7.00 has no
// Watch or Breakpoint sections at all.
TEST_F(WatchList, PlacementsAreKeptAndOlderVersionsGetTheirLayout)
{
    const std::string carried = "[Watch]\r\nAnalysis=Transient\r\nFormat=5E\r\nExpr[0]=V(A)\r\nExprPercentWidth=60\r\n"
                                "ShowWin=True\r\nWindow Placement=0,1, -1,-1, -1,-1, 10,300,330,400\r\n"
                                "Window Placement Probe=0,1, -1,-1, -1,-1, 5,6,205,106\r\n\r\n"
                                "[Breakpoint]\r\nAnalysis=Transient\r\nBP[0]=V(A)>1\r\nCheck[0]=True\r\n\r\n";
    Open("placed.cir", SchematicText() + carried);
    EXPECT_EQ(Messages(), "");
    CG2DDoc& analysis = *doc->AnalysisDoc(kAnalysisTransient);
    EXPECT_EQ(analysis.watch.shown, 1);
    EXPECT_EQ(analysis.watch.placement.rcNormalPosition.left, 10);
    EXPECT_EQ(analysis.watch.placement.rcNormalPosition.bottom, 400);
    EXPECT_EQ(analysis.watch.placementProbe.rcNormalPosition.right, 205);
    EXPECT_STREQ(analysis.watch.format.text, "5E");

    SetWatchExpression(analysis, -1, "V(B)");
    StoreAnalysisSettings(*doc);
    const std::string now = dir / "now.cir";
    ASSERT_EQ(WriteCircuitFile(*doc, now), kStatusOk) << Messages();
    const std::string text = ReadBytes(now);
    EXPECT_NE(text.find("[Watch]\r\nAnalysis=Transient\r\nFormat=5E\r\nExpr[0]=V(A)\r\nExpr[1]=V(B)\r\n"
                        "ExprPercentWidth=60\r\nShowWin=True\r\nWindow Placement=0,1, -1,-1, -1,-1, 10,300,330,400\r\n"
                        "Window Placement Probe=0,1, -1,-1, -1,-1, 5,6,205,106\r\n\r\n"),
              std::string::npos)
        << text;

    const std::string v7 = dir / "v7.cir";
    ASSERT_EQ(WriteCircuitFile(*doc, v7, 0x70000), kStatusOk) << Messages();
    const std::string old = ReadBytes(v7);
    EXPECT_NE(old.find("[Watch]\r\nFormat=5E\r\n\r\n[Watch]\r\nAnalysis=Transient\r\nExpr[0]=V(A)\r\nExpr[1]=V(B)\r\n"
                       "ExprPercentWidth=60\r\n\r\n[Breakpoint]\r\nAnalysis=Transient\r\nBP[0]=V(A)>1\r\n"
                       "Check[0]=True\r\n"),
              std::string::npos)
        << old;
    EXPECT_EQ(old.find("Window Placement="), std::string::npos);
    // The 7.x file reads back with its format for every kind.
    int status = 0;
    std::unique_ptr<CCTDoc> back(OpenCircuitFile(v7.c_str(), 0, &status));
    ASSERT_NE(back, nullptr) << Messages();
    EXPECT_EQ(back->AnalysisDoc(kAnalysisTransient)->watchList, (std::vector<std::string>{"V(A)", "V(B)"}));
    EXPECT_STREQ(back->AnalysisDoc(kAnalysisTransient)->watch.format.text, "5E");
    EXPECT_EQ(back->AnalysisDoc(kAnalysisTransient)->watch.exprPercentWidth, 60);

    const std::string v6 = dir / "v6.cir";
    ASSERT_EQ(WriteCircuitFile(*doc, v6, 0x60000), kStatusOk) << Messages();
    const std::string older = ReadBytes(v6);
    EXPECT_EQ(older.find("[Watch]"), std::string::npos) << older;
    EXPECT_EQ(older.find("[Breakpoint]"), std::string::npos);
}

// A format or a placement that does not read is said, with its section and line, and leaves its
// default; every other key of the section is read, and the file is written back as it was read.
TEST_F(WatchList, AValueThatDoesNotReadIsSaidAndLosesNothing)
{
    const std::string carried = "[Watch]\r\nAnalysis=Transient\r\nFormat=QQ\r\nExpr[0]=V(A)\r\nExprPercentWidth=60\r\n"
                                "Window Placement=0,1, -1,-1, x,-1, 10,300,330,400\r\nExpr[1]=V(B)\r\n\r\n";
    Open("damaged.cir", SchematicText() + carried);
    const std::string said = Messages();
    EXPECT_NE(said.find("Section [Watch], line "), std::string::npos) << said;
    EXPECT_NE(said.find("Format: 'QQ' is no number format (digits and E, F or G); the default is used."),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("Window Placement: 'x' of the window placement"), std::string::npos) << said;
    const CG2DDoc& analysis = *doc->AnalysisDoc(kAnalysisTransient);
    EXPECT_STREQ(analysis.watch.format.text, DefaultWatchFormat().text);
    EXPECT_EQ(analysis.watch.placement.length, 0u);
    EXPECT_EQ(analysis.watchList, (std::vector<std::string>{"V(A)", "V(B)"}));
    EXPECT_EQ(analysis.watch.exprPercentWidth, 60);
    // Unedited, the section goes back as it came.
    StoreAnalysisSettings(*doc);
    const std::string again = dir / "again.cir";
    ASSERT_EQ(WriteCircuitFile(*doc, again), kStatusOk);
    EXPECT_NE(ReadBytes(again).find(carried.substr(0, carried.size() - 2)), std::string::npos);
}

} // namespace
