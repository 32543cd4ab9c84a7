// The limits dialogs of the dynamic modes, on the start/next/stop dialog base.
//
// CStartNextStopDlg walks a run through a list of cases one step at a time: Start (which becomes
// Next), an optional Previous and Stop; the close box stops a walk, and Space or Enter released in
// the dialog acts as Start. At most one such dialog is open (OpenStartNextStopDialog).
//
// CDynamicLimitDlg edits the settings of the mode that is on, on the top schematic circuit's
// analysis document of the mode: "Dynamic AC Limits" the frequency list, the temperature list, the
// slider step, Place Text and how complex values are shown (first value: Magnitude, Magnitude in
// dB, Real Part, None; second value: Phase in Degrees, Phase in Radians, Imaginary Part, None), and
// walks the pairs of frequency and temperature with Start, Next, Previous and Stop, each step shown
// on the schematic at once; "Dynamic DC Limits" the temperature, the slider step and Place Text. A
// tool bar switches what the schematic shows (node numbers, voltages, currents, powers, and the
// conditions in Dynamic DC). OK keeps what the fields say; Cancel gives the document back the
// temperature, Place Text, the frequency list and the choices of the dialog's start (the slider step
// stays as typed).
#pragma once
#include "gui/dialog_base.h"

#include <string>
#include <vector>

class CCTDoc;
class CG2DDoc;
class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;

// Control ids (object names "dyn" and the id).
constexpr int kDynTemperatureAc = 1455;   // "Temperature List" (Dynamic AC)
constexpr int kDynTemperatureDc = 1460;   // "Temperature" (Dynamic DC)
constexpr int kDynFrequencyList = 1456;
constexpr int kDynSliderStep = 1441;
constexpr int kDynPlaceText = 1587;
constexpr int kDynStart = 1438;
constexpr int kDynPrevious = 1559;
constexpr int kDynStop = 1439;
constexpr int kDynamicAcLimitsTemplate = 275;
constexpr int kDynamicDcLimitsTemplate = 270;

class CStartNextStopDlg : public CDialog2 {
    Q_OBJECT
public:
    CStartNextStopDlg(int templateId, WinPoint* savedPos, QWidget* parent);
    ~CStartNextStopDlg() override;

    virtual void Stop() = 0;
    // Start, and Next once a walk is under way.
    virtual void Start() = 0;

    int nextRequested = 0;       // Next or Stop was pressed
    int previousRequested = 0;   // Previous or Stop was pressed
    int waitBetweenSteps = 0;    // each step of a stepped run waits in the dialog
    std::string savedStartText;
    std::string savedTitle;
    int startButtonId = 0;

protected:
    void OnInitDialog() override;
    void closeEvent(QCloseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

// The open start/next/stop dialog, or null; setting it tells the dynamic modes' text accessors that
// the lists apply whole (plots/dynamic_mode.h).
CStartNextStopDlg* OpenStartNextStopDialog();
void SetOpenStartNextStopDialog(CStartNextStopDlg* dialog);

class CDynamicLimitDlg : public CStartNextStopDlg {
    Q_OBJECT
public:
    // The dialog of the mode that is on (Dynamic AC or Dynamic DC) for the circuit's analysis
    // document of the mode.
    CDynamicLimitDlg(CCTDoc& circuit, QWidget* parent);
    ~CDynamicLimitDlg() override;

    bool IsAc() const { return ac_; }
    QLineEdit* Field(int id) const;
    QCheckBox* PlaceTextBox() const { return placeText_; }
    QPushButton* Button(int id) const;
    QRadioButton* Choice(int id) const;
    QToolBar* ToolBar() const { return toolBar_; }
    // Whether a walk of the lists is under way.
    bool Walking() const { return !frequencies_.empty(); }

    void Start() override;
    void Stop() override;
    void Previous();
    // The fields into the document: the temperature, the slider step and in Dynamic AC the
    // frequency list and the choices.
    void SaveToDocument();
    void OnOK() override;
    void OnCancel() override;

protected:
    void OnInitDialog() override;

private:
    CG2DDoc* Document() const;
    void SetWalkControls(bool walking);
    // The consistency of the choices, the radio buttons showing them and their enabling.
    void ShowChoices();
    void OnChoiceClicked();
    // Steps 3 and 4 of a walk: the pair at the indexes into the document, and its run.
    void RunCurrentPair();
    void UpdateToolBar();

    CCTDoc& circuit_;
    bool ac_ = false;
    QLineEdit* temperature_ = nullptr;
    QLineEdit* frequency_ = nullptr;
    QLineEdit* sliderStep_ = nullptr;
    QCheckBox* placeText_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* stop_ = nullptr;
    QRadioButton* choices_[8] = {};
    QToolBar* toolBar_ = nullptr;
    std::vector<QAction*> toolActions_;
    // What Cancel puts back.
    std::string savedTemperature_;
    int savedPlaceText_ = 1;
    std::string savedFrequencyList_;
    int savedFirst_ = 0, savedSecond_ = 0;
    // The walk.
    std::vector<double> frequencies_;
    std::vector<double> temperatures_;
    size_t frequencyIndex_ = 0, temperatureIndex_ = 0;
    int first_ = 0, second_ = 0;
};
