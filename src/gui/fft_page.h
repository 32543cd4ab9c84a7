// The "Fourier" page of the plot property sheet: the FFT parameter set of a window (the window
// interval, the number of points, auto scaling and, for Fourier windows, the floor, the phase limit
// and the method) edited on a working copy, and the frequency step that the interval gives.
#pragma once
#include "gui/property_sheet.h"
#include "plots/fft_params.h"

class CThread;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Control ids (also the widgets' object names).
constexpr int kFftUpperEdit = 1670;
constexpr int kFftLowerEdit = 1671;
constexpr int kFftPointsCombo = 1672;
constexpr int kFftIncludeDc = 1673;
constexpr int kFftHarmonicsEdit = 1674;
constexpr int kFftStepEdit = 1675;
constexpr int kFftBaselineEdit = 1677;
constexpr int kFftPhaseEdit = 1679;
constexpr int kFftNegativeFrequencies = 1681;
constexpr int kFftDefaultButton = 1348;
constexpr int kFftSetDefaultButton = 1349;

class CFFTPage : public CPropertyPage2 {
    Q_OBJECT
public:
    // A page on the set of a window of viewKind (5 a 2D window, 13 a Fourier window) in an analysis
    // of analysisKind; run (may be null) evaluates the texts. In default-settings mode the target is
    // the program's default set of that window kind.
    CFFTPage(CFFTParams& target, int viewKind, int analysisKind, CThread* run, bool defaultSettings = false);

    void OnOK() override;
    void OnCancel() override;
    const CFFTParams& Working() const { return working_; }

    // The "Default" and "Set Default" buttons.
    void OnDefault();
    void OnSetDefault();

protected:
    void OnInitDialog() override;

private:
    void ShowParams();
    void ShowFrequencyStep();
    void OnStepTyped();
    void TakeText(std::string& field, QLineEdit* edit, bool limit);
    bool TimeAnalysis() const { return analysisKind_ == 0 || analysisKind_ == 3 || analysisKind_ == 4; }
    // Evaluates the set for the analysis into the run's values when the page's rules ask for it.
    void EvaluateTarget(bool confirming);
    CFFTParams& DefaultSet() const;

    CFFTParams& target_;
    CFFTParams working_;
    CFFTParams opened_;
    int viewKind_;
    int analysisKind_;
    CThread* run_;
    bool defaultSettings_;
    bool updating_ = false;
    QLabel* upperLabel_ = nullptr;
    QLabel* lowerLabel_ = nullptr;
    QLineEdit* upper_ = nullptr;
    QLineEdit* lower_ = nullptr;
    QLabel* stepLabel_ = nullptr;
    QLineEdit* step_ = nullptr;
    QComboBox* points_ = nullptr;
    QLineEdit* harmonics_ = nullptr;
    QLineEdit* baseline_ = nullptr;
    QLineEdit* phase_ = nullptr;
    QCheckBox* includeDc_ = nullptr;
    QCheckBox* negative_ = nullptr;
    QRadioButton* fft_ = nullptr;
    QRadioButton* integral_ = nullptr;
    QWidget* fourierOnly_ = nullptr;
    QPushButton* setDefault_ = nullptr;
};
