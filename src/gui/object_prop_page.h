// The graphic object page of the Default Properties For New Circuits sheet ("Globals"): the line
// (its colour, weight and pattern), the fill (its colour and pattern), the font with its colour, and
// whether new analysis texts take the border and the fill, of the program-wide default graphic
// object that new graphic objects of analysis windows copy, with a sample object drawn in them. The record changes on OK and on
// "Default" (the built-in object at once); Cancel gives it back what it held when the page opened.
#pragma once
#include "gui/font_page.h"
#include "plots/plot_default_records.h"

class CColorGrid;
class CHatchCombo;
class CLineStyleCombo;
class QCheckBox;
class QComboBox;
class QPushButton;

constexpr int kObjPropTemplate = 299;
constexpr int kObjPropWeight = 18811;
constexpr int kObjPropLinePattern = 18810;
constexpr int kObjPropFillPattern = 18809;
constexpr int kObjPropApplyBorder = 18822;
constexpr int kObjPropApplyFill = 18823;
constexpr int kObjPropBorderGrid = 19800;
constexpr int kObjPropFillGrid = 19866;
constexpr int kObjPropFontGrid = 19932;
constexpr int kObjPropDefault = 1348;

class CObjPropPage : public CFontPage {
    Q_OBJECT
public:
    CObjPropPage();
    void OnOK() override;
    void OnCancel() override;
    // "Default": the built-in default object, shown; the page modified.
    void OnDefault();
    // The controls' values into the record (the font excepted).
    void ReadControls(CDefaultObject& record) const;

    CColorGrid* BorderGrid() const { return borderGrid_; }
    CColorGrid* FillGrid() const { return fillGrid_; }
    CColorGrid* FontGrid() const { return fontGrid_; }
    QComboBox* WeightCombo() const { return weight_; }

protected:
    void OnInitDialog() override;
    // The object's sample in the controls' values: a rectangle, a half ellipse, a tag "100m" with
    // its leader and arrow, and the text " Text " in a box when an apply flag is set.
    void PaintSample(QPainter& painter, const QRect& area) override;

private:
    void LoadControls();
    void Changed();

    CDefaultObject opened_;
    FontSpec font_{};   // the font the font controls edit
    uint32_t border_ = kColorNone;
    uint32_t fill_ = kColorNone;
    uint32_t fontColor_ = 0;
    CColorGrid* borderGrid_ = nullptr;
    CColorGrid* fillGrid_ = nullptr;
    CColorGrid* fontGrid_ = nullptr;
    QComboBox* weight_ = nullptr;
    CLineStyleCombo* linePattern_ = nullptr;
    CHatchCombo* fillPattern_ = nullptr;
    QCheckBox* applyBorder_ = nullptr;
    QCheckBox* applyFill_ = nullptr;
};
