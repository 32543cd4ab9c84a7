// Row builders of the parameter tables of the types the compact-model kit computes. The kit receives
// every record by its name, so the names are the kit's own. These records carry no reference values
// (low, middle and high are 0); LEVEL, the instance parameters given on the part and the model
// parameters each have their flags word.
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

// The thermal network of a thermal variant, inserted before the first instance parameter.
#define KIT_THERMAL_ROWS                                                        \
    KitParam("RTH", 300, "Thermal resistance"),                                 \
    KitParam("CTH", 3e-9, "Thermal capacitance"),                               \
    KitParam("ATH", 0, "Temperature coefficient of the thermal resistance")
