/*
 * Builds the settings sheet for new circuits and plots, and implements the page of scales and
 * number formats that it shows once for each of four plot kinds. The page's constructor creates
 * just the controls its kind has, so the other member pointers stay null, and later code tests the
 * kind or the pointer before using them. Values travel from the preference records through
 * LoadControls into the controls and the working_ copies, and OnOK carries them back. SetDefaults
 * is the exception: it writes into the live records at once, which is why OnInitDialog takes a
 * snapshot for OnCancel to put back. The sheet records a group caption beside each page, and
 * ShowDefaultProperties runs it and then writes the settings file.
 */
#include "gui/default_props_sheet.h"
#include "gui/circuit_grid_text_page.h"

#include "app/printer_settings.h"
#include "app/window_positions.h"
#include "app/window_settings.h"
#include "gui/button_images.h"
#include "gui/circuit_default_pages.h"
#include "gui/cir_format_page.h"
#include "gui/colour_font_page.h"
#include "gui/colour_page.h"
#include "gui/fft_page.h"
#include "gui/format_dialog.h"
#include "gui/main_frame_window.h"
#include "gui/model_program_pages.h"
#include "gui/numeric_output_page.h"
#include "gui/object_prop_page.h"
#include "gui/scope_page.h"
#include "gui/title_block_page.h"
#include "gui/toolbar_pages.h"
#include "gui/window_kind_pages.h"
#include "plots/curve_style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace default_props_sheet {

// The Format buttons and their labels, by the page's formats.
struct CFormatControl {
    // The ids become object names through Named, and the demo player finds controls by such names.
    int button;
    int label;
    const char* caption;
};
// Indexed by DefaultScalesFormat, so the rows must stay in the order of that enum: row 3 is
// kCursorFormatX, "X Cursor". The label ids do not follow the order of the button ids, so neither
// can be computed from the other.
const CFormatControl kFormatControls[kDefaultScalesFormatCount] = {
    {19781, 19787, "X Scale"},   {19782, 19788, "Y Scale"},  {19783, 19789, "Z Scale"},
    {19784, 19791, "X Cursor"},  {19785, 19792, "Y Cursor"}, {19786, 19793, "Z Cursor"},
    {18976, 19790, "Optimizer Values"}, {19795, 19794, "Watch Values"},
};
// The position in this list is the stored value: 0 is "Normal", 2 is "dB/Decade". LoadControls
// limits what it reads to 2, so a longer list needs those limits changed too.
const char* const kSlopeNames[] = {"Normal", "dB/Octave", "dB/Decade"};
constexpr int kScaleFactorCombo = 1622;   // X; Y is the next id
constexpr int kScaleUnitsCombo = 1624;
constexpr int kGridCountEdit = 20229;
// X takes 1465 and Y 1466, and the next id, 1467, already belongs to kKeepXScalesCheck.
constexpr int kEnableScalingCheck = 1465;
constexpr int kSameYScalesCheck = 20218;
constexpr int kStaticGridsCheck = 20224;
constexpr int kKeepXScalesCheck = 1467;
constexpr int kSaveRangeEditsCheck = 20220;
constexpr int kSlopeCombo = 20223;
constexpr int kDefaultButton = 1348;

// Gives the widget its id in decimal as object name and hands the same pointer back, so a control
// can be created, named and stored in one expression.
template <class Widget>
Widget* Named(Widget* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// The group captions, in tree order.
constexpr const char* kSchematics = "Schematics";
constexpr const char* kSpiceFiles = "SPICE Files";
constexpr const char* kAnalysisPlots = "Analysis Plots";
constexpr const char* k3DPlots = "3D Plots";
constexpr const char* kMonteCarlo = "Monte Carlo Histograms";
constexpr const char* kPerformancePlots = "Performance Plots";
constexpr const char* kFourier = "Fourier";
constexpr const char* kModel = "Model";
constexpr const char* kGlobals = "Globals";

} // namespace default_props_sheet

// ---- CDefaultScalesPage ----

CDefaultScalesPage::CDefaultScalesPage(int templateId, int windowKind)
    : CPropertyPage2(templateId, windowKind == kDefaultsKind3D ? "Formats" : "Scales and Formats"),
      windowKind_(windowKind)
{
    // The last branch takes every kind that is not one of the three named before it.
    const char* const plots = windowKind == kDefaultsKindAnalysis      ? "analysis plots"
                              : windowKind == kDefaultsKind3D          ? "3D plots"
                              : windowKind == kDefaultsKindPerformance ? "performance plots"
                                                                       : "Fourier plots";
    setStatusTip(QString("Sets the scales and formats of new %1.").arg(plots));
    using namespace default_props_sheet;
    auto* layout = new QGridLayout(this);
    auto* formats = new QGroupBox("Formats", this);
    auto* formatGrid = new QGridLayout(formats);
    int row = 0;
    // A format the kind lacks leaves its labels_ entry null, and row advances just for those
    // shown, so no gap appears. On a performance page the formats 0, 1, 3 and 4 land in rows 0 to
    // 3.
    for (int i = 0; i < kDefaultScalesFormatCount; ++i) {
        if (!HasFormat(i))
            continue;
        formatGrid->addWidget(new QLabel(kFormatControls[i].caption, formats), row, 0);
        auto* button = Named(new QPushButton("Format", formats), kFormatControls[i].button);
        formatGrid->addWidget(button, row, 1);
        labels_[i] = Named(new QLabel(formats), kFormatControls[i].label);
        formatGrid->addWidget(labels_[i], row, 2);
        connect(button, &QPushButton::clicked, this, [this, i] { EditFormat(i); });
        ++row;
    }
    layout->addWidget(formats, 0, 0, 1, 2);
    // From here row counts the rows of the page's own layout; row 0 holds the Formats box.
    row = 1;
    if (HasScaleTexts()) {
        const char* const axes[2] = {"X", "Y"};
        // The axis index also serves as the id offset and as the column of the box, so X stands at
        // the left with the base ids and Y at the right with the next ones.
        for (int axis = 0; axis < 2; ++axis) {
            auto* box = new QGroupBox(axes[axis], this);
            auto* grid = new QGridLayout(box);
            grid->addWidget(new QLabel("Scale Factor", box), 0, 0);
            scaleFactor_[axis] = Named(new QComboBox(box), kScaleFactorCombo + axis);
            scaleFactor_[axis]->setEditable(true);
            grid->addWidget(scaleFactor_[axis], 0, 1);
            grid->addWidget(new QLabel("Scale Units", box), 1, 0);
            scaleUnits_[axis] = Named(new QComboBox(box), kScaleUnitsCombo + axis);
            scaleUnits_[axis]->setEditable(true);
            grid->addWidget(scaleUnits_[axis], 1, 1);
            grid->addWidget(new QLabel("Auto/Static Grids", box), 2, 0);
            grids_[axis] = Named(new QLineEdit(box), kGridCountEdit + axis);
            grid->addWidget(grids_[axis], 2, 1);
            enableScaling_[axis] = Named(new QCheckBox("Enable Scaling", box), kEnableScalingCheck + axis);
            grid->addWidget(enableScaling_[axis], 3, 0, 1, 2);
            layout->addWidget(box, row, axis);
            for (QComboBox* combo : {scaleFactor_[axis], scaleUnits_[axis]})
                connect(combo, &QComboBox::currentTextChanged, this, [this] { SetModified(true); });
            // Unlike currentTextChanged and toggled, textEdited is emitted for the user's typing
            // and not for setText, so loading a grid count does not mark the page modified.
            connect(grids_[axis], &QLineEdit::textEdited, this, [this] { SetModified(true); });
            connect(enableScaling_[axis], &QCheckBox::toggled, this, [this] { SetModified(true); });
        }
        ++row;
        sameY_ = Named(new QCheckBox("Same Y Scales for Each Plot Group", this), kSameYScalesCheck);
        staticGrids_ = Named(new QCheckBox("Static Grids", this), kStaticGridsCheck);
        keepX_ = Named(new QCheckBox("Keep X Scales the Same", this), kKeepXScalesCheck);
        layout->addWidget(sameY_, row, 0);
        layout->addWidget(staticGrids_, row, 1);
        layout->addWidget(keepX_, row + 1, 0);
        for (QCheckBox* box : {sameY_, staticGrids_, keepX_})
            connect(box, &QCheckBox::toggled, this, [this] { SetModified(true); });
        // The last check box shares the row of "Keep X Scales the Same"; for the other kinds
        // saveRanges_ stays null.
        if (windowKind_ == kDefaultsKindAnalysis) {
            saveRanges_ = Named(new QCheckBox("Save Range Edits", this), kSaveRangeEditsCheck);
            layout->addWidget(saveRanges_, row + 1, 1);
            connect(saveRanges_, &QCheckBox::toggled, this, [this] { SetModified(true); });
        }
        row += 2;
    }
    if (windowKind_ == kDefaultsKindAnalysis || windowKind_ == kDefaultsKind3D) {
        layout->addWidget(new QLabel("Slope Calculation", this), row, 0);
        slope_ = Named(new QComboBox(this), kSlopeCombo);
        layout->addWidget(slope_, row, 1);
        // The activated signal comes from a choice by the user, not from setCurrentIndex.
        connect(slope_, &QComboBox::activated, this, [this] { SetModified(true); });
        ++row;
    }
    auto* defaults = Named(new QPushButton("Default", this), kDefaultButton);
    defaults->setStatusTip("This restores the internal default settings.");
    layout->addWidget(defaults, row, 0);
    // The empty row below the button takes up spare height, which keeps the controls together at
    // the top.
    layout->setRowStretch(row + 1, 1);
    connect(defaults, &QPushButton::clicked, this, [this] { SetDefaults(); });
}

// Decides which buttons the constructor makes. X and Y formats exist for each kind, Z formats for
// 3D plots, and the optimizer and watch formats for analysis plots.
bool CDefaultScalesPage::HasFormat(int which) const
{
    switch (which) {
    case kScaleFormatZ:
    case kCursorFormatZ: return windowKind_ == kDefaultsKind3D;
    case kOptimizerFormat:
    case kWatchFormat: return windowKind_ == kDefaultsKindAnalysis;
    default: return true;
    }
}

// Points into the live preference records, so a write through it takes effect at once. The result
// is null for 3D plots, whose formats lie directly in the preferences; LoadControls, OnOK and
// SetDefaults therefore deal with 3D before they dereference it.
CPlotDefaultRecord* CDefaultScalesPage::Record() const
{
    CPreferenceRecords& records = PreferenceRecords();
    switch (windowKind_) {
    case kDefaultsKindAnalysis: return &records.analysis;
    case kDefaultsKindPerformance: return &records.performance;
    case kDefaultsKindFourier: return &records.fourier;
    default: return nullptr;
    }
}

// Copies the record of the page's kind together with the formats and slopes that lie outside the
// plot records, whatever the kind. For 3D plots the record member keeps its default-constructed
// value.
CDefaultScalesPage::Opened CDefaultScalesPage::Snapshot() const
{
    const CPreferenceRecords& records = PreferenceRecords();
    Opened opened;
    if (const CPlotDefaultRecord* record = Record())
        opened.record = *record;
    opened.optimizer = records.optimizer;
    opened.watch = records.watch;
    for (int i = 0; i < 3; ++i) {
        opened.scale3D[i] = records.scale3D[i];
        opened.value3D[i] = records.value3D[i];
    }
    opened.slope3D = records.slope3D;
    opened.slope2D = PlotDefaults().slopeCalculation;
    return opened;
}

void CDefaultScalesPage::OnInitDialog()
{
    // The lists are filled before LoadControls, because setCurrentIndex and findText need the
    // entries to be there. Performance and Fourier pages have no slope list.
    if (slope_)
        for (const char* name : default_props_sheet::kSlopeNames)
            slope_->addItem(name);
    // The second condition ends the loop at once for 3D plots, whose combo pointers are null.
    for (int axis = 0; axis < 2 && HasScaleTexts(); ++axis)
        for (QComboBox* combo : {scaleFactor_[axis], scaleUnits_[axis]})
            combo->addItems({"Auto", "None"});
    // Taken before the user can reach the Default button, so it holds the values from before the
    // sheet's edits on this page.
    opened_ = Snapshot();
    LoadControls();
    SetModified(false);   // what loading the controls set off is no change of the user's
}

// Fills the controls and the working_ copies from the records. It runs when the page opens and
// again after SetDefaults, so it must replace everything that an earlier edit left in them.
void CDefaultScalesPage::LoadControls()
{
    const CPreferenceRecords& records = PreferenceRecords();
    // slope_ may be null here, which QSignalBlocker accepts.
    const QSignalBlocker blockSlope(slope_);
    if (windowKind_ == kDefaultsKind3D) {
        for (int i = 0; i < 3; ++i) {
            working_[kScaleFormatX + i] = records.scale3D[i];
            working_[kCursorFormatX + i] = records.value3D[i];
        }
        // A stored value outside the list is brought to its nearest end: 7 selects entry 2 and -1
        // selects entry 0.
        slope_->setCurrentIndex(std::clamp(records.slope3D, 0, 2));
        ShowLabels();
        return;
    }
    if (windowKind_ == kDefaultsKindAnalysis) {
        working_[kOptimizerFormat] = records.optimizer;
        working_[kWatchFormat] = records.watch;
        // This setting is unsigned, so an upper limit is enough.
        slope_->setCurrentIndex(static_cast<int>(std::min<uint32_t>(PlotDefaults().slopeCalculation, 2)));
        saveRanges_->setChecked(Record()->options.saveRangeEdits != 0);
    }
    const CPlotDefaultRecord& record = *Record();
    for (int axis = 0; axis < 2; ++axis) {
        working_[kScaleFormatX + axis] = record.axes.scale[axis];
        working_[kCursorFormatX + axis] = record.axes.value[axis];
        const QString factor = QString::fromStdString(record.axes.scaleFactor[axis]);
        // MatchFixedString ignores case, so a stored "auto" selects the entry "Auto". Text that
        // matches neither entry goes into the edit line as it is.
        const int index = scaleFactor_[axis]->findText(factor, Qt::MatchFixedString);
        if (index >= 0)
            scaleFactor_[axis]->setCurrentIndex(index);
        else
            scaleFactor_[axis]->setEditText(factor);
        scaleUnits_[axis]->setEditText(QString::fromStdString(record.axes.scaleUnit[axis]));
        grids_[axis]->setText(QString::number(axis == 0 ? record.options.gridsX : record.options.gridsY));
    }
    sameY_->setChecked(record.options.sameYScales != 0);
    enableScaling_[0]->setChecked(record.options.enableXScaling != 0);
    enableScaling_[1]->setChecked(record.options.enableYScaling != 0);
    keepX_->setChecked(record.options.keepXScalesSame != 0);
    staticGrids_->setChecked(record.options.staticGrids != 0);
    ShowLabels();
}

// Formats without a button have a null label and are passed over.
void CDefaultScalesPage::ShowLabels()
{
    for (int i = 0; i < kDefaultScalesFormatCount; ++i)
        if (labels_[i])
            labels_[i]->setText(QString::fromStdString(working_[i].GetDescription()));
}

// The dialog changes working_ alone; the records see the new format in OnOK. A dialog accepted
// without a change leaves the page's modified state as it was.
void CDefaultScalesPage::EditFormat(int which)
{
    CFormatDlg dialog(this, &working_[which]);
    if (dialog.DoModal() != QDialog::Accepted || !dialog.Changed())
        return;
    SetModified(true);
    ShowLabels();
}

void CDefaultScalesPage::OnOK()
{
    CPreferenceRecords& records = PreferenceRecords();
    if (windowKind_ == kDefaultsKind3D) {
        for (int i = 0; i < 3; ++i) {
            // A format is handed over as its text through Set, rather than by assigning the whole
            // object.
            records.scale3D[i].Set(working_[kScaleFormatX + i].text);
            records.value3D[i].Set(working_[kCursorFormatX + i].text);
        }
        // currentIndex is -1 when nothing is selected, and that is stored as 0.
        records.slope3D = std::max(0, slope_->currentIndex());
        return;
    }
    CPlotDefaultRecord& record = *Record();
    if (windowKind_ == kDefaultsKindAnalysis) {
        PlotDefaults().slopeCalculation = static_cast<uint32_t>(std::max(0, slope_->currentIndex()));
        records.optimizer.Set(working_[kOptimizerFormat].text);
        records.watch.Set(working_[kWatchFormat].text);
        record.options.saveRangeEdits = saveRanges_->isChecked() ? 1 : 0;
    }
    for (int axis = 0; axis < 2; ++axis) {
        record.axes.scale[axis].Set(working_[kScaleFormatX + axis].text);
        record.axes.value[axis].Set(working_[kCursorFormatX + axis].text);
        record.axes.scaleFactor[axis] = scaleFactor_[axis]->currentText().trimmed().toStdString();
        record.axes.scaleUnit[axis] = scaleUnits_[axis]->currentText().trimmed().toStdString();
        bool number = false;
        const int count = grids_[axis]->text().trimmed().toInt(&number);
        // Text that is no number, or a count such as 1 or 101, is passed over without a message,
        // and the record keeps its previous count.
        if (number && count >= 2 && count <= 100)
            (axis == 0 ? record.options.gridsX : record.options.gridsY) = count;
    }
    record.options.sameYScales = sameY_->isChecked() ? 1 : 0;
    record.options.enableXScaling = enableScaling_[0]->isChecked() ? 1 : 0;
    record.options.enableYScaling = enableScaling_[1]->isChecked() ? 1 : 0;
    record.options.keepXScalesSame = keepX_->isChecked() ? 1 : 0;
    record.options.staticGrids = staticGrids_->isChecked() ? 1 : 0;
}

// Edits in the controls do not reach the records before OnOK, so what this has to undo is
// SetDefaults, which writes into them directly. The two groups outside the plot record are put
// back for each kind, matching what Snapshot copied.
void CDefaultScalesPage::OnCancel()
{
    CPreferenceRecords& records = PreferenceRecords();
    if (CPlotDefaultRecord* record = Record())
        *record = opened_.record;
    records.optimizer = opened_.optimizer;
    records.watch = opened_.watch;
    for (int i = 0; i < 3; ++i) {
        records.scale3D[i] = opened_.scale3D[i];
        records.value3D[i] = opened_.value3D[i];
    }
    records.slope3D = opened_.slope3D;
    PlotDefaults().slopeCalculation = opened_.slope2D;
}

void CDefaultScalesPage::SetDefaults()
{
    CPreferenceRecords& records = PreferenceRecords();
    switch (windowKind_) {
    case kDefaultsKindAnalysis:
        PlotDefaults().slopeCalculation = 0;
        records.optimizer.Set("6");
        records.watch.Set("3");
        ResetPlotScales(records.analysis);
        break;
    case kDefaultsKind3D: Reset3DFormats(); break;
    default: ResetPlotScales(*Record()); break;
    }
    SetModified(true);
    // Reloading also overwrites the working_ copies; without it a following OnOK would store the
    // formats from before the reset.
    LoadControls();
}

// ---- CPreferencesDefaultSheet ----

int& DefaultPropertiesStartPage()
{
    // The sheet's constructor receives the address of this variable, so the value outlives each
    // sheet and starts at 0 in a new run.
    static int page = 0;
    return page;
}

CPreferencesDefaultSheet::CPreferencesDefaultSheet(QWidget* parent)
    : CTreePropertySheet("Default Properties For New Circuits", DialogPositionPoint("PreferencesDefault"), parent,
                         &DefaultPropertiesStartPage())
{
    using namespace default_props_sheet;
    setObjectName("defaultPropertiesSheet");
    // The pages below appear in the order of these calls, grouped by caption, and the same order
    // fixes the indices Page relies on.
    CPreferenceRecords& records = PreferenceRecords();
    AddGroupPage(new CDefaultCircuitColorPage(kDefaultsKindSchematic), kSchematics);
    AddGroupPage(new CCirGridTextPage(nullptr, nullptr, 0, 0), kSchematics);
    AddGroupPage(new CCirFormatPage, kSchematics);
    AddGroupPage(new CCirViewPage, kSchematics);
    AddGroupPage(new CTitleBlockPage(PrinterSettings().titleBlock), kSchematics);
    AddGroupPage(new CCTInfoPage(kDocSchematic), kSchematics);
    // A command gets a button when it has a picture and a menu item of the frame.
    auto* frame = qobject_cast<CMainFrameWindow*>(parent);
    // Captures the frame pointer by value. If the parent is no main frame, the cast gives null and
    // the tool bar pages are told that no command has a button.
    const auto hasButton = [frame](int id) { return frame && frame->CommandAction(id) && ShownCommandHasPicture(id); };
    AddGroupPage(new CWindowToolBarPage(kKindSchematicBar, hasButton), kSchematics);
    AddGroupPage(new CDefaultCircuitColorPage(kDefaultsKindText), kSpiceFiles);
    AddGroupPage(new CCTInfoPage(kDocText), kSpiceFiles);
    AddGroupPage(new CWindowToolBarPage(kKindTextBar, hasButton), kSpiceFiles);
    AddGroupPage(new CDefaultScalesPage(kDefaultScalesAnalysisTemplate, kDefaultsKindAnalysis), kAnalysisPlots);
    AddGroupPage(new CG2DColorPage(kDefaultsKindAnalysis), kAnalysisPlots);
    AddGroupPage(new CG2DScopePage(nullptr, 0), kAnalysisPlots);
    AddGroupPage(new CFFTPage(records.analysisFft, kFftOwner2D, 0, nullptr, true), kAnalysisPlots);
    AddGroupPage(new CG2DNumericOutputPage(kNumOutDefaultsAnalysisTemplate, kDefaultsKindAnalysis), kAnalysisPlots);
    AddGroupPage(new CWindowToolBarPage(kKind2DAnalysisBar, hasButton), kAnalysisPlots);
    AddGroupPage(new CG3DColorPage, k3DPlots);
    AddGroupPage(new CG3DFontPage, k3DPlots);
    AddGroupPage(new CDefaultScalesPage(kDefaultScales3DTemplate, kDefaultsKind3D), k3DPlots);
    AddGroupPage(new CWindowToolBarPage(kKind3DBar, hasButton), k3DPlots);
    AddGroupPage(new CMCColorPage, kMonteCarlo);
    AddGroupPage(new CMCFontPage, kMonteCarlo);
    AddGroupPage(new CWindowToolBarPage(kKindMonteCarloBar, hasButton), kMonteCarlo);
    AddGroupPage(new CDefaultScalesPage(kDefaultScalesPlotTemplate, kDefaultsKindPerformance), kPerformancePlots);
    AddGroupPage(new CG2DColorPage(kDefaultsKindPerformance), kPerformancePlots);
    AddGroupPage(new CWindowToolBarPage(kKindPerformanceBar, hasButton), kPerformancePlots);
    AddGroupPage(new CG2DNumericOutputPage(kNumOutDefaultsPlotTemplate, kDefaultsKindPerformance), kPerformancePlots);
    AddGroupPage(new CDefaultScalesPage(kDefaultScalesPlotTemplate, kDefaultsKindFourier), kFourier);
    AddGroupPage(new CG2DColorPage(kDefaultsKindFourier), kFourier);
    AddGroupPage(new CWindowToolBarPage(kKindFourierBar, hasButton), kFourier);
    AddGroupPage(new CFFTPage(records.fourierFft, kFftOwnerFourier, 0, nullptr, true), kFourier);
    AddGroupPage(new CG2DNumericOutputPage(kNumOutDefaultsPlotTemplate, kDefaultsKindFourier), kFourier);
    AddGroupPage(new CMDLColorPage, kModel);
    AddGroupPage(new CMDLFormatPage, kModel);
    AddGroupPage(new CObjPropPage, kGlobals);
    AddGroupPage(new CSpiceTypePage, kGlobals);
    // While the main window shows its status bar, the sheet has one for the prompts of its controls.
    if (WindowSettings().statusBar)
        CreateStatusBar();
}

// Keeps groups_ parallel to the sheet's pages: entry i is the caption of GetPage(i). A page added
// with AddPage alone would shift the entries that follow it.
void CPreferencesDefaultSheet::AddGroupPage(CPropertyPage2* page, const char* group)
{
    AddPage(page, group);
    groups_.push_back(group);
}

// The template id alone is not enough, since the performance and the Fourier scales pages share
// kDefaultScalesPlotTemplate; the caption tells them apart.
CPropertyPage2* CPreferencesDefaultSheet::Page(const char* group, int templateId) const
{
    for (int i = 0; i < GetPageCount() && i < static_cast<int>(groups_.size()); ++i)
        if (groups_[i] == group && GetPage(i)->TemplateId() == templateId)
            return GetPage(i);
    return nullptr;
}

void ShowDefaultProperties(CMainFrameWindow* frame)
{
    CPreferencesDefaultSheet sheet(frame);
    if (frame)
        frame->CloseLimits();
    sheet.DoModal();
    // Without a frame there is no settings path, so the edits stay in memory.
    if (!frame)
        return;
    // The window state goes into the settings before they are written, so the file holds the
    // frame's present state too.
    frame->StoreWindowSettings();
    SaveSettingsFile(frame->SettingsPath());
}
