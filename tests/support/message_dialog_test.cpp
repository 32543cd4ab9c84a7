/*
 * Drives message boxes without a user. Most tests fill a record, build a box from it and call
 * OnInitDialog, then feed in timer ticks, help requests and button presses by hand and read the
 * box's state back after each. Others go through WaitDialog, where a callback set on the presenter
 * plays the user and the presenter keeps a record of the boxes for the test to look at. Time
 * passes only through OnTimer calls, so a count-down of twelve seconds runs at once.
 */
#include "support/message_dialog.h"

#include "recording_presenter.h"
#include "support/message_info.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <gtest/gtest.h>

using namespace testdoubles;

namespace {

class MessageDialogTest : public ::testing::Test {
protected:
    MessageEnvironment env_;
    // Members are initialised in the order of declaration, so env_ has to stay above this
    // reference, which binds to a part of it.
    RecordingPresenter& presenter_ = env_.presenter;
};

// Keeps the order of the box's buttons, so a comparison with an expected list checks the sequence
// as well as the set.
std::vector<int> Ids(const CMessageDlg& box)
{
    std::vector<int> ids;
    for (const MessageButton& button : box.Buttons())
        ids.push_back(button.id);
    return ids;
}

// A record for a box of the given style, as WaitDialog would leave it.
void FillRecord(CMessageInfo& info, int style, bool suppressible, bool longCountDown)
{
    // The fields not set here, such as warnAgain and linesApart, are left to the test that needs
    // them. The text ends in a newline on purpose: InfoLinesOfTheBox expects the box to show it
    // without one.
    info.title = "OX11 Warning";
    info.text = "Check it\n";
    info.style = style;
    info.helpId = 4711;
    info.suppressible = suppressible;
    info.longCountDown = longCountDown;
}

} // namespace

// The OK caption counts the whole seconds down; OK is pressed once they reach 0.
TEST_F(MessageDialogTest, CountDownPressesOk)
{
    struct Case {
        double preference;
        bool longCountDown;
        std::vector<std::string> captions;   // at the start and after each tick
    };
    // A fraction is cut off in the caption but still costs a tick: 2.5 starts at 2, shows 0 after
    // two ticks and ends on the third, just as 3 does. With longCountDown a preference below 10 is
    // raised to 10, so 3 starts at 10, while 12 stays 12.
    const Case cases[] = {
        {3, false, {"&OK (3sec)", "&OK (2sec)", "&OK (1sec)", "&OK (0sec)"}},
        {2.5, false, {"&OK (2sec)", "&OK (1sec)", "&OK (0sec)", "&OK (0sec)"}},
        {1, false, {"&OK (1sec)", "&OK (0sec)"}},
        {3, true,
         {"&OK (10sec)", "&OK (9sec)", "&OK (8sec)", "&OK (7sec)", "&OK (6sec)", "&OK (5sec)", "&OK (4sec)",
          "&OK (3sec)", "&OK (2sec)", "&OK (1sec)", "&OK (0sec)"}},
        {12, true,
         {"&OK (12sec)", "&OK (11sec)", "&OK (10sec)", "&OK (9sec)", "&OK (8sec)", "&OK (7sec)", "&OK (6sec)",
          "&OK (5sec)", "&OK (4sec)", "&OK (3sec)", "&OK (2sec)", "&OK (1sec)", "&OK (0sec)"}},
    };
    for (const Case& c : cases) {
        CMessageInfo info;
        FillRecord(info, 0, true, c.longCountDown);
        CMessageDlg box(info, c.preference);
        box.OnInitDialog();
        ASSERT_TRUE(box.TimerRunning());
        // The first caption is read before any tick, so the list ends up one entry longer than the
        // number of ticks.
        std::vector<std::string> captions{box.ButtonCaption(kIdOk)};
        // The bound stops the loop if a box never ends. It has to stay above the longest expected
        // list, which has 13 entries.
        while (!box.Ended() && captions.size() < 20) {
            box.OnTimer(kCountDownTimer);
            captions.push_back(box.ButtonCaption(kIdOk));
        }
        EXPECT_EQ(captions, c.captions) << c.preference;
        EXPECT_EQ(box.Result(), kIdOk);
        EXPECT_FALSE(box.TimerRunning());
    }
}

// Ticks of other timers, after the end or for a message that does not count down change nothing.
TEST_F(MessageDialogTest, CountDownOnlyForSuppressibleMessages)
{
    CMessageInfo info;
    FillRecord(info, 0, false, false);
    CMessageDlg plain(info, 3);
    plain.OnInitDialog();
    EXPECT_FALSE(plain.TimerRunning());
    // Five ticks outlast the preference of 3, so a count-down running by mistake would have ended
    // the box here.
    for (int i = 0; i < 5; ++i)
        plain.OnTimer(kCountDownTimer);
    EXPECT_FALSE(plain.Ended());
    EXPECT_EQ(plain.ButtonCaption(kIdOk), "&OK");

    FillRecord(info, 0, true, false);
    CMessageDlg counting(info, 2);
    counting.OnInitDialog();
    counting.OnTimer(501);
    EXPECT_EQ(counting.ButtonCaption(kIdOk), "&OK (2sec)");
    counting.OnButton(kIdOk);
    // Two ticks would be enough to bring the caption from 2 to 0, so an unchanged caption shows
    // that an ended box ignores them.
    counting.OnTimer(kCountDownTimer);
    counting.OnTimer(kCountDownTimer);
    EXPECT_EQ(counting.Result(), kIdOk);
    EXPECT_EQ(counting.ButtonCaption(kIdOk), "&OK (2sec)");

    // A suppressible Yes/No box has no OK caption to update; its count-down still presses OK.
    FillRecord(info, 4, true, false);
    CMessageDlg yesNo(info, 1);
    yesNo.OnInitDialog();
    yesNo.OnTimer(kCountDownTimer);
    EXPECT_TRUE(yesNo.Ended());
    EXPECT_EQ(yesNo.Result(), kIdOk);
}

// Help stops the count-down for good; a second Help hides the pane again.
TEST_F(MessageDialogTest, HelpStopsTheCountDown)
{
    // Both maps are keyed by 4711, the help id that FillRecord puts in the record. With these
    // entries a style 0 box gains Help and Syntax buttons; in ButtonSetsAndIcons, which registers
    // none, the same style gives OK alone.
    presenter_.helpTexts[4711] = "What the message means.";
    presenter_.syntaxTopics[4711] = 6124;
    CMessageInfo info;
    FillRecord(info, 0, true, false);
    CMessageDlg box(info, 3);
    box.OnInitDialog();
    EXPECT_EQ(Ids(box), (std::vector<int>{kIdOk, kIdHelp, kIdSyntax}));
    EXPECT_EQ(box.ButtonCaption(kIdHelp), "&Help...");
    EXPECT_EQ(box.ButtonCaption(kIdSyntax), "&Syntax...");

    // This single tick takes the caption from 3 to 2, the value at which it must stay once Help
    // has been used.
    box.OnTimer(kCountDownTimer);
    box.OnHelp();
    EXPECT_TRUE(box.HelpShown());
    EXPECT_EQ(box.HelpText(), "What the message means.");
    EXPECT_FALSE(box.TimerRunning());
    box.OnHelp();
    EXPECT_FALSE(box.HelpShown());
    for (int i = 0; i < 5; ++i)
        box.OnTimer(kCountDownTimer);
    EXPECT_FALSE(box.Ended());
    EXPECT_EQ(box.ButtonCaption(kIdOk), "&OK (2sec)");

    // The topic shown is the mapped 6124, not the help id 4711 used to look it up.
    box.OnSyntax();
    EXPECT_EQ(presenter_.helpTopicsShown, std::vector<int>{6124});
    box.OnButton(kIdOk);
    EXPECT_EQ(box.Result(), kIdOk);
}

// Button sets of the styles, their default and focus buttons, and the icons.
TEST_F(MessageDialogTest, ButtonSetsAndIcons)
{
    struct Case {
        int style;
        std::vector<int> buttons;
        int defaultButton;
        MessageIcon icon;
    };
    // The low hex digit of the style picks the button set and the high digit the icon: 0x26 is set
    // 6 with icon 2, the question mark. Set 8 gives Cancel and Change, and a high digit of F gives
    // the information icon, as 4 does. Sets 9 and F have no buttons, yet the default button is
    // still Cancel.
    const Case cases[] = {
        {0x00, {kIdOk}, kIdOk, MessageIcon::kNone},
        {0x11, {kIdOk, kIdCancel}, kIdOk, MessageIcon::kError},
        {0x22, {kIdAbort, kIdRetry, kIdIgnore}, kIdRetry, MessageIcon::kQuestion},
        {0x33, {kIdYes, kIdNo, kIdCancel}, kIdYes, MessageIcon::kExclamation},
        {0x44, {kIdYes, kIdNo}, kIdYes, MessageIcon::kInformation},
        {0x85, {kIdRetry, kIdCancel}, kIdRetry, MessageIcon::kProgram},
        {0x26, {kIdYes, kIdYesToAll, kIdNo, kIdNoToAll, kIdCancel}, kIdYesToAll, MessageIcon::kQuestion},
        {0x07, {kIdCancel, kIdContinue, kIdChange}, kIdCancel, MessageIcon::kNone},
        {0xF8, {kIdCancel, kIdChange}, kIdCancel, MessageIcon::kInformation},
        {0x09, {}, kIdCancel, MessageIcon::kNone},
        {0x1F, {}, kIdCancel, MessageIcon::kError},
    };
    for (const Case& c : cases) {
        CMessageInfo info;
        FillRecord(info, c.style, false, false);
        CMessageDlg box(info, 0);
        box.OnInitDialog();
        EXPECT_EQ(Ids(box), c.buttons) << c.style;
        EXPECT_EQ(box.DefaultButton(), c.defaultButton) << c.style;
        // Focus goes to the first button, which need not be the default: style 0x22 focuses Abort
        // while Retry is the default. A box without buttons reports 0.
        EXPECT_EQ(box.FocusButton(), c.buttons.empty() ? 0 : c.buttons.front()) << c.style;
        EXPECT_EQ(box.Icon(), c.icon) << c.style;
    }

    CMessageInfo info;
    FillRecord(info, 6, false, false);
    CMessageDlg box(info, 0);
    box.OnInitDialog();
    EXPECT_EQ(box.ButtonCaption(kIdYesToAll), "Yes to &All");
    EXPECT_EQ(box.ButtonCaption(kIdNoToAll), "No to All");
    box.OnButton(kIdYesToAll);
    EXPECT_EQ(box.Result(), kIdYesToAll);
}

// The check box answers into the caller's flag: 0 when checked, 1 when not.
TEST_F(MessageDialogTest, WarnAgainCheckBox)
{
    for (bool checked : {true, false}) {
        // Starts at -1, which is neither answer, so a flag that was never written would fail the
        // check for 0 as well as the one for 1.
        int flag = -1;
        CMessageInfo info;
        FillRecord(info, 0, false, false);
        info.warnAgain = &flag;
        CMessageDlg box(info, 0);
        box.OnInitDialog();
        EXPECT_TRUE(box.CheckBoxShown());
        EXPECT_EQ(box.CheckBoxCaption(), "Don't warn me anymore.");
        box.SetChecked(checked);
        box.OnButton(kIdOk);
        EXPECT_EQ(flag, checked ? 0 : 1);
    }

    // Through the message routine, with a caption of its own.
    int flag = -1;
    presenter_.answer = [](CMessageDlg& box) {
        box.SetChecked(true);
        box.OnButton(kIdOk);
        return box.Result();
    };
    // The arguments after the format are the flag's address, the check box caption and the message
    // text. Their order has to match the format string, so change both together.
    WaitDialog(nullptr, 0, "C%CT%SZ", &flag, "Never again", "#WCareful");
    // An ASSERT, because the next lines index the first recorded box and must not run on an empty
    // list.
    ASSERT_EQ(presenter_.boxes.size(), 1u);
    EXPECT_TRUE(presenter_.boxes[0].checkBoxShown);
    EXPECT_EQ(presenter_.boxes[0].checkBoxCaption, "Never again");
    EXPECT_EQ(flag, 0);

    CMessageInfo info;
    FillRecord(info, 0, false, false);
    CMessageDlg without(info, 0);
    EXPECT_FALSE(without.CheckBoxShown());
}

// The info lines in their own box: label, tab and value; a line at most 199 characters.
TEST_F(MessageDialogTest, InfoLinesOfTheBox)
{
    const std::string longValue(250, 'v');
    CMessageInfo info;
    FillRecord(info, 0, false, false);
    info.linesApart = 1;
    info.AddLine("Part:", "R1");
    info.AddLine("Only a label", "");
    info.AddLine("Long:", longValue.c_str());
    // OnInitDialog is not called here, so the info box and its text must be ready as soon as the
    // box is constructed.
    CMessageDlg box(info, 0);
    EXPECT_TRUE(box.InfoBoxShown());
    // The limit of 199 counts the label and the tab: "Long:" takes 5 and the tab 1, which leaves
    // 193 of the 250 characters. A line with an empty value gets no tab, and no line break follows
    // the last line.
    EXPECT_EQ(box.InfoText(), "Part:\tR1\r\nOnly a label\r\nLong:\t" + std::string(193, 'v'));
    EXPECT_EQ(box.Text(), "Check it");
}

// A count-down from the message routine: "w" uses the preference, "ww" at least 10 seconds; a
// message with buttons and no icon asks with the question icon.
TEST_F(MessageDialogTest, CountDownThroughTheMessageRoutine)
{
    std::vector<std::string> captions;
    // Adds two captions per box, one before the first tick and one after the end. The loop stops
    // only when the box ends, so this callback suits only messages that count down.
    presenter_.answer = [&](CMessageDlg& box) {
        captions.push_back(box.ButtonCaption(kIdOk));
        while (!box.Ended())
            box.OnTimer(kCountDownTimer);
        captions.push_back(box.ButtonCaption(kIdOk));
        return box.Result();
    };
    env_.frame.countDownSeconds = 3;
    EXPECT_EQ(WaitDialog(nullptr, 0, "w%SZ", "#WSoon closed"), kIdOk);
    EXPECT_EQ(WaitDialog(nullptr, 0, "ww%SZ", "#WSoon closed"), kIdOk);
    EXPECT_EQ(captions, (std::vector<std::string>{"&OK (3sec)", "&OK (0sec)", "&OK (10sec)", "&OK (0sec)"}));

    // The callback has to go before the next message: that box does not count down, so the loop
    // would never finish. Without a callback the result is Yes, the default button of set 4.
    presenter_.answer = nullptr;
    // The 4 is the style: Yes and No with a high digit of 0. A box built directly from such a
    // style would have no icon; the question icon comes from the message routine.
    EXPECT_EQ(WaitDialog(nullptr, 0, "S%SZ", 4, "Go on?"), kIdYes);
    ASSERT_EQ(presenter_.boxes.size(), 3u);
    EXPECT_EQ(presenter_.boxes[2].icon, MessageIcon::kQuestion);
}
