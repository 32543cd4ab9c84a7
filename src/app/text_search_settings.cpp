/*
 * Moves the text search options and four search histories between the program and its settings
 * file. ExchangeSearchText works directly on the options inside the window settings, in the
 * direction the file's mode gives. The histories serialize themselves unless the file is skipping
 * sections.
 */
#include "app/text_search_settings.h"

#include "app/window_settings.h"
#include "circuit/schematic_find.h"
#include "support/recent_list.h"

#include <strings.h>

#include <cstdlib>
#include <string>

namespace text_search_settings {

constexpr int kHistoryEntries = 10;

} // namespace text_search_settings

CTextSearchOptions& TextSearchOptions()
{
    return WindowSettings().textSearch;
}

CRecentList& SearchTextHistory()
{
    // The list is built on the first call and is the same object for the rest of the run, so
    // callers may keep the reference.
    static CRecentList history(text_search_settings::kHistoryEntries, "SEARCHTEXT_");
    return history;
}

CRecentList& ReplaceTextHistory()
{
    static CRecentList history(text_search_settings::kHistoryEntries, "REPLACETEXT_");
    return history;
}

int ExchangeSearchText(CSettingsFile* file)
{
    CTextSearchOptions& options = TextSearchOptions();
    struct Key {
        const char* name;
        // A pointer to member lets one table drive both writing and reading; a new option needs
        // one more row.
        int CTextSearchOptions::*value;
    };
    static constexpr Key kKeys[] = {{"Whole Word", &CTextSearchOptions::wholeWord},
                                    {"All Text Pages", &CTextSearchOptions::allTextPages},
                                    {"Search Up", &CTextSearchOptions::searchUp}};
    if (file->mode == kStreamWrite) {
        for (const Key& key : kKeys)
            file->WriteKey(key.name, std::to_string(options.*key.value).c_str(), 0);
        return file->status;
    }
    // An option whose key is absent keeps its present value. Any number but 0 becomes 1, and text
    // that does not start with a number becomes 0.
    return ReadKeyLines(file, [&](const char* name, const char* value) {
        for (const Key& key : kKeys)
            if (strcasecmp(name, key.name) == 0)
                options.*key.value = std::atoi(value) != 0 ? 1 : 0;
    });
}

int SerializeSearchTextHistory(CSettingsFile* file)
{
    // When sections are skipped the history stays as it is, and the result is that of the skip.
    if (file->skipSections)
        return file->SkipSection();
    return SearchTextHistory().Serialize(file, 0);
}

int SerializeReplaceTextHistory(CSettingsFile* file)
{
    if (file->skipSections)
        return file->SkipSection();
    return ReplaceTextHistory().Serialize(file, 0);
}

int SerializeSchematicSearchHistory(CSettingsFile* file)
{
    if (file->skipSections)
        return file->SkipSection();
    return SchematicSearchHistory().Serialize(file, 0);
}

int SerializeSchematicReplaceHistory(CSettingsFile* file)
{
    if (file->skipSections)
        return file->SkipSection();
    return SchematicReplaceHistory().Serialize(file, 0);
}

void ResetTextSearchSettings()
{
    ResetSearchHistories();
    SearchTextHistory().FreeAll();
    ReplaceTextHistory().FreeAll();
}
