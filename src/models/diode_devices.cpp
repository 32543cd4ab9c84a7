/*
 * Handles the junction diode from netlist element to solved device. Expansion reads the value
 * items, resolves the model and creates a device in the family list, with an extra node when the
 * model has series resistance. The family then walks that list to reserve matrix entries, bound
 * model values, derive temperature-dependent values and load the linearized junction at each
 * iteration. The load stores conductance, capacitance and currents in the device, and the AC,
 * noise and output code reads them from there, so it depends on an earlier load. Stamps carry no
 * position of their own, so reservation and loading must walk the same devices and branches in the
 * same order.
 */
#include "models/diode_devices.h"

#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "solver/junction_charge.h"
#include "solver/load_helpers.h"
#include "models/device_load_guard.h"
#include "models/device_outputs.h"
#include "models/device_support.h"
#include "models/kit_devices.h"
#include "solver/nonconvergence_table.h"
#include "models/model_record.h"
#include "models/model_temperature.h"
#include "models/model_types.h"
#include "run/component_expand.h"
#include "run/element_messages.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "support/math_error.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "run/value_eval.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// The usual depletion charge formulas divide by powers of 1 - FC and by VJ, so FC has to stay
// below 1 and VJ above 0.
constexpr double kMaxForwardCoefficient = 0.95;   // FC
constexpr double kMinJunctionPotential = 0.1;      // VJ
constexpr double kMinBandGap = 0.1;                // EG
constexpr double kDefaultReltol = 1e-3;

double& Slot(CModel& model, int index)
{
    return model.values[static_cast<size_t>(index)];
}

// Holds a model value at a bound: below (raise) or above (lower) it.
void Floor(CModel& model, int index, double bound)
{
    // A NaN fails this comparison and stays in the slot; PositiveOrDefault catches it through its
    // negated test.
    if (Slot(model, index) < bound)
        Slot(model, index) = bound;
}
void Ceiling(CModel& model, int index, double bound)
{
    if (Slot(model, index) > bound)
        Slot(model, index) = bound;
}
// A value that must be positive goes back to its default when it is not.
void PositiveOrDefault(CModel& model, int index, double fallback)
{
    // Written as "not greater than zero" so that zero, negative numbers and NaN all take the
    // fallback.
    if (!(Slot(model, index) > 0))
        Slot(model, index) = fallback;
}

} // namespace

// ---- Family header ----

CDiodeDevice* CDiodeHeader::NewInstance()
{
    // A failed allocation gives null instead of an exception, and nothing is added to the list.
    auto* diode = new (std::nothrow) CDiodeDevice;
    if (diode)
        AddDevice(diode);
    return diode;
}

// Reserves up to two conductance stamps per diode: RS first, if there is an internal node, then
// the junction. LoadDiode adds its stamps in exactly this order, so a change to the order or to
// the condition has to be made in both places. The first nonzero status ends the walk.
int CDiodeHeader::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* device = head; device; device = device->next) {
        auto* diode = static_cast<CDiodeDevice*>(device);
        if (diode->internal != diode->cathode)
            if (const int status = run.ReserveConductance(diode->cathode, diode->internal, diode->cathode, diode->internal))
                return status;
        if (const int status = run.ReserveConductance(diode->anode, diode->internal, diode->anode, diode->internal))
            return status;
    }
    return 0;
}

// The result goes into ic while icGiven stays clear, so a later call replaces it again; a value
// given by the user is kept.
void CDiodeHeader::TakeInitialConditions(const double* solution)
{
    // IC= not given: the voltage across the terminals of the solution (0 without one).
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& diode = *static_cast<CDiodeDevice*>(item);
        if (!diode.icGiven)
            diode.ic = solution ? solution[diode.anode] - solution[diode.cathode] : 0.0;
    }
}

// Only the count moves here. Each diode compares notes at its next load, where the count is handed
// to accepted.Follow together with the voltage of the previous load.
void CDiodeHeader::ShiftHistory(CThread&)
{
    ++acceptedPoints_;
}

int CDiodeHeader::LoadDevices()
{
    CThread& run = *owner;
    return LoadEachDevice<CDiodeDevice, std::exception>(run, "CDiodeHeader::LoadDevices", *this,
                                                        [&](CDiodeDevice& diode) { return LoadDiode(run, diode); });
}

// Computes one diode for the present iterate: choose the junction voltage, limit it, evaluate
// current and charge, test convergence, store the results, then add the right-hand side and
// stamps. The stored voltage, current and conductance are the reference for the next iteration, so
// they may be overwritten only after the prediction and the limiting have used them.
int CDiodeHeader::LoadDiode(CThread& run, CDiodeDevice& diode)
{
    const CLoadState& state = run.engine.setUp;
    if (!(diode.atTemperature.vt > 0))   // a load before any temperature update
        UpdateDiodeTemperature(run, diode, run.temperature);
    const CDiodeTemperatureValues& t = diode.atTemperature;
    const int mode = run.iterationMode;
    // Must run before diode.voltage is replaced below, since the voltage passed here is still that
    // of the previous load.
    diode.accepted.Follow(acceptedPoints_, mode == kIterateInitialTransient, {diode.voltage});

    // Junction voltage by iteration mode.
    double vd = 0.0;
    double predicted = 0.0;
    int limited = 0;
    const JunctionStart start = JunctionStartOf(state, mode, diode.off != 0);
    switch (start) {
    case JunctionStart::kInitialConditions:
        vd = diode.ic;
        break;
    case JunctionStart::kZero:
        break;
    case JunctionStart::kJunctionInit:
        vd = diode.criticalVoltage;
        break;
    case JunctionStart::kLastLoad:
        vd = diode.voltage;
        break;
    case JunctionStart::kSolution:
        // Measured to the internal node, not the cathode, so the drop across RS is left out of the
        // junction voltage.
        vd = run.realSolution[diode.anode] - run.realSolution[diode.internal];
        // A new time point or DC sweep point starts from the voltage extrapolated from the last two
        // accepted points; the limiting and the convergence test measure from the last one.
        if (std::array<double, 1> next; mode == kIteratePredictor &&
                            diode.accepted.Predict(PredictorStepRatio(run.engine.integration), next)) {
            // With equal steps and accepted voltages of 0.60 and then 0.62 V, the start is 0.64 V,
            // while the stored voltage becomes 0.62 V and the limiting sees a step of 0.02 V.
            diode.voltage = diode.accepted.last[0];
            vd = next[0];
        }
        // The current the previous linearization expects at the new voltage. It is taken before
        // the limiting can change vd and before the stored current and conductance are replaced.
        predicted = diode.junctionCurrent + diode.conductance * (vd - diode.voltage);
        vd = LimitDiodeVoltage(vd, diode.voltage, t.vte, diode.criticalVoltage, t.bv, &limited);
        break;
    }
    const bool fromSolution = start == JunctionStart::kSolution;

    const CDiodeCurrent junction = DiodeJunctionCurrent(diode.params, t, diode.area, vd, run.options.gmin);
    // Copies, because the charge companion is added to them below. The values in junction stay
    // free of it and serve the convergence test, the noise and the AC conductance.
    double current = junction.current;
    double conductance = junction.conductance;

    // Charge, capacitance and, in transient work, the charge's companion model.
    std::vector<double>& charges = run.engine.integration.charges;
    // Index of the last charge entry this diode uses over all state levels. If a device had 2
    // states, 4 levels and stateIndex 10, that would be 10 + 8 - 1 = 17, so the vector would need
    // at least 18 entries; with fewer, the charge part is skipped.
    const size_t lastLevel = static_cast<size_t>(diode.stateIndex) + kDiodeTraits.statesPerInstance * kStateLevels - 1;
    if (EvaluatesCharges(state) && lastLevel < charges.size()) {
        // The capacitance is assigned only here. A load that skips this block leaves the earlier
        // value in place, and ACLoad and the "C" output read whatever is stored.
        diode.capacitance = JunctionCharge(charges, t.charge, 0, 1, diode.stateIndex, vd, diode.params.m,
                                           diode.params.tt, junction.current, t.cjo * diode.area,
                                           junction.conductance, nullptr);
        if (IntegratesCharges(state)) {
            const CChargeCompanion companion = ChargeCompanion(run.engine.integration, diode.stateIndex,
                                                               diode.capacitance, mode == kIterateInitialTransient);
            conductance += companion.conductance;
            current += companion.current;
            run.StampPSSCharge(diode.capacitance, diode.anode, diode.internal);
        }
    }

    // Convergence: a limited step, or a current that moved off its linear prediction.
    if (fromSolution && state.loadFlag) {
        if (limited) {
            ++run.newton.nonConvergenceCount;
            NoteNonConvergence(run, &diode, kNcDiodePnJunction, vd);
        } else if (run.CurrentNotConverged(&predicted, &junction.current)) {
            NoteNonConvergence(run, &diode, kNcDiodeCurrent, predicted);
        }
    }

    diode.voltage = vd;
    diode.junctionCurrent = junction.current;
    diode.conductance = junction.conductance;
    diode.current = current;
    // The junction part uses the current without the charging current, which stores energy and
    // does not dissipate it. RS carries both, so its loss uses the total: 0.01 A through 0.2 S
    // adds 0.0001 / 0.2 = 0.0005 W.
    diode.dissipatedPower = junction.current * vd;
    if (diode.seriesConductance > 0)
        diode.dissipatedPower += current * current / diode.seriesConductance;
    diode.currentRecord.present = {current, 0.0};
    diode.power->dissipated = diode.dissipatedPower;

    // Right-hand side and stamps, in the order SetupDevices reserved them.
    const double equivalent = current - conductance * vd;
    std::vector<double>& rhs = run.engine.setUp.rhs;
    rhs[static_cast<size_t>(diode.anode)] -= equivalent;
    rhs[static_cast<size_t>(diode.internal)] += equivalent;
    // Tests the nodes, as SetupDevices does, and not the conductance. A reserved RS entry
    // therefore gets its stamp even when the conductance is zero, and the junction stamp does not
    // slip into its place.
    if (diode.internal != diode.cathode)
        run.AddStamp(kStampConductance, diode.seriesConductance);
    run.AddStamp(kStampConductance, conductance);
    return 0;
}

// Bounds the values in the model itself, once per model however many diodes share it. The devices
// hold their own copy in params, so a corrected value reaches them when UpdateDiodeTemperature
// next copies the model. As examples, an FC of 1.2 becomes 0.95 and an RS of -5 becomes 0.
int CDiodeHeader::CheckModels(double /*celsius*/)
{
    std::vector<CModel*> checked;
    for (CDeviceInstance* device = head; device; device = device->next) {
        CModel* model = device->model;
        // Diodes without a model, or whose model has too few slots to index, are passed over.
        if (!model || model->values.size() < static_cast<size_t>(kDiodeParamCount) ||
            std::find(checked.begin(), checked.end(), model) != checked.end())
            continue;
        checked.push_back(model);
        Ceiling(*model, kDiodeFc, kMaxForwardCoefficient);
        Floor(*model, kDiodeVj, kMinJunctionPotential);
        Floor(*model, kDiodeEg, kMinBandGap);
        Floor(*model, kDiodeRs, 0.0);
        PositiveOrDefault(*model, kDiodeIs, CDiodeParams{}.is);
        PositiveOrDefault(*model, kDiodeN, CDiodeParams{}.n);
        PositiveOrDefault(*model, kDiodeNr, CDiodeParams{}.nr);
        PositiveOrDefault(*model, kDiodeNbv, CDiodeParams{}.nbv);
        PositiveOrDefault(*model, kDiodeNbvl, CDiodeParams{}.nbvl);
        PositiveOrDefault(*model, kDiodeIbv, CDiodeParams{}.ibv);
    }
    return 0;
}

int CDiodeHeader::UpdateTemperature(double celsius)
{
    for (CDeviceInstance* device = head; device; device = device->next)
        UpdateDiodeTemperature(*owner, *static_cast<CDiodeDevice*>(device), celsius);
    return 0;
}

// Refreshes the device's copy of the parameters and everything derived from them. Without a model
// that has all its value slots, the built-in defaults are used and nothing is written back.
void CDiodeHeader::UpdateDiodeTemperature(CThread& run, CDiodeDevice& diode, double celsius)
{
    const double reltol = run.options.reltol > 0 ? run.options.reltol : kDefaultReltol;
    CModel* model = diode.model;
    const bool usable = model && model->values.size() >= static_cast<size_t>(kDiodeValueCount);
    diode.params = usable ? DiodeParamsOf(*model) : CDiodeParams{};
    const double deviceCelsius = ModelDeviceTemperature(run, usable ? model : nullptr, celsius);
    const double nominalCelsius = ModelNominalTemperature(run, usable ? model : nullptr);
    const CDiodeTemperatureValues& t = diode.atTemperature = DiodeAtTemperature(
        diode.params, deviceCelsius + kCelsiusToKelvin, nominalCelsius + kCelsiusToKelvin, reltol);
    // RS shrinks with area: 10 ohms at area 2 gives 2 / 10 = 0.2 S. Zero resistance is stored as
    // conductance 0, which here means no series element and not an open branch.
    diode.seriesConductance = t.rs > 0 ? diode.area / t.rs : 0.0;
    // The saturation current is scaled by area, so a larger diode gets its own critical voltage
    // for the limiting and the junction start.
    diode.criticalVoltage = DiodeCriticalVoltage(t.vte, t.is * diode.area);
    if (usable) {
        // These slots belong to the model and not to the device, so among diodes sharing a model
        // the last one updated leaves its values.
        Slot(*model, kDiodeSlotCelsius) = deviceCelsius;
        Slot(*model, kDiodeSlotIs) = t.is;
        Slot(*model, kDiodeSlotVj) = t.vj;
        Slot(*model, kDiodeSlotCjo) = t.cjo;
        Slot(*model, kDiodeSlotBv) = t.bv;
        Slot(*model, kDiodeSlotRs) = t.rs;
    }
}

void ReadDiodeNonConvergence(const CDeviceInstance& device, int kind, double quantities[4])
{
    const auto* diode = dynamic_cast<const CDiodeDevice*>(&device);
    // For other kinds, or a device that is not a diode, the quantities are left as the caller set
    // them. The current given is the one LoadDiode compared with its prediction.
    if (diode && kind == kNcDiodeCurrent)
        quantities[0] = diode->junctionCurrent;
}

// ---- Expansion ----

namespace {

// A text of the value items: the item keyword (upper case) or the whole item.
struct CValueWord {
    std::string keyword;   // empty for an unnamed value
    std::string value;     // the value text after '=' (or the unnamed value)
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == ',';
}

// Splits "[v] [AREA=v] [M=v] [OFF] [IC=v] [TEMP=v]" into words; false with the offending text when
// an item is not one of these.
bool SplitValueItems(const std::string& source, std::vector<CValueWord>& words, std::string& offending)
{
    // Parentheses around the whole text are dropped.
    const std::string text = WithoutEnclosingParentheses(source);
    // Each pass reads one item. "2 M=3 OFF" gives an unnamed "2", then M with "3", then OFF with
    // no value.
    const char* p = text.c_str();
    for (;;) {
        while (IsBlank(*p))
            ++p;
        if (!*p)
            return true;
        const char* start = p;
        std::string name;
        while (std::isalpha(static_cast<unsigned char>(*p)))
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(*p++)));
        // Remembered because p moves on over blanks in search of '='. OFF has to be followed
        // directly by a separator or the end, so "OFF2" is not taken for the flag.
        const char* afterName = p;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!name.empty() && *p == '=' &&
            (name == "AREA" || name == "M" || name == "IC" || name == "TEMP")) {
            ++p;
            while (*p == ' ' || *p == '\t')
                ++p;
            CValueWord word{name, ReadItemText(p, true)};
            if (word.value.empty()) {
                // Copies from the start of the item to the end of the text, so the message also
                // shows what follows the bad item.
                offending = start;
                return false;
            }
            words.push_back(std::move(word));
        } else if (name == "OFF" && (IsBlank(*afterName) || !*afterName)) {
            p = afterName;
            words.push_back({name, ""});
        } else if (words.empty() && (name.empty() || *p != '=')) {
            // The leading value is the area; a keyword the line does not know is extra text.
            p = start;
            words.push_back({"", ReadItemText(p, true)});
        } else {
            offending = start;
            return false;
        }
    }
}

// Reads the value items of a diode; 0, or 15055 after the reported error.
int ReadDiodeValue(CThread& run, CCirRecord* element, const char* text, CDeviceValueItems& items)
{
    std::vector<CValueWord> words;
    std::string offending;
    // A null text counts as an empty one and leaves the items at their defaults.
    if (!SplitValueItems(text ? text : "", words, offending))
        return ReportElementError(&run, element, kMsgExtraText, offending.c_str());
    for (const CValueWord& word : words) {
        if (word.keyword == "OFF") {
            items.off = 1;
            continue;
        }
        double value = 0.0;
        // An unnamed value is evaluated under the name AREA. Items are applied in order, so with
        // "2 AREA=3" the area ends as 3.
        if (const int rc = EvaluateElementItem(run, element, word.keyword.empty() ? "AREA" : word.keyword.c_str(),
                                               word.value, &value))
            return rc;
        if (word.keyword.empty() || word.keyword == "AREA") {
            items.area = value;
        } else if (word.keyword == "M") {
            items.multiplier = value;
        } else if (word.keyword == "IC") {
            items.icGiven = true;
            items.ic[0] = value;
        }
        // TEMP: the device temperature comes from the model.
    }
    return 0;
}

} // namespace

// Creates one diode, either for a netlist element or, with namePart, as a part of something
// larger. The caller must set status to kStatusOk beforehand, because a successful path here does
// not write it. The outcome has to be judged by status and not by the pointer: equal nodes give
// null without an error, while a bad area or a failed node returns the diode along with an error.
CDiodeDevice* NewDiodeDevice(CThread& run, CCirRecord* element, int anode, int cathode, const char* valueText,
                             CModel* model, int* status, const char* namePart)
{
    if (anode == cathode)
        return nullptr;
    if (!model) {
        const int index = run.FindComponentModel(element, CirAttr(kAttrModel), kModelDiode, status);
        if (*status != kStatusOk)
            return nullptr;
        model = run.ResolveModelDefault(element, kModelDiode, index, status);
        if (!model)
            return nullptr;
    }
    // The items are read before the device is created, so an error in the text leaves no diode in
    // the family list.
    CDeviceValueItems items;
    if (const int rc = ReadDiodeValue(run, element, valueText, items)) {
        *status = rc;
        return nullptr;
    }
    // From here on the diode is in the family list and stays there on the error returns below.
    CDiodeDevice* diode = run.deviceFamilies.diode.NewInstance();
    if (!diode) {
        *status = kStatusOutOfMemory;
        return nullptr;
    }
    diode->model = model;
    diode->element = element;
    diode->component = element;
    if (element)
        element->device = diode;
    diode->multiplier = items.multiplier;
    // The multiplier acts as extra area: "2 M=3" gives 2 * 3 = 6, and currents, capacitance and
    // series conductance scale with that.
    diode->area = items.multiplier * items.area;
    diode->off = items.off;
    diode->icGiven = items.icGiven ? 1 : 0;
    diode->ic = items.ic[0];
    diode->anode = anode;
    diode->cathode = cathode;
    // Without series resistance the internal node is the cathode itself, and SetupDevices and
    // LoadDiode recognize that case by comparing the two.
    diode->internal = cathode;
    // Checked before the division by area below; the negated test also stops a NaN.
    if (!(diode->area > 0)) {
        *status = ReportElementError(&run, element, kMsgAreaMustBePositive);
        return diode;
    }
    if (ModelValueOrZero(*model, kDiodeRs) / diode->area != 0.0) {
        const std::string part = namePart ? namePart : element ? element->GetAttrValue(CirAttr(kAttrPart)) : "D";
        // The internal node between the series resistance and the junction, named after the part.
        CCirRecord* owner = namePart ? nullptr : element;
        // An element passes itself as owner with the bare suffix. A named part has no owner and
        // passes the full name, such as "D1_Cathode_int" for "D1".
        const int node = NewInternalNode(run, owner, owner ? "_Cathode_int" : (part + "_Cathode_int").c_str(), status);
        if (node < 0)
            return diode;
        diode->internal = node;
    }
    return diode;
}

// Resolves the model before building anything, because the type of the resolved model decides
// whether the diode is built here or by the kit adapter. The model is then passed on, so
// NewDiodeDevice does not look it up again.
int ExpandDiode(CThread& run, CCirRecord& element)
{
    const int anode = ElementPinNode(run, element, 0);
    const int cathode = ElementPinNode(run, element, 1);
    if (anode < 0 || cathode < 0)
        return ReportElementError(&run, &element, kMsgMissingNodes);
    // A diode with both pins on one node has no effect on the circuit, so it succeeds without
    // creating a device.
    if (anode == cathode)
        return kStatusOk;
    int status = kStatusOk;
    const int index = run.FindComponentModel(&element, CirAttr(kAttrModel), kModelDiode, &status);
    if (status != kStatusOk)
        return status;
    CModel* model = run.ResolveModelDefault(&element, kModelDiode, index, &status);
    if (!model)
        return status;
    // The compact-model kit's junction diodes are the kit adapter's devices.
    if (model->modelType != kModelDiode) {
        const int pins[] = {anode, cathode};
        return ExpandKitDevice(run, element, *model, pins);
    }
    const std::string value = ElementValueText(run, element);
    // The returned pointer is not needed: the family list holds the device and status carries the
    // result.
    NewDiodeDevice(run, &element, anode, cathode, value.c_str(), model, &status);
    return status;
}

void InstallDiodeExpanders()
{
    SetComponentExpander(kCompDiode, ExpandDiode);
}

// ---- what expressions read ----

int CDiodeDevice::TerminalNode(char pin) const
{
    if (pin == '+')
        return anode;
    // Gives the outer terminal, so a voltage read between the pins includes the drop across RS,
    // unlike "VD", which is the junction voltage alone.
    if (pin == '-')
        return cathode;
    return -1;
}

namespace {

// The values of the last load; "C" answers the capacitance function C(D1).
constexpr COutputRow<CDiodeDevice> kDiodeOutputs[] = {
    {"VD", "Diode voltage", &CDiodeDevice::voltage},
    {"GD", "Diode conductance", &CDiodeDevice::conductance},
    {"C", nullptr, &CDiodeDevice::capacitance},
};

// The record is filled by LoadDiode for the present value and by ACLoad for the AC value.
constexpr CTerminalCurrentRow<CDiodeDevice> kDiodeCurrents[] = {{"I", &CDiodeDevice::currentRecord}};

constexpr auto kDiodeListed = ListedOutputs<ListedOutputCount(kDiodeOutputs)>(kDiodeOutputs, kFamilyDiode);

} // namespace

std::span<const DeviceOutputName> DiodeOutputNames()
{
    // The span refers to a constant array with static lifetime, so callers may keep it.
    return kDiodeListed;
}

CCurrentRecord* CDiodeDevice::TerminalCurrent(const char* name)
{
    return FindTerminalCurrent(*this, kDiodeCurrents, name);
}

double* CDiodeDevice::OutputValue(const char* name)
{
    return FindOutput(*this, kDiodeOutputs, name);
}

int CDiodeDevice::ChargeStateIndex(const char*) const
{
    // Without a state owner the index has no meaning, and -1 says that there is no charge state.
    return stateOwner ? stateIndex : -1;
}

// ---- small-signal stamps and powers ----

int CDiodeHeader::StampNoise(CThread& run)
{
    CAcLoadState& ac = run.engine.ac;
    CNoiseSources& table = ac.noise;
    for (CDeviceInstance* item = head; item; item = item->next) {
        const auto& d = static_cast<const CDiodeDevice&>(*item);
        // Set before the sources are added, so that the three that follow are entered under this
        // device.
        table.Owner(item);
        // The junction lies between the anode and the internal node, RS between the internal node
        // and the cathode.
        table.Add(d.internal, d.anode, std::sqrt(kTwoCharge * std::fabs(d.junctionCurrent)), "ID");
        table.Add(d.internal, d.anode, FlickerAmplitude(d.params.kf, d.params.af, d.junctionCurrent, ac.frequency), "FN");
        table.Add(d.cathode, d.internal, ThermalAmplitude(ThermalNoiseFactor(d.atTemperature.kelvin), d.seriesConductance), "RS");
    }
    return kStatusOk;
}

// Either adds the diode's small-signal admittances to the matrix or, with kAcPower, computes
// powers and the AC current from the solution. Both use the conductance and capacitance left by
// the last load.
int CDiodeHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    // Conductances and capacitance: the whole stamp is the fixed part.
    if (flag == kAcStamp && ac.terms == kAcFrequencyTerms)
        return kStatusOk;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = static_cast<CDiodeDevice&>(*item);
        // The junction lies between the anode (n) and the internal node (j); RS between the internal
        // node and the cathode (r).
        const int n = d.anode, j = d.internal, r = d.cathode;
        // A capacitance of 2 pF at omega = 1e9 gives x = 0.002 S, which enters the matrix as the
        // imaginary part beside gd.
        const double gd = d.conductance, x = ac.omega * d.capacitance, gspr = d.seriesConductance;
        if (flag == kAcPower) {
            // Cleared first because RS and the junction both contribute to the same dissipatedAC.
            d.power->ClearAc();
            CComplex series, junction, charge;
            ACResistivePower(ac, d.power->dissipatedAC, series, gspr, r, j);
            ACResistivePower(ac, d.power->dissipatedAC, junction, gd, n, j);
            ACCapacitivePower(ac, d.power->storedAC, charge, x, n, j);
            // The diode current is the junction current plus the charging current. RS is in series
            // with that pair and carries the same current, so it is not added.
            d.currentRecord.ac = {junction.re + charge.re, junction.im + charge.im};
            continue;
        }
        struct Add {
            int row, col;
            double re, im;
        };
        // An admittance between two nodes is added on both diagonals and subtracted at both
        // crossings, so each row of the stamp sums to zero.
        const Add junctionAdds[] = {{j, j, gd, x}, {n, n, gd, x}, {j, n, -gd, -x}, {n, j, -gd, -x}};
        for (const Add& add : junctionAdds) {
            if (const int status = ACAddReal(ac, add.row, add.col, add.re))
                return status;
            if (const int status = ACAddImag(ac, add.row, add.col, add.im))
                return status;
        }
        // Without RS, j and r are normally the same node and there is nothing to add.
        if (gspr == 0.0)
            continue;
        const Add seriesAdds[] = {{r, r, gspr, 0}, {j, j, gspr, 0}, {r, j, -gspr, 0}, {j, r, -gspr, 0}};
        for (const Add& add : seriesAdds)
            if (const int status = ACAddReal(ac, add.row, add.col, add.re))
                return status;
    }
    return kStatusOk;
}
