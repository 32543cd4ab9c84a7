// The statements of a macro as the component parameters dialog reads them (its .HELP lines).
#pragma once
#include <string>

class CCTDoc;

// The statements of the macro named, found as CCTDoc::GetMacroParamList finds it (its file beside
// the circuit or in the library folders, else a macro section of the circuit of that name): its text
// pages' lines and its grid texts, each ending in a line feed; "" when the macro is found nowhere.
std::string MacroStatements(const CCTDoc& doc, const std::string& macroName);
