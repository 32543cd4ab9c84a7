// The windows' half of the pause loop (plots/animation_pause.h): while a run waits at a point the
// windows keep working (painting, menus, the Resume and Pause commands, dialogs), the schematic
// shows the point's values and Esc or Stop ends the run. The main frame owns one and installs it.
#pragma once
#include "plots/animation_pause.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class CQtPresenter;

class CAnimationWindows : public QObject, public CPauseWindows {
public:
    // prompt shows a status text; changed tells the frame that the commands' states changed.
    CAnimationWindows(CQtPresenter& presenter, std::function<void(const std::string&)> prompt,
                      std::function<void()> changed);
    ~CAnimationWindows() override;

    bool CanWait() const override { return true; }
    void ShowPrompt(const std::string& text) override;
    void ShowPoint(CG2DDoc& doc, CThread& run) override;
    void BeginWait() override;
    void EndWait() override;
    bool WaitPass() override;
    int64_t Ticks() const override;
    std::string ResumeKeyText() const override;
    bool Waiting() const { return waiting_; }
    // The Stop command during a wait: the wait ends as Esc ends it, at its pass (an Esc posted to
    // the frame could come after the pass had ended and the run had gone on to its next point).
    void Stop()
    {
        if (waiting_)
            escape_ = true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CQtPresenter& presenter_;
    std::function<void(const std::string&)> prompt_;
    std::function<void()> changed_;
    CPauseWindows* previous_ = nullptr;
    QElapsedTimer clock_;
    bool waiting_ = false;
    bool keysForRun_ = false;
    bool escape_ = false;
};
