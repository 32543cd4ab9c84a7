/*
 * Loads and saves the settings file and supplies the routines for several of its sections. The
 * table from SettingsSections ties a section name to a routine: saving runs the routines in table
 * order, loading picks them by the headers it meets. The routines serve both directions and
 * exchange their values with program-wide records such as WindowSettings(). Loading sets the
 * defaults first, so what the file does not mention keeps its default, and a failed read sets the
 * defaults again.
 */
#include "app/window_settings.h"

#include "support/demo_player.h"

#include "app/part_model.h"
#include "app/ibis_session.h"

#include "app/tospice_section.h"

#include "app/component_search.h"
#include "app/global_settings_section.h"
#include "app/info_page_sections.h"
#include "components/comp_libraries.h"
#include "app/option_items.h"
#include "app/path_settings.h"
#include "app/rainbow_colors.h"
#include "app/preferences_section.h"
#include "app/settings_file.h"
#include "app/standard_value_settings.h"
#include "app/startup_switches.h"
#include "app/text_search_settings.h"
#include "app/window_positions.h"
#include "platform/draw_styles.h"
#include "platform/folders.h"
#include "netlist/path_groups.h"
#include "plots/curve_style.h"
#include "plots/plot_default_records.h"
#include "support/date_time_text.h"
#include "support/program_info.h"
#include "support/recent_list.h"
#include "support/status_codes.h"
#include "support/user_identity.h"
#include "support/value_text.h"
#include "support/wait_dialog.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace {

constexpr const char* kSettingsFileType = "ONDX.DAT";
// Accepted when reading only; files are written with the type above.
constexpr const char* kOlderSettingsFileType = "OX5.DAT";
// The major number stands in the upper 16 bits and the minor in the lower, the same packing
// ExchangeMain uses for the version it reads.
constexpr uint32_t kSettingsVersion = (10u << 16) | 0u;   // 10.00

bool IsSectionHeader(const char* line)
{
    return line && line[0] == '[';
}

// The whole line must equal "[name]", in any case. Null means no routine knows the section, and
// the loader then skips it.
const SettingsSection* FindSection(const char* line)
{
    int count = 0;
    const SettingsSection* rows = SettingsSections(&count);
    for (int i = 0; i < count; ++i) {
        const std::string header = std::string("[") + rows[i].name + "]";
        if (strcasecmp(header.c_str(), line) == 0)
            return &rows[i];
    }
    return nullptr;
}

} // namespace

CWindowSettings& WindowSettings()
{
    // One record for the whole program. SetDefaultSettings assigns new contents to it, so
    // references taken earlier stay valid.
    static CWindowSettings settings;
    return settings;
}

int ExchangeMain(CSettingsFile* file)
{
    if (file->mode == kStreamWrite) {
        file->WriteHeader(kSettingsFileType, kSettingsVersion);
        file->WriteKey("ONDXVersion", ONDRIX_VERSION_TEXT, 0);
        // The pointer size tells a 64-bit program from a 32-bit one.
        file->WriteKey("exe", sizeof(void*) == 8 ? "64" : "32", 0);
        file->WriteKey("Language", LanguageSetting().c_str(), 0);
        file->WriteKey("EnglishShortcutKeys", WindowSettings().shortcuts.englishKeys ? "True" : "False", 0);
        return WriteMainPaths(file);
    }
    // Starts as false, so a section without a FILETYPE key is refused like one with a foreign
    // type. The verdict falls after the last key, which lets the keys come in any order.
    bool typeAccepted = false;
    const int status = ReadKeyLines(file, [&](const char* key, const char* value) {
        if (strcasecmp(key, "FILETYPE") == 0)
            typeAccepted = strcasecmp(value, kSettingsFileType) == 0 || strcasecmp(value, kOlderSettingsFileType) == 0;
        else if (strcasecmp(key, "VERSION") == 0) {
            int major = 0;
            int minor = 0;
            // "10.5" gives 10 * 65536 + 5 = 655365. A major number alone is enough and leaves the
            // minor at 0; text without a number leaves file->version as it was.
            if (std::sscanf(value, "%d.%d", &major, &minor) >= 1)
                file->version = (static_cast<uint32_t>(major) << 16) | static_cast<uint32_t>(minor);
        }
        else if (strcasecmp(key, "LANGUAGE") == 0)
            LanguageSetting() = value;
        else if (strcasecmp(key, "ENGLISHSHORTCUTKEYS") == 0)
            WindowSettings().shortcuts.englishKeys = strcasecmp(value, "True") == 0;
        else
            ReadMainPathKey(key, value);
        // The program's own description keys are read and passed over.
    });
    // A read error takes precedence over the verdict on the file type.
    if (status)
        return status;
    return typeAccepted ? kStatusOk : kStatusBadFormat;
}

int ExchangePreferences(CSettingsFile* file)
{
    return ExchangePreferenceRows(file, WindowSettings());
}

int ExchangeTip(CSettingsFile* file)
{
    CWindowSettings& settings = WindowSettings();
    if (file->mode == kStreamWrite) {
        file->WriteYesNo("Show", settings.showTips);
        file->WriteKey("Index", std::to_string(settings.tipIndex).c_str(), 0);
        return file->status;
    }
    return ReadKeyLines(file, [&](const char* key, const char* value) {
        // Any value other than "Yes" turns the tips off, while an Index that is not a number
        // becomes 0.
        if (strcasecmp(key, "Show") == 0)
            settings.showTips = strcasecmp(value, "Yes") == 0;
        else if (strcasecmp(key, "Index") == 0)
            settings.tipIndex = std::atoi(value);
    });
}

int ExchangeTabs(CSettingsFile* file)
{
    CTabSettings& tabs = WindowSettings().tabs;
    if (file->mode == kStreamWrite) {
        file->WriteYesNo("Show", tabs.show);
        file->WriteYesNo("Show Full Paths", tabs.showFullPaths);
        file->WriteYesNo("Show Icons", tabs.showIcons);
        // A position that is neither top nor bottom is written as an empty value, which the reader
        // passes over, so the setting in force before the read stays.
        file->WriteKey("Pos", tabs.position == kTabsTop ? "Top" : tabs.position == kTabsBottom ? "Bottom" : "", 0);
        file->WriteKey("Style", tabs.style == kTabsStyleTabs ? "Tabs" : tabs.style == kTabsStyleButtons ? "Buttons" : "",
                       0);
        return file->status;
    }
    return ReadKeyLines(file, [&](const char* key, const char* value) {
        // Worked out for every key, but used only by the three flags.
        const int yes = strcasecmp(value, "Yes") == 0;
        if (strcasecmp(key, "SHOW") == 0)
            tabs.show = yes;
        else if (strcasecmp(key, "SHOW FULL PATHS") == 0)
            tabs.showFullPaths = yes;
        else if (strcasecmp(key, "SHOW ICONS") == 0)
            tabs.showIcons = yes;
        else if (strcasecmp(key, "POS") == 0) {
            // Any other value keeps the setting.
            if (strcasecmp(value, "Top") == 0)
                tabs.position = kTabsTop;
            else if (strcasecmp(value, "Bottom") == 0)
                tabs.position = kTabsBottom;
        } else if (strcasecmp(key, "STYLE") == 0) {
            if (strcasecmp(value, "Tabs") == 0)
                tabs.style = kTabsStyleTabs;
            else if (strcasecmp(value, "Buttons") == 0)
                tabs.style = kTabsStyleButtons;
        }
    });
}

int ExchangeErrorBar(CSettingsFile* file)
{
    CErrorBarSettings& bar = WindowSettings().errorBar;
    // Built anew at each call because the rows hold the addresses of the live settings. The sizes
    // are passed without "&" since their names already stand for the first number of the pair.
    CFieldDesc rows[] = {
        {"Show", FD_YESNO, &bar.show},
        {"ClearOnRun", FD_YESNO, &bar.clearOnRun},
        {"ClearOnEdit", FD_YESNO, &bar.clearOnEdit},
        {"ShowHelp", FD_YESNO, &bar.showHelp},
        {"sizeHorz", FD_INT_PAIR, bar.sizeHorz},
        {"sizeVert", FD_INT_PAIR, bar.sizeVert},
        {"sizeFloat", FD_INT_PAIR, bar.sizeFloat},
    };
    return file->Exchange(nullptr, rows, static_cast<int>(std::size(rows)));
}

// With automatic loading off, the section is written without keys, so the next load finds no files
// to reopen. Reading does not look at that switch.
int ExchangeCurrentFiles(CSettingsFile* file)
{
    CWindowSettings& settings = WindowSettings();
    CCurrentFiles& current = settings.currentFiles;
    if (file->mode == kStreamWrite) {
        if (!settings.autoLoadLastFiles)
            return file->status;
        int written = 0;
        bool frontWritten = false;
        for (const CReopenFile& entry : current.files) {
            // A limit of 0 or less means no limit. With a limit of 3 and five files, File_0 to
            // File_2 are written.
            if (settings.autoLoadLastFilesSize > 0 && written >= settings.autoLoadLastFilesSize)
                break;
            char key[32];
            std::snprintf(key, sizeof key, "File_%d", written);
            file->WriteKey(key, entry.path.c_str(), 0);
            std::snprintf(key, sizeof key, "WP_%d", written);
            file->WritePlacement(key, &entry.placement);
            // Front is saved only when its file is among those written; a file cut off by the
            // limit could not be brought to the front.
            frontWritten = frontWritten || entry.path == current.front;
            ++written;
        }
        if (frontWritten)
            file->WriteKey("Front", current.front.c_str(), 0);
        return file->status;
    }
    // Cleared before reading, so that files from an earlier load do not mix with those of this
    // one.
    current = CCurrentFiles{};
    return ReadKeyLines(file, [&](const char* key, const char* value) {
        // Turns the number at the end of a key into a list entry and grows the list as needed, so
        // File_n and WP_n may come in either order. File_2 alone makes three entries, the first
        // two with empty paths. The pointer holds only until the next resize.
        const auto entry = [&](const char* number) -> CReopenFile* {
            char* end = nullptr;
            const long n = std::strtol(number, &end, 10);
            // Refuses a key without digits, with text after them, or with a negative number. The
            // upper bound keeps a damaged number from growing the list without measure.
            if (end == number || *end || n < 0 || n > 10000)
                return nullptr;
            if (current.files.size() < static_cast<size_t>(n) + 1)
                current.files.resize(static_cast<size_t>(n) + 1);
            return &current.files[static_cast<size_t>(n)];
        };
        if (strncasecmp(key, "FILE_", 5) == 0) {
            // Inside this branch the name file means the list entry and hides the settings file.
            if (CReopenFile* file = entry(key + 5))
                file->path = value;
        } else if (strncasecmp(key, "WP_", 3) == 0) {
            if (CReopenFile* file = entry(key + 3))
                ParseWindowPlacement(value, &file->placement);
        } else if (strcasecmp(key, "FRONT") == 0) {
            current.front = value;
        }
    });
}

// Puts the program-wide settings back to their defaults, across many modules. A setting added
// elsewhere needs its reset called here, or a value from an earlier load survives the next one.
// With keepLibrariesAndFolders the component libraries and the folders are left out.
void SetDefaultSettings(bool keepLibrariesAndFolders)
{
    WindowSettings() = CWindowSettings{};
    UserIdentity() = CUserIdentity{};
    // The stamps; the language is kept with the form chosen at start.
    DateTimeStamps().date = DateTimeStamps().time = 0;
    if (!keepLibrariesAndFolders)
        SetComponentLibraryPaths({});
    // The recent lists are emptied as well, even when the libraries and folders are kept.
    RecentFiles().FreeAll();
    RecentComponents().FreeAll();
    ResetComponentSearchSettings();
    ResetModelSearchTexts();
    ResetTextSearchSettings();
    ResetPaletteColors();
    ResetRainbowColors();
    ResetTextStylesToDefault();
    // The folders stay with the libraries: what runs meanwhile (a demonstration) reads and writes the
    // user's library and data folders, not the installed ones, which a user may not write.
    if (!keepLibrariesAndFolders)
        SetDefaultPaths(true);
    SetDefaultPreferences();
    ResetOptionsToDefault(kAllOptionPages);
    ResetSliderDefaults();
    ResetStandardValueSettings();
    ResetPlotDefaults();
    SetDefaultGlobalSettings();
    ResetToSpiceSettings();
    TheIbisSettings().inputFile.clear();
    TheIbisSettings().outputFile.clear();
    ResetWindowPositions();
    ResetInfoPageDefaults();
    DefaultSpiceDialect() = kDialectNone;
}

// The guarded way to save. An empty path, a batch run or a playing demonstration writes nothing
// and still returns kStatusOk, so the caller cannot tell a skipped save from a finished one.
// WriteSettingsFile has none of these conditions.
int SaveSettingsFile(const std::string& path)
{
    // A demonstration plays on settings of its own: the user's file is not written meanwhile.
    const CDemoPlayer* demo = GetDemoPlayer();
    if (path.empty() || BatchMode != kBatchModeNone || (demo && demo->IsPlaying()))
        return kStatusOk;
    return WriteSettingsFile(path);
}

// Shows its own message on failure and returns kStatusAlreadyReported, so that the caller need not
// show a second one.
int WriteSettingsFile(const std::string& path)
{
    CSettingsFile file;
    // The first start of a new user has no settings folder yet.
    EnsureFolderOf(path);
    if (int status = file.OpenOutput(path.c_str()); status != kStatusOk) {
        WaitDialog(nullptr, 0, "E", status, path.c_str());
        return kStatusAlreadyReported;
    }
    int count = 0;
    const SettingsSection* rows = SettingsSections(&count);
    int status = kStatusOk;
    // The first routine that fails ends the loop, and the sections after it are not written.
    for (int i = 0; i < count && status == kStatusOk; ++i) {
        file.WriteSection(rows[i].name);
        status = rows[i].routine(&file);
    }
    // Closed even after a failed section. The result of closing counts only when nothing failed
    // before, so the message names the first error.
    const int closed = file.Close();
    if (status == kStatusOk)
        status = closed;
    if (status != kStatusOk) {
        WaitDialog(nullptr, 0, "E", status, path.c_str());
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}

int LoadSettingsFile(const std::string& path, bool keepLibrariesAndFolders)
{
    // Must come before anything is read: the routines change only what they find in the file.
    SetDefaultSettings(keepLibrariesAndFolders);
    if (path.empty())
        return kStatusOk;
    CSettingsFile file;
    // A section routine receives nothing but the file, so the choice travels with it and has to be
    // set before the first routine runs.
    file.keepComponentLibraries = keepLibrariesAndFolders;
    if (file.OpenInput(path.c_str()) != kStatusOk)
        return kStatusOk;   // no file yet: the defaults
    int status = file.ReadLine();
    // A null or empty current line ends the loop. Nothing is read after a routine returns, so each
    // routine must leave curLine at the next header; one that stopped earlier would have its
    // remaining lines passed over as stray ones.
    while (status == kStatusOk && file.curLine && file.curLine[0]) {
        // Lines outside a known or skipped section, such as text before the first header, are
        // passed over.
        if (!IsSectionHeader(file.curLine)) {
            status = file.ReadLine();
            continue;
        }
        if (const SettingsSection* row = FindSection(file.curLine))
            status = row->routine(&file);
        else
            status = file.SkipSection();
    }
    file.Close();
    // Sections read before the failure have already changed the settings, so the defaults are set
    // once more instead of keeping a half-read mixture.
    if (status != kStatusOk)
        SetDefaultSettings(keepLibrariesAndFolders);
    else
        SetDefaultPaths(false);   // a list the file left empty takes its default
    // Runs after both outcomes, when the paths have their final values.
    ValidateImageOverrides();
    return status;
}
