// The graphic object dialog: the properties of one drawn graphic object of a schematic (lines,
// shapes, arcs, braces, Region Enable boxes) or of an analysis window (the same shapes, tags and
// polygons). One dialog class serves every kind; each kind has its own template (its caption and
// controls). The dialog edits working values and its caller writes them back as one undo step
// "Change Object": CCirView::EditGraphicObject (gui/page_view.h) and CG2DView::EditGraphicObject
// (gui/analysis_view.h) run it.
#pragma once
#include "gui/dialog_base.h"
#include "plots/plot_object.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class CColorButton;
class CG2DView;
class CHatchCombo;
class CLineEndCombo;
class CLineStyleCombo;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QToolButton;

// Template ids of the kinds.
constexpr int kTemplateRectangle = 18803;
constexpr int kTemplateMeasure = 18805;
constexpr int kTemplateLine = 18806;
constexpr int kTemplateShape = 18807;
constexpr int kTemplateArc = 18808;
constexpr int kTemplateTag = 18817;
constexpr int kTemplatePlotArc = 18818;
constexpr int kTemplatePlotShape = 18819;
constexpr int kTemplatePlotLine = 18820;
constexpr int kTemplatePlotRectangle = 18821;
constexpr int kTemplatePolygon = 17510;
constexpr int kTemplateRegionEnable = 15850;
// Control ids.
constexpr int kCtlApply = 12321;
constexpr int kCtlLock = 111;
constexpr int kCtlExpression = 116;
constexpr int kCtlAbsolute = 3502;
constexpr int kCtlRelative = 3503;
constexpr int kCtlRoundCorners = 18804;
constexpr int kCtlFillPattern = 18809;
constexpr int kCtlLinePattern = 18810;
constexpr int kCtlWeight = 18811;
constexpr int kCtlPlot = 18813;
constexpr int kCtlEndStyle = 18814;
constexpr int kCtlBeginStyle = 18815;
constexpr int kCtlAlias2 = 18816;
constexpr int kCtlShowBranch = 18828;
constexpr int kCtlFont = 18022;
constexpr int kCtlFormat = 1767;
constexpr int kCtlLineColor = 19800;
constexpr int kCtlSecondColor = 19866;
constexpr int kCtlShow = 15851;
constexpr int kCtlCheck = 15852;
constexpr int kCtlBackground = 17560;
constexpr int kCtlPointPlus = 17511;    // 17511 .. 17519
constexpr int kCtlPointMinus = 17520;   // 17520 .. 17528
constexpr int kCtlPointX = 17530;       // 17530 .. 17538
constexpr int kCtlPointY = 17550;       // 17550 .. 17558
constexpr int kCtlPointScroll = 17559;
constexpr int kPointRows = 9;

// The template of a kind in a schematic or, with analysis, in an analysis window; 0 for a kind that
// has none (Text, Picture, Performance Tag, Title Block and kinds outside the table).
int EditElementTemplate(int kind, bool analysis);
// The caption of the dialog of a kind: "Line", "Ellipse", "Left Brace", "Measure", ...
QString EditElementCaption(int kind, int templateId);
// A polygon coordinate as the point grid shows it: "MIN", "MAX" or the value in 10 digits.
std::string FormatPointCoordinate(double value, int32_t end);
// A point grid text (any case): "MIN", "MAX" or an evaluated value; false with the evaluator's
// message in *error when the text is neither.
bool ParsePointCoordinate(const std::string& text, double* value, int32_t* end, std::string* error);

// What the dialog edits beyond the option word and the style.
struct CEditElementMore {
    // An analysis object: the working copy (its font, formats, plot binding, points and Background
    // flag) and the view that shows it.
    CPlotObject* working = nullptr;
    CG2DView* view = nullptr;
    // A Region Enable box: its expression, the FORMULA attribute's show flags and its check box.
    std::string expression;
    int attrFlags = 0x2000;
    bool check = false;
};

class CEditElementDlg : public CDialog2 {
    Q_OBJECT
public:
    // The dialog of a template on the option word, kind and style of an object.
    CEditElementDlg(int templateId, uint16_t options, int kind, const CObjectStyle& style, QWidget* parent,
                    const CEditElementMore& more = {});
    // What Apply does with the values read (the caller's write-back); set before DoModal.
    std::function<void(CEditElementDlg&)> applyValues;

    int Kind() const { return kind_; }
    uint16_t Options() const { return options_; }
    const CObjectStyle& Style() const { return style_; }
    const std::string& Expression() const { return expression_; }
    int AttrFlags() const { return attrFlags_; }
    bool Check() const { return check_; }
    // Whether a value differs from its value at opening (after the last ReadControls).
    bool Changed() const { return changed_; }
    bool Applied() const { return applied_; }

    // The controls into the working values and the changed flag.
    void ReadControls();
    void OnApply();
    void OnOK() override;

    // The controls (null where the kind has none).
    QComboBox* EndStyle() const;
    QComboBox* BeginStyle() const;
    QComboBox* FillPattern() const;
    QComboBox* LinePattern() const;
    QComboBox* Weight() const { return weight_; }
    QComboBox* PlotCombo() const { return plot_; }
    QComboBox* Alias2() const { return alias2_; }
    CColorButton* LineColor() const { return lineColor_; }
    CColorButton* SecondColor() const { return secondColor_; }
    QCheckBox* RoundCorners() const { return round_; }
    QCheckBox* Lock() const { return lock_; }
    QCheckBox* ShowBranch() const { return showBranch_; }
    QCheckBox* Background() const { return background_; }
    QCheckBox* ShowCheck() const { return show_; }
    QCheckBox* CheckBox() const { return checkBox_; }
    QLineEdit* ExpressionEdit() const { return expressionEdit_; }
    QRadioButton* AbsoluteButton() const { return absolute_; }
    QRadioButton* RelativeButton() const { return relative_; }
    QPushButton* ApplyButton() const { return apply_; }
    QToolButton* PlusButton(int row) const { return rows_[static_cast<size_t>(row)].plus; }
    QToolButton* MinusButton(int row) const { return rows_[static_cast<size_t>(row)].minus; }
    QLineEdit* PointX(int row) const { return rows_[static_cast<size_t>(row)].x; }
    QLineEdit* PointY(int row) const { return rows_[static_cast<size_t>(row)].y; }
    QScrollBar* PointScroll() const { return scroll_; }
    QLabel* PointError() const { return pointError_; }
    // The point the grid's first row shows.
    int FirstRow() const { return firstRow_; }

    // The point grid's buttons and edits.
    void OnPlus(int row);
    void OnMinus(int row);
    void OnPointEdited(int row, int axis);
    void ScrollPointsTo(int first);

protected:
    void OnInitDialog() override;

private:
    void BuildControls();
    void InitPlacement();
    void OnAbsolute();
    void OnRelative();
    void OnCheck();
    void OnFont();
    void OnFormat();
    void OnColor(CColorButton* button, uint32_t* color, unsigned options);
    void ShowPoints();
    int PlotUnderObject() const;
    void FillPanePlots(QComboBox* combo, int selected) const;
    bool IsAnalysis() const { return working_ != nullptr; }
    bool IsTagKind() const;
    bool HasFill() const;

    int kind_;
    uint16_t options_;
    uint16_t openOptions_;
    CObjectStyle style_;
    CObjectStyle openStyle_;
    uint32_t lineColor32_ = 0;
    uint32_t secondColor32_ = 0;
    // Region Enable.
    std::string expression_;
    int attrFlags_ = 0;
    bool check_ = false;
    std::string openExpression_;
    int openAttrFlags_ = 0;
    bool openCheck_ = false;
    bool isRegion_ = false;
    // Analysis objects: the working copy and what it was at opening.
    CPlotObject* working_ = nullptr;
    CG2DView* view_ = nullptr;
    CPlotObject open_;
    bool changed_ = false;
    bool applied_ = false;

    CLineEndCombo* endStyle_ = nullptr;
    CLineEndCombo* beginStyle_ = nullptr;
    CHatchCombo* fillPattern_ = nullptr;
    CLineStyleCombo* linePattern_ = nullptr;
    QComboBox* weight_ = nullptr;
    QComboBox* plot_ = nullptr;
    QComboBox* alias2_ = nullptr;
    CColorButton* lineColor_ = nullptr;
    CColorButton* secondColor_ = nullptr;
    QCheckBox* round_ = nullptr;
    QCheckBox* lock_ = nullptr;
    QCheckBox* showBranch_ = nullptr;
    QCheckBox* background_ = nullptr;
    QCheckBox* show_ = nullptr;
    QCheckBox* checkBox_ = nullptr;
    QLineEdit* expressionEdit_ = nullptr;
    QRadioButton* absolute_ = nullptr;
    QRadioButton* relative_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* font_ = nullptr;
    QPushButton* format_ = nullptr;
    struct CPointRow {
        QToolButton* plus = nullptr;
        QToolButton* minus = nullptr;
        QLineEdit* x = nullptr;
        QLineEdit* y = nullptr;
    };
    std::array<CPointRow, kPointRows> rows_{};
    QScrollBar* scroll_ = nullptr;
    QLabel* pointError_ = nullptr;
    int firstRow_ = 0;
};
