// The property sheet of a Monte Carlo histogram window ("Properties for Monte Carlo: ..."): the Plot
// page (the "What To Plot" expression, the title and its Auto box, the value format and the
// formula-text format, "Show Values in Printout/Images", "Bar Top = Quantity", and the branch panel
// of a stepped analysis: the temperature, stepped values and run whose cases are counted), the Color page (the
// histogram's nine colours) and the Font page (gui/window_kind_pages.h, in their document mode).
// OK and Apply gather the histogram again and repaint it; Cancel puts back everything the pages
// and an Apply changed, the axis texts of the frame's fields included.
#pragma once
#include "gui/plot_property_page.h"
#include "gui/property_sheet.h"
#include "plots/branch_choice.h"
#include "support/num_format.h"

#include <array>
#include <string>

class CG2DDoc;
class CMCDoc;
class CMCFrame;
class QCheckBox;
class QLabel;
class QLineEdit;

constexpr int kMCPlotPageTemplate = 17011;
constexpr int kMCWhatToPlot = 20614;
constexpr int kMCTitleField = 20300;
constexpr int kMCAutoTitle = 20301;
constexpr int kMCValueFormatButton = 17012;
constexpr int kMCValueFormatText = 17013;
constexpr int kMCFormulaFormatButton = 15693;
constexpr int kMCFormulaFormatText = 15694;
constexpr int kMCShowValues = 17014;
constexpr int kMCBarTopQuantity = 17015;

class CMCPlotPage : public CPlotPropertyPage {
    Q_OBJECT
public:
    // The page of a histogram of the analysis (whose stepping the branch panel offers).
    CMCPlotPage(CMCDoc& doc, const CG2DDoc& analysis);
    void OnOK() override;
    void OnCancel() override;
    QLineEdit* WhatToPlot() const { return expression_; }
    QLineEdit* TitleField() const { return TitleEdit(); }
    QCheckBox* ShowValues() const { return showValues_; }
    QCheckBox* BarTopQuantity() const { return barTop_; }
    QLabel* ValueFormatText() const { return valueText_; }
    // The axis texts the sheet opened on (Cancel brings them back).
    struct CAxisTexts {
        std::array<std::string, 2> grid, low, high;
        std::array<bool, 2> autoAxis{};
        std::string barCount;
    };
    const CAxisTexts& OpenedAxes() const { return openedAxes_; }

protected:
    void OnInitDialog() override;
    // With "Auto" the title is the expression; without, the typed title.
    void ShowAutoTitle() override;
    void ShowTitleText() override;

private:
    void EditFormat(CNumFormat& format);
    void ShowDescriptions();

    CMCDoc& doc_;
    const CG2DDoc& analysis_;
    QLineEdit* expression_ = nullptr;
    QCheckBox* showValues_ = nullptr;
    QCheckBox* barTop_ = nullptr;
    QLabel* valueText_ = nullptr;
    QLabel* formulaText_ = nullptr;
    CNumFormat value_, formula_;                 // the edited copies
    CNumFormat savedValue_, savedFormula_;       // as the page opened
    std::string savedExpression_;
    bool savedShowValues_ = true, savedBarTop_ = false;
    CBranchChoice savedChoice_;
    CAxisTexts openedAxes_;
    bool loading_ = false;
};

class CMCGetSheet : public CPropertySheet2 {
    Q_OBJECT
public:
    // page: 0 Plot, 1 Color, 2 Font (others: the page used last).
    CMCGetSheet(CMCFrame& frame, int page);
    CMCPlotPage* PlotPage() const { return plot_; }
    void ApplyPages() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void OnInitDialog() override;

private:
    // After OK and Apply: the histogram gathered again and repainted.
    void Restore();

    CMCFrame& frame_;
    CMCPlotPage* plot_ = nullptr;
    int start_ = 0;
};
