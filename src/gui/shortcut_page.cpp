/*
 * Lets the user give commands their keys and button pictures, and applies the result to the main
 * frame. The menus are first walked for readable command paths, kept by shortcut table row; the
 * command list is rebuilt from these paths and the filter, and each list item carries its row
 * number. A change of the current item flows into the key combo, the key control and the button
 * states. Edits go straight into the shared state behind Shortcuts(), after which the list is
 * rebuilt, while the frame's keys and toolbar buttons follow when the page is closed.
 */
#include "gui/shortcut_page.h"

#include "app/shortcut_table.h"
#include "gui/button_editor.h"
#include "gui/button_images.h"
#include "gui/command_table.h"
#include "gui/frame_shortcuts.h"
#include "gui/main_frame_window.h"
#include "gui/toolbar_bars.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace shortcut_page {

// Item data beside the path: the row number in the shortcut table and the formatted first key. The
// delegate draws the key text; the page reads the row back to find the command.
constexpr int kKeyTextRole = Qt::UserRole + 1;
constexpr int kRowRole = Qt::UserRole;
// The picture takes the pixels from 4 to 20, so the path starts 7 pixels after it.
constexpr int kTextLeft = 27;

// A menu text as a path part: no "&", nothing from the tab on, no trailing "...".
QString CleanText(QString text)
{
    text.remove('&');
    // The tab part goes before the dots are looked for, as they stand in front of it:
    // "&Open...\tCtrl+O" becomes "Open...\tCtrl+O", then "Open...", then "Open".
    const int tab = text.indexOf('\t');
    if (tab >= 0)
        text.truncate(tab);
    if (text.endsWith("..."))
        text.chop(3);
    return text.trimmed();
}

// The path of every command of a menu and its submenus ("File.New"); the first place of a
// command wins.
void CollectPaths(const QMenu& menu, const QString& prefix, std::map<int, QString>* paths)
{
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        const QString text = CleanText(action->text());
        // A submenu's own action gets no entry; its text only lengthens the prefix, so "File." and
        // "Export" give "File.Export." for the commands below it.
        if (QMenu* sub = action->menu()) {
            CollectPaths(*sub, prefix + text + ".", paths);
            continue;
        }
        bool ok = false;
        // Actions whose data is missing, not a number or 0 carry no command id and are left out.
        // The emplace below does not overwrite, which is what makes the first place win.
        const int id = action->data().toInt(&ok);
        if (ok && id)
            paths->emplace(id, prefix + text);
    }
}

// The command list's items: the picture at the left, the path 27 pixels in, the key text
// right-aligned 4 pixels from the right edge.
class CCommandItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        // This fills text and icon from the index, so both are cleared after it. The style then
        // draws just the background, selection and focus, and the columns are painted by hand on
        // top.
        initStyleOption(&plain, index);
        plain.text.clear();
        plain.icon = QIcon();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& colours = option.palette;
        painter->save();
        const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
        // Centred in height: in a row 20 pixels high the picture starts (20 - 15) / 2 = 2 pixels
        // down.
        if (!icon.isNull())
            icon.paint(painter, QRect(option.rect.left() + 4, option.rect.top() + (option.rect.height() - 15) / 2, 16, 15));
        painter->setPen(!(option.state & QStyle::State_Enabled) ? QColor(0x80, 0x80, 0x80)
                        : selected                            ? colours.color(QPalette::HighlightedText)
                                                              : colours.color(QPalette::Text));
        // Path and key text share this rectangle and differ in alignment alone.
        const QRect text = option.rect.adjusted(kTextLeft, 0, -4, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter, index.data(kKeyTextRole).toString());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // At least 20 pixels, so that the 15 pixel picture fits even with a small font.
        size.setHeight(std::max(size.height(), 20));
        return size;
    }
};

} // namespace shortcut_page

using namespace shortcut_page;

CShortcutHotKeyCtrl::CShortcutHotKeyCtrl(QWidget* parent) : QLineEdit(parent)
{
    // Typed characters must not enter the text, which shows the name of the key instead.
    setReadOnly(true);
}

// Does not call changed, so the page can set or clear the key without having the list of users
// worked out again.
void CShortcutHotKeyCtrl::SetKey(int key)
{
    key_ = key;
    setText(QString::fromStdString(FormatHotKey(key, 0)));
}

bool CShortcutHotKeyCtrl::event(QEvent* event)
{
    // Every key goes to the control, none to the frame's or the dialog's shortcuts; Tab still
    // moves the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // triggering a shortcut bound to it.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab and Shift+Tab (which arrives as Backtab) go to the base class, but with Ctrl or Alt
        // held they are taken as keys to assign.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return QLineEdit::event(event);
        keyPressEvent(key);
        return true;
    }
    return QLineEdit::event(event);
}

void CShortcutHotKeyCtrl::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    // A code of 0 means the press gives no assignable key; the key shown before then stays, and
    // changed is still called.
    const int code = KeyCodeOf(event->key(), event->modifiers());
    if (code)
        SetKey(code);
    if (changed)
        changed();
}

CPrefShortcutPage::CPrefShortcutPage(CMainFrameWindow& frame)
    : CPropertyPage2(kShortcutPageTemplate, "Shortcuts"), frame_(frame)
{
    auto* layout = new QGridLayout(this);
    // The control id as object name is what Button() searches for later, so each id must be used
    // once on this page.
    auto named = [](QWidget* widget, int id) {
        widget->setObjectName(QString::number(id));
        return widget;
    };
    filter_ = new QLineEdit;
    named(filter_, kShortcutFilter);
    commands_ = new QListWidget;
    named(commands_, kShortcutCommands);
    // The view does not take ownership of a delegate, so the list is made its parent to have it
    // deleted along.
    commands_->setItemDelegate(new CCommandItemDelegate(commands_));
    // Without tracking, the view gets mouse moves only while a button is held, and the items'
    // status tips would not appear on hovering.
    commands_->setMouseTracking(true);
    hotKey_ = new CShortcutHotKeyCtrl;
    named(hotKey_, kShortcutHotKey);
    keys_ = new QComboBox;
    named(keys_, kShortcutKeyCombo);
    usedBy_ = new QListWidget;
    named(usedBy_, kShortcutUsedBy);
    auto* filterLabel = new QLabel("Show Commands Containing:");
    filterLabel->setBuddy(filter_);
    auto* hotKeyLabel = new QLabel("Press shortcut key(s):");
    hotKeyLabel->setBuddy(hotKey_);
    auto* keysLabel = new QLabel("For selected command:");
    keysLabel->setBuddy(keys_);
    auto* usedByLabel = new QLabel("Currently used by:");
    usedByLabel->setBuddy(usedBy_);
    auto push = [&](int id, const char* text) {
        auto* button = new QPushButton(text);
        named(button, id);
        // An auto-default button in a dialog would be clicked by Enter pressed in one of the
        // fields.
        button->setAutoDefault(false);
        return button;
    };
    layout->addWidget(filterLabel, 0, 0, 1, 2);
    layout->addWidget(filter_, 1, 0, 1, 2);
    layout->addWidget(commands_, 2, 0, 1, 2);
    layout->addWidget(hotKeyLabel, 3, 0);
    layout->addWidget(hotKey_, 4, 0);
    layout->addWidget(push(kShortcutAssign, "Assign"), 4, 1);
    layout->addWidget(keysLabel, 5, 0);
    layout->addWidget(keys_, 6, 0);
    layout->addWidget(push(kShortcutRemove, "Remove"), 6, 1);
    layout->addWidget(usedByLabel, 7, 0);
    layout->addWidget(usedBy_, 8, 0, 1, 2);
    auto* pictures = new QGroupBox("Button");
    auto* pictureButtons = new QVBoxLayout(pictures);
    pictureButtons->addWidget(push(kShortcutAssignPicture, "Assign..."));
    pictureButtons->addWidget(push(kShortcutRemovePicture, "Remove"));
    layout->addWidget(pictures, 2, 2, Qt::AlignTop);
    layout->addWidget(push(kShortcutDefault, "Default"), 8, 2, Qt::AlignBottom);
    layout->setRowStretch(2, 3);
    layout->setRowStretch(8, 1);
    usedBy_->setMaximumHeight(90);

    connect(filter_, &QLineEdit::textChanged, this, [this] { FillCommandList(); });
    connect(commands_, &QListWidget::currentRowChanged, this, [this] { ShowBindings(); });
    hotKey_->changed = [this] { UpdateUsedBy(); };
    connect(usedBy_, &QListWidget::currentRowChanged, this, [this](int index) {
        // The index is -1 when the list loses its current item. Otherwise a click on a user of the
        // key jumps to that command in the main list.
        if (index >= 0)
            SelectRow(usedBy_->item(index)->data(kRowRole).toInt());
    });
    connect(keys_, &QComboBox::currentIndexChanged, this, [this] { UpdateButtons(); });
    // Button() finds children of the page, and the buttons become such only when the layout takes
    // them in, so these connections must follow the layout code.
    connect(Button(kShortcutAssign), &QPushButton::clicked, this, [this] { AssignKey(); });
    connect(Button(kShortcutRemove), &QPushButton::clicked, this, [this] { RemoveKey(); });
    connect(Button(kShortcutAssignPicture), &QPushButton::clicked, this, [this] { AssignPicture(); });
    connect(Button(kShortcutRemovePicture), &QPushButton::clicked, this, [this] { RemovePicture(); });
    connect(Button(kShortcutDefault), &QPushButton::clicked, this, [this] { SetDefaults(); });
}

QPushButton* CPrefShortcutPage::Button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

void CPrefShortcutPage::OnInitDialog()
{
    std::map<int, QString> menuPaths;
    for (QAction* action : frame_.menuBar()->actions())
        if (QMenu* menu = action->menu())
            CollectPaths(*menu, CleanText(menu->title()) + ".", &menuPaths);
    paths_.clear();
    for (size_t row = 0; row < kShortcutRowCount; ++row) {
        // The fixed keys and the alias rows are not the user's to see or change.
        if (!IsListedRow(row))
            continue;
        const int id = kShortcutRows[row].id;
        // Print active window is looked up by its object name, the other commands by id. A row
        // without an action is not listed at all.
        QAction* action = id == kCmdPrintActiveWindow ? frame_.findChild<QAction*>("printActiveWindow") : frame_.CommandAction(id);
        if (!action)
            continue;
        const auto found = menuPaths.find(id);
        // A command found in no menu is listed under its action's plain text, without a menu
        // prefix. The map is ordered by row, so the list follows the table's order, not the
        // alphabet.
        paths_[static_cast<int>(row)] = found != menuPaths.end() ? found->second : CleanText(action->text());
    }
    FillCommandList();
    if (commands_->count())
        commands_->setCurrentRow(0);
}

QString CPrefShortcutPage::RowPath(int row) const
{
    const auto found = paths_.find(row);
    return found == paths_.end() ? QString() : found->second;
}

void CPrefShortcutPage::FillCommandList()
{
    const QString filter = filter_->text();
    // Read before the list is cleared, which loses the current item.
    const int selected = SelectedRow();
    // Clearing and filling must not run ShowBindings for passing states; it runs once at the end,
    // through setCurrentRow or directly when the selected row is filtered out.
    QSignalBlocker blocker(commands_);
    commands_->clear();
    const CShortcutState& state = Shortcuts();
    int current = -1;
    for (const auto& [row, path] : paths_) {
        // The filter is matched against the whole path, so "file." finds every command whose path
        // has that menu prefix.
        if (!filter.isEmpty() && !path.contains(filter, Qt::CaseInsensitive))
            continue;
        const QString shown = path.isEmpty() ? QString(25, 'X') : path;
        auto* item = new QListWidgetItem(ShownCommandIcon(kShortcutRows[static_cast<size_t>(row)].id), shown, commands_);
        item->setData(kRowRole, row);
        item->setData(kKeyTextRole, QString::fromStdString(FormatHotKey(state.key1[static_cast<size_t>(row)], 0)));
        // The sheet's status bar shows the first line of the command's prompt.
        if (const CMainCommandRow* command = FindMainCommand(kShortcutRows[static_cast<size_t>(row)].id))
            item->setStatusTip(QString::fromUtf8(command->prompt).section('\n', 0, 0));
        if (row == selected)
            current = commands_->count() - 1;
    }
    blocker.unblock();
    if (current >= 0)
        commands_->setCurrentRow(current);
    else
        ShowBindings();
}

void CPrefShortcutPage::RebuildKeepingSelection()
{
    // Position and selection are taken first, since the refill loses both. An empty list gives -1
    // here, and the scrolling is skipped.
    const int top = commands_->indexAt(QPoint(1, 1)).row();
    const int row = SelectedRow();
    {
        // Blocked because the cleared filter would otherwise fill the list once by itself, before
        // the fill below.
        QSignalBlocker blocker(filter_);
        filter_->clear();
    }
    FillCommandList();
    SelectRow(row);
    if (top >= 0 && top < commands_->count())
        commands_->scrollToItem(commands_->item(top), QAbstractItemView::PositionAtTop);
}

int CPrefShortcutPage::SelectedRow() const
{
    // The table row, not the position in the list; the two differ as soon as unlisted or filtered
    // rows are left out. -1 stands for no selection.
    const QListWidgetItem* item = commands_->currentItem();
    return item ? item->data(kRowRole).toInt() : -1;
}

bool CPrefShortcutPage::SelectRow(int row)
{
    auto find = [&] {
        for (int i = 0; i < commands_->count(); ++i)
            if (commands_->item(i)->data(kRowRole).toInt() == row)
                return i;
        return -1;
    };
    int index = find();
    // The command may just be hidden by the filter, so the filter is dropped and the search made
    // once more. A row that is still not found, such as -1, gives false.
    if (index < 0 && !filter_->text().isEmpty()) {
        {
            QSignalBlocker blocker(filter_);
            filter_->clear();
        }
        FillCommandList();
        index = find();
    }
    if (index < 0)
        return false;
    // The key in the control and the list of its users stay.
    const int key = hotKey_->Key();
    // ShowBindings reads this flag, so it must be set before the selection changes and reset right
    // after it.
    keepUsedBy_ = true;
    // Setting the row that is already current sends no signal, so the bindings are shown by a
    // direct call.
    if (commands_->currentRow() == index)
        ShowBindings();
    else
        commands_->setCurrentRow(index);
    keepUsedBy_ = false;
    hotKey_->SetKey(key);
    return true;
}

void CPrefShortcutPage::ShowBindings()
{
    keys_->clear();
    const int row = SelectedRow();
    if (row >= 0) {
        const CShortcutState& state = Shortcuts();
        // An empty slot adds no entry. Combo index 0 is therefore the first key and 1 the second
        // as long as the first slot is filled, and RemoveKey passes this index on.
        for (int key : {state.key1[static_cast<size_t>(row)], state.key2[static_cast<size_t>(row)]})
            if (key)
                keys_->addItem(QString::fromStdString(FormatHotKey(key, 0)), key);
        if (keys_->count())
            keys_->setCurrentIndex(0);
    }
    // A newly chosen command starts with an empty key control and no users, except when SelectRow
    // brought it up from the list of users.
    if (!keepUsedBy_) {
        hotKey_->SetKey(0);
        QSignalBlocker blocker(usedBy_);
        usedBy_->clear();
    }
    // Called directly because the combo sends no index change when it was empty and stays empty.
    UpdateButtons();
}

void CPrefShortcutPage::UpdateUsedBy()
{
    QSignalBlocker blocker(usedBy_);
    usedBy_->clear();
    const int key = hotKey_->Key();
    if (!key)
        return;
    // Searches all listed commands, including those hidden by the filter. Rows that are not listed
    // do not appear as users.
    for (const auto& [row, path] : paths_)
        if (RowHasKey(static_cast<size_t>(row), key)) {
            auto* item = new QListWidgetItem(path, usedBy_);
            item->setData(kRowRole, row);
        }
}

void CPrefShortcutPage::UpdateButtons()
{
    const int row = SelectedRow();
    // The first key alone decides, which relies on a row holding a second key only beside a first
    // one.
    const bool hasKey = row >= 0 && Shortcuts().key1[static_cast<size_t>(row)] != 0;
    Button(kShortcutRemove)->setEnabled(hasKey);
    keys_->setEnabled(hasKey);
    Button(kShortcutAssign)->setEnabled(row >= 0);
    Button(kShortcutAssignPicture)->setEnabled(row >= 0);
    Button(kShortcutRemovePicture)->setEnabled(row >= 0 && Shortcuts().imageOverride[static_cast<size_t>(row)] != kNoOverride);
}

void CPrefShortcutPage::AssignKey()
{
    const int row = SelectedRow();
    if (row < 0 || !hotKey_->Key())
        return;
    // The leading :: picks the free function; the member of the same name would hide it. When it
    // returns false the page is not marked as modified, but the list is rebuilt all the same.
    if (::AssignKey(static_cast<size_t>(row), hotKey_->Key()))
        SetModified(true);
    RebuildKeepingSelection();
}

void CPrefShortcutPage::RemoveKey()
{
    const int row = SelectedRow();
    // The combo index tells which of the row's keys goes, so without a current entry there is
    // nothing to remove.
    if (row < 0 || keys_->currentIndex() < 0)
        return;
    ::RemoveKey(static_cast<size_t>(row), keys_->currentIndex());
    SetModified(true);
    RebuildKeepingSelection();
}

void CPrefShortcutPage::AssignPicture()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // A reference into the shared state, so the assignment below changes the override in place.
    // The editor opens on the picture now shown: the override, or else the command's own row.
    int& shown = Shortcuts().imageOverride[static_cast<size_t>(row)];
    const int chosen = OpenButtonEditor(shown != kNoOverride ? shown : row, this);
    imagesChanged_ = true;
    SetModified(true);
    // A negative result leaves the override alone. Choosing the command's own picture clears it:
    // for row 12 a choice of 12 stores kNoOverride, a choice of 40 stores 40.
    if (chosen >= 0)
        shown = chosen == row ? kNoOverride : chosen;
    RebuildKeepingSelection();
}

void CPrefShortcutPage::RemovePicture()
{
    const int row = SelectedRow();
    if (row < 0 || Shortcuts().imageOverride[static_cast<size_t>(row)] == kNoOverride)
        return;
    Shortcuts().imageOverride[static_cast<size_t>(row)] = kNoOverride;
    imagesChanged_ = true;
    SetModified(true);
    RebuildKeepingSelection();
}

void CPrefShortcutPage::SetDefaults()
{
    ResetShortcutsToDefault();
    {
        QSignalBlocker blocker(filter_);
        filter_->clear();
    }
    // Must be read before the refill. If no command was selected, SelectRow fails and the first
    // one is taken.
    const int row = SelectedRow();
    FillCommandList();
    if (!SelectRow(row) && commands_->count())
        commands_->setCurrentRow(0);
    SetModified(true);
    imagesChanged_ = true;
}

void CPrefShortcutPage::ApplyImageChanges()
{
    if (!imagesChanged_)
        return;
    // Reset first, so that a second call without further picture changes does not refresh the
    // toolbars again.
    imagesChanged_ = false;
    frame_.ToolBars().RefreshButtons(true);
}

void CPrefShortcutPage::OnOK()
{
    frame_.ApplyShortcutKeys();
    ApplyImageChanges();
}

void CPrefShortcutPage::OnCancel()
{
    // Picture changes were written to the shared state at once, so the buttons have to be redrawn
    // on this way out too; the frame's keys are not applied here.
    ApplyImageChanges();
}
