// Macro circuits kept in files of their own (.MAC, .CIR next to the circuit or in the library
// folders): the netlist generation opens such a file as a schematic document and copies its content.
#pragma once

// Installs the opener the netlist generation calls for a macro file (start-up).
void InstallMacroDocuments();
