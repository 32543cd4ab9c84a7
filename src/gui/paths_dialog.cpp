#include "gui/paths_dialog.h"
#include "gui/bitmap_button.h"
#include "gui/txt_edit_wnd.h"
#include "gui/list_input_dialogs.h"

#include "app/window_positions.h"
#include "support/message_dialog.h"
#include "support/message_info.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <strings.h>

#include <sstream>

namespace {

// The four list kinds in the order of the dialog, with their captions and browse titles.
struct ListRow {
    int kind;
    const char* caption;
    const char* browseTitle;
    const char* keyword;   // of the .PATH statements ".Path..." writes
};
constexpr ListRow kListRows[] = {
    {kPathKindData, "Data", "Data Path", "DATA"},
    {kPathKindLibrary, "Model library and include files (*.lib,*.lbr,*.mac,*.res,*.ind,*.cap;*.mdl)", "Library Path",
     "LIBRARY"},
    {kPathKindPicture, "Picture (*.bmp;*.wmf;*.emf;*.gif;*.jpg;*.tif)", "Picture Path", "PICTURE"},
    {kPathKindDocument, "Document", "Document Path", "DOCUMENT"},
};

std::string Text(const QLineEdit& edit)
{
    return TrimmedCopy(edit.text().toStdString());
}

void ShowMissingFolder(const std::string& folder)
{
    MessagePrintf(nullptr, 0, "%%EThe path '%s' does not exist.", folder.c_str());
}

// Puts the folder in place of the edit's selection, ';'-separated from what stands around it.
void InsertFolder(QLineEdit& edit, const QString& folder)
{
    const QString text = edit.text();
    const int start = edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
    const int length = edit.hasSelectedText() ? static_cast<int>(edit.selectedText().size()) : 0;
    QString before = text.left(start);
    QString after = text.mid(start + length);
    if (!before.isEmpty() && !before.endsWith(';'))
        before += ';';
    if (!after.isEmpty() && !after.startsWith(';'))
        after.prepend(';');
    edit.setText(before + folder + after);
    edit.setFocus();
    edit.setSelection(static_cast<int>(before.size()), static_cast<int>(folder.size()));
}

// The index (0 to 3) of the kind in the order data, library, picture, document; -1 for another.
int KindSlot(int kind)
{
    for (int i = 0; i < 4; ++i)
        if (kListRows[i].kind == kind)
            return i;
    return -1;
}

bool StartsWithWord(const std::string& line, const char* word)
{
    const size_t n = std::strlen(word);
    return line.size() >= n && strncasecmp(line.c_str(), word, n) == 0 &&
           (line.size() == n || line[n] == ' ' || line[n] == '\t');
}

} // namespace

// ---- CUserPathDialog ----

CUserPathDialog::CUserPathDialog(const std::vector<CUserPath>& others, int index, const CUserPath& record,
                                 QWidget* parent)
    : QDialog(parent), others_(others), index_(index)
{
    setWindowTitle("User Paths");
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Enter Name"), 0, 0);
    name_ = new QLineEdit(QString::fromStdString(record.name));
    layout->addWidget(name_, 0, 1, 1, 2);
    layout->addWidget(new QLabel("Enter Path"), 1, 0);
    list_ = new QLineEdit(QString::fromStdString(record.list));
    layout->addWidget(list_, 1, 1);
    auto* browse = new CPathsButton;
    browse->setAccessibleName("...");
    browse->SetBitmapId(633);
    layout->addWidget(browse, 1, 2);
    connect(browse, &QPushButton::clicked, this, [this] {
        const std::string typed = Text(*list_);
        const std::string first = GetFirstExistingPath(kPathKindNamed, &typed);
        const QString folder = QFileDialog::getExistingDirectory(this, name_->text(), QString::fromStdString(first));
        if (!folder.isEmpty())
            InsertFolder(*list_, folder);
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons, 2, 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CUserPath CUserPathDialog::Record() const
{
    return CUserPath{Text(*name_), Text(*list_)};
}

void CUserPathDialog::accept()
{
    const std::string name = Text(*name_);
    if (const int problem = CheckUserPathName(others_, index_, name); problem != kStatusOk) {
        if (WaitDialog(nullptr, 0, "SE", kStyleQuestionIcon | kButtonsYesNo, problem) != kIdYes)
            return;   // the user fixes it
        name_->setText(QString::fromStdString(FixUserPathName(others_, index_, name)));
    }
    QDialog::accept();
}

// ---- CPathsDialog ----

CPathsDialog::CPathsDialog(CTxtEditWnd* topText, QWidget* parent)
    : CDialog2(0, DialogPositionPoint("Path"), parent), topText_(topText)
{
    const CPathSettings& settings = PathSettings();
    groups_ = settings.groups;
    userPaths_ = settings.userPaths;
    setWindowTitle("Path");
    auto* layout = new QVBoxLayout(this);

    auto* lists = new QGridLayout;
    int row = 0;
    for (const ListRow& list : kListRows) {
        lists->addWidget(new QLabel(list.caption), row++, 0, 1, 2);
        auto* edit = new QLineEdit(QString::fromStdString(UserListOfKind(list.kind)));
        edits_[list.kind] = edit;
        lists->addWidget(edit, row, 0);
        auto* browse = new CPathsButton;
        browse->setAccessibleName("...");
        browse->SetBitmapId(633);
        lists->addWidget(browse, row++, 1);
        const QString title = list.browseTitle;
        connect(browse, &QPushButton::clicked, this, [this, edit, title] { BrowseInto(*edit, title); });
    }
    layout->addLayout(lists);

    auto* preferredBox = new QGroupBox("Preferred Paths");
    auto* preferredLayout = new QHBoxLayout(preferredBox);
    preferred_ = new QListWidget;
    preferredLayout->addWidget(preferred_);
    auto* preferredButtons = new QVBoxLayout;
    auto* add = new QPushButton("Add...");
    update_ = new QPushButton("Update");
    auto* remove = new QPushButton("Delete");
    preferredButtons->addWidget(add);
    preferredButtons->addWidget(update_);
    preferredButtons->addWidget(remove);
    preferredButtons->addStretch();
    preferredLayout->addLayout(preferredButtons);
    layout->addWidget(preferredBox);
    connect(preferred_, &QListWidget::currentRowChanged, this, [this](int index) {
        SelectPreferredPath(index);
    });
    connect(add, &QPushButton::clicked, this, [this] {
        if (!ValidateEdits())
            return;
        CInputBox name;
        name.templateId = kInputPathName;
        name.parent = this;
        name.text = "Name";
        if (name.DoModal() == QDialog::Accepted)
            AddPreferredPath(QString::fromStdString(name.text));
    });
    connect(update_, &QPushButton::clicked, this, [this] {
        const int index = preferred_->currentRow();
        if (index < 0 || !ValidateEdits())
            return;
        CInputBox name;
        name.templateId = kInputPathName;
        name.parent = this;
        name.text = groups_[static_cast<size_t>(index)].title;
        if (name.DoModal() == QDialog::Accepted)
            UpdatePreferredPath(index, QString::fromStdString(name.text));
    });
    connect(remove, &QPushButton::clicked, this, [this] { DeletePreferredPath(preferred_->currentRow()); });

    auto* initialBox = new QGroupBox("File Dialog Initial Path");
    auto* initialLayout = new QHBoxLayout(initialBox);
    initialPath_ = new QButtonGroup(this);
    const std::pair<int, const char*> choices[] = {
        {kInitialPathDefined, "Use Defined Path"}, {kInitialPathLast, "Use Last Path"}, {kInitialPathCurrent, "Use Current Path"}};
    for (const auto& [mode, caption] : choices) {
        auto* button = new QRadioButton(caption);
        initialPath_->addButton(button, mode);
        initialLayout->addWidget(button);
    }
    layout->addWidget(initialBox);
    SetInitialPath(settings.initialPath);

    subfolders_ = new QCheckBox("Look in Subfolders");
    subfolders_->setChecked(settings.lookInSubfolders != 0);
    allowMissing_ = new QCheckBox("Allow Non-existent Paths");
    allowMissing_->setChecked(settings.allowNonExistingPaths != 0);
    auto* flags = new QHBoxLayout;
    flags->addWidget(subfolders_);
    flags->addWidget(allowMissing_);
    layout->addLayout(flags);

    auto* userBox = new QGroupBox("User Paths");
    auto* userLayout = new QHBoxLayout(userBox);
    userList_ = new QListWidget;
    userLayout->addWidget(userList_);
    auto* userButtons = new QVBoxLayout;
    auto* userAdd = new QPushButton("Add...");
    auto* userEdit = new QPushButton("Edit...");
    auto* userDelete = new QPushButton("Delete");
    userButtons->addWidget(userAdd);
    userButtons->addWidget(userEdit);
    userButtons->addWidget(userDelete);
    userButtons->addStretch();
    userLayout->addLayout(userButtons);
    layout->addWidget(userBox);
    connect(userAdd, &QPushButton::clicked, this, [this] {
        CUserPathDialog dialog(userPaths_, -1, CUserPath{}, this);
        if (dialog.exec() == QDialog::Accepted)
            AddUserPath(dialog.Record());
    });
    const auto edit = [this] {
        const int index = userList_->currentRow();
        if (index < 0)
            return;
        CUserPathDialog dialog(userPaths_, index, userPaths_[static_cast<size_t>(index)], this);
        if (dialog.exec() == QDialog::Accepted)
            ReplaceUserPath(index, dialog.Record());
    };
    connect(userEdit, &QPushButton::clicked, this, edit);
    connect(userList_, &QListWidget::itemDoubleClicked, this, edit);
    connect(userDelete, &QPushButton::clicked, this, [this] { DeleteUserPath(userList_->currentRow()); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    dotPath_ = buttons->addButton(".Path...", QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(dotPath_, &QPushButton::clicked, this, [this] { AskDotPathKinds(); });

    RefillPreferred(-1);
    RefillUserPaths(-1);
}

void CPathsDialog::OnInitDialog()
{
    // The folder lists and the boxes widen with the dialog, the user paths take the height and the
    // buttons keep to the bottom; inside the boxes their own layouts place the controls.
    TakeOverLayout(this);
    Layout().Init(this);
    QWidget* userBox = userList_->parentWidget();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        int flags = 0;
        if (qobject_cast<QLineEdit*>(child))
            flags = kResizeGrowWidth;
        else if (qobject_cast<CPathsButton*>(child))
            flags = kResizeMoveRight;
        else if (child == userBox)
            flags = kResizeGrowWidth | kResizeGrowHeight;
        else if (qobject_cast<QGroupBox*>(child))
            flags = kResizeGrowWidth;
        else if (qobject_cast<QDialogButtonBox*>(child))
            flags = kResizeMoveDown | kResizeGrowWidth;
        if (flags)
            Layout().AddControl(child, flags);
    }
    CDialog2::OnInitDialog();
}

QLineEdit& CPathsDialog::ListEdit(int kind) const
{
    return *edits_.at(kind);
}

int CPathsDialog::InitialPath() const
{
    const int mode = initialPath_->checkedId();
    return mode < 0 ? 0 : mode;
}

void CPathsDialog::SetInitialPath(int mode)
{
    if (QAbstractButton* button = initialPath_->button(mode))
        button->setChecked(true);
}

bool CPathsDialog::ValidateEdits()
{
    if (allowMissing_->isChecked())
        return true;
    bool valid = true;
    for (const ListRow& row : kListRows) {
        QLineEdit& edit = ListEdit(row.kind);
        std::string missing;
        if (!AllFoldersExist(Text(edit), &missing)) {
            ShowMissingFolder(missing);
            edit.setFocus();
            valid = false;
        }
    }
    for (size_t i = 0; i < userPaths_.size(); ++i) {
        std::string missing;
        if (!AllFoldersExist(userPaths_[i].list, &missing)) {
            ShowMissingFolder(missing);
            userList_->setFocus();
            userList_->setCurrentRow(static_cast<int>(i));
            valid = false;
        }
    }
    return valid;
}

bool CPathsDialog::AddPreferredPath(const QString& title)
{
    if (!ValidateEdits())
        return false;
    groups_.push_back(CPathGroup{title.toStdString(), Text(ListEdit(kPathKindData)), Text(ListEdit(kPathKindLibrary)),
                                 Text(ListEdit(kPathKindPicture)), Text(ListEdit(kPathKindDocument))});
    RefillPreferred(static_cast<int>(groups_.size()) - 1);
    return true;
}

bool CPathsDialog::UpdatePreferredPath(int index, const QString& title)
{
    if (index < 0 || index >= static_cast<int>(groups_.size()) || !ValidateEdits())
        return false;
    groups_[static_cast<size_t>(index)] =
        CPathGroup{title.toStdString(), Text(ListEdit(kPathKindData)), Text(ListEdit(kPathKindLibrary)),
                   Text(ListEdit(kPathKindPicture)), Text(ListEdit(kPathKindDocument))};
    RefillPreferred(index);
    return true;
}

void CPathsDialog::DeletePreferredPath(int index)
{
    if (index < 0 || index >= static_cast<int>(groups_.size()))
        return;
    groups_.erase(groups_.begin() + index);
    RefillPreferred(-1);
}

void CPathsDialog::SelectPreferredPath(int index)
{
    if (index >= 0 && index < static_cast<int>(groups_.size())) {
        const CPathGroup& group = groups_[static_cast<size_t>(index)];
        const std::pair<int, const std::string*> lists[] = {{kPathKindData, &group.data},
                                                            {kPathKindLibrary, &group.library},
                                                            {kPathKindPicture, &group.picture},
                                                            {kPathKindDocument, &group.document}};
        for (const auto& [kind, list] : lists)
            if (ListEdit(kind).text().toStdString() != *list)
                ListEdit(kind).setText(QString::fromStdString(*list));
        if (preferred_->currentRow() != index)
            preferred_->setCurrentRow(index);
    }
    UpdateButtons();
}

void CPathsDialog::AddUserPath(const CUserPath& record)
{
    userPaths_.push_back(record);
    RefillUserPaths(static_cast<int>(userPaths_.size()) - 1);
}

void CPathsDialog::ReplaceUserPath(int index, const CUserPath& record)
{
    if (index < 0 || index >= static_cast<int>(userPaths_.size()))
        return;
    userPaths_[static_cast<size_t>(index)] = record;
    RefillUserPaths(index);
}

void CPathsDialog::DeleteUserPath(int index)
{
    if (index < 0 || index >= static_cast<int>(userPaths_.size()))
        return;
    userPaths_.erase(userPaths_.begin() + index);
    RefillUserPaths(-1);
}

void CPathsDialog::WriteDotPathStatements(const bool kinds[4])
{
    if (!topText_)
        return;
    std::vector<std::string> lines;
    {
        std::istringstream in(topText_->GetTextCopy());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    // The statements of the checked kinds go, with their continuation lines.
    std::vector<std::string> kept;
    bool dropping = false;
    for (const std::string& line : lines) {
        const std::string trimmed = TrimmedCopy(line);
        if (dropping && !trimmed.empty() && trimmed.front() == '+')
            continue;
        dropping = false;
        if (StartsWithWord(trimmed, ".PATH")) {
            std::istringstream words(trimmed);
            std::string keyword;
            std::string kindWord;
            words >> keyword >> kindWord;
            const int slot = KindSlot(PathKindFromName(kindWord.c_str()));
            if (slot >= 0 && kinds[slot]) {
                dropping = true;
                continue;
            }
        }
        kept.push_back(line);
    }
    std::string added;
    for (int i = 0; i < 4; ++i) {
        if (!kinds[i])
            continue;
        const std::string statement = MakeDotPathLines(kListRows[i].keyword, Text(ListEdit(kListRows[i].kind)));
        if (!statement.empty())
            added += statement + "\n";
    }
    // The lines stand before the circuit's .END: a reader stops there.
    size_t end = kept.size();
    for (size_t i = 0; i < kept.size(); ++i)
        if (StartsWithWord(TrimmedCopy(kept[i]), ".END"))
            end = i;
    std::string text;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i == end)
            text += added;
        text += kept[i] + "\n";
    }
    if (end == kept.size())
        text += added;
    topText_->SelectAll();
    topText_->ReplaceSel(text);   // one step of the document's undo
}

void CPathsDialog::OnOK()
{
    if (!ValidateEdits())
        return;
    CPathSettings& settings = PathSettings();
    for (const ListRow& row : kListRows)
        SetUserListOfKind(row.kind, Text(ListEdit(row.kind)));
    settings.lookInSubfolders = subfolders_->isChecked() ? 1 : 0;
    settings.allowNonExistingPaths = allowMissing_->isChecked() ? 1 : 0;
    settings.initialPath = InitialPath();
    settings.groups = groups_;
    settings.userPaths = userPaths_;
    CDialog2::OnOK();
}

void CPathsDialog::RefillPreferred(int select)
{
    const QSignalBlocker block(preferred_);
    preferred_->clear();
    for (const CPathGroup& group : groups_)
        preferred_->addItem(QString::fromStdString(group.title));
    preferred_->setCurrentRow(select);
    UpdateButtons();
}

void CPathsDialog::RefillUserPaths(int select)
{
    userList_->clear();
    for (const CUserPath& path : userPaths_)
        userList_->addItem(QString::fromStdString(path.name + "=" + path.list));
    userList_->setCurrentRow(select);
}

void CPathsDialog::BrowseInto(QLineEdit& edit, const QString& title)
{
    const std::string typed = Text(edit);
    const std::string first = GetFirstExistingPath(kPathKindNamed, &typed);
    const QString folder = QFileDialog::getExistingDirectory(this, title, QString::fromStdString(first));
    if (!folder.isEmpty())
        InsertFolder(edit, folder);
}

void CPathsDialog::AskDotPathKinds()
{
    if (!topText_)
        return;
    QDialog ask(this);
    ask.setWindowTitle(".Path");
    auto* layout = new QVBoxLayout(&ask);
    layout->addWidget(new QLabel("Path Groups:"));
    QCheckBox* boxes[4] = {};
    for (int i = 0; i < 4; ++i) {
        boxes[i] = new QCheckBox(i == 0 ? "Data" : i == 1 ? "Library" : i == 2 ? "Picture" : "Document");
        boxes[i]->setChecked(true);
        layout->addWidget(boxes[i]);
    }
    layout->addWidget(new QLabel("This adds new or replaces existing .PATH commands of the selected type."));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    if (ask.exec() != QDialog::Accepted)
        return;
    const bool kinds[4] = {boxes[0]->isChecked(), boxes[1]->isChecked(), boxes[2]->isChecked(), boxes[3]->isChecked()};
    WriteDotPathStatements(kinds);
}

void CPathsDialog::UpdateButtons()
{
    update_->setEnabled(preferred_->currentRow() >= 0);
    dotPath_->setEnabled(topText_ != nullptr);
}
