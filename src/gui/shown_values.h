// The run values on a schematic page (plots/shown_values.h holds them): the current, power and
// condition texts beside the parts and the node voltages at the nets, painted over the page; a text
// can be dragged to another place (one undo step "Move Text"; the move is kept in the circuit file)
// and Reset Node Positions puts it back.
#pragma once
#include "gui/schematic_paint.h"

#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>
#include <string>
#include <vector>

class CCTDoc;
struct CShownValue;

// One text of the page as the view shows it: where it stands (document units) and what it reads.
struct CShownLabel {
    const CCirRecord* part = nullptr;   // null for a node voltage
    int record = -1;                    // the index of the part's record
    std::string node;                   // a node voltage's net
    QRect rect;
    std::string text;
};

// The texts of the run values on the page of the context, in the order they are painted. At a
// level above 1 (a macro's drawing inside the circuit, its page and section those of the macro's
// circuit) they are the values of the level's parts and nets, from the circuit's run: the voltage
// of each net of the page at the first pin that reaches it.
std::vector<CShownLabel> ShownLabels(const CCTDoc& doc, int section, int page, int level = 1);
// Paints them over the page the context painted (at its scale and origin).
void DrawShownValues(CCirPaintContext& ctx, const CCTDoc& doc, const CPageColors& colors, int level = 1);

// The drag of a run value's text in a page view.
class CShownValueDrag {
public:
    // A press on a text of the page takes the drag; whether it took it.
    bool Press(CCTDoc& doc, int section, int page, QPoint docPoint);
    // While dragging the text follows the mouse; whether a drag goes on.
    bool Move(QPoint docPoint);
    // The drop: the text's move is stored (one undo step) when it moved; whether a drag ended.
    bool Release(QPoint docPoint);
    bool Active() const { return doc_ != nullptr; }

private:
    CShownValue* Target() const;

    CCTDoc* doc_ = nullptr;
    CCirRecord* part_ = nullptr;
    int record_ = -1;
    QPoint start_;
    int startDx_ = 0, startDy_ = 0;
};

// What a view does with the run values when its document changes: outside the dynamic modes an edit
// of the circuit takes the values of the last run off the page; in Dynamic AC or Dynamic DC it runs
// the mode again once the edit is over (UpdateDynamicAnalysis, gui/dynamic_modes.h; the view's own
// event, one run for a burst of notices).
class CRunValuesFollower {
public:
    // current gives the view's document when the run is due (null once the view let it go).
    void OnChange(QObject& view, CCTDoc& doc, const CDocChange& change, std::function<CCTDoc*()> current);

private:
    bool pending_ = false;
};

// Whether the measure choice (0 Last, 1 RMS, 2 Average, 3 Peak) can be made: the page shows the
// values of a transient run (no dynamic mode), Last always, the others when the run collected them.
bool MeasureChoiceEnabled(const CCTDoc& doc, int measure);
// Makes it the circuit's DisplayMeasure (kept in its file): the page shows that value of the run.
void SetDisplayMeasure(CCTDoc& doc, int measure);

// Reset Node Positions on the document: the moved texts go back (one undo step when one moved).
void ResetShownValuePositions(CCTDoc& doc);

// The schematic's commands of the run values (gui/command_table.h): the display switches Node
// Voltages / States, Current, Power and Condition, the measure choices Last, RMS, Average and
// Peak, and Reset Node Positions.
// busy: a run is in progress or an analysis is open.
bool RunValueCommandEnabled(const CCTDoc& doc, int id, bool busy);
bool RunValueCommandChecked(const CCTDoc& doc, int id);
// Runs the command; 0 or the status of a failed run.
int RunValueCommand(CCTDoc& doc, int id);
