// Find and replace in the text pages of a window: the "Search" dialog (Edit > Find..., Ctrl+F), the
// "Replace" dialog (Edit > Replace...), both of CTextFindDlg, and Edit > Repeat Last Find (F3). The
// word is searched in the page shown and, with "All Text Pages", in every text page of the window;
// the matches are marked while the dialog is open and counted; Replace All changes every page as
// one undo step. The options and the histories are the program's (app/text_search_settings.h).
#pragma once
#include "gui/dialog_base.h"

#include <string>

class CTextFindPage;
class CTextFindTarget;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The controls' ids.
constexpr int kFindWhatCombo = 116;
constexpr int kReplaceWithCombo = 118;
constexpr int kWholeWordCheck = 5706;
constexpr int kAllTextPagesCheck = 5707;
constexpr int kFindStatusText = 5733;
constexpr int kFindNextButton = 5730;
constexpr int kFindPreviousButton = 5734;
constexpr int kReplaceButton = 5731;
constexpr int kReplaceAllButton = 5732;
constexpr int kFindCloseButton = 8;
constexpr int kFindHelpButton = 9;
// The dialogs' templates.
constexpr int kSearchDialogTemplate = 17214;
constexpr int kReplaceDialogTemplate = 17218;
// FindNext's results.
constexpr int kFindFound = 6;
constexpr int kFindNotFound = 2;

// Find Next in the window's pages from the selection of page (section, page), which become the
// page where the match was found: kFindFound when a match was found and selected, kFindNotFound
// (with report, after the message "No items found matching '...'.") when none. With replace, a
// selection that is the match already is replaced and the next match selected; changed is then set.
int FindNextInWindow(CTextFindTarget& target, int& section, int& page, const std::string& search,
                     const std::string* replace, bool report, bool otherPages, bool upward, bool* changed);

class CTextFindDlg : public CDialog2 {
    Q_OBJECT
public:
    // The dialog of template kSearchDialogTemplate or kReplaceDialogTemplate over the target's
    // page shown now.
    CTextFindDlg(CTextFindTarget& target, int templateId, QWidget* parent);
    ~CTextFindDlg() override;

    bool IsReplace() const { return TemplateId() == kReplaceDialogTemplate; }
    int FindNext(const std::string& search, const std::string* replace, bool report, bool otherPages, bool upward);
    // Marks the text in the searched pages (the page shown, or every page with All Text Pages) and
    // clears the marks of the others; the number of matches.
    int HighlightAll(const std::string& text);
    // Every match of the searched pages replaced, one undo step "Replace All"; the status text says
    // how many.
    void ReplaceAll(const std::string& search, const std::string& replace);
    // A replacement was made.
    bool Changed() const { return changed_; }

    QComboBox& FindWhat() const { return *findWhat_; }
    QComboBox* ReplaceWith() const { return replaceWith_; }
    QCheckBox& WholeWord() const { return *wholeWord_; }
    QCheckBox& AllTextPages() const { return *allTextPages_; }
    QLabel& Status() const { return *status_; }
    // A button by id (null when the dialog has none of it).
    QPushButton* Button(int id) const;

    void OnOK() override;

protected:
    void OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The texts and options read back from the controls.
    void ReadTexts();
    // The texts first in their histories and the combos filled again.
    void RememberTexts();
    void FillCombos();
    // The texts read, the marks and the count shown, the buttons enabled.
    void UpdateState();
    void OnSearchButton(int id);

    CTextFindTarget& target_;
    int section_ = 0;
    int page_ = 0;
    bool changed_ = false;
    bool filling_ = false;
    QComboBox* findWhat_;
    QComboBox* replaceWith_ = nullptr;
    QCheckBox* wholeWord_;
    QCheckBox* allTextPages_;
    QLabel* status_;
};

// Selects the whole SPICE statement at line (from 0) of the page, its continuation lines with it
// (StatementLinesAt, text/text_find.h), scrolled into view: an error's place is shown so.
void FindAndSelect(CTextFindPage& page, int line);

// Edit > Find... (17213), Repeat Last Find (17217) and Replace... (17218) on the target's page
// shown.
void RunTextFindCommand(CTextFindTarget& target, int command, QWidget* parent);
