// The search of the Find Component dialog, without windows: the definitions of every loaded
// component library whose name, shape, kind or memo holds a text (components/comp_libraries.h
// SearchComponents), their list lines and details, the list file "Find.txt", and the dialog's
// settings kept across openings and in the settings section "ComponentSearch".
#pragma once
#include "app/settings_file.h"
#include "components/comp_libraries.h"

#include <string>
#include <vector>

struct CCompDef;

// Kept across openings: "Beginning_of_Line" and "Search_Field" in the settings, and the last search
// text in memory only (for callers that ask for it).
struct CCompSearchSettings {
    bool beginningOfLine = false;
    CCompSearchField field = CCompSearchField::Name;
    std::string lastText;
};
CCompSearchSettings& ComponentSearchSettings();
// The settings routine of "ComponentSearch": "Beginning_of_Line" (True or False) and
// "Search_Field" ("Name", "Shape", "Definition", "Memo", "All"; another value leaves the field).
int FindSettingsSection(CSettingsFile* file);
// The default settings: from the beginning of nothing, the name searched, no text remembered.
void ResetComponentSearchSettings();

// The field's word in the settings and on its radio button.
const char* SearchFieldName(CCompSearchField field);

// The details of a definition the dialog shows beside its preview: the shape name (or
// "AutoMacro") followed by "," and each alias's shape, the kind's display name, the path of the
// library file that holds it and the memo. All empty for no definition.
struct CCompDetails {
    std::string shape;
    std::string definition;
    std::string file;
    std::string memo;
};
CCompDetails ComponentDetails(const CCompDef* definition);

// "Make File": the list written into "Find.txt" in the program's root folder, one line per hit
// (the name, a blank and the memo). 0 and the path in *path; a file that cannot be written is
// reported with its status and path and gives 15055.
int WriteFindListFile(const std::vector<const CCompDef*>& hits, std::string* path);
