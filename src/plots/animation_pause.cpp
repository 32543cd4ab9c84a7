/*
 * Holds a run at its present point until the user resumes it, a delay ends or the run is stopped.
 * AnimationPauseLoop calls WaitPass over and over and looks again after each pass at the paused
 * flag, the wait mode and the clock, since the events of a pass may change them. Key mode compares
 * CurrentX with a threshold that PrepareAnimateThreshold has to set before the first point. With
 * no windows installed the loop returns without waiting.
 */
#include "plots/animation_pause.h"

#include "expr/analysis_kinds.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "plots/watch_list.h"
#include "run/value_eval.h"
#include "support/number_text.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"
#include "support/workspace_state.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace {

// Indexed by the wait codes, so the order must follow kAnimateNone, kAnimateKey and kAnimateTime.
constexpr const char* kWaitNames[] = {"None", "Key", "Time"};

// A program without windows: nobody can press a key, so no run waits.
class CNoPauseWindows : public CPauseWindows {
public:
    bool CanWait() const override { return false; }
    void ShowPrompt(const std::string&) override {}
    void ShowPoint(CG2DDoc&, CThread&) override {}
    void BeginWait() override {}
    void EndWait() override {}
    bool WaitPass() override { return true; }
    int64_t Ticks() const override { return 0; }
    std::string ResumeKeyText() const override { return {}; }
};

CNoPauseWindows g_noWindows;
CPauseWindows* g_windows = nullptr;

bool Animated(const CG2DDoc& doc)
{
    return doc.analysisKind == kAnalysisTransient || doc.analysisKind == kAnalysisAc ||
           doc.analysisKind == kAnalysisDc;
}

} // namespace

const char* AnimateWaitName(int mode)
{
    return mode >= kAnimateNone && mode <= kAnimateTime ? kWaitNames[mode] : kWaitNames[kAnimateNone];
}

int AnimateWaitCode(const std::string& text)
{
    for (int mode = kAnimateNone; mode <= kAnimateTime; ++mode)
        if (strcasecmp(text.c_str(), kWaitNames[mode]) == 0 || text == std::to_string(mode))
            return mode;
    return kAnimateNone;
}

CPauseWindows* SetPauseWindows(CPauseWindows* windows)
{
    CPauseWindows* previous = g_windows;
    g_windows = windows;
    return previous;
}

CPauseWindows& PauseWindows()
{
    return g_windows ? *g_windows : g_noWindows;
}

bool AnimateOptionsAvailable(const CG2DDoc& doc)
{
    return Animated(doc) && doc.probeMode == 0;
}

double CurrentX(const CG2DDoc& doc, const CThread& run)
{
    switch (doc.analysisKind) {
    case kAnalysisAc:
        return run.frequency;
    case kAnalysisDc:
        return run.dcInput1;
    default:
        return run.time;
    }
}

std::string XName(const CG2DDoc& doc)
{
    if (doc.analysisKind == kAnalysisAc)
        return "F";
    if (doc.analysisKind == kAnalysisDc) {
        // The first swept quantity, upper-cased.
        for (int field = 0; field < GetLimitFieldCount(kAnalysisDc); ++field)
            if (strcasecmp(GetLimitFieldKey(kAnalysisDc, field), "I1") == 0) {
                std::string name = doc.limits.Text(field);
                for (char& c : name)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                return name;
            }
    }
    return "T";
}

std::string WaitAfterProblem(const std::string& text, CThread* run)
{
    if (const char* after = SecondScaleSuffix(text.c_str()))
        return "The value '" + text + "' has a second scale suffix '" + after + "'.";
    char* message = nullptr;
    const double value = EvalValueErr(text.c_str(), &message, run, false);
    if (message) {
        // The text is copied before the buffer is freed. A message such as "%EBad name" then loses
        // its first two characters, while a bare "%E" is too short and stays.
        std::string why = *message ? message : "The value cannot be read.";
        std::free(message);
        // Messages carry their severity mark.
        if (why.size() > 2 && (why[0] == '%' || why[0] == '#') && (why[1] == 'E' || why[1] == 'W'))
            why.erase(0, 2);
        return why;
    }
    if (!std::isfinite(value))
        return "The value '" + text + "' is out of range.";
    return "";
}

int PrepareAnimateThreshold(CG2DDoc& doc, CThread& run)
{
    CAnimateSettings& animate = doc.animate;
    // Cleared first, so an empty text leaves 0: Key mode then waits from X = 0 on, and a DC sweep
    // that starts at -5 passes its negative points without a wait.
    animate.threshold = 0.0;
    if (animate.waitMode != kAnimateKey || animate.waitAfter.empty())
        return kStatusOk;
    char* message = nullptr;
    const double value = EvalValueErr(animate.waitAfter.c_str(), &message, &run, false);
    if (message) {
        // Printed through "%s" because the message may itself contain a percent sign, which must
        // not be read as a format.
        MessagePrintf(&run, 0, "%s", message);
        std::free(message);
        return kStatusAlreadyReported;
    }
    animate.threshold = value;
    return kStatusOk;
}

bool ShouldAnimateWait(const CG2DDoc& doc, const CThread& run)
{
    switch (doc.animate.waitMode) {
    case kAnimateTime:
        return true;
    case kAnimateKey:
        return CurrentX(doc, run) >= doc.animate.threshold;
    default:
        return false;
    }
}

int AnimationPauseLoop(CG2DDoc& doc, CThread& run, bool fromPause)
{
    CAnimateSettings& animate = doc.animate;
    int& paused = WorkspaceState().runPaused;
    CPauseWindows& windows = PauseWindows();
    // With a wait mode set, a Pause only raises the flag; the wait takes place at the next call
    // made without fromPause.
    if (animate.waitMode != kAnimateNone && fromPause) {
        paused = 1;
        return kStatusOk;
    }
    // An open Watch window shows the values of every point the run accepts.
    if (CWatchWindows* watch = WatchWindows(); watch && watch->IsOpen(doc))
        watch->RefreshValues(doc, run);
    if (!windows.CanWait() || !Animated(doc) || doc.probeMode != 0 || WorkspaceState().dynamicMode.mode >= 0)
        return kStatusOk;
    // The Pause command holds the run at its next point as a wait of its own; so does a breakpoint
    // whose condition holds.
    if (BreakpointHit(doc, run))
        paused = 1;
    const bool held = fromPause || paused != 0;
    if (!held && !ShouldAnimateWait(doc, run))
        return kStatusOk;

    if (animate.waitMode == kAnimateTime && !held)
        windows.ShowPrompt("Wait");
    else
        windows.ShowPrompt("Hit " + windows.ResumeKeyText() + " to continue.");
    windows.ShowPoint(doc, run);
    // Key and None waits end when this flag is cleared. Time mode leaves it as it was, so an
    // unpaused wait can run out by the clock.
    if (animate.waitMode != kAnimateTime)
        paused = 1;

    int status = kStatusOk;
    windows.BeginWait();
    for (;;) {
        // Read before the pass, because its events may change the mode. None at the start means a
        // plain pause, which goes on until the flag clears; a change to None during the pass
        // releases the run at once.
        const bool noneAtStart = animate.waitMode == kAnimateNone;
        if (!windows.WaitPass()) {
            // As Esc stops a run that goes: the run's loops see the key.
            paused = 0;
            UserBreak.pendingKey = 27;
            UserBreak.stopFlag1 = UserBreak.stopFlag2 = 1;
            // Leaves by break, not return, so that EndWait, the clock and the prompt are still
            // seen to below.
            status = kStatusStoppedByUser;
            break;
        }
        if (animate.waitMode != kAnimateTime && !paused)
            break;
        if (noneAtStart)
            continue;
        if (animate.waitMode == kAnimateNone) {
            paused = 0;
            break;
        }
        // The delay counts from the end of the last wait: with 500 ms and a last end at 10000, a
        // point reached at 10200 is left at about 10500. A point that took longer gets a single
        // pass.
        if (animate.waitMode == kAnimateTime && !paused &&
            windows.Ticks() - animate.lastResume >= static_cast<int64_t>(animate.delay))
            break;
    }
    windows.EndWait();
    if (animate.waitMode == kAnimateKey)
        paused = 0;
    animate.lastResume = windows.Ticks();
    windows.ShowPrompt("");
    return status;
}

// A document that is not a CG2DDoc has no animation settings here, so its points go on without a
// wait.
int CANDoc::PauseLoop(CThread& run)
{
    auto* doc = dynamic_cast<CG2DDoc*>(this);
    return doc ? AnimationPauseLoop(*doc, run, false) : kStatusOk;
}
