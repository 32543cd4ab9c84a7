/*
 * Loads resistors, capacitors, inductors and their mutual couplings into the circuit matrix for
 * DC, transient, small-signal and noise analysis, and adds shunt elements on request.
 * UpdateTemperature first turns a nominal value into the working value, which the loads then read;
 * charge and flux expressions and "FREQ" expressions overwrite it during a load. SetupDevices
 * reserves matrix elements, and LoadDevices fills them through a running cursor, so both must walk
 * the same devices in the same order. Capacitors and inductors share the integration's charge and
 * current arrays, addressed by each device's state index. Couplings hold only a coefficient: the
 * inductor family stamps them in time-domain loads, their own family in AC loads.
 */
#include "models/passive_devices.h"

#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "expr/analysis_kinds.h"
#include "expr/rpn_header.h"
#include "models/core_devices.h"
#include "models/device_load_guard.h"
#include "models/device_outputs.h"
#include "models/device_support.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_temperature.h"
#include "models/model_types.h"
#include "models/nport_devices.h"
#include "models/spice_sources.h"
#include "run/component_expand.h"
#include "run/device_expressions.h"
#include "run/element_messages.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <cmath>
#include <cstring>
#include <new>
#include <strings.h>
#include <tuple>

namespace {

// Marks a companion that the integration did not write (no method integrates at this point).
constexpr double kNotIntegrated = std::numeric_limits<double>::quiet_NaN();

// A charge (flux) expression's value against the linearisation of its last load: not converged when
// its own voltage (current) would have to move beyond the tolerance of RELTOL and VNTOL (ABSTOL) for
// that linearisation to reach the new charge, which the node test alone does not see; flow is the
// integrated current (voltage) of a time step, NaN outside one. Remembers this load for the next
// test. Only while the load tests convergence.
bool TestChargeConvergence(CThread& run, CChargeExpression& expression, double input, double charge, bool current,
                           double flow)
{
    // Example: the last load had 2 pC at 1 V with a slope of 1 pF, and this one has 2.6 pC at 1.5
    // V. The old line predicts 2.5 pC, so the voltage would have to reach 1.6 V, and 1.6 V is
    // tested against 1.5 V. A first load has nothing to compare with and a zero slope cannot be
    // divided by, so both pass.
    bool failed = false;
    if (run.engine.setUp.loadFlag && expression.loaded && expression.lastSlope != 0.0) {
        const double predicted = expression.lastCharge + expression.lastSlope * (input - expression.lastInput);
        const double reached = input + (charge - predicted) / expression.lastSlope;
        failed = current ? run.CurrentNotConverged(&reached, &input) : run.VoltageNotConverged(&reached, &input);
        // In a time step the charge's miss is a miss of a0 times as much in the integrated current
        // (an inductor's voltage), which must lie within that quantity's own tolerance.
        if (!failed && flow == flow) {
            // With the 0.1 pC miss above and a0 = 1e9 per second, the two currents compared differ
            // by 0.1 mA.
            const double missed = flow - run.engine.integration.a0 * (charge - predicted);
            failed = current ? run.VoltageNotConverged(&flow, &missed) : run.CurrentNotConverged(&flow, &missed);
        }
    }
    // Stored after the test, which needs the previous load's numbers, and stored even when no test
    // was made, so that the next load finds a valid line to compare with.
    expression.loaded = true;
    expression.lastInput = input;
    expression.lastCharge = charge;
    expression.lastSlope = expression.slopeValue;
    return failed;
}

// Stands in for a coupling of exactly 1 or -1. At full coupling M² equals L1·L2 and the two branch
// equations become linearly dependent; staying just below 1 keeps them distinct.
constexpr double kUnitCoupling = 0.999999999999999;

// The temperature update shared by the three families: device temperature, factor and value.
void UpdatePassiveTemperature(CThread& run, CPassiveDevice& device, int tc1Slot, int tc2Slot, int tceSlot,
                              double runCelsius)
{
    // Slot 0 of the model scales the value, unless modelGivesValue is set; then the multiplier is
    // 1, so that the slot is not applied on top.
    device.SetMultiplier(device.modelGivesValue ? 1.0 : ModelValueOr(device.model, 0, 1.0));
    device.celsius = ModelDeviceTemperature(run, device.model, runCelsius);
    const double nominal = ModelNominalTemperature(run, device.model);
    const CPassiveExtras& given = device.Extras();
    // One coefficient on the device switches off both of the model's. With tc1 = 0.001 on the
    // device and tc2 = 1e-5 in the model, tc2 becomes 0, not 1e-5. The exponential coefficient tce
    // is chosen separately, and a family without a model slot for it passes -1.
    const bool own = CoefficientGiven(given.tc1) || CoefficientGiven(given.tc2);
    const auto ownOrZero = [](double coefficient) { return CoefficientGiven(coefficient) ? coefficient : 0.0; };
    const double tc1 = own ? ownOrZero(given.tc1) : ModelValueOr(device.model, tc1Slot, 0.0);
    const double tc2 = own ? ownOrZero(given.tc2) : ModelValueOr(device.model, tc2Slot, 0.0);
    const double tce = CoefficientGiven(given.tce) ? given.tce
                       : tceSlot >= 0                ? ModelValueOr(device.model, tceSlot, 0.0)
                                                     : 0.0;
    device.temperatureFactor = PassiveTemperatureFactor(tc1, tc2, tce, device.celsius, nominal);
}

// The voltage between two nodes in the present solution (0 without one).
double NodeVoltage(const CThread& run, int a, int b)
{
    if (!run.realSolution)
        return 0.0;
    return run.realSolution[a] - run.realSolution[b];
}

}  // namespace

// ---- names and values ----

std::string CPassiveDevice::Name() const
{
    // A name given to NewDevice wins; otherwise the name comes from the netlist element. A device
    // with neither has an empty name.
    if (const std::string* added = Extras().addedName.get())
        return *added;
    const CCirRecord* element = Element();
    return element ? element->GetAttrValue(CirAttr(kAttrPart)) : std::string();
}

// A nonzero tce replaces the polynomial altogether. For a rise of 50 degrees, tc1 = 0.001 and tc2
// = 1e-5 give 1 + 0.05 + 0.025 = 1.075, while tce = 1 gives 1.01^50, about 1.64, whatever tc1 and
// tc2 are.
double PassiveTemperatureFactor(double tc1, double tc2, double tce, double celsius, double nominalCelsius)
{
    const double dt = celsius - nominalCelsius;
    if (tce != 0.0)
        return std::pow(1.01, tce * dt);
    return 1.0 + tc1 * dt + tc2 * dt * dt;
}

// Multiplier and temperature factor must be up to date, which is why UpdateTemperature calls
// UpdatePassiveTemperature first. An expression that cannot be evaluated leaves the last nominal
// value in force. The case deviation is added before scaling: (1000 + 50) · 2 · 1.1 = 2310.
void CPassiveDevice::EvaluateValue(CThread& run)
{
    if (const std::string* expression = Extras().valueExpression.get(); !constantValue && expression) {
        double evaluated = 0.0;
        if (EvaluateValueToken(run, *expression, Section(), Level(), evaluated))
            nominal = evaluated;
    }
    value = (nominal + Extras().caseDeviation) * Multiplier() * temperatureFactor;
}

// ---- values that follow the frequency ----

CFrequencyValues::CFrequencyValues() = default;
CFrequencyValues::~CFrequencyValues() = default;

// Rebuilds the list of devices whose value is an expression of the frequency. Returns 1 if a
// compiled expression depends on quantities that change per point, otherwise 0; errors go through
// status instead. Outside AC and stability analysis the list stays empty, and the families then
// treat their values as fixed.
int CFrequencyValues::Compile(CThread& run, CDeviceHeader& family, int* status)
{
    items_.clear();
    const int kind = run.AnalysisKindNow();
    if (kind != kAnalysisAc && kind != kAnalysisStability)
        return 0;
    int perPoint = 0;
    for (CDeviceInstance* item = family.head; item; item = item->next) {
        auto& device = static_cast<CPassiveDevice&>(*item);
        // Devices added by name have no netlist element and so no attribute to read.
        if (!device.Element())
            continue;
        const std::string text = ElementAttributeExpression(run, *device.Element(), kAttrFreq);
        if (text.empty())
            continue;
        auto code = std::unique_ptr<CRPNHeader>(new (std::nothrow) CRPNHeader);
        if (!code) {
            *status = kStatusOutOfMemory;
            return perPoint;
        }
        // A bad expression drops only its own device, and the remaining ones are still compiled.
        // The first error is the one kept, because later ones do not overwrite a status that is
        // already set.
        if (const int rc = CompileElementExpression(run, device.Element(), text, *code)) {
            if (*status == kStatusOk)
                *status = rc;
            continue;
        }
        NoteRandomDraws(run, *code);
        if (DependencyMask(*code) & kDependsPerPoint)
            perPoint = 1;
        // The list owns the compiled code but only points at the device, so the devices must
        // outlive the list or it must be compiled again.
        items_.push_back({&device, std::move(code)});
    }
    return perPoint;
}

// Overwrites the working value of the listed devices for the present frequency. The result is used
// as it stands apart from the floor: neither the multiplier nor the temperature factor is applied
// to it. A failing expression ends the pass, with the devices before it already updated.
int CFrequencyValues::Evaluate(CThread& run, double floor)
{
    if (items_.empty())
        return kStatusOk;
    run.engine.ac.iterationRequest = 1;
    for (Item& item : items_) {
        double value = 0.0;
        if (const int status = EvaluateElementExpression(run, *item.code, item.device->Element(), value))
            return status;
        item.device->value = FloorResistance(value, floor);
    }
    return kStatusOk;
}

// A coefficient that cannot be had leaves the previous value in place; the status is dropped here,
// whereas CheckModels passes it on.
void CMutualInductorDevice::EvaluateValue(CThread& run)
{
    double result = 0.0;
    if (GetCouplingCoefficient(run, *this, result) == kStatusOk)
        value = result;
}

// Gives the coefficient in result, which is written only on success. A coupling that is not
// constant is evaluated from its text on every call, in the element's section and level, and kept
// in the device. Anything outside -1 to 1 is reported against the element and its status returned.
int GetCouplingCoefficient(CThread& run, CMutualInductorDevice& device, double& result)
{
    double k = device.coupling;
    if (!device.constantCoupling) {
        if (!EvaluateValueToken(run, device.couplingText, device.section, device.level, k))
            return ReportElementError(&run, device.element, kMsgIllegalValue, device.couplingText.c_str());
        device.coupling = k;
    }
    if (k < -1.0 || k > 1.0)
        return ReportElementError(&run, device.element, kMsgKValueRange);
    // Only the exact limits are moved: 1 becomes 0.999999999999999 and -1 its negative, while 0.5
    // passes unchanged.
    if (k == 1.0)
        k = kUnitCoupling;
    else if (k == -1.0)
        k = -kUnitCoupling;
    result = k;
    return kStatusOk;
}

// ---- what expressions read ----

int CPassiveDevice::TerminalNode(char pin) const
{
    // Only '+' and '-' name a terminal of a two-terminal part; any other pin gives -1.
    if (pin == '+')
        return ExternalN1();
    if (pin == '-')
        return ExternalN2();
    return -1;
}

// The netlist record behind the device, or null for one that NewDevice created with a name.
// Callers have to allow for null; the cast holds only because the added devices are sorted out
// first.
CCirRecord* CPassiveDevice::Element() const
{
    return Extras().addedName ? nullptr : static_cast<CCirRecord*>(component);
}

// Added devices count as section 0 and, in Level below, as level 1, so expressions can still be
// resolved for them.
int CPassiveDevice::Section() const
{
    const CCirRecord* element = Element();
    return element ? element->section : 0;
}

int CPassiveDevice::Level() const
{
    const CCirRecord* element = Element();
    return element ? element->level : 1;
}

namespace {

// The passive families' outputs: the value of the last evaluation, read by the capacitance,
// inductance and resistance functions (C(C1) ...), not offered as device.variable; the one
// terminal current.
constexpr COutputRow<CResistorDevice> kResistorOutputs[] = {{"R", nullptr, &CResistorDevice::value}};
constexpr COutputRow<CCapacitorDevice> kCapacitorOutputs[] = {{"C", nullptr, &CCapacitorDevice::value}};
constexpr COutputRow<CInductorDevice> kInductorOutputs[] = {{"L", nullptr, &CInductorDevice::value}};
constexpr CTerminalCurrentRow<CPassiveDevice> kPassiveCurrents[] = {{"I", &CPassiveDevice::currentRecord}};

} // namespace

CCurrentRecord* CPassiveDevice::TerminalCurrent(const char* name)
{
    return FindTerminalCurrent(*this, kPassiveCurrents, name);
}

double* CResistorDevice::OutputValue(const char* name)
{
    return FindOutput(*this, kResistorOutputs, name);
}

double* CCapacitorDevice::OutputValue(const char* name)
{
    return FindOutput(*this, kCapacitorOutputs, name);
}

// The index of the slot that holds the capacitor's charge, or -1 while the device owns no state.
// The name is ignored because there is just one charge.
int CCapacitorDevice::ChargeStateIndex(const char*) const
{
    return stateOwner ? stateIndex : -1;
}

double* CInductorDevice::OutputValue(const char* name)
{
    return FindOutput(*this, kInductorOutputs, name);
}

int CInductorDevice::ChargeStateIndex(const char*) const
{
    return stateOwner ? stateIndex : -1;
}

// ---- resistor ----

CResistorDevice* CResistorHeader::NewDevice(int n1, int n2, double ohms, const std::string& name)
{
    // Returns null when memory runs out. The value is taken as given, without temperature factor
    // or the floor at rmin, which follow with UpdateTemperature.
    auto* device = new (std::nothrow) CResistorDevice;
    if (!device)
        return nullptr;
    device->n1 = n1;
    device->n2 = n2;
    device->nominal = device->value = ohms;
    // A stored name also makes Element return null, so the device is from then on treated as one
    // without a netlist record.
    if (!name.empty())
        device->EditExtras().addedName = std::make_unique<std::string>(name);
    device->family = kFamilyResistor;
    AddDevice(device);
    return device;
}

// Reserves the conductance elements in list order. LoadDevices consumes them in that order without
// looking at the nodes, so a device added or moved after this call would shift every later stamp.
int CResistorHeader::SetupDevices()
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CResistorDevice&>(*item);
        if (const int status = owner->ReserveConductance(device.n1, device.n2, device.n1, device.n2))
            return status;
    }
    return kStatusOk;
}

int CResistorHeader::LoadDevices()
{
    CThread& run = *owner;
    CLoadState& state = run.engine.setUp;
    const double* const solution = run.realSolution;
    // When the list holds the four stamps of every resistor, the cursor and the list are checked
    // once for the family instead of once a resistor.
    const bool fits = HoldsNextElements(state, 4 * static_cast<int64_t>(Instances().size()));
    // A linear resistor needs only its conductance in the matrix and nothing on the right-hand
    // side. The current and power recorded belong to the present iterate: 1 kΩ with 5 V across it
    // has g = 1 mS, 5 mA and 25 mW. Before there is a solution they are recorded as zero, but the
    // conductance is stamped all the same.
    return LoadEachDevice<CResistorDevice, CMathErrorStr, kPassivePrefetchDistance>(
        run, "CResistorHeader::LoadDevices", *this, [&](CResistorDevice& device) {
            const double g = 1.0 / device.value;
            if (fits)
                AddConductanceHeld(state, g);
            else
                AddStamp(state, kStampConductance, g);
            const double v = solution ? solution[device.n1] - solution[device.n2] : 0.0;
            const double current = v * g;
            device.currentRecord.present = {current, 0.0};
            device.power->dissipated = v * current;
            return kStatusOk;
        });
}

// Adds a thermal noise current of sqrt(4kT/R) across each noisy resistor, about 4.07 pA/√Hz for 1
// kΩ at 27 °C. The model's multiplier scales the amplitude, so 2 means four times the noise power.
// Shunt resistors have their noise flag cleared and are passed over.
int CResistorHeader::StampNoise(CThread& run)
{
    CNoiseSources& table = run.engine.ac.noise;
    for (CDeviceInstance* item = head; item; item = item->next) {
        const auto& device = static_cast<const CResistorDevice&>(*item);
        if (!device.noise)
            continue;
        table.Owner(item);
        const double kelvin = device.celsius + kKelvinOffset;
        const double multiplier = ModelValueOr(device.model, kResNm, 1.0);
        // Keeps the root and the division defined: a temperature at or below absolute zero, or a
        // resistance that is not positive, contributes no source.
        if (kelvin > 0.0 && multiplier != 0.0 && device.value > 0.0)
            table.Add(device.n1, device.n2, std::sqrt(kFourBoltzmann * kelvin / device.value) * multiplier);
    }
    return kStatusOk;
}

// The order matters: the temperature step sets the factor and multiplier, EvaluateValue applies
// them, and the floor comes last because LoadDevices divides by the result.
int CResistorHeader::UpdateTemperature(double celsius)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CResistorDevice&>(*item);
        UpdatePassiveTemperature(*owner, device, kResTc1, kResTc2, kResTce, celsius);
        device.EvaluateValue(*owner);
        device.value = FloorResistance(device.value, owner->options.rmin);
    }
    return kStatusOk;
}

// ---- capacitor ----

CCapacitorDevice* CCapacitorHeader::NewDevice(int n1, int n2, double farads, const std::string& name)
{
    // Built like an added resistor. The device still needs a state index before a transient load
    // can store its charge.
    auto* device = new (std::nothrow) CCapacitorDevice;
    if (!device)
        return nullptr;
    device->n1 = n1;
    device->n2 = n2;
    device->nominal = device->value = farads;
    if (!name.empty())
        device->EditExtras().addedName = std::make_unique<std::string>(name);
    device->family = kFamilyCapacitor;
    AddDevice(device);
    return device;
}

// A capacitor takes the same matrix elements as a resistor, since its companion in a time step is
// a conductance in parallel with a current source.
int CCapacitorHeader::SetupDevices()
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CCapacitorDevice&>(*item);
        if (const int status = owner->ReserveConductance(device.n1, device.n2, device.n1, device.n2))
            return status;
    }
    return kStatusOk;
}

// Turns each capacitor into the conductance geq and current ceq of its companion for the present
// iterate. Outside a transient both stay zero and the capacitor is open, though its charge is
// still recorded whenever charges are needed. The charge is value times voltage, or the result of
// a charge expression with its slope as the capacitance.
int CCapacitorHeader::LoadDevices()
{
    CThread& run = *owner;
    const CLoadState& state = run.engine.setUp;
    CIntegrationState& integration = run.engine.integration;
    // The state arrays are touched only when the load asks for charges and the arrays have been
    // laid out; otherwise the state index would point into an empty array.
    const bool charges = state.flags.chargeNeeded && !integration.charges.empty();
    const bool transient = state.analysisMode == kAnalysisModeTransient;
    const bool initialPoint = run.iterationMode == kIterateInitialTransient;
    const bool uicStart = state.flags.uicStart;
    return LoadEachDevice<CCapacitorDevice, CMathErrorStr, kPassivePrefetchDistance>(
        run, "CCapacitorHeader::LoadDevices", *this, [&](CCapacitorDevice& device) {
            double geq = 0.0;
            double ceq = 0.0;
            double through = 0.0;
            // When the run starts from initial conditions, a given one replaces the node voltage,
            // so the first charge matches it.
            const double v = uicStart && device.ic.given ? device.ic.value : NodeVoltage(run, device.n1, device.n2);
            double charge = device.value * v;
            double flow = kNotIntegrated;
            if (device.chargeExpression && device.chargeExpression->slope) {
                // The charge and its slope at the iterate; the slope is the capacitance of the
                // companion and of the small-signal stamp.
                if (const int status = EvaluateChargeExpression(run, device, *device.chargeExpression, charge))
                    return status;
                device.value = device.chargeExpression->slopeValue;
            }
            // The present charge goes into slot s. At the initial transient point slot s + 1
            // receives the same charge, and further down the same current, so the two slots start
            // out equal.
            if (charges) {
                const auto s = static_cast<size_t>(device.stateIndex);
                integration.charges[s] = charge;
                if (initialPoint)
                    integration.charges[s + 1] = integration.charges[s];
                if (transient) {
                    // NaN marks geq as unwritten. If it is still NaN after the call, no method
                    // integrated at this point.
                    geq = kNotIntegrated;
                    integration.IntegrateCapacitance(&geq, &ceq, device.value, device.stateIndex);
                    // An unwritten geq becomes 0, an open capacitor. With a charge expression the
                    // charge is not geq-proportional to v, so ceq is formed from the present
                    // current: at 3 mA, geq = 1 mS and v = 2 V, ceq is 1 mA, and geq·v + ceq gives
                    // the 3 mA back.
                    if (geq != geq)
                        geq = 0.0;
                    else if (device.chargeExpression)
                        ceq = integration.currents[s] - geq * v;   // the present current less the slope's part
                    // Without a companion, flow stays NaN and the convergence test leaves out its
                    // comparison of currents.
                    if (geq != 0.0)
                        flow = integration.currents[s];
                    run.StampPSSCharge(device.value, device.n1, device.n2);
                    if (initialPoint)
                        integration.currents[s + 1] = integration.currents[s];
                    through = integration.currents[s];
                }
            }
            // Only expressions with a slope are tested; for a plain capacitance the charge follows
            // the voltage exactly, and the node test is enough.
            if (device.chargeExpression && device.chargeExpression->slope &&
                TestChargeConvergence(run, *device.chargeExpression, v, charge, false, flow))
                NoteNonConvergence(run, &device, kNcCapacitorCharge, charge);
            // Open at DC: no current and no stored power.
            device.currentRecord.present = {through, 0.0};
            device.power->stored = v * through;
            // Stamped even when geq is 0, because the stamp also moves the cursor past the
            // elements reserved for this device; skipping it would put the next device's values in
            // the wrong place.
            run.AddStamp(kStampConductance, geq);
            AddRhsCurrent(run.engine.setUp.rhs, device.n1, device.n2, ceq);
            return kStatusOk;
        });
}

// Passes -1 because capacitors have no exponential coefficient in their model. For a device with a
// charge expression that has a slope, the value set here lasts only until the next load replaces
// it with that slope.
int CCapacitorHeader::UpdateTemperature(double celsius)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CCapacitorDevice&>(*item);
        UpdatePassiveTemperature(*owner, device, kCapTc1, kCapTc2, -1, celsius);
        device.EvaluateValue(*owner);
        device.value = FloorCapacitance(device.value);
    }
    return kStatusOk;
}

// ---- inductor (and the mutual inductances, whose elements belong to the inductors' load) ----

CInductorDevice* CInductorHeader::NewDevice(int n1, int n2, double henries, const std::string& name)
{
    // Besides its two nodes an inductor needs a branch of its own for its current, which
    // SetupDevices reserves later.
    auto* device = new (std::nothrow) CInductorDevice;
    if (!device)
        return nullptr;
    device->n1 = n1;
    device->n2 = n2;
    device->nominal = device->value = henries;
    if (!name.empty())
        device->EditExtras().addedName = std::make_unique<std::string>(name);
    device->family = kFamilyInductor;
    AddDevice(device);
    return device;
}

// Searches the list from its head, ignoring case, and returns the first match or null.
CInductorDevice* CInductorHeader::FindByName(const std::string& name) const
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto* device = static_cast<CInductorDevice*>(item);
        if (strcasecmp(device->Name().c_str(), name.c_str()) == 0)
            return device;
    }
    return nullptr;
}

namespace {

// Calls visit(first, second, device) for every coupled pair of bound inductors, in K-device order
// and, within a device, for i before j.
template <class Visit>
void ForEachCoupledPair(CThread& run, Visit&& visit)
{
    // For three inductors the pairs are (0,1), (0,2) and (1,2). SetupDevices reserves matrix
    // elements in this order and LoadDevices fills them in it, so the two must keep sharing this
    // walk. A pair named by two K devices is visited twice and both shares add up.
    for (CDeviceInstance* item = run.deviceFamilies.mutualInductor.head; item; item = item->next) {
        auto& device = static_cast<CMutualInductorDevice&>(*item);
        for (size_t i = 0; i < device.inductors.size(); ++i)
            for (size_t j = i + 1; j < device.inductors.size(); ++j)
                visit(*device.inductors[i], *device.inductors[j], device);
    }
}

// For 1 mH and 4 mH with a coefficient of 0.5 this is 0.5 · 2 mH = 1 mH. It reads the inductances
// as they are now, so a flux expression's slope must be set before it is called.
double MutualInductance(const CMutualInductorDevice& device, const CInductorDevice& a, const CInductorDevice& b)
{
    return device.value * std::sqrt(std::fabs(a.value * b.value));
}

}  // namespace

// Reserves, in this order, each inductor's branch with its diagonal element, the two off-diagonal
// elements of each coupled pair, and the core windings. LoadDevices runs through the same three
// groups in the same sequence.
int CInductorHeader::SetupDevices()
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CInductorDevice&>(*item);
        if (const int status = owner->ReserveBranch(device.branch, device.n1, device.n2))
            return status;
        if (const int status = owner->GetMatrixElement(device.branch, device.branch))
            return status;
    }
    // The walk over the pairs cannot be left early, so the first error is held and the remaining
    // visits do nothing.
    int status = kStatusOk;
    ForEachCoupledPair(*owner, [&](CInductorDevice& a, CInductorDevice& b, CMutualInductorDevice&) {
        if (status == kStatusOk)
            status = owner->GetMatrixElement(a.branch, b.branch);
        if (status == kStatusOk)
            status = owner->GetMatrixElement(b.branch, a.branch);
    });
    if (status == kStatusOk)
        status = ReserveCoreWindings(*owner);   // the windings of magnetic cores
    return status;
}

// Works in stages because the fluxes depend on each other: flux expressions, cores, own fluxes,
// coupling shares, then integration and the branch stamps, and last the coupling and core
// elements. Integrating a flux before all its shares were in would give a wrong branch voltage.
int CInductorHeader::LoadDevices()
{
    CThread& run = *owner;
    const CLoadState& state = run.engine.setUp;
    CIntegrationState& integration = run.engine.integration;
    const bool fluxes = state.flags.chargeNeeded && !integration.charges.empty();
    const bool transient = state.analysisMode == kAnalysisModeTransient;
    const bool initialPoint = run.iterationMode == kIterateInitialTransient;
    // The current that sets the flux: a given initial condition when the run starts from them,
    // otherwise the branch's solution, or 0 before there is one.
    auto branchCurrent = [&](const CInductorDevice& device) {
        if (state.flags.uicStart && device.ic.given)
            return device.ic.value;
        return run.realSolution ? run.realSolution[device.branch] : 0.0;
    };
    // Points at the device in work while a loop runs and is null during the coupling and core
    // stages, which belong to no single inductor. GuardedLoad receives it together with the load.
    CDeviceInstance* current = nullptr;
    return GuardedLoad(run, "CInductorHeader::LoadDevices", current, [&] {
        // The flux expressions and their slopes (the inductances) at the iterate.
        for (current = head; current; current = current->next) {
            auto& device = static_cast<CInductorDevice&>(*current);
            if (!device.chargeExpression)
                continue;
            double flux = 0.0;
            if (const int status = EvaluateChargeExpression(run, device, *device.chargeExpression, flux))
                return status;
            // The slope becomes the inductance right away, so that the mutual inductances computed
            // below already use it.
            if (device.chargeExpression->slope)
                device.value = device.chargeExpression->slopeValue;
            if (fluxes)
                integration.charges[static_cast<size_t>(device.stateIndex)] = flux;
        }
        // The windings of magnetic cores take their fluxes from their cores' present state.
        EvaluateCores(run);
        if (fluxes) {
            // Own flux first, then every coupling's share, before any flux is integrated.
            for (current = head; current; current = current->next) {
                auto& device = static_cast<CInductorDevice&>(*current);
                // A core's winding: the flux its core's load gave it; a flux expression's: its value.
                if (!device.chargeExpression)
                    integration.charges[static_cast<size_t>(device.stateIndex)] =
                        device.core ? device.coreFlux : device.value * branchCurrent(device);
            }
            // Each inductor gains M times the other's current. With 1 mH at 2 A, 4 mH at 1 A and M
            // = 1 mH, the fluxes become 2 + 1 = 3 mWb and 4 + 2 = 6 mWb. The own fluxes must be in
            // place first, because they are assigned and would erase a share added earlier.
            ForEachCoupledPair(run, [&](CInductorDevice& a, CInductorDevice& b, CMutualInductorDevice& k) {
                const double m = MutualInductance(k, a, b);
                integration.charges[static_cast<size_t>(a.stateIndex)] += m * branchCurrent(b);
                integration.charges[static_cast<size_t>(b.stateIndex)] += m * branchCurrent(a);
            });
        }
        for (current = head; current; current = current->next) {
            auto& device = static_cast<CInductorDevice&>(*current);
            double req = 0.0;
            double veq = 0.0;
            double flow = kNotIntegrated;
            if (fluxes) {
                const auto s = static_cast<size_t>(device.stateIndex);
                if (initialPoint)
                    integration.charges[s + 1] = integration.charges[s];
                if (transient) {
                    // The flux's companion: V = req·I + veq on the branch. A core's winding is
                    // linearised about its present currents: veq = dλ/dt − a0·Σ ∂λ/∂Ij·Ij.
                    req = kNotIntegrated;
                    run.IntegrateCapacitance(&req, &veq, device.core ? device.coreInductance : device.value,
                                             device.stateIndex);
                    // A req left at NaN means nothing was integrated, and the branch then acts as
                    // a short. For a flux expression or a core's winding, veq is rebuilt from the
                    // present voltage less the linear part, as the flux is not simply inductance
                    // times current.
                    if (req != req)
                        req = 0.0;
                    else if (device.chargeExpression)
                        veq = integration.currents[s] - req * branchCurrent(device);
                    else if (device.core && integration.method >= 0)
                        veq = integration.currents[s] - integration.a0 * device.coreLinearFlux;
                    if (req != 0.0)
                        flow = integration.currents[s];
                    // The branch row holds −a0·L: its charge derivative is −L.
                    if (const int status = PSSChargeListAdd(run.PSSChargeList(), device.branch - 1, device.branch - 1,
                                                            -(device.core ? device.coreInductance : device.value)))
                        return status;
                    if (initialPoint)
                        integration.currents[s + 1] = integration.currents[s];
                }
            }
            // Tested with the expression's own flux and not with the state slot, which by now may
            // also hold the shares of couplings. The roles are swapped against a capacitor: the
            // input is a current and the integrated quantity a voltage.
            if (CChargeExpression* flux = device.chargeExpression.get(); flux && flux->slope &&
                TestChargeConvergence(run, *flux, branchCurrent(device), flux->chargeValue, true, flow))
                NoteNonConvergence(run, &device, kNcInductorFlux, flux->chargeValue);
            // The source stamp sets the row to V = veq, and subtracting req on the diagonal makes
            // it V − req·I = veq. The diagonal element was reserved right after the branch, so it
            // is the next one here. An inductance of 1 mH with a0 = 1e6 per second gives req = 1
            // kΩ.
            run.AddSourceStamp(device.branch, veq);
            *run.NextElement() -= req;
            // The recorded current is the branch's solution, even where an initial condition
            // supplied the current for the flux.
            const double through = run.realSolution ? run.realSolution[device.branch] : 0.0;
            device.currentRecord.present = {through, 0.0};
            device.power->stored = NodeVoltage(run, device.n1, device.n2) * through;
        }
        current = nullptr;
        // Zero when no time step is integrated. The coupling elements are still visited then and
        // receive 0, which keeps the cursor in step for the core windings behind them.
        const double ag0 = transient && fluxes && integration.method >= 0 ? integration.a0 : 0.0;
        CPSSChargeList* charges = transient && fluxes ? run.PSSChargeList() : nullptr;
        int status = kStatusOk;
        // Both branch rows receive −a0·M, the coupling's part of the voltage. Its history needs no
        // separate term, because the shares were added to the fluxes before these were integrated
        // into veq.
        ForEachCoupledPair(run, [&](CInductorDevice& a, CInductorDevice& b, CMutualInductorDevice& k) {
            const double m = MutualInductance(k, a, b);
            const double xm = ag0 * m;
            *run.NextElement() -= xm;
            *run.NextElement() -= xm;
            status |= PSSChargeListAdd(charges, a.branch - 1, b.branch - 1, -m);
            status |= PSSChargeListAdd(charges, b.branch - 1, a.branch - 1, -m);
        });
        StampCoreWindings(run, ag0);
        // The statuses of the pairs were merged bit by bit, so their sum no longer names a
        // particular error; any failure is returned as out of memory.
        return status != kStatusOk ? kStatusOutOfMemory : kStatusOk;
    });
}

// Same order as for the capacitor, with no exponential coefficient. The couplings need no step of
// their own, because the mutual inductance is computed from these values on use.
int CInductorHeader::UpdateTemperature(double celsius)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CInductorDevice&>(*item);
        UpdatePassiveTemperature(*owner, device, kIndTc1, kIndTc2, -1, celsius);
        device.EvaluateValue(*owner);
        device.value = FloorCapacitance(device.value);
    }
    return kStatusOk;
}

// ---- mutual inductance ----

int CMutualInductorHeader::CheckModels(double)
{
    // Stores the checked coefficient as the device's value, the number MutualInductance reads in
    // the time-domain load. The temperature plays no part. The first coupling that fails ends the
    // check.
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CMutualInductorDevice&>(*item);
        double k = 0.0;
        if (const int status = GetCouplingCoefficient(*owner, device, k))
            return status;
        device.value = k;
    }
    return kStatusOk;
}

// ---- shunts ----

int CThread::AddNodeShuntCapacitors(double value)
{
    // Connects a capacitor from each analog node to node 0, named for example CSHUNT3 at node 3.
    // The state arrays are laid out again afterwards, since each new capacitor needs slots for its
    // charge. Capacitors added before a failure stay in the list.
    for (int node = 1; node <= AnalogNodeCount(); ++node)
        if (!deviceFamilies.capacitor.NewDevice(node, 0, value, "CSHUNT" + std::to_string(node)))
            return kStatusOutOfMemory;
    return LayoutStateArrays();
}

int CThread::AddNodeShuntResistors(double value)
{
    // Resistors keep no charge, so no new state layout is needed. Their noise is switched off so
    // that these helper parts do not show up in a noise analysis.
    for (int node = 1; node <= AnalogNodeCount(); ++node) {
        CResistorDevice* device = deviceFamilies.resistor.NewDevice(node, 0, value, "RSHUNT" + std::to_string(node));
        if (!device)
            return kStatusOutOfMemory;
        device->noise = false;
    }
    return kStatusOk;
}

int CThread::AddSourceShuntResistors(double value)
{
    // Only current sources get a parallel resistor, which offers their current a path when nothing
    // else does; voltage sources are passed over.
    for (CDeviceInstance* item = deviceFamilies.spiceSource.head; item; item = item->next) {
        const auto& source = static_cast<CSpiceSource&>(*item);
        if (source.voltage)
            continue;
        CResistorDevice* device = deviceFamilies.resistor.NewDevice(source.n1, source.n2, value, source.name + ".RP");
        if (!device)
            return kStatusOutOfMemory;
        device->noise = false;
    }
    // An N-port's ports are current outputs: one resistor across each (X1.RP1, X1.RP2 ...).
    for (CDeviceInstance* item = deviceFamilies.nPort.head; item; item = item->next) {
        const auto& nport = static_cast<CNPortDevice&>(*item);
        // An N-port whose component is not a circuit record yields null here, and its resistors
        // are then named N-port.RP1, N-port.RP2 and so on.
        const auto* part = dynamic_cast<const CCirRecord*>(nport.component);
        const std::string name = part ? part->GetAttrValue(CirAttr(kAttrPart)) : std::string("N-port");
        for (int i = 0; i < nport.ports; ++i) {
            const size_t p = static_cast<size_t>(i);
            CResistorDevice* device = deviceFamilies.resistor.NewDevice(nport.plusNodes[p], nport.minusNodes[p], value,
                                                                        name + ".RP" + std::to_string(i + 1));
            if (!device)
                return kStatusOutOfMemory;
            device->noise = false;
        }
    }
    return kStatusOk;
}

// ---- small-signal stamps and powers ----

namespace {

// The power of an inductive parasitic over its own nodes with its branch current, which becomes
// the device's current.
void AttachedInductorPower(CAcLoadState& ac, CDeviceInstance& device, CCurrentRecord& record,
                           const CInductorDevice& ls)
{
    ACBranchStoredPower(ac, device.power->storedAC, ls.branch, ls.n1, ls.n2);
    record.ac = ac.Value(ls.branch);
}

} // namespace

// True when no resistor has a value that follows the frequency; the conductances then need
// stamping only with the fixed terms, not again for each frequency.
bool CResistorHeader::KeepsACFixedPart() const
{
    return frequencyValues.Empty();
}

// With kAcStamp it adds the admittances; with any other flag it computes currents and powers from
// the solution, for marked devices only. Frequency-dependent values are refreshed first in both
// cases, so the powers use the values of the same frequency.
int CResistorHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    // Without values that follow the frequency every conductance belongs to the fixed part.
    if (flag == kAcStamp && ac.terms == kAcFrequencyTerms && KeepsACFixedPart())
        return kStatusOk;
    if (const int status = frequencyValues.Evaluate(run, run.options.rmin))
        return status;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CResistorDevice&>(*item);
        const double g = 1.0 / device.value;
        if (flag == kAcStamp) {
            if (const int status = ACAddAdmittance(ac, device.n1, device.n2, g, false))
                return status;
            continue;
        }
        if (!device.markA)
            continue;
        // Cleared first because the device and its attached parts contribute to the same power
        // record.
        device.power->ClearAc();
        ACResistivePower(ac, device.power->dissipatedAC, device.currentRecord.ac, g, device.n1, device.n2);
        const CPassiveExtras& parts = device.Extras();
        if (parts.ls)
            AttachedInductorPower(ac, device, device.currentRecord, *parts.ls);
        // The parallel capacitor adds to the stored power, but its current goes into a local and
        // is dropped, so the device's recorded current stays as it was.
        if (parts.cp) {
            CComplex current;
            ACCapacitivePower(ac, device.power->storedAC, current, ac.omega * parts.cp->value, device.n1, device.n2);
        }
    }
    return kStatusOk;
}

bool CCapacitorHeader::KeepsACFixedPart() const
{
    return frequencyValues.Empty();
}

// Has the same two uses as the resistor's AC load, with the susceptance ωC as the imaginary
// admittance: 1 µF at 1 kHz gives about 6.28 mS.
int CCapacitorHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    // Without values that follow the frequency every susceptance jωC belongs to the fixed part.
    if (flag == kAcStamp && ac.terms == kAcFrequencyTerms && KeepsACFixedPart())
        return kStatusOk;
    if (const int status = frequencyValues.Evaluate(run, kReactanceValueFloor))
        return status;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CCapacitorDevice&>(*item);
        const double b = ac.omega * device.value;
        if (flag == kAcStamp) {
            if (const int status = ACAddAdmittance(ac, device.n1, device.n2, b, true))
                return status;
            continue;
        }
        if (!device.markA)
            continue;
        device.power->ClearAc();
        ACCapacitivePower(ac, device.power->storedAC, device.currentRecord.ac, b, device.n1, device.n2);
        const CPassiveExtras& parts = device.Extras();
        if (parts.ls)
            AttachedInductorPower(ac, device, device.currentRecord, *parts.ls);
        // Either resistor may be absent. Both add to the capacitor's dissipated power over their
        // own nodes, and their currents are not kept.
        for (const CResistorDevice* r : {parts.rs, parts.rp})
            if (r) {
                CComplex current;
                ACResistivePower(ac, device.power->dissipatedAC, current, 1.0 / r->value, r->n1, r->n2);
            }
    }
    return kStatusOk;
}

int CInductorHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    // The incidences of the branches are the fixed part, and so are the reactances −jωL unless a
    // "FREQ" value makes one follow the frequency.
    const bool reactancesFixed = frequencyValues.Empty();
    if (flag == kAcStamp && ac.terms == kAcFrequencyTerms && reactancesFixed)
        return kStatusOk;
    // Expressions are left alone in the fixed-terms pass, where reactances that follow the
    // frequency are not stamped. They are evaluated for the frequency terms and again before
    // powers are computed.
    if (flag != kAcStamp || ac.terms == kAcFrequencyTerms)
        if (const int status = frequencyValues.Evaluate(run, kReactanceValueFloor))
            return status;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CInductorDevice&>(*item);
        const int a = device.n1, b = device.n2, k = device.branch;
        if (flag == kAcStamp) {
            if (ac.terms == kAcFixedTerms) {
                for (const auto& [row, col, value] : {std::tuple{a, k, 1.0}, {k, a, 1.0}, {k, b, -1.0}, {b, k, -1.0}})
                    if (const int status = ACAddReal(ac, row, col, value))
                        return status;
                // Once one value follows the frequency, all reactances wait for the frequency
                // pass; adding them here too would count them twice.
                if (!reactancesFixed)
                    continue;
            }
            // A core's winding uses the inductance found by its core's last load instead of the
            // device's own value.
            const double inductance = device.core ? device.coreInductance : device.value;
            if (const int status = ACAddImag(ac, k, k, -ac.omega * inductance))
                return status;
            continue;
        }
        if (!device.markA)
            continue;
        device.power->ClearAc();
        // The inductor's current is an unknown of the matrix, so it is read from the solution
        // instead of being derived from the node voltages.
        device.currentRecord.ac = ac.Value(k);
        ACBranchStoredPower(ac, device.power->storedAC, k, a, b);
        const CPassiveExtras& parts = device.Extras();
        if (parts.rs)
            ACResistivePower(ac, device.power->dissipatedAC, device.currentRecord.ac, 1.0 / parts.rs->value,
                             parts.rs->n1, parts.rs->n2);
        if (parts.cp) {
            CComplex current;
            ACCapacitivePower(ac, device.power->storedAC, current, ac.omega * parts.cp->value, parts.cp->n1,
                              parts.cp->n2);
        }
    }
    return kStatusOk;
}

// Couplings contribute only matrix terms; with any other flag there is nothing to compute, as the
// inductors report their own powers.
int CMutualInductorHeader::ACLoad(CThread& run, int flag)
{
    if (flag != kAcStamp)
        return kStatusOk;
    CAcLoadState& ac = run.engine.ac;
    int status = kStatusOk;
    ForEachCoupledPair(run, [&](CInductorDevice& first, CInductorDevice& second, CMutualInductorDevice& device) {
        // Visits continue after an error, so the first failure is held and the later pairs are
        // skipped. The coefficient is fetched anew for each pair instead of being read from the
        // device's value.
        if (status != kStatusOk)
            return;
        double k = 0.0;
        if ((status = GetCouplingCoefficient(run, device, k)) != kStatusOk)
            return;
        const double x = -(std::sqrt(first.value * second.value) * (k * ac.omega));
        if ((status = ACAddImag(ac, first.branch, second.branch, x)) == kStatusOk)
            status = ACAddImag(ac, second.branch, first.branch, x);
    });
    return status;
}
