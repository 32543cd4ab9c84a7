/*
 * Holds the state of one message box and answers its events, with no window of its own. The
 * constructor copies the record, OnInitDialog builds the button row and may start the count-down,
 * and timer ticks, buttons and Help then change that state. A tick that uses up the time goes
 * through OnButton like a click, and OnButton ends in EndDialog, which fixes the result. The row
 * is empty until OnInitDialog has run, so captions and the default button can be asked for only
 * afterwards.
 */
#include "support/message_dialog.h"

#include "platform/presenter.h"
#include "support/message_info.h"
#include "support/res_string.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr size_t kInfoLineRoom = 199;
constexpr const char* kWarnAgainCaption = "Don't warn me anymore.";

// A button's id is also the id of its caption text.
std::string ResText(int id)
{
    char text[100];
    GetResString(text, sizeof text, id);
    return text;
}

} // namespace

MessageIcon IconOfStyle(int style)
{
    switch (style & kStyleIconMask) {
    case 0: return MessageIcon::kNone;
    case kStyleErrorIcon: return MessageIcon::kError;
    case kStyleQuestionIcon: return MessageIcon::kQuestion;
    case kStyleExclamationIcon: return MessageIcon::kExclamation;
    case kStyleProgramIcon: return MessageIcon::kProgram;
    default: return MessageIcon::kInformation;
    }
}

std::vector<int> ButtonsOfStyle(int style)
{
    // A style of 0x24 has 4 in its low bits and gives Yes and No; 9 to 15 give an empty row, for
    // which DefaultAnswer returns Cancel.
    switch (style & kStyleButtonMask) {
    case 0: return {kIdOk};
    case 1: return {kIdOk, kIdCancel};
    case 2: return {kIdAbort, kIdRetry, kIdIgnore};
    case 3: return {kIdYes, kIdNo, kIdCancel};
    case 4: return {kIdYes, kIdNo};
    case 5: return {kIdRetry, kIdCancel};
    case 6: return {kIdYes, kIdYesToAll, kIdNo, kIdNoToAll, kIdCancel};
    case 7: return {kIdCancel, kIdContinue, kIdChange};
    case 8: return {kIdCancel, kIdChange};
    default: return {};
    }
}

bool IsDefaultCapable(int id)
{
    return id == kIdOk || id == kIdRetry || id == kIdYes || id == kIdYesToAll;
}

int DefaultAnswer(const std::vector<int>& buttons)
{
    int answer = 0;
    // There is no break, so the last capable button wins: Yes, Yes to All, No, No to All, Cancel
    // gives 32.
    for (int id : buttons)
        if (IsDefaultCapable(id))
            answer = id;
    if (answer)
        return answer;
    // Reached by a row such as Cancel, Continue, Change, which gives 2.
    for (int id : buttons)
        if (id != kIdHelp && id != kIdSyntax)
            return id;
    return kIdCancel;
}

// warnAgain is kept as a pointer, so the caller's int must live until a button is pressed.
CMessageDlg::CMessageDlg(const CMessageInfo& info, double countDownSeconds)
    : title_(info.title),
      text_(info.text),
      extraText_(info.extraText ? info.extraText : ""),
      checkBoxCaption_(info.checkBoxCaption ? info.checkBoxCaption : kWarnAgainCaption),
      parent_(info.parent),
      style_(info.style),
      helpId_(info.helpId),
      selStart_(info.selStart),
      selEnd_(info.selEnd),
      posX_(info.posX),
      posY_(info.posY),
      warnAgain_(info.warnAgain),
      infoShown_(info.linesApart != 0),
      suppressible_(info.suppressible != 0),
      longCountDown_(info.longCountDown != 0),
      countDownPreference_(countDownSeconds)
{
    // A static text shows a trailing line break as nothing; the box keeps the text without it.
    while (!text_.empty() && text_.back() == '\n')
        text_.pop_back();
    for (int i = 0; i < info.lineCount; ++i) {
        const char* label = info.labels[static_cast<size_t>(i)];
        const char* value = info.values[static_cast<size_t>(i)];
        std::string line = label ? label : "";
        if (value && *value)
            line.append("\t").append(value);
        // The limit covers label, tab and value together: after "File:" 193 characters are left
        // for the value.
        if (line.size() > kInfoLineRoom)
            line.resize(kInfoLineRoom);
        if (!infoText_.empty())
            infoText_ += "\r\n";
        infoText_ += line;
    }
}

void CMessageDlg::OnInitDialog()
{
    CPresenter& presenter = GetPresenter();
    buttons_.clear();
    for (int id : ButtonsOfStyle(style_))
        buttons_.push_back({id, ResText(id)});
    if (helpId_ > 0) {
        helpText_ = presenter.LoadHelpText(helpId_);
        if (!helpText_.empty())
            buttons_.push_back({kIdHelp, ResText(kIdHelp)});
        if (presenter.SyntaxHelpTopic(helpId_) != 0)
            buttons_.push_back({kIdSyntax, ResText(kIdSyntax)});
    }
    helpShown_ = false;
    if (suppressible_) {
        remaining_ = countDownPreference_;
        // A preference of 4 becomes 10 here, one of 25 stays.
        if (longCountDown_)
            remaining_ = std::max(remaining_, kLongCountDownSeconds);
        UpdateOkCaption();
        timerRunning_ = true;
    }
    initialised_ = true;
}

std::string CMessageDlg::ButtonCaption(int id) const
{
    for (const MessageButton& button : buttons_)
        if (button.id == id)
            return button.caption;
    return {};
}

int CMessageDlg::DefaultButton() const
{
    std::vector<int> ids;
    for (const MessageButton& button : buttons_)
        ids.push_back(button.id);
    return DefaultAnswer(ids);
}

void CMessageDlg::UpdateOkCaption()
{
    // The caption is made anew from the resource text, so old counters don't pile up in it; the
    // cast drops the fraction, so 4.5 shows as 4sec.
    for (MessageButton& button : buttons_) {
        if (button.id != kIdOk)
            continue;
        char caption[100];
        std::snprintf(caption, sizeof caption, "%s (%dsec)", ResText(kIdOk).c_str(), static_cast<int>(remaining_));
        button.caption = caption;
    }
}

void CMessageDlg::OnTimer(int timerId)
{
    if (timerId != kCountDownTimer || !timerRunning_ || ended_)
        return;
    remaining_ -= 1.0;
    UpdateOkCaption();
    // Starting from 3 seconds, the third tick presses OK.
    if (remaining_ <= 0)
        OnButton(kIdOk);
}

void CMessageDlg::OnButton(int id)
{
    if (ended_)
        return;
    // Written for whichever button ends the box, Cancel included: 0 when the check box is ticked,
    // else 1.
    if (warnAgain_)
        *warnAgain_ = checked_ ? 0 : 1;
    if (suppressible_)
        timerRunning_ = false;
    EndDialog(id);
}

void CMessageDlg::OnHelp()
{
    if (ended_)
        return;
    if (suppressible_)
        timerRunning_ = false;
    helpShown_ = !helpShown_;
}

// The box stays open and a running count-down goes on.
void CMessageDlg::OnSyntax()
{
    CPresenter& presenter = GetPresenter();
    presenter.ShowHelpContext(presenter.SyntaxHelpTopic(helpId_));
}

// Nothing sets ended_ back, so one object serves one box.
void CMessageDlg::EndDialog(int id)
{
    ended_ = true;
    result_ = id;
}
