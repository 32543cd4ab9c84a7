/*
 * Keeps one program-wide translation record and moves it to and from the settings file. Two tables
 * tie a key text to a bool field, so writing and reading go through the same rows, while the
 * dialect number is handled by itself between them. The exchange routine takes its direction from
 * file->mode. Reading changes only the fields whose keys occur in the section; the others hold
 * what they had before.
 */
#include "app/tospice_section.h"

#include "app/settings_file.h"

#include <strings.h>

#include <cstddef>
#include <cstdlib>
#include <string>

namespace {

// The pointer to member lets one loop serve every bool field of the record, whichever table the
// row stands in.
struct FlagKey {
    const char* key;
    bool SpiceTranslateSettings::*flag;
};

// The saved fields in the order of the section; SpiceType stands after TF.
constexpr FlagKey kLeadingFlags[] = {{"Transient", &SpiceTranslateSettings::transient},
                                     {"AC", &SpiceTranslateSettings::ac},
                                     {"DC", &SpiceTranslateSettings::dc},
                                     {"TF", &SpiceTranslateSettings::tf}};
constexpr FlagKey kTrailingFlags[] = {{"Report", &SpiceTranslateSettings::report},
                                      {".Options", &SpiceTranslateSettings::options},
                                      {"Expand SUBCKT", &SpiceTranslateSettings::expandSubckt},
                                      {"Make SUBCKT", &SpiceTranslateSettings::makeSubckt},
                                      {"Add To Nom.Lib", &SpiceTranslateSettings::addToNomLib},
                                      {"Full Model Statements",
                                       &SpiceTranslateSettings::fullModelStatements}};
constexpr const char* kSpiceTypeKey = "SpiceType";

// True means the key belonged to this table, even when the flag did not change; false lets the
// caller try the next table.
template <size_t N>
bool ReadFlag(const FlagKey (&rows)[N], const char* key, const char* value,
              SpiceTranslateSettings& settings)
{
    for (const FlagKey& row : rows)
        if (strcasecmp(key, row.key) == 0) {
            // atoi gives 0 for text without a leading number: "1" and "2" set the flag, "0", "Yes"
            // and an empty value clear it.
            settings.*row.flag = std::atoi(value) != 0;
            return true;
        }
    return false;
}

} // namespace

SpiceTranslateSettings& SavedSpiceTranslateSettings()
{
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static SpiceTranslateSettings settings;
    return settings;
}

int ExchangeToSpiceSettings(CSettingsFile* file)
{
    SpiceTranslateSettings& settings = SavedSpiceTranslateSettings();
    if (file->mode == kStreamWrite) {
        for (const FlagKey& row : kLeadingFlags)
            file->WriteKey(row.key, settings.*row.flag ? "1" : "0", 0);
        file->WriteKeyStr(kSpiceTypeKey, std::to_string(settings.spiceType));
        for (const FlagKey& row : kTrailingFlags)
            file->WriteKey(row.key, settings.*row.flag ? "1" : "0", 0);
        return file->status;
    }
    return ReadKeyLines(file, [&](const char* key, const char* value) {
        if (ReadFlag(kLeadingFlags, key, value, settings) ||
            ReadFlag(kTrailingFlags, key, value, settings))
            return;
        if (strcasecmp(key, kSpiceTypeKey) == 0) {
            const int type = std::atoi(value);
            // A number out of range leaves the dialect that was set before.
            if (type >= kSpice2G && type <= kSpiceOndrix)
                settings.spiceType = type;
        }
    });
}

void ResetToSpiceSettings()
{
    SpiceTranslateSettings& settings = SavedSpiceTranslateSettings();
    settings.transient = true;
    settings.spiceType = kSpicePSpice;
    settings.expandSubckt = true;
}
