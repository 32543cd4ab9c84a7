// The optimizer's settings and constraints dialogs.
//
// "Optimizer Settings" (19900) edits a copy of a set-up's method settings and gives it back on OK:
// a tab per method that has parameters (Powell, Hooke, DE), the initial range factor with which the
// Optimize dialog fills empty ranges, "Initialize each Method", and the methods that run, in order
// ("Using", up to 20, the same method several times if wished) taken from "Available" with ">",
// moved with "^", "V" or a drag, removed with "X" while more than one is left. "&Default" restores
// the default texts and list (Levenberg-Marquardt only when the goals make a least-squares fit).
// Nothing is checked: a text that is no number gives what the value reader gives for it.
//
// "Constraints" (421) edits the set-up's four constraint expressions; after every run of the
// optimizer a constraint that gives exactly 0 rejects the point.
#pragma once
#include "analysis/optimizer_setup.h"
#include "gui/dialog_base.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

constexpr int kOptSettingsDialog = 19900;
constexpr int kOptSettingsTabs = 19901;
constexpr int kOptSettingsRangeFactor = 19919;
constexpr int kOptSettingsInitializeEach = 19921;
constexpr int kOptSettingsAvailable = 19920;
constexpr int kOptSettingsUsing = 19923;
constexpr int kOptSettingsAdd = 19922;      // ">"
constexpr int kOptSettingsUp = 19924;       // "^"
constexpr int kOptSettingsDown = 19926;     // "V"
constexpr int kOptSettingsRemove = 19925;
constexpr int kOptSettingsDefault = 1348;
// The method pages' edits.
constexpr int kOptPowellTol = 19903, kOptPowellRelPercentTol = 19904, kOptPowellPercentTol = 19905;
constexpr int kOptHookeTol = 19907, kOptHookePercentTol = 19908, kOptHookeRho = 19909, kOptHookeEpsilon = 19910,
              kOptHookeIterMax = 19911;
constexpr int kOptDeMaxIter = 19913, kOptDeIPrint = 19914, kOptDePCros = 19915, kOptDeFact = 19916,
              kOptDeMultiplier = 19917;

constexpr int kOptConstraintsDialog = 421;
constexpr int kOptConstraintEdit = 18952;   // to 18955

class COptimizerSettingsDlg : public CDialog2 {
    Q_OBJECT
public:
    // suffix: appended to the caption after ": " (empty: none).
    COptimizerSettingsDlg(QWidget* parent, COptimizerSettings& settings, const QString& suffix, bool allowLM,
                          bool allowDE);

    QLineEdit* Edit(int id) const;
    QListWidget* Available() const { return available_; }
    QListWidget* Using() const { return using_; }
    QPushButton* Button(int id) const;
    QTabWidget* Tabs() const { return tabs_; }

    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    void Load();
    void FillUsing(int select);
    void UpdateButtons();
    void ShowPageOf(int row);
    void Move(int step);
    void ReadOrder();

    COptimizerSettings& settings_;
    COptimizerSettings copy_;
    bool allowLM_, allowDE_;
    QTabWidget* tabs_ = nullptr;
    QListWidget* available_ = nullptr;
    QListWidget* using_ = nullptr;
    QCheckBox* initializeEach_ = nullptr;
};

class COptimizeConstraintsDlg : public CDialog2 {
    Q_OBJECT
public:
    COptimizeConstraintsDlg(QWidget* parent, std::string (&constraints)[4]);
    QLineEdit* Edit(int index) const { return edits_[index]; }
    void OnOK() override;

private:
    std::string (&constraints_)[4];
    QLineEdit* edits_[4] = {};
};
