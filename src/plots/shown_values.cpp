#include "plots/shown_values.h"

#include "circuit/analysis_session.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_properties.h"
#include "circuit/comp_queries.h"
#include "circuit/part_display.h"
#include "cirdata/object_file_data.h"
#include "components/comp_def.h"
#include "components/comp_kind_rows.h"
#include "engine/ac_load.h"
#include "expr/analysis_kinds.h"
#include "models/coupling_device.h"
#include "models/device_support.h"
#include "models/passive_devices.h"
#include "netlist/run_object.h"
#include "plots/animation_pause.h"
#include "plots/dynamic_mode.h"
#include "plots/limits_data.h"
#include "plots/plot_default_records.h"
#include "plots/shown_statistics.h"
#include "results/device_table.h"
#include "run/device_instance.h"
#include "support/attr_kinds.h"
#include "support/doc_change.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"
#include "support/workspace_state.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <strings.h>

namespace {

constexpr int kKindGround = 18;
constexpr int kKindBlank = 47;
constexpr int kKindHidden155 = 155;
constexpr int kKindNoCounting = 141;
constexpr int kAtPartText = -1;

// The currents a component kind shows: the device's terminal name and the pin whose position the
// text takes (kAtPartText: beside the PART text).
struct CPlacedCurrent {
    const char* name;
    int pin;
};
struct CKindCurrents {
    std::vector<const char*> kinds;
    std::vector<CPlacedCurrent> currents;
    bool condition = false;
};

const std::vector<CKindCurrents>& KindCurrents()
{
    static const std::vector<CKindCurrents> table = {
        {{"Battery", "Resistor", "Inductor", "Capacitor", "ISpice", "Pulse source", "User source", "Sine source",
          "Isource", "IofV", "IofI", "VofV", "VofI", "VSpice", "ANALOG STATE", "ANIMATED SPST SWITCH",
          "WAV File Source", "V", "I", "G", "F", "E", "H"},
         {{"I", kAtPartText}},
         false},
        {{"Diode", "Switch", "S", "W", "DIGITAL SWITCH"}, {{"I", kAtPartText}}, true},
        {{"NPN", "PNP", "NPNT", "PNPT"}, {{"IB", 1}, {"IC", 0}, {"IE", 2}}, true},
        {{"NPN4", "PNP4", "NPN4T", "PNP4T"}, {{"IS", 3}, {"IB", 1}, {"IC", 0}, {"IE", 2}}, true},
        {{"PMOS", "NMOS"}, {{"IG", 1}, {"ID", 0}, {"IS", 2}, {"IB", 3}}, true},
        {{"PJFET", "NJFET", "GaAsFET"}, {{"IG", 1}, {"ID", 0}, {"IS", 2}}, true},
        {{"IGBT"}, {{"IC", 0}, {"IG", 1}, {"IE", 2}}, false},
        {{"Tline"}, {{"IA", 0}, {"IB", 2}}, false},
        {{"Opamp"}, {}, true},
        {{"SAMPLE_AND_HOLD"}, {{"I", kAtPartText}}, false},
        {{"ANIMATED SPDT SWITCH"}, {{"IA", 0}, {"IB", 1}, {"IC", 2}}, false},
        {{"ANIMATED DPST SWITCH"}, {{"IAB", 0}, {"ICD", 2}}, false},
        {{"ANIMATED TRAFFIC LIGHT"}, {{"IR", 0}, {"IY", 1}, {"IG", 2}}, false},
        {{"ANIMATED ANALOG LED", "ANIMATED METER", "ANIMATED ANALOG BAR", "ANIMATED DC MOTOR"}, {{"I", 0}}, false},
        {{"ANIMATED RELAY"}, {{"IIN", 2}, {"IOUT", 0}}, false},
    };
    return table;
}

// The row of the component's kind; null for kinds that show nothing.
const CKindCurrents* CurrentsOfKind(int compKind)
{
    const char* name = CompKindName(compKind);
    if (!name || !*name)
        return nullptr;
    for (const CKindCurrents& row : KindCurrents())
        for (const char* kind : row.kinds)
            if (strcasecmp(kind, name) == 0)
                return &row;
    return nullptr;
}

struct CPoint {
    int x = 0, y = 0;
};

CPoint PartPosition(const CCirRecord& part)
{
    if (part.FileData())
        return {part.FileData()->x, part.FileData()->y};
    if (!part.PinPoints().empty())
        return {part.PinPoints()[0].x, part.PinPoints()[0].y};
    return {};
}

// The position of the attribute's text: the part's position plus its offset; null when the part
// has no such attribute.
bool AttrPoint(const CCirRecord& part, const char* attr, CPoint& point)
{
    const CCirAttrValue* entry = part.FindAttr(CirAttrKindFromName(attr));
    if (!entry)
        return false;
    const CPoint at = PartPosition(part);
    point = {at.x + entry->Place().offsetX, at.y + entry->Place().offsetY};
    return true;
}

CShownQuantity Quantity(CComplex last, CComplex ac)
{
    CShownQuantity block;
    block.last = last.re;
    block.lastImag = last.im;
    block.lastAc = ac.re;
    block.lastAcImag = ac.im;
    return block;
}

// The block with the RMS, average and peak values the run collected of the quantity (a device's,
// or a node's with a null device).
CShownQuantity WithStatistics(CShownQuantity block, const CThread& run, const CDeviceInstance* device,
                              const std::string& name)
{
    if (const CValueRecord* record = FindShownStatistic(run, device, name.c_str())) {
        block.rms = record->rms;
        block.average = record->average;
        block.peak = record->peak;
    }
    return block;
}

// The run's number of the net that the pin of an element of a level was bound to (its entry of
// the run's pin nodes, else the scoped name it carries); -1 when the pin is bound to none.
int LevelPinNode(const CThread& run, const CCirRecord& part, size_t pin)
{
    const CElementPin& bound = part.pins[pin];
    if (bound.nodeIndex >= 0 && bound.nodeIndex < run.nodes.count)
        return run.nodes.entries[static_cast<size_t>(bound.nodeIndex)].number;
    return bound.node.empty() ? -1 : run.FindNodeNumber(bound.node.c_str(), part.level, 0);
}

// One layout pass over the components of the run section and of the levels of its instances.
class CLayout {
public:
    CLayout(CCTDoc& doc, CThread& run) : doc_(doc), run_(run) {}

    void Run()
    {
        CountPins();
        for (CLinkNode* link = doc_.circuit.objectList.head; link; link = link->next) {
            CCirRecord* part = ObjectOfNode(link);
            if (part && Shown(*part))
                Place(*part);
        }
    }

private:
    bool Shown(const CCirRecord& part) const
    {
        if (part.kind != kObjComponent || part.disabled || (part.flags & kObjectHidden) || part.level < 1 ||
            !part.device)
            return false;
        // A level's parts lie in the section of their macro's circuit.
        if ((part.level == 1 && part.section != doc_.shownRun.section) || !run_.IsObjectOnSchematicPage(part))
            return false;
        return part.compKind != kKindGround && part.compKind != kKindBlank && part.compKind != kKindHidden155;
    }

    void CountPins()
    {
        for (CLinkNode* link = doc_.circuit.objectList.head; link; link = link->next) {
            const CCirRecord* part = ObjectOfNode(link);
            if (!part || part->kind != kObjComponent || part->section != doc_.shownRun.section ||
                part->compKind == kKindNoCounting)
                continue;
            for (size_t pin = 0; pin < part->NodeArray().size(); ++pin)
                if (const int32_t node = Net(*part, pin); node > 0) {
                    if (static_cast<size_t>(node) >= counters_.size())
                        counters_.resize(static_cast<size_t>(node) + 1, 0);
                    ++counters_[static_cast<size_t>(node)];
                }
        }
    }

    // The net of a pin as the counters know it: the run's net of a level's part (its own node
    // numbers are the macro's), a part's node of the circuit's own.
    int32_t Net(const CCirRecord& part, size_t pin) const
    {
        if (part.level > 1)
            return pin < part.pins.size() ? LevelPinNode(run_, part, pin) : -1;
        return part.NodeArray()[pin];
    }

    // The counter of a net; null for node 0 (ground) and nets no pin counted.
    int* Counter(int32_t node)
    {
        return node > 0 && static_cast<size_t>(node) < counters_.size() ? &counters_[static_cast<size_t>(node)] : nullptr;
    }

    bool Shared(int32_t node)
    {
        const int* counter = Counter(node);
        return counter && *counter == 0;
    }

    // Whether the current at the pin of a two-pin part is one a neighbour already shows.
    bool SharedCurrent(const CCirRecord& part, int pin)
    {
        if (part.NodeArray().size() != 2)
            return false;
        if (pin >= 0)
            return Shared(Net(part, static_cast<size_t>(pin)));
        return Shared(Net(part, 0)) || Shared(Net(part, 1));
    }

    void ClearPairs(const CCirRecord& part)
    {
        for (size_t pin = 0; pin < part.NodeArray().size(); ++pin)
            if (int* counter = Counter(Net(part, pin)); counter && *counter == 2)
                *counter = 0;
    }

    // A transformer shows the current and the stored power of each of its windings (the two
    // inductors its part became): the primary (pins 2 and 3) and the secondary (pins 0 and 1).
    void PlaceTransformer(CCirRecord& part)
    {
        const auto* coupling = dynamic_cast<const CCouplingDevice*>(part.device);
        if (!coupling || coupling->inductors.size() != 2 || part.NodeArray().size() != 4 || part.PinPoints().size() != 4 ||
            !part.compDef || part.compDef->pins.size() != 4)
            return;
        index_ = 0;
        const int o = part.FileData() ? part.FileData()->orientation : 0;
        const CPoint at = PartPosition(part);
        const auto windingPoint = [&](bool secondary) {
            const CPixelPoint offset = TransformerWindingOffset(*part.compDef, o, secondary);
            return CPoint{at.x + offset.x, at.y + offset.y};
        };
        const CPoint pointA = windingPoint(true);
        const CPoint pointB = windingPoint(false);
        const bool showsCurrent = PartDisplays(part, CPartDisplay::kCurrent);
        const auto winding = [&](CDeviceInstance* inductor, int powerPin, int firstNode, CPoint currentAt) {
            if (!inductor)
                return;
            const CDevicePowerTerms terms = DevicePowerTerms(run_, *inductor);
            const CShownQuantity power[3] = {
                {}, {}, WithStatistics(Quantity(terms.stored, terms.storedAc), run_, inductor, "PS")};
            const CPixelPoint pin = part.PinPoints()[static_cast<size_t>(powerPin)];
            Set(part, kShownStoredPower, power, 0, {pin.x, pin.y});
            CComplex present, ac;
            if (!DeviceTerminalCurrent(*inductor, "I", present, ac))
                return;
            int flags = kShownCurrent;
            if (!showsCurrent || Shared(Net(part, static_cast<size_t>(firstNode))) ||
                Shared(Net(part, static_cast<size_t>(firstNode) + 1)))
                flags |= kShownSuppressed;
            for (int node = firstNode; node < firstNode + 2; ++node)
                if (int* counter = Counter(Net(part, static_cast<size_t>(node))); counter && *counter == 2)
                    *counter = 0;
            const CShownQuantity current[3] = {WithStatistics(Quantity(present, ac), run_, inductor, "I"), {}, {}};
            Set(part, flags, current, 0, currentAt);
        };
        winding(coupling->inductors[0], 2, 2, pointB);
        winding(coupling->inductors[1], 0, 0, pointA);
    }

    void Place(CCirRecord& part)
    {
        if (part.compKind == kCompTransformer) {
            PlaceTransformer(part);
            return;
        }
        const CKindCurrents* row = CurrentsOfKind(part.compKind);
        if (!row)
            return;
        index_ = 0;
        CDeviceInstance& device = *part.device;
        const bool showsCurrent = PartDisplays(part, CPartDisplay::kCurrent);
        for (const CPlacedCurrent& current : row->currents) {
            CComplex present, ac;
            if (!DeviceTerminalCurrent(device, current.name, present, ac))
                continue;
            CPoint at;
            if (current.pin == kAtPartText) {
                if (!AttrPoint(part, "PART", at))
                    continue;
                at.x = at.x < 0 ? 1 : at.x;
                at.y = at.y < 0 ? 1 : at.y;
            } else if (static_cast<size_t>(current.pin) < part.PinPoints().size()) {
                at = {part.PinPoints()[static_cast<size_t>(current.pin)].x, part.PinPoints()[static_cast<size_t>(current.pin)].y};
            } else {
                continue;
            }
            int flags = kShownCurrent;
            if (!showsCurrent || SharedCurrent(part, current.pin))
                flags |= kShownSuppressed;
            if (part.NodeArray().size() == 2)
                ClearPairs(part);
            const CShownQuantity blocks[3] = {WithStatistics(Quantity(present, ac), run_, &device, current.name), {}, {}};
            Set(part, flags, blocks, 0, at);
        }
        // The powers and the condition beside the value (or model, or part) text.
        CPoint at;
        const char* const anchors[] = {"VALUE", "RESISTANCE", "INDUCTANCE", "CAPACITANCE", "COUPLING",
                                       "MODEL", "PART", "ZEXP", "INPUT EXPR"};
        bool anchored = false;
        for (const char* anchor : anchors)
            if ((anchored = AttrPoint(part, anchor, at)))
                break;
        if (!anchored)
            return;
        const CDevicePowerTerms terms = DevicePowerTerms(run_, device);
        const CShownQuantity blocks[3] = {
            WithStatistics(Quantity(terms.dissipated, terms.dissipatedAc), run_, &device, "PD"),
            WithStatistics(Quantity(terms.generated, terms.generatedAc), run_, &device, "PG"),
            WithStatistics(Quantity(terms.stored, terms.storedAc), run_, &device, "PS")};
        Set(part, kShownPowers | (row->condition ? kShownCondition : 0), blocks,
            row->condition ? ConditionIndex(terms.condition) : 0, at);
    }

    // Takes the next record of the part for the value: one laid out at the same place with the same
    // flags before keeps its move.
    void Set(CCirRecord& part, int flags, const CShownQuantity (&blocks)[3], int condition, CPoint at)
    {
        if ((flags & kShownPowers) && !PartDisplays(part, CPartDisplay::kPower))
            flags |= kShownPowerHidden;
        if ((flags & kShownCurrent) && !PartDisplays(part, CPartDisplay::kCurrent))
            flags |= kShownCurrentHidden;
        if ((flags & kShownCondition) && !PartDisplays(part, CPartDisplay::kCondition))
            flags |= kShownConditionHidden;
        std::vector<CShownValue>& records = EditShownValues(part);
        if (records.size() <= index_)
            records.resize(index_ + 1);
        for (size_t i = index_; i < records.size(); ++i)
            if (!records[i].Free() && LayoutFlags(records[i].flags) == LayoutFlags(flags) && records[i].x == at.x &&
                records[i].y == at.y) {
                std::swap(records[i], records[index_]);
                break;
            }
        CShownValue& record = records[index_];
        if (!(LayoutFlags(record.flags) == LayoutFlags(flags) && record.x == at.x && record.y == at.y) &&
            !record.Free()) {
            const auto free = std::find_if(records.begin() + static_cast<std::ptrdiff_t>(index_) + 1, records.end(),
                                           [](const CShownValue& value) { return value.Free(); });
            if (free != records.end()) {
                std::swap(*free, record);
            } else {
                records.emplace_back();
                std::swap(records.back(), records[index_]);
            }
        }
        CShownValue& target = records[index_];
        target.flags = flags;
        std::copy(std::begin(blocks), std::end(blocks), std::begin(target.blocks));
        target.x = at.x;
        target.y = at.y;
        target.condition = condition;
        target.stamp = doc_.shownRun.stamp;
        ++index_;
    }

    // The flags that tell a layout's records apart (what a part's switches hide aside).
    static int LayoutFlags(int flags) { return flags & (kShownPowers | kShownCurrent | kShownCondition); }

    CCTDoc& doc_;
    CThread& run_;
    std::vector<int> counters_;
    size_t index_ = 0;
};

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Format(const CCTDoc& doc, CComplex value, bool magnitude)
{
    // The circuit's own format of shown values, else the program's.
    CNumFormat format;
    format.Set(CircuitFormatText(doc, 0).c_str());
    // Small-signal values as the display choices of Dynamic AC say.
    if (doc.shownRun.complex)
        return FormatComplexValue(DynamicChoicesOf(&doc), format.digits, format.letter, value.re, value.im);
    if (magnitude)
        value.re = std::fabs(value.re);
    return FormatDynamicValue(DynamicChoicesOf(&doc), format.digits, format.letter, value.re, value.im);
}

} // namespace

CPixelPoint TransformerWindingOffset(const CCompDef& definition, int orientation, bool secondary)
{
    const int o = orientation;
    const size_t first = secondary ? 0 : 2;
    if (definition.pins.size() < first + 2)
        return {};
    const int x0 = definition.pins[first].x, y0 = definition.pins[first].y;
    const int x1 = definition.pins[first + 1].x, y1 = definition.pins[first + 1].y;
    // Beside the middle of the winding's pins (grid units of 8 pixels); a winding drawn upright
    // has its text moved off the winding, by the part's turn.
    int x = 8 * x0 + (8 * x1 - 8 * x0) / 2;
    int y = 8 * y0 + (8 * y1 - 8 * y0) / 2 - (secondary ? 4 : 5);
    if (x0 == x1) {
        const bool odd = (o & 1) != 0;
        if (odd)
            y = (o == 1 || o == 5) ? 8 * y1 : 8 * y0 + 4;
        if (secondary)
            x += odd ? 12 : 8;
        else
            x -= odd ? 8 : (o == 0 ? 32 : 16);
    }
    CPixelPoint turned;
    RotateOffset(o, &turned.x, &turned.y, x, y);
    return turned;
}

CShownOptions ShownOptionsOf(const CCTDoc& doc)
{
    CShownOptions options;
    options.voltages = CircuitDisplaySwitch(doc, kShowVoltagesKey, false);
    options.current = CircuitDisplaySwitch(doc, kShowCurrentKey, false);
    options.power = CircuitDisplaySwitch(doc, kShowPowerKey, false);
    options.condition = CircuitDisplaySwitch(doc, kShowConditionKey, false);
    return options;
}

const char* ConditionName(int index)
{
    static constexpr const char* kNames[] = {"SAT", "ON", "OFF", "HOT", "ZENER", "LIN", "WEAK", "TRANS", "SUB", "ACC"};
    return index >= 1 && index <= static_cast<int>(std::size(kNames)) ? kNames[index - 1] : "";
}

int ConditionIndex(const std::string& name)
{
    for (int index = 1; index <= 10; ++index)
        if (name == ConditionName(index))
            return index;
    return 0;
}

CComplex GetShownQuantity(const CCTDoc& doc, const CShownQuantity& block, int measure)
{
    // A statistic the run did not collect shows the last value.
    if (!doc.shownRun.transient || (measure >= 1 && measure <= 3 && !doc.shownRun.collected[measure - 1]))
        measure = 0;
    switch (measure) {
    case 0:
        return doc.shownRun.complex ? CComplex{block.lastAc, block.lastAcImag} : CComplex{block.last, block.lastImag};
    case 1: return {block.rms, 0.0};
    case 2: return {block.average, 0.0};
    case 3: return {block.peak, 0.0};
    default: return {};
    }
}

void BuildShownValues(CCTDoc& doc)
{
    CThread* main = doc.GetThread();
    if (!main)
        return;
    CThread& run = *main;
    CShownRunState& state = doc.shownRun;
    state.section = std::max(0, run.GetRunSection());
    // Dynamic DC solves its operating point through the transient route, Dynamic AC as an AC run.
    const int dynamic = WorkspaceState().dynamicMode.mode;
    state.transient = dynamic < 0 && run.AnalysisKindNow() == kAnalysisTransient;
    const bool ac = dynamic == kDynamicAc || (dynamic < 0 && run.AnalysisKindNow() == kAnalysisAc);
    state.complex = ac;
    // An AC run forms its devices' small-signal currents and powers only for a reader: from this
    // point on it forms them at every point, and this point's now.
    if (ac && dynamic < 0 && !(run.deviceMarkSummary & kMarkAcValues)) {
        run.SetDeviceFlags(kMarkAcValues);
        if (const int status = ACPower(run); status != kStatusOk) {
            // Reported (a status reported already is not shown twice); the point shows no values.
            WaitDialog(&run, 0, "E", status);
            state.exist = false;
            return;
        }
    }
    state.pinVoltages.clear();
    // The nets of the run by name, then each drawn pin's net as the run numbered it.
    struct CNet {
        std::string name;
        CComplex value;
        const CValueRecord* statistics;   // the run's RMS, average and peak of the net; null none
    };
    std::vector<CNet> voltages;
    for (int node = 1; node <= run.AnalogNodeCount(); ++node) {
        CComplex value{};
        if (ac && run.complexSolution)
            value = {run.complexSolution[node].re, run.complexSolution[node].im};
        else if (run.realSolution)
            value.re = run.realSolution[node];
        voltages.push_back({Upper(run.GetNodeName(node, -1, 0)), value,
                            FindShownStatistic(run, nullptr, std::to_string(node).c_str())});
    }
    for (int which = 0; which < 3; ++which)
        state.collected[which] = state.transient && ShownStatisticCollected(run, which);
    state.frequency = ac ? run.frequency : 0.0;
    state.temperature = run.temperature;
    for (CLinkNode* link = doc.circuit.objectList.head; link; link = link->next) {
        const CCirRecord* part = ObjectOfNode(link);
        if (!part || part->kind != kObjComponent || part->level < 1 || (part->level == 1 && part->section != state.section))
            continue;
        for (size_t pin = 0; pin < part->NodeArray().size() && pin < part->PinPoints().size(); ++pin) {
            // A level's part reaches the run's net its element's pin was bound to (a net of the
            // macro's own carries the instance's scope in the run).
            std::string name = std::to_string(part->NodeArray()[pin]);
            int number = part->NodeArray()[pin];
            if (part->level > 1) {
                number = pin < part->pins.size() ? LevelPinNode(run, *part, pin) : -1;
                if (number < 1 || number > static_cast<int>(voltages.size()))
                    continue;
                name = voltages[static_cast<size_t>(number) - 1].name;
            }
            for (const CNet& net : voltages)
                if (net.name == name) {
                    CShownRunState::CPinVoltage& added = state.pinVoltages.emplace_back();
                    added.page = part->page;
                    added.x = part->PinPoints()[pin].x;
                    added.y = part->PinPoints()[pin].y;
                    added.voltage = net.value.re;
                    added.voltageImag = net.value.im;
                    added.level = part->level;
                    added.section = part->section;
                    added.node = number;
                    added.name = part->level > 1 ? run.GetPinNodeName(number, part->level, 0, 1) : name;
                    if (net.statistics) {
                        state.pinVoltages.back().rms = net.statistics->rms;
                        state.pinVoltages.back().average = net.statistics->average;
                        state.pinVoltages.back().peak = net.statistics->peak;
                    }
                }
        }
    }
    ++state.stamp;
    CLayout(doc, run).Run();
    state.exist = true;
}

void MarkShownCurrents(CThread& run)
{
    const CCTDoc* doc = run.circuitDocument;
    if (!doc || doc->documentKind != kDocSchematic || doc->GetThread() != &run || !PauseWindows().CanWait())
        return;
    for (CLinkNode* link = doc->circuit.objectList.head; link; link = link->next)
        if (const CCirRecord* part = ObjectOfNode(link); part && part->kind == kObjComponent && part->device)
            run.MarkDevice(part->device, kMarkTerminalCurrents);
}

void ClearShownValues(CCTDoc& doc)
{
    doc.shownRun.exist = false;
    doc.shownRun.pinVoltages.clear();
}

bool ShowsRunValues(const CCTDoc& doc)
{
    return doc.shownRun.exist && ShownOptionsOf(doc).Any();
}

std::string ShownValueText(const CCTDoc& doc, const CShownValue& value)
{
    // A record this run did not lay out (its part had no device, a text of an earlier layout)
    // keeps its move but shows nothing.
    if (!doc.shownRun.exist || (value.flags & kShownSuppressed) || value.Free() || value.stamp != doc.shownRun.stamp)
        return "";
    const CShownOptions options = ShownOptionsOf(doc);
    const int measure = doc.valueDisplay.displayMeasure;
    if (value.flags & kShownCurrent) {
        if ((value.flags & kShownCurrentHidden) || !options.current)
            return "";
        return Format(doc, GetShownQuantity(doc, value.blocks[0], measure), true);
    }
    std::string text;
    const auto line = [&text](const std::string& piece) { text += (text.empty() ? "" : "\r\n") + piece; };
    if (options.power && !(value.flags & kShownPowerHidden)) {
        const struct {
            int flag;
            int block;
            const char* label;
        } kLines[] = {{kShownGeneratedPower, 1, "pg="}, {kShownDissipatedPower, 0, "pd="}, {kShownStoredPower, 2, "ps="}};
        for (const auto& entry : kLines) {
            const CComplex number = GetShownQuantity(doc, value.blocks[entry.block], measure);
            if ((value.flags & entry.flag) && (number.re != 0.0 || number.im != 0.0))
                line(entry.label + Format(doc, number, false));
        }
    }
    if (options.condition && (value.flags & kShownCondition) && !(value.flags & kShownConditionHidden) &&
        *ConditionName(value.condition))
        line(ConditionName(value.condition));
    return text;
}

std::string NodeVoltageText(const CCTDoc& doc, int page, int x, int y, int level)
{
    if (!doc.shownRun.exist)
        return "";
    for (const CShownRunState::CPinVoltage& pin : doc.shownRun.pinVoltages)
        if (pin.level == level && pin.page == page && pin.x == x && pin.y == y) {
            CShownQuantity net;
            net.last = net.lastAc = pin.voltage;
            net.lastImag = net.lastAcImag = pin.voltageImag;
            net.rms = pin.rms;
            net.average = pin.average;
            net.peak = pin.peak;
            return Format(doc, GetShownQuantity(doc, net, doc.valueDisplay.displayMeasure), false);
        }
    return "";
}

bool ResetShownValues(CCTDoc& doc)
{
    bool changed = false;
    for (CLinkNode* link = doc.circuit.objectList.head; link; link = link->next) {
        CCirRecord* part = ObjectOfNode(link);
        if (!part || part->kind != kObjComponent || part->level != 1 || ShownValuesOf(*part).empty())
            continue;
        for (CShownValue& value : EditShownValues(*part)) {
            const int before = value.flags;
            // A moved text goes back to where the layout put it, at once (its value stays).
            if (value.Moved()) {
                value.dx = value.dy = 0;
                changed = true;
            }
            value.flags &= ~(kShownPowerHidden | kShownCurrentHidden | kShownConditionHidden);
            changed = changed || value.flags != before;
        }
    }
    return changed;
}

namespace {

// The part's three switches of the run's texts.
constexpr CPartDisplay kRunDisplays[] = {CPartDisplay::kCurrent, CPartDisplay::kPower, CPartDisplay::kCondition};

// The level-1 components one of whose show switches is off.
template <typename Visit>
void PartsWithSwitchesOff(const CCTDoc& doc, Visit visit)
{
    for (CLinkNode* link = doc.circuit.objectList.head; link; link = link->next) {
        CCirRecord* part = ObjectOfNode(link);
        if (!part || part->kind != kObjComponent || part->level != 1)
            continue;
        for (const CPartDisplay display : kRunDisplays)
            if (!PartDisplays(*part, display)) {
                visit(*part);
                break;
            }
    }
}

} // namespace

bool PartShowSwitchesOff(const CCTDoc& doc)
{
    bool off = false;
    PartsWithSwitchesOff(doc, [&off](CCirRecord&) { off = true; });
    return off;
}

bool ResetPartShowSwitches(CCTDoc& doc)
{
    bool changed = false;
    PartsWithSwitchesOff(doc, [&changed](CCirRecord& part) {
        // A switch that is on is not written: the part's file data goes without the three keys.
        for (const CPartDisplay display : kRunDisplays)
            SetPartDisplay(part, display, true);
        changed = true;
    });
    return changed;
}

bool NodeLabelsMoved(const CCTDoc& doc)
{
    for (int index = 0; index < doc.circuit.SectionCount(); ++index)
        if (const CCirSection* section = doc.circuit.GetSection(index))
            for (const CNodeRecord& record : section->nodeRecords)
                if (record.labelOffsetX != 0 || record.labelOffsetY != 0)
                    return true;
    return false;
}

bool ResetNodeLabelOffsets(CCTDoc& doc)
{
    bool changed = false;
    for (int index = 0; index < doc.circuit.SectionCount(); ++index)
        if (CCirSection* section = doc.circuit.GetSection(index))
            for (CNodeRecord& record : section->nodeRecords)
                if (record.labelOffsetX != 0 || record.labelOffsetY != 0) {
                    record.labelOffsetX = record.labelOffsetY = 0;
                    changed = true;
                }
    // The file's node offsets are the records' now (none).
    if (changed)
        doc.circuitFile.nodeOffsetsFromRecords = true;
    return changed;
}

CDocChange RunValuesChange()
{
    CDocChange change;
    change.kind = CDocChangeKind::kSettings;
    change.redraw = kRepaintRunValues;
    return change;
}

bool IsCircuitEdit(const CDocChange& change)
{
    return change.kind == CDocChangeKind::kObjectsAdded || change.kind == CDocChangeKind::kObjectsRemoved ||
           change.kind == CDocChangeKind::kObjectsChanged || change.kind == CDocChangeKind::kUndoStep;
}

int ShowOperatingPoint(CCTDoc& doc)
{
    // No values of an earlier run stay on the schematic, whatever this run gives.
    ClearShownValues(doc);
    int status = kStatusOk;
    {
        struct CComputing {
            CShownRunState& state;
            explicit CComputing(CShownRunState& shown) : state(shown) { state.computing = true; }
            ~CComputing() { state.computing = false; }
        } computing(doc.shownRun);
        CAnalysisSession session(doc);
        status = session.Start(DynamicRunKind());
        status = session.RunStep([&doc](CG2DDoc& analysis) {
            const int result = RunDynamicStep(analysis);
            // The values are taken while the run still holds its devices.
            if (result == kStatusOk)
                BuildShownValues(doc);
            return result;
        });
        session.Close();
    }
    doc.Notify(RunValuesChange());
    return status;
}
