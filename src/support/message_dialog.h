// The message dialog without its window: what it shows (title, text, icon, info lines, extra text,
// check box, help pane, buttons) and how it behaves (count-down, buttons, help). The presenter gives
// it a window, or answers it without one; either way the pressed button's id is its result.
//
// Count-down: a suppressible message ("w") starts with the count-down preference (at least 10 s with
// "ww"); every tick of timer 500 (each second) takes one second off and shows the whole seconds left
// in the OK caption; at 0 or less OK is pressed. A button or Help stops the count-down for good.
#pragma once
#include <string>
#include <vector>

class CMessageInfo;
class CWnd;

// Button ids (also the dialog's results).
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdAbort = 3;
constexpr int kIdRetry = 4;
constexpr int kIdIgnore = 5;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;
constexpr int kIdHelp = 9;
constexpr int kIdYesToAll = 32;
constexpr int kIdNoToAll = 33;
constexpr int kIdSyntax = 34;
constexpr int kIdContinue = 35;
constexpr int kIdChange = 36;

constexpr int kCountDownTimer = 500;
constexpr int kCountDownPeriodMs = 1000;
constexpr double kLongCountDownSeconds = 10.0;

enum class MessageIcon { kNone, kError, kQuestion, kExclamation, kProgram, kInformation };

// The icon of a style's icon bits (0xF0).
MessageIcon IconOfStyle(int style);
// The button set of a style's low four bits, left to right (without Help and Syntax).
std::vector<int> ButtonsOfStyle(int style);
// Whether a button makes itself the default button (OK, Retry, Yes, Yes to All).
bool IsDefaultCapable(int id);
// The answer of a box that nobody answers: its default button (the last default-capable one of the
// row), else its first button, else Cancel (as Esc would). Help and Syntax never count.
int DefaultAnswer(const std::vector<int>& buttons);

struct MessageButton {
    int id;
    std::string caption;
};

class CMessageDlg {
public:
    // Copies from the record everything the dialog shows and reads later, so that a modeless box
    // outlives the call that made it. countDownSeconds: the preference for suppressible messages.
    CMessageDlg(const CMessageInfo& info, double countDownSeconds);

    // Builds the button row (the style's set, then Help when the help id has a help text, then
    // Syntax when it has a syntax topic) and starts the count-down of a suppressible message.
    void OnInitDialog();
    void OnButton(int id);
    void OnTimer(int timerId);
    void OnHelp();
    void OnSyntax();
    void UpdateOkCaption();
    void SetChecked(bool checked) { checked_ = checked; }

    bool Initialised() const { return initialised_; }
    bool Ended() const { return ended_; }
    int Result() const { return result_; }

    // The owner of the box's window.
    CWnd* Parent() const { return parent_; }
    int HelpId() const { return helpId_; }
    const std::string& Title() const { return title_; }
    // The message text as the box shows it (without trailing line feeds).
    const std::string& Text() const { return text_; }
    MessageIcon Icon() const { return IconOfStyle(style_); }
    int Style() const { return style_; }
    // The info lines ("label\tvalue", joined by CR LF), shown only when the record kept them apart.
    bool InfoBoxShown() const { return infoShown_; }
    const std::string& InfoText() const { return infoText_; }
    const std::string& ExtraText() const { return extraText_; }
    int SelStart() const { return selStart_; }
    int SelEnd() const { return selEnd_; }
    bool CheckBoxShown() const { return warnAgain_ != nullptr; }
    const std::string& CheckBoxCaption() const { return checkBoxCaption_; }
    bool Checked() const { return checked_; }
    bool HelpShown() const { return helpShown_; }
    const std::string& HelpText() const { return helpText_; }
    int PosX() const { return posX_; }
    int PosY() const { return posY_; }

    const std::vector<MessageButton>& Buttons() const { return buttons_; }
    // The button's caption; empty when the box has no such button.
    std::string ButtonCaption(int id) const;
    int DefaultButton() const;
    // The first button of the row gets the keyboard focus; 0 without buttons.
    int FocusButton() const { return buttons_.empty() ? 0 : buttons_.front().id; }

    bool TimerRunning() const { return timerRunning_; }
    double RemainingSeconds() const { return remaining_; }

private:
    void EndDialog(int id);

    std::string title_;
    std::string text_;
    std::string infoText_;
    std::string extraText_;
    std::string checkBoxCaption_;
    std::string helpText_;
    CWnd* parent_;
    int style_;
    int helpId_;
    int selStart_;
    int selEnd_;
    int posX_;
    int posY_;
    int* warnAgain_;
    bool infoShown_;
    bool suppressible_;
    bool longCountDown_;
    double countDownPreference_;

    std::vector<MessageButton> buttons_;
    double remaining_ = 0;
    bool timerRunning_ = false;
    bool checked_ = false;
    bool helpShown_ = false;
    bool initialised_ = false;
    bool ended_ = false;
    int result_ = 0;
};
