// Newton-step limiting of device voltages.
//
// A Newton step can move a junction or gate voltage so far that the next evaluation overflows or
// the iteration oscillates. Each device load passes the voltage the solution proposes (vnew) and
// the one of its last evaluation (vold) through these functions before evaluating:
// - pn junctions: above the critical voltage a step of more than 2·vt is compressed logarithmically,
//   so that the junction current grows by about the linear amount the step asked for;
// - FET gate voltages: steps are bounded by how far the voltage is from the threshold vto;
// - drain-source voltages: bounded steps, tighter near zero.
// They follow the published SPICE3 device limiting.
#pragma once
#include <cmath>

// Whether a junction step needs limiting: above the critical voltage, by more than 2·vt.
inline bool JunctionStepNeedsLimit(double vnew, double vold, double vt, double vcrit)
{
    return vnew > vcrit && std::fabs(vnew - vold) > vt + vt;
}
// The compressed value of a step that needs limiting.
double CompressJunctionStep(double vnew, double vold, double vt, double vcrit);

// The junction voltage to evaluate. limited is 1 when the step was compressed, else 0. (Inline:
// the junction loads call it for every junction, and most steps need no limiting.)
inline double LimitJunctionVoltage(double vnew, double vold, double vt, double vcrit, int* limited)
{
    if (JunctionStepNeedsLimit(vnew, vold, vt, vcrit)) {
        *limited = 1;
        return CompressJunctionStep(vnew, vold, vt, vcrit);
    }
    *limited = 0;
    return vnew;
}
// The same on the caller's variable. limited becomes 0 when the step stands; when it is compressed
// limited keeps what the caller put there (the loads set it to 1 before the call).
void LimitJunctionVoltageInPlace(double* vnew, int* limited, double vold, double vt, double vcrit);

// The gate-source (or gate-drain) voltage to evaluate, given the threshold voltage vto.
double LimitFetVoltage(double vnew, double vold, double vto);
void LimitFetVoltageInPlace(double* vnew, double vold, double vto);

// The drain-source voltage to evaluate.
double LimitDrainSourceVoltage(double vnew, double vold);

// The terminal voltages of a MOSFET in device polarity.
struct CMosTerminalVoltages {
    double vgs = 0;
    double vds = 0;
    double vbs = 0;
};
// The SPICE3 limiting of a MOSFET's Newton step against the voltages of its last load (before):
// the gate voltage on the side that is the source (vgs, or vgd when before.vds < 0) by the
// threshold-like voltage von, then the drain-source voltage, then the bulk junction that is the
// source side's (vbs against vcritSource for vds ≥ 0, else vbd against vcritDrain) by the
// junction's N·Vt. limited is cleared when the junction step stands (the caller sets it first).
void LimitMosfetStep(CMosTerminalVoltages& now, const CMosTerminalVoltages& before, double von, double nvt,
                     double vcritSource, double vcritDrain, int* limited);
