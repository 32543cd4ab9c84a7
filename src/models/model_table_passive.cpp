// Records of the resistor, capacitor and inductor (the first record multiplies the part's own value;
// a parasitic that is not given is absent), the voltage- and current-controlled switches and the
// magnetic core (units as its help texts say).
#include "models/model_param_tables.h"

ModelParamRecord ResistorRecords[] = {
    RealParam("R", 1, 'A', 0x10f, "Resistance multiplier").GivenMatters(),  // 0
    RealParam("TC1", 0, 'A', 0x20f, "Linear temperature coefficient"),  // 1
    RealParam("TC2", 0, 'A', 0x20f, "Quadratic temperature coefficient"),  // 2
    RealParam("TCE", 0, 'A', 0x20f, "Exponential temperature coefficient"),  // 3
    RealParam("NM", 1, 'A', 0x201, "Noise multiplier"),  // 4
    // 5 to 8: temperature references
    TempRef(0, 0x205), TempRef(1, 0x205), TempRef(2, 0x205), TempRef(3, 0x205),
    RealParam("CP", NOT_GIVEN, 'A', 0x201, "Parallel capacitance"),  // 9
    RealParam("LS", NOT_GIVEN, 'A', 0x201, "Series inductance"),  // 10
};

ModelParamRecord CapacitorRecords[] = {
    RealParam("C", 1, 'A', 0x205, "Capacitance multiplier").GivenMatters(),  // 0
    RealParam("VC1", 0, 'A', 0x205, "Linear voltage coefficient"),  // 1
    RealParam("VC2", 0, 'A', 0x205, "Quadratic voltage coefficient"),  // 2
    RealParam("TC1", 0, 'A', 0x205, "Linear temperature coefficient"),  // 3
    RealParam("TC2", 0, 'A', 0x205, "Quadratic temperature coefficient"),  // 4
    // 5 to 8: temperature references
    TempRef(0, 0x205), TempRef(1, 0x205), TempRef(2, 0x205), TempRef(3, 0x205),
    RealParam("LS", NOT_GIVEN, 'A', 0x205, "Series inductance"),  // 9
    RealParam("RP", NOT_GIVEN, 'A', 0x205, "Parallel resistance"),  // 10
    RealParam("RS", NOT_GIVEN, 'A', 0x205, "Series resistance"),  // 11
};

ModelParamRecord InductorRecords[] = {
    RealParam("L", 1, 'A', 0x205, "Inductance multiplier").GivenMatters(),  // 0
    RealParam("IL1", 0, 'A', 0x205, "Linear current coefficient"),  // 1
    RealParam("IL2", 0, 'A', 0x205, "Quadratic current coefficient"),  // 2
    RealParam("TC1", 0, 'A', 0x205, "Linear temperature coefficient"),  // 3
    RealParam("TC2", 0, 'A', 0x205, "Quadratic temperature coefficient"),  // 4
    // 5 to 8: temperature references
    TempRef(0, 0x205), TempRef(1, 0x205), TempRef(2, 0x205), TempRef(3, 0x205),
    RealParam("CP", NOT_GIVEN, 'A', 0x20f, "Parallel capacitance"),  // 9
    RealParam("RS", NOT_GIVEN, 'A', 0x20f, "Series resistance"),  // 10
};

ModelParamRecord VSwitchRecords[] = {
    RealParam("RON", 1, 'A', 0x105, "\"On\" resistance"),  // 0
    RealParam("ROFF", 1000000, 'A', 0x105, "\"Off\" resistance"),  // 1
    RealParam("VON", 1, 'A', 0x5, "Control voltage for \"on\" state"),  // 2
    RealParam("VOFF", 0, 'A', 0x5, "Control voltage for \"off\" state"),  // 3
    RealParam("VT", NOT_GIVEN, 'A', 0x5, "Threshold voltage"),  // 4
    RealParam("VH", NOT_GIVEN, 'A', 0x5, "Hysteresis voltage"),  // 5
};

ModelParamRecord ISwitchRecords[] = {
    RealParam("RON", 1, 'A', 0x105, "\"On\" resistance"),  // 0
    RealParam("ROFF", 1000000, 'A', 0x105, "\"Off\" resistance"),  // 1
    RealParam("ION", 0.001, 'A', 0x5, "Control current for \"on\" state"),  // 2
    RealParam("IOFF", 0, 'A', 0x5, "Control current for \"off\" state"),  // 3
    RealParam("IT", NOT_GIVEN, 'A', 0x5, "Threshold current"),  // 4
    RealParam("IH", NOT_GIVEN, 'A', 0x5, "Hysteresis current"),  // 5
};

ModelParamRecord CoreRecords[] = {
    RealParam("AREA", 1, 'A', 0x205, "Cross-sectional core area (cm^2)"),  // 0
    RealParam("PATH", 1, 'A', 0x205, "Mean magnetic path length (cm)"),  // 1
    RealParam("GAP", 0, 'A', 0x205, "Length of the air gap (cm)"),  // 2
    RealParam("MS", 400000, 'A', 0xf0205, "Saturation magnetization (A/m)").Refs(1, 400000, 10000000000),  // 3
    RealParam("A", 25, 'A', 0xf0205, "Shape parameter (A/m)").Refs(0.001, 25, 100000),  // 4
    RealParam("C", 0.001, 'A', 0xf0205, "Domain wall flexing constant").Refs(0.001, 0.001, 2),  // 5
    RealParam("K", 25, 'A', 0xf0205, "Domain wall pinning constant").Refs(0.001, 25, 100000),  // 6
};
