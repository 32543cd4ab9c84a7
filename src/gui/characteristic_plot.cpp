#include "gui/characteristic_plot.h"

#include "gui/analysis_view.h"
#include "support/status_codes.h"

#include <QApplication>
#include <QLabel>
#include <QStackedLayout>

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

int CAttPlotFrameDlg::Replot(const CCharacteristicPart& part, int choice)
{
    if (busy_)
        return kStatusOk;
    busy_ = true;
    // The view of the old curves goes before the run that holds them is replaced.
    delete view_;
    view_ = nullptr;
    CTestCircuit circuit;
    const std::string why = BuildTestCircuit(part, choice, circuit);
    int status = kStatusAlreadyReported;
    if (!why.empty()) {
        ShowMessage(QString::fromStdString(why));
    } else {
        // The run pumps the events: the dialog takes no input meanwhile.
        QWidget* dialog = window();
        dialog->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        status = run_.Run(circuit);
        QApplication::restoreOverrideCursor();
        dialog->setEnabled(true);
        if (status == kStatusOk && run_.Analysis()) {
            view_ = new CG2DView(*run_.Analysis(), this);
            stack_->addWidget(view_);
            stack_->setCurrentWidget(view_);
        } else {
            const std::string& messages = run_.Messages();
            ShowMessage(QString::fromStdString(messages.empty() ? "The test circuit did not run." : messages));
        }
    }
    busy_ = false;
    return status;
}
