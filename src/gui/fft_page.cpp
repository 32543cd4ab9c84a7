#include "gui/fft_page.h"

#include "plots/plot_default_records.h"
#include "run/value_eval.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

namespace fft_page_local {

QString FftText(const std::string& text)
{
    return QString::fromStdString(text);
}

template <typename Widget>
Widget* FftControl(Widget* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

std::string FftTrimmed(const QString& text)
{
    return text.trimmed().toStdString();
}

} // namespace fft_page_local

using namespace fft_page_local;

CFFTPage::CFFTPage(CFFTParams& target, int viewKind, int analysisKind, CThread* run, bool defaultSettings)
    : CPropertyPage2(308, "Fourier"), target_(target), viewKind_(viewKind), analysisKind_(analysisKind), run_(run),
      defaultSettings_(defaultSettings)
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    upperLabel_ = FftControl(new QLabel, 101);
    lowerLabel_ = FftControl(new QLabel, 102);
    upper_ = FftControl(new QLineEdit, kFftUpperEdit);
    lower_ = FftControl(new QLineEdit, kFftLowerEdit);
    stepLabel_ = FftControl(new QLabel("Frequency Step"), 1676);
    step_ = FftControl(new QLineEdit, kFftStepEdit);
    points_ = FftControl(new QComboBox, kFftPointsCombo);
    points_->setEditable(true);
    for (int power = 10; power <= 20; ++power)
        points_->addItem(QString::number(1 << power));
    grid->addWidget(upperLabel_, 0, 0);
    grid->addWidget(upper_, 0, 1);
    grid->addWidget(lowerLabel_, 1, 0);
    grid->addWidget(lower_, 1, 1);
    grid->addWidget(stepLabel_, 2, 0);
    grid->addWidget(step_, 2, 1);
    grid->addWidget(new QLabel("Number of Points"), 3, 0);
    grid->addWidget(points_, 3, 1);
    layout->addLayout(grid);

    fourierOnly_ = new QWidget;
    auto* fourierGrid = new QGridLayout(fourierOnly_);
    fourierGrid->setContentsMargins(0, 0, 0, 0);
    baseline_ = FftControl(new QLineEdit, kFftBaselineEdit);
    phase_ = FftControl(new QLineEdit, kFftPhaseEdit);
    negative_ = FftControl(new QCheckBox("Plot Negative Frequencies"), kFftNegativeFrequencies);
    fourierGrid->addWidget(FftControl(new QLabel("Baseline (db)"), 1678), 0, 0);
    fourierGrid->addWidget(baseline_, 0, 1);
    fourierGrid->addWidget(FftControl(new QLabel("Ignore Phase for dB Below"), 1680), 1, 0);
    fourierGrid->addWidget(phase_, 1, 1);
    fourierGrid->addWidget(negative_, 2, 0, 1, 2);
    auto* method = FftControl(new QGroupBox("Method"), 1653);
    auto* methodLayout = new QHBoxLayout(method);
    fft_ = FftControl(new QRadioButton("FFT"), kFourierMethodFft);
    integral_ = FftControl(new QRadioButton("Fourier Integral"), kFourierMethodFourier);
    methodLayout->addWidget(fft_);
    methodLayout->addWidget(integral_);
    fourierGrid->addWidget(method, 3, 0, 1, 2);
    layout->addWidget(fourierOnly_);

    auto* scaling = new QGroupBox("Auto Scaling");
    auto* scalingLayout = new QGridLayout(scaling);
    includeDc_ = FftControl(new QCheckBox("Include DC Harmonic"), kFftIncludeDc);
    harmonics_ = FftControl(new QLineEdit, kFftHarmonicsEdit);
    scalingLayout->addWidget(includeDc_, 0, 0, 1, 3);
    scalingLayout->addWidget(new QLabel("AutoScale First"), 1, 0);
    scalingLayout->addWidget(harmonics_, 1, 1);
    scalingLayout->addWidget(new QLabel("Harmonics"), 1, 2);
    layout->addWidget(scaling);

    auto* buttons = new QHBoxLayout;
    auto* defaults = FftControl(new QPushButton("Default"), kFftDefaultButton);
    setDefault_ = FftControl(new QPushButton("Set Default"), kFftSetDefaultButton);
    buttons->addWidget(defaults);
    buttons->addWidget(setDefault_);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();

    connect(upper_, &QLineEdit::textEdited, this, [this] { TakeText(working_.max, upper_, true); });
    connect(lower_, &QLineEdit::textEdited, this, [this] { TakeText(working_.min, lower_, true); });
    connect(points_, &QComboBox::currentTextChanged, this, [this] { TakeText(working_.points, points_->lineEdit(), false); });
    connect(harmonics_, &QLineEdit::textEdited, this, [this] { TakeText(working_.harmonics, harmonics_, false); });
    connect(baseline_, &QLineEdit::textEdited, this, [this] { TakeText(working_.baseLine, baseline_, false); });
    connect(phase_, &QLineEdit::textEdited, this, [this] { TakeText(working_.phaseLimit, phase_, false); });
    connect(step_, &QLineEdit::textEdited, this, [this] { OnStepTyped(); });
    connect(includeDc_, &QCheckBox::toggled, this, [this](bool on) {
        if (updating_)
            return;
        working_.includeDcHarmonic = on ? 1 : 0;
        SetModified(true);
    });
    connect(negative_, &QCheckBox::toggled, this, [this](bool on) {
        if (updating_)
            return;
        working_.plotNegativeFrequencies = on ? 1 : 0;
        SetModified(true);
    });
    connect(fft_, &QRadioButton::toggled, this, [this](bool on) {
        if (updating_)
            return;
        working_.method = on ? kFourierMethodFft : kFourierMethodFourier;
        if (viewKind_ == kFftOwnerFourier)
            points_->setEnabled(on);
        SetModified(true);
    });
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
    connect(setDefault_, &QPushButton::clicked, this, [this] { OnSetDefault(); });
}

CFFTParams& CFFTPage::DefaultSet() const
{
    return viewKind_ == kFftOwnerFourier ? PreferenceRecords().fourierFft : PreferenceRecords().analysisFft;
}

void CFFTPage::OnInitDialog()
{
    if (defaultSettings_)
        setDefault_->hide();
    if (viewKind_ == kFftOwner2D)
        fourierOnly_->hide();
    working_ = target_;
    opened_ = target_;
    ShowParams();
}

void CFFTPage::ShowParams()
{
    updating_ = true;
    const bool timeLabels = defaultSettings_ || viewKind_ == kFftOwnerFourier || TimeAnalysis();
    upperLabel_->setText(timeLabels ? "Upper Time Limit" : "Upper Frequency Limit");
    lowerLabel_->setText(timeLabels ? "Lower Time Limit" : "Lower Frequency Limit");
    const bool stepShown = TimeAnalysis() && !defaultSettings_;
    stepLabel_->setVisible(stepShown);
    step_->setVisible(stepShown);
    const bool distortion = analysisKind_ == 3 || analysisKind_ == 4;
    const bool frequencyWindow = analysisKind_ == 1 || analysisKind_ == 5;
    if (frequencyWindow && !defaultSettings_)
        working_.min = "0";
    upper_->setText(FftText(working_.max));
    lower_->setText(FftText(working_.min));
    upper_->setEnabled(!defaultSettings_ && !distortion);
    lower_->setEnabled(!defaultSettings_ && !distortion && !frequencyWindow);
    step_->setEnabled(!distortion);
    points_->setEditText(FftText(working_.points));
    harmonics_->setText(FftText(working_.harmonics));
    includeDc_->setChecked(working_.includeDcHarmonic != 0);
    baseline_->setText(FftText(working_.baseLine));
    phase_->setText(FftText(working_.phaseLimit));
    negative_->setChecked(working_.plotNegativeFrequencies != 0);
    fft_->setChecked(working_.method != kFourierMethodFourier);
    integral_->setChecked(working_.method == kFourierMethodFourier);
    if (viewKind_ == kFftOwnerFourier)
        points_->setEnabled(working_.method != kFourierMethodFourier);
    updating_ = false;
    ShowFrequencyStep();
}

void CFFTPage::TakeText(std::string& field, QLineEdit* edit, bool limit)
{
    if (updating_ || !edit)
        return;
    const std::string text = FftTrimmed(edit->text());
    if (text != field) {
        field = text;
        SetModified(true);
    }
    if (limit)
        ShowFrequencyStep();
}

void CFFTPage::ShowFrequencyStep()
{
    if (!TimeAnalysis() || defaultSettings_ || updating_)
        return;
    updating_ = true;
    CFFTParams evaluated = working_;
    CFFTValues values;
    if (EvaluateFFTParams(evaluated, values, run_, analysisKind_, viewKind_, false) == 0) {
        const std::string text = FFTStepText(FFTFrequencyStep(values, analysisKind_));
        step_->setText(text.find("INF") != std::string::npos ? QString() : FftText(text));
    }
    updating_ = false;
}

void CFFTPage::OnStepTyped()
{
    if (updating_)
        return;
    updating_ = true;
    CFFTParams evaluated = working_;
    CFFTValues values;
    char* message = nullptr;
    const double stepValue = EvalValueErr(step_->text().toStdString().c_str(), &message, run_, false);
    const bool stepRead = message == nullptr;
    str_free(&message);
    if (stepRead && EvaluateFFTParams(evaluated, values, run_, analysisKind_, viewKind_, false) != kStatusAlreadyReported) {
        working_.min = LowerLimitForStep(values.end, stepValue);
        lower_->setText(FftText(working_.min));
        SetModified(true);
    }
    updating_ = false;
}

void CFFTPage::OnDefault()
{
    if (defaultSettings_) {
        ResetFFTParams(working_);
    } else {
        if (analysisKind_ == 2)
            return;
        SetFFTDefaults(working_, DefaultSet(), viewKind_ == kFftOwnerFourier ? kFftOwnerFourier : kFftOwner2D,
                       analysisKind_);
    }
    SetModified(true);
    ShowParams();
}

void CFFTPage::OnSetDefault()
{
    DefaultSet() = working_;
}

void CFFTPage::EvaluateTarget(bool confirming)
{
    if (analysisKind_ == 2 || viewKind_ != kFftOwner2D || defaultSettings_)
        return;
    if (confirming && (analysisKind_ == 3 || analysisKind_ == 4))
        return;
    CFFTValues values;
    EvaluateFFTParams(target_, values, run_, analysisKind_, viewKind_, true);
}

void CFFTPage::OnOK()
{
    target_ = working_;
    EvaluateTarget(true);
}

void CFFTPage::OnCancel()
{
    target_ = opened_;
    EvaluateTarget(false);
}
