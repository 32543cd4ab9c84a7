// The window of a message dialog (support/message_dialog.h): the title, icon, text, info lines,
// extra text, the "do not show again" box and the button row that the dialog's logic built, with
// the count-down of suppressible messages ticking once a second in the OK caption.
#pragma once
#include <QDialog>
#include <QSize>

#include <map>

class CMessageDlg;
class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

class CMessageBoxWindow : public QDialog {
    Q_OBJECT
public:
    // The box must have had its OnInitDialog.
    CMessageBoxWindow(CMessageDlg& box, QWidget* parent);

    // Presses the button of the id as the user would (Help and Syntax keep the box open). Help
    // unfolds the message's explanation below it and, pressed again, folds it away and gives the
    // box back its earlier size.
    void PressButton(int id);
    // The explanation's text field; null when the message has none.
    QLabel* HelpField() const { return help_; }

protected:
    void reject() override;

private:
    void Tick();
    void RefreshOkCaption();
    void EndIfDone();

    CMessageDlg& box_;
    std::map<int, QPushButton*> buttons_;
    QCheckBox* checkBox_ = nullptr;
    QLabel* help_ = nullptr;
    QSize foldedSize_;
    QTimer* timer_ = nullptr;
};
