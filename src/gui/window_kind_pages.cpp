#include "gui/window_kind_pages.h"

#include "plots/plot_default_records.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <stdexcept>
#include <string>

namespace window_kind_pages {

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
const char* const kPatchColorCaptions[kG3DPatchColorCount] = {"Clear", "Spectrum", "Gray", "Blue", "Red", "Green"};

template <size_t N>
void AddColorEntries(CColorFontPage& page, const CColorRow (&rows)[N])
{
    for (const CColorRow& row : rows) {
        CNamedItem* item = FindNamedItem(row.record);
        if (!item)
            throw std::logic_error(std::string("no default colour named ") + row.record);
        page.AddEntry(row.caption, row.helpId, kColorEntryColor, &item->font);
    }
}

} // namespace window_kind_pages

// ---- CMCColorPage ----

CMCColorPage::CMCColorPage() : CColorFontPage(kMcColorTemplate, "Color")
{
    window_kind_pages::AddColorEntries(*this, window_kind_pages::kMcColors);
    setStatusTip("Sets the colors of new Monte Carlo histograms.");
    DefaultButton()->setStatusTip("This restores the internal default settings.");
}

void CMCColorPage::OnInitDialog()
{
    SetDefaultButton()->hide();
    CColorFontPage::OnInitDialog();
}

void CMCColorPage::OnDefault()
{
    NoteTargetsReset();
    ResetMonteCarloColors();
    ReloadEntries();
    SetModified(true);
}

// ---- CG3DColorPage ----

CG3DColorPage::CG3DColorPage() : CColorFontPage(kG3DColorTemplate, "Color")
{
    window_kind_pages::AddColorEntries(*this, window_kind_pages::kG3DColors);
    setStatusTip("Sets the colors of new 3D plots.");
    DefaultButton()->setStatusTip("This restores the internal default settings.");
    auto* box = new QGroupBox("Patch Color", this);
    auto* grid = new QGridLayout(box);
    for (int mode = 0; mode < kG3DPatchColorCount; ++mode) {
        auto* button = new QRadioButton(window_kind_pages::kPatchColorCaptions[mode], box);
        button->setObjectName(QString::number(kG3DPatchColorFirst + mode));
        grid->addWidget(button, mode / 3, mode % 3);
        connect(button, &QRadioButton::clicked, this, [this] { SetModified(true); });
        patch_[static_cast<size_t>(mode)] = button;
    }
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
    ShowPatchColor(PreferenceRecords().patchColor);
    SetModified(true);
}

// ---- The font pages ----

CWindowKindFontPage::CWindowKindFontPage(const char* item, const char* statusTip)
    : CFontPage(kWindowFontTemplate, true, "Font"), item_(FindNamedItem(item))
{
    if (!item_)
        throw std::logic_error(std::string("no default font named ") + item);
    setStatusTip(statusTip);
    default_ = new QPushButton("Default", this);
    default_->setObjectName(QString::number(kColorFontDefault));
    default_->setStatusTip("This restores the internal default settings.");
    auto* layout = static_cast<QGridLayout*>(this->layout());
    layout->addWidget(default_, layout->rowCount(), 0, Qt::AlignLeft);
    connect(default_, &QPushButton::clicked, this, [this] { OnDefault(); });
    SetFontSpec(&item_->font, kFontFilterTrueType);
}

void CWindowKindFontPage::OnInitDialog()
{
    opened_ = item_->font;
    SetFontSpec(&item_->font, kFontFilterTrueType);
    CFontPage::OnInitDialog();
}

void CWindowKindFontPage::OnCancel()
{
    item_->font = opened_;
}

void CWindowKindFontPage::OnDefault()
{
    // The built-in font; the colour stays the colour page's.
    FontSpec factory;
    factory.SetDefault();
    item_->font.CopyFont(factory);
    SetFontSpec(&item_->font, kFontFilterTrueType);
    SetModified(true);
}

CMCFontPage::CMCFontPage() : CWindowKindFontPage("MC Font", "Sets the font of new Monte Carlo histograms.") {}

CG3DFontPage::CG3DFontPage() : CWindowKindFontPage("3D Font", "Sets the font of new 3D plots.") {}
