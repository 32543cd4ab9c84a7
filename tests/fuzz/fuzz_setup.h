// What the harnesses need before their first input: the program's own wiring, a private scratch
// folder as the working folder and library-index cache (no input reaches the user's files), and
// the console presenter writing into /dev/null (the harnesses look for crashes, not messages; the
// messages are still formatted). The scratch folder is removed when the process ends normally.
// Also the steps several harnesses share: an input written as a file of the scratch folder, a file
// read back whole, a circuit generated as a run does, a source curve looked up, and a round trip's
// two texts compared.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class CCTDoc;
struct CSourceCurve;

// Installs the program's services once; aborts when one is missing (a harness that cannot run
// everything must not pass quietly). Returns the scratch folder.
const char* PrepareFuzzProcess();

// Writes the bytes into the named file of the scratch folder, replacing it; returns its path.
std::string WriteFuzzFile(const char* name, const uint8_t* data, size_t size);
// The whole content of a file; empty when it cannot be read.
std::string ReadFuzzFile(const std::string& path);

// Generates the opened circuit into the run's devices and checks them against their models at the
// start temperature, as a run does before its analysis (no analysis runs).
void GenerateFuzzCircuit(CCTDoc& circuit);
// Closes and deletes an opened circuit.
void CloseFuzzCircuit(CCTDoc* circuit);

// Looks a read source curve up before its first point, at each point, between points and after its
// last point, as a source walks it.
void LookUpFuzzCurve(const CSourceCurve& curve);

// A waveform file's text read by one of the sources' text readers, its first curve and the one
// named "V(OUT)", each read curve looked up as a source walks it.
using FuzzCurveReader = bool (*)(const std::string& text, const std::string& name, CSourceCurve& curve,
                                 std::string& reason);
void ReadFuzzCurves(const uint8_t* data, size_t size, FuzzCurveReader read);

// A written text that, read back and written again, must come back the same: when the second
// differs the harness aborts (a finding) after naming what and the first offset that differs; both
// texts are left in the scratch folder (mismatch-first, mismatch-second).
void RequireSameText(const char* what, const std::string& first, const std::string& second);
