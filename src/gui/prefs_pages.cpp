/*
 * Implements the Preferences pages for the status bar, panel, window tabs, error window, auto
 * save, slider, rainbow colours, text styles and threads. They share one cycle: OnInitDialog keeps
 * a copy of the settings and fills the controls, OnOK writes the settings, and OnCancel puts the
 * copy back. Pages of check boxes build on CPrefControlsPage, which finds its buttons by control
 * id. The rainbow and style pages edit a working vector that becomes live on OnOK, while auto save
 * and parts of the slider page change the live settings directly. Pages that affect the main
 * window also tell the frame, if they were given one.
 */
#include "gui/prefs_pages.h"

#include "app/option_items.h"
#include "app/rainbow_colors.h"
#include "app/system_info.h"
#include "gui/bitmap_button.h"
#include "gui/format_dialog.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "gui/colour_grid.h"
#include "gui/font_page.h"
#include "gui/panel_bar.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace prefs_pages {

// The numbers are control ids. They form the "control…" object names and, for the check and radio
// buttons, the keys under which Control finds them.
constexpr int kDefaultButton = 1348;
// Status Bar.
constexpr int kTrackCheck = 18472;
constexpr int kTimeCheck = 18473;
constexpr int kThreadsCheck = 18471;
constexpr int kDisplayCheck = 18174;
// Window Tabs.
constexpr int kTabsShowCheck = 1735;
constexpr int kTabsFullPathsCheck = 1740;
constexpr int kTabsIconCheck = 1741;
// Error Window.
constexpr int kErrorShowCheck = 1742;
constexpr int kClearOnRunCheck = 1743;
constexpr int kClearOnEditCheck = 1744;
constexpr int kShowHelpCheck = 1745;
// Auto Save.
constexpr int kSaveBeforeRunCheck = 15901;
constexpr int kSaveEveryCheck = 15903;

} // namespace prefs_pages

// ---- Pages of check boxes ----

CPrefControlsPage::CPrefControlsPage(int templateId, const QString& caption, CMainFrameWindow* frame)
    : CPropertyPage2(templateId, caption), frame_(frame)
{
    setObjectName(QString("prefPage%1").arg(templateId));
    auto* layout = new QVBoxLayout(this);
    // The grid has to stay the first item of the page's layout: AddCheck and the derived pages
    // fetch it with itemAt(0) and cast it without a test. The stretch after it keeps the controls
    // at the top.
    layout->addLayout(new QGridLayout);
    layout->addStretch();
}

// Creates a check box or radio button, places it in the grid and registers it under its id. Qt
// would make radio buttons with the same parent exclude one another, which would merge the
// position and style choices of the Window Tabs page, so that is switched off. The clicked signal,
// unlike toggled, is not sent by setChecked, so filling a page does not mark it as changed.
QAbstractButton* CPrefControlsPage::AddCheck(int id, const char* text, int row, int column, bool radio)
{
    QAbstractButton* button = radio ? static_cast<QAbstractButton*>(new QRadioButton(text, this)) : new QCheckBox(text, this);
    button->setObjectName(QString("control%1").arg(id));
    if (radio)
        button->setAutoExclusive(false);   // the groups are made by the page
    static_cast<QGridLayout*>(layout()->itemAt(0)->layout())->addWidget(button, row, column);
    controls_[id] = button;
    connect(button, &QAbstractButton::clicked, this, &CPropertyPage2::OnControlChanged);
    return button;
}

QAbstractButton* CPrefControlsPage::Control(int id) const
{
    // Uses find and not the index operator, so asking for an unknown id gives null and adds no
    // entry to the map.
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

bool CPrefControlsPage::IsChecked(int id) const
{
    // The id must have been added with AddCheck before; the result of Control is used without a
    // null test here and in SetChecked.
    return Control(id)->isChecked();
}

void CPrefControlsPage::SetChecked(int id, bool checked)
{
    Control(id)->setChecked(checked);
}

// Returns the first checked id in the order given, or 0 when none is checked. For that reason 0
// cannot serve as the id of a control in such a list.
int CPrefControlsPage::FirstChecked(std::initializer_list<int> ids) const
{
    for (int id : ids)
        if (IsChecked(id))
            return id;
    return 0;
}

namespace prefs_pages {

// A button of the page with its control id, kept in the page's map of buttons.
QPushButton* NewButton(QWidget* page, int id, const char* text, std::map<int, QPushButton*>& buttons)
{
    auto* button = new QPushButton(text, page);
    button->setObjectName(QString("control%1").arg(id));
    buttons[id] = button;
    return button;
}

QPushButton* FindButton(const std::map<int, QPushButton*>& buttons, int id)
{
    const auto found = buttons.find(id);
    return found == buttons.end() ? nullptr : found->second;
}

// Radio buttons of one choice: a click on one clears the others.
void MakeRadioGroup(CPrefControlsPage& page, std::initializer_list<int> ids)
{
    std::vector<QAbstractButton*> buttons;
    for (int id : ids)
        buttons.push_back(page.Control(id));
    for (QAbstractButton* button : buttons)
        QObject::connect(button, &QAbstractButton::clicked, &page, [button, buttons] {
            for (QAbstractButton* other : buttons)
                other->setChecked(other == button);
        });
}

} // namespace prefs_pages

// ---- Status Bar ----

CPrefStatusBarPage::CPrefStatusBarPage(CMainFrameWindow* frame) : CPrefControlsPage(kPrefStatusBarPage, "Status Bar", frame)
{
    using namespace prefs_pages;
    AddCheck(kTrackCheck, "Track", 0, 0);
    AddCheck(kTimeCheck, "Time", 1, 0);
    AddCheck(kThreadsCheck, "Threads", 2, 0);
    AddCheck(kDisplayCheck, "Display Status Bar", 3, 0)->setStatusTip("Shows or hides the status bar.");
    auto* button = new QPushButton("Default", this);
    button->setObjectName(QString("control%1").arg(kDefaultButton));
    // The button is made by hand and not entered in controls_, so Control does not find it. It
    // goes into the page's grid, one row below the check boxes.
    static_cast<QGridLayout*>(layout()->itemAt(0)->layout())->addWidget(button, 4, 1);
    connect(button, &QPushButton::clicked, this, &CPrefStatusBarPage::SetDefaults);
}

void CPrefStatusBarPage::Show(const CWindowSettings& values)
{
    using namespace prefs_pages;
    SetChecked(kTrackCheck, values.statusBarTrack);
    SetChecked(kTimeCheck, values.statusBarClock);
    SetChecked(kThreadsCheck, values.statusBarThreads);
    SetChecked(kDisplayCheck, values.statusBar);
}

void CPrefStatusBarPage::OnInitDialog()
{
    // The four slots of kept_ stand for track, clock, threads and the bar itself. OnCancel reads
    // them back by the same positions, so the two methods must change together.
    const CWindowSettings& settings = WindowSettings();
    kept_[0] = settings.statusBarTrack;
    kept_[1] = settings.statusBarClock;
    kept_[2] = settings.statusBarThreads;
    kept_[3] = settings.statusBar;
    Show(settings);
}

// Brings the frame in line with the settings, so callers store the settings first. Without a frame
// the settings are still kept and nothing is shown or hidden.
void CPrefStatusBarPage::Apply()
{
    if (!frame_)
        return;
    frame_->statusBar()->setVisible(WindowSettings().statusBar != 0);
    frame_->SetupStatusPanes();
}

void CPrefStatusBarPage::OnOK()
{
    using namespace prefs_pages;
    CWindowSettings& settings = WindowSettings();
    settings.statusBarTrack = IsChecked(kTrackCheck);
    settings.statusBarClock = IsChecked(kTimeCheck);
    settings.statusBarThreads = IsChecked(kThreadsCheck);
    settings.statusBar = IsChecked(kDisplayCheck);
    Apply();
}

void CPrefStatusBarPage::OnCancel()
{
    CWindowSettings& settings = WindowSettings();
    settings.statusBarTrack = kept_[0];
    settings.statusBarClock = kept_[1];
    settings.statusBarThreads = kept_[2];
    settings.statusBar = kept_[3];
    Apply();
}

// Changes the boxes and leaves the settings to OnOK. "Display Status Bar" keeps its present state.
// setChecked does not send clicked, so the page has to be marked as modified by hand.
void CPrefStatusBarPage::SetDefaults()
{
    using namespace prefs_pages;
    SetChecked(kTrackCheck, true);
    SetChecked(kTimeCheck, false);
    SetChecked(kThreadsCheck, false);
    SetModified(true);
}

// ---- Panel ----

CPrefPanelPage::CPrefPanelPage(CMainFrameWindow* frame) : CPrefControlsPage(kPrefPanelPage, "Panel", frame)
{
    // The order of the names is part of the setting: the index added to kPanelLeftRadio is what
    // tabPosition holds. "Top" is index 2 and lands in grid row 1, column 0.
    const char* const sides[] = {"Left", "Right", "Top", "Bottom"};
    for (int i = 0; i < 4; ++i)
        AddCheck(kPanelLeftRadio + i, sides[i], i / 2, i % 2, true);
    prefs_pages::MakeRadioGroup(*this, {kPanelLeftRadio, kPanelLeftRadio + 1, kPanelLeftRadio + 2, kPanelLeftRadio + 3});
    AddCheck(kPanelSingleExpandCheck, "Single Expand", 2, 0);
    AddCheck(kPanelShowCheck, "Show", 2, 1);
    tabs_ = new QListWidget(this);
    tabs_->setObjectName(QString("control%1").arg(kPanelTabList));
    // The rows follow kPanelTypes, and the row number is also the index into showFlags. Sorting or
    // filtering this list would attach the check marks to the wrong panels.
    for (const CPanelType& row : kPanelTypes) {
        auto* item = new QListWidgetItem(row.title, tabs_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    static_cast<QGridLayout*>(layout()->itemAt(0)->layout())->addWidget(tabs_, 3, 0, 1, 2);
    connect(tabs_, &QListWidget::itemChanged, this, &CPropertyPage2::OnControlChanged);
}

void CPrefPanelPage::OnInitDialog()
{
    kept_ = WindowSettings().panels;
    // Whether the panel is visible is asked of the frame and not read from the panel settings, so
    // it needs a variable of its own for OnCancel. Without a frame it counts as hidden.
    keptShown_ = frame_ && frame_->IsPanelVisible();
    SetChecked(kPanelSingleExpandCheck, kept_.singleExpand != 0);
    SetChecked(kPanelShowCheck, keptShown_);
    for (int i = 0; i < 4; ++i)
        SetChecked(kPanelLeftRadio + i, kept_.tabPosition == i);
    // Setting a check state sends itemChanged, which is connected to OnControlChanged. The blocker
    // lasts to the end of the method and keeps the filling from counting as an edit.
    const QSignalBlocker quiet(tabs_);
    for (int row = 0; row < kPanelRowCount; ++row)
        tabs_->item(row)->setCheckState(kept_.showFlags[static_cast<size_t>(row)] ? Qt::Checked : Qt::Unchecked);
}

void CPrefPanelPage::OnOK()
{
    CPanelSettings& panels = WindowSettings().panels;
    // Records whether at least one panel is ticked. With none ticked the bar is laid out as hidden
    // even when "Show" is checked, since it would have no tab to offer.
    bool any = false;
    for (int row = 0; row < kPanelRowCount; ++row) {
        const bool on = tabs_->item(row)->checkState() == Qt::Checked;
        panels.showFlags[static_cast<size_t>(row)] = on ? 1 : 0;
        any = any || on;
    }
    // FirstChecked gives 0 when no side is checked, and the old position then stays. Otherwise the
    // id becomes an index: the "Bottom" radio is kPanelLeftRadio + 3 and stores 3.
    if (const int side = FirstChecked({kPanelLeftRadio, kPanelLeftRadio + 1, kPanelLeftRadio + 2, kPanelLeftRadio + 3}))
        panels.tabPosition = side - kPanelLeftRadio;
    panels.singleExpand = IsChecked(kPanelSingleExpandCheck) ? 1 : 0;
    if (frame_)
        frame_->PanelBar().LayoutPanelTabs(IsChecked(kPanelShowCheck) && any);
}

void CPrefPanelPage::OnCancel()
{
    // The settings go back before the frame lays out its tabs, so that the layout is made with the
    // restored values.
    WindowSettings().panels = kept_;
    if (frame_)
        frame_->PanelBar().LayoutPanelTabs(keptShown_);
}

// ---- Window Tabs ----

CPrefWindowTabPage::CPrefWindowTabPage(CMainFrameWindow* frame) : CPrefControlsPage(kPrefWindowTabPage, "Window Tabs", frame)
{
    using namespace prefs_pages;
    AddCheck(kTabsShowCheck, "Show", 0, 0);
    AddCheck(kTabsTop, "Top", 1, 0, true);
    AddCheck(kTabsBottom, "Bottom", 1, 1, true);
    AddCheck(kTabsStyleTabs, "Tabs", 2, 0, true);
    AddCheck(kTabsStyleButtons, "Buttons", 2, 1, true);
    AddCheck(kTabsFullPathsCheck, "Show Full Paths", 3, 0);
    AddCheck(kTabsIconCheck, "Show Icon", 4, 0);
    // Two separate groups, so that choosing "Top" or "Bottom" does not clear the choice between
    // "Tabs" and "Buttons".
    MakeRadioGroup(*this, {kTabsTop, kTabsBottom});
    MakeRadioGroup(*this, {kTabsStyleTabs, kTabsStyleButtons});
}

void CPrefWindowTabPage::OnInitDialog()
{
    using namespace prefs_pages;
    kept_ = WindowSettings().tabs;
    SetChecked(kTabsShowCheck, kept_.show);
    SetChecked(kTabsFullPathsCheck, kept_.showFullPaths);
    SetChecked(kTabsIconCheck, kept_.showIcons);
    // Position and style are stored as the control ids of their radio buttons, not as indexes as
    // on the Panel page. Changing those id constants would therefore change the meaning of stored
    // settings.
    for (int id : {kTabsTop, kTabsBottom})
        SetChecked(id, kept_.position == id);
    for (int id : {kTabsStyleTabs, kTabsStyleButtons})
        SetChecked(id, kept_.style == id);
}

void CPrefWindowTabPage::OnOK()
{
    using namespace prefs_pages;
    // The reference leads to the live settings, and the frame is told once after the last field is
    // written, so it does not redraw from a mixture of old and new values.
    CTabSettings& tabs = WindowSettings().tabs;
    tabs.show = IsChecked(kTabsShowCheck);
    tabs.showFullPaths = IsChecked(kTabsFullPathsCheck);
    tabs.showIcons = IsChecked(kTabsIconCheck);
    tabs.position = FirstChecked({kTabsTop, kTabsBottom});
    tabs.style = FirstChecked({kTabsStyleTabs, kTabsStyleButtons});
    if (frame_)
        frame_->ApplyWindowTabs();
}

void CPrefWindowTabPage::OnCancel()
{
    WindowSettings().tabs = kept_;
    if (frame_)
        frame_->ApplyWindowTabs();
}

// ---- Error Window ----

CPrefErrorWindowPage::CPrefErrorWindowPage(CMainFrameWindow* frame)
    : CPrefControlsPage(kPrefErrorWindowPage, "Error Window", frame)
{
    using namespace prefs_pages;
    AddCheck(kErrorShowCheck, "Show", 0, 0);
    AddCheck(kClearOnRunCheck, "Clear on Run", 1, 0);
    AddCheck(kClearOnEditCheck, "Clear on Edit", 2, 0);
    AddCheck(kShowHelpCheck, "Show Help for Error", 3, 0);
}

void CPrefErrorWindowPage::OnInitDialog()
{
    using namespace prefs_pages;
    kept_ = WindowSettings().errorBar;
    // The "Show" box reflects the window's present state, taken from the frame, and not a field of
    // the settings. OnCancel needs it to bring the window back.
    keptVisible_ = frame_ && frame_->IsErrorBarVisible();
    SetChecked(kErrorShowCheck, keptVisible_);
    SetChecked(kClearOnRunCheck, kept_.clearOnRun);
    SetChecked(kClearOnEditCheck, kept_.clearOnEdit);
    SetChecked(kShowHelpCheck, kept_.showHelp);
}

// The command switches the window from one state to the other and takes no wanted state. The
// present visibility is compared first, because sending the command when the window is already
// right would turn it the wrong way.
void CPrefErrorWindowPage::ShowErrorWindow(bool show)
{
    // The frame's own command shows and hides the window.
    if (frame_ && frame_->IsErrorBarVisible() != show)
        frame_->OnCommand(kCmdShowErrorWindow);
}

void CPrefErrorWindowPage::OnOK()
{
    using namespace prefs_pages;
    CErrorBarSettings& bar = WindowSettings().errorBar;
    bar.clearOnRun = IsChecked(kClearOnRunCheck);
    bar.clearOnEdit = IsChecked(kClearOnEditCheck);
    bar.showHelp = IsChecked(kShowHelpCheck);
    // Visibility is handled after the three settings are stored, so a window that opens here finds
    // the new values in place.
    ShowErrorWindow(IsChecked(kErrorShowCheck));
}

void CPrefErrorWindowPage::OnCancel()
{
    // The fields this page edits are restored one by one, not by assigning the whole struct.
    // ShowErrorWindow then does nothing if the visibility has not changed.
    CErrorBarSettings& bar = WindowSettings().errorBar;
    bar.clearOnRun = kept_.clearOnRun;
    bar.clearOnEdit = kept_.clearOnEdit;
    bar.showHelp = kept_.showHelp;
    ShowErrorWindow(keptVisible_);
}

// ---- Auto Save ----

CPrefSavePage::CPrefSavePage(CMainFrameWindow* frame) : CPrefControlsPage(kPrefSavePage, "Auto Save", frame)
{
    using namespace prefs_pages;
    setStatusTip("This page controls the auto save features.");
    AddCheck(kSaveBeforeRunCheck, "Auto Save Circuits Before Running Analysis.", 0, 0);
    AddCheck(kSaveEveryCheck, "Automatically Save File Every", 1, 0);
    minutes_ = new QLineEdit(this);
    minutes_->setObjectName("control15902");
    auto* grid = static_cast<QGridLayout*>(layout()->itemAt(0)->layout());
    grid->addWidget(minutes_, 1, 1);
    grid->addWidget(new QLabel("Minutes", this), 1, 2);
    // These controls take effect at once and do not ask for Apply.
    for (int id : {kSaveBeforeRunCheck, kSaveEveryCheck}) {
        // AddCheck has connected the boxes to OnControlChanged, so that link is removed before
        // Exchange takes its place. The two connections must name the same signal and slot, or the
        // disconnect finds nothing.
        disconnect(Control(id), &QAbstractButton::clicked, this, &CPropertyPage2::OnControlChanged);
        connect(Control(id), &QAbstractButton::clicked, this, &CPrefSavePage::Exchange);
    }
    connect(minutes_, &QLineEdit::textEdited, this, &CPrefSavePage::Exchange);
}

void CPrefSavePage::OnInitDialog()
{
    using namespace prefs_pages;
    const CWindowSettings& settings = WindowSettings();
    // The order is before-run, every, minutes, and OnCancel depends on it. Filling the controls
    // does not run Exchange, because setChecked sends no clicked signal and setText no textEdited
    // signal; otherwise half-filled controls would be written into the settings.
    kept_[0] = settings.autoSaveBeforeRun;
    kept_[1] = settings.autoSaveEvery;
    kept_[2] = settings.autoSaveMinutes;
    SetChecked(kSaveBeforeRunCheck, settings.autoSaveBeforeRun);
    SetChecked(kSaveEveryCheck, settings.autoSaveEvery);
    minutes_->setText(QString::number(settings.autoSaveMinutes));
    minutes_->setEnabled(settings.autoSaveEvery != 0);
}

// Copies the controls into the live settings on each click and each typed character. Text that is
// no whole number leaves the minutes alone: replacing "10" with "15" passes through an empty
// field, which is skipped, then stores 1 and finally 15. The field can be edited just while the
// interval box is checked.
void CPrefSavePage::Exchange()
{
    using namespace prefs_pages;
    CWindowSettings& settings = WindowSettings();
    settings.autoSaveBeforeRun = IsChecked(kSaveBeforeRunCheck);
    settings.autoSaveEvery = IsChecked(kSaveEveryCheck);
    bool whole = false;
    const int minutes = minutes_->text().trimmed().toInt(&whole);
    if (whole)
        settings.autoSaveMinutes = minutes;
    minutes_->setEnabled(settings.autoSaveEvery != 0);
}

void CPrefSavePage::OnOK()
{
    Exchange();
    // A minutes text that is no whole number shows the interval kept.
    minutes_->setText(QString::number(WindowSettings().autoSaveMinutes));
}

void CPrefSavePage::OnCancel()
{
    // The edits are live from the moment they are made, so cancelling has to write the three kept
    // values back.
    CWindowSettings& settings = WindowSettings();
    settings.autoSaveBeforeRun = kept_[0];
    settings.autoSaveEvery = kept_[1];
    settings.autoSaveMinutes = kept_[2];
}

// ---- Slider ----

namespace prefs_pages {

constexpr int kSliderShowCheck = 1876;
constexpr int kSliderFormatButton = 1875;
constexpr int kSliderFontButton = 1877;
constexpr int kSliderDefaultButton = 1878;

} // namespace prefs_pages

// Builds the page's controls in three grid columns: the show box and positions with the step
// label, the step field beside it, and the buttons at the right. Format, font and defaults act on
// the live slider settings, the other controls wait for OnOK.
CPrefSliderPage::CPrefSliderPage(CMainFrameWindow* frame) : CPrefControlsPage(kPrefSliderPage, "Slider", frame)
{
    using namespace prefs_pages;
    AddCheck(kSliderShowCheck, "Show Slider", 0, 0);
    const char* const positions[5] = {"Left", "Top", "Right", "Bottom", "Float"};
    // The five ids run on from kSliderLeft, and kSliderFloat has to equal kSliderLeft + 4. The
    // radio group, the loop in Show and the list in OnOK rely on that.
    for (int i = 0; i < 5; ++i)
        AddCheck(kSliderLeft + i, positions[i], 1 + i, 0, true);
    MakeRadioGroup(*this, {kSliderLeft, kSliderLeft + 1, kSliderLeft + 2, kSliderLeft + 3, kSliderFloat});
    auto* grid = static_cast<QGridLayout*>(layout()->itemAt(0)->layout());
    grid->addWidget(new QLabel("Slider Percentage Step Size", this), 6, 0);
    step_ = new QLineEdit(this);
    step_->setObjectName("control1874");
    grid->addWidget(step_, 6, 1);
    connect(step_, &QLineEdit::textEdited, this, &CPropertyPage2::OnControlChanged);
    // Each row joins a button's id and text to the method it calls. The loop below places the
    // buttons from the top of column 2 in the order of the table.
    const struct {
        int id;
        const char* text;
        void (CPrefSliderPage::*act)();
    } buttons[] = {
        {kSliderFormatButton, "Format...", &CPrefSliderPage::EditFormat},
        {kSliderFontButton, "Font...", &CPrefSliderPage::EditFont},
        {kSliderDefaultButton, "Default", &CPrefSliderPage::SetDefaults},
    };
    int row = 0;
    for (const auto& entry : buttons) {
        QPushButton* button = prefs_pages::NewButton(this, entry.id, entry.text, buttons_);
        grid->addWidget(button, row++, 2);
        connect(button, &QPushButton::clicked, this, entry.act);
    }
}

QPushButton* CPrefSliderPage::Button(int id) const
{
    return prefs_pages::FindButton(buttons_, id);
}

// Fills the controls from the live settings, for both the first showing and SetDefaults. The
// position setting is itself a control id, so a radio button is checked when its id equals the
// setting.
void CPrefSliderPage::Show()
{
    using namespace prefs_pages;
    const CSliderDefaults& sliders = WindowSettings().sliders;
    SetChecked(kSliderShowCheck, sliders.show);
    step_->setText(QString::fromStdString(sliders.step));
    for (int id = kSliderLeft; id <= kSliderFloat; ++id)
        SetChecked(id, sliders.position == id);
}

void CPrefSliderPage::OnInitDialog()
{
    // The whole struct is copied, format and font included, because the two dialogs edit these in
    // place and OnCancel must be able to undo that.
    kept_ = WindowSettings().sliders;
    Show();
}

void CPrefSliderPage::EditFormat()
{
    // The dialog gets a pointer to the live format, so an accepted change does not wait for OnOK.
    // Marking the page as modified tells the sheet that something was edited.
    CFormatDlg dialog(this, &WindowSettings().sliders.format);
    if (dialog.DoModal() == QDialog::Accepted)
        SetModified(true);
}

void CPrefSliderPage::EditFont()
{
    if (DoFontDialog(this, WindowSettings().sliders.font))
        SetModified(true);
}

void CPrefSliderPage::SetDefaults()
{
    // The live settings are reset first and the controls are then read from them. kept_ stays as
    // it was, so OnCancel still undoes the reset.
    ResetSliderDefaults();
    Show();
    SetModified(true);
}

void CPrefSliderPage::OnOK()
{
    using namespace prefs_pages;
    CSliderDefaults& sliders = WindowSettings().sliders;
    sliders.show = IsChecked(kSliderShowCheck);
    // The step is stored as text, trimmed of outer spaces and not converted to a number here.
    sliders.step = step_->text().trimmed().toStdString();
    sliders.position = FirstChecked({kSliderLeft, kSliderLeft + 1, kSliderLeft + 2, kSliderLeft + 3, kSliderFloat});
}

void CPrefSliderPage::OnCancel()
{
    WindowSettings().sliders = kept_;
}

// ---- Rainbow ----

namespace prefs_pages {

constexpr int kRainbowUp = 2301;
constexpr int kRainbowDown = 2302;
constexpr int kRainbowAdd = 2303;
constexpr int kRainbowRemove = 2304;
constexpr int kRainbowColor = 19865;
constexpr int kRainbowDefault = 2306;

// Red is in the lowest byte, then green, then blue, the reverse of the usual RRGGBB notation.
// 0x4080FF gives red 255, green 128 and blue 64; the top byte is ignored.
QColor ColorOf(uint32_t color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF), static_cast<int>((color >> 16) & 0xFF));
}

// A row: its number in the left quarter, its colour over the other three.
class CRainbowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the row without the base class, so the item's text does not appear and selection shows
    // in the number part alone. In a row 100 wide the number takes 25 pixels and the colour starts
    // right after it with the other 75. The colour comes from UserRole, so code that changes a
    // colour has to set that role.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect row = option.rect;
        const QRect number(row.left(), row.top(), row.width() / 4, row.height());
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->fillRect(number, selected ? palette.highlight() : palette.base());
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        painter->drawText(number, Qt::AlignCenter, QString::number(index.row() + 1));
        painter->fillRect(QRect(number.right() + 1, row.top(), row.width() - number.width(), row.height()),
                          ColorOf(index.data(Qt::UserRole).toUInt()));
    }
};

} // namespace prefs_pages

CPrefRainbowPage::CPrefRainbowPage() : CPropertyPage2(kPrefRainbowPage, "Rainbow")
{
    using namespace prefs_pages;
    setObjectName("prefPage2300");
    auto* layout = new QHBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName("control2305");
    // setItemDelegate does not take ownership, so the list is made the delegate's parent and
    // deletes it.
    list_->setItemDelegate(new CRainbowDelegate(list_));
    list_->setDragDropMode(QAbstractItemView::InternalMove);
    layout->addWidget(list_, 1);
    auto* column = new QVBoxLayout;
    layout->addLayout(column);
    // The actions are std::function objects because two of them need an argument: both arrows call
    // MoveColor, with -1 for up and 1 for down.
    const struct {
        int id;
        const char* text;
        std::function<void()> act;
    } buttons[] = {
        {kRainbowUp, "^", [this] { MoveColor(-1); }},
        {kRainbowDown, "V", [this] { MoveColor(1); }},
        {kRainbowAdd, "+", [this] { AddColor(); }},
        {kRainbowRemove, "-", [this] { RemoveColor(); }},
        {kRainbowColor, "Color...", [this] { ChooseColor(); }},
        {kRainbowDefault, "Default", [this] { SetDefaults(); }},
    };
    for (const auto& row : buttons) {
        QPushButton* button = nullptr;
        if (row.id == kRainbowUp || row.id == kRainbowDown) {
            // The arrows are pictures.
            auto* arrow = new CBmpButton(this);
            arrow->setObjectName(QString("control%1").arg(row.id));
            arrow->setAccessibleName(row.text);
            arrow->SetBitmapId(row.id == kRainbowUp ? 622 : 623);
            // NewButton makes a plain QPushButton, so the arrow buttons are named and entered in
            // the map here. UpdateButtons looks them up by these ids.
            buttons_[row.id] = button = arrow;
        } else {
            button = prefs_pages::NewButton(this, row.id, row.text, buttons_);
        }
        column->addWidget(button);
        connect(button, &QPushButton::clicked, this, row.act);
    }
    column->addStretch();
    // current_ follows the selected row and is the colour that "+" inserts. Clearing the list can
    // report row -1; the range test ignores it, and current_ keeps the last colour for use with an
    // empty list.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < static_cast<int>(working_.size()))
            current_ = working_[static_cast<size_t>(row)];
    });
    // A row dragged to another place: the working copy follows the list.
    connect(list_->model(), &QAbstractItemModel::rowsMoved, this, [this] { TakeListOrder(); });
}

QPushButton* CPrefRainbowPage::Button(int id) const
{
    return prefs_pages::FindButton(buttons_, id);
}

void CPrefRainbowPage::OnInitDialog()
{
    // Edits go to the working copy, and the program's rainbow colours stay as they are until OnOK.
    working_ = RainbowColors();
    backup_ = working_;
    Fill(0);
}

// Rebuilds the list from the working copy and selects the row asked for, or the last one if that
// is out of range. After the last of five colours is removed, row 4 is asked for among four items
// and row 3 is selected. An empty list selects nothing.
void CPrefRainbowPage::Fill(int select)
{
    list_->clear();
    for (uint32_t color : working_) {
        auto* item = new QListWidgetItem(QString::number(color, 16), list_);
        item->setData(Qt::UserRole, color);
    }
    if (list_->count())
        list_->setCurrentRow(select >= 0 && select < list_->count() ? select : list_->count() - 1);
    UpdateButtons();
}

void CPrefRainbowPage::UpdateButtons()
{
    using namespace prefs_pages;
    // With no colours there is nothing to move or remove. Adding stays enabled, as it also works
    // on an empty list. The lookup with at() relies on the constructor having entered these ids.
    for (int id : {kRainbowUp, kRainbowDown, kRainbowRemove})
        buttons_.at(id)->setEnabled(!working_.empty());
}

// After a drag the list has the right order and the working copy does not, the reverse of the flow
// in Fill. The row numbers are drawn from the position, so the whole view is repainted and not
// just the moved row.
void CPrefRainbowPage::TakeListOrder()
{
    working_.clear();
    for (int i = 0; i < list_->count(); ++i)
        working_.push_back(list_->item(i)->data(Qt::UserRole).toUInt());
    list_->viewport()->update();
    SetModified(true);
}

void CPrefRainbowPage::ChooseColor()
{
    uint32_t color = current_;
    if (!DoColorDialog(this, color))
        return;
    // The colour is remembered even when no row is selected, so that "+" can then insert it.
    current_ = color;
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(working_.size()))
        return;
    // The working copy, the item's data and its text are changed together. Altering the item in
    // place avoids a rebuild and keeps the selection.
    working_[static_cast<size_t>(row)] = color;
    list_->item(row)->setData(Qt::UserRole, color);
    list_->item(row)->setText(QString::number(color, 16));
    SetModified(true);
}

// Inserts current_ after the selected row, or at the end when there is none. With row 1 selected
// the new colour takes index 2 and becomes the selected row, so repeated clicks keep adding below
// one another.
void CPrefRainbowPage::AddColor()
{
    const int row = list_->currentRow();
    int select = 0;
    if (row < 0 || row >= static_cast<int>(working_.size())) {
        working_.push_back(current_);
    } else {
        working_.insert(working_.begin() + row + 1, current_);
        select = row + 1;
    }
    Fill(select);
    SetModified(true);
}

void CPrefRainbowPage::RemoveColor()
{
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(working_.size()))
        return;
    // The same row number is passed on, so the colour that moved up into the gap becomes selected;
    // after the last row, Fill falls back to the new last one.
    working_.erase(working_.begin() + row);
    Fill(row);
    SetModified(true);
}

// Swaps the selected colour with its neighbour and lets the selection move with it. At either end
// the target is out of range and nothing happens, so the page is not marked as modified.
void CPrefRainbowPage::MoveColor(int step)
{
    const int row = list_->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= static_cast<int>(working_.size()))
        return;
    std::swap(working_[static_cast<size_t>(row)], working_[static_cast<size_t>(to)]);
    Fill(to);
    SetModified(true);
}

void CPrefRainbowPage::SetDefaults()
{
    working_ = DefaultRainbowColors();
    // The row is read before Fill clears the list, so the selection stays at the same position if
    // the default list is long enough.
    Fill(list_->currentRow());
    SetModified(true);
}

void CPrefRainbowPage::OnOK()
{
    // Hands over the working copy and keeps it, so the page can go on being edited from the same
    // state.
    SetRainbowColors(working_);
}

void CPrefRainbowPage::OnCancel()
{
    SetRainbowColors(backup_);
}

// ---- Style ----

namespace prefs_pages {

// Ids of the page's buttons, used as keys of buttons_; Rebuild enables and disables three of the
// buttons through them.
constexpr int kStyleAdd = 10201;
constexpr int kStyleDelete = 10202;
constexpr int kStyleFont = 1001;
constexpr int kStyleColor = 19800;
constexpr int kStyleDefault = 1348;

} // namespace prefs_pages

CPrefStylePage::CPrefStylePage() : CPropertyPage2(kPrefStylePage, "Style")
{
    using namespace prefs_pages;
    setObjectName("prefPage10190");
    auto* layout = new QHBoxLayout(this);
    auto* stylesBox = new QGroupBox("Styles", this);
    auto* stylesLayout = new QVBoxLayout(stylesBox);
    list_ = new QListWidget(stylesBox);
    list_->setObjectName("control20201");
    stylesLayout->addWidget(list_);
    layout->addWidget(stylesBox, 1);
    auto* column = new QVBoxLayout;
    layout->addLayout(column);
    auto* nameBox = new QGroupBox("Name", this);
    auto* nameLayout = new QVBoxLayout(nameBox);
    name_ = new QLineEdit(nameBox);
    name_->setObjectName("control10200");
    nameLayout->addWidget(name_);
    column->addWidget(nameBox);
    const struct {
        int id;
        const char* text;
        void (CPrefStylePage::*act)();
    } buttons[] = {
        {kStyleFont, "&Font...", &CPrefStylePage::EditFont},
        {kStyleColor, "Color...", &CPrefStylePage::EditColor},
        {kStyleAdd, "&Add", &CPrefStylePage::AddStyle},
        {kStyleDelete, "&Delete", &CPrefStylePage::DeleteStyle},
        {kStyleDefault, "Default", &CPrefStylePage::SetDefaults},
    };
    for (const auto& entry : buttons) {
        QPushButton* button = prefs_pages::NewButton(this, entry.id, entry.text, buttons_);
        column->addWidget(button);
        connect(button, &QPushButton::clicked, this, entry.act);
    }
    column->addStretch();
    connect(list_, &QListWidget::currentRowChanged, this, &CPrefStylePage::OnSelect);
    // The textEdited signal leaves out changes made by setText. OnSelect can therefore show
    // another style's name without that name being written back as an edit.
    connect(name_, &QLineEdit::textEdited, this, &CPrefStylePage::OnNameEdited);
}

QPushButton* CPrefStylePage::Button(int id) const
{
    return prefs_pages::FindButton(buttons_, id);
}

void CPrefStylePage::OnInitDialog()
{
    // Names, fonts and colours are edited in working_, which replaces the program's styles in
    // OnOK. The backup is a second full copy for OnCancel.
    working_ = TextStyles();
    backup_ = working_;
    Rebuild(0);
}

// The pointer leads into the working vector, so it must not be kept across AddStyle, DeleteStyle
// or SetDefaults, which can move or remove the elements. It is null when no row is selected.
CTextStyle* CPrefStylePage::Selected()
{
    const int row = list_->currentRow();
    return row >= 0 && row < static_cast<int>(working_.size()) ? &working_[static_cast<size_t>(row)] : nullptr;
}

void CPrefStylePage::Rebuild(int select)
{
    using namespace prefs_pages;
    {
        // Clearing and refilling would otherwise send row changes to OnSelect while the list and
        // the vector do not match. The block ends before a row is chosen, so that later selections
        // are reported again.
        const QSignalBlocker blocker(list_);
        list_->clear();
        for (const CTextStyle& style : working_)
            list_->addItem(QString::fromStdString(style.name));
    }
    const bool any = !working_.empty();
    for (int id : {kStyleFont, kStyleColor, kStyleDelete})
        buttons_.at(id)->setEnabled(any);
    name_->setEnabled(any);
    // The requested row is limited to the rows that exist: asking for 5 among three styles selects
    // 2. An empty vector takes the -1 branch, because clamp requires an upper limit no lower than
    // its lower one.
    list_->setCurrentRow(any ? std::clamp(select, 0, static_cast<int>(working_.size()) - 1) : -1);
    // Called directly because setCurrentRow sends no signal when the row stays the same, as with
    // an empty list. The name field would then go on showing the old text.
    OnSelect(list_->currentRow());
}

void CPrefStylePage::OnSelect(int row)
{
    const CTextStyle* style = row >= 0 && row < static_cast<int>(working_.size()) ? &working_[static_cast<size_t>(row)] : nullptr;
    const QString name = style ? QString::fromStdString(style->name) : QString();
    // The text is set just when it differs, since setText moves the cursor to the end of the
    // field.
    if (name_->text() != name)
        name_->setText(name);
    name_->setEnabled(style != nullptr);
}

void CPrefStylePage::OnNameEdited(const QString& text)
{
    // Writes the typed name to both the working style and its list item, so no rebuild is needed
    // while typing. Names are not compared with those of other styles here, and styles are told
    // apart by their row.
    CTextStyle* style = Selected();
    if (!style || style->name == text.toStdString())
        return;
    style->name = text.toStdString();
    list_->currentItem()->setText(text);
    SetModified(true);
}

void CPrefStylePage::AddStyle()
{
    CTextStyle style;
    style.name = "New Style";
    style.font.SetDefault();
    working_.push_back(style);
    // The new style is appended, so its row is the new size less one. Rebuild selects it and shows
    // its name ready for editing.
    Rebuild(static_cast<int>(working_.size()) - 1);
    SetModified(true);
}

void CPrefStylePage::DeleteStyle()
{
    // The row is read before the erase and the style above it is selected afterwards: deleting row
    // 2 selects row 1, and deleting row 0 selects the new row 0. Rebuild handles the case where
    // nothing is left.
    const int row = list_->currentRow();
    if (!Selected())
        return;
    working_.erase(working_.begin() + row);
    Rebuild(row > 0 ? row - 1 : 0);
    SetModified(true);
}

void CPrefStylePage::SetDefaults()
{
    // Replaces the working copy as a whole, including styles the user added. The program's styles
    // do not change before OnOK.
    working_ = DefaultTextStyles();
    Rebuild(0);
    SetModified(true);
}

void CPrefStylePage::EditFont()
{
    // The dialog edits the font inside the working style, and the page is marked as modified when
    // it reports true. Without a selected style no dialog opens.
    if (CTextStyle* style = Selected(); style && DoFontDialog(this, style->font))
        SetModified(true);
}

void CPrefStylePage::EditColor()
{
    // A style's colour is a member of its font, so the colour dialog and the font dialog work on
    // the same object.
    if (CTextStyle* style = Selected(); style && DoColorDialog(this, style->font.color))
        SetModified(true);
}

void CPrefStylePage::OnOK()
{
    TextStyles() = working_;
}

void CPrefStylePage::OnCancel()
{
    // Assigns the styles kept by OnInitDialog, which also takes back an OnOK that has already
    // stored the working copy.
    TextStyles() = backup_;
}

// ---- Threads ----

CPrefThreadPage::CPrefThreadPage() : CPropertyPage2(kPrefThreadPage, "Threads")
{
    setObjectName("prefPage2561");
    auto* layout = new QVBoxLayout(this);
    auto* description = new QLabel(QString::fromStdString(SystemInfo().processorText), this);
    description->setObjectName("control2191");
    description->setWordWrap(true);
    layout->addWidget(description);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Use Threads Count", this));
    count_ = new QLineEdit(this);
    count_->setObjectName("control2563");
    row->addWidget(count_);
    auto* reset = new QPushButton("Default", this);
    reset->setObjectName("control1348");
    row->addWidget(reset);
    layout->addLayout(row);
    layout->addStretch();
    connect(count_, &QLineEdit::textEdited, this, &CPropertyPage2::OnControlChanged);
    // Puts "1" into the field and leaves the stored count to OnOK. setText does not send
    // textEdited, so the page is marked as modified by hand.
    connect(reset, &QPushButton::clicked, this, [this] {
        count_->setText("1");
        SetModified(true);
    });
}

void CPrefThreadPage::OnInitDialog()
{
    // The count is kept as a number for OnCancel, not taken from the field, whose text may be
    // anything by then.
    kept_ = ThreadCount();
    count_->setText(QString::number(kept_));
}

void CPrefThreadPage::OnOK()
{
    bool whole = false;
    const int count = count_->text().trimmed().toInt(&whole);
    // A text such as "abc", "2.5" or "0" leaves the stored count unchanged. The field is then
    // rewritten from the stored value, so the user sees the count in force; " 4 " is trimmed,
    // stored and shown as "4".
    if (whole && count >= 1)
        ThreadCount() = count;
    count_->setText(QString::number(ThreadCount()));
}

void CPrefThreadPage::OnCancel()
{
    ThreadCount() = kept_;
}
