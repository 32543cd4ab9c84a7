// The main frame of the desktop program: the menus of the command table (support for each command
// is stated in gui/command_table.h), a tool bar, the MDI area with the document windows and the
// window tab bar under it, the error window docked at the bottom and the status bar with its
// prompt, progress and status panes.
//
// While the frame exists it is the program's presenter (message boxes, error window, status text,
// progress, the key poll) and its main-frame settings are the ones window-free code reads.
#pragma once
#include "app/system_info.h"
#include "app/workspace.h"
#include "app/window_settings.h"
#include "gui/analysis_menus.h"
#include "gui/status_progress.h"
#include "gui/command_table.h"
#include "gui/windows_dialog.h"
#include "plots/plot_object_edits.h"
#include "support/main_frame.h"

#include <QMainWindow>
#include <QPointer>
#include <QTabBar>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CAnalysisLimitsDlg;
class CComponentMenu;
class CDemoPlayerWindow;
class CDynamicModes;
class CG2DFrame;
class CMeasurementsBar;
class CG2DView;
class CMainToolBars;
class CHelpWindow;
class CQtPresenter;
class CPanelBar;
class CSizingControlBar;
class CSliderWindows;
class CTxtFrame;
class CCircuitFrame;
class QAction;
class CErrorEdit;
struct CErrorEntry;
struct CJumpLocation;
struct CMessageSource;
class QLabel;
class QMenu;
class QVBoxLayout;
class QMdiArea;
class QMdiSubWindow;
class QPlainTextEdit;
class QProgressBar;
class QTimer;
class QToolButton;
class QUrl;

// The window tab bar: one tab per document window in the order they were opened, the active
// window's tab current; choosing a tab brings its window to the front, a double click maximises
// it (or restores the active maximised one), the right button offers Close, Save and "Copy Name To
// Clipboard". A tab shows the document's file name (its full path with "Show Full Paths") and
// its full path as the tool tip.
class CWindowTabBar : public QTabBar {
    Q_OBJECT
public:
    CWindowTabBar(QMdiArea& area, const bool& running, QWidget* parent = nullptr);
    void Rebuild();
    // The shape of the position and style settings.
    void ApplyStyle(const CTabSettings& settings);
    // The window of a tab; null for none.
    QMdiSubWindow* TabWindow(int index) const;
    // The right button's menu of a tab (owned by the caller); null on no tab. No Close or Save
    // while a run is in progress; Save only for a document with a file.
    QMenu* TabMenu(int index, QWidget* parent);
    // The tab's window maximised, or restored when it is the active one and maximised.
    void ToggleMaximized(int index);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QMdiArea& area_;
    const bool& running_;
    bool rebuilding_ = false;
};

class CMainFrameWindow : public QMainWindow {
    Q_OBJECT
public:
    CMainFrameWindow();
    ~CMainFrameWindow() override;

    // ---- Commands ----
    QAction* CommandAction(int id) const;
    // Runs the command when it is enabled now; false when it is not.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;
    // Enables, disables and checks every command for the present state.
    void UpdateCommandStates();
    // The keys of the command table on the commands, for the active window (gui/frame_shortcuts.h).
    void ApplyShortcutKeys();
    // The window tab bar as its settings say: shown or not, above or below the windows, tabs or
    // buttons.
    void ApplyWindowTabs();

    // ---- Documents ----
    // File > Load Monte Carlo File: the dialog; the circuits it wrote open in windows, and then the
    // window of the run's circuit, when one shows it, comes back to the front.
    void LoadMonteCarloFile();
    // Opens the file in a window (or brings forward the window that has it open); null after the
    // reported failure.
    CTxtFrame* OpenFile(const std::string& path);
    // The file (a list or report just written) in a text window: a window that shows it already
    // closes first, unless its text was changed there, so that the window shows the new text.
    CTxtFrame* ShowTextOutput(const std::string& path);
    // A report in a text window (ShowTextOutput); beside the other window when one is given: the
    // report on the left half of the client area, the other on the right, both on top.
    void ShowReportBeside(const std::string& path, QMdiSubWindow* other);
    // The same for a circuit of either kind: a text window or a schematic circuit window.
    CCircuitFrame* OpenCircuitFile(const std::string& path);
    // The window that shows the file (compared as canonical paths); null when none does.
    CCircuitFrame* CircuitFrameOfFile(const std::string& path) const;
    // Shows a new document's window as a child of the frame.
    void AddDocumentWindow(CCircuitFrame* frame) { AddChild(frame); }
    // The window of the top document: the active window, else the top one; null when none.
    CTxtFrame* TopTextFrame() const;
    // The same among the circuit windows of both kinds (what the Analysis menu runs).
    CCircuitFrame* TopCircuitFrame() const;
    QMdiArea& MdiArea() const { return *mdi_; }
    CWindowTabBar& WindowTabs() const { return *tabs_; }
    CWindowsDialogState& WindowsDialogState() { return windowsDialog_; }
    // Closes every window; the changed ones are offered for saving in the Save Changes dialog
    // first ("Save File changes."). closingProgram: No means exit (else the program goes on).
    // False when the user cancelled or a save failed (the windows then stay).
    bool SaveChangedDocuments(bool closingProgram);
    // The windows overlapping, each a title bar below and right of the one under it, all of a good
    // part of the area's size and inside it; the active one stays on top.
    void Cascade();
    // Horizontal: windows one above the other, each as wide as the area; vertical: side by side.
    void Tile(bool horizontal);

    // ---- Runs ----
    // Analysis > Transient, AC and DC: starts the analysis (0 transient, 1 AC, 2 DC) of the top
    // document's circuit and opens its analysis window with the Analysis Limits window over it
    // (the windows of the analysis before close first); the limits window's Run runs it. A start
    // that fails shows its message; its status, else 0.
    int OpenTopAnalysis(int kind);
    // Runs the open analysis window's analysis (again): the error window is cleared first and gets
    // the run's messages, the status bar shows its progress; Esc stops it. The window shows the
    // curves while the run goes and keeps them after it. Returns the run's status. keepErrors: the
    // error window keeps what it shows (a run that follows a failed one it explains).
    int RunOpenAnalysis(bool keepErrors = false);
    // Runs the work as an analysis run goes (commands off, the circuit's window disabled, keys read
    // by the run); its status.
    int RunGuarded(const std::function<int()>& work);
    // Opens the analysis and runs it at once (the command line's "/T", "/A" and "/D").
    int RunTopAnalysis(int kind);
    // Opens the Analysis Limits window of the open analysis, or brings the open one forward.
    void OpenLimits();
    // The Watch command: opens the Watch window over the open analysis, or closes it.
    void ToggleWatch();
    // Kind > Optimize...: a run of the open analysis, then the Optimize dialog on it.
    void OpenOptimizeDialog();
    // Analysis > DC OP Worst Case...: the Worst Case Analysis dialog on the top circuit's operating
    // point, its report shown in a text window.
    void OpenWorstCaseDialog();
    // Kind > Worst Case...: the dialog on the open transient, AC analysis or DC sweep, each of its
    // runs that analysis's.
    void OpenAnalysisWorstCaseDialog();
    // Stepping... of the open analysis: the Analysis Limits window closes, the Stepping dialog of
    // the analysis document runs (gui/stepping_dialog.h).
    void OpenStepping();
    void OpenMonteCarloOptions();
    // Add Slider... on a circuit window: the Slider dialog on a new slider of its list in use, its
    // quantity the part selected alone on the window's page to begin with (gui/slider_window.h).
    void AddSliderOn(CCircuitFrame& circuit);
    // The open Analysis Limits window (at most one), or null.
    CAnalysisLimitsDlg* LimitsWindow() const;
    // Closes it, if open, as its Close would: before anything that ends or changes its analysis.
    void CloseLimits();
    bool RunInProgress() const { return running_; }
    // The window of the open analysis; null when none is open.
    CG2DFrame* AnalysisWindow() const;
    // The analysis window of a child window: the window itself, or the open analysis of one of its
    // histogram windows; null for other windows.
    CG2DFrame* AnalysisOfWindow(QMdiSubWindow* window) const;
    // The Monte Carlo histogram windows (gui/histogram_window.h).
    class CHistogramWindows& Histograms() const { return *histograms_; }
    // Edit > Export Graphic File of an analysis window: the file dialog offers PNG, SVG and PDF.
    void ExportGraphicFile();
    // Writes the picture of the active analysis window (else of the open one) to the file; a
    // failure is shown in a message box. Whether the file was written.
    bool ExportAnalysisPicture(const std::string& path);
    // The view of the active analysis window; null when the active window is none.
    CG2DView* ActivePlotView() const;
    // Dynamic AC and Dynamic DC (gui/dynamic_modes.h).
    CDynamicModes& DynamicModes() const { return *dynamic_; }
    // The slider windows of the open analysis (gui/slider_window.h).
    CSliderWindows& Sliders() const { return *sliders_; }

    // ---- Status bar ----
    void SetStatusText(const QString& text);
    QString StatusText() const;
    // The meter (with its percentage beside it) appears with the first position and moves only
    // forward; HideProgress puts it away, and the next SetProgress starts from 0 again.
    void SetProgress(int percent);
    void HideProgress();
    QString ProgressText() const;
    CStatusProgress& ProgressBar() const { return *progress_; }
    // The information pane (while "Status Bar Track" shows it): the text, the pane widened to fit
    // it (panes only grow). InfoText is empty while the pane is hidden.
    void SetInfoText(const QString& text);
    QString InfoText() const;
    // The panes the settings ask for, after the status text: the information pane, the clock
    // ("Status Bar Show Time") and the threads pane ("Status Bar Threads"); the clock then runs
    // (a tick every 2 s) exactly while its pane is there.
    void SetupStatusPanes();
    bool ClockRunning() const;
    // One tick of the clock: the pane shows the local time (hour and minute).
    void ClockTick();
    void ShowClockTime(int hour, int minute);
    QString ClockText() const;
    QString ThreadsText() const;

    // ---- Error window ----
    void AddError(const std::string& text);
    // A message of the message routine: shown (the window too, when no box was shown for it),
    // followed by an empty line, its lines pointing at the place it came from (ErrorEntryPlace;
    // the given place).
    void AddError(const CErrorEntry& entry);
    void AddError(const CErrorEntry& entry, const CJumpLocation& place);
    // Takes the user to the place a run's message is about (netlist/jump_location.h; the
    // presenter's ShowPlace): a part or grid text selected and scrolled into view on its page of
    // the circuit's window (a macro's part or text in the window of the macro's file, opened when
    // none shows it), a line of a text circuit or file with the caret on it (the file opened when
    // no window shows it). A place that is gone says so in the error window. 0, or
    // kStatusAlreadyReported.
    int ShowPlace(const CJumpLocation& place);
    void ClearErrors();
    bool IsErrorBarVisible() const;
    bool IsPanelVisible() const;
    // ---- Measurements bar ----
    // The bar of the open analysis window's document (gui/measurements_bar.h): Measurements...
    // makes it, hides it and shows it again; it closes as the analysis ends, keeping its place and
    // sizes in the document's measurement set. Null while none is open.
    CMeasurementsBar* MeasurementsBar() const;
    void ToggleMeasurementsBar();
    void CloseMeasurementsBar();
    // After a run: the bar's tables built again and computed for the case shown.
    void RefreshMeasurementsBar();
    // After a run: the measurement text files it wrote, each in a text window.
    void ShowMeasurementFiles();
    QString ErrorText() const;

    CQtPresenter& Presenter() const { return *presenter_; }

    // ---- Modes ----
    // Mode 0 while a circuit is in analysis (from its netlisting until its analysis window
    // closes), 1 while a demonstration plays: the visible component palettes and the component
    // panel are put aside (a floating one hidden, a docked one disabled); after the mode exactly
    // those come back. What the user chose to show is kept throughout.
    void HidePalettesForMode(int mode);
    void ShowPalettesAfterMode(int mode);

    // ---- Idle work ----
    // One idle pass (the event loop runs it whenever it has nothing else to do): at most one
    // command line handed over by a later start, the caret position of the active text window in
    // the information pane (count 0), the floating palettes, panel and error window kept on the
    // screens, the timed autosave, and (count 0) the command states.
    void OnIdle(int count);
    // A floating component palette, the floating panel bar and the floating error window that lie
    // wholly beyond an edge of their monitor's work area are moved just inside that edge, each
    // keeping its size.
    void KeepFloatingPalettesOnScreen();
    // The seconds the autosave interval is measured in (a steady clock by default; tests set
    // their own); the interval then counts from 0 again.
    void SetTickSeconds(std::function<double()> clock)
    {
        tickSeconds_ = std::move(clock);
        lastAutoSave_ = 0.0;
    }
    // Saves every changed document that has a file; a window never saved asks for its name
    // (Cancel leaves it changed). Nothing is reported of a failed save here.
    void AutoSaveDocuments();
    // A later start's command line (its working folder and arguments): the files open and a
    // "/T", "/A" or "/D" starts that analysis on the top one, at the next idle pass that finds no
    // dialog open and no run in progress; one line per pass.
    void QueueCommandLine(const std::string& folder, const std::vector<std::string>& arguments);
    size_t QueuedCommandLines() const { return queuedLines_.size(); }
    // Brings the frame to the front, restored when it was minimised.
    void BringToFront();
    // The files of the windows changed outside the program (run when the program becomes the
    // active one): each asks whether to read it again (Yes reads it, its window's changes lost; No
    // keeps the window as it is and does not ask again for that change). During a run or while a
    // dialog is open the check waits for the next idle pass.
    void CheckChangedFiles();
    bool ChangedFilesCheckPending() const { return changedCheckPending_; }

    // ---- Help ----
    // Opens the help window (one for the frame) at the page of the context id (gui/help_window.h)
    // with a wait cursor; "Failed to launch help." when the page cannot be shown. Whether it opened.
    bool ShowHelpContext(int contextId);
    // The same at a page's address ("qrc:/help/page.html#place").
    bool ShowHelpAddress(const QString& address);
    // The help window once it was opened, else null.
    CHelpWindow* HelpWindow() const;
    // Opens a web address ("www." as "http://www.") or a file with the desktop's program for it,
    // through the opener (the desktop's own until another is set: tests set theirs, so that no
    // browser starts). Whether it opened.
    using CShellOpener = std::function<bool(const QUrl&)>;
    bool ShellOpen(const std::string& address);
    void SetShellOpener(CShellOpener opener);
    // The demonstration player of Help > Demos (gui/demo_player_window.h).
    CDemoPlayerWindow& DemoPlayer() const { return *demo_; }
    // The Component menu's library part (the demonstration walks its group submenus).
    CComponentMenu& ComponentMenu() const { return *componentMenu_; }

    // ---- Settings ----
    // The settings file the frame writes when it closes (empty: none).
    // The tool bars' arrangement is read from "tool.dat" beside it.
    void SetSettingsPath(const std::string& path);
    const std::string& SettingsPath() const { return settingsPath_; }
    std::string ToolBarFilePath() const;
    CMainToolBars& ToolBars() const { return *toolBars_; }
    // The component panel (gui/panel_bar.h).
    CPanelBar& PanelBar() const { return *panelBar_; }
    // Opens the windows of the previous run at their places, the front one active; a file that
    // cannot be opened any more is reported and passed over.
    void ReopenLastFiles(const CCurrentFiles& files);
    // What the settings file keeps of the windows now: the frame's placement, the status bar, the
    // error window and the open documents.
    void StoreWindowSettings();
    // Shows the frame at the placement the settings saved, or maximised.
    void ShowAtSavedPlacement();
    // The frame's bars and panes as the settings now say, after they changed as a whole (a
    // demonstration's defaults, the user's settings read back after it): the status bar and its
    // panes, the error window, the panel, the window tabs, the keys, the main bars' buttons and
    // pictures and the palettes' names. The bars' arrangement is the layout file's.
    void ApplyWindowSettings();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void CloseIfAskedDuringRun();
    void ApplyErrorBarSettings();
    void ApplyPanelSettings();
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    // The scale commands and options of the active analysis window.
    void RunPlotCommand(int id);
    void BuildToolBar();
    void BuildStatusBar();
    void BuildErrorWindow();
    void BuildPanelBar();
    void AddChild(CCircuitFrame* frame);
    // What the frame follows of a text window: its edits, its Esc and its mode clicks.
    void ConnectTextWindow(CTxtFrame& text);
    // The File menu's recent files (the settings file's "Last Loaded Files") above Exit, and the
    // Windows menu's list of the document windows above "Windows...": built when the menu opens.
    void FillRecentFilesMenu();
    void FillWindowListMenu();
    void UpdateTitle();
    // The Edit commands of the active text window, the Windows dialog and the editing modes.
    bool IsEditCommandEnabled(MainAction action) const;
    void RunEditCommand(MainAction action);
    void ShowWindowsDialog();
    bool IsModeCommandEnabled(int id) const;
    // The Graphics button's pop-up: the graphic-object modes of the active window's bar, in its
    // order, that have a menu item; none while the bar shows no Graphics button or the window
    // draws none of them.
    std::vector<int> GraphicsMenuModes() const;
    // A window bar's button whose command has a pop-up of its own at the button: Go To Flag lists
    // the flags of the schematic shown (CCirView::OnFlagMenu). False for the others (their menu
    // items run).
    bool RunButtonPopup(int id, QToolButton& button);
    // Where a tool-bar button's pop-up opens: under the button on the main bars or on the active
    // window's bar, at the mouse without one.
    QPoint PopupPoint(int id) const;
    // Numeric Output with the open analysis (NumericOutputEnabled, gui/analysis_menus.h).
    bool IsNumericOutputEnabled() const;
    void RunModeCommand(int id);
    // The prompt pane shows the mode of the active window (its command's short name).
    void ShowModePrompt();
    // Opens the global include file (ONDX.INC of the data folder) or the measurement library in a
    // text window; a missing file is reported.
    void OpenGlobalDefinitions(bool measure);
    // Analysis > Run Script: the top text window's text run as a batch file (saved first), its
    // report shown in a text window.
    void RunScript();
    // Copy to, Paste From and Edit Clipboard List...: the schematic page on top copies its selection
    // as a fragment and pastes an entry at its paste point; a text window its selected text and a
    // Text or RTF entry (as plain text) in place of its selection.
    void RunClipboardListCommand(int id);

    CMainFrame settings_;
    CMainFrame* previousSettings_ = nullptr;
    std::unique_ptr<CQtPresenter> presenter_;
    std::unique_ptr<class CAnimationWindows> animation_;
    std::unique_ptr<class CWatchWindowHolder> watch_;
    std::unique_ptr<class CHistogramWindows> histograms_;
    std::unique_ptr<class CWindowsUserBreak> userBreak_;
    class CPresenter* previousPresenter_ = nullptr;
    std::unique_ptr<class CLimitsRunMessageWindows> runMessageWindows_;
    // What the Analysis Limits windows keep from one to the next (the row clipboards ...).
    std::unique_ptr<struct CLimitsMemory> limitsMemory_;
    class CRunMessageWindows* previousRunMessageWindows_ = nullptr;
    std::map<int, QAction*> actions_;
    QAction* recentFilesAnchor_ = nullptr;
    QAction* windowListAnchor_ = nullptr;
    std::vector<QAction*> recentFileActions_;
    std::vector<QAction*> windowListActions_;
    QMdiArea* mdi_ = nullptr;
    CWindowTabBar* tabs_ = nullptr;
    QVBoxLayout* centreLayout_ = nullptr;
    CSizingControlBar* errorDock_ = nullptr;
    CPanelBar* panelBar_ = nullptr;
    QPointer<CMeasurementsBar> measurementsBar_;
    std::array<bool, 2> panelHiddenForMode_{};   // per mode: the panel bar was shown as it began
    CErrorEdit* errorText_ = nullptr;
    QLabel* promptPane_ = nullptr;
    CStatusProgress* progress_ = nullptr;
    QLabel* progressText_ = nullptr;   // the percentage beside the meter
    QLabel* statusPane_ = nullptr;
    QString restingStatus_;   // the status text a prompt shows over, until it goes
    QLabel* infoPane_ = nullptr;
    QLabel* clockPane_ = nullptr;
    QLabel* threadsPane_ = nullptr;
    QTimer* clockTimer_ = nullptr;
    // The windows run an analysis: the workspace's flag, which every window reads.
    bool& running_ = Workspace().State().runBusy;
    // The user has answered "Quit Ondrix?" with Yes and the close waits for the run to stop.
    bool quitConfirmed_ = false;
    bool closeAfterRun_ = false;   // the frame closes when the run ends
    QPointer<QMdiSubWindow> analysisFrame_;   // the analysis window (AnalysisWindow)
    QPointer<CAnalysisLimitsDlg> limits_;
    std::unique_ptr<CSliderWindows> sliders_;
    CDynamicModes* dynamic_ = nullptr;   // Dynamic AC and DC, a child of the frame
    QPointer<CHelpWindow> help_;
    CShellOpener shellOpener_;
    CDemoPlayerWindow* demo_ = nullptr;   // a child of the frame
    CComponentMenu* componentMenu_ = nullptr;   // a child of the Component menu
    CAnalysisMenuBar analysisMenus_;   // the analysis window's menus and the ones they stand in for
    std::string settingsPath_;
    CMainToolBars* toolBars_ = nullptr;
    std::function<double()> tickSeconds_;
    double lastAutoSave_ = 0.0;
    bool changedCheckPending_ = false;
    bool changedCheckBusy_ = false;
    struct CQueuedLine {
        std::string folder;
        std::vector<std::string> arguments;
    };
    std::deque<CQueuedLine> queuedLines_;
    void RunQueuedCommandLine();
    void RunCommandLine(const CQueuedLine& line);
    void CheckAutoSave();
    // Shows a text in the status pane without making it the pane's own (a prompt).
    void ShowInStatusPane(const QString& text);
    // The line (from 1) of the text window selected with its statement and marked as the error
    // line, the window brought up; a line beyond the text's end says so in the error window: false.
    bool ShowTextWindowLine(CTxtFrame& frame, int line);
    CWindowsDialogState windowsDialog_;   // the Windows dialog's sort column and column share
    // The graphic objects Edit > Cut and Copy took from an analysis window, for Paste into any.
    CObjectClipboard objectClipboard_;
};

// Where an error-window message came from: its part or grid text where its run finds it (the file
// line of a part read from netlist text), else the file line of its message source; a cleared
// place when it names none.
CJumpLocation ErrorEntryPlace(const CErrorEntry& entry);
