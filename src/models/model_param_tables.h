// The record arrays of the model types, each declared with its record count and defined in the file
// of its family (model_table_<family>.cpp); see model_params.h for how a table is written. The
// declared count is checked against the definition by the compiler.
#pragma once
#include "models/model_params.h"

#include <array>

// model_table_opamp.cpp
extern std::array<ModelParamRecord, 24> OpampRecords;
// model_table_diode.cpp
extern std::array<ModelParamRecord, 31> DiodeRecords;
// model_table_bipolar.cpp
extern std::array<ModelParamRecord, 62> BipolarRecords;
extern const std::array<ModelParamAlias, 13> BipolarAliases;
// model_table_mosfet.cpp
extern std::array<ModelParamRecord, 58> MosfetRecords;
extern const std::array<ModelParamAlias, 1> MosfetAliases;
// model_table_jfet.cpp
extern std::array<ModelParamRecord, 25> JfetRecords;
extern std::array<ModelParamRecord, 36> GaAsFetRecords;
// model_table_sources.cpp
extern std::array<ModelParamRecord, 7> PulseRecords;
extern std::array<ModelParamRecord, 7> SineRecords;
extern std::array<ModelParamRecord, 9> TlineRecords;
extern const std::array<ModelParamAlias, 1> TlineAliases;
// model_table_passive.cpp
extern std::array<ModelParamRecord, 11> ResistorRecords;
extern std::array<ModelParamRecord, 12> CapacitorRecords;
extern std::array<ModelParamRecord, 11> InductorRecords;
extern std::array<ModelParamRecord, 6> VSwitchRecords;
extern std::array<ModelParamRecord, 6> ISwitchRecords;
extern std::array<ModelParamRecord, 7> CoreRecords;
// model_table_ekv.cpp
extern std::array<ModelParamRecord, 85> EkvRecords;
extern const ModelParamAlias EkvAliases[2];
// model_table_igbt.cpp
extern std::array<ModelParamRecord, 21> IgbtRecords;
// model_table_parker_skellern.cpp
extern std::array<ModelParamRecord, 50> ParkerSkellernRecords;
// model_table_bsim12.cpp
extern std::array<ModelParamRecord, 98> Bsim1Records;
extern const ModelParamAlias Bsim1Aliases[10];
extern std::array<ModelParamRecord, 154> Bsim2Records;
extern const ModelParamAlias Bsim2Aliases[10];
// model_table_digital.cpp
extern std::array<ModelParamRecord, 64> DOutputRecords;
extern std::array<ModelParamRecord, 82> DInputRecords;
extern std::array<ModelParamRecord, 9> UAdcRecords;
extern std::array<ModelParamRecord, 3> UDacRecords;
extern std::array<ModelParamRecord, 6> UGateRecords;
extern std::array<ModelParamRecord, 18> UTGateRecords;
extern std::array<ModelParamRecord, 30> UEffRecords;
extern std::array<ModelParamRecord, 33> UGffRecords;
extern std::array<ModelParamRecord, 3> UDlyRecords;
extern std::array<ModelParamRecord, 10> UPldRecords;
extern std::array<ModelParamRecord, 18> URomRecords;
extern std::array<ModelParamRecord, 36> URamRecords;
extern std::array<ModelParamRecord, 1> UBgtRecords;  // no parameters: one empty row for the record pointer
extern std::array<ModelParamRecord, 21> UIoRecords;
// model_table_bsim3.cpp
extern std::array<ModelParamRecord, 421> Bsim3Records;
extern const ModelParamAlias Bsim3Aliases[6];
// model_table_bsim4.cpp
extern std::array<ModelParamRecord, 885> Bsim4Records;
extern const std::array<ModelParamAlias, 4> Bsim4Aliases;
// model_table_kit_bipolar.cpp
extern ModelParamRecord Mextram504Records[81];
extern ModelParamRecord Mextram504ThermalRecords[84];
extern ModelParamRecord ModellaRecords[62];
extern ModelParamRecord ModellaThermalRecords[65];
extern ModelParamRecord JuncapRecords[29];
extern ModelParamRecord Juncap2Records[53];
// model_table_kit_mos.cpp
extern ModelParamRecord Mos1100ElectricalRecords[42];
extern ModelParamRecord Mos1100GeometricalRecords[89];
extern ModelParamRecord Mos1101ElectricalRecords[57];
extern ModelParamRecord Mos1101GeometricalRecords[95];
extern ModelParamRecord Mos1101BinningRecords[193];
extern ModelParamRecord Mos1101ElectricalThermalRecords[60];
extern ModelParamRecord Mos1101GeometricalThermalRecords[98];
extern ModelParamRecord Mos1101BinningThermalRecords[196];
extern ModelParamRecord Mos1102ElectricalRecords[60];
extern ModelParamRecord Mos1102GeometricalRecords[108];
extern ModelParamRecord Mos1102BinningRecords[209];
extern ModelParamRecord Mos1102ElectricalThermalRecords[63];
extern ModelParamRecord Mos1102GeometricalThermalRecords[111];
extern ModelParamRecord Mos1102BinningThermalRecords[212];
extern ModelParamRecord Mos2001ElectricalRecords[46];
extern ModelParamRecord Mos2001GeometricalRecords[56];
extern ModelParamRecord Mos2001ElectricalThermalRecords[49];
extern ModelParamRecord Mos2001GeometricalThermalRecords[59];
extern ModelParamRecord Mos2002ElectricalRecords[53];
extern ModelParamRecord Mos2002GeometricalRecords[65];
extern ModelParamRecord Mos3100Records[22];
extern ModelParamRecord Mos3100ThermalRecords[25];
extern ModelParamRecord Mos40ElectricalRecords[20];
extern ModelParamRecord Mos40ElectricalThermalRecords[23];
// model_table_kit_psp.cpp
extern ModelParamRecord Psp102ElectricalRecords[190];
extern ModelParamRecord Psp102GeometricalRecords[315];
extern ModelParamRecord Psp102BinningRecords[367];
extern ModelParamRecord PspNqs102ElectricalRecords[192];
extern ModelParamRecord PspNqs102GeometricalRecords[317];
extern ModelParamRecord PspNqs102BinningRecords[369];
