// The readers of the user-file and WAV-file sources' data and the curve lookup: sample decoding of
// every WAV encoding against the values written (hand scaling: PCM divided by 2^(bits-1), 8-bit
// offset by 128), the chunk walk (a padded odd chunk, the extensible format), the .USR and CSV
// forms and their refusals, and the interpolation with its end holds and jumps.
#include "models/usrwav_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Put16(std::string& b, uint32_t v)
{
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A RIFF/WAVE image; extra chunks go between "fmt " and "data".
std::string Wav(int format, int channels, uint32_t rate, int bits, const std::string& samples,
                const std::string& between = "", bool extensible = false)
{
    std::string fmt;
    Put16(fmt, extensible ? 0xFFFE : static_cast<uint32_t>(format));
    Put16(fmt, static_cast<uint32_t>(channels));
    Put32(fmt, rate);
    Put32(fmt, rate * static_cast<uint32_t>(channels * bits / 8));
    Put16(fmt, static_cast<uint32_t>(channels * bits / 8));
    Put16(fmt, static_cast<uint32_t>(bits));
    if (extensible) {
        Put16(fmt, 22);
        Put16(fmt, static_cast<uint32_t>(bits));
        Put32(fmt, 0);
        Put16(fmt, static_cast<uint32_t>(format));   // the sub-format's first two bytes
        fmt += std::string(14, '\0');
    }
    std::string body = "WAVEfmt ";
    Put32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt + between + "data";
    Put32(body, static_cast<uint32_t>(samples.size()));
    body += samples;
    std::string b = "RIFF";
    Put32(b, static_cast<uint32_t>(body.size()));
    return b + body;
}

struct Decoding {
    const char* what;
    int format;
    int bits;
    std::string samples;               // two frames of one channel
    std::vector<double> expected;
};

std::string Bytes(std::initializer_list<int> values)
{
    std::string b;
    for (const int v : values)
        b += static_cast<char>(v);
    return b;
}

std::string FloatBytes(float a, float b)
{
    std::string s(8, '\0');
    std::memcpy(s.data(), &a, 4);
    std::memcpy(s.data() + 4, &b, 4);
    return s;
}

std::string DoubleBytes(double a, double b)
{
    std::string s(16, '\0');
    std::memcpy(s.data(), &a, 8);
    std::memcpy(s.data() + 8, &b, 8);
    return s;
}

TEST(WavReader, EveryEncodingDecodesToFullScaleOne)
{
    const Decoding cases[] = {
        {"8-bit unsigned", 1, 8, Bytes({0, 192}), {-1.0, 0.5}},
        {"16-bit", 1, 16, Bytes({0x00, 0x80, 0x00, 0x40}), {-1.0, 0.5}},
        {"24-bit", 1, 24, Bytes({0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF}), {-1.0, -1.0 / 8388608.0}},
        {"32-bit", 1, 32, Bytes({0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x20}), {-0.5, 0.25}},
        {"32-bit float", 3, 32, FloatBytes(-0.75f, 1.5f), {-0.75, 1.5}},
        {"64-bit float", 3, 64, DoubleBytes(0.1, -2.0), {0.1, -2.0}},
    };
    for (const Decoding& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool extensible : {false, true}) {
            CSourceCurve curve;
            CWavFormat format;
            std::string reason;
            ASSERT_TRUE(ParseWavBytes(Wav(c.format, 1, 1000, c.bits, c.samples, "", extensible), 0, 3.0, curve, format,
                                      reason))
                << reason;
            EXPECT_EQ(format.encoding, c.format);
            EXPECT_EQ(format.bits, c.bits);
            ASSERT_EQ(curve.Count(), 2u);
            EXPECT_DOUBLE_EQ(curve.x[1], 1e-3);
            EXPECT_DOUBLE_EQ(curve.re[0], 3.0 * c.expected[0]);
            EXPECT_DOUBLE_EQ(curve.re[1], 3.0 * c.expected[1]);
        }
    }
}

// An odd-sized chunk before the data is padded to an even size; the stereo frames are picked
// apart by the channel.
TEST(WavReader, ChunksAreWalkedWithTheirPaddingAndChannelsSplit)
{
    std::string list = "LIST";
    Put32(list, 3);
    list += "abc";
    list += '\0';   // the pad byte
    std::string samples;
    for (const int v : {100, -200, 300, -400})
        Put16(samples, static_cast<uint16_t>(v));
    for (const int channel : {0, 1}) {
        CSourceCurve curve;
        CWavFormat format;
        std::string reason;
        ASSERT_TRUE(ParseWavBytes(Wav(1, 2, 8000, 16, samples, list), channel, 1.0, curve, format, reason)) << reason;
        EXPECT_EQ(format.channels, 2);
        EXPECT_EQ(format.frames, 2u);
        ASSERT_EQ(curve.Count(), 2u);
        EXPECT_DOUBLE_EQ(curve.re[0], (channel == 0 ? 100.0 : -200.0) / 32768.0);
        EXPECT_DOUBLE_EQ(curve.re[1], (channel == 0 ? 300.0 : -400.0) / 32768.0);
    }
}

TEST(WavReader, BrokenFilesAreRefusedWithTheirReason)
{
    std::string samples(8, '\0');
    const std::string good = Wav(1, 1, 8000, 16, samples);
    std::string noData = good.substr(0, 36);
    noData.replace(4, 4, Bytes({28, 0, 0, 0}));
    std::string badAlign = good;
    badAlign[32] = 3;   // block size 3 for one 16-bit channel
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"not RIFF", "RIFX" + good.substr(4), "it is not a RIFF/WAVE file"},
        {"too short", "RIFF", "it is not a RIFF/WAVE file"},
        {"cut inside a chunk header", good.substr(0, 20), "the RIFF chunk says 44 bytes, the file holds 12 after its header (truncated file)"},
        {"no data chunk", noData, "it has no 'data' chunk"},
        {"inconsistent block size", badAlign, "its format chunk is inconsistent (channels 1, sample rate 8000, block size 3)"},
        {"no samples", Wav(1, 1, 8000, 16, ""), "its 'data' chunk holds no samples"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSourceCurve curve;
        CWavFormat format;
        std::string reason;
        EXPECT_FALSE(ParseWavBytes(c.bytes, 0, 1.0, curve, format, reason));
        EXPECT_EQ(reason, c.reason);
    }
}

// ---- user waveform files ----

TEST(UserWaveformReader, PicksTheNamedWaveformWithItsVariableAndComplexRows)
{
    const std::string text =
        "; comment\n[Main]\r\nFileType=usr\nVersion=2.00\nProgram=Ondrix V\nWaveformMenu=A\nWaveformMenu=B\n"
        "[Waveform]\nName=A\nX=TIME\n0 1\n1m, 2\n\n[Other]\nKey=1\n[Waveform]\nName=B\nX=FREQUENCY\nPoints=2\n"
        "1k 1 -1\n2K\t0.5\t0\n";
    CSourceCurve curve;
    std::string reason;
    ASSERT_TRUE(ParseUserWaveformText(text, "", curve, reason)) << reason;
    EXPECT_EQ(curve.name, "A");
    EXPECT_FALSE(curve.overFrequency);
    EXPECT_FALSE(curve.IsComplex());
    ASSERT_EQ(curve.Count(), 2u);
    EXPECT_DOUBLE_EQ(curve.x[1], 1e-3);
    EXPECT_DOUBLE_EQ(curve.re[1], 2.0);

    ASSERT_TRUE(ParseUserWaveformText(text, "b", curve, reason)) << reason;
    EXPECT_EQ(curve.name, "B");
    EXPECT_TRUE(curve.overFrequency);
    ASSERT_TRUE(curve.IsComplex());
    EXPECT_DOUBLE_EQ(curve.x[1], 2e3);
    EXPECT_DOUBLE_EQ(curve.im[0], -1.0);
}

TEST(UserWaveformReader, RefusesWhatItCannotRead)
{
    const struct {
        const char* what;
        const char* text;
        const char* reason;
    } cases[] = {
        {"another file type", "[Main]\nFileType=CIR\n", "line 2: the file type is 'CIR', not USR"},
        {"another program", "[Main]\nProgram=Other\n", "line 2: the file was written by 'Other'"},
        {"no waveform", "[Main]\nFileType=USR\n", "the file holds no [Waveform] section"},
        {"a waveform without a name", "[Main]\n[Waveform]\n0 0\n", "line 2: the waveform has no Name"},
        {"no data", "[Main]\n[Waveform]\nName=W\n", "waveform 'W' has no data"},
        {"an unknown variable", "[Main]\n[Waveform]\nName=W\nX=V\n", "line 4: X is 'V', not T, TIME, F, FREQ or FREQUENCY"},
        {"mixed row widths", "[Main]\n[Waveform]\nName=W\n0 0\n1 1 1\n", "line 5: '1 1 1' has another number of values than the rows before it"},
        {"a key after the data", "[Main]\n[Waveform]\nName=W\n0 0\nX=F\n", "line 5: 'X=F' follows the data of the waveform"},
        {"a word in the data", "[Main]\n[Waveform]\nName=W\n0 0\nfour\n", "line 5: 'four' is neither a key nor a row of numbers"},
        {"a bad count", "[Main]\n[Waveform]\nName=W\nPoints=2.5\n", "line 4: Points is '2.5', not a count"},
        {"empty", "", "the file does not begin with the section [Main]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSourceCurve curve;
        std::string reason;
        EXPECT_FALSE(ParseUserWaveformText(c.text, "", curve, reason));
        EXPECT_EQ(reason, c.reason);
    }
}

TEST(CsvWaveformReader, ReadsTheColumnAndItsImaginaryPart)
{
    const std::string text = "F, IM(G), G, H\n1k, -1, 2, 7\n2k, -3, 4, 8\n";
    CSourceCurve curve;
    std::string reason;
    ASSERT_TRUE(ParseCsvWaveformText(text, "", curve, reason)) << reason;
    EXPECT_EQ(curve.name, "G");   // the first curve column that is not an imaginary part
    EXPECT_TRUE(curve.overFrequency);
    ASSERT_EQ(curve.Count(), 2u);
    ASSERT_TRUE(curve.IsComplex());
    EXPECT_DOUBLE_EQ(curve.re[1], 4.0);
    EXPECT_DOUBLE_EQ(curve.im[1], -3.0);
    ASSERT_TRUE(ParseCsvWaveformText(text, "h", curve, reason)) << reason;
    EXPECT_FALSE(curve.IsComplex());
    EXPECT_DOUBLE_EQ(curve.re[0], 7.0);

    EXPECT_FALSE(ParseCsvWaveformText("V, G\n0, 1\n", "", curve, reason));
    EXPECT_EQ(reason, "line 1: the first heading is 'V', not T, TIME, F, FREQ or FREQUENCY");
    EXPECT_FALSE(ParseCsvWaveformText("T, G\n0, x\n", "", curve, reason));
    EXPECT_EQ(reason, "line 2: 'x' is not a number");
    EXPECT_FALSE(ParseCsvWaveformText("T, G\n", "", curve, reason));
    EXPECT_EQ(reason, "line 1: no data rows follow the headings");
    EXPECT_FALSE(ParseCsvWaveformText(text, "Q", curve, reason));
    EXPECT_EQ(reason, "the file holds no column 'Q'");
}

// ---- lookup ----

TEST(CurveLookup, InterpolatesHoldsTheEndsAndTakesTheLaterPointOfAJump)
{
    CSourceCurve curve;
    curve.x = {1.0, 2.0, 2.0, 4.0};
    curve.re = {10.0, 20.0, 0.0, 4.0};
    size_t hint = 0;
    const struct {
        double x;
        double value;
    } cases[] = {{0.0, 10.0}, {1.5, 15.0}, {1.999, 19.99}, {2.0, 0.0}, {3.0, 2.0}, {9.0, 4.0}, {1.25, 12.5}};
    for (const auto& c : cases)
        EXPECT_NEAR(CurveValueAt(curve, c.x, hint).re, c.value, 1e-12) << c.x;
    CSourceCurve empty;
    EXPECT_EQ(CurveValueAt(empty, 1.0, hint).re, 0.0);
    curve.im = {1.0, -1.0, 0.0, 0.0};
    EXPECT_NEAR(CurveValueAt(curve, 1.5, hint).im, 0.0, 1e-12);
    EXPECT_NEAR(CurveValueAt(curve, 1.75, hint).im, -0.5, 1e-12);
}

} // namespace
