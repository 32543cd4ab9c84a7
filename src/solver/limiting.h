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

// The junction voltage to evaluate. limited is 1 when the step was compressed, else 0.
double LimitJunctionVoltage(double vnew, double vold, double vt, double vcrit, int* limited);
// The same on the caller's variable. limited becomes 0 when the step stands; when it is compressed
// limited keeps what the caller put there (the loads set it to 1 before the call).
void LimitJunctionVoltageInPlace(double* vnew, int* limited, double vold, double vt, double vcrit);

// The gate-source (or gate-drain) voltage to evaluate, given the threshold voltage vto.
double LimitFetVoltage(double vnew, double vold, double vto);
void LimitFetVoltageInPlace(double* vnew, double vold, double vto);

// The drain-source voltage to evaluate.
double LimitDrainSourceVoltage(double vnew, double vold);
