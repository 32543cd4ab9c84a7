// The composition root: the one place where the layers of the core are connected.
//
// Lower layers reach the services of higher ones (the run driver's engine steps, the circuit
// documents' runs, the batch runner, the headless shell ...) through small seams that are
// filled here, in one fixed order. The program calls InstallCore() once before it reads its command
// line; every test program calls it before its first test (tests/common/core_environment.cpp), so
// tests run the same wiring as the program.
//
// A required service that is still missing after installation is a start-up failure, never a
// silent no-op at run time: InstallCore() answers which ones are missing and the program stops.
#pragma once
#include <string>

// Installs every service of the core. Returns true when all required services are present;
// otherwise false with the missing services' names in *missing (comma separated).
bool InstallCore(std::string* missing = nullptr);

// Checks the required services without installing anything: true when none is missing, otherwise
// false with their names in *missing.
bool CheckCoreServices(std::string* missing);

// Releases what InstallCore allocated (the expression scratch slots).
void ReleaseCore();

// Start-up, after the settings file is read: loads the shape libraries, then (as the component
// libraries load on first use) the title-block libraries, then the package library. A damaged
// section or line of a library is shown with its file and line and the rest loads; a library that
// cannot be read is shown and dropped. Returns 0, or the status of a set that could load no file at
// all (already shown).
int LoadProgramLibraries();
