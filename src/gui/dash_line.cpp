/*
 * Turns a line style and width into a list of run lengths and strokes lines with it. Even
 * positions in the list are drawn and odd ones skipped, so a list needs an even count to wrap
 * round correctly. The walker keeps its place in the list between lines, which carries the pattern
 * round the corners of joined segments until MoveTo restarts it. StrokeDashed runs the whole
 * sequence for one segment.
 */
#include "gui/dash_line.h"

#include "gui/draw_context.h"

#include <cstdlib>

// Styles of 0 and below leave the list empty, which the drawing code takes as solid. With width 2
// and doubled false, style 1 gives {6, 2}, style 6 gives {36, 12} and style 8 gives {36, 6, 6, 6}.
int BuildDashPattern(std::vector<int>* out, bool doubled, int width, int style)
{
    out->clear();
    if (style <= 0)
        return 0;
    int dash = doubled ? 2 * width : 3 * width;
    int gap = doubled ? 2 * width : width;
    int dot = doubled ? 1 : width;
    int dashGap = gap;
    // The "6" styles: longer dashes, and wider gaps after them.
    if (style >= 6) {
        dash *= 6;
        // Has to be taken before gap is tripled.
        dashGap = gap * 6;
        gap *= 3;
        dot *= 3;
    }
    const int kind = style >= 6 ? style - 5 : style;
    switch (kind) {
    case 1:
        *out = {dash, dashGap};
        break;
    case 2:
        *out = {dot, gap};
        break;
    case 3:
        *out = {dash, gap, dot, gap};
        break;
    case 4:
        *out = {dash, gap, dot, gap, dot, gap};
        break;
    default:
        *out = {dash, gap, dot, gap, dot, gap, dot, gap};
        break;
    }
    return static_cast<int>(out->size());
}

void CDashLine::Init(CDrawContext* context)
{
    context_ = context;
    dashes_.clear();
    index_ = 0;
    left_ = 0;
    x = 0;
    y = 0;
}

void CDashLine::SetPattern(const std::vector<int>& dashes)
{
    dashes_ = dashes;
    index_ = 0;
    left_ = dashes_.empty() ? 0 : dashes_[0];
}

void CDashLine::MoveTo(int toX, int toY)
{
    index_ = 0;
    if (!dashes_.empty())
        left_ = dashes_[0];
    x = toX;
    y = toY;
    if (context_)
        context_->MoveTo(x, y);
}

void CDashLine::LineTo(int toX, int toY)
{
    if (dashes_.empty()) {
        if (context_)
            context_->LineTo(toX, toY);
        x = toX;
        y = toY;
        return;
    }
    DashTo(toX, toY);
}

void CDashLine::DashTo(int toX, int toY)
{
    const int dx = std::abs(toX - x);
    const int dy = std::abs(toY - y);
    const int stepX = toX > x ? 1 : -1;
    const int stepY = toY > y ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int major = xMajor ? dx : dy;
    const int minor = xMajor ? dy : dx;
    int error = major;
    bool changedOnLastStep = false;
    for (int step = 1; step <= major; ++step) {
        if (xMajor)
            x += stepX;
        else
            y += stepY;
        // Spreads the minor steps evenly: with dx 4 and dy 2, y moves on steps 2 and 4.
        error -= minor;
        if (error <= 0) {
            if (xMajor)
                y += stepY;
            else
                x += stepX;
            error += major;
        }
        changedOnLastStep = false;
        // Lengths count steps along the longer axis: {6, 2} from x 0 to 10 draws 0 to 6 and 8 to
        // 10.
        if (--left_ <= 0) {
            index_ = (index_ + 1) % dashes_.size();
            left_ = dashes_[index_];
            // Entering a gap ends the dash here; entering a dash starts one here.
            if (context_) {
                if (index_ % 2 == 1)
                    context_->LineTo(x, y);
                else
                    context_->MoveTo(x, y);
            }
            changedOnLastStep = step == major;
        }
    }
    // Draws the dash still open at the end; one that began on the last step has no length yet.
    if (!changedOnLastStep && index_ % 2 == 0 && context_)
        context_->LineTo(toX, toY);
    x = toX;
    y = toY;
}

void StrokeDashed(CDrawContext& context, const QPen& pen, const std::vector<int>& dashes, int x1, int y1, int x2,
                  int y2)
{
    context.SelectPen(pen);
    if (dashes.empty()) {
        context.DrawSegment(x1, y1, x2, y2, false, false);
        return;
    }
    CDashLine dash(&context);
    dash.SetPattern(dashes);
    dash.MoveTo(x1, y1);
    dash.LineTo(x2, y2);
}
