/*
 * Moves the dialog's settings between its fields and the mode's analysis document, and in Dynamic
 * AC steps the circuit through pairs of frequency and temperature. OnInitDialog fills the fields
 * and keeps the document's values for Cancel. Start parses both lists into vectors, and from then
 * on each step overwrites the document's two list texts with one pair and calls
 * UpdateDynamicAnalysis. A non-empty frequencies_ is what marks a walk, so Stop ends one by
 * clearing it and then gives the document its whole lists back. OnOK and OnCancel therefore call
 * Stop before they write their own values.
 */
#include "gui/dynamic_limits_dialog.h"

#include "circuit/circuit_doc.h"
#include "gui/command_table.h"
#include "gui/dynamic_modes.h"
#include "gui/main_frame_window.h"
#include "plots/dynamic_mode.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "plots/shown_values.h"
#include "support/workspace_state.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdio>
#include <iterator>

namespace dynamic_limits_dialog {

// Not owned. CDynamicLimitDlg registers itself only in Dynamic AC, and the places in the dialogs
// that clear the pointer first check that it is their own.
CStartNextStopDlg* openDialog = nullptr;

// The lists of the document when a walk began, put back by Stop.
std::string savedFrequencyWalkList;
// May be empty: the walk then uses the default temperature, and Stop puts the empty text back, so
// the default does not end up in the document.
std::string savedTemperatureWalkList;

// Object name of a control, 1438 giving "dyn1438". Button() searches by it, so both must use this
// function.
QString IdName(int id)
{
    return QString("dyn%1").arg(id);
}

// At most six significant digits: 1000 gives "1000", 1000000 gives "1e+06". The longest results,
// such as "-1.79769e+308", are far below the 32 characters.
std::string PrintG(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

struct CChoiceButton {
    int id;
    const char* text;
};
// The ids of both tables must follow one another without a gap, first column before second:
// choices_ is indexed by id minus kDynamicMagnitude, and OnChoiceClicked tells the columns apart
// by comparing with kDynamicFirstNone.
constexpr CChoiceButton kFirstButtons[] = {{kDynamicMagnitude, "Magnitude"},
                                           {kDynamicMagnitudeDb, "Magnitude in dB"},
                                           {kDynamicRealPart, "Real Part"},
                                           {kDynamicFirstNone, "None"}};
// Needs as many rows as kFirstButtons. The constructor's loop counts the first table for both
// columns, and the tables have become plain pointers there, so a missing row would be read past
// the end.
constexpr CChoiceButton kSecondButtons[] = {{kDynamicPhaseDegrees, "Phase in Degrees"},
                                            {kDynamicPhaseRadians, "Phase in Radians"},
                                            {kDynamicImaginaryPart, "Imaginary Part"},
                                            {kDynamicSecondNone, "None"}};

// The tool bar's view switches of the schematic; Condition only in Dynamic DC (an AC run has none).
constexpr int kToolCommands[] = {kCmdNodeNumbers, kCmdNodeVoltages, kCmdShowCurrent, kCmdShowPower, kCmdShowCondition};

// The first choice decides which second choices make sense, and both None is no display.
void MakeChoicesConsistent(int& first, int& second)
{
    // Only the second choice is ever corrected; the first stays as the user set it. With Imaginary
    // Part on, a change to Magnitude turns the second into Phase in Degrees.
    if ((first == kDynamicMagnitude || first == kDynamicMagnitudeDb) && second == kDynamicImaginaryPart)
        second = kDynamicPhaseDegrees;
    if (first == kDynamicRealPart && (second == kDynamicPhaseDegrees || second == kDynamicPhaseRadians))
        second = kDynamicImaginaryPart;
    if (first == kDynamicFirstNone && second == kDynamicSecondNone)
        second = kDynamicPhaseDegrees;
}

// The same rules as MakeChoicesConsistent, seen from the buttons: a second choice that would be
// replaced there is disabled here. The two must be changed together. First choices are always
// enabled.
bool ChoiceEnabled(int first, int choice)
{
    switch (choice) {
    case kDynamicPhaseDegrees:
    case kDynamicPhaseRadians: return first != kDynamicRealPart;
    case kDynamicImaginaryPart: return first != kDynamicMagnitude && first != kDynamicMagnitudeDb;
    case kDynamicSecondNone: return first != kDynamicFirstNone;
    default: return true;
    }
}

QPushButton* PlainButton(const char* text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(IdName(id));
    // Enter is the dialog's Start, never a default button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace dynamic_limits_dialog

using namespace dynamic_limits_dialog;

// ---- the start/next/stop base ----

CStartNextStopDlg* OpenStartNextStopDialog()
{
    return openDialog;
}

void SetOpenStartNextStopDialog(CStartNextStopDlg* dialog)
{
    // Pointer and flag change together here, so assigning openDialog directly would leave the text
    // accessors with the old state.
    openDialog = dialog;
    SetStartNextStopDialogOpen(dialog != nullptr);
}

CStartNextStopDlg::CStartNextStopDlg(int templateId, WinPoint* savedPos, QWidget* parent)
    : CDialog2(templateId, savedPos, parent)
{
}

CStartNextStopDlg::~CStartNextStopDlg()
{
    // Covers a dialog destroyed without OK, Cancel or a close event. Stop cannot be called from
    // here, because the derived part is already gone and Stop is pure virtual in this class.
    if (openDialog == this)
        SetOpenStartNextStopDialog(nullptr);
}

void CStartNextStopDlg::OnInitDialog()
{
    startButtonId = kDynStart;
    CDialog2::OnInitDialog();
}

void CStartNextStopDlg::closeEvent(QCloseEvent* event)
{
    // waitBetweenSteps starts at 0, so closing normally stops the walk. A dialog that waits
    // between steps is stopped only while a circuit is running in a dynamic mode.
    if (waitBetweenSteps == 0 || (WorkspaceState().runningCircuit && WorkspaceState().dynamicMode.mode >= 0))
        Stop();
    if (openDialog == this)
        SetOpenStartNextStopDialog(nullptr);
    CDialog2::closeEvent(event);
}

void CStartNextStopDlg::keyReleaseEvent(QKeyEvent* event)
{
    CDialog2::keyReleaseEvent(event);
    // A blank typed into a text field is that field's.
    const bool typing = qobject_cast<QLineEdit*>(focusWidget()) != nullptr;
    // Return is the main key and Enter the keypad's; both act even from a text field, unlike the
    // blank. In Dynamic DC Start returns at once, so the keys do nothing there.
    if ((event->key() == Qt::Key_Space && !typing) || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Start();
}

// ---- the Dynamic limits dialog ----

CDynamicLimitDlg::CDynamicLimitDlg(CCTDoc& circuit, QWidget* parent)
    : CStartNextStopDlg(WorkspaceState().dynamicMode.mode == kDynamicAc ? kDynamicAcLimitsTemplate
                                                                         : kDynamicDcLimitsTemplate,
                        nullptr, parent),
      circuit_(circuit), ac_(WorkspaceState().dynamicMode.mode == kDynamicAc)
{
    // ac_ is settled at construction and decides which controls exist. The widgets are only built
    // here; their contents come in OnInitDialog.
    setWindowTitle(ac_ ? "Dynamic AC Limits" : "Dynamic DC Limits");
    auto* layout = new QVBoxLayout(this);
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName("dynToolBar");
    layout->addWidget(toolBar_);

    auto* form = new QFormLayout;
    const auto field = [this, form](int id, const char* label) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(IdName(id));
        form->addRow(label, edit);
        return edit;
    };
    // In Dynamic DC frequency_, the walk buttons and choices_ stay null, so code that touches them
    // has to check ac_ first.
    if (ac_)
        frequency_ = field(kDynFrequencyList, "Frequency List");
    temperature_ = field(ac_ ? kDynTemperatureAc : kDynTemperatureDc, ac_ ? "Temperature List" : "Temperature");
    sliderStep_ = field(kDynSliderStep, "Slider Percentage Step Size");
    placeText_ = new QCheckBox("Place Text", this);
    placeText_->setObjectName(IdName(kDynPlaceText));
    form->addRow(placeText_);
    layout->addLayout(form);

    if (ac_) {
        auto* display = new QGroupBox("Complex Value Display", this);
        auto* columns = new QHBoxLayout(display);
        for (const auto& [title, buttons] : {std::pair{"First Value", kFirstButtons}, std::pair{"Second Value", kSecondButtons}}) {
            auto* group = new QGroupBox(title, display);
            auto* rows = new QVBoxLayout(group);
            auto* exclusive = new QButtonGroup(group);
            for (size_t i = 0; i < std::size(kFirstButtons); ++i) {
                auto* radio = new QRadioButton(buttons[i].text, group);
                radio->setObjectName(IdName(buttons[i].id));
                exclusive->addButton(radio, buttons[i].id);
                rows->addWidget(radio);
                choices_[buttons[i].id - kDynamicMagnitude] = radio;
                // Uses clicked and not toggled, because ShowChoices calls setChecked, which would
                // otherwise lead back into OnChoiceClicked.
                connect(radio, &QRadioButton::clicked, this, [this] { OnChoiceClicked(); });
            }
            columns->addWidget(group);
        }
        layout->addWidget(display);
        auto* walk = new QHBoxLayout;
        start_ = PlainButton("Start", kDynStart, this);
        previous_ = PlainButton("Previous", kDynPrevious, this);
        stop_ = PlainButton("Stop", kDynStop, this);
        for (QPushButton* button : {start_, previous_, stop_})
            walk->addWidget(button);
        layout->addLayout(walk);
        connect(start_, &QPushButton::clicked, this, [this] { Start(); });
        connect(previous_, &QPushButton::clicked, this, [this] { Previous(); });
        connect(stop_, &QPushButton::clicked, this, [this] { Stop(); });
        // A list typed anew applies whole again.
        for (QLineEdit* edit : {frequency_, temperature_})
            connect(edit, &QLineEdit::textEdited, this, [this] {
                // textEdited comes from typing and not from setText, so filling the fields in
                // OnInitDialog leaves the current pair alone.
                if (CG2DDoc* doc = Document()) {
                    doc->dynamic.currentFrequency = 0.0;
                    doc->dynamic.currentTemperature = 0.0;
                }
            });
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = PlainButton("&OK", 1, this);
    QPushButton* cancel = PlainButton("&Cancel", 2, this);
    QPushButton* help = PlainButton("&Help...", 9, this);
    for (QPushButton* button : {ok, cancel, help})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { OnHelp(); });
    // Acts at once instead of waiting for OK, which is why OnCancel has to restore the setting and
    // the banner.
    connect(placeText_, &QCheckBox::clicked, this, [this](bool on) {
        if (CG2DDoc* doc = Document())
            doc->dynamic.placeText = on ? 1 : 0;
        ShowDynamicValues(circuit_, !on);
    });
}

CDynamicLimitDlg::~CDynamicLimitDlg() = default;

// Looked up on each call by the dialog's own mode, not the mode now on. It can be null, and
// callers check for that.
CG2DDoc* CDynamicLimitDlg::Document() const
{
    return circuit_.AnalysisDoc(ac_ ? kDynamicAc : kDynamicDc);
}

QLineEdit* CDynamicLimitDlg::Field(int id) const
{
    switch (id) {
    case kDynTemperatureAc:
    case kDynTemperatureDc: return temperature_;
    case kDynFrequencyList: return frequency_;
    case kDynSliderStep: return sliderStep_;
    default: return nullptr;
    }
}

// Null when the dialog has no such button, as for kDynStart in Dynamic DC.
QPushButton* CDynamicLimitDlg::Button(int id) const
{
    return findChild<QPushButton*>(IdName(id));
}

// Ids outside the range give null, and so do all ids in Dynamic DC, where the array was never
// filled.
QRadioButton* CDynamicLimitDlg::Choice(int id) const
{
    return id >= kDynamicMagnitude && id <= kDynamicSecondNone ? choices_[id - kDynamicMagnitude] : nullptr;
}

void CDynamicLimitDlg::OnInitDialog()
{
    CStartNextStopDlg::OnInitDialog();
    // Registered before the texts are read below, since the accessors take into account whether
    // such a dialog is open.
    if (ac_)
        SetOpenStartNextStopDialog(this);
    CG2DDoc* doc = Document();
    if (!doc)
        return;
    savedTemperature_ = GetDynamicTemperatureText(*doc, true);
    temperature_->setText(QString::fromStdString(savedTemperature_));
    savedPlaceText_ = doc->dynamic.placeText;
    placeText_->setChecked(savedPlaceText_ != 0);
    sliderStep_->setText(QString::fromStdString(GetDynamicSliderStepText(*doc)));
    // The tool bar: the schematic's view switches, as the main frame runs them.
    auto* frame = qobject_cast<CMainFrameWindow*>(parentWidget());
    for (const int id : kToolCommands) {
        const CMainCommandRow* row = FindMainCommand(id);
        if (!row || (ac_ && id == kCmdShowCondition))
            continue;
        // The short name after the prompt's line break.
        const QString prompt = row->prompt;
        // A prompt "Shows the numbers\nNode Numbers" gives the action "Node Numbers" and the
        // status tip "Shows the numbers". Without a line break the menu text is used, less its
        // ampersand.
        QAction* action = toolBar_->addAction(prompt.section('\n', 1).isEmpty() ? QString(row->text).remove('&')
                                                                               : prompt.section('\n', 1));
        action->setObjectName(QString("dynTool%1").arg(id));
        action->setData(id);
        action->setStatusTip(prompt.section('\n', 0, 0));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, frame, id] {
            if (frame)
                frame->OnCommand(id);
            // A checkable action flips itself when clicked; this sets the check marks back to what
            // the frame reports.
            UpdateToolBar();
        });
        toolActions_.push_back(action);
    }
    UpdateToolBar();
    // What follows uses controls that exist only in Dynamic AC.
    if (!ac_)
        return;
    savedTitle = windowTitle().toStdString();
    savedStartText = start_->text().toStdString();
    savedFrequencyList_ = GetDynamicFrequencyText(*doc, true);
    frequency_->setText(QString::fromStdString(savedFrequencyList_));
    // Saved before ShowChoices can correct the pair, so Cancel restores exactly what the document
    // held.
    savedFirst_ = first_ = doc->dynamic.firstValue;
    savedSecond_ = second_ = doc->dynamic.secondValue;
    SetWalkControls(false);
    ShowChoices();
}

void CDynamicLimitDlg::UpdateToolBar()
{
    auto* frame = qobject_cast<CMainFrameWindow*>(parentWidget());
    for (QAction* action : toolActions_) {
        const int id = action->data().toInt();
        action->setEnabled(frame && circuit_.documentKind == kDocSchematic && frame->IsCommandEnabled(id));
        // setChecked does not emit triggered, so no command runs from here.
        action->setChecked(frame && frame->IsCommandChecked(id));
    }
}

void CDynamicLimitDlg::SetWalkControls(bool walking)
{
    if (!ac_)
        return;
    stop_->setEnabled(walking);
    for (QLineEdit* edit : {temperature_, frequency_, sliderStep_})
        edit->setEnabled(!walking);
    // While walking, Start stays enabled as the step button, and Previous is left to Start(),
    // which knows whether there is more than one pair.
    if (!walking) {
        start_->setEnabled(true);
        previous_->setEnabled(false);
    }
}

void CDynamicLimitDlg::ShowChoices()
{
    MakeChoicesConsistent(first_, second_);
    for (int id = kDynamicMagnitude; id <= kDynamicSecondNone; ++id) {
        QRadioButton* radio = Choice(id);
        // A checked button in an exclusive group ignores setChecked(false); it goes off when its
        // column's new choice is checked.
        radio->setChecked(id == first_ || id == second_);
        radio->setEnabled(ChoiceEnabled(first_, id));
    }
}

void CDynamicLimitDlg::OnChoiceClicked()
{
    // Each column has its own checked button. If Real Part is clicked while Phase in Degrees is
    // on, the loop reads that pair and ShowChoices makes the second Imaginary Part before the
    // document gets it.
    for (int id = kDynamicMagnitude; id <= kDynamicSecondNone; ++id)
        if (Choice(id)->isChecked())
            (id <= kDynamicFirstNone ? first_ : second_) = id;
    ShowChoices();
    CG2DDoc* doc = Document();
    if (!doc)
        return;
    doc->dynamic.firstValue = first_;
    doc->dynamic.secondValue = second_;
    // The values show in the new way at once.
    ShowDynamicValues(circuit_, false);
    // ShowDynamicValues notifies only when the banner changed, but the values on the schematic
    // need redrawing either way.
    circuit_.Notify(RunValuesChange());
}

void CDynamicLimitDlg::SaveToDocument()
{
    CG2DDoc* doc = Document();
    if (!doc)
        return;
    doc->dynamic.temperature = temperature_->text().trimmed().toStdString();
    GetDynamicSliderStepText(*doc) = sliderStep_->text().trimmed().toStdString();
    if (!ac_)
        return;
    doc->dynamic.frequencyList = frequency_->text().trimmed().toStdString();
    doc->dynamic.firstValue = first_;
    doc->dynamic.secondValue = second_;
}

void CDynamicLimitDlg::Start()
{
    CG2DDoc* doc = Document();
    if (!ac_ || !doc)
        return;
    if (!Walking()) {
        SaveToDocument();
        // Parsed into locals, so a refused list leaves frequencies_ empty and Walking() false.
        std::vector<double> frequencies;
        std::vector<double> temperatures;
        // A list that gives no values begins no walk: its message is shown and the fields stay.
        if (ParseDynamicList(circuit_, GetDynamicFrequencyText(*doc, true), frequencies) != 0) {
            frequency_->setFocus();
            return;
        }
        const std::string temperatureText = GetDynamicTemperatureText(*doc, true);
        if (temperatureText.empty())
            temperatures = {kDefaultDynamicTemperature};
        else if (ParseDynamicList(circuit_, temperatureText, temperatures) != 0) {
            temperature_->setFocus();
            return;
        }
        // The whole lists must be kept before RunCurrentPair replaces them in the document with a
        // single pair.
        savedFrequencyWalkList = GetDynamicFrequencyText(*doc, true);
        savedTemperatureWalkList = temperatureText;
        frequencies_ = std::move(frequencies);
        temperatures_ = std::move(temperatures);
        frequencyIndex_ = temperatureIndex_ = 0;
        // With a single pair the button keeps its text, and pressing it again runs the same pair
        // once more.
        if (frequencies_.size() > 1 || temperatures_.size() > 1) {
            start_->setText("Next");
            previous_->setEnabled(true);
        }
        SetWalkControls(true);
        previous_->setEnabled(frequencies_.size() > 1 || temperatures_.size() > 1);
        previousRequested = 0;
    } else {
        nextRequested = 1;
        SetWalkControls(true);
        // The frequency runs fastest and both indexes wrap. With 2 frequencies and 3 temperatures,
        // indexes (1, 0) go to (0, 1), and the last pair (1, 2) goes back to (0, 0).
        if (++frequencyIndex_ >= frequencies_.size()) {
            frequencyIndex_ = 0;
            if (++temperatureIndex_ >= temperatures_.size())
                temperatureIndex_ = 0;
        }
    }
    RunCurrentPair();
}

void CDynamicLimitDlg::Previous()
{
    if (!ac_ || !Walking())
        return;
    previousRequested = 1;
    // The exact reverse of the step in Start: with 2 frequencies and 3 temperatures, (0, 0) goes
    // back to (1, 2).
    if (frequencyIndex_ == 0) {
        frequencyIndex_ = frequencies_.size() - 1;
        temperatureIndex_ = temperatureIndex_ == 0 ? temperatures_.size() - 1 : temperatureIndex_ - 1;
    } else {
        --frequencyIndex_;
    }
    RunCurrentPair();
}

void CDynamicLimitDlg::RunCurrentPair()
{
    CG2DDoc* doc = Document();
    if (!doc)
        return;
    doc->dynamic.frequencyList = PrintG(frequencies_[frequencyIndex_]);
    doc->dynamic.temperature = PrintG(temperatures_[temperatureIndex_]);
    if (UpdateDynamicAnalysis(circuit_) == 0) {
        // Taken from the run that is shown and not from the indexes, so a failed run leaves the
        // earlier pair in place.
        doc->dynamic.currentFrequency = circuit_.shownRun.frequency;
        doc->dynamic.currentTemperature = circuit_.shownRun.temperature;
    }
}

void CDynamicLimitDlg::Stop()
{
    // Makes repeated calls harmless. Without a walk the saved lists may be empty or left from an
    // earlier dialog, and must not reach the document.
    if (!ac_ || !Walking())
        return;
    frequencies_.clear();
    temperatures_.clear();
    setWindowTitle(QString::fromStdString(savedTitle));
    start_->setText(QString::fromStdString(savedStartText));
    nextRequested = previousRequested = 1;
    SetWalkControls(false);
    // Only the texts go back; nothing runs here, so the schematic keeps the last pair's values
    // until the next refresh.
    if (CG2DDoc* doc = Document()) {
        doc->dynamic.frequencyList = savedFrequencyWalkList;
        doc->dynamic.temperature = savedTemperatureWalkList;
    }
}

void CDynamicLimitDlg::OnOK()
{
    // A frequency list that gives no values is refused: its message is shown and the dialog stays.
    if (ac_ && !Walking()) {
        // Parsed only as a check, the values being dropped. During a walk the field is disabled
        // and its list has already been accepted.
        std::vector<double> values;
        if (ParseDynamicList(circuit_, frequency_->text().trimmed().toStdString(), values) != 0) {
            frequency_->setFocus();
            frequency_->selectAll();
            return;
        }
    }
    // Stop comes first, so that the fields have the last word on what the document keeps.
    Stop();
    SaveToDocument();
    if (openDialog == this)
        SetOpenStartNextStopDialog(nullptr);
    CDialog2::OnOK();
}

void CDynamicLimitDlg::OnCancel()
{
    CG2DDoc* doc = Document();
    if (ac_) {
        // Stop restores the lists of the walk's start, which may be newer than the dialog's.
        // Opened with 1000, then 2000 typed and walked: Stop writes 2000 and the lines below write
        // 1000.
        Stop();
        if (doc) {
            doc->dynamic.frequencyList = savedFrequencyList_;
            doc->dynamic.firstValue = savedFirst_;
            doc->dynamic.secondValue = savedSecond_;
        }
    }
    if (doc) {
        doc->dynamic.temperature = savedTemperature_;
        doc->dynamic.placeText = savedPlaceText_;
    }
    // The banner follows the restored setting, and is removed if Place Text was off when the
    // dialog opened.
    ShowDynamicValues(circuit_, savedPlaceText_ == 0);
    if (openDialog == this)
        SetOpenStartNextStopDialog(nullptr);
    CDialog2::OnCancel();
}
