// Device families of our own for the engine tests: a resistor, a current source and a voltage
// source that reserve and load their elements through the family interface, and a way to put them
// in the place of a run's family header.
#pragma once
#include "engine/matrix_setup.h"
#include "models/passive_devices.h"
#include "netlist/device_family.h"
#include "netlist/run_object.h"

#include <functional>
#include <string>
#include <vector>

namespace testfamilies {

// Puts the test header in the place of the run's header of the family for the fixture's life.
class FamilySlot {
public:
    FamilySlot(CThread& run, int family, CDeviceHeader& header)
        : run_(run), family_(family), saved_(run.deviceFamilies.loadOrder[family])
    {
        header.owner = &run;
        header.name = DeviceFamilyTable[family].name;
        run.deviceFamilies.Place(family, &header);
    }
    ~FamilySlot() { run_.deviceFamilies.Place(family_, saved_); }
    FamilySlot(const FamilySlot&) = delete;
    FamilySlot& operator=(const FamilySlot&) = delete;

private:
    CThread& run_;
    int family_;
    CDeviceHeader* saved_;
};

// A family that writes its name into a shared log at each operation.
class LoggingFamily : public CDeviceHeader {
public:
    std::vector<std::string>* log = nullptr;
    int SetupDevices() override
    {
        if (log)
            log->push_back(std::string("setup ") + name);
        return 0;
    }
    int LoadDevices() override
    {
        if (log)
            log->push_back(std::string("load ") + name);
        return 0;
    }
};

// A resistor whose value is its number (the passive evaluation takes nominal, with no model and no
// temperature factor).
struct TestResistor : CResistorDevice {
    TestResistor(int a, int b, double ohms) : a(a), b(b), ohms(ohms) { nominal = ohms; }
    int a;
    int b;
    double ohms;   // the value text's number
};

// Conductance 1/R between two nodes: four elements, stamped +g, -g, -g, +g.
class ResistorFamily : public LoggingFamily {
public:
    int extraStamps = 0;      // stamps beyond the reservation (a faulty family)
    int missingStamps = 0;    // reserved elements left unstamped (another faulty family)
    int SetupDevices() override
    {
        LoggingFamily::SetupDevices();
        for (CDeviceInstance* device = head; device; device = device->next) {
            auto* resistor = static_cast<TestResistor*>(device);
            if (const int status = owner->ReserveConductance(resistor->a, resistor->b, resistor->a, resistor->b))
                return status;
        }
        return 0;
    }
    int LoadDevices() override
    {
        LoggingFamily::LoadDevices();
        for (CDeviceInstance* device = head; device; device = device->next) {
            auto* resistor = static_cast<TestResistor*>(device);
            const double g = 1.0 / resistor->value;
            if (device == tail && missingStamps > 0) {
                for (int i = missingStamps; i < 4; ++i)
                    *owner->NextElement() += g;
            } else {
                owner->AddStamp(kStampConductance, g);
            }
        }
        for (int i = 0; i < extraStamps; ++i)
            *owner->NextElement() += 1.0;
        return 0;
    }
    TestResistor* Add(int a, int b, double ohms)
    {
        auto* resistor = new TestResistor(a, b, ohms);
        AddDevice(resistor);
        return resistor;
    }
};

struct TestCurrentSource : CDeviceInstance {
    TestCurrentSource(int from, int to, double amps) : from(from), to(to), amps(amps) {}
    int from;
    int to;
    double amps;   // flows from `from` through the source into `to`
};

// Reserves nothing; loads the right-hand side.
class CurrentSourceFamily : public LoggingFamily {
public:
    int LoadDevices() override
    {
        LoggingFamily::LoadDevices();
        std::vector<double>& rhs = owner->engine.setUp.rhs;
        for (CDeviceInstance* device = head; device; device = device->next) {
            auto* source = static_cast<TestCurrentSource*>(device);
            const double amps = source->amps * owner->newton.sourceFactor;
            rhs[static_cast<size_t>(source->from)] -= amps;
            rhs[static_cast<size_t>(source->to)] += amps;
        }
        return 0;
    }
    void Add(int from, int to, double amps) { AddDevice(new TestCurrentSource(from, to, amps)); }
};

struct TestVoltageSource : CDeviceInstance, CBranchUnknowns {
    TestVoltageSource(int p, int n, double volts, int unknowns) : p(p), n(n), volts(volts), unknowns(unknowns) {}
    int BranchUnknownCount() const override { return unknowns; }
    const CBranchUnknowns* TiedBranchOwner() const override { return tiedTo; }
    int p;
    int n;
    double volts;
    int unknowns;
    const CBranchUnknowns* tiedTo = nullptr;
};

// An independent voltage source on its own branch unknown.
class VoltageSourceFamily : public LoggingFamily {
public:
    int SetupDevices() override
    {
        LoggingFamily::SetupDevices();
        for (CDeviceInstance* device = head; device; device = device->next) {
            auto* source = static_cast<TestVoltageSource*>(device);
            if (const int status = owner->ReserveBranch(source->branch, source->p, source->n))
                return status;
        }
        return 0;
    }
    int LoadDevices() override
    {
        LoggingFamily::LoadDevices();
        for (CDeviceInstance* device = head; device; device = device->next) {
            auto* source = static_cast<TestVoltageSource*>(device);
            owner->AddSourceStamp(source->branch, source->volts * owner->newton.sourceFactor);
        }
        return 0;
    }
    TestVoltageSource* Add(int p, int n, double volts, int unknowns = 1)
    {
        auto* source = new TestVoltageSource(p, n, volts, unknowns);
        AddDevice(source);
        return source;
    }
};

// Gives the run that many analog nodes.
inline void SetNodeCount(CThread& run, int nodes)
{
    run.nameTables.analogNodes.assign(static_cast<size_t>(nodes), 0);
}

} // namespace testfamilies

namespace testfamilies {

// A family whose run operations besides the load are given as functions: a stand-in for a family
// that has such work. An operation left empty keeps the base behaviour.
class WorkFamily : public CDeviceHeader {
public:
    // Visited whether or not it holds devices: its work is the point.
    WorkFamily() { visitWithoutDevices = true; }

    std::function<int(CThread&, int)> updateSources;
    std::function<int(CThread&, int)> enterBreakpoints;
    std::function<void(const CThread&, double*, bool)> limitMaximumStep;
    std::function<double(CThread&)> nextStepLimit;
    std::function<double(CThread&, double)> truncationBound;
    std::function<void(CThread&)> shiftHistory;
    std::function<int(CThread&)> acceptPoint;
    std::function<void(CThread&)> rejectPoint;
    std::function<void(CThread&)> storeOutputPoint;
    std::function<int(CThread&)> prepareRun;
    std::function<int(CThread&)> prepareTimeGrid;
    std::function<int(CThread&)> prepareTransient;
    std::function<void(CThread&)> resetHistories;
    std::function<void(CThread&)> freeHistories;
    std::function<void(CThread&)> prepareLoad;
    std::function<int(CThread&)> finishLoad;
    std::function<int(CThread&)> runEvents;

    int UpdateSources(CThread& run, int flag) override { return updateSources ? updateSources(run, flag) : 0; }
    int EnterBreakpoints(CThread& run, int flag) override
    {
        return enterBreakpoints ? enterBreakpoints(run, flag) : 0;
    }
    void LimitMaximumStep(const CThread& run, double* step, bool caseStart) const override
    {
        if (limitMaximumStep)
            limitMaximumStep(run, step, caseStart);
    }
    double NextStepLimit(CThread& run) override { return nextStepLimit ? nextStepLimit(run) : 0.0; }
    double TruncationBound(CThread& run, double bound) override
    {
        return truncationBound ? truncationBound(run, bound) : bound;
    }
    void ShiftHistory(CThread& run) override { Call(shiftHistory, run); }
    int AcceptPoint(CThread& run) override { return Call(acceptPoint, run); }
    void RejectPoint(CThread& run) override { Call(rejectPoint, run); }
    void StoreOutputPoint(CThread& run) override { Call(storeOutputPoint, run); }
    int PrepareRun(CThread& run) override { return Call(prepareRun, run); }
    int PrepareTimeGrid(CThread& run) override { return Call(prepareTimeGrid, run); }
    int PrepareTransient(CThread& run) override { return Call(prepareTransient, run); }
    void ResetHistories(CThread& run) override { Call(resetHistories, run); }
    void FreeHistories(CThread& run) override { Call(freeHistories, run); }
    void PrepareLoad(CThread& run) override { Call(prepareLoad, run); }
    int FinishLoad(CThread& run) override { return Call(finishLoad, run); }
    int RunEvents(CThread& run) override { return Call(runEvents, run); }

private:
    static int Call(const std::function<int(CThread&)>& operation, CThread& run)
    {
        return operation ? operation(run) : 0;
    }
    static void Call(const std::function<void(CThread&)>& operation, CThread& run)
    {
        if (operation)
            operation(run);
    }
};

} // namespace testfamilies
