/*
 * Runs one dialog in two forms, a translator that writes a library file and a creator that hands
 * one pin's model back to its caller; the template number tells them apart. Data moves down a
 * chain: the input path is loaded into session_, which fills the components, then the pins, then
 * the rows, and the chosen row's model goes to the preview. A new choice at one stage refills the
 * stages below it. TheIbisSettings() carries the choices, and LoadFile reads the path from there,
 * not from the edit field. busy_ locks the controls while the session translates.
 */
#include "gui/ibis_dialog.h"

#include "gui/file_dialogs.h"
#include "gui/ibis_preview.h"
#include "support/message_dialog.h"
#include "support/message_info.h"
#include "support/wait_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <strings.h>

#include <filesystem>

namespace {

constexpr int kLibraryFolderKind = 1;
constexpr const char* kTableCaptions[4] = {"Pulldown", "Pullup", "Ground Clamp", "Power Clamp"};
constexpr const char* kCornerCaptions[3] = {"Typ", "Min", "Max"};
constexpr const char* kViewCaptions[3] = {"Pin", "Signal", "Model"};
// The corner codes of "Add:": "Min", "Typ", "Max".
constexpr int kAddCorners[3] = {2, 1, 4};

// Control() finds a widget by this object name, so a widget made without it is skipped by code
// that looks it up by id, such as EnableControls.
template <class Widget>
Widget* Named(Widget* widget, int id)
{
    widget->setObjectName(QString("ibis%1").arg(id));
    return widget;
}

// Slots below kPreviewFallingLow are current tables and the rest are waveforms. The preview shows
// one group or the other, so the dialog keeps asking this.
bool IsWaveformSlot(int slot)
{
    return slot >= kPreviewFallingLow;
}

// The legends: a table box's square ends this many pixels left of the box; a corner box's line
// runs from 2 to 35 dialog units beyond the box's right edge.
constexpr int kLegendGap = 4;
constexpr int kLegendLineStart = 2;
constexpr int kLegendLineEnd = 35;

} // namespace

CIBISDialog::CIBISDialog(QWidget* parent, std::function<void(const std::string&)> showResult)
    : CDialog2(kIbisTemplate, nullptr, parent), showResult_(std::move(showResult))
{
    Build();
}

// The pin layout goes to the session before a file can be loaded, because OnInitDialog loads the
// remembered file at once. generatedNames is borrowed, not copied, so it must outlive the dialog.
CIBISDialog::CIBISDialog(QWidget* parent, int pinLayout, std::vector<std::string>* generatedNames)
    : CDialog2(kIbisCreatorTemplate, nullptr, parent), generatedNames_(generatedNames)
{
    session_.SetPinLayout(pinLayout);
    Build();
}

// Creates the widgets, then gives the boxes their first state, then connects the signals. Widgets
// that belong to one form only, such as output_, golden_ and addCorner_, stay null in the other,
// and code shared by both forms must test them first.
void CIBISDialog::Build()
{
    const bool creator = IsModelCreator();
    setWindowTitle(creator ? "IBIS Model Creator" : "IBIS to SPICE");
    auto* grid = new QGridLayout(this);
    // Adds one row of label, edit field and Browse button, stores the field through edit and
    // returns the button so that its handler can be connected later. With autoDefault off, Enter
    // in a field does not open the file dialog.
    const auto fileRow = [&](int row, const char* label, int editId, int browseId, QLineEdit*& edit) {
        grid->addWidget(new QLabel(label, this), row, 0);
        edit = Named(new QLineEdit(this), editId);
        grid->addWidget(edit, row, 1, 1, 3);
        auto* browse = Named(new QPushButton("Browse...", this), browseId);
        browse->setAutoDefault(false);
        grid->addWidget(browse, row, 4);
        return browse;
    };
    QPushButton* browseInput = fileRow(0, "Input File", kIbisInputEdit, kIbisInputBrowse, input_);
    QPushButton* browseOutput = creator ? nullptr : fileRow(1, "Output File", kIbisOutputEdit, kIbisOutputBrowse, output_);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("Component", this));
    components_ = Named(new QListWidget(this), kIbisComponents);
    // The list sorts itself, so a row number here is not the position in
    // session_.ComponentNames(); components are passed on by name.
    components_->setSortingEnabled(true);
    left->addWidget(components_);
    auto* view = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        // The buttons take the ids 1382, 1383 and 1384, in the order of kViewCaptions; 1385
        // already belongs to the input's Browse button.
        viewBy_[i] = Named(new QRadioButton(kViewCaptions[i], this), kIbisViewPin + i);
        view->addWidget(viewBy_[i]);
    }
    left->addLayout(view);
    pinGroup_ = Named(new QGroupBox("Pin", this), kIbisPinGroup);
    auto* pinColumn = new QVBoxLayout(pinGroup_);
    pins_ = Named(new QListWidget(pinGroup_), kIbisPins);
    // The Model Creator makes one pin's subcircuit.
    pins_->setSelectionMode(creator ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    pinColumn->addWidget(pins_);
    QPushButton* selectAll = nullptr;
    if (!creator) {
        selectAll = Named(new QPushButton("Select All", pinGroup_), kIbisSelectAll);
        selectAll->setAutoDefault(false);
        pinColumn->addWidget(selectAll);
    }
    left->addWidget(pinGroup_);
    if (creator) {
        auto* addRow = new QHBoxLayout;
        addRow->addWidget(new QLabel("Add:", this));
        static constexpr const char* kAddCaptions[3] = {"Min", "Typ", "Max"};
        for (int c = 0; c < 3; ++c) {
            addCorner_[c] = Named(new QRadioButton(kAddCaptions[c], this), kIbisAddMin + c);
            addRow->addWidget(addCorner_[c]);
        }
        left->addLayout(addRow);
    }
    auto* pointsRow = new QHBoxLayout;
    pointsRow->addWidget(new QLabel("Points", this));
    points_ = Named(new QLineEdit(this), kIbisPoints);
    pointsRow->addWidget(points_);
    left->addLayout(pointsRow);
    warnings_ = Named(new QCheckBox("Show Warnings", this), kIbisShowWarnings);
    repair_ = Named(new QCheckBox("Repair Nonmonotonic Data", this), kIbisRepair);
    left->addWidget(warnings_);
    left->addWidget(repair_);
    grid->addLayout(left, 2, 0, 2, 2);

    rowView_ = Named(new QTreeWidget(this), kIbisRows);
    rowView_->setHeaderLabels({"Pin", "Signal", "Model", "Type"});
    rowView_->setRootIsDecorated(false);
    rowView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    rowView_->setMinimumWidth(280);
    grid->addWidget(rowView_, 2, 2, 1, 3);

    auto* previewRow = new QHBoxLayout;
    preview_ = Named(new CIbisPreview(this), kIbisPreviewPane);
    previewRow->addWidget(preview_, 1);
    // The legends beside the boxes (painted by paintEvent): a square in the curve colour left of
    // each table box, a line in the corner's pen right of each corner box.
    auto* boxes = new QVBoxLayout;
    for (int slot = 0; slot < 8; ++slot) {
        const char* caption = slot < 4 ? kTableCaptions[slot] : slot < 6 ? "Falling Waveform" : "Rising Waveform";
        tableBoxes_[slot] = Named(new QCheckBox(caption, this), kIbisTableBoxes[slot]);
        boxes->addWidget(tableBoxes_[slot]);
    }
    // Leaves room for the legend squares. A box 20 pixels high gives a margin of 26, and its
    // square begins 24 pixels left of the box, so 2 pixels remain free at the edge.
    boxes->setContentsMargins(tableBoxes_[0]->sizeHint().height() + kLegendGap + 2, 0, 0, 0);
    for (int c = 0; c < 3; ++c) {
        auto* cornerRow = new QHBoxLayout;
        cornerBoxes_[c] = Named(new QCheckBox(kCornerCaptions[c], this), kIbisCornerBoxes[c]);
        cornerRow->addWidget(cornerBoxes_[c]);
        // Reserves 37 dialog units, two more than the legend line reaches. The stretch after it
        // takes the surplus width, so the box stays as wide as its caption and the line starts
        // close to the text.
        cornerRow->addSpacing(DialogUnits(kLegendLineEnd + 2));
        cornerRow->addStretch(1);
        boxes->addLayout(cornerRow);
    }
    boxes->addStretch(1);
    previewRow->addLayout(boxes);
    grid->addLayout(previewRow, 3, 2, 1, 3);

    report_ = Named(new QPlainTextEdit(this), kIbisReport);
    report_->setReadOnly(true);
    report_->setMaximumHeight(110);
    grid->addWidget(report_, 4, 0, 1, 5);
    auto* buttons = new QHBoxLayout;
    QPushButton* close = nullptr;
    if (creator) {
        auto* ok = Named(new QPushButton("&OK", this), kIdOk);
        auto* cancel = Named(new QPushButton("&Cancel", this), kIdCancel);
        ok->setDefault(true);
        cancel->setAutoDefault(false);
        buttons->addStretch(1);
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
        connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    } else {
        golden_ = Named(new QPushButton("Create Golden Waveforms Check File", this), kIbisGolden);
        standard_ = Named(new QPushButton("Create Standard IBIS Models", this), kIbisStandard);
        close = Named(new QPushButton("&Close", this), kIbisClose);
        golden_->setAutoDefault(false);
        standard_->setAutoDefault(false);
        close->setDefault(true);
        buttons->addWidget(golden_);
        buttons->addWidget(standard_);
        buttons->addStretch(1);
        buttons->addWidget(close);
    }
    grid->addLayout(buttons, 5, 0, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);

    // At construction the waveform boxes and the corner boxes are checked.
    for (int slot = 0; slot < 8; ++slot)
        tableBoxes_[slot]->setChecked(IsWaveformSlot(slot));
    for (QCheckBox* box : cornerBoxes_)
        box->setChecked(true);

    // The path goes into the settings before LoadFile, which reads it there. Setting the field's
    // text from code does not emit editingFinished, so the file is loaded once.
    connect(browseInput, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getOpenFileName(this, "Open", QString::fromStdString(DialogStartFolder(kLibraryFolderKind)),
                                                            "IBIS (*.IBS *.ibs)");
        if (chosen.isEmpty())
            return;
        input_->setText(chosen);
        TheIbisSettings().inputFile = chosen.toStdString();
        LoadFile();
    });
    if (browseOutput)
        connect(browseOutput, &QPushButton::clicked, this, [this] {
            // The overwrite question is turned off here because Create asks it just before
            // writing; otherwise the user would answer it twice.
            const QString chosen = QFileDialog::getSaveFileName(this, "Save As", output_->text(),
                                                                "SPICE library (*.LIB *.lib)", nullptr,
                                                                QFileDialog::DontConfirmOverwrite);
            if (!chosen.isEmpty())
                output_->setText(chosen);
        });
    connect(input_, &QLineEdit::editingFinished, this, [this] {
        const std::string text = input_->text().trimmed().toStdString();
        // editingFinished also comes when the field merely loses focus, so a path that is already
        // loaded is not read again. An empty field with nothing loaded returns here too. A path
        // whose load failed has loaded_ false with text present, so it is tried again.
        if (text == TheIbisSettings().inputFile && loaded_ == !text.empty() && text == loadedPath_)
            return;
        TheIbisSettings().inputFile = text;
        LoadFile();
    });
    // Selecting a component restarts the chain from the pins down. If the session refuses the
    // name, the captions and lists stay as they are.
    connect(components_, &QListWidget::currentTextChanged, this, [this](const QString& name) {
        if (!session_.SelectComponent(name.toStdString()))
            return;
        RefreshCaptions();
        FillPins();
    });
    for (int i = 0; i < 3; ++i)
        connect(viewBy_[i], &QRadioButton::toggled, this, [this](bool on) {
            // A change of view toggles one button off and another on; acting on the second alone
            // refills the pins once.
            if (!on)
                return;
            TheIbisSettings().viewBy = ViewBy();
            RefreshCaptions();
            FillPins();
        });
    connect(pins_, &QListWidget::itemSelectionChanged, this, [this] { FillRows(); });
    if (selectAll)
        connect(selectAll, &QPushButton::clicked, this, [this] { pins_->selectAll(); });
    connect(rowView_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdatePreview(true); });
    for (int slot = 0; slot < 8; ++slot)
        connect(tableBoxes_[slot], &QCheckBox::clicked, this, [this, slot](bool on) {
            // Tables and waveforms are never previewed together.
            if (on)
                for (int other = 0; other < 8; ++other)
                    if (IsWaveformSlot(other) != IsWaveformSlot(slot))
                        tableBoxes_[other]->setChecked(false);
            // Passing false keeps the user's choice: after the last box is cleared the preview
            // stays empty instead of a default curve being checked again.
            UpdatePreview(false);
        });
    for (QCheckBox* box : cornerBoxes_)
        connect(box, &QCheckBox::clicked, this, [this] { UpdatePreview(false); });
    // Repair takes effect while the file is read, so the file is loaded again. LoadFile deletes
    // the list items, which is why the component and pin are remembered as text and looked up
    // afterwards.
    connect(repair_, &QCheckBox::clicked, this, [this] {
        const QString component = components_->currentItem() ? components_->currentItem()->text() : QString();
        const QString pin = pins_->currentItem() ? pins_->currentItem()->text() : QString();
        TakeSettings();
        LoadFile();
        const QList<QListWidgetItem*> again = components_->findItems(component, Qt::MatchExactly);
        if (!again.isEmpty())
            components_->setCurrentItem(again.front());
        const QList<QListWidgetItem*> pinAgain = pins_->findItems(pin, Qt::MatchExactly);
        // If the pin is not found again, the selection made by FillPins stands. The old selection
        // is cleared first because an extended selection would otherwise keep both pins.
        if (!pinAgain.isEmpty()) {
            pins_->clearSelection();
            pinAgain.front()->setSelected(true);
        }
    });
    if (!creator) {
        connect(golden_, &QPushButton::clicked, this, [this] { Create(true); });
        connect(standard_, &QPushButton::clicked, this, [this] { Create(false); });
        connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
    }
}

CIBISDialog::~CIBISDialog() = default;

// Multiplies before dividing so that less is lost to whole numbers: 2 units at an average width of
// 7 give 14 / 4 = 3 pixels, while 7 / 4 * 2 would give 2.
int CIBISDialog::DialogUnits(int units) const
{
    // A horizontal dialog unit is a quarter of the font's average character width.
    return units * fontMetrics().averageCharWidth() / 4;
}

// The box is a child of the dialog, so its geometry is already in the coordinates paintEvent draws
// in. A box at x 26 that is 20 high gets a square from x 2 to 21, with 4 free pixels before the
// box.
QRect CIBISDialog::LegendSquare(int slot) const
{
    const QRect box = tableBoxes_[slot]->geometry();
    return QRect(box.left() - kLegendGap - box.height(), box.top(), box.height(), box.height());
}

// With an average character width of 8 the line runs from 4 to 70 pixels beyond the box's right
// edge, at half the box's height.
QLine CIBISDialog::LegendLine(int corner) const
{
    const QRect box = cornerBoxes_[corner]->geometry();
    const int y = box.center().y();
    return QLine(box.right() + DialogUnits(kLegendLineStart), y, box.right() + DialogUnits(kLegendLineEnd), y);
}

// The legends are drawn on the dialog's own surface, in the gaps that Build leaves in the layout;
// child widgets paint over their parent, so a legend outside those gaps could be hidden.
void CIBISDialog::paintEvent(QPaintEvent* event)
{
    CDialog2::paintEvent(event);
    QPainter painter(this);
    for (int slot = 0; slot < 8; ++slot)
        painter.fillRect(LegendSquare(slot), CIbisPreview::SlotColor(slot));
    // Typ solid, Min dashed, Max dotted, as the preview draws the corners.
    static constexpr Qt::PenStyle kCornerPens[3] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};
    for (int c = 0; c < 3; ++c) {
        painter.setPen(QPen(Qt::black, 1, kCornerPens[c]));
        painter.drawLine(LegendLine(c));
    }
}

// Puts the stored settings into the controls before loading. The order matters: LoadFile calls
// TakeSettings, which copies the check boxes, the output path and the corner back, so a control
// not yet filled would overwrite its stored value with its initial one.
void CIBISDialog::OnInitDialog()
{
    const IbisSettings& settings = TheIbisSettings();
    // The stored index is clamped because it is used as an array index. Checking the button fires
    // its toggled handler, so RefreshCaptions and FillPins run once before a file is loaded.
    viewBy_[std::clamp(settings.viewBy, 0, 2)]->setChecked(true);
    input_->setText(QString::fromStdString(settings.inputFile));
    if (output_)
        output_->setText(QString::fromStdString(settings.outputFile));
    for (int c = 0; addCorner_[0] && c < 3; ++c)
        addCorner_[c]->setChecked(kAddCorners[c] == settings.cornerToAdd);
    points_->setText(QString::number(settings.points));
    warnings_->setChecked(settings.showWarnings);
    repair_->setChecked(settings.repairNonMonotonic);
    if (!settings.inputFile.empty())
        LoadFile();
    // Still needed when no path is stored, since LoadFile has then not set the controls.
    EnableControls();
    CDialog2::OnInitDialog();
}

// The result is 0 for Pin, 1 for Signal and 2 for Model, and 0 when none is checked. The same
// number indexes kViewCaptions and selects the list in session_.Entries.
int CIBISDialog::ViewBy() const
{
    for (int i = 0; i < 3; ++i)
        if (viewBy_[i]->isChecked())
            return i;
    return 0;
}

// Leaves out what is stored elsewhere: the input path and the view are stored by their own
// handlers, and Points by TakeRowsAndPoints once its value has passed the range check.
void CIBISDialog::TakeSettings()
{
    IbisSettings& settings = TheIbisSettings();
    settings.showWarnings = warnings_->isChecked();
    settings.repairNonMonotonic = repair_->isChecked();
    if (output_)
        settings.outputFile = output_->text().trimmed().toStdString();
    if (addCorner_[0])
        settings.cornerToAdd = CornerToAdd();
}

// Gives the code from kAddCorners, not the button's index: Min gives 2, Typ 1 and Max 4. With no
// button checked, or none created, the result is 1, the code of Typ.
int CIBISDialog::CornerToAdd() const
{
    for (int c = 0; c < 3; ++c)
        if (addCorner_[c] && addCorner_[c]->isChecked())
            return kAddCorners[c];
    return 1;
}

// Loads the path held in the settings, so callers must store it there first. The lists and rows_
// are emptied before the session reads the file, so a failed load leaves no entries of the
// previous one on screen.
void CIBISDialog::LoadFile()
{
    // Override cursors stack, so this call must be matched by the restore at the end; an early
    // return in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TakeSettings();
    const IbisSettings& settings = TheIbisSettings();
    components_->clear();
    pins_->clear();
    rowView_->clear();
    rows_.clear();
    // Remembered even if the load fails; together with loaded_ it tells the input field's handler
    // whether a reload is needed.
    loadedPath_ = settings.inputFile;
    loaded_ = session_.Load(settings.inputFile, settings.showWarnings, settings.repairNonMonotonic);
    const std::string report = settings.inputFile.empty() ? std::string() : CIbisSession::ReportText();
    if (!report.empty())
        report_->setPlainText(QString::fromStdString(report));
    if (loaded_) {
        // Each successful load proposes an output name beside the input, replacing what the field
        // held: parts/io.ibs becomes parts/io.lib. The settings receive it at the next
        // TakeSettings.
        if (output_)
            output_->setText(QString::fromStdString(std::filesystem::path(settings.inputFile).replace_extension("lib").string()));
        FillComponents();
    }
    // The box stays enabled while repair is on, even if the session no longer offers it, so that
    // the user can turn it off again.
    repair_->setEnabled(loaded_ && (session_.RepairOffered() || settings.repairNonMonotonic));
    EnableControls();
    UpdatePreview(loaded_);
    QApplication::restoreOverrideCursor();
}

// Making row 0 current fires currentTextChanged, which selects the component in the session and
// fills the pins and rows. As the list is sorted, this is the first name in sort order, not the
// first in the file.
void CIBISDialog::FillComponents()
{
    for (const std::string& name : session_.ComponentNames())
        components_->addItem(QString::fromStdString(name));
    if (components_->count() > 0)
        components_->setCurrentRow(0);
}

// The counts belong to the session's current component, so this must run after SelectComponent. A
// view with 48 entries reads "Pin (48)"; the group title carries the name alone.
void CIBISDialog::RefreshCaptions()
{
    for (int i = 0; i < 3; ++i)
        viewBy_[i]->setText(QString("%1 (%2)").arg(kViewCaptions[i]).arg(session_.Entries(i).size()));
    pinGroup_->setTitle(kViewCaptions[ViewBy()]);
}

void CIBISDialog::FillPins()
{
    // Clearing and selecting would otherwise call FillRows through itemSelectionChanged for a
    // half-filled list. With the signals blocked, the one call at the end does the work.
    const QSignalBlocker block(pins_);
    pins_->clear();
    // The session may set this to the entry to select at first. It is a position in the returned
    // list, and it holds for pins_ because that list, unlike components_, is not sorted.
    int first = 0;
    for (const std::string& entry : session_.Entries(ViewBy(), &first))
        pins_->addItem(QString::fromStdString(entry));
    if (pins_->count() > 0)
        pins_->item(first)->setSelected(true);
    FillRows();
}

// Turns the selected entries into rows_ and shows them. rows_[r] and top-level item r must
// describe the same pin, because SelectedRows pairs them by position; sorting the tree would break
// that.
void CIBISDialog::FillRows()
{
    std::vector<std::string> selected;
    for (int i = 0; i < pins_->count(); ++i)
        if (pins_->item(i)->isSelected())
            selected.push_back(pins_->item(i)->text().toStdString());
    rows_ = session_.Rows(ViewBy(), selected);
    const QSignalBlocker block(rowView_);
    rowView_->clear();
    int first = -1;
    for (size_t r = 0; r < rows_.size(); ++r) {
        const IbisPinRow& row = rows_[r];
        new QTreeWidgetItem(rowView_, {QString::fromStdString(row.pin), QString::fromStdString(row.signal),
                                       QString::fromStdString(row.model), QString::fromStdString(row.type)});
        if (first < 0 && row.drives)
            first = static_cast<int>(r);
    }
    // Selects the first row whose model drives, so that waveforms can be shown at once. With
    // drives false, false, true that is row 2; with no driving row, first stays -1 and row 0 is
    // taken.
    if (!rows_.empty())
        rowView_->topLevelItem(std::max(first, 0))->setSelected(true);
    EnableControls();
    // Called directly because the tree's signals are still blocked here.
    UpdatePreview(true);
}

std::vector<IbisPinRow> CIBISDialog::SelectedRows() const
{
    std::vector<IbisPinRow> selected;
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rowView_->topLevelItem(static_cast<int>(r))->isSelected())
            selected.push_back(rows_[r]);
    return selected;
}

// Shows the model of the first selected row, or an empty preview without a selection. defaultView
// is true when the model may have changed; a curve is then checked if none would be visible.
// Clicks on the boxes pass false.
void CIBISDialog::UpdatePreview(bool defaultView)
{
    const std::vector<IbisPinRow> selected = SelectedRows();
    const IbisModelPreview model = selected.empty() ? IbisModelPreview{} : session_.Preview(selected.front().model);
    // The waveform boxes name their fixture voltages; a box without its table is disabled.
    for (int slot = 0; slot < 8; ++slot) {
        QCheckBox* box = tableBoxes_[slot];
        if (IsWaveformSlot(slot)) {
            const char* kind = slot < kPreviewRisingLow ? "Falling Waveform" : "Rising Waveform";
            box->setText(model.tablePresent[slot] ? QString("%1 for VFIX = %2").arg(kind).arg(model.waveformFixture[slot])
                                                  : QString(kind));
        }
        // The pull-up box stays disabled for an open model even if a pull-up table is present.
        box->setEnabled(model.tablePresent[slot] && !(slot == kPreviewPullup && model.open));
    }
    // With exactly one row listed, the golden file needs both the lower falling and the lower
    // rising waveform. EnableControls enables this button without that test, so FillRows, LoadFile
    // and Create call it first and UpdatePreview afterwards.
    if (golden_ && model.found && !busy_) {
        const bool lowMissing = !model.tablePresent[kPreviewFallingLow] || !model.tablePresent[kPreviewRisingLow];
        golden_->setEnabled(loaded_ && !(rows_.size() == 1 && lowMissing));
    }
    // Check marks outlive a change of model, so a mark counts only if the present model has that
    // table.
    const auto shows = [&](int slot) { return tableBoxes_[slot]->isChecked() && model.tablePresent[slot]; };
    bool anyTable = false, anyWaveform = false;
    for (int slot = 0; slot < 8; ++slot)
        (IsWaveformSlot(slot) ? anyWaveform : anyTable) |= shows(slot);
    // A driving model gets its first present waveform, in the order falling low, falling high,
    // rising low, rising high. Other models get the power clamp or, without one, the ground clamp.
    if (defaultView && model.found && !anyTable && !anyWaveform) {
        static constexpr int kDriverOrder[4] = {kPreviewFallingLow, kPreviewFallingHigh, kPreviewRisingLow,
                                                kPreviewRisingHigh};
        static constexpr int kOtherOrder[2] = {kPreviewPowerClamp, kPreviewGndClamp};
        const int* order = model.drives ? kDriverOrder : kOtherOrder;
        for (int i = 0; i < (model.drives ? 4 : 2); ++i)
            if (model.tablePresent[order[i]]) {
                tableBoxes_[order[i]]->setChecked(true);
                break;
            }
    }
    // Both groups can be checked after a change of model. An input pin without waveforms gets its
    // power clamp checked while the waveform boxes keep their marks; a driver selected next may
    // have both, and then the waveforms win.
    if (anyTable && anyWaveform)
        for (int slot = 0; slot < 4; ++slot)
            tableBoxes_[slot]->setChecked(false);
    // Read only now, after the changes above. A mark may still stand for a table the model lacks;
    // CIbisPreview::Shows drops it.
    bool tables[8];
    bool corners[3];
    for (int slot = 0; slot < 8; ++slot)
        tables[slot] = tableBoxes_[slot]->isChecked();
    for (int c = 0; c < 3; ++c)
        corners[c] = cornerBoxes_[c]->isChecked();
    preview_->SetModel(model);
    preview_->SetShown(tables, corners);
}

// Derives the state of the controls from busy_ and loaded_, so it must be called after either
// changes. The repair box and the table boxes are left alone, as they depend on the file and the
// model.
void CIBISDialog::EnableControls()
{
    const bool on = !busy_;
    const bool listed = on && loaded_;
    for (QRadioButton* radio : viewBy_)
        radio->setEnabled(listed);
    // These need a loaded file, while the path fields below need only an idle dialog, or no first
    // file could be chosen. Entries that the present form lacks are null and are skipped.
    for (QWidget* widget : std::initializer_list<QWidget*>{components_, rowView_, pins_, points_, standard_, golden_,
                                                           Control<QPushButton>(kIbisSelectAll)})
        if (widget)
            widget->setEnabled(listed);
    for (QWidget* widget : std::initializer_list<QWidget*>{input_, output_, Control<QPushButton>(kIbisInputBrowse),
                                                           Control<QPushButton>(kIbisOutputBrowse),
                                                           Control<QPushButton>(kIbisClose)})
        if (widget)
            widget->setEnabled(on);
    for (QRadioButton* radio : addCorner_)
        if (radio)
            radio->setEnabled(on);
    for (const int id : {kIdOk, kIdCancel})
        if (auto* button = Control<QPushButton>(id))
            button->setEnabled(on);
}

// Nothing is stored until both checks have passed. TakeSettings runs last, so on success the
// settings hold the output path that Create reads next.
bool CIBISDialog::TakeRowsAndPoints(const char* noPin, std::vector<IbisPinRow>& rows, int& points)
{
    rows = SelectedRows();
    if (rows.empty()) {
        WaitDialog(nullptr, 0, "sF", 'E', "%s", noPin);
        return false;
    }
    points = TheIbisSettings().points;
    if (!GetDlgItemIntInRange(&points, points_, 10, 10000)) {
        WaitDialog(nullptr, 0, "sF", 'E', "%s", "Points must lie between 10 and 10000.");
        return false;
    }
    TheIbisSettings().points = points;
    TakeSettings();
    return true;
}

void CIBISDialog::Create(bool golden)
{
    if (busy_ || !loaded_)
        return;
    std::vector<IbisPinRow> rows;
    int points = 0;
    if (!TakeRowsAndPoints("No pin is selected: choose the pins to translate.", rows, points))
        return;
    // A copy, so the name asked about, the name written and the name shown stay the same even if
    // the settings change meanwhile.
    const std::string output = TheIbisSettings().outputFile;
    // With an error code, exists() reports failure instead of throwing; a path that cannot be
    // examined counts as absent and no question is asked.
    std::error_code error;
    if (!output.empty() && std::filesystem::exists(output, error) &&
        WaitDialog(nullptr, 0, "SsF", kStyleQuestionIcon | kButtonsYesNo, 'W', "The file %s already exists.\nDo you want to replace it?",
                   output.c_str()) != kIdYes)
        return;
    busy_ = true;
    EnableControls();
    const int status = session_.Translate(rows, golden, points, output);
    busy_ = false;
    EnableControls();
    // Puts back the golden button's own condition, which EnableControls has just overridden,
    // without changing the check marks.
    UpdatePreview(false);
    if (status == 0 && showResult_)
        showResult_(output);
    activateWindow();
}

void CIBISDialog::OnOK()
{
    // Enter is the Close button's in the IBIS to SPICE dialog.
    if (IsModelCreator())
        CreateForCaller();
    else
        OnCancel();
}

// Each failed test returns with the dialog still open, so the user can correct the choice.
// CheckFailed is asked as well as loaded_, since a file can be loaded and still have errors.
void CIBISDialog::CreateForCaller()
{
    if (busy_)
        return;
    if (!loaded_) {
        WaitDialog(nullptr, 0, "sF", 'E', "%s", "No IBIS file is loaded: choose a file that passes its check.");
        return;
    }
    // A model handed to a part is made from a file without errors only.
    if (session_.CheckFailed()) {
        WaitDialog(nullptr, 0, "sF", 'E', "%s", "The IBIS file failed its check: its report names the errors.");
        return;
    }
    std::vector<IbisPinRow> rows;
    int points = 0;
    if (!TakeRowsAndPoints("No pin is selected: choose the pin to translate.", rows, points))
        return;
    // Remembers the list's length so that a failed run can drop the names it added: with 2 names
    // before and 3 after, the list is cut back to 2.
    const size_t namesBefore = generatedNames_ ? generatedNames_->size() : 0;
    busy_ = true;
    EnableControls();
    const bool made = session_.CreateModel(rows.front(), CornerToAdd(), points, generatedNames_, &created_);
    busy_ = false;
    EnableControls();
    if (!made) {
        // Nothing goes back to the caller; the translation's messages say why.
        if (generatedNames_)
            generatedNames_->resize(namesBefore);
        // After a failure created_.shared holds the reason. It is copied first because the next
        // line empties created_, so that Created() returns nothing of the failed run.
        const std::string why = created_.shared;
        created_ = IbisCreatedModel{};
        WaitDialog(nullptr, 0, "sF", 'E', "No buffer subcircuit was made for pin %s:\n%s", rows.front().pin.c_str(),
                   why.c_str());
        activateWindow();
        return;
    }
    // The session's data is no longer needed; the result is in created_, a member of the dialog,
    // and can be read through Created() after closing.
    session_.Free();
    CDialog2::OnOK();
}

void CIBISDialog::OnCancel()
{
    // Closing is refused during a translation, because Free would release the data the session is
    // working on.
    if (busy_)
        return;
    TakeSettings();
    session_.Free();
    CDialog2::OnCancel();
}

void RunIbisToSpice(QWidget* parent, std::function<void(const std::string&)> showResult)
{
    CIBISDialog dialog(parent, std::move(showResult));
    dialog.DoModal();
}
