// Bipolar transistor records, shared by NPN, PNP and LPNP: the Gummel-Poon parameters with the
// quasi-saturation extension (RCO to VG). Value slots 62 to 73 belong to the bipolar device family.
// Each row declares one parameter: its index, record, the field of CBipolarParams it fills and the
// name other dialects give it (see param_rows.h).
#include "models/bipolar_equations.h"
#include "models/model_param_tables.h"
#include "models/param_rows.h"

namespace {

// Rows stand in index order, LEVEL at 0 to VG at 61, so a row's place is its value slot. LEVEL
// names no struct field, so its value does not reach CBipolarParams. The low hex digit of the
// flags holds the dialect bits: 0xf marks all four, while 0x5 (NK, ISS, RCO) marks the program's
// own text and PSpice. Refs changes reference values only: VAF keeps default 0 although its middle
// value is 100. RBM carries GivenMatters, turning 0xf into 0x10000f, so a statement filled in with
// defaults leaves an RBM that was not given out instead of writing RBM=0.
constexpr CParamRow<CBipolarParams> kBipolarRows[] = {
    {kBjtLevel, RealParam("LEVEL", 1, 'A', 0x160f,
              "Model level(1=Gummel-Poon,2=Mextram 504,21=Mextram T,500=Modella,501=Modella T)")},
    {kBjtIs, RealParam("IS", 1e-16, 'G', 0xf010f, "Saturation current").Refs(1e-15, 1e-14, 1e-13), &CBipolarParams::is},
    {kBjtBf, RealParam("BF", 100, '+', 0xf010f, "Forward beta").Refs(1, 200, 2000), &CBipolarParams::bf},
    {kBjtNf, RealParam("NF", 1, '+', 0xf010f, "Forward emission coefficient").Refs(0.2, 1, 2.5), &CBipolarParams::nf},
    {kBjtVaf, RealParam("VAF", 0, 'G', 0xf012f, "Forward Early voltage").Refs(0, 100, 1e39), &CBipolarParams::vaf, "VA"},
    {kBjtIkf, RealParam("IKF", 0, 'G', 0xf012f, "BF high-current corner").Refs(0.01, 1, 10000), &CBipolarParams::ikf, "IK"},
    {kBjtIse, RealParam("ISE", 0, 'G', 0xf010f, "BE saturation current").Refs(1e-15, 1e-12, 1e-6), &CBipolarParams::ise, "C2"},
    {kBjtNe, RealParam("NE", 1.5, '+', 0xf010f, "BE emission coefficient").Refs(1.2, 2, 4), &CBipolarParams::ne},
    {kBjtBr, RealParam("BR", 1, '+', 0xf010f, "Reverse beta").Refs(0.001, 0.1, 10), &CBipolarParams::br},
    {kBjtNr, RealParam("NR", 1, '+', 0x10f, "Reverse emission coefficient"), &CBipolarParams::nr},
    {kBjtVar, RealParam("VAR", 0, 'G', 0x12f, "Reverse Early voltage"), &CBipolarParams::var, "VB"},
    {kBjtIkr, RealParam("IKR", 0, 'G', 0xf012f, "BR high-current corner").Refs(0.01, 1, 1000), &CBipolarParams::ikr},
    {kBjtIsc, RealParam("ISC", 0, 'G', 0xf010f, "BC saturation current").Refs(1e-15, 1e-12, 1e-6), &CBipolarParams::isc, "C4"},
    {kBjtNc, RealParam("NC", 2, '+', 0xf010f, "BC emission coefficient").Refs(1, 2, 3), &CBipolarParams::nc},
    {kBjtNk, RealParam("NK", 0.5, '+', 0xf0005, "High-current roll-off coefficient").Refs(0.1, 0.5, 1), &CBipolarParams::nk},
    {kBjtIss, RealParam("ISS", 0, 'G', 0x5, "Substrate p-n saturation current"), &CBipolarParams::iss},
    {kBjtNs, RealParam("NS", 1, '+', 0x5, "Substrate p-n emission coefficient"), &CBipolarParams::ns},
    {kBjtRe, RealParam("RE", 0, 'G', 0xf012f, "Emitter resistance").Refs(0, 0.5, 2), &CBipolarParams::re},
    {kBjtRb, RealParam("RB", 0, 'G', 0x10f, "Base resistance"), &CBipolarParams::rb},
    {kBjtRbm, RealParam("RBM", 0, 'G', 0xf, "Minimum RB at high currents").GivenMatters(), &CBipolarParams::rbm},
    {kBjtIrb, RealParam("IRB", 0, 'G', 0xf, "Current at RB=half"), &CBipolarParams::irb},
    {kBjtRc, RealParam("RC", 0, 'A', 0xf012f, "Collector resistance").Refs(0, 0.5, 2), &CBipolarParams::rc},
    {kBjtCje, RealParam("CJE", 0, 'G', 0xf020f, "BE zero-bias depletion capacitance").Refs(0, 2e-12, 1e-6), &CBipolarParams::cje},
    {kBjtVje, RealParam("VJE", 0.75, '+', 0xf000f, "BE potential").Refs(0.7, 0.75, 1), &CBipolarParams::vje, "PE"},
    {kBjtMje, RealParam("MJE", 0.33, 'G', 0xf000f, "BE grading coefficient").Refs(0.3, 0.5, 0.999), &CBipolarParams::mje, "ME"},
    {kBjtCjc, RealParam("CJC", 0, 'G', 0xf020f, "BC zero-bias depletion capacitance").Refs(0, 5e-12, 1e-6), &CBipolarParams::cjc},
    {kBjtVjc, RealParam("VJC", 0.75, '+', 0xf000f, "BC potential").Refs(0.7, 0.75, 1), &CBipolarParams::vjc, "PC"},
    {kBjtMjc, RealParam("MJC", 0.33, 'G', 0xf000f, "BC grading coefficient").Refs(0.3, 0.5, 0.999), &CBipolarParams::mjc, "MC"},
    {kBjtXcjc, RealParam("XCJC", 1, '1', 0x20f, "CJC fraction to internal node"), &CBipolarParams::xcjc},
    {kBjtCjs, RealParam("CJS", 0, 'G', 0x20f, "Substrate zero-bias capacitance"), &CBipolarParams::cjs, "CCS"},
    {kBjtVjs, RealParam("VJS", 0.75, 'G', 0xf, "Substrate potential"), &CBipolarParams::vjs, "PS"},
    {kBjtMjs, RealParam("MJS", 0, 'G', 0xf, "Substrate grading coefficient").Refs(0, 0, 0.999), &CBipolarParams::mjs, "MS"},
    {kBjtFc, RealParam("FC", 0.5, 'G', 0xf020f, "Forward bias depletion coefficient").Refs(0.3, 0.5, 1), &CBipolarParams::fc},
    {kBjtTf, RealParam("TF", 0, 'G', 0xf020f, "Forward transit time").Refs(0, 1e-9, 1e39), &CBipolarParams::tf},
    {kBjtXtf, RealParam("XTF", 0, 'A', 0xf020f, "TF dependency on base").Refs(0, 0.5, 1e39), &CBipolarParams::xtf},
    {kBjtVtf, RealParam("VTF", 0, 'A', 0xf020f, "TF dependency on voltage").Refs(0, 10, 1e39), &CBipolarParams::vtf},
    {kBjtItf, RealParam("ITF", 0, 'G', 0xf020f, "TF dependency on current").Refs(0, 0.01, 1e39), &CBipolarParams::itf},
    {kBjtPtf, RealParam("PTF", 0, 'A', 0x20f, "Excess phase at 1/(2*PI*TF) Hz"), &CBipolarParams::ptf},
    {kBjtTr, RealParam("TR", 0, 'G', 0xf020f, "Reverse transit time").Refs(0, 1e-8, 1), &CBipolarParams::tr},
    {kBjtEg, RealParam("EG", 1.11, 'A', 0xf, "Energy gap"), &CBipolarParams::eg},
    {kBjtXtb, RealParam("XTB", 0, 'A', 0x20f, "Temperature coefficient for betas"), &CBipolarParams::xtb},
    {kBjtXti, RealParam("XTI", 3, 'A', 0x20f, "Temperature exponent for IS"), &CBipolarParams::xti, "PT"},
    {kBjtTre1, RealParam("TRE1", 0, 'A', 0x205, "RE temperature coefficient (linear)"), &CBipolarParams::tre1},
    {kBjtTre2, RealParam("TRE2", 0, 'A', 0x205, "RE temperature coefficient (quadratic)"), &CBipolarParams::tre2},
    {kBjtTrb1, RealParam("TRB1", 0, 'A', 0x205, "RB temperature coefficient (linear)"), &CBipolarParams::trb1},
    {kBjtTrb2, RealParam("TRB2", 0, 'A', 0x205, "RB temperature coefficient (quadratic)"), &CBipolarParams::trb2},
    {kBjtTrm1, RealParam("TRM1", 0, 'A', 0x205, "RBM temperature coefficient (linear)"), &CBipolarParams::trm1},
    {kBjtTrm2, RealParam("TRM2", 0, 'A', 0x205, "RBM temperature coefficient (quadratic)"), &CBipolarParams::trm2},
    {kBjtTrc1, RealParam("TRC1", 0, 'A', 0x205, "RC temperature coefficient (linear)"), &CBipolarParams::trc1},
    {kBjtTrc2, RealParam("TRC2", 0, 'A', 0x205, "RC temperature coefficient (quadratic)"), &CBipolarParams::trc2},
    {kBjtKf, RealParam("KF", 0, 'G', 0x20f, "Flicker noise coefficient"), &CBipolarParams::kf},
    {kBjtAf, RealParam("AF", 1, 'G', 0x20f, "Flicker noise exponent"), &CBipolarParams::af},
    // 52 to 55: temperature references
    TEMP_REF_ROWS(kBjtTMeasured, 0x205),
    {kBjtRco, RealParam("RCO", 0, 'G', 0x5, "Epitaxial region resistance"), &CBipolarParams::rco},
    {kBjtQco, RealParam("QCO", 0, 'G', 0x5, "Epitaxial region charge factor"), &CBipolarParams::qco},
    {kBjtGamma, RealParam("GAMMA", 1e-11, 'G', 0x5, "Epitaxial region doping factor"), &CBipolarParams::gamma},
    {kBjtVo, RealParam("VO", 10, 'A', 0x5, "Carrier mobility knee voltage"), &CBipolarParams::vo},
    {kBjtQuasimod, RealParam("QUASIMOD", 0, 'G', 0x5, "Quasi-sat flag for temperature dependence"), &CBipolarParams::quasimod},
    {kBjtVg, RealParam("VG", 1.206, 'G', 0x5, "Quasi-saturation extrapolated bandgap voltage at 0°K"), &CBipolarParams::vg},
};
// The table is constexpr, so both checks run at build time and a mismatch stops the build, not a
// simulation. The second compares sizes, which works because the struct consists of doubles:
// adding one field without a row makes sizeof 8 bytes larger than the bound rows account for. A
// member of another type would upset the same sum, so a parameter is added as a double together
// with its row and its index.
static_assert(RowsAreSound(kBipolarRows, kBjtParamCount));
// Every field of the struct has its row.
static_assert(BoundRowCount(kBipolarRows) * sizeof(double) == sizeof(CBipolarParams));

} // namespace

// Not const, because start-up and display code write into the records later: PrepareDisplayOrder,
// for one, fills displayOrder. That sort stores indexes and leaves the records where they are,
// since position is the parameter index. constinit has the array built at compile time, so
// initialisers of other static objects can already read it, whatever order the files are
// initialised in. NPN, PNP and LPNP share this one array, so a change made through one type shows
// in the others.
constinit std::array<ModelParamRecord, kBjtParamCount> BipolarRecords = RecordsOf(kBipolarRows);
// Holds the names given in the last column of the rows, 13 of them, such as VA for VAF and C2 for
// ISE. The length is computed from the table, so naming another alias in a row resizes the array
// without further edits. FindModelParameter tries these names last, after the exact name and the
// exchange of '0' and 'O', so a record's own name wins over an alias.
constinit const std::array<ModelParamAlias, AliasCount(kBipolarRows)> BipolarAliases =
    AliasesOf<AliasCount(kBipolarRows)>(kBipolarRows);

// A default-constructed set holds the defaults of the table, for example bf 100, nf 1 and vje
// 0.75, not zeros.
CBipolarParams::CBipolarParams()
{
    // Taking the numbers from the rows keeps them in one place: a default edited there reaches
    // both the model records and this struct. No polarity is needed, because no row here calls .P,
    // so the N and P defaults agree.
    FillDefaults(*this, kBipolarRows);
}

// Gives the equations a set of named fields in place of slots addressed by index. The model should
// be of one of the bipolar types, since slot numbers mean something else in another family, and
// its slots should be filled beforehand: Allocate leaves them at 0.0, so BF would stand at 0 and
// not at 100 until SetModelDefaults has run. The result is returned by value, so later changes to
// the model's slots, such as a stepped parameter, need a new call.
CBipolarParams BipolarParamsOf(const CModelValues& model)
{
    // The same rows steer this copy and the defaults, so field and slot cannot be paired
    // differently in the two. LEVEL is not carried over; code that must tell Gummel-Poon from the
    // other levels looks at the model itself.
    return ParamsFrom(kBipolarRows, model);
}
