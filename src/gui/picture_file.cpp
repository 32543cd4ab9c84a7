/*
 * Picks a paint device by the file's suffix, lets the caller's callback draw on it and moves the
 * result over the target name. The three formats share one flow: fill the ".part" file, check that
 * the painting ended well and the file is not empty, then rename it.
 */
#include "gui/picture_file.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <filesystem>
#include <system_error>

namespace {

bool PaintOn(QPaintDevice& device, QSize size, const CPicturePaint& paint)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The painter ends before the caller looks at the file, because SVG and PDF output is
    // completed only then.
    paint(painter, size);
    return painter.end();
}

} // namespace

std::string WritePictureFile(const std::string& path, QSize size, int dpi, const CPicturePaint& paint)
{
    const QString target = QString::fromStdString(path);
    const QString kind = QFileInfo(target).suffix().toLower();
    if (kind != "png" && kind != "svg" && kind != "pdf")
        return "'" + path + "' is not a PNG, SVG or PDF file name.";
    const QString temporary = target + ".part";
    bool written = false;
    if (kind == "png") {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        written = PaintOn(image, size, paint) && image.save(temporary, "PNG");
    } else if (kind == "svg") {
        QSvgGenerator generator;
        generator.setFileName(temporary);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setResolution(dpi);
        written = PaintOn(generator, size, paint);
    } else {
        QPdfWriter writer(temporary);
        writer.setResolution(dpi);
        // Pixels become points of 1/72 inch: 960 pixels at 96 dpi give 720 points, which at the
        // writer's 96 dpi are 960 device units again, so the callback paints in one coordinate
        // range for each format.
        writer.setPageSize(QPageSize(QSizeF(size.width() * 72.0 / dpi, size.height() * 72.0 / dpi), QPageSize::Point,
                                     "picture", QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        written = PaintOn(writer, size, paint);
    }
    // The finished file takes the old one's place in one step.
    std::error_code error;
    if (written && QFileInfo(temporary).size() > 0) {
        std::filesystem::rename(temporary.toStdString(), path, error);
        if (!error)
            return {};
    }
    QFile::remove(temporary);
    return "Cannot access '" + path + "'.";
}
