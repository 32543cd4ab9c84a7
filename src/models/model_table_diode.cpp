// Diode records: LEVEL 1 is the SPICE 2G form, LEVEL 2 the PSpice form, which adds recombination,
// high-injection, low-level breakdown and temperature-coefficient parameters (flag
// kParamDiodeLevel2). Value slots 31 to 36 belong to the diode device family. Each row declares
// one parameter: its index, record and the field of CDiodeParams it fills (see param_rows.h).
#include "models/diode_equations.h"
#include "models/model_param_tables.h"
#include "models/param_rows.h"

namespace {

constexpr CParamRow<CDiodeParams> kDiodeRows[] = {
    {kDiodeLevel, RealParam("LEVEL", 1, 'A', 0x1201, "Model level(1=SPICE2G,2=PSPICE 4=JUNCAP,200=JUNCAP2)")},
    {kDiodeIs, RealParam("IS", 1e-14, 'G', 0xf010f, "Saturation current").Refs(1e-35, 1e-14, 0.001), &CDiodeParams::is},
    {kDiodeN, RealParam("N", 1, '+', 0xf010f, "Emission coefficient").Refs(0.5, 1, 5), &CDiodeParams::n},
    {kDiodeIsr, RealParam("ISR", 0, 'A', 0x4005, "Recombination current parameter"), &CDiodeParams::isr},
    {kDiodeNr, RealParam("NR", 2, 'A', 0x4005, "Emission coefficient for ISR"), &CDiodeParams::nr},
    {kDiodeIkf, RealParam("IKF", 0, 'A', 0x4005, "High-injection \"knee\" current"), &CDiodeParams::ikf},
    {kDiodeBv, RealParam("BV", 0, 'G', 0xf, "Reverse breakdown \"knee\" voltage").Middle(500), &CDiodeParams::bv},
    {kDiodeIbv, RealParam("IBV", 1e-10, '+', 0xf, "Reverse breakdown \"knee\" current"), &CDiodeParams::ibv},
    {kDiodeNbv, RealParam("NBV", 1, 'A', 0x4005, "Reverse breakdown ideality factor").GivenMatters(), &CDiodeParams::nbv},
    {kDiodeIbvl, RealParam("IBVL", 0, 'A', 0x4005, "Low-level reverse breakdown \"knee\" current"), &CDiodeParams::ibvl},
    {kDiodeNbvl, RealParam("NBVL", 1, 'A', 0x4005, "Low-level reverse breakdown ideality factor"), &CDiodeParams::nbvl},
    {kDiodeRs, RealParam("RS", 0, 'G', 0xf010f, "Series resistance").Refs(0, 0.001, 1000), &CDiodeParams::rs},
    {kDiodeTt, RealParam("TT", 0, 'G', 0xf020f, "Transit time").Refs(1e-20, 5e-6, 1), &CDiodeParams::tt},
    {kDiodeCjo, RealParam("CJO", 0, 'G', 0xf020f, "Zero-bias depletion capacitance").Refs(1e-20, 5e-12, 1e-6), &CDiodeParams::cjo},
    {kDiodeVj, RealParam("VJ", 1, '+', 0xf000f, "Junction potential").Refs(0.7, 0.75, 5), &CDiodeParams::vj},
    {kDiodeM, RealParam("M", 0.5, 'G', 0xf000f, "Junction grading coefficient").Refs(0.3, 0.5, 0.999), &CDiodeParams::m},
    {kDiodeFc, RealParam("FC", 0.5, 'A', 0xf, "Forward bias depletion coefficient"), &CDiodeParams::fc},
    {kDiodeEg, RealParam("EG", 1.11, 'A', 0xf, "Energy gap"), &CDiodeParams::eg},
    {kDiodeXti, RealParam("XTI", 3, 'A', 0xf, "Temperature exponent for IS"), &CDiodeParams::xti},
    {kDiodeTikf, RealParam("TIKF", 0, 'A', 0x4005, "IKF temperature coefficient (linear)"), &CDiodeParams::tikf},
    {kDiodeTbv1, RealParam("TBV1", 0, 'A', 0x4205, "BV temperature coefficient (linear)"), &CDiodeParams::tbv1},
    {kDiodeTbv2, RealParam("TBV2", 0, 'A', 0x4205, "BV temperature coefficient (quadratic)"), &CDiodeParams::tbv2},
    {kDiodeTrs1, RealParam("TRS1", 0, 'A', 0x4205, "RS temperature coefficient (linear)"), &CDiodeParams::trs1},
    {kDiodeTrs2, RealParam("TRS2", 0, 'A', 0x4205, "RS temperature coefficient (quadratic)"), &CDiodeParams::trs2},
    {kDiodeKf, RealParam("KF", 0, 'G', 0x20f, "Flicker noise coefficient"), &CDiodeParams::kf},
    {kDiodeAf, RealParam("AF", 1, 'G', 0x20f, "Flicker noise exponent"), &CDiodeParams::af},
    {kDiodeRl, RealParam("RL", 0, 'A', 0xf0001, "Junction leakage resistance").Refs(1000, 1000000000, 1e20), &CDiodeParams::rl},
    // 27 to 30: temperature references
    TEMP_REF_ROWS(kDiodeTMeasured, 0x205),
};
static_assert(RowsAreSound(kDiodeRows, kDiodeParamCount));
// Every real field of the struct has its row (LEVEL, a whole number, takes one double's room).
static_assert((BoundRowCount(kDiodeRows) + 1) * sizeof(double) == sizeof(CDiodeParams));

} // namespace

constinit std::array<ModelParamRecord, kDiodeParamCount> DiodeRecords = RecordsOf(kDiodeRows);

CDiodeParams::CDiodeParams()
{
    FillDefaults(*this, kDiodeRows);
}

CDiodeParams DiodeParamsOf(const CModelValues& model)
{
    CDiodeParams p = ParamsFrom(kDiodeRows, model);
    const bool levelGiven = static_cast<size_t>(kDiodeLevel) < model.values.size();
    p.level = levelGiven && model.values[static_cast<size_t>(kDiodeLevel)] == 2.0 ? 2 : 1;
    const size_t nbv = static_cast<size_t>(kDiodeNbv);
    const bool nbvGiven = nbv < model.given.size() ? model.given[nbv] != 0 : ParamGiven(model, kDiodeNbv);
    if (p.level == 1 && !nbvGiven)
        p.nbv = p.n;   // the breakdown current of the SPICE form falls with the forward slope
    return p;
}
