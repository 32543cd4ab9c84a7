#include "app/global_settings_section.h"

#include "app/settings_file.h"
#include "engine/transient_run.h"
#include "netlist/global_settings.h"
#include "netlist/option_table.h"
#include "netlist/run_object.h"

#include <strings.h>

void ApplyGlobalSettingsToAll()
{
    if (CThread* run = GetDefaultThread())
        ApplyGlobalSettings(*run, true);
}

void SetDefaultGlobalSettings()
{
    ResetGlobalSettings(true);
    SetGlobalSettingsDefaultSet(kGlobalDefaultStandard);
    TransientSettings.integrationMethod = 2;
}

int ExchangeGlobalSettings(CSettingsFile* file)
{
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
            if (const int row = GlobalSettingRow(key); row >= 0) {
                SetGlobalSettingText(row, text);
            } else if (strcasecmp(key, "METHOD") == 0) {
                if (const int method = IntegrationMethodFromName(text); method >= 0)
                    TransientSettings.integrationMethod = method;
            } else if (strcasecmp(key, "DEFAULT") == 0) {
                SetGlobalSettingsDefaultSet(strcasecmp(text, "Standard") == 0 ? kGlobalDefaultStandard
                                                                              : kGlobalDefaultPower);
            }
        });
    }
    ApplyGlobalSettingsToAll();
    return file->status;
}
