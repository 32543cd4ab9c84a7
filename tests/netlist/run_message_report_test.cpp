/*
 * Reports run messages against fake analysis windows and checks which box appears, over which
 * window, and which place in the limits the run is told about. A test calls one of the run's
 * report functions; the reporting code calls back into LimitWindows to open the limits, name the
 * field and scroll, and into the run's SetMessageSource, while the box lands in the recording
 * presenter. The fakes write to globals, so SetUp clears the field-name, scroll and open records
 * before each test.
 */
#include "support/limits_window.h"
#include "circuit/circuit_doc.h"
#include "netlist/run_messages.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "support/status_codes.h"

#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using testdoubles::MessageEnvironment;

// A run that keeps the place its messages were reported at.
class PlaceRecordingRun : public CTextThread {
public:
    // Copies the place by value, so a test can read it after the report has returned. The downcast
    // relies on the kind check; a null source or another kind is counted but leaves place as it
    // was.
    void SetMessageSource(const CMessageSource* source) override
    {
        ++sources;
        if (source && source->kind == kSourceLimitPlace)
            place = *static_cast<const CLimitPlace*>(source);
    }
    CLimitPlace place;
    int sources = 0;
};

std::vector<std::pair<int, int>> g_fieldNameAsks;
std::vector<std::vector<int>> g_scrolls;
int g_opened = 0;
testdoubles::FakeWindow g_limits("Analysis Limits");

// Null except in the status test, where it points to the presenter's own event list, so that
// prompts and status texts form one sequence whose order can be compared.
std::vector<std::string>* g_statusEvents = nullptr;

// The analysis windows as the tests need them: a limits window that opens at once, field names and
// the scrolls and prompts recorded; the rest as without windows.
class LimitWindows : public CRunMessageWindows {
public:
    bool DynamicMode() const override { return false; }
    bool SecondAnalysisSet() const override { return false; }
    void EraseAllViews(CANDoc*) override {}
    void RestoreOptimizerLimits(CG2DDoc*) override {}
    bool OpenLimitWindow(CG2DDoc*) override
    {
        ++g_opened;
        OpenLimitsWindow = &g_limits;
        return true;
    }
    std::string LimitFieldName(int kind, int field) override
    {
        // Recorded before the name is made, so a test can also prove that no name was asked for.
        // Field 2 gives "Field2"; field 7 gives an empty name.
        g_fieldNameAsks.emplace_back(kind, field);
        return field == 7 ? std::string() : "Field" + std::to_string(field);
    }
    void ScrollToRow(CWnd*, int kind, int field, int row) override { g_scrolls.push_back({kind, field, row}); }
    void OpenPSSOptions(CG2DDoc*) override {}
    void ShowModePrompt() override
    {
        if (g_statusEvents)
            g_statusEvents->push_back("prompt");
    }
};

class RunMessageReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRunMessageSiteRoutine([](CThread* run) -> CRunMessageSite* { return run; });
        g_fieldNameAsks.clear();
        g_scrolls.clear();
        g_opened = 0;
        saved_ = SetRunMessageWindows(&windows);
        env.presenter.mainWindow = &mainWindow;
        run.analysisDocument = &analysis;
        run.Context().SetAnalysisKind(0);
        run.originTag = 42;
        run.documentKind = kDocText;
    }
    void TearDown() override
    {
        // The windows member dies with the fixture, so the former object goes back first. The
        // event list belongs to a presenter local to a test body and is already gone here.
        SetRunMessageWindows(saved_);
        g_statusEvents = nullptr;
    }

    MessageEnvironment env;
    testdoubles::FakeWindow mainWindow{"Main"};
    CG2DDoc analysis;
    PlaceRecordingRun run;
    LimitWindows windows;
    CRunMessageWindows* saved_ = nullptr;
};

TEST_F(RunMessageReportTest, AMessageAboutARangeFieldOpensTheLimitsAtItsPlace)
{
    run.ReportRunMessageFmt(1, 2, 3, "Row 3: V(OUT)", "Value out of range.");
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    const testdoubles::RecordedBox& box = env.presenter.boxes[0];
    EXPECT_EQ(box.parent, &g_limits);
    EXPECT_EQ(box.text, "Value out of range.");
    EXPECT_EQ(box.infoText, "For Limit Field:\tField2\r\nText:\tRow 3: V(OUT)");
    EXPECT_EQ(g_opened, 1);
    EXPECT_EQ(run.place.kind, kSourceLimitPlace);
    EXPECT_EQ(run.place.analysisKind, 0);
    EXPECT_EQ(run.place.field, 2);
    EXPECT_EQ(run.place.row, 3);
    EXPECT_EQ(run.place.originTag, 42);
    EXPECT_EQ(g_scrolls, (std::vector<std::vector<int>>{{0, 2, 3}}));
    EXPECT_EQ(analysis.runMessageShown, 1);

    // Only the first run message of a run is shown.
    run.ReportRunMessageId(1, 0, 0, "", kStatusOutOfMemory);
    EXPECT_EQ(env.presenter.boxes.size(), 1u);
}

TEST_F(RunMessageReportTest, AMessageIdWithArgumentsAndNoFieldName)
{
    run.ReportRunMessageAt(2, 7, 0, nullptr, kStatusFloatingPointText, "overflow", nullptr);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_NE(env.presenter.boxes[0].text.find("Floating point 'overflow'."), std::string::npos)
        << env.presenter.boxes[0].text;
    EXPECT_EQ(env.presenter.boxes[0].infoText.find("For Limit Field:"), std::string::npos);
    EXPECT_TRUE(g_fieldNameAsks.empty());   // only range fields (kind 1) have names
}

TEST_F(RunMessageReportTest, AnACRunOnBehalfOfAnotherAnalysisNumbersItsFieldsAsThatOne)
{
    struct Case {
        int field;
        int code;
        int mapped;
    };
    // Fields 0, 2, 4 and 5 move to a number that depends on the code: field 0 becomes 5 under code
    // 3 but 8 under code 5. The rows for 1, 3 and 6 expect the number unchanged.
    const Case cases[] = {{0, 3, 5}, {0, 5, 8}, {2, 3, 6}, {2, 5, 9}, {4, 3, 1}, {4, 5, 3},
                          {5, 3, 4}, {5, 5, 7}, {1, 3, 1}, {3, 5, 3}, {6, 3, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(MapOnBehalfField(c.field, c.code), c.mapped) << c.field << " code " << c.code;

    run.Context().SetAnalysisKind(1);
    // Field 4 maps to 1 by the row {4, 3, 1} above, and both the place and the question for the
    // field's name carry the mapped pair 3 and 1.
    analysis.onBehalfKind = 3;
    run.ReportRunMessageFmt(1, 4, 1, "", "Bad value.");
    EXPECT_EQ(run.place.analysisKind, 3);
    EXPECT_EQ(run.place.field, 1);
    EXPECT_EQ(g_fieldNameAsks, (std::vector<std::pair<int, int>>{{3, 1}}));
}

TEST_F(RunMessageReportTest, WhereRunMessagesAreNotShownInTheLimits)
{
    struct Case {
        const char* name;
        int documentKind;
        int sequenceMode;
        size_t boxes;
    };
    const Case cases[] = {
        {"document kind 10 shows nothing", 10, 0, 0},
        {"run-sequence mode 2 leaves the limits alone", kDocText, 2, 0},
        {"run-sequence mode 1", kDocText, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.presenter.boxes.clear();
        // The flag stays 1 after a report and would suppress the next case's box. The 5 makes the
        // reset of plotCount to 0 visible, which is expected even where no box appears.
        analysis.runMessageShown = 0;
        analysis.plotCount = 5;
        analysis.runSequenceMode = c.sequenceMode;
        run.documentKind = c.documentKind;
        run.ReportRunMessageFmt(1, 0, 0, "", "Bad value.");
        EXPECT_EQ(env.presenter.boxes.size(), c.boxes);
        EXPECT_EQ(analysis.plotCount, 0);
        EXPECT_EQ(analysis.runMessageShown, 1);
    }
}

TEST_F(RunMessageReportTest, APlainBoxShowsTheMessageOnceOverTheMainFrame)
{
    // On this route the row text is joined to the message itself instead of going to the info
    // text.
    analysis.plainBox = 1;
    // The message text is shown as it is, never used as a format.
    run.ReportRunMessageFmt(1, 2, 0, "Row 1", "Step 50%s too large.");
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].parent, &mainWindow);
    EXPECT_EQ(env.presenter.boxes[0].text, "Step 50%s too large.\nText:\tRow 1");
    EXPECT_EQ(g_opened, 0);
    EXPECT_EQ(run.sources, 0);   // no place of the limits
    EXPECT_EQ(analysis.runMessageShown, 0);
}

TEST_F(RunMessageReportTest, TheRunningStatusFollowsTheModePrompt)
{
    class StatusPresenter : public testdoubles::RecordingPresenter {
    public:
        void SetStatusText(const char* text) override { events.push_back(std::string("status ") + text); }
    } presenter;
    g_statusEvents = &presenter.events;
    CPresenter* previous = SetPresenter(&presenter);
    ShowRunningStatus(4);
    // Kind 6 adds nothing to the list, neither a prompt nor a status text.
    ShowRunningStatus(6);
    SetPresenter(previous);
    EXPECT_EQ(presenter.events,
              (std::vector<std::string>{"prompt", "status Running Intermodulation Distortion Analysis"}));
}

} // namespace
