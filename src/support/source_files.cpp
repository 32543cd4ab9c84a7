/*
 * Keeps a process-wide list of file names, each with a text and a number. SourceFileIndex finds or
 * appends a name and returns its position, which the other functions pass to Entry; a position
 * outside the list yields null there and a neutral result for the caller. Entries are never
 * removed or reordered, and that keeps old indexes valid.
 */
#include "support/source_files.h"

#include "support/char_class.h"

#include <vector>

namespace {

struct SourceFile {
    std::string name;
    std::string bytes;
    int value = 0;
};

struct SourceFileTable {
    std::vector<SourceFile> entries;
    // The last name asked for, in the caller's spelling, and its index: repeated lookups of one
    // file skip the linear search.
    std::string lastName;
    int lastIndex = -1;
};

SourceFileTable& Table()
{
    // Built on first use, so it is ready even for a call made while other static objects are being
    // set up.
    static SourceFileTable table;
    return table;
}

bool SameName(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        const char x = a[i] == '\\' ? '/' : ToUpperMap(a[i]);
        const char y = b[i] == '\\' ? '/' : ToUpperMap(b[i]);
        if (x != y)
            return false;
    }
    return i == a.size() && b[i] == 0;
}

SourceFile* Entry(int index)
{
    auto& t = Table();
    // The pointer is for immediate use: adding a name can move the entries.
    return index >= 0 && static_cast<size_t>(index) < t.entries.size() ? &t.entries[static_cast<size_t>(index)]
                                                                         : nullptr;
}

} // namespace

int SourceFileIndex(const char* name)
{
    if (!name)
        return -1;
    auto& t = Table();
    if (t.lastIndex >= 0 && SameName(t.lastName, name))
        return t.lastIndex;
    int found = -1;
    for (size_t i = 0; i < t.entries.size() && found < 0; ++i)
        if (SameName(t.entries[i].name, name))
            found = static_cast<int>(i);
    if (found < 0) {
        t.entries.push_back(SourceFile{name, {}, 0});
        found = static_cast<int>(t.entries.size() - 1);
    }
    t.lastName = name;
    t.lastIndex = found;
    return found;
}

const char* SourceFileName(int index)
{
    const SourceFile* e = Entry(index);
    // This pointer, too, holds only until a new name is added, as a growing vector moves its
    // strings.
    return e ? e->name.c_str() : "";
}

void SetSourceFileProtected(int index, int value)
{
    if (SourceFile* e = Entry(index))
        e->value = value;
}

int SourceFileProtected(int index)
{
    const SourceFile* e = Entry(index);
    return e ? e->value : 0;
}

void SetSourceFileData(int index, std::string bytes)
{
    if (SourceFile* e = Entry(index))
        e->bytes = std::move(bytes);
}

const std::string& SourceFileData(int index)
{
    // Static, so that the returned reference outlives the call.
    static const std::string empty;
    const SourceFile* e = Entry(index);
    return e ? e->bytes : empty;
}
