/*
 * Lets the user edit the scales, grids, units and number formats of the sheet's plots, working on
 * copies until the sheet closes. A control's signal leads to a Take method or a small handler,
 * which changes working_ or options_, marks the page modified and usually refreshes the fields
 * through ShowSelectedRow. Two flags keep this in order: showing_ silences handlers while the page
 * fills its own controls, and a "typed" property on a line edit tells user input from displayed
 * values. OK takes text still pending and stores the working set; Cancel stores the set and
 * options held from the opening.
 */
#include "gui/format_page.h"

#include "gui/dialog_base.h"
#include "gui/format_dialog.h"
#include "gui/plot_sheet.h"
#include "plots/g2d_doc.h"
#include "plots/analysis_doc.h"
#include "plots/plot.h"
#include "plots/run_plots.h"
#include "plots/scale_edits.h"
#include "support/keys_and_sounds.h"
#include "support/wait_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

namespace format_page_local {

const char* const kFormatScaleFactors[] = {"Auto", "None", "T", "G", "Meg", "K", "m", "u", "n", "p", "f"};
const char* const kFormatScaleUnits[] = {
    "Auto", "None", "%", "\u00b0C", "\u00b0F", "A", "Amps", "Amps/Meter", "Coulombs", "D", "dB", "dBV", "dBW",
    "Degrees", "F", "Farads", "Gauss", "H", "Henrys", "Hertz", "Hz", "J", "Joules", "Mhos", "O", "Oersteds",
    "Ohms", "R", "Radians", "Seconds", "Secs", "Tesla", "V", "V/Sqrt(Hz)", "Volts", "W", "Watts"};
const char* const kFormatSlopeNames[] = {"Normal", "dB/Octave", "dB/Decade"};

// The text of a limit or spacing: "%g" with enough digits to read back the same number.
QString LimitText(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// Returns the widget with its concrete type, so that creating, naming and assigning a control fit
// in one expression.
template <typename Widget>
Widget* FormatControl(Widget* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// A field the user typed into since the page last showed or took it.
bool FieldTyped(const QLineEdit* edit)
{
    // An edit that never had the property gives an invalid variant, which reads as false, so a new
    // field counts as not typed into.
    return edit->property("typed").toBool();
}

void SetFieldTyped(QLineEdit* edit, bool typed)
{
    edit->setProperty("typed", typed);
}

} // namespace format_page_local

using namespace format_page_local;

CG2DFormatPage::CG2DFormatPage(CG2DPropSheet& sheet)
    : CPropertyPage2(15681, "Scales and Formats"), sheet_(sheet), document_(sheet.Document()), opened_(sheet.SetA()),
      working_(sheet.SetB())
{
    auto* layout = new QVBoxLayout(this);
    curves_ = FormatControl(new QListWidget, kFormatCurveList);
    curves_->setMaximumHeight(90);
    layout->addWidget(curves_);
    auto* axes = new QHBoxLayout;
    for (int axis = kPlotX; axis <= kPlotY; ++axis) {
        // The axis controls have to exist before the option connections below, which use their
        // enable boxes.
        BuildAxis(axis, axes_[axis]);
        axes->addWidget(axes_[axis].group);
    }
    layout->addLayout(axes);

    auto* window = new QGridLayout;
    staticGrids_ = FormatControl(new QCheckBox("Static Grids"), kFormatStaticGrids);
    keepX_ = FormatControl(new QCheckBox("Keep X Scales the Same"), kFormatKeepXScales);
    sameY_ = FormatControl(new QCheckBox("Same Y Scales for Each Plot Group"), kFormatSameYScales);
    saveRanges_ = FormatControl(new QCheckBox("Save Range Edits"), kFormatSaveRangeEdits);
    slope_ = FormatControl(new QComboBox, kFormatSlopeCombo);
    for (const char* name : kFormatSlopeNames)
        slope_->addItem(name);
    auto* commonFormats = FormatControl(new QPushButton("Use Common Formats"), kFormatCommonFormats);
    auto* commonY = FormatControl(new QPushButton("Common Y Scale"), kFormatCommonYScale);
    smithScale_ = FormatControl(new QLineEdit, kFormatSmithScaleEdit);
    window->addWidget(staticGrids_, 0, 0);
    window->addWidget(keepX_, 0, 1);
    window->addWidget(sameY_, 1, 0);
    window->addWidget(saveRanges_, 1, 1);
    window->addWidget(new QLabel("Slope Calculation"), 2, 0);
    window->addWidget(slope_, 2, 1);
    window->addWidget(commonFormats, 3, 0);
    window->addWidget(commonY, 3, 1);
    window->addWidget(new QLabel("Smith Chart Scale Factor"), 4, 0);
    window->addWidget(smithScale_, 4, 1);
    layout->addLayout(window);
    layout->addStretch();

    // The guard matters because clearing or filling the list also moves the current row; without
    // it the page would overwrite the sheet's selected curve while merely displaying it.
    connect(curves_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (showing_)
            return;
        sheet_.SetSelectedCurve(row);
        ShowSelectedRow();
    });
    // Connects a check box to an int field of options_, given as a member pointer. The inner
    // lambda copies field and showAgain, so it stays valid after the constructor returns.
    // showAgain is true for the options that decide which other fields are enabled.
    const auto option = [this](QCheckBox* check, int PlotOptions::*field, bool showAgain) {
        connect(check, &QCheckBox::toggled, this, [this, field, showAgain](bool on) {
            if (showing_)
                return;
            options_.*field = on ? 1 : 0;
            Modified();
            if (showAgain)
                ShowSelectedRow();
        });
    };
    option(staticGrids_, &PlotOptions::staticGrids, true);
    option(keepX_, &PlotOptions::keepXScalesSame, false);
    option(sameY_, &PlotOptions::sameYScales, false);
    option(saveRanges_, &PlotOptions::saveRangeEdits, false);
    option(axes_[kPlotX].enable, &PlotOptions::enableXScaling, true);
    option(axes_[kPlotY].enable, &PlotOptions::enableYScaling, true);
    // Connected after the names were added, so the combo's move from no entry to the first one
    // does not reach this handler.
    connect(slope_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (showing_ || !Selected())
            return;
        Selected()->slopeKind = index;
        Modified();
    });
    // textEdited reports the user's typing but not setText, so values the page displays do not
    // mark the field.
    connect(smithScale_, &QLineEdit::textEdited, this, [this] { SetFieldTyped(smithScale_, true); });
    connect(smithScale_, &QLineEdit::editingFinished, this, [this] { TakeSmithScale(false); });
    connect(commonFormats, &QPushButton::clicked, this, [this] {
        if (!Selected())
            return;
        UseCommonFormats(working_, static_cast<size_t>(sheet_.SelectedCurve()));
        Modified();
    });
    connect(commonY, &QPushButton::clicked, this, [this] {
        const CPlot* plot = Selected();
        if (!plot)
            return;
        // Limits, span, mode and spacings are copied as a set, so a plot of the same graph does
        // not keep a spacing that belonged to other limits. The selected plot itself stays as it
        // is, and the fields on show need no refresh.
        for (CPlot& other : working_) {
            if (&other == plot || !SameGraph(other, *plot))
                continue;
            for (int axis = kPlotX; axis <= kPlotY; ++axis) {
                other.minimum[axis] = plot->minimum[axis];
                other.maximum[axis] = plot->maximum[axis];
                other.span[axis] = plot->span[axis];
                other.scaleMode[axis] = plot->scaleMode[axis];
                other.majorStep[axis] = plot->majorStep[axis];
                other.minorStep[axis] = plot->minorStep[axis];
            }
        }
        Modified();
    });
}

void CG2DFormatPage::BuildAxis(int axis, AxisControls& controls)
{
    // A Y control has the id of its X counterpart plus 1, so the group boxes are 20232 and 20233.
    const int offset = axis == kPlotX ? 0 : 1;
    controls.group = FormatControl(new QGroupBox(axis == kPlotX ? "X" : "Y"), 20232 + offset);
    auto* grid = new QGridLayout(controls.group);
    controls.low = FormatControl(new QLineEdit, kFormatLowEdit + offset);
    controls.high = FormatControl(new QLineEdit, kFormatHighEdit + offset);
    controls.grid = FormatControl(new QLineEdit, kFormatGridEdit + offset);
    controls.bold = FormatControl(new QLineEdit, kFormatBoldGridEdit + offset);
    controls.log = FormatControl(new QCheckBox("Log"), kFormatLogCheck + offset);
    controls.gridCount = FormatControl(new QLineEdit, kFormatGridCountEdit + offset);
    controls.scaleFactor = FormatControl(new QComboBox, kFormatScaleFactorCombo + offset);
    controls.scaleUnits = FormatControl(new QComboBox, kFormatScaleUnitsCombo + offset);
    controls.scaleUnits->setEditable(true);
    // A unit typed by hand is used as text but not added to the list.
    controls.scaleUnits->setInsertPolicy(QComboBox::NoInsert);
    controls.scaleUnits->lineEdit()->setMaxLength(100);
    controls.enable = FormatControl(new QCheckBox("Enable Scaling"), kFormatEnableScaling + offset);
    controls.autoScale = FormatControl(new QPushButton("Auto Scale"), kFormatAutoScaleButton + offset);
    for (const char* factor : kFormatScaleFactors)
        controls.scaleFactor->addItem(factor);
    for (const char* unit : kFormatScaleUnits)
        controls.scaleUnits->addItem(QString::fromUtf8(unit));
    int row = 0;
    for (auto [label, edit] : {std::pair{"Range Low", controls.low}, {"Range High", controls.high},
                               {"Grid Spacing", controls.grid}, {"Bold Grid Spacing", controls.bold},
                               {"Auto/Static Grids", controls.gridCount}}) {
        grid->addWidget(new QLabel(label), row, 0);
        grid->addWidget(edit, row++, 1);
    }
    grid->addWidget(new QLabel("Scale Factor"), row, 0);
    grid->addWidget(controls.scaleFactor, row++, 1);
    grid->addWidget(new QLabel("Scale Units"), row, 0);
    grid->addWidget(controls.scaleUnits, row++, 1);
    // The first pass makes the "Scale" row and the second the "Cursor" row. description is a
    // reference to the pointer in controls, so assigning it also stores the label for
    // ShowFormatDescriptions.
    for (bool cursor : {false, true}) {
        auto* button = FormatControl(new QPushButton("Format"),
                                     (cursor ? kFormatCursorFormatButton : kFormatScaleFormatButton) + offset);
        QLabel*& description = cursor ? controls.cursorFormat : controls.scaleFormat;
        description = FormatControl(new QLabel, (cursor ? 19791 : 19787) + offset);
        auto* line = new QHBoxLayout;
        line->addWidget(button);
        line->addWidget(description, 1);
        grid->addWidget(new QLabel(cursor ? "Cursor" : "Scale"), row, 0);
        grid->addLayout(line, row++, 1);
        connect(button, &QPushButton::clicked, this, [this, axis, cursor] { EditAxisFormat(axis, cursor); });
    }
    // The row number is not advanced here, so "Log" and "Enable Scaling" share a row.
    grid->addWidget(controls.log, row, 0);
    grid->addWidget(controls.enable, row++, 1);
    grid->addWidget(controls.autoScale, row, 0, 1, 2);
    connect(controls.autoScale, &QPushButton::clicked, this, [this, axis] {
        if (!Selected())
            return;
        AutoScaleWorkingAxis(document_, working_, static_cast<size_t>(sheet_.SelectedCurve()), axis, options_);
        Modified();
        ShowSelectedRow();
    });

    for (QLineEdit* edit : {controls.low, controls.high, controls.grid, controls.bold, controls.gridCount})
        connect(edit, &QLineEdit::textEdited, this, [edit] { SetFieldTyped(edit, true); });
    // editingFinished comes on Enter and on loss of focus, even if nothing was typed; the Take
    // methods check the typed mark and then do nothing.
    connect(controls.low, &QLineEdit::editingFinished, this, [this, axis] { TakeLimit(axis, false, false); });
    connect(controls.high, &QLineEdit::editingFinished, this, [this, axis] { TakeLimit(axis, true, false); });
    connect(controls.grid, &QLineEdit::editingFinished, this, [this, axis] { TakeGrid(axis, false, false); });
    connect(controls.bold, &QLineEdit::editingFinished, this, [this, axis] { TakeGrid(axis, true, false); });
    connect(controls.gridCount, &QLineEdit::editingFinished, this, [this, axis] { TakeGridCount(axis, false); });
    connect(controls.log, &QCheckBox::toggled, this, [this, axis](bool on) {
        if (showing_ || !Selected())
            return;
        // The edit may alter more than the mode of this axis, so the fields are read again from
        // the working plot afterwards.
        ApplyLogEdit(working_, static_cast<size_t>(sheet_.SelectedCurve()), axis, on);
        Modified();
        ShowSelectedRow();
    });
    connect(controls.scaleFactor, &QComboBox::currentTextChanged, this,
            [this, axis](const QString& text) { TakeScaleText(axis, false, text); });
    QComboBox* units = controls.scaleUnits;
    // Units are taken when an entry is picked or the edit is finished, not at each keystroke, so a
    // half-typed unit is not applied.
    const auto takeUnits = [this, axis, units] { TakeScaleText(axis, true, units->currentText()); };
    connect(units, &QComboBox::activated, this, takeUnits);
    connect(units->lineEdit(), &QLineEdit::editingFinished, this, takeUnits);
}

// The selected row has to lie within both the sheet's count and the working set. With a count of 3
// but 2 working plots, row 2 gives null. The pointer leads into working_, so it must not be kept
// across a change of that vector's size.
CPlot* CG2DFormatPage::Selected()
{
    const int selected = sheet_.SelectedCurve();
    if (selected < 0 || selected >= sheet_.PlotCount() || static_cast<size_t>(selected) >= working_.size())
        return nullptr;
    return &working_[static_cast<size_t>(selected)];
}

void CG2DFormatPage::Modified()
{
    SetModified(true);
}

void CG2DFormatPage::OnInitDialog()
{
    // Kept in a member because ShowSelectedRow combines it with the chart type of whichever plot
    // is selected.
    smithAnalysis_ = !sheet_.ProbeMode() && IsAcTypeKind(sheet_.AnalysisKind());
    smithScale_->setEnabled(smithAnalysis_);
    options_ = DocumentPlotOptions(document_);
    // Copied before any edit, since StoreRows puts this copy back on Cancel.
    openedOptions_ = options_;
    Refresh();
}

void CG2DFormatPage::Refresh()
{
    // showing_ is a plain flag, not a counter. It is cleared before ShowSelectedRow, which sets
    // and clears it again for its own work.
    showing_ = true;
    curves_->clear();
    for (int i = 0; i < sheet_.PlotCount() && static_cast<size_t>(i) < working_.size(); ++i)
        curves_->addItem(QString::fromStdString(working_[static_cast<size_t>(i)].yExpression));
    showing_ = false;
    ShowSelectedRow();
}

void CG2DFormatPage::OnSetActive()
{
    ShowSelectedRow();
}

// Copies the options and the selected plot into the controls and decides which of them are
// enabled. Text typed but not yet taken is overwritten and its mark dropped. Without a selected
// plot the options are still shown, while the plot's own fields keep their last contents.
void CG2DFormatPage::ShowSelectedRow()
{
    showing_ = true;
    curves_->setCurrentRow(sheet_.SelectedCurve());
    const CPlot* plot = Selected();
    staticGrids_->setChecked(options_.staticGrids != 0);
    keepX_->setChecked(options_.keepXScalesSame != 0);
    sameY_->setChecked(options_.sameYScales != 0);
    saveRanges_->setChecked(options_.saveRangeEdits != 0);
    for (int axis = kPlotX; axis <= kPlotY; ++axis) {
        AxisControls& c = axes_[axis];
        const bool enabled = axis == kPlotX ? options_.enableXScaling : options_.enableYScaling;
        c.enable->setChecked(enabled);
        c.gridCount->setText(QString::number(axis == kPlotX ? options_.gridsX : options_.gridsY));
        // The fields now hold stored values; a mark left standing would make the next loss of
        // focus apply them as if they were user input.
        for (QLineEdit* edit : {c.low, c.high, c.grid, c.bold, c.gridCount})
            SetFieldTyped(edit, false);
        if (!plot)
            continue;
        const bool rectangular = plot->chartType == kChartRectangular;
        c.low->setText(LimitText(plot->minimum[axis]));
        c.high->setText(LimitText(plot->maximum[axis]));
        c.grid->setText(LimitText(plot->majorStep[axis]));
        c.bold->setText(LimitText(plot->minorStep[axis]));
        // This must come before the grid line below, which asks whether the low edit is enabled
        // and so inherits the scaling and chart type conditions.
        c.low->setEnabled(enabled && rectangular);
        // A polar chart keeps one limit open for editing, the high one of Y. On a rectangular
        // chart both limits of an axis follow its scaling option.
        c.high->setEnabled(enabled && (rectangular || (axis == kPlotY && plot->chartType == kChartPolar)));
        c.grid->setEnabled(rectangular && plot->Linear(axis) && !options_.staticGrids && c.low->isEnabled());
        // Bold spacing is open only where there is a grid spacing; with a majorStep of 0 the field
        // is disabled.
        c.bold->setEnabled(plot->majorStep[axis] != 0.0 && rectangular && !options_.staticGrids);
        c.log->setChecked(!plot->Linear(axis));
        c.log->setEnabled(rectangular);
        c.gridCount->setEnabled(rectangular);
        c.scaleFactor->setCurrentText(QString::fromStdString(plot->axisFormats.scaleFactor[axis]));
        c.scaleUnits->setCurrentText(QString::fromStdString((axis == kPlotX ? plot->xUnit : plot->yUnit).unit));
        if (axis == kPlotX)
            c.enable->setEnabled(rectangular);
        c.autoScale->setEnabled(rectangular || (axis == kPlotY && plot->chartType == kChartPolar));
    }
    SetFieldTyped(smithScale_, false);
    if (plot) {
        // A kind outside 0 to 2 shows as "Normal". The plot keeps its own value, because the
        // combo's handler returns while showing_ is set.
        slope_->setCurrentIndex(plot->slopeKind >= 0 && plot->slopeKind < 3 ? plot->slopeKind : 0);
        smithScale_->setText(QString::fromStdString(plot->smithScaleText));
        smithScale_->setEnabled(smithAnalysis_ && plot->chartType == kChartSmith);
    }
    ShowFormatDescriptions();
    showing_ = false;
}

// False means that the typed limit was refused; true covers both a limit taken and nothing to
// take. confirming is set by OnOK and selects a message instead of a beep, and a lighter update of
// the field afterwards.
bool CG2DFormatPage::TakeLimit(int axis, bool high, bool confirming)
{
    QLineEdit* edit = high ? axes_[axis].high : axes_[axis].low;
    if (!FieldTyped(edit) || !Selected())
        return true;
    std::string error;
    const double value = CDialog2::GetDlgItemValue(edit, &error);
    // Text that gives no number is refused at once, and RangeEditRefusal is asked only about a
    // real value. Its answer is 0 for an acceptable limit and otherwise the message to show.
    const int refusal = error.empty() ? RangeEditRefusal(*Selected(), axis, high, value) : kMessageIllegalRange;
    if (refusal) {
        if (confirming)
            WaitDialog(nullptr, 0, "E", refusal);
        else
            BeepIfEnabled(kSoundIllegalOperation, 0);
        // The typed mark stays set, so a limit that was refused with a beep is tried again when OK
        // is pressed.
        return false;
    }
    ApplyRangeEdit(working_, static_cast<size_t>(sheet_.SelectedCurve()), axis, high, value, options_);
    Modified();
    Shown(edit, confirming);
    return true;
}

// Has no result, so unlike TakeLimit it cannot hold the sheet open.
void CG2DFormatPage::TakeGrid(int axis, bool bold, bool confirming)
{
    QLineEdit* edit = bold ? axes_[axis].bold : axes_[axis].grid;
    CPlot* plot = Selected();
    if (!FieldTyped(edit) || !plot)
        return;
    std::string error;
    double value = CDialog2::GetDlgItemValue(edit, &error);
    if (!error.empty()) {
        BeepIfEnabled(kSoundIllegalOperation, 0);
        return;
    }
    // The sign of a bold spacing is dropped, so -0.5 becomes 0.5. A grid spacing is adjusted
    // against the plot's current limits, which therefore have to be up to date.
    value = bold ? std::fabs(value) : GridSpacingEdit(value, plot->minimum[axis], plot->maximum[axis]);
    ApplyGridEdit(working_, static_cast<size_t>(sheet_.SelectedCurve()), axis, bold, value);
    Modified();
    Shown(edit, confirming);
}

void CG2DFormatPage::TakeScaleText(int axis, bool units, const QString& text)
{
    if (showing_ || !Selected())
        return;
    // The page counts as modified only if the text made a difference. Leaving the units edit
    // without a change comes through here as well.
    if (ApplyScaleText(working_, static_cast<size_t>(sheet_.SelectedCurve()), axis, units, text.toStdString()))
        Modified();
}

void CG2DFormatPage::EditAxisFormat(int axis, bool cursor)
{
    CPlot* plot = Selected();
    if (!plot)
        return;
    // The reference leads into the working plot, so the dialog's OK changes the working copy and
    // the document waits for the sheet's OK.
    CNumFormat& format = cursor ? plot->axisFormats.value[axis] : plot->axisFormats.scale[axis];
    CFormatDlg dialog(this, &format);
    if (dialog.DoModal() != QDialog::Accepted || !dialog.Changed())
        return;
    // An X format is passed on to the other plots of the same graph, a Y format only while the
    // same-Y-scales option is on. For example, with that option off, a new Y format stays with the
    // selected plot.
    if (axis == kPlotX || options_.sameYScales)
        for (CPlot& other : working_)
            if (&other != plot && SameGraph(other, *plot))
                (cursor ? other.axisFormats.value[axis] : other.axisFormats.scale[axis]).Set(format.text);
    Modified();
    ShowFormatDescriptions();
}

void CG2DFormatPage::ShowFormatDescriptions()
{
    const CPlot* plot = Selected();
    for (int axis = kPlotX; axis <= kPlotY; ++axis) {
        const AxisControls& c = axes_[axis];
        c.scaleFormat->setText(plot ? QString::fromStdString(plot->axisFormats.scale[axis].GetDescription()) : QString());
        c.cursorFormat->setText(plot ? QString::fromStdString(plot->axisFormats.value[axis].GetDescription()) : QString());
    }
}

void CG2DFormatPage::TakeSmithScale(bool confirming)
{
    if (!FieldTyped(smithScale_) || !Selected())
        return;
    std::string error;
    const double value = CDialog2::GetDlgItemValue(smithScale_, &error);
    const std::string text = smithScale_->text().trimmed().toStdString();
    // The test for a parse error comes first, so text that is no number never reaches
    // ApplySmithScaleEdit.
    if (!error.empty() ||
        !ApplySmithScaleEdit(working_, static_cast<size_t>(sheet_.SelectedCurve()), text, value)) {
        BeepIfEnabled(kSoundIllegalOperation, 0);
        // A refused factor is replaced by the stored text and its mark cleared, so it is not tried
        // again on OK. TakeLimit, by contrast, leaves the refused text in place.
        smithScale_->setText(QString::fromStdString(Selected()->smithScaleText));
        SetFieldTyped(smithScale_, false);
        return;
    }
    Modified();
    Shown(smithScale_, confirming);
}

void CG2DFormatPage::TakeGridCount(int axis, bool confirming)
{
    QLineEdit* edit = axes_[axis].gridCount;
    // No plot needs to be selected, because the count belongs to the options and not to a curve.
    if (!FieldTyped(edit))
        return;
    int& count = axis == kPlotX ? options_.gridsX : options_.gridsY;
    if (CDialog2::GetDlgItemIntInRange(&count, edit, 2, 100))
        Modified();
    // Runs for a refused count too: outside OK, the refresh then puts the stored count back into
    // the field.
    Shown(edit, confirming);
}

// While OK is confirming, only the mark of the taken field is cleared. A full refresh would
// overwrite the fields still waiting: with both limits typed, taking the low one would replace the
// typed high one before it was read.
void CG2DFormatPage::Shown(QLineEdit* taken, bool confirming)
{
    if (confirming)
        SetFieldTyped(taken, false);
    else
        ShowSelectedRow();
}

// Writes either the edited or the opening state, always options and plots of the same kind
// together. The plots are skipped when the document has no plot array.
void CG2DFormatPage::StoreRows(bool fromWorking)
{
    SetDocumentPlotOptions(document_, fromWorking ? options_ : openedOptions_);
    if (std::vector<CPlot>* plots = document_.PlotArray())
        StoreScaleEdits(*plots, fromWorking ? working_ : opened_, document_.GetLastThread());
}

void CG2DFormatPage::OnOK()
{
    // A limit typed but not taken yet (the OK button took the focus) is taken now; one that is
    // refused keeps the sheet open with its message.
    for (int axis = kPlotX; axis <= kPlotY; ++axis) {
        for (bool high : {false, true}) {
            if (!TakeLimit(axis, high, true)) {
                (high ? axes_[axis].high : axes_[axis].low)->setFocus();
                // Returning here skips StoreRows, so the document is untouched, but limits
                // accepted earlier in the loop remain in the working set.
                GetParentSheet()->SetVeto();
                return;
            }
        }
        // The spacings follow the limits because TakeGrid fits the grid spacing to the plot's
        // minimum and maximum.
        TakeGrid(axis, false, true);
        TakeGrid(axis, true, true);
        TakeGridCount(axis, true);
    }
    TakeSmithScale(true);
    StoreRows(true);
}

// The opening state is written back rather than merely leaving the document alone, so the options
// and scale edits it holds are those from before the page's changes.
void CG2DFormatPage::OnCancel()
{
    StoreRows(false);
}
