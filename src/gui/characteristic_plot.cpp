#include "gui/characteristic_plot.h"

#include "gui/characteristic_limits_dialog.h"
#include "plots/g2d_doc.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>

CAttView::CAttView(CG2DDoc& document, CAttPlotFrameDlg& frame, QWidget* parent)
    : CG2DView(document, parent), frame_(frame)
{
    limits_ = new QAction("&Limits...", this);
    limits_->setObjectName(QString("cmd%1").arg(kCmdAttLimits));
    limits_->setShortcut(Qt::Key_F9);
    connect(limits_, &QAction::triggered, this, [this] { frame_.OnLimits(); });
}

void CAttView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F9 && event->modifiers() == Qt::NoModifier) {
        frame_.OnLimits();
        event->accept();
        return;
    }
    CG2DView::keyPressEvent(event);
}

void CAttView::contextMenuEvent(QContextMenuEvent* event)
{
    // In a graph the right button moves its cursor or pans, on a curve's label it opens the curve
    // menu; around them (and from the keyboard) it opens the plot's menu.
    if (event->reason() == QContextMenuEvent::Mouse && (PlotAtPoint(event->pos()) >= 0 || CurveLabelAt(event->pos()) >= 0)) {
        event->ignore();
        return;
    }
    QMenu menu(this);
    menu.addAction(limits_);
    menu.exec(event->globalPos());
}

CAttPlotFrameDlg::CAttPlotFrameDlg(QWidget* parent) : QWidget(parent)
{
    setObjectName(kPlotPaneName);
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    message_ = new QLabel(this);
    message_->setObjectName(kPlotMessageName);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignCenter);
    message_->setStyleSheet("color: #c00000;");
    stack_->addWidget(message_);
    setMinimumHeight(220);
}

CAttPlotFrameDlg::~CAttPlotFrameDlg()
{
    delete limits_;
    limits_ = nullptr;
    // The view stops observing the analysis before the run that owns it goes.
    delete view_;
}

QString CAttPlotFrameDlg::Message() const
{
    return stack_->currentWidget() == message_ ? message_->text() : QString();
}

void CAttPlotFrameDlg::ShowMessage(const QString& text)
{
    message_->setText(text);
    stack_->setCurrentWidget(message_);
}

CAttPlotFrameDlg::CChoiceSlot* CAttPlotFrameDlg::Slot(int choice)
{
    return choice >= 0 && choice < kPlotChoiceSlots ? &slots_[static_cast<size_t>(choice)] : nullptr;
}

const CAttPlotFrameDlg::CChoiceSlot* CAttPlotFrameDlg::Slot(int choice) const
{
    return choice >= 0 && choice < kPlotChoiceSlots ? &slots_[static_cast<size_t>(choice)] : nullptr;
}

int CAttPlotFrameDlg::Replot(const CCharacteristicPart& part, int choice)
{
    if (busy_)
        return kStatusOk;
    busy_ = true;
    CChoiceSlot* slot = Slot(choice);
    // The user's ranges hold while the limits dialog is open and the choice stays.
    if (slot && (!limits_ || choice != choice_))
        slot->defaulted = true;
    part_ = part;
    choice_ = choice;
    // The view of the old curves goes before the run that holds them is replaced.
    delete view_;
    view_ = nullptr;
    CTestCircuit circuit;
    const std::string why = BuildTestCircuit(part, choice, circuit);
    int status = kStatusAlreadyReported;
    if (!why.empty()) {
        kind_ = -1;
        ShowMessage(QString::fromStdString(why));
    } else {
        kind_ = circuit.analysis;
        if (slot && !slot->defaulted && slot->kind == circuit.analysis &&
            TakeUserRanges(part, choice, slot->texts, circuit))
            WaitDialog(nullptr, 0, "E", kMsgDiodeRangeNegative);
        // The run pumps the events: the dialogs take no input meanwhile.
        QWidget* dialog = window();
        dialog->setEnabled(false);
        if (limits_)
            limits_->PlotButton()->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        status = run_.Run(circuit);
        QApplication::restoreOverrideCursor();
        dialog->setEnabled(true);
        if (limits_)
            limits_->PlotButton()->setEnabled(true);
        if (status == kStatusOk && run_.Analysis()) {
            CG2DDoc& analysis = *run_.Analysis();
            if (slot) {
                slot->defaulted = false;
                slot->kind = circuit.analysis;
                for (int field = 0; field < kLimitFieldMax; ++field)
                    slot->texts[static_cast<size_t>(field)] = analysis.limits.Text(field);
            }
            view_ = new CAttView(analysis, *this, this);
            stack_->addWidget(view_);
            stack_->setCurrentWidget(view_);
        } else {
            const std::string& messages = run_.Messages();
            ShowMessage(QString::fromStdString(messages.empty() ? "The test circuit did not run." : messages));
        }
    }
    busy_ = false;
    RefreshLimitsDlg();
    return status;
}

int CAttPlotFrameDlg::Rerun()
{
    if (choice_ < 0)
        return kStatusAlreadyReported;
    const CCharacteristicPart part = part_;
    return Replot(part, choice_);
}

std::string CAttPlotFrameDlg::RangeText(int field) const
{
    if (field < 0 || field >= kLimitFieldMax)
        return {};
    if (run_.Analysis())
        return run_.Analysis()->limits.Text(field);
    const CChoiceSlot* slot = Slot(choice_);
    return slot && slot->kind == kind_ ? slot->texts[static_cast<size_t>(field)] : std::string();
}

void CAttPlotFrameDlg::SetRangeTexts(const std::array<std::string, kLimitFieldMax>& texts)
{
    CChoiceSlot* slot = Slot(choice_);
    if (!slot)
        return;
    slot->texts = texts;
    slot->kind = kind_;
    slot->defaulted = false;
    if (run_.Analysis())
        for (int field = 0; field < kLimitFieldMax; ++field)
            run_.Analysis()->limits.SetText(field, texts[static_cast<size_t>(field)]);
}

void CAttPlotFrameDlg::DefaultChoice()
{
    if (CChoiceSlot* slot = Slot(choice_))
        slot->defaulted = true;
}

void CAttPlotFrameDlg::OnLimits()
{
    if (kind_ < kAnalysisTransient || kind_ > kAnalysisDc) {
        // No test circuit was built: there is no analysis whose ranges could be set.
        QApplication::beep();
        return;
    }
    if (!limits_) {
        auto* dialog = new CAttLimitsDlg(*this, kind_);
        limits_ = dialog;
        connect(dialog, &QDialog::finished, this, [this, dialog] {
            if (limits_ == dialog)
                limits_ = nullptr;
            dialog->deleteLater();
        });
    }
    limits_->show();
    limits_->raise();
    limits_->activateWindow();
}

void CAttPlotFrameDlg::CloseLimitsDlg()
{
    CAttLimitsDlg* dialog = limits_;
    if (!dialog)
        return;
    limits_ = nullptr;
    dialog->hide();
    dialog->deleteLater();
}

void CAttPlotFrameDlg::RefreshLimitsDlg()
{
    // A choice without a test circuit leaves the dialog as it was: there is no range to show.
    if (!limits_ || kind_ < kAnalysisTransient || kind_ > kAnalysisDc)
        return;
    if (limits_->Kind() == kind_) {
        limits_->FillFields();
        return;
    }
    // Another analysis ran: its own template replaces the dialog.
    CloseLimitsDlg();
    OnLimits();
}

void CAttPlotFrameDlg::hideEvent(QHideEvent* event)
{
    // The limits dialog closes with the plot (and with the parameters dialog).
    if (!event->spontaneous())
        CloseLimitsDlg();
    QWidget::hideEvent(event);
}
