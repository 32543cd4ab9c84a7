#pragma once
// The loop-gain probe of a stability run (models/loop_gain_probe.cpp): the run's probe state is
// CThread::loopGainState.

struct CDeviceInstance;
class CThread;

// The selected probe of the run: its two test points and the sources the tests drive, taken from
// the generated probe; false when the device is no loop-gain probe.
bool BindLoopGainProbe(CThread& run, CDeviceInstance* probe);
// The AC magnitudes of the probe's sources for the present test: the voltage test drives the
// injection voltage source, the current test the injection current source (1 each, the other 0).
// Tian's method runs the voltage test first, Middlebrook's the current test.
void ApplyLoopGainTest(CThread& run);
// The probe quantities at the present point into LOOPGAIN_V_OL and LOOPGAIN_I_VINJ (Tian) or
// MIDDLEBROOK (Middlebrook); nothing when skip is non-zero or no probe is bound. 0.
int StoreLoopGainValues(CThread& run, int skip);
// Whether the device is one of the probe's injection sources.
bool IsLoopGainInjection(const CThread& run, const CDeviceInstance* device);
// Whether an independent source excites the small-signal system: in a stability run only the
// probe's injection sources do (the loop gain is that of the circuit at rest), in every other
// AC-type run every source with an AC value.
bool ExcitesInAc(const CThread& run, const CDeviceInstance* device);
