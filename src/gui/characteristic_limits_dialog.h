// The limits dialog of the characteristic plot (F9 or "&Limits..." in the plot): the range texts of
// the plot's analysis in the fields of the analysis kind's template ("Transient Analysis Limits",
// "AC Analysis Limits", "DC Analysis Limits"). "&Plot" takes the fields into the plot's range texts
// and plots again with them; "&Default" gives the plot choice back the test circuit's own ranges.
// A field whose text is no value, or a Number of Points that is no count, is said under the fields
// and nothing is taken. The dialog stays open beside the parameters dialog while the user edits the
// part, so that a change of the plot choice can show another analysis's template.
#pragma once
#include "gui/dialog_base.h"

#include <array>
#include <string>

class CAttPlotFrameDlg;
class QLabel;
class QLineEdit;
class QPushButton;

// Templates and control ids of the dialog (object names "attLimits" and the id).
constexpr int kAttLimitsAcTemplate = 3201;
constexpr int kAttLimitsDcTemplate = 3202;
constexpr int kAttLimitsTransientTemplate = 3203;
constexpr int kAttLimitsFirstField = 17131;
constexpr int kAttLimitsPlot = 1071;
constexpr int kAttLimitsDefault = 1073;
constexpr int kAttLimitsHelp = 9;
constexpr int kAttLimitsClose = 8;
// The message under the fields when a text cannot be taken (a control of this program's own).
constexpr int kAttLimitsMessage = 117130;
// The most fields a template has (AC).
constexpr int kAttLimitsFieldMax = 4;

class CAttLimitsDlg : public CDialog2 {
    Q_OBJECT
public:
    // The dialog of the plot's analysis kind (0 transient, 1 AC, 2 DC).
    CAttLimitsDlg(CAttPlotFrameDlg& plot, int kind);
    ~CAttLimitsDlg() override;

    int Kind() const { return kind_; }
    // The control of the id; null when the template has none.
    QWidget* Control(int id) const;
    // The field of the template's n-th place (0 = 17131); null past the template's fields.
    QLineEdit* Field(int n) const;
    QPushButton* PlotButton() const { return plot_; }
    QLabel* Message() const { return message_; }
    // The fields from the plot's range texts.
    void FillFields();

    void OnPlot();
    void OnDefault();

protected:
    void OnInitDialog() override;

private:
    // The fields into the plot's range texts; false (said under the fields, the field focused) when
    // a text cannot be taken, and then nothing is stored.
    bool StoreLimits();

    CAttPlotFrameDlg& plotFrame_;
    int kind_;
    std::array<QLineEdit*, kAttLimitsFieldMax> fields_{};
    QPushButton* plot_ = nullptr;
    QLabel* message_ = nullptr;
};
