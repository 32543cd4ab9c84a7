/*
 * Copies an analysis document's animation settings into the widgets once, at construction, and
 * writes them back only in OnOK, so a dialog that is cancelled changes nothing in the document.
 * The wait modes double as indexes into radios_, which ties the constructor, Enable and OnOK to
 * one order of the buttons.
 */
#include "gui/animate_options_dialog.h"

#include "app/window_positions.h"
#include "circuit/circuit_doc.h"
#include "plots/animation_pause.h"
#include "plots/g2d_doc.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace animate_options_dialog {

QString IdName(int id) { return QString("animate%1").arg(id); }

} // namespace animate_options_dialog

using namespace animate_options_dialog;

CAnimateOptionsDlg::CAnimateOptionsDlg(QWidget* parent, CG2DDoc& doc)
    : CDialog2(kAnimateDialog, DialogPositionPoint("Animate"), parent), doc_(doc)
{
    setWindowTitle("Animate Options");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const QString keyCaption = QString("Wait for Key Press After %s=").replace("%s", QString::fromStdString(XName(doc)));
    const QString captions[3] = {"Don't Wait", keyCaption, "Wait for Time Delay"};
    const int ids[3] = {kAnimateDontWait, kAnimateKeyPress, kAnimateTimeDelay};
    // The captions and ids must stay in the order of kAnimateNone, kAnimateKey and kAnimateTime,
    // because radios_ is indexed by those constants. The row is the same index, which puts the two
    // fields beside their buttons.
    for (int mode = 0; mode < 3; ++mode) {
        radios_[mode] = new QRadioButton(captions[mode], this);
        radios_[mode]->setObjectName(IdName(ids[mode]));
        grid->addWidget(radios_[mode], mode, 0);
        connect(radios_[mode], &QRadioButton::clicked, this, [this] { Enable(); });
    }
    waitAfter_ = new QLineEdit(QString::fromStdString(doc.animate.waitAfter), this);
    waitAfter_->setObjectName(IdName(kAnimateWaitAfter));
    grid->addWidget(waitAfter_, 1, 1);
    char seconds[40];
    // The setting is in milliseconds and the field in seconds: 1500 shows as 1.5.
    std::snprintf(seconds, sizeof seconds, "%g", doc.animate.delay * 0.001);
    delay_ = new QLineEdit(seconds, this);
    delay_->setObjectName(IdName(kAnimateDelay));
    grid->addWidget(delay_, 2, 1);
    layout->addLayout(grid);
    error_ = new QLabel(this);
    error_->setStyleSheet("color: red");
    error_->hide();
    layout->addWidget(error_);
    AddOkCancelButtons(*layout, *this);
    // A stored mode outside the known range would index past radios_, so it falls back to not
    // waiting.
    const int mode = doc.animate.waitMode >= kAnimateNone && doc.animate.waitMode <= kAnimateTime ? doc.animate.waitMode
                                                                                                   : kAnimateNone;
    radios_[mode]->setChecked(true);
    // setChecked does not emit clicked, so the fields' first state has to be set by hand.
    Enable();
}

void CAnimateOptionsDlg::Enable()
{
    waitAfter_->setEnabled(radios_[kAnimateKey]->isChecked());
    delay_->setEnabled(radios_[kAnimateTime]->isChecked());
}

void CAnimateOptionsDlg::OnOK()
{
    const std::string waitAfter = waitAfter_->text().trimmed().toStdString();
    // The text is checked only when its mode is chosen, and an empty one passes. The return comes
    // before any write, so a refused text leaves all settings as they were.
    if (radios_[kAnimateKey]->isChecked() && !waitAfter.empty()) {
        const std::string message = WaitAfterProblem(waitAfter, doc_.circuitDocument ? doc_.circuitDocument->GetThread() : nullptr);
        if (!message.empty()) {
            error_->setText(QString::fromStdString(message));
            error_->show();
            waitAfter_->setFocus();
            waitAfter_->selectAll();
            return;
        }
    }
    bool number = false;
    const double seconds = delay_->text().trimmed().toDouble(&number);
    doc_.animate.waitAfter = waitAfter;
    // Whole milliseconds, held to what the setting can keep.
    doc_.animate.delay =
        number && std::isfinite(seconds) ? static_cast<uint32_t>(std::min(std::fabs(seconds) * 1000.0, 4294967295.0)) : 0;
    doc_.animate.waitMode = radios_[kAnimateTime]->isChecked() ? kAnimateTime
                            : radios_[kAnimateKey]->isChecked() ? kAnimateKey
                                                                : kAnimateNone;
    CDialog2::OnOK();
}
