/*
 * Holds the fixed data the main frame's menus are described by: an ordered list of top-level menu
 * titles, a table with one row per command, the length of each, and a lookup from a command id to
 * its row. A row is tied to its menu by the title text alone, so the two arrays have to agree on
 * spelling, ampersand included. The tables are const and are neither filled in nor changed at run
 * time, so the lookup needs no set-up call and keeps no state. Several rows share one action, and
 * then the id tells the commands apart.
 */
#include "gui/command_table.h"

#include <iterator>

// "&Scope" is shown while an analysis window is the active one.
const char* const kMainMenus[] = {"&File", "&Edit", "&Component", "&Analysis", "&Scope", "&Design", "&Options", "&Windows", "&Help"};
// The header declares kMainMenus without a bound, so std::size compiles only here, where the
// initialiser fixes the length; other sources have to use this count, now 9. It follows the array
// by itself when a title is added or removed. A const at namespace scope would normally be private
// to its source file; the extern declarations in the included header are what make the arrays and
// their counts visible elsewhere.
const size_t kMainMenuCount = std::size(kMainMenus);

// Row order matters in two ways: a leading "-" puts the separator before that very item, so moving
// a row moves its separator too, and the lookup below returns the earlier of two rows with the
// same id. Rows of one menu need not be adjacent: the "&Scope" rows stand between two runs of
// "&Options" rows. The last member is true for rows that show a state, such as the modes and the
// status bar; Toggle Mode switches between modes and has false. The mode prompts carry a second
// part after "\n", the mode's short name.
const CMainCommandRow kMainCommands[] = {
    {kCmdFileNew, "&File", "&New...", "Creates a new document.", MainAction::kFileNew, false},
    {kCmdFileOpen, "&File", "&Open...", "Opens an existing document.", MainAction::kFileOpen, false},
    {kCmdFileClose, "&File", "&Close", "Closes the active document.", MainAction::kFileClose, false},
    {kCmdFileCloseAll, "&File", "Close All...", "Closes every document.", MainAction::kFileCloseAll, false},
    {kCmdFileSave, "&File", "-&Save", "Saves the active document.", MainAction::kFileSave, false},
    {kCmdFileSaveAs, "&File", "Save &As...", "Saves the active document under a new name.", MainAction::kFileSaveAs, false},
    {57606, "&File", "-Pr&int Setup...", "Changes the printer and printing options.", MainAction::kUnavailable, false},
    {17051, "&File", "Load &MC File...", "Loads a Monte Carlo file.", MainAction::kUnavailable, false},
    {kCmdPaths, "&File", "Paths...", "Sets the folders the program searches.", MainAction::kPaths, false},
    {kCmdExit, "&File", "-E&xit", "Exit Ondrix.", MainAction::kExit, false},

    {kCmdUndo, "&Edit", "&Undo", "Undoes the last action.", MainAction::kUndo, false},
    {kCmdRedo, "&Edit", "&Redo", "Redoes the last undone action.", MainAction::kRedo, false},
    {kCmdCut, "&Edit", "-Cu&t", "Cuts the selection and puts it on the clipboard.", MainAction::kCut, false},
    {kCmdCopy, "&Edit", "&Copy", "Copies the selection to the clipboard.", MainAction::kCopy, false},
    {kCmdPaste, "&Edit", "&Paste", "Inserts the clipboard's contents.", MainAction::kPaste, false},
    {kCmdPasteImage, "&Edit", "Paste Image", "Pastes the clipboard's picture into the window.",
     MainAction::kUnavailable, false},
    {kCmdClear, "&Edit", "Cl&ear", "Erases the selection.", MainAction::kClear, false},
    {kCmdSelectAll, "&Edit", "Select &All", "Selects everything in the window.", MainAction::kSelectAll, false},
    {kCmdCopyWindowBitmap, "&Edit", "-Copy the Visible Portion of Window in BMP Format",
     "Copies the visible part of the window to the clipboard as a bitmap.", MainAction::kCopyWindowBitmap, false},
    {kCmdCopySelectBoxBitmap, "&Edit", "Copy the Select Box Part in BMP Format",
     "Copies the part of the window inside the select box to the clipboard as a bitmap.", MainAction::kUnavailable,
     false},
    {17221, "&Edit", "Copy the Entire Window in WMF Format", "Copies the whole window to the clipboard as a metafile.",
     MainAction::kUnavailable, false},
    {17223, "&Edit", "Copy the Entire Window in EMF Format",
     "Copies the whole window to the clipboard as an enhanced metafile.", MainAction::kUnavailable, false},
    {kCmdExportGraphicFile, "&Edit", "Export Graphic File...", "Writes the window's picture to a graphic file.",
     MainAction::kExportGraphicFile, false},
    {kCmdProperties, "&Edit", "-&Properties...", "Changes the properties of the active window.", MainAction::kProperties,
     false},
    {12189, "&Edit", "-Copy Image to Clipboard List...", "Copies the clipboard's image to the clipboard list.",
     MainAction::kUnavailable, false},
    {12174, "&Edit", "Edit Clipboard List...", "Edits the clipboard list.", MainAction::kUnavailable, false},
    {1800, "&Edit", "Find in Files...", "Finds a text in files.", MainAction::kUnavailable, false},

    {12411, "&Component", "Find Component...", "Finds a component to place.", MainAction::kUnavailable, false},

    {kCmdTransient, "&Analysis", "&Transient...",
     "Sets up the transient analysis of the top circuit in the Analysis Limits window.", MainAction::kTransient, false},
    {kCmdAc, "&Analysis", "&AC...", "Sets up the AC analysis of the top circuit in the Analysis Limits window.",
     MainAction::kAc, false},
    {kCmdDc, "&Analysis", "&DC...", "Sets up the DC analysis of the top circuit in the Analysis Limits window.",
     MainAction::kDc, false},
    {kCmdLimits, "&Analysis", "&Limits...", "Opens the Analysis Limits window of the open analysis.",
     MainAction::kLimits, false},
    {kCmdProbeTransient, "&Analysis", "-Probe Transient...", "Runs a transient analysis in probe mode.",
     MainAction::kUnavailable, false},
    {17626, "&Analysis", "Probe AC...", "Runs an AC analysis in probe mode.", MainAction::kUnavailable, false},
    {17627, "&Analysis", "Probe DC...", "Runs a DC analysis in probe mode.", MainAction::kUnavailable, false},
    {17630, "&Analysis", "-&Harmonic Distortion...", "Runs a harmonic distortion analysis.", MainAction::kUnavailable,
     false},
    {17631, "&Analysis", "&Intermodulation Distortion...", "Runs an intermodulation distortion analysis.",
     MainAction::kUnavailable, false},
    {17632, "&Analysis", "Stability...", "Runs a stability analysis.", MainAction::kUnavailable, false},
    {17628, "&Analysis", "-Dynamic AC...", "Shows AC values on the schematic.", MainAction::kUnavailable, false},
    {17629, "&Analysis", "D&ynamic DC...", "Shows DC values on the schematic.", MainAction::kUnavailable, false},
    {17230, "&Analysis", "-Transfer &Function...", "Computes a small-signal transfer function.",
     MainAction::kUnavailable, false},
    {16903, "&Analysis", "DC &OP Worst Case...", "Runs a worst-case analysis of the operating point.",
     MainAction::kUnavailable, false},
    {17690, "&Analysis", "Run Script...", "Runs the script of the top text window.", MainAction::kUnavailable, false},

    {16100, "&Design", "&Active Filters...", "Designs an active filter.", MainAction::kUnavailable, false},
    {16470, "&Design", "&Passive Filters...", "Designs a passive filter.", MainAction::kUnavailable, false},

    {kCmdUserDefinitions, "&Options", "&User Definitions", "Opens the global definitions file.", MainAction::kUserDefinitions, false},
    {kCmdMeasureDefinitions, "&Options", "Measure Definitions", "Opens the measurement library.", MainAction::kMeasureDefinitions, false},
    {18410, "&Options", "-&Global Settings...", "Changes the global settings.", MainAction::kGlobalSettings, false},
    {18411, "&Options", "&Preferences...", "Changes the preferences.", MainAction::kUnavailable, false},
    {18419, "&Options", "&Default Properties For New Circuits...", "Changes the defaults of new circuits.",
     MainAction::kUnavailable, false},
    {kCmdRestoreLimitScales, "&Scope", "Restore Limit Scales", "Returns the plots to the scales the run set up.",
     MainAction::kPlotScale, false},
    {kCmdEnableXScaling, "&Scope", "-Enable X Scaling", "Lets zooming, shifting and panning change the X axes.",
     MainAction::kPlotOption, true},
    {kCmdEnableYScaling, "&Scope", "Enable Y Scaling", "Lets zooming, shifting and panning change the Y axes.",
     MainAction::kPlotOption, true},

    {17561, "&Options", "-&Select Mode", "Selects, moves and edits items.\nSelect Mode", MainAction::kMode, true},
    {kCmdScaleMode, "&Options", "Scale Mode", "Zooms the plots into the box dragged with the mouse.\nScale Mode",
     MainAction::kMode, true},
    {kCmdCursorMode, "&Options", "Cursor Mode", "Shows the cursors and their values; the mouse and arrows move them.\nCursor Mode",
     MainAction::kMode, true},
    {17580, "&Options", "&Info Mode", "Shows what a clicked item is.\nInfo Mode", MainAction::kMode, true},
    {17567, "&Options", "Help Mode", "Shows the help of a clicked item.\nHelp Mode", MainAction::kMode, true},
    {17672, "&Options", "Toggle Mode", "Toggles between Select mode and the other most recent mode.\nToggle Mode",
     MainAction::kToggleMode, false},
    {kCmdShowErrorWindow, "&Options", "-Show Error Window", "Shows or hides the error window.",
     MainAction::kShowErrorWindow, true},
    {kCmdStatusBar, "&Options", "&Status Bar", "Shows or hides the status bar.", MainAction::kStatusBar, true},
    {kCmdWindowTabs, "&Options", "Window Tabs", "Shows or hides the window tabs.", MainAction::kWindowTabs, true},

    {kCmdCascade, "&Windows", "&Cascade", "Arranges the windows so that they overlap.", MainAction::kCascade, false},
    {kCmdTileHorizontal, "&Windows", "Tile &Horizontal", "Arranges the windows as non-overlapping tiles.",
     MainAction::kTileHorizontal, false},
    {kCmdTileVertical, "&Windows", "Tile &Vertical", "Arranges the windows side by side.",
     MainAction::kTileVertical, false},
    {kCmdMaximize, "&Windows", "Maximize", "Maximizes the active window.", MainAction::kMaximize, false},
    {kCmdZoomIn, "&Windows", "-Zoom-In", "Zooms in on the plots of the current plot group.", MainAction::kPlotScale,
     false},
    {kCmdZoomOut, "&Windows", "Zoom-Out", "Zooms out of the plots of the current plot group.", MainAction::kPlotScale,
     false},
    {kCmdWindowsDialog, "&Windows", "-Windows...", "Lets you activate, close, or save any of the loaded files.",
     MainAction::kWindowsDialog, false},
    {12289, "&Windows", "Component Editor...", "Opens the component editor.", MainAction::kUnavailable, false},
    {17309, "&Windows", "&Shape Editor...", "Opens the shape editor.", MainAction::kUnavailable, false},

    {17751, "&Help", "&Contents...", "Opens the help contents.", MainAction::kUnavailable, false},
    {17752, "&Help", "&Search for Help On...", "Searches the help.", MainAction::kUnavailable, false},
    {17754, "&Help", "-Tip of the Day...", "Shows a tip.", MainAction::kUnavailable, false},
    {17756, "&Help", "&About Ondrix...", "Shows the program's version.", MainAction::kUnavailable, false},
};
// The count comes from the initialiser, so a new row needs no other edit here. std::size is a
// constant expression, which means both counts are set before any dynamic initialisation runs and
// can be read even from the constructors of static objects in other sources.
const size_t kMainCommandCount = std::size(kMainCommands);

// Scans the table from the top and stops at the first row whose id matches. The result points into
// the static table itself: it stays valid for the whole run, must not be freed, and its strings
// are literals with the same lifetime. For example, 17504 gives the "-Zoom-In" row and 17505 the
// "Zoom-Out" row; both have the action kPlotScale, so a caller that acts on the row still needs
// the id to know the direction.
const CMainCommandRow* FindMainCommand(int id)
{
    // The loop variable has to be a reference: with a copy, the address returned would be that of
    // a local that is gone once the function returns. The rows are not sorted by id (11400 is
    // followed by 57601), so a binary search would not work here without reordering the menus.
    for (const CMainCommandRow& row : kMainCommands)
        if (row.id == id)
            return &row;
    // An id having a constant in the header does not mean it has a row. The first recent-file id,
    // 18600, and the first window-list id, 65280, both end here, as does 17500. Callers therefore
    // have to test for null before reading the row. A row marked kUnavailable is still found and
    // returned, so a non-null result alone does not mean the command can be carried out.
    return nullptr;
}
