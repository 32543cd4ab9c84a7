// Noise in AC runs. An AC run whose printed rows read a noise quantity (ONOISE, INOISE) solves the
// transposed system at every frequency, excited at the output node pair, so that entry k of its
// solution is the transfer from a current injected at unknown k to the output voltage; the noise
// current sources of every device, summed in power at the output, give the output noise.
//
//   ResolveNoiseInputSource, ResolveNoiseOutputNodes: the limits' noise input source and output
//       pair into the AC state (before the case's matrix is made)
//   AllocNoiseSources: room for the table from the instance counts (once the matrix exists)
//   BuildNoiseSources: after every solve, the noisy families' entries at the present frequency
//   TotalNoise: ONOISE = √(Σ|(x(a) − x(b))·amplitude|² + the correlated pairs' cross terms
//       2·Re(t1·conj(t2)·C)·A1·A2), the transfer gain |Σ e_k·x_k| / divisor (e the circuit's
//       excitation), INOISE = ONOISE / gain
#pragma once
#include "solver/noise_sources.h"
#include <string>

class CThread;

// The source of that part name (circuit level) becomes the noise input: its terminal pair and a
// transfer-gain divisor of 1 (a SPICE V or I source's stamp replaces it by its AC magnitude).
// 0, or the message 13530 ("Source not found.") for the caller to report.
int ResolveNoiseInputSource(CThread& run, const std::string& name);
// "node" or "node,reference" becomes the output pair (a missing reference is ground). 0, or the
// message 13561 ("Illegal node name.") for the caller to report, with the failing name in *bad.
int ResolveNoiseOutputNodes(CThread& run, const std::string& text, std::string* bad);
// 0 or 15002.
int AllocNoiseSources(CThread& run);
// 0, or a family's status (a family whose noise is not built yet stops with a message, 15055).
int BuildNoiseSources(CThread& run);
void TotalNoise(CThread& run);
// The power at the output of one entry of the present point's table: |(x(a) − x(b))·amplitude|².
double NoiseContribution(const CThread& run, int index);
// The power a correlated pair of the table adds to its two entries' own: 2·Re(x1·conj(x2)·C)·A1·A2.
double CorrelatedContribution(const CThread& run, const CNoiseCorrelation& pair);
