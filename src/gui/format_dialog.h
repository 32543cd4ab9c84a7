// The Format dialog of numeric display formats (support/num_format.h, dialog 454). Its group shows
// the style
// ("Scientific", "Engineering", "Decimal", "Default"), the digit count (0 to 16; a larger number is
// shown and stored as 16) and a sample of 123456.123456789 in the format the controls give; the
// edited format changes only on OK, which tells whether its text changed.
#pragma once
#include "gui/dialog_base.h"

#include <array>

class CNumFormat;
class QLabel;
class QRadioButton;
class QSpinBox;

constexpr int kFormatDialog = 454;

// One group of format controls bound to a format; its control ids are 5801 to 5806 plus the
// group's offset.
class CFormatGroup {
public:
    virtual ~CFormatGroup() = default;
    // Builds the group's controls in a box of the dialog and shows the format.
    QWidget* Attach(QDialog* dialog, CNumFormat* format, int offset, const QString& title);
    // The format's text on the controls: its style's button checked, its digit count.
    void Show();
    // The controls into the format (the digits clamped to 0..16 and shown so); 1 when its text
    // changed.
    int ReadControls(CNumFormat* format);
    // The controls into the bound format; 0 when none is bound.
    int Update();
    // The sample of the controls' format in the label.
    void ShowSample(QLabel* label);

    QRadioButton* StyleButton(int id) const;
    QSpinBox& Digits() const { return *digits_; }
    QLabel& Sample() const { return *sample_; }

private:
    int CheckedButton() const;

    CNumFormat* format_ = nullptr;
    int offset_ = 0;
    std::array<QRadioButton*, 4> buttons_{};
    QSpinBox* digits_ = nullptr;
    QLabel* sample_ = nullptr;
};

class CFormatDlg : public CDialog2 {
    Q_OBJECT
public:
    CFormatDlg(QWidget* parent, CNumFormat* format, int templateId = kFormatDialog);
    void OnOK() override;
    // Whether OK changed the format's text.
    bool Changed() const { return changed_; }
    CFormatGroup& Group() { return group_; }

private:
    CFormatGroup group_;
    bool changed_ = false;
};
