// The test circuits of the component parameters dialog's characteristic plot, without windows. For
// the part being edited, its kind and the plot chosen, a builder writes a small circuit around a
// copy of the part (its name, value and model name, with the model's statement as the dialog holds
// it), the analysis that sweeps it, the range fields the analysis takes and the plot rows:
//
//   Diode        "If vs. Vf", "Ir vs. Vr"   V1 across the diode, swept (DC)
//   bipolar      "Ic vs. Vce"               VCC swept, IB stepped (DC); "DC Current Gain" (DC),
//                "Vce Saturation Voltage"   IC swept, a tenth of it into the base (DC),
//                "Beta vs. Frequency"       IB with an AC part into the base (AC); a thermal
//                                           transistor's thermal pin held at 27 by V3
//   JFET, GaAsFET "Vds vs. Id"              VDD swept, VGS stepped (DC)
//   MOSFET       "Vds vs. Id"               VDD swept, VGS stepped (DC); BSIM levels get 3 V ranges;
//                                           a thermal MOSFET's thermal pin on a node of its own
//   K (core)     "BH"                       a 1 Hz sine through 0.2 ohm into one turn on the core,
//                                           H(L1) in oersted against B(L1) in gauss (transient)
//   IGBT         "Ic vs. Vce"               VDD swept, VG stepped (DC)
//   Battery, VSpice, ISpice, Isource  "Voltage vs. Time", "Current vs. Time": the waveform over
//                two periods (transient)
//   Pulse source, Sine source  "Voltage vs. Time": the model's waveform over two periods (transient)
//   User source, WAV File Source  "Voltage vs. Time": the curve of its file over the time it plays
//   NFV, NFI     "Plot": the function over the circuit's transient Time Range (transient)
//   Opamp        "Bode Plot": the open-loop gain in dB over 0.1 Hz to 1 GHz (AC)
//   Laplace (LF...), frequency-table (LT...) and z-domain (ZLF...) sources  "Bode" (AC, with a
//                marker at every point), "Step Response" (transient): the LAPLACE, FREQ or ZEXP
//                function driven by a step
//   STIM, FSTIM, DIGITAL SWITCH, DIGITAL STATE  "State vs. Time": the state of every output over
//                the circuit's transient Time Range (transient)
//   R, L, C      "Impedance vs. F"          an AC source across the part, the magnitude of its Z() (AC)
//
// The circuit runs in a hidden text circuit of its own (CCharacteristicRun): the edited circuit is
// never touched, and what the run reports is kept as text for the plot pane instead of being shown.
#pragma once
#include "netlist/limit_fields.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CAnalysisSession;
class CCTDoc;
class CG2DDoc;
class CTxtDoc;

// The plot choices of a component kind (the entries of the plot-choice box); none for a kind
// without a characteristic plot.
std::vector<std::string> CharacteristicPlotChoices(int kind);

// The part as the test circuit copies it.
struct CCharacteristicPart {
    int kind = 0;
    std::string name;        // PART
    // The value: VALUE (a diode's area, a MOSFET's "L=2u W=20u" ...), a passive part's RESISTANCE,
    // INDUCTANCE or CAPACITANCE, a Laplace source's LAPLACE (the frequency-table and z-domain
    // sources' FREQ and ZEXP are read from the attributes).
    std::string value;
    std::string modelName;
    std::string modelText;   // the model's .MODEL statement; empty when the dialog holds none
    // The .DEFINE and .PARAM statements of the part's section, which the model and value may use.
    std::string defines;
    // The model's parameters as the dialog's grid shows them (name, text; "UNDEFINED" when not given).
    std::vector<std::pair<std::string, std::string>> modelParams;
    // The Time Range of the transient analysis of the part's circuit ("" when it has none), which a
    // function source's plot spans.
    std::string timeRange;
    // Its Maximum Time Step ("" when not given) and its Operating Point option, which a digital
    // stimulus's plot takes.
    std::string timeStep;
    bool operatingPoint = false;
    // A STIM part's .define as the dialog edits it, which comes before the section's .DEFINE of the
    // name its COMMAND gives.
    std::string stimulusDefine;
    // The number of the part's pins (a stimulus's outputs).
    int pinCount = 0;
    // The part's attributes (name, value): a file source's FILE, EXPRESSION, CHANNEL, SCALE and
    // REPEAT, a z-domain source's ZEXP and CLOCK FREQUENCY, a stimulus's FORMAT and COMMAND ...
    std::vector<std::pair<std::string, std::string>> attributes;
    // The folder of the circuit file, beside which a file source's FILE is looked for first (then in
    // the data folders, as the run looks for it).
    std::string folder;
};

struct CTestPlotRow {
    std::string x, y, xRange, yRange;
    uint16_t flags = 0;   // kRowDisplayA: linear X axis, kRowDisplayB: linear Y axis
};

// A test circuit: its netlist, the analysis (0 transient, 1 AC, 2 DC), the range fields that differ
// from the analysis defaults ("" keeps a default), the sweep methods and the plot rows.
struct CTestCircuit {
    std::string netlist;
    int analysis = 2;
    std::array<std::string, kLimitFieldMax> fields;
    int acMethod = 2;
    int dcMethod[2] = {0, 0};
    bool operatingPoint = false;
    std::string title;
    std::vector<CTestPlotRow> rows;
    // Data Points: a marker at every point the run stored (the Bode plot of a Laplace, table or
    // z-domain source, whose points are the frequencies of its transform).
    bool dataPoints = false;
};

// The test circuit of the part for the choice (an index of CharacteristicPlotChoices): "" and the
// circuit, or the text that says why there is none (a kind without a plot, a plot not built here,
// a part whose kind needs a model and names none: "No Model Name Given.").
std::string BuildTestCircuit(const CCharacteristicPart& part, int choice, CTestCircuit& circuit);

// "%EThe values in the Variable 1 Range field must be positive." (a diode's forward plot).
constexpr int kMsgDiodeRangeNegative = 5490;

// Ranges of the user's own (range texts by field id, as the plot's analysis held them) put into the
// test circuit of the choice in place of its builder's. A diode's forward plot ("If vs. Vf") sweeps
// positive voltages only: every '-' of its Variable 1 Range is removed, in the circuit and in texts.
// True when it was, so that the caller can say so (kMsgDiodeRangeNegative).
bool TakeUserRanges(const CCharacteristicPart& part, int choice, std::array<std::string, kLimitFieldMax>& texts,
                    CTestCircuit& circuit);

// A test circuit run in a hidden text circuit of its own. The messages of the run are collected,
// not shown, so that the plot pane can say what went wrong.
class CCharacteristicRun {
public:
    CCharacteristicRun();
    ~CCharacteristicRun();
    CCharacteristicRun(const CCharacteristicRun&) = delete;
    CCharacteristicRun& operator=(const CCharacteristicRun&) = delete;

    // Builds the hidden circuit of the test circuit and runs its analysis to its end. 0, or the
    // status of the failure with its messages in Messages().
    int Run(const CTestCircuit& circuit);
    // The finished analysis (its plots hold the curves); null before a run that succeeded.
    CG2DDoc* Analysis() const { return analysis_; }
    // What the run reported, one message a line.
    const std::string& Messages() const { return messages_; }
    // The hidden circuit of the last run (its analysis stays open until the next run); null before.
    const CCTDoc* Circuit() const;

private:
    std::unique_ptr<CTxtDoc> circuit_;
    std::unique_ptr<CAnalysisSession> session_;
    CG2DDoc* analysis_ = nullptr;
    std::string messages_;
};

// The .DEFINE and .PARAM statements (with their "+" lines) of the text pages of the circuit's
// section, one a line, in page order.
std::string SectionDefineLines(CCTDoc& doc, int section);

// The Time Range of the circuit's own transient analysis; "" when it has none.
std::string TransientTimeRange(const CCTDoc& doc);
// Its Maximum Time Step ("" when not given) and its Operating Point option.
std::string TransientTimeStep(const CCTDoc& doc);
bool TransientOperatingPoint(const CCTDoc& doc);

// The Y value of a plot's curve at x in one of its branches, between the points around x; false
// when the branch holds no point or x lies outside it.
bool CurveValueAt(CG2DDoc& analysis, int plot, int branch, double x, double* y);
