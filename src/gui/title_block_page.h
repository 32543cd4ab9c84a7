// The "Title Block" page: the printer title block (its shape, placement, fields, one-title and
// keep-aspect-ratio flags, border and fill colours, whether prints carry it and the border of the
// printed pages), whose border mode and display new schematics take. The page edits the block it
// is given in place; Cancel writes back the copy taken when it opened, and "Default" gives the
// block the built-in values.
#pragma once
#include "app/printer_settings.h"
#include "gui/property_sheet.h"

class CColorButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTreeWidget;

constexpr int kTitleBlockTemplate = 453;
constexpr int kTitleBlockOneTitle = 12801;
constexpr int kTitleBlockEdit = 12809;
constexpr int kTitleBlockSelect = 12810;
constexpr int kTitleBlockFieldList = 12812;
constexpr int kTitleBlockPlacement = 12813;
constexpr int kTitleBlockKeepAspect = 12814;
constexpr int kTitleBlockFill = 17877;
constexpr int kTitleBlockBorder = 17878;
constexpr int kTitleBlockDefault = 1348;
constexpr int kTitleBlockShown = 12816;
constexpr int kTitleBlockBorderMode = 12817;

class CTitleBlockPage : public CPropertyPage2 {
    Q_OBJECT
public:
    explicit CTitleBlockPage(CPrinterTitleBlock& block);

    // Every row's value into the field its label names, a title-block choice into its name, the
    // flags, the placement, the two colours, the shown switch and the border mode into the block.
    void OnOK() override;
    // The block as it was when the page opened.
    void OnCancel() override;
    // "Default": the built-in block, shown; the page modified.
    void SetDefaults();

    QComboBox* SelectCombo() const { return select_; }
    QComboBox* PlacementCombo() const { return placement_; }
    QTreeWidget* FieldList() const { return fields_; }
    QLineEdit* FieldEdit() const { return edit_; }
    QCheckBox* OneTitleBox() const { return oneTitle_; }
    QCheckBox* KeepAspectBox() const { return keepAspect_; }
    // "Title Block": prints carry the block; the border mode: "None", "Border" (every printed
    // page outlined), "Border One" (the first).
    QCheckBox* ShownBox() const { return shown_; }
    QComboBox* BorderModeCombo() const { return borderMode_; }
    // The colours the buttons show (the block takes them on OK).
    uint32_t& BorderColor() { return border_; }
    uint32_t& FillColor() { return fill_; }
    // A colour chosen for a button: shown and the page modified.
    void ColorChosen();

protected:
    void OnInitDialog() override;

private:
    void LoadControls();
    void ShowRow();
    void EditRow(const QString& text);

    CPrinterTitleBlock& block_;
    CPrinterTitleBlock opened_;
    uint32_t border_ = 0;
    uint32_t fill_ = 0;
    bool loading_ = false;
    QComboBox* select_ = nullptr;
    QComboBox* placement_ = nullptr;
    QTreeWidget* fields_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QCheckBox* oneTitle_ = nullptr;
    QCheckBox* keepAspect_ = nullptr;
    QCheckBox* shown_ = nullptr;
    QComboBox* borderMode_ = nullptr;
    CColorButton* borderButton_ = nullptr;
    CColorButton* fillButton_ = nullptr;
};
