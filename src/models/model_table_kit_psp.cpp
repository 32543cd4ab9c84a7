// Records of the PSP 102 MOSFET types the compact-model kit computes, in electrical, geometrical and
// binning forms, each also with non-quasi-static (NQS) modelling. Each array is the LEVEL record, the
// model's parameters (the kit's own names) and its instance parameters; N- and P-type entries share an
// array. The NQS arrays add the NQS switch and mobility before the gate resistance. A binned parameter
// X has four coefficients: POX (geometry-independent), PLX (length), PWX (width) and PLWX (length
// times width; KIT_BINNED gives the four). Each entry has one value slot more than it has records.
// Rows are never reordered: the kit takes the records by name, but a record's position is the index
// of its value slot in a model.
#include "models/kit_param_rows.h"
#include "models/model_param_tables.h"

namespace {

// Lays out six static record tables, each built by expanding shared row macros into a single array
// initializer. The form decides which macros an array takes: a head that opens with the common
// switches, then a tail holding the resistances, the junctions and the instance parameters. Nested
// macros expand only where an array uses them, so all of them must stay defined until the last
// array. Since a record's place selects its value slot, one row added to a shared macro moves the
// later slots in each array that expands it. A row in the switch, junction or device-instance
// macros reaches all six arrays, one in the geometry tail reaches four, and one in a head or in
// the electrical tail reaches two.
constexpr const char* kMosfetLevelHelp =
    "To view all the available mosfet models click the '...' button to the right of the level parameter";

} // namespace

// The source and drain junctions (JUNCAP2 parameters; the D-suffixed ones for the drain).
#define PSP_JUNCTION_ROWS \
    KitParam("IMAX", 1000, "Maximum current up to which forward current behaves exponentially"), \
    KitParam("TRJ", 21, "Reference temperature of the junction parameters"), \
    KIT_JUNCAP2_ROWS("", ""), \
    KIT_JUNCAP2_ROWS("D", ", drain side"), \
    KitParam("SWJUNEXP", 0, "Flag for the JUNCAP express model"), \
    KitParam("VJUNREF", 2.5, "Typical maximum junction voltage, used by the express model"), \
    KitParam("FJUNQ", 0.03, "Fraction below which a junction capacitance component is neglected (express model)"), \
    KitParam("VJUNREFD", 2.5, "Typical maximum drain junction voltage, used by the express model"), \
    KitParam("FJUNQD", 0.03, \
             "Fraction below which a drain junction capacitance component is neglected (express model)")

// The reference temperature, the switches and the quantum-mechanical correction that every form
// begins with.
#define PSP_SWITCH_ROWS \
    KitParam("TR", 21, "Nominal (reference) temperature"), \
    KitParam("SWIGATE", 0, "Flag for the gate current, 0=off"), \
    KitParam("SWIMPACT", 0, "Flag for the impact ionization current, 0=off"), \
    KitParam("SWGIDL", 0, "Flag for the GIDL and GISL currents, 0=off"), \
    KitParam("SWJUNCAP", 0, "Flag for the JUNCAP junction model, 0=off"), \
    KitParam("SWJUNASYM", 0, "Flag for asymmetric junctions, 0=drain uses the source parameters"), \
    KitParam("QMC", 1, "Quantum-mechanical correction factor")

// The instance parameters of every form: the threshold and mobility adjustments and the source and
// drain junction geometry.
#define PSP_DEVICE_INSTANCES \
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
    KitInstance("PD", 0, "Drain junction perimeter (used when LSDRAIN is not given)")

// Electrical form: the switches and the local parameters up to the flicker noise (indices 1 to 80).
#define PSP_ELECTRICAL_HEAD \
    PSP_SWITCH_ROWS, \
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
    PSP_DEVICE_INSTANCES, \
    KitInstance("JW", 1e-06, "Gate-edge length of the source and drain junctions"), \
    KitMultiplier()

// Geometrical form: the switches and the global parameters up to the well proximity effect (indices 1 to 169).
#define PSP_GEOMETRICAL_HEAD \
    PSP_SWITCH_ROWS, \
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
    PSP_SWITCH_ROWS, \
    KitParam("LVARO", 0, "Geometry-independent difference between the actual and the programmed gate length"), \
    KitParam("LVARL", 0, "Length dependence of LVAR"), \
    KitParam("LAP", 0, "Effective channel length reduction per side"), \
    KitParam("WVARO", 0, \
             "Geometry-independent difference between the actual and the programmed field-oxide opening"), \
    KitParam("WVARW", 0, "Width dependence of WVAR"), \
    KitParam("WOT", 0, "Effective channel width reduction per side"), \
    KitParam("DLQ", 0, "Effective channel length reduction for the capacitances"), \
    KitParam("DWQ", 0, "Effective channel width reduction for the capacitances"), \
    KIT_BINNED("VFB", -1), \
    KIT_BINNED("STVFB", 0.0005), \
    KitParam("POTOX", 2e-09, "Geometry-independent part of TOX"), \
    KitParam("POEPSROX", 3.9, "Geometry-independent part of EPSROX"), \
    KIT_BINNED("NEFF", 5e+23), \
    KitParam("POVNSUB", 0, "Geometry-independent part of VNSUB"), \
    KitParam("PONSLP", 0.05, "Geometry-independent part of NSLP"), \
    KitParam("PODNSUB", 0, "Geometry-independent part of DNSUB"), \
    KIT_BINNED("DPHIB", 0), \
    KIT_BINNED("NP", 1e+26), \
    KIT_BINNED("CT", 0), \
    KitParam("POTOXOV", 2e-09, "Geometry-independent part of TOXOV"), \
    KitParam("POTOXOVD", 2e-09, "Geometry-independent part of TOXOVD"), \
    KIT_BINNED("NOV", 5e+25), \
    KIT_BINNED("NOVD", 5e+25), \
    KIT_BINNED("CF", 0), \
    KitParam("POCFB", 0, "Geometry-independent part of CFB"), \
    KIT_BINNED("BETN", 0.07), \
    KIT_BINNED("STBET", 1), \
    KIT_BINNED("MUE", 0.5), \
    KitParam("POSTMUE", 0, "Geometry-independent part of STMUE"), \
    KitParam("POTHEMU", 1.5, "Geometry-independent part of THEMU"), \
    KitParam("POSTTHEMU", 1.5, "Geometry-independent part of STTHEMU"), \
    KIT_BINNED("CS", 0), \
    KitParam("POSTCS", 0, "Geometry-independent part of STCS"), \
    KIT_BINNED("XCOR", 0), \
    KitParam("POSTXCOR", 0, "Geometry-independent part of STXCOR"), \
    KitParam("POFETA", 1, "Geometry-independent part of FETA"), \
    KIT_BINNED("RS", 30), \
    KitParam("POSTRS", 1, "Geometry-independent part of STRS"), \
    KitParam("PORSB", 0, "Geometry-independent part of RSB"), \
    KitParam("PORSG", 0, "Geometry-independent part of RSG"), \
    KIT_BINNED("THESAT", 1), \
    KIT_BINNED("STTHESAT", 1), \
    KIT_BINNED("THESATB", 0), \
    KIT_BINNED("THESATG", 0), \
    KIT_BINNED("AX", 3), \
    KIT_BINNED("ALP", 0.01), \
    KIT_BINNED("ALP1", 0), \
    KIT_BINNED("ALP2", 0), \
    KitParam("POVP", 0.05, "Geometry-independent part of VP"), \
    KIT_BINNED("A1", 1), \
    KitParam("POA2", 10, "Geometry-independent part of A2"), \
    KitParam("POSTA2", 0, "Geometry-independent part of STA2"), \
    KIT_BINNED("A3", 1), \
    KIT_BINNED("A4", 0), \
    KitParam("POGCO", 0, "Geometry-independent part of GCO"), \
    KIT_BINNED("IGINV", 0), \
    KIT_BINNED("IGOV", 0), \
    KIT_BINNED("IGOVD", 0), \
    KitParam("POSTIG", 2, "Geometry-independent part of STIG"), \
    KitParam("POGC2", 0.375, "Geometry-independent part of GC2"), \
    KitParam("POGC3", 0.063, "Geometry-independent part of GC3"), \
    KitParam("POCHIB", 3.1, "Geometry-independent part of CHIB"), \
    KIT_BINNED("AGIDL", 0), \
    KIT_BINNED("AGIDLD", 0), \
    KitParam("POBGIDL", 41, "Geometry-independent part of BGIDL"), \
    KitParam("POBGIDLD", 41, "Geometry-independent part of BGIDLD"), \
    KitParam("POSTBGIDL", 0, "Geometry-independent part of STBGIDL"), \
    KitParam("POSTBGIDLD", 0, "Geometry-independent part of STBGIDLD"), \
    KitParam("POCGIDL", 0, "Geometry-independent part of CGIDL"), \
    KitParam("POCGIDLD", 0, "Geometry-independent part of CGIDLD"), \
    KIT_BINNED("COX", 1e-14), \
    KIT_BINNED("CGOV", 1e-15), \
    KIT_BINNED("CGOVD", 1e-15), \
    KIT_BINNED("CGBOV", 0), \
    KIT_BINNED("CFR", 0), \
    KIT_BINNED("CFRD", 0), \
    KitParam("POFNT", 1, "Geometry-independent part of FNT"), \
    KIT_BINNED("NFA", 8e+22), \
    KIT_BINNED("NFB", 30000000), \
    KIT_BINNED("NFC", 0), \
    KitParam("POEF", 1, "Geometry-independent part of EF"), \
    KitParam("DTA", 0, "Difference between the device and the ambient temperature"), \
    KIT_BINNED("KVTHOWE", 0), \
    KIT_BINNED("KUOWE", 0), \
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
    PSP_DEVICE_INSTANCES, \
    KitMultiplier(), \
    KitInstance("NF", 1, "Number of fingers"), \
    KitInstance("NGCON", 1, "Number of gate contacts"), \
    KitInstance("XGW", 1e-07, "Distance from the gate contact to the channel edge")

// The NQS switch and mobility that the NQS forms add before the gate resistance.
#define PSP_NQS_ROWS(mobility) \
    KitParam("SWNQS", 0, "Flag for NQS, 0=off, 1, 2, 3, 5, or 9=number of collocation points"), \
    KitParam(mobility, 1, "Relative mobility for NQS modelling")

// LEVEL takes position 0, which is why the head's indices start at 1. The head ends with EF at 80,
// so the tail starts with RG at 81, reaches RJUND at 85 and goes on with the junction rows from
// IMAX at 86. This form takes local values directly: it has no L or W instance parameter, and JW
// appears only in its tail. DTA also differs in place, coming after the junction rows here but
// inside the head in the other forms, so its index can't be carried over from one form to another.
ModelParamRecord Psp102ElectricalRecords[] = {
    KitLevel(102, kMosfetLevelHelp), PSP_ELECTRICAL_HEAD, PSP_ELECTRICAL_TAIL};

// Same head and tail as the plain electrical array, with two rows between them. Indices 0 to 80
// therefore name the same parameters in both arrays, and from there on this one runs two ahead:
// SWNQS is 81, MUNQS is 82 and RG moves from 81 to 83. An index past 80 must be paired with the
// right array, because slot 81 holds a resistance in one and a switch in the other. SWNQS defaults
// to 0, so choosing this LEVEL alone leaves NQS off until the switch is set.
ModelParamRecord PspNqs102ElectricalRecords[] = {
    KitLevel(1027, kMosfetLevelHelp), PSP_ELECTRICAL_HEAD, PSP_NQS_ROWS("MUNQS"), PSP_ELECTRICAL_TAIL};

// The head fills 1 to 169, ending with KUOWELW, so the tail starts with RGO at 170 and its
// junction rows with IMAX at 201, after 31 resistance, stress and well proximity rows. The
// parameter names differ from the electrical ones even where the quantity is the same, for example
// TOXO for TOX and RGO for RG, so a lookup by name must use the spelling of the form at hand. L
// and W are instance parameters here, each 1e-05 by default, and the scaling rows of the head
// describe how the local values depend on them.
ModelParamRecord Psp102GeometricalRecords[] = {
    KitLevel(1020, kMosfetLevelHelp), PSP_GEOMETRICAL_HEAD, PSP_GEOMETRY_TAIL};

// The mobility name is an argument of the NQS macro because the kit spells it by form: MUNQSO here
// and in the binning form, MUNQS in the electrical one. Records are taken by name, so the
// electrical spelling would not match this form's parameter. The two rows take 170 and 171, which
// moves RGO to 172 and IMAX to 203, while 0 to 169 agree with the array without NQS. The comma
// between the macros is written here, since no macro ends with one; a trailing comma inside a
// macro would produce two in a row and fail to compile.
ModelParamRecord PspNqs102GeometricalRecords[] = {
    KitLevel(10208, kMosfetLevelHelp), PSP_GEOMETRICAL_HEAD, PSP_NQS_ROWS("MUNQSO"), PSP_GEOMETRY_TAIL};

// One KIT_BINNED line takes four positions, so lines in the head can't be counted as records.
// After the switches and eight plain rows, VFB takes 16 to 19 (POVFB, PLVFB, PWVFB, PLWVFB), STVFB
// takes 20 to 23 and the single POTOX is 24. Turning a plain PO row into a binned one, or the
// reverse, would shift everything after it by three. LMIN, LMAX, WMIN and WMAX close the head at
// 218 to 221, with default limits of 0 and 1 that contain the default L and W of 1e-05. RGO
// follows at 222.
ModelParamRecord Psp102BinningRecords[] = {
    KitLevel(1021, kMosfetLevelHelp), PSP_BINNING_HEAD, PSP_GEOMETRY_TAIL};

// SWNQS is 222 and MUNQSO 223, so RGO moves from 222 to 224. The tail is the one the geometrical
// arrays use, and the binning head is 52 records longer than the geometrical head (221 against
// 169). A tail record therefore sits 52 places further on than in the matching geometrical array:
// RGO is 172 there and 224 here. This is the last array to expand the row macros, and the #undef
// lines after it end their use, so another form built from them has to be placed above those
// lines.
ModelParamRecord PspNqs102BinningRecords[] = {
    KitLevel(10219, kMosfetLevelHelp), PSP_BINNING_HEAD, PSP_NQS_ROWS("MUNQSO"), PSP_GEOMETRY_TAIL};

#undef PSP_SWITCH_ROWS
#undef PSP_NQS_ROWS
#undef PSP_JUNCTION_ROWS
#undef PSP_DEVICE_INSTANCES
#undef PSP_ELECTRICAL_HEAD
#undef PSP_ELECTRICAL_TAIL
#undef PSP_GEOMETRICAL_HEAD
#undef PSP_BINNING_HEAD
#undef PSP_GEOMETRY_TAIL
