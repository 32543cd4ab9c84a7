/*
 * Runs two modal editors over small value records: one turns a fill colour into an entry of the
 * fill-pattern table, the other edits a line record. For a fill, the colour is decoded to a row,
 * the dialog edits its own copy, and on acceptance the row is registered and the colour becomes
 * its index with the pattern flag. The pattern buttons hold no colours: they paint from the
 * dialog's row, so a change to the row must be followed by a repaint. The line dialog instead
 * writes straight into the caller's record when it is accepted.
 */
#include "gui/effects_dialogs.h"

#include "gui/colour_grid.h"
#include "gui/draw_context.h"
#include "gui/standard_objects.h"
#include "gui/style_combos.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <qdrawutil.h>

namespace effects_dialogs {

// Must equal the size of patterns_ in the dialog, since it bounds the indexing of that array.
constexpr int kPatternCount = 48;
// Object names count up from here, so pattern 47 is named "3750".
constexpr int kFirstPatternId = 3703;

QDialogButtonBox* OkCancel(QDialog& dialog)
{
    // The dialog owns the box as its parent; the caller still has to place it in a layout.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

// The row a colour names, or a blank one (a picture row when only pictures are offered).
FillPatternEntry RowOfColor(uint32_t color, bool pictureOnly)
{
    // The two special colours are ruled out before the flag is trusted, so neither is ever masked
    // down to a table index.
    const bool pattern = (color & kFillPatternFlag) && color != kColorNone && color != kColorDefault;
    if (const FillPatternEntry* entry = pattern ? GetFillPatternEntry(static_cast<int>(color & ~kFillPatternFlag))
                                                : nullptr)
        return *entry;
    // Reached for a plain colour and also for a flagged one whose index has no table entry. Kind 0
    // is neither picture nor pattern; the colours start as a white background (color1) and a black
    // foreground (color2).
    FillPatternEntry blank;
    blank.kind = pictureOnly ? kFillKindPicture : 0;
    blank.color1 = 0xFFFFFF;
    blank.color2 = 0;
    return blank;
}

} // namespace effects_dialogs

// ---- CPatternButton ----

CPatternButton::CPatternButton(CColorFillEffectsDlg& dialog, int pattern)
    : QAbstractButton(&dialog), dialog_(dialog), pattern_(pattern)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QString::number(effects_dialogs::kFirstPatternId + pattern));
    connect(this, &QAbstractButton::clicked, this, [this] { dialog_.OnPattern(pattern_); });
}

void CPatternButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect all = rect();
    qDrawShadePanel(&painter, all, palette(), isChecked() || isDown(), 2, &palette().brush(QPalette::Button));
    // A disabled button shows its empty frame only.
    if (!isEnabled())
        return;
    FillPatternEntry entry;
    entry.kind = kFillKindPattern;
    entry.style = pattern_;
    entry.color1 = dialog_.Row().color1;
    entry.color2 = dialog_.Row().color2;
    const QImage tile = FillPatternImage(entry);
    const QRect inner = all.adjusted(2, 2, -2, -2);
    QBrush brush(tile);
    // Tiling starts at the corner inside the two-pixel frame; without this it would start at the
    // button's own corner and the pattern would sit shifted.
    painter.setBrushOrigin(inner.topLeft());
    painter.fillRect(inner, brush);
    if (hasFocus())
        DrawFocusRect(painter, *this, inner.adjusted(-1, -1, 1, 1));
}

// ---- CColorFillEffectsDlg ----

CColorFillEffectsDlg::CColorFillEffectsDlg(const FillPatternEntry& row, bool pictureOnly, QWidget* parent)
    : CDialog2(pictureOnly ? 3690 : 3691, static_cast<WinPoint*>(nullptr), parent), row_(row)
{
    // row_ is a copy, so nothing done here reaches the caller until it reads Row() after
    // acceptance.
    setWindowTitle(pictureOnly ? "Picture" : "Effects");
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QGroupBox("Picture", this);
    auto* pictureLayout = new QGridLayout(picture);
    file_ = new QLineEdit(QString::fromStdString(row_.pictureFile), picture);
    file_->setObjectName("116");
    auto* browse = new QPushButton("Browse...", picture);
    browse->setObjectName("18801");
    pictureLayout->addWidget(file_, 0, 0, 1, 3);
    pictureLayout->addWidget(browse, 0, 3);
    const char* fitNames[3] = {"Fit to Size", "Tile", "Center"};
    for (int i = 0; i < 3; ++i) {
        fits_[static_cast<std::size_t>(i)] = new QRadioButton(fitNames[i], picture);
        // The ids run on from kPictureFitToSize in the order of the names, and OnOK and FitButton
        // turn an index into a mode by the same sum, so the three must stay in step.
        fits_[static_cast<std::size_t>(i)]->setObjectName(QString::number(kPictureFitToSize + i));
        pictureLayout->addWidget(fits_[static_cast<std::size_t>(i)], 1, i);
    }
    // A mode outside the three falls back to Fit to Size, which keeps the index below within 0 to
    // 2.
    const int fit = row_.pictureMode >= kPictureFitToSize && row_.pictureMode <= kPictureCenter ? row_.pictureMode
                                                                                                 : kPictureFitToSize;
    fits_[static_cast<std::size_t>(fit - kPictureFitToSize)]->setChecked(true);
    auto* revert = new QPushButton("Revert To Orignal Size", picture);
    revert->setObjectName("18824");
    pictureLayout->addWidget(revert, 2, 0, 1, 2);
    layout->addWidget(picture);
    // Only a flag is raised; the row is untouched and the caller of FillEffectsDialog acts on it.
    connect(revert, &QPushButton::clicked, this, [this] { revert_ = true; });
    connect(browse, &QPushButton::clicked, this, [this] {
        // The kind follows whichever was used last: Browse makes the row a picture, a pattern or
        // colour button makes it a pattern.
        row_.kind = kFillKindPicture;
        const QString chosen = QFileDialog::getOpenFileName(this, "Picture", file_->text(), QString(), nullptr,
                                                            QFileDialog::DontUseNativeDialog);
        if (!chosen.isEmpty())
            file_->setText(chosen);
    });

    if (!pictureOnly) {
        auto* patterns = new QGroupBox("Patterns", this);
        auto* grid = new QGridLayout(patterns);
        grid->setSpacing(2);
        // Six to a column, in eight columns.
        for (int i = 0; i < effects_dialogs::kPatternCount; ++i) {
            auto* button = new CPatternButton(*this, i);
            patterns_[static_cast<std::size_t>(i)] = button;
            // Pattern 13, for example, lands in row 1, column 2. The colour buttons take row 6,
            // just below the six pattern rows.
            grid->addWidget(button, i % 6, i / 6);
        }
        foreground_ = new CColorButton("Foregroud", patterns);
        foreground_->setObjectName("3752");
        // The button points at the field inside row_, not at a copy, so it stays tied to the value
        // the dialog returns.
        foreground_->color = &row_.color2;
        background_ = new CColorButton("Background", patterns);
        background_->setObjectName("3753");
        background_->color = &row_.color1;
        auto* colors = new QHBoxLayout;
        colors->addWidget(foreground_);
        colors->addWidget(background_);
        grid->addLayout(colors, 6, 0, 1, 8);
        layout->addWidget(patterns);
        connect(foreground_, &QPushButton::clicked, this, [this] { OnColorButton(foreground_, &row_.color2); });
        connect(background_, &QPushButton::clicked, this, [this] { OnColorButton(background_, &row_.color1); });
        if (row_.kind == kFillKindPattern && row_.style >= 0 && row_.style < effects_dialogs::kPatternCount) {
            patterns_[static_cast<std::size_t>(row_.style)]->setChecked(true);
            patterns_[static_cast<std::size_t>(row_.style)]->setFocus();
        }
    }
    if (row_.kind == kFillKindPicture || pictureOnly)
        file_->setFocus();
    layout->addWidget(effects_dialogs::OkCancel(*this));
}

CPatternButton* CColorFillEffectsDlg::PatternButton(int pattern) const
{
    // Also null for every pattern of a picture-only dialog, which builds no pattern buttons.
    return pattern >= 0 && pattern < effects_dialogs::kPatternCount ? patterns_[static_cast<std::size_t>(pattern)]
                                                                     : nullptr;
}

QRadioButton* CColorFillEffectsDlg::FitButton(int fit) const
{
    return fit >= kPictureFitToSize && fit <= kPictureCenter ? fits_[static_cast<std::size_t>(fit - kPictureFitToSize)]
                                                             : nullptr;
}

void CColorFillEffectsDlg::OnPattern(int pattern)
{
    // The buttons are checkable but in no exclusive group, so the single choice is enforced here.
    // Clicking the checked button first toggles it off, and this checks it again. setChecked does
    // not emit clicked, so there is no recursion.
    for (CPatternButton* button : patterns_)
        if (button) {
            button->setChecked(button->Pattern() == pattern);
            button->update();
        }
    row_.kind = kFillKindPattern;
    row_.style = pattern;
}

void CColorFillEffectsDlg::OnColorButton(CColorButton* button, uint32_t* color)
{
    row_.kind = kFillKindPattern;
    ShowColorPopup(this, *color, button, kPopupMoreColors);
    // The samples read their colours from the row while painting, so all are redrawn once the
    // popup is done.
    for (CPatternButton* pattern : patterns_)
        if (pattern)
            pattern->update();
}

void CColorFillEffectsDlg::OnOK()
{
    row_.pictureFile = file_->text().toStdString();
    for (int i = 0; i < 3; ++i)
        if (fits_[static_cast<std::size_t>(i)]->isChecked())
            row_.pictureMode = kPictureFitToSize + i;
    // The half of the row that does not belong to its kind is reset, so a picture carries no
    // leftover style or colours and a pattern no file name. A row still of kind 0 passes through
    // both resets and comes out blank.
    if (row_.kind != kFillKindPattern) {
        row_.style = 0;
        row_.color1 = 0xFFFFFF;
        row_.color2 = 0;
    }
    if (row_.kind != kFillKindPicture) {
        row_.pictureMode = kPictureFitToSize;
        row_.pictureFile.clear();
    }
    CDialog2::OnOK();
}

bool FillEffectsDialog(QWidget* owner, uint32_t& color, bool pictureOnly, bool* revert)
{
    CColorFillEffectsDlg dialog(effects_dialogs::RowOfColor(color, pictureOnly), pictureOnly, owner);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    // Set on acceptance only, and before registration, so it is written even if no table index is
    // obtained.
    if (revert)
        *revert = dialog.Revert();
    // A negative index means the row was not entered; the caller's colour then stays as it was.
    const int index = RegisterFillPattern(dialog.Row());
    if (index < 0)
        return false;
    // The reverse of the masking in RowOfColor: index 5 is stored as 5 plus the flag, and
    // reopening the dialog on that colour finds entry 5 again.
    color = static_cast<uint32_t>(index) | kFillPatternFlag;
    return true;
}

bool FillEffectsDialogForWindow(QWidget* window, uint32_t& color)
{
    return FillEffectsDialog(window ? window->parentWidget() : nullptr, color, false, nullptr);
}

// ---- CColorLineEffectsDlg ----

CColorLineEffectsDlg::CColorLineEffectsDlg(CLineRecord& record, QWidget* parent)
    : CDialog2(389, static_cast<WinPoint*>(nullptr), parent), record_(record)
{
    setWindowTitle("Line");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    weight_ = new QComboBox(this);
    weight_->setObjectName("18811");
    weight_->addItem("Default", 0);
    for (int weight = 1; weight <= 10; ++weight)
        weight_->addItem(QString::number(weight), weight);
    // The default weight 255 has no item of its own, so findData gives -1 and the first item,
    // "Default", is shown. A weight above 10 takes the same path and is stored as 255 on OK.
    const int weightIndex = weight_->findData(static_cast<int>(record.weight));
    weight_->setCurrentIndex(weightIndex >= 0 ? weightIndex : 0);
    pattern_ = new CLineStyleCombo(this);
    pattern_->setObjectName("18810");
    LineStyleComboFill(pattern_, record.pattern);
    // Added after the fill so that it is the last item, which the lines below rely on to find it.
    pattern_->addItem(QString(), 255);   // "Default": no sample
    pattern_->setItemData(pattern_->count() - 1, "Default", Qt::ToolTipRole);
    if (record.pattern == 255)
        pattern_->setCurrentIndex(pattern_->count() - 1);
    begin_ = new CLineEndCombo(false, this);
    begin_->setObjectName("18815");
    end_ = new CLineEndCombo(true, this);
    end_->setObjectName("18814");
    // Only exactly -1 counts as able to have arrows; otherwise both combos are disabled and show
    // none.
    const bool arrows = record.canHaveArrows == -1;
    LineEndComboFill(begin_, arrows ? record.arrows : 0);
    LineEndComboFill(end_, arrows ? record.arrows : 0);
    begin_->setEnabled(arrows);
    end_->setEnabled(arrows);
    form->addRow("&Weight", weight_);
    form->addRow("&Pattern", pattern_);
    form->addRow("&Begin Style", begin_);
    form->addRow("&End Style", end_);
    layout->addLayout(form);
    layout->addWidget(effects_dialogs::OkCancel(*this));
}

void CColorLineEffectsDlg::OnOK()
{
    // The begin and end decorations use separate bits, so they combine with OR: begin 2 and end
    // 0x4000 give 0x4002.
    if (record_.canHaveArrows == -1)
        record_.arrows = static_cast<uint16_t>(SampleComboGetSel(begin_) | SampleComboGetSel(end_));
    else
        record_.arrows = 0;
    const int pattern = SampleComboGetSel(pattern_);
    record_.pattern = static_cast<uint8_t>(pattern < 0 ? 255 : pattern);
    // Item data 0 stands for "Default" in the combo but is 255 in the record, so it is translated
    // here.
    const int weight = weight_->currentData().toInt();
    record_.weight = static_cast<uint8_t>(weight == 0 ? 255 : weight);
    CDialog2::OnOK();
}

bool LineEffectsDialog(QWidget* view, CLineRecord& record)
{
    // The dialog holds a reference to the record, so a copy is needed to undo whatever it wrote
    // when it does not end in acceptance.
    const CLineRecord before = record;
    CColorLineEffectsDlg dialog(record, view);
    if (dialog.DoModal() == QDialog::Accepted)
        return true;
    record = before;
    return false;
}
