#include "gui/object_prop_page.h"

#include "gui/colour_grid.h"
#include "gui/style_combos.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

CObjPropPage::CObjPropPage() : CFontPage(kObjPropTemplate, true, "Graphical Object")
{
    setStatusTip("Sets the line, fill and font of new graphic objects.");
    auto* layout = static_cast<QGridLayout*>(this->layout());
    const int row = layout->rowCount();

    auto* line = new QGroupBox("Border/Line", this);
    auto* lineGrid = new QGridLayout(line);
    borderGrid_ = new CColorGrid(line);
    borderGrid_->setObjectName(QString::number(kObjPropBorderGrid));
    borderGrid_->Init(&border_, kObjPropBorderGrid, true);
    lineGrid->addWidget(borderGrid_, 0, 0, 1, 2);
    lineGrid->addWidget(new QLabel("Weight", line), 1, 0);
    weight_ = new QComboBox(line);
    weight_->setObjectName(QString::number(kObjPropWeight));
    for (int weight = 1; weight <= 10; ++weight)
        weight_->addItem(QString::number(weight), weight);
    lineGrid->addWidget(weight_, 1, 1);
    lineGrid->addWidget(new QLabel("Pattern", line), 2, 0);
    linePattern_ = new CLineStyleCombo(line);
    linePattern_->setObjectName(QString::number(kObjPropLinePattern));
    lineGrid->addWidget(linePattern_, 2, 1);
    applyBorder_ = new QCheckBox("Apply to Analysis Text", line);
    applyBorder_->setObjectName(QString::number(kObjPropApplyBorder));
    lineGrid->addWidget(applyBorder_, 3, 0, 1, 2);

    auto* fillBox = new QGroupBox("Fill", this);
    auto* fillGrid = new QGridLayout(fillBox);
    fillGrid_ = new CColorGrid(fillBox);
    fillGrid_->setObjectName(QString::number(kObjPropFillGrid));
    fillGrid_->Init(&fill_, kObjPropFillGrid, true);
    fillGrid->addWidget(fillGrid_, 0, 0, 1, 2);
    fillGrid->addWidget(new QLabel("Pattern", fillBox), 1, 0);
    fillPattern_ = new CHatchCombo(fillBox);
    fillPattern_->setObjectName(QString::number(kObjPropFillPattern));
    fillGrid->addWidget(fillPattern_, 1, 1);
    applyFill_ = new QCheckBox("Apply to Analysis Text", fillBox);
    applyFill_->setObjectName(QString::number(kObjPropApplyFill));
    fillGrid->addWidget(applyFill_, 2, 0, 1, 2);

    auto* fontBox = new QGroupBox("Font", this);
    auto* fontGrid = new QGridLayout(fontBox);
    fontGrid_ = new CColorGrid(fontBox);
    fontGrid_->setObjectName(QString::number(kObjPropFontGrid));
    fontGrid_->Init(&fontColor_, kObjPropFontGrid, false);
    fontGrid->addWidget(fontGrid_, 0, 0);

    layout->addWidget(line, row, 0);
    layout->addWidget(fillBox, row, 1);
    layout->addWidget(fontBox, row, 2);
    auto* defaults = new QPushButton("Default", this);
    defaults->setObjectName(QString::number(kObjPropDefault));
    defaults->setStatusTip("This restores the internal default settings.");
    layout->addWidget(defaults, row + 1, 0, Qt::AlignLeft);

    for (CColorGrid* grid : {borderGrid_, fillGrid_})
        connect(grid, &CColorGrid::ColorCommand, this, [this] { SetModified(true); });
    connect(fontGrid_, &CColorGrid::ColorCommand, this, [this] {
        SetSampleColor(fontColor_);
        SetModified(true);
    });
    for (QComboBox* combo : {weight_, static_cast<QComboBox*>(linePattern_), static_cast<QComboBox*>(fillPattern_)})
        connect(combo, &QComboBox::activated, this, [this] { SetModified(true); });
    for (QCheckBox* box : {applyBorder_, applyFill_})
        connect(box, &QCheckBox::toggled, this, [this] { SetModified(true); });
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
}

void CObjPropPage::OnInitDialog()
{
    opened_ = PreferenceRecords().defaultObject;
    LoadControls();
    CFontPage::OnInitDialog();
    SetModified(false);   // what loading the controls set off is no change of the user's
}

void CObjPropPage::LoadControls()
{
    const CDefaultObject& record = PreferenceRecords().defaultObject;
    font_ = record.font;
    SetFontSpec(&font_, kFontFilterTrueType);
    border_ = record.style.color;
    fill_ = record.style.fillColor;
    fontColor_ = record.font.color;
    borderGrid_->SetItemColor(border_);
    fillGrid_->SetItemColor(fill_);
    fontGrid_->SetItemColor(fontColor_);
    SetSampleColor(fontColor_);
    const QSignalBlocker blockBorder(applyBorder_), blockFill(applyFill_);
    weight_->setCurrentIndex(std::clamp<int>(record.style.penWidth, 1, 10) - 1);
    LineStyleComboFill(linePattern_, record.style.penPattern);
    HatchComboFill(fillPattern_, record.style.fillPattern);
    applyBorder_->setChecked(record.applyBorder != 0);
    applyFill_->setChecked(record.applyFill != 0);
}

void CObjPropPage::ReadControls(CDefaultObject& record) const
{
    record.style.penPattern = static_cast<uint8_t>(std::max(0, linePattern_->currentIndex()));
    record.style.fillPattern = static_cast<uint8_t>(fillPattern_->currentData().toInt());
    record.style.penWidth = static_cast<uint8_t>(weight_->currentData().toInt());
    record.applyBorder = applyBorder_->isChecked() ? 1 : 0;
    record.applyFill = applyFill_->isChecked() ? 1 : 0;
    record.style.color = border_;
    record.style.fillColor = fill_;
    record.font.color = fontColor_;
}

void CObjPropPage::OnOK()
{
    CDefaultObject& record = PreferenceRecords().defaultObject;
    StoreFontSpec(&record.font);
    ReadControls(record);
}

void CObjPropPage::OnCancel()
{
    PreferenceRecords().defaultObject = opened_;
}

void CObjPropPage::OnDefault()
{
    ResetDefaultObject();
    LoadControls();
    SetModified(true);
}
