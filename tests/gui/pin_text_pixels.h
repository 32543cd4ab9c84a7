// The pixels of the Pin Connection colour (blue), in which a schematic writes the names and
// package numbers of a part's pins beside them.
#pragma once
#include <QImage>
#include <QPoint>

namespace pin_text_pixels {

// The blue pixels in the square of 32 around the point.
inline int BluePixelsAround(const QImage& image, QPoint point)
{
    int count = 0;
    for (int y = point.y() - 16; y < point.y() + 16; ++y)
        for (int x = point.x() - 16; x < point.x() + 16; ++x) {
            if (!image.valid(x, y))
                continue;
            const QRgb p = image.pixel(x, y);
            count += qBlue(p) > qRed(p) + 60 && qBlue(p) > qGreen(p) + 60;
        }
    return count;
}

} // namespace pin_text_pixels
