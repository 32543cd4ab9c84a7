// The Shortcuts page of the Preferences (template 10192): the commands with their first key and
// picture, filtered by a text; a key pressed into the hot-key control is assigned to the selected
// command or shows which commands use it; the selected command's keys can be removed, its picture
// replaced from the Button Editor or given back; "Default" puts every key and picture back. The
// command table changes at once; OK puts the keys on the frame's commands and menus, and OK and
// Cancel refresh the tool bars' pictures when they changed.
#pragma once
#include "gui/property_sheet.h"

#include <QLineEdit>

#include <functional>
#include <map>
#include <vector>

class CMainFrameWindow;
class QComboBox;
class QListWidget;
class QPushButton;

constexpr int kShortcutPageTemplate = 10192;
constexpr int kShortcutFilter = 1748;
constexpr int kShortcutKeyCombo = 1749;
constexpr int kShortcutHotKey = 1750;
constexpr int kShortcutUsedBy = 1751;
constexpr int kShortcutAssign = 1752;
constexpr int kShortcutRemove = 1753;
constexpr int kShortcutCommands = 1754;
constexpr int kShortcutDefault = 1755;
constexpr int kShortcutRemovePicture = 1756;
constexpr int kShortcutAssignPicture = 1757;

// The hot-key control: a key pressed in it with Shift, Ctrl and Alt is recorded (Enter, Esc and
// Space too: they do not reach the dialog) and shown as its text.
class CShortcutHotKeyCtrl : public QLineEdit {
    Q_OBJECT
public:
    explicit CShortcutHotKeyCtrl(QWidget* parent = nullptr);
    int Key() const { return key_; }
    void SetKey(int key);
    // Called after every key press in the control.
    std::function<void()> changed;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int key_ = 0;
};

class CPrefShortcutPage : public CPropertyPage2 {
    Q_OBJECT
public:
    explicit CPrefShortcutPage(CMainFrameWindow& frame);

    void OnOK() override;
    void OnCancel() override;
    // "Default": every key and picture back to its default.
    void SetDefaults();

    QLineEdit* Filter() const { return filter_; }
    QListWidget* Commands() const { return commands_; }
    QListWidget* UsedBy() const { return usedBy_; }
    QComboBox* Keys() const { return keys_; }
    CShortcutHotKeyCtrl* HotKey() const { return hotKey_; }
    QPushButton* Button(int id) const;
    // Selects the command of a table row in the list (the filter cleared when it hides it).
    bool SelectRow(int row);
    // The row of the selected command, -1 for none.
    int SelectedRow() const;
    // The path the list shows for a table row.
    QString RowPath(int row) const;

protected:
    void OnInitDialog() override;

private:
    void FillCommandList();
    void RebuildKeepingSelection();
    void ShowBindings();
    void UpdateUsedBy();
    void UpdateButtons();
    void AssignKey();
    void RemoveKey();
    void AssignPicture();
    void RemovePicture();
    void ApplyImageChanges();

    CMainFrameWindow& frame_;
    std::map<int, QString> paths_;   // per listed row
    bool imagesChanged_ = false;
    bool keepUsedBy_ = false;   // a command chosen in "Currently used by:"
    QLineEdit* filter_ = nullptr;
    QListWidget* commands_ = nullptr;
    QListWidget* usedBy_ = nullptr;
    QComboBox* keys_ = nullptr;
    CShortcutHotKeyCtrl* hotKey_ = nullptr;
};
