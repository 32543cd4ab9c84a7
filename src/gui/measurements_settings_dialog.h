// The "Measurement Settings" dialog of the measurements bar: which waveforms (the Performance
// table's columns) and which performance functions (its rows) the measurement set holds, and in
// which order. Each kind has a list of what is available and a list of what is selected; the arrow
// buttons add the chosen available items, remove the current selected one and move it up or down,
// and items are dragged between the two lists of a kind and within a list (a function is copied out
// of the available list, which always offers every function; Ctrl copies one within the selected
// list; one dragged onto the available list leaves the selection). "Default" brings back the
// defaults of the analysis kind.
//
// The dialog works on the caller's choice: the lists are rewritten after every change, and OK fills
// the maps with the index each selected item had in the set (-1 for one added since, and for one
// dragged to a new place, whose cells get default arguments), which ApplyMeasurementChoice
// (plots/measurements_data.h) then turns into the new matrix.
#pragma once
#include "gui/dialog_base.h"
#include "gui/drag_list.h"

class CG2DDoc;
struct CMeasurementChoice;
class QAbstractButton;

constexpr int kMeasurementSettingsDialog = 24249;
constexpr int kMeasurementAvailableWaveforms = 24250;
constexpr int kMeasurementSelectedWaveforms = 24251;
constexpr int kMeasurementAddWaveforms = 24252;     // then remove, up, down
constexpr int kMeasurementAvailableFunctions = 24256;
constexpr int kMeasurementSelectedFunctions = 24257;
constexpr int kMeasurementAddFunctions = 24258;     // then remove, up, down
constexpr int kMeasurementSettingsDefault = 1348;

// One list of the dialog: kind 0 waveforms, 1 functions; selected or available.
class CMeasurementDragList : public COLEDragAndDropListBox {
    Q_OBJECT
public:
    CMeasurementDragList(int kind, bool selected, QWidget* parent);
    int InsertFromGlobal(int index, const QByteArray& block) override;
    Qt::DropAction GetDropEffect(const QMimeData* data, Qt::KeyboardModifiers keys) const override;
    Qt::DropActions GetDragSourceEffects(int index) const override;

private:
    int kind_;
    bool selected_;
};

class CMeasurementsSettingsDlg : public CDialog2 {
    Q_OBJECT
public:
    CMeasurementsSettingsDlg(QWidget* parent, CG2DDoc& document, CMeasurementChoice& choice);

    CMeasurementDragList* List(int id) const;
    QAbstractButton* Button(int id) const;

    // The arrow buttons of kind 0 (waveforms) or 1 (functions).
    void OnAdd(int kind);
    void OnRemove(int kind);
    void OnMove(int kind, int by);
    void OnDefault();
    void OnOK() override;

private:
    void FillAvailableWaveforms();
    void FillAvailableFunctions();
    void FillSelected(int kind);
    void StoreSelected(int kind);
    void UpdateButtons(int kind);
    // After a drop into or a drag out of a list of the kind.
    void OnListChanged(int kind);

    CG2DDoc& document_;
    CMeasurementChoice& choice_;
    CMeasurementDragList* available_[2] = {};
    CMeasurementDragList* selected_[2] = {};
    QAbstractButton* buttons_[2][4] = {};
};
