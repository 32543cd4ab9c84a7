// The pixels of the dark purple (0x500050: red and blue 0x50, no green) that the printing tests
// give a background, a colour no curve, text or part of theirs is drawn in.
#pragma once
#include <QColor>
#include <QImage>

namespace background_pixels {

inline int PurplePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 50 && c.red() < 110 && c.blue() > 50 && c.blue() < 110 && c.green() < 30;
        }
    return count;
}

} // namespace background_pixels
