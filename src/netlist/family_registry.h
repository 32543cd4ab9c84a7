// The device-family registry: one row per family, in load order, naming everything the program needs
// of the family. Everything else about the families is derived from these rows:
//
//   DeviceFamilyTable (rows)  -> CDeviceFamilies: the run's header of each family (header.make)
//                             -> StateFamilies, TruncationFamilyOrder, TruncationRuleOf (traits)
//                             -> LoadOrderFamilies (traits.setUpRank), BranchFamilies (traits.branchRank)
//                             -> AcStampFamilies, AcPowerFamilies (traits.acRank, acPowerRank)
//                             -> NoiseFamilies (traits.noiseRank)
//                             -> StateRecordFamilies (traits.stateFileRank, stateRecordDoubles)
//                             -> HistoryRecordFamilies (traits.stateFileRank, historyRecordVersion)
//                             -> NoiseReportFamilies, ReportFamilies (traits.noiseReportRank, reportRank)
//                             -> the families the node-pair list and the small-signal passes pass
//                                over (traits.noNodePairs, noSmallSignalTerms)
//                             -> DeviceOutputNames: the device.variable lists (outputs)
//                             -> InstallDeviceExpanders (installExpanders)
//                             -> ModelParamAliases (modelTypes, aliases)
//
// The rows are a plain constexpr table (netlist/family_registry.cpp), not self-registration: the
// core is a static library, and an object nothing refers to would be dropped by the linker. The
// derived orders are computed at compile time there, and static_asserts stop a table whose ranks
// repeat or whose rows stand out of their DeviceFamily place. Which operations a family's header
// class answers is read from the class itself (header.answers); the registry's tests hold every
// family that answers the AC, noise or state-file operations to its ranks there, and the ranks of
// each of those orders to distinct values.
#pragma once
#include "models/device_output_names.h"
#include "models/model_params.h"
#include "run/device_header.h"
#include "solver/integration.h"

#include <memory>
#include <span>
#include <type_traits>

// A family's device.variable list: its entries and where the family's entries stand in the joint
// list (lists are shown in rank order; 0: the family offers none).
struct CFamilyOutputs {
    std::span<const DeviceOutputName> (*names)() = nullptr;
    int listRank = 0;
};

// The operations of CDeviceHeader whose base version a family's header class replaces (it or a
// class between it and CDeviceHeader declares the virtual): the base versions answer that the work
// is not available, or hold no record, so a family that replaces one takes part in its pass. A
// family whose traits row has no small-signal terms answers the AC load, and the noise where it has
// a noise rank, by having none (its row's header class says so besides what the class declares).
enum FamilyAnswers : uint32_t {
    kAnswersAcLoad = 1u << 0,         // ACLoad: the AC stamp and power passes
    kAnswersNoise = 1u << 1,          // StampNoise: the noise pass
    kAnswersStateRecords = 1u << 2,   // PutStateRecords: a record in the state-variables file
};

// A family's header class: how the run makes one, and what the class answers.
struct CFamilyHeaderClass {
    std::unique_ptr<CDeviceHeader> (*make)() = nullptr;
    uint32_t answers = 0;
};

struct DeviceFamilyEntry {
    DeviceFamily family;   // the row's own place, checked at compile time
    const char* name;      // the family name as lists and messages show it
    int32_t flags;
    // The run's header of the family: its own header class, or CDeviceHeader until the family is
    // built (HeaderClass).
    CFamilyHeaderClass header;
    CFamilyTraits traits;
    CFamilyOutputs outputs;
    // Installs the component expanders of the elements that become devices of this family; null
    // while no element expands into it.
    void (*installExpanders)();
    // The model types whose models the family's devices take, and the alternative parameter names
    // those types accept.
    std::span<const int> modelTypes;
    std::span<const ModelParamAlias> aliases;
};

// The 67 families in load order.
extern const DeviceFamilyEntry DeviceFamilyTable[kDeviceFamilyCount];

// The families in set-up and load order: the families that have instances are set up and loaded in
// this order (ascending traits.setUpRank).
extern const std::span<const int> LoadOrderFamilies;
// The families that own branch unknowns, in numbering order (ascending traits.branchRank).
extern const std::span<const int> BranchFamilies;
// The families in the order their AC stamps go into the matrix (ascending traits.acRank), and in the
// order their AC power passes run (ascending traits.acPowerRank).
extern const std::span<const int> AcStampFamilies;
extern const std::span<const int> AcPowerFamilies;
// The families whose devices make noise, in the order their entries are built (ascending
// traits.noiseRank).
extern const std::span<const int> NoiseFamilies;
// The families whose devices keep a record of their own in the state-variables file, and those
// with a history record there, each in the order of the records (ascending traits.stateFileRank).
extern const std::span<const int> StateRecordFamilies;
extern const std::span<const int> HistoryRecordFamilies;
// The families in the order of their tables in the noise report (ascending traits.noiseReportRank)
// and in the operating-point report (ascending traits.reportRank).
extern const std::span<const int> NoiseReportFamilies;
extern const std::span<const int> ReportFamilies;
// The traits rows of the families that keep charge and current states, in the order in which
// LayoutStateArrays gives out state indices and the step estimate visits them (ascending
// traits.stateRank).
extern const std::span<const CFamilyTraits> StateFamilies;

// Makes a header of class Header for a registry row.
template <class Header>
std::unique_ptr<CDeviceHeader> MakeHeader()
{
    return std::make_unique<Header>();
}

// The FamilyAnswers of class Header: a member pointer to a virtual names the class that declares
// it, CDeviceHeader itself while no class on the way replaces the base version.
template <class Header>
constexpr uint32_t AnswersOf()
{
    uint32_t answers = 0;
    if (!std::is_same_v<decltype(&Header::ACLoad), int (CDeviceHeader::*)(CThread&, int)>)
        answers |= kAnswersAcLoad;
    if (!std::is_same_v<decltype(&Header::StampNoise), int (CDeviceHeader::*)(CThread&)>)
        answers |= kAnswersNoise;
    if (!std::is_same_v<decltype(&Header::PutStateRecords), void (CDeviceHeader::*)(double*) const>)
        answers |= kAnswersStateRecords;
    return answers;
}

// The header class of a registry row.
template <class Header>
inline constexpr CFamilyHeaderClass HeaderClass{&MakeHeader<Header>, AnswersOf<Header>()};
