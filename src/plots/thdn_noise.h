// The output noise of a distortion run for THD+N, SNR and SINAD and the N measures of
// intermodulation distortion.
//
// Before its cases a harmonic or intermodulation run makes an AC noise run of a hidden copy of its
// circuit (a circuit document "<circuit>.tmp" of its own, never shown): the noise range field swept
// logarithmically over 1000 points, the temperature field, the distortion run's stepped quantities
// and Monte Carlo settings, the input source as the noise input and the load resistor's nodes as the
// noise output, one row SD(ONOISE*ONOISE) (the output noise power integrated over frequency). The
// root of each case's integral at the end of the band is the RMS output noise voltage of the
// distortion branches of that case.
#pragma once
#include <string>
#include <vector>

class CG2DDoc;
class CThread;

constexpr int kMsgThdnNoNoise = 31790;
constexpr int kMsgThdnNoNoiseRun = 31791;

struct CThdnNoiseRequest {
    int kind = 0;                  // the distortion kind (kAnalysisHarmonic or kAnalysisIntermodulation)
    int rangeField = 0;            // its Noise Frequency Range field
    int temperatureField = 0;      // its Temperature field
    std::string inputSource;
    std::string loadResistor;
    int loadNodes[2] = {0, 0};
    // Distortion branches per case of the noise run: the frequencies times the levels of a case (1
    // when the quantities step together).
    size_t repeats = 1;
};

// Runs the hidden noise run; noise gets the RMS output noise voltage of every distortion branch in
// case order. The distortion document stays the current analysis of its circuit. 0, the noise run's
// status, or 15055 after the message of a run that gave no noise.
int SetupTHDNNoise(CG2DDoc& doc, CThread& main, const CThdnNoiseRequest& request, std::vector<double>& noise);
