/*
 * Finds texts in a packed file by seeking through its directory, and builds such a file in memory.
 * Each loading call opens the file anew, reads the count, walks to an entry and reads its text,
 * keeping nothing between calls. Offsets and lengths taken from the file are checked against its
 * measured size before use.
 */
#include "support/packed_texts.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Joins the bytes by hand, so the result does not depend on the machine's byte order: 2C 01 00 00
// gives 300. On a short read *word keeps its old value.
bool ReadWord(std::FILE* file, uint32_t* word)
{
    unsigned char bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4)
        return false;
    *word = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

void PutWord(std::string& out, uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((word >> shift) & 0xFF));
}

// The file's size and its count; the count is 0 for a file shorter than 4 bytes.
struct Directory {
    File file;
    long size = 0;
    uint32_t count = 0;
};

Directory OpenDirectory(const std::string& path, int* openError)
{
    Directory directory;
    directory.file.reset(std::fopen(path.c_str(), "rb"));
    // errno is taken before another library call can change it.
    if (openError)
        *openError = directory.file ? 0 : errno;
    if (!directory.file)
        return directory;
    std::FILE* file = directory.file.get();
    if (std::fseek(file, 0, SEEK_END) == 0)
        directory.size = std::ftell(file);
    std::rewind(file);
    if (!ReadWord(file, &directory.count))
        directory.count = 0;
    return directory;
}

// The entry number at in the directory: its offset and id; false past the file's end.
bool ReadEntry(Directory& directory, uint32_t at, uint32_t* offset, uint32_t* id)
{
    // Entry 3 starts at byte 28 and needs a file of at least 36 bytes; a count too large for the
    // file fails here.
    const long position = 4 + 8 * static_cast<long>(at);
    if (position + 8 > directory.size || std::fseek(directory.file.get(), position, SEEK_SET) != 0)
        return false;
    return ReadWord(directory.file.get(), offset) && ReadWord(directory.file.get(), id);
}

std::optional<std::string> ReadText(Directory& directory, uint32_t offset)
{
    std::FILE* file = directory.file.get();
    uint32_t length = 0;
    // The length is checked before the string is made, so a damaged one allocates nothing: with
    // size 100 and offset 90, a length of 6 fits and 7 does not.
    if (static_cast<long>(offset) + 4 > directory.size || std::fseek(file, offset, SEEK_SET) != 0 ||
        !ReadWord(file, &length) || static_cast<long>(offset) + 4 + static_cast<long>(length) > directory.size)
        return std::nullopt;
    std::string text(length, '\0');
    if (length > 0 && std::fread(text.data(), 1, length, file) != length)
        return std::nullopt;
    return text;
}

// The offset of the id's first entry; false when none.
bool FindEntry(Directory& directory, uint32_t id, uint32_t* offset)
{
    for (uint32_t at = 0; at < directory.count; ++at) {
        uint32_t entryId = 0;
        // *offset is overwritten for each entry looked at, so it has meaning only after true.
        if (!ReadEntry(directory, at, offset, &entryId))
            return false;
        if (entryId == id)
            return true;
    }
    return false;
}

} // namespace

bool PackedTextExists(const std::string& path, uint32_t id)
{
    Directory directory = OpenDirectory(path, nullptr);
    uint32_t offset = 0;
    return directory.file && FindEntry(directory, id, &offset);
}

std::optional<std::string> LoadPackedText(const std::string& path, uint32_t id)
{
    Directory directory = OpenDirectory(path, nullptr);
    uint32_t offset = 0;
    if (!directory.file || !FindEntry(directory, id, &offset))
        return std::nullopt;
    return ReadText(directory, offset);
}

std::optional<std::string> LoadPackedTextAt(const std::string& path, int* index, int* openError)
{
    Directory directory = OpenDirectory(path, openError);
    // A count of 0 must leave here, as the index is taken modulo the count below.
    if (!directory.file || directory.count == 0)
        return std::nullopt;
    const int64_t count = directory.count;
    // With 5 entries, -1 gives 4, 5 gives 0 and 7 gives 2. *index is set before the read, so it
    // moves even when the entry is damaged.
    const int64_t at = *index < 0 ? count - 1 : *index % count;
    *index = static_cast<int>(at);
    uint32_t offset = 0, id = 0;
    if (!ReadEntry(directory, static_cast<uint32_t>(at), &offset, &id))
        return std::nullopt;
    return ReadText(directory, offset);
}

std::string PackTexts(const std::vector<std::pair<uint32_t, std::string>>& texts)
{
    std::string out;
    PutWord(out, static_cast<uint32_t>(texts.size()));
    // The first text follows the directory: for "ab" and "c" the offsets are 4 + 16 = 20 and 20 +
    // 4 + 2 = 26. The second loop must keep the order of the first.
    uint32_t offset = static_cast<uint32_t>(4 + 8 * texts.size());
    for (const auto& [id, text] : texts) {
        PutWord(out, offset);
        PutWord(out, id);
        offset += static_cast<uint32_t>(4 + text.size());
    }
    for (const auto& entry : texts) {
        PutWord(out, static_cast<uint32_t>(entry.second.size()));
        out += entry.second;
    }
    return out;
}
