#include "support/bounded_text.h"

#include "support/char_class.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

char* str_ncpy(char* dst, size_t n, const char* src)
{
    const size_t length = strnlen(src, n - 1);
    std::memcpy(dst, src, length);
    dst[length] = 0;
    return dst;
}

char* str_ncpyn(char* dst, size_t n, const char* src, int m)
{
    const size_t count = m < 0 ? strnlen(src, n - 1) : static_cast<size_t>(m);
    std::strncpy(dst, src, std::min(n, count));
    dst[std::min(n, count + 1) - 1] = 0;
    return dst;
}

char* str_ncpymin(char* dst, size_t n, const char* src, size_t m)
{
    std::strncpy(dst, src, std::min(n, m));
    return dst;
}

namespace {

char* CopyUpper(char* dst, size_t n, const char* src, bool keepQuoted)
{
    size_t out = 0;
    bool quoted = false;
    for (; src && src[out] && out + 1 < n; ++out) {
        const char c = src[out];
        if (keepQuoted && c == '"')
            quoted = !quoted;
        dst[out] = quoted || c == '"' ? c : ToUpperMap(c);
    }
    dst[out] = 0;
    return dst;
}

} // namespace

char* str_ncpyupper(char* dst, size_t n, const char* src)
{
    return CopyUpper(dst, n, src, false);
}

char* str_ncpyupperq(char* dst, size_t n, const char* src)
{
    return CopyUpper(dst, n, src, true);
}

char* str_ncpyto(char* dst, size_t n, const char* src, char stop)
{
    size_t out = 0;
    for (; src[out] && src[out] != stop && out + 1 < n; ++out)
        dst[out] = src[out];
    dst[out] = 0;
    return dst;
}

char* str_ncpyword(char* dst, size_t n, const char* src)
{
    return str_ncpyto(dst, n, src, ' ');
}

char* str_ncat(char* dst, size_t n, const char* src)
{
    const size_t length = strnlen(dst, n);
    if (length < n) {
        std::strncat(dst, src, n - length - 1);
        dst[n - 1] = 0;
    }
    return dst;
}

char* str_ncatc(char* dst, size_t n, char c)
{
    if (!dst)
        return dst;
    const size_t length = std::strlen(dst);
    if (length + 1 < n) {
        dst[length] = c;
        dst[length + 1] = 0;
    }
    return dst;
}

int str_vnprintf(char* dst, size_t n, const char* format, va_list args)
{
    const int length = std::vsnprintf(dst, n, format, args);
    dst[n - 1] = 0;
    if (length < 0) {
        dst[0] = 0;
        return 0;
    }
    return static_cast<int>(std::min(static_cast<size_t>(length), n));
}

int str_nprintf(char* dst, size_t n, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = str_vnprintf(dst, n, format, args);
    va_end(args);
    return result;
}

int str_ncatf(char* dst, size_t n, const char* format, ...)
{
    const size_t length = strnlen(dst, n);
    if (length + 1 >= n)
        return 0;
    va_list args;
    va_start(args, format);
    const int result = str_vnprintf(dst + length, n - length, format, args);
    va_end(args);
    return result;
}

char* str_padright(char* s, size_t n)
{
    const size_t length = strnlen(s, n);
    std::memset(s + length, ' ', n - length);
    s[n] = 0;
    return s;
}

char* str_fill(char* s, size_t n, char c)
{
    std::memset(s, c, n);
    s[n - 1] = 0;
    return s;
}
