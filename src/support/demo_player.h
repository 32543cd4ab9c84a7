// The scripted demonstration as the message routine sees it. While it plays, a message about a
// missing file or memory stops it instead of showing a box.
#pragma once
#include <string>

class CDemoPlayer {
public:
    virtual ~CDemoPlayer() = default;
    virtual bool IsPlaying() const = 0;
    // Stops the demonstration; it shows the problem text itself once it has stopped.
    virtual void StopWithProblem(const std::string& problemText) = 0;
    // Removes the demonstration's window hooks.
    virtual void RemoveHooks() = 0;
    // The operations that pump messages while they work (DemoEventBegin below).
    void EventBegin() { ++busy_; }
    int EventEnd() { return --busy_; }
    int BusyCount() const { return busy_; }

private:
    int busy_ = 0;
};

// The demonstration, or null when none is loaded.
CDemoPlayer* GetDemoPlayer();
void SetDemoPlayer(CDemoPlayer* player);

// Operations that pump messages while they work (a run, opening a file) bracket themselves with
// these: while the demonstration's count is above 0 it plays no input event. DemoEventEnd returns
// the count left (0 without a demonstration player).
void DemoEventBegin();
int DemoEventEnd();
int DemoBusyCount();
