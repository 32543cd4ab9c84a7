#include "support/byte_buf.h"

#include "support/allocation.h"

#include <cstring>
#include <new>

namespace {

// The byte-wise scramble of stored texts: a subtraction, then an exclusive or.
constexpr unsigned char kScrambleOffset = 0x3B;
constexpr unsigned char kScrambleMask = 0xA6;

unsigned char* NewBytes(int32_t n)
{
    const size_t size = static_cast<size_t>(n);
    return AllocationShouldFail(size) ? nullptr : new (std::nothrow) unsigned char[size];
}

} // namespace

CByteBuf CByteBuf::FromText(const char* text)
{
    CByteBuf buffer;
    buffer.SetText(text);
    return buffer;
}

void CByteBuf::Alloc(int32_t n)
{
    Free();
    if (n <= 0)
        return;
    data_ = NewBytes(n);
    if (data_)
        length_ = n;
}

void CByteBuf::Free()
{
    delete[] data_;
    data_ = nullptr;
    length_ = 0;
}

void CByteBuf::Assign(const CByteBuf& other)
{
    if (&other == this)
        return;
    Free();
    if (other.length_ <= 0 || !other.data_)
        return;
    data_ = NewBytes(other.length_);
    if (!data_)
        return;
    length_ = other.length_;
    std::memcpy(data_, other.data_, static_cast<size_t>(length_));
}

void CByteBuf::SetText(const char* text)
{
    Free();
    if (!text || !*text)
        return;
    Alloc(static_cast<int32_t>(std::strlen(text)));
    for (int32_t i = 0; i < length_; ++i)
        data_[i] = static_cast<unsigned char>((static_cast<unsigned char>(text[i]) - kScrambleOffset) ^ kScrambleMask);
}

bool CByteBuf::Equals(const CByteBuf& other) const
{
    return length_ == other.length_ && data_ && other.data_ &&
           std::memcmp(data_, other.data_, static_cast<size_t>(length_)) == 0;
}
