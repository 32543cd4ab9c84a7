// The saved buttons of the SPICE sources' pages in the settings file, section "AttSettings": per
// polarity ('V' voltage, 'I' current source), per function page "Pulse" to "Gaussian" and per button
// 1 to 5, the button's label ("%c.%s.Btn.%d") and the VALUE text it recalls ("%c.%s.Setting.%d",
// one key line per line of a text of several lines). The buttons themselves are the presets of
// app/component_params.h; button 0 ("Default") is never saved.
#pragma once
#include "app/settings_file.h"

// Writes the labels and texts that are not empty; reading first empties buttons 1 to 5 of every
// page of both polarities, then takes the keys the section holds (a button number outside 1 to 5,
// a page or polarity nobody knows, is passed over).
int ExchangeSourceButtons(CSettingsFile* file);
