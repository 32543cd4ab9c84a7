// A text of 16 bytes for fields that every record of a large netlist holds and that are nearly
// always short (an attribute's value: a part name, "1K"): up to 15 characters stand in the field
// itself, a longer text in a block of its own. A std::string takes 32 bytes for the same 15
// characters. It reads like a std::string (and turns into one where one is asked for; view() gives
// its characters without a copy).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class CShortText {
public:
    static constexpr size_t npos = std::string::npos;
    static constexpr size_t kInlineLength = 15;

    CShortText() { Clear(); }
    CShortText(const char* text) { Init(text ? std::string_view(text) : std::string_view()); }
    explicit CShortText(const std::string& text) { Init(text); }
    explicit CShortText(std::string_view text) { Init(text); }
    CShortText(const CShortText& other) { Init(other.view()); }
    CShortText(CShortText&& other) noexcept
    {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.Clear();
    }
    ~CShortText() { Release(); }

    CShortText& operator=(const CShortText& other)
    {
        if (this != &other)
            Assign(other.view());
        return *this;
    }
    CShortText& operator=(CShortText&& other) noexcept
    {
        if (this != &other) {
            Release();
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
            other.Clear();
        }
        return *this;
    }
    CShortText& operator=(const char* text) { return Assign(text ? std::string_view(text) : std::string_view()); }
    CShortText& operator=(const std::string& text) { return Assign(text); }
    CShortText& operator=(std::string_view text) { return Assign(text); }

    const char* c_str() const { return OnHeap() ? HeapText() : bytes_; }
    const char* data() const { return c_str(); }
    size_t size() const { return OnHeap() ? HeapSize() : kInlineLength - static_cast<unsigned char>(bytes_[kInlineLength]); }
    size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    std::string_view view() const { return std::string_view(c_str(), size()); }
    std::string str() const { return std::string(c_str(), size()); }
    operator std::string() const { return str(); }

    // The characters may be changed in place; the length stays.
    char* data() { return OnHeap() ? HeapText() : bytes_; }
    char& operator[](size_t index) { return data()[index]; }
    char* begin() { return data(); }
    char* end() { return data() + size(); }
    char operator[](size_t index) const { return c_str()[index]; }
    char front() const { return c_str()[0]; }
    char back() const { return c_str()[size() - 1]; }
    const char* begin() const { return c_str(); }
    const char* end() const { return c_str() + size(); }
    size_t find(char c, size_t from = 0) const { return view().find(c, from); }
    size_t find(std::string_view text, size_t from = 0) const { return view().find(text, from); }
    int compare(std::string_view text) const { return view().compare(text); }

    void clear() { Assign(std::string_view()); }
    CShortText& operator+=(std::string_view text)
    {
        std::string joined = str();
        joined.append(text.data(), text.size());
        return Assign(joined);
    }
    CShortText& operator+=(const char* text) { return *this += std::string_view(text ? text : ""); }
    CShortText& operator+=(const std::string& text) { return *this += std::string_view(text); }
    CShortText& operator+=(char c) { return *this += std::string_view(&c, 1); }

    friend bool operator==(const CShortText& a, const CShortText& b) { return a.view() == b.view(); }
    friend bool operator==(const CShortText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const CShortText& a, const char* b) { return a.view() == std::string_view(b ? b : ""); }
    friend bool operator==(const CShortText& a, const std::string& b) { return a.view() == std::string_view(b); }
    friend bool operator<(const CShortText& a, const CShortText& b) { return a.view() < b.view(); }
    friend std::string operator+(const CShortText& a, std::string_view b) { return a.str().append(b); }
    friend std::string operator+(const CShortText& a, const char* b) { return a.str().append(b ? b : ""); }
    friend std::string operator+(const CShortText& a, const std::string& b) { return a.str().append(b); }
    friend std::string operator+(const CShortText& a, char b) { return a.str() + b; }
    friend std::string operator+(std::string_view a, const CShortText& b) { return std::string(a).append(b.view()); }
    friend std::string operator+(const char* a, const CShortText& b) { return std::string(a ? a : "").append(b.view()); }
    friend std::string operator+(const std::string& a, const CShortText& b) { return std::string(a).append(b.view()); }
    friend std::string operator+(char a, const CShortText& b) { return std::string(1, a).append(b.view()); }

    // Whether the text lives in a block of its own (longer than kInlineLength).
    bool OnHeap() const { return static_cast<unsigned char>(bytes_[kInlineLength]) == kHeapMark; }

private:
    // Inline: the characters, zeros after them, and in the last byte kInlineLength minus the length,
    // which is 0 (the terminator) for a text of kInlineLength characters. On the heap: the block's
    // address, the length, and kHeapMark in the last byte.
    static constexpr unsigned char kHeapMark = 0xFF;

    void Clear()
    {
        std::memset(bytes_, 0, sizeof bytes_);
        bytes_[kInlineLength] = static_cast<char>(kInlineLength);
    }
    void Release()
    {
        if (OnHeap())
            delete[] HeapText();
    }
    void Init(std::string_view text)
    {
        if (text.size() <= kInlineLength) {
            std::memset(bytes_, 0, sizeof bytes_);
            std::memcpy(bytes_, text.data(), text.size());
            bytes_[kInlineLength] = static_cast<char>(kInlineLength - text.size());
            return;
        }
        char* block = new char[text.size() + 1];
        std::memcpy(block, text.data(), text.size());
        block[text.size()] = '\0';
        const uint32_t size = static_cast<uint32_t>(text.size());
        std::memset(bytes_, 0, sizeof bytes_);
        std::memcpy(bytes_, &block, sizeof block);
        std::memcpy(bytes_ + sizeof block, &size, sizeof size);
        bytes_[kInlineLength] = static_cast<char>(kHeapMark);
    }
    // The new text may be a part of the old one: it is copied before the old block goes.
    CShortText& Assign(std::string_view text)
    {
        CShortText made(text);
        Release();
        std::memcpy(bytes_, made.bytes_, sizeof bytes_);
        made.Clear();
        return *this;
    }
    char* HeapText() const
    {
        char* block;
        std::memcpy(&block, bytes_, sizeof block);
        return block;
    }
    size_t HeapSize() const
    {
        uint32_t size;
        std::memcpy(&size, bytes_ + sizeof(char*), sizeof size);
        return size;
    }

    alignas(8) char bytes_[16];
};
static_assert(sizeof(CShortText) == 16);
