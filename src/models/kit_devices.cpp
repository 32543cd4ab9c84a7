/*
 * Connects circuit elements whose equations come from an installed compact model kit to the
 * simulator's own matrix, history and reporting. ExpandKitDevice builds a device from an element
 * line: terminals first, then the kit's internal nodes, then buffers sized to match. The family
 * header then walks its device list to check models, set the temperature, reserve matrix elements
 * and load. LoadKitDevice leaves conductances and capacitances in the device, and ACLoad reads
 * them afterwards, so a load must come before the small-signal work. A device for which no kit
 * instance could be made stays in the list with a null instance, which the passes have to allow
 * for.
 */
#include "models/kit_devices.h"

#include "models/device_load_guard.h"
#include "models/device_support.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "models/snapshot_walk.h"
#include "run/element_messages.h"
#include "netlist/family_registry.h"
#include "run/family_snapshot.h"
#include "run/history_record.h"
#include "run/node_pairs.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "solver/load_helpers.h"
#include "solver/nonconvergence_table.h"
#include "support/status_codes.h"
#include "expr/expr_symbols.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <string>

namespace {

// The model-type codes of each kit family (the catalogue's order, models/model_types.cpp).
struct KitTypeRange {
    // Both ends are inclusive, so a family with a single model type has first equal to last.
    int first;
    int last;
    int family;
};
// The ranges must not overlap, because KitFamilyOf returns the first match. Type 60, for instance,
// fails the first two rows and falls in 50 to 77, giving kFamilyMos11.
constexpr KitTypeRange kKitTypeRanges[] = {
    {44, 47, kFamilyMextram}, {48, 49, kFamilyModella}, {50, 77, kFamilyMos11}, {78, 89, kFamilyMos20},
    {90, 93, kFamilyMos31},   {94, 97, kFamilyMos40},   {98, 103, kFamilyPsp},  {104, 104, kFamilyJuncap4},
    {105, 105, kFamilyJuncap200}, {106, 111, kFamilyPspNqs},
};

// The casts to unsigned char are needed because toupper is undefined for negative character
// values.
bool SameNameNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    // The loop ends at the first terminator, so names are equal only if both ended there: "AB"
    // against "ABC" compares the terminator with 'C' and fails.
    return *a == *b;
}

// Gathers the run's settings for one call into the kit. The temperature is an argument because
// UpdateTemperature is handed its own value while the load and the noise pass use run.temperature.
CKitContext ContextOf(const CThread& run, double celsius)
{
    CKitContext context;
    context.celsius = celsius;
    context.gmin = run.options.gmin;
    // A zero or negative RELTOL is replaced by 1e-3, so the kit is given a positive relative
    // tolerance; GMIN and ABSTOL go through unchanged.
    context.reltol = run.options.reltol > 0 ? run.options.reltol : 1e-3;
    context.abstol = run.options.abstol;
    context.frequency = run.engine.ac.frequency;
    return context;
}

KitStart KitStartOf(JunctionStart start)
{
    // The solution start leaves the switch by break and shares the final return, which also
    // catches a value not listed here.
    switch (start) {
    case JunctionStart::kInitialConditions: return KitStart::kInitialConditions;
    case JunctionStart::kZero: return KitStart::kZero;
    case JunctionStart::kJunctionInit: return KitStart::kInitialGuess;
    case JunctionStart::kLastLoad: return KitStart::kLastLoad;
    case JunctionStart::kSolution: break;
    }
    return KitStart::kSolution;
}

// The part name of a device for messages.
std::string PartOf(const CThread& run, const CDeviceInstance& device)
{
    char buffer[256];
    // The returned name may point into the local buffer, so it is copied into a string before the
    // buffer goes out of scope.
    const char* name = run.GetScopedPartNameBuf(device.component, buffer, sizeof buffer);
    return name ? name : "?";
}

// The type name of a model for messages.
std::string TypeNameOf(const CModel& model)
{
    char type[128];
    GetModelTypeName(model.modelType, type, sizeof type);
    return type;
}

// One value item of a kit element: NAME=value, or OFF.
struct KitItem {
    std::string name;    // upper case
    std::string value;   // empty for OFF
};

// Splits the element's value items; false with the offending text.
bool SplitKitItems(const std::string& source, std::vector<KitItem>& items, std::string& offending)
{
    // Blanks, tabs and commas all separate items, in any number, so an empty text or one of
    // separators alone succeeds with no items.
    const std::string text = WithoutEnclosingParentheses(source);
    const char* p = text.c_str();
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == ',')
            ++p;
        if (!*p)
            return true;
        const char* start = p;
        std::string name = ReadKeyword(p);
        // Letters, digits and underscores that the keyword reader left unread are added in upper
        // case, so a name with digits in it stays whole.
        while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_')
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(*p++)));
        // Kept before blanks are skipped: the OFF test needs the character directly after the
        // name, while the '=' test allows blanks in between.
        const char* afterName = p;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!name.empty() && *p == '=') {
            ++p;
            while (*p == ' ' || *p == '\t')
                ++p;
            KitItem item{name, ReadItemText(p, true)};
            if (item.value.empty()) {
                // The offending text runs from the start of the bad item to the end of the line,
                // not just to the end of the item. Items read before it remain in the list, so the
                // caller must not use the list after a failure.
                offending = start;
                return false;
            }
            items.push_back(std::move(item));
        } else if (name == "OFF" && (!*afterName || *afterName == ' ' || *afterName == '\t' || *afterName == ',')) {
            p = afterName;
            items.push_back({name, ""});
        } else {
            offending = start;
            return false;
        }
    }
}

// The values of the kit's parameters for a device: element line, model record, kit default.
std::vector<double> ParameterValues(const CKitModelType& type, const CModel& model,
                                    const std::vector<std::pair<std::string, double>>& given)
{
    // The result follows the order of Parameters(), which is how CreateInstance and SetParameters
    // receive it. Each value starts as the kit's default, is replaced by the model record's value
    // unless that is NOT_GIVEN, and last by the element's value.
    const std::span<const CKitParameter> parameters = type.Parameters();
    std::vector<double> values(parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i) {
        const CKitParameter& parameter = parameters[i];
        double value = parameter.defaultValue;
        const int index = FindModelParameter(model.modelType, parameter.name);
        if (index >= 0 && static_cast<size_t>(index) < model.values.size() &&
            model.values[static_cast<size_t>(index)] != NOT_GIVEN)
            value = model.values[static_cast<size_t>(index)];
        // Element values count only for instance parameters. The loop runs to the end without a
        // break, so if a name was given twice the later value wins.
        if (parameter.instance)
            for (const auto& [name, v] : given)
                if (SameNameNoCase(name.c_str(), parameter.name))
                    value = v;
        values[i] = value;
    }
    return values;
}

// Sizes and zeroes the evaluation buffers from the current nodes, charges, terminal count and
// instance, so all of these must be set first. Matrices are stored by rows: conductances[i * n +
// j] is dI_i/dv_j and capacitances[k * n + j] is dq_k/dv_j. With 6 nodes and 3 charges that makes
// 36 conductances and 18 capacitances.
void SizeEvaluation(CKitDevice& d)
{
    const size_t n = d.nodes.size();
    const size_t m = d.charges.size();
    d.voltages.assign(n, 0.0);
    d.currents.assign(n, 0.0);
    d.conductances.assign(n * n, 0.0);
    d.chargeValues.assign(m, 0.0);
    d.capacitances.assign(m * n, 0.0);
    d.initialVoltages.assign(n, 0.0);
    d.terminalCurrents.assign(static_cast<size_t>(d.terminalCount), CCurrentRecord{});
    d.outputs.assign(static_cast<size_t>(d.instance ? d.instance->OutputCount() : 0), 0.0);
}

// The capacitance matrix in node form: C(i, j) = Σ over the branches at i of ±dq/dv_j.
void NodeCapacitances(const CKitDevice& d, std::vector<double>& out)
{
    // A charge lies between two nodes, so its slopes are added to the plus row and subtracted from
    // the minus row, and every column sums to zero. A charge from node 0 to node 1 with slopes 2
    // and −2 gives the rows (2, −2) and (−2, 2).
    const size_t n = d.nodes.size();
    out.assign(n * n, 0.0);
    for (size_t k = 0; k < d.charges.size(); ++k) {
        const auto plus = static_cast<size_t>(d.charges[k].plus);
        const auto minus = static_cast<size_t>(d.charges[k].minus);
        for (size_t j = 0; j < n; ++j) {
            out[plus * n + j] += d.capacitances[k * n + j];
            out[minus * n + j] -= d.capacitances[k * n + j];
        }
    }
}

} // namespace

// ---- model types ----

int KitFamilyOf(int modelType)
{
    for (const KitTypeRange& range : kKitTypeRanges)
        if (modelType >= range.first && modelType <= range.last)
            return range.family;
    // Callers test for a negative result, so −1 must not become the number of a real family.
    return -1;
}

bool IsKitModelType(int modelType)
{
    // The bounds are tested before the table is indexed; the order of these conditions matters. A
    // type needs both the kit flag and a row in the range table to count.
    return modelType >= 0 && modelType < kModelTypeCount && (ModelTypeTable[modelType].typeFlags & kModelTypeKit) &&
           KitFamilyOf(modelType) >= 0;
}

bool IsKitFamily(int family)
{
    for (const KitTypeRange& range : kKitTypeRanges)
        if (range.family == family)
            return true;
    return false;
}

// ---- the family header ----

CKitDevice* CKitFamilyHeader::NewInstance()
{
    // Allocation failure gives a null pointer instead of an exception, and ExpandKitDevice turns
    // it into an out-of-memory status.
    auto* device = new (std::nothrow) CKitDevice;
    // The device enters the family list before it is filled in, so an expansion that fails later
    // has already added it.
    if (device)
        AddDevice(device);
    return device;
}

int CKitFamilyHeader::AddNodePairs(CNodePairs& pairs)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = static_cast<CKitDevice&>(*item);
        if (!d.instance) {
            // Not computed: its terminals count as joined, so that the checks of the rest run.
            pairs.AddAll(d.nodes.data(), d.nodes.size(), &d);
            continue;
        }
        for (int i = 0; i < d.instance->DcPairCount(); ++i) {
            // The kit names nodes by their position in d.nodes, internal nodes included; the
            // lookup turns these positions into the circuit's node numbers.
            const CKitNodePair pair = d.instance->DcPair(i);
            pairs.Add(d.nodes[static_cast<size_t>(pair.plus)], d.nodes[static_cast<size_t>(pair.minus)], &d);
        }
    }
    return 0;
}

// Stops at the first device without a kit instance and reports it, which is where a device that
// ExpandKitDevice kept only as a placeholder becomes an error.
int CKitFamilyHeader::CheckModels(double /*celsius*/)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = static_cast<CKitDevice&>(*item);
        if (d.instance)
            continue;
        const std::string name = d.model && !d.model->name.empty() ? d.model->name : "(default)";
        const std::string type = d.model ? TypeNameOf(*d.model) : std::string(this->name ? this->name : "");
        // Two messages separate a kit that is installed but does not know this model type from
        // there being no kit at all.
        const int id = CompactModelKitAvailable() ? kMsgKitLacksModelType : kMsgNoKitInstalled;
        return ReportElementError2(owner, d.element, id, name.c_str(), type.c_str());
    }
    return 0;
}

int CKitFamilyHeader::UpdateTemperature(double celsius)
{
    const CKitContext context = ContextOf(*owner, celsius);
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = static_cast<CKitDevice&>(*item);
        if (!d.instance)
            continue;
        std::string error;
        // A nonzero result is a refusal. The loop ends there, so devices further down the list
        // have not been given the new temperature.
        if (d.instance->UpdateTemperature(context, &error) != 0) {
            const std::string part = PartOf(*owner, d);
            return ReportElementError2(owner, d.element, kMsgKitRefused, part.c_str(), error.c_str());
        }
    }
    return 0;
}

// Fills the voltages that LoadKitDevice uses when a load starts from initial conditions. A null
// solution means zero at every node; otherwise the array is indexed directly by node number.
void CKitFamilyHeader::TakeInitialConditions(const double* solution)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = static_cast<CKitDevice&>(*item);
        for (size_t i = 0; i < d.nodes.size(); ++i)
            d.initialVoltages[i] = solution ? solution[d.nodes[i]] : 0.0;
    }
}

// Reserves a full n × n block per device, row by row, even where the kit will always return zero.
// LoadKitDevice stamps through NextElement in this same order, so the two loops must be changed
// together.
int CKitFamilyHeader::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* item = head; item; item = item->next) {
        const auto& d = static_cast<const CKitDevice&>(*item);
        for (const int32_t row : d.nodes)
            for (const int32_t col : d.nodes)
                if (const int status = run.GetMatrixElement(row, col))
                    return status;
    }
    return 0;
}

int CKitFamilyHeader::LoadDevices()
{
    CThread& run = *owner;
    return LoadEachDevice<CKitDevice, std::exception>(run, "CDeviceHeader::LoadDevices", *this,
                                                      [&](CKitDevice& d) { return LoadKitDevice(run, d); });
}

void CKitFamilyHeader::ShiftHistory(CThread&)
{
    // Only the count moves here. Each device takes in its accepted voltages at its next load, when
    // Follow is given the new count.
    ++acceptedPoints_;
}

// Writes per device the node count, the number of points, the last and earlier voltages, the state
// count and the state values. TakeHistoryRecords reads exactly this order. With 3 nodes and 2
// state values that is 1 + 1 + 6 + 1 + 2 = 11 numbers.
void CKitFamilyHeader::PutHistoryRecords(const CThread&, CHistoryRecord& record) const
{
    for (const CDeviceInstance* item = head; item; item = item->next) {
        const auto& d = static_cast<const CKitDevice&>(*item);
        const size_t n = d.nodes.size();
        record.Put(static_cast<double>(n));
        record.Put(d.accepted.points);
        // Vectors shorter than the node count are filled up with zeros, so the length of a
        // device's record does not depend on how many points it has accepted.
        for (const std::vector<double>* voltages : {&d.accepted.last, &d.accepted.back})
            for (size_t i = 0; i < n; ++i)
                record.Put(i < voltages->size() ? (*voltages)[i] : 0.0);
        const int k = d.instance ? d.instance->StateValueCount() : 0;
        record.Put(k);
        for (int i = 0; i < k; ++i)
            record.Put(d.instance->StateValue(i));
    }
}

// Reads the whole record into temporaries first and changes devices only after it has proved
// complete, so a mismatch leaves all of them as they were. Without commit the call is just a
// check.
int CKitFamilyHeader::TakeHistoryRecords(CThread&, CHistoryRecord& record, bool commit)
{
    struct CTaken {
        CKitDevice* device;
        int32_t points;
        std::vector<double> last, back, values;
    };
    std::vector<CTaken> taken;
    for (CDeviceInstance* item = head; item && !record.Broken(); item = item->next) {
        auto& d = static_cast<CKitDevice&>(*item);
        const size_t n = d.nodes.size();
        CTaken t{&d, 0, {}, {}, {}};
        // Voltages are stored by position, so a record made for another number of nodes cannot be
        // applied to this device.
        if (record.TakeCount(2) != n)
            record.MarkBroken();
        const double points = record.Take();
        // The exact comparison also rejects a NaN, which differs from all three values, before the
        // conversion to an integer.
        if (points != 0.0 && points != 1.0 && points != 2.0)
            record.MarkBroken();
        t.points = static_cast<int32_t>(points);
        for (std::vector<double>* voltages : {&t.last, &t.back}) {
            voltages->resize(n);
            for (double& v : *voltages)
                v = record.Take();
        }
        const int k = d.instance ? d.instance->StateValueCount() : 0;
        if (record.TakeCount(1) != static_cast<size_t>(k))
            record.MarkBroken();
        t.values.resize(static_cast<size_t>(std::max(k, 0)));
        for (double& v : t.values)
            v = record.Take();
        taken.push_back(std::move(t));
    }
    if (!record.Complete())
        return kHistoryRecordMismatch;
    if (!commit)
        return kStatusOk;
    for (CTaken& t : taken) {
        CKitDevice& d = *t.device;
        d.accepted.points = t.points;
        d.accepted.last = std::move(t.last);
        d.accepted.back = std::move(t.back);
        // Held as of this run's count of accepted points: the next load shifts nothing in.
        d.accepted.stamp = acceptedPoints_;
        // The values are non-empty only where an instance supplied a state count, so the instance
        // pointer is not null inside this loop.
        for (size_t i = 0; i < t.values.size(); ++i)
            d.instance->SetStateValue(static_cast<int>(i), t.values[i]);
    }
    return kStatusOk;
}

// Evaluates one device at the chosen voltages, adds the charge companions in transient work and
// stamps the linearised result. The order matters: history is brought up to date before the
// voltages are replaced, and charges are stored before they are integrated.
int CKitFamilyHeader::LoadKitDevice(CThread& run, CKitDevice& d)
{
    if (!d.instance)
        return kStatusNotAvailableYet;
    CLoadState& state = run.engine.setUp;
    const size_t n = d.nodes.size();
    const size_t m = d.charges.size();
    // This must precede the switch below, because d.voltages still holds the voltages of the
    // previous load, which the history may have to take in as an accepted point.
    d.accepted.Follow(acceptedPoints_, run.iterationMode == kIterateInitialTransient, d.voltages);
    const JunctionStart start = JunctionStartOf(state, run.iterationMode, d.off != 0);
    switch (start) {
    case JunctionStart::kSolution:
        for (size_t i = 0; i < n; ++i)
            d.voltages[i] = SolutionAt(run, d.nodes[i]);
        // A new time point or DC sweep point starts from the voltages extrapolated from the last two
        // accepted points, as the program's own junction devices do; the kit limits against its last
        // load.
        if (run.iterationMode == kIteratePredictor)
            d.accepted.Predict(PredictorStepRatio(run.engine.integration), d.voltages);
        break;
    case JunctionStart::kInitialConditions:
        d.voltages = d.initialVoltages;
        break;
    case JunctionStart::kZero:
        std::fill(d.voltages.begin(), d.voltages.end(), 0.0);
        break;
    default:
        break;   // the kit chooses, or keeps the last load's voltages
    }
    const CKitContext context = ContextOf(run, run.temperature);
    CKitEvaluation e;
    e.context = &context;
    e.start = KitStartOf(start);
    // A device without charges never asks for them, which also skips the whole companion block
    // below.
    e.chargesWanted = EvaluatesCharges(state) && m > 0;
    // Convergence is judged only for a load that started from the solution with the load flag set;
    // after any other start the kit's answer is not looked at.
    e.checkConvergence = start == JunctionStart::kSolution && state.loadFlag;
    // The kit works directly in the device's buffers, so their sizes must agree with the instance.
    // The right-hand side below is formed about d.voltages as they stand after Evaluate, so
    // currents and conductances must belong to those voltages.
    e.voltages = d.voltages.data();
    e.currents = d.currents.data();
    e.conductances = d.conductances.data();
    e.charges = d.chargeValues.data();
    e.capacitances = d.capacitances.data();
    d.instance->Evaluate(e);
    // A device that has not converged is counted and noted, but the load goes on, since the next
    // iteration needs its stamps.
    if (e.checkConvergence && !e.converged) {
        ++run.newton.nonConvergenceCount;
        NoteNonConvergence(run, &d, kNcCurrent, n > 0 ? d.currents[0] : 0.0);
    }

    // The linear model: currents I and Jacobian J, the charges' companions added in transient work.
    std::vector<double>& current = scratchCurrents;
    // Work is done on copies because d.currents and d.conductances must stay purely resistive: the
    // dissipation sum and ACLoad read them. The scratch vectors are reused between devices, and
    // assign overwrites what the last one left.
    std::vector<double>& jacobian = scratchJacobian;
    current.assign(d.currents.begin(), d.currents.end());
    jacobian.assign(d.conductances.begin(), d.conductances.end());
    std::vector<double>& charges = run.engine.integration.charges;
    // One past the last state entry of this device. The charge block runs only if that lies within
    // the state vector, which keeps the writes below in bounds.
    const size_t lastLevel = static_cast<size_t>(d.stateIndex) + m * kStateLevels;
    if (e.chargesWanted && lastLevel <= charges.size()) {
        const bool initialPoint = run.iterationMode == kIterateInitialTransient;
        for (size_t k = 0; k < m; ++k) {
            const int stateOfCharge = d.stateIndex + static_cast<int>(k) * kStateLevels;
            // Each charge owns kStateLevels consecutive entries and the new value goes into the
            // first. It is stored before the integration test, so a load that does not integrate
            // still leaves the charge behind for later steps.
            charges[static_cast<size_t>(stateOfCharge)] = d.chargeValues[k];
            if (!IntegratesCharges(state))
                continue;
            // Called with a capacitance of 1, so the returned conductance is the bare integration
            // factor. Multiplied by dq/dv it gives the Jacobian entry: a factor of 1e9 and a slope
            // of 1e-12 give 1e-3.
            const CChargeCompanion companion = ChargeCompanion(run.engine.integration, stateOfCharge, 1.0, initialPoint);
            const auto plus = static_cast<size_t>(d.charges[k].plus);
            const auto minus = static_cast<size_t>(d.charges[k].minus);
            current[plus] += companion.current;
            current[minus] -= companion.current;
            // A shooting period: the charge's slopes, whose a0 parts enter the Jacobian.
            CPSSChargeList* list = run.PSSChargeList();
            // A charge may depend on any node of the device, not just its own two, so the slopes
            // of all n columns are entered.
            for (size_t j = 0; j < n; ++j) {
                const double slope = d.capacitances[k * n + j];
                const double g = companion.conductance * slope;
                jacobian[plus * n + j] += g;
                jacobian[minus * n + j] -= g;
                if (list && slope != 0.0) {
                    // The list takes indices one below the node numbers. The slope is entered for
                    // the plus node and its negative for the minus node, like the two Jacobian
                    // rows above.
                    int status = PSSChargeListAdd(list, d.nodes[plus] - 1, d.nodes[j] - 1, slope);
                    if (status == kStatusOk)
                        status = PSSChargeListAdd(list, d.nodes[minus] - 1, d.nodes[j] - 1, -slope);
                    if (status != kStatusOk)
                        return status;
                }
            }
        }
    }

    // Uses the resistive currents, so the charging part in current is left out of the dissipated
    // power.
    double dissipated = 0.0;
    for (size_t i = 0; i < n; ++i)
        dissipated += d.voltages[i] * d.currents[i];
    d.power->dissipated = dissipated;
    // Terminals come first in d.nodes, so one index serves both vectors. These currents include
    // the charging part when charges were integrated.
    for (size_t t = 0; t < d.terminalCurrents.size(); ++t)
        d.terminalCurrents[t].present = {current[t], 0.0};
    for (size_t i = 0; i < d.outputs.size(); ++i)
        d.outputs[i] = d.instance->OutputValue(static_cast<int>(i));

    // Right-hand side −(I − J·v) at every node, then the stamps in the reserved order.
    std::vector<double>& rhs = state.rhs;
    for (size_t i = 0; i < n; ++i) {
        // Example with one node: I = 5, J = 2 and v = 3 give an equivalent of 5 − 6 = −1, so the
        // right-hand side gains 1 and the next solution is v = 0.5, where the tangent 5 + 2·(0.5 −
        // 3) is zero.
        double equivalent = current[i];
        for (size_t j = 0; j < n; ++j)
            equivalent -= jacobian[i * n + j] * d.voltages[j];
        const auto node = static_cast<size_t>(d.nodes[i]);
        if (node < rhs.size())
            rhs[node] -= equivalent;
    }
    // Zeros have to be stamped too: NextElement hands out the reserved elements one after another,
    // and skipping one would shift every later stamp to the wrong place.
    for (const double value : jacobian)
        *NextElement(state) += value;
    return 0;
}

// ---- small-signal stamps, powers and noise ----

int CKitFamilyHeader::ACLoad(CThread& run, int flag)
{
    // Serves two passes over the devices. The ordinary one stamps G + jωC into the complex matrix;
    // with kAcPower it stamps nothing and computes powers and terminal currents from node voltages
    // already solved.
    CAcLoadState& ac = run.engine.ac;
    std::vector<double> capacitance;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = static_cast<CKitDevice&>(*item);
        if (!d.instance)
            return kStatusNotAvailableYet;
        const size_t n = d.nodes.size();
        NodeCapacitances(d, capacitance);
        if (flag == kAcPower) {
            // The AC currents into the nodes, resistive Σ G·V and charging Σ jωC·V; the powers
            // ½·V·conj(I) of each part summed over the nodes (the currents sum to zero, so the
            // reference does not matter).
            d.power->ClearAc();
            for (size_t i = 0; i < n; ++i) {
                CComplex resistive, charging;
                for (size_t j = 0; j < n; ++j) {
                    const CComplex v = ac.Value(d.nodes[j]);
                    const double g = d.conductances[i * n + j];
                    const double b = ac.omega * capacitance[i * n + j];
                    resistive.re += g * v.re;
                    resistive.im += g * v.im;
                    // Multiplying by jωC turns the voltage by a quarter circle: with ωC = 2 and v
                    // = 3 + 4j the current is −8 + 6j.
                    charging.re -= b * v.im;
                    charging.im += b * v.re;
                }
                const CComplex v = ac.Value(d.nodes[i]);
                const CComplex dissipated = HalfPower(v, resistive);
                const CComplex stored = HalfPower(v, charging);
                // Each part goes both to the device and to the run's total. Only the device's own
                // figures are cleared above, so the totals go on growing from device to device.
                ComplexAdd(d.power->dissipatedAC, dissipated);
                ComplexAdd(ac.dissipated, dissipated);
                ComplexAdd(d.power->storedAC, stored);
                ComplexAdd(ac.stored, stored);
                // Internal nodes come after the terminals and have no current record, though their
                // power is still counted above.
                if (i < d.terminalCurrents.size())
                    d.terminalCurrents[i].ac = {resistive.re + charging.re, resistive.im + charging.im};
            }
            continue;
        }
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j) {
                if (const int status = ACAddReal(ac, d.nodes[i], d.nodes[j], d.conductances[i * n + j]))
                    return status;
                if (const int status = ACAddImag(ac, d.nodes[i], d.nodes[j], ac.omega * capacitance[i * n + j]))
                    return status;
            }
    }
    return kStatusOk;
}

int CKitFamilyHeader::StampNoise(CThread& run)
{
    CAcLoadState& ac = run.engine.ac;
    const CKitContext context = ContextOf(run, run.temperature);
    for (CDeviceInstance* item = head; item; item = item->next) {
        const auto& d = static_cast<const CKitDevice&>(*item);
        if (!d.instance)
            return kStatusNotAvailableYet;
        for (int i = 0; i < d.instance->NoiseSourceCount(); ++i) {
            const CKitNoiseSource source = d.instance->NoiseSource(i, context);
            // The noise table takes an amplitude, the root of the density: 4e-24 becomes 2e-12. A
            // density that is zero, negative or NaN gives a source of amplitude zero, which is
            // still entered.
            const double amplitude = source.density > 0.0 ? std::sqrt(source.density) : 0.0;
            ac.noise.Add(d.nodes[static_cast<size_t>(source.plus)], d.nodes[static_cast<size_t>(source.minus)], amplitude);
        }
    }
    return kStatusOk;
}

// ---- what expressions read ----

int CKitDevice::TerminalNode(char pin) const
{
    // The type is null when the kit does not know the model, and then there are no pin letters to
    // compare. Internal nodes are never found here.
    if (!type)
        return -1;
    for (int t = 0; t < terminalCount; ++t)
        if (std::toupper(static_cast<unsigned char>(type->TerminalPin(t))) == std::toupper(static_cast<unsigned char>(pin)))
            return nodes[static_cast<size_t>(t)];
    return -1;
}

// The pointer leads into the device's own vector. SizeEvaluation reassigns that vector, so look it
// up after the expansion has finished.
CCurrentRecord* CKitDevice::TerminalCurrent(const char* name)
{
    if (!type || !name)
        return nullptr;
    for (int t = 0; t < terminalCount; ++t) {
        // A terminal whose current has no name is passed over.
        const char* own = type->TerminalCurrentName(t);
        if (own && SameNameNoCase(own, name))
            return &terminalCurrents[static_cast<size_t>(t)];
    }
    return nullptr;
}

// Points at the copy made at the end of each load, so a reader sees the value of the last
// evaluation and does not call the kit.
double* CKitDevice::OutputValue(const char* name)
{
    if (!instance || !name)
        return nullptr;
    for (int i = 0; i < instance->OutputCount() && static_cast<size_t>(i) < outputs.size(); ++i)
        if (SameNameNoCase(instance->OutputName(i), name))
            return &outputs[static_cast<size_t>(i)];
    return nullptr;
}

int32_t CKitDevice::ExprFamily() const
{
    switch (family) {
    case kFamilyMextram: return kFamMextram;
    case kFamilyModella: return kFamModella;
    case kFamilyMos11: return kFamMosModel11;
    case kFamilyMos20: return kFamMosModel20;
    case kFamilyMos31: return kFamMosModel31;
    case kFamilyMos40: return kFamMosModel40;
    case kFamilyPsp: return kFamPsp;
    case kFamilyPspNqs: return kFamPspNqs;
    default: return 0;   // the JUNCAP diodes
    }
}

int CKitDevice::ChargeStateIndex(const char*) const
{
    // The name plays no part: a device with charges answers with the index of its first state
    // entry.
    return stateOwner && !charges.empty() ? stateIndex : -1;
}

// ---- expansion ----

int ExpandKitDevice(CThread& run, CCirRecord& element, CModel& model, std::span<const int> pins)
{
    const int family = KitFamilyOf(model.modelType);
    if (family < 0)
        return RefuseUnsimulatedModel(run, element, model);
    const CKitModelType* type = InstalledCompactModelKit().ModelType(model.modelType);
    if (type && type->TerminalCount() > static_cast<int>(pins.size()))
        return ReportElementError(&run, &element, kMsgMissingNodes);
    // Without a kit type all pins are taken as terminals, so that AddNodePairs can join them and
    // the remaining circuit checks can still run.
    const int terminals = type ? type->TerminalCount() : static_cast<int>(pins.size());

    // The cast relies on the header stored under a kit family number being a CKitFamilyHeader;
    // UpdateKitDevicesOfModel makes the same assumption about its devices.
    auto& header = static_cast<CKitFamilyHeader&>(run.deviceFamilies[family]);
    CKitDevice* d = header.NewInstance();
    if (!d)
        return kStatusOutOfMemory;
    d->family = family;
    d->model = &model;
    d->element = &element;
    BindDeviceToElement(*d, element);
    d->type = type;
    d->terminalCount = terminals;
    d->nodes.assign(pins.begin(), pins.begin() + terminals);
    SizeEvaluation(*d);   // sized again once the kit's nodes and charges are known
    // Without a kit for the model the device only keeps its place: the model check reports it.
    if (type) {
        const std::string value = ElementValueText(run, element);
        std::vector<KitItem> items;
        std::string offending;
        if (!SplitKitItems(value, items, offending))
            return ReportElementError(&run, &element, kMsgExtraText, offending.c_str());
        const std::span<const CKitParameter> parameters = type->Parameters();
        for (const KitItem& item : items) {
            if (item.name == "OFF") {
                d->off = 1;
                continue;
            }
            bool known = false;
            // Only instance parameters may stand on the element line. A name the kit knows as a
            // model parameter alone is refused just like an unknown one.
            for (const CKitParameter& parameter : parameters)
                known = known || (parameter.instance && SameNameNoCase(parameter.name, item.name.c_str()));
            if (!known)
                return ReportElementError(&run, &element, kMsgExtraText, (item.name + "=" + item.value).c_str());
            double v = 0.0;
            if (const int rc = EvaluateElementItem(run, &element, item.name.c_str(), item.value, &v))
                return rc;
            // Kept with the device, not just used here, because UpdateKitDevicesOfModel has to lay
            // the element's values over the model record again.
            d->instanceValues.emplace_back(item.name, v);
        }
        std::string error;
        std::unique_ptr<CKitInstance> instance =
            type->CreateInstance(ParameterValues(*type, model, d->instanceValues), &error);
        if (!instance)
            return ReportElementError2(&run, &element, kMsgKitRefused, PartOf(run, *d).c_str(), error.c_str());
        // State entries are allotted per family at a fixed number for each device, so an instance
        // with more charges would run into its neighbour's entries.
        if (instance->ChargeCount() > DeviceFamilyTable[family].traits.statesPerInstance)
            return ReportElementError2(&run, &element, kMsgKitRefused, PartOf(run, *d).c_str(),
                                       "the device has more charges than its family keeps states");
        // Internal nodes are appended after the terminals in the kit's order. With 4 terminals,
        // internal node 0 is position 4, which is how the kit's charges, noise sources and node
        // pairs refer to it.
        for (int i = 0; i < instance->InternalNodeCount(); ++i) {
            int status = kStatusOk;
            const int node = NewInternalNode(run, &element, instance->InternalNodeName(i), &status);
            if (node < 0)
                return status;
            d->nodes.push_back(node);
        }
        for (int k = 0; k < instance->ChargeCount(); ++k)
            d->charges.push_back(instance->Charge(k));
        // Handed over last: any return above leaves d->instance null, and the local owner releases
        // the kit's object.
        d->instance = std::move(instance);
    }
    // Has to follow the hand-over, since the number of outputs is read through d->instance, and
    // the matrices now need the internal nodes and charges.
    SizeEvaluation(*d);
    return kStatusOk;
}

std::vector<std::string> KitInstanceParameterNames(int modelType)
{
    std::vector<std::string> names;
    if (!IsKitModelType(modelType))
        return names;
    // With no kit type for the model the list is simply empty; that is not treated as an error
    // here.
    if (const CKitModelType* type = InstalledCompactModelKit().ModelType(modelType))
        for (const CKitParameter& parameter : type->Parameters())
            if (parameter.instance)
                names.emplace_back(parameter.name);
    return names;
}

// ---- snapshots and model changes ----

int CKitFamilyHeader::SaveStates(CSnapshotWalk& walk, int full)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        SaveDeviceValues(*item, familyIndex, walk, full);
        // The kit's own state values go only into a full snapshot. They follow the device's common
        // values, and the shared slot carries the position from one device to the next.
        if (full)
            CopyKitInstanceState(static_cast<CKitDevice&>(*item), walk.mode, walk.record, &walk.slot);
    }
    return kStatusOk;
}

void CopyKitInstanceState(CKitDevice& device, int mode, double* record, int* slot)
{
    const int count = device.instance ? device.instance->StateValueCount() : 0;
    // The slot advances in every mode, so a mode that neither saves nor restores merely counts and
    // does not touch the record. Starting at slot 10, three values use 10 to 12 and leave the slot
    // at 13.
    for (int i = 0; i < count; ++i, ++*slot) {
        if (mode == kKitStateSave)
            record[*slot] = device.instance->StateValue(i);
        else if (mode == kKitStateRestore)
            device.instance->SetStateValue(i, record[*slot]);
    }
}

// Passes changed model values on to the devices that already exist. A model of a non-kit type has
// nothing to update and counts as success.
int UpdateKitDevicesOfModel(CThread& run, const CModel& model)
{
    if (KitFamilyOf(model.modelType) < 0)
        return kStatusOk;
    CDeviceHeader& header = run.deviceFamilies[KitFamilyOf(model.modelType)];
    for (CDeviceInstance* item = header.head; item; item = item->next) {
        auto& d = static_cast<CKitDevice&>(*item);
        // Models are compared by address, so devices of another model with the same name or type
        // are left alone. An instance is made only from a type, so d.type can be used once
        // d.instance is known to exist.
        if (d.model != &model || !d.instance)
            continue;
        std::string error;
        // If the kit refuses, the loop stops: devices earlier in the list already have the new
        // parameters and later ones still have the old.
        if (d.instance->SetParameters(ParameterValues(*d.type, model, d.instanceValues), &error) != 0) {
            const std::string part = PartOf(run, d);
            return ReportElementError2(&run, d.element, kMsgKitRefused, part.c_str(), error.c_str());
        }
    }
    return kStatusOk;
}
