/*
 * Edits the save settings of an analysis's curves and runs the saving, deleting and auto-ranging
 * that use them. Control changes go first into the save part of working_, while the file writers
 * read document_, so each button handler calls StoreToDocument before it acts. opened_ and
 * openedSettings_ hold the state to go back to on Cancel. OnCurveSelected, UpdatePointCount and
 * UpdateFileControls run as a chain that shows the selected curve and enables what applies to it.
 * showing_ is raised while the code itself changes the list or the controls, so that their signals
 * are not taken for user edits.
 */
#include "gui/waveform_page.h"
#include "gui/list_input_dialogs.h"

#include "circuit/circuit_doc.h"
#include "gui/dialog_base.h"
#include "gui/bitmap_button.h"
#include "gui/dialog_controls.h"
#include "gui/plot_property_page.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"
#include "plots/plot_branch_selection.h"
#include "support/wait_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace waveform_page_local {

// These are suggestions for the rate box, which is editable: another rate can be typed, and
// WavSettingsOf settles the value that is kept.
const uint32_t kWavSampleRates[] = {6000,  8000,  9600,  11025,  12000,  16000,  22050,  24000, 32000,
                                 44100, 48000, 64000, 88200, 96000, 176400, 192000, 352800};

// Returns the widget with its own type, so a control can be created, numbered and stored in its
// member in one expression.
template <typename Widget>
Widget* SaveControl(Widget* widget, int id)
{
    // The control id becomes the object name, as decimal text, so a control can be found by its
    // number.
    widget->setObjectName(QString::number(id));
    return widget;
}

// Sixteen significant digits keep the text short for everyday values: 0.1 shows as 0.1, where
// seventeen digits would give 0.10000000000000001, and 5.0 shows as 5. The longest result, with
// sign and exponent, stays well under the 40 characters of the buffer.
QString WavRangeText(double range)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.16g", range);
    return text;
}

} // namespace waveform_page_local

using namespace waveform_page_local;

// Builds the controls and their connections; the values come later, in OnInitDialog. The page
// keeps references to the document and both vectors, so they must outlive it. Widgets made without
// a parent get one when their layout is attached, and Qt then deletes them with the page.
CG2DWaveformPage::CG2DWaveformPage(CG2DDoc& document, std::vector<CPlot>& opened, std::vector<CPlot>& working)
    : CPropertyPage2(15700, "Save Curves"), document_(document), opened_(opened), working_(working)
{
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* curvesBox = new QGroupBox("Curves");
    auto* curvesLayout = new QVBoxLayout(curvesBox);
    curves_ = SaveControl(new CCheckDragListBox, kSaveCurveList);
    curvesLayout->addWidget(curves_);
    auto* moves = new QHBoxLayout;
    auto* up = SaveControl(new CBmpButton, kSaveMoveUp);
    auto* down = SaveControl(new CBmpButton, kSaveMoveDown);
    up->setAccessibleName("^");
    down->setAccessibleName("V");
    up->SetBitmapId(622);
    down->SetBitmapId(623);
    moves->addWidget(up);
    moves->addWidget(down);
    curvesLayout->addLayout(moves);
    left->addWidget(curvesBox);
    auto* what = new QGroupBox("What To Save");
    auto* whatLayout = new QVBoxLayout(what);
    panel_ = new CBranchSelDlg;
    whatLayout->addWidget(panel_);
    left->addWidget(what);
    autoSave_ = SaveControl(new QCheckBox("Auto Save"), kSaveAutoSave);
    left->addWidget(autoSave_);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel("Save Curve(s)"));
    yName_ = SaveControl(new QLabel, kSaveYName);
    nameRow->addWidget(yName_, 1);
    right->addLayout(nameRow);

    auto* textBox = new QGroupBox(".USR .CSV");
    auto* textGrid = new QGridLayout(textBox);
    newName_ = SaveControl(new QLineEdit, kSaveNewName);
    delete_ = SaveControl(new QPushButton("Delete"), kSaveDelete);
    points_ = SaveControl(new QLineEdit, kSavePointCount);
    actual_ = SaveControl(new QCheckBox("Save Actual Data Points"), kSaveActualPoints);
    format_ = SaveControl(new QLabel, kSaveFormatText);
    textGrid->addWidget(new QLabel("As (New Name)"), 0, 0);
    textGrid->addWidget(newName_, 0, 1);
    textGrid->addWidget(delete_, 0, 2);
    textGrid->addWidget(new QLabel("Number of Points"), 1, 0);
    textGrid->addWidget(points_, 1, 1);
    textGrid->addWidget(actual_, 2, 0, 1, 3);
    textGrid->addWidget(new QLabel("Format"), 3, 0);
    textGrid->addWidget(format_, 3, 1, 1, 2);
    right->addWidget(textBox);

    auto* wavBox = new QGroupBox(".WAV");
    auto* wavGrid = new QGridLayout(wavBox);
    rate_ = SaveControl(new QComboBox, kSaveSampleRate);
    rate_->setEditable(true);
    bits_ = SaveControl(new QComboBox, kSaveBits);
    range_ = SaveControl(new QLineEdit, kSaveRange);
    play_ = SaveControl(new QPushButton("Play"), kSavePlay);
    stop_ = SaveControl(new QPushButton("Stop"), kSaveStop);
    autoRange_ = SaveControl(new QPushButton("Auto Range"), kSaveAutoRange);
    wavGrid->addWidget(new QLabel("Sample Rate"), 0, 0);
    wavGrid->addWidget(rate_, 0, 1);
    wavGrid->addWidget(new QLabel("Number of Bits"), 1, 0);
    wavGrid->addWidget(bits_, 1, 1);
    wavGrid->addWidget(new QLabel("Range"), 2, 0);
    wavGrid->addWidget(range_, 2, 1);
    wavGrid->addWidget(autoRange_, 2, 2);
    wavGrid->addWidget(play_, 3, 0);
    wavGrid->addWidget(stop_, 3, 1);
    right->addWidget(wavBox);

    auto* fileRow = new QHBoxLayout;
    auto* browse = SaveControl(new QPushButton("Browse..."), kSaveBrowse);
    file_ = SaveControl(new QLineEdit, kSaveFileName);
    file_->setMaxLength(260);
    type_ = SaveControl(new QComboBox, kSaveFileType);
    save_ = SaveControl(new QPushButton("Save"), kSaveButton);
    fileRow->addWidget(browse);
    fileRow->addWidget(new QLabel("In File"));
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(type_);
    fileRow->addWidget(save_);
    right->addLayout(fileRow);
    right->addStretch();
    layout->addLayout(right, 1);

    // Clearing and filling the list also moves the current row, hence the test of showing_.
    connect(curves_, &QListWidget::currentRowChanged, this, [this] {
        if (!showing_)
            OnCurveSelected();
    });
    // A tick in a check box arrives here as an item change; OnCurveSelected copies the check marks
    // into working_ before the page is marked modified.
    connect(curves_, &QListWidget::itemChanged, this, [this] {
        if (!showing_) {
            OnCurveSelected();
            SetModified(true);
        }
    });
    // A curve dragged to a new place, or moved by the buttons, takes its new save order.
    connect(curves_, &CCheckDragListBox::ItemMoved, this, [this] {
        StoreOrder();
        OnCurveSelected();
    });
    connect(up, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(down, &QPushButton::clicked, this, [this] { OnMove(1); });
    connect(panel_, &CBranchSelDlg::ChoiceChanged, this, [this] {
        if (!showing_) {
            UpdatePointCount();
            SetModified(true);
        }
    });
    // toggled is also emitted when code calls setChecked, as OnCurveSelected does, so it needs the
    // showing_ test. textEdited, used for the line edits below, comes from typing alone and needs
    // none.
    connect(actual_, &QCheckBox::toggled, this, [this] {
        if (!showing_) {
            UpdatePointCount();
            SetModified(true);
        }
    });
    connect(newName_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (CPlot* plot = Selected()) {
            plot->save.newName = text.toStdString();
            SetModified(true);
        }
    });
    connect(points_, &QLineEdit::textEdited, this, [this] {
        CPlot* plot = Selected();
        std::string error;
        const double value = CDialog2::GetDlgItemValue(points_, &error);
        // A text that does not evaluate leaves the last good count in place. A fraction is rounded
        // to the nearest whole number, so 100.6 stores 101.
        if (plot && error.empty()) {
            plot->save.points = static_cast<int32_t>(std::lround(value));
            SetModified(true);
        }
    });
    // A typed extension selects the matching file type. This cannot loop back through the type
    // box, because its activated signal comes from the user's choice and not from setCurrentIndex.
    connect(file_, &QLineEdit::textEdited, this, [this] {
        const std::string name = file_->text().toStdString();
        for (int i = 0; i < type_->count(); ++i)
            if (HasFileExtension(name, type_->itemText(i).toStdString().c_str()))
                type_->setCurrentIndex(i);
        UpdateFileControls();
        UpdatePointCount();
    });
    connect(type_, &QComboBox::activated, this, [this] {
        const std::string extension = type_->currentText().toStdString();
        std::string name = file_->text().trimmed().toStdString();
        // A new type replaces the last extension and keeps the folder: amp.v2.csv with .USR chosen
        // has the stem amp.v2 and becomes amp.v2.USR. A name that already has the extension is
        // left as typed.
        if (!HasFileExtension(name, extension.c_str())) {
            const std::filesystem::path path(name);
            name = path.parent_path().empty() ? path.stem().string() + extension
                                              : (path.parent_path() / path.stem()).string() + extension;
            file_->setText(QString::fromStdString(name));
        }
        UpdateFileControls();
        UpdatePointCount();
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getSaveFileName(
            this, "Browse", QString::fromStdString(FixWaveformExtension(file_->text().trimmed().toStdString(), wavAllowed_)),
            "Waveform (*.USR);;CSV (Comma Delimted)(*.CSV);;Waveform audio format (*.Wav)");
        // An empty result means that the file dialog was cancelled; the name then stays.
        if (!chosen.isEmpty())
            file_->setText(chosen);
    });
    connect(autoSave_, &QCheckBox::toggled, this, [this] { SetModified(true); });
    connect(save_, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(delete_, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(play_, &QPushButton::clicked, this, [this] { OnPlay(); });
    connect(autoRange_, &QPushButton::clicked, this, [this] { OnAutoRange(); });
}

// Finds the plot through the index stored in the list item, not through the row, since the rows
// stand in save order. Null when no row is current or the index is past the end. The pointer goes
// into working_, so it is good only until that vector is resized.
CPlot* CG2DWaveformPage::Selected()
{
    QListWidgetItem* item = curves_->currentItem();
    if (!item)
        return nullptr;
    const size_t index = item->data(Qt::UserRole).toUInt();
    return index < working_.size() ? &working_[index] : nullptr;
}

// The extension in the name field decides, not the type box, so a half-typed name counts as a text
// format until it ends in .WAV.
bool CG2DWaveformPage::WavFile() const
{
    return HasFileExtension(file_->text().trimmed().toStdString(), ".WAV");
}

void CG2DWaveformPage::OnInitDialog()
{
    wavAllowed_ = WavAllowedFor(document_.analysisKind);
    CCurveSaveSettings& settings = document_.curveSave;
    // The copy is taken before the defaults below are filled in, so Cancel also brings back a rate
    // or bit count of 0.
    openedSettings_ = settings;
    if (settings.sampleRate == 0)
        settings.sampleRate = kWavDefaultRate;
    if (settings.bits == 0)
        settings.bits = kWavDefaultBits;
    for (uint32_t rate : kWavSampleRates)
        rate_->addItem(QString::number(rate));
    for (const char* bits : {"8", "16", "24", "32"})
        bits_->addItem(bits);
    rate_->setEditText(QString::number(settings.sampleRate));
    bits_->setCurrentText(QString::number(settings.bits));
    range_->setText(WavRangeText(settings.range));
    for (QWidget* wav : {static_cast<QWidget*>(rate_), static_cast<QWidget*>(bits_), static_cast<QWidget*>(range_),
                         static_cast<QWidget*>(autoRange_), static_cast<QWidget*>(play_)})
        wav->setEnabled(wavAllowed_);
    stop_->setEnabled(false);   // no sound is ever loaded: the program has no sound output
    autoSave_->setChecked(settings.autoSave);
    std::string name = settings.fileName;
    // Without a remembered file the name is derived from the circuit's path, or from a plain
    // placeholder when the circuit has no path yet; FixWaveformExtension then adjusts the
    // extension.
    if (name.empty())
        name = document_.circuitDocument && !document_.circuitDocument->path.empty() ? document_.circuitDocument->path
                                                                                      : std::string("name");
    file_->setText(QString::fromStdString(FixWaveformExtension(name, wavAllowed_)));
    type_->addItem(".USR");
    type_->addItem(".CSV");
    if (wavAllowed_)
        type_->addItem(".WAV");
    for (int i = 0; i < type_->count(); ++i)
        if (HasFileExtension(file_->text().toStdString(), type_->itemText(i).toStdString().c_str()))
            type_->setCurrentIndex(i);
    for (CPlot& plot : working_) {
        // An empty name marks a curve whose save settings were not set up yet. A plot of V(1)
        // against T gets the name "V(1) vs T" and starts with no stepping choice and branch 0.
        // This goes into working_ and reaches the document with StoreToDocument.
        if (plot.save.newName.empty()) {
            plot.save.newName = plot.yExpression + " vs " + plot.xExpression;
            plot.save.stepping.Clear();
            plot.save.branch = 0;
        }
    }
    // The panel's rows must exist before OnCurveSelected, which fills them from the selected curve
    // and reads them back.
    panel_->BuildRows(document_, 5, 2, false, true);
    format_->setText(QString::fromStdString(settings.format.GetDescription()));
    FillList();
    OnCurveSelected();
}

// Rebuilds the list in save order without moving the plots: indices are sorted, not working_
// itself, since StoreToDocument pairs it with the document's plots by position.
void CG2DWaveformPage::FillList()
{
    showing_ = true;
    curves_->clear();
    std::vector<size_t> order(working_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The sort is stable, so curves with equal order keep their plot order: the orders 2, 0, 0
    // give the rows 1, 2, 0.
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return working_[a].save.order < working_[b].save.order; });
    for (size_t index : order) {
        auto* item = new QListWidgetItem(QString::fromStdString(working_[index].yExpression));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(working_[index].save.checked ? Qt::Checked : Qt::Unchecked);
        // The item carries its plot's index, so it still finds its plot after the rows have been
        // moved.
        item->setData(Qt::UserRole, static_cast<unsigned>(index));
        curves_->addItem(item);
    }
    curves_->setCurrentRow(0);
    showing_ = false;
}

// Takes the check marks of all rows into working_, then shows the selected curve. It serves both
// for a new selection and for a changed check mark, and reads every row because the Save button
// depends on whether any curve is checked.
void CG2DWaveformPage::OnCurveSelected()
{
    bool anyChecked = false;
    for (int row = 0; row < curves_->count(); ++row) {
        QListWidgetItem* item = curves_->item(row);
        const size_t index = item->data(Qt::UserRole).toUInt();
        working_[index].save.checked = item->checkState() == Qt::Checked;
        anyChecked = anyChecked || working_[index].save.checked;
    }
    showing_ = true;
    if (const CPlot* plot = Selected()) {
        yName_->setText(QString::fromStdString(plot->yExpression));
        newName_->setText(QString::fromStdString(plot->save.newName));
        panel_->Fill(plot->save.stepping);
        actual_->setChecked(plot->save.actualPoints);
    }
    // The flag must drop only after the controls show the new curve. Otherwise the change signals
    // would run UpdatePointCount halfway and read the previous curve's choices back into this one.
    showing_ = false;
    UpdatePointCount();
    save_->setEnabled(anyChecked);
    play_->setEnabled(anyChecked && wavAllowed_);
}

// Reads the branch choice and the actual-points box into the selected curve, then works out which
// fields can be edited. It relies on the controls already showing that curve, since it copies from
// them.
void CG2DWaveformPage::UpdatePointCount()
{
    CPlot* plot = Selected();
    if (!plot) {
        points_->setEnabled(false);
        actual_->setChecked(false);
        UpdateFileControls();
        return;
    }
    panel_->ReadBack(plot->save.stepping);
    plot->save.actualPoints = actual_->isChecked();
    const std::vector<int> chosen = GetSelectedBranches(document_, plot->save.stepping, -1);
    // The first chosen branch is the one whose points are counted. With no branch chosen, -1
    // leaves the stored branch and count alone.
    const int branch = chosen.empty() ? -1 : chosen.front();
    if (branch >= 0) {
        plot->save.branch = branch;
        // With actual points on, the count follows the branch's own data and the field is locked
        // below; with it off, the user's number stands.
        if (plot->save.actualPoints)
            plot->save.points = BranchPointCount(*plot, branch);
    }
    // setText does not emit textEdited, so showing the count does not come back as an edit.
    points_->setText(QString::number(plot->save.points));
    // The X of an analysis's sweep (time, frequency, the swept value) keeps its own points.
    const bool sweepX = plot->column[kPlotX] == 0;
    // Point settings are open for the text formats with an X other than the sweep. For a WAV file,
    // or when X is column 0, both fields are disabled.
    const bool editable = !WavFile() && !sweepX;
    actual_->setEnabled(editable);
    points_->setEnabled(editable && !plot->save.actualPoints);
    UpdateFileControls();
}

// Curve names and deletion belong to the text formats, so a .WAV name disables both; the name
// field also needs a selected curve.
void CG2DWaveformPage::UpdateFileControls()
{
    newName_->setEnabled(Selected() && !WavFile());
    delete_->setEnabled(!WavFile());
}

void CG2DWaveformPage::OnMove(int by)
{
    const int row = curves_->currentRow();
    const int target = row + by;
    // Refuses a move without a selection or past either end: row 0 moved by -1 gives target -1.
    if (row < 0 || target < 0 || target >= curves_->count())
        return;
    // Signals sent while the item changes rows are not a user's selection or tick. The ItemMoved
    // handler does not test this flag, so the new order is still stored.
    showing_ = true;
    CheckListMoveItem(*curves_, target, row, false);
    showing_ = false;
}

// The row number becomes the save order. If the rows show plots 2, 0, 1, plot 2 gets order 0, plot
// 0 gets 1 and plot 1 gets 2.
void CG2DWaveformPage::StoreOrder()
{
    for (int row = 0; row < curves_->count(); ++row)
        working_[curves_->item(row)->data(Qt::UserRole).toUInt()].save.order = row;
    SetModified(true);
}

void CG2DWaveformPage::ReadWavControls()
{
    CCurveSaveSettings& settings = document_.curveSave;
    // toUInt gives 0 for a text that is no number; WavSettingsOf turns the three raw values into
    // the ones kept, and writing them back makes the controls agree with the document.
    settings.sampleRate = rate_->currentText().trimmed().toUInt();
    settings.bits = bits_->currentText().toInt();
    std::string error;
    settings.range = CDialog2::GetDlgItemValue(range_, &error);
    const CWavSettings wav = WavSettingsOf(settings);
    settings.sampleRate = wav.rate;
    settings.bits = wav.bits;
    settings.range = wav.range;
    rate_->setEditText(QString::number(wav.rate));
    bits_->setCurrentText(QString::number(wav.bits));
    range_->setText(WavRangeText(wav.range));
}

// Copies only the save part of each plot, so other plot edits held in working_ are not applied
// here. Plots are paired by position and the loop ends at the shorter array; a null plot array is
// skipped, while the WAV settings are stored regardless.
void CG2DWaveformPage::StoreToDocument()
{
    std::vector<CPlot>* plots = document_.PlotArray();
    for (size_t i = 0; plots && i < plots->size() && i < working_.size(); ++i)
        (*plots)[i].save = working_[i].save;
    ReadWavControls();
}

std::string CG2DWaveformPage::ResolvedFileName(const std::string& name) const
{
    std::filesystem::path path(name);
    if (path.is_relative() && document_.circuitDocument && !document_.circuitDocument->path.empty())
        path = std::filesystem::path(document_.circuitDocument->path).parent_path() / path;
    return path.string();
}

void CG2DWaveformPage::OnSave()
{
    // SaveCurvesToFile works from the document, so the page's choices must be there first.
    StoreToDocument();
    std::string name = file_->text().trimmed().toStdString();
    if (!WavFile())
        name = FixWaveformExtension(name, false);
    name = ResolvedFileName(name);
    document_.curveSave.fileName = name;
    std::string reason;
    const int status = SaveCurvesToFile(document_, name, &reason);
    // This status has a message without arguments; the other failures are reported with the file
    // name and the reason.
    if (status == kMsgNothingToSave)
        WaitDialog(nullptr, 0, "E", status);
    else if (status != 0)
        WaitDialog(nullptr, 0, "E", status, name.c_str(), reason.c_str());
    else
        saved_ = true;
    file_->setText(QString::fromStdString(name));
    UpdatePointCount();
}

void CG2DWaveformPage::OnDelete()
{
    const std::string name = ResolvedFileName(file_->text().trimmed().toStdString());
    document_.curveSave.fileName = name;
    StoreToDocument();
    // The user chooses the waveforms of the file to delete.
    std::string reason;
    std::vector<std::string> names;
    // A file that cannot be read ends here with its message, before any choice is offered.
    if (const int status = ReadSavedWaveformNames(name, &names, &reason)) {
        WaitDialog(nullptr, 0, "E", status, name.c_str(), reason.c_str());
        return;
    }
    CListSelectDlg choose(kListSelectTemplate, this);
    choose.title = "Delete Waveform";
    choose.items = names;
    choose.multiple = true;
    choose.flags = CListSelectDlg::kReturnIndices;
    // Cancelling, or accepting with nothing selected, leaves the file untouched.
    if (choose.DoModal() != QDialog::Accepted || choose.selected.empty())
        return;
    std::vector<std::string> chosen;
    // The dialog returns positions in its items, which are a copy of names, so each position leads
    // to the right name.
    for (int index : choose.selected)
        chosen.push_back(names[static_cast<size_t>(index)]);
    if (const int status = DeleteSavedWaveforms(name, chosen, &reason))
        WaitDialog(nullptr, 0, "E", status, name.c_str(), reason.c_str());
}

// Stores and normalises the settings as the other buttons do, then reports that no sound can be
// played.
void CG2DWaveformPage::OnPlay()
{
    StoreToDocument();
    WaitDialog(nullptr, 0, "E", kMsgNoSoundOutput);
}

void CG2DWaveformPage::OnAutoRange()
{
    // The order matters: the curves are collected from the document, and StoreToDocument also
    // reads the old range from its field, so a range computed earlier would be overwritten.
    StoreToDocument();
    std::vector<CPlot>* plots = document_.PlotArray();
    if (!plots)
        return;
    document_.curveSave.range = WavAutoRange(CollectSavedCurves(document_, *plots));
    range_->setText(WavRangeText(document_.curveSave.range));
    SetModified(true);
}

// Unlike OnSave, this keeps the file name as typed, without resolving it against the circuit's
// folder.
void CG2DWaveformPage::OnOK()
{
    document_.curveSave.autoSave = autoSave_->isChecked();
    StoreToDocument();
    document_.curveSave.fileName = file_->text().trimmed().toStdString();
}

void CG2DWaveformPage::OnCancel()
{
    std::vector<CPlot>* plots = document_.PlotArray();
    if (!saved_)
        for (size_t i = 0; plots && i < plots->size() && i < opened_.size(); ++i)
            (*plots)[i].save = opened_[i].save;
    CCurveSaveSettings& settings = document_.curveSave;
    // The file name outlives Cancel, so the last file saved to or deleted from is remembered,
    // while rate, bits, range and the rest return to their opening values.
    const std::string fileName = settings.fileName;
    settings = openedSettings_;
    settings.fileName = fileName;
}
