// Records of the PSP 102 MOSFET types the compact-model kit computes, in electrical, geometrical and
// binning forms, each also with non-quasi-static (NQS) modelling. Each array is the LEVEL record, the
// model's parameters (the kit's own names) and its instance parameters; N- and P-type entries share an
// array. The NQS arrays add the NQS switch and mobility before the gate resistance. A binned parameter
// X has four coefficients: POX (geometry-independent), PLX (length), PWX (width) and PLWX (length
// times width). Each entry has one value slot more than it has records.
#include "models/kit_param_rows.h"
#include "models/model_param_tables.h"

namespace {

constexpr const char* kMosfetLevelHelp =
    "To view all the available mosfet models click the '...' button to the right of the level parameter";

} // namespace

// The source and drain junctions (JUNCAP2 parameters; the D-suffixed ones for the drain).
#define PSP_JUNCTION_ROWS \
    KitParam("IMAX", 1000, "Maximum current up to which forward current behaves exponentially"), \
    KitParam("TRJ", 21, "Reference temperature of the junction parameters"), \
    KitParam("CJORBOT", 0.001, "Zero-bias capacitance per unit area of the bottom component"), \
    KitParam("CJORSTI", 1e-09, "Zero-bias capacitance per unit length of the STI-edge component"), \
    KitParam("CJORGAT", 1e-09, "Zero-bias capacitance per unit length of the gate-edge component"), \
    KitParam("VBIRBOT", 1, "Built-in voltage at the reference temperature of the bottom component"), \
    KitParam("VBIRSTI", 1, "Built-in voltage at the reference temperature of the STI-edge component"), \
    KitParam("VBIRGAT", 1, "Built-in voltage at the reference temperature of the gate-edge component"), \
    KitParam("PBOT", 0.5, "Grading coefficient of the bottom component"), \
    KitParam("PSTI", 0.5, "Grading coefficient of the STI-edge component"), \
    KitParam("PGAT", 0.5, "Grading coefficient of the gate-edge component"), \
    KitParam("PHIGBOT", 1.16, "Zero-temperature bandgap voltage of the bottom component"), \
    KitParam("PHIGSTI", 1.16, "Zero-temperature bandgap voltage of the STI-edge component"), \
    KitParam("PHIGGAT", 1.16, "Zero-temperature bandgap voltage of the gate-edge component"), \
    KitParam("IDSATRBOT", 1e-12, "Saturation current density at the reference temperature of the bottom component"), \
    KitParam("IDSATRSTI", 1e-18, \
             "Saturation current density at the reference temperature of the STI-edge component"), \
    KitParam("IDSATRGAT", 1e-18, \
             "Saturation current density at the reference temperature of the gate-edge component"), \
    KitParam("CSRHBOT", 100, "Shockley-Read-Hall prefactor of the bottom component"), \
    KitParam("CSRHSTI", 0.0001, "Shockley-Read-Hall prefactor of the STI-edge component"), \
    KitParam("CSRHGAT", 0.0001, "Shockley-Read-Hall prefactor of the gate-edge component"), \
    KitParam("XJUNSTI", 1e-07, "Junction depth of the STI-edge component"), \
    KitParam("XJUNGAT", 1e-07, "Junction depth of the gate-edge component"), \
    KitParam("CTATBOT", 100, "Trap-assisted tunneling prefactor of the bottom component"), \
    KitParam("CTATSTI", 0.0001, "Trap-assisted tunneling prefactor of the STI-edge component"), \
    KitParam("CTATGAT", 0.0001, "Trap-assisted tunneling prefactor of the gate-edge component"), \
    KitParam("MEFFTATBOT", 0.25, "Effective mass for trap-assisted tunneling of the bottom component"), \
    KitParam("MEFFTATSTI", 0.25, "Effective mass for trap-assisted tunneling of the STI-edge component"), \
    KitParam("MEFFTATGAT", 0.25, "Effective mass for trap-assisted tunneling of the gate-edge component"), \
    KitParam("CBBTBOT", 1e-12, "Band-to-band tunneling prefactor of the bottom component"), \
    KitParam("CBBTSTI", 1e-18, "Band-to-band tunneling prefactor of the STI-edge component"), \
    KitParam("CBBTGAT", 1e-18, "Band-to-band tunneling prefactor of the gate-edge component"), \
    KitParam("FBBTRBOT", 1000000000, "Band-to-band tunneling field at the reference temperature, bottom component"), \
    KitParam("FBBTRSTI", 1000000000, \
             "Band-to-band tunneling field at the reference temperature, STI-edge component"), \
    KitParam("FBBTRGAT", 1000000000, \
             "Band-to-band tunneling field at the reference temperature, gate-edge component"), \
    KitParam("STFBBTBOT", -0.001, \
             "Temperature scaling of the band-to-band tunneling field of the bottom component"), \
    KitParam("STFBBTSTI", -0.001, \
             "Temperature scaling of the band-to-band tunneling field of the STI-edge component"), \
    KitParam("STFBBTGAT", -0.001, \
             "Temperature scaling of the band-to-band tunneling field of the gate-edge component"), \
    KitParam("VBRBOT", 10, "Breakdown voltage of the bottom component"), \
    KitParam("VBRSTI", 10, "Breakdown voltage of the STI-edge component"), \
    KitParam("VBRGAT", 10, "Breakdown voltage of the gate-edge component"), \
    KitParam("PBRBOT", 4, "Breakdown onset tuning parameter of the bottom component"), \
    KitParam("PBRSTI", 4, "Breakdown onset tuning parameter of the STI-edge component"), \
    KitParam("PBRGAT", 4, "Breakdown onset tuning parameter of the gate-edge component"), \
    KitParam("CJORBOTD", 0.001, "Zero-bias capacitance per unit area of the bottom component, drain side"), \
    KitParam("CJORSTID", 1e-09, "Zero-bias capacitance per unit length of the STI-edge component, drain side"), \
    KitParam("CJORGATD", 1e-09, "Zero-bias capacitance per unit length of the gate-edge component, drain side"), \
    KitParam("VBIRBOTD", 1, "Built-in voltage at the reference temperature of the bottom component, drain side"), \
    KitParam("VBIRSTID", 1, "Built-in voltage at the reference temperature of the STI-edge component, drain side"), \
    KitParam("VBIRGATD", 1, "Built-in voltage at the reference temperature of the gate-edge component, drain side"), \
    KitParam("PBOTD", 0.5, "Grading coefficient of the bottom component, drain side"), \
    KitParam("PSTID", 0.5, "Grading coefficient of the STI-edge component, drain side"), \
    KitParam("PGATD", 0.5, "Grading coefficient of the gate-edge component, drain side"), \
    KitParam("PHIGBOTD", 1.16, "Zero-temperature bandgap voltage of the bottom component, drain side"), \
    KitParam("PHIGSTID", 1.16, "Zero-temperature bandgap voltage of the STI-edge component, drain side"), \
    KitParam("PHIGGATD", 1.16, "Zero-temperature bandgap voltage of the gate-edge component, drain side"), \
    KitParam("IDSATRBOTD", 1e-12, \
             "Saturation current density at the reference temperature of the bottom component, drain side"), \
    KitParam("IDSATRSTID", 1e-18, \
             "Saturation current density at the reference temperature of the STI-edge component, drain side"), \
    KitParam("IDSATRGATD", 1e-18, \
             "Saturation current density at the reference temperature of the gate-edge component, drain side"), \
    KitParam("CSRHBOTD", 100, "Shockley-Read-Hall prefactor of the bottom component, drain side"), \
    KitParam("CSRHSTID", 0.0001, "Shockley-Read-Hall prefactor of the STI-edge component, drain side"), \
    KitParam("CSRHGATD", 0.0001, "Shockley-Read-Hall prefactor of the gate-edge component, drain side"), \
    KitParam("XJUNSTID", 1e-07, "Junction depth of the STI-edge component, drain side"), \
    KitParam("XJUNGATD", 1e-07, "Junction depth of the gate-edge component, drain side"), \
    KitParam("CTATBOTD", 100, "Trap-assisted tunneling prefactor of the bottom component, drain side"), \
    KitParam("CTATSTID", 0.0001, "Trap-assisted tunneling prefactor of the STI-edge component, drain side"), \
    KitParam("CTATGATD", 0.0001, "Trap-assisted tunneling prefactor of the gate-edge component, drain side"), \
    KitParam("MEFFTATBOTD", 0.25, "Effective mass for trap-assisted tunneling of the bottom component, drain side"), \
    KitParam("MEFFTATSTID", 0.25, \
             "Effective mass for trap-assisted tunneling of the STI-edge component, drain side"), \
    KitParam("MEFFTATGATD", 0.25, \
             "Effective mass for trap-assisted tunneling of the gate-edge component, drain side"), \
    KitParam("CBBTBOTD", 1e-12, "Band-to-band tunneling prefactor of the bottom component, drain side"), \
    KitParam("CBBTSTID", 1e-18, "Band-to-band tunneling prefactor of the STI-edge component, drain side"), \
    KitParam("CBBTGATD", 1e-18, "Band-to-band tunneling prefactor of the gate-edge component, drain side"), \
    KitParam("FBBTRBOTD", 1000000000, \
             "Band-to-band tunneling field at the reference temperature, bottom component, drain side"), \
    KitParam("FBBTRSTID", 1000000000, \
             "Band-to-band tunneling field at the reference temperature, STI-edge component, drain side"), \
    KitParam("FBBTRGATD", 1000000000, \
             "Band-to-band tunneling field at the reference temperature, gate-edge component, drain side"), \
    KitParam("STFBBTBOTD", -0.001, \
             "Temperature scaling of the band-to-band tunneling field of the bottom component, drain side"), \
    KitParam("STFBBTSTID", -0.001, \
             "Temperature scaling of the band-to-band tunneling field of the STI-edge component, drain side"), \
    KitParam("STFBBTGATD", -0.001, \
             "Temperature scaling of the band-to-band tunneling field of the gate-edge component, drain side"), \
    KitParam("VBRBOTD", 10, "Breakdown voltage of the bottom component, drain side"), \
    KitParam("VBRSTID", 10, "Breakdown voltage of the STI-edge component, drain side"), \
    KitParam("VBRGATD", 10, "Breakdown voltage of the gate-edge component, drain side"), \
    KitParam("PBRBOTD", 4, "Breakdown onset tuning parameter of the bottom component, drain side"), \
    KitParam("PBRSTID", 4, "Breakdown onset tuning parameter of the STI-edge component, drain side"), \
    KitParam("PBRGATD", 4, "Breakdown onset tuning parameter of the gate-edge component, drain side"), \
    KitParam("SWJUNEXP", 0, "Flag for the JUNCAP express model"), \
    KitParam("VJUNREF", 2.5, "Typical maximum junction voltage, used by the express model"), \
    KitParam("FJUNQ", 0.03, "Fraction below which a junction capacitance component is neglected (express model)"), \
    KitParam("VJUNREFD", 2.5, "Typical maximum drain junction voltage, used by the express model"), \
    KitParam("FJUNQD", 0.03, \
             "Fraction below which a drain junction capacitance component is neglected (express model)")

// Electrical form: the switches and the local parameters up to the flicker noise (indices 1 to 80).
#define PSP_ELECTRICAL_HEAD \
    KitParam("TR", 21, "Nominal (reference) temperature"), \
    KitParam("SWIGATE", 0, "Flag for the gate current, 0=off"), \
    KitParam("SWIMPACT", 0, "Flag for the impact ionization current, 0=off"), \
    KitParam("SWGIDL", 0, "Flag for the GIDL and GISL currents, 0=off"), \
    KitParam("SWJUNCAP", 0, "Flag for the JUNCAP junction model, 0=off"), \
    KitParam("SWJUNASYM", 0, "Flag for asymmetric junctions, 0=drain uses the source parameters"), \
    KitParam("QMC", 1, "Quantum-mechanical correction factor"), \
    KitParam("VFB", -1, "Flat-band voltage at the reference temperature"), \
    KitParam("STVFB", 0.0005, "Temperature dependence of the flat-band voltage"), \
    KitParam("TOX", 2e-09, "Gate oxide thickness"), \
    KitParam("EPSROX", 3.9, "Relative permittivity of the gate dielectric"), \
    KitParam("NEFF", 5e+23, "Effective substrate doping"), \
    KitParam("VNSUB", 0, "Effective doping bias-dependence parameter"), \
    KitParam("NSLP", 0.05, "Effective doping bias-dependence parameter"), \
    KitParam("DNSUB", 0, "Effective doping bias-dependence parameter"), \
    KitParam("DPHIB", 0, "Offset parameter of the surface potential at the onset of strong inversion"), \
    KitParam("NP", 1e+26, "Gate poly-silicon doping"), \
    KitParam("CT", 0, "Interface states factor"), \
    KitParam("TOXOV", 2e-09, "Overlap oxide thickness at the source side"), \
    KitParam("TOXOVD", 2e-09, "Overlap oxide thickness at the drain side"), \
    KitParam("NOV", 5e+25, "Effective doping of the source overlap extension region"), \
    KitParam("NOVD", 5e+25, "Effective doping of the drain overlap extension region"), \
    KitParam("CF", 0, "Drain-induced threshold shift (DIBL) parameter"), \
    KitParam("CFB", 0, "Back-bias dependence of the drain-induced threshold shift"), \
    KitParam("BETN", 0.07, "Channel aspect ratio times the zero-field mobility"), \
    KitParam("STBET", 1, "Temperature dependence of BETN"), \
    KitParam("MUE", 0.5, "Mobility reduction coefficient"), \
    KitParam("STMUE", 0, "Temperature dependence of MUE"), \
    KitParam("THEMU", 1.5, "Mobility reduction exponent"), \
    KitParam("STTHEMU", 1.5, "Temperature dependence of THEMU"), \
    KitParam("CS", 0, "Coulomb scattering parameter"), \
    KitParam("STCS", 0, "Temperature dependence of CS"), \
    KitParam("XCOR", 0, "Non-universality parameter"), \
    KitParam("STXCOR", 0, "Temperature dependence of XCOR"), \
    KitParam("FETA", 1, "Effective field parameter"), \
    KitParam("RS", 30, "Series resistance at the reference temperature"), \
    KitParam("STRS", 1, "Temperature dependence of RS"), \
    KitParam("RSB", 0, "Back-bias dependence of the series resistance"), \
    KitParam("RSG", 0, "Gate-bias dependence of the series resistance"), \
    KitParam("THESAT", 1, "Velocity saturation parameter"), \
    KitParam("STTHESAT", 1, "Temperature dependence of THESAT"), \
    KitParam("THESATB", 0, "Back-bias dependence of velocity saturation"), \
    KitParam("THESATG", 0, "Gate-bias dependence of velocity saturation"), \
    KitParam("AX", 3, "Linear to saturation transition factor"), \
    KitParam("ALP", 0.01, "Channel length modulation parameter"), \
    KitParam("ALP1", 0, "Channel length modulation enhancement factor below threshold"), \
    KitParam("ALP2", 0, "Channel length modulation enhancement factor above threshold"), \
    KitParam("VP", 0.05, "Characteristic voltage of the channel length modulation"), \
    KitParam("A1", 1, "Impact ionization pre-factor"), \
    KitParam("A2", 10, "Impact ionization exponent at the reference temperature"), \
    KitParam("STA2", 0, "Temperature dependence of A2"), \
    KitParam("A3", 1, "Saturation voltage dependence of impact ionization"), \
    KitParam("A4", 0, "Back-bias dependence of impact ionization"), \
    KitParam("GCO", 0, "Gate tunneling energy adjustment"), \
    KitParam("IGINV", 0, "Gate channel current pre-factor"), \
    KitParam("IGOV", 0, "Gate overlap current pre-factor at the source side"), \
    KitParam("IGOVD", 0, "Gate overlap current pre-factor at the drain side"), \
    KitParam("STIG", 2, "Temperature dependence of the gate current"), \
    KitParam("GC2", 0.375, "Gate current slope factor"), \
    KitParam("GC3", 0.063, "Gate current curvature factor"), \
    KitParam("CHIB", 3.1, "Tunneling barrier height"), \
    KitParam("AGIDL", 0, "GIDL pre-factor at the source side"), \
    KitParam("AGIDLD", 0, "GIDL pre-factor at the drain side"), \
    KitParam("BGIDL", 41, "GIDL probability factor at the reference temperature, source side"), \
    KitParam("BGIDLD", 41, "GIDL probability factor at the reference temperature, drain side"), \
    KitParam("STBGIDL", 0, "Temperature dependence of BGIDL"), \
    KitParam("STBGIDLD", 0, "Temperature dependence of BGIDLD"), \
    KitParam("CGIDL", 0, "Back-bias dependence of GIDL at the source side"), \
    KitParam("CGIDLD", 0, "Back-bias dependence of GIDL at the drain side"), \
    KitParam("COX", 1e-14, "Oxide capacitance of the intrinsic channel"), \
    KitParam("CGOV", 1e-15, "Oxide capacitance of the gate-source overlap"), \
    KitParam("CGOVD", 1e-15, "Oxide capacitance of the gate-drain overlap"), \
    KitParam("CGBOV", 0, "Oxide capacitance of the gate-bulk overlap"), \
    KitParam("CFR", 0, "Outer fringe capacitance at the source side"), \
    KitParam("CFRD", 0, "Outer fringe capacitance at the drain side"), \
    KitParam("FNT", 1, "Thermal noise coefficient"), \
    KitParam("NFA", 8e+22, "First coefficient of the flicker noise"), \
    KitParam("NFB", 30000000, "Second coefficient of the flicker noise"), \
    KitParam("NFC", 0, "Third coefficient of the flicker noise"), \
    KitParam("EF", 1, "Flicker noise frequency exponent")

// Electrical form: the resistance network, the junctions and the instance parameters.
#define PSP_ELECTRICAL_TAIL \
    KitParam("RG", 0, "Gate resistance"), \
    KitParam("RBULK", 0, "Bulk resistance between the internal bulk node and the bulk contact"), \
    KitParam("RWELL", 0, "Well resistance between the internal bulk node and the well contact"), \
    KitParam("RJUNS", 0, "Source-side bulk resistance between the internal bulk node and the source junction"), \
    KitParam("RJUND", 0, "Drain-side bulk resistance between the internal bulk node and the drain junction"), \
    PSP_JUNCTION_ROWS, \
    KitParam("DTA", 0, "Difference between the device and the ambient temperature"), \
    KitInstance("DELVTO", 0, "Threshold voltage shift"), \
    KitInstance("FACTUO", 1, "Zero-field mobility pre-factor"), \
    KitInstance("ABSOURCE", 1e-12, "Junction area of the source"), \
    KitInstance("LSSOURCE", 1e-06, "STI-edge part of the source junction perimeter"), \
    KitInstance("LGSOURCE", 1e-06, "Gate-edge part of the source junction perimeter"), \
    KitInstance("ABDRAIN", 1e-12, "Junction area of the drain"), \
    KitInstance("LSDRAIN", 1e-06, "STI-edge part of the drain junction perimeter"), \
    KitInstance("LGDRAIN", 1e-06, "Gate-edge part of the drain junction perimeter"), \
    KitInstance("AS", 0, "Source junction area (used when ABSOURCE is not given)"), \
    KitInstance("PS", 0, "Source junction perimeter (used when LSSOURCE is not given)"), \
    KitInstance("AD", 0, "Drain junction area (used when ABDRAIN is not given)"), \
    KitInstance("PD", 0, "Drain junction perimeter (used when LSDRAIN is not given)"), \
    KitInstance("JW", 1e-06, "Gate-edge length of the source and drain junctions"), \
    KitInstance("MULT", 1, "Number of devices in parallel")

// Geometrical form: the switches and the global parameters up to the well proximity effect (indices 1 to 169).
#define PSP_GEOMETRICAL_HEAD \
    KitParam("TR", 21, "Nominal (reference) temperature"), \
    KitParam("SWIGATE", 0, "Flag for the gate current, 0=off"), \
    KitParam("SWIMPACT", 0, "Flag for the impact ionization current, 0=off"), \
    KitParam("SWGIDL", 0, "Flag for the GIDL and GISL currents, 0=off"), \
    KitParam("SWJUNCAP", 0, "Flag for the JUNCAP junction model, 0=off"), \
    KitParam("SWJUNASYM", 0, "Flag for asymmetric junctions, 0=drain uses the source parameters"), \
    KitParam("QMC", 1, "Quantum-mechanical correction factor"), \
    KitParam("LVARO", 0, "Geometry-independent difference between the actual and the programmed gate length"), \
    KitParam("LVARL", 0, "Length dependence of LVAR"), \
    KitParam("LVARW", 0, "Width dependence of LVAR"), \
    KitParam("LAP", 0, "Effective channel length reduction per side"), \
    KitParam("WVARO", 0, \
             "Geometry-independent difference between the actual and the programmed field-oxide opening"), \
    KitParam("WVARL", 0, "Length dependence of WVAR"), \
    KitParam("WVARW", 0, "Width dependence of WVAR"), \
    KitParam("WOT", 0, "Effective channel width reduction per side"), \
    KitParam("DLQ", 0, "Effective channel length reduction for the capacitances"), \
    KitParam("DWQ", 0, "Effective channel width reduction for the capacitances"), \
    KitParam("VFBO", -1, "Geometry-independent flat-band voltage at the reference temperature"), \
    KitParam("VFBL", 0, "Length dependence of the flat-band voltage"), \
    KitParam("VFBW", 0, "Width dependence of the flat-band voltage"), \
    KitParam("VFBLW", 0, "Area dependence of the flat-band voltage"), \
    KitParam("STVFBO", 0.0005, "Geometry-independent temperature dependence of the flat-band voltage"), \
    KitParam("STVFBL", 0, "Length dependence of STVFB"), \
    KitParam("STVFBW", 0, "Width dependence of STVFB"), \
    KitParam("STVFBLW", 0, "Area dependence of STVFB"), \
    KitParam("TOXO", 2e-09, "Gate oxide thickness"), \
    KitParam("EPSROXO", 3.9, "Relative permittivity of the gate dielectric"), \
    KitParam("NSUBO", 3e+23, "Geometry-independent substrate doping"), \
    KitParam("NSUBW", 0, "Width dependence of the background doping"), \
    KitParam("WSEG", 1e-08, "Characteristic length of the edge segregation of the background doping"), \
    KitParam("NPCK", 1e+24, "Pocket doping level"), \
    KitParam("NPCKW", 0, "Width dependence of the pocket doping"), \
    KitParam("WSEGP", 1e-08, "Characteristic length of the edge segregation of the pocket doping"), \
    KitParam("LPCK", 1e-08, "Characteristic length of the lateral doping profile"), \
    KitParam("LPCKW", 0, "Width dependence of the lateral doping profile length"), \
    KitParam("FOL1", 0, "First length dependence coefficient of the short-channel body effect"), \
    KitParam("FOL2", 0, "Second length dependence coefficient of the short-channel body effect"), \
    KitParam("VNSUBO", 0, "Effective doping bias-dependence parameter"), \
    KitParam("NSLPO", 0.05, "Effective doping bias-dependence parameter"), \
    KitParam("DNSUBO", 0, "Effective doping bias-dependence parameter"), \
    KitParam("DPHIBO", 0, "Geometry-independent offset of the surface potential at the onset of strong inversion"), \
    KitParam("DPHIBL", 0, "Length dependence of DPHIB"), \
    KitParam("DPHIBLEXP", 1, "Exponent of the length dependence of DPHIB"), \
    KitParam("DPHIBW", 0, "Width dependence of DPHIB"), \
    KitParam("DPHIBLW", 0, "Area dependence of DPHIB"), \
    KitParam("NPO", 1e+26, "Geometry-independent gate poly-silicon doping"), \
    KitParam("NPL", 0, "Length dependence of the gate poly-silicon doping"), \
    KitParam("CTO", 0, "Geometry-independent interface states factor"), \
    KitParam("CTL", 0, "Length dependence of the interface states factor"), \
    KitParam("CTLEXP", 1, "Exponent of the length dependence of the interface states factor"), \
    KitParam("CTW", 0, "Width dependence of the interface states factor"), \
    KitParam("CTLW", 0, "Area dependence of the interface states factor"), \
    KitParam("TOXOVO", 2e-09, "Overlap oxide thickness at the source side"), \
    KitParam("TOXOVDO", 2e-09, "Overlap oxide thickness at the drain side"), \
    KitParam("LOV", 0, "Overlap length of the gate-source overlap"), \
    KitParam("LOVD", 0, "Overlap length of the gate-drain overlap"), \
    KitParam("NOVO", 5e+25, "Effective doping of the source overlap extension region"), \
    KitParam("NOVDO", 5e+25, "Effective doping of the drain overlap extension region"), \
    KitParam("CFL", 0, "Length dependence of the drain-induced threshold shift"), \
    KitParam("CFLEXP", 2, "Exponent of the length dependence of the drain-induced threshold shift"), \
    KitParam("CFW", 0, "Width dependence of the drain-induced threshold shift"), \
    KitParam("CFBO", 0, "Back-bias dependence of the drain-induced threshold shift"), \
    KitParam("UO", 0.05, "Zero-field mobility at the reference temperature"), \
    KitParam("FBET1", 0, "Relative mobility decrease due to the first lateral profile"), \
    KitParam("FBET1W", 0, "Width dependence of the relative mobility decrease due to the first lateral profile"), \
    KitParam("LP1", 1e-08, "Mobility-related characteristic length of the first lateral profile"), \
    KitParam("LP1W", 0, \
             "Width dependence of the mobility-related characteristic length of the first lateral profile"), \
    KitParam("FBET2", 0, "Relative mobility decrease due to the second lateral profile"), \
    KitParam("LP2", 1e-08, "Mobility-related characteristic length of the second lateral profile"), \
    KitParam("BETW1", 0, "First higher-order width scaling coefficient of BETN"), \
    KitParam("BETW2", 0, "Second higher-order width scaling coefficient of BETN"), \
    KitParam("WBET", 1e-09, "Characteristic width for the width scaling of BETN"), \
    KitParam("STBETO", 1, "Geometry-independent temperature dependence of BETN"), \
    KitParam("STBETL", 0, "Length dependence of the temperature dependence of BETN"), \
    KitParam("STBETW", 0, "Width dependence of the temperature dependence of BETN"), \
    KitParam("STBETLW", 0, "Area dependence of the temperature dependence of BETN"), \
    KitParam("MUEO", 0.5, "Geometry-independent mobility reduction coefficient"), \
    KitParam("MUEW", 0, "Width dependence of the mobility reduction coefficient"), \
    KitParam("STMUEO", 0, "Temperature dependence of the mobility reduction coefficient"), \
    KitParam("THEMUO", 1.5, "Mobility reduction exponent"), \
    KitParam("STTHEMUO", 1.5, "Temperature dependence of the mobility reduction exponent"), \
    KitParam("CSO", 0, "Geometry-independent Coulomb scattering parameter"), \
    KitParam("CSL", 0, "Length dependence of the Coulomb scattering parameter"), \
    KitParam("CSLEXP", 0, "Exponent of the length dependence of the Coulomb scattering parameter"), \
    KitParam("CSW", 0, "Width dependence of the Coulomb scattering parameter"), \
    KitParam("CSLW", 0, "Area dependence of the Coulomb scattering parameter"), \
    KitParam("STCSO", 0, "Temperature dependence of the Coulomb scattering parameter"), \
    KitParam("XCORO", 0, "Geometry-independent non-universality parameter"), \
    KitParam("XCORL", 0, "Length dependence of the non-universality parameter"), \
    KitParam("XCORW", 0, "Width dependence of the non-universality parameter"), \
    KitParam("XCORLW", 0, "Area dependence of the non-universality parameter"), \
    KitParam("STXCORO", 0, "Temperature dependence of the non-universality parameter"), \
    KitParam("FETAO", 1, "Effective field parameter"), \
    KitParam("RSW1", 2500, \
             "Source and drain series resistance for a channel width of 1 um at the reference temperature"), \
    KitParam("RSW2", 0, "Higher-order width scaling of the source and drain series resistance"), \
    KitParam("STRSO", 1, "Temperature dependence of the source and drain series resistance"), \
    KitParam("RSBO", 0, "Back-bias dependence of the series resistance"), \
    KitParam("RSGO", 0, "Gate-bias dependence of the series resistance"), \
    KitParam("THESATO", 0, "Geometry-independent velocity saturation parameter at the reference temperature"), \
    KitParam("THESATL", 0.05, "Length dependence of velocity saturation"), \
    KitParam("THESATLEXP", 1, "Exponent of the length dependence of velocity saturation"), \
    KitParam("THESATW", 0, "Width dependence of velocity saturation"), \
    KitParam("THESATLW", 0, "Area dependence of velocity saturation"), \
    KitParam("STTHESATO", 1, "Geometry-independent temperature dependence of velocity saturation"), \
    KitParam("STTHESATL", 0, "Length dependence of the temperature dependence of velocity saturation"), \
    KitParam("STTHESATW", 0, "Width dependence of the temperature dependence of velocity saturation"), \
    KitParam("STTHESATLW", 0, "Area dependence of the temperature dependence of velocity saturation"), \
    KitParam("THESATBO", 0, "Back-bias dependence of velocity saturation"), \
    KitParam("THESATGO", 0, "Gate-bias dependence of velocity saturation"), \
    KitParam("AXO", 18, "Geometry-independent linear to saturation transition factor"), \
    KitParam("AXL", 0.4, "Length dependence of the linear to saturation transition factor"), \
    KitParam("ALPL", 0.0005, "Length dependence of the channel length modulation"), \
    KitParam("ALPLEXP", 1, "Exponent of the length dependence of the channel length modulation"), \
    KitParam("ALPW", 0, "Width dependence of the channel length modulation"), \
    KitParam("ALP1L1", 0, "Length dependence of the channel length modulation enhancement below threshold"), \
    KitParam("ALP1LEXP", 0.5, "Exponent of the length dependence of the enhancement below threshold"), \
    KitParam("ALP1L2", 0, "Second-order length dependence of the enhancement below threshold"), \
    KitParam("ALP1W", 0, "Width dependence of the enhancement below threshold"), \
    KitParam("ALP2L1", 0, "Length dependence of the channel length modulation enhancement above threshold"), \
    KitParam("ALP2LEXP", 0.5, "Exponent of the length dependence of the enhancement above threshold"), \
    KitParam("ALP2L2", 0, "Second-order length dependence of the enhancement above threshold"), \
    KitParam("ALP2W", 0, "Width dependence of the enhancement above threshold"), \
    KitParam("VPO", 0.05, "Characteristic voltage of the channel length modulation"), \
    KitParam("A1O", 1, "Geometry-independent impact ionization pre-factor"), \
    KitParam("A1L", 0, "Length dependence of the impact ionization pre-factor"), \
    KitParam("A1W", 0, "Width dependence of the impact ionization pre-factor"), \
    KitParam("A2O", 10, "Impact ionization exponent at the reference temperature"), \
    KitParam("STA2O", 0, "Temperature dependence of the impact ionization exponent"), \
    KitParam("A3O", 1, "Geometry-independent saturation voltage dependence of impact ionization"), \
    KitParam("A3L", 0, "Length dependence of A3"), \
    KitParam("A3W", 0, "Width dependence of A3"), \
    KitParam("A4O", 0, "Geometry-independent back-bias dependence of impact ionization"), \
    KitParam("A4L", 0, "Length dependence of A4"), \
    KitParam("A4W", 0, "Width dependence of A4"), \
    KitParam("GCOO", 0, "Gate tunneling energy adjustment"), \
    KitParam("IGINVLW", 0, "Gate channel current pre-factor for a channel area of 1 um^2"), \
    KitParam("IGOVW", 0, "Gate overlap current pre-factor at the source side for a channel width of 1 um"), \
    KitParam("IGOVDW", 0, "Gate overlap current pre-factor at the drain side for a channel width of 1 um"), \
    KitParam("STIGO", 2, "Temperature dependence of the gate current"), \
    KitParam("GC2O", 0.375, "Gate current slope factor"), \
    KitParam("GC3O", 0.063, "Gate current curvature factor"), \
    KitParam("CHIBO", 3.1, "Tunneling barrier height"), \
    KitParam("AGIDLW", 0, "Width dependence of the GIDL pre-factor at the source side"), \
    KitParam("AGIDLDW", 0, "Width dependence of the GIDL pre-factor at the drain side"), \
    KitParam("BGIDLO", 41, "GIDL probability factor at the reference temperature, source side"), \
    KitParam("BGIDLDO", 41, "GIDL probability factor at the reference temperature, drain side"), \
    KitParam("STBGIDLO", 0, "Temperature dependence of BGIDL"), \
    KitParam("STBGIDLDO", 0, "Temperature dependence of BGIDLD"), \
    KitParam("CGIDLO", 0, "Back-bias dependence of GIDL at the source side"), \
    KitParam("CGIDLDO", 0, "Back-bias dependence of GIDL at the drain side"), \
    KitParam("CGBOVL", 0, "Oxide capacitance of the gate-bulk overlap for a channel length of 1 um"), \
    KitParam("CFRW", 0, "Outer fringe capacitance at the source side for a channel width of 1 um"), \
    KitParam("CFRDW", 0, "Outer fringe capacitance at the drain side for a channel width of 1 um"), \
    KitParam("FNTO", 1, "Thermal noise coefficient"), \
    KitParam("NFALW", 8e+22, "First flicker noise coefficient for a channel area of 1 um^2"), \
    KitParam("NFBLW", 30000000, "Second flicker noise coefficient for a channel area of 1 um^2"), \
    KitParam("NFCLW", 0, "Third flicker noise coefficient for a channel area of 1 um^2"), \
    KitParam("EFO", 1, "Flicker noise frequency exponent"), \
    KitParam("LINTNOI", 0, "Length offset of the flicker noise"), \
    KitParam("ALPNOI", 2, "Exponent of the length dependence of the flicker noise"), \
    KitParam("DTA", 0, "Difference between the device and the ambient temperature"), \
    KitParam("KVTHOWEO", 0, "Geometry-independent threshold shift of the well proximity effect"), \
    KitParam("KVTHOWEL", 0, "Length dependence of the threshold shift of the well proximity effect"), \
    KitParam("KVTHOWEW", 0, "Width dependence of the threshold shift of the well proximity effect"), \
    KitParam("KVTHOWELW", 0, "Area dependence of the threshold shift of the well proximity effect"), \
    KitParam("KUOWEO", 0, "Geometry-independent mobility factor of the well proximity effect"), \
    KitParam("KUOWEL", 0, "Length dependence of the mobility factor of the well proximity effect"), \
    KitParam("KUOWEW", 0, "Width dependence of the mobility factor of the well proximity effect"), \
    KitParam("KUOWELW", 0, "Area dependence of the mobility factor of the well proximity effect")

// Binning form: the switches, the binned parameters and the binning range (indices 1 to 221).
#define PSP_BINNING_HEAD \
    KitParam("TR", 21, "Nominal (reference) temperature"), \
    KitParam("SWIGATE", 0, "Flag for the gate current, 0=off"), \
    KitParam("SWIMPACT", 0, "Flag for the impact ionization current, 0=off"), \
    KitParam("SWGIDL", 0, "Flag for the GIDL and GISL currents, 0=off"), \
    KitParam("SWJUNCAP", 0, "Flag for the JUNCAP junction model, 0=off"), \
    KitParam("SWJUNASYM", 0, "Flag for asymmetric junctions, 0=drain uses the source parameters"), \
    KitParam("QMC", 1, "Quantum-mechanical correction factor"), \
    KitParam("LVARO", 0, "Geometry-independent difference between the actual and the programmed gate length"), \
    KitParam("LVARL", 0, "Length dependence of LVAR"), \
    KitParam("LAP", 0, "Effective channel length reduction per side"), \
    KitParam("WVARO", 0, \
             "Geometry-independent difference between the actual and the programmed field-oxide opening"), \
    KitParam("WVARW", 0, "Width dependence of WVAR"), \
    KitParam("WOT", 0, "Effective channel width reduction per side"), \
    KitParam("DLQ", 0, "Effective channel length reduction for the capacitances"), \
    KitParam("DWQ", 0, "Effective channel width reduction for the capacitances"), \
    KitParam("POVFB", -1, "Geometry-independent part of VFB"), \
    KitParam("PLVFB", 0, "Coefficient of the length dependence of VFB"), \
    KitParam("PWVFB", 0, "Coefficient of the width dependence of VFB"), \
    KitParam("PLWVFB", 0, "Coefficient of the length times width dependence of VFB"), \
    KitParam("POSTVFB", 0.0005, "Geometry-independent part of STVFB"), \
    KitParam("PLSTVFB", 0, "Coefficient of the length dependence of STVFB"), \
    KitParam("PWSTVFB", 0, "Coefficient of the width dependence of STVFB"), \
    KitParam("PLWSTVFB", 0, "Coefficient of the length times width dependence of STVFB"), \
    KitParam("POTOX", 2e-09, "Geometry-independent part of TOX"), \
    KitParam("POEPSROX", 3.9, "Geometry-independent part of EPSROX"), \
    KitParam("PONEFF", 5e+23, "Geometry-independent part of NEFF"), \
    KitParam("PLNEFF", 0, "Coefficient of the length dependence of NEFF"), \
    KitParam("PWNEFF", 0, "Coefficient of the width dependence of NEFF"), \
    KitParam("PLWNEFF", 0, "Coefficient of the length times width dependence of NEFF"), \
    KitParam("POVNSUB", 0, "Geometry-independent part of VNSUB"), \
    KitParam("PONSLP", 0.05, "Geometry-independent part of NSLP"), \
    KitParam("PODNSUB", 0, "Geometry-independent part of DNSUB"), \
    KitParam("PODPHIB", 0, "Geometry-independent part of DPHIB"), \
    KitParam("PLDPHIB", 0, "Coefficient of the length dependence of DPHIB"), \
    KitParam("PWDPHIB", 0, "Coefficient of the width dependence of DPHIB"), \
    KitParam("PLWDPHIB", 0, "Coefficient of the length times width dependence of DPHIB"), \
    KitParam("PONP", 1e+26, "Geometry-independent part of NP"), \
    KitParam("PLNP", 0, "Coefficient of the length dependence of NP"), \
    KitParam("PWNP", 0, "Coefficient of the width dependence of NP"), \
    KitParam("PLWNP", 0, "Coefficient of the length times width dependence of NP"), \
    KitParam("POCT", 0, "Geometry-independent part of CT"), \
    KitParam("PLCT", 0, "Coefficient of the length dependence of CT"), \
    KitParam("PWCT", 0, "Coefficient of the width dependence of CT"), \
    KitParam("PLWCT", 0, "Coefficient of the length times width dependence of CT"), \
    KitParam("POTOXOV", 2e-09, "Geometry-independent part of TOXOV"), \
    KitParam("POTOXOVD", 2e-09, "Geometry-independent part of TOXOVD"), \
    KitParam("PONOV", 5e+25, "Geometry-independent part of NOV"), \
    KitParam("PLNOV", 0, "Coefficient of the length dependence of NOV"), \
    KitParam("PWNOV", 0, "Coefficient of the width dependence of NOV"), \
    KitParam("PLWNOV", 0, "Coefficient of the length times width dependence of NOV"), \
    KitParam("PONOVD", 5e+25, "Geometry-independent part of NOVD"), \
    KitParam("PLNOVD", 0, "Coefficient of the length dependence of NOVD"), \
    KitParam("PWNOVD", 0, "Coefficient of the width dependence of NOVD"), \
    KitParam("PLWNOVD", 0, "Coefficient of the length times width dependence of NOVD"), \
    KitParam("POCF", 0, "Geometry-independent part of CF"), \
    KitParam("PLCF", 0, "Coefficient of the length dependence of CF"), \
    KitParam("PWCF", 0, "Coefficient of the width dependence of CF"), \
    KitParam("PLWCF", 0, "Coefficient of the length times width dependence of CF"), \
    KitParam("POCFB", 0, "Geometry-independent part of CFB"), \
    KitParam("POBETN", 0.07, "Geometry-independent part of BETN"), \
    KitParam("PLBETN", 0, "Coefficient of the length dependence of BETN"), \
    KitParam("PWBETN", 0, "Coefficient of the width dependence of BETN"), \
    KitParam("PLWBETN", 0, "Coefficient of the length times width dependence of BETN"), \
    KitParam("POSTBET", 1, "Geometry-independent part of STBET"), \
    KitParam("PLSTBET", 0, "Coefficient of the length dependence of STBET"), \
    KitParam("PWSTBET", 0, "Coefficient of the width dependence of STBET"), \
    KitParam("PLWSTBET", 0, "Coefficient of the length times width dependence of STBET"), \
    KitParam("POMUE", 0.5, "Geometry-independent part of MUE"), \
    KitParam("PLMUE", 0, "Coefficient of the length dependence of MUE"), \
    KitParam("PWMUE", 0, "Coefficient of the width dependence of MUE"), \
    KitParam("PLWMUE", 0, "Coefficient of the length times width dependence of MUE"), \
    KitParam("POSTMUE", 0, "Geometry-independent part of STMUE"), \
    KitParam("POTHEMU", 1.5, "Geometry-independent part of THEMU"), \
    KitParam("POSTTHEMU", 1.5, "Geometry-independent part of STTHEMU"), \
    KitParam("POCS", 0, "Geometry-independent part of CS"), \
    KitParam("PLCS", 0, "Coefficient of the length dependence of CS"), \
    KitParam("PWCS", 0, "Coefficient of the width dependence of CS"), \
    KitParam("PLWCS", 0, "Coefficient of the length times width dependence of CS"), \
    KitParam("POSTCS", 0, "Geometry-independent part of STCS"), \
    KitParam("POXCOR", 0, "Geometry-independent part of XCOR"), \
    KitParam("PLXCOR", 0, "Coefficient of the length dependence of XCOR"), \
    KitParam("PWXCOR", 0, "Coefficient of the width dependence of XCOR"), \
    KitParam("PLWXCOR", 0, "Coefficient of the length times width dependence of XCOR"), \
    KitParam("POSTXCOR", 0, "Geometry-independent part of STXCOR"), \
    KitParam("POFETA", 1, "Geometry-independent part of FETA"), \
    KitParam("PORS", 30, "Geometry-independent part of RS"), \
    KitParam("PLRS", 0, "Coefficient of the length dependence of RS"), \
    KitParam("PWRS", 0, "Coefficient of the width dependence of RS"), \
    KitParam("PLWRS", 0, "Coefficient of the length times width dependence of RS"), \
    KitParam("POSTRS", 1, "Geometry-independent part of STRS"), \
    KitParam("PORSB", 0, "Geometry-independent part of RSB"), \
    KitParam("PORSG", 0, "Geometry-independent part of RSG"), \
    KitParam("POTHESAT", 1, "Geometry-independent part of THESAT"), \
    KitParam("PLTHESAT", 0, "Coefficient of the length dependence of THESAT"), \
    KitParam("PWTHESAT", 0, "Coefficient of the width dependence of THESAT"), \
    KitParam("PLWTHESAT", 0, "Coefficient of the length times width dependence of THESAT"), \
    KitParam("POSTTHESAT", 1, "Geometry-independent part of STTHESAT"), \
    KitParam("PLSTTHESAT", 0, "Coefficient of the length dependence of STTHESAT"), \
    KitParam("PWSTTHESAT", 0, "Coefficient of the width dependence of STTHESAT"), \
    KitParam("PLWSTTHESAT", 0, "Coefficient of the length times width dependence of STTHESAT"), \
    KitParam("POTHESATB", 0, "Geometry-independent part of THESATB"), \
    KitParam("PLTHESATB", 0, "Coefficient of the length dependence of THESATB"), \
    KitParam("PWTHESATB", 0, "Coefficient of the width dependence of THESATB"), \
    KitParam("PLWTHESATB", 0, "Coefficient of the length times width dependence of THESATB"), \
    KitParam("POTHESATG", 0, "Geometry-independent part of THESATG"), \
    KitParam("PLTHESATG", 0, "Coefficient of the length dependence of THESATG"), \
    KitParam("PWTHESATG", 0, "Coefficient of the width dependence of THESATG"), \
    KitParam("PLWTHESATG", 0, "Coefficient of the length times width dependence of THESATG"), \
    KitParam("POAX", 3, "Geometry-independent part of AX"), \
    KitParam("PLAX", 0, "Coefficient of the length dependence of AX"), \
    KitParam("PWAX", 0, "Coefficient of the width dependence of AX"), \
    KitParam("PLWAX", 0, "Coefficient of the length times width dependence of AX"), \
    KitParam("POALP", 0.01, "Geometry-independent part of ALP"), \
    KitParam("PLALP", 0, "Coefficient of the length dependence of ALP"), \
    KitParam("PWALP", 0, "Coefficient of the width dependence of ALP"), \
    KitParam("PLWALP", 0, "Coefficient of the length times width dependence of ALP"), \
    KitParam("POALP1", 0, "Geometry-independent part of ALP1"), \
    KitParam("PLALP1", 0, "Coefficient of the length dependence of ALP1"), \
    KitParam("PWALP1", 0, "Coefficient of the width dependence of ALP1"), \
    KitParam("PLWALP1", 0, "Coefficient of the length times width dependence of ALP1"), \
    KitParam("POALP2", 0, "Geometry-independent part of ALP2"), \
    KitParam("PLALP2", 0, "Coefficient of the length dependence of ALP2"), \
    KitParam("PWALP2", 0, "Coefficient of the width dependence of ALP2"), \
    KitParam("PLWALP2", 0, "Coefficient of the length times width dependence of ALP2"), \
    KitParam("POVP", 0.05, "Geometry-independent part of VP"), \
    KitParam("POA1", 1, "Geometry-independent part of A1"), \
    KitParam("PLA1", 0, "Coefficient of the length dependence of A1"), \
    KitParam("PWA1", 0, "Coefficient of the width dependence of A1"), \
    KitParam("PLWA1", 0, "Coefficient of the length times width dependence of A1"), \
    KitParam("POA2", 10, "Geometry-independent part of A2"), \
    KitParam("POSTA2", 0, "Geometry-independent part of STA2"), \
    KitParam("POA3", 1, "Geometry-independent part of A3"), \
    KitParam("PLA3", 0, "Coefficient of the length dependence of A3"), \
    KitParam("PWA3", 0, "Coefficient of the width dependence of A3"), \
    KitParam("PLWA3", 0, "Coefficient of the length times width dependence of A3"), \
    KitParam("POA4", 0, "Geometry-independent part of A4"), \
    KitParam("PLA4", 0, "Coefficient of the length dependence of A4"), \
    KitParam("PWA4", 0, "Coefficient of the width dependence of A4"), \
    KitParam("PLWA4", 0, "Coefficient of the length times width dependence of A4"), \
    KitParam("POGCO", 0, "Geometry-independent part of GCO"), \
    KitParam("POIGINV", 0, "Geometry-independent part of IGINV"), \
    KitParam("PLIGINV", 0, "Coefficient of the length dependence of IGINV"), \
    KitParam("PWIGINV", 0, "Coefficient of the width dependence of IGINV"), \
    KitParam("PLWIGINV", 0, "Coefficient of the length times width dependence of IGINV"), \
    KitParam("POIGOV", 0, "Geometry-independent part of IGOV"), \
    KitParam("PLIGOV", 0, "Coefficient of the length dependence of IGOV"), \
    KitParam("PWIGOV", 0, "Coefficient of the width dependence of IGOV"), \
    KitParam("PLWIGOV", 0, "Coefficient of the length times width dependence of IGOV"), \
    KitParam("POIGOVD", 0, "Geometry-independent part of IGOVD"), \
    KitParam("PLIGOVD", 0, "Coefficient of the length dependence of IGOVD"), \
    KitParam("PWIGOVD", 0, "Coefficient of the width dependence of IGOVD"), \
    KitParam("PLWIGOVD", 0, "Coefficient of the length times width dependence of IGOVD"), \
    KitParam("POSTIG", 2, "Geometry-independent part of STIG"), \
    KitParam("POGC2", 0.375, "Geometry-independent part of GC2"), \
    KitParam("POGC3", 0.063, "Geometry-independent part of GC3"), \
    KitParam("POCHIB", 3.1, "Geometry-independent part of CHIB"), \
    KitParam("POAGIDL", 0, "Geometry-independent part of AGIDL"), \
    KitParam("PLAGIDL", 0, "Coefficient of the length dependence of AGIDL"), \
    KitParam("PWAGIDL", 0, "Coefficient of the width dependence of AGIDL"), \
    KitParam("PLWAGIDL", 0, "Coefficient of the length times width dependence of AGIDL"), \
    KitParam("POAGIDLD", 0, "Geometry-independent part of AGIDLD"), \
    KitParam("PLAGIDLD", 0, "Coefficient of the length dependence of AGIDLD"), \
    KitParam("PWAGIDLD", 0, "Coefficient of the width dependence of AGIDLD"), \
    KitParam("PLWAGIDLD", 0, "Coefficient of the length times width dependence of AGIDLD"), \
    KitParam("POBGIDL", 41, "Geometry-independent part of BGIDL"), \
    KitParam("POBGIDLD", 41, "Geometry-independent part of BGIDLD"), \
    KitParam("POSTBGIDL", 0, "Geometry-independent part of STBGIDL"), \
    KitParam("POSTBGIDLD", 0, "Geometry-independent part of STBGIDLD"), \
    KitParam("POCGIDL", 0, "Geometry-independent part of CGIDL"), \
    KitParam("POCGIDLD", 0, "Geometry-independent part of CGIDLD"), \
    KitParam("POCOX", 1e-14, "Geometry-independent part of COX"), \
    KitParam("PLCOX", 0, "Coefficient of the length dependence of COX"), \
    KitParam("PWCOX", 0, "Coefficient of the width dependence of COX"), \
    KitParam("PLWCOX", 0, "Coefficient of the length times width dependence of COX"), \
    KitParam("POCGOV", 1e-15, "Geometry-independent part of CGOV"), \
    KitParam("PLCGOV", 0, "Coefficient of the length dependence of CGOV"), \
    KitParam("PWCGOV", 0, "Coefficient of the width dependence of CGOV"), \
    KitParam("PLWCGOV", 0, "Coefficient of the length times width dependence of CGOV"), \
    KitParam("POCGOVD", 1e-15, "Geometry-independent part of CGOVD"), \
    KitParam("PLCGOVD", 0, "Coefficient of the length dependence of CGOVD"), \
    KitParam("PWCGOVD", 0, "Coefficient of the width dependence of CGOVD"), \
    KitParam("PLWCGOVD", 0, "Coefficient of the length times width dependence of CGOVD"), \
    KitParam("POCGBOV", 0, "Geometry-independent part of CGBOV"), \
    KitParam("PLCGBOV", 0, "Coefficient of the length dependence of CGBOV"), \
    KitParam("PWCGBOV", 0, "Coefficient of the width dependence of CGBOV"), \
    KitParam("PLWCGBOV", 0, "Coefficient of the length times width dependence of CGBOV"), \
    KitParam("POCFR", 0, "Geometry-independent part of CFR"), \
    KitParam("PLCFR", 0, "Coefficient of the length dependence of CFR"), \
    KitParam("PWCFR", 0, "Coefficient of the width dependence of CFR"), \
    KitParam("PLWCFR", 0, "Coefficient of the length times width dependence of CFR"), \
    KitParam("POCFRD", 0, "Geometry-independent part of CFRD"), \
    KitParam("PLCFRD", 0, "Coefficient of the length dependence of CFRD"), \
    KitParam("PWCFRD", 0, "Coefficient of the width dependence of CFRD"), \
    KitParam("PLWCFRD", 0, "Coefficient of the length times width dependence of CFRD"), \
    KitParam("POFNT", 1, "Geometry-independent part of FNT"), \
    KitParam("PONFA", 8e+22, "Geometry-independent part of NFA"), \
    KitParam("PLNFA", 0, "Coefficient of the length dependence of NFA"), \
    KitParam("PWNFA", 0, "Coefficient of the width dependence of NFA"), \
    KitParam("PLWNFA", 0, "Coefficient of the length times width dependence of NFA"), \
    KitParam("PONFB", 30000000, "Geometry-independent part of NFB"), \
    KitParam("PLNFB", 0, "Coefficient of the length dependence of NFB"), \
    KitParam("PWNFB", 0, "Coefficient of the width dependence of NFB"), \
    KitParam("PLWNFB", 0, "Coefficient of the length times width dependence of NFB"), \
    KitParam("PONFC", 0, "Geometry-independent part of NFC"), \
    KitParam("PLNFC", 0, "Coefficient of the length dependence of NFC"), \
    KitParam("PWNFC", 0, "Coefficient of the width dependence of NFC"), \
    KitParam("PLWNFC", 0, "Coefficient of the length times width dependence of NFC"), \
    KitParam("POEF", 1, "Geometry-independent part of EF"), \
    KitParam("DTA", 0, "Difference between the device and the ambient temperature"), \
    KitParam("POKVTHOWE", 0, "Geometry-independent part of KVTHOWE"), \
    KitParam("PLKVTHOWE", 0, "Coefficient of the length dependence of KVTHOWE"), \
    KitParam("PWKVTHOWE", 0, "Coefficient of the width dependence of KVTHOWE"), \
    KitParam("PLWKVTHOWE", 0, "Coefficient of the length times width dependence of KVTHOWE"), \
    KitParam("POKUOWE", 0, "Geometry-independent part of KUOWE"), \
    KitParam("PLKUOWE", 0, "Coefficient of the length dependence of KUOWE"), \
    KitParam("PWKUOWE", 0, "Coefficient of the width dependence of KUOWE"), \
    KitParam("PLWKUOWE", 0, "Coefficient of the length times width dependence of KUOWE"), \
    KitParam("LMIN", 0, "Minimum channel length of the binning range"), \
    KitParam("LMAX", 1, "Maximum channel length of the binning range"), \
    KitParam("WMIN", 0, "Minimum channel width of the binning range"), \
    KitParam("WMAX", 1, "Maximum channel width of the binning range")

// Geometrical and binning forms: the resistance network, the stress and well proximity effects, the
// junctions and the instance parameters.
#define PSP_GEOMETRY_TAIL \
    KitParam("RGO", 0, "Gate resistance"), \
    KitParam("RBULKO", 0, "Bulk resistance between the internal bulk node and the bulk contact"), \
    KitParam("RWELLO", 0, "Well resistance between the internal bulk node and the well contact"), \
    KitParam("RJUNSO", 0, "Source-side bulk resistance between the internal bulk node and the source junction"), \
    KitParam("RJUNDO", 0, "Drain-side bulk resistance between the internal bulk node and the drain junction"), \
    KitParam("RINT", 0, "Contact resistance between silicide and poly-silicon"), \
    KitParam("RVPOLY", 0, "Vertical poly-silicon resistance"), \
    KitParam("RSHG", 0, "Sheet resistance of the gate electrode"), \
    KitParam("DLSIL", 0, "Silicide extension over the physical gate length"), \
    KitParam("SAREF", 1e-06, "Reference distance between the gate and one diffusion edge"), \
    KitParam("SBREF", 1e-06, "Reference distance between the gate and the other diffusion edge"), \
    KitParam("WLOD", 0, "Width parameter of the stress effect"), \
    KitParam("KUO", 0, "Mobility degradation and enhancement coefficient of the stress effect"), \
    KitParam("KVSAT", 0, "Saturation velocity degradation and enhancement coefficient of the stress effect"), \
    KitParam("TKUO", 0, "Temperature dependence of KUO"), \
    KitParam("LKUO", 0, "Length dependence of KUO"), \
    KitParam("WKUO", 0, "Width dependence of KUO"), \
    KitParam("PKUO", 0, "Cross-term dependence of KUO"), \
    KitParam("LLODKUO", 0, "Length parameter of the stress effect on the mobility"), \
    KitParam("WLODKUO", 0, "Width parameter of the stress effect on the mobility"), \
    KitParam("KVTHO", 0, "Threshold shift coefficient of the stress effect"), \
    KitParam("LKVTHO", 0, "Length dependence of KVTHO"), \
    KitParam("WKVTHO", 0, "Width dependence of KVTHO"), \
    KitParam("PKVTHO", 0, "Cross-term dependence of KVTHO"), \
    KitParam("LLODVTH", 0, "Length parameter of the stress effect on the threshold voltage"), \
    KitParam("WLODVTH", 0, "Width parameter of the stress effect on the threshold voltage"), \
    KitParam("STETAO", 0, "ETA0 shift factor of the stress effect"), \
    KitParam("LODETAO", 1, "ETA0 shift modification factor of the stress effect"), \
    KitParam("SCREF", 1e-06, "Reference distance to the well edge"), \
    KitParam("WEB", 0, "Coefficient of the well proximity effect, first well edge"), \
    KitParam("WEC", 0, "Coefficient of the well proximity effect, second well edge"), \
    PSP_JUNCTION_ROWS, \
    KitInstance("L", 1e-05, "Drawn channel length"), \
    KitInstance("W", 1e-05, "Drawn channel width"), \
    KitInstance("SA", 0, "Distance between the gate and one diffusion edge"), \
    KitInstance("SB", 0, "Distance between the gate and the other diffusion edge"), \
    KitInstance("SD", 0, "Distance between neighbouring fingers"), \
    KitInstance("SCA", 0, "First well proximity integral"), \
    KitInstance("SCB", 0, "Second well proximity integral"), \
    KitInstance("SCC", 0, "Third well proximity integral"), \
    KitInstance("SC", 0, "Distance between the device and the well edge"), \
    KitInstance("DELVTO", 0, "Threshold voltage shift"), \
    KitInstance("FACTUO", 1, "Zero-field mobility pre-factor"), \
    KitInstance("ABSOURCE", 1e-12, "Junction area of the source"), \
    KitInstance("LSSOURCE", 1e-06, "STI-edge part of the source junction perimeter"), \
    KitInstance("LGSOURCE", 1e-06, "Gate-edge part of the source junction perimeter"), \
    KitInstance("ABDRAIN", 1e-12, "Junction area of the drain"), \
    KitInstance("LSDRAIN", 1e-06, "STI-edge part of the drain junction perimeter"), \
    KitInstance("LGDRAIN", 1e-06, "Gate-edge part of the drain junction perimeter"), \
    KitInstance("AS", 0, "Source junction area (used when ABSOURCE is not given)"), \
    KitInstance("PS", 0, "Source junction perimeter (used when LSSOURCE is not given)"), \
    KitInstance("AD", 0, "Drain junction area (used when ABDRAIN is not given)"), \
    KitInstance("PD", 0, "Drain junction perimeter (used when LSDRAIN is not given)"), \
    KitInstance("MULT", 1, "Number of devices in parallel"), \
    KitInstance("NF", 1, "Number of fingers"), \
    KitInstance("NGCON", 1, "Number of gate contacts"), \
    KitInstance("XGW", 1e-07, "Distance from the gate contact to the channel edge")

ModelParamRecord Psp102ElectricalRecords[] = {
    KitLevel(102, kMosfetLevelHelp),
    PSP_ELECTRICAL_HEAD,
    PSP_ELECTRICAL_TAIL,
};

ModelParamRecord PspNqs102ElectricalRecords[] = {
    KitLevel(1027, kMosfetLevelHelp),
    PSP_ELECTRICAL_HEAD,
    KitParam("SWNQS", 0, "Flag for NQS, 0=off, 1, 2, 3, 5, or 9=number of collocation points"),
    KitParam("MUNQS", 1, "Relative mobility for NQS modelling"),
    PSP_ELECTRICAL_TAIL,
};

ModelParamRecord Psp102GeometricalRecords[] = {
    KitLevel(1020, kMosfetLevelHelp),
    PSP_GEOMETRICAL_HEAD,
    PSP_GEOMETRY_TAIL,
};

ModelParamRecord PspNqs102GeometricalRecords[] = {
    KitLevel(10208, kMosfetLevelHelp),
    PSP_GEOMETRICAL_HEAD,
    KitParam("SWNQS", 0, "Flag for NQS, 0=off, 1, 2, 3, 5, or 9=number of collocation points"),
    KitParam("MUNQSO", 1, "Relative mobility for NQS modelling"),
    PSP_GEOMETRY_TAIL,
};

ModelParamRecord Psp102BinningRecords[] = {
    KitLevel(1021, kMosfetLevelHelp),
    PSP_BINNING_HEAD,
    PSP_GEOMETRY_TAIL,
};

ModelParamRecord PspNqs102BinningRecords[] = {
    KitLevel(10219, kMosfetLevelHelp),
    PSP_BINNING_HEAD,
    KitParam("SWNQS", 0, "Flag for NQS, 0=off, 1, 2, 3, 5, or 9=number of collocation points"),
    KitParam("MUNQSO", 1, "Relative mobility for NQS modelling"),
    PSP_GEOMETRY_TAIL,
};

#undef PSP_JUNCTION_ROWS
#undef PSP_ELECTRICAL_HEAD
#undef PSP_ELECTRICAL_TAIL
#undef PSP_GEOMETRICAL_HEAD
#undef PSP_BINNING_HEAD
#undef PSP_GEOMETRY_TAIL
