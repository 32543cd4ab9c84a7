// The "Main Tool Bar" page: which buttons the main frame's bars show and which bars are shown,
// one group of buttons at a time. It edits copies of the frame's list and bar flags; OK and Apply
// hand them to the bars, Cancel puts back what the bars had when the page opened.
#pragma once
#include "app/toolbar_layout.h"
#include "gui/property_sheet.h"

#include <array>
#include <vector>

class CMainToolBars;
class QCheckBox;
class QListWidget;
class QPushButton;

constexpr int kToolBarPageTemplate = 10189;
constexpr int kToolBarGroupList = 105;
constexpr int kToolBarButtonList = 110;
constexpr int kToolBarAllOn = 20104;
constexpr int kToolBarAllOff = 20105;
constexpr int kToolBarShowButton = 20108;
constexpr int kToolBarShowBar = 20109;
constexpr int kToolBarDefault = 20027;

class CMainToolBarPage : public CPropertyPage2 {
    Q_OBJECT
public:
    explicit CMainToolBarPage(CMainToolBars& bars);

    void OnOK() override;
    void OnCancel() override;

    QListWidget* Groups() const { return groups_; }
    QListWidget* Buttons() const { return buttons_; }
    QCheckBox* ShowButton() const { return showButton_; }
    QCheckBox* ShowBar() const { return showBar_; }
    QPushButton* Button(int id) const;

protected:
    void OnInitDialog() override;

private:
    void FillButtons();
    void OnButtonSelected();
    void RefreshChecks();
    void SetAll(bool shown);
    void SetDefaults();
    int SelectedEntry() const;
    int SelectedGroup() const;

    CMainToolBars& bars_;
    std::vector<ToolBarButton> saved_;
    std::vector<ToolBarButton> working_;
    std::array<bool, kMainToolBarCount> savedBars_{};
    std::array<bool, kMainToolBarCount> workingBars_{};
    QListWidget* groups_ = nullptr;
    QListWidget* buttons_ = nullptr;
    QCheckBox* showButton_ = nullptr;
    QCheckBox* showBar_ = nullptr;
    bool filling_ = false;
};
