/*
 * Edits colours and pens as one vector of entries whose index is also the row in the list: grid,
 * background, baseline, then "Plot All" and the curves if there are curves. The page works on a
 * sheet's document or, built with a window kind, on the defaults of new windows. OnInitDialog
 * loads the entries and keeps the opening state; ShowEntry fills the controls from the selected
 * entry, and the control handlers write back into entries_. OnOK stores the entries and OnCancel
 * restores the opening state. Entry order and row order must change together.
 */
#include "gui/colour_page.h"

#include "gui/colour_grid.h"
#include "gui/plot_sheet.h"
#include "platform/draw_styles.h"
#include "plots/curve_style.h"
#include "plots/g2d_doc.h"
#include "plots/plot_default_records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <cmath>

namespace colour_page {

constexpr const char* kPoints[] = {"Open Bubbles", "Filled Bubbles", "Open Squares", "Filled Squares"};
constexpr const char* kStyles[] = {"Normal", "Popsicle", "Data Only", "Arrow"};
constexpr int kPenStyles = 11;

// Colour codes hold red in the low byte, then green, then blue: 0xFF8000 becomes red 0, green 128,
// blue 255. The two special codes are no real colours and give the caller's substitute.
QColor ToQColor(uint32_t color, QColor none)
{
    if (color == kColorNone || color == kColorDefault)
        return none;
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

// Approximates the patterns with Qt's four broken line styles, repeating every four: 1, 5 and 9
// are dashed, 2, 6 and 10 dotted, 4 and 8 dash-dot-dot. Pattern 0 keeps the solid default, and a
// width below 1 is drawn as 1.
QPen EntryPen(const CColorEntry& entry)
{
    QPen pen(ToQColor(entry.line, Qt::black), std::max(1, entry.width));
    if (entry.pattern != 0)
        pen.setStyle(entry.pattern % 4 == 1 ? Qt::DashLine
                     : entry.pattern % 4 == 2 ? Qt::DotLine
                     : entry.pattern % 4 == 3 ? Qt::DashDotLine
                                              : Qt::DashDotDotLine);
    return pen;
}

} // namespace colour_page

// The frame the page draws its sample plot in.
class CColorSample : public QWidget {
public:
    // The drawing is a callback, so the page paints from its current entries; calling update() on
    // this widget is enough to show a change.
    CColorSample(std::function<void(QPainter&, const QRect&)> draw, QWidget* parent)
        : QWidget(parent), draw_(std::move(draw))
    {
        setMinimumSize(220, 150);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setClipRect(rect());
        draw_(painter, rect());
    }

private:
    std::function<void(QPainter&, const QRect&)> draw_;
};

CG2DColorPage::CG2DColorPage(CG2DPropSheet& sheet)
    : CPropertyPage2(kColorPageTemplate, "Colors, Fonts, and Lines"), sheet_(&sheet), doc_(&sheet.Document())
{
    setStatusTip("Sets the colours and lines of the window's grid, background, baseline and curves.");
    Build();
}

CG2DColorPage::CG2DColorPage(int windowKind)
    : CPropertyPage2(kColorPageTemplate, "Colors, Fonts, and Lines"), windowKind_(windowKind)
{
    setStatusTip(windowKind == 12   ? "Sets the colours and lines of new performance plots."
                 : windowKind == 13 ? "Sets the colours and lines of new Fourier plots."
                                    : "Sets the colours and lines of new analysis plots.");
    Build();
}

// Creates the controls and connects them, but loads no entries; until OnInitDialog does,
// Selected() finds none and ShowEntry returns at once. The grids work on lineColor_ and
// textColor_, which are copies, so a click reaches an entry only through OnColorChosen.
void CG2DColorPage::Build()
{
    using namespace colour_page;
    auto* layout = new QGridLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(kColorEntryList));
    list_->setStatusTip("The part of the window whose colours and lines the page shows.");
    layout->addWidget(list_, 0, 0, 3, 1);
    lineBox_ = new QGroupBox("Color", this);
    auto* lineLayout = new QVBoxLayout(lineBox_);
    lineGrid_ = new CColorGrid(lineBox_);
    lineGrid_->Init(&lineColor_, kColorLineGrid, false);
    lineLayout->addWidget(lineGrid_);
    layout->addWidget(lineBox_, 0, 1);
    textBox_ = new QGroupBox("Curve Text", this);
    auto* textLayout = new QVBoxLayout(textBox_);
    textGrid_ = new CColorGrid(textBox_);
    textGrid_->Init(&textColor_, kColorTextGrid, true);
    textLayout->addWidget(textGrid_);
    layout->addWidget(textBox_, 1, 1);
    connect(lineGrid_, &CColorGrid::ColorCommand, this, [this] { OnColorChosen(true); });
    connect(textGrid_, &CColorGrid::ColorCommand, this, [this] { OnColorChosen(false); });

    auto* controls = new QGridLayout;
    auto addCombo = [&](int id, const char* label, int row) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QString::number(id));
        controls->addWidget(new QLabel(label, this), row, 0);
        controls->addWidget(combo, row, 1);
        // The activated signal comes from the user's choice only, not from setCurrentIndex, so
        // filling the combos in ShowEntry does not write back. The handler gets the item's data,
        // not its index: width 1 sits at index 0.
        connect(combo, &QComboBox::activated, this, [this, id, combo](int index) {
            OnComboChanged(id, combo->itemData(index).toInt());
        });
        return combo;
    };
    width_ = addCombo(kColorWidthCombo, "Width", 0);
    for (int w = 1; w <= 10; ++w)
        width_->addItem(QString::number(w), w);
    pattern_ = addCombo(kColorPatternCombo, "Pattern", 1);
    pattern_->addItem("Solid", 0);
    for (int p = 1; p < kPenStyles; ++p)
        pattern_->addItem(PenStyleName(p, 0xB0001), p);
    point_ = addCombo(kColorPointCombo, "Point", 2);
    for (int p = 0; p < 4; ++p)
        point_->addItem(kPoints[p], p);
    style_ = addCombo(kColorStyleCombo, "Style", 3);
    for (int s = 0; s < 4; ++s)
        style_->addItem(kStyles[s], s);
    rainbow_ = new QCheckBox("Rainbow", this);
    rainbow_->setObjectName(QString::number(kColorRainbowCheck));
    controls->addWidget(rainbow_, 4, 0, 1, 2);
    // The clicked signal is not sent by setChecked, so ShowEntry can set the box without changing
    // an entry.
    connect(rainbow_, &QCheckBox::clicked, this, [this](bool on) { OnRainbow(on); });
    layout->addLayout(controls, 2, 1);
    sample_ = new CColorSample([this](QPainter& painter, const QRect& area) { DrawSample(painter, area); }, this);
    sample_->setObjectName("sample");
    layout->addWidget(sample_, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    auto* defaults = new QPushButton("Default", this);
    defaults->setObjectName(QString::number(kColorDefaultButton));
    defaults->setStatusTip(DefaultsMode() ? "This restores the internal default settings."
                                          : "Loads the colours and lines of new analysis windows.");
    setDefault_ = new QPushButton("Set Default", this);
    setDefault_->setObjectName(QString::number(kColorSetDefaultButton));
    setDefault_->setStatusTip("Makes these colours and lines those of new analysis windows.");
    setDefault_->setVisible(!DefaultsMode());
    buttons->addWidget(defaults);
    buttons->addWidget(setDefault_);
    buttons->addStretch();
    layout->addLayout(buttons, 4, 0, 1, 2);
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
    connect(setDefault_, &QPushButton::clicked, this, [this] { OnSetDefault(); });
    connect(list_, &QListWidget::currentRowChanged, this, [this] { ShowEntry(); });
}

// Finds a combo by the id that Build stored as its object name; null for an id of no combo.
QComboBox* CG2DColorPage::Combo(int id) const
{
    for (QComboBox* combo : {width_, pattern_, point_, style_})
        if (combo->objectName() == QString::number(id))
            return combo;
    return nullptr;
}

namespace colour_page {

// Returns a reference into the shared preference records, so a write through it changes the
// defaults at once. Kinds other than 12 and 13 share the analysis record.
CPlotDefaultRecord& RecordOfKind(int kind)
{
    CPreferenceRecords& records = PreferenceRecords();
    return kind == 12 ? records.performance : kind == 13 ? records.fourier : records.analysis;
}

CColorEntry EntryOfLineStyle(const PlotLineStyle& style)
{
    CColorEntry entry;
    entry.text = style.textColor;
    entry.line = style.lineColor;
    entry.width = style.lineWidth;
    entry.rainbow = style.rainbow;
    entry.point = style.pointStyle;
    // A negative style means none was chosen. The combo has no item for it, so it is shown as
    // normal, and StoreLineStyle recognises that case when it writes back.
    entry.style = style.curveStyle < 0 ? kCurveNormal : style.curveStyle;
    entry.pattern = style.penPattern;
    return entry;
}

void StoreLineStyle(PlotLineStyle& style, const CColorEntry& entry)
{
    style.textColor = entry.text;
    style.lineColor = entry.line;
    style.lineWidth = std::clamp(entry.width, 1, 10);
    style.rainbow = entry.rainbow;
    style.pointStyle = entry.point;
    // A style shown as "Normal" that was none chosen stays none chosen.
    if (!(entry.style == kCurveNormal && style.curveStyle < 0))
        style.curveStyle = entry.style;
    style.penPattern = static_cast<uint8_t>(std::clamp(entry.pattern, 0, 10));
}

} // namespace colour_page

int CG2DColorPage::CurveCount() const
{
    if (DefaultsMode())
        return 10;
    // The smaller of the two counts keeps a curve index valid in SetB, which CurveName and
    // LoadEntries index without a check.
    return std::min(sheet_->PlotCount(), static_cast<int>(sheet_->SetB().size()));
}

std::string CG2DColorPage::CurveName(int curve) const
{
    if (DefaultsMode())
        return "Curve " + std::to_string(curve + 1);
    return sheet_->SetB()[static_cast<size_t>(curve)].yExpression;
}

// Builds the entries in row order: the fixed ones, "Plot All", then ten curves. For kind 5 the
// curves come from PlotDefaults(), for other kinds from the record itself; StoreDefaults makes the
// same choice, and the two must agree.
std::vector<CColorEntry> CG2DColorPage::DefaultEntries() const
{
    const CPlotDefaultRecord& record = colour_page::RecordOfKind(windowKind_);
    const PlotFormatSet& formats = record.formats;
    std::vector<CColorEntry> entries(kFixedEntries);
    auto pen = [](CColorEntry& entry, uint32_t color, int width, int pattern) {
        entry.text = kColorNone;
        entry.line = color;
        entry.width = width;
        entry.pattern = pattern;
    };
    pen(entries[kGridEntry], formats.grid, formats.gridWeight, formats.gridPattern);
    pen(entries[kBackgroundEntry], formats.graphBackground.color, 1, 0);
    pen(entries[kBaselineEntry], formats.baseLine, formats.baseLineWeight, formats.baseLinePattern);
    entries.emplace_back();   // "Plot All"
    for (size_t i = 0; i < 10; ++i)
        entries.push_back(windowKind_ == 5 ? CurveEntry(PlotDefaults().curveStyles[i])
                                           : colour_page::EntryOfLineStyle(record.curves[i]));
    // "Plot All" has no stored values of its own and starts as a copy of the first curve, which is
    // why it is filled after the curves are in.
    entries[kFixedEntries] = entries[kFixedEntries + 1];
    return entries;
}

void CG2DColorPage::StoreDefaults(const std::vector<CColorEntry>& entries) const
{
    CPlotDefaultRecord& record = colour_page::RecordOfKind(windowKind_);
    PlotFormatSet& formats = record.formats;
    formats.grid = entries[kGridEntry].line;
    // Clamping comes before the narrowing: a width of 300 becomes 10, where the bare cast would
    // make it 44.
    formats.gridWeight = static_cast<uint8_t>(std::clamp(entries[kGridEntry].width, 1, 10));
    formats.gridPattern = static_cast<uint8_t>(std::clamp(entries[kGridEntry].pattern, 0, 10));
    formats.graphBackground.color = entries[kBackgroundEntry].line;
    formats.baseLine = entries[kBaselineEntry].line;
    formats.baseLineWeight = static_cast<uint8_t>(std::clamp(entries[kBaselineEntry].width, 1, 10));
    formats.baseLinePattern = static_cast<uint8_t>(std::clamp(entries[kBaselineEntry].pattern, 0, 10));
    // Starting at FirstCurve() leaves out the "Plot All" entry, whose changes are already in the
    // curve entries. At most ten curves are written.
    for (size_t i = static_cast<size_t>(FirstCurve()), n = 0; i < entries.size() && n < 10; ++i, ++n) {
        if (windowKind_ == 5)
            StoreCurveEntry(PlotDefaults().curveStyles[n], entries[i]);
        else
            colour_page::StoreLineStyle(record.curves[n], entries[i]);
    }
}

// Fills entries_ and sets plotAll_, from the defaults or from the document's styles and the
// sheet's working plots. The pushes must follow the order of the entry constants, because other
// methods reach the fixed entries by those.
void CG2DColorPage::LoadEntries()
{
    if (DefaultsMode()) {
        entries_ = DefaultEntries();
        plotAll_ = kFixedEntries;
        return;
    }
    entries_.clear();
    const CPlotStyles& styles = doc_->plotStyles;
    auto pen = [](const CPlotPenStyle& style) {
        CColorEntry entry;
        entry.text = kColorNone;
        entry.line = style.color;
        entry.width = style.width;
        entry.pattern = style.style;
        return entry;
    };
    entries_.push_back(pen(styles.grid));
    CColorEntry background;
    background.text = kColorNone;
    background.line = styles.background;
    entries_.push_back(background);
    entries_.push_back(pen(styles.baseline));
    const std::vector<CPlot>& plots = sheet_->SetB();
    const int count = CurveCount();
    // Without curves there is no "Plot All" row and plotAll_ is -1, so code that uses it as an
    // index must test it first.
    plotAll_ = count > 0 ? kFixedEntries : -1;
    if (count > 0)
        entries_.emplace_back();   // "Plot All" shows the first curve's values
    for (int i = 0; i < count; ++i)
        entries_.push_back(CurveEntry(plots[static_cast<size_t>(i)].style));
    if (plotAll_ >= 0)
        entries_[static_cast<size_t>(plotAll_)] = entries_[static_cast<size_t>(FirstCurve())];
}

CColorEntry CG2DColorPage::CurveEntry(const CCurveStyle& style)
{
    CColorEntry entry;
    // The style holds colours as signed numbers; the cast keeps the bits, so special colour codes
    // survive the way here and back through StoreCurveEntry.
    entry.text = static_cast<uint32_t>(style.textColor);
    entry.line = static_cast<uint32_t>(style.lineColor);
    entry.width = style.lineWidth;
    entry.rainbow = style.rainbow;
    entry.point = style.pointStyle;
    entry.style = style.curveStyle < 0 ? kCurveNormal : style.curveStyle;
    entry.pattern = style.pattern;
    return entry;
}

void CG2DColorPage::StoreCurveEntry(CCurveStyle& style, const CColorEntry& entry)
{
    style.textColor = static_cast<int32_t>(entry.text);
    style.lineColor = static_cast<int32_t>(entry.line);
    style.lineWidth = std::clamp(entry.width, 1, 10);
    style.rainbow = entry.rainbow;
    style.pointStyle = entry.point;
    style.curveStyle = entry.style;
    style.pattern = static_cast<uint8_t>(std::clamp(entry.pattern, 0, 10));
}

// Rebuilds the rows from entries_, so LoadEntries has to run first. The selected row is kept where
// it still exists: row 12 of a list that now has 8 rows becomes row 7.
void CG2DColorPage::RefreshCurveNames()
{
    const int selected = std::max(list_->currentRow(), 0);
    // Clearing and refilling the list changes the current row; with signals on, ShowEntry would
    // run on a half-filled list. The caller has to refresh the controls itself.
    const QSignalBlocker block(list_);
    list_->clear();
    for (const char* name : {"Grid", "Graph Background", "Baseline Color"})
        list_->addItem(name);
    if (plotAll_ >= 0)
        list_->addItem("Plot All");
    for (int i = FirstCurve(); i < static_cast<int>(entries_.size()); ++i)
        list_->addItem(QString::fromStdString(CurveName(i - FirstCurve())));
    list_->setCurrentRow(std::min(selected, list_->count() - 1));
}

void CG2DColorPage::OnInitDialog()
{
    // Taken before anything can change, because OnDefault writes to the shared records at once in
    // this mode and OnCancel needs the old values.
    if (DefaultsMode())
        openedDefaults_ = {colour_page::RecordOfKind(windowKind_), PreferenceRecords().analysisExtras,
                           PlotDefaults().curveStyles};
    LoadEntries();
    opened_ = entries_;
    RefreshCurveNames();
    // The sheet's curve is shown first.
    list_->setCurrentRow(plotAll_ >= 0 ? FirstCurve() + (sheet_ ? sheet_->SelectedCurve() : 0) : 0);
    // Called directly because the list sends no signal when the chosen row is already the current
    // one.
    ShowEntry();
}

// Moves the selection only while a curve is shown; a selected fixed entry or "Plot All" stays.
// Changing the row runs ShowEntry through the list's signal.
void CG2DColorPage::OnSetActive()
{
    // A curve shown follows the curve the other pages chose.
    if (sheet_ && plotAll_ >= 0 && IsCurve(Selected()) && Selected() - FirstCurve() != sheet_->SelectedCurve())
        list_->setCurrentRow(FirstCurve() + sheet_->SelectedCurve());
}

int CG2DColorPage::Selected() const
{
    // Checks the row against entries_, not against the list, so a result of 0 or more can index
    // entries_. No row, or one without an entry, gives -1.
    const int row = list_->currentRow();
    return row >= 0 && row < static_cast<int>(entries_.size()) ? row : -1;
}

// Decides whether width and pattern can be chosen; the background is a plain fill and has neither.
bool CG2DColorPage::HasPen(int entry) const
{
    return entry == kGridEntry || entry == kBaselineEntry || IsCurve(entry) || entry == plotAll_;
}

void CG2DColorPage::ShowEntry()
{
    const int entry = Selected();
    if (entry < 0)
        return;
    // While the flag is set, OnColorChosen and OnComboChanged ignore signals, so filling the
    // controls cannot write half-shown values into the entry.
    showing_ = true;
    const CColorEntry& shown = entries_[static_cast<size_t>(entry)];
    const bool curve = IsCurve(entry) || entry == plotAll_;
    lineBox_->setTitle(curve ? "Curve Line" : list_->item(entry)->text());
    // Makes the curve the sheet's selected one, which OnSetActive reads when the page is shown
    // again.
    if (IsCurve(entry) && sheet_)
        sheet_->SetSelectedCurve(entry - FirstCurve());
    lineGrid_->SetItemColor(shown.line);
    lineColor_ = shown.line;
    textColor_ = shown.text;
    textGrid_->SetItemColor(shown.text);
    textGrid_->SetEnabled(curve);
    auto select = [](QComboBox* combo, int value, bool enabled) {
        // A value without an item selects the first one: for width 12 findData gives -1 and the
        // combo shows 1. The entry keeps 12 until the user picks another width. A combo that does
        // not apply is left blank.
        combo->setCurrentIndex(enabled ? std::max(combo->findData(value), 0) : -1);
        combo->setEnabled(enabled);
    };
    select(width_, shown.width, HasPen(entry));
    select(pattern_, shown.pattern, HasPen(entry));
    select(point_, shown.point, curve && shown.style != kCurveArrow);
    select(style_, shown.style, curve);
    rainbow_->setEnabled(curve);
    rainbow_->setChecked(curve && shown.rainbow != 0);
    showing_ = false;
    sample_->update();
}

// Copies the colour from the clicked grid into the selected entry, the line colour for one grid
// and the text colour for the other. The document is left alone until the entries are stored.
void CG2DColorPage::OnColorChosen(bool lineGrid)
{
    const int entry = Selected();
    if (entry < 0 || showing_)
        return;
    const uint32_t color = lineGrid ? lineGrid_->GetItemColor() : textGrid_->GetItemColor();
    auto apply = [&](CColorEntry& target) { (lineGrid ? target.line : target.text) = color; };
    apply(entries_[static_cast<size_t>(entry)]);
    // "Plot All" gives the colour to every curve.
    if (entry == plotAll_)
        for (size_t i = static_cast<size_t>(FirstCurve()); i < entries_.size(); ++i)
            apply(entries_[i]);
    SetModified(true);
    sample_->update();
}

void CG2DColorPage::OnComboChanged(int id, int value)
{
    const int entry = Selected();
    if (entry < 0 || showing_)
        return;
    // Changes just the one property the combo stands for, so "Plot All" can give every curve the
    // same width and leave their other values different.
    auto apply = [&](CColorEntry& target) {
        switch (id) {
        case kColorWidthCombo: target.width = value; break;
        case kColorPatternCombo: target.pattern = value; break;
        case kColorPointCombo: target.point = value; break;
        case kColorStyleCombo: target.style = value; break;
        default: break;
        }
    };
    apply(entries_[static_cast<size_t>(entry)]);
    if (entry == plotAll_)
        for (size_t i = static_cast<size_t>(FirstCurve()); i < entries_.size(); ++i) {
            // A digital curve keeps its style.
            const bool digital = sheet_ && sheet_->SetB()[i - static_cast<size_t>(FirstCurve())].digital;
            // Only the style choice passes over digital curves; width, pattern and point still
            // reach them.
            if (id != kColorStyleCombo || !digital)
                apply(entries_[i]);
        }
    // The Arrow style has no markers.
    point_->setEnabled(entries_[static_cast<size_t>(entry)].style != kCurveArrow);
    SetModified(true);
    sample_->update();
}

// Needs no showing_ test, since it runs on clicks alone. The sample does not draw the rainbow
// setting and is not repainted.
void CG2DColorPage::OnRainbow(bool on)
{
    const int entry = Selected();
    if (entry < 0)
        return;
    entries_[static_cast<size_t>(entry)].rainbow = on ? 1 : 0;
    if (entry == plotAll_)
        for (size_t i = static_cast<size_t>(FirstCurve()); i < entries_.size(); ++i)
            entries_[i].rainbow = on ? 1 : 0;
    SetModified(true);
}

// Writes a set of entries to the defaults or to the document: OnOK passes the edited entries,
// OnCancel the opening ones. The curves go to the document's plots and, if asked, to the sheet's
// working plots as well.
void CG2DColorPage::StoreEntries(const std::vector<CColorEntry>& entries, bool toWorkingPlots)
{
    if (DefaultsMode()) {
        StoreDefaults(entries);
        return;
    }
    CPlotStyles& styles = doc_->plotStyles;
    auto pen = [](CPlotPenStyle& target, const CColorEntry& entry) {
        target.color = entry.line;
        target.width = static_cast<uint8_t>(std::clamp(entry.width, 1, 10));
        target.style = static_cast<uint8_t>(std::clamp(entry.pattern, 0, 10));
    };
    pen(styles.grid, entries[kGridEntry]);
    styles.background = entries[kBackgroundEntry].line;
    pen(styles.baseline, entries[kBaselineEntry]);
    std::vector<CPlot>* plots = doc_->PlotArray();
    for (size_t i = static_cast<size_t>(FirstCurve()); i < entries.size(); ++i) {
        const size_t plot = i - static_cast<size_t>(FirstCurve());
        // The document may have no plot array, or fewer plots than the page has curves; those
        // curves are skipped here but can still reach the working plots.
        if (plots && plot < plots->size())
            StoreCurveEntry((*plots)[plot].style, entries[i]);
        if (toWorkingPlots && plot < sheet_->SetB().size())
            StoreCurveEntry(sheet_->SetB()[plot].style, entries[i]);
    }
}

// On a sheet this loads the analysis defaults into entries_ only, and the document changes when
// the entries are stored. In defaults mode the records themselves are reset first and the entries
// read again from them.
void CG2DColorPage::OnDefault()
{
    if (DefaultsMode()) {
        // The kind's built-in colours at once (Cancel writes back what the page opened on).
        CPreferenceRecords& records = PreferenceRecords();
        if (windowKind_ == 12) {
            ResetPlotColors(records.performance);
        } else if (windowKind_ == 13) {
            ResetPlotColors(records.fourier);
            for (PlotLineStyle& style : records.fourier.curves)
                style.curveStyle = 0;
        } else {
            ResetAnalysisPlotColors();
            PlotDefaults().curveStyles = BuiltInPlotDefaults().curveStyles;
        }
        // Read back after the reset, so the page shows what the records now hold, "Plot All"
        // included.
        entries_ = DefaultEntries();
        SetModified(true);
        ShowEntry();
        return;
    }
    const PlotFormatSet& formats = PreferenceRecords().analysis.formats;
    // Unlike the helpers that build entries, this one leaves the text colour alone; the fixed
    // entries already carry none.
    auto pen = [](CColorEntry& entry, uint32_t color, int width, int pattern) {
        entry.line = color;
        entry.width = width;
        entry.pattern = pattern;
    };
    pen(entries_[kGridEntry], formats.grid, formats.gridWeight, formats.gridPattern);
    entries_[kBackgroundEntry].line = formats.graphBackground.color;
    pen(entries_[kBaselineEntry], formats.baseLine, formats.baseLineWeight, formats.baseLinePattern);
    const auto& styles = PlotDefaults().curveStyles;
    // More curves than default styles start over: with ten styles the eleventh curve, index 10,
    // takes style 0.
    for (size_t i = static_cast<size_t>(FirstCurve()); i < entries_.size(); ++i)
        entries_[i] = CurveEntry(styles[(i - static_cast<size_t>(FirstCurve())) % styles.size()]);
    if (plotAll_ >= 0)
        entries_[static_cast<size_t>(plotAll_)] = entries_[static_cast<size_t>(FirstCurve())];
    SetModified(true);
    ShowEntry();
}

// Writes the shown entries to the analysis defaults at once, without waiting for OK. On a sheet,
// OnCancel restores the document's styles and does not take this back.
void CG2DColorPage::OnSetDefault()
{
    PlotFormatSet& formats = PreferenceRecords().analysis.formats;
    formats.grid = entries_[kGridEntry].line;
    formats.gridWeight = static_cast<uint8_t>(std::clamp(entries_[kGridEntry].width, 1, 10));
    formats.gridPattern = static_cast<uint8_t>(std::clamp(entries_[kGridEntry].pattern, 0, 10));
    formats.graphBackground.color = entries_[kBackgroundEntry].line;
    formats.baseLine = entries_[kBaselineEntry].line;
    formats.baseLineWeight = static_cast<uint8_t>(std::clamp(entries_[kBaselineEntry].width, 1, 10));
    formats.baseLinePattern = static_cast<uint8_t>(std::clamp(entries_[kBaselineEntry].pattern, 0, 10));
    auto& styles = PlotDefaults().curveStyles;
    // With three curves on the page only the first three default styles change; the others keep
    // their values.
    for (size_t i = static_cast<size_t>(FirstCurve()), n = 0; i < entries_.size() && n < styles.size(); ++i, ++n)
        StoreCurveEntry(styles[n], entries_[i]);
}

void CG2DColorPage::OnOK()
{
    // A page that was never opened has no entries, and StoreEntries would index the fixed ones in
    // an empty vector.
    if (IsInitialized())
        StoreEntries(entries_, true);
}

void CG2DColorPage::OnCancel()
{
    if (DefaultsMode()) {
        colour_page::RecordOfKind(windowKind_) = openedDefaults_.record;
        // Kind 5 keeps its curve styles in PlotDefaults(), outside the record, so restoring the
        // record alone would leave the curves changed.
        if (windowKind_ == 5) {
            PreferenceRecords().analysisExtras = openedDefaults_.extras;
            PlotDefaults().curveStyles = openedDefaults_.styles;
        }
        return;
    }
    // The false leaves the sheet's working plots untouched; only the document gets its opening
    // styles back.
    StoreEntries(opened_, false);
}

void CG2DColorPage::DrawSample(QPainter& painter, const QRect& frame)
{
    using namespace colour_page;
    // A paint can come before OnInitDialog has loaded the entries; the fixed ones are indexed
    // below without further checks.
    if (entries_.size() < kFixedEntries)
        return;
    painter.fillRect(frame, Qt::white);
    const QFontMetrics metrics(painter.font());
    const int textHeight = metrics.height();
    // The left margin holds the widest axis label, "-100", plus 4 pixels; the strip kept free
    // below the graph takes the curve's name.
    const QRect graph(QPoint(metrics.horizontalAdvance("-100") + 4, 10),
                      QPoint(frame.right() - textHeight / 2, frame.bottom() - textHeight));
    painter.fillRect(graph, ToQColor(entries_[kBackgroundEntry].line, Qt::white));
    painter.setPen(Qt::black);
    painter.drawText(QPoint(2, graph.top() + metrics.ascent() / 2), "100");
    painter.drawText(QPoint(2, graph.center().y() + metrics.ascent() / 2), "0");
    painter.drawText(QPoint(2, graph.bottom() + metrics.ascent() / 2), "-100");
    // The frame in the grid pen, the grid lines every fifth of the graph in its pattern.
    const CColorEntry& grid = entries_[kGridEntry];
    QPen gridPen = EntryPen(grid);
    // The frame takes the grid's colour and width but is solid; the pattern applies to the inner
    // lines only.
    painter.setPen(QPen(gridPen.color(), gridPen.width()));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(graph);
    painter.setPen(gridPen);
    for (int i = 1; i < 5; ++i) {
        // Multiplying before dividing keeps the lines evenly spread: for a width of 203 the fourth
        // lies at 162, where dividing first would give 160.
        const int x = graph.left() + graph.width() * i / 5;
        const int y = graph.top() + graph.height() * i / 5;
        painter.drawLine(x, graph.top(), x, graph.bottom());
        painter.drawLine(graph.left(), y, graph.right(), y);
    }
    // The sample curve: a decaying sine in the selected curve's pen (the first curve's for a fixed
    // entry).
    const int selected = Selected();
    // With no row and no curves both values are -1 and compare equal; the result is still -1 and
    // the test below skips the curve.
    const int curveEntry = IsCurve(selected) || selected == plotAll_ ? selected : (plotAll_ >= 0 ? FirstCurve() : -1);
    if (curveEntry >= 0) {
        const CColorEntry& curve = entries_[static_cast<size_t>(curveEntry)];
        painter.setPen(EntryPen(curve));
        QPolygon points;
        for (int i = 0; i <= 40; ++i) {
            const double t = i / 40.0;
            // Starts at 1 and fades while swinging. In a graph 100 high the first point lies 45
            // pixels above the centre (1 * 100 / 2 * 0.9); at t = 0.25 the value is about -0.53,
            // which is 23 pixels below it.
            const double y = std::exp(-2.5 * t) * std::cos(12.0 * t);
            points << QPoint(graph.left() + static_cast<int>(t * graph.width()),
                             graph.center().y() - static_cast<int>(y * graph.height() / 2 * 0.9));
        }
        painter.drawPolyline(points);
        // Rows and entries share their index, so the entry number finds the name. "Plot All" shows
        // the first curve's name instead of its own row text.
        const QString name = list_->item(curveEntry == plotAll_ ? FirstCurve() : curveEntry)->text();
        painter.setPen(ToQColor(curve.text, Qt::black));
        painter.drawText(QPoint(graph.left(), frame.bottom() - 2), name);
    }
    // The baseline across the middle.
    painter.setPen(EntryPen(entries_[kBaselineEntry]));
    // Drawn last, so the baseline lies over the curve and the grid lines where they cross.
    painter.drawLine(graph.left(), graph.center().y(), graph.right(), graph.center().y());
}
