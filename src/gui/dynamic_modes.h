// Dynamic AC and Dynamic DC in the window program. While a mode is on, every edit of a schematic
// circuit runs the mode's small analysis again (an AC analysis at the frequency of the mode, or the
// operating point) and the values are shown on the schematic (plots/shown_values.h), with the mode's
// banner; the mode's menu stands beside the Analysis menu and its 10 ms timer redraws the animated
// DC motors of the visible schematics. The mode's run and values are window-free
// (plots/dynamic_mode.h); this is what the windows add.
//
//   Analysis > Dynamic AC / Dynamic DC -> CDynamicModes::Start: the mode on, its menu, its timer,
//       every schematic with a window runs (UpdateDynamicAnalysis), the limits dialog opens
//   an edit of a schematic (CRunValuesFollower, gui/shown_values.h) -> UpdateDynamicAnalysis
//   the command again, the other mode or E&xit Analysis -> CDynamicModes::Stop: the banners go,
//       the menu and the timer too; Dynamic AC leaves the DC values of a last run, Dynamic DC none
#pragma once
#include "support/doc_change.h"

#include <QObject>
#include <QPointer>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <string>

class CCTDoc;
class CMainFrameWindow;
class QMenu;

// The refresh after an edit of a schematic circuit while a mode is on: the mode's run, its values
// laid out for the schematic, the banner and a repaint. Nothing without a mode, while the circuit's
// values are being computed or while a refresh runs already (an edit made while a run pumps the
// message queue starts no second run). A run that fails has reported in the error window; the
// circuit then shows no values and no banner. The stepped rows of the mode's document step the run
// only when stepped (a case of the Stepping dialog); otherwise the run is the circuit's own. 0 or
// the status of the run.
int UpdateDynamicAnalysis(CCTDoc& doc, bool stepped = false);
// The circuit's banner composed anew and placed (ComposeDynamicBanner, PlaceDynamicBanner), or
// removed; the views repaint when it changed.
void ShowDynamicValues(CCTDoc& doc, bool remove);

// Auto Run of an open analysis (command 19732 "Auto Run", the preference "Dynamic Auto Run"): it
// watches the circuit of the analysis window; after an edit of that circuit outside the dynamic
// modes and while no run is in progress the analysis runs again, once the edit is over, when Auto
// Run is on. With Auto Run off the edit only marks the runs changed and the next Run takes it. A
// re-run that reports a failure adds the undo hint to the error window: "------------>>>>>", the
// line "------------>>>>>   Click on the Circuit and Hit <Undo key> to undo the last change." with
// "------------>>>>>" under it, and "------------>>>>>" again.
class CAutoRunFollower : public QObject, public CDocObserver {
    Q_OBJECT
public:
    // run runs the open analysis as its Run command does (0 or its status); busy tells of a run
    // in progress. The follower is a child of owner and watches the circuit while it lives.
    CAutoRunFollower(CCTDoc& circuit, std::function<int()> run, std::function<bool()> busy,
                     std::function<void(const std::string&)> addError, QString undoKey, QObject* owner);
    ~CAutoRunFollower() override;
    void OnDocChange(CDoc& doc, const CDocChange& change) override;
    // A run of the analysis took every edit so far: the one due is dropped.
    void Drop() { pending_ = false; }
    bool Pending() const { return pending_; }

private:
    void RunAgain();

    CCTDoc* circuit_;
    std::function<int()> run_;
    std::function<bool()> busy_;
    std::function<void(const std::string&)> addError_;
    QString undoKey_;
    bool pending_ = false;
};

class CDynamicModes : public QObject {
public:
    // The frame's mode menu (hidden while no mode is on).
    CDynamicModes(CMainFrameWindow& frame, QMenu& menu);
    ~CDynamicModes() override;

    // Whether the frame leaves a command to the modes: the two mode commands, and the commands of
    // the mode menu while a mode is on.
    bool Handles(int id) const;
    // The mode commands are enabled while no analysis is open and no run is in progress, when their
    // mode is on or the top window is a schematic circuit; the mode menu's Limits, Operating Point
    // Methods, Numeric Output and Exit Analysis while their mode is on.
    bool Enabled(int id, bool busy) const;
    // A mode command is checked while its mode is on.
    bool Checked(int id) const;
    // Runs the command; 0 or the status of a failed run.
    int Command(int id);

    // Enters the mode of the command (17628 Dynamic AC, 17629 Dynamic DC); the command of the mode
    // that is on leaves it, and the other mode is left first. With openLimits the mode's limits
    // dialog opens over the top schematic once its values are shown. 0 or the status of the top
    // circuit's run.
    int Start(int command, bool openLimits = true);
    // Leaves the mode that is on: every schematic loses its banner, and the values of Dynamic DC;
    // Dynamic AC leaves the DC values of one last operating point (computed as Dynamic DC computes
    // it, with no banner), which stay until the next edit.
    void Stop();
    // The limits dialog of the mode on the top schematic circuit (modal); OK shows the values of
    // the settings it leaves.
    void OpenLimits();
    // Every schematic with a window runs the mode again (RefreshDynamicViews); 0 or the status of
    // the top circuit's run.
    int RefreshViews();

    bool TimerActive() const { return timer_.isActive(); }
    int TimerInterval() const { return timer_.interval(); }
    QMenu& Menu() const { return menu_; }

private:
    // The timer's work (DynamicTimerProc): the shafts of the animated DC motors of every visible
    // schematic turn and are drawn anew.
    void Tick();
    // The circuit documents of the schematic windows, the top one first.
    std::vector<CCTDoc*> SchematicDocuments() const;
    CCTDoc* TopSchematic() const;
    void OpenNumericOutput();
    // The mode's Optimize dialog on the top schematic: each point a run of the mode.
    void OpenOptimize();
    // The mode's Stepping dialog on the top schematic: Start, Next and Stop walk its cases, each one
    // run and shown on the schematic.
    void OpenStepping();

    CMainFrameWindow& frame_;
    QMenu& menu_;
    QTimer timer_;
    QElapsedTimer clock_;   // the motors' clock
};
