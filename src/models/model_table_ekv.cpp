// EKV MOSFET records (LEVEL 44), shared by the N and P entries: the long- and short-channel model
// parameters, the bulk junctions and parasitic resistances, the area calculation scheme ACM, the
// matching parameters and the noise selectors. Value slots 85 and 86 belong to the EKV device family.
// Each row declares one parameter: its index and its record (see param_rows.h); the family reads the
// values by index with their given flags (EkvParametersOf), so no row binds a field.
#include "models/ekv_equations.h"
#include "models/model_param_tables.h"
#include "models/param_rows.h"

namespace {

// Builds the parameter records of the EKV MOSFET models at compile time. A private row table pairs
// each parameter index with its record, a static assertion checks that table against the parameter
// count, and RecordsOf turns it into the EkvRecords array that other code sees. The index ties the
// parts together, so a parameter's index, its row and the count have to change together. The alias
// list adds no records: EO leads to kEkvE0, the same index that E0 has, so both spellings reach
// one value. Rows with NOT_GIVEN have no numeric default, which is why the given flag must be read
// along with the value.
constexpr CParamRow<CIndexedParams> kEkvRows[] = {
    {kEkvLevel, RealParam("LEVEL", 44, 'A', 0x161f,
                  "To view all the available mosfet models click the '...' button to the right of the level parameter")},
    {kEkvTnom, RealParam("TNOM", 27, 'A', 0x5, "Parameter measurement temperature").GivenMatters()},
    {kEkvVto, RealParam("VTO", NOT_GIVEN, 'A', 0x5, "Nominal threshold voltage").GivenMatters()},
    {kEkvKp, RealParam("KP", NOT_GIVEN, 'A', 0x5, "Transconductance parameter").GivenMatters()},
    {kEkvGamma, RealParam("GAMMA", NOT_GIVEN, 'A', 0x5, "Body effect parameter").GivenMatters()},
    {kEkvPhi, RealParam("PHI", NOT_GIVEN, 'A', 0x5, "Bulk Fermi potential").GivenMatters()},
    {kEkvCox, RealParam("COX", NOT_GIVEN, 'A', 0x5, "Gate oxide capacitance").GivenMatters()},
    {kEkvXj, RealParam("XJ", 1e-7, 'A', 0x5, "Junction depth").GivenMatters()},
    {kEkvTheta, RealParam("THETA", 0, 'A', 0x5, "Mobility reduction coefficient").GivenMatters()},
    {kEkvUcrit, RealParam("UCRIT", NOT_GIVEN, 'A', 0x5, "Longitudinal critical field").GivenMatters()},
    {kEkvDw, RealParam("DW", 0, 'A', 0x5, "Channel width correction")},
    {kEkvDl, RealParam("DL", 0, 'A', 0x5, "Channel length correction").GivenMatters()},
    {kEkvLambda, RealParam("LAMBDA", 0.5, 'A', 0x5, "Depletion length coefficient")},
    {kEkvWeta, RealParam("WETA", 0.25, 'A', 0x5, "Narrow channel effect coefficient")},
    {kEkvLeta, RealParam("LETA", 0.1, 'A', 0x5, "Short channel coefficient")},
    {kEkvIba, RealParam("IBA", 0, 'A', 0x5, "First impact ionization coefficient")},
    {kEkvIbb, RealParam("IBB", 3e8, 'A', 0x5, "Second impact ionization coefficient")},
    {kEkvIbn, RealParam("IBN", 1, 'A', 0x5, "Saturation voltage factor for impact ionization")},
    {kEkvTcv, RealParam("TCV", 0.001, 'A', 0x5, "Threshold voltage temperature coefficient")},
    {kEkvBex, RealParam("BEX", -1.5, 'A', 0x5, "Mobility temperature exponent")},
    {kEkvUcex, RealParam("UCEX", 0.8, 'A', 0x5, "Longitudinal critical field temperature coefficient")},
    {kEkvIbbt, RealParam("IBBT", 9e-4, 'A', 0x5, "Temperature coefficient for ibb")},
    {kEkvSatlim, RealParam("SATLIM", 54.59815, 'A', 0x5, "Ratio defining the saturation limit").Middle(54.5981)},
    {kEkvKf, RealParam("KF", 0, 'A', 0x5, "Flicker noise coefficient")},
    {kEkvAf, RealParam("AF", 1, 'A', 0x5, "Flicker noise exponent")},
    {kEkvIs, RealParam("IS", 1e-14, 'G', 0x5, "Bulk p-n saturation current")},
    {kEkvJs, RealParam("JS", 1e-4, 'A', 0x5, "Bulk p-n bottom saturation current per area")},
    {kEkvJsw, RealParam("JSW", NOT_GIVEN, 'A', 0x5, "Bulk p-n sidewall saturation current per length")},
    {kEkvN, RealParam("N", 1, 'A', 0x5, "Emission coefficient").GivenMatters()},
    {kEkvCbd, RealParam("CBD", 0, 'A', 0x5, "B-D p-n capacitance").GivenMatters()},
    {kEkvCbs, RealParam("CBS", 0, 'A', 0x5, "B-S p-n capacitance").GivenMatters()},
    {kEkvCj, RealParam("CJ", 0, 'A', 0x5, "Bottom p-n capacitance per area").GivenMatters()},
    {kEkvCjsw, RealParam("CJSW", 0, 'A', 0x5, "Sidewall p-n capacitance per length")},
    {kEkvMj, RealParam("MJ", 0.5, 'A', 0x5, "Bottom p-n grading coefficient")},
    {kEkvMjsw, RealParam("MJSW", 0.33, 'A', 0x5, "Sidewall p-n grading coefficient")},
    {kEkvFc, RealParam("FC", 0.5, 'A', 0x5, "Forward p-n capacitance coefficient")},
    {kEkvPb, RealParam("PB", 0.8, 'A', 0x5, "Bulk p-n junction potential")},
    {kEkvPbsw, RealParam("PBSW", NOT_GIVEN, 'A', 0x5, "Bulk sidewall p-n junction potential").GivenMatters()},
    {kEkvTt, RealParam("TT", 0, 'A', 0x5, "Bulk p-n transit time")},
    {kEkvCgso, RealParam("CGSO", 0, 'A', 0x5, "Gate-source overlap capacitance")},
    {kEkvCgdo, RealParam("CGDO", 0, 'A', 0x5, "Gate-drain overlap capacitance")},
    {kEkvCgbo, RealParam("CGBO", 0, 'A', 0x5, "Gate-bulk overlap capacitance")},
    {kEkvRd, RealParam("RD", 0, 'A', 0x5, "Drain ohmic resistance")},
    {kEkvRs, RealParam("RS", 0, 'A', 0x5, "Source ohmic resistance")},
    {kEkvRsh, RealParam("RSH", 0, 'A', 0x5, "Drain, source sheet resistance")},
    {kEkvRsc, RealParam("RSC", 0, 'A', 0x5, "Source contact resistance")},
    {kEkvRdc, RealParam("RDC", 0, 'A', 0x5, "Drain contact resistance")},
    {kEkvXti, RealParam("XTI", 3, 'A', 0x5, "Junction current temperature exponent")},
    {kEkvTr1, RealParam("TR1", 0, 'A', 0x5, "1st-order temperature coefficient")},
    {kEkvTr2, RealParam("TR2", 0, 'A', 0x5, "2nd-order temperature coefficient")},
    {kEkvNlevel, RealParam("NLEVEL", 1, 'A', 0x5, "Noise level selector").GivenMatters()},
    {kEkvEkvint, RealParam("EKVINT", 0, 'A', 0x5, "interpolation function selector")},
    {kEkvQ0, RealParam("Q0", 0, 'A', 0x5, "RSCE excess charge")},
    {kEkvLk, RealParam("LK", 2.9e-7, 'A', 0x5, "RSCE characteristic length")},
    {kEkvE0, RealParam("E0", 0, 'A', 0x5, "NEW Mobility reduction coefficient").GivenMatters()},
    // temperature references; only T_MEASURED stays out of the sensitivity list
    {kEkvTMeasured, TempRef(0, 0x205)},
    {kEkvTAbs, TempRef(1, 0x5)},
    {kEkvTRelGlobal, TempRef(2, 0x5)},
    {kEkvTRelLocal, TempRef(3, 0x5)},
    {kEkvScalm, RealParam("SCALM", 1, 'A', 0x5, "Model parameter scale factor")},
    {kEkvXqc, RealParam("XQC", 0, 'A', 0x5, "Charge/Capacitance model selector").GivenMatters()},
    {kEkvTox, RealParam("TOX", NOT_GIVEN, 'A', 0x5, "Oxide thickness").GivenMatters()},
    {kEkvNsub, RealParam("NSUB", NOT_GIVEN, 'A', 0x5, "Channel doping").GivenMatters()},
    {kEkvUo, RealParam("UO", NOT_GIVEN, 'A', 0x5, "Low-field mobility").GivenMatters()},
    {kEkvVfb, RealParam("VFB", NOT_GIVEN, 'A', 0x5, "Flat-band voltage").GivenMatters()},
    {kEkvAvto, RealParam("AVTO", 0, 'A', 0x5, "Area related threshold voltage mismatch parameter")},
    {kEkvAgamma, RealParam("AGAMMA", 0, 'A', 0x5, "Area related body effect mismatch parameter")},
    {kEkvAkp, RealParam("AKP", 0, 'A', 0x5, "Area related gain mismatch parameter")},
    {kEkvEkvdyn, RealParam("EKVDYN", 1, 'A', 0x5, "EKVDYN=1 sets all intrinsic capacitances to zero")},
    {kEkvVmax, RealParam("VMAX", NOT_GIVEN, 'A', 0x5, "Saturation velocity").GivenMatters()},
    {kEkvHdif, RealParam("HDIF", 0, 'A', 0x5,
                  "Length of heavily doped diffusion, from contact, to lightly doped region (ACM=2,3 only)")},
    {kEkvLdif, RealParam("LDIF", 0, 'A', 0x5, "Length of lightly doped diffusion adjacent to gate (ACM = 1,2)")},
    {kEkvRg, RealParam("RG", NOT_GIVEN, 'A', 0x5, "Gate ohmic resistance").GivenMatters()},
    {kEkvRgsh, RealParam("RGSH", NOT_GIVEN, 'A', 0x5, "Gate sheet resistivity").GivenMatters()},
    {kEkvRb, RealParam("RB", NOT_GIVEN, 'A', 0x5, "Bulk ohmic resistance").GivenMatters()},
    {kEkvRbsh, RealParam("RBSH", NOT_GIVEN, 'A', 0x5, "Bulk sheet resistivity").GivenMatters()},
    {kEkvNlev, RealParam("NLEV", NOT_GIVEN, '3', 0x5, "Noise equation selector").GivenMatters()},
    {kEkvGdsnoi, RealParam("GDSNOI", 1, 'G', 0x205, "Channel shot noise coefficient")},
    {kEkvLd, RealParam("LD", 0, 'A', 0x5, "Lateral diffusion into channel from source and drain diffusion").GivenMatters()},
    {kEkvAcm, RealParam("ACM", 0, 'A', 0x5,
                  "Area calculation parameter (0=SPICE, 1=ASPEC, 2=HSPICE, 3=HSPICE and stacked devices)")},
    {kEkvUpdate, RealParam("UPDATE", 0, 'A', 0x5, "RD, RS selector for ACM=1")},
    {kEkvWmlt, RealParam("WMLT", 1, 'A', 0x5, "Width diffusion layer shrink reduction factor")},
    {kEkvCjgate, RealParam("CJGATE", 0, 'A', 0x5, "Zero-bias gate-edge sidewall bulk junction capacitance (ACM=3)").GivenMatters()},
    {kEkvL, RealParam("L", NOT_GIVEN, 'A', 0x5, "Channel length").GivenMatters()},
    {kEkvW, RealParam("W", NOT_GIVEN, 'A', 0x5, "Channel width").GivenMatters()},
};
// Stops the build when RowsAreSound rejects the rows for this parameter count, so a slip in the
// table shows up here and not as a wrong parameter at run time. No BoundRowCount check follows, as
// it does for the IGBT and JFET tables, because these rows have only an index and a record and
// leave out the field pointer. The four temperature references are written out one by one because
// the first has the flags 0x205 and the others 0x5, while TEMP_REF_ROWS, as used in the other
// tables, is handed a single flags value for the whole group.
static_assert(RowsAreSound(kEkvRows, kEkvParamCount));

} // namespace

// With constinit the compiler rejects an initializer that would need work at run time, so
// RecordsOf has to stay usable in constant expressions. The array is therefore complete before any
// dynamic initialization starts, and static objects in other source files can read it whatever
// order they are built in. Note that constinit does not imply const: the records remain writable
// during the run, while kEkvRows is constexpr and keeps the values as declared. The bound
// kEkvParamCount is the same count that the assertion above was given, so the check and the array
// cannot drift apart.
constinit std::array<ModelParamRecord, kEkvParamCount> EkvRecords = RecordsOf(kEkvRows);

// The RSCE and mobility records written with the letter O.
const ModelParamAlias EkvAliases[] = {
    {"EO", kEkvE0},
    {"QO", kEkvQ0},
};
