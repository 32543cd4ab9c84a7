// One analysis of a circuit document from its start to its end, as the windows, the batch runner and
// the SPICE translation take it.
//
//   CAnalysisSession session(circuit);
//   session.Start(kind)          CCTDoc::RunAnalysisCommand(kind, 0); refused: its status
//   session.Run()                RunAnalysis(analysis, kind) of the started analysis
//   session.Rerun()              Run again after a run that failed (the limits were mended)
//   session.RunStep(step)        any other step of the started analysis (step(CG2DDoc&) -> status)
//   session.Close()              CCTDoc::closeallanalysisports(1): the circuit's text stays as written
//   session.ReturnToEditing()    CCTDoc::closeallanalysisports(0): the user leaves the analysis; a
//                                text circuit's text takes the statements of limits that changed
//                                since NoteLimitsText (one undo step)
//   session.WriteChangedLimits() the same writing while the analysis stays open (its circuit is
//                                about to be offered for saving)
//
// Run and RunStep do nothing after a refused start or a failed step and give back that status (a
// user break is the status kStatusStoppedByUser like any other). A started session closes the
// analysis once, at Close or, on any other way out (an early return, an exception), when it goes.
#pragma once

class CCTDoc;
class CG2DDoc;

// Ends the analysis the circuit has open, if any; the circuit's text stays as written (keepText 1)
// or takes the analysis statements of changed limits (0).
void CloseAnalysis(CCTDoc& circuit, int keepText = 1);

class CAnalysisSession {
public:
    explicit CAnalysisSession(CCTDoc& circuit) : circuit_(circuit) {}
    ~CAnalysisSession();
    CAnalysisSession(const CAnalysisSession&) = delete;
    CAnalysisSession& operator=(const CAnalysisSession&) = delete;

    // Starts the analysis of the kind (0 transient ... 5 stability; in a dynamic mode the mode's run
    // kind); a start that leaves no analysis document is out of memory, as one that finds none. 0 or
    // the start's status.
    int Start(int kind);
    // The analysis document of a started session; null before a start that succeeded and after
    // the close.
    CG2DDoc* Analysis() const { return analysis_; }
    // Runs the started analysis of its kind. Its status.
    int Run();
    // Runs the started analysis again, whatever the run before it gave (a window's Run after the
    // user mended what the last run refused); nothing after a refused start or the close. Its status.
    int Rerun();
    // Runs one step of the started analysis; the step's status becomes the session's (the start's
    // status, then that of the last step).
    template <typename Step>
    int RunStep(Step step)
    {
        if (status_ == 0 && analysis_)
            status_ = step(*analysis_);
        return status_;
    }
    // Ends the started analysis (once; also one whose start failed but left its window open).
    void Close();
    // Remembers what the limits of the started analysis write into a text circuit's text now (the
    // window that edits them opens): ReturnToEditing leaves the text as it is while they write the
    // same. Nothing for a schematic.
    void NoteLimitsText();
    // Ends the started analysis as the user leaves it for editing (once): a text circuit's analysis
    // statements are written from the limits when these changed, as one undoable step of its text.
    void ReturnToEditing();
    // Writes a text circuit's analysis statements from the limits of the started analysis when these
    // changed since NoteLimitsText (one undoable step of its text) and notes the text then written:
    // the analysis stays open, and leaving it later writes only what changes after this.
    void WriteChangedLimits();

private:
    CCTDoc& circuit_;
    CG2DDoc* analysis_ = nullptr;
    int kind_ = 0;
    int status_ = 0;
    bool closed_ = true;   // until a start
};
