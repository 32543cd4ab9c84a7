// The status bar's meter: which positions show, and its picture painted through the drawing
// context and the off-screen buffer.
#include "gui/draw_context.h"
#include "gui/standard_objects.h"
#include "gui/status_progress.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(StatusProgress, OnlyGrowingPercentagesShow)
{
    CStatusProgress meter;
    meter.SetRange(0, 200);
    struct Step {
        int position;
        bool shown;
        int percent;   // the last percentage shown afterwards
    };
    // 1 of 200 is 0 % (the first position after a range always shows), 2 is 1 %; 2 again and a
    // falling position change nothing until the percentage passes the highest one shown.
    const Step steps[] = {{1, true, 0}, {2, true, 1}, {2, false, 1}, {150, true, 75}, {20, false, 75},
                          {151, false, 75}, {152, true, 76}, {200, true, 100}};
    for (const Step& step : steps) {
        EXPECT_EQ(meter.SetPos(step.position), step.shown) << step.position;
        EXPECT_EQ(meter.LastPercent(), step.percent) << step.position;
    }
    EXPECT_EQ(meter.value(), 200);
    // A new range forgets what was shown.
    meter.SetRange(100, 300);
    EXPECT_EQ(meter.LastPercent(), -1);
    EXPECT_TRUE(meter.SetPos(100));
    EXPECT_EQ(meter.LastPercent(), 0);
    EXPECT_EQ(meter.LastPos(), 100);
}

TEST(StatusProgress, TheBarFillsTheDonePartOfTheTrough)
{
    InitGraphicsObjects();
    CStatusProgress meter;
    meter.resize(104, 16);
    meter.SetRange(0, 4);
    meter.SetPos(1);
    const QImage image = meter.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.width(), 104);
    const QRgb bar = ToQColor(SystemColors().highlight).rgb();
    const QRgb trough = ToQColor(SystemColors().window).rgb();
    const QRgb frame = ToQColor(SystemColors().buttonShadow).rgb();
    // The trough runs from x 2 to 101 (100 pixels): a quarter done is x 2..26.
    EXPECT_EQ(image.pixel(0, 8), frame);
    EXPECT_EQ(image.pixel(2, 8), bar);
    EXPECT_EQ(image.pixel(26, 8), bar);
    EXPECT_EQ(image.pixel(27, 8), trough);
    EXPECT_EQ(image.pixel(101, 8), trough);
    EXPECT_EQ(image.pixel(103, 8), frame);
}

} // namespace
