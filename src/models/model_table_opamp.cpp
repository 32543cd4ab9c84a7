// Opamp records: LEVEL chooses the amplifier model (1 ideal, 2 three-stage, 3 Boyle macromodel) and
// TYPE the input stage (1 NPN, 2 PNP, 3 JFET); no tolerance may be attached to TYPE.
#include "models/model_param_tables.h"

ModelParamRecord OpampRecords[] = {
    RealParam("LEVEL", 1, 'L', 0x1201, "Model level (1=Ideal model,2=Three stage model,3=Boyle model)").Middle(3),  // 0
    RealParam("TYPE", 1, 'L', 0x2201, "1=NPN, 2=PNP, 3=JFET input"),  // 1
    RealParam("C", 3e-11, '+', 0x201, "Compensation capacitor"),  // 2
    RealParam("A", 200000, '+', 0x101, "DC open-loop voltage gain"),  // 3
    RealParam("ROUTAC", 75, '+', 0x1, "AC output resistance"),  // 4
    RealParam("ROUTDC", 125, 'A', 0x101, "DC output resistance"),  // 5
    RealParam("VOFF", 0.001, 'A', 0x1, "Offset voltage"),  // 6
    RealParam("IOFF", 1e-9, 'A', 0x1, "Input offset current"),  // 7
    RealParam("SRP", 500000, 'A', 0x201, "Positive slew rate (V/Sec)"),  // 8
    RealParam("SRN", 500000, 'A', 0x201, "Negative slew rate (V/Sec)"),  // 9
    RealParam("IBIAS", 1e-7, 'A', 0x1, "Input bias current"),  // 10
    RealParam("VEE", -15, 'A', 0x1, "Negative power supply"),  // 11
    RealParam("VCC", 15, 'A', 0x1, "Positive power supply"),  // 12
    RealParam("VPS", 13, 'A', 0x1, "Positive voltage swing"),  // 13
    RealParam("VNS", -13, 'A', 0x1, "Negative voltage swing"),  // 14
    RealParam("CMRR", 100000, '+', 0x1, "Common mode rejection ratio"),  // 15
    RealParam("GBW", 1000000, 'A', 0x1, "Gain bandwidth"),  // 16
    RealParam("PM", 60, '+', 0x1, "Phase margin"),  // 17
    RealParam("PD", 0.025, 'A', 0x1, "Power dissipation"),  // 18
    RealParam("IOSC", 0.02, 'A', 0x1, "Output short-circuit current"),  // 19
    // 20 to 23: temperature references
    TempRef(0, 0x201), TempRef(1, 0x201), TempRef(2, 0x201), TempRef(3, 0x201),
};
