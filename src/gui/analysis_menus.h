// The menus of an open analysis: while an analysis window is the active one the menu bar shows the
// analysis menu (titled by the analysis kind: "&Transient", "&AC", "&DC" ...), the Scope menu and
// the Monte Carlo menu in the place of the circuit-editing menus (Component, Analysis, Design),
// which come back when another window becomes the active one or the analysis window closes. Beside them the rules of the analysis window's run-time commands:
// the stability display commands, Numeric Output and Print values. The rules take no window and
// are tested without one.
#pragma once
#include <QString>

#include <string>

class CG2DDoc;
class CPlot;
class QMenu;
struct CObjectView;

// ---- Window-free rules ----

// The title of the analysis menu for an analysis kind (0 transient, 1 AC, 2 DC, 3 harmonic
// distortion, 4 intermodulation distortion, 5 stability); empty for any other kind.
std::string AnalysisMenuTitle(int kind);
// Whether the analysis menu of the kind shows the item of a command: the harmonic distortion
// windows only for harmonic distortion, the intermodulation distortion windows only for
// intermodulation distortion, the performance windows for every other kind; every other item
// always.
bool AnalysisMenuShowsItem(int command, int kind);

// The stability display commands (Margin Line, Margin Arrow, Margin Text, Nyquist Text): enabled
// only in a stability analysis whose document has a shown plot with points, when no run is in
// progress or the run is paused.
bool StabilityDisplayEnabled(const CG2DDoc& doc, bool running, bool paused);
// Whether the display option of the command is on (false for any other command).
bool StabilityDisplayChecked(const CG2DDoc& doc, int command);
// Turns the option of the command over; the text commands place the texts of their kind anew
// (view: the pixels of the plots, may be null) or remove them; the document's views paint anew.
// Whether the command was one of them.
bool ToggleStabilityDisplay(CG2DDoc& doc, int command, const CObjectView* view);

// The live value of a plot's read-out: the Y value of its last stored point in the plot's
// cursor-value format with its suffix letter; empty before the plot has a point.
std::string LiveReadout(CG2DDoc& doc, const CPlot& plot);

// What Numeric Output is enabled by.
struct CNumericOutputState {
    bool analysisOpen = false;      // an analysis window is open
    bool circuitWindow = false;     // with its circuit's window
    bool running = false;           // a run is in progress or paused
    bool hasPlotRows = false;       // the analysis has plot rows
    bool hasMeasurements = false;   // or measurements
    bool outputWritten = false;     // the numeric-output file exists
};
// Enabled with an open analysis and its circuit's window when no run is in progress or paused;
// an analysis without plot rows and measurements writes no values: then only when its file exists
// (warnings went into it).
bool NumericOutputEnabled(const CNumericOutputState& state);

// ---- The menu bar ----

// The menus that stand in for each other in the menu bar (the analysis menus beside the main
// menus they replace, hidden until they show), and what the bar shows now.
struct CAnalysisMenuBar {
    QMenu* mainMenus[3] = {};       // Component, Analysis, Design
    QMenu* analysisMenus[3] = {};   // the analysis menu, Scope, Monte Carlo
    int kind = -1;                  // the kind the analysis menus show, -1: the main menus show
};

// The analysis menus of the kind take the place of the main menus (once; a new kind only retitles
// the analysis menu and chooses its items).
void ShowAnalysisMenus(CAnalysisMenuBar& menus, int kind);
// The main menus come back in their place; nothing when they show.
void ShowMainMenus(CAnalysisMenuBar& menus);
