// MOSFET records of levels 1 to 3, shared by NMOS and PMOS. LEVEL is not given by default: a model
// without LEVEL stays on these entries. L and W are the model's default gate length and width. Value
// slots 58 to 62 belong to the MOSFET device family.
#include "models/model_param_tables.h"
#include "models/mos_equations.h"
#include "models/param_rows.h"

namespace {

// Each row declares one parameter: its index, record, the field of CMosModel it fills, the name
// other dialects give it and, for a parameter not given by default, the field's value then (see
// param_rows.h). XQC, KF, AF, NLEV, GDSNOI and UTRA fill no field of the load.
constexpr CParamRow<CMosModel> kMosRows[] = {
    {kMosLevel, RealParam("LEVEL", NOT_GIVEN, 'A', 0x120f,
              "To view all the available mosfet models click the '...' button to the right of the level parameter")},
    {kMosVto, RealParam("VTO", NOT_GIVEN, 'A', 0xf000f, "Zero-bias threshold").Refs(-20, 3, 20).RefsP(-20, -3, 20), &CMosModel::vto},
    {kMosKp, RealParam("KP", NOT_GIVEN, '+', 0x10f, "Transconductance").Middle(2e-5), &CMosModel::kp, nullptr, 2e-5},
    {kMosL, RealParam("L", 0, 'G', 0x105, "Gate length").Middle(2e-6), &CMosModel::defaultL},
    {kMosW, RealParam("W", 0, 'G', 0xf0105, "Gate width").Refs(0.001, 0.75, 1000), &CMosModel::defaultW},
    {kMosGamma, RealParam("GAMMA", NOT_GIVEN, 'G', 0xf, "Bulk threshold parameter").Middle(0), &CMosModel::gamma},
    {kMosPhi, RealParam("PHI", NOT_GIVEN, '+', 0xf, "Surface potential").Middle(0.6), &CMosModel::phi, nullptr, 0.6},
    {kMosLambda, RealParam("LAMBDA", 0, 'G', 0xf000f, "Channel length modulation").Refs(0, 0.01, 0.5), &CMosModel::lambda},
    {kMosRd, RealParam("RD", 0, 'G', 0xf012f, "Drain resistance").Refs(0, 0.1, 1000), &CMosModel::rd},
    {kMosRs, RealParam("RS", 0, 'G', 0xf012f, "Source resistance").Refs(0, 0, 1000), &CMosModel::rs},
    {kMosCbd, RealParam("CBD", 0, 'A', 0xf020f, "Zero Bias BD junction capacitance").Refs(0, 1e-9, 1e39), &CMosModel::cbd},
    {kMosCbs, RealParam("CBS", 0, 'A', 0x20f, "Zero Bias BS junction capacitance"), &CMosModel::cbs},
    {kMosIs, RealParam("IS", 1e-14, 'G', 0x10f, "Bulk saturation current"), &CMosModel::is},
    {kMosPb, RealParam("PB", 0.8, 'G', 0xf000f, "Bulk potential").Refs(0.1, 0.8, 2), &CMosModel::pb},
    {kMosCgso, RealParam("CGSO", 0, 'A', 0xf020f, "GS overlap cap. per meter").Refs(1e-16, 1e-10, 1e-6), &CMosModel::cgso},
    {kMosCgdo, RealParam("CGDO", 0, 'G', 0xf020f, "GD overlap cap. per meter").Refs(1e-16, 1e-10, 1e-6), &CMosModel::cgdo},
    {kMosCgbo, RealParam("CGBO", 0, 'G', 0x20f, "GB overlap cap. per meter"), &CMosModel::cgbo},
    {kMosRsh, RealParam("RSH", 0, 'G', 0x2f, "Drain and source sheet resistivity"), &CMosModel::rsh},
    {kMosCj, RealParam("CJ", 0, 'G', 0x20f, "Bulk bottom zero-bias cap. /sq. m."), &CMosModel::cj},
    {kMosMj, RealParam("MJ", 0.5, 'G', 0xf000f, "Bulk bottom grading coefficient").Refs(0.1, 0.5, 2), &CMosModel::mj},
    {kMosCjsw, RealParam("CJSW", 0, 'G', 0x20f, "Bulk sidewall zero-bias cap. /meter"), &CMosModel::cjsw},
    {kMosMjsw, RealParam("MJSW", 0.33, 'G', 0xf, "Bulk sidewall grading coefficient"), &CMosModel::mjsw},
    {kMosJs, RealParam("JS", 0, 'G', 0xf, "Bulk saturation current density"), &CMosModel::js},
    {kMosTox, RealParam("TOX", NOT_GIVEN, 'G', 0xf, "Oxide thickness").Middle(0), &CMosModel::tox},
    {kMosNsub, RealParam("NSUB", NOT_GIVEN, 'G', 0xf, "Substrate doping").Middle(0), &CMosModel::nsub},
    {kMosNss, RealParam("NSS", NOT_GIVEN, 'G', 0xf, "Surface state density"), &CMosModel::nss},
    {kMosNfs, RealParam("NFS", 0, 'G', 0xf, "Fast surface state density"), &CMosModel::nfs},
    {kMosTpg, RealParam("TPG", NOT_GIVEN, 'A', 0x20f, "Type of material").Middle(1), &CMosModel::tpg, nullptr, 1},
    {kMosXj, RealParam("XJ", 0, 'G', 0xf, "Junction depth"), &CMosModel::xj},
    {kMosLd, RealParam("LD", 0, 'A', 0xf, "Lateral diffusion(length)"), &CMosModel::ld},
    {kMosWd, RealParam("WD", 0, 'A', 0x5, "Lateral diffusion(width)"), &CMosModel::wd},
    {kMosUo, RealParam("UO", NOT_GIVEN, 'G', 0xf, "Surface mobility").Middle(600), &CMosModel::uo, nullptr, 600},
    {kMosUcrit, RealParam("UCRIT", 10000, 'G', 0xf, "Mobility critical field"), &CMosModel::ucrit},
    {kMosUexp, RealParam("UEXP", 0, 'G', 0xf, "Mobility exponent"), &CMosModel::uexp},
    {kMosUtra, RealParam("UTRA", 0, 'G', 0xf, "Mobility transverse field coeff.")},
    {kMosVmax, RealParam("VMAX", 0, 'G', 0xf, "Maximum carrier drift velocity"), &CMosModel::vmax},
    {kMosNeff, RealParam("NEFF", 1, 'G', 0xf, "Channel charge coefficient"), &CMosModel::neff},
    {kMosXqc, RealParam("XQC", 1, 'G', 0x20f, "Channel charge coefficient")},
    {kMosKf, RealParam("KF", 0, 'G', 0x20f, "Flicker noise coefficient")},
    {kMosAf, RealParam("AF", 1, 'G', 0x20f, "Flicker noise exponent")},
    {kMosFc, RealParam("FC", 0.5, 'G', 0xf020f, "Forward bias depletion coefficient").Refs(0.3, 0.5, 1), &CMosModel::fc},
    {kMosDelta, RealParam("DELTA", 0, 'G', 0xf, "Threshold width effect"), &CMosModel::delta},
    {kMosTheta, RealParam("THETA", 0, 'G', 0xf, "Mobility modulation"), &CMosModel::theta},
    {kMosEta, RealParam("ETA", 0, 'G', 0xf, "Static feedback"), &CMosModel::eta},
    {kMosKappa, RealParam("KAPPA", NOT_GIVEN, 'G', 0xf, "Saturation field factor"), &CMosModel::kappa, nullptr, 0.2},
    {kMosRg, RealParam("RG", 0, 'G', 0xf0025, "Gate resistance").Refs(0, 10, 1e39), &CMosModel::rg},
    {kMosRb, RealParam("RB", 0, 'G', 0x125, "Bulk resistance"), &CMosModel::rb},
    {kMosRds, RealParam("RDS", 0, 'G', 0xf0025, "Fixed DS parallel resistance").Refs(1000, 1000000, 1000000000000), &CMosModel::rds},
    {kMosJsw, RealParam("JSW", 0, 'G', 0x5, "Bulk pn sidewall sat. current/length"), &CMosModel::jsw, "JSSW"},
    {kMosN, RealParam("N", 1, 'G', 0x5, "Bulk pn emission coefficient"), &CMosModel::n},
    {kMosPbsw, RealParam("PBSW", 0.8, 'G', 0x5, "Bulk pn sidewall potential"), &CMosModel::pbsw},
    {kMosTt, RealParam("TT", 0, 'G', 0x205, "Bulk pn transit time"), &CMosModel::tt},
    {kMosNlev, RealParam("NLEV", NOT_GIVEN, '3', 0x205, "Noise equation selector")},
    {kMosGdsnoi, RealParam("GDSNOI", 1, 'G', 0x205, "Channel shot noise coefficient")},
    // 54 to 57: temperature references
    TEMP_REF_ROWS(kMosTMeasured, 0x205),
};
// The check runs during compilation, so a table that fails it stops the build instead of surfacing
// when a model is loaded. It receives kMosParamCount, the same constant that sizes MosfetRecords,
// so a new parameter means a new index, a new row and a matching count together. The rows run from
// index 0 for LEVEL to 53 for GDSNOI, and the temperature rows take 54 to 57, which ends the table
// just below slot 58, where the family's own value slots begin.
static_assert(RowsAreSound(kMosRows, kMosParamCount));

} // namespace

// The records are built from the rows at compile time, and constinit rejects the build if that
// cannot be done, so code running during static initialization in other source files already finds
// them filled. constinit does not imply const: this array stays writable at run time, while the
// row table and the aliases do not. A later write here would not reach kMosRows, which the
// constructor and ReadMosParameters use.
constinit std::array<ModelParamRecord, kMosParamCount> MosfetRecords = RecordsOf(kMosRows);
// The alias count is computed twice from the same rows because both the array type and the
// AliasesOf template need it as a constant, so giving a row an alias resizes the array with no
// number to edit. JSW, for example, contributes "JSSW". Rows such as KP and KAPPA pass nullptr in
// that position only to reach the fallback value after it, and so have no alias.
constinit const std::array<ModelParamAlias, AliasCount(kMosRows)> MosfetAliases = AliasesOf<AliasCount(kMosRows)>(kMosRows);

// Defaults come from the row table, so a new field needs a row, or its own initializer, to start
// with a known value.
CMosModel::CMosModel()
{
    // This runs in the constructor body, after any member initializers, so a value written from a
    // row wins over one set there. IS starts at its record default of 1e-14, while KP, whose
    // record says NOT_GIVEN, starts at the row's fallback of 2e-5. That fallback is written
    // separately from the 2e-5 in Middle, so changing one leaves the other as it was.
    FillDefaults(*this, kMosRows);
}

// Works on a model that the caller has already constructed. No polarity is passed in, so NMOS and
// PMOS values go through the same rows, and any sign handling belongs to other code. LEVEL has no
// field in its row, so this call does not store it in the model.
void ReadMosParameters(CMosModel& model, const CModelValues& values)
{
    // Using the constructor's table keeps each parameter tied to one field for both defaults and
    // loaded values: L goes to defaultL in either case, so remapping a row changes both together.
    ReadParams(model, kMosRows, values);
}
