#include "netlist/spice_translation.h"

int SpiceWriteDialect = kDialectPSpice;

namespace {

CSpiceTextTranslation* g_translation = nullptr;

} // namespace

void SetSpiceTextTranslation(CSpiceTextTranslation* translation) { g_translation = translation; }

CSpiceTextTranslation* GetSpiceTextTranslation() { return g_translation; }
