// The traits rows of the families that keep charge states: the order in which their states are
// laid out and the step estimate visits them, their states per instance and truncation rule. The
// converted families declare their rows in their own headers.
#include "solver/integration.h"
#include "engine/matrix_setup.h"
#include "models/bipolar_devices.h"
#include "models/diode_devices.h"
#include "models/jfet_devices.h"
#include "models/mos_devices.h"
#include "models/passive_devices.h"
#include "netlist/device_family.h"

#include <array>

namespace {

using enum TruncationRule;

constexpr std::array<CFamilyTraits, kStateFamilyCount> kRows = {{
    kInductorTraits,
    kDiodeTraits,
    kJfetTraits,
    {kFamilyGaAsFet, 3, kFirstState},
    kBipolarTraits,
    kMosfetTraits,
    {kFamilyBsim1, 7, kFirstThree},
    {kFamilyBsim2, 7, kFirstThree},
    {kFamilyBsim3, 7, kFirstThree},
    {kFamilyBsim4, 9, kOwnEstimate},
    {kFamilyEkv, 5, kFirstFive},
    {kFamilyIgbt, 6, kIgbt},
    {kFamilyMextram, 10, kEveryState},
    {kFamilyModella, 10, kEveryState},
    {kFamilyMos11, 5, kEveryState},
    {kFamilyMos20, 5, kEveryState},
    {kFamilyMos31, 6, kEveryState},
    {kFamilyMos40, 6, kEveryState},
    {kFamilyPsp, 7, kEveryState},
    {kFamilyPspNqs, 16, kEveryState},
    {kFamilyJuncap4, 1, kEveryState},
    {kFamilyJuncap200, 1, kEveryState},
    kCapacitorTraits,
}};

constexpr std::array<int, kStateFamilyCount> FamiliesOf(const std::array<CFamilyTraits, kStateFamilyCount>& rows)
{
    std::array<int, kStateFamilyCount> families{};
    for (size_t i = 0; i < rows.size(); ++i)
        families[i] = rows[i].family;
    return families;
}

} // namespace

constinit const std::array<CFamilyTraits, kStateFamilyCount> StateFamilies = kRows;
constinit const std::array<int, kStateFamilyCount> TruncationFamilyOrder = FamiliesOf(kRows);

TruncationRule TruncationRuleOf(int family)
{
    // Read at every truncation estimate: a table by family, built once from the traits rows.
    static const std::array<TruncationRule, kDeviceFamilyCount> rules = [] {
        std::array<TruncationRule, kDeviceFamilyCount> table;
        table.fill(kNone);
        for (const CFamilyTraits& traits : StateFamilies)
            table[static_cast<size_t>(traits.family)] = traits.truncation;
        return table;
    }();
    return family >= 0 && family < kDeviceFamilyCount ? rules[static_cast<size_t>(family)] : kNone;
}
