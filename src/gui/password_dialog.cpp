/*
 * Asks for one password in a dialog over a masked field. The constructor builds the widgets and
 * wires the buttons to accept and reject; the typed text reaches the public member only through
 * OnOK.
 */
#include "gui/password_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPasswordDlg::CPasswordDlg(const std::string& fileName, QWidget* parent) : CDialog2(kPasswordTemplate, nullptr, parent)
{
    setWindowTitle("Password");
    auto* layout = new QVBoxLayout(this);
    prompt_ = new QLabel(QString::fromStdString("Password: " + fileName), this);
    prompt_->setObjectName("passwordPrompt");
    field_ = new QLineEdit(this);
    field_->setObjectName("passwordField");
    field_->setEchoMode(QLineEdit::Password);
    prompt_->setBuddy(field_);
    layout->addWidget(prompt_);
    layout->addWidget(field_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("&OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("&Cancel");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    field_->setFocus();
}

// The text is copied before the base handler ends the dialog. Nothing else writes the member, so
// after Cancel it is still empty.
void CPasswordDlg::OnOK()
{
    password = field_->text().toStdString();
    CDialog2::OnOK();
}
