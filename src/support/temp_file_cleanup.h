// Temporary files that must not outlive the program: a file written under a temporary name and
// renamed into place when complete is listed here while it exists, and an interrupt or termination
// signal removes every listed file before the program ends as the signal says.
#pragma once
#include <string>

// Lists a temporary file; the slot to forget it by, or -1 when the table is full or the path too
// long (the file then stays behind after a signal, as before).
int ListTemporaryFile(const char* path);
// Makes the temporary file of a mkostemp template (the name is filled in) and lists it, with the
// stop signals held back meanwhile, so that no signal finds the file made but not yet listed. The
// open descriptor (-1 and errno when it cannot be made); *slot is the list's slot or -1.
int MakeListedTemporaryFile(std::string& nameTemplate, int flags, int* slot);
// Takes the file of the slot off the list (after it was renamed or removed); -1 is ignored.
void ForgetTemporaryFile(int slot);
// Installs the handler of SIGINT, SIGTERM and SIGHUP: it removes the listed files, then raises the
// signal again with its default action. Start-up calls it once.
void InstallTemporaryFileCleanup();
// While on (a batch run of the command line), the first of these signals only asks the run to stop:
// the keyboard poll reads Esc from then on, and the batch writes its report and ends. A second
// signal ends the program at once, as above.
void StopAtFirstSignal(bool on);
// The signal that asked the run to stop, 0 for none.
int StopSignal();
// The name of SIGINT, SIGTERM or SIGHUP ("SIGTERM").
const char* StopSignalName(int signal);
