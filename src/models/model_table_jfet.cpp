// Junction FET records (shared by NJF and PJF; value slots 25 to 30 belong to the JFET device family)
// and GaAsFET records (LEVEL 1 Curtice, 2 Raytheon or Statz, 3 TriQuint; value slots 36 to 41 belong
// to the GaAsFET device family).
#include "models/jfet_equations.h"
#include "models/model_param_tables.h"
#include "models/param_rows.h"

namespace {

// Each row declares one JFET parameter: its index, record and the field of CJfetParams it fills
// (see param_rows.h).
constexpr CParamRow<CJfetParams> kJfetRows[] = {
    {kJfetVto, RealParam("VTO", -2, 'A', 0xf010f, "Threshold voltage").Refs(-100, -2, 100).RefsP(-100, 2, 100), &CJfetParams::vto},
    {kJfetBeta, RealParam("BETA", 0.0001, '+', 0xf010f, "Transconductance").Refs(1e-6, 0.002, 10), &CJfetParams::beta},
    {kJfetLambda, RealParam("LAMBDA", 0, 'G', 0xf000f, "Channel-length modulation").Refs(0, 0.001, 1), &CJfetParams::lambda},
    {kJfetIs, RealParam("IS", 1e-14, 'G', 0xf, "Gate p-n saturation current"), &CJfetParams::is},
    {kJfetRd, RealParam("RD", 0, 'G', 0x12f, "Drain ohmic resistance"), &CJfetParams::rd},
    {kJfetRs, RealParam("RS", 0, 'G', 0xf012f, "Source ohmic resistance").Refs(0, 10, 1000), &CJfetParams::rs},
    {kJfetCgd, RealParam("CGD", 0, 'G', 0xf020f, "GD zero-bias junction capacitance").Refs(1e-20, 1e-12, 1), &CJfetParams::cgd},
    {kJfetCgs, RealParam("CGS", 0, 'G', 0xf020f, "GS zero-bias junction capacitance").Refs(1e-20, 1e-12, 1), &CJfetParams::cgs},
    {kJfetM, RealParam("M", 0.5, 'A', 0x5, "Gate p-n grading coefficient").Refs(0, 0.5, 0.999), &CJfetParams::m},
    {kJfetPb, RealParam("PB", 1, '+', 0xf000f, "Gate junction potential").Refs(1e-6, 1, 10), &CJfetParams::pb},
    {kJfetFc, RealParam("FC", 0.5, 'G', 0xf020f, "Forward bias depletion coefficient").Refs(0.001, 0.5, 1), &CJfetParams::fc},
    {kJfetVtotc, RealParam("VTOTC", 0, 'A', 0x205, "VTO temperature coefficient"), &CJfetParams::vtotc},
    {kJfetBetatce, RealParam("BETATCE", 0, 'A', 0x205, "BETA exponential temperature coefficient"), &CJfetParams::betatce},
    {kJfetXti, RealParam("XTI", 3, 'A', 0x205, "IS temperature coefficient"), &CJfetParams::xti},
    {kJfetKf, RealParam("KF", 0, 'G', 0xf020f, "Flicker noise coefficient").Refs(1e-25, 1e-18, 1e-5), &CJfetParams::kf},
    {kJfetAf, RealParam("AF", 1, 'G', 0xf020f, "Flicker noise exponent").Refs(0.1, 0.5, 10), &CJfetParams::af},
    // 16 to 19: temperature references
    {kJfetTMeasured, TempRef(0, 0x205)},
    {kJfetTAbs, TempRef(1, 0x205)},
    {kJfetTRelGlobal, TempRef(2, 0x205)},
    {kJfetTRelLocal, TempRef(3, 0x205)},
    {kJfetIsr, RealParam("ISR", 0, 'G', 0xf020d, "Gate p-n recombination current parameter").Refs(1e-30, 1e-12, 1e-6), &CJfetParams::isr},
    {kJfetNr, RealParam("NR", 2, '+', 0xf020d, "Emission coefficient for ISR").Refs(0.1, 2, 4), &CJfetParams::nr},
    {kJfetN, RealParam("N", 1, '+', 0xf020d, "Gate p-n emission coefficient").Refs(0.1, 1, 4), &CJfetParams::n},
    {kJfetAlpha, RealParam("ALPHA", 0, 'A', 0xf020d, "Ionization coefficient").Refs(0, 1e-5, 1), &CJfetParams::alpha},
    {kJfetVk, RealParam("VK", 0, 'A', 0xf020d, "Ionization knee voltage").Refs(0, 10, 10000), &CJfetParams::vk},
};
static_assert(RowsAreSound(kJfetRows, kJfetParamCount));
// Every field of the struct but the doping-tail factor has its row.
static_assert((BoundRowCount(kJfetRows) + 1) * sizeof(double) == sizeof(CJfetParams));

} // namespace

constinit std::array<ModelParamRecord, kJfetParamCount> JfetRecords = RecordsOf(kJfetRows);

CJfetParams::CJfetParams()
{
    FillDefaults(*this, kJfetRows);
}

CJfetParams JfetParamsOf(const CModelValues& model)
{
    return ParamsFrom(kJfetRows, model);
}


ModelParamRecord GaAsFetRecords[] = {
    RealParam("LEVEL", 1, '4', 0x1215,
              "Model level(1=Curtice model,2=Raytheon or Statz model,3=TriQuint model,4=Parker-Skellern model)"),  // 0
    RealParam("VTO", -2.5, 'A', 0x105, "Pinch-off voltage (volts)"),  // 1
    RealParam("ALPHA", 2, '+', 0x105, "Saturation voltage parameter"),  // 2
    RealParam("BETA", 0.1, '+', 0x105, "Transconductance coefficient"),  // 3
    RealParam("B", 0.3, '+', 0x105, "Doping tail extending parameter"),  // 4
    RealParam("LAMBDA", 0, 'G', 0x5, "Channel length modulation"),  // 5
    RealParam("GAMMA", 0, 'A', 0x5, "Static feedback parameter"),  // 6
    RealParam("DELTA", 0, 'A', 0x5, "Output feedback parameter"),  // 7
    RealParam("Q", 2, 'A', 0x5, "Power-law parameter"),  // 8
    RealParam("TAU", 0, 'A', 0x5, "Conduction current delay time"),  // 9
    RealParam("RG", 0, 'G', 0x25, "Gate ohmic resistance"),  // 10
    RealParam("RD", 0, 'G', 0x125, "Drain ohmic resistance"),  // 11
    RealParam("RS", 0, 'G', 0x125, "Source ohmic resistance"),  // 12
    RealParam("IS", 1e-14, 'G', 0x5, "Gate p-n saturation current"),  // 13
    RealParam("N", 1, 'A', 0x5, "Gate p-n emission coefficient"),  // 14
    RealParam("M", 0.5, '+', 0x5, "Gate p-n grading coefficient").Refs(0, 0.5, 0.999),  // 15
    RealParam("VBI", 1, '+', 0x5, "Gate p-n potential"),  // 16
    RealParam("CGD", 0, 'G', 0x205, "Zero-bias GD capacitance"),  // 17
    RealParam("CGS", 0, 'G', 0x205, "Zero-bias gate-source capacitance"),  // 18
    RealParam("CDS", 0, 'G', 0x205, "Fixed DS capacitance"),  // 19
    RealParam("FC", 0.5, '+', 0x205, "Depletion capacitance coefficient"),  // 20
    RealParam("VDELTA", 0.2, 'A', 0x5, "Capacitance transition voltage"),  // 21
    RealParam("VMAX", 0.5, 'A', 0x5, "Capacitance limiting voltage"),  // 22
    RealParam("EG", 1.11, 'A', 0x5, "Bandgap voltage (barrier height)"),  // 23
    RealParam("XTI", 0, 'A', 0x205, "IS temperature exponent"),  // 24
    RealParam("VTOTC", 0, 'A', 0x205, "VTO temperature coefficient"),  // 25
    RealParam("BETATCE", 0, 'A', 0x205, "BETA exponential temperature coefficient"),  // 26
    RealParam("TRG1", 0, 'A', 0x205, "RG temperature coefficient (linear)"),  // 27
    RealParam("TRD1", 0, 'A', 0x205, "RD temperature coefficient (linear)"),  // 28
    RealParam("TRS1", 0, 'A', 0x205, "RS temperature coefficient (linear)"),  // 29
    RealParam("KF", 0, 'G', 0x205, "Flicker noise coefficient"),  // 30
    RealParam("AF", 1, 'G', 0x205, "Flicker noise exponent"),  // 31
    // 32 to 35: temperature references
    TempRef(0, 0x205), TempRef(1, 0x205), TempRef(2, 0x205), TempRef(3, 0x205),
};
