/*
 * Ties each section name of the settings file to the function that exchanges it, and defines the
 * handlers for the recent files, the recent components and the user's identity. Other code gets
 * the table through SettingsSections. A handler takes the open CSettingsFile, whose state tells it
 * whether to write, read or skip, and returns a status.
 */
#include "app/settings_file.h"
#include "app/ibis_session.h"

#include "app/component_files_section.h"
#include "app/component_palettes.h"
#include "app/component_search.h"
#include "app/global_settings_section.h"
#include "app/info_page_sections.h"
#include "app/palette_settings.h"
#include "app/part_model.h"
#include "app/panel_settings.h"
#include "app/path_settings.h"
#include "app/printer_settings.h"
#include "app/toolbar_layout.h"
#include "app/rainbow_colors.h"
#include "app/text_search_settings.h"
#include "app/shortcut_table.h"
#include "app/source_button_settings.h"
#include "app/stim_presets.h"
#include "app/text_styles.h"
#include "app/tospice_section.h"
#include "app/window_positions.h"
#include "app/window_settings.h"
#include "components/comp_libraries.h"
#include "app/standard_value_settings.h"
#include "support/recent_list.h"
#include "support/user_identity.h"

#include <strings.h>

#include <iterator>

namespace {

// One row for each section: the name as it stands in the file, then its handler. Changing a name
// means that a section stored under the old one no longer matches its row. A new section needs a
// row here and a handler of the same signature.
const SettingsSection kSections[] = {
    {"Main", ExchangeMain},
    {"Windows Pos", ExchangeWindowsPos},
    {"Global Settings", ExchangeGlobalSettings},
    {"Preferences", ExchangePreferences},
    {"Panels", ExchangePanels},
    {"Tabs", ExchangeTabs},
    {"ErrorBar", ExchangeErrorBar},
    {kLastLoadedFilesSection, SerializeRecentFiles},
    {"Current Files", ExchangeCurrentFiles},
    {"Palettes", ExchangePalettes},
    {"Printer", ExchangePrinter},
    {"Rainbow", ExchangeRainbow},
    {"Component Palette", ExchangeComponentPalette},
    {"Component Files", ExchangeComponentFiles},
    {kLastUsedComponentsSection, SerializeRecentComponents},
    {"ComponentSearch", FindSettingsSection},
    {"ModelSearch", ExchangeModelSearch},
    {"Master Style", ExchangeMasterStyle},
    {"Path Groups", ExchangePathGroups},
    {"ToSpice", ExchangeToSpiceSettings},
    {"Ondrix", ExchangeUserIdentity},
    {"Main Toolbar", ExchangeMainToolbar},
    {"Cir Default ToolBar", ExchangeCirToolbar},
    {"Txt Default ToolBar", ExchangeTxtToolbar},
    {"LBR Default ToolBar", ExchangeLbrToolbar},
    {"G2D Default ToolBar", ExchangeG2DToolbar},
    {"G3D Default ToolBar", ExchangeG3DToolbar},
    {"PFM Default ToolBar", ExchangePfmToolbar},
    {"MCL Default ToolBar", ExchangeMclToolbar},
    {"Tip", ExchangeTip},
    {"Search Text", ExchangeSearchText},
    {"Last Used Text Area Search Text", SerializeSearchTextHistory},
    {"Last Used Text Area Replace Text", SerializeReplaceTextHistory},
    {"Last Used Schematic Search Text", SerializeSchematicSearchHistory},
    {"Last Used Schematic Replace Text", SerializeSchematicReplaceHistory},
    {"Tool Bitmaps", ExchangeToolBitmaps},
    {"Shortcuts", ExchangeShortcuts},
    {"User Bitmaps", ExchangeUserBitmaps},
    {"Combinations", ExchangeCombinations},
    {"CirInfoPage", ExchangeCirInfoPage},
    {"TxtrInfoPage", ExchangeTxtrInfoPage},
    {"AttSettings", ExchangeSourceButtons},
    {"AttStimSettings", ExchangeStimButtons},
    {"IBIS", ExchangeIbis},
};

} // namespace

int SerializeRecentFiles(CSettingsFile* file)
{
    // When sections are being skipped, the recent list stays untouched and the result of
    // SkipSection is returned. The check has to come before Serialize, which works on the live
    // list.
    if (file->skipSections)
        return file->SkipSection();
    return RecentFiles().Serialize(file, 0);
}

int ExchangeUserIdentity(CSettingsFile* file)
{
    CUserIdentity& identity = UserIdentity();
    if (file->mode == kStreamWrite) {
        // A name never set is not written: it keeps following the login.
        if (identity.userName)
            file->WriteKey("UserName", identity.userName->c_str(), 0);
        if (identity.companyName)
            file->WriteKey("CompanyName", identity.companyName->c_str(), 0);
        return file->status;
    }
    // Only the names present in the section are replaced. A line with an empty value still sets
    // the name, to an empty text, so the next write includes it, unlike a name never set.
    return ReadKeyLines(file, [&](const char* key, const char* value) {
        // The name is cut to kUserIdentityLength bytes; substr accepts a shorter or empty text and
        // keeps it whole.
        if (strcasecmp(key, "UserName") == 0)
            identity.userName = std::string(value).substr(0, kUserIdentityLength);
        else if (strcasecmp(key, "CompanyName") == 0)
            identity.companyName = std::string(value).substr(0, kUserIdentityLength);
    });
}

int SerializeRecentComponents(CSettingsFile* file)
{
    // Follows the same pattern as SerializeRecentFiles, on the list of recent components.
    if (file->skipSections)
        return file->SkipSection();
    return RecentComponents().Serialize(file, 0);
}

const SettingsSection* SettingsSections(int* count)
{
    // The count comes from the array itself, so it follows when a row is added or removed. A
    // caller that does not want it may pass null.
    if (count)
        *count = static_cast<int>(std::size(kSections));
    // The table is static and constant: the pointer stays valid for the whole run and the caller
    // must not free it. No end marker closes the table, so a loop over it needs the count.
    return kSections;
}
