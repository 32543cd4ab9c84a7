// Bipolar transistor records, shared by NPN, PNP and LPNP: the Gummel-Poon parameters with the
// quasi-saturation extension (RCO to VG). Value slots 62 to 73 belong to the bipolar device family.
#include "models/model_param_tables.h"

ModelParamRecord BipolarRecords[] = {
    RealParam("LEVEL", 1, 'A', 0x160f,
              "Model level(1=Gummel-Poon,2=Mextram 504,21=Mextram T,500=Modella,501=Modella T)"),  // 0
    RealParam("IS", 1e-16, 'G', 0xf010f, "Saturation current").Refs(1e-15, 1e-14, 1e-13),  // 1
    RealParam("BF", 100, '+', 0xf010f, "Forward beta").Refs(1, 200, 2000),  // 2
    RealParam("NF", 1, '+', 0xf010f, "Forward emission coefficient").Refs(0.2, 1, 2.5),  // 3
    RealParam("VAF", 0, 'G', 0xf012f, "Forward Early voltage").Refs(0, 100, 1e39),  // 4
    RealParam("IKF", 0, 'G', 0xf012f, "BF high-current corner").Refs(0.01, 1, 10000),  // 5
    RealParam("ISE", 0, 'G', 0xf010f, "BE saturation current").Refs(1e-15, 1e-12, 1e-6),  // 6
    RealParam("NE", 1.5, '+', 0xf010f, "BE emission coefficient").Refs(1.2, 2, 4),  // 7
    RealParam("BR", 1, '+', 0xf010f, "Reverse beta").Refs(0.001, 0.1, 10),  // 8
    RealParam("NR", 1, '+', 0x10f, "Reverse emission coefficient"),  // 9
    RealParam("VAR", 0, 'G', 0x12f, "Reverse Early voltage"),  // 10
    RealParam("IKR", 0, 'G', 0xf012f, "BR high-current corner").Refs(0.01, 1, 1000),  // 11
    RealParam("ISC", 0, 'G', 0xf010f, "BC saturation current").Refs(1e-15, 1e-12, 1e-6),  // 12
    RealParam("NC", 2, '+', 0xf010f, "BC emission coefficient").Refs(1, 2, 3),  // 13
    RealParam("NK", 0.5, '+', 0xf0005, "High-current roll-off coefficient").Refs(0.1, 0.5, 1),  // 14
    RealParam("ISS", 0, 'G', 0x5, "Substrate p-n saturation current"),  // 15
    RealParam("NS", 1, '+', 0x5, "Substrate p-n emission coefficient"),  // 16
    RealParam("RE", 0, 'G', 0xf012f, "Emitter resistance").Refs(0, 0.5, 2),  // 17
    RealParam("RB", 0, 'G', 0x10f, "Base resistance"),  // 18
    RealParam("RBM", 0, 'G', 0xf, "Minimum RB at high currents"),  // 19
    RealParam("IRB", 0, 'G', 0xf, "Current at RB=half"),  // 20
    RealParam("RC", 0, 'A', 0xf012f, "Collector resistance").Refs(0, 0.5, 2),  // 21
    RealParam("CJE", 0, 'G', 0xf020f, "BE zero-bias depletion capacitance").Refs(0, 2e-12, 1e-6),  // 22
    RealParam("VJE", 0.75, '+', 0xf000f, "BE potential").Refs(0.7, 0.75, 1),  // 23
    RealParam("MJE", 0.33, 'G', 0xf000f, "BE grading coefficient").Refs(0.3, 0.5, 0.999),  // 24
    RealParam("CJC", 0, 'G', 0xf020f, "BC zero-bias depletion capacitance").Refs(0, 5e-12, 1e-6),  // 25
    RealParam("VJC", 0.75, '+', 0xf000f, "BC potential").Refs(0.7, 0.75, 1),  // 26
    RealParam("MJC", 0.33, 'G', 0xf000f, "BC grading coefficient").Refs(0.3, 0.5, 0.999),  // 27
    RealParam("XCJC", 1, '1', 0x20f, "CJC fraction to internal node"),  // 28
    RealParam("CJS", 0, 'G', 0x20f, "Substrate zero-bias capacitance"),  // 29
    RealParam("VJS", 0.75, 'G', 0xf, "Substrate potential"),  // 30
    RealParam("MJS", 0, 'G', 0xf, "Substrate grading coefficient").Refs(0, 0, 0.999),  // 31
    RealParam("FC", 0.5, 'G', 0xf020f, "Forward bias depletion coefficient").Refs(0.3, 0.5, 1),  // 32
    RealParam("TF", 0, 'G', 0xf020f, "Forward transit time").Refs(0, 1e-9, 1e39),  // 33
    RealParam("XTF", 0, 'A', 0xf020f, "TF dependency on base").Refs(0, 0.5, 1e39),  // 34
    RealParam("VTF", 0, 'A', 0xf020f, "TF dependency on voltage").Refs(0, 10, 1e39),  // 35
    RealParam("ITF", 0, 'G', 0xf020f, "TF dependency on current").Refs(0, 0.01, 1e39),  // 36
    RealParam("PTF", 0, 'A', 0x20f, "Excess phase at 1/(2*PI*TF) Hz"),  // 37
    RealParam("TR", 0, 'G', 0xf020f, "Reverse transit time").Refs(0, 1e-8, 1),  // 38
    RealParam("EG", 1.11, 'A', 0xf, "Energy gap"),  // 39
    RealParam("XTB", 0, 'A', 0x20f, "Temperature coefficient for betas"),  // 40
    RealParam("XTI", 3, 'A', 0x20f, "Temperature exponent for IS"),  // 41
    RealParam("TRE1", 0, 'A', 0x205, "RE temperature coefficient (linear)"),  // 42
    RealParam("TRE2", 0, 'A', 0x205, "RE temperature coefficient (quadratic)"),  // 43
    RealParam("TRB1", 0, 'A', 0x205, "RB temperature coefficient (linear)"),  // 44
    RealParam("TRB2", 0, 'A', 0x205, "RB temperature coefficient (quadratic)"),  // 45
    RealParam("TRM1", 0, 'A', 0x205, "RBM temperature coefficient (linear)"),  // 46
    RealParam("TRM2", 0, 'A', 0x205, "RBM temperature coefficient (quadratic)"),  // 47
    RealParam("TRC1", 0, 'A', 0x205, "RC temperature coefficient (linear)"),  // 48
    RealParam("TRC2", 0, 'A', 0x205, "RC temperature coefficient (quadratic)"),  // 49
    RealParam("KF", 0, 'G', 0x20f, "Flicker noise coefficient"),  // 50
    RealParam("AF", 1, 'G', 0x20f, "Flicker noise exponent"),  // 51
    // 52 to 55: temperature references
    TempRef(0, 0x205), TempRef(1, 0x205), TempRef(2, 0x205), TempRef(3, 0x205),
    RealParam("RCO", 0, 'G', 0x5, "Epitaxial region resistance"),  // 56
    RealParam("QCO", 0, 'G', 0x5, "Epitaxial region charge factor"),  // 57
    RealParam("GAMMA", 1e-11, 'G', 0x5, "Epitaxial region doping factor"),  // 58
    RealParam("VO", 10, 'A', 0x5, "Carrier mobility knee voltage"),  // 59
    RealParam("QUASIMOD", 0, 'G', 0x5, "Quasi-sat flag for temperature dependence"),  // 60
    RealParam("VG", 1.206, 'G', 0x5, "Quasi-saturation extrapolated bandgap voltage at 0°K"),  // 61
};

// Names of other dialects for the same parameters.
const ModelParamAlias BipolarAliases[] = {
    {"VA", 4},  {"IK", 5},  {"C2", 6},   {"VB", 10}, {"C4", 12}, {"PE", 23}, {"ME", 24},
    {"PC", 26}, {"MC", 27}, {"CCS", 29}, {"PS", 30}, {"MS", 31}, {"PT", 41},
};
