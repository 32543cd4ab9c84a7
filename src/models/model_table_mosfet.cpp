// MOSFET records of levels 1 to 3, shared by NMOS and PMOS. LEVEL is not given by default: a model
// without LEVEL stays on these entries. L and W are the model's default gate length and width. Value
// slots 58 to 62 belong to the MOSFET device family.
#include "models/model_param_tables.h"

ModelParamRecord MosfetRecords[] = {
    RealParam("LEVEL", NOT_GIVEN, 'A', 0x120f,
              "To view all the available mosfet models click the '...' button to the right of the level parameter"),  // 0
    RealParam("VTO", NOT_GIVEN, 'A', 0xf000f, "Zero-bias threshold").Refs(-20, 3, 20).RefsP(-20, -3, 20),  // 1
    RealParam("KP", NOT_GIVEN, '+', 0x10f, "Transconductance").Middle(2e-5),  // 2
    RealParam("L", 0, 'G', 0x105, "Gate length").Middle(2e-6),  // 3
    RealParam("W", 0, 'G', 0xf0105, "Gate width").Refs(0.001, 0.75, 1000),  // 4
    RealParam("GAMMA", NOT_GIVEN, 'G', 0xf, "Bulk threshold parameter").Middle(0),  // 5
    RealParam("PHI", NOT_GIVEN, '+', 0xf, "Surface potential").Middle(0.6),  // 6
    RealParam("LAMBDA", 0, 'G', 0xf000f, "Channel length modulation").Refs(0, 0.01, 0.5),  // 7
    RealParam("RD", 0, 'G', 0xf012f, "Drain resistance").Refs(0, 0.1, 1000),  // 8
    RealParam("RS", 0, 'G', 0xf012f, "Source resistance").Refs(0, 0, 1000),  // 9
    RealParam("CBD", 0, 'A', 0xf020f, "Zero Bias BD junction capacitance").Refs(0, 1e-9, 1e39),  // 10
    RealParam("CBS", 0, 'A', 0x20f, "Zero Bias BS junction capacitance"),  // 11
    RealParam("IS", 1e-14, 'G', 0x10f, "Bulk saturation current"),  // 12
    RealParam("PB", 0.8, 'G', 0xf000f, "Bulk potential").Refs(0.1, 0.8, 2),  // 13
    RealParam("CGSO", 0, 'A', 0xf020f, "GS overlap cap. per meter").Refs(1e-16, 1e-10, 1e-6),  // 14
    RealParam("CGDO", 0, 'G', 0xf020f, "GD overlap cap. per meter").Refs(1e-16, 1e-10, 1e-6),  // 15
    RealParam("CGBO", 0, 'G', 0x20f, "GB overlap cap. per meter"),  // 16
    RealParam("RSH", 0, 'G', 0x2f, "Drain and source sheet resistivity"),  // 17
    RealParam("CJ", 0, 'G', 0x20f, "Bulk bottom zero-bias cap. /sq. m."),  // 18
    RealParam("MJ", 0.5, 'G', 0xf000f, "Bulk bottom grading coefficient").Refs(0.1, 0.5, 2),  // 19
    RealParam("CJSW", 0, 'G', 0x20f, "Bulk sidewall zero-bias cap. /meter"),  // 20
    RealParam("MJSW", 0.33, 'G', 0xf, "Bulk sidewall grading coefficient"),  // 21
    RealParam("JS", 0, 'G', 0xf, "Bulk saturation current density"),  // 22
    RealParam("TOX", NOT_GIVEN, 'G', 0xf, "Oxide thickness").Middle(0),  // 23
    RealParam("NSUB", NOT_GIVEN, 'G', 0xf, "Substrate doping").Middle(0),  // 24
    RealParam("NSS", NOT_GIVEN, 'G', 0xf, "Surface state density"),  // 25
    RealParam("NFS", 0, 'G', 0xf, "Fast surface state density"),  // 26
    RealParam("TPG", NOT_GIVEN, 'A', 0x20f, "Type of material").Middle(1),  // 27
    RealParam("XJ", 0, 'G', 0xf, "Junction depth"),  // 28
    RealParam("LD", 0, 'A', 0xf, "Lateral diffusion(length)"),  // 29
    RealParam("WD", 0, 'A', 0x5, "Lateral diffusion(width)"),  // 30
    RealParam("UO", NOT_GIVEN, 'G', 0xf, "Surface mobility").Middle(600),  // 31
    RealParam("UCRIT", 10000, 'G', 0xf, "Mobility critical field"),  // 32
    RealParam("UEXP", 0, 'G', 0xf, "Mobility exponent"),  // 33
    RealParam("UTRA", 0, 'G', 0xf, "Mobility transverse field coeff."),  // 34
    RealParam("VMAX", 0, 'G', 0xf, "Maximum carrier drift velocity"),  // 35
    RealParam("NEFF", 1, 'G', 0xf, "Channel charge coefficient"),  // 36
    RealParam("XQC", 1, 'G', 0x20f, "Channel charge coefficient"),  // 37
    RealParam("KF", 0, 'G', 0x20f, "Flicker noise coefficient"),  // 38
    RealParam("AF", 1, 'G', 0x20f, "Flicker noise exponent"),  // 39
    RealParam("FC", 0.5, 'G', 0xf020f, "Forward bias depletion coefficient").Refs(0.3, 0.5, 1),  // 40
    RealParam("DELTA", 0, 'G', 0xf, "Threshold width effect"),  // 41
    RealParam("THETA", 0, 'G', 0xf, "Mobility modulation"),  // 42
    RealParam("ETA", 0, 'G', 0xf, "Static feedback"),  // 43
    RealParam("KAPPA", NOT_GIVEN, 'G', 0xf, "Saturation field factor"),  // 44
    RealParam("RG", 0, 'G', 0xf0025, "Gate resistance").Refs(0, 10, 1e39),  // 45
    RealParam("RB", 0, 'G', 0x125, "Bulk resistance"),  // 46
    RealParam("RDS", 0, 'G', 0xf0025, "Fixed DS parallel resistance").Refs(1000, 1000000, 1000000000000),  // 47
    RealParam("JSW", 0, 'G', 0x5, "Bulk pn sidewall sat. current/length"),  // 48
    RealParam("N", 1, 'G', 0x5, "Bulk pn emission coefficient"),  // 49
    RealParam("PBSW", 0.8, 'G', 0x5, "Bulk pn sidewall potential"),  // 50
    RealParam("TT", 0, 'G', 0x205, "Bulk pn transit time"),  // 51
    RealParam("NLEV", NOT_GIVEN, '3', 0x205, "Noise equation selector"),  // 52
    RealParam("GDSNOI", 1, 'G', 0x205, "Channel shot noise coefficient"),  // 53
    // 54 to 57: temperature references
    TempRef(0, 0x205), TempRef(1, 0x205), TempRef(2, 0x205), TempRef(3, 0x205),
};

const ModelParamAlias MosfetAliases[] = {
    {"JSSW", 48},
};
