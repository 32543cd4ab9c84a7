#include "gui/main_frame_window.h"
#include "circuit/grid_text_edits.h"
#include "gui/button_images.h"
#include "support/value_text.h"
#include "gui/page_geometry.h"
#include "gui/circuit_prop_sheet.h"
#include "gui/find_component_dialog.h"
#include "gui/dynamic_modes.h"
#include "support/workspace_state.h"
#include "gui/label_points_dialog.h"
#include "gui/mdi_placement.h"
#include "gui/measurements_bar.h"
#include "gui/panel_bar.h"
#include "gui/shown_values.h"

#include "circuit/analysis_session.h"
#include "circuit/circuit_doc.h"
#include "circuit/shape_choice.h"
#include "gui/analysis_view.h"
#include "gui/animate_options_dialog.h"
#include "gui/animation_windows.h"
#include "gui/breakpoints_dialog.h"
#include "gui/histogram_window.h"
#include "gui/histogram_windows_dialog.h"
#include "gui/watch_window.h"
#include "gui/plot_commands.h"
#include "gui/plot_splitter.h"
#include "plots/g2d_doc.h"
#include "plots/goto_values.h"
#include "plots/limits_data.h"
#include "plots/measurements_data.h"
#include "plots/op_method_edit.h"
#include "plots/plot_object_edits.h"
#include "platform/folders.h"
#include "platform/presenter.h"
#include "gui/build_command_dialog.h"
#include "gui/clipboard_list_dialog.h"
#include "gui/command_table.h"
#include "gui/component_menu.h"
#include "gui/place_mode.h"
#include "gui/bus_mode.h"
#include "gui/wire_mode.h"
#include "gui/demo_player_window.h"
#include "gui/draw_fonts.h"
#include "gui/error_edit.h"
#include "gui/dialog_base.h"
#include "gui/docking_bar.h"
#include "gui/file_dialogs.h"
#include "gui/frame_shortcuts.h"
#include "app/shortcut_table.h"
#include "gui/global_settings_dialog.h"
#include "gui/prefs_dialog.h"
#include "gui/default_props_sheet.h"
#include "gui/goto_sheet.h"
#include "gui/help_commands.h"
#include "gui/limits_window.h"
#include "gui/new_file_dialog.h"
#include "gui/object_commands.h"
#include "gui/op_method_dialog.h"
#include "gui/optimize_dialog.h"
#include "gui/paths_dialog.h"
#include "gui/ibis_dialog.h"
#include "gui/load_monte_carlo_dialog.h"
#include "gui/print_job.h"
#include "gui/printing_commands.h"
#include "gui/qt_presenter.h"
#include "gui/rename_components_dialog.h"
#include "gui/tolerance_dialog.h"
#include "gui/worst_case_dialog.h"
#include "gui/save_changes_dialog.h"
#include "gui/standard_objects.h"
#include "gui/status_progress.h"
#include "gui/monte_carlo_options_dialog.h"
#include "gui/transfer_function_dialog.h"
#include "gui/stepping_dialog.h"
#include "gui/tag_modes.h"
#include "gui/text_edit_history.h"
#include "gui/text_find_dialog.h"
#include "gui/text_find_target.h"
#include "gui/palette_bars.h"
#include "gui/toolbar_bars.h"
#include "gui/toolbar_icons.h"
#include "gui/windows_dialog.h"
#include "app/component_palettes.h"
#include "app/component_placing.h"
#include "app/info_mode.h"
#include "app/item_modes.h"
#include "app/option_items.h"
#include "app/toolbar_layout.h"
#include "app/path_settings.h"
#include "app/startup_switches.h"
#include "app/status_texts.h"
#include "app/system_info.h"
#include "app/undo_commands.h"
#include "app/view_modes.h"
#include "app/workspace.h"
#include "plots/g2d_measures.h"
#include "gui/text_view.h"
#include "gui/page_view.h"
#include "gui/path_delay_dialog.h"
#include "gui/make_macro_dialog.h"
#include "gui/schematic_find_dialog.h"
#include "gui/schematic_print.h"
#include "gui/schematic_window.h"
#include "netlist/jump_location.h"
#include "gui/slider_window.h"
#include "support/program_info.h"
#include "support/message_dialog.h"
#include "support/recent_list.h"
#include "support/cir_object.h"
#include "support/message_info.h"
#include "support/message_text.h"
#include "support/current_run.h"
#include "support/status_codes.h"
#include "support/verbose_log.h"
#include "support/wait_dialog.h"
#include "support/workspace_state.h"
#include "support/date_time_text.h"
#include "text/txt_doc.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QScreen>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QKeyEvent>
#include <QTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QDockWidget>
#include <QFontInfo>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolButton>
#include <QCursor>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// A probe run is active: the current analysis is a 2D analysis in its probe run.
bool ProbeRunActive()
{
    const auto* analysis = dynamic_cast<const CG2DDoc*>(Workspace().CurrentAnalysis());
    return analysis && analysis->probeRunFlag != 0;
}

// The analysis kinds the Analysis menu starts.
constexpr int kKindTransient = 0;
constexpr int kKindAc = 1;
constexpr int kKindDc = 2;

const char* AnalysisName(int kind)
{
    switch (kind) {
    case kKindTransient: return "Transient";
    case kKindAc: return "AC";
    default: return "DC";
    }
}

// The text window of an MDI child that still has its document (a closed one waits for the events
// to be destroyed).
CTxtFrame* LiveTextFrame(QMdiSubWindow* window)
{
    auto* frame = dynamic_cast<CTxtFrame*>(window);
    return frame && frame->HasDocument() ? frame : nullptr;
}

// Where the index-th of a cascade of windows lies in the area: all of one size, two thirds of the
// area each way (at least 300 x 200 where the area has room for that and a few steps), each one a
// title bar lower and further right than the one before, starting again at the top left before
// one would leave the area.
QRect CascadePlace(const QRect& area, int index, int step)
{
    step = std::max(step, 1);
    const int width = std::max({area.width() * 2 / 3, std::min(300, area.width() - 3 * step), 1});
    const int height = std::max({area.height() * 2 / 3, std::min(200, area.height() - 3 * step), 1});
    const int places = std::min(area.width() - width, area.height() - height) / step + 1;
    const int offset = index % places * step;
    return QRect(area.left() + offset, area.top() + offset, width, height);
}

// The step of a cascade: a window's title bar.
int CascadeStep(const QWidget& window)
{
    return std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window), 8);
}

// The modification time of a file in the form the documents keep it (0 for a missing file).
int64_t DocumentFileTime(const std::string& path)
{
    std::error_code error;
    const auto stamp = std::filesystem::last_write_time(path, error);
    return error ? 0 : static_cast<int64_t>(stamp.time_since_epoch().count());
}

std::string CanonicalPath(const std::string& path)
{
    std::error_code error;
    const auto canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? path : canonical.string();
}

// The circuit whose sliders the Slider menus and Slider Windows... show: the circuit of the open
// analysis, or in a dynamic mode the top circuit; null without one.
CCTDoc* SliderCircuitOf(CG2DFrame* plots, CCircuitFrame* top)
{
    // In a dynamic mode: the top circuit, whose values the mode shows.
    if (WorkspaceState().dynamicMode.mode >= 0)
        return top && top->HasDocument() ? &top->CircuitDocument() : nullptr;
    if (!plots || !plots->CircuitWindow() || !plots->CircuitWindow()->HasDocument())
        return nullptr;
    return &plots->CircuitWindow()->CircuitDocument();
}

} // namespace

// ---- Window tab bar ----

CWindowTabBar::CWindowTabBar(QMdiArea& area, const bool& running, QWidget* parent)
    : QTabBar(parent), area_(area), running_(running)
{
    setObjectName("windowTabs");
    setDocumentMode(true);
    setExpanding(false);
    setDrawBase(false);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (rebuilding_)
            return;
        if (QMdiSubWindow* window = TabWindow(index))
            area_.setActiveSubWindow(window);
    });
}

QMdiSubWindow* CWindowTabBar::TabWindow(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return tabData(index).value<QMdiSubWindow*>();
}

void CWindowTabBar::Rebuild()
{
    rebuilding_ = true;
    while (count() > 0)
        removeTab(count() - 1);
    const bool fullPaths = WindowSettings().tabs.showFullPaths != 0;
    int current = -1;
    for (QMdiSubWindow* window : area_.subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isVisible())
            continue;
        CCircuitFrame* frame = LiveCircuitFrame(window);
        const QString path = frame ? QString::fromStdString(frame->CircuitDocument().path) : QString();
        QString title = fullPaths ? path : QFileInfo(path).fileName();
        if (title.isEmpty())
            title = window->windowTitle().remove("[*]");
        title.replace("&", "&&");
        const int index = addTab(title);
        setTabToolTip(index, path.isEmpty() ? window->windowTitle().remove("[*]") : path);
        setTabData(index, QVariant::fromValue(window));
        if (window == area_.activeSubWindow())
            current = index;
    }
    setCurrentIndex(current);
    rebuilding_ = false;
}

void CWindowTabBar::ApplyStyle(const CTabSettings& settings)
{
    const bool top = settings.position == kTabsTop;
    if (settings.style == kTabsStyleButtons)
        setShape(top ? QTabBar::TriangularNorth : QTabBar::TriangularSouth);
    else
        setShape(top ? QTabBar::RoundedNorth : QTabBar::RoundedSouth);
}

QMenu* CWindowTabBar::TabMenu(int index, QWidget* parent)
{
    QMdiSubWindow* window = TabWindow(index);
    if (!window)
        return nullptr;
    auto* menu = new QMenu(parent);
    QPointer<QMdiSubWindow> target(window);
    CCircuitFrame* frame = LiveCircuitFrame(window);
    if (!running_) {
        menu->addAction("&Close", window, [target] {
            if (target)
                target->close();
        });
        if (frame && !frame->CircuitDocument().path.empty())
            menu->addAction("&Save", window, [target] {
                if (CCircuitFrame* circuit = LiveCircuitFrame(target))
                    circuit->Save();
            });
    }
    const QString path = frame ? QString::fromStdString(frame->CircuitDocument().path) : window->windowTitle();
    menu->addAction("Copy Name To Clipboard", menu, [path] { QGuiApplication::clipboard()->setText(path); });
    return menu;
}

void CWindowTabBar::ToggleMaximized(int index)
{
    QMdiSubWindow* window = TabWindow(index);
    if (!window)
        return;
    if (window == area_.activeSubWindow() && window->isMaximized()) {
        window->showNormal();
    } else {
        area_.setActiveSubWindow(window);
        window->showMaximized();
    }
}

void CWindowTabBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    ToggleMaximized(tabAt(event->position().toPoint()));
}

void CWindowTabBar::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu(TabMenu(tabAt(event->pos()), this));
    if (menu)
        menu->exec(event->globalPos());
}

// ---- Main frame ----

CMainFrameWindow::CMainFrameWindow()
{
    setObjectName("mainFrame");
    previousSettings_ = GetMainFrame();
    ResetFileDialogMemory();
    SetMainFrame(&settings_);
    presenter_ = std::make_unique<CQtPresenter>(*this);
    previousPresenter_ = SetPresenter(presenter_.get());
    // A run that waits at a point keeps the windows working; its prompt goes to the status bar.
    // While it waits the circuit window takes the double-clicks on its animated parts again.
    animation_ = std::make_unique<CAnimationWindows>(
        *presenter_, [this](const std::string& text) { SetStatusText(QString::fromStdString(text)); },
        [this] {
            if (CG2DFrame* plots = running_ ? AnalysisWindow() : nullptr)
                if (CCircuitFrame* frame = plots->CircuitWindow()) {
                    const bool waiting = animation_->Waiting();
                    for (CCirView* view : frame->findChildren<CCirView*>())
                        view->SetRunWaiting(waiting);
                    frame->setEnabled(waiting);
                }
            UpdateCommandStates();
        });
    // The Watch window and the P key of a run's poll.
    watch_ = std::make_unique<CWatchWindowHolder>();
    histograms_ = std::make_unique<CHistogramWindows>();
    userBreak_ = std::make_unique<CWindowsUserBreak>([this]() -> CG2DDoc* {
        CG2DFrame* plots = AnalysisWindow();
        return plots ? &plots->View().Document() : nullptr;
    });
    // A run's message about a range field opens the limits window and selects the field.
    runMessageWindows_ = std::make_unique<CLimitsRunMessageWindows>([this] { OpenLimits(); });
    limitsMemory_ = std::make_unique<CLimitsMemory>();
    previousRunMessageWindows_ = SetRunMessageWindows(runMessageWindows_.get());
    InitGraphicsObjects();
    InitDefaultFontHeight();
    // The case notes of Monte Carlo circuits are measured in the schematic view's font.
    SetSchematicTextLineHeight(CTextMeasure().LineHeight());
    // A slider's change runs the open analysis again; what it refuses goes to the error window.
    sliders_ = std::make_unique<CSliderWindows>(*this);
    sliders_->rerun = [this](bool keepErrors) {
        // In a dynamic mode the change runs the mode on the circuit the slider changed.
        if (WorkspaceState().dynamicMode.mode >= 0) {
            CCircuitFrame* top = TopCircuitFrame();
            return top && top->HasDocument() ? UpdateDynamicAnalysis(top->CircuitDocument()) : kStatusOk;
        }
        return RunOpenAnalysis(keepErrors);
    };
    sliders_->report = [this](const std::string& message) {
        AddError(message);
        errorDock_->setVisible(true);
        SetStatusText(QString::fromStdString(message));
    };
    sliders_->canChange = [this] { return !running_; };

    auto* centre = new QWidget(this);
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mdi_ = new QMdiArea(centre);
    mdi_->setObjectName("mdiArea");
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tabs_ = new CWindowTabBar(*mdi_, running_, centre);
    centreLayout_ = layout;
    layout->addWidget(mdi_, 1);
    layout->addWidget(tabs_);
    setCentralWidget(centre);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) {
        ApplyShortcutKeys();
        tabs_->Rebuild();
        UpdateTitle();
        UpdateCommandStates();
        ShowModePrompt();
        if (CSchematicFindDlg* find = SchematicFindDialog())
            find->UpdateEnabled();
        if (panelBar_)
            panelBar_->RefreshPreviews();
    });

    // A file changed outside the program is noticed when the program becomes the active one.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            QTimer::singleShot(0, this, &CMainFrameWindow::CheckChangedFiles);
    });
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    BuildErrorWindow();
    BuildPanelBar();
    ApplyWindowTabs();
    UpdateTitle();
    UpdateCommandStates();
    resize(1000, 700);
    demo_ = new CDemoPlayerWindow(*this);
}

CMainFrameWindow::~CMainFrameWindow()
{
    // A mode goes with its frame: the schematics lose its values before their windows go.
    if (dynamic_)
        dynamic_->Stop();
    // The windows (and their documents) go before the presenter they report through; the
    // analysis windows first, which end their analyses while the circuits are there (the limits
    // window of an analysis goes before it).
    watch_->Close();
    histograms_.reset();
    delete analysisFrame_.data();
    for (QMdiSubWindow* window : mdi_->subWindowList())
        delete window;
    SetRunMessageWindows(previousRunMessageWindows_);
    userBreak_.reset();
    watch_.reset();
    animation_.reset();
    SetPresenter(previousPresenter_);
    SetMainFrame(previousSettings_);
}

void CMainFrameWindow::BuildMenus()
{
    std::map<std::string, QMenu*> menus;
    for (size_t i = 0; i < kMainMenuCount; ++i) {
        QMenu* menu = menuBar()->addMenu(kMainMenus[i]);
        menu->setObjectName(QString(kMainMenus[i]).remove('&').toLower() + "Menu");
        connect(menu, &QMenu::aboutToShow, this, &CMainFrameWindow::UpdateCommandStates);
        menus[kMainMenus[i]] = menu;
    }
    for (size_t i = 0; i < kMainCommandCount; ++i) {
        const CMainCommandRow& row = kMainCommands[i];
        // A command of no menu is the frame's own, reached by its shortcut and tool-bar button.
        if (!row.menu) {
            auto* action = new QAction(row.text, this);
            addAction(action);
            action->setData(row.id);
            action->setStatusTip(row.prompt);
            action->setCheckable(row.checkable);
            const int id = row.id;
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
            actions_[row.id] = action;
            continue;
        }
        QMenu* menu = menus.at(row.menu);
        const char* text = row.text;
        // "Submenu/Item": the item goes into the submenu, made where its first item stands ("\\/" is
        // a slash of the item's own text).
        const char* slash = std::strchr(text, '/');
        if (slash && slash > text && slash[-1] == '\\')
            slash = nullptr;
        if (slash) {
            const std::string name(text + (*text == '-' ? 1 : 0), slash);
            QMenu*& submenu = menus[std::string(row.menu) + "/" + name];
            if (!submenu) {
                if (*text == '-')
                    menu->addSeparator();
                submenu = menu->addMenu(QString::fromStdString(name));
                // The demonstrations that cannot play yet say why in a tip over their item.
                submenu->setToolTipsVisible(name == "Demos");
                connect(submenu, &QMenu::aboutToShow, this, &CMainFrameWindow::UpdateCommandStates);
            }
            menu = submenu;
            text = slash + 1;
        }
        if (*text == '-') {
            QAction* separator = menu->addSeparator();
            ++text;
            // The recent files go above Exit, the window list above "Windows...".
            if (row.id == kCmdExit)
                recentFilesAnchor_ = separator;
        }
        // A command in a second menu is the same item there.
        if (QAction* existing = CommandAction(row.id)) {
            menu->addAction(existing);
            continue;
        }
        QAction* action = menu->addAction(QString(text).replace("\\/", "/"));
        action->setData(row.id);
        action->setStatusTip(row.prompt);
        if (menu->toolTipsVisible())
            action->setToolTip(row.prompt);
        action->setCheckable(row.checkable);
        const int id = row.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        actions_[row.id] = action;
        if (row.id == kCmdWindowsDialog)
            windowListAnchor_ = action;
    }
    // The Slider menus end with the sliders of the list in use.
    for (const char* name : {"&Kind/Slider", "&Dynamic/Slider"}) {
        QMenu* sliderMenu = menus.at(name);
        connect(sliderMenu, &QMenu::aboutToShow, this,
                [this, sliderMenu] { sliders_->FillMenu(*sliderMenu, SliderCircuitOf(AnalysisWindow(), TopCircuitFrame())); });
    }
    // The Histograms menu ends with the histograms of the open analysis.
    QMenu* histogramMenu = menus.at("&Monte Carlo/&Histograms");
    connect(histogramMenu, &QMenu::aboutToShow, this, [this, histogramMenu] {
        CG2DFrame* plots = AnalysisWindow();
        FillHistogramMenu(*histogramMenu, *histograms_, plots ? &plots->View().Document() : nullptr, *mdi_, running_);
    });
    dynamic_ = new CDynamicModes(*this, *menus.at("&Dynamic"));
    // The analysis window's menus show while it is the active window, in the place of these.
    const char* const mainMenus[] = {"&Component", "&Analysis", "&Design"};
    const char* const analysisMenus[] = {"&Kind", "&Scope", "&Monte Carlo"};
    for (int i = 0; i < 3; ++i) {
        analysisMenus_.mainMenus[i] = menus.at(mainMenus[i]);
        analysisMenus_.analysisMenus[i] = menus.at(analysisMenus[i]);
        analysisMenus_.analysisMenus[i]->menuAction()->setVisible(false);
    }
    connect(menus.at("&File"), &QMenu::aboutToShow, this, &CMainFrameWindow::FillRecentFilesMenu);
    componentMenu_ = new CComponentMenu(
        *menus.at("&Component"), [this] { return CanPlaceIn(TopCircuitFrame()); },
        [this] { StartPlacingIn(TopCircuitFrame()); });
    connect(menus.at("&Windows"), &QMenu::aboutToShow, this, &CMainFrameWindow::FillWindowListMenu);
    // Print Active Window: a key of the frame, in no menu.
    auto* printWindow = new QAction("Print Active Window", this);
    printWindow->setObjectName("printActiveWindow");
    printWindow->setStatusTip("Sends a screen capture of the entire window to the printer.");
    connect(printWindow, &QAction::triggered, this, [this] {
        if (!running_)
            PrintWindowPicture(QApplication::activeWindow() ? QApplication::activeWindow() : this, mdi_->activeSubWindow());
    });
    addAction(printWindow);
    ApplyShortcutKeys();
}

namespace main_frame_schematic {

// The drawing page shown in the active window when that is a schematic's; null otherwise (a text
// page, a page of a macro's level, another window, a closed one).
CCirView* ActiveSchematicPage(QMdiSubWindow* window)
{
    auto* frame = qobject_cast<CCirFrame*>(window);
    if (!frame || !frame->HasDocument())
        return nullptr;
    // The pages of a macro's level are only looked at: no command edits them.
    auto* page = qobject_cast<CCirView*>(frame->Pages().currentWidget());
    return page && !page->IsLevelView() ? page : nullptr;
}

// The drawing page shown in the active window when that is a schematic's, a page of a macro's level
// among them: what Zoom-In, Zoom-Out and Auto Scale act on. Null otherwise.
CCirView* ShownSchematicPage(QMdiSubWindow* window)
{
    auto* frame = qobject_cast<CCirFrame*>(window);
    return frame && frame->HasDocument() ? qobject_cast<CCirView*>(frame->Pages().currentWidget()) : nullptr;
}

// Whether the command is one of the page's zoom commands, which also zoom a page of a level.
bool IsPageZoomCommand(int id)
{
    return id == kCmdZoomIn || id == kCmdZoomOut || id == kCmdSchematicAutoScale;
}

// The modes whose click on a page asks what the item is: Info, Help and File Link.
bool IsClickMode(int id)
{
    return id == kModeInfo || id == kModeHelp || id == kModeFileLink;
}

} // namespace main_frame_schematic

using main_frame_schematic::ActiveSchematicPage;
using main_frame_schematic::IsPageZoomCommand;
using main_frame_schematic::ShownSchematicPage;
using main_frame_schematic::IsClickMode;

void CMainFrameWindow::BuildToolBar()
{
    toolBars_ = new CMainToolBars(
        *this, [this](int id) { return CommandAction(id); }, [this](const QString& text) { ShowInStatusPane(text); },
        [this](const CCompDef* definition) {
            // A component chosen on a palette: the part to place, and the top schematic places it.
            ChoosePlacementPart(definition);
            if (StartPlacingIn(TopCircuitFrame()))
                if (CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow()))
                    page->setFocus();
        });
    // The frame, its document windows and the dialogs show the program's icon.
    QApplication::setWindowIcon(ApplicationIcon());
    setWindowIcon(ApplicationIcon());
}

void CMainFrameWindow::SetSettingsPath(const std::string& path)
{
    settingsPath_ = path;
    if (path.empty())
        return;
    // Without a layout of the user's the palettes float at the corners of the window area, hidden.
    if (toolBars_->ReadLayout(ToolBarFilePath(), [this](const std::string& text) { AddError(text); }) !=
        ToolFileRead::kRead)
        toolBars_->ArrangeFloatingPalettes(QRect(mdi_->mapToGlobal(QPoint(0, 0)), mdi_->size()));
}

std::string CMainFrameWindow::ToolBarFilePath() const
{
    return settingsPath_.empty() ? std::string() : (std::filesystem::path(settingsPath_).parent_path() / "tool.dat").string();
}

void CMainFrameWindow::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("statusBar");
    promptPane_ = new QLabel(bar);
    promptPane_->setObjectName("promptPane");
    promptPane_->setMinimumWidth(120);
    progress_ = new CStatusProgress(bar);
    progress_->setObjectName("progressPane");
    progress_->setMaximumWidth(160);
    progress_->setVisible(false);
    progressText_ = new QLabel(bar);
    progressText_->setObjectName("progressText");
    progressText_->setVisible(false);
    statusPane_ = new QLabel(bar);
    statusPane_->setObjectName("statusPane");
    statusPane_->setTextFormat(Qt::PlainText);
    infoPane_ = new QLabel(bar);
    infoPane_->setObjectName("infoPane");
    infoPane_->setTextFormat(Qt::PlainText);
    clockPane_ = new QLabel(bar);
    clockPane_->setObjectName("clockPane");
    threadsPane_ = new QLabel(bar);
    threadsPane_->setObjectName("threadsPane");
    bar->addWidget(promptPane_);
    bar->addWidget(progressText_);
    bar->addWidget(progress_);
    bar->addWidget(statusPane_, 1);
    bar->addPermanentWidget(infoPane_);
    bar->addPermanentWidget(clockPane_);
    bar->addPermanentWidget(threadsPane_);
    // Each pane starts as wide as its indicator text.
    const QFontMetrics metrics(bar->font());
    infoPane_->setMinimumWidth(metrics.horizontalAdvance("LnXXXXXX") + 4);
    clockPane_->setMinimumWidth(metrics.horizontalAdvance("Clock") + 4);
    threadsPane_->setMinimumWidth(metrics.horizontalAdvance("Threads=1024") + 4);
    clockTimer_ = new QTimer(this);
    clockTimer_->setInterval(2000);
    connect(clockTimer_, &QTimer::timeout, this, &CMainFrameWindow::ClockTick);
    // The mouse over the bar names it in the status pane.
    bar->installEventFilter(this);
    bar->setVisible(WindowSettings().statusBar != 0);
    SetupStatusPanes();
}

void CMainFrameWindow::SetupStatusPanes()
{
    const CWindowSettings& settings = WindowSettings();
    infoPane_->setVisible(settings.statusBarTrack != 0);
    clockPane_->setVisible(settings.statusBarClock != 0);
    threadsPane_->setVisible(settings.statusBarThreads != 0);
    infoPane_->clear();
    threadsPane_->clear();
    if (settings.statusBarClock) {
        if (!clockTimer_->isActive())
            clockTimer_->start();
        ClockTick();
    } else {
        clockTimer_->stop();
        clockPane_->clear();
    }
}

bool CMainFrameWindow::ClockRunning() const
{
    return clockTimer_->isActive();
}

void CMainFrameWindow::ClockTick()
{
    const QTime now = QTime::currentTime();
    ShowClockTime(now.hour(), now.minute());
}

void CMainFrameWindow::ShowClockTime(int hour, int minute)
{
    if (!clockPane_->isVisibleTo(statusBar()))
        return;
    const QString text = QString::fromStdString(StatusClockText(hour, minute, CurrentLanguageForm()));
    // Panes only grow: the bar is not laid out again for every tick.
    const int wanted = clockPane_->fontMetrics().horizontalAdvance(text) + 4;
    if (clockPane_->minimumWidth() < wanted)
        clockPane_->setMinimumWidth(wanted);
    clockPane_->setText(text);
}

QString CMainFrameWindow::ClockText() const
{
    return clockPane_->text();
}

QString CMainFrameWindow::ThreadsText() const
{
    return threadsPane_->text();
}

void CMainFrameWindow::SetInfoText(const QString& text)
{
    if (!infoPane_->isVisibleTo(statusBar()) || infoPane_->text() == text)
        return;
    const int wanted = infoPane_->fontMetrics().horizontalAdvance(text) + 4;
    if (infoPane_->minimumWidth() < wanted)
        infoPane_->setMinimumWidth(wanted);
    infoPane_->setText(text);
}

QString CMainFrameWindow::InfoText() const
{
    return infoPane_->isVisibleTo(statusBar()) ? infoPane_->text() : QString();
}

void CMainFrameWindow::BuildErrorWindow()
{
    errorDock_ = new CSizingControlBar("Error", this);
    errorDock_->setObjectName("errorWindow");
    errorText_ = new CErrorEdit(errorDock_);
    errorText_->setObjectName("errorText");
    errorText_->blocked = [this] { return running_; };
    errorText_->jump = [this](const CJumpLocation& place) {
        // While an analysis is open, only places on its circuit's own level lead anywhere.
        if (const CG2DFrame* analysis = AnalysisWindow()) {
            CCircuitFrame* circuit = analysis->CircuitWindow();
            if (place.Named() || (place.document && (!circuit || place.document != &circuit->CircuitDocument())))
                return;
        }
        ShowPlace(place);
    };
    QFont font("Courier New");
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(14);
    errorText_->setFont(font);
    errorDock_->setWidget(errorText_);
    addDockWidget(Qt::BottomDockWidgetArea, errorDock_);
    // Docked at the bottom it is by default 200 wide and 7 times its font's height in points high.
    errorDock_->SetSizes(QSize(200, 7 * QFontInfo(font).pointSize()), {-1, -1}, {-1, -1});
    ApplyErrorBarSettings();
}

void CMainFrameWindow::ApplyErrorBarSettings()
{
    // The sizes the settings hold (-1: none saved, the bar keeps its own).
    const CErrorBarSettings& saved = WindowSettings().errorBar;
    errorDock_->setVisible(saved.show != 0);
    errorDock_->SetSizes({saved.sizeHorz[0], saved.sizeHorz[1]}, {saved.sizeVert[0], saved.sizeVert[1]},
                         {saved.sizeFloat[0], saved.sizeFloat[1]});
    errorDock_->ClampSizes();
}

void CMainFrameWindow::BuildPanelBar()
{
    // The previews draw a component as the top window's schematic would show it, else as a new
    // schematic would.
    panelBar_ = new CPanelBar(this, [this] { StartPlacingIn(TopCircuitFrame()); }, [this] {
        auto* schematic = dynamic_cast<CCirFrame*>(LiveCircuitFrame(mdi_->activeSubWindow()));
        return schematic ? CircuitShapeGroups(schematic->CircuitDocument()) : DefaultShapeGroups();
    });
    addDockWidget(Qt::LeftDockWidgetArea, panelBar_);
    ApplyPanelSettings();
}

void CMainFrameWindow::ApplyPanelSettings()
{
    const CPanelSettings& saved = WindowSettings().panels;
    // A size never saved (0) keeps the bar's own.
    const auto size = [](const int* pair) { return pair[0] > 0 ? QSize(pair[0], pair[1]) : QSize(-1, -1); };
    panelBar_->SetSizes(size(saved.sizeHorz), size(saved.sizeVert), size(saved.sizeFloat));
    panelBar_->ClampSizes();
    panelBar_->LayoutPanelTabs(saved.show != 0);
}

bool CMainFrameWindow::IsPanelVisible() const
{
    return panelBar_->isVisibleTo(this);
}

QAction* CMainFrameWindow::CommandAction(int id) const
{
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}


void CMainFrameWindow::AddSliderOn(CCircuitFrame& circuit)
{
    // The part, or the ".define" or ".param" text, selected alone on the circuit's page is the
    // slider's quantity to begin with.
    std::string selected;
    if (CCirView* page = ActiveSchematicPage(&circuit)) {
        const CPageItems items = page->SelectedItems();
        std::string symbol;
        if (items.Count() == 1 && items.objects.size() == 1 && items.objects[0]->kind == kObjComponent)
            selected = items.objects[0]->GetAttrValue(CirAttr(kAttrPart));
        else if (items.Count() == 1 && items.texts.size() == 1 && !(items.texts[0]->flags & kTextIsFlag) &&
                 FindDefineOrParam(items.texts[0]->text, 0, &symbol) != std::string::npos)
            selected = "PARAM " + symbol;
    }
    sliders_->AddSlider(circuit.CircuitDocument(), this, selected);
}

bool CMainFrameWindow::IsCommandEnabled(int id) const
{
    const CMainCommandRow* row = FindMainCommand(id);
    if (!row)
        return false;
    // No analysis and no dynamic mode starts while the path-delay list holds the circuit's run.
    if (CPathDelayDlg::Current() && (row->action == MainAction::kTransient || row->action == MainAction::kAc ||
                                     row->action == MainAction::kDc || id == kCmdDynamicAc || id == kCmdDynamicDc))
        return false;
    if (dynamic_ && dynamic_->Handles(id))
        return dynamic_->Enabled(id, running_);
    // The histogram window's own commands (Trackers/Mouse, Font...).
    if (auto* histogram = qobject_cast<CMCFrame*>(mdi_->activeSubWindow()); histogram && CMCFrame::HandlesCommand(id))
        return (!running_ || id == kCmdTrackerMouse) && histogram->IsCommandEnabled(id);
    const bool window = mdi_->activeSubWindow() != nullptr;
    // While the path-delay list is open the schematic's editing commands, its view options and its
    // modes wait for it.
    if (CPathDelayDlg::Current() && ActiveSchematicPage(mdi_->activeSubWindow()))
        switch (row->action) {
        case MainAction::kUndo:
        case MainAction::kRedo:
        case MainAction::kCut:
        case MainAction::kPaste:
        case MainAction::kClear:
        case MainAction::kSchematicTurn:
        case MainAction::kSchematicCommand:
        case MainAction::kTolerances:
        case MainAction::kMoveText:
        case MainAction::kRenameComponents:
        case MainAction::kMakeMacro:
        case MainAction::kBuildCommand:
        case MainAction::kMode:
        case MainAction::kToggleMode:
        case MainAction::kViewOption:
        case MainAction::kRunValueOption:
        case MainAction::kResetNodePositions:
        case MainAction::kMeasureMenu:
        case MainAction::kGridMenu:
        case MainAction::kGraphicsMenu: return false;
        default: break;
        }
    switch (row->action) {
    case MainAction::kUnavailable:
    case MainAction::kDynamicMode: return false;   // left to the modes above
    // No new document while an analysis is open.
    case MainAction::kFileNew: return !running_ && AnalysisWindow() == nullptr;
    case MainAction::kFileOpen:
    case MainAction::kExit: return !running_;
    case MainAction::kFileClose:
    case MainAction::kFileCloseAll:
    case MainAction::kFileSave: return window && !running_;
    case MainAction::kFileSaveAs: {
        if (running_)
            return false;
        if (LiveCircuitFrame(mdi_->activeSubWindow()))
            return true;
        auto* plots = qobject_cast<CG2DFrame*>(mdi_->activeSubWindow());
        return plots && plots->CircuitWindow() && plots->CircuitWindow()->HasDocument();
    }
    case MainAction::kTransient:
    case MainAction::kAc:
    case MainAction::kDc: return !running_ && TopCircuitFrame() != nullptr;
    case MainAction::kLimits: return !running_ && AnalysisWindow() != nullptr;
    case MainAction::kStepping:
    case MainAction::kMonteCarloOptions:
        return !running_ && AnalysisWindow() && AnalysisWindow()->CircuitWindow() &&
               AnalysisWindow()->CircuitWindow()->HasDocument();
    case MainAction::kOperatingPointMethods:
        return !running_ && AnalysisWindow() && OPMethodListOf(AnalysisWindow()->View().Document());
    case MainAction::kTransferFunction: {
        // A text circuit, or a schematic with something on it (or a dynamic mode on), and no
        // analysis open.
        CCircuitFrame* top = TopCircuitFrame();
        if (running_ || AnalysisWindow() || !top || !top->HasDocument())
            return false;
        const CCTDoc& doc = top->CircuitDocument();
        return doc.documentKind == kDocText || doc.circuit.objectList.count > 0 ||
               WorkspaceState().dynamicMode.mode >= 0;
    }
    case MainAction::kShowErrorWindow:
    case MainAction::kStatusBar:
    case MainAction::kWindowTabs:
    case MainAction::kPanel:
    case MainAction::kToolBars: return true;
    case MainAction::kComponentPalette:
        return !running_ && !AnalysisWindow() && toolBars_->Palette(id - kPaletteFirstCommand)->HasComponents();
    // As the Component menu's parts: while a schematic drawing page is on top.
    case MainAction::kComponentButton: return CanPlaceIn(TopCircuitFrame()) && ComponentButtonTarget(id);
    case MainAction::kCascade:
    case MainAction::kTileHorizontal:
    case MainAction::kTileVertical: return !mdi_->subWindowList().isEmpty();
    case MainAction::kMaximize: return window;
    case MainAction::kUndo:
    case MainAction::kRedo:
    case MainAction::kCut:
    case MainAction::kCopy:
    case MainAction::kPaste:
    case MainAction::kClear:
    case MainAction::kSelectAll: return !running_ && IsEditCommandEnabled(row->action);
    case MainAction::kSchematicTurn: {
        CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow());
        return !running_ && page && page->IsCommandEnabled(id);
    }
    case MainAction::kSchematicCommand: {
        CCirView* page = IsPageZoomCommand(id) ? ShownSchematicPage(mdi_->activeSubWindow())
                                               : ActiveSchematicPage(mdi_->activeSubWindow());
        return !running_ && page && page->IsCommandEnabled(id);
    }
    case MainAction::kTolerances:
        // An open analysis takes the changed models at its next run.
        return !running_ && ActiveSchematicPage(mdi_->activeSubWindow()) != nullptr;
    case MainAction::kMoveText: {
        auto* schematic = qobject_cast<CCirFrame*>(mdi_->activeSubWindow());
        return !running_ && schematic && schematic->HasDocument() && schematic->CanMoveText();
    }
    case MainAction::kRenameComponents:
    case MainAction::kMakeMacro:
        return !running_ && AnalysisWindow() == nullptr && ActiveSchematicPage(mdi_->activeSubWindow()) != nullptr;
    case MainAction::kAddSlider:
        return !running_ && AnalysisWindow() && AnalysisWindow()->CircuitWindow() &&
               AnalysisWindow()->CircuitWindow()->HasDocument();
    case MainAction::kSliderMenu: return !running_ && SliderCircuitOf(AnalysisWindow(), TopCircuitFrame()) != nullptr;
    case MainAction::kSliderWindows: {
        CCTDoc* circuit = SliderCircuitOf(AnalysisWindow(), TopCircuitFrame());
        const CSliderList* list = circuit ? SliderListInUse(*circuit) : nullptr;
        return !running_ && list && !list->sliders.empty();
    }
    case MainAction::kFindComponent: return !running_;
    case MainAction::kShowAllPaths: {
        // Outside analysis mode, with the path list closed.
        CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow());
        return !running_ && page && page->Document() && AnalysisWindow() == nullptr &&
               WorkspaceState().dynamicMode.mode < 0 && CPathDelayDlg::Current() == nullptr;
    }
    case MainAction::kMeasureMenu: {
        CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow());
        return page && page->Document() &&
               (MeasureChoiceEnabled(*page->Document(), 1) || MeasureChoiceEnabled(*page->Document(), 2) ||
                MeasureChoiceEnabled(*page->Document(), 3));
    }
    // The grid styles are the schematic pages' own.
    case MainAction::kGridMenu: return ActiveSchematicPage(mdi_->activeSubWindow()) != nullptr;
    case MainAction::kGraphicsMenu: return !GraphicsMenuModes().empty();
    case MainAction::kAutoRun: return true;
    case MainAction::kOptimize: {
        // Not for the distortion analyses.
        const CG2DFrame* plots = AnalysisWindow();
        const int kind = plots ? plots->property("analysisKind").toInt() : -1;
        return !running_ && plots && plots->CircuitWindow() && plots->CircuitWindow()->HasDocument() && kind != 3 &&
               kind != 4;
    }
    case MainAction::kAddHistogram: {
        // A transient, AC analysis or DC sweep.
        const CG2DFrame* plots = AnalysisWindow();
        const int kind = plots ? plots->property("analysisKind").toInt() : -1;
        return !running_ && plots && kind >= 0 && kind <= 2;
    }
    case MainAction::kHistogramWindows: {
        const CG2DFrame* plots = AnalysisWindow();
        return !running_ && plots && !CHistogramWindows::ListOf(plots->View().Document()).empty();
    }
    case MainAction::kHistogramStatistics:
        return !running_ && !Workspace().RunPaused() && qobject_cast<CMCFrame*>(mdi_->activeSubWindow()) != nullptr;
    case MainAction::kWorstCase: {
        if (id == kCmdWorstCase) {
            // A transient, AC analysis or DC sweep that is not probing.
            const CG2DFrame* plots = AnalysisWindow();
            const int kind = plots ? plots->property("analysisKind").toInt() : -1;
            return !running_ && !Workspace().RunPaused() && plots && plots->CircuitWindow() &&
                   plots->CircuitWindow()->HasDocument() && kind >= 0 && kind <= 2 &&
                   plots->View().Document().probeMode == 0;
        }
        // The operating point of the top circuit, outside analysis mode: a text circuit, or a
        // schematic with something drawn.
        CCircuitFrame* top = TopCircuitFrame();
        if (running_ || AnalysisWindow() || !top || !top->HasDocument() || !top->CircuitDocument().GetThread())
            return false;
        const CCTDoc& doc = top->CircuitDocument();
        return doc.documentKind == kDocText || doc.circuit.objectList.head != nullptr;
    }
    case MainAction::kDeleteAllObjects: return !running_ && ActivePlotView() && !ActivePlotView()->Document().objects.empty();
    case MainAction::kObjectCommand:
        // Font... on a schematic's text page is the page's own font.
        if (auto* schematic = qobject_cast<CCirFrame*>(mdi_->activeSubWindow());
            id == kCmdChangeFont && schematic && schematic->CanChangeTextPageFont())
            return !running_;
        // Next Object and Color... of a schematic page are the page's own.
        if (CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow()); page && page->HandlesCommand(id))
            return !running_ && page->IsCommandEnabled(id);
        return !running_ && ActivePlotView() && IsObjectCommandEnabled(*ActivePlotView(), id);
    case MainAction::kCopyWindowBitmap:
        return LiveTextFrame(mdi_->activeSubWindow()) != nullptr ||
               (!running_ && qobject_cast<CG2DFrame*>(mdi_->activeSubWindow()) != nullptr);
    case MainAction::kExportGraphicFile: return !running_ && qobject_cast<CG2DFrame*>(mdi_->activeSubWindow()) != nullptr;
    case MainAction::kWindowsDialog: return !running_;
    case MainAction::kMode:
    case MainAction::kToggleMode: return !running_ && IsModeCommandEnabled(id);
    case MainAction::kViewOption: return ActiveSchematicPage(mdi_->activeSubWindow()) != nullptr;
    case MainAction::kRunValueOption:
    case MainAction::kResetNodePositions: {
        CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow());
        return page && page->Document() && RunValueCommandEnabled(*page->Document(), id, running_ || AnalysisWindow());
    }
    case MainAction::kPlotScale:
        // Zoom-In and Zoom-Out of a schematic page step its zoom.
        if (CCirView* page = ShownSchematicPage(mdi_->activeSubWindow()); page && (id == kCmdZoomIn || id == kCmdZoomOut))
            return !running_ && page->IsCommandEnabled(id);
        // Zoom-In and Zoom-Out of a text window step its font size.
        if ((id == kCmdZoomIn || id == kCmdZoomOut) && LiveTextFrame(mdi_->activeSubWindow()))
            return !running_;
        return !running_ && ActivePlotView() && ActivePlotView()->CurrentPlot() >= 0;
    case MainAction::kPlotOption:
        if (id == kCmdKeepCursorsOnSameBranch)
            return ActivePlotView() && ActivePlotView()->Mode() == kAnalysisModeCursor;
        if (id == kCmdAlignCursors)
            return ActivePlotView() && ActivePlotView()->Mode() == kAnalysisModeCursor &&
                   PageGroupCount(ActivePlotView()->Document(), ActivePlotView()->Page()) > 1;
        if (IsCursorTagCommand(id))
            return !running_ && ActivePlotView() && CanTagCursors(*ActivePlotView());
        return ActivePlotView() != nullptr;
    case MainAction::kCursorFunction: return !running_ && ActivePlotView() && ActivePlotView()->CurrentPlot() >= 0;
    case MainAction::kNormalize: return !running_ && ActivePlotView() && ActivePlotView()->CanNormalize(id);
    case MainAction::kGoTo: return !running_ && ActivePlotView() && GoToAvailable(ActivePlotView()->Document(), id);
    case MainAction::kPlotViewOption: return !running_ && ActivePlotView() && GoToAvailable(ActivePlotView()->Document(), id);
    case MainAction::kPlotCommand:
        return ActivePlotView() && PlotViewCommandEnabled(*ActivePlotView(), id, running_, Workspace().RunPaused());
    case MainAction::kLabelDataPoints: {
        const CG2DView* view = ActivePlotView();
        return !running_ && view && view->Document().probeMode == 0 && view->Document().dynamicMode == 0 &&
               GoToAvailable(view->Document(), id);
    }
    case MainAction::kPlotBranches: {
        CG2DView* view = ActivePlotView();
        if (!view)
            return false;
        if (id == kCmdEnvelope)
            return !running_ && CanEnvelope(view->Document(), view->CurrentPlot());
        return view->Document().waveforms.branchCount > 0;
    }
    case MainAction::kProperties:
        return !running_ && (ActivePlotView() != nullptr || qobject_cast<CWatchFrame*>(mdi_->activeSubWindow()) || ActiveSchematicPage(mdi_->activeSubWindow()) != nullptr ||
                             LiveTextFrame(mdi_->activeSubWindow()) != nullptr);
    case MainAction::kRun: return !running_ && AnalysisWindow() != nullptr;
    case MainAction::kStop: return running_ && AnalysisWindow() != nullptr;
    case MainAction::kPause: return Workspace().RunPaused() || (running_ && AnalysisWindow() != nullptr);
    case MainAction::kResume: return Workspace().RunPaused();
    case MainAction::kAnimateOptions: return AnalysisWindow() && AnimateOptionsAvailable(AnalysisWindow()->View().Document());
    case MainAction::kMeasurements: return AnalysisWindow() != nullptr && BatchMode == kBatchModeNone;
    case MainAction::kNumericOutput: return IsNumericOutputEnabled();
    case MainAction::kAnalysisWindow:
    case MainAction::kExitAnalysis:
    case MainAction::kPrintValues: return AnalysisWindow() != nullptr;
    case MainAction::kWatch: return AnalysisWindow() != nullptr;
    case MainAction::kBreakpoints: return !running_ && AnalysisWindow() && AnimateOptionsAvailable(AnalysisWindow()->View().Document());
    case MainAction::kStabilityDisplay:
        return ActivePlotView() && StabilityDisplayEnabled(ActivePlotView()->Document(), running_, Workspace().RunPaused());
    case MainAction::kSplitter: {
        if (auto* schematic = qobject_cast<CCirFrame*>(mdi_->activeSubWindow()))
            return schematic->CanDoPaneCommand(id);
        auto* plots = qobject_cast<CG2DFrame*>(mdi_->activeSubWindow());
        return plots && !plots->Ended() && plots->Splitter() && plots->Splitter()->CanDoCommand(id);
    }
    case MainAction::kPrintSelectedRegion: {
        CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow());
        return !running_ && page && CanPrintSelectedRegion(*page);
    }
    case MainAction::kIbisToSpice:
    case MainAction::kLoadMonteCarlo: return !running_ && !AnalysisWindow();
    case MainAction::kPaths:
    case MainAction::kUserDefinitions:
    case MainAction::kMeasureDefinitions:
    case MainAction::kPreferences:
    case MainAction::kDefaultProperties:
    case MainAction::kGlobalSettings:
    case MainAction::kPrintSetup: return !running_;
    case MainAction::kRunScript: return !running_ && !AnalysisWindow() && LiveTextFrame(mdi_->activeSubWindow());
    case MainAction::kClipboardList: {
        if (running_)
            return false;
        if (id == kCmdEditClipList)
            return true;
        if (id == kCmdCopyImageToClipList)
            return QGuiApplication::clipboard()->mimeData() && QGuiApplication::clipboard()->mimeData()->hasImage();
        if (CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow()))
            return id == kCmdPasteFromClipList || page->HasSelection();
        // An analysis window takes entries; nothing of it is copied to the list.
        if (ActivePlotView())
            return id == kCmdPasteFromClipList;
        CTxtFrame* text = LiveTextFrame(mdi_->activeSubWindow());
        if (!text)
            return false;
        return id == kCmdPasteFromClipList ? !text->View().IsReadOnly() : !text->View().GetSelText().empty();
    }
    case MainAction::kBuildCommand:
        // A drawing page takes the statement as a grid text, a text page as a line of its text.
        if (ActiveSchematicPage(mdi_->activeSubWindow()))
            return !running_;
        if (auto* schematic = qobject_cast<CCirFrame*>(mdi_->activeSubWindow()); schematic && schematic->HasDocument())
            return !running_ && schematic->CanBuildCommandIntoText();
        return !running_ && LiveTextFrame(mdi_->activeSubWindow()) && !LiveTextFrame(mdi_->activeSubWindow())->View().IsReadOnly();
    case MainAction::kPrint:
    case MainAction::kPrintPreview: return !running_ && WindowPrints(mdi_->activeSubWindow());
    case MainAction::kHelp: return true;
    // Find and Repeat Last Find are always enabled (they do nothing without a text window).
    case MainAction::kTextFind: return id != kCmdReplace || (!running_ && LiveTextFrame(mdi_->activeSubWindow()));
    case MainAction::kDemo: return !running_;
    }
    return false;
}

bool CMainFrameWindow::IsEditCommandEnabled(MainAction action) const
{
    // A schematic window steps through the snapshots of its edits (not while a run goes or a drag
    // is under way); its drawing page edits the circuit, each edit one snapshot.
    if (auto* schematic = dynamic_cast<CCirFrame*>(mdi_->activeSubWindow()); schematic && schematic->HasDocument()) {
        CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow());
        const CCTDoc& doc = schematic->CircuitDocument();
        const bool stepping = !running_ && !(page && page->Dragging());
        if (action == MainAction::kUndo)
            return stepping && doc.UndoRecord() != nullptr;
        if (action == MainAction::kRedo)
            return stepping && doc.RedoRecord() != nullptr;
        if (!page)
            return false;
        switch (action) {
        case MainAction::kCut:
        case MainAction::kCopy:
        case MainAction::kClear: return page->HasSelection();
        case MainAction::kPaste: return PasteBufferHoldsItems();
        case MainAction::kSelectAll: return true;
        default: return false;
        }
    }
    // An analysis window copies its picture or its selected objects, cuts and pastes objects, and
    // steps through the changes of its scales and objects.
    if (CG2DView* view = ActivePlotView()) {
        if (action == MainAction::kUndo)
            return view->Document().UndoRecord() != nullptr;
        if (action == MainAction::kRedo)
            return view->Document().RedoRecord() != nullptr;
        if (action == MainAction::kClear)
            return CountSelectedObjects(view->Document()) > 0;
        if (action == MainAction::kCut)
            return view->HasObjectSelection();
        if (action == MainAction::kPaste)
            return !objectClipboard_.empty();
        return action == MainAction::kCopy || (action == MainAction::kSelectAll && !view->Document().objects.empty());
    }
    CTxtFrame* frame = LiveTextFrame(mdi_->activeSubWindow());
    if (!frame)
        return false;
    CTextEditHistory& history = frame->History();
    switch (action) {
    case MainAction::kUndo: return history.CanUndo();
    case MainAction::kRedo: return history.CanRedo();
    case MainAction::kCut:
    case MainAction::kCopy:
    case MainAction::kClear: return history.HasSelection();
    case MainAction::kPaste: return history.CanPaste();
    case MainAction::kSelectAll: return history.CanSelectAll();
    default: return false;
    }
}

void CMainFrameWindow::RunEditCommand(MainAction action)
{
    if (auto* schematic = dynamic_cast<CCirFrame*>(mdi_->activeSubWindow()); schematic && schematic->HasDocument()) {
        // Undo and Redo step the circuit itself, which the window then shows again.
        if (action == MainAction::kUndo || action == MainAction::kRedo) {
            schematic->SwitchToLevel(kCircuitLevel);
            schematic->CircuitDocument().UndoRedoCommand(action == MainAction::kUndo);
        }
        CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow());
        if (!page)
            return;
        switch (action) {
        case MainAction::kCut: page->CutSelection(); break;
        case MainAction::kCopy: page->CopySelection(); break;
        case MainAction::kPaste: page->Paste(); break;
        case MainAction::kClear: page->ClearSelection(); break;
        case MainAction::kSelectAll: page->SelectAll(); break;
        default: break;
        }
        return;
    }
    if (CG2DView* view = ActivePlotView()) {
        // Copy takes the selected objects when there are any, else the picture of the window.
        const bool objectsCopied =
            action == MainAction::kCopy && view->HasObjectSelection() && view->CopyObjects(objectClipboard_) > 0;
        if (objectsCopied)
            return;
        if (action == MainAction::kCopy || action == MainAction::kCopyWindowBitmap)
            QGuiApplication::clipboard()->setImage(view->RenderImage());
        else if (action == MainAction::kCut)
            view->CutObjects(objectClipboard_);
        else if (action == MainAction::kPaste)
            view->PasteObjects(objectClipboard_);
        else if (action == MainAction::kUndo || action == MainAction::kRedo)
            view->Document().UndoRedoCommand(action == MainAction::kUndo);
        else if (action == MainAction::kClear)
            view->DeleteSelection();
        else if (action == MainAction::kSelectAll)
            view->SelectAllObjects();
        return;
    }
    CTxtFrame* frame = LiveTextFrame(mdi_->activeSubWindow());
    if (!frame)
        return;
    CTextEditHistory& history = frame->History();
    switch (action) {
    case MainAction::kUndo:
    case MainAction::kRedo:
        // The messages in the error window were about the text before the step.
        if (!ErrorText().isEmpty())
            ClearErrors();
        action == MainAction::kUndo ? history.Undo() : history.Redo();
        break;
    case MainAction::kCut: history.Cut(); break;
    case MainAction::kCopy: history.Copy(); break;
    case MainAction::kPaste: history.Paste(); break;
    case MainAction::kClear: history.Clear(); break;
    case MainAction::kSelectAll: history.SelectAll(); break;
    case MainAction::kCopyWindowBitmap: history.CopyVisibleBitmap(); break;
    default: break;
    }
}

bool CMainFrameWindow::IsModeCommandEnabled(int id) const
{
    if (CG2DView* view = ActivePlotView())
        return id == kModeSelect || ObjectKindOfMode(id) != 0 ||
               ((id == kCmdScaleMode || id == kCmdCursorMode) && view->CurrentPlot() >= 0);
    // A schematic window's drawing page: Select, Text, Wire and Bus (Component mode comes from the
    // Component menu).
    const bool inspection = id == kModeInfo || id == kModeHelp || id == kModeFileLink || (id == kModeProbe && ProbeRunActive());
    if (ActiveSchematicPage(mdi_->activeSubWindow()))
        return id == kModeSelect || id == kModeText || id == kModeWire || id == kModeWireD || id == kModeBus ||
               inspection || ((id == kCmdPointToEndPaths || id == kCmdPointToPointPaths) && AnalysisWindow() == nullptr);
    // A page of a level takes only the modes that inspect.
    if (ShownSchematicPage(mdi_->activeSubWindow()))
        return inspection;
    CTxtFrame* frame = LiveTextFrame(mdi_->activeSubWindow());
    if (!frame)
        return false;
    return id == kCmdToggleMode || IsKindModeButton(kDocText, id);
}

std::vector<int> CMainFrameWindow::GraphicsMenuModes() const
{
    std::vector<int> modes;
    CToolBar2* bar = mdi_->activeSubWindow() ? CToolBar2::OfWindow(mdi_->activeSubWindow()->widget()) : nullptr;
    if (!bar || !bar->Button(kModeGraphics))
        return modes;
    bool anyEnabled = false;
    for (const ToolBarButton& entry : bar->List())
        if (IsGraphicObjectMode(entry.commandId) && FindMainCommand(entry.commandId) &&
            std::find(modes.begin(), modes.end(), entry.commandId) == modes.end()) {
            modes.push_back(entry.commandId);
            anyEnabled = anyEnabled || IsCommandEnabled(entry.commandId);
        }
    if (!anyEnabled)
        modes.clear();
    return modes;
}

bool CMainFrameWindow::RunButtonPopup(int id, QToolButton& button)
{
    // The Go To Flag button lists the flags under itself; the menu item opens the dialog.
    if (id != kCmdGoToFlag)
        return false;
    CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow());
    if (!page)
        return false;
    page->OnFlagMenu(button.mapToGlobal(QPoint(0, button.height())));
    return true;
}

QPoint CMainFrameWindow::PopupPoint(int id) const
{
    const QToolButton* button = toolBars_->Button(id);
    if (!button && mdi_->activeSubWindow())
        if (const CToolBar2* bar = CToolBar2::OfWindow(mdi_->activeSubWindow()->widget()))
            button = bar->Button(id);
    return button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
}

void CMainFrameWindow::RunModeCommand(int id)
{
    if (CG2DView* view = ActivePlotView()) {
        view->SetMode(id);
        return;
    }
    if (CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow())) {
        CPlacingMode::Of(*page).Stop();
        if (id == kModeWire || id == kModeWireD)
            CWiringMode::Of(*page).Start(id == kModeWireD);
        else
            CWiringMode::Of(*page).Stop();
        if (id == kModeBus)
            CBusMode::Of(*page).Start();
        else
            CBusMode::Of(*page).Stop();
        // Text mode: a click on the page adds a grid text there; in the path modes a click on a part
        // lists its digital paths (gui/path_delay_dialog.h).
        const bool pathMode = id == kCmdPointToEndPaths || id == kCmdPointToPointPaths;
        if ((id == kModeText || IsClickMode(id) || pathMode) && page->Document())
            SetDocMode(*page->Document(), id, CModeContext{true, false, false});
        else if (page->Document() && (page->Document()->mode == kCmdPointToEndPaths ||
                                      page->Document()->mode == kCmdPointToPointPaths ||
                                      IsClickMode(page->Document()->mode)))
            SetDocMode(*page->Document(), kModeSelect, CModeContext{true, false, false});
        ShowModePrompt();
        return;
    }
    // A level's page: the circuit's mode, among the modes that inspect.
    if (CCirView* level = ShownSchematicPage(mdi_->activeSubWindow()); level && level->LevelCircuit()) {
        SetDocMode(*level->LevelCircuit(), id, CModeContext{true, ProbeRunActive(), true});
        ShowModePrompt();
        return;
    }
    CTxtFrame* frame = LiveTextFrame(mdi_->activeSubWindow());
    if (!frame)
        return;
    // A text window shows its circuit itself: no level, no probe run.
    const CModeContext context;
    if (id == kCmdToggleMode)
        ToggleDocMode(frame->Document(), context);
    else
        SetDocMode(frame->Document(), id, context);
    ShowModePrompt();
}

void CMainFrameWindow::ShowModePrompt()
{
    // A dynamic mode is the state the prompt tells of while it is on.
    if (const int mode = WorkspaceState().dynamicMode.mode; mode == kDynamicAc || mode == kDynamicDc) {
        promptPane_->setText(mode == kDynamicAc ? "Dynamic AC" : "DC Operating point");
        return;
    }
    CCircuitFrame* frame = LiveCircuitFrame(mdi_->activeSubWindow());
    const CMainCommandRow* row = frame ? FindMainCommand(frame->CircuitDocument().mode) : nullptr;
    promptPane_->setText(row ? QString::fromStdString(ModePromptName(row->prompt)) : QString());
}

void CMainFrameWindow::ShowWindowsDialog()
{
    CWindowsDlg dialog(*mdi_, windowsDialog_, this);
    dialog.DoModal();
    tabs_->Rebuild();
}

bool CMainFrameWindow::IsNumericOutputEnabled() const
{
    CG2DFrame* plots = AnalysisWindow();
    CNumericOutputState state;
    state.analysisOpen = plots != nullptr;
    state.circuitWindow = plots && plots->CircuitWindow();
    state.running = running_ || Workspace().RunPaused();
    if (plots) {
        CG2DDoc& doc = plots->View().Document();
        state.hasPlotRows = !doc.plotRows.empty();
        state.hasMeasurements = doc.measureSet && !doc.measureSet->records.empty();
        std::error_code error;
        state.outputWritten = std::filesystem::exists(doc.GetNumericOutputName(), error);
    }
    return NumericOutputEnabled(state);
}

bool CMainFrameWindow::IsCommandChecked(int id) const
{
    if (dynamic_ && dynamic_->Handles(id))
        return dynamic_->Checked(id);
    if (auto* histogram = qobject_cast<CMCFrame*>(mdi_->activeSubWindow()); histogram && CMCFrame::HandlesCommand(id))
        return histogram->IsCommandChecked(id);
    if (id == kCmdPause)
        return Workspace().RunPaused();
    if (CG2DFrame* plots = AnalysisWindow()) {
        if (id == kCmdAnalysisWindow)
            return true;
        if (id == kCmdPrintValues)
            return plots->View().Document().printValues != 0;
        if (id == kCmdWatch)
            return watch_->IsOpen(plots->View().Document());
    }
    if (CG2DView* view = ActivePlotView()) {
        // Graphics while a graphic-object mode is the window's.
        if (id == kModeGraphics)
            return IsGraphicObjectMode(view->Mode());
        if (id >= kModeFirst && id <= kModeLast)
            return view->Mode() == id;
        if (id == kCmdEnableXScaling)
            return view->Document().scaleEnables.x;
        if (id == kCmdEnableYScaling)
            return view->Document().scaleEnables.y;
        if (id == kCmdKeepCursorsOnSameBranch)
            return view->Document().cursorState.sameBranch;
        if (id == kCmdAlignCursors)
            return view->Document().cursorState.alignCursors;
        if (const int32_t* option = ViewOptionOfCommand(view->Document().viewOptions, id))
            return *option != 0;
        if (IsPlotViewCommand(id))
            return PlotViewCommandChecked(*view, id);
        if (FindMainCommand(id) && FindMainCommand(id)->action == MainAction::kNormalize)
            return view->NormalizedBy() == id;
        if (FindMainCommand(id) && FindMainCommand(id)->action == MainAction::kCursorFunction)
            return view->Document().cursorState.function == id;
        if (id == kCmdThumbnailPlot) {
            const CG2DFrame* frame = CG2DFrame::OfView(view);
            return frame && frame->Thumbnail();
        }
        if (id == kCmdTrackerCursor)
            return view->Document().cursorState.trackerCursor;
        if (id == kCmdTrackerIntercept)
            return view->Document().cursorState.trackerIntercept;
        if (id == kCmdTrackerBranchInfo)
            return view->Document().cursorState.trackerBranchInfo;
        if (id == kCmdTrackerMouse)
            return view->Document().viewOptions.trackerMouse != 0;
        if (FindMainCommand(id) && FindMainCommand(id)->action == MainAction::kStabilityDisplay)
            return StabilityDisplayChecked(view->Document(), id);
    }
    if (id >= kModeFirst && id <= kModeLast) {
        CCircuitFrame* frame = LiveCircuitFrame(mdi_->activeSubWindow());
        return frame && IsModeChecked(frame->CircuitDocument(), id);
    }
    if (FindMainCommand(id) && FindMainCommand(id)->action == MainAction::kRunValueOption) {
        CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow());
        return page && page->Document() && RunValueCommandChecked(*page->Document(), id);
    }
    if (FindMainCommand(id) && FindMainCommand(id)->action == MainAction::kSchematicCommand) {
        CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow());
        return page && page->IsCommandChecked(id);
    }
    if (id == kCmdGridMenu) {
        // Checked while the page shows a grid.
        CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow());
        return page && page->Options().gridStyle != kCmdNoGrid;
    }
    if (id == kCmdNodeNumbers) {
        CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow());
        return page && page->Document() && CircuitDisplaySwitch(*page->Document(), kShowNodesKey, false);
    }
    switch (id) {
    case kCmdAutoRun: return OptionFlagOn("Dynamic Auto Run");
    case kCmdShowErrorWindow: return IsErrorBarVisible();
    case kMeasurementsCommand: return measurementsBar_ && measurementsBar_->isVisible();
    case kCmdStatusBar: return statusBar()->isVisibleTo(this);
    case kCmdWindowTabs: return WindowSettings().tabs.show != 0;
    case kCmdPanel: return IsPanelVisible();
    case kCmdMainToolBar: return BatchMode == kBatchModeNone && toolBars_->AnyBarVisible();
    default:
        if (id >= kPaletteFirstCommand && id < kPaletteFirstCommand + kPaletteCount)
            return !toolBars_->Palette(id - kPaletteFirstCommand)->isHidden();
        return false;
    }
}

void CMainFrameWindow::ApplyWindowTabs()
{
    const CTabSettings& settings = WindowSettings().tabs;
    tabs_->ApplyStyle(settings);
    centreLayout_->removeWidget(tabs_);
    centreLayout_->insertWidget(settings.position == kTabsTop ? 0 : 1, tabs_);
    tabs_->setVisible(settings.show != 0);
    tabs_->Rebuild();
}

void CMainFrameWindow::UpdateCommandStates()
{
    // The component buttons and palettes follow the loaded libraries; the items name the
    // palettes: "&1:Analog".
    toolBars_->BindComponents();
    for (int i = 0; i < kPaletteCount; ++i)
        if (QAction* item = CommandAction(kPaletteFirstCommand + i))
            SetMenuText(*item, QString("&%1:%2").arg(i + 1).arg(QString::fromStdString(ComponentPalettes().names[static_cast<size_t>(i)])));
    for (const auto& [id, action] : actions_) {
        action->setEnabled(IsCommandEnabled(id));
        if (action->isCheckable())
            action->setChecked(IsCommandChecked(id));
    }
    // A circuit window's Probe button stays off its bar while the circuit's analysis serves no probe.
    for (QMdiSubWindow* window : mdi_->subWindowList())
        if (CCircuitFrame* circuit = LiveCircuitFrame(window))
            if (CToolBar2* bar = CToolBar2::OfWindow(circuit->widget()))
                bar->HideProbeButton(Workspace().ProbeButtonHidden(circuit->CircuitDocument()));
    // Undo and Redo name the step they would take.
    CTxtFrame* frame = LiveTextFrame(mdi_->activeSubWindow());
    QAction* undo = actions_.at(kCmdUndo);
    QAction* redo = actions_.at(kCmdRedo);
    if (CG2DView* view = ActivePlotView()) {
        SetMenuText(*undo, QString::fromStdString(UndoMenuText(view->Document())));
        SetMenuText(*redo, QString::fromStdString(RedoMenuText(view->Document())));
    } else {
        SetMenuText(*undo, undo->isEnabled() && frame ? frame->History().UndoText() : QString("Can't Undo"));
        SetMenuText(*redo, redo->isEnabled() && frame ? frame->History().RedoText() : QString("Can't Redo"));
    }
    // Options > View's user grid names the interval of the schematic page on top.
    if (QAction* user = CommandAction(kGridBoldUser)) {
        CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow());
        SetMenuText(*user, page ? QString("Bold Grids User (%1)").arg(page->Options().userBoldSpacing)
                                : QString("Grid Bold User"));
    }
    // The analysis menus show while an analysis window is the active one.
    if (CG2DView* view = ActivePlotView())
        view->BuildAnalysisMenus(analysisMenus_);
    else
        CG2DView::RestoreMainMenus(analysisMenus_);
}

bool CMainFrameWindow::OnCommand(int id)
{
    if (!IsCommandEnabled(id)) {
        UpdateCommandStates();
        return false;
    }
    if (dynamic_ && dynamic_->Handles(id)) {
        const bool modeCommand = FindMainCommand(id)->action == MainAction::kDynamicMode;
        const int status = dynamic_->Command(id);
        if (modeCommand)
            SetStatusText(status == kStatusOk ? "" : "The dynamic run failed: see the error window.");
        ShowModePrompt();
        UpdateCommandStates();
        return true;
    }
    if (auto* histogram = qobject_cast<CMCFrame*>(mdi_->activeSubWindow()); histogram && CMCFrame::HandlesCommand(id)) {
        histogram->RunCommand(id);
        UpdateCommandStates();
        return true;
    }
    const CMainCommandRow* row = FindMainCommand(id);
    switch (row->action) {
    case MainAction::kUnavailable:
    case MainAction::kDynamicMode: break;
    case MainAction::kFileNew: OnFileNewDialog(*this); break;
    case MainAction::kFileOpen: DoFileOpenDialog(*this, kWindowKindAny); break;
    case MainAction::kFileClose:
        if (QMdiSubWindow* window = mdi_->activeSubWindow())
            window->close();
        break;
    case MainAction::kFileCloseAll: SaveChangedDocuments(false); break;
    case MainAction::kFileSave:
        // From the analysis window (or one of its histograms), its circuit's window saves.
        if (auto* frame = LiveCircuitFrame(mdi_->activeSubWindow()))
            frame->Save();
        else if (CG2DFrame* plots = AnalysisOfWindow(mdi_->activeSubWindow()); plots && plots->CircuitWindow())
            plots->CircuitWindow()->Save();
        break;
    case MainAction::kFileSaveAs: {
        // Text and schematic circuits; from the analysis window, its circuit's window.
        CCircuitFrame* frame = LiveCircuitFrame(mdi_->activeSubWindow());
        if (CG2DFrame* plots = AnalysisOfWindow(mdi_->activeSubWindow()); !frame && plots)
            frame = plots->CircuitWindow();
        int status = kStatusAlreadyReported;
        if (auto* text = dynamic_cast<CTxtFrame*>(frame))
            status = text->SaveAs();
        else if (auto* schematic = dynamic_cast<CCirFrame*>(frame))
            status = schematic->SaveAs();
        if (status == kStatusOk)
            if (CG2DFrame* plots = AnalysisWindow(); plots && plots->CircuitWindow() == frame)
                plots->UpdateCaption();   // it names the circuit by its new name
        break;
    }
    case MainAction::kExit: close(); break;
    case MainAction::kTransient: OpenTopAnalysis(kKindTransient); break;
    case MainAction::kAc: OpenTopAnalysis(kKindAc); break;
    case MainAction::kDc: OpenTopAnalysis(kKindDc); break;
    case MainAction::kLimits: OpenLimits(); break;
    case MainAction::kStepping: OpenStepping(); break;
    case MainAction::kMonteCarloOptions: OpenMonteCarloOptions(); break;
    case MainAction::kOperatingPointMethods:
        OnOperatingPointMethods(AnalysisWindow()->View().Document(), [this] { return RunOpenAnalysis(); }, this);
        break;
    case MainAction::kShowErrorWindow: errorDock_->setVisible(!IsErrorBarVisible()); break;
    case MainAction::kStatusBar:
        WindowSettings().statusBar = !statusBar()->isVisibleTo(this);
        statusBar()->setVisible(WindowSettings().statusBar != 0);
        statusPane_->clear();
        ShowModePrompt();
        break;
    case MainAction::kWindowTabs:
        WindowSettings().tabs.show = !WindowSettings().tabs.show;
        ApplyWindowTabs();
        break;
    case MainAction::kPanel:
        if (id == kCmdPanel)
            panelBar_->TogglePanel();
        else if (IsPanelVisible())
            panelBar_->ToggleWidth();
        break;
    case MainAction::kCascade: Cascade(); break;
    case MainAction::kTileHorizontal: Tile(true); break;
    case MainAction::kTileVertical: Tile(false); break;
    case MainAction::kMaximize:
        if (QMdiSubWindow* window = mdi_->activeSubWindow())
            window->showMaximized();
        break;
    case MainAction::kUndo:
    case MainAction::kRedo:
    case MainAction::kCut:
    case MainAction::kCopy:
    case MainAction::kPaste:
    case MainAction::kClear:
    case MainAction::kSelectAll:
    case MainAction::kCopyWindowBitmap: RunEditCommand(row->action); break;
    case MainAction::kSchematicTurn:
        if (CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow()))
            page->RunCommand(id);
        break;
    case MainAction::kSchematicCommand:
        if (CCirView* page = IsPageZoomCommand(id) ? ShownSchematicPage(mdi_->activeSubWindow())
                                                   : ActiveSchematicPage(mdi_->activeSubWindow()))
            page->RunCommand(id);
        break;
    case MainAction::kRenameComponents:
        if (CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow()); page && page->Document())
            RunRenameComponents(this, *page->Document());
        break;
    case MainAction::kTolerances:
        if (CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow()); page && page->Document())
            RunToleranceDialog(this, *page->Document());
        break;
    case MainAction::kMoveText:
        if (auto* schematic = qobject_cast<CCirFrame*>(mdi_->activeSubWindow()))
            schematic->MoveText();
        break;
    case MainAction::kMakeMacro:
        if (CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow()); page && page->Document())
            RunMakeMacro(*this, *qobject_cast<CCirFrame*>(mdi_->activeSubWindow()), *page);
        break;
    case MainAction::kOptimize: OpenOptimizeDialog(); break;
    case MainAction::kTransferFunction:
        if (CCircuitFrame* top = TopCircuitFrame(); top && top->HasDocument() && !running_ && !AnalysisWindow()) {
            DynamicModes().Stop();
            // The settings file is written before the dialog's runs.
            StoreWindowSettings();
            SaveSettingsFile(settingsPath_);
            DoTransferFunctionDialog(top->CircuitDocument(), [this] { ShowModePrompt(); }, this);
            UpdateCommandStates();
        }
        break;
    case MainAction::kWorstCase: id == kCmdWorstCase ? OpenAnalysisWorstCaseDialog() : OpenWorstCaseDialog(); break;
    case MainAction::kAddHistogram: histograms_->OnAddHistogram(AnalysisWindow()->View().Document(), *mdi_); break;
    case MainAction::kHistogramWindows: {
        CHistogramWindowsDlg dialog(*histograms_, AnalysisWindow()->View().Document(), *mdi_, this);
        dialog.DoModal();
        break;
    }
    case MainAction::kHistogramStatistics:
        if (auto* histogram = qobject_cast<CMCFrame*>(mdi_->activeSubWindow()))
            histogram->OnStatistics([this](const std::string& path) { OpenFile(path); });
        break;
    case MainAction::kShowAllPaths:
        if (CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow()))
            if (auto* schematic = qobject_cast<CCirFrame*>(mdi_->activeSubWindow()))
                CPathDelayDlg::Open(*schematic, page->Section(), nullptr, nullptr);
        UpdateCommandStates();
        break;
    case MainAction::kMeasureMenu: {
        // Under the tool-bar button (at the mouse without one): Last, RMS, Average and Peak.
        UpdateCommandStates();
        QMenu menu(this);
        menu.setObjectName("measurePopup");
        for (int id = kCmdMeasureLast; id <= kCmdMeasurePeak; ++id)
            menu.addAction(CommandAction(id));
        menu.exec(PopupPoint(kCmdMeasureMenu));
        break;
    }
    case MainAction::kGridMenu: {
        // Under the tool-bar button: the six grid styles of Options > View (the fifth naming the
        // page's user interval).
        UpdateCommandStates();
        QMenu menu(this);
        menu.setObjectName("gridPopup");
        for (int style = kCmdNoGrid; style <= kCmdGraphPaper; ++style)
            menu.addAction(CommandAction(style));
        menu.exec(PopupPoint(kCmdGridMenu));
        UpdateCommandStates();
        break;
    }
    case MainAction::kGraphicsMenu: {
        // Under the tool-bar button: the graphic-object modes of the window's bar, in its order,
        // each with its picture.
        UpdateCommandStates();
        QMenu menu(this);
        menu.setObjectName("graphicsPopup");
        for (const int mode : GraphicsMenuModes()) {
            QAction* command = CommandAction(mode);
            QAction* item = menu.addAction(ShownCommandIcon(mode), command->text());
            item->setObjectName(QString("graphicsItem%1").arg(mode));
            item->setCheckable(true);
            item->setChecked(command->isChecked());
            item->setEnabled(command->isEnabled());
            connect(item, &QAction::triggered, command, &QAction::trigger);
        }
        menu.exec(PopupPoint(kModeGraphics));
        UpdateCommandStates();
        break;
    }
    case MainAction::kAutoRun:
        if (const COptionItem* item = FindOptionItem("Dynamic Auto Run"); item && item->intVar)
            *item->intVar = *item->intVar ? 0 : 1;
        UpdateCommandStates();
        break;
    case MainAction::kFindComponent:
        if (PickComponent(this, true, true, nullptr, [this](const std::string& path) { ShowTextOutput(path); }))
            StartPlacingIn(TopCircuitFrame());
        break;
    case MainAction::kAddSlider: AddSliderOn(*AnalysisWindow()->CircuitWindow()); break;
    case MainAction::kSliderWindows:
        sliders_->ShowWindowsDialog(*SliderCircuitOf(AnalysisWindow(), TopCircuitFrame()), this);
        break;
    case MainAction::kSliderMenu: {
        // Under the tool-bar button: the two commands of the Slider menu, then the sliders.
        UpdateCommandStates();
        QMenu menu(this);
        menu.setObjectName("sliderPopup");
        menu.addAction(CommandAction(kCmdAddSlider));
        menu.addAction(CommandAction(kCmdSliderWindows));
        sliders_->FillMenu(menu, SliderCircuitOf(AnalysisWindow(), TopCircuitFrame()));
        const QToolButton* button = toolBars_->Button(kCmdSliderMenu);
        menu.exec(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
        break;
    }
    case MainAction::kDeleteAllObjects:
        // No undo step: the command says what it does.
        if (DeleteAllObjects(ActivePlotView()->Document(), false))
            ActivePlotView()->RepaintNow();
        break;
    case MainAction::kObjectCommand:
        if (auto* schematic = qobject_cast<CCirFrame*>(mdi_->activeSubWindow());
            id == kCmdChangeFont && schematic && schematic->CanChangeTextPageFont())
            schematic->ChangeTextPageFont();
        else if (CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow()); page && page->HandlesCommand(id))
            page->RunCommand(id);
        else if (CG2DView* view = ActivePlotView())
            RunObjectCommand(*view, id);
        break;
    case MainAction::kExportGraphicFile: ExportGraphicFile(); break;
    case MainAction::kWindowsDialog: ShowWindowsDialog(); break;
    case MainAction::kMode:
    case MainAction::kToggleMode: RunModeCommand(id); break;
    case MainAction::kViewOption:
        if (CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow()); page && page->Document())
            ToggleCircuitDisplaySwitch(*page->Document(), kShowNodesKey);
        break;
    case MainAction::kRunValueOption:
    case MainAction::kResetNodePositions:
        if (CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow()); page && page->Document())
            RunValueCommand(*page->Document(), id);
        break;
    case MainAction::kPlotScale:
    case MainAction::kPlotOption:
    case MainAction::kCursorFunction:
    case MainAction::kNormalize: RunPlotCommand(id); break;
    case MainAction::kPlotBranches: RunPlotCommand(id); break;
    case MainAction::kGoTo:
        if (CG2DView* view = ActivePlotView())
            RunGoToCommand(*view, id);
        break;
    case MainAction::kLabelDataPoints:
        if (CG2DView* view = ActivePlotView())
            LabelDataPoints(*view);
        break;
    case MainAction::kPlotViewOption:
        if (CG2DView* view = ActivePlotView(); view && ToggleViewOption(view->Document().viewOptions, id)) {
            // Every pane of the window draws with the document's options.
            if (CG2DFrame* frame = CG2DFrame::OfView(view))
                for (CG2DView* pane : frame->findChildren<CG2DView*>())
                    pane->RepaintNow();
            UpdateCommandStates();
        }
        break;
    case MainAction::kPlotCommand:
        if (CG2DView* view = ActivePlotView())
            RunPlotViewCommand(*view, id);
        UpdateCommandStates();
        break;
    case MainAction::kProperties:
        if (auto* watch = qobject_cast<CWatchFrame*>(mdi_->activeSubWindow()))
            watch->View().OnProperties();
        else if (CG2DView* plot = ActivePlotView())
            plot->ShowProperties();
        else if (CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow()); page && page->Document())
            page->ShowProperties();
        else if (CTxtFrame* text = LiveTextFrame(mdi_->activeSubWindow())) {
            // The sheet edits the text circuit as the window shows it.
            text->UpdateDocument();
            ShowCircuitProperties(text->Document(), 0, text->ShownPage(), text);
            text->setWindowModified(text->IsChanged());
        }
        break;
    case MainAction::kRun:
        // The Limits window's edits go into the run.
        if (CAnalysisLimitsDlg* limits = LimitsWindow())
            limits->Run();
        else
            RunOpenAnalysis();
        break;
    case MainAction::kStop:
        // As Esc stops it: the run reads the key (a waiting run too).
        Workspace().State().runPaused = 0;
        if (animation_->Waiting())
            animation_->Stop();
        else
            QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        break;
    case MainAction::kPause:
        // A held run goes on; a run in progress holds at its next point.
        Workspace().State().runPaused = Workspace().RunPaused() ? 0 : (running_ ? 1 : 0);
        UpdateCommandStates();
        break;
    case MainAction::kResume:
        Workspace().State().runPaused = 0;
        UpdateCommandStates();
        break;
    case MainAction::kMeasurements: ToggleMeasurementsBar(); break;
    case MainAction::kAnimateOptions: {
        CAnimateOptionsDlg dialog(this, AnalysisWindow()->View().Document());
        const bool keys = presenter_->KeysForRun();
        presenter_->SetKeysForRun(false);
        dialog.DoModal();
        presenter_->SetKeysForRun(keys);
        break;
    }
    case MainAction::kNumericOutput:
        AnalysisWindow()->View().OnNumericOutput([this](const std::string& path) { return OpenFile(path); });
        break;
    case MainAction::kAnalysisWindow: mdi_->setActiveSubWindow(AnalysisWindow()); break;
    case MainAction::kExitAnalysis: AnalysisWindow()->close(); break;
    case MainAction::kPrintValues: {
        CG2DDoc& doc = AnalysisWindow()->View().Document();
        doc.printValues = !doc.printValues;
        break;
    }
    case MainAction::kWatch: ToggleWatch(); break;
    case MainAction::kBreakpoints: {
        CBreakpointsDlg dialog(this, AnalysisWindow()->View().Document());
        const bool keys = presenter_->KeysForRun();
        presenter_->SetKeysForRun(false);
        dialog.DoModal();
        presenter_->SetKeysForRun(keys);
        break;
    }
    case MainAction::kStabilityDisplay: {
        CG2DView& view = *ActivePlotView();
        const CObjectView pixels = view.ObjectView();
        ToggleStabilityDisplay(view.Document(), id, &pixels);
        break;
    }
    case MainAction::kSplitter:
        if (auto* schematic = qobject_cast<CCirFrame*>(mdi_->activeSubWindow()))
            schematic->DoPaneCommand(id);
        else
            qobject_cast<CG2DFrame*>(mdi_->activeSubWindow())->Splitter()->DoCommand(id);
        break;
    case MainAction::kPrintSelectedRegion:
        if (CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow()))
            PrintSelectedRegion(*page, this);
        break;
    case MainAction::kIbisToSpice:
        RunIbisToSpice(this, [this](const std::string& library) { OpenFile(library); });
        break;
    case MainAction::kLoadMonteCarlo:
        LoadMonteCarloFile();
        break;
    case MainAction::kPaths: {
        CTxtFrame* top = TopTextFrame();
        CPathsDialog dialog(top ? &top->View() : nullptr, this);
        if (dialog.DoModal() == QDialog::Accepted) {
            StoreWindowSettings();
            SaveSettingsFile(settingsPath_);
        }
        break;
    }
    case MainAction::kToolBars:
        id == kCmdMainToolBar ? toolBars_->ToggleBars() : toolBars_->ResetToDefaults();
        break;
    case MainAction::kComponentPalette: toolBars_->Palette(id - kPaletteFirstCommand)->Toggle(); break;
    case MainAction::kComponentButton:
        ChoosePlacementPart(ComponentButtonTarget(id));
        if (StartPlacingIn(TopCircuitFrame()))
            if (CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow()))
                page->setFocus();
        break;
    case MainAction::kPrint: PrintWindow(mdi_->activeSubWindow(), this); break;
    case MainAction::kPrintPreview: PreviewWindow(mdi_->activeSubWindow(), this); break;
    case MainAction::kTextFind:
        if (CTxtFrame* text = LiveTextFrame(mdi_->activeSubWindow()); text && !running_)
            RunTextFindCommand(*MakeTextFindTarget(*text), id, this);
        else if (ActiveSchematicPage(mdi_->activeSubWindow()) && !running_ && id != kCmdReplace)
            RunSchematicFindCommand(*qobject_cast<CCirFrame*>(mdi_->activeSubWindow()), id, this);
        break;
    case MainAction::kPrintSetup:
        // The windows show what the new page settings change.
        if (OnPrintSetup(this))
            for (QMdiSubWindow* window : mdi_->subWindowList())
                window->update();
        break;
    case MainAction::kUserDefinitions: OpenGlobalDefinitions(false); break;
    case MainAction::kMeasureDefinitions: OpenGlobalDefinitions(true); break;
    case MainAction::kRunScript: RunScript(); break;
    case MainAction::kClipboardList: RunClipboardListCommand(id); break;
    case MainAction::kBuildCommand:
        if (CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow()))
            page->OnBuildCommand();
        else if (auto* schematic = qobject_cast<CCirFrame*>(mdi_->activeSubWindow()))
            schematic->BuildCommandIntoText();
        else if (CTxtFrame* frame = LiveTextFrame(mdi_->activeSubWindow()))
            BuildCommandInTextWindow(*frame, this);
        break;
    case MainAction::kGlobalSettings: {
        // The settings file is written once the dialog has closed.
        CGlobalSettingsDlg dialog(TopTextFrame(), this);
        dialog.DoModal();
        StoreWindowSettings();
        SaveSettingsFile(settingsPath_);
        break;
    }
    case MainAction::kHelp: RunHelpCommand(*this, id); break;
    case MainAction::kDemo: demo_->Start(id); break;
    case MainAction::kPreferences: ShowPreferences(this, false); break;
    case MainAction::kDefaultProperties: ShowDefaultProperties(this); break;
    }
    UpdateCommandStates();
    return true;
}

namespace {

// A path as a menu item shows it: the file name with its extension, "&" doubled, at most 150
// characters.
QString MenuItemName(const std::string& path)
{
    QString name = QFileInfo(QString::fromStdString(path)).fileName();
    if (name.isEmpty())
        name = QString::fromStdString(path);
    name.replace("&", "&&");
    if (name.size() > 150)
        name = name.left(147) + "...";
    return name;
}

} // namespace

void CMainFrameWindow::FillRecentFilesMenu()
{
    for (QAction* action : recentFileActions_)
        delete action;
    recentFileActions_.clear();
    QMenu* menu = qobject_cast<QMenu*>(recentFilesAnchor_->parent());
    const CRecentList& recent = RecentFiles();
    int listed = 0;
    for (int slot = 0; slot < recent.count && slot < kRecentFileItems; ++slot) {
        const char* name = recent.names[slot];
        if (!name || !name[0])
            continue;
        if (listed == 0) {
            recentFileActions_.push_back(new QAction(menu));
            recentFileActions_.back()->setSeparator(true);
            menu->insertAction(recentFilesAnchor_, recentFileActions_.back());
        }
        ++listed;
        const std::string path = name;
        auto* action = new QAction(QString("&%1 %2").arg(listed).arg(MenuItemName(path)), menu);
        action->setData(kCmdRecentFileFirst + slot);
        action->setStatusTip("Load " + QString::fromStdString(path));
        action->setEnabled(!running_);
        connect(action, &QAction::triggered, this, [this, path] {
            if (!running_)
                OpenFile(path);
        });
        menu->insertAction(recentFilesAnchor_, action);
        recentFileActions_.push_back(action);
    }
}

void CMainFrameWindow::FillWindowListMenu()
{
    for (QAction* action : windowListActions_)
        delete action;
    windowListActions_.clear();
    QMenu* menu = qobject_cast<QMenu*>(windowListAnchor_->parent());
    int number = 0;
    for (QMdiSubWindow* window : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        auto* frame = LiveTextFrame(window);
        if (!frame || !window->isVisible())
            continue;
        if (++number >= 10)
            break;
        const std::string path = frame->Document().path.empty() ? "unnamed" : frame->Document().path;
        auto* action = new QAction(QString("&%1 %2").arg(number).arg(MenuItemName(path)), menu);
        action->setData(kCmdWindowListFirst + number - 1);
        action->setCheckable(true);
        action->setChecked(window == mdi_->activeSubWindow());
        QPointer<QMdiSubWindow> target(window);
        connect(action, &QAction::triggered, this, [this, target] {
            if (target)
                mdi_->setActiveSubWindow(target);
        });
        menu->insertAction(windowListAnchor_, action);
        windowListActions_.push_back(action);
    }
}

void CMainFrameWindow::LoadMonteCarloFile()
{
    CLoadMonteCarloFileDlg dialog(this);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    QMdiSubWindow* sourceWindow = CircuitFrameOfFile(dialog.SourceCircuit());
    for (const std::string& circuit : dialog.Written())
        OpenCircuitFile(circuit);
    if (sourceWindow && mdi_->subWindowList().contains(sourceWindow))
        mdi_->setActiveSubWindow(sourceWindow);
}

CTxtFrame* CMainFrameWindow::OpenFile(const std::string& path)
{
    return dynamic_cast<CTxtFrame*>(OpenCircuitFile(path));
}

CTxtFrame* CMainFrameWindow::ShowTextOutput(const std::string& path)
{
    // A window that shows the file's earlier text closes first, unless the user changed it there.
    const std::string wanted = CanonicalPath(path);
    for (QMdiSubWindow* window : mdi_->subWindowList()) {
        auto* frame = dynamic_cast<CTxtFrame*>(LiveCircuitFrame(window));
        if (frame && CanonicalPath(frame->CircuitDocument().path) == wanted && !frame->CircuitDocument().changed) {
            frame->close();
        }
    }
    return OpenFile(path);
}

void CMainFrameWindow::ShowReportBeside(const std::string& path, QMdiSubWindow* other)
{
    QMdiSubWindow* report = ShowTextOutput(path);
    if (!report || !other)
        return;
    // The report on the left half of the client area, the other window on the right half (one
    // pixel narrower, one pixel apart), both shown normally and on top.
    const QRect client = mdi_->viewport()->rect();
    const int half = client.width() / 2;
    for (QMdiSubWindow* window : {other, report})
        if (window->isMaximized() || window->isMinimized())
            window->showNormal();
    report->setGeometry(0, 0, half, client.height());
    other->setGeometry(half + 1, 0, client.width() - half - 1, client.height());
    other->raise();
    report->raise();
    mdi_->setActiveSubWindow(report);
}

CCircuitFrame* CMainFrameWindow::CircuitFrameOfFile(const std::string& path) const
{
    const std::string wanted = CanonicalPath(path);
    for (QMdiSubWindow* window : mdi_->subWindowList())
        if (auto* frame = LiveCircuitFrame(window); frame && CanonicalPath(frame->CircuitDocument().path) == wanted)
            return frame;
    return nullptr;
}

CCircuitFrame* CMainFrameWindow::OpenCircuitFile(const std::string& path)
{
    if (CCircuitFrame* frame = CircuitFrameOfFile(path)) {
        mdi_->setActiveSubWindow(frame);
        return frame;
    }
    DemoEventBegin();
    CCircuitFrame* frame = OpenCircuitWindow(path);
    DemoEventEnd();
    if (frame) {
        AddChild(frame);
        RecentFiles().Add(frame->CircuitDocument().path.c_str(), 0, nullptr);
    }
    UpdateCommandStates();
    return frame;
}

void CMainFrameWindow::AddChild(CCircuitFrame* frame)
{
    mdi_->addSubWindow(frame);
    // The window's own bar, a copy of its kind's list.
    new CToolBar2(*frame, dynamic_cast<CTxtFrame*>(frame) ? kKindTextBar : kKindSchematicBar,
                  [this](int id) { return CommandAction(id); },
                  [this](int id, QToolButton& button) { return RunButtonPopup(id, button); });
    // The area forgets a closed window after its destruction signal: the tabs follow once it has.
    connect(frame, &QObject::destroyed, this, [this] {
        tabs_->Rebuild();
        UpdateTitle();
        UpdateCommandStates();
    }, Qt::QueuedConnection);
    connect(frame, &CCircuitFrame::Closed, this, [this] {
        tabs_->Rebuild();
        UpdateTitle();
        UpdateCommandStates();
    }, Qt::QueuedConnection);
    // A window renamed (Save As) renames its tab and, when it is the active one, the frame.
    connect(frame, &QWidget::windowTitleChanged, this, [this] {
        tabs_->Rebuild();
        UpdateTitle();
    });
    if (auto* text = dynamic_cast<CTxtFrame*>(frame))
        ConnectTextWindow(*text);
    else if (frame->HasDocument())
        SetDocMode(frame->CircuitDocument(), kModeSelect, CModeContext{true, false, false});
    // A new window opens inside the area, one step of a cascade after the windows there.
    int others = 0;
    for (QMdiSubWindow* window : mdi_->subWindowList())
        others += window != frame && window->isVisible();
    frame->show();
    frame->setGeometry(CascadePlace(mdi_->viewport()->rect(), others, CascadeStep(*frame)));
    mdi_->setActiveSubWindow(frame);
    tabs_->Rebuild();
}

void CMainFrameWindow::ConnectTextWindow(CTxtFrame& text)
{
    CTxtFrame* frame = &text;
    // A change of a circuit clears the error window (its messages were about the text before).
    connect(&frame->View(), &CTxtEditWnd::TextChanged, this, [this] {
        if (WindowSettings().errorBar.clearOnEdit && !running_)
            ClearErrors();
    });
    // A new window starts in Select mode; Esc in either page's editor goes back there.
    SetDocMode(frame->Document(), kModeSelect, CModeContext{});
    for (int page = 0; page < 2; ++page) {
        connect(&frame->History(page), &CTextEditHistory::EscapePressed, this, [this] {
            if (!running_)
                RunModeCommand(kModeSelect);
            UpdateCommandStates();
        });
        connect(&frame->History(page), &CTextEditHistory::ModeClick, this, [this](int mode) {
            const CMainCommandRow* row = FindMainCommand(mode);
            const QString name = row ? QString::fromStdString(ModePromptName(row->prompt)) : QString("This mode");
            SetStatusText(mode == kModeInfo || mode == kModeHelp
                              ? name + " of text windows acts on a double click on a line: Esc goes back to Select Mode."
                              : name + " of text windows is not available yet: Esc goes back to Select Mode.");
        });
        // A double click on a line of the circuit's text: the file or subcircuit the line names
        // (Info), the help of its statement (Help).
        connect(&frame->History(page), &CTextEditHistory::ModeDoubleClick, this,
                [this, frame = QPointer<CTxtFrame>(frame), page](int mode, int line) {
                    if (!frame || running_)
                        return;
                    const std::string text = frame->View().GetLine(line);
                    if (mode == kModeHelp) {
                        if (!ShowTextLineHelp(text))
                            SetStatusText("No help topic belongs to this line.");
                    } else if (page == 0 && !InfoOnTextLine(frame->Document(), frame->View().EditorText(), line).shown) {
                        SetStatusText("Info Mode: this line names no file, library or subcircuit to open.");
                    }
                });
    }
}

namespace {

// Among the windows that live takes, the active one, else the top one; null when none.
template <typename Live>
auto TopFrameOf(const QMdiArea& area, Live live) -> decltype(live(nullptr))
{
    if (auto* active = live(area.activeSubWindow()))
        return active;
    const auto windows = area.subWindowList(QMdiArea::StackingOrder);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto* frame = live(*it))
            return frame;
    return nullptr;
}

} // namespace

CCircuitFrame* CMainFrameWindow::TopCircuitFrame() const
{
    return TopFrameOf(*mdi_, LiveCircuitFrame);
}

CTxtFrame* CMainFrameWindow::TopTextFrame() const
{
    return TopFrameOf(*mdi_, LiveTextFrame);
}

bool CMainFrameWindow::SaveChangedDocuments(bool closingProgram)
{
    // The limits edited in the open analysis are a change of a text circuit's text: they go into it
    // before the changed documents are listed (Yes saves them, Cancel keeps the analysis open).
    if (CG2DFrame* plots = AnalysisWindow())
        plots->WriteChangedLimits();
    std::vector<CCircuitFrame*> changed;
    std::vector<CSaveChangesEntry> entries;
    for (QMdiSubWindow* window : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        CCircuitFrame* frame = LiveCircuitFrame(window);
        if (frame && frame->IsChanged()) {
            changed.push_back(frame);
            entries.push_back({frame->DocumentName().toStdString(), false});
        }
    }
    if (!entries.empty() && WindowSettings().fileWarning) {
        CSaveChangesDlg dialog(this, "File", entries, !closingProgram);
        const bool keys = presenter_->KeysForRun();
        presenter_->SetKeysForRun(false);
        const int answer = dialog.exec();
        presenter_->SetKeysForRun(keys);
        if (answer != kIdYes && answer != kIdNo)
            return false;
        for (size_t i = 0; i < changed.size(); ++i) {
            if (entries[i].save && changed[i]->Save() != kStatusOk)
                return false;
            changed[i]->CloseWithoutAsking();
        }
    }
    // The windows left have nothing to save (a window that goes with another is passed over).
    QList<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow* window : mdi_->subWindowList())
        windows.append(window);
    for (QMdiSubWindow* window : windows) {
        if (!window)
            continue;
        if (CCircuitFrame* frame = LiveCircuitFrame(window))
            frame->CloseWithoutAsking();
        else
            window->close();
    }
    return true;
}

void CMainFrameWindow::Cascade()
{
    // From the bottom window to the top one, which stays on top.
    QMdiSubWindow* active = mdi_->activeSubWindow();
    int index = 0;
    for (QMdiSubWindow* window : mdi_->subWindowList(QMdiArea::StackingOrder)) {
        if (window->isMaximized() || window->isMinimized())
            window->showNormal();
        if (!window->isVisible())
            continue;
        window->setGeometry(CascadePlace(mdi_->viewport()->rect(), index++, CascadeStep(*window)));
        window->raise();
    }
    if (active)
        mdi_->setActiveSubWindow(active);
}

void CMainFrameWindow::Tile(bool horizontal)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (window->isMinimized() || window->isMaximized())
            window->showNormal();
        if (window->isVisible())
            windows.append(window);
    }
    if (windows.isEmpty())
        return;
    const QRect area = mdi_->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        QRect place;
        if (horizontal) {
            const int top = area.height() * i / n;
            const int bottom = area.height() * (i + 1) / n;
            place = QRect(0, top, area.width(), bottom - top);
        } else {
            const int left = area.width() * i / n;
            const int right = area.width() * (i + 1) / n;
            place = QRect(left, 0, right - left, area.height());
        }
        windows[i]->setGeometry(place);
    }
}

int CMainFrameWindow::RunTopAnalysis(int kind)
{
    const int status = OpenTopAnalysis(kind);
    return status == kStatusOk ? RunOpenAnalysis() : status;
}

int CMainFrameWindow::OpenTopAnalysis(int kind)
{
    // An analysis does not run beside a dynamic mode.
    if (dynamic_) {
        dynamic_->Stop();
        ShowModePrompt();
    }
    // From the analysis window, its circuit's window runs.
    CCircuitFrame* frame = nullptr;
    if (auto* plots = qobject_cast<CG2DFrame*>(mdi_->activeSubWindow()))
        frame = plots->CircuitWindow();
    if (!frame || !frame->HasDocument())
        frame = TopCircuitFrame();
    if (!frame || running_)
        return kStatusAlreadyReported;
    if (WindowSettings().autoSaveBeforeRun)
        AutoSaveDocuments();
    // A text window's edits go into its document, which the run reads.
    if (auto* text = dynamic_cast<CTxtFrame*>(frame))
        text->UpdateDocument();
    CCTDoc& circuit = frame->CircuitDocument();
    if (WindowSettings().errorBar.clearOnRun)
        ClearErrors();
    // One analysis is open at a time: the window of the last one closes, which ends it (and its
    // limits window first).
    CloseLimits();
    if (analysisFrame_) {
        analysisFrame_->close();
        delete analysisFrame_.data();
    }
    const QString name = AnalysisName(kind);
    // The circuit is in analysis from its netlisting on: the palettes and the panel step aside
    // until its analysis window closes (a start that fails opens none).
    HidePalettesForMode(0);
    auto session = std::make_unique<CAnalysisSession>(circuit);
    const int status = session->Start(kind);
    if (status != kStatusOk) {
        ShowPalettesAfterMode(0);
        session->Close();
        HideProgress();
        SetStatusText("The " + name + " analysis of " + frame->DocumentName() + " failed: see the error window.");
        UpdateCommandStates();
        return status;
    }
    // The analysis window shows the curves as the run draws them, and stays open after it; it opens
    // split unless it serves a probe.
    MarkSplitWindow(*session->Analysis());
    const CAnalysisWindowPlaces& places = session->Analysis()->windowPlaces;
    const WinPlacement saved = session->Analysis()->probeMode != 0 ? places.probe : places.window;
    auto* plots = new CG2DFrame(std::move(session), frame, frame->DocumentName() + " - " + name + " Analysis");
    plots->setProperty("analysisKind", kind);
    analysisFrame_ = plots;
    mdi_->addSubWindow(plots);
    new CToolBar2(*plots, kKind2DAnalysisBar, [this](int id) { return CommandAction(id); },
                  [this](int id, QToolButton& button) { return RunButtonPopup(id, button); });
    connect(plots, &CG2DFrame::Closed, this, [this] {
        tabs_->Rebuild();
        UpdateCommandStates();
    }, Qt::QueuedConnection);
    // The palettes come back as the window closes (directly: a new analysis that closes this one
    // puts them aside again after it).
    connect(plots, &CG2DFrame::Closed, this, [this] { ShowPalettesAfterMode(0); });
    connect(plots, &QObject::destroyed, this, [this] { ShowPalettesAfterMode(0); });
    connect(plots, &QObject::destroyed, this, [this] {
        tabs_->Rebuild();
        UpdateTitle();
        UpdateCommandStates();
    }, Qt::QueuedConnection);
    // The circuit's window closing ends its analysis first; the sliders go with the analysis. The
    // limits edited in the analysis go into a text circuit's text before its window asks to save it.
    connect(frame, &CCircuitFrame::AboutToAskSave, plots, &CG2DFrame::WriteChangedLimits);
    connect(frame, &CCircuitFrame::Closing, plots, &CG2DFrame::EndWithCircuit);
    connect(plots, &CG2DFrame::Closed, this, [this] { sliders_->CloseAll(); });
    connect(plots, &CG2DFrame::Ending, this, [this] { sliders_->CloseAll(); });
    // The histogram windows go with their analysis, before its documents do.
    connect(plots, &CG2DFrame::Ending, this,
            [this, plots] {
                if (histograms_)
                    histograms_->CloseAll(plots->View().Document());
            });
    // The Watch window goes with its analysis, before the analysis document does; whether it was
    // open, and where, stays with the document.
    connect(plots, &CG2DFrame::Ending, this, [this, analysis = &plots->View().Document()] {
        watch_->KeepPlace(*analysis);
        if (watch_->IsOpen(*analysis))
            watch_->Close();
    });
    // The measurements bar goes as the analysis ends, its place kept in the document.
    connect(plots, &CG2DFrame::Ending, this, [this] { CloseMeasurementsBar(); });
    connect(plots, &CG2DFrame::Closed, this, [this] { CloseMeasurementsBar(); });
    // The levels of the circuit's netlist go with the analysis: its window shows the circuit again.
    if (auto* schematic = qobject_cast<CCirFrame*>(frame))
        connect(plots, &CG2DFrame::Ending, schematic, [schematic] { schematic->SwitchToLevel(kCircuitLevel); });
    // Auto Run: an edit of the circuit runs the analysis again.
    // Not once the window is closing (it goes with its events).
    new CAutoRunFollower(
        circuit,
        [this, window = QPointer<CG2DFrame>(plots)] {
            return window && window == AnalysisWindow() && window->isVisible() ? RunOpenAnalysis() : kStatusOk;
        },
        [this] { return running_; },
        [this](const std::string& text) { AddError(text); },
        QString::fromStdString(GetShortcutText(kCmdUndo, 0)), plots);
    // The arrow keys on the circuit's pages step its component sliders: the analysis runs again and
    // the page takes the keys back.
    for (CCirView* page : frame->findChildren<CCirView*>())
        connect(page, &CCirView::ComponentSlidersMoved, plots, [this, page = QPointer<CCirView>(page)](const QString& why) {
            // The run's error window starts anew: what the keys could not do goes in after it.
            RunOpenAnalysis();
            if (!why.isEmpty())
                AddError(why.toStdString());
            if (page)
                page->setFocus();
        });
    // The plots go where the circuit file says they were last shown; else they take the whole
    // area, over the circuit's window (maximised when it is); the area places a window where it
    // likes when it first shows it.
    if (!PlaceChildWindow(*plots, saved)) {
        if (frame->isMaximized()) {
            plots->showMaximized();
        } else {
            plots->show();
            plots->setGeometry(QRect(QPoint(0, 0), mdi_->viewport()->size()));
        }
    }
    plots->KeepOpeningPlacement();
    tabs_->Rebuild();
    sliders_->ShowSliders(circuit);
    // The histograms whose windows were open when the circuit was saved.
    histograms_->OpenShown(plots->View().Document(), *mdi_);
    OpenLimits();
    // The Watch window comes back when it was open as the kind's analysis last closed.
    if (const CG2DDoc& analysis = plots->View().Document();
        analysis.probeMode != 0 ? analysis.watch.shownProbe : analysis.watch.shown)
        ToggleWatch();
    UpdateCommandStates();
    return kStatusOk;
}

CG2DFrame* CMainFrameWindow::AnalysisOfWindow(QMdiSubWindow* window) const
{
    if (auto* plots = qobject_cast<CG2DFrame*>(window))
        return plots;
    CG2DFrame* plots = AnalysisWindow();
    if (auto* histogram = qobject_cast<CMCFrame*>(window); histogram && plots && &histogram->Analysis() == &plots->View().Document())
        return plots;
    return nullptr;
}

void CMainFrameWindow::ToggleWatch()
{
    CG2DFrame* plots = AnalysisWindow();
    if (!plots)
        return;
    watch_->Toggle(plots->View().Document(), *mdi_, plots->CircuitWindow(), plots);
}

void CMainFrameWindow::OpenLimits()
{
    CG2DFrame* plots = AnalysisWindow();
    if (!plots)
        return;
    if (CAnalysisLimitsDlg* open = LimitsWindow()) {
        if (open->isMinimized())
            open->showNormal();
        open->raise();
        open->activateWindow();
        return;
    }
    limits_ = new CAnalysisLimitsDlg(plots->View().Document(), [this] { return RunOpenAnalysis(); }, *limitsMemory_,
                                     this);
    // The limits window edits the analysis document: it goes before the analysis ends.
    connect(plots, &CG2DFrame::Ending, limits_, &QWidget::close);
    // Its Stepping... opens the Stepping dialog, which closes it first.
    if (QPushButton* stepping = limits_->Button(kLimitsStepping)) {
        stepping->setEnabled(true);
        connect(stepping, &QPushButton::clicked, this, [this] { OpenStepping(); }, Qt::QueuedConnection);
    }
    // Its Properties... opens the property sheet of the analysis window, which closes it first.
    if (QPushButton* properties = limits_->Button(kLimitsProperties)) {
        properties->setEnabled(true);
        connect(properties, &QPushButton::clicked, plots, [plots] { plots->View().ShowProperties(); },
                Qt::QueuedConnection);
    }
    limits_->show();
}

CAnalysisLimitsDlg* CMainFrameWindow::LimitsWindow() const
{
    return limits_ && !limits_->Closed() ? limits_.data() : nullptr;
}

void CMainFrameWindow::CloseLimits()
{
    if (CAnalysisLimitsDlg* open = LimitsWindow())
        open->close();
}

void CMainFrameWindow::OpenStepping()
{
    CG2DFrame* plots = AnalysisWindow();
    if (running_ || !plots || !plots->CircuitWindow() || !plots->CircuitWindow()->HasDocument())
        return;
    CloseLimits();
    DoSteppingDialog(plots->CircuitWindow()->CircuitDocument(), plots->View().Document(), this);
    UpdateCommandStates();
}

void CMainFrameWindow::OpenMonteCarloOptions()
{
    CG2DFrame* plots = AnalysisWindow();
    if (running_ || !plots || !plots->CircuitWindow() || !plots->CircuitWindow()->HasDocument())
        return;
    CCTDoc& circuit = plots->CircuitWindow()->CircuitDocument();
    CG2DDoc& analysis = plots->View().Document();
    const int kind = analysis.runContext.analysisKind;
    if (kind < 0)
        return;
    CMonteCarloOptionsHooks hooks;
    hooks.performanceFunction = [plots](const std::string& text) { return DoPerformanceFunctionDlg(plots->View(), text); };
    hooks.tolerances = [this, &circuit] { RunToleranceDialog(this, circuit); };
    DoMonteCarloOptionsDialog(circuit, analysis, kind, std::move(hooks), this);
    UpdateCommandStates();
}

void CMainFrameWindow::OpenOptimizeDialog()
{
    // The dialog starts from a run of the analysis as it stands.
    if (RunOpenAnalysis() != kStatusOk || !AnalysisWindow() || !AnalysisWindow()->CircuitWindow())
        return;
    CG2DFrame* plots = AnalysisWindow();
    COptimizeHooks hooks;
    hooks.runGuarded = [this](const std::function<int()>& work) { return RunGuarded(work); };
    hooks.rerun = [this] { return RunOpenAnalysis(); };
    hooks.refresh = [this] {
        if (CG2DFrame* window = AnalysisWindow())
            window->View().update();
    };
    hooks.performanceFunction = [plots](const std::string& text) { return DoPerformanceFunctionDlg(plots->View(), text); };
    OnOptimizeCommand(plots->View().Document(), plots->CircuitWindow()->CircuitDocument(), std::move(hooks), this);
    UpdateCommandStates();
}

void CMainFrameWindow::OpenWorstCaseDialog()
{
    CCircuitFrame* top = TopCircuitFrame();
    if (running_ || AnalysisWindow() || !top || !top->HasDocument())
        return;
    // The dialog runs the operating point in a Dynamic DC run of its own.
    if (WorkspaceState().dynamicMode.mode >= 0)
        dynamic_->Stop();
    CWorstCaseHooks hooks;
    hooks.showReport = [this, other = QPointer<QMdiSubWindow>(top)](const std::string& path, bool tile) {
        ShowReportBeside(path, tile ? other.data() : nullptr);
    };
    OnDCOPWorstCase(top->CircuitDocument(), std::move(hooks), this);
    UpdateCommandStates();
}

void CMainFrameWindow::OpenAnalysisWorstCaseDialog()
{
    CG2DFrame* plots = AnalysisWindow();
    if (running_ || !plots || !plots->CircuitWindow() || !plots->CircuitWindow()->HasDocument())
        return;
    CWorstCaseHooks hooks;
    hooks.showReport = [this, other = QPointer<QMdiSubWindow>(plots)](const std::string& path, bool tile) {
        ShowReportBeside(path, tile ? other.data() : nullptr);
    };
    hooks.runGuarded = [this](const std::function<int()>& work) { return RunGuarded(work); };
    hooks.refresh = [this] {
        if (CG2DFrame* window = AnalysisWindow())
            window->View().update();
    };
    hooks.performanceFunction = [plots](const std::string& text) { return DoPerformanceFunctionDlg(plots->View(), text); };
    OnWorstCase(plots->CircuitWindow()->CircuitDocument(), plots->property("analysisKind").toInt(), std::move(hooks),
                this);
    UpdateCommandStates();
}

int CMainFrameWindow::RunGuarded(const std::function<int()>& work)
{
    if (running_)
        return kStatusAlreadyReported;
    CG2DFrame* plots = AnalysisWindow();
    CCircuitFrame* frame = plots ? plots->CircuitWindow() : nullptr;
    running_ = true;
    if (frame)
        frame->setEnabled(false);
    UpdateCommandStates();
    presenter_->SetKeysForRun(true);
    // No demonstration input plays while the run pumps the events.
    DemoEventBegin();
    const int status = work();
    DemoEventEnd();
    presenter_->SetKeysForRun(false);
    HideProgress();
    running_ = false;
    if (frame)
        frame->setEnabled(true);
    UpdateCommandStates();
    return status;
}

int CMainFrameWindow::RunOpenAnalysis(bool keepErrors)
{
    CG2DFrame* plots = AnalysisWindow();
    if (!plots || running_)
        return kStatusAlreadyReported;
    CCircuitFrame* frame = plots->CircuitWindow();
    if (!frame)
        return kStatusAlreadyReported;
    const QString name = AnalysisName(plots->property("analysisKind").toInt());
    if (WindowSettings().errorBar.clearOnRun && !keepErrors)
        ClearErrors();
    SetStatusText("Running the " + name + " analysis of " + frame->DocumentName() + " (Esc stops it)");
    // The run takes every edit so far: an Auto Run due is dropped.
    if (auto* follower = plots->findChild<CAutoRunFollower*>())
        follower->Drop();
    const int status = RunGuarded([this, plots] {
        CAnalysisLimitsDlg* limits = LimitsWindow();
        if (limits)
            limits->SetRunning(true);
        const int result = plots->Run();
        if ((limits = LimitsWindow()))
            limits->SetRunning(false);
        return result;
    });
    CloseIfAskedDuringRun();
    sliders_->RefreshValues();
    RefreshMeasurementsBar();
    ShowMeasurementFiles();
    // A seed or a "Report When" condition that cannot be used: the options dialog follows the error.
    if (CG2DFrame* window = AnalysisWindow(); window && window->View().Document().offerMonteCarloOptions) {
        window->View().Document().offerMonteCarloOptions = false;
        QTimer::singleShot(0, this, [this] { OpenMonteCarloOptions(); });
    }
    if (status == kStatusOk)
        SetStatusText("The " + name + " analysis of " + frame->DocumentName() + " is complete.");
    else if (status == kStatusStoppedByUser)
        SetStatusText("The " + name + " analysis of " + frame->DocumentName() + " was stopped.");
    else
        SetStatusText("The " + name + " analysis of " + frame->DocumentName() + " failed: see the error window.");
    UpdateCommandStates();
    return status;
}

void CMainFrameWindow::ExportGraphicFile()
{
    auto* plots = qobject_cast<CG2DFrame*>(mdi_->activeSubWindow());
    if (!plots)
        return;
    QFileDialog dialog(this, "Export Graphic File");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters({"PNG Files (*.png)", "SVG Files (*.svg)", "PDF Files (*.pdf)"});
    dialog.setDefaultSuffix("png");
    if (CCircuitFrame* circuit = plots->CircuitWindow(); circuit && circuit->HasDocument())
        dialog.selectFile(QFileInfo(QString::fromStdString(circuit->CircuitDocument().path)).completeBaseName() + ".png");
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter.section("*.", 1).section(')', 0, 0));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ExportAnalysisPicture(dialog.selectedFiles().front().toStdString());
}

bool CMainFrameWindow::ExportAnalysisPicture(const std::string& path)
{
    auto* plots = qobject_cast<CG2DFrame*>(mdi_->activeSubWindow());
    if (!plots || plots->Ended())
        plots = AnalysisWindow();
    if (!plots)
        return false;
    const std::string failure = plots->View().ExportPicture(path);
    if (failure.empty())
        return true;
    GetPresenter().PlainMessageBox(failure.c_str(), WarningCaptionWord(), kStyleErrorIcon);
    return false;
}

CG2DView* CMainFrameWindow::ActivePlotView() const
{
    auto* plots = qobject_cast<CG2DFrame*>(mdi_->activeSubWindow());
    return plots && !plots->Ended() ? &plots->View() : nullptr;
}

void CMainFrameWindow::RunPlotCommand(int id)
{
    CG2DView* view = ActivePlotView();
    if (CCirView* page = ShownSchematicPage(mdi_->activeSubWindow()); !view && page && (id == kCmdZoomIn || id == kCmdZoomOut)) {
        page->RunCommand(id);
        return;
    }
    if (!view) {
        if (CTxtFrame* text = LiveTextFrame(mdi_->activeSubWindow()); text && (id == kCmdZoomIn || id == kCmdZoomOut))
            text->Document().StepPageFontSize(id == kCmdZoomIn);
        return;
    }
    switch (id) {
    case kCmdZoomIn:
    case kCmdZoomOut: view->Zoom(id == kCmdZoomIn); break;
    case kCmdRestoreLimitScales: view->RestoreScales(); break;
    case kCmdAutoScale:
    case kCmdAutoScaleVisibleRegion: view->AutoScale(id == kCmdAutoScaleVisibleRegion); break;
    case kCmdEnableXScaling: view->Document().scaleEnables.x = !view->Document().scaleEnables.x; break;
    case kCmdEnableYScaling: view->Document().scaleEnables.y = !view->Document().scaleEnables.y; break;
    case kCmdKeepCursorsOnSameBranch: view->KeepCursorsOnSameBranch(!view->Document().cursorState.sameBranch); break;
    case kCmdAlignCursors:
        ToggleAlignCursors(view->Document(), view->Page());
        view->RepaintNow();
        break;
    case kCmdNormalizeAtCursor:
    case kCmdNormalizeAtMinimum:
    case kCmdNormalizeAtMaximum: view->Normalize(id); break;
    case kCmdEnvelope: view->Envelope(); break;
    case kCmdClearAccumulated: view->ClearAccumulated(); break;
    case kCmdThumbnailPlot:
        if (CG2DFrame* frame = CG2DFrame::OfView(view))
            frame->ToggleThumbnail();
        break;
    case kCmdTrackerMouse: view->ToggleMouseTracker(); break;
    case kCmdTrackerCursor:
    case kCmdTrackerIntercept:
    case kCmdTrackerBranchInfo: {
        CCursorState& state = view->Document().cursorState;
        bool& tracker = id == kCmdTrackerCursor      ? state.trackerCursor
                        : id == kCmdTrackerIntercept ? state.trackerIntercept
                                                     : state.trackerBranchInfo;
        tracker = !tracker;
        view->RepaintNow();
        break;
    }
    default:
        if (FindMainCommand(id) && FindMainCommand(id)->action == MainAction::kCursorFunction)
            view->ChooseCursorFunction(id);
        else if (IsCursorTagCommand(id))
            RunCursorTagCommand(*view, id);
        break;
    }
    UpdateCommandStates();
}

CG2DFrame* CMainFrameWindow::AnalysisWindow() const
{
    // While the window is being destroyed it is no analysis window any more.
    auto* frame = qobject_cast<CG2DFrame*>(analysisFrame_.data());
    return frame && !frame->Ended() ? frame : nullptr;
}

void CMainFrameWindow::SetStatusText(const QString& text)
{
    // The text stays the pane's own: a prompt shown over it (a menu, the status bar under the
    // mouse) gives way to it again.
    restingStatus_ = text;
    ShowInStatusPane(text);
}

void CMainFrameWindow::ShowInStatusPane(const QString& text)
{
    // A hidden bar takes no text (showing it later shows an empty pane).
    if (!statusBar()->isVisibleTo(this))
        return;
    // One line: the status pane shows the text up to its first line break, at once, also while
    // a run keeps the event loop busy.
    statusPane_->setText(text.section('\n', 0, 0));
    if (statusPane_->isVisible())
        statusPane_->repaint();
}

QString CMainFrameWindow::StatusText() const
{
    return statusPane_->text();
}

void CMainFrameWindow::SetProgress(int percent)
{
    // Nothing shows while the status bar is hidden.
    if (!statusBar()->isVisibleTo(this))
        return;
    if (!progress_->isVisible()) {
        progress_->SetRange(0, 100);
        progress_->setVisible(true);
        progressText_->setVisible(true);
    }
    // The meter only moves forward: a percentage at or below the highest one shown since the
    // meter appeared changes nothing (a new run starts over once the meter was put away).
    if (progress_->SetPos(std::clamp(percent, 0, 100)))
        progressText_->setText(QString("%1%").arg(progress_->LastPercent()));
}

QString CMainFrameWindow::ProgressText() const
{
    return progressText_->text();
}

void CMainFrameWindow::HideProgress()
{
    progress_->setVisible(false);
    progressText_->setVisible(false);
    progress_->SetRange(0, 100);
    progressText_->clear();
}

void CMainFrameWindow::AddError(const std::string& text)
{
    errorText_->AddMessage(text, CJumpLocation{}, false);
}

void CMainFrameWindow::AddError(const CErrorEntry& entry)
{
    AddError(entry, ErrorEntryPlace(entry));
}

void CMainFrameWindow::AddError(const CErrorEntry& entry, const CJumpLocation& place)
{
    // A message the user did not see in a box brings the window up.
    if (entry.noBox && !IsErrorBarVisible())
        errorDock_->setVisible(true);
    errorText_->AddMessage(entry.text, place, entry.blankLine);
}

CJumpLocation ErrorEntryPlace(const CErrorEntry& entry)
{
    CJumpLocation place;
    // A part or grid text where its run finds it; else the file line the message names.
    if (entry.part || entry.gridText)
        if (CRunMessageSite* site = RunMessageSite(entry.run))
            site->SetElementMessageSource(entry.part, entry.gridText, &place);
    if (place.kind != 0)
        return place;
    if (entry.part && entry.part->SourceFileIndex() >= 0 && entry.part->SourceLine() > 0) {
        place.sourceFile = entry.part->SourceFileIndex();
        place.line = entry.part->SourceLine();
    } else if (entry.source && entry.source->sourceIndex >= 0 && entry.source->line > 0) {
        place.sourceFile = entry.source->sourceIndex;
        place.line = entry.source->line;
    } else {
        return place;
    }
    place.kind = 3;
    return place;
}

void CMainFrameWindow::ClearErrors()
{
    errorText_->ClearMessages();
    // The lines the messages marked are no errors any more.
    for (QMdiSubWindow* window : mdi_->subWindowList())
        if (CTxtFrame* frame = LiveTextFrame(window))
            frame->View().SetErrorLine(-1);
}

bool CMainFrameWindow::ShowTextWindowLine(CTxtFrame& frame, int line)
{
    CTxtView& view = frame.View();
    if (line < 1 || line > view.GetLineCount()) {
        AddError("Line " + std::to_string(line) + " is beyond the end of " + frame.DocumentName().toStdString() + ".");
        return false;
    }
    mdi_->setActiveSubWindow(&frame);
    // The whole statement of the line is selected, its continuation lines with it, and the line
    // shows in the error colour.
    const std::unique_ptr<CTextFindTarget> target = MakeTextFindTarget(frame);
    if (CTextFindPage* page = target->Page(0, 0))
        FindAndSelect(*page, line - 1);
    view.SetErrorLine(line - 1);
    view.setFocus();
    return true;
}

int CMainFrameWindow::ShowPlace(const CJumpLocation& place)
{
    // The window of the place's document; none when the document is no longer open.
    CCircuitFrame* window = nullptr;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (CCircuitFrame* frame = LiveCircuitFrame(sub); frame && place.document && &frame->CircuitDocument() == place.document)
            window = frame;
    std::string gone;
    // A part or text of a macro's file: the file's window, opened when none shows it.
    if (place.Named() && !place.document) {
        const std::string file = place.GetFileName();
        std::error_code error;
        if (!CircuitFrameOfFile(file) && !std::filesystem::is_regular_file(file, error)) {
            AddError("The macro file that the message is about no longer exists: " + file);
            return kStatusAlreadyReported;
        }
        window = OpenCircuitFile(file);
        if (!window)
            return kStatusAlreadyReported;
    }
    if (place.kind == 1 || place.kind == 2 || place.kind == 5) {
        auto* schematic = qobject_cast<CCirFrame*>(window);
        // A named part or text is found again in the window's circuit.
        const CCirRecord* object = place.object;
        const CCirText* text = place.gridText;
        if (schematic && place.Named()) {
            const CCircuit& circuit = schematic->CircuitDocument().circuit;
            object = place.kind == 1 ? place.FindPart(circuit) : nullptr;
            text = place.kind == 2 ? place.FindGridText(circuit) : nullptr;
        }
        if (!schematic)
            gone = "The circuit that the message is about is no longer open.";
        else if (!schematic->ShowItem(object, text))
            gone = "The part or text that the message is about is no longer in the circuit.";
    } else if (place.kind == 3 && place.sourceFile < 0) {
        // A line of the document's own text: a text page of a schematic, a text circuit's text.
        if (auto* schematic = qobject_cast<CCirFrame*>(window)) {
            if (!schematic->ShowTextLine(place.section, place.page, place.line))
                gone = "The line that the message is about is no longer on its text page.";
        } else if (auto* text = dynamic_cast<CTxtFrame*>(window)) {
            if (!ShowTextWindowLine(*text, place.line))
                return kStatusAlreadyReported;
        } else {
            gone = "The circuit that the message is about is no longer open.";
        }
    } else if (place.kind == 3) {
        // A line of a file, opened when no window shows it: a schematic circuit comes up in its
        // window, any other file with the caret on the line.
        CCircuitFrame* frame = OpenCircuitFile(place.GetFileName());
        if (!frame)
            return kStatusAlreadyReported;
        if (auto* text = dynamic_cast<CTxtFrame*>(frame); text && !ShowTextWindowLine(*text, std::max(place.line, 1)))
            return kStatusAlreadyReported;
    }
    if (gone.empty())
        return kStatusOk;
    AddError(gone);
    return kStatusAlreadyReported;
}

bool CMainFrameWindow::IsErrorBarVisible() const
{
    return errorDock_->isVisibleTo(this);
}

QString CMainFrameWindow::ErrorText() const
{
    return errorText_->toPlainText();
}

void CMainFrameWindow::UpdateTitle()
{
    if (!mdi_)
        return;
    QString title = ProgramNameAndVersion();
    // Text and schematic circuits alike.
    if (auto* frame = LiveCircuitFrame(mdi_->activeSubWindow()))
        title += " - " + frame->DocumentName();
    setWindowTitle(title);
}

bool CMainFrameWindow::event(QEvent* event)
{
    // A command's prompt goes to the status pane; the other panes stay.
    if (event->type() == QEvent::StatusTip) {
        // A prompt shows over the status text; no prompt (a menu closed, the mouse left an item)
        // brings the status text back.
        if (!running_) {
            const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
            ShowInStatusPane(tip.isEmpty() ? restingStatus_ : tip);
        }
        return true;
    }
    // The area writes a maximised window's title into the frame's (and puts back an old one when
    // the window is restored): the frame keeps its own.
    if (event->type() == QEvent::WindowTitleChange)
        UpdateTitle();
    // The desktop's colours changed (a switch to a dark palette): the cached system colours that
    // the owner-drawn controls paint with follow.
    if (event->type() == QEvent::ApplicationPaletteChange)
        UpdateSysColors();
    return QMainWindow::event(event);
}

bool CMainFrameWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == statusBar() && event->type() == QEvent::Enter && !running_)
        ShowInStatusPane("The Status Bar");
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrameWindow::OnIdle(int count)
{
    if (changedCheckPending_ && !running_ && !QApplication::activeModalWidget()) {
        changedCheckPending_ = false;
        // The questions are boxes: they come as an event of their own.
        QTimer::singleShot(0, this, &CMainFrameWindow::CheckChangedFiles);
    }
    RunQueuedCommandLine();
    if (count == 0) {
        // The caret position of the active text window; other windows leave the pane empty.
        QString info;
        if (CTxtFrame* frame = LiveTextFrame(mdi_->activeSubWindow())) {
            const CTxtView& view = frame->View();
            const int line = view.GetCaretLine();
            info = QString::fromStdString(LineColumnText(line, view.CaretIndex() - view.LineIndex(line)));
        }
        if (!running_)
            SetInfoText(info);
    }
    KeepFloatingPalettesOnScreen();
    CheckAutoSave();
    if (count == 0)
        UpdateCommandStates();
}

namespace main_frame_screens {

// A floating window wholly left of, right of, above or below its monitor's work area comes back
// just inside that edge at its own size; one that a monitor shows even in part stays where it is.
void KeepInsideWorkArea(QWidget& window, const WorkAreas& areas)
{
    const QRect frame = window.frameGeometry();
    const WinRect place{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    const WinRect area = WorkAreaNearest(areas, place);
    QPoint at = frame.topLeft();
    if (place.right <= area.left)
        at.setX(area.left);
    else if (place.left >= area.right)
        at.setX(area.right - frame.width());
    if (place.bottom <= area.top)
        at.setY(area.top);
    else if (place.top >= area.bottom)
        at.setY(area.bottom - frame.height());
    if (at != frame.topLeft())
        window.move(at);
}

} // namespace main_frame_screens

void CMainFrameWindow::KeepFloatingPalettesOnScreen()
{
    const WorkAreas areas = ScreenWorkAreas();
    if (areas.empty())
        return;
    std::vector<QDockWidget*> floating;
    for (int i = 0; i < kPaletteCount; ++i)
        floating.push_back(toolBars_->Palette(i));
    floating.push_back(panelBar_);
    floating.push_back(errorDock_);
    for (QDockWidget* window : floating)
        if (window->isFloating() && window->isVisible())
            main_frame_screens::KeepInsideWorkArea(*window, areas);
}

void CMainFrameWindow::HidePalettesForMode(int mode)
{
    if (mode < 0 || mode > 1)
        return;
    if (LogLevel == 1)
        VerboseLog("tools_hide\n");
    toolBars_->HidePalettesForMode(mode);
    // The panel as the palettes: hidden when it floats, else left in its place (the windows beside
    // it do not move) with its panels disabled.
    if (panelBar_->isVisibleTo(this)) {
        if (panelBar_->isFloating())
            panelBar_->hide();
        panelBar_->widget()->setEnabled(false);
        panelHiddenForMode_[static_cast<size_t>(mode)] = true;
    }
    if (LogLevel == 1)
        VerboseLog("did tools_hide\n");
}

void CMainFrameWindow::ShowPalettesAfterMode(int mode)
{
    if (mode < 0 || mode > 1)
        return;
    toolBars_->ShowPalettesAfterMode(mode);
    bool& panel = panelHiddenForMode_[static_cast<size_t>(mode)];
    if (panel) {
        panel = false;
        if (!panelHiddenForMode_[0] && !panelHiddenForMode_[1]) {
            panelBar_->widget()->setEnabled(true);
            if (panelBar_->isFloating())
                panelBar_->show();
        }
    }
}

void CMainFrameWindow::CheckAutoSave()
{
    const CWindowSettings& settings = WindowSettings();
    if (!settings.autoSaveEvery || running_ || ModalDepth() > 0 || QApplication::activeModalWidget())
        return;
    const double now = tickSeconds_ ? tickSeconds_() : GetTickSeconds();
    // Whole seconds and whole minutes, from the last autosave (0 at start: the first one comes
    // once the clock has run for the interval).
    const long long elapsed = static_cast<long long>(now) - static_cast<long long>(lastAutoSave_);
    if (elapsed / 60 < settings.autoSaveMinutes)
        return;
    lastAutoSave_ = static_cast<double>(static_cast<long long>(now));
    // Saving may ask for a name: it runs as an event of its own, not inside the idle pass.
    QTimer::singleShot(0, this, [this] {
        if (!running_)
            AutoSaveDocuments();
    });
}

void CMainFrameWindow::AutoSaveDocuments()
{
    // While a demonstration plays the windows are its own: the examples it opens and edits stay as
    // they are on disk (the user's documents were put aside before it started).
    if (demo_ && demo_->IsPlaying())
        return;
    for (QMdiSubWindow* window : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        CTxtFrame* frame = LiveTextFrame(window);
        if (!frame || !frame->IsChanged())
            continue;
        if (frame->IsUntitled() || frame->Document().path.empty()) {
            frame->Save();   // asks for the name; Cancel leaves it changed
            continue;
        }
        frame->UpdateDocument();
        if (frame->Document().SaveFile(frame->Document().path) == kStatusOk)
            frame->MarkSaved();
    }
}

void CMainFrameWindow::CheckChangedFiles()
{
    if (changedCheckBusy_ || changedCheckPending_)
        return;
    if (running_ || QApplication::activeModalWidget()) {
        changedCheckPending_ = true;
        return;
    }
    changedCheckBusy_ = true;
    for (QMdiSubWindow* window : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        CTxtFrame* frame = LiveTextFrame(window);
        if (!frame || frame->IsUntitled() || frame->Document().path.empty())
            continue;
        CTxtDoc& document = frame->Document();
        const int64_t time = DocumentFileTime(document.path);
        // A file that is gone is left alone; any other time than the stored one (also an older
        // one) asks.
        if (time == 0 || time == document.fileTime)
            continue;
        const std::string path = document.path;
        const int answer = WaitDialog(nullptr, 0, "SE", kStyleQuestionIcon | kButtonsYesNo,
                                      frame->IsChanged() ? kMsgReloadChangedFileLosing : kMsgReloadChangedFile, path.c_str());
        if (!LiveTextFrame(window))
            continue;
        if (answer == kIdYes)
            frame->Reload();
        else
            document.fileTime = time;
    }
    changedCheckBusy_ = false;
}

void CMainFrameWindow::QueueCommandLine(const std::string& folder, const std::vector<std::string>& arguments)
{
    queuedLines_.push_back({folder, arguments});
}

void CMainFrameWindow::BringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void CMainFrameWindow::RunQueuedCommandLine()
{
    // A dialog open or a run in progress keeps the line for a later pass.
    if (queuedLines_.empty() || running_ || QApplication::activeModalWidget())
        return;
    const CQueuedLine line = queuedLines_.front();
    queuedLines_.pop_front();
    // The files open (and may report) as an event of their own, not inside the idle pass.
    QTimer::singleShot(0, this, [this, line] { RunCommandLine(line); });
}

void CMainFrameWindow::RunCommandLine(const CQueuedLine& line)
{
    int analysis = -1;
    for (const std::string& argument : line.arguments) {
        const std::string upper = QString::fromStdString(argument).toUpper().toStdString();
        if (upper == "/T" || upper == "/A" || upper == "/D") {
            analysis = upper == "/T" ? kKindTransient : upper == "/A" ? kKindAc : kKindDc;
            continue;
        }
        std::filesystem::path path(argument);
        if (path.is_relative() && !line.folder.empty())
            path = std::filesystem::path(line.folder) / path;
        // A switch of the start-up line (it begins with "/" and names no file) has no use here.
        std::error_code error;
        if (!argument.empty() && argument[0] == '/' && !std::filesystem::exists(path, error))
            continue;
        OpenNamedFile(*this, path.string());
    }
    BringToFront();
    if (analysis >= 0 && TopCircuitFrame())
        RunTopAnalysis(analysis);
}

void CMainFrameWindow::CloseIfAskedDuringRun()
{
    // A close asked for while the run went is tried again once the run has ended, from the event
    // loop (the run's caller finishes first).
    if (!closeAfterRun_)
        return;
    closeAfterRun_ = false;
    QTimer::singleShot(0, this, [this] { close(); });
}

void CMainFrameWindow::closeEvent(QCloseEvent* event)
{
    // "Quit Ondrix?" while the user wants the question (its check box turns it off), asked before
    // a running analysis is touched: No leaves the run going.
    if (!quitConfirmed_ && WindowSettings().quitWarning && !demo_->ClosesAtEnd()) {
        const int answer = WaitDialog(nullptr, 0, "SCE", kStyleQuestionIcon | kButtonsYesNo, &WindowSettings().quitWarning,
                                      kMsgQuitQuestion);
        if (answer != kIdYes) {
            event->ignore();
            return;
        }
    }
    if (running_) {
        // The run stops (as Esc stops it); the close is tried again once the run has ended.
        quitConfirmed_ = true;
        closeAfterRun_ = true;
        event->ignore();
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        return;
    }
    quitConfirmed_ = false;
    // The windows open now are the ones the next start opens again: taken, and the settings file
    // written, before the changed documents are offered for saving (a Cancel keeps the file).
    StoreWindowSettings();
    SaveSettingsFile(settingsPath_);
    // A demonstration plays on bars of its own: the user's arrangement stays in the file.
    if (BatchMode == kBatchModeNone && !settingsPath_.empty() && !demo_->IsPlaying())
        toolBars_->WriteLayout(ToolBarFilePath());
    if (!SaveChangedDocuments(true)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

namespace {

void RestorePlacement(QWidget& window, const WinPlacement& placement)
{
    if (placement.length != kPlacementLength)
        return;
    const WinRect& r = placement.rcNormalPosition;
    // The rectangle is the window's normal one: a maximised or minimised window takes it once it
    // is normal again (set on the maximised one, it would stand in for the maximised size).
    if (window.isVisible() && (window.isMaximized() || window.isMinimized()))
        window.showNormal();
    if (r.right > r.left && r.bottom > r.top)
        window.setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (placement.showCmd == kPlacementShowMaximized)
        window.showMaximized();
    else if (placement.showCmd == kPlacementShowMinimized)
        window.showMinimized();
    else if (window.isWindow())
        window.showNormal();
}

} // namespace

void CMainFrameWindow::ShowAtSavedPlacement()
{
    // A saved placement is taken as it is, unless it was minimised; without one the frame opens
    // maximised.
    const WinPlacement& saved = WindowSettings().mainPlacement;
    if (saved.length == kPlacementLength && saved.showCmd != kPlacementShowMinimized) {
        RestorePlacement(*this, saved);
        if (!isVisible())
            show();
    } else {
        showMaximized();
    }
}

void CMainFrameWindow::ApplyWindowSettings()
{
    statusBar()->setVisible(WindowSettings().statusBar != 0);
    SetupStatusPanes();
    ApplyErrorBarSettings();
    ApplyPanelSettings();
    ApplyWindowTabs();
    ApplyShortcutKeys();
    toolBars_->ApplyChosenButtons();
    toolBars_->RefreshButtons(true);
    toolBars_->RefillPalettes();
    toolBars_->ApplyPalettes();
    UpdateCommandStates();
}

void CMainFrameWindow::StoreWindowSettings()
{
    CWindowSettings& settings = WindowSettings();
    settings.mainPlacement = PlacementOfWindow(*this);
    settings.statusBar = statusBar()->isVisibleTo(this) ? 1 : 0;
    CErrorBarSettings& bar = settings.errorBar;
    bar.show = IsErrorBarVisible() ? 1 : 0;
    const auto store = [](int* pair, QSize size) {
        pair[0] = size.width();
        pair[1] = size.height();
    };
    store(bar.sizeHorz, errorDock_->SizeHorz());
    store(bar.sizeVert, errorDock_->SizeVert());
    store(bar.sizeFloat, errorDock_->SizeFloat());
    CPanelSettings& panels = settings.panels;
    // A floating panel a mode put aside is the user's shown one.
    panels.show = IsPanelVisible() || panelHiddenForMode_[0] || panelHiddenForMode_[1] ? 1 : 0;
    store(panels.sizeHorz, panelBar_->SizeHorz());
    store(panels.sizeVert, panelBar_->SizeVert());
    store(panels.sizeFloat, panelBar_->SizeFloat());
    CCurrentFiles& current = settings.currentFiles;
    current = CCurrentFiles{};
    for (QMdiSubWindow* window : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        auto* frame = LiveCircuitFrame(window);
        if (!frame || frame->CircuitDocument().path.empty() || frame->IsUntitled() || !window->isVisible())
            continue;
        current.files.push_back(CReopenFile{frame->CircuitDocument().path, PlacementOfWindow(*window)});
        if (window == mdi_->activeSubWindow())
            current.front = frame->CircuitDocument().path;
    }
}

void CMainFrameWindow::ReopenLastFiles(const CCurrentFiles& files)
{
    CCircuitFrame* front = nullptr;
    for (const CReopenFile& entry : files.files) {
        if (entry.path.empty())
            continue;
        CCircuitFrame* frame = OpenCircuitFile(entry.path);
        if (!frame)
            continue;
        RestorePlacement(*frame, entry.placement);
        if (entry.path == files.front)
            front = frame;
    }
    if (front)
        mdi_->setActiveSubWindow(front);
    tabs_->Rebuild();
}

void CMainFrameWindow::RunClipboardListCommand(int id)
{
    if (id == kCmdEditClipList) {
        OnEditClipboardList(this);
        return;
    }
    if (id == kCmdCopyImageToClipList) {
        AddImageToClipboardList(this);
        return;
    }
    if (CCirView* page = ActiveSchematicPage(mdi_->activeSubWindow())) {
        if (id == kCmdCopyToClipList)
            page->CopyToClipboardList();
        else
            page->PasteFromClipboardList();
        return;
    }
    if (CG2DView* view = ActivePlotView()) {
        if (id == kCmdPasteFromClipList)
            view->OnPasteFromClipboardList();
        return;
    }
    CTxtFrame* frame = LiveTextFrame(mdi_->activeSubWindow());
    if (!frame)
        return;
    if (id == kCmdCopyToClipList) {
        AddTextToClipboardList(this, frame->View().GetSelText());
        return;
    }
    std::string text;
    bool rich = false;
    if (!frame->View().IsReadOnly() && PasteTextFromClipboardList(this, true, &text, &rich))
        frame->History().ReplaceSel(QString::fromStdString(text), "Paste From Clipboard List");
}

void CMainFrameWindow::RunScript()
{
    CTxtFrame* script = LiveTextFrame(mdi_->activeSubWindow());
    if (!script)
        return;
    // The script runs from its file: a new or changed window is saved first.
    if ((script->IsUntitled() || script->IsChanged()) && script->Save() != 0)
        return;
    const int mode = BatchMode;
    BatchMode = kBatchModePlain;
    running_ = true;
    UpdateCommandStates();
    std::string report;
    RunScriptBatch(script->Document().path, report);
    running_ = false;
    CloseIfAskedDuringRun();
    BatchMode = mode;
    UpdateCommandStates();
    // The report is shown; the program goes on.
    if (!report.empty())
        OpenFile(report);
}

void CMainFrameWindow::OpenGlobalDefinitions(bool measure)
{
    const std::string path = GlobalDefinitionsPath(measure);
    // A user who has no definitions yet gets the file made, empty, to write them into; what
    // cannot be made is said once, for this command.
    if (std::FILE* probe = std::fopen(path.c_str(), "rb")) {
        std::fclose(probe);
    } else if (errno == ENOENT) {
        EnsureFolderOf(path);
        std::FILE* made = std::fopen(path.c_str(), "wb");
        if (!made) {
            WaitDialog(nullptr, 0, "E", ErrnoToCode(errno), path.c_str());
            return;
        }
        std::fclose(made);
    }
    OpenFile(path);
}

CMeasurementsBar* CMainFrameWindow::MeasurementsBar() const
{
    return measurementsBar_.data();
}

void CMainFrameWindow::ToggleMeasurementsBar()
{
    CG2DFrame* plots = AnalysisWindow();
    if (!plots || BatchMode != kBatchModeNone)
        return;
    CG2DDoc& document = plots->View().Document();
    if (measurementsBar_) {
        if (measurementsBar_->isVisible()) {
            setFocus();
            measurementsBar_->hide();
        } else {
            measurementsBar_->show();
            RefreshMeasurementsBar();
        }
    } else {
        CMeasurementsBar::Hooks hooks;
        hooks.changed = [this, window = QPointer<CG2DFrame>(plots)] {
            if (window && window->CircuitWindow() && window->CircuitWindow()->HasDocument())
                window->CircuitWindow()->CircuitDocument().MarkChanged();
            UpdateTitle();
        };
        hooks.showText = [this](const std::string& path) { ShowTextOutput(path); };
        hooks.editCall = [window = QPointer<CG2DFrame>(plots)](const std::string& call) {
            return window && !DoPerformanceFunctionDlg(window->View(), call).empty();
        };
        measurementsBar_ = new CMeasurementsBar(this, document, std::move(hooks));
        addDockWidget(Qt::BottomDockWidgetArea, measurementsBar_);
        measurementsBar_->CreateBar();
        connect(measurementsBar_, &QDockWidget::visibilityChanged, this, [this] { UpdateCommandStates(); });
        if (plots->CircuitWindow() && plots->CircuitWindow()->HasDocument())
            plots->CircuitWindow()->CircuitDocument().MarkChanged();
    }
    UpdateCommandStates();
}

void CMainFrameWindow::CloseMeasurementsBar()
{
    if (!measurementsBar_)
        return;
    CMeasurementsBar* bar = measurementsBar_.data();
    measurementsBar_ = nullptr;
    bar->SaveColumnWidths();
    bar->SavePlacement();
    bar->Stop();
    removeDockWidget(bar);
    bar->hide();
    bar->deleteLater();
    UpdateCommandStates();
}

void CMainFrameWindow::ShowMeasurementFiles()
{
    // The text files that the measurement set asked for at the end of the run.
    CG2DFrame* plots = AnalysisWindow();
    if (!plots)
        return;
    std::vector<std::string> files;
    files.swap(MeasurementsOf(plots->View().Document()).filesWritten);
    for (const std::string& file : files)
        ShowTextOutput(file);
}

void CMainFrameWindow::RefreshMeasurementsBar()
{
    CG2DFrame* plots = AnalysisWindow();
    if (!plots)
        return;
    CMeasurementsData& set = MeasurementsOf(plots->View().Document());
    // A set stored with its bar open opens it with the first run of the analysis.
    if (!measurementsBar_) {
        if (set.showBar)
            ToggleMeasurementsBar();
        return;
    }
    if (!measurementsBar_->isVisible())
        return;
    measurementsBar_->SaveColumnWidths();
    measurementsBar_->RebuildGrids();
    MarkMeasurementsStale(set);
    measurementsBar_->Refresh(true);
}
