/*
 * Parses the names of controlling sources out of an element line and releases their text.
 * ReadControlSourceNames drives the parsing: ReadPolyName takes one name and moves the caller's
 * cursor past it, and IsNumberText rejects a number where a name belongs. FreeControlNames walks
 * the run's devices and empties those names.
 */
#include "netlist/control_sources.h"

#include "netlist/run_object.h"
#include "support/char_class.h"

#include <cstring>

namespace {

bool IsPolySeparator(char c)
{
    return c == ' ' || c == ',' || c == '(' || c == ')';
}

void SkipPolySeparators(const char** cursor)
{
    while (**cursor && IsPolySeparator(**cursor))
        ++*cursor;
}

constexpr int kNameBufferSize = 256;

} // namespace

void ReadPolyName(const char** cursor, char* buffer, int size)
{
    if (!cursor || !*cursor || !buffer || size <= 0)
        return;
    SkipPolySeparators(cursor);
    int length = 0;
    while (**cursor && HasClass(**cursor, CC_WORD)) {
        if (length < size - 1)
            buffer[length++] = **cursor;
        ++*cursor;
    }
    buffer[length] = '\0';
    SkipPolySeparators(cursor);
}

bool IsNumberText(const char* text)
{
    if (!text || !*text)
        return false;
    const char* p = text;
    if (*p == '+')
        ++p;
    if (*p == '-')
        ++p;
    bool digits = false;
    while (HasClass(*p, CC_DIGIT) || *p == '.') {
        digits = digits || HasClass(*p, CC_DIGIT);
        ++p;
    }
    if (!digits)
        return false;
    if (*p == 'E' || *p == 'e') {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
    }
    // No digit is required after the exponent, so 1E passes, and so does 2N2: a source name
    // spelled like that is refused as a number.
    for (; *p; ++p)
        if (!HasClass(*p, CC_WORDDOT))
            return false;
    return true;
}

bool ReadControlSourceNames(const char** cursor, int count, std::vector<CControlSourceEntry>& entries)
{
    entries.clear();
    char name[kNameBufferSize];
    for (int index = 0; index < count; ++index) {
        ReadPolyName(cursor, name, sizeof name);
        // A character that is neither separator nor name character, such as '=', leaves the name
        // empty and the cursor on it.
        if (!name[0] || IsNumberText(name))
            return false;
        for (char* c = name; *c; ++c)
            *c = ToUpperMap(*c);
        entries.push_back({name});
    }
    return true;
}

void CThread::FreeControlNames()
{
    // Swapping with a temporary gives back each name's storage; the entries stay, so their count
    // is unchanged.
    for (CDeviceHeader* family : deviceFamilies)
        for (CDeviceInstance* device = family->head; device; device = device->next)
            if (auto* source = dynamic_cast<CCurrentControlledSource*>(device))
                for (CControlSourceEntry& entry : source->entries)
                    std::string().swap(entry.name);
}
