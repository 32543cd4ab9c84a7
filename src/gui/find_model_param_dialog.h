// The Find Model Parameter dialog: the parameters of one model type whose name (or else whose
// description) the typed text matches, listed again at every keystroke; OK, or a double-click on a
// row, gives the index of the chosen parameter in the type's parameter records. The search text
// and the "Beginning of line" choice are kept from one opening to the next while the program runs.
#pragma once
#include "gui/dialog_base.h"

class QCheckBox;
class QLineEdit;
class QTreeWidget;

constexpr int kFindParamTemplate = 359;
constexpr int kFindParamList = 1894;
constexpr int kFindParamText = 1895;
constexpr int kFindParamBeginning = 1896;

class CFindModelParameterDlg : public CDialog2 {
    Q_OBJECT
public:
    CFindModelParameterDlg(QWidget* parent, int modelType);

    // After OK: the index of the chosen parameter in the type's records; -1 when no row was
    // selected (and before OK).
    int Result() const { return result_; }

    QTreeWidget* List() const { return list_; }
    QLineEdit* SearchText() const { return text_; }
    QCheckBox* Beginning() const { return beginning_; }

    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    // Reads the controls into the remembered text and choice and lists the matching parameters,
    // the first selected.
    void Refill();

    int type_;
    int result_ = -1;
    QTreeWidget* list_ = nullptr;
    QLineEdit* text_ = nullptr;
    QCheckBox* beginning_ = nullptr;
};
