// The settings file "ondx.dat": a sectioned file whose sections belong to many owners. Each owner
// registers one section with one routine that writes the section (the header is already written)
// or reads its key lines up to the next header. This is the start of the registry; owners add their
// rows as they come.
#pragma once
#include "support/section_file.h"

#include <cstdint>

class CSettingsFile : public CSectionFile {
public:
    // Set while a load should leave the sections as they are: each routine then passes over its
    // section's lines (SkipSection) instead of reading them.
    int skipSections = 0;
    // Set while the component libraries loaded now stay as they are (a demonstration's end reads
    // the user's settings back over the same libraries): "Component Files" passes over its lines.
    int keepComponentLibraries = 0;
};

using SettingsRoutine = int (*)(CSettingsFile* file);

// Calls visit(key, value) for every key line of the current section up to the next header (a line
// without "=" gives the value ""); returns the file's status.
template <typename Visit>
int ReadKeyLines(CSettingsFile* file, Visit visit)
{
    while (file->IsKeyLine()) {
        char* key = nullptr;
        char* value = nullptr;
        file->SplitLine(&key, &value);
        if (key)
            visit(key, value ? value : "");
    }
    return file->status;
}

// One row of the registry: the section name (without brackets) and its routine.
struct SettingsSection {
    const char* name;
    SettingsRoutine routine;
};

constexpr const char* kLastLoadedFilesSection = "Last Loaded Files";
constexpr const char* kLastUsedComponentsSection = "Last Used Components";

// The rows registered so far, in the order of the sections in a written file.
const SettingsSection* SettingsSections(int* count);

// The settings routine of the recent-files section: skips the section when the settings file asks
// for that, else serializes the recent files (keys not prefixed).
int SerializeRecentFiles(CSettingsFile* file);

// The section of the components placed last (components/comp_libraries.h RecentComponents):
// "Max" and one key "COMPONENT_<n>" per entry, newest first; skipped as the recent files are.
int SerializeRecentComponents(CSettingsFile* file);

// The section "Ondrix": the user's identity (support/user_identity.h), "UserName" and
// "CompanyName"; a name never set is not written.
int ExchangeUserIdentity(CSettingsFile* file);
