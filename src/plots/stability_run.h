// The run-time state of a document's stability analysis (plots/g2d_stability.cpp): the probe values
// of each case's first test, the loop-gain curve of the case in its second test, and the steps that
// form them. The AC sweep runs twice per case, the stepped quantity LOOP_GAIN at 1 (the first
// test) for every case, then at 2 (the second test).
#pragma once
#include "support/complex_math.h"

#include <vector>

class CG2DDoc;
class CThread;

class CStabilityRun {
public:
    // The display options start as the preferences give them.
    explicit CStabilityRun(CG2DDoc& document);
    CStabilityRun(const CStabilityRun&) = delete;
    CStabilityRun& operator=(const CStabilityRun&) = delete;

    // The probe name and method of the settings for the run's generation, which makes the probe they
    // name the test circuit; a method other than "Middlebrook" or "Tian" becomes "Tian".
    void ShareStabilitySettings(CThread& run);
    // Binds the probe the settings name in the run (11230 no name, 11231 no such probe: 15055 after
    // the message).
    int FindLoopGainProbe(CThread& run);
    // The loop-gain plots a row of the analysis does not draw yet, each made as a row after the
    // user's: dB(LoopGain) and ph(LoopGain) over F, Im(LoopGain) over Re(LoopGain); a made row prints
    // unless a printing row has one of its columns already.
    void LoopGainPlots();
    // A stability analysis starts: no test values, no curve.
    void Clear();
    // The cases of one test (the user's stepped and temperature cases).
    int StabilityCaseCount() const;
    // Where the run stands: the test (1 or 2) and the user case of the stepping case in progress.
    int StabilityTest() const;
    int StabilityCase() const;
    // A case's test starts: its first-test values (first test) or its loop-gain curve (second) begin anew.
    void BeginStabilityTest();
    // The probe values of the present point; in the second test the loop gain too.
    int StoreStabilityPoint(CThread& run, double frequency);
    void AcceptStabilityPoint(CThread& run, double frequency);
    // The margins and crossings of a case from its loop-gain curve, into the document's results.
    void CalcStabilityMeasures(int caseIndex);
    // The printed rows that read the results of the case (STABILITY_GM, PM_RE ...) evaluated again
    // at every point once the case's margins are known. 0 or a reported status.
    int FillStabilityRows(CThread& run, int caseIndex);

    struct CLoopGainSample {
        double frequency = 0.0;
        CComplex vOl, iVinj, middlebrook;
    };
    struct CLoopGainPoint {
        double frequency = 0.0;
        CComplex value;
    };
    std::vector<std::vector<CLoopGainSample>> loopGainFirstTests;   // per case
    std::vector<CLoopGainPoint> loopGainCurve;                      // of the case in its second test

    // What the window shows of the margins: the 0 dB and -180 degree lines, the margin arrows, the
    // open-loop texts ("Margin Text") and the Nyquist texts ("Nyquist Text"), and whether each kind
    // of text has been placed since the run began.
    struct CStabilityDisplay {
        bool marginLine = true;
        bool marginArrow = true;
        bool marginText = true;
        bool nyquistText = true;
        bool openLoopTextsPlaced = false;
        bool nyquistTextsPlaced = false;
    } display;

private:
    CG2DDoc& doc_;
};
