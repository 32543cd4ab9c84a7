// The pulse source and sine source families (see pulse_sine_sources.h).
#include "models/pulse_sine_sources.h"

#include "cirdata/circuit_records.h"
#include "models/device_support.h"
#include "models/loop_gain_probe.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "models/passive_devices.h"
#include "run/component_expand.h"
#include "run/element_messages.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "support/bounded_text.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

namespace {

// Turns the model values of pulse and sine sources into waveform shapes, evaluates those shapes at
// a given time, and takes each source from netlist element to matrix stamps. An expander creates
// the device, links it to its model and element, and computes its first shape. SetupDevices then
// reserves the branch, which must exist before LoadDevices or ACLoad stamps it. UpdateTemperature
// rebuilds the shape from the model values. Both families share the load loop and the AC routine,
// but a sine source with a series resistor drives an internal node instead of its first pin.
constexpr double kTwoPi = 6.283185307179586;

// The time within a period (t itself when the shape does not repeat or before it starts).
double WithinPeriod(double t, double period)
{
    // Written as a negated comparison so that a NaN period also counts as not repeating, and so
    // that the division below never sees zero.
    if (!(period > 0.0) || t < 0.0)
        return t;
    // With t = 7 and period = 3, two whole periods are removed and x is 1.
    const double x = t - std::floor(t / period) * period;
    // Rounding can leave x equal to the period, which belongs to the start of the next one.
    return x < period ? x : 0.0;
}

// The model's value slots, or null when the model holds fewer than count.
const double* ModelValues(const CDeviceInstance& device, int count)
{
    const CModel* model = device.model;
    // The size is tested here once, so callers may index every slot below count without further
    // checks.
    if (!model || model->values.size() < static_cast<size_t>(count))
        return nullptr;
    return model->values.data();
}

// The downcast is unchecked, so Device must be the type this header's list really holds.
template <class Device, class Visit>
void ForEachDevice(CDeviceHeader& header, Visit&& visit)
{
    for (CDeviceInstance* item = header.head; item; item = item->next)
        visit(static_cast<Device&>(*item));
}

// One branch per source: V(plus) − V(minus) = value · factor.
template <class Device>
int LoadVoltageSources(CThread& run, CDeviceHeader& header, const char* routine)
{
    const double factor = run.newton.sourceFactor;
    // Declared outside the lambda, which advances it by reference, so that it still names the
    // device being stamped when the loop is left early.
    CDeviceInstance* current = nullptr;
    return GuardedLoad(run, routine, current, [&] {
        for (current = header.head; current; current = current->next) {
            auto& source = static_cast<Device&>(*current);
            // The factor scales the whole source: a 5 V value at factor 0.2 is stamped as 1 V.
            const double value = source.PresentValue() * factor;
            run.AddSourceStamp(source.branch, value);
            // Read from the solution vector already in place, not from the stamp just added; with
            // no vector the current is 0.
            source.current = run.realSolution ? run.realSolution[source.branch] : 0.0;
            source.currentRecord.present = {source.current, 0.0};
            // Current is counted into the plus pin, so a delivering source has a negative one: 5 V
            // at -2 mA generates +10 mW.
            source.power->generated = -value * source.current;
        }
        return kStatusOk;
    });
}

}  // namespace

// ---- waveforms ----

CPulseShape PulseShapeOf(const double values[kPulseParamCount])
{
    CPulseShape shape;
    shape.zero = values[kPulseVZero];
    shape.one = values[kPulseVOne];
    const double p1 = values[kPulseP1];
    const double rise = values[kPulseP2] - p1;
    // A P3 before P2 gives a flat top of zero length instead of corners that run backwards. P1..P4
    // = 1, 3, 2, 4 yields rise 2, width 0 and fall 2, hence corners 1, 3, 3, 5.
    const double width = std::max(values[kPulseP3] - values[kPulseP2], 0.0);
    const double fall = values[kPulseP4] - values[kPulseP3];
    shape.corners[0] = p1;
    shape.corners[1] = p1 + rise;
    shape.corners[2] = shape.corners[1] + width;
    shape.corners[3] = shape.corners[2] + fall;
    shape.period = values[kPulseP5];
    return shape;
}

CSineShape SineShapeOf(const double values[kSineParamCount])
{
    CSineShape shape;
    shape.frequency = values[kSineF];
    shape.amplitude = values[kSineA];
    shape.offset = values[kSineDc];
    shape.phase = values[kSinePh];
    shape.repeat = values[kSineRp];
    shape.tau = values[kSineTau];
    return shape;
}

double PulseShapeValue(const CPulseShape& shape, double t)
{
    const double x = WithinPeriod(t, shape.period);
    const double* c = shape.corners;
    if (x < c[0])
        return shape.zero;
    // With a zero-length rise c[0] equals c[1], so this test cannot pass after the one above and
    // the division by zero is never reached. For a rise from 0 to 5 between 1 and 3, x = 2 gives
    // 2.5.
    if (x < c[1])
        return shape.zero + (shape.one - shape.zero) * (x - c[0]) / (c[1] - c[0]);
    if (x < c[2])
        return shape.one;
    // The strict comparison protects a zero-length fall in the same way.
    if (x < c[3])
        return shape.one + (shape.zero - shape.one) * (x - c[2]) / (c[3] - c[2]);
    return shape.zero;
}

double SineShapeValue(const CSineShape& shape, double t)
{
    double envelope = 1.0;
    if (shape.tau != 0.0) {
        // With repeat = 3, tau = 2 and t = 7 the decay time is 1, so the exponent is -0.5 and the
        // envelope about 0.61. A negative tau makes the envelope grow.
        const double exponent = -WithinPeriod(t, shape.repeat) / shape.tau;
        // Far below the smallest normal result the envelope is 0, without an underflow for the
        // run's floating-point guard; a growing envelope is capped where a double ends.
        envelope = exponent < -700.0 ? 0.0 : std::exp(std::min(exponent, 700.0));
    }
    // The sine takes the full t, not the time within the repeat, so a restart of the envelope does
    // not reset the phase.
    return shape.offset + shape.amplitude * envelope * std::sin(kTwoPi * shape.frequency * t + shape.phase);
}

double SineStepLimit(const CSineShape& shape)
{
    // At 50 Hz the limit is 0.002 s. A negative frequency also gives 0.
    return shape.frequency > 0.0 ? 0.1 / shape.frequency : 0.0;
}

// ---- pulse source family ----

CPulseSourceDevice* CPulseSourceHeader::NewInstance()
{
    auto* device = new (std::nothrow) CPulseSourceDevice;
    // Allocation failure comes back as null rather than an exception; the expander turns it into
    // kStatusOutOfMemory.
    if (!device)
        return nullptr;
    device->family = kFamilyPulseSource;
    AddDevice(device);
    return device;
}

int CPulseSourceHeader::SetupDevices()
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CPulseSourceDevice&>(*item);
        // The first failure ends the loop, so later devices have no branch reserved by this call.
        if (const int status = owner->ReserveBranch(source.branch, source.plus, source.minus))
            return status;
    }
    return kStatusOk;
}

int CPulseSourceHeader::LoadDevices()
{
    return LoadVoltageSources<CPulseSourceDevice>(*owner, *this, "CPulseSourceHeader::LoadDevices");
}

int CPulseSourceHeader::CheckModels(double /*celsius*/)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CPulseSourceDevice&>(*item);
        const double* values = ModelValues(source, kPulseParamCount);
        // A device without a full set of model values is not checked.
        if (!values)
            continue;
        const double rise = values[kPulseP2] - values[kPulseP1];
        const double fall = values[kPulseP4] - values[kPulseP3];
        const double period = values[kPulseP5];
        double negative = 0.0;
        bool refused = false;
        // The loop runs through all three values, so a rise of -1 with a period of -2 reports -2.
        // P3 below P2 is not tested, because PulseShapeOf clamps that width to zero.
        for (const double value : {rise, fall, period})
            if (value < 0.0) {
                negative = value;
                refused = true;
            }
        if (refused) {
            char text[40];
            str_nprintf(text, sizeof text, "%g", negative);
            return ReportElementError(owner, source.element, kMsgIllegalSourceValue, text);
        }
    }
    return kStatusOk;
}

int CPulseSourceHeader::UpdateTemperature(double /*celsius*/)
{
    ForEachDevice<CPulseSourceDevice>(*this, [](CPulseSourceDevice& source) {
        // A device whose model is absent or too short keeps the shape it had.
        if (const double* values = ModelValues(source, kPulseParamCount))
            source.shape = PulseShapeOf(values);
    });
    return kStatusOk;
}

// ---- sine source family ----

CSineSourceDevice* CSineSourceHeader::NewInstance()
{
    auto* device = new (std::nothrow) CSineSourceDevice;
    if (!device)
        return nullptr;
    device->family = kFamilySineSource;
    AddDevice(device);
    return device;
}

int CSineSourceHeader::SetupDevices()
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CSineSourceDevice&>(*item);
        // Uses the driven node, so the expander must have settled it before this runs.
        if (const int status = owner->ReserveBranch(source.branch, source.driven, source.minus))
            return status;
    }
    return kStatusOk;
}

int CSineSourceHeader::LoadDevices()
{
    return LoadVoltageSources<CSineSourceDevice>(*owner, *this, "CSineSourceHeader::LoadDevices");
}

int CSineSourceHeader::UpdateTemperature(double /*celsius*/)
{
    ForEachDevice<CSineSourceDevice>(*this, [](CSineSourceDevice& source) {
        if (const double* values = ModelValues(source, kSineParamCount))
            source.shape = SineShapeOf(values);
    });
    return kStatusOk;
}

// ---- expanders ----

namespace {

// The model the element's "MODEL" names (a default model of the type when it names none); null
// with *status set when it cannot be had.
CModel* ElementModel(CThread& run, CCirRecord& element, int type, int* status)
{
    const int index = run.FindComponentModel(&element, CirAttr(kAttrModel), type, status);
    // The index is passed on only after the lookup has succeeded. Callers start *status at
    // kStatusOk.
    if (*status != kStatusOk)
        return nullptr;
    return run.ResolveModelDefault(&element, type, index, status);
}

int ExpandPulseSource(CThread& run, CCirRecord& element)
{
    const int plus = ElementPinNode(run, element, 0);
    const int minus = ElementPinNode(run, element, 1);
    // Tested before the device is created, so an element with a missing node adds nothing to the
    // family list.
    if (plus < 0 || minus < 0)
        return ReportElementError(&run, &element, kMsgMissingNodes);
    int status = kStatusOk;
    CModel* model = ElementModel(run, element, kModelPulse, &status);
    // A null model with a good status is returned as out of memory, so the failure cannot pass for
    // success.
    if (!model)
        return status != kStatusOk ? status : kStatusOutOfMemory;
    CPulseSourceDevice* source = run.deviceFamilies.pulseSource.NewInstance();
    if (!source)
        return kStatusOutOfMemory;
    source->model = model;
    source->plus = plus;
    source->minus = minus;
    source->element = &element;
    source->component = &element;
    element.device = source;
    // Without these values the default shape stays: all its corners are 0, so it yields VZERO at
    // every time.
    if (const double* values = ModelValues(*source, kPulseParamCount))
        source->shape = PulseShapeOf(values);
    return kStatusOk;
}

int ExpandSineSource(CThread& run, CCirRecord& element)
{
    const int plus = ElementPinNode(run, element, 0);
    const int minus = ElementPinNode(run, element, 1);
    if (plus < 0 || minus < 0)
        return ReportElementError(&run, &element, kMsgMissingNodes);
    int status = kStatusOk;
    CModel* model = ElementModel(run, element, kModelSine, &status);
    if (!model)
        return status != kStatusOk ? status : kStatusOutOfMemory;
    CSineSourceDevice* source = run.deviceFamilies.sineSource.NewInstance();
    if (!source)
        return kStatusOutOfMemory;
    source->model = model;
    source->plus = plus;
    source->minus = minus;
    // Stays the first pin unless a series resistor is built below.
    source->driven = plus;
    source->element = &element;
    source->component = &element;
    element.device = source;
    const double* values = ModelValues(*source, kSineParamCount);
    if (values)
        source->shape = SineShapeOf(values);
    const double rs = values ? values[kSineRs] : 0.0;
    // Any non-zero value, negative ones included, goes on to build the resistor.
    if (rs == 0.0)
        return kStatusOk;
    int index = -1;
    if (const int rc = run.AddInternalNode(&element, "_plus", -1, &index))
        return rc;
    // The starting -1 reveals a call that reported success without delivering a node.
    if (index < 0)
        return kStatusOutOfMemory;
    // The index is a position in the node table; the device needs the node number stored there.
    source->driven = run.nodes.entries[static_cast<size_t>(index)].number;
    const std::string name = element.GetAttrValue(CirAttr(kAttrPart)) + ".RS";
    // The resistor joins the outer pin to the driven node, so 1 mA drawn from a 5 V source through
    // 50 ohms leaves 4.95 V at the pin. For a part V1 it is named V1.RS.
    CResistorDevice* resistor = run.deviceFamilies.resistor.NewDevice(plus, source->driven, rs, name);
    if (!resistor)
        return kStatusOutOfMemory;
    resistor->noise = false;
    source->rs = resistor;
    return kStatusOk;
}

}  // namespace

void InstallPulseSourceExpanders()
{
    SetComponentExpander(kCompPulseSource, ExpandPulseSource);
}

void InstallSineSourceExpanders()
{
    SetComponentExpander(kCompSineSource, ExpandSineSource);
}

// ---- small-signal excitation ----

namespace {

// A unit excitation on the branch of a source between driven and minus (its value in the AC
// analysis is 1 V whatever its waveform; none in a stability run), or the branch current's power.
int UnitSourceAc(CThread& run, CDeviceInstance& device, CCurrentRecord& record, int branch, int driven, int minus,
                 int flag)
{
    CAcLoadState& ac = run.engine.ac;
    // The power pass uses the branch's AC results and returns before any stamping, so it leaves
    // the equations alone.
    if (flag == kAcPower) {
        // Reset first, so nothing from an earlier pass remains in the result.
        device.power->generatedAC = {};
        ACBranchSourcePower(ac, device.power->generatedAC, record.ac, branch, driven, minus);
        return kStatusOk;
    }
    if (ExcitesInAc(run, &device))
        ACAddRhs(ac, branch, {1.0, 0.0});
    // Added even without an excitation: the source then holds 0 V across its nodes, and its branch
    // equation does not stay empty.
    return ACAddIncidence(ac, branch, driven, minus);
}

} // namespace

int CPulseSourceHeader::ACLoad(CThread& run, int flag)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CPulseSourceDevice&>(*item);
        if (const int status =
                UnitSourceAc(run, source, source.currentRecord, source.branch, source.plus, source.minus, flag))
            return status;
    }
    return kStatusOk;
}

int CSineSourceHeader::ACLoad(CThread& run, int flag)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& source = static_cast<CSineSourceDevice&>(*item);
        // Passes the same node pair as SetupDevices, so the unit excitation sits behind the series
        // resistor rather than directly at the first pin.
        if (const int status = UnitSourceAc(run, source, source.currentRecord, source.branch, source.driven,
                                            source.minus, flag))
            return status;
    }
    return kStatusOk;
}
