// Names of the SPICE dialects a text may be written in: 19601 "SPICE2G", 19602 "PSPICE",
// 19603 "SPICE3", 19604 "HSPICE", 19605 "ONDXSPICE", 19606 "AMBIGUOUS"; 19607 is no dialect.
#pragma once

// The name of a dialect code; null for 19607 and any other value.
const char* SpiceTypeName(int dialect);
// The code of a name (any case); 19607 for any other text.
int SpiceTypeFromName(const char* name);
