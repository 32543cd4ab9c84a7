// The Format dialog of numeric display formats (support/num_format.h, dialog 454). Its group shows
// the style
// ("Scientific", "Engineering", "Decimal", "Default"), the digit count (0 to 16; a larger number is
// shown and stored as 16) and a sample of 123456.123456789 in the format the controls give; the
// edited format changes only on OK, which tells whether its text changed.
#pragma once
#include "gui/dialog_base.h"

#include <QString>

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

protected:
    // The dialog with its group in a box of that title.
    CFormatDlg(QWidget* parent, CNumFormat* format, int templateId, const QString& groupTitle);
    bool changed_ = false;

private:
    CFormatGroup group_;
};

constexpr int kFormatXYDialog = 24161;
constexpr int kFormatGroupYOffset = 14;   // the Y group's controls: 5815 to 5820

// The Format dialog of a pair of formats, an "X" and a "Y" group with a sample each (the Y
// sample is 1218); OK tells whether either format's text changed.
class CFormatXYDlg : public CFormatDlg {
    Q_OBJECT
public:
    CFormatXYDlg(QWidget* parent, CNumFormat* x, CNumFormat* y);
    void OnOK() override;
    CFormatGroup& GroupY() { return groupY_; }

private:
    CFormatGroup groupY_;
};
