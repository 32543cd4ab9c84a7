// Two generic dialogs: one that lets the user pick items of a list (CListSelectDlg: the untitled
// list 12207 with one choice or several, "Bus" 5200 with several), and one that asks for a text
// (CInputBox, CInputBoxDlg: page names, model copies, pin names, with one edit or two and, for pins,
// the pin's kind).
#pragma once
#include "gui/dialog_base.h"

#include <string>
#include <vector>

class CListBoxSort;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QLabel;

constexpr int kListSelectTemplate = 12207;
constexpr int kBusSelectTemplate = 5200;
constexpr int kListSelectList = 109;
constexpr int kListSelectAll = 1435;

// The list dialog: the caller fills the title, the items, the initial selection (or select-all) and
// the flags, runs it and reads the selection.
class CListSelectDlg : public CDialog2 {
    Q_OBJECT
public:
    // Flag: return the items' indices in the caller's array (not their places in the sorted list).
    static constexpr int kReturnIndices = 0x1;

    CListSelectDlg(int templateId, QWidget* parent);

    std::string title;
    std::vector<std::string> items;
    int initialSelection = -1;
    bool selectAll = false;
    int flags = 0;
    // Several items may be chosen (always on the "Bus" list).
    bool multiple = false;
    // After OK: the chosen items, as places in the list or (kReturnIndices) as indices in items,
    // in the list's order.
    std::vector<int> selected;

    CListBoxSort& List() const { return *list_; }
    QPushButton* SelectAllButton() const { return selectAllButton_; }
    void OnOK() override;
    void OnSelectAll();

protected:
    void OnInitDialog() override;

private:
    CListBoxSort* list_ = nullptr;
    QPushButton* selectAllButton_ = nullptr;
};

// The templates of the text dialog.
constexpr int kInputCopyModel = 309;
constexpr int kInputPinName = 3110;
constexpr int kInputPinInOut = 3111;
constexpr int kInputPinEnableRef = 3112;
constexpr int kInputPinTwoNames = 3113;
constexpr int kInputPinPath = 3114;
constexpr int kInputRenamePage = 12208;
constexpr int kInputPathName = 326;   // the name of a preferred path (the Paths dialog)
// Its controls and results.
constexpr int kInputFirstEdit = 116;
constexpr int kInputSecondEdit = 118;
constexpr int kInputDelete = 25;   // "&Delete" ends the dialog with this result
constexpr int kInputRadio1 = 3115;
constexpr int kInputRadio2 = 3116;
constexpr int kInputRadio3 = 3117;
constexpr int kInputLabelIn = 3118;
constexpr int kInputLabelOut = 3119;

// The parameters of the text dialog.
struct CInputBox {
    static constexpr int kSecondEdit = 0x40;
    static constexpr int kRestoreRect = 0x80;
    static constexpr int kSetTitle = 0x100;
    static constexpr int kReadOnly = 0x200;
    static constexpr int kFocusFirstEdit = 0x400;
    static constexpr int kAlternativeId = 0x800;

    std::string text;           // the first edit's text, in and out
    int maxLength = 0;          // 0: no limit
    std::string secondText;
    int secondMaxLength = 0;
    std::string title;
    int flags = 0;
    // The pin kind of the radio buttons: 'i' input, 'o' output, 'e' enable, 'r' reference.
    int option = 0;
    QWidget* parent = nullptr;  // null: the main frame
    int templateId = 0;
    WinRect* savedRect = nullptr;
    int alternativeId = 0;

    // Runs the dialog on the box: QDialog::Accepted, QDialog::Rejected or kInputDelete.
    int DoModal();
};

class CInputBoxDlg : public CDialog2 {
    Q_OBJECT
public:
    explicit CInputBoxDlg(CInputBox& box);

    QLineEdit& FirstEdit() const { return *first_; }
    QLineEdit& SecondEdit() const { return *second_; }
    QRadioButton* Radio(int id) const;
    QPushButton* DeleteButton() const { return delete_; }
    QLabel* Label(int id) const;
    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    // Path (3114) and its pair (3113): the second edit and its labels follow the radio buttons.
    void OnRadio(int id);
    void ShowSecondEdit(bool show);

    CInputBox& box_;
    QLineEdit* first_ = nullptr;
    QLineEdit* second_ = nullptr;
    QLabel* firstLabel_ = nullptr;
    QLabel* secondLabel_ = nullptr;
    QRadioButton* radios_[3] = {};
    QPushButton* delete_ = nullptr;
};
