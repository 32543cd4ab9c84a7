// The choices of the SPICE text translation as the settings file keeps them: the section "ToSpice"
// holds the dialect and the flags of the translation (support of the dialog and of the batch line
// "/TRANSLATE"), one program-wide record. A batch translation starts from it; the words of its
// line then choose on top of it.
#pragma once
#include "circuit/spice_translate.h"

class CSettingsFile;

// The program-wide record (the subcircuit name and pins are not saved: they last until the
// program ends).
SpiceTranslateSettings& SavedSpiceTranslateSettings();

// The section routine: writes or reads "Transient", "AC", "DC", "TF", "SpiceType", "Report",
// ".Options", "Expand SUBCKT", "Make SUBCKT", "Add To Nom.Lib" and "Full Model Statements", in
// this order (keys read in any case; a SpiceType that names no dialect, and unknown keys, are
// passed over).
int ExchangeToSpiceSettings(CSettingsFile* file);

// The settings set to their defaults: Transient on, the PSpice dialect, Expand SUBCKT on; the
// other fields stay.
void ResetToSpiceSettings();
