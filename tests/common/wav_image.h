// RIFF/WAVE images of WAV fixtures written by the tests: little-endian words and the 44-byte
// header of a PCM (or other format) file in front of the sample bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testdoubles {

inline void Put16(std::string& b, uint32_t v)
{
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}

inline void Put32(std::string& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A RIFF/WAVE image with the given format and sample bytes.
inline std::string WavImage(int format, int channels, uint32_t rate, int bits,
                            const std::string& samples)
{
    std::string b = "RIFF";
    Put32(b, static_cast<uint32_t>(36 + samples.size()));
    b += "WAVEfmt ";
    Put32(b, 16);
    Put16(b, static_cast<uint32_t>(format));
    Put16(b, static_cast<uint32_t>(channels));
    Put32(b, rate);
    Put32(b, rate * static_cast<uint32_t>(channels * bits / 8));
    Put16(b, static_cast<uint32_t>(channels * bits / 8));
    Put16(b, static_cast<uint32_t>(bits));
    b += "data";
    Put32(b, static_cast<uint32_t>(samples.size()));
    return b + samples;
}

// One 16-bit PCM channel of these samples.
inline std::string MonoWav16(uint32_t rate, const std::vector<int16_t>& samples)
{
    std::string bytes;
    for (const int16_t sample : samples)
        Put16(bytes, static_cast<uint16_t>(sample));
    return WavImage(1, 1, rate, 16, bytes);
}

} // namespace testdoubles
