// Parker-Skellern GaAsFET records (keyword GASFET with LEVEL 4): the junction and temperature records
// of the other GaAsFET levels followed by the Parker-Skellern drain-current, feedback and charge
// parameters. Value slots 50 to 56 belong to the GaAsFET device family.
#include "models/model_param_tables.h"

ModelParamRecord ParkerSkellernRecords[] = {
    RealParam("LEVEL", 4, '4', 0x1215,
              "Model level(1=Curtice model,2=Raytheon or Statz model,3=TriQuint model,4=Parker-Skellern model)"),  // 0
    RealParam("VTO", -2.5, 'A', 0x105, "Pinch-off voltage (volts)"),  // 1
    RealParam("BETA", 0.1, '+', 0x105, "Transconductance coefficient"),  // 2
    RealParam("RG", 0, 'G', 0x25, "Gate ohmic resistance"),  // 3
    RealParam("RD", 0, 'G', 0x125, "Drain ohmic resistance"),  // 4
    RealParam("RS", 0, 'G', 0x125, "Source ohmic resistance"),  // 5
    RealParam("IS", 1e-14, 'G', 0x5, "Gate p-n saturation current"),  // 6
    RealParam("N", 1, 'A', 0x5, "Gate p-n emission coefficient"),  // 7
    RealParam("VBI", 1, '+', 0x5, "Gate p-n potential"),  // 8
    RealParam("CGD", 0, 'G', 0x205, "Zero-bias GD capacitance"),  // 9
    RealParam("CGS", 0, 'G', 0x205, "Zero-bias gate-source capacitance"),  // 10
    RealParam("CDS", 0, 'G', 0x205, "Fixed DS capacitance"),  // 11
    RealParam("FC", 0.5, '+', 0x205, "Depletion capacitance coefficient"),  // 12
    RealParam("EG", 1.11, 'A', 0x5, "Bandgap voltage (barrier height)"),  // 13
    RealParam("XTI", 0, 'A', 0x205, "IS temperature exponent"),  // 14
    RealParam("VTOTC", 0, 'A', 0x205, "VTO temperature coefficient"),  // 15
    RealParam("BETATCE", 0, 'A', 0x205, "BETA exponential temperature coefficient"),  // 16
    RealParam("TRG1", 0, 'A', 0x205, "RG temperature coefficient (linear)"),  // 17
    RealParam("TRD1", 0, 'A', 0x205, "RD temperature coefficient (linear)"),  // 18
    RealParam("TRS1", 0, 'A', 0x205, "RS temperature coefficient (linear)"),  // 19
    RealParam("KF", 0, 'G', 0x205, "Flicker noise coefficient"),  // 20
    RealParam("AF", 1, 'G', 0x205, "Flicker noise exponent"),  // 21
    // 22 to 25: temperature references
    TempRef(0, 0x205), TempRef(1, 0x205), TempRef(2, 0x205), TempRef(3, 0x205),
    RealParam("ACGAM", 0, 'A', 0x205, "capacitance modulation"),  // 26
    RealParam("DELTA", 0, 'A', 0x5, "Output feedback parameter"),  // 27
    RealParam("HFETA", 0, 'A', 0x205, "high-frequency VGS feedback parameter"),  // 28
    RealParam("HFE1", 0, 'A', 0x205, "HFGAM modulation by VGD"),  // 29
    RealParam("HFE2", 0, 'A', 0x205, "modulation by VDG"),  // 30
    RealParam("HFGAM", 0, 'A', 0x205, "high-frequency VGD feedback parameter"),  // 31
    RealParam("HFG1", 0, 'A', 0x205, "modulation by VSG"),  // 32
    RealParam("HFG2", 0, 'A', 0x205, "modulation by VDG"),  // 33
    RealParam("IBD", 0, 'A', 0x205, "gate junction breakdown current amp"),  // 34
    RealParam("LAMBDA", 0, 'G', 0x5, "Channel length modulation"),  // 35
    RealParam("LFGAM", 0, 'A', 0x205, "low-frequency feedback parameter"),  // 36
    RealParam("LFG1", 0, 'A', 0x205, "LFGAM modulation by VSG"),  // 37
    RealParam("LFG2", 0, 'A', 0x205, "LFGAM modulation by VDG"),  // 38
    RealParam("MVST", 0, 'A', 0x205, "subthreshold modulation"),  // 39
    RealParam("MXI", 0, 'A', 0x205, "saturation knee-potential modulation"),  // 40
    RealParam("P", 2, 'A', 0x205, "linear-region power law exponent").Middle(0),  // 41
    RealParam("Q", 2, 'A', 0x205, "power-law parameter").Middle(0),  // 42
    RealParam("TAUD", 0, 'A', 0x205, "relaxation time for thermal reduction"),  // 43
    RealParam("TAUG", 0, 'A', 0x205, "relaxation time for GAM feedback"),  // 44
    RealParam("VBD", 1, 'A', 0x205, "gate junction breakdown potential").Middle(0),  // 45
    RealParam("VST", 0, 'A', 0x205, "subthreshold potential"),  // 46
    RealParam("XC", 0, 'A', 0x205, "capacitance pinchoff reduction factor"),  // 47
    RealParam("XI", 1000, 'A', 0x205, "saturation knee potential factor").Middle(0),  // 48
    RealParam("Z", 0.5, 'A', 0x205, "knee transition parameter"),  // 49
};
