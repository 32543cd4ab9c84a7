// The settings of the program's windows that the settings file keeps ("ondx.dat"), held here
// without any window: the window program applies them when its frame opens and gives them back
// before the file is written at the frame's close.
#pragma once
#include "app/component_palettes.h"
#include "app/panel_settings.h"
#include "app/printer_settings.h"
#include "app/rainbow_colors.h"
#include "app/shortcut_table.h"
#include "app/standard_value_settings.h"
#include "app/text_styles.h"
#include "platform/draw_styles.h"
#include "platform/win_geometry.h"
#include "support/num_format.h"
#include "text/text_find.h"

#include <string>
#include <vector>

class CSettingsFile;

// Section "ErrorBar": the error window.
struct CErrorBarSettings {
    int show = 1;          // shown (the frame applies it when it creates the window)
    int clearOnRun = 1;    // an analysis's start clears the window
    int clearOnEdit = 1;   // a change of a circuit clears it
    int showHelp = 0;      // a message's help text follows it
    int sizeHorz[2] = {-1, -1};   // width and height docked at the top or bottom; -1 not saved
    int sizeVert[2] = {-1, -1};   // docked left or right
    int sizeFloat[2] = {-1, -1};  // floating
};

// Section "Tabs": the window tab bar.
constexpr int kTabsTop = 1736;
constexpr int kTabsBottom = 1737;
constexpr int kTabsStyleTabs = 1738;
constexpr int kTabsStyleButtons = 1739;
struct CTabSettings {
    int show = 1;
    int showFullPaths = 0;   // tabs show the documents' full paths, else file names
    int showIcons = 0;
    int position = kTabsBottom;
    int style = kTabsStyleTabs;
};

// The defaults of new sliders (the Slider page of the Preferences): a slider shown for a component,
// the floating slider's font and number format, its step in percent (a text) and where it goes, as
// the id of its button: 1880 left, 1881 top, 1882 right, 1883 bottom, 1884 floating.
constexpr int kSliderLeft = 1880;
constexpr int kSliderFloat = 1884;
constexpr int kSliderRight = 1882;
struct CSliderDefaults {
    int show = 0;
    FontSpec font;
    CNumFormat format;
    std::string step = "10";
    int position = kSliderRight;
};

// One document window of the previous run ("Current Files").
struct CReopenFile {
    std::string path;
    WinPlacement placement;   // length 0: none saved
};

// Section "Current Files": the document windows open when the settings were written, in window
// order, and the one that was active.
struct CCurrentFiles {
    std::vector<CReopenFile> files;
    std::string front;
};

// The window settings of the program.
struct CWindowSettings {
    // Section "Preferences" (the rows the windows have so far): the main frame's placement
    // ("Main Window Placement"; length 0 none saved), "Status Bar" (shown), the two warnings.
    WinPlacement mainPlacement;
    int statusBar = 1;
    // "Status Bar Show Time": the clock pane; "Status Bar Track": the information pane (the caret
    // position of text windows, run figures); "Status Bar Threads": the threads pane.
    int statusBarClock = 0;
    int statusBarTrack = 1;
    int statusBarThreads = 0;
    // "AutoSave": the changed documents are saved before an analysis runs; "AutoSaveEvery": they
    // are saved every "AutoSaveMin" minutes.
    int autoSaveBeforeRun = 0;
    int autoSaveEvery = 0;
    int autoSaveMinutes = 10;
    // "Quit Warning": closing the program asks "Quit Ondrix?" first; "File Warning": the changed
    // documents are offered for saving (else they close without a question).
    int quitWarning = 1;
    int fileWarning = 1;
    // The question before a LEVEL that changes a model's type in the parameter grid of the
    // component parameters dialog: its check box turns it off until the program ends (not saved).
    int levelChangeWarning = 1;
    // "Show Binning": the parameter grid of the component parameters dialog shows the binning and
    // geometry parameters of BSIM3 and BSIM4 models.
    int showBinning = 0;
    // "ATT Status Bar": the component parameters dialog shows its help bar (the "Help Bar" check).
    int attStatusBar = 0;
    // "ExpandFontScale": the zoom factor of the boxes that show a long text large (the expand
    // editor of the limits grid).
    double expandFontScale = 1.0;
    // Sections "Search Text" and the search texts (app/text_search_settings.h).
    CTextSearchOptions textSearch;
    CTabSettings tabs;
    CPanelSettings panels;   // the component panel ("Panels" section, app/panel_settings.h)
    CErrorBarSettings errorBar;
    CCurrentFiles currentFiles;
    // "Auto Load Last Files": the windows of the previous run open again at start-up.
    int autoLoadLastFiles = 1;
    // "Auto Load Last Files Size": at most this many are written; 0 no limit.
    int autoLoadLastFilesSize = 10;
    // "FileDialog Placement": where the last file dialog was (the next opens at its top-left
    // corner; all zero: none saved); "FileDialog View": its file list's view (28715 list, 28716
    // details; 0 none saved).
    WinRect fileDialogPlacement;
    int fileDialogView = 0;
    // Section "Main Toolbar": per button of the main frame's bars (app/toolbar_layout.h) 1 shown,
    // 0 hidden, -1 its default for the screen (the frame's bars give their flags back).
    std::vector<int> mainToolBarShown;
    // Sections "Cir Default ToolBar", "Txt Default ToolBar", "G2D Default ToolBar", "PFM Default
    // ToolBar", kind 13's choice (not saved), "G3D Default ToolBar", "MCL Default ToolBar", "LBR
    // Default ToolBar" (the window kinds 1, 2, 5, 12, 13, 7, 6 and 3 in this order;
    // app/toolbar_layout.h): the side of the kind's bar (-1 its default) and per entry of its list
    // 1 shown, 0 hidden, -1 its default for the screen.
    struct KindToolBarChoice {
        int side = -1;
        std::vector<int> shown;
    };
    KindToolBarChoice kindToolBars[8];
    // The group the tool-bar pages showed last (they open on it again; not saved).
    int toolBarPageGroup = 0;
    // Section "Tip": Tip of the Day opens at start-up ("Show"); the number of the tip shown next
    // ("Index").
    int showTips = 1;
    int tipIndex = 0;
    // The page the property sheet of the analysis windows showed last (opens there next time; not
    // saved).
    int plotSheetPage = 0;
    // Section "Printer" (app/printer_settings.h).
    CPrinterSettings printer;
    // The component palettes' names and shown flags.
    CComponentPalettes palettes;
    // The page the Preferences dialog showed last (not saved).
    int preferencesPage = 0;
    // The values of the Preferences dialog's option items that no other part of the program holds
    // (app/option_items.h), in the order of the table; the lengths the recent-files and last-used
    // components lists take; the smoothing fraction derived from "Smoothing_Fraction".
    struct COptionValues {
        int ints[80] = {};
        double reals[2] = {};
        std::string texts[2];
        int fileListSize = 30;
        int componentListSize = 10;
        double smoothingFraction = 0.1;
    } options;
    CSliderDefaults sliders;
    // The rainbow colours ("Rainbow" section, app/rainbow_colors.h).
    std::vector<uint32_t> rainbowColors = DefaultRainbowColors();
    // The named text styles ("Master Style" section, app/text_styles.h).
    std::vector<CTextStyle> textStyles;
    // The keys and pictures of the commands and the user's button images ("Shortcuts", "User
    // Bitmaps" and "Tool Bitmaps", app/shortcut_table.h).
    CShortcutState shortcuts;
    // The standard-value series ("Combinations" section, app/standard_value_settings.h).
    CCombinationSettings combinations;
};
CWindowSettings& WindowSettings();

// The section routines of the registry (app/settings_file.h): each writes its section (its header
// already written) or reads the section's key lines.
int ExchangeMain(CSettingsFile* file);
int ExchangePreferences(CSettingsFile* file);
int ExchangeTabs(CSettingsFile* file);
int ExchangeErrorBar(CSettingsFile* file);
int ExchangeCurrentFiles(CSettingsFile* file);
int ExchangeTip(CSettingsFile* file);

// The settings file at path: every registered section is written (0, or the status of a file that
// could not be written, reported with the path), or read. A file that cannot be opened leaves the
// defaults; a section's failure (a "Main" section of another file type: 15009) puts the defaults
// back (the window settings, the recent files). Neither reports anything but a failed write.
// Nothing is written during a batch run, while a demonstration plays or for an empty path.
int SaveSettingsFile(const std::string& path);
// The writing itself, whatever the run (0, or the failure reported with the path: 15055).
int WriteSettingsFile(const std::string& path);
// With keepLibrariesAndFolders the component libraries loaded now and their paths stay as they are
// (what the program holds of their definitions stays valid), and so do the folders of the file's
// Paths until the file sets them.
int LoadSettingsFile(const std::string& path, bool keepLibrariesAndFolders = false);
// The defaults of every setting the file keeps (but the component libraries' paths and the folders
// with keepLibrariesAndFolders).
void SetDefaultSettings(bool keepLibrariesAndFolders = false);
