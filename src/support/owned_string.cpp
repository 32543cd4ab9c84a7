#include "support/owned_string.h"

#include "support/char_class.h"
#include "support/status_codes.h"
#include "support/word_match.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <new>
#include <strings.h>

char EmptyString[2] = {0, 0};

namespace {

constexpr const char* kModule = "owned_string";
// Formatted texts that fit here need no extra block.
constexpr size_t kFormatStackSize = 1000;

bool IsEmptyText(const char* s)
{
    return !s || !*s;
}

// Whether p points into the text of the owned string s (its terminator included).
bool PointsInto(const char* s, const char* p)
{
    if (!s || !p || s == EmptyString)
        return false;
    const std::less_equal<const char*> le;
    return le(s, p) && le(p, s + std::strlen(s));
}

// Formats into the stack buffer when the text fits (result == stack), else into a new MyMalloc block
// handed out through heap. Null when the text cannot be formatted or the block cannot be had.
const char* FormatText(char (&stack)[kFormatStackSize], char** heap, const char* format, va_list args)
{
    *heap = nullptr;
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return nullptr;
    const size_t size = static_cast<size_t>(length) + 1;
    if (size <= kFormatStackSize) {
        std::vsnprintf(stack, kFormatStackSize, format, args);
        return stack;
    }
    *heap = static_cast<char*>(MyMalloc(size));
    if (!*heap)
        return nullptr;
    std::vsnprintf(*heap, size, format, args);
    return *heap;
}

// The walk shared by the in-place replacements: at each position where matches() holds, the
// findLength characters there become repl and the walk goes on after the replacement.
template <typename Match>
bool ReplaceEach(char** s, size_t findLength, const std::string& repl, Match matches)
{
    bool replaced = false;
    size_t pos = 0;
    while (*s && pos < std::strlen(*s)) {
        if (!matches(*s, pos)) {
            ++pos;
            continue;
        }
        const size_t length = std::strlen(*s);
        if (repl.size() > findLength && !str_prealloc(s, repl.size() - findLength))
            break;
        char* at = *s + pos;
        std::memmove(at + repl.size(), at + findLength, length - pos - findLength + 1);
        std::memcpy(at, repl.data(), repl.size());
        replaced = true;
        pos += repl.size();
    }
    return replaced;
}

} // namespace

// ---- owned strings ----

void str_free(char** s)
{
    MyFree(*s);
    *s = nullptr;
}

void str_clear(char** s)
{
    MyFree(*s);
    *s = EmptyString;
}

char* str_dup(const char* src)
{
    if (!src)
        return nullptr;
    const size_t n = std::strlen(src) + 1;
    char* p = static_cast<char*>(MyMalloc(n));
    if (p)
        std::memcpy(p, src, n);
    return p;
}

char* str_pcpy(char** s, const char* src)
{
    if (!src) {
        str_free(s);
        return nullptr;
    }
    // The copy is made before the old text goes, as src may be that text.
    char* copy = *src ? str_dup(src) : EmptyString;
    str_free(s);
    *s = copy;
    if (!copy)
        ReportOutOfMemory("str_pcpy", kModule, __LINE__);
    return *s;
}

int str_pset(char** s, const char* src)
{
    if (!src) {
        str_free(s);
        return kStatusOk;
    }
    return str_pcpy(s, src) ? kStatusOk : kStatusOutOfMemory;
}

char* str_ndup(const char* src, int n)
{
    const size_t limit = n > 0 ? static_cast<size_t>(n) : 0;
    char* p = static_cast<char*>(MyMalloc(limit + 1));
    if (!p) {
        ReportOutOfMemory(" ", kModule, __LINE__);
        return nullptr;
    }
    const size_t length = src ? strnlen(src, limit) : 0;
    std::memcpy(p, src ? src : "", length);
    p[length] = 0;
    return p;
}

char* str_dupnew(const char* src)
{
    if (!src)
        return nullptr;
    const size_t n = std::strlen(src) + 1;
    char* p = AllocationShouldFail(n) ? nullptr : new (std::nothrow) char[n];
    if (p)
        std::memcpy(p, src, n);
    return p;
}

char* str_prealloc(char** s, size_t n)
{
    char* grown;
    if (!*s || *s == EmptyString)
        grown = static_cast<char*>(MyCalloc(n + 1));
    else
        grown = static_cast<char*>(MyRealloc(*s, std::strlen(*s) + n + 1));
    if (!grown) {
        str_free(s);
        ReportOutOfMemory("str_prealloc", kModule, __LINE__);
        return nullptr;
    }
    *s = grown;
    return *s;
}

char* str_pcat(char** s, const char* t)
{
    if (!t)
        t = "";
    const bool alias = PointsInto(*s, t);
    const size_t offset = alias ? static_cast<size_t>(t - *s) : 0;
    const size_t added = std::strlen(t);
    if (!str_prealloc(s, added))
        return nullptr;
    if (alias)
        t = *s + offset;
    const size_t length = std::strlen(*s);
    std::memmove(*s + length, t, added);
    (*s)[length + added] = 0;
    return *s;
}

char* str_pcatc(char** s, char c)
{
    if (!str_prealloc(s, 1))
        return nullptr;
    const size_t length = std::strlen(*s);
    (*s)[length] = c;
    (*s)[length + 1] = 0;
    return *s;
}

char* str_psprintf(char** s, const char* format, ...)
{
    char stack[kFormatStackSize];
    char* heap;
    va_list args;
    va_start(args, format);
    const char* text = FormatText(stack, &heap, format, args);
    va_end(args);
    if (text == stack)
        return str_pcpy(s, stack);
    str_free(s);
    *s = heap;
    return *s;
}

char* str_pcatf(char** s, const char* format, ...)
{
    char stack[kFormatStackSize];
    char* heap;
    va_list args;
    va_start(args, format);
    const char* text = FormatText(stack, &heap, format, args);
    va_end(args);
    if (!text)
        return nullptr;
    char* result = str_pcat(s, text);
    MyFree(heap);
    return result;
}

char* str_pinsert(char** s, size_t pos, const char* t)
{
    const std::string inserted = t ? t : "";
    const size_t length = IsEmptyText(*s) ? 0 : std::strlen(*s);
    pos = std::min(pos, length);
    if (!str_prealloc(s, inserted.size()))
        return nullptr;
    char* at = *s + pos;
    std::memmove(at + inserted.size(), at, length - pos + 1);
    std::memcpy(at, inserted.data(), inserted.size());
    return at;
}

bool str_pexpandchr(char** s, char c, const char* t)
{
    if (IsEmptyText(*s) || c == 0)
        return false;
    if (c == '^' && (*s)[0] == '^')
        return false;
    const std::string repl = t ? t : "";
    return ReplaceEach(s, 1, repl, [c](const char* text, size_t pos) { return text[pos] == c; });
}

bool str_preplace(char** s, const char* find, const char* repl, bool wholeWord)
{
    if (IsEmptyText(find) || IsEmptyText(*s))
        return false;
    const std::string word = find;
    const std::string replacement = repl ? repl : "";
    return ReplaceEach(s, word.size(), replacement, [&](const char* text, size_t pos) {
        return MatchWordAt(text, pos, word.c_str(), word.size(), wholeWord);
    });
}

bool str_preplaceword(char** s, const char* name, const char* newname)
{
    return str_preplace(s, name, newname, true);
}

char* str_presize(char** s, size_t size)
{
    if (size == 0) {
        str_free(s);
        return nullptr;
    }
    char* old = *s == EmptyString ? nullptr : *s;
    const size_t oldLength = old ? std::strlen(old) : 0;
    auto* resized = static_cast<char*>(MyRealloc(old, size));
    if (!resized)
        return nullptr;
    if (!old)
        resized[0] = 0;
    else if (oldLength >= size)
        resized[size - 1] = 0;
    *s = resized;
    return resized;
}

size_t str_msize(const char* s)
{
    if (!s)
        return 0;
    if (s == EmptyString)
        return 2;
    return malloc_usable_size(const_cast<char*>(s));
}

char* copy_string(char* dst, const char* src)
{
    return std::strcpy(dst, src);
}

SmallString::~SmallString()
{
    SetSmallString(this, nullptr);
}

void SetSmallString(SmallString* field, const char* text)
{
    const bool onHeap = field->text && field->text != field->inlineText;
    if (!text) {
        if (onHeap)
            MyFree(field->text);
        field->text = nullptr;
        std::memset(field->inlineText, 0, sizeof field->inlineText);
        return;
    }
    const size_t length = std::strlen(text);
    if (length < sizeof field->inlineText) {
        char copy[sizeof field->inlineText];
        std::memcpy(copy, text, length + 1);
        if (onHeap)
            MyFree(field->text);
        std::memcpy(field->inlineText, copy, length + 1);
        field->text = field->inlineText;
        return;
    }
    // A long text always gets its own block; the inline buffer is never handed to str_pcpy.
    if (!onHeap)
        field->text = nullptr;
    str_pcpy(&field->text, text);
}

// ---- in-place edits and searches ----

char* str_trim(char* s)
{
    return str_rtrim(str_ltrim(s));
}

char* str_ltrim(char* s)
{
    if (!s)
        return s;
    const char* start = s;
    while (*start == ' ')
        ++start;
    if (start != s)
        std::memmove(s, start, std::strlen(start) + 1);
    return s;
}

char* str_rtrim(char* s)
{
    if (!s)
        return s;
    size_t length = std::strlen(s);
    while (length > 0 && s[length - 1] == ' ')
        s[--length] = 0;
    return s;
}

char* str_trimws(char* s)
{
    if (!s)
        return s;
    const char* start = s;
    while (*start && HasClass(*start, CC_SPACE))
        ++start;
    size_t length = std::strlen(start);
    while (length > 0 && HasClass(start[length - 1], CC_SPACE))
        --length;
    if (start != s || s[length] != 0) {
        std::memmove(s, start, length);
        s[length] = 0;
    }
    return s;
}

char* str_squeeze(char* s)
{
    if (!s || s == EmptyString)
        return s;
    char* out = s;
    for (const char* in = s; *in; ++in)
        if (*in != ' ' || out == s || out[-1] != ' ')
            *out++ = *in;
    *out = 0;
    return s;
}

char* str_delws(char* s)
{
    if (!s)
        return s;
    char* out = s;
    for (const char* in = s; *in; ++in)
        if (!HasClass(*in, CC_SPACE))
            *out++ = *in;
    *out = 0;
    return s;
}

char* str_delchr(char* s, char c)
{
    if (!s)
        return s;
    char* out = s;
    for (const char* in = s; *in; ++in)
        if (*in != c)
            *out++ = *in;
    *out = 0;
    return s;
}

char* str_replchr(char* s, char a, char b)
{
    str_subchr(s, a, b);
    return s;
}

bool str_subchr(char* s, char a, char b)
{
    if (!s || a == 0)
        return false;
    bool replaced = false;
    for (; *s; ++s)
        if (*s == a) {
            *s = b;
            replaced = true;
        }
    return replaced;
}

bool str_rtrimchr(char* s, char c)
{
    if (!s || c == 0)
        return false;
    size_t length = std::strlen(s);
    const size_t before = length;
    while (length > 0 && s[length - 1] == c)
        s[--length] = 0;
    return length != before;
}

bool str_rtrim1(char* s, char c)
{
    if (!s || c == 0)
        return false;
    const size_t length = std::strlen(s);
    if (length == 0 || s[length - 1] != c)
        return false;
    s[length - 1] = 0;
    return true;
}

char* str_unquote(char* s)
{
    if (!s || s[0] != '"')
        return s;
    std::memmove(s, s + 1, std::strlen(s));
    str_rtrim1(s, '"');
    return s;
}

void CStrUnquote(std::string& s)
{
    if (s.empty() || s[0] != '"')
        return;
    s.erase(0, 1);
    if (!s.empty() && s.back() == '"')
        s.pop_back();
}

char* str_split(char* s, char c)
{
    if (!s)
        return nullptr;
    char* at = std::strchr(s, c);
    if (!at || c == 0)
        return nullptr;
    *at = 0;
    return at + 1;
}

int str_countchr(const char* s, char c)
{
    int count = 0;
    if (s && c != 0)
        for (; *s; ++s)
            count += *s == c;
    return count;
}

int str_countlines(const char* s)
{
    return str_countchr(s, '\n') + 1;
}

size_t str_digitsuffix(const char* s)
{
    size_t start = std::strlen(s);
    while (start > 0 && HasClass(s[start - 1], CC_DIGIT))
        --start;
    return start;
}

const char* str_stristr(const char* s, const char* t)
{
    const size_t n = std::strlen(t);
    const int first = std::toupper(static_cast<unsigned char>(*t));
    for (; *s; ++s)
        if (std::toupper(static_cast<unsigned char>(*s)) == first && strncasecmp(s, t, n) == 0)
            return s;
    return nullptr;
}

const char* str_findi(const char* s, const char* t)
{
    const size_t n = std::strlen(t);
    for (; *s; ++s)
        if (strncasecmp(s, t, n) == 0)
            return s;
    return n == 0 ? s : nullptr;
}

const char* str_strchri(const char* s, char c)
{
    const char wanted = ToUpperMap(c);
    for (; *s; ++s)
        if (ToUpperMap(*s) == wanted)
            return s;
    return nullptr;
}

char* compact_expression_text(char* s)
{
    if (!s || s == EmptyString)
        return s;
    for (char* p = s; *p; ++p)
        *p = ToUpperMap(*p);
    bool quoted = false;
    char* out = s;
    for (const char* in = s; *in; ++in) {
        if (*in == '"')
            quoted = !quoted;
        else if (*in == ' ' && !quoted &&
                 !(out > s && HasClass(out[-1], CC_IDENT) && HasClass(in[1], CC_IDENT)))
            continue;
        *out++ = *in;
    }
    *out = 0;
    return s;
}

namespace {

size_t CommentFreeLength(const char* s)
{
    bool quoted = false;
    size_t i = 0;
    for (; s[i]; ++i) {
        if (s[i] == '"')
            quoted = !quoted;
        else if (s[i] == ';' && !quoted)
            break;
    }
    return i;
}

} // namespace

int compare_text_no_comment(const char* a, const char* b)
{
    const size_t lengthA = CommentFreeLength(a);
    const size_t lengthB = CommentFreeLength(b);
    if (lengthA == lengthB)
        return strcasecmp(a, b);
    return strncasecmp(a, b, std::max(lengthA, lengthB));
}

void AddDelimitedToken(std::string& list, const std::string& token, const std::string& delimiter)
{
    const std::string items = delimiter + list + delimiter;
    if (items.find(delimiter + token + delimiter) != std::string::npos)
        return;
    if (!list.empty())
        list += delimiter;
    list += token;
}

void NormalizeLineBreaks(std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    text.swap(out);
}
