// The Rename Components dialog: the order in which the Rename Components command of a schematic
// window numbers the parts, "Left to Right" (by columns) or "Top to Bottom" (by rows). The choice
// opens checked as it was last confirmed (kept while the program runs, never saved).
#pragma once
#include "gui/dialog_base.h"

class CCTDoc;
class QRadioButton;

constexpr int kRenameTemplate = 295;

class CRenameComponentDlg : public CDialog2 {
    Q_OBJECT
public:
    explicit CRenameComponentDlg(QWidget* parent);

    QRadioButton* LeftToRight() const { return leftToRight_; }
    QRadioButton* TopToBottom() const { return topToBottom_; }

    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    QRadioButton* leftToRight_ = nullptr;
    QRadioButton* topToBottom_ = nullptr;
};

// The Rename Components command: the dialog, then on OK every part of the circuit renamed in the
// order chosen, one undo step "Rename Components". False when the dialog was cancelled.
bool RunRenameComponents(QWidget* parent, CCTDoc& doc);
