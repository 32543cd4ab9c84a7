/*
 * Builds a dialog window from a CMessageDlg and passes button presses, check box toggles and timer
 * ticks back to it. The logic object decides the outcome: after each press or tick the window
 * rereads the OK caption, stops its timer if the count-down is over, and closes with the logic's
 * result once that reports its end. The box is held by reference and must outlive the window.
 */
#include "gui/message_box.h"

#include "support/message_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// SP_CustomBase stands for "no icon": the constructor tests for it and then leaves the icon label
// out.
QStyle::StandardPixmap PixmapOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::kError: return QStyle::SP_MessageBoxCritical;
    case MessageIcon::kQuestion: return QStyle::SP_MessageBoxQuestion;
    case MessageIcon::kExclamation: return QStyle::SP_MessageBoxWarning;
    case MessageIcon::kInformation:
    case MessageIcon::kProgram: return QStyle::SP_MessageBoxInformation;
    case MessageIcon::kNone: break;
    }
    return QStyle::SP_CustomBase;
}

} // namespace

CMessageBoxWindow::CMessageBoxWindow(CMessageDlg& box, QWidget* parent) : QDialog(parent), box_(box)
{
    setWindowTitle(QString::fromStdString(box.Title()));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    if (const auto pixmap = PixmapOf(box.Icon()); pixmap != QStyle::SP_CustomBase) {
        auto* icon = new QLabel(this);
        icon->setPixmap(style()->standardIcon(pixmap).pixmap(32, 32));
        icon->setAlignment(Qt::AlignTop);
        top->addWidget(icon);
    }
    auto* text = new QLabel(QString::fromStdString(box.Text()), this);
    text->setObjectName("messageText");
    // Left to itself a QLabel guesses the format, and text that looks like markup would be
    // rendered; as plain text, "<b>" appears as typed.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(text, 1);
    layout->addLayout(top);
    if (box.InfoBoxShown() && !box.InfoText().empty()) {
        auto* info = new QPlainTextEdit(QString::fromStdString(box.InfoText()), this);
        info->setReadOnly(true);
        layout->addWidget(info);
    }
    if (!box.ExtraText().empty()) {
        auto* extra = new QLabel(QString::fromStdString(box.ExtraText()), this);
        extra->setTextFormat(Qt::PlainText);
        extra->setWordWrap(true);
        layout->addWidget(extra);
    }
    if (!box.HelpText().empty()) {
        help_ = new QLabel(QString::fromStdString(box.HelpText()), this);
        help_->setObjectName("messageHelp");
        help_->setTextFormat(Qt::PlainText);
        help_->setWordWrap(true);
        // The label exists from the start even when folded away, so PressButton only has to show
        // or hide it.
        help_->setVisible(box.HelpShown());
        layout->addWidget(help_);
    }
    if (box.CheckBoxShown()) {
        checkBox_ = new QCheckBox(QString::fromStdString(box.CheckBoxCaption()), this);
        // Set before the signal is connected, so that the initial state is not reported back to
        // the box as a change.
        checkBox_->setChecked(box.Checked());
        connect(checkBox_, &QCheckBox::toggled, this, [this](bool on) { box_.SetChecked(on); });
        layout->addWidget(checkBox_);
    }
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    const int defaultId = box.DefaultButton();
    for (const MessageButton& button : box.Buttons()) {
        auto* push = new QPushButton(QString::fromStdString(button.caption), this);
        push->setProperty("buttonId", button.id);
        if (button.id == defaultId)
            push->setDefault(true);
        const int id = button.id;
        connect(push, &QPushButton::clicked, this, [this, id] { PressButton(id); });
        buttons_[button.id] = push;
        row->addWidget(push);
    }
    row->addStretch(1);
    layout->addLayout(row);
    // The count test matters: operator[] on an unknown id would insert a null button and then call
    // setFocus on it.
    if (const int focus = box.FocusButton(); buttons_.count(focus))
        buttons_[focus]->setFocus();

    timer_ = new QTimer(this);
    timer_->setInterval(kCountDownPeriodMs);
    connect(timer_, &QTimer::timeout, this, &CMessageBoxWindow::Tick);
    // The window never starts the timer later, so the count-down must already be running in the
    // box at this point.
    if (box.TimerRunning())
        timer_->start();
    // Brings the caption up to date now, not one period later with the first tick.
    RefreshOkCaption();
}

void CMessageBoxWindow::PressButton(int id)
{
    if (id == kIdHelp) {
        box_.OnHelp();
        if (help_ && box_.HelpShown()) {
            // Taken before the text is shown, since adjustSize then changes the window's size.
            foldedSize_ = size();
            help_->show();
            adjustSize();
        } else if (help_) {
            help_->hide();
            // Recomputes the layout without the hidden text at once; otherwise its old minimum
            // size could keep the window from shrinking to the folded size. foldedSize_ is still
            // invalid when the help was already open at the start, and then the window keeps its
            // size.
            layout()->activate();
            if (foldedSize_.isValid())
                resize(foldedSize_);
        }
    } else if (id == kIdSyntax) {
        box_.OnSyntax();
    } else {
        box_.OnButton(id);
    }
    // The call above may have ended the count-down, so the box is asked again.
    if (!box_.TimerRunning())
        timer_->stop();
    RefreshOkCaption();
    EndIfDone();
}

void CMessageBoxWindow::reject()
{
    // Esc and the title bar's close are Cancel when the box has one, else its default answer.
    int id = kIdCancel;
    if (!buttons_.count(kIdCancel)) {
        std::vector<int> ids;
        for (const MessageButton& button : box_.Buttons())
            ids.push_back(button.id);
        id = DefaultAnswer(ids);
    }
    // The answer goes through the box like a pressed button. If that ends it, EndIfDone has
    // already closed the window with the box's result, and calling the base reject as well would
    // replace that result with Rejected. If the box has not ended, the base class closes the
    // window, so Esc is not ignored.
    box_.OnButton(id);
    EndIfDone();
    if (!box_.Ended())
        QDialog::reject();
}

void CMessageBoxWindow::Tick()
{
    // The logic counts first, because the caption, the timer check and the end check below all
    // read what this call leaves behind.
    box_.OnTimer(kCountDownTimer);
    RefreshOkCaption();
    if (!box_.TimerRunning())
        timer_->stop();
    EndIfDone();
}

void CMessageBoxWindow::RefreshOkCaption()
{
    // Uses find so that a box without an OK button gets no null entry in the map, which reject
    // also consults.
    if (const auto ok = buttons_.find(kIdOk); ok != buttons_.end())
        ok->second->setText(QString::fromStdString(box_.ButtonCaption(kIdOk)));
}

void CMessageBoxWindow::EndIfDone()
{
    // The box's result becomes the dialog's result code, the value that exec returns.
    if (box_.Ended())
        done(box_.Result());
}
