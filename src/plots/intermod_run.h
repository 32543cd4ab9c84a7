// The run-time state of an intermodulation distortion run (analysis kind 4) and its steps.
//
//   RunIntermodDistortion (plots/g2d_intermod.cpp):
//       SetupIntermodSource      the fields checked; the input source, load and source resistors
//                                 and the LO source bound; F1, F2, the F1/F2 level ratio, the F2
//                                 levels and the common period T of F1, F2 and FL
//       SetupTHDNNoise            the hidden AC noise run: the RMS output noise of every branch
//                                 (plots/thdn_noise.h)
//       Transient                 one case per F2 level (CG2DCaseLoop::BuildStepValues adds the
//                                 level quantity; CG2DDoc::SetupCase programs the input source with
//                                 the two tones, ratio x level at F1 and level at F2, and the
//                                 case's stop time cycles x T)
//         every accepted point    the output (the voltage across the load resistor) and the input
//                                 current are kept over the last common period
//         end of a case           the spectrum of the last common period, its lines 1/T apart
//       WriteIntermodOutput       the distortion tables into <circuit>.IWNO
#pragma once
#include "plots/stepping_plan.h"
#include "results/intermod_measures.h"

#include <string>
#include <vector>

class CG2DDoc;
class CThread;
struct CSpiceSource;

struct CIntermodRun {
    bool active = false;             // an intermodulation distortion run is in progress
    std::string inputSource;
    std::string loadResistor;
    std::string sourceResistor;      // "" for none
    bool currentSource = false;      // the input source is a current source ("sin.ia")
    double f1 = 0.0;
    double f2 = 0.0;
    double ratio = 1.0;              // F1/F2 Level Ratio: the F1 tone's amplitude over the F2 level
    double lo = 0.0;                 // the LO source's frequency, 0 without one
    int cycles = 4;                  // Max Simulation Cycles (at least 4): common periods per case
    double stepRatio = 1e-3;         // Time Step Ratio: the largest step in periods of F2
    double period = 0.0;             // the common period of F1, F2 and FL
    std::vector<double> levels;      // the F2 levels

    // The case in progress.
    double level = 0.0;
    double stopTime = 0.0;
    int loadNodes[2] = {0, 0};
    const CSpiceSource* source = nullptr;   // the input source of the case's netlist
    std::vector<double> times;
    std::vector<double> values;
    std::vector<double> inputCurrents;

    std::vector<CIntermodBranch> branches;   // per case, in case order
    std::vector<double> noise;               // per case: the RMS output noise of the noise run
    // Cases whose last common period had too few points for their spectrum.
    struct CFailedCase {
        int index;
        int points;
        int lines;
    };
    std::vector<CFailedCase> failedCases;
};

// The common period of F1, F2 and FL (0 for none): F1's period added up until a whole number of
// F2's periods (and of FL's) fits, at most 1000000 times. 0 also when F1 >= F2 or either is 0.
double FindCommonPeriod(double f1, double f2, double fl);

// The transient run of every F2 level, the spectrum of each case's last common period and the
// distortion tables of <circuit>.IWNO. 0 or a status.
int RunIntermodDistortion(CG2DDoc& doc);
// Checks the fields and binds the run; fills the level list. 0, or 15055 after the message.
int SetupIntermodSource(CG2DDoc& doc, CThread& run);
// The output noise of every case (SetupTHDNNoise). 0 or its status.
int RunIntermodNoise(CG2DDoc& doc, CThread& run);
// The level quantity of the run, after the user's stepped quantities.
void AppendIntermodSteps(const CIntermodRun& im, std::vector<CBoundStep>& steps);
// Programs the input source's two tones and the stop time of the case with this F2 level.
int ApplyIntermodCase(CG2DDoc& doc, CThread& run, double level);
// An accepted point of the case: keeps the output and the input current of the last period.
void TakeIntermodPoint(CG2DDoc& doc, CThread& run);
// The end of a case: its spectrum into the branch of the case.
void FinishIntermodCase(CG2DDoc& doc, CThread& run, int status);
// After the run: the tables into the numeric output file. 0 or a status.
int WriteIntermodOutput(CG2DDoc& doc, CThread& run);
