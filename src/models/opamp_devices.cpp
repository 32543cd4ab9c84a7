#include "models/opamp_devices.h"

#include "components/comp_kind_rows.h"
#include "models/device_load_guard.h"
#include "models/device_outputs.h"
#include "models/device_support.h"
#include "models/model_param_tables.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "models/passive_devices.h"
#include "run/component_expand.h"
#include "run/element_messages.h"
#include "run/node_pairs.h"
#include "netlist/run_object.h"
#include "netlist/subckt_lookup.h"
#include "solver/ac_stamping.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
// Boltzmann's constant over the elementary charge, V/K.
constexpr double kBoltzmannOverQ = 8.617333262e-5;
constexpr double kKelvin = 273.15;
// The saturation current of a default NPN or PNP model (the input pair's first transistor).
constexpr double kDefaultBjtIs = 1e-16;
// The pinch-off voltage of a default JFET model, which the second JFET's offset moves.
constexpr double kDefaultJfetVto = -2.0;
// How far beyond the swing (seen through the later stages' gain) a level-2 op-amp's first stage
// node may go: an output held at its limit starts back after 5 % of a swing's slew time.
constexpr double kNodeMargin = 1.05;
// The named attribute of an X element that carries its generated definition's text.
constexpr const char* kGeneratedDefinition = "$GENERATED SUBCKT";
// Set on a schematic op-amp once its macromodel call is made (a netlist is expanded once per run).
constexpr const char* kMacroCallMade = "$MACRO CALL MADE";

// The model's value, or the parameter's default when the model leaves it out.
double Value(const CModel& model, int index)
{
    return ModelValueOr(&model, index, OpampRecords[index].defaultN);
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string PartName(const CThread& run, const CCirRecord* element)
{
    char buffer[256];
    return run.GetScopedPartNameBuf(element, buffer, sizeof buffer);
}

std::string Number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.16g", value);
    return text;
}

// The current of a stage held within [low, high]: the current, its derivative and the region.
struct StageCurrent {
    double current;
    double slope;
    int8_t region;
};

StageCurrent HeldStage(double g, double v, double low, double high)
{
    const double linear = g * v;
    if (linear > high)
        return {high, 0.0, 1};
    if (linear < low)
        return {low, 0.0, -1};
    return {linear, g, 0};
}

// The stages of an op-amp as (controlling plus, controlling minus, output node); count 1 or 3.
struct Stage {
    int plus;
    int minus;
    int node;
};

int StagesOf(const COpampDevice& amp, Stage (&stages)[3])
{
    if (amp.level == 1) {
        stages[0] = {amp.plus, amp.minus, amp.output};
        return 1;
    }
    if (amp.level == 2) {
        stages[0] = {amp.plus, amp.minus, amp.internal[0]};
        stages[1] = {amp.internal[0], 0, amp.internal[1]};
        stages[2] = {amp.internal[1], 0, amp.output};
        return 3;
    }
    return 0;
}

// A resistor or capacitor of the op-amp's own stages, named "<part>.<name>".
bool AddResistor(CThread& run, const std::string& part, int a, int b, double ohms, const char* name)
{
    return run.deviceFamilies.resistor.NewDevice(a, b, ohms, part + "." + name) != nullptr;
}

bool AddCapacitor(CThread& run, const std::string& part, int a, int b, double farads, const char* name)
{
    return run.deviceFamilies.capacitor.NewDevice(a, b, farads, part + "." + name) != nullptr;
}

constexpr COutputRow<COpampDevice> kOpampOutputs[] = {
    {"GM", "Stage transconductance", &COpampDevice::g},
    {"ROUT", "Output resistance", &COpampDevice::rout},
    {"IOUT", "Output stage current", &COpampDevice::outputCurrent},
};

constexpr auto kOpampListed = ListedOutputs<ListedOutputCount(kOpampOutputs)>(kOpampOutputs, kFamilyOpamp);

} // namespace

std::span<const DeviceOutputName> OpampOutputNames()
{
    return kOpampListed;
}

double* COpampDevice::OutputValue(const char* name)
{
    return FindOutput(*this, kOpampOutputs, name);
}

int COpampDevice::TerminalNode(char pin) const
{
    switch (pin) {
    case 'P':
        return plus;
    case 'M':
        return minus;
    case 'E':
        return vee;
    case 'O':
        return output;
    case 'C':
        return vcc;
    default:
        return -1;
    }
}

int COpampHeader::SetupDevices()
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& amp = static_cast<COpampDevice&>(*item);
        Stage stages[3];
        const int count = StagesOf(amp, stages);
        for (int s = 0; s < count; ++s) {
            if (const int status = owner->GetMatrixElement(stages[s].node, stages[s].plus))
                return status;
            if (const int status = owner->GetMatrixElement(stages[s].node, stages[s].minus))
                return status;
        }
        if (amp.level == 2)
            if (const int status = owner->GetMatrixElement(amp.internal[0], amp.internal[0]))
                return status;
    }
    return kStatusOk;
}

int COpampHeader::LoadDevices()
{
    CThread& run = *owner;
    CDeviceInstance* current = nullptr;
    return GuardedLoad(run, "COpampHeader::LoadDevices", current, [&] {
        for (current = head; current; current = current->next) {
            auto& amp = static_cast<COpampDevice&>(*current);
            Stage stages[3];
            const int count = StagesOf(amp, stages);
            double generated = 0.0;
            for (int s = 0; s < count; ++s) {
                const Stage& st = stages[s];
                const double v = SolutionAt(run, st.plus) - SolutionAt(run, st.minus);
                double low = -HUGE_VAL;
                double high = HUGE_VAL;
                if (s == count - 1) {
                    low = amp.lastLow;
                    high = amp.lastHigh;
                } else if (s == 0) {
                    low = amp.firstLow;
                    high = amp.firstHigh;
                }
                const StageCurrent i = HeldStage(amp.g, v, low, high);
                // A stage that changed region was linearised in the wrong piece.
                if (i.region != amp.region[s] && run.engine.setUp.loadFlag)
                    ++run.newton.nonConvergenceCount;
                amp.region[s] = i.region;
                amp.stageG[s] = i.slope;
                // The current i(v) into the node, as i0 + slope·(v − v0): −slope at (node, +),
                // +slope at (node, −), and i0 − slope·v0 on the right side.
                *run.NextElement() -= i.slope;
                *run.NextElement() += i.slope;
                AddToRhs(run, st.node, i.current - i.slope * v);
                generated += i.current * SolutionAt(run, st.node);
                if (s == count - 1)
                    amp.outputCurrent = i.current;
            }
            amp.power->generated = generated;
            if (amp.level == 2) {
                // The first stage's node beyond its limits: the current −G·(v − limit) into it.
                const int a = amp.internal[0];
                const double v = SolutionAt(run, a);
                double g = 0.0, i = 0.0;
                int8_t region = 0;
                if (v > amp.nodeHigh) {
                    g = amp.nodeClamp;
                    i = -g * (v - amp.nodeHigh);
                    region = 1;
                } else if (v < amp.nodeLow) {
                    g = amp.nodeClamp;
                    i = -g * (v - amp.nodeLow);
                    region = -1;
                }
                if (region != amp.nodeRegion && run.engine.setUp.loadFlag)
                    ++run.newton.nonConvergenceCount;
                amp.nodeRegion = region;
                amp.nodeG = g;
                *run.NextElement() += g;
                AddToRhs(run, a, i + g * v);
                amp.power->dissipated = -i * v;
            }
        }
        current = nullptr;
        return kStatusOk;
    });
}

int COpampHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& amp = static_cast<COpampDevice&>(*item);
        Stage stages[3];
        const int count = StagesOf(amp, stages);
        if (flag != kAcStamp) {
            amp.power->ClearAc();
            for (int s = 0; s < count; ++s) {
                // The stage's current g·V(ctrl) flows from ground into its node.
                CComplex scratch;
                ACVoltageControlledPower(ac, amp.power->generatedAC, scratch, CComplex{amp.stageG[s], 0.0},
                                         stages[s].plus, stages[s].minus, 0, stages[s].node);
            }
            continue;
        }
        for (int s = 0; s < count; ++s)
            if (const int status =
                    ACAddTransadmittance(ac, stages[s].plus, stages[s].minus, stages[s].node, 0, -amp.stageG[s], 0.0))
                return status;
        if (amp.level == 2)
            if (const int status = ACAddReal(ac, amp.internal[0], amp.internal[0], amp.nodeG))
                return status;
    }
    return kStatusOk;
}

int CheckOpampStageValues(CThread& run, CCirRecord* element, const CModel& model)
{
    const int level = static_cast<int>(Value(model, kOpaLevel));
    if (level != 1 && level != 2)
        return kStatusOk;
    const std::string part = PartName(run, element);
    if (!(Value(model, kOpaA) > 0.0) || (level == 2 && !(Value(model, kOpaGbw) > 0.0)))
        return ReportElementError(&run, element, kMsgOpampGainBandwidth, part.c_str());
    const double pm = Value(model, kOpaPm);
    if (level == 2 && !(pm > 0.0 && pm < 90.0))
        return ReportElementError(&run, element, kMsgOpampPhaseMargin, part.c_str());
    // Both levels divide by the output resistance.
    if (!(Value(model, kOpaRoutDc) + Value(model, kOpaRoutAc) > 0.0))
        return ReportElementError(&run, element, kMsgOpampOutputResistance, part.c_str());
    return kStatusOk;
}

int ComputeBoyleValues(CThread& run, CCirRecord* element, const CModel& model, double celsius,
                       CBoyleValues& values)
{
    const std::string part = PartName(run, element);
    auto fail = [&](int id) { return ReportElementError(&run, element, id, part.c_str()); };

    CBoyleValues v;
    v.type = static_cast<int>(Value(model, kOpaType));
    const double c2 = Value(model, kOpaC);
    const double a = Value(model, kOpaA);
    const double routac = Value(model, kOpaRoutAc);
    const double routdc = Value(model, kOpaRoutDc);
    const double voff = Value(model, kOpaVoff);
    const double ioff = Value(model, kOpaIoff);
    const double srp = Value(model, kOpaSrp);
    const double srn = Value(model, kOpaSrn);
    const double ibias = Value(model, kOpaIbias);
    const double vee = Value(model, kOpaVee);
    const double vcc = Value(model, kOpaVcc);
    const double vps = Value(model, kOpaVps);
    const double vns = Value(model, kOpaVns);
    const double cmrr = Value(model, kOpaCmrr);
    const double gbw = Value(model, kOpaGbw);
    const double pm = Value(model, kOpaPm);
    const double pd = Value(model, kOpaPd);
    const double iosc = Value(model, kOpaIosc);
    const double vt = kBoltzmannOverQ * (celsius + kKelvin);

    if (v.type < 1 || v.type > 3)
        return fail(kMsgOpampType);
    if (!(ibias > ioff / 2.0))
        return fail(kMsgOpampIbias);
    if (!(routdc > routac))
        return fail(kMsgOpampZo);
    if (!(vcc >= vps))
        return fail(kMsgOpampVcc);
    if (!(vee <= vns))
        return fail(kMsgOpampVee);
    if (v.type == 1 && !(srp >= srn))
        return fail(kMsgOpampNpnSlew);
    if (v.type == 2 && !(srn >= srp))
        return fail(kMsgOpampPnpSlew);
    // A bipolar pair's emitter resistors stay positive only when the pair's transconductance
    // IC/VT exceeds 1/RC: the slew rate that sets IC must exceed 4π·GBW·VT.
    const double minimumSlew = 4.0 * kPi * gbw * vt;
    if (v.type == 1 && !(srp > minimumSlew))
        return fail(kMsgOpampSrp);
    if (v.type == 2 && !(srn > minimumSlew))
        return fail(kMsgOpampSrn);

    v.c2 = c2;
    // The faster slew rate is the whole tail current into C; the tail capacitor CE slows the
    // other direction: SR_slow = 2·IC / (C + CE).
    const double fast = v.type == 1 ? srp : srn;
    const double slow = v.type == 1 ? srn : srp;
    v.ic = c2 * fast / 2.0;
    v.ce = std::max(0.0, 2.0 * v.ic / slow - c2);
    // Unity gain of the input stage (V(c1, c2) = V(+, −)) with the load resistors RC puts the
    // unity-gain frequency at 1/(2π·RC·C).
    v.rc = 1.0 / (2.0 * kPi * gbw * c2);
    v.ga = 1.0 / v.rc;
    v.gcm = 1.0 / (cmrr * v.rc);
    // The second pole 1/(2π·2RC·C1) at GBW·tan(PM): a phase margin of PM at GBW.
    v.c1 = c2 / (2.0 * std::tan(pm * kPi / 180.0));
    if (v.type == 3) {
        // JFET pair: source resistors RC/2, so the pair's gm = 2/RC gives the stage a gain of 1;
        // BETA from gm = 2·sqrt(BETA·ID).
        v.re = v.rc / 2.0;
        v.beta1 = v.beta2 = 1.0 / (v.rc * v.rc * v.ic);
        v.iee = 2.0 * v.ic;
        v.is1 = (ioff / 2.0 + ibias) / 2.0;
        v.is2 = (ibias - ioff / 2.0) / 2.0;
        v.vto2 = kDefaultJfetVto + voff;
    } else {
        // Bipolar pair: the betas from the base currents Ibias ± Ioff/2; the emitter resistors make
        // the stage's gain 1: α·RC / (re + RE) = 1, re = α·VT/IC.
        v.beta1 = v.ic / (ibias + ioff / 2.0);
        v.beta2 = v.ic / (ibias - ioff / 2.0);
        const double alpha = (v.beta1 + v.beta2) / (v.beta1 + v.beta2 + 2.0);
        v.re = alpha * (v.rc - vt / v.ic);
        v.iee = v.ic * (2.0 + 1.0 / v.beta1 + 1.0 / v.beta2);
        v.is1 = kDefaultBjtIs;
        // The offset voltage in series with the plus input: IS2 = IS1·exp(VOFF/VT).
        v.is2 = kDefaultBjtIs * std::exp(voff / vt);
    }
    v.ree = 200.0 / v.iee;
    v.ro2 = routdc - routac;
    v.routac = routac;
    // DC gain A = GA·GB·RO2 (the gain stage's current through R2 drives the output stage).
    v.gb = a / (v.ga * v.ro2);
    v.vc = vcc - vps;
    v.ve = vns - vee;
    v.vlp = 1000.0 * iosc;
    v.vln = 1000.0 * iosc;
    // The supply resistor dissipates what the tail current leaves of PD.
    const double supply = vcc - vee;
    const double tailPower = supply * v.iee;
    if (!(pd > tailPower)) {
        char minimum[40];
        std::snprintf(minimum, sizeof minimum, "%g", tailPower);
        return ReportElementError2(&run, element, kMsgOpampPd, part.c_str(), minimum);
    }
    v.rp = supply * supply / (pd - tailPower);
    if (v.type != 1)
        v.iee = -v.iee;
    values = v;
    return kStatusOk;
}

std::string BoyleMacroText(const std::string& name, const CBoyleValues& v)
{
    const std::string n = "\n";
    const bool npn = v.type == 1;
    const double iee = std::abs(v.iee);
    std::string t;
    t += ".SUBCKT " + name + " 1 2 3 4 5" + n;
    if (v.type == 1)
        t += "IEE 10 3 " + Number(iee) + n;
    else
        t += std::string(v.type == 2 ? "IEE" : "ISS") + " 5 10 " + Number(iee) + n;
    t += "VS1 11 0 0" + n;
    t += "VC 5 16 " + Number(v.vc) + n;
    t += "VE 17 3 " + Number(v.ve) + n;
    t += "VLP 19 0 " + Number(std::abs(v.vlp)) + n;
    t += "VLN 0 20 " + Number(std::abs(v.vln)) + n;
    t += "VS2 13 15 0" + n;
    t += "F1 13 14 POLY(5) VS1 VC VE VLP VLN 0 " + Number(v.gb) + " " + Number(-v.gb) + " " + Number(v.gb) + " " +
         Number(v.gb) + " " + Number(-v.gb) + n;
    t += npn ? "E1 14 0 POLY(2) 5 0 3 0 0 0.5 0.5" + n : "E1 14 0 POLY(2) 3 0 5 0 0 0.5 0.5" + n;
    t += "H1 18 0 VS2 1000" + n;
    t += "GCM 0 12 10 0 " + Number(v.gcm) + n;
    t += "GA 12 0 6 7 " + Number(v.ga) + n;
    t += "C1 6 7 " + Number(v.c1) + n;
    t += "CE 10 14 " + Number(v.ce) + n;
    t += "C2 12 13 " + Number(v.c2) + n;
    const char* load = npn ? "5" : "3";
    t += std::string("RC1 ") + load + " 6 " + Number(v.rc) + n;
    t += std::string("RC2 ") + load + " 7 " + Number(v.rc) + n;
    t += "RE1 8 10 " + Number(v.re) + n;
    t += "RE2 9 10 " + Number(v.re) + n;
    t += "RE 10 14 " + Number(v.ree) + n;
    t += std::string(npn ? "RP 5 3 " : "RP 3 5 ") + Number(v.rp) + n;
    t += "R2 12 11 " + Number(v.r2) + n;
    t += "RO2 13 14 " + Number(v.ro2) + n;
    t += "ROUTAC 15 4 " + Number(v.routac) + n;
    t += "D5 3 5 D" + n + "D3 4 16 D" + n + "D4 17 4 D" + n + "D1 18 19 D" + n + "D2 20 18 D" + n;
    if (v.type == 3)
        t += "J1 6 2 8 J1" + n + "J2 7 1 9 J2" + n;
    else
        t += "Q1 6 2 8 QINN" + n + "Q2 7 1 9 QINP" + n;
    t += ".MODEL D D ()" + n;
    if (v.type == 3) {
        t += ".MODEL J1 PJF (BETA=" + Number(v.beta1) + " IS=" + Number(v.is1) + ")" + n;
        t += ".MODEL J2 PJF (BETA=" + Number(v.beta2) + " IS=" + Number(v.is2) + " VTO=" + Number(v.vto2) + ")" + n;
    } else {
        const char* kind = v.type == 1 ? "NPN" : "PNP";
        t += std::string(".MODEL QINN ") + kind + " (BF=" + Number(v.beta1) + ")" + n;
        t += std::string(".MODEL QINP ") + kind + " (BF=" + Number(v.beta2) + " IS=" + Number(v.is2) + ")" + n;
    }
    t += ".ENDS " + name + n;
    return t;
}

namespace {

// A level-3 op-amp's macromodel: its elements come from a generated subcircuit that a second X
// element, made here beside the op-amp, calls with the op-amp's five nodes.
int AddOpampMacroCall(CThread& run, CCirRecord& element, const CModel& model, const std::string& name)
{
    CBoyleValues values;
    if (const int rc = ComputeBoyleValues(run, &element, model, 27.0, values))
        return rc;
    const std::string macro = "BOYLE$" + name;
    const std::string part = element.GetAttrValue(CirAttr(kAttrPart));
    const int savedLevel = run.currentLevel;
    run.currentLevel = element.level;
    CCirRecord* call = nullptr;
    const int status = run.NewNetlistElement(part.c_str(), kCompKindSubckt, &call);
    run.currentLevel = savedLevel;
    if (status != kStatusOk)
        return status;
    CCompDef* definition = run.NewNetlistCompDef(kCompKindSubckt);
    if (!definition)
        return kStatusAlreadyReported;
    definition->pinCount = 5;
    call->compDef = definition;
    call->pins = element.pins;
    // A generated element: no line of the text of its own (nor a duplicate of the op-amp's name).
    call->origin.Set(7, element.level, 0, 0, -1);
    call->SetAttrValue(CirAttr(kAttrName), macro);
    try {
        call->SetAttrValue(CirAttr(kGeneratedDefinition), BoyleMacroText(macro, values));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

} // namespace

int TakeOpampCall(CThread& run, CCirRecord& element)
{
    // Five pins first: a subcircuit call of another count is told without a search of its attributes.
    if (element.pins.size() != 5 || element.FindAttr(CirAttr(kGeneratedDefinition)))
        return -1;
    const std::string name = Upper(Trimmed(element.GetAttrValue(CirAttr(kAttrName))));
    if (name.empty())
        return -1;
    int status = kStatusOk;
    const int index = run.FindModel(kModelOpamp, element.level, name.c_str(), &status, false);
    if (status != kStatusOk)
        return status;
    if (index < 0)
        return -1;
    if (const int rc = run.SetElementKind(&element, kCompOpamp))
        return rc;
    // The pins of an X line are bound by their (already scoped) names only: enter them as nodes.
    for (CElementPin& pin : element.pins) {
        if (pin.nodeIndex >= 0 && pin.nodeIndex < run.nodes.count)
            continue;
        const char* name = pin.node.c_str();
        std::vector<char> text(name, name + std::strlen(name) + 1);
        int entry = -1;
        if (run.AddNode(nullptr, text.data(), &entry, 1, -1, 0, 0, 0) != kStatusOk || entry < 0)
            return kStatusOutOfMemory;
        pin.nodeIndex = entry;
        pin.nodeNumber = -1;
    }
    element.SetAttrValue(CirAttr(kAttrModel), name);
    CModel* model = run.ResolveModelDefault(&element, kModelOpamp, index, &status);
    if (!model)
        return status != kStatusOk ? status : kStatusOutOfMemory;
    if (static_cast<int>(Value(*model, kOpaLevel)) != 3)
        return kStatusOk;
    return AddOpampMacroCall(run, element, *model, name);
}

int TakeSchematicOpamp(CThread& run, CCirRecord& element)
{
    if (element.FindAttr(CirAttr(kMacroCallMade)))
        return kStatusOk;
    int status = kStatusOk;
    const int index = run.FindComponentModel(&element, CirAttr(kAttrModel), kModelOpamp, &status);
    if (status != kStatusOk)
        return status;
    CModel* model = run.ResolveModelDefault(&element, kModelOpamp, index, &status);
    if (!model)
        return status != kStatusOk ? status : kStatusOutOfMemory;
    if (static_cast<int>(Value(*model, kOpaLevel)) != 3)
        return kStatusOk;
    element.SetAttrValue(CirAttr(kMacroCallMade), "1");
    return AddOpampMacroCall(run, element, *model, Upper(Trimmed(element.GetAttrValue(CirAttr(kAttrModel)))));
}

const char* GeneratedDefinitionText(const CCirRecord& element)
{
    const CCirAttrValue* entry = element.FindAttr(CirAttr(kGeneratedDefinition));
    return entry ? entry->value.c_str() : nullptr;
}

int ExpandOpamp(CThread& run, CCirRecord& element)
{
    int pins[5] = {};
    for (int i = 0; i < 5; ++i) {
        pins[i] = ElementPinNode(run, element, i);
        if (pins[i] < 0)
            return ReportElementError(&run, &element, kMsgMissingNodes);
    }
    int status = kStatusOk;
    const int index = run.FindComponentModel(&element, CirAttr(kAttrModel), kModelOpamp, &status);
    if (status != kStatusOk)
        return status;
    CModel* model = run.ResolveModelDefault(&element, kModelOpamp, index, &status);
    if (!model)
        return status != kStatusOk ? status : kStatusOutOfMemory;

    if (const int checked = CheckOpampStageValues(run, &element, *model))
        return checked;
    auto amp = std::unique_ptr<COpampDevice>(new (std::nothrow) COpampDevice);
    if (!amp)
        return kStatusOutOfMemory;
    amp->plus = pins[0];
    amp->minus = pins[1];
    amp->vee = pins[2];
    amp->output = pins[3];
    amp->vcc = pins[4];
    amp->level = static_cast<int>(Value(*model, kOpaLevel));
    amp->model = model;
    amp->family = kFamilyOpamp;
    COpampDevice* device = amp.release();
    run.deviceFamilies[kFamilyOpamp].AddDevice(device);
    BindDeviceToElement(*device, element);

    const double a = Value(*model, kOpaA);
    const double rout = Value(*model, kOpaRoutDc) + Value(*model, kOpaRoutAc);
    const double gbw = Value(*model, kOpaGbw);
    device->rout = rout;
    device->lastLow = Value(*model, kOpaVns) / rout;
    device->lastHigh = Value(*model, kOpaVps) / rout;
    device->firstLow = -HUGE_VAL;
    device->firstHigh = HUGE_VAL;
    const std::string part = PartName(run, &element);
    if (device->level == 1) {
        device->g = a / rout;
        if (!AddResistor(run, part, device->output, 0, rout, "R"))
            return kStatusOutOfMemory;
    } else if (device->level == 2) {
        device->g = std::cbrt(a) / rout;
        for (int i = 0; i < 2; ++i) {
            device->internal[i] = NewInternalNode(run, &element, "_INT", &status);
            if (device->internal[i] < 0)
                return status;
        }
        const double f1 = gbw / a;
        const double theta = kPi - std::atan(a) - Value(*model, kOpaPm) * kPi / 180.0;
        const double c1 = 1.0 / (2.0 * kPi * f1 * rout);
        const double c2 = std::tan(theta) / (2.0 * kPi * gbw * rout);
        // The first stage's node slews at k·SR (k = A^(-2/3)), which the two later stages of gain
        // A^(1/3) each carry to the output as SR.
        const double k = 1.0 / std::pow(a, 2.0 / 3.0);
        device->firstHigh = k * Value(*model, kOpaSrp) * c1;
        device->firstLow = -k * Value(*model, kOpaSrn) * c1;
        device->nodeHigh = kNodeMargin * k * std::abs(Value(*model, kOpaVps));
        device->nodeLow = -kNodeMargin * k * std::abs(Value(*model, kOpaVns));
        // Stiff enough that the stage's limited current moves the node a thousandth of its range.
        device->nodeClamp = 1e3 * std::max(device->firstHigh, -device->firstLow) /
                            std::max({device->nodeHigh, -device->nodeLow, 1e-12});
        if (!AddCapacitor(run, part, device->internal[0], 0, c1, "C1") ||
            !AddCapacitor(run, part, device->internal[1], 0, c2, "C2") ||
            !AddResistor(run, part, device->internal[0], 0, rout, "R1") ||
            !AddResistor(run, part, device->internal[1], 0, rout, "R2") ||
            !AddResistor(run, part, device->output, 0, rout, "Rout"))
            return kStatusOutOfMemory;
    }
    return kStatusOk;
}

void InstallOpampExpanders()
{
    SetComponentExpander(kCompOpamp, &ExpandOpamp);
}
