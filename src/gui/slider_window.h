// The slider windows of the open analysis (one docking window per slider of the list in use), the
// Slider dialog that defines one, and the keeper that shows them while the analysis is open.
//
// A window shows the Link's display name with the value, the min and max values at the ends of its
// trackbar, and the thumb at the value. A press or drag on the trackbar, the arrow, Page, Home and
// End keys and the wheel give a new value (circuit/slider_change.h); a value that changed the circuit
// (one undo step) runs the open analysis again, so the plotted curves follow. The right button offers
// "Default" and "Set as Default"; a double click edits the slider; the close button hides it.
#pragma once
#include "circuit/slider_change.h"
#include "gui/dialog_base.h"

#include <QDockWidget>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>

class CCTDoc;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QRadioButton;
class QSlider;

constexpr int kSliderTemplate = 2700;
constexpr int kSliderTrackbarId = 1111;
// Controls of the Slider dialog (their object names are "slider" and the id).
constexpr int kSliderParameter = 18101;
constexpr int kSliderMinEdit = 2704;
constexpr int kSliderMaxEdit = 2705;
constexpr int kSliderListEdit = 2706;
constexpr int kSliderStepEdit = 2710;
constexpr int kSliderDefaultEdit = 2713;
constexpr int kSliderLinearRadio = 18106;
constexpr int kSliderLogRadio = 18107;
constexpr int kSliderListRadio = 18108;
constexpr int kSliderSetDefault = 2701;
// The context menu of a slider window.
constexpr int kSliderCmdDefault = 16811;
constexpr int kSliderCmdSetAsDefault = 16812;

// The Slider dialog on one slider of a circuit: the quantity (a part of the circuit, or a part and
// attribute "R1(RESISTANCE)"), Min, Max or List, Step Size, Default and the method. OK checks the
// definition in the circuit's context (CheckSliderDefinition): a failure shows its message under
// the fields, the field takes the focus and the dialog stays open with the slider unchanged.
class CSliderDlg : public CDialog2 {
    Q_OBJECT
public:
    CSliderDlg(CCTDoc& doc, CSliderFloats& slider, QWidget* parent);

    QComboBox* Parameter() const { return parameter_; }
    QLineEdit* Field(int id) const;
    QRadioButton* Method(int id) const;
    QLabel* Message() const { return message_; }

    void OnOK() override;
    // "Set Default": Min, Max (or List) and Default around the quantity's present value: half and
    // twice it, the value itself as Default.
    void SetDefault();

protected:
    void OnInitDialog() override;

private:
    // Shows the fields of the method chosen: Min for Linear and Log, List for List.
    void ShowMethodFields();
    int ChosenMethod() const;
    // The slider as the fields give it.
    void ReadFields(CSliderFloats& into) const;

    CCTDoc& doc_;
    CSliderFloats& slider_;
    QComboBox* parameter_ = nullptr;
    std::map<int, QLineEdit*> fields_;
    std::map<int, QRadioButton*> methods_;
    QLabel* minLabel_ = nullptr;
    QLabel* listLabel_ = nullptr;
    QLabel* message_ = nullptr;
};

// The client of a slider window: the texts painted through the drawing context and the trackbar.
class CSliderPane : public QWidget {
    Q_OBJECT
public:
    explicit CSliderPane(QWidget* parent);
    QSlider* Trackbar() const { return trackbar_; }
    void SetTexts(const QString& title, const QString& value, const QString& min, const QString& max,
                  const QFont& font);
    bool Vertical() const { return height() > width(); }
    // Where the trackbar's positions run: the pixels of its groove from the low end.
    int TrackLength() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOut();
    QSlider* trackbar_ = nullptr;
    QString title_, value_, min_, max_;
    QFont font_;
};

class CSliderWindow : public QDockWidget {
    Q_OBJECT
public:
    CSliderWindow(CCTDoc& doc, CSliderFloats& slider, QWidget* parent);

    CSliderFloats& Slider() const { return slider_; }
    CSliderPane& Pane() const { return *pane_; }
    QSlider* Trackbar() const { return pane_->Trackbar(); }
    // RefreshSliderValue, then the thumb and the texts.
    void RefreshValue();
    // The value at a trackbar position (pixels from its low end).
    double ValueAtPosition(int position) const;
    // Applies a value as a mouse change does; whether the circuit changed.
    bool ApplyValue(double value);
    // A key command of the window (kSliderCmdUp ...); whether the circuit changed.
    bool KeyCommand(int command);
    // The context menu's commands.
    bool ApplyDefault();
    void SetAsDefault();
    // The value as the window shows it ("2K"); empty while it is not known.
    QString ValueText() const;

    // Told of every change of the circuit: runs the analysis again and gives the run's status. A
    // run that fails takes the change back (the circuit keeps its last good value), says so and
    // runs again. Told of every refusal (its message).
    std::function<int(bool keepErrors)> onChanged;
    std::function<void(const std::string&)> onRefused;
    // The slider may change its value now (no run in progress).
    std::function<bool()> canChange;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void UpdateTexts();
    void SetThumbFromValue();
    // Applies the value at a press or drag on the trackbar.
    bool ApplyAtPoint(QPoint point);

    CCTDoc& doc_;
    CSliderFloats& slider_;
    CSliderPane* pane_ = nullptr;
    int lastPosition_ = -1;
};

// The slider windows of the open analysis, kept by the main frame.
class CSliderWindows {
public:
    explicit CSliderWindows(QMainWindow& frame) : frame_(frame) {}
    ~CSliderWindows();

    // The analysis of the circuit opened: the sliders of its list in use whose Show flag is set get
    // their windows.
    void ShowSliders(CCTDoc& doc);
    // The analysis ends: every window records whether it was visible in its slider's Show flag and
    // goes (the document keeps the sliders).
    void CloseAll();
    // Kind > Slider > Add Slider... on the circuit of the open analysis: the Slider dialog on a new
    // slider, its quantity the part selected alone on the schematic (selectedPart, may be empty); OK
    // adds it to the list in use and shows its window, which takes the focus. The new window, or
    // null when the dialog was cancelled.
    CSliderWindow* AddSlider(CCTDoc& doc, QWidget* dialogParent, const std::string& selectedPart);
    // Every window reads its value again (after a run).
    void RefreshValues();
    // The window of a slider; null when it has none.
    CSliderWindow* WindowOf(const CSliderFloats& slider) const;
    std::vector<CSliderWindow*> Windows() const;

    // Runs the open analysis again after a change (its status; keepErrors: the error window keeps
    // the failed run's messages); tells the refusals; whether a change may be made now.
    std::function<int(bool keepErrors)> rerun;
    std::function<void(const std::string&)> report;
    std::function<bool()> canChange;

private:
    CSliderWindow* MakeWindow(CCTDoc& doc, CSliderFloats& slider);

    QMainWindow& frame_;
    std::map<const CSliderFloats*, QPointer<CSliderWindow>> windows_;
};
