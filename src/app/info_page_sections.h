// The settings file's "CirInfoPage" and "TxtrInfoPage" sections: the Info-page switches that new
// schematic and new text circuits start with (circuit/listing_settings.h), one key per switch in
// field order, "True" or "False". Reading takes "True" in any case as on and any other value as off;
// a key the section lacks keeps its switch.
#pragma once

class CSettingsFile;

int ExchangeCirInfoPage(CSettingsFile* file);
int ExchangeTxtrInfoPage(CSettingsFile* file);
// Both sets all on.
void ResetInfoPageDefaults();
