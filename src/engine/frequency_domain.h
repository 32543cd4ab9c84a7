// The transient set-up of the frequency-domain devices (Laplace sources, 3-D table sources, N-port
// devices): their responses are sampled with one transform whose frequency step and size follow
// from the run's Tmax, RELTOL, span and maximum step.
//
//   SetUpFrequencyDomainDevices:  Tmax 0 -> 1e-6; frequency step = 0.5 / Tmax; transform size n
//       (FrequencyTransformSize) -> every device of those families: size = max(own, n), step limit
//       1 / (size × frequency step) -> the run's maximum step lowered to the smallest limit
//
// Called before the initial point of every transient case (after the maximum step is known), and
// around the pseudo-transient method's stretched run (its Tmax and maximum step differ).
#pragma once

class CThread;

// The transform size: n = 2^(log10(1/RELTOL) + 6); with a positive maximum step and
// k = span / maximum step (at most 1 048 576) above n, the power of two at or above k; then
// n within [8192, 1 048 576].
int FrequencyTransformSize(double reltol, double span, double maxStep);

// Hands the transform to every family with devices through CFrequencyDomainFamily
// (models/freq_convolution.h) and lowers the maximum step to the smallest limit they answer. 0, or
// 15055 after the message that a family of the run's devices does not sample its response yet.
int SetUpFrequencyDomainDevices(CThread& run);
