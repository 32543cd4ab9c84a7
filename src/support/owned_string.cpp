#include "support/owned_string.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

char EmptyString[2] = {0, 0};

void* MyMalloc(size_t n)
{
    return std::malloc(n);
}

void* MyCalloc(size_t n)
{
    void* p = MyMalloc(n);
    if (p)
        std::memset(p, 0, n);
    return p;
}

void* MyRealloc(void* block, size_t n)
{
    return std::realloc(block, n);
}

void str_free(char** s)
{
    if (*s && *s != EmptyString)
        std::free(*s);
    *s = nullptr;
}

char* str_dup(const char* src)
{
    const size_t n = std::strlen(src) + 1;
    char* p = static_cast<char*>(MyMalloc(n));
    if (p)
        std::memcpy(p, src, n);
    return p;
}

char* str_pcpy(char** s, const char* src)
{
    str_free(s);
    if (!src)
        return nullptr;
    if (!*src) {
        *s = EmptyString;
        return *s;
    }
    *s = str_dup(src);
    return *s;
}

const char* str_findi(const char* s, const char* t)
{
    const size_t n = std::strlen(t);
    for (; *s; ++s)
        if (strncasecmp(s, t, n) == 0)
            return s;
    return n == 0 ? s : nullptr;
}

char* str_trim(char* s)
{
    char* start = s;
    while (*start == ' ')
        ++start;
    size_t len = std::strlen(start);
    while (len > 0 && start[len - 1] == ' ')
        --len;
    std::memmove(s, start, len);
    s[len] = 0;
    return s;
}
