/*
 * Keeps one shared text per option row and turns the texts into numbers when a run takes its
 * options. Setting a text does not check its value; parsing and clamping wait for
 * ApplyGlobalSettings, which writes a clamped value back to the shared text, so later runs read
 * the corrected one. A row's index in the option table is also its index in the texts. The lock is
 * not recursive, so code that holds it works on the texts directly and must not call the locking
 * accessors.
 */
#include "netlist/global_settings.h"

#include "netlist/option_table.h"
#include "netlist/run_object.h"
#include "support/number_text.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

#include <strings.h>

namespace {

// The texts are read by every run, from whichever thread reads its circuit, and written by the
// dialog and the settings file on the window thread: one lock keeps a text whole.
struct CGlobalSettingTexts {
    std::mutex lock;
    std::array<std::string, kOptionRowCount> texts;
    int defaultSet = kGlobalDefaultStandard;
};

// Built on the first call, by one thread only as C++ guarantees for a local static, so the lock
// exists before anyone takes it. The texts start out empty.
CGlobalSettingTexts& Texts()
{
    static CGlobalSettingTexts texts;
    return texts;
}

// The rows of the circuit checks, the digital timing and the numeric guards: their values are
// taken when a circuit is built, so an open analysis keeps what it was built with.
constexpr std::string_view kFixedDuringAnalysis[] = {
    "DIGDRVF",       "DIGDRVZ",        "DIGERRDEFAULT", "DIGERRLIMIT",     "DIGFREQ",
    "DIGINITSTATE",  "DIGIOLVL",       "DIGMNTYMX",     "DIGMNTYSCALE",    "DIGOVRDRV",
    "DIGPULSEREJECT", "DIGTYMXSCALE",  "DIODE_MAX_IS",  "GMIN",            "SANDH_PRECISION",
    "PRIVATEDIGITAL", "PRIVATEANALOG", "RMIN",          "R_NODE_GND",      "PATH_TO_GROUND",
    "VOLTAGE_LOOP_CHECK", "FLOATING_NODES_CHECK", "NUMERIC_DERIVATIVE", "LTHRESH", "LONE",
    "LZERO",         "CSHUNT",         "RSHUNT",        "RP_FOR_ISOURCE",
};

std::string Cut(const std::string& text)
{
    return text.size() > kGlobalSettingTextMax ? text.substr(0, kGlobalSettingTextMax) : text;
}

// Stores the text's value into the run's slot of the row, clamped; returns the corrected text when
// the value was clamped, else an empty text.
std::string StoreRow(const OptionRow& row, const std::string& text, CRunOptions& options)
{
    const double value = StrToValue(text.c_str(), nullptr, nullptr, nullptr);
    char corrected[40] = "";
    if (row.realSlot) {
        double stored = value;
        // An exact 0 skips both limits: with zeroAllowed and a minimum of 1e-12, 0 stays 0 while
        // 1e-15 becomes 1e-12.
        if (!(row.zeroAllowed && value == 0.0)) {
            if (!(stored >= row.minimum))   // NaN too
                stored = row.minimum;
            else if (stored > row.maximum)
                stored = row.maximum;
        }
        options.*row.realSlot = stored;
        if (stored != value)
            std::snprintf(corrected, sizeof corrected, "%g", stored);
    } else {
        const int asInt = DoubleToInt(value);
        const int lowest = DoubleToInt(row.minimum);
        const int highest = DoubleToInt(row.maximum);
        // Value and limits are compared as integers, so a fraction lost in the conversion alone
        // does not cause the text to be rewritten.
        const int stored = asInt < lowest ? lowest : asInt > highest ? highest : asInt;
        options.*row.intSlot = stored;
        if (stored != asInt)
            std::snprintf(corrected, sizeof corrected, "%d", stored);
    }
    return corrected;
}

} // namespace

// The position in names is the method number, so the order must match IntegrationMethodName.
int IntegrationMethodFromName(const char* text)
{
    static const char* const names[] = {"EULER", "GEAR", "TRAP"};
    if (!text)
        return -1;
    for (int method = 0; method < 3; ++method)
        if (strcasecmp(text, names[method]) == 0)
            return method;
    return -1;
}

const char* IntegrationMethodName(int method)
{
    return method == 0 ? "EULER" : method == 1 ? "GEAR" : "TRAP";
}

void ResetGlobalSettingsFlags(CThread& run)
{
    ClearOptionSetMarks(run);
    run.methodGiven = 0;
    run.optionVar1 = 0;
    run.optionVar2 = 0;
}

int GlobalSettingsDefaultSet()
{
    std::lock_guard guard(Texts().lock);
    return Texts().defaultSet;
}

void SetGlobalSettingsDefaultSet(int set)
{
    std::lock_guard guard(Texts().lock);
    Texts().defaultSet = set == kGlobalDefaultPower ? kGlobalDefaultPower : kGlobalDefaultStandard;
}

const char* GlobalSettingDefault(const OptionRow& row, int set)
{
    return set == kGlobalDefaultPower ? row.powerDefault : row.standardDefault;
}

std::string GlobalSettingText(int rowIndex)
{
    if (rowIndex < 0 || rowIndex >= kOptionRowCount)
        return {};
    std::lock_guard guard(Texts().lock);
    return Texts().texts[static_cast<size_t>(rowIndex)];
}

void SetGlobalSettingText(int rowIndex, const std::string& text)
{
    if (rowIndex < 0 || rowIndex >= kOptionRowCount)
        return;
    std::lock_guard guard(Texts().lock);
    // Only the length is limited here: a 15-character text loses its last character.
    Texts().texts[static_cast<size_t>(rowIndex)] = Cut(text);
}

int GlobalSettingRow(const char* keyword)
{
    if (!keyword)
        return -1;
    const auto rows = OptionTable();
    for (size_t i = 0; i < rows.size(); ++i)
        if (strcasecmp(rows[i].keyword, keyword) == 0)
            return static_cast<int>(i);
    return -1;
}

bool GlobalSettingChangeableInAnalysis(const OptionRow& row)
{
    // This comparison is case-sensitive, unlike the one in GlobalSettingRow: an entry spelled
    // differently from the table's keyword would leave its row changeable.
    for (std::string_view fixed : kFixedDuringAnalysis)
        if (fixed == row.keyword)
            return false;
    return true;
}

void ResetGlobalSettings(bool all)
{
    std::lock_guard guard(Texts().lock);
    const auto rows = OptionTable();
    // The selected default set plays no part here: the Standard text is used even while Power is
    // selected.
    for (size_t i = 0; i < rows.size(); ++i)
        if (all || Texts().texts[i].empty())
            Texts().texts[i] = rows[i].standardDefault;
}

void ApplyGlobalSettings(CThread& run, bool all, bool analysisCurrent)
{
    std::lock_guard guard(Texts().lock);
    const auto rows = OptionTable();
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string& text = Texts().texts[i];
        if (text.empty())
            text = rows[i].standardDefault;
        const OptionRow& row = rows[i];
        // With all set, neither the open analysis nor the .OPTIONS marks are consulted. Without
        // it, the marks count only while an analysis is current; otherwise the copy replaces what
        // .OPTIONS gave, so it has to come before those statements are applied.
        const bool copy = all || (row.hasDialogControl &&
                                  (!analysisCurrent || (GlobalSettingChangeableInAnalysis(row) &&
                                                        !IsOptionSetByStatement(run, static_cast<int>(i)))));
        if (!copy)
            continue;
        const std::string corrected = StoreRow(row, text, run.options);
        // The rewritten text fits the length limit: even a long %g result such as -1.23457e-308
        // has 13 characters.
        if (!corrected.empty())
            text = Cut(corrected);
    }
}
