/*
 * Holds the table of model types and the lookups that turn a keyword, a name or a LEVEL into a
 * type code and back. A type code is simply the row index in the table, and the lookups below
 * carry many of those indices as plain numbers, so inserting or moving a row means changing them
 * too. Choosing a type takes two steps: FindModelType gives the base type for a keyword, then
 * GetModelTypeForLevel picks the row for that base and LEVEL. GetBaseModelType and SelectingLevel
 * go the opposite way, from a row to its base and to a level that selects it. Lookups that find
 * nothing return -1.
 */
#include "models/model_types.h"

#include "models/model_param_tables.h"
#include "support/char_class.h"

#include <algorithm>
#include <cstring>

// One row per model-type code; the comment gives the code. N- and P-type entries of a type share its
// record array. Fields in ModelTypeEntry order: paramCount, valueCount, compKind, params,
// tempParamIndex, keyword, polarity, digitalClass, unsetDefaults, typeFlags, displayName, longName,
// maxNameLength, searchExpression.
constinit ModelTypeEntry ModelTypeTable[kModelTypeCount] = {
    {24, 24, 19, OpampRecords.data(), 20, "OPA", 0, 0, 0, kModelTypeLibrary, "Opamp", "OPAMP", 0, {}},  // 0
    {31, 37, 5, DiodeRecords.data(), 27, "D", 0, 0, 0, kModelTypeLibrary, "Diode", "DIODE", 0, {}},  // 1
    {62, 74, 6, BipolarRecords.data(), 52, "NPN", 0, 0, 0, kModelTypeLibrary, "Bipolar Junction Transistors NPN", "NPN", 0, {}},  // 2
    {58, 63, 9, MosfetRecords.data(), 54, "NMOS", 0, 0, 0, kModelTypeLibrary, "Mosfet NMOS", "NMOS", 0, {}},  // 3
    {25, 31, 25, JfetRecords.data(), 16, "NJF", 0, 0, 0, kModelTypeLibrary, "Jfet NJF", "NJFET", 0, {}},  // 4
    {7, 7, 13, PulseRecords.data(), 0, "PUL", 0, 0, 0, kModelTypeLibrary, "Pulse", "PULSE", 0, {}},  // 5
    {7, 7, 17, SineRecords.data(), 0, "SIN", 0, 0, 0, kModelTypeLibrary, "Sine Source", "SINUSOIDAL", 0, {}},  // 6
    {9, 52, 15, TlineRecords.data(), 0, "TRN", 0, 0, 0, kModelTypeLibrary, "Transmission Line", "Tline", 0, {}},  // 7
    {7, 7, 123, CoreRecords.data(), 0, "CORE", 0, 0, 0, kModelTypeLibrary, "Core", "CORE", 0, {}},  // 8
    {36, 42, 48, GaAsFetRecords.data(), 32, "GASFET", 0, 0, 0, kModelTypeLibrary, "GaAsFET", "GAASFET", 0, {}},  // 9
    {6, 6, 115, VSwitchRecords.data(), 0, "VSWITCH", 0, 0, 0, kModelTypeLibrary, "S", "S", 0, {}},  // 10
    {6, 6, 116, ISwitchRecords.data(), 0, "ISWITCH", 0, 0, 0, kModelTypeLibrary, "W", "W", 0, {}},  // 11
    {12, 12, 4, CapacitorRecords.data(), 5, "CAP", 0, 0, 0, kModelTypeLibrary, "Capacitor", "CAPACITOR", 0, {}},  // 12
    {11, 11, 3, InductorRecords.data(), 5, "IND", 0, 0, 0, kModelTypeLibrary, "Inductor", "INDUCTOR", 0, {}},  // 13
    {11, 11, 2, ResistorRecords.data(), 5, "RES", 0, 0, 0, kModelTypeLibrary, "Resistor", "RESISTOR", 0, {}},  // 14
    {62, 74, 7, BipolarRecords.data(), 52, "PNP", 1, 0, 0, kModelTypeLibrary, "Bipolar Junction Transistors PNP", "PNP", 0, {}},  // 15
    {58, 63, 8, MosfetRecords.data(), 54, "PMOS", 1, 0, 0, kModelTypeLibrary, "Mosfet PMOS", "PMOS", 0, {}},  // 16
    {25, 31, 24, JfetRecords.data(), 16, "PJF", 1, 0, 0, kModelTypeLibrary, "Jfet PJF", "PJFET", 0, {}},  // 17
    {64, 67, 55, DOutputRecords.data(), 0, "DOUTPUT", 0, 2, 0, 0, "Doutput", "", 0, {}},  // 18
    {82, 82, 54, DInputRecords.data(), 0, "DINPUT", 0, 2, 0, 0, "Dinput", "", 0, {}},  // 19
    {9, 10, 56, UAdcRecords.data(), 0, "UADC", 0, 2, 0, 0, "UADC", "", 0, {}},  // 20
    {3, 3, 57, UDacRecords.data(), 0, "UDAC", 0, 2, 0, 0, "UDAC", "", 0, {}},  // 21
    {6, 6, 74, UGateRecords.data(), 0, "UGATE", 0, 1, 1, 0, "UGATE", "", 0, {}},  // 22
    {18, 18, 78, UTGateRecords.data(), 0, "UTGATE", 0, 1, 1, 0, "UTGATE", "", 0, {}},  // 23
    {30, 30, 94, UEffRecords.data(), 0, "UEFF", 0, 1, 1, 0, "UEFF", "", 0, {}},  // 24
    {33, 33, 96, UGffRecords.data(), 0, "UGFF", 0, 1, 1, 0, "UGFF", "", 0, {}},  // 25
    {3, 3, 100, UDlyRecords.data(), 0, "UDLY", 0, 1, 1, 0, "UDLY", "", 0, {}},  // 26
    {10, 10, 101, UPldRecords.data(), 0, "UPLD", 0, 1, 0, 0, "UPLD", "", 0, {}},  // 27
    {18, 18, 113, URomRecords.data(), 0, "UROM", 0, 1, 1, 0, "UROM", "", 0, {}},  // 28
    {36, 36, 114, URamRecords.data(), 0, "URAM", 0, 1, 1, 0, "URAM", "", 0, {}},  // 29
    {0, 0, 118, UBgtRecords.data(), 0, "UBGT", 0, 1, 1, 0, "UBGT", "", 0, {}},  // 30
    {21, 21, 0, UIoRecords.data(), 0, "UIO", 0, 1, 0, 0, "UIO", "", 0, {}},  // 31
    {98, 100, 9, Bsim1Records.data(), 28, "NMOS", 0, 0, 0, kModelTypeLibrary, "BSIM1 NMOS", "NMOS LEVEL 4 (BSIM 1)", 0, {}},  // 32
    {98, 100, 8, Bsim1Records.data(), 28, "PMOS", 1, 0, 0, kModelTypeLibrary, "BSIM1 PMOS", "PMOS LEVEL 4 (BSIM 1)", 0, {}},  // 33
    {154, 160, 9, Bsim2Records.data(), 28, "NMOS", 0, 0, 0, kModelTypeLibrary, "BSIM2 NMOS", "NMOS LEVEL 5 (BSIM 2)", 0, {}},  // 34
    {154, 160, 8, Bsim2Records.data(), 28, "PMOS", 1, 0, 0, kModelTypeLibrary, "BSIM2 PMOS", "PMOS LEVEL 5 (BSIM 2)", 0, {}},  // 35
    {421, 426, 9, Bsim3Records.data(), 36, "NMOS", 0, 0, 0, kModelTypeLibrary, "BSIM3 NMOS", "NMOS LEVEL 8 (BSIM 3)", 0, {}},  // 36
    {421, 426, 8, Bsim3Records.data(), 36, "PMOS", 1, 0, 0, kModelTypeLibrary, "BSIM3 PMOS", "PMOS LEVEL 8 (BSIM 3)", 0, {}},  // 37
    {62, 74, 7, BipolarRecords.data(), 52, "LPNP", 1, 0, 0, 0, "Bipolar Junction Transistors LPNP", "LPNP", 0, {}},  // 38
    {885, 918, 9, Bsim4Records.data(), 1, "NMOS", 0, 0, 0, 0, "BSIM4 NMOS", "NMOS LEVEL 14 (BSIM 4)", 0, {}},  // 39
    {885, 918, 8, Bsim4Records.data(), 1, "PMOS", 1, 0, 0, 0, "BSIM4 PMOS", "PMOS LEVEL 14 (BSIM 4)", 0, {}},  // 40
    {85, 87, 9, EkvRecords.data(), 55, "NMOS", 0, 0, 0, 0, "EKV NMOS", "NMOS LEVEL 44 (EKV)", 0, {}},  // 41
    {85, 87, 8, EkvRecords.data(), 55, "PMOS", 1, 0, 0, 0, "EKV PMOS", "PMOS LEVEL 44 (EKV)", 0, {}},  // 42
    {21, 21, 147, IgbtRecords.data(), 17, "NIGBT", 0, 0, 0, 0, "IGBT", nullptr, 0, {}},  // 43
    {81, 81, 6, Mextram504Records, 0, "NPN", 0, 0, 0, kModelTypeKit, "Mextram 504 NPN", nullptr, 0, {}},  // 44
    {81, 81, 7, Mextram504Records, 0, "PNP", 1, 0, 0, kModelTypeKit, "Mextram 504 PNP", nullptr, 0, {}},  // 45
    {84, 84, 6, Mextram504ThermalRecords, 0, "NPN", 0, 0, 0, kModelTypeThermal | kModelTypeKit, "Mextram 504 NPN Thermal", nullptr, 0, {}},  // 46
    {84, 84, 7, Mextram504ThermalRecords, 0, "PNP", 1, 0, 0, kModelTypeThermal | kModelTypeKit, "Mextram 504 PNP Thermal", nullptr, 0, {}},  // 47
    {62, 62, 7, ModellaRecords, 0, "LPNP", 1, 0, 0, kModelTypeKit, "Modella LPNP", nullptr, 0, {}},  // 48
    {65, 65, 7, ModellaThermalRecords, 0, "LPNP", 1, 0, 0, kModelTypeThermal | kModelTypeKit, "Modella LPNP Thermal", nullptr, 0, {}},  // 49
    {42, 42, 9, Mos1100ElectricalRecords, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS 11.00 Electrical NMOS", nullptr, 0, {}},  // 50
    {42, 42, 8, Mos1100ElectricalRecords, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS 11.00 Electrical PMOS", nullptr, 0, {}},  // 51
    {89, 89, 9, Mos1100GeometricalRecords, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS 11.00 Geometrical NMOS", nullptr, 0, {}},  // 52
    {89, 89, 8, Mos1100GeometricalRecords, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS 11.00 Geometrical PMOS", nullptr, 0, {}},  // 53
    {57, 57, 9, Mos1101ElectricalRecords, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS 11.01 Electrical NMOS", nullptr, 0, {}},  // 54
    {57, 57, 8, Mos1101ElectricalRecords, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS 11.01 Electrical PMOS", nullptr, 0, {}},  // 55
    {95, 95, 9, Mos1101GeometricalRecords, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS 11.01 Geometrical NMOS", nullptr, 0, {}},  // 56
    {95, 95, 8, Mos1101GeometricalRecords, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS 11.01 Geometrical PMOS", nullptr, 0, {}},  // 57
    {193, 193, 9, Mos1101BinningRecords, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS 11.01 Binning NMOS", nullptr, 0, {}},  // 58
    {193, 193, 8, Mos1101BinningRecords, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS 11.01 Binning PMOS", nullptr, 0, {}},  // 59
    {60, 60, 9, Mos1101ElectricalThermalRecords, 0, "NMOS", 0, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 11.01 Electrical Thermal NMOS", nullptr, 0, {}},  // 60
    {60, 60, 8, Mos1101ElectricalThermalRecords, 0, "PMOS", 1, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 11.01 Electrical Thermal PMOS", nullptr, 0, {}},  // 61
    {98, 98, 9, Mos1101GeometricalThermalRecords, 0, "NMOS", 0, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 11.01 Geometrical Thermal NMOS", nullptr, 0, {}},  // 62
    {98, 98, 8, Mos1101GeometricalThermalRecords, 0, "PMOS", 1, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 11.01 Geometrical Thermal PMOS", nullptr, 0, {}},  // 63
    {196, 196, 9, Mos1101BinningThermalRecords, 0, "NMOS", 0, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 11.01 Binning Thermal NMOS", nullptr, 0, {}},  // 64
    {196, 196, 8, Mos1101BinningThermalRecords, 0, "PMOS", 1, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 11.01 Binning Thermal PMOS", nullptr, 0, {}},  // 65
    {60, 60, 9, Mos1102ElectricalRecords, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS 11.02 Electrical NMOS", nullptr, 0, {}},  // 66
    {60, 60, 8, Mos1102ElectricalRecords, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS 11.02 Electrical PMOS", nullptr, 0, {}},  // 67
    {108, 108, 9, Mos1102GeometricalRecords, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS 11.02 Geometrical NMOS", nullptr, 0, {}},  // 68
    {108, 108, 8, Mos1102GeometricalRecords, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS 11.02 Geometrical PMOS", nullptr, 0, {}},  // 69
    {209, 209, 9, Mos1102BinningRecords, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS 11.02 Binning NMOS", nullptr, 0, {}},  // 70
    {209, 209, 8, Mos1102BinningRecords, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS 11.02 Binning PMOS", nullptr, 0, {}},  // 71
    {63, 63, 9, Mos1102ElectricalThermalRecords, 0, "NMOS", 0, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 11.02 Electrical Thermal NMOS", nullptr, 0, {}},  // 72
    {63, 63, 8, Mos1102ElectricalThermalRecords, 0, "PMOS", 1, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 11.02 Electrical Thermal PMOS", nullptr, 0, {}},  // 73
    {111, 111, 9, Mos1102GeometricalThermalRecords, 0, "NMOS", 0, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 11.02 Geometrical Thermal NMOS", nullptr, 0, {}},  // 74
    {111, 111, 8, Mos1102GeometricalThermalRecords, 0, "PMOS", 1, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 11.02 Geometrical Thermal PMOS", nullptr, 0, {}},  // 75
    {212, 212, 9, Mos1102BinningThermalRecords, 0, "NMOS", 0, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 11.02 Binning Thermal NMOS", nullptr, 0, {}},  // 76
    {212, 212, 8, Mos1102BinningThermalRecords, 0, "PMOS", 1, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 11.02 Binning Thermal PMOS", nullptr, 0, {}},  // 77
    {46, 46, 9, Mos2001ElectricalRecords, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS 20.01 Electrical NMOS", nullptr, 0, {}},  // 78
    {46, 46, 8, Mos2001ElectricalRecords, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS 20.01 Electrical PMOS", nullptr, 0, {}},  // 79
    {56, 56, 9, Mos2001GeometricalRecords, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS 20.01 Geometrical NMOS", nullptr, 0, {}},  // 80
    {56, 56, 8, Mos2001GeometricalRecords, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS 20.01 Geometrical PMOS", nullptr, 0, {}},  // 81
    {49, 49, 9, Mos2001ElectricalThermalRecords, 0, "NMOS", 0, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 20.01 Electrical NMOS Thermal", nullptr, 0, {}},  // 82
    {49, 49, 8, Mos2001ElectricalThermalRecords, 0, "PMOS", 1, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 20.01 Electrical PMOS Thermal", nullptr, 0, {}},  // 83
    {59, 59, 9, Mos2001GeometricalThermalRecords, 0, "NMOS", 0, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 20.01 Geometrical NMOS Thermal", nullptr, 0, {}},  // 84
    {59, 59, 8, Mos2001GeometricalThermalRecords, 0, "PMOS", 1, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 20.01 Geometrical PMOS Thermal", nullptr, 0, {}},  // 85
    {53, 53, 9, Mos2002ElectricalRecords, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS 20.02 Electrical NMOS", nullptr, 0, {}},  // 86
    {53, 53, 8, Mos2002ElectricalRecords, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS 20.02 Electrical PMOS", nullptr, 0, {}},  // 87
    {65, 65, 9, Mos2002GeometricalRecords, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS 20.02 Geometrical NMOS", nullptr, 0, {}},  // 88
    {65, 65, 8, Mos2002GeometricalRecords, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS 20.02 Geometrical PMOS", nullptr, 0, {}},  // 89
    {22, 22, 9, Mos3100Records, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS 31.00 NMOS", nullptr, 0, {}},  // 90
    {22, 22, 8, Mos3100Records, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS 31.00 PMOS", nullptr, 0, {}},  // 91
    {25, 25, 9, Mos3100ThermalRecords, 0, "NMOS", 0, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 31.00 Thermal NMOS", nullptr, 0, {}},  // 92
    {25, 25, 8, Mos3100ThermalRecords, 0, "PMOS", 1, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 31.00 Thermal PMOS", nullptr, 0, {}},  // 93
    {20, 20, 9, Mos40ElectricalRecords, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS 40 Electrical NMOS", nullptr, 0, {}},  // 94
    {20, 20, 8, Mos40ElectricalRecords, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS 40 Electrical PMOS", nullptr, 0, {}},  // 95
    {23, 23, 9, Mos40ElectricalThermalRecords, 0, "NMOS", 0, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 40 Electrical Thermal NMOS", nullptr, 0, {}},  // 96
    {23, 23, 8, Mos40ElectricalThermalRecords, 0, "PMOS", 1, 0, 0, kModelTypeThermal | kModelTypeKit, "MOS 40 Electrical Thermal PMOS", nullptr, 0, {}},  // 97
    {190, 191, 9, Psp102ElectricalRecords, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS PSP 102 Electrical NMOS", nullptr, 0, {}},  // 98
    {190, 191, 8, Psp102ElectricalRecords, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS PSP 102 Electrical PMOS", nullptr, 0, {}},  // 99
    {315, 316, 9, Psp102GeometricalRecords, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS PSP 102 Geometrical NMOS", nullptr, 0, {}},  // 100
    {315, 316, 8, Psp102GeometricalRecords, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS PSP 102 Geometrical PMOS", nullptr, 0, {}},  // 101
    {367, 368, 9, Psp102BinningRecords, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS PSP 102 Binning NMOS", nullptr, 0, {}},  // 102
    {367, 368, 8, Psp102BinningRecords, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS PSP 102 Binning PMOS", nullptr, 0, {}},  // 103
    {29, 29, 5, JuncapRecords, 0, "D", 0, 0, 0, kModelTypeKit, "Diode Juncap", nullptr, 0, {}},  // 104
    {53, 53, 5, Juncap2Records, 0, "D", 0, 0, 0, kModelTypeKit, "Diode Juncap 2", nullptr, 0, {}},  // 105
    {192, 193, 9, PspNqs102ElectricalRecords, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS PSP NQS 102 Electrical NMOS", nullptr, 0, {}},  // 106
    {192, 193, 8, PspNqs102ElectricalRecords, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS PSP NQS 102 Electrical PMOS", nullptr, 0, {}},  // 107
    {317, 318, 9, PspNqs102GeometricalRecords, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS PSP NQS 102 Geometrical NMOS", nullptr, 0, {}},  // 108
    {317, 318, 8, PspNqs102GeometricalRecords, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS PSP NQS 102 Geometrical PMOS", nullptr, 0, {}},  // 109
    {369, 370, 9, PspNqs102BinningRecords, 0, "NMOS", 0, 0, 0, kModelTypeKit, "MOS PSP NQS 102 Binning NMOS", nullptr, 0, {}},  // 110
    {369, 370, 8, PspNqs102BinningRecords, 0, "PMOS", 1, 0, 0, kModelTypeKit, "MOS PSP NQS 102 Binning PMOS", nullptr, 0, {}},  // 111
    {50, 57, 48, ParkerSkellernRecords.data(), 22, "GASFET", 0, 0, 0, 0, "GaAsFET Parker-Skellern model", "GaAsFET Parker-Skellern model", 0, {}},  // 112
    {1, 1, 0, nullptr, 0, "PWL", 0, 0, 0, 0, "", "PWL", 0, {}},  // 113
};

namespace {

// Walks both strings in step and stops at the first difference or at the end of the shorter one.
// Both pointers must be non-null and zero-terminated.
bool EqualNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (ToUpperMap(*a) != ToUpperMap(*b))
            return false;
    // The loop also ends when one string is a prefix of the other, so both must be at their
    // terminator to be equal: "S" against "SW" leaves '\0' against 'W' and gives false.
    return *a == *b;
}

// The name a type is known by: the long name where the row has one, otherwise the display name. A
// row may leave the long name null (43, 44) or empty (18), so both are tested before falling back.
// Row 2 gives "NPN", row 18 "Doutput" and row 113, whose display name is empty, "PWL". A new row
// needs at least one of the two filled, since callers use the result without a null test.
const char* NameOfEntry(const ModelTypeEntry& entry)
{
    return entry.longName && entry.longName[0] ? entry.longName : entry.displayName;
}

// The MOSFET entries that a LEVEL selects for the N-type base; the P-type base selects the entry
// after each. Where several levels select one entry, the one its LEVEL record defaults to comes first.
struct LevelChoice {
    // Value of the LEVEL parameter; it occurs once in the list, because the search takes the first
    // match.
    int level;
    // Row of the N-type model in ModelTypeTable. The P-type row must follow it directly, as 39 and
    // 40 do for BSIM4.
    int entry;
};
// Read in both directions: MosfetForLevel searches by level and SelectingLevel by entry. The order
// matters for the second search, which takes the first match: row 36 is listed under 8, 7, 49 and
// 53 and is reported as level 8, row 39 under 14 and 54 and reported as 14. Levels 1 to 3 are left
// out because they stay on the base type.
constexpr LevelChoice kMosfetLevels[] = {
    {4, 32},      {5, 34},      {8, 36},      {7, 36},      {49, 36},     {53, 36},     {14, 39},
    {54, 39},     {44, 41},     {102, 98},    {1020, 100},  {1021, 102},  {1027, 106},  {10208, 108},
    {10219, 110}, {11001, 50},  {11002, 52},  {11011, 54},  {11012, 56},  {11013, 58},  {11014, 60},
    {11015, 62},  {11016, 64},  {11021, 66},  {11022, 68},  {11023, 70},  {11024, 72},  {11025, 74},
    {11026, 76},  {20011, 78},  {20012, 80},  {20014, 82},  {20015, 84},  {20021, 86},  {20022, 88},
    {31001, 90},  {31004, 92},  {40001, 94},  {40004, 96},
};

// Row for a MOSFET base and LEVEL, or -1 when the level is not known. Base must be kModelNmos or
// kModelPmos; any value other than kModelPmos is treated as N-type in the list search.
int MosfetForLevel(int base, int level)
{
    // The plain MOSFET rows, 3 and 16, are not neighbours, so the "P follows N" rule of the list
    // could not reach them; returning the base keeps the polarity instead.
    if (level >= 1 && level <= 3)
        return base;
    for (const LevelChoice& choice : kMosfetLevels)
        if (choice.level == level)
            return base == kModelPmos ? choice.entry + 1 : choice.entry;
    return -1;
}

// Row for a bipolar base and LEVEL, or -1 for other levels. Level 1 keeps the base, so LPNP stays
// LPNP. The returned numbers are rows of ModelTypeTable and must follow it if rows move.
int BipolarForLevel(int base, int level)
{
    switch (level) {
    case 1:
        return base;
    case 2:
        // The test is for NPN alone, so both PNP and LPNP take the PNP row, here 45 and at level
        // 21 row 47.
        return base == kModelNpn ? 44 : 45;
    case 21:
        return base == kModelNpn ? 46 : 47;
    case 500:
        // Levels 500 and 501 give the LPNP rows 48 and 49 without looking at the base.
        return 48;
    case 501:
        return 49;
    default:
        return -1;
    }
}

// Levels 1 and 2 share the standard diode row, which is why SelectingLevel can report just one of
// them, 1. Levels 4 and 200 give the Juncap rows 104 and 105; other values, 3 included, give -1.
int DiodeForLevel(int level)
{
    switch (level) {
    case 1:
    case 2:
        return kModelDiode;
    case 4:
        return 104;
    case 200:
        return 105;
    default:
        return -1;
    }
}

// Levels 1 to 3 share one row, and level 4 selects the Parker-Skellern row, which has its own
// parameter records. Anything else gives -1.
int GaAsFetForLevel(int level)
{
    if (level >= 1 && level <= 3)
        return kModelGaAsFet;
    return level == 4 ? kModelParkerSkellern : -1;
}

} // namespace

// Finds the type for a .MODEL keyword, ignoring case. Keywords are not unique in the table ("NMOS"
// stands in row 3 and again in row 32), and the ascending search returns the lowest match, so
// "nmos" gives the plain MOSFET; LEVEL then decides the actual row through GetModelTypeForLevel.
// Null or an unknown keyword gives -1.
int FindModelType(const char* keyword)
{
    if (!keyword)
        return -1;
    char upper[50];
    size_t length = 0;
    // Copies at most 49 characters, leaving room for the terminator. Cutting a longer keyword
    // cannot cause a false match, since the table's keywords and the aliases below are far shorter
    // than 49 characters.
    for (; keyword[length] && length < sizeof upper - 1; ++length)
        upper[length] = ToUpperMap(keyword[length]);
    upper[length] = '\0';

    // The search covers the first kSearchableModelTypes rows and compares exactly, so table
    // keywords have to be in upper case, like the folded copy.
    for (int type = 0; type < kSearchableModelTypes; ++type)
        if (std::strcmp(ModelTypeTable[type].keyword, upper) == 0)
            return type;
    // Aliases are tried after the table, so a keyword found in a table row wins. "R", "SW" and
    // "CSW" are second spellings of RES, VSWITCH and ISWITCH.
    if (std::strcmp(upper, "R") == 0)
        return kModelResistor;
    if (std::strcmp(upper, "SW") == 0)
        return kModelVSwitch;
    if (std::strcmp(upper, "CSW") == 0)
        return kModelISwitch;
    // PWL has the last row of the table, 113, and is matched by name here, so it is found whatever
    // bound the loop uses.
    if (std::strcmp(upper, "PWL") == 0)
        return kModelPwl;
    return -1;
}

// Searches the whole table, unlike FindModelType, and compares the name that GetModelTypeName
// hands out, ignoring case. "diode" therefore gives row 1, while "Mosfet NMOS" finds nothing,
// because row 3 has a long name, "NMOS", that hides its display name. An empty name gives -1, as
// no row's name is empty.
int FindModelTypeByName(const char* name)
{
    if (!name)
        return -1;
    for (int type = 0; type < kModelTypeCount; ++type)
        if (EqualNoCase(NameOfEntry(ModelTypeTable[type]), name))
            return type;
    return -1;
}

// Copies the type's name into the caller's buffer, cut to fit and zero-terminated. A type outside
// the table leaves an empty string. A name that was cut may no longer be found by
// FindModelTypeByName.
void GetModelTypeName(int type, char* buffer, size_t size)
{
    // A size of 0 has to leave here: there is no room for the terminator, and size - 1 below would
    // wrap to a huge value.
    if (!buffer || size == 0)
        return;
    buffer[0] = '\0';
    if (type < 0 || type >= kModelTypeCount)
        return;
    const char* name = NameOfEntry(ModelTypeTable[type]);
    // One byte is kept for the terminator: with a size of 4, "DIODE" is stored as "DIO".
    const size_t length = std::min(std::strlen(name), size - 1);
    std::memcpy(buffer, name, length);
    buffer[length] = '\0';
}

// True for the BSIM3 and BSIM4 types of both polarities. The rows with "Binning" in their display
// name, such as 58, give false.
bool IsBinnedModelType(int type)
{
    return type == kModelBsim3N || type == kModelBsim3P || type == kModelBsim4N || type == kModelBsim4P;
}

// Tells whether a model name is the set name followed by a dot and a bin suffix: "nch.1" belongs
// to "nch", while "nch" itself and "nch2.1" do not. The comparison is case-sensitive, and what
// follows the dot is not checked.
bool IsModelBinOf(std::string_view modelName, std::string_view setName)
{
    // The size test comes first because it makes the index modelName[setName.size()] valid; it
    // also rules out the bare set name.
    return modelName.size() > setName.size() && modelName.substr(0, setName.size()) == setName &&
           modelName[setName.size()] == '.';
}

// Maps a row chosen by LEVEL back to the type its keyword stands for, keeping the polarity: 36
// gives kModelNmos, 47 kModelPnp and 105 kModelDiode. A type that is already a base, or lies
// outside the table, is returned unchanged, so callers must check the range themselves.
int GetBaseModelType(int type)
{
    // Rows 32 to 112 are those that may belong to another base. LPNP and IGBT lie in that range
    // but are bases of their own; without this exception they would drop to the default below and
    // come out as MOSFETs.
    if (type < 32 || type > 112 || type == kModelLpnp || type == kModelIgbt)
        return type;
    switch (type) {
    case 44:
    case 46:
        return kModelNpn;
    case 45:
    case 47:
        return kModelPnp;
    case 48:
    case 49:
        return kModelLpnp;
    case 104:
    case 105:
        return kModelDiode;
    case 112:
        return kModelGaAsFet;
    // In these earlier MOSFET rows the P-type codes are odd up to 37 and even from 40 on, so
    // parity cannot tell them apart and they are listed one by one.
    case 33:
    case 35:
    case 37:
    case 40:
    case 42:
        return kModelPmos;
    default:
        // From row 50 on, the MOSFET rows alternate with N-type even and P-type odd: 50 is NMOS,
        // 51 PMOS. The lower bound keeps 39 and 41, which are odd but N-type, on the NMOS side.
        // New MOSFET rows in this range must keep the alternation, and a row of another family
        // needs its own case above.
        return type >= 51 && type % 2 == 1 ? kModelPmos : kModelNmos;
    }
}

// Picks the row for a base type and a LEVEL value. Base must be a base type, as FindModelType or
// GetBaseModelType gives it: a row such as 39 is not in the list of selecting bases and would come
// back unchanged whatever the level.
int GetModelTypeForLevel(int base, int level, bool allowZero)
{
    // The bases for which LEVEL chooses between rows. For the others, a resistor for instance, the
    // level has no influence on the type, so base is returned even for an odd level.
    const bool selects = base == kModelDiode || base == kModelNpn || base == kModelPnp || base == kModelLpnp ||
                         base == kModelNmos || base == kModelPmos || base == kModelGaAsFet;
    if (!selects)
        return base;
    // The family lookups below would answer -1 for level 0, so a caller that accepts 0 as the
    // plain model is served before them.
    if (level == 0)
        return allowZero ? base : -1;
    switch (base) {
    case kModelDiode:
        return DiodeForLevel(level);
    case kModelGaAsFet:
        return GaAsFetForLevel(level);
    case kModelNmos:
    case kModelPmos:
        return MosfetForLevel(base, level);
    // After the test of selects, just NPN, PNP and LPNP are left to arrive here. A base newly
    // added to selects needs its own case, or it would be looked up as bipolar.
    default:
        return BipolarForLevel(base, level);
    }
}

// The reverse of GetModelTypeForLevel: a level that leads from the type's base to this type. Where
// several levels lead to one row, a single one is reported. For type 103 the base is kModelPmos,
// the N-type row is 102 and the level 1021; GetModelTypeForLevel(kModelPmos, 1021) gives 102 + 1 =
// 103 again.
int SelectingLevel(int type)
{
    const int base = GetBaseModelType(type);
    switch (base) {
    case kModelDiode:
        // The standard diode answers to levels 1 and 2; 1 is reported.
        return type == 104 ? 4 : type == 105 ? 200 : 1;
    case kModelNpn:
    case kModelPnp:
    case kModelLpnp:
        // These pairs mirror BipolarForLevel and must change together with it. The plain NPN, PNP
        // and LPNP types reach the default, level 1.
        switch (type) {
        case 44:
        case 45:
            return 2;
        case 46:
        case 47:
            return 21;
        case 48:
            return 500;
        case 49:
            return 501;
        default:
            return 1;
        }
    case kModelGaAsFet:
        return type == kModelParkerSkellern ? 4 : 1;
    case kModelNmos:
    case kModelPmos: {
        // The list names N-type rows, so a P-type row is looked up through the one before it: 40
        // becomes 39 and gives level 14.
        const int nEntry = base == kModelPmos ? type - 1 : type;
        // The first match wins, which makes the order of kMosfetLevels part of the result.
        for (const LevelChoice& choice : kMosfetLevels)
            if (choice.entry == nEntry)
                return choice.level;
        // Also reached by the plain NMOS and PMOS types, which have no entry in the list; -1 here
        // therefore does not mean that the type is invalid.
        return -1;
    }
    // Types whose row does not depend on LEVEL, such as the capacitor or the IGBT, and codes
    // outside the table have no selecting level.
    default:
        return -1;
    }
}
