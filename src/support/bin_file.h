// Binary streams: little-endian integers and strings with a 2-byte length, on the C stream of a
// CTextFile. They share the stream's status rule: the first failure stays until the next open.
#pragma once
#include "support/text_file.h"

#include <cstdint>
#include <cstdio>
#include <string>

constexpr int kMaxStoredString = 32767;  // the longest text a 2-byte length record holds

// A string with inline storage for texts up to 11 characters; longer ones live on the heap.
class CShortStr {
public:
    CShortStr() = default;
    ~CShortStr();
    CShortStr(const CShortStr&) = delete;
    CShortStr& operator=(const CShortStr&) = delete;

    // Null clears (Get() becomes null). Returns 0, or kStatusOutOfMemory with the string cleared.
    int Set(const char* text);
    const char* Get() const { return text_; }
    bool IsInline() const { return text_ == inline_; }

private:
    char* text_ = nullptr;
    char inline_[12] = {};
};

class CBinFile : public CTextFile {
public:
    // Opens without a path check or log line; a path with '<' gives 10960 on failure.
    int Open(const char* path, const char* openMode);
    int OpenRead(const char* path) { return Open(path, "rb"); }
    int OpenWrite(const char* path) { return Open(path, "wb"); }
    int OpenNew(const char* path) { return Open(path, "wb+"); }

    // n bytes; a short read sets 15007, a short write 15978.
    int Read(void* buffer, int n);
    int Write(const void* buffer, int n);
    // The next 4 bytes as a signed 32-bit value; a short read sets 15007 and gives 0.
    int32_t ReadInt();
    int WriteInt(int32_t value);
    // The next 2 bytes as an unsigned 16-bit value; a short read sets 15007 and gives 0.
    unsigned ReadShort();

    // A string record (signed 16-bit length, then the bytes). A null or empty text is length 0; a
    // text longer than kMaxStoredString is refused with kStatusStringTooLong and nothing is written.
    int WriteString(const char* text);
    // A new owned text (EmptyString for length 0 or a failed length read). Returns 0, or 15009 for a
    // negative length; the other failures are left in the status.
    int ReadString(char** out);
    int ReadCString(std::string& out);
    // At most size - 1 bytes; the bytes of a longer record are skipped. The buffer is always terminated.
    int ReadStringBuf(char* buffer, int size);
    int ReadShortStr(CShortStr& out);

    // The 24-byte file header (see file_header.h).
    int WriteHeader(const char* tag, uint32_t version);
    int ReadHeader(const char* tag, uint32_t* version);
};

// Writes a string record to a C stream: 0, 15978 on a failed write, kStatusStringTooLong.
int WriteStr2(const char* text, std::FILE* stream);

// C streams for callers that manage the file themselves.
std::FILE* OpenBinaryForRead(const char* path);
std::FILE* OpenBinaryForWrite(const char* path);
std::FILE* OpenBinaryNew(const char* path);
