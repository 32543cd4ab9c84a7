// The "Colors, Fonts, and Lines" page of the plot property sheet: the pens and colours of the
// window's grid, graph background and baseline, and per curve its line and text colours, width,
// pattern, rainbow branches, point marker and curve style, with a sample plot drawn in them. It
// edits entries of its own; OK (and Apply) write them into the document and the sheet's working
// plots, Cancel puts back the entries the page opened with. Without a sheet (Default Properties
// For New Circuits) it edits the defaults of new windows of one kind (5 analysis, 12
// performance, 13 Fourier plots) and their ten curve styles "Curve 1" to "Curve 10"; "Default"
// there gives the kind's built-in colours.
#pragma once
#include "gui/property_sheet.h"
#include "plots/curve_style.h"
#include "plots/plot_default_records.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CColorGrid;
struct CCurveStyle;
class CG2DDoc;
class CG2DPropSheet;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;

constexpr int kColorPageTemplate = 15682;
constexpr int kColorEntryList = 20201;
constexpr int kColorLineGrid = 19800;
constexpr int kColorTextGrid = 19866;
constexpr int kColorWidthCombo = 20205;
constexpr int kColorRainbowCheck = 20206;
constexpr int kColorPatternCombo = 15684;
constexpr int kColorPointCombo = 15685;
constexpr int kColorStyleCombo = 15688;
constexpr int kColorDefaultButton = 1348;
constexpr int kColorSetDefaultButton = 1349;

// One line of the page's list: a fixed entry of the window or a curve.
struct CColorEntry {
    uint32_t text = 0;    // the curve's text colour
    uint32_t line = 0;    // the line, main or background colour
    int width = 1;
    int rainbow = 0;
    int point = 0;
    int style = 0;
    int pattern = 0;
    bool operator==(const CColorEntry&) const = default;
};

class CG2DColorPage : public CPropertyPage2 {
    Q_OBJECT
public:
    explicit CG2DColorPage(CG2DPropSheet& sheet);
    // The defaults of new windows of a kind (5, 12 or 13).
    explicit CG2DColorPage(int windowKind);
    bool DefaultsMode() const { return sheet_ == nullptr; }
    int WindowKind() const { return windowKind_; }

    void OnOK() override;
    void OnCancel() override;

    // The entries: Grid, Graph Background, Baseline Color, then "Plot All" and the curves (when
    // there are curves).
    const std::vector<CColorEntry>& Entries() const { return entries_; }
    int PlotAllIndex() const { return plotAll_; }
    int FirstCurve() const { return plotAll_ < 0 ? kFixedEntries : plotAll_ + 1; }
    QListWidget* List() const { return list_; }
    CColorGrid& LineGrid() const { return *lineGrid_; }
    QComboBox* Combo(int id) const;
    // The sheet's plots changed: the curve names again.
    void RefreshCurveNames();
    // "Default": the entries of new analysis windows (the pens and background of their plots, the
    // ten curve styles in turn); the page modified. "Set Default": the page's entries become them.
    void OnDefault();
    void OnSetDefault();
    QPushButton* SetDefaultButton() const { return setDefault_; }

    static constexpr int kGridEntry = 0;
    static constexpr int kBackgroundEntry = 1;
    static constexpr int kBaselineEntry = 2;
    static constexpr int kFixedEntries = 3;

protected:
    void OnInitDialog() override;
    void OnSetActive() override;

private:
    void Build();
    void LoadEntries();
    // The entries of the kind's defaults (the fixed ones and ten curves), and back.
    std::vector<CColorEntry> DefaultEntries() const;
    void StoreDefaults(const std::vector<CColorEntry>& entries) const;
    int CurveCount() const;
    std::string CurveName(int curve) const;
    // The curve entry of a style, and back.
    static CColorEntry CurveEntry(const CCurveStyle& style);
    static void StoreCurveEntry(CCurveStyle& style, const CColorEntry& entry);
    void ShowEntry();
    void StoreEntries(const std::vector<CColorEntry>& entries, bool toWorkingPlots);
    void OnColorChosen(bool lineGrid);
    void OnComboChanged(int id, int value);
    void OnRainbow(bool on);
    bool IsCurve(int entry) const { return entry >= FirstCurve(); }
    bool HasPen(int entry) const;
    int Selected() const;
    void DrawSample(class QPainter& painter, const class QRect& frame);

    struct COpenedDefaults {
        CPlotDefaultRecord record;
        PlotExtras extras;
        std::array<CCurveStyle, 10> styles{};
    };
    COpenedDefaults openedDefaults_;   // in defaults mode, for Cancel
    CG2DPropSheet* sheet_ = nullptr;
    CG2DDoc* doc_ = nullptr;
    int windowKind_ = 5;
    std::vector<CColorEntry> entries_;
    std::vector<CColorEntry> opened_;
    int plotAll_ = -1;
    uint32_t lineColor_ = 0;
    uint32_t textColor_ = 0;
    bool showing_ = false;
    QListWidget* list_ = nullptr;
    QGroupBox* lineBox_ = nullptr;
    QGroupBox* textBox_ = nullptr;
    CColorGrid* lineGrid_ = nullptr;
    CColorGrid* textGrid_ = nullptr;
    QComboBox* width_ = nullptr;
    QComboBox* pattern_ = nullptr;
    QComboBox* point_ = nullptr;
    QComboBox* style_ = nullptr;
    QCheckBox* rainbow_ = nullptr;
    class CColorSample* sample_ = nullptr;
    QPushButton* setDefault_ = nullptr;
};
