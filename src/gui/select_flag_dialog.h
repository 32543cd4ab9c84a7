// The "Select Flag" dialog of Edit > Go To Flag...: the labels of the circuit's flags in list order;
// OK (or a double click) with a flag chosen gives its place in the list.
#pragma once
#include "gui/dialog_base.h"

#include <string>
#include <vector>

class QListWidget;

constexpr int kSelectFlagTemplate = 17318;
constexpr int kSelectFlagList = 17319;

class CSelectFlagDlg : public CDialog2 {
    Q_OBJECT
public:
    CSelectFlagDlg(const std::vector<std::string>& labels, QWidget* parent);
    // After OK: the place of the flag chosen, -1 when none was.
    int Chosen() const { return chosen_; }
    QListWidget& List() const { return *list_; }
    void OnOK() override;

private:
    QListWidget* list_;
    int chosen_ = -1;
};
