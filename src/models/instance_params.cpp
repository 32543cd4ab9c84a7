/*
 * Maps each device family to tables of the instance values that can be read, shown and stepped,
 * and decides which model parameter changes call for a new expansion. A table row pairs an
 * attribute name with a function that finds the value inside a device and, where one exists, a
 * function that finds its given flag. InstanceParamTables picks the tables by family,
 * FindInstanceParam searches them by name, and WriteInstanceParam stores a value, its flag and
 * then runs the table's follow-up. While a stepped analysis is running, the ApplyStepped functions
 * put the values of the step description into elements and models as they are made.
 * ParamChangeNeedsRegen works apart from the devices, on the rule tables by model type.
 */
#include "models/instance_params.h"

#include "models/bipolar_devices.h"
#include "models/bsim12_devices.h"
#include "models/bsim3_devices.h"
#include "models/bsim4_devices.h"
#include "models/controlled_sources.h"
#include "models/diode_devices.h"
#include "models/ekv_devices.h"
#include "models/gaasfet_devices.h"
#include "models/igbt_devices.h"
#include "models/jfet_devices.h"
#include "models/ltra_devices.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "models/mos_devices.h"
#include "models/passive_devices.h"
#include "models/tline_devices.h"
#include "run/run_context.h"
#include "netlist/run_object.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <utility>
#include <vector>

// Reads the flag through an untyped pointer, so the kind must match the real type of the word
// behind it; the compiler cannot check this. An int32 comes back whole and may be a count above 1,
// while the bit kinds give 0 or 1: bit 2 of a word holding 5 gives 1, bit 1 gives 0.
int CGivenFlag::Get() const
{
    switch (kind) {
    case Kind::kInt32:
        return *static_cast<int32_t*>(word);
    case Kind::kBool:
        return *static_cast<bool*>(word) ? 1 : 0;
    case Kind::kBits32:
        return static_cast<int>((*static_cast<uint32_t*>(word) >> bit) & 1u);
    case Kind::kBits64:
        return static_cast<int>((*static_cast<uint64_t*>(word) >> bit) & 1u);
    case Kind::kNone:
        break;
    }
    // A row without a flag reads as not given.
    return 0;
}

// Const because only the word pointed to changes, not the flag object itself. An int32 takes the
// number as it is, so a count can be written back; the other kinds reduce it to set or clear.
void CGivenFlag::Set(int given) const
{
    switch (kind) {
    case Kind::kInt32:
        *static_cast<int32_t*>(word) = given;
        break;
    case Kind::kBool:
        *static_cast<bool*>(word) = given != 0;
        break;
    case Kind::kBits32: {
        auto& bits = *static_cast<uint32_t*>(word);
        // The other bits of the word belong to other attributes of the same device and must
        // survive: setting bit 1 in 5 gives 7, clearing bit 0 in 5 gives 4.
        bits = given ? bits | (1u << bit) : bits & ~(1u << bit);
        break;
    }
    case Kind::kBits64: {
        auto& bits = *static_cast<uint64_t*>(word);
        // The one is widened before the shift because bit numbers here may reach 63, and shifting
        // a 32-bit one by 32 or more is undefined.
        bits = given ? bits | (uint64_t{1} << bit) : bits & ~(uint64_t{1} << bit);
        break;
    }
    case Kind::kNone:
        break;
    }
}

namespace {

using Kind = CGivenFlag::Kind;
// Offered is the flag FindInstanceParam asks for, so a row without it cannot be found by name and
// therefore not be stepped.
constexpr uint32_t kOffer = kInstanceParamOffered;
constexpr uint32_t kShow = kInstanceParamOffered | kInstanceParamShown;
constexpr uint32_t kShowRegen = kShow | kInstanceParamRegenerate;

// The member is a template argument, so each instantiation is a plain function whose address fits
// in a constexpr row. The cast is unchecked: a row may only be used on a device of the family its
// table is chosen for.
template <class Device, double Device::*field>
double* Field(CDeviceInstance& device)
{
    return &(static_cast<Device&>(device).*field);
}

// For families that keep their given flag as a whole int32 in the device; the bit number 0 is not
// used by this kind.
template <class Device, int32_t Device::*flag>
CGivenFlag Int32Given(CDeviceInstance& device)
{
    return {Kind::kInt32, &(static_cast<Device&>(device).*flag), 0};
}

// ---- resistor, inductor, capacitor, K ----

// A stepped part value is a constant from now on (its text is not evaluated again).
int PassiveValueWritten(CThread&, CDeviceInstance& device, const CInstanceParamRow& row)
{
    // Only the main value needs work here; the comparison is exact because the name comes from the
    // row itself, not from the user.
    if (std::strcmp(row.name, "value") != 0)
        return kStatusOk;   // a coefficient or an initial value: the temperature update reads it
    auto& passive = static_cast<CPassiveDevice&>(device);
    passive.constantValue = true;
    // Rebuilds the working value from the nominal one just written, since the text is no longer
    // evaluated. A nominal 1000 with multiplier 2 and temperature factor 1.01 gives 2020; the
    // factor is the one already stored in the device.
    passive.value = passive.nominal * passive.Multiplier() * passive.temperatureFactor;
    return kStatusOk;
}

// Serves the devices that keep the initial condition as a value with its own bool, here inductor
// and capacitor; InitialValue returns the value that goes with this flag.
template <class Device>
CGivenFlag InitialGiven(CDeviceInstance& device)
{
    return {Kind::kBool, &static_cast<Device&>(device).ic.given, 0};
}

template <class Device>
double* InitialValue(CDeviceInstance& device)
{
    return &static_cast<Device&>(device).ic.value;
}

// The element's temperature coefficients are NaN while it gives none; the value itself says
// whether it is given.
template <double CPassiveExtras::*member>
double* ExtrasField(CDeviceInstance& device)
{
    return &(static_cast<CPassiveDevice&>(device).EditExtras().*member);
}

constexpr CInstanceParamRow kResistorRows[] = {
    {kOffer, "value", &Field<CPassiveDevice, &CPassiveDevice::nominal>},
    {kShow, "value.tc1", &ExtrasField<&CPassiveExtras::tc1>},
    {kShow, "value.tc2", &ExtrasField<&CPassiveExtras::tc2>},
};
// Only value.ic has a given flag. The main value has none, so ShownInstanceValue reads it straight
// from the device.
constexpr CInstanceParamRow kInductorRows[] = {
    {kOffer, "value", &Field<CPassiveDevice, &CPassiveDevice::nominal>},
    {kShow, "value.ic", &InitialValue<CInductorDevice>, &InitialGiven<CInductorDevice>},
};
constexpr CInstanceParamRow kCapacitorRows[] = {
    {kOffer, "value", &Field<CPassiveDevice, &CPassiveDevice::nominal>},
    {kShow, "value.ic", &InitialValue<CCapacitorDevice>, &InitialGiven<CCapacitorDevice>},
};

// Marks the coupling as constant and copies the number just stored by WriteInstanceParam into the
// working value, so it must run after that store.
int CouplingWritten(CThread&, CDeviceInstance& device, const CInstanceParamRow&)
{
    auto& k = static_cast<CMutualInductorDevice&>(device);
    k.constantCoupling = true;
    k.value = k.coupling;
    return kStatusOk;
}

constexpr CInstanceParamRow kCouplingRows[] = {
    {kOffer, "value", &Field<CMutualInductorDevice, &CMutualInductorDevice::coupling>},
};

// ---- dependent sources: the main value, whatever the attribute's name ----

constexpr CInstanceParamRow kMainValueRows[] = {
    {kOffer, "value", &Field<CDependentSource, &CDependentSource::gain>},
};

// A SPICE E, F, G or H element written with one gain k holds the polynomial 0 + k·x.
double* PolyGain(CDeviceInstance& device)
{
    // Index 1 exists only when the polynomial has at least two coefficients; InstanceParamTables
    // checks this with IsPlainGain before it offers the row.
    return &static_cast<CSpicePolySource&>(device).coefficients[1];
}

// True only for one controlling quantity, exactly two coefficients and a zero constant term:
// coefficients 0 and 5 are a gain of 5, while 1 and 5, or 0, 5 and 2, are not and get no table. A
// second coefficient of 0 still counts as a gain.
bool IsPlainGain(const CDeviceInstance& device)
{
    const auto& source = static_cast<const CSpicePolySource&>(device);
    return source.dimension == 1 && source.coefficients.size() == 2 &&
           source.coefficients[0] == 0.0;
}

constexpr CInstanceParamRow kPolyGainRows[] = {
    {kOffer, "value", &PolyGain},
};

// ---- junction devices ----

constexpr CInstanceParamRow kDiodeRows[] = {
    {kShow, "value.area", &Field<CDiodeDevice, &CDiodeDevice::area>},
    {kShow, "value.ic", &Field<CDiodeDevice, &CDiodeDevice::ic>, &Int32Given<CDiodeDevice, &CDiodeDevice::icGiven>},
};
// Both initial voltages share the icGiven flag, so stepping one marks the pair as given and the
// other takes part with the value it already holds. The JFET and GaAsFET rows work in the same
// way.
constexpr CInstanceParamRow kBipolarRows[] = {
    {kShow, "value.area", &Field<CBipolarDevice, &CBipolarDevice::area>},
    {kShow, "value.vbe", &Field<CBipolarDevice, &CBipolarDevice::icVbe>,
     &Int32Given<CBipolarDevice, &CBipolarDevice::icGiven>},
    {kShow, "value.vce", &Field<CBipolarDevice, &CBipolarDevice::icVce>,
     &Int32Given<CBipolarDevice, &CBipolarDevice::icGiven>},
};
constexpr CInstanceParamRow kJfetRows[] = {
    {kShow, "value.area", &Field<CJfetDevice, &CJfetDevice::area>},
    {kShow, "value.vds", &Field<CJfetDevice, &CJfetDevice::icVds>, &Int32Given<CJfetDevice, &CJfetDevice::icGiven>},
    {kShow, "value.vgs", &Field<CJfetDevice, &CJfetDevice::icVgs>, &Int32Given<CJfetDevice, &CJfetDevice::icGiven>},
};
constexpr CInstanceParamRow kGaasfetRows[] = {
    {kShow, "value.area", &Field<CGaasfetDevice, &CGaasfetDevice::area>},
    {kShow, "value.vds", &Field<CGaasfetDevice, &CGaasfetDevice::icVds>,
     &Int32Given<CGaasfetDevice, &CGaasfetDevice::icGiven>},
    {kShow, "value.vgs", &Field<CGaasfetDevice, &CGaasfetDevice::icVgs>,
     &Int32Given<CGaasfetDevice, &CGaasfetDevice::icGiven>},
};

// The IGBT's AREA, WB, AGD, KP and TAU take the model's place where bit k of its given word is set;
// IC=vgs,vae,vds,veb counts the values given, so stepping one of them makes it counted.
template <int bit>
CGivenFlag IgbtGiven(CDeviceInstance& device)
{
    return {Kind::kBits32, &static_cast<CIgbtDevice&>(device).given, bit};
}

// Supplies what ShownInstanceValue shows for a row whose given bit is clear. The local array must
// keep the order of the first five rows of kIgbtRows: row 1, value.wb, gives the model's WB.
double IgbtModelValue(CDeviceInstance& device, size_t row)
{
    const auto& z = static_cast<const CIgbtDevice&>(device);
    // IgbtParamsOf is called only with a model that has a slot for each parameter; without one the
    // default-made parameters stand in.
    const bool usable = z.model && z.model->values.size() >= static_cast<size_t>(kIgbtParamCount);
    const CIgbtParams p = usable ? IgbtParamsOf(*z.model) : CIgbtParams{};
    const double model[] = {p.area, p.wb, p.agd, p.kp, p.tau};
    return row < 5 ? model[row] : 0.0;
}

constexpr size_t kIgbtFirstInitialRow = 5;   // value.vgs, then vae, vds, veb

int IgbtWritten(CThread&, CDeviceInstance& device, const CInstanceParamRow& row);

// The first five rows must stay in the order of their given bits and of IgbtModelValue's array,
// and the four initial voltages must follow in the order of IC=. Those four have no given
// function, so their stored values are shown even when the line gave none.
constexpr CInstanceParamRow kIgbtRows[] = {
    {kShow, "value.area", &Field<CIgbtDevice, &CIgbtDevice::area>, &IgbtGiven<0>},
    {kShow, "value.wb", &Field<CIgbtDevice, &CIgbtDevice::wb>, &IgbtGiven<1>},
    {kShow, "value.agd", &Field<CIgbtDevice, &CIgbtDevice::agd>, &IgbtGiven<2>},
    {kShow, "value.kp", &Field<CIgbtDevice, &CIgbtDevice::kp>, &IgbtGiven<3>},
    {kShow, "value.tau", &Field<CIgbtDevice, &CIgbtDevice::tau>, &IgbtGiven<4>},
    {kShow, "value.vgs", &Field<CIgbtDevice, &CIgbtDevice::icVgs>},
    {kShow, "value.vae", &Field<CIgbtDevice, &CIgbtDevice::icVae>},
    {kShow, "value.vds", &Field<CIgbtDevice, &CIgbtDevice::icVds>},
    {kShow, "value.veb", &Field<CIgbtDevice, &CIgbtDevice::icVeb>},
};

// The initial voltages are used up to the count given: a stepped one is counted with those before
// it (which keep their values, 0 when the line gave none).
int IgbtWritten(CThread&, CDeviceInstance& device, const CInstanceParamRow& row)
{
    // The row's position comes from its address, so the reference must be to an element of
    // kIgbtRows itself, not to a copy.
    const auto index = static_cast<size_t>(&row - kIgbtRows);
    if (index >= kIgbtFirstInitialRow) {
        auto& z = static_cast<CIgbtDevice&>(device);
        // For value.vds the index is 7, so the count becomes at least 3 and covers vgs, vae and
        // vds. Taking the maximum keeps a line that gave all four at 4.
        z.icGiven = std::max(z.icGiven, static_cast<int32_t>(index - kIgbtFirstInitialRow + 1));
    }
    return kStatusOk;
}

// ---- MOSFETs ----

// The element line of levels 1 to 3 and BSIM 1 to 3.
CMosElementValues& MosLine(CDeviceInstance& device)
{
    // The families keep their element line in different device classes, so the cast follows the
    // family. The default branch is meant for the plain MOSFET; a new family that uses
    // kMosfetTable with another class needs its own case here.
    switch (device.family) {
    case kFamilyBsim1:
    case kFamilyBsim2:
        return static_cast<CBSimDevice&>(device).line;
    case kFamilyBsim3:
        return static_cast<CBsim3Device&>(device).line;
    default:
        return static_cast<CMosfetDevice&>(device).line;
    }
}

template <double CMosElementValues::*field>
double* MosField(CDeviceInstance& device)
{
    return &(MosLine(device).*field);
}

// The enumerator serves directly as the bit number in the line's 32-bit given word.
template <MosLineItem item>
CGivenFlag MosGiven(CDeviceInstance& device)
{
    return {Kind::kBits32, &MosLine(device).given, item};
}

// Adjacent string literals join, so the name "nrd" becomes "value.nrd"; the name must therefore be
// a literal.
#define MOS_ROW(flags, name, field, item) \
    {flags, "value." name, &MosField<&CMosElementValues::field>, &MosGiven<item>}
// The rows for vds, vgs and vbs share one given bit, so stepping any one of them marks all three
// as given.
constexpr CInstanceParamRow kMosfetRows[] = {
    MOS_ROW(kShow, "m", m, kMosLineM),           MOS_ROW(kShow, "l", l, kMosLineL),
    MOS_ROW(kShow, "w", w, kMosLineW),           MOS_ROW(kShow, "ad", ad, kMosLineAd),
    MOS_ROW(kShow, "as", as, kMosLineAs),        MOS_ROW(kShow, "pd", pd, kMosLinePd),
    MOS_ROW(kShow, "ps", ps, kMosLinePs),        MOS_ROW(kShowRegen, "nrd", nrd, kMosLineNrd),
    MOS_ROW(kShowRegen, "nrs", nrs, kMosLineNrs), MOS_ROW(kShowRegen, "nrb", nrb, kMosLineNrb),
    MOS_ROW(kShowRegen, "nrg", nrg, kMosLineNrg), MOS_ROW(kShow, "vds", icVds, kMosLineIc),
    MOS_ROW(kShow, "vgs", icVgs, kMosLineIc),    MOS_ROW(kShow, "vbs", icVbs, kMosLineIc),
};
// Kept apart from kMosfetRows because that table also serves families that are not offered these
// two switches.
constexpr CInstanceParamRow kBsim3ExtraRows[] = {
    MOS_ROW(kShowRegen, "nqsmod", nqsMod, kMosLineNqsMod),
    MOS_ROW(kShowRegen, "acnqsmod", acnqsMod, kMosLineAcnqsMod),
};
#undef MOS_ROW

// A value of the element-line record a family keeps in its device, and its bit in the record's
// given word.
template <class Device, auto line, auto field>
double* LineField(CDeviceInstance& device)
{
    // Two member steps, first to the line record and then to the field. The auto parameters take
    // any record and field type, so BSIM4, EKV and the lossy line share this function.
    return &((static_cast<Device&>(device).*line).*field);
}

// The kind is passed by hand and must match the width of the record's given word: 64 bits for
// BSIM4, 32 for EKV.
template <class Device, auto line, Kind kind, int item>
CGivenFlag LineGiven(CDeviceInstance& device)
{
    return {kind, &(static_cast<Device&>(device).*line).given, item};
}

#define B4_ROW(flags, name, field, item)                                                     \
    {flags, "value." name, &LineField<CBsim4Device, &CBsim4Device::line, &CBsim4InstanceParams::field>, \
     &LineGiven<CBsim4Device, &CBsim4Device::line, Kind::kBits64, item>}
// The order of the rows is tied to the array in Bsim4UsedValue, so a row added, removed or moved
// here needs the same change there. Here vds, vgs and vbs each have their own given bit.
constexpr CInstanceParamRow kBsim4Rows[] = {
    B4_ROW(kShow, "l", l, kB4iL),           B4_ROW(kShowRegen, "w", w, kB4iW),
    B4_ROW(kShowRegen, "nf", nf, kB4iNf),        B4_ROW(kShow, "sa", sa, kB4iSa),
    B4_ROW(kShow, "sb", sb, kB4iSb),        B4_ROW(kShow, "sd", sd, kB4iSd),
    B4_ROW(kShow, "sca", sca, kB4iSca),     B4_ROW(kShow, "scb", scb, kB4iScb),
    B4_ROW(kShow, "scc", scc, kB4iScc),     B4_ROW(kShow, "sc", sc, kB4iSc),
    B4_ROW(kShow, "ad", ad, kB4iAd),        B4_ROW(kShow, "as", as, kB4iAs),
    B4_ROW(kShowRegen, "nrd", nrd, kB4iNrd),     B4_ROW(kShowRegen, "nrs", nrs, kB4iNrs),
    B4_ROW(kShow, "pd", pd, kB4iPd),        B4_ROW(kShow, "ps", ps, kB4iPs),
    B4_ROW(kShowRegen, "min", min, kB4iMin),     B4_ROW(kShow, "rbdb", rbdb, kB4iRbdb),
    B4_ROW(kShow, "rbsb", rbsb, kB4iRbsb),  B4_ROW(kShow, "rbpb", rbpb, kB4iRbpb),
    B4_ROW(kShow, "rbps", rbps, kB4iRbps),  B4_ROW(kShow, "rbpd", rbpd, kB4iRbpd),
    B4_ROW(kShow, "delvto", delvto, kB4iDelvto), B4_ROW(kShow, "xgw", xgw, kB4iXgw),
    B4_ROW(kShow, "ngcon", ngcon, kB4iNgcon), B4_ROW(kShow, "vds", icVds, kB4iIcVds),
    B4_ROW(kShow, "vgs", icVgs, kB4iIcVgs), B4_ROW(kShow, "vbs", icVbs, kB4iIcVbs),
};
#undef B4_ROW

// A value the line does not give shows as the device uses it, once its temperature update made its
// sizes (the model's defaults applied); the rows' order.
double Bsim4UsedValue(CDeviceInstance& device, size_t row)
{
    const auto& m = static_cast<const CBsim4Device&>(device);
    // Before the sizes exist there is only the line's own record to show.
    if (!m.size)
        return *kBsim4Rows[row].place(device);
    const CBsim4Size& z = *m.size;
    const double used[] = {z.l,    z.w,    z.nf,   z.sa,   z.sb,   z.sd,     z.sca, z.scb,   z.scc, z.sc,
                           z.ad,   z.as,   z.nrd,  z.nrs,  z.pd,   z.ps,     static_cast<double>(z.min),
                           z.rbdb, z.rbsb, z.rbpb, z.rbps, z.rbpd, z.delvto, z.xgw, z.ngcon, z.icVds,
                           z.icVgs, z.icVbs};
    // Catches a differing number of entries at compile time, but not two entries that have changed
    // places.
    static_assert(std::size(used) == std::size(kBsim4Rows));
    return row < std::size(used) ? used[row] : 0.0;
}

#define EKV_ROW(flags, name, field, item)                                                  \
    {flags, "value." name, &LineField<CEKVDevice, &CEKVDevice::line, &CEkvElementValues::field>, \
     &LineGiven<CEKVDevice, &CEKVDevice::line, Kind::kBits32, item>}
// Finds a value the device works with rather than one the line gave. Its rows carry the shown flag
// without the offered one and have no given function, so they are read directly and cannot be
// stepped.
template <double CEkvValues::*field>
double* EkvUsed(CDeviceInstance& device)
{
    return &(static_cast<CEKVDevice&>(device).values.*field);
}

// Goes one level deeper than EkvUsed: first to the drain or source junction, then to its area or
// perimeter.
template <double CEkvJunction::*field, CEkvJunction CEkvValues::*junction>
double* EkvJunctionUsed(CDeviceInstance& device)
{
    return &(static_cast<CEKVDevice&>(device).values.*junction.*field);
}

// The sizes as the line gives them and, for the output only, as the device uses them.
constexpr CInstanceParamRow kEkvRows[] = {
    EKV_ROW(kShow, "l", l, kEkvLineL),
    {kInstanceParamShown, "value.l(eff)", &EkvUsed<&CEkvValues::leff>},
    EKV_ROW(kShow, "w", w, kEkvLineW),
    {kInstanceParamShown, "value.w(eff)", &EkvUsed<&CEkvValues::weff>},
    EKV_ROW(kShow, "ad", ad, kEkvLineAd),
    {kInstanceParamShown, "value.ad(eff)", &EkvJunctionUsed<&CEkvJunction::area, &CEkvValues::drain>},
    EKV_ROW(kShow, "as", as, kEkvLineAs),
    {kInstanceParamShown, "value.as(eff)", &EkvJunctionUsed<&CEkvJunction::area, &CEkvValues::source>},
    EKV_ROW(kShow, "pd", pd, kEkvLinePd),
    {kInstanceParamShown, "value.pd(eff)", &EkvJunctionUsed<&CEkvJunction::perimeter, &CEkvValues::drain>},
    EKV_ROW(kShow, "ps", ps, kEkvLinePs),
    {kInstanceParamShown, "value.ps(eff)", &EkvJunctionUsed<&CEkvJunction::perimeter, &CEkvValues::source>},
    EKV_ROW(kShowRegen, "nrd", nrd, kEkvLineNrd), EKV_ROW(kShowRegen, "nrs", nrs, kEkvLineNrs),
    EKV_ROW(kShow, "vds", icVds, kEkvLineIc),     EKV_ROW(kShow, "vgs", icVgs, kEkvLineIc),
    EKV_ROW(kShow, "vbs", icVbs, kEkvLineIc),     EKV_ROW(kShow, "np", np, kEkvLineNp),
    EKV_ROW(kShow, "ns", ns, kEkvLineNs),         EKV_ROW(kShowRegen, "nrb", nrb, kEkvLineNrb),
    EKV_ROW(kShowRegen, "nrg", nrg, kEkvLineNrg), EKV_ROW(kShow, "scale", scale, kEkvLineScale),
    EKV_ROW(kShow, "geo", geo, kEkvLineGeo),      EKV_ROW(kShow, "temp", celsius, kEkvLineTemp),
};
#undef EKV_ROW

// A value the line does not give shows as the device uses it: the drawn sizes after the defaults,
// the multipliers, the device temperature (°C).
double EkvUsedValue(CDeviceInstance& device, size_t row)
{
    const auto& m = static_cast<const CEKVDevice&>(device);
    const CEkvValues& v = m.values;
    // Matched by name rather than by position, because the rows of effective sizes lie between
    // those of the line and would shift any index.
    const std::string_view name = kEkvRows[row].name;
    const std::pair<std::string_view, double> used[] = {
        {"value.l", v.drawn.l},   {"value.w", v.drawn.w},   {"value.ad", v.drawn.ad}, {"value.as", v.drawn.as},
        {"value.pd", v.drawn.pd}, {"value.ps", v.drawn.ps}, {"value.nrd", v.drawn.nrd},
        {"value.nrs", v.drawn.nrs}, {"value.np", v.np},     {"value.ns", v.ns},
        {"value.temp", v.kelvin - 273.15}};
    // A device at 300.15 K shows value.temp as 27. The names here must be spelled exactly as in
    // kEkvRows, or the row falls through to the line's stored value.
    for (const auto& [key, value] : used)
        if (key == name)
            return value;
    // Reached by rows that have no entry above, such as the initial voltages, nrb, nrg, scale and
    // geo; they show what the line record holds.
    return *kEkvRows[row].place(device);
}

// ---- transmission lines ----

// A line whose delay comes from F and NL follows them.
int LosslessLineWritten(CThread&, CDeviceInstance& device, const CInstanceParamRow&)
{
    auto& line = static_cast<CLosslessLine&>(device);
    // With NL 0.25 and F 1e9 the delay becomes 2.5e-10 s. A frequency of 0 leaves the earlier
    // delay in place instead of dividing by it.
    if (line.delayFromFrequency && line.f != 0.0)
        line.td = line.nl / line.f;
    return kStatusOk;
}

constexpr CInstanceParamRow kLosslessLineRows[] = {
    {kShow, "value.z0", &Field<CLosslessLine, &CLosslessLine::z0>},
    {kShow, "value.td", &Field<CLosslessLine, &CLosslessLine::td>},
    {kShow, "value.f", &Field<CLosslessLine, &CLosslessLine::f>},
    {kShow, "value.nl", &Field<CLosslessLine, &CLosslessLine::nl>},
};

// Prepares the line again after any of its values has changed and hands the resulting status on,
// so a failure reaches the caller of WriteInstanceParam.
int LossyLineWritten(CThread& run, CDeviceInstance& device, const CInstanceParamRow&)
{
    return PrepareLossyLine(run, static_cast<CLossyLine&>(device));
}

#define LOSSY_ROW(name, field) \
    {kShow, "value." name, &LineField<CLossyLine, &CLossyLine::values, &LtraLineValues::field>}
// No row has a given function, so the stored numbers are what is shown.
constexpr CInstanceParamRow kLossyLineRows[] = {
    LOSSY_ROW("r", r), LOSSY_ROW("l", l), LOSSY_ROW("c", c), LOSSY_ROW("g", g), LOSSY_ROW("len", len),
};
#undef LOSSY_ROW

constexpr CInstanceParamTable kResistorTable{"Resistor", kResistorRows, &PassiveValueWritten};
constexpr CInstanceParamTable kInductorTable{"Inductor", kInductorRows, &PassiveValueWritten};
constexpr CInstanceParamTable kCapacitorTable{"Capacitor", kCapacitorRows, &PassiveValueWritten};
constexpr CInstanceParamTable kDiodeTable{"Diode", kDiodeRows};
constexpr CInstanceParamTable kBipolarTable{"Bipolar", kBipolarRows};
constexpr CInstanceParamTable kMosfetTable{"MOSFET", kMosfetRows};
constexpr CInstanceParamTable kBsim3ExtraTable{"BSIM3 extra", kBsim3ExtraRows};
// Has no follow-up after a write, only a function for values that are not given; EKV is built the
// same way.
constexpr CInstanceParamTable kBsim4Table{"BSIM4", kBsim4Rows, nullptr, &Bsim4UsedValue};
constexpr CInstanceParamTable kEkvTable{"EKV", kEkvRows, nullptr, &EkvUsedValue};
constexpr CInstanceParamTable kLossyLineTable{"Lossy line", kLossyLineRows, &LossyLineWritten};
constexpr CInstanceParamTable kLosslessLineTable{"Lossless line", kLosslessLineRows, &LosslessLineWritten};
constexpr CInstanceParamTable kJfetTable{"JFET", kJfetRows};
constexpr CInstanceParamTable kGaasfetTable{"GaAsFET", kGaasfetRows};
constexpr CInstanceParamTable kCouplingTable{"Coupling", kCouplingRows, &CouplingWritten};
// The closing true lets the single row match whatever attribute name is asked for, as
// FindInstanceParam skips the name comparison.
constexpr CInstanceParamTable kMainValueTable{"Main value", kMainValueRows, nullptr, nullptr, true};
constexpr CInstanceParamTable kPolyGainTable{"Main value", kPolyGainRows, nullptr, nullptr, true};
// The only table here with both a follow-up after a write and a fallback for values that are not
// given.
constexpr CInstanceParamTable kIgbtTable{"IGBT", kIgbtRows, &IgbtWritten, &IgbtModelValue};

// The parameters of the model types that decide what the expansion makes, and when.
enum class RegenWhen { kAlways, kFull, kZeroChange };
// With kAlways each change passed in counts, with kFull only when the caller asks for the full
// check, and with kZeroChange only when the value goes from zero to non-zero or back.
struct CRegenParameter {
    const char* name;
    RegenWhen when;
};
// One list of parameters for up to four model types that share it.
struct CRegenRule {
    int types[4];   // -1 fills
    std::span<const CRegenParameter> parameters;
};

using enum RegenWhen;
constexpr CRegenParameter kOpampRegen[] = {{"LEVEL", kAlways}, {"TYPE", kAlways}};
constexpr CRegenParameter kDiodeRegen[] = {{"LEVEL", kFull}, {"RS", kZeroChange}};
constexpr CRegenParameter kBipolarRegen[] = {
    {"LEVEL", kFull}, {"RE", kZeroChange}, {"RB", kZeroChange}, {"RC", kZeroChange}, {"RCO", kZeroChange}};
// For the resistances a change from 0 to 0.01 needs a new expansion, while 0.01 to 0.02 does not.
constexpr CRegenParameter kMosRegen[] = {{"LEVEL", kAlways},    {"RD", kZeroChange}, {"RS", kZeroChange},
                                         {"RSH", kZeroChange},  {"RG", kZeroChange}, {"RB", kZeroChange}};
constexpr CRegenParameter kJfetRegen[] = {{"RD", kZeroChange}, {"RS", kZeroChange}};
constexpr CRegenParameter kLineRegen[] = {{"F", kAlways}, {"NL", kAlways}};
constexpr CRegenParameter kGaasfetRegen[] = {{"LEVEL", kFull}, {"RD", kZeroChange}, {"RS", kZeroChange}};
constexpr CRegenParameter kCapacitorRegen[] = {{"LS", kAlways}, {"RP", kAlways}, {"RS", kAlways}};
constexpr CRegenParameter kInductorRegen[] = {{"CP", kAlways}, {"RS", kAlways}};
constexpr CRegenParameter kResistorRegen[] = {{"CP", kAlways}, {"LS", kAlways}};
constexpr CRegenParameter kBsim12Regen[] = {
    {"RD", kZeroChange}, {"RS", kZeroChange}, {"RG", kZeroChange}, {"RB", kZeroChange}, {"RSH", kZeroChange}};
constexpr CRegenParameter kBsim3Regen[] = {{"NQSMOD", kAlways}, {"ACNQSMOD", kAlways}, {"RD", kZeroChange},
                                           {"RS", kZeroChange}, {"RG", kZeroChange},   {"RB", kZeroChange},
                                           {"RSH", kZeroChange}};
constexpr CRegenParameter kBsim4Regen[] = {
    {"TRNQSMOD", kAlways}, {"TNOIMOD", kAlways}, {"RDSMOD", kAlways}, {"RBODYMOD", kAlways}, {"RGATEMOD", kAlways},
    {"GEOMOD", kAlways},   {"XRCRG1", kAlways},  {"DMCG", kAlways},   {"DMCI", kAlways},     {"DMDG", kAlways},
    {"DMCGT", kAlways},    {"RSHG", kAlways},    {"RSH", kZeroChange}};
constexpr CRegenParameter kEkvRegen[] = {{"RD", kZeroChange},  {"RS", kZeroChange},   {"RSH", kZeroChange},
                                         {"RSC", kZeroChange}, {"RDC", kZeroChange},  {"RG", kZeroChange},
                                         {"RGSH", kZeroChange}, {"RB", kZeroChange}, {"RBSH", kZeroChange}};

// A type belongs in one rule only, because ParamChangeNeedsRegen stops at the first rule that
// names it. A real parameter of a type with no rule here does not ask for a new expansion, apart
// from the kit case checked earlier.
constexpr CRegenRule kRegenRules[] = {
    {{kModelOpamp, -1, -1, -1}, kOpampRegen},
    {{kModelDiode, -1, -1, -1}, kDiodeRegen},
    {{kModelNpn, kModelPnp, kModelLpnp, -1}, kBipolarRegen},
    {{kModelNmos, kModelPmos, -1, -1}, kMosRegen},
    {{kModelNjf, kModelPjf, -1, -1}, kJfetRegen},
    {{kModelTline, -1, -1, -1}, kLineRegen},
    {{kModelGaAsFet, kModelParkerSkellern, -1, -1}, kGaasfetRegen},
    {{kModelCapacitor, -1, -1, -1}, kCapacitorRegen},
    {{kModelInductor, -1, -1, -1}, kInductorRegen},
    {{kModelResistor, -1, -1, -1}, kResistorRegen},
    {{kModelBsim1N, kModelBsim1P, kModelBsim2N, kModelBsim2P}, kBsim12Regen},
    {{kModelBsim3N, kModelBsim3P, -1, -1}, kBsim3Regen},
    {{kModelBsim4N, kModelBsim4P, -1, -1}, kBsim4Regen},
    {{kModelEkvN, kModelEkvP, -1, -1}, kEkvRegen},
};

// Ignores case, so VALUE.W and value.w are the same attribute; neither pointer may be null.
bool SameName(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

// Both are needed: a step description alone does not apply its values until the analysis is
// running.
bool SteppedGeneration(CThread& run)
{
    return run.stepDescription && run.Context().analysisRunning;
}

} // namespace

// Returns pointers to the constant tables above, so nothing has to be freed. The order of adding
// is the search order, and a family without a case gets an empty set, which callers simply loop
// over.
CInstanceParamTables InstanceParamTables(const CDeviceInstance& device)
{
    CInstanceParamTables found;
    // Appends without a bounds check, so the array must have room for the longest set, two tables
    // for BSIM3.
    const auto add = [&](const CInstanceParamTable& table) { found.tables[found.count++] = &table; };
    switch (device.family) {
    case kFamilyResistor:
        add(kResistorTable);
        break;
    case kFamilyInductor:
        add(kInductorTable);
        break;
    case kFamilyCapacitor:
        add(kCapacitorTable);
        break;
    case kFamilyMutualInductor:
        add(kCouplingTable);
        break;
    case kFamilyDependentSource:
        add(kMainValueTable);
        break;
    case kFamilySpicePoly:
        // A polynomial that is more than a plain gain ends up with no table, and so with nothing
        // to step.
        if (IsPlainGain(device))
            add(kPolyGainTable);
        break;
    case kFamilyDiode:
        add(kDiodeTable);
        break;
    case kFamilyBipolar:
        add(kBipolarTable);
        break;
    case kFamilyJfet:
        add(kJfetTable);
        break;
    case kFamilyGaAsFet:
        add(kGaasfetTable);
        break;
    case kFamilyIgbt:
        add(kIgbtTable);
        break;
    // These three share one table; MosLine finds the right device class for each when a row is
    // used.
    case kFamilyMosfet:
    case kFamilyBsim1:
    case kFamilyBsim2:
        add(kMosfetTable);
        break;
    case kFamilyBsim3:
        add(kMosfetTable);
        add(kBsim3ExtraTable);
        break;
    case kFamilyBsim4:
        add(kBsim4Table);
        break;
    case kFamilyEkv:
        add(kEkvTable);
        break;
    case kFamilyTransmissionLine:
        add(kLosslessLineTable);
        break;
    case kFamilyLossyLine:
        add(kLossyLineTable);
        break;
    default:
        break;
    }
    return found;
}

// Gives the first offered row that matches, or an empty reference that tests false. Rows that are
// only shown, such as value.l(eff), are passed over.
CInstanceParamRef FindInstanceParam(const CDeviceInstance& device, const std::string& name)
{
    for (const CInstanceParamTable* table : InstanceParamTables(device))
        for (const CInstanceParamRow& row : table->rows)
            if ((row.flags & kInstanceParamOffered) &&
                (table->anyName || SameName(row.name, name.c_str())))
                return {table, &row};
    return {};
}

// The row number must be within the table. The device is not const because the place functions
// return pointers that can be written through.
double ShownInstanceValue(const CInstanceParamTable& table, size_t row, CDeviceInstance& device)
{
    const CInstanceParamRow& entry = table.rows[row];
    // The fallback needs three things: the table has one, the row has a given flag, and that flag
    // is clear. Otherwise the stored value is shown.
    if (table.notGiven && entry.given && !entry.given(device).Get())
        return table.notGiven(device, row);
    const double value = *entry.place(device);
    return std::isnan(value) ? 0.0 : value;   // a coefficient the element does not give
}

// The reference must not be empty, since its row and table are used unchecked. The value and flag
// go in before the follow-up, which computes from the stored value; its status is returned, but a
// failure does not undo the write.
int WriteInstanceParam(CThread& run, CDeviceInstance& device, const CInstanceParamRef& ref, double value, int given)
{
    *ref.row->place(device) = value;
    if (ref.row->given)
        ref.row->given(device).Set(given);
    return ref.table->written ? ref.table->written(run, device, *ref.row) : kStatusOk;
}

namespace {

// The stepped instance values of the part in a stepped case's generation; none outside one.
std::vector<const CSteppedInstanceValue*> SteppedValuesOf(CThread& run, const CCirObject* element)
{
    // The pointers lead into the step description's own list, so they hold only while that list
    // stays unchanged. They keep its order, so when an attribute is listed twice the later value
    // wins in the callers.
    std::vector<const CSteppedInstanceValue*> found;
    if (!SteppedGeneration(run) || run.stepDescription->instances.empty())
        return found;
    // The name is copied into a string so that the buffer can be released at once. A null name
    // becomes an empty one, which the loop below matches with nothing.
    char* scoped = run.GetScopedPartName(element);
    const std::string part = scoped ? scoped : "";
    str_free(&scoped);
    for (const CSteppedInstanceValue& stepped : run.stepDescription->instances)
        if (!part.empty() && SameName(part.c_str(), stepped.part.c_str()))
            found.push_back(&stepped);
    return found;
}

} // namespace

// Works from the element alone, without a device. The two numbers are both input and output: one
// with no stepped value keeps what the caller passed in.
void ApplySteppedLengthWidth(CThread& run, const CCirObject* element, double& length, double& width)
{
    for (const CSteppedInstanceValue* stepped : SteppedValuesOf(run, element)) {
        if (SameName(stepped->attribute.c_str(), "value.l"))
            length = stepped->value;
        else if (SameName(stepped->attribute.c_str(), "value.w"))
            width = stepped->value;
    }
}

void ApplySteppedInstanceValues(CThread& run, const CCirObject* element, CDeviceInstance& device)
{
    for (const CSteppedInstanceValue* stepped : SteppedValuesOf(run, element)) {
        // An attribute the device does not offer is passed over without an error.
        if (const CInstanceParamRef ref = FindInstanceParam(device, stepped->attribute)) {
            // The device is not complete yet: only the value and its given flag.
            *ref.row->place(device) = stepped->value;
            if (ref.row->given)
                ref.row->given(device).Set(1);
        }
    }
}

// Changes the model in place, and only during a stepped generation. An entry applies when both its
// base model type and its name, compared without case, agree with the model.
void ApplySteppedModelValues(CThread& run, CModel& model)
{
    if (!SteppedGeneration(run))
        return;
    for (const CSteppedModelValue& stepped : run.stepDescription->models) {
        if (stepped.modelType < 0 || GetBaseModelType(stepped.modelType) != GetBaseModelType(model.modelType) ||
            !SameName(stepped.model.c_str(), model.name.c_str()))
            continue;
        // A negative parameter index turns into a very large unsigned number, so the single
        // comparison below rejects it together with indices past the end.
        const auto index = static_cast<size_t>(stepped.parameter);
        if (index >= model.values.size())
            continue;
        model.values[index] = stepped.value;
        // The given list has its own length check because it may be shorter than the list of
        // values.
        if (index < model.given.size())
            model.given[index] = 1;
    }
}

// Tells whether a changed parameter alters what the expansion builds, so that setting the number
// alone is not enough. An index outside the type's parameter list gives false.
bool ParamChangeNeedsRegen(int modelType, int parameterIndex, bool full, double oldValue, double newValue)
{
    const std::span<const ModelParamRecord> records = ModelParams(modelType);
    if (parameterIndex < 0 || static_cast<size_t>(parameterIndex) >= records.size())
        return false;
    const ModelParamRecord& record = records[static_cast<size_t>(parameterIndex)];
    // A parameter that is not a real number asks for a new expansion whatever its old and new
    // values.
    if (record.kind != kParamReal)
        return true;
    // The range is tested first because the type is then used as an index into the type table.
    const bool kit = modelType >= 0 && modelType < kModelTypeCount &&
                     (ModelTypeTable[modelType].typeFlags & kModelTypeKit) != 0;
    // For kit types the first parameter decides by itself, but only in the full check.
    if (full && kit && parameterIndex == 0)
        return true;
    // Compares whether each value is exactly zero: 0 to 5 and 5 to 0 are true, 5 to 6 and 0 to 0
    // are false.
    const bool zeroChange = (oldValue == 0.0) != (newValue == 0.0);
    for (const CRegenRule& rule : kRegenRules) {
        if (std::find(std::begin(rule.types), std::end(rule.types), modelType) == std::end(rule.types))
            continue;
        for (const CRegenParameter& parameter : rule.parameters) {
            if (!SameName(parameter.name, record.name))
                continue;
            switch (parameter.when) {
            case RegenWhen::kAlways:
                return true;
            case RegenWhen::kFull:
                return full;
            case RegenWhen::kZeroChange:
                return zeroChange;
            }
        }
        // The type's rule was found but does not list this parameter, so the search ends without
        // looking at later rules.
        return false;
    }
    return false;
}
