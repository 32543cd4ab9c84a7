// The "Color/Font" page of a circuit window's property sheet: the colours and fonts of the display
// elements of every page of the circuit (a schematic page's set, or a text or Info page's), one
// entry per element and page, read from the page's display keys in the sheet's copy of the
// circuit's properties (circuit/circuit_properties.h); an element the page's keys do not name shows
// what the painter uses without it. The Page combo (2349) chooses the page whose entries the list
// shows; "Set All with Current Data" (2841) gives every page the current page's values; "Default"
// takes the defaults of new circuits, "Set Default" makes the current page's values those
// defaults. OK writes the changed elements' keys into the copy. The sample shows the selected
// element: a piece of schematic, the grid, a text banner, three lines of SPICE text, or the font.
// A text circuit keeps one set of colours and one font for all its pages: every item of its Page
// combo shows that set, and its "Save Options to File" box (17228) tells whether its file keeps them.
#pragma once
#include "circuit/circuit_properties.h"
#include "gui/colour_font_page.h"
#include "text/txt_doc.h"

#include <deque>
#include <vector>

class QCheckBox;
class QComboBox;

constexpr int kCirColorFontPageCombo = 2349;
constexpr int kCirColorFontSaveOptions = 17228;
constexpr int kCirColorFontSetAll = 2841;
constexpr int kCirColorFontSampleText = 1006;

// The page key of a circuit page: page index in the high 16 bits, section index in the low.
constexpr uint32_t CirPageKey(int section, int page)
{
    return (static_cast<uint32_t>(page) << 16) | static_cast<uint32_t>(section);
}

// One display element of a page.
struct CCirDisplayElement {
    const char* name;       // as the list shows it
    int helpId;             // the element (the same on every page)
    int flags;              // 0x01 colour, 0x02 font, 0x40 fixed pitch, 0x80 fill allowed
    const char* key;        // the page's display key (none for a text circuit's, kept in its page settings)
    const char* defaultName;   // the named colour or font of new circuits
};

// The elements of a schematic page and of a text or Info page; those of a text circuit's pages.
const std::vector<CCirDisplayElement>& SchematicDisplayElements();
const std::vector<CCirDisplayElement>& TextPageDisplayElements();
const std::vector<CCirDisplayElement>& TextCircuitDisplayElements();
// The value an element of a page shows: its key, else what the painter draws without it, else the
// default of new circuits.
FontSpec DisplayElementValue(const std::vector<CKeptKey>& keys, const CCirDisplayElement& element);

class CCirColorFontPage : public CColorFontPage {
    Q_OBJECT
public:
    // The page of the circuit, opened on the page shown (section, page).
    CCirColorFontPage(const CCTDoc& doc, CCircuitProperties& props, int section, int page);
    // The page of a text circuit: it edits the sheet's copy of the document's page settings, and
    // OK stores the "Save Options to File" box there.
    CCirColorFontPage(const CCTDoc& doc, CTextCircuitProperties& text, CCircuitProperties& props, int page);

    void OnOK() override;
    void OnDefault() override;
    void OnSetDefault() override;
    void OnSetAllWithCurrentData();
    // The Page combo chose the item.
    void OnSelchangePage(int item);

    bool HasOwnSample() const override { return true; }
    void DrawSample(QPainter& painter, const QRect& area) const override;

    QComboBox* PageCombo() const { return pageCombo_; }
    // "Save Options to File" (a text circuit's page only; null otherwise).
    QCheckBox* SaveOptionsBox() const { return saveOptions_; }
    // Whether the page key is of a text or Info page.
    bool IsTextKey(uint32_t key) const;

protected:
    void OnInitDialog() override;

private:
    struct CRow {
        int section;
        int page;
        const CCirDisplayElement* element;
    };
    void AddPage(int section, int page, const std::vector<CCirDisplayElement>& elements);
    // The Page combo and "Set All with Current Data" (both circuit kinds).
    void AddPageRow();

    const CCTDoc& doc_;
    CCircuitProperties& props_;
    uint32_t startKey_ = 0;
    int startRow_ = 0;   // the Page combo's item first shown (a text circuit's)
    std::deque<FontSpec> values_;     // the entries' targets, in entry order
    std::vector<FontSpec> opened_;    // what each showed when the page was made
    std::vector<CRow> rows_;          // what each entry stands for
    QComboBox* pageCombo_ = nullptr;
    CTextCircuitProperties* text_ = nullptr;
    QCheckBox* saveOptions_ = nullptr;
};
