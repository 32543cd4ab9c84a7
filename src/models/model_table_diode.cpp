// Diode records: LEVEL 1 is the SPICE 2G form, LEVEL 2 the PSpice form, which adds recombination,
// high-injection, low-level breakdown and temperature-coefficient parameters (flag
// kParamDiodeLevel2). Value slots 31 to 36 belong to the diode device family.
#include "models/model_param_tables.h"

ModelParamRecord DiodeRecords[] = {
    RealParam("LEVEL", 1, 'A', 0x1201, "Model level(1=SPICE2G,2=PSPICE 4=JUNCAP,200=JUNCAP2)"),  // 0
    RealParam("IS", 1e-14, 'G', 0xf010f, "Saturation current").Refs(1e-35, 1e-14, 0.001),  // 1
    RealParam("N", 1, '+', 0xf010f, "Emission coefficient").Refs(0.5, 1, 5),  // 2
    RealParam("ISR", 0, 'A', 0x4005, "Recombination current parameter"),  // 3
    RealParam("NR", 2, 'A', 0x4005, "Emission coefficient for ISR"),  // 4
    RealParam("IKF", 0, 'A', 0x4005, "High-injection \"knee\" current"),  // 5
    RealParam("BV", 0, 'G', 0xf, "Reverse breakdown \"knee\" voltage").Middle(500),  // 6
    RealParam("IBV", 1e-10, '+', 0xf, "Reverse breakdown \"knee\" current"),  // 7
    RealParam("NBV", 1, 'A', 0x4005, "Reverse breakdown ideality factor"),  // 8
    RealParam("IBVL", 0, 'A', 0x4005, "Low-level reverse breakdown \"knee\" current"),  // 9
    RealParam("NBVL", 1, 'A', 0x4005, "Low-level reverse breakdown ideality factor"),  // 10
    RealParam("RS", 0, 'G', 0xf010f, "Series resistance").Refs(0, 0.001, 1000),  // 11
    RealParam("TT", 0, 'G', 0xf020f, "Transit time").Refs(1e-20, 5e-6, 1),  // 12
    RealParam("CJO", 0, 'G', 0xf020f, "Zero-bias depletion capacitance").Refs(1e-20, 5e-12, 1e-6),  // 13
    RealParam("VJ", 1, '+', 0xf000f, "Junction potential").Refs(0.7, 0.75, 5),  // 14
    RealParam("M", 0.5, 'G', 0xf000f, "Junction grading coefficient").Refs(0.3, 0.5, 0.999),  // 15
    RealParam("FC", 0.5, 'A', 0xf, "Forward bias depletion coefficient"),  // 16
    RealParam("EG", 1.11, 'A', 0xf, "Energy gap"),  // 17
    RealParam("XTI", 3, 'A', 0xf, "Temperature exponent for IS"),  // 18
    RealParam("TIKF", 0, 'A', 0x4005, "IKF temperature coefficient (linear)"),  // 19
    RealParam("TBV1", 0, 'A', 0x4205, "BV temperature coefficient (linear)"),  // 20
    RealParam("TBV2", 0, 'A', 0x4205, "BV temperature coefficient (quadratic)"),  // 21
    RealParam("TRS1", 0, 'A', 0x4205, "RS temperature coefficient (linear)"),  // 22
    RealParam("TRS2", 0, 'A', 0x4205, "RS temperature coefficient (quadratic)"),  // 23
    RealParam("KF", 0, 'G', 0x20f, "Flicker noise coefficient"),  // 24
    RealParam("AF", 1, 'G', 0x20f, "Flicker noise exponent"),  // 25
    RealParam("RL", 0, 'A', 0xf0001, "Junction leakage resistance").Refs(1000, 1000000000, 1e20),  // 26
    // 27 to 30: temperature references
    TempRef(0, 0x205), TempRef(1, 0x205), TempRef(2, 0x205), TempRef(3, 0x205),
};
