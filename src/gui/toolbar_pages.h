// The "Main Tool Bar" page: which buttons the main frame's bars show and which bars are shown,
// one group of buttons at a time. It edits copies of the frame's list and bar flags; OK and Apply
// hand them to the bars, Cancel puts back what the bars had when the page opened.
#pragma once
#include "app/component_palettes.h"
#include "app/toolbar_layout.h"
#include "gui/property_sheet.h"

#include <array>
#include <string>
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

// The "Component Palettes" page: the names of the nine component palettes and whether each is
// shown. A palette that holds no component of the loaded libraries cannot be shown (its box is
// disabled). OK gives each palette a non-empty name typed and the shown flag of its box; Cancel
// puts back the names and flags the page opened with.
constexpr int kPaletteNamesTemplate = 10188;
constexpr int kPaletteNameFirstEdit = 117;    // palette i (0-8): 117 + i
constexpr int kPaletteShowFirstBox = 1108;    // palette i (0-8): 1108 + i

class QLineEdit;

class CPaletteNamesPage : public CPropertyPage2 {
    Q_OBJECT
public:
    CPaletteNamesPage();

    void OnOK() override;
    void OnCancel() override;

    QLineEdit* NameEdit(int palette) const { return names_[static_cast<size_t>(palette)]; }
    QCheckBox* ShowBox(int palette) const { return shown_[static_cast<size_t>(palette)]; }

protected:
    void OnInitDialog() override;

private:
    std::array<std::string, kPaletteCount> openedNames_;
    std::array<bool, kPaletteCount> openedShown_{};
    std::array<QLineEdit*, kPaletteCount> names_{};
    std::array<QCheckBox*, kPaletteCount> shown_{};
};

