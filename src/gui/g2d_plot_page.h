// The "Plot" page of the 2D property sheet: the curves of the document (checked: shown), and for
// the selected curve its plot group, its plot type (AC and stability windows) and the branches it
// draws; for the whole window its title.
#pragma once
#include "gui/plot_property_page.h"
#include "gui/sorted_lists.h"

#include <string>
#include <vector>

class CG2DPropSheet;
class CPlot;
struct CPlotPage;
class QComboBox;
class QListWidget;

constexpr int kTemplatePlotPage = 15683;

// The plot types the page offers.
constexpr const char* kPlotTypeNames[] = {"Rectangular", "Polar", "Smith Chart"};

class CG2DPlotPage : public CPlotPropertyPage {
    Q_OBJECT
public:
    explicit CG2DPlotPage(CG2DPropSheet& sheet);

    QListWidget* CurveList() const { return curves_; }
    QComboBox* GroupList() const { return group_; }
    QComboBox* TypeList() const { return type_; }
    bool PlotTypesEnabled() const { return typesEnabled_; }

    // The selected curve's fields into the controls.
    void ShowSelectedRow();
    // The list refilled from set B.
    void FillCurveList();
    // The document's records take the page's fields of the source set (set A or set B).
    void StoreRows(const std::vector<CPlot>& source, int count);
    // The list's selection becomes the sheet's selected curve; its check mark its hidden flag.
    void OnCurveSelected();
    // The group combo's number, when the selected curve fits the curves of that group.
    void CheckGroupChoice();

    void OnOK() override;
    void OnCancel() override;

protected:
    void OnInitDialog() override;
    void OnSetActive() override;
    void ShowAutoTitle() override;
    void ShowTitleText() override;
    void OnChoiceChanged(int code) override;

private:
    void OnTypeChosen();
    void OnItemChanged();
    CPlot* Selected();
    // The window page whose title the page edits (null when the window has no pages yet), and its
    // title stored; an edited title is also the window's ("Title", "AutoTitle" of its section).
    CPlotPage* TitlePage() const;
    void StoreTitle(bool autoTitle, const std::string& text);

    CG2DPropSheet& sheet_;
    QListWidget* curves_ = nullptr;
    CNumberComboBox* group_ = nullptr;
    QComboBox* type_ = nullptr;
    bool typesEnabled_ = false;
    bool filling_ = false;
    int titlePage_ = 0;   // the window page whose title the page edits
    // The window's title as the page opened, which Cancel restores.
    int32_t openedAutoTitle_ = 1;
    std::string openedTitleText_;
};
