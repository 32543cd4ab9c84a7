// The hand-written pages of the Preferences dialog that edit the window settings of the main frame
// (app/window_settings.h): Status Bar, Panel, Window Tabs, Error Window and Auto Save. Each remembers the
// values when it is first shown, applies the controls on OK (and Apply) so that the change shows at
// once, and on Cancel writes the remembered values back and applies them again. The Auto Save
// values are taken as soon as their controls change.
#pragma once
#include "app/text_styles.h"
#include "app/window_settings.h"
#include "gui/property_sheet.h"

#include <cstdint>
#include <map>
#include <vector>

class CMainFrameWindow;
class QAbstractButton;
class QLineEdit;
class QListWidget;
class QPushButton;

// The page templates.
constexpr int kPrefStatusBarPage = 18470;
constexpr int kPrefPanelPage = 10191;
constexpr int kPrefWindowTabPage = 10195;
constexpr int kPrefErrorWindowPage = 10196;
constexpr int kPrefSavePage = 15900;
constexpr int kPrefRainbowPage = 2300;
constexpr int kPrefSliderPage = 10194;
constexpr int kPrefStylePage = 10190;
constexpr int kPrefThreadPage = 2561;

// A page whose check boxes and radio buttons have the ids of its template.
class CPrefControlsPage : public CPropertyPage2 {
    Q_OBJECT
public:
    CPrefControlsPage(int templateId, const QString& caption, CMainFrameWindow* frame);
    QAbstractButton* Control(int id) const;
    bool IsChecked(int id) const;

protected:
    // A check box (or, with a group, a radio button of that group) of the page's grid.
    QAbstractButton* AddCheck(int id, const char* text, int row, int column, bool radio = false);
    void SetChecked(int id, bool checked);
    // The id of the first checked button of the list, 0 when none is.
    int FirstChecked(std::initializer_list<int> ids) const;

    CMainFrameWindow* frame_;

private:
    std::map<int, QAbstractButton*> controls_;
};

class CPrefStatusBarPage : public CPrefControlsPage {
    Q_OBJECT
public:
    explicit CPrefStatusBarPage(CMainFrameWindow* frame);
    void OnOK() override;
    void OnCancel() override;
    // "Default": Track on, Time and Threads off.
    void SetDefaults();

protected:
    void OnInitDialog() override;

private:
    void Show(const CWindowSettings& values);
    void Apply();
    int kept_[4] = {};
};

// The component panel: its tabs' side, "Single Expand", "Show" and which panels have a tab.
constexpr int kPanelSingleExpandCheck = 1728;
constexpr int kPanelLeftRadio = 1729;   // then Right, Top, Bottom
constexpr int kPanelShowCheck = 1733;
constexpr int kPanelTabList = 1734;

class CPrefPanelPage : public CPrefControlsPage {
    Q_OBJECT
public:
    explicit CPrefPanelPage(CMainFrameWindow* frame);
    // The panel laid out again, shown only when "Show" is checked and a panel has a tab.
    void OnOK() override;
    void OnCancel() override;
    QListWidget* TabList() const { return tabs_; }

protected:
    void OnInitDialog() override;

private:
    CPanelSettings kept_;
    bool keptShown_ = false;
    QListWidget* tabs_ = nullptr;
};

class CPrefWindowTabPage : public CPrefControlsPage {
    Q_OBJECT
public:
    explicit CPrefWindowTabPage(CMainFrameWindow* frame);
    void OnOK() override;
    void OnCancel() override;

protected:
    void OnInitDialog() override;

private:
    CTabSettings kept_;
};

class CPrefErrorWindowPage : public CPrefControlsPage {
    Q_OBJECT
public:
    explicit CPrefErrorWindowPage(CMainFrameWindow* frame);
    void OnOK() override;
    void OnCancel() override;

protected:
    void OnInitDialog() override;

private:
    void ShowErrorWindow(bool show);
    CErrorBarSettings kept_;
    bool keptVisible_ = false;
};

class CPrefSavePage : public CPrefControlsPage {
    Q_OBJECT
public:
    explicit CPrefSavePage(CMainFrameWindow* frame);
    void OnOK() override;
    void OnCancel() override;
    QLineEdit& Minutes() const { return *minutes_; }

protected:
    void OnInitDialog() override;

private:
    // The controls into the frame's values (a minutes text that is no whole number keeps the
    // interval); the minutes edit is enabled while timed saving is on.
    void Exchange();
    QLineEdit* minutes_ = nullptr;
    int kept_[3] = {};
};

// The Slider page: the defaults of new sliders (app/window_settings.h CSliderDefaults). "Format..."
// and "Font..." edit the number format and the font at once (the page is then modified); OK reads
// the check box, the step and the position; Cancel puts back all five values of the page's first
// showing.
class CPrefSliderPage : public CPrefControlsPage {
    Q_OBJECT
public:
    explicit CPrefSliderPage(CMainFrameWindow* frame);
    void OnOK() override;
    void OnCancel() override;
    QPushButton* Button(int id) const;
    QLineEdit& Step() const { return *step_; }
    void EditFormat();
    void EditFont();
    void SetDefaults();

protected:
    void OnInitDialog() override;

private:
    void Show();
    QLineEdit* step_ = nullptr;
    std::map<int, QPushButton*> buttons_;
    CSliderDefaults kept_;
};

// The Rainbow page: the rainbow colours (app/rainbow_colors.h) as a list of numbered colour rows
// that the user reorders (by dragging or with "^" and "V"), extends ("+" puts the current colour
// after the selected row), shortens ("-") or recolours ("Color..." gives the selected row a colour
// of the colour dialog, which becomes the current colour). OK and Apply make the working copy the
// program's list; Cancel puts back the list of the moment the page was first shown.
class CPrefRainbowPage : public CPropertyPage2 {
    Q_OBJECT
public:
    CPrefRainbowPage();
    void OnOK() override;
    void OnCancel() override;

    const std::vector<uint32_t>& Working() const { return working_; }
    uint32_t CurrentColor() const { return current_; }
    QListWidget& List() const { return *list_; }
    QPushButton* Button(int id) const;
    // The buttons' work.
    void ChooseColor();
    void AddColor();
    void RemoveColor();
    void MoveColor(int step);
    void SetDefaults();

protected:
    void OnInitDialog() override;

private:
    void Fill(int select);
    void UpdateButtons();
    void TakeListOrder();

    QListWidget* list_ = nullptr;
    std::map<int, QPushButton*> buttons_;
    std::vector<uint32_t> working_;
    std::vector<uint32_t> backup_;
    uint32_t current_ = 0;
};

// The Style page: the named text styles (app/text_styles.h) in a list; the name edit renames the
// selected style as it is typed, "Font..." and "Color..." edit its font, "&Add" appends "New Style"
// in the default font, "&Delete" removes the selected one, "Default" brings the nine styles back.
// OK and Apply make the page's list the program's; Cancel puts back the list of the page's first
// showing.
class CPrefStylePage : public CPropertyPage2 {
    Q_OBJECT
public:
    CPrefStylePage();
    void OnOK() override;
    void OnCancel() override;

    const std::vector<CTextStyle>& Working() const { return working_; }
    QListWidget& List() const { return *list_; }
    QLineEdit& Name() const { return *name_; }
    QPushButton* Button(int id) const;
    void AddStyle();
    void DeleteStyle();
    void SetDefaults();
    void EditFont();
    void EditColor();

protected:
    void OnInitDialog() override;

private:
    void Rebuild(int select);
    void OnSelect(int row);
    void OnNameEdited(const QString& text);
    CTextStyle* Selected();

    QListWidget* list_ = nullptr;
    QLineEdit* name_ = nullptr;
    std::map<int, QPushButton*> buttons_;
    std::vector<CTextStyle> working_;
    std::vector<CTextStyle> backup_;
};

// The Threads page: the processors' description and the number of run slots an analysis may use
// (at least 1; not kept in the settings file). "Default" sets it to 1.
class CPrefThreadPage : public CPropertyPage2 {
    Q_OBJECT
public:
    CPrefThreadPage();
    void OnOK() override;
    void OnCancel() override;
    QLineEdit& Count() const { return *count_; }

protected:
    void OnInitDialog() override;

private:
    QLineEdit* count_ = nullptr;
    int kept_ = 1;
};
