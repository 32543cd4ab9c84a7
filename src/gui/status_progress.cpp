/*
 * Shows progress as a bar that moves when the whole percentage grows, which spares repaints for
 * small steps. SetRange starts a new run, SetPos filters the positions, and paintEvent draws frame
 * and bar into a buffer flushed at the end.
 */
#include "gui/status_progress.h"

#include "gui/draw_context.h"
#include "gui/memory_bitmap_dc.h"
#include "gui/standard_objects.h"

#include <QPainter>

CStatusProgress::CStatusProgress(QWidget* parent)
    : QProgressBar(parent)
{
    setTextVisible(false);
    QProgressBar::setRange(lower_, upper_);
}

void CStatusProgress::SetRange(int lower, int upper)
{
    lower_ = lower;
    upper_ = upper;
    lastPercent_ = -1;
    lastPos_ = -1;
    // Qt shows a busy indicator for a range of 0 to 0, so an empty range is widened by one here,
    // while SetPos treats equal bounds as 100 percent.
    QProgressBar::setRange(lower, upper > lower ? upper : lower + 1);
    QProgressBar::reset();
}

bool CStatusProgress::SetPos(int position)
{
    if (position == lastPos_)
        return false;
    const int span = upper_ - lower_;
    // The division truncates: in a range of 0 to 300, position 3 shows 1 percent and position 5,
    // still 1, is refused. The wider type keeps the product from overflowing.
    const int percent = span != 0 ? static_cast<int>(static_cast<long long>(position - lower_) * 100 / span) : 100;
    // A percentage that does not grow changes nothing, and the position is not remembered.
    if (percent <= lastPercent_)
        return false;
    lastPercent_ = percent;
    lastPos_ = position;
    setValue(position);
    return true;
}

void CStatusProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CDrawContext target(&painter);
    const QRect area = rect();
    CMemoryBitmapDC buffer;
    CDrawContext& dc = buffer.Begin(target, true, area, SystemColors().buttonFace, 0, 0);
    // A sunken frame around the trough; the bar fills the done part from the left.
    dc.DrawColorRect(area, SystemColors().buttonShadow, SystemColors().window);
    const QRect trough = area.adjusted(2, 2, -2, -2);
    const int span = maximum() - minimum();
    // After a reset Qt's value lies below the minimum, which draws an empty bar. A trough 96 wide
    // with value 50 of 0 to 200 fills 24 pixels.
    const int done = value() < minimum() || span <= 0
                         ? 0
                         : static_cast<int>(static_cast<long long>(trough.width()) * (value() - minimum()) / span);
    if (done > 0)
        dc.FillRect(QRect(trough.left(), trough.top(), done, trough.height()), SystemColors().highlight);
    buffer.Flush();
}
