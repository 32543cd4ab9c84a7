// Format versions and file headers. A version is major << 16 | minor, written "%d.%02d" (11.01).
// Text files begin their first section with three key lines:
//     FileType=<kind>   Version=<major.minor>   Program=Ondrix
// Binary files begin with 24 bytes: a 4-byte kind tag (its letters, then zero bytes), the version
// (4 bytes, little-endian), "Ondrix" zero-padded to 12 bytes, and 4 zero bytes.
// CSectionFile::WriteHeader / ReadHeader and CBinFile::WriteHeader / ReadHeader are declared with
// their classes; a header that does not match gives kStatusUnrecognizedFormat.
#pragma once
#include <cstdint>

constexpr const char* kProgramName = "Ondrix";
constexpr int kBinaryHeaderSize = 24;

constexpr uint32_t MakeVersion(unsigned major, unsigned minor)
{
    return (major & 0xFFFF) << 16 | (minor & 0xFFFF);
}

// "11.01" → 0xB0001; "11.1" → 11.10; "7" → 7.00; at most two digits after the point count.
uint32_t ParseVersion(const char* text);
// "%d.%02d" of major and minor, cut to the buffer; returns buffer.
char* VersionToText(char* buffer, int size, uint32_t version);
