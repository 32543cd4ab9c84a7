#include "gui/toolbar_pages.h"

#include "app/window_settings.h"
#include "gui/button_images.h"
#include "gui/command_table.h"
#include "gui/toolbar_bars.h"
#include "gui/toolbar_icons.h"

#include <QCheckBox>
#include <QGridLayout>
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

// The prompt of a command without its tip line.
QString PromptText(int id)
{
    const CMainCommandRow* row = FindMainCommand(id);
    if (!row)
        return QString();
    const QString prompt = QString::fromUtf8(row->prompt);
    return prompt.left(prompt.indexOf('\n'));
}

// Fills the button list with the entries of the group that listed accepts: each its picture, its
// check box by its shown flag and the command's prompt; the first one is selected.
void FillButtonList(QListWidget& buttons, const std::vector<ToolBarButton>& entries, int group,
                    const std::function<bool(size_t)>& listed, const std::function<QIcon(int)>& picture)
{
    buttons.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].group != group || !listed(i))
            continue;
        const int id = entries[i].commandId;
        auto* item = new QListWidgetItem(picture(id), QString(), &buttons);
        item->setData(Qt::UserRole, static_cast<int>(i));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(entries[i].shown ? Qt::Checked : Qt::Unchecked);
        item->setSizeHint(QSize(0, kItemHeight));
        item->setStatusTip(PromptText(id));
        item->setToolTip(PromptText(id));
    }
    if (buttons.count() > 0)
        buttons.setCurrentRow(0);
}

// Every item's check box again by its entry's shown flag.
void RefreshButtonChecks(QListWidget& buttons, const std::vector<ToolBarButton>& entries)
{
    for (int row = 0; row < buttons.count(); ++row) {
        QListWidgetItem* item = buttons.item(row);
        item->setCheckState(entries[static_cast<size_t>(item->data(Qt::UserRole).toInt())].shown ? Qt::Checked
                                                                                                 : Qt::Unchecked);
    }
}

} // namespace toolbar_pages

using namespace toolbar_pages;

CMainToolBarPage::CMainToolBarPage(CMainToolBars& bars)
    : CPropertyPage2(kToolBarPageTemplate, "Main Tool Bar"), bars_(bars)
{
    auto* layout = new QGridLayout(this);
    groups_ = new QListWidget;
    groups_->setObjectName(QString::number(kToolBarGroupList));
    groups_->setStatusTip("Groups");
    buttons_ = new QListWidget;
    buttons_->setObjectName(QString::number(kToolBarButtonList));
    buttons_->setIconSize(QSize(16, 16));
    buttons_->setUniformItemSizes(true);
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
        side->addWidget(button);
    }
    layout->addLayout(side, 0, 2);

    connect(groups_, &QListWidget::currentRowChanged, this, [this] { FillButtons(); });
    connect(buttons_, &QListWidget::currentRowChanged, this, [this] { OnButtonSelected(); });
    connect(buttons_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (filling_)
            return;
        working_[static_cast<size_t>(item->data(Qt::UserRole).toInt())].shown = item->checkState() == Qt::Checked;
        OnButtonSelected();
        SetModified(true);
    });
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
        workingBars_[static_cast<size_t>(group)] = checked;
        SetModified(true);
    });
    connect(Button(kToolBarAllOn), &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(Button(kToolBarAllOff), &QPushButton::clicked, this, [this] { SetAll(false); });
    connect(Button(kToolBarDefault), &QPushButton::clicked, this, [this] { SetDefaults(); });
}

QPushButton* CMainToolBarPage::Button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

void CMainToolBarPage::OnInitDialog()
{
    saved_ = working_ = bars_.List();
    savedBars_ = workingBars_ = bars_.BarShownFlags();
    // A group is listed when one of its buttons can be shown.
    for (int group = 0; group < kMainToolBarCount; ++group) {
        bool listed = false;
        for (size_t i = 0; i < working_.size() && !listed; ++i)
            listed = working_[i].group == group && bars_.HasButton(i);
        if (!listed)
            continue;
        auto* item = new QListWidgetItem(kMainToolBarNames[group], groups_);
        item->setData(Qt::UserRole, group);
    }
    // The group last shown on any of these pages, or the first.
    int& remembered = WindowSettings().toolBarPageGroup;
    groups_->setCurrentRow(remembered >= 0 && remembered < groups_->count() ? remembered : 0);
}

int CMainToolBarPage::SelectedGroup() const
{
    const QListWidgetItem* item = groups_->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

int CMainToolBarPage::SelectedEntry() const
{
    const QListWidgetItem* item = buttons_->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void CMainToolBarPage::FillButtons()
{
    filling_ = true;
    FillButtonList(*buttons_, working_, SelectedGroup(), [this](size_t entry) { return bars_.HasButton(entry); },
                   [](int id) { return CommandIcon(id); });
    filling_ = false;
    OnButtonSelected();
}

void CMainToolBarPage::OnButtonSelected()
{
    const int entry = SelectedEntry();
    showButton_->setEnabled(entry >= 0);
    showButton_->setChecked(entry >= 0 && working_[static_cast<size_t>(entry)].shown);
    const int group = SelectedGroup();
    showBar_->setEnabled(group >= 0);
    showBar_->setChecked(group >= 0 && workingBars_[static_cast<size_t>(group)]);
}

void CMainToolBarPage::RefreshChecks()
{
    filling_ = true;
    RefreshButtonChecks(*buttons_, working_);
    filling_ = false;
    OnButtonSelected();
}

void CMainToolBarPage::SetAll(bool shown)
{
    // A component button without a name stays off.
    for (ToolBarButton& entry : working_)
        entry.shown = shown && (!IsComponentButton(entry.commandId) ||
                                !Shortcuts().componentNames[static_cast<size_t>(entry.commandId - kFirstComponentButton)].empty());
    if (shown)
        workingBars_.fill(true);
    RefreshChecks();
    SetModified(true);
}

void CMainToolBarPage::SetDefaults()
{
    working_ = bars_.Defaults();
    workingBars_.fill(true);
    RefreshChecks();
    SetModified(true);
}

void CMainToolBarPage::OnOK()
{
    WindowSettings().toolBarPageGroup = groups_->currentRow();
    bars_.Apply(working_, workingBars_);
}

void CMainToolBarPage::OnCancel()
{
    bars_.Apply(saved_, savedBars_);
}

// ---- CPaletteNamesPage ----

CPaletteNamesPage::CPaletteNamesPage(CMainToolBars* bars)
    : CPropertyPage2(kPaletteNamesTemplate, "Component Palettes"), bars_(bars)
{
    setStatusTip("Names the component palettes and chooses which are shown.");
    auto* layout = new QGridLayout(this);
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
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(true); });
        connect(box, &QCheckBox::clicked, this, [this] { SetModified(true); });
    }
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
        shown_[at]->setEnabled(PaletteComponentCount(i + 1) > 0);
        shown_[at]->setChecked(palettes.shown[at]);
    }
}

void CPaletteNamesPage::OnOK()
{
    CComponentPalettes& palettes = ComponentPalettes();
    for (size_t i = 0; i < static_cast<size_t>(kPaletteCount); ++i) {
        const QString name = names_[i]->text().trimmed();
        if (!name.isEmpty())
            palettes.names[i] = name.toStdString();
        palettes.shown[i] = shown_[i]->isChecked();
    }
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

CWindowToolBarPage::CWindowToolBarPage(CToolBar2& bar)
    : CPropertyPage2(kWindowToolBarPageTemplate, "Tool Bar"), bar_(&bar), kind_(bar.Kind())
{
    hasButton_ = [&bar](int id) { return bar.HasButton(id); };
    Build();
}

CWindowToolBarPage::CWindowToolBarPage(int kind, std::function<bool(int)> hasButton)
    : CPropertyPage2(kWindowToolBarPageTemplate, "Tool Bar"), kind_(kind), hasButton_(std::move(hasButton))
{
    Build();
}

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
    return button.commandId != 0 && button.row >= 0 && hasButton_(button.commandId);
}

void CWindowToolBarPage::OnInitDialog()
{
    if (bar_) {
        working_.list = bar_->List();
        working_.side = bar_->Side();
    } else {
        GetKindToolBarList(kind_, PrimaryScreenWidth(), &working_);
    }
    for (const auto& entry : kSides)
        if (entry.side == (working_.side >= kToolBarLeft && working_.side <= kToolBarBottom ? working_.side : kToolBarTop))
            SideButton(entry.id)->setChecked(true);
    for (int group = 0; group < static_cast<int>(std::size(kGroupNames)); ++group) {
        bool listed = false;
        for (size_t i = 0; i < working_.list.size() && !listed; ++i)
            listed = working_.list[i].group == group && Listed(i);
        if (!listed)
            continue;
        auto* item = new QListWidgetItem(kGroupNames[group], groups_);
        item->setData(Qt::UserRole, group);
    }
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
    OnButtonSelected();
}

void CWindowToolBarPage::OnButtonSelected()
{
    const QListWidgetItem* item = buttons_->currentItem();
    showButton_->setEnabled(item != nullptr);
    showButton_->setChecked(item && working_.list[static_cast<size_t>(item->data(Qt::UserRole).toInt())].shown);
}

void CWindowToolBarPage::RefreshChecks()
{
    filling_ = true;
    RefreshButtonChecks(*buttons_, working_.list);
    filling_ = false;
    OnButtonSelected();
}

void CWindowToolBarPage::OnOK()
{
    WindowSettings().toolBarPageGroup = groups_->currentRow();
    if (bar_) {
        bar_->List() = working_.list;
        bar_->Side() = working_.side;
        bar_->CreateBar();
        return;
    }
    SetKindToolBarList(kind_, working_);
}
