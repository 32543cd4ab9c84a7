// Row builders of the parameter tables of the types the compact-model kit computes. The kit receives
// every record by its name, so the names are the kit's own. These records carry no reference values
// (low, middle and high are 0); LEVEL, the instance parameters given on the part and the model
// parameters each have their flags word. The row groups that several tables share are macros (the
// thermal network, a JUNCAP2 junction, the four coefficients of a binned parameter), so that a table
// lists its groups.
#pragma once
#include "models/model_params.h"

constexpr ModelParamRecord KitLevel(double level, const char* help)
{
    return RealParam("LEVEL", level, 'A', 0x161f, help).Middle(0);
}

// A model parameter with one default for both polarities, or a default of each.
constexpr ModelParamRecord KitParam(const char* name, double value, const char* help)
{
    return RealParam(name, value, 'A', 0x10f, help).Middle(0);
}
constexpr ModelParamRecord KitParam(const char* name, double valueN, double valueP, const char* help)
{
    ModelParamRecord r = KitParam(name, valueN, help);
    r.defaultP = valueP;
    return r;
}

// An instance parameter: given on the part, passed to the kit with the model's parameters.
constexpr ModelParamRecord KitInstance(const char* name, double value, const char* help)
{
    return RealParam(name, value, 'A', 0x90f, help).Middle(0);
}

// The number of devices in parallel, an instance parameter of every kit type.
constexpr ModelParamRecord KitMultiplier()
{
    return KitInstance("MULT", 1, "Number of devices in parallel");
}

// The thermal network of a thermal variant, inserted before the first instance parameter.
#define KIT_THERMAL_ROWS                                                        \
    KitParam("RTH", 300, "Thermal resistance"),                                 \
    KitParam("CTH", 3e-9, "Thermal capacitance"),                               \
    KitParam("ATH", 0, "Temperature coefficient of the thermal resistance")

// The JUNCAP2 parameters of one junction, from the zero-bias capacitances to the breakdown; a
// second junction (the drain of a MOSFET) names them with a suffix and says its side in the help.
#define KIT_JUNCAP2_ROWS(suffix, side) \
    KitParam("CJORBOT" suffix, 0.001, "Zero-bias capacitance per unit area of the bottom component" side), \
    KitParam("CJORSTI" suffix, 1e-09, "Zero-bias capacitance per unit length of the STI-edge component" side), \
    KitParam("CJORGAT" suffix, 1e-09, \
             "Zero-bias capacitance per unit length of the gate-edge component" side), \
    KitParam("VBIRBOT" suffix, 1, \
             "Built-in voltage at the reference temperature of the bottom component" side), \
    KitParam("VBIRSTI" suffix, 1, \
             "Built-in voltage at the reference temperature of the STI-edge component" side), \
    KitParam("VBIRGAT" suffix, 1, \
             "Built-in voltage at the reference temperature of the gate-edge component" side), \
    KitParam("PBOT" suffix, 0.5, "Grading coefficient of the bottom component" side), \
    KitParam("PSTI" suffix, 0.5, "Grading coefficient of the STI-edge component" side), \
    KitParam("PGAT" suffix, 0.5, "Grading coefficient of the gate-edge component" side), \
    KitParam("PHIGBOT" suffix, 1.16, "Zero-temperature bandgap voltage of the bottom component" side), \
    KitParam("PHIGSTI" suffix, 1.16, "Zero-temperature bandgap voltage of the STI-edge component" side), \
    KitParam("PHIGGAT" suffix, 1.16, "Zero-temperature bandgap voltage of the gate-edge component" side), \
    KitParam("IDSATRBOT" suffix, 1e-12, \
             "Saturation current density at the reference temperature of the bottom component" side), \
    KitParam("IDSATRSTI" suffix, 1e-18, \
             "Saturation current density at the reference temperature of the STI-edge component" side), \
    KitParam("IDSATRGAT" suffix, 1e-18, \
             "Saturation current density at the reference temperature of the gate-edge component" side), \
    KitParam("CSRHBOT" suffix, 100, "Shockley-Read-Hall prefactor of the bottom component" side), \
    KitParam("CSRHSTI" suffix, 0.0001, "Shockley-Read-Hall prefactor of the STI-edge component" side), \
    KitParam("CSRHGAT" suffix, 0.0001, "Shockley-Read-Hall prefactor of the gate-edge component" side), \
    KitParam("XJUNSTI" suffix, 1e-07, "Junction depth of the STI-edge component" side), \
    KitParam("XJUNGAT" suffix, 1e-07, "Junction depth of the gate-edge component" side), \
    KitParam("CTATBOT" suffix, 100, "Trap-assisted tunneling prefactor of the bottom component" side), \
    KitParam("CTATSTI" suffix, 0.0001, "Trap-assisted tunneling prefactor of the STI-edge component" side), \
    KitParam("CTATGAT" suffix, 0.0001, "Trap-assisted tunneling prefactor of the gate-edge component" side), \
    KitParam("MEFFTATBOT" suffix, 0.25, \
             "Effective mass for trap-assisted tunneling of the bottom component" side), \
    KitParam("MEFFTATSTI" suffix, 0.25, \
             "Effective mass for trap-assisted tunneling of the STI-edge component" side), \
    KitParam("MEFFTATGAT" suffix, 0.25, \
             "Effective mass for trap-assisted tunneling of the gate-edge component" side), \
    KitParam("CBBTBOT" suffix, 1e-12, "Band-to-band tunneling prefactor of the bottom component" side), \
    KitParam("CBBTSTI" suffix, 1e-18, "Band-to-band tunneling prefactor of the STI-edge component" side), \
    KitParam("CBBTGAT" suffix, 1e-18, "Band-to-band tunneling prefactor of the gate-edge component" side), \
    KitParam("FBBTRBOT" suffix, 1000000000, \
             "Band-to-band tunneling field at the reference temperature, bottom component" side), \
    KitParam("FBBTRSTI" suffix, 1000000000, \
             "Band-to-band tunneling field at the reference temperature, STI-edge component" side), \
    KitParam("FBBTRGAT" suffix, 1000000000, \
             "Band-to-band tunneling field at the reference temperature, gate-edge component" side), \
    KitParam("STFBBTBOT" suffix, -0.001, \
             "Temperature scaling of the band-to-band tunneling field of the bottom component" side), \
    KitParam("STFBBTSTI" suffix, -0.001, \
             "Temperature scaling of the band-to-band tunneling field of the STI-edge component" side), \
    KitParam("STFBBTGAT" suffix, -0.001, \
             "Temperature scaling of the band-to-band tunneling field of the gate-edge component" side), \
    KitParam("VBRBOT" suffix, 10, "Breakdown voltage of the bottom component" side), \
    KitParam("VBRSTI" suffix, 10, "Breakdown voltage of the STI-edge component" side), \
    KitParam("VBRGAT" suffix, 10, "Breakdown voltage of the gate-edge component" side), \
    KitParam("PBRBOT" suffix, 4, "Breakdown onset tuning parameter of the bottom component" side), \
    KitParam("PBRSTI" suffix, 4, "Breakdown onset tuning parameter of the STI-edge component" side), \
    KitParam("PBRGAT" suffix, 4, "Breakdown onset tuning parameter of the gate-edge component" side)

// The four coefficients of a binned parameter of the binning forms: PO<name> (the geometry-independent
// part, with the default or the N and P defaults given) and PL<name>, PW<name> and PLW<name> (its
// length, width and length-times-width dependence, 0); their help texts name the parameter as shown.
#define KIT_BINNED_AS(name, shown, ...)                                                             \
    KitParam("PO" name, __VA_ARGS__, "Geometry-independent part of " shown),                       \
    KitParam("PL" name, 0, "Coefficient of the length dependence of " shown),                      \
    KitParam("PW" name, 0, "Coefficient of the width dependence of " shown),                       \
    KitParam("PLW" name, 0, "Coefficient of the length times width dependence of " shown)
#define KIT_BINNED(name, ...) KIT_BINNED_AS(name, name, __VA_ARGS__)
