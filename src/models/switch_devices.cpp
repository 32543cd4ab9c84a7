/*
 * Turns switch elements into resistors whose value follows a control quantity, and stamps them
 * into the circuit matrix. S and W devices (controlled by a voltage and by a branch current) share
 * one evaluation with a smooth or a hysteresis characteristic; the Switch element tests its
 * control against a window and has just two resistances. Expansion creates a device, fills it from
 * its model or VALUE text and appends it to its family list. SetupDevices then reserves matrix
 * elements, and LoadDevices fills them in exactly that order for every iteration. The resistance
 * left by the last load is what the AC, power and noise code and the R output use.
 */
#include "models/switch_devices.h"

#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "models/device_parts.h"
#include "solver/stamping.h"
#include "models/device_support.h"
#include "solver/nonconvergence_table.h"
#include "models/controlled_sources.h"
#include "models/device_load_guard.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/passive_devices.h"
#include "run/component_expand.h"
#include "run/element_messages.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "support/safe_math.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr int kCompSwitch = 12;
constexpr int kMsgIllegalSwitchValue = 10835;      // "%EIllegal switch VALUE attribute %s."
constexpr int kMsgSwitchWithoutInductor = 31479;   // "%EThe switch %s follows the current of an inductor, ..."

// Whether the model text set this parameter. The given flags decide when the model has them; with
// an empty flag list, a value other than NOT_GIVEN counts as given. An index past the values
// counts as not given.
bool IsGiven(const CModel& model, int index)
{
    const size_t i = static_cast<size_t>(index);
    if (i >= model.values.size())
        return false;
    if (i < model.given.size() && model.given[i])
        return true;
    return model.values[i] != NOT_GIVEN && model.given.empty();
}

// A model read with SPICE3's keywords SW or CSW takes SPICE3's defaults for what it does not give:
// ROFF 1/GMIN, the off conductance GMIN, and the threshold form with VT and VH (IT and IH) 0.
void TakeSpice3Defaults(CModel& model, double gmin)
{
    if (!model.spice3Switch)
        return;
    // Fills only what is missing and marks it as given, so running this again for a second element
    // with the same model changes nothing. The mark matters: PrepareFromModel picks the threshold
    // form by asking IsGiven.
    const auto fill = [&model](int index, double value) {
        const size_t i = static_cast<size_t>(index);
        if (IsGiven(model, index) || i >= model.values.size())
            return;
        model.values[i] = value;
        if (i < model.given.size())
            model.given[i] = 1;
    };
    // A GMIN of 1e-12 gives ROFF = 1e12. With GMIN at zero there is no finite reciprocal, so ROFF
    // stays as the model has it.
    if (gmin > 0.0)
        fill(kSwitchRoff, 1.0 / gmin);
    // With both at 0 the on and off values coincide at 0, which EvaluateSwitch handles as a plain
    // threshold: on from 0 upwards, off below.
    fill(kSwitchThreshold, 0.0);
    fill(kSwitchHysteresis, 0.0);
}

// Unlike IsGiven this looks at the value alone, so a default that is stored without a given flag
// is still used.
double ValueOr(const CModel& model, int index, double fallback)
{
    const size_t i = static_cast<size_t>(index);
    if (i >= model.values.size() || model.values[i] == NOT_GIVEN)
        return fallback;
    return model.values[i];
}

// Resistance between the two control values: ln R runs along a cubic in x, where x is -0.5 at the
// off value and +0.5 at the on value. At x = 0.5 the exponent is lm + 0.75 lr - 0.25 lr = ln RON,
// at -0.5 it is ln ROFF. RON = 1 and ROFF = 1e6 give 1000 at the middle. The caller must rule out
// equal on and off values, as they would make the division fail.
double SmoothResistance(const CSwitchDeviceBase& sw, double control, double rmin)
{
    const double x = (control - sw.vm) / (sw.onValue - sw.offValue);
    return std::max(SafeExp(sw.lm + 1.5 * sw.lr * x - 2.0 * sw.lr * x * x * x), rmin);
}

// What one load of a switch stamps.
struct SwitchStamp {
    double conductance = 0.0;    // 1/R
    double control = 0.0;        // H: dI/dc (smooth form only)
    double equivalent = 0.0;     // Ieq = -H·c (smooth form only)
    double resistance = 0.0;
};

// Decides the state and resistance at control value c, runs the convergence test and updates the
// switch's memory.
SwitchStamp EvaluateSwitch(CThread& run, CSwitchDeviceBase& sw, double c)
{
    // Works on the present iterate, not on an accepted point: state, resistance, current and power
    // are overwritten at each load. The caller supplies c, so the same code serves a control
    // voltage and a control current.
    const double rmin = run.options.rmin;
    const double on = sw.onValue;
    const double off = sw.offValue;
    const double v = SolutionAt(run, sw.nodePlus) - SolutionAt(run, sw.nodeMinus);
    SwitchStamp stamp;
    double r = 0.0;
    // The order of the two values gives the direction. With on = 1 and off = 0 the switch is on
    // from 1 upwards and off from 0 downwards; with on = 0 and off = 1 it is the other way round.
    // Equal values satisfy neither test and are settled below.
    bool fullyOn = (on < off && c <= on) || (on > off && c >= on);
    bool fullyOff = (on < off && c >= off) || (on > off && c <= off);
    // ON or OFF written on the element line overrides the control value only while the iteration
    // starts up; in the other iteration modes the control decides.
    if (sw.lineState != 0 && run.iterationMode == kIterateJunctionInit) {
        fullyOn = sw.lineState == kSwitchOn;
        fullyOff = !fullyOn;
    } else if (on == off) {
        // No in-between region: the threshold itself counts as on.
        fullyOn = c >= on;
        fullyOff = !fullyOn;
    }
    if (fullyOn) {
        r = sw.ron;
        sw.state = kSwitchOn;
    } else if (fullyOff) {
        r = sw.roff;
        sw.state = kSwitchOff;
    } else {
        // Reached only when the control lies strictly between the on and off values.
        sw.state = kSwitchBetween;
        // Inside the hysteresis band the switch keeps the resistance of the previous load. With
        // threshold 2 and width 0.5 it turns on at 2.5 and off at 1.5; at a control of 2 it stays
        // as it was.
        if (sw.hysteresis) {
            r = sw.lastResistance;
            // Keeps a remembered value, perhaps restored from a state record, within the present
            // RON to ROFF range. std::clamp needs its lower bound not above its upper one, hence
            // the test.
            if (sw.ron < sw.roff)
                r = std::clamp(r, sw.ron, sw.roff);
        } else {
            r = SmoothResistance(sw, c, rmin);
            // d(v/R)/dc from the exponent's derivative: a difference over 1e-12 kept only 4 digits.
            const double x = (c - sw.vm) / (on - off);
            // Derivative of ln R with respect to c. It is zero at x = -0.5 and x = 0.5, so the
            // curve meets the constant on and off resistances without a kink.
            const double exponentSlope = (1.5 * sw.lr - 6.0 * sw.lr * x * x) / (on - off);
            // From I = v/R follows dI/dc = -(v/R) · d(ln R)/dc. With RON = 1, ROFF = 1e6, on = 1,
            // off = 0, c = 0.5 and v = 1, R is 1000, the slope about -20.7 and the result about
            // 0.0207. When R is held at RMIN it no longer depends on c, so the derivative is zero.
            stamp.control = r > rmin ? -v / r * exponentSlope : 0.0;
            // The linearised current is G·v + H·(c - c0), with c0 the present control value; this
            // is its constant part, -H·c0.
            stamp.equivalent = -stamp.control * c;
        }
    }
    // The lower limit also covers RON, ROFF and the remembered value, and with a positive RMIN it
    // keeps the divisions by r below finite.
    r = std::max(r, rmin);
    // Counted once by the test itself and once more for the device; a change of state alone counts once.
    const int failed = run.VoltageNotConverged(&r, &sw.lastResistance);
    if (failed || sw.state != sw.lastState) {
        ++run.newton.nonConvergenceCount;
        NoteNonConvergence(run, &sw, kNcSwitch, 0.0);
    }
    // Memory is updated only after the comparison above; done earlier, the test would compare the
    // new values with themselves and a switching event would pass as converged.
    sw.lastState = sw.state;
    sw.lastResistance = r;
    stamp.conductance = 1.0 / r;
    stamp.resistance = r;
    sw.current = v / r;
    sw.currentRecord.present = {sw.current, 0.0};
    // The qualified name is needed because the switch has a member of its own called power, which
    // hides the base class's power record.
    sw.CDeviceInstance::power->dissipated = sw.current * v;
    if (sw.outputs)
        sw.power = sw.current * v;
    return stamp;
}

void StampHysteresis(CThread& run, const SwitchStamp& stamp)
{
    // The values go into the elements in the order GetMatrixElementPair reserved them: the two
    // off-diagonal ones first, then the two diagonal ones. No right-hand side is needed, since the
    // current is purely G·v.
    const double u = stamp.conductance;
    for (const double value : {-u, -u, u, u})
        *run.NextElement() += value;
}

void StampEquivalent(CThread& run, const CSwitchDeviceBase& sw, const SwitchStamp& stamp)
{
    // The constant part of a current that leaves the plus node moves to the right-hand side with
    // its sign reversed, and enters at the minus node. Used by the smooth form only.
    AddToRhs(run, sw.nodePlus, -stamp.equivalent);
    AddToRhs(run, sw.nodeMinus, stamp.equivalent);
}

// The model of the element (the MODEL attribute; the defaults of the type without one).
int ElementModel(CThread& run, CCirRecord& element, int type, CModel** model)
{
    int status = kStatusOk;
    const int index = run.FindComponentModel(&element, CirAttr(kAttrModel), type, &status);
    if (status != kStatusOk)
        return status;
    *model = run.ResolveModelDefault(&element, type, index, &status);
    // A null model without an error status is taken as a failed allocation.
    if (!*model)
        return status != kStatusOk ? status : kStatusOutOfMemory;
    return kStatusOk;
}

// Shared by the S and W model checks. Recomputes the derived values from the model and drops the
// memory of earlier solutions: the resistance starts at ROFF, and a last state of 0 matches
// neither on nor off, so the first load that finds either one counts as not converged.
int PrepareFamily(CDeviceHeader& header)
{
    for (CDeviceInstance* device = header.head; device; device = device->next) {
        auto* sw = static_cast<CSwitchDeviceBase*>(device);
        sw->PrepareFromModel();
        sw->lastResistance = sw->roff;
        sw->lastState = 0;
    }
    return kStatusOk;
}

} // namespace

// Writes kSwitchStateRecord doubles per device in list order, without any device name;
// TakeStateRecords therefore relies on the same devices in the same order.
void CSwitchFamilyHeader::PutStateRecords(double* records) const
{
    for (const CDeviceInstance* device = head; device; device = device->next, records += kSwitchStateRecord) {
        const auto* sw = static_cast<const CSwitchDeviceBase*>(device);
        records[0] = sw->lastResistance;
        records[1] = sw->lastState;
    }
}

void CSwitchFamilyHeader::TakeStateRecords(CThread&, const double* records)
{
    for (CDeviceInstance* device = head; device; device = device->next, records += kSwitchStateRecord) {
        auto* sw = static_cast<CSwitchDeviceBase*>(device);
        sw->lastResistance = records[0];
        // Sets both state fields, so that the next load sees a change only if the switch really
        // leaves the restored state.
        sw->state = sw->lastState = static_cast<int32_t>(records[1]);
    }
}

// Derives the working values from the model; without a model the device's own values stay and only
// the logarithms and the middle are computed. Values the model lacks fall back to what the device
// already holds. Called at expansion and again from PrepareFamily, so it must be repeatable.
void CSwitchDeviceBase::PrepareFromModel()
{
    if (model) {
        ron = ValueOr(*model, kSwitchRon, ron);
        roff = ValueOr(*model, kSwitchRoff, roff);
        // Either parameter alone selects the hysteresis form; the other one then counts as 0, and
        // the on and off values of the smooth form are not read.
        hysteresis = IsGiven(*model, kSwitchThreshold) || IsGiven(*model, kSwitchHysteresis);
        if (hysteresis) {
            const double threshold = ValueOr(*model, kSwitchThreshold, 0.0);
            const double width = ValueOr(*model, kSwitchHysteresis, 0.0);
            // Threshold 2 with width 0.5 gives an on value of 2.5 and an off value of 1.5.
            onValue = threshold + width;
            offValue = threshold - width;
        } else {
            onValue = ValueOr(*model, kSwitchOnThreshold, onValue);
            offValue = ValueOr(*model, kSwitchOffThreshold, offValue);
        }
    }
    // Constants of SmoothResistance: the middle of the control range, the logarithm of the
    // geometric mean of the resistances, and the logarithm of their ratio. For RON = 1 and ROFF =
    // 1e6, lm is about 6.91 and lr about -13.82.
    vm = 0.5 * (onValue + offValue);
    lm = std::log(std::sqrt(ron * roff));
    lr = std::log(ron / roff);
    if (lastResistance <= 0.0)
        lastResistance = roff;
}

// ---- S Device ----

int CSHeader::SetupDevices()
{
    // The hysteresis form reserves just the conductance pattern; the smooth form reserves the
    // control-to-output pattern first and then the conductance. LoadDevices consumes the elements
    // by position, so the two must branch on the same flag and keep the same order.
    CThread& run = *owner;
    for (CDeviceInstance* device = head; device; device = device->next) {
        auto* sw = static_cast<CSDevice*>(device);
        int status = kStatusOk;
        if (sw->hysteresis) {
            status = run.GetMatrixElementPair(sw->nodePlus, sw->nodeMinus);
        } else {
            status = run.ReserveConductance(sw->controlPlus, sw->controlMinus, sw->nodePlus, sw->nodeMinus);
            if (status == kStatusOk)
                status = run.ReserveConductance(sw->nodePlus, sw->nodeMinus, sw->nodePlus, sw->nodeMinus);
        }
        if (status != kStatusOk)
            return status;
    }
    return kStatusOk;
}

int CSHeader::LoadDevices()
{
    CThread& run = *owner;
    return GuardedDeviceLoad(run, "CSHeader::LoadDevices", [&](CDeviceInstance*& current) {
        for (CDeviceInstance* device = head; device; device = device->next) {
            // Tells the load guard which device is being worked on.
            current = device;
            auto* sw = static_cast<CSDevice*>(device);
            const double c = SolutionAt(run, sw->controlPlus) - SolutionAt(run, sw->controlMinus);
            const SwitchStamp stamp = EvaluateSwitch(run, *sw, c);
            if (sw->hysteresis) {
                StampHysteresis(run, stamp);
            } else {
                // The derivative by the control voltage goes first and the conductance second, as
                // reserved. Both are added even when the derivative is zero, since skipping one
                // would shift the elements of the devices that follow.
                run.AddStamp(kStampConductance, stamp.control);
                run.AddStamp(kStampConductance, stamp.conductance);
                StampEquivalent(run, *sw, stamp);
            }
        }
        return kStatusOk;
    });
}

int CSHeader::CheckModels(double)
{
    return PrepareFamily(*this);
}

// ---- W Device ----

int CWHeader::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* device = head; device; device = device->next) {
        auto* sw = static_cast<CWDevice*>(device);
        // The branch is looked up here rather than at expansion, where only the controlling
        // element is recorded.
        sw->controlBranch = ControlSourceBranch(run, sw->controlElement);
        int status = kStatusOk;
        if (sw->hysteresis) {
            status = run.GetMatrixElementPair(sw->nodePlus, sw->nodeMinus);
        } else {
            // The control is a single unknown, the branch current, so its derivative needs one
            // element in each switch node's row instead of the four a control voltage takes.
            status = run.GetMatrixElement(sw->nodePlus, sw->controlBranch);
            if (status == kStatusOk)
                status = run.GetMatrixElement(sw->nodeMinus, sw->controlBranch);
            if (status == kStatusOk)
                status = run.ReserveConductance(sw->nodePlus, sw->nodeMinus, sw->nodePlus, sw->nodeMinus);
        }
        if (status != kStatusOk)
            return status;
    }
    return kStatusOk;
}

int CWHeader::LoadDevices()
{
    CThread& run = *owner;
    return GuardedDeviceLoad(run, "CWHeader::LoadDevices", [&](CDeviceInstance*& current) {
        for (CDeviceInstance* device = head; device; device = device->next) {
            current = device;
            auto* sw = static_cast<CWDevice*>(device);
            const double c = SolutionAt(run, sw->controlBranch);
            const SwitchStamp stamp = EvaluateSwitch(run, *sw, c);
            if (sw->hysteresis) {
                StampHysteresis(run, stamp);
            } else {
                *run.NextElement() += stamp.control;
                *run.NextElement() -= stamp.control;
                run.AddStamp(kStampConductance, stamp.conductance);
                StampEquivalent(run, *sw, stamp);
            }
        }
        return kStatusOk;
    });
}

int CWHeader::CheckModels(double)
{
    return PrepareFamily(*this);
}

// ---- Switch ----

int CSwitchHeader::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* device = head; device; device = device->next) {
        auto* sw = static_cast<CSwitch*>(device);
        // A switch by current follows the inductor that lies across its control pins.
        if (sw->mode == kSwitchByCurrent && !sw->inductor) {
            // Takes the first inductor in the list whose nodes match the control pins in the same
            // order; one connected the other way round does not match. The pointer is kept, so
            // later setups skip the search, and the inductor is not owned by the switch.
            for (CDeviceInstance* item = run.deviceFamilies[kFamilyInductor].head; item && !sw->inductor; item = item->next) {
                const auto& inductor = static_cast<const CInductorDevice&>(*item);
                if (inductor.ExternalN1() == sw->controlPlus && inductor.ExternalN2() == sw->controlMinus)
                    sw->inductor = &inductor;
            }
            if (!sw->inductor) {
                const std::string part = sw->component ? sw->component->GetAttrValue(CirAttr(kAttrPart)) : std::string();
                return ReportElementError(&run, static_cast<CCirRecord*>(sw->component), kMsgSwitchWithoutInductor,
                                          part.c_str());
            }
        }
        if (const int status = run.GetMatrixElementPair(sw->nodeA, sw->nodeB))
            return status;
    }
    return kStatusOk;
}

int CSwitchHeader::LoadDevices()
{
    CThread& run = *owner;
    return GuardedDeviceLoad(run, "CSwitchHeader::LoadDevices", [&](CDeviceInstance*& current) {
        for (CDeviceInstance* device = head; device; device = device->next) {
            current = device;
            auto* sw = static_cast<CSwitch*>(device);
            // Time is the control unless the mode says voltage or current.
            double v = run.time;
            if (sw->mode == kSwitchByVoltage)
                v = SolutionAt(run, sw->controlPlus) - SolutionAt(run, sw->controlMinus);
            else if (sw->mode == kSwitchByCurrent)
                v = sw->inductor ? SolutionAt(run, sw->inductor->branch) : 0.0;
            // With t1 below t2 the switch is on inside the window, both ends included: 1 and 2
            // give on from 1 to 2. With t1 above t2 it is on outside: 2 and 1 give off strictly
            // between 1 and 2. Equal values would never be on, which is why ExpandSwitch refuses
            // them.
            const bool on = (sw->t1 < sw->t2 && sw->t1 <= v && v <= sw->t2) ||
                            (sw->t1 > sw->t2 && (v <= sw->t2 || v >= sw->t1));
            const double g = on ? sw->onConductance : sw->offConductance;
            sw->state = on ? kSwitchOn : kSwitchOff;
            // There is no transition region, so a change of state is the only thing that can ask
            // for another iteration here.
            if (sw->state != sw->lastState) {
                ++run.newton.nonConvergenceCount;
                NoteNonConvergence(run, sw, kNcSwitch, 0.0);
                sw->lastState = sw->state;
            }
            sw->resistance = 1.0 / g;
            // Same element order as in StampHysteresis: off-diagonal, then diagonal.
            for (const double value : {-g, -g, g, g})
                *run.NextElement() += value;
            const double across = SolutionAt(run, sw->nodeA) - SolutionAt(run, sw->nodeB);
            sw->current = g * across;
            sw->currentRecord.present = {sw->current, 0.0};
            sw->CDeviceInstance::power->dissipated = g * across * across;
            if (sw->outputs)
                sw->power = g * across * across;
        }
        return kStatusOk;
    });
}

// ---- expansion ----

namespace {

// The initial state an S or W line gives after its model: ON, OFF or nothing (off). Any other text
// of an element line is refused; a drawn part's VALUE is not the switch's.
int ReadInitialState(CThread& run, CCirRecord& element, CSwitchDeviceBase& sw)
{
    const std::string text = element.GetAttrValue(CirAttr(kAttrValue));
    const std::string state = UpperCopy(TrimmedCopy(text));
    // A recognised text sets the start state, and an empty one leaves it open (0), so that the
    // control value decides from the first iteration.
    if (state.empty() || state == "ON" || state == "OFF") {
        sw.lineState = state == "ON" ? kSwitchOn : state == "OFF" ? kSwitchOff : 0;
        return kStatusOk;
    }
    if (!element.madeByNetlist)
        return kStatusOk;
    return run.CheckNoExtraText(text.c_str(), &element);
}

} // namespace

int ExpandSDevice(CThread& run, CCirRecord& element)
{
    CModel* model = nullptr;
    if (const int status = ElementModel(run, element, kModelTypeVSwitch, &model))
        return status;
    // Must come before PrepareFromModel, which reads the filled values and chooses the
    // characteristic from them.
    TakeSpice3Defaults(*model, run.options.gmin);
    auto sw = std::unique_ptr<CSDevice>(new (std::nothrow) CSDevice);
    if (!sw)
        return kStatusOutOfMemory;
    // Pins: switch plus, switch minus, control plus, control minus.
    sw->nodePlus = std::max(0, ElementPinNode(run, element, 0));
    sw->nodeMinus = std::max(0, ElementPinNode(run, element, 1));
    sw->controlPlus = std::max(0, ElementPinNode(run, element, 2));
    sw->controlMinus = std::max(0, ElementPinNode(run, element, 3));
    sw->model = model;
    sw->component = &element;
    sw->family = kFamilySDevice;
    if (const int status = ReadInitialState(run, element, *sw))
        return status;
    // Fixes the hysteresis flag, which SetupDevices needs to choose its matrix pattern.
    sw->PrepareFromModel();
    // The unique_ptr covers the early returns above; from here the device is handed to the family
    // list, and the element keeps a plain pointer to it.
    CSDevice* device = sw.release();
    run.deviceFamilies[kFamilySDevice].AddDevice(device);
    element.device = device;
    return kStatusOk;
}

int ExpandWDevice(CThread& run, CCirRecord& element)
{
    CModel* model = nullptr;
    if (const int status = ElementModel(run, element, kModelTypeISwitch, &model))
        return status;
    TakeSpice3Defaults(*model, run.options.gmin);
    std::string reference = element.GetAttrValue(CirAttr(kAttrRef));
    // The controlling element is searched by the name in the reference attribute, at the level of
    // this element. An unknown name is reported here, hence the status that says a message has
    // already been given.
    CCirRecord* controller = FindControlSourceElement(run, reference.c_str(), element.level);
    if (!controller) {
        WaitDialog(&run, 0, "dNE", nullptr, &element, kMsgCantFindSource, reference.c_str());
        return kStatusAlreadyReported;
    }
    auto sw = std::unique_ptr<CWDevice>(new (std::nothrow) CWDevice);
    if (!sw)
        return kStatusOutOfMemory;
    sw->nodePlus = std::max(0, ElementPinNode(run, element, 0));
    sw->nodeMinus = std::max(0, ElementPinNode(run, element, 1));
    sw->controlElement = controller;
    sw->model = model;
    sw->component = &element;
    sw->family = kFamilyWDevice;
    if (const int status = ReadInitialState(run, element, *sw))
        return status;
    sw->PrepareFromModel();
    CWDevice* device = sw.release();
    run.deviceFamilies[kFamilyWDevice].AddDevice(device);
    element.device = device;
    return kStatusOk;
}

int ExpandSwitch(CThread& run, CCirRecord& element)
{
    // VALUE: the control letter T (time), V (the voltage across the control pins) or I (the current
    // of the inductor across them), then ",t1,t2,ron,roff".
    const std::string text = TrimmedCopy(ElementValueText(run, element).c_str());
    const char* modes = "TVI";
    // strchr also finds the terminating zero of its string, so the tests below check the character
    // as well as the pointer.
    const char* letter = text.empty() ? nullptr : std::strchr(modes, text[0]);
    double values[5] = {0, 0, 0, 0, 0};
    if (letter && *letter) {
        // The text after the letter starts with a comma, so the first array slot stands for the
        // empty field before it and t1 lands in slot 1. "T,1,2,5,1000" fills slots 1 to 4 with 1,
        // 2, 5 and 1000.
        const std::string list = TrimmedCopy(text.substr(1).c_str());
        if (const auto error = run.ParseValueArray(list.c_str(), values, 5, false)) {
            // The dialog call passes its own severity letter, so a leading "%E" is cut from the
            // parser's message.
            const std::string message = error->rfind("%E", 0) == 0 ? error->substr(2) : *error;
            WaitDialog(&run, 0, "dNMs%SZ", nullptr, &element, "Attribute:", ("VALUE=" + text).c_str(), 'E',
                       message.c_str());
            return kStatusAlreadyReported;
        }
    }
    // Without a second threshold it lies beyond every control value.
    if (text.find(',', 2) == std::string::npos)
        values[2] = 1e30;
    // Refuses an unknown control letter and equal thresholds.
    if (!letter || !*letter || values[1] == values[2])
        return ReportElementError(&run, &element, kMsgIllegalSwitchValue, text.c_str());
    auto sw = std::unique_ptr<CSwitch>(new (std::nothrow) CSwitch);
    if (!sw)
        return kStatusOutOfMemory;
    sw->mode = static_cast<int32_t>(letter - modes) + 1;
    // Pins: plus output, minus output (the switched pair), plus input, minus input (the control).
    sw->nodeA = std::max(0, ElementPinNode(run, element, 0));
    sw->nodeB = std::max(0, ElementPinNode(run, element, 1));
    sw->controlPlus = std::max(0, ElementPinNode(run, element, 2));
    sw->controlMinus = std::max(0, ElementPinNode(run, element, 3));
    sw->t1 = values[1];
    sw->t2 = values[2];
    // A resistance that is left out or written as 0 takes a default, 0.001 for on and 1e9 for off,
    // which also keeps the reciprocals finite.
    sw->onConductance = 1.0 / (values[3] != 0.0 ? values[3] : 0.001);
    sw->offConductance = 1.0 / (values[4] != 0.0 ? values[4] : 1e9);
    sw->component = &element;
    sw->family = kFamilySwitch;
    CSwitch* device = sw.release();
    run.deviceFamilies[kFamilySwitch].AddDevice(device);
    element.device = device;
    return kStatusOk;
}

void InstallSDeviceExpanders()
{
    SetComponentExpander(kCompVSwitch, &ExpandSDevice);
}

void InstallSwitchExpanders()
{
    SetComponentExpander(kCompSwitch, &ExpandSwitch);
}

void InstallWDeviceExpanders()
{
    SetComponentExpander(kCompISwitch, &ExpandWDevice);
}

// ---- what expressions read ----

CCurrentRecord* CSwitchDeviceBase::TerminalCurrent(const char* name)
{
    // The name must match exactly, in upper case. The result points into the device, so it is
    // valid only as long as the device lives, and shows the values of the last load.
    return name && std::strcmp(name, "I") == 0 ? &currentRecord : nullptr;
}

double* CSwitchDeviceBase::OutputValue(const char* name)
{
    return name && std::strcmp(name, "R") == 0 ? &lastResistance : nullptr;
}

CCurrentRecord* CSwitch::TerminalCurrent(const char* name)
{
    return name && std::strcmp(name, "I") == 0 ? &currentRecord : nullptr;
}

double* CSwitch::OutputValue(const char* name)
{
    return name && std::strcmp(name, "R") == 0 ? &resistance : nullptr;
}

// ---- small-signal stamps and powers ----

namespace {

// A switch at its operating-point resistance r between a and b: G = 1/r into the four elements,
// or its power.
int SwitchAc(CAcLoadState& ac, CDeviceInstance& device, CCurrentRecord& record, int a, int b, double r, int flag)
{
    // r comes from the last load, so an operating point must have been solved before the AC run.
    const double g = 1.0 / r;
    if (flag == kAcPower) {
        device.power->ClearAc();
        ACResistivePower(ac, device.power->dissipatedAC, record.ac, g, a, b);
        return kStatusOk;
    }
    return ACAddAdmittance(ac, a, b, g, false);
}

template <class Device>
int SwitchFamilyAc(CThread& run, CDeviceInstance* head, int flag)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<Device&>(*item);
        if (const int status = SwitchAc(run.engine.ac, device, device.currentRecord, device.nodePlus,
                                        device.nodeMinus, device.lastResistance, flag))
            return status;
    }
    return kStatusOk;
}

// The thermal noise of every switch of a family at its present resistance, at the run's temperature.
template <class Device, class Nodes, class Resistance>
void SwitchNoise(CThread& run, CDeviceInstance* head, Nodes nodes, Resistance resistance)
{
    // The run's temperature is in degrees Celsius and is shifted to kelvin here. A factor that is
    // not positive means there is no noise to add for the whole family.
    const double factor = ThermalNoiseFactor(run.temperature + kKelvinOffset);
    if (factor <= 0.0)
        return;
    for (CDeviceInstance* item = head; item; item = item->next) {
        const auto& device = static_cast<const Device&>(*item);
        run.engine.ac.noise.Owner(item);
        const auto [a, b] = nodes(device);
        const double r = resistance(device);
        // Thermal noise current grows with the square root of the conductance: a switch at 100
        // ohms gives ten times the noise current of one at 10000 ohms.
        if (r > 0.0)
            run.engine.ac.noise.Add(a, b, factor * std::sqrt(1.0 / r));
    }
}

std::pair<int, int> SwitchPins(const CSwitchDeviceBase& device)
{
    return {device.nodePlus, device.nodeMinus};
}

double LastResistance(const CSwitchDeviceBase& device)
{
    return device.lastResistance;
}

} // namespace

int CSwitchHeader::ACLoad(CThread& run, int flag)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CSwitch&>(*item);
        // Calls SwitchAc directly because CSwitch names its nodes and resistance differently from
        // the S and W devices that SwitchFamilyAc handles.
        if (const int status =
                SwitchAc(run.engine.ac, device, device.currentRecord, device.nodeA, device.nodeB, device.resistance, flag))
            return status;
    }
    return kStatusOk;
}

int CSHeader::ACLoad(CThread& run, int flag)
{
    return SwitchFamilyAc<CSDevice>(run, head, flag);
}

int CWHeader::ACLoad(CThread& run, int flag)
{
    return SwitchFamilyAc<CWDevice>(run, head, flag);
}

int CSwitchHeader::StampNoise(CThread& run)
{
    // The two lambdas supply the nodes and the resistance under this class's names; the S and W
    // versions pass the shared helpers instead.
    SwitchNoise<CSwitch>(
        run, head, [](const CSwitch& device) { return std::pair<int, int>(device.nodeA, device.nodeB); },
        [](const CSwitch& device) { return device.resistance; });
    return kStatusOk;
}

int CSHeader::StampNoise(CThread& run)
{
    SwitchNoise<CSDevice>(run, head, SwitchPins, LastResistance);
    return kStatusOk;
}

int CWHeader::StampNoise(CThread& run)
{
    SwitchNoise<CWDevice>(run, head, SwitchPins, LastResistance);
    return kStatusOk;
}
