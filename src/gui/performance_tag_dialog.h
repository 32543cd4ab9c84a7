// The "Performance Tag" dialog of an analysis window: the colours of a Performance Tag's text,
// border and fill, its end style, weight and pattern, its font and number formats, and the
// performance function call it shows ("Get" composes one in the Get Performance Function dialog,
// gui/goto_sheet.h). It edits a working copy; Apply and OK put the copy into the tag as one undo
// step "Change Object", and Cancel after Apply gives the tag back as it was.
//
//   if (EditPerformanceTag(view, tag)) ...           // Enter or a double click on the tag
//   PlacePerformanceTag(view, point, plot);          // the Performance Tag mode's click
//
// Controls are found by their object names, "c" and the control id ("c1798" is the call's edit).
#pragma once
#include "gui/dialog_base.h"
#include "plots/plot_object.h"

#include <QPoint>

class CColorGrid;
class CG2DView;
class CLineEndCombo;
class CLineStyleCombo;
class QComboBox;
class QLineEdit;
class QPushButton;

constexpr int kPerformanceTagTemplate = 24152;
constexpr int kPTagTextColor = 19800;
constexpr int kPTagBorderColor = 19866;
constexpr int kPTagFillColor = 19932;
constexpr int kPTagStyle = 18814;
constexpr int kPTagWeight = 18811;
constexpr int kPTagPattern = 18810;
constexpr int kPTagGet = 1797;
constexpr int kPTagExpression = 1798;
constexpr int kPTagApply = 12321;
constexpr int kPTagFont = 18022;
constexpr int kPTagFormat = 1767;
constexpr int kPTagHelp = 9;

class CPerformanceTagDlg : public CDialog2 {
    Q_OBJECT
public:
    // working: the copy the dialog edits; tag: the document's tag Apply writes to, null for a new
    // tag that is not in the list yet (the dialog has no Apply then).
    CPerformanceTagDlg(CG2DView& view, CPlotObject& working, CPlotObject* tag);

    // Whether the controls stored something that differs from the tag as it opened.
    bool Changed() const { return changed_; }
    // Whether Apply put the working copy into the tag (its undo step is saved then).
    bool WasApplied() const { return applied_; }

    // The controls into the working copy: the style into the low four bits of the option word,
    // the call, pattern, weight and the three colours; any difference marks the tag changed.
    void StoreControls();
    // "Get": the Get Performance Function dialog on the edit's text; a call it returns replaces
    // the edit's selection.
    void OnGet();
    // "&Font..." and "Format...": the font sheet on the tag's font, the X and Y format dialog on
    // its number formats.
    void OnFont();
    void OnFormat();
    // "&Apply": stores and puts the working copy into the tag (the first Apply saves the undo step).
    void OnApply();
    // OK: stores; the tag's option word, font, colours, weight and pattern become those of new
    // Performance Tags.
    void OnOK() override;

    CColorGrid* TextGrid() const { return text_; }
    CColorGrid* BorderGrid() const { return border_; }
    CColorGrid* FillGrid() const { return fill_; }
    CLineEndCombo* StyleList() const { return style_; }
    QComboBox* WeightList() const { return weight_; }
    CLineStyleCombo* PatternList() const { return pattern_; }
    QLineEdit* Expression() const { return expression_; }
    QPushButton* Button(int id) const;

protected:
    void OnInitDialog() override;

private:
    CG2DView& view_;
    CPlotObject& working_;
    CPlotObject* tag_;
    uint32_t textColor_ = 0;
    uint32_t borderColor_ = 0;
    uint32_t fillColor_ = 0;
    uint32_t openedFlags_ = 0;
    bool changed_ = false;
    bool applied_ = false;
    CColorGrid* text_ = nullptr;
    CColorGrid* border_ = nullptr;
    CColorGrid* fill_ = nullptr;
    CLineEndCombo* style_ = nullptr;
    QComboBox* weight_ = nullptr;
    CLineStyleCombo* pattern_ = nullptr;
    QLineEdit* expression_ = nullptr;
};

// Edits a Performance Tag of the view's document: true when OK changed it. The edit is one undo
// step "Change Object" (saved by the first Apply, else by OK); Cancel after Apply puts the tag
// back as it was when the dialog opened and drops that step.
bool EditPerformanceTag(CG2DView& view, CPlotObject& tag);

// The Performance Tag mode's click on a plot: the dialog opens for a new tag at the point, bound to
// the plot; OK adds it (undo "Add Performance Tag") and it is evaluated and drawn, Cancel leaves
// nothing. The new tag, or null.
CPlotObject* PlacePerformanceTag(CG2DView& view, QPoint point, int plot);
