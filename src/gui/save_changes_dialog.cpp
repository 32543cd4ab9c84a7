/*
 * Shows the caller's entries as checkable rows and writes the answer back into the same vector
 * when a button is pressed. Rows and entries are matched by index alone. The dialog's result is
 * the id of the button, so the caller reads the save marks together with it.
 */
#include "gui/save_changes_dialog.h"

#include "support/message_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Only a reference to the entries is held: the vector has to outlive the dialog and keep its order
// while the dialog is open.
CSaveChangesDlg::CSaveChangesDlg(QWidget* parent, const std::string& nameText, std::vector<CSaveChangesEntry>& entries,
                                 bool shortAnswer)
    : QDialog(parent), entries_(entries), list_(new QListWidget(this))
{
    setObjectName("saveChanges");
    setWindowTitle("Save Changes");
    const QString name = QString::fromStdString(nameText);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QString("Save %1 changes.").arg(name), this);
    title->setObjectName("saveChangesTitle");
    // Plain text keeps a document name containing angle brackets from being read as markup.
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
    list_->setObjectName("saveChangesList");
    for (const CSaveChangesEntry& entry : entries_) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.name), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    layout->addWidget(list_);
    auto* help = new QLabel(shortAnswer ? QString("Yes: to Save changes for check files.\nNo: Discard all changes.\n"
                                                  "Cancel: Do nothing.")
                                        : QString("Yes: to Save changes for checked files.\nNo: Discard all changes "
                                                  "and exit.\nCancel: Return to %1.")
                                              .arg(name),
                            this);
    help->setObjectName("saveChangesHelp");
    help->setTextFormat(Qt::PlainText);
    layout->addWidget(help);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (const auto& [id, caption] : {std::pair{kIdYes, "&Yes"}, std::pair{kIdNo, "&No"}, std::pair{kIdCancel, "&Cancel"}}) {
        auto* button = new QPushButton(caption, this);
        button->setProperty("buttonId", id);
        if (id == kIdYes)
            button->setDefault(true);
        // A plain copy for the lambda, since structured bindings cannot be captured before C++20.
        const int pressed = id;
        connect(button, &QPushButton::clicked, this, [this, pressed] { Press(pressed); });
        row->addWidget(button);
    }
    layout->addLayout(row);
}

// Yes overwrites each save mark with its row's check state, and No clears them all. Any other id
// counts as Cancel and leaves the marks as the caller passed them.
void CSaveChangesDlg::Press(int id)
{
    if (id == kIdYes) {
        for (int i = 0; i < list_->count() && i < static_cast<int>(entries_.size()); ++i)
            entries_[static_cast<size_t>(i)].save = list_->item(i)->checkState() == Qt::Checked;
    } else if (id == kIdNo) {
        for (CSaveChangesEntry& entry : entries_)
            entry.save = false;
    } else {
        id = kIdCancel;
    }
    done(id);
}
