// Model cards of types this program does not read (a VDMOS power MOSFET, a SPICE3 LTRA line) in
// included files and libraries: the run keeps them without a type, lookups by type pass them by, and
// a device that asks for one by name is told what it is.
#pragma once
#include <string>

class CThread;

// When an included file of the section or a library of the run holds a .MODEL card of the name
// (upper case) whose type keyword names no model type here, reports "Unknown model type" with the
// card's text, file and line and returns 15055; otherwise 0, and nothing is reported.
int ReportModelOfUnknownType(CThread& run, const std::string& name, int section);
