// A compact-model kit for the tests: it computes the JUNCAP diode type (code 104,
// ".MODEL name D LEVEL=4"), as a plain junction diode with the SPICE diode's equations, so that the
// whole kit path of the program (set-up, load, AC, noise, snapshot values, named outputs) can be
// compared with the program's own diode:
//
//   Id = IS·(exp(vd/(N·Vt)) − 1) + GMIN·vd          (vd ≥ −3·N·Vt; below, −IS·(1 + (3·N·Vt/(e·vd))³))
//   q  = TT·Id + depletion charge of CJO with VJ = 1, M = 0.5, FC = 0.5 (quadratic beyond FC·VJ)
//   RS between the cathode pin and an internal node "_Cathode_int" (none for RS = 0)
//   noise: shot 2q·|Id| across the junction, thermal 4kT/RS of the series resistance
//
// Its parameters IS, N, RS, CJO, TT are instance parameters (given on the element line). Its named
// values, in its order: VD, ID, GD, CD of the last evaluation, then RS and TT as given. The Newton
// steps are limited as the SPICE junction limiting does, from the critical voltage
// N·Vt·ln(N·Vt/(√2·IS)); its convergence test compares the current with its linear prediction.
//
// It also computes the Modella type (code 48, ".MODEL name NPN LEVEL=500") as nothing but a
// base-emitter depletion capacitance, whose one named value QEB the capacitance functions read.
//
// And the thermal Mextram NPN type (code 46, ".MODEL name NPN LEVEL=21") as an Ebers-Moll transistor
// of the transport form, terminals C, B, E and the thermal pin T, whose voltage is the device's
// temperature in degrees Celsius (Vt = k (V(T) + 273.15) / q):
//   If = IS (exp(Vbe/Vt) - 1),  Ir = IS (exp(Vbc/Vt) - 1)
//   Ic = If - (1 + 1/BR) Ir,    Ib = If/BF + Ir/BR            (GMIN across both junctions)
//   the dissipated power Ic Vce + Ib Vbe flows out of the thermal pin into its node;
// IS, BF and BR from the model (1e-16, 100, 1 when not given); no charges; its named value T is the
// temperature it saw.
#pragma once
#include "models/compact_model_kit.h"

namespace testkit {

inline constexpr int kTestKitModelType = 104;
inline constexpr int kTestKitModellaType = 48;
inline constexpr int kTestKitThermalNpnType = 46;

class CTestKit final : public CCompactModelKit {
public:
    const char* Name() const override { return "test kit"; }
    const CKitModelType* ModelType(int modelType) const override;
    int Initialise() override;
    void Release() override;

    int initialised = 0;   // Initialise calls
    int released = 0;      // Release calls
};

// The model type the kit computes (for tests that drive an instance directly).
const CKitModelType& TestKitDiodeType();

} // namespace testkit
