/*
 * Ties the BSIM4 equations to the simulator's device lists: it builds devices from element lines,
 * refreshes them for a temperature, loads them into the matrix and gives out their values by name.
 * ExpandBsim4 settles the selectors and internal nodes first, since SetupDevices reserves matrix
 * elements from them. LoadDevice then needs the model and size records that
 * UpdateDeviceTemperature attaches, and calls it for a device that is not ready. Devices with
 * equal models, conditions and lines share these records. Each load leaves its voltages in v, and
 * ShiftHistory moves them on to last and back, from which the predictor extrapolates.
 */
#include "models/bsim4_devices.h"

#include "models/bsim4_stamps.h"
#include "models/device_load_guard.h"
#include "models/device_outputs.h"
#include "models/device_support.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "models/mos_element_line.h"
#include "models/instance_params.h"
#include "netlist/analysis_site.h"
#include "run/component_expand.h"
#include "run/element_messages.h"
#include "run/node_pairs.h"
#include "netlist/run_object.h"
#include "solver/limiting.h"
#include "solver/load_helpers.h"
#include "solver/nonconvergence_table.h"
#include "solver/stamping.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"
#include "expr/expr_symbols.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <strings.h>

namespace {

// ---- Device values by name ----
struct CDeviceOutput {
    const char* name;
    // A pointer to member, so one constant table serves every device; OutputValue applies it to
    // the device being asked.
    double CBsim4Device::*value;
};
// VTN is a second name for VON; both read von.
constexpr CDeviceOutput kDeviceOutputs[] = {
    {"VON", &CBsim4Device::von},     {"VDSAT", &CBsim4Device::vdsat}, {"MODE", &CBsim4Device::mode},
    {"IDTOT", &CBsim4Device::idtot}, {"VBD", &CBsim4Device::vbd},     {"VBS", &CBsim4Device::vbs},
    {"VGS", &CBsim4Device::vgs},     {"VDS", &CBsim4Device::vds},     {"VDBD", &CBsim4Device::vdbd},
    {"VDSLAST", &CBsim4Device::lastVds}, {"VGSLAST", &CBsim4Device::lastVgs},
    {"VBSLAST", &CBsim4Device::lastVbs}, {"VDSLAST2", &CBsim4Device::backVds},
    {"VGSLAST2", &CBsim4Device::backVgs}, {"VBSLAST2", &CBsim4Device::backVbs},
    {"QS", &CBsim4Device::qs},       {"QG", &CBsim4Device::qg},       {"QB", &CBsim4Device::qb},
    {"QD", &CBsim4Device::qd},       {"VTN", &CBsim4Device::von},       {"GTG", &CBsim4Device::gtg},     {"GTD", &CBsim4Device::gtd},
    {"GTS", &CBsim4Device::gts},     {"GTB", &CBsim4Device::gtb},
};
// Reaches a voltage in two steps, first the set within the device and then the member within the
// set. VGESLAST has last and vges, which gives the address of last.vges.
struct CVoltageOutput {
    const char* name;
    CBsim4Voltages CBsim4Device::*set;
    double CBsim4Voltages::*value;
};
// A plain name reads the present set v, a name ending in LAST reads last, and one ending in LAST2
// reads back. A new voltage therefore needs three rows.
constexpr CVoltageOutput kVoltageOutputs[] = {
    {"VDBS", &CBsim4Device::v, &CBsim4Voltages::vdbs},      {"VSBS", &CBsim4Device::v, &CBsim4Voltages::vsbs},
    {"VGES", &CBsim4Device::v, &CBsim4Voltages::vges},      {"VGMS", &CBsim4Device::v, &CBsim4Voltages::vgms},
    {"VSES", &CBsim4Device::v, &CBsim4Voltages::vses},      {"VDES", &CBsim4Device::v, &CBsim4Voltages::vdes},
    {"QDEF", &CBsim4Device::v, &CBsim4Voltages::qdef},
    {"VGESLAST", &CBsim4Device::last, &CBsim4Voltages::vges}, {"VGMSLAST", &CBsim4Device::last, &CBsim4Voltages::vgms},
    {"VDBSLAST", &CBsim4Device::last, &CBsim4Voltages::vdbs}, {"VSBSLAST", &CBsim4Device::last, &CBsim4Voltages::vsbs},
    {"VSESLAST", &CBsim4Device::last, &CBsim4Voltages::vses}, {"VDESLAST", &CBsim4Device::last, &CBsim4Voltages::vdes},
    {"QDEFLAST", &CBsim4Device::last, &CBsim4Voltages::qdef},
    {"VGESLAST2", &CBsim4Device::back, &CBsim4Voltages::vges}, {"VGMSLAST2", &CBsim4Device::back, &CBsim4Voltages::vgms},
    {"VDBSLAST2", &CBsim4Device::back, &CBsim4Voltages::vdbs}, {"VSBSLAST2", &CBsim4Device::back, &CBsim4Voltages::vsbs},
    {"VSESLAST2", &CBsim4Device::back, &CBsim4Voltages::vses}, {"VDESLAST2", &CBsim4Device::back, &CBsim4Voltages::vdes},
    {"QDEFLAST2", &CBsim4Device::back, &CBsim4Voltages::qdef},
};
struct CDcOutput {
    const char* name;
    double CBsim4Dc::*value;
};
// CD and ID are two names for cd, as CSUB and ISUB are for csub.
constexpr CDcOutput kDcOutputs[] = {
    {"UEFF", &CBsim4Dc::ueff},       {"THETAVTH", &CBsim4Dc::thetavth}, {"VGSTEFF", &CBsim4Dc::Vgsteff},
    {"VGS_EFF", &CBsim4Dc::vgs_eff}, {"VGD_EFF", &CBsim4Dc::vgd_eff}, {"DVGS_EFF_DVG", &CBsim4Dc::dvgs_eff_dvg},
    {"DVGD_EFF_DVG", &CBsim4Dc::dvgd_eff_dvg}, {"VDSEFF", &CBsim4Dc::Vdseff}, {"NSTAR", &CBsim4Dc::nstar},
    {"ABULK", &CBsim4Dc::Abulk},     {"ESATL", &CBsim4Dc::EsatL},     {"ABOVVGST2VTM", &CBsim4Dc::AbovVgst2Vtm},
    {"QINV", &CBsim4Dc::qinv},       {"CD", &CBsim4Dc::cd},           {"ID", &CBsim4Dc::cd},
    {"CSUB", &CBsim4Dc::csub},       {"ISUB", &CBsim4Dc::csub},       {"IGIDL", &CBsim4Dc::Igidl},
    {"IGISL", &CBsim4Dc::Igisl},     {"GM", &CBsim4Dc::gm},           {"GDS", &CBsim4Dc::gds},
    {"GMBS", &CBsim4Dc::gmbs},       {"GBBS", &CBsim4Dc::gbbs},       {"GBGS", &CBsim4Dc::gbgs},
    {"GBDS", &CBsim4Dc::gbds},       {"GGIDLD", &CBsim4Dc::ggidld},   {"GGIDLG", &CBsim4Dc::ggidlg},
    {"GGIDLS", &CBsim4Dc::ggidls},   {"GGIDLB", &CBsim4Dc::ggidlb},   {"GGISLD", &CBsim4Dc::ggisld},
    {"GGISLG", &CBsim4Dc::ggislg},   {"GGISLS", &CBsim4Dc::ggisls},   {"GGISLB", &CBsim4Dc::ggislb},
    {"IGCS", &CBsim4Dc::Igcs},       {"GIGCSG", &CBsim4Dc::gIgcsg},   {"GIGCSD", &CBsim4Dc::gIgcsd},
    {"GIGCSS", &CBsim4Dc::gIgcss},   {"GIGCSB", &CBsim4Dc::gIgcsb},   {"IGCD", &CBsim4Dc::Igcd},
    {"GIGCDG", &CBsim4Dc::gIgcdg},   {"GIGCDD", &CBsim4Dc::gIgcdd},   {"GIGCDS", &CBsim4Dc::gIgcds},
    {"GIGCDB", &CBsim4Dc::gIgcdb},   {"IGS", &CBsim4Dc::Igs},         {"GIGSG", &CBsim4Dc::gIgsg},
    {"GIGSS", &CBsim4Dc::gIgss},     {"IGD", &CBsim4Dc::Igd},         {"GIGDG", &CBsim4Dc::gIgdg},
    {"GIGDD", &CBsim4Dc::gIgdd},     {"IGB", &CBsim4Dc::Igb},         {"GIGBG", &CBsim4Dc::gIgbg},
    {"GIGBD", &CBsim4Dc::gIgbd},     {"GIGBS", &CBsim4Dc::gIgbs},     {"GIGBB", &CBsim4Dc::gIgbb},
    {"GRDSW", &CBsim4Dc::grdsw},     {"IDOVVDS", &CBsim4Dc::IdovVds}, {"GCRG", &CBsim4Dc::gcrg},
    {"GCRGD", &CBsim4Dc::gcrgd},     {"GCRGG", &CBsim4Dc::gcrgg},     {"GCRGS", &CBsim4Dc::gcrgs},
    {"GCRGB", &CBsim4Dc::gcrgb},     {"GSTOT", &CBsim4Dc::gstot},     {"GSTOTD", &CBsim4Dc::gstotd},
    {"GSTOTG", &CBsim4Dc::gstotg},   {"GSTOTS", &CBsim4Dc::gstots},   {"GSTOTB", &CBsim4Dc::gstotb},
    {"GDTOT", &CBsim4Dc::gdtot},     {"GDTOTD", &CBsim4Dc::gdtotd},   {"GDTOTG", &CBsim4Dc::gdtotg},
    {"GDTOTS", &CBsim4Dc::gdtots},   {"GDTOTB", &CBsim4Dc::gdtotb},   {"NOIGD0", &CBsim4Dc::noiGd0},
};
struct CChargeOutput {
    const char* name;
    double CBsim4Intrinsic::*value;
};
// QCHQS reads the member spelled qcheq.
constexpr CChargeOutput kChargeOutputs[] = {
    {"CGGB", &CBsim4Intrinsic::cggb}, {"CGDB", &CBsim4Intrinsic::cgdb}, {"CGSB", &CBsim4Intrinsic::cgsb},
    {"CBGB", &CBsim4Intrinsic::cbgb}, {"CBDB", &CBsim4Intrinsic::cbdb}, {"CBSB", &CBsim4Intrinsic::cbsb},
    {"CDGB", &CBsim4Intrinsic::cdgb}, {"CDDB", &CBsim4Intrinsic::cddb}, {"CDSB", &CBsim4Intrinsic::cdsb},
    {"CSGB", &CBsim4Intrinsic::csgb}, {"CSDB", &CBsim4Intrinsic::csdb}, {"CSSB", &CBsim4Intrinsic::cssb},
    {"CGBB", &CBsim4Intrinsic::cgbb}, {"CDBB", &CBsim4Intrinsic::cdbb}, {"CSBB", &CBsim4Intrinsic::csbb},
    {"CBBB", &CBsim4Intrinsic::cbbb}, {"CQGB", &CBsim4Intrinsic::cqgb}, {"CQDB", &CBsim4Intrinsic::cqdb},
    {"CQSB", &CBsim4Intrinsic::cqsb}, {"CQBB", &CBsim4Intrinsic::cqbb}, {"QGATE", &CBsim4Intrinsic::qgate},
    {"QBULK", &CBsim4Intrinsic::qbulk}, {"QDRN", &CBsim4Intrinsic::qdrn}, {"QSRC", &CBsim4Intrinsic::qsrc},
    {"QCHQS", &CBsim4Intrinsic::qcheq}, {"TAUNET", &CBsim4Intrinsic::taunet}, {"GTAU", &CBsim4Intrinsic::gtau},
};
struct CSizeOutput {
    const char* name;
    double CBsim4Size::*value;
};
// The layout values go by long names: DRAINAREA reads ad, SOURCEPERIMETER ps and DRAINSQUARES nrd.
constexpr CSizeOutput kSizeOutputs[] = {
    {"U0TEMP", &CBsim4Size::u0temp},   {"VSATTEMP", &CBsim4Size::vsattemp}, {"VTH0", &CBsim4Size::vth0},
    {"VFB", &CBsim4Size::vfb},         {"VFBZB", &CBsim4Size::vfbzb},       {"VTFBPHI1", &CBsim4Size::vtfbphi1},
    {"VTFBPHI2", &CBsim4Size::vtfbphi2}, {"K2", &CBsim4Size::k2},           {"VBSC", &CBsim4Size::vbsc},
    {"K2OX", &CBsim4Size::k2ox},       {"ETA0", &CBsim4Size::eta0},         {"GRBSB", &CBsim4Size::grbsb},
    {"GRBDB", &CBsim4Size::grbdb},     {"GRBPB", &CBsim4Size::grbpb},       {"GRBPS", &CBsim4Size::grbps},
    {"GRBPD", &CBsim4Size::grbpd},     {"VJSMFWD", &CBsim4Size::vjsmFwd},   {"VJSMREV", &CBsim4Size::vjsmRev},
    {"VJDMFWD", &CBsim4Size::vjdmFwd}, {"VJDMREV", &CBsim4Size::vjdmRev},   {"XEXPBVS", &CBsim4Size::xExpBVS},
    {"XEXPBVD", &CBsim4Size::xExpBVD}, {"SSLPFWD", &CBsim4Size::sslpFwd},   {"SSLPREV", &CBsim4Size::sslpRev},
    {"DSLPFWD", &CBsim4Size::dslpFwd}, {"DSLPREV", &CBsim4Size::dslpRev},   {"IVJSMFWD", &CBsim4Size::iVjsmFwd},
    {"IVJSMREV", &CBsim4Size::iVjsmRev}, {"IVJDMFWD", &CBsim4Size::iVjdmFwd}, {"IVJDMREV", &CBsim4Size::iVjdmRev},
    {"GRGELTD", &CBsim4Size::grgeltd}, {"PSEFF", &CBsim4Size::pseff},       {"PDEFF", &CBsim4Size::pdeff},
    {"ASEFF", &CBsim4Size::aseff},     {"ADEFF", &CBsim4Size::adeff},       {"L", &CBsim4Size::l},
    {"W", &CBsim4Size::w},             {"NF", &CBsim4Size::nf},             {"DRAINAREA", &CBsim4Size::ad},
    {"SOURCEAREA", &CBsim4Size::as},   {"DRAINSQUARES", &CBsim4Size::nrd},  {"SOURCESQUARES", &CBsim4Size::nrs},
    {"DRAINPERIMETER", &CBsim4Size::pd}, {"SOURCEPERIMETER", &CBsim4Size::ps},
    {"SOURCECONDUCTANCE", &CBsim4Size::sourceConductance}, {"DRAINCONDUCTANCE", &CBsim4Size::drainConductance},
    {"SA", &CBsim4Size::sa},           {"SB", &CBsim4Size::sb},             {"SD", &CBsim4Size::sd},
    {"SCA", &CBsim4Size::sca},         {"SCB", &CBsim4Size::scb},           {"SCC", &CBsim4Size::scc},
    {"SC", &CBsim4Size::sc},           {"RBDB", &CBsim4Size::rbdb},         {"RBSB", &CBsim4Size::rbsb},
    {"RBPB", &CBsim4Size::rbpb},       {"RBPS", &CBsim4Size::rbps},         {"RBPD", &CBsim4Size::rbpd},
    {"DELVTO", &CBsim4Size::delvto},   {"XGW", &CBsim4Size::xgw},           {"NGCON", &CBsim4Size::ngcon},
    {"ICVDS", &CBsim4Size::icVds},     {"ICVGS", &CBsim4Size::icVgs},       {"ICVBS", &CBsim4Size::icVbs},
    {"SJCTTEMPREVSATCUR", &CBsim4Size::sjctTempRevSatCur}, {"DJCTTEMPREVSATCUR", &CBsim4Size::djctTempRevSatCur},
    {"SSWTEMPREVSATCUR", &CBsim4Size::sswTempRevSatCur}, {"DSWTEMPREVSATCUR", &CBsim4Size::dswTempRevSatCur},
    {"SSWGTEMPREVSATCUR", &CBsim4Size::sswgTempRevSatCur}, {"DSWGTEMPREVSATCUR", &CBsim4Size::dswgTempRevSatCur},
};
struct CSizeParamOutput {
    const char* name;
    double CBsim4SizeParams::*value;
};
// These members lie one level deeper, in the p part of the size record, and so need a table of
// their own.
constexpr CSizeParamOutput kSizeParamOutputs[] = {
    {"LEFF", &CBsim4SizeParams::leff},     {"WEFF", &CBsim4SizeParams::weff},   {"LEFFCV", &CBsim4SizeParams::leffCV},
    {"WEFFCV", &CBsim4SizeParams::weffCV}, {"WEFFCJ", &CBsim4SizeParams::weffCJ}, {"DL", &CBsim4SizeParams::dl},
    {"DW", &CBsim4SizeParams::dw},         {"DLC", &CBsim4SizeParams::dlc},     {"DWC", &CBsim4SizeParams::dwc},
    {"DWJ", &CBsim4SizeParams::dwj},       {"PHI", &CBsim4SizeParams::phi},     {"SQRTPHI", &CBsim4SizeParams::sqrtPhi},
    {"PHIS3", &CBsim4SizeParams::phis3},   {"XDEP0", &CBsim4SizeParams::xdep0}, {"SQRTXDEP0", &CBsim4SizeParams::sqrtXdep0},
    {"LITL", &CBsim4SizeParams::litl},     {"VBI", &CBsim4SizeParams::vbi},     {"CDEP0", &CBsim4SizeParams::cdep0},
    {"LDEB", &CBsim4SizeParams::ldeb},     {"K1OX", &CBsim4SizeParams::k1ox},   {"MSTAR", &CBsim4SizeParams::mstar},
    {"MSTARCV", &CBsim4SizeParams::mstarcv}, {"VOFFCBN", &CBsim4SizeParams::voffcbn},
    {"VOFFCBNCV", &CBsim4SizeParams::voffcbncv}, {"THETA0VB0", &CBsim4SizeParams::theta0vb0},
    {"THETAROUT", &CBsim4SizeParams::thetaRout}, {"ABULKCVFACTOR", &CBsim4SizeParams::abulkCVfactor},
    {"CGBO", &CBsim4SizeParams::cgbo},     {"RDS0", &CBsim4SizeParams::rds0},   {"RDSWMIN", &CBsim4SizeParams::rdswmin},
    {"RD0", &CBsim4SizeParams::rd0},       {"RS0", &CBsim4SizeParams::rs0},     {"RDWMIN", &CBsim4SizeParams::rdwmin},
    {"RSWMIN", &CBsim4SizeParams::rswmin}, {"TOXRATIO", &CBsim4SizeParams::toxRatio},
    {"TOXRATIOEDGE", &CBsim4SizeParams::toxRatioEdge}, {"AECHVB", &CBsim4SizeParams::aechvb},
    {"BECHVB", &CBsim4SizeParams::bechvb}, {"AECHVBEDGES", &CBsim4SizeParams::aechvbEdgeS},
    {"AECHVBEDGED", &CBsim4SizeParams::aechvbEdgeD}, {"BECHVBEDGE", &CBsim4SizeParams::bechvbEdge},
    {"VFBSD", &CBsim4SizeParams::vfbsd},   {"VFBZBFACTOR", &CBsim4SizeParams::vfbzbfactor},
    {"TFACTOR", &CBsim4SizeParams::tfactor}, {"KU0TEMP", &CBsim4SizeParams::ku0temp},
    {"RHO_REF", &CBsim4SizeParams::rhoRef}, {"INV_OD_REF", &CBsim4SizeParams::invOdRef},
    {"VGSTEFFVTH", &CBsim4SizeParams::vgsteffVth},
};

// Searches in table order without regard to case, and the first match wins. It serves any row type
// with a name member; the table length is deduced from the array, so adding a row needs no change
// here.
template <typename Row, size_t N>
const Row* FindRow(const Row (&rows)[N], const char* name)
{
    for (const Row& row : rows)
        if (strcasecmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

}  // namespace

// Finds a value by name and returns its address, or null for a null or unknown name. The tables
// are searched in a fixed order, so a name present in two of them resolves to the earlier one. The
// caller gets a pointer to live data, which changes with later loads.
double* CBsim4Device::OutputValue(const char* name)
{
    if (!name)
        return nullptr;
    if (const auto* row = FindRow(kDeviceOutputs, name))
        return &(this->*row->value);
    if (const auto* row = FindRow(kVoltageOutputs, name))
        return &((this->*row->set).*row->value);
    if (const auto* row = FindRow(kDcOutputs, name))
        return &(dc.*row->value);
    // The junction values sit in a record nested in dc, which the single member pointer of a table
    // row cannot reach, so they are tested by name.
    if (strcasecmp(name, "CBS") == 0)
        return &dc.junction.cbs;
    if (strcasecmp(name, "CBD") == 0)
        return &dc.junction.cbd;
    if (strcasecmp(name, "GBS") == 0)
        return &dc.junction.gbs;
    if (strcasecmp(name, "GBD") == 0)
        return &dc.junction.gbd;
    if (const auto* row = FindRow(kChargeOutputs, name))
        return &(q.*row->value);
    if (strcasecmp(name, "CAPBD") == 0)
        return &junctionCharges.capbd;
    if (strcasecmp(name, "CAPBS") == 0)
        return &junctionCharges.capbs;
    if (strcasecmp(name, "CGDO") == 0)
        return &overlap.cgdo;
    if (strcasecmp(name, "QGDO") == 0)
        return &overlap.qgdo;
    if (strcasecmp(name, "CGSO") == 0)
        return &overlap.cgso;
    if (strcasecmp(name, "QGSO") == 0)
        return &overlap.qgso;
    // There is no size record until UpdateDeviceTemperature has succeeded once. Until then the
    // names below give null, while those above can already be found.
    if (!size)
        return nullptr;
    // Expressions only read what these give (the record is shared by the devices of one line).
    auto* values = const_cast<CBsim4Size*>(size.get());
    // An address inside the size record lasts as long as the record. UpdateDeviceTemperature may
    // attach another one, so a pointer obtained earlier should not be kept across a temperature
    // change.
    if (const auto* row = FindRow(kSizeOutputs, name))
        return &(values->*row->value);
    if (const auto* row = FindRow(kSizeParamOutputs, name))
        return &(values->p.*row->value);
    return nullptr;
}

int32_t CBsim4Device::ExprFamily() const
{
    return kFamBsim4;
}

// Gives the position of a terminal charge in the integrator's charge array, or -1 for a null or
// other name. Each state takes kStateLevels neighbouring places, so state number 2 starts at
// stateIndex + 2 * kStateLevels.
int CBsim4Device::ChargeStateIndex(const char* name) const
{
    if (!name)
        return -1;
    struct CChargeName {
        const char* name;
        int state;
    };
    static constexpr CChargeName kCharges[] = {{"QG", kBsim4Qg}, {"QB", kBsim4Qb}, {"QD", kBsim4Qd},
                                               {"QS", kBsim4Qs}};
    for (const auto& entry : kCharges)
        if (strcasecmp(name, entry.name) == 0)
            return stateIndex + entry.state * kStateLevels;
    return -1;
}

// ---- Family header ----

CBsim4Device* CBsim4Header::NewInstance()
{
    // A new device begins a new generation, so the shared records and the list of shown texts are
    // dropped. Shared models are looked up by address, and an entry left from an earlier model
    // could otherwise match a new one placed at the same address.
    sharedModels_.clear();
    sharedSizes_.clear();
    reported_.clear();
    // Running out of memory gives null instead of an exception; ExpandBsim4 turns that into a
    // status.
    auto* device = new (std::nothrow) CBsim4Device;
    if (device)
        AddDevice(device);
    return device;
}

int CBsim4Header::AddNodePairs(CNodePairs& pairs)
{
    // The channel, junctions and series resistances as every MOSFET's; then the charge node, the
    // mid gate and the body network's nodes.
    AddMosNodePairs(*this, pairs);
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = *static_cast<CBsim4Device*>(item);
        // The charge node is 0 when TRNQSMOD is off, and then there is nothing to pair.
        if (d.charge)
            pairs.Add(d.charge, d.sourcePrime, &d);
        // Nodes that were not made share the number of an outer pin. With RGATEMOD 1 or 2 the mid
        // gate is the gate pin, so this pair joins the pin to G'; with RGATEMOD 0 both are the pin
        // itself.
        pairs.Add(d.gatePrime, d.midGate, &d);
        pairs.Add(d.drainBody, d.drainPrime, &d);
        pairs.Add(d.sourceBody, d.sourcePrime, &d);
    }
    return 0;
}

// Reserves the matrix elements a device will stamp. It depends on the nodes and selectors set by
// ExpandBsim4, so a selector changed afterwards would no longer fit the reserved pattern.
int CBsim4Header::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = *static_cast<CBsim4Device*>(item);
        const CBsim4NodeMap nodes = Bsim4Nodes(d);
        const CBsim4StampList& list = Bsim4StampList(d.rgateMod, Bsim4RdsMod(d), d.rbodyMod, d.trnqsMod);
        // The list holds positions in the node map, not node numbers, so one list serves every
        // device with the same selectors. The first failing reservation ends the whole setup.
        for (int i = 0; i < list.count; ++i)
            if (const int status = run.GetMatrixElement(nodes.node[list.pairs[i].row], nodes.node[list.pairs[i].column]))
                return status;
    }
    return 0;
}

int CBsim4Header::LoadDevices()
{
    CThread& run = *owner;
    return LoadEachDevice<CBsim4Device, std::exception>(run, "CBsim4Header::LoadDevices", *this,
                                                        [&](CBsim4Device& d) { return LoadDevice(run, d); });
}

// Narrows the step bound through the charges of each device in turn. The body, mid-gate and
// deficit charges take part only when the selector that brings them into play is set.
double CBsim4Header::TruncationBound(CThread& run, double bound)
{
    const CIntegrationState& integration = run.engine.integration;
    const size_t states = integration.charges.size();
    for (CDeviceInstance* item = head; item; item = item->next) {
        const auto& d = *static_cast<const CBsim4Device*>(item);
        const int base = d.stateIndex;
        // A device whose states have no place in the charge array, or would run past its end, is
        // left out rather than read out of range.
        if (base < 0 || static_cast<size_t>(base) + kBsim4StateCount * kStateLevels > states)
            continue;
        // Passes the running bound in and takes the new one back, so the result covers each charge
        // folded so far.
        auto fold = [&](int state) { bound = integration.ChargeTruncationStep(base + state * kStateLevels, bound); };
        fold(kBsim4Qb);
        fold(kBsim4Qg);
        fold(kBsim4Qd);
        if (d.trnqsMod)
            fold(kBsim4Qdef);
        if (d.rbodyMod) {
            fold(kBsim4Qbs);
            fold(kBsim4Qbd);
        }
        // RGATEMOD 3 is the one mode with a mid-gate node of its own, and so with a charge there.
        if (d.rgateMod == 3)
            fold(kBsim4Qgmid);
    }
    return bound;
}

void CBsim4Header::ShiftHistory(CThread&)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = *static_cast<CBsim4Device*>(item);
        d.ShiftVoltages();
        // The order matters: back must take last before last takes v, or both would hold the
        // newest voltages. With v, last and back at 3, 2 and 1, the result is last = 3 and back =
        // 2.
        d.back = d.last;
        d.last = d.v;
    }
}

namespace {

// Fixes the order of the voltages inside a record. PutStateRecords and TakeStateRecords both go
// through it, so a change of order alters the meaning of records already written.
constexpr double CBsim4Voltages::*kBsim4RecordedVoltages[kBsim4VoltageCount] = {
    &CBsim4Voltages::vges, &CBsim4Voltages::vgms, &CBsim4Voltages::vdbs, &CBsim4Voltages::vsbs,
    &CBsim4Voltages::vses, &CBsim4Voltages::vdes, &CBsim4Voltages::qdef,
};
// A voltage added to the struct without raising the count stops the build here, before it could be
// silently left out of the records.
static_assert(sizeof(CBsim4Voltages) == kBsim4VoltageCount * sizeof(double),
              "every voltage of CBsim4Voltages has its place in the record");

} // namespace

// Writes one record per device, in list order: first the history common to MOSFETs, then the last
// voltages, then the back voltages. Records carry no device name, so the reader must walk the same
// devices in the same order. The buffer needs kBsim4StateRecord doubles for each device.
void CBsim4Header::PutStateRecords(double* records) const
{
    for (const CDeviceInstance* item = head; item; item = item->next, records += kBsim4StateRecord) {
        const auto& d = *static_cast<const CBsim4Device*>(item);
        d.PutHistory(records);
        double* voltages = records + CMosLevelDevice::kMosHistoryDoubles;
        for (int i = 0; i < kBsim4VoltageCount; ++i) {
            voltages[i] = d.last.*kBsim4RecordedVoltages[i];
            voltages[kBsim4VoltageCount + i] = d.back.*kBsim4RecordedVoltages[i];
        }
    }
}

// The reverse of PutStateRecords, with the same layout and the same walk through the list.
void CBsim4Header::TakeStateRecords(CThread&, const double* records)
{
    for (CDeviceInstance* item = head; item; item = item->next, records += kBsim4StateRecord) {
        auto& d = *static_cast<CBsim4Device*>(item);
        d.TakeHistory(records);
        const double* voltages = records + CMosLevelDevice::kMosHistoryDoubles;
        for (int i = 0; i < kBsim4VoltageCount; ++i) {
            d.last.*kBsim4RecordedVoltages[i] = voltages[i];
            d.back.*kBsim4RecordedVoltages[i] = voltages[kBsim4VoltageCount + i];
        }
        // The present voltages are not in the record, so they start out equal to the last ones,
        // and vdbd is worked out again from them.
        d.v = d.last;
        d.vdbd = d.v.vdbs - d.vds;
    }
}

bool CBsim4Header::LacksNoiseNodes() const
{
    for (const CDeviceInstance* item = head; item; item = item->next) {
        const auto& d = *static_cast<const CBsim4Device*>(item);
        // Finds a device whose model asks for TNOIMOD 1 but which was expanded while no noise was
        // requested. ExpandBsim4 sets noiseNodes only when both hold.
        if (!d.noiseNodes && d.model && ModelValueOr(d.model, kB4Tnoimod, 0.0) == 1.0)
            return true;
    }
    return false;
}

// ---- Load ----

int CBsim4Header::LoadDevice(CThread& run, CBsim4Device& d)
{
    // One load of one device: pick the voltages, bypass or limit them, evaluate the equations,
    // then assemble, test for convergence and stamp. Voltages are in device polarity, so a P
    // device is computed as an N device and type turns the signs.
    CLoadState& state = run.engine.setUp;
    const CLoadFlags& flags = state.flags;
    // The records read just below come from this update, so a device not yet ready is brought to
    // the run temperature first. A failure ends the load.
    if (!d.temperatureReady)
        if (const int status = UpdateDeviceTemperature(run, d, run.temperature))
            return status;
    const CBsim4Model& model = *d.params;
    const CBsim4Size& size = *d.size;
    const double type = d.type;
    const int iteration = run.iterationMode;
    const double* solution = run.realSolution;
    CIntegrationState& integration = run.engine.integration;
    const bool chargeWork = EvaluatesCharges(state);
    const bool transient = IntegratesCharges(state);
    const bool rbody = d.rbodyMod != 0;

    // 1-2. The voltages by iteration mode (device polarity, against the internal source).
    double vds = 0, vgs = 0, vbs = 0;
    CBsim4Voltages v;
    // Starts as not converged. The starting voltages chosen without the solution leave it at 1, so
    // such a load counts as non-converged and another iteration follows.
    int check = 1;
    bool fromSolution = false;
    bool bypassed = false;
    CBsim4Predicted predicted;
    if (iteration == kIterateSmallSignal) {
        // The small-signal pass works at the operating point, so the voltages of the last load are
        // taken over without limiting or bypass.
        vds = d.vds;
        vgs = d.vgs;
        vbs = d.vbs;
        v = d.v;
    } else if (iteration == kIterateInitialTransient && !state.uic) {
        // The first transient load starts from the stored history. With UIC this branch is passed
        // over, which lets the initial conditions below be used.
        vds = d.lastVds;
        vgs = d.lastVgs;
        vbs = d.lastVbs;
        v = d.last;
    } else if (!flags.solutionVoltages) {
        // Without a usable solution an OFF device keeps all voltages at 0; any other starts from
        // its initial conditions. For a P device an icVds of -1 becomes a vds of +1.
        if (!d.off) {
            vds = type * d.icVds;
            vgs = type * d.icVgs;
            vbs = type * d.icVbs;
            v.vges = v.vgms = vgs;
            v.vdbs = v.vsbs = vbs;
            // Puts the outer drain and source 0.01 V beyond the internal ones, so the series
            // resistances start with current in the direction of vds. A vds of 1 gives vdes = 1.01
            // and vses = -0.01.
            if (vds > 0) {
                v.vdes = vds + 0.01;
                v.vses = -0.01;
            } else if (vds < 0) {
                v.vdes = vds - 0.01;
                v.vses = 0.01;
            }
            if (vds == 0 && vgs == 0 && vbs == 0 &&
                (flags.transientOrAc || state.dcAnalysisKind == kDcKindOperatingPoint ||
                 state.dcAnalysisKind == kDcKindSweepPoint || !state.uic)) {
                // With all three conditions zero the device would start cut off. It is started
                // slightly on instead, 0.1 V above threshold: a vth0 of 0.4 in an N device, or
                // -0.4 in a P device, gives vgs = 0.5.
                vds = 0.1;
                v.vdes = 0.11;
                v.vses = -0.01;
                vgs = v.vges = v.vgms = type * size.vth0 + 0.1;
                vbs = v.vdbs = v.vsbs = 0;
            }
        }
    } else if (iteration == kIterateFixed && d.off) {
        // OFF: every voltage 0.
    } else {
        if (iteration == kIteratePredictor) {
            const CMosTerminalVoltages p = d.PredictVoltages(integration);
            vgs = p.vgs;
            vds = p.vds;
            vbs = p.vbs;
            const double x = PredictorStepRatio(integration);
            d.v = d.last;
            d.vdbd = d.last.vdbs - d.lastVds;
            auto extrapolate = [&](double CBsim4Voltages::*field) {
                // A straight line through the two stored points, carried on by the step ratio x.
                // With last = 1.0, back = 0.8 and x = 0.5 it gives 1.5 * 1.0 - 0.5 * 0.8 = 1.1.
                return (1 + x) * (d.last.*field) - x * (d.back.*field);
            };
            v.vges = extrapolate(&CBsim4Voltages::vges);
            v.vgms = extrapolate(&CBsim4Voltages::vgms);
            v.vdbs = extrapolate(&CBsim4Voltages::vdbs);
            v.vsbs = extrapolate(&CBsim4Voltages::vsbs);
            v.vses = extrapolate(&CBsim4Voltages::vses);
            v.vdes = extrapolate(&CBsim4Voltages::vdes);
            v.qdef = extrapolate(&CBsim4Voltages::qdef);
        } else {
            // Everything is measured from the internal source, so a drop across the source
            // resistance does not count as part of vgs or vds.
            const double vsp = solution[d.sourcePrime];
            vds = type * (solution[d.drainPrime] - vsp);
            vgs = type * (solution[d.gatePrime] - vsp);
            vbs = type * (solution[d.bulkPrime] - vsp);
            v.vges = type * (solution[d.gate] - vsp);
            v.vgms = type * (solution[d.midGate] - vsp);
            v.vdbs = type * (solution[d.drainBody] - vsp);
            v.vsbs = type * (solution[d.sourceBody] - vsp);
            v.vses = type * (solution[d.source] - vsp);
            v.vdes = type * (solution[d.drain] - vsp);
            // The charge node is read by itself and not against the source. Node 0 means there is
            // no such node, and the deficit is zero.
            v.qdef = d.charge ? type * solution[d.charge] : 0.0;
        }
        // Set for the predictor as well. Only voltages that came this way have predicted currents
        // to compare, so the current test further down asks for it.
        fromSolution = true;

        // 3. Predicted currents from the last load's linearisation.
        predicted = Bsim4PredictCurrents(d, model, vds, vgs, vbs, v);
        // 4. Bypass (never for the predictor).
        if (run.newton.bypass && iteration != kIteratePredictor &&
            Bsim4CanBypass(d, model, predicted, vds, vgs, vbs, v, state.tolerances.bypass, run.options.vntol,
                           run.options.abstol)) {
            // On bypass the voltages return to those of the last load, because the stored
            // currents, derivatives and charges were evaluated at them. Keeping the new voltages
            // would pair them with results for other ones.
            bypassed = true;
            vds = d.vds;
            vgs = d.vgs;
            vbs = d.vbs;
            v = d.v;
            check = 0;
        } else {
            // 5. Limiting.
            Bsim4LimitVoltages(d, model, size, vds, vgs, vbs, v, check);
        }
    }

    if (!bypassed) {
        // 6. Junction voltages, the mode and the equations.
        CBsim4Bias bias = Bsim4BiasFromTerminals(vds, vgs, vbs, run.options.gmin);
        if (rbody) {
            // The junctions sit between the body-side nodes and the internal drain and source.
            bias.vbsJct = v.vsbs;
            // vdbs is measured from the source, so vds comes off to give the voltage across the
            // drain junction: vdbs = -0.2 with vds = 1 gives -1.2.
            bias.vbdJct = v.vdbs - vds;
        }
        bias.vges = v.vges;
        bias.vgms = v.vgms;
        bias.vdes = v.vdes;
        bias.vses = v.vses;
        // Writes its results into the device, so a later bypassed load and OutputValue can read
        // them again.
        Bsim4Channel(model, size, bias, d.dc);
        d.mode = bias.mode;
        d.von = d.dc.von;
        d.vdsat = d.dc.vdsat;
        if (chargeWork) {
            d.q = Bsim4IntrinsicCharges(model, size, d.dc);
            d.junctionCharges = Bsim4JunctionCharges(model, size, bias.vbsJct, bias.vbdJct);
            // With RGATEMOD 3 the overlap charges hang on the mid gate instead of G'. The drain
            // side again takes off vds: vgms = 0.9 with vds = 1 gives -0.1.
            const bool midGate = d.rgateMod == 3;
            d.overlap = Bsim4OverlapCharges(model, size, midGate ? v.vgms : vgs, midGate ? v.vgms - vds : vgs - vds);
        } else {
            // Cleared so that no charges from an earlier analysis are left behind for OutputValue
            // or the totals to pick up.
            d.q = CBsim4Intrinsic{};
            d.junctionCharges = CBsim4JunctionCharges{};
            d.overlap = CBsim4Overlap{};
        }
    }

    // 8. The voltages of this load.
    d.vds = vds;
    d.vgs = vgs;
    d.vbs = vbs;
    d.vbd = vbs - vds;
    d.v = v;
    d.vdbd = v.vdbs - vds;
    // The totals are formed from the device itself, so they have to come after its voltages and
    // equation results are stored.
    const CBsim4Totals totals = Bsim4Totals(d);
    d.idtot = totals.idtot;
    d.ibtot = totals.ibtot;

    // The device's node currents and their derivatives.
    CBsim4Assembly assembly;
    // Builds the currents and derivatives apart from the matrix, so the convergence test can look
    // at them before anything is stamped.
    Bsim4AssembleDc(d, model, size, assembly);
    // Without integrated charges the charge deficit of TRNQSMOD has no dynamics and is zero: a unit
    // conductance on its node holds it there (the node would be left floating otherwise).
    if (d.trnqsMod && !transient) {
        assembly.rows |= static_cast<uint16_t>(1u << kB4Q);
        assembly.current[kB4Q] += v.qdef;
        assembly.jacobian[kB4Q][kB4Q] += 1.0;
    }
    // 7. Convergence test, against the linearisation of the last load.
    if (state.loadFlag && !bypassed && !(d.off && iteration == kIterateFixed) && iteration != kIterateSmallSignal) {
        // Limited or assumed voltages count as non-converged without a look at the currents.
        // Otherwise the predicted currents are compared with those just assembled. Either way a
        // device adds at most one to the count in a load.
        if (check) {
            ++run.newton.nonConvergenceCount;
            NoteNonConvergence(run, &d, kNcMosfetPnCheck, 0.0);
        } else if (fromSolution &&
                   !Bsim4Converged(d, model, predicted, assembly, run.options.reltol, run.options.abstol)) {
            ++run.newton.nonConvergenceCount;
            NoteNonConvergence(run, &d, kNcMosfetDrainCurrentTotal, predicted.current[kB4TestDrain]);
        }
    }
    // Stored only after the test, which must compare with the values predicted before this load.
    d.lastTested = assembly.tested;
    const size_t base = static_cast<size_t>(d.stateIndex);
    const bool statesReady = base + kBsim4StateCount * kStateLevels <= integration.charges.size();
    // Charges are assembled only when the device's states fit in the charge array.
    if (chargeWork && statesReady)
        Bsim4AssembleCharges(d, model, size, integration, iteration, transient, bypassed, assembly);
    // Called whenever TRNQSMOD is on, even without charge work, because the charge node has a row
    // in the matrix in each kind of analysis.
    if (d.trnqsMod)
        Bsim4AssembleChargeNode(d, model, size, integration, iteration, chargeWork, transient, bypassed, assembly);

    // (The small-signal capture stamps too: the engine keeps every family's reservations in step.)
    Bsim4Stamp(d, model, size, assembly, state);
    Bsim4RunValues(d, model, size, assembly);
    return kStatusOk;
}

// ---- Models and temperature ----

void CBsim4Header::TakeInitialConditions(const double* solution)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = *static_cast<CBsim4Device*>(item);
        // IC= gives all three at once.
        TakeTerminalInitialConditions(d, d.line.Given(kB4iIcVds), d, solution);
    }
}

// Rebuilds the shared records for the new temperature and refreshes each device, stopping at the
// first failure. The list of shown texts is kept on purpose, so a temperature sweep does not
// repeat its warnings at each step.
int CBsim4Header::UpdateTemperature(double celsius)
{
    sharedModels_.clear();
    sharedSizes_.clear();
    for (CDeviceInstance* item = head; item; item = item->next)
        if (const int status = UpdateDeviceTemperature(*owner, *static_cast<CBsim4Device*>(item), celsius))
            return status;
    return 0;
}

namespace {

// Decides whether two devices may share a size record, by exact equality. The name is not
// compared, so identical elements share. A new line value that influences the size record must be
// added here, or devices that differ in it would get each other's results.
bool SameInstance(const CBsim4InstanceParams& a, const CBsim4InstanceParams& b)
{
    return a.l == b.l && a.w == b.w && a.nf == b.nf && a.sa == b.sa && a.sb == b.sb && a.sd == b.sd &&
           a.sca == b.sca && a.scb == b.scb && a.scc == b.scc && a.sc == b.sc && a.min == b.min && a.ad == b.ad &&
           a.as == b.as && a.pd == b.pd && a.ps == b.ps && a.nrd == b.nrd && a.nrs == b.nrs && a.off == b.off &&
           a.rbdb == b.rbdb && a.rbsb == b.rbsb && a.rbpb == b.rbpb && a.rbps == b.rbps && a.rbpd == b.rbpd &&
           a.delvto == b.delvto && a.xgw == b.xgw && a.ngcon == b.ngcon && a.trnqsMod == b.trnqsMod &&
           a.acnqsMod == b.acnqsMod && a.rbodyMod == b.rbodyMod && a.rgateMod == b.rgateMod &&
           a.geoMod == b.geoMod && a.rgeoMod == b.rgeoMod && a.icVds == b.icVds && a.icVgs == b.icVgs &&
           a.icVbs == b.icVbs && a.given == b.given && a.drainNode == b.drainNode && a.sourceNode == b.sourceNode;
}

}  // namespace

// Finds or builds the model record, then the size record, checks the result and copies what the
// load needs into the device. A device without a model is left as it is, with a good status. On a
// fatal check the device keeps its previous size record and is not marked ready.
int CBsim4Header::UpdateDeviceTemperature(CThread& run, CBsim4Device& d, double celsius)
{
    const CModel* model = d.model;
    if (!model)
        return kStatusOk;
    // (Repeated updates of one generation stay silent: every text is reported once, below.)
    const CBsim4Conditions conditions = Bsim4RunConditions(run, *model, celsius);

    CSharedModel* shared = nullptr;
    // The polarity is part of the key because the model update is computed from it, and both
    // temperatures because the record holds values derived from them.
    for (CSharedModel& entry : sharedModels_)
        if (entry.model == model && entry.type == d.type && entry.deviceCelsius == conditions.deviceCelsius &&
            entry.nominalCelsius == conditions.nominalCelsius)
            shared = &entry;
    // A text is known by its owner and its wording together. Two elements with the same warning
    // each show it once, while one element updated ten times still shows it once.
    auto reportOnce = [&](const void* owner, const CBsim4Message& message, auto&& report) {
        const bool seen = std::any_of(reported_.begin(), reported_.end(), [&](const auto& entry) {
            return entry.first == owner && entry.second == message.text;
        });
        if (!seen) {
            reported_.emplace_back(owner, message.text);
            report();
        }
    };
    if (!shared) {
        CBsim4ModelUpdate update = Bsim4ModelUpdate(*model, d.type, conditions);
        for (const CBsim4Message& message : update.messages) {
            if (!message.fatal && update.selectorWarnings.find(message.text) != std::string::npos)
                continue;   // shown in the gathered text
            reportOnce(model, message, [&] { ReportModelCheck(run, *model, message.fatal, message.text); });
        }
        // The pointer is used only during this call, since adding entries later may move them. The
        // device keeps the values themselves.
        shared = &sharedModels_.emplace_back(
            CSharedModel{model, d.type, conditions.deviceCelsius, conditions.nominalCelsius, std::move(update.model),
                         update.selectorWarnings});
    }
    d.params = shared->values;

    std::shared_ptr<const CBsim4Size> size;
    // A size record fits only if it was made from this very model record, so equal lines under
    // different models or temperatures do not mix.
    for (const auto& [values, line, sized] : sharedSizes_)
        if (values == shared->values && SameInstance(line, d.line))
            size = sized;
    if (!size) {
        CBsim4SizeUpdate update = Bsim4SizeUpdate(*shared->values, d.line, conditions);
        bool fatal = update.fatal;
        // The parameter check needs a usable size, so it is skipped when the sizing itself failed.
        // It may still change the size and the shared model, and therefore runs before the size
        // record is frozen.
        if (!fatal)
            fatal = Bsim4Check(*shared->values, update.size, conditions, update.messages);
        // The model's selector resets and the instance's, in one message for the instance.
        const std::string gathered = shared->selectorWarnings + update.selectorWarnings;
        std::string checked;
        // Joins all remaining messages into one text, so that an element shows a single dialog
        // however many checks failed. Each message is made to end its line before the next is
        // added.
        for (const CBsim4Message& message : update.messages) {
            if (!message.fatal && update.selectorWarnings.find(message.text) != std::string::npos)
                continue;   // shown in the gathered text
            checked += message.text;
            if (!checked.empty() && checked.back() != '\n')
                checked += '\n';
        }
        // Each text once per element and generation, however often the temperature changes.
        if (!gathered.empty())
            reportOnce(d.element, CBsim4Message{0, false, gathered}, [&] {
                WaitDialog(&run, 0, "dNs%SZ", nullptr, d.element, 'W',
                           ("Warning(s) detected for " + d.line.name + " in model " + shared->values->name + "\n\n" +
                            gathered)
                               .c_str());
            });
        if (!checked.empty())
            reportOnce(d.element, CBsim4Message{0, fatal, checked}, [&] {
                WaitDialog(&run, 0, "dNs%SZ", nullptr, d.element, fatal ? 'E' : 'W', checked.c_str());
            });
        // Returns before the size record is stored, so bad results are never shared; a second
        // device with the same line is checked again and reports under its own name. The status
        // tells the caller that the user has already been told.
        if (fatal)
            return kStatusAlreadyReported;
        // From here on the record is constant, which is what allows several devices to point to
        // it.
        size = std::make_shared<const CBsim4Size>(std::move(update.size));
        sharedSizes_.push_back({shared->values, d.line, size});
    }
    d.size = size;
    // The selectors are taken as the size update left them. The nodes were made earlier from
    // InstanceSelector, which must reach the same values, or a load would use nodes that do not
    // fit.
    d.trnqsMod = size->trnqsMod;
    d.acnqsMod = size->acnqsMod;
    d.vt0 = size->vth0;
    d.nvt = size->vlimit;
    d.drainConductance = size->drainConductance;
    d.sourceConductance = size->sourceConductance;
    d.icVds = size->icVds;
    d.icVgs = size->icVgs;
    d.icVbs = size->icVbs;
    // Set last, so a device that failed on the way is tried again at its next load.
    d.temperatureReady = true;
    // The history of another run's temperature does not carry over.
    d.lastVgs = d.lastVbs = d.lastVds = d.backVgs = d.backVbs = d.backVds = 0;
    d.last = d.back = CBsim4Voltages{};
    return kStatusOk;
}

// ---- Expansion ----

namespace {

// The element line of a BSIM4 MOSFET:
//   [L=l] [W=w] [NF=n] [SA=a] [SB=b] [SD=d] [SCA=a] [SCB=b] [SCC=c] [SC=s] [MIN=m] [AD=a] [AS=a]
//   [PD=p] [PS=p] [NRD=n] [NRS=n] [OFF] [TEMP=t] [RBDB=r] [RBSB=r] [RBPB=r] [RBPS=r] [RBPD=r]
//   [DELVTO=v] [XGW=x] [NGCON=n] [TRNQSMOD=n] [ACNQSMOD=n] [RBODYMOD=n] [RGATEMOD=n] [GEOMOD=n]
//   [RGEOMOD=n] [IC=vds[,vgs[,vbs]]]
int ReadBsim4Line(CThread& run, CCirRecord& element, const char* text, CBsim4InstanceParams& line)
{
    // The keyword reader stores through pointers to double, so the whole-number items are read
    // into these and converted at the end, where a fraction is dropped: 1.9 becomes 1.
    double min = 0, trnqs = 0, acnqs = 0, rbody = 0, rgate = 0, geo = 0, rgeo = 0;
    // Each row gives the keyword, where its value goes and the item number under which it is
    // marked as given. Values not on the line keep what they held before.
    const CLineKeyword keywords[] = {
        {"L", &line.l, kB4iL},           {"W", &line.w, kB4iW},           {"NF", &line.nf, kB4iNf},
        {"SA", &line.sa, kB4iSa},        {"SB", &line.sb, kB4iSb},        {"SD", &line.sd, kB4iSd},
        {"SCA", &line.sca, kB4iSca},     {"SCB", &line.scb, kB4iScb},     {"SCC", &line.scc, kB4iScc},
        {"SC", &line.sc, kB4iSc},        {"MIN", &min, kB4iMin},          {"AD", &line.ad, kB4iAd},
        {"AS", &line.as, kB4iAs},        {"PD", &line.pd, kB4iPd},        {"PS", &line.ps, kB4iPs},
        {"NRD", &line.nrd, kB4iNrd},     {"NRS", &line.nrs, kB4iNrs},     {"TEMP", &line.temp, kB4iTemp},
        {"RBDB", &line.rbdb, kB4iRbdb},  {"RBSB", &line.rbsb, kB4iRbsb},  {"RBPB", &line.rbpb, kB4iRbpb},
        {"RBPS", &line.rbps, kB4iRbps},  {"RBPD", &line.rbpd, kB4iRbpd},  {"DELVTO", &line.delvto, kB4iDelvto},
        {"XGW", &line.xgw, kB4iXgw},     {"NGCON", &line.ngcon, kB4iNgcon}, {"TRNQSMOD", &trnqs, kB4iTrnqsMod},
        {"ACNQSMOD", &acnqs, kB4iAcnqsMod}, {"RBODYMOD", &rbody, kB4iRbodyMod}, {"RGATEMOD", &rgate, kB4iRgateMod},
        {"GEOMOD", &geo, kB4iGeoMod},    {"RGEOMOD", &rgeo, kB4iRgeoMod},
    };
    // Values left out of IC= stay 0.
    double ic[3] = {0, 0, 0};
    int32_t off = 0;
    // One bit per item. The line has 36 of them, counting OFF and the three initial conditions, so
    // 32 bits would not be enough.
    uint64_t given = 0;
    if (const int rc = ReadKeywordItems(run, &element, text, keywords, ic, kB4iIcVds, given, off))
        return rc;
    line.given = given;
    // The last number tells a length, 1, from an area, 2, so that areas are scaled by the square.
    const CLineGeometry geometry[] = {{kB4iL, &line.l, 1},  {kB4iW, &line.w, 1},   {kB4iAd, &line.ad, 2},
                                      {kB4iAs, &line.as, 2}, {kB4iPd, &line.pd, 1}, {kB4iPs, &line.ps, 1}};
    ApplyLineScale(run, given, geometry);
    if (given & (uint64_t{1} << kB4iIcVds)) {
        // IC=vds[,vgs[,vbs]]: each value given counts as given.
        line.icVds = ic[0];
        line.icVgs = ic[1];
        line.icVbs = ic[2];
        // The reader marks just the first item, so the other two are marked here. After IC=1.2 the
        // conditions are 1.2, 0 and 0, and all three count as given.
        line.Set(kB4iIcVgs);
        line.Set(kB4iIcVbs);
    }
    line.off = off != 0;
    if (off)
        line.Set(kB4iOff);
    line.min = static_cast<int>(min);   // a whole number
    line.trnqsMod = static_cast<int>(trnqs);
    line.acnqsMod = static_cast<int>(acnqs);
    line.rbodyMod = static_cast<int>(rbody);
    line.rgateMod = static_cast<int>(rgate);
    line.geoMod = static_cast<int>(geo);
    line.rgeoMod = static_cast<int>(rgeo);
    return kStatusOk;
}

// An instance selector as the checks will leave it: the line's when it lies in 0..highest, else the
// model's, which itself falls back to its default when it is not a whole number in 0..highest.
int InstanceSelector(const CBsim4InstanceParams& line, Bsim4InstanceItem item, int lineValue, const CModel& model,
                     int slot, int highest, double modelDefault)
{
    if (line.Given(item) && lineValue >= 0 && lineValue <= highest)
        return lineValue;
    const double value = ModelValueOr(&model, slot, modelDefault);
    // An RGATEMOD of 5 on the line exceeds the highest value 3, so the model decides; a model
    // value of 2.5 is not whole, and the result is the default 0.
    if (value == std::floor(value) && value >= 0 && value <= highest)
        return static_cast<int>(value);
    return static_cast<int>(modelDefault);
}

}  // namespace

// Builds one device from its element: creates and binds it, reads the line, settles the selectors
// and makes the internal nodes. It returns the first status that is not zero. The device joins the
// family list right at the start, so it remains there after a failure.
int ExpandBsim4(CThread& run, CCirRecord& element, CModel& model, const int pins[4])
{
    CBsim4Device* device = run.deviceFamilies.bsim4.NewInstance();
    if (!device)
        return kStatusOutOfMemory;
    device->model = &model;
    device->element = &element;
    device->line.name = element.GetAttrValue(CirAttr(kAttrPart));
    BindDeviceToElement(*device, element);
    // The sign that turns P voltages and currents into those of an N device throughout the load.
    device->type = model.modelType == kModelBsim4P ? -1.0 : 1.0;
    device->level = 14;
    device->mode = 1.0;
    device->drain = pins[0];
    device->gate = pins[1];
    device->source = pins[2];
    device->bulk = pins[3];

    const std::string value = WithoutEnclosingParentheses(ElementValueText(run, element));
    if (const int rc = ReadBsim4Line(run, element, value.c_str(), device->line))
        return rc;
    // Has to come after the line is read, so that stepped values replace those of the line, and
    // before the selectors and nodes are worked out from them.
    ApplySteppedInstanceValues(run, &element, *device);
    device->off = device->line.off ? 1 : 0;
    CBsim4InstanceParams& line = device->line;

    // The selectors that decide the nodes, as the checks will leave them.
    const int rgateMod = InstanceSelector(line, kB4iRgateMod, line.rgateMod, model, kB4Rgatemod, 3, 0);
    const int rbodyMod = InstanceSelector(line, kB4iRbodyMod, line.rbodyMod, model, kB4Rbodymod, 2, 0);
    const int trnqsMod = InstanceSelector(line, kB4iTrnqsMod, line.trnqsMod, model, kB4Trnqsmod, 1, 0);
    // RGEOMOD comes from the line alone, while GEOMOD just below falls back to the model.
    const int rgeoMod = line.Given(kB4iRgeoMod) ? line.rgeoMod : 0;
    const int geoMod = line.Given(kB4iGeoMod) ? line.geoMod : static_cast<int>(ModelValueOr(&model, kB4Geomod, 0));
    const double rdsMod = ModelValueOr(&model, kB4Rdsmod, 0);
    const double tnoiMod = ModelValueOr(&model, kB4Tnoimod, 0);
    const bool noise = run.Context().Site().RequestsNoise();
    const double rsh = ModelValueOr(&model, kB4Rsh, 0);
    const double dmcgt = ModelValueOr(&model, kB4Dmcgt, 0);
    // DMCG and DMDG are reduced by DMCGT, but DMCI falls back to the full DMCG. With DMCG = 1e-7
    // and DMCGT = 2e-8, dmcg is 8e-8 and dmci is 1e-7.
    const double dmcg = ModelValueOr(&model, kB4Dmcg, 0) - dmcgt;
    const double dmci = ModelValueOr(&model, kB4Dmci, ModelValueOr(&model, kB4Dmcg, 0));
    const double dmdg = ModelValueOr(&model, kB4Dmdg, 0) - dmcgt;
    const double nf = line.Given(kB4iNf) ? line.nf : 1.0;
    // A width given as 0 is treated like one not given and becomes 5e-6.
    const double w = line.Given(kB4iW) && line.w != 0 ? line.w : 5e-6;
    // A side with a diffusion resistance gets its node: NRD (NRS) given and positive, or not given
    // with a layout that gives the side a resistance.
    auto sideHasResistance = [&](Bsim4InstanceItem squares, double value, int side) {
        // Without a sheet resistance no number of squares gives a resistance, so the side needs no
        // node.
        if (!(rsh > 0))
            return false;
        if (line.Given(squares))
            return value > 0;
        if (rgeoMod == 0)
            return false;
        // Only the sign of the resistance matters here, so messages from this trial calculation
        // are dropped.
        std::vector<CBsim4Message> ignored;
        return Bsim4RdseffGeo(nf, geoMod, rgeoMod, static_cast<int>(line.min), w, rsh, dmcg, dmci, dmdg, side, ignored) > 0;
    };
    // The noise model of TNOIMOD 1 gets both internal nodes even where the sides have no
    // resistance, but only if the run asks for noise.
    const bool noiseNodes = tnoiMod == 1 && noise;
    const bool drainNode = rdsMod != 0 || noiseNodes || sideHasResistance(kB4iNrd, line.nrd, 0);
    const bool sourceNode = rdsMod != 0 || noiseNodes || sideHasResistance(kB4iNrs, line.nrs, 1);
    // Kept in the line so that SameInstance tells apart devices with and without these nodes, and
    // the size update can see the choice.
    line.drainNode = drainNode;
    line.sourceNode = sourceNode;
    device->noiseNodes = noiseNodes;
    device->rgateMod = rgateMod;
    device->rbodyMod = rbodyMod;
    device->trnqsMod = trnqsMod;

    // The internal nodes, in the order D', S', G', GM, DB, B', SB, Q.
    auto make = [&](bool wanted, const char* suffix, int32_t otherwise, int32_t& node) {
        // The fallback is set first, so a node that is not wanted, or could not be made, is the
        // same as its outer pin. The load can then read every node without asking which ones
        // exist.
        node = otherwise;
        if (!wanted)
            return kStatusOk;
        int status = kStatusOk;
        const int made = NewInternalNode(run, &element, suffix, &status);
        if (made < 0)
            return status;
        node = made;
        return kStatusOk;
    };
    // Each step runs only while the status is still zero, so the first failure is the one returned
    // and no further nodes are made.
    int rc = make(drainNode, "_DRAIN_INT", device->drain, device->drainPrime);
    if (!rc)
        rc = make(sourceNode, "_SOURCE_INT", device->source, device->sourcePrime);
    if (!rc)
        rc = make(rgateMod >= 1, "_GATE_INT", device->gate, device->gatePrime);
    // RGATEMOD 1 and 2 add G' alone, RGATEMOD 3 adds G' and GM, and with RGATEMOD 0 both stay on
    // the gate pin.
    if (!rc)
        rc = make(rgateMod == 3, "_MIDGATE_INT", device->gate, device->midGate);
    // The three body nodes are made together or all stay on the bulk pin, depending on RBODYMOD.
    if (!rc)
        rc = make(rbodyMod != 0, "_DBODY_INT", device->bulk, device->drainBody);
    if (!rc)
        rc = make(rbodyMod != 0, "_BODY_INT", device->bulk, device->bulkPrime);
    if (!rc)
        rc = make(rbodyMod != 0, "_SBODY_INT", device->bulk, device->sourceBody);
    // This one falls back to node 0 and not to a pin, which is how AddNodePairs and LoadDevice
    // recognise that there is no charge node.
    if (!rc)
        rc = make(trnqsMod != 0, "_QNODE_INT", 0, device->charge);
    return rc;
}
