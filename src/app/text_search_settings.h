// The settings of the text search: its options (section "Search Text": "Whole Word", "All Text
// Pages", "Search Up") and the histories of the texts searched for and put in (sections "Last Used
// Text Area Search Text" and "Last Used Text Area Replace Text"), and the histories of the search in
// schematics (sections "Last Used Schematic Search Text" and "Last Used Schematic Replace Text").
#pragma once
#include "app/settings_file.h"
#include "text/text_find.h"

class CRecentList;

// The options and the texts of the one search of the program.
CTextSearchOptions& TextSearchOptions();
// The texts searched for ("SEARCHTEXT_") and put in ("REPLACETEXT_"), newest first, ten entries.
CRecentList& SearchTextHistory();
CRecentList& ReplaceTextHistory();

int ExchangeSearchText(CSettingsFile* file);
int SerializeSearchTextHistory(CSettingsFile* file);
int SerializeReplaceTextHistory(CSettingsFile* file);
int SerializeSchematicSearchHistory(CSettingsFile* file);
int SerializeSchematicReplaceHistory(CSettingsFile* file);
// The default settings free the four histories (the options go back with the window settings).
void ResetTextSearchSettings();
