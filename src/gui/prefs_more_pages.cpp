/*
 * Builds the language, palette and combinations pages of the Preferences dialog and carries their
 * values to and from the program's global settings. OnInitDialog has to run first: it takes the
 * copy that OnCancel later writes back, and it fills the controls. The pages differ in when an
 * edit becomes live. The language choice waits for OnOK, the shortcut check box acts on the click,
 * palette colours sit in a working array until they are applied, and the combinations page holds
 * pointers straight to the live series.
 */
#include "gui/prefs_more_pages.h"

#include "gui/colour_grid.h"
#include "gui/format_dialog.h"
#include "gui/prefs_dialog.h"
#include "gui/main_frame_window.h"
#include "app/shortcut_table.h"
#include "gui/draw_context.h"
#include "platform/draw_styles.h"
#include "support/date_time_text.h"
#include "support/wait_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <strings.h>

namespace prefs_more_pages {

// A list item's text: the language's own name, and its English name before it when they differ.
QString LanguageItemText(const CLanguageForm& form)
{
    // The comparison ignores case, so a language called "English" in both fields is listed once as
    // "English". With the names "German" and "Deutsch" the item reads "German (Deutsch)".
    const QString name = QString::fromUtf8(form.name);
    const QString english = QString::fromUtf8(form.englishName);
    return name.compare(english, Qt::CaseInsensitive) == 0 ? name : english + QString(" (%1)").arg(name);
}

constexpr const char* kAutoText = "<Auto>";

// The flag, and the key texts of the frame's tips and buttons written again with it.
void SetEnglishShortcutKeys(bool on)
{
    // The flag is set before the loop because the frames write their key texts from it. Top-level
    // windows that are not main frames are passed over by the cast.
    Shortcuts().englishKeys = on;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* frame = qobject_cast<CMainFrameWindow*>(window))
            frame->ApplyShortcutKeys();
}

} // namespace prefs_more_pages

// ---- International Settings ----

CPrefLanguagePage::CPrefLanguagePage() : CPropertyPage2(kPrefLanguagePage, "International Settings")
{
    setObjectName("prefPage375");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Language", this));
    list_ = new QListWidget(this);
    list_->setObjectName(QString("control%1").arg(kLanguageList));
    layout->addWidget(list_, 1);
    english_ = new QCheckBox("Use English Shortcut Keys", this);
    english_->setObjectName(QString("control%1").arg(kLanguageEnglishKeys));
    layout->addWidget(english_);
    // The toggled signal also fires when code changes the box, not just on a click, which is why
    // OnInitDialog blocks it while setting the first state. The box does not go through
    // OnControlChanged, since its effect is immediate.
    connect(english_, &QCheckBox::toggled, this, [](bool on) { prefs_more_pages::SetEnglishShortcutKeys(on); });
    auto* restart = new QLabel("Changes will not take effect until after you restart Ondrix.", this);
    restart->setObjectName(QString("control%1").arg(kLanguageRestartLabel));
    layout->addWidget(restart);
    connect(list_, &QListWidget::currentRowChanged, this, [this] { OnControlChanged(); });
}

// Keeps the two settings for OnCancel, then rebuilds the list from nothing, so a repeated call
// does not double the rows. Each language row carries its code in UserRole; the "<Auto>" row
// carries an empty one, which OnOK turns back into "Auto".
void CPrefLanguagePage::OnInitDialog()
{
    kept_ = LanguageSetting();
    keptEnglish_ = Shortcuts().englishKeys;
    {
        // Without the blocker, setting the box would run SetEnglishShortcutKeys and rewrite the
        // key texts of the frames just because the page was opened.
        const QSignalBlocker quiet(english_);
        english_->setChecked(keptEnglish_);
    }
    // Filling the list and choosing its row would otherwise emit currentRowChanged, and the page
    // would count as changed before the user has touched it.
    list_->blockSignals(true);
    list_->clear();
    auto* automatic = new QListWidgetItem(prefs_more_pages::kAutoText, list_);
    automatic->setData(Qt::UserRole, QString());
    for (const CLanguageForm& form : LanguageForms()) {
        auto* item = new QListWidgetItem(prefs_more_pages::LanguageItemText(form), list_);
        item->setData(Qt::UserRole, QString::fromLatin1(form.code));
    }
    // "Auto" selects "<Auto>", a code its language; a setting no language has selects nothing.
    list_->setCurrentRow(-1);
    if (strcasecmp(kept_.c_str(), "Auto") == 0) {
        list_->setCurrentRow(0);
    } else {
        // The search starts at row 1 because row 0 is "<Auto>" with its empty code; an empty
        // setting would match it otherwise. Codes are compared without regard to case, as "Auto"
        // is above.
        for (int row = 1; row < list_->count(); ++row)
            if (list_->item(row)->data(Qt::UserRole).toString().compare(QString::fromStdString(kept_),
                                                                         Qt::CaseInsensitive) == 0) {
                list_->setCurrentRow(row);
                break;
            }
    }
    list_->blockSignals(false);
}

void CPrefLanguagePage::OnOK()
{
    // Qt can make an item current without selecting it, for example when the list takes the
    // keyboard focus. Testing the selection too keeps a setting that matched no row from being
    // overwritten by an item the user did not pick.
    const QListWidgetItem* item = list_->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString code = item->data(Qt::UserRole).toString();
    LanguageSetting() = code.isEmpty() ? "Auto" : code.toStdString();
}

void CPrefLanguagePage::OnCancel()
{
    // The language goes back without further work, but the shortcut flag has already taken effect
    // on the frames. Their key texts are therefore written again, and just when the flag differs
    // from the kept one.
    LanguageSetting() = kept_;
    if (Shortcuts().englishKeys != keptEnglish_)
        prefs_more_pages::SetEnglishShortcutKeys(keptEnglish_);
}

// ---- Color Palettes ----

CPaletteCell::CPaletteCell(CPrefPalettesPage& page, int index) : QAbstractButton(&page), page_(page), index_(index)
{
    // The control number is the first cell's plus the index, so cell 20 is "control19820". Cells
    // below 16 are disabled and so send no clicks, which keeps the fixed colours fixed.
    setObjectName(QString("control%1").arg(kPaletteFirstCell + index));
    setEnabled(index >= kPaletteSmallSize);
    setToolTip(QString("#%1").arg(index));
}

QSize CPaletteCell::sizeHint() const
{
    const int size = ColorCellSize() + 4;
    return {size, size};
}

void CPaletteCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A one-pixel outline from drawRect reaches one pixel past the rectangle's width and height.
    // In a cell 20 pixels wide, this box is outlined from pixel 1 to 18, which leaves pixels 0 and
    // 19 free for the focus frame drawn below.
    const QRect box = rect().adjusted(1, 1, -2, -2);
    // The cell stores no colour of its own and asks the page at paint time. Code that changes a
    // working colour must therefore call update() on the cell, as ChooseCell and SetDefaults do.
    painter.fillRect(box, ToQColor(page_.Working(index_)));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(box);
    if (hasFocus())
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

CPrefPalettesPage::CPrefPalettesPage() : CPropertyPage2(kPrefPalettesPage, "Color Palettes")
{
    setObjectName("prefPage18413");
    auto* layout = new QVBoxLayout(this);
    // Adds the cells from first up to but not including last, 16 to a row, and records them in
    // cells_ by palette index. In the second group index 63 gives 63 - 16 = 47, so it lands in row
    // 2, column 15.
    const auto addGroup = [this, layout](const char* title, int first, int last) {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        grid->setSpacing(1);
        for (int i = first; i < last; ++i) {
            auto* cell = new CPaletteCell(*this, i);
            cells_[static_cast<size_t>(i)] = cell;
            grid->addWidget(cell, (i - first) / 16, (i - first) % 16);
            connect(cell, &QAbstractButton::clicked, this, [this, i] { ChooseCell(i); });
        }
        layout->addWidget(box);
    };
    addGroup("Fixed", 0, kPaletteSmallSize);
    addGroup("User Changeable", kPaletteSmallSize, kPaletteSize);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    default_ = new QPushButton("Default", this);
    default_->setObjectName(QString("control%1").arg(kPaletteDefaultButton));
    buttons->addWidget(default_);
    layout->addLayout(buttons);
    layout->addStretch();
    connect(default_, &QPushButton::clicked, this, &CPrefPalettesPage::SetDefaults);
}

// Fills both arrays from the live palette. The fixed colours are copied too, because the cells
// paint from the working array.
void CPrefPalettesPage::OnInitDialog()
{
    for (int i = 0; i < kPaletteSize; ++i)
        working_[static_cast<size_t>(i)] = backup_[static_cast<size_t>(i)] = PaletteColor(i);
}

void CPrefPalettesPage::ChooseCell(int index)
{
    // The method is public and can be called without a click, so the range is tested here as well
    // as through the disabled cells. It also protects the array accesses below.
    if (index < kPaletteSmallSize || index >= kPaletteSize)
        return;
    // The chooser works on a local copy, so a cancelled choice leaves the working colour as it
    // was.
    uint32_t color = working_[static_cast<size_t>(index)];
    if (!ChooseMoreColors(this, color))
        return;
    working_[static_cast<size_t>(index)] = color;
    cells_[static_cast<size_t>(index)]->update();
    SetModified(true);
}

void CPrefPalettesPage::SetDefaults()
{
    for (int i = kPaletteSmallSize; i < kPaletteSize; ++i) {
        working_[static_cast<size_t>(i)] = DefaultPaletteColor(i);
        cells_[static_cast<size_t>(i)]->update();
    }
    SetModified(true);
}

// Writes entries 16 to 63 and leaves the fixed ones alone. Windows that show palette colours learn
// of the change through the repaint request, so it has to follow the writes.
void CPrefPalettesPage::ApplyWorking()
{
    for (int i = kPaletteSmallSize; i < kPaletteSize; ++i)
        SetPaletteColor(i, working_[static_cast<size_t>(i)]);
    for (QWidget* window : QApplication::topLevelWidgets())
        window->update();
}

void CPrefPalettesPage::hideEvent(QHideEvent* event)
{
    // The working colours are zero until OnInitDialog has filled them, and applying them then
    // would blacken entries 16 to 63; the IsInitialized test below guards against that. A
    // spontaneous hide comes from the window system, as when the window is minimised, and is not a
    // change of page.
    CPropertyPage2::hideEvent(event);
    // Left for another page (not hidden with its sheet): the colours apply at once.
    if (IsInitialized() && !event->spontaneous() && window()->isVisible())
        ApplyWorking();
}

void CPrefPalettesPage::OnOK()
{
    ApplyWorking();
}

void CPrefPalettesPage::OnCancel()
{
    // Leaving the page may already have put working colours into the palette, so dropping the
    // working copy is not enough. ApplyWorking reads working_, hence the backup is copied there
    // first.
    working_ = backup_;
    ApplyWorking();
}

// ---- Combinations ----

namespace prefs_more_pages {

// The controls of a group: error, elements, parts, file and browse.
struct CombinationIds {
    // The first two members are texts: the group's title and the label of its elements field,
    // which says "Parallel" or "Series". The numbers are control ids, used for object names and as
    // keys of fields_ and buttons_.
    const char* title;
    const char* elements;
    int error, elementsId, parts, file, browse;
};
// A row's position is the group number that groups_, Browse and CombinationSeries use. Reordering
// the rows here without changing CombinationSeries would show one series under another's title.
constexpr CombinationIds kCombinationGroups[] = {
    {"Resistor", "Maximum Parallel Elements", 1833, 1834, 1846, 1836, 1835},
    {"Capacitor", "Maximum Series Elements", 1837, 1838, 1847, 1839, 1840},
    {"Inductor", "Maximum Parallel Elements", 1841, 1842, 1848, 1843, 1844},
};

// The series of a group, in the order of the groups.
CStandardValueSettings* CombinationSeries(int group)
{
    return group == 0 ? &ResistorSeries() : group == 1 ? &CapacitorSeries() : &InductorSeries();
}

// "Resistor File (*.RES)|*.res|" as Qt writes a filter: "Resistor File (*.RES *.res)".
QString QtFilter(const char* filter)
{
    // The empty piece after the last bar is dropped, leaving "Resistor File (*.RES)" and "*.res".
    // The bracket is cut from the name and the pattern is given in both cases, for file systems
    // where case matters. Only the first name and pattern pair is used; with fewer than two pieces
    // the result is empty and the dialog gets no filter.
    const QStringList parts = QString::fromLatin1(filter).split('|', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return {};
    QString name = parts[0];
    const int open = name.indexOf('(');
    if (open > 0)
        name = name.left(open).trimmed();
    return QString("%1 (%2 %3)").arg(name, parts[1].toUpper(), parts[1]);
}

} // namespace prefs_more_pages

CPrefCombinationsPage::CPrefCombinationsPage() : CPropertyPage2(kPrefCombinationsPage, "Combinations")
{
    using prefs_more_pages::kCombinationGroups;
    setObjectName("prefPage10193");
    auto* layout = new QVBoxLayout(this);
    for (int g = 0; g < 3; ++g) {
        const auto& ids = kCombinationGroups[g];
        auto* box = new QGroupBox(ids.title, this);
        auto* grid = new QGridLayout(box);
        // Adds one labelled field to the group's grid and registers it under its id. The
        // textEdited signal comes from the user's typing and not from setText, so ShowFields can
        // fill the fields without marking the page as changed.
        const auto addField = [this, box, grid](int id, const char* label, int row) {
            auto* field = new QLineEdit(box);
            field->setObjectName(QString("control%1").arg(id));
            auto* text = new QLabel(label, box);
            text->setBuddy(field);
            grid->addWidget(text, row, 0);
            grid->addWidget(field, row, 1);
            fields_[id] = field;
            connect(field, &QLineEdit::textEdited, this, [this] { OnControlChanged(); });
            return field;
        };
        Group& group = groups_[static_cast<size_t>(g)];
        group.error = addField(ids.error, "Maximum Error (%)", 0);
        group.elements = addField(ids.elementsId, ids.elements, 1);
        group.parts = addField(ids.parts, "Maximum Parts Count", 2);
        group.file = addField(ids.file, "File", 3);
        auto* browse = new QPushButton("Browse...", box);
        browse->setObjectName(QString("control%1").arg(ids.browse));
        grid->addWidget(browse, 3, 2);
        buttons_[ids.browse] = browse;
        // The group number is captured by value, since g belongs to the loop and is gone by the
        // time the button is clicked.
        connect(browse, &QPushButton::clicked, this, [this, g] { Browse(g); });
        layout->addWidget(box);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const auto& [id, text] : {std::pair<int, const char*>{kCombinationsFormatButton, "Format..."},
                                   std::pair<int, const char*>{kCombinationsDefaultButton, "Default"}}) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString("control%1").arg(id));
        buttons->addWidget(button);
        buttons_[id] = button;
    }
    layout->addLayout(buttons);
    layout->addStretch();
    connect(buttons_[kCombinationsFormatButton], &QPushButton::clicked, this, &CPrefCombinationsPage::EditFormat);
    connect(buttons_[kCombinationsDefaultButton], &QPushButton::clicked, this, &CPrefCombinationsPage::SetDefaults);
}

QLineEdit* CPrefCombinationsPage::Field(int id) const
{
    const auto found = fields_.find(id);
    return found == fields_.end() ? nullptr : found->second;
}

QPushButton* CPrefCombinationsPage::Button(int id) const
{
    const auto found = buttons_.find(id);
    return found == buttons_.end() ? nullptr : found->second;
}

void CPrefCombinationsPage::OnInitDialog()
{
    // The pointers lead to the live series, not to copies, so a later write through them changes
    // the program's settings at once. ShowFields, ReadFields and Browse dereference them and need
    // this step done first.
    for (int g = 0; g < 3; ++g) {
        Group& group = groups_[static_cast<size_t>(g)];
        group.series = prefs_more_pages::CombinationSeries(g);
        group.backup = *group.series;
    }
    ShowFields();
}

void CPrefCombinationsPage::ShowFields()
{
    for (const Group& group : groups_) {
        // Fifteen significant digits show a stored 0.1 as "0.1"; seventeen would bring out its
        // binary rounding error.
        group.error->setText(QString::number(group.series->maxError, 'g', 15));
        group.elements->setText(QString::number(group.series->maxElements));
        group.parts->setText(QString::number(group.series->maxParts));
        group.file->setText(QString::fromStdString(group.series->fileName));
    }
}

// A group's four values are stored together after its three numbers have parsed, so a bad number
// leaves that group untouched. Groups ahead of it have been stored by then; OnCancel can still
// undo them from the backups. An empty text or "2.5" in a whole-number field counts as a failure.
bool CPrefCombinationsPage::ReadFields()
{
    for (const Group& group : groups_) {
        bool ok = false;
        const double error = group.error->text().trimmed().toDouble(&ok);
        if (!ok) {
            group.error->setFocus();
            return false;
        }
        const int elements = group.elements->text().trimmed().toInt(&ok);
        if (!ok) {
            group.elements->setFocus();
            return false;
        }
        const int parts = group.parts->text().trimmed().toInt(&ok);
        if (!ok) {
            group.parts->setFocus();
            return false;
        }
        group.series->maxError = error;
        group.series->maxElements = elements;
        group.series->maxParts = parts;
        group.series->fileName = group.file->text().trimmed().toStdString();
    }
    return true;
}

void CPrefCombinationsPage::OnOK()
{
    // The veto tells the sheet that this page did not accept its input. ReadFields has already
    // moved the focus to the field at fault.
    if (!ReadFields()) {
        WaitDialog(nullptr, 0, "%SZ", "Please enter a number.");
        if (CPageSheet* sheet = GetParentSheet())
            sheet->SetVeto();
        return;
    }
    // Clamping comes after the whole page has been read, and the fields are then written again so
    // that the user sees the limits actually kept.
    for (const Group& group : groups_)
        group.series->ClampSettings();
    ShowFields();
}

void CPrefCombinationsPage::OnCancel()
{
    for (const Group& group : groups_)
        *group.series = group.backup;
}

void CPrefCombinationsPage::EditFormat()
{
    // The dialog is given the shared format itself and not a copy. Accepting it without a change
    // does not mark the page as modified.
    CFormatDlg dialog(this, &CombinationFormat());
    if (dialog.DoModal() == QDialog::Accepted && dialog.Changed())
        SetModified(true);
}

void CPrefCombinationsPage::SetDefaults()
{
    // This resets the live series, and the fields are then filled from them. The backups are not
    // touched, so OnCancel still returns to the series as they were.
    ResetStandardValueSettings();
    ShowFields();
    SetModified(true);
}

void CPrefCombinationsPage::Browse(int group)
{
    // What has been typed goes into the series first, because ShowFields at the end rewrites the
    // fields of all groups from them and would lose unsaved text. A bad number stops here with its
    // field focused, before the file dialog opens.
    if (!ReadFields())
        return;
    CStandardValueSettings& series = *groups_[static_cast<size_t>(group)].series;
    const QString start = QString::fromStdString(series.fileName);
    const QString chosen = QFileDialog::getOpenFileName(this, QString("Open %1").arg(series.KindName()), start,
                                                        prefs_more_pages::QtFilter(series.FileFilter()));
    if (chosen.isEmpty())
        return;
    series.fileName = chosen.toStdString();
    ShowFields();
    SetModified(true);
}
