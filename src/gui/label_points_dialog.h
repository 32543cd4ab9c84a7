// "Label Points": the data-point labels of the current curve of an analysis window. The list of X
// values (separated by commas), whether the labels are shown ("On", "Off") and whether they show
// the Y value too; typing in the list chooses "On". OK stores the three into the curve's row of the
// analysis limits, computes the labels again (plots/data_point_labels.h) and repaints the window.
#pragma once
#include "gui/dialog_base.h"

class CG2DView;
class QCheckBox;
class QPlainTextEdit;
class QRadioButton;

constexpr int kLabelPointsTemplate = 207;
constexpr int kLabelPointsList = 1327;
constexpr int kLabelPointsOn = 1329;
constexpr int kLabelPointsOff = 1330;
constexpr int kLabelPointsLabelY = 1331;

class CLabelPointsDlg : public CDialog2 {
    Q_OBJECT
public:
    CLabelPointsDlg(const QString& list, bool on, bool labelY, QWidget* parent);

    QPlainTextEdit* List() const { return list_; }
    QRadioButton* On() const { return on_; }
    QRadioButton* Off() const { return off_; }
    QCheckBox* LabelY() const { return labelY_; }

private:
    QPlainTextEdit* list_;
    QRadioButton* on_;
    QRadioButton* off_;
    QCheckBox* labelY_;
};

// The command on the view's current plot: false when it has none, or the dialog was cancelled.
bool LabelDataPoints(CG2DView& view);
