// The Transfer Function dialog's measurement of a circuit at its DC operating point, by finite
// differences: a nominal operating-point run and a second run with the input source's DC value
// raised by 1e-6 give the transfer function dY/dX (Y the output expression) and the input
// impedance (from the source's current for a voltage source, its voltage for a current source).
// The output impedance of an I(Vx) output comes from a run with Vx raised by 1e-6; that of a V(a)
// or V(a,b) output from two runs with a test source "BATBAT" between a and b (netlist/
// output_test_source.h), at the output's nominal value and 1e-6 above: 1e-6 over the change of its
// current, "0" when voltage sources hold the output already (no loop of sources is reported). The
// runs are Dynamic DC runs of the circuit without analysis windows (CWCOperatingPointCircuit);
// their messages are collected, not shown.
//
// The dialog's settings live in the circuit file's "TF" section: the expression history, the last
// input source name, the Place Text choice and the banner's position.
#pragma once
#include <limits>
#include <string>
#include <vector>

class CCTDoc;

// The grid-text flag of the transfer function's banner on a schematic.
constexpr int kTextTransferFunctionBanner = 0x40;

struct CTransferFunctionResults {
    std::string transferFunction;   // "%g", an error text or "Bad source."
    std::string inputImpedance;     // "%g", "inf" or empty
    std::string outputImpedance;    // "%g", "inf", "0", "NA", an error text or empty
    // The output impedance the text shows as "%g" (0 for "0"); NaN when it shows none.
    double outputImpedanceValue = std::numeric_limits<double>::quiet_NaN();
    bool failed = false;            // a run or an evaluation failed ("Bad source." is no failure)
    bool sourceFound = false;
};

// The measurement of the output expression against the named input source (a V or I element of
// the circuit). A run that fails gives its message as the transfer function's text.
CTransferFunctionResults MeasureTransferFunction(CCTDoc& circuit, const std::string& output, const std::string& input);

// The names of the circuit's V and I sources, in netlist order (from a run of the circuit); empty
// with the run's message in error when it can't be run.
std::vector<std::string> TransferFunctionSources(CCTDoc& circuit, std::string* error);

// The "TF" section of the circuit file.
struct CTransferFunctionSettings {
    std::vector<std::string> history;   // most recent first, at most 20
    std::string input;
    bool placeText = false;
    int bannerX = -1, bannerY = -1;
    bool present = false;               // the circuit has the section
};
CTransferFunctionSettings ReadTransferFunctionSettings(const CCTDoc& circuit);
// Writes the section (the circuit's next save keeps it).
void StoreTransferFunctionSettings(CCTDoc& circuit, const CTransferFunctionSettings& settings);
// Puts the expression first in the history (once, without regard to case).
void AddTransferFunctionHistory(CTransferFunctionSettings& settings, const std::string& expression);

// The report of the banner: "Output Expression =%s\r\nInput Source Name =%s" and a line for each
// result given (at most 299 characters).
std::string TransferFunctionBannerText(const std::string& output, const std::string& input,
                                       const CTransferFunctionResults* results);
// Places the report as the banner grid text on the first schematic page of the run section (its
// text replaced when it exists, else made at the remembered position or x = 16, y = 16 plus the
// text's height), or removes the banner when remove is set. Whether the circuit changed.
bool PlaceTransferFunctionBanner(CCTDoc& circuit, const std::string& text, bool remove, int textHeight);

// The text with the statement (".TF ..." or ".sens ...") in place of the outermost statements of
// its kind (their lines, continuation lines included; comment lines stay) at the first one's line,
// else before .END, else at the end.
std::string InsertSensOrTfStatement(const std::string& text, const std::string& statement);
// Writes ".TF output input" into the text of a text circuit as one undoable step ".TF Update"
// (nothing for an empty output or a text that stays the same). Whether the text changed.
bool WriteTfStatementIntoText(CCTDoc& circuit, const std::string& output, const std::string& input);
// Writes ".sens" with the outputs (each after a blank; empty ones left out) into the text of a text
// circuit as one undoable step ".Sens Update" (nothing without outputs or for a text that stays the
// same). Whether the text changed.
bool WriteSensStatementIntoText(CCTDoc& circuit, const std::vector<std::string>& outputs);
