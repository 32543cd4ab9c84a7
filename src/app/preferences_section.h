// The "Preferences" section of the settings file: one table of rows (key, variable, value form) in
// the order of the lines in the file, written or read by the field mechanism of the section file:
// the main window's placement and the warnings, the circuit defaults, the default records of the
// analysis, performance and Fourier plots (plots/plot_default_records.h and the curve styles of
// plots/curve_style.h), the 3D and model-program formats, the named colours and fonts, the status
// bar and the general number formats; then the 3D patch colour and the 16 custom colours.
#pragma once

class CSettingsFile;
struct CWindowSettings;

int ExchangePreferenceRows(CSettingsFile* file, CWindowSettings& settings);

// The SPICE dialect of texts that name none ("SpiceType"; 19601 to 19607, the dialect radio ids).
int& DefaultSpiceDialect();
