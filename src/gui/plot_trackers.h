// What Cursor mode draws over the plots, and the reference marks of a stability analysis.
//
// Trackers are small labelled boxes that follow the cursors: an X tracker on the bottom edge of the
// plot with the cursor's X, a Y tracker on its left edge with the cursor's Y, and a value tracker
// beside the cursor with its coordinates (the complex value on polar and Smith charts) and, on
// request, the name of the cursor's branch. The view paints them last, over everything else, and
// paints the whole view again when a cursor moves, so a tracker that moves or is switched off leaves
// no trace; printing and picture exports draw them in the same pass.
//
// The stability marks: on a Nyquist plot the unit circle, the crossing of the real axis and the
// crossing of the unit circle with its line from the origin; on the open-loop plots the 0 dB and
// -180 degree lines and the arrows of the gain and phase margins.
#pragma once
#include <QRect>
#include <QString>

class CDrawContext;
class CG2DDoc;
class CPlot;
struct CLogFont;

enum ETrackerKind : int {
    kTrackerX = 0,       // on the bottom edge, the cursor's X
    kTrackerY = 1,       // on the left edge, the cursor's Y
    kTrackerValue = 2,   // beside the cursor, its value
};

// The tracker colours: black text on a pale yellow box (the program's colour order, red lowest).
constexpr uint32_t kTrackerText = 0x000000;
constexpr uint32_t kTrackerBackground = 0xE1FFFF;

// One tracker of a view: its kind, the cursor it follows and where it was drawn last.
class CCursorTracker {
public:
    void Init(int kind, int cursor)
    {
        kind_ = kind;
        cursor_ = cursor;
    }
    // Draws the tracker for the cursor of the plot it follows in the pane; Rect() is where (empty
    // when the plot's area is empty, the cursor has no plot or the tracker no text).
    void Draw(CDrawContext& context, CG2DDoc& doc, int pane);
    // Not drawn in this pass.
    void Hide()
    {
        rect_ = QRect();
        text_.clear();
    }
    int Kind() const { return kind_; }
    int Cursor() const { return cursor_; }
    const QRect& Rect() const { return rect_; }
    const QString& Text() const { return text_; }

private:
    int kind_ = kTrackerX;
    int cursor_ = 0;
    QRect rect_;
    QString text_;
};

// The text a tracker shows for a cursor of a plot (at most 500 characters).
QString TrackerText(CG2DDoc& doc, const CPlot& plot, int kind, int cursor);
// Where a tracker of a text size stands: from its anchor, grown by 3 pixels each side and 1 above
// and below, its bottom on the anchor's y, then moved back inside the plot's area (right edge
// first, else left; bottom first, else top).
QRect PlaceTracker(QPoint anchor, QSize textSize, const QRect& plotArea);

// The six trackers of a view (an X, a Y and a value tracker for each cursor).
struct CViewTrackers {
    CViewTrackers();
    // Draws those that the document's options switch on, for the two cursors of the current plot:
    // the value trackers with the Cursor or Branch Info tracker, the X and Y trackers with the
    // Intercept tracker on rectangular plots; only for cursors on plots of the page. The others
    // count as hidden.
    void DrawAll(CDrawContext& context, CG2DDoc& doc, int pane, int page, const CLogFont& font);
    CCursorTracker trackers[6];
};

// The Nyquist marks, then the reference lines and margin arrows of the open-loop plots, of the
// visible plots of the page in the pane.
void DrawStabilityMarks(CDrawContext& context, CG2DDoc& doc, int pane, int page);
