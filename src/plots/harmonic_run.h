// The run-time state of a harmonic distortion run (analysis kind 3) and its steps.
//
//   RunHarmonicDistortion (plots/g2d_harmonic.cpp):
//       SetupDistortionSource   the fields checked, the input source, load and source resistors
//                                 bound, the frequency and level lists made
//       SetupTHDNNoise            the hidden AC noise run: the RMS output noise of every branch
//                                 (plots/thdn_noise.h)
//       Transient                 one case per (F, VIN), VIN fastest (CG2DCaseLoop::BuildStepValues
//                                 adds the two quantities; CG2DDoc::SetupCase programs the input
//                                 source SIN(0 VIN F) and the case's stop time cycles / F)
//         every accepted point    the output (the voltage across the load resistor) is kept from
//                                 0.75 of the stop time on; with a Steady State Tolerance the THD
//                                 of the last period is tested 15 periods after that and every 10
//                                 periods, and a change below the tolerance ends the case
//                                 (CTransientLoopState::settled)
//         end of a case           the spectrum of its last whole period (results/distortion_spectrum.h)
//       WriteHarmonicOutput       the distortion tables into <circuit>.HWNO
#pragma once
#include "plots/stepping_plan.h"
#include "results/distortion_measures.h"

#include <functional>
#include <string>
#include <vector>

class CG2DDoc;
class CThread;
struct CSpiceSource;
struct CResistorDevice;

// The stepped quantities a distortion run reserves: its frequency and its input level.
constexpr int kHarmonicFrequencyQuantity = 50;
constexpr int kHarmonicLevelQuantity = 51;

struct CHarmonicRun {
    bool active = false;             // a harmonic distortion run is in progress
    std::string inputSource;
    std::string loadResistor;
    std::string sourceResistor;      // "" for none
    bool currentSource = false;      // the input source is a current source ("sin.ia")
    int harmonicCount = 7;           // Highest Harmonic in THD (at least 2)
    int cycles = 50;                 // Max Simulation Cycles (at least 4)
    double tolerance = 0.0;          // Steady State Tolerance; 0 runs every case to its end
    double stepRatio = 1e-3;         // Time Step Ratio: the largest step in periods
    std::vector<double> frequencies;
    std::vector<double> levels;

    // The case in progress.
    double frequency = 0.0;
    double level = 0.0;
    double stopTime = 0.0;
    double windowEnd = 0.0;          // the end of the analysed period; 0 the stop time
    int lastCheck = 5;               // periods since 0.75 of the stop time at the last test
    double lastThd = 0.0;
    bool tested = false;             // a steady-state test ran in this case
    int loadNodes[2] = {0, 0};
    const struct CSpiceSource* source = nullptr;   // the input source of the case's netlist
    std::vector<double> times;
    std::vector<double> values;
    std::vector<double> inputCurrents;   // through the input source, at the same times

    std::vector<CDistortionBranch> branches;   // per case, in case order
    std::vector<double> noise;                 // per case: the RMS output noise of the noise run
    std::vector<int> unsettledCases;           // cases tested but never steady
};

// The transient run of every frequency and input level of the fields, the spectrum of each case's
// last period and the distortion tables of <circuit>.HWNO. 0 or a status.
int RunHarmonicDistortion(CG2DDoc& doc);
// Checks the fields and binds the run; fills the lists. 0, or 15055 after the message.
int SetupDistortionSource(CG2DDoc& doc, CThread& run);
// The output noise of every case (SetupTHDNNoise). 0 or its status.
int RunHarmonicNoise(CG2DDoc& doc, CThread& run);
// The frequency and level quantities of the run, after the user's stepped quantities.
void AppendHarmonicSteps(const CHarmonicRun& h, std::vector<CBoundStep>& steps);
// Programs the input source and the stop time of the case with this frequency and level.
int ApplyHarmonicCase(CG2DDoc& doc, CThread& run, double frequency, double level);
// An accepted point of the case: keeps the output, then CheckSteadyState.
void TakeHarmonicPoint(CG2DDoc& doc, CThread& run);
// The steady-state test at an accepted point (the kept output's last period): true, with the
// case's analysed period set to its last whole one (windowEnd), when the THD changed by no more
// than the tolerance since the last test.
bool CheckSteadyState(CG2DDoc& doc, CThread& run);
// The end of a case: its spectrum into the branch of the case.
void FinishHarmonicCase(CG2DDoc& doc, CThread& run, int status);
// After the run: the tables into the numeric output file; the steady-state messages. 0 or a status.
int WriteHarmonicOutput(CG2DDoc& doc, CThread& run);

// The field helpers the harmonic and the intermodulation run share.
namespace distfields {
std::string Trimmed(const std::string& text);
// Reports a message of the table at a field of the limits, its %s replaced by the argument. 15055.
int ReportField(CThread& run, int field, int id, const std::string& argument = {});
// The named source when it is a sine source of the run; null otherwise.
CSpiceSource* SineSource(CThread& run, const std::string& name);
CResistorDevice* Resistor(CThread& run, const std::string& name);
// The first sine source of the run, "" without one.
std::string FirstSineSource(CThread& run);
// The values of a frequency or level field by its step method: a list of values, or
// "High[,Low[,Step]]" stepped linearly or by a factor; one value (or two in Log) makes the method
// List. 0, or 15055 after the field's message (emptyMessage when the field gives no value).
int FieldValues(CG2DDoc& doc, CThread& run, int field, int* method, std::vector<double>& values, int emptyMessage);
// A count field's value, truncated. 0 or the status of its message.
int EvalCount(CG2DDoc& doc, CThread& run, int field, int* value);
// The load resistor of the field (its name and nodes) and the source resistor of the other ("" for
// "none"). 0, or 15055 after the field's message.
int BindResistors(CG2DDoc& doc, CThread& run, int loadField, int sourceField, std::string& load, int nodes[2],
                  std::string& source);
// The values of the user's stepped quantities (and the temperature list) in a case: " R1=2K ...".
std::string SteppedCaseText(const CG2DDoc& doc, int caseIndex);
// The resistances of a case's load and (when named) source resistor, as the run left them; the
// values stay as given for a resistor the run does not have.
void ReadTerminations(CThread& run, const std::string& loadName, const std::string& sourceName, double& load,
                      double& source, bool& hasSource);
// The noise of a case's branch: its entry of the noise run's values, the last one beyond them.
double CaseNoise(const std::vector<double>& noise, size_t index);
// The numeric output file of a distortion kind (its main header and limits as the output options
// say, then the tables' text made with the delimiter). 0, or kStatusAlreadyReported after the
// message of a file that could not be written.
int WriteDistortionFile(CG2DDoc& doc, CThread& run, int analysis,
                        const std::function<std::string(char separator)>& tables);

// A distortion kind's steps of its run.
struct CDistortionRunSteps {
    std::function<int(CThread&)> setup;         // checks the fields and binds the run; 0 or a status
    std::function<int(CThread&)> noise;         // the output noise of every case; 0 or a status
    std::function<std::string()> inputSource;   // the input source the cases program
    std::function<double()> firstStopTime;      // the run's time range before its first case
    std::function<int(CThread&)> write;         // the tables after the run; 0 or a status
    std::function<void()> end;                  // clears the run's state, on every path
};
// The run of a distortion kind: the netlist when there is none yet, the set-up, the noise run, the
// transient cases and the tables; the input source gets its own waveform back and the run state ends.
int RunDistortion(CG2DDoc& doc, const CDistortionRunSteps& steps);
} // namespace distfields
