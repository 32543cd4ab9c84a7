/*
 * Edits default grid texts on working copies: the constructor fills fonts_, openedFonts_ and rows_
 * with one entry per schematic page (a single one in defaults mode), and an index means the same
 * page in all three. The base page's current key picks the entry shown, RowOfKey turns it into the
 * index, and a control change goes straight into that entry's working record. OnOK carries the
 * copies into the sheet's properties or, in defaults mode, into the record of new circuits.
 * DrawSample shows the working record through a small private circuit that is filled anew at each
 * paint.
 */
#include "gui/circuit_grid_text_page.h"

#include "circuit/grid_text_edits.h"
#include "gui/circuit_color_page.h"
#include "gui/draw_context.h"
#include "gui/schematic_paint.h"
#include "plots/plot_object_edits.h"
#include "plots/plot_default_records.h"
#include "plots/text_sheet_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include <cstdlib>
#include <strings.h>

namespace circuit_grid_text_page {

// The built-in font of the record of new circuits: Verdana at seven eighths of the default height,
// blue.
FontSpec FactoryGridTextFont()
{
    FontSpec font;
    font.SetDefault();
    font.faceIndex = static_cast<uint16_t>(GetFaceIndex("Verdana"));
    // The product is formed in int before the division, which cuts toward zero: a height of 20
    // gives 140 / 8 = 17, and -20 gives -17.
    font.height = static_cast<int16_t>(font.height * 7 / 8);
    font.color = 0xFF0000;
    return font;
}

// The font a new grid text takes on a page without the key: the program's face and height in the
// page's grid-text colour.
FontSpec PageGridTextFont()
{
    FontSpec font;
    font.SetDefault();
    font.color = CPageColors().gridText;
    return font;
}

} // namespace circuit_grid_text_page

using namespace circuit_grid_text_page;

// A null doc forces props_ to null as well, so the body can test props_ alone before it
// dereferences doc.
CCirGridTextPage::CCirGridTextPage(const CCTDoc* doc, CCircuitProperties* props, int section, int page)
    : CColorFontPage(kGridTextPageTemplate, "Default Grid Text"), props_(doc ? props : nullptr),
      startKey_(CirPageKey(section, page)), sampleDoc_(std::make_unique<CCTDoc>(kDocSchematic))
{
    setStatusTip("Defines the default font used as Grid Text.");
    // Hidden but left in the layout: its cell is looked up below to place the record's controls
    // there.
    List()->hide();
    auto* grid = static_cast<QGridLayout*>(layout());
    auto* box = new QGridLayout;
    auto named = [](QWidget* widget, int id, const char* help) {
        widget->setObjectName(QString::number(id));
        widget->setStatusTip(help);
        return widget;
    };
    useRtf_ = static_cast<QCheckBox*>(named(new QCheckBox("Use RTF", this), kGridTextUseRtf,
                                            "New grid texts on the page are rich text."));
    gridSnap_ = static_cast<QCheckBox*>(named(new QCheckBox("Grid Snap", this), kGridTextGridSnap,
                                              "The anchor point of new grid texts snaps to the grid."));
    pin_ = static_cast<QCheckBox*>(named(new QCheckBox("Pin", this), kGridTextPin,
                                         "New grid texts are pin texts, shown while the mouse is over the pin icon."));
    angle_ = static_cast<QLineEdit*>(named(new QLineEdit(this), kGridTextAngle, "The angle of new grid texts."));
    anchorH_ = static_cast<QComboBox*>(named(new QComboBox(this), kGridTextAnchorH, "The horizontal anchor point."));
    anchorV_ = static_cast<QComboBox*>(named(new QComboBox(this), kGridTextAnchorV, "The vertical anchor point."));
    // The item data are the stored anchor codes. They do not follow the row order ("Center" is row
    // 2 with code 4), so a record is loaded with findData and read back with currentData, not by
    // row number.
    anchorV_->addItem("Top", 1);
    anchorV_->addItem("Bottom", 2);
    anchorH_->addItem("Right", 1);
    anchorH_->addItem("Left", 2);
    anchorH_->addItem("Center", 4);
    box->addWidget(useRtf_, 0, 0);
    box->addWidget(gridSnap_, 0, 1);
    box->addWidget(pin_, 0, 2);
    box->addWidget(new QLabel("Rotation Angle", this), 1, 0);
    box->addWidget(angle_, 1, 1);
    box->addWidget(new QLabel("degrees", this), 1, 2);
    box->addWidget(anchorH_, 2, 0);
    box->addWidget(anchorV_, 2, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Page", this));
    pageCombo_ = static_cast<QComboBox*>(named(new QComboBox(this), kCirColorFontPageCombo,
                                               "Chooses the page whose default grid text is shown."));
    row->addWidget(pageCombo_, 1);
    auto* setAll = named(new QPushButton("Set All with Current Data", this), kCirColorFontSetAll,
                         "Gives every page of the circuit the default grid text of the page shown.");
    row->addWidget(setAll);
    // The record's controls stand where the list of a page of many elements would.
    int listRow = 0, listColumn = 0, rowSpan = 1, columnSpan = 1;
    grid->getItemPosition(grid->indexOf(List()), &listRow, &listColumn, &rowSpan, &columnSpan);
    box->setRowStretch(3, 1);
    grid->addLayout(box, listRow, listColumn, rowSpan, columnSpan);
    grid->addLayout(row, grid->rowCount(), 0, 1, 3);
    DefaultButton()->setStatusTip(
        "Replaces this circuit's properties with those from the Default Properties for New Circuits dialog box.");
    SetDefaultButton()->setStatusTip("Makes the default grid text of the page shown that of new circuits.");
    connect(static_cast<QPushButton*>(setAll), &QPushButton::clicked, this, [this] { OnSetAllWithCurrentData(); });
    // The signals activated, clicked and textEdited report what the user does; setCurrentIndex,
    // setChecked and setText do not raise them, so showing another page's record does not come
    // back as an edit.
    connect(pageCombo_, &QComboBox::activated, this, [this](int item) { OnSelchangePage(item); });
    for (QCheckBox* check : {useRtf_, gridSnap_, pin_})
        connect(check, &QCheckBox::clicked, this, [this] { OnFieldChange(); });
    connect(angle_, &QLineEdit::textEdited, this, [this] { OnFieldChange(); });
    // The field is rewritten when editing ends, not at each keystroke, which would disturb the
    // typing. OnFieldChange has stored the normalized angle by then.
    connect(angle_, &QLineEdit::editingFinished, this, [this] {
        // The angle shows what is stored: its magnitude modulo 360.
        const QString held = QString::number(Working().angle);
        if (angle_->text() != held)
            angle_->setText(held);
    });
    for (QComboBox* combo : {anchorH_, anchorV_})
        connect(combo, &QComboBox::activated, this, [this] { OnFieldChange(); });

    // The private circuit of the sample: one section with one drawing page.
    if (sampleDoc_->circuit.ResizeSections(1) == 0)
        sampleDoc_->circuit.sections[0].pages.resize(1);
    if (!props_) {
        // Defaults mode: the record of new circuits, one entry of the key 0 ("Schematic").
        setStatusTip("Defines the default font used as Grid Text in new schematics.");
        fonts_.push_back(DefaultPropertiesGridTextFont());
        openedFonts_.push_back(fonts_.back());
        // Section 0, page 0 stands for the one record. RowOfKey finds it under the current key 0
        // as long as CirPageKey(0, 0) is 0.
        rows_.push_back({0, 0, DefaultGridTextRecord(), DefaultGridTextRecord()});
        AddEntry("Default Grid Text", 19103, kColorEntryText, &fonts_.back(), 0);
        pageCombo_->addItem("Schematic", 0u);
        pageCombo_->setEnabled(false);
        setAll->setEnabled(false);
        SetDefaultButton()->hide();
        DefaultButton()->setStatusTip("This restores the internal default settings.");
        SetCurrentKey(0);
        return;
    }
    // One entry per schematic page; a text or Info page shown stands for its section's schematic page.
    const bool sectionNames = doc->circuit.SectionCount() > 1;
    // The page shown first is the one asked for, else the first schematic page of its section,
    // else the first page listed. If page 0 is a text page and pages 1 and 2 are schematic,
    // opening on page 0 shows page 1.
    bool startFound = false;
    for (int s = 0; s < doc->circuit.SectionCount(); ++s) {
        const CCirSection& entry = doc->circuit.sections[static_cast<size_t>(s)];
        int firstSchematic = -1;
        for (int p = 0; p < entry.PageCount(); ++p) {
            const CCirPage& shown = *entry.Page(p);
            const std::vector<CKeptKey>* keys = PagePropertyKeys(*props_, s, p);
            if (!shown.exists || shown.IsTextPage() || !keys)
                continue;
            if (firstSchematic < 0)
                firstSchematic = p;
            fonts_.push_back(PageKeyFont(*keys, kGridTextFontKey, PageGridTextFont()));
            openedFonts_.push_back(fonts_.back());
            const CGridTextRecord record = GridTextRecordOf(*keys);
            rows_.push_back({s, p, record, record});
            // The entry is given the address of the font just added. fonts_ is a deque because its
            // push_back leaves the addresses of earlier elements valid, while a growing vector
            // could move them.
            AddEntry("Default Grid Text", 19103, kColorEntryText, &fonts_.back(), CirPageKey(s, p));
            const QString name = QString::fromStdString(shown.name);
            pageCombo_->addItem(sectionNames ? QString::fromStdString(entry.name) + ":" + name : name, CirPageKey(s, p));
            startFound = startFound || CirPageKey(s, p) == startKey_;
        }
        // Tested after the section's last page, so an exact match further on wins over the first
        // schematic page.
        if (!startFound && s == section && firstSchematic >= 0) {
            startKey_ = CirPageKey(s, firstSchematic);
            startFound = true;
        }
    }
    // A circuit without a schematic page leaves the combo empty and startKey_ matching no row; the
    // handlers that look up a row then return early.
    if (!startFound && pageCombo_->count() > 0)
        startKey_ = pageCombo_->itemData(0).toUInt();
    SetCurrentKey(startKey_);
}

CCirGridTextPage::~CCirGridTextPage()
{
    // The destructor body runs before the members are destroyed, so the document still exists
    // while its records are freed.
    if (sampleDoc_)
        sampleDoc_->circuit.FreeCircuitRecords();
}

int CCirGridTextPage::RowOfKey(uint32_t key) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (CirPageKey(rows_[i].section, rows_[i].page) == key)
            return static_cast<int>(i);
    return -1;
}

// Without a matching row the reference is to a static default record, so callers can read it
// without a check and it never dangles.
const CGridTextRecord& CCirGridTextPage::Working() const
{
    static const CGridTextRecord kNone;
    const int row = RowOfKey(CurrentKey());
    return row < 0 ? kNone : rows_[static_cast<size_t>(row)].working;
}

void CCirGridTextPage::OnInitDialog()
{
    CColorFontPage::OnInitDialog();
    const int item = pageCombo_->findData(CurrentKey());
    pageCombo_->setCurrentIndex(item >= 0 ? item : 0);
    LoadRecordControls();
}

void CCirGridTextPage::LoadRecordControls()
{
    const CGridTextRecord& record = Working();
    // Here record is the working record itself. If OnFieldChange ran between these lines, it would
    // store half-loaded controls over values not yet shown; loading_ makes it return at once.
    loading_ = true;
    useRtf_->setChecked(record.useRtf);
    gridSnap_->setChecked(record.gridSnap);
    pin_->setChecked(record.pin);
    angle_->setText(QString::number(record.angle));
    // An anchor code the combo does not list gives -1 and leaves the combo blank. OnFieldChange
    // then skips that anchor, so an edit of another control keeps the stored code.
    anchorH_->setCurrentIndex(anchorH_->findData(record.anchorH));
    anchorV_->setCurrentIndex(anchorV_->findData(record.anchorV));
    loading_ = false;
    UpdateSample();
}

void CCirGridTextPage::OnFieldChange()
{
    const int row = RowOfKey(CurrentKey());
    if (loading_ || row < 0)
        return;
    CGridTextRecord& record = rows_[static_cast<size_t>(row)].working;
    record.useRtf = useRtf_->isChecked();
    record.gridSnap = gridSnap_->isChecked();
    record.pin = pin_->isChecked();
    record.angle = normalize_angle_text(angle_->text().toUtf8().constData());
    if (anchorH_->currentIndex() >= 0)
        record.anchorH = anchorH_->currentData().toInt();
    if (anchorV_->currentIndex() >= 0)
        record.anchorV = anchorV_->currentData().toInt();
    SetModified(true);
    UpdateSample();
}

void CCirGridTextPage::OnSelchangePage(int item)
{
    if (item < 0 || item >= pageCombo_->count())
        return;
    // The key changes first because LoadRecordControls finds its record through it. The page being
    // left needs no saving of its record: each edit was stored as it was made.
    SetCurrentKey(pageCombo_->itemData(item).toUInt());
    LoadRecordControls();
}

void CCirGridTextPage::OnOK()
{
    CColorFontPage::OnOK();
    if (!props_) {
        // The font and the rest of the record are kept in two places, the named item and
        // DefaultGridTextRecord, so both are written.
        if (CNamedItem* item = FindNamedItem("Grid Text"))
            item->font = fonts_[0];
        DefaultGridTextRecord() = rows_[0].working;
        return;
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        std::vector<CKeptKey>* keys = PagePropertyKeys(*props_, rows_[i].section, rows_[i].page);
        if (!keys)
            continue;
        // A font equal to the one at opening writes no key. A page that had none and showed the
        // fallback font thus stays without the key unless its font was changed.
        if (FontSpecDiffers(fonts_[i], openedFonts_[i]))
            SetPageKey(*keys, kGridTextFontKey, FontKeyText(fonts_[i]));
        StoreGridTextRecord(*keys, rows_[i].working, rows_[i].opened);
    }
}

void CCirGridTextPage::OnDefault()
{
    const int row = RowOfKey(CurrentKey());
    if (row < 0)
        return;
    // The entries work on the fonts whose addresses they were given, so StoreEntries comes before
    // the font is replaced and ReloadEntries after it.
    StoreEntries();
    // A circuit's page takes the record of new circuits; that record takes the built-in one.
    fonts_[static_cast<size_t>(row)] = props_ ? DefaultPropertiesGridTextFont() : FactoryGridTextFont();
    rows_[static_cast<size_t>(row)].working = props_ ? DefaultGridTextRecord() : CGridTextRecord{};
    ReloadEntries();
    LoadRecordControls();
    SetModified(true);
}

// Writes the record of new circuits at once, without waiting for OK. If the named item is not
// found, the font is left out and the rest of the record is still taken.
void CCirGridTextPage::OnSetDefault()
{
    const int row = RowOfKey(CurrentKey());
    if (row < 0)
        return;
    StoreEntries();
    if (CNamedItem* item = FindNamedItem("Grid Text"))
        item->font = fonts_[static_cast<size_t>(row)];
    DefaultGridTextRecord() = rows_[static_cast<size_t>(row)].working;
}

// Copies the shown entry over the working copies of all rows; the circuit's keys change at OnOK.
// The record controls need no reload, since the page shown keeps its own values.
void CCirGridTextPage::OnSetAllWithCurrentData()
{
    const int row = RowOfKey(CurrentKey());
    if (row < 0)
        return;
    StoreEntries();
    for (size_t i = 0; i < rows_.size(); ++i) {
        fonts_[i] = fonts_[static_cast<size_t>(row)];
        rows_[i].working = rows_[static_cast<size_t>(row)].working;
    }
    ReloadEntries();
    SetModified(true);
}

void CCirGridTextPage::DrawSample(QPainter& painter, const QRect& area) const
{
    // The section count is 0 when the constructor could not create the private circuit's section;
    // nothing is painted then.
    if (CurrentEntry() < 0 || !sampleDoc_ || sampleDoc_->circuit.SectionCount() < 1)
        return;
    const CGridTextRecord& record = Working();
    CTextSettings settings = NewGridTextSettings(false);
    settings.text = "Text";
    settings.font = ShownFont();
    settings.angle = record.angle;
    settings.gridSnap = false;   // the sample stands where it is put
    settings.pin = record.pin;
    settings.anchorH = static_cast<uint8_t>(record.anchorH);
    settings.anchorV = static_cast<uint8_t>(record.anchorV);
    const QRect pane = area.adjusted(2, 2, -2, -2);
    // The position counts from zero, not from the pane's corner. An area of 104 by 64 leaves a
    // pane of 100 by 60 and puts the text at 50, 30; a pin text goes to 34, 34 near the top left.
    const int x = record.pin ? 34 : pane.width() / 2;
    const int y = record.pin ? 34 : pane.height() / 2;
    // Empties the circuit before placing the text, so a sample holds one grid text even if an
    // earlier call returned before its own cleanup.
    sampleDoc_->circuit.FreeCircuitRecords();
    if (!PlaceSampleGridText(*sampleDoc_, settings, x, y))
        return;
    CDrawContext dc(&painter);
    // The whole area is filled while the painter is clipped to the pane, which leaves a white
    // margin of 2 around the sample.
    dc.FillRect(area, 0xFFFFFF);
    CCirPaintContext ctx;
    ctx.Init(&dc, &sampleDoc_->circuit, 0, 0);
    ctx.paneRect = pane;
    ctx.clipRect = pane;
    ctx.capture = true;
    ctx.hasView = false;
    CCirPaintState state;
    state.SetPaintFlags(3);
    CPaintOptions options;
    options.gridStyle = kGridNone;
    circuit_paint(ctx, state, options);
    sampleDoc_->circuit.FreeCircuitRecords();
}
