// Little-endian bytes for binary fixtures written by hand from a file layout: 16- and 32-bit
// integers, doubles, texts with a 16-bit length, and the 24-byte header of the program's binary
// files.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

namespace testdoubles {

struct CBytes {
    std::string out;
    CBytes& Short(int value)
    {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>((value >> 8) & 0xFF);
        return *this;
    }
    CBytes& Int(int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
        return *this;
    }
    CBytes& Real(double value)
    {
        uint64_t raw = 0;
        std::memcpy(&raw, &value, sizeof raw);
        for (int i = 0; i < 8; ++i)
            out += static_cast<char>((raw >> (8 * i)) & 0xFF);
        return *this;
    }
    CBytes& Text(const std::string& text)
    {
        Short(static_cast<int>(text.size()));
        out += text;
        return *this;
    }
    // The tag (three letters and a zero byte), the version, "Ondrix" in 12 bytes, 4 zero bytes.
    CBytes& Header(const char* tag, uint32_t version)
    {
        out += std::string(tag, 3) + '\0';
        Int(static_cast<int32_t>(version));
        out += std::string("Ondrix\0\0\0\0\0\0", 12);
        return Int(0);
    }
};

} // namespace testdoubles
