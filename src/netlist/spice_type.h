// The SPICE type (dialect) of a text source that does not know it yet.
#pragma once

class CTextFile;

// The program's default SPICE type for texts that name none; 19607 (kDialectNone) when there is no
// default, in which case such texts are taken as ambiguous (19606).
extern int DefaultSpiceType;

// The SPICE type of the source: the type of the run it belongs to; else the type a ";$SpiceType="
// comment names in the last 22 bytes of its text (a file stream is read there and put back where it
// was); else DefaultSpiceType, and 19606 when that is 19607 too.
int DetermineSpiceType(const CTextFile& source);
