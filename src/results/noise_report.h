// The noise report of an AC run with noise: at every frequency the squared noise voltage at the
// output of every noise mechanism of every noisy device, per family, with each device's total and the
// run's totals (ONOISE², ONOISE, the transfer function value and INOISE). The frequencies' reports
// are collected in a noise file of the run beside the circuit (<circuit>.NOISE_<case><n>, the lowest
// n naming no file) and copied into the numeric output with the operating-point report after the
// sweep; the file is removed then, and at the end of the run at the latest.
#pragma once
#include <string>

class CG2DDoc;
class CThread;

// The report of the present frequency into the run's noise file (opened at the first frequency). A
// file that cannot be made or written is reported once with its name and the failure; the run goes
// on without the noise report. 0, or 15055 after that message.
int PrintNoiseReport(CG2DDoc& document, CThread& run);
// The text of the present frequency's report (what PrintNoiseReport writes).
std::string NoiseReportText(const CG2DDoc& document, CThread& run);
// The noise file's lines into the run's report stream, then RemoveNoiseFile. A file never opened
// is neither copied nor removed.
void CopyNoiseFile(CThread& run);
// Closes and deletes the run's noise file.
void RemoveNoiseFile(CThread& run);
