// The property sheet of a Monte Carlo histogram window ("Properties for Monte Carlo: ..."): the Plot
// page (the "What To Plot" expression, the title and its Auto box, the value format and the
// formula-text format, "Show Values in Printout/Images", "Bar Top = Quantity"), the Color page (the
// histogram's nine colours) and the Font page (gui/window_kind_pages.h, in their document mode).
// OK and Apply gather the histogram again and repaint it; Cancel puts back everything the pages
// and an Apply changed, the axis texts of the frame's fields included.
#pragma once
#include "gui/property_sheet.h"
#include "support/num_format.h"

#include <array>
#include <string>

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

class CMCPlotPage : public CPropertyPage2 {
    Q_OBJECT
public:
    explicit CMCPlotPage(CMCDoc& doc);
    void OnOK() override;
    void OnCancel() override;
    QLineEdit* WhatToPlot() const { return expression_; }
    QLineEdit* TitleField() const { return title_; }
    QCheckBox* AutoTitle() const { return autoTitle_; }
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

private:
    void EditFormat(CNumFormat& format);
    void ShowDescriptions();
    void UpdateAutoTitle();

    CMCDoc& doc_;
    QLineEdit* expression_ = nullptr;
    QLineEdit* title_ = nullptr;
    QCheckBox* autoTitle_ = nullptr;
    QCheckBox* showValues_ = nullptr;
    QCheckBox* barTop_ = nullptr;
    QLabel* valueText_ = nullptr;
    QLabel* formulaText_ = nullptr;
    CNumFormat value_, formula_;                 // the edited copies
    CNumFormat savedValue_, savedFormula_;       // as the page opened
    std::string savedExpression_, savedTitle_;
    bool savedAutoTitle_ = true, savedShowValues_ = true, savedBarTop_ = false;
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
