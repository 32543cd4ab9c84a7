// The Find Component dialog (Component > Find Component..., template 12411): the definitions of
// every loaded component library whose name, shape, kind or memo holds the search text (from the
// beginning of the field with "Beginning of line", where '?' matches one character and '*' the
// rest), listed with their memos lined up after the longest name; the selected one is shown in the
// component preview (gui/comp_preview.h) with its shape, kind, library file and memo. The search
// runs at every change of the text, the field or "Beginning of line"; "Make File" writes the list
// into "Find.txt" and shows it. The field and "Beginning of line" are kept in the settings
// ("ComponentSearch", app/component_search.h).
#pragma once
#include "gui/dialog_base.h"

#include <QStyledItemDelegate>

#include <functional>
#include <string>
#include <vector>

struct CCompDef;
class CCompPreview;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

constexpr int kFindComponentTemplate = 12411;

// Draws a list line "name\t[memo]" with the memo at the tab stop.
class CTabStopDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int tabStop = 0;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class CFindComponentDlg : public CDialog2 {
    Q_OBJECT
public:
    // The dialog with the search text; showFile shows the written list file in a text window.
    CFindComponentDlg(const std::string& text, std::function<void(const std::string&)> showFile, QWidget* parent);

    // The definition of the current line after OK; null otherwise.
    const CCompDef* Result() const { return result_; }
    std::string SearchText() const;

    QLineEdit* TextField() const { return text_; }
    QCheckBox* BeginningCheck() const { return beginning_; }
    // The radio button of "Name", "Shape", "Definition", "Memo" or "All".
    QRadioButton* FieldButton(const char* name) const;
    QListWidget* List() const { return list_; }
    CCompPreview* Preview() const { return preview_; }
    QLineEdit* ShapeField() const { return details_[0]; }
    QLineEdit* DefinitionField() const { return details_[1]; }
    QLineEdit* FileField() const { return details_[2]; }
    QLineEdit* MemoField() const { return details_[3]; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* MakeFileButton() const { return makeFile_; }
    // The definitions found by the last search, in list order.
    const std::vector<const CCompDef*>& Hits() const { return hits_; }
    // The widest name of the last search in the list's font: the memos start past it.
    int TabStop() const { return delegate_->tabStop; }

    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    void Search();
    void ShowDetails();
    void OnMakeFile();

    std::function<void(const std::string&)> showFile_;
    QLineEdit* text_;
    QCheckBox* beginning_;
    std::vector<QRadioButton*> fields_;
    QListWidget* list_;
    CTabStopDelegate* delegate_;
    CCompPreview* preview_;
    QLineEdit* details_[4];
    QPushButton* ok_;
    QPushButton* makeFile_;
    std::vector<const CCompDef*> hits_;
    const CCompDef* result_ = nullptr;
};

// Runs the dialog with the text, or with the remembered search text when text is null. With
// makeCurrent and a result, the result becomes the current part; with rememberText the dialog's
// last search text is remembered for the next opening. The chosen definition, or null.
const CCompDef* PickComponent(QWidget* owner, bool makeCurrent, bool rememberText, const std::string* text,
                              std::function<void(const std::string&)> showFile);
