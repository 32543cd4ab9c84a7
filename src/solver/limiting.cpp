#include "solver/limiting.h"

#include <algorithm>
#include <cmath>

double CompressJunctionStep(double vnew, double vold, double vt, double vcrit)
{
    if (vold > 0) {
        const double arg = 1 + (vnew - vold) / vt;
        return arg > 0 ? vold + vt * std::log(arg) : vcrit;
    }
    // From reverse or zero bias the voltage restarts where the junction current is about vnew/vt
    // times its saturation value. A zero vnew (only possible with a negative vcrit) stays zero.
    return vnew == 0 ? 0.0 : vt * std::log(std::fabs(vnew / vt));
}

void LimitJunctionVoltageInPlace(double* vnew, int* limited, double vold, double vt, double vcrit)
{
    if (JunctionStepNeedsLimit(*vnew, vold, vt, vcrit))
        *vnew = CompressJunctionStep(*vnew, vold, vt, vcrit);
    else
        *limited = 0;
}

namespace {

// The body of LimitFetVoltage, which the MOSFET step below takes inline (it runs at every load).
inline double FetStep(double vnew, double vold, double vto)
{
    const double vtsthi = std::fabs(2 * (vold - vto)) + 2;
    const double vtstlo = vtsthi / 2 + 2;
    const double vtox = vto + 3.5;
    const double delv = vnew - vold;

    if (vold >= vto) {
        if (vold >= vtox) {
            // Fully on.
            if (delv <= 0) {
                if (vnew >= vtox) {
                    if (-delv > vtstlo)
                        vnew = vold - vtstlo;
                } else {
                    vnew = std::max(vnew, vto + 2);
                }
            } else if (delv >= vtsthi) {
                vnew = vold + vtsthi;
            }
        } else {
            // Just above threshold: keep it near the threshold either way.
            vnew = delv <= 0 ? std::max(vnew, vto - 0.5) : std::min(vnew, vto + 4);
        }
    } else {
        // Off.
        if (delv <= 0) {
            if (-delv > vtsthi)
                vnew = vold - vtsthi;
        } else if (vnew > vto + 0.5) {
            vnew = vto + 0.5;
        } else if (delv > vtstlo) {
            vnew = vold + vtstlo;
        }
    }
    return vnew;
}

}  // namespace

double LimitFetVoltage(double vnew, double vold, double vto)
{
    return FetStep(vnew, vold, vto);
}

void LimitFetVoltageInPlace(double* vnew, double vold, double vto)
{
    *vnew = LimitFetVoltage(*vnew, vold, vto);
}

double LimitDrainSourceVoltage(double vnew, double vold)
{
    if (vold >= 3.5) {
        if (vnew > vold)
            return std::min(vnew, 3 * vold + 2);
        if (vnew < 3.5)
            return std::max(vnew, 2.0);
        return vnew;
    }
    return vnew > vold ? std::min(vnew, 4.0) : std::max(vnew, -0.5);
}

void LimitMosfetStep(CMosTerminalVoltages& now, const CMosTerminalVoltages& before, double von, double nvt,
                     double vcritSource, double vcritDrain, int* limited)
{
    double vgs = now.vgs, vds = now.vds, vbs = now.vbs;
    double vgd = vgs - vds;
    // The drain junction's proposed voltage, from the proposed (not the limited) drain voltage.
    double vbd = vbs - vds;
    if (before.vds >= 0) {
        vgs = FetStep(vgs, before.vgs, von);
        vds = LimitDrainSourceVoltage(vgs - vgd, before.vds);
    } else {
        vgd = FetStep(vgd, before.vgs - before.vds, von);
        vds = -LimitDrainSourceVoltage(-(vgs - vgd), -before.vds);
        vgs = vgd + vds;
    }
    if (vds >= 0) {
        LimitJunctionVoltageInPlace(&vbs, limited, before.vbs, nvt, vcritSource);
    } else {
        LimitJunctionVoltageInPlace(&vbd, limited, before.vbs - before.vds, nvt, vcritDrain);
        vbs = vbd + vds;
    }
    now = {vgs, vds, vbs};
}
