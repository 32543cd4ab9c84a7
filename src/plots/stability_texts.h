// The margin texts of a stability analysis: text objects that the analysis places on its plots once
// the margins of the cases are known. On the open-loop plots (dB(LoopGain) and ph(LoopGain) over F)
// the gain and phase margins stand beside their crossover frequencies; on the Nyquist plot
// (Im(LoopGain) over Re(LoopGain)) two texts at the top left give the margins read from the curve.
// Their values are formulas ("[STABILITY_GM]") that the text display evaluates for the case shown.
#pragma once
#include "plots/plot_object.h"

#include <string>

class CG2DDoc;
class CPlot;
struct CObjectView;

// Which of the loop-gain plots a plot is, from its expressions (exact, case-sensitive).
enum EStabilityPlot : int {
    kStabilityPlotNone = 0,
    kStabilityPlotMagnitude = 1,   // X "F", Y "dB(LoopGain)"
    kStabilityPlotPhase = 2,       // X "F", Y "ph(LoopGain)"
    kStabilityPlotNyquist = 3,     // X "Re(LoopGain)", Y "Im(LoopGain)"
};
int StabilityPlotKind(const CPlot& plot);
// Whether the document holds a stability analysis (its plots may carry the stability marks).
bool IsStabilityAnalysis(const CG2DDoc& doc);

// The pixels of the document's text-margin unit: the open-loop texts stand 5 of them right of their
// crossover, and a text that would leave its plot ends 10 of them inside the plot's right edge.
constexpr int kStabilityTextMarginPixels = 1;

// What StabilityText did.
constexpr int kStabilityOpenLoopPlaced = 0x1;   // the open-loop texts were placed (or removed) now
constexpr int kStabilityNyquistPlaced = 0x2;    // the Nyquist texts were placed now
constexpr int kStabilityTextRemoved = 0x4;      // a text whose crossing was not found went

// Places the margin texts that the display options ask for and that are not placed yet: nothing in a
// quiet run, nothing when neither "Margin Text" nor "Nyquist Text" is on or both kinds are placed.
// view (may be null) gives the pixels of the plots: without it the texts take their data positions
// unmoved. With update an existing text whose crossing is found keeps its place.
int StabilityText(CG2DDoc& doc, const CObjectView* view, bool update);
// Makes a text object (or gives the existing one the text) bound to the plot, at (x, y) when
// usePosition is set, in the document's margin-text font and colour, with the formula delimiters
// "[]". With a view, a text that would reach beyond the plot's right edge moves left to end 10
// text-margin units inside it. The text object.
CPlotObject& PlaceStabilityText(CG2DDoc& doc, CPlotObject* existing, const std::string& text, double x, double y,
                                int plot, const CObjectView* view, bool usePosition);
// Gives every margin text the document's margin-text font and colour.
void StyleStabilityTexts(CG2DDoc& doc);
// In a stability analysis, removes the open-loop texts while "Margin Text" is off and the Nyquist
// texts while "Nyquist Text" is off; whether any text went.
bool RemoveStabilityTexts(CG2DDoc& doc);
// In a stability analysis, turns "Margin Text" off when the open-loop texts were placed and none is
// left, and "Nyquist Text" likewise (the user deleted them): a new run does not place them again.
void UpdateStabilityTextFlags(CG2DDoc& doc);
