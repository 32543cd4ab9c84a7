// Small copies of texts that many readers of netlist and library text need: a text without its
// surrounding white space, and an upper-cased text (ASCII letters only, as the character tables map).
#pragma once
#include "support/char_class.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// White space of netlist text: tab, line feed, vertical tab, form feed, carriage return and blank.
inline constexpr const char* kWhiteSpaceChars = " \t\n\v\f\r";
// Blanks and tabs only: what separates the words of one line.
inline constexpr const char* kBlankChars = " \t";

// The part of the text without the characters of strip at either end.
inline std::string_view TrimmedView(std::string_view text, const char* strip = " \t\r\n")
{
    // Asked of every value of a large netlist: a walk from either end, no search of the text.
    const auto stripped = [strip](char c) { return c != '\0' && std::strchr(strip, c); };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && stripped(text[first]))
        ++first;
    while (last > first && stripped(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}
// The text without the characters of strip at either end.
inline std::string TrimmedCopy(std::string_view text, const char* strip = " \t\r\n")
{
    return std::string(TrimmedView(text, strip));
}
// A null text counts as empty.
inline std::string TrimmedCopy(const char* text, const char* strip = " \t\r\n")
{
    return TrimmedCopy(std::string_view(text ? text : ""), strip);
}
inline std::string TrimmedCopy(const std::string& text, const char* strip = " \t\r\n")
{
    return TrimmedCopy(std::string_view(text), strip);
}

// The text with its letters upper-cased.
inline std::string UpperCopy(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = ToUpperMap(c);
    return upper;
}
// A null text counts as empty.
inline std::string UpperCopy(const char* text)
{
    return UpperCopy(std::string_view(text ? text : ""));
}
inline std::string UpperCopy(const std::string& text)
{
    return UpperCopy(std::string_view(text));
}

// The text upper-cased without its blanks and tabs: two expressions that differ only in case and
// blanks read the same.
inline std::string SqueezedUpperCopy(std::string_view text)
{
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '\t')
            out += ToUpperMap(c);
    return out;
}

// The text's lines, each ended by LF or CR LF (the ends dropped; no line after a final end).
inline std::vector<std::string> FileLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(at, end - at));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

// The pieces of the text between the separators, empty ones kept (one piece, the whole text, when
// it holds none).
inline std::vector<std::string> SplitAtEach(std::string_view text, std::string_view separator)
{
    std::vector<std::string> pieces;
    for (size_t begin = 0;;) {
        const size_t end = text.find(separator, begin);
        pieces.emplace_back(text.substr(begin, end == std::string_view::npos ? end : end - begin));
        if (end == std::string_view::npos)
            return pieces;
        begin = end + separator.size();
    }
}

// The words of the text between runs of any of the separator characters (empty words dropped).
inline std::vector<std::string> SplitOnAny(std::string_view text, const char* separators)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c != '\0' && std::strchr(separators, c)) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Replaces every occurrence of key, compared without regard to ASCII case, by value (text macros
// of titles and headers). The search goes on after the inserted value.
inline void ReplaceAllNoCase(std::string& text, std::string_view key, std::string_view value)
{
    if (key.empty())
        return;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    size_t from = 0;
    while (from + key.size() <= text.size()) {
        bool match = true;
        for (size_t i = 0; i < key.size() && match; ++i)
            match = lower(text[from + i]) == lower(key[i]);
        if (match) {
            text.replace(from, key.size(), value);
            from += value.size();
        } else {
            ++from;
        }
    }
}

// The text with a carriage return before every line feed that has none (CR LF line ends).
inline std::string WithCrLfLineEnds(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}
