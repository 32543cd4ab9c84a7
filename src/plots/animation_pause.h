// Animation of a run on its schematic: after each accepted point a transient run may wait, the
// circuit window showing the values of that point (animated parts lit, meters reading), until the
// user presses the Resume key or a time delay ends. The same waiting place serves the Pause
// command. The settings belong to the analysis document (CG2DDoc::animate) and are saved with its
// Limits section ("AnimateWait", "AnimateWaitTime", "AnimatePressAfter").
//
//   run start     -> PrepareAnimateThreshold(doc, run)   Key mode's threshold from its text
//   each point    -> AnimationPauseLoop(doc, run, false)  (CANDoc::PauseLoop)
//   Pause command -> the paused flag (support/workspace_state.h); the next point waits
//
// The waiting itself (the events that keep the windows working, the clock, Esc) is the windows'
// (CPauseWindows, installed by the program with windows). Without windows nothing waits: a batch
// run goes through its points.
#pragma once
#include <cstdint>
#include <string>

class CG2DDoc;
class CThread;

constexpr int kAnimateNone = 0;   // "Don't Wait"
constexpr int kAnimateKey = 1;    // "Wait for Key Press After %s="
constexpr int kAnimateTime = 2;   // "Wait for Time Delay"

struct CAnimateSettings {
    int32_t waitMode = kAnimateNone;
    uint32_t delay = 0;           // milliseconds, Time mode
    std::string waitAfter;        // Key mode waits from this X value on (an expression text)
    double threshold = 0.0;       // waitAfter evaluated at the start of each run
    int64_t lastResume = 0;       // the clock (milliseconds) when the last wait ended
};

// The names of the wait modes in the circuit file ("None", "Key", "Time"); files older than
// version 10 hold "0", "1", "2". The code of a read value; kAnimateNone for any other text.
const char* AnimateWaitName(int mode);
int AnimateWaitCode(const std::string& text);

// What the pause loop asks of the windows.
class CPauseWindows {
public:
    virtual ~CPauseWindows() = default;
    // Whether a run can wait here at all (false: no windows; the loop returns at once).
    virtual bool CanWait() const = 0;
    // The status bar's prompt.
    virtual void ShowPrompt(const std::string& text) = 0;
    // The circuit and the analysis windows show the point the run stands at.
    virtual void ShowPoint(CG2DDoc& doc, CThread& run) = 0;
    // Around the wait: the windows take their input as they do between runs.
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
    // One pass of the windows' events. False when the user stopped the run (Esc, Stop).
    virtual bool WaitPass() = 0;
    // A clock in milliseconds.
    virtual int64_t Ticks() const = 0;
    // The text of the Resume command's shortcut ("Ctrl+Space").
    virtual std::string ResumeKeyText() const = 0;
};
// Installs the windows' half (null: a program without windows) and returns the previous one.
CPauseWindows* SetPauseWindows(CPauseWindows* windows);
CPauseWindows& PauseWindows();

// The Animate Options dialog serves the document: a transient, AC or DC analysis not in its probe
// state.
bool AnimateOptionsAvailable(const CG2DDoc& doc);

// The X value of the run and its name: time "T" of a transient, frequency "F" of an AC run.
double CurrentX(const CG2DDoc& doc, const CThread& run);
std::string XName(const CG2DDoc& doc);

// Why a wait-after text cannot serve ("" when it reads): a second scale suffix ("1kk"), the
// evaluator's message, a value out of range. Evaluated on the run (null: the default run).
std::string WaitAfterProblem(const std::string& text, CThread* run);

// Evaluates the wait-after text into the threshold (Key mode). 0, or 15055 after the evaluator's
// message about the text was reported.
int PrepareAnimateThreshold(CG2DDoc& doc, CThread& run);
// Time mode: 1; Key mode: the run's X value has reached the threshold; None: 0.
bool ShouldAnimateWait(const CG2DDoc& doc, const CThread& run);

// The pause loop: waits at the run's present point as the settings (or the Pause command) ask.
// 0, or kStatusStoppedByUser when the user stopped the run while it waited.
int AnimationPauseLoop(CG2DDoc& doc, CThread& run, bool fromPause);
