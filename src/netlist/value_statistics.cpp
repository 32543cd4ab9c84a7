// The value statistics of the schematic (netlist/value_statistics.h).
#include "netlist/value_statistics.h"

#include "circuit/circuit_doc.h"
#include "models/controlled_sources.h"
#include "models/function_sources.h"
#include "models/passive_devices.h"
#include "models/pulse_sine_sources.h"
#include "models/spice_sources.h"
#include "netlist/run_object.h"

#include <cmath>
#include <cstring>
#include <new>

// Replacing the whole table also drops its own records, names and samplers. Pointers taken from
// ownRecords are invalid afterwards.
void CThread::FreeCurrentVariables()
{
    if (currentVariables)
        *currentVariables = CCurrentVariableTable{};
}

CDeviceInstance* IsPassiveDevice(CDeviceInstance* device, int kind)
{
    return kind == 2 || kind == 3 || kind == 4 ? device : nullptr;
}

namespace {

// Each list ends with null, and a name's position is also the index passed to DisplayValue for its
// current. Reordering names would attach them to other records.
constexpr const char* kNamesI[] = {"I", nullptr};
constexpr const char* kNamesLine[] = {"IA", "IB", nullptr};
constexpr const char* kNamesDpst[] = {"IAB", "ICD", nullptr};
constexpr const char* kNamesTraffic[] = {"IR", "IY", "IG", nullptr};
constexpr const char* kNamesRelay[] = {"IIN", "IOUT", nullptr};

bool KindIn(int kind, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (k == kind)
            return true;
    return false;
}

bool KindInRange(int kind, int first, int last)
{
    return kind >= first && kind <= last;
}

// Moves a value whose magnitude is below 1e-50 to 1e-50 with its sign; an exact 0 stays 0.
double AwayFromZero(double value)
{
    // The result gets squared: 1e-200 would underflow to 0 in a double, while 1e-50 squares to
    // 1e-100.
    if (value != 0.0 && std::fabs(value) < 1e-50)
        return std::copysign(1e-50, value);
    return value;
}

} // namespace

// Each row gives the number of currents read by position, the list of currents read by name, and
// the number of branch voltages. {4, nullptr, 3} means currents 0 to 3 and voltages 0 to 2.
CDisplayKindRow DisplayKindRow(int kind)
{
    // Two-terminal parts and sources: the current "I" and one branch voltage.
    if (KindIn(kind, {1, 2, 3, 4, 11, 13, 16, 17, 30, 35, 37, 116, 135, 141, 142, 143, 145, 154, 115, 137}) ||
        KindInRange(kind, 50, 53) || KindInRange(kind, 26, 29) || KindInRange(kind, 31, 34) ||
        KindInRange(kind, 39, 46) || KindInRange(kind, 131, 134))
        return {0, kNamesI, 1};
    // This current is read by position, so FindDeviceVariable finds no name for this kind.
    if (kind == 5)
        return {1, nullptr, 1};
    if (KindIn(kind, {6, 7, 36, 38}) || KindInRange(kind, 148, 151))
        return {4, nullptr, 3};
    if (KindIn(kind, {8, 9, 152, 153}))
        return {4, nullptr, 6};
    if (KindIn(kind, {24, 25, 48, 147}))
        return {3, nullptr, 3};
    if (kind == 15)
        return {0, kNamesLine, 2};
    if (kind == 138)
        return {3, nullptr, 2};
    if (kind == 139)
        return {0, kNamesDpst, 2};
    if (kind == 140)
        return {0, kNamesTraffic, 0};
    if (kind == 144)
        return {0, kNamesRelay, 2};
    if (kind == 19)
        return {0, nullptr, 1};
    if (KindIn(kind, {10, 123, 125, 127, 136, 146}))
        return {0, nullptr, 0};
    // A kind not listed above shows the current "I" without a branch voltage, and so gets no power
    // product.
    return {0, kNamesI, 0};
}

// Returns 0 when the name is found and its record exists, else -1 with both outputs reset to null
// and -1. For kind 15, "IB" gives index 1. The comparison is case-sensitive, and either output
// pointer may be null.
int CThread::FindDeviceVariable(CDeviceInstance* device, int compKind, const char* name, int* index,
                                CValueRecord** record)
{
    if (record)
        *record = nullptr;
    if (index)
        *index = -1;
    const CDisplayKindRow row = DisplayKindRow(compKind);
    if (!device || !name || !row.currentNames)
        return -1;
    for (int i = 0; row.currentNames[i]; ++i) {
        if (std::strcmp(row.currentNames[i], name) != 0)
            continue;
        CValueRecord* found = device->DisplayValue(kValueCurrent, i).record;
        if (!found)
            return -1;
        if (index)
            *index = i;
        if (record)
            *record = found;
        return 0;
    }
    return -1;
}

// Pass 0 counts the entries, pass 1 appends them to the table, and pass 2 refreshes the branch
// voltages from the present solution and returns 0. Passes 0 and 1 share one walk so that the
// count matches what is filled. Pass 1 does not empty the table first; the caller does.
int CThread::BuildCurrentVariables(int pass)
{
    CCurrentVariableTable& table = *currentVariables;
    if (pass == 2) {
        if (!realSolution)
            return 0;
        for (const CValueRecordRef& voltage : table.branchVoltages) {
            // A node index outside the solution leaves the record's last value as it was. With 12
            // at nodeA and 2 at nodeB the record gets 10.
            const bool inside = voltage.nodeA >= 0 && voltage.nodeA < solutionCount && voltage.nodeB >= 0 &&
                                voltage.nodeB < solutionCount;
            if (voltage.record && inside)
                voltage.record->current = realSolution[voltage.nodeA] - realSolution[voltage.nodeB];
        }
        return 0;
    }
    const bool filling = pass == 1;
    const CCTDoc* document = circuitDocument;
    const bool withVoltages = document && document->valueDisplay.calcVoltage;
    int count = 0;
    // Both passes skip null records here, which keeps the count and the number of entries equal.
    auto add = [&](CValueRecord* record, int rmsFlag) {
        if (!record)
            return;
        ++count;
        if (filling)
            table.entries.push_back({record, rmsFlag});
    };
    CDeviceFamilies& families = deviceFamilies;
    // Devices of these families have their source power added as an entry of its own, so it also
    // gets an average and a peak.
    const CDeviceHeader* sourceFamilies[] = {&families.sineSource,  &families.pulseSource,   &families.spiceSource,
                                             &families.userSource,  &families.wavFileSource, &families.spicePoly};
    // For these families the source power is looked up only as the target of a power product and
    // is not added as an entry.
    const CDeviceHeader* sourcePowerFamilies[] = {&families.functionSource, &families.sampleAndHold,
                                                  &families.dependentSource, &families.laplaceSource,
                                                  &families.tableSource, &families.table3Source};

    for (CDeviceHeader* header : families) {
        if (!header || !header->head)
            continue;
        bool isSource = false;
        for (const CDeviceHeader* source : sourceFamilies)
            isSource = isSource || source == header;
        bool keepsSourcePower = isSource;
        for (const CDeviceHeader* source : sourcePowerFamilies)
            keepsSourcePower = keepsSourcePower || source == header;
        const bool passive =
            header == &families.resistor || header == &families.capacitor || header == &families.inductor;

        for (CDeviceInstance* device = header->head; device; device = device->next) {
            // Function sources may state their own kind; 0 sends them through the component checks
            // like the other families.
            int kind = header == &families.functionSource ? device->DisplayComponentKind() : 0;
            if (kind == 0) {
                if (device->component) {
                    const auto* component = dynamic_cast<const CCirRecord*>(device->component);
                    if (!component)
                        continue;
                    // This break ends the walk through the whole family, whereas the continue
                    // statements around it skip one device.
                    if (component->compKind == kCompKindDigitalInput || component->compKind == kCompKindDigitalOutput)
                        break;
                    const CNetLevel* level = GetNetLevel(component->level);
                    // A component needs a level of the macro kind and a definition to be shown;
                    // others contribute no entries.
                    if (!level || level->kind != kLevelKindMacro || !component->compDef)
                        continue;
                    kind = component->compKind;
                } else if (header == &families.inductor && device->DisplayComponentKind() == 3) {
                    kind = 3;   // an inductor of a mutual inductor
                } else {
                    continue;
                }
            }
            // Repeats the digital check for a kind that came from DisplayComponentKind and so
            // bypassed the component test.
            if (kind == kCompKindDigitalInput || kind == kCompKindDigitalOutput)
                break;

            const CDisplayKindRow row = DisplayKindRow(kind);
            // The first current that has a record becomes a factor of the power product, even if
            // an earlier index had none.
            CValueRecord* firstCurrent = nullptr;
            for (int i = 0; i < row.fixedCurrents; ++i) {
                CValueRecord* record = device->DisplayValue(kValueCurrent, i).record;
                firstCurrent = firstCurrent ? firstCurrent : record;
                add(record, 1);
            }
            if (row.currentNames)
                for (int i = 0; row.currentNames[i]; ++i) {
                    CValueRecord* record = nullptr;
                    // A failed lookup leaves record null, which add ignores, so the result needs
                    // no check.
                    FindDeviceVariable(device, kind, row.currentNames[i], nullptr, &record);
                    firstCurrent = firstCurrent ? firstCurrent : record;
                    add(record, 1);
                }
            // Stays null when voltages are switched off, and then the device gets no power product
            // either.
            CValueRecord* firstVoltage = nullptr;
            if (withVoltages)
                for (int i = 0; i < row.branchVoltages; ++i) {
                    const CValueRecordRef voltage = device->DisplayValue(kValueBranchVoltage, i);
                    if (!voltage.record)
                        continue;
                    firstVoltage = firstVoltage ? firstVoltage : voltage.record;
                    add(voltage.record, 1);
                    // Keeps the node pair along with the record, as pass 2 needs both to compute
                    // the voltage.
                    if (filling)
                        table.branchVoltages.push_back(voltage);
                }
            CValueRecord* secondPower = nullptr;
            for (int i = 0; i < 2; ++i) {
                // Flag 0 keeps the time integration away from powers, whose RMS comes from the
                // products; average and peak still apply.
                CValueRecord* record = device->DisplayValue(kValuePower, i).record;
                if (i == 1)
                    secondPower = record;
                add(record, 0);
            }
            CValueRecord* sourcePower = keepsSourcePower ? device->DisplayValue(kValueSourcePower, 0).record : nullptr;
            if (isSource)
                add(sourcePower, 0);
            // The RMS of the device's power: branch voltage times current.
            CValueRecord* powerTarget = passive ? secondPower : sourcePower;
            if (filling && powerTarget && firstVoltage && firstCurrent)
                table.powerProducts.push_back({firstVoltage, firstCurrent, powerTarget});
        }
    }
    return count;
}

// A nonzero reset clears the results and takes no sample. Otherwise the present samples are folded
// in over the step since lastStatisticsUpdate, so the current field of each record must be up to
// date before the call; for branch voltages BuildCurrentVariables(2) does that.
void CThread::UpdateDeviceStatistics(int reset)
{
    auto* schematic = dynamic_cast<CCirThread*>(this);
    if (!schematic)
        return;
    const bool rmsOn = schematic->statisticsOptions[0] != 0;
    const bool averageOn = schematic->statisticsOptions[1] != 0;
    const bool peakOn = schematic->statisticsOptions[2] != 0;
    if (!rmsOn && !averageOn && !peakOn)
        return;
    CCurrentVariableTable& table = *currentVariables;
    if (reset) {
        for (const CCurrentVariable& entry : table.entries) {
            entry.record->rms = 0.0;
            entry.record->average = 0.0;
            entry.record->peak = 0.0;
        }
        return;
    }
    const double t = time;
    const double t0 = schematic->lastStatisticsUpdate;
    for (const CCurrentVariable& entry : table.entries) {
        CValueRecord& record = *entry.record;
        const double v = record.current;
        // At t = 0 there is no interval to divide by. Example: an RMS of 1 up to t0 = 1 and a
        // sample of 7 at t = 2 give sqrt((1 + 49) / 2) = 5.
        if (rmsOn && entry.rmsFlag && t != 0.0) {
            const double r = AwayFromZero(record.rms);
            const double moved = AwayFromZero(v);
            const double s = r * r * t0 + moved * moved * (t - t0);
            // The sum can turn negative when t lies before t0; the sample then stands in for the
            // root.
            record.rms = s >= 0.0 ? std::sqrt(s / t) : moved;
        }
        if (averageOn) {
            // The step is a trapezoid between the previous and the present sample. With average 2
            // up to t0 = 1, previous 4 and v = 6 at t = 2, the result is (5 + 2) / 2 = 3.5.
            if (t != 0.0)
                record.average = ((v + record.previous) * 0.5 * (t - t0) + t0 * record.average) / t;
            // Stored at t = 0 as well, which gives the first trapezoid its left end.
            record.previous = v;
        }
        // The peak keeps its sign: -5 replaces 3, but a later 5 does not replace -5.
        if (peakOn && std::fabs(v) > std::fabs(record.peak))
            record.peak = v;
    }
    // Runs after the loop over the entries, since both factors must already hold their RMS for
    // this time point.
    if (rmsOn)
        for (const CPowerProduct& product : table.powerProducts)
            product.power->rms = product.voltage->rms * product.current->rms;
    schematic->lastStatisticsUpdate = t;
}

// Builds the table in a fixed order: store the options, empty the old table, count, reserve, fill,
// then reset the records. With all three options off the table stays empty.
void CThread::PrepareCurrentDisplay()
{
    if (statisticsSuppressed || AnalysisKindNow() != 0 || !circuitDocument)
        return;
    CValueDisplaySettings& settings = circuitDocument->valueDisplay;
    // The order RMS, average, peak must match the indexes 0 to 2 that UpdateDeviceStatistics
    // reads.
    const int32_t options[3] = {settings.calcRms, settings.calcAvg, settings.calcPeak};
    // Both this run and the document's run get the options. The cast skips a run that is null or
    // of another type.
    for (CThread* run : {static_cast<CThread*>(this), circuitDocument->GetThread()})
        if (auto* schematic = dynamic_cast<CCirThread*>(run))
            std::copy(options, options + 3, schematic->statisticsOptions);
    FreeCurrentVariables();
    settings.NormalizeDisplayMeasure();
    if (!options[0] && !options[1] && !options[2])
        return;
    if (auto* schematic = dynamic_cast<CCirThread*>(this))
        schematic->lastStatisticsUpdate = 0.0;
    const int count = BuildCurrentVariables(0);
    try {
        currentVariables->entries.reserve(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return;   // the display goes without statistics
    }
    try {
        BuildCurrentVariables(1);
    } catch (const std::bad_alloc&) {
        // A partly filled table is dropped, so no statistics are shown for only some devices.
        FreeCurrentVariables();
        return;
    }
    // The reset walks the entries, so it has to follow the filling pass.
    UpdateDeviceStatistics(1);
}
