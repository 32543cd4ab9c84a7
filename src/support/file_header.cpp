/*
 * Packs a version into one 32-bit number and writes or checks the header that opens a file, as key
 * lines in text files and as a fixed block of bytes in binary ones. Each reader mirrors its
 * writer, so the order and form of kind, version and program name must change on both sides
 * together. The readers hand back the version without judging it; whether it is acceptable is left
 * to the caller.
 */
#include "support/file_header.h"

#include "support/bin_file.h"
#include "support/section_file.h"
#include "support/value_text.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

uint32_t ParseVersion(const char* text)
{
    const char* point = std::strchr(text, '.');
    if (!point)
        return MakeVersion(static_cast<unsigned>(LeadingInt(text)), 0);
    const unsigned major = static_cast<unsigned>(LeadingInt(std::string(text, point).c_str()));
    // A single digit after the point is tenths: 11.5 is 11.50.
    std::string minorText(point + 1, std::strlen(point + 1) < 2 ? std::strlen(point + 1) : 2);
    if (minorText.size() == 1)
        minorText += '0';
    return MakeVersion(major, static_cast<unsigned>(LeadingInt(minorText.c_str())));
}

char* VersionToText(char* buffer, int size, uint32_t version)
{
    // The minor part needs its two digits, because ParseVersion would read 11.1 back as 11.10. A
    // size of 0 or less leaves the buffer untouched.
    if (size > 0)
        std::snprintf(buffer, static_cast<size_t>(size), "%d.%02d", static_cast<int>(version >> 16),
                      static_cast<int>(version & 0xFFFF));
    return buffer;
}

int CSectionFile::WriteVersion(const char* key, uint32_t formatVersion)
{
    char text[100];
    return WriteKey(key, VersionToText(text, sizeof text, formatVersion), 0);
}

int CSectionFile::WriteHeader(const char* kind, uint32_t formatVersion)
{
    WriteKey("FileType", kind, 0);
    WriteVersion("Version", formatVersion);
    return WriteKey("Program", kProgramName, 0);
}

int CSectionFile::ReadHeader(const char* kind, uint32_t* formatVersion)
{
    char key[100];
    char value[100];
    ReadKeyValue(key, sizeof key, value, sizeof value);
    // Keys are compared exactly and in capitals, the kind without regard to case. The three keys
    // must come in the order WriteHeader gives them. The version is stored before the program name
    // is checked, so a failure can still have set it.
    if (std::strcmp(key, "FILETYPE") != 0 || strcasecmp(value, kind) != 0)
        return kStatusUnrecognizedFormat;
    ReadKeyValue(key, sizeof key, value, sizeof value);
    if (std::strcmp(key, "VERSION") != 0)
        return kStatusUnrecognizedFormat;
    *formatVersion = ParseVersion(value);
    ReadKeyValue(key, sizeof key, value, sizeof value);
    if (std::strcmp(key, "PROGRAM") != 0 ||
        (strcasecmp(value, kProgramName) != 0 && strcasecmp(value, "Ondrix V") != 0))
        return kStatusUnrecognizedFormat;
    return 0;
}

int CBinFile::WriteHeader(const char* tag, uint32_t formatVersion)
{
    unsigned char bytes[kBinaryHeaderSize] = {};
    std::strncpy(reinterpret_cast<char*>(bytes), tag ? tag : "", 4);
    // The least significant byte goes first whatever the machine: 11.01, which is 0x000B0001,
    // becomes 01 00 0B 00.
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<unsigned char>(formatVersion >> (8 * i));
    std::memcpy(bytes + 8, kProgramName, std::strlen(kProgramName));
    return Write(bytes, sizeof bytes);
}

int CBinFile::ReadHeader(const char* tag, uint32_t* formatVersion)
{
    unsigned char bytes[kBinaryHeaderSize] = {};
    // A short header is an unrecognised file, not an end of input.
    const size_t got = stream ? std::fread(bytes, 1, sizeof bytes, stream) : 0;
    *formatVersion = static_cast<uint32_t>(bytes[4]) | static_cast<uint32_t>(bytes[5]) << 8 |
                     static_cast<uint32_t>(bytes[6]) << 16 | static_cast<uint32_t>(bytes[7]) << 24;
    // A tag of four letters fills its field and has no terminator, so the length must be bounded
    // here.
    const std::string fileTag(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), 4));
    const size_t productLength = strnlen(reinterpret_cast<const char*>(bytes + 8), 12);
    // A length below 12 proves that a terminator lies inside the field, so strcmp cannot run past
    // the array.
    const bool productOk = productLength < 12 &&
                           std::strcmp(reinterpret_cast<const char*>(bytes + 8), kProgramName) == 0;
    if (got != sizeof bytes || fileTag != (tag ? tag : "") || !productOk)
        RecordFailure(kStatusUnrecognizedFormat);
    return status;
}
