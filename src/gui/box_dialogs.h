// The dialogs of Edit > Box > Step Box... ("Step box": how many times the boxed part is copied
// across and down, and whether its grid texts go along) and Mirror Box... ("Mirror": the reflection
// and the same "Copy text"). Their choices are kept while the program runs, never saved; the two
// dialogs keep their own "Copy text". What they copy is circuit/selection_edits.h StepBoxCopies and
// MirrorBoxCopy, run by the schematic page (gui/page_view_commands.cpp).
#pragma once
#include "gui/dialog_base.h"

class QCheckBox;
class QRadioButton;
class QSpinBox;

constexpr int kStepBoxTemplate = 17207;
constexpr int kMirrorBoxTemplate = 17208;
constexpr int kBoxCopyText = 11302;
constexpr int kStepAcross = 11303;       // "Times to step Horizontal", 0 to 500
constexpr int kStepDown = 11304;         // "Times to step Vertical", 0 to 500
constexpr int kMirrorHorizontal = 11300;
constexpr int kMirrorVertical = 11301;
constexpr int kMaxBoxSteps = 500;

// The choices of the two dialogs as the program keeps them.
struct CBoxChoices {
    int across = 1;
    int down = 0;
    bool stepCopyText = false;
    int reflection = kMirrorHorizontal;
    bool mirrorCopyText = false;
};
// The choices the dialogs start from (the last confirmed ones).
const CBoxChoices& BoxChoices();

class CStepBox : public CDialog2 {
    Q_OBJECT
public:
    explicit CStepBox(QWidget* parent);
    QSpinBox* Across() const { return across_; }
    QSpinBox* Down() const { return down_; }
    QCheckBox* CopyText() const { return copyText_; }
    // OK keeps the choices.
    void OnOK() override;

private:
    QSpinBox* across_;
    QSpinBox* down_;
    QCheckBox* copyText_;
};

class CMirrorBox : public CDialog2 {
    Q_OBJECT
public:
    explicit CMirrorBox(QWidget* parent);
    QRadioButton* Horizontal() const { return horizontal_; }
    QRadioButton* Vertical() const { return vertical_; }
    QCheckBox* CopyText() const { return copyText_; }
    void OnOK() override;

private:
    QRadioButton* horizontal_;
    QRadioButton* vertical_;
    QCheckBox* copyText_;
};
