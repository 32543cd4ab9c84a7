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
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QTreeWidget;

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
constexpr int kSliderFormatButton = 2702;
constexpr int kSliderFontButton = 2703;
// The Slider menus: the tool-bar button, one item per slider (the first ten of the list in use) and
// the list dialog.
constexpr int kCmdSliderMenu = 14669;
constexpr int kCmdSliderFirst = 14672;
constexpr int kSliderMenuItems = 10;
constexpr int kCmdSliderWindows = 14682;
// The Slider Windows dialog.
constexpr int kSliderWindowsTemplate = 18356;
constexpr int kSliderWindowsList = 18362;
constexpr int kSliderWindowsClose = 18365;
constexpr int kSliderWindowsDelete = 18366;
constexpr int kSliderWindowsShow = 18367;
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
    // "Font..." and "Format...": the program's font sheet and Format dialog on the dialog's copies.
    void EditFont();
    void EditFormat();
    const FontSpec& EditedFont() const { return font_; }
    const CNumFormat& EditedFormat() const { return format_; }

protected:
    void OnInitDialog() override;

private:
    // Shows the fields of the method chosen: Min for Linear and Log, List for List.
    void ShowMethodFields();
    // A method radio clicked: its fields shown; with the "Smart Entry" preference on and the
    // method's fields empty (Min and Max, or List), "Set Default" fills them.
    void MethodChosen();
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
    FontSpec font_;
    CNumFormat format_;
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
    // Told after every new layout (the trackbar's range follows its length): the thumb goes back to
    // the value.
    std::function<void()> onLaidOut;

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
    // The window takes the size its texts need: a floating one its frame, a docked one the width
    // (or, upright, the height) of its place among the main frame's docks.
    void FitToContent();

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

class CSliderWindows;

// Slider Windows...: the sliders of the list in use by name (natural order; "Empty" for a slider
// without a quantity). Show Window(s) shows the chosen sliders, Close Window(s) hides them and
// Delete Window(s) takes them out of the list with their windows (the circuit is marked changed).
class CSliderWindowsDlg : public CDialog2 {
    Q_OBJECT
public:
    CSliderWindowsDlg(CSliderWindows& windows, CCTDoc& doc, QWidget* parent);

    QTreeWidget& List() const { return *list_; }
    QPushButton* Button(int id) const;
    void FillList();
    void UpdateButtons();
    void ShowSelected();
    void CloseSelected();
    void DeleteSelected();

private:
    std::vector<CSliderFloats*> Selected() const;

    CSliderWindows& windows_;
    CCTDoc& doc_;
    QTreeWidget* list_ = nullptr;
    std::map<int, QPushButton*> buttons_;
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

    // A slider of the circuit's list in use gets its window (made when it has none), shown with its
    // value; hidden, its window stays for the next show.
    void ShowSlider(CCTDoc& doc, CSliderFloats& slider);
    void HideSlider(CSliderFloats& slider);
    // The slider leaves its list, its window goes, and the circuit is marked changed.
    void DeleteSlider(CCTDoc& doc, const CSliderFloats& slider);
    // Whether the slider's window is shown now.
    bool IsShown(const CSliderFloats& slider) const;
    // A Slider menu's slider items: a separator and one item per slider of the list in use (the
    // first ten, ids 14672 on) named by its Link, checked while its window is shown; a choice shows
    // a hidden slider and hides a shown one. The items of the menu's last fill go first.
    void FillMenu(QMenu& menu, CCTDoc* doc);
    // The slider item of that index (0 for 14672).
    void ToggleSlider(CCTDoc& doc, int index);
    // Slider Windows... on the circuit's list in use.
    void ShowWindowsDialog(CCTDoc& doc, QWidget* parent);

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
