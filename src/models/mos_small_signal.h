// The small-signal model of a four-terminal MOSFET at its operating point, shared by the MOSFET
// families whose loads keep the SPICE level-1 quantities: the AC stamps, the AC powers and terminal
// currents, and the noise of the series resistances and the channel by the noise-equation
// selector NLEV.
//
// Elements between the internal nodes G', D', S', B' (the external G, D, S, B behind the series
// conductances): the channel transconductances gm, gmbs and output conductance gds (from D' to S'
// in normal mode, from S' to D' with drain and source exchanged), the bulk junctions gbd, gbs, and
// the capacitances gate-source, gate-drain, gate-bulk (intrinsic plus overlap), bulk-drain and
// bulk-source.
//
// Noise (the SPICE3 equations, extended by NLEV and GDSNOI; amplitudes are the square roots of the
// power densities, T the device temperature):
//   series resistances   4kT·g between each terminal and its internal node
//   channel thermal      8kT/3·|gm| (D', S'); NLEV 3 with the charge-based form (levels 1 to 3)
//                        8kT/3·|β·(Vgs' − Vth)|·(1 + t + t²)/(1 + t)·GDSNOI, t = 1 − |vds/vdsat|
//                        below saturation, else 0
//   flicker (D', S')     NLEV 0: KF·|Id|^AF/(Cox·Leff²·f); 1: KF·|Id|^AF/(Cox·Weff·Leff·f);
//                        2 and 3: KF·gm²/(Cox·Weff·Leff·f^AF); none without Cox or for another NLEV
#pragma once
#include "run/device_instance.h"

struct CMosDevice;

struct CAcLoadState;
struct CNoiseSources;

struct CMosSmallSignal {
    // External gate, drain, source, bulk, then the internal gate', drain', source', bulk'.
    int nodes[8] = {};
    // Series conductances of gate, drain, source and bulk (0 for none).
    struct {
        double gate = 0, drain = 0, source = 0, bulk = 0;
    } series;
    // The channel's gm, gds, gmbs and the junctions' gbd, gbs.
    struct {
        double gm = 0, gds = 0, gmbs = 0, gbd = 0, gbs = 0;
    } g;
    // Capacitances gate-source, gate-drain, gate-bulk (overlaps included), bulk-drain, bulk-source.
    struct {
        double gs = 0, gd = 0, gb = 0, bd = 0, bs = 0;
    } c;
    bool normal = true;   // mode +1 (drain and source not exchanged)
};
// The nodes of a MOSFET of any family, for its small-signal model.
CMosSmallSignal MosSmallSignalNodes(const CMosDevice& device);

// The stamps at the AC point's omega, always the same sequence of adds (a series conductance of
// 0 is added as 0). 0 or 15002.
int StampMosSmallSignal(CAcLoadState& ac, const CMosSmallSignal& s);
// Only the real adds of those: the series conductances, the junctions and the channel (for a
// family that stamps its capacitances in a form of its own). 0 or 15002.
int StampMosConductances(CAcLoadState& ac, const CMosSmallSignal& s);

// The element currents, the device's AC powers (into power and the run's totals) and the four
// terminal currents into the device (gate, drain, source, bulk).
void MosSmallSignalPower(CAcLoadState& ac, const CMosSmallSignal& s, CPowerValues& power,
                         CCurrentRecord* const terminals[4]);

// What the NLEV noise equations read of a device and its model.
struct CMosNoise {
    int selector = 2;            // NLEV
    double kf = 0, af = 1, gdsnoi = 1;
    double oxideCap = 0;         // Cox per unit area (0: no flicker noise)
    double gm = 0, id = 0;       // at the operating point
    double leff = 0, weff = 0;
    // NLEV 3 with the charge-based channel noise: β·(Vgs' − Vth), vds and vdsat of the operating
    // point; the families without it take 8kT/3·|gm| for NLEV 3 too.
    bool chargeBased = false;
    double overdriveCurrent = 0, vds = 0, vdsat = 0;
};

// The power densities of the channel: thermal, then flicker.
struct CMosNoisePowers {
    double thermal = 0;
    double flicker = 0;
};
CMosNoisePowers MosChannelNoise(const CMosNoise& n, double kelvin, double frequency);

// The table entries of one device: the four series resistances (4kT·g), then the channel thermal
// and flicker entries between D' and S'.
void AddMosNoiseSources(CNoiseSources& table, const CMosSmallSignal& s, double kelvin, const CMosNoisePowers& channel);
