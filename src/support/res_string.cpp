/*
 * Looks up message-table texts and copies them, cut to fit, into the caller's buffer; GetResString
 * and MessageWithName both build on GetResStringRaw.
 */
#include "support/res_string.h"

#include "support/message_table.h"

#include <cstdio>
#include <cstring>

int GetResStringRaw(char* buffer, int size, int id)
{
    if (!buffer || size <= 0)
        return 0;
    const char* text = FindMessageText(id);
    if (!text) {
        buffer[0] = 0;
        return 0;
    }
    size_t n = std::strlen(text);
    if (n > static_cast<size_t>(size - 1))
        n = static_cast<size_t>(size - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

int GetResString(char* buffer, int size, int id)
{
    const int n = GetResStringRaw(buffer, size, id);
    // With n below 2 the buffer is not read, which matters because it may be null when n is 0.
    if (n >= 2 && buffer[0] == '%' && (buffer[1] == 'E' || buffer[1] == 'W'))
        buffer[0] = '#';
    return n;
}

std::string MessageWithName(int id, const char* name)
{
    char format[256];
    GetResString(format, sizeof format, id);
    const int length = std::snprintf(nullptr, 0, format, name ? name : "");
    if (length <= 0)
        return format;
    // One byte more for the terminator that snprintf writes; the resize below drops it.
    std::string out(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, name ? name : "");
    out.resize(static_cast<size_t>(length));
    return out;
}
