// Records of the MOSFET types the compact-model kit computes with the published MOS Model 11
// (versions 11.00, 11.01 and 11.02; electrical, geometrical and binning forms), MOS Model 20
// (20.01, 20.02; electrical and geometrical), MOS Model 31 and MOS Model 40. Each array is the LEVEL
// record, the model's parameters (the kit's own names) and its instance parameters; N- and P-type
// entries share an array, and only MOS Model 11 gives the polarities different defaults. A thermal
// variant adds the thermal network before the first instance parameter; the 11.02 arrays are the
// 11.01 arrays with the Coulomb scattering, gate resistance and finger records added.
// Rows are never reordered: the kit takes the records by name, but a record's position is the index
// of its value slot in a model.
#include "models/kit_param_rows.h"
#include "models/model_param_tables.h"

namespace {

constexpr const char* kMosfetLevelHelp =
    "To view all the available mosfet models click the '...' button to the right of the level parameter";

} // namespace

// MOS Model 11.00, electrical.
ModelParamRecord Mos1100ElectricalRecords[] = {
    KitLevel(11001, kMosfetLevelHelp),
    KitParam("VFB", -1.05, "Flat-band voltage at the reference temperature"),
    KitParam("KO", 0.5, "Body factor"),
    KitParam("KPINV", 0, "Inverse of the body factor of the poly-silicon gate"),
    KitParam("PHIB", 0.95, "Surface potential at the onset of strong inversion"),
    KitParam("BET", 0.0019215, 0.0003814, "Gain factor"),
    KitParam("THESR", 0.3562, 0.73, "Coefficient of the mobility reduction due to surface roughness scattering"),
    KitParam("THEPH", 0.0129, 0.001, "Coefficient of the mobility reduction due to phonon scattering"),
    KitParam("ETAMOB", 1.4, 3, "Effective field parameter for the dependence on depletion and inversion charge"),
    KitParam("NU", 2, "Exponent of the field dependence of the mobility model"),
    KitParam("THER", 0.0812, 0.079, "Coefficient of the series resistance"),
    KitParam("THER1", 0, "Numerator of the gate voltage dependent part of the series resistance"),
    KitParam("THER2", 1, "Denominator of the gate voltage dependent part of the series resistance"),
    KitParam("THESAT", 0.2513, 0.1, "Velocity saturation parameter due to optical and acoustic phonon scattering"),
    KitParam("THETH", 1e-05, 0, "Coefficient of self-heating"),
    KitParam("SDIBL", 0.000853, 3.551e-05, "Drain-induced barrier lowering parameter"),
    KitParam("MO", 0, "Parameter of the short-channel subthreshold slope"),
    KitParam("SSF", 0.012, 0.01, "Static feedback parameter"),
    KitParam("ALP", 0.025, "Factor of the channel length modulation"),
    KitParam("VP", 0.05, "Characteristic voltage of the channel length modulation"),
    KitParam("MEXP", 5, "Smoothing factor of the transition to saturation"),
    KitParam("PHIT", 0.025, "Thermal voltage at the reference temperature"),
    KitParam("A1", 6, 6.858, "Factor of the weak-avalanche current"),
    KitParam("A2", 38, 57.32, "Exponent of the weak-avalanche current"),
    KitParam("A3", 0.6, 0.4254, "Factor of the drain-source voltage above which weak avalanche occurs"),
    KitParam("IGINV", 0, "Gain factor of the intrinsic gate tunneling current in inversion"),
    KitParam("BINV", 48, 87.5, "Probability factor of the intrinsic gate tunneling current in inversion"),
    KitParam("IGACC", 0, "Gain factor of the intrinsic gate tunneling current in accumulation"),
    KitParam("BACC", 48, "Probability factor of the intrinsic gate tunneling current in accumulation"),
    KitParam("VFBOV", 0, "Flat-band voltage of the source and drain overlaps"),
    KitParam("KOV", 2.5, "Body factor of the source and drain overlaps"),
    KitParam("IGOV", 0, "Gain factor of the source and drain overlap tunneling current"),
    KitParam("COX", 2.98e-14, 2.979e-14, "Oxide capacitance of the intrinsic channel"),
    KitParam("CGDO", 6.392e-15, 6.38e-15, "Oxide capacitance of the gate-drain overlap"),
    KitParam("CGSO", 6.392e-15, 6.38e-15, "Oxide capacitance of the gate-source overlap"),
    KitParam("GATENOISE", 0, "Flag for the induced gate thermal noise"),
    KitParam("NT", 1.62e-20, "Coefficient of the thermal noise"),
    KitParam("NFA", 8.323e+22, 1.9e+22, "First coefficient of the flicker noise"),
    KitParam("NFB", 25140000, 5043000, "Second coefficient of the flicker noise"),
    KitParam("NFC", 0, 3.627e-10, "Third coefficient of the flicker noise"),
    KitParam("TOX", 3.2e-09, "Gate oxide thickness"),
    KitMultiplier(),
};

// MOS Model 11.00, geometrical.
ModelParamRecord Mos1100GeometricalRecords[] = {
    KitLevel(11002, kMosfetLevelHelp),
    KitParam("LER", 1.1e-06, "Effective channel length of the reference transistor"),
    KitParam("WER", 2e-05, "Effective channel width of the reference transistor"),
    KitParam("LVAR", -2.2e-07, "Difference between the actual and the programmed poly-silicon gate length"),
    KitParam("LAP", 1e-08, "Effective channel length reduction per side due to lateral diffusion"),
    KitParam("WVAR", -2.5e-08, "Difference between the actual and the programmed field-oxide opening"),
    KitParam("WOT", 0, "Effective channel width reduction per side"),
    KitParam("TR", 21, "Reference temperature"),
    KitParam("VFBR", -1.05, "Flat-band voltage of the reference transistor at the reference temperature"),
    KitParam("STVFB", 0.0005, "Temperature coefficient of the flat-band voltage"),
    KitParam("KOR", 0.5, "Body factor of the reference transistor"),
    KitParam("SLKO", 0, "Coefficient of the length dependence of the body factor"),
    KitParam("SL2KO", 0, "Second coefficient of the length dependence of the body factor"),
    KitParam("SWKO", 0, "Coefficient of the width dependence of the body factor"),
    KitParam("KPINV", 0, "Inverse of the body factor of the poly-silicon gate"),
    KitParam("PHIBR", 0.95, "Surface potential at the onset of strong inversion of the reference transistor"),
    KitParam("SLPHIB", 0, "Coefficient of the length dependence of the surface potential"),
    KitParam("SL2PHIB", 0, "Second coefficient of the length dependence of the surface potential"),
    KitParam("SWPHIB", 0, "Coefficient of the width dependence of the surface potential"),
    KitParam("BETSQ", 0.0003709, 0.000115, "Gain factor of an infinite square transistor"),
    KitParam("ETABET", 1.3, 0.5, "Exponent of the temperature dependence of the gain factor"),
    KitParam("FBET1", 0, "Relative mobility decrease due to the first lateral profile"),
    KitParam("LP1", 8e-07, "Characteristic length of the first lateral profile"),
    KitParam("FBET2", 0, "Relative mobility decrease due to the second lateral profile"),
    KitParam("LP2", 8e-07, "Characteristic length of the second lateral profile"),
    KitParam("THESRR", 0.4, 0.73, "Surface roughness mobility reduction coefficient of the reference transistor"),
    KitParam("SWTHESR", 0, "Coefficient of the width dependence of the surface roughness scattering"),
    KitParam("THEPHR", 0.0129, 0.001, "Phonon mobility reduction coefficient of the reference transistor"),
    KitParam("ETAPH", 1.35, "Exponent of the temperature dependence of the phonon scattering"),
    KitParam("SWTHEPH", 0, "Coefficient of the width dependence of the phonon scattering"),
    KitParam("ETAMOBR", 1.4, 3, "Effective field parameter of the reference transistor"),
    KitParam("STETAMOB", 0, "Temperature coefficient of the effective field parameter"),
    KitParam("SWETAMOB", 0, "Coefficient of the width dependence of the effective field parameter"),
    KitParam("NUR", 2, "Exponent of the field dependence of the mobility at the reference temperature"),
    KitParam("NUEXP", 5.25, 3.23, "Exponent of the temperature dependence of the mobility field exponent"),
    KitParam("THERR", 0.155, 0.08, "Series resistance coefficient of the reference transistor"),
    KitParam("ETAR", 0.95, 0.4, "Exponent of the temperature dependence of the series resistance"),
    KitParam("SWTHER", 0, "Coefficient of the width dependence of the series resistance"),
    KitParam("THER1", 0, "Numerator of the gate voltage dependent part of the series resistance"),
    KitParam("THER2", 1, "Denominator of the gate voltage dependent part of the series resistance"),
    KitParam("THESATR", 0.5, 0.2, "Velocity saturation parameter of the reference transistor"),
    KitParam("SLTHESAT", 1, "Coefficient of the length dependence of velocity saturation"),
    KitParam("THESATEXP", 1, "Exponent of the length dependence of velocity saturation"),
    KitParam("ETASAT", 1.04, 0.86, "Exponent of the temperature dependence of velocity saturation"),
    KitParam("SWTHESAT", 0, "Coefficient of the width dependence of velocity saturation"),
    KitParam("THETHR", 0.001, 0.0005, "Self-heating coefficient of the reference transistor"),
    KitParam("THETHEXP", 1, "Exponent of the length dependence of self-heating"),
    KitParam("SWTHETH", 0, "Coefficient of the width dependence of self-heating"),
    KitParam("SDIBLO", 0.0001, 1e-05, "Drain-induced barrier lowering parameter"),
    KitParam("SDIBLEXP", 1.35, "Exponent of the length dependence of drain-induced barrier lowering"),
    KitParam("MOR", 0, "Short-channel subthreshold slope parameter of the reference transistor"),
    KitParam("MOEXP", 1.34, "Exponent of the length dependence of the subthreshold slope parameter"),
    KitParam("SSFR", 0.00625, "Static feedback parameter of the reference transistor"),
    KitParam("SLSSF", 1, "Coefficient of the length dependence of static feedback"),
    KitParam("SWSSF", 0, "Coefficient of the width dependence of static feedback"),
    KitParam("ALPR", 0.01, "Channel length modulation factor of the reference transistor"),
    KitParam("SLALP", 1, "Coefficient of the length dependence of channel length modulation"),
    KitParam("ALPEXP", 1, "Exponent of the length dependence of channel length modulation"),
    KitParam("SWALP", 0, "Coefficient of the width dependence of channel length modulation"),
    KitParam("VP", 0.05, "Characteristic voltage of the channel length modulation"),
    KitParam("LMIN", 1.5e-07, "Minimum effective channel length of the technology"),
    KitParam("A1R", 6, "Weak-avalanche factor of the reference transistor"),
    KitParam("STA1", 0, "Temperature coefficient of the weak-avalanche factor"),
    KitParam("SLA1", 0, "Coefficient of the length dependence of the weak-avalanche factor"),
    KitParam("SWA1", 0, "Coefficient of the width dependence of the weak-avalanche factor"),
    KitParam("A2R", 38, "Weak-avalanche exponent of the reference transistor"),
    KitParam("SLA2", 0, "Coefficient of the length dependence of the weak-avalanche exponent"),
    KitParam("SWA2", 0, "Coefficient of the width dependence of the weak-avalanche exponent"),
    KitParam("A3R", 1, "Weak-avalanche voltage factor of the reference transistor"),
    KitParam("SLA3", 0, "Coefficient of the length dependence of the weak-avalanche voltage factor"),
    KitParam("SWA3", 0, "Coefficient of the width dependence of the weak-avalanche voltage factor"),
    KitParam("IGINVR", 0, "Gain factor of the gate tunneling current in inversion of the reference transistor"),
    KitParam("BINV", 48, 87.5, "Probability factor of the intrinsic gate tunneling current in inversion"),
    KitParam("IGACCR", 0, "Gain factor of the gate tunneling current in accumulation of the reference transistor"),
    KitParam("BACC", 48, "Probability factor of the intrinsic gate tunneling current in accumulation"),
    KitParam("VFBOV", 0, "Flat-band voltage of the source and drain overlaps"),
    KitParam("KOV", 2.5, "Body factor of the source and drain overlaps"),
    KitParam("IGOVR", 0, "Gain factor of the overlap tunneling current of the reference transistor"),
    KitParam("TOX", 3.2e-09, "Gate oxide thickness"),
    KitParam("COL", 3.2e-16, "Gate overlap capacitance per unit channel width"),
    KitParam("GATENOISE", 0, "Flag for the induced gate thermal noise"),
    KitParam("NTR", 2.4e-20, "Thermal noise coefficient of the reference transistor"),
    KitParam("NFAR", 1.573e+23, 3.825e+24, "First flicker noise coefficient of the reference transistor"),
    KitParam("NFBR", 4752000000, 1015000000, "Second flicker noise coefficient of the reference transistor"),
    KitParam("NFCR", 0, 7.3e-08, "Third flicker noise coefficient of the reference transistor"),
    KitParam("DTA", 0, "Difference between the device and the ambient temperature"),
    KitInstance("L", 2e-06, "Drawn channel length"),
    KitInstance("W", 1e-05, "Drawn channel width"),
    KitMultiplier(),
};

// MOS Model 11.01 and 11.02, electrical: the model parameters (indices 1 to 55).
#define MOS11_ELECTRICAL_ROWS \
    KitParam("TR", 21, "Reference temperature"), \
    KitParam("VFB", -1.05, "Flat-band voltage at the reference temperature"), \
    KitParam("STVFB", 0.0005, "Temperature coefficient of the flat-band voltage"), \
    KitParam("KO", 0.5, "Body factor"), \
    KitParam("KPINV", 0, "Inverse of the body factor of the poly-silicon gate"), \
    KitParam("PHIB", 0.95, "Surface potential at the onset of strong inversion"), \
    KitParam("STPHIB", -0.00085, "Temperature coefficient of the surface potential"), \
    KitParam("BET", 0.0019215, 0.0003814, "Gain factor"), \
    KitParam("ETABET", 1.3, 0.5, "Exponent of the temperature dependence of the gain factor"), \
    KitParam("THESR", 0.3562, 0.73, "Coefficient of the mobility reduction due to surface roughness scattering"), \
    KitParam("ETASR", 0.65, 0.5, "Exponent of the temperature dependence of the surface roughness scattering"), \
    KitParam("THEPH", 0.0129, 0.001, "Coefficient of the mobility reduction due to phonon scattering"), \
    KitParam("ETAPH", 1.35, 3.75, "Exponent of the temperature dependence of the phonon scattering"), \
    KitParam("ETAMOB", 1.4, 3, "Effective field parameter for the dependence on depletion and inversion charge"), \
    KitParam("STETAMOB", 0, "Temperature coefficient of the effective field parameter"), \
    KitParam("NU", 2, "Exponent of the field dependence of the mobility model"), \
    KitParam("NUEXP", 5.25, 3.23, "Exponent of the temperature dependence of the mobility field exponent"), \
    KitParam("THER", 0.0812, 0.079, "Coefficient of the series resistance"), \
    KitParam("ETAR", 0.95, 0.4, "Exponent of the temperature dependence of the series resistance"), \
    KitParam("THER1", 0, "Numerator of the gate voltage dependent part of the series resistance"), \
    KitParam("THER2", 1, "Denominator of the gate voltage dependent part of the series resistance"), \
    KitParam("THESAT", 0.2513, 0.1, "Velocity saturation parameter due to optical and acoustic phonon scattering"), \
    KitParam("ETASAT", 1.04, 0.86, "Exponent of the temperature dependence of velocity saturation"), \
    KitParam("THETH", 1e-05, 0, "Coefficient of self-heating"), \
    KitParam("SDIBL", 0.000853, 3.551e-05, "Drain-induced barrier lowering parameter"), \
    KitParam("MO", 0, "Parameter of the short-channel subthreshold slope"), \
    KitParam("SSF", 0.012, 0.01, "Static feedback parameter"), \
    KitParam("ALP", 0.025, "Factor of the channel length modulation"), \
    KitParam("VP", 0.05, "Characteristic voltage of the channel length modulation"), \
    KitParam("MEXP", 5, "Smoothing factor of the transition to saturation"), \
    KitParam("A1", 6, 6.858, "Factor of the weak-avalanche current"), \
    KitParam("STA1", 0, "Temperature coefficient of the weak-avalanche factor"), \
    KitParam("A2", 38, 57.32, "Exponent of the weak-avalanche current"), \
    KitParam("A3", 0.6, 0.4254, "Factor of the drain-source voltage above which weak avalanche occurs"), \
    KitParam("IGINV", 0, "Gain factor of the intrinsic gate tunneling current in inversion"), \
    KitParam("BINV", 48, 87.5, "Probability factor of the intrinsic gate tunneling current in inversion"), \
    KitParam("IGACC", 0, "Gain factor of the intrinsic gate tunneling current in accumulation"), \
    KitParam("BACC", 48, "Probability factor of the intrinsic gate tunneling current in accumulation"), \
    KitParam("VFBOV", 0, "Flat-band voltage of the source and drain overlaps"), \
    KitParam("KOV", 2.5, "Body factor of the source and drain overlaps"), \
    KitParam("IGOV", 0, "Gain factor of the source and drain overlap tunneling current"), \
    KitParam("AGIDL", 0, "Gain factor of the gate-induced drain leakage"), \
    KitParam("BGIDL", 41, "Probability factor of the gate-induced drain leakage at the reference temperature"), \
    KitParam("STBGIDL", -0.03638, "Temperature coefficient of the gate-induced drain leakage probability factor"), \
    KitParam("CGIDL", 0, "Factor of the lateral field of the gate-induced drain leakage"), \
    KitParam("COX", 2.98e-14, 2.979e-14, "Oxide capacitance of the intrinsic channel"), \
    KitParam("CGDO", 6.392e-15, 6.38e-15, "Oxide capacitance of the gate-drain overlap"), \
    KitParam("CGSO", 6.392e-15, 6.38e-15, "Oxide capacitance of the gate-source overlap"), \
    KitParam("GATENOISE", 0, "Flag for the induced gate thermal noise"), \
    KitParam("NT", 1.62e-20, "Coefficient of the thermal noise"), \
    KitParam("NFA", 8.323e+22, 1.9e+22, "First coefficient of the flicker noise"), \
    KitParam("NFB", 25140000, 5043000, "Second coefficient of the flicker noise"), \
    KitParam("NFC", 0, 3.627e-10, "Third coefficient of the flicker noise"), \
    KitParam("TOX", 3.2e-09, "Gate oxide thickness"), \
    KitParam("DTA", 0, "Difference between the device and the ambient temperature")

// Added by 11.02: Coulomb scattering and gate resistance.
#define MOS1102_ELECTRICAL_ROWS \
    KitParam("CS", 0, "Coefficient of Coulomb scattering"), \
    KitParam("ETACS", 0, "Exponent of the temperature dependence of CS"), \
    KitParam("RG", 0, "Gate resistance")

ModelParamRecord Mos1101ElectricalRecords[] = {
    KitLevel(11011, kMosfetLevelHelp), MOS11_ELECTRICAL_ROWS, KitMultiplier()};

ModelParamRecord Mos1101ElectricalThermalRecords[] = {
    KitLevel(11014, kMosfetLevelHelp), MOS11_ELECTRICAL_ROWS, KIT_THERMAL_ROWS, KitMultiplier()};

ModelParamRecord Mos1102ElectricalRecords[] = {
    KitLevel(11021, kMosfetLevelHelp), MOS11_ELECTRICAL_ROWS, MOS1102_ELECTRICAL_ROWS, KitMultiplier()};

ModelParamRecord Mos1102ElectricalThermalRecords[] = {
    KitLevel(11024, kMosfetLevelHelp), MOS11_ELECTRICAL_ROWS, MOS1102_ELECTRICAL_ROWS, KIT_THERMAL_ROWS,
    KitMultiplier()};

// The drawn gate of the geometrical and binning forms.
#define MOS11_GEOMETRY_INSTANCES \
    KitInstance("L", 2e-06, "Drawn channel length"), \
    KitInstance("W", 1e-05, "Drawn channel width")

// Added by 11.02 before MULT: fingers and gate contacts.
#define MOS1102_FINGER_INSTANCES \
    KitInstance("NF", 1, "Number of fingers"), \
    KitInstance("NGCON", 1, "Number of gate contacts"), \
    KitInstance("XGW", 1e-07, "Distance from the gate contact to the channel edge")

// Added by 11.02 to the geometrical and binning forms: the gate resistance network.
#define MOS1102_GATE_RESISTANCE_ROWS \
    KitParam("RGO", 0, "Gate resistance of the gate electrode outside the channel"), \
    KitParam("RINT", 0, "Contact resistance between silicide and poly-silicon"), \
    KitParam("RVPOLY", 0, "Vertical poly-silicon resistance"), \
    KitParam("RSHG", 0, "Sheet resistance of the gate electrode"), \
    KitParam("DLSIL", 0, "Silicide extension over the physical gate length")

// MOS Model 11.01 and 11.02, geometrical: the model parameters (indices 1 to 91).
#define MOS11_GEOMETRICAL_ROWS \
    KitParam("LVAR", -2.2e-07, "Difference between the actual and the programmed poly-silicon gate length"), \
    KitParam("LAP", 1e-08, "Effective channel length reduction per side due to lateral diffusion"), \
    KitParam("WVAR", -2.5e-08, "Difference between the actual and the programmed field-oxide opening"), \
    KitParam("WOT", 0, "Effective channel width reduction per side"), \
    KitParam("TR", 21, "Reference temperature"), \
    KitParam("VFB", -1.05, "Flat-band voltage at the reference temperature"), \
    KitParam("STVFB", 0.0005, "Temperature coefficient of the flat-band voltage"), \
    KitParam("KOR", 0.5, "Body factor of the reference transistor"), \
    KitParam("SLKO", 0, "Coefficient of the length dependence of the body factor"), \
    KitParam("SL2KO", 0, "Second coefficient of the length dependence of the body factor"), \
    KitParam("SWKO", 0, "Coefficient of the width dependence of the body factor"), \
    KitParam("KPINV", 0, "Inverse of the body factor of the poly-silicon gate"), \
    KitParam("PHIBR", 0.95, "Surface potential at the onset of strong inversion of the reference transistor"), \
    KitParam("STPHIB", -0.00085, "Temperature coefficient of the surface potential"), \
    KitParam("SLPHIB", 0, "Coefficient of the length dependence of the surface potential"), \
    KitParam("SL2PHIB", 0, "Second coefficient of the length dependence of the surface potential"), \
    KitParam("SWPHIB", 0, "Coefficient of the width dependence of the surface potential"), \
    KitParam("BETSQ", 0.0003709, 0.000115, "Gain factor of an infinite square transistor"), \
    KitParam("ETABETR", 1.3, 0.5, \
             "Exponent of the temperature dependence of the gain factor of the reference transistor"), \
    KitParam("SLETABET", 0, "Coefficient of the length dependence of the gain factor temperature exponent"), \
    KitParam("FBET1", 0, "Relative mobility decrease due to the first lateral profile"), \
    KitParam("LP1", 8e-07, "Characteristic length of the first lateral profile"), \
    KitParam("FBET2", 0, "Relative mobility decrease due to the second lateral profile"), \
    KitParam("LP2", 8e-07, "Characteristic length of the second lateral profile"), \
    KitParam("THESRR", 0.4, 0.73, "Surface roughness mobility reduction coefficient of the reference transistor"), \
    KitParam("ETASR", 0.65, 0.5, "Exponent of the temperature dependence of the surface roughness scattering"), \
    KitParam("SWTHESR", 0, "Coefficient of the width dependence of the surface roughness scattering"), \
    KitParam("THEPHR", 0.0129, 0.001, "Phonon mobility reduction coefficient of the reference transistor"), \
    KitParam("ETAPH", 1.35, 3.75, "Exponent of the temperature dependence of the phonon scattering"), \
    KitParam("SWTHEPH", 0, "Coefficient of the width dependence of the phonon scattering"), \
    KitParam("ETAMOBR", 1.4, 3, "Effective field parameter of the reference transistor"), \
    KitParam("STETAMOB", 0, "Temperature coefficient of the effective field parameter"), \
    KitParam("SWETAMOB", 0, "Coefficient of the width dependence of the effective field parameter"), \
    KitParam("NU", 2, "Exponent of the field dependence of the mobility model"), \
    KitParam("NUEXP", 5.25, 3.23, "Exponent of the temperature dependence of the mobility field exponent"), \
    KitParam("THERR", 0.155, 0.08, "Series resistance coefficient of the reference transistor"), \
    KitParam("ETAR", 0.95, 0.4, "Exponent of the temperature dependence of the series resistance"), \
    KitParam("SWTHER", 0, "Coefficient of the width dependence of the series resistance"), \
    KitParam("THER1", 0, "Numerator of the gate voltage dependent part of the series resistance"), \
    KitParam("THER2", 1, "Denominator of the gate voltage dependent part of the series resistance"), \
    KitParam("THESATR", 0.5, 0.2, "Velocity saturation parameter of the reference transistor"), \
    KitParam("ETASAT", 1.04, 0.86, "Exponent of the temperature dependence of velocity saturation"), \
    KitParam("SLTHESAT", 1, "Coefficient of the length dependence of velocity saturation"), \
    KitParam("THESATEXP", 1, "Exponent of the length dependence of velocity saturation"), \
    KitParam("SWTHESAT", 0, "Coefficient of the width dependence of velocity saturation"), \
    KitParam("THETHR", 0.001, 0.0005, "Self-heating coefficient of the reference transistor"), \
    KitParam("THETHEXP", 1, "Exponent of the length dependence of self-heating"), \
    KitParam("SWTHETH", 0, "Coefficient of the width dependence of self-heating"), \
    KitParam("SDIBLO", 0.0001, "Drain-induced barrier lowering parameter"), \
    KitParam("SDIBLEXP", 1.35, "Exponent of the length dependence of drain-induced barrier lowering"), \
    KitParam("MOO", 0, "Short-channel subthreshold slope parameter"), \
    KitParam("MOR", 0, "Short-channel subthreshold slope parameter of the reference transistor"), \
    KitParam("MOEXP", 1.34, "Exponent of the length dependence of the subthreshold slope parameter"), \
    KitParam("SSFR", 0.00625, "Static feedback parameter of the reference transistor"), \
    KitParam("SLSSF", 1, "Coefficient of the length dependence of static feedback"), \
    KitParam("SWSSF", 0, "Coefficient of the width dependence of static feedback"), \
    KitParam("ALPR", 0.01, "Channel length modulation factor of the reference transistor"), \
    KitParam("SLALP", 1, "Coefficient of the length dependence of channel length modulation"), \
    KitParam("ALPEXP", 1, "Exponent of the length dependence of channel length modulation"), \
    KitParam("SWALP", 0, "Coefficient of the width dependence of channel length modulation"), \
    KitParam("VP", 0.05, "Characteristic voltage of the channel length modulation"), \
    KitParam("LMIN", 1.5e-07, "Minimum effective channel length of the technology"), \
    KitParam("A1R", 6, "Weak-avalanche factor of the reference transistor"), \
    KitParam("STA1", 0, "Temperature coefficient of the weak-avalanche factor"), \
    KitParam("SLA1", 0, "Coefficient of the length dependence of the weak-avalanche factor"), \
    KitParam("SWA1", 0, "Coefficient of the width dependence of the weak-avalanche factor"), \
    KitParam("A2R", 38, "Weak-avalanche exponent of the reference transistor"), \
    KitParam("SLA2", 0, "Coefficient of the length dependence of the weak-avalanche exponent"), \
    KitParam("SWA2", 0, "Coefficient of the width dependence of the weak-avalanche exponent"), \
    KitParam("A3R", 1, "Weak-avalanche voltage factor of the reference transistor"), \
    KitParam("SLA3", 0, "Coefficient of the length dependence of the weak-avalanche voltage factor"), \
    KitParam("SWA3", 0, "Coefficient of the width dependence of the weak-avalanche voltage factor"), \
    KitParam("IGINVR", 0, "Gain factor of the gate tunneling current in inversion of the reference transistor"), \
    KitParam("BINV", 48, 87.5, "Probability factor of the intrinsic gate tunneling current in inversion"), \
    KitParam("IGACCR", 0, "Gain factor of the gate tunneling current in accumulation of the reference transistor"), \
    KitParam("BACC", 48, "Probability factor of the intrinsic gate tunneling current in accumulation"), \
    KitParam("VFBOV", 0, "Flat-band voltage of the source and drain overlaps"), \
    KitParam("KOV", 2.5, "Body factor of the source and drain overlaps"), \
    KitParam("IGOVR", 0, "Gain factor of the overlap tunneling current of the reference transistor"), \
    KitParam("AGIDLR", 0, "Gain factor of the gate-induced drain leakage of the reference transistor"), \
    KitParam("BGIDL", 41, "Probability factor of the gate-induced drain leakage at the reference temperature"), \
    KitParam("STBGIDL", -0.03638, "Temperature coefficient of the gate-induced drain leakage probability factor"), \
    KitParam("CGIDL", 0, "Factor of the lateral field of the gate-induced drain leakage"), \
    KitParam("TOX", 3.2e-09, "Gate oxide thickness"), \
    KitParam("COL", 3.2e-16, "Gate overlap capacitance per unit channel width"), \
    KitParam("GATENOISE", 0, "Flag for the induced gate thermal noise"), \
    KitParam("NT", 1.62e-20, "Coefficient of the thermal noise"), \
    KitParam("NFAR", 1.573e+23, 3.825e+24, "First flicker noise coefficient of the reference transistor"), \
    KitParam("NFBR", 4752000000, 1015000000, "Second flicker noise coefficient of the reference transistor"), \
    KitParam("NFCR", 0, 7.3e-08, "Third flicker noise coefficient of the reference transistor"), \
    KitParam("DTA", 0, "Difference between the device and the ambient temperature")

// Added by 11.02 before L: Coulomb scattering and the gate resistance network.
#define MOS1102_GEOMETRICAL_ROWS \
    KitParam("CSR", 0, "Coulomb scattering coefficient of the reference transistor"), \
    KitParam("SLCS", 0, "Coefficient of the length dependence of Coulomb scattering"), \
    KitParam("CSEXP", 1, "Exponent of the length dependence of Coulomb scattering"), \
    KitParam("SWCS", 0, "Coefficient of the width dependence of Coulomb scattering"), \
    KitParam("ETACS", 0, "Exponent of the temperature dependence of CS"), \
    MOS1102_GATE_RESISTANCE_ROWS

ModelParamRecord Mos1101GeometricalRecords[] = {
    KitLevel(11012, kMosfetLevelHelp), MOS11_GEOMETRICAL_ROWS, MOS11_GEOMETRY_INSTANCES,
    KitMultiplier()};

ModelParamRecord Mos1101GeometricalThermalRecords[] = {
    KitLevel(11015, kMosfetLevelHelp), MOS11_GEOMETRICAL_ROWS, KIT_THERMAL_ROWS,
    MOS11_GEOMETRY_INSTANCES, KitMultiplier()};

ModelParamRecord Mos1102GeometricalRecords[] = {
    KitLevel(11022, kMosfetLevelHelp), MOS11_GEOMETRICAL_ROWS, MOS1102_GEOMETRICAL_ROWS,
    MOS11_GEOMETRY_INSTANCES, MOS1102_FINGER_INSTANCES, KitMultiplier()};

ModelParamRecord Mos1102GeometricalThermalRecords[] = {
    KitLevel(11025, kMosfetLevelHelp), MOS11_GEOMETRICAL_ROWS, MOS1102_GEOMETRICAL_ROWS,
    KIT_THERMAL_ROWS, MOS11_GEOMETRY_INSTANCES, MOS1102_FINGER_INSTANCES, KitMultiplier()};

// MOS Model 11.01 and 11.02, binning: the model parameters (indices 1 to 189). A binned parameter X
// has four coefficients: POX (geometry-independent), PLX (length), PWX (width) and PLWX (length times
// width); KIT_BINNED gives the four.
#define MOS11_BINNING_ROWS \
    KitParam("LVAR", -2.2e-07, "Difference between the actual and the programmed poly-silicon gate length"), \
    KitParam("LAP", 1e-08, "Effective channel length reduction per side due to lateral diffusion"), \
    KitParam("WVAR", -2.5e-08, "Difference between the actual and the programmed field-oxide opening"), \
    KitParam("WOT", 0, "Effective channel width reduction per side"), \
    KitParam("TR", 21, "Reference temperature"), \
    KitParam("LMIN", 0, "Minimum channel length of the binning range"), \
    KitParam("LMAX", 1, "Maximum channel length of the binning range"), \
    KitParam("WMIN", 0, "Minimum channel width of the binning range"), \
    KitParam("WMAX", 1, "Maximum channel width of the binning range"), \
    KitParam("VFB", -1.05, "Flat-band voltage at the reference temperature"), \
    KIT_BINNED("KO", 0.5), \
    KitParam("KPINV", 0, "Inverse of the body factor of the poly-silicon gate"), \
    KIT_BINNED("PHIB", 0.95), \
    KIT_BINNED("BET", 0.001922, 0.0003814), \
    KIT_BINNED("THESR", 0.3562, 0.73), \
    KIT_BINNED("THEPH", 0.0129, 0.001), \
    KIT_BINNED("ETAMOB", 1.4, 3), \
    KIT_BINNED("THER", 0.0812, 0.079), \
    KitParam("THER1", 0, "Numerator of the gate voltage dependent part of the series resistance"), \
    KitParam("THER2", 1, "Denominator of the gate voltage dependent part of the series resistance"), \
    KIT_BINNED("THESAT", 0.2513, 0.1), \
    KIT_BINNED("THETH", 1e-05, 0), \
    KIT_BINNED("SDIBL", 0.000853, 3.551e-05), \
    KIT_BINNED("MO", 0), \
    KIT_BINNED("SSF", 0.012, 0.01), \
    KIT_BINNED("ALP", 0.025), \
    KitParam("VP", 0.05, "Characteristic voltage of the channel length modulation"), \
    KIT_BINNED("MEXP", 5), \
    KIT_BINNED("A1", 6, 6.858), \
    KIT_BINNED("A2", 38, 57.32), \
    KIT_BINNED("A3", 0.6, 0.4254), \
    KIT_BINNED("IGINV", 0), \
    KIT_BINNED("BINV", 48, 87.5), \
    KIT_BINNED("IGACC", 0), \
    KIT_BINNED("BACC", 48), \
    KitParam("VFBOV", 0, "Flat-band voltage of the source and drain overlaps"), \
    KitParam("KOV", 2.5, "Body factor of the source and drain overlaps"), \
    KIT_BINNED("IGOV", 0), \
    KIT_BINNED("AGIDL", 0), \
    KIT_BINNED("BGIDL", 41), \
    KIT_BINNED("CGIDL", 0), \
    KitParam("TOX", 3.2e-09, "Gate oxide thickness"), \
    KIT_BINNED("COX", 2.98e-14, 2.979e-14), \
    KIT_BINNED("CGDO", 6.392e-15, 6.38e-15), \
    KIT_BINNED("CGSO", 6.392e-15, 6.38e-15), \
    KitParam("GATENOISE", 0, "Flag for the induced gate thermal noise"), \
    KitParam("NT", 1.62e-20, "Coefficient of the thermal noise"), \
    KIT_BINNED("NFA", 8.323e+22, 1.9e+22), \
    KIT_BINNED("NFB", 25140000, 5043000), \
    KIT_BINNED("NFC", 0, 3.627e-10), \
    KIT_BINNED_AS("TVFB", "STVFB", 0.0005), \
    KIT_BINNED_AS("TPHIB", "STPHIB", -0.00085), \
    KIT_BINNED_AS("TETABET", "ETABET", 1.3, 0.5), \
    KIT_BINNED_AS("TETASR", "ETASR", 0.65, 0.5), \
    KIT_BINNED_AS("TETAPH", "ETAPH", 1.35, 3.75), \
    KIT_BINNED_AS("TETAMOB", "STETAMOB", 0), \
    KitParam("NU", 2, "Exponent of the field dependence of the mobility model"), \
    KIT_BINNED_AS("TNUEXP", "NUEXP", 5.25, 3.23), \
    KIT_BINNED_AS("TETAR", "ETAR", 0.95, 0.4), \
    KIT_BINNED_AS("TETASAT", "ETASAT", 1.04, 0.86), \
    KIT_BINNED_AS("TA1", "STA1", 0), \
    KIT_BINNED_AS("TBGIDL", "STBGIDL", -0.03638), \
    KitParam("DTA", 0, "Difference between the device and the ambient temperature")

// Added by 11.02 before L: Coulomb scattering and the gate resistance network.
#define MOS1102_BINNING_ROWS \
    KIT_BINNED("CS", 0), \
    KIT_BINNED_AS("TETACS", "ETACS", 0), \
    MOS1102_GATE_RESISTANCE_ROWS

ModelParamRecord Mos1101BinningRecords[] = {
    KitLevel(11013, kMosfetLevelHelp), MOS11_BINNING_ROWS, MOS11_GEOMETRY_INSTANCES, KitMultiplier()};

ModelParamRecord Mos1101BinningThermalRecords[] = {
    KitLevel(11016, kMosfetLevelHelp), MOS11_BINNING_ROWS, KIT_THERMAL_ROWS, MOS11_GEOMETRY_INSTANCES,
    KitMultiplier()};

ModelParamRecord Mos1102BinningRecords[] = {
    KitLevel(11023, kMosfetLevelHelp), MOS11_BINNING_ROWS, MOS1102_BINNING_ROWS,
    MOS11_GEOMETRY_INSTANCES, MOS1102_FINGER_INSTANCES, KitMultiplier()};

ModelParamRecord Mos1102BinningThermalRecords[] = {
    KitLevel(11026, kMosfetLevelHelp), MOS11_BINNING_ROWS, MOS1102_BINNING_ROWS, KIT_THERMAL_ROWS,
    MOS11_GEOMETRY_INSTANCES, MOS1102_FINGER_INSTANCES, KitMultiplier()};

// MOS Model 20.01, electrical: the model parameters (indices 1 to 44).
#define MOS2001_ELECTRICAL_ROWS \
    KitParam("TREF", 25, "Reference temperature"), \
    KitParam("VFB", -1.05, "Flat-band voltage of the channel region at the reference temperature"), \
    KitParam("STVFB", 0.0005, "Temperature coefficient of the flat-band voltage of the channel region"), \
    KitParam("VFBD", -1.05, "Flat-band voltage of the drift region at the reference temperature"), \
    KitParam("STVFBD", 0.0005, "Temperature coefficient of the flat-band voltage of the drift region"), \
    KitParam("KO", 0.5, "Body factor of the channel region"), \
    KitParam("KOD", 1, "Body factor of the drift region"), \
    KitParam("PHIB", 0.86, "Surface potential at the onset of strong inversion of the channel region"), \
    KitParam("STPHIB", -0.00085, "Temperature coefficient of the surface potential of the channel region"), \
    KitParam("PHIBD", 0.78, "Surface potential at the onset of strong inversion of the drift region"), \
    KitParam("STPHIBD", -0.00085, "Temperature coefficient of the surface potential of the drift region"), \
    KitParam("BET", 0.001, "Gain factor of the channel region"), \
    KitParam("ETABET", 1.6, "Exponent of the temperature dependence of the channel gain factor"), \
    KitParam("BETACC", 0.001, "Gain factor of the drift region in accumulation"), \
    KitParam("ETABETACC", 1.5, "Exponent of the temperature dependence of the accumulation gain factor"), \
    KitParam("RD", 1, "Resistance of the drift region at zero bias"), \
    KitParam("ETARD", 1.5, "Exponent of the temperature dependence of the drift region resistance"), \
    KitParam("LAMD", 0.2, "Quotient of the depletion layer thickness and the drift region thickness at zero bias"), \
    KitParam("THE1", 0.1, "Coefficient of the mobility reduction due to the gate-induced field"), \
    KitParam("THE1ACC", 0.2, "Coefficient of the mobility reduction due to the gate-induced field in accumulation"), \
    KitParam("THE2", 0, "Coefficient of the mobility reduction due to the back-bias"), \
    KitParam("THE3", 0, "Coefficient of the mobility reduction due to the lateral field"), \
    KitParam("ETATHE3", 1, "Exponent of the temperature dependence of the lateral field mobility reduction"), \
    KitParam("MEXP", 2, "Smoothing factor of the transition to saturation"), \
    KitParam("ALP", 0.01, "Factor of the channel length modulation"), \
    KitParam("VP", 0.1, "Characteristic voltage of the channel length modulation"), \
    KitParam("SDIBL", 0.001, "Drain-induced barrier lowering parameter"), \
    KitParam("MSDIBL", 3, "Exponent of the drain-induced barrier lowering dependence on the back-bias"), \
    KitParam("MO", 0, "Parameter of the short-channel subthreshold slope"), \
    KitParam("SSF", 0.001, "Static feedback parameter"), \
    KitParam("A1", 10, "Factor of the weak-avalanche current"), \
    KitParam("STA1", 0, "Temperature coefficient of the weak-avalanche factor"), \
    KitParam("A2", 30, "Exponent of the weak-avalanche current"), \
    KitParam("A3", 0.5, "Factor of the drain-source voltage above which weak avalanche occurs"), \
    KitParam("COX", 1e-14, "Oxide capacitance of the intrinsic channel region"), \
    KitParam("COXD", 1e-14, "Oxide capacitance of the intrinsic drift region"), \
    KitParam("CGDO", 1e-15, "Oxide capacitance of the gate-drain overlap"), \
    KitParam("CGSO", 1e-15, "Oxide capacitance of the gate-source overlap"), \
    KitParam("NT", 1.656e-20, "Coefficient of the thermal noise"), \
    KitParam("NFA", 7.15e+22, "First coefficient of the flicker noise"), \
    KitParam("NFB", 21600000, "Second coefficient of the flicker noise"), \
    KitParam("NFC", 0, "Third coefficient of the flicker noise"), \
    KitParam("TOX", 5e-08, "Gate oxide thickness"), \
    KitParam("DTA", 0, "Difference between the device and the ambient temperature")

ModelParamRecord Mos2001ElectricalRecords[] = {
    KitLevel(20011, kMosfetLevelHelp), MOS2001_ELECTRICAL_ROWS, KitMultiplier()};

ModelParamRecord Mos2001ElectricalThermalRecords[] = {
    KitLevel(20014, kMosfetLevelHelp), MOS2001_ELECTRICAL_ROWS, KIT_THERMAL_ROWS, KitMultiplier()};

// MOS Model 20.01, geometrical: the model parameters (indices 1 to 52).
#define MOS2001_GEOMETRICAL_ROWS \
    KitParam("WVAR", 0, "Difference between the actual and the programmed channel width"), \
    KitParam("WDVAR", 0, "Difference between the actual and the programmed drift region width"), \
    KitParam("TREF", 25, "Reference temperature"), \
    KitParam("VFB", -1.05, "Flat-band voltage of the channel region at the reference temperature"), \
    KitParam("STVFB", 0.0005, "Temperature coefficient of the flat-band voltage of the channel region"), \
    KitParam("VFBD", -1.05, "Flat-band voltage of the drift region at the reference temperature"), \
    KitParam("STVFBD", 0.0005, "Temperature coefficient of the flat-band voltage of the drift region"), \
    KitParam("KOR", 0.5, "Body factor of the channel region of the reference transistor"), \
    KitParam("SWKO", 0, "Coefficient of the width dependence of the channel body factor"), \
    KitParam("KODR", 1, "Body factor of the drift region of the reference transistor"), \
    KitParam("SWKOD", 0, "Coefficient of the width dependence of the drift region body factor"), \
    KitParam("PHIB", 0.86, "Surface potential at the onset of strong inversion of the channel region"), \
    KitParam("STPHIB", -0.00085, "Temperature coefficient of the surface potential of the channel region"), \
    KitParam("PHIBD", 0.78, "Surface potential at the onset of strong inversion of the drift region"), \
    KitParam("STPHIBD", -0.00085, "Temperature coefficient of the surface potential of the drift region"), \
    KitParam("BETW", 5e-05, "Gain factor of the channel region per unit width"), \
    KitParam("ETABET", 1.6, "Exponent of the temperature dependence of the channel gain factor"), \
    KitParam("BETACCW", 5e-05, "Gain factor of the drift region in accumulation per unit width"), \
    KitParam("ETABETACC", 1.5, "Exponent of the temperature dependence of the accumulation gain factor"), \
    KitParam("RDW", 2e-05, "Resistance of the drift region at zero bias times unit width"), \
    KitParam("ETARD", 1.5, "Exponent of the temperature dependence of the drift region resistance"), \
    KitParam("LAMD", 0.2, "Quotient of the depletion layer thickness and the drift region thickness at zero bias"), \
    KitParam("THE1R", 0.1, "Gate-induced field mobility reduction of the reference transistor"), \
    KitParam("SWTHE1", 0, "Coefficient of the width dependence of THE1"), \
    KitParam("THE1ACC", 0.2, "Coefficient of the mobility reduction due to the gate-induced field in accumulation"), \
    KitParam("THE2R", 0, "Back-bias mobility reduction of the reference transistor"), \
    KitParam("SWTHE2", 0, "Coefficient of the width dependence of THE2"), \
    KitParam("THE3R", 0, "Lateral field mobility reduction of the reference transistor"), \
    KitParam("ETATHE3", 1, "Exponent of the temperature dependence of the lateral field mobility reduction"), \
    KitParam("SWTHE3", 0, "Coefficient of the width dependence of THE3"), \
    KitParam("MEXP", 2, "Smoothing factor of the transition to saturation"), \
    KitParam("ALP", 0.01, "Factor of the channel length modulation"), \
    KitParam("VP", 0.1, "Characteristic voltage of the channel length modulation"), \
    KitParam("SDIBL", 0.001, "Drain-induced barrier lowering parameter"), \
    KitParam("MSDIBL", 3, "Exponent of the drain-induced barrier lowering dependence on the back-bias"), \
    KitParam("MO", 0, "Parameter of the short-channel subthreshold slope"), \
    KitParam("SSF", 0.001, "Static feedback parameter"), \
    KitParam("A1R", 10, "Weak-avalanche factor of the reference transistor"), \
    KitParam("STA1", 0, "Temperature coefficient of the weak-avalanche factor"), \
    KitParam("SWA1", 0, "Coefficient of the width dependence of the weak-avalanche factor"), \
    KitParam("A2", 30, "Exponent of the weak-avalanche current"), \
    KitParam("A3", 0.5, "Factor of the drain-source voltage above which weak avalanche occurs"), \
    KitParam("COXW", 0.0005, "Oxide capacitance of the channel region per unit width"), \
    KitParam("COXDW", 0.0005, "Oxide capacitance of the drift region per unit width"), \
    KitParam("CGDOW", 5e-11, "Gate-drain overlap capacitance per unit width"), \
    KitParam("CGSOW", 5e-11, "Gate-source overlap capacitance per unit width"), \
    KitParam("NT", 1.656e-20, "Coefficient of the thermal noise"), \
    KitParam("NFAW", 3.6e+27, "First coefficient of the flicker noise per unit width"), \
    KitParam("NFBW", 1.08e+12, "Second coefficient of the flicker noise per unit width"), \
    KitParam("NFCW", 0, "Third coefficient of the flicker noise per unit width"), \
    KitParam("TOX", 5e-08, "Gate oxide thickness"), \
    KitParam("DTA", 0, "Difference between the device and the ambient temperature")

ModelParamRecord Mos2001GeometricalRecords[] = {
    KitLevel(20012, kMosfetLevelHelp),
    MOS2001_GEOMETRICAL_ROWS,
    KitInstance("W", 2e-05, "Drawn channel width"),
    KitInstance("WD", 2e-05, "Drawn width of the drift region"),
    KitMultiplier(),
};

ModelParamRecord Mos2001GeometricalThermalRecords[] = {
    KitLevel(20015, kMosfetLevelHelp),
    MOS2001_GEOMETRICAL_ROWS,
    KIT_THERMAL_ROWS,
    KitInstance("W", 2e-05, "Drawn channel width"),
    KitInstance("WD", 2e-05, "Drawn width of the drift region"),
    KitMultiplier(),
};

// MOS Model 20.02: separate avalanche parameters of the channel and drift regions.
ModelParamRecord Mos2002ElectricalRecords[] = {
    KitLevel(20021, kMosfetLevelHelp),
    KitParam("TREF", 25, "Reference temperature"),
    KitParam("VFB", -1.05, "Flat-band voltage of the channel region at the reference temperature"),
    KitParam("STVFB", 0.0005, "Temperature coefficient of the flat-band voltage of the channel region"),
    KitParam("VFBD", -1.05, "Flat-band voltage of the drift region at the reference temperature"),
    KitParam("STVFBD", 0.0005, "Temperature coefficient of the flat-band voltage of the drift region"),
    KitParam("KO", 0.5, "Body factor of the channel region"),
    KitParam("KOD", 1, "Body factor of the drift region"),
    KitParam("PHIB", 0.86, "Surface potential at the onset of strong inversion of the channel region"),
    KitParam("STPHIB", -0.00085, "Temperature coefficient of the surface potential of the channel region"),
    KitParam("PHIBD", 0.78, "Surface potential at the onset of strong inversion of the drift region"),
    KitParam("STPHIBD", -0.00085, "Temperature coefficient of the surface potential of the drift region"),
    KitParam("BET", 0.001, "Gain factor of the channel region"),
    KitParam("ETABET", 1.6, "Exponent of the temperature dependence of the channel gain factor"),
    KitParam("BETACC", 0.001, "Gain factor of the drift region in accumulation"),
    KitParam("ETABETACC", 1.5, "Exponent of the temperature dependence of the accumulation gain factor"),
    KitParam("RD", 1, "Resistance of the drift region at zero bias"),
    KitParam("ETARD", 1.5, "Exponent of the temperature dependence of the drift region resistance"),
    KitParam("LAMD", 0.2, "Quotient of the depletion layer thickness and the drift region thickness at zero bias"),
    KitParam("THE1", 0.1, "Coefficient of the mobility reduction due to the gate-induced field"),
    KitParam("THE1ACC", 0.2, "Coefficient of the mobility reduction due to the gate-induced field in accumulation"),
    KitParam("THE2", 0, "Coefficient of the mobility reduction due to the back-bias"),
    KitParam("THE3", 0, "Coefficient of the mobility reduction due to the lateral field"),
    KitParam("ETATHE3", 1, "Exponent of the temperature dependence of the lateral field mobility reduction"),
    KitParam("MEXP", 2, "Smoothing factor of the transition to saturation"),
    KitParam("THE3D", 0, "Coefficient of the mobility reduction due to the lateral field in the drift region"),
    KitParam("ETATHE3D", 1, "Exponent of the temperature dependence of THE3D"),
    KitParam("MEXPD", 2, "Smoothing factor of the transition to saturation in the drift region"),
    KitParam("ALP", 0.01, "Factor of the channel length modulation"),
    KitParam("VP", 0.1, "Characteristic voltage of the channel length modulation"),
    KitParam("SDIBL", 0.001, "Drain-induced barrier lowering parameter"),
    KitParam("MSDIBL", 3, "Exponent of the drain-induced barrier lowering dependence on the back-bias"),
    KitParam("MO", 0, "Parameter of the short-channel subthreshold slope"),
    KitParam("SSF", 0.001, "Static feedback parameter"),
    KitParam("A1CH", 10, "Weak-avalanche factor of the channel region"),
    KitParam("STA1CH", 0, "Temperature coefficient of the channel weak-avalanche factor"),
    KitParam("A2CH", 30, "Weak-avalanche exponent of the channel region"),
    KitParam("A3CH", 0.5, "Weak-avalanche voltage factor of the channel region"),
    KitParam("A1DR", 10, "Weak-avalanche factor of the drift region"),
    KitParam("STA1DR", 0, "Temperature coefficient of the drift region weak-avalanche factor"),
    KitParam("A2DR", 30, "Weak-avalanche exponent of the drift region"),
    KitParam("A3DR", 0.5, "Weak-avalanche voltage factor of the drift region"),
    KitParam("COX", 1e-14, "Oxide capacitance of the intrinsic channel region"),
    KitParam("COXD", 1e-14, "Oxide capacitance of the intrinsic drift region"),
    KitParam("CGDO", 1e-15, "Oxide capacitance of the gate-drain overlap"),
    KitParam("CGSO", 1e-15, "Oxide capacitance of the gate-source overlap"),
    KitParam("NT", 1.656e-20, "Coefficient of the thermal noise"),
    KitParam("NFA", 7.15e+22, "First coefficient of the flicker noise"),
    KitParam("NFB", 21600000, "Second coefficient of the flicker noise"),
    KitParam("NFC", 0, "Third coefficient of the flicker noise"),
    KitParam("TOX", 5e-08, "Gate oxide thickness"),
    KitParam("DTA", 0, "Difference between the device and the ambient temperature"),
    KitMultiplier(),
};

ModelParamRecord Mos2002GeometricalRecords[] = {
    KitLevel(20022, kMosfetLevelHelp),
    KitParam("WVAR", 0, "Difference between the actual and the programmed channel width"),
    KitParam("WDVAR", 0, "Difference between the actual and the programmed drift region width"),
    KitParam("TREF", 25, "Reference temperature"),
    KitParam("VFB", -1.05, "Flat-band voltage of the channel region at the reference temperature"),
    KitParam("STVFB", 0.0005, "Temperature coefficient of the flat-band voltage of the channel region"),
    KitParam("VFBD", -1.05, "Flat-band voltage of the drift region at the reference temperature"),
    KitParam("STVFBD", 0.0005, "Temperature coefficient of the flat-band voltage of the drift region"),
    KitParam("KOR", 0.5, "Body factor of the channel region of the reference transistor"),
    KitParam("SWKO", 0, "Coefficient of the width dependence of the channel body factor"),
    KitParam("KODR", 1, "Body factor of the drift region of the reference transistor"),
    KitParam("SWKOD", 0, "Coefficient of the width dependence of the drift region body factor"),
    KitParam("PHIB", 0.86, "Surface potential at the onset of strong inversion of the channel region"),
    KitParam("STPHIB", -0.00085, "Temperature coefficient of the surface potential of the channel region"),
    KitParam("PHIBD", 0.78, "Surface potential at the onset of strong inversion of the drift region"),
    KitParam("STPHIBD", -0.00085, "Temperature coefficient of the surface potential of the drift region"),
    KitParam("BETW", 5e-05, "Gain factor of the channel region per unit width"),
    KitParam("ETABET", 1.6, "Exponent of the temperature dependence of the channel gain factor"),
    KitParam("BETACCW", 5e-05, "Gain factor of the drift region in accumulation per unit width"),
    KitParam("ETABETACC", 1.5, "Exponent of the temperature dependence of the accumulation gain factor"),
    KitParam("RDW", 2e-05, "Resistance of the drift region at zero bias times unit width"),
    KitParam("ETARD", 1.5, "Exponent of the temperature dependence of the drift region resistance"),
    KitParam("LAMD", 0.2, "Quotient of the depletion layer thickness and the drift region thickness at zero bias"),
    KitParam("THE1R", 0.1, "Gate-induced field mobility reduction of the reference transistor"),
    KitParam("SWTHE1", 0, "Coefficient of the width dependence of THE1"),
    KitParam("THE1ACC", 0.2, "Coefficient of the mobility reduction due to the gate-induced field in accumulation"),
    KitParam("THE2R", 0, "Back-bias mobility reduction of the reference transistor"),
    KitParam("SWTHE2", 0, "Coefficient of the width dependence of THE2"),
    KitParam("THE3R", 0, "Lateral field mobility reduction of the reference transistor"),
    KitParam("ETATHE3", 1, "Exponent of the temperature dependence of the lateral field mobility reduction"),
    KitParam("SWTHE3", 0, "Coefficient of the width dependence of THE3"),
    KitParam("MEXP", 2, "Smoothing factor of the transition to saturation"),
    KitParam("THE3DR", 0, "Drift region lateral field mobility reduction of the reference transistor"),
    KitParam("ETATHE3D", 1, "Exponent of the temperature dependence of THE3D"),
    KitParam("SWTHE3D", 0, "Coefficient of the width dependence of THE3D"),
    KitParam("MEXPD", 2, "Smoothing factor of the transition to saturation in the drift region"),
    KitParam("ALP", 0.01, "Factor of the channel length modulation"),
    KitParam("VP", 0.1, "Characteristic voltage of the channel length modulation"),
    KitParam("SDIBL", 0.001, "Drain-induced barrier lowering parameter"),
    KitParam("MSDIBL", 3, "Exponent of the drain-induced barrier lowering dependence on the back-bias"),
    KitParam("MO", 0, "Parameter of the short-channel subthreshold slope"),
    KitParam("SSF", 0.001, "Static feedback parameter"),
    KitParam("A1CHR", 10, "Channel weak-avalanche factor of the reference transistor"),
    KitParam("STA1CH", 0, "Temperature coefficient of the channel weak-avalanche factor"),
    KitParam("SWA1CH", 0, "Coefficient of the width dependence of the channel weak-avalanche factor"),
    KitParam("A2CH", 30, "Weak-avalanche exponent of the channel region"),
    KitParam("A3CH", 0.5, "Weak-avalanche voltage factor of the channel region"),
    KitParam("A1DRR", 10, "Drift region weak-avalanche factor of the reference transistor"),
    KitParam("STA1DR", 0, "Temperature coefficient of the drift region weak-avalanche factor"),
    KitParam("SWA1DR", 0, "Coefficient of the width dependence of the drift region weak-avalanche factor"),
    KitParam("A2DR", 30, "Weak-avalanche exponent of the drift region"),
    KitParam("A3DR", 0.5, "Weak-avalanche voltage factor of the drift region"),
    KitParam("COXW", 0.0005, "Oxide capacitance of the channel region per unit width"),
    KitParam("COXDW", 0.0005, "Oxide capacitance of the drift region per unit width"),
    KitParam("CGDOW", 5e-11, "Gate-drain overlap capacitance per unit width"),
    KitParam("CGSOW", 5e-11, "Gate-source overlap capacitance per unit width"),
    KitParam("NT", 1.656e-20, "Coefficient of the thermal noise"),
    KitParam("NFAW", 3.6e+27, "First coefficient of the flicker noise per unit width"),
    KitParam("NFBW", 1.08e+12, "Second coefficient of the flicker noise per unit width"),
    KitParam("NFCW", 0, "Third coefficient of the flicker noise per unit width"),
    KitParam("TOX", 5e-08, "Gate oxide thickness"),
    KitParam("DTA", 0, "Difference between the device and the ambient temperature"),
    KitInstance("W", 2e-05, "Drawn channel width"),
    KitInstance("WD", 2e-05, "Drawn width of the drift region"),
    KitMultiplier(),
};

// The transit time and the temperature model of the channel, which MOS Model 31 and 40 end with.
#define MOS_CHANNEL_TEMPERATURE_ROWS \
    KitParam("TAUSC", 0, "Space charge transit time of the channel"), \
    KitParam("ACH", 0, "Temperature coefficient of the resistivity of the channel"), \
    KitParam("ACHMOD", 0, "Selector of the temperature model of the channel resistivity"), \
    KitParam("ACHRON", 0, "Temperature coefficient of the ohmic resistance"), \
    KitParam("ACHVSAT", 0, "Temperature coefficient of the critical voltage"), \
    KitParam("ACHRSAT", 0, "Temperature coefficient of the space charge resistance"), \
    KitParam("TREF", 25, "Reference temperature"), \
    KitParam("DTA", 0, "Difference between the device and the ambient temperature")

// MOS Model 31: the model parameters (indices 1 to 20).
#define MOS3100_ROWS \
    KitParam("RON", 1, "Ohmic resistance at zero bias"), \
    KitParam("RSAT", 1, "Space charge resistance at zero bias"), \
    KitParam("VSAT", 10, "Critical drain-source voltage for hot carriers"), \
    KitParam("PSAT", 1, "Velocity saturation coefficient"), \
    KitParam("VP", 100, "Pinch-off voltage at zero gate and substrate voltages"), \
    KitParam("TOX", 5e-08, "Gate oxide thickness"), \
    KitParam("DCH", 1e+22, "Doping level of the channel"), \
    KitParam("DSUB", 1e+21, "Doping level of the substrate"), \
    KitParam("VSUB", 0, "Substrate bias at which the parameters were determined"), \
    KitParam("VGAP", 1.206, "Bandgap voltage of the channel"), \
    KitParam("CGATE", 0, "Gate capacitance at zero bias"), \
    KitParam("CSUB", 0, "Substrate capacitance at zero bias"), \
    MOS_CHANNEL_TEMPERATURE_ROWS

ModelParamRecord Mos3100Records[] = {
    KitLevel(31001, kMosfetLevelHelp), MOS3100_ROWS, KitMultiplier()};

ModelParamRecord Mos3100ThermalRecords[] = {
    KitLevel(31004, kMosfetLevelHelp), MOS3100_ROWS, KIT_THERMAL_ROWS, KitMultiplier()};

// MOS Model 40: the model parameters (indices 1 to 18).
#define MOS40_ROWS \
    KitParam("RON", 1, "Ohmic resistance at zero bias"), \
    KitParam("RSAT", 1, "Space charge resistance at zero bias"), \
    KitParam("VSAT", 10, "Critical drain-source voltage for hot carriers"), \
    KitParam("PSAT", 1, "Velocity saturation coefficient"), \
    KitParam("VP", 100, "Pinch-off voltage at zero gate and substrate voltages"), \
    KitParam("TOX", 5e-08, "Gate oxide thickness"), \
    KitParam("DCH", 1e+22, "Doping level of the channel"), \
    KitParam("TBOX", 1e-06, "Buried oxide thickness"), \
    KitParam("CGATE", 0, "Gate capacitance at zero bias"), \
    KitParam("CBOX", 0, "Buried oxide capacitance"), \
    MOS_CHANNEL_TEMPERATURE_ROWS

ModelParamRecord Mos40ElectricalRecords[] = {
    KitLevel(40001, kMosfetLevelHelp), MOS40_ROWS, KitMultiplier()};

ModelParamRecord Mos40ElectricalThermalRecords[] = {
    KitLevel(40004, kMosfetLevelHelp), MOS40_ROWS, KIT_THERMAL_ROWS, KitMultiplier()};

#undef MOS11_ELECTRICAL_ROWS
#undef MOS1102_ELECTRICAL_ROWS
#undef MOS11_GEOMETRY_INSTANCES
#undef MOS1102_FINGER_INSTANCES
#undef MOS11_GEOMETRICAL_ROWS
#undef MOS1102_GATE_RESISTANCE_ROWS
#undef MOS1102_GEOMETRICAL_ROWS
#undef MOS11_BINNING_ROWS
#undef MOS1102_BINNING_ROWS
#undef MOS2001_ELECTRICAL_ROWS
#undef MOS2001_GEOMETRICAL_ROWS
#undef MOS_CHANNEL_TEMPERATURE_ROWS
#undef MOS3100_ROWS
#undef MOS40_ROWS
