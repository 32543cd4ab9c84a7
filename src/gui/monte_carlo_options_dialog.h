// Monte Carlo > Options...: the Monte Carlo options of the open analysis — the distribution of the
// tolerances that name none ("Uniform", "Gauss", "Worst Case"), "On" or "Off", "Number of Runs",
// "Show Zero Tolerance Curve" (the first case runs at the nominal values), "Eliminate Outliers"
// (Gauss only), the "Report When" condition ("Get..." composes a performance function into it) and
// the "Seed" ("Get Last" gives the seed of the last run's first varied case). "Tolerance..." opens
// the component tolerance dialog of the circuit. OK stores the options in the analysis document (a
// changed number of runs or On/Off starts the accumulated runs again) and marks the circuit changed:
// a schematic keeps them in its "Monte Carlo Options" section, a text circuit in its .MC
// statement. The controls carry the object names "mcopt" followed by their ids.
#pragma once
#include "gui/dialog_base.h"

#include <functional>
#include <string>

class CCTDoc;
class CG2DDoc;
class QCheckBox;
class QLineEdit;
class QRadioButton;

constexpr int kMonteCarloOptionsTemplate = 17460;
constexpr int kMcOptRuns = 17461, kMcOptGauss = 17462, kMcOptUniform = 17463, kMcOptWorstCase = 17464;
constexpr int kMcOptReportWhen = 17465, kMcOptGet = 17466, kMcOptOn = 17467, kMcOptOff = 17468;
constexpr int kMcOptSeed = 17469, kMcOptZeroTolerance = 17470, kMcOptTolerance = 17471, kMcOptGetLast = 17481;
constexpr int kMcOptEliminateOutliers = 2309;

struct CMonteCarloOptionsHooks {
    // The performance function composed from the text ("" when the user cancelled).
    std::function<std::string(const std::string&)> performanceFunction;
    // The component tolerance dialog of the circuit.
    std::function<void()> tolerances;
};

class CMonteCarloOptionsDlg : public CDialog2 {
    Q_OBJECT
public:
    CMonteCarloOptionsDlg(CCTDoc& circuit, CG2DDoc& analysis, int kind, CMonteCarloOptionsHooks hooks,
                          QWidget* parent);

    template <class Widget>
    Widget* Control(int id) const
    {
        return findChild<Widget*>(QString("mcopt%1").arg(id));
    }

    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    void UpdateOutliers();

    CCTDoc& circuit_;
    CG2DDoc& analysis_;
    int kind_;
    CMonteCarloOptionsHooks hooks_;
    QRadioButton* distribution_[3] = {};   // Gauss, Uniform, Worst Case (codes 1 to 3)
    QRadioButton* on_ = nullptr;
    QRadioButton* off_ = nullptr;
    QLineEdit* runs_ = nullptr;
    QLineEdit* reportWhen_ = nullptr;
    QLineEdit* seed_ = nullptr;
    QCheckBox* zeroTolerance_ = nullptr;
    QCheckBox* outliers_ = nullptr;
};

// Runs the dialog modally on the analysis document of the kind; its result (1 OK, 2 Cancel).
int DoMonteCarloOptionsDialog(CCTDoc& circuit, CG2DDoc& analysis, int kind, CMonteCarloOptionsHooks hooks,
                              QWidget* parent);
