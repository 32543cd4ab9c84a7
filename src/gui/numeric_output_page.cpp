/*
 * Builds and runs one property page in two modes, told apart by whether document_ is set. Without
 * a document the page works on the shared preference records chosen by windowKind_; with one it
 * works on a private record copied from the document's settings and back into them. Record() hides
 * that difference, so loading and storing the checks share their code. OnInitDialog keeps copies
 * for OnCancel and LoadControls fills the controls; edits then stay in the controls and in
 * working_ until OnOK stores them. Without a document, OnDefault resets the shared record at once,
 * so OnCancel has to write the copies back.
 */
#include "gui/numeric_output_page.h"

#include "gui/format_dialog.h"
#include "plots/g2d_doc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace numeric_output_page {

// The field is a pointer to member, so one loop over the table can load or store a flag as
// record.*include.field. The id serves both as the box's object name and as its key in checks_.
struct CIncludeCheck {
    int id;
    const char* text;
    int NumOutDefaults::*field;
    bool allKinds;   // also on the performance and Fourier plots' page
};
// The order here is the order on the page, two boxes to a row. The ids 1971, 1972 and 1974 must
// stay equal to kNumOutIncludeOutput, kNumOutIncludeModels and kNumOutIncludeValues, because
// UpdateEnabling finds the controlling boxes by those constants.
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
// Position and stored value differ for the last two entries: value 3 sits at index 2 and value 2
// at index 3. Convert with findData and currentData; an index stored as the value would swap these
// two layouts.
const CLayoutItem kLayouts[] = {
    {"Horizontal", 0}, {"Vertical", 1}, {"Vertical X,Y Pairs", 3}, {"Vertical X,Y Alternate", 2}};

} // namespace numeric_output_page

CG2DNumericOutputPage::CG2DNumericOutputPage(int templateId, int windowKind)
    : CPropertyPage2(templateId, "Numeric Output"), windowKind_(windowKind)
{
    setStatusTip(windowKind == 5    ? "Sets what the numeric output of new analysis plots contains."
                 : windowKind == 12 ? "Sets what the numeric output of new performance plots contains."
                                    : "Sets what the numeric output of new Fourier plots contains.");
    BuildControls();
}

// windowKind_ is fixed at 5, so the page gets the full set of checks. document_ is set in the
// initializer list because BuildControls tests it to choose the lower part of the page. The page
// keeps a pointer, so the document has to outlive it.
CG2DNumericOutputPage::CG2DNumericOutputPage(CG2DDoc& document, int analysisKind)
    : CPropertyPage2(kNumOutDocumentTemplate, "Numeric Output"), windowKind_(5), document_(&document),
      analysisKind_(analysisKind)
{
    setStatusTip("Sets what the numeric output of the window's runs contains and where it goes.");
    BuildControls();
}

void CG2DNumericOutputPage::BuildControls()
{
    using namespace numeric_output_page;
    auto* grid = new QGridLayout(this);
    auto* show = new QGroupBox("Show", this);
    auto* showGrid = new QGridLayout(show);
    int row = 0;
    for (const CIncludeCheck& include : kChecks) {
        // A skipped box gets no entry in checks_, so Check returns null for it and the loops over
        // kChecks have to test for that.
        if (windowKind_ != 5 && !include.allKinds)
            continue;
        auto* box = new QCheckBox(include.text, show);
        box->setObjectName(QString::number(include.id));
        showGrid->addWidget(box, row / 2, row % 2);
        checks_[include.id] = box;
        ++row;
        // toggled also fires when code changes the state with setChecked, so LoadControls blocks
        // the box's signals while it sets the state.
        connect(box, &QCheckBox::toggled, this, [this] {
            UpdateEnabling();
            SetModified(true);
        });
    }
    layout_ = new QComboBox(show);
    layout_->setObjectName(QString::number(kNumOutLayoutList));
    for (const CLayoutItem& item : kLayouts)
        layout_->addItem(item.text, item.value);
    // row now holds the number of boxes, and rounding up puts the list below the last of them: 13
    // boxes fill grid rows 0 to 6 and the list goes to row 7, while 5 boxes fill rows 0 to 2 and
    // it goes to row 3.
    showGrid->addWidget(layout_, (row + 1) / 2, 0, 1, 2);
    connect(layout_, &QComboBox::activated, this, [this] { SetModified(true); });
    grid->addWidget(show, 0, 0, 1, 3);
    // A document page has no X and Y format rows, so labels_[0] and labels_[1] stay null there.
    if (document_) {
        BuildDocumentControls(grid);
        return;
    }

    const int buttons[3] = {kNumOutXFormat, kNumOutYFormat, kNumOutOtherFormat};
    const int labels[3] = {19791, 19792, 1992};
    const char* const captions[3] = {"X", "Y", "Other Output Values"};
    // The index i is the one that EditFormat, working_ and labels_ share. The performance and
    // Fourier pages stop after Y, which leaves their labels_[2] null.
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

void CG2DNumericOutputPage::BuildDocumentControls(QGridLayout* grid)
{
    auto edit = [this](int id) {
        auto* line = new QLineEdit(this);
        line->setObjectName(QString::number(id));
        // textEdited reports the user's typing and not setText, so filling the fields in
        // LoadControls and ShowFileName doesn't mark the page as modified.
        connect(line, &QLineEdit::textEdited, this, [this] { SetModified(true); });
        return line;
    };
    auto* range = new QGridLayout;
    range->addWidget(new QLabel("Begin Printing At", this), 0, 0);
    begin_ = edit(kNumOutBeginEdit);
    range->addWidget(begin_, 0, 1);
    range->addWidget(new QLabel("End Printing At", this), 1, 0);
    end_ = edit(kNumOutEndEdit);
    range->addWidget(end_, 1, 1);
    auto* hide = new QCheckBox("Hide Non-selected", this);
    hide->setObjectName(QString::number(kNumOutHideNonSelected));
    // This box isn't in kChecks, so it is loaded and stored by hand beside the table loops. Being
    // in checks_, it is still reached by the loop in UpdateEnabling.
    checks_[kNumOutHideNonSelected] = hide;
    connect(hide, &QCheckBox::toggled, this, [this] { SetModified(true); });
    range->addWidget(hide, 2, 0, 1, 2);
    grid->addLayout(range, 1, 0, 1, 3);

    auto* saveAs = new QGroupBox("Save as", this);
    auto* saveLayout = new QHBoxLayout(saveAs);
    fileEdit_ = edit(kNumOutFileEdit);
    browse_ = new QPushButton("...", saveAs);
    browse_->setObjectName(QString::number(kNumOutBrowse));
    autoFile_ = new QCheckBox("Auto", saveAs);
    autoFile_->setObjectName(QString::number(kNumOutAutoFile));
    saveLayout->addWidget(fileEdit_, 1);
    saveLayout->addWidget(browse_);
    saveLayout->addWidget(autoFile_);
    grid->addWidget(saveAs, 2, 0, 1, 3);
    connect(autoFile_, &QCheckBox::clicked, this, [this] {
        // Turning "Auto" off starts from the automatic name.
        ShowFileName();
        SetModified(true);
    });
    connect(browse_, &QPushButton::clicked, this, [this] {
        const QString name = QFileDialog::getSaveFileName(this, "Save as", fileEdit_->text());
        // An empty name means that the file dialog was cancelled; the field keeps its text and the
        // page its state.
        if (name.isEmpty())
            return;
        fileEdit_->setText(name);
        SetModified(true);
    });

    grid->addWidget(new QLabel("Other Output Values", this), 3, 0);
    auto* other = new QPushButton("Format...", this);
    other->setObjectName(QString::number(kNumOutOtherFormat));
    grid->addWidget(other, 3, 1);
    labels_[2] = new QLabel(this);
    labels_[2]->setObjectName("1992");
    grid->addWidget(labels_[2], 3, 2);
    connect(other, &QPushButton::clicked, this, [this] { EditFormat(2); });
    auto* buttons = new QHBoxLayout;
    auto* defaults = new QPushButton("Default", this);
    defaults->setObjectName("1348");
    defaults->setStatusTip("Loads the numeric-output settings of new analysis windows.");
    auto* setDefault = new QPushButton("Set Default", this);
    setDefault->setObjectName("1349");
    setDefault->setStatusTip("Makes these settings the numeric-output settings of new analysis windows.");
    buttons->addWidget(defaults);
    buttons->addWidget(setDefault);
    buttons->addStretch();
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(2, 1);
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
    connect(setDefault, &QPushButton::clicked, this, [this] { OnSetDefault(); });
}

QLineEdit* CG2DNumericOutputPage::Edit(int id) const
{
    for (QLineEdit* edit : {fileEdit_, begin_, end_})
        if (edit && edit->objectName() == QString::number(id))
            return edit;
    return nullptr;
}

// Flattens the document's settings into the record type that the table loops work on. The user's
// file name and the format of the other output values have no place in that record, so
// LoadControls and OnOK carry them separately.
NumOutDefaults CG2DNumericOutputPage::FromDocument() const
{
    const CNumericOutputSettings& s = document_->numericOutput;
    NumOutDefaults record;
    record.write = s.includeNumericOutput;
    record.mainHeader = s.includeMainHeader;
    record.limits = s.includeAnalysisLimits;
    record.branchHeader = s.includeBranchHeader;
    record.models = s.includeModelParameters;
    record.zeroModels = s.includeZeroParameters;
    record.undefinedModels = s.includeUndefinedParameters;
    record.operatingPoint = s.includeOperatingPoint;
    record.measurementValues = s.includeMeasurementValues;
    record.noise = s.includeNoise;
    record.values = s.includeWaveformValues;
    record.waveformHeader = s.includeWaveformHeaders;
    record.hideNonSelected = s.hideNonSelected;
    record.columnFormat = s.tableLayout;
    record.rangeStart = s.beginPrintingAt;
    record.rangeEnd = s.endPrintingAt;
    record.allowDuplicateY = s.allowDuplicateY;
    return record;
}

// Must cover the same fields as FromDocument: OnOK copies the whole record back, so a field
// handled on one side alone would lose either the document's value or the user's choice.
void CG2DNumericOutputPage::ToDocument(const NumOutDefaults& record)
{
    CNumericOutputSettings& s = document_->numericOutput;
    s.includeNumericOutput = record.write;
    s.includeMainHeader = record.mainHeader;
    s.includeAnalysisLimits = record.limits;
    s.includeBranchHeader = record.branchHeader;
    s.includeModelParameters = record.models;
    s.includeZeroParameters = record.zeroModels;
    s.includeUndefinedParameters = record.undefinedModels;
    s.includeOperatingPoint = record.operatingPoint;
    s.includeMeasurementValues = record.measurementValues;
    s.includeNoise = record.noise;
    s.includeWaveformValues = record.values;
    s.includeWaveformHeaders = record.waveformHeader;
    s.hideNonSelected = record.hideNonSelected;
    s.tableLayout = record.columnFormat;
    s.beginPrintingAt = record.rangeStart;
    s.endPrintingAt = record.rangeEnd;
    s.allowDuplicateY = record.allowDuplicateY;
}

void CG2DNumericOutputPage::ShowFileName()
{
    if (!fileEdit_)
        return;
    const bool automatic = autoFile_->isChecked();
    // "Auto", and an empty name, show the name the report gets beside the circuit.
    if (automatic || fileEdit_->text().trimmed().isEmpty()) {
        // This has to be a copy, because the stored name is cleared for a moment so that
        // GetNumericOutputName gives the automatic name, and is put back afterwards. The document
        // ends up unchanged.
        const std::string user = document_->numericOutput.userFileName;
        document_->numericOutput.userFileName.clear();
        fileEdit_->setText(QString::fromStdString(document_->GetNumericOutputName()));
        document_->numericOutput.userFileName = user;
    }
    fileEdit_->setEnabled(!automatic);
    browse_->setEnabled(!automatic);
}

// Gives the record that the checks load from and store to. The method is const yet returns a
// writable reference, which is why workingRecord_ is mutable. Without a document the caller gets
// the live preference record, so a write through it takes effect immediately.
NumOutDefaults& CG2DNumericOutputPage::Record() const
{
    if (document_)
        return workingRecord_;
    CPreferenceRecords& records = PreferenceRecords();
    return windowKind_ == 5 ? records.analysisNumOut : windowKind_ == 12 ? records.performanceNumOut
                                                                          : records.fourierNumOut;
}

// A document page has windowKind_ 5 and so gets the analysis record here. It reads the X and Y
// formats from it, but its OnOK returns before the lines that would write them.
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
    if (document_) {
        openedSettings_ = document_->numericOutput;
        workingRecord_ = FromDocument();
    }
    // In defaults mode this copy must be taken before OnDefault can reset the live record; it is
    // what OnCancel writes back.
    openedRecord_ = Record();
    openedFormats_[0] = Plot().axes.numOut[0];
    openedFormats_[1] = Plot().axes.numOut[1];
    openedFormats_[2] = PreferenceRecords().operatingPoint;
    LoadControls();
    SetModified(false);
}

// Fills the controls from Record() and the stored formats. OnInitDialog and OnDefault both use it,
// so it also discards format edits that were not yet stored.
void CG2DNumericOutputPage::LoadControls()
{
    const NumOutDefaults& record = Record();
    for (const numeric_output_page::CIncludeCheck& include : numeric_output_page::kChecks)
        if (QCheckBox* box = Check(include.id)) {
            const QSignalBlocker block(box);
            box->setChecked(record.*include.field != 0);
        }
    // findData gives -1 for a value that isn't in the list, and the first entry, Horizontal, is
    // then chosen. A stored 3 gives index 2, the X,Y pairs.
    const int index = layout_->findData(record.columnFormat);
    layout_->setCurrentIndex(index >= 0 ? index : 0);
    // The dialogs edit these copies, so a changed format reaches the preferences or the document
    // through OnOK, or through OnSetDefault for the third one.
    working_[0] = Plot().axes.numOut[0];
    working_[1] = Plot().axes.numOut[1];
    working_[2] = PreferenceRecords().operatingPoint;
    if (document_) {
        working_[2].Set(document_->numericOutput.otherValuesFormat.c_str());
        if (QCheckBox* hide = Check(kNumOutHideNonSelected)) {
            const QSignalBlocker block(hide);
            hide->setChecked(record.hideNonSelected != 0);
        }
        begin_->setText(QString::fromStdString(record.rangeStart));
        end_->setText(QString::fromStdString(record.rangeEnd));
        const std::string& user = document_->numericOutput.userFileName;
        // An empty stored name is how the document records "Auto". ShowFileName, called after the
        // name is set, then replaces the empty text with the automatic name and disables the
        // field.
        autoFile_->setChecked(user.empty());
        fileEdit_->setText(QString::fromStdString(user));
        ShowFileName();
    }
    UpdateEnabling();
    ShowFormats();
}

// Works from the general to the particular: the loop first ties the boxes to the output check,
// then later lines narrow single ones, so the order matters. Disabling leaves a box's check state
// alone, and OnOK still stores it.
void CG2DNumericOutputPage::UpdateEnabling()
{
    // The other kinds have no box 1971, so Check would return null below.
    if (windowKind_ != 5)
        return;
    const bool output = Check(kNumOutIncludeOutput)->isChecked();
    const bool models = output && Check(kNumOutIncludeModels)->isChecked();
    const bool values = output && Check(kNumOutIncludeValues)->isChecked();
    for (auto& [id, box] : checks_)
        if (id != kNumOutIncludeOutput)
            box->setEnabled(output);
    // With output on and the model parameters off, the loop has just enabled these two and this
    // line disables them again.
    for (int id : {1977, 1978})
        Check(id)->setEnabled(models);
    for (int id : {1987, 1997})
        Check(id)->setEnabled(values);
    layout_->setEnabled(values);
    if (!document_)
        return;
    // The loop above made this box follow the output check; on a document it stays available
    // whatever that check says.
    if (QCheckBox* hide = Check(kNumOutHideNonSelected))
        hide->setEnabled(true);
    // A DC sweep has no operating point of its own; only AC and stability runs have noise.
    Check(1975)->setEnabled(output && analysisKind_ != 2);
    Check(1976)->setEnabled(output && (analysisKind_ == 1 || analysisKind_ == 5));
    // Kinds 3 and 4 take no printing range. For kind 2 with output and waveform values on, the
    // operating point and noise boxes are off while both range fields are on.
    const bool range = values && analysisKind_ != 3 && analysisKind_ != 4;
    begin_->setEnabled(range);
    end_->setEnabled(range);
}

void CG2DNumericOutputPage::ShowFormats()
{
    for (int i = 0; i < 3; ++i)
        if (labels_[i])
            labels_[i]->setText(QString::fromStdString(working_[i].GetDescription()));
}

// The dialog works directly on working_[which]; the labels are refreshed from there once it is
// accepted.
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
    if (document_) {
        // A page that isn't initialized leaves the document untouched: up to here the choices have
        // gone into workingRecord_ alone.
        if (!IsInitialized())
            return;
        record.hideNonSelected = Check(kNumOutHideNonSelected)->isChecked() ? 1 : 0;
        record.rangeStart = begin_->text().trimmed().toStdString();
        record.rangeEnd = end_->text().trimmed().toStdString();
        ToDocument(record);
        // "Auto" keeps no name of the user's: the report goes beside the circuit.
        document_->numericOutput.userFileName = autoFile_->isChecked() ? std::string()
                                                                       : fileEdit_->text().trimmed().toStdString();
        document_->numericOutput.otherValuesFormat = working_[2].text;
        return;
    }
    Plot().axes.numOut[0].Set(working_[0].text);
    Plot().axes.numOut[1].Set(working_[1].text);
    // The other kinds offer no button for this format, so they must not write the one that the
    // analysis page owns.
    if (windowKind_ == 5)
        PreferenceRecords().operatingPoint.Set(working_[2].text);
}

// In defaults mode the record and formats are put back even if OnOK never ran, since OnDefault may
// already have reset the live record.
void CG2DNumericOutputPage::OnCancel()
{
    if (document_) {
        document_->numericOutput = openedSettings_;
        return;
    }
    Record() = openedRecord_;
    Plot().axes.numOut[0] = openedFormats_[0];
    Plot().axes.numOut[1] = openedFormats_[1];
    PreferenceRecords().operatingPoint = openedFormats_[2];
}

// On a document this changes the working record and the controls, and the document itself waits
// for OnOK. LoadControls also brings back the file name stored in the document in place of one
// typed since.
void CG2DNumericOutputPage::OnDefault()
{
    if (document_) {
        // The defaults of new analysis windows, their printing range that of this analysis.
        workingRecord_ = PreferenceRecords().analysisNumOut;
        SetNumOutRange(workingRecord_, analysisKind_);
        LoadControls();
        // LoadControls has just taken this format from the document, so the default one has to be
        // set after it and the labels shown again.
        working_[2] = PreferenceRecords().operatingPoint;
        ShowFormats();
        SetModified(true);
        return;
    }
    if (windowKind_ == 5)
        ResetAnalysisNumOut();
    else if (windowKind_ == 12)
        ResetPerformanceNumOut();
    else
        ResetFourierNumOut();
    LoadControls();
    SetModified(true);
}

// Reads the controls directly, so choices not yet stored by OnOK count too. The preferences change
// at once, and OnCancel on a document page restores the document's settings without undoing this.
void CG2DNumericOutputPage::OnSetDefault()
{
    if (!document_)
        return;
    NumOutDefaults record;
    for (const numeric_output_page::CIncludeCheck& include : numeric_output_page::kChecks)
        if (QCheckBox* box = Check(include.id))
            record.*include.field = box->isChecked() ? 1 : 0;
    record.columnFormat = layout_->currentData().toInt();
    record.hideNonSelected = Check(kNumOutHideNonSelected)->isChecked() ? 1 : 0;
    // The printing range belongs to the window's analysis.
    PreferenceRecords().analysisNumOut = record;
    PreferenceRecords().operatingPoint.Set(working_[2].text);
}
