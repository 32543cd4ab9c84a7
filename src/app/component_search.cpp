/*
 * Keeps the Find Component dialog's settings for as long as the program runs, carries them to and
 * from the settings file, and turns definitions into detail texts and a list file. The settings
 * are one shared object that the dialog, the reset and the settings routine reach through
 * ComponentSearchSettings. Field words come from one table for writing and reading, so a saved
 * field reads back as the same field.
 */
#include "app/component_search.h"

#include "components/comp_def.h"
#include "components/comp_kind_table.h"
#include "components/comp_lib_file.h"
#include "platform/folders.h"
#include "support/status_codes.h"
#include "support/text_file.h"
#include "support/wait_dialog.h"

#include <strings.h>

#include <iterator>

namespace component_search {

// Runs parallel to kFieldNames: entry i of one belongs to entry i of the other, so both must
// change together.
constexpr CCompSearchField kFields[] = {CCompSearchField::Name, CCompSearchField::Shape, CCompSearchField::Definition,
                                        CCompSearchField::Memo, CCompSearchField::All};
constexpr const char* kFieldNames[] = {"Name", "Shape", "Definition", "Memo", "All"};

} // namespace component_search

using namespace component_search;

CCompSearchSettings& ComponentSearchSettings()
{
    static CCompSearchSettings settings;
    return settings;
}

void ResetComponentSearchSettings()
{
    // Assigns into the existing object, so references handed out earlier stay valid and see the
    // defaults.
    ComponentSearchSettings() = CCompSearchSettings{};
}

const char* SearchFieldName(CCompSearchField field)
{
    for (size_t i = 0; i < std::size(kFields); ++i)
        if (kFields[i] == field)
            return kFieldNames[i];
    return kFieldNames[0];
}

int FindSettingsSection(CSettingsFile* file)
{
    CCompSearchSettings& settings = ComponentSearchSettings();
    // One routine serves both directions, chosen by the stream's mode; lastText is not written.
    if (file->mode == kStreamWrite) {
        file->WriteBool("Beginning_of_Line", settings.beginningOfLine ? 1 : 0);
        file->WriteKey("Search_Field", SearchFieldName(settings.field), 0);
        return file->status;
    }
    return ReadKeyLines(file, [&](const char* key, const char* value) {
        if (strcasecmp(key, "Beginning_of_Line") == 0) {
            // Any word other than "True", in whatever case, turns the option off; a key that is
            // absent keeps the current setting.
            settings.beginningOfLine = strcasecmp(value, "True") == 0;
        } else if (strcasecmp(key, "Search_Field") == 0) {
            for (size_t i = 0; i < std::size(kFields); ++i)
                if (strcasecmp(value, kFieldNames[i]) == 0)
                    settings.field = kFields[i];
        }
    });
}

CCompDetails ComponentDetails(const CCompDef* definition)
{
    CCompDetails details;
    if (!definition)
        return details;
    details.shape = definition->GetShapeName();
    for (const CCompDef::ShapeAlias& alias : definition->aliases)
        details.shape += "," + alias.shape;
    // A kind outside the table leaves the definition text empty instead of indexing past the
    // table.
    if (IsCompKindRow(definition->compKind))
        details.definition = CompKindInfo(definition->compKind).name;
    if (const CCompLibFile* file = FindCompLibFileOf(definition))
        details.file = file->path;
    details.memo = definition->memo;
    return details;
}

int WriteFindListFile(const std::vector<const CCompDef*>& hits, std::string* path)
{
    const std::string target = MakeRootPath("Find.txt");
    // A folder that cannot be made fails the write, which says so.
    EnsureFolderOf(target);
    const int status = WriteWholeFile(target.c_str(), SearchListFileText(hits));
    if (status != kStatusOk) {
        WaitDialog(nullptr, 0, "E", status, target.c_str());
        // The message has just been shown, so the caller gets a status that says so rather than
        // the write's own; *path stays unchanged.
        return kStatusAlreadyReported;
    }
    if (path)
        *path = target;
    return kStatusOk;
}
