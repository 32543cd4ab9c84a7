/*
 * Reads and writes binary files in a fixed layout: integers low byte first, strings as a 16-bit
 * length followed by their bytes without a terminator. Failures are recorded in the file object's
 * status, and the integer readers then return 0, which looks like a stored 0, so callers must look
 * at status before relying on what was read. CShortStr keeps text in its inline buffer while it
 * fits and on the heap otherwise.
 */
#include "support/bin_file.h"

#include "platform/temp_folder.h"
#include "platform/path_resolve.h"
#include "support/owned_string.h"
#include "support/verbose_log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

std::FILE* OpenNative(const char* path, const char* cmode)
{
    // Clearing errno keeps a leftover error from being taken for the cause of this open's failure.
    errno = 0;
    return std::fopen(ResolvePath(path).c_str(), cmode);
}

// Reads a 16-bit signed length; false on a short read.
bool ReadLength(std::FILE* stream, int* length)
{
    // The sign is kept: bytes 2C 01 give 300, while FF FF give -1, which the string readers record
    // as kStatusBadFormat.
    unsigned char b[2];
    if (!stream || std::fread(b, 1, 2, stream) != 2)
        return false;
    *length = static_cast<int16_t>(static_cast<uint16_t>(b[0] | b[1] << 8));
    return true;
}

} // namespace

CShortStr::~CShortStr()
{
    if (text_ && text_ != inline_)
        std::free(text_);
}

// The old heap text is freed before the new one is read, so text must not point into it. A null
// leaves text_ null, while an empty text leaves it pointing at the empty inline buffer.
int CShortStr::Set(const char* text)
{
    if (text_ && text_ != inline_)
        std::free(text_);
    text_ = nullptr;
    inline_[0] = 0;
    if (!text)
        return 0;
    const size_t n = std::strlen(text);
    if (n > sizeof inline_ - 1) {
        text_ = str_dup(text);
        return text_ ? 0 : kStatusOutOfMemory;
    }
    std::memcpy(inline_, text, n + 1);
    text_ = inline_;
    return 0;
}

int CBinFile::Open(const char* path, const char* openMode)
{
    Reset();
    status = 0;
    mode = openMode && openMode[0] == 'r' ? kStreamRead : kStreamWrite;
    // A false CompareTempFolder skips the open and takes errno as the cause; otherwise a null or
    // empty path counts as ENOENT. Success is judged by stream alone, not by err.
    const int err = !CompareTempFolder(path) ? errno : path && *path ? OpenStream(path, openMode, false) : ENOENT;
    if (stream)
        return 0;
    mode = kStreamClosed;
    // A path containing < gets its own status. Otherwise an err of 2 gives kStatusCLibraryBase +
    // 2, and an err of 0 gives kStatusOpenFailedNoErrno.
    status = path && std::strchr(path, '<') ? kStatusPathGroup
                                            : (err ? kStatusCLibraryBase + err : kStatusOpenFailedNoErrno);
    return status;
}

int CBinFile::Read(void* buffer, int n)
{
    // Success leaves status untouched, so the return value also shows a failure recorded by an
    // earlier call.
    if (n > 0 && (!stream || std::fread(buffer, 1, static_cast<size_t>(n), stream) != static_cast<size_t>(n)))
        RecordFailure(kStatusEndOfInput);
    return status;
}

int CBinFile::Write(const void* buffer, int n)
{
    if (n > 0 && (!stream || std::fwrite(buffer, 1, static_cast<size_t>(n), stream) != static_cast<size_t>(n)))
        RecordFailure(kStatusNoSpace);
    return status;
}

int32_t CBinFile::ReadInt()
{
    unsigned char b[4];
    if (!stream || std::fread(b, 1, 4, stream) != 4) {
        RecordFailure(kStatusEndOfInput);
        return 0;
    }
    // Widening to uint32_t before shifting keeps a top byte of 128 or more from overflowing a
    // signed int.
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

int CBinFile::WriteInt(int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    return Write(b, 4);
}

unsigned CBinFile::ReadShort()
{
    unsigned char b[2];
    if (!stream || std::fread(b, 1, 2, stream) != 2) {
        RecordFailure(kStatusEndOfInput);
        return 0;
    }
    // Unlike in ReadLength, the sign is not extended: FF FF gives 65535.
    return static_cast<unsigned>(b[0] | b[1] << 8);
}

int WriteStr2(const char* text, std::FILE* stream)
{
    const size_t n = text ? std::strlen(text) : 0;
    // Checked before the first byte goes out, so an overlong text leaves the stream as it was.
    // Null is stored like an empty text, with length 0.
    if (n > static_cast<size_t>(kMaxStoredString))
        return kStatusStringTooLong;
    const unsigned char b[2] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8)};
    if (!stream || std::fwrite(b, 1, 2, stream) != 2)
        return kStatusNoSpace;
    if (n > 0 && std::fwrite(text, 1, n, stream) != n)
        return kStatusNoSpace;
    return 0;
}

int CBinFile::WriteString(const char* text)
{
    RecordFailure(WriteStr2(text, stream));
    return status;
}

// A short read or a failed allocation still returns 0 and shows only in status; the return value
// reports a negative length alone. The caller receives either a MyMalloc block it owns or
// EmptyString, and MyFree accepts both.
int CBinFile::ReadString(char** out)
{
    int length = 0;
    if (!ReadLength(stream, &length)) {
        RecordFailure(kStatusEndOfInput);
        *out = EmptyString;
        return 0;
    }
    if (length < 0) {
        RecordFailure(kStatusBadFormat);
        *out = EmptyString;
        return kStatusBadFormat;
    }
    if (length == 0) {
        *out = EmptyString;
        return 0;
    }
    char* text = static_cast<char*>(MyMalloc(static_cast<size_t>(length) + 1));
    if (!text) {
        RecordFailure(kStatusOutOfMemory);
        *out = EmptyString;
        return 0;
    }
    const size_t got = std::fread(text, 1, static_cast<size_t>(length), stream);
    if (got != static_cast<size_t>(length))
        RecordFailure(kStatusEndOfInput);
    // Placing the terminator by got rather than length keeps a truncated text a proper string of
    // what arrived.
    text[got] = 0;
    *out = text;
    return 0;
}

int CBinFile::ReadCString(std::string& out)
{
    int length = 0;
    if (!ReadLength(stream, &length)) {
        out.clear();
        RecordFailure(kStatusEndOfInput);
        return status;
    }
    if (length < 1) {
        out.clear();
        if (length < 0)
            RecordFailure(kStatusBadFormat);
        return status;
    }
    out.resize(static_cast<size_t>(length));
    const size_t got = std::fread(out.data(), 1, out.size(), stream);
    if (got != out.size()) {
        out.resize(got);
        RecordFailure(kStatusEndOfInput);
    }
    return status;
}

int CBinFile::ReadStringBuf(char* buffer, int size)
{
    if (size <= 0)
        return status;
    buffer[0] = 0;
    int length = 0;
    if (!ReadLength(stream, &length)) {
        RecordFailure(kStatusEndOfInput);
        return status;
    }
    if (length < 0) {
        RecordFailure(kStatusBadFormat);
        return status;
    }
    // One byte is kept for the terminator: a 25-byte text read into a 10-byte buffer keeps 9, and
    // the seek below skips 16.
    const int keep = length < size - 1 ? length : size - 1;
    const size_t got = keep > 0 ? std::fread(buffer, 1, static_cast<size_t>(keep), stream) : 0;
    buffer[got] = 0;
    if (got != static_cast<size_t>(keep)) {
        RecordFailure(kStatusEndOfInput);
        return status;
    }
    // Skip what did not fit, so the next record is read from its start.
    if (length > keep && std::fseek(stream, length - keep, SEEK_CUR) != 0)
        RecordFailure(kStatusEndOfInput);
    return status;
}

int CBinFile::ReadShortStr(CShortStr& out)
{
    int length = 0;
    if (!ReadLength(stream, &length)) {
        RecordFailure(kStatusEndOfInput);
        out.Set("");
        return 0;
    }
    if (length < 0) {
        RecordFailure(kStatusBadFormat);
        return kStatusBadFormat;
    }
    std::string text(static_cast<size_t>(length), '\0');
    const size_t got = length > 0 ? std::fread(text.data(), 1, text.size(), stream) : 0;
    if (got != text.size()) {
        RecordFailure(kStatusEndOfInput);
        text.resize(got);
    }
    // Set measures with strlen, so a zero byte inside the stored text ends the copy there.
    if (out.Set(text.c_str())) {
        RecordFailure(kStatusOutOfMemory);
        return kStatusOutOfMemory;
    }
    return 0;
}

std::FILE* OpenBinaryForRead(const char* path)
{
    if (LogLevel == 1)
        VerboseLog("Open '%s' for input.\n", path);
    return OpenNative(path, "rbe");
}

std::FILE* OpenBinaryForWrite(const char* path)
{
    if (LogLevel == 1)
        VerboseLog("Open '%s' for output.\n", path);
    return OpenNative(path, "wbe");
}

std::FILE* OpenBinaryNew(const char* path)
{
    // The w+ mode empties an existing file and allows reading back what was written; e closes the
    // descriptor on exec.
    return OpenNative(path, "w+be");
}
