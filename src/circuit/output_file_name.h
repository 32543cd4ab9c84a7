// The names of the files an analysis writes next to its circuit.
#pragma once
#include <string>

class CCTDoc;

// The letters of an analysis kind in its output file names: "T", "A", "D", "H", "I", "S" for the
// kinds 0 to 5, "DA" and "DD" for the dynamic modes 6 and 7; "" for any other kind.
const char* AnalysisFileLetters(int kind);

// The output file of an analysis of the circuit: the circuit's path with its extension replaced by
// the letters of the analysis kind (while a dynamic mode is on, the mode's "DA" or "DD") and the
// suffix ("amp.cir" and "NO" during a transient give "amp.TNO"). With underscore the path's last '.'
// becomes '_' first ("amp_cir.TNO"). For the suffix "NO" a batch run's output name (when given)
// replaces the path; a batch name that has an extension is used as it is.
std::string FindCircuitFileName(const CCTDoc* document, int analysisKind, const char* suffix, bool underscore,
                                const std::string& batchOutputName = {});
