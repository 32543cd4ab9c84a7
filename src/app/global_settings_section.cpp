/*
 * Connects the Global Settings with the settings file, the dialog and the default run object. The
 * row texts and the default set are reached through the netlist functions, while the integration
 * method lives in TransientSettings and is handled separately at each step. Changing the settings
 * does not by itself update the default run: ExchangeGlobalSettings copies them over at its end,
 * and other callers use ApplyGlobalSettingsToAll.
 */
#include "app/global_settings_section.h"

#include "app/settings_file.h"
#include "engine/transient_run.h"
#include "netlist/global_settings.h"
#include "netlist/option_table.h"
#include "netlist/run_object.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

void ApplyGlobalSettingsToAll()
{
    // Without a default run object there is nothing to update.
    if (CThread* run = GetDefaultThread())
        ApplyGlobalSettings(*run, true);
}

std::vector<CGlobalSettingRow> GlobalSettingRows()
{
    std::vector<CGlobalSettingRow> rows;
    // Iterates by reference because OptionRowIndex is given the row's address, which must lie in
    // the table.
    for (const OptionRow& row : OptionTable())
        rows.push_back({OptionRowIndex(&row), row.keyword,
                        row.type == OptionType::kFlag || row.type == OptionType::kSwitch, row.hasDialogControl});
    return rows;
}

const char* GlobalSettingDefaultText(int rowIndex, int set)
{
    // The index is not checked here; it must come from the option table, as in CGlobalSettingRow.
    return GlobalSettingDefault(OptionTable()[static_cast<size_t>(rowIndex)], set);
}

std::string GlobalSettingPrompt(int rowIndex)
{
    const OptionRow& row = OptionTable()[static_cast<size_t>(rowIndex)];
    char text[200];
    if (row.type == OptionType::kFlag || row.type == OptionType::kSwitch) {
        // A missing default counts as off, like "0"; any other text is on.
        const auto state = [](const char* value) { return value && std::strcmp(value, "0") != 0 ? "on" : "off"; };
        std::snprintf(text, sizeof text, "%s: on or off. Standard Default %s, Power Default %s.", row.keyword,
                      state(row.standardDefault), state(row.powerDefault));
    } else {
        std::snprintf(text, sizeof text, "%s: from %g to %g%s. Standard Default %s, Power Default %s.", row.keyword,
                      row.minimum, row.maximum, row.zeroAllowed ? " (0 switches it off)" : "",
                      row.standardDefault ? row.standardDefault : "", row.powerDefault ? row.powerDefault : "");
    }
    return text;
}

int GlobalSettingsMethod()
{
    return TransientSettings.integrationMethod;
}

void SetGlobalSettingsMethod(int method)
{
    TransientSettings.integrationMethod = method;
}

std::string GlobalOptionsStatement()
{
    // A scratch run object takes the settings, so the default run stays untouched. TEMP is set
    // after the copy so that the copy cannot overwrite it.
    CThread values;
    ApplyGlobalSettings(values, true);
    values.options.temp = 27.0;
    return BuildOptionsStatement(values.options, TransientSettings.integrationMethod, values.options.width);
}

void SetDefaultGlobalSettings()
{
    ResetGlobalSettings(true);
    SetGlobalSettingsDefaultSet(kGlobalDefaultStandard);
    TransientSettings.integrationMethod = 2;
}

int ExchangeGlobalSettings(CSettingsFile* file)
{
    // A skipped section returns before the settings are read, written or copied.
    if (file->skipSections)
        return file->SkipSection();
    const auto rows = OptionTable();
    if (file->mode == kStreamWrite) {
        file->WriteKey("Default", GlobalSettingsDefaultSet() == kGlobalDefaultPower ? "Power" : "Standard", 0);
        ResetGlobalSettings(false);
        for (size_t i = 0; i < rows.size(); ++i)
            file->WriteKeyStr(rows[i].keyword, GlobalSettingText(static_cast<int>(i)));
        file->WriteKey("METHOD", IntegrationMethodName(TransientSettings.integrationMethod), 0);
    } else {
        ReadKeyLines(file, [&](const char* key, const char* text) {
            // Option rows are matched first; METHOD and DEFAULT are considered only when no row
            // claims the key.
            if (const int row = GlobalSettingRow(key); row >= 0) {
                SetGlobalSettingText(row, text);
            } else if (strcasecmp(key, "METHOD") == 0) {
                if (const int method = IntegrationMethodFromName(text); method >= 0)
                    TransientSettings.integrationMethod = method;
            } else if (strcasecmp(key, "DEFAULT") == 0) {
                // Any text other than Standard, in any letter case, selects the Power set.
                SetGlobalSettingsDefaultSet(strcasecmp(text, "Standard") == 0 ? kGlobalDefaultStandard
                                                                              : kGlobalDefaultPower);
            }
        });
    }
    ApplyGlobalSettingsToAll();
    return file->status;
}
