/*
 * Builds the property pages that choose tool bar buttons, bars, palettes and docking sides. Each
 * page reads the present state in OnInitDialog, lets its controls change the page's copies or
 * widgets, and writes the result back in OnOK. Component button pictures are the exception: they
 * are painted straight into the shared shortcut state, so the main page keeps an opening copy for
 * OnCancel. In the two tool bar pages, selecting a group fills the button list, and selecting a
 * button updates the controls beside it. List items carry an index into the working list, and
 * filling_ keeps changes made by code from being taken for the user's clicks.
 */
#include "gui/toolbar_pages.h"

#include "app/window_settings.h"
#include "components/comp_def.h"
#include "gui/button_editor.h"
#include "gui/button_images.h"
#include "gui/colour_grid.h"
#include "gui/command_table.h"
#include "gui/find_component_dialog.h"
#include "gui/standard_objects.h"
#include "gui/toolbar_bars.h"
#include "gui/toolbar_icons.h"
#include "gui/tree_sheet.h"
#include "support/wait_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace toolbar_pages {

constexpr int kItemHeight = 26;
// The group of the component buttons.
constexpr int kComponentGroup = 2;

// The prompt of a command without its tip line.
QString PromptText(int id)
{
    // The lookup gives null for a command without a row, and the text is then empty.
    const CMainCommandRow* row = FindMainCommand(id);
    if (!row)
        return QString();
    const QString prompt = QString::fromUtf8(row->prompt);
    // Cuts at the first line break: "Opens a file\nOpen" gives "Opens a file". Without a break
    // indexOf gives -1, and left(-1) returns the whole prompt.
    return prompt.left(prompt.indexOf('\n'));
}

// Fills the button list with the entries of the group that listed accepts: each its picture, its
// check box by its shown flag and the command's prompt; the first one is selected.
void FillButtonList(QListWidget& buttons, const std::vector<ToolBarButton>& entries, int group,
                    const std::function<bool(size_t)>& listed, const std::function<QIcon(int)>& picture)
{
    buttons.clear();
    // The entries keep their order in the list, but rows and entry indices differ as soon as an
    // entry is skipped.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].group != group || !listed(i))
            continue;
        const int id = entries[i].commandId;
        // The item joins the list on construction, so the setters below already emit itemChanged.
        // Callers must hold their filling_ flag up around this function.
        auto* item = new QListWidgetItem(picture(id), QString(), &buttons);
        // The index into entries, not the row or the command id. If the group's first listed entry
        // is number 10, row 0 holds 10, and handlers use it to find the entry again.
        item->setData(Qt::UserRole, static_cast<int>(i));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(entries[i].shown ? Qt::Checked : Qt::Unchecked);
        item->setSizeHint(QSize(0, kItemHeight));
        item->setStatusTip(PromptText(id));
        item->setToolTip(PromptText(id));
    }
    // Selecting a row emits currentRowChanged, which brings the page's other controls up to date.
    // An empty list is left without a current row.
    if (buttons.count() > 0)
        buttons.setCurrentRow(0);
}

// Every item's check box again by its entry's shown flag.
void RefreshButtonChecks(QListWidget& buttons, const std::vector<ToolBarButton>& entries)
{
    // Works on the items in place, so the selection and scroll position survive. The stored
    // indices hold as long as the list of entries keeps its order and size.
    for (int row = 0; row < buttons.count(); ++row) {
        QListWidgetItem* item = buttons.item(row);
        item->setCheckState(entries[static_cast<size_t>(item->data(Qt::UserRole).toInt())].shown ? Qt::Checked
                                                                                                 : Qt::Unchecked);
    }
}

} // namespace toolbar_pages

using namespace toolbar_pages;

// Creates the controls and connects them but loads no data. The connections must exist before
// OnInitDialog selects a group, because that selection is what fills the button list.
CMainToolBarPage::CMainToolBarPage(CMainToolBars& bars, std::function<void(const std::string&)> showFile)
    : CPropertyPage2(kToolBarPageTemplate, "Main Tool Bar"), bars_(bars), showFile_(std::move(showFile))
{
    auto* layout = new QGridLayout(this);
    groups_ = new QListWidget;
    // Controls are named by their numeric ids. Button() finds the push buttons by these names.
    groups_->setObjectName(QString::number(kToolBarGroupList));
    groups_->setStatusTip("Groups");
    buttons_ = new QListWidget;
    buttons_->setObjectName(QString::number(kToolBarButtonList));
    buttons_->setIconSize(QSize(16, 16));
    buttons_->setUniformItemSizes(true);
    // Without tracking, the list gets mouse moves only while a mouse button is held, and hovering
    // would not bring up an item's status tip.
    buttons_->setMouseTracking(true);
    layout->addWidget(groups_, 0, 0, 2, 1);
    layout->addWidget(buttons_, 0, 1, 2, 1);

    auto* side = new QVBoxLayout;
    showButton_ = new QCheckBox("Show Button");
    showButton_->setObjectName(QString::number(kToolBarShowButton));
    showBar_ = new QCheckBox("Show Tool Bar");
    showBar_->setObjectName(QString::number(kToolBarShowBar));
    side->addWidget(showButton_);
    side->addWidget(showBar_);
    side->addStretch();
    const struct {
        int id;
        const char* text;
    } pushes[] = {{kToolBarAllOn, "All On"}, {kToolBarAllOff, "All Off"}, {kToolBarDefault, "&Default"}};
    for (const auto& push : pushes) {
        auto* button = new QPushButton(push.text);
        button->setObjectName(QString::number(push.id));
        // An auto-default button in a dialog can be pressed by Return, which in the name edit
        // should just take the typed name.
        button->setAutoDefault(false);
        side->addWidget(button);
    }
    // Adding the side layout to the page's layout makes the page the parent of its widgets.
    // Button() searches the page's children, so it finds these buttons only from here on.
    layout->addLayout(side, 0, 2);

    // A component button's picture, enlarged, its component's name and the editing buttons, in a
    // column of their own that shows only for a component button (hidden, it takes no room).
    editing_ = new QWidget;
    editing_->setObjectName("componentButtonEditing");
    auto* editing = new QVBoxLayout(editing_);
    editing->setContentsMargins(0, 0, 0, 0);
    grid_ = new CImageEditGrid(editing_);
    grid_->setObjectName(QString::number(kToolBarImageGrid));
    editing->addWidget(grid_);
    nameEdit_ = new QLineEdit;
    nameEdit_->setObjectName(QString::number(kToolBarComponentName));
    nameEdit_->setStatusTip("The name of the component the button places.");
    editing->addWidget(nameEdit_);
    const struct {
        int id;
        const char* text;
    } edits[] = {{kToolBarBrowse, "Browse..."}, {kToolBarFill, "Fill"}, {kToolBarPasteBitmap, "Paste Bitmap"},
                 {kToolBarColour, ""}};
    for (const auto& push : edits) {
        auto* button = new QPushButton(push.text);
        button->setObjectName(QString::number(push.id));
        button->setAutoDefault(false);
        editing->addWidget(button);
    }
    editing->addStretch();
    // This makes editing_, with its buttons, a child of the page. It has to come before the
    // Button(kToolBarColour) call below, which would otherwise find nothing.
    layout->addWidget(editing_, 0, 3);
    editing_->hide();
    Button(kToolBarColour)->setStatusTip("Chooses the colour that painting and Fill use.");

    connect(groups_, &QListWidget::currentRowChanged, this, [this] { FillButtons(); });
    connect(buttons_, &QListWidget::currentRowChanged, this, [this] { OnButtonSelected(); });
    // itemChanged comes for a new icon, tip or text as well as for a check box. The filling_ test
    // drops the changes made by the page's own refreshes, which would otherwise mark the page as
    // modified.
    connect(buttons_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (filling_)
            return;
        working_[static_cast<size_t>(item->data(Qt::UserRole).toInt())].shown = item->checkState() == Qt::Checked;
        OnButtonSelected();
        SetModified(true);
    });
    // clicked comes from the user's action and not from setChecked, so OnButtonSelected can set
    // the box without coming back here.
    connect(showButton_, &QCheckBox::clicked, this, [this](bool checked) {
        const int entry = SelectedEntry();
        if (entry < 0)
            return;
        working_[static_cast<size_t>(entry)].shown = checked;
        RefreshChecks();
        SetModified(true);
    });
    connect(showBar_, &QCheckBox::clicked, this, [this](bool checked) {
        const int group = SelectedGroup();
        if (group < 0)
            return;
        // The flag belongs to the whole group, that is, to one bar. The shown flags of its buttons
        // stay as they are.
        workingBars_[static_cast<size_t>(group)] = checked;
        SetModified(true);
    });
    connect(Button(kToolBarAllOn), &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(Button(kToolBarAllOff), &QPushButton::clicked, this, [this] { SetAll(false); });
    connect(Button(kToolBarDefault), &QPushButton::clicked, this, [this] { SetDefaults(); });
    // Leaving the name edit (or Return in it) takes its text as the button's name.
    connect(nameEdit_, &QLineEdit::editingFinished, this, [this] { StoreName(); });
    connect(Button(kToolBarBrowse), &QPushButton::clicked, this, [this] { Browse(); });
    connect(Button(kToolBarFill), &QPushButton::clicked, this, [this] { Fill(); });
    connect(Button(kToolBarPasteBitmap), &QPushButton::clicked, this, [this] { PasteBitmap(); });
    QPushButton* colour = Button(kToolBarColour);
    // ShowEditing afterwards redraws the button's swatch from the grid's colour.
    connect(colour, &QPushButton::clicked, this, [this, colour] {
        ShowColorPopup(this, grid_->colour, colour, kPopupMoreColors);
        ShowEditing();
    });
    // The grid paints into the shared image that ShowEditing gave it, so this callback has no data
    // to copy and just refreshes the views and marks the page modified.
    grid_->painted = [this] { PictureChanged(); };
    // "Paste Bitmap" follows the clipboard.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { ShowEditing(); });
}

void CMainToolBarPage::changeEvent(QEvent* event)
{
    CPropertyPage2::changeEvent(event);
    // Other kinds of change need no redrawing and end here, after the base class has had them.
    if (event->type() != QEvent::PaletteChange && event->type() != QEvent::ApplicationPaletteChange)
        return;
    // The colours are read again before the repaints are requested, so that the repaints use the
    // new ones.
    UpdateSysColors();
    grid_->update();
    // A list paints on its viewport, so that is the widget to be updated.
    buttons_->viewport()->update();
}

QPushButton* CMainToolBarPage::Button(int id) const
{
    // Null when no push button of the page has this id as its name. A check box with the id is not
    // found either, since the type must match.
    return findChild<QPushButton*>(QString::number(id));
}

uint32_t& CMainToolBarPage::Colour()
{
    // A reference into the grid. Writing through it changes the painting colour but does not
    // redraw the swatch, which ShowEditing does.
    return grid_->colour;
}

void CMainToolBarPage::OnInitDialog()
{
    // Two copies of the same state: the working one takes the edits, the saved one stays untouched
    // for OnCancel.
    saved_ = working_ = bars_.List();
    savedBars_ = workingBars_ = bars_.BarShownFlags();
    const CShortcutState& state = Shortcuts();
    // Pictures have no working copy because painting changes the shared ones directly. This copy
    // is the only way back for OnCancel.
    openedImages_ = state.componentImages;
    savedNames_ = workingNames_ = state.componentNames;
    grid_->colour = 0;
    // A group is listed when one of its buttons can be shown.
    for (int group = 0; group < kMainToolBarCount; ++group) {
        // The search ends at the first entry of the group that the bars have a button for.
        bool listed = false;
        for (size_t i = 0; i < working_.size() && !listed; ++i)
            listed = working_[i].group == group && bars_.HasButton(i);
        if (!listed)
            continue;
        auto* item = new QListWidgetItem(kMainToolBarNames[group], groups_);
        // The group number is stored because skipped groups shift the rows: if group 1 is not
        // listed, group 2 stands in row 1.
        item->setData(Qt::UserRole, group);
    }
    // The group last shown on any of these pages, or the first.
    int& remembered = WindowSettings().toolBarPageGroup;
    // The remembered value is a row of this list, not a group number. With four groups listed, a
    // remembered 5 falls back to row 0. The selection emits currentRowChanged, and that runs
    // FillButtons.
    groups_->setCurrentRow(remembered >= 0 && remembered < groups_->count() ? remembered : 0);
}

int CMainToolBarPage::SelectedGroup() const
{
    const QListWidgetItem* item = groups_->currentItem();
    // The group number stored with the item, or -1 without a selection. Callers test for the
    // negative value before they use it as an array index.
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

int CMainToolBarPage::SelectedEntry() const
{
    const QListWidgetItem* item = buttons_->currentItem();
    // An index into working_, or -1 when no button is selected.
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

int CMainToolBarPage::EditableButton() const
{
    const int entry = SelectedEntry();
    if (entry < 0)
        return -1;
    const int id = working_[static_cast<size_t>(entry)].commandId;
    const int row = FindCommandRow(id);
    // The command must be a component button, have a row in the command table and pass
    // CheckImageOverride for that row. The row is tested first because it is converted to an
    // unsigned index.
    if (!IsComponentButton(id) || row < 0 || !CheckImageOverride(static_cast<size_t>(row)))
        return -1;
    // Turns the command id into the index used for the name and image arrays: the first component
    // button gives 0, the next one 1.
    return id - kFirstComponentButton;
}

void CMainToolBarPage::FillButtons()
{
    // Creating the items sets their check boxes, which must not reach working_ as if the user had
    // clicked.
    filling_ = true;
    FillButtonList(*buttons_, working_, SelectedGroup(), [this](size_t entry) { return bars_.HasButton(entry); },
                   [](int id) { return ShownCommandIcon(id); });
    filling_ = false;
    RefreshItemTexts();
    // Called directly as well, so that the controls are also right when the new group leaves the
    // list without a selection.
    OnButtonSelected();
}

void CMainToolBarPage::OnButtonSelected()
{
    // The name typed for the button selected before is kept first.
    StoreName();
    const int entry = SelectedEntry();
    showButton_->setEnabled(entry >= 0);
    showButton_->setChecked(entry >= 0 && working_[static_cast<size_t>(entry)].shown);
    const int group = SelectedGroup();
    showBar_->setEnabled(group >= 0);
    showBar_->setChecked(group >= 0 && workingBars_[static_cast<size_t>(group)]);
    // Changes only after StoreName has run above. Set earlier, it would make the text typed for
    // the previous button the name of the new one.
    nameButton_ = EditableButton();
    nameEdit_->setText(nameButton_ >= 0 ? QString::fromStdString(workingNames_[static_cast<size_t>(nameButton_)])
                                        : QString());
    ShowEditing();
}

// The editing controls show only for a component button whose picture may be painted.
void CMainToolBarPage::ShowEditing()
{
    const int button = EditableButton();
    const bool editable = button >= 0;
    // The grid gets a pointer to the shared image itself, so painted cells take effect there at
    // once. With no editable button it gets null and is not editable.
    grid_->SetImage(editable ? &Shortcuts().componentImages[static_cast<size_t>(button)] : nullptr, editable);
    editing_->setVisible(editable);
    // Depends on the clipboard too, which is why a change of the clipboard calls this method.
    Button(kToolBarPasteBitmap)->setEnabled(editable && ClipboardHoldsImage());
    // The colour button shows the colour painting uses.
    QPixmap swatch(16, 12);
    swatch.fill(CellColour(grid_->colour));
    Button(kToolBarColour)->setIcon(swatch);
}

// Takes the name edit's text into the working name of button nameButton_, which may no longer be
// the selected one. It is called wherever the text could otherwise be lost or missed: on a new
// selection, before "All On" and "All Off", and in OnOK.
void CMainToolBarPage::StoreName()
{
    if (nameButton_ < 0)
        return;
    std::string& name = workingNames_[static_cast<size_t>(nameButton_)];
    // Surrounding blanks do not count: " R1 " is the same name as "R1". An empty text is taken as
    // well and clears the name.
    const std::string typed = nameEdit_->text().trimmed().toStdString();
    // Ends here when nothing changed, so that just moving through the list does not mark the page
    // as modified.
    if (typed == name)
        return;
    name = typed;
    RefreshItemTexts();
    SetModified(true);
}

void CMainToolBarPage::Browse()
{
    if (EditableButton() < 0)
        return;
    const std::string text = nameEdit_->text().trimmed().toStdString();
    // The text in the edit, even if not yet stored, is handed to the chooser. A null result leaves
    // the name as it was.
    const CCompDef* chosen = PickComponent(this, false, false, &text, showFile_);
    if (!chosen)
        return;
    nameEdit_->setText(QString::fromStdString(chosen->name));
    // setText does not emit editingFinished, so the chosen name has to be stored explicitly.
    StoreName();
}

void CMainToolBarPage::Fill()
{
    const int button = EditableButton();
    if (button < 0)
        return;
    // Overwrites the whole shared picture with the painting colour. The page can bring the earlier
    // one back by OnCancel.
    Shortcuts().componentImages[static_cast<size_t>(button)].fill(grid_->colour);
    PictureChanged();
}

void CMainToolBarPage::PasteBitmap()
{
    const int button = EditableButton();
    // When the clipboard gives no cells, the method ends without marking the page as modified.
    if (button < 0 || !PasteClipboardCells(&Shortcuts().componentImages[static_cast<size_t>(button)]))
        return;
    PictureChanged();
}

// A painted cell, "Fill" or "Paste Bitmap": the grid and the items that show the picture again.
void CMainToolBarPage::PictureChanged()
{
    grid_->update();
    // setIcon emits itemChanged, and the handler would take it for a check-box change.
    filling_ = true;
    for (int row = 0; row < buttons_->count(); ++row) {
        QListWidgetItem* item = buttons_->item(row);
        item->setIcon(ShownCommandIcon(working_[static_cast<size_t>(item->data(Qt::UserRole).toInt())].commandId));
    }
    filling_ = false;
    SetModified(true);
}

// A component button's item names the component of its working name in its prompt.
void CMainToolBarPage::RefreshItemTexts()
{
    // Item changes made here are no check-box changes.
    const bool filling = filling_;
    // The earlier value is put back at the end instead of false, so a caller that is itself
    // filling the list keeps its guard.
    filling_ = true;
    for (int row = 0; row < buttons_->count(); ++row) {
        QListWidgetItem* item = buttons_->item(row);
        const int id = working_[static_cast<size_t>(item->data(Qt::UserRole).toInt())].commandId;
        // Other commands keep the prompt that FillButtonList gave them.
        if (!IsComponentButton(id))
            continue;
        const std::string& name = workingNames_[static_cast<size_t>(id - kFirstComponentButton)];
        // Null when no loaded component has this name, which includes a button whose name is
        // empty. The item then says that it is unassigned.
        const CCompDef* definition = FindLoadedComponentNamed(name);
        const QString text =
            QString::fromStdString(definition ? definition->GetDisplayName() : "Unassigned component button.");
        item->setStatusTip(text);
        item->setToolTip(text);
    }
    filling_ = filling;
}

void CMainToolBarPage::RefreshChecks()
{
    filling_ = true;
    RefreshButtonChecks(*buttons_, working_);
    filling_ = false;
    // The current row has not changed, so no signal would update the "Show Button" box. It is done
    // here.
    OnButtonSelected();
}

void CMainToolBarPage::SetAll(bool shown)
{
    // A name still being typed must count in the test below. Otherwise "All On" would leave its
    // button off.
    StoreName();
    // A component button without a name stays off.
    for (ToolBarButton& entry : working_)
        entry.shown = shown && (!IsComponentButton(entry.commandId) ||
                                !workingNames_[static_cast<size_t>(entry.commandId - kFirstComponentButton)].empty());
    // "All On" also shows the bars, while "All Off" leaves the bar flags alone and hides just the
    // buttons.
    if (shown)
        workingBars_.fill(true);
    RefreshChecks();
    SetModified(true);
}

void CMainToolBarPage::SetDefaults()
{
    // The built-in pictures and names of the component buttons, then every button's default.
    const CShortcutState defaults;
    // Takes effect in the shared state at once, as painting does. openedImages_ is not touched, so
    // Cancel still restores the user's pictures.
    Shortcuts().componentImages = defaults.componentImages;
    workingNames_ = defaults.componentNames;
    // Separates the name edit from its button. RefreshChecks leads to StoreName, which would
    // otherwise write the old text still in the edit over the default name.
    nameButton_ = -1;
    working_ = bars_.Defaults();
    workingBars_.fill(true);
    PictureChanged();
    RefreshItemTexts();
    RefreshChecks();
    SetModified(true);
}

// Selects the component button with this command id, changing the group if needed. False when the
// button is not in the list.
bool CMainToolBarPage::SelectButton(int id)
{
    // Changing the group row refills buttons_ at once through currentRowChanged, so the loop below
    // already searches the component buttons.
    for (int row = 0; row < groups_->count(); ++row)
        if (groups_->item(row)->data(Qt::UserRole).toInt() == kComponentGroup)
            groups_->setCurrentRow(row);
    for (int row = 0; row < buttons_->count(); ++row)
        if (working_[static_cast<size_t>(buttons_->item(row)->data(Qt::UserRole).toInt())].commandId == id) {
            buttons_->setCurrentRow(row);
            return true;
        }
    return false;
}

void CMainToolBarPage::OnOK()
{
    // Takes a name whose edit has not yet lost the focus, so that the checks below see it.
    StoreName();
    // Without a Component group on the page the user cannot correct a name, so names are then
    // neither checked nor written back.
    bool componentsListed = false;
    for (int row = 0; row < groups_->count(); ++row)
        componentsListed |= groups_->item(row)->data(Qt::UserRole).toInt() == kComponentGroup;
    if (componentsListed) {
        // A name given on this page must be a component of the libraries, and a shown button
        // needs a name. A name the button had already stands (the bar shows such a button only
        // while a loaded library holds its component, keeping the user's choice to show it).
        for (size_t entry = 0; entry < working_.size(); ++entry) {
            const int id = working_[entry].commandId;
            if (!IsComponentButton(id))
                continue;
            const size_t button = static_cast<size_t>(id - kFirstComponentButton);
            const std::string& name = workingNames_[button];
            const bool renamed = name != savedNames_[button];
            const bool unnamedShown = working_[entry].shown && name.empty();
            // A name cleared from a hidden button passes, as does an unknown name that has not
            // changed since the page opened. A shown button without a name, or a new name that is
            // in no library, is refused.
            if (unnamedShown || (renamed && !name.empty() && !IsLibraryComponentName(name))) {
                if (CPageSheet* sheet = GetParentSheet()) {
                    if (auto* tree = qobject_cast<CTreePropertySheet*>(sheet))
                        tree->SetActivePage(this);
                    // Keeps the sheet open. In a tree sheet this page is brought to the front
                    // first, so that the button selected below can be seen.
                    sheet->SetVeto();
                }
                SelectButton(id);
                WaitDialog(nullptr, 0, "sF", 'E', "%s", "Component name not found.");
                // Leaves at the first refused button, before the names, the remembered group or
                // the bars have been written.
                return;
            }
        }
    }
    // Stores the row, as OnInitDialog expects, and not the group number.
    WindowSettings().toolBarPageGroup = groups_->currentRow();
    if (componentsListed)
        Shortcuts().componentNames = workingNames_;
    bars_.Apply(working_, workingBars_);
    bars_.RefreshButtons(true);
}

// Goes back to the state at opening. OnOK does not renew the saved copies, so this also undoes
// what an earlier Apply handed to the bars.
void CMainToolBarPage::OnCancel()
{
    Shortcuts().componentImages = openedImages_;
    Shortcuts().componentNames = savedNames_;
    bars_.Apply(saved_, savedBars_);
    bars_.RefreshButtons(true);
}

// ---- CPaletteNamesPage ----

CPaletteNamesPage::CPaletteNamesPage(CMainToolBars* bars)
    : CPropertyPage2(kPaletteNamesTemplate, "Component Palettes"), bars_(bars)
{
    setStatusTip("Names the component palettes and chooses which are shown.");
    auto* layout = new QGridLayout(this);
    // Palettes count from 0 in the arrays and ids and from 1 on screen: i = 0 is "Palette 1", with
    // edit 117 and box 1108.
    for (int i = 0; i < kPaletteCount; ++i) {
        layout->addWidget(new QLabel(QString("Palette %1").arg(i + 1), this), i, 0);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(kPaletteNameFirstEdit + i));
        layout->addWidget(edit, i, 1);
        auto* box = new QCheckBox("Show", this);
        box->setObjectName(QString::number(kPaletteShowFirstBox + i));
        layout->addWidget(box, i, 2);
        names_[static_cast<size_t>(i)] = edit;
        shown_[static_cast<size_t>(i)] = box;
        // textEdited and clicked come from the user and not from setText or setChecked, so filling
        // the page in OnInitDialog does not mark it as modified.
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(true); });
        connect(box, &QCheckBox::clicked, this, [this] { SetModified(true); });
    }
    // The empty row below the last palette takes the spare height and keeps the palettes together
    // at the top.
    layout->setRowStretch(kPaletteCount, 1);
}

void CPaletteNamesPage::OnInitDialog()
{
    const CComponentPalettes& palettes = ComponentPalettes();
    openedNames_ = palettes.names;
    openedShown_ = palettes.shown;
    for (int i = 0; i < kPaletteCount; ++i) {
        const size_t at = static_cast<size_t>(i);
        names_[at]->setText(QString::fromStdString(palettes.names[at]));
        // PaletteComponentCount takes palette numbers from 1, hence i + 1.
        shown_[at]->setEnabled(PaletteComponentCount(i + 1) > 0);
        // A disabled box still shows its stored flag. OnOK therefore writes the same flag back,
        // and a palette that is empty for now keeps its setting.
        shown_[at]->setChecked(palettes.shown[at]);
    }
}

void CPaletteNamesPage::OnOK()
{
    CComponentPalettes& palettes = ComponentPalettes();
    for (size_t i = 0; i < static_cast<size_t>(kPaletteCount); ++i) {
        const QString name = names_[i]->text().trimmed();
        // An edit left empty or holding only blanks keeps the palette's present name, so a name
        // cannot be cleared here.
        if (!name.isEmpty())
            palettes.names[i] = name.toStdString();
        palettes.shown[i] = shown_[i]->isChecked();
    }
    // The names and flags are stored even without bars; there is just nothing to show them on.
    if (bars_)
        bars_->ApplyPalettes();
}

void CPaletteNamesPage::OnCancel()
{
    CComponentPalettes& palettes = ComponentPalettes();
    palettes.names = openedNames_;
    palettes.shown = openedShown_;
    if (bars_)
        bars_->ApplyPalettes();
}


// ---- CWindowToolBarPage ----

namespace toolbar_pages {

// The names of the button groups in the lists of the pages.
constexpr const char* kGroupNames[] = {"File", "Edit",   "Component", "Windows", "Options", "Analysis", "Design",
                                       "Help", "Box",    "Mode",      "View",    "Scope",   "Cursor"};
// Ties a radio button's id and text to the side value kept in the list. Build creates the buttons
// from this table, and OnInitDialog finds the one to check with it.
struct CSideChoice {
    int id;
    int side;
    const char* text;
};
constexpr CSideChoice kSides[] = {{kToolBarSideLeft, kToolBarLeft, "Left"},
              {kToolBarSideTop, kToolBarTop, "Top"},
              {kToolBarSideRight, kToolBarRight, "Right"},
              {kToolBarSideBottom, kToolBarBottom, "Bottom"}};

} // namespace toolbar_pages

// Keeps a pointer to the bar and a function that refers to it, so the bar must live as long as the
// page is used.
CWindowToolBarPage::CWindowToolBarPage(CToolBar2& bar)
    : CPropertyPage2(kWindowToolBarPageTemplate, "Tool Bar"), bar_(&bar), kind_(bar.Kind())
{
    hasButton_ = [&bar](int id) { return bar.HasButton(id); };
    Build();
}

// bar_ stays null here, which makes OnInitDialog and OnOK work on the kind's list instead of an
// open window's bar.
CWindowToolBarPage::CWindowToolBarPage(int kind, std::function<bool(int)> hasButton)
    : CPropertyPage2(kWindowToolBarPageTemplate, "Tool Bar"), kind_(kind), hasButton_(std::move(hasButton))
{
    Build();
}

// The part common to both constructors. The lists stay empty until OnInitDialog, whose selection
// of a group runs FillButtons through the connections made here.
void CWindowToolBarPage::Build()
{
    auto* layout = new QGridLayout(this);
    groups_ = new QListWidget;
    groups_->setObjectName(QString::number(kToolBarGroupList));
    groups_->setStatusTip("Groups");
    buttons_ = new QListWidget;
    buttons_->setObjectName(QString::number(kToolBarButtonList));
    buttons_->setIconSize(QSize(16, 16));
    buttons_->setUniformItemSizes(true);
    layout->addWidget(groups_, 0, 0, 2, 1);
    layout->addWidget(buttons_, 0, 1, 2, 1);
    auto* side = new QVBoxLayout;
    showButton_ = new QCheckBox("Show Button");
    showButton_->setObjectName(QString::number(kToolBarShowButton));
    side->addWidget(showButton_);
    auto* position = new QGroupBox("Position");
    auto* positions = new QVBoxLayout(position);
    for (const auto& entry : kSides) {
        auto* radio = new QRadioButton(entry.text);
        radio->setObjectName(QString::number(entry.id));
        positions->addWidget(radio);
        // The side is copied into the handler, which runs long after the loop has ended. Checking
        // a button in OnInitDialog emits no clicked and so changes nothing.
        connect(radio, &QRadioButton::clicked, this, [this, s = entry.side] {
            working_.side = s;
            SetModified(true);
        });
    }
    side->addWidget(position);
    side->addStretch();
    const struct {
        int id;
        const char* text;
    } pushes[] = {{kToolBarAllOn, "All On"}, {kToolBarAllOff, "All Off"}, {kToolBarDefault, "&Default"}};
    for (const auto& push : pushes) {
        auto* button = new QPushButton(push.text);
        button->setObjectName(QString::number(push.id));
        side->addWidget(button);
    }
    layout->addLayout(side, 0, 2);

    connect(groups_, &QListWidget::currentRowChanged, this, [this] { FillButtons(); });
    connect(buttons_, &QListWidget::currentRowChanged, this, [this] { OnButtonSelected(); });
    // As the items are filled or refreshed, filling_ is up and the change is ignored. A user's
    // click is written to the entry whose index the item holds.
    connect(buttons_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (filling_)
            return;
        working_.list[static_cast<size_t>(item->data(Qt::UserRole).toInt())].shown = item->checkState() == Qt::Checked;
        OnButtonSelected();
        SetModified(true);
    });
    connect(showButton_, &QCheckBox::clicked, this, [this](bool checked) {
        const QListWidgetItem* item = buttons_->currentItem();
        if (!item)
            return;
        working_.list[static_cast<size_t>(item->data(Qt::UserRole).toInt())].shown = checked;
        RefreshChecks();
        SetModified(true);
    });
    // Reaches the entries of every group, not just the one on view. The handlers below keep copies
    // of this function, so it may go out of scope with Build.
    const auto setAll = [this](bool shown) {
        for (ToolBarButton& entry : working_.list)
            entry.shown = shown;
        RefreshChecks();
        SetModified(true);
    };
    connect(Button(kToolBarAllOn), &QPushButton::clicked, this, [setAll] { setAll(true); });
    connect(Button(kToolBarAllOff), &QPushButton::clicked, this, [setAll] { setAll(false); });
    connect(Button(kToolBarDefault), &QPushButton::clicked, this, [this] {
        // The buttons' defaults for the screen; the side stays as chosen.
        CKindToolBar defaults;
        InitKindToolBarList(kind_, PrimaryScreenWidth(), &defaults);
        // Entries are matched by position, and the loop stops at the shorter list. With 30 working
        // entries and 28 defaults, entries 28 and 29 keep their flags.
        for (size_t i = 0; i < working_.list.size() && i < defaults.list.size(); ++i)
            working_.list[i].shown = defaults.list[i].shown;
        RefreshChecks();
        SetModified(true);
    });
}

QPushButton* CWindowToolBarPage::Button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

QRadioButton* CWindowToolBarPage::SideButton(int id) const
{
    return findChild<QRadioButton*>(QString::number(id));
}

bool CWindowToolBarPage::Listed(size_t entry) const
{
    const ToolBarButton& button = working_.list[entry];
    // The order matters: hasButton_ is asked only about an entry with a command and a row that is
    // not negative.
    return button.commandId != 0 && button.row >= 0 && hasButton_(button.commandId);
}

void CWindowToolBarPage::OnInitDialog()
{
    // The working copy comes from the open window's bar or, without one, from the list of the
    // kind.
    if (bar_) {
        working_.list = bar_->List();
        working_.side = bar_->Side();
    } else {
        GetKindToolBarList(kind_, PrimaryScreenWidth(), &working_);
    }
    // A side outside the range from kToolBarLeft to kToolBarBottom shows as "Top". working_.side
    // itself is not corrected, so it stays as read unless the user clicks a side.
    for (const auto& entry : kSides)
        if (entry.side == (working_.side >= kToolBarLeft && working_.side <= kToolBarBottom ? working_.side : kToolBarTop))
            SideButton(entry.id)->setChecked(true);
    // The group number is also the index into kGroupNames, so a new group needs its name at the
    // matching place in that table.
    for (int group = 0; group < static_cast<int>(std::size(kGroupNames)); ++group) {
        bool listed = false;
        for (size_t i = 0; i < working_.list.size() && !listed; ++i)
            listed = working_.list[i].group == group && Listed(i);
        if (!listed)
            continue;
        auto* item = new QListWidgetItem(kGroupNames[group], groups_);
        item->setData(Qt::UserRole, group);
    }
    // The same setting as on the main tool bar page. It is a row number, so it can point to a
    // different group here, or past the end, in which case the first row is used.
    const int remembered = WindowSettings().toolBarPageGroup;
    groups_->setCurrentRow(remembered >= 0 && remembered < groups_->count() ? remembered : 0);
}

void CWindowToolBarPage::FillButtons()
{
    filling_ = true;
    const QListWidgetItem* current = groups_->currentItem();
    FillButtonList(*buttons_, working_.list, current ? current->data(Qt::UserRole).toInt() : -1,
                   [this](size_t entry) { return Listed(entry); }, [](int id) { return ShownCommandIcon(id); });
    filling_ = false;
    // Also covers a list that ended up empty, where the "Show Button" box has to be disabled.
    OnButtonSelected();
}

void CWindowToolBarPage::OnButtonSelected()
{
    const QListWidgetItem* item = buttons_->currentItem();
    showButton_->setEnabled(item != nullptr);
    // The null test comes first, so without a selection the box is simply cleared.
    showButton_->setChecked(item && working_.list[static_cast<size_t>(item->data(Qt::UserRole).toInt())].shown);
}

void CWindowToolBarPage::RefreshChecks()
{
    filling_ = true;
    RefreshButtonChecks(*buttons_, working_.list);
    filling_ = false;
    OnButtonSelected();
}

// Nothing outside the page changes before this point, so the page needs no OnCancel of its own.
void CWindowToolBarPage::OnOK()
{
    WindowSettings().toolBarPageGroup = groups_->currentRow();
    if (bar_) {
        // List() and Side() give access to the bar's own values. Both are set before CreateBar, so
        // that the rebuilt bar can use them.
        bar_->List() = working_.list;
        bar_->Side() = working_.side;
        bar_->CreateBar();
        // The change stays with this one window; the kind's list is not touched.
        return;
    }
    SetKindToolBarList(kind_, working_);
}
