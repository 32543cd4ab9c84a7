// The Save Changes dialog: the changed documents in a check list (all checked), and Yes (save the
// checked ones), No (save none) or Cancel (go back).
#pragma once
#include <QDialog>

#include <string>
#include <vector>

class QListWidget;

struct CSaveChangesEntry {
    std::string name;   // as the list shows it: the file name with its extension, or "unnamed"
    bool save = false;  // set by Yes for a checked entry, cleared by No
};

class CSaveChangesDlg : public QDialog {
    Q_OBJECT
public:
    // nameText fills the texts ("Save %s changes."); shortAnswer: the program goes on afterwards
    // (No does not exit).
    CSaveChangesDlg(QWidget* parent, const std::string& nameText, std::vector<CSaveChangesEntry>& entries,
                    bool shortAnswer);
    // Presses a button as the user would: 6 Yes, 7 No, 2 Cancel.
    void Press(int id);
    QListWidget& List() const { return *list_; }

private:
    std::vector<CSaveChangesEntry>& entries_;
    QListWidget* list_;
};
