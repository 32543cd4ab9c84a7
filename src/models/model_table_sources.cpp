// Records of the pulse source (the five times count from the start of each period: the pulse leaves
// the zero level at P1, reaches the one level at P2, leaves it at P3, is back at P4 and repeats every
// P5), the sine source and the transmission line (lossless form ZO with TD or F with NL; lossy form
// R, L, G, C, LEN). Value slots 9 to 51 of the transmission line belong to its device family.
#include "models/model_param_tables.h"

ModelParamRecord PulseRecords[] = {
    RealParam("VZERO", 0, 'A', 0x101, "Zero level"),  // 0
    RealParam("VONE", 5, 'A', 0x201, "One level"),  // 1
    RealParam("P1", 1e-7, 'G', 0x201, "Time Delay to leading edge"),  // 2
    RealParam("P2", 1.1e-7, 'A', 0x201, "Time Delay to one level"),  // 3
    RealParam("P3", 5e-7, 'G', 0x201, "Time Delay to trailing edge"),  // 4
    RealParam("P4", 5.1e-7, 'A', 0x201, "Time Delay to zero level"),  // 5
    RealParam("P5", 1e-6, 'G', 0x201, "Repetition period"),  // 6
};

ModelParamRecord SineRecords[] = {
    RealParam("F", 1000000, 'G', 0x201, "Frequency"),  // 0
    RealParam("A", 1, 'G', 0x201, "Amplitude"),  // 1
    RealParam("DC", 0, 'A', 0x101, "DC level"),  // 2
    RealParam("PH", 0, 'A', 0x201, "Phase shift in radians"),  // 3
    RealParam("RS", 0.001, 'G', 0x1, "Source resistance"),  // 4
    RealParam("RP", 0, 'G', 0x201, "Repetition period of exponential"),  // 5
    RealParam("TAU", 0, 'A', 0x201, "Exponential time constant"),  // 6
};

ModelParamRecord TlineRecords[] = {
    RealParam("ZO", NOT_GIVEN, 'A', 0x205, "Characteristic impedance"),  // 0
    RealParam("TD", NOT_GIVEN, 'A', 0x205, "Transmission delay"),  // 1
    RealParam("F", NOT_GIVEN, 'A', 0x205, "Frequency for NL"),  // 2
    RealParam("NL", 0.25, 'A', 0x205, "Relative wavelength").GivenMatters(),  // 3
    RealParam("R", NOT_GIVEN, 'A', 0x5, "Per unit length resistance"),  // 4
    RealParam("L", NOT_GIVEN, 'A', 0x205, "Per unit length inductance"),  // 5
    RealParam("G", NOT_GIVEN, 'A', 0x205, "Per unit length conductance"),  // 6
    RealParam("C", NOT_GIVEN, 'A', 0x205, "Per unit length capacitance"),  // 7
    RealParam("LEN", NOT_GIVEN, 'A', 0x205, "Electrical length"),  // 8
};

const ModelParamAlias TlineAliases[] = {
    {"Z0", 0},
};
