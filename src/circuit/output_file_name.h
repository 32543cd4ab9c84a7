// The names of the files an analysis writes next to its circuit.
#pragma once
#include <string>

class CCTDoc;

// The output file of the running analysis: the circuit's path with its extension replaced by the
// analysis letters ("T", "A", "D", "H", "I", "S"; "DA" and "DD" while a dynamic mode is on) and the
// suffix ("amp.cir" and "NO" during a transient give "amp.TNO"). With underscore the path's last '.'
// becomes '_' first ("amp_cir.TNO"). For the suffix "NO" a batch run's output name (when given)
// replaces the path; a batch name that has an extension is used as it is.
std::string FindCircuitFileName(const CCTDoc* document, const char* suffix, bool underscore,
                                const char* batchOutputName = nullptr);
