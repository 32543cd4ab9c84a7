// The user-file and WAV-file sources (V ... USER / V ... WAV) run by the built program:
//  - transient: a .USR waveform and the same data as CSV across a resistor, every printed value
//    against the hand interpolation of the data (2e-6 V, the printed digits): the print times lie inside the steps
//    around the corners, so a corner missed by the time loop shows; a repeated waveform and one
//    whose enable expression starts it late or pauses it; the branch current; the waveform through
//    an RC against ngspice-39 given the same points as a PWL (0.5 % of the swing);
//  - WAV files (16-bit stereo, the sine on channel 1, and 32-bit float) played into an RC, against
//    the closed-form response of the RC to the interpolated samples within 0.5 % of the swing;
//  - AC: a user waveform over frequency gives its complex value at each AC frequency (hand
//    interpolation, 1e-6); a waveform over time drives with 1; a WAV source reads its curve at
//    the frequency;
//  - DC: the operating point takes the value at time 0;
//  - refusals: a missing file, a truncated WAV, an unsupported WAV encoding, a malformed .USR row,
//    each with its message naming the file and exit code 2.
#include "../common/wav_image.h"
#include "ac_run_fixture.h"
#include "reference_data.h"
#include "../common/circle_constants.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

class UsrWavBatch : public testdoubles::AcRunFixture {
protected:
    void CopyFixture(const std::string& name) { WriteBytes(dir / name, referencedata::DataText("usrwav", name)); }
};

// ---- hand values ----

struct WavePoint {
    double x;
    double y;
};

// Linear interpolation with the end values held.
double InterpolateWave(const std::vector<WavePoint>& points, double x)
{
    if (x <= points.front().x)
        return points.front().y;
    for (size_t k = 0; k + 1 < points.size(); ++k)
        if (x <= points[k + 1].x)
            return points[k].y + (points[k + 1].y - points[k].y) * (x - points[k].x) / (points[k + 1].x - points[k].x);
    return points.back().y;
}

const std::vector<WavePoint> kCorners = {{0, 0}, {0.52e-3, 0}, {1.13e-3, 2}, {2.07e-3, 2}, {3.01e-3, -1}};
const std::vector<WavePoint> kWaveTriangle = {{0, 0}, {0.3e-3, 1}, {1e-3, 0}};

// The waveform played `plays` times (0: for ever), each play starting where the one before ended.
double Played(const std::vector<WavePoint>& wave, double t, int plays)
{
    const double period = wave.back().x - wave.front().x;
    for (int play = 1; (plays <= 0 || play < plays) && t > wave.back().x; ++play)
        t -= period;
    return InterpolateWave(wave, t);
}

// ---- WAV files ----

using testdoubles::Put16;
using testdoubles::Put32;
using testdoubles::WavImage;

constexpr uint32_t kRate = 8000;
constexpr int kFrames = 65;          // four cycles of 500 Hz and the closing sample
constexpr double kToneHz = 500.0;

double Tone(int frame)
{
    return 0.8 * std::sin(2.0 * kPi * kToneHz * frame / kRate);
}

// Stereo 16-bit: channel 0 a step to 0.5, channel 1 the tone; the samples as the file holds them.
std::string StereoToneWav(std::vector<double>& channel1)
{
    std::string samples;
    channel1.clear();
    for (int i = 0; i < kFrames; ++i) {
        const auto step = static_cast<int16_t>(i < kFrames / 2 ? 0 : 16384);
        const auto tone = static_cast<int16_t>(std::lround(Tone(i) * 32767.0));
        Put16(samples, static_cast<uint16_t>(step));
        Put16(samples, static_cast<uint16_t>(tone));
        channel1.push_back(tone / 32768.0);
    }
    return WavImage(1, 2, kRate, 16, samples);
}

std::string FloatToneWav(std::vector<double>& values)
{
    std::string samples;
    values.clear();
    for (int i = 0; i < kFrames; ++i) {
        const float value = static_cast<float>(Tone(i));
        uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        Put32(samples, word);
        values.push_back(value);
    }
    return WavImage(3, 1, kRate, 32, samples);
}

// The RC's output (time constant tau, starting at the input's first value) at time t, for the
// input through the samples (at k / rate, linear between them, the last one held): on each
// segment u = u0 + b (t - t0) and v = u - b tau + (v0 - u0 + b tau) e^(-(t - t0)/tau).
double RcResponse(const std::vector<double>& samples, double scale, double tau, double t)
{
    const double h = 1.0 / kRate;
    double v = scale * samples[0];
    for (size_t k = 0; k + 1 < samples.size(); ++k) {
        const double t0 = static_cast<double>(k) * h;
        const double u0 = scale * samples[k];
        const double b = scale * (samples[k + 1] - samples[k]) / h;
        const double span = std::min(t, t0 + h) - t0;
        v = u0 + b * span - b * tau + (v - u0 + b * tau) * std::exp(-span / tau);
        if (t <= t0 + h)
            return v;
    }
    const double tEnd = static_cast<double>(samples.size() - 1) * h;
    const double u = scale * samples.back();
    return u + (v - u) * std::exp(-(t - tEnd) / tau);
}

// ---- transient: user waveforms ----

struct UserCase {
    const char* what;
    const char* file;      // fixture copied beside the circuit
    const char* items;     // after USER
    const std::vector<WavePoint>* wave;
    int plays;             // 0: for ever
    // The source's clock stands still from pauseFrom to pauseTo (both 0: it never does).
    double pauseFrom;
    double pauseTo;
    const char* pulse;     // the PULSE of V2, whose corners are where the enable expressions turn
};

// The source's clock at run time t.
double Clock(const UserCase& c, double t)
{
    return t < c.pauseFrom ? t : t < c.pauseTo ? c.pauseFrom : t - (c.pauseTo - c.pauseFrom);
}

TEST_F(UsrWavBatch, UserWaveformsFollowTheirDataBetweenAndAtTheCorners)
{
    const char* const pulse = "PULSE(0 1 1M 1U 1U 1 2)";
    const UserCase cases[] = {
        {".USR by name", "corners.usr", "FILE=corners.usr EXPRESSION=CORNERS", &kCorners, 1, 0, 0, pulse},
        {".USR, its first waveform, no extension", "corners.usr", "FILE=corners", &kCorners, 1, 0, 0, pulse},
        {"CSV column", "corners.csv", "FILE=corners.csv EXPRESSION=CORNERS", &kCorners, 1, 0, 0, pulse},
        {"played three times", "corners.usr", "FILE=corners.usr EXPRESSION=TRIANGLE REPEAT=3", &kWaveTriangle, 3, 0, 0,
         pulse},
        {"REPEAT rounds half away from zero", "corners.usr", "FILE=corners.usr EXPRESSION=triangle REPEAT=2.5",
         &kWaveTriangle, 3, 0, 0, pulse},
        {"played for ever", "corners.usr", "FILE=corners.usr EXPRESSION=TRIANGLE REPEAT=0", &kWaveTriangle, 0, 0, 0, pulse},
        // The clock stands still (at the value 0) until the enable turns true at the pulse's corner.
        {"enabled at 1 ms", "corners.usr", "FILE=corners.usr ENABLE_EXPR={T>=0.999999m}", &kCorners, 1, 0, 1e-3, pulse},
        // Disabled on the ramp at 0.8 ms (the value holds), enabled again at 1.8 ms: the rest of
        // the waveform follows one millisecond late, its corners met.
        {"paused from 0.8 ms to 1.8 ms", "corners.usr", "FILE=corners.usr ENABLE_EXPR={(T<0.799999m)+(T>=1.799999m)}",
         &kCorners, 1, 0.8e-3, 1.8e-3, "PULSE(0 1 0.8M 1U 1U 0.998M 10)"},
    };
    for (const UserCase& c : cases) {
        SCOPED_TRACE(c.what);
        CopyFixture(c.file);
        const std::string text = std::string("User source\nV1 A 0 USER ") + c.items + "\nR1 A 0 1K\nV2 B 0 " + c.pulse +
                                 "\nR2 B 0 1K\n.TRAN 0.05M 7M\n.PRINT TRAN V(A) I(V1)\n.END\n";
        ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
        const ValueTable table = TableOf("TNO");
        ASSERT_EQ(table.rows.size(), 141u) << Text("circuit.TNO");
        for (const std::vector<double>& row : table.rows) {
            const double t = row[0];
            const double expected = Played(*c.wave, Clock(c, t), c.plays);
            EXPECT_NEAR(row[1], expected, 2e-6) << "at " << t;
            // The branch current enters the plus pin: the resistor's current comes out of it.
            EXPECT_NEAR(row[2], -row[1] / 1e3, 2e-9) << "at " << t;
        }
    }
}

// The same waveform through an RC against ngspice-39 running it as a PWL source
// (data/usrwav/corners_rc.ref, which holds the deck), within 0.5 % of the swing of 3 V.
TEST_F(UsrWavBatch, AUserWaveformThroughAnRcFollowsTheReferenceSimulator)
{
    CopyFixture("corners.usr");
    ASSERT_EQ(RunWith(referencedata::DataText("usrwav", "corners_rc.cir"), "/T"), kExitOk) << Report();
    const ValueTable ours = TableOf("TNO");
    const std::vector<std::vector<double>> reference = referencedata::Reference("usrwav", "corners_rc.ref");
    ASSERT_EQ(reference.size(), 101u);
    ASSERT_EQ(ours.rows.size(), reference.size()) << Text("circuit.TNO");
    for (size_t i = 0; i < reference.size(); ++i) {
        ASSERT_NEAR(ours.rows[i][0], reference[i][0], 1e-12);
        EXPECT_NEAR(ours.rows[i][1], reference[i][1], 0.005 * 3.0) << "at " << reference[i][0];
    }
}

// A file that is not beside the circuit is found in the folders of a .PATH DATA statement, and
// the missing-file message lists where it was looked for.
TEST_F(UsrWavBatch, DataFilesAreFoundInTheDataFolders)
{
    std::filesystem::create_directories(dir / "waves");
    WriteBytes(dir / "waves/corners.usr", referencedata::DataText("usrwav", "corners.usr"));
    const std::string body = "V1 A 0 USER FILE=corners.usr\nR1 A 0 1K\n.TRAN 0.5M 2M\n.PRINT TRAN V(A)\n.END\n";
    ASSERT_EQ(RunWith("Data folder\n.PATH DATA waves\n" + body, "/T"), kExitOk) << Report();
    const ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.rows.size(), 5u) << Text("circuit.TNO");
    EXPECT_NEAR(table.rows[2][1], InterpolateWave(kCorners, 1e-3), 2e-6);
    EXPECT_EQ(RunWith("No data folder\n" + body, "/T"), kExitErrors) << Report();
    EXPECT_NE(Report().find("Can't find the data file 'CORNERS.USR'."), std::string::npos) << Report();
    EXPECT_NE(Report().find("Searched:"), std::string::npos) << Report();
}

// A CSV column with its imaginary part, and a .USR waveform over frequency: the AC value at each
// frequency is the data interpolated linearly (real and imaginary parts); across the resistor
// divider of 1k and 1k the node sees half of it.
TEST_F(UsrWavBatch, AUserWaveformOverFrequencyDrivesTheAcAnalysis)
{
    const std::vector<WavePoint> re = {{1e3, 1.0}, {10e3, 0.5}, {100e3, 0.0}};
    const std::vector<WavePoint> im = {{1e3, 0.0}, {10e3, -0.5}, {100e3, -1.0}};
    for (const char* items : {"FILE=corners.usr EXPRESSION=GAIN", "FILE=gain.csv"}) {
        SCOPED_TRACE(items);
        CopyFixture("corners.usr");
        CopyFixture("gain.csv");
        ASSERT_EQ(RunText(std::string("AC from a file\nV1 IN 0 USER ") + items +
                          "\nR1 IN A 1K\nR2 A 0 1K\n.AC LIN 7 500 150K\n.PRINT AC VR(A) VI(A)\n.END\n"),
                  kExitOk)
            << Report();
        const ValueTable table = Table();
        ASSERT_EQ(table.rows.size(), 7u) << Output();
        for (const std::vector<double>& row : table.rows) {
            const double f = row[0];
            EXPECT_NEAR(row[1], 0.5 * InterpolateWave(re, f), 1e-6) << f;
            EXPECT_NEAR(row[2], 0.5 * InterpolateWave(im, f), 1e-6) << f;
        }
    }
}

// A waveform over time is a unit excitation in the AC analysis.
TEST_F(UsrWavBatch, AUserWaveformOverTimeIsAUnitAcSource)
{
    CopyFixture("corners.usr");
    ASSERT_EQ(RunText("Unit AC\nV1 IN 0 USER FILE=corners.usr\nR1 IN A 1K\nR2 A 0 3K\n"
                      ".AC LIN 2 1K 2K\n.PRINT AC VR(A) VI(A)\n.END\n"),
              kExitOk)
        << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 2u) << Output();
    for (const std::vector<double>& row : table.rows) {
        EXPECT_NEAR(row[1], 0.75, 1e-6);
        EXPECT_NEAR(row[2], 0.0, 1e-6);
    }
}

// ---- WAV files ----

struct WavCase {
    const char* what;
    std::string bytes;
    std::vector<double> samples;   // the chosen channel as the file holds it
    const char* items;
    double scale;
};

TEST_F(UsrWavBatch, AWavFilePlayedIntoAnRcFollowsTheClosedForm)
{
    std::vector<double> stereo;
    std::vector<double> floats;
    const std::string stereoBytes = StereoToneWav(stereo);
    const std::string floatBytes = FloatToneWav(floats);
    const WavCase cases[] = {
        {"16-bit stereo, channel 1, scale 2", stereoBytes, stereo, "FILE=tone.wav CHANNEL=1 SCALE=2", 2.0},
        {"32-bit float, scale 0 taken as 1", floatBytes, floats, "FILE=tone.wav SCALE=0", 1.0},
    };
    const double tau = 1e3 * 100e-9;
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(dir / "tone.wav", c.bytes);
        ASSERT_EQ(RunWith(std::string("WAV into RC\nV1 IN 0 WAV ") + c.items +
                              "\nR1 IN OUT 1K\nC1 OUT 0 100N\n.TRAN 0.05M 10M 0 10U\n.PRINT TRAN V(IN) V(OUT)\n.END\n",
                          "/T"),
                  kExitOk)
            << Report();
        const ValueTable table = TableOf("TNO");
        ASSERT_EQ(table.rows.size(), 201u) << Text("circuit.TNO");
        const double swing = 2.0 * 0.8 * c.scale;
        std::vector<WavePoint> input;
        for (size_t k = 0; k < c.samples.size(); ++k)
            input.push_back({static_cast<double>(k) / kRate, c.scale * c.samples[k]});
        for (const std::vector<double>& row : table.rows) {
            const double t = row[0];
            EXPECT_NEAR(row[1], InterpolateWave(input, t), 2e-6 * swing) << "V(IN) at " << t;
            EXPECT_NEAR(row[2], RcResponse(c.samples, c.scale, tau, t), 0.005 * swing) << "V(OUT) at " << t;
        }
    }
}

// In the AC analysis a WAV source is its curve read at the frequency taken as the curve's x: at
// 1 mHz the second sample of a file at 1000 samples a second, between samples interpolated.
TEST_F(UsrWavBatch, AWavSourceInTheAcAnalysisReadsItsCurveAtTheFrequency)
{
    std::string samples;
    for (const int v : {0, 1000, 3000, 6000})
        Put16(samples, static_cast<uint16_t>(v));
    WriteBytes(dir / "ramp.wav", WavImage(1, 1, 1000, 16, samples));
    ASSERT_EQ(RunText("WAV in AC\nV1 A 0 WAV FILE=ramp.wav SCALE=2\nR1 A 0 1K\n.AC LIN 3 1M 2M\n"
                      ".PRINT AC VR(A) VI(A)\n.END\n"),
              kExitOk)
        << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 3u) << Output();
    const double expected[] = {2000.0 / 32768.0, 4000.0 / 32768.0, 6000.0 / 32768.0};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(table.rows[i][1], expected[i], 1e-6) << table.rows[i][0];
        EXPECT_NEAR(table.rows[i][2], 0.0, 1e-12) << table.rows[i][0];
    }
}

// Channel 0 of the stereo file is the step: 0 for the first half of the frames, then 0.5 (held
// after the last frame); the operating point is the first sample.
TEST_F(UsrWavBatch, TheChannelChoosesTheSamples)
{
    std::vector<double> unused;
    WriteBytes(dir / "tone.wav", StereoToneWav(unused));
    ASSERT_EQ(RunWith("Channel 0\nV1 A 0 WAV FILE=tone.wav\nR1 A 0 1K\n.TRAN 0.5M 10M\n.PRINT TRAN V(A)\n.END\n", "/T"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.rows.size(), 21u) << Text("circuit.TNO");
    const double stepAt = static_cast<double>(kFrames / 2) / kRate;
    for (const std::vector<double>& row : table.rows) {
        const double t = row[0];
        const double expected = t <= stepAt - 1.0 / kRate ? 0.0 : t >= stepAt ? 0.5 : 0.5 * (t - (stepAt - 1.0 / kRate)) * kRate;
        EXPECT_NEAR(row[1], expected, 1e-6) << t;
    }
}

// ---- DC ----

// The operating point takes the waveform at time 0: the CSV column OTHER is 5 V throughout.
TEST_F(UsrWavBatch, TheOperatingPointTakesTheValueAtTimeZero)
{
    CopyFixture("corners.csv");
    ASSERT_EQ(RunWith("DC of a file source\nV1 A 0 USER FILE=corners.csv EXPRESSION=other\nR1 A B 1K\nR2 B 0 4K\n"
                      "V2 C 0 1\nR3 C 0 1K\n.DC V2 0 1 1\n.PRINT DC V(B)\n.END\n",
                      "/D"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("DNO");
    ASSERT_EQ(table.rows.size(), 2u) << Text("circuit.DNO");
    for (const std::vector<double>& row : table.rows)
        EXPECT_NEAR(row[1], 4.0, 1e-5);
}

// ---- refusals ----

struct UsrwavRefusal {
    const char* what;
    const char* file;         // written beside the circuit ("" none)
    std::string bytes;
    const char* items;        // after V1 A 0
    const char* message;      // the part of the message that must be shown
};

TEST_F(UsrWavBatch, FilesThatCannotBeUsedAreRefusedWithTheirName)
{
    std::vector<double> unused;
    const std::string good = StereoToneWav(unused);
    const std::string truncated = good.substr(0, good.size() - 7);
    // The same cut with the RIFF size made to fit: the data chunk is then the one too long.
    std::string cutData = truncated;
    cutData.replace(4, 4, std::string("\x21\x01\0\0", 4));   // 289 bytes after the header
    std::string adpcm = WavImage(2, 1, 8000, 4, std::string(32, '\0'));
    const std::string twelveBits = WavImage(1, 1, 8000, 12, std::string(32, '\0'));
    const UsrwavRefusal cases[] = {
        // Netlist lines are read in upper case: the name is shown as the line gave it to the reader.
        {"a missing WAV file", "", "", "WAV FILE=absent.wav", "Can't find the data file 'ABSENT.WAV'."},
        {"a missing user file gets .USR", "", "", "USER FILE=absent", "Can't find the data file 'ABSENT.USR'."},
        {"a truncated WAV file", "cut.wav", truncated, "WAV FILE=cut.wav",
         "cut.wav' cannot be read: the RIFF chunk says 296 bytes, the file holds 289 after its header (truncated file)."},
        {"a data chunk beyond the file", "cutdata.wav", cutData, "WAV FILE=cutdata.wav",
         "cutdata.wav' cannot be read: the 'data' chunk says 260 bytes, the file holds 253 (truncated file)."},
        {"ADPCM", "adpcm.wav", adpcm, "WAV FILE=adpcm.wav", "adpcm.wav' cannot be read: its encoding (format 2, 4 bits) is not supported"},
        {"12-bit PCM", "odd.wav", twelveBits, "WAV FILE=odd.wav", "odd.wav' cannot be read: its encoding (format 1, 12 bits) is not supported"},
        {"a channel the file lacks", "tone.wav", good, "WAV FILE=tone.wav CHANNEL=2",
         "tone.wav' cannot be read: it has no channel 2 (its channels are 0 to 1)."},
        {"a malformed .USR row", "bad.usr", "[Main]\nFileType=USR\n[Waveform]\nName=W\n0 0\n1m abc\n", "USER FILE=bad.usr",
         "bad.usr' cannot be read: line 6: '1m abc' is not a row of two or three numbers."},
        {"a .USR file without [Main]", "bare.usr", "0 0\n1 1\n", "USER FILE=bare.usr",
         "bare.usr' cannot be read: line 1: the file does not begin with the section [Main]."},
        {"a decreasing time", "back.usr", "[Main]\n[Waveform]\nName=W\n0 0\n2m 1\n1m 0\n", "USER FILE=back.usr",
         "back.usr' cannot be read: line 6: the x values decrease."},
        {"a point count that does not match", "few.usr", "[Main]\n[Waveform]\nName=W\nPoints=3\n0 0\n1m 1\n",
         "USER FILE=few.usr", "few.usr' cannot be read: waveform 'W' has 2 data lines, its Points key says 3."},
        {"a point count past the whole numbers", "huge.usr", "[Main]\n[Waveform]\nName=W\nPoints=2E45\n0 0\n1m 1\n",
         "USER FILE=huge.usr", "huge.usr' cannot be read: line 4: Points is '2E45', not a count."},
        {"a waveform the file lacks", "few.usr", "[Main]\n[Waveform]\nName=W\n0 0\n1m 1\n", "USER FILE=few.usr EXPRESSION=Q",
         "few.usr' cannot be read: the file holds no waveform 'Q'."},
        {"a short CSV row", "bad.csv", "T,V\n0,1\n1m\n", "USER FILE=bad.csv",
         "bad.csv' cannot be read: line 3: '1m' has 1 values for 2 headings."},
        {"no FILE", "", "", "USER EXPRESSION=V", "The file source names no FILE."},
        {"an unknown item", "", "", "WAV FILE=x.wav LOUDNESS=3", "Unknown or incomplete item 'LOUDNESS' in the value of a file source."},
    };
    for (const UsrwavRefusal& c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.file)
            WriteBytes(dir / c.file, c.bytes);
        const std::string text = std::string("Refused source\nV1 A 0 ") + c.items +
                                 "\nR1 A 0 1K\n.TRAN 1M 10M\n.PRINT TRAN V(A)\n.END\n";
        EXPECT_EQ(RunWith(text, "/T"), kExitErrors) << Report();
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
    }
}

} // namespace
