/*
 * Measures a schematic page through a view that stays hidden, then has that view paint the
 * measured area into a picture file.
 */
#include "gui/page_pictures.h"

#include "circuit/circuit_doc.h"
#include "gui/page_view.h"
#include "gui/picture_file.h"

#include <QPainter>

#include <algorithm>

namespace {

// A view's first size, the picture of a page with nothing on it.
constexpr int kEmptyPageWidth = 640;
constexpr int kEmptyPageHeight = 480;

} // namespace

QRect PagePictureArea(const CCirView& view)
{
    const CDocRect extent = view.PageExtent();
    // Tested on the bare extent, before the margin can give it a size.
    if (extent.IsEmpty())
        return {0, 0, kEmptyPageWidth, kEmptyPageHeight};
    const CDocRect shown = extent.Inflated(kPagePictureMargin, kPagePictureMargin);
    return {shown.left, shown.top, shown.Width(), shown.Height()};
}

std::string CWindowCircuitPictures::ExportCircuitPicture(CCTDoc& circuit, int section, int page,
                                                         const std::string& path)
{
    CCirView view(circuit, section, page);
    const QRect shown = PagePictureArea(view);
    // The painting callback holds references to locals, so it is valid only during this call.
    return WritePictureFile(path, shown.size(), view.logicalDpiX(), [&](QPainter& painter, QSize size) {
        // Zoom 1.0 makes one document unit one pixel, so the area's size serves as the picture's;
        // an extent starting at 0 paints from -16, which scroll bars never reach.
        view.PaintOn(painter, size, 1.0, shown.topLeft());
    });
}
