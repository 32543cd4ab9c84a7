// The component parameters dialog: a double-click on a part of a schematic page opens it on a
// working copy of the part (app/component_params.h). It lists the part's attributes; the name and
// value fields with their Show checks edit the selected one, the value field offering the values
// of its kind and refusing, with its message beside the field, a number it cannot read. "Enabled"
// takes the part out of the simulation; the "Display" checks choose what the schematic shows at
// the part (pin markers, pin names, its package's pin numbers, the run's current, power and
// condition); "&Add" and "&Delete" add and remove attributes of one's
// own. A SPICE source shows a tab per source function whose fields build its VALUE, with six
// preset buttons per tab. OK writes the copy back; the four stepping buttons write it back and
// move on to the next or previous part of the kind, or to the first part of the next or previous
// kind. A part that carries a model lists the models its section reaches; choosing one names it
// in the model attribute, and the grid below shows the model's parameters, three to a row, with the
// "Source:" line of the model. An edited model is written back into the circuit's text as a .MODEL
// statement when the dialog applies (over the circuit's own statement, or onto the Models page for
// a library's). "Save Settings" names a saved button of a source page for the VALUE, or of a STIM
// part's width for its stimulus. A Subckt part
// shows its subcircuit's definition and where it was found. "Plot..." opens the characteristic plot
// pane (gui/characteristic_plot.h), which plots again after every edit. Everything written while
// the dialog is open is one undo step, "Attribute Change"; Cancel takes it all back.
#pragma once
#include "app/characteristic_circuits.h"
#include "app/component_params.h"
#include "app/part_model.h"
#include "gui/dialog_base.h"
#include "gui/edit_controls.h"

#include <QPoint>

#include <array>
#include <memory>

class CAttPlotFrameDlg;
class CCirText;
class CCirView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QStatusBar;
class QTabWidget;

// Control ids of the dialog (its template's).
constexpr int kParamsTemplate = 3001;
constexpr int kParamsName = 3002;
constexpr int kParamsValue = 3003;
constexpr int kParamsShowName = 3004;
constexpr int kParamsShowValue = 3005;
constexpr int kParamsAttrList = 3008;
constexpr int kParamsExpand = 3019;
constexpr int kParamsAdd = 3016;
constexpr int kParamsDelete = 3017;
constexpr int kParamsEnabled = 1780;
// The "Display" checks, in the order of CPartDisplay: "Pin Markers", "Pin Names", "Pin Numbers",
// "Current", "Power", "Condition".
constexpr int kParamsDisplayChecks[kPartDisplayCount] = {3058, 3009, 3057, 3023, 3024, 3025};
constexpr int kParamsPrevSameKind = 3013;
constexpr int kParamsNextSameKind = 3014;
constexpr int kParamsPrevKind = 3028;
constexpr int kParamsNextKind = 3029;
constexpr int kParamsSourceTabs = 1370;
constexpr int kParamsFirstPreset = 1371;
constexpr int kParamsDefaultSettings = 1615;
constexpr int kParamsSaveSettings = 1614;
constexpr int kParamsDc = 3036;
constexpr int kParamsAcMagnitude = 3032;
constexpr int kParamsAcPhase = 3034;
constexpr int kParamsFirstParamLabel = 3041;
constexpr int kParamsFirstParam = 3048;
constexpr int kParamsPwlTable = 3055;
constexpr int kParamsDefineText = 3031;
constexpr int kParamsModelList = 3007;
// The model search: the condition (an expression of the model parameters such as BF>100) and the
// button that runs it; the message under them when the search lists no model (a control of this
// program's own).
constexpr int kParamsModelSearch = 2999;
constexpr int kParamsModelSearchRun = 3000;
constexpr int kParamsModelSearchMessage = 102999;
// "Show Binning": the binning and geometry parameters of a BSIM3 or BSIM4 model in the grid.
constexpr int kParamsShowBinning = 3010;
constexpr int kParamsSourceLine = 3015;
constexpr int kParamsNewModel = 1226;
constexpr int kParamsFindParam = 1378;
constexpr int kParamsGridScroll = 3020;
constexpr int kParamsLevelMenu = 999;
// The level menu's commands.
constexpr int kParamsFirstLevelCommand = 10000;
constexpr int kParamsLossy = 3011;
constexpr int kParamsIdeal = 3012;
constexpr int kParamsSmoothTransition = 3170;
constexpr int kParamsHysteresis = 3171;
constexpr int kParamsFirstGridLabel = 1000;
constexpr int kParamsFirstGridEdit = 2000;
// The cells of the parameter grid shown at once (rows of three).
constexpr int kParamsGridCells = 24;
// The expanding text dialog of "..." and of a double-click in the list.
constexpr int kExpandAttTemplate = 3101;
// The message shown beside the value field when its text cannot be the value (a control of this
// program's own, outside the template's ids).
constexpr int kParamsValueMessage = 103003;
// The message under the parameter grid when a parameter's text cannot be its value, or the model
// named is defined nowhere.
constexpr int kParamsGridMessage = 103020;
// The text of a Subckt part's subcircuit, and the message under it when the text typed does not
// define the subcircuit.
constexpr int kParamsSubcktText = 3039;
constexpr int kParamsSubcktMessage = 103039;
// The characteristic plot: the plot-choice box and "Plot...".
constexpr int kParamsPlotChoice = 3021;
constexpr int kParamsPlot = 3022;
// "IBIS...": the IBIS Model Creator for a Subckt part of an IBIS definition.
constexpr int kParamsIbis = 3027;
// "Help Bar": the help bar at the dialog's foot, which tells what the control under the mouse does.
constexpr int kParamsHelpBarCheck = 3056;
// "File Link": opens the part's link (its definition's own, else the File Link address of its text).
constexpr int kParamsFileLink = 1790;

class CGetParametersDlg : public CDialog2 {
    Q_OBJECT
public:
    // On the part of the document's circuit; placing: the part was just placed (no stepping).
    CGetParametersDlg(CCTDoc& doc, CCirRecord& part, bool placing, QWidget* parent);
    ~CGetParametersDlg() override;

    CPartParams& Params() { return *params_; }
    // The control of the id (the field of a source page: the shown page's); null when none.
    QWidget* Control(int id) const;
    QComboBox* ValueField() const { return value_; }
    QListWidget* AttrList() const { return list_; }
    QTabWidget* SourceTabs() const { return tabs_; }
    QLabel* ValueMessage() const { return message_; }
    QListWidget* ModelList() const { return models_; }
    QLabel* GridMessage() const { return gridMessage_; }
    QLineEdit* ModelSearch() const { return modelSearch_; }
    QLabel* ModelSearchMessage() const { return searchMessage_; }
    const CGridModel& GridModel() const { return *grid_; }
    // The grid cell (0 to kParamsGridCells - 1) that shows the parameter, scrolling the grid to it;
    // -1 when the grid model has no such parameter.
    int ShowParamInGrid(const std::string& name);
    // Parts written back so far (by OK and by the stepping buttons).
    bool WroteAPart() const { return wrote_; }
    // A Subckt part's subcircuit text and its source line.
    CRichEditMenuCtrl* SubcktText() const { return subcktText_; }
    QLabel* SubcktSource() const { return subcktSource_; }
    // The characteristic plot pane; null until "Plot..." opened it.
    CAttPlotFrameDlg* PlotPane() const { return plot_; }
    // The help bar; null while "Help Bar" is off. Its text: the help of the control the mouse last
    // entered (line breaks kept; the bar shows them as blanks).
    QStatusBar* HelpBar() const { return helpBar_; }
    const std::string& HelpBarText() const { return helpText_; }

    void OnOK() override;

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lays the dialog out for the part of the working copy: title, attribute list, value choices,
    // the source pages of a SPICE source.
    void SetupForPart();
    void FillAttrList(bool reselect);
    int SelectedRow() const;
    void ShowSelectedAttr();
    void FillValueChoices();
    // Takes the value field's text into the copy: corrected, checked (a refused text keeps the
    // copy's value and shows the message beside the field). False when refused.
    bool CommitValue();
    void OnNameEdited();
    void OnNameFinished();
    void OnAddAttr();
    void OnDeleteAttr();
    void OnExpandText();
    void UpdateAttrButtons();
    // Writes the copy back, then steps to another part (kNone: the dialog ends with IDOK).
    void ApplyAndStep(CPartStep step);
    // ---- the model and its parameter grid ----
    QWidget* MakeModelArea();
    // Shows the model controls when the part has a model, fills the model list and loads the model.
    void SetupModel();
    void FillModelList();
    // The search button: the model list keeps the models that meet the condition of the search
    // field (an empty condition lists them all again); a search that lists none says so under the
    // field.
    void OnModelSearch();
    // "Show Binning" toggled: the preference, and the grid shown again.
    void OnShowBinning(bool on);
    // The parameter the grid cell shows, -1 when none.
    int GridParam(int cell) const;
    // The grid's type hides its binning parameters while "Show Binning" is off (BSIM3, BSIM4).
    bool HidesBinning() const;
    void SelectModelInList();
    // Loads the model the model attribute names into the grid (edits of the model shown so far are
    // written back first); a name defined nowhere is said under the grid. named: the user named the
    // model (a model defined nowhere is then written when the dialog applies).
    void LoadModel(bool named);
    void ShowGrid();
    // Fills "Protected" into the grid cells of a protected model, else the parameters' value texts.
    void UpdateProtectedCells();
    void OnModelSelChange();
    void OnNewModel();
    // "Find...": the Find Model Parameter dialog for the grid's type; the parameter chosen is shown
    // in the grid, its field focused.
    void OnFindParam();
    // The level menu under "...": its entries write their LEVEL into the first cell, which is then
    // taken as if typed.
    void OnLevelMenu();
    void OnGridScroll(int row);
    // Takes a cell's text into the grid model; a text that cannot be the value keeps the cell, its
    // message under the grid. False when refused.
    bool CommitGridCell(int cell);
    bool CommitGrid();
    // Writes the grid model back into the circuit's text when it was edited, or when a model that is
    // defined nowhere was named; the grid model is the circuit's own then.
    void CommitModelEdits();
    void UpdateModelControls();
    // ---- source pages ----
    QWidget* MakeSourcePage(int page);
    // A field of a source page: typing in it marks the page edited, and leaving an edited page's
    // field builds VALUE from the page.
    void WatchSourceField(QWidget* field);
    void ValueToPages();
    void PagesToValue(int page);
    void OnTabChange(int page);
    void OnPreset(int button);
    void LabelSourcePage(int page);
    // "Save Settings": names a saved button of the page for the part's VALUE.
    void OnSaveSettings();
    // Shows a Subckt part's definition (or the skeleton of a new one) and where it was found. A
    // text the IBIS Model Creator made, or one the user typed, stays, its subcircuit renamed after
    // NAME; a part of an IBIS
    // type whose subcircuit is defined nowhere opens the Model Creator instead of the skeleton.
    void ShowSubcktText();
    // "IBIS...": the Model Creator for the part's pin layout; on OK NAME names the subcircuit made,
    // which the text area shows, and the applying writes it into the circuit's text.
    void OnIbis();
    // The Model Creator's pin layout of the part (1 to 4), 0 when the button is not offered.
    int IbisLayout() const;
    // ---- STIM parts ----
    // The number of outputs of the STIM part, which chooses its preset buttons.
    int StimWidth() const;
    // The six buttons show the names of the width's presets; an empty name hides its button.
    void LabelStimButtons();
    // The text area shows the .define that COMMAND names (found on the section's text pages, else a
    // new ".define NAME"), or COMMAND's text when it is no name.
    void ShowStimDefine();
    // Typing in the text area: COMMAND names the stimulus the text defines (or holds the text).
    void OnStimTextEdited();
    // A preset button: FORMAT, COMMAND and the text area take the preset.
    void OnStimPreset(int button);
    // Writes an edited .define into the circuit (where it stands: a text page's lines, a grid
    // text; a new one as the part's stimulus was kept); false (said under the text) when it cannot.
    bool CommitStimDefine();
    // "Save Settings" of a STIM part: a preset button of the part's width takes the stimulus's
    // name, lines ("+" lines) and FORMAT.
    void OnSaveStimSettings();
    // A Macro part's "Param:" attributes in step with its macro's parameters, the source line
    // saying where the macro was found.
    void SyncMacroParams();
    // A change of the subcircuit text by the user: the text becomes the part's own (FILE emptied).
    void OnSubcktTextEdited();
    // Writes a subcircuit the Model Creator made, or one typed, into the circuit's text; false when
    // a typed text does not define the subcircuit (said under it) or it could not be written
    // (reported).
    bool CommitSubcktText();
    // ---- the characteristic plot ----
    // The plot choices of the part's kind; the box and "Plot..." are disabled for a kind without.
    void FillPlotChoices();
    // "Plot...": opens the plot pane and plots.
    void OnPlotButton();
    // Plots again after an edit when the pane is open.
    void ReplotIfShown();
    // The working copy and the grid model as the test circuit copies them.
    CCharacteristicPart CharacteristicPart() const;
    // ---- the help bar ----
    // "Help Bar": the preference, and the bar made or taken away, the dialog's height following it.
    void SetHelpBar(bool on);
    // Every control of the dialog tells the help bar when the mouse enters or leaves it.
    void WatchForHelp();
    // The help bar shows the help of the control the widget belongs to (none: empty).
    // at: the mouse's place in the widget (the attribute list's row under it); none outside it.
    void ShowHelpFor(QWidget* widget, QPoint at = QPoint(-1, -1));
    // "File Link" clicked: the part's link opened by the desktop; one it cannot open is said.
    void OnFileLink();
    // "Play" of a WAV File Source: there is no sound output yet, which it says.
    void OnPlay();

    std::unique_ptr<CPartParams> params_;
    std::unique_ptr<CGridModel> grid_;
    bool modelChosen_ = false;   // a model was named that the circuit may not hold yet
    int firstParam_ = 0;         // the place in shownParams_ of the parameter the first grid cell shows
    std::vector<int> shownParams_;   // the parameters the grid can show, in order
    std::vector<std::string> modelNames_;   // the whole model list, which every search starts from
    bool wrote_ = false;
    bool filling_ = false;
    int shownTab_ = -1;
    int valueRow_ = -1;   // the list row whose attribute the name and value fields show
    bool pageEdited_ = false;

    QLineEdit* name_ = nullptr;
    QCheckBox* showName_ = nullptr;
    QComboBox* value_ = nullptr;
    QCheckBox* showValue_ = nullptr;
    QLabel* message_ = nullptr;
    QListWidget* list_ = nullptr;
    QCheckBox* enabled_ = nullptr;
    std::array<QCheckBox*, kPartDisplayCount> displays_{};
    QTabWidget* tabs_ = nullptr;
    QWidget* presets_ = nullptr;
    QWidget* modelArea_ = nullptr;
    QListWidget* models_ = nullptr;
    QLineEdit* modelSearch_ = nullptr;
    QLabel* searchMessage_ = nullptr;
    QCheckBox* showBinning_ = nullptr;
    QPushButton* newModel_ = nullptr;
    QPushButton* findParam_ = nullptr;
    QLabel* source_ = nullptr;
    QPushButton* levelButton_ = nullptr;
    QLabel* gridMessage_ = nullptr;
    QScrollBar* gridScroll_ = nullptr;
    // The form radios: "Smooth Transistion", "Hysteresis" (switches), "Ideal", "Lossy" (lines).
    QWidget* forms_ = nullptr;
    std::array<QRadioButton*, 4> formRadios_{};
    std::array<QLabel*, kParamsGridCells> gridLabels_{};
    std::array<QLineEdit*, kParamsGridCells> gridEdits_{};
    struct CSourcePageControls {
        QLineEdit* dc = nullptr;
        QLineEdit* acMagnitude = nullptr;
        QLineEdit* acPhase = nullptr;
        std::array<QLabel*, kSourceParamLimit> labels{};
        std::array<QLineEdit*, kSourceParamLimit> params{};
        QPlainTextEdit* table = nullptr;
    };
    std::array<CSourcePageControls, kSourcePageCount> pages_;
    QWidget* subckt_ = nullptr;
    QLabel* subcktSource_ = nullptr;
    CRichEditMenuCtrl* subcktText_ = nullptr;
    // What the Model Creator handed over: the texts written in front of the subcircuit text (its
    // header comments, the shared subcircuits) and the names of the shared subcircuits.
    bool subcktMade_ = false;
    bool subcktEdited_ = false;   // the user typed in the subcircuit text
    bool stimEdited_ = false;     // a STIM part's .define was typed or taken from a preset
    // The stimulus's .define continues with "+" lines (a text page's statement, or a new one);
    // else it is kept in a grid text (stimGridText_) with plain lines.
    bool stimContinued_ = true;
    const CCirText* stimGridText_ = nullptr;
    QLabel* subcktMessage_ = nullptr;
    bool ibisOpen_ = false;   // the Model Creator is open (or about to be)
    std::string subcktHeaders_[2];
    std::vector<std::string> subcktNames_;
    QPushButton* ibisButton_ = nullptr;
    QLabel* fileLink_ = nullptr;
    QComboBox* plotChoices_ = nullptr;
    QPushButton* plotButton_ = nullptr;
    CAttPlotFrameDlg* plot_ = nullptr;
    QCheckBox* helpBarCheck_ = nullptr;
    QStatusBar* helpBar_ = nullptr;
    QLabel* helpLabel_ = nullptr;
    std::string helpText_;
    QObject* helpWatcher_ = nullptr;
};

// Opens the dialog on the part inside its undo step "Attribute Change"; a Jumper opens nothing.
// The dialog's result: 1 (OK) or 2 (Cancel); Cancel takes back every part the dialog wrote. For a
// part just placed (placing) the placement's "Add" step covers the dialog: Cancel leaves the part
// as placed.
int ShowComponentParametersDlg(QWidget* parent, CCTDoc& doc, CCirRecord& part, bool placing = false);
