// EKV MOSFET records (LEVEL 44), shared by the N and P entries: the long- and short-channel model
// parameters, the bulk junctions and parasitic resistances, the area calculation scheme ACM, the
// matching parameters and the noise selectors. Value slots 85 and 86 belong to the EKV device family.
#include "models/model_param_tables.h"

ModelParamRecord EkvRecords[] = {
    RealParam("LEVEL", 44, 'A', 0x161f,
              "To view all the available mosfet models click the '...' button to the right of the level parameter"),  // 0
    RealParam("TNOM", 27, 'A', 0x5, "Parameter measurement temperature").GivenMatters(),  // 1
    RealParam("VTO", NOT_GIVEN, 'A', 0x5, "Nominal threshold voltage").GivenMatters(),  // 2
    RealParam("KP", NOT_GIVEN, 'A', 0x5, "Transconductance parameter").GivenMatters(),  // 3
    RealParam("GAMMA", NOT_GIVEN, 'A', 0x5, "Body effect parameter").GivenMatters(),  // 4
    RealParam("PHI", NOT_GIVEN, 'A', 0x5, "Bulk Fermi potential").GivenMatters(),  // 5
    RealParam("COX", NOT_GIVEN, 'A', 0x5, "Gate oxide capacitance").GivenMatters(),  // 6
    RealParam("XJ", 1e-7, 'A', 0x5, "Junction depth").GivenMatters(),  // 7
    RealParam("THETA", 0, 'A', 0x5, "Mobility reduction coefficient").GivenMatters(),  // 8
    RealParam("UCRIT", NOT_GIVEN, 'A', 0x5, "Longitudinal critical field").GivenMatters(),  // 9
    RealParam("DW", 0, 'A', 0x5, "Channel width correction"),  // 10
    RealParam("DL", 0, 'A', 0x5, "Channel length correction").GivenMatters(),  // 11
    RealParam("LAMBDA", 0.5, 'A', 0x5, "Depletion length coefficient"),  // 12
    RealParam("WETA", 0.25, 'A', 0x5, "Narrow channel effect coefficient"),  // 13
    RealParam("LETA", 0.1, 'A', 0x5, "Short channel coefficient"),  // 14
    RealParam("IBA", 0, 'A', 0x5, "First impact ionization coefficient"),  // 15
    RealParam("IBB", 3e8, 'A', 0x5, "Second impact ionization coefficient"),  // 16
    RealParam("IBN", 1, 'A', 0x5, "Saturation voltage factor for impact ionization"),  // 17
    RealParam("TCV", 0.001, 'A', 0x5, "Threshold voltage temperature coefficient"),  // 18
    RealParam("BEX", -1.5, 'A', 0x5, "Mobility temperature exponent"),  // 19
    RealParam("UCEX", 0.8, 'A', 0x5, "Longitudinal critical field temperature coefficient"),  // 20
    RealParam("IBBT", 9e-4, 'A', 0x5, "Temperature coefficient for ibb"),  // 21
    RealParam("SATLIM", 54.59815, 'A', 0x5, "Ratio defining the saturation limit").Middle(54.5981),  // 22
    RealParam("KF", 0, 'A', 0x5, "Flicker noise coefficient"),  // 23
    RealParam("AF", 1, 'A', 0x5, "Flicker noise exponent"),  // 24
    RealParam("IS", 1e-14, 'G', 0x5, "Bulk p-n saturation current"),  // 25
    RealParam("JS", 1e-4, 'A', 0x5, "Bulk p-n bottom saturation current per area"),  // 26
    RealParam("JSW", NOT_GIVEN, 'A', 0x5, "Bulk p-n sidewall saturation current per length"),  // 27
    RealParam("N", 1, 'A', 0x5, "Emission coefficient").GivenMatters(),  // 28
    RealParam("CBD", 0, 'A', 0x5, "B-D p-n capacitance").GivenMatters(),  // 29
    RealParam("CBS", 0, 'A', 0x5, "B-S p-n capacitance").GivenMatters(),  // 30
    RealParam("CJ", 0, 'A', 0x5, "Bottom p-n capacitance per area").GivenMatters(),  // 31
    RealParam("CJSW", 0, 'A', 0x5, "Sidewall p-n capacitance per length"),  // 32
    RealParam("MJ", 0.5, 'A', 0x5, "Bottom p-n grading coefficient"),  // 33
    RealParam("MJSW", 0.33, 'A', 0x5, "Sidewall p-n grading coefficient"),  // 34
    RealParam("FC", 0.5, 'A', 0x5, "Forward p-n capacitance coefficient"),  // 35
    RealParam("PB", 0.8, 'A', 0x5, "Bulk p-n junction potential"),  // 36
    RealParam("PBSW", NOT_GIVEN, 'A', 0x5, "Bulk sidewall p-n junction potential").GivenMatters(),  // 37
    RealParam("TT", 0, 'A', 0x5, "Bulk p-n transit time"),  // 38
    RealParam("CGSO", 0, 'A', 0x5, "Gate-source overlap capacitance"),  // 39
    RealParam("CGDO", 0, 'A', 0x5, "Gate-drain overlap capacitance"),  // 40
    RealParam("CGBO", 0, 'A', 0x5, "Gate-bulk overlap capacitance"),  // 41
    RealParam("RD", 0, 'A', 0x5, "Drain ohmic resistance"),  // 42
    RealParam("RS", 0, 'A', 0x5, "Source ohmic resistance"),  // 43
    RealParam("RSH", 0, 'A', 0x5, "Drain, source sheet resistance"),  // 44
    RealParam("RSC", 0, 'A', 0x5, "Source contact resistance"),  // 45
    RealParam("RDC", 0, 'A', 0x5, "Drain contact resistance"),  // 46
    RealParam("XTI", 3, 'A', 0x5, "Junction current temperature exponent"),  // 47
    RealParam("TR1", 0, 'A', 0x5, "1st-order temperature coefficient"),  // 48
    RealParam("TR2", 0, 'A', 0x5, "2nd-order temperature coefficient"),  // 49
    RealParam("NLEVEL", 1, 'A', 0x5, "Noise level selector").GivenMatters(),  // 50
    RealParam("EKVINT", 0, 'A', 0x5, "interpolation function selector"),  // 51
    RealParam("Q0", 0, 'A', 0x5, "RSCE excess charge"),  // 52
    RealParam("LK", 2.9e-7, 'A', 0x5, "RSCE characteristic length"),  // 53
    RealParam("E0", 0, 'A', 0x5, "NEW Mobility reduction coefficient").GivenMatters(),  // 54
    // 55 to 58: temperature references; only T_MEASURED stays out of the sensitivity list
    TempRef(0, 0x205), TempRef(1, 0x5), TempRef(2, 0x5), TempRef(3, 0x5),
    RealParam("SCALM", 1, 'A', 0x5, "Model parameter scale factor"),  // 59
    RealParam("XQC", 0, 'A', 0x5, "Charge/Capacitance model selector").GivenMatters(),  // 60
    RealParam("TOX", NOT_GIVEN, 'A', 0x5, "Oxide thickness").GivenMatters(),  // 61
    RealParam("NSUB", NOT_GIVEN, 'A', 0x5, "Channel doping").GivenMatters(),  // 62
    RealParam("UO", NOT_GIVEN, 'A', 0x5, "Low-field mobility").GivenMatters(),  // 63
    RealParam("VFB", NOT_GIVEN, 'A', 0x5, "Flat-band voltage").GivenMatters(),  // 64
    RealParam("AVTO", 0, 'A', 0x5, "Area related threshold voltage mismatch parameter"),  // 65
    RealParam("AGAMMA", 0, 'A', 0x5, "Area related body effect mismatch parameter"),  // 66
    RealParam("AKP", 0, 'A', 0x5, "Area related gain mismatch parameter"),  // 67
    RealParam("EKVDYN", 1, 'A', 0x5, "EKVDYN=1 sets all intrinsic capacitances to zero"),  // 68
    RealParam("VMAX", NOT_GIVEN, 'A', 0x5, "Saturation velocity").GivenMatters(),  // 69
    RealParam("HDIF", 0, 'A', 0x5,
              "Length of heavily doped diffusion, from contact, to lightly doped region (ACM=2,3 only)"),  // 70
    RealParam("LDIF", 0, 'A', 0x5, "Length of lightly doped diffusion adjacent to gate (ACM = 1,2)"),  // 71
    RealParam("RG", NOT_GIVEN, 'A', 0x5, "Gate ohmic resistance").GivenMatters(),  // 72
    RealParam("RGSH", NOT_GIVEN, 'A', 0x5, "Gate sheet resistivity").GivenMatters(),  // 73
    RealParam("RB", NOT_GIVEN, 'A', 0x5, "Bulk ohmic resistance").GivenMatters(),  // 74
    RealParam("RBSH", NOT_GIVEN, 'A', 0x5, "Bulk sheet resistivity").GivenMatters(),  // 75
    RealParam("NLEV", NOT_GIVEN, '3', 0x5, "Noise equation selector").GivenMatters(),  // 76
    RealParam("GDSNOI", 1, 'G', 0x205, "Channel shot noise coefficient"),  // 77
    RealParam("LD", 0, 'A', 0x5, "Lateral diffusion into channel from source and drain diffusion").GivenMatters(),  // 78
    RealParam("ACM", 0, 'A', 0x5,
              "Area calculation parameter (0=SPICE, 1=ASPEC, 2=HSPICE, 3=HSPICE and stacked devices)"),  // 79
    RealParam("UPDATE", 0, 'A', 0x5, "RD, RS selector for ACM=1"),  // 80
    RealParam("WMLT", 1, 'A', 0x5, "Width diffusion layer shrink reduction factor"),  // 81
    RealParam("CJGATE", 0, 'A', 0x5, "Zero-bias gate-edge sidewall bulk junction capacitance (ACM=3)").GivenMatters(),  // 82
    RealParam("L", NOT_GIVEN, 'A', 0x5, "Channel length").GivenMatters(),  // 83
    RealParam("W", NOT_GIVEN, 'A', 0x5, "Channel width").GivenMatters(),  // 84
};

// The RSCE and mobility records written with the letter O.
const ModelParamAlias EkvAliases[] = {
    {"EO", 54},
    {"QO", 52},
};
