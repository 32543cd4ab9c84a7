/*
 * Draws a histogram into a picture file through a frame that exists just for this call and is not
 * shown.
 */
#include "gui/histogram_picture.h"

#include "gui/draw_context.h"
#include "gui/histogram_window.h"
#include "gui/picture_file.h"
#include "plots/g2d_doc.h"

#include <QPainter>
#include <QRect>

std::string WriteHistogramPicture(CMCDoc& histogram, CG2DDoc& analysis, const std::string& path)
{
    // The histogram stays with its circuit when the window goes.
    CMCFrame frame(histogram, analysis, [](CMCFrame*) {});
    CMCView& view = frame.View();
    // The drawing function holds the view by reference, so it may run only while the frame above
    // exists, that is, before this function returns.
    return WritePictureFile(path, QSize(kHistogramPictureWidth, kHistogramPictureHeight), view.logicalDpiX(),
                            [&view](QPainter& painter, QSize size) {
                                CDrawContext context(&painter);
                                context.technology = kTechMetafile;
                                view.DrawHistogram(context, QRect(QPoint(0, 0), size), true, false);
                            });
}
