// The editing modes of windows: a mode command id kept in the document (CDoc::mode) with the mode
// before it. Setting a mode follows the level rule (inside an opened macro or subcircuit only the
// inspection modes are allowed), Toggle Mode goes between the home mode and the last other mode,
// and a mode command is enabled only when the window kind's tool bar carries its button.
#pragma once
#include "support/document.h"

#include <string>

constexpr int kModeFirst = 17561;
constexpr int kModeSelect = 17561;
constexpr int kModeComponent = 17562;
constexpr int kModeText = 17563;
constexpr int kModeWire = 17564;
constexpr int kModeWireD = 17565;
constexpr int kModeBus = 17566;
constexpr int kModeHelp = 17567;
constexpr int kModeLine = 17568;
constexpr int kModeBraces = 17575;
constexpr int kModeCursor = 17577;
constexpr int kModePie = 17578;
constexpr int kModeInfo = 17580;
constexpr int kModeGraphics = 17586;
constexpr int kModePicture = 17587;
constexpr int kModePolygon = 17588;
constexpr int kModeProbe = 17590;
constexpr int kModeFileLink = 17592;
constexpr int kModeLast = 17594;
constexpr int kCmdToggleMode = 17672;

// What the mode rules ask of the window.
struct CModeContext {
    bool schematic = false;    // a schematic window
    bool probeRun = false;     // a probe run is active on its circuit
    bool otherLevel = false;   // it shows a level other than the circuit itself
};

// Probe for a schematic during a probe run, Select otherwise.
int HomeMode(const CModeContext& context);
// Sets the mode (after the level rule) and returns the mode now set. The mode before is
// remembered unless it was the home mode.
int SetDocMode(CDoc& doc, int mode, const CModeContext& context);
// The home mode from any other mode; from the home mode the remembered one (the home mode again
// when none is remembered). Returns the mode now set.
int ToggleDocMode(CDoc& doc, const CModeContext& context);
// Line to "{}", Pie, Picture and Polygon: the modes the Graphics pop-up holds.
bool IsGraphicObjectMode(int mode);
// Whether the window kind's tool bar carries the mode's button (text windows: Select, Info and
// Help). The lists of the other kinds come with their windows.
bool IsKindModeButton(int kind, int mode);
// The radio mark of a mode command: the current mode, or for Graphics any graphic-object mode.
bool IsModeChecked(const CDoc& doc, int mode);
// The status bar's short name of a command prompt: the part after the line break, cut before the
// first "(" and at a tab, "&" removed; empty for a prompt without a line break.
std::string ModePromptName(const std::string& prompt);
