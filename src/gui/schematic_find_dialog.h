// The Find dialog of schematic windows (Edit > Find..., Ctrl+F) and Repeat Last Find (F3) on a
// drawing page: one modeless dialog for the program, always searching the circuit of the schematic
// window in front (circuit/schematic_find.h). It shows the match count, lists the distinct values of
// the scope, steps from match to match (the window shows the match's page and selects it), and
// replaces the selected match or every match as one undo step.
#pragma once
#include "gui/dialog_base.h"

#include <string>

class CCirFrame;
class CCTDoc;
struct CFindMatch;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

constexpr int kSchematicFindTemplate = 17213;
// The controls' ids beside the scope radios (kFindScopePartName to kFindScopeAll).
constexpr int kSchematicFindText = 116;
constexpr int kSchematicFindList = 5709;
constexpr int kSchematicFindWholeWord = 5706;
constexpr int kSchematicFindNext = 5710;
constexpr int kSchematicFindClose = 8;
constexpr int kSchematicFindHelp = 9;
constexpr int kSchematicFindReplaceText = 5708;
constexpr int kSchematicFindReplace = 5731;
constexpr int kSchematicFindReplaceAll = 5732;
constexpr int kSchematicFindCount = 5733;

class CSchematicFindDlg : public CDialog2 {
    Q_OBJECT
public:
    explicit CSchematicFindDlg(QWidget* parent);
    ~CSchematicFindDlg() override;

    QComboBox& SearchText() const { return *search_; }
    QComboBox& ReplaceText() const { return *replace_; }
    QCheckBox& WholeWord() const { return *wholeWord_; }
    QListWidget& MatchList() const { return *list_; }
    QLabel& Count() const { return *count_; }
    QRadioButton* Scope(int id) const;
    QPushButton* Button(int id) const;
    int CurrentScope() const;

    // The schematic window in front, or null; the buttons do nothing without one.
    CCirFrame* Window() const;
    // Reads the text, scope and whole-word box, marks and counts the matches and shows the count.
    void UpdateMatchCount();
    // Find Next, Replace and Replace All.
    void RunSearch(bool recordReplacement, bool replaceAll, bool report);
    void OnReplace();
    // Enables the controls when the window in front shows a drawing page.
    void UpdateEnabled();

    void OnCancel() override;

protected:
    void OnInitDialog() override;

private:
    void FillMatchList(bool force);
    void FillCombos();
    void OnHistorySelect(int index);
    void OnMatchListSelect();
    void OnScopeChange();

    QComboBox* search_;
    QComboBox* replace_;
    QCheckBox* wholeWord_;
    QListWidget* list_;
    QLabel* count_;
    int filledScope_ = 0;
    bool filling_ = false;
};

// The dialog while it is open; null otherwise.
CSchematicFindDlg* SchematicFindDialog();
// Shows a match in the window: the match's page comes forward and the item is selected (a node
// only shows its page). Whether the window shows it.
bool ShowFindMatch(CCirFrame& window, const CFindMatch& match);
// Edit > Find... and Repeat Last Find on the drawing page of the window.
void RunSchematicFindCommand(CCirFrame& window, int command, QWidget* parent);
