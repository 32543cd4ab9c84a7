/*
 * Checks the parts a run uses while it works: the keyboard poll that can stop it, the running
 * status line, the parsing of value lists, digital state texts, comparisons of compiled
 * expressions and the run's own message site. The break tests queue keys in a fake presenter and
 * set modes in a fake site; CheckUserBreak consults both and keeps its result in the global
 * UserBreak. As that state outlives a call, the fixture resets it before and after each test. The
 * other tests need no fixture and call a CThread or plain functions directly.
 */
#include "app/headless_shell.h"
#include "netlist/digital_state_text.h"
#include "netlist/run_messages.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "netlist/value_lists.h"
#include "platform/presenter.h"
#include "support/keys_and_sounds.h"
#include "support/status_codes.h"

#include "../expr/rpn_code_builder.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

class KeyPresenter : public CPresenter {
public:
    int RunMessageBox(CMessageDlg&) override { return 0; }
    int OpenModelessBox(CMessageDlg&) override { return 0; }
    int PlainMessageBox(const char*, const char*, int) override { return 0; }
    // Takes the key off the queue, in spite of its name, and returns 0 when none is left. Empty
    // reads are counted too, so peeks tells how often the keyboard was consulted.
    int PeekKey() override
    {
        ++peeks;
        if (keys.empty())
            return 0;
        const int key = keys.front();
        keys.pop_front();
        return key;
    }
    void SetStatusText(const char* text) override { status = text; }
    std::deque<int> keys;
    int peeks = 0;
    std::string status;
};

// The program around the poll as a test sets it: every mode off unless the test turns it on.
class BreakSite : public CUserBreakSite {
public:
    bool DynamicMode() const override { return dynamicMode; }
    bool ScriptRunActive() const override { return script; }
    bool OptimizerDriven() const override { return optimizer; }
    bool InputLocked() const override { return false; }
    bool HasAnalysisView() const override { return hasAnalysis; }
    void PauseAnalysis() override { ++pauses; }
    void ToggleWatch() override { ++toggles; }
    bool dynamicMode = false;
    bool script = false;
    bool optimizer = false;
    bool hasAnalysis = false;
    int pauses = 0;
    int toggles = 0;
};

// Presenter, site and break state are global, and the first two point at members of this fixture,
// so the former ones must be back in place before it is destroyed.
class UserBreakTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = SetPresenter(&presenter);
        UserBreak = CUserBreakState{};
        savedSite_ = SetUserBreakSite(&site);
    }
    void TearDown() override
    {
        SetPresenter(previous_);
        SetUserBreakSite(savedSite_);
        UserBreak = CUserBreakState{};
    }
    KeyPresenter presenter;
    BreakSite site;

private:
    CPresenter* previous_ = nullptr;
    CUserBreakSite* savedSite_ = nullptr;
};

TEST_F(UserBreakTest, LooksAtTheKeyboardEveryNthCallAndKeepsEscPending)
{
    presenter.keys = {kKeyEscape};
    // With an interval of 100 the first 99 calls return 0 without a look at the keyboard; the
    // 100th reads the Esc that was queued from the start and raises both stop flags.
    for (int call = 1; call < 100; ++call)
        ASSERT_EQ(CheckUserBreak(100), 0) << call;
    EXPECT_EQ(presenter.peeks, 0);
    EXPECT_EQ(CheckUserBreak(100), kKeyEscape);
    EXPECT_EQ(presenter.peeks, 1);
    EXPECT_EQ(UserBreak.stopFlag1, 1);
    EXPECT_EQ(UserBreak.stopFlag2, 1);
    // Every later check sees the Esc without reading the keyboard again.
    for (int call = 0; call < 250; ++call)
        ASSERT_EQ(CheckUserBreak(100), kKeyEscape) << call;
    EXPECT_EQ(presenter.peeks, 1);
}

TEST_F(UserBreakTest, AStartingRunClearsAnEscOfTheRunBefore)
{
    CThread run;
    presenter.keys = {kKeyEscape};
    ASSERT_EQ(CheckUserBreak(1), kKeyEscape);
    BeginRun(run);
    EXPECT_EQ(UserBreak.pendingKey, 0);
    EXPECT_EQ(UserBreak.stopFlag1, 0);
    EXPECT_EQ(UserBreak.stopFlag2, 0);
    // The queue is empty here, so a 0 proves that the old Esc was dropped and not just hidden.
    EXPECT_EQ(CheckUserBreak(1), 0);
    // A new Esc still stops the new run.
    presenter.keys = {'\x1b'};
    EXPECT_EQ(CheckUserBreak(1), kKeyEscape);
}

TEST_F(UserBreakTest, KeysOtherThanEsc)
{
    struct Case {
        const char* name;
        int key;
        bool script;
        bool hasAnalysis;
        int expected;
        int pauses;
        int toggles;
    };
    // With an analysis, pause and p are acted on through the site and 0 comes back, and Q is
    // swallowed. In a script the pause key goes to the caller instead, and so does P when there is
    // no analysis.
    const Case cases[] = {
        {"pause", kKeyPause, false, true, 0, 1, 0},
        {"pause in a script", kKeyPause, true, true, kKeyPause, 0, 0},
        {"lower-case p toggles the watch display", 'p', false, true, 0, 0, 1},
        {"P without an analysis", 'P', false, false, 'P', 0, 0},
        {"other key dropped", 'Q', false, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Esc that ends each round stays pending and would answer the next case's first check,
        // so the state starts afresh.
        UserBreak = CUserBreakState{};
        site.pauses = site.toggles = 0;
        site.script = c.script;
        site.hasAnalysis = c.hasAnalysis;
        presenter.keys = {c.key, kKeyEscape};
        EXPECT_EQ(CheckUserBreak(1), c.expected);
        EXPECT_EQ(site.pauses, c.pauses);
        EXPECT_EQ(site.toggles, c.toggles);
        // No key is left pending, so a following Esc is read.
        EXPECT_EQ(CheckUserBreak(1), kKeyEscape);
    }
}

TEST_F(UserBreakTest, DynamicModeDoesNotReadTheKeyboard)
{
    site.dynamicMode = true;
    presenter.keys = {kKeyEscape};
    EXPECT_EQ(CheckUserBreak(1), 0);
    EXPECT_EQ(presenter.peeks, 0);
    // The Esc is still queued, as dynamic mode left it unread. A run driven by the optimizer is
    // polled even in dynamic mode, so the same call now returns it.
    site.optimizer = true;
    EXPECT_EQ(CheckUserBreak(1), kKeyEscape);
}

// The poll of a program without windows still reads Esc; a P is handed back to the caller, as
// there is no watch display to toggle.
TEST_F(UserBreakTest, WithoutWindowsEscIsReadAndPIsHandedBack)
{
    CHeadlessUserBreak headless;
    SetUserBreakSite(&headless);
    presenter.keys = {'p', kKeyEscape};
    EXPECT_EQ(CheckUserBreak(1), kKeyWatchToggle);
    EXPECT_EQ(CheckUserBreak(1), kKeyEscape);
}

TEST_F(UserBreakTest, RunningStatusTexts)
{
    // The texts are compared exactly: those of kinds 0 to 2 end in a full stop, those of 3 to 5 do
    // not.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "Running Transient Analysis."},
        {1, "Running AC Analysis."},
        {2, "Running DC Analysis."},
        {3, "Running Harmonic Distortion Analysis"},
        {4, "Running Intermodulation Distortion Analysis"},
        {5, "Running Stability Analysis"},
    };
    for (const auto& [kind, text] : cases) {
        ShowRunningStatus(kind);
        EXPECT_EQ(presenter.status, text);
    }
    // A kind outside the table must leave the status line as it stands, not blank it.
    presenter.status = "unchanged";
    ShowRunningStatus(6);
    EXPECT_EQ(presenter.status, "unchanged");
}

TEST(ValueLists, ParseValueListSplitsOnlyAtTopLevelCommas)
{
    struct Case {
        const char* text;
        std::vector<double> values;
        bool fails;
    };
    // The comma inside MAX(2,3) does not split, so that item evaluates to 3. Empty items are
    // dropped without a gap, and one bad item empties the whole result, even the 1 parsed before
    // it.
    const Case cases[] = {
        {"1, MAX(2,3), 4", {1, 3, 4}, false},
        {"1k,2*3", {1000, 6}, false},
        {"5,,6", {5, 6}, false},
        {"", {}, false},
        {"1, 2+*, 3", {}, true},
    };
    CThread run;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The 99 shows that old contents are replaced, also when the text is empty or fails to
        // parse.
        std::vector<double> values = {99};
        const auto error = run.ParseValueList(c.text, values);
        EXPECT_EQ(error.has_value(), c.fails);
        EXPECT_EQ(values, c.values);
    }
}

TEST(ValueLists, ParseValueArrayRequiredAndOptional)
{
    struct Case {
        const char* text;
        bool required;
        std::vector<double> values;
        const char* error;
    };
    // Here position counts, unlike in ParseValueList: the optional form of "1,,3" keeps 3 in the
    // third slot and leaves 0 in the second. The required form stops at the first gap, so the 3 is
    // not stored. A fourth value is ignored without an error.
    const Case cases[] = {
        {"1,2", true, {1, 2, 0}, "%EMissing parameter."},
        {"1,2", false, {1, 2, 0}, nullptr},
        {"1,,3", true, {1, 0, 0}, "%EMissing parameter."},
        {"1,,3", false, {1, 0, 3}, nullptr},
        {"1,2,3,4", true, {1, 2, 3}, nullptr},
    };
    CThread run;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.required ? " required" : " optional"));
        // Filled with 7 so that a slot expected to be 0 must have been written, not merely left
        // alone.
        double values[3] = {7, 7, 7};
        const auto error = c.required ? run.ParseValueArray(c.text, values, 3, true)
                                      : run.ParseValueArrayOptional(c.text, values, 3);
        EXPECT_EQ(std::vector<double>(values, values + 3), c.values);
        if (c.error) {
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(*error, c.error);
        } else {
            EXPECT_FALSE(error.has_value()) << *error;
        }
    }
}

TEST(ValueLists, ParseValuePair)
{
    CThread run;
    double first = -1, second = -1;
    int32_t flags1[2], flags2[2];
    EXPECT_FALSE(run.ParseValuePair("MAX(1,2), 5", &first, &second, flags1, flags2).has_value());
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 5);
    // A missing second value is no error; it overwrites the earlier 5 with 0.
    EXPECT_FALSE(run.ParseValuePair("3", &first, &second, flags1, flags2).has_value());
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 0);
    // A bad first value is reported and second is 0, not the 4 in the text.
    EXPECT_TRUE(run.ParseValuePair("3+*, 4", &first, &second, flags1, flags2).has_value());
    EXPECT_EQ(second, 0);
}

TEST(ValueLists, SplittingTexts)
{
    std::vector<std::string> items;
    EXPECT_EQ(SplitStringList("R1, C2,,L3", items), kStatusOk);
    EXPECT_EQ(items, (std::vector<std::string>{"R1", "C2", "L3"}));
    EXPECT_EQ(SplitStringList(" ,", items), kStatusOk);
    EXPECT_TRUE(items.empty());

    // A writable array is needed, because the split ends the first part inside the text itself and
    // returns the remainder. Without a comma outside brackets the result is an empty string, not
    // null.
    char text[] = "F(a,b),rest,more";
    char* rest = SplitAtTopComma(text);
    EXPECT_STREQ(text, "F(a,b)");
    EXPECT_STREQ(rest, "rest,more");
    char single[] = "(1,2)";
    EXPECT_STREQ(SplitAtTopComma(single), "");
    EXPECT_STREQ(single, "(1,2)");

    char a[8], b[8], c[4];
    // The blank second field becomes "0". The third has room for three characters and the
    // terminator.
    SplitThreeFields("10, ,MAX(1,2),4", a, sizeof a, b, sizeof b, c, sizeof c);
    EXPECT_STREQ(a, "10");
    EXPECT_STREQ(b, "0");
    EXPECT_STREQ(c, "MAX");   // cut to its buffer
    // The third buffer may be null with size 0, and fields absent from the text read "0" just like
    // blank ones.
    SplitThreeFields("only", a, sizeof a, b, sizeof b, nullptr, 0);
    EXPECT_STREQ(a, "only");
    EXPECT_STREQ(b, "0");
}

TEST(DigitalStateTexts, StatesAndBusValues)
{
    // Letters are matched in either case, as r and x beside F and Z show; an unknown letter or the
    // zero character gives -1.
    const std::vector<std::pair<char, int>> indices = {{'0', 0}, {'r', 1}, {'F', 2}, {'1', 3}, {'x', 4},
                                                       {'Z', 5}, {'?', 6}, {'Q', -1}, {0, -1}};
    for (const auto& [c, index] : indices)
        EXPECT_EQ(DigitalStateIndex(c), index) << c;

    struct Case {
        uint32_t flags;
        double value;
        int bits;
        const char* text;
    };
    // The bit count sets the digits in radix 2, 8 and 16: 7 bits make three octal digits, so 9
    // reads "011", and 12 bits make three hex digits. Decimal 255 gets no leading zero. The value
    // is first cut to its bits: 0x1F in 3 bits is 7, and -1 in 8 bits is FF.
    const Case cases[] = {
        {kBusRadix2, 5, 4, "0101"},
        {kBusRadix8, 9, 7, "011"},
        {kBusRadix16, 255, 12, "0FF"},
        {kBusRadix10, 255, 12, "255"},
        {kBusRadix2 | kBusRadix16, 10, 8, "0A"},        // the later flag wins
        {kBusRadix16 | kBusRadix10, 10, 8, "0A"},
        {kBusRadix2, 0x1F, 3, "111"},                   // only the low bits count
        {kBusRadix16, -1, 8, "FF"},
        {0, 4, 0, "X"},                                 // no bus flag: the state letter
        {0, 9, 0, "?"},
    };
    for (const Case& c : cases) {
        char buffer[32];
        EXPECT_STREQ(FormatDigitalState(c.flags, buffer, sizeof buffer, c.value, c.bits), c.text)
            << std::hex << c.flags << " " << c.value;
    }
    // The digits "0101" need five bytes with the terminator; in three bytes the text is cut to two
    // digits and still terminated.
    char small[3];
    EXPECT_STREQ(FormatBusValue(kBusRadix2, small, sizeof small, 5, 4), "01");
}

TEST(CompiledExpressions, MaxIndexArgumentAndSameCode)
{
    using namespace rpn_test;
    CRPNHeader none;
    Build(none, {C(1), C(2), O(kOpAdd)});
    EXPECT_EQ(none.MaxIndexArgument(), 0);

    CRPNHeader vector;
    // The arguments are the constants ahead of each kOpBin, here 4 and 12. The 20 sits only in the
    // nested code, so getting 20 proves that nested expressions are searched as well.
    Build(vector, {C(4), O(kOpBin), C(12), O(kOpBin)});
    auto* sub = new CRPNHeader;
    Build(*sub, {C(20), O(kOpBin)});
    vector.nested.emplace_back(sub);
    EXPECT_EQ(vector.MaxIndexArgument(), 20);
    EXPECT_EQ(MaxIndexArgument(vector), 20);

    CRPNHeader a, b, c, d;
    Build(a, {C(1), C(2), O(kOpAdd)});
    Build(b, {C(1), C(2), O(kOpAdd)});
    Build(c, {C(1), C(3), O(kOpAdd)});
    // The code of d is the beginning of a's. Comparing both ways catches a check that stops at the
    // end of the shorter one.
    Build(d, {C(1), C(2)});
    EXPECT_EQ(a.SameCode(b), 1);
    EXPECT_EQ(a.SameCode(c), 0);
    EXPECT_EQ(a.SameCode(d), 0);
    EXPECT_EQ(d.SameCode(a), 0);
}

TEST(RunMessageSite, TheRunAnswersForItself)
{
    CThread run;
    // Text written through the interface must land in the run's own fields, so the accessors have
    // to return references to them, not copies.
    CRunMessageSite& site = run;
    site.ErrorText() = "last";
    site.DefinitionErrorText() = "definition";
    EXPECT_EQ(run.errorText, "last");
    EXPECT_EQ(run.definitionErrorText, "definition");
    EXPECT_EQ(site.MathErrorContext(), &run.mathErrorContext);

    // Skipping a case clears an ordinary status such as 15060 to 0 so the run can go on, while out
    // of memory, already reported and stopped by user survive. The skip text is recorded for all
    // four.
    const std::vector<std::pair<int, int>> statuses = {
        {kStatusOutOfMemory, kStatusOutOfMemory}, {kStatusAlreadyReported, kStatusAlreadyReported},
        {kStatusStoppedByUser, kStatusStoppedByUser}, {15060, 0}};
    for (const auto& [status, after] : statuses) {
        int s = status;
        site.SkipCase(&s, "Case 2 skipped");
        EXPECT_EQ(s, after) << status;
    }
    EXPECT_EQ(run.skippedCases.size(), statuses.size());
    EXPECT_EQ(run.skippedCases.front(), "Case 2 skipped");
}

} // namespace
