// A 16-byte text for short fields of every netlist record (support/short_text.cpp tells how it
// keeps them); it reads like a std::string and turns into one where one is asked for.
#pragma once
#include <string>

// Holds a text in one of two forms, told apart by the last of its 16 bytes. Constructors fill the
// raw bytes and release nothing; the assignments go through Assign or the move operator, which
// free an old block. Readers go through c_str() and size(), and both ask OnHeap(), so callers
// never see which form is in use. Copying more than 15 characters allocates a new block, while a
// move takes over the 16 bytes and leaves the source empty.
class CShortText {
public:
    static constexpr size_t npos = std::string::npos;
    static constexpr size_t kInlineLength = 15;
    CShortText() { Clear(); }
    CShortText(const char* text) { Init(text ? std::string_view(text) : std::string_view()); }
    explicit CShortText(const std::string& text) { Init(text); }
    explicit CShortText(std::string_view text) { Init(text); }
    CShortText(const CShortText& other) { Init(other.view()); }
    CShortText(CShortText&& other) noexcept;
    ~CShortText() { Release(); }
    CShortText& operator=(const CShortText& other) { return Assign(other.view()); }
    CShortText& operator=(CShortText&& other) noexcept;
    CShortText& operator=(const char* text) { return Assign(text ? std::string_view(text) : std::string_view()); }
    CShortText& operator=(const std::string& text) { return Assign(text); }
    CShortText& operator=(std::string_view text) { return Assign(text); }
    const char* c_str() const { return OnHeap() ? HeapText() : bytes_; }
    const char* data() const { return c_str(); }
    // The length is stored, not searched for: "R12" has 15 - 3 = 12 in the last byte, and 15 - 12
    // gives 3 again. A zero character inside the text therefore counts.
    size_t size() const { return OnHeap() ? HeapSize() : kInlineLength - (bytes_[kInlineLength] & 0xFF); }
    size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    std::string_view view() const { return std::string_view(c_str(), size()); }
    std::string str() const { return std::string(c_str(), size()); }
    operator std::string() const { return str(); }
    // Write only below size(): in the inline form, index 15 is the byte that keeps the length. The
    // pointer lasts until the text is next assigned, moved from or destroyed, and an inline one
    // points into the object itself.
    char* data() { return OnHeap() ? HeapText() : bytes_; }
    char& operator[](size_t index) { return data()[index]; }
    char* begin() { return data(); }
    char* end() { return data() + size(); }
    char operator[](size_t index) const { return c_str()[index]; }
    char front() const { return c_str()[0]; }
    // Needs a non-empty text, since size() - 1 wraps round at 0; front() gives the terminator
    // there.
    char back() const { return c_str()[size() - 1]; }
    const char* begin() const { return c_str(); }
    const char* end() const { return c_str() + size(); }
    size_t find(char c, size_t from = 0) const { return view().find(c, from); }
    size_t find(std::string_view text, size_t from = 0) const { return view().find(text, from); }
    int compare(std::string_view text) const { return view().compare(text); }
    // Goes through Assign so that a heap block is freed; the private Clear() only overwrites the
    // bytes.
    void clear() { Assign(std::string_view()); }
    CShortText& operator+=(std::string_view text);
    CShortText& operator+=(char c) { return *this += std::string_view(&c, 1); }
    // Inline texts keep 0 to 15 in this byte, so 0xFF cannot be one of them. Without the cast, a
    // signed char would read as -1 and never equal 255.
    bool OnHeap() const { return static_cast<unsigned char>(bytes_[kInlineLength]) == kHeapMark; }
    friend bool operator==(const CShortText& a, const CShortText& b) { return a.view() == b.view(); }
    friend bool operator==(const CShortText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const CShortText& a, const char* b) { return a.view() == std::string_view(b ? b : ""); }
    friend bool operator==(const CShortText& a, const std::string& b) { return a.view() == std::string_view(b); }
    friend bool operator<(const CShortText& a, const CShortText& b) { return a.view() < b.view(); }
    friend std::string operator+(const CShortText& a, std::string_view b) { return a.str().append(b); }
    friend std::string operator+(const CShortText& a, char b) { return a.str() + b; }
    friend std::string operator+(std::string_view a, const CShortText& b) { return std::string(a).append(b.view()); }
    friend std::string operator+(char a, const CShortText& b) { return std::string(1, a).append(b.view()); }
private:
    static constexpr unsigned char kHeapMark = 0xFF;
    // Sets the empty inline form and forgets any block, so it is for new objects and for those
    // whose block has passed to another.
    void Clear();
    void Release();
    void Init(std::string_view text);
    CShortText& Assign(std::string_view text);
    char* HeapText() const;
    size_t HeapSize() const;
    alignas(8) char bytes_[16];
};
