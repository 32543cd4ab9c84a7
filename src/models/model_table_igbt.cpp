// IGBT records (keyword NIGBT, no P-type entry and no LEVEL): the MOS section, the bipolar base and
// the avalanche terms of the device, with areas in square metres and capacitances per unit area.
// Each row declares one parameter: its index, its record and the field of CIgbtParams it fills (see
// param_rows.h).
#include "models/igbt_equations.h"
#include "models/model_param_tables.h"
#include "models/param_rows.h"

namespace {

constexpr CParamRow<CIgbtParams> kIgbtRows[] = {
    {kIgbtAgd, RealParam("AGD", 5e-6, '+', 0xf, "Gate-drain overlap area"), &CIgbtParams::agd},
    {kIgbtArea, RealParam("AREA", 1e-5, '+', 0xf000f, "Device area").Refs(1e-5, 1e-5, 2e-4), &CIgbtParams::area},
    {kIgbtBvf, RealParam("BVF", 1, '+', 0xf, "Avalanche uniformity factor"), &CIgbtParams::bvf},
    {kIgbtBvn, RealParam("BVN", 4, '+', 0xf, "Avalanche multiplication exponent"), &CIgbtParams::bvn},
    {kIgbtCgs, RealParam("CGS", 1.24e-8, '+', 0xf, "Gate-source capacitance per unit area"), &CIgbtParams::cgs},
    {kIgbtCoxd, RealParam("COXD", 3.5e-8, '+', 0xf, "Gate-drain oxide capacitance per unit area"), &CIgbtParams::coxd},
    {kIgbtJsne, RealParam("JSNE", 6.5e-13, '+', 0xf, "Emitter saturation current density"), &CIgbtParams::jsne},
    {kIgbtKf, RealParam("KF", 1, '+', 0xf000f, "Triode region factor").Refs(0.1, 1, 10), &CIgbtParams::kf},
    {kIgbtKp, RealParam("KP", 0.38, '+', 0xf000f, "MOS transconductance").Refs(0.1, 0.38, 10), &CIgbtParams::kp},
    {kIgbtMun, RealParam("MUN", 1500, '+', 0xf, "Electron mobility"), &CIgbtParams::mun},
    {kIgbtMup, RealParam("MUP", 450, '+', 0xf, "Hole mobility"), &CIgbtParams::mup},
    {kIgbtNb, RealParam("NB", 2e14, 'A', 0xf, "Base doping"), &CIgbtParams::nb},
    {kIgbtTau, RealParam("TAU", 7.1e-6, 'A', 0xf, "Ambipolar recombination lifetime"), &CIgbtParams::tau},
    {kIgbtTheta, RealParam("THETA", 0.02, 'A', 0xf, "Transverse field factor"), &CIgbtParams::theta},
    {kIgbtVt, RealParam("VT", 4.7, 'A', 0xf000f, "Threshold voltage").Refs(0.1, 4.7, 10), &CIgbtParams::vt},
    {kIgbtVtd, RealParam("VTD", 0.001, 'A', 0xf, "Gate-drain overlap depletion threshold"), &CIgbtParams::vtd},
    {kIgbtWb, RealParam("WB", 9e-5, '+', 0xf000f, "Metallurgical base width").Refs(1e-5, 9e-5, 3e-4), &CIgbtParams::wb},
    // temperature references
    TEMP_REF_ROWS(kIgbtTMeasured, 0x205),
};
static_assert(RowsAreSound(kIgbtRows, kIgbtParamCount));
// Every field of the struct has its row.
static_assert(BoundRowCount(kIgbtRows) * sizeof(double) == sizeof(CIgbtParams));

} // namespace

constinit std::array<ModelParamRecord, kIgbtParamCount> IgbtRecords = RecordsOf(kIgbtRows);

CIgbtParams::CIgbtParams()
{
    FillDefaults(*this, kIgbtRows);
}

CIgbtParams IgbtParamsOf(const CModelValues& model)
{
    return ParamsFrom(kIgbtRows, model);
}
