/*
 * Shows a branch choice as a scrolling grid of label and drop-down pairs, and ties that grid to a
 * title field with an automatic mode. BuildRows makes the pairs from a document, Fill shows a
 * choice in them, and ReadBack copies the selections out again. A list the user changes reports
 * through ChoiceChanged to the page, which passes it on as OnControlChanged unless a derived page
 * overrides the handler. Both classes raise a filling_ flag while they load their own controls, so
 * that loading does not count as an edit.
 */
#include "gui/plot_property_page.h"

#include "plots/g2d_doc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

// ---- Branch panel ----

CBranchSelDlg::CBranchSelDlg(QWidget* parent) : QWidget(parent)
{
    setObjectName("branchPanel");
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    grid_ = new QGridLayout;
    outer->addLayout(grid_, 1);
    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    scrollBar_->setObjectName("branchScroll");
    scrollBar_->setSingleStep(1);
    outer->addWidget(scrollBar_);
    connect(scrollBar_, &QScrollBar::valueChanged, this, &CBranchSelDlg::ScrollTo);
}

void CBranchSelDlg::BuildRows(const CG2DDoc& doc, int columns, int visibleRows, bool withAll, bool withCases)
{
    withAll_ = withAll;
    // A rebuild deletes the old widgets first. The new lists come up on their first entry, so a
    // stored choice appears only after Fill.
    for (CPair& pair : pairs_) {
        delete pair.label;
        delete pair.list;
    }
    pairs_.clear();
    columns_ = std::max(1, columns);
    visibleRows_ = std::max(1, visibleRows);
    dimensions_ = BranchDimensions(doc, withCases);
    filling_ = true;
    for (const CBranchDimension& dimension : dimensions_) {
        CPair pair;
        pair.code = dimension.code;
        pair.label = new QLabel(QString::fromStdString(dimension.label), this);
        pair.list = new QComboBox(this);
        pair.list->setObjectName(QString("branchList%1").arg(dimension.code));
        if (withAll)
            pair.list->addItem(kLabelAll, kChoiceAll);
        for (const auto& [value, text] : dimension.entries)
            pair.list->addItem(QString::fromStdString(text), value);
        const int code = dimension.code;
        connect(pair.list, &QComboBox::currentIndexChanged, this, [this, code] {
            if (!filling_)
                Q_EMIT ChoiceChanged(code);
        });
        pairs_.push_back(pair);
    }
    filling_ = false;
    // The new limit is stored before the bar's range changes: a shrinking range can move the bar's
    // value and call ScrollTo at once, which clamps against this member.
    largestScroll_ = LargestScrollPosition(ItemCount(), columns_, visibleRows_);
    scrollBar_->setRange(0, largestScroll_);
    scrollBar_->setPageStep(visibleRows_);
    scrollBar_->setVisible(largestScroll_ > 0);
    scroll_ = 0;
    PlacePairs();
    ShowRows(false);
}

void CBranchSelDlg::PlacePairs()
{
    for (size_t i = 0; i < pairs_.size(); ++i) {
        // With 6 columns and scroll_ at 1, pair 14 is in row 2, column 2 of the whole grid; it
        // lands in shown row 1, so its label takes layout row 2 and its list layout row 3.
        const int row = static_cast<int>(i) / columns_ - scroll_;
        const int column = static_cast<int>(i) % columns_;
        grid_->removeWidget(pairs_[i].label);
        grid_->removeWidget(pairs_[i].list);
        if (row >= 0 && row < visibleRows_) {
            grid_->addWidget(pairs_[i].label, row * 2, column);
            grid_->addWidget(pairs_[i].list, row * 2 + 1, column);
        }
    }
}

void CBranchSelDlg::ShowRows(bool hideAll)
{
    for (size_t i = 0; i < pairs_.size(); ++i) {
        const int row = static_cast<int>(i) / columns_;
        const bool shown = !hideAll && row >= scroll_ && row < scroll_ + visibleRows_;
        pairs_[i].label->setVisible(shown);
        pairs_[i].list->setVisible(shown);
        pairs_[i].list->setEnabled(!hideAll);
    }
}

void CBranchSelDlg::ScrollTo(int position)
{
    position = std::clamp(position, 0, largestScroll_);
    if (position == scroll_)
        return;
    // The position is stored before the bar is moved, because setValue calls back into this
    // method; the second call finds the same position and returns.
    scroll_ = position;
    scrollBar_->setValue(position);
    PlacePairs();
    ShowRows(false);
}

void CBranchSelDlg::Fill(const CBranchChoice& choice)
{
    filling_ = true;
    for (const CPair& pair : pairs_) {
        const int at = pair.list->findData(choice.Of(pair.code));
        // A value the list does not have selects the first value (after "All").
        pair.list->setCurrentIndex(at >= 0 ? at : std::min(withAll_ ? 1 : 0, pair.list->count() - 1));
    }
    filling_ = false;
}

bool CBranchSelDlg::ReadBack(CBranchChoice& choice) const
{
    bool changed = false;
    for (const CPair& pair : pairs_) {
        int32_t* value = choice.Of(pair.code);
        const QVariant data = pair.list->currentData();
        // A pair is passed over when the choice has no place for its code or its list has no
        // selection.
        if (!value || !data.isValid())
            continue;
        changed = changed || *value != data.toInt();
        *value = data.toInt();
    }
    return changed;
}

QComboBox* CBranchSelDlg::List(int code) const
{
    for (const CPair& pair : pairs_)
        if (pair.code == code)
            return pair.list;
    return nullptr;
}

// ---- Page base ----

CPlotPropertyPage::CPlotPropertyPage(int templateId, const QString& caption) : CPropertyPage2(templateId, caption)
{
    titleEdit_ = new QLineEdit;
    titleEdit_->setObjectName("titleEdit");
    autoBox_ = new QCheckBox("Auto");
    autoBox_->setObjectName("autoTitle");
    panel_ = new CBranchSelDlg;
    connect(autoBox_, &QCheckBox::toggled, this, &CPlotPropertyPage::OnAutoToggled);
    // textEdited fires for typing but not for setText, so SetTitleText reports no change.
    connect(titleEdit_, &QLineEdit::textEdited, this, [this] { OnControlChanged(); });
    connect(panel_, &CBranchSelDlg::ChoiceChanged, this, [this](int code) { OnChoiceChanged(code); });
}

void CPlotPropertyPage::LoadTitle(const std::string& text, bool autoTitle)
{
    loadedTitle_ = text;
    loadedAuto_ = autoTitle;
    filling_ = true;
    autoBox_->setChecked(autoTitle);
    filling_ = false;
    // Set here as well as in OnAutoToggled, because toggled is not emitted when the box already
    // had this state. The text follows last, so the loaded title replaces whatever ShowTitleText
    // may have put there.
    titleEdit_->setReadOnly(autoTitle);
    if (autoTitle)
        ShowAutoTitle();
    else
        SetTitleText(text);
}

std::string CPlotPropertyPage::EditedTitle() const
{
    return titleEdit_->text().toStdString();
}

bool CPlotPropertyPage::EditedAuto() const
{
    return autoBox_->isChecked();
}

void CPlotPropertyPage::SetTitleText(const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    if (titleEdit_->text() != shown)
        titleEdit_->setText(shown);
}

void CPlotPropertyPage::OnAutoToggled(bool on)
{
    titleEdit_->setReadOnly(on);
    if (on)
        ShowAutoTitle();
    else
        ShowTitleText();
    if (!filling_)
        OnControlChanged();
}

void CPlotPropertyPage::OnChoiceChanged(int)
{
    OnControlChanged();
}
