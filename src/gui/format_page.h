// The "Scales and Formats" page of the plot property sheet: per curve the ranges, grid spacings, log
// scaling, scale factor and scale units of both axes, the slope calculation and the Smith chart
// scale factor (AC and stability windows, Smith charts only); for the window its scale options
// (enable scaling, keep X scales the same, static grids and their counts, same Y scales for each
// plot group, save range edits). It edits the sheet's working copies of the plots and stores them
// into the document on OK, or the copies taken at opening on Cancel.
#pragma once
#include "gui/property_sheet.h"
#include "plots/plot_default_records.h"

#include <vector>

class CANDoc;
class CG2DPropSheet;
class CPlot;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

constexpr int kFormatCurveList = 20211;
constexpr int kFormatLowEdit = 20212;        // X; Y is the next id
constexpr int kFormatHighEdit = 20214;
constexpr int kFormatGridEdit = 20225;
constexpr int kFormatBoldGridEdit = 20227;
constexpr int kFormatLogCheck = 20221;
constexpr int kFormatGridCountEdit = 20229;
constexpr int kFormatScaleFactorCombo = 1622;
constexpr int kFormatScaleUnitsCombo = 1624;
constexpr int kFormatSmithScaleEdit = 1635;
constexpr int kFormatAutoScaleButton = 20216;
constexpr int kFormatEnableScaling = 1465;
constexpr int kFormatStaticGrids = 20224;
constexpr int kFormatKeepXScales = 1467;
constexpr int kFormatSlopeCombo = 20223;
constexpr int kFormatSameYScales = 20218;
constexpr int kFormatSaveRangeEdits = 20220;
constexpr int kFormatCommonFormats = 20219;
constexpr int kFormatCommonYScale = 20231;
constexpr int kFormatScaleFormatButton = 19781;    // "Format" beside "Scale"; its description 19787
constexpr int kFormatCursorFormatButton = 19784;   // "Format" beside "Cursor"; its description 19791

class CG2DFormatPage : public CPropertyPage2 {
    Q_OBJECT
public:
    // A page on the sheet's working copies of the document's plots (set B; set A holds them as the
    // sheet opened) and its selected curve.
    explicit CG2DFormatPage(CG2DPropSheet& sheet);

    void OnOK() override;
    void OnCancel() override;
    const PlotOptions& Options() const { return options_; }
    // After an Apply: the curve list and the selected curve from set B again.
    void Refresh();

protected:
    void OnInitDialog() override;
    void OnSetActive() override;

private:
    struct AxisControls {
        QGroupBox* group = nullptr;
        QLineEdit* low = nullptr;
        QLineEdit* high = nullptr;
        QLineEdit* grid = nullptr;
        QLineEdit* bold = nullptr;
        QCheckBox* log = nullptr;
        QLineEdit* gridCount = nullptr;
        QComboBox* scaleFactor = nullptr;
        QComboBox* scaleUnits = nullptr;
        QCheckBox* enable = nullptr;
        QPushButton* autoScale = nullptr;
        QLabel* scaleFormat = nullptr;    // the descriptions of the scale and cursor formats
        QLabel* cursorFormat = nullptr;
    };
    void BuildAxis(int axis, AxisControls& controls);
    CPlot* Selected();
    void ShowSelectedRow();
    // Read a typed field into set B and show the row again. A refused limit beeps and is not
    // stored; at OK (confirming) it shows its message instead, and the row is not shown again so
    // that the other typed fields are taken too.
    bool TakeLimit(int axis, bool high, bool confirming);
    void TakeGrid(int axis, bool bold, bool confirming);
    void TakeGridCount(int axis, bool confirming);
    // The typed Smith chart scale factor: a value of 0 or below, or a text that does not evaluate,
    // beeps and is not stored.
    void TakeSmithScale(bool confirming);
    // A scale factor or scale units text chosen or typed for an axis.
    void TakeScaleText(int axis, bool units, const QString& text);
    // A "Format" button: the Format dialog on the curve's scale (or cursor) format of the axis; a
    // changed X format reaches every curve of the plot, a Y format too with "Same Y Scales".
    void EditAxisFormat(int axis, bool cursor);
    void ShowFormatDescriptions();
    // After a field was taken: the row shown again, or at OK only the field marked as taken.
    void Shown(QLineEdit* taken, bool confirming);
    void StoreRows(bool fromWorking);
    void Modified();

    CG2DPropSheet& sheet_;
    CANDoc& document_;
    std::vector<CPlot>& opened_;
    std::vector<CPlot>& working_;
    PlotOptions options_;
    PlotOptions openedOptions_;
    AxisControls axes_[2];
    QListWidget* curves_ = nullptr;
    QCheckBox* staticGrids_ = nullptr;
    QCheckBox* keepX_ = nullptr;
    QCheckBox* sameY_ = nullptr;
    QCheckBox* saveRanges_ = nullptr;
    QComboBox* slope_ = nullptr;
    QLineEdit* smithScale_ = nullptr;
    // The analysis has Smith charts (AC and stability, not in probe mode).
    bool smithAnalysis_ = false;
    bool showing_ = false;
};
