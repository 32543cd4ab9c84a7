// The data files of the user-file and WAV-file sources: one curve of points (x, value), read from
// a user waveform file (.USR or .CSV) or from a channel of a WAV file, and looked up by linear
// interpolation.
//
// User waveform file (.USR), a sectioned key=value text:
//     [Main]
//     FileType=USR
//     Version=2.00
//     Program=Ondrix
//     WaveformMenu=V(IN)          one key per waveform of the file, in file order
//     [Waveform]
//     Name=V(IN)
//     X=T                         the independent variable: T or TIME (seconds), F, FREQ or
//                                 FREQUENCY (hertz); T when not given
//     Points=3                    optional: the number of data lines that follow
//     0 0                         data lines: x and the value, or x, the real and the imaginary
//     1m 1                        part; blanks, tabs or commas between them; engineering
//     2m 0.5                      suffixes as in netlists (1m, 4.7u, 1MEG)
// Comment lines begin with ';'. The x values of a waveform never decrease. The first section is
// [Main]; FileType, when given, is USR and Program, when given, is Ondrix (or Ondrix V).
//
// CSV file: a heading line, then rows of numbers separated by commas (blanks around them are
// ignored). The first heading names the independent variable (as X= above); the others name the
// curves. A column headed IM(name) holds the imaginary parts of the curve headed name.
//
// WAV file: RIFF/WAVE with a "fmt " chunk before its "data" chunk; PCM of 8 (unsigned), 16, 24 or
// 32 bits, or IEEE float of 32 or 64 bits (also in the extensible form), any number of channels.
// The points are the frames of the chosen channel (0 is the first) at x = frame / sample rate,
// each sample scaled to full scale 1 (PCM: divided by 2^(bits-1), 8-bit offset by 128) and
// multiplied by the source's scale. Every chunk size is checked against the file's size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A curve of a data file, ascending in x.
struct CSourceCurve {
    std::vector<double> x;
    std::vector<double> re;
    std::vector<double> im;      // empty for a real curve
    bool overFrequency = false;  // the curve's x is a frequency, not a time
    std::string name;            // the waveform's name in the file

    size_t Count() const { return x.size(); }
    bool IsComplex() const { return !im.empty(); }
};

// What a WAV file's format chunk told.
struct CWavFormat {
    int encoding = 0;        // 1 PCM, 3 IEEE float
    int channels = 0;
    uint32_t sampleRate = 0;
    int bits = 0;
    size_t frames = 0;
};

// Each reader returns true with the curve filled, or false with reason saying what is wrong (with
// the line number for a text file); the caller names the file in its message.

// The waveform `name` of a .USR file's text (case-insensitive; empty: the file's first waveform).
bool ParseUserWaveformText(const std::string& text, const std::string& name, CSourceCurve& curve,
                           std::string& reason);
// The column `name` of a CSV file's text (case-insensitive; empty: the first curve column).
bool ParseCsvWaveformText(const std::string& text, const std::string& name, CSourceCurve& curve,
                          std::string& reason);
// The channel of a WAV file's bytes, times scale.
bool ParseWavBytes(const std::string& bytes, int channel, double scale, CSourceCurve& curve, CWavFormat& format,
                   std::string& reason);

// Reads the file at path by its extension (.WAV: channel and scale apply; .CSV; anything else is
// a .USR file). False with reason when it cannot be opened or read.
bool ReadSourceCurveFile(const std::string& path, const std::string& name, int channel, double scale,
                         CSourceCurve& curve, CWavFormat* format, std::string& reason);

// True when the path ends in ".wav" (any case).
bool IsWavFileName(const std::string& path);

// The curve's value at x, linearly interpolated between the points around it; the first point's
// value before the curve, the last one's after it, 0 for an empty curve. hint is the interval the
// last lookup ended in (a lookup that moves forward costs one step a point).
struct CCurveValue {
    double re = 0.0;
    double im = 0.0;
};
CCurveValue CurveValueAt(const CSourceCurve& curve, double x, size_t& hint);
