// The file sources' own clock and plays (hand values of a triangle 0 → 1 → 0 V over 1 ms, and
// of a curve that starts late), and the description of a WAV file for the circuit information.
#include "models/usrwav_devices.h"

#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

void MakeTriangle(CWaveUserSource& source, int repeat)
{
    source.family = kFamilyUserSource;
    source.curve.x = {0.0, 0.3e-3, 1e-3};
    source.curve.re = {0.0, 1.0, 0.0};
    source.loaded = true;
    source.repeat = repeat;
}

TEST(FileSourceClock, PlaysTheCurveAsOftenAsRepeatSaysThenHoldsTheLastValue)
{
    const struct {
        int repeat;
        double clock;
        double value;
    } cases[] = {
        {1, 0.15e-3, 0.5},   {1, 0.3e-3, 1.0},    {1, 1e-3, 0.0},       {1, 1.15e-3, 0.0},
        {2, 1.15e-3, 0.5},   {2, 1.3e-3, 1.0},    {2, 2e-3, 0.0},       {2, 2.15e-3, 0.0},
        {0, 5.65e-3, 0.5},   {-3, 7.3e-3, 1.0},   {3, 2.65e-3, 0.5},    {3, 3.65e-3, 0.0},
    };
    for (const auto& c : cases) {
        CWaveUserSource source;
        MakeTriangle(source, c.repeat);
        EXPECT_NEAR(source.ValueAtClock(c.clock), c.value, 1e-9) << "repeat " << c.repeat << " at " << c.clock;
    }
}

// A curve whose first point lies after 0 holds its first value before it; its repeats last from
// its first x to its last and start where the play before ended.
TEST(FileSourceClock, ALateCurveRepeatsOverItsOwnSpan)
{
    CWaveUserSource source;
    source.curve.x = {1e-3, 2e-3};
    source.curve.re = {4.0, 6.0};
    source.repeat = 2;
    EXPECT_DOUBLE_EQ(source.ValueAtClock(0.0), 4.0);
    EXPECT_DOUBLE_EQ(source.ValueAtClock(1.5e-3), 5.0);
    EXPECT_DOUBLE_EQ(source.ValueAtClock(2e-3), 6.0);       // the end of the first play
    EXPECT_DOUBLE_EQ(source.ValueAtClock(2.5e-3), 5.0);     // half way through the second
    EXPECT_DOUBLE_EQ(source.ValueAtClock(3e-3), 6.0);       // its end
    EXPECT_DOUBLE_EQ(source.ValueAtClock(9e-3), 6.0);       // held
}

TEST(FileSourceClock, RunsOnlyWhileEnabled)
{
    CWaveUserSource source;
    MakeTriangle(source, 1);
    source.clockAtAccept = 0.2e-3;
    source.timeAtAccept = 0.7e-3;
    EXPECT_DOUBLE_EQ(source.ClockAt(0.8e-3), 0.3e-3);
    source.enabled = false;
    EXPECT_DOUBLE_EQ(source.ClockAt(0.8e-3), 0.2e-3);
    source.ClearRunningValues();
    EXPECT_TRUE(source.enabled);
    EXPECT_DOUBLE_EQ(source.ClockAt(0.4e-3), 0.4e-3);
}

TEST(FileSourceInfo, DescribesTheWavFileItReads)
{
    TempDir dir;
    // Stereo, 16 bits, 4000 samples a second, 1000 frames: a quarter of a second.
    std::string b = "RIFF";
    auto put = [&b](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(36 + 4000, 4);
    b += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(4000, 4);
    put(16000, 4);
    put(4, 2);
    put(16, 2);
    b += "data";
    put(4000, 4);
    b += std::string(4000, '\0');
    WriteBytes(dir / "tone.wav", b);
    CWaveUserSource source;
    source.family = kFamilyWavFileSource;
    source.path = dir / "tone.wav";
    EXPECT_EQ(source.DataFileName(), source.path);
    EXPECT_EQ(source.DataFileDescription(), "Channels = 2\nSample Rate = 4000\nBits = 16\nDuration = 0.25s\n");
}

} // namespace
