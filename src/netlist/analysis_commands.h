// The analysis commands of a SPICE text circuit (.TRAN, .AC, .NOISE, .DC, .TEMP, .MC, .PSS, .STEP,
// .WATCH, .WCASE, .PLOT, .PRINT) and the analysis limits, reached through the interface the
// analysis document answers (netlist/analysis_statement_target.h): the handlers of CThread read them
// into the limits when an analysis is set up, and CThread::WriteAnalysisCommands writes the limits
// of the analysis that was run back into the text.
//
// Reading: while a run object is generated for a run (analysisCommandsIgnored set) the limits window
// is the master and the handlers do nothing, except .TEMP and .WCASE. .PLOT and .PRINT are kept until
// the whole text is read (CThread::ApplyPlotStatements), so that the rows of all statements are known
// before equal rows are merged and the plot groups numbered.
//
// Writing: every statement of the current kind outside .SUBCKT blocks is deleted (continuation lines
// too, comment lines and empty lines stay), and the new statements go where the last analysis
// statement of the kind stood, else before .END, else at the end.
#pragma once
#include <string>
#include <vector>

class CThread;
class CTokenTable;

// At the end of a SPICE text read for an AC run: a .NOISE that gave no sweep while the text has no
// .AC runs over the analysis limits' frequency range, and a warning at its line says so.
void ReportNoiseWithoutSweep(CThread& run);

// Messages of the analysis commands.
constexpr int kMsgDistoInPlot = 10911;        // "%WCan't use DISTO in print/plot statement."
constexpr int kMsgIllegalAnalysis = 10917;    // "%EIllegal analysis type %s."
constexpr int kMsgIllegalWatchChar = 10950;   // "%EIllegal character in .Watch %c."
constexpr int kMsgUpdatingSpiceFile = 17920;  // "Updating Spice file."
constexpr int kMsgSweepStepSign = 29993;      // "%EThe step of the sweep of '%s' leads away from its end value."
constexpr int kMsgSweepTooLong = 29994;       // "%EThe sweep of '%s' has more than 10000000 points."
constexpr int kMsgRunTooLong = 29937;         // "%EThe %s asks for %s points (%s), more than 10000000."

// The most values one DC sweep variable may take, and the most points of one run (the product of
// two DC sweeps, the printed points of a .TRAN, the frequencies of a .AC): a range with more is
// refused before it runs (its points and their stored values would not fit in memory, nor end in
// a useful time).
constexpr int kMaxSweepPoints = 10000000;
constexpr int kAnalysisNameBase = 13980;      // + kind: "Transient Analysis" ...
constexpr char kUndoAnalysisLimits[] = "Analysis limits change";

// The text page that analysis commands are written into: the main section's text page of a text
// circuit, installed in the run by the circuit document.
class CAnalysisTextPage {
public:
    virtual ~CAnalysisTextPage() = default;
    virtual std::string GetText() const = 0;
    // Replaces the page's text as one undoable step named undoLabel (none when it is null: the
    // caller keeps the step) and marks the circuit changed.
    virtual void ReplaceText(const std::string& text, const char* undoLabel) = 0;
};

// The ".WATCH" statement of an analysis kind's watch expressions ("" without any): the analysis
// word, then the expressions separated by blanks, each as the statement's reader takes it back
// whole: as it is when it is one value token, otherwise in braces ("V(B)*2": {V(B)*2}), which the
// reader takes off again.
std::string WatchStatement(CThread* run, int kind, const std::vector<std::string>& expressions);

// The tokens from first up to the end of the statement or the first token that begins with a letter,
// joined with "," (comma tokens themselves skipped); *consumed receives the number of tokens passed.
std::string JoinTokens(const CTokenTable& tokens, int first, int* consumed);
