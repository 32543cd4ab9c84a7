// The commands of the main frame's menus: one row per command with its id, its menu, its text and
// prompt, and what the frame does with it. A row whose action is kUnavailable is shown disabled:
// the window or dialog it opens is not part of the program yet.
#pragma once
#include <cstddef>

enum class MainAction {
    kUnavailable,
    kFileNew,
    kFileOpen,
    kFileClose,
    kFileCloseAll,
    kFileSave,
    kFileSaveAs,
    kExit,
    kTransient,
    kAc,
    kDc,
    kLimits,
    kOperatingPointMethods,
    kShowErrorWindow,
    kStatusBar,
    kWindowTabs,
    kPanel,          // the component panel shown or hidden, and its width toggled (gui/panel_bar.h)
    kCascade,
    kTileHorizontal,
    kTileVertical,
    kMaximize,
    kUndo,
    kRedo,
    kCut,
    kCopy,
    kPaste,
    kClear,
    kSelectAll,
    kDeleteAllObjects,   // every graphic object of the active analysis window
    kObjectCommand,      // an edit of the selected objects of the active analysis window (gui/object_commands.h)
    kCopyWindowBitmap,
    kExportGraphicFile,
    kPlotScale,      // a scale command of the active analysis window
    kPlotOption,     // an option of the active analysis window
    kCursorFunction, // a cursor function of the active analysis window (plots/plot_cursors.h)
    kNormalize,      // a Normalize command of the active analysis window (plots/plot_view_scales.h)
    kGoTo,           // a Go To sheet of the active analysis window (gui/goto_sheet.h)
    kPlotBranches,   // a command on the branches of the active analysis window
    kLabelDataPoints,   // "Label Data Points..." on the current curve (gui/label_points_dialog.h)
    kPlotViewOption,    // a View option of the active analysis window (plots/plot_view_settings.h)
    kPlotCommand,       // a read-out, curve or shared-scale command of the active analysis window (gui/plot_commands.h)
    kWindowsDialog,
    kMode,
    kToggleMode,
    kViewOption,
    kRunValueOption,     // a display switch of the run values of schematic windows (plots/shown_values.h)
    kDynamicMode,        // Dynamic AC and Dynamic DC, and the mode menu's commands (gui/dynamic_modes.h)
    kResetNodePositions, // the moved run-value texts of the schematic go back
    kPaths,
    kIbisToSpice,    // File > Translate > IBIS to SPICE File... (gui/ibis_dialog.h)
    kLoadMonteCarlo, // File > Load Monte Carlo File... (gui/load_monte_carlo_dialog.h)
    kUserDefinitions,
    kMeasureDefinitions,
    kRunScript,
    kGlobalSettings,
    kPreferences,    // the Preferences dialog (gui/prefs_dialog.h)
    kDefaultProperties, // the Default Properties For New Circuits sheet (gui/default_props_sheet.h)
    kProperties,     // the property sheet of the active analysis window
    kRun,            // the open analysis runs
    kStop,           // the run in progress stops (as Esc stops it)
    kPause,          // the run in progress holds at its next point, or a held run goes on
    kResume,         // a held or waiting run goes on
    kAnimateOptions, // the Animate Options dialog of the open analysis (gui/animate_options_dialog.h)
    kMeasurements,   // Measurements...: opens or hides the analysis window's measurements bar
    kNumericOutput,  // the open analysis's numeric output in a read-only text window
    kAnalysisWindow, // the open analysis's window comes to the front
    kExitAnalysis,   // the open analysis's window closes
    kStabilityDisplay, // a margin mark or text of a stability analysis on or off
    kPrintValues,    // the read-outs show the live values while the analysis runs
    kWatch,          // the Watch window of the open analysis opens or closes (gui/watch_window.h)
    kBreakpoints,    // the Breakpoints dialog of the open analysis (gui/breakpoints_dialog.h)
    kSplitter,       // a splitter command of the active analysis window (gui/plot_splitter.h) or of the
                     // panes of the active schematic window (gui/schematic_window.h)
    kToolBars,       // "Main Tool Bar" and "Default Main Tool Bar" (gui/toolbar_bars.h)
    kComponentPalette,   // Options > Component Palettes > 1-9: a palette shown or hidden (gui/palette_bars.h)
    kComponentButton,    // a button of the Component bar: places the component it names
    kPrint,          // the active text or analysis window printed (gui/print_job.h)
    kPrintPreview,   // the print preview of the active text or analysis window
    kPrintSelectedRegion, // the box of the active schematic page printed (gui/schematic_print.h)
    kPrintSetup,     // the printer's page settings
    kHelp,           // a command of the Help menu (gui/help_commands.h)
    kBuildCommand,   // the Build Command dialog on the active text window (gui/build_command_dialog.h)
    kTextFind,       // Find, Repeat Last Find and Replace in the active text window (gui/text_find_dialog.h)
    kDemo,           // a demonstration of Help > Demos (gui/demo_player_window.h)
    kSchematicTurn,  // Rotate, Flip X and Flip Y of the selection of the active schematic page
    kSchematicCommand, // a command of the active schematic page's view (CCirView::RunCommand)
    kClipboardList,    // the clipboard list commands of the Edit menu (gui/clipboard_list_dialog.h)
    kMoveText,         // Move Text between a drawing page and its section's text page (gui/schematic_window.h)
    kMakeMacro,        // Make Macro of the boxed selection of the active schematic page (gui/make_macro_dialog.h)
    kRenameComponents, // Rename Components of the active schematic window's circuit (gui/rename_components_dialog.h)
    kTolerances,       // Tolerances of the active schematic window's circuit (gui/tolerance_dialog.h)
    kAddSlider,      // Add Slider... on the circuit of the open analysis (gui/slider_window.h)
    kSliderWindows,  // Slider Windows...: the list dialog of the sliders in use
    kSliderMenu,     // the "Slider" tool-bar button's menu: Add Slider..., Slider Windows... and the sliders
    kOptimize,       // Optimize... of the open analysis (gui/optimize_dialog.h)
    kFindComponent,  // Find Component...: the part chosen becomes current and is placed (gui/find_component_dialog.h)
    kShowAllPaths,   // Show All Paths: the path-delay list of the active schematic (gui/path_delay_dialog.h)
    kMeasureMenu,    // the measure button's menu of schematic windows: Last, RMS, Average, Peak
    kGridMenu,       // the Grid button's menu of schematic windows: the six grid styles
    kGraphicsMenu,   // the Graphics button's menu: the graphic-object modes of the window's bar
    kAutoRun,        // Auto Run: an edit of the circuit of the open analysis runs it again
    kStepping,       // Stepping... of the open analysis (gui/stepping_dialog.h)
    kMonteCarloOptions,  // Monte Carlo > Options... of the open analysis (gui/monte_carlo_options_dialog.h)
    kTransferFunction,   // Transfer Function... of the top circuit (gui/transfer_function_dialog.h)
    kWorstCase,      // DC OP Worst Case... on the top circuit, Worst Case... on the open analysis (gui/worst_case_dialog.h)
    kAddHistogram,   // Add Histogram...: a Monte Carlo histogram window of the open analysis (gui/histogram_window.h)
    kHistogramWindows,  // Histogram Windows...: the list dialog of the open analysis's histograms
    kHistogramStatistics,  // Statistics: the active histogram window's statistics file, shown
};

struct CMainCommandRow {
    int id;
    const char* menu;      // the top-level menu's text (a second row of an id puts the same item there too);
                           // null: in no menu, reached by its shortcut or button
    const char* text;      // the item's text; "-" for a separator before the item
    const char* prompt;    // the status-bar prompt
    MainAction action;
    bool checkable;
};

// The top-level menus in their order. "&Kind", "&Scope" and "&Monte Carlo" are the analysis
// window's menus (gui/analysis_menus.h): the menu bar shows them only while an analysis window is
// the active one; "&Kind" is then titled by the analysis kind. "&Dynamic" is the menu of a dynamic
// mode, shown while the mode is on and titled by it (gui/dynamic_modes.h).
extern const char* const kMainMenus[];
extern const size_t kMainMenuCount;

extern const CMainCommandRow kMainCommands[];
extern const size_t kMainCommandCount;

// The row of a command id, or null.
const CMainCommandRow* FindMainCommand(int id);

// Command ids the frame and its tests name.
constexpr int kCmdFileNew = 11400;
constexpr int kCmdNodeNumbers = 17403;   // Options > View > Node Numbers of schematic windows
constexpr int kCmdNodeVoltages = 17404;  // Options > View > Node Voltages / States
constexpr int kCmdShowCurrent = 219;     // Options > View > Current, Power, Condition
constexpr int kCmdShowPower = 220;
constexpr int kCmdShowCondition = 222;
constexpr int kCmdResetNodePositions = 17456;
constexpr int kCmdMeasureLast = 17411;   // Options > View > Last, RMS, Average, Peak: the measure shown
constexpr int kCmdMeasureRms = 17412;
constexpr int kCmdMeasureAverage = 17413;
constexpr int kCmdMeasurePeak = 17414;
constexpr int kCmdMeasureMenu = 17410;    // the measure button: Last, RMS, Average, Peak in a pop-up
constexpr int kCmdGridMenu = 17420;       // the Grid button: the grid styles in a pop-up
constexpr int kCmdShowAllPaths = 17453;   // Options > Show All Paths
constexpr int kCmdPointToEndPaths = 17584;     // the modes whose clicks on digital parts list paths
constexpr int kCmdPointToPointPaths = 17585;
constexpr int kCmdAutoRun = 19732;
constexpr int kCmdDynamicAc = 17628;
constexpr int kCmdDynamicDc = 17629;
constexpr int kCmdFileOpen = 57601;
constexpr int kCmdFileClose = 57602;
constexpr int kCmdFileSave = 57603;
constexpr int kCmdFileSaveAs = 57604;
constexpr int kCmdFileCloseAll = 18650;
constexpr int kCmdPrint = 57607;
constexpr int kCmdPrintPreview = 57609;
constexpr int kCmdPrintSetup = 57606;
constexpr int kCmdPrintSelectedRegion = 18512;   // the box of a schematic page printed
constexpr int kCmdPrintActiveWindow = 1122;   // a key of the frame, in no menu
constexpr int kCmdExit = 12513;
constexpr int kCmdTransient = 17622;
constexpr int kCmdAc = 17623;
constexpr int kCmdDc = 17624;
constexpr int kCmdProbeTransient = 17625;
constexpr int kCmdLimits = 16071;
constexpr int kCmdOperatingPointMethods = 3371;
constexpr int kCmdShowErrorWindow = 17183;
constexpr int kCmdStatusBar = 18432;
constexpr int kCmdWindowTabs = 17509;
constexpr int kCmdPanel = 17506;
constexpr int kCmdPanelSize = 17508;
constexpr int kCmdMainToolBar = 18431;
constexpr int kCmdDefaultMainToolBar = 17302;
constexpr int kCmdCascade = 57650;
constexpr int kCmdTileHorizontal = 57651;
constexpr int kCmdTileVertical = 57652;
constexpr int kCmdMaximize = 17305;
constexpr int kCmdWindowsDialog = 17306;
constexpr int kCmdBuildCommand = 18235;
constexpr int kCmdUndo = 57643;
constexpr int kCmdRedo = 57644;
constexpr int kCmdCut = 57635;
constexpr int kCmdCopy = 57634;
constexpr int kCmdPaste = 57637;
constexpr int kCmdClear = 57632;
constexpr int kCmdCopyToClipList = 12205;
constexpr int kCmdPasteFromClipList = 12151;
constexpr int kCmdEditClipList = 12174;
constexpr int kCmdCopyImageToClipList = 12189;
// The clipboard list's entries in a context menu: 12152 to 12173.
constexpr int kCmdFirstClipEntry = 12152;
constexpr size_t kClipMenuEntries = 22;
constexpr int kCmdStepBox = 17207;
constexpr int kCmdMirrorBox = 17208;
constexpr int kCmdRotate = 17209;
constexpr int kCmdFlipX = 17210;
constexpr int kCmdFlipY = 17211;
constexpr int kCmdMakeMacro = 17224;
constexpr int kCmdSelectAll = 57642;
constexpr int kCmdDeleteAllObjects = 17171;
constexpr int kCmdAlignLeft = 12190;
constexpr int kCmdAlignRight = 12191;
constexpr int kCmdAlignTop = 12192;
constexpr int kCmdAlignBottom = 12193;
constexpr int kCmdChangeColor = 17450;
constexpr int kCmdChangeFont = 17452;
constexpr int kCmdLabelDataPoints = 18688;
constexpr int kCmdRenameComponents = 17454;
constexpr int kCmdTolerances = 12203;
constexpr int kCmdAddSlider = 14670;
constexpr int kCmdOptimize = 18899;
constexpr int kCmdDcOpWorstCase = 16903;   // Analysis > DC OP Worst Case... (gui/worst_case_dialog.h)
constexpr int kCmdWorstCase = 16902;       // Kind > Worst Case... of the open analysis
constexpr int kCmdClearCutWire = 17215;
constexpr int kCmdDisable = 17239;
constexpr int kCmdEnable = 17240;
constexpr int kCmdNextObject = 17621;
constexpr int kCmdGoToFlag = 17317;
constexpr int kCmdMoveText = 17670;
constexpr int kCmdEditObject = 17654;   // Enter: no menu item
constexpr int kCmdCopyWindowBitmap = 17206;
constexpr int kCmdExportGraphicFile = 17222;
constexpr int kCmdProperties = 15678;
constexpr int kCmdFind = 17213;
constexpr int kCmdRepeatFind = 17217;
constexpr int kCmdReplace = 17218;
constexpr int kCmdSchematicAutoScale = 17500;   // Windows > Auto Scale of schematic windows
// Options > View of schematic windows: display switches and grid styles.
constexpr int kCmdAttributeText = 17400;
constexpr int kCmdGridText = 17402;
constexpr int kCmdPinConnections = 17405;
constexpr int kCmdBorder = 17406;
constexpr int kCmdTitleBlock = 17407;
constexpr int kCmdCrossHair = 17408;      // "Cross-hair Cursor"
constexpr int kCmdBorderOne = 17409;
constexpr int kCmdNoGrid = 17421;        // 17421..17426: No Grid ... Graph Paper
constexpr int kCmdGraphPaper = 17426;
constexpr int kCmdZoomIn = 17504;
constexpr int kCmdZoomOut = 17505;
// The splitter commands of a split analysis window and the pane-grid menu of a pane's strip.
constexpr int kCmdSplitPaneColumn = 16700;    // "Duplicate Column"
constexpr int kCmdDeletePaneColumn = 16701;   // "Remove Column"
constexpr int kCmdSplitPaneRow = 16702;       // "Duplicate Row"
constexpr int kCmdDeletePaneRow = 16703;      // "Remove Row"
constexpr int kCmdRemoveSplitters = 17501;
constexpr int kCmdSpaceSplittersEvenly = 17502;
constexpr int kCmdSplitVertical = 17503;
constexpr int kCmdSplitHorizontal = 17507;
constexpr int kCmdGoUpALevel = 17320;         // Windows > Go Up a Level of schematic windows showing a macro's level
constexpr int kCmdToggleDrawingText = 17669;   // Windows > Toggle Drawing/Text of schematic windows

constexpr int kCmdRestoreLimitScales = 17175;
constexpr int kCmdAutoScale = 17172;
constexpr int kCmdAutoScaleVisibleRegion = 17178;
constexpr int kCmdEnvelope = 17176;
constexpr int kCmdClearAccumulated = 17177;
constexpr int kCmdEnableXScaling = 24300;
constexpr int kCmdEnableYScaling = 24301;
constexpr int kCmdAlignCursors = 17190;
constexpr int kCmdKeepCursorsOnSameBranch = 17194;
constexpr int kCmdScaleMode = 17576;
constexpr int kCmdCursorMode = 17577;
constexpr int kCmdThumbnailPlot = 24101;
constexpr int kCmdTrackerCursor = 16500;
constexpr int kCmdTrackerIntercept = 16501;
constexpr int kCmdTrackerMouse = 16502;
constexpr int kCmdTrackerBranchInfo = 16503;
constexpr int kCmdCopySelectBoxBitmap = 17219;
constexpr int kCmdPasteImage = 12204;
constexpr int kCmdPaths = 11100;
constexpr int kCmdIbisToSpice = 18509;
constexpr int kCmdLoadMonteCarloFile = 17051;
constexpr int kCmdUserDefinitions = 18412;
constexpr int kCmdMeasureDefinitions = 18414;
constexpr int kCmdRunScript = 17690;
constexpr int kCmdGlobalSettings = 18410;
constexpr int kCmdPreferences = 18411;
constexpr int kCmdRun = 16068;
constexpr int kCmdPause = 16067;
constexpr int kCmdStop = 16069;
constexpr int kCmdResume = 16070;
constexpr int kCmdAnimateOptions = 17181;
constexpr int kCmdNumericOutput = 17291;
constexpr int kCmdAnalysisWindow = 17292;
constexpr int kCmdExitAnalysis = 17293;
constexpr int kCmdHistogramAdd = 17366;
constexpr int kCmdHistogramWindowList = 17381;
constexpr int kCmdPrintValues = 334;
constexpr int kCmdWatch = 17180;
constexpr int kCmdBreakpoints = 17182;
constexpr int kCmdMarginLine = 18415;
constexpr int kCmdMarginArrow = 18416;
constexpr int kCmdMarginText = 18417;
constexpr int kCmdNyquistText = 18418;
// The File menu's recent files, one id per slot of the list, and the Windows menu's window list.
constexpr int kCmdRecentFileFirst = 18600;
constexpr int kRecentFileItems = 49;
constexpr int kCmdWindowListFirst = 65280;
