/*
 * Describes the simulation options as one constant table of rows and does its work by walking that
 * table. A row ties a keyword to a member of CRunOptions through a member pointer, with two
 * default texts, a range and a dialect mask, so defaults, range checks, lookups and the written
 * options statement all read the same data. A row's position is its identity: it indexes the
 * global setting texts and picks the row's bit in the run's set-by-statement marks. Values live in
 * the CRunOptions passed in, and the marks live in the CThread.
 */
#include "netlist/option_table.h"

#include "netlist/global_settings.h"
#include "support/number_text.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Largest value of an int32_t, the type of the integer slots; a double holds it exactly, so the
// range check at this limit does not round.
constexpr double kIntMax = 2147483647.0;

// The dialect sets of the translation.
constexpr uint32_t kAll = 0x143;        // SPICE 2G, PSpice, SPICE3, HSPICE and ours
// The same mask as kAll without bit 0x2, so a row carrying it is skipped when the statement is
// built for SPICE 2G alone.
constexpr uint32_t kNot2G = 0x141;      // PSpice, SPICE3, HSPICE and ours
constexpr uint32_t kSpice3H = 0x140;    // SPICE3 and HSPICE
constexpr uint32_t kOwn = kOptionDialectOwn;

// Fills the real slot and leaves the integer slot null. The functions below tell the two kinds of
// row apart by testing realSlot, so a row needs exactly one slot set. With zeroAllowed, 0 is
// accepted even though it lies below the minimum.
constexpr OptionRow Real(const char* keyword, double CRunOptions::*slot, const char* standard, const char* power,
                         double minimum, double maximum, uint32_t dialects, bool zeroAllowed = false)
{
    return {keyword, OptionType::kReal, slot, nullptr, standard, power, minimum, maximum, zeroAllowed, true, dialects};
}

// The type is passed in because integers, flags and switches share int32_t slots and differ in how
// they are written to the statement and checked for range.
constexpr OptionRow Int(const char* keyword, OptionType type, int32_t CRunOptions::*slot, const char* standard,
                        const char* power, double minimum, double maximum, uint32_t dialects)
{
    return {keyword, type, nullptr, slot, standard, power, minimum, maximum, false, true, dialects};
}

constexpr OptionType kI = OptionType::kInteger;
constexpr OptionType kF = OptionType::kFlag;
constexpr OptionType kS = OptionType::kSwitch;

// Row order matters beyond lookup: it is the order of the words in the statement, the index given
// to GlobalSettingText and the bit number of the marks. Inserting a row in the middle shifts all
// three for the rows behind it, and kOptionRowCount must grow with the table.
constexpr std::array<OptionRow, kOptionRowCount> kRows = {{
    Real("ABSTOL", &CRunOptions::abstol, "1pA", "1uA", 1e-18, 1, kAll),
    Real("CHGTOL", &CRunOptions::chgtol, ".01pC", "1nC", 1e-30, 1, kAll),
    Real("DEFAD", &CRunOptions::defad, "0", "0", 0, 1e30, kAll),
    Real("DEFAS", &CRunOptions::defas, "0", "0", 0, 1e30, kAll),
    Real("DEFL", &CRunOptions::defl, "100u", "100u", 1e-15, 1e30, kAll),
    Real("DEFW", &CRunOptions::defw, "100u", "100u", 1e-15, 1e30, kAll),
    Real("DEFNRD", &CRunOptions::defnrd, "0", "0", 0, 1e30, kNot2G),
    Real("DEFNRS", &CRunOptions::defnrs, "0", "0", 0, 1e30, kNot2G),
    Real("DEFPD", &CRunOptions::defpd, "0", "0", 0, 1e30, kNot2G),
    Real("DEFPS", &CRunOptions::defps, "0", "0", 0, 1e30, kNot2G),
    Real("DIGDRVF", &CRunOptions::digdrvf, "2", "2", 1, 1e30, kNot2G),
    Real("DIGDRVZ", &CRunOptions::digdrvz, "20K", "20K", 1, 1e30, kNot2G),
    Int("DIGERRDEFAULT", kI, &CRunOptions::digerrdefault, "20", "20", 1, kIntMax, kNot2G),
    Int("DIGERRLIMIT", kI, &CRunOptions::digerrlimit, "0", "0", 0, kIntMax, kNot2G),
    Real("DIGFREQ", &CRunOptions::digfreq, "10GHz", "10GHz", 1, 1e30, kNot2G),
    Int("DIGINITSTATE", kI, &CRunOptions::diginitstate, "0", "0", 0, kIntMax, kNot2G),
    Int("DIGIOLVL", kI, &CRunOptions::digiolvl, "2", "2", 1, 5, kNot2G),
    Int("DIGMNTYMX", kI, &CRunOptions::digmntymx, "2", "2", 0, 5, kNot2G),
    // A minimum-to-typical factor of 0 would leave a delay given only as a minimum without a
    // typical value (typical = minimum / DIGMNTYSCALE): the factor must be positive.
    Real("DIGMNTYSCALE", &CRunOptions::digmntyscale, "0.4", "0.4", 1e-30, 1, kNot2G),
    Real("DIGOVRDRV", &CRunOptions::digovrdrv, "3", "3", 1, 1e30, kNot2G),
    // Inertial cancellation of digital outputs (a preference of the program; a run may set it; no
    // translation writes it).
    Int("DIGPULSEREJECT", kI, &CRunOptions::digpulsereject, "1", "1", 0, 1, 0),
    Real("DIGTYMXSCALE", &CRunOptions::digtymxscale, "1.6", "1.6", 1, 1e30, kNot2G),
    Real("DIODE_MAX_IS", &CRunOptions::diodeMaxIs, "1e-6", "1e-6", 1e-25, 1e50, kOwn),
    Real("GMIN", &CRunOptions::gmin, "1p", "1n", 1e-20, 1e30, kAll),
    Int("INTERPOLATION_ORDER", kI, &CRunOptions::interpolationOrder, "2", "3", 1, 5, kOwn),
    Int("ITL1", kI, &CRunOptions::itl1, "100", "200", 1, kIntMax, kAll),
    Int("ITL2", kI, &CRunOptions::itl2, "50", "50", 1, kIntMax, kAll),
    Int("ITL4", kI, &CRunOptions::itl4, "10", "50", 1, kIntMax, kAll),
    Int("NOOUTMSG", kF, &CRunOptions::nooutmsg, "0", "0", 0, 1, kNot2G),
    Real("PIVREL", &CRunOptions::pivrel, "1m", "1m", 1e-50, 1, kAll),
    Real("PIVTOL", &CRunOptions::pivtol, ".1p", ".1p", 1e-50, 1, kAll),
    Real("RELTOL", &CRunOptions::reltol, "1m", "10m", 1e-50, 1, kAll),
    Real("SANDH_PRECISION", &CRunOptions::sandhPrecision, "1e-4", "1e-4", 1e-7, 0.001, kOwn),
    Real("SD", &CRunOptions::sd, "2.58", "2.58", 1, 10, kOwn),
    Int("SEED", kI, &CRunOptions::seed, "0", "0", -1, kIntMax, kOptionDialectHSpice | kOwn),
    // TEMP is set in the analysis limits, not in the Global Settings dialog.
    {"TEMP", OptionType::kReal, &CRunOptions::temp, nullptr, "27", "27", 0, 500, false, false, kOptionDialectSpice3},
    Real("TNOM", &CRunOptions::tnom, "27", "27", 0, 50, kAll),
    Real("TRTOL", &CRunOptions::trtol, "7", "7", 1, 100, kAll),
    Int("TRYTOCOMPACT", kF, &CRunOptions::trytocompact, "0", "0", 0, 1, kSpice3H),
    Real("VNTOL", &CRunOptions::vntol, "1u", "1m", 1e-30, 1e30, kAll),
    Int("WIDTH", kI, &CRunOptions::width, "80", "80", 10, 1000, kNot2G),
    Int("PRIVATEDIGITAL", kS, &CRunOptions::privateDigital, "0", "0", 0, 1, kOwn),
    Int("PRIVATEANALOG", kS, &CRunOptions::privateAnalog, "1", "1", 0, 1, kOwn),
    Int("PERFORM_M", kI, &CRunOptions::performM, "2", "2", 0, 10, kOwn),
    Real("RMIN", &CRunOptions::rmin, "1u", "1u", 1e-30, 1e30, kOwn),
    Real("R_NODE_GND", &CRunOptions::rNodeGnd, "1e12", "1e6", 1e-30, 1e30, kOwn),
    Int("PATH_TO_GROUND", kS, &CRunOptions::pathToGround, "1", "1", 0, 1, kOwn),
    Int("VOLTAGE_LOOP_CHECK", kS, &CRunOptions::voltageLoopCheck, "1", "1", 0, 1, kOwn),
    Int("FLOATING_NODES_CHECK", kS, &CRunOptions::floatingNodesCheck, "0", "0", 0, 1, kOwn),
    Int("NUMERIC_DERIVATIVE", kS, &CRunOptions::numericDerivative, "0", "0", 0, 1, kOwn),
    Real("LTHRESH", &CRunOptions::lthresh, "1.5", "1.5", -1e30, 1e30, kSpice3H),
    Real("LONE", &CRunOptions::lone, "3.5", "3.5", -1e30, 1e30, kSpice3H),
    Real("LZERO", &CRunOptions::lzero, ".3", ".3", -1e30, 1e30, kSpice3H),
    Real("CSHUNT", &CRunOptions::cshunt, "0", "0", 1e-25, 1e10, kOwn, true),
    Real("RSHUNT", &CRunOptions::rshunt, "0", "0", 1e-25, 1e50, kOwn, true),
    Real("RP_FOR_ISOURCE", &CRunOptions::rpForIsource, "0", "0", 1e-25, 1e50, kOwn, true),
}};

// The marks are made by shifting a 64-bit one by the row index, so 63 is the last index with a bit
// of its own.
static_assert(kOptionRowCount <= 64, "the set-by-statement marks of a run are one bit per row");

// The format must take a string and then a double. Text beyond 95 characters is cut off by
// snprintf.
std::string Formatted(const char* format, const char* key, double value)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, key, value);
    return buffer;
}

} // namespace

std::span<const OptionRow> OptionTable()
{
    return kRows;
}

// A mask of 0 selects every row; otherwise a row needs one bit in common with the mask. A row
// whose own mask is 0, such as DIGPULSEREJECT, is therefore written only for mask 0. The words are
// collected first and broken into lines afterwards.
std::string BuildOptionsStatement(const CRunOptions& options, int method, int width, uint32_t dialects)
{
    std::vector<std::string> words = {dialects == kOptionDialectHSpice ? ".OPTION" : ".OPTIONS", "ACCT", "LIST", "OPTS"};
    for (size_t i = 0; i < kRows.size(); ++i) {
        const OptionRow& row = kRows[i];
        if (dialects != 0 && (row.dialects & dialects) == 0)
            continue;
        // A std::string, so that the comparisons below compare characters and not pointers.
        const std::string key = row.keyword;
        if (row.realSlot) {
            const double value = options.*row.realSlot;
            // Only these two are left out at zero; DEFPD or DEFNRD at zero is still written.
            if ((key == "DEFAD" || key == "DEFAS") && value == 0.0)
                continue;
            std::string text = GlobalSettingText(static_cast<int>(i));
            if (text.empty())
                text = row.standardDefault;
            // The setting's text is kept only if it reads back as exactly the run's value. With
            // the text "1pA", an ABSTOL of 1e-12 gives ABSTOL=1pA, while 2e-12 gives ABSTOL=2e-12.
            // The %g form keeps six significant digits.
            if (StrToValue(text.c_str(), nullptr, nullptr, nullptr) != value)
                words.push_back(Formatted("%s=%g", key.c_str(), value));
            else
                words.push_back(key + "=" + text);
            continue;
        }
        const int value = options.*row.intSlot;
        // A flag is written only when on, since its bare keyword means on. A switch is written
        // either way, because its default may be on: PRIVATEANALOG for 1, PRIVATEANALOG=0 for 0.
        switch (row.type) {
        case OptionType::kFlag:
            if (value)
                words.push_back(key);
            break;
        case OptionType::kSwitch: words.push_back(value ? key : key + "=0"); break;
        default: words.push_back(key + "=" + std::to_string(value)); break;
        }
    }
    if (dialects == 0 || (dialects & (kOptionDialectSpice3 | kOptionDialectHSpice | kOptionDialectOwn)) != 0)
        words.push_back(std::string("METHOD=") + IntegrationMethodName(method));

    std::string statement;
    size_t lineLength = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (i == 0) {
            statement = word;
            // Lines break only between words, and a width of 0 or less never breaks. At width 80,
            // a line of 70 characters still takes a word of 9 (70 + 1 + 9 = 80), while one of 10
            // starts a continuation line. A word longer than the width stands whole on its own
            // line.
            lineLength = word.size();
        } else if (width > 0 && lineLength + 1 + word.size() > static_cast<size_t>(width)) {
            statement += "\n+ " + word;
            // The leading "+ " counts towards the new line's length.
            lineLength = 2 + word.size();
        } else {
            statement += " " + word;
            lineLength += 1 + word.size();
        }
    }
    return statement;
}

// The match is exact, case included, so the keyword must come in upper case as the table has it.
// Null or an unknown keyword gives null.
const OptionRow* FindOptionRow(const char* keyword)
{
    if (!keyword)
        return nullptr;
    for (const OptionRow& row : kRows)
        if (std::strcmp(row.keyword, keyword) == 0)
            return &row;
    return nullptr;
}

// Finds the row by address: slot must point to a member of this same options object, as a pointer
// into another CRunOptions matches nothing.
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

// The row must be an element of the table itself, since the index is a pointer difference; a
// copied OptionRow has none. Null gives -1, which the mark functions below accept and ignore, so a
// failed lookup can be passed straight on.
int OptionRowIndex(const OptionRow* row)
{
    return row ? static_cast<int>(row - kRows.data()) : -1;
}

bool IsOptionSetByStatement(const CThread& run, int rowIndex)
{
    // The range is tested before the shift, because shifting by a negative or too large count is
    // undefined.
    return rowIndex >= 0 && rowIndex < kOptionRowCount && ((run.optionsSetByStatement >> rowIndex) & 1u) != 0;
}

void MarkOptionSetByStatement(CThread& run, int rowIndex)
{
    if (rowIndex >= 0 && rowIndex < kOptionRowCount)
        run.optionsSetByStatement |= uint64_t{1} << rowIndex;
}

// Forgets only which options were set; the values in the run's options stay.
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

// Overwrites every slot, TEMP included, so it has to run before a statement's values are stored.
// The power set differs in a few rows: RELTOL goes from 1m to 10m and ITL1 from 100 to 200. The
// set-by-statement marks are not touched.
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
    // An integer option is judged by its converted value, the form in which an integer slot holds
    // it. Flags and switches are compared as given.
    if (row.type == OptionType::kInteger)
        value = DoubleToInt(value);
    // Lets 0 through where the minimum is positive: CSHUNT accepts 0 and 1e-25 to 1e10, but not
    // 1e-30.
    if (row.zeroAllowed && value == 0.0)
        return true;
    return value >= row.minimum && value <= row.maximum;   // false for NaN
}
