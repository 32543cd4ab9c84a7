// Options > Global Settings...: an edit box for every numeric option and a check box for every
// switch of the option table (labelled with the keywords), the integration method, the two default
// sets and ".Options", which writes the settings into the text circuit on top as its .OPTIONS
// statement. A control whose text differs from the current default set's shows in bold, and so
// does the button of the current set. OK stores what the dialog shows into the Global Settings
// (app/global_settings_section.h; values out of range are corrected) and the command then writes the
// settings file; Cancel puts back the texts and the method the dialog started with.
#pragma once
#include "gui/dialog_base.h"

#include <array>
#include <string>
#include <vector>

class CTxtFrame;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CGlobalSettingsDlg : public CDialog2 {
    Q_OBJECT
public:
    // top: the text circuit window on top, which ".Options" writes into (null: none; the button
    // is then disabled).
    explicit CGlobalSettingsDlg(CTxtFrame* top, QWidget* parent = nullptr);

    // The control of an option row (by keyword): an edit box or a check box; null for none.
    QLineEdit* Edit(const char* keyword) const;
    QCheckBox* Check(const char* keyword) const;
    // The control of a method: 0 EULER, 1 GEAR, 2 TRAPEZOIDAL.
    QRadioButton& MethodButton(int method) const { return *methods_[static_cast<size_t>(method)]; }
    QPushButton& StandardButton() const { return *standard_; }
    QPushButton& PowerButton() const { return *power_; }
    QPushButton& OptionsButton() const { return *options_; }

    // Every row shows the default text of the set (kGlobalDefaultStandard or kGlobalDefaultPower)
    // and the method its default (TRAPEZOIDAL or GEAR).
    void ShowDefaults(int set);
    // ".Options": stores the dialog's values, then writes the statement into the circuit on top.
    void WriteOptionsStatement();

    void OnOK() override;
    void OnCancel() override;

private:
    struct Row {
        int index;             // in the option table
        QLineEdit* edit;       // one of the two
        QCheckBox* check;
    };
    void ShowRowText(const Row& row, const std::string& text);
    void UpdateFonts();
    int CheckedMethod() const;
    void StoreValues();

    CTxtFrame* top_;
    std::vector<Row> rows_;
    std::array<QRadioButton*, 3> methods_{};
    QPushButton* standard_ = nullptr;
    QPushButton* power_ = nullptr;
    QPushButton* options_ = nullptr;
    int set_;
    // What Cancel puts back.
    std::vector<std::string> keptTexts_;
    int keptMethod_;
    int keptSet_;
};
