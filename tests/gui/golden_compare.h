// Comparison of a picture with a golden PNG of tests/gui/data/golden/: a pixel matches when one
// within a distance in the other picture has every channel within a difference; a share of the
// pixels may match nothing. Both ways are compared; a picture that fails is kept beside the test
// binary (<name>_actual.png, and the differences marked red in <name>_differences.png).
//
// To remake a golden after a deliberate change: ONDRIX_UPDATE_GOLDEN=1 test_gui --gtest_filter=...,
// then look at the PNG before committing it.
#pragma once
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace golden {

struct Tolerance {
    int channel;        // largest difference of a channel (0..255) that still matches
    int shift;          // a pixel matches when one within this distance in the golden matches
    double badShare;    // share of the pixels that may match nothing
};

inline bool Near(QRgb a, QRgb b, int channel)
{
    return std::abs(qRed(a) - qRed(b)) <= channel && std::abs(qGreen(a) - qGreen(b)) <= channel &&
           std::abs(qBlue(a) - qBlue(b)) <= channel;
}

// The pixels of a that match nothing near them in b (marked red in mask when given).
inline int Mismatches(const QImage& a, const QImage& b, const Tolerance& tol, QImage* mask = nullptr)
{
    int bad = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pixel = a.pixel(x, y);
            bool found = false;
            for (int dy = -tol.shift; dy <= tol.shift && !found; ++dy)
                for (int dx = -tol.shift; dx <= tol.shift && !found; ++dx) {
                    const int u = x + dx;
                    const int v = y + dy;
                    found = u >= 0 && v >= 0 && u < b.width() && v < b.height() && Near(pixel, b.pixel(u, v), tol.channel);
                }
            bad += !found;
            if (!found && mask)
                mask->setPixel(x, y, qRgb(255, 0, 0));
        }
    return bad;
}

// The picture against the golden file (its name in the golden folder); name names the kept
// pictures. With ONDRIX_UPDATE_GOLDEN set and update true the picture becomes the golden.
inline void ExpectMatchesGolden(const QImage& picture, const std::string& goldenFile, const std::string& name,
                                const Tolerance& tol, bool update = true)
{
    const QString goldenPath = QString::fromStdString(std::string(ONDRIX_TEST_DATA) + "/golden/" + goldenFile);
    if (std::getenv("ONDRIX_UPDATE_GOLDEN") && update) {
        ASSERT_TRUE(picture.save(goldenPath)) << goldenPath.toStdString();
        return;
    }
    const QImage expected = QImage(goldenPath).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "golden picture missing: " << goldenPath.toStdString();
    ASSERT_EQ(picture.size(), expected.size()) << name;
    const QImage actual = picture.convertToFormat(QImage::Format_RGB32);
    const int limit = static_cast<int>(tol.badShare * actual.width() * actual.height());
    QImage mask = expected.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    const int bad = std::max(Mismatches(actual, expected, tol, &mask), Mismatches(expected, actual, tol, &mask));
    if (bad > limit) {
        actual.save(QString::fromStdString(name + "_actual.png"));
        mask.save(QString::fromStdString(name + "_differences.png"));
    }
    EXPECT_LE(bad, limit) << name << ": " << bad << " pixels differ from " << goldenFile
                          << " beyond the tolerance (kept as " << name << "_actual.png)";
}

} // namespace golden
