// A text that takes one pointer in its owner and nothing more while empty: for fields that most
// records leave empty (the own name of an attribute, which a predefined kind does without).
#pragma once

#include <cstring>
#include <memory>
#include <string>

class CCompactText {
public:
    CCompactText() = default;
    CCompactText(const char* text) { *this = text; }
    CCompactText(const std::string& text) { *this = text.c_str(); }
    CCompactText(const CCompactText& other) { *this = other.c_str(); }
    CCompactText(CCompactText&&) noexcept = default;
    CCompactText& operator=(const CCompactText& other)
    {
        if (this != &other)
            *this = other.c_str();
        return *this;
    }
    CCompactText& operator=(CCompactText&&) noexcept = default;
    CCompactText& operator=(const std::string& text) { return *this = text.c_str(); }
    CCompactText& operator=(const char* text)
    {
        if (!text || !*text) {
            text_.reset();
            return *this;
        }
        const size_t size = std::strlen(text) + 1;
        std::unique_ptr<char[]> copy(new char[size]);
        std::memcpy(copy.get(), text, size);
        text_ = std::move(copy);
        return *this;
    }

    bool empty() const { return !text_; }
    const char* c_str() const { return text_ ? text_.get() : ""; }
    std::string str() const { return c_str(); }
    operator std::string() const { return str(); }
    void clear() { text_.reset(); }
    friend bool operator==(const CCompactText& a, const char* b) { return std::strcmp(a.c_str(), b ? b : "") == 0; }

private:
    std::unique_ptr<char[]> text_;
};
