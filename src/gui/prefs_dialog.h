// Options > Preferences...: the program-wide preferences, one page each. The option pages (General,
// Analysis, Circuit, Warnings, "Did you know?") show the rows of the option-item table
// (app/option_items.h); the other pages edit the window settings they name. Every page applies its
// values at Apply and OK and puts back those of the moment it was first shown at Cancel; the
// settings file is written whenever the dialog closes.
#pragma once
#include "gui/property_sheet.h"
#include "gui/tree_sheet.h"

#include <optional>
#include <string>
#include <vector>

struct COptionItem;
class CMainFrameWindow;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The page buttons.
constexpr int kPrefDefaultButton = 19730;   // the three option pages
constexpr int kPrefAllOnButton = 23001;     // warnings and tips
constexpr int kPrefAllOffButton = 23024;
constexpr int kPrefCombinationsPage = 10193;

// A page of option items: a check box per flag, an edit per number or text, in table order.
class CPrefOptionsPage : public CPropertyPage2 {
    Q_OBJECT
public:
    CPrefOptionsPage(int templateId, const QString& caption);

    // The controls read into the variables; a real outside its limits leaves its variable; then the
    // smoothing fraction is derived again.
    void OnOK() override;
    // The values of the page's creation back in the variables (also undoing Apply and Default).
    void OnCancel() override;
    // "Default" and "All On": the page's items to their defaults, shown, the page modified.
    void SetDefaults();
    // "All Off": every flag of the page cleared, shown, the page modified.
    void OnAllOff();
    // The variables shown in the controls.
    void UpdateControls();

    // The control of an item, by its key (or its label for items without one); null for none.
    QCheckBox* Check(const char* name) const;
    QLineEdit* Edit(const char* name) const;
    QPushButton* Button(int id) const;

protected:
    void OnInitDialog() override;

private:
    struct Entry {
        const COptionItem* item = nullptr;
        QCheckBox* check = nullptr;
        QLineEdit* edit = nullptr;
        int intCopy = 0;
        double realCopy = 0;
        std::string textCopy;
        // A user or company name as it was, never set included (it then follows the login again).
        std::optional<std::string> nameCopy;
    };
    const Entry* Find(const char* name) const;
    void OnEditLeft(const Entry& entry);

    std::vector<Entry> entries_;
    std::vector<QPushButton*> buttons_;
};

// The General page: the recent-files and component list lengths follow its items after OK and
// after Cancel.
class CPrefOptionsGeneralPage : public CPrefOptionsPage {
    Q_OBJECT
public:
    CPrefOptionsGeneralPage();
    void OnOK() override;
    void OnCancel() override;
};

class CPreferenceDlg : public CTreePropertySheet {
    Q_OBJECT
public:
    explicit CPreferenceDlg(CMainFrameWindow* frame);

    // The page of a template id; null for none.
    CPropertyPage2* Page(int templateId) const;
    // Apply and OK: the pages confirm, then the document windows are drawn again; Cancel after an
    // Apply draws them again too.
    void ApplyPages() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // Adds a page under its group's root item (null: a root item itself).
    void AddPreferencePage(CPropertyPage2* page, const char* group);
    void RefreshWindows();

    CMainFrameWindow* frame_;
};

// The page the dialog shows first (the one it showed when it last closed in this run).
int& PreferenceStartPage();
// Runs the dialog (on the combinations page when asked); then, whether it ended with OK or Cancel,
// the frame's settings are written to its settings file and the status-bar panes (the clock among
// them) follow the preferences.
void ShowPreferences(CMainFrameWindow* frame, bool combinations);
