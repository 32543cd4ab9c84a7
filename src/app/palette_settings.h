// The settings file's "Palettes" section: the 64 palette colours, of which a read sets only the
// user's 48 (16..63).
#pragma once

class CSettingsFile;

// Writes "PALETTE_0" .. "PALETTE_63", or reads the section's lines: keys "PALETTE_<n>" (any case)
// with n in 16..63 set that entry, as "#RRGGBB" in files of version 9.0 and later, as a decimal
// colour value in older ones; other keys and entries are passed over without a message.
int ExchangePalettes(CSettingsFile* file);
