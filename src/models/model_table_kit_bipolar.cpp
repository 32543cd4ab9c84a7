// Records of the bipolar and junction-diode types the compact-model kit computes: Mextram 504
// (LEVEL 2, thermal 21), Modella 500 (LEVEL 500, thermal 501), JUNCAP (LEVEL 4) and JUNCAP2 (LEVEL 200).
// Each array is the LEVEL record, the parameters of the published model (the kit's own names) and the
// instance parameters; a thermal variant adds the thermal network before the first instance
// parameter. The models carry their own reference temperature and temperature offset.
// Rows are never reordered: the kit takes the records by name, but a record's position is the index
// of its value slot in a model.
#include "models/kit_param_rows.h"
#include "models/model_param_tables.h"

namespace {

// Defines six record arrays for the bipolar and junction-diode models. Each begins with its LEVEL
// record and ends with the multiplier, and the model and instance parameters lie between them.
// Mextram and Modella keep their parameter rows in macros, so the plain and the thermal array of a
// model expand the same list and agree on every position up to its end. No index enum appears
// beside the rows, so a record's place in the initializer alone decides its value slot. The macros
// are undefined once the arrays are complete.
constexpr const char* kBipolarLevelHelp =
    "Model level(1=Gummel-Poon,2=Mextram 504,21=Mextram T,500=Modella,501=Modella T)";
// Both JUNCAP arrays pass this text to their LEVEL record, as the four bipolar arrays do with the
// text above, so the choices are worded once for each group. The list also names levels 1 and 2,
// for which no array is defined here, because it describes the choice open to the user and not the
// contents of these tables. A new level has to be added to the text as well as given its own
// array. The pointers refer to string literals, which exist for the whole run, so a record may
// keep the pointer without copying the text.
constexpr const char* kJuncapLevelHelp = "Model level(1=SPICE2G,2=PSPICE 4=JUNCAP,200=JUNCAP2)";

} // namespace

// The Mextram 504 parameters (indices 1 to 79).
#define MEXTRAM504_MODEL_ROWS \
    KitParam("TREF", 25, "Reference temperature"), \
    KitParam("DTA", 0, "Difference between the device and the ambient temperature"), \
    KitParam("EXMOD", 1, "Flag for the extended modelling of the reverse current gain"), \
    KitParam("EXPHI", 1, "Flag for the distributed high-frequency effects in transient"), \
    KitParam("EXAVL", 0, "Flag for the extended modelling of avalanche currents"), \
    RealParam("IS", 2.2e-17, 'G', 0x10f, "Collector-emitter saturation current").Middle(0), \
    KitParam("IK", 0.1, "Collector-emitter high injection knee current"), \
    KitParam("VER", 2.5, "Reverse Early voltage"), \
    KitParam("VEF", 44, "Forward Early voltage"), \
    KitParam("BF", 215, "Ideal forward current gain"), \
    KitParam("IBF", 2.7e-15, "Saturation current of the non-ideal forward base current"), \
    KitParam("MLF", 2, "Non-ideality factor of the non-ideal forward base current"), \
    KitParam("XIBI", 0, "Part of the ideal base current that belongs to the sidewall"), \
    KitParam("IZEB", 0, "Pre-factor of the emitter-base Zener tunneling current"), \
    KitParam("NZEB", 22, "Coefficient of the emitter-base Zener tunneling current"), \
    KitParam("BRI", 7, "Ideal reverse current gain"), \
    KitParam("IBR", 1e-15, "Saturation current of the non-ideal reverse base current"), \
    KitParam("VLR", 0.2, "Cross-over voltage of the non-ideal reverse base current"), \
    KitParam("XEXT", 0.63, \
             "Part of the extrinsic base-collector current and charge that belongs to the external base"), \
    KitParam("WAVL", 1.1e-06, "Epilayer thickness used in the weak-avalanche model"), \
    KitParam("VAVL", 3, "Voltage determining the curvature of the avalanche current"), \
    KitParam("SFH", 0.3, "Current spreading factor of the avalanche model"), \
    KitParam("RE", 5, "Emitter resistance"), \
    KitParam("RBC", 23, "Constant part of the base resistance"), \
    KitParam("RBV", 18, "Zero-bias value of the variable part of the base resistance"), \
    KitParam("RCC", 12, "Constant part of the collector resistance"), \
    KitParam("RCBLX", 0, "Resistance of the collector buried layer, extrinsic part"), \
    KitParam("RCBLI", 0, "Resistance of the collector buried layer, intrinsic part"), \
    KitParam("RCV", 150, "Resistance of the unmodulated epilayer"), \
    KitParam("SCRCV", 1250, "Space charge resistance of the epilayer"), \
    KitParam("IHC", 0.004, "Critical current for velocity saturation in the epilayer"), \
    KitParam("AXI", 0.3, "Smoothness parameter of the onset of quasi-saturation"), \
    KitParam("CJE", 7.3e-14, "Zero-bias emitter-base depletion capacitance"), \
    KitParam("VDE", 0.95, "Emitter-base diffusion voltage"), \
    KitParam("PE", 0.4, "Emitter-base grading coefficient"), \
    KitParam("XCJE", 0.4, "Fraction of the emitter-base depletion capacitance that belongs to the sidewall"), \
    KitParam("CBEO", 0, "Emitter-base overlap capacitance"), \
    KitParam("CJC", 7.8e-14, "Zero-bias collector-base depletion capacitance"), \
    KitParam("VDC", 0.68, "Collector-base diffusion voltage"), \
    KitParam("PC", 0.5, "Collector-base grading coefficient"), \
    KitParam("XP", 0.35, "Constant part of CJC"), \
    KitParam("MC", 0.5, "Coefficient of the current modulation of the collector-base depletion capacitance"), \
    KitParam("XCJC", 0.032, "Fraction of the collector-base depletion capacitance under the emitter"), \
    KitParam("CBCO", 0, "Collector-base overlap capacitance"), \
    KitParam("MTAU", 1, "Non-ideality factor of the emitter stored charge"), \
    KitParam("TAUE", 2e-12, "Minimum transit time of the stored emitter charge"), \
    KitParam("TAUB", 4.2e-12, "Transit time of the stored base charge"), \
    KitParam("TEPI", 4.1e-11, "Transit time of the stored epilayer charge"), \
    KitParam("TAUR", 5.2e-10, "Transit time of the reverse extrinsic stored base charge"), \
    KitParam("DEG", 0, "Bandgap difference over the base"), \
    KitParam("XREC", 0, "Pre-factor of the recombination part of the ideal base current"), \
    KitParam("AQBO", 0.3, "Temperature coefficient of the zero-bias base charge"), \
    KitParam("AE", 0, "Temperature coefficient of the resistivity of the emitter"), \
    KitParam("AB", 1, "Temperature coefficient of the resistivity of the base"), \
    KitParam("DAIS", 0, "Parameter for fine tuning of the temperature dependence of the saturation current"), \
    KitParam("AEPI", 2.5, "Temperature coefficient of the resistivity of the epilayer"), \
    KitParam("AEX", 0.62, "Temperature coefficient of the resistivity of the extrinsic base"), \
    KitParam("AC", 2, "Temperature coefficient of the resistivity of the buried layer"), \
    KitParam("ACBL", 2, "Temperature coefficient of the resistivity of the collector contact"), \
    KitParam("DVGBF", 0.05, "Bandgap voltage difference of the forward current gain"), \
    KitParam("DVGBR", 0.045, "Bandgap voltage difference of the reverse current gain"), \
    KitParam("VGB", 1.17, "Bandgap voltage of the base"), \
    KitParam("VGC", 1.18, "Bandgap voltage of the collector"), \
    KitParam("VGJ", 1.15, "Bandgap voltage recombination emitter-base junction"), \
    KitParam("VGZEB", 1.15, "Bandgap voltage at the reference temperature of the Zener effect"), \
    KitParam("AVGEB", 0.000473, "Temperature coefficient of the bandgap voltage of the Zener effect"), \
    KitParam("TVGEB", 636, "Temperature coefficient of the bandgap voltage of the Zener effect, second part"), \
    KitParam("DVGTE", 0.05, "Bandgap voltage difference of the emitter stored charge"), \
    KitParam("AF", 2, "Exponent of the flicker noise"), \
    KitParam("KF", 2e-11, "Flicker noise coefficient of the ideal base current"), \
    KitParam("KFN", 2e-11, "Flicker noise coefficient of the non-ideal base current"), \
    KitParam("KAVL", 0, "Switch for the white noise contribution of the avalanche current"), \
    KitParam("ISS", 4.8e-17, "Base-substrate saturation current"), \
    KitParam("IKS", 0.00025, "Base-substrate high injection knee current"), \
    KitParam("CJS", 3.15e-13, "Zero-bias collector-substrate depletion capacitance"), \
    KitParam("VDS", 0.62, "Collector-substrate diffusion voltage"), \
    KitParam("PS", 0.34, "Collector-substrate grading coefficient"), \
    KitParam("VGS", 1.2, "Bandgap voltage of the substrate"), \
    KitParam("AS", 1.58, "Temperature coefficient of the mobility in the substrate")

// LEVEL takes position 0, the macro fills 1 to 79, from TREF to AS, and the multiplier comes last
// at 80, which makes 81 records. IS, for example, sits at 6, after the two temperature parameters
// and the three flags. It is written with RealParam where its neighbours use KitParam, because it
// states its own format and flags and a middle value of 0 beside its default of 2.2e-17. The array
// size is deduced from the initializer, so a row added to the macro lengthens the array and moves
// everything after it without any other edit in this place.
ModelParamRecord Mextram504Records[] = {
    KitLevel(2, kBipolarLevelHelp), MEXTRAM504_MODEL_ROWS, KitMultiplier()};

// Positions 1 to 79 match the plain array, so an index such as 10 for BF is valid for both
// variants. From 80 on they differ: the plain array has the multiplier there, while this one has
// the first thermal row, and the multiplier follows the whole thermal group. Code that needs the
// multiplier must therefore find its position for the variant in use and not assume 80. Keeping
// the thermal rows behind the shared list is what preserves the common positions; placed any
// earlier, they would shift the model parameters of this variant alone.
ModelParamRecord Mextram504ThermalRecords[] = {
    KitLevel(21, kBipolarLevelHelp), MEXTRAM504_MODEL_ROWS, KIT_THERMAL_ROWS, KitMultiplier()};

// The Modella 500 parameters (indices 1 to 60).
#define MODELLA_MODEL_ROWS \
    RealParam("IS", 1.8e-16, 'G', 0x10f, "Collector-emitter saturation current").Middle(0), \
    KitParam("BF", 131, "Ideal forward common-emitter current gain"), \
    KitParam("IBF", 2.6e-14, "Saturation current of the non-ideal forward base current"), \
    KitParam("VLF", 0.54, "Cross-over voltage of the non-ideal forward base current"), \
    KitParam("IK", 0.00015, "High injection knee current"), \
    KitParam("XIFV", 0.43, "Vertical fraction of the forward current"), \
    KitParam("EAFL", 20.5, "Early voltage of the lateral forward current component at zero collector-base bias"), \
    KitParam("EAFV", 75, "Early voltage of the vertical forward current component at zero collector-base bias"), \
    KitParam("BR", 25, "Ideal reverse common-emitter current gain"), \
    KitParam("IBR", 1.2e-13, "Saturation current of the non-ideal reverse base current"), \
    KitParam("VLR", 0.48, "Cross-over voltage of the non-ideal reverse base current"), \
    KitParam("XIRV", 0.43, "Vertical fraction of the reverse current"), \
    KitParam("EARL", 13.1, "Early voltage of the lateral reverse current component at zero emitter-base bias"), \
    KitParam("EARV", 104, "Early voltage of the vertical reverse current component at zero emitter-base bias"), \
    KitParam("XES", 0.0027, "Ratio between the saturation currents of the emitter-base-substrate transistor"), \
    KitParam("XHES", 0.7, "High-injection fraction of the emitter-base-substrate current"), \
    KitParam("XCS", 3, "Ratio between the saturation currents of the collector-base-substrate transistor"), \
    KitParam("XHCS", 1, "High-injection fraction of the collector-base-substrate current"), \
    KitParam("ISS", 4e-13, "Base-substrate saturation current"), \
    KitParam("RCEX", 5, "External part of the collector resistance"), \
    KitParam("RCIN", 47, "Internal part of the collector resistance"), \
    KitParam("RBCC", 10, "Constant part of the base resistance at the collector side"), \
    KitParam("RBCV", 10, "Variable part of the base resistance at the collector side"), \
    KitParam("RBEC", 10, "Constant part of the base resistance at the emitter side"), \
    KitParam("RBEV", 24, "Variable part of the base resistance at the emitter side"), \
    KitParam("REEX", 27, "External part of the emitter resistance"), \
    KitParam("REIN", 66, "Internal part of the emitter resistance"), \
    KitParam("RSB", 1e+15, "Substrate-base leakage resistance"), \
    KitParam("TLAT", 2.4e-09, "Low injection forward transit time of the lateral transistor"), \
    KitParam("TFVR", 3e-08, "Low injection forward transit time of the vertical transistor"), \
    KitParam("TFN", 2e-10, "Low injection forward transit time of the neutral region"), \
    KitParam("CJE", 6.1e-14, "Zero-bias emitter-base depletion capacitance"), \
    KitParam("VDE", 0.52, "Emitter-base diffusion voltage"), \
    KitParam("PE", 0.3, "Emitter-base grading coefficient"), \
    KitParam("TRVR", 1e-09, "Low injection reverse transit time of the vertical transistor"), \
    KitParam("TRN", 3e-09, "Low injection reverse transit time of the neutral region"), \
    KitParam("CJC", 3.9e-13, "Zero-bias collector-base depletion capacitance"), \
    KitParam("VDC", 0.57, "Collector-base diffusion voltage"), \
    KitParam("PC", 0.36, "Collector-base grading coefficient"), \
    KitParam("CJS", 1.3e-12, "Zero-bias base-substrate depletion capacitance"), \
    KitParam("VDS", 0.52, "Base-substrate diffusion voltage"), \
    KitParam("PS", 0.35, "Base-substrate grading coefficient"), \
    KitParam("TREF", 25, "Reference temperature"), \
    KitParam("DTA", 0, "Difference between the device and the ambient temperature"), \
    KitParam("VGEB", 1.206, "Bandgap voltage of the emitter-base depletion region"), \
    KitParam("VGCB", 1.206, "Bandgap voltage of the collector-base depletion region"), \
    KitParam("VGSB", 1.206, "Bandgap voltage of the base-substrate depletion region"), \
    KitParam("VGB", 1.206, "Bandgap voltage of the base between emitter and collector"), \
    KitParam("VGE", 1.206, "Bandgap voltage of the emitter"), \
    KitParam("VGJE", 1.1, "Bandgap voltage recombination emitter-base junction"), \
    KitParam("AE", 4.48, "Temperature coefficient of BF"), \
    KitParam("SPB", 2.853, "Temperature coefficient of the epitaxial base hole mobility"), \
    KitParam("SNB", 2.6, "Temperature coefficient of the epitaxial base electron mobility"), \
    KitParam("SNBN", 0.3, "Temperature coefficient of the buried layer electron mobility"), \
    KitParam("SPE", 0.73, "Temperature coefficient of the emitter hole mobility"), \
    KitParam("SPC", 0.73, "Temperature coefficient of the collector hole mobility"), \
    KitParam("SX", 1, \
             "Temperature coefficient of the combined minority carrier mobilities in emitter and buried layer"), \
    KitParam("KF", 0, "Flicker noise coefficient"), \
    KitParam("AF", 1, "Flicker noise exponent"), \
    KitParam("EXPHI", 0, "Flag for the distributed high-frequency effects in transient")

// The macro fills positions 1 to 60, from IS to EXPHI, and the multiplier follows at 61, so there
// are 62 records. Names shared with Mextram do not mean shared positions, defaults or meaning.
// TREF is at 43 here but at 1 there, EXPHI defaults to 0 here and to 1 there, and AE is the
// temperature coefficient of BF here but that of the emitter resistivity there. An index or a
// default must therefore not be carried from one model to the other by name. The flicker noise
// coefficient KF is 0 by default, so a model has to give it to get a nonzero coefficient.
ModelParamRecord ModellaRecords[] = {
    KitLevel(500, kBipolarLevelHelp), MODELLA_MODEL_ROWS, KitMultiplier()};

// As with Mextram, the thermal rows come after the shared list, so 1 to 60 mean the same as in
// ModellaRecords and the thermal network starts at 61, where the plain array has its multiplier.
// The LEVEL default is 501 in place of 500, which is how the two arrays tell their variants apart
// while their model rows are identical. A change to a default in MODELLA_MODEL_ROWS reaches both
// variants at once; a value meant for one of them cannot be put in the macro.
ModelParamRecord ModellaThermalRecords[] = {
    KitLevel(501, kBipolarLevelHelp), MODELLA_MODEL_ROWS, KIT_THERMAL_ROWS, KitMultiplier()};

// JUNCAP: the junction type selects the polarity of the diode; the P column is the p+/n junction.
ModelParamRecord JuncapRecords[] = {
    KitLevel(4, kJuncapLevelHelp),
    KitParam("DTA", 0, "Difference between the device and the ambient temperature"),
    KitParam("TR", 25, "Reference temperature"),
    KitParam("VR", 0, "Voltage at which the parameters were determined"),
    KitParam("JSGBR", 0.001, "Bottom generation current density at the reference temperature"),
    KitParam("JSDBR", 0.001, "Bottom diffusion current density at the reference temperature"),
    KitParam("JSGSR", 0.001, "Sidewall generation current density at the reference temperature"),
    KitParam("JSDSR", 0.001, "Sidewall diffusion current density at the reference temperature"),
    KitParam("JSGGR", 0.001, "Gate-edge generation current density at the reference temperature"),
    KitParam("JSDGR", 0.001, "Gate-edge diffusion current density at the reference temperature"),
    KitParam("NB", 1, "Emission coefficient of the bottom forward current"),
    KitParam("NS", 1, "Emission coefficient of the sidewall forward current"),
    KitParam("NG", 1, "Emission coefficient of the gate-edge forward current"),
    KitParam("VB", 0.9, "Reverse breakdown voltage"),
    KitParam("CJBR", 1e-12, "Bottom junction capacitance at the reference voltage"),
    KitParam("CJSR", 1e-12, "Sidewall junction capacitance at the reference voltage"),
    KitParam("CJGR", 1e-12, "Gate-edge junction capacitance at the reference voltage"),
    KitParam("VDBR", 1, "Diffusion voltage of the bottom junction at the reference temperature"),
    KitParam("VDSR", 1, "Diffusion voltage of the sidewall junction at the reference temperature"),
    KitParam("VDGR", 1, "Diffusion voltage of the gate-edge junction at the reference temperature"),
    KitParam("PB", 0.4, "Bottom junction grading coefficient"),
    KitParam("PS", 0.4, "Sidewall junction grading coefficient"),
    KitParam("PG", 0.4, "Gate-edge junction grading coefficient"),
    KitParam("IMAX", 1000, "Maximum current up to which forward current behaves exponentially"),
    KitParam("TYPE", 1, -1, "Junction type: 1 n+/p, -1 p+/n"),
    KitInstance("AB", 1e-12, "Diffusion area"),
    KitInstance("LS", 1e-06, "Length of the sidewall of the diffusion area that is not under the gate"),
    KitInstance("LG", 1e-06, "Length of the sidewall of the diffusion area that is under the gate"),
    KitMultiplier(),
};

// TYPE, DTA, IMAX and TRJ take positions 1 to 4, and the shared JUNCAP2 rows start at 5, so a
// change in the number of rows that KIT_JUNCAP2_ROWS yields moves SWJUNEXP and everything after
// it. The order is not that of JUNCAP, where TYPE is at 24, just before the instance parameters.
// TYPE also has the single default 1 here, while the JUNCAP row supplies 1 and -1, so a p-type
// diffusion needs TYPE given as -1. SWJUNEXP is 0 by default, and VJUNREF and FJUNQ are described
// as inputs of the express model which that flag selects.
ModelParamRecord Juncap2Records[] = {
    KitLevel(200, kJuncapLevelHelp),
    KitParam("TYPE", 1, "Junction type: 1 n-type diffusion in p-type substrate, -1 p-type in n-type"),
    KitParam("DTA", 0, "Difference between the device and the ambient temperature"),
    KitParam("IMAX", 1000, "Maximum current up to which forward current behaves exponentially"),
    KitParam("TRJ", 21, "Reference temperature of the junction parameters"),
    KIT_JUNCAP2_ROWS("", ""),
    KitParam("SWJUNEXP", 0, "Flag for the JUNCAP express model"),
    KitParam("VJUNREF", 2.5, "Typical maximum junction voltage, used by the express model"),
    KitParam("FJUNQ", 0.03, "Fraction below which a junction capacitance component is neglected (express model)"),
    KitInstance("AB", 1e-12, "Junction area"),
    KitInstance("LS", 1e-06, "STI-edge part of the junction perimeter"),
    KitInstance("LG", 1e-06, "Gate-edge part of the junction perimeter"),
    KitMultiplier(),
};

#undef MEXTRAM504_MODEL_ROWS
#undef MODELLA_MODEL_ROWS
