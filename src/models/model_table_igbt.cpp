// IGBT records (keyword NIGBT, no P-type entry and no LEVEL): the MOS section, the bipolar base and
// the avalanche terms of the device, with areas in square metres and capacitances per unit area.
#include "models/model_param_tables.h"

ModelParamRecord IgbtRecords[] = {
    RealParam("AGD", 5e-6, '+', 0xf, "Gate-drain overlap area"),  // 0
    RealParam("AREA", 1e-5, '+', 0xf000f, "Device area").Refs(1e-5, 1e-5, 2e-4),  // 1
    RealParam("BVF", 1, '+', 0xf, "Avalanche uniformity factor"),  // 2
    RealParam("BVN", 4, '+', 0xf, "Avalanche multiplication exponent"),  // 3
    RealParam("CGS", 1.24e-8, '+', 0xf, "Gate-source capacitance per unit area"),  // 4
    RealParam("COXD", 3.5e-8, '+', 0xf, "Gate-drain oxide capacitance per unit area"),  // 5
    RealParam("JSNE", 6.5e-13, '+', 0xf, "Emitter saturation current density"),  // 6
    RealParam("KF", 1, '+', 0xf000f, "Triode region factor").Refs(0.1, 1, 10),  // 7
    RealParam("KP", 0.38, '+', 0xf000f, "MOS transconductance").Refs(0.1, 0.38, 10),  // 8
    RealParam("MUN", 1500, '+', 0xf, "Electron mobility"),  // 9
    RealParam("MUP", 450, '+', 0xf, "Hole mobility"),  // 10
    RealParam("NB", 2e14, 'A', 0xf, "Base doping"),  // 11
    RealParam("TAU", 7.1e-6, 'A', 0xf, "Ambipolar recombination lifetime"),  // 12
    RealParam("THETA", 0.02, 'A', 0xf, "Transverse field factor"),  // 13
    RealParam("VT", 4.7, 'A', 0xf000f, "Threshold voltage").Refs(0.1, 4.7, 10),  // 14
    RealParam("VTD", 0.001, 'A', 0xf, "Gate-drain overlap depletion threshold"),  // 15
    RealParam("WB", 9e-5, '+', 0xf000f, "Metallurgical base width").Refs(1e-5, 9e-5, 3e-4),  // 16
    // 17 to 20: temperature references
    TempRef(0, 0x205), TempRef(1, 0x205), TempRef(2, 0x205), TempRef(3, 0x205),
};
