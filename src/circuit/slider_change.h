// What a slider does to its circuit, without windows: its range from the Min, Max and List texts,
// its step and log factor, the value at a trackbar position and the position of a value, the new
// value of a key, the target its Link names, and the change of the circuit as one undoable edit.
//
//   Link "R1" or "R1(RESISTANCE)"    a component attribute (the part's value attribute without one)
//   Link "PARAM RV"                   a symbol: the value of its .DEFINE or .PARAM statement
//   Link "D DMOD(IS)"                 a model parameter: the value of the parameter in the circuit's
//                                     .MODEL statement of that type and name
// Statements are found in the grid texts shown on the schematic and on the text pages in use; a
// change rewrites just the value's number in the statement, in the format it was typed in.
//
// A change (ApplySliderChange) saves the snapshot "Slider change for R1 to 2K", writes the printed
// value, marks the circuit changed and tells its windows; under the open analysis every run of the
// circuit then generates its netlist again before it runs (CCTDoc::MarkChanged), so that it takes
// the new value.
#pragma once
#include "analysis/slider_list.h"
#include "cirdata/circuit_records.h"

#include <cstdint>
#include <string>
#include <vector>

class CCTDoc;
class CCirRecord;
class CCirText;
class CThread;

// The key commands of a slider window.
constexpr int kSliderCmdLeft = 760;
constexpr int kSliderCmdRight = 761;
constexpr int kSliderCmdUp = 762;
constexpr int kSliderCmdDown = 763;
constexpr int kSliderCmdPageUp = 17650;
constexpr int kSliderCmdPageDown = 17651;
constexpr int kSliderCmdHome = 17655;
constexpr int kSliderCmdEnd = 17656;

// "When the slider method is set to Log, the Min and Max values must be greater than zero."
constexpr int kMsgSliderLogRange = 337;
const char* SliderLogRangeMessage();

// A value text of a slider (Min, Max, Default ...) in the circuit's context; false, and why, when it
// gives no finite number.
bool EvalSliderValue(const std::string& text, CThread* run, double* value, std::string* why);

// The range of a slider: its ends (min below max) and its current value.
struct CSliderRange {
    double current = 0.0;
    double min = 0.0;
    double max = 1.0;
    std::vector<double> list;   // the List method's values, in order
};

// The range of the slider: Linear and Log from the Min and Max texts, List from its values (min the
// first, max the last); the current value is the stored one once it is known, else 0; with Log a
// value not above 0 becomes 1e-6; ends in the wrong order are swapped and equal ends become min to
// min + 1. A text that does not evaluate leaves range untouched and returns its message ("" when
// all were read).
std::string GetSliderRange(const CSliderFloats& slider, CThread* run, CSliderRange& range);

// The step of the slider for a range of width rangeWidth: a percentage StepSize ("10%") is that
// share of |rangeWidth| (0% reads as 1%), any other text an absolute step; a step of 0 becomes 0.1;
// the sign is rangeWidth's.
double GetSliderStep(const CSliderFloats& slider, double rangeWidth, CThread* run);
// The Log method's factor: (max / min) raised to the step's share of the range (1% when 0).
double GetSliderLogFactor(const CSliderFloats& slider, double min, double max, CThread* run);

// A trackbar of length pixels from its low end (position 0) to its high end: the value at a position
// (Linear: cut to whole steps from min; Log: whole factors from min; List: the nearest value) and
// the position of a value.
double SliderValueAtPosition(const CSliderFloats& slider, const CSliderRange& range, double position,
                             double length, CThread* run);
double SliderPositionOfValue(const CSliderFloats& slider, const CSliderRange& range, double value, double length);

// The value a key command gives (Up/Right a step up, Down/Left a step down, Page Up and Down ten
// steps, Home min, End max), clamped into the range; false for a command that is no slider key or a
// List step past either end.
bool SliderKeyValue(const CSliderFloats& slider, const CSliderRange& range, int command, CThread* run, double* value);

// The target a Link names in the circuit.
// The value of a symbol's or model parameter's statement: where it stands (a grid text, or a text
// page of a section) and its place in that text.
struct CStatementValue {
    CCirText* text = nullptr;   // the grid text holding the statement, or null for a text page
    int section = -1;
    int page = -1;
    size_t begin = 0;           // the value's place in the text
    size_t end = 0;
    std::string head;           // the statement up to the value (".define RV ")
    std::string value;          // the value as typed
};

struct CSliderTarget {
    enum class Kind { kNone, kComponent, kSymbol, kModelParameter };
    Kind kind = Kind::kNone;
    std::string name;         // the part, the symbol or the model
    std::string attribute;    // the part's attribute or the model's parameter
    int32_t objectId = 0;     // the part's object id
    CStatementValue statement;   // a symbol's or model parameter's value
};

// The part of a ".define" or ".param" statement before its value (leading blanks, the keyword, a
// brace expression after ".define", the symbol, and "=" after ".param", each with the blanks after
// it); npos when the text at from is no such statement. The symbol goes to *symbol.
size_t FindDefineOrParam(const std::string& text, size_t from, std::string* symbol);

// The numeric literal a statement's value must be for a slider to change it ("1K", "2.2e-9",
// "10uF"); false for an expression ("{2*RA}", "RA*2") or any other text.
bool IsPlainNumberText(const std::string& text);

// The display name of a Link: its first "(" turned into "." and every ")" removed.
std::string SliderDisplayName(const std::string& link);

// Finds the target of the Link in the circuit; an empty text, or why it names none ("There is no
// part named R9 in the circuit." ...).
std::string ResolveSliderLink(CCTDoc& doc, const std::string& link, CSliderTarget& target);

// The target's present value; false (and why) when its text does not give a number.
bool SliderTargetValue(CCTDoc& doc, const CSliderTarget& target, double* value, std::string* why);

// The value printed with the slider's format, as the circuit is given it.
std::string FormatSliderValue(const CSliderFloats& slider, double value);

// RefreshSliderValue: the value-known flag and the stored value from the target; an empty text, or
// why the Link gives no value (the flag then stays clear).
std::string RefreshSliderValue(CSliderFloats& slider);

// What a change did.
struct CSliderChange {
    bool changed = false;    // the circuit took a new value
    std::string message;     // why not, when it was refused ("" when nothing needed doing)
    std::string action;      // the undo step's name ("Slider change for R1 to 2K")
    std::string printed;     // the value as the circuit took it
};

// ApplySliderChange: the value clamped into the range, printed with the format and written into the
// target as the undo step "Slider change for <Link> to <value>". Nothing changes for a value the slider holds already, and a
// refusal (a range or Link that cannot be read, a value its target cannot take) leaves the circuit
// and the stored value as they were. Sliders change the parts of schematic circuits.
CSliderChange ApplySliderChange(CCTDoc& doc, CSliderFloats& slider, double value);

// A change whose run failed is taken back while its undo step is still the current one: the circuit
// has the value it had before the change again (with no step to redo) and the slider reads it.
// Whether it was taken back.
bool TakeBackSliderChange(CCTDoc& doc, CSliderFloats& slider, const CSliderChange& change);

// The list in use: the dynamic mode's while one is on, else the open analysis kind's; null with
// neither.
CSliderList* SliderListInUse(CCTDoc& doc);
// The list of an analysis kind (0 to 7); null outside.
CSliderList* SliderListOfKind(CCTDoc& doc, int kind);

// The checks of the Slider dialog's OK, in the circuit's context: the Link names a target, Min and
// Max (or the List) evaluate, the range has width, a Log range lies above zero, Default evaluates.
// The first failure's message and the field it is about, or an empty message.
struct CSliderCheck {
    std::string message;
    int field = 0;   // kSliderFieldLink ...
};
constexpr int kSliderFieldLink = 1;
constexpr int kSliderFieldMin = 2;
constexpr int kSliderFieldMax = 3;
constexpr int kSliderFieldList = 4;
constexpr int kSliderFieldStep = 5;
constexpr int kSliderFieldDefault = 6;
CSliderCheck CheckSliderDefinition(CCTDoc& doc, const CSliderFloats& slider);

// ---- component sliders: the small sliders of batteries, resistors, inductors, capacitors and the
// independent current and voltage sources of a schematic, moved by the arrow keys of its view ----

// The component kinds that have a component slider: battery, resistor, inductor, capacitor, current
// source and voltage source.
bool HasComponentSlider(const CCirRecord& component);

// A component's value text read for a slider: the number at its start, a prefix "AC " or "DC " (any
// case) set aside; rebuild is the text around the number with "%s" in its place ("DC %s V" for
// "DC 5 V", "%" doubled) when there is a prefix or text after the number, else empty. An empty text
// reads 1; read is false when no number begins the text.
struct CComponentValue {
    double value = 1.0;
    std::string rebuild;
    std::string number;   // the number as typed
    bool read = true;
};
CComponentValue ReadComponentValue(const std::string& text);

// The component slider's range, centred on its base value (" SLIDER_ORG " when the component has
// it, else its present value): -base to 3 base, ends in the wrong order swapped, equal ends min to
// min + 1; current is the present value.
CSliderRange ComponentSliderRange(const CCirRecord& component, CThread* run);

// The linear step of a component slider: percent (0 reads as 1) of the range's width; a step of 0
// becomes 0.1.
double ComponentSliderStep(const CSliderRange& range, double percent);

// Writes a new value into the component as the undo step "Slider change for R1 to 2K": clamped into
// the range when clamp is set, printed in the format of the base value (" SLIDERORGFORMAT", kept on
// the component; at first derived from the value text as typed) and put into the value text through
// "SLIDERVALUEFORMAT" when the text has a prefix or a tail, so that only the number changes. Nothing
// changes when the text would stay the same.
CSliderChange ApplyComponentSliderChange(CCTDoc& doc, CCirRecord& component, double value, bool clamp);

// The first value of the component as " SLIDER_ORG " ("%g"), when it has none yet: its slider's
// range stays centred on it.
void KeepComponentSliderOrigin(CCirRecord& component);

// The Up and Down arrow keys on the selected grid texts that hold a ".define" or ".param"
// statement: each steps its value by percent of the range -value to 3 value around its first value
// (kept on the text the first time it is stepped, as a component slider's " SLIDER_ORG ", while
// its value is the one the keys left), printed in the format that first value was typed in, one
// undo step "Slider change for .define RV to 2K" each. How many changed; why a value could not be
// stepped (an expression, no number), in why.
int StepDefineTexts(CCTDoc& doc, const std::vector<CCirText*>& texts, bool up, double percent, std::string* why);

// The Up and Down arrow keys on the selected components (by object id): each one with a component
// slider keeps its first value as " SLIDER_ORG " and steps by percent of its range from its present
// value, one undo step each (schematic circuits only). How many changed; why a value could not be
// read or written, in why.
int StepComponentSliders(CCTDoc& doc, const std::vector<int32_t>& ids, bool up, double percent, std::string* why);

// Where a component slider lies on its page, in the page's pixels: a track 48 long beside the
// component's pins, 16 from their axis (under a component whose pins run across, right of one whose
// pins run down), its low end left or at the bottom, and the knob's centre at the value.
struct CComponentSliderPlace {
    CPixelPoint low;       // the track's low end
    CPixelPoint high;      // its high end
    CPixelPoint knob;      // the knob's centre
    bool across = true;    // the track runs across the page (else up and down)
};
constexpr int kComponentSliderTrack = 48;
constexpr int kComponentSliderOffset = 16;
constexpr int kComponentKnobAlong = 4;    // half sizes of the knob along and across its track
constexpr int kComponentKnobAcross = 8;
// False for a component without a slider or without two pins.
bool ComponentSliderPlace(const CCirRecord& component, CThread* run, CComponentSliderPlace* place);
// The value at a point over the track (within the knob's half sizes of it); false elsewhere. With
// anywhere set a point off the track gives the value of the nearest place on it (a drag).
bool ComponentSliderValueAt(const CCirRecord& component, CThread* run, CPixelPoint point, bool anywhere, double* value);
