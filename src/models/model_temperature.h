// The temperature at which a model's devices work, and the temperature its parameters were
// measured at.
//
// Every model type with temperature references has four consecutive parameters, starting at the
// type's tempParamIndex: T_MEASURED, T_ABS, T_REL_GLOBAL, T_REL_LOCAL (all not given by default).
// Device temperature (degrees Celsius), first rule that applies:
//   T_ABS given                      -> T_ABS
//   T_REL_GLOBAL given               -> run temperature + T_REL_GLOBAL
//   T_REL_LOCAL given, AKO parent(s) -> T_ABS of the nearest AKO ancestor that gives one
//                                       + T_REL_LOCAL (CThread::AKORelativeTemperature)
//   otherwise                        -> run temperature
// Nominal (measurement) temperature: T_MEASURED when given, else the run's TNOM option.
#pragma once

class CThread;
struct CModel;

// The value slots of a type's four temperature references; all -1 when the type has none.
struct CTempRefSlots {
    int measured = -1;    // T_MEASURED
    int absolute = -1;    // T_ABS
    int relGlobal = -1;   // T_REL_GLOBAL
    int relLocal = -1;    // T_REL_LOCAL
    bool Present() const { return measured >= 0; }
};
CTempRefSlots ModelTempRefSlots(int modelType);

// True when the slot exists and holds a value (not NOT_GIVEN).
bool ModelValueGiven(const CModel& model, int index);

// The complete model the model names as its AKO parent (searched among the run's models of the same
// type first, then of every type); null when it has none or the parent is not in the run.
const CModel* FindAkoParent(const CThread& run, const CModel& model);

// The device temperature of the model's devices in degrees Celsius (rules above); a null model, or a
// type without temperature references, gives the run temperature.
double ModelDeviceTemperature(const CThread& run, const CModel* model, double runCelsius);

// The nominal temperature of the model in degrees Celsius (rule above); a null model gives TNOM.
double ModelNominalTemperature(const CThread& run, const CModel* model);

// Degrees Celsius to kelvin.
inline constexpr double kCelsiusToKelvin = 273.15;
