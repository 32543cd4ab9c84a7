/*
 * Provides the colour and font pages for Monte Carlo histograms and 3D plots. A page edits either
 * one histogram or the program-wide default records, depending on whether it was given a document.
 * The base pages hold the entries and controls, and the classes here bind them to their targets
 * and define what Default, Set Default and Cancel do. The histogram's font is shared by two pages:
 * the font page handles its face and size, the colour page its colour, so neither may overwrite
 * the other's part.
 */
#include "gui/window_kind_pages.h"

#include "plots/mc_doc.h"
#include "plots/plot_default_records.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <stdexcept>
#include <string>

namespace window_kind_pages {

// One line of a colour page: the caption shown, the default record it stands for and its help id.
struct CColorRow {
    const char* caption;
    const char* record;   // the named colour of the default records
    int helpId;
};
// The histogram's colours in the page's order.
const CColorRow kMcColors[] = {
    {"Font Color", "MC Font", 19178},
    {"Grid Color", "MC Grid", 19179},
    {"Bar Front Color", "MC Bar Front", 19180},
    {"Bar Top/Side Color", "MC Bar Top/Side", 19181},
    {"Graph Background Color", "MC Graph Background", 19182},
    {"Window Background Color", "MC Window Background", 19156},
    {"Select Color", "MCL Select", 19113},
    {"Select Box Color", "MCL Select Box", 19122},
    {"Anchor Color", "MCL Anchor", 19116},
};
// The 3D plot's colours in the page's order.
const CColorRow kG3DColors[] = {
    {"Text Color", "3D Font", 19158},
    {"Grid Color", "3D Grid", 19159},
    {"Isolines Color", "3D Wire Grid Color", 19160},
    {"X Axis Plane Color", "3D X Axis Plain Color", 19161},
    {"Y Axis Plane Color", "3D Y Axis Plain Color", 19162},
    {"Z Axis Plane Color", "3D Z Axis Plain Color", 19163},
    {"Window Background Color", "3D Window Background", 19156},
    {"Select Color", "G3D Select", 19113},
    {"Select Box Color", "G3D Select Box", 19122},
    {"User Color 1", "G3D Color 1", 19164},
    {"User Color 2", "G3D Color 2", 19165},
    {"Anchor Color", "G3D Anchor", 19116},
};
// The position is the stored patch colour number, so reordering the captions would change what a
// saved number means.
const char* const kPatchColorCaptions[kG3DPatchColorCount] = {"Clear", "Spectrum", "Gray", "Blue", "Red", "Green"};

template <size_t N>
void AddColorEntries(CColorFontPage& page, const CColorRow (&rows)[N])
{
    for (const CColorRow& row : rows) {
        // The entry points straight at the record's font, so the page edits the shared default
        // itself. A name without a record is a programming error and throws at once, rather than
        // leaving a row with no target.
        CNamedItem* item = FindNamedItem(row.record);
        if (!item)
            throw std::logic_error(std::string("no default colour named ") + row.record);
        page.AddEntry(row.caption, row.helpId, kColorEntryColor, &item->font);
    }
}

} // namespace window_kind_pages

// ---- CMCColorPage ----

CMCColorPage::CMCColorPage(CMCDoc* doc) : CColorFontPage(kMcColorTemplate, "Color"), doc_(doc)
{
    // Without a histogram the page edits the defaults for new ones.
    if (!doc_) {
        window_kind_pages::AddColorEntries(*this, window_kind_pages::kMcColors);
        setStatusTip("Sets the colors of new Monte Carlo histograms.");
        DefaultButton()->setStatusTip("This restores the internal default settings.");
        return;
    }
    int color = 0;
    for (const window_kind_pages::CColorRow& row : window_kind_pages::kMcColors) {
        // The row number is the colour number, so the table must keep the order of the histogram's
        // colours: Bar Front Color is row 2 and stands for colour 2. The font colour is the
        // exception, as it lives in the histogram's font and not in the colour array.
        FontSpec* target = color == kMCFontColor ? &doc_->font : &doc_->colors[static_cast<size_t>(color)];
        AddEntry(row.caption, row.helpId, kColorEntryColor, target);
        ++color;
    }
    setStatusTip("Sets the colors of the histogram.");
    DefaultButton()->setStatusTip("This loads the default colors of new histograms.");
    SetDefaultButton()->setStatusTip("This makes these colors the default colors of new histograms.");
}

void CMCColorPage::OnInitDialog()
{
    // When the page edits the defaults themselves, there is nothing to make a default from.
    if (!doc_)
        SetDefaultButton()->hide();
    CColorFontPage::OnInitDialog();
}

// Writes the targets directly and then reloads the entries, so that the page shows the new
// colours. With a histogram just the colour is copied, which keeps its font face and size; a
// colour without a default record stays as it is.
void CMCColorPage::OnDefault()
{
    NoteTargetsReset();
    if (!doc_) {
        ResetMonteCarloColors();
    } else {
        // The histogram takes the program-wide colours.
        for (int color = 0; color < kMCColorCount; ++color)
            if (const CNamedItem* item = FindNamedItem(MCDefaultColorName(color)))
                (color == kMCFontColor ? doc_->font : doc_->colors[static_cast<size_t>(color)]).color = item->font.color;
    }
    ReloadEntries();
    SetModified(true);
}

// Takes the edited colours, as the page holds them, even if they were not applied to the histogram
// yet. The histogram itself is not written here.
void CMCColorPage::OnSetDefault()
{
    if (!doc_)
        return;
    const std::vector<CColorFontEntry>& entries = Entries();
    for (int color = 0; color < kMCColorCount && static_cast<size_t>(color) < entries.size(); ++color)
        if (CNamedItem* item = FindNamedItem(MCDefaultColorName(color)))
            item->font.color = entries[static_cast<size_t>(color)].edited.color;
}

// Restores the colour alone, because one target is the histogram's font, whose face and size
// belong to the font page.
void CMCColorPage::OnCancel()
{
    CColorFontPage::OnCancel();
    // What an Apply wrote into the histogram goes back too.
    if (doc_)
        for (const CColorFontEntry& entry : Entries())
            if (entry.target)
                entry.target->color = entry.opened.color;
}

// ---- CG3DColorPage ----

CG3DColorPage::CG3DColorPage() : CColorFontPage(kG3DColorTemplate, "Color")
{
    window_kind_pages::AddColorEntries(*this, window_kind_pages::kG3DColors);
    setStatusTip("Sets the colors of new 3D plots.");
    DefaultButton()->setStatusTip("This restores the internal default settings.");
    auto* box = new QGroupBox("Patch Color", this);
    auto* grid = new QGridLayout(box);
    // Three buttons go in a row: mode 4, Red, lands in row 1, column 1. Sharing one parent box
    // makes them exclusive, and the clicked signal ignores setChecked, so showing the stored mode
    // does not mark the page modified.
    for (int mode = 0; mode < kG3DPatchColorCount; ++mode) {
        auto* button = new QRadioButton(window_kind_pages::kPatchColorCaptions[mode], box);
        button->setObjectName(QString::number(kG3DPatchColorFirst + mode));
        grid->addWidget(button, mode / 3, mode % 3);
        connect(button, &QRadioButton::clicked, this, [this] { SetModified(true); });
        patch_[static_cast<size_t>(mode)] = button;
    }
    // The cast relies on the base page having installed a grid layout; the box goes below its last
    // row, across all columns.
    auto* layout = static_cast<QGridLayout*>(this->layout());
    layout->addWidget(box, layout->rowCount(), 0, 1, layout->columnCount());
}

void CG3DColorPage::OnInitDialog()
{
    SetDefaultButton()->hide();
    CColorFontPage::OnInitDialog();
    openedPatch_ = PreferenceRecords().patchColor;
    ShowPatchColor(openedPatch_);
}

// A stored number outside the range selects mode 1, Spectrum, so one button is checked in any
// case; a stored -1 is replaced by 1 when OK writes the shown mode back.
void CG3DColorPage::ShowPatchColor(int mode)
{
    if (mode < 0 || mode >= kG3DPatchColorCount)
        mode = 1;
    patch_[static_cast<size_t>(mode)]->setChecked(true);
}

int CG3DColorPage::ShownPatchColor() const
{
    for (int mode = 0; mode < kG3DPatchColorCount; ++mode)
        if (patch_[static_cast<size_t>(mode)]->isChecked())
            return mode;
    return 1;
}

void CG3DColorPage::OnOK()
{
    CColorFontPage::OnOK();
    PreferenceRecords().patchColor = ShownPatchColor();
}

// The patch colour is not among the base page's colour entries, so it is put back separately from
// the value read at opening.
void CG3DColorPage::OnCancel()
{
    CColorFontPage::OnCancel();
    PreferenceRecords().patchColor = openedPatch_;
}

void CG3DColorPage::OnDefault()
{
    NoteTargetsReset();
    Reset3DColors();
    ReloadEntries();
    // The mode is read again after the reset, since the buttons do not follow the record by
    // themselves.
    ShowPatchColor(PreferenceRecords().patchColor);
    SetModified(true);
}

// ---- The font pages ----

CWindowKindFontPage::CWindowKindFontPage(const char* item, const char* statusTip, FontSpec* target)
    : CFontPage(kWindowFontTemplate, true, "Font"), item_(FindNamedItem(item)), target_(target)
{
    if (!item_)
        throw std::logic_error(std::string("no default font named ") + item);
    // A null target means that the page edits the default record. Comparing target_ with the
    // record's font tells the two uses apart from here on.
    if (!target_)
        target_ = &item_->font;
    setStatusTip(statusTip);
    default_ = new QPushButton("Default", this);
    default_->setObjectName(QString::number(kColorFontDefault));
    default_->setStatusTip(target_ == &item_->font ? "This restores the internal default settings."
                                                   : "This loads the default font of new windows.");
    auto* layout = static_cast<QGridLayout*>(this->layout());
    const int row = layout->rowCount();
    layout->addWidget(default_, row, 0, Qt::AlignLeft);
    connect(default_, &QPushButton::clicked, this, [this] { OnDefault(); });
    // Set Default appears just for a window's own font; for the record it would copy the font onto
    // itself.
    if (target_ != &item_->font) {
        setDefault_ = new QPushButton("Set Default", this);
        setDefault_->setObjectName(QString::number(kColorFontSetDefault));
        setDefault_->setStatusTip("This makes this font the default font of new windows.");
        layout->addWidget(setDefault_, row, 1, Qt::AlignLeft);
        connect(setDefault_, &QPushButton::clicked, this, [this] { OnSetDefault(); });
    }
    SetFontSpec(target_, kFontFilterTrueType);
}

void CWindowKindFontPage::OnInitDialog()
{
    // Taken before any edit, as OnDefault writes into the target at once and Cancel needs the
    // earlier font.
    opened_ = *target_;
    SetFontSpec(target_, kFontFilterTrueType);
    CFontPage::OnInitDialog();
}

void CWindowKindFontPage::OnCancel()
{
    // The face, size and style as they were; the colour is the colour page's.
    target_->CopyFont(opened_);
    // The line height is put back by its own assignment, next to the fields that CopyFont handles.
    target_->lineHeight = opened_.lineHeight;
}

void CWindowKindFontPage::OnDefault()
{
    // The defaults' own font takes the built-in one; a window's font takes the defaults'. The
    // colour stays the colour page's.
    FontSpec factory;
    factory.SetDefault();
    target_->CopyFont(target_ == &item_->font ? factory : item_->font);
    SetFontSpec(target_, kFontFilterTrueType);
    SetModified(true);
}

void CWindowKindFontPage::OnSetDefault()
{
    // Starting from the record's font gives StoreFontSpec a complete font to write the shown
    // choices into. CopyFont then carries the result over without touching the default colour.
    FontSpec shown = item_->font;
    StoreFontSpec(&shown);
    item_->font.CopyFont(shown);
}

// With a histogram the page edits that histogram's font; with null it edits the "MC Font" record.
CMCFontPage::CMCFontPage(CMCDoc* doc)
    : CWindowKindFontPage("MC Font",
                          doc ? "Sets the font of the histogram." : "Sets the font of new Monte Carlo histograms.",
                          doc ? &doc->font : nullptr)
{
}

// No target is passed, so this page edits the "3D Font" record and has no Set Default button.
CG3DFontPage::CG3DFontPage() : CWindowKindFontPage("3D Font", "Sets the font of new 3D plots.") {}
