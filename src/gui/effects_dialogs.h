// The fill effects dialog, which turns a fill colour into a fill pattern (a picture file with its
// fit, or one of the 48 bitmap patterns in a foreground and a background colour), and the line
// effects dialog, which edits a line's weight, dash pattern and arrow heads.
#pragma once
#include "gui/dialog_base.h"
#include "platform/draw_styles.h"

#include <QAbstractButton>

#include <array>
#include <cstdint>

class CColorButton;
class CLineEndCombo;
class CLineStyleCombo;
class QComboBox;
class QLineEdit;
class QRadioButton;

// A line's look as the colour popup and the line effects dialog edit it.
struct CLineRecord {
    uint8_t weight = 255;    // 255: default
    uint8_t pattern = 255;   // 255: default
    uint16_t arrows = 0;     // the begin (1, 2, 4, 8) and end (0x1000 .. 0x8000) decorations
    int32_t canHaveArrows = 0;   // -1 when the object can have arrows
    // Weight and pattern default, no arrows.
    void ResetToDefault()
    {
        weight = 255;
        pattern = 255;
        arrows = 0;
    }
    bool operator==(const CLineRecord&) const = default;
};

class CColorFillEffectsDlg;

// One of the 48 pattern buttons: the 8 by 8 pattern in the row's colours inside a push-button frame.
class CPatternButton : public QAbstractButton {
    Q_OBJECT
public:
    CPatternButton(CColorFillEffectsDlg& dialog, int pattern);
    int Pattern() const { return pattern_; }
    QSize sizeHint() const override { return QSize(28, 24); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CColorFillEffectsDlg& dialog_;
    int pattern_;
};

// Dialog 3690 "Picture" (the picture group only) or 3691 "Effects" (with the "Patterns" group).
class CColorFillEffectsDlg : public CDialog2 {
    Q_OBJECT
public:
    CColorFillEffectsDlg(const FillPatternEntry& row, bool pictureOnly, QWidget* parent);
    const FillPatternEntry& Row() const { return row_; }
    bool Revert() const { return revert_; }
    CPatternButton* PatternButton(int pattern) const;
    CColorButton* ForegroundButton() const { return foreground_; }
    CColorButton* BackgroundButton() const { return background_; }
    QLineEdit* FileEdit() const { return file_; }
    QRadioButton* FitButton(int fit) const;
    void OnPattern(int pattern);
    void OnOK() override;

private:
    void OnColorButton(CColorButton* button, uint32_t* color);

    FillPatternEntry row_;
    bool revert_ = false;
    QLineEdit* file_ = nullptr;
    std::array<QRadioButton*, 3> fits_{};
    std::array<CPatternButton*, 48> patterns_{};
    CColorButton* foreground_ = nullptr;
    CColorButton* background_ = nullptr;
};

// Dialog 389: weight, pattern and the two arrow heads of a line record.
class CColorLineEffectsDlg : public CDialog2 {
    Q_OBJECT
public:
    CColorLineEffectsDlg(CLineRecord& record, QWidget* parent);
    QComboBox* WeightCombo() const { return weight_; }
    CLineStyleCombo* PatternCombo() const { return pattern_; }
    CLineEndCombo* BeginCombo() const { return begin_; }
    CLineEndCombo* EndCombo() const { return end_; }
    void OnOK() override;

private:
    CLineRecord& record_;
    QComboBox* weight_ = nullptr;
    CLineStyleCombo* pattern_ = nullptr;
    CLineEndCombo* begin_ = nullptr;
    CLineEndCombo* end_ = nullptr;
};

// Runs the fill effects dialog on a colour (its row when it is a pattern value, else a blank one:
// a picture row when pictureOnly). On OK the row is entered in the fill-pattern table and the colour
// becomes its index plus the pattern flag; revert (may be null) receives the "Revert To Orignal
// Size" choice. Whether the colour changed.
bool FillEffectsDialog(QWidget* owner, uint32_t& color, bool pictureOnly, bool* revert);
// The same for a window's parent, without the revert choice.
bool FillEffectsDialogForWindow(QWidget* window, uint32_t& color);
// Runs the line effects dialog; unless OK the record is put back. Whether OK ended it.
bool LineEffectsDialog(QWidget* view, CLineRecord& record);
