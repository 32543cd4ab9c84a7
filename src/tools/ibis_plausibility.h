// The plausibility checks after an IBIS file was read: values that are legal but unlikely for a
// real buffer or package. Package and pin parasitics out of the usual range, a C_comp or a ramp
// time far too large, clamp tables with enormous currents, open-drain models that still drive,
// output models without a pull-up or pull-down table, and waveforms and measurement loads that the
// model's own V-I tables cannot reproduce: the load line of each waveform's fixture (and of Rref to
// Vref) is crossed with the model's low-state and high-state curves (clamps plus pull-down, clamps
// plus pull-up, at absolute voltages), and the crossings are compared with the waveform's DC
// endpoints and with Vmeas.
//
// Nearly all findings are warnings; a waveform endpoint more than 10 % of the swing away from the
// model's voltage is an error. Each check returns 1 when it found nothing; the list runs return
// the number of records with findings.
#pragma once

struct CMPNT;
struct CRV;
struct MODEL;
struct RAMPRATE;
struct RNG;
struct SUBMDL;
struct WVFRM;

int SEM_CheckModels(MODEL* models);
int SEM_CheckModelValues(const MODEL* models);
int SEM_CheckComponents(const CMPNT* components);
int SEM_CheckSubmodels(const SUBMDL* submodels);

// For each of TYP, MIN, MAX given as a number outside [low, high], the warning of the format
// (owner, corner, value, low, high, the three numbers times the display factor).
int SEM_CheckRange(const RNG* value, const char* format, double low, double high, const char* owner, double factor);
// A ramp's time parts above 1 ms; rising is "Rising" or "Falling", kind "Model" or "Sub Model".
int SEM_CheckRampTime(const RAMPRATE* ramp, const char* rising, const char* owner, const char* kind);
// Where the table's curve meets the load line I = (loadVoltage - V) / loadResistance, in *voltage
// and *current: 1, or 0 when there is no such point.
int SEM_LoadLinePoint(const CRV* table, int corner, double loadVoltage, double loadResistance, double* voltage,
                      double* current);
// The corner's waveform endpoint and Vmeas checks of one model.
int SEM_CheckModelCorner(MODEL& model, int corner);
