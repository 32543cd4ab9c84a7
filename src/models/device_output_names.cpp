/*
 * Answers which internal device values can be read by name, and turns a capacitance field into the
 * name its family keeps it under. Entries with descriptions come through the family registry: the
 * first request joins the ranked families' tables into one list, and later requests and lookups by
 * name read that same list. BSIM3 and BSIM4 are served apart, as plain name arrays without family
 * or description. The capacitance translation uses constant tables of its own, trying the alias
 * rows before the field's own name. It takes an ExprDeviceFamily value, whereas the lookup by name
 * takes a DeviceFamily value.
 */
#include "models/device_output_names.h"

#include "expr/expr_symbols.h"
#include "models/device_outputs.h"
#include "netlist/family_registry.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// The lists of the families that have no devices yet (the built families list theirs from their
// output tables, models/device_outputs.h); each moves into its family's output table when the
// family is built.
const DeviceOutputName kGaAsFet[] = {
    // GaAsFETs.
    {"VGD", "Gate-drain voltage", kFamilyGaAsFet},
    {"VGS", "Gate-source voltage", kFamilyGaAsFet},
    {"ID", "Drain current", kFamilyGaAsFet},
    {"IG", "Gate current", kFamilyGaAsFet},
    {"IGS", "Gate-source current", kFamilyGaAsFet},
    {"IGD", "Gate-drain current", kFamilyGaAsFet},
    {"GGD", "Gate-drain conductance", kFamilyGaAsFet},
    {"GGS", "Gate-source conductance", kFamilyGaAsFet},
    {"GDS", "Output conductance", kFamilyGaAsFet},
    {"GM", "Transconductance", kFamilyGaAsFet},
    {"CGS", "Gate-source capacitance", kFamilyGaAsFet},
    {"CGD", "Gate-drain capacitance", kFamilyGaAsFet},
    {"CDS", "Drain-source capacitance", kFamilyGaAsFet},
};
// BSIM3: the instance values by name. BSIM4: the instance's outputs, then the names of its own
// parameter block. The lists carry no descriptions; the menus show the model parameter's help
// text where one of that name exists.
const char* const kBsim3[] = {
    "IDTOT", "ADVAL", "ASVAL", "LENVAL", "WVAL", "NRDVAL", "NRSVAL", "PDVAL", "PSVAL", "NRGVAL", "MVAL",
    "ORGADVAL", "ORGASVAL", "ORGLENVAL", "ORGWVAL", "ORGNRDVAL", "ORGNRSVAL", "ORGPDVAL", "ORGPSVAL",
    "INITIALVDS", "INITIALVGS", "INITIALVBS", "NRBVAL", "GDPR", "GSPR", "GGPR", "GBPR", "VDSAT", "VON",
    "MODE", "VTO", "VBS", "VGS", "VDS", "VBD", "VGSLAST", "VBSLAST", "VDSLAST", "ID", "IBS", "IBD", "GM",
    "GDS", "GMBS", "GBD", "GBS", "CGB", "CGD", "CGS", "COVLGS", "COVLGD", "COVLGB", "CAPBD", "CAPBS",
    "VBSLAST2", "VGSLAST2", "VDSLAST2", "SOURCEVCRIT", "DRAINVCRIT", "CBD", "CBS", "VTN", "ISSAT", "IDSAT",
    "EFFECTIVELENGTH", "EFFECTIVEWIDTH", "CBDSW", "CBSSW", "CBDSWG", "CBSSWG", "DEVICEJUNCTIONTEMPERATURE",
    "DW", "DWC", "DL", "DLC", "VSAT", "AT", "NSUB", "NPEAK", "GAMMA1", "GAMMA2", "VBX", "VBM", "XT", "DROUT",
    "DSUB", "UA1", "PRT", "PDIBL1", "PDIBL2", "UB1", "UC1", "U0", "UTE", "RDSW", "WR", "CF", "CLC", "CLE",
    "CGBO", "CGDO", "CGSO", "QDEFLAST", "QDEFLAST2", "ISUB", "QGATE", "QDRN", "QBULK", "QDEF", "QINV", "QBS",
    "QBD", "VJSM", "VJDM", "K1OX", "K2OX", "ALPHA1", "NOFF", "VOFFCV", "ACDE", "LDEB", "VFBZB", "MOIN",
    "ISEVJSM", "ISEVJDM", "VBSC", "PHIS3", "XDEP0", "SQRTPHI", "LEFF", "DVT1", "DVT1W", "DVT2", "DVT2W",
    "DVT0", "VBI", "WEFF", "DVT0W", "NLX", "KT1", "KT1L", "THETAVTH", "KT2", "W0", "ETAB", "THETA0VB0",
    "VTH0", "K3", "K3B", "NFACTOR", "CDSC", "CDSCB", "CDSCD", "CIT", "NGATE", "VOFF", "CDEP0", "DWG", "DWB",
    "RDS0", "PRWB", "VSATTEMP", "KETA", "XJ", "A0", "B0", "AGS", "PRWG", "B1", "UA", "UB", "UC", "UEFF",
    "U0TEMP", "A1", "A2", "PCLM", "DELTA", "LITL", "THETAROUT", "PDIBLB", "PVAG", "PSCBE1", "PSCBE2",
    "ALPHA0", "GBBS", "GBGS", "GBDS", "GTAU", "WEFFCV", "LEFFCV", "RDS", "ABULKCVFACTOR", "NQSMOD",
    "ACNQSMOD", "TCONST", "ELM", "CKAPPA", "CGDL", "CGSL", "GTG", "GTD", "GTB", "GTS", "TAUNET", "CGGB",
    "CBGB", "CBSB", "CGDB", "CGSB", "CBDB", "CDGB", "CDDB", "CDSB", "CQDB", "CQSB", "CQBB", "CQGB", "VFB",
    "PHI", "K1", "K2", "ETA0", "BETA0", "VFBCV", "VDSEFF", "VGSTEFF", "ABULK", "ABOVVGST2VTM",
};

// The names are split between this array and the parameter array below, not repeated as a full set
// in either: K2 and K2OX stand here, while K1, K3 and K1OX stand there. A search for a BSIM4 name
// therefore has to cover both. The order is not alphabetical, so a binary search would miss
// entries.
const char* const kBsim4Outputs[] = {
    "VTN", "IDTOT", "UEFF", "THETAVTH", "VON", "VDSAT", "CGDO", "QGDO", "CGSO", "QGSO", "GRBSB", "GRBDB",
    "GRBPB", "GRBPS", "GRBPD", "VJSMFWD", "VJSMREV", "VJDMFWD", "VJDMREV", "XEXPBVS", "XEXPBVD", "SSLPFWD",
    "SSLPREV", "DSLPFWD", "DSLPREV", "IVJSMFWD", "IVJSMREV", "IVJDMFWD", "IVJDMREV", "GRGELTD", "PSEFF",
    "PDEFF", "ASEFF", "ADEFF", "L", "W", "DRAINAREA", "SOURCEAREA", "DRAINSQUARES", "SOURCESQUARES",
    "DRAINPERIMETER", "SOURCEPERIMETER", "SOURCECONDUCTANCE", "DRAINCONDUCTANCE", "SA", "SB", "SD", "SCA",
    "SCB", "SCC", "SC", "RBDB", "RBSB", "RBPB", "RBPS", "RBPD", "DELVTO", "XGW", "NGCON", "U0TEMP",
    "VSATTEMP", "VTH0", "VFB", "VFBZB", "VTFBPHI1", "VTFBPHI2", "K2", "VBSC", "K2OX", "ETA0", "ICVDS",
    "ICVGS", "ICVBS", "NF", "VGSTEFF", "VGS_EFF", "VGD_EFF", "DVGS_EFF_DVG", "DVGD_EFF_DVG", "VDSEFF",
    "NSTAR", "ABULK", "ESATL", "ABOVVGST2VTM", "QINV", "CD", "CBS", "CBD", "CSUB", "IGIDL", "IGISL", "GM",
    "GDS", "GMBS", "GBD", "GBS", "GBBS", "GBGS", "GBDS", "GGIDLD", "GGIDLG", "GGIDLS", "GGIDLB", "GGISLD",
    "GGISLG", "GGISLS", "GGISLB", "IGCS", "GIGCSG", "GIGCSD", "GIGCSS", "GIGCSB", "IGCD", "GIGCDG", "GIGCDD",
    "GIGCDS", "GIGCDB", "IGS", "GIGSG", "GIGSS", "IGD", "GIGDG", "GIGDD", "IGB", "GIGBG", "GIGBD", "GIGBS",
    "GIGBB", "GRDSW", "IDOVVDS", "GCRG", "GCRGD", "GCRGG", "GCRGS", "GCRGB", "GSTOT", "GSTOTD", "GSTOTG",
    "GSTOTS", "GSTOTB", "GDTOT", "GDTOTD", "GDTOTG", "GDTOTS", "GDTOTB", "CGGB", "CGDB", "CGSB", "CBGB",
    "CBDB", "CBSB", "CDGB", "CDDB", "CDSB", "CSGB", "CSDB", "CSSB", "CGBB", "CDBB", "CSBB", "CBBB", "CAPBD",
    "CAPBS", "CQGB", "CQDB", "CQSB", "CQBB", "QGATE", "QBULK", "QDRN", "QSRC", "QDEF", "QCHQS", "TAUNET",
    "GTAU", "GTG", "GTD", "GTS", "GTB", "SJCTTEMPREVSATCUR", "DJCTTEMPREVSATCUR", "SSWTEMPREVSATCUR",
    "DSWTEMPREVSATCUR", "SSWGTEMPREVSATCUR", "DSWGTEMPREVSATCUR", "VBD", "VBS", "VGS", "VDS", "VDBS", "VDBD",
    "VSBS", "VGES", "VGMS", "VSES", "VDES", "QB", "QG", "QD", "QS", "VDSLAST", "VGSLAST", "VBSLAST",
    "VGESLAST", "VGMSLAST", "VDBSLAST", "VSBSLAST", "VSESLAST", "VDESLAST", "QDEFLAST", "VSBSLAST2",
    "QDEFLAST2", "VBSLAST2", "VDBSLAST2", "VDESLAST2", "VDSLAST2", "VGESLAST2", "VGMSLAST2", "VSESLAST2",
};

// Spelling matters to an exact comparison: WIDTH and LENGTH here are different entries from W and
// L in the output array above.
const char* const kBsim4Parameters[] = {
    "WIDTH", "LENGTH", "NFINGER", "CDSC", "CDSCB", "CDSCD", "CIT", "NFACTOR", "XJ", "VSAT", "AT", "A0", "AGS",
    "A1", "A2", "KETA", "NSUB", "NDEP", "NSD", "PHIN", "NGATE", "GAMMA1", "GAMMA2", "VBX", "VBI", "VBM", "XT",
    "PHI", "LITL", "K1", "KT1", "KT1L", "KT2", "K3", "K3B", "W0", "DVTP0", "DVTP1", "LPE0", "LPEB", "DVT0",
    "DVT1", "DVT2", "DVT0W", "DVT1W", "DVT2W", "DROUT", "DSUB", "UA", "UA1", "UB", "UB1", "UC", "UC1", "UD",
    "UD1", "UP", "LP", "U0", "EU", "UCS", "UTE", "UCSTE", "VOFF", "TVOFF", "MINV", "MINVCV", "DELTA", "RDSW",
    "RDS0", "RS0", "RD0", "RSW", "RDW", "PRWG", "PRWB", "PRT", "ETAB", "PCLM", "PDIBL1", "PDIBL2", "PDIBLB",
    "FPROUT", "PDITS", "PDITSD", "PSCBE1", "PSCBE2", "PVAG", "WR", "DWG", "DWB", "B0", "B1", "ALPHA0",
    "ALPHA1", "BETA0", "AGIDL", "BGIDL", "CGIDL", "EGIDL", "AGISL", "BGISL", "CGISL", "EGISL", "AIGC", "BIGC",
    "CIGC", "AIGS", "BIGS", "CIGS", "AIGD", "BIGD", "CIGD", "AIGBACC", "BIGBACC", "CIGBACC", "AIGBINV",
    "BIGBINV", "CIGBINV", "NIGC", "NIGBACC", "NIGBINV", "NTOX", "EIGBINV", "PIGCD", "POXEDGE", "XRCRG1",
    "XRCRG2", "LAMBDA", "VTL", "XN", "LC", "TFACTOR", "VFBSDOFF", "TVFBSDOFF", "KU0", "KVTH0", "KU0TEMP",
    "RHO_REF", "INV_OD_REF", "KVTH0WE", "K2WE", "KU0WE", "CGSL", "CGDL", "CKAPPAS", "CKAPPAD", "CF", "CLC",
    "CLE", "VFBCV", "NOFF", "VOFFCV", "ACDE", "MOIN", "DW", "DL", "LEFF", "WEFF", "DWC", "DLC", "DWJ",
    "LEFFCV", "WEFFCV", "WEFFCJ", "ABULKCVFACTOR", "CGBO", "SQRTPHI", "PHIS3", "XDEP0", "SQRTXDEP0",
    "THETA0VB0", "THETAROUT", "MSTAR", "VGSTEFFVTH", "MSTARCV", "VOFFCBN", "VOFFCBNCV", "RDSWMIN", "RDWMIN",
    "RSWMIN", "VFBSD", "COF1", "COF2", "COF3", "COF4", "CDEP0", "TOXRATIO", "AECHVB", "BECHVB",
    "TOXRATIOEDGE", "AECHVBEDGES", "AECHVBEDGED", "BECHVBEDGE", "LDEB", "K1OX", "VFBZBFACTOR",
};

} // namespace

// Has the form the join below calls through a registry row's outputs.names. The span takes its
// length from the array, so a row added to the table needs no count changed elsewhere.
std::span<const DeviceOutputName> GaAsFetOutputNames() { return kGaAsFet; }

// The families' lists joined in the order of their list ranks in the family registry (IGBT,
// bipolar, MOSFET levels 1 to 3, diode, GaAsFET, JFET, EKV).
std::span<const DeviceOutputName> DeviceOutputNames()
{
    // The lambda runs once, on the first call, and C++ makes other threads that arrive meanwhile
    // wait for it. The list is then fixed for the rest of the run, so the registry and the
    // families' tables must be usable by the time of that first call.
    static const std::vector<DeviceOutputName> names = [] {
        std::vector<const DeviceFamilyEntry*> listed;
        for (const DeviceFamilyEntry& row : DeviceFamilyTable)
            if (row.outputs.names && row.outputs.listRank > 0)
                listed.push_back(&row);
        // Table order in the registry does not matter, only the rank: rows ranked 3, 0 and 1 give
        // the family ranked 1, then the one ranked 3, and the row ranked 0 was already left out
        // above. std::sort is not stable, so ranks must be distinct for the order to be certain.
        std::sort(listed.begin(), listed.end(), [](const DeviceFamilyEntry* a, const DeviceFamilyEntry* b) {
            return a->outputs.listRank < b->outputs.listRank;
        });
        std::vector<DeviceOutputName> all;
        for (const DeviceFamilyEntry* row : listed) {
            // Only the structs are copied into the joined list; the name and description pointers
            // still refer to the family's own text, which must therefore live as long as the
            // program, as string literals do. Entries keep the order they have within their
            // family.
            const std::span<const DeviceOutputName> entries = row->outputs.names();
            all.insert(all.end(), entries.begin(), entries.end());
        }
        return all;
    }();
    // The span views the static vector, which is not changed after it is built, so callers may
    // keep the span or pointers to its entries.
    return names;
}

// These three return bare strings, so the caller has to know which family a name came from. No
// null marks the end of an array; walk it by the span's size.
std::span<const char* const> Bsim3OutputNames() { return kBsim3; }
std::span<const char* const> Bsim4OutputNames() { return kBsim4Outputs; }
std::span<const char* const> Bsim4ParameterNames() { return kBsim4Parameters; }

// Walks the joined list from the start and returns the first match. The family has to be part of
// the test because a name alone is ambiguous: BSIM names aside, something like GM or VGS can
// belong to more than one kind of transistor. The case must match too, so "gm" does not find the
// GaAsFET entry "GM". The result points into the shared list and must not be freed.
const DeviceOutputName* FindDeviceOutputName(int family, const char* name)
{
    if (!name)
        return nullptr;
    for (const DeviceOutputName& entry : DeviceOutputNames())
        if (entry.family == family && std::strcmp(entry.name, name) == 0)
            return &entry;
    return nullptr;
}

namespace {

// The capacitance fields by ExprCapacitanceField, under their own names.
constexpr const char* kCapacitanceFieldNames[] = {
    nullptr, "CBE", "CEB", "CBC", "CCB", "CCS", "CSC", "CGS", "CSG", "CGD", "CDG", "CGB", "CBG",
    "CBD", "CDB", "CBS", "CSB", "CGGB", "CGDB", "CGSB", "CBGB", "CBDB", "CBSB", "CDGB", "CDDB",
    "CDSB", "CSGB", "CSDB", "CSSB", "CGBB", "CDBB", "CSBB", "CBBB", "CAPBD", "CAPBS", "CQGB",
    "CQDB", "CQSB", "CQBB", "CDS", "CCER", "CMULT",
};
// Ties the array's size to the last field: 42 entries, with the unused slot 0, require
// kCapFieldCMULT to be 41. It checks the count only, so a field inserted in the middle of the
// enumeration needs its name inserted at the same position here.
static_assert(std::size(kCapacitanceFieldNames) == kCapFieldCMULT + 1);

// One exception to the own-name rule: family and field together form the key, and output is the
// name to ask the device for. The family is in the expression numbering (kFam...), not that of the
// output name entries (kFamily...).
struct CapacitanceAlias {
    int family;
    int field;
    const char* output;
};

// The fields a family keeps under another name. A junction or a gate capacitance that the family
// stamps as one capacitor between two terminals is one value, read from either end (the bipolar
// CEB is its CBE). BSIM3 and EKV keep their junction capacitances as CAPBD and CAPBS (EKV's own
// CBD and CBS are its junction currents). BSIM3's intrinsic capacitances are not reciprocal and it
// keeps no CSG, CDG or CBG: those stay unanswered.
constexpr CapacitanceAlias kCapacitanceAliases[] = {
    {kFamBipolar, kCapFieldCEB, "CBE"},   {kFamBipolar, kCapFieldCCB, "CBC"},
    {kFamBipolar, kCapFieldCSC, "CCS"},
    {kFamMosLevel1, kCapFieldCSG, "CGS"}, {kFamMosLevel1, kCapFieldCDG, "CGD"},
    {kFamMosLevel1, kCapFieldCBG, "CGB"}, {kFamMosLevel1, kCapFieldCDB, "CBD"},
    {kFamMosLevel1, kCapFieldCSB, "CBS"},
    {kFamEkv, kCapFieldCSG, "CGS"},       {kFamEkv, kCapFieldCDG, "CGD"},
    {kFamEkv, kCapFieldCBG, "CGB"},       {kFamEkv, kCapFieldCBD, "CAPBD"},
    {kFamEkv, kCapFieldCDB, "CAPBD"},     {kFamEkv, kCapFieldCBS, "CAPBS"},
    {kFamEkv, kCapFieldCSB, "CAPBS"},
    {kFamBsim3, kCapFieldCBD, "CAPBD"},   {kFamBsim3, kCapFieldCDB, "CAPBD"},
    {kFamBsim3, kCapFieldCBS, "CAPBS"},   {kFamBsim3, kCapFieldCSB, "CAPBS"},
    {kFamJfet, kCapFieldCSG, "CGS"},      {kFamJfet, kCapFieldCDG, "CGD"},
    {kFamGaAsFet, kCapFieldCSG, "CGS"},   {kFamGaAsFet, kCapFieldCDG, "CGD"},
};

} // namespace

// For example, kFamMosLevel2 with kCapFieldCDG is first treated as level 1, whose alias row gives
// "CGD"; kFamMosLevel3 with kCapFieldCGS has no alias row and gives "CGS". A returned name does
// not prove that the family has such a value: BSIM3 with kCapFieldCSG gives "CSG", which is not in
// the BSIM3 list.
const char* CapacitanceFieldOutputName(int family, int field)
{
    // This keeps the array index below in bounds. Zero is refused as well, since slot 0 holds no
    // name.
    if (field <= 0 || field > kCapFieldCMULT)
        return nullptr;
    // The MOSFET levels 1 to 3 keep their capacitances alike (the level-1 rows serve all three).
    if (family == kFamMosLevel2 || family == kFamMosLevel3)
        family = kFamMosLevel1;
    // The aliases must be tried before the field's own name, because that name can mean something
    // else in the family: EKV's CBD is a junction current, and its capacitance is found only
    // through the row giving "CAPBD".
    for (const CapacitanceAlias& alias : kCapacitanceAliases)
        if (alias.family == family && alias.field == field)
            return alias.output;
    // The family plays no part here, so an unknown family also gets the field's own name rather
    // than null.
    return kCapacitanceFieldNames[field];
}
