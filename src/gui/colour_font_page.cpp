/*
 * Drives a property page that edits the colours and fonts of a list of entries, each with a
 * working copy and, optionally, a target that receives it. Choosing a row leads to ShowEntry,
 * which first keeps the font edited for the previous entry and then loads the font controls,
 * colour grid and style box from the new one. The grid writes colours straight into the working
 * copy, whereas fonts stay in the controls until they are collected. OnOK writes the copies to the
 * targets. A derived page can also reset the targets at once, and then OnCancel restores the
 * values recorded when the page opened.
 */
#include "gui/colour_font_page.h"

#include "gui/colour_grid.h"
#include "gui/colour_list.h"
#include "gui/draw_context.h"
#include "app/text_styles.h"
#include "plots/plot_default_records.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <iterator>

namespace colour_font_page {

// A sample area that leaves its painting to the page's DrawSample. The page is also its parent
// widget and so outlives it, which keeps the reference valid.
class COwnSample : public QWidget {
public:
    COwnSample(const CColorFontPage& page, QWidget* parent) : QWidget(parent), page_(page)
    {
        setObjectName(QString::number(kColorFontOwnSample));
        setMinimumSize(160, 90);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setClipRect(rect());
        page_.DrawSample(painter, rect());
    }

private:
    const CColorFontPage& page_;
};

// One row of the tables below: name is both the label in the list and the key given to
// FindNamedItem, and kind holds the kColorEntry bits that decide which controls apply.
struct CNamedEntry {
    const char* name;
    int kind;
};

// The named entries of new schematics, in the order of their built-in colours.
const CNamedEntry kSchematicEntries[] = {
    {"Circuit Background", kColorEntryColor}, {"Select", kColorEntryColor}, {"Anchor", kColorEntryColor},
    {"CIR Disabled", kColorEntryColor}, {"Block Select", kColorEntryColor}, {"CIR Node Highlight", kColorEntryColor},
    {"Select Box", kColorEntryColor}, {"Component", kColorEntryColor}, {"Wire", kColorEntryColor},
    {"Bus", kColorEntryColor}, {"Node Number", kColorEntryText}, {"Node Voltage", kColorEntryText},
    {"Dynamic AC Voltage", kColorEntryColor}, {"Pin", kColorEntryText}, {"Pin Markers", kColorEntryColor},
    {"Digital Path", kColorEntryColor}, {"Attribute Text", kColorEntryText}, {"Title Block Border", kColorEntryColor},
    {"CIR Text Search", kColorEntryColor}, {"CIR Grid", kColorEntryColor}, {"CIR Graph Paper", kColorEntryColor},
    {"Text Banner Text", kColorEntryText}, {"Text Banner Background", kColorEntryColor},
    {"CIR Current", kColorEntryText}, {"CIR Power", kColorEntryText}, {"Digital 0", kColorEntryColor},
    {"Digital R", kColorEntryColor}, {"Digital F", kColorEntryColor}, {"Digital 1", kColorEntryColor},
    {"Digital X", kColorEntryColor}, {"Digital Z", kColorEntryColor}, {"Circuit Text Area", kColorEntryText},
    {"Circuit Text Area Background", kColorEntryColor}, {"Circuit Text Area Comment", kColorEntryColor},
    {"CIR KeyWord", kColorEntryColor}, {"CIR Error", kColorEntryColor}, {"CIR Text Area Disabled", kColorEntryColor},
    {"CIR Text Area Search", kColorEntryColor},
};
// The named entries of new text circuit windows: one font, the colours of its kinds of text.
const CNamedEntry kTextEntries[] = {
    {"Text Text", kColorEntryText},       {"Text Comment", kColorEntryColor}, {"Text Background", kColorEntryColor},
    {"Text Disabled", kColorEntryColor},  {"Text KeyWord", kColorEntryColor}, {"Text Error", kColorEntryColor},
    {"Text Search", kColorEntryColor},    {"Text Encrypt", kColorEntryColor},
};

} // namespace colour_font_page

CColorFontPage::CColorFontPage(int templateId, const QString& caption) : CFontPage(templateId, true, caption)
{
    // Relies on the base page having installed a grid layout; the controls made here are added
    // below its rows.
    auto* grid = static_cast<QGridLayout*>(layout());
    // Each entry shows its edited colour as a swatch beside its name.
    list_ = new CListBoxColorPage(this);
    // The swatches read the working copies at paint time, so repainting the list is enough to show
    // a changed colour. An index without an entry gives kColorNone.
    list_->SetColorSource([this](int index) {
        return index >= 0 && index < static_cast<int>(entries_.size()) ? entries_[static_cast<size_t>(index)].edited.color
                                                                        : kColorNone;
    });
    list_->setObjectName(QString::number(kColorFontList));
    list_->setStatusTip("The items whose colour and font the page edits.");
    grid_ = new CColorGrid(this);
    grid_->setObjectName(QString::number(kColorGridBaseId));
    ownSample_ = new colour_font_page::COwnSample(*this, this);
    ownSample_->hide();
    default_ = new QPushButton("Default", this);
    default_->setObjectName(QString::number(kColorFontDefault));
    setDefault_ = new QPushButton("Set Default", this);
    setDefault_->setObjectName(QString::number(kColorFontSetDefault));
    namedStyle_ = new QComboBox(this);
    namedStyle_->setObjectName(QString::number(kColorFontNamedStyle));
    namedStyle_->setStatusTip("Sets a predefined style that will be used for the text.");
    namedStyle_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(default_);
    buttons->addWidget(setDefault_);
    buttons->addStretch(1);
    auto* styleLabel = new QLabel("Named Style", this);
    styleLabel->setBuddy(namedStyle_);
    buttons->addWidget(styleLabel);
    buttons->addWidget(namedStyle_);
    // Read once, before anything is added, because rowCount() grows with each widget. If the base
    // uses rows 0 to 4, the list spans rows 5 and 6, the colour grid is in 5, the own sample in 6
    // and the buttons in 7.
    const int row = grid->rowCount();
    grid->addWidget(list_, row, 0, 2, 1);
    grid->addWidget(grid_, row, 1, 1, 2);
    grid->addWidget(ownSample_, row + 1, 1, 1, 2);
    grid->addLayout(buttons, row + 2, 0, 1, 3);

    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list has no current item. Otherwise the entry's index comes from
        // the item's data, since the list may show a part of the entries.
        if (row >= 0)
            ShowEntry(list_->item(row)->data(Qt::UserRole).toInt());
    });
    // The grid has already written the new colour into the working copy through the pointer
    // ShowEntry gave it; what remains is to bring the samples, the swatch and the style box into
    // line.
    connect(grid_, &CColorGrid::ColorCommand, this, [this] {
        if (current_ < 0)
            return;
        SetSampleColor(entries_[current_].edited.color);
        ownSample_->update();
        list_->viewport()->update();
        SyncStyleCombo();
        SetModified(true);
    });
    // activated is sent for the user's choice and not for setCurrentIndex, so SyncStyleCombo
    // cannot apply a style by itself. The "<Select Style>" line carries -1 and does nothing.
    connect(namedStyle_, &QComboBox::activated, this, [this](int item) {
        const int style = namedStyle_->itemData(item).toInt();
        if (style >= 0)
            OnNamedStyle(style);
    });
    connect(default_, &QPushButton::clicked, this, [this] { OnDefault(); });
    connect(setDefault_, &QPushButton::clicked, this, [this] { OnSetDefault(); });
}

// Appends an entry and returns its index, the number SelectEntry takes. The target is not owned
// and must live as long as the page uses it; with a null target the entry is edited but stored
// nowhere. Entries belong in before the page is initialised, because that is when their opening
// values are recorded and the list is filled.
int CColorFontPage::AddEntry(const char* name, int helpId, int kind, FontSpec* target, uint32_t pageKey)
{
    CColorFontEntry entry;
    entry.pageKey = pageKey;
    entry.name = name;
    entry.helpId = helpId;
    entry.kind = kind;
    entry.target = target;
    if (target)
        entry.edited = *target;
    entries_.push_back(entry);
    return static_cast<int>(entries_.size()) - 1;
}

void CColorFontPage::OnInitDialog()
{
    CFontPage::OnInitDialog();
    for (CColorFontEntry& entry : entries_) {
        entry.opened = entry.target ? *entry.target : entry.edited;
        // One entry with fill effects is enough to give the grid that cell for the whole page;
        // ShowEntry then enables it entry by entry.
        effects_ = effects_ || (entry.kind & kColorEntryFillEffects) != 0;
    }
    // The grid edits a placeholder until ShowEntry binds it to an entry's colour.
    grid_->Init(&unbound_, kColorGridBaseId, false, false, effects_);
    // "<Select Style>", then the named text styles by their index.
    namedStyle_->clear();
    // This line takes item 0, so style 0 is item 1 and so on; the style's index is kept as item
    // data instead of being worked out from the position.
    namedStyle_->addItem("<Select Style>", -1);
    for (size_t i = 0; i < TextStyles().size(); ++i)
        namedStyle_->addItem(QString::fromStdString(TextStyles()[i].name), static_cast<int>(i));
    if (HasOwnSample()) {
        ownSample_->show();
        Sample()->hide();
    }
    FillList();
    // A remembered start that is out of range becomes 0. If that entry belongs to another key it
    // has no row, so the first listed entry is taken, or -1 when the list is empty, which
    // SelectEntry ignores.
    int start = startEntry_ >= 0 && startEntry_ < static_cast<int>(entries_.size()) ? startEntry_ : 0;
    if (start < static_cast<int>(entries_.size()) && entries_[start].pageKey != currentKey_)
        start = list_->count() > 0 ? list_->item(0)->data(Qt::UserRole).toInt() : -1;
    SelectEntry(start);
    SetModified(false);   // what loading the controls set off is no change of the user's
}

// Lists the entries of the current key. With keys 1, 2, 1 and key 1 current, the rows hold the
// entries 0 and 2, so code that starts from a row has to read the item's data.
void CColorFontPage::FillList()
{
    // Keeps the clearing and refilling from calling ShowEntry for rows that are just passing
    // through.
    const QSignalBlocker block(list_);
    list_->clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].pageKey != currentKey_)
            continue;
        auto* item = new QListWidgetItem(QString::fromStdString(entries_[i].name), list_);
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
}

// Before initialisation this just records where to start. Later it goes through the list, so that
// the highlighted row and the controls agree; an entry of another key has no row and is left
// alone.
void CColorFontPage::SelectEntry(int index)
{
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return;
    if (!IsInitialized()) {
        startEntry_ = index;
        return;
    }
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->data(Qt::UserRole).toInt() == index) {
            // Setting the row that is already current sends no signal, so the entry is shown
            // directly.
            if (list_->currentRow() == row)
                ShowEntry(index);
            else
                list_->setCurrentRow(row);
        }
}

// Takes the font from the controls into the working copy, if the user changed it. The comparison
// is with what the controls returned right after loading, not with the stored font: if a height of
// 13 comes back as 12, then 12 again is no edit and 13 is kept.
void CColorFontPage::KeepShownFont()
{
    if (current_ < 0 || !(entries_[current_].kind & kColorEntryFont))
        return;
    FontSpec now = entries_[current_].edited;
    StoreFontSpec(&now);
    if (FontSpecDiffersIgnoringColor(now, shownFont_))
        entries_[current_].edited.CopyFont(now);
}

void CColorFontPage::ShowEntry(int index)
{
    // Has to run while current_ still names the entry whose font is in the controls; after the
    // next line the font would go to the wrong entry.
    KeepShownFont();
    current_ = index;
    CColorFontEntry& entry = entries_[index];
    const bool font = (entry.kind & kColorEntryFont) != 0;
    // The font controls edit a copy: the working copy takes their edits only when they changed it.
    scratch_ = entry.edited;
    const bool fixedPitch = (entry.kind & kColorEntryFixedPitch) != 0;
    // An entry without a font passes null, so the controls have nothing to edit.
    SetFontSpec(font ? &scratch_ : nullptr, fixedPitch ? kFontFilterFixedPitch : 0);
    shownFont_ = entry.edited;
    // Reads the font back through the controls, which makes shownFont_ the baseline that
    // KeepShownFont and ShownFont compare against.
    if (font)
        StoreFontSpec(&shownFont_);
    // The grid now holds the address of this entry's colour, so the entries must not be moved in
    // memory while one is shown.
    grid_->Init(&entry.edited.color, kColorGridBaseId, false, false, effects_);
    grid_->EnableCell(kColorCellEffects, (entry.kind & kColorEntryFillEffects) != 0);
    grid_->SetItemColor(entry.edited.color);
    grid_->update();
    SetSampleColor(entry.edited.color);
    ownSample_->update();
    // A named style brings its own face, which need not be fixed pitch, so such entries cannot
    // take one.
    namedStyle_->setEnabled(font && !fixedPitch);
    SyncStyleCombo();
}

// Shows the style that the current entry matches in height, face, style bits and colour, or
// "<Select Style>" when none does. The loop stops at the first match, so of two equal styles the
// earlier is shown. If style 2 matches, item 3 is selected.
void CColorFontPage::SyncStyleCombo()
{
    int item = 0;
    if (current_ >= 0 && (entries_[current_].kind & kColorEntryFont)) {
        const FontSpec shown = ShownFont();
        const std::vector<CTextStyle>& styles = TextStyles();
        for (size_t i = 0; i < styles.size() && item == 0; ++i) {
            const FontSpec& font = styles[i].font;
            if (font.height == shown.height && font.faceIndex == shown.faceIndex && font.styleBits == shown.styleBits &&
                font.color == shown.color)
                item = std::max(0, namedStyle_->findData(static_cast<int>(i)));
        }
    }
    const QSignalBlocker block(namedStyle_);
    namedStyle_->setCurrentIndex(namedStyle_->count() > item ? item : -1);
}

void CColorFontPage::OnNamedStyle(int style)
{
    if (current_ < 0 || style < 0 || style >= static_cast<int>(TextStyles().size()) ||
        !(entries_[current_].kind & kColorEntryFont))
        return;
    const FontSpec& font = TextStyles()[static_cast<size_t>(style)].font;
    CColorFontEntry& entry = entries_[current_];
    // The colour is set separately from CopyFont, as StoreEntries does too.
    entry.edited.CopyFont(font);
    entry.edited.color = font.color;
    const int shown = current_;
    current_ = -1;   // the font controls show the old font: they do not keep it
    ShowEntry(shown);
    list_->viewport()->update();
    SetModified(true);
}

void CColorFontPage::StoreEntries()
{
    KeepShownFont();
    for (CColorFontEntry& entry : entries_) {
        if (!entry.target)
            continue;
        entry.target->color = entry.edited.color;
        // An entry that is colour alone leaves the font in its target untouched.
        if (entry.kind & kColorEntryFont)
            entry.target->CopyFont(entry.edited);
    }
}

void CColorFontPage::OnOK()
{
    StoreEntries();
    // Lets the page start on the same entry when it is initialised again.
    startEntry_ = current_;
}

void CColorFontPage::OnCancel()
{
    // Ordinary edits stay in the working copies until OnOK, so there is normally nothing to undo.
    // The flag marks that the targets themselves were changed early.
    if (!targetsReset_)
        return;
    for (CColorFontEntry& entry : entries_)
        if (entry.target)
            *entry.target = entry.opened;
    targetsReset_ = false;
}

// Takes the targets' present values into the working copies, dropping edits not yet stored. Meant
// for use after the targets were changed directly, as by a reset.
void CColorFontPage::ReloadEntries()
{
    for (CColorFontEntry& entry : entries_)
        if (entry.target)
            entry.edited = *entry.target;
    if (!IsInitialized())
        return;
    const int shown = current_ < 0 ? 0 : current_;
    current_ = -1;   // what the controls show now is stale
    ShowEntry(shown);
    list_->viewport()->update();
}

// Switches the list to the entries of another key and tries to stay on the same item, matched by
// help id. If the shown entry has help id 12, the new key's first entry with 12 is selected, or
// its first row when there is none.
void CColorFontPage::SetCurrentKey(uint32_t key)
{
    const int helpId = current_ >= 0 ? entries_[current_].helpId : 0;
    // The font edited under the old key is kept now, because current_ is cleared further down and
    // the controls are then reloaded.
    KeepShownFont();
    currentKey_ = key;
    if (!IsInitialized())
        return;
    FillList();
    int select = -1;
    for (int row = 0; row < list_->count() && select < 0; ++row) {
        const int index = list_->item(row)->data(Qt::UserRole).toInt();
        if (entries_[index].helpId == helpId)
            select = index;
    }
    if (select < 0 && list_->count() > 0)
        select = list_->item(0)->data(Qt::UserRole).toInt();
    current_ = -1;   // the controls show an entry of the old key
    if (select >= 0)
        SelectEntry(select);
    UpdateSample();
}

// Searches the current key's entries and returns the first match, or null. Its colour is up to
// date, but a font edit still in the controls is missing until KeepShownFont has run; ShownFont
// includes it.
const CColorFontEntry* CColorFontPage::FindEntry(int helpId) const
{
    for (const CColorFontEntry& entry : entries_)
        if (entry.pageKey == currentKey_ && entry.helpId == helpId)
            return &entry;
    return nullptr;
}

// The shown entry as it would be stored now: the same comparison as in KeepShownFont, but made on
// a copy so that drawing a sample does not alter the entry. With nothing shown it is a default
// FontSpec.
FontSpec CColorFontPage::ShownFont() const
{
    if (current_ < 0)
        return FontSpec{};
    FontSpec font = entries_[current_].edited;
    if (entries_[current_].kind & kColorEntryFont) {
        FontSpec now = font;
        const_cast<CColorFontPage*>(this)->StoreFontSpec(&now);
        if (FontSpecDiffersIgnoringColor(now, shownFont_))
            font.CopyFont(now);
    }
    return font;
}

// Refreshes what depends on the font. The working copy is not changed here; it takes the edit at
// the next KeepShownFont.
void CColorFontPage::OnFontChanged()
{
    CFontPage::OnFontChanged();
    ownSample_->update();
    SyncStyleCombo();
}

void CColorFontPage::UpdateSample()
{
    ownSample_->update();
}

// Draws nothing; the widget that calls it stays hidden unless HasOwnSample() is true.
void CColorFontPage::DrawSample(QPainter&, const QRect&) const {}

// ---- CDefaultCircuitColorPage ----

CDefaultCircuitColorPage::CDefaultCircuitColorPage(int windowKind)
    : CColorFontPage(438, "Color/Font"), windowKind_(windowKind)
{
    using colour_font_page::CNamedEntry;
    const bool schematic = windowKind == 1;
    const CNamedEntry* first = schematic ? std::begin(colour_font_page::kSchematicEntries)
                                         : std::begin(colour_font_page::kTextEntries);
    const CNamedEntry* last = schematic ? std::end(colour_font_page::kSchematicEntries)
                                        : std::end(colour_font_page::kTextEntries);
    // The targets point straight into the named items, so storing an entry changes the defaults
    // themselves. A name that FindNamedItem does not know gets no row.
    for (const CNamedEntry* named = first; named != last; ++named)
        if (CNamedItem* item = FindNamedItem(named->name))
            AddEntry(named->name, 0, named->kind, &item->font);
    SetDefaultButton()->hide();
    DefaultButton()->setStatusTip("This restores the internal default settings.");
    setStatusTip(schematic ? "Sets the colors and fonts of new schematics."
                           : "Sets the colors and fonts of new SPICE text files.");
}

// The reset changes the named items immediately, not the working copies. It is therefore noted
// first, so that OnCancel will restore the opening values, and the copies and controls are
// reloaded afterwards.
void CDefaultCircuitColorPage::OnDefault()
{
    NoteTargetsReset();
    if (windowKind_ == 1)
        ResetCircuitColors();
    else
        ResetTextColors();
    ReloadEntries();
    SetModified(true);
}
