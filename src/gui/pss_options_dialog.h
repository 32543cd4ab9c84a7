// The periodic-steady-state options of an analysis document ("PSS..." of the transient limits):
// the number of stabilization periods, the maximum iterations, the maximum error and "Show Plots".
// OK evaluates the three texts as the run will: the first that fails shows its message, gets the
// focus, and the dialog stays open with the document's values unchanged. Cancel changes nothing;
// "Default" shows the defaults at once without closing.
#pragma once
#include "gui/dialog_base.h"

#include <cstdint>
#include <string>

class CG2DDoc;
class QCheckBox;
class QLineEdit;
class QPushButton;

// Control ids (object names "pss" and the id).
constexpr int kPssPeriods = 2654;
constexpr int kPssIterations = 2652;
constexpr int kPssError = 2653;
constexpr int kPssShowPlots = 2656;
constexpr int kPssDefault = 1348;

class CPSSDlg : public CDialog2 {
    Q_OBJECT
public:
    CPSSDlg(QWidget* parent, CG2DDoc& doc);

    QLineEdit* Field(int id) const;
    QCheckBox* ShowPlots() const { return showPlots_; }
    QPushButton* DefaultButton() const { return defaults_; }

    void OnOK() override;

private:
    // The controls show the texts and the flag.
    void Show(const std::string (&texts)[3], int32_t showPlots);

    CG2DDoc& doc_;
    QLineEdit* fields_[3] = {};   // by the index of the document's texts
    QCheckBox* showPlots_ = nullptr;
    QPushButton* defaults_ = nullptr;
};
