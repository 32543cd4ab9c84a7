/*
 * Edits the colors and fonts of a circuit's pages and paints a sample of the selected element.
 * Both constructors flatten the elements into parallel arrays: values_ holds the edited value,
 * opened_ the one at opening, and rows_ the section, page and element it belongs to. The base
 * page's entries are given pointers into values_, so code that reads values_ first calls
 * StoreEntries, and code that changes it calls ReloadEntries afterwards. A schematic circuit keeps
 * its values as keys of each page, while a text circuit has one set of settings shared by its
 * pages. OK writes back through whichever store the constructor was given.
 */
#include "gui/circuit_color_page.h"

#include "gui/colour_grid.h"
#include "gui/draw_context.h"
#include "gui/draw_fonts.h"
#include "gui/schematic_paint.h"
#include "plots/dynamic_mode.h"
#include "plots/plot_default_records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cstring>

namespace circuit_color_page {

// Takes the list by value, so the caller's order stays as it is. The comparison is by character
// code, not by language: "Digital 1" comes before "Digital F", and that before "Digital Path" and
// "Digital R".
std::vector<CCirDisplayElement> Sorted(std::vector<CCirDisplayElement> elements)
{
    std::stable_sort(elements.begin(), elements.end(),
                     [](const CCirDisplayElement& a, const CCirDisplayElement& b) { return std::strcmp(a.name, b.name) < 0; });
    return elements;
}

// The sample's colour of an element of the current page (black when the page has none).
uint32_t ColorOf(const CColorFontPage& page, int helpId)
{
    // Reads the edited value, so the sample shows a color before it is stored by OK.
    const CColorFontEntry* entry = page.FindEntry(helpId);
    return entry ? entry->edited.color : 0;
}

// The selected element's font comes from ShownFont and not from its entry; other elements use
// their edited entry. An element the page lacks gets the default font, so the caller can draw in
// either case.
FontSpec FontOf(const CColorFontPage& page, int helpId)
{
    // The test for a negative index must come first, because the entries are indexed with it.
    if (page.CurrentEntry() >= 0 && page.Entries()[page.CurrentEntry()].helpId == helpId)
        return page.ShownFont();
    const CColorFontEntry* entry = page.FindEntry(helpId);
    if (entry)
        return entry->edited;
    FontSpec font;
    font.SetDefault();
    return font;
}

// The font stays selected in the context after the call. Callers use this to measure further text
// in the same font, and have to call Release on the selection when they are done.
void Text(CDrawContext& dc, CFontSelection& fonts, const FontSpec& font, uint32_t color, const QString& text,
          const QRect& rect, unsigned format)
{
    fonts.Select(dc, font);
    dc.SetTextColor(color);
    dc.DrawText(text, rect, format | kTextSingleLine);
}

void Dot(CDrawContext& dc, uint32_t color, QPoint at)
{
    // The square is centred on the point: for x = 10 it covers the pixels 8 to 12.
    dc.FillRect(QRect(at.x() - 2, at.y() - 2, 5, 5), color);
}

void Line(QPainter& painter, uint32_t color, QPoint a, QPoint b, Qt::PenStyle style = Qt::SolidLine)
{
    // Colors keep red in the lowest byte, then green, then blue, so 0x0000FF is pure red. QColor
    // takes the three parts separately, hence the shifts.
    QPen pen(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    pen.setStyle(style);
    // The pattern is set only for the custom style, since setDashPattern itself turns a pen into a
    // custom dashed one.
    if (style == Qt::CustomDashLine)
        pen.setDashPattern({3, 3});
    painter.setPen(pen);
    painter.drawLine(a, b);
}

// The colour of a text circuit's page settings that an element (help id) stands for; null for the
// text itself, whose colour goes with its font.
uint32_t TextPageSettings::*TextColorField(int helpId)
{
    // Returning a pointer to member lets reading and storing share this one table, so the two
    // directions cannot disagree about which field an element means.
    switch (helpId) {
    case 19155: return &TextPageSettings::commentColor;
    case 19129: return &TextPageSettings::keywordColor;
    case 19130: return &TextPageSettings::errorColor;
    case 19119: return &TextPageSettings::disabledColor;
    case 19156: return &TextPageSettings::backgroundColor;
    case 19131: return &TextPageSettings::searchColor;
    case 19135: return &TextPageSettings::encryptedColor;
    default: return nullptr;
    }
}

// Gives an element the form the base page edits. A color element carries a default font that has
// no meaning of its own; only the text element takes face, size and style from the settings.
FontSpec TextSettingsValue(const TextPageSettings& settings, const CCirDisplayElement& element)
{
    FontSpec value;
    value.SetDefault();
    if (uint32_t TextPageSettings::*field = TextColorField(element.helpId)) {
        value.color = settings.*field;
        return value;
    }
    value.color = settings.textColor;
    value.height = static_cast<int16_t>(settings.size);
    value.faceIndex = static_cast<uint16_t>(GetFaceIndex(settings.face.c_str()));
    value.styleBits = static_cast<uint8_t>(settings.style);
    return value;
}

// The reverse of TextSettingsValue. For a color element nothing but the color may be stored, or
// its placeholder font would overwrite the real one of the text.
void StoreTextSettingsValue(TextPageSettings& settings, const CCirDisplayElement& element, const FontSpec& value)
{
    if (uint32_t TextPageSettings::*field = TextColorField(element.helpId)) {
        settings.*field = value.color;
        return;
    }
    settings.textColor = value.color;
    settings.face = GetFaceName(value.faceIndex);
    settings.size = value.height;
    settings.style = value.styleBits;
}

} // namespace circuit_color_page

using namespace circuit_color_page;

// Each row gives the shown name, the help id that identifies the element in this code, the entry
// flags, the page's property key and the name of the default item. The list is a static object
// whose address matters: AddPage recognises it by comparing addresses, so this must go on
// returning the same vector.
const std::vector<CCirDisplayElement>& SchematicDisplayElements()
{
    static const std::vector<CCirDisplayElement> kElements = {
        {"Match Color Background", 19131, 0x01, "Search Color", "CIR Text Search"},
        {"Schematic Background", 19156, 0x81, "Background Color", "Circuit Background"},
        {"Title Block Border", 19175, 0x01, "Title Block Border Color", "Title Block Border"},
        {"Text Banner", 19172, 0x03, kBannerTextKey, "Text Banner Text"},
        {"Text Banner Background", 19173, 0x01, kBannerBackgroundKey, "Text Banner Background"},
        {"Grid", 19174, 0x01, "Grid Color", "CIR Grid"},
        {"Graph Paper", 19176, 0x01, "Graph Paper Color", "CIR Graph Paper"},
        {"Component", 19108, 0x01, "Component Color", "Component"},
        {"Default Attribute Text", 19109, 0x03, "Attribute Text", "Attribute Text"},
        {"Wire", 19111, 0x01, "Wire Color", "Wire"},
        {"Bus", 19112, 0x01, "Bus Color", "Bus"},
        {"Digital Path", 19123, 0x01, "Digital Path Color", "Digital Path"},
        {"Select", 19113, 0x01, "Select Color", "Select"},
        {"Anchor", 19116, 0x01, "Anchor Color", "Anchor"},
        {"Disabled", 19119, 0x01, "Disabled Color", "CIR Disabled"},
        {"Block Select", 19114, 0x01, "Block Select Color", "Block Select"},
        {"Select Box", 19122, 0x01, "Select Box Color", "Select Box"},
        {"Node Highlight", 19124, 0x01, "Node Highlight Color", "CIR Node Highlight"},
        {"Node Number", 19115, 0x03, "Node Number", "Node Number"},
        {"Node Voltage", 19117, 0x03, "Node Voltage Color", "Node Voltage"},
        {"Dynamic AC Display Background", 19118, 0x01, "Dynamic AC Voltage Color", "Dynamic AC Voltage"},
        {"Current", 19183, 0x03, "Current", "CIR Current"},
        {"Power/Condition", 19184, 0x03, "Power/Condition", "CIR Power"},
        {"Pin Connection", 19120, 0x03, "Pin Connection", "Pin"},
        {"Pin Markers", 19121, 0x01, "Pin Marker Color", "Pin Markers"},
        {"Digital 0", 19148, 0x01, "Digital 0 Color", "Digital 0"},
        {"Digital R", 19149, 0x01, "Digital R Color", "Digital R"},
        {"Digital F", 19150, 0x01, "Digital F Color", "Digital F"},
        {"Digital 1", 19151, 0x01, "Digital 1 Color", "Digital 1"},
        {"Digital X", 19152, 0x01, "Digital X Color", "Digital X"},
        {"Digital Z", 19153, 0x01, "Digital Z Color", "Digital Z"},
    };
    return kElements;
}

// Some ids and keys are shared with the schematic list, but not the default items: 19119 is stored
// under "Disabled Color" in both, yet its default is "CIR Disabled" there and "CIR Text Area
// Disabled" here.
const std::vector<CCirDisplayElement>& TextPageDisplayElements()
{
    static const std::vector<CCirDisplayElement> kElements = {
        {"Text Area", 19157, 0x43, "Font", "Circuit Text Area"},
        {"Text Area Comment", 19155, 0x01, "Comment Color", "Circuit Text Area Comment"},
        {"Text Area KeyWord", 19129, 0x01, "KeyWord Color", "CIR KeyWord"},
        {"Text Area Error", 19130, 0x01, "Error Color", "CIR Error"},
        {"Disabled", 19119, 0x01, "Disabled Color", "CIR Text Area Disabled"},
        {"Text Area Background", 19156, 0x01, "Background Color", "Circuit Text Area Background"},
        {"Match Color Background", 19131, 0x01, "Search Color", "CIR Text Area Search"},
    };
    return kElements;
}

// The keys are null because these values live in the text circuit's settings and not in page keys.
// Code that uses a row's key must not be reached for this list, which is why OnOK returns early
// for a text circuit.
const std::vector<CCirDisplayElement>& TextCircuitDisplayElements()
{
    static const std::vector<CCirDisplayElement> kElements = {
        {"Text", 19157, 0x43, nullptr, "Text Text"},
        {"Text Comment", 19155, 0x01, nullptr, "Text Comment"},
        {"Text KeyWord", 19129, 0x01, nullptr, "Text KeyWord"},
        {"Text Error", 19130, 0x01, nullptr, "Text Error"},
        {"Text Disabled", 19119, 0x01, nullptr, "Text Disabled"},
        {"Text Background", 19156, 0x01, nullptr, "Text Background"},
        {"Match Color Background", 19131, 0x01, nullptr, "Text Search"},
        {"Text Encrypted", 19135, 0x01, nullptr, "Text Encrypt"},
    };
    return kElements;
}

// Finds a value in steps, the later ones winning: the built-in default font, the named default
// item, the color PageColorDefault supplies, and last the page's own key. The fallback is passed
// along to the key readers for a page that has no such key.
FontSpec DisplayElementValue(const std::vector<CKeptKey>& keys, const CCirDisplayElement& element)
{
    FontSpec fallback;
    fallback.SetDefault();
    if (const CNamedItem* item = FindNamedItem(element.defaultName))
        fallback = item->font;
    uint32_t painter = 0;
    // Replaces the color alone; the face and size of the named item remain part of the fallback.
    if (PageColorDefault(element.key, &painter))
        fallback.color = painter;
    if (element.flags & kColorEntryFont)
        return PageKeyFont(keys, element.key, fallback);
    fallback.color = PageKeyColor(keys, element.key, fallback.color);
    return fallback;
}

// Builds entries for the pages of all sections at once; the base page then shows those whose key
// is the current one. Edits made on one page are therefore still held when the user changes to
// another.
CCirColorFontPage::CCirColorFontPage(const CCTDoc& doc, CCircuitProperties& props, int section, int page)
    : CColorFontPage(438, "Color/Font"), doc_(doc), props_(props), startKey_(CirPageKey(section, page))
{
    AddPageRow();
    // Section names are put before the page names only when there is more than one section, as
    // "section:page".
    const bool named = doc.circuit.SectionCount() > 1;
    bool startFound = false;
    for (int s = 0; s < doc.circuit.SectionCount(); ++s) {
        const CCirSection& entry = doc.circuit.sections[static_cast<size_t>(s)];
        for (int p = 0; p < entry.PageCount(); ++p) {
            const CCirPage& shown = *entry.Page(p);
            // Also protects AddPage, which dereferences the property keys without a check of its
            // own.
            if (!shown.exists || !PagePropertyKeys(props, s, p))
                continue;
            AddPage(s, p, shown.IsTextPage() ? TextPageDisplayElements() : SchematicDisplayElements());
            const QString name = QString::fromStdString(shown.name);
            pageCombo_->addItem(named ? QString::fromStdString(entry.name) + ":" + name : name, CirPageKey(s, p));
            startFound = startFound || CirPageKey(s, p) == startKey_;
        }
    }
    // The requested page may have been skipped above. The first listed page then takes its place,
    // so that the current key has entries; with no page listed the key stays as it was.
    if (!startFound && pageCombo_->count() > 0)
        startKey_ = pageCombo_->itemData(0).toUInt();
    SetCurrentKey(startKey_);
}

// One set of entries serves the whole document, so all rows and page items carry the key of
// section 0, page 0.
CCirColorFontPage::CCirColorFontPage(const CCTDoc& doc, CTextCircuitProperties& text, CCircuitProperties& props,
                                     int page)
    : CColorFontPage(438, "Color/Font"), doc_(doc), props_(props), startKey_(CirPageKey(0, 0)), text_(&text)
{
    // Has to come first, because it creates the combo box that is filled further down.
    AddPageRow();
    saveOptions_ = new QCheckBox("Save Options to File", this);
    saveOptions_->setObjectName(QString::number(kCirColorFontSaveOptions));
    saveOptions_->setStatusTip("Saves color choice and SPICE type in a SPICE file.");
    saveOptions_->setFont(SetDefaultButton()->font());
    saveOptions_->setChecked(text.saveOptions);
    connect(saveOptions_, &QCheckBox::clicked, this, [this] { SetModified(true); });
    // Right of "Set Default".
    auto* grid = static_cast<QGridLayout*>(layout());
    // The button sits in a nested row whose position in the grid is not assumed. Items that are
    // not horizontal rows give null from the cast, and indexOf gives -1 for a row without the
    // button.
    for (int i = 0; i < grid->count(); ++i)
        if (auto* row = qobject_cast<QHBoxLayout*>(grid->itemAt(i)->layout())) {
            const int at = row->indexOf(SetDefaultButton());
            if (at >= 0) {
                row->insertWidget(at + 1, saveOptions_);
                break;
            }
        }
    // The set is the document's, whatever page shows it: every page's item stands for it.
    static const std::vector<CCirDisplayElement> kSorted = Sorted(TextCircuitDisplayElements());
    // The rows keep pointers to these elements, so the sorted list is static and outlives the
    // page.
    for (const CCirDisplayElement& element : kSorted) {
        values_.push_back(TextSettingsValue(text.page, element));
        opened_.push_back(values_.back());
        rows_.push_back({0, 0, &element});
        AddEntry(element.name, element.helpId, element.flags, &values_.back(), startKey_);
    }
    // A document without a first section gives null here and leaves the combo box empty.
    const CCirSection* main = doc.circuit.GetSection(0);
    for (int p = 0; main && p < main->PageCount(); ++p)
        if (main->Page(p)->exists)
            pageCombo_->addItem(QString::fromStdString(main->Page(p)->name), startKey_);
    // Keeps the start row inside the list: page 5 of three items becomes row 2. With an empty list
    // the upper bound is -1 and the outer max makes it 0.
    startRow_ = std::max(0, std::min(page, pageCombo_->count() - 1));
    SetCurrentKey(startKey_);
}

// Adds the page row beneath whatever the base class has laid out; it relies on the base
// constructor having installed a grid layout, as the cast is unchecked.
void CCirColorFontPage::AddPageRow()
{
    setStatusTip("Sets the colors and fonts of this circuit's pages.");
    auto* grid = static_cast<QGridLayout*>(layout());
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Page", this));
    pageCombo_ = new QComboBox(this);
    pageCombo_->setObjectName(QString::number(kCirColorFontPageCombo));
    pageCombo_->setStatusTip("Chooses the page whose colors and fonts are shown.");
    row->addWidget(pageCombo_, 1);
    auto* setAll = new QPushButton("Set All with Current Data", this);
    setAll->setObjectName(QString::number(kCirColorFontSetAll));
    setAll->setStatusTip("Gives every page of the circuit the colors and fonts of the page shown.");
    row->addWidget(setAll);
    grid->addLayout(row, grid->rowCount(), 0, 1, 3);
    DefaultButton()->setStatusTip(
        "Replaces this circuit's properties with those from the Default Properties for New Circuits dialog box.");
    SetDefaultButton()->setStatusTip("Makes the colors and fonts of the page shown the defaults of new circuits.");
    connect(setAll, &QPushButton::clicked, this, [this] { OnSetAllWithCurrentData(); });
    // The activated signal comes only from the user's choice, so setting the index in OnInitDialog
    // does not run OnSelchangePage.
    connect(pageCombo_, &QComboBox::activated, this, [this](int item) { OnSelchangePage(item); });
}

// Appends one page's elements to the three parallel arrays. The caller must have made sure that
// the page has property keys.
void CCirColorFontPage::AddPage(int section, int page, const std::vector<CCirDisplayElement>& elements)
{
    const std::vector<CKeptKey>& keys = *PagePropertyKeys(props_, section, page);
    static const std::vector<CCirDisplayElement> kSchematic = Sorted(SchematicDisplayElements());
    static const std::vector<CCirDisplayElement> kText = Sorted(TextPageDisplayElements());
    // The list is identified by address, not by content: anything other than the schematic list
    // itself is treated as the text page list. The sorted copies are static because rows_ points
    // into them.
    const std::vector<CCirDisplayElement>& sorted = &elements == &SchematicDisplayElements() ? kSchematic : kText;
    for (const CCirDisplayElement& element : sorted) {
        values_.push_back(DisplayElementValue(keys, element));
        opened_.push_back(values_.back());
        rows_.push_back({section, page, &element});
        // The entry receives the address of the value just added, so values_ must not move its
        // elements while more pages are appended. Later code assigns to the elements in place for
        // the same reason.
        AddEntry(element.name, element.helpId, element.flags, &values_.back(),
                 CirPageKey(section, page));
    }
}

void CCirColorFontPage::OnInitDialog()
{
    CColorFontPage::OnInitDialog();
    // In a text circuit all items hold the same key, so findData could only find the first one;
    // the row worked out by the constructor is used instead.
    const int item = text_ ? startRow_ : pageCombo_->findData(CurrentKey());
    pageCombo_->setCurrentIndex(item >= 0 ? item : 0);
}

// Tells whether the sample should be drawn as a text page. A text circuit is text throughout, so
// its pages are not looked up.
bool CCirColorFontPage::IsTextKey(uint32_t key) const
{
    if (text_)
        return true;
    // The key holds the section in its low 16 bits and the page above them: 0x00020001 means
    // section 1, page 2. A section or page that does not exist counts as not text.
    const CCirSection* section = doc_.circuit.GetSection(static_cast<int>(key & 0xFFFF));
    const CCirPage* page = section ? section->Page(static_cast<int>(key >> 16)) : nullptr;
    return page && page->IsTextPage();
}

// In a text circuit the new item has the same key as the old one, so the same entries stay
// current.
void CCirColorFontPage::OnSelchangePage(int item)
{
    if (item < 0 || item >= pageCombo_->count())
        return;
    SetCurrentKey(pageCombo_->itemData(item).toUInt());
}

// The base class runs first, since the loops below read the edited results from values_.
void CCirColorFontPage::OnOK()
{
    CColorFontPage::OnOK();
    if (text_) {
        // The settings are written as a whole, without comparing, because there is no key whose
        // absence would mean "use the default".
        for (size_t i = 0; i < rows_.size(); ++i)
            StoreTextSettingsValue(text_->page, *rows_[i].element, values_[i]);
        text_->saveOptions = saveOptions_->isChecked();
        return;
    }
    // Only changed rows become keys. An element the user left alone gets no key, so a page without
    // one goes on following the defaults.
    for (size_t i = 0; i < rows_.size(); ++i) {
        const CCirDisplayElement& element = *rows_[i].element;
        const bool font = (element.flags & kColorEntryFont) != 0;
        // A color element is compared by color only; its font part comes from the fallback and is
        // not written.
        const bool changed = font ? FontSpecDiffers(values_[i], opened_[i]) : values_[i].color != opened_[i].color;
        if (!changed)
            continue;
        // The keys are looked up again for each row instead of being kept from the constructor,
        // and a page that no longer has them is skipped.
        if (std::vector<CKeptKey>* keys = PagePropertyKeys(props_, rows_[i].section, rows_[i].page))
            SetPageKey(*keys, element.key, font ? FontKeyText(values_[i]) : ColorOrFillKeyText(values_[i].color));
    }
}

// Changes the shown page only, and only in the edited values; the page's keys wait for OK.
void CCirColorFontPage::OnDefault()
{
    // Brings the edits made so far into values_, so that ReloadEntries further down does not bring
    // back older values, also for other pages.
    StoreEntries();
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (CirPageKey(rows_[i].section, rows_[i].page) != CurrentKey())
            continue;
        // An element whose default item is not found keeps its present value.
        if (const CNamedItem* item = FindNamedItem(rows_[i].element->defaultName))
            values_[i] = item->font;
    }
    ReloadEntries();
    SetModified(true);
    UpdateSample();
}

// Copies the shown page's values into the shared default items at once, without waiting for OK.
// The circuit's own values do not change, so the page is not marked as modified here.
void CCirColorFontPage::OnSetDefault()
{
    StoreEntries();
    for (size_t i = 0; i < rows_.size(); ++i)
        if (CirPageKey(rows_[i].section, rows_[i].page) == CurrentKey())
            if (CNamedItem* item = FindNamedItem(rows_[i].element->defaultName))
                item->font = values_[i];
}

// Elements are matched by help id, not by position, since schematic and text pages have different
// lists. From a schematic page to a text page only 19119, 19131 and 19156 can match; the other
// elements of the text page keep their values. In a text circuit there is no second row with the
// same id, so nothing is copied.
void CCirColorFontPage::OnSetAllWithCurrentData()
{
    StoreEntries();
    for (size_t from = 0; from < rows_.size(); ++from) {
        if (CirPageKey(rows_[from].section, rows_[from].page) != CurrentKey())
            continue;
        // Ids do not repeat within one page's list, so a match lies on another page and no source
        // row is overwritten during the loops.
        for (size_t to = 0; to < rows_.size(); ++to)
            if (to != from && rows_[to].element->helpId == rows_[from].element->helpId)
                values_[to] = values_[from];
    }
    ReloadEntries();
    SetModified(true);
}

// ---- the sample ----

void CCirColorFontPage::DrawSample(QPainter& painter, const QRect& area) const
{
    // There is nothing to draw without a selected entry, and its index is used just below.
    const int current = CurrentEntry();
    if (current < 0 || Entries().empty())
        return;
    CDrawContext dc(&painter);
    dc.SetClipRect(area);
    // Tracks the fonts selected into the context. Each way out from here on must release them,
    // which is why the early returns repeat the call.
    CFontSelection fonts;
    const int selected = Entries()[current].helpId;
    const uint32_t background = ColorOf(*this, 19156);
    // A picture is a fill effect on white; a colour or a pattern is a plain fill (the pattern in its
    // colours), as is a picture that cannot be drawn.
    const FillPatternEntry* fill =
        (background & kFillPatternFlag) ? GetFillPatternEntry(static_cast<int>(background & ~kFillPatternFlag)) : nullptr;
    // FillEffect is reached only for a picture, and a result other than 0 means it did not draw.
    // The plain fill is then white, because the background value holds the number of a fill entry
    // and not a color.
    if (!fill || fill->kind != kFillKindPicture || dc.FillEffect(area, background, 0xFFFFFF) != 0)
        dc.FillRect(area, fill && fill->kind == kFillKindPicture ? 0xFFFFFF : background);
    // Several ids occur in both kinds of page, so the selected id alone does not say which sample
    // to draw.
    const bool text = IsTextKey(CurrentKey());
    auto is = [selected](std::initializer_list<int> ids) { return std::find(ids.begin(), ids.end(), selected) != ids.end(); };

    if (!text && selected == 19175) {
        // The frame fills the lower two thirds and runs toward the right. In an area 60 high the
        // height is 40: the frame starts 13 pixels from the left and ends 2 pixels before the
        // right and bottom edges.
        const int height = area.height() * 2 / 3;
        const QRect border(area.left() + height / 3, area.bottom() - height + 1, area.width() - height / 3 - 2, height - 2);
        dc.DrawColorRect(border, ColorOf(*this, 19175), kColorNone);
        fonts.Release(dc);
        return;
    }
    // Text and background of the banner share one sample, so either is judged against the other's
    // current color.
    if (!text && (selected == 19172 || selected == 19173)) {
        const QRect box = area.adjusted(6, 4, -5, -4);
        dc.DrawColorRect(box, 0x000000, ColorOf(*this, 19173));
        fonts.Select(dc, FontOf(*this, 19172));
        dc.SetTextColor(ColorOf(*this, 19172));
        // Drawn directly and not through Text, which would add the single-line flag and break the
        // two-line banner.
        dc.DrawText("Dynamic AC\nTemperature=27", box, kTextCenter | kTextVCenter);
        fonts.Release(dc);
        return;
    }
    if (text) {
        const int third = area.height() / 3;
        const QRect line1(area.left() + 4, area.top(), area.width() - 8, third);
        const QRect line2 = line1.translated(0, third);
        const QRect line3 = line2.translated(0, third);
        // The text elements have colors of their own but no fonts; the lines are all set in the
        // font of the text element.
        const FontSpec font = FontOf(*this, 19157);
        if (is({19157, 19155, 19156, 19129, 19130, 19131})) {
            Text(dc, fonts, font, ColorOf(*this, 19155), ";Text Comment", line1, kTextVCenter);
            Text(dc, fonts, font, ColorOf(*this, 19129), ".MODEL ", line2, kTextVCenter);
            // Measured while the font of the previous Text call is still selected; the rest of the
            // line is moved right by this width so that it continues after the keyword.
            const int keyword = dc.GetTextWidth(".MODEL ");
            Text(dc, fonts, font, ColorOf(*this, 19157), "N1 NPN (BF=250 CJC=0)", line2.adjusted(keyword, 0, 0, 0),
                 kTextVCenter);
            Text(dc, fonts, font, ColorOf(*this, 19130), "Error", line3, kTextVCenter);
            const int width = dc.GetTextWidth("Search");
            // The box ends exactly at the line's right edge: with the edge at 195 and a text width
            // of 40 it covers 155 to 195. It is filled before the word is drawn over it.
            const QRect search(line3.right() - width, line3.top(), width + 1, line3.height());
            dc.FillRect(search, ColorOf(*this, 19131));
            Text(dc, fonts, font, ColorOf(*this, 19157), "Search", search, kTextVCenter);
        } else if (selected == 19135) {
            Text(dc, fonts, font, ColorOf(*this, 19129), ".SUBCKT", line1, kTextVCenter);
            Text(dc, fonts, font, ColorOf(*this, 19135), "$ENCRYPTED_START", line2, kTextVCenter);
            Text(dc, fonts, font, ColorOf(*this, 19135), "qkvnhwzrtye", line3, kTextVCenter);
        } else if (selected == 19119) {
            Text(dc, fonts, font, ColorOf(*this, 19119), "Disabled", line2, kTextVCenter);
        } else {
            Text(dc, fonts, FontOf(*this, selected), ColorOf(*this, selected), "AaBbYyZz123", area,
                 kTextCenter | kTextVCenter);
        }
        fonts.Release(dc);
        return;
    }
    if (is({19156, 19108, 19111, 19120, 19121, 19115, 19117, 19118, 19114})) {
        const QRect inner = area.adjusted(3, 3, -3, -3);
        // The part starts a quarter of the way in, leaving room for the wire, and the remaining
        // width is divided into ten steps.
        const int x0 = inner.left() + inner.width() / 4;
        const int y = inner.top() + inner.height() / 2;
        const double u = (inner.right() - x0) / 10.0;
        // The steps are multiplied before rounding down, so the error does not add up along the
        // part. With x0 = 25 and a right edge of 99 a step is 7.4, and at(3) gives 25 + 22 = 47.
        auto at = [x0, u](double steps) { return x0 + static_cast<int>(steps * u); };
        const int du = static_cast<int>(u);
        // Painted before the lines so that the part stays visible on top. The box reaches one
        // pixel past the zigzag on both sides: with du = 7 it covers y - 8 to y + 8.
        if (selected == 19114)
            dc.FillRect(QRect(x0, y - du - 1, at(10) - x0, 2 * du + 3), ColorOf(*this, 19114));
        const uint32_t wire = ColorOf(*this, 19111);
        Line(painter, wire, {inner.left(), inner.bottom()}, {inner.left(), y});
        Line(painter, wire, {inner.left(), y}, {x0, y});
        const uint32_t component = ColorOf(*this, 19108);
        QPoint last(x0, y);
        // Draws from the previous point and remembers the new one, so the calls that follow form
        // one connected line and their order is the shape.
        auto to = [&](QPoint next) {
            Line(painter, component, last, next);
            last = next;
        };
        to({at(2.5), y});
        // Six corners at steps 3 to 8, alternating above and below the axis, starting above. The
        // leads on either side end half a step before the first corner and after the last.
        for (int i = 0; i < 6; ++i)
            to({at(3 + i), i % 2 == 0 ? y - du : y + du});
        to({at(8.5), y});
        to({at(10), y});
        // The node label: "1" and ":5.3" centred together on (x0, y).
        const FontSpec numberFont = FontOf(*this, 19115);
        const FontSpec voltageFont = FontOf(*this, 19117);
        // Widths and heights belong to the font selected at that moment, so each font is selected
        // before its own text is measured.
        fonts.Select(dc, numberFont);
        const int numberWidth = dc.GetTextWidth("1");
        const int numberHeight = dc.GetLineHeight();
        fonts.Select(dc, voltageFont);
        const int voltageWidth = dc.GetTextWidth(":5.3");
        const int height = std::max(numberHeight, dc.GetLineHeight());
        const int width = numberWidth + voltageWidth;
        // Two pixels of padding on each side: texts 8 and 20 wide give a label of 32 that starts
        // at x0 - 16. The height is that of the taller font.
        const QRect label(x0 - width / 2 - 2, y - height / 2, width + 4, height);
        // The pen and brush are set on the painter itself here; saving and restoring keeps the
        // brush from filling shapes drawn later.
        painter.save();
        const uint32_t outline = ColorOf(*this, 19115);
        // The Dynamic AC background color appears in the label only while that element is the
        // selected one.
        const uint32_t fill = selected == 19118 ? ColorOf(*this, 19118) : background;
        painter.setPen(QColor(outline & 0xFF, (outline >> 8) & 0xFF, (outline >> 16) & 0xFF));
        painter.setBrush(QColor(fill & 0xFF, (fill >> 8) & 0xFF, (fill >> 16) & 0xFF));
        painter.drawRoundedRect(label, 4, 4);
        painter.restore();
        const QRect numberBox(label.left() + 2, label.top(), numberWidth, height);
        Text(dc, fonts, numberFont, outline, "1", numberBox, kTextVCenter);
        // The number's box is moved right by its own width, so the voltage begins where the "1"
        // ends, and is then widened to hold the longer text.
        Text(dc, fonts, voltageFont, ColorOf(*this, 19117), ":5.3", numberBox.translated(numberWidth, 0).adjusted(0, 0, voltageWidth, 0),
             kTextVCenter);
        // The dots come after the lines so that they lie on top of the wire corner and the end of
        // the part.
        Dot(dc, ColorOf(*this, 19120), {inner.left(), y});
        Dot(dc, ColorOf(*this, 19121), {at(10), y});
    } else if (selected == 19183 || selected == 19184) {
        // Current and power share the drawing and differ only in the text. The frame is sized from
        // the measured text, so it grows with the chosen font.
        const QString value = selected == 19183 ? "125" : "pd=327u";
        const FontSpec font = FontOf(*this, selected);
        const uint32_t color = ColorOf(*this, selected);
        fonts.Select(dc, font);
        const int width = dc.GetTextWidth(value) + 4;
        const int height = dc.GetLineHeight() + 2;
        const QRect frame(area.center().x() - width / 2, area.center().y() - height / 2, width, height);
        dc.DrawColorRect(frame, color, kColorNone);
        Text(dc, fonts, font, color, value, frame, kTextCenter | kTextVCenter);
    } else if (selected == 19176) {
        const uint32_t color = ColorOf(*this, 19176);
        // Dashed lines stand every 24 pixels with a solid line halfway between, at offsets 0, 12,
        // 24, 36. The bounds are inclusive because QRect's right and bottom are the last pixels
        // inside it.
        for (int x = area.left(); x <= area.right(); x += 24) {
            Line(painter, color, {x, area.top()}, {x, area.bottom()}, Qt::CustomDashLine);
            Line(painter, color, {x + 12, area.top()}, {x + 12, area.bottom()});
        }
        for (int y = area.top(); y <= area.bottom(); y += 24) {
            Line(painter, color, {area.left(), y}, {area.right(), y}, Qt::CustomDashLine);
            Line(painter, color, {area.left(), y + 12}, {area.right(), y + 12});
        }
    } else if (selected == 19174) {
        const uint32_t color = ColorOf(*this, 19174);
        painter.setPen(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
        // One point every 8 pixels in both directions, counted from the top left corner of the
        // area.
        for (int y = area.top(); y <= area.bottom(); y += 8)
            for (int x = area.left(); x <= area.right(); x += 8)
                painter.drawPoint(x, y);
    } else if (Entries()[current].kind & kColorEntryFont) {
        // Elements with a font but no picture of their own show sample letters in that font and
        // color.
        Text(dc, fonts, FontOf(*this, selected), ColorOf(*this, selected), "AaBbYyZz123", area,
             kTextCenter | kTextVCenter);
    } else {
        // What remains has only a color, shown as a level line through the middle that stops 2
        // pixels short of each side.
        const int y = area.top() + area.height() / 2;
        Line(painter, ColorOf(*this, selected), {area.left() + 2, y}, {area.right() - 2, y});
    }
    fonts.Release(dc);
}
