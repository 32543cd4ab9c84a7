// The text macros of the analysis windows: words that begin with "$" in titles, curve legends,
// cursor read-outs and numeric-output headers, and stand for the conditions of a run. Every macro is
// matched without regard to case and every occurrence is replaced, in this order:
//
//   $NAME$                      the value text of the .DEFINE symbol NAME of the run's section
//   $TempLow $TempHigh          the lowest and highest temperature of the stored runs ("NA" none)
//   $TempCurrent $Temperature   the shown run's temperature; "Temperature=27" (a range in summaries)
//   $mccase                     the Monte Carlo case number
//   $case                       "Case=3" while Monte Carlo is in force, else nothing
//   $accumulated                "Run=2" (a range in summaries) while runs are accumulated
//   $StepLowJ $StepHighJ        stepping entry J (from 1): the lowest and highest stepped value,
//   $StepCurrentJ $StepNameJ    the shown run's value word and the quantity's name ("NA" when the
//   $SteppingJ                  entry is off), and "R1=2K" (a range in summaries)
//   $Stepping                   the texts of every stepped entry, separated by blanks
//   $DCSource2Low $DCSource2High $DCSource2Current $DCSource2Name
//   $DCSource2                  the second variable of a DC sweep ("RC=1000", a range in summaries)
//   $pagename                   the plot page of a split window
// and then the document macros ($nameext, $name, $date ... plots/document_macros.h).
//
// CG2DDoc::ExpandTextMacros (plots/text_macros.cpp) expands them; BuildRunLabel makes the template
// of a curve's run label ("$Temperature $Stepping $case $DCSource2") and BuildDefaultTitle that of the window
// title ("$NAMEEXT $PAGENAME ..."); FormatPlotText and GetTitleText combine a builder with the
// expansion.
#pragma once
#include <string>

class CG2DDoc;
class CThread;

// What an expansion describes.
struct CTextMacroRequest {
    bool summary = false;       // all stored runs, as ranges from the lowest to the highest value
    bool newlines = false;      // every macro value ends with "\n" (multi-line legends and headers)
    int page = -1;              // the plot page "$pagename" names; -1 none
    bool useStepEnds = false;   // stepped quantities and temperatures as the ends of their ranges
    bool listRuns = false;      // the values of every run object of the current run, joined by ","
    int runIndex = -1;          // the stored run (branch) whose values are shown; -1 the current one
};

// The macro template of a curve's run label: "$Accumulated", "$Temperature", "$Stepping", "$case"
// and "$DCSource2" as the runs have them, separated by blanks. force: the temperature also without a temperature
// list; forceSteps: stepping and case also in a summary of one step and one case.
// run: the run whose DC sweep may have a second variable (null: the circuit's main run).
std::string BuildRunLabel(const CG2DDoc& doc, CThread* run, bool summary, bool force, bool forceSteps);
// The template of the automatic window title: "$NAMEEXT", the page of a window of several pages,
// the run of a retraced transient, then the run label.
std::string BuildDefaultTitle(const CG2DDoc& doc, bool summary, int page, bool forceSteps);
// The window title of the page (-1 the window), expanded with the values of every run object of
// the current run: the page's own title text when its "Auto" is off, else the window's title text
// when its "AutoTitle" is off, else the automatic title.
std::string GetTitleText(const CG2DDoc& doc, bool summary, int page, bool useStepEnds);
// The caption of the analysis window: the title of the whole window in summary, then the analysis
// ("rc.cir R1=1K...3K - Transient Analysis").
std::string WindowCaption(const CG2DDoc& doc);
// The run label of a stored run (runIndex; -1 the current run), expanded: the text of curve
// legends, cursor read-outs and branch headers ("Temperature=27 R1=2K"). run null: the circuit's
// main run.
std::string FormatPlotText(const CG2DDoc& doc, CThread* run, bool summary, bool newlines, int runIndex);
// The branch header of a numeric output: the circuit's file name, the analysis title and the run
// label of the stored run (-1 the current one), one per line.
std::string BranchHeaderText(const CG2DDoc& doc, CThread* run, const std::string& analysisTitle, int runIndex);
