// The device-family registry (see netlist/family_registry.h): one row per family, in load order.
// A new family adds its row here and its devices header to the includes; everything else about it
// lives in its own equations and devices files.
#include "netlist/family_registry.h"

#include "models/bipolar_devices.h"
#include "models/bsim12_devices.h"
#include "models/bsim3_devices.h"
#include "models/bsim4_devices.h"
#include "models/controlled_sources.h"
#include "models/core_devices.h"
#include "models/dac_devices.h"
#include "models/device_outputs.h"
#include "models/diode_devices.h"
#include "models/display_parts.h"
#include "models/ekv_devices.h"
#include "models/function_sources.h"
#include "models/gaasfet_devices.h"
#include "models/igbt_devices.h"
#include "models/jfet_devices.h"
#include "models/kit_devices.h"
#include "models/laplace_devices.h"
#include "models/logic_family.h"
#include "models/ltra_devices.h"
#include "models/mos_devices.h"
#include "models/nport_devices.h"
#include "models/opamp_devices.h"
#include "models/passive_devices.h"
#include "models/pulse_sine_sources.h"
#include "models/sample_hold_devices.h"
#include "models/timer_devices.h"
#include "models/spice_sources.h"
#include "models/switch_devices.h"
#include "models/table_sources.h"
#include "models/tline_devices.h"
#include "models/usrwav_devices.h"
#include "models/model_param_tables.h"
#include "models/model_types.h"
#include "netlist/device_family.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

using enum TruncationRule;

// The model types of the families whose devices take models.
constexpr int kResistorTypes[] = {kModelResistor};
// Kit and Unbuilt take these lists as std::span, which owns no elements. The arrays therefore
// stand at namespace scope, where they live as long as the table does.
constexpr int kCapacitorTypes[] = {kModelCapacitor};
constexpr int kInductorTypes[] = {kModelInductor};
constexpr int kDiodeTypes[] = {kModelDiode};
constexpr int kSineSourceTypes[] = {kModelSine};
// One family can serve several model types: the NPN, PNP and LPNP models share the Bipolar row,
// and with it one header class, one set of traits and one alias table.
constexpr int kBipolarTypes[] = {kModelNpn, kModelPnp, kModelLpnp};
constexpr int kMosfetTypes[] = {kModelNmos, kModelPmos};
constexpr int kBsim1Types[] = {kModelBsim1N, kModelBsim1P};
constexpr int kBsim2Types[] = {kModelBsim2N, kModelBsim2P};
constexpr int kBsim3Types[] = {kModelBsim3N, kModelBsim3P};
constexpr int kBsim4Types[] = {kModelBsim4N, kModelBsim4P};
constexpr int kEkvTypes[] = {kModelEkvN, kModelEkvP};
constexpr int kJfetTypes[] = {kModelNjf, kModelPjf};
constexpr int kOpampTypes[] = {kModelOpamp};
constexpr int kPulseSourceTypes[] = {kModelPulse};
constexpr int kTransmissionLineTypes[] = {kModelTline};
constexpr int kCoreTypes[] = {kModelCore};
constexpr int kGaAsFetTypes[] = {kModelGaAsFet, kModelParkerSkellern};
// The switch models belong to the S Device and W Device rows. The row named Switch has an empty
// model list.
constexpr int kSDeviceTypes[] = {kModelVSwitch};
constexpr int kWDeviceTypes[] = {kModelISwitch};
constexpr int kIgbtTypes[] = {kModelIgbt};
// The compact-model kit's types (models/kit_devices.h): thermal variants beside their base types.
constexpr int kJuncap4Types[] = {104};
// The numbers of the kit's lists run from 44 to 111 without a gap or an overlap, though not in row
// order: 104 and 105 lie between the PSP types (98 to 103) and the PSP NQS types (106 to 111). A
// number put into two lists would belong to two families, and the asserts below do not look at
// these lists.
constexpr int kJuncap200Types[] = {105};
constexpr int kMextramTypes[] = {44, 45, 46, 47};
constexpr int kModellaTypes[] = {48, 49};
// All 28 types share the MOS 11 row, and so its 5 states per instance and its places in the
// passes.
constexpr int kMos11Types[] = {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
                               64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77};
constexpr int kMos20Types[] = {78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89};
constexpr int kMos31Types[] = {90, 91, 92, 93};
constexpr int kMos40Types[] = {94, 95, 96, 97};
constexpr int kPspTypes[] = {98, 99, 100, 101, 102, 103};
// Traits hold for a whole family, so these types need a row apart from the PSP one: they keep 16
// states per instance where PSP keeps 7.
constexpr int kPspNqsTypes[] = {106, 107, 108, 109, 110, 111};

// The row of a family computed by the compact-model kit: the shared adapter header; its elements
// come through the diode, bipolar and MOSFET expanders.
constexpr DeviceFamilyEntry Kit(DeviceFamily family, const char* name, CFamilyTraits traits,
                                std::span<const int> modelTypes)
{
    // traits is a by-value copy, so the rows can leave the family out of their initializers and it
    // is filled in here. Both copies of the family, in the entry and in its traits, then agree,
    // which RowsStandInTheirPlaces demands.
    traits.family = family;
    return {family, name, 0, HeaderClass<CKitFamilyHeader>, traits, {}, nullptr, modelTypes, {}};
}

// A row's header class with the passes its traits row answers besides: a family without
// small-signal terms of its own answers the AC load, and the noise where it has a noise rank, by
// having none (CFamilyTraits::noSmallSignalTerms).
constexpr CFamilyHeaderClass AnsweredBy(CFamilyHeaderClass header, const CFamilyTraits& traits)
{
    // The bits are added to those the header class already has, and none is taken away. With noise
    // rank 0 only the AC load bit is added, so the family does not claim a pass in which it has no
    // place.
    if (traits.noSmallSignalTerms)
        header.answers |= kAnswersAcLoad | (traits.noiseRank > 0 ? kAnswersNoise : 0u);
    return header;
}

// The row of a display part: the parts' header class and their expander installer. The parts join
// no nodes themselves and have no small-signal terms of their own (their devices of other families
// state the pairs and the terms), but take their places in the AC passes.
constexpr DeviceFamilyEntry DisplayPart(DeviceFamily family, const char* name, int32_t flags, CFamilyTraits traits,
                                        void (*installExpanders)())
{
    // The traits must be complete before the return: AnsweredBy reads noSmallSignalTerms from
    // them, and without it the header class would lack the AC load answer although the part has an
    // AC rank. A row therefore states only its ranks, and these three fields are the same for
    // every display part.
    traits.family = family;
    traits.noNodePairs = true;
    traits.noSmallSignalTerms = true;
    return {family, name, flags, AnsweredBy(HeaderClass<CDisplayPartHeader>, traits), traits, {}, installExpanders,
            {}, {}};
}

// The row of a family that is not built yet: the base header class, no expanders; traits without
// their family, which the row fills in.
constexpr DeviceFamilyEntry Unbuilt(DeviceFamily family, const char* name, int32_t flags, CFamilyTraits traits,
                                    CFamilyOutputs outputs = {}, std::span<const int> modelTypes = {},
                                    std::span<const ModelParamAlias> aliases = {})
{
    // An unbuilt family still needs its row, because the table is indexed by family number and a
    // gap would shift every row behind it. With traits of {} it gets no state, set-up or branch
    // rank and so stays out of those orders.
    traits.family = family;
    return {family, name, flags, HeaderClass<CDeviceHeader>, traits, outputs, nullptr, modelTypes, aliases};
}

} // namespace

// Field order: family, name, flags, header class; traits (states, truncation rule, state, set-up and
// branch ranks; AC stamp and power, noise and state-file ranks, noise entries and state-file record
// size; noise and operating-point report ranks; no node pairs, no small-signal terms); outputs (names, list rank), expander installer, model types, parameter aliases.
constexpr DeviceFamilyEntry DeviceFamilyTable[kDeviceFamilyCount] = {
    {kFamilyResistor, "Resistor", 1, HeaderClass<CResistorHeader>,
     kResistorTraits,
     {}, &InstallResistorExpanders, kResistorTypes, {}},
    {kFamilyCapacitor, "Capacitor", 1, HeaderClass<CCapacitorHeader>,
     kCapacitorTraits,
     {}, &InstallCapacitorExpanders, kCapacitorTypes, {}},
    {kFamilyInductor, "Inductor", 1, HeaderClass<CInductorHeader>,
     kInductorTraits,
     {}, &InstallInductorExpanders, kInductorTypes, {}},
    {kFamilyDiode, "Diode", 0, HeaderClass<CDiodeHeader>,
     kDiodeTraits,
     {&DiodeOutputNames, 40}, &InstallDiodeExpanders, kDiodeTypes, {}},
    Kit(kFamilyJuncap4, "Juncap 4", {.statesPerInstance = 1, .truncation = kEveryState, .stateRank = 210, .setUpRank = 20,
        .acRank = 100, .acPowerRank = 80, .noiseRank = 240, .noiseEntries = 1, .stateFileRank = 470, .historyRecordVersion = 1, .reportRank = 20}, kJuncap4Types),
    Kit(kFamilyJuncap200, "Juncap 200", {.statesPerInstance = 1, .truncation = kEveryState, .stateRank = 220, .setUpRank = 30,
        .acRank = 110, .acPowerRank = 90, .noiseRank = 250, .noiseEntries = 1, .stateFileRank = 480, .historyRecordVersion = 1, .reportRank = 30}, kJuncap200Types),
    {kFamilySineSource, "Sine source", 1, HeaderClass<CSineSourceHeader>,
     kSineSourceTraits,
     {}, &InstallSineSourceExpanders, kSineSourceTypes, {}},
    {kFamilyMutualInductor, "Mutual Inductor", 0, HeaderClass<CMutualInductorHeader>,
     kMutualInductorTraits,
     {}, &InstallCouplingExpanders, {}, {}},
    {kFamilyBipolar, "Bipolar", 0, HeaderClass<CBipolarHeader>,
     kBipolarTraits,
     {&BipolarOutputNames, 20}, &InstallBipolarExpanders, kBipolarTypes, BipolarAliases},
    Kit(kFamilyMextram, "Mextram", {.statesPerInstance = 10, .truncation = kEveryState, .stateRank = 130, .setUpRank = 150,
        .acRank = 130, .acPowerRank = 350, .noiseRank = 160, .noiseEntries = 1, .stateFileRank = 490, .historyRecordVersion = 1, .reportRank = 50}, kMextramTypes),
    Kit(kFamilyModella, "Modella", {.statesPerInstance = 10, .truncation = kEveryState, .stateRank = 140, .setUpRank = 160,
        .acRank = 140, .acPowerRank = 360, .noiseRank = 170, .noiseEntries = 1, .stateFileRank = 500, .historyRecordVersion = 1, .reportRank = 60}, kModellaTypes),
    Kit(kFamilyMos11, "MOS 11", {.statesPerInstance = 5, .truncation = kEveryState, .stateRank = 150, .setUpRank = 250,
        .acRank = 150, .acPowerRank = 370, .noiseRank = 180, .noiseEntries = 1, .stateFileRank = 510, .historyRecordVersion = 1, .reportRank = 140}, kMos11Types),
    Kit(kFamilyMos20, "MOS 20", {.statesPerInstance = 5, .truncation = kEveryState, .stateRank = 160, .setUpRank = 260,
        .acRank = 160, .acPowerRank = 380, .noiseRank = 190, .noiseEntries = 1, .stateFileRank = 520, .historyRecordVersion = 1, .reportRank = 150}, kMos20Types),
    Kit(kFamilyMos31, "MOS 31", {.statesPerInstance = 6, .truncation = kEveryState, .stateRank = 170, .setUpRank = 270,
        .acRank = 170, .acPowerRank = 390, .noiseRank = 200, .noiseEntries = 1, .stateFileRank = 530, .historyRecordVersion = 1, .reportRank = 160}, kMos31Types),
    Kit(kFamilyMos40, "MOS 40", {.statesPerInstance = 6, .truncation = kEveryState, .stateRank = 180, .setUpRank = 280,
        .acRank = 180, .acPowerRank = 400, .noiseRank = 210, .noiseEntries = 1, .stateFileRank = 540, .historyRecordVersion = 1, .reportRank = 170}, kMos40Types),
    Kit(kFamilyPsp, "Mosfet PSP", {.statesPerInstance = 7, .truncation = kEveryState, .stateRank = 190, .setUpRank = 290,
        .acRank = 190, .acPowerRank = 410, .noiseRank = 220, .noiseEntries = 1, .stateFileRank = 550, .historyRecordVersion = 1, .reportRank = 180}, kPspTypes),
    Kit(kFamilyPspNqs, "Mosfet PSP NQS", {.statesPerInstance = 16, .truncation = kEveryState, .stateRank = 200, .setUpRank = 300,
        .acRank = 200, .acPowerRank = 420, .noiseRank = 230, .noiseEntries = 1, .stateFileRank = 560, .historyRecordVersion = 1, .reportRank = 190}, kPspNqsTypes),
    {kFamilyMosfet, "Mosfet", 0, HeaderClass<CMosfetHeader>,
     kMosfetTraits,
     {&MosfetOutputNames, 30}, &InstallMosfetExpanders, kMosfetTypes, MosfetAliases},
    {kFamilyBsim1, "BSIM 1", 0, HeaderClass<CBSim1DeviceHeader>,
     kBsim1Traits,
     {&Bsim1OutputNames, 32}, nullptr, kBsim1Types, Bsim1Aliases},
    {kFamilyBsim2, "BSIM 2", 0, HeaderClass<CBSim2DeviceHeader>,
     kBsim2Traits,
     {&Bsim2OutputNames, 34}, nullptr, kBsim2Types, Bsim2Aliases},
    {kFamilyBsim3, "BSIM 3", 0, HeaderClass<CBsim3Header>,
     kBsim3Traits,
     {}, nullptr, kBsim3Types, Bsim3Aliases},
    {kFamilyBsim4, "BSIM 4", 0, HeaderClass<CBsim4Header>,
     kBsim4Traits,
     {}, nullptr, kBsim4Types, Bsim4Aliases},
    {kFamilyEkv, "EKV", 0, HeaderClass<CEKVDeviceHeader>,
     kEkvTraits,
     {&EkvOutputNames, 70}, nullptr, kEkvTypes, EkvAliases},
    {kFamilyJfet, "Jfet", 0, HeaderClass<CJfetHeader>,
     kJfetTraits,
     {&JfetOutputNames, 60}, &InstallJfetExpanders, kJfetTypes, {}},
    {kFamilyOpamp, "Opamp", 0, HeaderClass<COpampHeader>,
     kOpampTraits,
     {&OpampOutputNames, 65}, &InstallOpampExpanders, kOpampTypes, {}},
    {kFamilyNPort, "NPort", 0, HeaderClass<CNPortHeader>, kNPortTraits, {}, &InstallNPortExpanders, {}, {}},
    {kFamilyPulseSource, "PulseSource", 1, HeaderClass<CPulseSourceHeader>,
     kPulseSourceTraits,
     {}, &InstallPulseSourceExpanders, kPulseSourceTypes, {}},
    {kFamilyDependentSource, "Dependent Source", 2, HeaderClass<CDependentSourceHeader>,
     kDependentSourceTraits,
     {}, &InstallDependentSourceExpanders, {}, {}},
    {kFamilyLaplaceSource, "Laplace Source", 2, HeaderClass<CLaplaceSourceHeader>,
     kLaplaceSourceTraits,
     {}, &InstallLaplaceSourceExpanders, {}, {}},
    {kFamilyFunctionSource, "Function Source", 1, HeaderClass<CFunctionSourceHeader>,
     kFunctionSourceTraits,
     {}, &InstallFunctionSourceExpanders, {}, {}},
    {kFamilyTableSource, "Table Source", 2, HeaderClass<CTableSourceHeader>,
     kTableSourceTraits,
     {}, &InstallTableSourceExpanders, {}, {}},
    {kFamilyTable3Source, "Table3 Source", 2, HeaderClass<CTable3SourceHeader>,
     kTable3SourceTraits,
     {}, &InstallTable3SourceExpanders, {}, {}},
    {kFamilySwitch, "Switch", 0, HeaderClass<CSwitchHeader>,
     kSwitchTraits,
     {}, &InstallSwitchExpanders, {}, {}},
    {kFamilyTransmissionLine, "Transmission Line", 0, HeaderClass<CTransmissionLineHeader>,
     kTransmissionLineTraits,
     {}, &InstallTransmissionLineExpanders, kTransmissionLineTypes, TlineAliases},
    {kFamilyUserSource, "User Source", 1, HeaderClass<CUserSourceHeader>,
     kUserSourceTraits,
     {}, &InstallUserSourceExpanders, {}, {}},
    {kFamilyWavFileSource, "WAV File Source", 1, HeaderClass<CWavSourceHeader>,
     kWavFileSourceTraits,
     {}, &InstallWavSourceExpanders, {}, {}},
    {kFamilyCore, "Core", 0, HeaderClass<CCoreHeader>,
     kCoreTraits,
     {}, &InstallCoreExpanders, kCoreTypes, {}},
    {kFamilyGaAsFet, "GaAsFET", 0, HeaderClass<CGaasfetHeader>,
     kGaasfetTraits,
     {&GaAsFetOutputNames, 50}, &InstallGaasfetExpanders, kGaAsFetTypes, {}},
    {kFamilySDevice, "S Device", 0, HeaderClass<CSHeader>,
     kSDeviceTraits,
     {}, &InstallSDeviceExpanders, kSDeviceTypes, {}},
    {kFamilyWDevice, "W Device", 1, HeaderClass<CWHeader>,
     kWDeviceTraits,
     {}, &InstallWDeviceExpanders, kWDeviceTypes, {}},
    {kFamilySpicePoly, "Spice Poly", 1, HeaderClass<Cspicepolystructhead>,
     kSpicePolyTraits,
     {}, &InstallPolySourceExpanders, {}, {}},
    {kFamilySpiceSource, "Spice Source", 1, HeaderClass<CSpiceSourceHead>,
     kSpiceSourceTraits,
     {}, &InstallSpiceSourceExpanders, {}, {}},
    Unbuilt(kFamilyAToD, "A to D", 0, {}),
    Unbuilt(kFamilyDToA, "D to A", 0, {}),
    {kFamilyLogic, "Logic", 0, HeaderClass<CLogicHeader>,
     {.family = kFamilyLogic},
     {}, nullptr, {}, {}},
    Unbuilt(kFamilyPinDelay, "Pin Delay", 0, {}),
    {kFamilyLossyLine, "Lossy Transmission Line", 0, HeaderClass<CltraHeader>,
     kLossyLineTraits,
     {}, nullptr, {}, {}},
    Unbuilt(kFamilyFlipFlop, "Flip FLop", 0, {}),
    Unbuilt(kFamilyConstraint, "Constraint", 0, {}),
    // The digital displays keep nothing of their own between points: what they show is the logic
    // words of their nodes, which the state-variables file's logic sections carry.
    DisplayPart(kFamilySevenSeg, "Seven Seg", 0, {.acRank = 480, .acPowerRank = 460, .stateFileRank = 352},
                &InstallDisplayPartKinds<127>),
    DisplayPart(kFamilyLed, "LED", 0, {.acRank = 490, .acPowerRank = 470, .stateFileRank = 354},
                &InstallDisplayPartKinds<125>),
    {kFamilySampleAndHold, "Sample and Hold", 1, HeaderClass<CSampleHoldHeader>,
     kSampleHoldTraits,
     {}, &InstallSampleHoldExpanders, {}, {}},
    Unbuilt(kFamilyProgrammableLogic, "Programmable Logic", 0, {}),
    Unbuilt(kFamilyAdc, "ADC", 0, {}),
    {kFamilyDac, "DAC", 0, HeaderClass<CDacHeader>,
     kDacTraits,
     {}, nullptr, {}, {}},
    DisplayPart(kFamilyTrafficLight, "Traffic Light", 0, {.acRank = 500, .acPowerRank = 480, .stateFileRank = 360},
                &InstallDisplayPartKinds<140>),
    DisplayPart(kFamilyAnimatedMeter, "Animated Meter", 1, {.acRank = 510, .acPowerRank = 490, .stateFileRank = 370},
                &InstallDisplayPartKinds<142>),
    DisplayPart(kFamilyAnalogBar, "Analog Bar", 1, {.acRank = 520, .acPowerRank = 500, .stateFileRank = 380},
                &InstallDisplayPartKinds<143>),
    DisplayPart(kFamilyRelay, "Relay", 0, {.acRank = 530, .acPowerRank = 510, .stateFileRank = 390},
                &InstallDisplayPartKinds<144>),
    DisplayPart(kFamilyAnalogLed, "Analog Led", 1, {.acRank = 540, .acPowerRank = 520, .stateFileRank = 400},
                &InstallDisplayPartKinds<141>),
    DisplayPart(kFamilyMotor, "Motor", 1, {.acRank = 550, .acPowerRank = 530, .stateFileRank = 410},
                &InstallDisplayPartKinds<145>),
    DisplayPart(kFamilySpstSwitch, "SPST Switch", 0, {.acRank = 560, .acPowerRank = 540, .stateFileRank = 420},
                &InstallDisplayPartKinds<137>),
    DisplayPart(kFamilySpdtSwitch, "SPDTS witch", 0, {.acRank = 570, .acPowerRank = 550, .stateFileRank = 430},
                &InstallDisplayPartKinds<138>),
    DisplayPart(kFamilyDpstSwitch, "DPST witch", 0, {.acRank = 580, .acPowerRank = 560, .stateFileRank = 440},
                &InstallDisplayPartKinds<139>),
    {kFamilyTimer, "Timer", 0, AnsweredBy(HeaderClass<CTimerHeader>, kTimerTraits),
     kTimerTraits,
     {}, &InstallTimerExpanders, {}, {}},
    {kFamilyIgbt, "IGBT", 0, HeaderClass<CIgbtHeader>,
     kIgbtTraits,
     {&IgbtOutputNames, 10}, &InstallIgbtExpanders, kIgbtTypes, {}},
    DisplayPart(kFamilyLoopGainProbe, "Loop Gain Probe", 1,
                {.setUpRank = 460, .acRank = 590, .acPowerRank = 570, .stateFileRank = 450},
                &InstallDisplayPartKinds<155>),
};

namespace {

// The compile-time checks and orders below read the table through this view. Its index is the
// family number, which the next assert establishes.
constexpr std::span<const DeviceFamilyEntry> kRows{DeviceFamilyTable};

// Code below goes from a family number straight to kRows[number], so each row must stand at its
// own number: Resistor at 0, Diode at 3, Mextram at 9. The family in the traits is compared too,
// which catches a row that was given the traits constant of another family.
constexpr bool RowsStandInTheirPlaces()
{
    for (size_t i = 0; i < kRows.size(); ++i)
        if (kRows[i].family != static_cast<int>(i) || kRows[i].traits.family != static_cast<int>(i) ||
            !kRows[i].name)
            return false;
    return true;
}
// A new DeviceFamily value in the middle without a row at the same place stops the build here,
// since the rows behind it would be one off.
static_assert(RowsStandInTheirPlaces(), "a registry row stands out of its DeviceFamily place");

// A family keeps states exactly when it has a place in the state order, and a truncation rule only
// with states.
constexpr bool StatesAgreeWithRanks()
{
    // Each comparison sets two yes-or-no answers against each other, so it fails in both
    // directions. Mextram passes with 10 states, rank 130 and kEveryState; without its rank it
    // would fail, and so would a family with a rank but no states.
    for (const DeviceFamilyEntry& row : kRows) {
        const CFamilyTraits& t = row.traits;
        if ((t.statesPerInstance > 0) != (t.stateRank > 0) ||
            (t.statesPerInstance > 0) != (t.truncation != kNone))
            return false;
    }
    return true;
}
// Without this check a family with states but no rank would drop out of kStateOrder unnoticed, and
// with it out of both StateFamilies and TruncationFamilyOrder.
static_assert(StatesAgreeWithRanks(), "a family with states needs a state rank and a truncation rule");

// Gives the array size for FamiliesByRank. Both must be called with the same rank function and
// both take a rank above 0 as a place; then the array is filled exactly. A count too large would
// leave zeros at the end, and 0 is the Resistor's number; a count too small would write past the
// array, which a constant expression does not allow.
template <class Rank>
constexpr size_t RankedCount(Rank rank)
{
    return static_cast<size_t>(std::count_if(kRows.begin(), kRows.end(),
                                             [&](const DeviceFamilyEntry& row) { return rank(row) > 0; }));
}

// Compares each pair of rows once. Ranks of 0 may repeat, as they mean no place in the order.
// Testing only the first of the pair for being above 0 is enough, because the second is then equal
// to it.
template <class Rank>
constexpr bool RanksAreDistinct(Rank rank)
{
    for (size_t i = 0; i < kRows.size(); ++i)
        for (size_t j = i + 1; j < kRows.size(); ++j)
            if (rank(kRows[i]) > 0 && rank(kRows[i]) == rank(kRows[j]))
                return false;
    return true;
}

// The families with a rank, in ascending rank.
template <size_t Count, class Rank>
constexpr std::array<int, Count> FamiliesByRank(Rank rank)
{
    // The families are first collected in row order and then sorted. Of the state ranks, Juncap 4
    // (family 4) has 210, Juncap 200 (5) has 220, Mextram (9) has 130 and Modella (10) has 140:
    // collected as 4, 5, 9, 10, they end up as 9, 10, 4, 5, with other families before, between or
    // behind them by their own ranks.
    std::array<int, Count> families{};
    size_t n = 0;
    for (const DeviceFamilyEntry& row : kRows)
        if (rank(row) > 0)
            families[n++] = row.family;
    // What is sorted are family numbers, and their ranks are looked up in the table by number.
    // std::sort promises no order among equal elements, so two families with the same rank would
    // have no defined order between them.
    std::sort(families.begin(), families.end(),
              [&](int a, int b) { return rank(kRows[static_cast<size_t>(a)]) < rank(kRows[static_cast<size_t>(b)]); });
    return families;
}

// Each rank is one named function, used for the check, the count and the sort alike, so that the
// three cannot disagree. Only the order of the values matters, not their distance: a family that
// has to come between Juncap 4 (210) and Juncap 200 (220) can take 215.
constexpr auto kStateRank = [](const DeviceFamilyEntry& row) { return row.traits.stateRank; };
constexpr auto kSetUpRank = [](const DeviceFamilyEntry& row) { return row.traits.setUpRank; };
constexpr auto kBranchRank = [](const DeviceFamilyEntry& row) { return row.traits.branchRank; };
// These orders are checked while compiling, so a new row that reuses a rank fails to build instead
// of changing places with another family.
static_assert(RanksAreDistinct(kStateRank), "two families share a state rank");
static_assert(RanksAreDistinct(kSetUpRank), "two families share a set-up rank");
static_assert(RanksAreDistinct(kBranchRank), "two families share a branch rank");
// Only the distinctness of the list rank is settled here; no order is built from it. By their
// values IGBT (10) comes first, then Bipolar (20) and Mosfet (30), and EKV (70) last.
static_assert(RanksAreDistinct([](const DeviceFamilyEntry& row) { return row.outputs.listRank; }),
              "two families share an output list rank");

// The template argument is computed by the compiler, so each array has exactly as many elements as
// there are families with that rank. Giving a family a rank in its row is all it takes to enter it
// here.
constexpr auto kStateOrder = FamiliesByRank<RankedCount(kStateRank)>(kStateRank);
// A display part has a place here only if its row gives a set-up rank; among them that is the Loop
// Gain Probe alone, with 460.
constexpr auto kSetUpOrder = FamiliesByRank<RankedCount(kSetUpRank)>(kSetUpRank);
constexpr auto kBranchOrder = FamiliesByRank<RankedCount(kBranchRank)>(kBranchRank);

// The orders of the AC, noise and state-file passes and of the reports. The registry's tests hold
// the families that answer those passes to their ranks, and the ranks of each order to distinct
// values (a test, not a static_assert, so that a missing rank shows as the family it is missing in).
constexpr auto kAcRank = [](const DeviceFamilyEntry& row) { return row.traits.acRank; };
// The AC stamp and the AC power each have a rank of their own, so a family's place in one says
// nothing about the other: Mextram has 130 for the stamp and 350 for the power. A new family needs
// both numbers chosen.
constexpr auto kAcPowerRank = [](const DeviceFamilyEntry& row) { return row.traits.acPowerRank; };
// The noise order is independent of the AC order as well. Juncap 4 comes before Mextram in the AC
// stamp (100 against 130) but behind it in the noise pass (240 against 160).
constexpr auto kNoiseRank = [](const DeviceFamilyEntry& row) { return row.traits.noiseRank; };
// Only the families with a record of their own have a place among the records.
constexpr auto kRecordRank = [](const DeviceFamilyEntry& row) {
    // The state-file rank alone gives no place: a family whose record has no doubles is turned
    // into rank 0 here and so left out of kRecordOrder, even when its row states a state-file
    // rank.
    return row.traits.stateRecordDoubles > 0 ? row.traits.stateFileRank : 0;
};
// Uses the same state-file rank as kRecordRank with another condition, so a family with both kinds
// of record appears in both orders under one number. The kit rows have history version 1 and ranks
// from 470 (Juncap 4) to 560 (PSP NQS), so they follow each other here in that order.
constexpr auto kHistoryRank = [](const DeviceFamilyEntry& row) {
    return row.traits.historyRecordVersion > 0 ? row.traits.stateFileRank : 0;
};
// The noise report and the operating-point report are ranked apart. A family can appear in one and
// not in the other, and a change to one rank leaves the other report as it was.
constexpr auto kNoiseReportRank = [](const DeviceFamilyEntry& row) { return row.traits.noiseReportRank; };
constexpr auto kReportRank = [](const DeviceFamilyEntry& row) { return row.traits.reportRank; };
// No assert in this file guards the ranks from here on: a rank used twice still compiles and
// leaves the order of the two families open.
constexpr auto kAcStampOrder = FamiliesByRank<RankedCount(kAcRank)>(kAcRank);
constexpr auto kAcPowerOrder = FamiliesByRank<RankedCount(kAcPowerRank)>(kAcPowerRank);
constexpr auto kNoiseOrder = FamiliesByRank<RankedCount(kNoiseRank)>(kNoiseRank);
constexpr auto kRecordOrder = FamiliesByRank<RankedCount(kRecordRank)>(kRecordRank);
constexpr auto kHistoryOrder = FamiliesByRank<RankedCount(kHistoryRank)>(kHistoryRank);
constexpr auto kNoiseReportOrder = FamiliesByRank<RankedCount(kNoiseReportRank)>(kNoiseReportRank);
constexpr auto kReportOrder = FamiliesByRank<RankedCount(kReportRank)>(kReportRank);

// Copies the traits themselves into state order, so that a walk over the states reads each
// family's state count and rule directly, without a lookup by number. The array size comes from
// kStateOrder, so the two have the same length.
constexpr std::array<CFamilyTraits, kStateOrder.size()> TraitsInStateOrder()
{
    std::array<CFamilyTraits, kStateOrder.size()> traits{};
    // Entry i belongs to family kStateOrder[i]. StateFamilies and TruncationFamilyOrder, both made
    // from this order, can therefore be read side by side with one index.
    for (size_t i = 0; i < kStateOrder.size(); ++i)
        traits[i] = kRows[static_cast<size_t>(kStateOrder[i])].traits;
    return traits;
}
constexpr auto kStateTraits = TraitsInStateOrder();

// The counterpart to the ordered lists: this array is indexed by family number and has an entry
// for every family. Those without states hold kNone, as StatesAgreeWithRanks guarantees.
constexpr std::array<TruncationRule, kDeviceFamilyCount> RulesByFamily()
{
    std::array<TruncationRule, kDeviceFamilyCount> rules{};
    for (const DeviceFamilyEntry& row : kRows)
        rules[static_cast<size_t>(row.family)] = row.traits.truncation;
    return rules;
}
constexpr auto kRules = RulesByFamily();

} // namespace

// The load order is the set-up order; there is no separate load rank, so a changed setUpRank moves
// a family in both. constinit has these views set up before any code runs, so static initializers
// elsewhere can read them already. They point into the constant arrays above, which last as long
// as the program.
constinit const std::span<const int> LoadOrderFamilies{kSetUpOrder};
constinit const std::span<const int> BranchFamilies{kBranchOrder};
constinit const std::span<const int> AcStampFamilies{kAcStampOrder};
constinit const std::span<const int> AcPowerFamilies{kAcPowerOrder};
constinit const std::span<const int> NoiseFamilies{kNoiseOrder};
// This list and the next are both in state-file rank order but hold different families: the first
// those with a record of doubles, the second those with a history record.
constinit const std::span<const int> StateRecordFamilies{kRecordOrder};
constinit const std::span<const int> HistoryRecordFamilies{kHistoryOrder};
constinit const std::span<const int> NoiseReportFamilies{kNoiseReportOrder};
constinit const std::span<const int> ReportFamilies{kReportOrder};
// Holds whole traits where the lists above hold family numbers; the number is in each entry's
// family field.
constinit const std::span<const CFamilyTraits> StateFamilies{kStateTraits};
// Truncation follows the state order. By the assert above, a family has a state rank exactly when
// its rule is not kNone, so this list leaves out no family with a rule and contains none without.
constinit const std::span<const int> TruncationFamilyOrder{kStateOrder};

TruncationRule TruncationRuleOf(int family)
{
    // A number outside the table gets the same answer as a family without states, so a caller need
    // not check the range first: 9 (Mextram) gives kEveryState, -1 and kDeviceFamilyCount give
    // kNone. The range test has to come first, as the array access checks nothing.
    return family >= 0 && family < kDeviceFamilyCount ? kRules[static_cast<size_t>(family)] : kNone;
}
