// The off-screen buffer: a window's picture is painted into an image first and copied to the
// window in one step, so that a repaint does not flicker. Printed pages, recorded pictures and
// previews are drawn straight onto their device. The buffer hands its caller a drawing context in
// the target's own coordinates with the background already filled.
#pragma once
#include "gui/draw_context.h"

#include <QImage>
#include <QRect>

#include <memory>

class QPainter;

class CMemoryBitmapDC {
public:
    // Buffered, on the system window colour.
    CMemoryBitmapDC();
    ~CMemoryBitmapDC();
    CMemoryBitmapDC(const CMemoryBitmapDC&) = delete;
    CMemoryBitmapDC& operator=(const CMemoryBitmapDC&) = delete;

    // Buffered only when the owner allows it and the target is a display that is no preview; the
    // background colour is the owner's (already mapped for the target). Then Prepare.
    CDrawContext& Begin(CDrawContext& target, bool allowBuffer, const QRect& rect, uint32_t backColor, int originX,
                        int originY);
    CDrawContext& BeginUnbuffered(CDrawContext& target, const QRect& rect, uint32_t backColor, int originX,
                                  int originY);
    // The context to draw into over rect (target coordinates): an image of the rectangle's size, or
    // the target itself when no buffer is used or none can be made. A pattern background is
    // aligned to (-originX, -originY).
    CDrawContext& Prepare(CDrawContext& target, const QRect& rect, int originX, int originY);
    // Copies the image to the target at the rectangle's top-left corner (nothing without one).
    void Flush();

    bool Active() const { return active_; }
    bool useBuffer = true;
    uint32_t backColor;

private:
    CDrawContext* target_ = nullptr;
    QRect rect_;
    QImage image_;
    std::unique_ptr<QPainter> painter_;
    CDrawContext context_;
    bool active_ = false;
};
