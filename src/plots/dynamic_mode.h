// The dynamic modes without their windows: Dynamic AC (mode 6) runs an AC analysis at the
// frequencies of its list, Dynamic DC (mode 7) the operating point through the transient route.
// The mode number is the workspace's dynamic mode (support/workspace_state.h); each mode keeps its
// settings in the circuit's analysis document of its slot (CDynamicSettings, plots/dynamic_settings.h).
//
//   StartDynamicMode(17628 | 17629) -> CCTDoc::RunAnalysisCommand(run kind) binds the run to the
//   mode's document -> RunDynamicStep -> the numeric output (node voltages and device
//   values; complex ones through FormatDynamicValue in Dynamic AC) -> StopDynamicMode.
#pragma once
#include "plots/dynamic_settings.h"

#include <functional>
#include <string>
#include <vector>

class CCTDoc;
class CCirText;
class CG2DDoc;

constexpr int kCommandDynamicAc = 17628;
constexpr int kCommandDynamicDc = 17629;

// Enters the mode of the command (17628 Dynamic AC, any other Dynamic DC): the command of the mode
// that is on leaves it; the other mode is left first.
void StartDynamicMode(int command);
// Leaves the mode that is on.
void StopDynamicMode();
// The analysis kind a run of the mode that is on has: 1 (AC) in Dynamic AC, 0 (transient) in
// Dynamic DC, -1 without a mode.
int DynamicRunKind();

// A complex value as the display choices show it.
struct CDynamicPair {
    double first = 0.0;
    double second = 0.0;
};
// In Dynamic AC the first number by the first choice (magnitude, magnitude in dB floored at 1e-50,
// real part; untouched for None) and the second by the second choice (phase in degrees or radians,
// 0 for 0 + 0j; imaginary part; untouched for None); in any other mode the real part and 0.
CDynamicPair ConvertDynamicValue(const CDynamicSettings& choices, double re, double im);
// The two numbers in the digits and letter of a number format: in Dynamic AC the shown ones joined
// by ",", each trimmed; otherwise the first one alone.
std::string PrintDynamicValue(const CDynamicSettings& choices, int digits, char letter,
                              CDynamicPair value);
// ConvertDynamicValue, then PrintDynamicValue.
std::string FormatDynamicValue(const CDynamicSettings& choices, int digits, char letter, double re,
                               double im);
// A complex value as the choices show it in Dynamic AC, in any mode (an AC run's values on the
// schematic).
std::string FormatComplexValue(const CDynamicSettings& choices, int digits, char letter, double re,
                               double im);
// The circuit-file name of a display choice ("Mag", "MagDB" ... "None"); null for no choice.
const char* DynamicValueFileName(int choice);
// The words of the choices: "Mag", "dB" or "Real", ", " when both are shown, "Degrees", "Radians"
// or "Imag"; None gives no word.
std::string GetDynamicFormatText(const CDynamicSettings& choices);
// The choices complex values of the circuit are shown with: those of its Dynamic AC document (the
// defaults without one).
const CDynamicSettings& DynamicChoicesOf(const CCTDoc* circuit);

// Whether a start/next/stop dialog (the Dynamic AC limits dialog) is open: the text accessors
// below then hand out the whole lists.
void SetStartNextStopDialogOpen(bool open);
bool StartNextStopDialogOpen();

// On the mode's analysis document:
// The temperature text the run uses: in Dynamic DC the temperature; in Dynamic AC the list, or
// the "%g" print of the temperature a walk of the list picked (never for an edit, nor while a
// start/next/stop dialog is open).
const std::string& GetDynamicTemperatureText(const CG2DDoc& doc, bool forEdit);
// The frequency text of Dynamic AC by the same rule.
const std::string& GetDynamicFrequencyText(const CG2DDoc& doc, bool forEdit);
// The slider-step text of the mode that is on.
std::string& GetDynamicSliderStepText(CG2DDoc& doc);
// The values of a comma-separated list of the Dynamic AC limits (frequencies, temperatures),
// evaluated on the circuit's main run. 0, or the status after the message shown (the evaluator's,
// or "The frequency list has no values." for a list without values).
int ParseDynamicList(CCTDoc& circuit, const std::string& text, std::vector<double>& values);
// One run of the mode that is on: Dynamic DC the operating point through the transient route,
// Dynamic AC the AC analysis at its frequency list and temperature. The circuit's analysis was
// started with the run kind (CCTDoc::RunAnalysisCommand). 0 or a reported status.
int RunDynamicStep(CG2DDoc& doc);

// ---- The banner: the summary text of the mode on the schematic ----

// The banner of the mode that is on as the circuit's last run gives it, lines ended by "\r\n": the
// mode's name, in Dynamic AC "Frequency=", then "Temperature=", "Displaying AC " or "Displaying
// DC " with the values shown ("Voltages", "Currents", "Power Terms", "Conditions" in Dynamic DC),
// and in Dynamic AC "Format: " with the display choices; at most 299 characters. Empty without a
// mode, while Place Text of the mode is off, or when the circuit has no values of the mode's run.
std::string ComposeDynamicBanner(const CCTDoc& doc);
// Whether a grid text is a banner of the mode that is on (its flag and its first line).
bool IsDynamicBanner(const CCirText& text);
// The page keys of the banner's look: the text's font and colour, and the colour of its box.
constexpr const char* kBannerTextKey = "Text Banner Text";
constexpr const char* kBannerBackgroundKey = "Title Block Background";
// The circuit's banner takes the text (the first banner shown on a schematic page, of either mode);
// without one, a new grid text is made on the first schematic page of the run section, anchored at
// its bottom edge at the mode's remembered place, else at x = 16 with its bottom edge its height +
// 32 pixels from the top (heightOf: the new banner's height in pixels as it draws). Each time it
// takes the look of its page: its text in the page's kBannerTextKey font and colour, in a box with
// a black border filled with the page's kBannerBackgroundKey colour (a page without the keys: the
// "Text Banner Text" and "Text Banner Background" defaults of new circuits). An empty text removes
// the banner. The banner is no edit of the circuit (no undo step, the file does not change).
// Whether the circuit's texts changed.
bool PlaceDynamicBanner(CCTDoc& doc, const std::string& text, const std::function<int(const CCirText&)>& heightOf);
// A banner moved on the page (the mouse or the arrow keys): its place becomes the remembered place
// of its mode (flag 0x10 Dynamic AC, 0x20 Dynamic DC), which the circuit file keeps ("TextPx") and
// the next banner of the mode takes. Nothing for another text.
void NoteBannerMoved(CCTDoc& doc, const CCirText& text);
// Before Clear or Cut deletes the selected texts: when the circuit shows the values of the mode
// that is on, its Place Text is on and the texts hold its banner (shown on a page of the run
// section), the mode's Place Text goes off, so that the banner does not come back at the next
// edit. Whether it went off.
bool NoteBannerDeleted(CCTDoc& doc, const std::vector<CCirText*>& selected);
