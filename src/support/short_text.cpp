// The text of a field that every record of a large netlist holds and that is nearly always short
// (an attribute's value: a part name, "1K"): up to 15 characters stand in the field itself, a longer
// text in a block of its own; a std::string takes 32 bytes for the same 15. Inline: the characters,
// zeros after them, and in the last byte kInlineLength minus the length (0, the terminator, for a
// text of kInlineLength characters). On the heap: the block's address, the length, and kHeapMark
// in the last byte. The characters may be changed in place (data()); the length stays.
#include "support/short_text.h"

#include <cstdint>
#include <cstring>

static_assert(sizeof(CShortText) == 16);

CShortText::CShortText(CShortText&& other) noexcept
{
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.Clear();
}

CShortText& CShortText::operator=(CShortText&& other) noexcept
{
    if (this != &other) {
        Release();
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.Clear();
    }
    return *this;
}

CShortText& CShortText::operator+=(std::string_view text)
{
    std::string joined = str();
    joined.append(text.data(), text.size());
    return Assign(joined);
}

void CShortText::Clear()
{
    std::memset(bytes_, 0, sizeof bytes_);
    bytes_[kInlineLength] = static_cast<char>(kInlineLength);
}

void CShortText::Release()
{
    if (OnHeap())
        delete[] HeapText();
}

void CShortText::Init(std::string_view text)
{
    std::memset(bytes_, 0, sizeof bytes_);
    if (text.size() <= kInlineLength) {
        if (!text.empty())   // an empty view may have no characters at all
            std::memcpy(bytes_, text.data(), text.size());
        bytes_[kInlineLength] = static_cast<char>(kInlineLength - text.size());
        return;
    }
    char* block = new char[text.size() + 1];
    std::memcpy(block, text.data(), text.size());
    block[text.size()] = '\0';
    const uint32_t size = static_cast<uint32_t>(text.size());
    std::memcpy(bytes_, &block, sizeof block);
    std::memcpy(bytes_ + sizeof block, &size, sizeof size);
    bytes_[kInlineLength] = static_cast<char>(kHeapMark);
}

// The new text may be a part of the old one: it is copied before the old block goes.
CShortText& CShortText::Assign(std::string_view text)
{
    CShortText made(text);
    Release();
    std::memcpy(bytes_, made.bytes_, sizeof bytes_);
    made.Clear();
    return *this;
}

char* CShortText::HeapText() const
{
    char* block;
    std::memcpy(&block, bytes_, sizeof block);
    return block;
}

size_t CShortText::HeapSize() const
{
    uint32_t size;
    std::memcpy(&size, bytes_ + sizeof(char*), sizeof size);
    return size;
}
