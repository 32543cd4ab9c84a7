/*
 * Gives a caller a context to paint in, backed either by an image the size of the rectangle or by
 * the target's own painter. Both Begin calls settle the buffering choice and the background, then
 * Prepare picks the route, fills the background and returns the context. On the buffered route
 * nothing reaches the target until Flush draws the image there.
 */
#include "gui/memory_bitmap_dc.h"

#include "gui/standard_objects.h"

#include <QPainter>

namespace {

bool IsPictureValue(uint32_t value)
{
    return (value & kFillPatternFlag) && value != kColorNone && value != kColorDefault &&
           GetFillPatternKind(static_cast<int>(value & ~kFillPatternFlag)) != kFillKindPattern;
}

bool IsBitmapPattern(uint32_t value)
{
    return (value & kFillPatternFlag) && value != kColorNone && value != kColorDefault &&
           GetFillPatternKind(static_cast<int>(value & ~kFillPatternFlag)) == kFillKindPattern;
}

// A target that maps no colours passes nothing on, not even its preview flag, and the new context
// keeps its initial flags.
void CopyFlags(const CDrawContext& target, CDrawContext& context, uint32_t backColor)
{
    if (!target.mapColors)
        return;
    context.SetDrawFlags(target.grey, target.blackAndWhite, target.twoColor, backColor);
    context.preview = target.preview;
}

} // namespace

CMemoryBitmapDC::CMemoryBitmapDC()
    : backColor(SystemColors().window)
{
}

CMemoryBitmapDC::~CMemoryBitmapDC()
{
    // An image that was never flushed is dropped here, not copied to the target.
    if (painter_)
        painter_->end();
    target_ = nullptr;
}

CDrawContext& CMemoryBitmapDC::Begin(CDrawContext& target, bool allowBuffer, const QRect& rect, uint32_t back,
                                     int originX, int originY)
{
    useBuffer = allowBuffer && !target.preview && target.technology == kTechDisplay;
    backColor = back;
    return Prepare(target, rect, originX, originY);
}

CDrawContext& CMemoryBitmapDC::BeginUnbuffered(CDrawContext& target, const QRect& rect, uint32_t back, int originX,
                                               int originY)
{
    useBuffer = false;
    backColor = back;
    return Prepare(target, rect, originX, originY);
}

CDrawContext& CMemoryBitmapDC::Prepare(CDrawContext& target, const QRect& rect, int originX, int originY)
{
    rect_ = rect;
    target_ = &target;
    // A picture value is filled as plain white, while CopyFlags below still gets the unchanged
    // backColor.
    const uint32_t fill = IsPictureValue(backColor) ? 0xFFFFFF : backColor;
    // An empty rectangle takes the direct route, because no image can be made for it.
    if (useBuffer && rect.width() > 0 && rect.height() > 0) {
        image_ = QImage(rect.size(), QImage::Format_RGB32);
        if (!image_.isNull()) {
            painter_ = std::make_unique<QPainter>();
            if (painter_->begin(&image_)) {
                active_ = true;
                context_ = CDrawContext(painter_.get());
                CopyFlags(target, context_, backColor);
                RealizeAppPalette(context_);
                CColorBrush brush(fill);
                if (IsBitmapPattern(fill))
                    painter_->setBrushOrigin(-originX, -originY);
                // Filled in image coordinates, so it must come before the translation. With rect
                // at (40, 30), the caller's point (40, 30) then lands on image pixel (0, 0).
                painter_->fillRect(QRect(0, 0, rect.width(), rect.height()), brush.Brush());
                // The caller draws in the target's coordinates.
                painter_->translate(-rect.left(), -rect.top());
                // Takes back the pattern's shift so that it does not carry over to the caller's
                // brushes.
                painter_->setBrushOrigin(0, 0);
                // A painter on an image does not start with the target's font, so text would
                // otherwise differ between the two routes.
                if (target.Painter())
                    painter_->setFont(target.Painter()->font());
                return context_;
            }
            // The painter could not start on the image: both are given up, the painter first, and
            // the target is used directly.
            painter_.reset();
        }
        image_ = QImage();
    }
    // Straight onto the target.
    context_ = CDrawContext(target.Painter());
    CopyFlags(target, context_, backColor);
    RealizeAppPalette(context_);
    QPainter* painter = target.Painter();
    if (painter && IsBitmapPattern(fill)) {
        CColorBrush brush(fill);
        painter->save();
        painter->setBrushOrigin(-originX, -originY);
        painter->fillRect(QRect(0, 0, rect.width(), rect.height()), brush.Brush());
        painter->restore();
    } else if (painter && target.technology != kTechPrinter && target.technology != kTechMetafile) {
        context_.FillRect(rect, fill);
    }
    return context_;
}

void CMemoryBitmapDC::Flush()
{
    if (!active_ || !target_ || !target_->Painter())
        return;
    // Painting must end before the image is copied. The context from Prepare was built on this
    // painter, so it must not be used after this point, and a second Flush copies nothing.
    painter_->end();
    painter_.reset();
    active_ = false;
    target_->Painter()->drawImage(rect_.topLeft(), image_);
}
