/*
 * Turns one schematic element (a switch, meter, bar, lamp, LED, relay, motor or loop-gain probe)
 * into ordinary devices of a run, and answers later questions about its nodes, currents and
 * settings. ExpandDisplayPart checks the kind and the pins, puts a part object into its family and
 * hands an Expansion to the expander of that kind. The Expansion carries a status, and the steps
 * that make nodes and devices return early once it holds a failure. The expanders also fill the
 * part's lists of sense sources and contact resistors. TerminalCurrent and SetSwitchResistances
 * pick from those lists by position, so the order in which an expander makes its devices must stay
 * matched to them.
 */
#include "models/display_parts.h"

#include "models/device_support.h"
#include "models/diode_devices.h"
#include "models/diode_equations.h"
#include "models/function_sources.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "models/passive_devices.h"
#include "models/spice_sources.h"
#include "models/switch_devices.h"
#include "run/component_expand.h"
#include "run/element_messages.h"
#include "netlist/run_object.h"
#include "run/value_eval.h"
#include "support/status_codes.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace {

// Component kinds served here.
constexpr int kCompDigitalLed = 125;
constexpr int kCompSevenSegment = 127;
constexpr int kCompSpst = 137;
constexpr int kCompSpdt = 138;
constexpr int kCompDpst = 139;
constexpr int kCompTrafficLight = 140;
constexpr int kCompAnalogLed = 141;
constexpr int kCompMeter = 142;
constexpr int kCompBar = 143;
constexpr int kCompRelay = 144;
constexpr int kCompMotor = 145;
constexpr int kCompLoopGainProbe = 155;
// The kind written on the motor's function source; it is not one of the kinds ExpandDisplayPart
// accepts.
constexpr int kCompNFVRow = 37;

// Attribute kinds read here (besides those of support/cir_object.h).
constexpr int kAttrTurnOn = 62;
constexpr int kAttrHigh = 64;
constexpr int kAttrLow = 65;
constexpr int kAttrLin = 66;
constexpr int kAttrIon = 67;
constexpr int kAttrIoff = 68;
constexpr int kAttrRpspv = 71;
constexpr int kAttrScale = 74;
constexpr int kAttrAutoScale = 75;
constexpr int kAttrColor = 76;
constexpr int kAttrRmotor = 78;
constexpr int kAttrLmotor = 79;
constexpr int kAttrInputResistance = 89;
constexpr int kAttrRin = 91;
constexpr int kAttrBidirectional = 92;

constexpr int kMsgBadValue = 10872;   // "%EBad '%s'."
// The reciprocal of the thermal voltage at 27 degrees: the LED's diode is made to carry IF at VF.
constexpr double kInverseThermalVoltage = 38.66377977111042;

// Compares without regard to letter case, so a STATE of "closed" or "CLOSED" counts as "Closed".
bool SameText(const std::string& a, const char* b)
{
    // Equal lengths are settled first, which keeps the index into b within its text in the loop
    // below.
    if (a.size() != std::strlen(b))
        return false;
    // The casts matter: toupper is undefined for a negative char other than EOF, which a plain
    // char can hold for a non-ASCII byte.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Strips spaces and tabs only. A text of nothing but blanks becomes empty, which Value then treats
// like a missing attribute.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The expansion of one part: the shared steps and the first failure, kept so that a chain of steps
// tests once.
class Expansion {
public:
    // Holds references to the run, the element and the part, so it must not outlive them;
    // ExpandDisplayPart keeps it on the stack for one expansion. The part name becomes the prefix
    // of the device names: a part named RELAY1 gets RELAY1.V1, RELAY1.L and so on.
    Expansion(CThread& run, CCirRecord& element, CDisplayPart& part) : run(run), element(element), part(part)
    {
        name = element.GetAttrValue(CirAttr(kAttrPart));
    }

    // An attribute evaluated as a number; an empty attribute gives 0. A text that does not
    // evaluate is reported with the attribute's name.
    double Value(int attribute, const char* attributeName)
    {
        // After a failure no further attribute is evaluated, so the user sees the first bad value
        // and not a string of later ones.
        if (status != kStatusOk)
            return 0.0;
        const std::string text = Trimmed(run.ExpandAttribute(&element, CirAttr(attribute)));
        if (text.empty())
            return 0.0;
        return Number(text, attributeName);
    }
    // Unlike Value, this does not test the status first, so a caller that chains several calls has
    // to test it in between, as ExpandAnalogLed does, or a later failure would replace the first.
    double Number(const std::string& text, const char* what)
    {
        char* message = nullptr;
        const double value = EvalValueErr(text.c_str(), &message, &run, false);
        // A message is the sign of failure, since 0 is also a valid result. The text belongs to
        // the caller and is freed here; the report uses the attribute's name instead.
        if (message) {
            std::free(message);
            status = ReportElementError(&run, &element, kMsgBadValue, what);
            return 0.0;
        }
        return value;
    }
    std::string Text(int attribute) { return Trimmed(run.ExpandAttribute(&element, CirAttr(attribute))); }
    int Status() const { return status; }

    // Gives 0, the ground node, when no node could be made. Callers may pass that number on
    // without a test, because once status holds a failure the device steps make nothing.
    int Node(const char* suffix)
    {
        if (status != kStatusOk)
            return 0;
        const int node = NewInternalNode(run, &element, suffix, &status);
        return node < 0 ? 0 : node;
    }
    // Makes a 0 V source whose branch current is the current through the terminal, from a to b.
    // Only a source that was really made is appended, so an index into senses counts the
    // successful calls in their order.
    CSpiceSource* Sense(int a, int b, const char* aux)
    {
        if (status != kStatusOk)
            return nullptr;
        CSpiceSource* source = run.deviceFamilies.spiceSource.NewDevice(a, b, true, 0.0, name + "." + aux);
        if (!source)
            status = kStatusOutOfMemory;
        else
            part.senses.push_back(source);
        return source;
    }
    // Null after any failure, including an earlier one. Noise is switched off on the resistors
    // made here.
    CResistorDevice* Resistor(int a, int b, double ohms, const char* aux)
    {
        if (status != kStatusOk)
            return nullptr;
        CResistorDevice* resistor = run.deviceFamilies.resistor.NewDevice(a, b, ohms, name + "." + aux);
        if (!resistor)
            status = kStatusOutOfMemory;
        else
            resistor->noise = false;
        return resistor;
    }
    void Inductor(int a, int b, double henries, const char* aux)
    {
        if (status == kStatusOk && !run.deviceFamilies.inductor.NewDevice(a, b, henries, name + "." + aux))
            status = kStatusOutOfMemory;
    }
    // Keeps the resistance finite and positive: an option of zero or less falls back to 1e12 ohms.
    double NodeToGround() const { return run.options.rNodeGnd > 0.0 ? run.options.rNodeGnd : 1e12; }
    // With gmin at 1e-12 this gives 1e12 ohms, the same figure used when gmin is zero or negative
    // and cannot be inverted.
    double InverseGmin() const { return run.options.gmin > 0.0 ? 1.0 / run.options.gmin : 1e12; }

    CThread& run;
    CCirRecord& element;
    CDisplayPart& part;
    std::string name;
    int status = kStatusOk;
};

// RON when STATE is Closed, else ROFF.
double SwitchResistance(Expansion& e)
{
    // Any text other than "Closed", an empty one included, counts as open.
    return SameText(e.Text(kAttrState), "Closed") ? e.part.ron : e.part.roff;
}

void ExpandSpst(Expansion& e)
{
    const int inner = e.Node("_S_INT");
    const double r = SwitchResistance(e);
    // The result is stored even when it is null after a failure; SetSwitchResistances tests for
    // that before it writes.
    e.part.switchResistors.push_back(e.Resistor(inner, e.part.pins[1], r, "R1"));
    e.Sense(e.part.pins[0], inner, "V1");
    // Ties the inner node to ground, so that it keeps a resistive path of its own beside the
    // contact, whatever the contact's resistance.
    e.Resistor(inner, 0, e.NodeToGround(), "R2");
}

// The contacts are A to C and B to C, and one of them is always at RON and the other at ROFF. With
// RON 1 and ROFF 1e9, "Up" gives 1 ohm from A to C and 1e9 from B to C; any other STATE swaps
// them.
void ExpandSpdt(Expansion& e)
{
    const int r1 = e.Node("_R1_INT");
    const int r2 = e.Node("_R2_INT");
    const int r3 = e.Node("_R3_INT");
    const bool up = SameText(e.Text(kAttrState), "Up");
    e.part.switchResistors.push_back(e.Resistor(r1, r3, up ? e.part.ron : e.part.roff, "R1"));
    // The three sense sources are made in pin order A, B, C, because TerminalCurrent answers IA,
    // IB and IC from positions 0, 1 and 2. Each measures the current from its pin into the part.
    e.Sense(e.part.pins[0], r1, "V1");
    e.part.switchResistors.push_back(e.Resistor(r2, r3, up ? e.part.roff : e.part.ron, "R2"));
    e.Sense(e.part.pins[1], r2, "V2");
    e.Sense(e.part.pins[2], r3, "V3");
    e.Resistor(r1, 0, e.NodeToGround(), "R3");
    e.Resistor(r2, 0, e.NodeToGround(), "R4");
    e.Resistor(r3, 0, e.NodeToGround(), "R5");
}

void ExpandDpst(Expansion& e)
{
    const int r1 = e.Node("_R1_INT");
    const int r2 = e.Node("_R2_INT");
    // One STATE drives both poles, so the resistance is worked out once and used for the contact
    // between pins 0 and 1 and the one between pins 2 and 3.
    const double r = SwitchResistance(e);
    e.part.switchResistors.push_back(e.Resistor(r1, e.part.pins[1], r, "R1"));
    e.Sense(e.part.pins[0], r1, "V");
    e.part.switchResistors.push_back(e.Resistor(r2, e.part.pins[3], r, "R2"));
    e.Sense(e.part.pins[2], r2, "V_2");
    e.Resistor(r1, 0, e.NodeToGround(), "R3");
    e.Resistor(r2, 0, e.NodeToGround(), "R4");
}

void ExpandMeter(Expansion& e)
{
    CDisplayPart& part = e.part;
    part.scale = e.Text(kAttrScale);
    // The scale is a multiplier letter (m, u, k ...): "1" followed by it must evaluate.
    if (!part.scale.empty())
        e.Number("1" + part.scale, "SCALE");
    part.autoScale = SameText(e.Text(kAttrAutoScale), "On");
    part.low = e.Value(kAttrLow, "LOW");
    part.amps = SameText(e.Text(kAttrAmpsOrVolts), "Amps");
    // An ammeter should drop little voltage and a voltmeter draw little current: at 1 A the 0.001
    // ohm default drops 1 mV.
    double resistance = part.amps ? 0.001 : e.InverseGmin();
    // The text is tested before it is evaluated because Value gives 0 for an empty attribute, and
    // that would replace the default resistance.
    if (!e.Text(kAttrInputResistance).empty())
        resistance = e.Value(kAttrInputResistance, "INPUT_RESISTANCE");
    const int inner = e.Node("_NodeM");
    e.Sense(part.pins[0], inner, "V");
    e.Resistor(inner, part.pins[1], resistance, "R");
    part.high = e.Value(kAttrHigh, "HIGH");
}

void ExpandBar(Expansion& e)
{
    e.part.low = e.Value(kAttrLow, "LOW");
    e.part.high = e.Value(kAttrHigh, "HIGH");
    const int inner = e.Node("_BAR_INT");
    e.Sense(e.part.pins[0], inner, "V");
}

void ExpandTrafficLight(Expansion& e)
{
    // One number serves all three lamps.
    e.part.onThreshold = e.Value(kAttrTurnOn, "TURN-ON VOLTAGES");
    const char* nodes[3] = {"_NodeR", "_NodeY", "_NodeG"};
    const char* sources[3] = {"V1", "V2", "V3"};
    const char* resistors[3] = {"R1", "R2", "R3"};
    // Pins, nodes and sources run in the order red, yellow, green, on which both TerminalNode and
    // TerminalCurrent rely. The resistor carries the lamp current to ground: 5 V on a pin through
    // 1e12 ohms draws 5 pA.
    for (int lamp = 0; lamp < 3; ++lamp) {
        const int inner = e.Node(nodes[lamp]);
        e.Sense(e.part.pins[static_cast<size_t>(lamp)], inner, sources[lamp]);
        e.Resistor(inner, 0, e.NodeToGround(), resistors[lamp]);
    }
}

// The LED's colour text: name, VF, IF, RS, CJO; missing fields take "2", ".015", ".5ohm", "20pF".
void ExpandAnalogLed(Expansion& e)
{
    CDisplayPart& part = e.part;
    const int inner = e.Node("_PLUS_INT");
    // The defaults stay wherever a field is blank or absent. For example "red,1.8,,1ohm" gives VF
    // 1.8, IF .015, RS 1ohm and CJO 20pF.
    std::string fields[5] = {"", "2", ".015", ".5ohm", "20pF"};
    const std::string color = e.Text(kAttrColor);
    size_t start = 0;
    for (int i = 0; i < 5 && start <= color.size(); ++i) {
        const size_t comma = color.find(',', start);
        const std::string field = Trimmed(color.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!field.empty())
            fields[i] = field;
        if (comma == std::string::npos)
            break;
        // A comma at the very end makes start equal to the length, for which substr still returns
        // an empty text, so the field keeps its default.
        start = comma + 1;
    }
    const double vf = e.Number(fields[1], "COLOR");
    // The status is tested before each further number, because Number would otherwise evaluate on
    // and could report a second field.
    const double forward = e.Status() ? 0.0 : e.Number(fields[2], "COLOR");
    const double rs = e.Status() ? 0.0 : e.Number(fields[3], "COLOR");
    const double cjo = e.Status() ? 0.0 : e.Number(fields[4], "COLOR");
    if (e.Status())
        return;
    // The diode is made to carry IF at VF: its saturation current must be positive and finite.
    const double drop = vf - rs * forward;
    // Inverts the ideal diode equation I = IS * (exp(V / Vt) - 1) at the junction, whose voltage
    // is VF less the drop in RS. The defaults give 2 - 0.5 * 0.015 = 1.9925 V, an exponent of
    // about 77.04 and a saturation current near 5.2e-36 A.
    const double saturation = forward / (std::exp(drop * kInverseThermalVoltage) - 1.0);
    // The tests are written as negated comparisons so that a NaN fails them too. A junction
    // voltage above about 18.4 V overflows the exponential, the saturation current becomes 0 and
    // the colour text is refused; VF 20 with the default IF and RS is such a case.
    if (!(forward > 0.0) || !(rs >= 0.0) || !(cjo >= 0.0) || !(drop > 0.0) ||
        !(saturation > 0.0) || !std::isfinite(saturation)) {
        e.status = ReportElementError(&e.run, &e.element, kMsgBadValue, "COLOR");
        return;
    }
    CModel* model = e.run.ResolveModelDefault(&e.element, kModelDiode, -1, &e.status);
    if (!model) {
        if (e.status == kStatusOk)
            e.status = kStatusOutOfMemory;
        return;
    }
    // Writes a parameter and marks it as given. An index beyond either vector is skipped, not
    // written out of bounds.
    auto set = [&](int index, double value) {
        const size_t i = static_cast<size_t>(index);
        if (i < model->values.size())
            model->values[i] = value;
        if (i < model->given.size())
            model->given[i] = 1;
    };
    set(kDiodeRs, rs);
    set(kDiodeCjo, cjo);
    set(kDiodeIs, saturation);
    // Held slightly above VF, for example 2.002 for a VF of 2. OutputValue returns this figure
    // under the name VF.
    part.onThreshold = vf * 1.001;
    part.forwardCurrent = forward;
    const std::string diodeName = e.name + ".D";
    // The general out-of-memory status is used only when the call left no status of its own, so a
    // more precise failure is kept.
    if (!NewDiodeDevice(e.run, nullptr, inner, part.pins[1], "", model, &e.status, diodeName.c_str()) &&
        e.status == kStatusOk)
        e.status = kStatusOutOfMemory;
    e.Sense(part.pins[0], inner, "V");
}

void ExpandRelay(Expansion& e)
{
    CDisplayPart& part = e.part;
    part.lin = e.Value(kAttrLin, "LIN");
    part.ion = e.Value(kAttrIon, "ION");
    part.ioff = e.Value(kAttrIoff, "IOFF");
    part.ron = e.Value(kAttrRon, "RON");
    part.roff = e.Value(kAttrRoff, "ROFF");
    part.rin = e.Value(kAttrRin, "RIN");
    part.bidirectional = SameText(e.Text(kAttrBidirectional), "Yes");
    if (e.status != kStatusOk)
        return;
    // An empty RON or ROFF evaluates to 0 and is refused here. ION and IOFF must differ because
    // the switch changes state between the two; which of them is larger is not tested.
    if (!(part.ron > 0.0) || !(part.roff > 0.0))
        e.status = ReportElementError(&e.run, &e.element, kMsgBadValue, part.ron > 0.0 ? "ROFF" : "RON");
    else if (part.ion == part.ioff)
        e.status = ReportElementError(&e.run, &e.element, kMsgBadValue, "IOFF");
    if (e.status != kStatusOk)
        return;
    // Pins: Plus Output, Minus Output, Plus Input, Minus Input.
    const int rInt = e.Node("_R_INT");
    const int lInt = e.Node("_L_INT");
    // The coil's source must be the first one made: TerminalCurrent reads position 0 as IIN, and
    // its current also controls the output switch.
    CSpiceSource* coil = e.Sense(part.pins[2], rInt, "V1");
    e.Inductor(rInt, lInt, part.lin, "L");
    e.Resistor(lInt, part.pins[3], part.rin, "R");
    const int vInt = e.Node("_V_INT");
    if (e.status != kStatusOk)
        return;
    // The part owns this record from here on and deletes it in its destructor, so the failure
    // paths below free only the switch, which nothing else holds yet.
    part.controlRecord = new (std::nothrow) CCirRecord;
    auto* sw = new (std::nothrow) CWDevice;
    if (!part.controlRecord || !sw) {
        delete sw;
        e.status = kStatusOutOfMemory;
        return;
    }
    // The switch looks for its controlling branch through a circuit record, so this small one
    // stands in for the coil's source, which has no element of its own.
    part.controlRecord->device = coil;
    // The relay's own current-switch model, named by the relay's place in its family.
    CModel* model = e.run.ResolveModelDefault(&e.element, kModelISwitch, -1, &e.status);
    if (!model) {
        delete sw;
        if (e.status == kStatusOk)
            e.status = kStatusOutOfMemory;
        return;
    }
    char modelName[64];
    // The part joined its family before its expansion began, so the count gives each relay's model
    // a different number.
    std::snprintf(modelName, sizeof modelName, "$$$_$$$_WW_$_$_$%d", e.run.deviceFamilies[kFamilyRelay].count);
    model->name = modelName;
    const std::pair<int, double> values[] = {{kSwitchRon, part.ron},
                                             {kSwitchRoff, part.roff},
                                             {kSwitchOnThreshold, part.ion},
                                             {kSwitchOffThreshold, part.ioff}};
    // The same guarded write as for the LED's diode: the value and its given mark are stored only
    // where the model has that index.
    for (const auto& [index, value] : values) {
        const size_t i = static_cast<size_t>(index);
        if (i < model->values.size())
            model->values[i] = value;
        if (i < model->given.size())
            model->given[i] = 1;
    }
    sw->model = model;
    sw->nodePlus = vInt;
    sw->nodeMinus = part.pins[1];
    // The switch carries its own copies of the resistances and thresholds beside those in the
    // model, so both places have to be changed together.
    sw->ron = part.ron;
    sw->roff = part.roff;
    sw->onValue = part.ion;
    sw->offValue = part.ioff;
    sw->controlElement = part.controlRecord;
    sw->family = kFamilyWDevice;
    // The switch is complete before it is handed over; from this call on the family holds it and
    // it must not be deleted here.
    e.run.deviceFamilies.wDevice.AddDevice(sw);
    // Made after the coil's source, which puts the output current at position 1, where
    // TerminalCurrent reads IOUT.
    e.Sense(part.pins[0], vInt, "V2");
}

void ExpandMotor(Expansion& e)
{
    CDisplayPart& part = e.part;
    part.rpspv = e.Value(kAttrRpspv, "RPSPV");
    // Pins: Plus, Minus, Velocity.
    const int rInt = e.Node("_R_INT");
    const int lInt = e.Node("_L_INT");
    e.Sense(part.pins[0], rInt, "V1");
    const double rmotor = e.Value(kAttrRmotor, "RMOTOR");
    const double lmotor = e.Value(kAttrLmotor, "LMOTOR");
    e.Resistor(rInt, lInt, rmotor, "R");
    e.Inductor(lInt, part.pins[1], lmotor, "L");
    // Gives the Velocity pin a resistive path to ground beside the function source made below.
    e.Resistor(part.pins[2], 0, e.InverseGmin(), "RV");
    if (e.status != kStatusOk)
        return;
    char text[600];
    // With pins on nodes N1 and N2 and RPSPV 10 the text is V(N1,N2)*10, so 12 V across the motor
    // puts 120 V on the Velocity pin, one volt for each revolution per second.
    std::snprintf(text, sizeof text, "V(%s,%s)*%g", e.run.nodes.PinName(e.element.pins[0]).c_str(),
                  e.run.nodes.PinName(e.element.pins[1]).c_str(),
                  part.rpspv);
    part.velocityExpression = text;
    auto* source = new (std::nothrow) CFunctionSourceDevice;
    if (!source) {
        e.status = kStatusOutOfMemory;
        return;
    }
    source->kind = kCompNFVRow;
    source->plus = part.pins[2];
    source->minus = 0;
    source->element = &e.element;
    source->text = part.velocityExpression;
    source->family = kFamilyFunctionSource;
    e.run.deviceFamilies.functionSource.AddDevice(source);
}

// The probe the stability settings name breaks the loop: the injection node "_ol" joins Minus
// through Vol (0 V) and Plus through Vinj, and Iinj drives current into it from ground; the tests
// of the analysis give Vinj or Iinj an AC magnitude of 1 (ApplyLoopGainTest,
// models/loop_gain_probe.h). Any other probe is the 0 V source Vol between its pins.
void ExpandLoopGainProbe(Expansion& e)
{
    const CLoopGainState& settings = e.run.loopGainState;
    char scoped[256];
    const char* name = e.run.GetScopedPartNameBuf(&e.element, scoped, sizeof scoped);
    // Names are compared without regard to case, with the scoped name of the part. An empty
    // setting selects no probe, so each one then stays a plain 0 V link.
    e.part.selected = !settings.name.empty() && strcasecmp(name, settings.name.c_str()) == 0;
    if (!e.part.selected) {
        e.Sense(e.part.pins[0], e.part.pins[1], "Vol");
        return;
    }
    const int injectionNode = e.Node("_ol");
    e.part.probeNode = injectionNode;
    // Vol comes first here as in the unselected case, so the current "I" of a probe is the current
    // of Vol either way.
    e.Sense(injectionNode, e.part.pins[1], "Vol");
    e.Sense(injectionNode, e.part.pins[0], "Vinj");
    if (e.status != kStatusOk)
        return;
    // Iinj is a current source and so is kept in probeCurrent and not among the senses, whose
    // entries are read for their branch currents.
    e.part.probeCurrent = e.run.deviceFamilies.spiceSource.NewDevice(0, injectionNode, false, 0.0, e.name + ".Iinj");
    if (!e.part.probeCurrent)
        e.status = kStatusOutOfMemory;
}

// The result is also the index into the run's device families, so -1 must be caught before use, as
// ExpandDisplayPart does.
int FamilyOfKind(int kind)
{
    switch (kind) {
    case kCompDigitalLed:
        return kFamilyLed;
    case kCompSevenSegment:
        return kFamilySevenSeg;
    case kCompSpst:
        return kFamilySpstSwitch;
    case kCompSpdt:
        return kFamilySpdtSwitch;
    case kCompDpst:
        return kFamilyDpstSwitch;
    case kCompTrafficLight:
        return kFamilyTrafficLight;
    case kCompAnalogLed:
        return kFamilyAnalogLed;
    case kCompMeter:
        return kFamilyAnimatedMeter;
    case kCompBar:
        return kFamilyAnalogBar;
    case kCompRelay:
        return kFamilyRelay;
    case kCompMotor:
        return kFamilyMotor;
    case kCompLoopGainProbe:
        return kFamilyLoopGainProbe;
    default:
        return -1;
    }
}

// The default of 2 covers the two-terminal kinds. A new kind with another number of pins needs a
// case here, since the expanders index pins without a range test.
int PinCountOfKind(int kind)
{
    switch (kind) {
    case kCompDigitalLed:
        return 1;
    case kCompSevenSegment:
        return 7;
    case kCompSpdt:
    case kCompTrafficLight:
    case kCompMotor:
        return 3;
    case kCompDpst:
    case kCompRelay:
        return 4;
    default:
        return 2;
    }
}

} // namespace

CDisplayPart::CDisplayPart() = default;

// Deletes nothing but the control record. The sense sources, contact resistors and injection
// source were made through the run's families and are only referred to here.
CDisplayPart::~CDisplayPart()
{
    // The sense source the record stands for belongs to its own family (and may be gone).
    if (controlRecord)
        controlRecord->device = nullptr;
    delete controlRecord;
}

int CDisplayPart::TerminalNode(char pin) const
{
    // A letter past the part's last pin gives -1: the SPDT has three pins, so 'D' finds none.
    auto at = [&](size_t i) { return i < pins.size() ? pins[i] : -1; };
    switch (kind) {
    case kCompSpdt:
    case kCompDpst:
    case kCompSevenSegment:
        return pin >= 'A' && pin <= 'G' ? at(static_cast<size_t>(pin - 'A')) : -1;
    case kCompTrafficLight:
        return pin == 'R' ? at(0) : pin == 'Y' ? at(1) : pin == 'G' ? at(2) : -1;
    case kCompRelay:
        // The output pair as the part's two terminals; '1' to '4' the pins in their order (Plus
        // Output, Minus Output, Plus Input, Minus Input).
        if (pin >= '1' && pin <= '4')
            return at(static_cast<size_t>(pin - '1'));
        return pin == '+' ? at(0) : pin == '-' ? at(1) : -1;
    case kCompDigitalLed:
        return -1;
    // The SPST, meter, bar, analog LED, motor and probe come here. The motor's third pin,
    // Velocity, has no letter.
    default:
        return pin == '+' ? at(0) : pin == '-' ? at(1) : -1;
    }
}

// Names must match exactly, in capitals. The result points into the sense source itself, so it is
// good only as long as that device exists; it is null for an unknown name or a source that was not
// made.
CCurrentRecord* CDisplayPart::TerminalCurrent(const char* name)
{
    if (!name)
        return nullptr;
    auto sense = [&](size_t i) -> CCurrentRecord* { return i < senses.size() && senses[i] ? &senses[i]->currentRecord : nullptr; };
    const std::string n = name;
    switch (kind) {
    case kCompSpdt:
        return n == "IA" ? sense(0) : n == "IB" ? sense(1) : n == "IC" ? sense(2) : nullptr;
    case kCompDpst:
        return n == "IAB" || n == "I" ? sense(0) : n == "ICD" ? sense(1) : nullptr;
    case kCompTrafficLight:
        return n == "IR" ? sense(0) : n == "IY" ? sense(1) : n == "IG" ? sense(2) : nullptr;
    case kCompRelay:
        return n == "IIN" ? sense(0) : n == "IOUT" || n == "I" ? sense(1) : nullptr;
    case kCompDigitalLed:
    case kCompSevenSegment:
        return nullptr;
    default:
        return n == "I" ? sense(0) : nullptr;
    }
}

// The name alone decides, not the kind: a setting the part does not use still gives a valid
// pointer, to a field left at 0. Writing through the pointer changes the stored setting and not
// the devices already made from it; a changed RON takes effect when SetSwitchResistances next
// reads it.
double* CDisplayPart::OutputValue(const char* name)
{
    if (!name)
        return nullptr;
    const std::string n = name;
    if (n == "LOW")
        return &low;
    if (n == "HIGH")
        return &high;
    if (n == "RON")
        return &ron;
    if (n == "ROFF")
        return &roff;
    if (n == "ION")
        return &ion;
    if (n == "IOFF")
        return &ioff;
    if (n == "LIN")
        return &lin;
    if (n == "RIN")
        return &rin;
    if (n == "VF" || n == "TURNON")
        return &onThreshold;
    if (n == "IF")
        return &forwardCurrent;
    if (n == "RPSPV")
        return &rpspv;
    return nullptr;
}

bool SetSwitchResistances(CDisplayPart& part, const std::string& state)
{
    // Works only on a part that is linked into a family with an owner; a detached part has no run
    // whose solution could change.
    if (!part.header || !part.header->owner || !part.IsLinked())
        return false;
    // One entry for each contact resistor, in the order the expander stored them: for an SPDT the
    // A to C contact first, then B to C.
    std::vector<double> ohms;
    switch (part.kind) {
    case kCompSpst:
        ohms = {SameText(state, "Closed") ? part.ron : part.roff};
        break;
    case kCompDpst:
        ohms.assign(2, SameText(state, "Closed") ? part.ron : part.roff);
        break;
    case kCompSpdt: {
        const bool up = SameText(state, "Up");
        ohms = {up ? part.ron : part.roff, up ? part.roff : part.ron};
        break;
    }
    default:
        return false;
    }
    // An expansion that stopped early may have left fewer resistors than the kind needs.
    if (part.switchResistors.size() != ohms.size())
        return false;
    // As the expansion made them: the nominal value and the value in use.
    for (size_t k = 0; k < ohms.size(); ++k) {
        CResistorDevice* resistor = part.switchResistors[k];
        if (!resistor)
            return false;
        resistor->nominal = resistor->value = ohms[k];
    }
    return true;
}

// Returns kStatusOk or the status of the failure. Anything wrong with the kind or the pins is
// found before the run is touched by the part; a later failure leaves the part and the devices
// made so far in their families.
int ExpandDisplayPart(CThread& run, CCirRecord& element)
{
    const int family = FamilyOfKind(element.compKind);
    if (family < 0)
        return ReportElementError(&run, &element, kMsgKindNotSimulated);
    const int pinCount = PinCountOfKind(element.compKind);
    // Held by the smart pointer while the pins are resolved, so the early return for a missing
    // node frees it.
    auto part = std::unique_ptr<CDisplayPart>(new (std::nothrow) CDisplayPart);
    if (!part)
        return kStatusOutOfMemory;
    part->kind = element.compKind;
    part->element = &element;
    part->component = &element;
    part->family = family;
    // The digital displays' pins are digital nodes, which an analog run does not number.
    const bool digital = element.compKind == kCompDigitalLed || element.compKind == kCompSevenSegment;
    for (int pin = 0; pin < pinCount; ++pin) {
        const int node = ElementPinNode(run, element, pin);
        if (node < 0 && !digital)
            return ReportElementError(&run, &element, kMsgMissingNodes);
        // For the digital displays a negative node number is stored as it is, so the position in
        // the list still equals the pin number.
        part->pins.push_back(node);
    }
    // Ownership is given up before the part is added to its family. The addition has to come
    // before the expansion, since the relay's model name uses the family's count.
    CDisplayPart* device = part.release();
    run.deviceFamilies[family].AddDevice(device);
    element.device = device;
    Expansion e(run, element, *device);
    switch (element.compKind) {
    case kCompSpst:
    case kCompSpdt:
    case kCompDpst:
        device->ron = e.Value(kAttrRon, "RON");
        device->roff = e.Value(kAttrRoff, "ROFF");
        // RON is checked first and is the one named when both are wrong. With RON 1 and an empty
        // ROFF, which evaluates to 0, the message names ROFF.
        if (e.status == kStatusOk && (!(device->ron > 0.0) || !(device->roff > 0.0)))
            e.status = ReportElementError(&run, &element, kMsgBadValue, device->ron > 0.0 ? "ROFF" : "RON");
        // Called even after a bad resistance: the steps inside test the status, so no node or
        // device is made.
        if (element.compKind == kCompSpst)
            ExpandSpst(e);
        else if (element.compKind == kCompSpdt)
            ExpandSpdt(e);
        else
            ExpandDpst(e);
        break;
    case kCompMeter:
        ExpandMeter(e);
        break;
    case kCompBar:
        ExpandBar(e);
        break;
    case kCompTrafficLight:
        ExpandTrafficLight(e);
        break;
    case kCompAnalogLed:
        ExpandAnalogLed(e);
        break;
    case kCompRelay:
        ExpandRelay(e);
        break;
    case kCompMotor:
        ExpandMotor(e);
        break;
    case kCompLoopGainProbe:
        ExpandLoopGainProbe(e);
        break;
    default:
        break;   // digital LED and seven segment: their pins only
    }
    return e.status;
}
