// The "Default Grid Text" page of a schematic window's property sheet: the default grid-text record
// of every schematic page (font and colour, "Use RTF", rotation angle, "Grid Snap", "Pin" and the two
// anchors), one entry per page chosen with the Page combo (2349), kept in the page's display keys
// ("Grid Text" and the "Grid Text ..." keys) of the sheet's copy of the circuit's properties. The
// sample is a grid text "Text" with the record, painted by the schematic painter on a private
// circuit. "Set All with Current Data" (2841) gives every page the record shown; "Default" takes the
// record of new circuits, "Set Default" makes the record shown that record. In defaults mode it
// edits the record of new circuits itself.
#pragma once
#include "circuit/circuit_properties.h"
#include "gui/colour_font_page.h"

#include <deque>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

constexpr int kGridTextPageTemplate = 2840;
constexpr int kGridTextUseRtf = 18234;
constexpr int kGridTextAngle = 18221;
constexpr int kGridTextGridSnap = 18239;
constexpr int kGridTextPin = 18230;
constexpr int kGridTextAnchorH = 18238;
constexpr int kGridTextAnchorV = 18237;

class CCirGridTextPage : public CColorFontPage {
    Q_OBJECT
public:
    // The page of the circuit opened on the page shown (section, page); without a document the
    // page of Options > Default Properties For New Circuits, on the record of new circuits (its font
    // the named "Grid Text", kept for the run of the program beside it).
    CCirGridTextPage(const CCTDoc* doc, CCircuitProperties* props, int section, int page);
    ~CCirGridTextPage() override;

    void OnOK() override;
    void OnDefault() override;
    void OnSetDefault() override;
    void OnSetAllWithCurrentData();
    void OnSelchangePage(int item);
    // A record control changed: the working record reads the controls, the sample repaints.
    void OnFieldChange();

    bool HasOwnSample() const override { return true; }
    void DrawSample(QPainter& painter, const QRect& area) const override;

    QComboBox* PageCombo() const { return pageCombo_; }
    // The working record of the page shown.
    const CGridTextRecord& Working() const;

protected:
    void OnInitDialog() override;

private:
    int RowOfKey(uint32_t key) const;
    void LoadRecordControls();

    CCircuitProperties* props_;   // null in defaults mode
    uint32_t startKey_ = 0;
    struct CRow {
        int section;
        int page;
        CGridTextRecord working;
        CGridTextRecord opened;
    };
    std::deque<FontSpec> fonts_;
    std::vector<FontSpec> openedFonts_;
    std::vector<CRow> rows_;
    bool loading_ = false;
    QComboBox* pageCombo_ = nullptr;
    QCheckBox* useRtf_ = nullptr;
    QLineEdit* angle_ = nullptr;
    QCheckBox* gridSnap_ = nullptr;
    QCheckBox* pin_ = nullptr;
    QComboBox* anchorH_ = nullptr;
    QComboBox* anchorV_ = nullptr;
    // The circuit the sample is painted on.
    std::unique_ptr<CCTDoc> sampleDoc_;
};
