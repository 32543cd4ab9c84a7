#include "results/device_table.h"

#include "models/bipolar_devices.h"
#include "models/bsim12_devices.h"
#include "models/bsim3_devices.h"
#include "models/bsim4_devices.h"
#include "expr/analysis_kinds.h"
#include "run/device_instance.h"
#include "models/diode_devices.h"
#include "models/ekv_devices.h"
#include "models/gaasfet_devices.h"
#include "models/igbt_devices.h"
#include "models/instance_params.h"
#include "models/jfet_devices.h"
#include "models/kit_devices.h"
#include "models/ltra_devices.h"
#include "models/mos_devices.h"
#include "models/opamp_devices.h"
#include "models/passive_devices.h"
#include "models/switch_devices.h"
#include "models/tline_devices.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "netlist/device_family.h"
#include "netlist/family_registry.h"
#include "netlist/digital_state_text.h"
#include "netlist/run_object.h"
#include "plots/dynamic_mode.h"
#include "plots/expr_name_lists.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "results/noise_report.h"
#include "support/owned_string.h"
#include "support/text_file.h"
#include "support/workspace_state.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kLeastCellWidth = 10;

// ---- the rows of a family table ----

enum class Row {
    kGroup,        // a group title (id); with b set, only when a device of the group has the next row
    kValue,        // a value the device keeps (a: its output names, '|' between alternatives)
    kField,        // a value of the family's own record (read; null: the device has none)
    kLess,         // a's value less read's (an overlap taken out of a total)
    kReciprocal,   // 1 / a's value (0 for 0)
    kRatio,        // a's value / b's value (0 when b is 0)
    kCharge,       // the charge state a names (QG, QBD ...) at the present point
    kCurrent,      // the present current at the terminal a names (into the device)
    kCurrentRatio, // current a / current b (0 when b is 0)
    kVoltage,      // the node difference of the terminals a[0] and a[1]
    kTransit,      // GM / (2π · max(CPI + CMU + CBX, 1e-20))
    kPowerHeader,  // "Power DC Terms:" (a non-null: with a blank line before it)
    kDissipated,   // Σ V·I over the terminals a lists (their current names in b, ',' between)
    kStored,       // the stored power: 0 at an operating point
    kGenerated,    // −V·I of a two-terminal source
    kPortPower,    // Σ V·I over both ports of a transmission line (what it keeps of the power)
    kPinHeader,    // "DC Pin Currents:"
    kState,        // "Condition:" and the "State" row (a: "D" junction, "Q" bipolar, "M" MOSFET,
                   // "J" JFET, "G" GaAsFET, "O" op-amp, "S" S and W switches, "X" the Switch)
    kHeading,      // a literal line of the table (a: its text, written after a blank line)
};

// Where a row finds a value of the family's own record; null when the device keeps none.
using CFieldReader = const double* (*)(CDeviceInstance& device);

struct CReportRow {
    Row kind;
    const char* label;
    const char* a = nullptr;
    const char* b = nullptr;
    int id = 0;
    CFieldReader read = nullptr;
};

constexpr CReportRow Group(int id)
{
    return {Row::kGroup, nullptr, nullptr, nullptr, id};
}

constexpr CReportRow Field(const char* label, CFieldReader read)
{
    return {Row::kField, label, nullptr, nullptr, 0, read};
}

// A group title written only when a device of the group has a value of the row after it.
constexpr CReportRow GroupIfAny(int id)
{
    return {Row::kGroup, nullptr, nullptr, "any", id};
}

CBsim3Device* Bsim3(CDeviceInstance& device)
{
    return device.family == kFamilyBsim3 ? static_cast<CBsim3Device*>(&device) : nullptr;
}

// The overlap capacitances of a MOSFET: of levels 1 to 3, BSIM 1 and 2 the fixed CGSO·W, CGDO·W and
// CGBO·L the device set up; of BSIM 3 those at the bias of the operating point (they follow it with
// CAPMOD 1 to 3); null for the other families.
template <double CMosLevelDevice::*fixed, double CBsim3Device::*biased>
const double* Overlap(CDeviceInstance& device)
{
    const int family = device.family;
    if (family == kFamilyMosfet || family == kFamilyBsim1 || family == kFamilyBsim2)
        return &(static_cast<CMosLevelDevice&>(device).*fixed);
    CBsim3Device* bsim3 = Bsim3(device);
    return bsim3 ? &(bsim3->*biased) : nullptr;
}

// A voltage of a BSIM 3 device between its internal nodes (device polarity); null for the others.
template <double CMosLevelDevice::*voltage>
const double* Bsim3Internal(CDeviceInstance& device)
{
    CBsim3Device* bsim3 = Bsim3(device);
    return bsim3 ? &(bsim3->*voltage) : nullptr;
}

constexpr auto kOverlapGs = &Overlap<&CMosLevelDevice::cgso, &CBsim3Device::covlgs>;
constexpr auto kOverlapGd = &Overlap<&CMosLevelDevice::cgdo, &CBsim3Device::covlgd>;
constexpr auto kOverlapGb = &Overlap<&CMosLevelDevice::cgbo, &CBsim3Device::covlgb>;

CEKVDevice& Ekv(CDeviceInstance& device)
{
    return static_cast<CEKVDevice&>(device);
}

// A family's table: its title (a literal, or null for the display name of each model type), the label
// width, whether its devices are listed per model type and its rows. The "Device Variables:" block
// after them lists the shown rows of the family's instance-value tables (models/instance_params.h).
struct CFamilyReport {
    int family;
    const char* title;
    int width;
    bool byModelType;
    std::span<const CReportRow> rows;
};

constexpr CReportRow kDiodeRows[] = {
    Group(kTermsCapacitance), {Row::kValue, "CAP", "C"},
    Group(kTermsCurrent),     {Row::kCurrent, "ID", "I"},
    Group(kTermsResistance),  {Row::kReciprocal, "REQ", "GD"},
    Group(kTermsVoltage),     {Row::kVoltage, "VD", "+-"},
    {Row::kPowerHeader, nullptr, "blank"}, {Row::kDissipated, "PD", "+-", "I,"}, {Row::kStored, "PS"},
    {Row::kPinHeader, nullptr}, {Row::kCurrent, "Id", "I"}, {Row::kState, "State", "D"},
};

constexpr CReportRow kBipolarRows[] = {
    Group(kTermsBeta),        {Row::kCurrentRatio, "BETADC", "IC", "IB"}, {Row::kRatio, "BETAAC", "GM", "GPI"},
    Group(kTermsCapacitance), {Row::kValue, "CPI", "CPI"}, {Row::kValue, "CMU", "CMU"}, {Row::kValue, "CBX", "CBX"},
                              {Row::kValue, "CJS", "CJS"},
    Group(kTermsConductance), {Row::kValue, "GM", "GM"},
    Group(kTermsCurrent),     {Row::kCurrent, "IB", "IB"}, {Row::kCurrent, "IC", "IC"},
    Group(kTermsResistance),  {Row::kReciprocal, "RPI", "GPI"}, {Row::kReciprocal, "RX", "GX"},
                              {Row::kReciprocal, "RO", "GO"},
    Group(kTermsVoltage),     {Row::kVoltage, "VBE", "BE"}, {Row::kVoltage, "VBC", "BC"}, {Row::kVoltage, "VCE", "CE"},
    Group(kTermsFrequency),   {Row::kTransit, "FT"},
    {Row::kPowerHeader, nullptr, "blank"}, {Row::kDissipated, "PD", "BCES", "IB,IC,IE,IS"}, {Row::kStored, "PS"},
    {Row::kPinHeader, nullptr}, {Row::kCurrent, "Ib", "IB"}, {Row::kCurrent, "Ic", "IC"}, {Row::kCurrent, "Ie", "IE"},
    {Row::kCurrent, "Is", "IS"}, {Row::kState, "State", "Q"},
};

// MOSFET levels 1 to 3 and BSIM 1 to 3: what each family keeps of these names shows (a row whose
// value no device of the group keeps is left out); the charges of the states and the internal
// voltages are BSIM 3's.
constexpr CReportRow kMosfetRows[] = {
    Group(kTermsCapacitance), {Row::kValue, "CBD", "CAPBD|CBD"}, {Row::kValue, "CBS", "CAPBS|CBS"},
                              Field("CGSOVL", kOverlapGs), Field("CGDOVL", kOverlapGd), Field("CGBOVL", kOverlapGb),
                              {Row::kLess, "CGS", "CGS|CAPGS", nullptr, 0, kOverlapGs},
                              {Row::kLess, "CGD", "CGD|CAPGD", nullptr, 0, kOverlapGd},
                              {Row::kLess, "CGB", "CGB|CAPGB", nullptr, 0, kOverlapGb},
    Group(kTermsConductance), {Row::kValue, "GM", "GM"}, {Row::kValue, "GDS", "GDS"}, {Row::kValue, "GMBS", "GMBS|GMB"},
                              {Row::kValue, "gbd", "GBD"}, {Row::kValue, "gbs", "GBS"},
    Group(kTermsCurrent),     {Row::kCurrent, "ID", "ID"},
    GroupIfAny(kTermsCharge), {Row::kCharge, "qb", "QB"}, {Row::kCharge, "qd", "QD"}, {Row::kCharge, "qg", "QG"},
    Group(kTermsVoltage),     {Row::kVoltage, "VGS", "GS"}, {Row::kVoltage, "VDS", "DS"}, {Row::kVoltage, "VBS", "BS"},
                              {Row::kVoltage, "VGB", "GB"}, {Row::kVoltage, "VGD", "GD"}, {Row::kVoltage, "VDB", "DB"},
                              {Row::kValue, "VTH", "VTH|VON"}, {Row::kValue, "VDSAT", "VDSAT"},
    GroupIfAny(kTermsInternalVoltage), Field("vbs", &Bsim3Internal<&CMosLevelDevice::vbs>),
                              Field("vds", &Bsim3Internal<&CMosLevelDevice::vds>),
                              Field("vgs", &Bsim3Internal<&CMosLevelDevice::vgs>),
    {Row::kPowerHeader, nullptr, "blank"}, {Row::kDissipated, "PD", "GDSB", "IG,ID,IS,IB"}, {Row::kStored, "PS"},
    {Row::kPinHeader, nullptr}, {Row::kCurrent, "Ig", "IG"}, {Row::kCurrent, "Id", "ID"}, {Row::kCurrent, "Is", "IS"},
    {Row::kCurrent, "Ib", "IB"}, {Row::kState, "State", "M"},
};

// EKV: the quantities the family keeps under the names of its own rows. ib, ig and is are the
// terminal currents (charge currents included), so that with Id they add up to 0, and power is their
// sum of V·I.
constexpr CReportRow kEkvRows[] = {
    Group(kTermsCapacitance),
    Field("Cbd(at v=0)", [](CDeviceInstance& d) -> const double* { return &Ekv(d).czbd; }),
    {Row::kValue, "Cbdsw(at v=0)", "CBDSW"},
    Field("Cbs(at v=0)", [](CDeviceInstance& d) -> const double* { return &Ekv(d).czbs; }),
    {Row::kValue, "Cbssw(at v=0)", "CBSSW"},
    Group(kTermsConductance), {Row::kValue, "gbd", "GBD"}, {Row::kValue, "gbs", "GBS"}, {Row::kValue, "gds", "GDS"},
                              {Row::kValue, "gm", "GM"}, {Row::kValue, "gmb", "GMBS"}, {Row::kValue, "gms", "GMS"},
    Group(kTermsCurrent),     {Row::kCurrent, "ib", "IB"}, {Row::kValue, "Ibd", "CBD"}, {Row::kValue, "Ibs", "CBS"},
                              {Row::kValue, "Id", "CD"},
                              Field("If", [](CDeviceInstance& d) -> const double* { return &Ekv(d).channel.forward; }),
                              {Row::kCurrent, "ig", "IG"},
                              Field("ir", [](CDeviceInstance& d) -> const double* { return &Ekv(d).channel.reverse; }),
                              Field("irprime",
                                    [](CDeviceInstance& d) -> const double* { return &Ekv(d).channel.reversePrime; }),
                              {Row::kCurrent, "is", "IS"},
                              Field("isub", [](CDeviceInstance& d) -> const double* { return &Ekv(d).channel.iib; }),
    Group(0),                 Field("n_slope", [](CDeviceInstance& d) -> const double* { return &Ekv(d).channel.n; }),
    Group(kTermsPower),       {Row::kDissipated, "power", "GDSB", "IG,ID,IS,IB"},
    Group(kTermsCharge),      {Row::kCharge, "qbd", "QBD"}, {Row::kCharge, "qbs", "QBS"},
    Group(kTermsResistance),
    Field("rd", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.drainResistance; }),
    Field("rs", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.sourceResistance; }),
    Field("rg", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.gateResistance; }),
    Field("rb", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.bulkResistance; }),
    // The parameters at the device temperature.
    Group(0),                 Field("tcbd", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.atT.cbd; }),
                              Field("tcbs", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.atT.cbs; }),
                              Field("tcj", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.atT.cj; }),
                              Field("tcjsw", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.atT.cjsw; }),
                              Field("tibb", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.ibb; }),
                              Field("tis", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.atT.is; }),
                              Field("tjs", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.atT.js; }),
                              Field("tjsw", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.atT.jsw; }),
                              Field("tkp", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.kp; }),
                              Field("tpb", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.pb; }),
                              Field("tpbsw", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.atT.pbsw; }),
                              Field("tphi", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.phi; }),
                              Field("trd", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.atT.rd; }),
                              Field("trdc", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.atT.rdc; }),
                              Field("trs", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.atT.rs; }),
                              Field("trsc", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.atT.rsc; }),
                              Field("trsh", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.atT.rsh; }),
                              Field("tucrit", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.ucrit; }),
                              Field("tvto", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.vto; }),
    Group(kTermsVoltage),
    Field("vcrit_drain", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.drain.vcrit; }),
    Field("vcrit_source", [](CDeviceInstance& d) -> const double* { return &Ekv(d).values.source.vcrit; }),
    {Row::kVoltage, "vbd", "BD"}, {Row::kVoltage, "vbs", "BS"}, {Row::kVoltage, "vds", "DS"},
    {Row::kValue, "vdsat", "VDSAT"},
    Field("vgeff", [](CDeviceInstance& d) -> const double* { return &Ekv(d).channel.vgSmooth; }),
    Field("vgprime", [](CDeviceInstance& d) -> const double* { return &Ekv(d).channel.vgPrime; }),
    {Row::kVoltage, "vgs", "GS"},
    Field("vp", [](CDeviceInstance& d) -> const double* { return &Ekv(d).channel.vp; }),
    {Row::kValue, "vth", "VON"},
};

// BSIM 4: the quantities of the device's last load under their names (the intrinsic charges and
// their derivatives C(x)(y) = ∂Q(x)/∂V(y), the junction currents ibd, ibs).
constexpr CReportRow kBsim4Rows[] = {
    Group(kTermsCapacitance), {Row::kValue, "capbd", "CAPBD"}, {Row::kValue, "capbs", "CAPBS"},
                              {Row::kValue, "cbb", "CBBB"}, {Row::kValue, "cbd", "CBDB"}, {Row::kValue, "cbg", "CBGB"},
                              {Row::kValue, "cbs", "CBSB"}, {Row::kValue, "cdb", "CDBB"}, {Row::kValue, "cdd", "CDDB"},
                              {Row::kValue, "cdg", "CDGB"}, {Row::kValue, "cds", "CDSB"}, {Row::kValue, "cgb", "CGBB"},
                              {Row::kValue, "cgd", "CGDB"}, {Row::kValue, "cgg", "CGGB"}, {Row::kValue, "cgs", "CGSB"},
                              {Row::kValue, "csb", "CSBB"}, {Row::kValue, "csd", "CSDB"}, {Row::kValue, "csg", "CSGB"},
                              {Row::kValue, "css", "CSSB"},
    Group(kTermsConductance), {Row::kValue, "gds", "GDS"}, {Row::kValue, "gm", "GM"}, {Row::kValue, "gmbs", "GMBS"},
    Group(kTermsCurrent),     {Row::kValue, "ibd", "CBD"}, {Row::kValue, "ibs", "CBS"}, {Row::kValue, "id", "CD"},
                              {Row::kValue, "igb", "IGB"}, {Row::kValue, "igcd", "IGCD"}, {Row::kValue, "igcs", "IGCS"},
                              {Row::kValue, "igd", "IGD"}, {Row::kValue, "igidl", "IGIDL"},
                              {Row::kValue, "igisl", "IGISL"}, {Row::kValue, "igs", "IGS"}, {Row::kValue, "isub", "CSUB"},
    Group(kTermsCharge),      {Row::kValue, "qb", "QBULK"}, {Row::kValue, "gcrg", "GCRG"}, {Row::kValue, "qd", "QDRN"},
                              {Row::kValue, "qdef", "QDEF"}, {Row::kValue, "qg", "QGATE"}, {Row::kValue, "qs", "QSRC"},
                              {Row::kValue, "gtau", "GTAU"},
    Group(kTermsVoltage),     {Row::kValue, "vbs", "VBS"}, {Row::kValue, "vds", "VDS"}, {Row::kValue, "vdsat", "VDSAT"},
                              {Row::kValue, "vgs", "VGS"}, {Row::kValue, "vth", "VON"},
};

constexpr CReportRow kJfetRows[] = {
    Group(kTermsCapacitance), {Row::kValue, "CGS", "CGS"}, {Row::kValue, "CGD", "CGD"},
    Group(kTermsConductance), {Row::kValue, "GM", "GM"}, {Row::kValue, "GDS", "GDS"},
    Group(kTermsCurrent),     {Row::kCurrent, "ID", "ID"},
    Group(kTermsVoltage),     {Row::kVoltage, "VGS", "GS"}, {Row::kVoltage, "VDS", "DS"}, {Row::kVoltage, "VGD", "GD"},
    {Row::kPowerHeader, nullptr, "blank"}, {Row::kDissipated, "PD", "GDS", "IG,ID,IS"}, {Row::kStored, "PS"},
    {Row::kPinHeader, nullptr}, {Row::kCurrent, "Ig", "IG"}, {Row::kCurrent, "Id", "ID"}, {Row::kCurrent, "Is", "IS"},
    {Row::kState, "State", "J"},
};

// As the JFET's, with the drain-source capacitance after CGD.
constexpr CReportRow kGaasfetRows[] = {
    Group(kTermsCapacitance), {Row::kValue, "CGS", "CGS"}, {Row::kValue, "CGD", "CGD"}, {Row::kValue, "CDS", "CDS"},
    Group(kTermsConductance), {Row::kValue, "GM", "GM"}, {Row::kValue, "GDS", "GDS"},
    Group(kTermsCurrent),     {Row::kCurrent, "ID", "ID"},
    Group(kTermsVoltage),     {Row::kVoltage, "VGS", "GS"}, {Row::kVoltage, "VDS", "DS"}, {Row::kVoltage, "VGD", "GD"},
    {Row::kPowerHeader, nullptr, "blank"}, {Row::kDissipated, "PD", "GDS", "IG,ID,IS"}, {Row::kStored, "PS"},
    {Row::kPinHeader, nullptr}, {Row::kCurrent, "Ig", "IG"}, {Row::kCurrent, "Id", "ID"}, {Row::kCurrent, "Is", "IS"},
    {Row::kState, "State", "G"},
};

// The IGBT: its power first, then the model's own quantities (the internal voltages are those of
// the PNP and MOSFET inside, not node differences of the pins).
constexpr CReportRow kIgbtRows[] = {
    {Row::kPowerHeader, nullptr}, {Row::kDissipated, "PD", "CGE", "IC,IG,IE"},
    {Row::kHeading, nullptr, "External voltages and currents:"},
    Group(kTermsCapacitance), {Row::kValue, "CGS", "CGS"}, {Row::kValue, "CDS", "CDS"}, {Row::kValue, "CDG", "CDG"},
                              {Row::kValue, "CEB", "CEB"}, {Row::kValue, "CCER", "CCER"},
                              {Row::kValue, "CMULT", "CMULT"},
    Group(kTermsCurrent),     {Row::kCurrent, "IC", "IC"}, {Row::kCurrent, "IBSS", "IBSS"},
                              {Row::kCurrent, "ICSS", "ICSS"}, {Row::kCurrent, "IMULT", "IMULT"},
                              {Row::kCurrent, "IMOS", "IMOS"}, {Row::kCurrent, "IT", "IT"},
    Group(kTermsCharge),      {Row::kValue, "QGS", "QGS"}, {Row::kValue, "QDS", "QDS"}, {Row::kValue, "QDG", "QDG"},
                              {Row::kValue, "QEB", "QEB"}, {Row::kValue, "QCER", "QCER"},
                              {Row::kValue, "QMULT", "QMULT"},
    Group(kTermsExternalVoltage), {Row::kVoltage, "VCE", "CE"}, {Row::kVoltage, "VGE", "GE"},
                                  {Row::kVoltage, "VCG", "CG"},
    Group(kTermsInternalVoltage), {Row::kValue, "VAE", "VAE"}, {Row::kValue, "VDS", "VDS"},
                                  {Row::kValue, "VEB", "VEB"},
};

// The op-amp: its condition only.
constexpr CReportRow kOpampRows[] = {
    {Row::kState, "State", "O"},
};

// Two-terminal parts: the voltage across, one power and the current.
constexpr CReportRow kResistorRows[] = {
    {Row::kVoltage, "V", "+-"}, {Row::kPowerHeader, nullptr}, {Row::kDissipated, "PD", "+-", "I,"},
    {Row::kPinHeader, nullptr}, {Row::kCurrent, "Ir", "I"},
};
constexpr CReportRow kInductorRows[] = {
    {Row::kVoltage, "V", "+-"}, {Row::kPowerHeader, nullptr}, {Row::kStored, "PS"},
    {Row::kPinHeader, nullptr}, {Row::kCurrent, "Il", "I"},
};
constexpr CReportRow kCapacitorRows[] = {
    {Row::kVoltage, "V", "+-"}, {Row::kPowerHeader, nullptr}, {Row::kStored, "PS"},
    {Row::kPinHeader, nullptr}, {Row::kCurrent, "Ic", "I"},
};
// The transmission lines: the power entering both ports and the currents into A+ and B+.
constexpr CReportRow kLineRows[] = {
    {Row::kPowerHeader, nullptr}, {Row::kPortPower, "PS"},
    {Row::kPinHeader, nullptr}, {Row::kCurrent, "Input", "IA"}, {Row::kCurrent, "Output", "IB"},
};
constexpr CReportRow kSourceRows[] = {
    {Row::kVoltage, "V", "+-"}, {Row::kPowerHeader, nullptr}, {Row::kGenerated, "PG", "+-", "I"},
    {Row::kPinHeader, nullptr}, {Row::kCurrent, "ISource", "I"},
};
constexpr CReportRow kSwitchRows[] = {
    {Row::kPowerHeader, nullptr}, {Row::kDissipated, "PD", "+-", "I,"},
    {Row::kPinHeader, nullptr}, {Row::kCurrent, "ISource", "I"}, {Row::kState, "State", "X"},
};
// The S and W switches keep their state in the record they share.
constexpr CReportRow kControlledSwitchRows[] = {
    {Row::kPowerHeader, nullptr}, {Row::kDissipated, "PD", "+-", "I,"},
    {Row::kPinHeader, nullptr}, {Row::kCurrent, "ISource", "I"}, {Row::kState, "State", "S"},
};

// The family tables of the families the report shows (those with a report rank, in its order,
// ReportFamilies). A family that is built later adds its row here: its family, title (null: one
// table per model type, titled with the type's display name), label width and rows; a family with
// a rank and no row here shows its devices under its family name. The compact-model kit's families
// have no rows of their own: the kit names their values (PrintKitFamily).
constexpr CFamilyReport kFamilyReports[] = {
    {kFamilyDiode, "Diode", 12, false, kDiodeRows},
    {kFamilyJuncap4, nullptr, 12, true, {}},
    {kFamilyJuncap200, nullptr, 12, true, {}},
    {kFamilyBipolar, nullptr, 12, true, kBipolarRows},
    {kFamilyMextram, nullptr, 12, true, {}},
    {kFamilyModella, nullptr, 12, true, {}},
    {kFamilyJfet, nullptr, 12, true, kJfetRows},
    {kFamilyMosfet, nullptr, 12, true, kMosfetRows},
    {kFamilyBsim1, nullptr, 12, true, kMosfetRows},
    {kFamilyBsim2, nullptr, 12, true, kMosfetRows},
    {kFamilyBsim3, nullptr, 12, true, kMosfetRows},
    {kFamilyBsim4, nullptr, 12, true, kBsim4Rows},
    {kFamilyEkv, nullptr, 24, true, kEkvRows},
    {kFamilyMos11, nullptr, 12, true, {}},
    {kFamilyMos20, nullptr, 12, true, {}},
    {kFamilyMos31, nullptr, 12, true, {}},
    {kFamilyMos40, nullptr, 12, true, {}},
    {kFamilyPsp, nullptr, 12, true, {}},
    {kFamilyPspNqs, nullptr, 12, true, {}},
    {kFamilyIgbt, "IGBT", 13, false, kIgbtRows},
    {kFamilyGaAsFet, nullptr, 12, true, kGaasfetRows},
    {kFamilyResistor, "Resistor", 13, false, kResistorRows},
    {kFamilyInductor, "Inductor", 13, false, kInductorRows},
    {kFamilyCapacitor, "Capacitor", 13, false, kCapacitorRows},
    {kFamilyTransmissionLine, "Transmission Line", 13, false, kLineRows},
    {kFamilyLossyLine, "Ltra", 13, false, kLineRows},
    {kFamilyOpamp, "Opamp", 12, false, kOpampRows},
    {kFamilySampleAndHold, "Sample and Hold", 13, false, kSourceRows},
    {kFamilySwitch, "Switch", 13, false, kSwitchRows},
    {kFamilyWDevice, "W", 13, false, kControlledSwitchRows},
    {kFamilySDevice, "S", 13, false, kControlledSwitchRows},
    {kFamilySineSource, "Sine Source", 13, false, kSourceRows},
    {kFamilyPulseSource, "Pulse", 13, false, kSourceRows},
    {kFamilyUserSource, "User Source", 13, false, kSourceRows},
    {kFamilyWavFileSource, "WAV File Source", 13, false, kSourceRows},
    {kFamilyDependentSource, "Dependent Source", 12, false, kSourceRows},
    {kFamilyFunctionSource, "Function Source", 12, false, kSourceRows},
    {kFamilyLaplaceSource, "Laplace Source", 12, false, kSourceRows},
    {kFamilySpicePoly, "SPICE Poly", 12, false, kSourceRows},
    {kFamilySpiceSource, "SPICE Source", 12, false, kSourceRows},
    {kFamilyTableSource, "Table Source", 12, false, kSourceRows},
    {kFamilyTable3Source, "Table3 Source", 12, false, kSourceRows},
};

CFamilyReport FamilyReportOf(int family)
{
    for (const CFamilyReport& report : kFamilyReports)
        if (report.family == family)
            return report;
    return {family, DeviceFamilyTable[family].name, 12, false, {}};
}

// ---- reading a device ----

// The first of the '|'-separated names the device keeps a value of.
const double* FindValue(CDeviceInstance& device, const char* names)
{
    if (!names)
        return nullptr;
    std::string list = names;
    size_t start = 0;
    for (;;) {
        const size_t bar = list.find('|', start);
        const std::string name = list.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (const double* value = device.OutputValue(name.c_str()))
            return value;
        if (bar == std::string::npos)
            return nullptr;
        start = bar + 1;
    }
}

double ValueOr(CDeviceInstance& device, const char* names, double fallback = 0.0)
{
    const double* value = FindValue(device, names);
    return value ? *value : fallback;
}

const CCurrentRecord* FindCurrent(CDeviceInstance& device, const std::string& name)
{
    return device.TerminalCurrent(name.c_str());
}

double CurrentOf(CDeviceInstance& device, const std::string& name)
{
    const CCurrentRecord* record = FindCurrent(device, name);
    return record ? record->present.re : 0.0;
}

// Parts and nodes inside a protected macro or subcircuit are not listed.
bool IsProtectedDevice(const CThread& run, const CDeviceInstance& device)
{
    return device.component && IsProtectedScope(run, device.component->GetLevel());
}

bool IsProtectedNode(const CThread& run, const std::string& name)
{
    const int entry = run.nodes.FindName(name);
    return entry >= 0 && IsProtectedScope(run, run.nodes.entries[static_cast<size_t>(entry)].level);
}

// A digital node (numbered from 1) whose name carries the scope of a protected level.
bool IsProtectedDigitalNode(const CThread& run, int node)
{
    const int index = run.nameTables.FindNodeIndex(node, 1);
    return index >= 0 &&
           IsProtectedScope(run, run.nameTables.nodeTable[static_cast<size_t>(index)].level);
}

double NodeVoltage(const CThread& run, int node)
{
    return node > 0 && run.realSolution ? run.realSolution[node] : 0.0;
}

double TerminalVoltage(const CThread& run, const CDeviceInstance& device, char pin)
{
    return NodeVoltage(run, device.TerminalNode(pin));
}

std::vector<std::string> SplitCommas(const char* text)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = text; p && *p; ++p) {
        if (*p == ',') {
            parts.push_back(part);
            part.clear();
        } else {
            part += *p;
        }
    }
    parts.push_back(part);
    return parts;
}

// The present value of the device's charge state of that name; null when it keeps none.
const double* ChargeState(const CThread& run, const CDeviceInstance& device, const char* name)
{
    const int index = device.ChargeStateIndex(name);
    return index >= 0 && run.stateVector && index < run.stateCount ? run.stateVector + index : nullptr;
}

// Whether the row has a value for the device (rows of values a family does not keep are left out).
bool HasRow(const CThread& run, CDeviceInstance& device, const CReportRow& row)
{
    switch (row.kind) {
    case Row::kCharge:
        return ChargeState(run, device, row.a) != nullptr;
    case Row::kField:
        return row.read(device) != nullptr;
    case Row::kLess:
        return FindValue(device, row.a) && row.read(device);
    case Row::kValue:
    case Row::kReciprocal:
    case Row::kRatio:
        return FindValue(device, row.a) != nullptr;
    case Row::kCurrent:
        return FindCurrent(device, row.a) != nullptr;
    case Row::kCurrentRatio:
        return FindCurrent(device, row.a) && FindCurrent(device, row.b);
    case Row::kVoltage:
        return device.TerminalNode(row.a[0]) >= 0 && device.TerminalNode(row.a[1]) >= 0;
    case Row::kTransit:
        return FindValue(device, "GM") != nullptr;
    default:
        return true;
    }
}

double RowValue(const CThread& run, CDeviceInstance& device, const CReportRow& row)
{
    switch (row.kind) {
    case Row::kValue:
        return ValueOr(device, row.a);
    case Row::kField:
        return *row.read(device);
    case Row::kCharge:
        return *ChargeState(run, device, row.a);
    case Row::kLess:
        return ValueOr(device, row.a) - *row.read(device);
    case Row::kReciprocal: {
        const double value = ValueOr(device, row.a);
        return value != 0.0 ? 1.0 / value : 0.0;
    }
    case Row::kRatio: {
        const double below = ValueOr(device, row.b);
        return below != 0.0 ? ValueOr(device, row.a) / below : 0.0;
    }
    case Row::kCurrent:
        return CurrentOf(device, row.a);
    case Row::kCurrentRatio: {
        const double below = CurrentOf(device, row.b);
        return below != 0.0 ? CurrentOf(device, row.a) / below : 0.0;
    }
    case Row::kVoltage:
        return TerminalVoltage(run, device, row.a[0]) - TerminalVoltage(run, device, row.a[1]);
    case Row::kTransit: {
        const double c = ValueOr(device, "CPI") + ValueOr(device, "CMU") + ValueOr(device, "CBX");
        return ValueOr(device, "GM") / (kTwoPi * std::max(c, 1e-20));
    }
    case Row::kDissipated: {
        // Σ V·I of the terminals, each current flowing into the device; a two-terminal part lists
        // its one current, counted out at the second terminal.
        const std::vector<std::string> currents = SplitCommas(row.b);
        if (std::strlen(row.a) == 2 && currents.size() == 2 && currents[1].empty())
            return RowValue(run, device, {Row::kVoltage, nullptr, row.a}) * CurrentOf(device, currents[0]);
        double power = 0.0;
        for (size_t i = 0; row.a[i] && i < currents.size(); ++i)
            power += TerminalVoltage(run, device, row.a[i]) * CurrentOf(device, currents[i]);
        return power;
    }
    case Row::kPortPower: {
        const auto& line = static_cast<const CTwoPortLine&>(device);
        return (NodeVoltage(run, line.plusA) - NodeVoltage(run, line.minusA)) * CurrentOf(device, "IA") +
               (NodeVoltage(run, line.plusB) - NodeVoltage(run, line.minusB)) * CurrentOf(device, "IB");
    }
    case Row::kGenerated:
        // A source's current flows through it from + to −: it gives what it takes from the circuit.
        return -RowValue(run, device, {Row::kVoltage, nullptr, row.a}) * CurrentOf(device, row.b);
    default:
        return 0.0;
    }
}

// ---- the AC values of a Dynamic AC report ----

CComplex AcCurrentOf(CDeviceInstance& device, const std::string& name)
{
    const CCurrentRecord* record = FindCurrent(device, name);
    return record ? record->ac : CComplex{};
}

CComplex AcNodeVoltage(const CThread& run, int node)
{
    return node > 0 && run.complexSolution ? run.complexSolution[node] : CComplex{};
}

CComplex AcTerminalVoltage(const CThread& run, const CDeviceInstance& device, char pin)
{
    return AcNodeVoltage(run, device.TerminalNode(pin));
}

// a - b.
CComplex Difference(CComplex a, const CComplex& b)
{
    ComplexSub(a, b);
    return a;
}

// The AC form of a power or pin row: the complex power taken in at the terminals (the stored power
// as the family keeps it), the generated power, the complex terminal current.
CComplex AcRowValue(const CThread& run, CDeviceInstance& device, const CReportRow& row)
{
    const auto across = [&](const char* pins) {
        return Difference(AcTerminalVoltage(run, device, pins[0]),
                          AcTerminalVoltage(run, device, pins[1]));
    };
    switch (row.kind) {
    case Row::kCurrent:
        return AcCurrentOf(device, row.a);
    case Row::kDissipated: {
        const std::vector<std::string> currents = SplitCommas(row.b);
        if (std::strlen(row.a) == 2 && currents.size() == 2 && currents[1].empty())
            return HalfPower(across(row.a), AcCurrentOf(device, currents[0]));
        CComplex power;
        for (size_t i = 0; row.a[i] && i < currents.size(); ++i) {
            const CComplex v = AcTerminalVoltage(run, device, row.a[i]);
            ComplexAdd(power, HalfPower(v, AcCurrentOf(device, currents[i])));
        }
        return power;
    }
    case Row::kPortPower: {
        const auto& line = static_cast<const CTwoPortLine&>(device);
        const CComplex va =
            Difference(AcNodeVoltage(run, line.plusA), AcNodeVoltage(run, line.minusA));
        const CComplex vb =
            Difference(AcNodeVoltage(run, line.plusB), AcNodeVoltage(run, line.minusB));
        CComplex power = HalfPower(va, AcCurrentOf(device, "IA"));
        ComplexAdd(power, HalfPower(vb, AcCurrentOf(device, "IB")));
        return power;
    }
    case Row::kGenerated: {
        CComplex generated = HalfPower(across(row.a), AcCurrentOf(device, row.b));
        ComplexScale(generated, -1.0);
        return generated;
    }
    case Row::kStored:
        return device.power ? device.power->storedAC : CComplex{};
    default:
        return {};
    }
}

// The rows a Dynamic AC report shows: no voltage across a two-terminal part, no condition, none of
// the semiconductor families' term groups (the rows before their power part).
bool ShownInDynamicAc(const CFamilyReport& report, const CReportRow& row, bool beforePower)
{
    static constexpr int kSemiconductors[] = {kFamilyDiode,  kFamilyBipolar, kFamilyJfet,
                                              kFamilyMosfet, kFamilyBsim1,   kFamilyBsim2,
                                              kFamilyBsim3,  kFamilyGaAsFet};
    if (row.kind == Row::kState || (row.kind == Row::kVoltage && std::strcmp(row.label, "V") == 0))
        return false;
    const bool semiconductor = std::find(std::begin(kSemiconductors), std::end(kSemiconductors),
                                         report.family) != std::end(kSemiconductors);
    return !(beforePower && semiconductor);
}

// The condition a device is in, by its terminal voltages in its polarity (the families keep no
// state of their own): a diode is ON when its junction current flows forward; a bipolar transistor
// OFF with both junctions off, SAT with both on, ON otherwise (a junction is on beyond 0.5 V); a
// MOSFET OFF below its threshold, LIN below its saturation voltage and SAT beyond it; a JFET or a
// GaAsFET by its channel's own voltages.
// The name of a state code a device keeps (1 "SAT" to 10 "ACC"); empty for any other code.
const char* StateCodeName(int code)
{
    static constexpr const char* kNames[] = {"SAT", "ON",    "OFF", "HOT", "ZENER",
                                             "LIN", "WEAK", "TRANS", "SUB", "ACC"};
    return code >= 1 && code <= static_cast<int>(std::size(kNames)) ? kNames[code - 1] : "";
}

const char* StateName(const CThread& run, CDeviceInstance& device, char kind)
{
    const bool pType = device.model && device.model->modelType >= 0 && device.model->modelType < kModelTypeCount &&
                       ModelTypeTable[device.model->modelType].polarity != 0;
    const double sign = pType ? -1.0 : 1.0;
    const auto v = [&](char a, char b) { return sign * (TerminalVoltage(run, device, a) - TerminalVoltage(run, device, b)); };
    switch (kind) {
    case 'D':
        return CurrentOf(device, "I") > 0.0 ? "ON" : "OFF";
    case 'Q': {
        constexpr double kJunctionOn = 0.5;
        const bool emitter = v('B', 'E') > kJunctionOn, collector = v('B', 'C') > kJunctionOn;
        return emitter && collector ? "SAT" : emitter || collector ? "ON" : "OFF";
    }
    case 'M': {
        const double threshold = std::fabs(ValueOr(device, "VTH|VON"));
        const double vgs = v('G', 'S'), vds = v('D', 'S');
        // In reverse mode the drain and source change places.
        const double gate = vds >= 0.0 ? vgs : vgs - vds;
        if (gate <= threshold)
            return "OFF";
        return std::fabs(vds) < std::fabs(ValueOr(device, "VDSAT")) ? "LIN" : "SAT";
    }
    case 'J': {
        // The intrinsic voltages (device polarity); in reverse mode the drain and source change
        // places. The channel is off at VTO(T) and below, saturated once VDS reaches VGS − VTO(T).
        const auto& j = static_cast<const CJfetDevice&>(device);
        const double vds = j.vgs - j.vgd;
        const double overdrive = (vds >= 0.0 ? j.vgs : j.vgd) - j.atTemperature.vto;
        if (overdrive <= 0.0)
            return "OFF";
        return std::fabs(vds) < overdrive ? "LIN" : "SAT";
    }
    case 'G': {
        // The intrinsic junction voltages; in reverse mode the drain and source change places. The
        // channel is off below the pinch-off voltage and saturated from 3/ALPHA on, where the
        // published current laws of all three levels reach their flat part.
        const auto& b = static_cast<const CGaasfetDevice&>(device);
        const double vds = b.vgs - b.vgd;
        const double gate = vds >= 0.0 ? b.vgs : b.vgd;
        if (gate <= b.atTemperature.vto)
            return "OFF";
        return b.params.alpha > 0.0 && std::fabs(vds) < 3.0 / b.params.alpha ? "LIN" : "SAT";
    }
    case 'O': {
        // Levels 1 and 2: SAT when a stage is held at its limit at the operating point. Level 3
        // (the macromodel) keeps no stage of its own: SAT when the output is within 1 % of the
        // swing from VPS or VNS.
        const auto& x = static_cast<const COpampDevice&>(device);
        if (x.level == 1 || x.level == 2) {
            const bool held = x.region[0] != 0 || (x.level == 2 && (x.region[1] != 0 || x.region[2] != 0 || x.nodeRegion != 0));
            return held ? "SAT" : "LIN";
        }
        if (!x.model || x.model->values.size() <= static_cast<size_t>(kOpaVns))
            return "LIN";
        const double high = x.model->values[kOpaVps], low = x.model->values[kOpaVns];
        const double out = NodeVoltage(run, x.output), margin = 0.01 * std::fabs(high - low);
        return out >= high - margin || out <= low + margin ? "SAT" : "LIN";
    }
    case 'S':
        return StateCodeName(static_cast<const CSwitchDeviceBase&>(device).state);
    case 'X':
        return StateCodeName(static_cast<const CSwitch&>(device).state);
    default:
        return "";
    }
}

// A model type's title: its display name, else its keyword.
std::string TypeTitle(int type)
{
    if (type < 0 || type >= kModelTypeCount)
        return {};
    const ModelTypeEntry& entry = ModelTypeTable[type];
    return entry.displayName && *entry.displayName ? entry.displayName : (entry.keyword ? entry.keyword : "");
}

std::string Lowered(const std::string& text)
{
    std::string lower;
    for (const char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool IsEffectiveSize(const std::string& lower)
{
    return lower == "leff" || lower == "weff";
}

// The order of a kit's value names: by name without regard to case, the effective length and width
// last (as if they were "zleff" and "zweff").
bool KitNameBefore(const std::string& a, const std::string& b)
{
    auto key = [](const std::string& name) {
        const std::string lower = Lowered(name);
        return IsEffectiveSize(lower) ? "z" + lower : lower;
    };
    return key(a) < key(b);
}

// The group a kit value's name opens: by its first letter, the effective sizes and names beginning
// with '?' in the geometry group; 0 for a name of none.
int KitGroupOf(const std::string& name)
{
    if (name.empty())
        return 0;
    if (name[0] == '?' || IsEffectiveSize(Lowered(name)))
        return kTermsGeometry;
    switch (std::toupper(static_cast<unsigned char>(name[0]))) {
    case 'B': return kTermsBeta;
    case 'C': return kTermsCapacitance;
    case 'F': return kTermsFrequency;
    case 'G': return kTermsConductance;
    case 'I': return kTermsCurrent;
    case 'P': return kTermsPower;
    case 'Q': return kTermsCharge;
    case 'R': return kTermsResistance;
    case 'S': return kTermsNoise;
    case 'U': return kTermsTransistorGain;
    case 'V': return kTermsVoltage;
    default: return 0;
    }
}

// A family computed by the compact-model kit: one table per model type, titled with the type's
// display name and the kit's name of the device; one row per value the kit names for its devices
// (sorted by name), each cell the value of the device's last evaluation.
void PrintKitFamily(CDeviceTable& writer, const CDeviceHeader& header, int labelWidth)
{
    std::vector<int> types;
    for (const CDeviceInstance* device = header.head; device; device = device->next)
        if (device->model && std::find(types.begin(), types.end(), device->model->modelType) == types.end())
            types.push_back(device->model->modelType);
    std::sort(types.begin(), types.end());
    for (const int type : types) {
        const std::vector<CDeviceInstance*> devices = writer.Select(header, type, true);
        if (devices.empty())
            continue;
        // A run reaches its report only when the installed kit computes every kit model it uses.
        const auto& first = static_cast<const CKitDevice&>(*devices.front());
        if (!first.type || !first.instance)
            continue;
        std::vector<std::string> names;
        for (int i = 0; i < first.instance->OutputCount(); ++i)
            names.emplace_back(first.instance->OutputName(i));
        std::stable_sort(names.begin(), names.end(), KitNameBefore);
        writer.labelWidth = labelWidth;
        writer.FamilyTitle(TypeTitle(type) + " " + first.type->DeviceName());
        for (const std::span<CDeviceInstance* const> group : writer.Groups(devices)) {
            writer.InstanceHeader(group, false);
            int open = -1;   // the group of the last row (-1 before the first)
            for (const std::string& name : names) {
                const int id = KitGroupOf(name);
                if (id != open && (id != 0 || open > 0))
                    writer.GroupTitle(id);
                open = id;
                writer.Label(name.c_str());
                for (CDeviceInstance* device : group) {
                    const double* value = device->OutputValue(name.c_str());
                    if (value)
                        writer.ValueCell(*value);
                    else
                        writer.PutCell("");
                }
            }
            writer.Append("\n\n\n");
        }
    }
}

// One family's tables (one per model type for the transistor families) in the present pass.
void PrintFamily(CDeviceTable& writer, const CFamilyReport& report)
{
    const CDeviceHeader& header = writer.run.deviceFamilies[report.family];
    // An op-amp has nothing to show in Dynamic AC but its condition.
    if (!header.head || (writer.DynamicAc() && report.family == kFamilyOpamp))
        return;
    if (IsKitFamily(report.family)) {
        PrintKitFamily(writer, header, report.width);
        return;
    }
    std::vector<int> types;
    if (report.byModelType) {
        for (const CDeviceInstance* device = header.head; device; device = device->next) {
            const int type = device->model ? device->model->modelType : -1;
            if (std::find(types.begin(), types.end(), type) == types.end())
                types.push_back(type);
        }
        std::sort(types.begin(), types.end());
    } else {
        types.push_back(-1);
    }
    for (const int type : types) {
        const std::vector<CDeviceInstance*> devices = writer.Select(header, report.byModelType ? type : -1, false);
        if (devices.empty())
            continue;
        writer.labelWidth = report.width;
        writer.FamilyTitle(report.title ? report.title : TypeTitle(type));
        for (const std::span<CDeviceInstance* const> group : writer.Groups(devices)) {
            const auto anyHas = [&](const CReportRow& row) {
                return std::any_of(group.begin(), group.end(), [&](CDeviceInstance* d) { return HasRow(writer.run, *d, row); });
            };
            writer.InstanceHeader(group, false);
            bool beforePower = true, inPins = false;
            for (size_t r = 0; r < report.rows.size(); ++r) {
                const CReportRow& row = report.rows[r];
                beforePower = beforePower && row.kind != Row::kPowerHeader;
                inPins = inPins || row.kind == Row::kPinHeader;
                if (writer.DynamicAc() && !ShownInDynamicAc(report, row, beforePower))
                    continue;
                switch (row.kind) {
                case Row::kGroup:
                    if (!row.b || (r + 1 < report.rows.size() && anyHas(report.rows[r + 1])))
                        writer.GroupTitle(row.id);
                    continue;
                case Row::kPowerHeader:
                    writer.PowerHeader(row.a != nullptr);
                    continue;
                case Row::kPinHeader:
                    writer.PinHeader();
                    continue;
                case Row::kHeading:
                    writer.Append(std::string("\n\n") + row.a);
                    continue;
                case Row::kState: {
                    std::vector<std::string> names;
                    for (CDeviceInstance* device : group)
                        names.emplace_back(StateName(writer.run, *device, row.a[0]));
                    writer.StateRow(names);
                    continue;
                }
                default:
                    break;
                }
                if (!anyHas(row))
                    continue;
                writer.Label(row.label);
                // Dynamic AC shows the AC form of the power rows and the pin currents (an IGBT's
                // quantities after its power stay as they are).
                const bool powerRow = row.kind == Row::kDissipated || row.kind == Row::kStored ||
                                      row.kind == Row::kGenerated || row.kind == Row::kPortPower;
                const bool complex = writer.DynamicAc() && !beforePower &&
                                     (powerRow || (inPins && row.kind == Row::kCurrent));
                for (CDeviceInstance* device : group) {
                    if (!HasRow(writer.run, *device, row))
                        writer.PutCell("");
                    else if (complex)
                        writer.PutCell(writer.FormatComplex(AcRowValue(writer.run, *device, row)));
                    else
                        writer.ValueCell(RowValue(writer.run, *device, row));
                }
            }
            bool titled = false;
            for (const CInstanceParamTable* table : InstanceParamTables(*group.front()))
                for (size_t row = 0; row < table->rows.size(); ++row) {
                    const CInstanceParamRow& entry = table->rows[row];
                    if (!(entry.flags & kInstanceParamShown))
                        continue;
                    if (!titled)
                        writer.Append("\n\nDevice Variables:");
                    titled = true;
                    const char* dot = std::strchr(entry.name, '.');
                    writer.Label(dot ? dot + 1 : entry.name);
                    for (CDeviceInstance* device : group)
                        writer.ValueCell(ShownInstanceValue(*table, row, *device));
                }
            writer.Append("\n\n\n");
        }
    }
}

void WriteText(CThread& run, const std::string& text)
{
    if (run.reportStream && !text.empty())
        run.reportStream->Write(text.c_str());
}

} // namespace

CDevicePowerTerms DevicePowerTerms(CThread& run, CDeviceInstance& device)
{
    CDevicePowerTerms terms;
    const CFamilyReport report = FamilyReportOf(device.family);
    for (const CReportRow& row : report.rows) {
        CComplex* last = nullptr;
        CComplex* ac = nullptr;
        bool* has = nullptr;
        switch (row.kind) {
        case Row::kDissipated:
        case Row::kPortPower:
            last = &terms.dissipated, ac = &terms.dissipatedAc, has = &terms.hasDissipated;
            break;
        case Row::kGenerated: last = &terms.generated, ac = &terms.generatedAc, has = &terms.hasGenerated; break;
        case Row::kStored: last = &terms.stored, ac = &terms.storedAc, has = &terms.hasStored; break;
        case Row::kState: terms.condition = StateName(run, device, row.a[0]); continue;
        default: continue;
        }
        *last = CComplex{RowValue(run, device, row), 0.0};
        // In a transient all that flows into an inductor or a capacitor is stored: V·I (at an
        // operating point, a dynamic mode's included, it is 0, which the table lists).
        const bool storage =
            dynamic_cast<const CInductorDevice*>(&device) || dynamic_cast<const CCapacitorDevice*>(&device);
        if (row.kind == Row::kStored && storage && run.AnalysisKindNow() == kAnalysisTransient &&
            WorkspaceState().dynamicMode.mode < 0 && FindCurrent(device, "I"))
            *last = CComplex{RowValue(run, device, {Row::kVoltage, nullptr, "+-"}) * CurrentOf(device, "I"), 0.0};
        *ac = run.complexSolution ? AcRowValue(run, device, row) : CComplex{};
        *has = true;
    }
    return terms;
}

bool DeviceTerminalCurrent(CDeviceInstance& device, const char* name, CComplex& present, CComplex& ac)
{
    const CCurrentRecord* record = FindCurrent(device, name);
    if (!record)
        return false;
    present = record->present;
    ac = record->ac;
    return true;
}

const char* GroupTitleWord(int id)
{
    static constexpr const char* kWords[] = {"Conductance", "Capacitance", "Current",  "Resistance", "Voltage",
                                             "Charge",      "External Voltage", "Internal Voltage", "Power",
                                             "Beta",        "Frequency",   "Noise",    "Transistor Gain", "Geometry"};
    return id >= kTermsConductance && id <= kTermsGeometry ? kWords[id - kTermsConductance] : "";
}

// ---- the writer ----

CDeviceTable::CDeviceTable(CThread& run, const CG2DDoc* document, char delimiter)
    : run(run), delimiter_(delimiter ? delimiter : ' '),
      dynamicAc_(WorkspaceState().dynamicMode.mode == kDynamicAc), choices_(&DynamicChoicesOf(run.circuitDocument))
{
    format_.Set(document ? document->numericOutput.otherValuesFormat.c_str() : "9E");
}

void CDeviceTable::BeginMeasure()
{
    pass_ = 0;
    columns_ = 1;
    text.clear();
}

void CDeviceTable::BeginWrite()
{
    pass_ = 1;
    const int cell = std::max(cellWidth_, kLeastCellWidth);
    columns_ = std::max(1, (run.reportLineWidth - 6) / (cell + 4));
    cellWidth_ = cell;
    text.clear();
}

std::vector<CDeviceInstance*> CDeviceTable::Select(const CDeviceHeader& family, int modelType, bool modelRequired) const
{
    std::vector<CDeviceInstance*> devices;
    for (CDeviceInstance* device = family.head; device; device = device->next) {
        if (modelRequired && !device->model)
            continue;
        if (modelType >= 0 && device->model && device->model->modelType != modelType)
            continue;
        if (modelType >= 0 && !device->model)
            continue;
        if (IsProtectedDevice(run, *device))
            continue;
        // Parts the program made itself (a resistor inside another part) carry no part name.
        if ((device->family == kFamilyResistor || device->family == kFamilyCapacitor) && DeviceName(*device).empty())
            continue;
        devices.push_back(device);
    }
    return devices;
}

std::vector<std::span<CDeviceInstance* const>> CDeviceTable::Groups(const std::vector<CDeviceInstance*>& devices) const
{
    std::vector<std::span<CDeviceInstance* const>> groups;
    const size_t size = static_cast<size_t>(std::max(columns_, 1));
    for (size_t first = 0; first < devices.size(); first += size)
        groups.emplace_back(devices.data() + first, std::min(size, devices.size() - first));
    return groups;
}

void CDeviceTable::Append(const std::string& more)
{
    if (Writing())
        text += more;
}

void CDeviceTable::SectionTitle(const std::string& title)
{
    Append(title + "\n" + std::string(title.size(), '=') + "\n");
}

void CDeviceTable::FamilyTitle(const std::string& name)
{
    Append("\n");
    if (dynamicAc_)
        SectionTitle("AC values for " + name + " (" + DynamicFormatText() + ")");
    else
        SectionTitle("Operating Point for Devices of Type " + name);
}

void CDeviceTable::GroupTitle(int id)
{
    if (id)
        Append(std::string("\n\n") + GroupTitleWord(id) + " Terms:");
    else
        Append("\n");
}

void CDeviceTable::PowerHeader(bool blankLine)
{
    Append(std::string(blankLine || dynamicAc_ ? "\n" : "") +
           (dynamicAc_ ? "\nPower AC Terms:" : "\nPower DC Terms:"));
}

void CDeviceTable::PinHeader()
{
    Append(dynamicAc_ ? "\n\nAC Pin Currents:" : "\n\nDC Pin Currents:");
}

void CDeviceTable::StateRow(const std::vector<std::string>& names)
{
    Append("\nCondition:");
    Label("State");
    if (!Writing())
        return;
    char buffer[256];
    for (const std::string& name : names) {
        std::snprintf(buffer, sizeof buffer, "   %c%*.*s", delimiter_, cellWidth_, cellWidth_, name.c_str());
        text += buffer;
    }
}

void CDeviceTable::Label(const char* label)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "\n%-*.*s", labelWidth, labelWidth, label ? label : "");
    Append(buffer);
}

void CDeviceTable::PutCell(const std::string& cell)
{
    if (!Writing()) {
        cellWidth_ = std::max(cellWidth_, static_cast<int>(cell.size()));
        return;
    }
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%c   %*s", delimiter_, cellWidth_, cell.c_str());
    text += buffer;
}

std::string CDeviceTable::FormatNumber(double value) const
{
    char buffer[64];
    format_.Format(buffer, sizeof buffer, value, 0, 0);
    return buffer;
}

void CDeviceTable::ValueCell(double value)
{
    PutCell(FormatNumber(value));
}

std::string CDeviceTable::DynamicFormatText() const
{
    return GetDynamicFormatText(*choices_);
}

std::string CDeviceTable::FormatComplex(CComplex value) const
{
    return FormatDynamicValue(*choices_, format_.digits, format_.letter, value.re, value.im);
}

std::string CDeviceTable::DeviceName(const CDeviceInstance& device) const
{
    char* scoped = run.GetScopedPartName(device.component);
    std::string name = scoped ? scoped : "";
    str_free(&scoped);
    return name;
}

void CDeviceTable::InstanceHeader(std::span<CDeviceInstance* const> group, bool padded)
{
    auto row = [&](const char* label, auto cellOf, bool lineBreak) {
        std::vector<std::string> cells;
        for (CDeviceInstance* device : group)
            cells.push_back(cellOf(*device) + (padded ? "   " : ""));
        if (!Writing()) {
            for (const std::string& cell : cells)
                cellWidth_ = std::max(cellWidth_, static_cast<int>(cell.size()));
            return;
        }
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, lineBreak ? "\n%-*.*s" : "%-*.*s", labelWidth, labelWidth, label);
        text += buffer;
        for (const std::string& cell : cells) {
            std::snprintf(buffer, sizeof buffer, "%c%*.*s", delimiter_, cellWidth_ + 3, cellWidth_ + 3, cell.c_str());
            text += buffer;
        }
    };
    row("Instance:", [this](const CDeviceInstance& d) { return DeviceName(d); }, false);
    if (std::any_of(group.begin(), group.end(), [](const CDeviceInstance* d) { return d->model != nullptr; }))
        row("Using model:",
            [](const CDeviceInstance& d) { return d.model && !d.model->name.empty() ? d.model->name : std::string("NA"); },
            true);
}

// ---- the report ----

void PrintOperatingPoint(CDeviceTable& writer)
{
    CThread& run = writer.run;
    const int nodes = run.AnalogNodeCount();
    std::vector<std::string> names, values;
    int nameWidth = 8, valueWidth = 11;
    const bool ac = writer.DynamicAc();
    for (int node = 1; node <= nodes; ++node) {
        std::string name = run.GetNodeName(node, -1, 0);
        if (IsProtectedNode(run, name))
            continue;
        names.push_back(std::move(name));
        values.push_back(ac ? writer.FormatComplex(AcNodeVoltage(run, node))
                            : writer.FormatNumber(NodeVoltage(run, node)));
        nameWidth = std::max(nameWidth, static_cast<int>(names.back().size()));
        valueWidth = std::max(valueWidth, static_cast<int>(values.back().size()));
    }
    // The inductors' currents follow the nodes in the solution, in list order.
    std::vector<std::string> inductorNames, inductorValues;
    for (CDeviceInstance* device = ac ? nullptr : run.deviceFamilies[kFamilyInductor].head; device;
         device = device->next) {
        if (IsProtectedDevice(run, *device))
            continue;
        inductorNames.push_back(writer.DeviceName(*device));
        inductorValues.push_back(writer.FormatNumber(CurrentOf(*device, "I")));
        nameWidth = std::max(nameWidth, static_cast<int>(inductorNames.back().size()));
        valueWidth = std::max(valueWidth, static_cast<int>(inductorValues.back().size()));
    }
    const int columns = std::max(1, run.reportLineWidth / (nameWidth + valueWidth + 3));
    const char delimiter = writer.Delimiter();
    char buffer[512];
    auto table = [&](const char* title, const char* nameHead, const char* valueHead, bool headRight,
                     const std::vector<std::string>& rowNames, const std::vector<std::string>& rowValues) {
        if (rowNames.empty())
            return;
        writer.SectionTitle(title);
        const int heads = std::min(static_cast<int>(rowNames.size()), columns);
        for (int i = 0; i < heads; ++i) {
            if (i > 0) {
                std::snprintf(buffer, sizeof buffer, "%c", delimiter);
                writer.Append(buffer);
            }
            std::snprintf(buffer, sizeof buffer, headRight ? "%*.*s%c%*.*s " : "%-*.*s%c%*.*s ", nameWidth, nameWidth,
                          nameHead, delimiter, valueWidth, valueWidth, valueHead);
            writer.Append(buffer);
        }
        writer.Append("\n");
        for (size_t k = 0; k < rowNames.size(); ++k) {
            if (k % static_cast<size_t>(columns) != 0) {
                std::snprintf(buffer, sizeof buffer, "%c", delimiter);
                writer.Append(buffer);
            }
            std::snprintf(buffer, sizeof buffer, "%-*.*s%c%*s ", nameWidth, nameWidth, rowNames[k].c_str(), delimiter,
                          valueWidth, rowValues[k].c_str());
            writer.Append(buffer);
            if ((k + 1) % static_cast<size_t>(columns) == 0)
                writer.Append("\n");
        }
        if (rowNames.size() % static_cast<size_t>(columns) != 0)
            writer.Append("\n");
        writer.Append("\n");
    };
    if (ac) {
        char title[256];
        std::snprintf(title, sizeof title, "AC Voltages at Frequency=%g (%s)", run.frequency,
                      writer.DynamicFormatText().c_str());
        table(title, "Node", "Voltage", false, names, values);
    } else {
        table("DC Operating Point Voltages", "Node", "Voltage", false, names, values);
    }
    table("DC Operating Point Inductor Current", "Inductor", "Current", true, inductorNames, inductorValues);

    // The digital nodes with the letter of their state, left-aligned in five characters.
    const int digitalNodes = run.digitalStates ? std::min(run.DigitalNodeCount(), run.digitalNodeTotal) : 0;
    if (digitalNodes <= 0)
        return;
    constexpr int kStateWidth = 5;
    std::vector<std::string> digitalNames;
    std::vector<int> digitalNumbers;
    int digitalWidth = 8;
    for (int node = 1; node <= digitalNodes; ++node) {
        if (IsProtectedDigitalNode(run, node))
            continue;
        digitalNames.push_back(run.GetNodeName(node, -1, 1));
        digitalNumbers.push_back(node);
        digitalWidth = std::max(digitalWidth, static_cast<int>(digitalNames.back().size()));
    }
    if (digitalNames.empty())
        return;
    const int digitalColumns = std::max(1, run.reportLineWidth / (digitalWidth + 8));
    writer.SectionTitle("DC Operating Point Digital States");
    const int heads = std::min(static_cast<int>(digitalNames.size()), digitalColumns);
    for (int i = 0; i < heads; ++i) {
        if (i > 0) {
            std::snprintf(buffer, sizeof buffer, "%c", delimiter);
            writer.Append(buffer);
        }
        std::snprintf(buffer, sizeof buffer, "%-*.*s%c%*.*s", digitalWidth, digitalWidth, "Node", delimiter, kStateWidth,
                      kStateWidth, "State");
        writer.Append(buffer);
    }
    writer.Append("\n");
    for (size_t k = 0; k < digitalNames.size(); ++k) {
        if (k % static_cast<size_t>(digitalColumns) != 0) {
            std::snprintf(buffer, sizeof buffer, "%c", delimiter);
            writer.Append(buffer);
        }
        const int word = static_cast<uint16_t>(run.digitalStates[digitalNumbers[k]]);
        const char letter = ((word >> 3) & 63) == 0 ? DigitalStateLetter(5) : DigitalStateLetter(word & 7);
        const char state[2] = {letter, 0};
        std::snprintf(buffer, sizeof buffer, "%-*.*s%c%-*.*s", digitalWidth, digitalWidth, digitalNames[k].c_str(),
                      delimiter, kStateWidth, kStateWidth, state);
        writer.Append(buffer);
        if ((k + 1) % static_cast<size_t>(digitalColumns) == 0)
            writer.Append("\n");
    }
    if (digitalNames.size() % static_cast<size_t>(digitalColumns) != 0)
        writer.Append("\n");
    writer.Append("\n");
}

void PrintAllModelParameters(CDeviceTable& writer, bool zeroParameters, bool undefinedParameters)
{
    CThread& run = writer.run;
    // The models the devices use, by type in the type table's order.
    std::vector<std::pair<int, CDeviceInstance*>> used;
    for (CDeviceHeader* header : run.deviceFamilies)
        for (CDeviceInstance* device = header->head; device; device = device->next)
            if (device->model && device->model->modelType >= 0 && device->model->modelType < kModelTypeCount &&
                !IsProtectedDevice(run, *device))
                used.emplace_back(device->model->modelType, device);
    std::stable_sort(used.begin(), used.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t first = 0; first < used.size();) {
        const int type = used[first].first;
        std::vector<CDeviceInstance*> devices;
        size_t end = first;
        for (; end < used.size() && used[end].first == type; ++end)
            devices.push_back(used[end].second);
        first = end;
        const std::span<ModelParamRecord> records = ModelParams(type);
        const ModelTypeEntry& entry = ModelTypeTable[type];
        writer.labelWidth = std::max(12, static_cast<int>(entry.maxNameLength));
        writer.SectionTitle("Model parameters for devices of type " + TypeTitle(type));
        bool anyDefault = false;
        for (const std::span<CDeviceInstance* const> group : writer.Groups(devices)) {
            writer.InstanceHeader(group, true);
            writer.Append("\n");
            for (size_t index = 0; index < records.size() && index < static_cast<size_t>(entry.paramCount); ++index) {
                const ModelParamRecord& record = records[index];
                if (record.kind != kParamReal)
                    continue;
                auto valueOf = [&](const CDeviceInstance* d) {
                    return index < d->model->values.size() ? d->model->values[index] : NOT_GIVEN;
                };
                auto givenOf = [&](const CDeviceInstance* d) {
                    return index < d->model->given.size() && d->model->given[index] != 0;
                };
                const double fallback = entry.polarity ? record.defaultP : record.defaultN;
                bool shows = zeroParameters && undefinedParameters;
                for (CDeviceInstance* d : group) {
                    const bool undefinedLike = !givenOf(d) && valueOf(d) == fallback;
                    const bool zeroLike = valueOf(d) == 0.0;
                    shows = shows || ((undefinedParameters || !undefinedLike) && (zeroParameters || !zeroLike));
                }
                if (!shows)
                    continue;
                char buffer[256];
                std::snprintf(buffer, sizeof buffer, "%-*.*s", writer.labelWidth, writer.labelWidth, record.name);
                writer.Append(buffer);
                for (CDeviceInstance* d : group) {
                    const double value = valueOf(d);
                    const bool mark = !(givenOf(d) || value != fallback);
                    anyDefault = anyDefault || mark;
                    writer.PutCell((value == NOT_GIVEN ? std::string("UNDEFINED") : writer.FormatNumber(value)) +
                                   (mark ? "(*)" : "   "));
                }
                writer.Append("\n");
            }
            if (anyDefault)
                writer.Append("(*) Default Parameter\n");
            writer.Append("\n\n\n");
        }
    }
}

void PrintOperatingPointReport(CThread& run, const CG2DDoc& document, bool withModels, bool withValues, bool withNoise)
{
    if (!run.reportStream)
        return;
    CDeviceTable writer(run, &document, document.numericOutput.delimiter);
    if (withModels) {
        writer.BeginMeasure();
        PrintAllModelParameters(writer, document.numericOutput.includeZeroParameters != 0,
                                document.numericOutput.includeUndefinedParameters != 0);
        writer.BeginWrite();
        PrintAllModelParameters(writer, document.numericOutput.includeZeroParameters != 0,
                                document.numericOutput.includeUndefinedParameters != 0);
        WriteText(run, writer.text);
    }
    if (withValues) {
        writer.BeginWrite();
        PrintOperatingPoint(writer);
        WriteText(run, writer.text);
        writer.BeginMeasure();
        for (const int family : ReportFamilies)
            PrintFamily(writer, FamilyReportOf(family));
        writer.BeginWrite();
        for (const int family : ReportFamilies)
            PrintFamily(writer, FamilyReportOf(family));
        WriteText(run, writer.text);
    }
    if (withNoise)
        CopyNoiseFile(run);
}
