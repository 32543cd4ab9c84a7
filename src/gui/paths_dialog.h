// File > Paths...: the four folder lists (data, library, picture, document) with their browse
// buttons, the preferred-path sets, the user paths that "<name>" prefixes of file names select, the
// initial folder of the file dialogs and the two flags, and ".Path..." which writes the edited
// lists as .PATH statements into the circuit on top. OK checks that every folder exists (unless
// "Allow Non-existent Paths" is checked) and stores what the dialog shows into the folder lists
// (app/path_settings.h); the command then writes the settings file. Cancel leaves the lists as
// they were.
#pragma once
#include "app/path_settings.h"

#include "gui/dialog_base.h"

#include <QDialog>

#include <map>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class CTxtEditWnd;
class QPushButton;

// The name and folder list of one user path ("User Paths"). OK checks the name: a kind keyword,
// another user path's name or a character a name may not hold asks whether to fix the name (Yes
// fixes it and closes, No keeps the dialog open).
class CUserPathDialog : public QDialog {
    Q_OBJECT
public:
    // others: every user path; index: the one edited (-1 a new one).
    CUserPathDialog(const std::vector<CUserPath>& others, int index, const CUserPath& record, QWidget* parent = nullptr);
    CUserPath Record() const;
    QLineEdit& NameEdit() const { return *name_; }
    QLineEdit& ListEdit() const { return *list_; }
    void accept() override;

private:
    const std::vector<CUserPath>& others_;
    int index_;
    QLineEdit* name_ = nullptr;
    QLineEdit* list_ = nullptr;
};

class CPathsDialog : public CDialog2 {
    Q_OBJECT
public:
    // topText: the text of the circuit window on top, which ".Path..." writes into (null: none).
    explicit CPathsDialog(CTxtEditWnd* topText = nullptr, QWidget* parent = nullptr);

    // The edit of a kind's list (kPathKindData, kPathKindLibrary, kPathKindPicture, kPathKindDocument).
    QLineEdit& ListEdit(int kind) const;
    QCheckBox& LookInSubfolders() const { return *subfolders_; }
    QCheckBox& AllowNonExisting() const { return *allowMissing_; }
    QListWidget& PreferredList() const { return *preferred_; }
    QListWidget& UserPathList() const { return *userList_; }
    // The initial-path choice (kInitialPathDefined, ...; 0 none).
    int InitialPath() const;
    void SetInitialPath(int mode);

    // Every folder of the four edits and of the user paths exists, or "Allow Non-existent Paths" is
    // checked; else the first missing folder's message and false.
    bool ValidateEdits();
    // The preferred-path sets: a new one of the four edits (named title), the selected one given
    // the edits and the title, the selected one removed; the selection shows its lists.
    bool AddPreferredPath(const QString& title);
    bool UpdatePreferredPath(int index, const QString& title);
    void DeletePreferredPath(int index);
    void SelectPreferredPath(int index);
    // The user paths as "Add..." and "Edit..." leave them after their dialog's OK.
    void AddUserPath(const CUserPath& record);
    void ReplaceUserPath(int index, const CUserPath& record);
    void DeleteUserPath(int index);
    const std::vector<CUserPath>& UserPaths() const { return userPaths_; }
    // ".Path...": the .PATH statements of the checked kinds (data, library, picture, document) in
    // the text on top take the four edits' lists: the first statement of a kind is replaced, later
    // ones deleted, a kind without one gets its lines before the text's .END (at its end without one).
    void WriteDotPathStatements(const bool kinds[4]);

    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    void RefillPreferred(int select);
    void RefillUserPaths(int select);
    void BrowseInto(QLineEdit& edit, const QString& title);
    void AskDotPathKinds();
    void UpdateButtons();

    CTxtEditWnd* topText_;
    std::map<int, QLineEdit*> edits_;
    QCheckBox* subfolders_ = nullptr;
    QCheckBox* allowMissing_ = nullptr;
    QListWidget* preferred_ = nullptr;
    QListWidget* userList_ = nullptr;
    QButtonGroup* initialPath_ = nullptr;
    QPushButton* update_ = nullptr;
    QPushButton* dotPath_ = nullptr;
    std::vector<CPathGroup> groups_;
    std::vector<CUserPath> userPaths_;
};
