#include "gui/numeric_output_page.h"

#include "gui/format_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace numeric_output_page {

struct CIncludeCheck {
    int id;
    const char* text;
    int NumOutDefaults::*field;
    bool allKinds;   // also on the performance and Fourier plots' page
};
const CIncludeCheck kChecks[] = {
    {1971, "Include Numeric Output", &NumOutDefaults::write, false},
    {1986, "Include Main Header", &NumOutDefaults::mainHeader, true},
    {1973, "Include Analysis Limits", &NumOutDefaults::limits, true},
    {1988, "Include Branch Header", &NumOutDefaults::branchHeader, true},
    {1972, "Include Model Parameters", &NumOutDefaults::models, false},
    {1977, "Include Zero Parameters", &NumOutDefaults::zeroModels, false},
    {1978, "Include Undefined Parameters", &NumOutDefaults::undefinedModels, false},
    {1975, "Include Operating Point Values", &NumOutDefaults::operatingPoint, false},
    {1976, "Include Noise", &NumOutDefaults::noise, false},
    {1996, "Include Measurement Values", &NumOutDefaults::measurementValues, false},
    {1974, "Include Waveform Values", &NumOutDefaults::values, false},
    {1987, "Include Waveform Headers", &NumOutDefaults::waveformHeader, true},
    {1997, "Allow Duplicate Y Expressions", &NumOutDefaults::allowDuplicateY, true},
};
// The layouts in the list's order; the item data is the stored value.
struct CLayoutItem {
    const char* text;
    int value;
};
const CLayoutItem kLayouts[] = {
    {"Horizontal", 0}, {"Vertical", 1}, {"Vertical X,Y Pairs", 3}, {"Vertical X,Y Alternate", 2}};

} // namespace numeric_output_page

CG2DNumericOutputPage::CG2DNumericOutputPage(int templateId, int windowKind)
    : CPropertyPage2(templateId, "Numeric Output"), windowKind_(windowKind)
{
    setStatusTip(windowKind == 5    ? "Sets what the numeric output of new analysis plots contains."
                 : windowKind == 12 ? "Sets what the numeric output of new performance plots contains."
                                    : "Sets what the numeric output of new Fourier plots contains.");
    using namespace numeric_output_page;
    auto* grid = new QGridLayout(this);
    auto* show = new QGroupBox("Show", this);
    auto* showGrid = new QGridLayout(show);
    int row = 0;
    for (const CIncludeCheck& include : kChecks) {
        if (windowKind_ != 5 && !include.allKinds)
            continue;
        auto* box = new QCheckBox(include.text, show);
        box->setObjectName(QString::number(include.id));
        showGrid->addWidget(box, row / 2, row % 2);
        checks_[include.id] = box;
        ++row;
        connect(box, &QCheckBox::toggled, this, [this] {
            UpdateEnabling();
            SetModified(true);
        });
    }
    layout_ = new QComboBox(show);
    layout_->setObjectName(QString::number(kNumOutLayoutList));
    for (const CLayoutItem& item : kLayouts)
        layout_->addItem(item.text, item.value);
    showGrid->addWidget(layout_, (row + 1) / 2, 0, 1, 2);
    connect(layout_, &QComboBox::activated, this, [this] { SetModified(true); });
    grid->addWidget(show, 0, 0, 1, 3);

    const int buttons[3] = {kNumOutXFormat, kNumOutYFormat, kNumOutOtherFormat};
    const int labels[3] = {19791, 19792, 1992};
    const char* const captions[3] = {"X", "Y", "Other Output Values"};
    for (int i = 0; i < (windowKind_ == 5 ? 3 : 2); ++i) {
        grid->addWidget(new QLabel(captions[i], this), i + 1, 0);
        auto* button = new QPushButton(i == 2 ? "Format..." : "Format", this);
        button->setObjectName(QString::number(buttons[i]));
        grid->addWidget(button, i + 1, 1);
        labels_[i] = new QLabel(this);
        labels_[i]->setObjectName(QString::number(labels[i]));
        grid->addWidget(labels_[i], i + 1, 2);
        connect(button, &QPushButton::clicked, this, [this, i] { EditFormat(i); });
    }
    auto* defaults = new QPushButton("Default", this);
    defaults->setObjectName("1348");
    defaults->setStatusTip("This restores the internal default settings.");
    grid->addWidget(defaults, 4, 0);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(2, 1);
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
}

NumOutDefaults& CG2DNumericOutputPage::Record() const
{
    CPreferenceRecords& records = PreferenceRecords();
    return windowKind_ == 5 ? records.analysisNumOut : windowKind_ == 12 ? records.performanceNumOut
                                                                          : records.fourierNumOut;
}

CPlotDefaultRecord& CG2DNumericOutputPage::Plot() const
{
    CPreferenceRecords& records = PreferenceRecords();
    return windowKind_ == 5 ? records.analysis : windowKind_ == 12 ? records.performance : records.fourier;
}

QCheckBox* CG2DNumericOutputPage::Check(int id) const
{
    const auto found = checks_.find(id);
    return found == checks_.end() ? nullptr : found->second;
}

void CG2DNumericOutputPage::OnInitDialog()
{
    openedRecord_ = Record();
    openedFormats_[0] = Plot().axes.numOut[0];
    openedFormats_[1] = Plot().axes.numOut[1];
    openedFormats_[2] = PreferenceRecords().operatingPoint;
    LoadControls();
    SetModified(false);
}

void CG2DNumericOutputPage::LoadControls()
{
    const NumOutDefaults& record = Record();
    for (const numeric_output_page::CIncludeCheck& include : numeric_output_page::kChecks)
        if (QCheckBox* box = Check(include.id)) {
            const QSignalBlocker block(box);
            box->setChecked(record.*include.field != 0);
        }
    const int index = layout_->findData(record.columnFormat);
    layout_->setCurrentIndex(index >= 0 ? index : 0);
    working_[0] = Plot().axes.numOut[0];
    working_[1] = Plot().axes.numOut[1];
    working_[2] = PreferenceRecords().operatingPoint;
    UpdateEnabling();
    ShowFormats();
}

void CG2DNumericOutputPage::UpdateEnabling()
{
    if (windowKind_ != 5)
        return;
    const bool output = Check(kNumOutIncludeOutput)->isChecked();
    const bool models = output && Check(kNumOutIncludeModels)->isChecked();
    const bool values = output && Check(kNumOutIncludeValues)->isChecked();
    for (auto& [id, box] : checks_)
        if (id != kNumOutIncludeOutput)
            box->setEnabled(output);
    for (int id : {1977, 1978})
        Check(id)->setEnabled(models);
    for (int id : {1987, 1997})
        Check(id)->setEnabled(values);
    layout_->setEnabled(values);
}

void CG2DNumericOutputPage::ShowFormats()
{
    for (int i = 0; i < 3; ++i)
        if (labels_[i])
            labels_[i]->setText(QString::fromStdString(working_[i].GetDescription()));
}

void CG2DNumericOutputPage::EditFormat(int which)
{
    CFormatDlg dialog(this, &working_[which]);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    ShowFormats();
    SetModified(true);
}

void CG2DNumericOutputPage::OnOK()
{
    NumOutDefaults& record = Record();
    for (const numeric_output_page::CIncludeCheck& include : numeric_output_page::kChecks)
        if (QCheckBox* box = Check(include.id))
            record.*include.field = box->isChecked() ? 1 : 0;
    record.columnFormat = layout_->currentData().toInt();
    Plot().axes.numOut[0].Set(working_[0].text);
    Plot().axes.numOut[1].Set(working_[1].text);
    if (windowKind_ == 5)
        PreferenceRecords().operatingPoint.Set(working_[2].text);
}

void CG2DNumericOutputPage::OnCancel()
{
    Record() = openedRecord_;
    Plot().axes.numOut[0] = openedFormats_[0];
    Plot().axes.numOut[1] = openedFormats_[1];
    PreferenceRecords().operatingPoint = openedFormats_[2];
}

void CG2DNumericOutputPage::OnDefault()
{
    if (windowKind_ == 5)
        ResetAnalysisNumOut();
    else if (windowKind_ == 12)
        ResetPerformanceNumOut();
    else
        ResetFourierNumOut();
    LoadControls();
    SetModified(true);
}
