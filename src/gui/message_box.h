// The window of a message dialog (support/message_dialog.h): the title, icon, text, info lines,
// extra text, the "do not show again" box and the button row that the dialog's logic built, with
// the count-down of suppressible messages ticking once a second in the OK caption.
#pragma once
#include <QDialog>

#include <map>

class CMessageDlg;
class QCheckBox;
class QPushButton;
class QTimer;

class CMessageBoxWindow : public QDialog {
    Q_OBJECT
public:
    // The box must have had its OnInitDialog.
    CMessageBoxWindow(CMessageDlg& box, QWidget* parent);

    // Presses the button of the id as the user would (Help and Syntax keep the box open).
    void PressButton(int id);

protected:
    void reject() override;

private:
    void Tick();
    void RefreshOkCaption();
    void EndIfDone();

    CMessageDlg& box_;
    std::map<int, QPushButton*> buttons_;
    QCheckBox* checkBox_ = nullptr;
    QTimer* timer_ = nullptr;
};
