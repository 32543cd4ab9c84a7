/*
 * Collects the values behind a schematic's RMS, average and peak display during a transient of its
 * main run. Preparing a case builds records for the node voltages and for each part's currents,
 * voltage and powers, together with sampler closures that refill them. Each accepted point then
 * runs the samplers and lets the run update its statistics, and the lookups read the records by
 * device and name. The closures hold raw pointers to the run, its devices and the records, so the
 * table has to be freed before a new one is built over other devices.
 */
#include "plots/shown_statistics.h"

#include "circuit/circuit_doc.h"
#include "components/comp_kind_rows.h"
#include "expr/analysis_kinds.h"
#include "models/coupling_device.h"
#include "models/passive_devices.h"
#include "models/device_support.h"
#include "netlist/run_object.h"
#include "netlist/value_statistics.h"
#include "results/device_table.h"
#include "run/device_instance.h"

#include <cstring>
#include <string>

namespace {

// Every terminal-current name a part of the schematic shows.
constexpr const char* kCurrentNames[] = {"I",  "IA", "IB", "IC", "ID",  "IE",  "IG",
                                         "IS", "IAB", "ICD", "IR", "IY", "IIN", "IOUT"};

constexpr int kKindResistor = 2;
constexpr int kKindInductor = 3;
constexpr int kKindCapacitor = 4;

// The run whose values a schematic shows: the main run of a schematic circuit, in a transient.
bool ShowsStatistics(const CThread& run)
{
    const CCTDoc* doc = run.circuitDocument;
    return doc && doc->documentKind == kDocSchematic && doc->GetThread() == &run &&
           run.AnalysisKindNow() == kAnalysisTransient;
}

const CCirThread* Schematic(const CThread& run)
{
    return dynamic_cast<const CCirThread*>(&run);
}

class CTableBuilder {
public:
    explicit CTableBuilder(CThread& run) : run_(run), table_(*run.currentVariables) {}

    // The name index, the entries, the samplers and the power products all keep the returned
    // address, so ownRecords must be a container that leaves its elements in place as it grows. A
    // second record under the same owner and name would take over the lookup, while the first
    // stayed in the entries.
    CValueRecord* Add(const void* owner, std::string name, int rmsFlag)
    {
        CValueRecord* record = &table_.ownRecords.emplace_back();
        table_.named[{owner, std::move(name)}] = record;
        table_.entries.push_back({record, rmsFlag});
        return record;
    }

    void AddNodes()
    {
        const int nodes = run_.AnalogNodeCount();
        // Node 0 is ground and gets no record. The others are filed under a null owner and their
        // number as text, so node 5 is found as "5".
        for (int node = 1; node <= nodes; ++node) {
            CValueRecord* record = Add(nullptr, std::to_string(node), 1);
            // The closures capture the run and not this, because the builder is gone when
            // PrepareShownStatistics returns.
            CThread* run = &run_;
            table_.samplers.push_back([run, node, record] {
                if (run->realSolution && node < run->solutionCount)
                    record->current = run->realSolution[node];
            });
        }
    }

    void AddDevice(CDeviceInstance& device, int compKind)
    {
        CValueRecord* firstCurrent = nullptr;
        // The device itself tells which currents it has: each name is tried and the refused ones
        // are skipped, so no table by component kind is needed. The sampler may keep the name
        // pointer, since it refers to a string literal.
        for (const char* name : kCurrentNames) {
            CComplex present, ac;
            if (!DeviceTerminalCurrent(device, name, present, ac))
                continue;
            // The families that form their terminal currents only for a reader form them now.
            run_.MarkDevice(&device, kMarkTerminalCurrents);
            CValueRecord* record = Add(&device, name, 1);
            firstCurrent = firstCurrent ? firstCurrent : record;
            CDeviceInstance* target = &device;
            table_.samplers.push_back([target, name, record] {
                CComplex now, acNow;
                if (DeviceTerminalCurrent(*target, name, now, acNow))
                    record->current = now.re;
            });
        }
        // The voltage across a two-terminal part, for the RMS of its power.
        CValueRecord* voltage = nullptr;
        const int plus = device.TerminalNode('+');
        const int minus = device.TerminalNode('-');
        // A negative node means that the device lacks that terminal. Node 0 passes, as a part may
        // be tied to ground.
        if (plus >= 0 && minus >= 0) {
            voltage = Add(&device, "V", 1);
            CThread* run = &run_;
            table_.samplers.push_back([run, plus, minus, voltage] {
                if (!run->realSolution)
                    return;
                // Ground and nodes outside the solution read as 0, so a part between node 3 at 5 V
                // and ground gets 5 - 0 = 5.
                const auto at = [run](int node) {
                    return node > 0 && node < run->solutionCount ? run->realSolution[node] : 0.0;
                };
                voltage->current = at(plus) - at(minus);
            });
        }
        // The powers: integrated for their average and peak, never for their RMS.
        CValueRecord* dissipated = Add(&device, "PD", 0);
        CValueRecord* generated = Add(&device, "PG", 0);
        CValueRecord* stored = Add(&device, "PS", 0);
        CThread* run = &run_;
        CDeviceInstance* target = &device;
        table_.samplers.push_back([run, target, dissipated, generated, stored] {
            const CDevicePowerTerms terms = DevicePowerTerms(*run, *target);
            dissipated->current = terms.dissipated.re;
            generated->current = terms.generated.re;
            stored->current = terms.stored.re;
        });
        // A resistor's dissipated power, the stored power of a capacitor or inductor and a source's
        // generated power have the RMS of their voltage times the RMS of their current.
        CValueRecord* product = nullptr;
        // Generated power is tested first and wins over the component kind. A 10 V peak sine
        // across 50 ohms shows the difference for a resistor: 7.07 V times 0.141 A gives 1 W,
        // while the RMS of the instantaneous power would be about 1.22 W.
        if (DevicePowerTerms(run_, device).hasGenerated)
            product = generated;
        else if (compKind == kKindResistor)
            product = dissipated;
        else if (compKind == kKindInductor || compKind == kKindCapacitor)
            product = stored;
        // A device without plus and minus terminals, or without a terminal current, gets no
        // product. Where there are several currents, the first one found in the order of
        // kCurrentNames is used.
        if (product && voltage && firstCurrent)
            table_.powerProducts.push_back({voltage, firstCurrent, product});
    }

private:
    CThread& run_;
    CCurrentVariableTable& table_;
};

} // namespace

void PrepareShownStatistics(CThread& run)
{
    if (!run.currentVariables)
        return;
    // No table of an earlier run stays: its samplers point into devices that may be gone.
    run.FreeCurrentVariables();
    // Tested only after the old table was freed, so a run that shows no statistics is left with an
    // empty table and not with a stale one.
    if (!ShowsStatistics(run))
        return;
    run.PrepareCurrentDisplay();
    const CCirThread* schematic = Schematic(run);
    if (!schematic || !(schematic->statisticsOptions[0] || schematic->statisticsOptions[1] ||
                        schematic->statisticsOptions[2]))
        return;
    CCTDoc& doc = *run.circuitDocument;
    const int section = run.GetRunSection();
    CTableBuilder builder(run);
    try {
        builder.AddNodes();
        // Only level-1 components with a device are taken, from the run's section; a negative
        // section number takes those of every section.
        for (CLinkNode* link = doc.circuit.objectList.head; link; link = link->next) {
            CCirRecord* part = ObjectOfNode(link);
            if (part && part->kind == kObjComponent && part->level == 1 && part->device &&
                (section < 0 || part->section == section))
            {
                builder.AddDevice(*part->device, part->compKind);
                // A transformer's windings are the two inductors its part became.
                if (const auto* coupling = dynamic_cast<const CCouplingDevice*>(part->device);
                    coupling && part->compKind == kCompTransformer)
                    for (CInductorDevice* winding : coupling->inductors)
                        if (winding)
                            builder.AddDevice(*winding, kKindInductor);
            }
        }
    } catch (const std::bad_alloc&) {
        // The display goes without statistics.
        run.FreeCurrentVariables();
        // Running out of memory drops the half-built table as a whole and lets the run go on; the
        // empty sampler list then turns SampleShownStatistics into a no-op.
        return;
    }
    run.UpdateDeviceStatistics(1);
}

void SampleShownStatistics(CThread& run)
{
    if (!run.currentVariables || run.currentVariables->samplers.empty() || !ShowsStatistics(run))
        return;
    // All records take their present values before the update, so that the voltage, current and
    // power of one part belong to the same point.
    for (const std::function<void()>& sample : run.currentVariables->samplers)
        sample();
    run.UpdateDeviceStatistics(0);
}

const CValueRecord* FindShownStatistic(const CThread& run, const CDeviceInstance* device, const char* name)
{
    if (!run.currentVariables || !name)
        return nullptr;
    // The key builds a std::string from the name, which is why a null name has to be turned away
    // first.
    const auto found = run.currentVariables->named.find({device, name});
    return found == run.currentVariables->named.end() ? nullptr : found->second;
}

bool ShownStatisticCollected(const CThread& run, int which)
{
    const CCirThread* schematic = Schematic(run);
    // The range test comes before the index into the three options. The option alone is not
    // enough: a table without named records means that nothing was collected.
    return schematic && which >= 0 && which < 3 && schematic->statisticsOptions[which] != 0 && run.currentVariables &&
           !run.currentVariables->named.empty();
}
