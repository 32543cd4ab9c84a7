// An owned byte buffer. Texts stored with SetText are kept scrambled, so that key texts of
// protected files never sit in memory as plain text; they are compared only with Equals.
#pragma once
#include <cstdint>

class CByteBuf {
public:
    CByteBuf() = default;
    CByteBuf(const CByteBuf& other) { Assign(other); }
    CByteBuf& operator=(const CByteBuf& other)
    {
        Assign(other);
        return *this;
    }
    ~CByteBuf() { Free(); }

    // A buffer holding text scrambled.
    static CByteBuf FromText(const char* text);

    // Length n and a new block of n bytes (null data for 0); the old block is released first.
    void Alloc(int32_t n);
    void Free();
    // A copy of other's length and bytes; a failed allocation leaves this buffer empty.
    void Assign(const CByteBuf& other);
    // Stores text scrambled, without its terminator; null leaves the buffer empty.
    void SetText(const char* text);
    // Whether both buffers hold data of the same length and bytes (two empty buffers differ).
    bool Equals(const CByteBuf& other) const;

    int32_t Length() const { return length_; }
    const unsigned char* Data() const { return data_; }
    unsigned char* Data() { return data_; }

private:
    int32_t length_ = 0;
    unsigned char* data_ = nullptr;
};
