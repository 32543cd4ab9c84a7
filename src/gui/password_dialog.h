// The password of a protected file: "Password: <file>" over a field whose characters are not shown,
// OK and Cancel. The presenter runs it when a protected circuit is opened.
#pragma once
#include "gui/dialog_base.h"

#include <string>

class QLabel;
class QLineEdit;

constexpr int kPasswordTemplate = 13509;

class CPasswordDlg : public CDialog2 {
    Q_OBJECT
public:
    CPasswordDlg(const std::string& fileName, QWidget* parent);

    // After OK: the password typed.
    std::string password;

    QLineEdit& Field() const { return *field_; }
    QLabel& Prompt() const { return *prompt_; }
    void OnOK() override;

private:
    QLabel* prompt_ = nullptr;
    QLineEdit* field_ = nullptr;
};
