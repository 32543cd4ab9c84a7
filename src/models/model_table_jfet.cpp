// Junction FET records (shared by NJF and PJF; value slots 25 to 30 belong to the JFET device family)
// and GaAsFET records (LEVEL 1 Curtice, 2 Raytheon or Statz, 3 TriQuint; value slots 36 to 41 belong
// to the GaAsFET device family).
#include "models/gaasfet_equations.h"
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
    TEMP_REF_ROWS(kJfetTMeasured, 0x205),
    {kJfetIsr, RealParam("ISR", 0, 'G', 0xf020d, "Gate p-n recombination current parameter").Refs(1e-30, 1e-12, 1e-6), &CJfetParams::isr},
    {kJfetNr, RealParam("NR", 2, '+', 0xf020d, "Emission coefficient for ISR").Refs(0.1, 2, 4), &CJfetParams::nr},
    {kJfetN, RealParam("N", 1, '+', 0xf020d, "Gate p-n emission coefficient").Refs(0.1, 1, 4), &CJfetParams::n},
    {kJfetAlpha, RealParam("ALPHA", 0, 'A', 0xf020d, "Ionization coefficient").Refs(0, 1e-5, 1), &CJfetParams::alpha},
    {kJfetVk, RealParam("VK", 0, 'A', 0xf020d, "Ionization knee voltage").Refs(0, 10, 10000), &CJfetParams::vk},
};
// The table mixes single rows with a macro, so the count is worth tracing: VTO to AF take indices
// 0 to 15, the temperature references 16 to 19, and ISR to VK 20 to 24. That makes 25 records, and
// the value slots of the device family start right after them at 25. A new parameter therefore
// also affects where those slots may begin.
static_assert(RowsAreSound(kJfetRows, kJfetParamCount));
// Every field of the struct but the doping-tail factor has its row.
static_assert((BoundRowCount(kJfetRows) + 1) * sizeof(double) == sizeof(CJfetParams));

} // namespace

// One array serves both polarities. VTO is the one JFET row with a second set of references: its
// middle value is -2 in Refs and 2 in RefsP. References are separate from defaults, as BETA shows
// with a default of 0.0001 and a middle reference of 0.002, so changing one does not change the
// other.
constinit std::array<ModelParamRecord, kJfetParamCount> JfetRecords = RecordsOf(kJfetRows);

// A new object starts with the defaults of the row table, for example beta 0.0001 and pb 1, so the
// numbers are kept in one place.
CJfetParams::CJfetParams()
{
    // The rows reach the struct through their field pointers. The doping-tail factor has no row,
    // so its starting value cannot come from this table.
    FillDefaults(*this, kJfetRows);
}

// Reads a model through the same rows that supply the defaults, so a parameter added with a field
// pointer needs no extra line here. The model is taken by const reference and the result is a
// separate object.
CJfetParams JfetParamsOf(const CModelValues& model)
{
    // The doping-tail factor is not a model parameter in this table, so a caller that needs it has
    // to set it separately.
    return ParamsFrom(kJfetRows, model);
}

namespace {

// Each row declares one GaAsFET parameter: its index, record and the field of CGaasfetParams it
// fills; LEVEL is read as a whole number (GaasfetParamsOf).
constexpr CParamRow<CGaasfetParams> kGaasfetRows[] = {
    {kGfLevel, RealParam("LEVEL", 1, '4', 0x1215,
                  "Model level(1=Curtice model,2=Raytheon or Statz model,3=TriQuint model,4=Parker-Skellern model)")},
    {kGfVto, RealParam("VTO", -2.5, 'A', 0x105, "Pinch-off voltage (volts)"), &CGaasfetParams::vto},
    {kGfAlpha, RealParam("ALPHA", 2, '+', 0x105, "Saturation voltage parameter"), &CGaasfetParams::alpha},
    {kGfBeta, RealParam("BETA", 0.1, '+', 0x105, "Transconductance coefficient"), &CGaasfetParams::beta},
    {kGfB, RealParam("B", 0.3, '+', 0x105, "Doping tail extending parameter"), &CGaasfetParams::b},
    {kGfLambda, RealParam("LAMBDA", 0, 'G', 0x5, "Channel length modulation"), &CGaasfetParams::lambda},
    {kGfGamma, RealParam("GAMMA", 0, 'A', 0x5, "Static feedback parameter"), &CGaasfetParams::gamma},
    {kGfDelta, RealParam("DELTA", 0, 'A', 0x5, "Output feedback parameter"), &CGaasfetParams::delta},
    {kGfQ, RealParam("Q", 2, 'A', 0x5, "Power-law parameter"), &CGaasfetParams::q},
    {kGfTau, RealParam("TAU", 0, 'A', 0x5, "Conduction current delay time"), &CGaasfetParams::tau},
    {kGfRg, RealParam("RG", 0, 'G', 0x25, "Gate ohmic resistance"), &CGaasfetParams::rg},
    {kGfRd, RealParam("RD", 0, 'G', 0x125, "Drain ohmic resistance"), &CGaasfetParams::rd},
    {kGfRs, RealParam("RS", 0, 'G', 0x125, "Source ohmic resistance"), &CGaasfetParams::rs},
    {kGfIs, RealParam("IS", 1e-14, 'G', 0x5, "Gate p-n saturation current"), &CGaasfetParams::is},
    {kGfN, RealParam("N", 1, 'A', 0x5, "Gate p-n emission coefficient"), &CGaasfetParams::n},
    {kGfM, RealParam("M", 0.5, '+', 0x5, "Gate p-n grading coefficient").Refs(0, 0.5, 0.999), &CGaasfetParams::m},
    {kGfVbi, RealParam("VBI", 1, '+', 0x5, "Gate p-n potential"), &CGaasfetParams::vbi},
    {kGfCgd, RealParam("CGD", 0, 'G', 0x205, "Zero-bias GD capacitance"), &CGaasfetParams::cgd},
    {kGfCgs, RealParam("CGS", 0, 'G', 0x205, "Zero-bias gate-source capacitance"), &CGaasfetParams::cgs},
    {kGfCds, RealParam("CDS", 0, 'G', 0x205, "Fixed DS capacitance"), &CGaasfetParams::cds},
    {kGfFc, RealParam("FC", 0.5, '+', 0x205, "Depletion capacitance coefficient"), &CGaasfetParams::fc},
    {kGfVdelta, RealParam("VDELTA", 0.2, 'A', 0x5, "Capacitance transition voltage"), &CGaasfetParams::vdelta},
    {kGfVmax, RealParam("VMAX", 0.5, 'A', 0x5, "Capacitance limiting voltage"), &CGaasfetParams::vmax},
    {kGfEg, RealParam("EG", 1.11, 'A', 0x5, "Bandgap voltage (barrier height)"), &CGaasfetParams::eg},
    {kGfXti, RealParam("XTI", 0, 'A', 0x205, "IS temperature exponent"), &CGaasfetParams::xti},
    {kGfVtotc, RealParam("VTOTC", 0, 'A', 0x205, "VTO temperature coefficient"), &CGaasfetParams::vtotc},
    {kGfBetatce, RealParam("BETATCE", 0, 'A', 0x205, "BETA exponential temperature coefficient"), &CGaasfetParams::betatce},
    {kGfTrg1, RealParam("TRG1", 0, 'A', 0x205, "RG temperature coefficient (linear)"), &CGaasfetParams::trg1},
    {kGfTrd1, RealParam("TRD1", 0, 'A', 0x205, "RD temperature coefficient (linear)"), &CGaasfetParams::trd1},
    {kGfTrs1, RealParam("TRS1", 0, 'A', 0x205, "RS temperature coefficient (linear)"), &CGaasfetParams::trs1},
    {kGfKf, RealParam("KF", 0, 'G', 0x205, "Flicker noise coefficient"), &CGaasfetParams::kf},
    {kGfAf, RealParam("AF", 1, 'G', 0x205, "Flicker noise exponent"), &CGaasfetParams::af},
    // temperature references
    TEMP_REF_ROWS(kGfTMeasured, 0x205),
};
// In row order LEVEL is 0, VTO to AF are 1 to 31 and the temperature references 32 to 35, which
// gives 36 records and puts the device family's slots directly behind them. The next assertion
// then expects 31 - 1 + 1 = 31 bound rows. It counts rows instead of comparing sizes because the
// struct also holds the integer level, which no row binds.
static_assert(RowsAreSound(kGaasfetRows, kGfParamCount));
// Every real field of the struct has its row.
static_assert(BoundRowCount(kGaasfetRows) == kGfAf - kGfVto + 1);

} // namespace

// These positions are independent of the JFET ones: VTO is at 1 here but at 0 in JfetRecords, so a
// kGf index must only be used with GaAsFET records and values.
constinit std::array<ModelParamRecord, kGfParamCount> GaAsFetRecords = RecordsOf(kGaasfetRows);

// The real fields get their defaults from the rows, such as alpha 2 and vbi 1.
CGaasfetParams::CGaasfetParams()
{
    // The LEVEL row names no field, so this call does not carry its default of 1 into level; that
    // member starts with what the struct itself gives it.
    FillDefaults(*this, kGaasfetRows);
}

// Works in two stages: the rows supply the real fields, then level is set by hand, since it is an
// integer.
CGaasfetParams GaasfetParamsOf(const CModelValues& model)
{
    // At this point level still has its initial value, whatever the model says.
    CGaasfetParams p = ParamsFrom(kGaasfetRows, model);
    // The guard keeps the initial level when the model has no LEVEL of its own. The cast drops any
    // fraction toward zero, so 3 stays 3 and 2.7 becomes 2.
    if (ParamGiven(model, kGfLevel))
        p.level = static_cast<int32_t>(model.values[kGfLevel]);
    return p;
}
