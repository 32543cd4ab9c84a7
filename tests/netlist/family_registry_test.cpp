// The device-family registry: every family has what the program needs of it, and the orders derived
// from the rows are the orders the engine has always used (they decide the numbering of unknowns and
// states and the order of the matrix reservations, and so the numbers of every run).
#include "netlist/family_registry.h"

#include "models/bipolar_devices.h"
#include "models/device_outputs.h"
#include "models/model_param_tables.h"
#include "models/model_types.h"
#include "models/timer_devices.h"
#include "run/component_expand.h"
#include "run/history_record.h"
#include "netlist/device_family.h"
#include "run/node_pairs.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// More than the component-kind codes the expander table holds; the table answers null beyond it.
constexpr int kCompKindsTried = 1024;

std::vector<int> KindsWithExpanders()
{
    std::vector<int> kinds;
    for (int kind = 0; kind < kCompKindsTried; ++kind)
        if (GetComponentExpander(kind))
            kinds.push_back(kind);
    return kinds;
}

void ClearExpanders()
{
    for (const int kind : KindsWithExpanders())
        SetComponentExpander(kind, nullptr);
}

bool HasOwnHeaderClass(const DeviceFamilyEntry& row)
{
    const std::unique_ptr<CDeviceHeader> header = row.header.make();
    const CDeviceHeader& made = *header;
    return typeid(made) != typeid(CDeviceHeader);
}

} // namespace

TEST(FamilyRegistry, DerivedOrdersAreTheEnginesOrders)
{
    const std::vector<int> setUp = {
        kFamilyDiode,         kFamilyJuncap4,          kFamilyJuncap200,     kFamilyLossyLine,
        kFamilyDependentSource, kFamilySpicePoly,      kFamilyLaplaceSource, kFamilyNPort,
        kFamilyTable3Source,  kFamilyFunctionSource,   kFamilyTimer,         kFamilySampleAndHold,
        kFamilyTableSource,   kFamilyBipolar,          kFamilyMextram,       kFamilyModella,
        kFamilyOpamp,         kFamilyIgbt,             kFamilyMosfet,        kFamilyBsim1,
        kFamilyBsim2,         kFamilyBsim3,            kFamilyBsim4,         kFamilyEkv,
        kFamilyMos11,         kFamilyMos20,            kFamilyMos31,         kFamilyMos40,
        kFamilyPsp,           kFamilyPspNqs,           kFamilyJfet,          kFamilyGaAsFet,
        kFamilySineSource,    kFamilyPulseSource,      kFamilySpiceSource,   kFamilyUserSource,
        kFamilyWavFileSource, kFamilyTransmissionLine, kFamilyDac,           kFamilyResistor,
        kFamilySDevice,       kFamilyWDevice,          kFamilySwitch,        kFamilyInductor,
        kFamilyCapacitor,     kFamilyLoopGainProbe,
    };
    EXPECT_EQ(std::vector<int>(LoadOrderFamilies.begin(), LoadOrderFamilies.end()), setUp);

    const std::vector<int> branches = {
        kFamilyInductor,       kFamilySineSource,    kFamilyPulseSource,  kFamilyUserSource,
        kFamilyWavFileSource,  kFamilySpiceSource,   kFamilyDependentSource, kFamilySpicePoly,
        kFamilyFunctionSource, kFamilySampleAndHold, kFamilyTableSource,  kFamilyLaplaceSource,
        kFamilyTable3Source,   kFamilyTransmissionLine, kFamilyLossyLine, kFamilyDac,
    };
    EXPECT_EQ(std::vector<int>(BranchFamilies.begin(), BranchFamilies.end()), branches);

    using enum TruncationRule;
    const struct {
        int family;
        int states;
        TruncationRule rule;
    } states[] = {
        {kFamilyInductor, 1, kFirstState}, {kFamilyDiode, 1, kFirstState},   {kFamilyJfet, 2, kFirstState},
        {kFamilyGaAsFet, 3, kFirstState},  {kFamilyBipolar, 7, kFirstThree}, {kFamilyMosfet, 7, kFirstThree},
        {kFamilyBsim1, 7, kFirstThree},    {kFamilyBsim2, 7, kFirstThree},   {kFamilyBsim3, 7, kFirstThree},
        {kFamilyBsim4, 9, kOwnEstimate},   {kFamilyEkv, 5, kFirstFive},      {kFamilyIgbt, 6, kIgbt},
        {kFamilyMextram, 10, kEveryState}, {kFamilyModella, 10, kEveryState}, {kFamilyMos11, 5, kEveryState},
        {kFamilyMos20, 5, kEveryState},    {kFamilyMos31, 6, kEveryState},   {kFamilyMos40, 6, kEveryState},
        {kFamilyPsp, 7, kEveryState},      {kFamilyPspNqs, 16, kEveryState}, {kFamilyJuncap4, 1, kEveryState},
        {kFamilyJuncap200, 1, kEveryState}, {kFamilyCapacitor, 1, kFirstState},
    };
    ASSERT_EQ(StateFamilies.size(), std::size(states));
    ASSERT_EQ(TruncationFamilyOrder.size(), std::size(states));
    for (size_t i = 0; i < std::size(states); ++i) {
        SCOPED_TRACE(DeviceFamilyTable[states[i].family].name);
        EXPECT_EQ(StateFamilies[i].family, states[i].family);
        EXPECT_EQ(StateFamilies[i].statesPerInstance, states[i].states);
        EXPECT_EQ(StateFamilies[i].truncation, states[i].rule);
        EXPECT_EQ(TruncationFamilyOrder[i], states[i].family);
        EXPECT_EQ(TruncationRuleOf(states[i].family), states[i].rule);
    }
}

// The AC, noise and state-file orders are those the passes have always used: the stamp and noise
// orders decide the order of the matrix adds and of the noise entries, and so the numbers of every
// AC and noise run; the record order is the layout of the state-variables file.
TEST(FamilyRegistry, PassOrdersAreTheEnginesOrders)
{
    // The families at the end of the AC and noise orders take part with nothing of their own.
    const std::vector<int> stamps = {
        kFamilyCapacitor,      kFamilyInductor,      kFamilyMutualInductor, kFamilyCore,
        kFamilyResistor,       kFamilySwitch,        kFamilySDevice,        kFamilyWDevice,
        kFamilyDiode,          kFamilyJuncap4,       kFamilyJuncap200,      kFamilyBipolar,
        kFamilyMextram,        kFamilyModella,       kFamilyMos11,          kFamilyMos20,
        kFamilyMos31,          kFamilyMos40,         kFamilyPsp,            kFamilyPspNqs,
        kFamilyJfet,           kFamilyGaAsFet,       kFamilyMosfet,         kFamilyBsim1,
        kFamilyBsim2,          kFamilyBsim3,         kFamilyBsim4,          kFamilyEkv,
        kFamilyIgbt,           kFamilyDependentSource, kFamilySineSource,   kFamilyPulseSource,
        kFamilyUserSource,     kFamilyWavFileSource, kFamilySpiceSource,    kFamilySpicePoly,
        kFamilyOpamp,          kFamilyTransmissionLine, kFamilyLossyLine,   kFamilyLaplaceSource,
        kFamilyNPort,          kFamilyTable3Source,  kFamilyFunctionSource, kFamilyTableSource,
        kFamilySampleAndHold,  kFamilyDac,
        kFamilyTimer,          kFamilySevenSeg,      kFamilyLed,            kFamilyTrafficLight,
        kFamilyAnimatedMeter,  kFamilyAnalogBar,     kFamilyRelay,          kFamilyAnalogLed,
        kFamilyMotor,          kFamilySpstSwitch,    kFamilySpdtSwitch,     kFamilyDpstSwitch,
        kFamilyLoopGainProbe,
    };
    EXPECT_EQ(std::vector<int>(AcStampFamilies.begin(), AcStampFamilies.end()), stamps);

    const std::vector<int> powers = {
        kFamilyCapacitor,      kFamilyInductor,      kFamilyResistor,       kFamilySwitch,
        kFamilySDevice,        kFamilyWDevice,       kFamilyDiode,          kFamilyJuncap4,
        kFamilyJuncap200,      kFamilyBipolar,       kFamilyJfet,           kFamilyGaAsFet,
        kFamilyMosfet,         kFamilyBsim1,         kFamilyBsim2,          kFamilyBsim3,
        kFamilyBsim4,          kFamilyEkv,           kFamilyIgbt,           kFamilyDependentSource,
        kFamilySpicePoly,      kFamilyOpamp,         kFamilyLaplaceSource,  kFamilySineSource,
        kFamilyPulseSource,    kFamilyUserSource,    kFamilyWavFileSource,  kFamilySpiceSource,
        kFamilyFunctionSource, kFamilyNPort,         kFamilyTable3Source,   kFamilyTableSource,
        kFamilyTransmissionLine, kFamilyLossyLine,   kFamilyMextram,        kFamilyModella,
        kFamilyMos11,          kFamilyMos20,         kFamilyMos31,          kFamilyMos40,
        kFamilyPsp,            kFamilyPspNqs,        kFamilySampleAndHold,  kFamilyDac,
        kFamilyTimer,          kFamilySevenSeg,      kFamilyLed,            kFamilyTrafficLight,
        kFamilyAnimatedMeter,  kFamilyAnalogBar,     kFamilyRelay,          kFamilyAnalogLed,
        kFamilyMotor,          kFamilySpstSwitch,    kFamilySpdtSwitch,     kFamilyDpstSwitch,
        kFamilyLoopGainProbe,
    };
    EXPECT_EQ(std::vector<int>(AcPowerFamilies.begin(), AcPowerFamilies.end()), powers);

    const struct {
        int family;
        int entries;
    } noise[] = {
        {kFamilyResistor, 1}, {kFamilySwitch, 1}, {kFamilySDevice, 1},  {kFamilyWDevice, 1}, {kFamilyDiode, 3},
        {kFamilyBipolar, 6},  {kFamilyMosfet, 6}, {kFamilyBsim1, 6},    {kFamilyBsim2, 6},   {kFamilyBsim3, 6},
        {kFamilyBsim4, 14},   {kFamilyEkv, 6},    {kFamilyJfet, 4},     {kFamilyGaAsFet, 5}, {kFamilyFunctionSource, 1},
        {kFamilyMextram, 1},  {kFamilyModella, 1}, {kFamilyMos11, 1},   {kFamilyMos20, 1},   {kFamilyMos31, 1},
        {kFamilyMos40, 1},    {kFamilyPsp, 1},    {kFamilyPspNqs, 1},   {kFamilyJuncap4, 1}, {kFamilyJuncap200, 1},
        {kFamilyTimer, 0},
    };
    ASSERT_EQ(NoiseFamilies.size(), std::size(noise));
    for (size_t i = 0; i < std::size(noise); ++i) {
        SCOPED_TRACE(DeviceFamilyTable[noise[i].family].name);
        EXPECT_EQ(NoiseFamilies[i], noise[i].family);
        EXPECT_EQ(DeviceFamilyTable[noise[i].family].traits.noiseEntries, noise[i].entries);
    }

    // The core's records go into the file's core section, the others' into section 5 in this order.
    const std::vector<int> records = {
        kFamilyCore, kFamilyMosfet,  kFamilyBsim1, kFamilyBsim2,   kFamilyBsim3,  kFamilyBsim4,
        kFamilyEkv,  kFamilyGaAsFet, kFamilyIgbt,  kFamilySDevice, kFamilyWDevice,
    };
    EXPECT_EQ(std::vector<int>(StateRecordFamilies.begin(), StateRecordFamilies.end()), records);
    // The families the file carries without a record of their own.
    const std::set<int> carried = {
        kFamilyResistor,        kFamilyCapacitor,      kFamilyInductor,     kFamilyDiode,      kFamilySineSource,
        kFamilyMutualInductor,  kFamilyBipolar,        kFamilyJfet,         kFamilyOpamp,      kFamilyPulseSource,
        kFamilyDependentSource, kFamilyTableSource,   kFamilySwitch,       kFamilySpicePoly,
        kFamilySevenSeg,        kFamilyLed,            kFamilyTrafficLight, kFamilyAnimatedMeter,
        kFamilyAnalogBar,       kFamilyRelay,          kFamilyAnalogLed,    kFamilyMotor,      kFamilySpstSwitch,
        kFamilySpdtSwitch,      kFamilyDpstSwitch,     kFamilyLoopGainProbe,
    };
    // The families with a history record of their own after the fixed records, in this order.
    const std::vector<int> histories = {
        kFamilyTransmissionLine, kFamilyLossyLine,     kFamilySampleAndHold, kFamilyUserSource,
        kFamilyWavFileSource,    kFamilyLaplaceSource, kFamilyTable3Source,  kFamilyNPort,
        kFamilyFunctionSource,   kFamilySpiceSource,   kFamilyDac,           kFamilyTimer,
        // The compact-model kit's families, after the program's own.
        kFamilyJuncap4,          kFamilyJuncap200,     kFamilyMextram,       kFamilyModella,
        kFamilyMos11,            kFamilyMos20,         kFamilyMos31,         kFamilyMos40,
        kFamilyPsp,              kFamilyPspNqs,
    };
    EXPECT_EQ(std::vector<int>(HistoryRecordFamilies.begin(), HistoryRecordFamilies.end()), histories);
    for (const DeviceFamilyEntry& row : DeviceFamilyTable) {
        SCOPED_TRACE(row.name);
        const bool recorded = std::find(records.begin(), records.end(), row.family) != records.end();
        const bool history = std::find(histories.begin(), histories.end(), row.family) != histories.end();
        EXPECT_EQ(row.traits.stateFileRank > 0, recorded || history || carried.count(row.family) > 0);
    }

    // The families' tables in the noise report and in the operating-point report.
    const std::vector<int> noiseTables = {
        kFamilyDiode, kFamilyBipolar, kFamilyMosfet,   kFamilyBsim1,    kFamilyBsim2,   kFamilyBsim3,
        kFamilyBsim4, kFamilyEkv,     kFamilyJfet,     kFamilyGaAsFet,  kFamilyResistor, kFamilySwitch,
        kFamilySDevice, kFamilyWDevice, kFamilyFunctionSource,
    };
    EXPECT_EQ(std::vector<int>(NoiseReportFamilies.begin(), NoiseReportFamilies.end()), noiseTables);
    const std::vector<int> reportTables = {
        kFamilyDiode,          kFamilyJuncap4,       kFamilyJuncap200,     kFamilyBipolar,
        kFamilyMextram,        kFamilyModella,       kFamilyJfet,          kFamilyMosfet,
        kFamilyBsim1,          kFamilyBsim2,         kFamilyBsim3,         kFamilyBsim4,
        kFamilyEkv,            kFamilyMos11,         kFamilyMos20,         kFamilyMos31,
        kFamilyMos40,          kFamilyPsp,           kFamilyPspNqs,        kFamilyIgbt,
        kFamilyGaAsFet,        kFamilyResistor,      kFamilyInductor,      kFamilyCapacitor,
        kFamilyTransmissionLine, kFamilyLossyLine,   kFamilyOpamp,         kFamilySampleAndHold,
        kFamilySwitch,         kFamilyWDevice,       kFamilySDevice,       kFamilySineSource,
        kFamilyPulseSource,    kFamilyUserSource,    kFamilyWavFileSource, kFamilyDependentSource,
        kFamilyFunctionSource, kFamilyLaplaceSource, kFamilySpicePoly,     kFamilySpiceSource,
        kFamilyTableSource,    kFamilyTable3Source,
    };
    EXPECT_EQ(std::vector<int>(ReportFamilies.begin(), ReportFamilies.end()), reportTables);
}

// What a header class answers is read from the class: the base class answers nothing, a family's
// own class the operations it declares, a class it derives from those that class declares. The
// families with a history version (and only they) take a history record.
TEST(FamilyRegistry, TheHeaderClassSaysWhatItAnswers)
{
    EXPECT_EQ(HeaderClass<CDeviceHeader>.answers, 0u);
    EXPECT_EQ(HeaderClass<CBipolarHeader>.answers, kAnswersAcLoad | kAnswersNoise);
    EXPECT_EQ(DeviceFamilyTable[kFamilySDevice].header.answers,
              kAnswersAcLoad | kAnswersNoise | kAnswersStateRecords);   // the record from CSwitchFamilyHeader
    EXPECT_EQ(DeviceFamilyTable[kFamilyCore].header.answers, kAnswersAcLoad | kAnswersStateRecords);
    // A family that answers no AC load nor noise keeps the base versions, which say that the work
    // is not available.
    auto run = std::make_unique<CThread>();
    for (const DeviceFamilyEntry& row : DeviceFamilyTable) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<CDeviceHeader> header = row.header.make();
        if (!(row.header.answers & kAnswersAcLoad)) {
            EXPECT_EQ(header->ACLoad(*run, 0), kStatusNotAvailableYet);
        }
        if (!(row.header.answers & kAnswersNoise)) {
            EXPECT_EQ(header->StampNoise(*run), kStatusNotAvailableYet);
        }
        // A family with a history version takes the (empty) record of no devices; the base takes
        // none.
        CHistoryRecord record(nullptr, 0, 0.0);
        EXPECT_EQ(header->TakeHistoryRecords(*run, record, false),
                  row.traits.historyRecordVersion > 0 ? kStatusOk : kStatusNotAvailableYet);
    }
}

// A family whose header class answers a pass has its place in that pass's order: without one, its
// devices would be passed over in every run of the analysis without a word.
TEST(FamilyRegistry, EveryFamilyThatAnswersAPassHasItsRank)
{
    // Families that answer the AC load with stamps only: their terms carry no power of their own
    // (the coupled inductors' and the windings' rows count it).
    const std::set<int> withoutPower = {kFamilyMutualInductor, kFamilyCore};
    for (const DeviceFamilyEntry& row : DeviceFamilyTable) {
        SCOPED_TRACE(row.name);
        const CFamilyTraits& t = row.traits;
        const bool ac = (row.header.answers & kAnswersAcLoad) != 0;
        EXPECT_EQ(ac, t.acRank > 0) << (ac ? "answers an AC load but has no AC rank"
                                           : "has an AC rank but answers no AC load");
        EXPECT_TRUE(!ac || withoutPower.count(row.family) || t.acPowerRank > 0)
            << "answers an AC load but has no AC power rank";
        EXPECT_TRUE(ac || t.acPowerRank == 0) << "has an AC power rank but answers no AC load";
        const bool noise = (row.header.answers & kAnswersNoise) != 0;
        EXPECT_EQ(noise, t.noiseRank > 0) << (noise ? "answers noise but has no noise rank"
                                                    : "has a noise rank but answers no noise");
        EXPECT_TRUE(t.noiseEntries == 0 || t.noiseRank > 0) << "reserves noise entries but has no noise rank";
        EXPECT_TRUE(t.noiseReportRank == 0 || t.noiseRank > 0) << "has noise tables in the report but no noise rank";
        const bool records = (row.header.answers & kAnswersStateRecords) != 0;
        EXPECT_EQ(records, t.stateRecordDoubles > 0) << (records ? "writes state records of no size"
                                                                 : "has a record size but writes no records");
        EXPECT_TRUE(!records || t.stateFileRank > 0) << "writes state records but has no state-file rank";
        EXPECT_TRUE(t.historyRecordVersion == 0 || t.stateFileRank > 0)
            << "has a history record but no state-file rank";
    }
}

// The families whose devices join no nodes at DC themselves, and those with no small-signal terms
// of their own: their traits rows say so, and their header classes keep the base versions, which
// the node-pair list and the passes no longer ask.
TEST(FamilyRegistry, TheFamiliesWithNothingOfTheirOwnSaySoInTheirRows)
{
    const std::set<int> displayParts = {
        kFamilySevenSeg, kFamilyLed,       kFamilyTrafficLight, kFamilyAnimatedMeter, kFamilyAnalogBar,
        kFamilyRelay,    kFamilyAnalogLed, kFamilyMotor,        kFamilySpstSwitch,    kFamilySpdtSwitch,
        kFamilyDpstSwitch, kFamilyLoopGainProbe,
    };
    std::set<int> withoutPairs = {kFamilyMutualInductor, kFamilyOpamp, kFamilyCore, kFamilyTimer};
    std::set<int> withoutTerms = {kFamilyTimer};
    withoutPairs.insert(displayParts.begin(), displayParts.end());
    withoutTerms.insert(displayParts.begin(), displayParts.end());

    auto run = std::make_unique<CThread>();
    for (const DeviceFamilyEntry& row : DeviceFamilyTable) {
        SCOPED_TRACE(row.name);
        const CFamilyTraits& t = row.traits;
        EXPECT_EQ(t.noNodePairs, withoutPairs.count(row.family) > 0);
        EXPECT_EQ(t.noSmallSignalTerms, withoutTerms.count(row.family) > 0);
        const std::unique_ptr<CDeviceHeader> header = row.header.make();
        if (t.noNodePairs) {
            EXPECT_TRUE(HasOwnHeaderClass(row)) << "a family that is not built states no pairs";
            CNodePairs pairs(0);
            EXPECT_EQ(header->AddNodePairs(pairs), kStatusOk);
            EXPECT_FALSE(pairs.complete) << "the header class still states node pairs of its own";
        }
        if (t.noSmallSignalTerms) {
            // In the AC passes, and in the noise pass where it has a place, with nothing to add.
            EXPECT_GT(t.acRank, 0);
            EXPECT_GT(t.acPowerRank, 0);
            EXPECT_EQ(t.noiseEntries, 0);
            EXPECT_EQ(t.noiseReportRank, 0);
            EXPECT_NE(row.header.answers & kAnswersAcLoad, 0u);
            EXPECT_EQ((row.header.answers & kAnswersNoise) != 0, t.noiseRank > 0);
            EXPECT_EQ(header->ACLoad(*run, 0), kStatusNotAvailableYet) << "the header class still has an AC load";
            EXPECT_EQ(header->StampNoise(*run), kStatusNotAvailableYet) << "the header class still has a noise load";
        }
    }
    // A header class's own answers are what the class declares; the row adds the passes its
    // traits answer with nothing.
    EXPECT_EQ(HeaderClass<CTimerHeader>.answers, 0u);
    EXPECT_EQ(DeviceFamilyTable[kFamilyTimer].header.answers, kAnswersAcLoad | kAnswersNoise);
    EXPECT_EQ(DeviceFamilyTable[kFamilyLed].header.answers, kAnswersAcLoad);
}

// Two families with one rank of an order would stand in it in no fixed order.
TEST(FamilyRegistry, NoTwoFamiliesShareARankOfAnOrder)
{
    const struct {
        const char* order;
        int CFamilyTraits::*rank;
    } orders[] = {
        {"state", &CFamilyTraits::stateRank},          {"set-up", &CFamilyTraits::setUpRank},
        {"branch", &CFamilyTraits::branchRank},        {"AC stamp", &CFamilyTraits::acRank},
        {"AC power", &CFamilyTraits::acPowerRank},     {"noise", &CFamilyTraits::noiseRank},
        {"state-file", &CFamilyTraits::stateFileRank}, {"noise report", &CFamilyTraits::noiseReportRank},
        {"report", &CFamilyTraits::reportRank},
    };
    for (const auto& order : orders) {
        std::map<int, std::string> holder;
        for (const DeviceFamilyEntry& row : DeviceFamilyTable) {
            const int rank = row.traits.*order.rank;
            if (rank <= 0)
                continue;
            const auto [at, fresh] = holder.emplace(rank, row.name);
            EXPECT_TRUE(fresh) << order.order << " rank " << rank << " of " << row.name << " and " << at->second;
        }
    }
}

TEST(FamilyRegistry, TheRunMakesEachHeaderOfTheClassItsRowNames)
{
    auto run = std::make_unique<CThread>();
    for (const DeviceFamilyEntry& row : DeviceFamilyTable) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<CDeviceHeader> made = row.header.make();
        const CDeviceHeader& header = run->deviceFamilies[row.family];
        const CDeviceHeader& madeHeader = *made;
        EXPECT_EQ(typeid(header), typeid(madeHeader));
        EXPECT_EQ(header.familyIndex, row.family);
        EXPECT_STREQ(header.name, row.name);
    }
    // The named members are the headers of their families.
    EXPECT_EQ(&run->deviceFamilies[kFamilyBipolar], &run->deviceFamilies.bipolar);
    EXPECT_EQ(&run->deviceFamilies[kFamilySampleAndHold], &run->deviceFamilies.sampleAndHold);
    EXPECT_EQ(&run->deviceFamilies[kFamilyLoopGainProbe], &run->deviceFamilies.loopGainProbe);
}

// Each family's installer installs expanders, and only for kinds no other family claims: the
// installers may then run in any order.
TEST(FamilyRegistry, EachBuiltFamilyInstallsItsOwnExpanders)
{
    // Built families into which no element expands yet, and why.
    const std::set<int> withoutExpander = {
        kFamilySwitch,          // the timed and controlled switches are loaded; their component is not built
        kFamilyDac,             // U DAC lines are built by the digital side, which gives their inputs
        kFamilyLogic,           // U lines and N/O interfaces are built by the digital side after the main loop
        kFamilyBsim1,           // MOSFET elements: the MOSFET family's expander hands BSIM1 models over
        kFamilyBsim2,           // ... and BSIM2 models
        kFamilyBsim3,           // MOSFET elements: the MOSFET family's expander hands BSIM3 models over
        kFamilyBsim4,           // ... and BSIM4 models
        kFamilyEkv,             // ... and EKV models
        kFamilyLossyLine,       // T elements: the transmission line's expander hands the lossy lines over
        // The compact-model kit's families: the diode, bipolar and MOSFET expanders hand their
        // models over to the kit adapter (ExpandKitDevice).
        kFamilyJuncap4, kFamilyJuncap200, kFamilyMextram, kFamilyModella, kFamilyMos11, kFamilyMos20,
        kFamilyMos31, kFamilyMos40, kFamilyPsp, kFamilyPspNqs,
    };
    std::map<int, std::string> owner;
    for (const DeviceFamilyEntry& row : DeviceFamilyTable) {
        SCOPED_TRACE(row.name);
        if (!row.installExpanders) {
            EXPECT_TRUE(!HasOwnHeaderClass(row) || withoutExpander.count(row.family))
                << "a built family has no expander installer";
            continue;
        }
        ClearExpanders();
        row.installExpanders();
        const std::vector<int> kinds = KindsWithExpanders();
        EXPECT_FALSE(kinds.empty());
        for (const int kind : kinds) {
            EXPECT_EQ(owner.count(kind), 0u) << "kind " << kind << " also installed by " << owner[kind];
            owner[kind] = row.name;
        }
    }
    // Installing every family gives the union.
    ClearExpanders();
    InstallDeviceExpanders();
    EXPECT_EQ(KindsWithExpanders().size(), owner.size());
}

TEST(FamilyRegistry, OutputListsBelongToTheirFamilies)
{
    size_t total = 0;
    for (const DeviceFamilyEntry& row : DeviceFamilyTable) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.outputs.names != nullptr, row.outputs.listRank > 0);
        if (!row.outputs.names)
            continue;
        const std::span<const DeviceOutputName> names = row.outputs.names();
        EXPECT_FALSE(names.empty());
        for (const DeviceOutputName& entry : names)
            EXPECT_EQ(entry.family, row.family) << entry.name;
        total += names.size();
    }
    // The joint list is every family's list and nothing else.
    EXPECT_EQ(DeviceOutputNames().size(), total);
    for (const DeviceOutputName& entry : DeviceOutputNames())
        EXPECT_NE(DeviceFamilyTable[entry.family].outputs.names, nullptr) << entry.name;
}

TEST(FamilyRegistry, ModelTypesHaveRecordsAndTheirAliases)
{
    std::set<int> seen;
    for (const DeviceFamilyEntry& row : DeviceFamilyTable) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(row.aliases.empty() || !row.modelTypes.empty()) << "aliases of no model type";
        for (const int type : row.modelTypes) {
            ASSERT_GE(type, 0);
            ASSERT_LT(type, kModelTypeCount);
            EXPECT_TRUE(seen.insert(type).second) << "type " << type << " named by two families";
            const std::span<const ModelParamRecord> records = ModelParams(type);
            EXPECT_FALSE(records.empty()) << type;
            for (const ModelParamAlias& alias : row.aliases) {
                EXPECT_GE(alias.index, 0) << alias.name;
                EXPECT_LT(static_cast<size_t>(alias.index), records.size()) << alias.name;
            }
        }
    }
    // The built families that take models name their types.
    for (const int family : {kFamilyResistor, kFamilyCapacitor, kFamilyInductor, kFamilyDiode, kFamilyBipolar,
                             kFamilyMosfet, kFamilyEkv, kFamilyJfet, kFamilyPulseSource, kFamilySineSource,
                             kFamilySDevice, kFamilyWDevice, kFamilyJuncap4, kFamilyJuncap200, kFamilyMextram,
                             kFamilyModella, kFamilyMos11, kFamilyMos20, kFamilyMos31, kFamilyMos40, kFamilyPsp,
                             kFamilyPspNqs})
        EXPECT_FALSE(DeviceFamilyTable[family].modelTypes.empty()) << DeviceFamilyTable[family].name;

    // The aliases by model type: the families' types take them, every other type none.
    const std::map<int, std::span<const ModelParamAlias>> expected = {
        {kModelNpn, BipolarAliases},   {kModelPnp, BipolarAliases},   {kModelLpnp, BipolarAliases},
        {kModelNmos, MosfetAliases},   {kModelPmos, MosfetAliases},   {kModelTline, TlineAliases},
        {kModelBsim1N, Bsim1Aliases},  {kModelBsim1P, Bsim1Aliases},  {kModelBsim2N, Bsim2Aliases},
        {kModelBsim2P, Bsim2Aliases},  {kModelBsim3N, Bsim3Aliases},  {kModelBsim3P, Bsim3Aliases},
        {kModelBsim4N, Bsim4Aliases},  {kModelBsim4P, Bsim4Aliases},  {kModelEkvN, EkvAliases},
        {kModelEkvP, EkvAliases},
    };
    for (int type = -1; type <= kModelTypeCount; ++type) {
        const std::span<const ModelParamAlias> aliases = ModelParamAliases(type);
        const auto it = expected.find(type);
        if (it == expected.end()) {
            EXPECT_TRUE(aliases.empty()) << type;
        } else {
            EXPECT_EQ(aliases.data(), it->second.data()) << type;
            EXPECT_EQ(aliases.size(), it->second.size()) << type;
        }
    }
}
