// The Bus dialog: the part name of a bus, whether it is shown, the names of its lines (the LABEL
// text, expanded as "Ex: 1,2:5 CLK[1:5,9],9:10,[B,K][1,2,3]" shows), the grid units between its pins,
// where its bus end lies along the bar ("Top", "Middle", "Bottom"), how its pins stand beside the bar
// ("Up", "Straight", "Down"), whether its pin markers and line names are shown, its colour ("Color":
// the colour popup, "Default" for the page's Bus colour) and whether it is enabled. OK with a label
// that gives no line names says why and keeps the dialog open with the text selected.
#pragma once
#include "circuit/selection_edits.h"
#include "gui/dialog_base.h"

class CColorButton;
class CThread;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

constexpr int kBusDialogTemplate = 5250;

class CBusDlg : public CDialog2 {
    Q_OBJECT
public:
    // The dialog on a copy of the setup; messages go to the run's error window and boxes.
    CBusDlg(const CBusSetup& setup, CThread* run, QWidget* parent);

    // The setup as confirmed (after OK).
    const CBusSetup& Setup() const { return setup_; }

    QLineEdit* PartField() const { return part_; }
    QLineEdit* LabelField() const { return label_; }
    QSpinBox* SpacingField() const { return spacing_; }
    QComboBox* PlacementBox() const { return placement_; }
    QComboBox* AlignmentBox() const { return alignment_; }
    CColorButton* ColorButton() const { return colorButton_; }
    QCheckBox* PinMarkersCheck() const { return pinMarkers_; }
    QCheckBox* PinNamesCheck() const { return pinNames_; }
    QCheckBox* EnabledCheck() const { return enabled_; }
    QCheckBox* ShowPartCheck() const { return showPart_; }

    void OnOK() override;

private:
    CBusSetup setup_;
    CThread* run_;
    QLineEdit* part_;
    QCheckBox* showPart_;
    QLineEdit* label_;
    QSpinBox* spacing_;
    QComboBox* placement_;
    QComboBox* alignment_;
    QCheckBox* pinMarkers_;
    QCheckBox* pinNames_;
    QCheckBox* enabled_;
    CColorButton* colorButton_;
    uint32_t color_;   // the colour the button shows and the popup changes
};
