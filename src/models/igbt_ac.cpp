// The IGBT's small-signal block and its AC powers. Nodes: A the collector, G the gate, B the
// internal base, K the emitter, E the internal emitter. The load keeps fourteen conductances
// (the derivatives of Imos, Ibss, Icss, Imult and It by the controlling voltages, with the gmin and
// 1e15-ohm parts folded in) and five capacitances (Cgs, Cds, Cgd, Ceb and the redistribution
// capacitance Ccer, a transcapacitance from E to K controlled by vbc). The multiplication charge
// has no small-signal part: (M − 1)·Ccer is left out of the block.
#include "models/igbt_devices.h"

#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "support/status_codes.h"

int CIgbtHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    // Conductances and capacitances: the whole stamp is the fixed part.
    if (flag == kAcStamp && ac.terms == kAcFrequencyTerms)
        return kStatusOk;
    const double w = ac.omega;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = static_cast<CIgbtDevice&>(*item);
        const int A = d.collector, G = d.gate, B = d.base, K = d.emitter, E = d.internalEmitter;
        const double c1 = w * d.c1, c2 = w * d.c2, c3 = w * d.c3, c4 = w * d.c4, c5 = w * d.c5;
        const double g1 = d.g1, g2 = d.g2, g3 = d.g3, g4 = d.g4, g5 = d.g5, g6 = d.g6, g7 = d.g7, g8 = d.g8;
        const double g9 = d.g9, g10 = d.g10, g11 = d.g11, g12 = d.g12, g13 = d.g13, g14 = d.g14;
        if (flag == kAcStamp) {
            const double sum = g2 + g1 + g8 + g9;
            struct Add {
                int row, col;
                double value;
                bool imaginary;
            };
            const Add adds[] = {
                {K, K, c2 + c1 + c5, true},
                {K, K, sum + g6, false},
                {G, G, c3 + c1, true},
                {A, A, g14, false},
                {B, B, c3 + c2 + c4, true},
                {B, B, g3 + g2 + g9 - g11 - g4, false},
                {E, E, c4, true},
                {E, E, g3 - g7 + g5 - g12 + g14, false},
                {K, G, -c1, true},
                {K, G, -(g1 + g8), false},
                {K, A, -(g7 + g10), false},
                {K, B, -(c2 + c5), true},
                {K, B, g5 - g2 - g9 + g11 - g6, false},
                {K, E, g7 - g5 + g10 - g11, false},
                {G, K, -c1, true},
                {G, B, -c3, true},
                {A, K, -g13, false},
                {A, B, g13 - g12, false},
                {A, E, g12 - g14, false},
                {B, K, -c2, true},
                {B, K, g4 - sum, false},
                {B, G, -c3, true},
                {B, G, g8 + g1, false},
                {B, A, g10, false},
                {B, E, -c4, true},
                {B, E, g11 - g10 - g3, false},
                {E, K, -c5, true},
                {E, K, g13 - g6 - g4, false},
                {E, A, g7 - g14, false},
                {E, B, c5 - c4, true},
                {E, B, g12 - g5 - g3 + g4 + g6 - g13, false},
            };
            for (const Add& add : adds) {
                const int status = add.imaginary ? ACAddImag(ac, add.row, add.col, add.value)
                                                 : ACAddReal(ac, add.row, add.col, add.value);
                if (status)
                    return status;
            }
            continue;
        }
        CPowerValues& power = *d.power;
        power.ClearAc();
        CComplex i1, i2, i3, i4, i5, i6, i7, i8, i9, i10, i11, i12, i13, i14, q1, q2, q3, q4, q5;
        CComplex& pg = power.generatedAC;
        CComplex& ps = power.storedAC;
        ACVoltageControlledPower(ac, pg, i1, {g1, 0}, G, K, B, K);
        ACVoltageControlledPower(ac, pg, i2, {g2, 0}, B, K, B, K);
        ACVoltageControlledPower(ac, pg, i3, {g3, 0}, E, B, E, B);
        ACVoltageControlledPower(ac, pg, i4, {g4, 0}, B, K, E, B);
        ACVoltageControlledPower(ac, pg, i6, {g6, 0}, B, K, E, K);
        ACVoltageControlledPower(ac, pg, i5, {g5, 0}, E, B, E, K);
        ACVoltageControlledPower(ac, pg, i7, {g7, 0}, A, E, E, K);
        ACVoltageControlledPower(ac, pg, i8, {g8, 0}, G, K, B, K);
        ACVoltageControlledPower(ac, pg, i9, {g9, 0}, B, K, B, K);
        ACVoltageControlledPower(ac, pg, i10, {g10, 0}, A, E, B, K);
        ACVoltageControlledPower(ac, pg, i11, {g11, 0}, E, B, B, K);
        ACVoltageControlledPower(ac, pg, i12, {g12, 0}, E, B, A, E);
        ACVoltageControlledPower(ac, pg, i14, {g14, 0}, A, E, A, E);
        ACVoltageControlledPower(ac, pg, i13, {g13, 0}, B, K, A, E);
        ACTransCapacitivePower(ac, ps, q5, c5, B, K, E, K);
        ACTransCapacitivePower(ac, ps, q4, c4, E, B, E, B);
        ACTransCapacitivePower(ac, ps, q2, c2, B, K, B, K);
        ACTransCapacitivePower(ac, ps, q3, c3, B, G, B, G);
        ACTransCapacitivePower(ac, ps, q1, c1, G, K, G, K);
        // Terminal currents into the device: the gate through its two capacitances, the collector
        // the anode current, the emitter what leaves at K.
        const CComplex gate = ACNodeCurrent({q1}, {q3});
        const CComplex collector = ACNodeCurrent({i14, i13, i12});
        const CComplex emitter = ACNodeCurrent({}, {q5, q1, q2, i5, i6, i7, i1, i2, i8, i9, i10, i11});
        d.gateRecord.ac = gate;
        d.collectorRecord.ac = collector;
        d.emitterRecord.ac = emitter;
    }
    return kStatusOk;
}
