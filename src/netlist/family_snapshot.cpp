/*
 * Moves the values of one device into or past a snapshot walk, steered by a table with one row per
 * family. SaveDeviceValues looks up the row, passes the terminal currents and held values, and
 * with full set goes on to the powers, the row's extra values and the family's output variables.
 * No names reach the walk, so a value is known only by its place in the sequence of calls. The row
 * order, the name lists and the order of the steps are therefore all part of the snapshot's
 * layout. SnapshotFamilyOrder publishes the row order to callers.
 */
#include "run/family_snapshot.h"

#include "models/device_output_names.h"
#include "models/snapshot_walk.h"
#include "run/device_header.h"

#include <array>
#include <initializer_list>
#include <iterator>

namespace {

// Which of its powers a family keeps: the semiconductors and passives dissipate and store, sources
// generate, lines store.
enum SnapshotPowers : int { kPowersDissipatedStored, kPowersGenerated, kPowersStored, kPowersDissipated };

// The lists hold names, not values: they are resolved against the device on each call, currents
// through TerminalCurrent, held and extra through OutputValue.
struct CSnapshotFamilyRow {
    int family;
    std::initializer_list<const char*> currents;   // TerminalCurrent names, in slot order
    std::initializer_list<const char*> held;       // values of the last load kept at every level
    SnapshotPowers powers;
    // Internal values kept at level 2 besides the family's device.variable list.
    std::initializer_list<const char*> extra;
};

// Copying an initializer_list does not copy its elements, so the rows that use these shared lists
// point at the arrays here. They must stay at namespace scope to outlive the rows.
constexpr std::initializer_list<const char*> kMosCurrents = {"IG", "ID", "IS", "IB"};
constexpr std::initializer_list<const char*> kMosCapacitances = {"CGS", "CGD", "CGB", "CBD", "CBS"};
constexpr std::initializer_list<const char*> kBipolarCurrents = {"IB", "IC", "IE", "IS"};
constexpr std::initializer_list<const char*> kFetCurrents = {"IG", "ID", "IS"};

// Row order is what SnapshotFamilyOrder returns, so moving a row changes that order. A row with
// empty lists still counts: with full set, a mutual inductor passes its two powers.
const CSnapshotFamilyRow kRows[] = {
    {kFamilyMosfet, kMosCurrents, {}, kPowersDissipatedStored, kMosCapacitances},
    {kFamilyBsim1, kMosCurrents, {}, kPowersDissipatedStored, kMosCapacitances},
    {kFamilyBsim2, kMosCurrents, {}, kPowersDissipatedStored, kMosCapacitances},
    {kFamilyBsim3, kMosCurrents, {}, kPowersDissipatedStored, kMosCapacitances},
    {kFamilyBsim4, kMosCurrents, {}, kPowersDissipatedStored, {}},
    {kFamilyEkv, kMosCurrents, {}, kPowersDissipatedStored, kMosCapacitances},
    {kFamilyIgbt,
     {"IC", "IG", "IE", "IQGS", "IQDS", "IQDG", "IQEB", "IQCER", "IQMULT", "IBSS", "ICSS", "IMULT", "IMOS", "IT"},
     {},
     kPowersDissipatedStored,
     {"CGS", "QGS", "CDS", "QDS", "CDG", "QDG", "CEB", "QEB", "CCER", "QCER", "CMULT", "QMULT"}},
    {kFamilyGaAsFet, kFetCurrents, {}, kPowersDissipatedStored, {"CGS", "CGD"}},
    {kFamilyJfet, kFetCurrents, {}, kPowersDissipatedStored, {"CGS", "CGD"}},
    {kFamilyBipolar, kBipolarCurrents, {}, kPowersDissipatedStored, {"CPI", "CMU", "CJS"}},
    {kFamilyDiode, {"I"}, {"ID"}, kPowersDissipatedStored, {"CAP"}},
    {kFamilyCapacitor, {"I"}, {}, kPowersDissipatedStored, {"C"}},
    {kFamilyInductor, {"I"}, {}, kPowersDissipatedStored, {"L"}},
    {kFamilyResistor, {"I"}, {"R"}, kPowersDissipatedStored, {}},
    {kFamilyMutualInductor, {}, {}, kPowersDissipatedStored, {}},
    // The magnetic cores of K elements with a core model are a family of their own here; they keep
    // their state where the couplings of such cores would (CCoreHeader::SaveStates).
    {kFamilyCore, {}, {}, kPowersDissipatedStored, {}},
    {kFamilySDevice, {"I"}, {}, kPowersDissipated, {"R"}},
    {kFamilyWDevice, {"I"}, {}, kPowersDissipated, {"R"}},
    {kFamilySineSource, {"I"}, {}, kPowersGenerated, {}},
    {kFamilySpiceSource, {"I"}, {}, kPowersGenerated, {}},
    {kFamilySpicePoly, {"I"}, {}, kPowersGenerated, {}},
    {kFamilyPulseSource, {"I"}, {}, kPowersGenerated, {}},
    {kFamilyTransmissionLine, {"IA", "IB"}, {}, kPowersStored, {}},
    {kFamilyUserSource, {"I"}, {}, kPowersGenerated, {}},
    {kFamilyWavFileSource, {"I"}, {}, kPowersGenerated, {}},
    {kFamilySampleAndHold, {"I"}, {}, kPowersGenerated, {}},
    {kFamilyLossyLine, {"IA", "IB"}, {}, kPowersStored, {}},
    {kFamilyDependentSource, {"I"}, {}, kPowersGenerated, {}},
    {kFamilyFunctionSource, {"I"}, {}, kPowersGenerated, {}},
    {kFamilyTableSource, {"I"}, {}, kPowersGenerated, {}},
    {kFamilyLaplaceSource, {"I"}, {}, kPowersGenerated, {}},
    {kFamilyTable3Source, {"I"}, {}, kPowersGenerated, {}},
    {kFamilyMextram, kBipolarCurrents, {}, kPowersDissipatedStored, {}},
    {kFamilyModella, kBipolarCurrents, {}, kPowersDissipatedStored, {}},
    {kFamilyMos11, kMosCurrents, {}, kPowersDissipatedStored, {}},
    {kFamilyMos20, kMosCurrents, {}, kPowersDissipatedStored, {}},
    {kFamilyMos31, kMosCurrents, {}, kPowersDissipatedStored, {}},
    {kFamilyMos40, kMosCurrents, {}, kPowersDissipatedStored, {}},
    {kFamilyPsp, kMosCurrents, {}, kPowersDissipatedStored, {}},
    {kFamilyPspNqs, kMosCurrents, {}, kPowersDissipatedStored, {}},
    {kFamilyJuncap4, {"I"}, {}, kPowersDissipatedStored, {}},
    {kFamilyJuncap200, {"I"}, {}, kPowersDissipatedStored, {}},
};
constexpr size_t kSnapshotFamilies = 42;

// A linear search that stops at the first match. A family listed twice would have its second row
// ignored here, yet would appear twice in SnapshotFamilyOrder.
const CSnapshotFamilyRow* RowOf(int family)
{
    for (const CSnapshotFamilyRow& row : kRows)
        if (row.family == family)
            return &row;
    // Null means the family keeps no snapshot values; SaveDeviceValues then leaves the walk
    // untouched.
    return nullptr;
}

void MovePowers(CDeviceInstance& device, SnapshotPowers powers, CSnapshotWalk& walk)
{
    // A device without a power record of its own writes into its family's scratch record, which
    // nothing reads: its slots are kept but not copied.
    CPowerValues* power = device.ownsPowers ? device.power : nullptr;
    // Takes a real power and its complex counterpart as member pointers, so both branches serve
    // every kind of power. Skipping keeps later values in place: a dissipated and stored pair
    // without a record skips 2 slots, or 6 when complexKind is set.
    const auto move = [&](double CPowerValues::*real, CComplex CPowerValues::*complex) {
        if (power)
            walk.MoveValue(power->*real, power->*complex);
        else
            walk.Skip(walk.complexKind ? 3 : 1);
    };
    // There is no default case, so a new SnapshotPowers value moves nothing until it gets a case
    // of its own.
    switch (powers) {
    case kPowersDissipatedStored:
        move(&CPowerValues::dissipated, &CPowerValues::dissipatedAC);
        move(&CPowerValues::stored, &CPowerValues::storedAC);
        break;
    case kPowersGenerated: move(&CPowerValues::generated, &CPowerValues::generatedAC); break;
    case kPowersStored: move(&CPowerValues::stored, &CPowerValues::storedAC); break;
    case kPowersDissipated: move(&CPowerValues::dissipated, &CPowerValues::dissipatedAC); break;
    }
}

void MoveOutputValues(CDeviceInstance& device, int family, CSnapshotWalk& walk)
{
    // These two families take their names from their own lists and return early, so the joint list
    // is not searched for them.
    if (family == kFamilyBsim3 || family == kFamilyBsim4) {
        for (const char* name : family == kFamilyBsim3 ? Bsim3OutputNames() : Bsim4OutputNames())
            walk.MoveIf(device.OutputValue(name));
        return;
    }
    // Values go out in the order of the joint list, filtered by family; reordering a family's
    // entries there reorders its snapshot values.
    for (const DeviceOutputName& entry : DeviceOutputNames())
        if (entry.family == family)
            walk.MoveIf(device.OutputValue(entry.name));
}

} // namespace

std::span<const int> SnapshotFamilyOrder()
{
    // Ties the constant to the table: adding or removing a row without updating kSnapshotFamilies
    // stops the build, rather than letting the loop below miss a row or read past the end.
    static_assert(std::size(kRows) == kSnapshotFamilies);
    static const std::array<int, kSnapshotFamilies> order = [] {
        std::array<int, kSnapshotFamilies> families{};
        for (size_t i = 0; i < kSnapshotFamilies; ++i)
            families[i] = kRows[i].family;
        return families;
    }();
    // The array is static and filled once, on the first call, so the returned span stays valid
    // after the function returns.
    return order;
}

void SaveDeviceValues(CDeviceInstance& device, int family, CSnapshotWalk& walk, int full)
{
    const CSnapshotFamilyRow* row = RowOf(family);
    if (!row)
        return;
    // A current the device lacks still takes up its slots, so the ones after it do not shift. If
    // one of four MOS currents is null, 2 slots are skipped, or 4 when complexKind is set.
    for (const char* name : row->currents) {
        if (CCurrentRecord* current = device.TerminalCurrent(name))
            walk.Move(*current);
        else
            walk.Skip(walk.complexKind ? 4 : 2);
    }
    for (const char* name : row->held)
        walk.MoveIf(device.OutputValue(name));
    if (!full)
        return;
    MovePowers(device, row->powers, walk);
    for (const char* name : row->extra)
        walk.MoveIf(device.OutputValue(name));
    MoveOutputValues(device, family, walk);
}
