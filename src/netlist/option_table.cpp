#include "netlist/option_table.h"

#include "support/number_text.h"

#include <array>
#include <cstring>

namespace {

constexpr double kIntMax = 2147483647.0;

constexpr OptionRow Real(const char* keyword, double CRunOptions::*slot, const char* standard, const char* power,
                         double minimum, double maximum, bool zeroAllowed = false)
{
    return {keyword, OptionType::kReal, slot, nullptr, standard, power, minimum, maximum, zeroAllowed, true};
}

constexpr OptionRow Int(const char* keyword, OptionType type, int32_t CRunOptions::*slot, const char* standard,
                        const char* power, double minimum, double maximum)
{
    return {keyword, type, nullptr, slot, standard, power, minimum, maximum, false, true};
}

constexpr OptionType kI = OptionType::kInteger;
constexpr OptionType kF = OptionType::kFlag;
constexpr OptionType kS = OptionType::kSwitch;

constexpr std::array<OptionRow, kOptionRowCount> kRows = {{
    Real("ABSTOL", &CRunOptions::abstol, "1pA", "1uA", 1e-18, 1),
    Real("CHGTOL", &CRunOptions::chgtol, ".01pC", "1nC", 1e-30, 1),
    Real("DEFAD", &CRunOptions::defad, "0", "0", 0, 1e30),
    Real("DEFAS", &CRunOptions::defas, "0", "0", 0, 1e30),
    Real("DEFL", &CRunOptions::defl, "100u", "100u", 1e-15, 1e30),
    Real("DEFW", &CRunOptions::defw, "100u", "100u", 1e-15, 1e30),
    Real("DEFNRD", &CRunOptions::defnrd, "0", "0", 0, 1e30),
    Real("DEFNRS", &CRunOptions::defnrs, "0", "0", 0, 1e30),
    Real("DEFPD", &CRunOptions::defpd, "0", "0", 0, 1e30),
    Real("DEFPS", &CRunOptions::defps, "0", "0", 0, 1e30),
    Real("DIGDRVF", &CRunOptions::digdrvf, "2", "2", 1, 1e30),
    Real("DIGDRVZ", &CRunOptions::digdrvz, "20K", "20K", 1, 1e30),
    Int("DIGERRDEFAULT", kI, &CRunOptions::digerrdefault, "20", "20", 1, kIntMax),
    Int("DIGERRLIMIT", kI, &CRunOptions::digerrlimit, "0", "0", 0, kIntMax),
    Real("DIGFREQ", &CRunOptions::digfreq, "10GHz", "10GHz", 1, 1e30),
    Int("DIGINITSTATE", kI, &CRunOptions::diginitstate, "0", "0", 0, kIntMax),
    Int("DIGIOLVL", kI, &CRunOptions::digiolvl, "2", "2", 1, 5),
    Int("DIGMNTYMX", kI, &CRunOptions::digmntymx, "2", "2", 0, 5),
    // A minimum-to-typical factor of 0 would leave a delay given only as a minimum without a
    // typical value (typical = minimum / DIGMNTYSCALE): the factor must be positive.
    Real("DIGMNTYSCALE", &CRunOptions::digmntyscale, "0.4", "0.4", 1e-30, 1),
    Real("DIGOVRDRV", &CRunOptions::digovrdrv, "3", "3", 1, 1e30),
    // Inertial cancellation of digital outputs (a preference of the program; a run may set it).
    Int("DIGPULSEREJECT", kI, &CRunOptions::digpulsereject, "1", "1", 0, 1),
    Real("DIGTYMXSCALE", &CRunOptions::digtymxscale, "1.6", "1.6", 1, 1e30),
    Real("DIODE_MAX_IS", &CRunOptions::diodeMaxIs, "1e-6", "1e-6", 1e-25, 1e50),
    Real("GMIN", &CRunOptions::gmin, "1p", "1n", 1e-20, 1e30),
    Int("INTERPOLATION_ORDER", kI, &CRunOptions::interpolationOrder, "2", "3", 1, 5),
    Int("ITL1", kI, &CRunOptions::itl1, "100", "200", 1, kIntMax),
    Int("ITL2", kI, &CRunOptions::itl2, "50", "50", 1, kIntMax),
    Int("ITL4", kI, &CRunOptions::itl4, "10", "50", 1, kIntMax),
    Int("NOOUTMSG", kF, &CRunOptions::nooutmsg, "0", "0", 0, 1),
    Real("PIVREL", &CRunOptions::pivrel, "1m", "1m", 1e-50, 1),
    Real("PIVTOL", &CRunOptions::pivtol, ".1p", ".1p", 1e-50, 1),
    Real("RELTOL", &CRunOptions::reltol, "1m", "10m", 1e-50, 1),
    Real("SANDH_PRECISION", &CRunOptions::sandhPrecision, "1e-4", "1e-4", 1e-7, 0.001),
    Real("SD", &CRunOptions::sd, "2.58", "2.58", 1, 10),
    Int("SEED", kI, &CRunOptions::seed, "0", "0", -1, kIntMax),
    // TEMP is set in the analysis limits, not in the Global Settings dialog.
    {"TEMP", OptionType::kReal, &CRunOptions::temp, nullptr, "27", "27", 0, 500, false, false},
    Real("TNOM", &CRunOptions::tnom, "27", "27", 0, 50),
    Real("TRTOL", &CRunOptions::trtol, "7", "7", 1, 100),
    Int("TRYTOCOMPACT", kF, &CRunOptions::trytocompact, "0", "0", 0, 1),
    Real("VNTOL", &CRunOptions::vntol, "1u", "1m", 1e-30, 1e30),
    Int("WIDTH", kI, &CRunOptions::width, "80", "80", 10, 1000),
    Int("PRIVATEDIGITAL", kS, &CRunOptions::privateDigital, "0", "0", 0, 1),
    Int("PRIVATEANALOG", kS, &CRunOptions::privateAnalog, "1", "1", 0, 1),
    Int("PERFORM_M", kI, &CRunOptions::performM, "2", "2", 0, 10),
    Real("RMIN", &CRunOptions::rmin, "1u", "1u", 1e-30, 1e30),
    Real("R_NODE_GND", &CRunOptions::rNodeGnd, "1e12", "1e6", 1e-30, 1e30),
    Int("PATH_TO_GROUND", kS, &CRunOptions::pathToGround, "1", "1", 0, 1),
    Int("VOLTAGE_LOOP_CHECK", kS, &CRunOptions::voltageLoopCheck, "1", "1", 0, 1),
    Int("FLOATING_NODES_CHECK", kS, &CRunOptions::floatingNodesCheck, "0", "0", 0, 1),
    Int("NUMERIC_DERIVATIVE", kS, &CRunOptions::numericDerivative, "0", "0", 0, 1),
    Real("LTHRESH", &CRunOptions::lthresh, "1.5", "1.5", -1e30, 1e30),
    Real("LONE", &CRunOptions::lone, "3.5", "3.5", -1e30, 1e30),
    Real("LZERO", &CRunOptions::lzero, ".3", ".3", -1e30, 1e30),
    Real("CSHUNT", &CRunOptions::cshunt, "0", "0", 1e-25, 1e10, true),
    Real("RSHUNT", &CRunOptions::rshunt, "0", "0", 1e-25, 1e50, true),
    Real("RP_FOR_ISOURCE", &CRunOptions::rpForIsource, "0", "0", 1e-25, 1e50, true),
}};

static_assert(kOptionRowCount <= 64, "the set-by-statement marks of a run are one bit per row");

} // namespace

std::span<const OptionRow> OptionTable()
{
    return kRows;
}

const OptionRow* FindOptionRow(const char* keyword)
{
    if (!keyword)
        return nullptr;
    for (const OptionRow& row : kRows)
        if (std::strcmp(row.keyword, keyword) == 0)
            return &row;
    return nullptr;
}

const OptionRow* FindOptionRowBySlot(const CRunOptions& options, const void* slot)
{
    for (const OptionRow& row : kRows) {
        const void* address = row.realSlot ? static_cast<const void*>(&(options.*row.realSlot))
                                           : static_cast<const void*>(&(options.*row.intSlot));
        if (address == slot)
            return &row;
    }
    return nullptr;
}

int OptionRowIndex(const OptionRow* row)
{
    return row ? static_cast<int>(row - kRows.data()) : -1;
}

bool IsOptionSetByStatement(const CThread& run, int rowIndex)
{
    return rowIndex >= 0 && rowIndex < kOptionRowCount && ((run.optionsSetByStatement >> rowIndex) & 1u) != 0;
}

void MarkOptionSetByStatement(CThread& run, int rowIndex)
{
    if (rowIndex >= 0 && rowIndex < kOptionRowCount)
        run.optionsSetByStatement |= uint64_t{1} << rowIndex;
}

void ClearOptionSetMarks(CThread& run)
{
    run.optionsSetByStatement = 0;
}

double OptionDefaultValue(const char* text)
{
    // StrToValue reads the scale suffix and stops before the unit ("pA", "GHz"); a trailing 'C'
    // (".01pC") only raises its clock-cycle flag, which a default ignores.
    return StrToValue(text, nullptr, nullptr, nullptr);
}

void ApplyOptionDefaults(CRunOptions& options, bool power)
{
    for (const OptionRow& row : kRows) {
        const double value = OptionDefaultValue(power ? row.powerDefault : row.standardDefault);
        if (row.realSlot)
            options.*row.realSlot = value;
        else
            options.*row.intSlot = DoubleToInt(value);
    }
}

bool OptionValueInRange(const OptionRow& row, double value)
{
    if (row.type == OptionType::kInteger)
        value = DoubleToInt(value);
    if (row.zeroAllowed && value == 0.0)
        return true;
    return value >= row.minimum && value <= row.maximum;   // false for NaN
}
