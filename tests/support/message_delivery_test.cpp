/*
 * Sends messages through WaitDialog and checks where they end up: a dialog box, the error window,
 * the list of skipped cases, a report or text store, the analysis window, the demonstration player
 * or the log. The letters of the format string consume the arguments from left to right, and a
 * leading #E or #W in a text marks it as an error or a warning. The fixture supplies a recording
 * presenter, a fake run and a fake analysis document. The tests set switches on these or in
 * globals, send a message, then compare what was recorded and returned.
 */
#include "support/message_delivery.h"

#include "recording_presenter.h"
#include "support/message_info.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace testdoubles;

namespace {

// The run that counts as the one in analysis. The routine given to SetCurrentRunRoutine takes no
// arguments, so tests pick the run through this global; null means none.
CThread* g_currentRun = nullptr;
CThread* CurrentRun() { return g_currentRun; }

class DeliveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_currentRun = run_.Token();
        SetCurrentRunRoutine(CurrentRun);
    }
    // run_ dies with the fixture, so the global must not keep pointing at it.
    void TearDown() override { g_currentRun = nullptr; }

    // An analysis of five cases in which cases report their errors through the message routine.
    void StartFiveCaseAnalysis()
    {
        // The combination that lets errors be diverted: more than one case, first switch clear,
        // second switch set, analysis running. Changing one of them is enough to keep the error
        // out of the skipped list.
        analysis_.cases = 5;
        analysis_.firstSwitch = false;
        analysis_.secondSwitch = true;
        SetCurrentAnalysisMessageDoc(&analysis_);
        run_.analysisRunning = true;
    }

    // Runs the cases; the failing one reports its error. Unless the error became a skipped-case
    // line, it stops the analysis (status 15055: failed and already shown).
    int RunCases(int failingCase, const std::function<void()>& reportError, std::vector<int>& ran)
    {
        for (int c = 1; c <= 5; ++c) {
            ran.push_back(c);
            if (c != failingCase)
                continue;
            const size_t skipsBefore = run_.skipped.size();
            reportError();
            if (run_.skipped.size() == skipsBefore)
                return kStatusAlreadyReported;
        }
        return 0;
    }

    MessageEnvironment env_;
    RecordingPresenter& presenter_ = env_.presenter;
    FakeRun run_;
    FakeAnalysisDoc analysis_;
};

// Reads the bytes unchanged, line feeds included; a log that cannot be opened gives an empty
// string, so the searches in it fail.
std::string ReadLog(const fs::path& root)
{
    std::ifstream log(root / "Verbose.Doc");
    return std::string((std::istreambuf_iterator<char>(log)), {});
}

} // namespace

// A case-stopping error of a multi-case analysis becomes a skipped-case line and the next case runs.
TEST_F(DeliveryTest, FiveCaseAnalysisSkipsTheFailingCaseAndGoesOn)
{
    StartFiveCaseAnalysis();
    std::vector<int> ran;
    // No box is shown, hence the return value 0; the text and its status go to the run's skipped
    // list.
    const int status = RunCases(3, [&] { EXPECT_EQ(WaitDialog(run_.Token(), 0, "E", kMsgFileNotFound, "lib3.cir"), 0); },
                                ran);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_EQ(run_.skipped.size(), 1u);
    EXPECT_EQ(run_.skipped[0].status, kStatusTextStoredAside);
    EXPECT_EQ(run_.skipped[0].text, "Error: File not found 'lib3.cir'.\n\n");
    EXPECT_TRUE(presenter_.boxes.empty());
    EXPECT_TRUE(presenter_.errors.empty());
}

// What keeps an error from being diverted: flags 0x01 and 0x02, the document's switches, a single
// case, buttons, a warning, a view that reports its own cases, the worst-case collection.
TEST_F(DeliveryTest, DivertOnlyForPlainErrorsOfMultiCaseRuns)
{
    FakeWindow monteCarlo("Monte Carlo", WndClass::kMonteCarloView);
    FakeWindow fourier("FFT", WndClass::kFourierView);
    FakeWindow plain("Plot");
    RecordingWorstCase worstCase;
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::function<void()> report;
        bool diverted;
    };
    // A row departs from the diverting setup in one respect at most. A null run argument still
    // diverts, since the run is then found through the current-run routine.
    const Case cases[] = {
        {"plain error", [] {}, [&] { WaitDialog(run_.Token(), 0, "E", kMsgFileNotFound, "a"); }, true},
        {"without run argument", [] {}, [&] { WaitDialog(nullptr, 0, "E", kMsgFileNotFound, "a"); }, true},
        {"plain parent", [] {}, [&] { WaitDialog(run_.Token(), 0, "PE", &plain, kMsgFileNotFound, "a"); }, true},
        {"flag 0x01", [] {}, [&] { WaitDialog(run_.Token(), 0x01, "E", kMsgFileNotFound, "a"); }, false},
        {"flag 0x02", [] {}, [&] { WaitDialog(run_.Token(), 0x02, "E", kMsgFileNotFound, "a"); }, false},
        {"first switch set", [&] { analysis_.firstSwitch = true; },
         [&] { WaitDialog(run_.Token(), 0, "E", kMsgFileNotFound, "a"); }, false},
        {"second switch clear", [&] { analysis_.secondSwitch = false; },
         [&] { WaitDialog(run_.Token(), 0, "E", kMsgFileNotFound, "a"); }, false},
        {"one case", [&] { analysis_.cases = 1; }, [&] { WaitDialog(run_.Token(), 0, "E", kMsgFileNotFound, "a"); },
         false},
        {"no analysis running", [&] { run_.analysisRunning = false; },
         [&] { WaitDialog(run_.Token(), 0, "E", kMsgFileNotFound, "a"); }, false},
        {"buttons", [] {}, [&] { WaitDialog(run_.Token(), 0, "SE", 1, kMsgFileNotFound, "a"); }, false},
        {"warning", [] {}, [&] { WaitDialog(run_.Token(), 0, "%SZ", "#WCheck the values"); }, false},
        {"warning by s", [] {}, [&] { WaitDialog(run_.Token(), 0, "s%SZ", 'W', "Check"); }, false},
        {"text target", [] {},
         [&] {
             std::string target;
             WaitDialog(run_.Token(), 0, "KE", &target, kMsgFileNotFound, "a");
         },
         false},
        {"Monte Carlo view", [] {}, [&] { WaitDialog(run_.Token(), 0, "PE", &monteCarlo, kMsgFileNotFound, "a"); },
         false},
        {"Fourier view", [] {}, [&] { WaitDialog(run_.Token(), 0, "PE", &fourier, kMsgFileNotFound, "a"); }, false},
        {"worst case collecting", [&] { SetWorstCaseMessages(&worstCase); },
         [&] { WaitDialog(run_.Token(), 0, "E", kMsgFileNotFound, "a"); }, false},
    };
    for (const Case& c : cases) {
        // Restores the diverting setup before the row's own change; the other way round, the
        // change would be overwritten.
        StartFiveCaseAnalysis();
        SetWorstCaseMessages(nullptr);
        run_.skipped.clear();
        c.setup();
        std::vector<int> ran;
        const int status = RunCases(2, c.report, ran);
        EXPECT_EQ(run_.skipped.size(), c.diverted ? 1u : 0u) << c.name;
        EXPECT_EQ(ran.size(), c.diverted ? 5u : 2u) << c.name;
        EXPECT_EQ(status, c.diverted ? 0 : kStatusAlreadyReported) << c.name;
    }

    // Not diverted: shown as usual (and a warning still reaches the error window).
    SetWorstCaseMessages(nullptr);
    StartFiveCaseAnalysis();
    presenter_.boxes.clear();
    presenter_.errors.clear();
    WaitDialog(run_.Token(), 0x01, "E", kMsgFileNotFound, "shown");
    WaitDialog(run_.Token(), 0, "%SZ", "#WCheck the values");
    ASSERT_EQ(presenter_.boxes.size(), 2u);
    EXPECT_EQ(presenter_.boxes[0].text, "File not found 'shown'.");
    EXPECT_EQ(presenter_.boxes[1].title, "OX11 Warning");
    ASSERT_EQ(presenter_.errors.size(), 2u);
    EXPECT_EQ(presenter_.errors[1].text, "Warning: Check the values\n\n");
}

// Whether a box is shown: flags, the quiet switches, a running analysis, netlist generation.
TEST_F(DeliveryTest, ShowBoxDecision)
{
    struct Case {
        const char* name;
        std::function<void()> setup;
        int flags;
        bool boxShown;
    };
    // Flag 0x01 overrides the first quiet switch and the silence during netlist generation, but
    // not the second quiet switch. A running analysis alone does not suppress the box; together
    // with flag 0x02 it does. The multi-case row clears secondSwitch so that the error is not
    // diverted and still reaches the error window.
    const Case cases[] = {
        {"nothing set", [] {}, 0, true},
        {"flag 0x80", [] {}, 0x80, false},
        {"first quiet switch", [&] { env_.frame.quietSwitch1 = 1; }, 0, false},
        {"first quiet switch with 0x01", [&] { env_.frame.quietSwitch1 = 1; }, 0x01, true},
        {"second quiet switch with 0x01", [&] { env_.frame.quietSwitch2 = 1; }, 0x01, false},
        {"delivery quiet switch", [] { QuietSwitch = 1; }, 0, false},
        {"analysis running with 0x02", [&] { run_.analysisRunning = true; }, 0x02, false},
        {"analysis running", [&] { run_.analysisRunning = true; }, 0, true},
        {"multi-case run", [&] {
             run_.analysisRunning = true;
             run_.multiCase = 1;
             analysis_.cases = 3;
             analysis_.secondSwitch = false;
             SetCurrentAnalysisMessageDoc(&analysis_);
         },
         0, false},
        {"generating with the error window shown", [&] {
             run_.generatingFlag = 1;
             presenter_.errorBarVisible = true;
         },
         0, false},
        {"generating with the error window hidden", [&] { run_.generatingFlag = 1; }, 0, true},
        {"generating, flag 0x01", [&] {
             run_.generatingFlag = 1;
             presenter_.errorBarVisible = true;
         },
         0x01, true},
    };
    for (const Case& c : cases) {
        // Drops the settings left by the previous row, so presenter, frame and routines must be
        // registered again before the next message.
        MessageEnvironment::Clear();
        SetPresenter(&presenter_);
        SetMainFrame(&env_.frame);
        // The token is first turned back into the FakeRun it stands for; only from that type can
        // static_cast find the right base address.
        SetRunMessageSiteRoutine([](CThread* r) { return static_cast<CRunMessageSite*>(reinterpret_cast<FakeRun*>(r)); });
        SetCurrentRunRoutine(CurrentRun);
        env_.frame = CMainFrame{};
        env_.frame.countDownSeconds = 3;
        run_.multiCase = 0;
        run_.generatingFlag = 0;
        presenter_.errorBarVisible = false;
        presenter_.boxes.clear();
        presenter_.errors.clear();
        c.setup();

        EXPECT_EQ(WaitDialog(nullptr, c.flags, "E", kMsgFileNotFound, "a.cir"), c.boxShown ? kIdOk : 0) << c.name;
        EXPECT_EQ(presenter_.boxes.size(), c.boxShown ? 1u : 0u) << c.name;
        // Suppressing the box does not suppress the error-window entry; noBox records that the
        // entry was shown without one.
        ASSERT_EQ(presenter_.errors.size(), 1u) << c.name;
        EXPECT_EQ(presenter_.errors[0].noBox, !c.boxShown) << c.name;
    }
}

// The error window's entries, the sound and the log.
TEST_F(DeliveryTest, ErrorWindowEntriesSoundAndLog)
{
    const fs::path root = fs::temp_directory_path() / ("ondrix-dl-" + std::to_string(getpid()));
    fs::create_directories(root);
    const std::string oldRoot = RootFolder();
    SetRootFolder(root.string());
    LogLevel = 1;
    FakePart r1("R1");
    presenter_.helpTexts[kMsgFileNotFound] = "Check the name. Then try again.";

    const int counted = MessageCounter;
    // Flag 0x40 keeps the message out of the error window, but it is still counted and logged.
    WaitDialog(nullptr, 0x40, "E", kMsgFileNotFound, "quiet.cir");
    WaitDialog(nullptr, 0, "NMr%SZ", &r1, "Node:", "out", "x = 1 +", "#EBad value");
    // Switched on only after the second message, so the entry for help.cir carries the help text
    // and the one before does not.
    env_.frame.helpTextInErrors = 1;
    presenter_.errorBarVisible = true;
    presenter_.errorBarHasText = true;
    WaitDialog(nullptr, 0, "E", kMsgFileNotFound, "help.cir");
    // A message with buttons gets no error-window entry, which leaves two entries for four
    // messages.
    WaitDialog(nullptr, 0, "S%SZ", 1, "#EWith buttons");
    EXPECT_EQ(MessageCounter, counted + 4);

    ASSERT_EQ(presenter_.errors.size(), 2u);
    EXPECT_EQ(presenter_.errors[0].text, "Error: Bad value\nNode:\tout\nPart:\tR1\nx = 1 +\n");
    EXPECT_EQ(presenter_.errors[0].part, &r1);
    // The space after the first sentence of the help text becomes a line break.
    EXPECT_EQ(presenter_.errors[1].text, "Error: File not found 'help.cir'.\n\n\nCheck the name.\r\nThen try again.");
    // The first two beeped from the error window copy; the third did not, as the window already held
    // text, but its box did; the box with buttons beeped only for itself.
    EXPECT_EQ(presenter_.beeps, (std::vector<int>{0x10, 0x10, 0x10, 0x10}));

    const std::string logged = ReadLog(root);
    EXPECT_NE(logged.find("Dialog Message Error: File not found 'quiet.cir'.\n"), std::string::npos);
    // The log joins the text and the extra line with a space and leaves out node and part.
    EXPECT_NE(logged.find("Dialog Message Error: Bad value x = 1 +\n"), std::string::npos);
    SetRootFolder(oldRoot);
    fs::remove_all(root);

    // Without a main frame there is no error window and no sound from it.
    presenter_.errors.clear();
    presenter_.beeps.clear();
    SetMainFrame(nullptr);
    WaitDialog(nullptr, 0, "E", kMsgFileNotFound, "early.cir");
    EXPECT_TRUE(presenter_.errors.empty());
    EXPECT_EQ(presenter_.beeps, std::vector<int>{0x10});
}

// Reports and stores that take a message instead of a box.
TEST_F(DeliveryTest, ReportsAndStoresTakeTheMessage)
{
    FakePart r1("R1");
    RecordingWorstCase worstCase;
    RecordingModelCheck modelCheck;
    RecordingBatchSink batch;
    FakeWindow parent("Main");

    // A collector that is set takes the message in place of the box; it is removed again so that
    // the next message reaches the next collector.
    SetWorstCaseMessages(&worstCase);
    EXPECT_EQ(WaitDialog(nullptr, 0, "M%SZ", "Node:", "out", "#EWorst"), 0);
    SetWorstCaseMessages(nullptr);

    SetModelCheckReport(&modelCheck);
    EXPECT_EQ(WaitDialog(nullptr, 0, "N%SZ", &r1, "#EBad model"), 0);
    SetModelCheckReport(nullptr);

    SetBatchReportSink(&batch);
    EXPECT_EQ(WaitDialog(nullptr, 0, "Pr%SZ", &parent, "extra", "#EEnds with a line feed"), 0);
    EXPECT_EQ(WaitDialog(nullptr, 0, "Nr%SZ", &r1, "extra", "#EPart message"), 0);
    std::string target;
    // The batch sink is still set here, yet the text goes to the target: batch ends with two lines
    // only. The #E mark is stripped.
    EXPECT_EQ(WaitDialog(nullptr, 0, "K%SZ", &target, "#EKept"), 0);
    SetBatchReportSink(nullptr);

    EXPECT_TRUE(presenter_.boxes.empty());
    ASSERT_EQ(worstCase.messages.size(), 1u);
    EXPECT_EQ(worstCase.messages[0].first, "OX11 Error");
    EXPECT_EQ(worstCase.messages[0].second, "Worst\n\nNode:\tout");
    EXPECT_EQ(modelCheck.written, "\tBad model\n\tPart:\tR1\n");
    ASSERT_EQ(batch.lines.size(), 2u);
    EXPECT_EQ(batch.lines[0].parent, &parent);
    EXPECT_EQ(batch.lines[0].title, "OX11 Error");
    EXPECT_EQ(batch.lines[0].text, "Ends with a line feed\nextra");
    // After a part the extra text follows on the same line, parted by a space; without one it
    // starts a new line.
    EXPECT_EQ(batch.lines[1].text, "Part message\nPart:\tR1 extra");
    EXPECT_EQ(target, "Kept");
}

// An error while the Dynamic DC display recomputes is shown on the analysis window with the undo
// hint; with the error window shown it is only listed there.
TEST_F(DeliveryTest, DynamicUpdateErrorsGoToTheAnalysisWindow)
{
    SetCurrentAnalysisMessageDoc(&analysis_);
    DynamicUpdateSwitch = 1;
    presenter_.helpTexts[kMsgFileNotFound] = "Check the file. Then retry.";

    EXPECT_EQ(WaitDialog(nullptr, 0, "HMr%SZ", kMsgFileNotFound, "Node:", "out", "extra\ttab", "#EBad value\nsecond"),
              1);
    EXPECT_TRUE(presenter_.boxes.empty());
    EXPECT_EQ(DynamicErrorSwitch, 1);
    EXPECT_EQ(DynamicMessageMarker, 1);
    // Line feeds become carriage return and line feed pairs for the window, the label and value
    // are parted by a space instead of a tab, and the tab in the extra text turns into three
    // spaces.
    EXPECT_EQ(analysis_.generatedText,
              "OX11 Error\r\nBad value\r\nsecond\r\n\r\nNode: out\r\nextra   tab\r\n\r\nCheck the file.\r\nThen retry."
              "\r\n\r\n\r\n------------>>>>>\r\n"
              "------------>>>>>   Click on the Circuit and Hit Ctrl+Z to undo the last change.\r\n"
              "------------>>>>>");

    // Text and switch are cleared first, so that the checks show the second error left both alone.
    analysis_.generatedText.clear();
    DynamicErrorSwitch = 0;
    presenter_.errorBarVisible = true;
    EXPECT_EQ(WaitDialog(nullptr, 0, "E", kMsgFileNotFound, "b.cir"), 1);
    EXPECT_TRUE(analysis_.generatedText.empty());
    EXPECT_EQ(DynamicErrorSwitch, 0);
    EXPECT_TRUE(presenter_.boxes.empty());

    // A warning is no dynamic-update error: it gets its box, and the old generated text goes.
    EXPECT_EQ(WaitDialog(nullptr, 0, "%SZ", "#WCareful"), kIdOk);
    EXPECT_EQ(presenter_.boxes.size(), 1u);
    // One removal in total, so neither of the two errors removed the generated text.
    EXPECT_EQ(analysis_.removals, 1);
}

TEST_F(DeliveryTest, UndoHintInBothLineEnds)
{
    std::string hint;
    // 0 asks for plain line feeds and no lead-in; 1 asks for carriage return and line feed pairs,
    // with blank lines and an extra marker line in front.
    UndoHintText(&hint, 0);
    EXPECT_EQ(hint, "------------>>>>>   Click on the Circuit and Hit Ctrl+Z to undo the last change.\n------------>>>>>");
    // Longer than the hint accepts: 60 characters go in, 49 come out.
    presenter_.shortcut = std::string(60, 'K');
    UndoHintText(&hint, 1);
    EXPECT_EQ(hint, "\r\n\r\n\r\n------------>>>>>\r\n------------>>>>>   Click on the Circuit and Hit " +
                        std::string(49, 'K') + " to undo the last change.\r\n------------>>>>>");
}

// The ways a box is shown: modal, modeless, plain before the main frame exists or when the dialog
// cannot be created, and over the Analysis Limits window.
TEST_F(DeliveryTest, BoxesModalModelessAndPlain)
{
    FakeWindow limits("Analysis Limits");
    // As the open limits window is also the parent, it is disabled while the box is up and enabled
    // afterwards.
    OpenLimitsWindow = &limits;
    EXPECT_EQ(WaitDialog(nullptr, 0, "PE", &limits, kMsgFileNotFound, "l.cir"), kIdOk);
    EXPECT_EQ(presenter_.events, (std::vector<std::string>{"disable", "enable"}));

    CMessageDlg* modeless = nullptr;
    // The o argument receives the dialog. WaitDialog returns 1 while the dialog is still open, and
    // the test owns the dialog and must delete it.
    EXPECT_EQ(WaitDialog(nullptr, 0, "o%SZ", &modeless, "#EStays open"), 1);
    ASSERT_NE(modeless, nullptr);
    EXPECT_EQ(modeless->Title(), "OX11 Error");
    EXPECT_EQ(modeless->Text(), "Stays open");
    EXPECT_FALSE(modeless->Ended());
    delete modeless;

    presenter_.failCreate = true;
    // Buttons and icon share one style value: 4 for the buttons plus 0x10 for an error gives 0x14,
    // and in the next call 1 plus 0x20 for a warning gives 0x21. A text without a mark counts as
    // an error here.
    EXPECT_EQ(WaitDialog(nullptr, 0, "S%SZ", 4, "Proceed?"), kIdYes);
    presenter_.failCreate = false;
    SetMainFrame(nullptr);
    EXPECT_EQ(WaitDialog(nullptr, 0, "S%SZ", 1, "#WEarly"), kIdOk);

    ASSERT_EQ(presenter_.boxes.size(), 4u);
    EXPECT_TRUE(presenter_.boxes[1].modeless);
    EXPECT_TRUE(presenter_.boxes[2].plain);
    EXPECT_EQ(presenter_.boxes[2].style, 0x14);
    EXPECT_EQ(presenter_.boxes[2].text, "Proceed?\n");
    EXPECT_TRUE(presenter_.boxes[3].plain);
    EXPECT_EQ(presenter_.boxes[3].style, 0x21);
    EXPECT_EQ(presenter_.boxes[3].title, "OX11 Warning");
}

// While the demonstration plays, a missing file or memory stops it instead of showing a box.
TEST_F(DeliveryTest, DemonstrationStopsOnMissingFiles)
{
    FakeDemo demo;
    SetDemoPlayer(&demo);
    EXPECT_EQ(WaitDialog(nullptr, 0, "E", kMsgFileNotFound, "d.cir"), 1);
    EXPECT_EQ(WaitDialog(nullptr, 0, "E", kStatusFileNotFound, "e.cir"), 1);
    EXPECT_EQ(WaitDialog(nullptr, 0, "E", kStatusOutOfMemory), 1);
    // Not a file or memory problem, so the player is not told and the box is shown.
    EXPECT_EQ(WaitDialog(nullptr, 0, "E", 4711), kIdOk);
    ASSERT_EQ(demo.problems.size(), 3u);
    EXPECT_EQ(demo.problems[0], "File not found 'd.cir'.\n");
    EXPECT_EQ(demo.problems[2], "Insufficient memory.\n");
    EXPECT_EQ(presenter_.boxes.size(), 1u);
    // The one entry belongs to 4711; the messages that stop the demonstration skip the error
    // window as well.
    EXPECT_EQ(presenter_.errors.size(), 1u);
}

// Warnings are dropped while the Analysis Limits window is prepared; errors are not.
TEST_F(DeliveryTest, WarningsDroppedWhileLimitsOpen)
{
    OpenLimitPreparing = 1;
    EXPECT_EQ(WaitDialog(nullptr, 0, "%SZ", "#WCareful"), 0);
    EXPECT_EQ(WaitDialog(nullptr, 0, "%SZ", "#EBroken"), kIdOk);
    ASSERT_EQ(presenter_.boxes.size(), 1u);
    EXPECT_EQ(presenter_.boxes[0].text, "Broken");
}

// The origin of every message but a warning is recorded with the run for the circuit's error report.
TEST_F(DeliveryTest, OriginsAreRecordedWithTheRun)
{
    FakePart r1("R1");
    CCirText statement;
    statement.text = ".TRAN 1n";
    CMessageSource source{2, 1, -1};
    // A second run, reached through the view's document, tells the two recording places apart.
    FakeRun docRun;
    FakeDocument doc("/w/a.cir", 1, docRun.Token());
    FakeView view(&doc, 2);

    WaitDialog(nullptr, 0, "N%SZ", &r1, "#Eone");
    WaitDialog(nullptr, 0, "T%SZ", &statement, "#Etwo");
    WaitDialog(nullptr, 0, "N%SZ", &r1, "#WA warning is not recorded");
    // An origin given as a W source goes to sources, not elementSources, of the run passed in.
    WaitDialog(run_.Token(), 0, "W%SZ", &source, "#Ethree");
    // The view leads through its document to docRun, which takes precedence over the current run.
    WaitDialog(nullptr, 0, "dW%SZ", &view, &source, "#Efour");
    // With this switch on, a record is still added, but with neither part nor statement, as the
    // third one shows.
    analysis_.originSwitch = true;
    SetCurrentAnalysisMessageDoc(&analysis_);
    WaitDialog(nullptr, 0, "N%SZ", &r1, "#Efive");

    // One, two and five were recorded here; the warning is left out, and three and four went to
    // sources.
    ASSERT_EQ(run_.elementSources.size(), 3u);
    EXPECT_EQ(run_.elementSources[0], (std::pair<CCirObject*, CCirText*>{&r1, nullptr}));
    EXPECT_EQ(run_.elementSources[1], (std::pair<CCirObject*, CCirText*>{nullptr, &statement}));
    EXPECT_EQ(run_.elementSources[2], (std::pair<CCirObject*, CCirText*>{nullptr, nullptr}));
    EXPECT_EQ(run_.sources, std::vector<const CMessageSource*>{&source});
    EXPECT_EQ(docRun.sources, std::vector<const CMessageSource*>{&source});

    // No circuit in analysis: nothing is recorded.
    g_currentRun = nullptr;
    WaitDialog(nullptr, 0, "N%SZ", &r1, "#Esix");
    EXPECT_EQ(run_.elementSources.size(), 3u);
}
