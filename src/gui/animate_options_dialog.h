// The Animate Options dialog of an analysis document: whether a run waits at its points, from
// which X value on it waits for the Resume key, and the delay of a timed wait. The radio buttons
// "Don't Wait", "Wait for Key Press After T=" (the run's X name in place of %s) and "Wait for Time
// Delay" enable the field each needs. OK reads the wait-after text (a text that does not read,
// "1kk" or an unknown symbol, shows why under it and the dialog stays open), the delay in seconds
// (its magnitude, in whole milliseconds; a text that is no number reads as 0) and the mode.
#pragma once
#include "gui/dialog_base.h"

class CG2DDoc;
class QLabel;
class QLineEdit;
class QRadioButton;

// Control ids (object names "animate" and the id).
constexpr int kAnimateDialog = 17360;
constexpr int kAnimateDontWait = 17361;
constexpr int kAnimateKeyPress = 17362;
constexpr int kAnimateTimeDelay = 17363;
constexpr int kAnimateWaitAfter = 17364;
constexpr int kAnimateDelay = 17365;

class CAnimateOptionsDlg : public CDialog2 {
    Q_OBJECT
public:
    CAnimateOptionsDlg(QWidget* parent, CG2DDoc& doc);

    QRadioButton* Radio(int mode) const { return radios_[mode]; }
    QLineEdit* WaitAfter() const { return waitAfter_; }
    QLineEdit* Delay() const { return delay_; }
    QLabel* ErrorLine() const { return error_; }

    void OnOK() override;

private:
    void Enable();

    CG2DDoc& doc_;
    QRadioButton* radios_[3] = {};
    QLineEdit* waitAfter_ = nullptr;
    QLineEdit* delay_ = nullptr;
    QLabel* error_ = nullptr;
};
