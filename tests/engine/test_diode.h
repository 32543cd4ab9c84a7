// A diode family of our own for the Newton tests: i = Is·(exp(v/nVt) − 1) from anode to cathode,
// with the junction limiting of the engine, the junction initialisation at the critical voltage and
// the current convergence test of a device load.
#pragma once
#include "solver/limiting.h"
#include "engine/matrix_setup.h"
#include "engine/nonconvergence.h"
#include "netlist/run_object.h"

#include <cmath>

namespace testfamilies {

struct TestDiode : CDeviceInstance {
    TestDiode(int anode, int cathode) : anode(anode), cathode(cathode) {}
    int anode;
    int cathode;
    double vd = 0.0;   // the junction voltage of the last evaluation
    double id = 0.0;
    double gd = 0.0;
};

class DiodeFamily : public CDeviceHeader {
public:
    double is = 1e-14;
    double nvt = 0.025;
    bool limits = true;      // false: junction steps are taken as the solution gives them
    bool selfTests = true;   // false: a device that leaves convergence to the node test of the iteration

    double CriticalVoltage() const { return nvt * std::log(nvt / (std::sqrt(2.0) * is)); }
    static double Current(double is, double nvt, double v) { return is * (std::exp(v / nvt) - 1.0); }

    TestDiode* Add(int anode, int cathode)
    {
        auto* diode = new TestDiode(anode, cathode);
        AddDevice(diode);
        return diode;
    }
    int SetupDevices() override
    {
        for (CDeviceInstance* device = head; device; device = device->next) {
            auto* diode = static_cast<TestDiode*>(device);
            if (const int status = owner->ReserveConductance(diode->anode, diode->cathode, diode->anode, diode->cathode))
                return status;
        }
        return 0;
    }
    int LoadDevices() override
    {
        CThread& run = *owner;
        const double vcrit = CriticalVoltage();
        for (CDeviceInstance* device = head; device; device = device->next) {
            auto* diode = static_cast<TestDiode*>(device);
            double vd = vcrit;
            if (run.engine.setUp.flags.solutionVoltages) {
                vd = run.realSolution[diode->anode] - run.realSolution[diode->cathode];
                const double cdhat = diode->id + diode->gd * (vd - diode->vd);
                int limited = 1;
                if (limits)
                    LimitJunctionVoltageInPlace(&vd, &limited, diode->vd, nvt, vcrit);
                else
                    limited = 0;
                if (!selfTests) {
                } else if (limited) {
                    ++run.newton.nonConvergenceCount;
                    NoteNonConvergence(run, diode, kNcDiodePnJunction, vd);
                } else if (run.engine.setUp.loadFlag) {
                    const double id = Current(is, nvt, vd);
                    if (run.CurrentNotConverged(&cdhat, &id))
                        NoteNonConvergence(run, diode, kNcDiodeCurrent, cdhat);
                }
            }
            const double e = std::exp(vd / nvt);
            diode->vd = vd;
            diode->id = is * (e - 1.0);
            diode->gd = is * e / nvt;
            const double equivalent = diode->id - diode->gd * vd;
            run.AddStamp(kStampConductance, diode->gd);
            std::vector<double>& rhs = run.engine.setUp.rhs;
            rhs[static_cast<size_t>(diode->anode)] -= equivalent;
            rhs[static_cast<size_t>(diode->cathode)] += equivalent;
        }
        return 0;
    }
};

} // namespace testfamilies
