// The run values of a schematic: after an operating point (Dynamic DC, Dynamic AC), at the end of
// a transient and at each point a run waits at (plots/animation_pause.h) the document keeps, next to each device, the currents at its terminals and a text with its powers
// and its condition (CShownValue records of its components, cirdata/shown_value.h), and the node
// voltages of the run. The circuit's display switches ("Show Voltages", "Show Current", "Show
// Power", "Show Condition" of its "Circuit" section) choose what is shown; the painting and the
// drags of the texts are the window's (gui/shown_values.h).
//
//   run ends, or waits -> BuildShownValues(doc)   the records laid out, their values taken
//   paint    -> ShownValueText(doc, record, part) the text of one record ("" draws nothing)
//               NodeVoltageText(doc, name)       the voltage label of a net
//   a run starts or fails -> ClearShownValues(doc)
#pragma once
#include "cirdata/shown_value.h"
#include "support/complex_math.h"
#include "support/doc_change.h"

#include <string>

class CCTDoc;
class CCirRecord;
class CThread;
struct CCompDef;

// The redraw word of a change of the run values (every visible pane painted in full).
constexpr int kRepaintRunValues = 0x38;

constexpr const char* kShowVoltagesKey = "Show Voltages";
constexpr const char* kShowCurrentKey = "Show Current";
constexpr const char* kShowPowerKey = "Show Power";
constexpr const char* kShowConditionKey = "Show Condition";

// The document's display options of run values.
struct CShownOptions {
    bool voltages = false;
    bool current = false;
    bool power = false;
    bool condition = false;
    bool Any() const { return voltages || current || power || condition; }
};
CShownOptions ShownOptionsOf(const CCTDoc& doc);

// "SAT", "ON", "OFF", "HOT", "ZENER", "LIN", "WEAK", "TRANS", "SUB", "ACC" for 1..10; "" else.
const char* ConditionName(int index);
// The index of a condition name (1..10); 0 for any other text.
int ConditionIndex(const std::string& name);
// The value of a block by the measure choice (0 last, 1 RMS, 2 average, 3 peak): a choice counts as
// 0 unless the values come from a transient run; above 3 it gives 0. In Dynamic AC the last value
// is the AC one.
CComplex GetShownQuantity(const CCTDoc& doc, const CShownQuantity& block, int measure);

// Where a transformer's winding current stands from the part's position (pixels): the primary's
// (pins 2 and 3 of the definition) or the secondary's (pins 0 and 1), for the part's orientation
// (0 to 7).
CPixelPoint TransformerWindingOffset(const CCompDef& definition, int orientation, bool secondary);

// Lays out the records of every shown component of the run section from the devices of the
// document's main run (it still holds them: call it before the analysis closes) and takes the node
// voltages; the records keep the user's moves. The parts of the levels of the run's macro
// instances (their copies in the circuit's list, level above 1) are laid out too, with the voltages
// of their nets, for the level's page in the schematic window. The values of an AC run's point (or
// of Dynamic AC) are its small-signal ones, shown as the display choices of Dynamic AC say
// (magnitude, phase ...); the measure choice applies to a transient's only. Marks the run values as
// existing; nothing without a run object. An AC run forms its devices' small-signal values from the
// first call on; a failure to form them is reported and leaves no values.
void BuildShownValues(CCTDoc& doc);
// The families that form their terminal currents only for a reader (bipolar, MOS ...) form them
// at every point of a run whose schematic shows its points (at its waits, at its end): the main
// run of a schematic circuit in the program with windows. Called as a transient's case or a DC
// sweep's devices are prepared.
void MarkShownCurrents(CThread& run);
// Forgets the run values (a run starts, or found no operating point): nothing is shown any more;
// the records and their moves stay.
void ClearShownValues(CCTDoc& doc);
// The notice that the run values (not the circuit) changed: the views repaint.
CDocChange RunValuesChange();
// Whether a notice tells of an edit of the circuit (after which the values of the last run are no
// longer its values).
bool IsCircuitEdit(const CDocChange& change);

// Whether the document has run values to show and an option that shows them.
bool ShowsRunValues(const CCTDoc& doc);

// The text of a record as the options show it: the formatted current, or the lines "pg=", "pd=",
// "ps=" (non-zero ones) and the condition name joined by "\r\n"; "" when the record shows nothing
// (suppressed, hidden, its option off).
std::string ShownValueText(const CCTDoc& doc, const CShownValue& value);
// The voltage text of the net that reaches a pin at the point of the page ("" without a run value
// there); at a level above 1 the page of a macro's drawing inside the circuit, its nets those of
// the level's instance.
std::string NodeVoltageText(const CCTDoc& doc, int page, int x, int y, int level = 1);

// One run of the dynamic mode that is on, shown on a schematic: Dynamic DC computes the operating
// point, Dynamic AC the small-signal values at its frequency (the circuit's analysis opens for the
// run and closes after it), and the values are laid out for the schematic. A run that fails has
// reported why; the schematic then shows no run values. 0 or the status.
int ShowOperatingPoint(CCTDoc& doc);

// Reset Node Positions: every text the user moved goes back to its place and the hidden power,
// current and condition texts show again; suppressed currents stay suppressed.
// Whether a record changed.
bool ResetShownValues(CCTDoc& doc);
// Whether a component of the circuit has one of its own switches "ShowCurrent", "ShowPower",
// "ShowCondition" (its "Comp" section) off.
bool PartShowSwitchesOff(const CCTDoc& doc);
// Part of Reset Node Positions: every component's three switches on again. Whether one was off.
bool ResetPartShowSwitches(CCTDoc& doc);
// Whether a node's label (its number or voltage) stands away from its net, and Reset Node
// Positions' putting every one back (whether one moved).
bool NodeLabelsMoved(const CCTDoc& doc);
bool ResetNodeLabelOffsets(CCTDoc& doc);
