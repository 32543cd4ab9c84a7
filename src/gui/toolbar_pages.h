// The "Main Tool Bar" page: which buttons the main frame's bars show and which bars are shown,
// one group of buttons at a time, and the names and pictures of the Component bar's twenty
// buttons. It edits copies of the frame's list, bar flags and button names; a component button's
// picture is painted in place (the bars take it on OK). OK and Apply hand the copies to the bars
// (a button name that no loaded library holds keeps the sheet open on that button with "Component
// name not found."), Cancel puts back what the bars, names and pictures were when the page opened.
#pragma once
#include "app/component_palettes.h"
#include "app/shortcut_table.h"
#include "app/toolbar_layout.h"
#include "gui/property_sheet.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class CImageEditGrid;
class CMainToolBars;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

constexpr int kToolBarPageTemplate = 10189;
constexpr int kToolBarGroupList = 105;
constexpr int kToolBarButtonList = 110;
constexpr int kToolBarAllOn = 20104;
constexpr int kToolBarAllOff = 20105;
constexpr int kToolBarShowButton = 20108;
constexpr int kToolBarShowBar = 20109;
constexpr int kToolBarBrowse = 20115;
constexpr int kToolBarImageGrid = 20116;
constexpr int kToolBarComponentName = 20117;
constexpr int kToolBarFill = 2204;
constexpr int kToolBarPasteBitmap = 2205;
constexpr int kToolBarColour = 19800;
constexpr int kToolBarDefault = 20027;

class CMainToolBarPage : public CPropertyPage2 {
    Q_OBJECT
public:
    // showFile shows a list file the component chooser writes ("Make File").
    CMainToolBarPage(CMainToolBars& bars, std::function<void(const std::string&)> showFile);

    void OnOK() override;
    void OnCancel() override;

    QListWidget* Groups() const { return groups_; }
    QListWidget* Buttons() const { return buttons_; }
    QCheckBox* ShowButton() const { return showButton_; }
    QCheckBox* ShowBar() const { return showBar_; }
    QLineEdit* NameEdit() const { return nameEdit_; }
    CImageEditGrid* Grid() const { return grid_; }
    QPushButton* Button(int id) const;
    // The colour that painting, "Fill" and the colour button use.
    uint32_t& Colour();
    // The working name of component button n (0-19).
    const std::string& WorkingName(int button) const { return workingNames_[static_cast<size_t>(button)]; }

protected:
    void OnInitDialog() override;
    // A change of the desktop's colours: the cached colours are read again, the enlarged picture
    // and the buttons' pictures are drawn again in the new palette.
    void changeEvent(QEvent* event) override;

private:
    void FillButtons();
    void OnButtonSelected();
    void RefreshChecks();
    void SetAll(bool shown);
    void SetDefaults();
    int SelectedEntry() const;
    int SelectedGroup() const;
    // The component button (0-19) of the selected entry whose picture may be painted; -1 for none.
    int EditableButton() const;
    void ShowEditing();
    void StoreName();
    void Browse();
    void Fill();
    void PasteBitmap();
    void PictureChanged();
    void RefreshItemTexts();
    bool SelectButton(int id);

    CMainToolBars& bars_;
    std::function<void(const std::string&)> showFile_;
    std::vector<ToolBarButton> saved_;
    std::vector<ToolBarButton> working_;
    std::array<bool, kMainToolBarCount> savedBars_{};
    std::array<bool, kMainToolBarCount> workingBars_{};
    std::array<CButtonImage, kComponentButtonCount> openedImages_{};
    std::array<std::string, kComponentButtonCount> savedNames_;
    std::array<std::string, kComponentButtonCount> workingNames_;
    QListWidget* groups_ = nullptr;
    QListWidget* buttons_ = nullptr;
    QCheckBox* showButton_ = nullptr;
    QCheckBox* showBar_ = nullptr;
    QWidget* editing_ = nullptr;   // the grid, the name edit and their buttons
    CImageEditGrid* grid_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    int nameButton_ = -1;   // the component button the name edit shows
    bool filling_ = false;
};

// The "Component Palettes" page: the names of the nine component palettes and whether each is
// shown. A palette that holds no component of the loaded libraries cannot be shown (its box is
// disabled). OK gives each palette a non-empty name typed and the shown flag of its box, and the
// palettes show them; Cancel puts back the names and flags the page opened with.
constexpr int kPaletteNamesTemplate = 10188;
constexpr int kPaletteNameFirstEdit = 117;    // palette i (0-8): 117 + i
constexpr int kPaletteShowFirstBox = 1108;    // palette i (0-8): 1108 + i

class CPaletteNamesPage : public CPropertyPage2 {
    Q_OBJECT
public:
    // bars: the frame's bars, whose palettes show the names and flags (null: none).
    explicit CPaletteNamesPage(CMainToolBars* bars);

    void OnOK() override;
    void OnCancel() override;

    QLineEdit* NameEdit(int palette) const { return names_[static_cast<size_t>(palette)]; }
    QCheckBox* ShowBox(int palette) const { return shown_[static_cast<size_t>(palette)]; }

protected:
    void OnInitDialog() override;

private:
    CMainToolBars* bars_;
    std::array<std::string, kPaletteCount> openedNames_;
    std::array<bool, kPaletteCount> openedShown_{};
    std::array<QLineEdit*, kPaletteCount> names_{};
    std::array<QCheckBox*, kPaletteCount> shown_{};
};


// The "Tool Bar" page: the buttons and the docking side of one window kind's bar, either of an open
// window (its own copy of the list, rebuilt on OK) or of the kind's list that new windows get (in
// the Default Properties sheet; OK makes it the kind's choice, which the settings file keeps).
// Cancel leaves both as they were.
constexpr int kWindowToolBarPageTemplate = 10187;
constexpr int kToolBarSideTop = 20110;
constexpr int kToolBarSideLeft = 20111;
constexpr int kToolBarSideRight = 20112;
constexpr int kToolBarSideBottom = 20113;

class CToolBar2;
class QRadioButton;

class CWindowToolBarPage : public CPropertyPage2 {
    Q_OBJECT
public:
    // The page of an open window's bar.
    explicit CWindowToolBarPage(CToolBar2& bar);
    // The page of a kind's list for new windows; hasButton tells whether a command gets a button.
    CWindowToolBarPage(int kind, std::function<bool(int)> hasButton);

    void OnOK() override;

    QListWidget* Groups() const { return groups_; }
    QListWidget* Buttons() const { return buttons_; }
    QCheckBox* ShowButton() const { return showButton_; }
    QPushButton* Button(int id) const;
    QRadioButton* SideButton(int id) const;

protected:
    void OnInitDialog() override;

private:
    void Build();
    void FillButtons();
    void OnButtonSelected();
    void RefreshChecks();
    bool Listed(size_t entry) const;

    CToolBar2* bar_ = nullptr;
    int kind_;
    std::function<bool(int)> hasButton_;
    CKindToolBar working_;
    QListWidget* groups_ = nullptr;
    QListWidget* buttons_ = nullptr;
    QCheckBox* showButton_ = nullptr;
    bool filling_ = false;
};
